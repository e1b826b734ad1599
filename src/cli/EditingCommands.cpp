// velkor-cli's commands that change a station's tables, settings and devices
// as their dialogs do: transfer, props, settings, version, table-export,
// table-import, combine, name-font, import-elements.

#include <algorithm>
#include <ostream>

#include "Runner.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "document/DocumentEdit.h"
#include "document/NameFont.h"
#include "forms/PropertyForm.h"
#include "forms/SettingsForms.h"
#include "iotables/Generators.h"
#include "iotables/TableEditing.h"
#include "iotables/TableExchange.h"
#include "iotables/TableNames.h"
#include "siemens/ElementTable.h"
#include "tables/CodeTables.h"

namespace velkor::cli {

namespace {

// The dialog's fields as a script fills them: --lookup runs a name field's
// lookup as the space bar does, --set types a value (a check box, radio
// button or list as a click would change it), and "确定" takes them over.
// 0 when taken (or nothing was set), else the exit code.
int TakeFormValues(Context& c, PropertyForm& form) {
    // An empty group means --group was not given. Each label then has to be unique in the form; an
    // ambiguous one stops the command with exit 2.
    const std::string group = c.args.Value("group");
    // field turns a label into the form's field. It returns null after writing the reason to
    // stderr, either when the label is ambiguous without --group or when the form has no such
    // field. The callers turn that null into exit 2.
    const auto field = [&](const std::string& label) -> FormField* {
        if (group.empty() && form.IsAmbiguous(label)) {
            c.err << "velkor-cli: \"" << label
                  << "\" stands in several groups; name one with --group\n";
            return nullptr;
        }
        FormField* f = form.Find(label, group);
        if (!f) c.err << "velkor-cli: the dialog has no field \"" << label << "\"\n";
        return f;
    };
    // The --set values are read once because they are used twice: the lookups below take a typed
    // name from them, and the loop after that applies each one in order.
    const auto sets = c.args.Values("set");
    // Lookups run before any --set is applied. A field that is both looked up and set gets its
    // typed name here first. The --set loop later stores the same value again and reports the
    // edit.
    for (const std::string& label : c.args.Values("lookup")) {
        FormField* f = field(label);
        if (!f) return 2;
        // A name set for the field is typed before the space bar looks it up.
        for (const std::string& set : sets) {
            // This matches "LABEL=" as a prefix, so for label 道岔 the entry "道岔=D1" gives the field
            // D1, while "道岔号=5" does not match. When one label has several sets, the last one
            // wins.
            if (set.compare(0, label.size() + 1, label + "=") == 0) {
                f->value = set.substr(label.size() + 1);
            }
        }
        // After each step, the form's collected messages are taken and passed to its interaction.
        // They therefore appear before the error of that step, if there is one.
        const bool looked = form.LookUp(*f);
        Say(form.TakeSaid(), form.UI());
        if (!looked) {
            c.err << "velkor-cli: \"" << label << "\" is not a name field\n";
            return 2;
        }
    }
    for (const std::string& set : sets) {
        // A --set without '=' gives a null f without calling field, so only the format message
        // below is printed. A label with '=' that is unknown or ambiguous has already been
        // reported inside field.
        const auto eq = set.find('=');
        FormField* f = eq == std::string::npos ? nullptr : field(set.substr(0, eq));
        if (!f) {
            if (eq == std::string::npos) c.err << "velkor-cli: --set takes LABEL=VALUE\n";
            return 2;
        }
        // Everything after the first '=' is the value, so "名称=a=b" stores "a=b".
        const std::string value = set.substr(eq + 1);
        // A disabled field cannot be typed in: its value is the dialog's.
        if (!f->enabled) {
            c.err << "velkor-cli: \"" << f->label << "\" is disabled in the dialog\n";
            return kExitFailed;
        }
        // A check box or radio button is on or off, a list holds one of its
        // entries: anything else would be stored as something not asked for.
        if ((f->kind == FormField::Kind::Check || f->kind == FormField::Kind::Radio) &&
            value != "1" && value != "0") {
            c.err << "velkor-cli: \"" << f->label << "\" takes 1 or 0, not \"" << value << "\"\n";
            return kExitFailed;
        }
        // A list value must equal one of its entries exactly. The message lists them
        // comma-separated: for entries 左 and 右 with value 中, it reads takes one of 左, 右, not "中".
        if (f->kind == FormField::Kind::List &&
            std::find(f->entries.begin(), f->entries.end(), value) == f->entries.end()) {
            std::string entries;
            for (const std::string& e : f->entries) entries += (entries.empty() ? "" : ", ") + e;
            c.err << "velkor-cli: \"" << f->label << "\" takes one of " << entries << ", not \""
                  << value << "\"\n";
            return kExitFailed;
        }
        // The value is stored before Edited is called, so the form reacts to the new text. Plain
        // fields that are not live only get stored here and are handled when the form is accepted.
        f->value = value;
        // A check box, radio button or list changed as a click would change
        // it, a live field as typing would.
        if (f->kind == FormField::Kind::Check || f->kind == FormField::Kind::List ||
            f->kind == FormField::Kind::Radio || f->live) {
            form.Edited(*f);
            Say(form.TakeSaid(), form.UI());
        }
    }
    // Accept runs only when something was set. A plain show, or a lookup on its own, leaves the
    // dialog unconfirmed and returns 0.
    if (!sets.empty()) {
        const bool accepted = form.Accept();
        Say(form.TakeSaid(), form.UI());
        // Both a false Accept and a value the form marks as refused end with kExitFailed. Every
        // caller then returns before committing, applying or saving.
        if (!accepted || form.ValueRefused()) {
            c.err << "velkor-cli: a value was refused; the station is not saved\n";
            return kExitFailed;
        }
    }
    // Returning 0 for success lets each caller write if (const int failed = ...) return failed;
    // and carry on otherwise.
    return 0;
}

// PrintForm prints the title, then one tab-separated line per field: group, label and value. A
// field that cannot be typed in gets "(disabled)" as a fourth column.
void PrintForm(Context& c, const PropertyForm& form) {
    c.out << form.Title() << '\n';
    for (const FormField& f : form.Fields()) {
        c.out << f.group << '\t' << f.label << '\t' << f.value << (f.enabled ? "" : "\t(disabled)")
              << '\n';
    }
}

// CmdTransfer turns --classes into the six ticked or cleared boxes. It then hands them, through
// the interaction, to the command's shared run.
int CmdTransfer(Context& c) {
    // The six boxes of "输入表属性"; all of them unless --classes names some.
    const std::vector<std::string> names = {"signal", "section", "switch",
                                            "light",  "button",  "station"};
    std::vector<bool> boxes(names.size(), true);
    // When --classes is given, every box is cleared first. Only the classes it names are ticked,
    // so --classes=switch leaves the other five off.
    if (auto it = c.args.options.find("classes"); it != c.args.options.end()) {
        boxes.assign(names.size(), false);
        // A comma is appended so that find always ends each name at a comma, including the last.
        // For example, "signal,switch" becomes "signal,switch," and yields signal, then switch.
        std::string list = it->second + ",";
        for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
             start = comma + 1) {
            const std::string one = list.substr(start, comma - start);
            // Empty pieces, as in "signal,,switch" or a trailing comma given by the user, are
            // skipped rather than refused.
            if (one.empty()) continue;
            const auto found = std::find(names.begin(), names.end(), one);
            // One unknown name refuses the whole list with exit 2, before any station is opened.
            if (found == names.end()) {
                c.err << "velkor-cli: unknown class '" << one << "'\n";
                return 2;
            }
            // The box index is the name's position in names, so switch ticks box 2. A name given
            // twice just ticks the same box again.
            boxes[static_cast<size_t>(found - names.begin())] = true;
        }
    }
    CliInteraction ui(c.err, true);
    // The boxes are set on the interaction before the run starts.
    ui.PresetOptions(boxes);
    // The run comes from the command's shared entry (cmd::kReadInputBoard), and its result is the
    // exit code.
    return RunOnStation(c, ui, c.command.Shared()->run);
}

// velkor-cli props: the objects, one object's dialog fields, and "确定" on
// them from a script.
int CmdProps(Context& c) {
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui, TextMeasurer());
    if (!doc) return 1;
    const auto& objects = doc->Objects();
    // --list ignores any object argument. It returns 0 after listing, without saving.
    if (c.args.Has("list")) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto* device = AsDevice(objects[i]);
            // Objects that are not devices get empty IO-name and label columns, so every line
            // keeps four columns.
            c.out << i << '\t' << objects[i]->GetRuntimeClass().name << '\t'
                  << (device ? ToUtf8(device->io.Name()) : "") << '\t'
                  << (device ? ToUtf8(device->nameLabel.text) : "") << '\n';
        }
        return 0;
    }
    // Without --list, the object index is the second positional. When only the station is given,
    // the usage is shown.
    if (c.args.positional.size() < 2) {
        return c.Usage();
    }
    size_t index = 0;
    // A text that is not wholly a number, or that stoul rejects, becomes objects.size(), which the
    // check below reports as no such object. For example, "3a" parses as 3 with used 1, not 2, so
    // it throws.
    try {
        size_t used = 0;
        index = std::stoul(c.args.positional[1], &used);
        if (used != c.args.positional[1].size()) throw std::invalid_argument("index");
    } catch (const std::exception&) {
        index = objects.size();
    }
    if (index >= objects.size()) {
        c.err << "velkor-cli: no object " << c.args.positional[1] << " (see props --list)\n";
        return 2;
    }
    CADGraphic& obj = *objects[index];
    // MakePropertyForm returns null for classes that have no property dialog. That case exits 1.
    auto form = MakePropertyForm(obj, *doc);
    if (!form) {
        c.err << "velkor-cli: " << obj.GetRuntimeClass().name << " has no property dialog\n";
        return 1;
    }
    // The edit is opened before the values are taken. Commit is reached only when TakeFormValues
    // returned 0; a refused value returns first.
    ObjectEdit edit = PropertiesEdit(*doc, obj);
    if (const int failed = TakeFormValues(c, *form)) return failed;
    edit.Commit();
    // The fields are printed after the commit, so they show the values the dialog took over.
    PrintForm(c, *form);
    // The station is written only through SaveIfAsked, whose result becomes the exit code.
    return c.SaveIfAsked(*doc);
}

// velkor-cli settings: "全局设置" from a script.
int CmdSettings(Context& c) {
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    // The track dimensions are the desktop program's own: here they are
    // shown and checked, and go nowhere.
    DrawingValues drawing;
    // The form starts from the station's settings and a local DrawingValues. ApplyGlobalSettings
    // may change that DrawingValues, but nothing reads it afterwards.
    GlobalSettingsForm form(GlobalSettings::From(*doc, drawing), ui);
    if (const int failed = TakeFormValues(c, form)) return failed;
    // Values are applied only when --set was given. By then TakeFormValues has accepted the form,
    // because it returned 0.
    if (!c.args.Values("set").empty()) ApplyGlobalSettings(form.Values(), *doc, drawing);
    PrintForm(c, form);
    return c.SaveIfAsked(*doc);
}

// velkor-cli version: the data version from a script.
int CmdVersion(Context& c) {
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    // The version form starts from the station's current data version. Without --set it is only
    // printed.
    DataVersionForm form(doc->Settings().version, ui);
    if (const int failed = TakeFormValues(c, form)) return failed;
    if (!c.args.Values("set").empty()) ApplyDataVersion(form, *doc);
    PrintForm(c, form);
    return c.SaveIfAsked(*doc);
}

// velkor-cli table-export: a table whose dialog exports, as its dialog's
// 导出Excel writes it.
int CmdTableExport(Context& c) {
    // TableArgument reports a name it does not know by itself. Exit 2 follows.
    const auto table = TableArgument(c, c.args.positional[1]);
    if (!table) return 2;
    // Only tables whose actions include a workbook export are accepted. Any other table exits 2
    // before the station is opened.
    if (!Table(*table).actions.exportWorkbook) {
        c.err << "velkor-cli: table-export takes an input table or a code table\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    const fs::path file = PathFromUtf8(c.args.positional[2]);
    Status written;
    // A code table is written by its own writer from the stored rows and the table index. An input
    // table goes through a grid, so the workbook holds the grid's column texts instead of the raw
    // records.
    if (table->IsCode()) {
        written = WriteCodeTableWorkbook(TableRows(*doc, *table), table->index, file, doc->Files());
    } else {
        // An input table as its dialog shows it: the dialog's columns and texts.
        TableGrid grid(GridDescOf(*table), ui);
        grid.Load(TableRows(*doc, *table));
        written =
            WriteTableWorkbook(GridTexts(grid), FromUtf8(Table(*table).title), file, doc->Files());
    }
    // A failed write reports the status message and exits 1. The station itself is never changed
    // or saved by this command.
    if (!written) {
        c.err << "velkor-cli: " << written.Message() << '\n';
        return 1;
    }
    return 0;
}

// velkor-cli table-import: the rows of a workbook or CSV file replace an
// input table, each row taken over as the table dialog takes a grid row.
int CmdTableImport(Context& c) {
    const auto table = TableArgument(c, c.args.positional[1]);
    if (!table) return 2;
    // Tables whose actions exclude workbook import are refused with exit 2 before the station is
    // opened.
    if (!Table(*table).actions.importWorkbook) {
        c.err << "velkor-cli: table-import takes one of the six input tables\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    TextTable texts;
    Status read = ReadTextTable(PathFromUtf8(c.args.positional[2]), doc->Files(), texts);
    // The grid is loaded with the table's current rows first. The imported rows are therefore
    // edits of those rows, and an empty cell keeps the value already there.
    TableGrid grid(GridDescOf(*table), ui);
    grid.Load(TableRows(*doc, *table));
    // The conversion runs only if reading succeeded. A read error and a refused cell are reported
    // the same way, and in both cases StoreInputTable is never reached.
    if (read) read = TakeTextTable(texts, grid);
    if (!read) {
        c.err << "velkor-cli: " << read.Message() << "; the station is not changed\n";
        return 1;
    }
    // The grid's records replace the stored table. The grid's collected messages are shown after
    // storing.
    StoreInputTable(*doc, table->index, grid.Records());
    Say(grid.TakeSaid(), ui);
    return c.SaveIfAsked(*doc);
}

// velkor-cli combine: "区段组合" confirmed on a grid given as three
// tab-separated names per line.
int CmdCombine(Context& c) {
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    TextTable texts;
    if (const Status read = ReadTextTable(PathFromUtf8(c.args.positional[1]), doc->Files(), texts);
        !read) {
        c.err << "velkor-cli: " << read.Message() << '\n';
        return 1;
    }
    // The grid starts empty, and each line of the file appends one row before its cells are
    // edited.
    TableGrid grid(GridDescOf(TableId::Combinations()), ui);
    for (size_t r = 0; r < texts.size(); ++r) {
        grid.Append();
        // Only the first three cells of a line are used. A shorter line fills fewer cells, and
        // cells past the third are ignored.
        for (size_t col = 0; col < 3 && col < texts[r].size(); ++col) {
            // The first cell the grid refuses stops the command with exit 1, before any
            // combination is confirmed.
            if (const Status edited = grid.Edit(r, col, texts[r][col]); !edited) {
                ui.Warning(edited.Message());
                return 1;
            }
        }
    }
    size_t failed = 0;
    if (const Status s = ConfirmSectionCombinations(*doc, grid.CombinationNames(), &failed); !s) {
        ui.Warning(s.Message());
        c.err << "velkor-cli: line " << failed + 1 << " names a device in no input table\n";
        return 1;
    }
    return c.SaveIfAsked(*doc);
}

// velkor-cli name-font: one font for the name labels of the sections,
// switches and signals.
int CmdNameFont(Context& c) {
    const std::string face = c.args.Value("face");
    // --height and --weight are read as optional numbers; IntOption gets 0 and -1 as their
    // fallbacks. A height that does not parse, or that is 0, shows the usage, and so does a
    // missing face or a weight that does not parse.
    const auto height = IntOption(c.args, "height", 0);
    const auto weight = IntOption(c.args, "weight", -1);
    if (face.empty() || !height || *height == 0 || !weight) {
        return c.Usage();
    }
    CliInteraction ui(c.err, true);
    // --height 12 and --height -12 both reach ApplyNameFont as -12. A weight of -1, the fallback,
    // becomes nullopt, and any weight of 0 or more is passed on.
    auto doc = OpenStation(c.Station(), ui, TextMeasurer());
    if (!doc) return 1;
    // A positive height is the character height in pixels, as font sizes are
    // usually given; the label fonts store it negative.
    ApplyNameFont(
        *doc, FromUtf8(face), -std::abs(static_cast<int32_t>(*height)),
        *weight >= 0 ? std::optional<int32_t>(static_cast<int32_t>(*weight)) : std::nullopt);
    return c.SaveIfAsked(*doc);
}

// velkor-cli import-elements: ElementCode's element import, its question
// answered by --append-misc.
int CmdImportElements(Context& c) {
    // Only exactly "yes" or "no" is accepted. Anything else, including a missing option, exits 2
    // before the station is opened.
    const std::string misc = c.args.Value("append-misc");
    if (misc != "yes" && misc != "no") {
        c.err << "velkor-cli: --append-misc yes|no is required\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    std::vector<Row> rows;
    // The whole workbook is read before anything in the station changes. A read error exits 1.
    const Status read = ReadElementWorkbook(PathFromUtf8(c.args.positional[1]), doc->Files(), rows);
    if (!read) {
        c.err << "velkor-cli: " << read.Message() << '\n';
        return 1;
    }
    // Said shows the import's messages through ui and yields its outcome. A failed outcome exits
    // with the code ExitCode derives from it, before SaveIfAsked.
    if (const Outcome imported = Said(ImportElements(*doc, rows, misc == "yes"), ui); !imported) {
        return ExitCode(imported);
    }
    return c.SaveIfAsked(*doc);
}

}  // namespace

// EditingCommands returns the nine command descriptions. transfer, settings, version, combine and
// name-font also set .shares to their cmd entry. table-export takes three positionals and no
// options, so it has no --save and only writes the named file.
std::vector<CliCommand> EditingCommands() {
    return {
        {.name = "transfer",
         .usage = "transfer STATION.lcp --yes "
                  "[--classes=signal,section,switch,light,button,station] [--save]",
         .help =
             "读取输入板: copies the input tables' relay addresses into the devices of the named\n"
             "classes (all six without --classes). It cannot be undone, so it runs only with "
             "--yes;\n"
             "--save saves the station afterwards. Devices not found are reported and the run\n"
             "still completes (exit 0).",
         .positional = 1,
         .options = {kYesOption,
                     {{"classes"},
                      "LIST",
                      "comma-separated: signal, section, switch, light, button, station"},
                     kSaveOption},
         .shares = cmd::kReadInputBoard,
         .handler = CmdTransfer},
        {.name = "props",
         .usage = "props STATION.lcp --list | OBJECT [--lookup LABEL] [--set LABEL=VALUE ...] "
                  "[--group GROUP] [--save]",
         .help = "Lists the objects (index, class, IO name, label text), or shows the fields of "
                 "one\n"
                 "object's property dialog (group, label, value), runs a name field's lookup as "
                 "the\n"
                 "space bar does, and takes values over as \"确定\" does. A value the dialog "
                 "refuses\n"
                 "(a disabled field, a check box not 1 or 0, a list value not among its "
                 "entries,\n"
                 "a number or name the dialog rejects) exits 1 without saving; a field the "
                 "dialog\n"
                 "does not have, or one that needs --group, exits 2.",
         .positional = 1,
         .options = {{{"list"}, nullptr, "lists the objects with their indexes"},
                     {{"set"}, "LABEL=VALUE", "a field's new value (repeatable)"},
                     {{"group"}, "GROUP", "the group of fields whose label stands in several"},
                     {{"lookup"}, "LABEL", "runs that name field's lookup (repeatable)"},
                     kSaveOption},
         .handler = CmdProps},
        {.name = "settings",
         .usage = "settings STATION.lcp [--set LABEL=VALUE ...] [--group GROUP] [--save]",
         .help = "设置: shows the fields of \"全局设置\" (group, label, value) and takes values "
                 "over as\n"
                 "\"确定\" does: \"是否包含逻辑区段\" and the per-switch count are kept in the "
                 "station file;\n"
                 "its name, number and displays are not read back, and the track dimensions "
                 "belong\n"
                 "to the desktop program. A value the dialog refuses exits 1 without saving.",
         .positional = 1,
         .options = {{{"set"}, "LABEL=VALUE", "a field's new value (repeatable)"},
                     {{"group"}, "GROUP", "the group of fields whose label stands in several"},
                     kSaveOption},
         .shares = cmd::kSettings,
         .handler = CmdSettings},
        {.name = "version",
         .usage = "version STATION.lcp [--set 高位|中位|低位|编译号=N ...] [--save]",
         .help = "版本号: shows the station's data version (its four bytes and as text) and sets "
                 "bytes\n"
                 "of it as the version dialog's \"确定\" does; a byte that is no number from 0 "
                 "to 255\n"
                 "exits 1 without saving.",
         .positional = 1,
         .options = {{{"set"}, "LABEL=VALUE", "a byte's new value (repeatable)"}, kSaveOption},
         .shares = cmd::kVersion,
         .handler = CmdVersion},
        {.name = "table-export",
         .usage = "table-export STATION.lcp TABLE FILE.xls",
         .help = "Writes one input table as its table dialog shows it (the dialog's columns and\n"
                 "texts) into a workbook of one sheet, or a code table as its dialog's 导出Excel\n"
                 "writes it. TABLE: any name `tables` takes (区段, Section, section ...).",
         .positional = 3,
         .handler = CmdTableExport},
        {.name = "table-import",
         .usage = "table-import STATION.lcp TABLE FILE.xls|FILE.xlsx|FILE.csv [--save]",
         .help = "Replaces an input table with the rows of the file's first sheet (CSV: UTF-8, "
                 "comma\n"
                 "or tab separated). The first row must hold the dialog's column headers. Each "
                 "row is\n"
                 "taken over as the table dialog takes a grid row, with its checks; an empty "
                 "cell\n"
                 "keeps the row's value (a new row is numbered by its position). The first "
                 "refused\n"
                 "cell is reported with its row and column, and nothing changes.",
         .positional = 3,
         .options = {kSaveOption},
         .handler = CmdTableImport},
        {.name = "combine",
         .usage = "combine STATION.lcp FILE.tsv [--save]",
         .help =
             "区段组合: rebuilds the section combinations from a grid of up to three names per\n"
             "line (tab separated), as \"确定\" does; a name in no input table changes "
             "nothing.",
         .positional = 2,
         .options = {kSaveOption},
         .shares = cmd::kCombinations,
         .handler = CmdCombine},
        {.name = "name-font",
         .usage = "name-font STATION.lcp --face F --height H [--weight W] [--save]",
         .help = "大小端反转: gives the name labels of all sections, switches and signals the "
                 "face and\n"
                 "character height (pixels) F and H, and the weight W when given; the labels are\n"
                 "placed again.",
         .positional = 1,
         .options = {{{"face"}, "F", "the font face, as 宋体"},
                     {{"height"}, "H", "the character height in pixels"},
                     {{"weight"}, "W", "the weight: 400 normal, 700 bold"},
                     kSaveOption},
         .shares = cmd::kNameFont,
         .handler = CmdNameFont},
        {.name = "import-elements",
         .usage = "import-elements STATION.lcp WORKBOOK.xls|.xlsx --append-misc yes|no [--save]",
         .help = "The element import of ElementCode's 创建码位表: an empty ElementCode table is\n"
                 "created from the sheet interface_elements (IxL地址号 by kind), a filled one "
                 "takes\n"
                 "its Siemens columns; --append-misc answers \"需要在表后追加西门子零散信息？\".",
         .positional = 2,
         .options = {{{"append-misc"}, "yes|no", "appends the Initial_element rows at the end"},
                     kSaveOption},
         .handler = CmdImportElements},
    };
}

}  // namespace velkor::cli

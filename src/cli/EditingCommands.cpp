// velkor-cli's commands that change a station's tables, settings and devices
// as their dialogs do: transfer, props, settings, version, table-export,
// table-import, combine, name-font, import-elements.

#include <algorithm>
#include <ostream>

#include "Runner.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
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
    const std::string group = c.args.Value("group");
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
    const auto sets = c.args.Values("set");
    for (const std::string& label : c.args.Values("lookup")) {
        FormField* f = field(label);
        if (!f) return 2;
        // A name set for the field is typed before the space bar looks it up.
        for (const std::string& set : sets) {
            if (set.compare(0, label.size() + 1, label + "=") == 0) {
                f->value = set.substr(label.size() + 1);
            }
        }
        if (!form.LookUp(*f)) {
            c.err << "velkor-cli: \"" << label << "\" is not a name field\n";
            return 2;
        }
    }
    for (const std::string& set : sets) {
        const auto eq = set.find('=');
        FormField* f = eq == std::string::npos ? nullptr : field(set.substr(0, eq));
        if (!f) {
            if (eq == std::string::npos) c.err << "velkor-cli: --set takes LABEL=VALUE\n";
            return 2;
        }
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
        if (f->kind == FormField::Kind::List &&
            std::find(f->entries.begin(), f->entries.end(), value) == f->entries.end()) {
            std::string entries;
            for (const std::string& e : f->entries) entries += (entries.empty() ? "" : ", ") + e;
            c.err << "velkor-cli: \"" << f->label << "\" takes one of " << entries << ", not \""
                  << value << "\"\n";
            return kExitFailed;
        }
        f->value = value;
        // A check box, radio button or list changed as a click would change
        // it, a live field as typing would.
        if (f->kind == FormField::Kind::Check || f->kind == FormField::Kind::List ||
            f->kind == FormField::Kind::Radio || f->live) {
            form.Edited(*f);
        }
    }
    if (!sets.empty()) {
        if (!form.Accept() || form.ValueRefused()) {
            c.err << "velkor-cli: a value was refused; the station is not saved\n";
            return kExitFailed;
        }
    }
    return 0;
}

void PrintForm(Context& c, const PropertyForm& form) {
    c.out << form.Title() << '\n';
    for (const FormField& f : form.Fields()) {
        c.out << f.group << '\t' << f.label << '\t' << f.value << (f.enabled ? "" : "\t(disabled)")
              << '\n';
    }
}

int CmdTransfer(Context& c) {
    // The six boxes of "输入表属性"; all of them unless --classes names some.
    const std::vector<std::string> names = {"signal", "section", "switch",
                                            "light",  "button",  "station"};
    std::vector<bool> boxes(names.size(), true);
    if (auto it = c.args.options.find("classes"); it != c.args.options.end()) {
        boxes.assign(names.size(), false);
        std::string list = it->second + ",";
        for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
             start = comma + 1) {
            const std::string one = list.substr(start, comma - start);
            if (one.empty()) continue;
            const auto found = std::find(names.begin(), names.end(), one);
            if (found == names.end()) {
                c.err << "velkor-cli: unknown class '" << one << "'\n";
                return 2;
            }
            boxes[static_cast<size_t>(found - names.begin())] = true;
        }
    }
    CliInteraction ui(c.err, true);
    ui.PresetOptions(boxes);
    return RunOnStation(c, ui, c.command.run);
}

// velkor-cli props: the objects, one object's dialog fields, and "确定" on
// them from a script.
int CmdProps(Context& c) {
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui, TextMeasurer());
    if (!doc) return 1;
    const auto& objects = doc->Objects();
    if (c.args.Has("list")) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto* device = AsDevice(objects[i].get());
            c.out << i << '\t' << objects[i]->GetRuntimeClass().name << '\t'
                  << (device ? ToUtf8(device->io.Name()) : "") << '\t'
                  << (device ? ToUtf8(device->nameLabel.text) : "") << '\n';
        }
        return 0;
    }
    if (c.args.positional.size() < 2) {
        return c.Usage();
    }
    size_t index = 0;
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
    auto form = MakePropertyForm(obj, *doc);
    if (!form) {
        c.err << "velkor-cli: " << obj.GetRuntimeClass().name << " has no property dialog\n";
        return 1;
    }
    DocumentEdit edit(*doc, "属性", {&obj});
    if (const int failed = TakeFormValues(c, *form)) return failed;
    edit.Commit();
    PrintForm(c, *form);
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
    GlobalSettingsForm form(GlobalSettings::From(*doc, drawing), ui);
    if (const int failed = TakeFormValues(c, form)) return failed;
    if (!c.args.Values("set").empty()) ApplyGlobalSettings(form.Values(), *doc, drawing);
    PrintForm(c, form);
    return c.SaveIfAsked(*doc);
}

// velkor-cli version: the data version from a script.
int CmdVersion(Context& c) {
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    DataVersionForm form(doc->Settings().version, ui);
    if (const int failed = TakeFormValues(c, form)) return failed;
    if (!c.args.Values("set").empty()) {
        DocumentEdit edit(*doc, "版本号", DocumentEdit::Scope::TablesAndSettings);
        edit.Settings().version = form.Version();
        edit.Commit();
    }
    PrintForm(c, form);
    return c.SaveIfAsked(*doc);
}

// velkor-cli table-export: a table whose dialog exports, as its dialog's
// 导出Excel writes it.
int CmdTableExport(Context& c) {
    const auto table = TableArgument(c, c.args.positional[1]);
    if (!table) return 2;
    if (!Table(*table).actions.exportWorkbook) {
        c.err << "velkor-cli: table-export takes an input table or a code table\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    const fs::path file = PathFromUtf8(c.args.positional[2]);
    Status written;
    if (table->IsCode()) {
        written = WriteCodeTableWorkbook(TableRows(*doc, *table), table->index, file, doc->Files());
    } else {
        // An input table as its dialog shows it: the dialog's columns and texts.
        TableGrid grid(GridDescOf(*table), ui);
        grid.Load(TableRows(*doc, *table));
        written =
            WriteTableWorkbook(GridTexts(grid), FromUtf8(Table(*table).title), file, doc->Files());
    }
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
    if (!Table(*table).actions.importWorkbook) {
        c.err << "velkor-cli: table-import takes one of the six input tables\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    TextTable texts;
    Status read = ReadTextTable(PathFromUtf8(c.args.positional[2]), doc->Files(), texts);
    TableGrid grid(GridDescOf(*table), ui);
    grid.Load(TableRows(*doc, *table));
    if (read) read = TakeTextTable(texts, grid);
    if (!read) {
        c.err << "velkor-cli: " << read.Message() << "; the station is not changed\n";
        return 1;
    }
    StoreInputTable(*doc, table->index, grid.Records());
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
    TableGrid grid(GridDescOf(TableId::Combinations()), ui);
    for (size_t r = 0; r < texts.size(); ++r) {
        grid.Append();
        for (size_t col = 0; col < 3 && col < texts[r].size(); ++col) {
            if (!grid.Edit(r, col, texts[r][col])) return 1;
        }
    }
    DocumentEdit edit(*doc, "区段组合", DocumentEdit::Scope::InputTables);
    size_t failed = 0;
    if (!ConfirmSectionCombinations(edit.Io(), grid.CombinationNames(), ui, &failed)) {
        c.err << "velkor-cli: line " << failed + 1 << " names a device in no input table\n";
        return 1;
    }
    edit.Commit();
    return c.SaveIfAsked(*doc);
}

// velkor-cli name-font: one font for the name labels of the sections,
// switches and signals.
int CmdNameFont(Context& c) {
    const std::string face = c.args.Value("face");
    const auto height = IntOption(c.args, "height", 0);
    const auto weight = IntOption(c.args, "weight", -1);
    if (face.empty() || !height || *height == 0 || !weight) {
        return c.Usage();
    }
    CliInteraction ui(c.err, true);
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
    const std::string misc = c.args.Value("append-misc");
    if (misc != "yes" && misc != "no") {
        c.err << "velkor-cli: --append-misc yes|no is required\n";
        return 2;
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    std::vector<Row> rows;
    const Status read = ReadElementWorkbook(PathFromUtf8(c.args.positional[1]), doc->Files(), rows);
    if (!read) {
        c.err << "velkor-cli: " << read.Message() << '\n';
        return 1;
    }
    if (const Outcome imported = Said(ImportElements(*doc, rows, misc == "yes"), ui); !imported) {
        return ExitCode(imported);
    }
    return c.SaveIfAsked(*doc);
}

}  // namespace

void AddEditingCommands(Handlers& h) {
    h["transfer"] = CmdTransfer;
    h["props"] = CmdProps;
    h["settings"] = CmdSettings;
    h["version"] = CmdVersion;
    h["table-export"] = CmdTableExport;
    h["table-import"] = CmdTableImport;
    h["combine"] = CmdCombine;
    h["name-font"] = CmdNameFont;
    h["import-elements"] = CmdImportElements;
}

}  // namespace velkor::cli

// velkor-cli's commands that read a station and say or draw what it holds:
// info, dump, diff, tables, validate, render, workbook; and the ones that
// make a station: new, demo, resave.

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <ostream>

#include "Runner.h"
#include "common/SvgPainter.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADDevice.h"
#include "devices/Label.h"
#include "document/StationPainting.h"
#include "iotables/CheckExports.h"
#include "iotables/Generators.h"
#include "iotables/TableNames.h"
#include "iotables/TableText.h"
#include "review/StationDiff.h"
#include "workbook/ExcelHelper.h"

namespace velkor::cli {

namespace {

// info and dump tell only what the station file holds: its tables are not read.
std::unique_ptr<CVelkorDoc> OpenStationFile(const std::string& file, CliInteraction& ui) {
    // Passes no text metrics and OpenParts::StationFileOnly, so only the .lcp file is parsed.
    return OpenStationToRead(file, ui, nullptr, CVelkorDoc::OpenParts::StationFileOnly);
}

// Keyed by runtime class name in a std::map, so CmdInfo lists classes in name order. For example,
// three objects of one class give that name a count of 3.
std::map<std::string, int> CountByClass(const CVelkorDoc& doc) {
    std::map<std::string, int> counts;
    for (const auto& o : doc.Objects()) ++counts[o->GetRuntimeClass().name];
    return counts;
}

// Prints the settings and per-class object counts of the station file alone, with Chinese labels,
// and exits 1 only when the file cannot be opened.
int CmdInfo(Context& c) {
    CliInteraction ui(c.err, false);
    auto doc = OpenStationFile(c.Station(), ui);
    if (!doc) return 1;
    c.out << "车站文件: " << c.args.positional[0] << '\n';
    c.out << "数据版本: " << FormatDataVersion(doc->Settings().version) << '\n';
    c.out << "是否包含逻辑区段: " << doc->Settings().hasLogicSections << '\n';
    c.out << "道岔包含的逻辑区段个数: " << doc->Settings().logicSectionsPerSwitch << '\n';
    // The trailer is optional. When present, its three values are the display width, height and
    // count; without it the 显示器 line is left out.
    if (doc->fileTrailer) {
        const auto& t = *doc->fileTrailer;
        c.out << "显示器: " << t[0] << " * " << t[1] << ", 个数 " << t[2] << '\n';
    }
    c.out << "对象总数: " << doc->Objects().size() << '\n';
    for (const auto& [name, n] : CountByClass(*doc)) c.out << "  " << name << ": " << n << '\n';
    return 0;
}

// A JSON value as nlohmann's dump(2) writes it at `depth` levels of nesting.
void WriteNested(std::ostream& out, const nlohmann::json& value, int depth) {
    // Dumps the value with indent 2, then writes 2*depth spaces after every newline, shifting each
    // inner line to its nesting level. The first line gets no indent because the caller has
    // already written the key. At depth 1, {"a":1} comes out as "{", then four spaces and "a": 1,
    // then two spaces and "}".
    const std::string text = value.dump(2);
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    size_t start = 0;
    // Each pass writes one line with its newline and the indent. The text after the last newline
    // is written below without an added indent.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out << std::string_view(text).substr(start, nl + 1 - start) << indent;
    // The closing bracket or scalar that ends the dump is written here, after the indent the loop
    // already put in front of it.
    out << std::string_view(text).substr(start);
}

// Streams the station file as one JSON document without building it whole. Opening, header,
// objects and trailer are written by hand, and each value goes through WriteNested.
int CmdDump(Context& c) {
    CliInteraction ui(c.err, false);
    auto doc = OpenStationFile(c.Station(), ui);
    if (!doc) return 1;
    // The document is written as it goes, one object at a time, so a large
    // station needs no second copy of itself as JSON. The text is what one
    // dump(2) of the whole would give.
    const DataVersion& v = doc->Settings().version;
    // nlohmann::json objects keep their keys sorted, so this header comes out in alphabetical key
    // order, as a whole-document dump would write it.
    const nlohmann::json header = {
        {"version", {v.high, v.middle, v.low, v.build}},
        {"versionText", FormatDataVersion(v)},
        {"hasLogicSections", doc->Settings().hasLogicSections},
        {"logicSectionsPerSwitch", doc->Settings().logicSectionsPerSwitch},
        {"objectCount", doc->Objects().size()}};
    std::ostream& out = c.out;
    // The top-level keys header, objects and trailer are written in that order because it is also
    // their sorted order. This keeps the text equal to dump(2) of a single object.
    out << "{\n  \"header\": ";
    WriteNested(out, header, 1);
    out << ",\n  \"objects\": ";
    // dump(2) writes an empty array as "[]" on one line, so the empty case is written apart.
    if (doc->Objects().empty()) {
        out << "[]";
    } else {
        out << "[";
        bool first = true;
        for (const auto& o : doc->Objects()) {
            nlohmann::json obj;
            o->Describe(obj);
            // Every element starts on its own line at four spaces, the depth-2 indent. Every
            // element after the first is preceded by a comma.
            out << (first ? "\n    " : ",\n    ");
            WriteNested(out, obj, 2);
            first = false;
        }
        out << "\n  ]";
    }
    // Without a trailer the key is still written, with the value null.
    nlohmann::json trailer = nullptr;
    if (doc->fileTrailer) {
        const auto& t = *doc->fileTrailer;
        trailer = {{"displayWidth", t[0]}, {"displayHeight", t[1]}, {"displayCount", t[2]}};
    }
    out << ",\n  \"trailer\": ";
    WriteNested(out, trailer, 1);
    out << "\n}\n";
    // Checks the stream state after all writing, so a failed write to stdout gives exit 1.
    return out ? 0 : 1;
}

// The recovery every writing open does first, and nothing else.
int CmdRecover(Context& c) {
    CliInteraction ui(c.err, false);
    // Opens for writing, so the recovery runs, but reads only the station file and never saves.
    // The exit is 1 when the open fails.
    return OpenStation(c.Station(), ui, nullptr, CVelkorDoc::OpenParts::StationFileOnly) ? 0 : 1;
}

// Reopens and saves in place. SavedExitCode turns the save's Outcome into the exit status after
// Said has reported it.
int CmdResave(Context& c) {
    // The version reminder is answered Yes: resaving keeps the version.
    CliInteraction ui(c.err, true);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    return SavedExitCode(Said(doc->OnSaveDocument(doc->PathName()), ui));
}

int CmdDemo(Context& c) {
    // IntOption gives nullopt for a value that is not a whole number. When the option is absent,
    // objects defaults to 0 and seed to 1.
    const auto objects = IntOption(c.args, "objects", 0);
    const auto seed = IntOption(c.args, "seed", 1);
    // Rejects an unreadable value and an object count outside 0 to 10,000,000. A count of 0 builds
    // the plain demo station.
    if (!objects || !seed || *objects < 0 || *objects > 10000000) {
        c.err << "velkor-cli: --objects and --seed take whole numbers\n";
        return 2;
    }
    CliInteraction ui(c.err, true);
    CVelkorDoc doc(ui);
    // Without Qt the labels are sized by the estimate every station opened
    // without a display uses.
    doc.Drawing().metrics = TextMeasurer();
    // Starts an empty document; BuildDemoStation adds to it.
    doc.OnNewDocument();
    BuildDemoStation(
        doc, {static_cast<int>(*objects), static_cast<uint32_t>(*seed), c.args.Has("tables")});
    const fs::path dir = PathFromUtf8(c.args.positional[0]);
    // The output folder is created first, because saving writes Demo.lcp and its table files into
    // it.
    doc.Files().MakeDirs(dir);
    const fs::path station = dir / "Demo.lcp";
    // A failed save returns its own exit code, and the object count is not printed.
    if (const Outcome saved = Said(doc.OnSaveDocument(station), ui); !saved)
        return SavedExitCode(saved);
    // The count is read after the build, so it includes every copy made to reach --objects.
    c.out << PathToUtf8(station) << ": " << doc.Objects().size() << " objects\n";
    return 0;
}

int CmdTables(Context& c) {
    std::optional<TableId> only;
    // A second positional argument picks one table. TableArgument yields nullopt for an unknown
    // name, and the command then exits 2.
    if (c.args.positional.size() > 1) {
        only = TableArgument(c, c.args.positional[1]);
        if (!only) return 2;
    }
    CliInteraction ui(c.err, false);
    // A reading open with its tables, unlike info and dump.
    auto doc = OpenStationToRead(c.Station(), ui);
    if (!doc) return 1;
    for (const TableId& t : AllTables()) {
        if (only && *only != t) continue;
        // The "# name" heading is printed only when every table is listed, so one selected table
        // prints as bare text.
        if (!only) c.out << "# " << TableName(t) << '\n';
        // The third argument is true only for the signal input table.
        c.out << TableAsText(TableRecord(t), TableRows(*doc, t), t.IsInput(kSignalTable));
    }
    return 0;
}

// velkor-cli diff: what changed between two versions of a station; exit
// codes as diff(1): 0 the same, 1 different, 2 trouble.
int CmdDiff(Context& c) {
    // Failing to open either station exits 2, not 1, because 1 means the stations differ.
    CliInteraction ui(c.err, false);
    auto before = OpenStationToRead(c.Station(), ui);
    if (!before) return 2;
    auto after = OpenStationToRead(c.args.positional[1], ui);
    if (!after) return 2;
    StationDiff diff = CompareStations(*before, *after);
    // The generated files of both folders are compared through the first station's file access.
    // The differences are added to the same diff, so they also change the exit code.
    if (c.args.Has("outputs"))
        CompareOutputs(before->Files(), before->Directory().root, after->Directory().root, diff);
    if (c.args.Has("json")) {
        c.out << DiffJson(diff).dump(2) << '\n';
    } else {
        c.out << DiffText(diff);
    }
    // Exit 0 only when CompareStations, and with --outputs CompareOutputs, found nothing.
    return diff.Same() ? 0 : 1;
}

// "section row 3 (1DG)" for a fault's row.
std::string FaultPlace(const CVelkorDoc& doc, const ValidationFault::Place& p) {
    // p.row counts from zero and is shown from one. A fault at p.row 2 of the section table reads
    // "section row 3 (1DG)".
    const TableId table = TableId::Input(p.table);
    return TableName(table) + " row " + std::to_string(p.row + 1) + " (" +
           ToUtf8(doc.Io().Table(p.table)[p.row].Name()) + ")";
}

int CmdValidate(Context& c) {
    // Built with true, as resave's interaction is.
    CliInteraction ui(c.err, true);
    auto doc = OpenStationToRead(c.Station(), ui);
    if (!doc) return 1;
    // With --all the faults are listed and no single-fault message is said.
    if (c.args.Has("all")) {
        // Every fault, one per line: where, the message, the row it
        // conflicts with.
        const auto faults = FindValidationFaults(*doc);
        for (const ValidationFault& f : faults) {
            // A fault with no place is attributed to "table files".
            c.out << (f.where ? FaultPlace(*doc, *f.where) : std::string("table files")) << '\t'
                  << f.message;
            // The conflicting row, when there is one, follows on the same line after a tab.
            if (f.partner) c.out << "\twith " << FaultPlace(*doc, *f.partner);
            c.out << '\n';
        }
        // Exit 1 when any fault was found; ValidateInputTables gives the same split through
        // ExitCode below.
        return faults.empty() ? 0 : 1;
    }
    // Without --all, Said reports the first fault or success, and ExitCode maps it to 1 or 0.
    return ExitCode(Said(ValidateInputTables(*doc), ui));
}

// Backslash, tab, CR and LF written as \\, \t, \r and \n.
std::string Escaped(const std::u16string& text) {
    // Works on the UTF-8 bytes. UTF-8 multi-byte sequences never contain these four ASCII bytes,
    // so Chinese text passes unchanged. "a<tab>b" becomes a\tb.
    std::string out;
    for (char ch : ToUtf8(text)) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

int CmdWorkbook(Context& c) {
    // Only the dump subcommand exists. Any other first word, or a missing file, prints usage.
    if (c.args.positional.size() < 2 || c.args.positional[0] != "dump") {
        return c.Usage();
    }
    ExcelHelper x;
    // A workbook that cannot be opened is reported with ExcelHelper's last error, and the exit is
    // 1.
    if (!x.OpenWorkbook(PathFromUtf8(c.args.positional[1]))) {
        c.err << "velkor-cli: " << x.LastError() << '\n';
        return 1;
    }
    for (const WorkbookSheet& sheet : x.Book()->sheets) {
        // pos.first and pos.second are printed in that order as the row and the column.
        for (const auto& [pos, cell] : sheet.cells) {
            const std::u16string text = CellText(cell);
            // Only cells whose text is empty are skipped. Other cells are printed with every field
            // escaped, so a cell's tabs and newlines cannot break the four-column lines.
            if (text.empty()) continue;
            c.out << Escaped(sheet.name) << '\t' << pos.first << '\t' << pos.second << '\t'
                  << Escaped(text) << '\n';
        }
    }
    return 0;
}

int CmdNew(Context& c) {
    CliInteraction ui(c.err, true);
    CVelkorDoc doc(ui);
    // Creates the empty station that --demo fills, or that is saved as it is.
    doc.OnNewDocument();
    if (c.args.Has("demo")) {
        // The demo station of `demo`, under the name given.
        doc.Drawing().metrics = TextMeasurer();
        // Default options build the single demo station, as demo does without --objects.
        BuildDemoStation(doc, {});
    }
    // Saves to the path given, and the save's Outcome sets the exit code.
    return SavedExitCode(Said(doc.OnSaveDocument(PathFromUtf8(c.args.positional[0])), ui));
}

}  // namespace

// The table of reading and station-making commands. Each entry's handler is one of the functions
// above, and validate also names the desktop command it shares.
std::vector<CliCommand> ReadingCommands() {
    return {
        {.name = "info",
         .usage = "info STATION.lcp",
         .help = "Shows the data version, the station settings and the number of objects of "
                 "each class.\n"
                 "Only the station file is read.",
         .positional = 1,
         .handler = CmdInfo},
        {.name = "dump",
         .usage = "dump STATION.lcp",
         .help = "Prints the whole station file as JSON: header, every object with all its "
                 "fields and\n"
                 "its rectangle, and the trailer. Only the station file is read, not the tables.",
         .positional = 1,
         .handler = CmdDump},
        {.name = "diff",
         .usage = "diff OLD.lcp NEW.lcp [--json]",
         .help =
             "What changed from one version of a station to another: devices added, removed,\n"
             "moved, renamed or changed (field: old → new), matched by class and IO name, then\n"
             "by name label, then by position (the rule is said when it is not the name); the\n"
             "rows of every table, matched by name; the settings and the data version. One line\n"
             "per difference (kind, action, what, detail), grouped and sorted; --json for tools.\n"
             "--outputs compares the generated files of both folders too (x86, ppc, ATS,\n"
             "CheckIOExcel, ZC_CI, ZedevEzura, MainTrack, 元素表.xls): only in one, or changed:\n"
             "workbooks cell by cell, text files line by line, the x86 table files record by\n"
             "record, other files by their first differing byte. Reads both stations, writes "
             "nothing. Exit 0 the same, 1\n"
             "different, 2 trouble.",
         .positional = 2,
         .options = {{{"json"}, nullptr, "prints the differences as JSON"},
                     {{"outputs"}, nullptr, "compares the generated files of both folders too"}},
         .handler = CmdDiff},
        {.name = "recover",
         .usage = "recover STATION.lcp",
         .help = "Finishes a save of the station that was interrupted (a crash, a kill, a full\n"
                 "disk) or undoes it when it had not got far enough, and removes the temporary\n"
                 "files it left, as opening the station to change it does; says what it did.\n"
                 "Nothing else is written. The commands that only read leave such a folder as\n"
                 "it is.",
         .positional = 1,
         .handler = CmdRecover},
        {.name = "resave",
         .usage = "resave STATION.lcp",
         .help = "Opens the station and saves it again in place, with its table files and "
                 "companion\n"
                 "file. The version question is answered Yes.",
         .positional = 1,
         .handler = CmdResave},
        {.name = "tables",
         .usage = "tables STATION.lcp [TABLE]",
         .help = "Prints the input tables, section combinations, address relation and code "
                 "tables (or\n"
                 "one of them) as tab-separated text with the grids' formats. A table is named by "
                 "its\n"
                 "ribbon name (信号机), title (信号机输入表), file stem (Signal), record name\n"
                 "(SignalIO) or short name (signal), ASCII letters in any case; the same names "
                 "serve\n"
                 "table-export and table-import.",
         .positional = 1,
         .handler = CmdTables},
        {.name = "validate",
         .usage = "validate STATION.lcp [--all]",
         .help = "校验数据: checks the input tables and reports the first fault, or (^_^).\n"
                 "With --all, every fault on stdout, one per line in the order of the checks: "
                 "the\n"
                 "row (table, row number, name), the message, and the row it conflicts with.\n"
                 "Exit 0 when the tables are sound, 1 otherwise.",
         .positional = 1,
         .options = {{{"all"}, nullptr, "lists every fault, not only the first"}},
         .shares = cmd::kValidate,
         .handler = CmdValidate},
        {.name = "demo",
         .usage = "demo OUTDIR [--objects N] [--seed S] [--tables]",
         .help = "Builds a demo station through the same placing operations a user triggers and "
                 "saves\n"
                 "it as OUTDIR/Demo.lcp. Without --objects: a metro station of about 150 devices; "
                 "with\n"
                 "--objects N: copies of it until the station holds at least N objects.",
         .positional = 1,
         .options = {{{"objects"},
                      "N",
                      "copies the demo station until it holds at least N objects"},
                     {{"seed"}, "S", "the seed of the copies' variation (default 1)"},
                     {{"tables"},
                      nullptr,
                      "with --objects: fills the input tables, a row for every named device"}},
         .handler = CmdDemo},
        {.name = "new",
         .usage = "new STATION.lcp [--demo]",
         .help = "Creates an empty station (with --demo: a few sample objects) and saves it.",
         .positional = 1,
         .options = {{{"demo"}, nullptr, "adds a few sample objects"}},
         .handler = CmdNew},
        {.name = "workbook",
         .usage = "workbook dump FILE.xls|FILE.xlsx",
         .help = "Prints every non-empty cell of a workbook: sheet, row, column and text, "
                 "tab-separated,\n"
                 "sheets in workbook order, cells row by row; \\, tab, CR and LF escaped.",
         .positional = 2,
         .handler = CmdWorkbook},
    };
}

}  // namespace velkor::cli

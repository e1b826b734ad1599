// velkor-cli's generators that take more than the station: the code table
// to build, the way of the virtual logic-section table, the workbooks of
// the CI-ZC interface; and the data release. The other generators run as
// registered.

#include <ostream>

#include "Runner.h"
#include "cizc/CiZcWorkbook.h"
#include "common/Text.h"
#include "siemens/CodeBuilds.h"
#include "siemens/LogicTables.h"

namespace velkor::cli {

namespace {

// Picks the station command for the code table named by the second positional argument, then hands
// it to RunOnStation with the same interaction that the other station commands here build.
int CmdBuildCodes(Context& c) {
    // A missing table argument becomes the empty string, which matches none of the four names and
    // ends in Usage. For example, "build-codes S.lcp SwitchCode" gives "SwitchCode".
    const std::string table = c.args.positional.size() > 1 ? c.args.positional[1] : "";
    // Stays null only on the path that returns Usage, so RunOnStation is always given one of the
    // lambdas below.
    StationCommand run = nullptr;
    if (table == "PhysicalSectionCode") {
        run = [](CVelkorDoc* doc, Interaction&) {
            CVelkorDoc& d = *doc;
            // Declining the question returns Cancelled before any row is built.
            if (!d.UI().AskYesNo(kAskBuildCodes)) return Outcome::Cancelled();
            // What the dialog's grid holds when it is closed.
            std::vector<Row> rows;
            // The rows are filled by the build. They reach TakePhysicalSectionCode only when the
            // Outcome is true; otherwise the Outcome goes back untouched and the rows are dropped.
            Outcome built = BuildPhysicalSectionCode(d, rows);
            // Moved in: rows is not used after this line.
            if (built) TakePhysicalSectionCode(d, std::move(rows));
            return built;
        };
    } else if (table == "TrackSectionCode") {
        // BuildTrackSectionCode's result is not looked at. The lambda returns a
        // default-constructed Outcome whatever the build did.
        run = [](CVelkorDoc* d, Interaction&) {
            BuildTrackSectionCode(*d);
            return Outcome();
        };
    } else if (table == "CrossCode") {
        // As with TrackSectionCode, a default-constructed Outcome comes back whatever
        // BuildCrossCode did.
        run = [](CVelkorDoc* d, Interaction&) {
            BuildCrossCode(*d);
            return Outcome();
        };
    } else if (table == "SwitchCode") {
        // Unlike the two above, the build's own Outcome is passed back, so its failure reaches the
        // exit code.
        run = [](CVelkorDoc* d, Interaction&) { return BuildSwitchCode(*d); };
    } else {
        // The names are compared exactly, so "switchcode" in lower case is a usage error.
        return c.Usage();
    }
    // Everything past here has a valid lambda; opening, saving and the --yes/--save handling are
    // RunOnStation's.
    CliInteraction ui(c.err, true);
    return RunOnStation(c, ui, run);
}

// Turns the --siemens or --halde choice into one of two registered commands and runs that
// command's own run on the station.
int CmdVirtualLogicTable(Context& c) {
    const bool siemens = c.args.Has("siemens");
    const bool halde = c.args.Has("halde");
    // True when both flags are given or neither is, so exactly one is required. Anything else
    // exits 2, as a usage error does.
    if (siemens == halde) {
        c.err << "velkor-cli: say --siemens or --halde\n";
        return 2;
    }
    // The two ways are the two ribbon commands.
    const CommandInfo* way =
        FindCommand(siemens ? cmd::kSiemensVirtualTable : cmd::kHaldeVirtualTable);
    // Only way->run is used from the looked-up command, so this command shares that command's
    // behaviour while keeping its own name and options.
    CliInteraction ui(c.err, true);
    return RunOnStation(c, ui, way->run);
}

// The workbooks are named by --codes and --devices; a prompt whose option
// is missing is answered 取消.
int CmdCiZc(Context& c) {
    // Built with false where the other generators pass true; the answers to the workbook prompts
    // come from the callback below, not from this interaction.
    CliInteraction ui(c.err, false);
    // OpenStation is the writing open that CmdRecover relies on, so an interrupted save is
    // recovered here first. A failed open exits 1.
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    // An empty value here, whether the option was left out or given empty, makes the callback
    // treat that prompt as cancelled.
    const std::string codes = c.args.Value("codes");
    const std::string devices = c.args.Value("devices");
    const Outcome outcome =
        GenerateCiZcWorkbook(doc.get(), [&](const char* prompt) -> std::optional<fs::path> {
            // The options answer the prompts; a prompt is said only
            // when its option is missing, which counts as 取消.
            const bool isCodes = std::string_view(prompt) == kMsgChooseCiZcCodes;
            const std::string& f = isCodes ? codes : devices;
            // A non-empty option answers the prompt with its path, and nothing is said.
            if (!f.empty()) return PathFromUtf8(f);
            // The prompt is still said on stderr, with a note that the missing option counts as
            // 取消, so the user sees which dialog was skipped.
            ui.Info(std::string(prompt) + "（没有 --" + (isCodes ? "codes" : "devices") +
                    "，按取消处理）");
            // nullopt stands for the cancelled dialog, and GenerateCiZcWorkbook takes it as such.
            return std::nullopt;
        });
    // Said reports the Outcome through ui before ExitCode turns it into the process status.
    return ExitCode(Said(outcome, ui));
}

}  // namespace

// Each entry names a command, its usage and help, the number of positional arguments with the
// station counted, and its options. An entry with .handler runs that function; one with only
// .shares runs the desktop command it names. build-codes has positional 2 because CmdBuildCodes
// reads the table name as positional[1].
std::vector<CliCommand> GeneratingCommands() {
    return {
        {.name = "elements",
         .usage = "elements STATION.lcp [--save]",
         .help =
             "生成元素表: writes 元素表.xls (sheet interface_elements) of the station from its\n"
             "switch, signal, logic-section and section input tables; the logic-section "
             "table\n"
             "is sorted by name on the way (saved with --save).",
         .positional = 1,
         .options = {kSaveOption},
         .shares = cmd::kElementTable},
        {.name = "repeat-io",
         .usage = "repeat-io STATION.lcp --yes [--save]",
         .help = "生成复示逻辑区段IO: appends a TrackSectionCode row for every repeat section.",
         .positional = 1,
         .options = {kYesOption, kSaveOption},
         .shares = cmd::kRepeatSectionIo},
        {.name = "checks",
         .usage = "checks STATION.lcp",
         .help = "生成校验数据表: writes CheckIOExcel/IO信息输入表.xls, 站场信息IO表.xls, "
                 "西门子信息表.xls\n"
                 "and the text views in CheckIOExcel/textView (existing text files are kept, "
                 "with a\n"
                 "message). Exit 1 when a file could not be written.",
         .positional = 1,
         .shares = cmd::kCheckFiles},
        {.name = "logic-table",
         .usage = "logic-table STATION.lcp --yes [--save]",
         .help = "生成逻辑区段表 (西门子数据): rebuilds the logic-section table from the code "
                 "tables.",
         .positional = 1,
         .options = {kYesOption, kSaveOption},
         .shares = cmd::kSiemensLogicTable},
        // Both ways of the virtual logic-section table are one command,
        // which --siemens or --halde sends to one of the desktop's two.
        {.name = "virtual-logic-table",
         .usage = "virtual-logic-table STATION.lcp --siemens|--halde --yes [--save]",
         .help = "生成虚拟逻辑区段表: rebuilds the logic-section table from the drawing, the "
                 "Siemens way\n"
                 "(a row per section and switch section) or the 自主数据 way (a row per logic "
                 "name).",
         .positional = 1,
         .options = {{{"siemens"}, nullptr, "a row per section and switch section"},
                     {{"halde"}, nullptr, "a row per logic-section name"},
                     kYesOption,
                     kSaveOption},
         .handler = CmdVirtualLogicTable},
        {.name = "build-codes",
         .usage = "build-codes STATION.lcp "
                  "PhysicalSectionCode|TrackSectionCode|CrossCode|SwitchCode --yes [--save]",
         .help = "创建码位表: builds a code table from the other tables and the drawing.",
         .positional = 2,
         .options = {kYesOption, kSaveOption},
         .handler = CmdBuildCodes},
        {.name = "ats",
         .usage = "ats STATION.lcp --yes",
         .help = "ATS数据生成: writes the ATS command, indication and logic-section lists into "
                 "the\n"
                 "station's ATS folder as AtsCmd.txt, AtsShow.txt, LogicSection.txt, 码位表.xls "
                 "and the\n"
                 "three .bin files. Refuses while a text file of an earlier run is there.",
         .positional = 1,
         .options = {kYesOption},
         .shares = cmd::kAtsGeneration},
        {.name = "ats-bin",
         .usage = "ats-bin STATION.lcp",
         .help = "ATS文本转换成二进制: converts the ATS folder's three text files (possibly "
                 "edited by\n"
                 "hand) into AtsCmd.bin, AtsShow.bin and LogicSection.bin.",
         .positional = 1,
         .shares = cmd::kAtsTextToBinary},
        {.name = "maintrack",
         .usage = "maintrack STATION.lcp",
         .help = "股道文本转换成二进制: converts MainTrack/MainTrack.txt into "
                 "MainTrack/MainTrack.bin.",
         .positional = 1,
         .shares = cmd::kMainTrackToBinary},
        {.name = "zedev",
         .usage = "zedev STATION.lcp",
         .help = "vu信号机文件: writes ZedevEzura/ZedevEzura.txt and ZedevEzura.bin, the signals "
                 "numbered\n"
                 "from 1001 (up line) and 2001 (down line).",
         .positional = 1,
         .shares = cmd::kZedevEzura},
        {.name = "cizc",
         .usage = "cizc STATION.lcp --codes CODES.xls|.xlsx --devices DEVICES.xls|.xlsx",
         .help = "生成逻辑区段表 (自主数据): fills ZC_CI/码位及配置数据格式定义.xls of the "
                 "station from\n"
                 "the CI-ZC interface code data and the device numbering workbooks (the answers "
                 "to\n"
                 "the command's two prompts; either may be left out, as a cancelled dialog). "
                 "Exit 1\n"
                 "when the interface workbook is missing or cannot be read or written.",
         .positional = 1,
         .options = {{{"codes"}, "CODES", "the CI-ZC interface code data workbook"},
                     {{"devices"}, "DEVICES", "the device numbering workbook"}},
         .shares = cmd::kCiZcWorkbook,
         .handler = CmdCiZc},
    };
}

}  // namespace velkor::cli

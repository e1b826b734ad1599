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

int CmdBuildCodes(Context& c) {
    const std::string table = c.args.positional.size() > 1 ? c.args.positional[1] : "";
    StationCommand run = nullptr;
    if (table == "PhysicalSectionCode") {
        run = [](CVelkorDoc* doc, Interaction&) {
            CVelkorDoc& d = *doc;
            if (!d.UI().AskYesNo(kAskBuildCodes)) return Outcome::Cancelled();
            // What the dialog's grid holds when it is closed.
            std::vector<Row> rows;
            Outcome built = BuildPhysicalSectionCode(d, rows);
            if (built) TakePhysicalSectionCode(d, std::move(rows));
            return built;
        };
    } else if (table == "TrackSectionCode") {
        run = [](CVelkorDoc* d, Interaction&) {
            BuildTrackSectionCode(*d);
            return Outcome();
        };
    } else if (table == "CrossCode") {
        run = [](CVelkorDoc* d, Interaction&) {
            BuildCrossCode(*d);
            return Outcome();
        };
    } else if (table == "SwitchCode") {
        run = [](CVelkorDoc* d, Interaction&) { return BuildSwitchCode(*d); };
    } else {
        return c.Usage();
    }
    CliInteraction ui(c.err, true);
    return RunOnStation(c, ui, run);
}

int CmdVirtualLogicTable(Context& c) {
    const bool siemens = c.args.Has("siemens");
    const bool halde = c.args.Has("halde");
    if (siemens == halde) {
        c.err << "velkor-cli: say --siemens or --halde\n";
        return 2;
    }
    // The two ways are the two ribbon commands.
    const CommandInfo* way =
        FindCommand(siemens ? cmd::kSiemensVirtualTable : cmd::kHaldeVirtualTable);
    CliInteraction ui(c.err, true);
    return RunOnStation(c, ui, way->run);
}

// The workbooks are named by --codes and --devices; a prompt whose option
// is missing is answered 取消.
int CmdCiZc(Context& c) {
    CliInteraction ui(c.err, false);
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    const std::string codes = c.args.Value("codes");
    const std::string devices = c.args.Value("devices");
    const Outcome outcome =
        GenerateCiZcWorkbook(doc.get(), [&](const char* prompt) -> std::optional<fs::path> {
            // The options answer the prompts; a prompt is said only
            // when its option is missing, which counts as 取消.
            const bool isCodes = std::string_view(prompt) == kMsgChooseCiZcCodes;
            const std::string& f = isCodes ? codes : devices;
            if (!f.empty()) return PathFromUtf8(f);
            ui.Info(std::string(prompt) + "（没有 --" + (isCodes ? "codes" : "devices") +
                    "，按取消处理）");
            return std::nullopt;
        });
    return ExitCode(Said(outcome, ui));
}

}  // namespace

void AddGeneratingCommands(Handlers& h) {
    h["build-codes"] = CmdBuildCodes;
    h["virtual-logic-table"] = CmdVirtualLogicTable;
    h["cizc"] = CmdCiZc;
}

}  // namespace velkor::cli

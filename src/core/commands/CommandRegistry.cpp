#include "commands/CommandRegistry.h"

#include <algorithm>

#include "ats/AtsFiles.h"
#include "ats/AtsGeneration.h"
#include "ats/MainTrack.h"
#include "ats/ZedevEzura.h"
#include "cizc/CiZcWorkbook.h"
#include "common/Files.h"
#include "common/Interaction.h"
#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "iotables/CheckExports.h"
#include "iotables/Generators.h"
#include "siemens/CodeBuilds.h"
#include "siemens/ElementTable.h"
#include "siemens/LogicTables.h"

namespace velkor {

namespace {

constexpr Target A = Target::Application;
constexpr Target M = Target::MainFrame;
constexpr Target D = Target::Document;
constexpr Target V = Target::View;

// Resource names of the palette: ID_BUTTON7 to ID_BUTTON42, then three named ones.
const char* const kPaletteNames[39] = {
    "ID_BUTTON7",   "ID_BUTTON8",  "ID_BUTTON9",  "ID_BUTTON10", "ID_BUTTON11", "ID_BUTTON12",
    "ID_BUTTON13",  "ID_BUTTON14", "ID_BUTTON15", "ID_BUTTON16", "ID_BUTTON17", "ID_BUTTON18",
    "ID_BUTTON19",  "ID_BUTTON20", "ID_BUTTON21", "ID_BUTTON22", "ID_BUTTON23", "ID_BUTTON24",
    "ID_BUTTON25",  "ID_BUTTON26", "ID_BUTTON27", "ID_BUTTON28", "ID_BUTTON29", "ID_BUTTON30",
    "ID_BUTTON31",  "ID_BUTTON32", "ID_BUTTON33", "ID_BUTTON34", "ID_BUTTON35", "ID_BUTTON36",
    "ID_BUTTON37",  "ID_BUTTON38", "ID_BUTTON39", "ID_BUTTON40", "ID_BUTTON41", "ID_BUTTON42",
    "ID_SEALCOUNT", "ID_DERAILER", "ID_AFGDOOR"};

struct PaletteEntry {
    int code;
    const char* text;
    const char* category;
    const char* panel;
};

// The palette in ribbon order; the code is the command number minus 32797.
const PaletteEntry kPalette[] = {
    {0, "区段", "区段/道岔", "区段"},       {1, "左上", "区段/道岔", "直股"},
    {2, "左下", "区段/道岔", "直股"},       {3, "右上", "区段/道岔", "直股"},
    {4, "右下", "区段/道岔", "直股"},       {5, "左上", "区段/道岔", "斜股"},
    {6, "左下", "区段/道岔", "斜股"},       {7, "右上", "区段/道岔", "斜股"},
    {8, "右下", "区段/道岔", "斜股"},       {30, "左上", "区段/道岔", "三开"},
    {31, "左直", "区段/道岔", "三开"},      {32, "左下", "区段/道岔", "三开"},
    {33, "右上", "区段/道岔", "三开"},      {34, "右直", "区段/道岔", "三开"},
    {35, "右下", "区段/道岔", "三开"},      {9, "高双", "信号机", "上行"},
    {10, "高单", "信号机", "上行"},         {11, "矮双", "信号机", "上行"},
    {12, "矮单", "信号机", "上行"},         {13, "高双", "信号机", "下行"},
    {14, "高单", "信号机", "下行"},         {15, "矮双", "信号机", "下行"},
    {16, "矮单", "信号机", "下行"},         {17, "车站", "其他", "控制台"},
    {18, "文字", "其他", "控制台"},         {19, "装饰线", "其他", "控制台"},
    {20, "时钟", "其他", "控制台"},         {21, "灯", "其他", "控制台"},
    {22, "按钮", "其他", "控制台"},         {23, "左箭头", "其他", "箭头"},
    {24, "右箭头", "其他", "箭头"},         {25, "左64F", "其他", "闭塞与转盘"},
    {26, "右64F", "其他", "闭塞与转盘"},    {27, "64D", "其他", "闭塞与转盘"},
    {28, "转盘", "其他", "闭塞与转盘"},     {29, "地航", "其他", "闭塞与转盘"},
    {36, "铅封计数", "其他", "计数与防护"}, {37, "脱轨器", "其他", "计数与防护"},
    {38, "防淹门", "其他", "计数与防护"},
};

// The behaviour the desktop program and velkor-cli share, one function
// per command.
Outcome RunTransfer(CVelkorDoc* doc, Interaction&) { return TransferInputTables(*doc); }
Outcome RunValidate(CVelkorDoc* doc, Interaction&) { return ValidateInputTables(*doc); }
Outcome RunRepeatSectionIo(CVelkorDoc* doc, Interaction&) {
    return GenerateRepeatSectionRows(*doc);
}
Outcome RunCheckFiles(CVelkorDoc* doc, Interaction&) { return GenerateCheckFiles(*doc); }
Outcome RunElementTable(CVelkorDoc* doc, Interaction&) { return WriteElementTable(*doc); }
Outcome RunSiemensLogicTable(CVelkorDoc* doc, Interaction&) {
    return GenerateSiemensLogicTable(*doc);
}
Outcome RunSiemensVirtualTable(CVelkorDoc* doc, Interaction&) {
    return GenerateSiemensVirtualLogicTable(*doc);
}
Outcome RunHaldeVirtualTable(CVelkorDoc* doc, Interaction&) {
    return GenerateHaldeVirtualLogicTable(*doc);
}
Outcome RunZedevEzura(CVelkorDoc* doc, Interaction&) { return WriteZedevEzuraFiles(*doc); }
Outcome RunNotAdded(CVelkorDoc*, Interaction&) {
    return std::move(Outcome().Info("本功能未添加！"));
}
// The two workbooks are asked for in turn, each prompt said first.
Outcome RunCiZcWorkbook(CVelkorDoc* doc, Interaction& ui) {
    return GenerateCiZcWorkbook(doc, [&ui](const char* prompt) -> std::optional<fs::path> {
        ui.Info(prompt);
        const auto file =
            ui.ChooseOpenFile("打开Excel文件", "Excel文件 (*.xls *.xlsx);;All Files (*)");
        if (!file) return std::nullopt;
        return PathFromUtf8(*file);
    });
}

// The commands only velkor-cli has: reading, drawing, comparing and
// scripting a station.
std::vector<CommandInfo> CliOnly() {
    return {
        {.cliName = "info",
         .usage = "info STATION.lcp",
         .help = "Shows the data version, the station settings and the number of objects of "
                 "each class.\n"
                 "Only the station file is read.",
         .positional = 1},
        {.cliName = "dump",
         .usage = "dump STATION.lcp",
         .help = "Prints the whole station file as JSON: header, every object with all its "
                 "fields and\n"
                 "its rectangle, and the trailer. Only the station file is read, not the tables.",
         .positional = 1},
        {.cliName = "diff",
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
                     {{"outputs"}, nullptr, "compares the generated files of both folders too"}}},
        {.cliName = "recover",
         .usage = "recover STATION.lcp",
         .help = "Finishes a save of the station that was interrupted (a crash, a kill, a full\n"
                 "disk) or undoes it when it had not got far enough, and removes the temporary\n"
                 "files it left, as opening the station to change it does; says what it did.\n"
                 "Nothing else is written. The commands that only read leave such a folder as\n"
                 "it is.",
         .positional = 1},
        {.cliName = "resave",
         .usage = "resave STATION.lcp",
         .help = "Opens the station and saves it again in place, with its table files and "
                 "companion\n"
                 "file. The version question is answered Yes.",
         .positional = 1},
        {.cliName = "render",
         .usage = "render STATION.lcp -o PICTURE.svg|PICTURE.png|PLAN.pdf [--area "
                  "station|display] [--grid] [--check] [--page A4|A3|A2|A1|A0] [--tiles CxR]",
         .help = "Draws the station as the view shows it (black canvas, display frames, every "
                 "object\n"
                 "with its labels) into an SVG or PNG picture. The picture covers the whole "
                 "station:\n"
                 "the display frames and every object, wherever it lies (the SVG's view box "
                 "gives\n"
                 "the canvas coordinates); --area display keeps to the display frames. With "
                 "--check,\n"
                 "beside each device its\n"
                 "地址号 and 按钮号; devices whose IO name is NO, empty or in no input table are\n"
                 "drawn red with the reason and listed on stdout (index, class, IO name, reason).\n"
                 "A .pdf is vector pages in landscape (A3 unless --page), the drawing fitted, "
                 "with a\n"
                 "title block (station, data version, date, the fields to sign) on every page; "
                 "--tiles\n"
                 "2x1 spreads it over 2 pages side by side (C across, R down).",
         .positional = 1,
         .options = {{{"o", "output"}, "PICTURE", "the picture to write: .svg or .png"},
                     {{"area"},
                      "AREA",
                      "station (default): everything; display: the display frames"},
                     {{"grid"}, nullptr, "draws the grid as the view does with 网格 on"},
                     {{"check"}, nullptr, "the check view: numbers and flagged devices"},
                     {{"page"}, "SIZE", "a PDF's page: A4, A3 (default), A2, A1 or A0"},
                     {{"tiles"}, "CxR", "a PDF over C pages across and R down (default 1x1)"}}},
        {.id = cmd::kRelease,
         .text = "发布数据(&R)...",
         .category = "文件",
         .target = M,
         .needsStation = true,
         .cliName = "release",
         .usage = "release STATION.lcp OUTDIR [--force] [--previous OLD_RELEASE]",
         .help = "A data release: validates the station (every fault refuses the release, exit 1,\n"
                 "nothing written), then writes OUTDIR/<station name>-<data version>/ with a copy "
                 "of\n"
                 "the station, every output generated from it (ATS, check workbooks and text "
                 "views,\n"
                 "元素表.xls, ZedevEzura, MainTrack.bin when MainTrack/MainTrack.txt exists, the "
                 "CI-ZC\n"
                 "workbook when ZC_CI holds 码位及配置数据格式定义.xls, CI_ZC接口码位数据.xls and\n"
                 "设备编号.xls), 报告.pdf (A3, with the plan, the tables, the validation result "
                 "and\n"
                 "the fields to sign), MANIFEST.txt and manifest.json (size and SHA-256 of every "
                 "file).\n"
                 "The folder is made beside and renamed into place when complete; the station is "
                 "not\n"
                 "changed. The generation time is the time of the run, or SOURCE_DATE_EPOCH when "
                 "set.",
         .positional = 2,
         .options = {{{"force"},
                      nullptr,
                      "releases despite validation faults, listed in the report"},
                     {{"previous"},
                      "OLD_RELEASE",
                      "an earlier release folder: the report lists the differences from it"}}},
        {.cliName = "import-elements",
         .usage = "import-elements STATION.lcp WORKBOOK.xls|.xlsx --append-misc yes|no [--save]",
         .help = "The element import of ElementCode's 创建码位表: an empty ElementCode table is\n"
                 "created from the sheet interface_elements (IxL地址号 by kind), a filled one "
                 "takes\n"
                 "its Siemens columns; --append-misc answers \"需要在表后追加西门子零散信息？\".",
         .positional = 2,
         .options = {{{"append-misc"}, "yes|no", "appends the Initial_element rows at the end"},
                     kSaveOption}},
        {.cliName = "demo",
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
                      "with --objects: fills the input tables, a row for every named device"}}},
        {.cliName = "tables",
         .usage = "tables STATION.lcp [TABLE]",
         .help = "Prints the input tables, section combinations, address relation and code "
                 "tables (or\n"
                 "one of them) as tab-separated text with the grids' formats. A table is named by "
                 "its\n"
                 "ribbon name (信号机), title (信号机输入表), file stem (Signal), record name\n"
                 "(SignalIO) or short name (signal), ASCII letters in any case; the same names "
                 "serve\n"
                 "table-export and table-import.",
         .positional = 1},
        {.cliName = "virtual-logic-table",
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
         .question = kAskVirtualLogicTable},
        {.cliName = "build-codes",
         .usage = "build-codes STATION.lcp "
                  "PhysicalSectionCode|TrackSectionCode|CrossCode|SwitchCode --yes [--save]",
         .help = "创建码位表: builds a code table from the other tables and the drawing.",
         .positional = 2,
         .options = {kYesOption, kSaveOption},
         .question = kAskBuildCodes},
        {.cliName = "workbook",
         .usage = "workbook dump FILE.xls|FILE.xlsx",
         .help = "Prints every non-empty cell of a workbook: sheet, row, column and text, "
                 "tab-separated,\n"
                 "sheets in workbook order, cells row by row; \\, tab, CR and LF escaped.",
         .positional = 2},
        {.cliName = "props",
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
                     kSaveOption}},
        {.cliName = "table-export",
         .usage = "table-export STATION.lcp TABLE FILE.xls",
         .help = "Writes one input table as its table dialog shows it (the dialog's columns and\n"
                 "texts) into a workbook of one sheet, or a code table as its dialog's 导出Excel\n"
                 "writes it. TABLE: any name `tables` takes (区段, Section, section ...).",
         .positional = 3},
        {.cliName = "table-import",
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
         .options = {kSaveOption}},
        {.cliName = "new",
         .usage = "new STATION.lcp [--demo]",
         .help = "Creates an empty station (with --demo: a few sample objects) and saves it.",
         .positional = 1,
         .options = {{{"demo"}, nullptr, "adds a few sample objects"}}},
    };
}

std::vector<CommandInfo> Build() {
    std::vector<CommandInfo> t = CliOnly();
    std::vector<CommandInfo> desktop = {
        {57600, "ID_FILE_NEW", "新建(&N)", "文件", "", A, "Ctrl+N", false},
        {57601, "ID_FILE_OPEN", "打开(&O)...", "文件", "", A, "Ctrl+O", false, true},
        {57603, "ID_FILE_SAVE", "保存(&S)", "文件", "", D, "Ctrl+S", false, true},
        {57604, "ID_FILE_SAVE_AS", "另存为(&A)...", "文件", "", D, "", false, true},
        {57607, "ID_FILE_PRINT", "打印", "文件", "", V, "Ctrl+P", false},
        {57608, "ID_FILE_PRINT_DIRECT", "快速打印(&Q)", "文件", "", V, "", false},
        {57609, "ID_FILE_PRINT_PREVIEW", "打印预览(&V)", "文件", "", V, "", false},
        {57606, "ID_FILE_PRINT_SETUP", "打印设置(&U)", "文件", "", A, "", false},
        {57602, "ID_FILE_CLOSE", "关闭(&C)", "文件", "", D, "", false},
        {57665, "ID_APP_EXIT", "退出(&X)", "文件", "", A, "Ctrl+Q", false},
        {34010, "", "自动保存(&U)...", "文件", "", A, "", false},
        {34011, "", "比较(&D)...", "文件", "", M, "", false, false, true},
        {34012, "", "与磁盘上的版本比较", "文件", "", M, "", false, false, true},
        {34013, "", "关闭比较", "文件", "", M, "", false, false, true},
        {34016, "", "导出 PDF(&F)...", "文件", "", M, "", false, false, true},
        {34014, "", "用户指南(&G)", "", "", A, "F1", false},
        {57664, "", "关于 Velkor(&A)...", "", "", A, "", false},
        // The clipboard: devices with all their parts, into any open station.
        {57637, "ID_EDIT_PASTE", "粘贴", "主页", "剪贴板", V, "Ctrl+V", false},
        {57635, "ID_EDIT_CUT", "剪切", "主页", "剪贴板", V, "Ctrl+X", false},
        {57634, "ID_EDIT_COPY", "复制", "主页", "剪贴板", V, "Ctrl+C", false},
        {57642, "ID_EDIT_SELECT_ALL", "全选", "主页", "剪贴板", V, "Ctrl+A", false},
        // Undo and redo of drawing edits.
        {57643, "ID_EDIT_UNDO", "撤销", "主页", "剪贴板", D, "Ctrl+Z", false},
        {57643, "ID_EDIT_UNDO", "撤销", "", "", D, "Alt+Backspace", false},
        {57644, "ID_EDIT_REDO", "重做", "主页", "剪贴板", D, "Ctrl+Y", false},
        {59393, "ID_VIEW_STATUS_BAR", "状态栏", "主页", "视图", M, "", true},
        {32790, "ID_CHECK2", "网格", "主页", "视图", M, "", true},
        {32791, "ID_CHECK3", "移动", "主页", "视图", M, "", true},
        // Zoom of the drawing.
        {34001, "ID_VIEW_ZOOM_IN", "放大", "主页", "视图", V, "Ctrl+=", false},
        {34001, "ID_VIEW_ZOOM_IN", "放大", "", "", V, "Ctrl++", false},
        {34002, "ID_VIEW_ZOOM_OUT", "缩小", "主页", "视图", V, "Ctrl+-", false},
        {34003, "ID_VIEW_ZOOM_FIT", "适合窗口", "主页", "视图", V, "", false},
        {34004, "ID_VIEW_ZOOM_100", "100%", "主页", "视图", V, "Ctrl+0", false},
        // The check view: numbers beside the devices, unmatched ones in red.
        {34005, "ID_VIEW_CHECK", "校验视图", "主页", "视图", V, "", true},
        {.id = 32792,
         .resource = "ID_BUTTON2",
         .text = "区段",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kSectionTable)},
        {.id = 32793,
         .resource = "ID_BUTTON3",
         .text = "道岔",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kSwitchTable)},
        {.id = 32794,
         .resource = "ID_BUTTON4",
         .text = "信号机",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kSignalTable)},
        {.id = 32795,
         .resource = "ID_BUTTON5",
         .text = "逻辑区段",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kLogicSectionTable)},
        {.id = 32796,
         .resource = "ID_BUTTON6",
         .text = "零散信息",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kLingsanTable)},
        {.id = cmd::kStationTable,
         .resource = "ID_BUTTONSTATION",
         .text = "车站信息表",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .table = TableId::Input(kStationTable)},
        {.id = cmd::kReadInputBoard,
         .resource = "ID_BUTTON46",
         .text = "读取输入板",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "transfer",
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
         .question = kAskTransfer,
         .run = RunTransfer},
        {.id = cmd::kCombinations,
         .resource = "ID_BUTTON47",
         .text = "区段组合",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .cliName = "combine",
         .usage = "combine STATION.lcp FILE.tsv [--save]",
         .help =
             "区段组合: rebuilds the section combinations from a grid of up to three names per\n"
             "line (tab separated), as \"确定\" does; a name in no input table changes "
             "nothing.",
         .positional = 2,
         .options = {kSaveOption},
         .table = TableId::Combinations()},
        {.id = cmd::kValidate,
         .resource = "ID_BUTTON48",
         .text = "校验数据",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "validate",
         .usage = "validate STATION.lcp [--all]",
         .help = "校验数据: checks the input tables and reports the first fault, or (^_^).\n"
                 "With --all, every fault on stdout, one per line in the order of the checks: "
                 "the\n"
                 "row (table, row number, name), the message, and the row it conflicts with.\n"
                 "Exit 0 when the tables are sound, 1 otherwise.",
         .positional = 1,
         .options = {{{"all"}, nullptr, "lists every fault, not only the first"}},
         .run = RunValidate},
        {.id = cmd::kElementTable,
         .resource = "ID_BUTTON_GEN_XMZELEMENT",
         .text = "生成元素表",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .needsStation = true,
         .cliName = "elements",
         .usage = "elements STATION.lcp [--save]",
         .help =
             "生成元素表: writes 元素表.xls (sheet interface_elements) of the station from its\n"
             "switch, signal, logic-section and section input tables; the logic-section "
             "table\n"
             "is sorted by name on the way (saved with --save).",
         .positional = 1,
         .options = {kSaveOption},
         .run = RunElementTable},
        {.id = cmd::kRepeatSectionIo,
         .resource = "ID_BUTTON_FSEC_LOGICIO",
         .text = "生成复示逻辑区段IO",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "repeat-io",
         .usage = "repeat-io STATION.lcp --yes [--save]",
         .help = "生成复示逻辑区段IO: appends a TrackSectionCode row for every repeat section.",
         .positional = 1,
         .options = {kYesOption, kSaveOption},
         .question = kAskRepeatSections,
         .run = RunRepeatSectionIo},
        {.id = cmd::kCheckFiles,
         .resource = "ID_BUTTON_CHECK_EXCEL",
         .text = "生成校验数据表",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "checks",
         .usage = "checks STATION.lcp",
         .help = "生成校验数据表: writes CheckIOExcel/IO信息输入表.xls, 站场信息IO表.xls, "
                 "西门子信息表.xls\n"
                 "and the text views in CheckIOExcel/textView (existing text files are kept, "
                 "with a\n"
                 "message). Exit 1 when a file could not be written.",
         .positional = 1,
         .run = RunCheckFiles},
        {.id = cmd::kAtsGeneration,
         .resource = "ID_BUTTON72",
         .text = "ATS数据生成",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .cliName = "ats",
         .usage = "ats STATION.lcp --yes",
         .help = "ATS数据生成: writes the ATS command, indication and logic-section lists into "
                 "the\n"
                 "station's ATS folder as AtsCmd.txt, AtsShow.txt, LogicSection.txt, 码位表.xls "
                 "and the\n"
                 "three .bin files. Refuses while a text file of an earlier run is there.",
         .positional = 1,
         .options = {kYesOption},
         .question = kAskAtsGeneration,
         .run = RunAtsGenerationCommand},
        {.id = cmd::kAtsTextToBinary,
         .resource = "ID_BUTTON_ATSTXT2BIN",
         .text = "ATS文本转换成二进制",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .cliName = "ats-bin",
         .usage = "ats-bin STATION.lcp",
         .help = "ATS文本转换成二进制: converts the ATS folder's three text files (possibly "
                 "edited by\n"
                 "hand) into AtsCmd.bin, AtsShow.bin and LogicSection.bin.",
         .positional = 1,
         .run = RunAtsTextToBinaryCommand},
        {.id = cmd::kMainTrackToBinary,
         .resource = "ID_BUTTON_MAINTRACKTXT2BIN",
         .text = "股道文本转换成二进制",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .cliName = "maintrack",
         .usage = "maintrack STATION.lcp",
         .help = "股道文本转换成二进制: converts MainTrack/MainTrack.txt into "
                 "MainTrack/MainTrack.bin.",
         .positional = 1,
         .run = RunMainTrackCommand},
        {32796, "ID_BUTTON6", "鼠标", "主页", "控制", M, "", false},
        {.id = cmd::kSettings,
         .resource = "ID_BUTTON70",
         .text = "设置",
         .category = "主页",
         .panel = "数据",
         .target = M,
         .needsStation = true,
         .cliName = "settings",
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
                     kSaveOption}},
        {.id = cmd::kVersion,
         .resource = "ID_BUTTONVER",
         .text = "版本号",
         .category = "主页",
         .panel = "数据",
         .target = M,
         .needsStation = true,
         .cliName = "version",
         .usage = "version STATION.lcp [--set 高位|中位|低位|编译号=N ...] [--save]",
         .help = "版本号: shows the station's data version (its four bytes and as text) and sets "
                 "bytes\n"
                 "of it as the version dialog's \"确定\" does; a byte that is no number from 0 "
                 "to 255\n"
                 "exits 1 without saving.",
         .positional = 1,
         .options = {{{"set"}, "LABEL=VALUE", "a byte's new value (repeatable)"}, kSaveOption}},
        {.id = cmd::kNameFont,
         .resource = "ID_BUTTON49",
         .text = "大小端反转",
         .category = "主页",
         .panel = "数据",
         .target = M,
         .needsStation = true,
         .cliName = "name-font",
         .usage = "name-font STATION.lcp --face F --height H [--weight W] [--save]",
         .help = "大小端反转: gives the name labels of all sections, switches and signals the "
                 "face and\n"
                 "character height (pixels) F and H, and the weight W when given; the labels are\n"
                 "placed again.",
         .positional = 1,
         .options = {{{"face"}, "F", "the font face, as 宋体"},
                     {{"height"}, "H", "the character height in pixels"},
                     {{"weight"}, "W", "the weight: 400 normal, 700 bold"},
                     kSaveOption}},
    };
    t.insert(t.end(), std::make_move_iterator(desktop.begin()),
             std::make_move_iterator(desktop.end()));
    for (const PaletteEntry& p : kPalette) {
        t.push_back({cmd::kFirstDevice + p.code, kPaletteNames[p.code], p.text, p.category, p.panel,
                     M, "", true});
    }
    std::vector<CommandInfo> rest = {
        {32840, "ID_BUTTON43", "左", "多选设备", "对齐", V, "", false},
        {32841, "ID_BUTTON44", "顶", "多选设备", "对齐", V, "", false},
        {32842, "ID_BUTTON45", "同样间距", "多选设备", "对齐", V, "", false},
        {32860, "ID_BUTTON50", "左移", "多选设备", "全移", V, "", false},
        {32861, "ID_BUTTON51", "右移", "多选设备", "全移", V, "", false},
        {32862, "ID_BUTTON52", "上移", "多选设备", "全移", V, "", false},
        {32863, "ID_BUTTON53", "下移", "多选设备", "全移", V, "", false},
        {.id = cmd::kElementCode,
         .resource = "ID_BUTTON56",
         .text = "ElementCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kElementCode)},
        {.id = cmd::kTrackSectionCode,
         .resource = "ID_BUTTON54",
         .text = "TrackSectionCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kTrackSectionCode)},
        {.id = cmd::kPhysicalSectionCode,
         .resource = "ID_BUTTON55",
         .text = "PhysicalSectionCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kPhysicalSectionCode)},
        {.id = cmd::kCrossCode,
         .resource = "ID_BUTTON57",
         .text = "CrossCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kCrossCode)},
        {.id = cmd::kSwitchCode,
         .resource = "ID_BUTTON58",
         .text = "SwitchCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kSwitchCode)},
        {.id = cmd::kSwitSectCode,
         .resource = "ID_BUTTON59",
         .text = "SwitSectCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .needsStation = true,
         .table = TableId::Code(kSwitSectCode)},
        {.id = cmd::kSiemensLogicTable,
         .resource = "ID_BUTTON_LOGICTABLE_XMZ",
         .text = "生成逻辑区段表",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "logic-table",
         .usage = "logic-table STATION.lcp --yes [--save]",
         .help = "生成逻辑区段表 (西门子数据): rebuilds the logic-section table from the code "
                 "tables.",
         .positional = 1,
         .options = {kYesOption, kSaveOption},
         .question = kAskSiemensLogicTable,
         .run = RunSiemensLogicTable},
        // Both ways of the virtual logic-section table are one velkor-cli
        // command, which --siemens or --halde sends to one of these.
        {.id = cmd::kSiemensVirtualTable,
         .resource = "ID_BUTTON_FAKE_LOGIC_TABLE_XMZ",
         .text = "生成虚拟逻辑区段表",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .batched = true,
         .needsStation = true,
         .question = kAskVirtualLogicTable,
         .run = RunSiemensVirtualTable},
        {.id = cmd::kCiZcWorkbook,
         .resource = "ID_BUTTON_LOGICTABLE_HALDE",
         .text = "生成逻辑区段表",
         .category = "自主数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .cliName = "cizc",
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
         .run = RunCiZcWorkbook},
        {.id = cmd::kHaldeVirtualTable,
         .resource = "ID_BUTTON_FAKE_LOGIC_TABLE_HALDE",
         .text = "生成虚拟逻辑区段表",
         .category = "自主数据",
         .panel = "CI_ATP通信码位",
         .target = M,
         .batched = true,
         .needsStation = true,
         .question = kAskVirtualLogicTable,
         .run = RunHaldeVirtualTable},
        {32789, "", "删除(&D)\tCtrl+D", "", "", D, "Ctrl+D", false},
        {32789, "", "删除(&D)", "", "", D, "Del", false},
        {32874, "", "名字对齐", "", "", D, "", false},
        {32876, "", "90°", "", "", D, "", false},
        {32877, "", "60°", "", "", D, "", false},
        {32878, "", "45°", "", "", D, "", false},
        {32879, "", "30°", "", "", D, "", false},
        {32880, "", "-30°", "", "", D, "", false},
        {32881, "", "-45°", "", "", D, "", false},
        {32882, "", "-60°", "", "", D, "", false},
        {32883, "", "-90°", "", "", D, "", false},
        {32897, "", "移动道岔点1", "", "", D, "", false},
        {32903, "", "道岔拉伸", "", "", D, "", false},
        {32905, "", "道岔不拉伸", "", "", D, "", false},
        {32771, "", "区段(&S)", "", "", V, "", false},
        {32772, "", "直股(&T)", "", "", V, "", false},
        {32773, "", "斜股(&R)", "", "", V, "", false},
        {32847, "", "区段", "", "", V, "", false},
        {32848, "", "直股", "", "", V, "", false},
        {32849, "", "上斜股", "", "", V, "", false},
        {32850, "", "下斜股", "", "", V, "", false},
        {32851, "", "60°", "", "", V, "", false},
        {32852, "", "45°", "", "", V, "", false},
        {32853, "", "0°", "", "", V, "", false},
        {32854, "", "-45°", "", "", V, "", false},
        {32855, "", "-60°", "", "", V, "", false},
        {33000, "", "", "", "", M, "", true},
        // The ZedevEzura signal file sits beside the other field files on the
        // ribbon, so that a user finds it where the other outputs are.
        {.id = cmd::kZedevEzura,
         .text = "vu信号机文件",
         .category = "主页",
         .panel = "输入板",
         .target = M,
         .batched = true,
         .needsStation = true,
         .cliName = "zedev",
         .usage = "zedev STATION.lcp",
         .help = "vu信号机文件: writes ZedevEzura/ZedevEzura.txt and ZedevEzura.bin, the signals "
                 "numbered\n"
                 "from 1001 (up line) and 2001 (down line).",
         .positional = 1,
         .run = RunZedevEzura},
        {.id = cmd::kNotAdded, .target = M, .needsStation = true, .run = RunNotAdded},
    };
    t.insert(t.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return t;
}

}  // namespace

bool CommandInfo::TakesOption(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [name](const CliOption& o) {
        return std::any_of(o.names.begin(), o.names.end(),
                           [name](const char* n) { return name == n; });
    });
}

bool CommandInfo::OnRibbon() const {
    const std::vector<RibbonPanel>& layout = RibbonLayout();
    return std::any_of(layout.begin(), layout.end(), [this](const RibbonPanel& p) {
        return std::string_view(p.category) == category && std::string_view(p.panel) == panel;
    });
}

const std::vector<CommandInfo>& Commands() {
    static const std::vector<CommandInfo> table = Build();
    return table;
}

Outcome RunAndSave(CVelkorDoc& doc, Interaction& ui, StationCommand run) {
    OutputBatch together(doc);
    Outcome out = run(&doc, ui);
    if (!out) return out;  // nothing of it is kept
    // A run whose save fails is not kept: what it said it did goes unsaid.
    if (const Status saved = doc.OnSaveDocument(doc.PathName()); !saved) {
        return std::move(out.WithoutInfo().FailSaid(saved));
    }
    if (const Status committed = together.Commit(kMsgSaveFailed); !committed) {
        if (!committed.Recorded()) out.WithoutInfo();
        out.Fail(committed);
    }
    return out;
}

const CommandInfo* FindCommand(int id) {
    if (id == 0) return nullptr;
    for (const CommandInfo& c : Commands()) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const CommandInfo* FindCliCommand(std::string_view name) {
    for (const CommandInfo& c : Commands()) {
        if (c.cliName && name == c.cliName) return &c;
    }
    return nullptr;
}

const std::vector<RibbonPanel>& RibbonLayout() {
    static const std::vector<RibbonPanel> layout = {
        {"主页", "剪贴板"},
        {"主页", "视图"},
        {"主页", "输入板"},
        {"主页", "控制"},
        {"主页", "数据"},
        {"区段/道岔", "区段"},
        {"区段/道岔", "直股"},
        {"区段/道岔", "斜股"},
        {"区段/道岔", "三开"},
        {"信号机", "上行"},
        {"信号机", "下行"},
        {"其他", "控制台"},
        {"其他", "箭头"},
        {"其他", "闭塞与转盘"},
        {"其他", "计数与防护"},
        {"多选设备", "对齐"},
        {"多选设备", "全移"},
        {"西门子数据", "CI_ATP通信码位"},
        {"自主数据", "CI_ATP通信码位"},
    };
    return layout;
}

}  // namespace velkor

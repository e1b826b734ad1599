/*
 * Defines the command table shared by the desktop program and velkor-cli, together with the ribbon
 * layout the table is placed on. Build assembles the table once, in three groups: hand-written
 * entries, one checkable drawing button per kPalette entry, then alignment, code-table, generator
 * and context-menu entries. The Run functions adapt each generator to the StationCommand
 * signature, so a table entry can carry its behaviour. Commands caches the table, FindCommand and
 * OnRibbon read it, and RunAndSave wraps a station command with the station save and one
 * OutputBatch commit.
 */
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
#include "document/OutputBatch.h"
#include "iotables/CheckExports.h"
#include "iotables/Generators.h"
#include "siemens/CodeBuilds.h"
#include "siemens/ElementTable.h"
#include "siemens/LogicTables.h"

namespace velkor {

namespace {

// Describes one device-drawing button. code is added to cmd::kFirstDevice to form its command id,
// and text, category and panel place it on the ribbon.
struct PaletteEntry {
    // The codes run from 0 to 38 in kPalette, but not in that order.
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
// Like RunTransfer, these ignore the Interaction and dereference doc without a check; every one of
// them is registered below with needsStation set.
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
// The Siemens and Halde virtual tables share one question text. Which generator runs is decided
// only by the command id the entry carries.
Outcome RunHaldeVirtualTable(CVelkorDoc* doc, Interaction&) {
    return GenerateHaldeVirtualLogicTable(*doc);
}
// WriteZedevEzuraFiles refuses a station that has no path before it touches any file.
Outcome RunZedevEzura(CVelkorDoc* doc, Interaction&) { return WriteZedevEzuraFiles(*doc); }
Outcome RunNotAdded(CVelkorDoc*, Interaction&) {
    // Registered as kNotAdded: it only reports the message and changes nothing in the document.
    return std::move(Outcome().Info("本功能未添加！"));
}
// The two workbooks are asked for in turn, each prompt said first.
Outcome RunCiZcWorkbook(CVelkorDoc* doc, Interaction& ui) {
    // The prompt is shown before the file dialog, once for each of the two workbooks. The filter
    // offers .xls and .xlsx first and any file as a fallback.
    return GenerateCiZcWorkbook(doc, [&ui](const char* prompt) -> std::optional<fs::path> {
        const auto file = ui.ChooseOpenFileAfter(prompt, "打开Excel文件",
                                                 "Excel文件 (*.xls *.xlsx);;All Files (*)");
        // A cancelled dialog gives nullopt, and GenerateCiZcWorkbook then carries on without that
        // workbook.
        if (!file) return std::nullopt;
        // The chosen path comes back as UTF-8 text and is turned into a filesystem path here.
        return PathFromUtf8(*file);
    });
}

std::vector<CommandInfo> Build() {
    // The table order is fixed entries, then palette entries, then rest, and FindCommand returns
    // the first entry with a given id. kLingsanIoTable is listed twice, so the 输入板 entry with
    // needsStation and its input table is the one found, not the 鼠标 button on 控制. Fields not named
    // keep CommandInfo's defaults. Entries with run carry a StationCommand, and entries with table
    // name an input, combination or code table.
    std::vector<CommandInfo> t = {
        {.id = cmd::kRelease, .text = "发布数据(&R)...", .category = "文件", .needsStation = true},
        {.id = cmd::kFileNew, .text = "新建(&N)", .category = "文件", .shortcuts = {"Ctrl+N"}},
        {.id = cmd::kFileOpen,
         .text = "打开(&O)...",
         .category = "文件",
         .shortcuts = {"Ctrl+O"},
         .batched = true},
        {.id = cmd::kFileSave,
         .text = "保存(&S)",
         .category = "文件",
         .shortcuts = {"Ctrl+S"},
         .batched = true},
        {.id = cmd::kFileSaveAs, .text = "另存为(&A)...", .category = "文件", .batched = true},
        {.id = cmd::kFilePrint, .text = "打印", .category = "文件", .shortcuts = {"Ctrl+P"}},
        {.id = cmd::kFilePrintDirect, .text = "快速打印(&Q)", .category = "文件"},
        {.id = cmd::kFilePrintPreview, .text = "打印预览(&V)", .category = "文件"},
        {.id = cmd::kFilePrintSetup, .text = "打印设置(&U)", .category = "文件"},
        {.id = cmd::kFileClose, .text = "关闭(&C)", .category = "文件"},
        {.id = cmd::kAppExit, .text = "退出(&X)", .category = "文件", .shortcuts = {"Ctrl+Q"}},
        {.id = cmd::kAutosave, .text = "自动保存(&U)...", .category = "文件"},
        {.id = cmd::kCompare, .text = "比较(&D)...", .category = "文件", .needsStation = true},
        {.id = cmd::kCompareDisk,
         .text = "与磁盘上的版本比较",
         .category = "文件",
         .needsStation = true},
        {.id = cmd::kCloseCompare, .text = "关闭比较", .category = "文件", .needsStation = true},
        {.id = cmd::kExportPdf,
         .text = "导出 PDF(&F)...",
         .category = "文件",
         .needsStation = true},
        {.id = cmd::kUserGuide, .text = "用户指南(&G)", .shortcuts = {"F1"}},
        {.id = cmd::kAppAbout, .text = "关于 Velkor(&A)..."},
        // The clipboard: devices with all their parts, into any open station.
        {.id = cmd::kPaste,
         .text = "粘贴",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+V"}},
        {.id = cmd::kCut,
         .text = "剪切",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+X"}},
        {.id = cmd::kCopy,
         .text = "复制",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+C"}},
        {.id = cmd::kSelectAll,
         .text = "全选",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+A"}},
        // Undo and redo of drawing edits.
        {.id = cmd::kUndo,
         .text = "撤销",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+Z", "Alt+Backspace"}},
        {.id = cmd::kRedo,
         .text = "重做",
         .category = "主页",
         .panel = "剪贴板",
         .shortcuts = {"Ctrl+Y"}},
        {.id = cmd::kStatusBar,
         .text = "状态栏",
         .category = "主页",
         .panel = "视图",
         .checkable = true},
        {.id = cmd::kGrid, .text = "网格", .category = "主页", .panel = "视图", .checkable = true},
        {.id = cmd::kMove, .text = "移动", .category = "主页", .panel = "视图", .checkable = true},
        // Zoom of the drawing.
        {.id = cmd::kZoomIn,
         .text = "放大",
         .category = "主页",
         .panel = "视图",
         .shortcuts = {"Ctrl+=", "Ctrl++"}},
        {.id = cmd::kZoomOut,
         .text = "缩小",
         .category = "主页",
         .panel = "视图",
         .shortcuts = {"Ctrl+-"}},
        {.id = cmd::kZoomFit, .text = "适合窗口", .category = "主页", .panel = "视图"},
        {.id = cmd::kZoom100,
         .text = "100%",
         .category = "主页",
         .panel = "视图",
         .shortcuts = {"Ctrl+0"}},
        // The check view: numbers beside the devices, unmatched ones in red.
        {.id = cmd::kCheckView,
         .text = "校验视图",
         .category = "主页",
         .panel = "视图",
         .checkable = true},
        {.id = cmd::kSectionIoTable,
         .text = "区段",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kSectionTable)},
        {.id = cmd::kSwitchIoTable,
         .text = "道岔",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kSwitchTable)},
        {.id = cmd::kSignalIoTable,
         .text = "信号机",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kSignalTable)},
        {.id = cmd::kLogicSectionIoTable,
         .text = "逻辑区段",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kLogicSectionTable)},
        {.id = cmd::kLingsanIoTable,
         .text = "零散信息",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kLingsanTable)},
        {.id = cmd::kStationTable,
         .text = "车站信息表",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Input(kStationTable)},
        {.id = cmd::kReadInputBoard,
         .text = "读取输入板",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .needsStation = true,
         .question = kAskTransfer,
         .run = RunTransfer},
        {.id = cmd::kCombinations,
         .text = "区段组合",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .table = TableId::Combinations()},
        {.id = cmd::kValidate,
         .text = "校验数据",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .needsStation = true,
         .run = RunValidate},
        {.id = cmd::kElementTable,
         .text = "生成元素表",
         .category = "主页",
         .panel = "输入板",
         .needsStation = true,
         .run = RunElementTable},
        {.id = cmd::kRepeatSectionIo,
         .text = "生成复示逻辑区段IO",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .needsStation = true,
         .question = kAskRepeatSections,
         .run = RunRepeatSectionIo},
        {.id = cmd::kCheckFiles,
         .text = "生成校验数据表",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .needsStation = true,
         .run = RunCheckFiles},
        {.id = cmd::kAtsGeneration,
         .text = "ATS数据生成",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .question = kAskAtsGeneration,
         .run = RunAtsGenerationCommand},
        {.id = cmd::kAtsTextToBinary,
         .text = "ATS文本转换成二进制",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .run = RunAtsTextToBinaryCommand},
        {.id = cmd::kMainTrackToBinary,
         .text = "股道文本转换成二进制",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .run = RunMainTrackCommand},
        // 鼠标 on the 控制 panel opens 零散信息 as well: one number, two buttons.
        {.id = cmd::kLingsanIoTable, .text = "鼠标", .category = "主页", .panel = "控制"},
        {.id = cmd::kSettings,
         .text = "设置",
         .category = "主页",
         .panel = "数据",
         .needsStation = true},
        {.id = cmd::kVersion,
         .text = "版本号",
         .category = "主页",
         .panel = "数据",
         .needsStation = true},
        {.id = cmd::kNameFont,
         .text = "大小端反转",
         .category = "主页",
         .panel = "数据",
         .needsStation = true},
    };
    // Palette entries follow kPalette's ribbon order, not code order, so codes 30 to 35 come after
    // 8. For example, code 9 (高双 under 信号机, 上行) gets id cmd::kFirstDevice + 9.
    for (const PaletteEntry& p : kPalette) {
        // Every palette button is checkable and has no run, question or table.
        t.push_back({.id = cmd::kFirstDevice + p.code,
                     .text = p.text,
                     .category = p.category,
                     .panel = p.panel,
                     .checkable = true});
    }
    // Covers alignment and movement of several devices, the Siemens code tables, both data kinds'
    // logic-table generators, the context-menu entries with no category, and the ZedevEzura file.
    // The two 生成逻辑区段表 entries share text and panel name and differ in category. Of them, only
    // kCiZcWorkbook does not set needsStation, and GenerateCiZcWorkbook accepts a null document.
    std::vector<CommandInfo> rest = {
        {.id = cmd::kAlignLeft, .text = "左", .category = "多选设备", .panel = "对齐"},
        {.id = cmd::kAlignTop, .text = "顶", .category = "多选设备", .panel = "对齐"},
        {.id = cmd::kSameSpacing, .text = "同样间距", .category = "多选设备", .panel = "对齐"},
        {.id = cmd::kMoveLeft, .text = "左移", .category = "多选设备", .panel = "全移"},
        {.id = cmd::kMoveRight, .text = "右移", .category = "多选设备", .panel = "全移"},
        {.id = cmd::kMoveUp, .text = "上移", .category = "多选设备", .panel = "全移"},
        {.id = cmd::kMoveDown, .text = "下移", .category = "多选设备", .panel = "全移"},
        {.id = cmd::kElementCode,
         .text = "ElementCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kElementCode)},
        {.id = cmd::kTrackSectionCode,
         .text = "TrackSectionCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kTrackSectionCode)},
        {.id = cmd::kPhysicalSectionCode,
         .text = "PhysicalSectionCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kPhysicalSectionCode)},
        {.id = cmd::kCrossCode,
         .text = "CrossCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kCrossCode)},
        {.id = cmd::kSwitchCode,
         .text = "SwitchCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kSwitchCode)},
        {.id = cmd::kSwitSectCode,
         .text = "SwitSectCode",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .needsStation = true,
         .table = TableId::Code(kSwitSectCode)},
        {.id = cmd::kSiemensLogicTable,
         .text = "生成逻辑区段表",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .batched = true,
         .needsStation = true,
         .question = kAskSiemensLogicTable,
         .run = RunSiemensLogicTable},
        // Both ways of the virtual logic-section table are one velkor-cli
        // command, which --siemens or --halde sends to one of these.
        {.id = cmd::kSiemensVirtualTable,
         .text = "生成虚拟逻辑区段表",
         .category = "西门子数据",
         .panel = "CI_ATP通信码位",
         .batched = true,
         .needsStation = true,
         .question = kAskVirtualLogicTable,
         .run = RunSiemensVirtualTable},
        {.id = cmd::kCiZcWorkbook,
         .text = "生成逻辑区段表",
         .category = "自主数据",
         .panel = "CI_ATP通信码位",
         .run = RunCiZcWorkbook},
        {.id = cmd::kHaldeVirtualTable,
         .text = "生成虚拟逻辑区段表",
         .category = "自主数据",
         .panel = "CI_ATP通信码位",
         .batched = true,
         .needsStation = true,
         .question = kAskVirtualLogicTable,
         .run = RunHaldeVirtualTable},
        {.id = cmd::kDelete, .text = "删除(&D)", .shortcuts = {"Ctrl+D", "Del"}},
        {.id = cmd::kAlignName, .text = "名字对齐"},
        {.id = cmd::kRotate90, .text = "90°"},
        {.id = cmd::kRotate60, .text = "60°"},
        {.id = cmd::kRotate45, .text = "45°"},
        {.id = cmd::kRotate30, .text = "30°"},
        {.id = cmd::kRotateMinus30, .text = "-30°"},
        {.id = cmd::kRotateMinus45, .text = "-45°"},
        {.id = cmd::kRotateMinus60, .text = "-60°"},
        {.id = cmd::kRotateMinus90, .text = "-90°"},
        {.id = cmd::kMovePoint1, .text = "移动道岔点1"},
        {.id = cmd::kStretch, .text = "道岔拉伸"},
        {.id = cmd::kNoStretch, .text = "道岔不拉伸"},
        {.id = cmd::kConnectionSection, .text = "区段(&S)"},
        {.id = cmd::kConnectionStraight, .text = "直股(&T)"},
        {.id = cmd::kConnectionTurnout, .text = "斜股(&R)"},
        {.id = cmd::kThreeWaySection, .text = "区段"},
        {.id = cmd::kThreeWayStraight, .text = "直股"},
        {.id = cmd::kThreeWayUpper, .text = "上斜股"},
        {.id = cmd::kThreeWayLower, .text = "下斜股"},
        {.id = cmd::kAngle60, .text = "60°"},
        {.id = cmd::kAngle45, .text = "45°"},
        {.id = cmd::kAngle0, .text = "0°"},
        {.id = cmd::kAngleMinus45, .text = "-45°"},
        {.id = cmd::kAngleMinus60, .text = "-60°"},
        {.id = cmd::kSelectMode, .text = "", .checkable = true},
        // The ZedevEzura signal file sits beside the other field files on the
        // ribbon, so that a user finds it where the other outputs are.
        {.id = cmd::kZedevEzura,
         .text = "vu信号机文件",
         .category = "主页",
         .panel = "输入板",
         .batched = true,
         .needsStation = true,
         .run = RunZedevEzura},
        {.id = cmd::kNotAdded, .needsStation = true, .run = RunNotAdded},
    };
    // Moving rest in after the palette keeps its ids behind all earlier entries in FindCommand's
    // search order.
    t.insert(t.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return t;
}

}  // namespace

// A command is on the ribbon only when its category and panel pair appears in RibbonLayout. 文件 has
// no panel there, so its entries return false.
bool CommandInfo::OnRibbon() const {
    const std::vector<RibbonPanel>& layout = RibbonLayout();
    return std::any_of(layout.begin(), layout.end(), [this](const RibbonPanel& p) {
        // Both names must match. 生成逻辑区段表 under 西门子数据 and under 自主数据 share the panel name
        // CI_ATP通信码位 and are told apart only by category.
        return std::string_view(p.category) == category && std::string_view(p.panel) == panel;
    });
}

const std::vector<CommandInfo>& Commands() {
    // The table is built once, on first call, and never changes afterwards. Pointers from
    // FindCommand therefore stay valid for the life of the program.
    static const std::vector<CommandInfo> table = Build();
    return table;
}

// Runs one station command and then saves the station, under one OutputBatch opened before the
// run. The batch is committed only after both the run and the save have succeeded.
Outcome RunAndSave(CVelkorDoc& doc, Interaction& ui, StationCommand run) {
    OutputBatch together(doc);
    Outcome out = run(&doc, ui);
    if (!out) return out;  // nothing of it is kept
    // A run whose save fails is not kept: what it said it did goes unsaid.
    Outcome saved = doc.OnSaveDocument(doc.PathName());
    // A failed save drops the run's info messages and adds the save's outcome, so the user sees
    // the failure without a claim that data was written.
    if (!saved) return std::move(out.WithoutInfo().Add(std::move(saved)));
    out.Add(std::move(saved));
    // kMsgSaveFailed is the message given for a commit that fails.
    if (const Status committed = together.Commit(kMsgSaveFailed); !committed) {
        // When the commit status is not Recorded, info messages are dropped before the failure is
        // added; a Recorded status keeps them.
        if (!committed.Recorded()) out.WithoutInfo();
        out.Fail(committed);
    }
    return out;
}

const CommandInfo* FindCommand(int id) {
    // Id 0 is never looked up, so an entry carrying id 0 cannot be found.
    if (id == 0) return nullptr;
    // A linear search in table order; the first entry with the id wins, which matters for ids
    // listed twice.
    for (const CommandInfo& c : Commands()) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const std::vector<RibbonPanel>& RibbonLayout() {
    // Panels are listed in ribbon order. Every palette category and panel pair appears here, so
    // OnRibbon is true for each palette button.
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

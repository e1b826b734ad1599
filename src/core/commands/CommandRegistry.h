#pragma once
// Every command of Velkor declared once: its number, where the ribbon, the
// menus and the accelerators show it, its velkor-cli name and help, its
// question and, where the desktop program and velkor-cli share it, the one
// function that runs it on a station. The ribbon, the menus, the shortcuts
// and the command line are built from this list.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Outcome.h"
#include "iotables/TableNames.h"

namespace velkor {

class CVelkorDoc;
class Interaction;

// Who handles a command first in the desktop program: the view, then its
// document, the child frame, the main frame and the application.
enum class Target { None, View, Document, ChildFrame, MainFrame, Application };

// An option velkor-cli takes: its names (the long one first), the name of
// its value (null for a flag) and what it does.
struct CliOption {
    std::vector<const char*> names;
    const char* valueName = nullptr;
    const char* description = "";
};

inline const CliOption kYesOption{{"yes"}, nullptr, "answers Yes to the command's question"};
inline const CliOption kSaveOption{{"save"}, nullptr, "saves the station afterwards"};

// Runs a command on the active station (null when none is open, for the
// commands that say something even then), asking its questions on `ui`;
// what it did and has to say is the outcome, which the caller shows.
using StationCommand = Outcome (*)(CVelkorDoc* doc, Interaction& ui);

struct CommandInfo {
    // The command number the ribbon, a menu or an accelerator sends; 0 for
    // a command only velkor-cli has.
    int id = 0;
    const char* resource = "";  // resource name, empty for menu-only commands
    const char* text = "";      // ribbon or menu text
    const char* category = "";  // ribbon category, empty when not on the ribbon
    const char* panel = "";     // ribbon panel
    Target target = Target::None;
    const char* shortcut = "";  // key sequence text, empty for none
    bool checkable = false;
    // Its messages are said in one list at its end.
    bool batched = false;
    // It does nothing without an open station.
    bool needsStation = false;

    // velkor-cli: the command's name (null for the desktop program only),
    // its synopsis, its description, the number of required positional
    // arguments and its options.
    const char* cliName = nullptr;
    const char* usage = "";
    const char* help = "";
    std::size_t positional = 0;
    std::vector<CliOption> options = {};
    // The Yes/No question the command asks first, which velkor-cli answers
    // only with --yes; null for none.
    const char* question = nullptr;

    // The shared behaviour; null when each program runs it its own way
    // (dialogs, the view, options only the command line has).
    StationCommand run = nullptr;
    // The table whose dialog the command opens.
    std::optional<TableId> table = std::nullopt;

    // On a panel of the ribbon (the category 文件 is the file menu).
    bool OnRibbon() const;
    bool TakesOption(std::string_view name) const;
};

// The command numbers the code refers to.
namespace cmd {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintDirect = 57608;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileMru1 = 57616;
inline constexpr int kFileMruLast = 57631;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kAutosave = 34010;      // the autosave interval
inline constexpr int kCompare = 34011;       // 比较...: another station file
inline constexpr int kCompareDisk = 34012;   // 与磁盘上的版本比较
inline constexpr int kCloseCompare = 34013;  // 关闭比较
inline constexpr int kUserGuide = 34014;     // 帮助 › 用户指南 (F1)
inline constexpr int kRelease = 34015;       // 发布数据...: a release folder with its report
inline constexpr int kExportPdf = 34016;     // 导出 PDF...: the station plan as a PDF
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kSelectAll = 57642;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kStatusBar = 59393;
inline constexpr int kGrid = 32790;
inline constexpr int kMove = 32791;
inline constexpr int kZoomIn = 34001;
inline constexpr int kZoomOut = 34002;
inline constexpr int kZoomFit = 34003;
inline constexpr int kZoom100 = 34004;
inline constexpr int kCheckView = 34005;
inline constexpr int kElementTable = 33003;  // 生成元素表
inline constexpr int kCiZcWorkbook = 32914;  // 生成逻辑区段表 (自主数据)
inline constexpr int kCheckFiles = 33005;    // 生成校验数据表
inline constexpr int kFirstDevice = 32797;
inline constexpr int kLastDevice = 32835;
inline constexpr int kAlignLeft = 32840;
inline constexpr int kAlignTop = 32841;
inline constexpr int kSameSpacing = 32842;
inline constexpr int kMoveLeft = 32860;
inline constexpr int kMoveRight = 32861;
inline constexpr int kMoveUp = 32862;
inline constexpr int kMoveDown = 32863;
inline constexpr int kDelete = 32789;
inline constexpr int kAlignName = 32874;
inline constexpr int kRotateFirst = 32876;
inline constexpr int kRotateLast = 32883;
inline constexpr int kMovePoint1 = 32897;
inline constexpr int kStretch = 32903;
inline constexpr int kNoStretch = 32905;
inline constexpr int kConnectionFirst = 32771;  // 区段, 直股, 斜股
inline constexpr int kConnectionLast = 32773;
inline constexpr int kThreeWayFirst = 32847;  // 区段, 直股, 上斜股, 下斜股
inline constexpr int kThreeWayLast = 32850;
inline constexpr int kAngleFirst = 32851;  // 60°, 45°, 0°, -45°, -60°
inline constexpr int kAngleLast = 32855;
// The input-table dialogs 区段, 道岔, 信号机, 逻辑区段, 零散信息 (tables 0 to 4),
// 车站信息表, and 区段组合.
inline constexpr int kInputTableFirst = 32792;
inline constexpr int kInputTableLast = 32796;
inline constexpr int kStationTable = 33001;
inline constexpr int kCombinations = 32844;
inline constexpr int kReadInputBoard = 32843;
inline constexpr int kValidate = 32845;
inline constexpr int kRepeatSectionIo = 33004;
// The code-table dialogs of the 西门子数据 ribbon page, in ribbon order:
// ElementCode, TrackSectionCode, PhysicalSectionCode, CrossCode,
// SwitchCode, SwitSectCode.
inline constexpr int kElementCode = 32866;
inline constexpr int kTrackSectionCode = 32864;
inline constexpr int kPhysicalSectionCode = 32865;
inline constexpr int kCrossCode = 32867;
inline constexpr int kSwitchCode = 32868;
inline constexpr int kSwitSectCode = 32869;
inline constexpr int kSiemensLogicTable = 32906;
inline constexpr int kSiemensVirtualTable = 32913;
inline constexpr int kHaldeVirtualTable = 32911;
inline constexpr int kSettings = 32912;
inline constexpr int kNameFont = 32846;  // 大小端反转: the name font
inline constexpr int kVersion = 32909;
inline constexpr int kSelectMode = 33000;
inline constexpr int kNotAdded = 33009;
inline constexpr int kAtsGeneration = 32907;
inline constexpr int kAtsTextToBinary = 33006;
inline constexpr int kMainTrackToBinary = 33007;
inline constexpr int kZedevEzura = 33008;
}  // namespace cmd

// Every command: the desktop program's in ribbon order, then the ones only
// velkor-cli has. A number may stand twice (a second shortcut, or 32796,
// which is both 零散信息 and 鼠标 on the ribbon).
const std::vector<CommandInfo>& Commands();
// The first entry of a number; null for an unknown one.
const CommandInfo* FindCommand(int id);
// The command velkor-cli knows by `name`; null for an unknown one.
const CommandInfo* FindCliCommand(std::string_view name);

// Runs a command on the station, then saves it when the command was done:
// what the command writes and the station's files go in place together, so
// that a failure, a kill or a full disk leaves the folder with all of the
// files before or all of them after. After a failure the document is to be
// dropped: it may hold itself saved when its files are not.
Outcome RunAndSave(CVelkorDoc& doc, Interaction& ui, StationCommand run);

// The ribbon's categories and their panels, in display order.
struct RibbonPanel {
    const char* category;
    const char* panel;
};
const std::vector<RibbonPanel>& RibbonLayout();

}  // namespace velkor

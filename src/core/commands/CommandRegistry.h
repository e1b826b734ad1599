#pragma once
// Every command of the station declared once: its number, where the ribbon,
// the menus and the shortcuts show it, its question and, where the desktop
// program and velkor-cli share it, the one function that runs it on a
// station. The ribbon, the menus and the shortcuts are built from this list;
// the desktop program binds each number where it is handled, and velkor-cli's
// own commands (src/cli) name the one they share.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Outcome.h"
#include "iotables/TableNames.h"

namespace velkor {

class CVelkorDoc;
class Interaction;

// Runs a command on the active station (null when none is open, for the
// commands that say something even then), asking its questions on `ui`;
// what it did and has to say is the outcome, which the caller shows.
using StationCommand = Outcome (*)(CVelkorDoc* doc, Interaction& ui);

struct CommandInfo {
    // The command number the ribbon, a menu or a shortcut sends.
    int id = 0;
    const char* text = "";      // ribbon or menu text
    const char* category = "";  // ribbon category, empty when not on the ribbon
    const char* panel = "";     // ribbon panel
    // Key sequences, as Qt writes them; a menu shows the first.
    std::vector<const char*> shortcuts = {};
    bool checkable = false;
    // Its messages are said in one list at its end.
    bool batched = false;
    // It does nothing without an open station.
    bool needsStation = false;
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
inline constexpr int kMovePoint1 = 32897;
inline constexpr int kStretch = 32903;
inline constexpr int kNoStretch = 32905;
// The choices offered while a switch or a signal is placed, and the
// rotations of a switch.
inline constexpr int kConnectionSection = 32771;
inline constexpr int kConnectionStraight = 32772;
inline constexpr int kConnectionTurnout = 32773;
inline constexpr int kThreeWaySection = 32847;
inline constexpr int kThreeWayStraight = 32848;
inline constexpr int kThreeWayUpper = 32849;
inline constexpr int kThreeWayLower = 32850;
inline constexpr int kAngle60 = 32851;
inline constexpr int kAngle45 = 32852;
inline constexpr int kAngle0 = 32853;
inline constexpr int kAngleMinus45 = 32854;
inline constexpr int kAngleMinus60 = 32855;
inline constexpr int kRotate90 = 32876;
inline constexpr int kRotate60 = 32877;
inline constexpr int kRotate45 = 32878;
inline constexpr int kRotate30 = 32879;
inline constexpr int kRotateMinus30 = 32880;
inline constexpr int kRotateMinus45 = 32881;
inline constexpr int kRotateMinus60 = 32882;
inline constexpr int kRotateMinus90 = 32883;
inline constexpr int kRotateFirst = kRotate90;
inline constexpr int kRotateLast = kRotateMinus90;
inline constexpr int kConnectionFirst = kConnectionSection;
inline constexpr int kConnectionLast = kConnectionTurnout;
inline constexpr int kThreeWayFirst = kThreeWaySection;
inline constexpr int kThreeWayLast = kThreeWayLower;
inline constexpr int kAngleFirst = kAngle60;
inline constexpr int kAngleLast = kAngleMinus60;
// The input-table dialogs 区段, 道岔, 信号机, 逻辑区段, 零散信息 (tables 0 to 4),
// 车站信息表, and 区段组合.
inline constexpr int kInputTableFirst = 32792;
inline constexpr int kInputTableLast = 32796;
inline constexpr int kSectionIoTable = kInputTableFirst;
inline constexpr int kSwitchIoTable = 32793;
inline constexpr int kSignalIoTable = 32794;
inline constexpr int kLogicSectionIoTable = 32795;
inline constexpr int kLingsanIoTable = kInputTableLast;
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

// Every command in ribbon order. A number stands once, but for 32796, which
// is both 零散信息 and 鼠标 on the ribbon.
const std::vector<CommandInfo>& Commands();
// The first entry of a number; null for an unknown one.
const CommandInfo* FindCommand(int id);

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

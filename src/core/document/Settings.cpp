/*
 * Moves the values of the global settings dialog between document and dialog. GlobalSettings::From
 * copies the document's settings and the drawing values out, ValidateGlobalSettings checks the
 * logic-section count, and ApplyGlobalSettings writes the values back through one settings edit
 * and returns the views' canvas size.
 */
#include "document/Settings.h"

#include <cstdio>

#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"

namespace velkor {

std::string FormatDataVersion(const DataVersion& v) {
    char buf[64];
    // Each part is padded to width three; a uint8_t never exceeds 255, so no part is wider than
    // that.
    std::snprintf(buf, sizeof buf, "V%3d.%3d.%3d, Build号：%3d.", v.high, v.middle, v.low, v.build);
    return buf;
}

GlobalSettings GlobalSettings::From(const CVelkorDoc& doc, const DrawingValues& drawing) {
    GlobalSettings s;
    s.stationName = doc.Settings().stationName;
    s.stationNumber = doc.Settings().stationNumber;
    s.displayWidth = doc.Settings().displayWidth;
    s.displayHeight = doc.Settings().displayHeight;
    s.displayCount = doc.Settings().displayCount;
    s.hasLogicSections = doc.Settings().hasLogicSections;
    s.logicSectionsPerSwitch = doc.Settings().logicSectionsPerSwitch;
    s.drawing = drawing;
    return s;
}

std::optional<std::string> ValidateGlobalSettings(const GlobalSettings& s) {
    if (s.logicSectionsPerSwitch < kMinLogicSectionsPerSwitch ||
        s.logicSectionsPerSwitch > kMaxLogicSectionsPerSwitch) {
        return "请输入一个 " + std::to_string(kMinLogicSectionsPerSwitch) + " 至 " +
               std::to_string(kMaxLogicSectionsPerSwitch) + " 之间的整数。";
    }
    return std::nullopt;
}

Size ApplyGlobalSettings(const GlobalSettings& s, CVelkorDoc& doc, DrawingValues& drawing) {
    // The changes are made to the edit's copy of the settings and reach the document only when
    // Commit runs below.
    SettingsEdit edit(doc, "设置");
    StationSettings& settings = edit.Settings();
    settings.stationName = s.stationName;
    settings.stationNumber = s.stationNumber;
    settings.displayWidth = s.displayWidth;
    settings.displayHeight = s.displayHeight;
    settings.displayCount = s.displayCount;
    drawing = s.drawing;  // the section pen follows the new section width
    settings.hasLogicSections = s.hasLogicSections;
    settings.logicSectionsPerSwitch = s.logicSectionsPerSwitch;
    edit.Commit();
    // Read back after Commit. Displays are laid side by side, so with the defaults (2 displays of
    // 1600 by 900) the canvas is 3200 by 1800.
    return {doc.Settings().displayCount * doc.Settings().displayWidth,
            doc.Settings().displayCount * doc.Settings().displayHeight};
}

}  // namespace velkor

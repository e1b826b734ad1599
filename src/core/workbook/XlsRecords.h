#pragma once
#include <cstddef>
#include <cstdint>

// The BIFF8 records that both the .xls writer and the .xls reader know.
namespace velkor::xls {

// Record numbers.
inline constexpr uint16_t kBOF = 0x0809, kEOF = 0x000A, kCODEPAGE = 0x0042, kWINDOW1 = 0x003D,
                          kFONT = 0x0031, kXF = 0x00E0, kSTYLE = 0x0293, kBOUNDSHEET = 0x0085,
                          kSST = 0x00FC, kCONTINUE = 0x003C, kDIMENSIONS = 0x0200,
                          kCOLINFO = 0x007D, kROW = 0x0208, kLABELSST = 0x00FD, kNUMBER = 0x0203,
                          kWINDOW2 = 0x023E, kLABEL = 0x0204, kRK = 0x027E, kMULRK = 0x00BD,
                          kBOOLERR = 0x0205, kFORMULA = 0x0006, kSTRING = 0x0207, kFORMAT = 0x041E,
                          kBLANK = 0x0201, kMULBLANK = 0x00BE, kMERGEDCELLS = 0x00E5,
                          kDATEMODE = 0x0022;
inline constexpr size_t kMaxBody = 8224;

// Records of the globals that belong to the cell formats and are kept with
// them: styles, palette, the format extensions of later Excel versions.
inline bool IsStyleRecord(uint16_t type) {
    switch (type) {
        case 0x0293:  // STYLE
        case 0x0892:  // STYLEEXT
        case 0x0092:  // PALETTE
        case 0x087C:  // XFCRC
        case 0x087D:  // XFEXT
        case 0x088D:  // DXF
        case 0x088E:  // TABLESTYLES
        case 0x088F:  // TABLESTYLE
        case 0x0890:  // TABLESTYLEELEMENT
            return true;
        default:
            return false;
    }
}

// Sheet records that settle how the sheet is printed and shown and refer to
// nothing else in the file, so they can be written back as they were read.
inline bool IsSheetSettingBefore(uint16_t type) {
    switch (type) {
        case 0x000D:
        case 0x000C:
        case 0x000F:
        case 0x0011:
        case 0x0010:
        case 0x005F:  // calculation
        case 0x002A:
        case 0x002B:
        case 0x0082:
        case 0x0080:  // headings, gridlines, outline gutters
        case 0x0225:
        case 0x0081:
        case 0x0055:
        case 0x0099:  // default row height, WSBOOL, widths
        case 0x001B:
        case 0x001A:  // page breaks
        case 0x0014:
        case 0x0015:
        case 0x0083:
        case 0x0084:  // header, footer, centring
        case 0x0026:
        case 0x0027:
        case 0x0028:
        case 0x0029:  // margins
        case 0x00A1:  // page setup
        case 0x0012:
        case 0x0013:
        case 0x0063:
        case 0x00DD:  // protection
            return true;
        default:
            return false;
    }
}

inline bool IsSheetSettingAfter(uint16_t type) {
    return type == kWINDOW2 || type == 0x00A0 /* SCL */ || type == 0x0041 /* PANE */ ||
           type == 0x001D /* SELECTION */;
}

}  // namespace velkor::xls

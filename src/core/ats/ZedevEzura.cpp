/*
 * Collects the drawing's signals into numbered ZedevEzura records, up line first, and writes them
 * as a CRLF text file and a fixed-record binary file in the station's ZedevEzura folder.
 * ZedevSignals numbers the records, while ZedevText and ZedevBinary format that same list.
 * WriteZedevEzuraFiles checks that the numbers fit and then writes both files inside one
 * OutputBatch.
 */
#include "ats/ZedevEzura.h"

#include "ats/AtsFiles.h"
#include "common/Bytes.h"
#include "common/Interaction.h"
#include "devices/CADSignal.h"
#include "document/CVelkorDoc.h"
#include "document/OutputBatch.h"
#include "tables/IoTables.h"

namespace velkor {

namespace {
// Variants 0 to 3 are the up line.
bool UpLine(const CADSignal& s) { return s.variant >= 0 && s.variant <= 3; }
}  // namespace

std::vector<ZedevSignal> ZedevSignals(const CVelkorDoc& doc) {
    std::vector<ZedevSignal> up, down;
    for (const CADSignal* s : doc.ObjectsOf<CADSignal>()) {
        auto& list = UpLine(*s) ? up : down;
        // The number is the list's base plus its length before the push, so two up-line signals
        // and one down-line signal get 1001, 1002 and 2001. The uint16_t cast wraps past 65535,
        // which WriteZedevEzuraFiles refuses.
        list.push_back({static_cast<uint16_t>((&list == &up ? 1001 : 2001) + list.size()),
                        s->io.address, s->io.NameGbk()});
    }
    up.insert(up.end(), down.begin(), down.end());
    return up;
}

std::string ZedevText(const std::vector<ZedevSignal>& list) {
    // The first line is the record count; after it comes one "number TAB name" line per signal,
    // each ended by CRLF.
    std::string out = std::to_string(list.size()) + "\r\n";
    for (const ZedevSignal& s : list) out += std::to_string(s.number) + "\t" + s.name + "\r\n";
    return out;
}

std::vector<uint8_t> ZedevBinary(const std::vector<ZedevSignal>& list) {
    ByteWriter w;
    // Each record is 2 + 2 + 16 = 20 bytes.
    w.I32(static_cast<int32_t>(list.size()));
    for (const ZedevSignal& s : list) {
        w.U16(s.number);
        w.U16(s.address);
        // The IO name and zeros: an IO name holds at most 15 bytes.
        uint8_t name[16] = {};
        // Copying at most 15 bytes leaves the 16th byte zero, so a longer name is cut short and
        // every stored name ends in a zero byte.
        std::copy_n(s.name.begin(), std::min<size_t>(s.name.size(), 15), name);
        w.Bytes(name, sizeof name);
    }
    return std::move(w.Data());
}

Outcome WriteZedevEzuraFiles(CVelkorDoc& doc) {
    if (doc.PathName().empty()) return Outcome::Refused(kMsgOpenStationFirst);
    const auto signals = ZedevSignals(doc);
    // Up-line numbers run from 1001 and down-line numbers from 2001: past
    // 1,000 up-line signals, or past 65,535, two signals would share a number
    // (or a number would wrap), so the files are not written.
    size_t up = 0;
    for (const CADSignal* s : doc.ObjectsOf<CADSignal>()) up += UpLine(*s);
    const size_t down = signals.size() - up;
    // Row 64536 holds the first up-line signal numbered 1001 + 64535 = 65536. The first down-line
    // signal past 63535 sits at row up + 63536 of the combined list.
    if (up > 64535 || down > 63535) {
        const bool upLine = up > 64535;
        const size_t row = upLine ? 64536 : up + 63536;
        return Outcome::Refused(
            NumberTooLarge("ZedevEzura", row, "信号机编号", 65536, kLargestNumber));
    }
    if (up > 1000 && down > 0) {
        return Outcome::Refused(
            "ZedevEzura 第 1001 行的信号机编号将是 "
            "2001，与第一架下行信号机的编号相同（有下行信号机时"
            "上行信号机最多 1000 架），已取消。");
    }
    const fs::path folder = doc.Directory() / "ZedevEzura";
    if (const Status s = MakeFolder(doc.Files(), folder); !s)
        return Outcome::Failed(Status::IoError(WithCause(kMsgZedevSaveFailed, s.Message())));
    const std::string text = ZedevText(signals);
    OutputBatch batch(doc);
    Outcome out;
    for (const auto& [name, bytes] :
         {std::pair{"ZedevEzura.txt", std::vector<uint8_t>(text.begin(), text.end())},
          std::pair{"ZedevEzura.bin", ZedevBinary(signals)}}) {
        // A failed write marks the outcome failed, but the loop still goes on to the other file.
        if (const Status s = doc.Files().WriteAtomic(folder / name, bytes); !s) {
            out.Fail(Status::IoError(WithCause(kMsgZedevSaveFailed, s.Message())));
        }
    }
    if (out) {
        if (const Status s = batch.Commit(kMsgZedevSaveFailed); !s) out.Fail(s);
    }
    if (out) out.Info(kMsgZedevDone);
    return out;
}

}  // namespace velkor

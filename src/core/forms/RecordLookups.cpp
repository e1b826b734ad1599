/*
 * Implements the dialogs' name lookups over the IO tables. A typed name is matched against table
 * rows, and a row that is found copies its address, button, word and bit numbers into an IORecord.
 * A name that is not found leaves a warning in the caller's Outcome. Match is the shared core of
 * the record lookups; the switch and paired variants run it once per record and combine the
 * results. The station lookups scan the station table in row order and take the first row whose
 * name equals the text.
 */
#include "forms/RecordLookups.h"

#include "common/Text.h"
#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"

namespace velkor {

namespace {
// Copies only the four numbers of the row; each caller sets the name (and the station, where
// needed) itself.
void TakeNumbers(const Row& row, IORecord& rec) {
    rec.address = row.U16(io::kAddress);
    rec.button = row.U16(io::kButton);
    rec.word = row.U16(io::kWord);
    rec.bit = row.U16(io::kBit);
}
// A miss clears all four numbers to kUnset, so the record keeps no numbers from a row it matched
// earlier.
void Unset(IORecord& rec) { rec.address = rec.button = rec.word = rec.bit = IORecord::kUnset; }

// On a miss the record's name is left as it was and only its numbers are unset; on a hit the
// record takes the text as its name. button2 is written only when a signal is passed.
bool Match(const IoTables& t, std::u16string_view text, IORecord& rec, CADSignal* signal) {
    const Row* row = t.FindByName(text);
    if (!row) {
        Unset(rec);
        return false;
    }
    rec.SetName(text);
    TakeNumbers(*row, rec);
    // The second button number is a signal row's field; other rows have
    // relays at that offset.
    if (signal && CADSignal::HasEmbeddedButton(signal->usageKind) &&
        t.TableOf(row) == kSignalTable) {
        signal->button2 = row->U16(io::kSignalButton2);
    }
    return true;
}
}  // namespace

bool MatchIoRecord(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said,
                   CADSignal* signal) {
    if (Match(t, text, rec, signal)) return true;
    said.Warning(kMsgNoMatchingDevice);
    return false;
}

bool MatchNamedRecord(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said) {
    if (Match(t, text, rec, nullptr)) return true;
    std::string msg = kMsgNoMatchingName;
    // The "%s" in the message is replaced by the name, converted to UTF-8.
    msg.replace(msg.find("%s"), 2, ToUtf8(text));
    said.Warning(msg);
    return false;
}

bool MatchThreeWayLogicSections(const IoTables& t, std::u16string_view text, CADThreeSwitch& sw,
                                int perSwitch, Outcome& said) {
    // perSwitch is clamped to 0..4; with 2 and text "P1", the lookups are "P1", "P1_A" and "P1_B".
    bool ok = MatchIoRecord(t, text, sw.io, said);
    for (int k = 0; k < std::clamp(perSwitch, 0, 4); ++k) {
        const std::u16string name = std::u16string(text) + u"_" + char16_t(u'A' + k);
        // The call comes before `&& ok`, so short-circuiting never skips a lookup after an earlier
        // miss, and every miss is reported.
        ok = MatchNamedRecord(t, name, sw.logic[static_cast<size_t>(k)], said) && ok;
    }
    return ok;
}

bool MatchTwoWaySwitchRecords(const IoTables& t, std::u16string_view text, RailSwitch& sw,
                              int perSwitch, Outcome& said) {
    bool ok = true;
    // Each logic record is looked up under its own current name, not the text; the text only fills
    // the switch-section record, which is matched last.
    for (int k = 0; k < std::clamp(perSwitch, 0, 4); ++k) {
        IORecord& rec = sw.logic[static_cast<size_t>(k)];
        ok = MatchNamedRecord(t, rec.Name(), rec, said) && ok;
    }
    return MatchNamedRecord(t, text, sw.switchSection, said) && ok;
}

bool MatchPairedLingsan(const IoTables& t, std::u16string_view text, IORecord& first,
                        IORecord& second, Outcome& said) {
    // The table is scanned in order, keeping the first two rows whose name before "_" (or "-")
    // equals the text. A name with neither separator is compared whole, because substr(0, npos)
    // returns the full name. For example, "FM1_A" and "FM1-B" both match "FM1".
    std::vector<const Row*> found;
    for (const Row& row : t.Table(kLingsanTable)) {
        const std::u16string name = row.Name();
        size_t cut = name.find(u'_');
        if (cut == std::u16string::npos) cut = name.find(u'-');
        if (std::u16string_view(name).substr(0, cut) == text) found.push_back(&row);
        if (found.size() == 2) break;
    }
    // Only exactly two rows fill the records, in table order, and each record also takes its
    // station number; one row or none resets both records.
    if (found.size() == 2) {
        IORecord* recs[2] = {&first, &second};
        for (size_t i = 0; i < 2; ++i) {
            recs[i]->SetName(found[i]->Name());
            TakeNumbers(*found[i], *recs[i]);
            recs[i]->station = found[i]->U16(io::kStation);
        }
        return true;
    }
    for (IORecord* r : {&first, &second}) {
        r->Reset();
    }
    said.Warning(kMsgNoMatchingDevice);
    return false;
}

bool LookUpStationBox(const IoTables& t, std::u16string_view text, CADStation& box, Outcome& said) {
    const auto& rows = t.Table(kStationTable);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::u16string name = rows[i].Text(io::kStationName, io::kStationNameBytes);
        if (name != text) continue;
        box.name = name;
        // Rows are counted from 1, so the first row of the table is stored as 1.
        box.stationRow = static_cast<int32_t>(i + 1);
        box.id = rows[i].U16(io::kStation);
        return true;
    }
    said.Warning(kMsgNoMatchingStation);
    return false;
}

bool LookUpButtonName(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said) {
    if (const Row* row = t.FindByName(text)) {
        rec.SetName(text);
        TakeNumbers(*row, rec);
        return true;
    }
    // The panel-function fallback works on a copy, so rec changes only when ApplyButtonFunction
    // succeeds.
    IORecord candidate = rec;
    candidate.SetName(text);
    if (ApplyButtonFunction(candidate)) {
        rec = candidate;
        return true;
    }
    said.Warning(kMsgButtonNameMismatch);
    return false;
}

uint16_t MatchStation(const IoTables& t, std::u16string_view text) {
    for (const Row& row : t.Table(kStationTable)) {
        if (row.Text(io::kStationName, io::kStationNameBytes) == text) return row.U16(io::kStation);
    }
    // 0xFFFF when no station row has that name.
    return 0xFFFF;
}

}  // namespace velkor

/*
 * Builds the CI–ZC interface lists of one run from Excel workbooks, then writes them into the
 * station's interface workbook. ReadWorkbook sorts sheets by name. Code sheets append rows with
 * numbers, ZC link and code values. Device, protection and physical sheets either create rows or,
 * when their list already holds rows, name the matching ones. ResolveAddresses then fills each
 * row's interlocking address from the drawing, and FillInterfaceWorkbook writes the rows of the
 * workbook's own ZC link. The lists, axlePlaces_ and routes_ are state shared by those calls, so
 * the calls must run in that order.
 */
#include "cizc/CiZcWorkbook.h"

#include <map>
#include <type_traits>
#include <unordered_map>

#include "common/Interaction.h"
#include "common/Text.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/RailSwitch.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "workbook/ExcelHelper.h"

namespace velkor {

namespace {

// What a column of a code sheet holds.
enum Column : int { kNum = -1, kZc = -2, kC1 = 0, kC2, kC3, kC4, kC5, kC6 };

// Holds a code sheet's name, the list its rows go to, and one Column per spreadsheet column
// starting at A. kNum fills number, kZc fills zc, and kC1 to kC6 fill codes[0] to codes[5].
struct CodeSheet {
    const char16_t* name;
    int kind;
    std::vector<int> columns;  // A, B, C ...
};

const std::vector<CodeSheet>& CodeSheets() {
    // The signals entry {kNum, kC3, kC1, kC2, kZc} reads A as the number, B into codes[2], C into
    // codes[0], D into codes[1] and E as the ZC link.
    static const std::vector<CodeSheet> sheets = {
        {u"CI_ZC道岔码位", kZcSwitches, {kNum, kC1, kC2, kC3, kZc}},
        {u"CI_ZC信号机码位", kZcSignals, {kNum, kC3, kC1, kC2, kZc}},
        {u"CI_ZC屏蔽门码位", kZcScreenDoors, {kNum, kC1, kZc}},
        {u"CI_ZC紧急停车按钮码位", kZcEmergencyStops, {kNum, kC1, kZc}},
        {u"CI_ZC计轴区段码位", kZcAxleSections, {kNum, kC3, kC4, kC5, kC6, kC1, kC2, kZc}},
        {u"CI_ZC逻辑区段码位", kZcLogicSections, {kNum, kC1, kC2, kZc}},
        {u"CI_ZC进路码位", kZcRoutes, {kNum, kC2, kC3, kC1, kZc}},
        {u"CI_ZC保护区段码位", kZcProtectionSections, {kNum, kC1, kZc}},
        {u"CI_ZC无人折返码位", kZcTurnbacks, {kNum, kC1, kC2, kC3, kZc}},
        {u"CI_ZC防淹门码位", kZcFloodGates, {kNum, kC1, kZc}},
    };
    return sheets;
}

// The device sheets with names, by list.
const std::map<std::u16string, int>& DeviceSheets() {
    // A sheet found here is read by ReadDeviceSheet into the list of its kind. ReadWorkbook tries
    // the code sheets, 保护区段 and 物理区段 before this map.
    static const std::map<std::u16string, int> sheets = {
        {u"道岔", kZcSwitches},         {u"信号机", kZcSignals},
        {u"屏蔽门", kZcScreenDoors},    {u"紧急按钮", kZcEmergencyStops},
        {u"计轴区段", kZcAxleSections}, {u"逻辑区段", kZcLogicSections},
        {u"进路表", kZcRoutes},
    };
    return sheets;
}

// The interface sheets and what their columns after A, B, C hold: code
// values by index, as many as the sheet has.
struct OutSheet {
    const char16_t* name;
    int kind;
    int codes;
};
const std::vector<OutSheet>& OutSheets() {
    // codes is how many code values follow column C. 物理区段 has 6, so codes[0] to codes[5] go to
    // columns D to I.
    static const std::vector<OutSheet> sheets = {
        {u"道岔", kZcSwitches, 3},          {u"信号机", kZcSignals, 3},
        {u"屏蔽门", kZcScreenDoors, 1},     {u"紧急停车按钮", kZcEmergencyStops, 1},
        {u"防淹门", kZcFloodGates, 1},      {u"保护区段", kZcProtectionSections, 1},
        {u"逻辑区段", kZcLogicSections, 2}, {u"自动折返", kZcTurnbacks, 3},
        {u"物理区段", kZcAxleSections, 6},
    };
    return sheets;
}

// Gives the decimal text of a value; an unset 0xFFFF is written as 65535.
std::u16string Dec(uint16_t v) { return FromUtf8(std::to_string(v)); }

// The first row of each number of a list.
std::unordered_map<uint16_t, size_t> FirstByNumber(const std::vector<InterfaceRow>& list) {
    std::unordered_map<uint16_t, size_t> first;
    // emplace keeps the first index of a repeated number, so later rows with that number are never
    // matched.
    for (size_t i = 0; i < list.size(); ++i) first.emplace(list[i].number, i);
    return first;
}

// The part of a name before a separator (the whole name without one).
std::u16string Before(const std::u16string& name, char16_t sep) {
    const size_t at = name.find(sep);
    // For example, "P3,P4" with ',' gives "P3", and "L5" with '_' stays "L5".
    return at == std::u16string::npos ? name : name.substr(0, at);
}

}  // namespace

uint16_t CiZcRun::Number(std::u16string_view text) { return CellLeadingNumber(text); }

Outcome CiZcRun::ReadWorkbook(const fs::path& file) {
    ExcelHelper x(doc_.Files());
    if (!x.OpenWorkbook(file)) return Outcome::Failed(x.LastStatus());
    Outcome out;
    const size_t count = x.Book()->sheets.size();
    // Sheets are numbered from 1, and a sheet's kind is chosen by its name alone. Sheet order
    // within a workbook therefore decides whether a device sheet creates rows or matches rows
    // already read.
    for (size_t i = 1; i <= count; ++i) {
        x.SelectSheet(i);
        const std::u16string name = x.CurrentSheetName();
        bool done = false;
        for (const CodeSheet& s : CodeSheets()) {
            if (name == s.name) {
                ReadCodeSheet(x, s.kind, s.columns);
                done = true;
            }
        }
        // A code-sheet name is not looked up again as a protection, physical or device sheet.
        if (done) continue;
        if (name == u"保护区段") {
            ReadProtectionSheet(x, out);
        } else if (name == u"物理区段") {
            ReadPhysicalSheet(x);
        } else if (auto it = DeviceSheets().find(name); it != DeviceSheets().end()) {
            ReadDeviceSheet(x, it->second);
        }
    }
    x.CloseWorkbook();
    return out;
}

void CiZcRun::ReadCodeSheet(ExcelHelper& x, int kind, const std::vector<int>& columns) {
    // The count n comes from C2 and gives rows 5 to 4 + n: n = 3 reads rows 5, 6 and 7, with empty
    // cells read as 0. Rows are appended, so a second sheet of the same kind adds to the list.
    const uint16_t n = Number(x.GetCell(2, 3));  // C2; D2 is not used
    for (uint32_t r = 5; r < 5u + n; ++r) {
        InterfaceRow row;
        for (size_t c = 0; c < columns.size(); ++c) {
            const uint16_t v = Number(x.GetCell(r, static_cast<uint32_t>(c + 1)));
            if (columns[c] == kNum) {
                row.number = v;
            } else if (columns[c] == kZc) {
                row.zc = v;
            } else {
                // kC1 to kC6 are 0 to 5, so the column value is itself the index into codes.
                row.codes[static_cast<size_t>(columns[c])] = v;
            }
        }
        lists_[kind].push_back(std::move(row));
    }
}

void CiZcRun::ReadDeviceSheet(ExcelHelper& x, int kind) {
    // Matching mode when the list it names already holds rows.
    const bool matching = !lists_[kind].empty();
    const auto byNumber = FirstByNumber(lists_[kind]);
    // Rows from 2 are read up to the first empty cell in column A. Rows after a gap are not read.
    for (uint32_t r = 2; !x.GetCell(r, 1).empty(); ++r) {
        const uint16_t number = Number(x.GetCell(r, 1));
        const std::u16string name = x.GetCell(r, 2);
        if (!matching) {
            InterfaceRow row;
            row.number = number;
            row.name = name;
            lists_[kind].push_back(std::move(row));
            continue;
        }
        // A number not in the list is skipped. Where numbers repeat, only the first row is named.
        if (const auto it = byNumber.find(number); it != byNumber.end())
            lists_[kind][it->second].name = name;
    }
}

void CiZcRun::ReadProtectionSheet(ExcelHelper& x, Outcome& out) {
    auto& list = lists_[kZcProtectionSections];
    const bool matching = !list.empty();
    const auto byNumber = FirstByNumber(list);
    for (uint32_t r = 2; !x.GetCell(r, 1).empty(); ++r) {
        const uint16_t number = Number(x.GetCell(r, 1));
        const uint16_t k = Number(x.GetCell(r, 2));
        // Column B is the axle count. Each row above five adds a warning and reads only columns C
        // to G, while axleCount keeps the count as written.
        if (k > 5) out.Warning(kMsgAxleCountWrong);
        std::vector<uint16_t> axles;
        for (uint32_t i = 0; i < std::min<uint32_t>(k, 5); ++i)
            axles.push_back(Number(x.GetCell(r, 3 + i)));
        if (!matching) {
            InterfaceRow row;
            row.number = number;
            row.axleCount = k;
            row.axles = std::move(axles);
            list.push_back(std::move(row));
            continue;
        }
        if (const auto it = byNumber.find(number); it != byNumber.end()) {
            InterfaceRow& row = list[it->second];
            row.axleCount = k;
            row.axles = std::move(axles);
            // Matched rows are named from their axles' physical sections, so those names appear
            // only if the 物理区段 sheet was read earlier. Created rows stay unnamed.
            row.name = ProtectionName(row);
        }
    }
}

void CiZcRun::ReadPhysicalSheet(ExcelHelper& x) {
    auto& list = lists_[kZcPhysicalSections];
    // Clearing means the last physical sheet read replaces earlier ones, and axlePlaces_ is
    // rebuilt from it alone.
    list.clear();
    for (uint32_t r = 2; !x.GetCell(r, 1).empty(); ++r) {
        InterfaceRow row;
        row.number = Number(x.GetCell(r, 1));
        row.name = x.GetCell(r, 2);
        row.zc = Number(x.GetCell(r, 3));
        row.axleCount = Number(x.GetCell(r, 4));
        for (uint32_t i = 0; i < std::min<uint32_t>(row.axleCount, 5); ++i)
            row.axles.push_back(Number(x.GetCell(r, 5 + i)));
        list.push_back(std::move(row));
    }
    // Where each axle section lies: the first physical section of its ZC
    // link that lists it (a row with more than five axle sections lists none).
    axlePlaces_.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].axleCount > 5) continue;
        // emplace keeps the first row for each key. For example, axle 12 on ZC link 2 has the key
        // 2 << 16 | 12 = 131084.
        for (uint16_t a : list[i].axles) axlePlaces_.emplace(AxleKey(a, list[i].zc), i);
    }
}

const InterfaceRow* CiZcRun::PlaceAxle(uint16_t a, uint16_t zc) const {
    const auto it = axlePlaces_.find(AxleKey(a, zc));
    // The pointer refers into the physical list and goes stale when ReadPhysicalSheet clears it.
    return it == axlePlaces_.end() ? nullptr : &lists_[kZcPhysicalSections][it->second];
}

std::u16string CiZcRun::ProtectionName(const InterfaceRow& row) const {
    std::u16string name;
    for (uint16_t a : row.axles) {
        const InterfaceRow* p = PlaceAxle(a, row.zc);
        if (!p) continue;  // an axle section in no physical section adds nothing
        // For example, axles 12 and 13 on link 2, held by physical sections P1 and P2, give
        // "P1,P2".
        if (!name.empty()) name += u",";
        name += p->name;
    }
    return name;
}

void CiZcRun::ResolveAddresses() {
    // The first object of each name in list order, one pass over the
    // drawing: switches by display name, signals, sections and flood gates by
    // IO name, switch sections by their record's name.
    std::unordered_map<std::u16string, uint16_t> switches, signals, sections, switchSections,
        floodGates;
    // emplace keeps the first object of each name, so a repeated name resolves to the earliest
    // object in the list.
    for (size_t i = 0; i < doc_.Objects().size(); ++i) {
        if (const auto* sw = doc_.ObjectAs<RailSwitch>(i)) {
            switches.emplace(sw->nameLabel.text, sw->io.address);
            switchSections.emplace(sw->switchSection.Name(), sw->switchSection.address);
        } else if (const auto* g = doc_.ObjectAs<CADSignal>(i)) {
            signals.emplace(g->io.Name(), g->io.address);
        } else if (const auto* c = doc_.ObjectAs<CADSection>(i)) {
            sections.emplace(c->io.Name(), c->io.address);
        } else if (const auto* f = doc_.ObjectAs<CADAfgDoor>(i)) {
            floodGates.emplace(f->io.Name(), f->io.address);
        }
    }
    const auto in = [](const std::unordered_map<std::u16string, uint16_t>& map,
                       const std::u16string& name) -> uint16_t {
        const auto it = map.find(name);
        // A name not found gives 0xFFFF, the same value as an unset address.
        return it == map.end() ? uint16_t{0xFFFF} : it->second;
    };
    const auto switchAddress = [&](const std::u16string& name) { return in(switches, name); };
    const auto ioAddress = [&]<typename T>(const std::u16string& name, const T*) {
        // The null pointer only picks the map by its type: CADSignal looks in signals, and any
        // other type looks in floodGates.
        if constexpr (std::is_same_v<T, CADSignal>)
            return in(signals, name);
        else
            return in(floodGates, name);
    };
    // A section's address, or else (also when the section's is unset) the
    // switch section's of that name.
    const auto sectionAddress = [&](const std::u16string& name) {
        const uint16_t s = in(sections, name);
        return s != 0xFFFF ? s : in(switchSections, name);
    };
    // Screen doors, emergency stops, routes and turnbacks are not resolved here and keep ciAddress
    // 0xFFFF.
    for (InterfaceRow& r : lists_[kZcSwitches]) r.ciAddress = switchAddress(r.name);
    for (InterfaceRow& r : lists_[kZcSignals])
        r.ciAddress = ioAddress(r.name, static_cast<const CADSignal*>(nullptr));
    // A protection name "P1,P2" looks up P1 among sections. If P1 is absent there or has address
    // 0xFFFF, the switch section named P1 is used instead.
    for (InterfaceRow& r : lists_[kZcProtectionSections])
        r.ciAddress = sectionAddress(Before(r.name, u','));
    for (InterfaceRow& r : lists_[kZcFloodGates])
        r.ciAddress = ioAddress(r.name, static_cast<const CADAfgDoor*>(nullptr));
    for (InterfaceRow& r : lists_[kZcLogicSections])
        r.ciAddress = sectionAddress(Before(r.name, u'_'));
    for (InterfaceRow& r : lists_[kZcAxleSections]) {
        // An axle section takes its name from the physical section holding its number on its own
        // ZC link. With none, it gets an empty name, and that empty name is what gets looked up.
        const InterfaceRow* p = PlaceAxle(r.number, r.zc);
        r.physicalName = p ? p->name : u"";
        r.ciAddress = sectionAddress(r.physicalName);
    }
}

Outcome CiZcRun::FillInterfaceWorkbook(const fs::path& file) {
    ExcelHelper x(doc_.Files());
    if (!x.OpenWorkbook(file)) return Outcome::Failed(x.LastStatus());
    const size_t count = x.Book()->sheets.size();
    // The first route of each name.
    std::unordered_map<std::u16string, size_t> routeByName;
    // Routes are found by name, and the first route of a name wins.
    for (size_t i = 0; i < lists_[kZcRoutes].size(); ++i)
        routeByName.emplace(lists_[kZcRoutes][i].name, i);
    // Z and the routes, as the workbook names them.
    for (size_t i = 1; i <= count; ++i) {
        x.SelectSheet(i);
        const std::u16string name = x.CurrentSheetName();
        // Z comes from B2. Without that sheet z_ stays 0xFFFF, and only rows whose zc is also
        // 0xFFFF are written.
        if (name == u"ZC-CI序号") z_ = Number(x.GetCell(2, 2));
        if (name != u"进路") continue;
        for (uint32_t r = 2; !x.GetCell(r, 2).empty(); ++r) {
            std::u16string route = x.GetCell(r, 2);
            // A trailing F is dropped before lookup, so "X1F" matches route "X1".
            if (!route.empty() && route.back() == u'F') route.pop_back();
            if (const auto it = routeByName.find(route); it != routeByName.end()) {
                routes_.push_back(lists_[kZcRoutes][it->second]);
            } else {
                // An unknown route still takes its place, with number and codes 0xFFFF, so the
                // rows written stay in line with the sheet's route names.
                InterfaceRow row;
                row.name = route;
                routes_.push_back(std::move(row));
            }
        }
    }
    // The sheets written, each from row 2 without gaps.
    for (size_t i = 1; i <= count; ++i) {
        x.SelectSheet(i);
        const std::u16string name = x.CurrentSheetName();
        if (name == u"进路") {
            uint32_t r = 2;
            // Route rows are written in the order read: D gets the number and E to G get codes[0]
            // to codes[2]. Columns A to C are left as they are.
            for (const InterfaceRow& row : routes_) {
                x.SetCell(r, 4, Dec(row.number));
                for (uint32_t c = 0; c < 3; ++c) x.SetCell(r, 5 + c, Dec(row.codes[c]));
                ++r;
            }
            continue;
        }
        for (const OutSheet& s : OutSheets()) {
            if (name != s.name) continue;
            uint32_t r = 2;
            for (const InterfaceRow& row : lists_[s.kind]) {
                // Rows of other ZC links are skipped without leaving gaps, because r counts only
                // written rows.
                if (row.zc != z_) continue;
                x.SetCell(r, 1, s.kind == kZcAxleSections ? row.physicalName : row.name);
                x.SetCell(r, 2, Dec(row.ciAddress));
                x.SetCell(r, 3, Dec(row.number));
                for (int c = 0; c < s.codes; ++c)
                    x.SetCell(r, 4 + static_cast<uint32_t>(c),
                              Dec(row.codes[static_cast<size_t>(c)]));
                ++r;
            }
        }
    }
    // The workbook is saved over the same file it was read from.
    if (!x.SaveAs(file)) return Outcome::Failed(x.LastStatus());
    x.CloseWorkbook();
    return {};
}

Outcome GenerateCiZcWorkbook(
    CVelkorDoc* doc, const std::function<std::optional<fs::path>(const char* prompt)>& choose) {
    // Without a document, only the done message is returned; nothing is read or written.
    if (!doc) return std::move(Outcome().Info(kMsgCiZcDone));
    Outcome out;
    CiZcRun run(*doc);
    // A chosen workbook that cannot be read stops the command before the
    // interface workbook is touched: filling it from half the inputs would
    // write codes that look right and are not. A cancelled choice goes on
    // without that workbook.
    for (const char* prompt : {kMsgChooseCiZcCodes, kMsgChooseDeviceNumbers}) {
        // The codes workbook is asked for first, so its code sheets fill the lists and the
        // device-number workbook's sheets then only name matching rows. In the other order, device
        // sheets would create rows first.
        if (const auto file = choose(prompt); file && !out.Add(run.ReadWorkbook(*file))) return out;
    }
    // Addresses are looked up before the saved-path check, since reading the workbooks needs no
    // station file.
    run.ResolveAddresses();
    if (doc->PathName().empty()) {
        return out.Refuse(std::string("车站尚未保存，没有“ZC_CI\\") + kCiZcWorkbookName +
                          "”可填写：请先保存车站，并把接口码位表放入其ZC_CI文件夹。");
    }
    const fs::path dir = doc->Directory() / "ZC_CI";
    // The ZC_CI folder is made even when the workbook turns out to be missing, so the folder the
    // refusal points to exists.
    doc->Files().MakeDirs(dir);
    const fs::path file = dir / PathFromUtf8(kCiZcWorkbookName);
    // This is a refusal rather than a failure: the station is usable, but the interface workbook
    // has not been placed in ZC_CI.
    if (!doc->Files().Size(file)) {
        return out.Refuse("缺少接口码位表“" + PathToUtf8(file) +
                          "”：请把它放入车站的ZC_CI文件夹后再生成。");
    }
    if (!out.Add(run.FillInterfaceWorkbook(file))) return out;
    return std::move(out.Info(kMsgCiZcDone));
}

}  // namespace velkor

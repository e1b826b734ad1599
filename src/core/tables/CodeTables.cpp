/*
 * Describes the record layouts of the six code tables and moves their rows between the document
 * and the station's table files. CodeDescs holds the five Siemens layouts in code-table index
 * order, and PhysicalSectionCodeDesc holds the sixth; CodeTableDesc picks between them, so every
 * routine reaches a layout through one index. NewRow and NewDialogRow build zero-filled rows whose
 * unset addresses are 0xFFFF. Storing encodes each table into a .le and a .be file through
 * StoreGroup. Loading reads only the .le files through LoadTable, handing the reader each table's
 * default row.
 */
#include "tables/CodeTables.h"

#include "common/Files.h"
#include "common/StationDir.h"
#include "tables/TableFiles.h"

namespace velkor {

namespace {

using namespace record_fields;

// Built once on first call and shared. The array positions must follow CodeTableIndex, since
// CodeTableDesc indexes it directly. Each record size is where its last field ends:
// TrackSectionCode's direction at 40 plus 2 bytes gives 42.
const std::array<RecordDesc, kSiemensTableCount>& CodeDescs() {
    static const std::array<RecordDesc, kSiemensTableCount> descs = {
        RecordDesc{"TrackSectionCode",
                   42,
                   {F{code::kNumber, W, 2, "逻辑区段编号", Dec, true},
                    F{code::kName, T, code::kNameBytes, "逻辑区段名称", Txt, false},
                    F{code::kTrackElementClass, W, 2, "元素类", Dec, true},
                    F{code::kTrackElementIndex, W, 2, "元素索引", Dec, true},
                    F{code::kTrackPhysicalName, T, code::kNameBytes, "物理区段名称", Txt, false},
                    F{code::kTrackPhysicalAddress, W, 2, "物理区段地址", Hex, true},
                    F{code::kTrackDirection, W, 2, "方向", Dec, true}}},
        // ElementCode.be keeps IO类型, 输入地址 and 输出地址 little-endian:
        // nine of the twelve numbers are exchanged.
        RecordDesc{
            "ElementCode",
            104,
            {F{code::kNumber, W, 2, "Serial_Num", Dec, true},
             F{code::kName, T, code::kElementNameBytes, "ixl_element", Txt, false},
             F{code::kElementKind, T, 16, "ixl_ele_kind", Txt, false},
             F{code::kElementKindId, W, 2, "ixl_elekind_id", Dec, true},
             F{84, W, 2, "ixl_ele_index", Dec, true}, F{86, W, 2, "kind_id_to_wcu", Dec, true},
             F{88, W, 2, "kind_id_from_wcu", Dec, true},
             F{90, W, 2, "ixl_instance_index", Dec, true},
             F{92, W, 2, "ixl_instance_id", Dec, true},
             F{94, W, 2, "wcu_instance_index", Dec, true},
             F{code::kElementAddress, W, 2, "IxL地址号", Dec, true},
             F{code::kElementIoType, W, 2, "IO类型", Dec, false},
             F{code::kElementInput, W, 2, "输入地址", Hex, false},
             F{code::kElementOutput, W, 2, "输出地址", Hex, false}}},
        RecordDesc{"CrossCode",
                   28,
                   {F{code::kNumber, W, 2, "Cross编号", Dec, true},
                    F{code::kName, T, code::kNameBytes, "Cross名称", Txt, false},
                    F{code::kCrossSwitches, W, 2, "道岔A地址号", Hex, true},
                    F{20, W, 2, "道岔B地址号", Hex, true}, F{22, W, 2, "道岔C地址号", Hex, true},
                    F{24, W, 2, "道岔D地址号", Hex, true},
                    F{code::kCrossSection, W, 2, "区段地址号", Hex, true}}},
        RecordDesc{"SwitchCode",
                   32,
                   {F{code::kNumber, W, 2, "Switch编号", Dec, true},
                    F{code::kName, T, code::kNameBytes, "Switch名称", Txt, false},
                    F{code::kSwitchType, W, 2, "道岔类型", Dec, true},
                    F{code::kSwitchElements, W, 2, "A元素类别", Dec, true},
                    F{22, W, 2, "A设备地址号", Hex, true}, F{24, W, 2, "B元素类别", Dec, true},
                    F{26, W, 2, "B设备地址号", Hex, true}, F{28, W, 2, "C元素类别", Dec, true},
                    F{30, W, 2, "C设备地址号", Hex, true}}},
        RecordDesc{"SwitSectCode",
                   32,
                   {F{code::kNumber, W, 2, "道岔区段编号", Dec, true},
                    F{code::kName, T, code::kNameBytes, "道岔区段名称", Txt, false},
                    F{code::kSwitSectAddress, W, 2, "道岔区段地址号", Hex, true},
                    F{code::kSwitSectElements, W, 2, "A元素类型", Dec, true},
                    F{22, W, 2, "A元素地址号", Hex, true}, F{24, W, 2, "B元素类型", Dec, true},
                    F{26, W, 2, "B元素地址号", Hex, true}, F{28, W, 2, "C元素类型", Dec, true},
                    F{30, W, 2, "C元素地址号", Hex, true}}},
    };
    return descs;
}

// One group of tables: every .le file, then every .be file.
void StoreGroup(const TableFileContext& doc, const StationDir& dir,
                const std::vector<std::pair<const RecordDesc*, const std::vector<Row>*>>& group) {
    // A failed write is reported and the loop goes on, so one unwritable file does not stop the
    // others; files already written stay written.
    for (const auto& [desc, rows] : group) {
        const fs::path le = dir.X86Atp() / (std::string(desc->name) + ".le");
        if (const Status s = doc.Files().WriteAtomic(le, EncodeTableFile(*desc, *rows, false));
            !s) {
            doc.said.Warning(WithCause(kMsgSaveCodesFailed, s.Message()));
        }
    }
    // The .be files are encoded again from the same rows rather than converted from the .le bytes,
    // and they go under the PpcAtp directory.
    for (const auto& [desc, rows] : group) {
        const fs::path be = dir.PpcAtp() / (std::string(desc->name) + ".be");
        if (const Status s = doc.Files().WriteAtomic(be, EncodeTableFile(*desc, *rows, true)); !s) {
            doc.said.Warning(WithCause(kMsgSavePpcFailed, s.Message()));
        }
    }
}

void LoadTable(const TableFileContext& doc, const StationDir& dir, const RecordDesc& desc,
               const Row& defaults, std::vector<Row>& rows) {
    // A missing file and a damaged one are reported with the file and the
    // cause; the complete records of a damaged one are kept, nothing past
    // its end is read.
    const fs::path file = fs::path("x86") / "ATP" / (std::string(desc.name) + ".le");
    if (const Status read = ReadTableFile(doc, dir, file, desc, rows, &defaults); !read) {
        doc.said.Warning(std::string(kMsgReadCodesFailed) + "：" + PathToUtf8(file) + "（" +
                         read.Message() + "）");
    }
}

}  // namespace

// Kept apart from CodeDescs because its index, -1, cannot index the array. Its name starts at
// offset 0, while the Siemens tables put their number at 0 and their name at 2.
const RecordDesc& PhysicalSectionCodeDesc() {
    static const RecordDesc desc{
        "PhysicalSectionCode",
        22,
        {F{code::kPhysicalName, T, code::kNameBytes, "物理区段名称", Txt, false},
         F{code::kPhysicalNumber, W, 2, "物理区段编号", Dec, true},
         F{code::kPhysicalFirst, W, 2, "起始编号", Dec, true},
         F{code::kPhysicalLast, W, 2, "终止编号", Dec, true}}};
    return desc;
}

const RecordDesc& CodeTableDesc(int index) {
    // Precondition: index is -1 or 0 to 4.
    return index == kPhysicalSectionCode ? PhysicalSectionCodeDesc()
                                         : CodeDescs()[static_cast<size_t>(index)];
}

Row CodeTables::NewPhysicalRow() {
    // The row starts zero-filled, so the three numbers start at 0 and only the name is set.
    Row r(PhysicalSectionCodeDesc().size);
    r.SetText(code::kPhysicalName, code::kNameBytes, u"NO");
    return r;
}

size_t CodeTables::Bytes() const {
    size_t n = 0;
    // Each row is charged sizeof(Row), its full inline buffer, whatever the table's record size.
    n += physical.size() * sizeof(Row);
    for (const auto& t : tables) {
        n += t.size() * sizeof(Row);
    }
    return n;
}

Row CodeTables::NewRow(int index) {
    Row r(CodeTableDesc(index).size);
    switch (index) {
        case kTrackSectionCode:
            // Only the physical-section address starts unset; the number, class, index and
            // direction stay 0.
            r.SetU16(code::kTrackPhysicalAddress, 0xFFFF);
            break;
        case kCrossCode:
            // Switches A to D at offsets 18, 20, 22 and 24, then the section at 26, all start as
            // 0xFFFF.
            for (size_t k = 0; k < 4; ++k) r.SetU16(code::kCrossSwitches + 2 * k, 0xFFFF);
            r.SetU16(code::kCrossSection, 0xFFFF);
            break;
        case kSwitchCode:
            // The type and the addresses of elements A, B and C.
            r.SetU16(code::kSwitchType, 0xFFFF);
            // With k = 0, 1 and 2, this writes offsets 22, 26 and 30, the address half of each
            // class-and-address pair. The element classes at 20, 24 and 28 stay 0.
            for (size_t k = 0; k < 3; ++k) r.SetU16(code::kSwitchElements + 2 + 4 * k, 0xFFFF);
            break;
        default:
            break;
    }
    return r;
}

Row CodeTables::NewDialogRow(int index) {
    if (index != kSwitSectCode) return NewRow(index);
    // The section's address and the addresses of elements A, B and C.
    Row r = NewRow(index);
    r.SetU16(code::kSwitSectAddress, 0xFFFF);
    // The same arithmetic as for SwitchCode, giving offsets 22, 26 and 30; the element types at
    // 20, 24 and 28 stay 0.
    for (size_t k = 0; k < 3; ++k) r.SetU16(code::kSwitSectElements + 2 + 4 * k, 0xFFFF);
    return r;
}

void SerializePhysicalSectionCode(const TableFileContext& doc, const StationDir& dir,
                                  bool storing) {
    if (storing) {
        // Storing the physical table alone still writes its .le file and then its .be file.
        StoreGroup(doc, dir, {{&PhysicalSectionCodeDesc(), &doc.codes.physical}});
        return;
    }
    LoadTable(doc, dir, PhysicalSectionCodeDesc(), CodeTables::NewPhysicalRow(),
              doc.codes.physical);
}

void SerializeCodeTables(const TableFileContext& doc, const StationDir& dir, bool storing) {
    if (storing) {
        std::vector<std::pair<const RecordDesc*, const std::vector<Row>*>> group;
        // The group keeps index order, with TrackSectionCode first.
        for (int i = 0; i < kSiemensTableCount; ++i)
            group.push_back({&CodeTableDesc(i), &doc.codes.Table(i)});
        StoreGroup(doc, dir, group);
        return;
    }
    for (int i = 0; i < kSiemensTableCount; ++i) {
        // Each table is read with its own default row. A failure warns and moves on to the next
        // table.
        LoadTable(doc, dir, CodeTableDesc(i), CodeTables::NewRow(i), doc.codes.Table(i));
    }
}

}  // namespace velkor

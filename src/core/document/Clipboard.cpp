#include "document/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_set>

#include "common/Bytes.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/EditHistory.h"

namespace velkor {

namespace {

// "VKOBJ", a version, whether the copied station had logic sections (its
// sections' snapshots are read the same way back), the number of objects,
// then each object's snapshot with its length.
constexpr uint8_t kMagic[] = {'V', 'K', 'O', 'B', 'J'};
constexpr uint32_t kVersion = 1;
// Far more than any station holds: a count beyond it is damage, not a
// reason to reserve memory.
constexpr uint32_t kMaxObjects = 1u << 22;

}  // namespace

std::vector<uint8_t> CopyObjects(const CVelkorDoc& doc, const std::vector<CADGraphic*>& objects) {
    const std::unordered_set<const CADGraphic*> wanted(objects.begin(), objects.end());
    const bool logic = doc.Settings().hasLogicSections != 0;
    // Each object's snapshot is written straight into the block after a
    // length filled in once it is known: no copy of a whole station's
    // snapshots on the way.
    ByteWriter w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(kVersion);
    w.U8(logic ? 1 : 0);
    const size_t countAt = w.Size();
    w.U32(0);
    uint32_t count = 0;
    const auto patch = [&w](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.Data()[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    SnapshotWriter snapshots(w, logic);
    for (const auto& obj : doc.Objects()) {
        if (!wanted.count(obj)) continue;
        const size_t lengthAt = w.Size();
        w.U32(0);
        snapshots.Append(*obj);
        patch(lengthAt, static_cast<uint32_t>(w.Size() - lengthAt - 4));
        ++count;
    }
    if (count == 0) return {};
    patch(countAt, count);
    return std::move(w.Data());
}

Status ReadCopiedObjects(std::span<const uint8_t> bytes, const DrawingContext* drawing,
                         CopiedObjects& out) {
    out = {};
    const Status damaged = Status::Damaged("the copied objects are damaged");
    try {
        ByteReader r(bytes);
        uint8_t magic[sizeof kMagic];
        r.Bytes(magic, sizeof magic);
        if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return damaged;
        if (r.U32() != kVersion) return Status::Unsupported("copied by another version of Velkor");
        const bool logic = r.U8() != 0;
        const uint32_t count = r.U32();
        if (count == 0 || count > kMaxObjects) return damaged;
        bool first = true;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t length = r.U32();
            if (length > r.Remaining()) return damaged;
            const std::span<const uint8_t> taken = r.Take(length);
            const std::vector<uint8_t> snapshot(taken.begin(), taken.end());
            std::unique_ptr<CADGraphic> obj = RestoreObject(snapshot, logic, drawing);
            if (!obj) return damaged;
            out.bounds = first ? obj->GetCanvasRect() : out.bounds.United(obj->GetCanvasRect());
            first = false;
            out.objects.push_back(std::move(obj));
        }
        if (!r.AtEnd()) return damaged;
    } catch (const StatusError&) {
        out = {};
        return damaged;
    } catch (const std::exception&) {
        out = {};
        return damaged;
    }
    return {};
}

std::vector<CADGraphic*> PasteObjects(CVelkorDoc& doc, CopiedObjects copied, int32_t dx, int32_t dy,
                                      const char* name) {
    std::vector<CADGraphic*> pasted;
    for (auto& obj : copied.objects) {
        if (dx != 0 || dy != 0) MoveWithLabel(*obj, dx, dy);
        pasted.push_back(obj.get());
    }
    doc.AddObjects(std::move(copied.objects), name);
    return pasted;
}

}  // namespace velkor

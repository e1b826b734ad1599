#pragma once
// Objects copied with everything they store (labels, embedded buttons, IO
// records, fonts) as one block of bytes that any open station takes back:
// the same station or another, with or without logic sections.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/Geometry.h"
#include "common/Status.h"
#include "devices/CADGraphic.h"

namespace velkor {

class CVelkorDoc;
struct DrawingContext;

// The private type under which the system clipboard carries the block.
inline constexpr char kObjectsMimeType[] = "application/x-velkor-objects";
inline constexpr const char* kMsgClipboardDamaged = "剪贴板中的设备数据已损坏，未粘贴。";

// The objects of `doc` among `objects` (parts stand for their owner once),
// in the document's order. Empty when none of them is in the document.
std::vector<uint8_t> CopyObjects(const CVelkorDoc& doc, const std::vector<CADGraphic*>& objects);

struct CopiedObjects {
    std::vector<std::unique_ptr<CADGraphic>> objects;
    // The union of the objects' windows, canvas coordinates.
    Rect bounds;
};

// Reads a block back, laid out for `drawing`. A block that is damaged,
// truncated or of another version is refused whole.
Status ReadCopiedObjects(std::span<const uint8_t> bytes, const DrawingContext* drawing,
                         CopiedObjects& out);

// Appends the copies to `doc`, each moved by (dx, dy) with its labels, as
// one undoable step named `name`; names are kept as they were copied.
// Returns the new objects in order.
std::vector<CADGraphic*> PasteObjects(CVelkorDoc& doc, CopiedObjects copied, int32_t dx, int32_t dy,
                                      const char* name = "粘贴");

}  // namespace velkor

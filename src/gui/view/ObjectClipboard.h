#pragma once
// Copied drawing objects on the system clipboard: Velkor's own block, and
// pictures (SVG, PNG) of them for other programs.
#include <vector>

#include "document/CVelkorDoc.h"
#include "document/Clipboard.h"

namespace velkor::gui {

// Puts the objects (in the station's order) on the clipboard; false when
// there is nothing to copy.
bool PutOnClipboard(CVelkorDoc& doc, const std::vector<CADGraphic*>& objects);
// Whether the clipboard holds copied objects.
bool ClipboardHoldsObjects();
// The copied objects on the clipboard, read for `doc`; false when what the
// clipboard holds cannot be read.
bool TakeFromClipboard(CVelkorDoc& doc, CopiedObjects& copied);

}  // namespace velkor::gui

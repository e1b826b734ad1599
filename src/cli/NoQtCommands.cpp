// velkor-cli without Qt: the commands that draw or measure text are there,
// and say that they need a build with Qt.
#include "Runner.h"

namespace velkor::cli {

const TextMetrics* TextMeasurer() { return nullptr; }

int CmdRender(Context& c) { return NeedsQt(c); }
int CmdRelease(Context& c) { return NeedsQt(c); }

}  // namespace velkor::cli

// velkor-cli without Qt: the commands that draw or measure text are there,
// and say that they need a build with Qt.
#include "Runner.h"

namespace velkor::cli {

const TextMetrics* TextMeasurer() { return nullptr; }

void AddDrawingCommands(Handlers& h) {
    h["render"] = NeedsQt;
    h["release"] = NeedsQt;
}

}  // namespace velkor::cli

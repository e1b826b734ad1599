#pragma once
#include <cstdlib>
// The demo stations the benchmarks open, built once into a temporary folder
// on disk, so that the figures include the file system as a user meets it
// (the files stay in the page cache).
#include <filesystem>
#include <string>

#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"

namespace velkor {

inline std::filesystem::path BenchStationPath(int objects, Interaction& ui) {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "velkor-bench";
    const std::filesystem::path dir = root / std::to_string(objects);
    const std::filesystem::path path = dir / "Demo.lcp";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(dir);
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        BuildDemoStation(doc, {objects, 1});
        if (!doc.OnSaveDocument(path)) std::abort();  // nothing to measure without it
    }
    return path;
}

}  // namespace velkor

#pragma once
#include <filesystem>
#include <vector>

namespace velkor {

namespace fs = std::filesystem;

// The folder of a station and the names inside it. Every name keeps its case
// exactly: x86/station.le but ppc/Station.be, x86/Relation.le but
// ppc/relation.be, because the field tools look for these names.
struct StationDir {
    fs::path root;

    // A bare file name lies in the working folder.
    static StationDir ForStationFile(const fs::path& stationFile) {
        fs::path parent = stationFile.parent_path();
        if (parent.empty()) parent = ".";
        return {std::move(parent)};
    }

    fs::path X86() const { return root / "x86"; }
    fs::path Ppc() const { return root / "ppc"; }
    fs::path X86Atp() const { return root / "x86" / "ATP"; }
    fs::path PpcAtp() const { return root / "ppc" / "ATP"; }
    fs::path Ats() const { return root / "ATS"; }
    fs::path CompanionFile() const { return root / "LCPData.lcp"; }
    fs::path operator/(const fs::path& relative) const { return root / relative; }

    // Every folder Velkor writes into, where a save or a command can leave
    // temporaries behind.
    std::vector<fs::path> Folders() const {
        return {root,
                X86(),
                Ppc(),
                X86Atp(),
                PpcAtp(),
                Ats(),
                root / "MainTrack",
                root / "ZedevEzura",
                root / "CheckIOExcel",
                root / "CheckIOExcel" / "textView",
                root / "ZC_CI"};
    }
};

// The path a station is kept under: absolute, so that its folder stays the
// same whatever the working folder becomes, and, for a station file that is
// a symbolic link, the file it links to, so that a save replaces that file
// and writes the tables beside it instead of replacing the link.
inline fs::path StationFilePath(const fs::path& given) {
    std::error_code ec;
    fs::path path = fs::absolute(given, ec);
    if (ec) return given;
    if (fs::is_symlink(path, ec)) {
        if (fs::path target = fs::weakly_canonical(path, ec); !ec) path = std::move(target);
    }
    return path;
}

inline constexpr const char* kCompanionFileName = "LCPData.lcp";

}  // namespace velkor

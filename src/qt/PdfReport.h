#pragma once
// Printable PDF pages: the station plan with its title block, and the
// report of a data release.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Geometry.h"
#include "common/Status.h"

namespace velkor {

class CVelkorDoc;
struct ReleaseRecord;

enum class PageFormat { kA4, kA3, kA2, kA1, kA0 };
// "A4" to "A0", any case; nothing for another name.
std::optional<PageFormat> PageFormatByName(std::string_view name);
const char* PageFormatName(PageFormat page);

// The block at the foot of every page: what the pages are, of which
// station and data, when, and the fields a checker signs.
struct TitleBlock {
    std::string title;  // "车站平面图", "数据发布报告"
    std::string station;
    std::string dataVersion;
    std::string date;
    std::string velkorVersion;
};
TitleBlock StationTitleBlock(const CVelkorDoc& doc, std::string title, std::time_t when,
                             std::string velkorVersion);

struct PlanPdfOptions {
    PageFormat page = PageFormat::kA3;  // landscape
    // The plan over this many pages side by side and one below another,
    // each part as large as its page allows; 1 × 1 fits it on one page.
    int across = 1;
    int down = 1;
    // The check view's numbers and flagged devices over the drawing.
    bool check = false;
    // What the pages show; the whole station when not given.
    std::optional<Rect> area;
};

// The station drawn as `render` draws it, as vector pages in landscape,
// fitted, with the title block on every page. Written whole or not at all.
Status WritePlanPdf(const CVelkorDoc& doc, const std::filesystem::path& file,
                    const PlanPdfOptions& options, const TitleBlock& title);

// The report of a release on A3 landscape: the title block with the
// signature fields, the summary and its steps, the plan, the validation
// result, the check summary, every input and code table, the differences
// from the previous release and the manifest.
Status WriteReleaseReport(const ReleaseRecord& record, CVelkorDoc& copy,
                          const std::filesystem::path& file);

}  // namespace velkor

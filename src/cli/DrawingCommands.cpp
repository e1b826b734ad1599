// The commands that draw pictures and PDF pages. Their handlers draw with
// Qt, or, in a build without it, say that they need it.
#include "Runner.h"

namespace velkor::cli {

// DrawingCommands returns the descriptions of two commands, render and release. Each entry pairs
// its usage line and help text with a positional count, an option list and the handler that runs
// it. render takes one positional, the station file, and release takes two, the station and
// OUTDIR. In the option lists, a nullptr argument name marks a flag such as --grid, --check or
// --force. A string marks an option that carries a value, shown under that name in the help, such
// as PICTURE, AREA, SIZE, CxR or OLD_RELEASE.
std::vector<CliCommand> DrawingCommands() {
    // The -o option is listed under two names, so the short and long spellings name the same
    // option. Only release also sets .shares, to cmd::kRelease; render has no shared entry. In the
    // --tiles value CxR, the first number counts pages across and the second pages down. For
    // example, 2x1 gives two pages side by side, and 1x1 is the default.
    return {
        {.name = "render",
         .usage = "render STATION.lcp -o PICTURE.svg|PICTURE.png|PLAN.pdf [--area "
                  "station|display] [--grid] [--check] [--page A4|A3|A2|A1|A0] [--tiles CxR]",
         .help = "Draws the station as the view shows it (black canvas, display frames, every "
                 "object\n"
                 "with its labels) into an SVG or PNG picture. The picture covers the whole "
                 "station:\n"
                 "the display frames and every object, wherever it lies (the SVG's view box "
                 "gives\n"
                 "the canvas coordinates); --area display keeps to the display frames. With "
                 "--check,\n"
                 "beside each device its\n"
                 "地址号 and 按钮号; devices whose IO name is NO, empty or in no input table are\n"
                 "drawn red with the reason and listed on stdout (index, class, IO name, reason).\n"
                 "A .pdf is vector pages in landscape (A3 unless --page), the drawing fitted, "
                 "with a\n"
                 "title block (station, data version, date, the fields to sign) on every page; "
                 "--tiles\n"
                 "2x1 spreads it over 2 pages side by side (C across, R down).",
         .positional = 1,
         .options = {{{"o", "output"}, "PICTURE", "the picture to write: .svg or .png"},
                     {{"area"},
                      "AREA",
                      "station (default): everything; display: the display frames"},
                     {{"grid"}, nullptr, "draws the grid as the view does with 网格 on"},
                     {{"check"}, nullptr, "the check view: numbers and flagged devices"},
                     {{"page"}, "SIZE", "a PDF's page: A4, A3 (default), A2, A1 or A0"},
                     {{"tiles"}, "CxR", "a PDF over C pages across and R down (default 1x1)"}},
         .handler = CmdRender},
        {.name = "release",
         .usage = "release STATION.lcp OUTDIR [--force] [--previous OLD_RELEASE]",
         .help = "A data release: validates the station (every fault refuses the release, exit 1,\n"
                 "nothing written), then writes OUTDIR/<station name>-<data version>/ with a copy "
                 "of\n"
                 "the station, every output generated from it (ATS, check workbooks and text "
                 "views,\n"
                 "元素表.xls, ZedevEzura, MainTrack.bin when MainTrack/MainTrack.txt exists, the "
                 "CI-ZC\n"
                 "workbook when ZC_CI holds 码位及配置数据格式定义.xls, CI_ZC接口码位数据.xls and\n"
                 "设备编号.xls), 报告.pdf (A3, with the plan, the tables, the validation result "
                 "and\n"
                 "the fields to sign), MANIFEST.txt and manifest.json (size and SHA-256 of every "
                 "file).\n"
                 "The folder is made beside and renamed into place when complete; the station is "
                 "not\n"
                 "changed. The generation time is the time of the run, or SOURCE_DATE_EPOCH when "
                 "set.",
         .positional = 2,
         .options = {{{"force"},
                      nullptr,
                      "releases despite validation faults, listed in the report"},
                     {{"previous"},
                      "OLD_RELEASE",
                      "an earlier release folder: the report lists the differences from it"}},
         .shares = cmd::kRelease,
         .handler = CmdRelease},
    };
}

}  // namespace velkor::cli

// The commands that draw: pictures and PDF pages of a station, and the
// release with its report. They draw and measure text with Qt; a build
// without Qt has NoQtCommands.cpp instead.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <ostream>

#include "PdfReport.h"
#include "QtPainter.h"
#include "QtTextMetrics.h"
#include "Runner.h"
#include "common/SvgPainter.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "document/StationPainting.h"
#include "iotables/CheckExports.h"
#include "release/Release.h"

namespace velkor::cli {

const TextMetrics* TextMeasurer() { return &UseQtTextMetrics(); }

namespace {

// The largest PNG picture: 65,536 pixels a side and 2^28 pixels (1 GiB of
// image memory).
constexpr int32_t kLargestPngSide = 65536;
constexpr int64_t kLargestPngPixels = int64_t{1} << 28;

}  // namespace

int CmdRender(Context& c) {
    const auto out = c.args.options.find("output");
    if (out == c.args.options.end() || out->second.empty()) {
        return c.Usage();
    }
    CliInteraction ui(c.err, false);
    auto doc = OpenStationToRead(c.Station(), ui, &UseQtTextMetrics());
    if (!doc) return 1;
    const bool grid = c.args.Has("grid");
    // --check: each device's 地址号 and 按钮号, the flagged ones in red, and
    // their list on stdout.
    std::vector<CheckMark> marks;
    if (c.args.Has("check")) {
        marks = CheckMarks(*doc);
        for (const CheckMark& m : marks) {
            if (!m.flagged) continue;
            const auto* d = AsDevice(doc->Objects()[m.object]);
            c.out << m.object << '\t' << doc->Objects()[m.object]->GetRuntimeClass().name << '\t'
                  << (d ? ToUtf8(d->io.Name()) : "") << '\t' << m.reason << '\n';
        }
    }
    const fs::path target = PathFromUtf8(out->second);
    // The whole station by default; --area display keeps to the display
    // frames, as the view's scroll range starts.
    const std::string areaName = c.args.Has("area") ? c.args.Value("area") : "station";
    if (areaName != "station" && areaName != "display") {
        c.err << "velkor-cli: --area takes station or display\n";
        return 2;
    }
    const Size displays = CanvasSize(*doc);
    const Rect area =
        areaName == "display" ? Rect{0, 0, displays.cx, displays.cy} : StationBounds(*doc);
    std::string ext = PathToUtf8(target.extension());
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Status written;
    if (ext == ".pdf") {
        PlanPdfOptions pdf;
        if (c.args.Has("page")) {
            const auto page = PageFormatByName(c.args.Value("page"));
            if (!page) {
                c.err << "velkor-cli: --page takes A4, A3, A2, A1 or A0\n";
                return 2;
            }
            pdf.page = *page;
        }
        if (c.args.Has("tiles")) {
            const std::string tiles = c.args.Value("tiles");
            const size_t x = tiles.find_first_of("xX×");
            int across = 0, down = 0;
            try {
                if (x != std::string::npos) {
                    size_t used = 0;
                    across = std::stoi(tiles.substr(0, x), &used);
                    if (used != x) across = 0;
                    const std::string rest = tiles.substr(tiles.find_first_not_of("xX×", x));
                    down = std::stoi(rest, &used);
                    if (used != rest.size()) down = 0;
                }
            } catch (const std::exception&) {
                across = 0;
            }
            if (across < 1 || down < 1 || across > 20 || down > 20) {
                c.err << "velkor-cli: --tiles takes CxR, from 1x1 to 20x20, as 2x1\n";
                return 2;
            }
            pdf.across = across;
            pdf.down = down;
        }
        pdf.check = c.args.Has("check");
        pdf.area = area;
        written =
            WritePlanPdf(*doc, target, pdf,
                         StationTitleBlock(*doc, "车站平面图", std::time(nullptr), VELKOR_VERSION));
    } else if (ext == ".png") {
        // A picture of a far-flung (or damaged) station could need more
        // memory than a machine has: such a picture is refused up front.
        const int64_t pixels = int64_t{area.Width()} * area.Height();
        if (area.Width() > kLargestPngSide || area.Height() > kLargestPngSide ||
            pixels > kLargestPngPixels) {
            c.err << "velkor-cli: the picture of " << PathToUtf8(doc->PathName()) << " would be "
                  << area.Width() << " × " << area.Height()
                  << " pixels, more than a PNG picture here may have; write .svg or use --area "
                     "display\n";
            return 1;
        }
        QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter qp(&image);
            QtPainter painter(qp);
            painter.SetCanvasOffset({area.left, area.top});
            PaintBackground(painter, *doc, grid, doc->Drawing().values.gridSpacing, &area);
            PaintObjects(painter, *doc);
            PaintCheckMarks(painter, marks);
        }
        // Encoded in memory, then written whole like every file.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            written = Status::IoError("Qt could not write the PNG picture：" + PathToUtf8(target));
        } else {
            written =
                WriteFileAtomic(target, std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                                  static_cast<size_t>(png.size())));
        }
    } else {
        SvgPainter painter(area, doc->Drawing().Metrics());
        PaintBackground(painter, *doc, grid, doc->Drawing().values.gridSpacing, &area);
        PaintObjects(painter, *doc);
        PaintCheckMarks(painter, marks);
        const std::string svg = painter.Finish();
        written = WriteFileAtomic(
            target, std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()));
    }
    if (!written) {
        // The message names the file with what the system said.
        c.err << "velkor-cli: cannot write the picture: " << written.Message() << '\n';
        return 1;
    }
    return 0;
}

namespace {
// The time a release records: SOURCE_DATE_EPOCH when it is set (a
// release made again is then the same to the byte), else now.
std::time_t ReleaseTime() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long t = std::strtoll(epoch, &end, 10);
        if (end != epoch && *end == '\0' && t >= 0) return static_cast<std::time_t>(t);
    }
    return std::time(nullptr);
}
}  // namespace

int CmdRelease(Context& c) {
    CliInteraction ui(c.err, true);
    // Held, so that no writer changes the station while it is copied, but
    // only read: an interrupted save is released as its recovery would
    // leave it and stays for the station's next open to finish.
    if (!HoldStation(c.Station(), ui)) return 1;
    auto doc = OpenStationToRead(c.Station(), ui, &UseQtTextMetrics());
    if (!doc) return 1;
    ReleaseOptions options;
    options.outDir = PathFromUtf8(c.args.positional[1]);
    options.force = c.args.Has("force");
    if (c.args.Has("previous")) options.previous = PathFromUtf8(c.args.Value("previous"));
    options.time = ReleaseTime();
    options.operatorName = CurrentUserName();
    options.velkorVersion = VELKOR_VERSION;
    ReleaseHooks hooks;
    hooks.writeReport = WriteReleaseReport;
    return ExitCode(Said(MakeRelease(*doc, options, hooks), ui));
}

}  // namespace velkor::cli

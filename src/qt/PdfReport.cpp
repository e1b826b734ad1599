/*
 * Builds the printable PDF files: a station plan spread over one or more pages, and the report of
 * a data release. PdfPages owns a QPdfWriter that writes into an in-memory QBuffer and a QPainter
 * on it. It keeps a vertical cursor in device pixels at 300 dpi, which Heading, Lines and Table
 * move down, calling Room to start a new page when the next item does not fit. Each page gets its
 * title block when it is closed, by NewPage or Finish. DrawPlan fits part of the station into a
 * rectangle through QtPainter, and Write stores the finished bytes atomically, refusing an empty
 * result.
 */
#include "PdfReport.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "QtPainter.h"
#include "QtTextMetrics.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/Interaction.h"
#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "document/StationPainting.h"
#include "iotables/CheckExports.h"
#include "iotables/TableExchange.h"
#include "iotables/TableGrid.h"
#include "iotables/TableNames.h"
#include "release/Release.h"

namespace velkor {

namespace {

// Every length on the pages is in device pixels at this resolution, and Mm converts to it: 10 mm
// is 10 × 300 / 25.4 ≈ 118.1 pixels.
constexpr int kDpi = 300;
constexpr double kMarginMm = 10;
constexpr double kTitleBlockMm = 24;

// Converts using the string's own length, so the text need not end at a null.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QPageSize::PageSizeId SizeId(PageFormat page) {
    switch (page) {
        case PageFormat::kA4:
            return QPageSize::A4;
        case PageFormat::kA3:
            return QPageSize::A3;
        case PageFormat::kA2:
            return QPageSize::A2;
        case PageFormat::kA1:
            return QPageSize::A1;
        case PageFormat::kA0:
            return QPageSize::A0;
    }
    // A value outside the five cases falls back to A3.
    return QPageSize::A3;
}

// The report's own texts in the system's Chinese faces.
QFont ReportFont(double points, bool bold = false) {
    // The faces are tried in the order ChineseFaces gives them.
    QFont f;
    QStringList families;
    for (const std::string& face : ChineseFaces()) families << QString::fromStdString(face);
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Pages of one PDF file in landscape, each with the title block at its
// foot, and a cursor for text that flows from page to page.
class PdfPages {
public:
    // bytes_ is declared before buffer_, so it already exists when the buffer is pointed at it.
    PdfPages(PageFormat page, TitleBlock title) : buffer_(&bytes_), title_(std::move(title)) {
        // The buffer must be open for writing before the writer is given it.
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setResolution(kDpi);
        writer_->setPageLayout(QPageLayout(QPageSize(SizeId(page)), QPageLayout::Landscape,
                                           QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                           QPageLayout::Millimeter));
        writer_->setCreator(QStringLiteral("Velkor"));
        writer_->setTitle(Q(title_.title + " " + title_.station));
        // The painter stays active until Finish ends it, which must happen before the writer is
        // destroyed.
        painter_.begin(writer_.get());
        y_ = Body().top();
    }

    QPainter& P() { return painter_; }
    double Mm(double mm) const { return mm * kDpi / 25.4; }
    // The page inside its margins.
    QRectF Page() const {
        // The painter's coordinates start at the margins' corner, so only the size of the
        // printable rectangle is kept.
        const QRect r = writer_->pageLayout().paintRectPixels(kDpi);
        return QRectF(0, 0, r.width(), r.height());
    }
    // The page above the title block.
    QRectF Body() const {
        QRectF r = Page();
        // Leaves room at the foot for the title block plus a 3 mm gap above it.
        r.setBottom(r.bottom() - Mm(kTitleBlockMm) - Mm(3));
        return r;
    }

    void NewPage() {
        // The title block must be drawn before the writer leaves the page; page_ is still the
        // number of the page being closed.
        DrawTitleBlock();
        writer_->newPage();
        ++page_;
        y_ = Body().top();
    }
    // Room for `height` below the cursor, on a new page when this one is
    // full; true when a page was begun.
    bool Room(double height) {
        // An item is never moved off a page that has nothing on it yet. With a body from 0 to
        // 3000, an item 200 high at y 2900 starts a new page, but one 5000 high at y 0 is drawn
        // where it is and runs past the body. At most one page is begun per call.
        if (y_ + height <= Body().bottom() || y_ == Body().top()) return false;
        NewPage();
        return true;
    }
    // Returned by reference, so a caller can read the cursor and also move it.
    double& Y() { return y_; }

    // Closes the last page with its title block. Ending the painter and destroying the writer
    // completes the PDF in bytes_ before they are returned.
    QByteArray Finish() {
        DrawTitleBlock();
        painter_.end();
        writer_.reset();
        return bytes_;
    }

    void Heading(const std::string& text) {
        const QFont f = ReportFont(14, true);
        // Asking for two heading heights keeps a heading from being left alone at the foot of a
        // page.
        const double h = QFontMetricsF(f, writer_.get()).height() * 1.6;
        Room(h * 2);
        painter_.setFont(f);
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(Body().left(), y_, Body().width(), h),
                          Qt::AlignLeft | Qt::AlignVCenter, Q(text));
        y_ += h;
    }

    void Lines(const std::vector<std::string>& lines, double points = 9) {
        const QFont f = ReportFont(points);
        painter_.setFont(f);
        painter_.setPen(Qt::black);
        for (const std::string& line : lines) {
            // The height of the wrapped line is measured in a box as wide as the body; its
            // position does not matter.
            const QRectF box(Body().left(), 0, Body().width(), Body().height());
            const QRectF need =
                painter_.boundingRect(box, Qt::AlignLeft | Qt::TextWrapAnywhere, Q(line));
            Room(need.height());
            painter_.setFont(f);
            painter_.drawText(QRectF(Body().left(), y_, Body().width(), need.height()),
                              Qt::AlignLeft | Qt::TextWrapAnywhere, Q(line));
            y_ += need.height();
        }
        // A 2 mm gap after each block of lines.
        y_ += Mm(2);
    }

    // A table with its header on every page it runs over; columns as wide
    // as their texts, the type made smaller to fit the page's width, and
    // where that is not enough the widest columns narrowed to share the
    // width, their texts wrapped onto more lines: nothing is cut. A table
    // whose columns cannot all have a readable width is cut into column
    // groups, each with the first column again.
    void Table(const std::vector<std::vector<std::string>>& rows) {
        // An empty table draws nothing, not even a header.
        if (rows.empty()) return;
        // The header row sets the column count. Cells beyond it are ignored, and shorter rows
        // leave their last cells blank.
        const size_t columns = rows.front().size();
        double points = 7;
        std::vector<double> widths;
        // Each column is as wide as its widest text plus 2 mm, and never narrower than 6 mm.
        const auto measure = [&] {
            const QFontMetricsF m(ReportFont(points), writer_.get());
            widths.assign(columns, 0);
            for (const auto& row : rows) {
                for (size_t c = 0; c < columns && c < row.size(); ++c)
                    widths[c] = std::max(widths[c], m.horizontalAdvance(Q(row[c])) + Mm(2));
            }
            for (double& w : widths) w = std::max(w, Mm(6));
        };
        measure();
        const auto total = [&] {
            double t = 0;
            for (double w : widths) t += w;
            return t;
        };
        // The type shrinks in half-point steps from 7, down to 4.5 at the smallest.
        while (total() > Body().width() && points > 4.5) {
            points -= 0.5;
            measure();
        }
        // Narrowing is used only when every column could still get 20 mm; otherwise the columns
        // are split into groups.
        if (total() > Body().width() && Mm(20) * static_cast<double>(columns) <= Body().width()) {
            // The narrow columns keep their width; the room left is shared
            // evenly by the wide ones.
            std::vector<size_t> order(columns);
            for (size_t c = 0; c < columns; ++c) order[c] = c;
            // Columns are taken narrowest first. With a body 1000 wide and widths 100, 200 and
            // 900, the shares are 333.3 (100 kept, 900 left), 450 (200 kept, 700 left) and 700
            // (900 narrowed to 700): a total of 1000.
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return widths[a] < widths[b]; });
            double room = Body().width();
            for (size_t i = 0; i < columns; ++i) {
                const double share = room / static_cast<double>(columns - i);
                widths[order[i]] = std::min(widths[order[i]], share);
                room -= widths[order[i]];
            }
        }
        // Column groups that fit the width.
        std::vector<std::vector<size_t>> groups;
        // Every group begins with column 0.
        std::vector<size_t> group{0};
        double used = widths[0];
        for (size_t c = 1; c < columns; ++c) {
            // A column is added even when it overflows if the group holds only column 0, so every
            // group has at least one column of its own.
            if (used + widths[c] > Body().width() && group.size() > 1) {
                groups.push_back(group);
                group = {0};
                used = widths[0];
            }
            group.push_back(c);
            used += widths[c];
        }
        groups.push_back(group);

        const QFont font = ReportFont(points);
        const QFont bold = ReportFont(points, true);
        const QFontMetricsF metrics(font, writer_.get());
        const double lineHeight = metrics.height();
        // Padding of 0.35 line heights is added to each row.
        const double padding = lineHeight * 0.35;
        constexpr int kWrap = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere;
        for (const auto& cols : groups) {
            // A row as tall as its most wrapped cell.
            const auto heightOf = [&](const std::vector<std::string>& row) {
                double h = lineHeight;
                for (size_t c : cols) {
                    if (c >= row.size()) continue;
                    // The width left after the 0.8 mm and 0.7 mm insets used at drawing, so
                    // measuring and drawing wrap the text alike. The height is practically
                    // unbounded.
                    const QRectF room(0, 0, widths[c] - Mm(1.5), 1e6);
                    h = std::max(h, metrics.boundingRect(room, kWrap, Q(row[c])).height());
                }
                return h + padding;
            };
            const auto drawRow = [&](const std::vector<std::string>& row, bool header,
                                     double height) {
                double x = Body().left();
                painter_.setFont(header ? bold : font);
                for (size_t c : cols) {
                    const QRectF cell(x, y_, widths[c], height);
                    if (header) painter_.fillRect(cell, QColor(225, 225, 225));
                    painter_.setPen(QPen(Qt::black, Mm(0.1)));
                    painter_.drawRect(cell);
                    if (c < row.size()) {
                        painter_.drawText(cell.adjusted(Mm(0.8), 0, -Mm(0.7), 0), kWrap, Q(row[c]));
                    }
                    x += widths[c];
                }
                y_ += height;
            };
            // The header may wrap too; its height comes from its own texts.
            const double headerHeight = heightOf(rows.front());
            // Asks for three header heights so the header does not end a page without rows under
            // it.
            Room(headerHeight * 3);
            drawRow(rows.front(), true, headerHeight);
            for (size_t r = 1; r < rows.size(); ++r) {
                const double height = heightOf(rows[r]);
                // When a row starts a new page, the header is drawn again above it.
                if (Room(height)) drawRow(rows.front(), true, headerHeight);
                drawRow(rows[r], false, height);
            }
            // Each column group is a complete table of all rows, followed by a 4 mm gap.
            y_ += Mm(4);
        }
    }

private:
    void DrawTitleBlock() {
        // Drawn in page coordinates with no clipping, whatever the painter was set to, and
        // restored afterwards.
        painter_.save();
        painter_.resetTransform();
        painter_.setClipping(false);
        const QRectF page = Page();
        const QRectF block(page.left(), page.bottom() - Mm(kTitleBlockMm), page.width(),
                           Mm(kTitleBlockMm));
        painter_.setPen(QPen(Qt::black, Mm(0.35)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(block);
        struct Cell {
            const char* label;
            std::string value;
            double share;
        };
        // Widths follow the shares, which sum to 19: the title cell gets 3/19 of the width. The
        // three signature cells are left blank for signing.
        const Cell cells[] = {
            {"图名", title_.title, 3},
            {"车站", title_.station, 3},
            {"数据版本", title_.dataVersion, 2},
            {"日期", title_.date, 2.4},
            {"Velkor 版本", title_.velkorVersion, 1.6},
            {"设计", "", 2},
            {"复核", "", 2},
            {"审核", "", 2},
            {"页", std::to_string(page_), 1},
        };
        // The label goes small at the top of the cell, and the value in bold below it, wrapped to
        // fit.
        double shares = 0;
        for (const Cell& c : cells) shares += c.share;
        double x = block.left();
        for (const Cell& c : cells) {
            const double w = block.width() * c.share / shares;
            const QRectF cell(x, block.top(), w, block.height());
            painter_.drawRect(cell);
            painter_.setFont(ReportFont(7));
            painter_.drawText(cell.adjusted(Mm(1.5), Mm(1), -Mm(1), 0),
                              Qt::AlignLeft | Qt::AlignTop, Q(c.label));
            painter_.setFont(ReportFont(11, true));
            painter_.drawText(cell.adjusted(Mm(1.5), Mm(5), -Mm(1), -Mm(2)),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, Q(c.value));
            x += w;
        }
        painter_.restore();
    }

    // The declaration order makes destruction run painter, then writer, then buffer, then bytes,
    // so nothing outlives what it writes to.
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    TitleBlock title_;
    // Starts at 1 and is raised by each NewPage.
    int page_ = 1;
    double y_ = 0;
};

// The part `area` of the station fitted into `target`, as the view draws it.
void DrawPlan(QPainter& p, const CVelkorDoc& doc, const Rect& area, const QRectF& target,
              const std::vector<CheckMark>* marks) {
    // An empty or inverted area draws nothing, not even a frame.
    if (area.Width() <= 0 || area.Height() <= 0) return;
    // One scale for both axes, the smaller of the two, so the whole area fits and is centred.
    // Example: an area of 2000 × 1000 in a target of 3000 × 3000 gives a scale of 1.5, a size of
    // 3000 × 1500, placed 750 down.
    const double scale = std::min(target.width() / area.Width(), target.height() / area.Height());
    const double w = area.Width() * scale;
    const double h = area.Height() * scale;
    const QRectF placed(target.left() + (target.width() - w) / 2,
                        target.top() + (target.height() - h) / 2, w, h);
    p.save();
    p.resetTransform();
    p.setClipRect(placed);
    QtPainter painter(p);
    painter.SetScale(scale);
    // With this offset, area.left maps to placed.left, since device x = x × scale − offset. The
    // conversion to int can shift the drawing by under a pixel.
    painter.SetCanvasOffset(
        QPoint(int(area.left * scale - placed.left()), int(area.top * scale - placed.top())));
    PaintBackground(painter, doc, false, doc.Drawing().values.gridSpacing, &area);
    PaintObjects(painter, doc, &area);
    if (marks) PaintCheckMarks(painter, *marks);
    p.restore();
    // The frame is drawn after the restore, outside the clip, so its full stroke shows.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(placed);
}

Status Write(const std::filesystem::path& file, const QByteArray& bytes) {
    // Empty output is reported as an I/O error naming the file.
    if (bytes.isEmpty()) return Status::IoError("无法生成 PDF：" + PathToUtf8(file));
    return WriteFileAtomic(
        file, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
}

// The station's area cut into `across` × `down` parts, row by row.
std::vector<Rect> Tiles(const Rect& area, int across, int down) {
    std::vector<Rect> out;
    for (int row = 0; row < down; ++row) {
        for (int col = 0; col < across; ++col) {
            // The products are taken in 64 bits so large areas cannot overflow them. Neighbouring
            // tiles share an edge, and the last one ends exactly at the area's edge: a width of 10
            // over 3 gives edges at 0, 3, 6 and 10.
            const int32_t l = area.left + int32_t(int64_t{area.Width()} * col / across);
            const int32_t r = area.left + int32_t(int64_t{area.Width()} * (col + 1) / across);
            const int32_t t = area.top + int32_t(int64_t{area.Height()} * row / down);
            const int32_t b = area.top + int32_t(int64_t{area.Height()} * (row + 1) / down);
            out.push_back({l, t, r, b});
        }
    }
    return out;
}

}  // namespace

std::optional<PageFormat> PageFormatByName(std::string_view name) {
    std::string upper(name);
    // The character is cast to unsigned char so toupper gets a valid argument for bytes above 127.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    for (PageFormat p :
         {PageFormat::kA4, PageFormat::kA3, PageFormat::kA2, PageFormat::kA1, PageFormat::kA0}) {
        // Compared against PageFormatName, so "a3" finds A3.
        if (upper == PageFormatName(p)) return p;
    }
    return std::nullopt;
}

const char* PageFormatName(PageFormat page) {
    switch (page) {
        case PageFormat::kA4:
            return "A4";
        case PageFormat::kA3:
            return "A3";
        case PageFormat::kA2:
            return "A2";
        case PageFormat::kA1:
            return "A1";
        case PageFormat::kA0:
            return "A0";
    }
    return "A3";
}

TitleBlock StationTitleBlock(const CVelkorDoc& doc, std::string title, std::time_t when,
                             std::string velkorVersion) {
    // The values follow the order of TitleBlock's fields: title, station, data version, date,
    // Velkor version.
    return {std::move(title), ReleaseStationName(doc), ReleaseVersionText(doc.Settings().version),
            FormatLocalTime(when, "%Y-%m-%d"), std::move(velkorVersion)};
}

Status WritePlanPdf(const CVelkorDoc& doc, const std::filesystem::path& file,
                    const PlanPdfOptions& options, const TitleBlock& title) {
    PdfPages pages(options.page, title);
    // The check marks are worked out only when the check view is asked for.
    const std::vector<CheckMark> marks = options.check ? CheckMarks(doc) : std::vector<CheckMark>{};
    const auto tiles = Tiles(options.area ? *options.area : StationBounds(doc),
                             std::max(1, options.across), std::max(1, options.down));
    for (size_t i = 0; i < tiles.size(); ++i) {
        // The first tile uses the page opened by the constructor.
        if (i > 0) pages.NewPage();
        DrawPlan(pages.P(), doc, tiles[i], pages.Body(), options.check ? &marks : nullptr);
    }
    return Write(file, pages.Finish());
}

Status WriteReleaseReport(const ReleaseRecord& r, CVelkorDoc& copy,
                          const std::filesystem::path& file) {
    TitleBlock title{"数据发布报告", ReleaseStationName(copy), r.dataVersion,
                     r.generated.substr(0, 10), r.velkorVersion};
    PdfPages pages(PageFormat::kA3, title);

    pages.Heading("数据发布报告：" + title.station + " " + r.dataVersion);
    std::string options;
    // Options are joined with single spaces.
    for (const std::string& o : r.options) options += (options.empty() ? "" : " ") + o;
    pages.Table(
        {{"项目", "内容"},
         {"车站", title.station},
         {"车站文件", r.stationFile},
         {"数据版本", r.dataVersion},
         {"生成时间", r.generated},
         {"Velkor 版本", r.velkorVersion},
         {"操作员", r.operatorName},
         {"选项", options.empty() ? "（无）" : options},
         {"校验数据",
          r.faults.empty() ? "无错误" : std::to_string(r.faults.size()) + " 处错误（强制发布）"},
         {"未匹配设备", std::to_string(r.unmatched.size())},
         {"文件", std::to_string(r.fileCount)}});
    std::vector<std::vector<std::string>> steps{{"步骤", "结果", "说明"}};
    for (const ReleaseStep& s : r.steps) {
        std::string said;
        for (const std::string& m : s.messages) said += (said.empty() ? "" : " / ") + m;
        // Steps that ran show their messages joined with " / ", and those that did not show their
        // reason.
        steps.push_back({s.name, s.run ? "已生成" : "未运行", s.run ? said : s.reason});
    }
    pages.Heading("生成步骤");
    pages.Table(steps);

    // The plan on as many sheets as keep it legible: a pixel of the
    // drawing no smaller than 0.1 mm, up to 8 sheets across and 8 down.
    const Rect bounds = StationBounds(copy);
    const double legible = pages.Mm(0.1);
    const auto sheets = [&](int32_t extent, double room) {
        // The number of sheets needed for 0.1 mm per pixel, between 1 and 8. With an extent of
        // 20000, legible ≈ 1.181 and a room of 4500, need ≈ 5.25, giving 6 sheets. The 1e-9 keeps
        // an exact whole number from being rounded up.
        const double need = extent * legible / room;
        return std::clamp(static_cast<int>(std::ceil(need - 1e-9)), 1, 8);
    };
    // 12 mm at the top are kept for the heading of each plan page.
    const QRectF room = pages.Body().adjusted(0, pages.Mm(12), 0, 0);
    const int across = sheets(bounds.Width(), room.width());
    const int down = sheets(bounds.Height(), room.height());
    const auto parts = Tiles(bounds, across, down);
    for (size_t i = 0; i < parts.size(); ++i) {
        pages.NewPage();
        pages.Heading(parts.size() == 1 ? std::string("车站平面图")
                                        : "车站平面图（" + std::to_string(i + 1) + " / " +
                                              std::to_string(parts.size()) + "）");
        QRectF planArea = pages.Body();
        // The plan fills the body below the heading just drawn.
        planArea.setTop(pages.Y());
        DrawPlan(pages.P(), copy, parts[i], planArea, nullptr);
    }

    pages.NewPage();
    pages.Heading("校验数据");
    pages.Lines(r.faults.empty() ? std::vector<std::string>{"(^_^) 校验通过，没有错误。"}
                                 : r.faults);
    pages.Heading("核对：输入表中没有对应的设备");
    pages.Lines(r.unmatched.empty() ? std::vector<std::string>{"没有。"} : r.unmatched);

    SilentInteraction quiet;
    for (const TableId& id : AllTables()) {
        // Only input and code tables that have a grid are printed.
        if (!(id.IsInput() || id.IsCode()) || !Table(id).grid) continue;
        TableGrid grid(GridDescOf(id), quiet);
        grid.Load(TableRows(copy, id));
        const TextTable texts = GridTexts(grid);
        // The count leaves out the header row.
        pages.Heading(std::string(Table(id).title) + "（" + std::to_string(texts.size() - 1) +
                      " 行）");
        // A table with only its header is shown as empty.
        if (texts.size() <= 1) {
            pages.Lines({"（空表）"});
            continue;
        }
        pages.Table(texts);
    }

    if (r.previous) {
        pages.NewPage();
        pages.Heading("与上次发布（" + *r.previous + "）的差别");
        pages.Lines(r.differences.empty() ? std::vector<std::string>{"没有差别。"} : r.differences);
    }

    pages.NewPage();
    pages.Heading("文件清单");
    std::vector<std::vector<std::string>> manifest{{"文件", "字节数", "SHA-256"}};
    for (const ManifestEntry& e : r.files)
        manifest.push_back({e.path, std::to_string(e.size), e.sha256});
    pages.Table(manifest);
    pages.Heading("随生成时间而变的内容");
    std::vector<std::string> fields;
    // Each time field is printed as its name and value.
    for (const auto& [f, field] : r.timeFields) fields.push_back(f + "：" + field);
    pages.Lines(fields);
    return Write(file, pages.Finish());
}

}  // namespace velkor

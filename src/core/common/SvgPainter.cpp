/*
 * Records drawing calls as SVG elements in body_, each shifted by origin_, and Finish wraps them
 * in an svg document the size of the area given at construction. Shapes take their stroke from the
 * pen and their fill from the brush; FillRect and Text take their colours as arguments and leave
 * pen and brush alone. Text is measured with the TextMetrics given at construction, so that its
 * background box matches the measured extent. Finish only reads body_, so it can be called at any
 * time and more than once.
 */
#include "common/SvgPainter.h"

#include <cstdio>

#include "common/Text.h"
#include "common/TextMetrics.h"

namespace velkor {

namespace {

// Seven characters plus the terminator fit in buf, e.g. r=255, g=0, b=16 gives "#ff0010".
std::string Hex(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Every attribute value is written in double quotes, so the apostrophe needs no escape.
std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

}  // namespace

SvgPainter::SvgPainter(const Rect& area, const TextMetrics& metrics)
    : metrics_(metrics), area_(area) {}

std::string SvgPainter::Stroke() const {
    if (pen_.null) return " stroke=\"none\"";
    return " stroke=\"" + Hex(pen_.color) + "\" stroke-width=\"" + std::to_string(pen_.width) +
           "\"";
}

std::string SvgPainter::Fill() const {
    return brush_.hollow ? " fill=\"none\"" : " fill=\"" + Hex(brush_.color) + "\"";
}

// Pairs are "x,y" separated by spaces, each offset by origin_: origin (10,5) and point (1,2) give
// "11,7".
std::string SvgPainter::Points(std::span<const Point> pts) const {
    std::string s;
    for (Point p : pts) {
        if (!s.empty()) s += ' ';
        s += std::to_string(p.x + origin_.x) + "," + std::to_string(p.y + origin_.y);
    }
    return s;
}

void SvgPainter::Line(Point a, Point b) {
    const std::array<Point, 2> pts{a, b};
    // Fill is set to none because SVG's default black fill would otherwise fill the area under the
    // line.
    body_ << "<polyline points=\"" << Points(pts) << "\" fill=\"none\"" << Stroke() << "/>\n";
}

void SvgPainter::Polyline(std::span<const Point> pts) {
    body_ << "<polyline points=\"" << Points(pts) << "\" fill=\"none\"" << Stroke() << "/>\n";
}

void SvgPainter::Polygon(std::span<const Point> pts) {
    body_ << "<polygon points=\"" << Points(pts) << "\"" << Fill() << Stroke() << "/>\n";
}

void SvgPainter::Ellipse(const Rect& r) {
    // Computed in double so that an odd sum keeps its half: left 0, right 5 gives a centre of 2.5.
    const double cx = origin_.x + (r.left + r.right) / 2.0;
    const double cy = origin_.y + (r.top + r.bottom) / 2.0;
    body_ << "<ellipse cx=\"" << cx << "\" cy=\"" << cy << "\" rx=\"" << r.Width() / 2.0
          << "\" ry=\"" << r.Height() / 2.0 << "\"" << Fill() << Stroke() << "/>\n";
}

void SvgPainter::Rectangle(const Rect& r) {
    // A rect with zero or negative width or height is skipped, since SVG does not draw it.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    body_ << "<rect x=\"" << r.left + origin_.x << "\" y=\"" << r.top + origin_.y << "\" width=\""
          << r.Width() << "\" height=\"" << r.Height() << "\"" << Fill() << Stroke() << "/>\n";
}

void SvgPainter::FillRect(const Rect& r, Color c) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    body_ << "<rect x=\"" << r.left + origin_.x << "\" y=\"" << r.top + origin_.y << "\" width=\""
          << r.Width() << "\" height=\"" << r.Height() << "\" fill=\"" << Hex(c) << "\"/>\n";
}

void SvgPainter::Text(Point at, std::u16string_view text, const FontDesc& font, Color color,
                      Color background) {
    if (text.empty()) return;
    const Size ext = metrics_.Extent(text, font);
    const int32_t x = at.x + origin_.x;
    const int32_t y = at.y + origin_.y;
    body_ << "<g";
    if (font.escapement != 0) {
        // Escapement turns counter-clockwise; SVG turns clockwise.
        body_ << " transform=\"rotate(" << -double(font.escapement) / 10.0 << " " << x << " " << y
              << ")\"";
    }
    // The background box starts at the anchor, so the anchor is the text's top-left corner.
    body_ << "><rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << ext.cx << "\" height=\""
          << ext.cy << "\" fill=\"" << Hex(background) << "\"/>";
    const int32_t px = font.PixelHeight();
    // The baseline is put 0.86 of the pixel height below the top, e.g. px 20 gives y + 17.2; the
    // fallback families cover Chinese text when the face is missing.
    body_ << "<text x=\"" << x << "\" y=\"" << y + px * 0.86 << "\" font-size=\"" << px
          << "px\" font-family=\"" << XmlEscape(ToUtf8(font.FaceName()))
          << ", WenQuanYi Micro Hei, Noto Sans CJK SC, sans-serif\""
          << (font.weight >= 700 ? " font-weight=\"bold\"" : "") << " fill=\"" << Hex(color)
          << "\">" << XmlEscape(ToUtf8(text)) << "</text></g>\n";
}

std::string SvgPainter::Finish() const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << area_.Width() << "\" height=\""
        << area_.Height() << "\" viewBox=\"" << area_.left << " " << area_.top << " "
        << area_.Width() << " " << area_.Height() << "\">\n"
        << body_.str() << "</svg>\n";
    return out.str();
}

}  // namespace velkor

/*
 * Turns an object's field walk into JSON: each typed callback converts its value to a JSON value
 * and hands it, with the field's name, to Put, which fills the object the caller passed in. Canvas
 * and window geometry come out in the same form, reserved bytes are dropped, and a trailing record
 * comes out like an inline IO record whatever its companion flag says.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "devices/Fields.h"

namespace velkor {

// The fields as JSON: numbers, [x, y] points, [left, top, right, bottom]
// rectangles, colours as COLORREF numbers, IO records as objects.
class JsonFields final : public FieldVisitor {
public:
    // Holds `out` by reference, so the JSON object must outlive the visitor.
    explicit JsonFields(nlohmann::json& out) : out_(out) {}

    void I32(const char* name, int32_t& v) override { Put(name, v); }
    void U32(const char* name, uint32_t& v) override { Put(name, v); }
    void U16(const char* name, uint16_t& v) override { Put(name, v); }
    void U8(const char* name, uint8_t& v) override { Put(name, v); }
    void F32(const char* name, float& v) override { Put(name, v); }
    void Colour(const char* name, Color& c) override { Put(name, c.ToColorRef()); }
    void CanvasPoint(const char* name, Point& p) override { Put(name, nlohmann::json{p.x, p.y}); }
    void CanvasRect(const char* name, Rect& r) override { Put(name, Rectangle(r)); }
    // Window coordinates are written as held, relative to the object's window, with no conversion
    // to canvas coordinates.
    void WindowPoint(const char* name, Point& p) override { Put(name, nlohmann::json{p.x, p.y}); }
    void WindowRect(const char* name, Rect& r) override { Put(name, Rectangle(r)); }
    void WindowPoints(const char* name, std::span<Point> pts) override;
    void Io(const char* name, IORecord& r) override { Put(name, IoRecord(r)); }
    void Font(const char* name, FontDesc& f) override;
    void Text(const char* name, std::u16string& text) override;
    void Skip(size_t) override {}
    void Record(const char* name, IORecord& r, bool) override { Put(name, IoRecord(r)); }

    // Example: left 10, top 20, right 30, bottom 40 gives [10, 20, 30, 40].
    static nlohmann::json Rectangle(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
    static nlohmann::json IoRecord(const IORecord& r);

private:
    void Put(const char* name, nlohmann::json value);
    nlohmann::json& out_;
};

}  // namespace velkor

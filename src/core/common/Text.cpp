#include "common/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velkor {

namespace {

// Code page 936 as Windows defines it, the same on every system: a station
// written on one converts on the other to the same characters and back to
// the same bytes. Codes of the user-defined areas are Unicode's private-use
// characters (U+E000-U+E864), as Windows shows them.
#include "common/GbkTable.inc"

constexpr char16_t kEuro = 0x20AC;  // the one character of a lone byte, 0x80

// The UTF-16 unit of a two-byte code; 0 when the code is none.
char16_t DecodeTwo(unsigned char lead, unsigned char trail) {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
    return kGbkTwoByteCodes[lead - 0x81][trail - 0x40];
}

// Every BMP unit's code (lead << 8 | trail), 0 where GBK has none; the one
// single-byte character above ASCII is 0x80.
const std::array<uint16_t, 0x10000>& EncodingTable() {
    static const std::array<uint16_t, 0x10000> table = [] {
        std::array<uint16_t, 0x10000> t{};
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (const char16_t c = kGbkTwoByteCodes[lead - 0x81][trail - 0x40])
                    t[c] = static_cast<uint16_t>(lead << 8 | trail);
            }
        }
        t[kEuro] = 0x80;
        return t;
    }();
    return table;
}

// Appends the GBK form of one BMP unit c >= 0x80; false when it has none.
bool AppendEncoded(char16_t c, std::string& out) {
    const uint16_t code = EncodingTable()[c];
    if (code == 0) return false;
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
    return true;
}

// Appends the UTF-16 form of the GBK character of n bytes at `bytes`:
// U+FFFD for a byte sequence that is no character.
void AppendDecoded(const char* bytes, size_t n, std::u16string& out) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    char16_t c = 0;
    if (n == 1) {
        c = b0 == 0x80 ? kEuro : 0;
    } else {
        c = DecodeTwo(b0, static_cast<unsigned char>(bytes[1]));
    }
    out.push_back(c ? c : u'\uFFFD');
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToGbk(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Outside the basic plane: GBK holds none of these.
            out.push_back('?');
            ++i;
            continue;
        }
        if (!AppendEncoded(c, out)) out.push_back('?');
    }
    return out;
}

namespace {
bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}
}  // namespace

// GBK decodes character by character without state; a byte sequence that
// is no character becomes U+FFFD.
std::u16string FromGbk(std::string_view gbk) {
    if (IsAscii(gbk)) return std::u16string(gbk.begin(), gbk.end());
    std::u16string out;
    out.reserve(gbk.size());
    size_t i = 0;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // A lead byte takes its trail byte with it; 0x80 and 0xFF stand alone.
        const size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        AppendDecoded(gbk.data() + i, n, out);
        i += n;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6) {
            n = 2;
        } else if ((b >> 4) == 0xE) {
            n = 3;
        } else if ((b >> 3) == 0x1E) {
            n = 4;
        }
        if (n > 1) {
            bool ok = i + n <= s.size();
            uint32_t v = b & (0x7F >> n);
            for (size_t k = 1; ok && k < n; ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (c & 0x3F);
            }
            if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                n = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

size_t GbkPrefixLength(std::string_view gbk, size_t max_bytes) {
    size_t i = 0;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        const size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (i + n > max_bytes) break;
        i += n;
    }
    return i;
}

void StoreFixedTextGbk(std::span<uint8_t> field, std::string_view gbk) {
    if (field.empty()) return;
    const size_t n = GbkPrefixLength(gbk, field.size() - 1);
    std::memcpy(field.data(), gbk.data(), n);
    std::memset(field.data() + n, 0, field.size() - n);
}

void StoreFixedText(std::span<uint8_t> field, std::u16string_view text) {
    StoreFixedTextGbk(field, ToGbk(text));
}

std::string_view FixedTextView(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return {reinterpret_cast<const char*>(field.data()), static_cast<size_t>(end - field.begin())};
}

std::string LoadFixedTextGbk(std::span<const uint8_t> field) {
    return std::string(FixedTextView(field));
}

std::u16string LoadFixedText(std::span<const uint8_t> field) {
    return FromGbk(LoadFixedTextGbk(field));
}

std::string StoredTextProblem(std::string_view utf8) {
    const std::u16string text = FromUtf8(utf8);
    if (ToUtf8(text) != utf8) return "不是有效的 UTF-8 文本";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7F) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("含有控制字符（") + code + "）";
        }
        const size_t n = IsHighSurrogate(c) && i + 1 < text.size() ? 2 : 1;
        const std::u16string_view one(text.data() + i, n);
        if (c != u'?' && ToGbk(one) == "?") return "含有 GBK 无法表示的字符“" + ToUtf8(one) + "”";
        i += n - 1;
    }
    return {};
}

}  // namespace velkor

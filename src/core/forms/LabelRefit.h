#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/Label.h"

namespace velkor {

// The labels a dialog's 确定 fits to their texts, fitted only where what
// they show changed (their text, their font, whether they are shown): a
// label whose text is as it was keeps the rectangle the file gave it, so
// confirming a dialog after changing a number makes no difference in the
// label. Taken before the dialog's takeover, applied after it.
class LabelRefit {
public:
    LabelRefit(std::initializer_list<Label*> labels) {
        for (Label* label : labels) shown_.push_back({label, Shown(*label)});
    }
    // Fits every label whose showing changed; true when `label` was one.
    void Apply() {
        for (Entry& e : shown_) {
            e.refitted = Shown(*e.label) != e.before;
            if (e.refitted) e.label->FitToText();
        }
    }
    bool Refitted(const Label& label) const {
        for (const Entry& e : shown_) {
            if (e.label == &label) return e.refitted;
        }
        return false;
    }

private:
    struct Showing {
        std::u16string text;
        std::array<uint8_t, FontDesc::kBytes> font{};
        bool hasWindow = false;
        bool operator==(const Showing&) const = default;
    };
    struct Entry {
        Label* label;
        Showing before;
        bool refitted = false;
    };
    static Showing Shown(const Label& label) {
        Showing s{label.text, {}, label.HasWindow()};
        label.font.Store(s.font);
        return s;
    }
    std::vector<Entry> shown_;
};

}  // namespace velkor

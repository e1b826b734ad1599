/*
 * Holds a dialog's fields in a vector, with bound_ entries that point to them by index and carry
 * show, accept and take functions. Accept resets the refusal state, returns early when nothing has
 * changed since RememberOpening, and checks every edited number field; only then does it call the
 * virtual Confirm. Confirm asks every bound field to accept before taking any of them, then runs
 * after_. The Take helpers set refused_ whenever a field's text fails to convert.
 */
#include "forms/PropertyForm.h"

#include <cstdio>

#include "common/Text.h"
#include "devices/IORecord.h"
#include "forms/FormFields.h"

namespace velkor {

FormField* PropertyForm::Find(std::string_view label, std::string_view group) {
    for (FormField& f : fields_) {
        // An empty group matches any group and the first match wins, which is why IsAmbiguous
        // counts fields by label alone.
        if (f.label == label && (group.empty() || f.group == group)) return &f;
    }
    return nullptr;
}

bool PropertyForm::IsAmbiguous(std::string_view label) const {
    int n = 0;
    for (const FormField& f : fields_) n += f.label == label ? 1 : 0;
    return n > 1;
}

FormField& PropertyForm::Add(std::string group, std::string label, FormField::Kind kind,
                             std::vector<std::string> entries) {
    fields_.push_back(
        {std::move(group), std::move(label), kind, std::move(entries), {}, true, false});
    // The returned reference lasts only until the next Add, because push_back may move the vector.
    return fields_.back();
}

bool PropertyForm::NameFits(const FormField& field) {
    if (const std::string problem = StoredTextProblem(field.value); !problem.empty()) {
        said_.Warning("“" + field.label + "”" + problem + "：" + field.value);
        return false;
    }
    // The name's GBK byte count must be strictly below IORecord::kNameBytes.
    if (ToGbk(FromUtf8(field.value)).size() < IORecord::kNameBytes) return true;
    std::string message = kMsgNameTooLong;
    // The message's first "%s" takes the label and its second takes the typed value.
    message.replace(message.find("%s"), 2, field.label);
    message.replace(message.find("%s"), 2, field.value);
    said_.Warning(message);
    return false;
}

std::string FormatColourField(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::optional<Color> ParseColourField(std::string_view text) {
    // Only "#RRGGBB" is accepted; for example, "#FF8000" gives v = 0xFF8000, which splits into r
    // 255, g 128 and b 0.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint32_t v = 0;
    for (char ch : text.substr(1)) {
        const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
        if (d < 0) return std::nullopt;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return Rgb(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v));
}

std::string PropertyForm::ListEntry(const FormField& list, int32_t index) {
    // An index outside the entries shows as an empty value.
    return index >= 0 && static_cast<size_t>(index) < list.entries.size()
               ? list.entries[static_cast<size_t>(index)]
               : std::string();
}

int32_t PropertyForm::ListIndex(const FormField& list, int32_t old) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
        // A value that matches no entry keeps `old`.
        if (list.entries[i] == list.value) return static_cast<int32_t>(i);
    }
    return old;
}

void PropertyForm::Bind(FormField& field, std::function<void(const FormField&)> take,
                        std::function<bool(const FormField&)> accepts) {
    // The position is stored as an index rather than a pointer, because later Adds can move
    // fields_.
    const size_t index = static_cast<size_t>(&field - fields_.data());
    // A default is filled in so that BoundFieldsAccepted can call every entry without a null
    // check.
    if (!accepts) accepts = [](const FormField&) { return true; };
    bound_.push_back({index, std::move(accepts), std::move(take), {}});
}

void PropertyForm::AddColour(const std::string& label, Color& colour) {
    FormField& f = Add("", label, FormField::Kind::Colour);
    f.value = FormatColourField(colour);
    Bind(
        f, [&colour](const FormField& field) { colour = *ParseColourField(field.value); },
        [this](const FormField& field) {
            if (ParseColourField(field.value)) return true;
            said_.Warning(kMsgBadColour + field.label + " " + field.value);
            return false;
        });
}

void PropertyForm::AddColours(const std::string& prefix, std::span<Color> colours) {
    // Labels are numbered from 1, giving prefix + "1", prefix + "2" and so on.
    for (size_t i = 0; i < colours.size(); ++i)
        AddColour(prefix + std::to_string(i + 1), colours[i]);
}

void PropertyForm::AddCheck(const std::string& label, int32_t& flag) { BindFlag("", label, flag); }

void PropertyForm::AddList(const std::string& label, std::vector<std::string> entries,
                           int32_t& index) {
    BindList("", label, std::move(entries), index);
}

void PropertyForm::AddList(const std::string& label, std::vector<std::string> entries,
                           int32_t index, std::function<void(int32_t)> take) {
    FormField& f = Add("", label, FormField::Kind::List, std::move(entries));
    f.value = ListEntry(f, index);
    // The index captured at binding time is the fallback when the value matches no entry.
    Bind(f, [index, take = std::move(take)](const FormField& field) {
        take(ListIndex(field, index));
    });
}

void PropertyForm::AddText(const std::string& label, std::string value,
                           std::function<void(const std::string&)> take,
                           std::function<bool(const std::string&)> accepts) {
    FormField& f = Add("", label, FormField::Kind::Text);
    f.value = std::move(value);
    Bind(
        f, [take = std::move(take)](const FormField& field) { take(field.value); },
        [accepts = std::move(accepts)](const FormField& field) {
            return !accepts || accepts(field.value);
        });
}

void PropertyForm::AddNumber(const std::string& label, int32_t value,
                             std::function<void(int32_t)> take) {
    FormField& f = Add("", label, FormField::Kind::Decimal);
    f.value = std::to_string(value);
    f.max = FormField::kU16;
    Bind(f, [this, value, take = std::move(take)](const FormField& field) {
        // The value starts from the opening number cut to 16 bits; when the text is refused,
        // `take` still receives that value and refused_ is set.
        uint16_t v = static_cast<uint16_t>(value);
        TakeDecimal(field, v);
        take(v);
    });
}

std::string PropertyForm::EntryOf(const std::vector<std::string>& entries, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < entries.size()
               ? entries[static_cast<size_t>(index)]
               : std::string();
}

FormField& PropertyForm::BindField(std::string group, std::string label, FormField::Kind kind,
                                   std::vector<std::string> entries,
                                   std::function<std::string()> show,
                                   std::function<void(const FormField&)> take) {
    FormField& f = Add(std::move(group), std::move(label), kind, std::move(entries));
    // `show` is called once here and kept so that ShowBoundFields can call it again.
    f.value = show();
    Bind(f, std::move(take));
    // Bind has just pushed this field's entry, so back() is that entry.
    bound_.back().show = std::move(show);
    return f;
}

FormField& PropertyForm::BindHex(const std::string& group, const std::string& label,
                                 uint16_t& member) {
    FormField& f = BindField(
        group, label, FormField::Kind::Hex, {}, [&member] { return FormatHexField(member); },
        [this, &member](const FormField& f) { TakeHex(f, member); });
    f.max = FormField::kU16;
    return f;
}

FormField& PropertyForm::BindDecimal(const std::string& group, const std::string& label,
                                     uint16_t& member) {
    FormField& f = BindField(
        group, label, FormField::Kind::Decimal, {},
        [&member] { return FormatDecimalField(member); },
        [this, &member](const FormField& f) { TakeDecimal(f, member); });
    f.max = FormField::kU16;
    return f;
}

FormField& PropertyForm::BindDecimal(const std::string& group, const std::string& label,
                                     uint8_t& member) {
    FormField& f = BindField(
        group, label, FormField::Kind::Decimal, {},
        [&member] { return FormatDecimalField(member); },
        [this, &member](const FormField& f) { TakeDecimal(f, member); });
    f.max = FormField::kU8;
    return f;
}

void PropertyForm::ShowBoundFields(std::optional<std::string_view> group) {
    for (const Bound& b : bound_) {
        FormField& f = fields_[b.field];
        // Without a group every bound field is refreshed; fields with no show function, such as
        // colours and lists, keep their current text.
        if (b.show && (!group || f.group == *group)) f.value = b.show();
    }
}

bool PropertyForm::BoundFieldsAccepted() {
    for (const Bound& b : bound_) {
        // Checking stops at the first refusal, so at most one accept function warns.
        if (!b.accepts(fields_[b.field])) return false;
    }
    return true;
}

void PropertyForm::TakeBoundFields() {
    for (const Bound& b : bound_) {
        if (b.take) b.take(fields_[b.field]);
    }
    // after_ runs after all takes, even when a take has set refused_.
    if (after_) after_();
}

bool PropertyForm::Confirm() {
    if (!BoundFieldsAccepted()) return false;
    TakeBoundFields();
    return true;
}

namespace {
// The labels and the members are paired by position.
constexpr const char* kRecordNumbers[] = {"地址号", "按钮号", "字号", "位号"};
uint16_t IORecord::*const kRecordMembers[] = {&IORecord::address, &IORecord::button,
                                              &IORecord::word, &IORecord::bit};
}  // namespace

void PropertyForm::AddRecordFields(const std::string& group, const std::string& nameLabel) {
    Add(group, nameLabel, FormField::Kind::Name);
    for (const char* label : kRecordNumbers)
        Add(group, label, FormField::Kind::Hex).max = FormField::kU16;
}

void PropertyForm::BindRecordFields(const std::string& group, IORecord& rec,
                                    const std::string& nameLabel) {
    // The name is shown once and not bound, so neither ShowBoundFields nor TakeBoundFields touches
    // it.
    Add(group, nameLabel, FormField::Kind::Name).value = ToUtf8(rec.Name());
    for (size_t i = 0; i < std::size(kRecordNumbers); ++i)
        BindHex(group, kRecordNumbers[i], rec.*kRecordMembers[i]);
}

void PropertyForm::ShowRecord(const std::string& group, const IORecord& rec,
                              const std::string& nameLabel) {
    // The field must exist in this group, because the result of Find is dereferenced.
    Find(nameLabel, group)->value = ToUtf8(rec.Name());
    ShowRecordNumbers(group, rec);
}

void PropertyForm::ShowRecordNumbers(const std::string& group, const IORecord& rec) {
    for (size_t i = 0; i < std::size(kRecordNumbers); ++i) {
        Find(kRecordNumbers[i], group)->value = FormatHexField(rec.*kRecordMembers[i]);
    }
}

void PropertyForm::TakeRecordNumbers(const std::string& group, IORecord& rec) {
    for (size_t i = 0; i < std::size(kRecordNumbers); ++i) {
        TakeHex(*Find(kRecordNumbers[i], group), rec.*kRecordMembers[i]);
    }
}

void PropertyForm::TakeHex(const FormField& field, uint16_t& member) {
    // refused_ is only ever set here; Accept is what clears it.
    if (!TakeHexField(field, member, said_)) refused_ = true;
}

void PropertyForm::TakeDecimal(const FormField& field, uint16_t& member) {
    if (!TakeDecimalField(field, member, said_)) refused_ = true;
}

void PropertyForm::TakeDecimal(const FormField& field, uint8_t& member) {
    if (!TakeDecimalField(field, member, said_)) refused_ = true;
}

void PropertyForm::RememberOpening() {
    // emplace replaces any earlier snapshot with an empty one.
    opening_.emplace();
    for (const FormField& f : fields_) opening_->push_back(f.value);
    lookedUp_ = false;
}

bool PropertyForm::Accept() {
    refused_ = false;
    refusedField_.reset();
    // A form left as it opened returns true without taking any value.
    if (Unchanged()) return true;
    // Every number typed is read before any is taken over. A field as it
    // opened shows the device's own value and is not read again.
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FormField& f = fields_[i];
        // A max of 0 marks a field that is not a number.
        if (f.max == 0) continue;
        // If the field count changed since the snapshot, every number field is checked.
        if (opening_ && opening_->size() == fields_.size() && (*opening_)[i] == f.value) continue;
        if (const auto fault = NumberFieldFault(f)) {
            said_.Warning(*fault);
            // The index of the first refused field is kept for the caller.
            refusedField_ = i;
            return false;
        }
    }
    // Confirm is virtual, so a derived form's own Confirm runs here.
    return Confirm();
}

bool PropertyForm::Unchanged() const {
    // A form with no snapshot, one that has had a lookup, or one whose field count changed always
    // counts as changed.
    if (!opening_ || lookedUp_ || opening_->size() != fields_.size()) return false;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].value != (*opening_)[i]) return false;
    }
    return true;
}

}  // namespace velkor

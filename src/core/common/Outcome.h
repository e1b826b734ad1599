#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Interaction.h"
#include "common/Status.h"

namespace velkor {

// What a command did, as a value: done (with what it has to say on the way),
// cancelled by the person at one of its questions, refused with its reasons,
// or failed with a Status. A command asks its questions itself but says
// nothing: its caller shows the messages (Say) and decides what the outcome
// means (an exit code, a list of faults, a refreshed view).
class [[nodiscard]] Outcome {
public:
    enum class Kind { kDone, kCancelled, kRefused, kFailed };
    struct Message {
        bool warning = false;
        std::string text;
        // The document object the message is about, by its place in the
        // object list: a list of messages can show it on a click.
        std::optional<size_t> object;
        bool operator==(const Message&) const = default;
    };

    Outcome() = default;  // done, nothing said
    static Outcome Cancelled() { return Outcome(Kind::kCancelled); }
    static Outcome Refused(std::string reason) { return Outcome().Refuse(std::move(reason)); }
    static Outcome Failed(const Status& status) { return Outcome().Fail(status); }

    // Said on the way; the outcome stays what it is.
    Outcome& Info(std::string text) {
        messages_.push_back({false, std::move(text), std::nullopt});
        return *this;
    }
    Outcome& Warning(std::string text) {
        messages_.push_back({true, std::move(text), std::nullopt});
        return *this;
    }
    // A warning about one object of the document.
    Outcome& Warning(std::string text, size_t object) {
        messages_.push_back({true, std::move(text), object});
        return *this;
    }
    // The command stops here for `reason` (said as a warning after what was
    // said before). A failure stays a failure.
    Outcome& Refuse(std::string reason) { return Refuse().Warning(std::move(reason)); }
    // Refused for what was said already.
    Outcome& Refuse() {
        if (kind_ != Kind::kFailed) kind_ = Kind::kRefused;
        return *this;
    }
    // The command stops here: `status` could not be helped (a file that
    // cannot be written), said as a warning.
    Outcome& Fail(const Status& status) {
        kind_ = Kind::kFailed;
        status_ = status;
        return Warning(status.Message());
    }
    // Drops what was said as information (a command's "done"), keeping
    // its warnings: for a run whose result was not kept after all.
    Outcome& WithoutInfo() {
        std::erase_if(messages_, [](const Message& m) { return !m.warning; });
        return *this;
    }
    // Another command's outcome as part of this one: its messages follow
    // these, and a refusal or failure of it is one of this.
    Outcome& Add(Outcome other) {
        for (Message& m : other.messages_) messages_.push_back(std::move(m));
        if (other.kind_ == Kind::kFailed) {
            kind_ = Kind::kFailed;
            status_ = std::move(other.status_);
        } else if (other.kind_ != Kind::kDone && kind_ == Kind::kDone) {
            kind_ = other.kind_;
        }
        return *this;
    }

    Kind GetKind() const { return kind_; }
    bool IsDone() const { return kind_ == Kind::kDone; }
    explicit operator bool() const { return IsDone(); }
    // The failure's status; ok unless the outcome is a failure.
    const Status& GetStatus() const { return status_; }
    const std::vector<Message>& Messages() const { return messages_; }
    bool HasWarnings() const {
        for (const Message& m : messages_)
            if (m.warning) return true;
        return false;
    }

private:
    explicit Outcome(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::kDone;
    Status status_;
    std::vector<Message> messages_;
};

// Shows an outcome's messages in order, as information and warnings, as
// one batch: a front end may show them together.
inline void Say(const Outcome& outcome, Interaction& ui) {
    const MessageBatch batch(ui);
    for (const Outcome::Message& m : outcome.Messages()) {
        if (m.warning) {
            ui.Warning(m.text);
        } else {
            ui.Info(m.text);
        }
    }
}

// Shows the messages and hands the outcome on: for the callers that show
// every outcome as it comes and decide on it after.
inline Outcome Said(Outcome outcome, Interaction& ui) {
    Say(outcome, ui);
    return outcome;
}

}  // namespace velkor

#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace velkor {

// The outcome of a core operation that can fail: ok, or a code saying what
// kind of failure and its message. A message the user sees is one of the
// system's own texts (Chinese, exactly as they stand); a failure no user
// should meet as such carries an English diagnostic for logs and tests.
class [[nodiscard]] Status {
public:
    enum class Code {
        kOk,
        kDamaged,      // outside data that is not what it claims to be
        kUnsupported,  // a well-formed input of a kind Velkor does not read
        kIoError,      // a file that could not be read or written
        kChanged,      // a file another program changed since it was read
        // A save past its commit point (its journal durable) whose files
        // are not all in place yet: it has happened, and the next open of
        // the station (or `velkor-cli recover`) puts the rest in place.
        kRecorded,
        kRefused,  // a value typed by the user that its place does not take
    };

    Status() = default;  // ok
    static Status Damaged(std::string message) { return {Code::kDamaged, std::move(message)}; }
    static Status Unsupported(std::string message) {
        return {Code::kUnsupported, std::move(message)};
    }
    static Status IoError(std::string message) { return {Code::kIoError, std::move(message)}; }
    static Status Changed(std::string message) { return {Code::kChanged, std::move(message)}; }
    static Status Recorded(std::string message) { return {Code::kRecorded, std::move(message)}; }
    static Status Refused(std::string message) { return {Code::kRefused, std::move(message)}; }

    bool IsOk() const { return code_ == Code::kOk; }
    explicit operator bool() const { return IsOk(); }
    Code GetCode() const { return code_; }
    // A save that will appear whole: done, or recorded and left to finish.
    // Not ok, so that no caller takes it for a finished one unawares.
    bool Recorded() const { return code_ == Code::kRecorded; }
    const std::string& Message() const { return message_; }
    // The same outcome with `context` before its message (which file, which
    // step), so that a caller names what the callee could not know.
    Status WithContext(const std::string& context) const {
        return IsOk() ? *this : Status(code_, context + message_);
    }

private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

    Code code_ = Code::kOk;
    std::string message_;
};

// A value, or the Status that says why there is none: for an operation
// that yields something when it succeeds (a lock, a file's bytes).
template <typename T>
class [[nodiscard]] StatusOr {
public:
    StatusOr(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
    // A failure; an ok status here is a programming error, kept as a failure.
    StatusOr(Status status)  // NOLINT: a status is a failure
        : status_(status.IsOk() ? Status::IoError("no value") : std::move(status)) {}

    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    // Ok when there is a value.
    const Status& GetStatus() const { return status_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    Status status_;
    std::optional<T> value_;
};

// A failure carried up by exception from deep inside a parser, where
// returning a Status from every read would hide the parsing. Caught at the
// parser's entry point and turned back into its Status.
class StatusError : public std::runtime_error {
public:
    explicit StatusError(Status status)
        : std::runtime_error(status.Message()), status_(std::move(status)) {}
    const Status& GetStatus() const { return status_; }

private:
    Status status_;
};

}  // namespace velkor

#pragma once
// Failures of the document engine: a code with the usual numbering of document
// databases and a Spanish message ready to show. Plain values, thread-safe to copy.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace db {

enum class Code : int {
    Ok = 0,
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};

class Error {
public:
    // The error domain callers print beside the code ("<dominio> <código>: <mensaje>").
    static constexpr std::string_view kDomain = "TandeloDatos";

    Error() = default;
    explicit Error(Code code);                      // with the code's default Spanish message
    Error(Code code, std::string message);         // an empty message takes the default

    Code code() const { return m_code; }
    int codeNumber() const { return static_cast<int>(m_code); }
    const std::string &message() const { return m_message; }

    // The code's upper-case name as the wire uses it ("PERMISSION_DENIED"), and back.
    static std::string_view codeName(Code code);
    static Code codeFromName(std::string_view name);   // unknown names give Unknown
    static Code codeFromNumber(int number);            // out of range gives Unknown
    static std::string_view defaultMessage(Code code);

    friend bool operator==(const Error &, const Error &) = default;

private:
    Code m_code = Code::Unknown;
    std::string m_message;
};

// A value or the error that stopped it. Never throws on access of the wrong side:
// value() of an error is undefined, so check ok() first.
template <class T>
class Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_data); }
    const T &value() const & { return std::get<0>(m_data); }
    T &&value() && { return std::get<0>(std::move(m_data)); }
    T valueOr(T other) const { return ok() ? std::get<0>(m_data) : std::move(other); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(m_data); }

private:
    std::variant<T, Error> m_data;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

using Status = Result<void>;

} // namespace db

#pragma once
// A point in time as seconds since the Unix epoch plus nanoseconds (0..999,999,999).
// Valid from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z.
#include <compare>
#include <cstdint>
#include <string>

namespace db {

struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;

    static constexpr std::int64_t kMinSeconds = -62135596800;   // 0001-01-01T00:00:00Z
    static constexpr std::int64_t kMaxSeconds = 253402300799;   // 9999-12-31T23:59:59Z

    // Out-of-range input is clamped to the valid range, so the result is always valid.
    static Timestamp fromMillis(std::int64_t ms);
    static Timestamp fromMicros(std::int64_t us);
    std::int64_t toMillis() const;   // floors
    std::int64_t toMicros() const;   // floors

    bool valid() const { return nanos >= 0 && nanos < 1'000'000'000 && seconds >= kMinSeconds && seconds <= kMaxSeconds; }

    // RFC 3339 in UTC with nanoseconds only when non-zero ("2024-05-01T10:00:00.5Z").
    std::string toString() const;

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
    friend bool operator==(const Timestamp &, const Timestamp &) = default;
};

} // namespace db

#include "platform/db/Timestamp.h"

#include <algorithm>
#include <cstdio>

namespace db {

namespace {

Timestamp clampTo(std::int64_t seconds, std::int64_t nanos)
{
    if (seconds < Timestamp::kMinSeconds)
        return {Timestamp::kMinSeconds, 0};
    if (seconds > Timestamp::kMaxSeconds)
        return {Timestamp::kMaxSeconds, 999'999'999};
    return {seconds, static_cast<std::int32_t>(nanos)};
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 to civil date (Howard Hinnant's algorithm).
void civil(std::int64_t days, std::int64_t &y, unsigned &m, unsigned &d)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
}

} // namespace

// Quotient and remainder taken apart, so the extremes of int64 never overflow.
Timestamp Timestamp::fromMillis(std::int64_t ms)
{
    std::int64_t s = ms / 1000, r = ms % 1000;
    if (r < 0) {
        --s;
        r += 1000;
    }
    return clampTo(s, r * 1'000'000);
}

Timestamp Timestamp::fromMicros(std::int64_t us)
{
    std::int64_t s = us / 1'000'000, r = us % 1'000'000;
    if (r < 0) {
        --s;
        r += 1'000'000;
    }
    return clampTo(s, r * 1000);
}

// Clamped first so an invalid timestamp never overflows.
std::int64_t Timestamp::toMillis() const
{
    return std::clamp(seconds, kMinSeconds, kMaxSeconds) * 1000 + std::clamp(nanos, 0, 999'999'999) / 1'000'000;
}

std::int64_t Timestamp::toMicros() const
{
    return std::clamp(seconds, kMinSeconds, kMaxSeconds) * 1'000'000 + std::clamp(nanos, 0, 999'999'999) / 1000;
}

std::string Timestamp::toString() const
{
    const Timestamp t = valid() ? *this : clampTo(seconds, std::clamp<std::int64_t>(nanos, 0, 999'999'999));
    const std::int64_t days = floorDiv(t.seconds, 86400);
    const std::int64_t rest = t.seconds - days * 86400;
    std::int64_t y;
    unsigned m, d;
    civil(days, y, m, d);
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                          static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                          static_cast<long long>(rest % 60));
    std::string out(buf, static_cast<std::size_t>(n));
    if (t.nanos != 0) {
        std::snprintf(buf, sizeof buf, ".%09d", t.nanos);
        std::string frac(buf);
        while (frac.back() == '0')
            frac.pop_back();
        out += frac;
    }
    out += 'Z';
    return out;
}

} // namespace db

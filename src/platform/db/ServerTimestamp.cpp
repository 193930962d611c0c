/*
 * Builds, recognises and resolves the map that stands in a field until the service stamps the
 * time. isPendingServerTimestamp is the one test of its shape, and the other functions go through
 * it before they read a marker's entries. resolveServerTimestamps walks nested maps and arrays and
 * hands the markers it meets to resolvePendingServerTimestamp.
 */
#include "platform/db/ServerTimestamp.h"

namespace db {

namespace {
constexpr std::string_view kType = "__type__";
constexpr std::string_view kLocal = "__local_write_time__";
constexpr std::string_view kPrevious = "__previous_value__";
constexpr std::string_view kMarker = "server_timestamp";
} // namespace

Value pendingServerTimestamp(Timestamp localWriteTime, const Value *previous)
{
    // A pending marker over a pending marker keeps the value before both.
    if (previous && isPendingServerTimestamp(*previous))
        previous = previous->get(kPrevious);
    MapEntries m{{std::string(kLocal), Value(localWriteTime)}, {std::string(kType), Value(std::string(kMarker))}};
    // Index 1 keeps the entries in key order: "__local_write_time__", "__previous_value__",
    // "__type__".
    if (previous)
        m.insert(m.begin() + 1, {std::string(kPrevious), *previous});
    return Value(std::move(m));
}

bool isPendingServerTimestamp(const Value &v)
{
    // A third entry is accepted only when it is the previous value; a map with both reserved keys
    // and some other third key is ordinary data.
    if (!v.isMap() || v.size() < 2 || v.size() > 3)
        return false;
    const Value *type = v.get(kType);
    const Value *local = v.get(kLocal);
    return type && local && local->isTimestamp() && type->isString() && type->stringValue() == kMarker &&
           (v.size() == 2 || v.get(kPrevious));
}

Timestamp pendingLocalWriteTime(const Value &v)
{
    return isPendingServerTimestamp(v) ? v.get(kLocal)->timestampValue() : Timestamp{};
}

Value resolvePendingServerTimestamp(const Value &v, ServerTimestampBehavior behavior)
{
    if (!isPendingServerTimestamp(v))
        return v;
    switch (behavior) {
    case ServerTimestampBehavior::None:
        return Value();
    case ServerTimestampBehavior::Estimate:
        return *v.get(kLocal);
    case ServerTimestampBehavior::Previous: {
        const Value *p = v.get(kPrevious);
        return p ? *p : Value();
    }
    }
    return Value();
}

bool hasPendingServerTimestamps(const Value &v)
{
    // Tested before the map branch because a marker is itself a map; its previous value is not
    // searched.
    if (isPendingServerTimestamp(v))
        return true;
    if (v.isMap()) {
        for (const auto &e : v.mapValue())
            if (hasPendingServerTimestamps(e.second))
                return true;
    } else if (v.isArray()) {
        for (const auto &e : v.arrayValue())
            if (hasPendingServerTimestamps(e))
                return true;
    }
    return false;
}

Value resolveServerTimestamps(const Value &v, ServerTimestampBehavior behavior)
{
    if (isPendingServerTimestamp(v))
        return resolvePendingServerTimestamp(v, behavior);
    if (!hasPendingServerTimestamps(v))
        return v;   // shares the storage: nothing to copy
    if (v.isMap()) {
        MapEntries m = v.mapValue();
        for (auto &e : m)
            e.second = resolveServerTimestamps(e.second, behavior);
        return Value(std::move(m));
    }
    // Only an array gets here: hasPendingServerTimestamps was true for a value that is neither a
    // marker nor a map.
    Array a = v.arrayValue();
    for (auto &e : a)
        e = resolveServerTimestamps(e, behavior);
    return Value(std::move(a));
}

} // namespace db

#pragma once
// Server timestamps that the service has not stamped yet. A local (latency-compensated)
// write leaves a pending marker in the field: a reserved map
//   {"__type__": "server_timestamp", "__local_write_time__": <timestamp>,
//    "__previous_value__": <earlier value, when there was one>}
// which readers turn into what they asked for with resolveServerTimestamps. Queries
// evaluated locally treat a pending marker as its local write time, so a new message
// sorts where it will land.
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <optional>

namespace db {

enum class ServerTimestampBehavior {
    None,       // null until the service stamps it
    Estimate,   // the local time of the write
    Previous,   // the value before the write (null when there was none)
};

Value pendingServerTimestamp(Timestamp localWriteTime, const Value *previous);
bool isPendingServerTimestamp(const Value &v);
// The local write time of a pending marker (the zero timestamp for anything else).
Timestamp pendingLocalWriteTime(const Value &v);
// The value a pending marker stands for under `behavior`; anything else unchanged.
Value resolvePendingServerTimestamp(const Value &v, ServerTimestampBehavior behavior);
// Every pending marker inside `v` (maps and arrays, any depth) resolved.
Value resolveServerTimestamps(const Value &v, ServerTimestampBehavior behavior);
bool hasPendingServerTimestamps(const Value &v);

} // namespace db

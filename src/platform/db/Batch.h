#pragma once
// A batch: mutations applied in order as one unit (all or none). A transaction: the
// versions of the documents it read plus a batch; it is refused with Aborted (10)
// when any of those documents changed since, so the caller reads again and retries.
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Mutation.h"
#include "platform/db/Path.h"
#include "platform/db/Timestamp.h"

#include <functional>
#include <optional>
#include <vector>

namespace db {

struct Batch {
    std::vector<Mutation> mutations;
    friend bool operator==(const Batch &, const Batch &) = default;
};

// What a transaction saw: the document's update time, or nothing when it was missing.
struct ReadVersion {
    Path path;
    std::optional<Timestamp> updateTime;
    friend bool operator==(const ReadVersion &, const ReadVersion &) = default;
};

struct Transaction {
    std::vector<ReadVersion> reads;
    Batch writes;
    friend bool operator==(const Transaction &, const Transaction &) = default;
};

// The current state of a path (nothing: missing). Called at most once per distinct path.
using DocumentLookup = std::function<std::optional<Document>(const Path &)>;

// The final state of every path the batch touched, in order of first touch; nothing is
// written when an error comes back (the first mutation that failed decides it).
Result<std::vector<DocumentUpdate>> applyBatch(const Batch &batch, const DocumentLookup &lookup, const WriteContext &ctx);
// Checks the reads first (Aborted when one changed), then applies the writes.
Result<std::vector<DocumentUpdate>> applyTransaction(const Transaction &tx, const DocumentLookup &lookup, const WriteContext &ctx);

} // namespace db

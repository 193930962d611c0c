#pragma once
// One write to one document, in the form the service stores and the wire carries:
//   set:    the document becomes `data` (merge: only the fields under `mask` change,
//           a mask path absent from `data` is deleted);
//   update: like a merge, but the document must exist (NotFound otherwise);
//   delete: the document goes away (no error when it is missing).
// Then `transforms` apply in order to the result. Build with the static functions;
// the ones taking FieldInputs sort out plain values, deletes and transforms and refuse
// (InvalidArgument) what cannot be written: an invalid or conflicting field path, a
// delete in a plain set, nesting deeper than kMaxDepth, an invalid timestamp.
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Path.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <optional>
#include <utility>
#include <vector>

namespace db {

struct FieldTransform {
    FieldPath field;
    FieldValue op;   // ServerTimestamp, Increment, ArrayUnion or ArrayRemove
    friend bool operator==(const FieldTransform &, const FieldTransform &) = default;
};

struct Precondition {
    enum class Kind { None, Exists, Missing, UpdateTime };
    Kind kind = Kind::None;
    Timestamp updateTime;   // for UpdateTime
    friend bool operator==(const Precondition &, const Precondition &) = default;
};

// How a write is applied: by the service (server timestamps become `commitTime`, the
// document's times are stamped) or locally by a client (server timestamps stay pending
// with `commitTime` as the local write time; the document's times are kept).
struct WriteContext {
    Timestamp commitTime;
    bool local = false;
};

using FieldInputs = std::vector<std::pair<FieldPath, FieldInput>>;

class Mutation {
public:
    enum class Kind { Set, Update, Delete };

    Mutation() = default;

    static Mutation set(Path doc, Value data);                          // replace with a map
    static Mutation merge(Path doc, Value data);                        // set with merge: every leaf of `data`
    static Mutation deleteDocument(Path doc);

    // From inputs keyed by field path (a map value under merge is merged leaf by leaf;
    // under update it replaces the field). `merge` false: a full set.
    static Result<Mutation> set(Path doc, const FieldInputs &fields, bool merge = false);
    static Result<Mutation> update(Path doc, const FieldInputs &fields);

    // Every part as given (decoders); check the result with validate().
    static Mutation fromParts(Kind kind, Path doc, Value data, std::optional<std::vector<FieldPath>> mask,
                              std::vector<FieldTransform> transforms, Precondition precondition);

    Mutation withTransform(FieldPath field, FieldValue op) const;
    Mutation withPrecondition(Precondition p) const;

    Kind kind() const { return m_kind; }
    const Path &path() const { return m_path; }
    const Value &data() const { return m_data; }
    const std::optional<std::vector<FieldPath>> &mask() const { return m_mask; }
    const std::vector<FieldTransform> &transforms() const { return m_transforms; }
    const Precondition &precondition() const { return m_precondition; }

    // InvalidArgument when the mutation could not have come from the builders: a path
    // that is not a document, data that is not a map or too deep, an invalid mask or
    // transform field, a transform that is not one. Decoders call it on outside input.
    Status validate() const;

    // The new state of the document after this write over `base` (nothing: missing).
    // NotFound for an update of a missing document, FailedPrecondition when another
    // precondition fails. Never changes `base`.
    Result<std::optional<Document>> apply(const std::optional<Document> &base, const WriteContext &ctx) const;

    friend bool operator==(const Mutation &, const Mutation &) = default;

private:
    Kind m_kind = Kind::Delete;
    Path m_path;
    Value m_data = Value::emptyMap();
    std::optional<std::vector<FieldPath>> m_mask;
    std::vector<FieldTransform> m_transforms;
    Precondition m_precondition;
};

} // namespace db

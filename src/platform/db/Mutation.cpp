/*
 * Builds, checks and applies single-document writes. The field-input builders sort their inputs
 * into three channels: plain values go to the data, deletes go only to the mask, and transforms go
 * to their own list. Writes assembled from ready parts are checked separately by validate().
 * Applying a write tests the precondition first, then produces the masked or replaced fields, then
 * runs the transforms over that result, and finally picks the document's times. Failures come back
 * as Error values, and the base document is only read.
 */
#include "platform/db/Mutation.h"

#include "platform/db/ServerTimestamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

Error invalid(std::string message) { return Error(Code::InvalidArgument, std::move(message)); }

// Depth and timestamps of a value written from outside.
bool validValue(const Value &v, int depth)
{
    // A depth equal to kMaxDepth still passes; scalars count as a level too, so a container at the
    // limit is accepted only when it is empty.
    if (depth > kMaxDepth)
        return false;
    switch (v.type()) {
    case Type::Timestamp:
        return v.timestampValue().valid();
    case Type::Array:
        return std::all_of(v.arrayValue().begin(), v.arrayValue().end(), [&](const Value &e) { return validValue(e, depth + 1); });
    case Type::Map:
        return std::all_of(v.mapValue().begin(), v.mapValue().end(), [&](const auto &e) { return validValue(e.second, depth + 1); });
    default:
        return true;
    }
}

bool validField(const FieldPath &p)
{
    return p.valid() && !p.isDocumentId() && p.size() <= static_cast<std::size_t>(kMaxDepth);
}

// Every leaf path of a map (an empty map is a leaf itself), for set-with-merge.
void leaves(const Value &map, const FieldPath &prefix, std::vector<FieldPath> &out)
{
    for (const auto &[k, v] : map.mapValue()) {
        FieldPath p = prefix.child(k);
        // A non-empty map is descended into, so {a: {b: 1, c: {}}} gives "a.b" and "a.c". A map
        // already at kMaxDepth is emitted whole, which keeps each path within the length
        // validField accepts.
        if (v.isMap() && v.size() > 0 && p.size() < static_cast<std::size_t>(kMaxDepth))
            leaves(v, p, out);
        else
            out.push_back(std::move(p));
    }
}

// No path may be a prefix of another: "a" and "a.b" in one write is ambiguous.
Status checkConflicts(std::vector<FieldPath> paths)
{
    // After sorting, only neighbours are compared, which relies on FieldPath's order placing a
    // path directly before the paths that extend it. Taking the vector by value leaves the
    // caller's order untouched. The loop condition adds to i rather than subtracting from size(),
    // so an empty list does not wrap around.
    std::sort(paths.begin(), paths.end());
    for (std::size_t i = 0; i + 1 < paths.size(); ++i)
        if (paths[i].isPrefixOf(paths[i + 1]))
            return invalid("El campo «" + paths[i].toString() + "» aparece dos veces en la misma escritura.");
    return {};
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    // Overflow needs both operands to have the same sign, so the sign of b alone tells which limit
    // was crossed: the maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

// Computes the new value of one field. `current` is the field as this write has left it so far,
// while `before` is its value ahead of the whole write and serves only pending timestamps. Either
// may be null when the field is absent.
Value applyTransform(const FieldValue &op, const Value *current, const Value *before, const WriteContext &ctx)
{
    switch (op.kind()) {
    case FieldValue::Kind::ServerTimestamp:
        return ctx.local ? pendingServerTimestamp(ctx.commitTime, before) : Value(ctx.commitTime);
    case FieldValue::Kind::Increment: {
        const Value &by = op.operand();
        // A missing or non-numeric field counts as zero, so the operand itself becomes the value
        // and keeps its type.
        if (!current || !current->isNumber())
            return by;
        if (current->isInteger() && by.isInteger())
            return Value(saturatingAdd(current->integerValue(), by.integerValue()));
        // One double is enough to make the sum a double: 5 plus 2.5 gives 7.5. Only two integers
        // take the saturating path above.
        return Value(current->numberValue() + by.numberValue());
    }
    case FieldValue::Kind::ArrayUnion: {
        Array out = current && current->isArray() ? current->arrayValue() : Array{};
        // The search covers elements appended by this same loop, so repeats in the operand are
        // added once: [1, 2] with [2, 3, 3] gives [1, 2, 3]. Duplicates already stored in the
        // field stay.
        for (const auto &e : op.operand().arrayValue())
            if (std::find(out.begin(), out.end(), e) == out.end())
                out.push_back(e);
        return Value(std::move(out));
    }
    case FieldValue::Kind::ArrayRemove: {
        Array out = current && current->isArray() ? current->arrayValue() : Array{};
        const Array &gone = op.operand().arrayValue();
        // Drops each occurrence, not just the first: [1, 2, 1] without [1] gives [2]. A field that
        // is not an array ends up as an empty one.
        std::erase_if(out, [&](const Value &e) { return std::find(gone.begin(), gone.end(), e) != gone.end(); });
        return Value(std::move(out));
    }
    case FieldValue::Kind::Delete:
        break;
    }
    return Value();
}

} // namespace

Mutation Mutation::set(Path doc, Value data)
{
    Mutation m;
    m.m_kind = Kind::Set;
    m.m_path = std::move(doc);
    // Data that is not a map is replaced by an empty map, so m_data is a map whatever the caller
    // passed.
    m.m_data = data.isMap() ? std::move(data) : Value::emptyMap();
    return m;
}

Mutation Mutation::merge(Path doc, Value data)
{
    Mutation m = set(std::move(doc), std::move(data));
    std::vector<FieldPath> mask;
    // Leaves are taken from m_data, after set() has normalised it. Empty data yields an empty but
    // present mask, so the merge changes no field, yet it still creates the document when it is
    // missing.
    leaves(m.m_data, FieldPath(), mask);
    m.m_mask = std::move(mask);
    return m;
}

Mutation Mutation::deleteDocument(Path doc)
{
    Mutation m;
    m.m_kind = Kind::Delete;
    m.m_path = std::move(doc);
    return m;
}

Mutation Mutation::fromParts(Kind kind, Path doc, Value data, std::optional<std::vector<FieldPath>> mask,
                             std::vector<FieldTransform> transforms, Precondition precondition)
{
    Mutation m;
    m.m_kind = kind;
    m.m_path = std::move(doc);
    m.m_data = std::move(data);
    m.m_mask = std::move(mask);
    m.m_transforms = std::move(transforms);
    m.m_precondition = precondition;
    return m;
}

namespace {

// Shared path of the public set and update builders. It stops at the first bad input, and
// conflicts are looked for only once each input has been sorted.
Result<Mutation> fromInputs(Mutation::Kind kind, Path doc, const FieldInputs &fields, bool merge)
{
    if (!doc.isDocument())
        return invalid("La ruta «" + doc.toString() + "» no es de un documento.");
    Value data = Value::emptyMap();
    std::vector<FieldPath> mask;
    std::vector<FieldTransform> transforms;
    std::vector<FieldPath> touched;
    const bool masked = kind == Mutation::Kind::Update || merge;
    for (const auto &[path, input] : fields) {
        if (!validField(path))
            return invalid("La ruta del campo «" + path.toString() + "» no es válida.");
        // Recorded for deletes, transforms and values alike, so a conflict is caught across
        // channels, such as a value for "a" together with an increment of "a.b".
        touched.push_back(path);
        if (input.isFieldValue()) {
            const FieldValue &fv = input.fieldValue();
            if (fv.kind() == FieldValue::Kind::Delete) {
                if (!masked)
                    return invalid("Solo se puede borrar un campo al actualizar o al fusionar.");
                // The path enters the mask but gets no entry in data; that absence is what apply()
                // reads as a deletion.
                mask.push_back(path);
                continue;
            }
            if (!validValue(fv.operand(), 1))
                return invalid("El valor del campo «" + path.toString() + "» no es válido.");
            transforms.push_back({path, fv});
            continue;
        }
        const Value &v = input.value();
        // Checking starts at the path's own length because the value will sit that deep in data:
        // for "a.b" it begins at 2, matching the count validate() makes from the root at 0.
        if (!validValue(v, static_cast<int>(path.size())))
            return invalid("El valor del campo «" + path.toString() + "» no es válido o está demasiado anidado.");
        data.set(path, v);
        // Merging {x: 1} into "a" masks "a.x" and keeps the siblings of x. An empty map has no
        // leaves, so its own path is masked and it replaces the field.
        if (merge && kind == Mutation::Kind::Set && v.isMap() && v.size() > 0) {
            std::vector<FieldPath> sub;
            leaves(v, path, sub);
            mask.insert(mask.end(), sub.begin(), sub.end());
        } else {
            mask.push_back(path);
        }
    }
    if (Status s = checkConflicts(touched); !s)
        return s.error();
    Precondition pre;
    if (kind == Mutation::Kind::Update)
        pre.kind = Precondition::Kind::Exists;
    // A masked write passes its mask even when empty. An update holding only transforms depends on
    // this: without a mask, apply() would replace all the fields with the empty data.
    return Mutation::fromParts(kind, std::move(doc), std::move(data), masked ? std::optional(std::move(mask)) : std::nullopt,
                               std::move(transforms), pre);
}

} // namespace

Result<Mutation> Mutation::set(Path doc, const FieldInputs &fields, bool merge)
{
    return fromInputs(Kind::Set, std::move(doc), fields, merge);
}

Result<Mutation> Mutation::update(Path doc, const FieldInputs &fields)
{
    return fromInputs(Kind::Update, std::move(doc), fields, false);
}

Mutation Mutation::withTransform(FieldPath field, FieldValue op) const
{
    Mutation m = *this;
    m.m_transforms.push_back({std::move(field), std::move(op)});
    return m;
}

// Replaces the precondition rather than adding to it, so on a mutation from update() the Exists
// condition is lost.
Mutation Mutation::withPrecondition(Precondition p) const
{
    Mutation m = *this;
    m.m_precondition = p;
    return m;
}

Status Mutation::validate() const
{
    if (!m_path.isDocument())
        return invalid("La ruta «" + m_path.toString() + "» no es de un documento.");
    // apply() returns for a delete before using data, mask or transforms, so they are not examined
    // here.
    if (m_kind == Kind::Delete)
        return {};
    if (!m_data.isMap() || !validValue(m_data, 0))
        return invalid("Los datos del documento no son válidos o están demasiado anidados.");
    if (m_kind == Kind::Update && !m_mask)
        return invalid("Una actualización debe indicar sus campos.");
    if (m_mask)
        for (const auto &p : *m_mask)
            if (!validField(p))
                return invalid("La ruta del campo «" + p.toString() + "» no es válida.");
    for (const auto &t : m_transforms) {
        if (!validField(t.field))
            return invalid("La ruta del campo «" + t.field.toString() + "» no es válida.");
        // The operand is checked by kind because applyTransform reads it as a number or an array
        // without testing it again.
        const Value &operand = t.op.operand();
        switch (t.op.kind()) {
        case FieldValue::Kind::Delete:
            return invalid("Un borrado de campo no es una transformación.");
        case FieldValue::Kind::Increment:
            if (!operand.isNumber())
                return invalid("Un incremento necesita un número.");
            break;
        case FieldValue::Kind::ArrayUnion:
        case FieldValue::Kind::ArrayRemove:
            if (!operand.isArray() || !validValue(operand, 1))
                return invalid("La operación de lista necesita una lista válida.");
            break;
        case FieldValue::Kind::ServerTimestamp:
            break;
        }
    }
    if (m_precondition.kind == Precondition::Kind::UpdateTime && !m_precondition.updateTime.valid())
        return invalid("La condición de la escritura no es válida.");
    return {};
}

Result<std::optional<Document>> Mutation::apply(const std::optional<Document> &base, const WriteContext &ctx) const
{
    // Comes before the delete branch, so deletes honour preconditions too. The demand that an
    // updated document exists is carried here, as apply() does not test for Kind::Update.
    switch (m_precondition.kind) {
    case Precondition::Kind::None:
        break;
    case Precondition::Kind::Exists:
        if (!base)
            return Error(Code::NotFound);
        break;
    case Precondition::Kind::Missing:
        if (base)
            return Error(Code::AlreadyExists);
        break;
    case Precondition::Kind::UpdateTime:
        if (!base || base->updateTime() != m_precondition.updateTime)
            return Error(Code::FailedPrecondition, "El documento cambió desde que se leyó.");
        break;
    }
    if (m_kind == Kind::Delete)
        return std::optional<Document>();

    // Kept apart from `fields` so that transforms can still see the values from before the write.
    // A missing document counts as an empty map.
    const Value before = base ? base->fields() : Value::emptyMap();
    Value fields;
    if (!m_mask) {
        fields = m_data;
    } else {
        fields = before;
        for (const auto &p : *m_mask) {
            // Present in data means overwrite, absent means remove. Fields outside the mask keep
            // their earlier value.
            if (const Value *v = m_data.get(p))
                fields.set(p, *v);
            else
                fields = fields.without(p);
        }
    }
    for (const auto &t : m_transforms) {
        // Reads `fields` afresh on each turn, so transforms on one field build up: increments of 1
        // and 2 over 5 give 8. The new value is complete before set() changes the map that
        // `current` points into.
        Value nuevo = applyTransform(t.op, fields.get(t.field), before.get(t.field), ctx);
        fields.set(t.field, std::move(nuevo));
    }

    Timestamp created, updated;
    // A local write keeps the times of the base, and leaves both at their default when there is
    // none. On the service the creation time survives rewrites and only the update time moves.
    if (ctx.local) {
        if (base) {
            created = base->createTime();
            updated = base->updateTime();
        }
    } else {
        created = base ? base->createTime() : ctx.commitTime;
        updated = ctx.commitTime;
    }
    return std::optional<Document>(Document(m_path, std::move(fields), created, updated));
}

} // namespace db

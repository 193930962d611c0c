#pragma once
// The special values a write may carry in place of a plain value: delete the field,
// the service's time, an increment, an array union or removal.
#include "platform/db/Value.h"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace db {

class FieldValue {
public:
    enum class Kind { Delete, ServerTimestamp, Increment, ArrayUnion, ArrayRemove };

    static FieldValue deleteField() { return FieldValue(Kind::Delete, Value()); }
    static FieldValue serverTimestamp() { return FieldValue(Kind::ServerTimestamp, Value()); }
    // Integer stays integer (saturating at the 64-bit limits); a double on either side
    // gives a double. A field that is not a number counts as 0.
    static FieldValue increment(std::int64_t by) { return FieldValue(Kind::Increment, Value(by)); }
    static FieldValue increment(double by) { return FieldValue(Kind::Increment, Value(by)); }
    // Appends the elements not already present (strict equality), each once. A field
    // that is not an array counts as an empty array.
    static FieldValue arrayUnion(Array elements) { return FieldValue(Kind::ArrayUnion, Value(std::move(elements))); }
    // Removes every element equal to one given. A field that is not an array becomes [].
    static FieldValue arrayRemove(Array elements) { return FieldValue(Kind::ArrayRemove, Value(std::move(elements))); }

    Kind kind() const { return m_kind; }
    const Value &operand() const { return m_operand; }   // the increment, or the array

    friend bool operator==(const FieldValue &, const FieldValue &) = default;

private:
    FieldValue(Kind kind, Value operand) : m_kind(kind), m_operand(std::move(operand)) {}
    Kind m_kind;
    Value m_operand;
};

// One entry of a write's input: a plain value or a FieldValue.
class FieldInput {
public:
    template <class T>
        requires std::is_constructible_v<Value, T>
    FieldInput(T &&v) : m_data(Value(std::forward<T>(v))) {}
    FieldInput(Value v) : m_data(std::move(v)) {}
    FieldInput(FieldValue fv) : m_data(std::move(fv)) {}

    bool isFieldValue() const { return m_data.index() == 1; }
    const Value &value() const { return std::get<0>(m_data); }
    const FieldValue &fieldValue() const { return std::get<1>(m_data); }

private:
    std::variant<Value, FieldValue> m_data;
};

} // namespace db

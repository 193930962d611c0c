/*
 * Wraps plain literals in db::Value so that a test can write a document inline, and brings in the
 * printers of Impresion.h so that a failed comparison reads as text.
 */
#pragma once
// Small builders for document field maps in the mapper tests.
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include "Impresion.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace doc {

using db::Value;

inline Value mapa(std::initializer_list<std::pair<std::string, Value>> e) { return Value::map(e); }
inline Value lista(std::initializer_list<Value> e) { return Value::array(e); }
inline Value vacio() { return Value::emptyMap(); }
// Takes the same milliseconds as fecha(), so one constant gives both the stored value and the date
// to compare it with.
inline Value ts(qint64 ms) { return Value(db::Timestamp::fromMillis(ms)); }
inline QDateTime fecha(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
inline Value nan() { return Value(std::numeric_limits<double>::quiet_NaN()); }
inline Value inf() { return Value(std::numeric_limits<double>::infinity()); }

constexpr qint64 kT0 = 1772704800000; // 2026-03-05 10:00 UTC

} // namespace doc

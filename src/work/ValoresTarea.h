#pragma once
// The small conversions every writer of the work area uses to build document fields.
#include "platform/db/FieldPath.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>

namespace trabajo {

inline db::FieldPath campo(const char *nombre) { return db::FieldPath::field(nombre); }

inline db::Value texto(const QString &s) { return db::Value(s.toStdString()); }

inline db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

} // namespace trabajo

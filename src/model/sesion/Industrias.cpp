#include "model/sesion/Industrias.h"

#include "model/LectorCampos.h"

#include <QLocale>

#include <cmath>

namespace {

// The value as text the way string interpolation writes it: texts as they
// are, integers in decimal, doubles with at least one decimal ("2.0") and
// otherwise in the shortest form that reads back the same ("0.1").
QString comoTexto(const db::Value &v)
{
    switch (v.type()) {
    case db::Type::String: return LectorCampos::qtexto(v.stringValue());
    case db::Type::Integer: return QString::number(v.integerValue());
    case db::Type::Double: {
        const double d = v.doubleValue();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e16)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case db::Type::Boolean: return v.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString::fromStdString(v.debugString());
    }
}

} // namespace

namespace Industrias {

QStringList leerIds(const db::Value *valor)
{
    QStringList r;
    if (!valor)
        return r;
    auto tomar = [&r](const db::Value &e) {
        const QString s = comoTexto(e).trimmed();
        if (!s.isEmpty() && !r.contains(s))
            r.append(s);
    };
    if (valor->isArray())
        for (const db::Value &e : valor->arrayValue())
            tomar(e);
    else if (valor->isString())
        tomar(*valor);
    return r;
}

} // namespace Industrias

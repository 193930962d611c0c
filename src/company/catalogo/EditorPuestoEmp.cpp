/*
 * Cleans and orders the position sheet's choices, splits its list text into entries, and settles
 * which shift and level text it shows. The functions neither call one another nor keep changing
 * state between calls, so the sheet can use them in any order.
 */
#include "company/catalogo/EditorPuestoEmp.h"
#include "model/chats/FuncionesComunes.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace EditorPuesto {

QStringList opciones(const QStringList &valores, const std::optional<QString> &propio)
{
    QStringList r;
    QSet<QString> vistos;
    auto poner = [&](const QString &v) {
        if (v.isEmpty() || vistos.contains(v))
            return;
        vistos.insert(v);
        r << v;
    };
    for (const QString &v : valores)
        poner(v);
    // Passes through the same filter, so a stored value that the catalogue no longer lists stays
    // selectable and a listed one isn't doubled.
    if (propio)
        poner(*propio);
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    std::sort(r.begin(), r.end(), [&](const QString &a, const QString &b) {
        const int k = c.compare(a, b);
        return k != 0 ? k < 0 : a < b;   // texts equal but for case still get a fixed order
    });
    return r;
}

QStringList lineas(const QString &texto)
{
    // A CRLF pair splits twice and the empty piece between is dropped below, so "a\r\nb" gives two
    // entries.
    static const QRegularExpression kSaltos(QStringLiteral("[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList r;
    for (const QString &pieza : texto.split(kSaltos)) {
        if (const QString t = taSinEspaciosNiTabs(pieza); !t.isEmpty())
            r << t;
    }
    return r;
}

QString turnoMarcado(const std::optional<QString> &tocado, const std::optional<PuestoEmpresa> &original,
                     const QString &sucursal, const QString &turnoActual, const QList<TurnoEmp> &opciones)
{
    // Even an empty picked value counts as a pick and is returned unchecked.
    if (tocado)
        return *tocado;
    if (!original || original->sucursal != sucursal)
        return QStringLiteral("principal");
    for (const TurnoEmp &t : opciones)
        if (t.id == turnoActual)
            return turnoActual;
    return QStringLiteral("principal");
}

QString etiquetaNivel(qint64 nivel)
{
    return QStringLiteral("Nivel: %1 ").arg(nivel) + (nivel == 1 ? QStringLiteral("(el más alto del área)") : QString());
}

} // namespace EditorPuesto

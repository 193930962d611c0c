/*
 * Decides what a matrix row says and which rows there are, without widgets and without state of
 * its own. An entry in a scope is written true, written false or absent, and valor turns those
 * three cases into the enum. For the absent case heredado looks in the wider scopes, and
 * lineaEstado puts both results into words. filtrar groups the catalogue by section, and
 * seccionesVisibles then gives the order in which to show those groups.
 */
#include "company/permisos/PermisosMatrizEmp.h"

#include "model/chats/FuncionesComunes.h"

namespace MatrizPermisosEmp {

ValorPermisoEmp valor(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &clave)
{
    const std::optional<bool> v = ConfigPermisosEmp::crudo(c, a, clave);
    return !v ? ValorPermisoEmp::hereda : *v ? ValorPermisoEmp::si : ValorPermisoEmp::no;
}

// Looks only above the scope itself, so a value written in `a` doesn't affect the result. With
// porOmision false, the base written true and a position written false, a person in that position
// gets false, the position gets true and the base gets false.
bool heredado(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const PermisoEmp &p,
              const std::function<QString(const QString &uid)> &puestoDe)
{
    const auto desdeBase = [&] {
        const auto it = c.base.constFind(p.clave);
        return it != c.base.cend() ? *it : p.porOmision;
    };
    switch (a.tipo) {
    case AmbitoPermisoEmp::Tipo::base:
        return p.porOmision;
    case AmbitoPermisoEmp::Tipo::puesto:
        return desdeBase();
    case AmbitoPermisoEmp::Tipo::persona: {
        const QString puesto = puestoDe ? puestoDe(a.id) : QString();
        if (!puesto.isEmpty())
            if (const auto m = c.puestos.constFind(puesto); m != c.puestos.cend())
                if (const auto it = m->constFind(p.clave); it != m->cend())
                    return *it;
        return desdeBase();
    }
    }
    return p.porOmision;
}

QString lineaEstado(ValorPermisoEmp v, bool esBase, bool heredado)
{
    if (v == ValorPermisoEmp::si)
        return QStringLiteral("Permitido explícitamente");
    if (v == ValorPermisoEmp::no)
        return QStringLiteral("Bloqueado explícitamente");
    if (esBase)
        return heredado ? QStringLiteral("De fábrica: todo el equipo") : QStringLiteral("De fábrica: solo administradores");
    return heredado ? QStringLiteral("Hereda: permitido") : QStringLiteral("Hereda: bloqueado");
}

QMap<QString, QList<PermisoEmp>> filtrar(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &busqueda,
                                          bool soloPersonalizados)
{
    QMap<QString, QList<PermisoEmp>> r;
    for (const PermisoEmp &p : kCatalogoPermisosEmp()) {
        // Tests whether an entry exists, not what it says: a right written as false is customised
        // too and stays.
        if (soloPersonalizados && !ConfigPermisosEmp::crudo(c, a, p.clave))
            continue;
        if (!busqueda.isEmpty() && !p.seccion.contains(busqueda, Qt::CaseInsensitive) &&
            !p.etiqueta.contains(busqueda, Qt::CaseInsensitive) && !p.descripcion.contains(busqueda, Qt::CaseInsensitive))
            continue;
        r[p.seccion].append(p);
    }
    return r;
}

QStringList seccionesVisibles(const QMap<QString, QList<PermisoEmp>> &porSeccion)
{
    QStringList r;
    // A QMap iterates its keys sorted, so the order comes from the catalogue's own section list.
    for (const QString &s : seccionesPermisoEmp())
        if (!porSeccion.value(s).isEmpty())
            r << s;
    return r;
}

QString subtitulo(bool incompleto, const QString &nombreAmbito, int escritas)
{
    if (incompleto)
        return QStringLiteral("Elige a quién configurar");
    if (escritas == 0)
        return nombreAmbito + QStringLiteral(" · sin cambios");
    return nombreAmbito + QStringLiteral(" · ") + taConteo(escritas, QStringLiteral("personalizado"), QStringLiteral("personalizados"));
}

QStringList segmentos(bool esBase)
{
    return {esBase ? QStringLiteral("Fábrica") : QStringLiteral("Hereda"), QStringLiteral("Sí"), QStringLiteral("No")};
}

} // namespace MatrizPermisosEmp

/*
 * Builds the permission table from the catalogue macro and answers lookups on it. The enum, the
 * count and the table all expand the same list, so a permission's number is also its row, and
 * adding a line to the list updates the three together.
 */
#include "permissions/TaPermiso.h"

#include <QHash>

namespace TaPermisos {

namespace {

struct Ficha {
    QString clave;
    QString accion;
    bool porDefecto;
    bool direccion;
};

const std::array<Ficha, kCantidad> &fichas()
{
    static const std::array<Ficha, kCantidad> tabla = {{
#define TA_PERMISO_FICHA(caso, accion, porDefecto, direccion) \
    {QStringLiteral(#caso), QString::fromUtf8(accion), porDefecto, direccion},
        TA_PERMISOS(TA_PERMISO_FICHA)
#undef TA_PERMISO_FICHA
    }};
    return tabla;
}

const Ficha &ficha(TaPermiso p) { return fichas()[std::size_t(p)]; }

} // namespace

const std::array<TaPermiso, kCantidad> &todos()
{
    static const std::array<TaPermiso, kCantidad> lista = [] {
        std::array<TaPermiso, kCantidad> l{};
        // Valid because the enumerators have no explicit values and so run from 0 without gaps.
        for (int i = 0; i < kCantidad; ++i)
            l[std::size_t(i)] = TaPermiso(i);
        return l;
    }();
    return lista;
}

const QString &clave(TaPermiso p) { return ficha(p).clave; }

std::optional<TaPermiso> desdeClave(const QString &texto)
{
    // Filled on the first call by reversing clave(); the keys are enumerator names, so no two can
    // collide.
    static const QHash<QString, TaPermiso> porClave = [] {
        QHash<QString, TaPermiso> h;
        for (TaPermiso p : todos())
            h.insert(clave(p), p);
        return h;
    }();
    const auto it = porClave.constFind(texto);
    if (it == porClave.cend())
        return std::nullopt;
    return *it;
}

const QString &accion(TaPermiso p) { return ficha(p).accion; }

bool porDefecto(TaPermiso p) { return ficha(p).porDefecto; }

bool deDireccion(TaPermiso p) { return ficha(p).direccion; }

QString motivoPuesto(TaPermiso p)
{
    // vaciarChats gives "Esto es de Dirección: solo un administrador puede vaciar chats."; the
    // action words must therefore read well after "puede".
    if (deDireccion(p))
        return QStringLiteral("Esto es de Dirección: solo un administrador puede ") + accion(p) + QLatin1Char('.');
    return QStringLiteral("Tu puesto no puede ") + accion(p) + QStringLiteral(". Pídeselo a un administrador.");
}

} // namespace TaPermisos

#include "company/SeccionEmpresa.h"

namespace {

struct Fila {
    SeccionEmpresa s;
    const char *id;
    const char *titulo;
    const char *subtitulo;
    const char *icono;
    quint32 claro;
    quint32 oscuro;
    bool soloAdmin;
    const char *grupo;
    // Offered to administrators and to holders of `aprobarIngresos` alone: the service lets
    // nobody else read the join requests.
    bool soloQuienApruebaIngresos = false;
};

// Tint 0 marks the company accent.
const Fila kFilas[] = {
    {SeccionEmpresa::resumen, "resumen", "Resumen", "Tu empresa de un vistazo", "square.grid.2x2.fill", 0, 0, false,
     "Mi Empresa"},
    {SeccionEmpresa::directorio, "directorio", "Directorio", "El equipo", "person.2.fill", 0xFF34C759, 0xFF30D158, false,
     "Equipo"},
    {SeccionEmpresa::organigrama, "organigrama", "Organigrama", "Estructura", "person.3.fill", 0xFFCB30E0, 0xFFDB34F2,
     false, "Equipo"},
    {SeccionEmpresa::wiki, "wiki", "Wiki", "Conocimiento", "book.closed.fill", 0xFFFF8D28, 0xFFFF9230, false,
     "Conocimiento y memoria"},
    {SeccionEmpresa::memoria, "memoria", "Compromisos", "Lo que se acordó", "hand.raised.fill", 0xFF14B8A6, 0xFF2DD4BF,
     false, "Conocimiento y memoria"},
    {SeccionEmpresa::decisiones, "decisiones", "Decisiones", "Lo que se decidió", "flag.fill", 0xFFCB30E0, 0xFFDB34F2,
     false, "Conocimiento y memoria"},
    {SeccionEmpresa::solicitudes, "solicitudes", "Solicitudes", "RH · Compras · TI", "tray.full.fill", 0xFFFF383C,
     0xFFFF4245, false, "Operación"},
    {SeccionEmpresa::ingresos, "ingresos", "Solicitudes de ingreso", "Aprobar quién entra",
     "person.crop.circle.badge.checkmark", 0xFF0088FF, 0xFF0091FF, false, "Equipo", true},
    {SeccionEmpresa::reportes, "reportes", "Reportes", "Contenido y personas denunciadas", "flag.fill", 0xFFFF383C,
     0xFFFF4245, true, "Ajustes"},
    {SeccionEmpresa::catalogos, "catalogos", "Áreas y sucursales", "Áreas, puestos y sucursales", "square.grid.3x3.fill",
     0xFFCB30E0, 0xFFDB34F2, false, "Equipo"},
    {SeccionEmpresa::permisos, "permisos", "Permisos", "Qué puede hacer cada puesto", "lock.shield.fill", 0xFF14B8A6,
     0xFF2DD4BF, true, "Equipo"},
    {SeccionEmpresa::ficha, "ficha", "Información", "Misión, visión y contacto", "building.2.fill", 0, 0, false,
     "Mi Empresa"},
};

const Fila &fila(SeccionEmpresa s)
{
    return kFilas[int(s)];
}

} // namespace

namespace SeccionesEmpresa {

const QList<SeccionEmpresa> &todas()
{
    static const QList<SeccionEmpresa> t = [] {
        QList<SeccionEmpresa> l;
        for (const Fila &f : kFilas)
            l.append(f.s);
        return l;
    }();
    return t;
}

QString id(SeccionEmpresa s)
{
    return QString::fromLatin1(fila(s).id);
}

std::optional<SeccionEmpresa> desdeId(const QString &id)
{
    for (const Fila &f : kFilas)
        if (id == QLatin1String(f.id))
            return f.s;
    return std::nullopt;
}

QString titulo(SeccionEmpresa s)
{
    return QString::fromUtf8(fila(s).titulo);
}

QString subtitulo(SeccionEmpresa s)
{
    return QString::fromUtf8(fila(s).subtitulo);
}

QString icono(SeccionEmpresa s)
{
    return QString::fromLatin1(fila(s).icono);
}

TaColor color(SeccionEmpresa s)
{
    const Fila &f = fila(s);
    if (f.claro == 0)
        return TaColor::marca();
    return TaColor(taQColor(f.oscuro), taQColor(f.claro));
}

bool soloAdmin(SeccionEmpresa s)
{
    return fila(s).soloAdmin;
}

QString grupo(SeccionEmpresa s)
{
    return QString::fromUtf8(fila(s).grupo);
}

const QStringList &grupos()
{
    static const QStringList g{QStringLiteral("Mi Empresa"), QStringLiteral("Conocimiento y memoria"),
                               QStringLiteral("Equipo"), QStringLiteral("Operación")};
    return g;
}

bool ofrecida(SeccionEmpresa s, bool soyAdmin, bool apruebaIngresos)
{
    const Fila &f = fila(s);
    if (soyAdmin)
        return true;
    return !f.soloAdmin && (!f.soloQuienApruebaIngresos || apruebaIngresos);
}

QList<SeccionEmpresa> de(const QString &g, bool soyAdmin, bool apruebaIngresos)
{
    QList<SeccionEmpresa> r;
    for (const Fila &f : kFilas)
        if (g == QString::fromUtf8(f.grupo) && ofrecida(f.s, soyAdmin, apruebaIngresos))
            r.append(f.s);
    return r;
}

QList<SeccionEmpresa> visibles(bool soyAdmin, bool apruebaIngresos)
{
    QList<SeccionEmpresa> r;
    for (const Fila &f : kFilas)
        if (f.s != SeccionEmpresa::resumen && f.s != SeccionEmpresa::reportes && ofrecida(f.s, soyAdmin, apruebaIngresos))
            r.append(f.s);
    return r;
}

} // namespace SeccionesEmpresa

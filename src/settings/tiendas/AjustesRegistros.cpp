/*
 * Turns loosely typed member documents into settings records, and a profile into the text an edit
 * form holds. Each field is read on its own with its own default, so one bad value does not spoil
 * the rest. Birthdays are the involved case: they are put together from two fields and pass
 * through ajustesFecha(), which refuses days the calendar lacks.
 */
#include "settings/tiendas/AjustesRegistros.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include <QTimeZone>

using namespace LectorCampos;

QDateTime ajustesCumpleNeutro()
{
    return QDateTime::fromSecsSinceEpoch(788961600, Qt::UTC);
}

std::optional<QDateTime> ajustesFecha(int anio, int mes, int dia)
{
    const QDate d(anio, mes, dia);
    if (!d.isValid())
        return std::nullopt;
    // Noon keeps clear of the clock changes that make midnight a missing hour in some time zones.
    const QDateTime r(d, QTime(12, 0));
    if (!r.isValid())
        return std::nullopt;
    return r;
}

namespace {

QStringList lista(const db::Value &d, std::string_view k)
{
    return listaTextos(campo(d, k)).value_or(QStringList());
}

// `omision` is used only when texto() gives no value.
QString txt(const db::Value &d, std::string_view k, const QString &omision = {})
{
    return texto(campo(d, k)).value_or(omision);
}

// "03-15" without `cumpleAnio` gives 15 March 1995. Parts after the second are ignored, and a text
// that starts with the year, such as "1990-03-15", gives none because 1990 is no month.
std::optional<QDateTime> cumpleDe(const db::Value &d)
{
    const int anio = int(entero(campo(d, "cumpleAnio")).value_or(1995));
    const QStringList partes = txt(d, "cumple").split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (partes.size() < 2)
        return std::nullopt;
    bool okMes = false, okDia = false;
    const int mes = partes[0].toInt(&okMes, 10);
    const int dia = partes[1].toInt(&okDia, 10);
    if (!okMes || !okDia || mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return std::nullopt;
    // The check above lets 31 April or 29 February 1995 through; ajustesFecha() turns them into
    // none.
    return ajustesFecha(anio, mes, dia);
}

} // namespace

AjustesPerfil AjustesPerfil::mapear(const db::Value *datos)
{
    AjustesPerfil p;
    if (!datos || !datos->isMap())
        return p;
    const db::Value &d = *datos;
    // Set for any map, even an empty one: it tells a document with nothing but defaults from no
    // document.
    p.existe = true;
    p.nombre = TaIdentidad::nombrePublico(texto(campo(d, "nombre")));
    p.puesto = txt(d, "puesto");
    p.puestoId = txt(d, "puestoId");
    p.area = txt(d, "area");
    p.departamento = txt(d, "departamento");
    p.sucursal = txt(d, "sucursal");
    p.nivel = entero(campo(d, "nivel"));
    p.reportaA = txt(d, "reportaA");
    p.ingreso = fecha(campo(d, "ingreso"));
    p.telefono = txt(d, "telefono");
    p.bio = txt(d, "bio");
    p.fotoUrl = txt(d, "fotoUrl");
    p.email = txt(d, "email");
    p.rol = txt(d, "rol", QStringLiteral("member"));
    p.activo = booleano(campo(d, "activo")).value_or(true);
    p.estado = txt(d, "estado");
    p.estadoHasta = fecha(campo(d, "estadoHasta"));
    p.habilidades = lista(d, "habilidades");
    p.certificaciones = lista(d, "certificaciones");
    p.logros = lista(d, "logros");
    p.fondoChat = txt(d, "fondoChat", QStringLiteral("tandelo"));
    p.fondoChatFoto = txt(d, "fondoChatFoto");
    p.cumple = cumpleDe(d);
    // An entry that is not boolean gets no key, so whoever reads `prefs` can tell "not set" from
    // false.
    if (const db::Value *m = campo(d, "prefsNotif"); m && m->isMap())
        for (const auto &[k, v] : m->mapValue())
            if (v.isBoolean())
                p.prefs.insert(qtexto(k), v.boolValue());
    return p;
}

AjustesBorrador::AjustesBorrador(const AjustesPerfil &perfil)
{
    nombre = perfil.nombre;
    telefono = perfil.telefono;
    bio = perfil.bio;
    const QString sep = QStringLiteral(", ");
    habilidades = perfil.habilidades.join(sep);
    certificaciones = perfil.certificaciones.join(sep);
    logros = perfil.logros.join(sep);
    // Without a birthday the draft keeps its neutral date, and only `tieneCumple` tells that from
    // a real 1 January 1995.
    if (perfil.cumple) {
        tieneCumple = true;
        cumple = *perfil.cumple;
    }
}

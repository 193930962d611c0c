/*
 * Joins the reports held by the store with the people in the directory to produce a filtered list,
 * the wording of each report and the actions it offers. A change in either source, in the tab or
 * search, or in a pending confirmation goes out through the one signal cambio, with no details, so
 * a listener reads again what it shows. Destructive actions take two steps: ejecutar keeps a copy
 * of the report and signals, then borrarConfirmado or bajaConfirmada hands it to the stores and
 * clears it. The remaining state changes go to the store at once.
 */
#include "company/reportes/ReportesEstadoEmp.h"

#include "company/comun/CambioEmp.h"

#include "model/chats/FuncionesComunes.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QGuiApplication>
#include <QClipboard>

namespace EstadoReporteEmp {
TaColor color(const QString &estado)
{
    // Any other state (dismissed) is grey.
    static constexpr struct {
        QStringView estado;
        // Holds the function rather than a colour, so the colour is asked for at each call and not
        // fixed when the table is built.
        TaColor (*color)();
    } kColores[] = {{u"nuevo", TaColor::rojo}, {u"revisado", TaColor::azul}, {u"accion_tomada", TaColor::verde}};
    for (const auto &c : kColores)
        if (c.estado == estado)
            return c.color();
    return TaColor::gris();
}
} // namespace EstadoReporteEmp

namespace TextosReportesEmp {
namespace {
QString conCuenta(qsizetype n, const char *cola)
{
    // The tail is ignored at zero, which is why etiquetaEstado can pass an empty one; with 3 and "
    // por revisar" the result is "3 por revisar".
    return n == 0 ? QStringLiteral("Sin reportes pendientes") : QString::number(n) + QString::fromUtf8(cola);
}
} // namespace
QString subtitulo(qsizetype n) { return conCuenta(n, " por revisar"); }
QString tituloEstado(qsizetype n) { return conCuenta(n, " sin revisar"); }
QString etiquetaEstado(qsizetype n)
{
    return n == 0 ? conCuenta(n, "") : taConteo(n, QStringLiteral("reporte sin revisar"), QStringLiteral("reportes sin revisar"));
}
QString ayudaEstado(qsizetype n) { return etiquetaEstado(n); }
} // namespace TextosReportesEmp

namespace {
EntradaAccionReporte entrada(AccionReporte a, const char *t, const char *i, bool d = false)
{
    // The literals are decoded as UTF-8 because the titles carry accents and «».
    return {a, QString::fromUtf8(t), QString::fromUtf8(i), d};
}
} // namespace

ReportesEstadoEmp::ReportesEstadoEmp(QString empresaId, QString miUid, bool soyAdmin, ReportesStore &store,
                                     DirectorioEmpresaStore &directorio, QObject *parent)
    : QObject(parent), m_empresaId(std::move(empresaId)), m_miUid(std::move(miUid)), m_soyAdmin(soyAdmin), m_store(store),
      m_directorio(directorio)
{
    // Signal to signal: nothing is computed here. Both stores are held by reference and must
    // outlive this object.
    connect(&m_store, &ReportesStore::cambio, this, &ReportesEstadoEmp::cambio);
    connect(&m_directorio, &DirectorioEmpresaStore::cambio, this, &ReportesEstadoEmp::cambio);
}

void ReportesEstadoEmp::setFiltro(FiltroReportes f)
{
    if (cambiarEmp(m_filtro, f))
        emit cambio();
}

void ReportesEstadoEmp::setBusqueda(const QString &b)
{
    if (cambiarEmp(m_busqueda, b))
        emit cambio();
}

const QList<ReporteEmpresa> &ReportesEstadoEmp::lista()
{
    // Indexed by the enum's numeric value, so these names must stay in the order of
    // FiltroReportes, one for each value.
    static const char *const kFiltros[] = {"pendientes", "resueltos", "todos"};
    // A key looks like "7|pendientes|ana". The search goes last because it is free text: a "|"
    // typed in it cannot be mistaken for one of the separators before it.
    const QString clave = QString::number(m_store.revision()) + QLatin1Char('|') + QLatin1String(kFiltros[int(m_filtro)]) +
                          QLatin1Char('|') + m_busqueda;
    return m_memo.leer(clave, [&] {
        QList<ReporteEmpresa> r;
        for (const ReporteEmpresa &x : m_store.reportes()) {
            const bool nuevo = x.estado == QLatin1String("nuevo");
            // Only "nuevo" counts as pending. Any other state, even one unknown here, falls under
            // resueltos: a "descartado" report is skipped in pendientes and kept in the other two
            // tabs.
            if ((m_filtro == FiltroReportes::pendientes && !nuevo) || (m_filtro == FiltroReportes::resueltos && nuevo))
                continue;
            if (!m_busqueda.isEmpty()) {
                const auto tiene = [&](const QString &t) { return t.contains(m_busqueda, Qt::CaseInsensitive); };
                // One matching field is enough. Names are compared as displayed, not as stored, so
                // a report can be found by the name the directory gives. Case is ignored but
                // accents are not: "publicacion" does not match "publicación".
                if (!tiene(nombreReportado(x)) && !tiene(nombreReportante(x)) && !tiene(tituloMotivoReporteEmp(x.motivo)) &&
                    !tiene(etiquetaTipoReporteEmp(x.tipo)) && !tiene(x.textoContenido) && !tiene(x.notas))
                    continue;
            }
            r.append(x);
        }
        return r;
    });
}

namespace {
QString nombreDe(const DirectorioEmpresaStore &dir, const QString &copia, const QString &uid)
{
    // A report without a uid skips the lookup and relies on its stored copy of the name.
    const std::optional<MiembroDirectorioEmp> m = uid.isEmpty() ? std::nullopt : dir.por(uid);
    return nombreVisibleEmp(copia, m ? m->nombre : QString(), m ? m->handle : QString(), QStringLiteral("Sin nombre"));
}
} // namespace

QString ReportesEstadoEmp::nombreReportado(const ReporteEmpresa &r) const
{
    return nombreDe(m_directorio, r.reportadoNombre, r.reportadoUid);
}

QString ReportesEstadoEmp::nombreReportante(const ReporteEmpresa &r) const
{
    return nombreDe(m_directorio, r.reportanteNombre, r.reportanteUid);
}

std::optional<QString> ReportesEstadoEmp::rutaModerable(const ReporteEmpresa &r) const
{
    if (!r.conexionId.isEmpty())
        return std::nullopt;
    return rutaModerableReporteEmp(r, m_empresaId);
}

bool ReportesEstadoEmp::bajaAplicable(const ReporteEmpresa &r) const
{
    if (!r.conexionId.isEmpty() || r.reportadoUid.isEmpty() || r.reportadoUid == m_miUid)
        return false;
    const std::optional<MiembroDirectorioEmp> m = m_directorio.por(r.reportadoUid);
    // Someone already inactive gets false, so the action is not offered again after it has taken
    // effect.
    return m && m->activo;
}

// Built in blocks, with separators added only beside entries that exist. A non-administrator gets
// just the copy entry; an administrator with a new report, a deletable document and an active
// person gets all eight, two of them separators. "Acción tomada" does not depend on the state, so
// a closed report can still be moved to it.
QList<EntradaAccionReporte> ReportesEstadoEmp::menu(const ReporteEmpresa &r) const
{
    using A = AccionReporte;
    QList<EntradaAccionReporte> l;
    if (m_soyAdmin && r.estado == QLatin1String("nuevo")) {
        l.append(entrada(A::revisado, "Revisado", "checkmark.circle"));
        l.append(entrada(A::descartar, "Descartar", "xmark.circle"));
        l.append(entrada(A::separador, "", ""));
    }
    if (m_soyAdmin)
        l.append(entrada(A::accionTomada, "Marcar «Acción tomada»", "flag.checkered"));
    l.append(entrada(A::copiar, "Copiar el contenido", "doc.on.doc"));
    const bool ruta = rutaModerable(r).has_value();
    const bool baja = bajaAplicable(r);
    if (m_soyAdmin && (ruta || baja)) {
        l.append(entrada(A::separador, "", ""));
        if (ruta)
            l.append(entrada(A::borrarContenido, "Borrar el contenido", "trash", true));
        if (baja)
            l.append(entrada(A::darDeBaja, "Dar de baja a la persona", "person.crop.circle.badge.xmark", true));
    }
    return l;
}

QList<EntradaAccionReporte> ReportesEstadoEmp::tomarAccion(const ReporteEmpresa &r) const
{
    using A = AccionReporte;
    QList<EntradaAccionReporte> l;
    const bool ruta = rutaModerable(r).has_value();
    const bool baja = bajaAplicable(r);
    if (ruta)
        l.append(entrada(A::borrarContenido, "Borrar el contenido", "trash", true));
    if (baja)
        l.append(entrada(A::darDeBaja, "Dar de baja a la persona", "person.crop.circle.badge.xmark", true));
    // The separator needs a destructive entry above it; otherwise the menu would open with a line.
    if (ruta || baja)
        l.append(entrada(A::separador, "", ""));
    l.append(entrada(A::accionTomada, "Marcar «Acción tomada»", "flag.checkered"));
    return l;
}

QString ReportesEstadoEmp::ayudaTomarAccion(const ReporteEmpresa &r) const
{
    if (!m_soyAdmin)
        return QStringLiteral("Solo un administrador puede moderar");
    // Uses the same two tests as tomarAccion, so the help and the entries must change together.
    if (rutaModerable(r) || bajaAplicable(r))
        return QStringLiteral("Borrar el contenido, dar de baja o marcar «Acción tomada»");
    return QStringLiteral("Sin contenido moderable en tu empresa y sin baja aplicable: solo se puede marcar «Acción tomada»");
}

QString ReportesEstadoEmp::textoACopiar(const ReporteEmpresa &r) const
{
    return r.textoContenido.isEmpty() ? nombreReportado(r) : r.textoContenido;
}

void ReportesEstadoEmp::ejecutar(AccionReporte a, const ReporteEmpresa &r)
{
    switch (a) {
    case AccionReporte::revisado: m_store.resolver(r, QStringLiteral("revisado"), QStringLiteral("Reporte marcado como revisado.")); break;
    case AccionReporte::descartar: m_store.resolver(r, QStringLiteral("descartado"), QStringLiteral("Reporte descartado.")); break;
    case AccionReporte::accionTomada:
        m_store.resolver(r, QStringLiteral("accion_tomada"), QStringLiteral("Reporte marcado como «Acción tomada»."));
        break;
    case AccionReporte::borrarContenido: {
        // A copy, so the confirmation does not depend on the caller's report or on the list being
        // rebuilt meanwhile.
        m_confirmarBorrado = r;
        // Cleared before the read, or the chat of an earlier confirmation would show until the new
        // title arrives.
        m_tituloChatBorrado.clear();
        // The confirmation names the chat as its members know it; it reads once and fills in.
        const QString id = r.id;
        m_store.leerTituloChat(r, this, [this, id](const QString &titulo) {
            // The answer may come after the confirmation was closed or armed for another report.
            // If A was cancelled and B is now armed, A's title is dropped because the ids differ.
            // An empty title equals the cleared one and causes no signal.
            if (!m_confirmarBorrado || m_confirmarBorrado->id != id || titulo == m_tituloChatBorrado)
                return;
            m_tituloChatBorrado = titulo;
            emit cambio();
        });
        // The confirmation is announced without waiting for the title; the text simply leaves the
        // chat out until then.
        emit cambio();
        break;
    }
    case AccionReporte::darDeBaja:
        m_confirmarBaja = r;
        emit cambio();
        break;
    case AccionReporte::copiar:
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(textoACopiar(r));
        break;
    case AccionReporte::separador: break;
    }
}

QString ReportesEstadoEmp::tituloBorrado() const
{
    const QString tipo = m_confirmarBorrado ? m_confirmarBorrado->tipo : QString();
    return QStringLiteral("¿Borrar ") + etiquetaTipoReporteEmp(tipo).toLower() + QStringLiteral("?");
}

QString ReportesEstadoEmp::loQueSeBorra() const
{
    if (!m_confirmarBorrado)
        return QStringLiteral("este contenido");
    const ReporteEmpresa &r = *m_confirmarBorrado;
    // The author as the directory names them; a report without a name says none rather than "Sin nombre".
    const QString quien = r.reportadoUid.trimmed().isEmpty() && r.reportadoNombre.trimmed().isEmpty() ? QString() : nombreReportado(r);
    // Also catches a report that has a uid but for which no name was found.
    const QString de = quien.isEmpty() || quien == u"Sin nombre" ? QString() : QStringLiteral(" de ") + quien;
    // Only messages mention the chat, although the title is requested for every kind.
    if (r.tipo == u"mensaje")
        return QStringLiteral("el mensaje") + de +
               (m_tituloChatBorrado.isEmpty() ? QString() : QStringLiteral(" en «") + m_tituloChatBorrado + QStringLiteral("»"));
    if (r.tipo == u"publicacion")
        return QStringLiteral("la publicación") + de + QStringLiteral(" en el muro");
    if (r.tipo == u"comentario")
        return QStringLiteral("el comentario") + de + QStringLiteral(" en el muro");
    if (r.tipo == u"historia")
        return QStringLiteral("la historia") + de;
    return QStringLiteral("este contenido");
}

QString ReportesEstadoEmp::mensajeBorrado() const
{
    return QStringLiteral("Se borrará ") + loQueSeBorra() +
           QStringLiteral(".\n\nSe elimina para todos. El reporte queda como «Acción tomada» (no se borra: es la evidencia de que se "
                          "moderó).");
}

QString ReportesEstadoEmp::tituloBaja() const
{
    if (!m_confirmarBaja)
        return {};
    const std::optional<MiembroDirectorioEmp> m = m_directorio.por(m_confirmarBaja->reportadoUid);
    // The fallback is empty here instead of "Sin nombre", so a nameless person leads to the
    // generic question below.
    const QString nombre = nombreVisibleEmp(m_confirmarBaja->reportadoNombre, m ? m->nombre : QString(), m ? m->handle : QString(), {});
    return nombre.isEmpty() ? QStringLiteral("¿Dar de baja a esta persona?") : QStringLiteral("¿Dar de baja a ") + nombre + QStringLiteral("?");
}

void ReportesEstadoEmp::borrarConfirmado()
{
    if (m_confirmarBorrado)
        m_store.borrarContenido(*m_confirmarBorrado);
    cerrarConfirmaciones();
}

void ReportesEstadoEmp::bajaConfirmada()
{
    if (m_confirmarBaja) {
        // The member is looked up again on confirming, since the directory may have changed while
        // the question was open. If the person is no longer found, nothing is written and the
        // confirmation just closes.
        if (const std::optional<MiembroDirectorioEmp> m = m_directorio.por(m_confirmarBaja->reportadoUid)) {
            m_directorio.establecerActivo(m_empresaId, *m, false, m_soyAdmin);
            m_store.resolver(*m_confirmarBaja, QStringLiteral("accion_tomada"),
                             m->nombre + QStringLiteral(" quedó dada de baja y el reporte cerrado."));
        }
    }
    cerrarConfirmaciones();
}

// Both confirming methods call this last, because the reset destroys the report they are still
// passing by reference. The signal goes out even if nothing was armed.
void ReportesEstadoEmp::cerrarConfirmaciones()
{
    m_confirmarBorrado.reset();
    m_confirmarBaja.reset();
    emit cambio();
}

/*
 * Turns stored report documents into ReporteEmpresa records and carries an administrator's
 * verdicts back to the database. A delivery of the live query passes through mapear and aplicar to
 * asignar, which fills both lists and raises the revision; cambio then tells the views. The two
 * writing methods leave the lists alone: they speak through the notice, and a new state shows once
 * the listener delivers it. They depend on the company that empezar stored, so a call made after
 * stop writes nothing. The free functions decide which document a report may delete and which
 * words and symbol stand for its stored values.
 */
#include "company/reportes/ReportesStore.h"

#include "company/comun/CamposRegistroEmp.h"
#include "company/comun/EscuchasEmpresa.h"
#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"
#include "platform/db/FieldValue.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace {

QString textoDe(const db::Value &datos, const char *clave, const QString &siNo = {})
{
    return LectorCampos::texto(datos.get(std::string_view(clave))).value_or(siNo);
}

// An id becomes one segment of a document path: "a/b" would add a level and point at a different
// document, and an empty id would leave a gap.
bool idUsable(const QString &id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/'));
}

} // namespace

namespace {

// The fields that leerTextosEmp copies as plain text. The reason, the state and the two names stay
// out because mapear gives them a default or a clean-up of their own.
constexpr CampoTextoEmp<ReporteEmpresa> kTextosReporte[] = {
    {&ReporteEmpresa::tipo, "tipo"},
    {&ReporteEmpresa::reportadoUid, "reportadoUid"},
    {&ReporteEmpresa::reportanteUid, "reportanteUid"},
    {&ReporteEmpresa::contenidoId, "contenidoId"},
    {&ReporteEmpresa::contenidoPath, "contenidoPath"},
    {&ReporteEmpresa::chatId, "chatId"},
    {&ReporteEmpresa::conexionId, "conexionId"},
    {&ReporteEmpresa::textoContenido, "textoContenido"},
    {&ReporteEmpresa::notas, "notas"},
    {&ReporteEmpresa::resueltoPor, "resueltoPor"},
};

} // namespace

ReporteEmpresa ReporteEmpresa::mapear(const QString &id, const db::Value &datos)
{
    ReporteEmpresa r;
    r.id = id;
    leerTextosEmp(r, datos, kTextosReporte);
    // A report stored without these two reads as "otro" and "nuevo", so one lacking its state
    // still enters m_nuevos and waits for a verdict.
    r.motivo = textoDe(datos, "motivo", QStringLiteral("otro"));
    r.estado = textoDe(datos, "estado", QStringLiteral("nuevo"));
    r.reportadoNombre = ReportesStore::copiaDeNombre(datos.get(std::string_view("reportadoNombre")));
    r.reportanteNombre = ReportesStore::copiaDeNombre(datos.get(std::string_view("reportanteNombre")));
    r.ts = LectorCampos::fecha(datos.get(std::string_view("ts")));
    r.resueltoTs = LectorCampos::fecha(datos.get(std::string_view("resueltoTs")));
    return r;
}

// Builds the path from trimmed ids where they are enough, and returns the stored path only after
// comparing it piece by piece with this company and this content. borrarContenido deletes whatever
// comes back, so a looser match here would widen what a report can remove.
std::optional<QString> rutaModerableReporteEmp(const ReporteEmpresa &r, const QString &empresaId)
{
    const QString empresa = taSinEspaciosNiTabs(empresaId);
    const QString contenido = taSinEspaciosNiTabs(r.contenidoId);
    QString conexion = taSinEspaciosNiTabs(r.conexionId);
    if (conexion.contains(QLatin1Char('/')))
        conexion.clear();
    if (empresa.isEmpty() || !idUsable(contenido))
        return std::nullopt;
    // Of the kinds handled below, a message is the one with a place under conexiones/; a post,
    // story or comment that names a connection has no path in this company.
    if (!conexion.isEmpty() && r.tipo != QLatin1String("mensaje"))
        return std::nullopt;
    if (r.tipo == QLatin1String("mensaje")) {
        const QString chat = taSinEspaciosNiTabs(r.chatId);
        if (!idUsable(chat))
            return std::nullopt;
        const QString raiz = conexion.isEmpty() ? QStringLiteral("empresas/") + empresa : QStringLiteral("conexiones/") + conexion;
        // A thread's reply, by its stored path under the message it answers (the service wrote it).
        const QStringList piezas = r.contenidoPath.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        // With company e1, chat c1 and content h1, "empresas/e1/chats/c1/mensajes/m1/hilo/h1"
        // splits into 8 pieces and is returned as stored. The parent message m1 is known from that
        // path alone, which is why the ids cannot rebuild it.
        if (conexion.isEmpty() && piezas.size() == 8 && piezas[0] == u"empresas" && piezas[1] == empresa &&
            piezas[2] == u"chats" && piezas[3] == chat && piezas[4] == u"mensajes" && idUsable(piezas[5]) &&
            piezas[6] == u"hilo" && piezas[7] == contenido)
            return r.contenidoPath;
        // Any other stored path is ignored and the ids decide: e1, c1 and m1 give
        // empresas/e1/chats/c1/mensajes/m1, or conexiones/x1/chats/c1/mensajes/m1 when the
        // connection is x1.
        return raiz + QStringLiteral("/chats/") + chat + QStringLiteral("/mensajes/") + contenido;
    }
    if (r.tipo == QLatin1String("publicacion"))
        return QStringLiteral("empresas/%1/muro/%2").arg(empresa, contenido);
    if (r.tipo == QLatin1String("historia"))
        return QStringLiteral("empresas/%1/historias/%2").arg(empresa, contenido);
    if (r.tipo == QLatin1String("comentario")) {
        // A comment lives under its post, and the post's id appears in the stored path but in no
        // field, so without a matching path of 6 pieces there is nothing to delete.
        const QStringList piezas = r.contenidoPath.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (piezas.size() == 6 && piezas[0] == u"empresas" && piezas[1] == empresa && piezas[2] == u"muro" &&
            !piezas[3].isEmpty() && piezas[4] == u"comentarios" && piezas[5] == contenido)
            return r.contenidoPath;
    }
    // A reported person ("usuario") and any unknown kind end here.
    return std::nullopt;
}

namespace {

// A report's kind as the inbox shows it: its label and its symbol; the last row is any other kind.
struct TipoReporte {
    QStringView tipo;
    const char *etiqueta;
    const char *icono;
};
constexpr TipoReporte kTipos[] = {
    {u"mensaje", "Mensaje de chat", "bubble.left.and.bubble.right.fill"},
    {u"publicacion", "Publicación del muro", "doc.richtext.fill"},
    {u"comentario", "Comentario", "text.bubble.fill"},
    {u"historia", "Historia", "camera.viewfinder"},
    {u"usuario", "Persona", "person.crop.circle.fill"},
    {{}, "Contenido", "flag.fill"},
};

const TipoReporte &tipoReporte(const QString &tipo)
{
    // The search stops before the last row and find_if returns that end position when nothing
    // matches, so the dereference lands on the "Contenido" row for an unknown or empty kind. New
    // kinds go above that row.
    const auto es = [&](const TipoReporte &t) { return t.tipo == tipo; };
    return *std::find_if(std::begin(kTipos), std::end(kTipos) - 1, es);
}

// A stored value and the words it is shown with.
struct PalabrasDe {
    QStringView valor;
    const char *texto;
};
constexpr PalabrasDe kMotivos[] = {
    {u"spam", "Spam o engaño"},
    {u"acoso", "Acoso o bullying"},
    {u"contenido sexual", "Contenido sexual"},
    {u"violencia", "Violencia"},
    {u"odio", "Discurso de odio"},
};
constexpr PalabrasDe kEstados[] = {
    {u"nuevo", "Nuevo"},
    {u"revisado", "Revisado"},
    {u"descartado", "Descartado"},
    {u"accion_tomada", "Acción tomada"},
};

// The words of `valor` in the table (exact text), else none.
template <std::size_t N> std::optional<QString> palabras(const PalabrasDe (&tabla)[N], const QString &valor)
{
    for (const PalabrasDe &p : tabla)
        if (p.valor == valor)
            return QString::fromUtf8(p.texto);
    return std::nullopt;
}

} // namespace

QString etiquetaTipoReporteEmp(const QString &tipo) { return QString::fromUtf8(tipoReporte(tipo).etiqueta); }

QString iconoTipoReporteEmp(const QString &tipo) { return QString::fromUtf8(tipoReporte(tipo).icono); }

QString tituloMotivoReporteEmp(const QString &motivo)
{
    return palabras(kMotivos, motivo).value_or(QStringLiteral("Otro motivo"));
}

QString EstadoReporteEmp::etiqueta(const QString &estado) { return palabras(kEstados, estado).value_or(estado); }

ReportesStore::ReportesStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}


// The comparison uses a lowercase copy, so "Sin Nombre" also counts as a placeholder, while a real
// name keeps its own capitals.
QString ReportesStore::copiaDeNombre(const db::Value *v)
{
    const QString nombre = TaIdentidad::nombrePublico(LectorCampos::texto(v).value_or(QString()));
    const QString bajo = nombre.toLower();
    if (bajo == u"sin nombre" || bajo == u"cuenta")
        return {};
    return nombre;
}

void ReportesStore::stop()
{
    terminarRun();
    m_ultimaEmpresa.clear();
    asignar({});
    emit cambio();
}

// The stop comes first, so an id that is not valid still ends the previous listener and leaves an
// empty list. It also clears m_ultimaEmpresa, hence the assignment after it.
void ReportesStore::empezar(const QString &empresaId)
{
    stop();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_ultimaEmpresa = empresaId;
    m_cargando = true;
    m_error.clear();
    // m_nuevos is filtered from this result, so the count of new reports covers these 200 and not
    // older ones.
    const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, "/reportes"))
                       .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                       .limit(200);
    escucharConsulta(q, [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &error) {
        aplicar(escuchasEmpresa::mapear<ReporteEmpresa>(docs), error, error.isEmpty());
    });
    emit cambio();
}

// A failed delivery arrives without data and keeps the last list on screen beside the error; the
// next good one brings an empty error and so clears it.
void ReportesStore::aplicar(QList<ReporteEmpresa> lista, const QString &error, bool conDatos)
{
    if (conDatos)
        asignar(std::move(lista));
    m_error = error;
    m_cargando = false;
    emit cambio();
}

// The one place where m_reportes changes, which keeps m_nuevos in step with it and in the same
// order. The revision rises even when the new list equals the old one.
void ReportesStore::asignar(QList<ReporteEmpresa> lista)
{
    m_reportes = std::move(lista);
    ++m_revision;
    QList<ReporteEmpresa> nuevos;
    for (const ReporteEmpresa &r : m_reportes)
        if (r.estado == QLatin1String("nuevo"))
            nuevos.append(r);
    m_nuevos = std::move(nuevos);
}

// Without a company, a valid report id or a signed-in user it returns silently and the previous
// notice stays.
void ReportesStore::resolver(const ReporteEmpresa &r, const QString &estado, const QString &avisoExito)
{
    if (m_ultimaEmpresa.isEmpty() || !db::Path::isValidId(r.id.toStdString()))
        return;
    const std::string uid = m_db.uid();
    if (uid.empty())
        return;
    m_aviso.clear();
    emit cambio();
    QPointer<ReportesStore> yo(this);
    // The time comes from the server, so a wrong clock on this computer does not alter it. The
    // answer may arrive after the store is destroyed, which the QPointer detects.
    m_db.document(escuchasEmpresa::ruta(m_ultimaEmpresa, "/reportes/") + r.id.toStdString())
        .update(db::FieldInputs{{db::FieldPath::field("estado"), estado.toStdString()},
                                {db::FieldPath::field("resueltoPor"), uid},
                                {db::FieldPath::field("resueltoTs"), db::FieldValue::serverTimestamp()}})
        .then([yo, avisoExito](const db::Status &st) {
            if (!yo)
                return;
            if (!st.ok())
                yo->m_aviso = QStringLiteral("No se pudo actualizar el reporte: ") + escuchasEmpresa::textoError(st.error());
            else if (!avisoExito.isEmpty())
                yo->m_aviso = avisoExito;
            emit yo->cambio();
        });
}

// `listo` runs once, and just when the chat document was read and exists. In the other cases it is
// not called, so the caller needs a text that stands without the title.
void ReportesStore::leerTituloChat(const ReporteEmpresa &r, QObject *contexto, std::function<void(const QString &)> listo)
{
    const QString chat = taSinEspaciosNiTabs(r.chatId);
    if (r.tipo != u"mensaje" || !taSinEspaciosNiTabs(r.conexionId).isEmpty() || m_ultimaEmpresa.isEmpty() || chat.isEmpty() ||
        chat.contains(QLatin1Char('/')))
        return;
    QPointer<QObject> ctx(contexto);
    m_db.document(("empresas/" + m_ultimaEmpresa + "/chats/" + chat).toStdString())
        .get()
        .then([ctx, listo = std::move(listo)](const db::Result<db::DocumentSnapshot> &res) {
            if (!ctx || !res.ok() || !res->exists())
                return;
            listo(taSinEspaciosNiTabs(textoDe(res->data(), "titulo")));
        });
}

void ReportesStore::borrarContenido(const ReporteEmpresa &r)
{
    const std::optional<QString> ruta = m_ultimaEmpresa.isEmpty() ? std::nullopt : rutaModerableReporteEmp(r, m_ultimaEmpresa);
    if (!ruta) {
        m_aviso = QStringLiteral("Este reporte no apunta a un contenido borrable.");
        emit cambio();
        return;
    }
    m_aviso.clear();
    emit cambio();
    QPointer<ReportesStore> yo(this);
    // The report is closed after the deletion succeeds; a failure leaves its state as it was, so
    // the administrator can try again. The report is captured by value because the list it came
    // from may be replaced meanwhile.
    m_db.document(ruta->toStdString()).deleteDocument().then([yo, r](const db::Status &st) {
        if (!yo)
            return;
        if (!st.ok()) {
            yo->m_aviso = QStringLiteral("No se pudo borrar el contenido: ") + escuchasEmpresa::textoError(st.error());
            emit yo->cambio();
            return;
        }
        yo->resolver(r, QStringLiteral("accion_tomada"), QStringLiteral("Contenido eliminado y reporte cerrado."));
    });
}

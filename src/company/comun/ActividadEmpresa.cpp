/*
 * Writes entries into the "actividad" subcollection of a company record and keeps the live list
 * that shows them. The writing side puts its fields into a batch that the caller commits. The
 * reading side listens to the same subcollection, newest first, and turns each document into an
 * ActividadEmp. Starting on another record first stops the current run, so the previous entries
 * are gone before new ones arrive, and cambio is emitted when the held list really differs.
 */
#include "company/comun/ActividadEmpresa.h"

#include "company/comun/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/chats/Registros.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"

using namespace LectorCampos;

void anotarActividadEmp(db::WriteBatch &lote, const db::DocumentReference &registro, const EntradaActividadEmp &e)
{
    if (e.miUid.isEmpty())
        return;
    const auto s = [](const QString &q) { return q.toStdString(); };
    // The server fills "ts", so the order of the log does not depend on the clock of the device
    // that writes.
    db::FieldInputs f{{db::FieldPath::field("uid"), s(e.miUid)},
                      {db::FieldPath::field("nombre"), s(TaIdentidad::miNombreParaGuardar(e.miNombre))},
                      {db::FieldPath::field("tipo"), s(e.tipo)},
                      {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("entidad"), s(e.entidad)},
                      {db::FieldPath::field("docId"), std::string(registro.id())},
                      {db::FieldPath::field("participantes"),
                       valorListaTextos(uidsSinRepetir({e.participantes, {e.miUid}}))}};
    // Optional keys are left out instead of being stored empty; the store reads a missing "nota"
    // back as an empty string.
    if (!e.empresaId.isEmpty())
        f.push_back({db::FieldPath::field("empresaId"), s(e.empresaId)});
    if (const QString t = e.titulo.trimmed(); !t.isEmpty())
        f.push_back({db::FieldPath::field("titulo"), s(t)});
    if (const QString n = e.nota.trimmed(); !n.isEmpty())
        f.push_back({db::FieldPath::field("nota"), s(n)});
    QStringList evidencias;
    for (const QString &x : e.evidencias)
        if (!x.isEmpty())
            evidencias.append(x);
    // The single link goes in front unless the list already has it, where it keeps its place. With
    // the list a, b: evidencia "c" stores c, a, b and "evidencia" c, while evidencia "b" stores a,
    // b and "evidencia" a.
    if (!e.evidencia.isEmpty() && !evidencias.contains(e.evidencia))
        evidencias.prepend(e.evidencia);
    if (!evidencias.isEmpty()) {
        f.push_back({db::FieldPath::field("evidencia"), s(evidencias.front())});
        f.push_back({db::FieldPath::field("evidencias"), valorListaTextos(evidencias)});
    }
    // The entry gets a new document of its own, and it goes out when the caller commits the batch.
    lote.set(registro.collection("actividad").document(), f);
}

QString ActividadEmp::icono() const
{
    // Each kind of entry and its symbol; any other kind is an edit.
    static constexpr struct {
        QStringView tipo;
        const char *icono;
    } kIconos[] = {
        {u"creado", "plus.circle.fill"},
        {u"asignado", "person.crop.circle.badge.plus"},
        {u"comenzado", "arrow.triangle.2.circlepath"},
        {u"completado", "checkmark.circle.fill"},
        {u"reabierto", "arrow.uturn.backward.circle.fill"},
        {u"rechazado", "xmark.circle.fill"},
        {u"comentado", "text.bubble.fill"},
        {u"evidencia", "paperclip.circle.fill"},
        {u"adjunto", "paperclip.circle.fill"},
    };
    for (const auto &k : kIconos)
        if (tipo == k.tipo)
            return QString::fromLatin1(k.icono);
    return QStringLiteral("pencil.circle.fill");
}

ActividadEmpStore::ActividadEmpStore(db::Database &db, QObject *parent) : OyenteEmpresa(db, parent) {}

void ActividadEmpStore::stop()
{
    terminarRun();
    // Without clearing the path, a later start on the same record would take the early return and
    // show nothing.
    m_ruta.clear();
    if (!m_registros.isEmpty()) {
        m_registros.clear();
        emit cambio();
    }
}

void ActividadEmpStore::start(const QString &rutaRegistro)
{
    if (!rutaRegistro.isEmpty() && rutaRegistro == m_ruta)
        return;   // the log already shown stays
    stop();
    // A path to a collection, such as "empresas/e/acuerdos", leaves the store stopped and empty.
    // The path is kept after this check, so a refused one does not count as shown.
    auto ruta = db::Path::parse(rutaRegistro.toStdString());
    if (!ruta.ok() || !ruta->isDocument())
        return;
    m_ruta = rutaRegistro;
    const auto q = m_db.collection(rutaRegistro.toStdString() + "/actividad")
                       .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                       .limit(50);
    escucharConsulta(q, [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &) {
        QList<ActividadEmp> l;
        for (const auto &d : docs) {
            ActividadEmp a;
            a.id = d.id;
            a.nombre = TaIdentidad::nombrePublico(texto(d.datos.get(std::string_view("nombre"))));
            a.tipo = texto(d.datos.get(std::string_view("tipo"))).value_or(QStringLiteral("editado"));
            a.nota = texto(d.datos.get(std::string_view("nota"))).value_or(QString());
            a.evidencia = texto(d.datos.get(std::string_view("evidencia"))).value_or(QString());
            for (const QString &x : listaTextosPorPosicion(d.datos.get(std::string_view("evidencias"))))
                if (!x.isEmpty())
                    a.evidencias.append(x);
            // An entry that holds just the single link gets a list of one, so a view can go
            // through evidencias alone.
            if (a.evidencias.isEmpty() && !a.evidencia.isEmpty())
                a.evidencias = {a.evidencia};
            a.ts = fecha(d.datos.get(std::string_view("ts")));
            a.uid = texto(d.datos.get(std::string_view("uid"))).value_or(QString());
            l.append(a);
        }
        // The whole lists are compared, so a snapshot that alters nothing shown causes no redraw.
        if (l == m_registros)
            return;
        m_registros = std::move(l);
        emit cambio();
    });
}

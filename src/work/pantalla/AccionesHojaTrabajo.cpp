/*
 * Turns what an editor sheet holds into writes, through the model's stores or, for goals, straight
 * into their collection. Each saving function first checks that there is a company id, and those
 * that record an author also a user id; without them it answers with the notice and touches
 * nothing. Writes are started and not waited for, so a new item is selected by an id known before
 * the service answers. After creating a task, space, goal or habit the tab is set first and then
 * the selection.
 */
#include "work/pantalla/AccionesHojaTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "platform/cliente/Database.h"

#include <QPointer>

namespace {

// A refused write of the screen's own (a goal, a new space) as the model's notice.
void avisarSiNiega(TrabajoModelo &m, const db::Async<db::Status> &escritura)
{
    // The answer may come after the model is gone, so the callback holds a QPointer, which turns
    // null when the model is destroyed, and not a reference. Only PermissionDenied raises the
    // notice; other errors pass silently here.
    QPointer<TrabajoModelo> modelo(&m);
    escritura.then([modelo](const db::Status &s) {
        if (modelo && !s.ok() && s.error().code() == db::Code::PermissionDenied)
            modelo->setAviso(QStringLiteral("No se guardó: tu puesto no permite este cambio."));
    });
}

db::CollectionReference coleccionMetas(TrabajoModelo &m)
{
    return m.db().collection("empresas/" + m.empresaId().toStdString() + "/metas");
}

bool mismasFilas(const QList<FilaSubtarea> &a, const QList<FilaSubtarea> &b)
{
    // The four-iterator form of std::equal also compares lengths, so an added or removed row
    // counts as a change, and so does a new order: rows are matched by position.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const FilaSubtarea &x, const FilaSubtarea &y) {
        return x.idPersistido == y.idPersistido && x.texto == y.texto && x.hecha == y.hecha && x.responsableUid == y.responsableUid
            && x.venceTs == y.venceTs;
    });
}

} // namespace

bool soloCambiaLaDescripcion(const BorradorTarea &b, const Tarea &t)
{
    // The stored task goes through the same conversion that gives the editor its copy, so both
    // sides are compared in the same form.
    const BorradorTarea a = borradorDeTarea(t);
    // Differences in outer white space do not count: "Nota" against "Nota " answers false, and
    // guardarTareaEditada then takes the whole save.
    if (b.descripcion.trimmed() == a.descripcion.trimmed())
        return false;
    // Any field left out of this list would be lost when edited together with the description,
    // because guardarTareaEditada then sends the description alone: a field added to BorradorTarea
    // has to be compared here too. The date and its hour flag count only while the draft has a
    // date, so a leftover fecha in a draft with conFecha off does not force a whole save.
    return b.titulo == a.titulo && b.prioridad == a.prioridad && b.tipo == a.tipo && b.conFecha == a.conFecha
        && (!b.conFecha || (b.fecha == a.fecha && b.conHora == a.conHora)) && b.recurrencia == a.recurrencia && b.origen == a.origen
        && b.ubicacion == a.ubicacion && b.espacioId == a.espacioId && b.chatId == a.chatId && b.responsables == a.responsables
        && b.corresponsables == a.corresponsables && b.observadores == a.observadores && mismasFilas(b.subtareas, a.subtareas);
}

std::optional<QString> guardarTareaNueva(TrabajoModelo &m, const BorradorTarea &b)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    const std::optional<QString> id = m.tareas().guardar(b, std::nullopt, m.miUid(), m.nombreParaGuardar(), m.dir().personas());
    // No id means that nothing was saved. A blank title is left to the editor and gives no text;
    // with a title written, the user is told. Tab and selection stay as they were in both cases.
    if (!id)
        return b.titulo.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(kAvisoSinGuardar);
    m.setPestana(PestanaTrabajo::tareas);
    m.setTareaSel(*id);
    return std::nullopt;
}

std::optional<QString> guardarTareaEditada(TrabajoModelo &m, const Tarea &t, const BorradorTarea &b)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    // Tested before the whole save, which would otherwise send the other fields again for a change
    // of description only.
    if (soloCambiaLaDescripcion(b, t)) {
        m.tareas().cambiarDescripcion(t, b.descripcion, m.miUid(), m.nombreParaGuardar());
        return std::nullopt;
    }
    if (!m.tareas().guardar(b, t, m.miUid(), m.nombreParaGuardar(), m.dir().personas()) && !b.titulo.trimmed().isEmpty())
        return kAvisoSinGuardar;
    return std::nullopt;
}

std::optional<QString> crearEspacioTrabajo(TrabajoModelo &m, const QString &nombre, const QString &descripcion, bool esProyecto,
                                           const QString &cliente)
{
    // Asks the spaces store for its own company id, not the model's, since that store is the one
    // that builds the write.
    if (m.espacios().empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    std::optional<EspacioNuevo> nuevo = m.espacios().armarEspacioNuevo(nombre, descripcion, esProyecto, cliente, m.miUid());
    if (!nuevo)
        return std::nullopt;   // a blank name: the editor's to prevent
    // armarEspacioNuevo only prepares the batch and its id; this commit is what writes. The id is
    // used just below without waiting for the answer.
    avisarSiNiega(m, nuevo->lote.commit());
    m.setPestana(PestanaTrabajo::espacios);
    m.setEspacioSel(nuevo->id);
    return std::nullopt;
}

std::optional<QString> actualizarEspacioTrabajo(TrabajoModelo &m, const Espacio &e, const QString &nombre,
                                                const QString &descripcion, const QString &cliente)
{
    if (m.espacios().empresaId().isEmpty())
        return kAvisoSinGuardar;
    m.espacios().actualizar(e, nombre, descripcion, cliente);
    return std::nullopt;
}

std::optional<db::FieldInputs> camposMeta(const ValoresMeta &v, bool nueva, const QString &miUid)
{
    const QString nombre = v.nombre.trimmed();
    if (nombre.isEmpty())
        return std::nullopt;
    const auto campo = [](const char *k) { return db::FieldPath::field(k); };
    db::FieldInputs f;
    f.emplace_back(campo("nombre"), db::Value(nombre.toStdString()));
    f.emplace_back(campo("tipo"), db::Value(v.tipo.toStdString()));
    // The field is always sent, as a null when there is no target, so that an edit from 50 to 0
    // clears the stored 50 where omitting the field would leave it.
    f.emplace_back(campo("objetivo"), v.objetivo > 0 ? db::Value(std::int64_t(v.objetivo)) : db::Value());
    f.emplace_back(campo("color"), db::Value(v.colorClave.toStdString()));
    f.emplace_back(campo("icono"), db::Value(v.icono.toStdString()));
    const bool numero = v.tipo == QLatin1String("numero");
    if (numero) {
        // Spaces and tabs trimmed, line breaks kept.
        QString unidad = v.unidad;
        // Not trimmed(), which would take line breaks as well: " km " becomes "km", while a break
        // at either end stops the loop and stays. The isEmpty() test comes first because front()
        // and back() need a character, and a unit of spaces alone ends up empty.
        while (!unidad.isEmpty() && (unidad.front() == QLatin1Char(' ') || unidad.front() == QLatin1Char('\t')))
            unidad.remove(0, 1);
        while (!unidad.isEmpty() && (unidad.back() == QLatin1Char(' ') || unidad.back() == QLatin1Char('\t')))
            unidad.chop(1);
        f.emplace_back(campo("unidad"), db::Value(unidad.toStdString()));
    }
    // Only for a new goal: sent on an edit, these would change the creator and the creation time,
    // and put a counter that stands at 7 back to 0.
    if (nueva) {
        f.emplace_back(campo("creadorUid"), db::Value(miUid.toStdString()));
        f.emplace_back(campo("creadoTs"), db::FieldValue::serverTimestamp());
        f.emplace_back(campo("activo"), db::Value(true));
        if (numero)
            f.emplace_back(campo("valorActual"), db::Value(std::int64_t(0)));
    }
    return f;
}

std::optional<QString> crearMetaTrabajo(TrabajoModelo &m, const ValoresMeta &v)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    const std::optional<db::FieldInputs> campos = camposMeta(v, true, m.miUid());
    if (!campos)
        return std::nullopt;
    // The reference has its id before anything is written, so the goal can be selected below while
    // set() is still under way.
    db::DocumentReference doc = coleccionMetas(m).document();
    avisarSiNiega(m, doc.set(*campos));
    m.setPestana(PestanaTrabajo::metas);
    m.setMetaSel(QString::fromStdString(std::string(doc.id())));
    return std::nullopt;
}

std::optional<QString> actualizarMetaTrabajo(TrabajoModelo &m, const Meta &meta, const ValoresMeta &v)
{
    if (m.empresaId().isEmpty())
        return kAvisoSinGuardar;
    // With nueva false the user id is not used, which is why only the company id is checked above.
    const std::optional<db::FieldInputs> campos = camposMeta(v, false, m.miUid());
    if (!campos)
        return std::nullopt;
    avisarSiNiega(m, coleccionMetas(m).document(meta.id.toStdString()).update(*campos));
    // Compared trimmed, as camposMeta writes it, so "Ventas " over "Ventas" is no renaming. The
    // given meta must still carry the old name, since the tasks to move are found by it. This does
    // not wait for the goal's own update to be answered.
    const QString nombre = v.nombre.trimmed();
    if (nombre != meta.nombre)
        m.metas().rebautizarOrigenDeTareas(meta.nombre, nombre);
    return std::nullopt;
}

std::optional<QString> guardarHabitoTrabajo(TrabajoModelo &m, const BorradorHabito &b, const std::optional<Habito> &editando)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    // A new habit is selected on its tab, as a new space or goal is.
    if (const std::optional<QString> id = m.habitos().guardar(b, editando, m.miUid())) {
        // Reached only when guardar gives back an id; otherwise the tab and the selection stay as
        // they are and no text is returned.
        m.setPestana(PestanaTrabajo::habitos);
        m.setHabitoSel(*id);
    }
    return std::nullopt;
}

std::optional<QString> agregarHitoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo,
                                          const std::optional<QDateTime> &fecha)
{
    if (m.espacios().empresaId().isEmpty())
        return kAvisoSinGuardar;
    m.espacios().agregarHito(e, titulo, fecha);
    return std::nullopt;
}

std::optional<QString> agregarRiesgoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo, const QString &nivel)
{
    if (m.espacios().empresaId().isEmpty())
        return kAvisoSinGuardar;
    m.espacios().agregarRiesgo(e, titulo, nivel);
    return std::nullopt;
}

std::optional<QString> crearEventoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo, const QDateTime &fecha,
                                          const QString &tipo)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    m.crearEvento(titulo, fecha, tipo, e.id);
    return std::nullopt;
}

std::optional<QString> crearGrupoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &nombre)
{
    if (m.empresaId().isEmpty() || m.miUid().isEmpty())
        return kAvisoSinGuardar;
    // A failure with a name written gets the notice; with a blank name it is the editor's to
    // prevent, as with a blank task title.
    if (!m.crearGrupo(nombre, e.id) && !nombre.trimmed().isEmpty())
        return kAvisoSinGuardar;
    return std::nullopt;
}

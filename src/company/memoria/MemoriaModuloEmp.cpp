/*
 * Holds the state behind one register's screen, commitments or decisions, and turns the store's
 * records into the list shown. Role, state filter, order and search feed derivar through a memo
 * keyed by claveMemo; changing the role or the state filter then prunes the selection. Writes go
 * to MemoriaStore, whose cambio signal is passed on as the module's own. A sheet is open while its
 * optional holds a value, and hojasCambio tells the view to look again. A free function at the end
 * takes attachments off a record.
 */
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/comun/AcuseHojaEmp.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaStore.h"
#include "model/chats/FuncionesComunes.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"

#include <QPointer>

#include <algorithm>

namespace {
bool cerrado(const RegistroMemoria &r)
{
    return r.estado == QLatin1String("Cumplido") || r.estado == QLatin1String("Cancelado");
}
} // namespace

MemoriaModuloEmp::MemoriaModuloEmp(Tipo tipo, QString empresaId, QString miUid, QString miNombre, bool soyAdmin,
                                   MemoriaStore &memoria, DirectorioEmpresaStore &directorio, QObject *parent)
    : NucleoModuloEmp({std::move(empresaId), std::move(miUid), std::move(miNombre), soyAdmin}, directorio, parent),
      m_tipo(tipo), m_memoria(memoria)
{
    connect(&m_memoria, &MemoriaStore::cambio, this, &MemoriaModuloEmp::cambio);
}

bool MemoriaModuloEmp::responde(const RegistroMemoria &r, const QString &miUid)
{
    // Without this, an empty uid would equal the empty creadorUid of a record with no responsible
    // people, and that record would be taken for the user's.
    if (miUid.isEmpty())
        return false;
    const QStringList ef = r.responsablesEfectivos();
    return ef.contains(miUid) || (ef.isEmpty() && r.creadorUid == miUid);
}

// mios and observando do not overlap: whoever both answers for a record and observes it finds it
// under mios. With u1 responsible and u1 and u2 observing, observando shows it to u2 but not to
// u1.
bool MemoriaModuloEmp::incluye(Rol rol, const RegistroMemoria &r, const QString &miUid)
{
    switch (rol) {
    case Rol::todos: return true;
    case Rol::mios: return responde(r, miUid);
    case Rol::observando: return !miUid.isEmpty() && !responde(r, miUid) && r.observadores.contains(miUid);
    }
    return true;
}

QString MemoriaModuloEmp::etiqueta(Rol rol, Tipo tipo)
{
    const bool c = tipo == Tipo::compromiso;
    switch (rol) {
    case Rol::todos: return c ? QStringLiteral("Todos") : QStringLiteral("Todas");
    case Rol::mios: return c ? QStringLiteral("Soy responsable") : QStringLiteral("Las tomé yo");
    case Rol::observando: return QStringLiteral("Observando");
    }
    return {};
}

QString MemoriaModuloEmp::ayuda(Rol rol, Tipo tipo)
{
    const bool c = tipo == Tipo::compromiso;
    switch (rol) {
    case Rol::todos: return c ? QStringLiteral("Todos los compromisos que puedes ver") : QStringLiteral("Todas las decisiones que puedes ver");
    case Rol::mios: return c ? QStringLiteral("Los compromisos de los que eres responsable") : QStringLiteral("Las decisiones que tomaste tú");
    case Rol::observando:
        return c ? QStringLiteral("Los compromisos que observas") : QStringLiteral("Las decisiones que tomó alguien más y tú observas");
    }
    return {};
}

// Pendientes and Vencidos do not overlap: an overdue commitment passes the second and fails the
// first. A cancelled one passes neither Pendientes nor Cumplidos.
bool MemoriaModuloEmp::pasaEstado(const RegistroMemoria &r, const QString &filtroEstado, const QDate &hoy)
{
    if (r.tipo == Tipo::decision)
        return true;
    if (filtroEstado == QLatin1String("Pendientes"))
        return r.estado == QLatin1String("Pendiente") && !r.vencido(hoy);
    if (filtroEstado == QLatin1String("Vencidos"))
        return r.vencido(hoy);
    if (filtroEstado == QLatin1String("Cumplidos"))
        return r.estado == QLatin1String("Cumplido");
    return true;
}

bool MemoriaModuloEmp::pasaBusqueda(const RegistroMemoria &r, const QString &b)
{
    if (b.isEmpty())
        return true;
    for (const QString *campo : {&r.titulo, &r.responsable, &r.justificacion, &r.estado, &r.evidencia})
        if (campo->contains(b, Qt::CaseInsensitive))
            return true;
    return false;
}

QList<RegistroMemoria> MemoriaModuloEmp::derivar(const QList<RegistroMemoria> &fuente, Tipo tipo, const QString &filtroEstado,
                                                 Rol rol, const QString &miUid, Orden orden, const QString &busqueda,
                                                 const QDate &hoy)
{
    QList<RegistroMemoria> r;
    for (const RegistroMemoria &x : fuente)
        if ((tipo == Tipo::decision || pasaEstado(x, filtroEstado, hoy)) && incluye(rol, x, miUid) && pasaBusqueda(x, busqueda))
            r.append(x);
    // Sorted first, then partitioned: the partition is stable, so the chosen order survives inside
    // both groups. Sorted as A open, B Cumplido, C open, D Cancelado, the result is A, C, B, D.
    // The other way round, sorting would mix the closed ones in again.
    r = OrdenesEmp::registros(std::move(r), orden);
    if (tipo == Tipo::compromiso)
        std::stable_partition(r.begin(), r.end(), [](const RegistroMemoria &x) { return !cerrado(x); });
    return r;
}

// pend counts whatever is not closed, overdue ones included, so the figures overlap: three
// Pendiente commitments, one of them overdue, give pend 3 and venc 1, while the Pendientes filter
// lists 2.
MemoriaModuloEmp::Contadores MemoriaModuloEmp::contar(const QList<RegistroMemoria> &compromisos, const QDate &hoy)
{
    Contadores c;
    for (const RegistroMemoria &r : compromisos) {
        if (!cerrado(r))
            ++c.pend;
        if (r.vencido(hoy))
            ++c.venc;
    }
    return c;
}

void MemoriaModuloEmp::setRol(Rol r)
{
    // Pruning comes after the new role is stored, because podarSeleccion reads registros(), which
    // derives the list with the current m_rol.
    if (cambiarYAvisar(m_rol, r))
        podarSeleccion();
}

void MemoriaModuloEmp::setFiltroEstado(const QString &f)
{
    if (cambiarYAvisar(m_filtroEstado, f))
        podarSeleccion();
}

bool MemoriaModuloEmp::hayFiltroMem() const { return compromisos() && m_filtroEstado != QLatin1String("Todos"); }
// The role is left out: a list narrowed by role alone is not reported as filtered.
bool MemoriaModuloEmp::filtrado() const { return !m_busqueda.isEmpty() || hayFiltroMem(); }

void MemoriaModuloEmp::nuevo()
{
    if (bloqueoNuevo() || m_creando)
        return;
    m_creando = m_tipo;
    m_esperaNuevo.error.clear();
    emit hojasCambio();
}

void MemoriaModuloEmp::cerrarHojas()
{
    m_creando.reset();
    m_esperaNuevo.soltar();
    m_editando.reset();
    m_cumpliendo.reset();
    m_confirmarBorrado.reset();
    emit hojasCambio();
}

// The revision is part of the key because the lists can change without a filter moving. The search
// goes last: it is free text, and a '|' typed in it cannot then pass for the start of another
// part.
QString MemoriaModuloEmp::claveMemo() const
{
    return QStringList{QString::number(m_memoria.revision()), RegistroMemoria::palabra(m_tipo), m_filtroEstado,
                       OrdenesEmp::texto(m_rol), m_e.miUid, OrdenesEmp::texto(m_orden), m_busqueda}
        .join(QLatin1Char('|'));
}

const QList<RegistroMemoria> &MemoriaModuloEmp::registros() const
{
    return m_memo.leer(claveMemo(), [&] {
        return derivar(compromisos() ? m_memoria.compromisos() : m_memoria.decisiones(), m_tipo, m_filtroEstado, m_rol,
                       m_e.miUid, m_orden, m_busqueda, hoy());
    });
}

// Counts the store's whole list of commitments, not the filtered one, so role and search do not
// alter the figures or enter the key.
MemoriaModuloEmp::Contadores MemoriaModuloEmp::contadores() const
{
    return m_memoContadores.leer(m_memoria.revision(), [&] { return contar(m_memoria.compromisos(), hoy()); });
}

std::optional<RegistroMemoria> MemoriaModuloEmp::registroSel() const
{
    if (m_seleccion.size() != 1)
        return std::nullopt;
    return m_memoria.por(*m_seleccion.begin());
}

std::optional<RegistroMemoria> MemoriaModuloEmp::borrableSel() const
{
    std::optional<RegistroMemoria> r = registroSel();
    if (r && !r->puedoBorrar(m_e.miUid, m_e.soyAdmin))
        return std::nullopt;
    return r;
}

void MemoriaModuloEmp::podarSeleccion()
{
    if (m_seleccion.isEmpty())
        return;
    // Rebuilt from the rows shown: with a and b selected and a list of b and c, only b stays.
    QSet<QString> quedan;
    for (const RegistroMemoria &r : registros())
        if (m_seleccion.contains(r.id()))
            quedan.insert(r.id());
    setSeleccion(quedan);
}

QString MemoriaModuloEmp::nombreDe(const QString &uid) const { return m_directorio.nombreDe(uid); }

QString MemoriaModuloEmp::nombreResponsable(const RegistroMemoria &r) const
{
    const QStringList ef = r.responsablesEfectivos();
    if (!ef.isEmpty())
        if (const QString n = nombreDe(ef.front()); !n.isEmpty())
            return n;
    return r.responsable;
}

bool MemoriaModuloEmp::abrirDesdeActividad(const QString &docId)
{
    const QList<RegistroMemoria> &fuente = compromisos() ? m_memoria.compromisos() : m_memoria.decisiones();
    const auto it = std::find_if(fuente.begin(), fuente.end(), [&](const RegistroMemoria &r) { return r.docId == docId; });
    if (it == fuente.end())
        return false;
    // Copied because the slots of cambio run before its last use, and the list it comes from
    // belongs to the store.
    const RegistroMemoria r = *it;
    // Set directly, not through setFiltroEstado and setRol, which would prune the selection on the
    // way. A filter that already shows the record stays, and one cambio covers all the changes.
    if (!pasaEstado(r, m_filtroEstado, hoy()))
        m_filtroEstado = QStringLiteral("Todos");
    if (!incluye(m_rol, r, m_e.miUid))
        m_rol = Rol::todos;
    m_busqueda.clear();
    // Announced before selecting, so views can rebuild the list with the record in it first.
    emit cambio();
    setSeleccion({r.id()});
    return true;
}

QString MemoriaModuloEmp::subtitulo() const
{
    if (!compromisos())
        return taConteo(m_memoria.decisiones().size(), QString::fromUtf8("decisión"), QStringLiteral("decisiones"));
    const Contadores c = contadores();
    return taConteo(c.pend, QStringLiteral("pendiente"), QStringLiteral("pendientes")) + QString::fromUtf8(" · ")
        + taConteo(c.venc, QStringLiteral("vencido"), QStringLiteral("vencidos"));
}

void MemoriaModuloEmp::guardarNuevo(const DatosMemoria &d)
{
    // A second save while one is awaited is ignored; otherwise crear would make another record
    // with the same contents.
    if (m_esperaNuevo.esperando)
        return;
    MemoriaStore::Nuevo n;
    n.tipo = m_tipo;
    n.titulo = d.titulo;
    n.responsables = d.responsables;
    n.observadores = d.observadores;
    n.vence = d.vence;
    n.justificacion = d.justificacion;
    n.evidencia = d.evidencia;
    n.recordatorios = d.recordatorios;
    n.origen = QStringLiteral("Escritorio");
    std::optional<MemoriaStore::Creado> creado =
        m_memoria.crear(m_e.empresaId, n, m_e.miUid, m_e.miNombre,
                        [this](const QString &uid) { return nombreDe(uid); });
    // crear gives nothing for a blank title or an invalid company id. No write was sent, so there
    // is no answer to wait for.
    if (!creado) {
        m_creando.reset();
        emit hojasCambio();
        return;
    }
    QPointer<MemoriaModuloEmp> yo(this);
    const auto avisar = [yo](const db::Status &st) {
        if (yo && !st.ok())
            yo->m_memoria.fijarAvisoNegado(QString::fromStdString(st.error().message()));
    };
    // No sheet to keep open (a save made from elsewhere): a refusal is the store's notice.
    if (!m_creando) {
        creado->hecho.then(avisar);
        return;
    }
    // The first callback closes the sheet by emptying m_creando. The second leaves it set and only
    // has the view read guardandoNuevo and errorNuevo again. avisar is handed over for a refusal
    // that the sheet can no longer show.
    esperarHojaEmp<MemoriaModuloEmp>(
        this, &MemoriaModuloEmp::m_esperaNuevo, m_memoria.enLinea(), std::move(creado->hecho),
        QStringLiteral("No se guardó. Inténtalo de nuevo."), avisar,
        [](MemoriaModuloEmp &m) {
            m.m_creando.reset();
            emit m.hojasCambio();
        },
        [](MemoriaModuloEmp &m) { emit m.hojasCambio(); });
}

void MemoriaModuloEmp::guardarEdicion(const RegistroMemoria &original, const DatosMemoria &d)
{
    // original may refer to the record held in m_editando, so the reset has to come after this
    // call.
    m_memoria.editar(m_e.empresaId, original, d, m_e.miUid, m_e.miNombre,
                     [this](const QString &uid) { return nombreDe(uid); });
    m_editando.reset();
    emit hojasCambio();
}

void MemoriaModuloEmp::confirmarCumplido(const RegistroMemoria &r, const QString &nota, const QString &evidencia)
{
    m_memoria.fijarCumplido(m_e.empresaId, r, true, nota, evidencia, {}, m_e.miUid, m_e.miNombre);
    m_cumpliendo.reset();
    emit hojasCambio();
}

void MemoriaModuloEmp::reabrir(const RegistroMemoria &r)
{
    m_memoria.fijarCumplido(m_e.empresaId, r, false, {}, {}, {}, m_e.miUid, m_e.miNombre);
}

void MemoriaModuloEmp::fijarEstado(const RegistroMemoria &r, const QString &estado)
{
    m_memoria.fijarEstado(m_e.empresaId, r, estado, m_e.miUid, m_e.miNombre);
}

void MemoriaModuloEmp::eliminar(const RegistroMemoria &r)
{
    m_confirmarBorrado.reset();
    emit hojasCambio();
    // The permission is checked here too, whatever the view offered. The record leaves the
    // selection before the delete is sent, and the other selected ones stay.
    if (r.puedoBorrar(m_e.miUid, m_e.soyAdmin)) {
        QSet<QString> s = m_seleccion;
        s.remove(r.id());
        setSeleccion(s);
        m_memoria.eliminar(m_e.empresaId, r);
    } else if (r.tipo == Tipo::compromiso) {
        m_memoria.fijarAvisoNegado(MemoriaStore::kAvisoBorrar);
    }
}

void empQuitarAdjuntoRegistro(db::Database &db, const QString &empresaId, const RegistroMemoria &r, const QString &url)
{
    if (empresaId.isEmpty())
        return;
    const db::DocumentReference ref = db.document("empresas/" + empresaId.toStdString() + "/" + r.coleccion().toStdString() +
                                                  "/" + r.docId.toStdString());
    const std::string buscada = url.toStdString();
    db.runTransaction([ref, buscada](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
        db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
        if (!snap.ok() || !snap->exists())
            co_return db::Status();
        const db::Value lista = snap->get(std::string_view("adjuntos"));
        if (!lista.isArray())
            co_return db::Status();
        db::Array quedan;
        for (const db::Value &x : lista.arrayValue()) {
            // An entry that is not a map, or has no text url, cannot match and is kept.
            const db::Value *u = x.isMap() ? x.get(std::string_view("url")) : nullptr;
            if (u && u->isString() && u->stringValue() == buscada)
                continue;
            quedan.push_back(x);
        }
        // The sizes differ only if something was dropped, so an address that is not in the list
        // causes no write. Of three entries with two matching, the field is rewritten with the one
        // left.
        if (quedan.size() != lista.arrayValue().size()) {
            db::FieldInputs campos{{db::FieldPath::field("adjuntos"), db::Value(std::move(quedan))}};
            tx.update(ref, campos);
        }
        co_return db::Status();
    });
}

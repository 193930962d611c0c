#pragma once
// The module of one register of the company area, commitments or decisions: the role filter
// ("Soy responsable", "Observando"), the state filter of commitments (overdue by calendar day),
// the search as typed, the orders, the shown list (closed commitments after the open ones) kept
// under a key of the store's revision and the filters, the two counts of commitments, the
// selection and who may delete, which sheet is open, and the module's writes through the store:
// a new record's sheet waits for the service's answer (guardandoNuevo, errorNuevo), the others
// are never awaited: the listeners bring them back and a refusal comes as the store's notice.
// Owns no data; GUI thread only.
#include "company/comun/OrdenesEmpresa.h"
#include "company/comun/AcuseHojaEmp.h"
#include "company/comun/MemoEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/comun/NucleoModuloEmp.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QDate>
#include <QSet>

#include <functional>
#include <optional>

namespace db {
class Database;
}

// Takes every attachment of that address off the record's "adjuntos", read and written in one
// transaction (a change another member makes meanwhile is not overwritten); nothing when none
// matches, the record is gone or there is no company.
void empQuitarAdjuntoRegistro(db::Database &db, const QString &empresaId, const RegistroMemoria &r, const QString &url);

// What the record editor hands back: the store's edit, as it writes it.
using DatosMemoria = MemoriaStore::Edicion;

class MemoriaModuloEmp : public NucleoModuloEmp {
    Q_OBJECT
public:
    using Tipo = RegistroMemoria::Tipo;
    using Rol = OrdenesEmp::FiltroRolMemoria;
    using Orden = OrdenesEmp::OrdenMemoria;
    struct Contadores {
        int pend = 0;
        int venc = 0;
        friend bool operator==(const Contadores &, const Contadores &) = default;
    };

    MemoriaModuloEmp(Tipo tipo, QString empresaId, QString miUid, QString miNombre, bool soyAdmin, MemoriaStore &memoria,
                     DirectorioEmpresaStore &directorio, QObject *parent = nullptr);

    // ---- the rules, pure ------------------------------------------------------------------
    // The user answers for it: among its responsible people, or its creator when it has none.
    static bool responde(const RegistroMemoria &r, const QString &miUid);
    static bool incluye(Rol rol, const RegistroMemoria &r, const QString &miUid);
    static QString etiqueta(Rol rol, Tipo tipo);
    static QString ayuda(Rol rol, Tipo tipo);
    // "Todos", "Pendientes" (pending, not overdue), "Vencidos", "Cumplidos"; any other: all.
    static bool pasaEstado(const RegistroMemoria &r, const QString &filtroEstado, const QDate &hoy);
    // In the title, the stored responsible name, the justification, the state or the evidence.
    static bool pasaBusqueda(const RegistroMemoria &r, const QString &busqueda);
    static QList<RegistroMemoria> derivar(const QList<RegistroMemoria> &fuente, Tipo tipo, const QString &filtroEstado,
                                          Rol rol, const QString &miUid, Orden orden, const QString &busqueda,
                                          const QDate &hoy);
    static Contadores contar(const QList<RegistroMemoria> &compromisos, const QDate &hoy);

    // ---- inputs (and the company, the user, the directory: NucleoModuloEmp) -----------------
    Tipo tipo() const { return m_tipo; }
    bool compromisos() const { return m_tipo == Tipo::compromiso; }
    MemoriaStore &memoria() const { return m_memoria; }

    // ---- view state (and the search, the selection) -----------------------------------------
    Rol rol() const { return m_rol; }
    void setRol(Rol r);                     // prunes the selection
    const QString &filtroEstado() const { return m_filtroEstado; }
    void setFiltroEstado(const QString &f); // prunes the selection
    Orden orden() const { return m_orden; }
    void setOrden(Orden o) { cambiarYAvisar(m_orden, o); }
    // Commitments with a state filter other than "Todos".
    bool hayFiltroMem() const;
    // Searching, or a commitments' state filter.
    bool filtrado() const;

    const std::optional<Tipo> &creando() const { return m_creando; }
    const std::optional<RegistroMemoria> &editando() const { return m_editando; }
    const std::optional<RegistroMemoria> &cumpliendo() const { return m_cumpliendo; }
    const std::optional<RegistroMemoria> &confirmarBorrado() const { return m_confirmarBorrado; }
    // Opens the new record's sheet, unless bloqueoNuevo says why not.
    void nuevo();
    // Why a new commitment or decision may not be made (crearMemoria refused); none without a
    // gate or for an administrator.
    void fijarBloqueoNuevo(std::function<std::optional<QString>()> f) { m_bloqueoNuevo = std::move(f); }
    std::optional<QString> bloqueoNuevo() const
    {
        return m_e.soyAdmin || !m_bloqueoNuevo ? std::nullopt : m_bloqueoNuevo();
    }
    void editar(const RegistroMemoria &r) { mostrarHoja(m_editando, r); }
    void cumplir(const RegistroMemoria &r) { mostrarHoja(m_cumpliendo, r); }
    void pedirBorrar(const RegistroMemoria &r) { mostrarHoja(m_confirmarBorrado, r); }
    void cerrarHojas();

    // ---- derived ----------------------------------------------------------------------------
    const QList<RegistroMemoria> &registros() const;
    QString claveMemo() const;
    int recalculos() const { return m_memo.recalculos; }
    Contadores contadores() const;
    std::optional<RegistroMemoria> registroSel() const;
    std::optional<RegistroMemoria> borrableSel() const;
    // Keeps in the selection only what the list shows (an empty selection stays).
    void podarSeleccion();
    // The directory's name of the first responsible person, else the stored name.
    QString nombreResponsable(const RegistroMemoria &r) const;
    // Shows that record of this register: the filters that hide it are lifted, the search
    // cleared, only it selected. False, changing nothing, when it is not loaded.
    bool abrirDesdeActividad(const QString &docId);
    // "3 pendientes · 1 vencido", "1 decisión" (each count agrees with its word).
    QString subtitulo() const;

    // ---- the module's writes ------------------------------------------------------------------
    // New: origin "Escritorio", no chat, no attachments; the editor's state is not passed. The
    // sheet stays open, guardandoNuevo, until the service answers: written, it closes; refused
    // (no crearMemoria, too many in a row), it stays with errorNuevo the service's sentence and
    // everything typed. Offline, or with no answer within kEsperaAcuseEmpMs, it closes as the
    // write stays queued; a refusal that comes later is the store's notice.
    void guardarNuevo(const DatosMemoria &d);
    bool guardandoNuevo() const { return m_esperaNuevo.esperando; }
    const QString &errorNuevo() const { return m_esperaNuevo.error; }
    void guardarEdicion(const RegistroMemoria &original, const DatosMemoria &d);
    void confirmarCumplido(const RegistroMemoria &r, const QString &nota, const QString &evidencia);
    void reabrir(const RegistroMemoria &r);
    void fijarEstado(const RegistroMemoria &r, const QString &estado);
    // After the confirmation: out of the selection and deleted when the user may; else, for a
    // commitment, the store's refusal notice.
    void eliminar(const RegistroMemoria &r);

    // The day "today" is for overdue (tests).
    void setHoy(const QDate &hoy) { m_hoy = hoy; }
    QDate hoy() const { return m_hoy.isValid() ? m_hoy : QDate::currentDate(); }

signals:
    // cambio (NucleoModuloEmp): filters, search, order or the list.
    void seleccionCambio();
    void hojasCambio();

private:
    void alCambiarSeleccion() override { emit seleccionCambio(); }
    void alCambiarHojas() override { emit hojasCambio(); }
    QString nombreDe(const QString &uid) const;
    Tipo m_tipo;
    std::function<std::optional<QString>()> m_bloqueoNuevo;
    MemoriaStore &m_memoria;
    QDate m_hoy;

    Rol m_rol = Rol::todos;
    QString m_filtroEstado = QStringLiteral("Todos");
    Orden m_orden = Orden::recientes;
    std::optional<Tipo> m_creando;
    EsperaHojaEmp m_esperaNuevo;   // the new record's sheet waiting for its save
    std::optional<RegistroMemoria> m_editando, m_cumpliendo, m_confirmarBorrado;

    mutable MemoEmp<QString, QList<RegistroMemoria>> m_memo;
    mutable MemoEmp<qint64, Contadores> m_memoContadores;
};

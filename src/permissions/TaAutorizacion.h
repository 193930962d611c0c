#pragma once
// The process-wide permission gate: whether the signed-in user may do
// something in the current company, and if not, why. It follows one company
// and one user at a time, listening to three documents of that company: the
// permission configuration (`empresas/{e}/config/permisos`), the user's member
// document (`empresas/{e}/usuarios/{uid}`: "rol", "puestoId", "jornada") and
// the company document (`empresas/{e}`: "colorPrimario" or "color",
// "horario"). It never writes.
//
// What it reads lands in fields whose signals fire only on a real change. The
// company colour goes to the theme's holder (TaMarcaEmpresa), the workdays to
// TaJornadaActual. Between a switch and the arrival of the new documents the
// gate answers as for a non-administrator without position and with an empty
// configuration (every permission at its default).
//
// GUI thread only. Snapshots are applied on a later turn of the event loop and
// only while the run that asked for them is current: after `detener` or a new
// `iniciar`, late snapshots change nothing.
#include "permissions/TaReglasPermisos.h"

#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Value.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace db {
class Database;
}

// The company's colour as its document (`empresas/{e}`, or the public copy of it) keeps it:
// "colorPrimario" decides whenever the key is there, even unreadable; "color" serves only
// without it. None without a colour or for one that does not read (taColorEmpresaArgb).
std::optional<quint32> colorDeEmpresa(const db::Value &empresa);

class TaAutorizacion : public QObject {
    Q_OBJECT
public:
    // The app's one gate; created on first use, kept for the life of the process.
    static TaAutorizacion &compartida();
    // A gate of its own (tests); the app uses `compartida()`.
    explicit TaAutorizacion(QObject *parent = nullptr);
    ~TaAutorizacion() override;

    // Follows `empresaId` and `miUid` through `db`. An empty or unusable id
    // leaves the gate as it is; the same pair on the same database attaches
    // nothing new. Otherwise stops, then listens to the three documents.
    void iniciar(db::Database &db, const QString &empresaId, const QString &miUid);
    // Removes the listeners and empties the gate (the company colour and the
    // user's own workday too; the company workday waits for the next company).
    void detener();

    bool resuelto(TaPermiso p) const { return m_reglas.resuelto(p); }
    std::optional<TaBloqueo> bloqueo(TaPermiso p) const { return m_reglas.bloqueo(p); }
    std::optional<TaBloqueo> bloqueoDeGesto(TaGestoCatalogo g) const { return m_reglas.bloqueoDeGesto(g); }
    std::optional<TaBloqueo> bloqueoAlAnadir(TaGestoCatalogo g, const QStringList &antes,
                                             const QStringList &despues) const
    {
        return m_reglas.bloqueoAlAnadir(g, antes, despues);
    }
    std::optional<TaBloqueo> bloqueoDeLista(TaListaGenteTarea lista, const QStringList &antes,
                                            const QStringList &despues) const
    {
        return m_reglas.bloqueoDeLista(lista, antes, despues);
    }
    std::optional<TaBloqueo> bloqueoDeEncargar(const QString &uid) const { return m_reglas.bloqueoDeEncargar(uid); }

    const TaReglasPermisos &reglas() const { return m_reglas; }
    // The rules a view asks: `propias` where it was given rules of its own, else the app's gate's.
    static const TaReglasPermisos &reglasVigentes(const TaReglasPermisos *propias)
    {
        return propias ? *propias : compartida().reglas();
    }
    const TaConfigPermisos &config() const { return m_reglas.config; }
    bool esAdmin() const { return m_reglas.esAdmin; }
    const QString &miPuestoId() const { return m_reglas.miPuestoId; }
    const QString &miUid() const { return m_reglas.miUid; }
    const QString &empresaId() const { return m_empresaId; }
    // The company colour, as the theme keeps it.
    std::optional<quint32> colorMarca() const;
    bool siguiendo() const { return !m_empresaId.isEmpty(); }
    // True once the company's permission configuration and my member document have both
    // arrived for the company followed (a failed read counts as arrived); false until then.
    bool cargado() const { return m_llegoPermisos && m_llegoPerfil; }

    // The documents the gate reads; none when an id is empty or could change
    // the path (a "/" inside), so no "empresas//…" path is ever built.
    static std::optional<QString> rutaPermisos(const QString &empresaId);
    static std::optional<QString> rutaMiembro(const QString &empresaId, const QString &uid);
    static std::optional<QString> rutaEmpresa(const QString &empresaId);

    // What a snapshot hands over (the document's fields, nullptr when there is
    // no document); ignored unless `generacion` is the current run's.
    quint64 generacion() const { return m_generacion; }
    void aplicarPermisos(quint64 generacion, const db::Value *datos);
    void aplicarPerfil(quint64 generacion, const db::Value *datos);
    void aplicarEmpresa(quint64 generacion, const db::Value *datos);

signals:
    void configCambio();
    void esAdminCambio();
    void miPuestoIdCambio();
    // The company or the user followed changed.
    void seguimientoCambio();
    // After any of the above: views that ask the gate redraw on it.
    void cambio();
    // The company colour changed (the theme's holder's signal, passed on for
    // views that already follow the gate).
    void colorMarcaCambio();

private:
    enum class Doc { permisos, perfil, empresa };
    db::ListenerRegistration escuchar(db::Database &db, const QString &ruta, Doc cual);
    void fijarSeguimiento(const QString &empresaId, const QString &uid);

    QPointer<db::Database> m_db;
    quint64 m_generacion = 0;
    QString m_empresaId;
    TaReglasPermisos m_reglas;
    db::ListenerRegistration m_lPermisos;
    db::ListenerRegistration m_lEmpresa;
    db::ListenerRegistration m_lPerfil;
    bool m_llegoPermisos = false;
    bool m_llegoPerfil = false;
};

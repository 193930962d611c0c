#pragma once
// The people of a company and their presence as the chats and the work area read them: a view
// over the company's one member directory (DirectorioMiembros), which listens to
// empresas/{empresaId}/usuarios for every area of the session. The main window keeps one for the
// active company; the work area keeps its own; both read the same records. GUI thread only.
//
// Each start() opens a run with its own generation; what an older run (a company left behind)
// hands over is dropped. A delivery that moved only presence is compared on the documents it
// named, and the people are left as they are. A store joining a directory already loaded takes its records one turn
// later; after that every delivery reaches it in the directory's own turn. A failed listener
// empties the directory; the next start() listens again.
#include "model/personas/TaDirectorio.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>

class DirectorioMiembros;

namespace db {
class Database;
}

class DirectorioStore : public QObject {
    Q_OBJECT
public:
    explicit DirectorioStore(db::Database &db, QObject *parent = nullptr);
    ~DirectorioStore() override;

    void start(const QString &empresaId);   // stops any previous run first
    void stop();                            // removes the listener, raises the generation

    const QString &empresaId() const { return m_empresaId; }
    const QHash<QString, Persona> &personas() const { return m_dir.personas; }
    const QHash<QString, TaPresencia> &presencia() const { return m_dir.presencia; }
    // The whole directory as a value (records and receipts take it).
    const TaDirectorio &directorio() const { return m_dir; }
    quint64 generacion() const { return m_generacion; }
    bool escuchando() const;
    // The company's shared directory this store reads (none before start()).
    DirectorioMiembros *miembros() const { return m_miembros.get(); }

    QString nombre(const QString &uid, const QString &fallback) const { return m_dir.nombre(uid, fallback); }
    QString nombreVisible(const QString &uid, const std::optional<QString> &copia = std::nullopt) const
    {
        return m_dir.nombreVisible(uid, copia);
    }
    QString handle(const QString &uid) const { return m_dir.handle(uid); }
    std::optional<QString> foto(const QString &uid) const { return m_dir.foto(uid); }
    QString puesto(const QString &uid) const { return m_dir.puesto(uid); }
    QString fondoChat(const QString &uid) const { return m_dir.fondoChat(uid); }
    std::optional<QString> fondoChatFoto(const QString &uid) const { return m_dir.fondoChatFoto(uid); }

    // Writes the user's chat wallpaper (`fondoChat`, a preset id) to his member document of the
    // current company. `listo(true)` on the GUI thread once written, `listo(false)` when refused
    // or failed (nothing written); not called once the store is gone.
    void guardarFondoChat(const QString &uid, const QString &presetId, std::function<void(bool)> listo = {});

    // A snapshot's directory handed over by the listener; ignored when stale.
    void aplicar(quint64 generacion, TaDirectorio dir);

signals:
    void personasCambio();
    void presenciaCambio();
    void empresaCambio();

private:
    void adoptar();

    db::Database &m_db;
    std::shared_ptr<DirectorioMiembros> m_miembros;
    QMetaObject::Connection m_conexion;
    quint64 m_generacion = 0;
    quint64 m_revisionVista = 0;   // the directory's delivery last taken
    QString m_empresaId;
    TaDirectorio m_dir;
};

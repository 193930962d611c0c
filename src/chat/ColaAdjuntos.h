#pragma once
// The window's attachment queue: what the main window does with it when it switches company or
// when the account that owns the queue's upload journal is gone (`vaciar`), and the resume of that
// journal for the signed-in user and the active company (`retomarDiario`). The uploads themselves
// and the journal's file are behind two small interfaces (SubidaMedios, TaDiarioSubidas) that the
// upload code implements. GUI thread only.
#include "media/ColaInterfaces.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ColaAdjuntos : public QObject {
    Q_OBJECT
public:
    struct Sesion {
        QString uid;
        std::optional<QString> empresaId;
        friend bool operator==(const Sesion &, const Sesion &) = default;
    };

    explicit ColaAdjuntos(QObject *parent = nullptr);

    // Deletes a placeholder or album document without waiting (set by the window; none: kept).
    std::function<void(const QString &ruta)> borrarDocumento;

    const QList<EnvioAdjunto> &envios() const { return m_envios; }
    const QMap<QString, QString> &albumPendiente() const { return m_albumPendiente; }
    const QSet<QString> &enCurso() const { return m_enCurso; }
    const QSet<QString> &enCursoVoz() const { return m_enCursoVoz; }
    TaDiarioSubidas *diario() const { return m_diario; }
    const std::optional<Sesion> &sesionDiario() const { return m_sesionDiario; }
    bool retomando() const { return m_retomando; }
    bool otraVueltaDiario() const { return m_otraVueltaDiario; }

    // The upload code adds and marks; the journal is not owned.
    void agregar(EnvioAdjunto envio, bool voz = false);
    void ponerAlbum(const QString &grupo, const QString &ruta) { m_albumPendiente.insert(grupo, ruta); }
    void fijarDiario(TaDiarioSubidas *diario) { m_diario = diario; }

    // Cancels and clears every item; the placeholders of items the journal keeps stay in place,
    // every waiting item is woken.
    void vaciar(MotivoVaciar motivo);
    // Resumes the journal for a user and company; at most one loop runs per queue, and requests
    // during a pass ask for exactly one more pass, for the newest owner. `ahora` none: now.
    QCoro::Task<> retomarDiario(QString uid, std::optional<QString> empresaId,
                                std::optional<QDateTime> ahora = std::nullopt);

signals:
    void enviosCambio();

private:
    void borrar(const QString &ruta) const;

    QList<EnvioAdjunto> m_envios;
    QMap<QString, QString> m_albumPendiente;   // group id -> album document path
    QSet<QString> m_enCurso;
    QSet<QString> m_enCursoVoz;
    TaDiarioSubidas *m_diario = nullptr;
    std::optional<Sesion> m_sesionDiario;
    bool m_retomando = false;
    bool m_otraVueltaDiario = false;
};

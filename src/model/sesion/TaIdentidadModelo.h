#pragma once
// The signed-in user's own identity as the server knows it: display name,
// @handle, e-mail and the account items still missing. One process-wide
// instance, compartido(), loaded through "miIdentidad" and saved through
// "guardarIdentidad" (both behind TaIdentidadServicios). Three rules:
//  - every load is limited to 8 seconds;
//  - a result for another account than the one signed in when it arrives is
//    dropped;
//  - a name just saved from this device wins over every other source until
//    the next load applies.
// GUI thread only. Emits cambio() when an observed field changes.
#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaIdentidadServicios.h"
#include "platform/base/Reloj.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class TaIdentidadVuelo;

class TaIdentidadModelo : public QObject {
    Q_OBJECT
public:
    explicit TaIdentidadModelo(TaIdentidadServicios *servicios = nullptr, Reloj &reloj = Reloj::sistema(),
                               QObject *parent = nullptr);
    ~TaIdentidadModelo() override;

    // The process-wide instance; the app installs its services at start-up.
    static TaIdentidadModelo &compartido();
    // Not owned; must outlive the model (or be replaced first).
    void fijarServicios(TaIdentidadServicios *servicios) { m_servicios = servicios; }

    const QString &uid() const { return m_uid; }
    const QString &nombre() const { return m_nombre; }
    const QString &handle() const { return m_handle; }
    const QString &correo() const { return m_correo; }
    const QStringList &falta() const { return m_falta; }
    bool resuelta() const { return m_resuelta; }

    // The loaded identity belongs to the account signed in now.
    bool vigente() const;

    // Loads the identity of the account signed in now and applies it; none on
    // failure, time-out (8 s) or an account change meanwhile. Concurrent loads
    // for the same account share one call. Never fails.
    QCoro::Task<std::optional<TaIdentidad::Datos>> cargar();

    // Saves a name and/or a handle (each left out of the request when none) and
    // applies the result at once.
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> guardar(std::optional<QString> nombre,
                                                                 std::optional<QString> handle = std::nullopt);

    // Clears the identity and cancels a scheduled reload; a load in flight is
    // left to finish and its result dropped when the account changed.
    void olvidar();

    // The name to show for `usuario`: a name just saved from this device,
    // else the account's display name, else the loaded identity's name.
    QString miNombre(const std::optional<TaUsuarioSesion> &usuario) const;

    // The author name for the user's own writes (see TaIdentidad::miNombreParaGuardar).
    QString nombreParaGuardar(const std::optional<QString> &s) const;

    // A reload the server asked for is waiting.
    bool reintentoProgramado() const { return m_reintentoActivo; }

    static constexpr qint64 kPlazoCargaMs = 8000;

signals:
    void cambio();

private:
    std::optional<TaUsuarioSesion> usuarioActual() const;
    QString uidActual() const;
    void aplicar(const TaIdentidad::Datos &datos);
    void programarReintento(const TaIdentidad::Datos &datos);
    void cancelarReintento();
    void lanzarCarga(const std::shared_ptr<TaIdentidadVuelo> &vuelo);

    TaIdentidadServicios *m_servicios;
    Reloj &m_reloj;

    QString m_uid;
    QString m_nombre;
    QString m_handle;
    QString m_correo;
    QStringList m_falta;
    bool m_resuelta = false;
    QString m_nombreRecienGuardado;

    std::shared_ptr<TaIdentidadVuelo> m_enVuelo;   // the load now running, with its account
    quint64 m_reintentoGen = 0;                     // bumping it cancels the scheduled reload
    bool m_reintentoActivo = false;
};

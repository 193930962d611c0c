#pragma once
// The table of what is plugged into the endpoint: callable functions, extra routes and the
// identity verifier. Thread-safe: registered from any thread, read by the network thread.
#include "service/red/Rutas.h"

#include <QHash>
#include <QReadWriteLock>

#include <vector>

namespace service {

class Enchufes {
public:
    void registrarFuncion(const QString &nombre, ManejadorFuncion manejador);
    // `metodo` "GET", "PUT"… ("" for any); the longest matching `prefijo` wins.
    void registrarRuta(const QByteArray &metodo, const QString &prefijo, ManejadorRuta manejador,
                       OpcionesRuta opciones = {});
    void ponerVerificador(VerificadorIdentidad verificador);
    void ponerControlSesiones(ControlSesiones control);
    // Where bodies of routes with OpcionesRuta::cuerpoEnArchivo are streamed.
    void ponerCarpetaTemporal(const QString &carpeta);
    QString carpetaTemporal() const;

    ManejadorFuncion funcion(const QString &nombre) const;
    ManejadorRuta ruta(const QByteArray &metodo, const QString &ruta, OpcionesRuta *opciones = nullptr) const;

    // The identity of a bearer token: anonymous without a token; `rechazado` when a token
    // came and the verifier (or its absence) refused it.
    Identidad identidad(const QByteArray &token, bool &rechazado) const;
    // From an "Authorization" header value ("Bearer <token>").
    Identidad identidadDeCabecera(const QByteArray &autorizacion, bool &rechazado) const;

    // Milliseconds an identity still stands (see ControlSesiones); anonymous and server
    // identities, and tokens with no expiry, stand for good (a very large number). Without a
    // control installed, only the token's expiry counts.
    qint64 restante(const Identidad &id) const;
    // Word that some session ended (see ControlSesiones::alTerminar); null without a control.
    std::shared_ptr<void> alTerminarSesiones(std::function<void()> aviso) const;

private:
    struct Ruta {
        QByteArray metodo;
        QString prefijo;
        ManejadorRuta manejador;
        OpcionesRuta opciones;
    };
    mutable QReadWriteLock m_cerrojo;
    QHash<QString, ManejadorFuncion> m_funciones;
    std::vector<Ruta> m_rutas;
    VerificadorIdentidad m_verificador;
    ControlSesiones m_control;
    QString m_carpetaTemporal;
};

} // namespace service

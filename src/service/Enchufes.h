#pragma once
// The table of what is plugged into the endpoint: callable functions, extra routes and the
// identity verifier. Thread-safe: registered from any thread, read by the network thread.
#include "service/Rutas.h"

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
    QString m_carpetaTemporal;
};

} // namespace service

#pragma once
// A real embedded service in a temporary folder with the clients the stores
// use: the authentication client, the functions transport and a database
// client on the in-process transport (signed in as whoever the authentication
// client signs in). Header-only, for the tests of every area above the model.
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteLocal.h"
#include "platform/functions/Callable.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <functional>
#include <memory>

inline bool esperarQue(const std::function<bool()> &cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets queued work run for a while (to show that something does NOT happen).
inline void girar(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class T>
T resultado(const db::Async<T> &a, int ms = 5000)
{
    esperarQue([&] { return a.isReady(); }, ms);
    if (!a.isReady())
        return T(db::Error(db::Code::DeadlineExceeded, "la prueba se cansó de esperar"));
    return a.result();
}

struct EntornoServicio {
    QTemporaryDir carpeta;
    std::unique_ptr<service::ServicioIntegrado> integrado;
    std::unique_ptr<auth::Auth> auth;
    std::unique_ptr<functions::Callable> callable;
    std::unique_ptr<db::Database> db;

    EntornoServicio()
    {
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.path();
        QString error;
        integrado = service::ServicioIntegrado::iniciar(o, &error);
        if (!integrado)
            qFatal("no arrancó el servicio: %s", qPrintable(error));
        const QUrl url = integrado->servicio().url();
        auth = std::make_unique<auth::Auth>(url);
        callable = std::make_unique<functions::Callable>(url);
        db = std::make_unique<db::Database>(std::make_unique<db::TransporteLocal>(&integrado->servicio()));
        QObject::connect(auth.get(), &auth::Auth::idTokenChanged, db.get(),
                         [d = db.get()](const QString &uid, const QString &token) {
                             d->setUser(uid.toStdString(), token.toStdString());
                         });
    }
    ~EntornoServicio()
    {
        db.reset();   // its transport points into the service
        callable.reset();
        auth.reset();
        integrado.reset();
    }

    // Signs up (or in, when the account exists) and waits until the database
    // client acts as that user. The uid, or empty on failure.
    QString entrar(const std::string &correo, const std::string &clave = "secreta-123")
    {
        auto r = QCoro::waitFor(auth->createUser(correo, clave));
        if (!r.ok())
            r = QCoro::waitFor(auth->signIn(correo, clave));
        if (!r.ok())
            return {};
        const std::string uid = r.value->uid;
        esperarQue([&] { return db->uid() == uid; });
        return QString::fromStdString(uid);
    }

    service::Servicio &servicio() { return integrado->servicio(); }

    // Writes as the server (no access rules), for fixtures.
    bool escribir(const std::string &ruta, db::Value datos)
    {
        db::Batch b;
        b.mutations.push_back(db::Mutation::set(db::Path::parse(ruta).value(), std::move(datos)));
        return servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok();
    }
    std::optional<db::Document> leer(const std::string &ruta)
    {
        auto r = servicio().leerAhora(service::Identidad::delServidor(), db::Path::parse(ruta).value());
        return r.ok() ? r.value() : std::nullopt;
    }
};

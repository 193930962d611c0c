#pragma once
// A real embedded service in a temporary folder, and the same service with the clients the app
// makes on it (Plataforma): authentication, storage, callable and a database client on the
// in-process transport with a memory cache, signed in as whoever the authentication client signs
// in. Header-only; for test areas that link the service and the platform clients.
#include "support/ClienteDePrueba.h"

#include "app/integrado/EnlaceIntegrado.h"
#include "platform/Plataforma.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The embedded service alone, started in a folder of its own that goes with it. Without a key
// (`clave`), as the standalone service runs, so plain HTTP clients reach it.
struct ServicioEnCarpeta {
    QTemporaryDir carpeta;
    std::shared_ptr<service::ServicioIntegrado> integrado;

    // `correoEnCarpeta`: mail goes to <carpeta>/correo as the app's embedded service sends it.
    explicit ServicioEnCarpeta(QByteArray clave = {}, std::vector<service::ProveedorExterno> proveedores = {},
                               bool correoEnCarpeta = false)
    {
        service::OpcionesServicio o;
        o.correoEnCarpetaSinSmtp = correoEnCarpeta;
        o.carpetaDatos = carpeta.path();
        o.clave = std::move(clave);
        o.proveedoresExternos = std::move(proveedores);
        QString error;
        integrado = service::ServicioIntegrado::iniciar(o, &error);
        if (!integrado)
            qFatal("no arrancó el servicio: %s", qPrintable(error));
    }
    service::Servicio &servicio() { return integrado->servicio(); }
    QUrl url() { return servicio().url(); }
};

// Members go in reverse: the clients, then the service (the base), then its folder. The service
// has a per-launch key, as in the app, and the clients carry it.
struct EntornoServicio : ServicioEnCarpeta {
    // `proveedores`: the outside sign-in providers the service accepts (none by default).
    explicit EntornoServicio(std::vector<service::ProveedorExterno> proveedores = {}, bool correoEnCarpeta = false)
        : ServicioEnCarpeta(service::claveNueva(), std::move(proveedores), correoEnCarpeta)
    {
    }

    QNetworkAccessManager red;
    std::unique_ptr<Plataforma> plataforma = Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), {}, red);
    auth::Auth *const auth = &plataforma->auth();
    functions::Callable *const callable = &plataforma->callable();
    db::Database *const db = &plataforma->database();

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

// A second copy of the app's clients on the same service: in the process of the service, or joining
// it over its WebSocket channel.
struct OtraSesion {
    QNetworkAccessManager red;
    std::unique_ptr<Plataforma> plataforma;
    db::Database *db = nullptr;

    explicit OtraSesion(const std::shared_ptr<service::ServicioIntegrado> &integrado)
        : plataforma(Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), {}, red)), db(&plataforma->database())
    {
    }
    OtraSesion(const QUrl &url, const QByteArray &clave)
        : plataforma(Plataforma::conDireccion(url, {}, red, clave)), db(&plataforma->database())
    {
    }
    // Signs up; the uid once the database client acts as that user, or empty on failure.
    QString entrar(const std::string &correo)
    {
        auto r = QCoro::waitFor(plataforma->auth().createUser(correo, "secreta-123"));
        if (!r.ok())
            return {};
        const std::string uid = r.value->uid;
        esperarQue([&] { return db->uid() == uid; });
        return QString::fromStdString(uid);
    }
};


/*
 * Wires one signed-in session into the app's shared objects and keeps its refresh token in the
 * keychain. The constructor hands the clients to process-wide singletons and the destructor takes
 * them back, so two sessions alive at once would overwrite each other's seams. restaurar() reads
 * the token, gives the authentication client a store backed by Almacen, restores, and starts the
 * session model last. Later token changes go through that store to Almacen::escribir.
 */
#include "app/arranque/TaArranqueSesion.h"

#include "app/acceso/TaCuentasGuardadas.h"
#include "app/arranque/TaDespertar.h"
#include "app/acceso/TaLlavero.h"
#include "model/sesion/TaCuentasLocales.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/chats/TaMarcasLectura.h"
#include "permissions/TaNumeroRojo.h"
#include "platform/base/Registro.h"

#include <QPointer>

// The kept refresh token: read once before the restore, written (one write at a time, always
// the latest) whenever the authentication client renews or forgets it.
struct TaArranqueSesion::Almacen {
    TaLlavero *llavero = nullptr;
    QString item;
    std::string actual;
    bool legible = false;   // the keychain answered the first read
    std::optional<std::string> pendiente;
    bool escribiendo = false;

    // Each value is taken out before the wait, so one that arrives meanwhile brings another turn.
    // If B and C arrive while A is being written, the keychain gets A, then C; B is skipped. The
    // shared pointer keeps the store alive until the last write ends.
    static QCoro::Task<> escribir(std::shared_ptr<Almacen> a)
    {
        a->escribiendo = true;
        while (a->pendiente) {
            const std::string valor = *std::exchange(a->pendiente, std::nullopt);
            if (valor.empty())
                co_await a->llavero->borrar(a->item);
            else
                co_await a->llavero->escribir(a->item, QByteArray::fromStdString(valor));
        }
        a->escribiendo = false;
    }
};

TaArranqueSesion::TaArranqueSesion(auth::Auth &auth, functions::Callable &callable, TaLlavero *llavero,
                                   QString itemSesion)
    : m_auth(auth), m_canal{&auth, &callable}, m_identidad(m_canal), m_authModel(auth)
{
    TaCuentasGuardadas::compartida().fijarClientes(&auth, &callable);
    TaCuentasLocales::instalar(&TaCuentasGuardadas::compartida());
    TaMarcasLectura::instalar(&TaNumeroRojo::compartida());
    TaIdentidadModelo::compartido().fijarServicios(&m_identidad);
    TaDespertar::compartido().fijarCallable(&callable);
    if (llavero && !itemSesion.isEmpty()) {
        m_almacen = std::make_shared<Almacen>();
        m_almacen->llavero = llavero;
        m_almacen->item = std::move(itemSesion);
    }
}

TaArranqueSesion::~TaArranqueSesion()
{
    // Members are destroyed after this body, so the singleton lets go of m_identidad while it
    // still exists.
    TaIdentidadModelo::compartido().fijarServicios(nullptr);
    TaDespertar::compartido().fijarCallable(nullptr);
    TaMarcasLectura::instalar(nullptr);
    TaCuentasLocales::instalar(nullptr);
    TaCuentasGuardadas::compartida().fijarClientes(nullptr, nullptr);
}

QCoro::Task<> TaArranqueSesion::restaurar()
{
    if (m_restaurada || m_restaurando)
        co_return;
    m_restaurando = true;
    // The client may go away during a wait; the coroutine then ends without touching any member.
    QPointer<auth::Auth> auth(&m_auth);
    if (std::shared_ptr<Almacen> a = m_almacen) {
        const TaLlavero::Lectura l = co_await a->llavero->leer(a->item);
        if (!auth)
            co_return;
        // Any state but `error` allows later writes; any state but `ok` starts with an empty
        // token.
        a->legible = l.estado != TaLlavero::Estado::error;
        a->actual = l.estado == TaLlavero::Estado::ok ? l.datos.toStdString() : std::string();
        // Held weakly, so callbacks left in the client do nothing once the store is gone.
        std::weak_ptr<Almacen> debil = a;
        m_auth.setSessionStore(
            [debil](const std::string &token) {
                auto a = debil.lock();
                if (!a || token == a->actual)
                    return;
                a->actual = token;
                // A keychain that could not be read is not written either: nothing would show
                // that it holds what we think.
                if (!a->legible)
                    return;
                a->pendiente = token;
                if (!a->escribiendo)
                    Almacen::escribir(a);
            },
            [debil] {
                auto a = debil.lock();
                return a ? a->actual : std::string();
            });
        const auto r = co_await m_auth.restore();
        if (!auth)
            co_return;
        if (!r.ok())
            qCInfo(lcApp) << "Tandelo: la sesión guardada no se pudo recuperar; código" << r.error.code;
        else if (r.value && *r.value)
            qCInfo(lcApp) << "Tandelo: sesión recuperada";
    }
    m_restaurando = false;
    m_restaurada = true;
    // Reached after a failed restore too, and without a store.
    m_authModel.empezar();
}

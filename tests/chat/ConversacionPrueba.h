#pragma once
// A company "e1" on a real embedded service with Ana signed in, the window's stores she needs
// (chat list, directory, blocks) and her conversation screen; Bea on a second client of the same
// service when a test asks for her. Fixtures are written as the server. Header-only.
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/BorradoresStore.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

struct Sesion {
    db::Database *db = nullptr;
    QString uid;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<BloqueosStore> bloqueos;
    std::unique_ptr<ChatDetailView> vista;

    // `adjuntos`: the attachment queue the screen hands its files to (none: nobody takes them);
    // `reloj`: the screen's clock (none: the system's).
    void arrancar(db::Database &base, const QString &u, const QString &nombre, ColaAdjuntos *adjuntos = nullptr,
                  std::shared_ptr<TaPintorMensajes> pintor = {}, Reloj *reloj = nullptr)
    {
        db = &base;
        uid = u;
        store = std::make_unique<ChatStore>(base);
        store->start("e1", uid);
        dir = std::make_unique<DirectorioStore>(base);
        dir->start("e1");
        bloqueos = std::make_unique<BloqueosStore>(base);
        bloqueos->start(uid);
        ChatDetailView::Partes p;
        p.db = &base;
        p.empresaId = "e1";
        p.miUid = uid;
        p.miNombre = nombre;
        p.store = store.get();
        p.dir = dir.get();
        p.bloqueos = bloqueos.get();
        p.pintor = std::move(pintor);
        p.adjuntos = adjuntos;
        p.reloj = reloj;
        vista = std::make_unique<ChatDetailView>(std::move(p));
        vista->resize(520, 640);
    }
    ~Sesion()
    {
        vista.reset();
        if (bloqueos)
            bloqueos->stop();
        if (store)
            store->stop();
    }
    std::optional<Chat> chatDeLista(const QString &chatId) const
    {
        for (const Chat &c : store->chats())
            if (c.id == chatId)
                return c;
        return std::nullopt;
    }
    // Opens a chat as the chat list has it (read from the service through the chat store).
    bool abrir(const QString &chatId)
    {
        if (!esperarQue([&] { return chatDeLista(chatId).has_value(); }))
            return false;
        vista->abrir(*chatDeLista(chatId));
        return true;
    }
};

// The first message of kind `tipo` the view shows.
inline std::optional<Mensaje> deTipo(const ChatDetailView &v, const QString &tipo)
{
    for (const Mensaje &m : v.visibles())
        if (m.tipo == tipo)
            return m;
    return std::nullopt;
}
// How many upload rows the view's list holds.
inline int filasDeSubida(const ChatDetailView &v)
{
    int n = 0;
    for (const TaFilaMensaje &f : v.modelo()->filas())
        n += f.tipo == TaFilaMensaje::Tipo::subida;
    return n;
}

struct EntornoVista : ::testing::Test {
    static constexpr qint64 kT0 = 1772704800000;   // 2026-03-05 10:00 UTC

    EntornoServicio e;
    QString ana;
    Sesion sa;
    std::unique_ptr<Plataforma> otra;
    QString bea;
    Sesion sb;

    void SetUp() override
    {
        MessageStore::salidas().clear();
        MessageStore::cuerpos().clear();
        MessageStore::vivas().clear();
        BorradoresStore::compartido().vaciar();
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir(miembro(ana), db::Value::map({{"nombre", "Ana"}})));
        bea = QStringLiteral("bea-uid");
        ASSERT_TRUE(chat("c1", "General"));
        ASSERT_TRUE(chat("c2", "Ventas"));
        sa.arrancar(*e.db, ana, "Ana", nullptr, pintorAna(), relojAna());
    }
    virtual ~EntornoVista() = default;
    // The painter of Ana's message list (none: the view's plain one).
    virtual std::shared_ptr<TaPintorMensajes> pintorAna() { return {}; }
    // The clock of Ana's screen (none: the system's).
    virtual Reloj *relojAna() { return nullptr; }

    // Bea, a member of e1, on her own client of the same service, with her own screen.
    void entrarBea()
    {
        otra = Plataforma::conIntegrado(EnlaceIntegrado::de(e.integrado), {}, e.red);
        auto r = QCoro::waitFor(otra->auth().createUser("bea@ejemplo.com", "secreta-123"));
        ASSERT_TRUE(r.ok());
        bea = QString::fromStdString(r.value->uid);
        ASSERT_TRUE(esperarQue([&] { return otra->database().uid() == s(bea); }));
        ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
        ASSERT_TRUE(chat("c1", "General"));
        sb.arrancar(otra->database(), bea, "Bea");
    }

    static std::string s(const QString &t) { return t.toStdString(); }
    static std::string miembro(const QString &uid) { return "empresas/e1/usuarios/" + s(uid); }

    bool chat(const char *id, const char *titulo, std::vector<std::pair<std::string, db::Value>> extra = {})
    {
        std::map<std::string, db::Value> m{{"titulo", db::Value(titulo)},
                                           {"miembros", db::Value::array({db::Value(s(ana)), db::Value(s(bea))})},
                                           {"ultimoTs", db::Value(db::Timestamp::fromMillis(kT0))}};
        for (auto &[k, v] : extra)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/chats/") + id, db::Value(db::MapEntries(m.begin(), m.end())));
    }

    static db::Value mensaje(qint64 seg, const QString &autor, const QString &texto)
    {
        return db::Value::map({{"texto", s(texto)},
                               {"autorUid", s(autor)},
                               {"autorNombre", autor == QLatin1String("bea-uid") ? "Bea" : "Alguien"},
                               {"ts", db::Value(db::Timestamp::fromMillis(kT0 + seg * 1000))}});
    }

    // `n` messages m000..m{n-1} in chat `chatId`, one second apart, alternating authors in runs.
    void sembrar(int n, const std::string &chatId = "c1")
    {
        db::Batch b;
        for (int i = 0; i < n; ++i) {
            const std::string id = QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            const QString autor = (i / 3) % 2 ? ana : bea;
            b.mutations.push_back(db::Mutation::set(
                db::Path::parse("empresas/e1/chats/" + chatId + "/mensajes/" + id).value(),
                mensaje(i, autor, QString::fromStdString("texto " + id))));
        }
        ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    }

    static QStringList claves(const MensajesModelo &m)
    {
        QStringList r;
        for (const TaFilaMensaje &f : m.filas())
            if (f.tipo == TaFilaMensaje::Tipo::mensaje)
                r << f.clave;
        return r;
    }
};

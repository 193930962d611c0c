// The chat list's legs: merge, order, failures, retries and generation guards,
// on an in-memory service and a fake clock (no sleeping).
#include "model/chats/ChatStore.h"
#include "support/ServicioDePrueba.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Chat chatDe(const char *id, std::optional<qint64> ms = std::nullopt)
{
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = c.id;
    if (ms)
        c.ultimoTs = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return c;
}

QHash<QString, Chat> tajada(std::initializer_list<Chat> chats)
{
    QHash<QString, Chat> r;
    for (const Chat &c : chats)
        r.insert(c.id, c);
    return r;
}

QStringList ids(const ChatStore &s)
{
    QStringList r;
    for (const Chat &c : s.chats())
        r.append(c.id);
    return r;
}

struct Lista : ::testing::Test {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base =
        std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
    RelojFalso reloj;
    std::unique_ptr<ChatStore> store = std::make_unique<ChatStore>(*base, reloj);

    // Starts and lets the five legs give their first (empty) answer.
    void arrancar(const char *empresa = "e1")
    {
        store->start(QString::fromUtf8(empresa), "u1");
        ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    }
    quint64 gen() const { return store->generacion(); }
};

} // namespace

TEST_F(Lista, JuntaSinRepetirYOrdena)
{
    arrancar();
    const struct {
        const char *nombre;
        QList<QHash<QString, Chat>> patas;   // legs 0.. in order
        QStringList esperado;
    } casos[] = {
        {"un chat en dos patas sale una vez", {tajada({chatDe("a", 5000)}), {}, {}, {}, tajada({chatDe("a", 5000), chatDe("b", 1000)})},
         {"a", "b"}},
        {"dos patas pequeñas comparten uno", {tajada({chatDe("g1", 9), chatDe("g2", 8), chatDe("g3", 7)}),
                                              tajada({chatDe("c", 5)}), tajada({chatDe("c", 5), chatDe("n", 1)}), {}, tajada({chatDe("c", 5)})},
         {"g1", "g2", "g3", "c", "n"}},
        {"misma hora: por id", {tajada({chatDe("z", 7000), chatDe("m", 7000)}), tajada({chatDe("n", 7000)})}, {"m", "n", "z"}},
        {"sin hora al final, por id", {tajada({chatDe("y"), chatDe("x"), chatDe("w", 1)})}, {"w", "x", "y"}},
        {"lo último primero", {tajada({chatDe("viejo", 1000), chatDe("nuevo", 9000)}), {}, tajada({chatDe("medio", 5000)})},
         {"nuevo", "medio", "viejo"}},
    };
    for (const auto &c : casos) {
        for (int i = 0; i < ChatStore::kPatas; ++i)
            store->aplicar(i, gen(), i < c.patas.size() ? c.patas[i] : QHash<QString, Chat>());
        EXPECT_EQ(ids(*store), c.esperado) << c.nombre;
    }
}

TEST_F(Lista, PublicarLoMismoNoAvisa)
{
    arrancar();
    int avisos = 0;
    QObject::connect(store.get(), &ChatStore::cambio, [&] { ++avisos; });
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    EXPECT_EQ(avisos, 1);
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    store->aplicar(3, gen(), tajada({chatDe("a", 1)}));
    EXPECT_EQ(avisos, 1);
}

TEST_F(Lista, UnaPataCaeYSeReintentaSola)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("grupo", 3000)}));
    store->aplicar(1, gen(), tajada({chatDe("canal", 2000)}));
    store->aplicar(2, gen(), tajada({chatDe("nota", 1000)}));
    ASSERT_EQ(ids(*store), QStringList({"grupo", "canal", "nota"}));

    // The notes leave at once; a first failure on a non-empty list shows nothing.
    store->fallo(2, gen(), "Sin red", false);
    EXPECT_EQ(ids(*store), QStringList({"grupo", "canal"}));
    EXPECT_FALSE(store->error().has_value());
    EXPECT_FALSE(store->escuchando(2));
    EXPECT_TRUE(store->escuchando(0));

    // 1, 2, 4, 8, 16, 30, 30 seconds while it keeps failing.
    const qint64 esperas[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 espera : esperas) {
        ASSERT_TRUE(store->reintentoPendiente(2));
        reloj.avanzar(espera - 1);
        EXPECT_FALSE(store->escuchando(2)) << espera;
        reloj.avanzar(1);
        EXPECT_TRUE(store->escuchando(2)) << espera;
        EXPECT_FALSE(store->reintentoPendiente(2)) << espera;
        store->fallo(2, gen(), "Sin red", false);   // before the new listener answers
    }
    EXPECT_EQ(store->intentos(2), 8);
    EXPECT_EQ(store->intentos(0), 0);

    // An answer resets the count and the leg's chats come back.
    store->aplicar(2, gen(), tajada({chatDe("nota", 1000)}));
    EXPECT_EQ(store->intentos(2), 0);
    EXPECT_EQ(ids(*store), QStringList({"grupo", "canal", "nota"}));
}

TEST_F(Lista, RechazoDuraderoSoloAlSegundo)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    store->fallo(1, gen(), "No tienes permiso.", true);
    EXPECT_FALSE(store->error().has_value());   // a first refusal is not recorded
    store->fallo(1, gen(), "No tienes permiso.", true);
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso."));
    // Another leg's answer keeps the lasting text; the leg's own answer clears it.
    store->aplicar(0, gen(), tajada({chatDe("a", 2)}));
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso."));
    store->aplicar(1, gen(), {});
    EXPECT_FALSE(store->error().has_value());
    // A transient failure after a refusal does not count as lasting.
    store->fallo(3, gen(), "x", true);
    store->fallo(3, gen(), "Sin red", false);
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(Lista, TodasCaenConLaListaVacia)
{
    // The in-memory service refuses the chats: every leg fails through its real listener.
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool) -> std::optional<db::Error> {
        if (p.toString().find("/chats") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "No tienes permiso para ver estos chats.");
        return std::nullopt;
    });
    store->start("e1", "u1");
    ASSERT_TRUE(esperarQue([&] { return store->intentos(4) == 1; }));
    EXPECT_FALSE(store->cargando());
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso para ver estos chats."));
    // The retry listens again and is refused again: now it lasts.
    reloj.avanzar(1000);
    ASSERT_TRUE(esperarQue([&] { return store->intentos(0) == 2; }));
    EXPECT_TRUE(store->reintentoPendiente(0));
    servidor.fijarRegla({});
    reloj.avanzar(2000);
    ASSERT_TRUE(esperarQue([&] { return store->intentos(0) == 0 && store->intentos(4) == 0; }));
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(Lista, GeneracionesViejasNoTocanNada)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("de-e1", 1)}));
    const quint64 vieja = gen();
    store->fallo(1, vieja, "Sin red", false);
    ASSERT_TRUE(store->reintentoPendiente(1));

    // Another company: the old chats stay until a leg of the new run answers.
    store->start("e2", "u1");
    EXPECT_EQ(ids(*store), QStringList{"de-e1"});
    EXPECT_NE(gen(), vieja);
    store->aplicar(0, vieja, tajada({chatDe("tarde", 9)}));
    store->fallo(0, vieja, "tarde", false);
    EXPECT_EQ(ids(*store), QStringList{"de-e1"});
    EXPECT_EQ(store->intentos(0), 0);
    EXPECT_FALSE(store->reintentoPendiente(1));

    ASSERT_TRUE(esperarQue([&] { return store->chats().isEmpty(); }));   // e2's empty legs answered

    // A retry that wakes after stop() does nothing.
    store->fallo(2, gen(), "Sin red", false);
    store->stop();
    reloj.avanzar(60000);
    EXPECT_FALSE(store->escuchando(2));
    for (int i = 0; i < ChatStore::kPatas; ++i)
        EXPECT_FALSE(store->escuchando(i)) << i;
}

TEST_F(Lista, UnStoreDestruidoNoRecibeNada)
{
    arrancar();
    store->fallo(0, gen(), "Sin red", false);
    ASSERT_EQ(reloj.pendientes(), 1);
    store.reset();
    reloj.avanzar(5000);   // the retry's context is gone
    girar();
    SUCCEED();
}

TEST_F(Lista, SinEmpresaNoEscucha)
{
    store->start("", "u1");
    EXPECT_FALSE(store->cargando());
    for (int i = 0; i < ChatStore::kPatas; ++i)
        EXPECT_FALSE(store->escuchando(i)) << i;
    store->start("a/b", "u1");   // not a document id: no path is built from it
    EXPECT_FALSE(store->escuchando(0));
}

TEST_F(Lista, CadaCambioLlegaALaLista)
{
    const auto poner = [&](const char *id, const char *titulo, qint64 s) {
        ASSERT_TRUE(resultado(base->document(std::string("empresas/e1/chats/") + id)
                                  .set(db::Value::map({{"titulo", titulo},
                                                       {"miembros", db::Value::array({"u1"})},
                                                       {"ultimoTs", db::Timestamp{s, 0}}})))
                        .ok());
    };
    poner("a", "Uno", 10);
    poner("b", "Dos", 20);
    poner("c", "Tres", 30);
    arrancar();
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 3; }));
    const auto titulos = [&] {
        QStringList r;
        for (const Chat &c : store->chats())
            r.append(c.titulo);
        return r;
    };
    EXPECT_EQ(titulos(), QStringList({"Tres", "Dos", "Uno"}));
    poner("a", "Uno bis", 40);
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Tres", "Dos"}); }));
    poner("b", "Dos bis", 5);
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Tres", "Dos bis"}); }));
    ASSERT_TRUE(resultado(base->document("empresas/e1/chats/c").deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Dos bis"}); }));
}

// The chats of a list name the same people: their records share the members' ids and the
// creator's, one text for all of them. A chat changed comes with its change, the others as they
// were.
TEST_F(Lista, LosRegistrosCompartenLosIdsDeLaGente)
{
    const std::string bea = "uid-bea-0123456789abcdef";
    const auto poner = [&](const char *id, const char *titulo, qint64 s) {
        ASSERT_TRUE(resultado(base->document(std::string("empresas/e1/chats/") + id)
                                  .set(db::Value::map({{"titulo", titulo}, {"creadorUid", bea},
                                                       {"miembros", db::Value::array({"u1", bea})},
                                                       {"ultimoAutorUid", bea},
                                                       {"ultimoTs", db::Timestamp{s, 0}}})))
                        .ok());
    };
    poner("a", "Uno", 10);
    poner("b", "Dos", 20);
    arrancar();
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 2; }));
    const auto chat = [&](const char *id) -> Chat {
        const auto &l = store->chats();
        for (const Chat &c : l)
            if (c.id == QLatin1String(id))
                return c;
        return Chat();
    };
    const Chat a = chat("a"), b = chat("b");
    ASSERT_EQ(a.miembros, (QStringList{"u1", QString::fromStdString(bea)}));
    EXPECT_EQ(a.miembros[1].constData(), b.miembros[1].constData());
    EXPECT_EQ(a.creadorUid.constData(), b.creadorUid.constData());
    EXPECT_EQ(a.creadorUid.constData(), a.miembros[1].constData());
    EXPECT_EQ(a.ultimoAutorUid.constData(), b.ultimoAutorUid.constData());

    poner("b", "Dos bis", 30);
    ASSERT_TRUE(esperarQue([&] { return chat("b").titulo == QStringLiteral("Dos bis"); }));
    EXPECT_EQ(chat("a").titulo, QStringLiteral("Uno"));
    EXPECT_EQ(chat("b").miembros[1].constData(), a.miembros[1].constData());
}

// What each revision changed, as the store tells it: every chat whose record in the list changed
// is named (the list before and after compared record by record), and for a change the legs'
// listeners describe, only those; a run's first answers, a failed leg, a revision that changed
// too many chats or one further back than the store keeps say nothing is known.
TEST_F(Lista, CadaRevisionDiceQueChatsCambio)
{
    const auto doc = [&](const QString &id) { return base->document("empresas/e1/chats/" + id.toStdString()); };
    const auto datos = [](const char *titulo, qint64 s, bool mio = true) {
        return db::Value::map({{"titulo", titulo},
                               {"miembros", mio ? db::Value::array({"u1", "u2"}) : db::Value::array({"u2"})},
                               {"ultimoTs", db::Timestamp{s, 0}}});
    };
    const auto canal = [](const char *titulo, qint64 s) {
        return db::Value::map({{"titulo", titulo}, {"esCanal", true}, {"ultimoTs", db::Timestamp{s, 0}}});
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(resultado(doc(QStringLiteral("g%1").arg(i)).set(datos("G", 10 + i))).ok());
    ASSERT_TRUE(resultado(doc("k").set(canal("Canal", 5))).ok());
    arrancar();
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 6; }));
    girar();
    EXPECT_FALSE(store->cambiadosDesde(0)) << "a run's first answers";

    const auto muchos = [&](int n) {
        db::WriteBatch b = base->batch();
        for (int i = 0; i < n; ++i)
            b.set(doc(QStringLiteral("m%1").arg(i)), datos("M", 100 + i));
        return resultado(b.commit()).ok();
    };
    const struct {
        const char *nombre;
        std::function<bool()> hacer;
        qsizetype chats;                      // the list's size once it is done
        std::optional<QStringList> esperado;  // what cambiadosDesde says from the revision before
    } casos[] = {
        {"un título", [&] { return resultado(doc("g1").set(datos("G bis", 11))).ok(); }, 6, QStringList{"g1"}},
        {"un mensaje nuevo lo sube", [&] { return resultado(doc("g0").set(datos("G", 50))).ok(); }, 6, QStringList{"g0"}},
        {"uno nuevo", [&] { return resultado(doc("n").set(datos("N", 60))).ok(); }, 7, QStringList{"n"}},
        {"el canal cambia (otra pata)", [&] { return resultado(doc("k").set(canal("Canal bis", 5))).ok(); }, 7,
         QStringList{"k"}},
        {"uno borrado", [&] { return resultado(doc("g2").deleteDocument()).ok(); }, 6, QStringList{"g2"}},
        {"uno que dejo", [&] { return resultado(doc("g3").set(datos("G", 13, false))).ok(); }, 5, QStringList{"g3"}},
        {"más de los que se cuentan a la vez", [&] { return muchos(ChatStore::kCambiosContados + 1); },
         5 + ChatStore::kCambiosContados + 1, std::nullopt},
        {"después, otra vez uno", [&] { return resultado(doc("g4").set(datos("G cuatro", 14))).ok(); },
         5 + ChatStore::kCambiosContados + 1, QStringList{"g4"}},
        {"una pata que falla", [&] {
             store->fallo(1, gen(), "Sin red", false);   // the channel leaves
             return true;
         }, 5 + ChatStore::kCambiosContados, std::nullopt},
    };
    for (const auto &c : casos) {
        const quint64 antes = store->revision();
        const QList<ChatCompartido> lista = store->chats();
        ASSERT_TRUE(c.hacer()) << c.nombre;
        ASSERT_TRUE(esperarQue([&] { return store->chats().size() == c.chats && store->revision() > antes; })) << c.nombre;
        girar();   // the acknowledgement, if it changes anything
        const std::optional<QSet<QString>> dicho = store->cambiadosDesde(antes);
        ASSERT_EQ(dicho.has_value(), c.esperado.has_value()) << c.nombre;
        if (!dicho)
            continue;
        EXPECT_EQ(*dicho, QSet<QString>(c.esperado->cbegin(), c.esperado->cend())) << c.nombre;
        // Whatever changed in the list is named.
        QHash<QString, ChatCompartido> previos;
        for (const ChatCompartido &r : lista)
            previos.insert(r->id, r);
        for (const ChatCompartido &r : store->chats()) {
            const auto it = previos.constFind(r->id);
            if (it == previos.cend() || !it->mismo(r)) {
                EXPECT_TRUE(dicho->contains(r->id)) << c.nombre << ": " << r->id.toStdString();
            }
            previos.remove(r->id);
        }
        for (auto it = previos.cbegin(); it != previos.cend(); ++it)
            EXPECT_TRUE(dicho->contains(it.key())) << c.nombre << ": " << it.key().toStdString() << " left";
        // The record each chat has in the list is found by id.
        for (const ChatCompartido &r : store->chats()) {
            const ChatCompartido *hallado = store->enLista(r->id);
            ASSERT_NE(hallado, nullptr) << c.nombre;
            EXPECT_TRUE(hallado->mismo(r)) << c.nombre << ": " << r->id.toStdString();
        }
        for (const QString &ido : *dicho)
            if (std::none_of(store->chats().cbegin(), store->chats().cend(), [&](const ChatCompartido &r) { return r->id == ido; })) {
                EXPECT_EQ(store->enLista(ido), nullptr) << c.nombre << ": " << ido.toStdString();
            }
    }

    // Two revisions together; then further back than the store keeps.
    const quint64 antes = store->revision();
    ASSERT_TRUE(resultado(doc("g0").set(datos("G", 70))).ok());
    ASSERT_TRUE(esperarQue([&] { return store->revision() > antes; }));
    girar();
    const quint64 medio = store->revision();
    ASSERT_TRUE(resultado(doc("g1").set(datos("G tres", 71))).ok());
    ASSERT_TRUE(esperarQue([&] { return store->revision() > medio; }));
    girar();
    EXPECT_EQ(store->cambiadosDesde(antes), (QSet<QString>{"g0", "g1"}));
    EXPECT_EQ(store->cambiadosDesde(store->revision()), QSet<QString>());
    for (int i = 0; i < ChatStore::kRevisionesContadas; ++i) {
        const quint64 r = store->revision();
        ASSERT_TRUE(resultado(doc("g0").set(datos("G", 80 + i))).ok());
        ASSERT_TRUE(esperarQue([&] { return store->revision() > r; }));
    }
    girar();
    EXPECT_FALSE(store->cambiadosDesde(antes));
    EXPECT_TRUE(store->cambiadosDesde(store->revision() - 1));
}

// A chat listened to again hands its rows the records the last visit mapped, for the documents
// that did not change; a changed document is mapped afresh, and another user maps everything.
// An answer is one change: never "loaded" with the messages still to come.
#include "ConversacionPrueba.h"

namespace {

struct MensajesMapeados : EntornoVista {
    // The store's records of chat `chatId`, listened to from a new store until `listo` holds.
    QHash<QString, MensajeCompartido> abrir(const QString &chatId, const QString &uid,
                                            const std::function<bool(const QList<MensajeCompartido> &)> &listo)
    {
        MessageStore store(*e.db);
        store.start(QStringLiteral("e1"), chatId, uid);
        QHash<QString, MensajeCompartido> r;
        if (!esperarQue([&] { return !store.cargando() && listo(store.mensajes()); }))
            return r;
        for (const MensajeCompartido &m : store.mensajes())
            r.insert(m->id, m);
        return r;
    }
};

TEST_F(MensajesMapeados, LoQueNoCambioVuelveConElMismoRegistro)
{
    sembrar(20);
    const auto veinte = [](const QList<MensajeCompartido> &l) { return l.size() == 20; };
    const QHash<QString, MensajeCompartido> primera = abrir(QStringLiteral("c1"), ana, veinte);
    ASSERT_EQ(primera.size(), 20);

    // Meanwhile one message is edited.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m005", mensaje(5, bea, QStringLiteral("texto cambiado"))));
    const QHash<QString, MensajeCompartido> segunda = abrir(QStringLiteral("c1"), ana, [](const QList<MensajeCompartido> &l) {
        return l.size() == 20 && std::any_of(l.cbegin(), l.cend(), [](const MensajeCompartido &m) {
                   return m->id == QStringLiteral("m005") && m->texto == QStringLiteral("texto cambiado");
               });
    });
    ASSERT_EQ(segunda.size(), 20);
    for (auto it = segunda.cbegin(); it != segunda.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (it.key() == QStringLiteral("m005")) {
            EXPECT_FALSE(it->mismo(primera.value(it.key())));
            EXPECT_EQ((*it)->texto, QStringLiteral("texto cambiado"));
        } else {
            EXPECT_TRUE(it->mismo(primera.value(it.key())));
        }
    }

    // Another user's records are hers: nothing is handed over.
    const QHash<QString, MensajeCompartido> deBea = abrir(QStringLiteral("c1"), bea, veinte);
    ASSERT_EQ(deBea.size(), 20);
    for (auto it = deBea.cbegin(); it != deBea.cend(); ++it) {
        EXPECT_FALSE(it->mismo(segunda.value(it.key()))) << it.key().toStdString();
        EXPECT_EQ((*it)->miUid, bea);
    }
}

TEST_F(MensajesMapeados, UnaRespuestaLlegaEnUnSoloCambio)
{
    sembrar(20);
    for (int vez = 0; vez < 2; ++vez) {   // from the service, then from the client's cache
        SCOPED_TRACE(vez);
        QList<std::pair<bool, qsizetype>> vistos;   // (loading, messages) at each change
        MessageStore store(*e.db);
        QObject::connect(&store, &MessageStore::cambio, [&] { vistos.append({store.cargando(), store.mensajes().size()}); });
        store.start(QStringLiteral("e1"), QStringLiteral("c1"), ana);
        ASSERT_TRUE(esperarQue([&] { return !store.cargando() && store.mensajes().size() == 20; }));
        girar(100);
        for (const auto &[cargando, n] : vistos)
            EXPECT_TRUE(cargando || n == 20) << "loaded with " << n << " messages";
    }
}

TEST_F(MensajesMapeados, LaHistoriaQueQuedaLlegaEnElMismoCambioQueLosMensajes)
{
    // More than the live window: older messages remain, and the answer says so with its messages
    // (a second change for it had the conversation laid out and anchored twice in its opening).
    sembrar(MessageStore::kEnVivo + 10);
    for (int vez = 0; vez < 2; ++vez) {   // from the service, then from the client's cache
        SCOPED_TRACE(vez);
        struct Visto {
            bool cargando, hayMas;
            qsizetype n;
        };
        QList<Visto> vistos;
        MessageStore store(*e.db);
        QObject::connect(&store, &MessageStore::cambio,
                         [&] { vistos.append({store.cargando(), store.hayMas(), store.mensajes().size()}); });
        store.start(QStringLiteral("e1"), QStringLiteral("c1"), ana);
        ASSERT_TRUE(esperarQue([&] { return !store.cargando() && store.hayMas() && store.mensajes().size() == MessageStore::kEnVivo; }));
        girar(100);
        int conMensajes = 0;
        for (const Visto &v : vistos) {
            if (v.n == 0)
                continue;
            ++conMensajes;
            EXPECT_TRUE(v.hayMas) << "messages without the history left, " << v.n << (v.cargando ? " loading" : "");
        }
        EXPECT_GE(conMensajes, 1);
    }
}

} // namespace

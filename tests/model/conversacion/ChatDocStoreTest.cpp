// The chat document and the typing line: the line as a table on a fake clock, and two
// people on one embedded service seeing each other type.
#include "model/mensajes/ChatDocStore.h"

#include "model/personas/TaDirectorio.h"
#include "model/mensajes/TaEscribiendoEscritor.h"

#include "Conversacion.h"
#include "support/RelojFalso.h"

using namespace doc;

namespace {

struct ConReloj {
    EntornoServicio e; // only for a database client; the store is fed by hand
    RelojFalso reloj{fecha(kT0)};
    ChatDocStore s{*e.db, reloj};
    quint64 gen = 0;

    ConReloj()
    {
        s.start("e1", "c1", "yo");
        gen = s.generacion();
    }
};

TaDirectorio directorio(std::initializer_list<std::pair<const char *, const char *>> gente)
{
    TaDirectorio d;
    for (const auto &[uid, nombre] : gente) {
        Persona p;
        p.nombre = QString::fromUtf8(nombre);
        d.personas.insert(uid, p);
    }
    return d;
}

} // namespace

TEST(ChatDocStore, LineaDeQuienEscribe)
{
    const TaDirectorio dir = directorio({{"ana", "Ana Ruiz"}, {"bea", "  \tBea  "}, {"sin", ""}});
    const QMap<QString, QString> nombres = {{"sin", "Carla Gómez"}, {"dos", "  "}, {"eva", "Eva"}};
    const struct {
        const char *nombre;
        QStringList quienes; // typing 1 s ago
        std::optional<QString> esperado;
    } casos[] = {
        {"nadie", {}, std::nullopt},
        {"solo yo", {"yo"}, std::nullopt},
        {"uno del directorio", {"ana"}, "Ana está escribiendo…"},
        {"nombre con blancos", {"bea"}, "Bea está escribiendo…"},
        {"sin nombre en el directorio: el del chat, primera palabra", {"sin"}, "Carla está escribiendo…"},
        {"sin ningún nombre", {"zz"}, "Alguien está escribiendo…"},
        {"nombre del chat en blanco", {"dos"}, "Alguien está escribiendo…"},
    };
    for (const auto &c : casos) {
        ConReloj f;
        QMap<QString, QDateTime> sub;
        for (const QString &q : c.quienes)
            sub.insert(q, f.reloj.ahora().addSecs(-1));
        f.s.aplicarSub(f.gen, sub);
        EXPECT_EQ(f.s.textoEscribiendo(dir, nombres), c.esperado) << c.nombre;
        EXPECT_FALSE(f.s.escribiendo().contains("yo")) << c.nombre;
    }

    // Two and four typists (the order of the names is not fixed).
    ConReloj f;
    const QDateTime hace1 = f.reloj.ahora().addSecs(-1);
    f.s.aplicarSub(f.gen, {{"ana", hace1}, {"eva", hace1}});
    const QString dos = f.s.textoEscribiendo(dir, nombres).value_or(QString());
    EXPECT_TRUE(dos == "Ana y Eva están escribiendo…" || dos == "Eva y Ana están escribiendo…") << dos.toStdString();
    f.s.aplicarSub(f.gen, {{"ana", hace1}, {"eva", hace1}, {"bea", hace1}, {"zz", hace1}});
    const QString cuatro = f.s.textoEscribiendo(dir, nombres).value_or(QString());
    EXPECT_TRUE(cuatro.endsWith(" y 2 más están escribiendo…")) << cuatro.toStdString();
    EXPECT_EQ(cuatro.count(", "), 1) << cuatro.toStdString();
}

TEST(ChatDocStore, MarcasJuntasYCaducadas)
{
    ConReloj f;
    int cambios = 0;
    QObject::connect(&f.s, &ChatDocStore::cambio, [&] { ++cambios; });
    const QDateTime t = f.reloj.ahora();

    Chat chat = Chat::mapear("c1", mapa({{"titulo", "Equipo"}}), "yo");
    // In both forms: listed once, with the later time.
    f.s.aplicarChat(f.gen, chat, {{"ana", t.addSecs(-4)}, {"yo", t}});
    f.s.aplicarSub(f.gen, {{"ana", t.addSecs(-2)}});
    EXPECT_EQ(f.s.escribiendo(), (QMap<QString, QDateTime>{{"ana", t.addSecs(-2)}}));
    ASSERT_TRUE(f.s.chat().has_value());
    EXPECT_EQ(f.s.chat()->titulo, QStringLiteral("Equipo"));

    // The same snapshot again redraws nothing.
    cambios = 0;
    f.s.aplicarChat(f.gen, chat, {{"ana", t.addSecs(-4)}, {"yo", t}});
    EXPECT_EQ(cambios, 0);

    // Four seconds later the mark is six seconds old: no line, even without a new snapshot.
    const TaDirectorio dir = directorio({{"ana", "Ana"}});
    EXPECT_TRUE(f.s.textoEscribiendo(dir, {}).has_value());
    f.reloj.avanzar(4000);
    EXPECT_FALSE(f.s.textoEscribiendo(dir, {}).has_value());
    f.s.juntarEscribiendo();
    EXPECT_TRUE(f.s.escribiendo().isEmpty());

    // A chat document without an "escribiendo" map clears the field's marks; a missing
    // document leaves the chat as it was.
    f.s.aplicarSub(f.gen, {});
    f.s.aplicarChat(f.gen, chat, {{"bea", f.reloj.ahora()}});
    EXPECT_TRUE(f.s.escribiendo().contains("bea"));
    f.s.aplicarChat(f.gen, chat, {});
    EXPECT_TRUE(f.s.escCampo().isEmpty());
    EXPECT_TRUE(f.s.escribiendo().isEmpty());
    f.s.aplicarChat(f.gen, std::nullopt, {{"zz", f.reloj.ahora()}});
    EXPECT_TRUE(f.s.chat().has_value());
    EXPECT_TRUE(f.s.escribiendo().isEmpty());

    // After stop, a late delivery does nothing; the ids stay.
    f.s.stop();
    f.s.aplicarChat(f.gen, chat, {{"ana", f.reloj.ahora()}});
    f.s.aplicarSub(f.gen, {{"ana", f.reloj.ahora()}});
    EXPECT_FALSE(f.s.chat().has_value());
    EXPECT_TRUE(f.s.escribiendo().isEmpty());
    EXPECT_EQ(f.s.chatId(), QStringLiteral("c1"));
}

TEST(ChatDocStore, DosPersonasSeVenEscribir)
{
    EmpresaConChat f;
    // Bea's session on the same service.
    EntornoServicio &e = f.e;
    ChatDocStore anaVe(*e.db);
    anaVe.start("e1", "c1", f.ana);
    ASSERT_TRUE(esperarQue([&] { return anaVe.chat().has_value(); }));
    EXPECT_EQ(anaVe.chat()->titulo, QStringLiteral("Equipo"));

    // Bea types (written as the server would receive it from her client: both forms).
    const db::Value ahora = ts(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/escribiendo/bea", mapa({{"ts", ahora}})));
    TaDirectorio dir = directorio({{"bea", "Bea Soto"}});
    ASSERT_TRUE(esperarQue([&] { return anaVe.escribiendo().contains("bea"); }));
    EXPECT_EQ(anaVe.textoEscribiendo(dir, {}), QStringLiteral("Bea está escribiendo…"));

    // Ana's own mark, written by her writer, never shows to herself.
    TaEscribiendoEscritor escritor;
    escritor.fijar(f.ana, e.db->document("empresas/e1/chats/c1"));
    escritor.marcarEscribiendo();
    ASSERT_TRUE(esperarQue([&] {
        auto d = e.leer("empresas/e1/chats/c1/escribiendo/" + f.yo);
        return d.has_value();
    }));
    girar(100);
    EXPECT_FALSE(anaVe.escribiendo().contains(f.ana));
    escritor.detenerEscribiendo();

    anaVe.stop();
    EXPECT_FALSE(anaVe.escuchando());
    EXPECT_FALSE(anaVe.chat().has_value());
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", mapa({{"titulo", "Tarde"}})));
    girar(150);
    EXPECT_FALSE(anaVe.chat().has_value());
}

// The composer drafts: kept as typed, blank texts remove them, observers hear only when a key
// gains or loses its draft; everything goes when the user signs out or another one signs in.
#include "chat/BorradoresStore.h"
#include "model/sesion/AuthModel.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(BorradoresStore, GuardarYQuitar)
{
    const struct {
        const char *nombre;
        QString clave, texto;
        QString leido;        // texto(clave) afterwards
        bool marcado;         // clave in conBorrador afterwards
        int avisos;           // conBorradorCambio, starting from an empty store
    } casos[] = {
        {"texto normal", "c1", "hola", "hola", true, 1},
        {"se guarda sin recortar", "c1", "  hola \n", "  hola \n", true, 1},
        {"solo blancos no guarda", "c1", " \t\n ", "", false, 0},
        {"clave vacía no guarda", "", "hola", "", false, 0},
    };
    for (const auto &c : casos) {
        BorradoresStore s;
        QSignalSpy avisos(&s, &BorradoresStore::conBorradorCambio);
        s.guardar(c.clave, c.texto);
        EXPECT_EQ(s.texto(c.clave), c.leido) << c.nombre;
        EXPECT_EQ(s.conBorrador().contains(c.clave), c.marcado) << c.nombre;
        EXPECT_EQ(avisos.count(), c.avisos) << c.nombre;
    }
}

TEST(BorradoresStore, SoloAvisaAlGanarOPerderElBorrador)
{
    BorradoresStore s;
    QSignalSpy avisos(&s, &BorradoresStore::conBorradorCambio);
    s.guardar("c1", "h");
    s.guardar("c1", "ho");   // one more character: the text changes, nobody hears
    EXPECT_EQ(s.texto("c1"), "ho");
    EXPECT_EQ(avisos.count(), 1);
    s.guardar("c1#hilo#m9", "respuesta");   // a thread's draft never marks the chat
    EXPECT_EQ(s.conBorrador(), (QSet<QString>{"c1", "c1#hilo#m9"}));
    s.guardar("c1", "   ");
    EXPECT_EQ(avisos.count(), 3);
    EXPECT_EQ(s.conBorrador(), QSet<QString>{"c1#hilo#m9"});
    EXPECT_EQ(s.texto("c1"), "");
    EXPECT_EQ(s.texto("nunca"), "");
    s.guardar("c1", "");   // nothing left to remove
    EXPECT_EQ(avisos.count(), 3);
}

TEST(BorradoresStore, SeVaciaAlSalirYAlCambiarDeCuenta)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    AuthModel auth(*e.auth);
    auth.empezar();
    ASSERT_TRUE(esperarQue([&] { return auth.user().has_value(); }));
    BorradoresStore s;
    s.seguirSesion(auth);
    s.guardar("c1", "a medias");
    QSignalSpy avisos(&s, &BorradoresStore::conBorradorCambio);

    // The same user reporting again keeps the drafts.
    emit auth.userCambio();
    EXPECT_EQ(s.texto("c1"), "a medias");

    // Another account signs in: the drafts go.
    const QString beto = e.entrar("beto@ejemplo.com");
    ASSERT_FALSE(beto.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return auth.user() && QString::fromStdString(auth.user()->uid) == beto; }));
    EXPECT_TRUE(s.conBorrador().isEmpty());
    EXPECT_EQ(s.texto("c1"), "");
    EXPECT_EQ(avisos.count(), 1);

    // Sign-out: the drafts written meanwhile go too.
    s.guardar("c2", "otro");
    auth.signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth.user().has_value(); }));
    EXPECT_EQ(s.texto("c2"), "");
    EXPECT_TRUE(s.conBorrador().isEmpty());
}

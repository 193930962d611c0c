// Blocked people against a real embedded service.
#include "model/personas/BloqueosStore.h"

#include "Conversacion.h"

using db::Value;

TEST(BloqueosStore, SinUsuarioOContraUnoMismoNoHaceNada)
{
    EmpresaConChat f;
    BloqueosStore s(*f.e.db);
    s.bloquear("bea", "Bea"); // before start: nobody to block for
    EXPECT_TRUE(s.bloqueados().isEmpty());

    s.start(f.ana);
    const QString casos[] = {QString(), f.ana};
    for (const QString &otro : casos) {
        s.bloquear(otro, "Alguien");
        EXPECT_FALSE(s.bloqueados().contains(otro)) << otro.toStdString();
    }
    girar(100);
    // Looks past the list at the service itself: a self-block that was hidden locally but still
    // written would fail here. f.yo is f.ana as a std::string, so the path names the user twice.
    EXPECT_FALSE(f.e.leer("bloqueos/" + f.yo + "/personas/" + f.yo).has_value());
    EXPECT_TRUE(s.bloqueados().isEmpty());

    // An empty uid listens to nothing.
    s.start(QString());
    // The store was already running for Ana, so start() with an empty uid also has to end that
    // listen.
    EXPECT_FALSE(s.escuchando());
}

TEST(BloqueosStore, BloqueaAlMomentoYGuardaElNombrePublico)
{
    EmpresaConChat f;
    BloqueosStore s(*f.e.db);
    s.start(f.ana);
    ASSERT_TRUE(s.escuchando());

    // guardado is the name expected in the document: outer blanks go and inner runs shrink to one,
    // so "  Bea   Soto " becomes "Bea Soto", while placeholder names and an e-mail address are
    // stored as an empty string.
    const struct {
        const char *uid;
        const char *nombre;
        const char *guardado;
    } casos[] = {
        {"bea", "  Bea   Soto ", "Bea Soto"},
        {"sn", "SIN NOMBRE", ""},
        {"cu", "Cuenta", ""},
        {"co", "correo@ejemplo.com", ""},
    };
    for (const auto &c : casos) {
        s.bloquear(c.uid, c.nombre);
        EXPECT_TRUE(s.esta(QString(c.uid))) << c.uid; // at once, before the service answers
    }
    // A second loop, so that the first checks all four blocks before any wait here lets the
    // service answer.
    for (const auto &c : casos) {
        const std::string ruta = "bloqueos/" + f.yo + "/personas/" + c.uid;
        ASSERT_TRUE(esperarQue([&] { return f.e.leer(ruta).has_value(); })) << c.uid;
        const auto d = f.e.leer(ruta);
        EXPECT_EQ(d->fields().get("nombre")->stringValue(), c.guardado) << c.uid;
        EXPECT_EQ(d->fields().get("uid")->stringValue(), c.uid) << c.uid;
        EXPECT_TRUE(d->fields().get("ts")->isTimestamp()) << c.uid;
    }

    // My own uid is never blocked, even with a document for it.
    ASSERT_TRUE(f.e.escribir("bloqueos/" + f.yo + "/personas/" + f.yo, Value::map({{"uid", f.yo}})));
    // The raw list does take in the user's own uid, so the exclusion is made in esta(). Waiting
    // for it first matters: before the document arrives, esta() would be false anyway.
    ASSERT_TRUE(esperarQue([&] { return s.bloqueados().contains(f.ana); }));
    EXPECT_FALSE(s.esta(f.ana));
    EXPECT_FALSE(s.esta(std::nullopt));
    EXPECT_FALSE(s.esta(QString()));

    s.desbloquear("bea");
    EXPECT_FALSE(s.esta(QString("bea")));
    EXPECT_TRUE(esperarQue([&] { return !f.e.leer("bloqueos/" + f.yo + "/personas/bea").has_value(); }));
}

TEST(BloqueosStore, DespuesDeStopNadaLlega)
{
    EmpresaConChat f;
    BloqueosStore s(*f.e.db);
    s.start(f.ana);
    ASSERT_TRUE(f.e.escribir("bloqueos/" + f.yo + "/personas/x", Value::map({{"uid", "x"}})));
    // Proves the listener was delivering, so that the silence about y can be put down to stop().
    ASSERT_TRUE(esperarQue([&] { return s.esta(QString("x")); }));
    s.stop();
    ASSERT_TRUE(f.e.escribir("bloqueos/" + f.yo + "/personas/y", Value::map({{"uid", "y"}})));
    girar(150);
    EXPECT_FALSE(s.esta(QString("y")));
}

TEST(BloqueosStore, LosBloqueosDeOtroNoSeTocan)
{
    EmpresaConChat f;
    ASSERT_TRUE(f.e.escribir("bloqueos/bea/personas/z", Value::map({{"uid", "z"}})));
    const db::Status escritura = f.escribirComoAna("bloqueos/bea/personas/" + f.yo, Value::map({{"uid", f.yo}}));
    ASSERT_FALSE(escritura.ok());
    EXPECT_EQ(escritura.error().code(), db::Code::PermissionDenied);
    const auto lectura = resultado(f.e.db->collection("bloqueos/bea/personas").get(db::Source::Server));
    ASSERT_FALSE(lectura.ok());
    EXPECT_EQ(lectura.error().code(), db::Code::PermissionDenied);

    // A store started for another person's uid gets nothing.
    BloqueosStore s(*f.e.db);
    // z is already stored under bea, so an empty list here means the read was refused, not that
    // there was nothing to deliver.
    s.start("bea");
    girar(150);
    EXPECT_TRUE(s.bloqueados().isEmpty());
}

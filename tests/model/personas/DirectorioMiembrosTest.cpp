// The company's one member directory of a session, against a real embedded service: every view of
// the same company on the same database reads one listener; another company or another session
// has its own; a change reaches every view in one turn and names only the documents it touched.
#include "model/personas/DirectorioMiembros.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/Mensaje.h"
#include "model/mensajes/TaRecibo.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "support/TurnosDeEntrega.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// A presence time a moment ago, as a member's session stamps it.
Value recien(const QDateTime &cuando = QDateTime::currentDateTimeUtc())
{
    return Value(db::Timestamp::fromMillis(cuando.toMSecsSinceEpoch()));
}

// The member documents with `campos` put in member `id`'s (each replacing the field of its name).
QList<FichaMiembro> conCampos(QList<FichaMiembro> fichas, const QString &id, const std::vector<std::pair<std::string, Value>> &campos)
{
    for (FichaMiembro &f : fichas)
        if (f.id == id) {
            db::MapEntries m = f.datos.mapValue();
            for (const auto &[k, v] : campos) {
                std::erase_if(m, [&](const auto &par) { return par.first == k; });
                m.emplace_back(k, v);
            }
            f.datos = Value(std::move(m));
        }
    return fichas;
}

std::size_t escuchasDe(db::Database &base, const char *empresa)
{
    return base.listenerCount(*db::Path::parse(std::string("empresas/") + empresa + "/usuarios"));
}

struct DirectorioMiembrosPrueba : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana, beto;

    void SetUp() override
    {
        beto = otra.entrar("beto@ejemplo.com");
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        for (const char *empresa : {"e1", "e2"})
            for (const QString &u : {ana, beto})
                ASSERT_TRUE(e.escribir(std::string("empresas/") + empresa + "/usuarios/" + u.toStdString(),
                                       Value::map({{"nombre", u == ana ? "Ana" : "Beto"}, {"rol", u == ana ? "member" : "admin"}})));
    }
};

} // namespace

TEST_F(DirectorioMiembrosPrueba, UnaEscuchaPorEmpresaYSesion)
{
    struct Caso {
        const char *caso;
        const char *segunda;      // the second view's company
        bool otraSesion;          // the second view on Beto's database
        std::size_t enLaDeAna;    // listeners on e1's members in Ana's database
    };
    const Caso casos[] = {
        {"the same company, the same session", "e1", false, 1},
        {"another company", "e2", false, 1},
        {"another session", "e1", true, 1},
    };
    for (const Caso &c : casos) {
        DirectorioStore chats(*e.db);
        DirectorioStore otro(c.otraSesion ? *otra.db : *e.db);
        chats.start("e1");
        otro.start(c.segunda);
        ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2 && otro.personas().size() == 2; })) << c.caso;
        EXPECT_EQ(escuchasDe(*e.db, "e1"), c.enLaDeAna) << c.caso;
        const bool compartido = !c.otraSesion && QLatin1String(c.segunda) == QLatin1String("e1");
        EXPECT_EQ(chats.miembros() == otro.miembros(), compartido) << c.caso;
        if (c.otraSesion)
            EXPECT_EQ(escuchasDe(*otra.db, "e1"), 1u) << c.caso;
        else if (!compartido) {
            EXPECT_EQ(escuchasDe(*e.db, c.segunda), 1u) << c.caso;
        }
        // The listener stays while one view holds it and goes with the last.
        otro.stop();
        EXPECT_EQ(escuchasDe(*e.db, "e1"), 1u) << c.caso;
        chats.stop();
        EXPECT_EQ(escuchasDe(*e.db, "e1"), 0u) << c.caso;
        EXPECT_EQ(escuchasDe(*e.db, "e2"), 0u) << c.caso;
    }
}

TEST_F(DirectorioMiembrosPrueba, UnCambioLlegaATodasLasVistasEnUnTurnoYSoloNombraLoQueToco)
{
    DirectorioStore chats(*e.db), trabajo(*e.db);
    chats.start("e1");
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    // A view joining a directory already loaded takes it without a listener of its own.
    trabajo.start("e1");
    ASSERT_TRUE(esperarQue([&] { return trabajo.personas().size() == 2; }));
    EXPECT_EQ(escuchasDe(*e.db, "e1"), 1u);

    TurnosDeEntrega turnos;
    std::optional<quint64> enChats, enTrabajo;
    QObject::connect(&chats, &DirectorioStore::personasCambio, [&] { enChats = turnos.turno; });
    QObject::connect(&trabajo, &DirectorioStore::personasCambio, [&] { enTrabajo = turnos.turno; });
    QSet<QString> cambiadas;
    bool completa = true;
    QObject::connect(chats.miembros(), &DirectorioMiembros::cambio, [&] {
        cambiadas = chats.miembros()->cambiadas();
        completa = chats.miembros()->completa();
    });
    // Beto administers the company: he writes his own name there.
    const db::Status st = resultado(otra.db->document("empresas/e1/usuarios/" + beto.toStdString())
                                        .update({{db::FieldPath::field("nombre"), Value("Roberto")},
                                                 {db::FieldPath::field("fotoUrl"), Value("https://fotos.ejemplo/b.png")}}));
    ASSERT_TRUE(st.ok()) << st.error().message();
    ASSERT_TRUE(esperarQue([&] { return enChats && enTrabajo; }));
    EXPECT_EQ(*enChats, *enTrabajo);
    EXPECT_EQ(chats.nombre(beto, {}), QStringLiteral("Roberto"));
    EXPECT_EQ(trabajo.foto(beto), std::optional<QString>(QStringLiteral("https://fotos.ejemplo/b.png")));
    EXPECT_FALSE(completa);
    EXPECT_EQ(cambiadas, QSet<QString>{beto});
}

// A company the user does not belong to refuses the listener: every view empties and says why;
// a later start listens again, once.
TEST_F(DirectorioMiembrosPrueba, UnaEscuchaRechazadaVaciaYOtroArranqueLaRepite)
{
    ASSERT_TRUE(e.escribir("empresas/e3/usuarios/x", Value::map({{"nombre", "Xavi"}})));
    DirectorioStore chats(*e.db);
    chats.start("e3");
    ASSERT_TRUE(esperarQue([&] { return chats.miembros()->cargado(); }));
    EXPECT_TRUE(chats.miembros()->error().has_value());
    EXPECT_TRUE(chats.personas().isEmpty());
    EXPECT_EQ(escuchasDe(*e.db, "e3"), 0u);

    ASSERT_TRUE(e.escribir("empresas/e3/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
    DirectorioStore trabajo(*e.db);
    trabajo.start("e3");
    EXPECT_EQ(escuchasDe(*e.db, "e3"), 1u);
    chats.start("e3");
    EXPECT_EQ(escuchasDe(*e.db, "e3"), 1u);
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2 && trabajo.personas().size() == 2; }));
    EXPECT_FALSE(chats.miembros()->error().has_value());
}

// A member document removed leaves every view without him, in one delivery naming only him; one
// added joins them.
TEST_F(DirectorioMiembrosPrueba, UnaFichaQueSeVaYOtraQueLlega)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla"}})));
    DirectorioStore chats(*e.db), trabajo(*e.db);
    chats.start("e1");
    trabajo.start("e1");
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 3 && trabajo.personas().size() == 3; }));

    db::Batch b;
    b.mutations.push_back(db::Mutation::deleteDocument(*db::Path::parse("empresas/e1/usuarios/carla")));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2 && trabajo.personas().size() == 2; }));
    EXPECT_FALSE(chats.presencia().contains("carla"));
    EXPECT_EQ(chats.miembros()->cambiadas(), QSet<QString>{QStringLiteral("carla")});
    EXPECT_EQ(chats.miembros()->ficha("carla"), nullptr);

    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/dora", Value::map({{"nombre", "Dora"}, {"online", true}, {"ultVez", recien()}})));
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 3 && trabajo.personas().size() == 3; }));
    EXPECT_EQ(trabajo.nombre("dora", {}), QStringLiteral("Dora"));
    EXPECT_TRUE(chats.presencia().value("dora").online);
    EXPECT_EQ(chats.nombre(ana, {}), QStringLiteral("Ana")) << "the others kept";
}

// What a delivery moved decides what the views redo: only `online` and `ultVez` of documents that
// stay lets a view that took the delivery before skip what reads no presence; anything else, or a
// view a delivery behind, goes the whole way. The index keeps pointing at each document.
TEST_F(DirectorioMiembrosPrueba, SoloPresenciaCuandoNadaMasSeMovio)
{
    DirectorioStore chats(*e.db);
    chats.start("e1");
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    DirectorioMiembros *dir = chats.miembros();
    ASSERT_TRUE(dir);
    const QList<FichaMiembro> base = dir->fichas();
    const auto con = [&](const QString &id, std::vector<std::pair<std::string, Value>> campos) { return conCampos(base, id, campos); };
    QList<FichaMiembro> sinBeto = base, conCarla = base, cambiada = base;
    sinBeto.removeIf([&](const FichaMiembro &f) { return f.id == beto; });
    conCarla.append({QStringLiteral("zz-carla"), Value::map({{"nombre", "Carla"}})});
    for (FichaMiembro &f : cambiada)
        if (f.id == beto)
            f = {QStringLiteral("zz-carla"), Value::map({{"nombre", "Carla"}})};
    const Value hora = recien();
    struct Caso {
        const char *nombre;
        QList<FichaMiembro> fichas;
        QSet<QString> cambiadas;
        bool soloPresencia;
    };
    const Caso casos[] = {
        {"en línea", con(ana, {{"online", Value(true)}, {"ultVez", hora}}), {ana}, true},
        {"visto", con(ana, {{"ultVez", hora}}), {ana}, true},
        {"los dos, de los dos", con(ana, {{"online", Value(true)}, {"ultVez", hora}}), {ana, beto}, true},
        {"nada nombrado", base, {}, true},
        {"nombre", con(ana, {{"nombre", Value("Ana María")}}), {ana}, false},
        {"nombre y en línea", con(ana, {{"nombre", Value("Ana María")}, {"online", Value(true)}, {"ultVez", hora}}), {ana}, false},
        {"un campo nuevo", con(beto, {{"puesto", Value("Cajero")}}), {beto}, false},
        {"se va", sinBeto, {beto}, false},
        {"llega", conCarla, {QStringLiteral("zz-carla")}, false},
        {"se va y llega otra", cambiada, {beto, QStringLiteral("zz-carla")}, false},
    };
    for (const Caso &c : casos) {
        dir->aplicar(base, std::nullopt);
        const quint64 vista = dir->revision();
        dir->aplicar(c.fichas, c.cambiadas);
        EXPECT_EQ(dir->soloPresenciaDesde(vista), c.soloPresencia) << c.nombre;
        EXPECT_FALSE(dir->soloPresenciaDesde(vista - 1)) << c.nombre << ": a delivery missed";
        EXPECT_FALSE(dir->soloPresenciaDesde(0)) << c.nombre << ": nothing taken yet";
        ASSERT_EQ(dir->fichas().size(), c.fichas.size()) << c.nombre;
        for (const FichaMiembro &f : c.fichas) {
            ASSERT_TRUE(dir->ficha(f.id)) << c.nombre << " " << f.id.toStdString();
            EXPECT_EQ(dir->ficha(f.id)->datos, f.datos) << c.nombre << " " << f.id.toStdString();
        }
        // The chats' presence follows either way.
        bool enLinea = false;
        for (const FichaMiembro &f : c.fichas)
            if (const Value *v = f.id == ana ? f.datos.get("online") : nullptr)
                enLinea = *v == Value(true);
        EXPECT_EQ(chats.presencia().value(ana).online, enLinea) << c.nombre;
    }
}

// A view away for several deliveries (the feed, stopped while the chats keep the directory): when
// every one of them moved presence alone it still takes them as presence, with every document they
// named; one delivery of anything else in the run sends it the whole way, and starts a new run.
TEST_F(DirectorioMiembrosPrueba, VariasEntregasDePresenciaSeTomanComoPresencia)
{
    DirectorioStore chats(*e.db);
    chats.start("e1");
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    DirectorioMiembros *dir = chats.miembros();
    ASSERT_TRUE(dir);
    QList<FichaMiembro> fichas = dir->fichas();
    const auto poner = [&](const QString &id, std::vector<std::pair<std::string, Value>> campos) {
        fichas = conCampos(fichas, id, campos);
        dir->aplicar(fichas, QSet<QString>{id});
    };
    dir->aplicar(fichas, std::nullopt);
    const quint64 lejos = dir->revision();
    poner(ana, {{"online", Value(true)}, {"ultVez", recien()}});
    const quint64 cerca = dir->revision();
    poner(beto, {{"ultVez", recien()}});
    EXPECT_TRUE(dir->soloPresenciaDesde(lejos)) << "two presence deliveries behind";
    EXPECT_EQ(dir->presenciaCambiadaDesde(lejos), (QSet<QString>{ana, beto}));
    EXPECT_TRUE(dir->soloPresenciaDesde(cerca));
    EXPECT_EQ(dir->presenciaCambiadaDesde(cerca), QSet<QString>{beto});
    EXPECT_TRUE(chats.presencia().value(ana).online) << "the chats took each one";

    poner(ana, {{"nombre", Value("Ana María")}});
    const quint64 trasElNombre = dir->revision();
    EXPECT_FALSE(dir->soloPresenciaDesde(lejos)) << "a name in the run";
    EXPECT_FALSE(dir->soloPresenciaDesde(cerca));
    poner(ana, {{"online", Value(false)}});
    EXPECT_FALSE(dir->soloPresenciaDesde(cerca)) << "the name missed";
    EXPECT_TRUE(dir->soloPresenciaDesde(trasElNombre));
    poner(beto, {{"online", Value(true)}, {"ultVez", recien()}});
    EXPECT_TRUE(dir->soloPresenciaDesde(trasElNombre));
    EXPECT_EQ(dir->presenciaCambiadaDesde(trasElNombre), (QSet<QString>{ana, beto})) << "a new run names only its own";
    EXPECT_EQ(chats.nombre(ana, {}), QStringLiteral("Ana María"));
    EXPECT_FALSE(chats.presencia().value(ana).online);
    EXPECT_TRUE(chats.presencia().value(beto).online);

    dir->aplicarError(QStringLiteral("sin permiso"));
    EXPECT_FALSE(dir->soloPresenciaDesde(trasElNombre)) << "a failure ends the run";
}

// A member whose session went without a goodbye (its app crashed, its network or its service
// went) stays `online` in his document: once his last renewal is older than the presence's bound
// every view reads him offline, the receipts too, from one wake-up of the whole directory (not a
// timer per member), as a presence-only delivery that names him alone.
TEST_F(DirectorioMiembrosPrueba, UnaPresenciaSinRenovarPasaAFueraDeLineaSola)
{
    RelojFalso reloj(QDateTime::currentDateTimeUtc());
    const std::shared_ptr<DirectorioMiembros> dir = DirectorioMiembros::de(*e.db, "e1", reloj);
    ASSERT_TRUE(dir);
    DirectorioStore chats(*e.db);
    chats.start("e1");
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    ASSERT_EQ(chats.miembros(), dir.get());

    const QDateTime ultima = reloj.ahora();
    for (const QString &u : {ana, beto})
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + u.toStdString(),
                               Value::map({{"nombre", u == ana ? "Ana" : "Beto"}, {"online", true}, {"ultVez", recien(ultima)}})));
    ASSERT_TRUE(esperarQue([&] { return chats.presencia().value(ana).online && chats.presencia().value(beto).online; }));
    // Ana's session renews half a minute later; Beto's app is gone.
    reloj.avanzar(30'000);
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", "Ana"}, {"online", true}, {"ultVez", recien(reloj.ahora())}})));
    ASSERT_TRUE(esperarQue([&] { return chats.presencia().value(ana).ultVez == reloj.ahora(); }));
    EXPECT_EQ(reloj.pendientes(), 1) << "one wake-up for the company";

    Mensaje m;
    m.id = "m1";
    m.autorUid = m.miUid = QStringLiteral("yo");
    m.envio = TaEstadoEnvio::confirmado;
    m.ts = ultima.addSecs(10);   // sent after Beto's last renewal
    const auto recibo = [&] { return TaRecibosConv{{beto}, chats.presencia()}.de(m); };
    EXPECT_EQ(recibo(), TaRecibo::recibido);

    int avisos = 0;
    QObject::connect(&chats, &DirectorioStore::presenciaCambio, [&] { ++avisos; });
    reloj.avanzar(TaPresencia::kVigenciaMs - 30'000 - 1000);
    EXPECT_TRUE(chats.presencia().value(beto).online) << "within the bound";
    EXPECT_EQ(avisos, 0);
    const quint64 antes = dir->revision();
    reloj.avanzar(2000);
    EXPECT_FALSE(chats.presencia().value(beto).online);
    EXPECT_TRUE(chats.presencia().value(ana).online) << "renewed later";
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(dir->revision(), antes + 1);
    EXPECT_TRUE(dir->soloPresenciaDesde(antes));
    EXPECT_EQ(dir->cambiadas(), QSet<QString>{beto});
    EXPECT_GE(dir->ahora(), ultima.addMSecs(TaPresencia::kVigenciaMs)) << "read again at his bound";
    EXPECT_EQ(recibo(), TaRecibo::enviado) << "his app died before the message";

    // Ana's turn, at her own bound; then nobody is left to wake up for.
    reloj.avanzar(30'000);
    EXPECT_FALSE(chats.presencia().value(ana).online);
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(reloj.pendientes(), 0);
}

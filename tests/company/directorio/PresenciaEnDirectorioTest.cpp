// A colleague's presence, as his own session writes it (online on start, the minute's renewal,
// offline on stop), in the company directory of a member on another client of one real embedded
// service: with the "En línea" filter his row is there while he is online and gone once he
// leaves; the renewal, which changes nothing drawn there, does not refresh the screen. A colleague
// whose session went without a goodbye leaves the filter once his presence is too old.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/personas/PresenciaPropia.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using db::Value;

namespace {

struct PresenciaEnDirectorio : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana, beto;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        beto = otra.entrar("beto@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir(ruta(ana), Value::map({{"nombre", "Ana Ruiz"}, {"rol", "member"}, {"online", true}, {"ultVez", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
        ASSERT_TRUE(e.escribir(ruta(beto), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));
    }
    static std::string ruta(const QString &uid) { return "empresas/e1/usuarios/" + uid.toStdString(); }
};

// The names of the members the list shows.
QStringList nombresEnLista(QListView *lista)
{
    QStringList r;
    for (int i = 0; i < lista->model()->rowCount(); ++i)
        if (const QString t = lista->model()->index(i, 0).data(Qt::DisplayRole).toString(); !t.isEmpty())
            r << t;
    return r;
}

} // namespace

TEST_F(PresenciaEnDirectorio, ElFiltroEnLineaSigueLaPresenciaYLaRenovacionNoRefresca)
{
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    router.resize(1000, 640);
    router.show();
    modelo.iniciar("e1", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 2; }));
    modelo.setSeccion(SeccionEmpresa::directorio);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router.modulo());
    ASSERT_TRUE(dir);
    dir->fijarRapido(OrdenesEmp::FiltroRapidoDir::enLinea);
    auto *lista = dir->findChild<QListView *>(QStringLiteral("emp.dir.lista"));
    ASSERT_TRUE(lista);
    girar(50);

    PresenciaPropia presencia(*otra.db);
    const auto renovar = [&] {
        otra.db->document(ruta(beto)).update({{db::FieldPath::field("online"), Value(true)},
                                              {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
    };
    struct Caso {
        const char *nombre;
        std::function<void()> escribir;
        bool betoEnLista;
        bool refresca;
    };
    const Caso casos[] = {
        {"entra", [&] { presencia.start("e1", beto); }, true, true},
        {"renueva", renovar, true, false},
        {"sale", [&] { presencia.stop(); }, false, true},
    };
    for (const Caso &c : casos) {
        QSignalSpy cambios(&modelo.directorio(), &DirectorioEmpresaStore::cambio);
        const std::optional<QDateTime> antes = modelo.directorio().por(beto)->ultVez;
        c.escribir();
        // Beto's write stamped and its echo taken on Ana's client.
        ASSERT_TRUE(esperarQue([&] {
            return otra.db->pendingWriteCount() == 0 && modelo.directorio().por(beto)->ultVez
                && modelo.directorio().por(beto)->ultVez != antes;
        })) << c.nombre;
        girar(100);
        EXPECT_EQ(nombresEnLista(lista).join(',').contains(QStringLiteral("Beto Gil")), c.betoEnLista)
            << c.nombre << ": " << nombresEnLista(lista).join(',').toStdString();
        EXPECT_TRUE(nombresEnLista(lista).join(',').contains(QStringLiteral("Ana Ruiz"))) << c.nombre;
        EXPECT_EQ(modelo.directorio().por(beto)->online, c.betoEnLista) << c.nombre;
        EXPECT_EQ(cambios.count() > 0, c.refresca) << c.nombre;
    }
}

// Beto's app dies without a goodbye: his document still says `online`. Within the bound he stays
// under "En línea"; once his last renewal is older than it, the screen shows him gone from the
// filter, with no write of anybody's.
TEST_F(PresenciaEnDirectorio, UnColegaQueDejoDeRenovarSaleDelFiltroEnLinea)
{
    RelojFalso reloj(QDateTime::currentDateTimeUtc());
    // The company's directory of this session, held first: every view of it reads this clock.
    const std::shared_ptr<DirectorioMiembros> compartido = DirectorioMiembros::de(*e.db, "e1", reloj);
    ASSERT_TRUE(compartido);
    ASSERT_TRUE(e.escribir(ruta(ana), Value::map({{"nombre", "Ana Ruiz"}, {"rol", "member"}, {"online", true},
                                                 {"ultVez", Value(db::Timestamp::fromMillis(reloj.ahora().toMSecsSinceEpoch() + 60'000))}})));
    ASSERT_TRUE(e.escribir(ruta(beto), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"online", true},
                                                  {"ultVez", Value(db::Timestamp::fromMillis(reloj.ahora().toMSecsSinceEpoch()))}})));
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    router.resize(1000, 640);
    router.show();
    modelo.iniciar("e1", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 2; }));
    modelo.setSeccion(SeccionEmpresa::directorio);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router.modulo());
    ASSERT_TRUE(dir);
    dir->fijarRapido(OrdenesEmp::FiltroRapidoDir::enLinea);
    auto *lista = dir->findChild<QListView *>(QStringLiteral("emp.dir.lista"));
    ASSERT_TRUE(lista);
    ASSERT_TRUE(esperarQue([&] { return nombresEnLista(lista).join(',').contains(QStringLiteral("Beto Gil")); }));

    reloj.avanzar(TaPresencia::kVigenciaMs - 1000);
    girar(100);
    EXPECT_TRUE(nombresEnLista(lista).join(',').contains(QStringLiteral("Beto Gil"))) << "within the bound";
    reloj.avanzar(2000);
    girar(100);
    const QString enLista = nombresEnLista(lista).join(',');
    EXPECT_FALSE(enLista.contains(QStringLiteral("Beto Gil"))) << enLista.toStdString();
    EXPECT_TRUE(enLista.contains(QStringLiteral("Ana Ruiz"))) << "renewed a minute later";
    EXPECT_FALSE(modelo.directorio().por(beto)->online);
    EXPECT_TRUE(modelo.directorio().por(ana)->online);
}

// Beto's main window is made again while the one before goes (two presences of his client for the
// same company, one of them stopping): whichever goes, he has not left, and Ana's "En línea"
// still lists him; the last one to stop takes him out.
TEST_F(PresenciaEnDirectorio, UnaVentanaSuyaQueSeVaNoLoSacaMientrasOtraSigue)
{
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    router.resize(1000, 640);
    router.show();
    modelo.iniciar("e1", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 2; }));
    modelo.setSeccion(SeccionEmpresa::directorio);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router.modulo());
    ASSERT_TRUE(dir);
    dir->fijarRapido(OrdenesEmp::FiltroRapidoDir::enLinea);
    auto *lista = dir->findChild<QListView *>(QStringLiteral("emp.dir.lista"));
    ASSERT_TRUE(lista);
    const auto betoEnLista = [&] { return nombresEnLista(lista).join(',').contains(QStringLiteral("Beto Gil")); };
    // Everything Beto's client wrote has reached Ana's screen: a write of the server's after his
    // last acknowledged one comes to her listener after it.
    int marca = 0;
    const auto alDia = [&] {
        if (!esperarQue([&] { return otra.db->pendingWriteCount() == 0; }))
            return false;
        const QString nombre = QStringLiteral("Ana Ruiz %1").arg(++marca);
        if (!e.escribir(ruta(ana), Value::map({{"nombre", nombre.toStdString()}, {"rol", "member"}, {"online", true},
                                               {"ultVez", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})))
            return false;
        return esperarQue([&] { return nombresEnLista(lista).join(',').contains(nombre); });
    };

    for (const bool seVaLaNueva : {true, false}) {
        SCOPED_TRACE(seVaLaNueva ? "the window made again goes" : "the window before goes");
        auto antes = std::make_unique<PresenciaPropia>(*otra.db);
        auto nueva = std::make_unique<PresenciaPropia>(*otra.db);
        antes->start("e1", beto);
        nueva->start("e1", beto);
        ASSERT_TRUE(alDia());
        ASSERT_TRUE(betoEnLista());

        (seVaLaNueva ? nueva : antes).reset();
        ASSERT_TRUE(alDia());
        EXPECT_TRUE(betoEnLista()) << nombresEnLista(lista).join(',').toStdString();
        EXPECT_TRUE(modelo.directorio().por(beto)->online);

        (seVaLaNueva ? antes : nueva)->stop();
        ASSERT_TRUE(alDia());
        EXPECT_FALSE(betoEnLista()) << "his last presence said goodbye";
    }
}

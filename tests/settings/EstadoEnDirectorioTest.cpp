// A member sets his availability status in Ajustes and a colleague reads it in the company
// directory, each on his own client of one real embedded service: the row's pill and the card's
// chip with its end, gone again once he removes it; the colleague's crafted write of his status is
// refused. Captured light and dark.
#include "settings/perfil/AjustesEditorEstado.h"
#include "settings/tiendas/AjustesStore.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "company/directorio/vistas/ListaDirectorio.h"
#include "gate/PuertaHoja.h"
#include "gate/TaJornada.h"
#include "kit/TaPastillaEstado.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/controles/TaPastilla.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct EstadoEnDirectorio : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana, beto;

    void SetUp() override
    {
        TaJornadaActual::fijarJornada(std::nullopt);
        TaJornadaActual::aplicar(std::nullopt);
        ana = e.entrar("ana@ejemplo.test");
        beto = otra.entrar("beto@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir(ruta(ana), Value::map({{"nombre", "Ana Ruiz"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir(ruta(beto), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puesto", "Cajero"}})));
    }
    static std::string ruta(const QString &uid) { return "empresas/e1/usuarios/" + uid.toStdString(); }
    Value campo(const QString &uid, std::string_view k)
    {
        auto d = e.leer(ruta(uid));
        const Value *v = d ? d->get(k) : nullptr;
        return v ? *v : Value();
    }
};

} // namespace

TEST_F(EstadoEnDirectorio, EnReunionSeVeEnElDirectorioDeSuCompanera)
{
    // Ana's directory, on her client.
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    router.resize(1000, 640);
    router.show();
    modelo.iniciar("e1", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 2; }));
    modelo.setSeccion(SeccionEmpresa::directorio);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router.modulo());
    ASSERT_TRUE(dir);
    girar(50);
    EXPECT_EQ(DelegadoMiembroDir::textoEstado(*modelo.directorio().por(beto), QDateTime::currentDateTime()), QString());

    // Beto, in his Ajustes, on his client: "En reunión" for the duration offered first after the
    // shortest (an hour, or less late in the day: the end never passes the day's).
    AjustesStore store(*otra.db, TaCanal{&otra.plataforma->auth(), &otra.plataforma->callable()});
    store.nombreIdentidad = [] { return QStringLiteral("Beto Gil"); };
    store.start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return !store.cargando() && store.perfil().existe; }));
    AjustesEditorEstado editor(store, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    TaCeldaEstado *reunion = editor.findChild<TaCeldaEstado *>(QStringLiteral("celda-reunion"));
    ASSERT_TRUE(reunion);
    QTest::mouseClick(reunion, Qt::LeftButton, {}, reunion->rect().center());
    ASSERT_TRUE(editor.aplicar()->isEnabled());
    QTest::mouseClick(editor.aplicar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo(beto, "estado") == Value("reunion"); }));
    const std::optional<QDateTime> hasta = store.perfil().estadoHasta;
    ASSERT_TRUE(hasta.has_value());
    EXPECT_GT(*hasta, QDateTime::currentDateTime());
    EXPECT_LE(*hasta, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));

    // Ana's row and Beto's card show it.
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().por(beto)->estadoTexto == QStringLiteral("reunion"); }));
    const MiembroDirectorioEmp suyo = *modelo.directorio().por(beto);
    EXPECT_EQ(DelegadoMiembroDir::textoEstado(suyo, QDateTime::currentDateTime()), QStringLiteral("📅 En reunión"));
    // An end already passed, "disponible" and an id outside the catalogue show nothing.
    const struct {
        const char *caso;
        QString estado;
        std::optional<QDateTime> hasta;
        QString texto;
    } casos[] = {
        {"en curso", "reunion", *hasta, QStringLiteral("📅 En reunión ") + ajustesTextoHasta(*hasta)},
        {"sin fin", "reunion", std::nullopt, QStringLiteral("📅 En reunión")},
        {"terminado", "reunion", QDateTime::currentDateTime().addSecs(-60), QString()},
        {"disponible", "disponible", std::nullopt, QString()},
        {"desconocido", "fiesta", std::nullopt, QString()},
    };
    for (const auto &c : casos) {
        MiembroDirectorioEmp m = suyo;
        m.estadoTexto = c.estado;
        m.estadoHasta = c.hasta;
        EXPECT_EQ(m.textoEstadoEnCurso(QDateTime::currentDateTime()), c.texto) << c.caso;
    }
    const int fila = dir->modeloLista()->filaDe(beto);
    ASSERT_GE(fila, 0);
    QTest::mouseClick(dir->lista()->viewport(), Qt::LeftButton, {},
                      dir->lista()->visualRect(dir->modeloLista()->index(fila)).center());
    ASSERT_TRUE(dir->ficha());
    auto *chip = dir->ficha()->findChild<TaPastilla *>(QStringLiteral("emp.ficha.estado"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->texto(), QStringLiteral("📅 En reunión ") + ajustesTextoHasta(*hasta));
    girar(50);
    capturarPng(dir, QStringLiteral("directorio-estado-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(dir, QStringLiteral("directorio-estado-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Ana may not set nor clear Beto's status: her crafted writes are refused and change nothing.
    for (const Value &cambio : {Value::map({{"estado", "vacaciones"}}), Value::map({{"estado", "disponible"}}),
                                Value::map({{"estadoHasta", Value(db::Timestamp::fromMillis(0))}})}) {
        db::Batch b;
        b.mutations.push_back(db::Mutation::merge(db::Path::parse(ruta(beto)).value(), cambio));
        auto r = e.servicio().confirmarAhora(service::Identidad::usuario(ana.toStdString()), std::move(b));
        EXPECT_FALSE(r.ok());
        if (!r.ok()) {
            EXPECT_EQ(int(r.error().code()), int(db::Code::PermissionDenied));
        }
    }
    EXPECT_EQ(campo(beto, "estado"), Value("reunion"));

    // A card open when his status ends drops its chip then, though nothing else about him changes.
    {
        MiembroDirectorioEmp pronto = suyo;
        pronto.estadoHasta = QDateTime::currentDateTime().addMSecs(700);
        DetalleMiembroView tarjeta(pronto, false, false, QStringLiteral("Norte"), std::nullopt, {}, std::nullopt, {});
        tarjeta.show();
        auto *chipPronto = tarjeta.findChild<TaPastilla *>(QStringLiteral("emp.ficha.estado"));
        ASSERT_TRUE(chipPronto);
        EXPECT_TRUE(chipPronto->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !chipPronto->isVisible(); }, 3000));
    }

    // Beto removes it: gone from Ana's directory.
    ASSERT_TRUE(editor.quitar()->isEnabled());
    QTest::mouseClick(editor.quitar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().por(beto)->estadoTexto == QStringLiteral("disponible"); }));
    EXPECT_EQ(DelegadoMiembroDir::textoEstado(*modelo.directorio().por(beto), QDateTime::currentDateTime()), QString());
}

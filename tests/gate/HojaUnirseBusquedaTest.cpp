// The join sheet's company search on a real embedded service: companies found by name or @ as the
// user types, "Pedir unirme" on a row leaving a request waiting for approval (the row says so, the
// store keeps its notice), "Entrar" on a company already joined handing its id to the presenter
// (and not offered without one), nothing found said with the reply's text; and the rules of the
// results area as a table.
#include "gate/TaEspaciosStore.h"
#include "gate/TaHojaUnirse.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "service/AltaEmpresa.h"
#include "service/funciones/FuncionesDocumentos.h"
#include "VistasPuerta.h"
#include "support/ServicioDePrueba.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using R = TaHojaUnirse::Resultados;

struct HojaUnirseBusqueda : ::testing::Test {
    EntornoServicio e;
    QString ana = e.entrar("ana@ejemplo.mx");
    TaEspaciosStore espacios{*e.db, TaCanal{e.auth, e.callable}};
    service::AltaEmpresa norte, acme;

    void SetUp() override
    {
        ASSERT_FALSE(ana.isEmpty());
        auto docs = service::documentosDe(e.servicio());
        norte = service::crearEmpresa(*docs, "Panadería Norte", "pan.norte");
        acme = service::crearEmpresa(*docs, "Acme", "acme");
        ASSERT_TRUE(norte.error.empty() && acme.error.empty());
        // Found by name through the company's public card.
        ASSERT_TRUE(e.escribir("empresasPublicas/" + norte.id,
                               db::Value::map({{"nombre", db::Value("Panadería Norte")}, {"handle", db::Value("pan.norte")}})));
        espacios.start(ana);
        ASSERT_TRUE(esperarQue([&] { return espacios.corriendo() && !espacios.cargando(); }));
        // Ana is already in Acme, by its code.
        QCoro::waitFor(espacios.unirse(QString::fromStdString(acme.codigo)));
        ASSERT_EQ(espacios.aviso(), std::optional<QString>(QStringLiteral("Listo: Acme")));
    }
    static bool filas(TaHojaUnirse &h, int n)
    {
        return esperarQue([&] {
            return !h.buscador()->cargando() && h.lista()->modelo().rowCount() == n && (n == 0 || h.lista()->isVisible());
        });
    }
};

} // namespace

TEST(HojaUnirse, LaPrimeraReglaQueValeDecideLosResultados)
{
    using E = TaHojaUnirse::EstadoBusqueda;
    struct Caso {
        const char *que;
        E e;
        R esperado;
    };
    const Caso casos[] = {
        {"texto en blanco, aunque falle", {true, true, true, true, 3, true, true}, R::nada},
        {"falló", {false, true, true, true, 3, true, false}, R::fallo},
        {"límite, aunque traiga filas", {false, false, true, true, 3, false, false}, R::limite},
        {"filas, aunque cargue otra", {false, false, true, false, 2, true, false}, R::filas},
        {"cargando sin filas", {false, false, true, false, 0, true, false}, R::cargando},
        {"sin respuesta todavía", {false, false, false, false, 0, false, false}, R::nada},
        {"parece un código", {false, false, true, false, 0, false, true}, R::nada},
        {"nada encontrado", {false, false, true, false, 0, false, false}, R::sinResultados},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TaHojaUnirse::queMostrar(c.e), c.esperado) << c.que;
}

TEST_F(HojaUnirseBusqueda, PideUnirseEntraAUnaSuyaYDiceLoQueNoEncuentra)
{
    QStringList entradas;
    TaHojaUnirse hoja(espacios, QString::fromStdString(acme.id), [&](const QString &id) { entradas << id; });
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_TRUE(hoja.campo()->hasFocus());
    EXPECT_EQ(hoja.campo()->placeholderText(), QString::fromUtf8("Nombre o @ de la empresa, o tu código"));

    // By name: one row, "Pedir unirme" only (its card is not this sheet's).
    QTest::keyClicks(hoja.campo(), QStringLiteral("panader"));
    ASSERT_TRUE(filas(hoja, 1));
    TaGenteModelo &m = hoja.lista()->modelo();
    EXPECT_EQ(m.data(m.index(0), Qt::DisplayRole).toString(), QString::fromUtf8("Panadería Norte"));
    EXPECT_EQ(m.botones(0), QStringList{QStringLiteral("pedirEntrar")});
    EXPECT_FALSE(hoja.estado()->isVisible());
    capturarAmbas(&hoja, QStringLiteral("hoja-unirse-busqueda"));

    // Asking: the row says it, the request waits for approval, the store keeps its notice.
    const QRect pedir = hoja.lista()->rectoAccion(0, QStringLiteral("pedirEntrar"));
    ASSERT_FALSE(pedir.isEmpty());
    QTest::mouseClick(hoja.lista()->viewport(), Qt::LeftButton, {}, pedir.center());
    ASSERT_TRUE(esperarQue([&] {
        return m.rowCount() == 1 && hoja.buscador()->etiqueta(m.fila(0)) == std::optional<QString>(QStringLiteral("Solicitud enviada"));
    }));
    EXPECT_TRUE(m.botones(0).isEmpty());
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/" + norte.id + "/ingresos/" + ana.toStdString());
        const db::Value *estado = d ? d->get(std::string_view("estado")) : nullptr;
        return estado && estado->isString() && estado->stringValue() == "pendiente";
    }));
    EXPECT_EQ(espacios.aviso(), std::optional<QString>(QString::fromUtf8("Solicitud enviada a Panadería Norte. Espera la aprobación.")));
    EXPECT_FALSE(espacios.errorMsg());
    EXPECT_TRUE(hoja.isVisible()) << "the sheet stays open";

    // Nothing found: said with the reply's text.
    hoja.campo()->setText(QStringLiteral("zzqx"));
    ASSERT_TRUE(esperarQue([&] { return hoja.estado()->isVisible(); }));
    EXPECT_EQ(hoja.estado()->text(), QStringLiteral("Sin resultados para \"zzqx\""));
    EXPECT_FALSE(hoja.botonReintentar()->isVisible());
    EXPECT_FALSE(hoja.lista()->isVisible());
    hoja.campo()->setText(QStringLiteral("@ "));
    EXPECT_FALSE(hoja.estado()->isVisible());

    // A company already joined: "Entrar" closes and hands its id over.
    hoja.campo()->setText(QStringLiteral("@acm"));
    ASSERT_TRUE(filas(hoja, 1));
    EXPECT_EQ(m.botones(0), QStringList{QStringLiteral("cambiarAEmpresa")});
    QTest::mouseClick(hoja.lista()->viewport(), Qt::LeftButton, {},
                      hoja.lista()->rectoAccion(0, QStringLiteral("cambiarAEmpresa")).center());
    EXPECT_FALSE(hoja.isVisible());
    EXPECT_EQ(entradas, QStringList{QString::fromStdString(acme.id)});

    // A presenter that cannot switch: no "Entrar".
    TaHojaUnirse sinCambio(espacios);
    sinCambio.show();
    sinCambio.campo()->setText(QStringLiteral("acme"));
    ASSERT_TRUE(filas(sinCambio, 1));
    EXPECT_TRUE(sinCambio.lista()->modelo().botones(0).isEmpty());
}

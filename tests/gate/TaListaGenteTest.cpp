// The result list of a search sheet, offscreen: one painted row per result,
// buttons only for known actions and not while one runs or after it is done,
// the error under its row, and presses that reach the sheet.
#include "gate/TaListaGente.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject fila(const char *refId, const char *nombre, QStringList acciones, const char *etiqueta = "",
                 const char *tipo = "usuario")
{
    QJsonObject r{{"tipo", tipo},   {"refId", refId},         {"handle", refId},
                  {"nombre", nombre}, {"detalle", "Ventas"}, {"estado", "libre"},
                  {"etiqueta", etiqueta}};
    r.insert("acciones", QJsonArray::fromStringList(acciones));
    return r;
}

// A model whose every search answers the given reply at once.
struct Hoja {
    QJsonObject respuesta;
    TaBuscadorGente buscador{TaGenteContexto::invitarEquipo, std::nullopt,
                             [this](QJsonObject) -> QCoro::Task<TaResultado<QJsonObject>> {
                                 co_return respuesta;
                             }};
    TaListaGente lista{buscador};

    explicit Hoja(std::initializer_list<QJsonObject> filas)
    {
        QJsonArray a;
        for (const auto &f : filas)
            a.append(f);
        respuesta = QJsonObject{{"resultados", a}};
        lista.resize(460, 300);
        lista.show();
        buscador.buscar("be", "e1", std::nullopt, false);
        EXPECT_TRUE(esperarQue([&] { return lista.modelo().rowCount() == int(filas.size()); }));
    }
};

} // namespace

TEST(TaListaGente, FilasYBotones)
{
    Hoja h({fila("beto", "Beto Ruiz", {"invitar", "verPerfil"}),
            fila("bea", "Bea", {"mensaje", "saludar"}, "Ya está en el equipo"),
            fila("acme", "", {"verFicha"}, "", "empresa")});
    TaGenteModelo &m = h.lista.modelo();
    const struct {
        int fila;
        const char *titulo;
        QStringList botones;
    } casos[] = {
        {0, "Beto Ruiz", {"invitar", "verPerfil"}},
        {1, "Bea", {"mensaje"}},   // an action without a word gets no button
        {2, "@acme", {"verFicha"}},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(m.data(m.index(c.fila), Qt::DisplayRole).toString(), c.titulo);
        EXPECT_EQ(m.botones(c.fila), c.botones) << c.titulo;
        for (const QString &b : c.botones)
            EXPECT_FALSE(h.lista.rectoAccion(c.fila, b).isEmpty()) << c.titulo << " " << b.toStdString();
    }
    EXPECT_TRUE(h.lista.rectoAccion(1, "saludar").isEmpty());
    EXPECT_EQ(m.data(m.index(1), Qt::AccessibleTextRole).toString(), QString::fromUtf8("Bea. @bea · Ventas. Ya está en el equipo"));
    // Buttons of a row do not overlap and stay inside it.
    const QRect invitar = h.lista.rectoAccion(0, "invitar"), perfil = h.lista.rectoAccion(0, "verPerfil");
    EXPECT_LT(invitar.right(), perfil.left());
    EXPECT_TRUE(h.lista.visualRect(m.index(0)).contains(perfil));

    {
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        capturarPng(&h.lista, "TaListaGente_claro");
        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        capturarPng(&h.lista, "TaListaGente_oscuro");
        TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    }
}

TEST(TaListaGente, PulsarUnBotonLlegaALaHoja)
{
    Hoja h({fila("beto", "Beto Ruiz", {"invitar", "verPerfil"}), fila("bea", "Bea", {"mensaje"})});
    QSignalSpy pulsado(&h.lista, &TaListaGente::accion);
    QTest::mouseClick(h.lista.viewport(), Qt::LeftButton, {}, h.lista.rectoAccion(0, "verPerfil").center());
    ASSERT_EQ(pulsado.count(), 1);
    EXPECT_EQ(pulsado[0][0].value<TaGenteEncontrada>().refId, "beto");
    EXPECT_EQ(pulsado[0][1].toString(), "verPerfil");
    // Next to the buttons, on the row's text: nothing.
    QTest::mouseClick(h.lista.viewport(), Qt::LeftButton, {}, h.lista.visualRect(h.lista.modelo().index(1)).center() - QPoint(150, 0));
    EXPECT_EQ(pulsado.count(), 1);
    // Return on the current row: its first action.
    h.lista.setCurrentIndex(h.lista.modelo().index(1));
    QTest::keyClick(&h.lista, Qt::Key_Return);
    ASSERT_EQ(pulsado.count(), 2);
    EXPECT_EQ(pulsado[1][1].toString(), "mensaje");
}

TEST(TaListaGente, MarcasDeLasAcciones)
{
    Hoja h({fila("beto", "Beto Ruiz", {"invitar", "verPerfil"}), fila("bea", "Bea", {"invitar"})});
    const TaGenteEncontrada beto = h.lista.modelo().fila(0), bea = h.lista.modelo().fila(1);
    const int altoAntes = h.lista.visualRect(h.lista.modelo().index(1)).height();
    bool soltar = false;
    auto falla = [&]() -> QCoro::Task<std::optional<TaFallo>> {
        for (int i = 0; i < 2000 && !soltar; ++i)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return TaFallo::de(TaCallableError::servidor(QStringLiteral("Esa persona no acepta invitaciones.")));
    };
    auto bien = []() -> QCoro::Task<std::optional<TaFallo>> { co_return std::nullopt; };
    // While an action runs: no buttons on that row.
    h.buscador.ejecutar(bea, "invitar", std::nullopt, false, falla);
    EXPECT_TRUE(h.lista.modelo().botones(1).isEmpty());
    EXPECT_TRUE(h.lista.rectoAccion(1, "invitar").isEmpty());
    // Done: the done text, no buttons.
    h.buscador.ejecutar(beto, "invitar", QString::fromUtf8("Invitación enviada"), false, bien);
    ASSERT_TRUE(esperarQue([&] { return h.buscador.hechos().contains(beto.id()); }));
    EXPECT_TRUE(h.lista.modelo().botones(0).isEmpty());
    // Failed: the buttons come back and the error takes a line under the row.
    soltar = true;
    ASSERT_TRUE(esperarQue([&] { return h.buscador.errores().contains(bea.id()); }));
    EXPECT_EQ(h.lista.modelo().botones(1), QStringList{"invitar"});
    ASSERT_TRUE(esperarQue([&] { return h.lista.visualRect(h.lista.modelo().index(1)).height() > altoAntes; }));
    EXPECT_EQ(h.lista.visualRect(h.lista.modelo().index(1)).height(), TaGenteDelegado::kAlto + TaGenteDelegado::kAltoError);
    EXPECT_TRUE(h.lista.modelo().data(h.lista.modelo().index(1), Qt::AccessibleTextRole).toString().contains("no acepta"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    capturarPng(&h.lista, "TaListaGente_marcas_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&h.lista, "TaListaGente_marcas_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

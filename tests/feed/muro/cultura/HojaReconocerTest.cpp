// The recognition sheet: who a search lists (a table), and the sheet driven on screen as a member
// does: nobody to recognise, a row clicked and then hidden by a search and still the one handed
// over, the values offered with and without the right to name the employee of the month, the
// note that follows the value, the message handed over as typed, Escape and Return.
#include "feed/muro/cultura/HojaReconocerMuro.h"

#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

FeedMiembro miembro(const char *id, const char *nombre, const char *puesto = "", const char *area = "")
{
    FeedMiembro m;
    m.id = QString::fromUtf8(id);
    m.nombre = QString::fromUtf8(nombre);
    m.nombreReal = m.nombre;
    m.puesto = QString::fromUtf8(puesto);
    m.area = QString::fromUtf8(area);
    return m;
}

QList<FeedMiembro> equipo()
{
    return {miembro("u1", "Ana Ruiz", "Diseñadora", "Producto"), miembro("u2", "Beto Gil", "", "Ventas"),
            miembro("u3", "Carla Núñez", "Jefa de ventas", ""), miembro("u4", "Dani Sol")};
}

struct Entrega {
    QString id, tipo, mensaje;
};

struct Hoja {
    std::optional<Entrega> entrega;
    int llamadas = 0;
    QPointer<FeedReconocerSheet> hoja;

    Hoja(QList<FeedMiembro> miembros, bool puedeNombrar)
    {
        hoja = new FeedReconocerSheet(
            std::move(miembros), puedeNombrar, QStringLiteral("Diciembre"),
            [this](const FeedMiembro &x, const QString &tipo, const QString &mensaje) {
                ++llamadas;
                entrega = Entrega{x.id, tipo, mensaje};
            });
        hoja->setAttribute(Qt::WA_DeleteOnClose);
        hoja->show();
        girar(30);
    }
    ~Hoja() { delete hoja.data(); }

    void clicFila(const QString &id)
    {
        QListWidget *l = hoja->lista();
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString() == id) {
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
                return;
            }
        ADD_FAILURE() << "no row for " << id.toStdString();
    }
    FeedCeldaTipoRecon *celda(const QString &id)
    {
        for (FeedCeldaTipoRecon *c : hoja->celdas())
            if (c->id() == id)
                return c;
        return nullptr;
    }
    QStringList ids()
    {
        QStringList r;
        for (FeedCeldaTipoRecon *c : hoja->celdas())
            r << c->id();
        return r;
    }
    void buscar(const QString &texto)
    {
        hoja->busqueda()->clear();
        QTest::keyClicks(hoja->busqueda(), texto);
    }
};

} // namespace

TEST(HojaReconocer, QuienSaleEnLaBusqueda)
{
    struct Caso {
        const char *busca;
        QStringList ids;
    };
    const std::vector<Caso> casos = {
        {"", {"u1", "u2", "u3", "u4"}},
        {"   \t ", {"u1", "u2", "u3", "u4"}},
        {" \tana\t ", {"u1"}},
        {"ANA", {"u1"}},
        {"ventas", {"u2", "u3"}},        // Beto by his area only, Carla by her job title
        {"producto", {"u1"}},            // the area alone
        {"diseñ", {"u1"}},
        {"disen", {}},                   // accents count
        {"nunez", {}},
        {"Núñez", {"u3"}},
        {"a r", {"u1"}},                 // inner spaces are part of the text
        {"ana\n", {}},                   // only spaces and tabs are trimmed
        {"Zoe", {}},
    };
    const QList<FeedMiembro> gente = equipo();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.busca);
        QStringList ids;
        for (const FeedMiembro &m : gente)
            if (feedReconocerCoincide(m, QString::fromUtf8(c.busca)))
                ids << m.id;
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(HojaReconocer, SinCompanerosNoHayAQuien)
{
    Hoja h({}, true);
    ASSERT_TRUE(h.hoja->sinCompaneros());
    EXPECT_TRUE(h.hoja->sinCompaneros()->isVisible());
    EXPECT_EQ(h.hoja->sinCompaneros()->findChild<QLabel *>(QStringLiteral("vacioTitulo"))->text(), "Sin compañeros");
    EXPECT_EQ(h.hoja->sinCompaneros()->findChild<QLabel *>(QStringLiteral("vacioDetalle"))->text(),
              "No hay personas activas en esta empresa.");
    EXPECT_FALSE(h.hoja->lista());
    EXPECT_TRUE(h.hoja->celdas().isEmpty());
    EXPECT_FALSE(h.hoja->lineaPara()->isVisible());
    EXPECT_FALSE(h.hoja->botonPrincipal()->isEnabled());
    QTest::keyClick(h.hoja, Qt::Key_Return);
    girar(10);
    EXPECT_EQ(h.llamadas, 0);
    EXPECT_TRUE(h.hoja && h.hoja->isVisible());
}

TEST(HojaReconocer, LaPersonaElegidaSigueAunqueLaBusquedaLaOculte)
{
    Hoja h(equipo(), false);
    FeedReconocerSheet &s = *h.hoja;
    // Opens with nobody chosen, "Ayuda", an empty search with the focus.
    EXPECT_EQ(s.windowTitle(), "Reconocer a un compañero");
    EXPECT_EQ(s.findChild<FeedCabeceraHoja *>()->subtitulo()->text(), "El reconocimiento se publica en el feed para todo el equipo.");
    EXPECT_EQ(s.botonPrincipal()->text(), "Publicar reconocimiento");
    EXPECT_EQ(s.busqueda()->placeholderText(), "Buscar persona…");
    EXPECT_TRUE(esperarQue([&] { return s.busqueda()->hasFocus(); }));
    EXPECT_EQ(s.paraId(), QString());
    EXPECT_FALSE(s.lineaPara()->isVisible());
    EXPECT_FALSE(s.botonPrincipal()->isEnabled());
    EXPECT_EQ(s.filtrados(), (QStringList{"u1", "u2", "u3", "u4"}));
    // Return with nobody chosen publishes nothing.
    QTest::keyClick(s.busqueda(), Qt::Key_Return);
    girar(10);
    EXPECT_EQ(h.llamadas, 0);
    ASSERT_TRUE(h.hoja);

    // Typed: the list follows; nobody found gives the no-results view for the text as typed.
    h.buscar(QStringLiteral("ventas"));
    EXPECT_EQ(s.filtrados(), (QStringList{"u2", "u3"}));
    h.buscar(QStringLiteral("Zoe "));
    EXPECT_TRUE(s.sinResultados()->isVisible());
    EXPECT_FALSE(s.lista()->isVisible());
    EXPECT_EQ(s.tituloSinResultados()->text(), "Sin resultados para «Zoe »");
    capturarPng(&s, "feed_reconocer_sin_resultados");
    s.busqueda()->clear();
    EXPECT_TRUE(s.lista()->isVisible());
    EXPECT_EQ(s.filtrados().size(), 4);

    // Carla clicked; a search that hides her keeps her chosen.
    h.clicFila(QStringLiteral("u3"));
    EXPECT_EQ(s.paraId(), "u3");
    EXPECT_TRUE(s.lineaPara()->isVisible());
    EXPECT_EQ(s.lineaPara()->text(), "Para Carla Núñez");
    EXPECT_TRUE(s.botonPrincipal()->isEnabled());
    capturarPng(&s, "feed_reconocer_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(&s, "feed_reconocer_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    h.buscar(QStringLiteral("Beto"));
    EXPECT_EQ(s.filtrados(), QStringList{"u2"});
    EXPECT_EQ(s.lineaPara()->text(), "Para Carla Núñez");
    EXPECT_TRUE(s.botonPrincipal()->isEnabled());

    // A message of spaces goes as typed; the click hands her over and closes.
    QTest::keyClicks(s.mensaje(), QStringLiteral("  "));
    QTest::mouseClick(s.botonPrincipal(), Qt::LeftButton);
    ASSERT_EQ(h.llamadas, 1);
    EXPECT_EQ(h.entrega->id, "u3");
    EXPECT_EQ(h.entrega->tipo, "Ayuda");
    EXPECT_EQ(h.entrega->mensaje, "  ");
    EXPECT_TRUE(esperarQue([&] { return !h.hoja; }));
}

TEST(HojaReconocer, LosValoresSegunElDerechoYLaNotaDelEmpleadoDelMes)
{
    {
        Hoja h(equipo(), false);
        EXPECT_EQ(h.ids(), (QStringList{"Ayuda", "Liderazgo", "Innovación", "Equipo", "Esfuerzo"}));
        EXPECT_FALSE(h.hoja->nota()->isVisible());
    }
    Hoja h(equipo(), true);
    FeedReconocerSheet &s = *h.hoja;
    EXPECT_EQ(h.ids(), (QStringList{"Ayuda", "Liderazgo", "Innovación", "Equipo", "Esfuerzo", "EmpleadoMes"}));
    // "Ayuda" is the one chosen at first, and the only one outlined.
    for (FeedCeldaTipoRecon *c : s.celdas()) {
        SCOPED_TRACE(c->id().toStdString());
        EXPECT_EQ(c->elegida(), c->id() == "Ayuda");
    }
    EXPECT_EQ(h.celda(QStringLiteral("Equipo"))->toolTip(), "Trabajo en equipo");
    // Two columns in the value column.
    EXPECT_EQ(h.celda(QStringLiteral("Ayuda"))->y(), h.celda(QStringLiteral("Liderazgo"))->y());
    EXPECT_LT(h.celda(QStringLiteral("Ayuda"))->x(), h.celda(QStringLiteral("Liderazgo"))->x());
    EXPECT_LT(h.celda(QStringLiteral("Ayuda"))->y(), h.celda(QStringLiteral("Innovación"))->y());

    // The crown: the note shows with it and goes with another value.
    QTest::mouseClick(h.celda(QStringLiteral("EmpleadoMes")), Qt::LeftButton);
    EXPECT_EQ(s.tipo(), "EmpleadoMes");
    EXPECT_TRUE(s.nota()->isVisible());
    EXPECT_EQ(s.nota()->text(), "Además lo nombrará Empleado del mes de Diciembre.");
    EXPECT_TRUE(h.celda(QStringLiteral("EmpleadoMes"))->elegida());
    EXPECT_FALSE(h.celda(QStringLiteral("Ayuda"))->elegida());
    h.clicFila(QStringLiteral("u1"));
    capturarPng(&s, "feed_reconocer_empleado_mes");
    QTest::mouseClick(h.celda(QStringLiteral("Equipo")), Qt::LeftButton);
    EXPECT_FALSE(s.nota()->isVisible());
    EXPECT_EQ(s.tipo(), "Equipo");

    // Return in the search publishes the id of the value (not its label), with an empty message.
    QTest::keyClick(s.busqueda(), Qt::Key_Return);
    ASSERT_EQ(h.llamadas, 1);
    EXPECT_EQ(h.entrega->id, "u1");
    EXPECT_EQ(h.entrega->tipo, "Equipo");
    EXPECT_EQ(h.entrega->mensaje, QString());
}

TEST(HojaReconocer, EscapeCierraSinEntregarNada)
{
    Hoja h(equipo(), true);
    h.clicFila(QStringLiteral("u2"));
    QTest::keyClicks(h.hoja->mensaje(), QStringLiteral("Gracias"));
    QTest::keyClick(h.hoja->busqueda(), Qt::Key_Escape);
    EXPECT_TRUE(esperarQue([&] { return !h.hoja; }));
    EXPECT_EQ(h.llamadas, 0);
}

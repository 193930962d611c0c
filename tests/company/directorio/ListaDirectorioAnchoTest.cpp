// The directory's list takes the width its column gives it: at the window's default size the
// column is narrower than a row's old fixed width, and the rows then ran past the viewport, with
// a horizontal scroll bar under them and the "En línea" pill cut at the right edge. Each row is as
// wide as the viewport at any width, the first show and a column that narrows or widens included.
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/TextosPintados.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct ListaDirectorioAncho : ::testing::Test {
    EntornoServicio e;
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               Value::map({{"nombre", "Ana Sembrada"}, {"rol", "member"}, {"online", true},
                                           {"ultVez", db::Value(db::Timestamp::fromMillis(ahora))}})));
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/m" + std::to_string(i),
                                   Value::map({{"nombre", "Persona con un nombre largo " + std::to_string(i)}, {"rol", "member"}})));
    }

    // The directory in the router at the width the window's default size gives it, its people in.
    DirectorioVistaEmp *abrir(ModeloMiEmpresa &modelo, DetalleEmp &router)
    {
        router.resize(660, 640);
        router.show();
        modelo.iniciar("e1", ana, "Ana");
        if (!esperarQue([&] { return modelo.directorio().cuantosActivos() == 13; }))
            return nullptr;
        modelo.setSeccion(SeccionEmpresa::directorio);
        return qobject_cast<DirectorioVistaEmp *>(router.modulo());
    }
};

// The width a line edit gives its text: inside its frame and margins, short of the clear button
// when it shows (with some text).
int anchoTexto(const QLineEdit &campo)
{
    QStyleOptionFrame o;
    o.initFrom(&campo);
    o.rect = campo.rect();
    o.lineWidth = campo.hasFrame() ? campo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, &campo) : 0;
    o.state |= QStyle::State_Sunken;
    QRect r = campo.style()->subElementRect(QStyle::SE_LineEditContents, &o, &campo).marginsRemoved(campo.textMargins());
    for (const QToolButton *b : campo.findChildren<QToolButton *>())
        if (b->isVisibleTo(&campo) && b->x() > r.left())
            r.setRight(std::min(r.right(), b->x() - 1));
    return r.width() - 2 * 2;   // the edit's own inset either side
}

} // namespace

TEST_F(ListaDirectorioAncho, CadaFilaCabeEnLaListaATodoAncho)
{
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    DirectorioVistaEmp *dir = abrir(modelo, router);
    ASSERT_TRUE(dir);
    QListView *lista = dir->lista();
    ASSERT_TRUE(lista);
    girar(50);

    const auto comprobar = [&](const char *cuando) {
        const int ancho = lista->viewport()->width();
        EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0) << cuando << ", list " << ancho << " px wide";
        EXPECT_FALSE(lista->horizontalScrollBar()->isVisible()) << cuando;
        for (int f = 0; f < lista->model()->rowCount(); ++f) {
            const QRect r = lista->visualRect(lista->model()->index(f, 0));
            EXPECT_EQ(r.left(), 0) << cuando << ", row " << f;
            EXPECT_EQ(r.width(), ancho) << cuando << ", row " << f;
        }
    };
    // The router's widths: 660 is what the window gives it at its default size.
    const int anchos[] = {660, 600, 1300, 720};
    bool primera = true;
    for (const int w : anchos) {
        router.resize(w, 640);
        girar(50);
        ASSERT_LT(primera ? lista->viewport()->width() : 0, 300) << "the column is narrow at the default size";
        comprobar(primera ? "first show" : std::to_string(w).c_str());
        primera = false;
    }
    capturarPng(&router, "directorio-lista-estrecha");
}

// The search field reads its whole invitation at the width the window's default size gives the
// directory, and wider; narrower, the bar takes its other forms rather than cut it (it had sat at
// 200 px, "Nombre, puesto, área, sucursal, habil…"). In the tests' font and in the app's (Inter, at
// the desktop's size up to 11 points: 9 on a bare X server, 10, 10.5, 11): what the field paints is
// the whole text. Its least width had been the text's advance in whole pixels, 244 for Inter's
// 244.3, and the field painted "habilida…"; at 11 points the text is 305.5 px and the field, held
// to 300 px, painted "…habilid…" at every width.
TEST_F(ListaDirectorioAncho, LaBusquedaLeeSuInvitacionEntera)
{
    const QFont antes = QApplication::font();
    const auto inter = [&](double puntos) {
        QFont f = antes;
        f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
        f.setPointSizeF(puntos);
        return f;
    };
    for (const auto &[nombre, fuente] : {std::pair{"la de las pruebas", antes}, std::pair{"Inter 9", inter(9)},
                                         std::pair{"Inter 10", inter(10)}, std::pair{"Inter 10.5", inter(10.5)},
                                         std::pair{"Inter 11", inter(11)}}) {
        SCOPED_TRACE(nombre);
        QApplication::setFont(fuente);
        ModeloMiEmpresa modelo(*e.db);
        DetalleEmp router(modelo);
        DirectorioVistaEmp *dir = abrir(modelo, router);
        ASSERT_TRUE(dir);
        auto *campo = dir->findChild<QLineEdit *>(QStringLiteral("emp.dir.buscar"));
        ASSERT_TRUE(campo);
        const QString invitacion = QStringLiteral("Nombre, puesto, área, sucursal, habilidad…");
        EXPECT_EQ(campo->placeholderText(), invitacion);
        EXPECT_EQ(QFontInfo(campo->font()).family(), QFontInfo(fuente).family());
        const int texto = campo->fontMetrics().horizontalAdvance(campo->placeholderText());
        for (const int w : {660, 600, 760, 900, 1300, 660}) {
            router.resize(w, 640);
            girar(50);
            ASSERT_TRUE(campo->isVisible()) << w;
            EXPECT_EQ(textosPintados(*campo).join(QStringLiteral(" | ")).toStdString(), invitacion.toStdString()) << "at " << w << " px the field is " << campo->width() << " px wide";
            EXPECT_GE(anchoTexto(*campo), texto) << "at " << w << " px the field is " << campo->width() << " px wide";
            EXPECT_LE(campo->geometry().right(), campo->parentWidget()->width()) << w;
            if (w == 1300)
                capturarPng(campo->parentWidget(), QStringLiteral("directorio-busqueda-entera-%1-1300").arg(QString::fromLatin1(nombre).replace(' ', '-')));
        }
        capturarPng(campo->parentWidget(), QStringLiteral("directorio-busqueda-entera-%1").arg(QString::fromLatin1(nombre).replace(' ', '-')));
    }
    QApplication::setFont(antes);
}

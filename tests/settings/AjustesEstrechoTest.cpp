// The settings at the window's smallest width (900): beside the sidebar (216) and the settings'
// own list (320) each pane has 364 points, and everything it shows stands inside them: no row,
// value, button or text runs past the column's right edge where the window cuts it off, and no
// pane asks for more than those points (the window would take them from the list). Light
// and dark, each pane captured.
#include "settings/AjustesContenido.h"
#include "settings/AjustesDetalle.h"
#include "settings/AjustesModelo.h"

#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

db::Value s(const char *t) { return db::Value(t); }

struct AjustesEstrecho : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    AjustesContenido *contenido = nullptr;
    AjustesDetalle *detalle = nullptr;

    void SetUp() override
    {
        ana = e.entrar("ana.ruiz@panaderiasur.test");   // with the @, longer than the profile card's line
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Panadería Sur")}, {"handle", s("panaderia.sur")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), db::Value::map({{"nombre", s("Ana Ruiz")}})));
        ASSERT_TRUE(e.escribir("usuariosHandles/" + ana.toStdString(), db::Value::map({{"handle", s("ana.ruiz")}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        ventana = std::make_unique<QWidget>();
        auto *fila = new QHBoxLayout(ventana.get());
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        fila->addSpacing(216);   // the window's sidebar
        contenido = new AjustesContenido(*modelo, ventana.get());
        contenido->setFixedWidth(320);
        detalle = new AjustesDetalle(*modelo, ventana.get());
        fila->addWidget(contenido);
        fila->addWidget(detalle, 1);
        ventana->setFixedSize(900, 640);
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
        ASSERT_TRUE(esperarQue([&] { return modelo->nombreEmpresa() == QStringLiteral("Panadería Sur"); }));
    }
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }

    void elegir(PanelAjustes p)
    {
        const int f = contenido->paneles()->filaDe(p);
        ASSERT_GE(f, 0);
        QListView *l = contenido->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(contenido->paneles()->index(f)).center());
        // The pane shown and laid out in the column.
        esperarQue([&] { return modelo->panel() == p && cortados().isEmpty(); }, 5000);
    }
    // The visible widgets of the pane that run past the detail column's right edge (a scroll
    // area's own contents count against its viewport, which clips them).
    QStringList cortados() const
    {
        QStringList r;
        const int derecha = detalle->width();
        for (QWidget *w : detalle->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(detalle) || w->width() <= 0 || qobject_cast<QScrollBar *>(w))
                continue;
            int limite = derecha;
            for (QWidget *p = w->parentWidget(); p && p != detalle; p = p->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(p))
                    limite = std::min(limite, area->viewport()->mapTo(detalle, QPoint(area->viewport()->width(), 0)).x());
            const int x = w->mapTo(detalle, QPoint(w->width(), 0)).x();
            if (x > limite + 1 && w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
                r << QStringLiteral("%1 %2 (%3 > %4)")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                         .arg(x)
                         .arg(limite);
        }
        return r;
    }
};

TEST_F(AjustesEstrecho, CadaPanelCabeEnSuColumnaA900)
{
    ASSERT_EQ(detalle->width(), 364);
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        for (PanelAjustes p : contenido->paneles()->visibles()) {
            elegir(p);
            ASSERT_EQ(modelo->panel(), p);
            const QString nombre = tituloPanel(p);
            // Nor does it ask for more than the column: the window would take it from the list.
            EXPECT_LE(detalle->minimumSizeHint().width(), detalle->width()) << nombre.toStdString();
            const QStringList fuera = cortados();
            EXPECT_TRUE(fuera.isEmpty()) << nombre.toStdString() << (oscuro ? " oscuro" : " claro") << ":\n"
                                         << fuera.join(QLatin1Char('\n')).toStdString();
            capturarPng(ventana.get(), QStringLiteral("ajustes-900-%1-%2").arg(nombre.toLower(), oscuro ? "oscuro" : "claro"));
        }
    }
}

} // namespace

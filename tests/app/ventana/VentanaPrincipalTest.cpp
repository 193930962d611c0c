#include "app/ventana/RootView.h"
#include "app/TandeloApp.h"
#include "theme/TaEstiloApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Settings of the test's own, so no frame saved by another run is restored.
struct AjustesPropios {
    QTemporaryDir carpeta;
    AjustesPropios()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta.path());
    }
};

} // namespace

TEST(VentanaPrincipal, TamanosYContenido)
{
    AjustesPropios ajustes;
    VentanaPrincipal v;
    v.show();
    EXPECT_EQ(v.size(), VentanaPrincipal::kTamanoInicial);
    EXPECT_GE(v.centralWidget()->minimumWidth(), 900);
    EXPECT_GE(v.centralWidget()->minimumHeight(), 600);
    ASSERT_NE(v.barra(), nullptr);
    // An empty toolbar leaves no blank strip under the menus: the content starts right there.
    EXPECT_FALSE(v.barra()->isVisible());
    EXPECT_EQ(v.centralWidget()->geometry().top(), v.menuWidget() ? v.menuWidget()->geometry().bottom() + 1 : 0);
    QAction *accion = v.barra()->addAction(QStringLiteral("Probar"));
    EXPECT_TRUE(v.barra()->isVisible());
    v.barra()->removeAction(accion);
    EXPECT_FALSE(v.barra()->isVisible());
    delete accion;
    EXPECT_EQ(v.raiz()->titulo(), QStringLiteral("Tandelo"));
    EXPECT_EQ(v.raiz()->estado(), QStringLiteral("Preparando tu espacio…"));

    // Shrinking stops at the minimum content size.
    v.resize(400, 300);
    EXPECT_GE(v.centralWidget()->width(), 900);
    EXPECT_GE(v.centralWidget()->height(), 600);

    v.resize(VentanaPrincipal::kTamanoInicial);
    const QString ruta = capturarPng(&v, QStringLiteral("app_ventana_principal"));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ruta));
}

// The first window's size, place and maximised state come back at the next launch; a frame left
// on a screen that is gone brings back its size only. Other windows save nothing.
TEST(VentanaPrincipal, MarcoGuardadoEntreArranques)
{
    AjustesPropios ajustes;
    const QRect marco(60, 70, 1000, 700);
    {
        VentanaPrincipal v;
        v.show();
        EXPECT_EQ(v.size(), VentanaPrincipal::kTamanoInicial) << "a first launch";
        v.setGeometry(marco);
        // Another window, moved elsewhere, does not replace the first one's frame.
        VentanaPrincipal *otra = v.abrirOtra();
        otra->setGeometry(200, 200, 950, 650);
        otra->close();
        v.close();   // as the desktop's close button does
    }
    {
        VentanaPrincipal v;
        v.show();
        EXPECT_EQ(v.geometry(), marco);
        EXPECT_FALSE(v.isMaximized());
        v.setWindowState(Qt::WindowMaximized);
    }   // Ctrl+Q: the window goes without a close event
    {
        VentanaPrincipal v;
        EXPECT_TRUE(v.windowState() & Qt::WindowMaximized);
        v.show();
        v.setWindowState(Qt::WindowNoState);
        EXPECT_EQ(v.size(), marco.size());
    }
    QSettings().setValue(QLatin1String(VentanaPrincipal::kClaveMarco), QRect(40000, 40000, 1000, 700));
    QSettings().setValue(QLatin1String(VentanaPrincipal::kClaveMaximizada), false);
    {
        VentanaPrincipal v;
        v.show();
        EXPECT_EQ(v.size(), marco.size());
        EXPECT_LT(v.x(), 40000) << "placed on a screen that is there";
    }
}

TEST(TandeloApp, ConfiguraNombresFuenteYDialogosEnEspanol)
{
    TandeloApp::configurar(*qApp);
    EXPECT_EQ(QApplication::organizationName(), QStringLiteral("Tandelo"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tandelo"));
    EXPECT_EQ(QApplication::font().families().value(0), QStringLiteral("Inter"));
    EXPECT_TRUE(QApplication::font().families().contains(QStringLiteral("Noto Color Emoji")));
    // The style whose check and radio rings read on the dark canvas.
    EXPECT_NE(dynamic_cast<TaEstiloApp *>(QApplication::style()), nullptr);

    // Qt's standard buttons come out in Spanish.
    QMessageBox caja(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                     QMessageBox::Cancel);
    EXPECT_EQ(caja.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));

    // No display name is fixed (it follows the application name): the desktop's title bar would
    // add it after every title, "Tandelo (3) — Tandelo".
    QApplication::setApplicationName(QStringLiteral("otro"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("otro"));
    QApplication::setApplicationName(QStringLiteral("Tandelo"));
}

// With the app's style, the bars' extension buttons (hidden until a bar overflows) get their icons
// only once the first frame is painted: the first image read loaded every image format plugin
// before it. Afterwards they are the style's own, as Qt sets them.
// What the start-up leaves for after the first frame (the local links' socket, main.cpp) is
// told once, after the window's first paint, not before.
TEST(VentanaPrincipal, PrimerCuadroSeAvisaUnaVezTrasPintar)
{
    AjustesPropios ajustes;
    VentanaPrincipal v;
    int pinturas = 0;
    struct Pinturas : QObject {
        VentanaPrincipal *v = nullptr;
        int *n = nullptr;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == v)
                ++*n;
            return false;
        }
    } filtro;
    filtro.v = &v;
    filtro.n = &pinturas;
    qApp->installEventFilter(&filtro);
    QList<int> pinturasAlAvisar;
    QObject::connect(&v, &VentanaPrincipal::primerCuadro, &v, [&] { pinturasAlAvisar << pinturas; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(pinturasAlAvisar.isEmpty()) << "avisado antes de mostrarse";
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pinturasAlAvisar.isEmpty(); }, 5000));
    v.update();
    (void)QTest::qWaitFor([&] { return pinturas > pinturasAlAvisar.front(); }, 5000);
    qApp->removeEventFilter(&filtro);
    ASSERT_EQ(pinturasAlAvisar.size(), 1);
    EXPECT_GE(pinturasAlAvisar.front(), 1);
    EXPECT_GT(pinturas, pinturasAlAvisar.front()) << "la ventana siguió pintando";
}

TEST(VentanaPrincipal, IconosDeExtensionAlMostrarse)
{
    AjustesPropios ajustes;
    const QString antes = QApplication::style()->name();
    auto *estilo = new TaEstiloApp;
    QApplication::setStyle(estilo);
    const auto mismoIcono = [&](QToolButton *boton, QStyle::StandardPixmap cual) {
        const QIcon propio = estilo->standardIcon(cual, nullptr, boton->parentWidget());
        for (const QSize lado : {QSize(16, 16), QSize(32, 32)})
            if (boton->icon().pixmap(lado).toImage() != propio.pixmap(lado).toImage())
                return false;
        return !boton->icon().isNull();
    };
    {
        VentanaPrincipal v;
        QToolButton *menus = v.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(menus, nullptr);
        EXPECT_TRUE(menus->icon().isNull());
        QSignalSpy primerCuadro(&v, &VentanaPrincipal::primerCuadro);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        ASSERT_TRUE(primerCuadro.wait(5000));
        QTest::qWait(50);
        // The menus fit: the hidden button gets no icon, and no image is read for it.
        ASSERT_FALSE(menus->isVisible());
        EXPECT_TRUE(menus->icon().isNull());
        // Once the bar overflows it is shown, with the style's own icon from its first paint.
        menus->setVisible(true);
        EXPECT_TRUE(mismoIcono(menus, QStyle::SP_ToolBarHorizontalExtensionButton));
        // Outside the window's construction the style gives them as always.
        EXPECT_FALSE(estilo->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).isNull());
        QToolBar otra;
        QToolButton *extension = otra.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(extension, nullptr);
        EXPECT_FALSE(extension->icon().isNull());
    }
    {
        // Bars made while the icons wait: a button already shown gets its icon at once, a hidden
        // one when shown, each the icon of its bar's orientation.
        TaEstiloApp::diferirIconosDeExtension(true);
        QWidget raiz;
        auto *horizontal = new QToolBar(&raiz);
        auto *vertical = new QToolBar(&raiz);
        vertical->setOrientation(Qt::Vertical);
        TaEstiloApp::diferirIconosDeExtension(false);
        raiz.show();
        QToolButton *h = horizontal->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QToolButton *vb = vertical->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_TRUE(h && vb);
        ASSERT_TRUE(h->icon().isNull() && vb->icon().isNull());
        h->setVisible(true);
        TaEstiloApp::darIconosDeExtension(&raiz);
        EXPECT_TRUE(mismoIcono(h, QStyle::SP_ToolBarHorizontalExtensionButton));
        EXPECT_TRUE(vb->icon().isNull());
        TaEstiloApp::darIconosDeExtension(&raiz);   // again: still one wait on the hidden one
        const auto esperas = [&] {
            return vb->findChildren<QObject *>(QStringLiteral("taIconoAlMostrar"), Qt::FindDirectChildrenOnly).size();
        };
        EXPECT_EQ(esperas(), 1);
        vb->setVisible(true);
        EXPECT_TRUE(mismoIcono(vb, QStyle::SP_ToolBarVerticalExtensionButton));
        EXPECT_TRUE(QTest::qWaitFor([&] { return esperas() == 0; }, 1000)) << "the wait outlived its show";
    }
    QApplication::setStyle(QStyleFactory::create(antes));
}

// What every company sheet takes from HojaModuloEmp, offscreen: the save follows the sheet's own
// rule and the wait for the service (its waiting text, off meanwhile, its callback not run while
// off), the refusal line shows only with the service's sentence; and a choice of people's picker
// is forgotten when it closes, so opening it again finds no stale popup.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/comun/vistas/HojaModuloEmp.h"
#include "company/comun/vistas/HojaTextoEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "company/directorio/vistas/HojasMiembroEmp.h"
#include "company/memoria/vistas/EditorMemoriaSheet.h"
#include "company/solicitudes/vistas/HojasSolicitud.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QGuiApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class HojaDePrueba : public HojaModuloEmp {
public:
    HojaDePrueba() : HojaModuloEmp(QStringLiteral("emp.prueba"), QStringLiteral("Prueba"), 10, nullptr)
    {
        FormaPieEmp pie;
        pie.guardar = QStringLiteral("Crear");
        pie.idGuardar = QStringLiteral("emp.prueba.guardar");
        pie.idCancelar = QStringLiteral("emp.prueba.cancelar");
        pie.idAviso = QStringLiteral("emp.prueba.aviso");
        pie.idError = QStringLiteral("emp.prueba.error");
        colocarPie(pie, [this] { ++cancelados; }, [this] { ++guardados; }, QStringLiteral("Guardando…"));
        refrescar();
    }
    void fijarListo(bool l)
    {
        listo = l;
        refrescar();
    }
    bool listo = true;
    int guardados = 0;
    int cancelados = 0;

private:
    void refrescar() override { habilitarGuardar(listo); }
};

} // namespace

TEST(HojaModuloEmp, ElGuardarSigueLaReglaDeLaHojaYLaEspera)
{
    const struct {
        const char *caso;
        bool listo;
        bool guardando;
        bool activo;
        const char *texto;
    } casos[] = {
        {"ready", true, false, true, "Crear"},
        {"not ready", false, false, false, "Crear"},
        {"waiting for the service", true, true, false, "Guardando…"},
        {"waiting and not ready", false, true, false, "Guardando…"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        HojaDePrueba hoja;
        hoja.fijarListo(c.listo);
        hoja.fijarGuardando(c.guardando);
        EXPECT_EQ(hoja.objectName(), "emp.prueba");
        EXPECT_EQ(hoja.windowTitle(), "Prueba");
        EXPECT_EQ(hoja.encabezado()->text(), "Prueba");
        EXPECT_EQ(hoja.guardando(), c.guardando);
        ASSERT_TRUE(hoja.botonGuardar());
        EXPECT_EQ(hoja.botonGuardar()->objectName(), "emp.prueba.guardar");
        EXPECT_EQ(hoja.botonGuardar()->isEnabled(), c.activo);
        EXPECT_EQ(hoja.botonGuardar()->text(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(hoja.botonGuardar()->isDefault());
        EXPECT_FALSE(hoja.botonCancelar()->autoDefault()) << "Return on Cancelar still saves";
        QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
        EXPECT_EQ(hoja.guardados, c.activo ? 1 : 0);
        QTest::mouseClick(hoja.botonCancelar(), Qt::LeftButton);
        EXPECT_EQ(hoja.cancelados, 1) << "Cancelar answers while saving too";
    }
}

TEST(HojaModuloEmp, LaLineaDelRechazoSoloConLaFraseDelServicio)
{
    HojaDePrueba hoja;
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    ASSERT_TRUE(hoja.error());
    EXPECT_EQ(hoja.error()->objectName(), "emp.prueba.error");
    EXPECT_FALSE(hoja.error()->isVisible());
    hoja.fijarError(QStringLiteral("No tienes permiso para crear esto."));
    EXPECT_TRUE(hoja.error()->isVisible());
    EXPECT_EQ(hoja.error()->text(), "No tienes permiso para crear esto.");
    // Above the buttons, the note beside them.
    EXPECT_LT(hoja.error()->geometry().bottom(), hoja.botonGuardar()->geometry().top());
    EXPECT_LT(hoja.aviso()->geometry().right(), hoja.botonCancelar()->geometry().left());
    hoja.fijarError({});
    EXPECT_FALSE(hoja.error()->isVisible());
}

// A sheet's choice of people (the new request's recipients and observers) opens the people picker
// beside its button; closed with "Listo" or by clicking elsewhere it is forgotten, so opening it
// again makes a fresh one over the choice kept, which the button reads and the sheet hands over.
TEST(HojaModuloEmp, ElSelectorDePersonasCerradoSeOlvida)
{
    MiembroDirectorioEmp ana;
    ana.id = "u1";
    ana.nombre = "Ana";
    NuevaSolicitudSheet hoja("e1", {ana}, nullptr, {}, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_EQ(hoja.botonDestinatarios()->text(), "Administradores");
    for (BotonPersonasEmp *boton : {hoja.botonDestinatarios(), hoja.botonObservadores(), hoja.botonDestinatarios()}) {
        SCOPED_TRACE(boton->objectName().toStdString());
        QTest::mouseClick(boton, Qt::LeftButton);
        ASSERT_TRUE(boton->selector());
        auto *selector = qobject_cast<SelectorEmp *>(boton->selector());
        ASSERT_TRUE(selector);
        EXPECT_TRUE(selector->isVisible());
        selector->alternar(0);
        boton->selector()->close();
        girar(30);
        EXPECT_EQ(boton->selector(), nullptr);
    }
    EXPECT_EQ(hoja.construida().destinatarios, QStringList()) << "ticked twice: off again";
    EXPECT_EQ(hoja.botonDestinatarios()->text(), "Administradores");
    EXPECT_EQ(hoja.construida().observadores, QStringList({"u1"}));
    EXPECT_EQ(hoja.botonObservadores()->text(), "Ana");
}

// A picker asked for beside a button near the screen's edge opens whole on the screen: moved in
// from the right and up from the bottom, where it was asked when it fits.
TEST(AbrirEmergenteEmp, ElSelectorCabeEnLaPantalla)
{
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *caso;
        QPoint pedido;
        bool dondeSePidio;
    } casos[] = {
        {"room enough", zona.topLeft() + QPoint(20, 20), true},
        {"past the right edge", QPoint(zona.right() - 40, zona.top() + 20), false},
        {"past the bottom", QPoint(zona.left() + 20, zona.bottom() - 30), false},
        {"past both", zona.bottomRight() - QPoint(10, 10), false},
        // Beside a button at the screen's right edge: asked on no screen at all.
        {"off the right edge", QPoint(zona.right() + 5, zona.top() + 20), false},
        {"off the bottom corner", zona.bottomRight() + QPoint(30, 30), false},
    };
    for (const auto &c : casos) {
        QPointer<QWidget> abierto;
        auto *emergente = new QWidget;
        emergente->setFixedSize(320, 240);
        abrirEmergenteEmp(abierto, emergente, c.pedido);
        ASSERT_TRUE(abierto) << c.caso;
        // The test platform puts a window a frame's width (2 px) from where it was moved.
        const QRect r = abierto->geometry();
        const QRect holgura = zona.adjusted(0, 0, 2, 2);
        EXPECT_TRUE(holgura.contains(r)) << c.caso << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_EQ((abierto->pos() - c.pedido).manhattanLength() <= 4, c.dondeSePidio) << c.caso;
        abierto->close();
        QCoreApplication::processEvents();
    }
}

// The pickers of a sheet's people (a request's recipients and observers, a commitment's owners
// and observers) open under their button inside the sheet's window: beside the button, at the
// form's trailing edge, they opened outside it, pushed flush against the screen's edge.
TEST(HojaModuloEmp, ElSelectorDePersonasAbreDentroDeSuVentana)
{
    MiembroDirectorioEmp ana;
    ana.id = "u1";
    ana.nombre = "Ana";
    NuevaSolicitudSheet solicitud("e1", {ana}, nullptr, {}, {});
    EditorMemoriaSheet compromiso(RegistroMemoria::Tipo::compromiso, std::nullopt, {ana}, true, [](const DatosMemoria &) {}, [] {});
    EditorMemoriaSheet decision(RegistroMemoria::Tipo::decision, std::nullopt, {ana}, true, [](const DatosMemoria &) {}, [] {});
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *caso;
        QWidget *hoja;
        BotonPersonasEmp *boton;
    } casos[] = {
        {"destinatarios", &solicitud, solicitud.botonDestinatarios()},
        {"observadores de la solicitud", &solicitud, solicitud.botonObservadores()},
        {"responsables", &compromiso, compromiso.botonResponsables()},
        {"observadores del compromiso", &compromiso, compromiso.botonObservadores()},
        {"observadores de la decisión", &decision, decision.botonObservadores()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(c.boton);
        // A sheet of the default window's size in the middle of the screen.
        c.hoja->resize(std::max(c.hoja->sizeHint().width(), 620), std::max(c.hoja->sizeHint().height(), 560));
        c.hoja->move(zona.center() - QPoint(c.hoja->width() / 2, c.hoja->height() / 2));
        c.hoja->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.hoja));
        QTest::mouseClick(c.boton, Qt::LeftButton);
        ASSERT_TRUE(c.boton->selector());
        QWidget *selector = c.boton->selector();
        ASSERT_TRUE(selector->isVisible());
        const QRect r = selector->geometry();
        const QRect ventana = c.hoja->geometry().adjusted(0, 0, 2, 2);   // the test platform's 2 px frame
        EXPECT_TRUE(ventana.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
                                         << ventana.x() << "," << ventana.y() << " " << ventana.width() << "x"
                                         << ventana.height();
        EXPECT_GT(zona.right() - r.right(), 8) << "not flush against the screen's edge";
        // What the user sees: the sheet with the picker over it.
        QImage vista = c.hoja->grab().toImage();
        {
            QPainter p(&vista);
            p.drawPixmap(r.topLeft() - c.hoja->geometry().topLeft(), selector->grab());
        }
        vista.save(carpetaCapturas() + QStringLiteral("/emp-selector-personas-%1.png").arg(c.boton->objectName()));
        selector->close();
        c.hoja->hide();
        girar(30);
    }
}

// A question's explanation reads as a paragraph beside its icon: sized by its short title
// ("¿Dar de baja?") the box wrapped it in a column a few words wide.
TEST(ConfirmarEmp, LaExplicacionNoSeEstrechaAlTitulo)
{
    QWidget dueno;
    dueno.resize(1180, 760);
    dueno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dueno));
    MiembroDirectorioEmp beto;
    beto.id = "u2";
    beto.nombre = "Beto Gil";
    beto.activo = true;
    QMessageBox *caja = nullptr;
    HojasMiembroEmp::confirmarBaja(caja, beto, QStringLiteral("emp.dir.confirmarBaja"),
                                   QStringLiteral(" dejará de aparecer en directorio, organigrama y selectores. Se libera su "
                                                  "puesto y pierde el rol de administrador (se recuerda para reactivarla)."),
                                   QStringLiteral(" vuelve al equipo."), [] {}, &dueno);
    ASSERT_TRUE(caja);
    ASSERT_TRUE(esperarQue([&] { return caja->isVisible(); }));
    girar(30);
    auto *explicacion = caja->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(explicacion);
    EXPECT_EQ(caja->text(), QString::fromUtf8("¿Dar de baja?"));
    EXPECT_GE(explicacion->width(), 300) << "a paragraph, not a column";
    const int lineas = explicacion->height() / explicacion->fontMetrics().lineSpacing();
    EXPECT_LE(lineas, 5);
    EXPECT_LE(caja->width(), 640);
    capturarPng(caja, QStringLiteral("emp-confirmar-baja"));
    caja->reject();
    girar(30);
}

// A decision's sheet is a small one, narrower than the people picker: its pickers ("Quién decidió",
// "Observadores") open inside the window under it, as a task's do, at the window's first size
// with the sheet where it opens over it. Left-aligned at the button they ran on past the window,
// pushed flush against the screen's edge.
TEST(HojaModuloEmp, LosSelectoresDeUnaDecisionAbrenDentroDeLaVentana)
{
    MiembroDirectorioEmp ana;
    ana.id = "u1";
    ana.nombre = "Ana";
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's first size (as much of it as the test's screen holds), at the screen's corner.
    QWidget ventana;
    ventana.resize(std::min(1180, zona.width()), std::min(780, zona.height()));
    ventana.move(zona.topLeft());
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto *decision = new EditorMemoriaSheet(RegistroMemoria::Tipo::decision, std::nullopt, {ana}, true,
                                            [](const DatosMemoria &) {}, [] {}, &ventana);
    QDialog *abierta = nullptr;
    presentarHojaEmp<QDialog>(&ventana, abierta, decision, [] {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(decision));
    girar(30);
    for (BotonPersonasEmp *boton : {decision->botonResponsables(), decision->botonObservadores()}) {
        ASSERT_TRUE(boton);
        SCOPED_TRACE(boton->objectName().toStdString());
        QTest::mouseClick(boton, Qt::LeftButton);
        QWidget *selector = boton->selector();
        ASSERT_TRUE(selector && selector->isVisible());
        ASSERT_GT(selector->width(), decision->width()) << "the case shown: a picker wider than its sheet";
        const QRect r = selector->geometry();
        const QRect dentro = ventana.geometry().adjusted(0, 0, 2, 2);   // the test platform's 2 px frame
        EXPECT_TRUE(dentro.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
                                        << dentro.x() << "," << dentro.y() << " " << dentro.width() << "x"
                                        << dentro.height();
        EXPECT_GT(zona.right() - r.right(), 8) << "not flush against the screen's edge";
        const int x = boton->mapToGlobal(QPoint(0, 0)).x();
        EXPECT_TRUE(r.left() <= x && x < r.right()) << "by its button: " << r.left() << " to " << r.right() << ", "
                                                    << x;
        QImage vista = ventana.grab().toImage();
        {
            QPainter p(&vista);
            p.drawPixmap(decision->geometry().topLeft() - ventana.geometry().topLeft(), decision->grab());
            p.drawPixmap(r.topLeft() - ventana.geometry().topLeft(), selector->grab());
        }
        vista.save(carpetaCapturas() + QStringLiteral("/emp-decision-selector-%1.png").arg(boton->objectName()));
        selector->close();
        girar(30);
    }
    decision->reject();
}

namespace {
// The width a line edit gives its text, as it paints it: its contents inside the frame, less its
// text margins and the 2 px it keeps at each side.
int anchoTextoCampo(const QLineEdit *campo)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(campo);
    opcion.rect = campo->rect();
    opcion.lineWidth = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, campo) : 0;
    opcion.state |= QStyle::State_Sunken;
    const QRect r = campo->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, campo).marginsRemoved(campo->textMargins());
    return r.width() - 4;
}
} // namespace

// A one-line text sheet (a request's rejection, a catalogue value's new name) is wide enough for
// its heading and its placeholder, its caption a paragraph, over the window at its first size:
// sized by its parts it was about 200 px wide, "Motivo del rechazo (opcional)" cut in its field.
TEST(HojaTextoEmp, ElTituloYElMarcadorSeLeenEnteros)
{
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget ventana;
    ventana.resize(std::min(1180, zona.width()), std::min(780, zona.height()));
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    const struct {
        const char *caso;
        FormaTextoEmp forma;
    } casos[] = {
        {"rechazo", formaRechazoSolicitud()},
        {"renombrar",
         {.id = QStringLiteral("emp.cat.renombrar"),
          .titulo = QStringLiteral("Renombrar puesto"),
          .leyenda = QStringLiteral("Se actualiza el catálogo Y el perfil de quien lo tenga asignado."),
          .texto = QStringLiteral("Jefa de almacén"),
          .marcador = QStringLiteral("Nuevo nombre"),
          .idCampo = QStringLiteral("campo"),
          .si = QStringLiteral("Renombrar"),
          .idSi = QStringLiteral("si")}},
        {"un marcador más ancho que un párrafo",
         {.id = QStringLiteral("emp.prueba.largo"),
          .titulo = QStringLiteral("Motivo"),
          .leyenda = QStringLiteral("Queda en el historial."),
          .marcador = QStringLiteral("Motivo del rechazo (opcional), con lo que quieras contarle a quien la pidió"),
          .idCampo = QStringLiteral("campo"),
          .si = QStringLiteral("Aceptar"),
          .idSi = QStringLiteral("si")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QDialog *abierta = nullptr;
        presentarHojaEmp<QDialog>(&ventana, abierta, hojaTextoEmp(c.forma, [](const QString &) {}, [] {}, [] {}, &ventana),
                                  [] {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(abierta));
        girar(30);
        auto *campo = abierta->findChild<QLineEdit *>(c.forma.id + QLatin1Char('.') + c.forma.idCampo);
        ASSERT_TRUE(campo);
        const QString visto = campo->text();
        campo->clear();   // the placeholder shows on an empty field
        const QFontMetrics fm(campo->font());
        EXPECT_EQ(fm.elidedText(campo->placeholderText(), Qt::ElideRight, anchoTextoCampo(campo)).toStdString(),
                  c.forma.marcador.toStdString())
            << anchoTextoCampo(campo) << " px for " << fm.horizontalAdvance(campo->placeholderText());
        QLabel *encabezado = nullptr;
        for (QLabel *l : abierta->findChildren<QLabel *>())
            if (l->text() == c.forma.titulo)
                encabezado = l;
        ASSERT_TRUE(encabezado);
        EXPECT_GE(encabezado->width(), encabezado->sizeHint().width());
        EXPECT_GE(abierta->width(), 360) << "a paragraph's width, room for its title in the window's bar";
        EXPECT_TRUE(ventana.geometry().adjusted(0, 0, 2, 2).contains(abierta->geometry())) << "inside the window";
        campo->setText(visto);
        capturarPng(abierta, QStringLiteral("emp-hoja-texto-") + c.forma.id);
        abierta->reject();
        girar(30);
        delete abierta;
    }
}

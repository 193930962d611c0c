/*
 * Exercises the section header, the rows that show loading, empty and error states, and the error
 * panel. Header cases fill a data value, size the widget by hand and ask which texts remain,
 * because the available width decides what is shown. The error row keeps computed sizes, so one
 * case alters its parts and compares it after each change with a fresh row in the same state.
 * Other cases follow clicks to their callbacks, and the last one renders the pieces together in
 * both appearances.
 */
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/controles/TaContador.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaSimbolo.h"
#include "theme/listas/TaVacioFila.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TaDatosCabecera cabecera(const char *titulo)
{
    TaDatosCabecera d;
    d.titulo = u(titulo);
    return d;
}

} // namespace

TEST(TaCabeceraSeccion, Conteo)
{
    // Only a positive count shows the badge: absent, zero and negative ones hide it. 99 is still
    // written in full, while 150 becomes "99+".
    const struct { std::optional<int> conteo; bool visible; const char *texto; } casos[] = {
        {std::nullopt, false, ""}, {0, false, ""}, {-2, false, ""}, {7, true, "7"}, {99, true, "99"}, {150, true, "99+"},
    };
    for (const auto &c : casos) {
        TaDatosCabecera d = cabecera("Pendientes");
        d.conteo = c.conteo;
        TaCabeceraSeccion h(d);
        h.resize(300, h.sizeHint().height());
        h.show();
        // -99 stands for the absent count in a failure message, as no case uses that number.
        EXPECT_EQ(!h.contador()->isHidden(), c.visible) << c.conteo.value_or(-99);
        EXPECT_EQ(h.contador()->texto(), u(c.texto));
        if (c.visible) {
            EXPECT_GE(h.contador()->height(), 15);
        }
    }
}

TEST(TaCabeceraSeccion, ElTituloCedeElUltimo)
{
    TaDatosCabecera d = cabecera("Proyectos activos");
    d.accesorio = u("actualizado hace un momento");
    d.conteo = 12;
    TaCabeceraSeccion h(d);
    // At the preferred width every part fits whole; the next width is taken from this one.
    h.resize(h.sizeHint());
    // Qt holds back the resize events of a hidden widget until it is shown, so the header must be
    // visible for each later resize to take effect at once.
    h.show();
    EXPECT_EQ(h.tituloVisible(), u("Proyectos activos"));
    EXPECT_EQ(h.accesorioVisible(), u("actualizado hace un momento"));

    // Narrower: the secondary text gives way, the title keeps its case and its room.
    h.resize(h.sizeHint().width() - 90, h.height());
    EXPECT_EQ(h.tituloVisible(), u("Proyectos activos"));
    EXPECT_NE(h.accesorioVisible(), u("actualizado hace un momento"));
    EXPECT_FALSE(h.contador()->isHidden());

    // Narrower still: the title truncates at its end.
    h.resize(70, h.height());
    // 0x2026 is the ellipsis. Finding it at the end and "Pro" at the start shows which side is
    // cut, and by this width the secondary text has gone entirely.
    EXPECT_TRUE(h.tituloVisible().endsWith(QChar(0x2026))) << h.tituloVisible().toStdString();
    EXPECT_TRUE(h.tituloVisible().startsWith(u("Pro")));
    EXPECT_EQ(h.accesorioVisible(), QString());
}

TEST(TaCabeceraSeccion, ColoresDelTituloYDelSimbolo)
{
    // Fixes the appearance, because actual() gives the concrete colour for the one in use.
    ConApariencia claro(false);
    TaDatosCabecera d = cabecera("Hoy");
    d.icono = u("calendar");
    TaCabeceraSeccion sinColor(d);
    EXPECT_EQ(sinColor.tintaTitulo(), TaColor::etiqueta2().actual());
    EXPECT_EQ(sinColor.simbolo()->color(), TaColor::etiqueta2());

    d.color = TaColor::rojo();
    TaCabeceraSeccion conColor(d);
    // The title takes the badge text variant of the colour, while the symbol keeps the colour as
    // given.
    EXPECT_EQ(conColor.tintaTitulo(), TaColor::textoBadge(TaColor::rojo()).actual());
    EXPECT_EQ(conColor.simbolo()->color(), TaColor::rojo());
}

TEST(TaCabeceraSeccion, AccionSoloConTextoYAccion)
{
    int llamadas = 0;
    TaDatosCabecera soloTexto = cabecera("Hilos");
    soloTexto.accionTexto = u("Ver todos");
    // A button needs both a text and an action; either one alone creates none, so no button can
    // appear that does nothing.
    EXPECT_EQ(TaCabeceraSeccion(soloTexto).boton(), nullptr);
    TaDatosCabecera soloAccion = cabecera("Hilos");
    soloAccion.accion = [&] { ++llamadas; };
    EXPECT_EQ(TaCabeceraSeccion(soloAccion).boton(), nullptr);

    TaDatosCabecera ambas = soloTexto;
    ambas.accion = [&] { ++llamadas; };
    TaCabeceraSeccion h(ambas);
    h.resize(300, h.sizeHint().height());
    h.show();
    ASSERT_NE(h.boton(), nullptr);
    EXPECT_EQ(h.boton()->text(), u("Ver todos"));
    EXPECT_GT(h.boton()->x(), 200); // at the trailing end
    QTest::mouseClick(h.boton(), Qt::LeftButton);
    // soloAccion counts in the same variable, so 1 also shows that its callback never ran.
    EXPECT_EQ(llamadas, 1);
}

TEST(TaCabeceraSeccion, SimboloLatiendo)
{
    TaDatosCabecera d = cabecera("Grabando");
    d.icono = u("mic.fill");
    d.iconoLatiendo = true;
    {
        // The argument asks for reduced motion, so false lets the symbol pulse. The braces end
        // this setting before the opposite one is created, and both headers are built from the
        // same data.
        ConMovimiento movimiento(false);
        TaCabeceraSeccion h(d);
        EXPECT_TRUE(h.simbolo()->animando());
    }
    ConMovimiento reducido(true);
    TaCabeceraSeccion h(d);
    EXPECT_FALSE(h.simbolo()->animando());
}

TEST(TaFilasEstado, ErrorFilaYPanel)
{
    int reintentos = 0;
    // Without a callback there is nothing to retry, so the row has no button.
    TaErrorFila sinBoton(u("No se pudo cargar."), u("Error"));
    EXPECT_EQ(sinBoton.botonReintentar(), nullptr);
    const QString largo = u("La conexión con el servidor se interrumpió mientras se cargaban los mensajes; "
                            "revisa tu internet e inténtalo de nuevo en unos minutos.");
    TaErrorFila fila(largo, u("No se pudieron cargar los mensajes"), [&] { ++reintentos; });
    // QWidget answers -1 when its height does not depend on its width; 80 is the height used then.
    fila.resize(360, fila.heightForWidth(360) > 0 ? fila.heightForWidth(360) : 80);
    fila.show();
    ASSERT_NE(fila.botonReintentar(), nullptr);
    EXPECT_EQ(fila.botonReintentar()->text(), u("Reintentar"));
    EXPECT_TRUE(fila.etiquetaMensaje()->wordWrap());
    EXPECT_TRUE(fila.etiquetaMensaje()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(fila.etiquetaMensaje()->text(), largo); // never truncated
    QTest::mouseClick(fila.botonReintentar(), Qt::LeftButton);
    EXPECT_EQ(reintentos, 1);

    // The sizes it keeps follow its parts: after each change, those of a row made as it is now.
    const auto comoNueva = [&](const char *que) {
        // Adds the step's name to any failure, since the lambda runs four times.
        SCOPED_TRACE(que);
        TaErrorFila nueva(fila.etiquetaMensaje()->text(), u("No se pudieron cargar los mensajes"), [] {});
        // The fresh row has to copy whatever the steps alter: the text, the fonts and the button's
        // visibility. A new kind of change needs its copy here too, or the two rows will differ
        // for that reason alone.
        nueva.setFont(fila.font());
        nueva.etiquetaMensaje()->setFont(fila.etiquetaMensaje()->font());
        // isVisibleTo leaves out whether the row itself is on screen and so reflects only an
        // explicit hide of the button.
        nueva.botonReintentar()->setVisible(fila.botonReintentar()->isVisibleTo(&fila));
        // Qt polishes a widget when it is first shown; this one never is, so it is polished by
        // hand before being measured.
        nueva.ensurePolished();
        // At once, before the layout requests the change posted are handled,
        for (const int ancho : {200, 360, 640})
            EXPECT_EQ(fila.heightForWidth(ancho), nueva.heightForWidth(ancho)) << ancho;
        // and after them.
        QTest::qWait(0);
        for (const int ancho : {200, 360, 640})
            EXPECT_EQ(fila.heightForWidth(ancho), nueva.heightForWidth(ancho)) << ancho;
        EXPECT_EQ(fila.minimumSizeHint(), nueva.minimumSizeHint());
        EXPECT_EQ(fila.sizeHint().height(), nueva.sizeHint().height());
    };
    // Measuring before any change gives the row sizes to keep, which the later steps would expose
    // if they went stale.
    comoNueva("medida");
    fila.etiquetaMensaje()->setText(u("Sin conexión."));
    comoNueva("otro mensaje");
    QFont grande = fila.etiquetaMensaje()->font();
    // A larger font alters both the line height and the points where the message wraps.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    fila.etiquetaMensaje()->setFont(grande);
    comoNueva("el mensaje en otra letra");
    fila.botonReintentar()->hide();
    comoNueva("sin el botón");

    TaErrorPanel panelSin(u("Sin permiso."), u("No tienes acceso"));
    EXPECT_EQ(panelSin.botonReintentar(), nullptr);
    ConApariencia claro(false);
    ConColorMarca marca(std::nullopt);
    TaErrorPanel panel(u("Revisa tu conexión."), u("No se pudo cargar"), [&] { ++reintentos; });
    ASSERT_NE(panel.botonReintentar(), nullptr);
    EXPECT_EQ(panel.colorBoton().rgba(), 0xFF0057D9u);
    // The panel already exists, so its button must follow the change. The expected colour is the
    // brand's darkened to about 0.68 per channel: 31 to 21, 122 to 83, 224 to 152.
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0);
    EXPECT_EQ(panel.colorBoton().rgba(), 0xFF155398u);
    panel.resize(400, 300);
    panel.show();
    QTest::mouseClick(panel.botonReintentar(), Qt::LeftButton);
    // The count includes the row's click above, so 2 means a single call from the panel.
    EXPECT_EQ(reintentos, 2);
}

TEST(TaFilasEstado, CargandoSeLeeEnVozAlta)
{
    TaCargandoFila fila(u("Cargando tareas…"));
    fila.show();
    EXPECT_EQ(fila.accessibleName(), u("Cargando tareas…"));
    auto *indicador = fila.findChild<TaIndicadorCarga *>();
    ASSERT_NE(indicador, nullptr);
    EXPECT_TRUE(indicador->girando());
    // Hiding the row must also stop its spinner, without anyone telling the spinner directly.
    fila.hide();
    EXPECT_FALSE(indicador->girando());
}

TEST(TaFilasEstado, Capturas)
{
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QWidget lienzo;
        fondoVentana(&lienzo);
        auto *v = new QVBoxLayout(&lienzo);
        TaDatosCabecera a = cabecera("Pendientes");
        a.icono = u("clock");
        a.color = TaColor::naranja();
        a.conteo = 150;
        a.accesorio = u("hoy");
        a.accionTexto = u("Ver todos");
        // An empty callback is enough, since the button only requires that one be set.
        a.accion = [] {};
        v->addWidget(new TaCabeceraSeccion(a));
        TaDatosCabecera b = cabecera("Sin color ni conteo");
        b.icono = u("tray");
        v->addWidget(new TaCabeceraSeccion(b));
        v->addWidget(new TaCargandoFila(u("Cargando mensajes…")));
        v->addWidget(new TaVacioFila(u("No hay tareas para hoy"), u("checkmark.circle")));
        v->addWidget(new TaErrorFila(u("La conexión se interrumpió. Revisa tu internet e inténtalo de nuevo."),
                                     u("No se pudieron cargar los mensajes"), [] {}));
        auto *panel = new TaErrorPanel(u("No se pudo contactar con Tandelo."), u("Sin conexión"), [] {});
        panel->setMinimumHeight(220);
        v->addWidget(panel);
        lienzo.resize(420, 480);
        // Each appearance has its own name, so the second capture does not replace the first.
        EXPECT_FALSE(capturarPng(&lienzo, oscuro ? u("estados_oscuro") : u("estados_claro")).isEmpty());
    }
}

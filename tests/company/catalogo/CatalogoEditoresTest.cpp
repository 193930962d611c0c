// The catalogue editors' pickers and the branch's working hours, offscreen: the colour row and the
// icon grid driven by clicks on their painted cells, the day toggles, and the shifts section over a
// working copy (the single schedule, adding, the confirmation before removing a shift in use and
// its texts).
#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/SelectoresCatalogoEmp.h"
#include "company/catalogo/vistas/SelectoresColorIcono.h"
#include "company/catalogo/vistas/TurnosSucursal.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Without the optional arguments the shift has neither hours nor days, which the tests use for a
// branch with no schedule of its own. The texts go through fromUtf8 so that names such as "Mañana"
// keep their accents.
TurnoEmp turno(const char *id, const char *nombre, const char *inicio = "", const char *fin = "", QList<int> dias = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(nombre), QString::fromUtf8(inicio), QString::fromUtf8(fin), dias};
}

// Searches all descendants by object name and gives null when there is none, so the tests also use
// it to check that a widget is absent.
template <class W>
W *hijo(QWidget *w, const QString &nombre)
{
    return w->findChild<W *>(nombre);
}

// Returns every marked key and not just the first, so comparing with a list of one also proves
// that no second cell is marked.
QStringList marcadas(const QList<CeldaSelectorCatalogo *> &celdas)
{
    QStringList r;
    for (const CeldaSelectorCatalogo *c : celdas)
        if (c->marcada())
            r << c->clave();
    return r;
}

void clic(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// isVisibleTo leaves out labels hidden inside w without depending on w itself being on screen.
QStringList textos(QWidget *w, const QString &nombre)
{
    QStringList r;
    for (const QLabel *l : w->findChildren<QLabel *>(nombre))
        if (l->isVisibleTo(w))
            r << l->text();
    return r;
}

// Lets the section's deferred rebuild run.
void asentar()
{
    QCoreApplication::processEvents();
    // processEvents alone may leave deleteLater requests pending when no event loop is running.
    // Sending them here removes the replaced widgets, which findChildren would otherwise still
    // return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SelectoresCatalogo, LaClaveEnEfectoYLoQueGuardaUnaMuestra)
{
    const struct {
        // A stored key wins, even "gris", which has no sample of its own; only an empty key falls
        // back on the name. An empty name still gives a colour, "cian".
        const char *clave, *nombre, *efectiva;
    } colores[] = {{"", "Ventas", "naranja"}, {"", "", "cian"}, {"verde", "Ventas", "verde"}, {"gris", "", "gris"}};
    for (const auto &c : colores)
        EXPECT_EQ(SelectoresCatalogo::colorEfectivo(c.clave, c.nombre), QString::fromUtf8(c.efectiva)) << c.clave << c.nombre;
    EXPECT_EQ(SelectoresCatalogo::colorTrasPulsar("", "naranja"), QStringLiteral("naranja"));
    // Pressing the stored key clears it. The comparison is with what is stored and not with the
    // colour in effect: with nothing stored, pressing the automatic "naranja" in the line before
    // stores it.
    EXPECT_EQ(SelectoresCatalogo::colorTrasPulsar("naranja", "naranja"), QString());
    EXPECT_EQ(SelectoresCatalogo::colorTrasPulsar("verde", "naranja"), QStringLiteral("naranja"));
    const struct {
        // The fallback depends on the exact field name: "Sucursales" with a capital misses
        // "ubicacion" and gets "capas", as "areas" does.
        const char *clave, *campo, *efectiva;
    } iconos[] = {{"", "sucursales", "ubicacion"}, {"", "departamentos", "personas"}, {"", "puestos", "maletin"},
                  {"", "areas", "capas"},           {"", "Sucursales", "capas"},        {"rayo", "puestos", "rayo"}};
    for (const auto &c : iconos)
        EXPECT_EQ(SelectoresCatalogo::iconoEfectivo(c.clave, c.campo), QString::fromUtf8(c.efectiva)) << c.campo;
    // The help is the key with a capital letter, so it carries no accent.
    EXPECT_EQ(SelectoresCatalogo::ayuda(QStringLiteral("maletin")), QStringLiteral("Maletin"));
    for (const QString &k : kClavesIconoCatalogoEmp())   // every cell of the grid draws its own symbol
        EXPECT_TRUE(TaIconos::conoce(iconoCatalogoDeClave(k))) << k.toStdString();
}

// Follows both pickers from their automatic value to a stored one. They differ on a second click:
// the colour goes back to automatic, the icon stays stored.
TEST(SelectoresCatalogo, ElColorSeEligeConSusMuestrasYVuelveAAuto)
{
    QWidget marco;
    auto *v = new QVBoxLayout(&marco);
    auto *color = new SelectorColorCatalogo(QString(), QStringLiteral("Ventas"));
    auto *icono = new SelectorIconoCatalogo(QString(), QStringLiteral("sucursales"));
    v->addWidget(color);
    v->addWidget(icono);
    marco.resize(420, 260);
    marco.show();
    // The isVisible checks below are true only for widgets whose window is shown, so the window
    // has to be up first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marco));
    QSignalSpy cambios(color, &SelectorColorCatalogo::claveCambio);

    // Nothing is stored yet: the ring marks the colour that the name "Ventas" gives.
    EXPECT_EQ(marcadas(color->muestras()), QStringList{"naranja"});
    EXPECT_FALSE(color->auto_()->isVisible());
    auto *naranja = hijo<CeldaSelectorCatalogo>(color, "color-naranja");
    ASSERT_TRUE(naranja);
    EXPECT_EQ(naranja->toolTip(), QStringLiteral("Naranja"));
    clic(naranja);
    EXPECT_EQ(color->clave(), QStringLiteral("naranja"));
    EXPECT_TRUE(color->auto_()->isVisible());
    // The second click on the stored colour empties the key. The ring would stay on the same cell,
    // so the "Auto" button is what shows the difference.
    clic(naranja);
    EXPECT_EQ(color->clave(), QString());
    EXPECT_FALSE(color->auto_()->isVisible());
    QTest::mouseClick(naranja, Qt::LeftButton, {}, QPoint(1, 1));   // the square's corner is outside the circle
    EXPECT_EQ(color->clave(), QString());
    // One change for storing and one for clearing; the click on the corner adds none.
    EXPECT_EQ(cambios.count(), 2);

    color->setClave(QStringLiteral("gris"));   // a key from another client: nothing ringed, "Auto" offered
    EXPECT_TRUE(marcadas(color->muestras()).isEmpty());
    EXPECT_TRUE(color->auto_()->isVisible());
    clic(color->auto_());
    EXPECT_EQ(color->clave(), QString());
    // With no key stored, changing the name alone moves the ring, here from "naranja" to "cian".
    color->setFallbackNombre(QString());
    EXPECT_EQ(marcadas(color->muestras()), QStringList{"cian"});

    QSignalSpy iconos(icono, &SelectorIconoCatalogo::claveCambio);
    EXPECT_EQ(marcadas(icono->celdas()), QStringList{"ubicacion"});
    EXPECT_EQ(icono->celdas().size(), 24);
    clic(hijo<CeldaSelectorCatalogo>(icono, "icono-ubicacion"));
    EXPECT_EQ(icono->clave(), QStringLiteral("ubicacion"));   // stored explicitly, still the same cell
    EXPECT_EQ(marcadas(icono->celdas()), QStringList{"ubicacion"});
    clic(hijo<CeldaSelectorCatalogo>(icono, "icono-rayo"));
    EXPECT_EQ(marcadas(icono->celdas()), QStringList{"rayo"});
    clic(hijo<CeldaSelectorCatalogo>(icono, "icono-rayo"));
    EXPECT_EQ(icono->clave(), QStringLiteral("rayo"));
    // Two changes from three clicks, "ubicacion" and "rayo": pressing the stored icon again
    // neither clears it nor signals.
    EXPECT_EQ(iconos.count(), 2);
    capturarPng(&marco, QStringLiteral("catalogo-selectores-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&marco, QStringLiteral("catalogo-selectores-oscuro"));
    // The appearance is shared by the whole process, so it is put back for the tests that run
    // later.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

TEST(HorarioSucursal, LosDiasEmpiezanEnLunesYCadaEmeEsSuDia)
{
    FilaDiasSemana fila({1, 2, 3, 4, 5});
    QStringList letras, ayudas;
    QList<bool> on;
    for (QToolButton *b : fila.botones()) {
        letras << b->text();
        ayudas << b->toolTip();
        on << b->isChecked();
    }
    EXPECT_EQ(letras, (QStringList{"L", "M", "M", "J", "V", "S", "D"}));
    EXPECT_EQ(ayudas, (QStringList{"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"}));
    EXPECT_EQ(on, (QList<bool>{true, true, true, true, true, false, false}));
    // Buttons count from 0 and days from 1, so button 2 is day 3, and {1, 2, 3, 4, 5} becomes {1,
    // 2, 4, 5}. The other "M", Tuesday, must stay on.
    fila.botones()[2]->toggle();   // Miércoles only
    EXPECT_EQ(fila.dias(), (QList<int>{1, 2, 4, 5}));
    for (QToolButton *b : fila.botones())
        b->setChecked(false);
    // A week with no day at all is accepted; the row does not force one to stay on.
    EXPECT_TRUE(fila.dias().isEmpty());

    TaHorarioBorrador h;
    h.activo = true;
    FilasHorarioSucursal filas(h);
    // The draft starts at 09:00, so 08:00 is an earlier end. It is neither rejected nor swapped,
    // and the start does not move, as a shift that crosses midnight needs.
    filas.salida()->setTime(QTime(8, 0));   // before the start: taken as it is
    EXPECT_EQ(filas.horario().fin, QTime(8, 0));
    EXPECT_EQ(filas.horario().inicio, QTime(9, 0));
}

// Scrolling the sheet with the wheel over "Entrada" used to move the hour (seen in the real
// window: 09:00 became 06:00): it scrolls the sheet now, and only a focused field takes the wheel.
TEST(HorarioSucursal, LaRuedaDesplazaLaHojaSinCambiarLaHora)
{
    QScrollArea area;
    auto *contenido = new QWidget;
    auto *v = new QVBoxLayout(contenido);
    TaHorarioBorrador h;
    h.activo = true;
    auto *filas = new FilasHorarioSucursal(h);
    v->addWidget(filas);
    v->addSpacing(2000);
    // The content is laid out before this call because the scroll area sizes the widget when it
    // receives it; the 2000 pixels of spacing then leave plenty to scroll in a window 300 high.
    area.setWidget(contenido);
    area.resize(400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QTimeEdit *entrada = filas->entrada();
    const auto rueda = [&](int pasos) {
        const QPoint dentro = entrada->rect().center();
        // One notch is 120 units, and a negative number scrolls down. A wheel event that the field
        // ignores is passed on by Qt to its parents, which is how it reaches the scroll area.
        QWheelEvent e(QPointF(dentro), QPointF(entrada->mapToGlobal(dentro)), QPoint(), QPoint(0, 120 * pasos), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(entrada, &e);
    };
    // StrongFocus takes focus by click and Tab but not by wheel; with WheelFocus, scrolling over
    // the field would focus it and let it change the hour.
    EXPECT_EQ(entrada->focusPolicy(), Qt::StrongFocus);
    area.setFocus();   // the window gives its first field the focus as it shows
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entrada->hasFocus(); }, 1000));
    rueda(-3);
    EXPECT_EQ(filas->horario().inicio, QTime(9, 0));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(entrada->hasFocus());   // the wheel gives no focus
    area.verticalScrollBar()->setValue(0);
    entrada->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrada->hasFocus(); }, 1000));
    rueda(1);
    EXPECT_NE(filas->horario().inicio, QTime(9, 0));
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

// Follows one branch from no schedule to a single schedule and then to two shifts. The section
// edits the caller's draft, so the clicks are checked both on the widgets and in turnos.
TEST(HorarioSucursal, UnHorarioPropioYLuegoTurnos)
{
    TaTurnosBorrador turnos = TaTurnosBorrador::desde({turno("principal", "")});
    SeccionTurnosSucursal seccion(turnos, [](const QString &) { return 0; }, [](const QString &) { return 0; });
    seccion.resize(460, 600);
    seccion.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seccion));
    // A second shift needs hours on the first, so the button stays off until then and the second
    // footer says why.
    EXPECT_FALSE(seccion.agregar()->isEnabled());
    EXPECT_EQ(textos(&seccion, "pieTurno"), (QStringList{"Sin horario propio, sigue el de la empresa.",
                                                         "Para agregar turnos, primero dale horario a la sucursal."}));
    EXPECT_FALSE(hijo<QTimeEdit>(&seccion, "entrada"));

    clic(hijo<QWidget>(&seccion, "horarioPropio"));
    // The section rebuilds its rows later, not during the click. Let it finish before looking up a
    // widget, and look it up again after each change, since the old one may be gone.
    asentar();
    EXPECT_TRUE(turnos.lista()[0].horario.activo);
    ASSERT_TRUE(hijo<QTimeEdit>(&seccion, "entrada"));
    hijo<QTimeEdit>(&seccion, "entrada")->setTime(QTime(7, 0));
    EXPECT_TRUE(seccion.agregar()->isEnabled());
    EXPECT_EQ(textos(&seccion, "pieTurno"), QStringList{"Sin horario propio, sigue el de la empresa."});
    clic(hijo<QWidget>(&seccion, "horarioPropio"));   // off and on: the same hours
    asentar();
    clic(hijo<QWidget>(&seccion, "horarioPropio"));
    asentar();
    // Turning the schedule off keeps the hours in the draft, so 07:00 comes back instead of the
    // default 09:00.
    EXPECT_EQ(hijo<QTimeEdit>(&seccion, "entrada")->time(), QTime(7, 0));

    clic(seccion.agregar());
    asentar();
    EXPECT_EQ(textos(&seccion, "cabeceraTurno"), (QStringList{"Turno 1", "Turno 2"}));
    QStringList nombres;
    for (const QLineEdit *e : seccion.findChildren<QLineEdit *>("nombreTurno"))
        if (e->isVisibleTo(&seccion))
            nombres << e->text();
    // The first shift was created with an empty name; once there are two, it shows "Turno 1" as
    // its name.
    EXPECT_EQ(nombres, (QStringList{"Turno 1", "Turno 2"}));
    EXPECT_EQ(seccion.findChildren<QPushButton *>("quitarTurno").size(), 1);   // never on the first
    // The switch belongs to the single schedule and is gone once there are two shifts.
    EXPECT_FALSE(hijo<QWidget>(&seccion, "horarioPropio"));
    capturarPng(&seccion, QStringLiteral("catalogo-turnos"));
    // A shift added here is removed without asking.
    seccion.pedirQuitar(turnos.lista()[1].id);
    asentar();
    EXPECT_FALSE(seccion.confirmacion());
    EXPECT_EQ(turnos.lista().size(), 1);
}

TEST(HorarioSucursal, QuitarUnTurnoEnUsoPreguntaYDiceAQuien)
{
    // Saved shifts, unlike one just added, with a first one to move people to, one with a name and
    // one whose name is a single space.
    const QList<TurnoEmp> guardados{turno("principal", "Mañana", "06:00", "14:00", {1, 2, 3}),
                                    turno("t2", "Noche", "22:00", "06:00", {1}), turno("t3", " ", "14:00", "22:00", {1})};
    TaTurnosBorrador turnos = TaTurnosBorrador::desde(guardados);
    const QHash<QString, int> personas{{"t2", 3}, {"t3", 0}};
    const QHash<QString, int> puestos{{"t2", 1}, {"t3", 2}};
    QStringList preguntados;
    // Both callbacks record the id they are asked about, so the test can check what was asked and
    // in which order. They hold references to locals declared earlier, which therefore outlive the
    // section.
    SeccionTurnosSucursal seccion(
        turnos, [&](const QString &id) { preguntados << "personas:" + id; return personas.value(id); },
        [&](const QString &id) { preguntados << "puestos:" + id; return puestos.value(id); });
    seccion.show();

    seccion.pedirQuitar(turnos.lista()[1].id);
    ASSERT_TRUE(seccion.confirmacion());
    // The counts for t2, 3 people and 1 position, choose the plural and the singular wording, and
    // "Mañana" is the name of the first shift in the list.
    EXPECT_EQ(seccion.confirmacion()->text(),
              QStringLiteral("3 personas están en Noche. Pasarán a Mañana o al turno de su puesto. 1 puesto lo tiene como turno."));
    EXPECT_EQ(TextosTurnos::tituloQuitar(seccion.porQuitar()), QStringLiteral("¿Quitar Noche?"));
    // "Cancelar" leaves the list as it was.
    QMessageBox *caja = seccion.confirmacion();
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == QStringLiteral("Cancelar"))
            b->click();
    asentar();
    // Cancelling also forgets which shift was to be removed, not just the box.
    EXPECT_FALSE(seccion.porQuitar());
    EXPECT_EQ(turnos.lista().size(), 3);

    // The request for "Noche" was recorded too; without this the list below would start with its
    // entries.
    preguntados.clear();
    seccion.pedirQuitar(turnos.lista()[2].id);   // no people: the positions decide
    // Positions are asked about even though the people count is 0, and people come first.
    EXPECT_EQ(preguntados, (QStringList{"personas:t3", "puestos:t3"}));
    ASSERT_TRUE(seccion.confirmacion());
    // With no people, the whole sentence about them is left out instead of saying 0.
    EXPECT_EQ(seccion.confirmacion()->text(), QStringLiteral("2 puestos lo tienen como turno."));
    // A name made only of spaces counts as no name, so the title is the general one.
    EXPECT_EQ(TextosTurnos::tituloQuitar(seccion.porQuitar()), QStringLiteral("¿Quitar el turno?"));
    for (QAbstractButton *b : seccion.confirmacion()->buttons())
        if (b->text() == QStringLiteral("Quitar turno"))
            b->click();
    asentar();
    EXPECT_EQ(turnos.lista().size(), 2);
    // Only t3 is gone: the shift whose removal was cancelled is still second.
    EXPECT_EQ(turnos.lista()[1].nombre, QStringLiteral("Noche"));
    EXPECT_EQ(textos(&seccion, "cabeceraTurno"), (QStringList{"Turno 1", "Turno 2"}));
}

TEST(HorarioSucursal, LosTextosDeQuitar)
{
    TaTurnosBorrador sinNombre = TaTurnosBorrador::desde({turno("principal", " ", "06:00", "14:00"), turno("t2", "")});
    TaTurnosBorrador conNombre = TaTurnosBorrador::desde({turno("principal", "Mañana", "06:00", "14:00"), turno("t2", "Noche")});
    // The rows below point to these copies and to the two drafts, so all of them have to stay
    // alive until the loop ends.
    const TaTurnoBorrador blanco = sinNombre.lista()[1], noche = conNombre.lista()[1];
    const struct {
        const TaTurnoBorrador *turno;
        const TaTurnosBorrador *turnos;
        int personas, puestos;
        const char *aviso;
    } casos[] = {
        {&blanco, &sinNombre, 1, 0, "1 persona está en el turno. Pasará a Turno 1 o al turno de su puesto."},
        {&noche, &conNombre, 2, 0, "2 personas están en Noche. Pasarán a Mañana o al turno de su puesto."},
        {&noche, &conNombre, 0, 1, "1 puesto lo tiene como turno."},
        {&noche, &conNombre, 1, 5, "1 persona está en Noche. Pasará a Mañana o al turno de su puesto. 5 puestos lo tienen como turno."},
        {&noche, &conNombre, 0, 0, ""},
    };
    // In the first row, one person gives "está" and "Pasará", and the blank first shift is named
    // by its position, "Turno 1". With 0 and 0 the text is empty.
    for (const auto &c : casos)
        EXPECT_EQ(TextosTurnos::aviso(*c.turno, *c.turnos, c.personas, c.puestos), QString::fromUtf8(c.aviso));
    EXPECT_EQ(TextosTurnos::tituloQuitar(std::nullopt), QStringLiteral("¿Quitar el turno?"));
    EXPECT_EQ(TextosTurnos::tituloQuitar(blanco), QStringLiteral("¿Quitar el turno?"));
    // This shift has hours, so the footer has nothing to ask for; an empty result means no footer.
    TaTurnosBorrador seis = TaTurnosBorrador::desde({turno("principal", "A", "00:00", "01:00")});
    EXPECT_FALSE(TextosTurnos::pieAgregar(seis));
    // One shift and five more make 6, the limit that the footer then states.
    for (int i = 0; i < 5; ++i)
        seis.agregar();
    EXPECT_EQ(TextosTurnos::pieAgregar(seis), std::optional<QString>(QStringLiteral("Una sucursal puede tener hasta 6 turnos.")));
}

// The work area's list bar and floating buttons against a real embedded service: the dates
// button's texts and badge, the history control (its click, its menu, its day picker), the
// filters menu by state, the more-actions menu (the gate's lock, "Ir a"), the floating "Hoy"
// with Ctrl+T and the new-item button's lock.
#include "work/FechasTrabajo.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"
#include "theme/color/TaPintura.h"
#include "theme/EntornoTema.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

QStringList entradas(QMenu *m)
{
    QStringList r;
    for (QAction *a : m->actions())
        r << (a->isSeparator() ? (a->text().isEmpty() ? QStringLiteral("—") : QStringLiteral("§") + a->text()) : a->text());
    return r;
}

QMenu *abrir(QToolButton *b)
{
    emit b->menu()->aboutToShow();
    return b->menu();
}

QAction *entrada(QMenu *m, const QString &t)
{
    for (QAction *a : m->actions())
        if (a->text() == t)
            return a;
    return nullptr;
}

} // namespace

TEST(BarraListaTrabajo, TextosDeLasFechas)
{
    struct Caso {
        int n;
        const char *insignia, *ayuda;
    };
    for (const Caso &c : {Caso{0, "", "Calendario y agenda"}, Caso{1, "1", "Fechas · 1 evento sin responder"},
                          Caso{9, "9", "Fechas · 9 eventos sin responder"}, Caso{10, "9+", "Fechas · 10 eventos sin responder"},
                          Caso{250, "9+", "Fechas · 250 eventos sin responder"}}) {
        EXPECT_EQ(textoInsigniaAgenda(c.n), QString::fromUtf8(c.insignia)) << c.n;
        EXPECT_EQ(TrabajoContenido::ayudaFechas(c.n), QString::fromUtf8(c.ayuda)) << c.n;
    }
    EXPECT_EQ(TrabajoContenido::valorFechas(1, true, false), QStringLiteral("1 eventos sin responder"));
    EXPECT_EQ(TrabajoContenido::valorFechas(0, true, false), QStringLiteral("Viendo los días"));
    EXPECT_EQ(TrabajoContenido::valorFechas(0, true, true), QStringLiteral("Viendo el mes"));
    EXPECT_EQ(TrabajoContenido::valorFechas(0, false, true), QStringLiteral("Sin pendientes"));
}

TEST_F(Pantalla, MenusDeFechasYFiltros)
{
    // Dates: the mode picker only on the tasks tab.
    EXPECT_EQ(entradas(abrir(pantalla->botonFechas())), (QStringList{"§Fechas", "Días", "Mes", "—", "Agenda del equipo…"}));
    EXPECT_EQ(pantalla->botonFechas()->toolTip(), QStringLiteral("Calendario y agenda"));
    entrada(pantalla->botonFechas()->menu(), QStringLiteral("Mes"))->trigger();
    EXPECT_EQ(pantalla->modoFechas(), ModoFechasTrabajo::mes);
    EXPECT_EQ(pantalla->botonFechas()->accessibleDescription(), QStringLiteral("Viendo el mes"));
    pantalla->setModoFechas(ModoFechasTrabajo::dia);
    modelo->setPestana(PestanaTrabajo::metas);
    EXPECT_EQ(entradas(abrir(pantalla->botonFechas())), QStringList{"Agenda del equipo…"});
    // A button that is off says why.
    EXPECT_FALSE(pantalla->botonCompletadas()->isEnabled());
    EXPECT_EQ(pantalla->botonCompletadas()->toolTip(), QStringLiteral("Las completadas se ven en Tareas › Mis tareas"));
    EXPECT_TRUE(pantalla->botonFiltros()->isEnabled());
    modelo->setPestana(PestanaTrabajo::resumen);
    EXPECT_FALSE(pantalla->botonFiltros()->isEnabled());
    EXPECT_EQ(pantalla->botonFiltros()->toolTip(), QStringLiteral("Los filtros no aplican al reporte"));
    EXPECT_TRUE(pantalla->botonMas()->isEnabled());
    modelo->setPestana(PestanaTrabajo::tareas);
    EXPECT_TRUE(pantalla->botonCompletadas()->isEnabled());
    EXPECT_EQ(pantalla->botonCompletadas()->toolTip(), QStringLiteral("Ver las tareas que ya cerraste, agrupadas por día"));

    // Filters: nothing on.
    QToolButton *f = pantalla->botonFiltros();
    EXPECT_EQ(f->toolTip(), QStringLiteral("Filtrar"));
    EXPECT_EQ(f->accessibleDescription(), QStringLiteral("Sin filtros"));
    EXPECT_EQ(entradas(abrir(f)), (QStringList{"§Estado", "Todas", "Pendientes", "Completadas", "Solo atrasadas", "—", "Solo favoritas",
                                               "§Prioridad", "Todas", "Baja", "Media", "Alta"}));
    // Only the priority "Alta": filled, and the lens's text as its value.
    QMenu *m = abrir(f);
    m->actions()[11]->trigger();
    EXPECT_EQ(modelo->prioridadFiltro(), QStringLiteral("Alta"));
    EXPECT_EQ(f->toolTip(), QStringLiteral("Hay filtros activos"));
    EXPECT_EQ(f->accessibleDescription(), QStringLiteral("Todas"));
    // "Pendientes" turns the model's filter on; "Quitar filtros" clears all and goes away.
    entrada(abrir(f), QStringLiteral("Pendientes"))->trigger();
    EXPECT_TRUE(modelo->soloPendientes());
    entrada(abrir(f), QStringLiteral("Solo favoritas"))->trigger();
    EXPECT_TRUE(modelo->soloFavoritas());
    entrada(abrir(f), QStringLiteral("Quitar filtros"))->trigger();
    EXPECT_EQ(pantalla->lente(), LenteTareas::todas);
    EXPECT_FALSE(modelo->soloPendientes() || modelo->soloFavoritas());
    EXPECT_EQ(modelo->prioridadFiltro(), QStringLiteral("Todas"));
    EXPECT_FALSE(entrada(abrir(f), QStringLiteral("Quitar filtros")));
    // Another view: no history or overdue lens offered, and the view is left alone.
    modelo->setVista(VistaTareas::asignadas);
    const QStringList delegadas = entradas(abrir(f));
    EXPECT_FALSE(delegadas.contains(QStringLiteral("Completadas")) || delegadas.contains(QStringLiteral("Solo atrasadas")));
    EXPECT_TRUE(delegadas.contains(QStringLiteral("Pendientes")));
    EXPECT_FALSE(pantalla->botonCompletadas()->isEnabled());
    EXPECT_EQ(pantalla->botonCompletadas()->toolTip(), QStringLiteral("Las completadas se ven en Tareas › Mis tareas"));
    EXPECT_EQ(modelo->vista(), VistaTareas::asignadas);
}

// The dates button's red badge: its digits in the 8-point bold of the design (not 8 Qt points,
// eleven pixels), padded one point above and below, in the palette's red.
TEST_F(Pantalla, InsigniaDeLasFechas)
{
    const db::Value cuando(db::Timestamp::fromMillis(QDateTime::currentDateTime().addSecs(3600).toMSecsSinceEpoch()));
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/inv", doc::mapa({{"titulo", "Revisión"}, {"creadorUid", "beto"},
                                                                 {"invitados", doc::lista({ana.toStdString()})},
                                                                 {"fecha", cuando}})));
    QToolButton *b = pantalla->botonFechas();
    ASSERT_TRUE(esperarQue([&] { return b->toolTip() == QStringLiteral("Fechas · 1 evento sin responder"); }));
    QImage img = b->grab().toImage();
    img.setDevicePixelRatio(1);
    QRect rojo;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 230 && c.green() < 90 && c.blue() < 90)
                rojo |= QRect(x, y, 1, 1);
        }
    capturarPng(b, "barra_trabajo_insignia");
    ASSERT_FALSE(rojo.isEmpty());
    const double alto = QFontMetricsF(TaPintura::fuente(8, QFont::Bold)).height() + 2;
    EXPECT_NEAR(rojo.height(), alto, 1.5);
    EXPECT_EQ(rojo.top(), 0);
    EXPECT_EQ(rojo.right(), b->width() - 1);
}

// The section switcher shows each tab as its symbol, with its title as tooltip and spoken label
// (it painted the titles, cut at the column's width); a click on a painted tab switches to it and
// the switcher speaks the shown tab's title.
TEST_F(Pantalla, SeccionesConSimbolosYTitulosDeAyuda)
{
    struct Caso {
        const char *titulo;
        const char *simbolo;
    };
    const Caso casos[] = {{"Tareas", "checklist"}, {"Espacios", "square.grid.2x2"}, {"Metas", "target"},
                          {"Hábitos", "repeat.circle"}, {"Resumen", "chart.bar.xaxis"}};
    auto *seccion = pantalla->findChild<QWidget *>(QStringLiteral("trabajo.lista.seccion"));
    ASSERT_TRUE(seccion);
    EXPECT_EQ(seccion->toolTip(), QStringLiteral("Sección de Trabajo"));
    EXPECT_EQ(seccion->accessibleName(), QStringLiteral("Sección de Trabajo"));
    // The ink of a painted tab: what differs from its own corner.
    auto tinta = [](QWidget *b) {
        QImage img = b->grab().toImage();
        img.setDevicePixelRatio(1);
        const QColor fondo = img.pixelColor(0, 0);
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (std::abs(c.red() - fondo.red()) + std::abs(c.green() - fondo.green()) + std::abs(c.blue() - fondo.blue()) > 90)
                    r |= QRect(x, y, 1, 1);
            }
        return r;
    };
    // Each tab is looked at unselected (the one before it, or the last, is shown) and clicked.
    modelo->setPestana(PestanaTrabajo(4));
    for (int i = 0; i < 5; ++i) {
        const QString titulo = QString::fromUtf8(casos[i].titulo);
        auto *b = pantalla->findChild<SegmentoTrabajo *>(QStringLiteral("trabajo.pestana.%1").arg(i));
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->simbolo(), QString::fromLatin1(casos[i].simbolo));
        EXPECT_EQ(b->toolTip(), titulo);
        EXPECT_EQ(b->accessibleName(), titulo);
        // Unselected, it draws one symbol of 15 points, not a word.
        ASSERT_FALSE(b->isChecked()) << i;
        const QRect t = tinta(b);
        EXPECT_FALSE(t.isEmpty()) << casos[i].titulo;
        EXPECT_LE(t.width(), 20) << casos[i].titulo;
        EXPECT_GT(QFontMetrics(b->font()).horizontalAdvance(titulo), 20);
        // The click on it switches.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_EQ(int(modelo->pestana()), i) << casos[i].titulo;
        EXPECT_EQ(seccion->accessibleDescription(), titulo);
        EXPECT_TRUE(b->isChecked());
        if (i == 0) {
            capturarPng(seccion, "trabajo_secciones_simbolos");
            capturarOscuro(seccion, QStringLiteral("trabajo_secciones_simbolos"));
        }
    }
}

// What a segment showed each time it was painted chosen: whether what it switches to was already
// there (`listo`), for the paints of `b` while checked.
class PinturasElegido : public QObject {
public:
    PinturasElegido(QAbstractButton *b, std::function<bool()> listo) : m_b(b), m_listo(std::move(listo)) { m_b->installEventFilter(this); }
    int conContenido = 0;
    int sinContenido = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_b && e->type() == QEvent::Paint && m_b->isChecked())
            ++(m_listo() ? conContenido : sinContenido);
        return false;
    }

private:
    QAbstractButton *m_b;
    std::function<bool()> m_listo;
};

// A tab (and a view of the task list) clicked is painted chosen only once its page is there: the
// button's own paint at the click used to go out first, a frame before the page.
TEST_F(Pantalla, ElSegmentoElegidoSePintaConSuPagina)
{
    const QWidget *paginas[] = {pantalla->panelTareas(), pantalla->panelEspacios(), pantalla->panelMetas(), pantalla->panelHabitos(),
                                pantalla->panelResumen()};
    for (const int i : {1, 2, 3, 4, 0}) {
        auto *b = pantalla->findChild<SegmentoTrabajo *>(QStringLiteral("trabajo.pestana.%1").arg(i));
        ASSERT_TRUE(b) << i;
        PinturasElegido pinturas(b, [&] { return int(modelo->pestana()) == i && paginas[i]->isVisible(); });
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(int(modelo->pestana()), i);
        EXPECT_GE(pinturas.conContenido, 1) << i;
        EXPECT_EQ(pinturas.sinContenido, 0) << i;
    }
    for (const int i : {1, 2, 0}) {
        auto *b = pantalla->findChild<SegmentoTrabajo *>(QStringLiteral("trabajo.vista.%1").arg(i));
        ASSERT_TRUE(b) << i;
        PinturasElegido pinturas(b, [&] { return int(modelo->vista()) == i; });
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(int(modelo->vista()), i);
        EXPECT_GE(pinturas.conContenido, 1) << i;
        EXPECT_EQ(pinturas.sinContenido, 0) << i;
    }
    // The keyboard's space on a focused tab switches as well.
    auto *espacios = pantalla->findChild<SegmentoTrabajo *>(QStringLiteral("trabajo.pestana.1"));
    espacios->setFocus();
    QTest::keyClick(espacios, Qt::Key_Space);
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::espacios);
}

TEST_F(Pantalla, ControlDelHistorial)
{
    QToolButton *h = pantalla->botonCompletadas();
    ASSERT_TRUE(h->isEnabled());
    EXPECT_EQ(entradas(abrir(h)), (QStringList{"Ver las de hoy", "Ver las de un día…"}));
    // The click turns it on (from "Pendientes" too, clearing that filter) and back to "Todas".
    pantalla->setLente(LenteTareas::pendientes);
    pantalla->alternarHistorial();
    EXPECT_EQ(pantalla->lente(), LenteTareas::completadas);
    EXPECT_FALSE(modelo->soloPendientes());
    EXPECT_EQ(h->accessibleDescription(), QStringLiteral("Puesto"));
    EXPECT_EQ(entradas(abrir(h)).last(), QStringLiteral("Salir del historial"));
    pantalla->alternarHistorial();
    EXPECT_EQ(pantalla->lente(), LenteTareas::todas);
    // "Ver las de un día…": history on, the picker on the list's day; "Cancelar" keeps it on.
    modelo->setDia(diaDentroDe(-2));
    entrada(abrir(h), QStringLiteral("Ver las de un día…"))->trigger();
    ASSERT_TRUE(pantalla->selectorDia());
    EXPECT_EQ(pantalla->lente(), LenteTareas::completadas);
    auto *cal = pantalla->selectorDia()->findChild<QCalendarWidget *>();
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->selectedDate(), diaDentroDe(-2).toLocalTime().date());
    capturarPng(pantalla->selectorDia(), "trabajo_selector_dia_completadas");
    cal->setSelectedDate(cal->selectedDate().addDays(-3));
    for (QPushButton *b : pantalla->selectorDia()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Cancelar"))
            b->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->selectorDia(); }));
    EXPECT_EQ(pantalla->lente(), LenteTareas::completadas);
    EXPECT_FALSE(modelo->aviso());
    // Again: it opens on the list's day, not the one chosen before; "Ir a ese día" on a day
    // without closed tasks says so.
    pantalla->elegirDiaCompletadas();
    cal = pantalla->selectorDia()->findChild<QCalendarWidget *>();
    EXPECT_EQ(cal->selectedDate(), diaDentroDe(-2).toLocalTime().date());
    pantalla->selectorDia()->findChild<QPushButton *>(QStringLiteral("irADiaCompletadas"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->selectorDia(); }));
    EXPECT_EQ(modelo->aviso(), QStringLiteral("No cerraste ninguna tarea ese día."));
    EXPECT_EQ(claveDia(modelo->dia()), claveDia(diaDentroDe(-2)));   // no control here changes the day
}

TEST_F(Pantalla, MasAccionesYFlotantes)
{
    QToolButton *mas = pantalla->botonMas();
    auto *hoy = static_cast<QAbstractButton *>(pantalla->botonHoy());
    auto *nuevo = static_cast<QAbstractButton *>(pantalla->botonNuevo());
    // Today shown: "Ir a" with "Hoy"; no floating "Hoy".
    EXPECT_EQ(entradas(abrir(mas)), (QStringList{"§Crear", "Nueva tarea", "Nuevo espacio", "Nueva meta", "Nuevo hábito personal",
                                                 "Nuevo hábito de equipo", "§Ir a", "Hoy", "§Ver", "Actividad"}));
    EXPECT_FALSE(hoy->isVisible());
    // Another day: the floating "Hoy" instead of the section; Ctrl+T brings today back.
    modelo->setDia(diaDentroDe(3));
    EXPECT_FALSE(entradas(abrir(mas)).contains(QStringLiteral("Hoy")));
    EXPECT_TRUE(hoy->isVisible());
    EXPECT_EQ(hoy->toolTip(), QStringLiteral("Volver al día de hoy (Ctrl+T)"));
    capturarPng(ventana.get(), "pantalla_trabajo_flotante_hoy");
    QTest::keyClick(pantalla->lista(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(esperarQue([&] { return claveDia(modelo->dia()) == claveDia(QDateTime::currentDateTime()); }));
    EXPECT_FALSE(hoy->isVisible());
    // Other tabs: no "Hoy" (nor its shortcut); the team habit entry opens its sheet.
    modelo->setDia(diaDentroDe(3));
    modelo->setPestana(PestanaTrabajo::espacios);
    EXPECT_FALSE(hoy->isVisible());
    QTest::keyClick(pantalla->busqueda(), Qt::Key_T, Qt::ControlModifier);
    girar(50);
    EXPECT_EQ(claveDia(modelo->dia()), claveDia(diaDentroDe(3)));
    entrada(abrir(mas), QStringLiteral("Nuevo hábito de equipo"))->trigger();
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::nuevoHabito);
    EXPECT_TRUE(modelo->hoja()->bandera);
    modelo->setHoja(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));

    // The gate refuses tasks: the new button is locked on tasks and summary only; the menu's
    // "Nueva tarea" keeps its place with the lock and says why.
    modelo->bloqueoDeGesto = [](const QString &g) -> std::optional<QString> {
        return g == QLatin1String("tarea.crear") ? std::optional<QString>(QStringLiteral("Tu puesto no permite crear tareas")) : std::nullopt;
    };
    modelo->setPestana(PestanaTrabajo::tareas);
    EXPECT_FALSE(nuevo->isEnabled());
    EXPECT_EQ(nuevo->toolTip(), QStringLiteral("Tu puesto no permite crear tareas"));
    EXPECT_EQ(static_cast<BotonRedondoTrabajo *>(pantalla->botonNuevo())->icono(), QStringLiteral("lock.fill"));
    modelo->setPestana(PestanaTrabajo::resumen);
    EXPECT_FALSE(nuevo->isEnabled());
    modelo->setPestana(PestanaTrabajo::metas);
    EXPECT_TRUE(nuevo->isEnabled());
    EXPECT_EQ(nuevo->toolTip(), QStringLiteral("Nueva meta (Ctrl+N)"));
    QAction *tarea = entrada(abrir(mas), QStringLiteral("Nueva tarea"));
    EXPECT_EQ(tarea->property("simbolo").toString(), QStringLiteral("lock"));
    tarea->trigger();
    EXPECT_EQ(modelo->aviso(), QStringLiteral("Tu puesto no permite crear tareas"));
    EXPECT_FALSE(modelo->hoja());

    // The gate refuses spaces, goals and team habits: their entries are greyed with the reason
    // (the personal habit stays); on their tabs the new button is locked, and Ctrl+N's way opens
    // nothing and says it.
    const QString motivo = QStringLiteral("Tu puesto no puede crear espacios. Pídeselo a un administrador.");
    modelo->bloqueoDeGesto = [&](const QString &g) -> std::optional<QString> {
        if (g == QLatin1String("espacio.crear") || g == QLatin1String("meta.crear") ||
            g == QLatin1String("habitoEquipo.crear"))
            return motivo;
        return std::nullopt;
    };
    modelo->setAviso(std::nullopt);
    QMenu *menu = abrir(mas);
    EXPECT_TRUE(menu->toolTipsVisible());
    for (const char *t : {"Nuevo espacio", "Nueva meta", "Nuevo hábito de equipo"}) {
        QAction *a = entrada(menu, QString::fromUtf8(t));
        ASSERT_TRUE(a) << t;
        EXPECT_FALSE(a->isEnabled()) << t;
        EXPECT_EQ(a->toolTip(), motivo) << t;
    }
    EXPECT_TRUE(entrada(menu, QString::fromUtf8("Nuevo hábito personal"))->isEnabled());
    EXPECT_TRUE(entrada(menu, QStringLiteral("Nueva tarea"))->isEnabled());
    modelo->setPestana(PestanaTrabajo::espacios);
    EXPECT_FALSE(nuevo->isEnabled());
    EXPECT_EQ(nuevo->toolTip(), motivo);
    modelo->nuevoDeLaPestana();
    EXPECT_FALSE(modelo->hoja());
    EXPECT_EQ(modelo->aviso(), motivo);
    modelo->setPestana(PestanaTrabajo::habitos);
    EXPECT_TRUE(nuevo->isEnabled()) << "a personal habit asks nothing";
    modelo->bloqueoDeGesto = nullptr;
    modelo->setPestana(PestanaTrabajo::espacios);
    EXPECT_TRUE(nuevo->isEnabled());
    modelo->nuevoDeLaPestana();
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::nuevoEspacio);
    modelo->setHoja(std::nullopt);
}

TEST_F(Pantalla, FlotanteDeActividad)
{
    auto *actividad = static_cast<QAbstractButton *>(pantalla->botonActividad());
    ASSERT_TRUE(actividad);
    EXPECT_TRUE(actividad->isVisible());
    EXPECT_EQ(actividad->toolTip(), QStringLiteral("Actividad: lo que ha pasado en tus tareas"));
    // Left to right: "Hoy" (when shown), activity, new item.
    modelo->setDia(diaDentroDe(2));
    EXPECT_LT(pantalla->botonHoy()->geometry().x(), actividad->geometry().x());
    EXPECT_LT(actividad->geometry().x(), pantalla->botonNuevo()->geometry().x());
    capturarPng(ventana.get(), "pantalla_trabajo_flotantes");
    // A click on the painted button opens the activity of the user's tasks, once.
    QTest::mouseClick(actividad, Qt::LeftButton, {}, actividad->rect().center());
    ASSERT_TRUE(esperarQue([&] { return pantalla->hojaRegistro() && pantalla->hojaRegistro()->isVisible(); }));
    QDialog *hoja = pantalla->hojaRegistro();
    QTest::mouseClick(actividad, Qt::LeftButton, {}, actividad->rect().center());
    entrada(abrir(pantalla->botonMas()), QStringLiteral("Actividad"))->trigger();
    girar(50);
    EXPECT_EQ(pantalla->hojaRegistro(), hoja);
    EXPECT_EQ(pantalla->findChildren<HojaRegistroTrabajo *>().size(), 1);
    hoja->reject();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hojaRegistro(); }));
    // Only on the tasks tab.
    for (PestanaTrabajo p : {PestanaTrabajo::espacios, PestanaTrabajo::metas, PestanaTrabajo::habitos, PestanaTrabajo::resumen}) {
        modelo->setPestana(p);
        EXPECT_FALSE(actividad->isVisible()) << int(p);
    }
    modelo->setPestana(PestanaTrabajo::tareas);
    EXPECT_TRUE(actividad->isVisible());
}

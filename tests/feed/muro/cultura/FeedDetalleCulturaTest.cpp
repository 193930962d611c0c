// The feed's detail column and its culture section: the window title, subtitle and shared text
// of a selected post; the culture index's live summaries, the culture summary text and the mood
// entry of an average; two members on one real embedded service driving the column's bar (save,
// share, the post menu under the rights, the culture items and menu, naming the employee of the
// month) and the team's mood listened to exactly while the permission gate allows it.
#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/pared/ConfirmacionesMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/cultura/SeccionesCultura.h"
#include "feed/muro/cultura/HojaNombrarEmpleado.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include "permissions/TaAutorizacion.h"
#include "theme/texto/TaEstilo.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

using db::Value;

namespace {

QAction *accion(QMenu *m, const QString &nombre)
{
    for (QAction *a : m->actions())
        if (a->objectName() == nombre)
            return a;
    return nullptr;
}

QString detalleIndice(FeedContenido *p, FeedCulturaSeccion s)
{
    return p->indiceCultura()->item(int(s))->data(DelegadoIndiceCultura::rolDetalle).toString();
}

} // namespace

TEST(DetalleFeed, TituloSubtituloYTextoCompartidoDeLaPublicacion)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo m(base);
    struct Caso {
        const char *id;
        QString titulo, contenido;
        bool conFecha;
        QString tituloEsperado, compartido;
    };
    const Caso casos[] = {
        {"sinTitulo", {}, QStringLiteral("Hola *equipo*"), true, QStringLiteral("Publicación de Ana Ruiz"),
         QStringLiteral("Ana Ruiz: Hola *equipo*")},
        {"espacios", QStringLiteral("   "), QStringLiteral("x"), true, QStringLiteral("   "), QStringLiteral("Ana Ruiz: x")},
        {"soloTitulo", QStringLiteral("Aviso"), {}, false, QStringLiteral("Aviso"), QStringLiteral("Ana Ruiz: Aviso")},
        {"nada", {}, {}, false, QStringLiteral("Publicación de Ana Ruiz"), QStringLiteral("Ana Ruiz")},
    };
    FeedStore::Entrega e;
    e.conDatos = true;
    e.lista.primera = true;
    int i = 0;
    for (const Caso &c : casos) {
        FeedPost p;
        p.id = QString::fromLatin1(c.id);
        p.autorUid = QStringLiteral("ana");
        p.autorReal = QStringLiteral("Ana Ruiz");
        p.titulo = c.titulo;
        p.contenido = c.contenido;
        if (c.conFecha)
            p.ts = QDateTime::currentDateTime().addSecs(-3600);
        e.lista.cambios.push_back({p.id, std::make_shared<const FeedPost>(p), -1, i++});
    }
    m.store().aplicarMuro(std::move(e), 25);
    // Nothing selected: the wall's title, no subtitle, nothing to share.
    EXPECT_EQ(feedTituloDetalle(m), QStringLiteral("Muro"));
    EXPECT_EQ(feedSubtituloDetalle(m), QString());
    EXPECT_EQ(feedTextoCompartir(m), QString());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        m.ponerSelId(QString::fromLatin1(c.id));
        ASSERT_TRUE(m.seleccionado());
        EXPECT_EQ(feedTituloDetalle(m), c.tituloEsperado);
        EXPECT_EQ(feedTextoCompartir(m), c.compartido);
        if (c.conFecha) {
            EXPECT_TRUE(feedSubtituloDetalle(m).startsWith(QStringLiteral("Ana Ruiz · ")));
            EXPECT_GT(feedSubtituloDetalle(m).size(), QStringLiteral("Ana Ruiz · ").size());
        } else
            EXPECT_EQ(feedSubtituloDetalle(m), QStringLiteral("Ana Ruiz"));
    }
    // The culture section titles the window "Cultura" whatever is selected; a lost id is the wall.
    m.ponerSeccion(FeedSeccion::cultura);
    EXPECT_EQ(feedTituloDetalle(m), QStringLiteral("Cultura"));
    EXPECT_EQ(feedSubtituloDetalle(m), QString());
    m.ponerSeccion(FeedSeccion::muro);
    m.ponerSelId(QStringLiteral("borrada"));
    EXPECT_EQ(feedTituloDetalle(m), QStringLiteral("Muro"));
    EXPECT_EQ(feedTextoCompartir(m), QString());
}

TEST(CulturaFeed, EntradaDelAnimoParaUnPromedio)
{
    const std::pair<int, int> casos[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 5}, {10, 10}, {11, 10}, {99, 10}};
    for (const auto &[promedio, valor] : casos)
        EXPECT_EQ(feedMoodDe(promedio).valor, valor) << promedio;
    EXPECT_STREQ(feedMoodDe(10).etiqueta, "Increíble");
}

// In a column as narrow as the window gives the feed, the culture section's long subtitle ends in
// "…" (whole in its tooltip) and the search stays inside the column; it pushed the search past the
// column's edge. Wider, it shows whole.
TEST(CulturaFeed, ElDetalleDeUnaCabeceraSeMuestraEnteroONoSeMuestra)
{
    // The mood card's header: its title, today's count beside it, "Ver el equipo" at the end. At
    // each width the count is painted whole or left out for the tooltip, never cut to "T…".
    const QString titulo = QStringLiteral("¿Cómo te sientes hoy?"), detalle = QStringLiteral("Tú y 12 personas más");
    FeedCabeceraSeccion c(titulo, QStringLiteral("heart.fill"), {0xFFFF375F, 0xFFFF2D55});
    c.fijarDetalle(detalle);
    c.fijarAccesorio(new QPushButton(QStringLiteral("Ver el equipo")));
    QFont ft = taFuente(TaEstilo::subencabezado);
    ft.setWeight(QFont::Bold);
    const int anchoAccesorio = c.findChild<QPushButton *>()->sizeHint().width();
    const int entero = 32 + int(std::ceil(QFontMetricsF(ft).horizontalAdvance(titulo))) + 8
        + int(std::ceil(QFontMetricsF(taFuente(TaEstilo::nota)).horizontalAdvance(detalle))) + 8 + anchoAccesorio + 2;
    const struct { int ancho; bool conDetalle; } casos[] = {
        {entero + 40, true}, {entero, true}, {entero - 10, false}, {entero - 60, false}, {200, false},
    };
    c.show();
    for (const auto &caso : casos) {
        c.resize(caso.ancho, 28);
        girar(10);
        EXPECT_EQ(c.detalleMostrado(), caso.conDetalle ? detalle : QString()) << caso.ancho;
        EXPECT_EQ(c.toolTip(), caso.conDetalle ? QString() : titulo + QStringLiteral(" · ") + detalle) << caso.ancho;
        EXPECT_EQ(c.accessibleName(), titulo + QStringLiteral(", ") + detalle) << caso.ancho;
    }
}

TEST_F(PantallaMuro, ElSubtituloLargoNoEmpujaLaBusqueda)
{
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedContenido *p = b.pantalla;
    p->setMinimumWidth(0);
    p->setFixedWidth(314);
    girar(30);
    const QString completo = QStringLiteral("Reconocimientos, celebraciones y ánimo");
    ASSERT_EQ(p->subtituloCompleto(), completo);
    auto *busqueda = p->findChild<QWidget *>(QStringLiteral("buscarFeed"));
    ASSERT_TRUE(busqueda);
    EXPECT_LE(busqueda->mapTo(p, QPoint(busqueda->width(), 0)).x(), p->width() - 12) << busqueda->geometry().right();
    // The subtitle sits under the title and the search, so a narrow column still reads it whole.
    EXPECT_EQ(p->subtitulo()->text(), completo);
    EXPECT_EQ(p->subtitulo()->toolTip(), QString());
    EXPECT_GE(p->subtitulo()->mapTo(p, QPoint(0, 0)).y(), busqueda->mapTo(p, QPoint(0, busqueda->height())).y() - 2);
    EXPECT_LE(p->subtitulo()->mapTo(p, QPoint(p->subtitulo()->width(), 0)).x(), p->width() - 12);
    capturarPng(b.ventana.get(), "feed_cultura_estrecha");
    // Narrower than any window gives it: cut with "…", whole in its tooltip, never past the column.
    p->setFixedWidth(160);
    girar(30);
    EXPECT_TRUE(p->subtitulo()->text().endsWith(QStringLiteral("…"))) << p->subtitulo()->text().toStdString();
    EXPECT_LE(p->subtitulo()->fontMetrics().horizontalAdvance(p->subtitulo()->text()), p->subtitulo()->width());
    EXPECT_EQ(p->subtitulo()->toolTip(), completo);
    p->setMinimumWidth(0);
    p->setMaximumWidth(QWIDGETSIZE_MAX);
    p->setFixedWidth(700);
    girar(30);
    EXPECT_EQ(p->subtitulo()->text(), completo);
    EXPECT_EQ(p->subtitulo()->toolTip(), QString());
}

TEST_F(PantallaMuro, LaVistaDeCulturaSeHaceAlMostrarseLaPrimeraVez)
{
    // The wall's detail column does without the culture view (most of what the column made
    // ahead held); the culture section makes it, where it shows, and leaving it hides it.
    ASSERT_EQ(b.modelo->seccion(), FeedSeccion::muro);
    EXPECT_EQ(b.detalle->findChild<FeedCulturaView *>(), nullptr);
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    auto *vista = b.detalle->findChild<FeedCulturaView *>();
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(b.detalle->cultura(), vista);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_FALSE(b.detalle->vista()->isVisible());
    auto *columna = static_cast<QBoxLayout *>(b.detalle->layout());
    EXPECT_EQ(columna->indexOf(vista), columna->indexOf(b.detalle->vista()) + 1);
    EXPECT_EQ(columna->indexOf(b.detalle->detallePost()), columna->indexOf(vista) + 1);
    b.modelo->ponerSeccion(FeedSeccion::muro);
    EXPECT_FALSE(vista->isVisible());
    EXPECT_EQ(b.detalle->findChildren<FeedCulturaView *>().size(), 1);
}

TEST_F(PantallaMuro, IndiceYResumenDeCulturaEnVivo)
{
    FeedModelo &m = *b.modelo;
    const QString mes = m.mesActual();
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedContenido *p = b.pantalla;
    EXPECT_EQ(p->indiceCultura()->count(), 6);
    // Nothing yet: every row says so and the summary is its first line alone.
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::empleado), QStringLiteral("Sin nombrar"));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::celebraciones), QStringLiteral("Hoy no hay"));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::animo), QStringLiteral("Sin respuestas"));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::equipo), QStringLiteral("0 respuestas hoy"));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::reconocimientos), QStringLiteral("Aún no hay"));
    const qsizetype dias = b.modelo->pulso().tendencia().size();
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::tendencia), QString::number(dias) + (dias == 1 ? QStringLiteral(" día") : QStringLiteral(" días")));
    EXPECT_EQ(feedTextoCultura(m, mes), QStringLiteral("Cultura · ") + mes);
    EXPECT_FALSE(mes.isEmpty());
    EXPECT_TRUE(mes.at(0).isUpper());

    // One answer of 10, Beto named, a recognition, Beto's birthday: each row follows live.
    a.modelo->pulso().registrar(10, QStringLiteral("Ana Ruiz"));
    a.modelo->directorio().nombrarEmpleadoDelMes(beto, QStringLiteral("Por todo"));
    a.modelo->store().reconocer(beto, QStringLiteral("Beto Gil"), QStringLiteral("Trabajo en equipo"), QStringLiteral("Gracias"), ana,
                                QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")},
                                       {"empleadoDelMes", Value(feedMesClave(QDateTime::currentDateTime()).toStdString())},
                                       {"razonEmpleado", Value("Por todo")},
                                       {"cumple", Value(feedMMDD(QDateTime::currentDateTime()).toStdString())}})));
    ASSERT_TRUE(esperarQue([&] {
        return detalleIndice(p, FeedCulturaSeccion::equipo) == QStringLiteral("1 respuesta hoy")
            && detalleIndice(p, FeedCulturaSeccion::empleado) == QStringLiteral("Beto Gil")
            && detalleIndice(p, FeedCulturaSeccion::reconocimientos) == QStringLiteral("1")
            && detalleIndice(p, FeedCulturaSeccion::celebraciones) == QStringLiteral("1 persona");
    }));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::animo), QStringLiteral("🤩 Increíble"));
    EXPECT_EQ(feedTextoCultura(m, mes), QStringLiteral("Cultura · ") + mes + QStringLiteral("\n👑 Empleado del mes: Beto Gil"
                                                                                          "\n🎉 Hoy celebramos a Beto Gil"
                                                                                          "\n🤩 Ánimo del equipo: Increíble (1 respuesta)")
                                            + QStringLiteral("\n") + QString::fromUcs4(U"\U0001F396") + QStringLiteral(" 1 reconocimiento"));
    // A search that hides the recognition empties its row and drops the medal line.
    m.ponerBusqueda(QStringLiteral("zzz"));
    EXPECT_EQ(detalleIndice(p, FeedCulturaSeccion::reconocimientos), QStringLiteral("Aún no hay"));
    EXPECT_FALSE(feedTextoCultura(m, mes).contains(QString::fromUcs4(U"\U0001F396")));
    m.ponerBusqueda(QString());

    // The culture view shows the same live: the employee's card names him and his reason.
    FeedCulturaView *vista = b.detalle->cultura();
    ASSERT_TRUE(vista->isVisible());
    ASSERT_EQ(vista->empleado()->estado(), FeedSeccionEmpleado::Estado::tarjeta);
    EXPECT_EQ(vista->empleado()->tarjeta()->nombre()->text(), QStringLiteral("Beto Gil"));
    EXPECT_EQ(vista->empleado()->tarjeta()->razon()->text(), QStringLiteral("\u201CPor todo\u201D"));
    EXPECT_EQ(vista->empleado()->menu(), nullptr);   // Beto may not name anyone
    // Choosing a row brings its section to the top of the view. Shorter, the window lays the
    // view out again in posted passes, which a busy machine can leave half done for longer than
    // a pause: the row is chosen once the view's content and each of its sections are as tall
    // as they ask at their width (one pass can leave the content right for sections a later pass
    // makes taller), as the place it scrolls to is read from them.
    b.ventana->resize(980, 520);
    girar(50);
    QWidget *contenido = vista->desplazable()->widget();
    const auto asentado = [](const QWidget *w) {
        return w->height() == (w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height());
    };
    ASSERT_TRUE(esperarQue([&] {
        return asentado(contenido) && std::all_of(kFeedCulturaSecciones.cbegin(), kFeedCulturaSecciones.cend(),
                                                  [&](FeedCulturaSeccion s) { return asentado(vista->seccion(s)); });
    })) << contenido->height() << " of " << contenido->heightForWidth(contenido->width());
    QTest::mouseClick(p->indiceCultura()->viewport(), Qt::LeftButton, {},
                      p->indiceCultura()->visualItemRect(p->indiceCultura()->item(int(FeedCulturaSeccion::reconocimientos))).center());
    EXPECT_EQ(m.selCultura(), FeedCulturaSeccion::reconocimientos);
    QScrollBar *barra = vista->desplazable()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] { return barra->value() > 0 && barra->value() == std::min(barra->maximum(),
                                             vista->seccion(FeedCulturaSeccion::reconocimientos)->mapTo(vista->desplazable()->widget(), QPoint()).y()); }));
    capturarPng(b.ventana.get(), "feed_cultura_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_cultura_oscuro");
}

TEST_F(PantallaMuro, BarraDeLaColumnaDeDetalleYSusMenus)
{
    FeedDetalle *d = b.detalle;
    QToolButton *guardar = d->boton(QStringLiteral("feed.detalle.guardar"));
    ASSERT_TRUE(guardar);
    // No post: the wall's title and every item disabled with the reason.
    EXPECT_EQ(d->titulo()->text(), QStringLiteral("Muro"));
    EXPECT_FALSE(d->subtitulo()->isVisible());
    for (const char *id : {"feed.detalle.guardar", "feed.detalle.compartir", "feed.detalle.compartirFuera"}) {
        EXPECT_FALSE(d->boton(QString::fromLatin1(id))->isEnabled()) << id;
        EXPECT_EQ(d->boton(QString::fromLatin1(id))->toolTip(), QStringLiteral("Elige una publicación")) << id;
    }
    EXPECT_FALSE(d->boton(QStringLiteral("feed.detalle.menu"))->isEnabled());
    EXPECT_EQ(d->boton(QStringLiteral("feed.detalle.menu"))->toolTip(), QStringLiteral("Elige una publicación"));

    FeedNuevaPublicacionDatos datos;
    datos.texto = QStringLiteral("Hola *equipo*");
    a.modelo->store().crearPublicacion(datos, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Hola *equipo*")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Hola *equipo*"));
    b.modelo->ponerSelId(id);
    EXPECT_EQ(d->titulo()->text(), QStringLiteral("Publicación de Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return d->subtitulo()->text().startsWith(QStringLiteral("Ana Ruiz · ")); }));
    EXPECT_EQ(guardar->text(), QStringLiteral("Guardar"));
    EXPECT_EQ(guardar->toolTip(), QStringLiteral("Guardar esta publicación (Ctrl+D)"));
    // Saving from the bar, then the label follows the post as the listener brings it.
    QTest::mouseClick(guardar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardar->text() == QStringLiteral("Quitar de guardados"); }));
    EXPECT_EQ(guardar->toolTip(), QStringLiteral("Guardar esta publicación (Ctrl+D)"));
    QTest::mouseClick(guardar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardar->text() == QStringLiteral("Guardar"); }));
    // Sharing in a chat asks the wall screen for its sheet.
    QTest::mouseClick(d->boton(QStringLiteral("feed.detalle.compartir")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->hojaAbierta() != nullptr; }));
    b.pantalla->hojaAbierta()->reject();
    girar(30);
    // Outside the app: the author's name and the text as stored, formatting marks kept.
    QMenu *fuera = d->menuFueraAhora();
    accion(fuera, QStringLiteral("compartir:copiar"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ana Ruiz: Hola *equipo*"));

    // The post menu on another's post without moderation: copy and report only.
    QMenu *menu = d->menuAhora();
    struct Fila {
        const char *id;
        QString texto;
        bool activa;
    };
    const Fila ajeno[] = {{"fijar", QStringLiteral("Fijar en el muro"), false},
                          {"copiar", QStringLiteral("Copiar texto"), true},
                          {"editar", QStringLiteral("Editar"), false},
                          {"eliminar", QStringLiteral("Eliminar (moderación)"), false},
                          {"reportar", QStringLiteral("Reportar"), true}};
    for (const Fila &f : ajeno) {
        QAction *x = accion(menu, QString::fromLatin1(f.id));
        ASSERT_TRUE(x) << f.id;
        EXPECT_EQ(x->text(), f.texto) << f.id;
        EXPECT_EQ(x->isEnabled(), f.activa) << f.id;
    }
    QApplication::clipboard()->clear();
    accion(menu, QStringLiteral("copiar"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hola *equipo*"));
    accion(menu, QStringLiteral("reportar"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->hojaAbierta() != nullptr; }));
    EXPECT_EQ(b.pantalla->hojaAbierta()->objectName(), QStringLiteral("hojaReportarPublicacion"));
    b.pantalla->hojaAbierta()->reject();
    girar(30);

    // The author (an administrator): pin, edit and "Eliminar"; no report.
    a.modelo->ponerSelId(id);
    QMenu *suyo = a.detalle->menuAhora();
    EXPECT_TRUE(accion(suyo, QStringLiteral("fijar"))->isEnabled());
    EXPECT_TRUE(accion(suyo, QStringLiteral("editar"))->isEnabled());
    EXPECT_EQ(accion(suyo, QStringLiteral("eliminar"))->text(), QStringLiteral("Eliminar"));
    EXPECT_FALSE(accion(suyo, QStringLiteral("reportar"))->isEnabled());
    accion(suyo, QStringLiteral("fijar"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return a.modelo->seleccionado() && a.modelo->seleccionado()->fijada; }));
    EXPECT_EQ(accion(a.detalle->menuAhora(), QStringLiteral("fijar"))->text(), QStringLiteral("Quitar de fijados"));
    accion(a.detalle->menuAhora(), QStringLiteral("editar"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return a.modelo->editandoFeed().has_value(); }));
    EXPECT_EQ(a.modelo->textoEditFeed(), QStringLiteral("Hola *equipo*"));
    if (QDialog *h = a.pantalla->hojaAbierta())
        h->reject();
    girar(30);
    capturarPng(a.ventana.get(), "feed_detalle_barra");

    // The culture section: recognise, the employee of the month, share the summary, its menu.
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    EXPECT_EQ(d->titulo()->text(), QStringLiteral("Cultura"));
    EXPECT_EQ(guardar->text(), QStringLiteral("Reconocer"));
    EXPECT_TRUE(guardar->isEnabled());
    QToolButton *empleado = d->boton(QStringLiteral("feed.detalle.compartir"));
    EXPECT_EQ(empleado->text(), QStringLiteral("Empleado del mes…"));
    EXPECT_FALSE(empleado->isEnabled());
    EXPECT_EQ(empleado->toolTip(), QStringLiteral("Solo Dirección puede nombrar al empleado del mes"));
    EXPECT_TRUE(d->boton(QStringLiteral("feed.detalle.compartirFuera"))->isEnabled());   // with no post too
    QMenu *cultura = d->menuAhora();
    EXPECT_EQ(accion(cultura, QStringLiteral("nombrarEmpleado"))->text(), QStringLiteral("Nombrar empleado del mes…"));
    EXPECT_FALSE(accion(cultura, QStringLiteral("nombrarEmpleado"))->isEnabled());
    EXPECT_FALSE(accion(cultura, QStringLiteral("quitarEmpleado"))->isEnabled());
    EXPECT_TRUE(accion(cultura, QStringLiteral("nuevaHistoria"))->isEnabled());
    QMenu *animo = cultura->findChild<QMenu *>(QStringLiteral("menuAnimo"));
    ASSERT_TRUE(animo);
    ASSERT_EQ(animo->actions().size(), 10);
    EXPECT_EQ(animo->actions().first()->text(), QStringLiteral("🤩  Increíble"));
    animo->actions().at(2)->trigger();   // 8, "Contento"
    ASSERT_TRUE(esperarQue([&] { return b.modelo->pulso().mio() == 8; }));

    // Ana names the employee from the bar: the sheet, a person, "Nombrar".
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    QToolButton *suEmpleado = a.detalle->boton(QStringLiteral("feed.detalle.compartir"));
    ASSERT_TRUE(suEmpleado->isEnabled());
    EXPECT_TRUE(suEmpleado->toolTip().startsWith(QStringLiteral("Nombrar al empleado de ")));
    QTest::mouseClick(suEmpleado, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return a.pantalla->hojaAbierta() != nullptr; }));
    QDialog *hoja = a.pantalla->hojaAbierta();
    EXPECT_EQ(hoja->objectName(), QStringLiteral("hojaNombrarEmpleado"));
    // The feed's sheet header: the symbol on the brand tile, the title and what naming does.
    auto *cabecera = hoja->findChild<FeedCabeceraHoja *>();
    ASSERT_TRUE(cabecera);
    EXPECT_EQ(cabecera->icono(), QStringLiteral("crown.fill"));
    EXPECT_EQ(cabecera->titulo()->text(), QStringLiteral("Empleado del mes"));
    EXPECT_EQ(cabecera->subtitulo()->text(), QStringLiteral("Solo puede haber uno por mes: al nombrar a alguien se retira al anterior."));
    auto *sheet = qobject_cast<FeedNombrarEmpleadoSheet *>(hoja);
    ASSERT_TRUE(sheet);
    capturarPng(hoja, "feed_hoja_empleado");
    // Beto's painted row, clicked.
    const int fila = sheet->filas()->filaDe(beto);
    ASSERT_GE(fila, 0);
    QTest::mouseClick(sheet->lista()->viewport(), Qt::LeftButton, {},
                      sheet->lista()->visualRect(sheet->filas()->index(fila)).center());
    QPushButton *nombrar = sheet->nombrar();
    ASSERT_TRUE(nombrar && nombrar->isEnabled());
    QTest::mouseClick(nombrar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().empleadoDelMes() && b.modelo->directorio().empleadoDelMes()->id == beto; }));
    EXPECT_FALSE(a.modelo->nombrandoEmpleado());
    ASSERT_TRUE(esperarQue([&] { return suEmpleado->text() == QStringLiteral("Cambiar empleado del mes…"); }));
    // Removing the nomination from the menu (no confirmation).
    QMenu *suCultura = a.detalle->menuAhora();
    ASSERT_TRUE(accion(suCultura, QStringLiteral("quitarEmpleado"))->isEnabled());
    accion(suCultura, QStringLiteral("quitarEmpleado"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->directorio().empleadoDelMes(); }));
}

// The parts of the detail's card that opened the post act on the post shown: "Comentar" takes the
// comment field, "Ver confirmaciones (n)" opens who confirmed and who is missing, and the lines
// that only open the post are no links there (no pointing hand). Before, all three did nothing.
TEST_F(PantallaMuro, LaTarjetaDelDetalleComentaYMuestraLasConfirmaciones)
{
    FeedNuevaPublicacionDatos datos;
    datos.tipo = QStringLiteral("comunicado");
    datos.texto = QStringLiteral("Mañana se corta el agua");
    a.modelo->store().crearPublicacion(datos, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, datos.texto).isEmpty() && !idDe(a, datos.texto).isEmpty(); }));
    const QString id = idDe(a, datos.texto);
    b.modelo->store().confirmarLectura(*b.modelo->store().porId(id));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(id) && a.modelo->store().porId(id)->lecturas.size() == 1; }));

    a.modelo->ponerSelId(id);
    TarjetaLibrePost *t = a.detalle->tarjeta();
    ASSERT_TRUE(esperarQue([&] { return t->isVisible() && t->diseno().zona(ZonaPost::verConfirmaciones); }));
    QApplication::setActiveWindow(a.ventana.get());
    const auto centro = [t](ZonaPost z) { return t->diseno().zona(z)->rect.center().toPoint(); };

    QTest::mouseClick(t, Qt::LeftButton, {}, centro(ZonaPost::verConfirmaciones));
    FeedConfirmacionesPopover *pop = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (pop = t->findChild<FeedConfirmacionesPopover *>()) && pop->isVisible(); }));
    EXPECT_EQ(pop->cuenta()->text(), QStringLiteral("1 confirmó · 1 pendiente"));
    QStringList filas;
    for (int i = 0; i < pop->lista()->count(); ++i)
        filas << pop->lista()->item(i)->text();
    EXPECT_EQ(filas, (QStringList{"Confirmaron", "Beto Gil", "Faltan por confirmar", "Ana Ruiz"}));
    EXPECT_EQ(pop->lista()->item(1)->toolTip(), QStringLiteral("Confirmó la lectura"));
    capturarPng(pop, "feed_detalle_confirmaciones");
    // Ana confirms too: the popover follows, and nobody is missing any more.
    a.modelo->store().confirmarLectura(*a.modelo->store().porId(id));
    ASSERT_TRUE(esperarQue([&] { return pop->cuenta()->text() == QStringLiteral("2 confirmaron · 0 pendientes"); }));
    EXPECT_EQ(pop->lista()->count(), 3);
    pop->close();

    QTest::mouseClick(t, Qt::LeftButton, {}, centro(ZonaPost::comentar));
    EXPECT_TRUE(esperarQue([&] { return a.detalle->campoComentario()->hasFocus(); }));
    // The comments are listed under the card: it has no line that would open the post again.
    EXPECT_FALSE(t->diseno().zona(ZonaPost::verComentarios));
    EXPECT_FALSE(t->diseno().zona(ZonaPost::verMas));
    QTest::mouseMove(t, centro(ZonaPost::reaccionar));
    EXPECT_EQ(t->cursor().shape(), Qt::PointingHandCursor);

    // A confirmation by somebody no longer in the directory: "Sin nombre", counted among those
    // who confirmed; names sorted without regard to case; the list's height within 180…460.
    FeedPost copia = *a.modelo->store().porId(id);
    copia.lecturas = {QStringLiteral("zz-fuera"), beto};
    const ListasConfirmaciones l = feedListasConfirmaciones(copia, a.modelo->directorio());
    ASSERT_EQ(l.confirmaron.size(), 2);
    EXPECT_EQ(l.confirmaron[0].second, QStringLiteral("Beto Gil"));
    EXPECT_EQ(l.confirmaron[1], (std::pair<QString, QString>{QStringLiteral("zz-fuera"), QStringLiteral("Sin nombre")}));
    EXPECT_EQ(l.faltan, (QList<std::pair<QString, QString>>{{ana, QStringLiteral("Ana Ruiz")}}));
    EXPECT_EQ(l.altoLista, 186);   // three people: 3 × 30 + 96
    copia.lecturas.clear();
    for (int i = 0; i < 20; ++i)
        copia.lecturas << QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(feedListasConfirmaciones(copia, a.modelo->directorio()).altoLista, 460);
}

TEST_F(PantallaMuro, ElAnimoDelEquipoSoloConElPermisoDeVerlo)
{
    TaAutorizacion puertaBeto, puertaAna;
    puertaBeto.iniciar(*dbBeto, QStringLiteral("e1"), beto);
    puertaAna.iniciar(*dbAna, QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return puertaAna.esAdmin(); }));
    a.detalle->fijarPuerta(puertaAna);
    b.detalle->fijarPuerta(puertaBeto);
    a.modelo->pulso().registrar(7, QStringLiteral("Ana Ruiz"));
    // The administrator sees everyone's answers; a member without the right does not.
    ASSERT_TRUE(esperarQue([&] { return a.modelo->pulso().detalle() && a.modelo->pulso().animos().size() == 1; }));
    girar(100);
    EXPECT_FALSE(b.modelo->pulso().detalle());
    EXPECT_TRUE(b.modelo->pulso().animos().isEmpty());
    // Granted to Beto: his listener opens live; taken away: it closes and the list empties.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{beto.toStdString(), Value::map({{"verClimaEquipo", Value(true)}})}})}})));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->pulso().detalle() && b.modelo->pulso().animos().size() == 1; }));
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos", Value::map({{"base", Value::map({})}})));
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().detalle(); }));
    EXPECT_TRUE(b.modelo->pulso().animos().isEmpty());
    a.detalle->fijarPuerta(TaAutorizacion::compartida());
    b.detalle->fijarPuerta(TaAutorizacion::compartida());
}

TEST_F(PantallaMuro, TarjetaDeAnimoEnElMuro)
{
    ListaMuroModelo *filas = b.pantalla->filas();
    FeedTarjetaAnimoMuro *tarjeta = b.pantalla->tarjetaAnimo();
    ASSERT_TRUE(tarjeta);
    EXPECT_GE(filas->filaDe(QStringLiteral("#animo")), 0);
    girar(30);
    EXPECT_TRUE(tarjeta->isVisible());
    // Spaces are no search: the card stays; one letter hides it with the trigger and the stories.
    b.modelo->ponerBusqueda(QStringLiteral("  \t"));
    EXPECT_GE(filas->filaDe(QStringLiteral("#animo")), 0);
    b.modelo->ponerBusqueda(QStringLiteral("p"));
    EXPECT_LT(filas->filaDe(QStringLiteral("#animo")), 0);
    girar(30);
    EXPECT_FALSE(tarjeta->isVisible());
    b.modelo->ponerBusqueda(QString());
    girar(30);
    ASSERT_TRUE(tarjeta->isVisible());
    ASSERT_TRUE(esperarQue([&] { return tarjeta->linea()->accessibleName() == QStringLiteral("Todavía nadie ha respondido hoy."); }));
    EXPECT_EQ(tarjeta->estado(), FeedTarjetaAnimoMuro::Estado::pendiente);

    // Answering from the card: the store records it and the card folds to my summary; the post stays unselected.
    QTest::mouseClick(tarjeta->fila()->celda(9), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return tarjeta->linea()->accessibleName().startsWith(QStringLiteral("Tu ánimo de hoy: Motivado.")); }));
    EXPECT_EQ(tarjeta->estado(), FeedTarjetaAnimoMuro::Estado::respondido);
    EXPECT_FALSE(tarjeta->desplegado());
    EXPECT_FALSE(b.modelo->selId().has_value());
    // "Cambiar" unfolds it with my mood marked; a second answer the same day replaces the first.
    QTest::mouseClick(tarjeta->renglon(), Qt::LeftButton);
    ASSERT_TRUE(tarjeta->desplegado());
    EXPECT_TRUE(tarjeta->fila()->celda(9)->actual());
    EXPECT_FALSE(tarjeta->fila()->celda(10)->actual());
    QTest::mouseClick(tarjeta->fila()->celda(4), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return tarjeta->linea()->accessibleName().startsWith(QStringLiteral("Tu ánimo de hoy: Cansado.")); }));
    EXPECT_TRUE(tarjeta->desplegado());
    EXPECT_TRUE(tarjeta->fila()->celda(4)->actual());
    EXPECT_FALSE(tarjeta->fila()->celda(9)->actual());
    EXPECT_FALSE(tarjeta->reintentar()->isVisible());
    capturarPng(b.ventana.get(), "feed_tarjeta_animo_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_tarjeta_animo_oscuro");
    // "Ver el equipo" goes to the culture section, on today's mood.
    QTest::mouseClick(tarjeta->verEquipo(), Qt::LeftButton);
    EXPECT_EQ(b.modelo->seccion(), FeedSeccion::cultura);
    EXPECT_EQ(b.modelo->selCultura(), FeedCulturaSeccion::animo);
}

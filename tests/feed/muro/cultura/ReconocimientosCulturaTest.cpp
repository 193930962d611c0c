// The naming sheet of the employee of the month (its search, its choice, what it hands over) and
// the culture view's recognitions (who may delete or report each, the slid actions and the menu,
// the dozen shown and the note past it, "Reconocer" under its right).
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/cultura/HojaNombrarEmpleado.h"
#include "feed/muro/cultura/ReconocimientosCultura.h"
#include "feed/muro/cultura/SeccionesCultura.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaPulsacionLarga.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using db::Value;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

FeedMiembro miembro(const char *id, const char *nombre, const char *puesto)
{
    FeedMiembro m;
    m.id = QString::fromUtf8(id);
    m.nombre = QString::fromUtf8(nombre);
    m.puesto = QString::fromUtf8(puesto);
    return m;
}

QStringList nombres(const QList<FeedMiembro> &l)
{
    QStringList n;
    for (const FeedMiembro &m : l)
        n << m.nombre;
    return n;
}

QStringList textos(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            l << a->text();
    return l;
}

QAction *entrada(QMenu *m, const QString &texto)
{
    for (QAction *a : m->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

QStringList titulos(const QList<TaAccionDeslizar> &l)
{
    QStringList t;
    for (const TaAccionDeslizar &a : l)
        t << a.titulo;
    return t;
}

const QList<FeedMiembro> kGente = {miembro("a", "Ana Ruiz", "Diseño"), miembro("b", "Beto Gil", "Ventas"),
                                   miembro("c", "Ángela Sanz", "Diseño"), miembro("d", "Dani Pérez", "")};

} // namespace

TEST(HojaNombrar, Filtro)
{
    const struct {
        const char *busca;
        QStringList esperado;
    } casos[] = {
        {"", nombres(kGente)},
        {"  \t ", nombres(kGente)},                              // only spaces: no search
        {"diseño", {u8("Ana Ruiz"), u8("Ángela Sanz")}},        // job titles too, case aside
        {"  BETO ", {u8("Beto Gil")}},
        {"angela", {}},                                          // accents count
        {"Ángela", {u8("Ángela Sanz")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nombres(feedFiltrarMiembros(kGente, u8(c.busca))), c.esperado) << c.busca;
}

TEST(HojaNombrar, EligeBuscaYNombra)
{
    std::optional<std::pair<QString, QString>> nombrado;
    FeedNombrarEmpleadoSheet hoja(kGente, [&](const FeedMiembro &m, const QString &r) { nombrado = {m.id, r}; });
    hoja.show();
    girar(20);
    EXPECT_FALSE(hoja.nombrar()->isEnabled());
    QTest::keyClick(&hoja, Qt::Key_Return);   // the default action waits for a choice
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.filas()->rowCount(), 4);
    capturarPng(&hoja, "feed_hoja_nombrar_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(30);
    capturarPng(&hoja, "feed_hoja_nombrar_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // Beto, clicked on his painted row; then a search that hides him keeps him chosen.
    QTest::mouseClick(hoja.lista()->viewport(), Qt::LeftButton, {}, hoja.lista()->visualRect(hoja.filas()->index(1)).center());
    EXPECT_EQ(hoja.seleccion(), QStringLiteral("b"));
    EXPECT_TRUE(hoja.nombrar()->isEnabled());
    QTest::keyClicks(hoja.busqueda(), QStringLiteral("dise"));
    EXPECT_EQ(hoja.filas()->rowCount(), 2);
    EXPECT_TRUE(hoja.nombrar()->isEnabled());
    QTest::keyClicks(hoja.busqueda(), QStringLiteral("zzz"));
    EXPECT_TRUE(hoja.mostrandoSinResultados());
    EXPECT_EQ(hoja.sinResultados()->text(), u8("Sin resultados para «disezzz»"));
    hoja.razon()->setPlainText(QStringLiteral("  \n Por la feria \n "));
    QTest::mouseClick(hoja.nombrar(), Qt::LeftButton);
    EXPECT_FALSE(hoja.isVisible());
    ASSERT_TRUE(nombrado);
    EXPECT_EQ(nombrado->first, QStringLiteral("b"));
    EXPECT_EQ(nombrado->second, QStringLiteral("Por la feria"));

    // A reason of spaces and line breaks goes empty; Escape names nobody.
    nombrado.reset();
    FeedNombrarEmpleadoSheet otra(kGente, [&](const FeedMiembro &m, const QString &r) { nombrado = {m.id, r}; });
    otra.show();
    otra.lista()->setCurrentIndex(otra.filas()->index(3));
    QTest::keyClick(&otra, Qt::Key_Escape);
    EXPECT_FALSE(otra.isVisible());
    EXPECT_FALSE(nombrado);
    // The person chosen left the directory meanwhile: the sheet closes without naming.
    FeedNombrarEmpleadoSheet vacia({}, [&](const FeedMiembro &m, const QString &r) { nombrado = {m.id, r}; });
    vacia.show();
    EXPECT_EQ(vacia.filas()->rowCount(), 0);
    EXPECT_FALSE(vacia.mostrandoSinResultados());   // an empty directory: an empty list, no message
}

TEST(CulturaReconocimientos, DerechosYNota)
{
    FeedPost mio, otro, sinAutor;
    mio.autorUid = QStringLiteral("ana");
    otro.autorUid = QStringLiteral("beto");
    const struct {
        const char *caso;
        const FeedPost *post;
        bool moderar, propia, eliminar, reportar;
    } casos[] = {
        {"el mío", &mio, false, true, true, false},
        {"el mío, moderando", &mio, true, true, true, false},
        {"otro", &otro, false, false, false, true},
        {"otro, moderando", &otro, true, false, true, true},
        {"sin autor", &sinAutor, false, false, false, false},
        {"sin autor, moderando", &sinAutor, true, false, true, false},
    };
    for (const auto &c : casos) {
        const FeedDerechosReconocimiento d = feedDerechosReconocimiento(*c.post, QStringLiteral("ana"), c.moderar);
        EXPECT_EQ(d.propia, c.propia) << c.caso;
        EXPECT_EQ(d.eliminar, c.eliminar) << c.caso;
        EXPECT_EQ(d.reportar, c.reportar) << c.caso;
    }
    EXPECT_EQ(feedNotaReconocimientos(13), u8("Se muestran los 12 más recientes de 13. Usa el filtro «Reconocimientos» del Muro para verlos todos."));
}

// Beto recognises Ana on the wall; the culture view of each shows it with what each may do.
TEST_F(PantallaMuro, LosReconocimientosEnLaCulturaConSusAcciones)
{
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionReconocimientos *sa = a.detalle->cultura()->reconocimientos();
    FeedSeccionReconocimientos *sb = b.detalle->cultura()->reconocimientos();
    EXPECT_TRUE(sb->vacia());
    EXPECT_EQ(sb->cabecera()->detalle(), QString());
    EXPECT_TRUE(sb->reconocer()->isEnabled());
    EXPECT_EQ(sb->reconocer()->toolTip(), QString());
    QTest::mouseClick(sb->reconocer(), Qt::LeftButton);
    EXPECT_TRUE(b.modelo->reconociendo());
    b.modelo->ponerReconociendo(false);

    b.modelo->store().reconocer(ana, QStringLiteral("Ana Ruiz"), QStringLiteral("Ayuda"), QStringLiteral("Por **todo** el apoyo"), beto,
                                QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return sa->filas().size() == 1 && sb->filas().size() == 1; }));
    EXPECT_EQ(sa->cabecera()->detalle(), QStringLiteral("1"));
    EXPECT_EQ(sa->tarjeta(0)->para()->text(), u8("Para Ana Ruiz"));
    EXPECT_EQ(sa->tarjeta(0)->autor()->text(), u8("de Beto Gil"));
    EXPECT_FALSE(sa->nota()->isVisible());
    const FeedPost post = *a.modelo->reconocimientosVisibles().first();

    // Beto's own: "Eliminar", no "Reportar"; sliding left shows only "Eliminar".
    QMenu menuB;
    sb->menuReconocimiento(&menuB, *b.modelo->reconocimientosVisibles().first());
    EXPECT_EQ(textos(&menuB), (QStringList{u8("Ver en el Muro"), u8("Copiar mensaje"), u8("Eliminar")}));
    EXPECT_EQ(titulos(sb->accionesReconocimiento(post)), QStringList{u8("Eliminar")});
    EXPECT_EQ(sb->filas().first()->rielIzquierdo().size(), 1);
    EXPECT_EQ(sb->filas().first()->rielDerecho().size(), 1);
    // Ana, an administrator, on someone else's: "Eliminar (admin)" and "Reportar".
    QMenu menuA;
    sa->menuReconocimiento(&menuA, post);
    EXPECT_EQ(textos(&menuA), (QStringList{u8("Ver en el Muro"), u8("Copiar mensaje"), u8("Eliminar (admin)"), u8("Reportar")}));
    EXPECT_EQ(titulos(sa->accionesReconocimiento(post)), (QStringList{u8("Eliminar"), u8("Reportar")}));
    // A hold on the card (or its accessibility action) opens the same entries in a popover.
    auto *pulsar = sa->filas().first()->contenido()->findChild<TaPulsacionLarga *>();
    ASSERT_TRUE(pulsar);
    pulsar->abrir();
    ASSERT_TRUE(pulsar->abierto());
    EXPECT_EQ(pulsar->popover()->filas().size(), 4);
    pulsar->popover()->close();
    // Each entry does what it says.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    entrada(&menuA, u8("Copiar mensaje"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u8("Por **todo** el apoyo"));
    entrada(&menuA, u8("Reportar"))->trigger();
    ASSERT_TRUE(a.modelo->reportandoLista());
    EXPECT_EQ(a.modelo->reportandoLista()->id, post.id);
    // The wall answers with its report sheet; closing it clears the request.
    ASSERT_TRUE(esperarQue([&] { return a.pantalla->hojaAbierta() != nullptr; }));
    a.pantalla->hojaAbierta()->reject();
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->reportandoLista(); }));
    sa->accionesReconocimiento(post).first().accion();
    ASSERT_TRUE(a.modelo->borrando());
    EXPECT_EQ(a.modelo->borrando()->id, post.id);
    a.modelo->ponerBorrando(std::nullopt);
    girar(20);
    // The slid "Ver en el Muro" takes the wall to the post.
    sa->filas().first()->rielIzquierdo().first()->click();
    EXPECT_EQ(a.modelo->seccion(), FeedSeccion::muro);
    a.modelo->ponerSeccion(FeedSeccion::cultura);

    // Thirteen: twelve shown, and the note says so.
    for (int i = 0; i < 12; ++i)
        b.modelo->store().reconocer(ana, QStringLiteral("Ana Ruiz"), QStringLiteral("Equipo"), QStringLiteral("Gracias %1").arg(i), beto,
                                    QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->reconocimientosVisibles().size() == 13; }));
    girar(30);
    EXPECT_EQ(sa->filas().size(), 12);
    EXPECT_EQ(sa->cabecera()->detalle(), QStringLiteral("13"));
    EXPECT_TRUE(sa->nota()->isVisible());
    EXPECT_EQ(sa->nota()->text(), feedNotaReconocimientos(13));
    a.ventana->resize(1280, 900);
    a.modelo->ponerSelCultura(FeedCulturaSeccion::reconocimientos);
    girar(400);
    capturarPng(a.ventana.get(), "feed_cultura_reconocimientos_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(a.ventana.get(), "feed_cultura_reconocimientos_oscuro");
}

// Cards made ahead: after a painted frame the wall's delegate makes, in idle turns, the kept
// pictures of the cards just below and above the visible ones. A card made ahead shows the pixels
// of one made when it is first painted (light and dark), its first frame paints nothing anew, a
// changed post or a changed width makes it again for what it shows now, and a picture far from
// what shows is dropped.
#include "feed/FeedModelo.h"
#include "feed/muro/pared/ListaMuro.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "theme/color/TaApariencia.h"
#include "theme/cuadros/TaTamanosPendientes.h"
#include "theme/texto/TaMemoTextos.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// Text, backdrop, announcement, recognition and a long text ("Ver más"), in turn.
FeedPostPtr postDe(int n, const QString &texto = {})
{
    FeedPost p;
    p.id = QStringLiteral("p%1").arg(n);
    p.autor = p.autorReal = QStringLiteral("Ana Ruiz");
    p.autorUid = QStringLiteral("ana");
    p.puesto = QStringLiteral("Equipo Norte");
    p.ts = QDateTime::currentDateTime().addSecs(-60 * n);
    p.contenido = texto.isEmpty() ? QStringLiteral("Buenos días, equipo: hoy abrimos a las siete. Pedido número %1.").arg(n)
                                  : texto;
    p.likes = {{QStringLiteral("beto"), QString::fromUtf8("👍")}};
    p.comentarios = n % 3;
    switch (n % 5) {
    case 1:
        p.fondo = 3;
        p.contenido = QStringLiteral("¡Abrimos el lunes %1!").arg(n);
        break;
    case 2:
        p.esComunicado = true;
        p.tipo = QStringLiteral("comunicado");
        p.lecturas = {QStringLiteral("beto")};
        break;
    case 3:
        p.esReconocimiento = true;
        p.tipoReconocimiento = QStringLiteral("Equipo");
        p.paraUid = QStringLiteral("beto");
        p.paraNombre = QStringLiteral("Beto Gil");
        break;
    case 4:
        p.contenido = QStringLiteral("Una línea larga de la reunión de hoy, con sus acuerdos. ").repeated(16);
        break;
    default:
        break;
    }
    return std::make_shared<const FeedPost>(std::move(p));
}

QList<FilaMuro> filasDe(int cuantos)
{
    QList<FilaMuro> filas;
    for (int i = 0; i < cuantos; ++i) {
        FeedPostPtr p = postDe(i);
        filas.append({FilaMuro::Tipo::post, p->id, p});
    }
    return filas;
}

// A wall list of its own over the rows given.
struct Muro {
    FeedModelo modelo;
    ListaMuroModelo filas{modelo};
    QListView vista;
    DelegadoMuro *delegado = nullptr;

    Muro(db::Database &base, const QList<FilaMuro> &f, bool adelante, bool mostrar = true) : modelo(base)
    {
        filas.aplicar(f);
        vista.setModel(&filas);
        delegado = new DelegadoMuro(filas, &vista, nullptr);
        delegado->fijarAdelante(adelante);
        vista.setItemDelegate(delegado);
        vista.setUniformItemSizes(false);
        vista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista.resize(720, 700);
        if (!mostrar) {
            taEnviarTamanos(&vista);   // laid out at its size, as a column made ahead
            return;
        }
        vista.show();
        vista.viewport()->repaint();
    }
    // The post rows whose card lies within one and a half screens below the visible ones.
    QStringList debajo() const
    {
        QStringList r;
        const int alto = vista.viewport()->height();
        for (int i = 0; i < filas.rowCount(); ++i) {
            const QRect c = vista.visualRect(filas.index(i));
            if (c.top() > alto && c.top() <= alto + alto * 3 / 2)
                r << filas.filas().at(i).id;
        }
        return r;
    }
    // The post rows whose card the viewport shows.
    QStringList vistas() const
    {
        QStringList r;
        for (int i = 0; i < filas.rowCount(); ++i)
            if (vista.visualRect(filas.index(i)).intersects(vista.viewport()->rect()))
                r << filas.filas().at(i).id;
        return r;
    }
    // The post rows of the wall's last screen (where End goes).
    QStringList alFinal() const
    {
        QStringList r;
        const int fin = vista.visualRect(filas.index(filas.rowCount() - 1)).bottom();
        for (int i = 0; i < filas.rowCount(); ++i)
            if (vista.visualRect(filas.index(i)).bottom() >= fin - vista.viewport()->height())
                r << filas.filas().at(i).id;
        return r;
    }
    bool preparadas(const QStringList &ids) const
    {
        return std::all_of(ids.begin(), ids.end(), [this](const QString &id) { return delegado->preparada(id); });
    }
    QImage pantalla()
    {
        vista.viewport()->repaint();
        return vista.viewport()->grab().toImage();
    }
};

} // namespace

TEST(TarjetasAdelantadas, PintanLosMismosPixelesQueLasHechasAlPintarlas)
{
    EntornoServicio e;
    for (const bool oscuro : {false, true}) {
        SCOPED_TRACE(oscuro ? "oscuro" : "claro");
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        Muro a(*e.db, filasDe(30), true);
        Muro b(*e.db, filasDe(30), false);
        const QStringList debajo = a.debajo();
        ASSERT_GE(debajo.size(), 2);
        ASSERT_TRUE(esperarQue([&] { return a.preparadas(debajo); }));
        EXPECT_GE(a.delegado->tarjetasAdelantadas(), debajo.size());
        EXPECT_FALSE(b.preparadas(debajo));
        EXPECT_EQ(b.delegado->tarjetasAdelantadas(), 0);
        // One screen down: what shows now was made ahead, so the frame paints no card anew.
        const int pintadasA = a.delegado->tarjetasPintadas();
        const int pintadasB = b.delegado->tarjetasPintadas();
        for (Muro *m : {&a, &b})
            m->vista.verticalScrollBar()->setValue(m->vista.viewport()->height());
        const QImage ia = a.pantalla(), ib = b.pantalla();
        EXPECT_EQ(a.delegado->tarjetasPintadas(), pintadasA);
        EXPECT_GT(b.delegado->tarjetasPintadas(), pintadasB);
        EXPECT_EQ(ia, ib);
        capturarPng(&a.vista, oscuro ? QStringLiteral("muro-adelantado-oscuro") : QStringLiteral("muro-adelantado-claro"));
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(TarjetasAdelantadas, UnCambioLasRehaceYLasLejanasSeSueltan)
{
    EntornoServicio e;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QList<FilaMuro> filas = filasDe(30);
    Muro a(*e.db, filas, true);
    Muro b(*e.db, filas, false);
    QStringList debajo = a.debajo();
    ASSERT_GE(debajo.size(), 2);
    ASSERT_TRUE(esperarQue([&] { return a.preparadas(debajo); }));

    // The post changed (a new delivery of it): its picture no longer counts, and is made again.
    const QString id = debajo.first();
    const int fila = a.filas.filaDe(id);
    ASSERT_GE(fila, 0);
    filas[fila].post = postDe(fila, QStringLiteral("Texto editado: el horno llega el jueves."));
    a.filas.aplicar(filas);
    b.filas.aplicar(filas);
    EXPECT_FALSE(a.delegado->preparada(id));
    EXPECT_TRUE(a.delegado->preparada(debajo.at(1)));
    a.vista.viewport()->repaint();
    ASSERT_TRUE(esperarQue([&] { return a.preparadas(a.debajo()); }));
    EXPECT_TRUE(a.delegado->diseno(a.filas.filas().at(fila), a.vista.visualRect(a.filas.index(fila)).width(), false)
                    .textos.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Texto editado")));

    // Narrower: every kept picture is for the old width until it is made again.
    for (Muro *m : {&a, &b}) {
        m->vista.resize(560, 700);
        m->vista.doItemsLayout();
    }
    debajo = a.debajo();
    ASSERT_GE(debajo.size(), 2);
    for (const QString &x : debajo)
        EXPECT_FALSE(a.delegado->preparada(x)) << x.toStdString();
    a.vista.viewport()->repaint();
    ASSERT_TRUE(esperarQue([&] { return a.preparadas(debajo); }));
    const int pintadasA = a.delegado->tarjetasPintadas();
    for (Muro *m : {&a, &b})
        m->vista.verticalScrollBar()->setValue(m->vista.viewport()->height());
    const QImage ia = a.pantalla(), ib = b.pantalla();
    EXPECT_EQ(a.delegado->tarjetasPintadas(), pintadasA);
    EXPECT_EQ(ia, ib);

    // Far from what shows (the end of the wall, more than three screens down), the first card's
    // picture is dropped; back at the top it is made again.
    const QString primera = a.filas.filas().first().id;
    EXPECT_TRUE(a.delegado->preparada(primera));
    a.vista.scrollToBottom();
    a.vista.viewport()->repaint();
    EXPECT_TRUE(esperarQue([&] { return !a.delegado->preparada(primera); }));
    a.vista.scrollToTop();
    a.vista.viewport()->repaint();
    EXPECT_TRUE(a.delegado->preparada(primera));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(TarjetasAdelantadas, ElFinalDelMuroEstaHechoCuandoFinSaltaAEl)
{
    // End jumps from the top of a long wall to its bottom: the cards there were made ahead as well
    // (and kept, though far from what showed), so its frame paints none anew, the same pixels as
    // cards painted then. A new last card (a page come in) is made in turn, and the old end, far
    // off now, is let go.
    EntornoServicio e;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QList<FilaMuro> filas = filasDe(60);
    Muro a(*e.db, filas, true);
    Muro b(*e.db, filas, false);
    const QStringList fin = a.alFinal();
    ASSERT_GE(fin.size(), 2);
    ASSERT_TRUE(esperarQue([&] { return a.preparadas(a.debajo()) && a.preparadas(fin); }));
    EXPECT_FALSE(b.preparadas(fin));
    const int pintadasA = a.delegado->tarjetasPintadas();
    const int pintadasB = b.delegado->tarjetasPintadas();
    for (Muro *m : {&a, &b})
        m->vista.scrollToBottom();
    const QImage ia = a.pantalla(), ib = b.pantalla();
    EXPECT_EQ(a.delegado->tarjetasPintadas(), pintadasA);
    EXPECT_GT(b.delegado->tarjetasPintadas(), pintadasB);
    EXPECT_EQ(ia, ib);

    // Back at the top, 25 posts more at the end.
    for (Muro *m : {&a, &b})
        m->vista.scrollToTop();
    a.vista.viewport()->repaint();
    for (int i = 60; i < 85; ++i) {
        FeedPostPtr p = postDe(i);
        filas.append({FilaMuro::Tipo::post, p->id, p});
    }
    a.filas.aplicar(filas);
    a.vista.viewport()->repaint();
    const QStringList nuevoFin = a.alFinal();
    ASSERT_FALSE(nuevoFin.contains(fin.first()));
    ASSERT_TRUE(esperarQue([&] { return a.preparadas(nuevoFin); }));
    EXPECT_TRUE(esperarQue([&] { return !a.delegado->preparada(fin.first()); }));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(TarjetasAdelantadas, LasLejanasSueltanSuDisenoYGuardanSuAlto)
{
    // A wall scrolled deep keeps only the layouts near what shows: each card far off keeps its
    // height (the list is measured again without laying anything out), and a card scrolled back
    // to is laid out again to the same height and the same pixels.
    EntornoServicio e;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    const QList<FilaMuro> filas = filasDe(200);
    Muro a(*e.db, filas, true);
    QList<int> altos;
    for (int i = 0; i < a.filas.rowCount(); ++i)
        altos << a.vista.visualRect(a.filas.index(i)).height();
    const QImage arriba = a.pantalla();
    a.vista.scrollToBottom();
    a.vista.viewport()->repaint();
    ASSERT_TRUE(esperarQue([&] { return a.delegado->disenosGuardados() < 60; })) << a.delegado->disenosGuardados();
    EXPECT_GT(a.delegado->disenosGuardados(), 0) << "the cards near the end keep theirs";

    const int calculadas = a.delegado->disposicionesCalculadas();
    a.vista.doItemsLayout();
    EXPECT_EQ(a.delegado->disposicionesCalculadas(), calculadas) << "a relayout of the list lays out no card";
    for (int i = 0; i < a.filas.rowCount(); ++i)
        ASSERT_EQ(a.vista.visualRect(a.filas.index(i)).height(), altos.at(i)) << "row " << i;

    a.vista.scrollToTop();
    EXPECT_EQ(a.pantalla(), arriba);
    EXPECT_GT(a.delegado->disposicionesCalculadas(), calculadas) << "the top cards were laid out again";
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(TarjetasAdelantadas, LaListaQueSeOcultaGuardaSoloLasCartasALaVistaYVuelveIgual)
{
    // The wall left for another area: the cards it shows keep their pictures and layouts, no
    // other card does, the rows keep their heights; shown again, its frame paints no card anew
    // and shows what it showed, what a list that kept nothing shows. At the top and scrolled.
    EntornoServicio e;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    for (const int bajada : {0, 1500}) {
        SCOPED_TRACE(bajada);
        Muro a(*e.db, filasDe(30), true);
        Muro b(*e.db, filasDe(30), false);
        for (Muro *m : {&a, &b})
            m->vista.verticalScrollBar()->setValue(bajada);
        a.pantalla();
        ASSERT_TRUE(esperarQue([&] { return a.preparadas(a.debajo()); }));
        const QImage antes = a.pantalla();
        QStringList vistas = a.vistas();
        const QStringList debajo = a.debajo();
        ASSERT_FALSE(vistas.isEmpty());
        ASSERT_FALSE(debajo.isEmpty());
        const int alto = a.vista.visualRect(a.filas.index(3)).height();
        ASSERT_GT(a.delegado->disenosGuardados(), vistas.size());

        a.vista.hide();
        EXPECT_EQ(a.delegado->disenosGuardados(), vistas.size());
        QStringList conImagen = a.delegado->conImagen();
        conImagen.sort();
        vistas.sort();
        EXPECT_EQ(conImagen, vistas);
        for (const QString &id : debajo)
            EXPECT_FALSE(a.delegado->preparada(id)) << id.toStdString();
        const int calculadas = a.delegado->disposicionesCalculadas();
        a.vista.doItemsLayout();
        EXPECT_EQ(a.delegado->disposicionesCalculadas(), calculadas);
        EXPECT_EQ(a.vista.visualRect(a.filas.index(3)).height(), alto);

        const int pintadas = a.delegado->tarjetasPintadas();
        a.vista.show();
        const QImage despues = a.pantalla();
        EXPECT_EQ(a.delegado->tarjetasPintadas(), pintadas) << "a card in view was painted again";
        EXPECT_EQ(despues, antes);
        EXPECT_EQ(despues, b.pantalla());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(TarjetasAdelantadas, ElMuroNoMostradoGuardaSoloLosAltosDeSusCartas)
{
    // A wall laid out before it is shown (an area made ahead, its cards not made ahead) measures
    // every card of the page for its height: the heights stay, the layouts do not (most of what
    // it held); shown, its frame is the one of a wall shown at once.
    EntornoServicio e;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    Muro mostrado(*e.db, filasDe(30), false);
    Muro oculto(*e.db, filasDe(30), false, false);
    for (int i = 0; i < oculto.filas.rowCount(); ++i)
        ASSERT_EQ(oculto.vista.visualRect(oculto.filas.index(i)), mostrado.vista.visualRect(mostrado.filas.index(i)))
            << "row " << i;
    EXPECT_EQ(oculto.delegado->disenosGuardados(), 0);
    oculto.vista.show();
    EXPECT_EQ(oculto.pantalla(), mostrado.pantalla());
    EXPECT_GT(oculto.delegado->disenosGuardados(), 0) << "the cards in view laid out as they paint";

    // Nor do the texts laid out for the cards past its first screen stay in the shared memo: a
    // wall of 30 measured unseen keeps the texts a wall of only the cards it first shows keeps.
    int primeras = 0;
    while (primeras < mostrado.filas.rowCount()
           && mostrado.vista.visualRect(mostrado.filas.index(primeras)).top() < mostrado.vista.viewport()->height())
        ++primeras;
    ASSERT_GT(primeras, 0);
    ASSERT_LT(primeras, 30);
    const auto textosDe = [&](int cuantos) {
        TaMemoTextos::olvidarTextos();
        Muro m(*e.db, filasDe(cuantos), false, false);
        return TaMemoTextos::textosGuardados();
    };
    const std::size_t soloPrimeras = textosDe(primeras);
    EXPECT_GT(soloPrimeras, 0u);
    EXPECT_EQ(textosDe(30), soloPrimeras);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST(VistaMuro, LaBarraQueLlegaVuelveADisponerLasFilas)
{
    // The scroll bar the first layout brings narrows the list; a caption that takes a line more at
    // the narrower width made its card taller than the room its row had been given, and the card
    // covered the top of the next one. The rows are laid out again at the new width.
    EntornoServicio e;
    FeedModelo modelo(*e.db);
    ListaMuroModelo filas(modelo);
    filas.aplicar(filasDe(12));
    VistaMuro vista;
    vista.setModel(&filas);
    auto *delegado = new DelegadoMuro(filas, &vista, nullptr);
    vista.setItemDelegate(delegado);
    vista.setUniformItemSizes(false);
    vista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista.setResizeMode(QListView::Adjust);
    // A width at which the first card's caption takes a line more once the scroll bar is there.
    const int barra = vista.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &vista);
    ASSERT_GT(barra, 0);
    const FilaMuro primera = filas.filas().at(0);
    int ancho = 0;
    for (int w = 300; w < 800 && !ancho; ++w)
        if (delegado->diseno(primera, w - barra, false).alto != delegado->diseno(primera, w, false).alto)
            ancho = w;
    ASSERT_GT(ancho, 0);
    vista.resize(ancho + 2 * vista.frameWidth(), 700);
    vista.show();
    const auto sinSolapes = [&] {
        for (int i = 0; i + 1 < filas.rowCount(); ++i)
            if (vista.visualRect(filas.index(i)).bottom() >= vista.visualRect(filas.index(i + 1)).top())
                return false;
        return true;
    };
    ASSERT_TRUE(esperarQue([&] { return vista.verticalScrollBar()->isVisible(); }));
    EXPECT_TRUE(esperarQue(sinSolapes));
    for (int i = 0; i < filas.rowCount(); ++i) {
        const QRect r = vista.visualRect(filas.index(i));
        EXPECT_EQ(r.height(), int(std::ceil(delegado->diseno(filas.filas().at(i), r.width(), false).alto)))
            << "row " << i;
    }
    // And as the column is dragged narrower and wider.
    for (const int w : {ancho - 40, ancho + 25}) {
        vista.resize(w, 700);
        EXPECT_TRUE(esperarQue(sinSolapes)) << "at " << w;
    }
}

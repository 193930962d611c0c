// The post detail's comment list measuring its rows: a long list lays out at once only the rows
// its first frame shows and guesses the others' heights, then measures those in idle turns until
// the list's height and every row's place are the laid-out ones; a short list is measured whole.
#include "feed/muro/detalle/ComentariosPost.h"

#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

QList<FeedComentarioPtr> comentarios(int n)
{
    // Texts of one line, of several and with line breaks, so guesses and layouts differ.
    const QStringList textos = {QStringLiteral("👍"),
                                QStringLiteral("Gracias, mañana lo vemos en la reunión de las nueve y cerramos el pedido con el "
                                               "proveedor de siempre, que ya nos mandó la lista de precios."),
                                QStringLiteral("Sí\nNo\nTal vez\n\nYa veremos"),
                                QStringLiteral("Yo llevo las sillas.")};
    QList<FeedComentarioPtr> r;
    for (int i = 0; i < n; ++i) {
        FeedComentario c;
        c.id = QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
        c.autorUid = i % 3 ? QStringLiteral("beto") : QStringLiteral("ana");
        c.autorReal = i % 3 ? QStringLiteral("Beto Gil") : QStringLiteral("Ana Ruiz");
        c.texto = textos.at(i % textos.size()) + QStringLiteral(" (%1)").arg(i);
        if (i % 5 == 0)
            c.likes = {{QStringLiteral("cris"), QString::fromUtf8("👍")}};
        r.append(std::make_shared<const FeedComentario>(c));
    }
    return r;
}

ContextoFilaComentario contexto()
{
    ContextoFilaComentario x;
    x.miUid = QStringLiteral("ana");
    x.puedeComentar = true;
    x.marca = TaColor::marca().actual();
    return x;
}

// The detail's column as far as its comments go: a scroll area 700 points high over the list.
struct Columna {
    QScrollArea area;
    QWidget *cuerpo;
    ModeloComentariosPost filas;
    VistaComentariosPost *vista;
    DelegadoComentariosPost *delegado;

    Columna()
    {
        area.setWidgetResizable(true);
        area.resize(460, 700);
        cuerpo = new QWidget;
        auto *v = new QVBoxLayout(cuerpo);
        vista = new VistaComentariosPost(cuerpo);
        vista->setModel(&filas);
        delegado = new DelegadoComentariosPost(filas, vista, contexto);
        vista->setItemDelegate(delegado);
        v->addWidget(vista);
        v->addStretch(1);
        area.setWidget(cuerpo);
        area.show();
        QCoreApplication::processEvents();
    }
    void abrir(int n)
    {
        filas.fijar(comentarios(n));
        vista->medir();
        cuerpo->layout()->activate();
        vista->doItemsLayout();
    }
    // The idle turns, until no row is guessed (or two seconds passed).
    bool medirTodo()
    {
        QElapsedTimer t;
        t.start();
        while (delegado->filasEstimadas() > 0 && t.elapsed() < 2000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        cuerpo->layout()->activate();
        vista->doItemsLayout();
        return delegado->filasEstimadas() == 0;
    }
    // Each row's height laid out afresh, and where the list places it.
    void esperarFilasExactas(int desde, int hasta)
    {
        const double ancho = vista->viewport()->width();
        double y = 0;
        for (int i = 0; i < filas.rowCount(); ++i) {
            const double alto = DisenoComentario::disenar(*filas.comentario(i), contexto(), ancho).alto;
            if (i >= desde && i < hasta) {
                const QRect r = vista->visualRect(filas.index(i));
                EXPECT_EQ(r.height(), int(alto)) << "fila " << i;
                EXPECT_EQ(r.top() + vista->verticalScrollBar()->value(), int(y)) << "fila " << i;
                if (r.height() != int(alto))
                    return;
            }
            y += alto;
        }
        if (hasta >= filas.rowCount()) {
            EXPECT_EQ(vista->height(), int(std::ceil(y)));
        }
    }
};

} // namespace

TEST(ListaComentarios, UnaListaLargaMideSusPrimerasFilasYElRestoDespues)
{
    Columna c;
    c.abrir(1000);
    // The first frame's rows only: a screen and more, never the thousand.
    const int primeras = c.delegado->disposicionesCalculadas();
    EXPECT_GT(primeras, 10);
    EXPECT_LT(primeras, 120);
    EXPECT_GT(c.delegado->filasEstimadas(), 800);
    // Those rows sit at their laid-out heights and places, under a list already about as tall.
    c.esperarFilasExactas(0, 15);
    EXPECT_GT(c.vista->height(), 1000 * 38);

    // The idle turns measure the rest; then the list is the sum of the laid-out rows.
    ASSERT_TRUE(c.medirTodo());
    c.esperarFilasExactas(0, 1000);
    // Measured once each: nothing is laid out again while nothing changes.
    const int todas = c.delegado->disposicionesCalculadas();
    EXPECT_LE(todas, 1000 + primeras);
    const int alto = c.vista->height();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(c.delegado->disposicionesCalculadas(), todas);
    EXPECT_EQ(c.vista->height(), alto);
}

TEST(ListaComentarios, UnaListaCortaSeMideEnteraDeUnaVez)
{
    for (const int n : {1, 30, 120}) {
        SCOPED_TRACE(n);
        Columna c;
        c.abrir(n);
        EXPECT_EQ(c.delegado->filasEstimadas(), 0);
        c.esperarFilasExactas(0, n);
    }
}

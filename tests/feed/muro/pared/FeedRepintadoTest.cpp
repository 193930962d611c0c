// What the wall paints again: the pointer over a card's icon buttons paints only the buttons'
// boxes (the wash under the pointer, from a kept picture, with the pixels of drawing it directly),
// going from card to card paints nothing (the wash follows a still pointer when the wall scrolls
// under it), and a scroll paints only the strip it uncovers (the
// viewport is opaque: the canvas colour where no card is), with the pixels of painting it all; what
// only moved is not painted again.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/FeedAccionIcono.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "support/EsperaEventos.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QBackingStore>
#include <QCursor>
#include <QListView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Regiones : QObject {
    QRegion pintada;
    int veces = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            pintada += static_cast<QPaintEvent *>(e)->region();
            ++veces;
        }
        return false;
    }
    void vaciar()
    {
        pintada = {};
        veces = 0;
    }
};

// The wall's list as the feed's screen sets it up (transparent over its parent, pointer tracked).
struct Muro {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo modelo{base};
    QWidget ventana;
    QListView *vista = new VistaMuro(&ventana);
    ListaMuroModelo *filas = nullptr;
    DelegadoMuro *delegado = nullptr;
    Regiones regiones;

    Muro()
    {
        modelo.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Yo"));
        FeedStore::Entrega carga;
        carga.conDatos = true;
        carga.lista.primera = true;
        for (int i = 0; i < 30; ++i) {
            auto post = std::make_shared<FeedPost>();
            post->id = QStringLiteral("p%1").arg(i);
            post->autorUid = QStringLiteral("otro");
            post->autorReal = QStringLiteral("Olga Paz");
            post->contenido = QStringLiteral("Hola equipo, este es el aviso número %1 de la semana.").arg(i);
            post->ts = QDateTime::currentDateTime().addSecs(-i * 60);
            post->comentarios = 3;
            carga.lista.cambios.push_back({post->id, post, -1, i});
        }
        modelo.store().aplicarMuro(carga, 50);
        filas = new ListaMuroModelo(modelo, vista);
        filas->refrescar();
        vista->setModel(filas);
        delegado = new DelegadoMuro(*filas, vista, nullptr);
        delegado->fijarAdelante(false);
        vista->setItemDelegate(delegado);
        vista->setFrameShape(QFrame::NoFrame);
        vista->setUniformItemSizes(false);
        vista->setMouseTracking(true);
        vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->viewport()->setAutoFillBackground(false);
        vista->setAutoFillBackground(false);
        vista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        vista->resize(720, 900);
        ventana.resize(720, 900);
        ventana.show();
        vista->viewport()->installEventFilter(&regiones);
    }
    int filaPost(int n) const { return filas->filaDe(QStringLiteral("p%1").arg(n)); }
    QRect rect(int fila) const { return vista->visualRect(filas->index(fila)); }
    QRectF zona(int fila, ZonaPost z) const
    {
        return delegado->diseno(filas->filas().at(fila), rect(fila).width(), false).zona(z)->rect.translated(rect(fila).topLeft());
    }
    // Moves the pointer and lets the window paint what that asked for.
    void mover(QPointF en)
    {
        regiones.vaciar();
        QTest::mouseMove(vista->viewport(), en.toPoint());
        QCoreApplication::sendPostedEvents(&ventana, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
    QImage pixeles() { return vista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

bool dentro(const QRegion &r, const QRectF &caja) { return (r - caja.toAlignedRect().adjusted(-1, -1, 1, 1)).isEmpty(); }

} // namespace

TEST(RepintadoMuro, ElPunteroPintaSoloLasCajasDeLosBotones)
{
    Muro m;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.ventana));
    const int fila = m.filaPost(1);
    ASSERT_GE(fila, 0);
    const QRectF comentar = m.zona(fila, ZonaPost::comentar), corazon = m.zona(fila, ZonaPost::reaccionar);
    const QRect tarjeta = m.rect(fila);
    m.mover(QPointF(tarjeta.center().x(), tarjeta.top() + 4));
    m.mover(comentar.center());
    EXPECT_EQ(m.delegado->encima(), std::make_pair(QStringLiteral("p1"), ZonaPost::comentar));
    EXPECT_GT(m.regiones.veces, 0);
    EXPECT_TRUE(dentro(m.regiones.pintada, comentar)) << m.regiones.pintada.boundingRect().height();
    // The wash from its kept picture has the pixels of the card's picture with the wash drawn on it.
    const QImage vista = m.pixeles();
    const DisenoTarjetaPost &d = m.delegado->diseno(m.filas->filas().at(fila), tarjeta.width(), false);
    QImage esperada = PintorPost::imagenTarjetaDirecta(d, 1.0, false, TaColor::marcaSolida(std::nullopt).actual(),
                                                       TaColor::lienzo().actual(), {});
    {
        QPainter p(&esperada);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-d.tarjeta.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(FeedAccionIcono::colorRealce());
        p.drawPath(TaPintura::redondeado(d.zona(ZonaPost::comentar)->rect, FeedAccionIcono::kRadio));
    }
    const QPoint origen = tarjeta.topLeft() + d.tarjeta.topLeft().toPoint();
    int distintos = 0, lavados = 0;
    const QRect caja = comentar.toAlignedRect().adjusted(-1, -1, 1, 1);
    for (int y = caja.top(); y <= caja.bottom(); ++y)
        for (int x = caja.left(); x <= caja.right(); ++x) {
            const QRgb e = esperada.pixel(x - origen.x(), y - origen.y());
            distintos += vista.pixel(x, y) != e;
            lavados += e != esperada.pixel(caja.left() - 4 - origen.x(), caja.top() - origen.y());
        }
    EXPECT_EQ(distintos, 0);
    EXPECT_GT(lavados, 100);
    // From one button to the next on the same card: both boxes only.
    m.mover(corazon.center());
    EXPECT_GT(m.regiones.veces, 0);
    EXPECT_TRUE(dentro(m.regiones.pintada, comentar.united(corazon)));
    // Off the buttons onto the next card: the wash's box only; then across cards, nothing.
    const QRect siguiente = m.rect(m.filaPost(2));
    m.mover(QPointF(siguiente.center().x(), siguiente.top() + 4));
    EXPECT_TRUE(dentro(m.regiones.pintada, corazon));
    m.mover(QPointF(tarjeta.center().x(), tarjeta.top() + 4));
    EXPECT_TRUE(m.regiones.pintada.isEmpty());
}

TEST(RepintadoMuro, ElRealceSigueAlPunteroQuietoCuandoElMuroSeDesplaza)
{
    Muro m;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.ventana));
    const int fila = m.filaPost(1), siguiente = m.filaPost(2);
    ASSERT_GE(fila, 0);
    ASSERT_EQ(m.rect(fila).height(), m.rect(siguiente).height());
    m.mover(QPointF(m.rect(fila).center().x(), m.rect(fila).top() + 4));
    m.mover(m.zona(fila, ZonaPost::reaccionar).center());
    ASSERT_EQ(m.delegado->encima(), std::make_pair(QStringLiteral("p1"), ZonaPost::reaccionar));
    // The next card's heart comes to where the pointer stayed.
    QScrollBar *barra = m.vista->verticalScrollBar();
    m.regiones.vaciar();
    barra->setValue(barra->value() + m.rect(siguiente).top() - m.rect(fila).top());
    QCoreApplication::sendPostedEvents(&m.ventana, QEvent::UpdateRequest);
    EXPECT_EQ(m.delegado->encima(), std::make_pair(QStringLiteral("p2"), ZonaPost::reaccionar));
    EXPECT_EQ(m.vista->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Half a card further, no button lies under it: no wash, the arrow.
    barra->setValue(barra->value() + m.rect(siguiente).height() / 2);
    EXPECT_TRUE(m.delegado->encima().first.isEmpty());
    EXPECT_EQ(m.vista->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(RepintadoMuro, UnDesplazamientoPintaSoloLaFranjaDescubierta)
{
    Muro m;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.ventana));
    // The pointer away from the wall (an earlier test may have left it over a button).
    QCursor::setPos(m.ventana.mapToGlobal(QPoint(m.ventana.width() + 200, m.ventana.height() + 200)));
    QScrollBar *barra = m.vista->verticalScrollBar();
    m.vista->viewport()->repaint();
    // What the window shows: its backing store's pixels under the viewport.
    auto enVentana = [&m] {
        auto *img = dynamic_cast<QImage *>(m.ventana.backingStore()->paintDevice());
        const QRect vp(m.vista->viewport()->mapTo(&m.ventana, QPoint(0, 0)), m.vista->viewport()->size());
        return img ? img->copy(vp).convertToFormat(QImage::Format_RGB32) : QImage();
    };
    ASSERT_FALSE(enVentana().isNull());
    for (int paso : {120, 120, -48}) {
        m.regiones.vaciar();
        barra->setValue(barra->value() + paso);
        QCoreApplication::sendPostedEvents(&m.ventana, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        const QRect vp = m.vista->viewport()->rect();
        const QRect franja = paso > 0 ? QRect(0, vp.bottom() + 1 - paso, vp.width(), paso) : QRect(0, 0, vp.width(), -paso);
        EXPECT_GT(m.regiones.veces, 0);
        // The strip it uncovers is painted; what only moved (the middle of the viewport) is not.
        EXPECT_TRUE((QRegion(franja) - m.regiones.pintada).isEmpty()) << paso;
        EXPECT_TRUE((m.regiones.pintada & QRect(0, vp.height() / 4, vp.width(), vp.height() / 2)).isEmpty())
            << paso << " " << [&] { QString t; for (const QRect &x : m.regiones.pintada) t += QStringLiteral(" [%1,%2 %3x%4]").arg(x.x()).arg(x.y()).arg(x.width()).arg(x.height()); return t.toStdString(); }();
        const QImage desplazada = enVentana();
        // The same pixels as painting it all again, the canvas colour between the cards.
        m.vista->viewport()->repaint();
        const QImage entera = enVentana();
        EXPECT_EQ(desplazada, entera) << paso;
        const int fila = m.vista->indexAt(QPoint(vp.width() / 2, vp.height() / 2)).row();
        const QRect r = m.rect(fila);
        EXPECT_EQ(QColor(entera.pixel(r.left() + 2, r.center().y())), TaColor::lienzo().actual());
    }
}

TEST(RepintadoMuro, LaTarjetaElegidaLlevaElColorDeLaEmpresa)
{
    // A chosen card is filled with the solid brand colour of the company's own colour (that of
    // "Confirmar lectura" too), not the default blue.
    const std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    TaMarcaEmpresa::compartida().setColorMarca(0xFF8E24AAu);
    {
        Muro m;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.ventana));
        const int fila = m.filaPost(1);
        ASSERT_GE(fila, 0);
        m.vista->selectionModel()->setCurrentIndex(m.filas->index(fila), QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
        const QRect tarjeta = m.rect(fila);
        const QColor esperado = TaColor::marcaSolida(0xFF8E24AAu).actual();
        ASSERT_NE(esperado, TaColor::marcaSolida(std::nullopt).actual());
        EXPECT_TRUE(esperarQue([&] {
            return QColor(m.pixeles().pixel(tarjeta.right() - 100, tarjeta.top() + 24)) == esperado;
        })) << QColor(m.pixeles().pixel(tarjeta.right() - 100, tarjeta.top() + 24)).name().toStdString();
    }
    TaMarcaEmpresa::compartida().setColorMarca(antes);
}

// The bubbles' shapes and kept symbols written straight into the painted picture: every kind of
// write gives QPainter's own pixels over any pixels under it, painters it does not cover are left to
// QPainter, and a conversation's bubbles painted this way (in a picture at one and two pixels a
// point, and through a window's backing store within the region it repaints) are the pixels of
// painting them through the painter.
#include "BurbujasDePrueba.h"
#include "FilaDePrueba.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaCopiaDirecta.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>

namespace {

// A premultiplied picture whose pixels take every alpha (0 and 255 among them, more often than the
// rest) with random colours within it.
QImage fuenteDePrueba(QSize tam, quint32 semilla)
{
    QRandomGenerator azar(semilla);
    QImage img(tam, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < tam.height(); ++y)
        for (int x = 0; x < tam.width(); ++x) {
            const int k = y * tam.width() + x;
            const uint a = k % 5 == 0 ? 0u : k % 5 == 1 ? 255u : uint(k * 7 % 256);
            const auto canal = [&] { return a == 0 ? 0u : uint(azar.bounded(int(a) + 1)); };
            img.setPixel(x, y, qRgba(int(canal()), int(canal()), int(canal()), int(a)));
        }
    return img;
}

// A picture of `formato` with random pixels (premultiplied, or opaque for RGB32).
QImage fondoDePrueba(QSize tam, QImage::Format formato, quint32 semilla)
{
    QRandomGenerator azar(semilla);
    QImage img(tam, formato);
    for (int y = 0; y < tam.height(); ++y)
        for (int x = 0; x < tam.width(); ++x) {
            const uint a = formato == QImage::Format_RGB32 ? 255u : uint(azar.bounded(256));
            const auto canal = [&] { return uint(azar.bounded(int(a) + 1)); };
            img.setPixel(x, y, qRgba(int(canal()), int(canal()), int(canal()), int(a)));
        }
    return img;
}

QImage conFuenteYFondo(const QImage &fondo, const std::function<void(QPainter &)> &pintar)
{
    QImage img = fondo.copy();
    QPainter p(&img);
    pintar(p);
    return img;
}

} // namespace

// Each write against the painter call it stands for, onto both formats a window or a row picture
// has, with the painter moved by whole pixels and the copy partly off the picture.
TEST(CopiaDirecta, EscribeLoQueElPintorEscribiria)
{
    const QImage fuente = fuenteDePrueba(QSize(23, 19), 7);
    struct Caso {
        const char *nombre;
        std::function<void(TaCopiaDirecta &)> directo;
        std::function<void(QPainter &)> pintor;
    };
    const QRgb opaco = qRgba(20, 140, 90, 255);
    const Caso casos[] = {
        {"copia entera",
         [&](TaCopiaDirecta &c) { c.copiar(QPoint(4, 3), fuente, fuente.rect()); },
         [&](QPainter &p) { p.drawImage(QPoint(4, 3), fuente, fuente.rect()); }},
        {"copia de una parte",
         [&](TaCopiaDirecta &c) { c.copiar(QPoint(10, 2), fuente, QRect(5, 4, 9, 11)); },
         [&](QPainter &p) { p.drawImage(QPoint(10, 2), fuente, QRect(5, 4, 9, 11)); }},
        {"copia fuera por arriba a la izquierda",
         [&](TaCopiaDirecta &c) { c.copiar(QPoint(-12, -9), fuente, fuente.rect()); },
         [&](QPainter &p) { p.drawImage(QPoint(-12, -9), fuente, fuente.rect()); }},
        {"copia fuera por abajo a la derecha",
         [&](TaCopiaDirecta &c) { c.copiar(QPoint(30, 20), fuente, fuente.rect()); },
         [&](QPainter &p) { p.drawImage(QPoint(30, 20), fuente, fuente.rect()); }},
        {"columna estirada",
         [&](TaCopiaDirecta &c) { ASSERT_TRUE(c.estirar(QRect(2, 5, 31, 19), fuente, QRect(6, 0, 1, 19))); },
         [&](QPainter &p) { p.drawImage(QRect(2, 5, 31, 19), fuente, QRect(6, 0, 1, 19)); }},
        {"fila estirada",
         [&](TaCopiaDirecta &c) { ASSERT_TRUE(c.estirar(QRect(3, 1, 23, 27), fuente, QRect(0, 8, 23, 1))); },
         [&](QPainter &p) { p.drawImage(QRect(3, 1, 23, 27), fuente, QRect(0, 8, 23, 1)); }},
        {"un pixel estirado",
         [&](TaCopiaDirecta &c) { ASSERT_TRUE(c.estirar(QRect(1, 1, 30, 25), fuente, QRect(13, 3, 1, 1))); },
         [&](QPainter &p) { p.drawImage(QRect(1, 1, 30, 25), fuente, QRect(13, 3, 1, 1)); }},
        {"estirada fuera",
         [&](TaCopiaDirecta &c) { ASSERT_TRUE(c.estirar(QRect(-5, 20, 60, 19), fuente, QRect(2, 0, 1, 19))); },
         [&](QPainter &p) { p.drawImage(QRect(-5, 20, 60, 19), fuente, QRect(2, 0, 1, 19)); }},
        {"relleno opaco",
         [&](TaCopiaDirecta &c) { c.llenar(QRect(-3, 7, 25, 40), opaco); },
         [&](QPainter &p) { p.fillRect(QRect(-3, 7, 25, 40), QColor::fromRgba(opaco)); }},
    };
    int comparadas = 0;
    for (const QImage::Format formato : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        for (const QPoint mover : {QPoint(0, 0), QPoint(3, -2)}) {
            for (quint32 semilla : {1u, 2u, 3u}) {
                const QImage fondo = fondoDePrueba(QSize(40, 33), formato, semilla);
                for (const Caso &c : casos) {
                    const qint64 antes = TaCopiaDirecta::escritas();
                    const QImage directa = conFuenteYFondo(fondo, [&](QPainter &p) {
                        p.translate(mover);
                        TaCopiaDirecta copia(p);
                        ASSERT_TRUE(copia.valida());
                        c.directo(copia);
                    });
                    EXPECT_GT(TaCopiaDirecta::escritas(), antes) << c.nombre;
                    const QImage pintada = conFuenteYFondo(fondo, [&](QPainter &p) {
                        p.translate(mover);
                        c.pintor(p);
                    });
                    ASSERT_EQ(directa, pintada) << c.nombre << " formato " << int(formato) << " semilla " << semilla
                                                << " movido " << mover.x() << "," << mover.y();
                    ++comparadas;
                }
            }
        }
    }
    EXPECT_EQ(comparadas, 2 * 2 * 3 * int(std::size(casos)));
}

// Painters whose pixels this cannot write as they would are not taken (the caller paints through
// them); an unequal stretch is refused and writes nothing.
TEST(CopiaDirecta, DejaAlPintorLoQueNoCubre)
{
    struct Caso {
        const char *nombre;
        std::function<void(QPainter &)> preparar;
        QImage::Format formato;
        bool valida;
    };
    const Caso casos[] = {
        {"imagen llana", [](QPainter &) {}, QImage::Format_ARGB32_Premultiplied, true},
        {"RGB32", [](QPainter &) {}, QImage::Format_RGB32, true},
        {"movida en pixeles enteros", [](QPainter &p) { p.translate(5, -7); }, QImage::Format_RGB32, true},
        {"movida media pixel", [](QPainter &p) { p.translate(0.5, 0); }, QImage::Format_RGB32, false},
        {"escalada", [](QPainter &p) { p.scale(2, 2); }, QImage::Format_RGB32, false},
        {"girada", [](QPainter &p) { p.rotate(90); }, QImage::Format_RGB32, false},
        {"con recorte", [](QPainter &p) { p.setClipRect(0, 0, 10, 10); }, QImage::Format_RGB32, false},
        {"translucida", [](QPainter &p) { p.setOpacity(0.5); }, QImage::Format_RGB32, false},
        {"otra composicion", [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Source); },
         QImage::Format_RGB32, false},
        {"ARGB32 sin premultiplicar", [](QPainter &) {}, QImage::Format_ARGB32, false},
        {"RGB888", [](QPainter &) {}, QImage::Format_RGB888, false},
    };
    for (const Caso &c : casos) {
        QImage img(20, 20, c.formato);
        img.fill(Qt::white);
        QPainter p(&img);
        c.preparar(p);
        EXPECT_EQ(TaCopiaDirecta(p).valida(), c.valida) << c.nombre;
    }
    QPixmap mapa(20, 20);
    mapa.fill(Qt::white);
    QPainter p(&mapa);
    EXPECT_FALSE(TaCopiaDirecta(p).valida()) << "un pixmap";
    p.end();

    const QImage fuente = fuenteDePrueba(QSize(8, 8), 3);
    QImage img = fondoDePrueba(QSize(20, 20), QImage::Format_RGB32, 4);
    const QImage antes = img.copy();
    {
        QPainter q(&img);
        TaCopiaDirecta copia(q);
        EXPECT_FALSE(copia.estirar(QRect(0, 0, 16, 8), fuente, QRect(0, 0, 8, 8))); // scaled by two
        EXPECT_FALSE(copia.estirar(QRect(0, 0, 4, 4), fuente, QRect(0, 0, 2, 1)));
    }
    EXPECT_EQ(img, antes);
}


// A table of bubble kinds, light and dark, at one and two pixels a point, selected or not, at
// whole-pixel places: painted as the list paints them (slices written into the picture) and with
// the same slices drawn through the painter (a clip over the whole picture leaves every slice to it).
TEST(CopiaDirecta, LasBurbujasSonLasDelPintor)
{
    int comparadas = 0;
    std::map<qreal, qint64> escritas; // per pixel ratio
    for (bool oscuro : {false, true}) {
        for (bool coloreado : {false, true}) {
            ConApariencia apariencia(oscuro);
            TaPintorBurbuja pintor;
            pintor.fijarContexto(contextoDePrueba(coloreado));
            const QColor fondo = TaColor::fondoChat().resolver(oscuro);
            for (const TaFilaMensaje &f : burbujasDePrueba()) {
                const auto d = pintor.diseno(f, 460);
                const QSize s(466, int(std::ceil(d->tamano.height())) + 10);
                for (const qreal escala : {1.0, 2.0}) {
                    for (bool seleccionado : {false, true}) {
                        const auto pintar = [&](bool porElPintor) {
                            QImage img((QSizeF(s) * escala).toSize(), QImage::Format_ARGB32_Premultiplied);
                            img.setDevicePixelRatio(escala);
                            img.fill(fondo);
                            QPainter p(&img);
                            if (porElPintor)
                                p.setClipRect(QRect(QPoint(), s));
                            TaPintorBurbuja::pintarDiseno(p, *d, QPointF(3, 5), seleccionado, nullptr, {},
                                                          TaPintorBurbuja::Relleno::enTrozos);
                            return img;
                        };
                        const qint64 antes = TaCopiaDirecta::escritas();
                        const QImage directa = pintar(false);
                        escritas[escala] += TaCopiaDirecta::escritas() - antes;
                        ASSERT_EQ(directa, pintar(true)) << f.clave.toStdString() << " oscuro " << oscuro
                                                         << " coloreado " << coloreado << " escala " << escala
                                                         << " seleccionado " << seleccionado;
                        ++comparadas;
                    }
                }
            }
        }
    }
    EXPECT_EQ(comparadas, 2 * 2 * int(burbujasDePrueba().size()) * 2 * 2);
    // Every bubble's slices went this way at one pixel a point (a dozen slices a bubble), not only
    // some. At two the bubbles are filled by the painter (the slices are cut at whole pixels of a
    // plain translation).
    EXPECT_GT(escritas[1.0], 3 * comparadas);
}

namespace {

// Rows one under another, as the list paints them (a list standing still paints each straight
// onto its viewport).
class Conversacion : public QWidget {
public:
    Conversacion(TaPintorBurbuja &pintor, QList<TaFilaMensaje> filas, bool oscuro, int ancho)
        : m_pintor(pintor), m_filas(std::move(filas)), m_oscuro(oscuro)
    {
        int alto = 0;
        for (const auto &f : m_filas)
            alto += m_pintor.medir(f, ancho).height();
        resize(ancho, alto);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), TaColor::fondoChat().resolver(m_oscuro));
        int y = 0;
        QStyleOptionViewItem op;
        for (const auto &f : m_filas) {
            const QSize s = m_pintor.medir(f, width());
            if (f.clave == QLatin1String("reacciones"))
                op.state |= QStyle::State_Selected;
            else
                op.state &= ~QStyle::State_Selected;
            m_pintor.pintar(p, QRect(QPoint(0, y), s), f, op);
            y += s.height();
        }
    }

private:
    TaPintorBurbuja &m_pintor;
    QList<TaFilaMensaje> m_filas;
    bool m_oscuro;
};

} // namespace

// A whole conversation painted through its window's backing store (the widget placed inside the
// window), light and dark: the same pixels as its rows drawn through the painter into a picture;
// and a repaint of part of it (two bands across the bubbles) writes only within that region, what
// it repaints being those pixels again.
TEST(CopiaDirecta, UnaConversacionEnSuVentanaEsLaDelPintor)
{
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        TaPintorBurbuja pintor;
        pintor.fijarContexto(contextoDePrueba(false));
        QWidget ventana;
        Conversacion lista(pintor, burbujasDePrueba(), oscuro, 460);
        lista.setParent(&ventana);
        lista.move(37, 23);
        ventana.resize(lista.width() + 80, lista.height() + 60);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));

        const auto enVentana = [&] {
            auto *img = dynamic_cast<QImage *>(ventana.backingStore()->paintDevice());
            return img ? img->copy(lista.geometry()).convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
        };
        // The same rows through the painter: a clip over the whole picture leaves every slice to it.
        QImage porElPintor(lista.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&porElPintor);
            p.setClipRect(porElPintor.rect());
            p.fillRect(porElPintor.rect(), TaColor::fondoChat().resolver(oscuro));
            int y = 0;
            QStyleOptionViewItem op;
            for (const TaFilaMensaje &f : burbujasDePrueba()) {
                const QSize s = pintor.medir(f, lista.width());
                op.state.setFlag(QStyle::State_Selected, f.clave == QLatin1String("reacciones"));
                pintor.pintar(p, QRect(QPoint(0, y), s), f, op);
                y += s.height();
            }
        }
        const qint64 antes = TaCopiaDirecta::escritas();
        lista.repaint();
        EXPECT_GT(TaCopiaDirecta::escritas(), antes) << "oscuro " << oscuro;
        const QImage entera = enVentana();
        ASSERT_FALSE(entera.isNull());
        EXPECT_EQ(diferenciaMaxima(entera, porElPintor), 0) << "oscuro " << oscuro;

        // Two bands repainted over a picture of another colour: outside them it stays.
        auto *img = dynamic_cast<QImage *>(ventana.backingStore()->paintDevice());
        ASSERT_NE(img, nullptr);
        const QRect enLaVentana = lista.geometry();
        const QRegion bandas = QRegion(0, 30, lista.width(), 17) + QRegion(100, 90, 250, 41);
        {
            QPainter q(img);
            q.fillRect(QRect(enLaVentana.topLeft() * img->devicePixelRatio(), enLaVentana.size() * img->devicePixelRatio()),
                       Qt::magenta);
        }
        lista.repaint(bandas);
        const QImage parte = enVentana();
        for (int y = 0; y < parte.height(); ++y)
            for (int x = 0; x < parte.width(); ++x) {
                const QRgb esperado = bandas.contains(QPoint(x, y)) ? porElPintor.pixel(x, y) : QColor(Qt::magenta).rgba();
                ASSERT_EQ(parte.pixel(x, y), esperado) << x << "," << y << " oscuro " << oscuro;
            }
        lista.repaint();
        capturarPng(&ventana, oscuro ? QStringLiteral("burbujas-escritas-oscuro") : QStringLiteral("burbujas-escritas-claro"));
        ventana.hide();
    }
}

// A list standing still painted again: the rows written back from what they left where they were
// painted are the pixels of painting them straight, only such rows are, and what is kept stays
// within its bounds and goes with its conversation.
#include "BurbujasDePrueba.h"
#include "FilaDePrueba.h"
#include "chat/burbuja/TaFilasGuardadas.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "support/ImagenesDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QLinearGradient>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// A conversation's list standing still inside a window, as the app shows it: its rows from `y0`
// down over a wallpaper that differs from pixel to pixel (`fondo` paints it), the rows whose keys
// are in `seleccionadas` selected.
class ListaQuieta : public QWidget {
public:
    ListaQuieta(TaPintorBurbuja *pintor, QList<TaFilaMensaje> filas, int ancho, int alto)
        : pintor(pintor), filas(std::move(filas))
    {
        resize(ancho, alto);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        fondo(p, rect());
        int y = y0;
        QStyleOptionViewItem op;
        for (const auto &f : filas) {
            const QSize s = pintor->medir(f, width());
            op.state.setFlag(QStyle::State_Selected, seleccionadas.contains(f.clave));
            pintor->pintar(p, QRect(QPoint(0, y), s), f, op);
            y += s.height();
        }
    }
    // Where row `i` is painted.
    QRect filaEn(qsizetype i) const
    {
        int y = y0;
        for (qsizetype k = 0; k < i; ++k)
            y += pintor->medir(filas[k], width()).height();
        return QRect(QPoint(0, y), pintor->medir(filas[i], width()));
    }

    TaPintorBurbuja *pintor;
    QList<TaFilaMensaje> filas;
    QSet<QString> seleccionadas;
    int y0 = 0;
    std::function<void(QPainter &, const QRect &)> fondo = [](QPainter &p, const QRect &r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xF8, 0xFB, 0xFF));
        g.setColorAt(1, QColor(0xD0, 0xE4, 0xF4));
        p.fillRect(r, g);
        p.setPen(QPen(QColor(0xB8, 0xCC, 0xE0), 1));
        for (int x = -r.height(); x < r.width(); x += 9)
            p.drawLine(x, 0, x + r.height(), r.height());
    };
};

// The kept rows of `pintor`'s list standing still, with their layouts kept by the painter.
TaPintorBurbuja *pintorQuieto(TaPintorBurbuja &pintor, const QString &conversacion)
{
    pintor.fijarConversacion(conversacion);
    pintor.fijarContexto(contextoDePrueba(false));
    pintor.fijarEnMovimiento(false);
    return &pintor;
}

} // namespace

// A list standing still painted again, through its window's backing store: each row shown before
// at the same place, with the same layout and selection, over the same pixels, is written back
// from what it left, and only such a row; what the window shows is, pixel for pixel, what a new
// painter painting every row straight shows. A table of what changes between the two paints.
TEST(FilasGuardadas, LaFilaVueltaAPintarEsLaPintadaDeNuevo)
{
    const QList<TaFilaMensaje> filas = burbujasDePrueba();
    const qsizetype n = filas.size();
    QList<TaFilaMensaje> otras;
    for (int i = 0; i < 6; ++i)
        otras << fila(mensajeDePrueba(QStringLiteral("otra%1").arg(i), i % 2 == 0,
                                      QStringLiteral("Otra conversación, mensaje %1").arg(i)));
    struct Caso {
        const char *nombre;
        std::function<void(ListaQuieta &)> cambio;
        qsizetype puestas; // rows written back from what they left
        bool fondoLiso = false; // one colour under every row, not the wallpaper
        int y0 = 0;             // where the first row starts (above the list's top: half shown)
    };
    const Caso casos[] = {
        {"nada", [](ListaQuieta &) {}, n},
        {"nada, la primera fila medio fuera por arriba", [](ListaQuieta &) {}, n, false, -12},
        {"la primera fila medio fuera, un punto más arriba", [](ListaQuieta &l) { l.y0 -= 1; }, 0, false, -12},
        {"una fila seleccionada", [](ListaQuieta &l) { l.seleccionadas << QStringLiteral("reacciones"); }, n - 1},
        {"otro fondo bajo una fila",
         [](ListaQuieta &l) {
             const QRect alta = l.filaEn(3);
             const auto antes = l.fondo;
             l.fondo = [antes, alta](QPainter &p, const QRect &r) {
                 antes(p, r);
                 p.fillRect(QRect(alta.left(), alta.top() + 4, 30, 6), QColor(0xE0, 0xD0, 0xF0));
             };
         },
         n - 1},
        {"las filas bajadas 5 puntos", [](ListaQuieta &l) { l.y0 += 5; }, 0},
        {"las filas bajadas sobre un color", [](ListaQuieta &l) { l.y0 += 5; }, 0, true},
        {"una fila cambiada",
         [](ListaQuieta &l) {
             l.filas[2].mensaje.editar().texto = QStringLiteral("Ok, editado");
             l.filas[2].revision += 1;
         },
         n - 1},
        {"otra conversación y vuelta",
         [&otras](ListaQuieta &l) {
             const QList<TaFilaMensaje> estas = l.filas;
             l.pintor->fijarConversacion(QStringLiteral("b"));
             l.filas = otras;
             l.repaint();
             l.pintor->fijarConversacion(QStringLiteral("a"));
             l.filas = estas;
         },
         n},
        {"la apariencia oscura",
         [](ListaQuieta &) { TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro); }, 0},
    };
    for (const Caso &c : casos) {
        ConApariencia clara(false);
        TaPintorBurbuja pintor;
        QWidget ventana;
        ListaQuieta lista(pintorQuieto(pintor, QStringLiteral("a")), filas, 460, 0);
        lista.resize(460, lista.filaEn(n - 1).bottom() + 20);
        lista.y0 = c.y0;
        if (c.fondoLiso)
            lista.fondo = [](QPainter &p, const QRect &r) { p.fillRect(r, TaColor::fondoChat().resolver(false)); };
        lista.setParent(&ventana);
        lista.move(37, 23);
        ventana.resize(lista.width() + 80, lista.height() + 60);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        const auto enVentana = [&] {
            auto *img = dynamic_cast<QImage *>(ventana.backingStore()->paintDevice());
            return img ? img->copy(lista.geometry()).convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
        };
        lista.repaint();
        ASSERT_GE(pintor.filasGuardadas().filas(), std::size_t(n)) << c.nombre;

        c.cambio(lista);
        const quint64 antes = TaFilasGuardadas::puestas();
        lista.repaint();
        EXPECT_EQ(qsizetype(TaFilasGuardadas::puestas() - antes), c.puestas) << c.nombre;
        const QImage vuelta = enVentana();

        TaPintorBurbuja nuevo;
        lista.pintor = pintorQuieto(nuevo, QStringLiteral("a"));
        lista.repaint();
        const QImage directa = enVentana();
        ASSERT_FALSE(directa.isNull());
        EXPECT_EQ(diferenciaMaxima(vuelta, directa), 0) << c.nombre;
        lista.pintor = &pintor;
        ventana.hide();
    }
}

// Part of the list repainted (three bands across it, over a picture of another colour): only the
// rows wholly inside the region are written back, nothing is written outside it, and inside it the
// pixels are those a new painter paints straight there.
TEST(FilasGuardadas, UnaParteRepintadaSoloEscribeDentro)
{
    ConApariencia clara(false);
    TaPintorBurbuja pintor;
    QWidget ventana;
    ListaQuieta lista(pintorQuieto(pintor, QStringLiteral("a")), burbujasDePrueba(), 460, 0);
    const qsizetype n = lista.filas.size();
    lista.resize(460, lista.filaEn(n - 1).bottom() + 20);
    lista.setParent(&ventana);
    lista.move(37, 23);
    ventana.resize(lista.width() + 80, lista.height() + 60);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    lista.repaint();
    auto *img = dynamic_cast<QImage *>(ventana.backingStore()->paintDevice());
    ASSERT_NE(img, nullptr);

    // A band that holds row 3 whole, and two that cut rows 1 and 5.
    const QRect dentro = lista.filaEn(3);
    const QRegion bandas = QRegion(0, lista.filaEn(1).center().y(), lista.width(), 1) +
                           QRegion(0, dentro.top(), lista.width(), dentro.height()) +
                           QRegion(40, lista.filaEn(5).center().y(), 200, 5);
    const auto repintar = [&] {
        {
            QPainter q(img);
            q.fillRect(lista.geometry(), Qt::magenta);
        }
        lista.repaint(bandas);
        return img->copy(lista.geometry()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const quint64 antes = TaFilasGuardadas::puestas();
    const QImage parte = repintar();
    EXPECT_EQ(TaFilasGuardadas::puestas() - antes, 1u);
    TaPintorBurbuja nuevo;
    lista.pintor = pintorQuieto(nuevo, QStringLiteral("a"));
    const QImage directa = repintar();
    for (int y = 0; y < parte.height(); ++y)
        for (int x = 0; x < parte.width(); ++x) {
            const QRgb esperado = bandas.contains(QPoint(x, y)) ? directa.pixel(x, y) : QColor(Qt::magenta).rgba();
            ASSERT_EQ(parte.pixel(x, y), esperado) << x << "," << y;
        }
    lista.pintor = &pintor;
    ventana.hide();
}

// What is kept stays within its bounds however many conversations are shown, a row painted at
// two pixels a point into a picture comes back the same, the conversations before are kept while
// their layouts are, one left keeps only the rows whose layouts it keeps, one let go none, and
// none on screen keeps nothing.
TEST(FilasGuardadas, QuedanDentroDeSusCotasYSeVanConSuConversacion)
{
    ConApariencia clara(false);
    TaPintorBurbuja pintor;
    constexpr int kUltima = 9;   // painted at two pixels a point, fewer rows
    const auto filasDe = [](int c) {
        QList<TaFilaMensaje> r;
        for (int i = 0; i < (c == kUltima ? 6 : 16); ++i)
            r << fila(mensajeDePrueba(QStringLiteral("c%1m%2").arg(c).arg(i), i % 3 == 0,
                                      QStringLiteral("Conversación %1, mensaje %2").arg(c).arg(i)));
        return r;
    };
    // Conversation c's rows painted over a plain picture; how many were written back.
    const auto pintarDe = [&](int c, QImage *pintada = nullptr) {
        const qreal escala = c == kUltima ? 2 : 1;
        QImage img(QSize(520, 1000) * escala, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(escala);
        img.fill(QColor(0xF8, 0xFB, 0xFF));
        const quint64 antes = TaFilasGuardadas::puestas();
        {
            QPainter p(&img);
            int y = 0;
            QStyleOptionViewItem op;
            for (const TaFilaMensaje &f : filasDe(c)) {
                const QSize s = pintor.medir(f, 520);
                pintor.pintar(p, QRect(QPoint(0, y), s), f, op);
                y += s.height();
            }
        }
        if (pintada)
            *pintada = img;
        return qsizetype(TaFilasGuardadas::puestas() - antes);
    };
    for (int c = 0; c <= kUltima; ++c) {
        pintorQuieto(pintor, QStringLiteral("c%1").arg(c));
        QImage primera, otraVez;
        EXPECT_EQ(pintarDe(c, &primera), 0) << c;
        EXPECT_LE(pintor.filasGuardadas().filas(), TaFilasGuardadas::kFilas);
        EXPECT_LE(pintor.filasGuardadas().bytes(), TaFilasGuardadas::kBytes);
        EXPECT_EQ(pintarDe(c, &otraVez), filasDe(c).size()) << c;
        EXPECT_EQ(otraVez, primera) << c;
    }
    // The painter keeps the layouts of the last three conversations: their rows, not the older ones'.
    EXPECT_EQ(pintor.filasGuardadas().filas(), std::size_t(16 + 16 + 6));
    pintorQuieto(pintor, QStringLiteral("c8"));
    EXPECT_EQ(pintarDe(8), 16);
    pintorQuieto(pintor, QStringLiteral("c%1").arg(kUltima));
    EXPECT_EQ(pintarDe(kUltima), 6);
    // Left, it keeps the rows a return shows first; let go, none.
    QStringList vuelta;
    for (const TaFilaMensaje &f : filasDe(kUltima).mid(4))
        vuelta << f.clave;
    pintor.dejarConversacion(QStringLiteral("c%1").arg(kUltima), vuelta);
    EXPECT_EQ(pintarDe(kUltima), 2);
    pintor.soltarConversacion(QStringLiteral("c%1").arg(kUltima));
    EXPECT_EQ(pintarDe(kUltima), 0);
    EXPECT_GT(pintor.filasGuardadas().filas(), 0u);

    pintor.fijarConversacion(QString());
    EXPECT_EQ(pintor.filasGuardadas().filas(), 0u);
}

// The wall's kept card pictures: made from kept pieces (frame bands, corners, symbols, avatars,
// gradients, the scaled photo, texts seen before) they show the pixels of drawing every stroke
// directly, for every kind of card, selected or not, at one and two device pixels a point.
#include "feed/FeedAdjunto.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "support/CapturaPng.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

FeedPost postDe(const QString &tipo)
{
    FeedPost p;
    p.id = tipo;
    p.autorUid = QStringLiteral("otro");
    p.autor = p.autorReal = QStringLiteral("Olga Paz");
    p.puesto = QStringLiteral("Cocina");
    p.contenido = QStringLiteral("Hoy abrimos a las siete: el horno nuevo ya funciona y hay pan para todos.");
    p.ts = QDateTime::currentDateTime();
    p.likes = {{QStringLiteral("beto"), QString::fromUtf8("👍")}, {QStringLiteral("yo"), QString::fromUtf8("❤️")}};
    p.comentarios = 12;
    p.guardados = {QStringLiteral("yo")};
    if (tipo == QStringLiteral("fondo")) {
        p.fondo = 3;
        p.contenido = QStringLiteral("¡Abrimos el lunes!");
    } else if (tipo == QStringLiteral("foto")) {
        p.imagenUrl = QStringLiteral("http://127.0.0.1:1/foto.jpg");
        p.ar = 1.5;
        p.titulo = QStringLiteral("La cocina nueva");
    } else if (tipo == QStringLiteral("comunicado")) {
        p.esComunicado = true;
        p.tipo = QStringLiteral("comunicado");
        p.lecturas = {QStringLiteral("beto")};
    } else if (tipo == QStringLiteral("reconocimiento")) {
        p.esReconocimiento = true;
        p.tipoReconocimiento = QStringLiteral("Equipo");
        p.paraUid = QStringLiteral("beto");
        p.paraNombre = QStringLiteral("Beto Gil");
    } else if (tipo == QStringLiteral("archivos")) {
        p.adjuntos = {FeedAdjunto{QStringLiteral("0"), QStringLiteral("http://x/a.pdf"), QStringLiteral("a.pdf"), 2048,
                                  QStringLiteral("application/pdf"), FeedFamiliaArchivo::pdf, QStringLiteral("PDF · 2 KB")}};
        p.fijada = true;
    } else if (tipo == QStringLiteral("subiendo")) {
        p.subiendo = true;
    }
    return p;
}

// A photo with detail in both directions, so a misplaced copy shows.
QImage foto()
{
    QImage img(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
    return img;
}

struct Diferencia {
    int maxima = 0;    // the largest difference of one channel
    int pixeles = 0;   // pixels that differ by more than 2 in a channel
};

Diferencia comparar(const QImage &a, const QImage &b)
{
    Diferencia d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            d.maxima = std::max(d.maxima, m);
            if (m > 2)
                ++d.pixeles;
        }
    return d;
}

} // namespace

TEST(PintorTarjeta, LasPiezasGuardadasDanLosPixelesDeDibujarloTodo)
{
    ContextoTarjeta c;
    c.miUid = c.permisos.miUid = QStringLiteral("yo");
    c.marca = c.marcaSolida = QColor(0x1F7AE0);
    const QColor lienzo(0xF2, 0xF2, 0xF7);
    const QImage imagenFoto = foto();
    const PintorPost::FotoDe fotoDe = [&imagenFoto](const QString &) { return imagenFoto; };
    for (const QString &tipo : {QStringLiteral("texto"), QStringLiteral("fondo"), QStringLiteral("foto"),
                                QStringLiteral("comunicado"), QStringLiteral("reconocimiento"),
                                QStringLiteral("archivos"), QStringLiteral("subiendo")}) {
        for (const qreal escala : {1.0, 2.0}) {
            for (const bool sel : {false, true}) {
                PintorPost::olvidarPiezas();
                ContextoTarjeta cc = c;
                cc.seleccionado = sel;
                // A width that puts the card half a point off: the layout keeps it on whole points.
                const DisenoTarjetaPost d = DisenoPost::disenar(postDe(tipo), cc, 745);
                EXPECT_EQ(d.tarjeta.left(), std::floor(d.tarjeta.left()));
                EXPECT_EQ(d.tarjeta.height(), std::floor(d.tarjeta.height()));
                const QImage directa = PintorPost::imagenTarjetaDirecta(d, escala, sel, c.marca, lienzo, fotoDe);
                // The first picture keeps the pieces, the second copies them (texts included).
                const std::size_t antes = PintorPost::piezasCopiadas();
                const QImage primera = PintorPost::imagenTarjeta(d, escala, sel, c.marca, lienzo, fotoDe);
                const std::size_t enLaPrimera = PintorPost::piezasCopiadas() - antes;
                const QImage segunda = PintorPost::imagenTarjeta(d, escala, sel, c.marca, lienzo, fotoDe);
                const std::size_t enLaSegunda = PintorPost::piezasCopiadas() - antes - enLaPrimera;
                const QString caso = tipo + QStringLiteral(" ×%1%2").arg(escala).arg(sel ? " seleccionada" : "");
                ASSERT_EQ(directa.size(), segunda.size()) << caso.toStdString();
                EXPECT_EQ(directa.size(), (d.tarjeta.size() * escala).toSize()) << caso.toStdString();
                // The frame, symbols and avatars come from pieces at once; texts from their second card on.
                EXPECT_GT(enLaPrimera, 8u) << caso.toStdString();
                EXPECT_GT(enLaSegunda, enLaPrimera + 2) << caso.toStdString();
                for (const QImage *img : {&primera, &segunda}) {
                    const Diferencia dif = comparar(directa, *img);
                    EXPECT_LE(dif.maxima, 3) << caso.toStdString();
                    EXPECT_EQ(dif.pixeles, 0) << caso.toStdString();
                }
                if (tipo == QStringLiteral("foto") && escala == 2.0 && !sel && QDir().mkpath(carpetaCapturas()))
                    segunda.save(carpetaCapturas() + QStringLiteral("/tarjeta-piezas-foto.png"));
            }
        }
    }
}

TEST(PintorTarjeta, ElChipDelTipoSeLeeEnLaTarjetaElegida)
{
    // The type chip is the type's colour on its wash, and white on a white wash on the chosen
    // card (filled with the brand's blue, against which the blue label vanished). A type this app
    // does not know ("general") is a plain post: no chip.
    ContextoTarjeta c;
    c.miUid = c.permisos.miUid = QStringLiteral("yo");
    c.marca = c.marcaSolida = QColor(0x1F7AE0);
    const auto chip = [](const DisenoTarjetaPost &d) -> const TrazoTarjeta * {
        for (const TrazoTarjeta &t : d.trazos)
            if (t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && t.texto.layout->texto().contains(QStringLiteral("NOTICIA")))
                return &t;
        return nullptr;
    };
    const auto textos = [](const DisenoTarjetaPost &d) { return d.textos.join(QLatin1Char('|')); };
    FeedPost noticia = postDe(QStringLiteral("texto"));
    noticia.tipo = QStringLiteral("noticia");
    for (const bool sel : {false, true}) {
        SCOPED_TRACE(sel ? "elegida" : "sin elegir");
        ContextoTarjeta cc = c;
        cc.seleccionado = sel;
        const DisenoTarjetaPost d = DisenoPost::disenar(noticia, cc, 600);
        const TrazoTarjeta *t = chip(d);
        ASSERT_TRUE(t) << textos(d).toStdString();
        ASSERT_TRUE(textos(d).contains(QStringLiteral("NOTICIA"))) << "the chip is among the card's texts";
        if (sel)
            EXPECT_EQ(t->color, QColor(Qt::white));
        else
            EXPECT_NE(t->color, QColor(Qt::white));
        FeedPost general = noticia;
        general.tipo = QStringLiteral("general");
        const DisenoTarjetaPost g = DisenoPost::disenar(general, cc, 600);
        EXPECT_FALSE(textos(g).contains(QString::fromUtf8("PUBLICACIÓN"))) << textos(g).toStdString();
        EXPECT_FALSE(textos(g).contains(QStringLiteral("NOTICIA")));
    }
}

TEST(PintorTarjeta, UnCartelQuedaAlineadoEnSuFondo)
{
    // A backdrop post's white text at each alignment, on one line and wrapped over several with a
    // line break: centred, it leaves as much of the gradient on either side; to the left or the
    // right it starts or ends at the block's inner margin (28 points). Captured at two device
    // pixels a point.
    ContextoTarjeta c;
    c.miUid = c.permisos.miUid = QStringLiteral("yo");
    c.marca = c.marcaSolida = QColor(0x1F7AE0);
    const QColor lienzo(0xF2, 0xF2, 0xF7);
    struct Caso {
        qint64 codigo;   // as stored
        int alineacion;  // 0 left, 1 right, 2 centred
        const char *texto;
    } const casos[] = {{0, 0, "¡Abrimos el lunes!"}, {1, 1, "¡Abrimos el lunes!"}, {2, 2, "¡Abrimos el lunes!"},
                       {2, 2, "Hoy cerramos a las seis\npor inventario: gracias a todos por la paciencia"},
                       {1, 1, "Hoy cerramos a las seis\npor inventario: gracias a todos"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.texto);
        FeedPost p = postDe(QStringLiteral("fondo"));
        p.contenido = QString::fromUtf8(k.texto);
        p.textoAlign = k.codigo;
        ASSERT_EQ(DisenoPost::alineacionFondo(k.codigo), k.alineacion);
        const DisenoTarjetaPost d = DisenoPost::disenar(p, c, 700);
        const TrazoTarjeta *bloque = nullptr;
        for (const TrazoTarjeta &t : d.trazos)
            if (t.tipo == TrazoTarjeta::Tipo::bloque)
                bloque = &t;
        ASSERT_TRUE(bloque && bloque->bloque);
        const QImage img = PintorPost::imagenTarjeta(d, 2.0, false, c.marca, lienzo, {});
        // The white text's columns inside the block (the gradient has no white), in the picture's
        // points (its top left is the card's).
        const QRectF r = bloque->rect.translated(-d.tarjeta.topLeft());
        int izq = img.width(), der = -1;
        for (int y = int(r.top() * 2); y < int(r.bottom() * 2); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb v = img.pixel(x, y);
                if (qRed(v) > 250 && qGreen(v) > 250 && qBlue(v) > 250) {
                    izq = std::min(izq, x);
                    der = std::max(der, x);
                }
            }
        ASSERT_GE(der, izq);
        const double margenIzq = izq / 2.0 - r.left(), margenDer = r.right() - (der + 1) / 2.0;
        if (k.alineacion == 0)
            EXPECT_NEAR(margenIzq, 0, 3);
        else if (k.alineacion == 1)
            EXPECT_NEAR(margenDer, 0, 3);
        else
            EXPECT_NEAR(margenIzq, margenDer, 3);
        // Several lines stand apart: the block is as tall as its lines and their gaps.
        const auto &lineas = bloque->bloque->lineas();
        if (lineas.size() > 1) {
            EXPECT_DOUBLE_EQ(lineas[1].y, lineas[0].alto + 2);
        }
        if (QDir().mkpath(carpetaCapturas()))
            img.save(carpetaCapturas() + QStringLiteral("/tarjeta-cartel-%1-%2.png").arg(k.alineacion).arg(lineas.size()));
    }
}

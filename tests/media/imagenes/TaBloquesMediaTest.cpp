#include "media/imagenes/TaBloquesMedia.h"
#include "media/visor/TaCacheVisor.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/reproductores/TaReproductores.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDesktopServices>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QListView>
#include <QMediaPlayer>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

const QString kPrefijo = QStringLiteral("http://127.0.0.1:9/almacen/o/");

// Sets the deployment's download prefix for one test.
struct ConPrefijo {
    QString antes = TaMiniatura::prefijoDescarga();
    explicit ConPrefijo(const QString &p) { TaMiniatura::fijarPrefijoDescarga(p); }
    ~ConPrefijo() { TaMiniatura::fijarPrefijoDescarga(antes); }
};

Mensaje mensaje(const char *tipo)
{
    Mensaje m;
    m.id = QStringLiteral("m1");
    m.tipo = QString::fromLatin1(tipo);
    return m;
}

// Pushes out of the kept labels whatever an earlier test in this process left there: as many
// file blocks, each with a name of its own, as labels are kept.
void desalojarRotulos()
{
    static int vuelta = 0;
    ++vuelta;
    QImage img(320, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    TaOpcionesBloque op;
    op.ancho = 280;
    for (int i = 0; i < TaBloquesMedia::kRotulos; ++i) {
        Mensaje m = mensaje("archivo");
        m.nombreArchivo = QStringLiteral("relleno-%1-%2.bin").arg(vuelta).arg(i);
        TaBloquesMedia::pintar(p, QRectF(QPointF(2, 2), TaBloquesMedia::medir(m, op)), m, op, nullptr);
    }
}

TEST(BloquesMedia, GaleriaColumnasYLado)
{
    const struct {
        int fotos;
        double ancho;
        int columnas;
        double lado;
        int celdas;
    } casos[] = {
        {1, 300, 1, 300, 1},          {4, 300, 2, 148.5, 4}, {6, 300, 3, 98, 6},
        {9, 400, 3, 334.0 / 3, 6},    {5, 150, 1, 150, 5},   {3, 60, 1, 60, 3},
        {2, 100, 1, 100, 2},          {8, 50, 1, 58, 6},
        // The album grid's own table: the width is capped at 340, a tile is at least 58.
        {1, 500, 1, 340, 1},          {1, 40, 1, 58, 1},     {0, 300, 1, 300, 0},
        {2, 300, 2, 148.5, 2},        {3, 77, 1, 77, 3},     {4, 1000, 2, 168.5, 4},
        {5, 200, 2, 98.5, 5},         {7, 400, 3, 334.0 / 3, 6}, {9, 150, 1, 150, 6},
        // Widths that are no number, negative or huge.
        {4, std::nan(""), 1, 58, 4},  {4, -200, 1, 58, 4},   {7, 1e300, 3, 334.0 / 3, 6},
        {4, -HUGE_VAL, 1, 58, 4},     {4, HUGE_VAL, 2, 168.5, 4},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaBloquesMedia::columnasGaleria(c.fotos, c.ancho), c.columnas) << c.fotos << "@" << c.ancho;
        EXPECT_NEAR(TaBloquesMedia::ladoGaleria(c.fotos, c.ancho), c.lado, 1e-9) << c.fotos << "@" << c.ancho;
        EXPECT_EQ(TaBloquesMedia::celdasGaleria(c.fotos, QRectF(0, 0, c.ancho, 1000)).size(), c.celdas);
    }
    // Tiles do not overlap and keep 3 points between them.
    const auto celdas = TaBloquesMedia::celdasGaleria(6, QRectF(0, 0, 300, 300));
    EXPECT_NEAR(celdas[1].left() - celdas[0].right(), 3, 1e-9);
    EXPECT_NEAR(celdas[3].top() - celdas[0].bottom(), 3, 1e-9);
}

TEST(BloquesMedia, MedidasYZonas)
{
    TaOpcionesBloque op;
    op.ancho = 300;
    Mensaje foto = mensaje("imagen");
    foto.ar = 0.5;
    EXPECT_EQ(TaBloquesMedia::medir(foto, op), QSizeF(180, 360));
    Mensaje galeria = mensaje("galeria");
    galeria.imagenes = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    EXPECT_EQ(TaBloquesMedia::medir(galeria, op), QSizeF(300, 300));
    EXPECT_EQ(TaBloquesMedia::tipo(mensaje("galeria")), TaBloquesMedia::Tipo::Ninguno); // no photos
    Mensaje conHueco = galeria;
    conHueco.imagenes[1] = QString();
    Mensaje lugar = mensaje("ubicacion");
    EXPECT_EQ(TaBloquesMedia::medir(lugar, op), QSizeF(300, 48)); // no coordinates: no map, padded 9
    lugar.lat = 40.4168;
    lugar.lng = -3.7038;
    // The card takes the offered width kept between 180 and 330; the map 112 up to 180, else 0.62
    // of it (halves away from zero), plus its 6 of spacing.
    const struct {
        double ofrecido;
        QSizeF tarjeta;
    } lugares[] = {{150, {180, 112 + 6 + 48}}, {180, {180, 112 + 6 + 48}}, {300, {300, 186 + 6 + 48}},
                   {500, {330, 205 + 6 + 48}}};
    for (const auto &c : lugares) {
        TaOpcionesBloque o;
        o.ancho = c.ofrecido;
        EXPECT_EQ(TaBloquesMedia::medir(lugar, o), c.tarjeta) << c.ofrecido;
    }

    const QRectF caja(0, 0, 300, 48);
    Mensaje voz = mensaje("audio");
    const struct {
        Mensaje m;
        QRectF caja;
        QPointF punto;
        const char *zona;
    } casos[] = {
        {voz, caja, {10, 24}, "reproducir"},
        {voz, caja, {150, 24}, "onda"},
        {voz, caja, {290, 24}, "velocidad"},
        {voz, caja, {400, 24}, ""},
        {galeria, QRectF(0, 0, 300, 300), {10, 10}, "foto:0"},
        {galeria, QRectF(0, 0, 300, 300), {200, 200}, "foto:3"},
        {conHueco, QRectF(0, 0, 300, 300), {200, 10}, ""}, // an empty entry has no tile
        {conHueco, QRectF(0, 0, 300, 300), {200, 200}, "foto:3"},
        {foto, QRectF(0, 0, 180, 360), {90, 90}, "abrir"},
        {lugar, QRectF(0, 0, 300, 232), {150, 100}, "mapa"},
        {mensaje("ubicacion"), QRectF(0, 0, 300, 40), {150, 20}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaBloquesMedia::zona(c.m, c.caja, op, c.punto), QString::fromLatin1(c.zona))
            << c.m.tipo.toStdString() << " " << c.punto.x();
}

TEST(BloquesMedia, NotaDeVoz)
{
    const auto a = TaBloquesMedia::ondaNotaVoz(QStringLiteral("nota-1"), 40);
    ASSERT_EQ(a.size(), 40);
    EXPECT_EQ(a, TaBloquesMedia::ondaNotaVoz(QStringLiteral("nota-1"), 40)); // same seed, same bars
    EXPECT_NE(a, TaBloquesMedia::ondaNotaVoz(QStringLiteral("nota-2"), 40));
    for (float h : a) {
        EXPECT_GE(h, 0.15f);
        EXPECT_LE(h, 1.0f);
    }
    const QRectF onda(100, 0, 200, 20);
    const struct {
        double x, fraccion;
    } casos[] = {{100, 0}, {200, 0.5}, {300, 1}, {50, 0}, {900, 1}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(TaBloquesMedia::fraccionEnOnda(onda, {c.x, 10}), c.fraccion) << c.x;
    EXPECT_EQ(TaBloquesMedia::textoDuracion(0), QStringLiteral("0:00"));
    EXPECT_EQ(TaBloquesMedia::textoDuracion(75), QStringLiteral("1:15"));
    EXPECT_EQ(TaBloquesMedia::textoDuracion(-3), QStringLiteral("0:00"));
}

// Painting keeps what it lays out: labels are laid out once per font and box and then only drawn.
// The pixels must be those of drawing every label with drawText (op.alVuelo), for every kind of
// block (the album's "+N" badge measured once too), light
// and dark, on a coloured bubble or not, over an opaque and a transparent background, at device
// pixel ratios 1 and 2 and at whole and fractional places. Tolerance: none.
TEST(BloquesMedia, LoGuardadoPintaLoMismoQueAlVuelo)
{
    const auto conDatos = [](const char *tipo, auto rellenar) {
        Mensaje m = mensaje(tipo);
        rellenar(m);
        return m;
    };
    const struct {
        const char *nombre;
        Mensaje m;
        TaEstadoVoz voz;
    } casos[] = {
        {"archivo", conDatos("archivo", [](Mensaje &m) {
             m.url = QStringLiteral("https://x/plan.pdf");
             m.nombreArchivo = QStringLiteral("Plan de ventas 2027 con un nombre largo de verdad.pdf");
             m.tamano = 2'400'000;
         }), {}},
        {"archivoSinNombre", conDatos("archivo", [](Mensaje &m) { m.url = QStringLiteral("https://x/a/informe.docx"); }), {}},
        {"voz", conDatos("audio", [](Mensaje &m) {
             m.url = QStringLiteral("https://x/nota.m4a");
             m.duracion = 75;
         }), {}},
        {"vozSonando", conDatos("audio", [](Mensaje &m) {
             m.url = QStringLiteral("https://x/nota.m4a");
             m.duracion = 3725;
         }), TaEstadoVoz{true, 0.37, 1.5, {}, {}}},
        {"vozDoble", conDatos("audio", [](Mensaje &m) { m.duracion = 9; }), TaEstadoVoz{false, 0.8, 2, {}, {}}},
        {"video", conDatos("video", [](Mensaje &m) {
             m.url = QStringLiteral("https://x/v.mp4");
             m.ar = 1.5;
             m.duracion = 754;
         }), {}},
        {"galeria", conDatos("galeria", [](Mensaje &m) {
             for (int i = 0; i < 9; ++i)
                 m.imagenes << QStringLiteral("https://x/g%1.jpg").arg(i);
         }), {}},
        {"ubicacion", conDatos("ubicacion", [](Mensaje &m) {
             m.lat = 40.4168;
             m.lng = -3.7038;
             m.ubicacion = QStringLiteral("Puerta del Sol, kilómetro cero de las carreteras radiales de España");
         }), {}},
        {"ubicacionSinCoordenadas", conDatos("ubicacion", [](Mensaje &) {}), {}},
    };
    int comparadas = 0;
    desalojarRotulos();
    const quint64 antes = TaBloquesMedia::rotulosDispuestos();
    for (const auto &c : casos) {
        for (bool oscuro : {false, true})
            for (bool claro : {false, true})
                for (const qreal escala : {1.0, 2.0})
                    for (const QPointF origen : {QPointF(4, 3), QPointF(4.5, 3.25), QPointF(5, 3.6)})
                        for (const QColor fondo : {QColor(Qt::transparent), QColor(0x2B, 0xAE, 0x66)}) {
                            TaOpcionesBloque op;
                            op.ancho = 280;
                            op.oscuro = oscuro;
                            op.claro = claro;
                            op.escala = escala;
                            const QSizeF t = TaBloquesMedia::medir(c.m, op);
                            ASSERT_FALSE(t.isEmpty()) << c.nombre;
                            const auto pintar = [&](bool alVuelo) {
                                QImage img((QSizeF(t.width() + 10, t.height() + 8) * escala).toSize(),
                                           QImage::Format_ARGB32_Premultiplied);
                                img.setDevicePixelRatio(escala);
                                img.fill(fondo);
                                QPainter p(&img);
                                TaOpcionesBloque o = op;
                                o.alVuelo = alVuelo;
                                TaBloquesMedia::pintar(p, QRectF(origen, t), c.m, o, nullptr, {}, c.voz);
                                p.end();
                                return img;
                            };
                            const QImage alVuelo = pintar(true);
                            // Twice: the first lays the labels out, the second draws the kept ones.
                            for (int vez = 0; vez < 2; ++vez)
                                ASSERT_TRUE(pintar(false) == alVuelo)
                                    << c.nombre << " oscuro " << oscuro << " claro " << claro << " escala " << escala
                                    << " origen " << origen.x() << "," << origen.y() << " fondo " << fondo.alpha()
                                    << " vez " << vez;
                            ++comparadas;
                        }
    }
    EXPECT_EQ(comparadas, int(std::size(casos)) * 48);
    // Labels were kept, and far fewer laid out than drawn.
    const quint64 dispuestos = TaBloquesMedia::rotulosDispuestos() - antes;
    EXPECT_GT(dispuestos, 0u);
    EXPECT_LT(dispuestos, quint64(comparadas));
    EXPECT_LE(TaBloquesMedia::rotulosGuardados(), TaBloquesMedia::kRotulos);
}

// The kept labels are bounded: the least recently drawn make room for new ones, the recent ones
// are drawn without being laid out again.
TEST(BloquesMedia, RotulosGuardadosAcotados)
{
    QImage img(320, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    TaOpcionesBloque op;
    op.ancho = 280;
    const auto archivo = [](int i) {
        Mensaje m = mensaje("archivo");
        m.nombreArchivo = QStringLiteral("documento-%1.pdf").arg(i);
        return m;
    };
    const auto pintar = [&](int i) {
        const Mensaje m = archivo(i);
        TaBloquesMedia::pintar(p, QRectF(QPointF(2, 2), TaBloquesMedia::medir(m, op)), m, op, nullptr);
    };
    // Each file block has two labels of its own (name, extension "PDF" shared): far more than kept.
    const int muchos = TaBloquesMedia::kRotulos + 40;
    for (int i = 0; i < muchos; ++i)
        pintar(i);
    EXPECT_EQ(TaBloquesMedia::rotulosGuardados(), TaBloquesMedia::kRotulos);
    // The last one drawn is kept: nothing laid out again.
    quint64 antes = TaBloquesMedia::rotulosDispuestos();
    pintar(muchos - 1);
    EXPECT_EQ(TaBloquesMedia::rotulosDispuestos(), antes);
    // The first one made room long ago: its name is laid out again.
    pintar(0);
    EXPECT_GT(TaBloquesMedia::rotulosDispuestos(), antes);
    EXPECT_EQ(TaBloquesMedia::rotulosGuardados(), TaBloquesMedia::kRotulos);
}

// Receives the links handed to the desktop.
class Escritorio : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abrir(const QUrl &url) { abiertos << url; }
};

TEST(BloquesMedia, UbicacionTextosYMapas)
{
    EXPECT_EQ(TaBloquesMedia::textoCoordenadas(40.4168, -3.70379), QStringLiteral("40.41680, -3.70379"));
    EXPECT_EQ(TaBloquesMedia::textoCoordenadas(std::nullopt, -3.7), QStringLiteral("Sin coordenadas"));
    EXPECT_EQ(TaBloquesMedia::coordenadasCopiadas(40.4168, -3.70379), QStringLiteral("40.416800, -3.703790"));
    EXPECT_EQ(TaBloquesMedia::urlGeo(40.4168, -3.7038, QStringLiteral("Sol")).toString(),
              QStringLiteral("geo:40.416800,-3.703800?q=40.416800,-3.703800(Sol)"));
    EXPECT_EQ(TaBloquesMedia::urlOpenStreetMap(40.4168, -3.7038).host(), QStringLiteral("www.openstreetmap.org"));

    // What a member writes is not trusted: out of range or not finite is a place without a map,
    // "Sin coordenadas", no map zone in its bubble, and it opens nothing.
    const struct {
        double lat, lng;
        bool valida;
    } coordenadas[] = {{40.4168, -3.7038, true}, {90, 180, true},      {-90, -180, true}, {200, 5, false},
                       {-90.5, 0, false},        {0, 180.01, false},   {NAN, 1, false},   {1, INFINITY, false}};
    for (const auto &c : coordenadas) {
        SCOPED_TRACE(std::to_string(c.lat) + ", " + std::to_string(c.lng));
        EXPECT_EQ(TaBloquesMedia::coordenadasValidas(c.lat, c.lng), c.valida);
        Mensaje m;
        m.tipo = QStringLiteral("ubicacion");
        m.lat = c.lat;
        m.lng = c.lng;
        EXPECT_EQ(TaBloquesMedia::textoCoordenadas(c.lat, c.lng) == QLatin1String("Sin coordenadas"), !c.valida);
        const TaOpcionesBloque op;
        const QSizeF tam = TaBloquesMedia::medir(m, op);
        Mensaje sinNada;
        sinNada.tipo = QStringLiteral("ubicacion");
        EXPECT_EQ(tam == TaBloquesMedia::medir(sinNada, op), !c.valida);   // no map drawn
        EXPECT_EQ(TaBloquesMedia::zona(m, QRectF(QPointF(0, 0), tam), op, QPointF(tam.width() / 2, 20)) == QLatin1String("mapa"), c.valida);
    }
    EXPECT_FALSE(TaBloquesMedia::abrirEnMapas(200, 5, QString()));

    Escritorio escritorio;
    QDesktopServices::setUrlHandler(QStringLiteral("geo"), &escritorio, "abrir");
    EXPECT_TRUE(TaBloquesMedia::abrirEnMapas(40.4168, -3.7038, QString()));
    EXPECT_FALSE(TaBloquesMedia::abrirEnMapas(NAN, -3.7038, QString()));
    EXPECT_FALSE(TaBloquesMedia::abrirEnMapas(-91, -3.7038, QString()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("geo"));
    ASSERT_EQ(escritorio.abiertos.size(), 1);
    EXPECT_EQ(escritorio.abiertos.front().scheme(), QStringLiteral("geo"));
    EXPECT_TRUE(escritorio.abiertos.front().toString().contains(QStringLiteral("Ubicaci")));
}

TEST(BloquesMedia, ArrastreYReproductoresSoloConFuentesPropias)
{
    ConPrefijo prefijo(kPrefijo);
    QTemporaryDir propia;
    QTemporaryDir ajena;
    auto archivo = [](const QString &ruta) {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return ruta;
    };
    const QString dentro = archivo(propia.filePath(QStringLiteral("v.mp4")));
    const QString fuera = archivo(ajena.filePath(QStringLiteral("v.mp4")));
    const QString enlace = propia.filePath(QStringLiteral("enlace.mp4"));
    QFile::link(fuera, enlace);
    const struct {
        QUrl url;
        bool permitida;
    } casos[] = {
        {QUrl(kPrefijo + QStringLiteral("v.mp4?token=t")), true},
        {QUrl(QStringLiteral("http://127.0.0.1:9/otra/o/v.mp4")), false},
        {QUrl(QStringLiteral("https://ejemplo.test/v.mp4")), false},
        {QUrl::fromLocalFile(dentro), true},
        {QUrl::fromLocalFile(fuera), false},
        {QUrl::fromLocalFile(enlace), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaReproductores::fuentePermitida(c.url, {propia.path()}), c.permitida) << c.url.toString().toStdString();

    Mensaje archivoMsg = mensaje("archivo");
    archivoMsg.url = kPrefijo + QStringLiteral("informe.pdf?token=t");
    std::unique_ptr<QMimeData> datos(TaBloquesMedia::datosArrastre(archivoMsg));
    ASSERT_TRUE(datos);
    EXPECT_EQ(datos->urls(), QList<QUrl>{QUrl(archivoMsg.url)});
    archivoMsg.url = QStringLiteral("https://ejemplo.test/informe.pdf");
    EXPECT_EQ(TaBloquesMedia::datosArrastre(archivoMsg), nullptr);

    // A file the viewer downloaded is dragged as that file (the text stays the storage URL); a
    // link in the viewer's folder is never carried.
    {
        QTemporaryDir cache;
        const QString raizAntes = TaCacheVisor::raiz();
        TaCacheVisor::fijarRaiz(cache.filePath(QStringLiteral("visor")));
        const QString remota = kPrefijo + QStringLiteral("acta.pdf?token=t");
        const auto arrastrada = [&] {
            std::unique_ptr<QMimeData> d(TaBloquesMedia::datosArrastre(remota));
            EXPECT_TRUE(d);
            if (d) {
                EXPECT_EQ(d->text(), QUrl(remota).toString(QUrl::FullyEncoded));
            }
            return d && !d->urls().isEmpty() ? d->urls().front() : QUrl();
        };
        EXPECT_EQ(arrastrada(), QUrl(remota)); // nothing downloaded yet
        const QString carpeta = TaCacheVisor::carpeta(QUrl(remota));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString fuera = cache.filePath(QStringLiteral("fuera.pdf"));
        {
            QFile f(fuera);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 fuera");
        }
        ASSERT_TRUE(QFile::link(fuera, carpeta + QStringLiteral("/acta.pdf")));
        EXPECT_EQ(arrastrada(), QUrl(remota)); // a link: the storage URL
        QFile::remove(carpeta + QStringLiteral("/acta.pdf"));
        {
            QFile f(carpeta + QStringLiteral("/acta.pdf"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 copia");
        }
        EXPECT_EQ(arrastrada(), QUrl::fromLocalFile(QFileInfo(carpeta + QStringLiteral("/acta.pdf")).canonicalFilePath()));
        TaCacheVisor::fijarRaiz(raizAntes);
    }

    // At most four video players; the least recently used goes; rows away get paused. (The
    // bookkeeping alone: no media backend is needed.)
    TaPresupuestoReproductores presupuesto(4);
    for (const char *fila : {"a", "b", "c", "d"})
        EXPECT_TRUE(presupuesto.entrar(QString::fromLatin1(fila)).isEmpty()) << fila;
    EXPECT_TRUE(presupuesto.entrar(QStringLiteral("a")).isEmpty()); // used again: now the newest
    EXPECT_EQ(presupuesto.entrar(QStringLiteral("e")), QStringList{QStringLiteral("b")});
    EXPECT_EQ(presupuesto.vivos(), 4);
    EXPECT_EQ(presupuesto.fuera({QStringLiteral("a"), QStringLiteral("e")}),
              (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
    TaReproductoresVideo videos(4);
    EXPECT_EQ(videos.reproductor(QStringLiteral("ajena"), QUrl(QStringLiteral("https://ejemplo.test/v.mp4"))), nullptr);
    EXPECT_EQ(videos.vivos(), 0);

    TaVozEnCurso voz;
    EXPECT_FALSE(voz.tocar(QStringLiteral("n1"), QUrl(QStringLiteral("https://ejemplo.test/n.m4a"))));
    EXPECT_EQ(voz.clave(), QString());
    const double velocidades[] = {1.5, 2, 1};
    for (double v : velocidades)
        EXPECT_EQ(voz.siguienteVelocidad(), v);
    voz.buscar(0.25); // before the note has loaded: kept for when it has
    EXPECT_DOUBLE_EQ(voz.fraccion(), 0.25);
}

// A widget that paints a conversation's media blocks, as the bubble painter will.
class Lienzo : public QWidget {
public:
    QList<Mensaje> mensajes;
    TaPintorImagenes *imagenes = nullptr;
    bool oscuro = false;
    QList<QRectF> cajas;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), oscuro ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xFF, 0xFF, 0xFF));
        cajas.clear();
        double x = 12, y = 12, altoFila = 0;
        for (int i = 0; i < mensajes.size(); ++i) {
            TaOpcionesBloque op;
            op.ancho = 260;
            op.oscuro = oscuro;
            op.claro = i == mensajes.size() - 1; // the last one sits on a coloured bubble
            const QSizeF t = TaBloquesMedia::medir(mensajes[i], op);
            if (x + t.width() > width() - 12) {
                x = 12;
                y += altoFila + 12;
                altoFila = 0;
            }
            const QRectF caja(QPointF(x, y), t);
            if (op.claro) {
                p.setBrush(QColor(0x00, 0x7A, 0xFF));
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(caja.adjusted(-8, -8, 8, 8), 14, 14);
            }
            TaEstadoVoz voz;
            voz.fraccion = mensajes[i].tipo == u"audio" ? 0.4 : 0;
            voz.velocidad = 1.5;
            TaBloquesMedia::pintar(p, caja, mensajes[i], op, imagenes, {}, voz);
            cajas << caja;
            x += t.width() + 24;
            altoFila = std::max(altoFila, t.height());
        }
    }
};

QByteArray png(QSize t, QColor c)
{
    QImage i(t, QImage::Format_RGB32);
    i.fill(c);
    QByteArray d;
    QBuffer b(&d);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return d;
}

TEST(BloquesMedia, PintaCadaBloqueYLoCaptura)
{
    QHttpServer http;
    int peticiones = 0;
    http.route("/almacen/o/<arg>", [&](const QString &nombre, const QHttpServerRequest &) {
        ++peticiones;
        const QColor color = nombre.startsWith(u"foto") ? QColor(0xFF, 0x98, 0x00) : QColor(0x43, 0xA0, 0x47);
        return QHttpServerResponse("image/png", png({600, 400}, color));
    });
    const quint16 puerto = http.listen(QHostAddress::LocalHost);
    const QString prefijo = QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(puerto);
    ConPrefijo conPrefijo(prefijo);

    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    Lienzo lienzo;
    TaPintorImagenes imagenes(nullptr, &tuberia, &cache);
    QObject::connect(&imagenes, &TaPintorImagenes::llego, &lienzo, [&] { lienzo.update(); });
    lienzo.imagenes = &imagenes;

    Mensaje foto = mensaje("imagen");
    foto.url = prefijo + QStringLiteral("foto.png?token=t");
    foto.ar = 1.5;
    Mensaje galeria = mensaje("galeria");
    for (int i = 0; i < 9; ++i)
        galeria.imagenes << prefijo + QStringLiteral("album-%1.png").arg(i);
    Mensaje video = mensaje("video");
    video.url = prefijo + QStringLiteral("clip.mp4");
    video.ar = 16.0 / 9;
    video.duracion = 83;
    Mensaje voz = mensaje("audio");
    voz.url = prefijo + QStringLiteral("nota.m4a");
    voz.duracion = 42;
    Mensaje archivo = mensaje("archivo");
    archivo.url = prefijo + QStringLiteral("informe.pdf");
    archivo.nombreArchivo = QStringLiteral("Informe trimestral de ventas.pdf");
    archivo.tamano = 2457600;
    Mensaje lugar = mensaje("ubicacion");
    lugar.lat = 40.4168;
    lugar.lng = -3.7038;
    lugar.ubicacion = QStringLiteral("Puerta del Sol");
    Mensaje vozClara = voz;
    vozClara.id = QStringLiteral("m2");
    lienzo.mensajes = {foto, galeria, video, archivo, lugar, voz, vozClara};
    lienzo.resize(580, 1000);

    for (bool oscuro : {false, true}) {
        lienzo.oscuro = oscuro;
        lienzo.show();
        // The first paint asks for the pictures; they arrive and the canvas repaints.
        lienzo.grab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return imagenes.pendientes() == 0; }, 15000));
        const QImage cuadro = lienzo.grab().toImage();
        const QRectF cajaFoto = lienzo.cajas[0];
        EXPECT_EQ(cuadro.pixelColor(cajaFoto.center().toPoint()), QColor(0xFF, 0x98, 0x00));
        const QRectF primeraTesela = TaBloquesMedia::celdasGaleria(9, lienzo.cajas[1])[0];
        EXPECT_EQ(cuadro.pixelColor(primeraTesela.center().toPoint()), QColor(0x43, 0xA0, 0x47));
        capturarPng(&lienzo, oscuro ? QStringLiteral("bloques_media_oscuro") : QStringLiteral("bloques_media_claro"));
    }
    // Pictures were fetched once each (the poster of the video included), not once per paint.
    EXPECT_EQ(peticiones, 1 + 6 + 1);
}

// Rows of a list, each a video message (its URL the row's text) painted by the media block.
class DelegadoVideos : public QStyledItemDelegate {
public:
    explicit DelegadoVideos(TaPintorImagenes &imagenes) : m_imagenes(imagenes) {}
    static Mensaje video(const QModelIndex &i)
    {
        Mensaje m = mensaje("video");
        m.url = i.data().toString();
        m.ar = 16.0 / 9;
        m.duracion = 12;
        return m;
    }
    static TaOpcionesBloque opciones()
    {
        TaOpcionesBloque op;
        op.ancho = 260;
        return op;
    }
    static QRectF caja(const QRect &fila, const QModelIndex &i)
    {
        return QRectF(QPointF(fila.topLeft()) + QPointF(4, 4), TaBloquesMedia::medir(video(i), opciones()));
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        TaBloquesMedia::pintar(*p, caja(op.rect, i), video(i), opciones(), &m_imagenes, i);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        return caja(QRect(), i).adjusted(-4, -4, 4, 4).size().toSize();
    }

private:
    TaPintorImagenes &m_imagenes;
};

// The other member's window shows a new video message at once, while the service is still
// making its poster: the poster answers 404, the box stays dark, and when the wait after that
// refusal ends the row repaints by itself, asks again and shows the poster that now exists.
TEST(BloquesMedia, PosterQueLlegaTardeSePintaSolo)
{
    QHttpServer http;
    QHash<QString, int> pedidas;
    bool posterHecho = false;
    http.route("/almacen/o/<arg>", [&](const QString &nombre, const QHttpServerRequest &) {
        ++pedidas[nombre];
        if (nombre != u"clip.mp4__poster.jpg" || !posterHecho)
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse("image/png", png({640, 360}, QColor(0xFF, 0x98, 0x00)));
    });
    const quint16 puerto = http.listen(QHostAddress::LocalHost);
    const QString prefijo = QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(puerto);
    ConPrefijo conPrefijo(prefijo);

    QTemporaryDir dir;
    RelojFalso reloj;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")), reloj);
    TaCacheImagenes cache;
    QStandardItemModel modelo;
    modelo.appendRow(new QStandardItem(prefijo + QStringLiteral("clip.mp4")));
    QListView vista;
    TaPintorImagenes imagenes(&vista, &tuberia, &cache);
    DelegadoVideos delegado(imagenes);
    vista.setItemDelegate(&delegado);
    vista.setModel(&modelo);
    vista.resize(290, 200);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    QSignalSpy llegadas(&imagenes, &TaPintorImagenes::llego);
    ASSERT_TRUE(QTest::qWaitFor([&] { return imagenes.enEspera() == 1; }, 10000));

    // Away from the play mark, the expand button and the duration.
    const QRectF caja = DelegadoVideos::caja(vista.visualRect(modelo.index(0, 0)), modelo.index(0, 0));
    const QPoint punto = (caja.topLeft() + QPointF(caja.width() / 4, caja.height() * 3 / 4)).toPoint();
    EXPECT_EQ(vista.viewport()->grab().toImage().pixelColor(punto), QColor(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(imagenes.pendientes(), 0); // painted within the wait: not asked again
    EXPECT_EQ(pedidas.value(QStringLiteral("clip.mp4__poster.jpg")), 1);

    posterHecho = true;
    reloj.avanzar(TaTuberiaImagen::kMsPrimeraNegacion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return llegadas.count() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista.viewport()->grab().toImage().pixelColor(punto) == QColor(0xFF, 0x98, 0x00); },
                                5000));
    EXPECT_EQ(pedidas.value(QStringLiteral("clip.mp4__poster.jpg")), 2);
    EXPECT_EQ(pedidas.value(QStringLiteral("clip.mp4")), 0); // a remote video's file is never fetched to paint it
    capturarPng(&vista, QStringLiteral("media_poster_tardio"));
}

} // namespace

#include "TaBloquesMediaTest.moc"

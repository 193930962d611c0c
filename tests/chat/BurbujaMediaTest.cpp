// The media part of a bubble: which view a message's media gets, its size and hit zones in the
// layout by width, the painter keeping no image of a row whose picture has not arrived, and a
// real conversation screen where clicks on media reach the viewer, the maps, the voice player
// and the drag-out data.
#include "FilaDePrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "ConversacionPrueba.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/voz/TaArchivoVoz.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/voz/TaOndaVoz.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/reproductores/TaReproductores.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "support/JugadorDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

Mensaje media(const char *tipo, const QString &autor = QStringLiteral("otra"))
{
    Mensaje m;
    m.id = QStringLiteral("m1");
    m.tipo = QString::fromLatin1(tipo);
    m.texto.clear();
    m.autorUid = autor;
    m.miUid = QStringLiteral("yo");
    m.ts = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
    return m;
}

QStringList zonasMedia(const TaDisenoBurbuja &d)
{
    QStringList r;
    for (const TaZonaDiseno &z : d.zonas)
        if (z.nombre.startsWith(QLatin1String("media")))
            r << z.nombre;
    return r;
}

const TaZonaDiseno *zona(const TaDisenoBurbuja &d, const QString &nombre)
{
    for (const TaZonaDiseno &z : d.zonas)
        if (z.nombre == nombre)
            return &z;
    return nullptr;
}

} // namespace

// The order of decisions: view-once photos first, then failed or uploading attachments, then the kind.
TEST(BurbujaMedia, EleccionPorClase)
{
    using V = TaVistaMedia;
    const struct {
        const char *caso;
        std::function<void(Mensaje &)> preparar;
        V vista;
        const char *titulo;
        const char *detalle;
    } casos[] = {
        {"texto", [](Mensaje &m) { m.tipo = QStringLiteral("texto"); }, V::ninguna, "", ""},
        {"Imagen con mayúscula: nada", [](Mensaje &m) { m.tipo = QStringLiteral("Imagen"); }, V::ninguna, "", ""},
        {"tipo vacío: nada", [](Mensaje &m) { m.tipo.clear(); }, V::ninguna, "", ""},
        {"foto", [](Mensaje &m) { m.url = QStringLiteral("https://x/f.jpg"); }, V::imagen, "", ""},
        {"foto sin url ni subida: se está enviando", [](Mensaje &) {}, V::fotoEnviando, "", ""},
        {"foto subiendo", [](Mensaje &m) { m.subiendo = true; }, V::fotoEnviando, "", ""},
        {"foto que no se subió",
         [](Mensaje &m) { m.falloSubida = true; }, V::pendiente, "Foto", "No se envió"},
        {"ver una vez ajena, una foto",
         [](Mensaje &m) {
             m.verUnaVez = true;
             m.url = QStringLiteral("https://x/f.jpg");
         },
         V::verUnaVez, "Foto para ver una vez", "Ábrela en tu teléfono."},
        {"ver una vez propia cuya subida falló: el mosaico, no la fila de fallo",
         [](Mensaje &m) {
             m.autorUid = m.miUid;
             m.verUnaVez = true;
             m.falloSubida = true;
         },
         V::verUnaVez, "Foto para ver una vez", "La enviaste para verse una sola vez."},
        {"álbum de ver una vez ajeno",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("galeria");
             m.verUnaVez = true;
             m.imagenes = {QStringLiteral("https://x/a"), QStringLiteral("https://x/b")};
         },
         V::verUnaVez, "Fotos para ver una vez", "Ábrelas en tu teléfono."},
        {"álbum de ver una vez de una foto",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("galeria");
             m.verUnaVez = true;
             m.imagenes = {QStringLiteral("https://x/a")};
         },
         V::verUnaVez, "Foto para ver una vez", "Ábrela en tu teléfono."},
        {"video de ver una vez: el video",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("video");
             m.verUnaVez = true;
             m.duracion = 75;
         },
         V::video, "Video", "1:15"},
        {"video subiendo: el video sin dirección",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("video");
             m.subiendo = true;
         },
         V::video, "Video", ""},
        {"video con tamaño y nombre",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("video");
             m.nombreArchivo = QStringLiteral("obra.mp4");
             m.duracion = 3600;
         },
         V::video, "obra.mp4", "60:00"},
        {"nota de voz subiendo",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("audio");
             m.subiendo = true;
         },
         V::pendiente, "Nota de voz", "Enviando…"},
        {"archivo subiendo sin nombre",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("archivo");
             m.subiendo = true;
         },
         V::pendiente, "Archivo", "Enviando…"},
        {"álbum que no se subió, tres vistas previas",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("galeria");
             m.falloSubida = true;
             m.previews = {QString(), QString(), QString()};
         },
         V::pendiente, "3 fotos", "No se envió"},
        {"álbum sin fotos y sin subida: se está enviando",
         [](Mensaje &m) { m.tipo = QStringLiteral("galeria"); }, V::fotoEnviando, "", ""},
        {"archivo",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("archivo");
             m.url = QStringLiteral("https://x/a.pdf");
         },
         V::archivo, "Archivo", ""},
        {"contacto pendiente nunca falla",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("contacto");
             m.falloSubida = true;
         },
         V::contacto, "Contacto", ""},
        {"ubicación", [](Mensaje &m) { m.tipo = QStringLiteral("ubicacion"); }, V::ubicacion, "", ""},
        {"zumbido", [](Mensaje &m) { m.tipo = QStringLiteral("zumbido"); }, V::zumbido, "Te enviaron un zumbido", ""},
    };
    for (const auto &c : casos) {
        Mensaje m = media("imagen");
        c.preparar(m);
        const TaEleccionMedia e = TaMediaBurbuja::elegir(m);
        EXPECT_EQ(e.vista, c.vista) << c.caso;
        EXPECT_EQ(e.titulo, QString::fromUtf8(c.titulo)) << c.caso;
        EXPECT_EQ(e.detalle, QString::fromUtf8(c.detalle)) << c.caso;
    }
    EXPECT_EQ(TaMediaBurbuja::detalleVideo(0, 0), QString());
    const QString kb = TaMediaBurbuja::detalleVideo(0, 2048);
    EXPECT_FALSE(kb.isEmpty());
    EXPECT_FALSE(kb.contains(u'·')); // a size alone
    EXPECT_EQ(TaMediaBurbuja::detalleVideo(75, 2048), QStringLiteral("1:15 · ") + kb);
    Mensaje album = media("galeria");
    album.previews = {QString(), QString(), QString()};
    album.pies = {QString(), QString()};
    EXPECT_EQ(TaMediaBurbuja::fotosDe(album), 3);
    EXPECT_EQ(TaMediaBurbuja::etiquetaEnviando(album), QStringLiteral("3 fotos. Se están enviando"));
}

// Sizes and hit zones of the media block, as data, at two widths.
TEST(BurbujaMedia, TamanosYZonasPorAncho)
{
    const QString almacen = QStringLiteral("http://127.0.0.1:9/almacen/o/");
    const AlmacenDePrueba prefijo(almacen); // pictures show only from the app's storage
    for (const double ancho : {360.0, 700.0}) {
        TaContextoBurbuja ctx;
        const double W = TaBurbujaMedidas::anchoContenido(TaBurbujaMedidas::anchoMax(ancho, false), false);

        Mensaje foto = media("imagen");
        foto.url = almacen + QStringLiteral("f.jpg");
        foto.ar = 0.5;
        auto d = TaDisenador::disenar(fila(foto), ctx, ancho);
        const QSizeF caja = TaDecodificacion::medidaCaja(0.5, W);
        ASSERT_TRUE(d.bloque(TaBloque::media)) << ancho;
        EXPECT_EQ(d.bloque(TaBloque::media)->rect.size(), caja) << ancho;
        EXPECT_EQ(zonasMedia(d), (QStringList{"media", "media:abrir"})) << ancho;
        // The picture is painted by the media painter in the block's rectangle.
        const auto trazo = std::find_if(d.trazos.cbegin(), d.trazos.cend(),
                                        [](const TaTrazoBurbuja &t) { return t.tipo == TaTrazoBurbuja::Tipo::media; });
        ASSERT_NE(trazo, d.trazos.cend());
        EXPECT_EQ(trazo->caja, d.bloque(TaBloque::media)->rect);
        EXPECT_EQ(trazo->mensaje->url, foto.url);

        Mensaje album = media("galeria");
        for (int i = 0; i < 9; ++i)
            album.imagenes << almacen + QStringLiteral("a%1.jpg").arg(i);
        d = TaDisenador::disenar(fila(album), ctx, ancho);
        QStringList esperadas{"media"};
        for (int i = 0; i < 6; ++i) // six tiles, the rest behind "+3"
            esperadas << QStringLiteral("media:foto:%1").arg(i);
        EXPECT_EQ(zonasMedia(d), esperadas) << ancho;
        EXPECT_EQ(d.bloque(TaBloque::media)->textos, QStringList{"9 fotos"});
        const QList<QRectF> celdas = TaBloquesMedia::celdasGaleria(9, QRectF(QPointF(), d.bloque(TaBloque::media)->rect.size()));
        EXPECT_EQ(zona(d, "media:foto:4")->rect, celdas[4].translated(d.bloque(TaBloque::media)->rect.topLeft()));

        Mensaje voz = media("audio");
        voz.url = almacen + QStringLiteral("v.m4a");
        voz.duracion = 42;
        d = TaDisenador::disenar(fila(voz), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), (QStringList{"media", "media:onda", "media:reproducir", "media:velocidad"}));
        const QRectF b = d.bloque(TaBloque::media)->rect;
        EXPECT_LE(b.width(), W);
        // The controls lie where the media painter draws them: play at the left, speed at the right.
        EXPECT_EQ(d.zonaEn(QPointF(b.left() + 20, b.center().y())), QStringLiteral("media:reproducir"));
        EXPECT_EQ(d.zonaEn(QPointF(b.right() - 10, b.center().y())), QStringLiteral("media:velocidad"));
        EXPECT_EQ(d.zonaEn(TaBloquesMedia::rectOnda(b, true).center()), QStringLiteral("media:onda"));
        // The footer shows the note's time: the waveform reaches the speed button.
        EXPECT_EQ(d.zonaEn(QPointF(b.right() - 60, b.center().y())), QStringLiteral("media:onda"));

        Mensaje lugar = media("ubicacion");
        lugar.ubicacion = QStringLiteral("Obra de la calle Mayor");
        d = TaDisenador::disenar(fila(lugar), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), QStringList{"media"}) << "sin coordenadas no abre mapas";
        EXPECT_EQ(d.bloque(TaBloque::media)->textos, (QStringList{"Obra de la calle Mayor", "Sin coordenadas"}));
        lugar.lat = 40.4168;
        lugar.lng = -3.7038;
        d = TaDisenador::disenar(fila(lugar), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), (QStringList{"media", "media:mapa"}));
        EXPECT_GT(d.bloque(TaBloque::media)->rect.height(), 100);

        Mensaje contacto = media("contacto");
        contacto.contactoNombre = QStringLiteral("Luis");
        d = TaDisenador::disenar(fila(contacto), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), QStringList{"media"}) << "sin teléfono ni correo no hay menú";
        EXPECT_GE(d.bloque(TaBloque::media)->rect.width(), std::min(std::max(W, 80.0), 168.0));
        contacto.contactoEmail = QStringLiteral("luis@ejemplo.com");
        d = TaDisenador::disenar(fila(contacto), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), (QStringList{"media", "media:contacto"}));
        EXPECT_GE(zona(d, "media:contacto")->rect.width(), 44); // the minimum hit area

        // A failed upload: one's own explains where to retry; somebody else's is not clickable.
        Mensaje fallo = media("archivo", QStringLiteral("yo"));
        fallo.falloSubida = true;
        d = TaDisenador::disenar(fila(fallo), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), (QStringList{"media", "media:noEstaAqui"}));
        EXPECT_EQ(d.bloque(TaBloque::media)->textos, (QStringList{"Archivo", "No se envió"}));
        fallo.autorUid = QStringLiteral("otra");
        d = TaDisenador::disenar(fila(fallo), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), QStringList{"media"});

        // View-once: a tile with its texts and no action.
        Mensaje unaVez = media("imagen");
        unaVez.url = almacen + QStringLiteral("u.jpg");
        unaVez.verUnaVez = true;
        d = TaDisenador::disenar(fila(unaVez), ctx, ancho);
        EXPECT_EQ(zonasMedia(d), QStringList{"media"});
        EXPECT_EQ(d.bloque(TaBloque::media)->textos, (QStringList{"Foto para ver una vez", "Ábrela en tu teléfono."}));
        EXPECT_EQ(d.bloque(TaBloque::media)->rect.width(), std::min(W, std::max(210.0, d.bloque(TaBloque::media)->rect.width())));
    }
}

// A voice note's playback is part of the row's state: a new layout, the painter drawing it.
TEST(BurbujaMedia, EstadoDeVozEnElDiseno)
{
    TaDisenador disenador;
    Mensaje voz = media("audio");
    voz.url = QStringLiteral("http://127.0.0.1:9/almacen/o/v.m4a");
    voz.duracion = 80;
    const TaFilaMensaje f = fila(voz);
    const auto quieta = disenador.diseno(f, 500);
    TaEstadoFila sonando;
    sonando.voz = TaEstadoVoz{true, 0.5, 1.5};
    sonando.tiempoVoz = QStringLiteral("0:40");
    const auto d = disenador.diseno(f, 500, sonando);
    EXPECT_NE(d, quieta);
    const auto trazo = std::find_if(d->trazos.cbegin(), d->trazos.cend(),
                                    [](const TaTrazoBurbuja &t) { return t.tipo == TaTrazoBurbuja::Tipo::media; });
    ASSERT_NE(trazo, d->trazos.cend());
    // The trace carries the row's playback and the bars the layout decided (seeded: no waveform).
    TaEstadoVoz sinBarras = trazo->voz;
    sinBarras.barras.clear();
    EXPECT_EQ(sinBarras, sonando.voz);
    EXPECT_EQ(trazo->voz.barras, TaBloquesMedia::barrasVoz(voz, trazo->caja, {}, true));
    // The footer shows the time, the row none of its own: its waveform takes that place.
    EXPECT_TRUE(d->bloque(TaBloque::pie)->textos.contains(QStringLiteral("0:40")));
    EXPECT_TRUE(trazo->opciones.tiempoFuera);
    EXPECT_GT(trazo->voz.barras.size(), TaBloquesMedia::barrasVoz(voz, trazo->caja, {}).size());
    EXPECT_EQ(zona(*d, "media:reproducir")->ayuda, QStringLiteral("Pausar"));
    EXPECT_EQ(disenador.diseno(f, 500, sonando), d); // the same state: the same layout
}

// What the voice player reports becomes the row's state: button, played part, speed, footer time.
TEST(BurbujaMedia, EstadoDeFilaDesdeElReproductor)
{
    const struct {
        TaEstadoVoz voz;
        qint64 duracion;
        const char *tiempo;
    } casos[] = {
        {{false, 0, 1}, 80, ""},       // not started: the footer keeps the duration
        {{true, 0, 1}, 80, "0:00"},    // just started
        {{true, 0.75, 1.5}, 80, "1:00"},
        {{false, 0.5, 2}, 125, "1:03"}, // paused half way
        {{true, 0.5, 1}, -4, "0:00"},   // a bad duration never goes negative
    };
    TaEstadoFila abierta;
    abierta.transcripcionAbierta = true;
    for (const auto &c : casos) {
        const TaEstadoFila e = TaAccionesMedia::conVoz(abierta, c.voz, c.duracion);
        EXPECT_EQ(e.tiempoVoz, QString::fromLatin1(c.tiempo)) << c.duracion << " " << c.voz.fraccion;
        EXPECT_EQ(e.voz, c.voz);
        EXPECT_TRUE(e.transcripcionAbierta); // the rest of the row's state stays
    }
}

// The record chip names the kind of card a message carries; none without a card.
TEST(BurbujaMedia, ChipDeTarjeta)
{
    const struct {
        const char *tipo;
        const char *registro;
        bool eliminado;
        const char *texto; // empty: no chip
        const char *simbolo;
    } casos[] = {
        {"registro", "decision", false, "Decisión", "checkmark.seal.fill"},
        {"registro", "compromiso", false, "Compromiso", "doc.text.fill"},
        {"registro", "", false, "Tarea", "checkmark.square.fill"},
        {"registro", "inventado", false, "Tarea", "checkmark.square.fill"}, // a kind it does not know
        {"encuesta", "", false, "Encuesta", "chart.bar.fill"},
        {"evento", "", false, "Evento", "calendar"},
        {"registro", "decision", true, "", ""}, // deleted
        {"texto", "", false, "", ""},
    };
    for (const auto &c : casos) {
        Mensaje m = media(c.tipo);
        m.registro = QString::fromLatin1(c.registro);
        m.eliminado = c.eliminado;
        const auto chip = TaMediaBurbuja::chipCard(m);
        EXPECT_EQ(chip.has_value(), *c.texto != 0) << c.tipo << "/" << c.registro;
        if (!chip)
            continue;
        EXPECT_EQ(chip->texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(chip->simbolo, QString::fromLatin1(c.simbolo));
        const QPixmap imagen = TaMediaBurbuja::imagenChip(*chip, 2);
        EXPECT_FALSE(imagen.isNull());
        EXPECT_EQ(imagen.devicePixelRatio(), 2);
    }
}

// The read-confirmation footer: the author's count, the reader's button or "Confirmado".
TEST(BurbujaMedia, PieDeLectura)
{
    const struct {
        int confirmados, destinatarios;
        const char *rotulo;
    } rotulos[] = {{0, 3, "Pendiente de leer"}, {0, 0, "Pendiente de leer"}, {1, 3, "1 de 3 leídos"},
                   {1, 1, "1 de 1 leídos"},     {1, 0, "1 leído"},           {2, 0, "2 leídos"}};
    for (const auto &c : rotulos)
        EXPECT_EQ(taRotuloLectura(c.confirmados, c.destinatarios), QString::fromUtf8(c.rotulo)) << c.rotulo;

    const struct {
        const char *caso;
        bool mio, confirme, gestos;
        const char *texto;
        bool pulsable;
    } casos[] = {
        {"autor", true, false, true, "1 de 3 leídos", false},
        {"lector sin confirmar", false, false, true, "Confirmar lectura", true},
        {"lector sin confirmar, sin gestos: el botón no responde", false, false, false, "Confirmar lectura", false},
        {"lector que confirmó", false, true, true, "Confirmado", false},
        {"lector que confirmó, sin gestos", false, true, false, "Confirmado", false},
    };
    for (const auto &c : casos) {
        Mensaje m = media("texto", c.mio ? QStringLiteral("yo") : QStringLiteral("otra"));
        m.texto = QStringLiteral("Leed esto");
        m.requiereConfirmacion = true;
        m.confirmadoPor = {QStringLiteral("luis")};
        if (c.confirme)
            m.confirmadoPor = {QStringLiteral("luis"), QStringLiteral("yo")};
        TaContextoBurbuja ctx;
        ctx.gestos = c.gestos;
        ctx.destinatariosLectura = 3;
        const TaDisenoBurbuja d = TaDisenador::disenar(fila(m), ctx, 500);
        const TaBloqueDiseno *b = d.bloque(TaBloque::lectura);
        ASSERT_TRUE(b) << c.caso;
        EXPECT_EQ(b->textos, QStringList{QString::fromUtf8(c.texto)}) << c.caso;
        EXPECT_EQ(zona(d, "confirmar") != nullptr, c.pulsable) << c.caso;
        // The author's sits at the bubble's trailing edge, a reader's at its leading edge.
        if (c.mio)
            EXPECT_DOUBLE_EQ(b->rect.right(), d.burbuja.right()) << c.caso;
        else
            EXPECT_DOUBLE_EQ(b->rect.left(), d.burbuja.left()) << c.caso;
    }
}

// A bubble painter with its remote pictures on a pipeline of its own (nothing answers its
// downloads: the tests put pictures in the memory cache themselves).
struct PintorConRemotas {
    QTemporaryDir dir;
    TaTuberiaImagen tuberia{dir.filePath(QStringLiteral("fotos"))};
    TaCacheImagenes cache;
    TaPintorImagenes remotas{nullptr, &tuberia, &cache};
    TaPintorBurbuja pintor;
    PintorConRemotas() { pintor.fijarImagenes(&remotas); }
};

// A row whose picture is still on its way is not kept as an image: when the picture arrives, the
// next paint shows it.
TEST(BurbujaMedia, LaFilaSinSuFotoNoSeGuardaComoImagen)
{
    const AlmacenDePrueba prefijo(QStringLiteral("http://127.0.0.1:9/almacen/o/"));
    ConApariencia clara(false);
    PintorConRemotas conRemotas;
    TaCacheImagenes &cache = conRemotas.cache;
    TaPintorBurbuja &pintor = conRemotas.pintor;
    Mensaje foto = media("imagen");
    foto.url = QStringLiteral("http://127.0.0.1:9/almacen/o/roja.png");
    foto.ar = 1;
    const TaFilaMensaje f = fila(foto);
    const QSize s = pintor.medir(f, 400);
    const auto d = pintor.diseno(f, 400);
    const QPoint centro = d->bloque(TaBloque::media)->rect.center().toPoint();
    const auto pintar = [&] { return filaPintada(pintor, f, s, Qt::white).pixelColor(centro); };
    EXPECT_NE(pintar(), QColor(Qt::red)); // its placeholder
    QImage roja(600, 600, QImage::Format_RGB32);
    roja.fill(Qt::red);
    cache.ofrecer(TaPedidoImagen{QUrl(foto.url), QSizeF(100, 100)}, TaImagenLista{roja, true, {}});
    EXPECT_EQ(pintar(), QColor(Qt::red));
    // Now complete, it is kept: painted again without its picture source it still shows it.
    pintor.fijarImagenes(nullptr);
    EXPECT_EQ(pintar(), QColor(Qt::red));
}

namespace {

const QString kAlmacen = QStringLiteral("http://127.0.0.1:9/almacen/o/");

struct ConPrefijo {
    QString antes = TaMiniatura::prefijoDescarga();
    explicit ConPrefijo(const QString &p) { TaMiniatura::fijarPrefijoDescarga(p); }
    ~ConPrefijo() { TaMiniatura::fijarPrefijoDescarga(antes); }
};

// Ana's conversation drawn with the full bubbles.
struct VistaConMedia : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }

    bool escribirMedia(const char *id, qint64 seg, std::vector<std::pair<std::string, db::Value>> campos)
    {
        std::map<std::string, db::Value> m{{"autorUid", db::Value(s(bea))},
                                           {"autorNombre", db::Value("Bea")},
                                           {"texto", db::Value("")},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + seg * 1000))}};
        for (auto &[k, v] : campos)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/chats/c1/mensajes/") + id,
                          db::Value(db::MapEntries(m.begin(), m.end())));
    }

    // The centre of zone `nombre` of row `clave`, in the list's viewport; null point when absent.
    std::optional<QPoint> puntoDe(const QString &clave, const QString &nombre)
    {
        ChatDetailView &v = *sa.vista;
        const int i = v.modelo()->filaDe(clave);
        if (i < 0)
            return std::nullopt;
        const QModelIndex indice = v.modelo()->index(i);
        v.lista()->scrollTo(indice, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        const QRect r = v.lista()->visualRect(indice);
        const auto d = burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho());
        const TaZonaDiseno *z = zona(*d, nombre);
        if (!z)
            return std::nullopt;
        return (z->rect.center() + QPointF(r.topLeft())).toPoint();
    }
};

} // namespace

TEST_F(VistaConMedia, ClicsEnMediaLleganAlVisorMapasYVoz)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    QStringList album;
    for (int i = 0; i < 4; ++i)
        album << kAlmacen + QStringLiteral("obra%1.jpg").arg(i);
    db::Array imagenes;
    for (const QString &u : album)
        imagenes.push_back(db::Value(s(u)));
    ASSERT_TRUE(escribirMedia("a-foto", 1, {{"tipo", db::Value("imagen")}, {"url", db::Value(s(kAlmacen + "plano.jpg"))},
                                            {"ar", db::Value(1.5)}, {"texto", db::Value("El plano nuevo")}}));
    ASSERT_TRUE(escribirMedia("b-album", 2, {{"tipo", db::Value("galeria")}, {"imagenes", db::Value(imagenes)}}));
    ASSERT_TRUE(escribirMedia("c-archivo", 3, {{"tipo", db::Value("archivo")}, {"url", db::Value(s(kAlmacen + "presupuesto.pdf"))},
                                               {"nombre", db::Value("presupuesto.pdf")}, {"tamano", db::Value(int64_t(245000))}}));
    ASSERT_TRUE(escribirMedia("d-lugar", 4, {{"tipo", db::Value("ubicacion")}, {"ubicacion", db::Value("Obra Mayor 12")},
                                             {"lat", db::Value(40.4168)}, {"lng", db::Value(-3.7038)}}));
    // A note outside the app's storage: the player refuses it (and no media backend is needed).
    ASSERT_TRUE(escribirMedia("e-voz", 5, {{"tipo", db::Value("audio")}, {"url", db::Value("https://ejemplo.test/nota.m4a")},
                                           {"duracion", db::Value(int64_t(80))}}));
    ASSERT_TRUE(escribirMedia("f-video", 6, {{"tipo", db::Value("video")}, {"url", db::Value(s(kAlmacen + "visita.mp4"))},
                                             {"ar", db::Value(1.78)}, {"duracion", db::Value(int64_t(75))}}));
    ASSERT_TRUE(escribirMedia("g-contacto", 7, {{"tipo", db::Value("contacto")}, {"contactoNombre", db::Value("Luis Gil")},
                                                {"contactoTel", db::Value("+34 600 000 000")},
                                                {"contactoEmail", db::Value("luis@ejemplo.com")}}));
    ASSERT_TRUE(escribirMedia("h-fallo", 8, {{"tipo", db::Value("archivo")}, {"falloSubida", db::Value(true)},
                                             {"nombre", db::Value("acta.docx")}, {"autorUid", db::Value(s(ana))}}));
    // Pictures already in the memory cache paint at once.
    const QColor colores[] = {QColor(0xE0, 0x53, 0x3D), QColor(0x2B, 0xAE, 0x66), QColor(0x8E, 0x44, 0xAD),
                              QColor(0xF3, 0x9C, 0x12), QColor(0x16, 0xA2, 0xB8)};
    QStringList conFoto = album;
    conFoto << kAlmacen + "plano.jpg";
    for (int i = 0; i < conFoto.size(); ++i) {
        QImage img(480, 320, QImage::Format_RGB32);
        img.fill(colores[i % 5]);
        TaCacheImagenes::compartida().ofrecer(TaPedidoImagen{QUrl(conFoto[i]), QSizeF(100, 100)},
                                              TaImagenLista{img, true, {}});
    }

    ChatDetailView &v = *sa.vista;
    v.resize(560, 900);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 8; }));
    TaAccionesMedia *acciones = v.accionesMedia();
    ASSERT_TRUE(acciones);
    QStringList abiertos;
    acciones->alAbrir = [&](const QString &url, const QString &nombre, const QString &) { abiertos << url + "|" + nombre; };
    std::optional<std::tuple<double, double, QString>> mapa;
    acciones->alMapa = [&](double lat, double lng, const QString &nombre) { mapa = {lat, lng, nombre}; };
    acciones->alElegir = [](const QStringList &opciones, QPoint, std::function<void(const QString &)> elegida) {
        EXPECT_EQ(opciones, (QStringList{"Copiar teléfono", "Copiar correo"}));
        elegida(QStringLiteral("Copiar correo"));
    };
    TaVozEnCurso voz;
    acciones->fijarVoz(&voz);

    const auto clic = [&](const char *clave, const char *nombre) {
        const std::optional<QPoint> p = puntoDe(QString::fromLatin1(clave), QString::fromLatin1(nombre));
        if (!p)
            return false;
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p);
        return true;
    };
    ASSERT_TRUE(clic("a-foto", "media:abrir"));
    ASSERT_TRUE(clic("b-album", "media:foto:2"));
    ASSERT_TRUE(clic("c-archivo", "media:abrir"));
    ASSERT_TRUE(clic("f-video", "media:ampliar"));
    EXPECT_EQ(abiertos, (QStringList{kAlmacen + "plano.jpg|", album[2] + "|", kAlmacen + "presupuesto.pdf|presupuesto.pdf",
                                     kAlmacen + "visita.mp4|"}));
    ASSERT_TRUE(clic("d-lugar", "media:mapa"));
    ASSERT_TRUE(mapa);
    EXPECT_DOUBLE_EQ(std::get<0>(*mapa), 40.4168);
    EXPECT_EQ(std::get<2>(*mapa), QStringLiteral("Obra Mayor 12"));
    ASSERT_TRUE(clic("g-contacto", "media:contacto"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("luis@ejemplo.com"));

    // One's own failed upload explains where to retry and offers to delete it.
    QStringList eliminados;
    acciones->alEliminar = [&](const Mensaje &m) { eliminados << m.id; };
    ASSERT_TRUE(clic("h-fallo", "media:noEstaAqui"));
    QMessageBox *caja = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (caja = v.window()->findChild<QMessageBox *>("noEstaAqui")) != nullptr; }));
    EXPECT_EQ(caja->windowTitle(), QStringLiteral("No está en este aparato"));
    EXPECT_EQ(caja->text(), QStringLiteral("Ábrelo donde lo mandaste para reintentar, o elimínalo."));
    QPushButton *eliminar = nullptr;
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == QStringLiteral("Eliminar"))
            eliminar = qobject_cast<QPushButton *>(b);
    ASSERT_TRUE(eliminar);
    eliminar->click();
    EXPECT_EQ(eliminados, QStringList{"h-fallo"});

    // The file's drag carries its storage URL.
    const std::optional<QPoint> enArchivo = puntoDe("c-archivo", "media:abrir");
    ASSERT_TRUE(enArchivo);
    std::unique_ptr<QMimeData> datos(acciones->arrastre(*enArchivo));
    ASSERT_TRUE(datos);
    EXPECT_EQ(datos->urls(), QList<QUrl>{QUrl(kAlmacen + "presupuesto.pdf")});
    // Pictures and album tiles drag out their own storage URL too; a place has nothing to drag.
    std::unique_ptr<QMimeData> foto(acciones->arrastre(*puntoDe("a-foto", "media:abrir")));
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->urls(), QList<QUrl>{QUrl(kAlmacen + "plano.jpg")});
    std::unique_ptr<QMimeData> tesela(acciones->arrastre(*puntoDe("b-album", "media:foto:2")));
    ASSERT_TRUE(tesela);
    EXPECT_EQ(tesela->urls(), QList<QUrl>{QUrl(album[2])});
    EXPECT_EQ(acciones->arrastre(*puntoDe("d-lugar", "media:mapa")), nullptr);

    // The voice note's controls reach the voice player: a note from elsewhere is refused, so
    // nothing plays and a scrub has nothing to move; the speed still cycles.
    ASSERT_TRUE(clic("e-voz", "media:reproducir"));
    EXPECT_EQ(voz.clave(), QString());
    ASSERT_TRUE(clic("e-voz", "media:onda"));
    EXPECT_EQ(voz.fraccion(), 0);
    ASSERT_TRUE(clic("e-voz", "media:velocidad"));
    EXPECT_EQ(voz.velocidad(), 1.5);
    capturarPng(&v, QStringLiteral("burbuja-media-clics"));
}

// Videos play inside their rows: a click on the poster plays the light copy (the full file when
// that fails) in one player for the row, frames are painted in the bubble, a second click pauses,
// rows that leave the screen pause, at most four players live; a double click or the viewer button
// opens the viewer.
TEST_F(VistaConMedia, VideoEnLaBurbuja)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    const char *filas[] = {"v1", "v2", "v3", "v4", "v5", "v6"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(escribirMedia(filas[i], i + 1,
                                  {{"tipo", db::Value("video")},
                                   {"url", db::Value(s(kAlmacen + QStringLiteral("visita%1.mp4").arg(i + 1)))},
                                   {"ar", db::Value(1.78)}, {"duracion", db::Value(int64_t(75))}}));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 520);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 6; }));
    TaAccionesMedia *acciones = v.accionesMedia();
    ASSERT_TRUE(acciones);
    QStringList abiertos;
    acciones->alAbrir = [&](const QString &url, const QString &, const QString &) { abiertos << url; };
    const auto clic = [&](const char *clave, const char *nombre) {
        const std::optional<QPoint> p = puntoDe(QString::fromLatin1(clave), QString::fromLatin1(nombre));
        if (!p)
            return false;
        // Clicks a double-click interval apart: two quick clicks on a video are a double click.
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p,
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        return true;
    };
    const auto centroFila = [&](const char *clave) {
        const std::optional<QPoint> p = puntoDe(QString::fromLatin1(clave), QStringLiteral("media:abrir"));
        return p ? v.lista()->viewport()->grab().toImage().pixelColor(*p) : QColor();
    };
    const auto jugadorDe = [&](const char *clave) {
        return static_cast<JugadorDePrueba *>(acciones->videos()->existente(QString::fromLatin1(clave)));
    };

    // The poster's click plays in the row, light copy first; the full file when it fails.
    const QUrl video1(kAlmacen + QStringLiteral("visita1.mp4"));
    ASSERT_NE(urlVideoLigero(video1), video1);
    ASSERT_TRUE(clic("v1", "media:abrir"));
    JugadorDePrueba *j1 = jugadorDe("v1");
    ASSERT_TRUE(j1);
    EXPECT_EQ(j1->fuentes.value(0), urlVideoLigero(video1));
    EXPECT_EQ(j1->estado(), TaJugador::Estado::Sonando);
    j1->ponerCarga(TaJugador::Carga::Fallo);
    EXPECT_EQ(j1->fuente(), video1);
    EXPECT_EQ(j1->estado(), TaJugador::Estado::Sonando);
    EXPECT_TRUE(abiertos.isEmpty());

    // A frame arrives: the bubble paints it where the poster was (and keeps painting new ones).
    for (const QColor color : {QColor(Qt::red), QColor(Qt::green)}) {
        QImage cuadro(320, 180, QImage::Format_RGB32);
        cuadro.fill(color);
        acciones->cuadroVideo(QStringLiteral("v1"), cuadro);
        EXPECT_EQ(centroFila("v1"), color);
    }
    // A second click pauses it (its frame stays); a third plays on in the same player.
    ASSERT_TRUE(clic("v1", "media:abrir"));
    EXPECT_EQ(j1->estado(), TaJugador::Estado::EnPausa);
    ASSERT_TRUE(clic("v1", "media:abrir"));
    EXPECT_EQ(j1->estado(), TaJugador::Estado::Sonando);
    EXPECT_EQ(jugadorDe("v1"), j1);

    // Scrolled away, it pauses (the list may still be laying its rows out: scroll until the end
    // really is at the bottom).
    EXPECT_TRUE(QTest::qWaitFor([&] {
        v.lista()->scrollToBottom();
        return j1->estado() == TaJugador::Estado::EnPausa;
    }, 5000));

    // At most four players: the least recently used one goes, its row shows its poster again.
    for (const char *clave : {"v2", "v3", "v4", "v5"})
        ASSERT_TRUE(clic(clave, "media:abrir")) << clave;
    EXPECT_EQ(acciones->videos()->vivos(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jugadores.vivos() == 4; }, 5000));
    EXPECT_EQ(jugadorDe("v1"), nullptr);
    EXPECT_NE(centroFila("v1"), QColor(Qt::green));

    // A double click opens the viewer and leaves nothing playing in the row.
    const std::optional<QPoint> p6 = puntoDe("v6", "media:abrir");
    ASSERT_TRUE(p6);
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p6);
    QTest::mouseDClick(v.lista()->viewport(), Qt::LeftButton, {}, *p6);
    EXPECT_EQ(abiertos, QStringList{kAlmacen + "visita6.mp4"});
    ASSERT_TRUE(jugadorDe("v6"));
    EXPECT_NE(jugadorDe("v6")->estado(), TaJugador::Estado::Sonando);
    // The viewer button too, pausing the row's video (v5 paused when v6 came to the centre).
    ASSERT_TRUE(jugadorDe("v5"));
    ASSERT_TRUE(clic("v5", "media:abrir"));
    EXPECT_EQ(jugadorDe("v5")->estado(), TaJugador::Estado::Sonando);
    ASSERT_TRUE(clic("v5", "media:ampliar"));
    EXPECT_EQ(abiertos.last(), kAlmacen + "visita5.mp4");
    EXPECT_EQ(jugadorDe("v5")->estado(), TaJugador::Estado::EnPausa);

    QImage cuadro(320, 180, QImage::Format_RGB32);
    cuadro.fill(QColor(0x2B, 0x6C, 0xB0));
    acciones->cuadroVideo(QStringLiteral("v5"), cuadro);
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        EXPECT_FALSE(capturarPng(&v, oscuro ? "burbuja-video-oscuro" : "burbuja-video-claro").isEmpty());
    }
}

// One thing plays at a time: a video started in a row pauses the voice note playing, a voice
// note pauses the video, and a video pauses another video.
TEST_F(VistaConMedia, UnaSolaCosaSuenaALaVez)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    QTemporaryDir dir;
    QFile nota(dir.filePath(QStringLiteral("nota.m4a")));
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write(QByteArray(64, 'n'));
    nota.close();
    ASSERT_TRUE(escribirMedia("a-voz", 1, {{"tipo", db::Value("audio")},
                                           {"url", db::Value(s(QUrl::fromLocalFile(nota.fileName()).toString()))},
                                           {"duracion", db::Value(int64_t(30))}}));
    ASSERT_TRUE(escribirMedia("b-video", 2, {{"tipo", db::Value("video")}, {"url", db::Value(s(kAlmacen + "b.mp4"))},
                                             {"ar", db::Value(3.0)}}));
    ASSERT_TRUE(escribirMedia("c-video", 3, {{"tipo", db::Value("video")}, {"url", db::Value(s(kAlmacen + "c.mp4"))},
                                             {"ar", db::Value(3.0)}}));
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    TaVozEnCurso voz;
    voz.fijarArchivos(&archivos);
    voz.permitirCarpeta(dir.path());
    ChatDetailView &v = *sa.vista;
    v.resize(560, 900);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 3; }));
    TaAccionesMedia *acciones = v.accionesMedia();
    ASSERT_TRUE(acciones);
    acciones->fijarVoz(&voz);
    const auto clic = [&](const char *clave, const char *nombre) {
        const std::optional<QPoint> p = puntoDe(QString::fromLatin1(clave), QString::fromLatin1(nombre));
        if (!p)
            return false;
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p);
        return true;
    };
    const auto video = [&](const char *clave) { return acciones->videos()->existente(QString::fromLatin1(clave)); };

    ASSERT_TRUE(clic("a-voz", "media:reproducir"));
    EXPECT_TRUE(voz.sonando());
    ASSERT_TRUE(clic("b-video", "media:abrir"));
    ASSERT_TRUE(video("b-video"));
    EXPECT_EQ(video("b-video")->estado(), TaJugador::Estado::Sonando);
    EXPECT_FALSE(voz.sonando());
    ASSERT_TRUE(clic("a-voz", "media:reproducir"));
    EXPECT_TRUE(voz.sonando());
    EXPECT_EQ(video("b-video")->estado(), TaJugador::Estado::EnPausa);
    ASSERT_TRUE(clic("b-video", "media:abrir"));
    ASSERT_TRUE(clic("c-video", "media:abrir"));
    ASSERT_TRUE(video("c-video"));
    EXPECT_EQ(video("c-video")->estado(), TaJugador::Estado::Sonando);
    EXPECT_EQ(video("b-video")->estado(), TaJugador::Estado::EnPausa);
    EXPECT_FALSE(voz.sonando());
}

// Voice notes in a real conversation: seeded bars until the measured waveform arrives, then the
// waveform resampled to the row's bars (the row painted again); each note's speed pill shows its
// own speed; dragging along the waveform of the note playing moves the player's position.
TEST_F(VistaConMedia, NotaDeVozOndaVelocidadYArrastre)
{
    QTemporaryDir dir;
    const auto nota = [&](const char *nombre) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, 'n'));
        return QUrl::fromLocalFile(f.fileName());
    };
    const QUrl urlA = nota("a.m4a"), urlB = nota("b.m4a");
    ASSERT_TRUE(escribirMedia("va", 1, {{"tipo", db::Value("audio")}, {"url", db::Value(s(urlA.toString()))},
                                        {"duracion", db::Value(int64_t(80))}}));
    ASSERT_TRUE(escribirMedia("vb", 2, {{"tipo", db::Value("audio")}, {"url", db::Value(s(urlB.toString()))},
                                        {"duracion", db::Value(int64_t(20))}, {"autorUid", db::Value(s(ana))}}));
    JugadoresDePrueba jugadores;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    TaOndasVoz ondas(archivos);
    TaVozEnCurso voz;
    voz.fijarArchivos(&archivos);
    voz.permitirCarpeta(dir.path());

    ChatDetailView &v = *sa.vista;
    v.resize(560, 500);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    TaAccionesMedia *acciones = v.accionesMedia();
    ASSERT_TRUE(acciones);
    acciones->fijarVoz(&voz);
    acciones->fijarOndas(&ondas);

    // The voice trace of a row as laid out now.
    const auto trazo = [&](const QString &clave) -> std::optional<TaTrazoBurbuja> {
        const int i = v.modelo()->filaDe(clave);
        if (i < 0)
            return std::nullopt;
        const auto d = burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho());
        for (const TaTrazoBurbuja &t : d->trazos)
            if (t.tipo == TaTrazoBurbuja::Tipo::media)
                return t;
        return std::nullopt;
    };
    const auto fotoFila = [&](const QString &clave) {
        const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(clave)));
        return v.lista()->viewport()->grab(r).toImage();
    };
    auto a = trazo("va");
    ASSERT_TRUE(a);
    const QList<float> sembradas = TaBloquesMedia::barrasVoz(*a->mensaje, a->caja, {}, true);
    EXPECT_EQ(a->voz.barras, sembradas);
    EXPECT_GE(sembradas.size(), 8);
    const QImage antes = fotoFila("va");

    // The waveform arrives: a loud start, then silence.
    QList<float> medida(TaOndaVoz::kMuestras, 0.f);
    for (int i = 0; i < 30; ++i)
        medida[i] = 1.f;
    ondas.ofrecer(urlA, medida);
    a = trazo("va");
    ASSERT_TRUE(a);
    const QList<float> medidas = TaBloquesMedia::barrasVoz(*a->mensaje, a->caja, medida, true);
    EXPECT_EQ(a->voz.barras, medidas);
    EXPECT_NE(medidas, sembradas);
    EXPECT_EQ(medidas.front(), 1.f);
    EXPECT_EQ(medidas.back(), 0.15f); // silence still shows a low bar
    EXPECT_EQ(trazo("vb")->voz.barras, TaBloquesMedia::barrasVoz(*trazo("vb")->mensaje, trazo("vb")->caja, {}, true));
    EXPECT_NE(fotoFila("va"), antes);

    // Each note's pill shows its own speed.
    const auto clic = [&](const char *clave, const char *nombre) {
        const std::optional<QPoint> p = puntoDe(QString::fromLatin1(clave), QString::fromLatin1(nombre));
        if (!p)
            return false;
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p);
        return true;
    };
    ASSERT_TRUE(clic("vb", "media:velocidad"));
    EXPECT_EQ(trazo("vb")->voz.velocidad, 1.5);
    EXPECT_EQ(trazo("va")->voz.velocidad, 1);

    // Playing A, then dragging along its waveform: the row (knob, played part, time) follows
    // the pointer, pinned to the ends beyond them, and keeps its measured bars; the player is
    // not touched until the drag ends, then sought once, where it ended.
    ASSERT_TRUE(clic("va", "media:reproducir"));
    EXPECT_EQ(voz.clave(), QStringLiteral("va"));
    JugadorDePrueba *j = jugadores.ultimo();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->velocidad(), 1);
    j->cargar(80000);
    j->fijarPosicion(8000);
    const auto ondaDe = [&](const QString &clave) {
        const int i = v.modelo()->filaDe(clave);
        const QRect fila = v.lista()->visualRect(v.modelo()->index(i));
        const auto d = burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho());
        const TaZonaDiseno *zonaOnda = zona(*d, "media:onda");
        return zonaOnda ? std::optional<QRectF>(zonaOnda->rect.translated(fila.topLeft()).adjusted(4, 10, -4, -10))
                        : std::nullopt;
    };
    const std::optional<QRectF> onda = ondaDe("va");
    ASSERT_TRUE(onda);
    const auto en = [](const QRectF &o, double f) { return QPointF(o.left() + f * o.width(), o.center().y()); };
    QWidget *vp = v.lista()->viewport();
    const auto enviar = [&](QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones) {
        QMouseEvent e(tipo, punto, vp->mapToGlobal(punto), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    QSignalSpy buscadas(j, &TaJugador::posicionCambio);
    enviar(QEvent::MouseButtonPress, en(*onda, 0.1), Qt::LeftButton);
    // Under 2 points it is not a drag yet.
    enviar(QEvent::MouseMove, en(*onda, 0.1) + QPointF(1, 0), Qt::LeftButton);
    EXPECT_NEAR(trazo("va")->voz.fraccion, 0.1, 0.02);
    const struct {
        double x, fraccion;
    } pasos[] = {{0.5, 0.5}, {0.25, 0.25}, {1.4, 1.0}, {-0.3, 0.0}, {0.75, 0.75}};
    for (const auto &p : pasos) {
        enviar(QEvent::MouseMove, en(*onda, p.x), Qt::LeftButton);
        EXPECT_NEAR(trazo("va")->voz.fraccion, p.fraccion, 0.02) << p.x;
        EXPECT_EQ(trazo("va")->voz.barras, medidas);
        EXPECT_EQ(acciones->tiempoVoz("va"), TaBloquesMedia::textoDuracion(std::llround(p.fraccion * 80))) << p.x;
        EXPECT_EQ(j->posicion(), 8000) << p.x;
    }
    EXPECT_TRUE(buscadas.isEmpty());
    enviar(QEvent::MouseButtonRelease, en(*onda, 0.75), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(buscadas.size(), 1);
    EXPECT_NEAR(double(j->posicion()), 60000, 80000 * 0.02);
    EXPECT_EQ(j->estado(), TaJugador::Estado::Sonando); // a playing note keeps playing
    EXPECT_NEAR(trazo("va")->voz.fraccion, 0.75, 0.02);

    // Dragging B, which is not playing: its row follows, nothing plays or seeks; the end
    // remembers the place for when B plays.
    const std::optional<QRectF> ondaB = ondaDe("vb");
    ASSERT_TRUE(ondaB);
    buscadas.clear();
    enviar(QEvent::MouseButtonPress, en(*ondaB, 0.2), Qt::LeftButton);
    enviar(QEvent::MouseMove, en(*ondaB, 0.4), Qt::LeftButton);
    EXPECT_NEAR(trazo("vb")->voz.fraccion, 0.4, 0.02);
    enviar(QEvent::MouseButtonRelease, en(*ondaB, 0.4), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(voz.clave(), QStringLiteral("va"));
    EXPECT_TRUE(buscadas.isEmpty());
    EXPECT_NEAR(voz.fraccionDe("vb"), 0.4, 0.02);
    EXPECT_NEAR(trazo("vb")->voz.fraccion, 0.4, 0.02);
    EXPECT_EQ(trazo("va")->voz.velocidad, 1);
    EXPECT_EQ(trazo("vb")->voz.velocidad, 1.5);

    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        EXPECT_FALSE(capturarPng(&v, oscuro ? "burbuja-voz-oscuro" : "burbuja-voz-claro").isEmpty());
    }
}

// The pinned band shows the record chip of a pinned message with a card, and none for a plain one.
TEST_F(VistaConMedia, BandaDeFijadosConChip)
{
    ASSERT_TRUE(escribirMedia("r1", 1, {{"tipo", db::Value("registro")}, {"registro", db::Value("decision")},
                                        {"texto", db::Value("Cambiamos de proveedor")}, {"fijado", db::Value(true)}}));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.bandaFijados()->isVisible(); }));
    EXPECT_FALSE(v.bandaFijados()->icon().isNull());
    EXPECT_EQ(v.bandaFijados()->accessibleDescription(), QStringLiteral("Decisión"));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        EXPECT_FALSE(capturarPng(&v, oscuro ? "burbuja-fijado-chip-oscuro" : "burbuja-fijado-chip-claro").isEmpty());
    }
    // A plain text pinned later takes the band: no chip.
    ASSERT_TRUE(escribirMedia("r2", 2, {{"texto", db::Value("Mañana a las 9")}, {"fijado", db::Value(true)}}));
    ASSERT_TRUE(esperarQue([&] { return v.bandaFijados()->text().contains(QStringLiteral("Mañana")); }));
    EXPECT_TRUE(v.bandaFijados()->icon().isNull());
    EXPECT_TRUE(v.bandaFijados()->accessibleDescription().isEmpty());

    // Its text reads in both appearances, whichever the view was built in: the ink of the
    // words (past the pin) against the band's own background.
    for (bool oscuro : {true, false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        QPushButton *banda = v.bandaFijados();
        const QRect donde(banda->mapTo(&v, QPoint(0, 0)), banda->size());
        const QImage franja = v.grab(donde).toImage().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> cuantos;
        for (int y = 0; y < franja.height(); ++y)
            for (int x = franja.width() / 4; x < franja.width(); ++x)
                ++cuantos[franja.pixel(x, y)];
        ASSERT_FALSE(cuantos.isEmpty());
        QRgb fondo = cuantos.cbegin().key();
        for (auto it = cuantos.cbegin(); it != cuantos.cend(); ++it)
            if (it.value() > cuantos.value(fondo))
                fondo = it.key();
        double mejor = 1;
        for (auto it = cuantos.cbegin(); it != cuantos.cend(); ++it)
            mejor = std::max(mejor, taContraste(taLuminancia(fondo), taLuminancia(it.key())));
        EXPECT_GE(mejor, 4.5) << (oscuro ? "oscuro" : "claro");
        EXPECT_EQ(TaApariencia::esOscura(QPalette(QColor(fondo))), oscuro);
        capturarPng(banda, oscuro ? "banda-fijados-oscuro" : "banda-fijados-claro");
    }
}

// Clicking "Confirmar lectura" records the confirmation on the service; the row then says "Confirmado".
TEST_F(VistaConMedia, ConfirmarLecturaDesdeLaBurbuja)
{
    ASSERT_TRUE(escribirMedia("leer", 1, {{"texto", db::Value("Leed el acta antes del lunes")},
                                          {"requiereConfirmacion", db::Value(true)}}));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 1; }));
    const std::optional<QPoint> p = puntoDe("leer", "confirmar");
    ASSERT_TRUE(p);
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *p);
    ASSERT_TRUE(esperarQue([&] {
        const int i = v.modelo()->filaDe("leer");
        return i >= 0 && v.modelo()->fila(i).mensaje->confirmadoPor.contains(ana);
    }));
    const int i = v.modelo()->filaDe("leer");
    const auto d = burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho());
    EXPECT_EQ(d->bloque(TaBloque::lectura)->textos, QStringList{"Confirmado"});
    EXPECT_FALSE(puntoDe("leer", "confirmar"));
}

TEST_F(VistaConMedia, Capturas)
{
    ConPrefijo prefijo(kAlmacen);
    db::Array imagenes;
    for (int i = 0; i < 7; ++i)
        imagenes.push_back(db::Value(s(kAlmacen + QStringLiteral("cap%1.jpg").arg(i))));
    const QColor colores[] = {QColor(0xE0, 0x53, 0x3D), QColor(0x2B, 0xAE, 0x66), QColor(0x8E, 0x44, 0xAD),
                              QColor(0xF3, 0x9C, 0x12), QColor(0x16, 0xA2, 0xB8), QColor(0xD8, 0x1B, 0x60)};
    for (int i = 0; i < 8; ++i) {
        QImage img(480, 320, QImage::Format_RGB32);
        img.fill(colores[i % 6]);
        const QString u = i < 7 ? kAlmacen + QStringLiteral("cap%1.jpg").arg(i) : kAlmacen + QStringLiteral("cap-plano.jpg");
        TaCacheImagenes::compartida().ofrecer(TaPedidoImagen{QUrl(u), QSizeF(100, 100)}, TaImagenLista{img, true, {}});
    }
    ASSERT_TRUE(escribirMedia("a", 1, {{"tipo", db::Value("imagen")}, {"url", db::Value(s(kAlmacen + "cap-plano.jpg"))},
                                       {"ar", db::Value(1.5)}, {"texto", db::Value("El plano nuevo")}}));
    ASSERT_TRUE(escribirMedia("b", 2, {{"tipo", db::Value("galeria")}, {"imagenes", db::Value(imagenes)},
                                       {"autorUid", db::Value(s(ana))}}));
    ASSERT_TRUE(escribirMedia("c", 3, {{"tipo", db::Value("archivo")}, {"url", db::Value(s(kAlmacen + "presupuesto.pdf"))},
                                       {"nombre", db::Value("presupuesto.pdf")}, {"tamano", db::Value(int64_t(245000))}}));
    ASSERT_TRUE(escribirMedia("d", 4, {{"tipo", db::Value("ubicacion")}, {"ubicacion", db::Value("Obra Mayor 12")},
                                       {"lat", db::Value(40.4168)}, {"lng", db::Value(-3.7038)}}));
    ASSERT_TRUE(escribirMedia("e", 5, {{"tipo", db::Value("audio")}, {"url", db::Value(s(kAlmacen + "nota.m4a"))},
                                       {"duracion", db::Value(int64_t(80))}, {"autorUid", db::Value(s(ana))}}));
    ASSERT_TRUE(escribirMedia("f", 6, {{"tipo", db::Value("video")}, {"url", db::Value(s(kAlmacen + "visita.mp4"))},
                                       {"ar", db::Value(1.78)}, {"duracion", db::Value(int64_t(75))}}));
    ASSERT_TRUE(escribirMedia("g", 7, {{"tipo", db::Value("contacto")}, {"contactoNombre", db::Value("Luis Gil")},
                                       {"contactoTel", db::Value("+34 600 000 000")}}));
    ASSERT_TRUE(escribirMedia("h", 8, {{"tipo", db::Value("imagen")}, {"verUnaVez", db::Value(true)},
                                       {"url", db::Value(s(kAlmacen + "secreta.jpg"))}}));
    ASSERT_TRUE(escribirMedia("i", 9, {{"tipo", db::Value("archivo")}, {"falloSubida", db::Value(true)},
                                       {"nombre", db::Value("acta.docx")}, {"autorUid", db::Value(s(ana))}}));
    ASSERT_TRUE(escribirMedia("j", 10, {{"tipo", db::Value("texto")}, {"texto", db::Value("¿Lo confirmáis?")},
                                        {"requiereConfirmacion", db::Value(true)}}));
    // Being sent: an album from its blurred previews, a voice note's pending row.
    const QString previa = [] {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(QColor(0x16, 0xA2, 0xB8));
        QByteArray datos;
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return QString::fromLatin1(datos.toBase64());
    }();
    ASSERT_TRUE(escribirMedia("k", 11, {{"tipo", db::Value("galeria")}, {"subiendo", db::Value(true)},
                                        {"previews", db::Value::array({db::Value(s(previa)), db::Value(s(previa)),
                                                                       db::Value(s(previa))})},
                                        {"autorUid", db::Value(s(ana))}}));
    ASSERT_TRUE(escribirMedia("l", 12, {{"tipo", db::Value("audio")}, {"subiendo", db::Value(true)},
                                        {"autorUid", db::Value(s(ana))}}));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 2600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 12; }));
    // An upload in progress has its own row at the end.
    QImage foto(320, 240, QImage::Format_RGB32);   // a queued photo's thumbnail
    foto.fill(QColor(220, 60, 40));
    v.ponerSubidas({TaSubidaEnCurso{"s1", "planos-obra.zip", 0.4}, TaSubidaEnCurso{"s2", "obra.jpg", 0.7, {}, foto}});
    const int k = v.modelo()->filaDe("k");
    ASSERT_GE(k, 0);
    EXPECT_EQ(burbuja->diseno(v.modelo()->fila(k), v.delegado()->ancho())->bloque(TaBloque::media)->textos,
              QStringList{"3 fotos. Se están enviando"});
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        v.lista()->scrollToTop();
        EXPECT_FALSE(capturarPng(&v, oscuro ? "burbuja-media-oscuro" : "burbuja-media-claro").isEmpty());
    }
}

// A row kept as an image (its poster shown) is not served from it once a video plays there: its
// frames show, and the play mark goes while it plays.
TEST(BurbujaMedia, UnVideoQueSuenaNoSaleDeLaImagenGuardada)
{
    ConApariencia clara(false);
    ConPrefijo prefijo(kAlmacen);
    PintorConRemotas conRemotas;
    TaCacheImagenes &cache = conRemotas.cache;
    TaPintorImagenes &remotas = conRemotas.remotas;
    TaPintorBurbuja &pintor = conRemotas.pintor;
    Mensaje video = media("video");
    video.url = kAlmacen + QStringLiteral("paseo.mp4");
    video.ar = 16.0 / 9.0;
    const TaFilaMensaje f = fila(video);
    const QSize s = pintor.medir(f, 400);
    const auto d = pintor.diseno(f, 400);
    const QRectF caja = d->bloque(TaBloque::media)->rect;
    // Beside the play mark, inside the picture.
    const QPoint punto = (caja.center() + QPointF(caja.width() / 4, 0)).toPoint();
    const auto pintar = [&] { return filaPintada(pintor, f, s, Qt::white); };
    // The poster arrives and the row is kept.
    QImage azul(1280, 720, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    const QUrl poster = *urlPosterParaPintar(video.url, false);
    cache.ofrecer(TaPedidoImagen{poster, QSizeF(1280, 720)}, TaImagenLista{azul, true, {}});
    const QImage conPoster = pintar();
    ASSERT_EQ(conPoster.pixelColor(punto), QColor(Qt::blue));
    ASSERT_EQ(pintar(), conPoster);
    // It plays: its frame, no play mark.
    QImage cuadro(320, 180, QImage::Format_RGB32);
    cuadro.fill(Qt::red);
    remotas.fijarVideo(QUrl(video.url), TaVideoEnLinea{cuadro, true});
    const QImage sonando = pintar();
    EXPECT_EQ(sonando.pixelColor(punto), QColor(Qt::red));
    EXPECT_EQ(sonando.pixelColor(caja.center().toPoint()), QColor(Qt::red));
    // Its player gone, the poster and the mark are back.
    remotas.quitarVideo(QUrl(video.url));
    EXPECT_EQ(pintar(), conPoster);
}

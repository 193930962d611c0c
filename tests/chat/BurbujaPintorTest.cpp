// The bubble painter behind the message list's delegate: sizes, hit zones through the row's
// rectangle, what painting puts on screen, and a showcase of every kind in light and dark.
#include "BurbujasDePrueba.h"
#include "FilaDePrueba.h"
#include "kit/TaGestosBurbuja.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace {

Mensaje base(const QString &id, bool mio)
{
    return mensajeDePrueba(id, mio, QString());
}

// One row of every kind the bubble draws.
// Pictures show only from the app's storage: the samples' pictures are there.
const QString kAlmacen = QStringLiteral("https://x/o/");

QList<TaFilaMensaje> muestrario()
{
    QList<TaFilaMensaje> r;
    TaFilaMensaje dia;
    dia.tipo = TaFilaMensaje::Tipo::separadorDia;
    dia.clave = QStringLiteral("dia");
    dia.texto = QStringLiteral("Hoy");
    r << dia;

    Mensaje t = base(QStringLiteral("t1"), false);
    t.texto =
        QStringLiteral("Hola equipo, **mañana** revisamos el _presupuesto_ a las 10. ¿Os va bien? https://tandelo.app");
    t.reacciones = {{QStringLiteral("a"), {QStringLiteral("👍")}},
                    {QStringLiteral("yo"), {QStringLiteral("👍")}},
                    {QStringLiteral("b"), {QStringLiteral("🚀")}}};
    t.fijado = true;
    r << fila(t);

    Mensaje c = base(QStringLiteral("t2"), true);
    c.texto = QStringLiteral("Me va bien. Llevo el informe.");
    c.cita = MsgCita{QStringLiteral("t1"), QStringLiteral("Marta Ruiz"), t.texto};
    c.editado = true;
    c.hilo = 3;
    c.hiloVistoN.insert(QStringLiteral("yo"), 1);
    r << fila(c);

    Mensaje f = base(QStringLiteral("t3"), true);
    f.texto = QStringLiteral("Esto no salió");
    f.envio = TaEstadoEnvio::fallido;
    r << fila(f);

    Mensaje img = base(QStringLiteral("i1"), false);
    img.tipo = QStringLiteral("imagen");
    img.url = QStringLiteral("https://x/o/foto.jpg");
    img.texto = QStringLiteral("La pizarra de hoy");
    img.registroTipo = QStringLiteral("tarea");
    img.reenviado = true;
    r << fila(img);

    Mensaje arch = base(QStringLiteral("a1"), true);
    arch.tipo = QStringLiteral("archivo");
    arch.url = QStringLiteral("https://x/plan.pdf");
    arch.nombreArchivo = QStringLiteral("Plan de ventas 2027.pdf");
    arch.tamano = 2'400'000;
    r << fila(arch);

    Mensaje voz = base(QStringLiteral("v1"), false);
    voz.tipo = QStringLiteral("audio");
    voz.url = QStringLiteral("https://x/nota.m4a");
    voz.duracion = 75;
    voz.transcripcion =
        QStringLiteral("Oye, que llego un poco tarde a la reunión porque hay mucho tráfico en la entrada de la ciudad, "
                       "empezad sin mí y luego me contáis lo que hayáis decidido sobre el presupuesto.");
    r << fila(voz);

    Mensaje ubi = base(QStringLiteral("u1"), true);
    ubi.tipo = QStringLiteral("ubicacion");
    ubi.lat = 40.4;
    ubi.lng = -3.7;
    ubi.ubicacion = QStringLiteral("Calle Mayor, 1");
    r << fila(ubi);

    Mensaje con = base(QStringLiteral("k1"), false);
    con.tipo = QStringLiteral("contacto");
    con.contactoNombre = QStringLiteral("Luis Gómez");
    con.contactoTel = QStringLiteral("+34 600 000 000");
    r << fila(con);

    Mensaje enc = base(QStringLiteral("p1"), false);
    enc.tipo = QStringLiteral("encuesta");
    enc.pregunta = QStringLiteral("¿Qué día hacemos la cena de equipo?");
    enc.opciones = {QStringLiteral("Jueves"), QStringLiteral("Viernes"), QStringLiteral("Sábado")};
    enc.votos = {{QStringLiteral("yo"), 1}, {QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}};
    r << fila(enc);

    Mensaje reg = base(QStringLiteral("r1"), true);
    reg.tipo = QStringLiteral("registro");
    reg.registroTipo = QStringLiteral("compromiso");
    reg.titulo = QStringLiteral("Enviar el presupuesto revisado al cliente");
    reg.registroResponsable = QStringLiteral("Marta Ruiz");
    r << fila(reg);

    Mensaje ev = base(QStringLiteral("e1"), false);
    ev.tipo = QStringLiteral("evento");
    ev.titulo = QStringLiteral("Cena de equipo");
    ev.fechaEvento = QDateTime(QDate(2026, 12, 19), QTime(21, 0));
    ev.ubicacion = QStringLiteral("La Tasca");
    r << fila(ev);

    Mensaje link = base(QStringLiteral("l1"), false);
    link.texto = QStringLiteral("Mirad esto tandelo://m/emp/chat/t1");
    r << fila(link);

    Mensaje his = base(QStringLiteral("h1"), false);
    his.respHistoria =
        MsgRespHistoria{QStringLiteral("imagen"), {}, QStringLiteral("Qué vistas"), 0xFF3A7BD5, QStringLiteral("yo")};
    his.texto = QStringLiteral("¡Precioso!");
    r << fila(his);

    Mensaje post = base(QStringLiteral("po1"), true);
    post.tipo = QStringLiteral("post");
    post.postId = QStringLiteral("post9");
    post.postAutor = QStringLiteral("Ana");
    post.postImagen = QStringLiteral("https://x/p.jpg");
    post.texto = QStringLiteral("Cerramos el trimestre por encima del objetivo.");
    r << fila(post);

    Mensaje conf = base(QStringLiteral("c1"), false);
    conf.texto = QStringLiteral("Leed el protocolo nuevo antes del lunes.");
    conf.requiereConfirmacion = true;
    conf.importante = true;
    r << fila(conf);

    TaFilaMensaje div;
    div.tipo = TaFilaMensaje::Tipo::divisorNoLeidos;
    div.clave = QStringLiteral("div");
    r << div;

    Mensaje zum = base(QStringLiteral("z1"), false);
    zum.tipo = QStringLiteral("zumbido");
    r << fila(zum);

    Mensaje del = base(QStringLiteral("d1"), false);
    del.eliminado = true;
    r << fila(del);

    TaFilaMensaje sub;
    sub.tipo = TaFilaMensaje::Tipo::subida;
    sub.clave = QStringLiteral("s1");
    sub.texto = QStringLiteral("fotos-obra.zip");
    sub.progreso = 0.35;
    r << sub;
    return r;
}

// Media blocks the showcase leaves out: a video with its duration, an album with a "+N" badge, a
// voice note half played at 1.5×, a file without a size, a place without coordinates.
QList<TaFilaMensaje> masMedia()
{
    QList<TaFilaMensaje> r;
    Mensaje video = base(QStringLiteral("mv"), true);
    video.tipo = QStringLiteral("video");
    video.url = QStringLiteral("https://x/v.mp4");
    video.ar = 1.6;
    video.duracion = 754;
    r << fila(video);
    Mensaje album = base(QStringLiteral("mg"), false);
    album.tipo = QStringLiteral("galeria");
    for (int i = 0; i < 9; ++i)
        album.imagenes << QStringLiteral("https://x/o/g%1.jpg").arg(i);
    r << fila(album);
    Mensaje voz = base(QStringLiteral("mz"), true);
    voz.tipo = QStringLiteral("audio");
    voz.url = QStringLiteral("https://x/nota2.m4a");
    voz.duracion = 3725;
    TaFilaMensaje fv = fila(voz);
    r << fv;
    Mensaje archivo = base(QStringLiteral("ma"), false);
    archivo.tipo = QStringLiteral("archivo");
    archivo.url = QStringLiteral("https://x/docs/acta%20de%20la%20reuni%C3%B3n%20del%20martes.docx");
    r << fila(archivo);
    Mensaje lugar = base(QStringLiteral("mu"), false);
    lugar.tipo = QStringLiteral("ubicacion");
    r << fila(lugar);
    return r;
}

// Paints rows one under another, as the list does.
class Lienzo : public QWidget {
public:
    Lienzo(TaPintorBurbuja &pintor, QList<TaFilaMensaje> filas, bool oscuro, int ancho)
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

TEST(BurbujaPintor, MideYNombraZonasEnElRectanguloDeLaFila)
{
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    pintor.fijarContexto(ctx);
    Mensaje m = base(QStringLiteral("x"), false);
    m.texto = QStringLiteral("Hola");
    m.hilo = 2;
    const TaFilaMensaje f = fila(m);
    const QSize s = pintor.medir(f, 500);
    EXPECT_EQ(s.width(), 500);
    const auto d = pintor.diseno(f, 500);
    EXPECT_EQ(s.height(), int(std::ceil(d->tamano.height())));
    // The row may sit anywhere in the list: zones are relative to its rectangle.
    const QRect rect(0, 300, 500, s.height());
    const QPointF chip = d->bloque(TaBloque::hilo)->rect.center();
    EXPECT_EQ(pintor.zona(f, rect, rect.topLeft() + chip.toPoint()), QStringLiteral("hilo"));
    EXPECT_EQ(pintor.zona(f, rect, chip.toPoint()), QString()); // above the row: nothing
    EXPECT_EQ(pintor.disenador().construidos(), 1u);            // one layout served all of it
}

TEST(BurbujaPintor, PintaRellenoYSeleccion)
{
    ConApariencia clara(false);
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.colorMarca = 0xFF2BAE66;
    pintor.fijarContexto(ctx);
    Mensaje m = base(QStringLiteral("y"), true);
    m.texto = QStringLiteral("Un mensaje propio bastante largo para tener sitio");
    const TaFilaMensaje f = fila(m);
    const QSize s = pintor.medir(f, 400);
    const auto d = pintor.diseno(f, 400);
    const auto pintar = [&](bool seleccionado) { return filaPintada(pintor, f, s, Qt::black, seleccionado); };
    const QImage normal = pintar(false);
    // Own bubbles are filled with the company's solid colour; outside, the row stays untouched.
    const QColor fuera = normal.pixelColor(2, 2);
    EXPECT_EQ(fuera, QColor(Qt::black));
    const QPoint dentro(int(d->burbuja.left() + 4), int(d->burbuja.center().y()));
    EXPECT_EQ(normal.pixelColor(dentro), TaColor::marcaSolida(0xFF2BAE66).resolver(false));
    // Selected: the border in the accent along the edge.
    const QImage sel = pintar(true);
    const QPoint borde(int(d->burbuja.left()), int(d->burbuja.center().y()));
    EXPECT_NE(sel.pixelColor(borde), normal.pixelColor(borde));
}

TEST(BurbujaPintor, LaImagenGuardadaDeUnaFilaSigueASuContenido)
{
    ConApariencia clara(false);
    TaPintorBurbuja pintor;
    Mensaje m = base(QStringLiteral("z"), false);
    m.texto = QStringLiteral("Primera versión");
    TaFilaMensaje f = fila(m);
    const auto pintar = [&](const TaFilaMensaje &fl, bool seleccionado) {
        return filaPintada(pintor, fl, pintor.medir(fl, 400), Qt::white, seleccionado);
    };
    // Painted again from its kept image: the same pixels as the first time.
    const QImage primera = pintar(f, false);
    EXPECT_EQ(pintar(f, false), primera);
    // Selected, then edited: neither is served from the image kept before.
    EXPECT_NE(pintar(f, true), primera);
    f.mensaje.editar().texto = QStringLiteral("Segunda versión, editada");
    f.mensaje.editar().editado = true;
    f.revision = 2;
    EXPECT_NE(pintar(f, false), primera);
    // A screen and a half of other rows later, the first one still paints the same.
    for (int i = 0; i < int(TaPintorBurbuja::kImagenes) + 5; ++i) {
        Mensaje otro = base(QStringLiteral("o%1").arg(i), i % 2 == 0);
        otro.texto = QStringLiteral("Otro %1").arg(i);
        pintar(fila(otro), false);
    }
    TaFilaMensaje original = fila(m);
    EXPECT_EQ(pintar(original, false), primera);
}

// A list standing still keeps no rows as images: each row is painted once, straight onto it, with
// the pixels of an image of it (within the tolerance of LaImagenDeLaFilaIgualQuePintarDirecto);
// while it moves, rows painted are kept, and standing still
// again lets them go.
TEST(BurbujaPintor, SoloGuardaImagenesDeFilasMientrasLaListaSeMueve)
{
    ConApariencia clara(false);
    TaPintorBurbuja pintor;
    QList<TaFilaMensaje> filas;
    for (int i = 0; i < 6; ++i) {
        Mensaje m = base(QStringLiteral("q%1").arg(i), i % 2 == 0);
        m.texto = QStringLiteral("Mensaje %1 con algo más de texto para la burbuja").arg(i);
        filas << fila(m);
    }
    const auto pintarTodas = [&] {
        QList<QImage> r;
        for (const TaFilaMensaje &f : filas)
            r << filaPintada(pintor, f, pintor.medir(f, 420), Qt::white);
        return r;
    };
    ASSERT_TRUE(pintor.enMovimiento());   // by default, as a list being scrolled
    const QList<QImage> moviendo = pintarTodas();
    EXPECT_EQ(pintor.imagenesGuardadas(), std::size_t(filas.size()));

    pintor.fijarEnMovimiento(false);
    EXPECT_EQ(pintor.imagenesGuardadas(), 0u);
    const QList<QImage> quieta = pintarTodas();
    EXPECT_EQ(pintarTodas(), quieta);   // painted again: still nothing kept
    EXPECT_EQ(pintor.imagenesGuardadas(), 0u);
    for (qsizetype i = 0; i < filas.size(); ++i)
        EXPECT_LE(diferenciaMaxima(quieta[i], moviendo[i]), 2) << "fila " << i;   // as LaImagenDeLaFila…

    pintor.fijarEnMovimiento(true);
    pintarTodas();
    EXPECT_EQ(pintor.imagenesGuardadas(), std::size_t(filas.size()));
}

// Rows measured ahead of showing use the laid-out texts the memo holds but leave none in it; a row
// laid out to be shown keeps its texts (and measures the same).
TEST(BurbujaPintor, LasFilasMedidasDePasoNoGuardanSusTextos)
{
    ConApariencia clara(false);
    TaPintorBurbuja::olvidarCompartido();
    TaPintorBurbuja pintor;
    QList<TaFilaMensaje> filas;
    for (int i = 0; i < 40; ++i) {
        Mensaje m = base(QStringLiteral("p%1").arg(i), i % 3 == 0);
        m.texto = QStringLiteral("Texto número %1 del historial, medido antes de verse").arg(i);
        m.ts = QDateTime(QDate(2026, 12, 17), QTime(8, i));
        filas << fila(m);
    }
    QList<QSize> dePaso;
    for (const TaFilaMensaje &f : filas)
        dePaso << pintor.medirDePaso(f, 420);
    EXPECT_EQ(TaPiezasBurbuja::textosGuardados(), 0u);
    EXPECT_EQ(pintor.disenador().entradas(), 0);
    for (qsizetype i = 0; i < filas.size(); ++i)
        EXPECT_EQ(pintor.medir(filas[i], 420), dePaso[i]) << "fila " << i;
    EXPECT_GE(TaPiezasBurbuja::textosGuardados(), std::size_t(filas.size()));
    TaPintorBurbuja::olvidarCompartido();
}

// A conversation left keeps the layouts of the rows a return shows first (the ones handed in, its
// last), whichever were used last; once it is squeezed, the shared memo holds just the texts those
// kept layouts use (what a painter that laid out only them holds), and a kept row is not laid out
// again.
TEST(BurbujaPintor, AlDejarUnaConversacionQuedaLoQueMuestraUnaVuelta)
{
    QList<TaFilaMensaje> filas;
    for (int i = 0; i < 60; ++i) {
        Mensaje m = base(QStringLiteral("d%1").arg(i), i % 4 == 0);
        m.texto = QStringLiteral("Mensaje %1 de una conversación larga, leído al subir").arg(i);
        m.ts = QDateTime(QDate(2026, 12, 30), QTime(9, i));
        filas << fila(m);
    }
    const QList<TaFilaMensaje> vuelta = filas.mid(50);   // the end: where a return lands
    QStringList claves;
    for (const TaFilaMensaje &f : vuelta)
        claves << f.clave;

    // What laying out the rows of a return alone keeps in the memo.
    TaPintorBurbuja::olvidarCompartido();
    std::size_t soloVuelta = 0;
    {
        TaPintorBurbuja solo;
        solo.fijarConversacion(QStringLiteral("c1"));
        for (const TaFilaMensaje &f : vuelta)
            solo.medir(f, 420);
        soloVuelta = TaPiezasBurbuja::textosGuardados();
    }
    ASSERT_GT(soloVuelta, 0u);

    TaPintorBurbuja::olvidarCompartido();
    TaPintorBurbuja pintor;
    pintor.fijarConversacion(QStringLiteral("c1"));
    // The end first (the opening), then up through the rest: the rows used last are the first ones.
    for (qsizetype i = filas.size() - 1; i >= 0; --i)
        pintor.medir(filas[i], 420);
    ASSERT_GT(TaPiezasBurbuja::textosGuardados(), soloVuelta);
    pintor.fijarConversacion(QStringLiteral("c2"));
    pintor.dejarConversacion(QStringLiteral("c1"), claves);
    pintor.soltarSinUso();
    EXPECT_EQ(TaPiezasBurbuja::textosGuardados(), soloVuelta);

    pintor.fijarConversacion(QStringLiteral("c1"));
    EXPECT_EQ(pintor.disenador().entradas(), int(vuelta.size()));
    for (qsizetype i = 0; i < filas.size(); ++i)
        EXPECT_EQ(pintor.medirGuardado(filas[i], 420).has_value(), i >= 50) << "fila " << i;
    const quint64 construidos = pintor.disenador().construidos();
    for (const TaFilaMensaje &f : vuelta)
        pintor.medir(f, 420);
    EXPECT_EQ(pintor.disenador().construidos(), construidos);
    pintor.medir(filas.first(), 420);
    EXPECT_EQ(pintor.disenador().construidos(), construidos + 1);
    TaPintorBurbuja::olvidarCompartido();
}

TEST(BurbujaPintor, Muestrario)
{
    const AlmacenDePrueba almacen(kAlmacen);
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        TaPintorBurbuja pintor;
        TaContextoBurbuja ctx;
        ctx.esGrupo = true;
        ctx.recibos.otros = {QStringLiteral("marta")};
        ctx.recibos.todosLeyeron = true;
        ctx.destinatariosLectura = 5;
        pintor.fijarContexto(ctx);
        TaEstadoFila abierta;
        abierta.transcripcionAbierta = false;
        Lienzo lienzo(pintor, muestrario(), oscuro, 460);
        // Every kind took room and painted something.
        EXPECT_GT(lienzo.height(), 20 * 40);
        const QString ruta = capturarPng(&lienzo, oscuro ? QStringLiteral("burbuja-muestrario-oscuro")
                                                         : QStringLiteral("burbuja-muestrario-claro"));
        EXPECT_FALSE(ruta.isEmpty());
    }
}

// Every symbol a bubble, its menu or its swipe actions show has a glyph (no fallback mark).
TEST(BurbujaPintor, SimbolosConGlifo)
{
    const AlmacenDePrueba almacen(kAlmacen);
    QSet<QString> simbolos;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    for (const TaFilaMensaje &f : muestrario()) {
        for (const TaTrazoBurbuja &t : TaDisenador::disenar(f, ctx, 460).trazos)
            if (t.tipo == TaTrazoBurbuja::Tipo::simbolo)
                simbolos << t.simbolo;
        Mensaje m = f.mensaje;
        TaOfertaMensaje o = TaOfertaMensaje::de(m);
        o.info = o.transcribir = o.nuevaSolicitud = o.nuevoEvento = o.cerrarRegistro = true;
        std::function<void(const QList<TaEntradaMenu> &)> recorrer = [&](const QList<TaEntradaMenu> &es) {
            for (const TaEntradaMenu &e : es) {
                if (!e.simbolo.isEmpty())
                    simbolos << e.simbolo;
                recorrer(e.hijos);
            }
        };
        recorrer(TaMenuBurbuja::construir(m, o, true));
        for (const TaAccionGesto &g : TaGestosBurbuja::izquierda(std::nullopt) + TaGestosBurbuja::derecha(m, true))
            simbolos << g.simbolo;
    }
    EXPECT_GT(simbolos.size(), 30);
    for (const QString &s : std::as_const(simbolos))
        EXPECT_TRUE(TaIconos::conoce(s)) << s.toStdString();
}

// The painter resolves colours for the appearance in force and lays rows out again when it flips.
TEST(BurbujaPintor, SigueLaApariencia)
{
    TaPintorBurbuja pintor;
    Mensaje m = base(QStringLiteral("ap"), false);
    m.texto = QStringLiteral("Hola");
    const TaFilaMensaje f = fila(m);
    std::shared_ptr<const TaDisenoBurbuja> claro, oscuro;
    {
        ConApariencia a(false);
        claro = pintor.diseno(f, 400);
    }
    {
        ConApariencia a(true);
        oscuro = pintor.diseno(f, 400);
    }
    ASSERT_NE(claro, oscuro);
    // Somebody else's bubble is filled with the surface colour of each appearance.
    const auto relleno = [](const TaDisenoBurbuja &d) {
        for (const TaTrazoBurbuja &t : d.trazos)
            if (t.tipo == TaTrazoBurbuja::Tipo::forma && t.camino == d.forma)
                return t.relleno.color();
        return QColor();
    };
    EXPECT_EQ(relleno(*claro), TaColor::superficie().resolver(false));
    EXPECT_EQ(relleno(*oscuro), TaColor::superficie().resolver(true));
}

// Bubble shapes are copied from a small filled image in nine slices instead of being filled one by
// one, symbols and avatars from kept images of them; the pixels must be those of painting each
// directly. Every kind of the showcase plus
// right-to-left text, selected rows, a coloured chat background, light and dark, two widths and
// fractional origins, device pixel ratios 1 and 2 (the latter always filled directly), each painted
// both ways over an opaque and a transparent background.
// Tolerance: none (the copies blend the same premultiplied values the fill would).
TEST(BurbujaPintor, NueveTrozosIgualQueRellenarDirecto)
{
    const AlmacenDePrueba almacen(kAlmacen);
    QList<TaFilaMensaje> filas = muestrario();
    Mensaje rtl = base(QStringLiteral("rtl"), false);
    rtl.texto = QStringLiteral("مرحبا بالجميع، الاجتماع غدا في العاشرة صباحا إن شاء الله ونراجع الميزانية");
    filas << fila(rtl);
    Mensaje alto = base(QStringLiteral("alto"), true);
    alto.texto = QStringLiteral("Una línea\nOtra línea\nY otra más\ncon bastante texto para que la burbuja sea alta y "
                                "ancha, como un mensaje largo de verdad 👍🚀 con emoji.\nFin");
    alto.reacciones = {{QStringLiteral("a"), {QStringLiteral("👍")}}};
    alto.fijado = true;
    filas << fila(alto);
    Mensaje corto = base(QStringLiteral("ok"), true);
    corto.texto = QStringLiteral("Ok");
    filas << fila(corto);
    filas << masMedia();

    int comparadas = 0, avatares = 0, simbolos = 0;
    const std::size_t trozosAntes = TaPintorBurbuja::formasEnTrozos();
    for (bool oscuro : {false, true}) {
        for (bool coloreado : {false, true}) {
            ConApariencia apariencia(oscuro);
            TaPintorBurbuja pintor;
            TaContextoBurbuja ctx;
            ctx.esGrupo = true;
            ctx.fondoColoreado = coloreado;
            ctx.colorMarca = 0xFF2BAE66;
            ctx.recibos.otros = {QStringLiteral("marta")};
            pintor.fijarContexto(ctx);
            for (int ancho : {460, 333}) {
                for (const TaFilaMensaje &f : std::as_const(filas)) {
                    const auto d = pintor.diseno(f, ancho);
                    for (const TaTrazoBurbuja &t : d->trazos) {
                        avatares += t.tipo == TaTrazoBurbuja::Tipo::avatar;
                        simbolos += t.tipo == TaTrazoBurbuja::Tipo::simbolo;
                    }
                    const QSize s(ancho + 2, int(std::ceil(d->tamano.height())) + 2);
                    for (const qreal escala : {1.0, 2.0})
                        for (bool seleccionado : {false, true}) {
                            for (const QPointF origen : {QPointF(0, 0), QPointF(0.5, 0.25), QPointF(1, 0.6)}) {
                                for (const QColor fondo :
                                     {QColor(Qt::transparent), TaColor::fondoChat().resolver(oscuro)}) {
                                    const auto pintar = [&](TaPintorBurbuja::Relleno modo) {
                                        QImage img((QSizeF(s) * escala).toSize(), QImage::Format_ARGB32_Premultiplied);
                                        img.setDevicePixelRatio(escala);
                                        img.fill(fondo);
                                        QPainter p(&img);
                                        TaPintorBurbuja::pintarDiseno(p, *d, origen, seleccionado, nullptr, {}, modo);
                                        p.end();
                                        return img;
                                    };
                                    const QImage directo = pintar(TaPintorBurbuja::Relleno::directo);
                                    const QImage trozos = pintar(TaPintorBurbuja::Relleno::enTrozos);
                                    ASSERT_TRUE(trozos == directo)
                                        << f.clave.toStdString() << " ancho " << ancho << " oscuro " << oscuro
                                        << " escala " << escala << " seleccionado " << seleccionado << " origen "
                                        << origen.x() << "," << origen.y();
                                    ++comparadas;
                                }
                            }
                        }
                }
            }
        }
    }
    EXPECT_GT(comparadas, 1000);
    EXPECT_GT(avatares, 0);
    EXPECT_GT(simbolos, 10);
    // Most bubbles went through the slices (the comparison is not between two direct fills).
    EXPECT_GT(TaPintorBurbuja::formasEnTrozos() - trozosAntes, std::size_t(comparadas) / 2);
}


// What the list shows of a row (`pintar`: the row's image, made only over the columns its layout
// draws on, bubble shapes in slices, symbols from kept images; a second paint from the kept image)
// must be what painting its layout straight onto the row gives, every shape filled and every
// symbol drawn on the spot. Representative rows, light and dark, selected or not, at two pixel
// ratios, over the chat's own background, at several places in the list.
// Tolerance: two units of one channel, from the antialiased edges of stacked translucent shapes
// (shadow, fill, border) composed onto the transparent image first; a glyph blended onto the
// image's translucent pixels instead of the row's opaque ones differed by 26, and a glyph or a
// shape cut off or moved by a pixel differs by far more.
TEST(BurbujaPintor, LaImagenDeLaFilaIgualQuePintarDirecto)
{
    const AlmacenDePrueba almacen(kAlmacen);
    struct Caso {
        const char *nombre;
        bool mio;
        const char *texto;
    };
    const Caso casos[] = {
        {"plano", false, "Hola, ¿quedamos mañana a las diez?"},
        {"corto", true, "Ok"},
        {"negrita", true, "Llevo el **informe** revisado y el _anexo_ también"},
        {"enlace", false, "Mirad la propuesta: https://tandelo.app/propuesta y decidme"},
        {"emoji", true, "Vale 👍🚀 nos vemos allí 🎉"},
        {"arabe", false, "مرحبا بالجميع، الاجتماع غدا في العاشرة صباحا"},
        {"hebreo", false, "שלום לכולם, הפגישה מחר בעשר בבוקר"},
        {"mezcla", true, "Reunión con Λάμπρος и Дмитрий: مرحبا 你好 ok"},
        {"palabraLarga", false, "Supercalifragilisticoespialidosoyademasmuchomaslargoquelaburbujaentera sin espacios"},
        {"cursiva", false, "_ffff jjj fff_ con letras que sobresalen"},
    };
    QList<TaFilaMensaje> filas;
    for (const Caso &c : casos) {
        Mensaje m = base(QString::fromUtf8(c.nombre), c.mio);
        m.texto = QString::fromUtf8(c.texto);
        filas << fila(m);
    }
    {
        Mensaje m = base(QStringLiteral("cita"), true);
        m.texto = QStringLiteral("Me va bien");
        m.cita = MsgCita{QStringLiteral("plano"), QStringLiteral("Marta Ruiz"), QString::fromUtf8(casos[0].texto)};
        filas << fila(m);
        Mensaje r = base(QStringLiteral("reacciones"), false);
        r.texto = QStringLiteral("¿Cenamos el viernes?");
        r.reacciones = {{QStringLiteral("a"), {QStringLiteral("👍")}},
                        {QStringLiteral("yo"), {QStringLiteral("👍"), QStringLiteral("🎉")}},
                        {QStringLiteral("b"), {QStringLiteral("🚀")}}};
        r.fijado = true;
        r.hilo = 2;
        filas << fila(r);
    }
    for (const TaFilaMensaje &f : muestrario())
        filas << f;
    filas << masMedia();

    int comparadas = 0, estrechas = 0;
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        TaPintorBurbuja pintor;
        TaContextoBurbuja ctx;
        ctx.esGrupo = true;
        ctx.colorMarca = 0xFF2BAE66;
        pintor.fijarContexto(ctx);
        const QColor fondo = TaColor::fondoChat().resolver(oscuro);
        for (const qreal escala : {1.0, 2.0}) {
            for (bool seleccionado : {false, true}) {
                for (const TaFilaMensaje &f : std::as_const(filas)) {
                    const int ancho = 460;
                    const QSize s = pintor.medir(f, ancho);
                    const QRect rect(QPoint(3, 5), s); // somewhere in the list, not at its origin
                    const auto lienzo = [&] {
                        QImage img((QSizeF(s.width() + 6, s.height() + 10) * escala).toSize(),
                                   QImage::Format_ARGB32_Premultiplied);
                        img.setDevicePixelRatio(escala);
                        img.fill(fondo);
                        return img;
                    };
                    QImage directo = lienzo();
                    {
                        QPainter p(&directo);
                        TaPintorBurbuja::pintarDiseno(p, *pintor.diseno(f, ancho), rect.topLeft(), seleccionado,
                                                      nullptr, {}, TaPintorBurbuja::Relleno::directo);
                    }
                    QStyleOptionViewItem op;
                    if (seleccionado)
                        op.state |= QStyle::State_Selected;
                    // The first paint makes the row's image, the second is served from it.
                    for (int vez = 0; vez < 2; ++vez) {
                        QImage lista = lienzo();
                        {
                            QPainter p(&lista);
                            pintor.pintar(p, rect, f, op);
                        }
                        ASSERT_LE(diferenciaMaxima(lista, directo), 2)
                            << f.clave.toStdString() << " oscuro " << oscuro << " escala " << escala << " seleccionado "
                            << seleccionado << " vez " << vez;
                        ++comparadas;
                    }
                    const auto d = pintor.diseno(f, ancho);
                    estrechas += d->burbuja.width() > 0 && d->burbuja.width() < ancho / 2;
                }
            }
        }
    }
    EXPECT_GT(comparadas, 200);
    EXPECT_GT(estrechas, 8); // rows whose image is much narrower than the row were among them
}

// A list paints its rows through its viewport, which sits somewhere inside its window: the parts
// of a row painted straight onto the viewport (texts and symbols by a bubble's rounded corner, such
// as a short message's receipt tick) must land in the row, not as far off as the viewport is from
// the window's corner. Rows painted by a widget placed inside another, grabbed whole, against the
// same rows painted straight into a picture. Tolerance as above.
TEST(BurbujaPintor, DentroDeUnaVentanaComoEnUnaImagen)
{
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true; // others' rows with their name and avatar
    ctx.colorMarca = 0xFF2BAE66;
    pintor.fijarContexto(ctx);
    QList<TaFilaMensaje> filas;
    for (const char *texto : {"ok", "sí", "Ok, nos vemos mañana a las diez en la sala grande"}) {
        Mensaje m = base(QString::fromUtf8(texto), true);
        m.texto = QString::fromUtf8(texto);
        filas << fila(m);
    }
    Mensaje otro = base(QStringLiteral("otro"), false);
    otro.texto = QStringLiteral("ya");
    TaFilaMensaje suya = fila(otro);
    suya.inicioRacha = suya.finRacha = true;
    filas << suya;

    const int ancho = 460;
    QWidget ventana;
    Lienzo lista(pintor, filas, false, ancho);
    lista.setParent(&ventana);
    lista.move(37, 23);
    ventana.resize(ancho + 80, lista.height() + 60);
    QImage directo(lista.size(), QImage::Format_ARGB32_Premultiplied);
    directo.fill(TaColor::fondoChat().resolver(false));
    {
        QPainter p(&directo);
        int y = 0;
        for (const TaFilaMensaje &f : std::as_const(filas)) {
            TaPintorBurbuja::pintarDiseno(p, *pintor.diseno(f, ancho), QPointF(0, y), false, nullptr, {},
                                          TaPintorBurbuja::Relleno::directo);
            y += pintor.medir(f, ancho).height();
        }
    }
    // The first grab makes the rows' images, the second is served from them.
    for (int vez = 0; vez < 2; ++vez) {
        const QImage vista = ventana.grab().toImage().copy(lista.geometry()).convertToFormat(directo.format());
        EXPECT_LE(diferenciaMaxima(vista, directo), 2) << "vez " << vez;
    }
    capturarPng(&ventana, QStringLiteral("burbujas-en-ventana"));
}

// The message bubble's layout: blocks by message kind, geometry, footer row, receipts, hit zones,
// and the layout cache (keyed by row and width, checked against the whole row, bounded).
#include "FilaDePrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaRefMensaje.h"
#include "chat/TaMemoTextoRico.h"
#include "model/chats/FechasChat.h"
#include "support/RelojFalso.h"
#include "support/IdiomaDePrueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <malloc.h>

#include <unicode/uchar.h>

namespace {

constexpr double kAncho = 600;
using TaBurbujaMedidas::kAyudaEnlace;
using TaBurbujaMedidas::kTextoPlegado;
using TaBurbujaMedidas::kPesoEmoji;

// A confirmed message in a chat read by "yo".
Mensaje mensaje(const QString &id, const QString &autor = QStringLiteral("otra"))
{
    Mensaje m;
    m.id = id;
    m.autorUid = autor;
    m.autorNombre = autor == QLatin1String("yo") ? QStringLiteral("Yo") : QStringLiteral("Marta Ruiz");
    m.miUid = QStringLiteral("yo");
    m.texto = QStringLiteral("Hola, ¿quedamos mañana?");
    m.ts = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
    return m;
}

TaDisenoBurbuja disenar(const Mensaje &m, TaContextoBurbuja ctx = {}, double ancho = kAncho,
                        const TaEstadoFila &estado = {})
{
    return TaDisenador::disenar(fila(m), ctx, ancho, estado);
}

bool tiene(const TaDisenoBurbuja &d, TaBloque b)
{
    return d.bloque(b) != nullptr;
}

QStringList nombresZonas(const TaDisenoBurbuja &d)
{
    QStringList r;
    for (const TaZonaDiseno &z : d.zonas)
        r << z.nombre;
    return r;
}

} // namespace

TEST(BurbujaMedidas, AnchoDelContenido)
{
    const struct {
        double anchoMax;
        bool tarjeta;
        double esperado;
    } casos[] = {
        {400, true, 281.76},                     // a card has a fixed content width when there is room
        {280, true, 261.76},                     // else the bubble's width less the side padding
        {400, false, 381.76}, {100, false, 120}, // never below 120
        {0, true, 120},
    };
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(TaBurbujaMedidas::anchoContenido(c.anchoMax, c.tarjeta), c.esperado) << c.anchoMax;
}

TEST(BurbujaMedidas, GolpeMinimo)
{
    const struct {
        QRectF control;
        QRectF esperado;
    } casos[] = {
        {QRectF(100, 100, 20, 20), QRectF(88, 88, 44, 44)}, // 12 points beyond each edge
        {QRectF(0, 0, 100, 20), QRectF(0, -12, 100, 44)},   // only vertically
        {QRectF(5, 5, 50, 50), QRectF(5, 5, 50, 50)},       // big enough: its own frame
    };
    for (const auto &c : casos)
        EXPECT_EQ(taGolpeMinimo(c.control), c.esperado) << c.control.width();
}

TEST(BurbujaTextos, EtiquetaDelHilo)
{
    const struct {
        qint64 hilo;
        qint64 vistos;
        bool resuelto;
        const char *esperado;
    } casos[] = {
        {3, 3, true, "Hilo resuelto · 3"},    {3, 2, false, "1 respuesta nueva"},
        {5, 1, false, "4 respuestas nuevas"}, {1, 1, false, "1 respuesta"},
        {5, 5, false, "5 respuestas"},        {2, 9, false, "2 respuestas"}, // more seen than there are: none new
        // Counts written as anything by a document show bounded.
        {std::numeric_limits<qint64>::max(), 0, false, "999+ respuestas nuevas"},
        {std::numeric_limits<qint64>::max(), 0, true, "Hilo resuelto · 999+"},
        {1000, 1000, false, "999+ respuestas"},
        {999, 0, false, "999 respuestas nuevas"},
    };
    for (const auto &c : casos) {
        Mensaje m = mensaje(QStringLiteral("h"));
        m.hilo = c.hilo;
        m.hiloVistoN.insert(QStringLiteral("yo"), c.vistos);
        m.hiloResuelto = c.resuelto;
        EXPECT_EQ(taEtiquetaHilo(m), QString::fromUtf8(c.esperado));
    }
}

TEST(BurbujaTextos, TiempoDeVoz)
{
    const struct {
        const char *tipo;
        qint64 duracion;
        bool eliminado;
        const char *reportado;
        const char *esperado;
    } casos[] = {
        {"audio", 75, false, "", "1:15"},   {"audio", 75, false, "0:42", "0:42"}, // the player's position wins
        {"audio", 0, false, "", ""},        {"audio", 0, false, "0:03", "0:03"},
        {"audio", 75, true, "", ""},   // a deleted note never shows it
        {"imagen", 75, false, "", ""}, // only voice notes
        {"audio", 600, false, "", "10:00"},
    };
    for (const auto &c : casos) {
        Mensaje m = mensaje(QStringLiteral("v"));
        m.tipo = QString::fromLatin1(c.tipo);
        m.duracion = c.duracion;
        m.eliminado = c.eliminado;
        EXPECT_EQ(taTiempoVoz(m, QString::fromUtf8(c.reportado)), QString::fromUtf8(c.esperado)) << c.duracion;
    }
}

TEST(BurbujaTextos, ReciboDeLaFila)
{
    const struct {
        const char *autor;
        const char *miUid;
        TaEstadoEnvio envio;
        bool todosLeyeron;
        std::optional<TaRecibo> esperado;
    } casos[] = {
        {"otra", "yo", TaEstadoEnvio::confirmado, true, std::nullopt},  // somebody else's: none
        {"yo", "", TaEstadoEnvio::confirmado, true, std::nullopt},      // no user: never own
        {"yo", "yo", TaEstadoEnvio::enviando, true, TaRecibo::ninguno}, // place kept, nothing shown
        {"yo", "yo", TaEstadoEnvio::fallido, true, TaRecibo::ninguno},
        {"yo", "yo", TaEstadoEnvio::confirmado, true, TaRecibo::leido},
    };
    for (const auto &c : casos) {
        Mensaje m = mensaje(QStringLiteral("r"), QString::fromLatin1(c.autor));
        m.miUid = QString::fromLatin1(c.miUid);
        m.envio = c.envio;
        TaRecibosConv recibos;
        recibos.otros = {QStringLiteral("otra")};
        recibos.todosLeyeron = c.todosLeyeron;
        EXPECT_EQ(taReciboDeFila(fila(m), recibos), c.esperado) << c.autor << int(c.envio);
    }
}

// Which blocks each kind of message shows, and which it never shows.
TEST(BurbujaDiseno, BloquesPorClase)
{
    const AlmacenDePrueba almacen(QStringLiteral("https://x/o/")); // the pictures' storage
    using B = TaBloque;
    const struct {
        const char *nombre;
        std::function<void(Mensaje &)> preparar;
        QList<B> muestra;
        QList<B> nunca;
    } casos[] = {
        {"texto", [](Mensaje &) {}, {B::texto, B::pie}, {B::media, B::tarjeta, B::hilo, B::cita}},
        {"texto con cita",
         [](Mensaje &m) {
             m.cita = MsgCita{QStringLiteral("c1"), QStringLiteral("Ana"), QStringLiteral("**Ok**")};
         },
         {B::cita, B::texto},
         {}},
        {"texto convertido en tarea: la tarjeta, ni texto ni distintivo",
         [](Mensaje &m) {
             m.registroTipo = QStringLiteral("tarea");
             m.tipo = QStringLiteral("registro");
         },
         {B::tarjeta},
         {B::texto, B::convertido}},
        {"foto convertida: la foto y el distintivo",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("imagen");
             m.url = QStringLiteral("https://x/o/f.jpg");
             m.registroTipo = QStringLiteral("tarea");
         },
         {B::media, B::convertido, B::texto},
         {B::tarjeta}},
        {"encuesta: sin texto",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("encuesta");
             m.pregunta = QStringLiteral("¿Cuándo?");
             m.opciones = {QStringLiteral("Lunes"), QStringLiteral("Martes")};
         },
         {B::encuesta},
         {B::texto, B::media}},
        {"evento",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("evento");
             m.titulo = QStringLiteral("Comida");
         },
         {B::evento},
         {B::texto}},
        {"nota de voz con transcripción",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("audio");
             m.texto.clear();
             m.duracion = 12;
             m.transcripcion = QStringLiteral("Llego tarde");
         },
         {B::media, B::transcripcion},
         {B::texto}},
        {"publicación compartida: nunca el texto",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("post");
             m.postId = QStringLiteral("p1");
         },
         {B::post},
         {B::texto}},
        {"respuesta a una historia",
         [](Mensaje &m) { m.respHistoria = MsgRespHistoria{.texto = QStringLiteral("¡Qué bonito!")}; },
         {B::historia, B::texto},
         {}},
        {"solo un enlace a un mensaje: la tarjeta, sin texto",
         [](Mensaje &m) { m.texto = QStringLiteral("  tandelo://m/e1/c1/m1 "); },
         {B::refMensaje},
         {B::texto}},
        {"archivo",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("archivo");
             m.texto.clear();
             m.nombreArchivo = QStringLiteral("a.pdf");
         },
         {B::media},
         {B::texto}},
        {"ubicación",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("ubicacion");
             m.texto.clear();
         },
         {B::media},
         {B::texto}},
        {"contacto",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("contacto");
             m.texto.clear();
             m.contactoNombre = QStringLiteral("Luis");
         },
         {B::media},
         {}},
        {"con hilo", [](Mensaje &m) { m.hilo = 2; }, {B::hilo}, {}},
        {"foto de ver una vez ajena: sin hilo",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("imagen");
             m.url = QStringLiteral("https://x/o/f.jpg");
             m.verUnaVez = true;
             m.hilo = 2;
         },
         {B::media},
         {B::hilo}},
        {"eliminado: solo la pastilla",
         [](Mensaje &m) {
             m.eliminado = true;
             m.fijado = true;
             m.reacciones.insert(QStringLiteral("a"), {QStringLiteral("👍")});
         },
         {B::eliminado},
         {B::texto, B::reacciones, B::marcas, B::pie}},
        {"zumbido", [](Mensaje &m) { m.tipo = QStringLiteral("zumbido"); }, {B::zumbido}, {B::texto, B::pie}},
        {"zumbido eliminado: la pastilla de eliminado",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("zumbido");
             m.eliminado = true;
         },
         {B::eliminado},
         {B::zumbido}},
        {"con reacciones y fijado",
         [](Mensaje &m) {
             m.fijado = true;
             m.reacciones.insert(QStringLiteral("a"), {QStringLiteral("👍")});
         },
         {B::reacciones, B::marcas},
         {}},
        {"pide confirmación", [](Mensaje &m) { m.requiereConfirmacion = true; }, {B::lectura}, {}},
    };
    for (const auto &c : casos) {
        Mensaje m = mensaje(QStringLiteral("k"));
        c.preparar(m);
        const TaDisenoBurbuja d = disenar(m);
        for (B b : c.muestra)
            EXPECT_TRUE(tiene(d, b)) << c.nombre << " debía mostrar " << int(b);
        for (B b : c.nunca)
            EXPECT_FALSE(tiene(d, b)) << c.nombre << " no debía mostrar " << int(b);
    }
}

TEST(BurbujaDiseno, TextosDeLosBloques)
{
    Mensaje m = mensaje(QStringLiteral("t"));
    m.texto = QStringLiteral("Mira tandelo://m/e1/c1/m1 esto");
    m.cita = MsgCita{QStringLiteral("c1"), QString(), QStringLiteral("*hola* mundo")};
    m.reenviado = true;
    m.editado = true;
    const TaDisenoBurbuja d = disenar(m);
    // The link leaves the text, which is trimmed; the card shows it instead.
    ASSERT_TRUE(tiene(d, TaBloque::texto));
    EXPECT_EQ(d.bloque(TaBloque::texto)->textos, QStringList{QStringLiteral("Mira  esto")});
    EXPECT_EQ(d.bloque(TaBloque::refMensaje)->textos.value(1), QStringLiteral("Cargando…"));
    // A quote without an author reads "Mensaje"; its text loses its markers.
    EXPECT_EQ(d.bloque(TaBloque::cita)->textos, (QStringList{QStringLiteral("Mensaje"), QStringLiteral("hola mundo")}));
    // Footer: forwarded, edited, time, in this order; no receipts on somebody else's message.
    EXPECT_EQ(d.bloque(TaBloque::pie)->textos,
              (QStringList{QStringLiteral("Reenviado"), QStringLiteral("editado"), QStringLiteral("9:05")}));
    EXPECT_FALSE(tiene(d, TaBloque::recibo));

    // A loaded preview replaces "Cargando…": who wrote it where, then the preview and its date.
    const QDateTime cuando(QDate(2026, 3, 5), QTime(10, 0));
    const struct {
        TaRefMensajeInfo info;
        const char *titulo;
        const char *detalle;
    } casos[] = {
        {{"Ventas", "Ana", "Listo", {}, true}, "Mensaje de Ana en Ventas", "Listo"},
        {{"Ventas", "Ana", "Listo", cuando, true}, "Mensaje de Ana en Ventas", "Listo · 5 mar 2026, 10:00"},
        {{"Ventas", {}, {}, {}, true}, "Mensaje en Ventas", "Toca para ir al mensaje"},
        {{{}, "Ana", "Listo", {}, true}, "Mensaje de Ana", "Listo"},
        {{}, "Mensaje de un chat", "No tienes acceso a ese chat. Toca para ver más."},
    };
    for (const auto &c : casos) {
        const TaDisenoBurbuja cargada = TaDisenador::disenar(fila(m), {}, kAncho, {}, c.info);
        EXPECT_EQ(cargada.bloque(TaBloque::refMensaje)->textos,
                  (QStringList{QString::fromUtf8(c.titulo), QString::fromUtf8(c.detalle)}))
            << c.titulo;
    }
}

// The footer's time of a message of today is the text its chat's row in the list shows, in the
// locale's short form: shortly after midnight "0:28" in Spanish, "12:28 AM" in American English.
TEST(BurbujaDiseno, LaHoraDelPieEsLaDeLaListaDeChats)
{
    ConIdioma idioma(QLocale(QLocale::Spanish, QLocale::Spain));
    const struct {
        QLocale locale;
        QTime hora;
        const char *esperada;
    } casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), QTime(0, 28), "0:28"},
        {QLocale(QLocale::Spanish, QLocale::Spain), QTime(9, 5), "9:05"},
        {QLocale(QLocale::Spanish, QLocale::Spain), QTime(23, 59), "23:59"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QTime(0, 28), "12:28\u202fAM"},
    };
    const QDate hoy(2026, 12, 17);
    RelojFalso reloj(QDateTime(hoy, QTime(23, 59, 30), Qt::LocalTime));
    for (const auto &c : casos) {
        idioma.fijar(c.locale);
        Mensaje m = mensaje(QStringLiteral("h"));
        m.ts = QDateTime(hoy, c.hora, Qt::LocalTime);
        const QString lista = fmtHoraLista(m.ts, reloj);
        const QString esperada = QString::fromUtf8(c.esperada);
        // The locale may join "AM" with a plain or a narrow space: compare with either.
        EXPECT_TRUE(lista == esperada || lista == QString(esperada).replace(QChar(0x202f), QLatin1Char(' ')))
            << c.esperada << " / " << lista.toStdString();
        ASSERT_TRUE(tiene(disenar(m), TaBloque::pie)) << c.esperada;
        EXPECT_EQ(disenar(m).bloque(TaBloque::pie)->textos.value(0), lista) << c.esperada;
    }
}

TEST(BurbujaDiseno, PieDeNotaDeVozYRecibos)
{
    Mensaje m = mensaje(QStringLiteral("v"), QStringLiteral("yo"));
    m.tipo = QStringLiteral("audio");
    m.texto.clear();
    m.duracion = 75;
    TaContextoBurbuja ctx;
    ctx.recibos.otros = {QStringLiteral("otra")};
    const TaDisenoBurbuja d = disenar(m, ctx);
    EXPECT_EQ(d.bloque(TaBloque::pie)->textos, (QStringList{QStringLiteral("1:15"), QStringLiteral("9:05")}));
    ASSERT_TRUE(tiene(d, TaBloque::recibo));
    // On the server, nobody else seen since: one tick; everybody read the chat: "Leído".
    EXPECT_EQ(d.bloque(TaBloque::recibo)->textos, QStringList{QStringLiteral("Enviado")});
    TaContextoBurbuja leido = ctx;
    leido.recibos.todosLeyeron = true;
    EXPECT_EQ(disenar(m, leido).bloque(TaBloque::recibo)->textos, QStringList{QStringLiteral("Leído")});

    // While playing, the reported position shows instead of the duration.
    const TaDisenoBurbuja sonando = disenar(m, ctx, kAncho, TaEstadoFila{false, QStringLiteral("0:07")});
    EXPECT_EQ(sonando.bloque(TaBloque::pie)->textos.value(0), QStringLiteral("0:07"));

    // A pending message keeps the receipt's place as wide as the ticks, showing nothing.
    m.envio = TaEstadoEnvio::enviando;
    const TaDisenoBurbuja pendiente = disenar(m, ctx);
    ASSERT_TRUE(tiene(pendiente, TaBloque::recibo));
    EXPECT_EQ(pendiente.bloque(TaBloque::recibo)->rect.width(), d.bloque(TaBloque::recibo)->rect.width());
    EXPECT_EQ(pendiente.bloque(TaBloque::recibo)->textos, QStringList{QString()});
}

TEST(BurbujaDiseno, GeometriaDeLaFila)
{
    TaContextoBurbuja grupo;
    grupo.esGrupo = true;

    const TaDisenoBurbuja mia = disenar(mensaje(QStringLiteral("a"), QStringLiteral("yo")), grupo);
    const TaDisenoBurbuja ajena = disenar(mensaje(QStringLiteral("b")), grupo);
    // Own bubbles go right, others' left after the avatar column.
    EXPECT_TRUE(mia.mio);
    EXPECT_NEAR(mia.burbuja.right(), kAncho - TaBurbujaMedidas::kMargenFila, 0.01);
    EXPECT_NEAR(ajena.burbuja.left(), TaBurbujaMedidas::kMargenFila + TaBurbujaMedidas::kColumnaAvatar, 0.01);
    // Only others' bubbles in groups show the name line.
    EXPECT_TRUE(tiene(ajena, TaBloque::nombre));
    EXPECT_FALSE(tiene(mia, TaBloque::nombre));
    // Bubbles never exceed their maximum width; the row is as tall as everything it shows.
    for (const TaDisenoBurbuja *d : {&mia, &ajena}) {
        EXPECT_LE(d->burbuja.width(), d->anchoMax + 0.01);
        EXPECT_GE(d->tamano.height(), d->burbuja.bottom());
    }

    // A message whose user is unknown is never own, whatever its author.
    Mensaje sinUsuario = mensaje(QStringLiteral("c"), QString());
    sinUsuario.miUid.clear();
    EXPECT_FALSE(disenar(sinUsuario, grupo).mio);

    // The avatar only beside the last bubble of a run.
    TaFilaMensaje enMedio = fila(mensaje(QStringLiteral("d")));
    enMedio.finRacha = false;
    EXPECT_FALSE(tiene(TaDisenador::disenar(enMedio, grupo, kAncho), TaBloque::avatar));
    EXPECT_TRUE(tiene(ajena, TaBloque::avatar));

    // A card is at most 300 wide, 314 with the pin's margins; the content 281.76.
    Mensaje tarjeta = mensaje(QStringLiteral("e"));
    tarjeta.tipo = QStringLiteral("registro");
    tarjeta.registroTipo = QStringLiteral("tarea");
    const TaDisenoBurbuja dt = disenar(tarjeta);
    EXPECT_TRUE(dt.tarjeta);
    EXPECT_DOUBLE_EQ(dt.anchoContenido, 281.76);
    EXPECT_NEAR(dt.burbuja.width(), 300, 0.01);
    tarjeta.fijado = true;
    const TaDisenoBurbuja fijada = disenar(tarjeta);
    EXPECT_NEAR(fijada.burbuja.left(), dt.burbuja.left() + TaBurbujaMedidas::kMargenMarcado, 0.01);
    // An important card shows no flag and no margin.
    tarjeta.fijado = false;
    tarjeta.importante = true;
    EXPECT_FALSE(tiene(disenar(tarjeta), TaBloque::marcas));

    // Reactions hang under the bubble and make the row 24 points taller.
    Mensaje conReacciones = mensaje(QStringLiteral("b"));
    conReacciones.reacciones.insert(QStringLiteral("x"), {QStringLiteral("👍")});
    const TaDisenoBurbuja dr = disenar(conReacciones, grupo);
    EXPECT_NEAR(dr.bloque(TaBloque::reacciones)->rect.top(), dr.burbuja.bottom(), 0.01);
    EXPECT_NEAR(dr.tamano.height() - ajena.tamano.height(), 24, 1.01);
}

TEST(BurbujaDiseno, ZonasDePulsacion)
{
    Mensaje m = mensaje(QStringLiteral("z"), QStringLiteral("yo"));
    m.cita = MsgCita{QStringLiteral("orig"), QStringLiteral("Ana"), QStringLiteral("Hola")};
    m.hilo = 3;
    m.reacciones.insert(QStringLiteral("yo"), {QStringLiteral("👍")});
    for (int i = 0; i < 5; ++i)
        m.reacciones.insert(QStringLiteral("u%1").arg(i),
                            {QStringList{QStringLiteral("✅"), QStringLiteral("👀"), QStringLiteral("🚀"),
                                         QStringLiteral("😂"), QStringLiteral("💪")}[i]});
    m.envio = TaEstadoEnvio::fallido;
    const TaDisenoBurbuja d = disenar(m);
    const QStringList zonas = nombresZonas(d);
    for (const char *z : {"cita:orig", "hilo", "reintentar", "burbuja", "texto", "reacciones"})
        EXPECT_TRUE(zonas.contains(QString::fromUtf8(z))) << z;
    // Four chips, then "+2".
    EXPECT_EQ(d.bloque(TaBloque::reacciones)->textos.size(), 5);
    EXPECT_EQ(d.bloque(TaBloque::reacciones)->textos.last(), QStringLiteral("+2"));
    EXPECT_EQ(d.bloque(TaBloque::noEnviado)->textos, QStringList{QStringLiteral("No enviado · Reintentar")});

    // Each zone answers at its own centre (the topmost one wins).
    for (const TaZonaDiseno &z : d.zonas) {
        const QString en = d.zonaEn(z.rect.center());
        EXPECT_FALSE(en.isEmpty()) << z.nombre.toStdString();
    }
    const TaBloqueDiseno *cita = d.bloque(TaBloque::cita);
    EXPECT_EQ(d.zonaEn(cita->rect.center()), QStringLiteral("cita:orig"));
    EXPECT_EQ(d.zonaEn(d.bloque(TaBloque::hilo)->rect.center()), QStringLiteral("hilo"));
    EXPECT_EQ(d.zonaEn(QPointF(1, 1)), QString());

    // A quote without an id opens nothing.
    m.cita.editar().id.clear();
    EXPECT_FALSE(nombresZonas(disenar(m)).join(u',').contains(QStringLiteral("cita")));
}

TEST(BurbujaDiseno, Encuesta)
{
    Mensaje m = mensaje(QStringLiteral("p"));
    m.tipo = QStringLiteral("encuesta");
    m.pregunta = QString();
    m.opciones = {QStringLiteral("Sí"), QStringLiteral("Sí"), QStringLiteral("No")};
    const struct {
        QMap<QString, qint64> votos;
        QStringList esperado;
    } casos[] = {
        {{},
         {QStringLiteral("Encuesta"), QStringLiteral("Sí · 0 %"), QStringLiteral("Sí · 0 %"),
          QStringLiteral("No · 0 %"), QStringLiteral("0 votos")}},
        {{{QStringLiteral("a"), 0}},
         {QStringLiteral("Encuesta"), QStringLiteral("Sí · 100 %"), QStringLiteral("Sí · 0 %"),
          QStringLiteral("No · 0 %"), QStringLiteral("1 voto")}},
        // A vote for an index that is no option counts in the total only.
        {{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 7}, {QStringLiteral("yo"), 2}, {QStringLiteral("c"), 1}},
         {QStringLiteral("Encuesta"), QStringLiteral("Sí · 0 %"), QStringLiteral("Sí · 25 %"),
          QStringLiteral("No · 50 %"), QStringLiteral("4 votos")}},
    };
    for (const auto &c : casos) {
        m.votos = c.votos;
        const TaDisenoBurbuja d = disenar(m);
        ASSERT_TRUE(tiene(d, TaBloque::encuesta));
        EXPECT_EQ(d.bloque(TaBloque::encuesta)->textos, c.esperado);
        // One vote zone per option, equal texts included.
        EXPECT_EQ(nombresZonas(d).filter(QStringLiteral("voto:")).size(), 3);
    }
}

TEST(BurbujaDiseno, TranscripcionLargaSePliega)
{
    Mensaje m = mensaje(QStringLiteral("tr"));
    m.tipo = QStringLiteral("audio");
    m.texto.clear();
    m.transcripcion = QString(141, u'a');
    const TaDisenoBurbuja cerrada = disenar(m);
    const TaDisenoBurbuja abierta = disenar(m, {}, kAncho, TaEstadoFila{true, {}});
    EXPECT_EQ(cerrada.bloque(TaBloque::transcripcion)->textos.value(1), QStringLiteral("Ver más"));
    EXPECT_EQ(abierta.bloque(TaBloque::transcripcion)->textos.value(1), QStringLiteral("Ver menos"));
    EXPECT_TRUE(nombresZonas(cerrada).contains(QStringLiteral("transcripcion")));
    m.transcripcion = QString(140, u'a');
    EXPECT_EQ(disenar(m).bloque(TaBloque::transcripcion)->textos.size(), 1);
}

TEST(BurbujaDiseno, FilasQueNoSonMensajes)
{
    TaFilaMensaje dia;
    dia.tipo = TaFilaMensaje::Tipo::separadorDia;
    dia.texto = QStringLiteral("Ayer");
    TaFilaMensaje divisor;
    divisor.tipo = TaFilaMensaje::Tipo::divisorNoLeidos;
    TaFilaMensaje subida;
    subida.tipo = TaFilaMensaje::Tipo::subida;
    subida.texto = QStringLiteral("plano.pdf");
    subida.progreso = 0.4;
    const struct {
        const TaFilaMensaje *fila;
        TaBloque bloque;
        QStringList textos;
    } casos[] = {
        {&dia, TaBloque::separadorDia, {QStringLiteral("Ayer")}},
        {&divisor, TaBloque::divisorNoLeidos, {QStringLiteral("Mensajes no leídos")}},
        {&subida, TaBloque::subida, {QStringLiteral("plano.pdf"), QStringLiteral("40 %")}},
    };
    for (const auto &c : casos) {
        const TaDisenoBurbuja d = TaDisenador::disenar(*c.fila, {}, kAncho);
        ASSERT_TRUE(tiene(d, c.bloque));
        EXPECT_EQ(d.bloque(c.bloque)->textos, c.textos);
        EXPECT_GT(d.tamano.height(), 10);
    }
}

TEST(BurbujaCache, ReusaPorFilaYAncho)
{
    TaDisenador dis(16);
    const TaFilaMensaje f = fila(mensaje(QStringLiteral("a")));
    const auto uno = dis.diseno(f, 500);
    EXPECT_EQ(dis.diseno(f, 500), uno); // same row, same width: the same layout
    EXPECT_EQ(dis.construidos(), 1u);
    EXPECT_NE(dis.diseno(f, 400), uno); // another width: another layout
    EXPECT_EQ(dis.construidos(), 2u);

    // A changed message under the same key and revision is still laid out again.
    TaFilaMensaje cambiada = f;
    cambiada.mensaje.editar().texto = QStringLiteral("Otro texto");
    const auto otra = dis.diseno(cambiada, 500);
    EXPECT_NE(otra, uno);
    EXPECT_EQ(otra->bloque(TaBloque::texto)->textos, QStringList{QStringLiteral("Otro texto")});

    // The row's own state counts too.
    EXPECT_NE(dis.diseno(cambiada, 500, TaEstadoFila{true, {}}), otra);

    // A new context (dark appearance) drops every layout.
    TaContextoBurbuja oscuro;
    oscuro.oscuro = true;
    dis.fijarContexto(oscuro);
    EXPECT_EQ(dis.entradas(), 0);
}

TEST(BurbujaCache, Acotada)
{
    TaDisenador dis(16);
    for (int i = 0; i < 200; ++i)
        dis.diseno(fila(mensaje(QStringLiteral("m%1").arg(i))), 500);
    EXPECT_LE(dis.entradas(), dis.capacidad());
    EXPECT_GT(dis.entradas(), 0);
    // The most recent one stays.
    const quint64 antes = dis.construidos();
    dis.diseno(fila(mensaje(QStringLiteral("m199"))), 500);
    EXPECT_EQ(dis.construidos(), antes);
}

// The rows measured ahead of showing keep their sizes with their conversation: opened again (the
// store's records mapped again, under new revisions), its rows are not laid out to be measured
// again; a row whose content changed is, and so is every row under another context.
TEST(BurbujaCache, LasMedidasVuelvenConSuConversacion)
{
    TaDisenador dis(16);
    const auto filaDe = [](int i, quint64 revision, const QString &texto = QStringLiteral("Hola, ¿quedamos mañana?")) {
        Mensaje m = mensaje(QStringLiteral("m%1").arg(i));
        m.texto = texto + QStringLiteral(" %1").arg(i);
        return fila(m, revision);
    };
    dis.fijarConversacion(QStringLiteral("a"));
    QList<QSizeF> tamanos;
    for (int i = 0; i < 50; ++i)
        tamanos << dis.medida(filaDe(i, 1), 500);
    EXPECT_EQ(dis.construidos(), 50u);
    EXPECT_EQ(dis.entradas(), 0);   // sizes, not layouts: the rows on screen keep their room
    EXPECT_EQ(dis.medidas(), 50);

    dis.fijarConversacion(QStringLiteral("b"));
    for (int i = 0; i < 10; ++i)
        dis.medida(filaDe(100 + i, 1), 500);
    dis.fijarConversacion(QStringLiteral("a"));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(dis.medida(filaDe(i, 7), 500), tamanos[i]) << i;
    EXPECT_EQ(dis.construidos(), 60u);

    // A changed text under the same key is measured again, to its new height.
    const QString largo = QString(QStringLiteral("una palabra más ")).repeated(40);
    const QSizeF alto = dis.medida(filaDe(3, 8, largo), 500);
    EXPECT_EQ(dis.construidos(), 61u);
    EXPECT_GT(alto.height(), tamanos[3].height());
    // Another width too.
    dis.medida(filaDe(4, 7), 400);
    EXPECT_EQ(dis.construidos(), 62u);

    // Another context measures every row again.
    TaContextoBurbuja oscuro;
    oscuro.oscuro = true;
    dis.fijarContexto(oscuro);
    EXPECT_EQ(dis.medidas(), 0);
    dis.medida(filaDe(5, 7), 500);
    EXPECT_EQ(dis.construidos(), 63u);

    // Bounded: a long history read back starts the table again, and a conversation left with
    // more than a return needs keeps none.
    for (int i = 0; i < TaDisenador::kMedidas + 50; ++i)
        dis.medida(filaDe(1000 + i, 1), 500);
    EXPECT_LE(dis.medidas(), TaDisenador::kMedidas);
    const int faltan = TaDisenador::kQuedanMedidas - dis.medidas() + 1;
    for (int i = 0; i < faltan; ++i)
        dis.medida(filaDe(5000 + i, 1), 500);
    ASSERT_GT(dis.medidas(), TaDisenador::kQuedanMedidas);
    dis.fijarConversacion(QStringLiteral("b"));
    dis.recortar(QStringLiteral("a"), {});
    dis.fijarConversacion(QStringLiteral("a"));
    EXPECT_EQ(dis.medidas(), 0);
}

TEST(BurbujaCache, PreviaDeEnlacePorCuenta)
{
    TaCacheRefMensajes previas(8);
    TaDisenador dis;
    dis.fijarPrevias(&previas);
    TaContextoBurbuja ctx;
    ctx.cuenta = QStringLiteral("cuentaA");
    dis.fijarContexto(ctx);
    Mensaje m = mensaje(QStringLiteral("l"));
    m.texto = QStringLiteral("tandelo://m/e1/c1/m1");
    const TaRefMensaje ref{QStringLiteral("e1"), QStringLiteral("c1"), QStringLiteral("m1")};
    previas.guardar(QStringLiteral("cuentaB"), ref,
                    TaRefMensajeInfo{QStringLiteral("Secreto"), {}, QStringLiteral("x"), {}, true});
    // Another account's preview never shows.
    EXPECT_EQ(dis.diseno(fila(m), 500)->bloque(TaBloque::refMensaje)->textos.value(1), QStringLiteral("Cargando…"));
    // Once this account's preview is there, the row is laid out again with it.
    previas.guardar(QStringLiteral("cuentaA"), ref,
                    TaRefMensajeInfo{QStringLiteral("Ventas"), {}, QStringLiteral("ok"), {}, true});
    EXPECT_EQ(dis.diseno(fila(m), 500)->bloque(TaBloque::refMensaje)->textos.value(0), QStringLiteral("Mensaje en Ventas"));
}

TEST(BurbujaDiseno, AyudasDeLasZonas)
{
    Mensaje m = mensaje(QStringLiteral("ay"), QStringLiteral("yo"));
    m.cita = MsgCita{QStringLiteral("orig"), QStringLiteral("Ana"), QStringLiteral("Hola")};
    m.hilo = 1;
    m.reacciones.insert(QStringLiteral("yo"), {QStringLiteral("👍")});
    m.reacciones.insert(QStringLiteral("otra"), {QStringLiteral("🚀")});
    m.envio = TaEstadoEnvio::fallido;
    const TaDisenoBurbuja d = disenar(m);
    const auto centro = [&](const QString &zona) {
        for (const TaZonaDiseno &z : d.zonas)
            if (z.nombre == zona)
                return z.rect.center();
        ADD_FAILURE() << "sin zona " << zona.toStdString();
        return QPointF(-1, -1);
    };
    const struct {
        const char *zona;
        const char *ayuda;
    } casos[] = {
        {"cita:orig", "Ir al mensaje original"},         {"hilo", "Abrir el hilo"},
        {"reaccion:👍", "Quitar mi reacción 👍"},          {"reaccion:🚀", "Reaccionar con 🚀"},
        {"reintentar", "Toca para reintentar el envío"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(d.ayudaEn(centro(QString::fromUtf8(c.zona))), QString::fromUtf8(c.ayuda)) << c.zona;
    // The receipt's place, kept empty while the message is not sent, has no tooltip.
    EXPECT_EQ(d.ayudaEn(d.bloque(TaBloque::recibo)->rect.center()), QString());
    m.envio = TaEstadoEnvio::confirmado;
    const TaDisenoBurbuja enviado = disenar(m);
    EXPECT_EQ(enviado.ayudaEn(enviado.bloque(TaBloque::recibo)->rect.center()), QStringLiteral("Enviado"));
}

TEST(BurbujaDiseno, EnlacesDelTexto)
{
    Mensaje m = mensaje(QStringLiteral("en"));
    m.texto = QStringLiteral("Mira https://tandelo.app/a y también [la guía](https://tandelo.app/guia) hoy");
    const TaDisenoBurbuja d = disenar(m, {}, 300);
    QStringList enlaces;
    for (const TaZonaDiseno &z : d.zonas)
        if (z.nombre.startsWith(QLatin1String("enlace:"))) {
            enlaces << z.nombre;
            // Each link answers at its own place, over the text, with its address as tooltip.
            EXPECT_EQ(d.zonaEn(z.rect.center()), z.nombre);
            EXPECT_EQ(d.ayudaEn(z.rect.center()), z.nombre.mid(7));
            EXPECT_TRUE(d.bloque(TaBloque::texto)->rect.contains(z.rect.center()));
        }
    enlaces.removeDuplicates();
    EXPECT_EQ(enlaces, (QStringList{QStringLiteral("enlace:https://tandelo.app/a"),
                                    QStringLiteral("enlace:https://tandelo.app/guia")}));
    // The words around them are plain text.
    const QRectF texto = d.bloque(TaBloque::texto)->rect;
    EXPECT_EQ(d.zonaEn(texto.topLeft() + QPointF(2, 2)), QStringLiteral("texto"));
}

// Every line a message was written in starts a line of its bubble, with or without markup.
TEST(BurbujaDiseno, LosSaltosDeLineaSeRespetan)
{
    const auto alto = [](const QString &texto) {
        Mensaje m = mensaje(QStringLiteral("sl"));
        m.texto = texto;
        return disenar(m).bloque(TaBloque::texto)->rect.height();
    };
    const double una = alto(QStringLiteral("Una línea"));
    ASSERT_GT(una, 0);
    for (const QString &t : {QStringLiteral("Una\nDos\nTres"), QStringLiteral("**Una**\nDos\n_Tres_"),
                             QStringLiteral("Una 👍\nDos\nhttps://tandelo.app/tres")})
        EXPECT_NEAR(alto(t), 3 * una, 2) << t.toStdString();
}

// A story reply's thumbnail and a shared post's card: the story's colour (its low 24 bits, opaque;
// none: the tint) with its picture over it, 30 × 40; the post's header, its picture at most 240 wide
// and 90 to 140 high, its text and the hint. Without a picture, no picture is asked for.
TEST(BurbujaDiseno, HistoriaYPublicacionConSusFotos)
{
    const auto fotos = [](const TaDisenoBurbuja &d) {
        QList<std::pair<QString, QRectF>> r;
        for (const TaTrazoBurbuja &t : d.trazos)
            if (t.tipo == TaTrazoBurbuja::Tipo::media && t.mensaje && t.mensaje->tipo == QLatin1String("imagen"))
                r.append({t.mensaje->url, t.caja});
        return r;
    };
    Mensaje h = mensaje(QStringLiteral("h"));
    h.respHistoria = MsgRespHistoria{QStringLiteral("foto"), QStringLiteral("https://x/o/historia.jpg"),
                                     QStringLiteral("En la obra"), 0x7F336699, QStringLiteral("yo")};
    const TaDisenoBurbuja dh = disenar(h);
    ASSERT_TRUE(tiene(dh, TaBloque::historia));
    EXPECT_EQ(dh.bloque(TaBloque::historia)->textos, (QStringList{"Respondió a tu historia", "En la obra"}));
    const auto fh = fotos(dh);
    ASSERT_EQ(fh.size(), 1);
    EXPECT_EQ(fh[0].first, QStringLiteral("https://x/o/historia.jpg"));
    EXPECT_EQ(fh[0].second.size(), QSizeF(30, 40));
    h.respHistoria.editar().preview.clear();
    EXPECT_TRUE(fotos(disenar(h)).isEmpty());

    Mensaje p = mensaje(QStringLiteral("p"));
    p.tipo = QStringLiteral("post");
    p.postId = QStringLiteral("post1");
    p.postAutor = QStringLiteral("Ana");
    p.postImagen = QStringLiteral("https://x/o/post.jpg");
    p.texto = QStringLiteral("**Inauguramos** el local nuevo");
    const TaDisenoBurbuja dp = disenar(p);
    ASSERT_TRUE(tiene(dp, TaBloque::post));
    EXPECT_EQ(dp.bloque(TaBloque::post)->textos,
              (QStringList{"Publicación · Ana", "Inauguramos el local nuevo", "Tocar para abrirla"}));
    const auto fp = fotos(dp);
    ASSERT_EQ(fp.size(), 1);
    EXPECT_EQ(fp[0].first, p.postImagen);
    EXPECT_LE(fp[0].second.width(), 240);
    EXPECT_GE(fp[0].second.height(), 90);
    EXPECT_LE(fp[0].second.height(), 140);
    // "Tocar para abrirla": the whole card is the zone that opens the post in the feed.
    ASSERT_TRUE(nombresZonas(dp).contains(QStringLiteral("post")));
    for (const TaZonaDiseno &z : dp.zonas)
        if (z.nombre == QLatin1String("post")) {
            EXPECT_EQ(z.rect, dp.bloque(TaBloque::post)->rect);
        }
    p.postImagen.clear();
    p.postAutor.clear();
    const TaDisenoBurbuja sinFoto = disenar(p);
    EXPECT_TRUE(fotos(sinFoto).isEmpty());
    EXPECT_EQ(sinFoto.bloque(TaBloque::post)->textos.value(0), QStringLiteral("Publicación"));
}

// A message turned into a record that draws no card (a file, a photo) carries a badge naming the
// record's kind with its symbol; any kind not known reads "Tarea".
TEST(BurbujaDiseno, DistintivoDeConvertidoNombraLaClase)
{
    const struct {
        const char *tipo;
        const char *titulo;
        const char *simbolo;
    } casos[] = {
        {"tarea", "Tarea", "checkmark.square.fill"},
        {"compromiso", "Compromiso", "doc.text.fill"},
        {"decision", "Decisión", "checkmark.seal.fill"},
        {"recordatorio", "Recordatorio", "bell.fill"},
        {"solicitud", "Solicitud", "tray.full.fill"},
        {"algoNuevo", "Tarea", "checkmark.square.fill"},
    };
    for (const auto &c : casos) {
        for (const char *autor : {"otra", "yo"}) {
            Mensaje m = mensaje(QStringLiteral("conv"), QString::fromLatin1(autor));
            m.tipo = QStringLiteral("archivo");
            m.url = QStringLiteral("https://x/o/acta.pdf");
            m.registroTipo = QString::fromLatin1(c.tipo);
            const TaDisenoBurbuja d = disenar(m);
            ASSERT_TRUE(tiene(d, TaBloque::convertido)) << c.tipo << " " << autor;
            EXPECT_EQ(d.bloque(TaBloque::convertido)->textos,
                      (QStringList{QString::fromUtf8(c.titulo), QString::fromLatin1(c.simbolo)}))
                << c.tipo << " " << autor;
        }
    }
}

// "# ", "## " and "### " at the start of a line make titles: the marks go, the line is laid out in
// its title font (17 and 15 points, taller than the body's 13); elsewhere, or without the space, "#" is text. The
// texts go through the shared memo of renders: the same text again is not interpreted again.
TEST(BurbujaDiseno, TitulosEnElTexto)
{
    const auto disenoDe = [](const QString &texto) {
        Mensaje m = mensaje(QStringLiteral("tit"));
        m.texto = texto;
        return disenar(m);
    };
    const double cuerpo = disenoDe(QStringLiteral("Orden del día")).bloque(TaBloque::texto)->rect.height();
    const struct {
        QString texto;
        QString visto;
        bool mayor;   // taller than the same lines of body text
    } casos[] = {
        {"# Orden del día", "Orden del día", true},
        {"## Orden del día", "Orden del día", true},
        {"### Orden del día", "Orden del día", false},   // 13 points bold: the body's size
        {"#Orden del día", "#Orden del día", false},
        {"Hoy # Orden del día", "Hoy # Orden del día", false},
    };
    for (const auto &c : casos) {
        const TaDisenoBurbuja d = disenoDe(c.texto);
        EXPECT_EQ(d.bloque(TaBloque::texto)->textos.value(0), c.visto) << c.texto.toStdString();
        if (c.mayor)
            EXPECT_GT(d.bloque(TaBloque::texto)->rect.height(), cuerpo + 2) << c.texto.toStdString();
        else
            EXPECT_NEAR(d.bloque(TaBloque::texto)->rect.height(), cuerpo, 1) << c.texto.toStdString();
    }
    // A title over a body line: the body line keeps the body's height.
    const TaDisenoBurbuja dos = disenoDe(QStringLiteral("# Acta\nSe aprobó el presupuesto"));
    EXPECT_EQ(dos.bloque(TaBloque::texto)->textos.value(0), QStringLiteral("Acta\nSe aprobó el presupuesto"));
    EXPECT_GT(dos.bloque(TaBloque::texto)->rect.height(), 2 * cuerpo + 2);

    TaMemoTextoRico &memo = TaMemoTextoRico::compartida();
    const QString unico = QStringLiteral("# Memo %1").arg(quintptr(&memo));
    const int antes = memo.interpretados();
    disenoDe(unico);
    EXPECT_EQ(memo.interpretados(), antes + 1);
    disenoDe(unico);
    EXPECT_EQ(memo.interpretados(), antes + 1);
}

// A long message shows its start, "…" and "Ver más"; opened, all of it and "Ver menos". A short one
// has no such control.
TEST(BurbujaDiseno, MensajeLargoSePliega)
{
    Mensaje m = mensaje(QStringLiteral("largo"));
    m.texto = QStringLiteral("palabra ").repeated(3 * kTextoPlegado / 8);
    const TaDisenoBurbuja plegado = disenar(m);
    const QStringList textos = plegado.bloque(TaBloque::texto)->textos;
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], m.texto.left(kTextoPlegado) + QStringLiteral("…"));
    EXPECT_EQ(textos[1], QStringLiteral("Ver más"));
    ASSERT_TRUE(nombresZonas(plegado).contains(QStringLiteral("verMas")));

    TaEstadoFila abierta;
    abierta.textoAbierto = true;
    const TaDisenoBurbuja entero = disenar(m, {}, kAncho, abierta);
    EXPECT_EQ(entero.bloque(TaBloque::texto)->textos, (QStringList{m.texto, QStringLiteral("Ver menos")}));
    EXPECT_GT(entero.tamano.height(), plegado.tamano.height());

    // Never half an emoji at the cut.
    m.texto = QString(kTextoPlegado - 1, u'a') + QStringLiteral("😀😀");
    EXPECT_EQ(disenar(m).bloque(TaBloque::texto)->textos.value(0),
              QString(kTextoPlegado - 1, u'a') + QStringLiteral("…"));

    m.texto = QString(kTextoPlegado, u'a');
    EXPECT_FALSE(nombresZonas(disenar(m)).contains(QStringLiteral("verMas")));
}

// A colour emoji counts as kPesoEmoji letters toward the fold: the font decodes its picture to
// measure it and to draw it, and a message of 32 Ki different emoji (what another member may send)
// laid 1,000 of them out folded, 300 ms of the colleague's GUI thread. Folded it shows at most 200;
// opened, all of it. Letters, and symbols drawn as text, count as before.
TEST(BurbujaDiseno, LosEmojisEnColorPesanAlPlegar)
{
    QList<char32_t> distintos;
    for (char32_t c = 0x1F300; distintos.size() < 400; ++c)
        if (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION))
            distintos << c;
    auto emojis = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QString::fromUcs4(&distintos[i % distintos.size()], 1);
        return t;
    };
    const int cabenEmojis = kTextoPlegado / kPesoEmoji;
    struct Caso {
        const char *nombre;
        QString texto;
        int mostrados;   // UTF-16 units shown folded; -1: not folded
    };
    const Caso casos[] = {
        {"200 emoji", emojis(cabenEmojis), -1},
        {"201 emoji", emojis(cabenEmojis + 1), 2 * cabenEmojis},
        {"32 Ki emoji", emojis(TaLimitesMensaje::kTexto / 2), 2 * cabenEmojis},
        {"pedidos en color", QStringLiteral("\u2764\uFE0F").repeated(cabenEmojis + 1), 2 * cabenEmojis},
        {"banderas", QStringLiteral("🇪🇸").repeated(cabenEmojis + 1), 4 * cabenEmojis},
        {"letras y emoji", QString(kTextoPlegado - 15, u'a') + emojis(2), kTextoPlegado - 15 + 2},
        {"símbolos de texto", QStringLiteral("★").repeated(kTextoPlegado), -1},
        {"letras", QString(kTextoPlegado, u'a'), -1},
    };
    for (const Caso &c : casos) {
        Mensaje m = mensaje(QStringLiteral("e"));
        m.texto = c.texto;
        const TaDisenoBurbuja plegado = disenar(m);
        const QStringList textos = plegado.bloque(TaBloque::texto)->textos;
        if (c.mostrados < 0) {
            EXPECT_EQ(textos, QStringList{c.texto}) << c.nombre;
            EXPECT_FALSE(nombresZonas(plegado).contains(QStringLiteral("verMas"))) << c.nombre;
            continue;
        }
        ASSERT_EQ(textos.size(), 2) << c.nombre;
        EXPECT_EQ(textos[0], c.texto.left(c.mostrados) + QStringLiteral("…")) << c.nombre;
        EXPECT_EQ(textos[1], QStringLiteral("Ver más")) << c.nombre;
        TaEstadoFila abierta;
        abierta.textoAbierto = true;
        EXPECT_EQ(disenar(m, {}, kAncho, abierta).bloque(TaBloque::texto)->textos.value(0), c.texto) << c.nombre;
    }
}

// A link's zones take memory for the link once, whatever the lines it wraps over: an address of
// 64 K characters laid out whole costs a few megabytes, not one copy per line (hundreds of
// megabytes). Its tooltip shows its start.
TEST(BurbujaDiseno, EnlaceLargoNoSeCopiaPorLinea)
{
    Mensaje m = mensaje(QStringLiteral("url"));
    m.texto = QStringLiteral("https://acme.test/") + QString(TaLimitesMensaje::kTexto - 18, u'a');
    TaEstadoFila abierta;
    abierta.textoAbierto = true;
    const size_t antes = mallinfo2().uordblks;
    const TaDisenoBurbuja d = disenar(m, {}, kAncho, abierta);
    const size_t despues = mallinfo2().uordblks;
    qsizetype lineas = 0;
    for (const TaZonaDiseno &z : d.zonas)
        if (z.nombre.startsWith(QLatin1String("enlace:"))) {
            ++lineas;
            EXPECT_EQ(z.nombre.size(), 7 + m.texto.size());
            EXPECT_EQ(z.ayuda, m.texto.left(kAyudaEnlace) + QStringLiteral("…"));
        }
    EXPECT_GT(lineas, 500);
    EXPECT_LT(despues - std::min(antes, despues), size_t(32) << 20) << "lines: " << lineas;
}

// Pictures show only from the app's storage: a picture or an album photo at any other address
// (somebody's server, the local network) is never fetched and shows as a link to it.
TEST(BurbujaDiseno, ImagenesAjenasSonEnlaces)
{
    const AlmacenDePrueba almacen(QStringLiteral("https://x/o/"));
    Mensaje foto = mensaje(QStringLiteral("f"));
    foto.tipo = QStringLiteral("imagen");
    foto.texto = QStringLiteral("Mira");
    foto.url = QStringLiteral("http://192.168.1.1/espia.png");
    TaDisenoBurbuja d = disenar(foto);
    EXPECT_FALSE(tiene(d, TaBloque::media));
    EXPECT_EQ(d.bloque(TaBloque::texto)->textos.value(0), QStringLiteral("Mira\nhttp://192.168.1.1/espia.png"));
    EXPECT_TRUE(nombresZonas(d).contains(QStringLiteral("enlace:http://192.168.1.1/espia.png")));

    foto.url = QStringLiteral("https://x/o/propia.png");
    EXPECT_TRUE(tiene(disenar(foto), TaBloque::media));

    Mensaje album = mensaje(QStringLiteral("g"));
    album.tipo = QStringLiteral("galeria");
    album.texto.clear();
    album.imagenes = {QStringLiteral("https://x/o/a.png"), QStringLiteral("https://malo.example/b.png"),
                      QStringLiteral("https://x/o/c.png")};
    d = disenar(album);
    EXPECT_TRUE(tiene(d, TaBloque::media));
    EXPECT_EQ(d.bloque(TaBloque::texto)->textos.value(0), QStringLiteral("https://malo.example/b.png"));
}

// Layouts are kept per conversation with its own context: back in a conversation whose context is
// the same, its rows are found (also under a new revision, as when the chat is opened again);
// only the last few conversations are kept; a conversation let go forgets its rows.
TEST(BurbujaCache, PorConversacion)
{
    TaDisenador dis(64);
    TaContextoBurbuja grupo;
    grupo.esGrupo = true;
    const TaFilaMensaje f = fila(mensaje(QStringLiteral("a")));
    dis.fijarConversacion(QStringLiteral("c1"));
    dis.fijarContexto(grupo);
    const auto uno = dis.diseno(f, 500);
    dis.fijarConversacion(QStringLiteral("c2"));
    dis.fijarContexto(TaContextoBurbuja{});   // another context: c1's rows stay
    EXPECT_EQ(dis.guardado(f, 500), nullptr);
    dis.diseno(f, 500);
    EXPECT_EQ(dis.construidos(), 2u);
    dis.fijarConversacion(QStringLiteral("c1"));
    dis.fijarContexto(grupo);
    TaFilaMensaje otraRevision = f;
    otraRevision.revision += 7;
    EXPECT_EQ(dis.guardado(otraRevision, 500), uno);
    EXPECT_EQ(dis.diseno(otraRevision, 500), uno);
    EXPECT_EQ(dis.construidos(), 2u);
    // Changed content under the new revision is laid out again.
    TaFilaMensaje cambiada = otraRevision;
    cambiada.mensaje.editar().texto = QStringLiteral("otro");
    EXPECT_EQ(dis.guardado(cambiada, 500), nullptr);

    for (int i = 3; i < 3 + TaDisenador::kConversaciones; ++i) {
        dis.fijarConversacion(QStringLiteral("c%1").arg(i));
        dis.diseno(f, 500);
    }
    EXPECT_LE(dis.conversaciones(), TaDisenador::kConversaciones);
    dis.fijarConversacion(QStringLiteral("c1"));   // the least recently shown went
    EXPECT_EQ(dis.entradas(), 0);

    // A change of receipts only: the user's own rows are laid out again, the others are kept.
    Mensaje propio = mensaje(QStringLiteral("p"), QStringLiteral("yo"));
    propio.miUid = QStringLiteral("yo");
    const TaFilaMensaje suya = fila(mensaje(QStringLiteral("s")));
    dis.diseno(fila(propio), 500);
    dis.diseno(suya, 500);
    TaContextoBurbuja leido = dis.contexto();
    leido.recibos.todosLeyeron = !leido.recibos.todosLeyeron;
    dis.fijarContexto(leido);
    EXPECT_NE(dis.guardado(suya, 500), nullptr);
    EXPECT_EQ(dis.guardado(fila(propio), 500), nullptr);

    dis.diseno(f, 500);
    dis.soltar(QStringLiteral("c1"));
    EXPECT_EQ(dis.entradas(), 0);
    const int antes = dis.conversaciones();
    dis.soltar(QStringLiteral("c4"));
    EXPECT_EQ(dis.conversaciones(), antes - 1);
}

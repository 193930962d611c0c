// What is found in voice notes: the stored items read with their kinds, dates and people, the hint
// test and its memo, which voice notes get the row under them, and the summary row as the bubble
// lays it out and as a click opens and closes it, in a conversation and in a thread. The summary
// and the items are written as the server would (the test's writer), never by the app.
#include "ConversacionPrueba.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/hilos/HiloSheet.h"
#include "chat/voz/AccionesDetectadas.h"
#include "model/TaCalendarioTrabajo.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QListView>
#include <QTest>

namespace {

// A message id no other test has used, nor this one in an earlier run in the same process: the
// memos of hints and of stored items are the process's own, kept by message id.
QString idNuevo(const char *id)
{
    static int n = 0;
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(id)).arg(++n);
}

Mensaje nota(const QString &id, const QString &transcripcion, const QString &resumen = {})
{
    Mensaje m;
    m.id = id;
    m.tipo = QStringLiteral("audio");
    m.url = QStringLiteral("https://ejemplo/nota.m4a");
    m.duracion = 12;
    m.transcripcion = transcripcion;
    m.resumenIA = resumen;
    m.autorUid = QStringLiteral("bea");
    m.autorNombre = QStringLiteral("Bea");
    m.miUid = QStringLiteral("ana");
    m.ts = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    return m;
}

const TaZonaDiseno *zona(const TaDisenoBurbuja &d, const QString &nombre)
{
    for (const TaZonaDiseno &z : d.zonas)
        if (z.nombre == nombre)
            return &z;
    return nullptr;
}

} // namespace

TEST(AccionesDetectadas, UnPendienteGuardadoSeLeeConSuTipoFechaYPersona)
{
    const QTimeZone zona = TaCalendarioTrabajo::compartido().copia().zona;
    const auto en = [&](QDateTime d) {
        if (zona.isValid())
            d.setTimeZone(zona);
        return d;
    };
    struct Caso {
        const char *caso;
        QMap<QString, QString> guardado;
        bool hay;
        const char *titulo;
        std::optional<QDateTime> cuando;
        bool conHora;
    };
    const Caso casos[] = {
        {"tarea con hora", {{"tipo", "tarea"}, {"titulo", "  Enviar cotización  "}, {"fecha", "2025-03-04T16:30"}}, true,
         "Enviar cotización", en(QDateTime(QDate(2025, 3, 4), QTime(16, 30))), true},
        {"solo el día", {{"tipo", "tarea"}, {"titulo", "Enviar cotización"}, {"fecha", "2025-03-04"}}, true,
         "Enviar cotización", en(QDate(2025, 3, 4).startOfDay()), false},
        {"fecha dicha en palabras", {{"tipo", "tarea"}, {"titulo", "Enviar cotización"}, {"fecha", "mañana"}}, true,
         "Enviar cotización", std::nullopt, false},
        {"tipo con mayúscula", {{"tipo", "Tarea"}, {"titulo", "x"}}, false, "", std::nullopt, false},
        {"tipo que no existe", {{"tipo", "reunion"}, {"titulo", "x"}}, false, "", std::nullopt, false},
        {"título en blanco", {{"tipo", "decision"}, {"titulo", "   "}}, false, "", std::nullopt, false},
        {"sin título", {{"tipo", "evento"}}, false, "", std::nullopt, false},
    };
    for (const Caso &c : casos) {
        const std::optional<TaAccionDetectada> a = TaAccionDetectada::deGuardado(c.guardado);
        ASSERT_EQ(a.has_value(), c.hay) << c.caso;
        if (!a)
            continue;
        EXPECT_EQ(a->titulo, QString::fromUtf8(c.titulo)) << c.caso;
        EXPECT_EQ(a->cuando, c.cuando) << c.caso;
        EXPECT_EQ(a->conHora, c.conHora) << c.caso;
    }
    // "responsable" is the person's name; a stored "responsableNombre" is not read.
    const auto con = TaAccionDetectada::deGuardado(
        {{"tipo", "compromiso"}, {"titulo", "Llamar"}, {"responsable", "Luis"}, {"responsableNombre", "Otro"}});
    ASSERT_TRUE(con);
    EXPECT_EQ(con->responsableNombre, QStringLiteral("Luis"));
    // Two readings of one stored map are two different items.
    EXPECT_NE(TaAccionDetectada::deGuardado({{"tipo", "tarea"}, {"titulo", "A"}}),
              TaAccionDetectada::deGuardado({{"tipo", "tarea"}, {"titulo", "A"}}));
    for (TaTipoPendienteVoz t : TaTiposPendienteVoz::todos()) {
        TaAccionDetectada a;
        a.tipo = t;
        EXPECT_EQ(a.admiteFecha(), t != TaTipoPendienteVoz::decision && t != TaTipoPendienteVoz::solicitud);
        EXPECT_EQ(TaTiposPendienteVoz::deTexto(TaTiposPendienteVoz::texto(t)), t);
    }
    EXPECT_EQ(TaTiposPendienteVoz::nombre(TaTipoPendienteVoz::decision), "Decisión");
    EXPECT_EQ(TaTiposPendienteVoz::simbolo(TaTipoPendienteVoz::solicitud), "tray.full");
}

TEST(AccionesDetectadas, PistasDeAlgoQueHacer)
{
    struct Caso {
        const char *texto;
        bool pista;
    };
    const Caso casos[] = {
        {"ok gracias", false},
        {"Hay que mandar el reporte", true},
        {"REUNIÓN con ventas", true},
        {"Nos vemos el martes", true},
        {"Me comprometo a todo", true},       // reads like a commitment
        {"hay que", false},                   // 7 characters: never a hint
        {"  porfa!  ", false},                // 6 once trimmed
        {"Qué bonito día hace hoy", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(taHayPistaDeAccion(QString::fromUtf8(c.texto)), c.pista) << c.texto;
    EXPECT_FALSE(TaFechasDichas::primera(QStringLiteral("el martes a las 10")).has_value());   // no detector here

    // The memo answers by message id, until it is emptied at 501 entries.
    TaPistaAccion &p = TaPistaAccion::compartida();
    const QString memo = idNuevo("memo");
    EXPECT_TRUE(p.hay(memo, QStringLiteral("Hay que mandar el reporte")));
    EXPECT_TRUE(p.hay(memo, QStringLiteral("ok gracias")));
    while (p.entradas() < TaPistaAccion::kMaximo)
        p.hay(idNuevo("relleno"), QStringLiteral("ok gracias"));
    EXPECT_TRUE(p.hay(memo, QStringLiteral("ok gracias")));   // still remembered
    EXPECT_FALSE(p.hay(idNuevo("otra"), QStringLiteral("ok gracias")));   // a miss at 501 empties it
    EXPECT_EQ(p.entradas(), 1);
    EXPECT_FALSE(p.hay(memo, QStringLiteral("ok gracias")));
}

TEST(AccionesDetectadas, QueNotasTienenFilaYSusPendientes)
{
    const QString ochenta(80, u'x');
    const QString setentaYNueve(79, u'x');
    Mensaje texto = nota("t1", ochenta, "Resumen");
    texto.tipo = QStringLiteral("texto");
    Mensaje borrada = nota("b1", ochenta, "Resumen");
    borrada.eliminado = true;
    struct Caso {
        const char *caso;
        Mensaje m;
        bool fila;
        bool resumen;
    };
    const Caso casos[] = {
        {"sin transcripción", nota("v1", "", "Resumen"), false, false},
        {"borrada", borrada, false, false},
        {"un texto", texto, false, false},
        {"80 caracteres", nota("v2", "  " + ochenta + "  "), true, false},
        {"79 caracteres sin nada más", nota("v3", setentaYNueve), false, false},
        {"con resumen", nota("v4", "hola", "Bea pide el contrato"), true, true},
        {"resumen en blanco", nota("v5", "hola", "   "), false, false},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(TaAccionesDetectadas::seOfrece(c.m), c.fila) << c.caso;
        EXPECT_EQ(TaFilaAccionesVoz::ofreceResumen(c.m), c.resumen) << c.caso;
    }

    // Stored items: the invalid ones are left out; all invalid gives none, remembered.
    TaAccionesDetectadas &a = TaAccionesDetectadas::compartida();
    Mensaje con = nota(idNuevo("p1"), "hola");
    con.pendientesIA = {{{"tipo", "tarea"}, {"titulo", "Enviar"}}, {{"tipo", "tarea"}}};
    const auto items = a.loEncontrado(con);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 1);
    EXPECT_TRUE(TaAccionesDetectadas::seOfrece(con));
    const QUuid primero = items->first().id;
    con.pendientesIA = {{{"tipo", "decision"}, {"titulo", "Otra"}}};
    EXPECT_EQ(a.loEncontrado(con)->first().id, primero);   // read once per process
    Mensaje malas = nota(idNuevo("p2"), "hola");
    malas.pendientesIA = {{{"tipo", "nada"}, {"titulo", "x"}}};
    EXPECT_FALSE(a.loEncontrado(malas));
    malas.pendientesIA = {{{"tipo", "tarea"}, {"titulo", "x"}}};
    EXPECT_FALSE(a.loEncontrado(malas));   // the empty reading is remembered
    // Hidden: nothing more for it.
    a.olvidar(con.id);
    EXPECT_FALSE(a.loEncontrado(con));
    EXPECT_FALSE(a.yaSePregunto(con.id));
    // Far more items than a note shows are cut.
    Mensaje muchas = nota(idNuevo("p3"), "hola");
    for (int i = 0; i < 500; ++i)
        muchas.pendientesIA.append({{"tipo", "tarea"}, {"titulo", QString::number(i)}});
    EXPECT_EQ(a.loEncontrado(muchas)->size(), TaAccionesDetectadas::kMaxGuardados);
}

// What the items read from notes hold stays bounded however many notes other members send, each
// with the most items and the longest texts the service lets through; the notes read last keep the
// ids they were read with, the ones read longest ago are let go and read anew.
TEST(AccionesDetectadas, LoLeidoDeLasNotasTieneTope)
{
    TaAccionesDetectadas &a = TaAccionesDetectadas::compartida();
    const QString largo(1024, u'x');
    const auto notaLlena = [&](int i) {
        Mensaje m = nota(idNuevo("llena"), "hola");
        for (int k = 0; k < TaAccionesDetectadas::kMaxGuardados; ++k)
            m.pendientesIA.append({{"tipo", "tarea"}, {"titulo", QString::number(i) + largo}, {"detalle", largo}, {"responsable", largo}});
        return m;
    };
    const Mensaje primera = notaLlena(0);
    const QUuid idPrimera = a.loEncontrado(primera)->first().id;
    Mensaje ultima;
    QUuid idUltima;
    for (int i = 1; i < 400; ++i) {
        ultima = notaLlena(i);
        const auto items = a.loEncontrado(ultima);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), TaAccionesDetectadas::kMaxGuardados);
        idUltima = items->first().id;
        ASSERT_LE(a.leido(), TaAccionesDetectadas::kMaxLeido) << "after note " << i;
    }
    EXPECT_GT(a.leido(), TaAccionesDetectadas::kMaxLeido / 2);
    EXPECT_EQ(a.loEncontrado(ultima)->first().id, idUltima) << "the note read last was read again";
    const auto otraVez = a.loEncontrado(primera);
    ASSERT_TRUE(otraVez);
    EXPECT_NE(otraVez->first().id, idPrimera) << "the note read first was kept past the bound";
    EXPECT_EQ(otraVez->first().titulo, QStringLiteral("0") + largo.left(1023));
}

// The summary row as the bubble lays it out: "Ver resumen" under the note, its card while open
// (with "Ocultar"); other members' notes at the left, one's own at the right.
TEST(AccionesDetectadas, LaFilaDelResumenBajoLaBurbuja)
{
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    ctx.cuenta = QStringLiteral("ana");
    pintor.fijarContexto(ctx);
    TaFilaMensaje fila;
    fila.clave = QStringLiteral("v1");
    fila.mensaje = nota("v1", "Oye, hay que mandar el contrato el martes", "Bea pide el contrato firmado *antes* del martes.");
    const auto d = pintor.diseno(fila, 480);
    ASSERT_TRUE(zona(*d, "resumenVoz"));
    EXPECT_EQ(zona(*d, "resumenVoz")->ayuda, "Mostrar el resumen");
    EXPECT_FALSE(zona(*d, "ocultarResumenVoz"));
    EXPECT_LT(zona(*d, "resumenVoz")->rect.center().x(), 240);
    TaEstadoFila abierto;
    abierto.resumenAbierto = true;
    pintor.fijarEstado(fila.clave, abierto);
    const auto d2 = pintor.diseno(fila, 480);
    ASSERT_TRUE(zona(*d2, "ocultarResumenVoz"));
    EXPECT_EQ(zona(*d2, "resumenVoz")->ayuda, "Ocultar el resumen");
    EXPECT_GT(d2->tamano.height(), d->tamano.height() + 40);
    // Without a summary, or once deleted, no row.
    fila.mensaje.editar().resumenIA.clear();
    EXPECT_FALSE(zona(*pintor.diseno(fila, 480), "resumenVoz"));

    TaFilaMensaje propia;
    propia.clave = QStringLiteral("v2");
    propia.mio = true;
    propia.mensaje = nota("v2", "Lo mando mañana", "Ana manda el contrato mañana.");
    propia.mensaje.editar().autorUid = QStringLiteral("ana");
    const auto d3 = pintor.diseno(propia, 480);
    ASSERT_TRUE(zona(*d3, "resumenVoz"));
    EXPECT_GT(zona(*d3, "resumenVoz")->rect.center().x(), 240);
}

// In a thread: a reply's voice note whose document carries a summary (written as the server
// would) shows "Ver resumen"; a click opens the card, "Ocultar" closes it.
TEST_F(EntornoVista, ElResumenDeUnaNotaEnUnHiloSeAbreYSeCierra)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/p1", mensaje(0, bea, "¿Y el contrato?")));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/p1/hilo/n1",
                           db::Value::map({{"tipo", "audio"},
                                           {"url", "https://ejemplo/nota.m4a"},
                                           {"duracion", 9},
                                           {"autorUid", s(bea)},
                                           {"autorNombre", "Bea"},
                                           {"transcripcion", "Oye, hay que mandar el contrato firmado el martes"},
                                           {"resumenIA", "Bea pide el contrato firmado antes del martes."},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 5000))}})));
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1").has_value(); }));
    HiloSheet::Partes p;
    p.db = e.db;
    p.empresaId = "e1";
    p.miUid = ana;
    p.miNombre = "Ana";
    p.dir = sa.dir.get();
    p.chats = sa.store.get();
    Mensaje padre;
    padre.id = "p1";
    padre.texto = "¿Y el contrato?";
    padre.hilo = 1;
    HiloSheet h(std::move(p), HiloRef{padre, "c1", "General"}, false);
    h.resize(640, 600);
    h.show();
    ASSERT_TRUE(esperarQue([&] { return h.modelo()->filaDe("n1") >= 0; }));
    QListView *lista = h.lista();
    const QModelIndex i = h.modelo()->index(h.modelo()->filaDe("n1"));
    const auto zonaEn = [&](const QString &nombre) -> std::optional<QPoint> {
        const QRect r = lista->visualRect(i);
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 4)
                if (h.delegado()->zona(i, r, QPoint(x, y)) == nombre)
                    return QPoint(x, y);
        return std::nullopt;
    };
    const std::optional<QPoint> ver = zonaEn("resumenVoz");
    ASSERT_TRUE(ver);
    EXPECT_FALSE(zonaEn("ocultarResumenVoz"));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, *ver);
    EXPECT_TRUE(h.pintor()->estado("n1").resumenAbierto);
    QCoreApplication::processEvents();
    const std::optional<QPoint> ocultar = zonaEn("ocultarResumenVoz");
    ASSERT_TRUE(ocultar);
    capturarPng(&h, "chat_hilo_resumen_voz");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&h, "chat_hilo_resumen_voz_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, *ocultar);
    EXPECT_FALSE(h.pintor()->estado("n1").resumenAbierto);
}

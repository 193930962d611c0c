// The desktop notices of a real signed-in window, as the app lays it out: the window's view is a
// page inside a top-level window (here a frame of the test's own), its areas the app's, on an
// embedded service; a stand-in notification server on a private session bus. The top-level
// window is activated, deactivated and minimised for real (another top-level window taking the
// activation), never by setting the model's flag.
#include "app/avisos/TaAvisosVentana.h"

#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "company/ModeloMiEmpresa.h"
#include "kit/TaAvisoBreve.h"
#include "feed/FeedModelo.h"
#include "feed/muro/historias/VisorHistorias.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/hilos/HiloSheet.h"
#include <QListView>
#include "settings/AjustesModelo.h"
#include "work/TrabajoModelo.h"
#include "work/agenda/HojaAgendaTrabajo.h"

#include "VentanaPrueba.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "settings/tiendas/AjustesAvisosStore.h"
#include "support/BusDePrueba.h"
#include "support/CapturaPng.h"
#include "support/VentanaDePrueba.h"

#include <QDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct AvisosEnLaVentana : VentanaSobreServicio, BusDeAvisos {
    NumerosDePrueba numeros;
    std::unique_ptr<QWidget> marco;   // the top-level window the view is a page of
    QWidget otra;                     // another program's window, in front
    TaAvisosVentana *avisos = nullptr;
    std::int64_t reloj = 1'700'000'000;

    void SetUp() override
    {
        if (!bus.listo())
            GTEST_SKIP() << "sin dbus-daemon";
        lado = bus.conectar(QStringLiteral("servidor"));
        ASSERT_TRUE(servidor.registrar(lado->bus));
        propio = bus.conectar(QStringLiteral("app"));
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}, {"B", "Beta"}}));
        for (const char *emp : {"A", "B"})
            ASSERT_TRUE(e.escribir(std::string("empresas/") + emp + "/usuarios/" + ana.toStdString(),
                                   db::Value::map({{"nombre", "Ana Pérez"}, {"rol", "admin"}, {"puestoId", "p1"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", db::Value::map({{"nombre", "Beto Ruiz"}, {"puestoId", "p1"}})));
        const std::int64_t ahora = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(e.escribir("empresas/A/chats/c1",
                               db::Value::map({{"titulo", "Diseño"},
                                               {"miembros", db::Value(db::Array{db::Value(ana.toStdString()), db::Value("u2")})},
                                               {"esGrupo", true},
                                               {"ultimoMensaje", "¿Vemos la maqueta a las cinco?"},
                                               {"ultimoAutorUid", "u2"},
                                               {"ultimoTs", db::Value(db::Timestamp{ahora - 60, 0})}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        v = taVentanaDePrueba(e, *auth, *ws, false, &numeros);
        marco = std::make_unique<QWidget>();
        auto *capa = new QVBoxLayout(marco.get());
        capa->setContentsMargins(0, 0, 0, 0);
        capa->addWidget(v.get());
        marco->resize(1180, 720);
        marco->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(marco.get()));
        ASSERT_TRUE(esperarQue([&] { return v->paginaActual() == v->split() && ws->activo(); }));
        otra.resize(300, 200);
        avisos = new TaAvisosVentana(*e.db, v->modelo(), *ws, propio->bus, v.get());
        ASSERT_TRUE(esperarQue([&] { return avisos->store().corriendo() && !avisos->store().leyendoAtrasados(); }));
    }
    void TearDown() override
    {
        v.reset();   // the view first: a page of the frame
        marco.reset();
        VentanaSobreServicio::TearDown();
    }

    void aviso(const std::string &id, const std::string &empresa, db::Value destino, const std::string &grupo,
               const std::string &tipo = "mensajes")
    {
        ASSERT_TRUE(e.escribir("avisos/" + ana.toStdString() + "/items/" + id,
                               db::Value::map({{"tipo", tipo},
                                               {"empresaId", empresa},
                                               {"titulo", "Beto"},
                                               {"cuerpo", "hola"},
                                               {"destino", std::move(destino)},
                                               {"grupo", grupo},
                                               {"creado", db::Value(db::Timestamp{++reloj, 0})}})));
    }
    quint32 ultimo()
    {
        const quint32 id = servidor.notify.last().id;
        esperarQue([&] { return avisos->store().mostrados().contains(id); });
        return id;
    }
    // Another window comes in front: the frame is no longer the active one.
    void otraAlFrente()
    {
        otra.show();
        otra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
        ASSERT_FALSE(marco->isActiveWindow());
    }
    void marcoAlFrente()
    {
        marco->showNormal();
        marco->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(marco.get()));
    }
};

db::Value chat(const char *id) { return db::Value::map({{"clase", "chat"}, {"id", id}}); }

// The chat open in a window that another window hides, or that is minimised, is not being read:
// its messages are told on the desktop; coming back to the window withdraws them.
TEST_F(AvisosEnLaVentana, ElChatAbiertoEnUnaVentanaDetrasOMinimizadaAvisa)
{
    v->modelo().abrirChat(QStringLiteral("c1"));
    ASSERT_TRUE(v->modelo().ventanaActiva());
    aviso("a1", "A", chat("c1"), "chat/A/c1");
    girar(500);
    EXPECT_TRUE(servidor.notify.isEmpty()) << "the chat on screen in the active window"
                                           << v->modelo().ventanaActiva() << int(v->modelo().seccion())
                                           << v->modelo().chatSelId().value_or("-").toStdString()
                                           << marco->isActiveWindow();

    otraAlFrente();
    EXPECT_FALSE(v->modelo().ventanaActiva());
    aviso("a2", "A", chat("c1"), "chat/A/c1");
    ASSERT_TRUE(esperarNotify(1));
    const quint32 detras = ultimo();

    // Back in front, the chat is read: its notice goes.
    marcoAlFrente();
    EXPECT_TRUE(v->modelo().ventanaActiva());
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(detras); }));

    marco->showMinimized();
    EXPECT_TRUE(esperarQue([&] { return !v->modelo().ventanaActiva(); }));
    aviso("a3", "A", chat("c1"), "chat/A/c1");
    ASSERT_TRUE(esperarNotify(2));
    const quint32 minimizada = ultimo();
    marcoAlFrente();
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(minimizada); }));
    capturarPng(marco.get(), QStringLiteral("app_avisos_chat_al_volver"));
}

// A message that comes into the chat open in a window behind another program stays unread (the
// list's count, the chat's read mark) until the window comes back in front; a sheet of the window
// itself keeps it in front.
TEST_F(AvisosEnLaVentana, LoQueLlegaConLaVentanaDetrasQuedaSinLeer)
{
    const std::string u = ana.toStdString();
    v->modelo().abrirChat(QStringLiteral("c1"));
    const auto noLeidos = [&] {
        const std::optional<db::Document> d = e.leer("empresas/A/chats/c1");
        const db::Value *m = d ? d->get(std::string_view("noLeidos")) : nullptr;
        const db::Value *n = m && m->isMap() ? m->get(u) : nullptr;
        return n && n->isInteger() ? n->integerValue() : std::int64_t(0);
    };
    const auto llega = [&](const std::string &id, const char *texto) {
        const std::int64_t ahora = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(e.escribir("empresas/A/chats/c1/mensajes/" + id,
                               db::Value::map({{"texto", texto},
                                               {"autorUid", "u2"},
                                               {"autorNombre", "Beto Ruiz"},
                                               {"ts", db::Value(db::Timestamp::fromMillis(ahora))}})));
        ASSERT_TRUE(e.escribir("empresas/A/chats/c1",
                               db::Value::map({{"titulo", "Diseño"},
                                               {"miembros", db::Value(db::Array{db::Value(u), db::Value("u2")})},
                                               {"esGrupo", true},
                                               {"ultimoMensaje", texto},
                                               {"ultimoAutorUid", "u2"},
                                               {"ultimoTs", db::Value(db::Timestamp::fromMillis(ahora))},
                                               {"noLeidos", db::Value::map({{u, db::Value(std::int64_t(1))}})}})));
    };
    // In front: the message is read as it comes.
    llega("m1", "¿Vemos la maqueta?");
    ASSERT_NO_FATAL_FAILURE();
    EXPECT_TRUE(esperarQue([&] { return noLeidos() == 0; })) << noLeidos();

    // A sheet of the window's own over it: still in front.
    QDialog hoja(marco.get());
    hoja.show();
    hoja.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hoja));
    girar(100);
    EXPECT_TRUE(v->modelo().ventanaActiva());
    hoja.hide();

    otraAlFrente();
    ASSERT_TRUE(esperarQue([&] { return !v->modelo().ventanaActiva(); }));
    llega("m2", "¿A las cinco?");
    ASSERT_NO_FATAL_FAILURE();
    girar(600);
    EXPECT_EQ(noLeidos(), 1) << "read behind another program";

    marcoAlFrente();
    EXPECT_TRUE(esperarQue([&] { return noLeidos() == 0; })) << noLeidos();
}

// The feed's seen stamp is set only while the window is in front, and when it comes in front.
TEST_F(AvisosEnLaVentana, ElSelloDelFeedEsperaALaVentanaActiva)
{
    otraAlFrente();
    numeros.sellos.clear();
    v->comandos()->irA(Seccion::feed);
    ASSERT_TRUE(esperarQue([&] { return v->areaHecha(Seccion::feed); }));
    TaCuentasVentana c;
    c.masNuevoFeed = QDateTime::fromSecsSinceEpoch(1'700'000'100);
    numeros.poner(QStringLiteral("A"), c);
    girar(300);
    EXPECT_FALSE(numeros.sellos.contains(QStringLiteral("feed A"))) << numeros.sellos.join(u'|').toStdString();
    marcoAlFrente();
    EXPECT_TRUE(esperarQue([&] { return numeros.sellos.contains(QStringLiteral("feed A")); }))
        << numeros.sellos.join(u'|').toStdString();
}

} // namespace

namespace {

// Each kind's notice opens its item in the window, not only its area: the invitation (to a
// company he is not in yet) the settings' spaces, a request, a record and a member selected in
// their module, a reminder the chat it was made in, an event the agenda at its card, a story its
// author's stories at it.
TEST_F(AvisosEnLaVentana, CadaAvisoAbreSuElemento)
{
    const std::string u = ana.toStdString();
    const db::Value ahora(db::Timestamp{QDateTime::currentSecsSinceEpoch(), 0});
    ASSERT_TRUE(e.escribir("empresas/A/solicitudes/s1", db::Value::map({{"ts", ahora},
                                                                       {"titulo", "Vacaciones de agosto"},
                                                                       {"estado", "Nueva"},
                                                                       {"solicitanteUid", u}})));
    ASSERT_TRUE(e.escribir("empresas/A/decisiones/d1",
                           db::Value::map({{"ts", ahora}, {"titulo", "Cambiar de proveedor"}, {"estado", "Pendiente"},
                                           {"creadorUid", u}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u + "/recordatorios/r1",
                           db::Value::map({{"texto", "En \"Diseño\": la maqueta"}, {"fecha", ahora}, {"hecho", false},
                                           {"chatId", "c1"}, {"mensajeOrigenId", "m5"}})));
    // An event Beto invited her to, tomorrow.
    ASSERT_TRUE(e.escribir("empresas/A/eventos/ev1",
                           db::Value::map({{"titulo", "Revisión de la maqueta"},
                                           {"fecha", db::Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() + 86400, 0})},
                                           {"creadorUid", "u2"},
                                           {"invitados", db::Value::array({db::Value(u)})}})));
    // Thirty messages in "Diseño": a notice of the third opens the chat there, not at its end.
    const qsizetype antesMensajes = servidor.notify.size();
    for (int n = 1; n <= 30; ++n)
        ASSERT_TRUE(e.escribir("empresas/A/chats/c1/mensajes/m" + std::to_string(n),
                               db::Value::map({{"autorUid", "u2"}, {"autorNombre", "Beto Ruiz"},
                                               {"texto", "Mensaje " + std::to_string(n) + " de la maqueta"},
                                               {"ts", db::Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 3600 + n * 60, 0})}})));
    // Beto answered his own fourth in its thread.
    ASSERT_TRUE(e.escribir("empresas/A/chats/c1/mensajes/m4/hilo/r1",
                           db::Value::map({{"autorUid", "u2"}, {"autorNombre", "Beto Ruiz"}, {"texto", "Con el logo nuevo"},
                                           {"ts", db::Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 60, 0})}})));
    ASSERT_TRUE(e.escribir("empresas/A/chats/c1/mensajes/m4",
                           db::Value::map({{"autorUid", "u2"}, {"autorNombre", "Beto Ruiz"}, {"texto", "Mensaje 4 de la maqueta"},
                                           {"hilo", 1},
                                           {"ts", db::Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 3600 + 4 * 60, 0})}})));
    ASSERT_TRUE(esperarNotify(antesMensajes + 1));
    // Their own notices (and the stories' below) come before the cases, so each case clicks its own.
    const auto calmarse = [&] {
        for (qsizetype n = -1; n != servidor.notify.size();) {
            n = servidor.notify.size();
            girar(700);
        }
    };
    calmarse();
    // Two live stories of Beto's: a notice of the newer opens his stories at it, not at his oldest.
    const qint64 seg = QDateTime::currentSecsSinceEpoch();
    const qsizetype previos = servidor.notify.size();
    for (const auto &[h, hace] : {std::pair("h1", 600), std::pair("h2", 60)})
        ASSERT_TRUE(e.escribir("empresas/A/historias/" + std::string(h),
                               db::Value::map({{"autorUid", "u2"}, {"autor", "Beto"}, {"tipo", "texto"},
                                               {"texto", std::string("Historia ") + h}, {"bg", 0},
                                               {"ts", db::Value(db::Timestamp{seg - hace, 0})},
                                               {"expira", db::Value(db::Timestamp{seg + 86400 - hace, 0})}})));
    ASSERT_TRUE(esperarNotify(previos + 1));
    calmarse();
    v->comandos()->irA(Seccion::feed);

    struct Caso {
        const char *nombre;
        std::string tipo, empresa;
        db::Value destino;
        std::function<bool()> abierto;
        const char *captura;
        std::function<QWidget *()> vista = {};   // what the capture shows (else the window)
        std::function<void()> despues = {};
    };
    const auto agenda = [&]() -> HojaAgendaTrabajo * {
        for (HojaAgendaTrabajo *h : v->findChildren<HojaAgendaTrabajo *>())
            if (h->isVisible())
                return h;
        return nullptr;
    };
    const auto visor = [&]() -> FeedHistoriasVisor * {
        for (FeedHistoriasVisor *d : v->findChildren<FeedHistoriasVisor *>())
            if (d->isVisible())
                return d;
        return nullptr;
    };
    const auto feed = [&]() -> FeedModelo * {
        auto *a = qobject_cast<TaAreaFeed *>(v->pantallaDe(Seccion::feed).area);
        return a ? &a->modelo() : nullptr;
    };
    // Message `id` of "Diseño" highlighted and in view in the chats area's conversation.
    const auto enMensaje = [&](const char *id) {
        auto *d = v->findChild<ChatDetailView *>();
        if (v->modelo().seccion() != Seccion::chats || v->modelo().chatSelId() != QStringLiteral("c1") || !d ||
            !d->isVisible())
            return false;
        const int fila = d->modelo()->filaDe(QLatin1String(id));
        return fila >= 0 && d->resaltado() == QLatin1String(id) &&
               d->lista()->viewport()->rect().intersects(d->lista()->visualRect(d->modelo()->index(fila)));
    };
    const auto hilo = [&]() -> HiloDialogo * {
        for (HiloDialogo *h : v->findChildren<HiloDialogo *>())
            if (h->isVisible())
                return h;
        return nullptr;
    };
    const auto empresa = [&]() -> ModeloMiEmpresa * {
        auto *a = qobject_cast<TaAreaEmpresa *>(v->pantallaDe(Seccion::empresa).area);
        return a ? &a->modelo() : nullptr;
    };
    const auto enEmpresa = [&](SeccionEmpresa s, const char *id) {
        ModeloMiEmpresa *m = empresa();
        return v->modelo().seccion() == Seccion::empresa && m && m->seccion() == s && m->elegido() == QLatin1String(id);
    };
    const Caso casos[] = {
        {"invitación a una empresa que aún no es suya", "invitacion", "Z",
         db::Value::map({{"clase", "ajustes"}, {"seccion", "espacios"}, {"id", "Z"}}),
         [&] {
             auto *a = qobject_cast<TaAreaAjustes *>(v->pantallaDe(Seccion::ajustes).area);
             return v->modelo().seccion() == Seccion::ajustes && v->modelo().empresaId() == u"A" && a &&
                    a->modelo().panel() == PanelAjustes::espacios;
         },
         "app_avisos_invitacion_abre_espacios"},
        {"solicitud", "solicitudes", "A", db::Value::map({{"clase", "solicitud"}, {"id", "s1"}}),
         [&] { return enEmpresa(SeccionEmpresa::solicitudes, "s1"); }, "app_avisos_solicitud_abierta"},
        {"decisión", "decisiones", "A", db::Value::map({{"clase", "registro"}, {"seccion", "decisiones"}, {"id", "d1"}}),
         [&] { return enEmpresa(SeccionEmpresa::decisiones, "d1"); }, "app_avisos_decision_abierta"},
        {"alguien entró sin puesto", "puestos", "A",
         db::Value::map({{"clase", "empresa"}, {"seccion", "directorio"}, {"id", "u2"}}),
         [&] { return enEmpresa(SeccionEmpresa::directorio, "u2"); }, "app_avisos_miembro_sin_puesto"},
        // At the message it was made from, not at the chat's end.
        {"recordatorio", "recordatorios", "A", db::Value::map({{"clase", "recordatorio"}, {"id", "r1"}}),
         [&] { return enMensaje("m5") && !hilo(); }, "app_avisos_recordatorio_abre_su_mensaje"},
        {"mensaje de un chat", "mensajes", "A", db::Value::map({{"clase", "chat"}, {"id", "c1"}, {"mensajeId", "m3"}}),
         [&] { return enMensaje("m3") && !hilo(); }, "app_avisos_chat_abre_su_mensaje"},
        // A reply in the thread of m4: the thread, over its parent.
        {"respuesta en un hilo", "mensajes", "A",
         db::Value::map({{"clase", "chat"}, {"id", "c1"}, {"mensajeId", "m4"}, {"seccion", "hilo"}}),
         [&] {
             HiloDialogo *h = hilo();
             return enMensaje("m4") && h && h->vista()->hilo().padre.id == QStringLiteral("m4") &&
                    h->vista()->hilo().chatId == QStringLiteral("c1");
         },
         "app_avisos_respuesta_abre_su_hilo", [&]() -> QWidget * { return hilo(); }, [&] { hilo()->close(); }},
        {"evento", "eventos", "A", db::Value::map({{"clase", "evento"}, {"id", "ev1"}}),
         [&] {
             HojaAgendaTrabajo *h = agenda();
             return v->modelo().seccion() == Seccion::trabajo && h && h->eventoResaltado() == QStringLiteral("ev1");
         },
         "app_avisos_evento_abre_la_agenda", [&]() -> QWidget * { return agenda(); }, [&] { agenda()->close(); }},
        // Last: its viewer stays open.
        {"historia", "historias", "A", db::Value::map({{"clase", "historia"}, {"id", "h2"}}),
         [&] {
             FeedHistoriasVisor *d = visor();
             return v->modelo().seccion() == Seccion::feed && feed() && feed()->selHistoria() == QStringLiteral("u2") &&
                    d && d->indice() == 1;
         },
         "app_avisos_historia_abierta", [&]() -> QWidget * { return visor(); }},
    };
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string id = "x" + std::to_string(++i);
        const qsizetype antes = servidor.notify.size();
        aviso(id, c.empresa, c.destino, "g/" + id, c.tipo);
        ASSERT_TRUE(esperarNotify(antes + 1));
        servidor.invocar(ultimo());
        EXPECT_TRUE(esperarQue(c.abierto, 8000));
        girar(300);
        QWidget *w = c.vista ? c.vista() : nullptr;
        capturarPng(w ? w : marco.get(), QString::fromUtf8(c.captura));
        if (c.despues)
            c.despues();
        v->comandos()->irA(Seccion::feed);
    }
}

// The three notices of one chat a start shows go together when the chat is opened; a task or a
// post opened in the window withdraws its notice as the chat does.
TEST_F(AvisosEnLaVentana, LoQueSeAbreRetiraTodosSusAvisos)
{
    // What came while the app was closed: the next start shows the chat's last three.
    delete avisos;
    avisos = nullptr;
    v->comandos()->irA(Seccion::feed);
    for (const char *id : {"m1", "m2", "m3", "m4"})
        aviso(id, "A", chat("c1"), "chat/A/c1");
    avisos = new TaAvisosVentana(*e.db, v->modelo(), *ws, propio->bus, v.get());
    ASSERT_TRUE(esperarNotify(4));   // three and "1 aviso más"
    QList<quint32> delChat;
    for (const ServidorAvisosFalso::Notify &n : servidor.notify)
        if (n.resumen == u"Beto")
            delChat << n.id;
    ASSERT_EQ(delChat.size(), 3);
    ASSERT_TRUE(esperarQue([&] { return avisos->store().mostrados().size() == 3; }));
    v->modelo().abrirChat(QStringLiteral("c1"));
    for (quint32 id : delChat)
        EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(id); })) << id;

    // A task and a post read in their areas.
    struct Caso {
        const char *nombre;
        Seccion seccion;
        db::Value destino;
        std::function<void()> abrir;
    };
    const Caso casos[] = {
        {"tarea", Seccion::trabajo, db::Value::map({{"clase", "tarea"}, {"id", "t1"}}),
         [&] {
             auto *a = qobject_cast<TaAreaTrabajo *>(v->pantallaDe(Seccion::trabajo).area);
             ASSERT_NE(a, nullptr);
             a->modelo().setTareaSel(QStringLiteral("t1"));
         }},
        {"publicación", Seccion::feed, db::Value::map({{"clase", "publicacion"}, {"id", "p1"}}),
         [&] {
             auto *a = qobject_cast<TaAreaFeed *>(v->pantallaDe(Seccion::feed).area);
             ASSERT_NE(a, nullptr);
             a->modelo().ponerSelId(QStringLiteral("p1"));
         }},
    };
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        v->comandos()->irA(c.seccion);
        ASSERT_TRUE(esperarQue([&] { return v->areaHecha(c.seccion); }));
        const std::string id = "y" + std::to_string(++i);
        const qsizetype antes = servidor.notify.size();
        aviso(id, "A", c.destino, "g/" + id, "tareas");
        ASSERT_TRUE(esperarNotify(antes + 1));
        const quint32 n = ultimo();
        c.abrir();
        EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(n); }));
    }
}

} // namespace

namespace {

TaAvisoBreve *avisoBreve(QWidget *ventana)
{
    const QList<TaAvisoBreve *> l = ventana->findChildren<TaAvisoBreve *>(Qt::FindDirectChildrenOnly);
    return l.isEmpty() ? nullptr : l.last();
}

// Given "Dar de baja" in the company on screen, the window goes to another of his and says why;
// a company he leaves himself from this app goes without that word (the settings say "Saliste").
TEST_F(AvisosEnLaVentana, QuienEsDadoDeBajaSabeLoQuePaso)
{
    ASSERT_EQ(ws->activo()->id, QStringLiteral("A"));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + ana.toStdString(),
                           db::Value::map({{"nombre", "Ana Pérez"}, {"puestoId", "p1"}, {"activo", false}})));
    ASSERT_TRUE(esperarQue([&] { return ws->activo() && ws->activo()->id == u"B"; }));
    TaAvisoBreve *aviso = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (aviso = avisoBreve(marco.get())) != nullptr; }));
    EXPECT_EQ(aviso->titulo(), QStringLiteral("Ya no formas parte de Alfa"));
    EXPECT_EQ(aviso->detalle(), QStringLiteral("Te dieron de baja o saliste desde otro dispositivo. Ahora estás en Beta."));
    EXPECT_EQ(aviso->tono().actual(), TaColor::naranja().actual()) << "news, not a success";
    capturarPng(marco.get(), QStringLiteral("app_dado_de_baja"));
    delete aviso;

    // He leaves Beta himself: the list loses it with no word from the window.
    WorkspaceModel::salidaPropia(QStringLiteral("B"));
    ASSERT_TRUE(membresia(ana, {{"C", "Cé"}}));
    ASSERT_TRUE(esperarQue([&] { return ws->activo() && ws->activo()->id == u"C"; }));
    girar(300);
    EXPECT_EQ(avisoBreve(marco.get()), nullptr);
}

} // namespace

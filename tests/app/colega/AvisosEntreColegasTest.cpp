// The desktop notices end to end, between two members on the app's real embedded service (on
// SQLite and on PostgreSQL): Berta runs the signed-in window of the root view on a private
// session bus with a stand-in notification server; Alan, another session on the same service
// over its channel, does through his own client (the rules checked) what tells her something,
// one kind per row. Each row shows one notice on her desktop naming who did it or where, none
// in his own inbox, and its action opens the item in her window. Then her switch turned off in
// Ajustes and her muted chat keep theirs away (a mention still comes), and his crafted writes
// into her inbox are refused.
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/MainSplit.h"
#include "app/ventana/RootView.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "app/avisos/TaAvisosVentana.h"
#include "theme/controles/TaInterruptor.h"
#include "app/EntornoXdg.h"
#include "company/ModeloMiEmpresa.h"
#include "company/SeccionEmpresa.h"
#include "feed/FeedModelo.h"
#include "gate/TaNube.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "service/BasePostgres.h"
#include "support/ProcesoPropio.h"
#include "settings/tiendas/AjustesAvisosStore.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"
#include "settings/PanelAjustes.h"
#include "settings/tiendas/AjustesStore.h"
#include "work/TrabajoModelo.h"

#include "support/BusDePrueba.h"
#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/ServicioDePrueba.h"

#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/db/FieldValue.h"
#include "service/derivaciones/AvisosAlVencer.h"
#include "service/CuentasServicio.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QJsonObject>
#include <QTest>

#include <chrono>
#include <functional>

using db::FieldPath;
using db::FieldValue;
using db::Value;
using pruebas::TipoDeposito;

namespace {

std::int64_t ahoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int codigo(const db::Status &s)
{
    return s.ok() ? 0 : int(s.error().code());
}

class AvisosEntreColegas : public EntornoXdg, public ::testing::WithParamInterface<TipoDeposito> {
protected:
    void SetUp() override
    {
        EntornoXdg::SetUp();
        // The process's session bus is first asked for below, so both stores cannot share one
        // process: after another test, this one runs in a child of its own.
        if (corridaEnOtroProceso()) {
            enOtroProceso = true;
            return;
        }
        if (GetParam() == TipoDeposito::Postgres) {
            std::string motivo;
            if (!pruebas::BasePostgres::disponible(motivo))
                GTEST_SKIP() << motivo;
            base = pruebas::BasePostgres::crear(motivo);
            ASSERT_TRUE(base) << motivo;
        }
        if (!bus.listo())
            GTEST_SKIP() << "sin dbus-daemon";
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.direccion.toUtf8());
        lado = bus.conectar(QStringLiteral("servidor"));
        ASSERT_TRUE(servidor.registrar(lado->bus));
    }
    void TearDown() override
    {
        alan.reset();
        raiz.reset();
        conexion.reset();
        EntornoXdg::TearDown();
    }

public:
    service::Servicio &servicio() { return conexion->servicioIntegrado()->servicio(); }
    bool comoServidor(const std::string &ruta, Value datos, bool mezclar = false)
    {
        db::Batch b;
        const db::Path p = db::Path::parse(ruta).value();
        b.mutations.push_back(mezclar ? db::Mutation::merge(p, std::move(datos)) : db::Mutation::set(p, std::move(datos)));
        auto r = servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b));
        EXPECT_TRUE(r.ok()) << ruta << ": " << (r.ok() ? "" : r.error().message());
        return r.ok();
    }
    std::vector<db::Document> bandeja(const QString &uid)
    {
        auto r = servicio().consultarAhora(service::Identidad::delServidor(), db::Query(*db::Path::parse("avisos/" + uid.toStdString() + "/items")));
        return r.ok() ? *r : std::vector<db::Document>{};
    }
    std::optional<db::Document> leer(const std::string &ruta)
    {
        auto r = servicio().leerAhora(service::Identidad::delServidor(), db::Path::parse(ruta).value());
        return r.ok() ? r.value() : std::nullopt;
    }
    static TaRespuestaNube llamar(const TaLlamadaNube &nube, const QString &nombre, QJsonObject datos)
    {
        return QCoro::waitFor(nube(nombre, std::move(datos)));
    }

    // Alan's writes, through his own client.
    db::Database &suya() { return *alan->db; }
    db::Status poner(const std::string &ruta, Value datos) { return resultado(suya().document(ruta).set(std::move(datos))); }
    db::Status poner(const std::string &ruta, const db::FieldInputs &campos, bool mezclar = false)
    {
        return resultado(suya().document(ruta).set(campos, mezclar));
    }
    // A message of his in chat `chat`, as the app sends it (the message, then the chat's last marks).
    void mensaje(const std::string &chat, const std::string &id, const std::string &texto)
    {
        const std::string c = "empresas/e1/chats/" + chat;
        ASSERT_EQ(codigo(poner(c + "/mensajes/" + id, db::FieldInputs{{FieldPath{"texto"}, Value(texto)},
                                                                       {FieldPath{"autorUid"}, Value(a)},
                                                                       {FieldPath{"autorNombre"}, Value("Alan Mora")},
                                                                       {FieldPath{"ts"}, FieldValue::serverTimestamp()}})),
                  0);
        ASSERT_EQ(codigo(poner(c, db::FieldInputs{{FieldPath{"ultimoAutorUid"}, Value(a)},
                                                  {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}},
                               true)),
                  0);
    }
    // The mention of Berta his app writes after his message `id` of chat `chat`.
    void mencion(const std::string &chat, const std::string &titulo, const std::string &id, const std::string &texto)
    {
        ASSERT_EQ(codigo(poner("empresas/e1/usuarios/" + b + "/menciones/" + id,
                               db::FieldInputs{{FieldPath{"deUid"}, Value(a)}, {FieldPath{"de"}, Value("Alan Mora")},
                                               {FieldPath{"texto"}, Value(texto)}, {FieldPath{"chatId"}, Value(chat)},
                                               {FieldPath{"chatTitulo"}, Value(titulo)}, {FieldPath{"msgId"}, Value(id)},
                                               {FieldPath{"leido"}, Value(false)},
                                               {FieldPath{"ts"}, FieldValue::serverTimestamp()}})),
                  0);
    }

    MainSplitModelo &modelo() { return ventana->modelo(); }
    template <class T>
    T *areaDe() { return ventana->findChild<T *>(); }
    QString seccionEmpresa()
    {
        auto *e = areaDe<TaAreaEmpresa>();
        return e ? SeccionesEmpresa::id(e->modelo().seccion()) : QString();
    }

    bool enOtroProceso = false;   // run in a child, which gave this test its result
    std::unique_ptr<pruebas::BasePostgres> base;
    BusPrivado bus;
    std::unique_ptr<BusPrivado::Conexion> lado;
    ServidorAvisosFalso servidor;
    std::unique_ptr<ConexionServicio> conexion;
    std::unique_ptr<RootView> raiz;
    std::unique_ptr<OtraSesion> alan;
    MainSplit *ventana = nullptr;
    TaAvisosVentana *avisos = nullptr;
    QString berta, alanUid;
    std::string a, b;
};

// One event of Alan's: what it shows on Berta's desktop and what its action opens.
struct Fila {
    const char *que;
    std::function<void(AvisosEntreColegas &)> hacer;
    const char *resumen;                     // the notice's summary (who, or where)
    const char *cuerpo;                      // and its body
    std::function<bool(AvisosEntreColegas &)> abierto;   // the item is open in her window
    int enSuBandeja = 0;                     // notices Alan gets of it himself (his own answers)
    bool reemplazaAlMensaje = false;         // a mention, shown in place of its message's notice
};

} // namespace

TEST_P(AvisosEntreColegas, CadaAvisoLlegaAlEscritorioDeQuienLeConcierneYAbreLoSuyo)
{
    if (enOtroProceso)
        return;
    using namespace std::chrono_literals;
    // Berta's app: the embedded service on the store of the parameter, the root view following it.
    ConexionServicio::Opciones o;
    o.integrado.carpetaDatos = ruta(QStringLiteral("servicio"));
    if (base) {
        o.integrado.almacen = QString::fromStdString(base->conexion());
        o.integrado.archivoClaves = QString::fromStdString(base->archivoClaves());
    }
    o.carpetaCache = QString();
    conexion = std::make_unique<ConexionServicio>(o);
    raiz = std::make_unique<RootView>();
    raiz->seguir(conexion.get());
    conexion->iniciar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conexion->estado() == ConexionServicio::Estado::listo; }, 30000))
        << conexion->error().toStdString();
    auto r = QCoro::waitFor(conexion->auth()->createUser("berta@avisos.test", "secreta-123"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    b = r.value->uid;
    berta = QString::fromStdString(b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::completarCuenta; }, 20000)) << int(raiz->ruta());
    ASSERT_TRUE(conexion->servicioIntegrado()->cuentas().cuentas().marcarCorreoVerificado(b).ok());
    // Her company, Acme, which she administers; a post of hers.
    ASSERT_TRUE(comoServidor("empresas/e1", Value::map({{"nombre", "Acme"}, {"handle", "acme"}})));
    ASSERT_TRUE(comoServidor("handles/acme", Value::map({{"tipo", "empresa"}, {"empresaId", "e1"}})));
    ASSERT_TRUE(comoServidor("empresas/e1/usuarios/" + b, Value::map({{"nombre", "Berta Sol"}, {"rol", "admin"}, {"puestoId", "p-dir"}})));
    ASSERT_TRUE(comoServidor("membresias/" + b, Value::map({{"empresas", Value::array({Value::map({{"id", "e1"}, {"nombre", "Acme"}})})},
                                                           {"ultima", "e1"}})));
    ASSERT_TRUE(comoServidor("empresas/e1/muro/p0", Value::map({{"autorUid", b}, {"autor", "Berta Sol"}, {"contenido", "Cerramos el trimestre"},
                                                               {"likes", Value::emptyMap()}, {"comentarios", 0},
                                                               {"ts", Value(db::Timestamp::fromMillis(ahoraMs() - 3'600'000))}})));
    const auto guardado = QCoro::waitFor(TaIdentidadModelo::compartido().guardar(QStringLiteral("Berta Sol"), QStringLiteral("bertasol")));
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(guardado));
    QCoro::waitFor(TaIdentidadModelo::compartido().cargar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::principal; }, 20000)) << int(raiz->ruta());
    raiz->resize(1280, 820);
    raiz->show();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ventana = raiz->findChild<MainSplit *>();
        avisos = raiz->findChild<TaAvisosVentana *>();
        return ventana && avisos && avisos->store().uid() == berta && modelo().empresaId() == u"e1";
    }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisos->escritorio().disponible() && avisos->store().corriendo(); }, 10000));
    QTest::qWait(200);

    // Alan: another session on the same service, over its channel, with a name of his own.
    alan = std::make_unique<OtraSesion>(servicio().url(), servicio().opciones().clave);
    alanUid = alan->entrar("alan@avisos.test");
    ASSERT_FALSE(alanUid.isEmpty());
    a = alanUid.toStdString();
    ASSERT_TRUE(conexion->servicioIntegrado()->cuentas().cuentas().marcarCorreoVerificado(a).ok());
    const TaLlamadaNube nubeDeAlan = ajustesLlamadaNube(TaCanal{&alan->plataforma->auth(), &alan->plataforma->callable()});
    ASSERT_TRUE(llamar(nubeDeAlan, QStringLiteral("guardarIdentidad"), {{"nombre", "Alan Mora"}, {"handle", "alanmora"}}).ok());

    const std::int64_t luego = ahoraMs() + 180'000;   // the timed passes are handed a later "now"
    const auto pasada = [luego](AvisosEntreColegas &f, bool tareas) {
        service::AvisosAlVencer pasadas(f.servicio());
        const QDateTime cuando = QDateTime::fromMSecsSinceEpoch(luego + 1'000, Qt::UTC);
        if (tareas)
            pasadas.tareasVencidas(cuando);
        else
            pasadas.recordatoriosVencidos(cuando);
    };
    const auto enChat = [](const char *chat) {
        return [chat](AvisosEntreColegas &f) {
            return f.modelo().seccion() == Seccion::chats && f.modelo().chatSelId().value_or(QString()) == QLatin1String(chat);
        };
    };
    const auto enMuro = [](const char *post) {
        return [post](AvisosEntreColegas &f) {
            auto *feed = f.areaDe<TaAreaFeed>();
            return f.modelo().seccion() == Seccion::feed && feed &&
                   (!*post || feed->modelo().selId().value_or(QString()) == QLatin1String(post));
        };
    };
    const auto enTrabajo = [](const char *tarea) {
        return [tarea](AvisosEntreColegas &f) {
            auto *t = f.areaDe<TaAreaTrabajo>();
            return f.modelo().seccion() == Seccion::trabajo && t && t->modelo().pestana() == PestanaTrabajo::tareas &&
                   (!*tarea || t->modelo().tareaSel().value_or(QString()) == QLatin1String(tarea));
        };
    };
    const auto enEmpresa = [](const char *seccion) {
        return [seccion](AvisosEntreColegas &f) {
            return f.modelo().seccion() == Seccion::empresa && f.seccionEmpresa() == QLatin1String(seccion);
        };
    };

    const Fila filas[] = {
        {"pide unirse (ella aprueba ingresos)",
         [&](auto &) {
             const TaRespuestaNube r = llamar(nubeDeAlan, QStringLiteral("unirseAEmpresa"), {{"handle", "acme"}});
             ASSERT_TRUE(r.ok()) << r.error.toStdString();
         },
         "Alan Mora pide unirse", "Revisa su solicitud de ingreso.", enEmpresa("ingresos")},
        {"entra sin puesto (ella asigna puestos; lo aprobó otro administrador)",
         [&](auto &f) {
             // Had she approved him herself, she would know it already: no notice of her own act.
             OtraSesion ciro(f.servicio().url(), f.servicio().opciones().clave);
             const std::string ciroUid = ciro.entrar("ciro@avisos.test").toStdString();
             ASSERT_FALSE(ciroUid.empty());
             ASSERT_TRUE(f.comoServidor("empresas/e1/usuarios/" + ciroUid,
                                        Value::map({{"nombre", "Ciro"}, {"rol", "admin"}, {"puestoId", "p-dir"}})));
             const TaRespuestaNube r =
                 llamar(ajustesLlamadaNube(TaCanal{&ciro.plataforma->auth(), &ciro.plataforma->callable()}),
                        QStringLiteral("resolverIngreso"), {{"empresaId", "e1"}, {"uid", f.alanUid}, {"aprobar", true}});
             ASSERT_TRUE(r.ok()) << r.error.toStdString();
             // What the rows below take: a chat of the two and another, his rights to post and
             // assign, a commitment of hers and a decision she follows.
             const Value ambos = Value::array({Value(f.a), Value(f.b)});
             ASSERT_TRUE(f.comoServidor("empresas/e1/chats/c1", Value::map({{"titulo", "Equipo"}, {"creadorUid", f.b}, {"miembros", ambos}})));
             ASSERT_TRUE(f.comoServidor("empresas/e1/chats/c2", Value::map({{"titulo", "Ventas"}, {"creadorUid", f.b}, {"miembros", ambos}})));
             db::MapEntries derechos;
             for (const char *d : {"publicarMuro", "publicarComunicados", "reconocer", "comentarMuro", "publicarHistorias",
                                   "crearTareas", "asignarTareas", "crearEventos", "crearSolicitudes"})
                 derechos.emplace_back(d, Value(true));
             ASSERT_TRUE(f.comoServidor("empresas/e1/config/permisos",
                                        Value::map({{"personas", Value::map({{f.a, Value(std::move(derechos))}})}})));
             ASSERT_TRUE(f.comoServidor("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Informe trimestral"}, {"creadorUid", f.b},
                                                                               {"responsables", Value::array({Value(f.b)})},
                                                                               {"estado", "Pendiente"}})));
             ASSERT_TRUE(f.comoServidor("empresas/e1/decisiones/d1", Value::map({{"titulo", "Horario de verano"}, {"creadorUid", f.b},
                                                                                 {"observadores", Value::array({Value(f.b)})}})));
         },
         "Alan Mora entró sin puesto", "Asígnale un puesto en el directorio.", enEmpresa("directorio"), 1},
        {"un mensaje en un chat de los dos", [&](auto &f) { f.mensaje("c1", "m1", "¿Revisamos el pedido?"); },
         "Alan Mora en Equipo", "¿Revisamos el pedido?", enChat("c1")},
        {"un reconocimiento",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/muro/p1",
                                      Value::map({{"autorUid", f.a}, {"autor", "Alan Mora"}, {"contenido", "Gran cierre de mes"},
                                                  {"esReconocimiento", true}, {"paraUid", f.b}, {"paraNombre", "Berta Sol"},
                                                  {"tipoReconocimiento", "Gracias"}, {"likes", Value::emptyMap()}, {"comentarios", 0}}))),
                       0);
         },
         "Alan Mora te reconoció", "Gran cierre de mes", enMuro("p1")},
        {"una mención (tras su mensaje)",
         [&](auto &f) {
             f.mensaje("c1", "m2", "@bertasol mira esto");
             f.mencion("c1", "Equipo", "m2", "@bertasol mira esto");
         },
         "Alan Mora te mencionó en Equipo", "@bertasol mira esto", enChat("c1"), 0, true},
        {"un comentario en su publicación",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/muro/p0/comentarios/k1",
                                      Value::map({{"autorUid", f.a}, {"texto", "¡Enhorabuena!"}, {"likes", Value::emptyMap()}}))),
                       0);
         },
         "Alan Mora comentó tu publicación", "¡Enhorabuena!", enMuro("p0")},
        {"una historia",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/historias/h1",
                                      Value::map({{"autorUid", f.a}, {"texto", "Visita a planta"}, {"vistas", Value::emptyMap()},
                                                  {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))),
                       0);
         },
         "Alan Mora publicó una historia", "Visita a planta", enMuro("")},
        {"una tarea asignada a ella",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/tareas/t1",
                                      Value::map({{"titulo", "Inventario de almacén"}, {"creadorUid", f.a}, {"hecha", false},
                                                  {"responsables", Value::array({Value(f.b)})}}))),
                       0);
         },
         "Alan Mora te asignó una tarea", "Inventario de almacén", enTrabajo("t1")},
        {"una tarea que sigue, terminada",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/tareas/t2",
                                      Value::map({{"titulo", "Cotizar fletes"}, {"creadorUid", f.a}, {"hecha", false},
                                                  {"responsables", Value::array({Value(f.a)})},
                                                  {"observadores", Value::array({Value(f.b)})}}))),
                       0);
             ASSERT_EQ(codigo(resultado(f.suya().document("empresas/e1/tareas/t2").update({{FieldPath{"hecha"}, Value(true)}}))), 0);
         },
         "Alan Mora terminó una tarea", "Cotizar fletes", enTrabajo("t2")},
        {"una solicitud para ella",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/solicitudes/s1",
                                      Value::map({{"tipo", "Vacaciones"}, {"titulo", "Puente de mayo"}, {"solicitanteUid", f.a},
                                                  {"estado", "Nueva"}, {"dirigidaUid", f.b}, {"aprobadorUid", f.b},
                                                  {"destinatarios", Value::array({Value(f.b)})},
                                                  {"historial", Value::array({Value::map({{"estado", "Nueva"}, {"porUid", f.a}})})}}))),
                       0);
         },
         "Alan Mora te envió una solicitud", "Puente de mayo", enEmpresa("solicitudes")},
        {"un evento de la agenda para ella",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/eventos/ev1",
                                      Value::map({{"titulo", "Reunión de cierre"}, {"creadorUid", f.a},
                                                  {"invitados", Value::array({Value(f.b)})}}))),
                       0);
         },
         "Alan Mora te invitó a un evento", "Reunión de cierre", enTrabajo("")},
        {"un comunicado",
         [&](auto &f) {
             ASSERT_EQ(codigo(f.poner("empresas/e1/muro/p2",
                                      Value::map({{"autorUid", f.a}, {"autor", "Alan Mora"}, {"titulo", "Inventario"},
                                                  {"contenido", "El viernes no abrimos"}, {"tipo", "comunicado"}, {"esComunicado", true},
                                                  {"likes", Value::emptyMap()}, {"comentarios", 0}}))),
                       0);
         },
         "Comunicado de Alan Mora", "Inventario: El viernes no abrimos", enMuro("p2")},
        {"avance en su compromiso",
         [&](auto &f) {
             ASSERT_EQ(codigo(resultado(f.suya().document("empresas/e1/acuerdos/a1").update({{FieldPath{"avance"}, Value(50)}}))), 0);
         },
         "Alan Mora actualizó un compromiso", "Informe trimestral", enEmpresa("memoria")},
        {"una decisión que sigue",
         [&](auto &f) {
             ASSERT_EQ(codigo(resultado(
                           f.suya().document("empresas/e1/decisiones/d1").update({{FieldPath{"justificacion"}, Value("Calor")}}))),
                       0);
         },
         "Alan Mora actualizó una decisión", "Horario de verano", enEmpresa("decisiones")},
        {"su recordatorio que vence",
         [&](auto &f) {
             ASSERT_EQ(codigo(resultado(conexion->database()->document("empresas/e1/usuarios/" + f.b + "/recordatorios/r1").set(
                           Value::map({{"texto", "Llamar al banco"}, {"hecho", false},
                                       {"fecha", Value(db::Timestamp::fromMillis(luego))}})))),
                       0);
             pasada(f, false);
         },
         "Recordatorio", "Llamar al banco", enTrabajo("")},
        {"su tarea que vence",
         [&](auto &f) {
             ASSERT_TRUE(f.comoServidor("empresas/e1/tareas/t9",
                                        Value::map({{"titulo", "Pagar proveedores"}, {"creadorUid", f.b}, {"hecha", false},
                                                    {"responsables", Value::array({Value(f.b)})},
                                                    {"venceTs", Value(db::Timestamp::fromMillis(luego))}})));
             pasada(f, true);
         },
         "Venció una tarea", "Pagar proveedores", enTrabajo("t9")},
    };

    bool capturada = false;
    for (const Fila &fila : filas) {
        SCOPED_TRACE(fila.que);
        const qsizetype antes = servidor.notify.size();
        const std::size_t suyos = bandeja(alanUid).size();
        fila.hacer(*this);
        if (HasFatalFailure())
            return;
        const QString resumen = QString::fromUtf8(fila.resumen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.notify.size() > antes && servidor.notify.last().resumen == resumen; },
                                    10000))
            << servidor.notify.size() - antes << " " << (servidor.notify.size() > antes ? servidor.notify.last().resumen.toStdString() : "");
        QTest::qWait(300);
        // One notice on her desktop: a mention's may first be its message's, which it replaces
        // (unless both came in one read of her inbox).
        const qsizetype llegadas = servidor.notify.size() - antes;
        ASSERT_TRUE(llegadas == 1 || (llegadas == 2 && fila.reemplazaAlMensaje)) << llegadas;
        const ServidorAvisosFalso::Notify &n = servidor.notify.last();
        EXPECT_EQ(n.cuerpo, QString::fromUtf8(fila.cuerpo).toHtmlEscaped());
        EXPECT_EQ(n.app, QStringLiteral("Tandelo"));
        EXPECT_EQ(n.pistas.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
        EXPECT_EQ(n.acciones.value(0), QStringLiteral("default"));
        if (llegadas == 2) {
            EXPECT_EQ(n.reemplaza, servidor.notify.at(antes).id) << "the mention takes its message's place";
        }
        EXPECT_EQ(bandeja(alanUid).size(), suyos + fila.enSuBandeja) << "nothing of his own for him";
        ASSERT_TRUE(QTest::qWaitFor([&] { return avisos->store().mostrados().contains(n.id); }, 5000));
        servidor.invocar(n.id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fila.abierto(*this); }, 10000))
            << int(modelo().seccion()) << " " << modelo().chatSelId().value_or(QString()).toStdString() << " "
            << seccionEmpresa().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.cerradas.contains(n.id); }, 5000)) << "the action withdraws it";
        if (!capturada && modelo().seccion() == Seccion::feed) {
            QTest::qWait(400);
            EXPECT_FALSE(capturarPng(raiz.get(), QStringLiteral("avisos-entre-colegas-%1").arg(GetParam() == TipoDeposito::Sqlite ? "sqlite" : "postgres")).isEmpty());
            capturada = true;
        }
    }
    // His approved join told him, not her.
    bool aprobado = false;
    for (const db::Document &d : bandeja(alanUid))
        aprobado = aprobado || (d.get("tipo") && d.get("tipo")->isString() && d.get("tipo")->stringValue() == "ingreso_aprobado");
    EXPECT_TRUE(aprobado);

    // She turns comments and the sound off in Ajustes: his next comment shows nothing; a story
    // still does, silently.
    modelo().setDestinoBarra(DestinoBarra::area(Seccion::ajustes));
    TaAreaAjustes *ajustes = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ajustes = areaDe<TaAreaAjustes>();
        return ajustes && !ajustes->modelo().store().cargando();
    }, 10000));
    // Its notifications pane, in her window: the desktop's service answers on her bus, so no
    // warning; she flips the two switches.
    ajustes->modelo().setPanel(PanelAjustes::notificaciones);
    AjustesNotifPane *panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        panel = ventana->findChild<AjustesNotifPane *>();
        return panel && panel->isVisible() && panel->interruptor(QStringLiteral("comentarios")) &&
               panel->permiso() == AjustesPermisoAvisos::permitido;
    }, 10000));
    EXPECT_FALSE(panel->bloquePermiso());
    for (const char *id : {"comentarios", "sonido"}) {
        TaInterruptor *t = panel->interruptor(QString::fromLatin1(id));
        ASSERT_TRUE(t && t->isChecked()) << id;
        QTest::mouseClick(t, Qt::LeftButton);
        EXPECT_FALSE(t->isChecked()) << id;
    }
    QTest::qWait(200);
    EXPECT_FALSE(capturarPng(raiz.get(), QStringLiteral("avisos-entre-colegas-ajustes")).isEmpty());
    const auto apagado = [&](const char *tipo) {
        const auto yo = leer("empresas/e1/usuarios/" + b);
        const db::Value *p = yo ? yo->get("prefsNotif") : nullptr;
        const db::Value *c = p && p->isMap() ? p->get(tipo) : nullptr;
        return c && c->isBoolean() && !c->boolValue();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return apagado("comentarios") && apagado("sonido"); }, 5000));
    qsizetype antes = servidor.notify.size();
    std::size_t enSuBandeja = bandeja(berta).size();
    ASSERT_EQ(codigo(poner("empresas/e1/muro/p0/comentarios/k2",
                           Value::map({{"autorUid", a}, {"texto", "Otra vez"}, {"likes", Value::emptyMap()}}))),
              0);
    ASSERT_EQ(codigo(poner("empresas/e1/historias/h2",
                           Value::map({{"autorUid", a}, {"texto", "Segunda visita"}, {"vistas", Value::emptyMap()},
                                       {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.notify.size() > antes; }, 10000));
    QTest::qWait(300);
    ASSERT_EQ(servidor.notify.size(), antes + 1) << "comments are off";
    EXPECT_EQ(bandeja(berta).size(), enSuBandeja + 1) << "the service honours her switch itself";
    EXPECT_EQ(servidor.notify.last().cuerpo, QStringLiteral("Segunda visita"));
    EXPECT_FALSE(servidor.notify.last().pistas.contains(QStringLiteral("sound-name"))) << "her sound is off";

    // She mutes Ventas: his message there shows nothing, his mention of her there does.
    ASSERT_EQ(codigo(resultado(conexion->database()->document("empresas/e1/chats/c2").set(
                  db::FieldInputs{{FieldPath{"silenciadoPor", b}, Value(true)}}, true))),
              0);
    antes = servidor.notify.size();
    enSuBandeja = bandeja(berta).size();
    mensaje("c2", "v1", "Precios nuevos");
    mensaje("c2", "v2", "@bertasol ¿los apruebas?");
    mencion("c2", "Ventas", "v2", "@bertasol ¿los apruebas?");
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.notify.size() > antes; }, 10000));
    QTest::qWait(300);
    ASSERT_EQ(servidor.notify.size(), antes + 1) << "the chat is muted";
    EXPECT_EQ(bandeja(berta).size(), enSuBandeja + 1) << "nor does the service keep its messages for her";
    EXPECT_TRUE(servidor.notify.last().resumen.contains(QStringLiteral("te mencionó"))) << servidor.notify.last().resumen.toStdString();

    // His message edited: her shown notice says the new text, in its place and silently; a group
    // of his deleted: its message's notice leaves her desktop.
    const Value ambos = Value::array({Value(a), Value(b)});
    ASSERT_TRUE(comoServidor("empresas/e1/chats/c3", Value::map({{"titulo", "Wifi"}, {"creadorUid", a}, {"miembros", ambos}})));
    ASSERT_TRUE(comoServidor("empresas/e1/chats/g9", Value::map({{"titulo", "Viaje"}, {"creadorUid", a}, {"miembros", ambos}})));
    // What `hacer` shows on her desktop: its last notice, once its body is `cuerpo`.
    const auto muestra = [&](const std::function<void()> &hacer, const char *cuerpo) {
        const qsizetype desde = servidor.notify.size();
        hacer();
        EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.notify.size() > desde && servidor.notify.last().cuerpo == QString::fromUtf8(cuerpo); },
                                    10000))
            << cuerpo;
        return servidor.notify.size() > desde ? servidor.notify.last() : ServidorAvisosFalso::Notify{};
    };
    const ServidorAvisosFalso::Notify clave = muestra([&] { mensaje("c3", "w1", "La clave del wifi es hunter2"); }, "La clave del wifi es hunter2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisos->store().mostrados().contains(clave.id); }, 5000));
    const ServidorAvisosFalso::Notify editado = muestra(
        [&] {
            ASSERT_EQ(codigo(resultado(suya().document("empresas/e1/chats/c3/mensajes/w1").update(
                          {{FieldPath{"texto"}, Value("…")}, {FieldPath{"editado"}, Value(true)}}))),
                      0);
        },
        "…");
    EXPECT_EQ(editado.reemplaza, clave.id);
    EXPECT_EQ(editado.resumen, QStringLiteral("Alan Mora en Wifi"));
    EXPECT_FALSE(editado.pistas.contains(QStringLiteral("sound-name")));
    const ServidorAvisosFalso::Notify viaje = muestra([&] { mensaje("g9", "x1", "Salimos el lunes"); }, "Salimos el lunes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisos->store().mostrados().contains(viaje.id); }, 5000));
    ASSERT_EQ(codigo(resultado(suya().document("empresas/e1/chats/g9").deleteDocument())), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.cerradas.contains(viaje.id); }, 10000)) << "its chat is gone";
    for (const db::Document &d : bandeja(berta))
        EXPECT_NE(d.get("cuerpo") && d.get("cuerpo")->isString() ? d.get("cuerpo")->stringValue() : "", "Salimos el lunes");

    // His crafted writes into her inbox: none is his to make.
    const std::vector<db::Document> suyos = bandeja(berta);
    ASSERT_FALSE(suyos.empty());
    const std::string item = "avisos/" + b + "/items/" + std::string(suyos.back().id());
    const int denegado = int(db::Code::PermissionDenied);
    EXPECT_EQ(codigo(poner("avisos/" + b + "/items/9999999999999999-000",
                           Value::map({{"tipo", "mensajes"}, {"empresaId", "e1"}, {"titulo", "Banco"}, {"cuerpo", "Tu clave, por favor"},
                                       {"destino", Value::map({{"clase", "chat"}, {"id", "c1"}})}}))),
              denegado);
    EXPECT_EQ(codigo(resultado(suya().document(item).update({{FieldPath{"titulo"}, Value("Banco")}}))), denegado);
    EXPECT_EQ(codigo(resultado(suya().document(item).update({{FieldPath{"visto"}, Value(true)}}))), denegado);
    EXPECT_EQ(codigo(resultado(suya().document(item).deleteDocument())), denegado);
    EXPECT_EQ(bandeja(berta).size(), suyos.size());
    EXPECT_TRUE(leer(item).has_value());
    // On PostgreSQL her inbox is the database's, not a file of the data folder.
    if (base) {
        EXPECT_EQ(base->valor("SELECT count(*) FROM documentos WHERE padre = 'avisos/" + b + "/items'"),
                  std::to_string(suyos.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Depositos, AvisosEntreColegas,
                         ::testing::Values(TipoDeposito::Sqlite, TipoDeposito::Postgres),
                         [](const ::testing::TestParamInfo<TipoDeposito> &i) {
                             return std::string(i.param == TipoDeposito::Sqlite ? "Sqlite" : "Postgres");
                         });

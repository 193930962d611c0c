// A member whose app crashed, was killed or lost the network writes nothing more: when the last
// channel acting as him goes without his goodbye, the service writes his presence offline itself,
// for every listener of his member document, on both stores. Only his, only what his channels
// stamped, and never over a newer presence of his (a second channel, a reconnect).
#include "Ayudas.h"
#include "RedPrueba.h"

#include "CuentasPrueba.h"

#include "service/CuentasServicio.h"
#include "service/red/PresenciaCanales.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <future>

using namespace pruebas;
using service::Identidad;
using db::Value;

namespace {

struct Presencia {
    bool online = false;
    std::optional<db::Timestamp> ultVez;
    std::optional<db::Timestamp> actualizado;   // the document's update time
};

class PresenciaAlCerrar : public ConDeposito {
protected:
    virtual void ajustar(service::OpcionesServicio &) {}
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        ent = std::make_unique<Entorno>(GetParam(), true, [this](service::OpcionesServicio &o) { ajustar(o); });
        ASSERT_TRUE(ent->servicio->enMarcha());
        (*ent)->ponerVerificador(verificadorDePrueba);
        const auto miembro = [](const char *nombre) { return Value::map({{"nombre", nombre}, {"rol", "member"}}); };
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(Identidad::delServidor(),
                                         lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                                               fijar("empresas/e2", Value::map({{"nombre", "Beta"}})),
                                               fijar("empresas/e1/usuarios/ana", miembro("Ana")),
                                               fijar("empresas/e2/usuarios/ana", miembro("Ana")),
                                               fijar("empresas/e1/usuarios/beto", miembro("Beto"))}))
                        .ok());
    }

    std::unique_ptr<Canal> canalDe(const std::string &uid)
    {
        auto c = std::make_unique<Canal>((*ent)->url());
        autenticar(*c, uid);
        return c;
    }
    void autenticar(Canal &c, const std::string &uid)
    {
        const int id = ++m_id;
        c.enviar({{"op", "auth"}, {"id", id}, {"token", uid.empty() ? std::string() : "uid:" + uid}});
        EXPECT_EQ(c.respuesta(id).value("uid", "?"), uid);
    }
    // What the app's own presence writes: `online` and the server's time, in his member document.
    json escribirPresencia(Canal &c, const std::string &e, const std::string &uid, bool online)
    {
        db::Result<db::Mutation> m =
            db::Mutation::update(P("empresas/" + e + "/usuarios/" + uid),
                                 {{db::FieldPath::field("online"), Value(online)},
                                  {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
        EXPECT_TRUE(m.ok());
        const int id = ++m_id;
        c.enviar({{"op", "commit"}, {"id", id}, {"batch", db::toJson(lote({*m}))}});
        return c.respuesta(id);
    }
    Presencia presencia(const std::string &e, const std::string &uid)
    {
        auto r = (*ent)->leerAhora(Identidad::delServidor(), P("empresas/" + e + "/usuarios/" + uid));
        Presencia p;
        if (!r.ok() || !*r)
            return p;
        const db::Value *o = (*r)->get(std::string_view("online"));
        p.online = o && o->isBoolean() && o->boolValue();
        if (const db::Value *u = (*r)->get(std::string_view("ultVez")); u && u->isTimestamp())
            p.ultVez = u->timestampValue();
        p.actualizado = (*r)->updateTime();
        return p;
    }
    // Until `cumple` holds (the client's sockets and the service's threads turning), at most 5 s.
    bool esperarQue(const std::function<bool()> &cumple)
    {
        QElapsedTimer t;
        t.start();
        while (!cumple()) {
            if (t.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int canales(const std::string &uid) { return (*ent)->presenciaCanales().canales(uid); }
    // A while for the service to act on what it saw (nothing is expected to come of it).
    void dejarPasar()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        vaciar(**ent);
    }

    std::unique_ptr<Entorno> ent;
    int m_id = 0;
};
DEPOSITOS_DE_PRUEBA(PresenciaAlCerrar);

} // namespace

// Every way a channel stops being his, each without his goodbye: his colleague's listener sees
// him offline in his member document, in both companies his channel stamped, at the server's
// time; his colleague, online through a channel of his own, is left as he was.
TEST_P(PresenciaAlCerrar, SuUltimoCanalSinDespedidaLoDejaFueraDeLineaParaLosDemas)
{
    const struct {
        const char *caso;
        std::function<void(Canal &)> cerrar;
    } casos[] = {
        {"la conexión se corta (la app murió)", [](Canal &c) { c.socket()->abort(); }},
        {"el canal se cierra", [](Canal &c) { c.socket()->close(); }},
        {"el canal pasa a otra cuenta", [this](Canal &c) { autenticar(c, "beto"); }},
        {"el canal queda anónimo", [this](Canal &c) { autenticar(c, ""); }},
    };
    std::unique_ptr<Canal> beto = canalDe("beto");
    ASSERT_TRUE(escribirPresencia(*beto, "e1", "beto", true).contains("version"));
    const Presencia betoAntes = presencia("e1", "beto");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Grabadora oido;
        service::Escucha escucha =
            (*ent)->escuchar(Identidad::usuario("beto"), P("empresas/e1/usuarios/ana"), oido.fn(), 1);
        ASSERT_TRUE(oido.esperar(1));
        std::unique_ptr<Canal> ana = canalDe("ana");
        ASSERT_TRUE(escribirPresencia(*ana, "e1", "ana", true).contains("version"));
        ASSERT_TRUE(escribirPresencia(*ana, "e2", "ana", true).contains("version"));
        const Presencia enLinea = presencia("e1", "ana");
        ASSERT_TRUE(enLinea.online && enLinea.ultVez);
        ASSERT_TRUE(oido.esperar(2));

        c.cerrar(*ana);
        ASSERT_TRUE(esperarQue([&] { return oido.cuantos() >= 3; })) << "his colleague's listener heard nothing";
        const service::EventoEscucha e = oido.ultimo();
        ASSERT_EQ(e.tipo, service::EventoEscucha::Tipo::Cambios);
        ASSERT_EQ(e.cambios.changes.size(), 1u);
        const db::Document &doc = e.cambios.changes[0].document;
        ASSERT_TRUE(doc.get(std::string_view("online")));
        EXPECT_FALSE(doc.get(std::string_view("online"))->boolValue());
        EXPECT_GT(doc.get(std::string_view("ultVez"))->timestampValue(), *enLinea.ultVez);
        EXPECT_TRUE(esperarQue([&] { return !presencia("e2", "ana").online; })) << "his other company";
        EXPECT_EQ(presencia("e1", "ana").ultVez, doc.get(std::string_view("ultVez"))->timestampValue());
        const Presencia betoDespues = presencia("e1", "beto");
        EXPECT_TRUE(betoDespues.online);
        EXPECT_EQ(betoDespues.actualizado, betoAntes.actualizado) << "another member's presence was written";
        EXPECT_EQ(canales("ana"), 0);
        EXPECT_EQ((*ent)->presenciaCanales().sellos("ana"), 0u);
    }
}

// A goodbye said (the app stopped as it should) leaves nothing to write; nor does a channel that
// never stamped a presence.
TEST_P(PresenciaAlCerrar, TrasSuDespedidaNadaSeEscribe)
{
    std::unique_ptr<Canal> ana = canalDe("ana");
    ASSERT_TRUE(escribirPresencia(*ana, "e1", "ana", true).contains("version"));
    ASSERT_TRUE(escribirPresencia(*ana, "e1", "ana", false).contains("version"));
    const Presencia despedida = presencia("e1", "ana");
    ASSERT_FALSE(despedida.online);
    ana->socket()->abort();
    ASSERT_TRUE(esperarQue([&] { return canales("ana") == 0; }));
    dejarPasar();
    EXPECT_EQ(presencia("e1", "ana").actualizado, despedida.actualizado);

    // Online by another way than a channel of his (the server wrote it): not his channel's to undo.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({db::Mutation::merge(P("empresas/e2/usuarios/ana"), Value::map({{"online", true}}))}))
                    .ok());
    const Presencia antes = presencia("e2", "ana");
    std::unique_ptr<Canal> otra = canalDe("ana");
    otra->socket()->abort();
    ASSERT_TRUE(esperarQue([&] { return canales("ana") == 0; }));
    dejarPasar();
    EXPECT_EQ(presencia("e2", "ana").actualizado, antes.actualizado);
}

// Two channels of his (two windows, or a reconnect before the service saw the old one die): the
// first that goes leaves him online; the last one takes him offline.
TEST_P(PresenciaAlCerrar, OtroCanalSuyoAbiertoLoMantieneEnLinea)
{
    std::unique_ptr<Canal> primero = canalDe("ana");
    ASSERT_TRUE(escribirPresencia(*primero, "e1", "ana", true).contains("version"));
    std::unique_ptr<Canal> segundo = canalDe("ana");
    ASSERT_TRUE(escribirPresencia(*segundo, "e1", "ana", true).contains("version"));
    const Presencia ambos = presencia("e1", "ana");
    ASSERT_EQ(canales("ana"), 2);

    primero->socket()->abort();
    ASSERT_TRUE(esperarQue([&] { return canales("ana") == 1; }));
    dejarPasar();
    const Presencia uno = presencia("e1", "ana");
    EXPECT_TRUE(uno.online);
    EXPECT_EQ(uno.actualizado, ambos.actualizado);

    segundo->socket()->abort();
    EXPECT_TRUE(esperarQue([&] { return !presencia("e1", "ana").online; }));
}

// The old channel's goodbye and the new channel's presence race: the store thread is held while
// the old channel dies and the new one says he is online, so both wait in its queue. Whatever
// order the service saw them in, he ends online with the new channel's time, never overwritten
// by the old one's offline.
TEST_P(PresenciaAlCerrar, UnaReconexionNoLaSobrescribeElCierreDelCanalViejo)
{
    for (const bool nuevoAntes : {false, true}) {
        SCOPED_TRACE(nuevoAntes ? "the new channel signs in before the old one is seen to die"
                                : "the old one is seen to die first");
        std::unique_ptr<Canal> viejo = canalDe("ana");
        ASSERT_TRUE(escribirPresencia(*viejo, "e1", "ana", true).contains("version"));

        std::promise<void> soltar;
        std::shared_future<void> suelto = soltar.get_future().share();
        std::promise<void> retenido;
        (*ent)->leer(Identidad::delServidor(), P("x/y"), [suelto, &retenido](auto) {
            retenido.set_value();
            suelto.wait();
        });
        retenido.get_future().wait();

        std::unique_ptr<Canal> nuevo;
        if (nuevoAntes)
            nuevo = canalDe("ana");
        viejo->socket()->abort();
        ASSERT_TRUE(esperarQue([&] { return canales("ana") == (nuevoAntes ? 1 : 0); }));
        if (!nuevoAntes)
            nuevo = canalDe("ana");
        // The new channel's presence waits behind the held store thread too.
        db::Result<db::Mutation> m = db::Mutation::update(
            P("empresas/e1/usuarios/ana"),
            {{db::FieldPath::field("online"), Value(true)}, {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
        ASSERT_TRUE(m.ok());
        nuevo->enviar({{"op", "commit"}, {"id", 900}, {"batch", db::toJson(lote({*m}))}});
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        soltar.set_value();
        const json r = nuevo->respuesta(900);
        ASSERT_TRUE(r.contains("time")) << r.dump();
        const db::Result<db::Timestamp> hora = db::timestampFromJson(r["time"]);
        ASSERT_TRUE(hora.ok());
        dejarPasar();
        const Presencia fin = presencia("e1", "ana");
        EXPECT_TRUE(fin.online);
        EXPECT_EQ(fin.ultVez, *hora);

        // And his last channel still takes him offline when it goes.
        nuevo->socket()->abort();
        EXPECT_TRUE(esperarQue([&] { return !presencia("e1", "ana").online; }));
    }
}

// Nobody else gets him offline, or online, through this: a colleague's crafted write of his
// presence is refused, and the colleague's channel going touches none of his documents.
TEST_P(PresenciaAlCerrar, OtroMiembroNoPuedeFingirla)
{
    std::unique_ptr<Canal> ana = canalDe("ana");
    ASSERT_TRUE(escribirPresencia(*ana, "e1", "ana", true).contains("version"));
    const Presencia antes = presencia("e1", "ana");

    std::unique_ptr<Canal> beto = canalDe("beto");
    for (const bool online : {false, true}) {
        const json r = escribirPresencia(*beto, "e1", "ana", online);
        EXPECT_EQ(r.value("op", ""), "error") << r.dump();
        EXPECT_EQ(r["error"].value("code", 0), int(db::Code::PermissionDenied));
    }
    beto->socket()->abort();
    ASSERT_TRUE(esperarQue([&] { return canales("beto") == 0; }));
    dejarPasar();
    const Presencia despues = presencia("e1", "ana");
    EXPECT_TRUE(despues.online);
    EXPECT_EQ(despues.actualizado, antes.actualizado);
}

// Two instances on one shared store: his old channel on one, a newer session of his on the other
// (a reconnect that the balancer sent elsewhere, or a second device). The first instance's goodbye
// finds a newer presence than its channel stamped and leaves it; the other's last channel takes
// him offline when it goes.
namespace {
// A SQLite file serves one instance: only the shared store has two.
class PresenciaEntreInstancias : public PresenciaAlCerrar {};
INSTANTIATE_TEST_SUITE_P(Depositos, PresenciaEntreInstancias, ::testing::Values(TipoDeposito::Postgres), nombreDeposito);
} // namespace

TEST_P(PresenciaEntreInstancias, UnaPresenciaMasNuevaEnLaOtraNoSeSobrescribe)
{
    ASSERT_TRUE(ent->base);
    QTemporaryDir carpeta;
    service::OpcionesServicio o;
    o.carpetaDatos = carpeta.path();
    o.escucharRed = true;
    o.almacen = QString::fromStdString(ent->base->conexion());
    o.archivoClaves = QString::fromStdString(ent->base->archivoClaves());
    service::Servicio otra(o);
    QString error;
    ASSERT_TRUE(otra.iniciar(&error)) << error.toStdString();
    otra.ponerVerificador(verificadorDePrueba);

    std::unique_ptr<Canal> aqui = canalDe("ana");
    ASSERT_TRUE(escribirPresencia(*aqui, "e1", "ana", true).contains("version"));
    auto alla = std::make_unique<Canal>(otra.url());
    autenticar(*alla, "ana");
    ASSERT_TRUE(escribirPresencia(*alla, "e1", "ana", true).contains("version"));
    const Presencia nueva = presencia("e1", "ana");

    aqui->socket()->abort();
    ASSERT_TRUE(esperarQue([&] { return canales("ana") == 0; }));
    dejarPasar();
    const Presencia tras = presencia("e1", "ana");
    EXPECT_TRUE(tras.online);
    EXPECT_EQ(tras.actualizado, nueva.actualizado);

    alla->socket()->abort();
    EXPECT_TRUE(esperarQue([&] { return !presencia("e1", "ana").online; }));
}

// His session ends on a channel that stays open and his app authenticates it again with the new
// session's token (a password change ends the session it was made from and gives a new one; a
// refreshed token stays in its session): his colleague's listener hears nothing, he stays online,
// and the channel still takes him offline when it goes. Real accounts, whose sessions end.
namespace {

class PresenciaAlRenovarSesion : public PresenciaAlCerrar {
protected:
    // How long a channel whose session ended still counts as his: short, and waited out.
    static constexpr std::chrono::milliseconds kEspera{1500};
    void ajustar(service::OpcionesServicio &o) override { o.limites.esperaSesionRenovada = kEspera; }
    void SetUp() override
    {
        PresenciaAlCerrar::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        service::OpcionesCuentas o;
        o.cuentas = opcionesPrueba();
        std::string error;
        cuentas = service::CuentasServicio::instalar(**ent, Reloj::sistema(), o, &error);
        ASSERT_TRUE(cuentas) << error;
        sesionAna = sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", clave}});
        uid = sesionAna["usuario"].value("uid", "");
        ASSERT_FALSE(uid.empty());
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(Identidad::delServidor(),
                                         lote({fijar("empresas/e1/usuarios/" + uid,
                                                     Value::map({{"nombre", "Ana"}, {"rol", "member"}}))}))
                        .ok());
    }
    json sesion(const char *ruta, const json &cuerpo, const std::string &token = {})
    {
        const Respuesta r = pedir((*ent)->url(), "POST", ruta, QByteArray::fromStdString(cuerpo.dump()),
                                  QByteArray::fromStdString(token));
        EXPECT_EQ(r.estado, 200) << ruta << " " << r.cuerpo.toStdString();
        return r.objeto();
    }
    // A channel of hers on her session's token, her presence written online through it, and her
    // colleague listening to it.
    std::unique_ptr<Canal> enLinea(Grabadora &oido, service::Escucha &escucha)
    {
        auto c = std::make_unique<Canal>((*ent)->url());
        autenticarCon(*c, sesionAna.value("idToken", ""));
        EXPECT_TRUE(escribirPresencia(*c, "e1", uid, true).contains("version"));
        escucha = (*ent)->escuchar(Identidad::usuario("beto"), P("empresas/e1/usuarios/" + uid), oido.fn(), 1);
        EXPECT_TRUE(oido.esperar(1));
        EXPECT_TRUE(presencia("e1", uid).online);
        return c;
    }
    void autenticarCon(Canal &c, const std::string &token)
    {
        const int id = ++m_id;
        c.enviar({{"op", "auth"}, {"id", id}, {"token", token}});
        EXPECT_EQ(c.respuesta(id).value("uid", "?"), uid);
    }
    // Her password changed from the session given: that session ends, a new one is hers.
    json cambiarClave(const json &desde)
    {
        clave = "clave-" + std::to_string(++m_id);
        return sesion("/cuentas/contrasena", {{"nueva", clave}}, desde.value("idToken", ""));
    }
    // Until the channel refuses a request as its session ended.
    bool sesionTerminada(Canal &c)
    {
        const int id = ++m_id;
        c.enviar({{"op", "get"}, {"id", id}, {"path", "empresas/e1"}});
        const json r = c.respuesta(id);
        return r.contains("error") && r["error"].value("code", 0) == int(db::Code::Unauthenticated);
    }

    std::unique_ptr<service::CuentasServicio> cuentas;
    std::string clave = "secreto1";
    json sesionAna;
    std::string uid;
};
DEPOSITOS_DE_PRUEBA(PresenciaAlRenovarSesion);

} // namespace

TEST_P(PresenciaAlRenovarSesion, AutenticadoOtraVezConLaSesionNuevaSigueEnLinea)
{
    const struct {
        const char *caso;
        std::function<json(Canal &)> renovar;   // the session the app goes on with
    } casos[] = {
        {"its token refreshed", [this](Canal &) {
             return sesion("/cuentas/refrescar", {{"refreshToken", sesionAna.value("refreshToken", "")}});
         }},
        {"its password changed, the new token sent once the channel saw its session end", [this](Canal &c) {
             const json nueva = cambiarClave(sesionAna);
             EXPECT_TRUE(sesionTerminada(c));
             return nueva;
         }},
        {"its password changed, the new token sent at once", [this](Canal &) { return cambiarClave(sesionAna); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Grabadora oido;
        service::Escucha escucha;
        std::unique_ptr<Canal> ana = enLinea(oido, escucha);
        const Presencia antes = presencia("e1", uid);

        const json nueva = c.renovar(*ana);
        ASSERT_TRUE(nueva.contains("idToken")) << nueva.dump();
        sesionAna = nueva;
        autenticarCon(*ana, sesionAna.value("idToken", ""));
        // Past the wait a channel whose session ended still counts as his.
        std::this_thread::sleep_for(kEspera + std::chrono::milliseconds(500));
        dejarPasar();
        EXPECT_EQ(oido.cuantos(), 1u) << "his colleague heard his presence change";
        const Presencia despues = presencia("e1", uid);
        EXPECT_TRUE(despues.online);
        EXPECT_EQ(despues.actualizado, antes.actualizado);
        EXPECT_EQ(canales(uid), 1);

        // Still his channel: when it goes, he goes offline.
        ana->socket()->abort();
        EXPECT_TRUE(esperarQue([&] { return oido.cuantos() >= 2 && !presencia("e1", uid).online; }));
    }
}

// The crash and close rule still holds on a channel whose session ended: not authenticated as him
// again, he goes offline after the wait; closed, or taken to nobody, first, at once.
TEST_P(PresenciaAlRenovarSesion, SinAutenticarseOtraVezComoElQuedaFueraDeLinea)
{
    const struct {
        const char *caso;
        std::function<void(Canal &)> luego;
        bool alMomento;   // before the wait is over
    } casos[] = {
        {"the channel stays without a session", [](Canal &) {}, false},
        {"the channel is cut", [](Canal &c) { c.socket()->abort(); }, true},
        {"the channel goes on anonymously", [this](Canal &c) {
             const int id = ++m_id;
             c.enviar({{"op", "auth"}, {"id", id}, {"token", ""}});
             EXPECT_EQ(c.respuesta(id).value("uid", "?"), "");
         }, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Grabadora oido;
        service::Escucha escucha;
        std::unique_ptr<Canal> ana = enLinea(oido, escucha);
        // Her password changed from another session of hers (another device): this one ends.
        const json otra = sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", clave}});
        sesionAna = cambiarClave(otra);
        ASSERT_TRUE(sesionTerminada(*ana));
        QElapsedTimer reloj;
        reloj.start();
        c.luego(*ana);
        ASSERT_TRUE(esperarQue([&] { return oido.cuantos() >= 2; })) << "his colleague heard nothing";
        EXPECT_FALSE(presencia("e1", uid).online);
        if (c.alMomento)
            EXPECT_LT(reloj.elapsed(), kEspera.count()) << "it waited for the channel that went";
        else
            EXPECT_GE(reloj.elapsed(), kEspera.count() - 100) << "it did not wait for the app to authenticate again";
        EXPECT_EQ(canales(uid), 0);
    }
}

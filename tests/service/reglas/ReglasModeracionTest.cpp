// Taking reported content down, through a real service on both stores: a message document is
// deleted by its author or an administrator (of the company, or of a company its connection
// joins), never by another member nor by an administrator of a company the connection does not
// join; what it said does not stay as the chat's or the thread's preview; a report's verdict is an
// administrator's. Before, any member of the company deleted any message of its chats outright.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers e1; Ana, a member, wrote the messages; Beto is a member.
const Identidad kRita = Identidad::usuario("rita");   // administrator of e2, joined to e1 by k1
const Identidad kOtto = Identidad::usuario("otto");   // administrator of e3, joined to nobody

class ModeracionEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        const auto mensaje = [](const char *autor) { return Value::map({{"texto", "Algo feo"}, {"autorUid", autor}}); };
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e2/usuarios/rita", Value::map({{"nombre", "Rita"}, {"rol", "admin"}})),
                  fijar("empresas/e3/usuarios/otto", Value::map({{"nombre", "Otto"}, {"rol", "admin"}})),
                  fijar("empresas/e1/chats/g1", Value::map({{"titulo", "Equipo"}, {"miembros", Value::array({"ana", "beto"})}})),
                  fijar("conexiones/k1", Value::map({{"empresas", Value::array({"e1", "e2"})}})),
                  fijar("conexiones/k1/chats/c1", Value::map({{"miembros", Value::array({"ana", "rita"})}})),
                  fijar("empresas/e1/reportes/r1", Value::map({{"tipo", "mensaje"}, {"estado", "nuevo"}, {"reportanteUid", "beto"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        m_mensaje = mensaje;
    }

    void reponer()
    {
        auto r = (*e)->confirmarAhora(kServidor, lote({fijar("empresas/e1/chats/g1/mensajes/m1", m_mensaje("ana")),
                                                      fijar("empresas/e1/chats/g1/mensajes/m1/hilo/h1", m_mensaje("ana")),
                                                      fijar("conexiones/k1/chats/c1/mensajes/m2", m_mensaje("ana"))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    bool existe(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && *d;
    }

    std::unique_ptr<Entorno> e;
    std::function<Value(const char *)> m_mensaje;
};
DEPOSITOS_DE_PRUEBA(ModeracionEnServicio);

} // namespace

TEST_P(ModeracionEnServicio, ElContenidoReportadoLoBorraSuAutorOUnAdministrador)
{
    const std::string m1 = "empresas/e1/chats/g1/mensajes/m1";
    const std::string h1 = m1 + "/hilo/h1";
    const std::string m2 = "conexiones/k1/chats/c1/mensajes/m2";
    const struct {
        const char *caso;
        Identidad quien;
        std::string ruta;
        int codigo;
    } casos[] = {
        {"otro miembro borra el mensaje", kBeto, m1, kNo},
        {"otro miembro borra la respuesta de un hilo", kBeto, h1, kNo},
        {"una administradora de otra empresa sin conexión", kOtto, m2, kNo},
        {"otro miembro borra el mensaje entre empresas", kBeto, m2, kNo},
        {"su autora lo borra", kAna, m1, kSi},
        {"la administradora borra el mensaje", kJefa, m1, kSi},
        {"la administradora borra la respuesta", kJefa, h1, kSi},
        {"la administradora de la empresa conectada", kRita, m2, kSi},
        {"la administradora de la empresa propia en la conexión", kJefa, m2, kSi},
    };
    for (const auto &c : casos) {
        reponer();
        EXPECT_EQ(escribir(c.quien, db::Mutation::deleteDocument(P(c.ruta))), c.codigo) << c.caso;
        EXPECT_EQ(existe(c.ruta), c.codigo != kSi) << c.caso;
    }
    // The app's own marks still pass: a member hides a message for himself.
    reponer();
    EXPECT_EQ(escribir(kBeto, *db::Mutation::update(P(m1), db::FieldInputs{{db::FieldPath::field("ocultoPara.beto"), true}})),
              kSi);
}

TEST_P(ModeracionEnServicio, VaciarUnChatLoHacenSuCreadorSusAdministradoresOElDuenoDeLaNota)
{
    // "Vaciar chat" deletes every message, whoever wrote it: the chat's creator, one of its
    // administrators, the owner of a personal note; never another member, nor in a direct chat.
    const Identidad kCaro = Identidad::usuario("caro");
    auto r = (*e)->confirmarAhora(
        kServidor,
        lote({fijar("empresas/e1/usuarios/caro", Value::map({{"nombre", "Caro"}})),
              fijar("empresas/e1/chats/g2", Value::map({{"titulo", "Ventas"}, {"creadorUid", "beto"},
                                                        {"admins", Value::array({"caro"})},
                                                        {"miembros", Value::array({"ana", "beto", "caro"})}})),
              fijar("empresas/e1/chats/n1", Value::map({{"esSolo", true}, {"soloUid", "beto"}, {"miembros", Value::array({"beto"})}})),
              fijar("empresas/e1/chats/dm_ana_beto", Value::map({{"esDirecto", true}, {"creadorUid", "beto"},
                                                                 {"miembros", Value::array({"ana", "beto"})}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    const struct {
        const char *caso;
        Identidad quien;
        std::string chat;
        int codigo;
    } casos[] = {
        {"el creador del grupo", kBeto, "g2", kSi},
        {"una administradora del grupo", kCaro, "g2", kSi},
        {"otro miembro del grupo", kAna, "g1", kNo},
        {"el dueño de su nota", kBeto, "n1", kSi},
        {"el creador de un chat directo", kBeto, "dm_ana_beto", kNo},
    };
    for (const auto &c : casos) {
        const std::string ruta = "empresas/e1/chats/" + c.chat + "/mensajes/x1";
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(ruta, m_mensaje("jefa"))})).ok());
        EXPECT_EQ(escribir(c.quien, db::Mutation::deleteDocument(P(ruta))), c.codigo) << c.caso;
        EXPECT_EQ(existe(ruta), c.codigo != kSi) << c.caso;
    }
}

TEST_P(ModeracionEnServicio, ElVeredictoDeUnReporteEsDeUnAdministrador)
{
    const auto veredicto = [](const char *uid) {
        return *db::Mutation::update(P("empresas/e1/reportes/r1"),
                                     db::FieldInputs{{db::FieldPath::field("estado"), std::string("accion_tomada")},
                                                     {db::FieldPath::field("resueltoPor"), std::string(uid)},
                                                     {db::FieldPath::field("resueltoTs"), db::FieldValue::serverTimestamp()}});
    };
    EXPECT_EQ(escribir(kBeto, veredicto("beto")), kNo) << "its reporter";
    EXPECT_EQ(escribir(kRita, veredicto("rita")), kNo) << "an administrator of the connected company";
    EXPECT_EQ(escribir(kJefa, veredicto("jefa")), kSi);
}

// Content taken down does not live on where every member's list repeats it: when the chat's
// preview (by the same author) or, for a reply, its thread's last text still shows it, the same
// commit makes that "Mensaje eliminado"; the preview's time stays. A preview that shows something
// else (a later message, the same words by somebody else, a picture) is left as it is, and so is
// one the batch writes itself.
TEST_P(ModeracionEnServicio, LoBorradoNoSigueComoVistaPreviaDelChatNiDelHilo)
{
    const std::string chat = "empresas/e1/chats/g1";
    const std::string m1 = chat + "/mensajes/m1";
    const std::string h1 = m1 + "/hilo/h1";
    const Value hora(db::Timestamp::fromMillis(1'790'000'000'000));
    const auto texto = [&](const std::string &ruta, const char *campo) {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        const Value *v = d.ok() && *d ? (*d)->get(std::string_view(campo)) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string("(sin texto)");
    };
    const struct {
        const char *caso;
        Identidad quien;
        std::string borra;
        Value mensaje;                     // m1 (or h1) as stored
        const char *ultimoMensaje;         // the chat's preview before
        const char *ultimoAutorUid;
        const char *hiloUltimoTexto;       // m1's thread's last text before
        std::vector<db::Mutation> ademas;  // written in the same batch
        const char *vistaDespues;          // the chat's preview (or the thread's) after
    } casos[] = {
        {"la administradora borra el último mensaje", kJefa, m1, m_mensaje("ana"), "Algo feo", "ana", "", {},
         "Mensaje eliminado"},
        {"su autora lo borra", kAna, m1, m_mensaje("ana"), "Algo feo", "ana", "", {}, "Mensaje eliminado"},
        {"otro mensaje lo siguió", kJefa, m1, m_mensaje("ana"), "Ya lo vi", "beto", "", {}, "Ya lo vi"},
        {"las mismas palabras de otra persona", kJefa, m1, m_mensaje("ana"), "Algo feo", "beto", "", {}, "Algo feo"},
        {"una foto", kJefa, m1, Value::map({{"tipo", "imagen"}, {"texto", ""}, {"autorUid", "ana"}}), "📷 Foto", "ana", "",
         {}, "📷 Foto"},
        {"una encuesta", kJefa, m1,
         Value::map({{"tipo", "encuesta"}, {"pregunta", "¿Algo feo?"}, {"autorUid", "ana"}}), "📊 ¿Algo feo?", "ana", "",
         {}, "Mensaje eliminado"},
        {"el lote escribe su vista previa (vaciar el chat)", kAna, m1, m_mensaje("ana"), "Algo feo", "ana", "",
         {db::Mutation::merge(P(chat), Value::map({{"ultimoMensaje", ""}}))}, ""},
        {"la respuesta era la última del hilo", kJefa, h1, m_mensaje("ana"), "Otra cosa", "beto", "Algo feo", {},
         "Mensaje eliminado"},
        {"el hilo siguió", kJefa, h1, m_mensaje("ana"), "Otra cosa", "beto", "Respondo yo", {}, "Respondo yo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const bool respuesta = c.borra == h1;
        Value padre = respuesta ? m_mensaje("beto").with(db::FieldPath::field("hiloUltimoTexto"), Value(c.hiloUltimoTexto))
                                : c.mensaje;
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar(chat, Value::map({{"titulo", "Equipo"},
                                                     {"miembros", Value::array({"ana", "beto"})},
                                                     {"ultimoMensaje", c.ultimoMensaje},
                                                     {"ultimoAutorUid", c.ultimoAutorUid},
                                                     {"ultimoTs", hora}})),
                             fijar(m1, padre), fijar(h1, respuesta ? c.mensaje : m_mensaje("beto"))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        std::vector<db::Mutation> muts{db::Mutation::deleteDocument(P(c.borra))};
        for (const db::Mutation &m : c.ademas)
            muts.push_back(m);
        auto b = (*e)->confirmarAhora(c.quien, lote(std::move(muts)));
        ASSERT_TRUE(b.ok()) << b.error().message();
        EXPECT_FALSE(existe(c.borra));
        EXPECT_EQ(texto(respuesta ? m1 : chat, respuesta ? "hiloUltimoTexto" : "ultimoMensaje"), c.vistaDespues);
        if (respuesta) {
            EXPECT_EQ(texto(chat, "ultimoMensaje"), c.ultimoMensaje) << "the chat's preview is another message's";
        }
        auto d = (*e)->leerAhora(kServidor, P(chat));
        ASSERT_TRUE(d.ok() && *d);
        EXPECT_EQ(*(*d)->get(std::string_view("ultimoTs")), hora) << "the chat keeps its place";
    }
}

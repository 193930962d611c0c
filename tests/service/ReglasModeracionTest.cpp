// Taking reported content down, through a real service on both stores: a message document is
// deleted by its author or an administrator (of the company, or of a company its connection
// joins), never by another member nor by an administrator of a company the connection does not
// join; a report's verdict is an administrator's. Before, any member of the company deleted any
// message of its chats outright.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

const Identidad kServidor = Identidad::delServidor();
const Identidad kJefa = Identidad::usuario("jefa");   // administrator of e1
const Identidad kAna = Identidad::usuario("ana");     // member of e1, wrote the messages
const Identidad kBeto = Identidad::usuario("beto");   // member of e1
const Identidad kRita = Identidad::usuario("rita");   // administrator of e2, joined to e1 by k1
const Identidad kOtto = Identidad::usuario("otto");   // administrator of e3, joined to nobody
constexpr int kSi = 0;
constexpr int kNo = int(db::Code::PermissionDenied);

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

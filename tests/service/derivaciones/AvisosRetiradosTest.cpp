// Notices of what a hostile or careless member does, through a real service on both stores: what
// is deleted (a message for everybody, one removed from the reports inbox, a comment, a story)
// leaves no notice of it in any inbox; a mention reaches only a person its message names, and its
// notice names the place by the chat's own title, not the one the author's app wrote.
#include "Ayudas.h"

#include "service/derivaciones/AvisosRetirados.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <chrono>

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Company e1 "Acme": Ana administers it; Beto, Carla (Carla Ruiz, @carla.ruiz) and Dani are
// members. Chat c1 "Equipo" holds Ana, Beto and Carla; post p0 is Ana's.
class AvisosRetirados : public ConServicioAvisos {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        servidor({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla Ruiz"}, {"handle", "carla.ruiz"}})),
                  fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", "Dani"}})),
                  fijar("empresas/e1/chats/c1", Value::map({{"titulo", "Equipo"}, {"creadorUid", "ana"},
                                                            {"admins", Value::array({"ana"})},
                                                            {"miembros", Value::array({"ana", "beto", "carla"})}})),
                  fijar("empresas/e1/muro/p0", Value::map({{"autorUid", "ana"}, {"autor", "Ana"}, {"contenido", "Hola equipo"},
                                                           {"likes", Value::emptyMap()}, {"comentarios", 0},
                                                           {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}}))});
    }

public:
    // The titles and bodies of uid's notices, one "título | cuerpo" each.
    std::vector<std::string> avisos(const std::string &uid)
    {
        std::vector<std::string> r;
        for (const db::Document &d : bandeja(uid))
            r.push_back(textoEn(&d.fields(), "titulo", "") + " | " + textoEn(&d.fields(), "cuerpo", ""));
        return r;
    }
    db::Mutation mensaje(const std::string &id, const std::string &autor, const std::string &texto, Value extra = Value::emptyMap())
    {
        db::MapEntries m{{"texto", Value(texto)}, {"autorUid", Value(autor)}};
        for (const auto &[k, v] : extra.mapValue())
            m.emplace_back(k, v);
        return db::Mutation::set(P("empresas/e1/chats/c1/mensajes/" + id), Value(std::move(m)))
            .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp());
    }
    // The mention of `uid` that Ana's app writes after her message `id`, with the chat's title it
    // chose to write.
    db::Mutation mencion(const std::string &uid, const std::string &id, const std::string &texto,
                         const std::string &chatTitulo = "Equipo")
    {
        return fijar("empresas/e1/usuarios/" + uid + "/menciones/" + id,
                     Value::map({{"deUid", "ana"}, {"de", "Ana"}, {"texto", Value(texto)}, {"chatId", "c1"}, {"msgId", Value(id)},
                                 {"chatTitulo", Value(chatTitulo)}, {"leido", false}}));
    }
    bool existe(const std::string &ruta)
    {
        auto r = (*e)->leerAhora(kServidor, P(ruta));
        return r.ok() && r->has_value();
    }

};
DEPOSITOS_DE_PRUEBA(AvisosRetirados);

} // namespace

// Deleting content withdraws its notices from every inbox in the same commit, whoever deletes it
// and however: the notices of other things stay, and one the person already deleted is no error.
TEST_P(AvisosRetirados, LoBorradoNoSigueEnSusAvisos)
{
    const std::string secreto = "La clave del wifi es hunter2";
    // A message (naming Beto, who gets its mention too) and another that stays.
    ASSERT_EQ(como("ana", {mensaje("m1", "ana", secreto, Value::map({{"menciones", Value::array({"beto"})}}))}), kSi);
    ASSERT_EQ(como("ana", {mencion("beto", "m1", secreto)}), kSi);
    ASSERT_EQ(como("ana", {mensaje("m2", "ana", "Mañana hay reunión")}), kSi);
    ASSERT_EQ(como("beto", {mensaje("m3", "beto", "Te paso el contrato")}), kSi);
    // A comment of Carla's on Ana's post, and a story of Dani's.
    ASSERT_EQ(como("carla", {fijar("empresas/e1/muro/p0/comentarios/k1",
                                   Value::map({{"autorUid", "carla"}, {"texto", "Mi sueldo es 900"}, {"likes", Value::emptyMap()}}))}),
              kSi);
    ASSERT_EQ(como("dani", {fijar("empresas/e1/historias/h1",
                                  Value::map({{"autorUid", "dani"}, {"texto", "Me voy de la empresa"}, {"vistas", Value::emptyMap()},
                                              {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))}),
              kSi);
    EXPECT_EQ(avisos("beto"), (std::vector<std::string>{"Ana en Equipo | " + secreto, "Ana te mencionó en Equipo | " + secreto,
                                                        "Ana en Equipo | Mañana hay reunión", "Dani publicó una historia | Me voy de la empresa"}));
    ASSERT_TRUE(existe(avisos::indiceDe("empresas/e1/chats/c1/mensajes/m1")));
    // Carla deleted her own notice of m1 already.
    const std::vector<db::Document> deCarla = bandeja("carla");
    ASSERT_FALSE(deCarla.empty());
    ASSERT_EQ(como("carla", {db::Mutation::deleteDocument(deCarla.front().path())}), kSi);

    const struct {
        const char *que;
        std::string quien;
        db::Mutation escritura;
    } borrados[] = {
        {"un mensaje borrado para todos", "ana",
         *db::Mutation::update(P("empresas/e1/chats/c1/mensajes/m1"), {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}})},
        {"un mensaje quitado desde los reportes", "ana", db::Mutation::deleteDocument(P("empresas/e1/chats/c1/mensajes/m3"))},
        {"un comentario borrado por su autora", "carla", db::Mutation::deleteDocument(P("empresas/e1/muro/p0/comentarios/k1"))},
        {"una historia borrada por su autor", "dani", db::Mutation::deleteDocument(P("empresas/e1/historias/h1"))},
    };
    for (const auto &b : borrados)
        EXPECT_EQ(como(b.quien, {b.escritura}), kSi) << b.que;

    EXPECT_EQ(avisos("beto"), (std::vector<std::string>{"Ana en Equipo | Mañana hay reunión"}));
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | Mañana hay reunión"}));
    EXPECT_EQ(avisos("ana"), (std::vector<std::string>{}));
    EXPECT_EQ(avisos("dani"), (std::vector<std::string>{}));
    for (const char *ruta : {"empresas/e1/chats/c1/mensajes/m1", "empresas/e1/chats/c1/mensajes/m3",
                             "empresas/e1/muro/p0/comentarios/k1", "empresas/e1/historias/h1"})
        EXPECT_FALSE(existe(avisos::indiceDe(ruta))) << ruta;
    EXPECT_TRUE(existe(avisos::indiceDe("empresas/e1/chats/c1/mensajes/m2")));
    // The index is the server's alone.
    EXPECT_EQ(codigo((*e)->leerAhora(Identidad::usuario("beto"), P(avisos::indiceDe("empresas/e1/chats/c1/mensajes/m2")))), kNo);
    EXPECT_EQ(como("beto", {fijar(avisos::indiceDe("empresas/e1/chats/c1/mensajes/m2"), Value::map({{"ruta", "x"}}))}), kNo);
}

// A mention reaches only a person its message names: a mention document for another reader of
// the chat is refused, so it does not pass her mute. Its notice names the chat by its own title.
TEST_P(AvisosRetirados, UnaMencionSoloLlegaAQuienElMensajeNombra)
{
    servidor({*db::Mutation::set(P("empresas/e1/chats/c1"), {{FieldPath{"silenciadoPor", "carla"}, Value(true)}}, true)});
    const struct {
        const char *texto;
        Value extra;
        bool nombra;
    } casos[] = {
        {"Reunión a las 5", Value::emptyMap(), false},
        {"carla, reunión a las 5", Value::emptyMap(), false},
        {"escríbele a ana@carla.com", Value::emptyMap(), false},
        {"@Carlos reunión", Value::emptyMap(), false},
        {"@beto reunión", Value::map({{"menciones", Value::array({"beto"})}}), false},
        {"@Cárla reunión", Value::emptyMap(), true},
        {"¿vienes, @CarlaRuiz?", Value::emptyMap(), true},
        {"cc @carla.ruiz", Value::emptyMap(), true},
        {"@todos reunión", Value::emptyMap(), true},
        {"Reunión a las 5", Value::map({{"menciones", Value::array({"carla"})}}), true},
    };
    int n = 0, llegan = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string id = "x" + std::to_string(n++);
        ASSERT_EQ(como("ana", {mensaje(id, "ana", c.texto, c.extra)}), kSi);
        EXPECT_EQ(como("ana", {mencion("carla", id, c.texto, "Dirección General · Despidos")}), c.nombra ? kSi : kNo);
        EXPECT_EQ(existe("empresas/e1/usuarios/carla/menciones/" + id), c.nombra);
        if (c.nombra)
            ++llegan;
    }
    // Her muted chat told her nothing but the mentions that name her, each placed in "Equipo".
    const std::vector<std::string> suyos = avisos("carla");
    EXPECT_EQ(suyos.size(), std::size_t(llegan));
    for (const std::string &a : suyos)
        EXPECT_EQ(a.substr(0, a.find(" | ")), "Ana te mencionó en Equipo");
}

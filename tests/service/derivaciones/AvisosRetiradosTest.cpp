// Notices of what a hostile or careless member does, through a real service on both stores: what
// is deleted (a message for everybody, one removed from the reports inbox, a comment, a story)
// leaves no notice of it in any inbox; a mention reaches only a person its message names, and its
// notice names the place by the chat's own title, not the one the author's app wrote.
#include "Ayudas.h"

#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosAlVencer.h"
#include "service/derivaciones/AvisosRetirados.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <chrono>
#include <functional>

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
    // Notice `v` as "título | cuerpo | cuenta" (0: none).
    static std::string resumen(const Value &v)
    {
        const Value *cuenta = v.get("cuenta");
        return textoEn(&v, "titulo", "") + " | " + textoEn(&v, "cuerpo", "") + " | " +
               std::to_string(cuenta && cuenta->isInteger() ? cuenta->integerValue() : 0);
    }
    // Members u4–u69, seventy in all, and Ana's channel "General" (which lists only her).
    void canalDe70()
    {
        std::vector<db::Mutation> alta;
        for (int i = 4; i < 70; ++i)
            alta.push_back(fijar("empresas/e1/usuarios/u" + std::to_string(i), Value::map({{"nombre", "Persona " + std::to_string(i)}})));
        alta.push_back(fijar("empresas/e1/chats/general", Value::map({{"titulo", "General"}, {"esCanal", true}, {"creadorUid", "ana"},
                                                                      {"admins", Value::array({"ana"})},
                                                                      {"miembros", Value::array({"ana"})}})));
        servidor(std::move(alta));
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

// Past Ana's 20 notices of the minute for Beto, a task she gives him and her next message fold
// into her newest notice for him (her 20th message's). Deleting a message takes out of it only
// what told of that message: it stays while it tells of something else, its count one less and
// its text the newest that remains. Before, the whole notice went with the news of the rest.
TEST_P(AvisosRetirados, RetirarUnAvisoPlegadoDejaLoQueNoSeBorro)
{
    const int propios = int(avisos::kAvisosPorRemitente);
    for (int i = 1; i <= propios; ++i)
        ASSERT_EQ(como("ana", {mensaje("m" + std::to_string(i), "ana", "hola " + std::to_string(i))}), kSi);
    ASSERT_EQ(como("ana", {fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Cerrar el mes"}, {"creadorUid", "ana"},
                                                                      {"responsables", Value::array({"beto"})}}))}),
              kSi);
    const std::string ultimo = "m" + std::to_string(propios + 1);
    ASSERT_EQ(como("ana", {mensaje(ultimo, "ana", "el último")}), kSi);
    // The newest notice of each.
    const auto suNuevo = [this](const std::string &uid) {
        const std::vector<db::Document> b = bandeja(uid);
        return b.empty() ? std::string("(nada)") : resumen(b.back().fields());
    };
    ASSERT_EQ(bandeja("beto").size(), std::size_t(propios));
    ASSERT_EQ(suNuevo("beto"), "Ana en Equipo | el último | 3");
    ASSERT_EQ(suNuevo("carla"), "Ana en Equipo | el último | 2");

    // Beto's newest notice opens what it shows: "clase/id/mensajeId".
    const auto abre = [this] {
        const std::vector<db::Document> b = bandeja("beto");
        const Value *d = b.back().fields().get("destino");
        return textoEn(d, "clase", "") + "/" + textoEn(d, "id", "") + "/" + textoEn(d, "mensajeId", "");
    };
    const std::string m19 = "m" + std::to_string(propios - 1);
    const struct {
        const char *que;
        db::Mutation escritura;
        std::string beto, carla;   // the newest notice of each after it
        std::size_t deBeto;        // notices in his inbox
        std::string abre;          // what Beto's newest opens
    } pasos[] = {
        {"el mensaje que mostraba, quitado", db::Mutation::deleteDocument(P("empresas/e1/chats/c1/mensajes/" + ultimo)),
         "Ana te asignó una tarea | Cerrar el mes | 2", "Ana en Equipo | hola 20 | 0", std::size_t(propios), "tarea/t1/"},
        {"el mensaje en que se plegó la tarea, borrado para todos",
         *db::Mutation::update(P("empresas/e1/chats/c1/mensajes/m" + std::to_string(propios)),
                               {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}}),
         "Ana te asignó una tarea | Cerrar el mes | 0", "Ana en Equipo | hola 19 | 0", std::size_t(propios), "tarea/t1/"},
        {"la tarea, borrada", db::Mutation::deleteDocument(P("empresas/e1/tareas/t1")), "Ana en Equipo | hola 19 | 0",
         "Ana en Equipo | hola 19 | 0", std::size_t(propios - 1), "chat/c1/" + m19},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.que);
        ASSERT_EQ(como("ana", {p.escritura}), kSi);
        EXPECT_EQ(suNuevo("beto"), p.beto);
        EXPECT_EQ(suNuevo("carla"), p.carla);
        EXPECT_EQ(bandeja("beto").size(), p.deBeto);
        EXPECT_EQ(abre(), p.abre);
    }
}

// Ana's 25 messages in a channel of 70 (a commit that tells many: one count for everybody) leave
// each colleague 20 notices of hers, the newest standing for 6. Editing and deleting the messages
// it folded reach it in every inbox, as in a small chat: deleting the one it shows leaves it, one
// less, showing the newest that remains. Dani, who muted the channel after the 22nd, keeps hers
// as she had it. Before, the folded notice kept nothing of what it stood for and went whole.
TEST_P(AvisosRetirados, EnUnCanalGrandeRetirarElPlegadoDejaLoQueNoSeBorro)
{
    canalDe70();
    const auto ruta = [](int i) { return "empresas/e1/chats/general/mensajes/g" + std::to_string(i); };
    for (int i = 0; i < 25; ++i) {
        if (i == 22)
            servidor({campo("empresas/e1/chats/general", FieldPath{"silenciadoPor", "dani"}, Value(true))});
        ASSERT_EQ(como("ana", {db::Mutation::set(P(ruta(i)), Value::map({{"texto", "aviso " + std::to_string(i)}, {"autorUid", "ana"}}))
                                   .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())}),
                  kSi);
    }
    // Her newest notice (the folded one keeps the id of the 20th), as "cuerpo | cuenta | what it
    // opens", and how many of hers he has.
    const auto suNuevo = [this](const std::string &uid) {
        const std::vector<db::Document> b = bandeja(uid);
        if (b.empty())
            return std::string("(nada)");
        const Value &v = b.back().fields();
        const Value *cuenta = v.get("cuenta");
        return textoEn(&v, "cuerpo", "") + " | " + std::to_string(cuenta && cuenta->isInteger() ? cuenta->integerValue() : 0) +
               " | " + textoEn(v.get("destino"), "mensajeId", "") + " | " + std::to_string(b.size());
    };
    const std::vector<std::string> colegas = {"beto", "carla", "u4", "u69"};
    for (const std::string &uid : colegas)
        ASSERT_EQ(suNuevo(uid), "aviso 24 | 6 | g24 | 20") << uid;
    ASSERT_EQ(suNuevo("dani"), "aviso 21 | 3 | g21 | 20");

    const auto borrado = [&](int i) {
        return *db::Mutation::update(P(ruta(i)), {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}});
    };
    const struct {
        const char *que;
        db::Mutation escritura;
        std::string colegas, dani;   // each one's newest after it
    } pasos[] = {
        {"uno de los plegados, editado", *db::Mutation::update(P(ruta(22)), {{FieldPath{"texto"}, std::string("aviso 22 bis")}}),
         "aviso 24 | 6 | g24 | 20", "aviso 21 | 3 | g21 | 20"},
        {"el que mostraba, borrado para todos", borrado(24), "aviso 23 | 5 | g23 | 20", "aviso 21 | 3 | g21 | 20"},
        {"el siguiente, quitado", db::Mutation::deleteDocument(P(ruta(23))), "aviso 22 bis | 4 | g22 | 20",
         "aviso 21 | 3 | g21 | 20"},
        {"uno que también vio Dani", borrado(21), "aviso 22 bis | 3 | g22 | 20", "aviso 20 | 2 | g20 | 20"},
        {"uno de los propios", borrado(0), "aviso 22 bis | 3 | g22 | 19", "aviso 20 | 2 | g20 | 19"},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.que);
        ASSERT_EQ(como("ana", {p.escritura}), kSi);
        for (const std::string &uid : colegas)
            EXPECT_EQ(suNuevo(uid), p.colegas) << uid;
        EXPECT_EQ(suNuevo("dani"), p.dani);
    }
}

// Ana's 20 messages, a task she gives Beto, then her messages 22–80: his newest notice stands for
// 61, keeping the texts of the 50 before the one it shows. She deletes the 80th, then the 30th–79th
// (the 50 kept): the notice stays, standing for the 10 that were not deleted (her 20th, the task,
// the 22nd–29th), in words that name none of what went (her name, the kind's own line) and opening
// the chat, not a message that is gone; Carla, not told of the task, keeps 9. The same in a channel
// of 70 given the task (commits that tell many, where 10 are kept). Deleting the rest then takes
// them out one by one, the last the notice. Before, the notice went with the 50 it kept, and the
// news of the task and of nine messages with it.
TEST_P(AvisosRetirados, UnPlegadoSinTextosGuardadosSigueContandoLoQueQueda)
{
    const struct Caso {
        const char *que;
        std::string chat;
        std::vector<std::string> tarea;    // whom the task is given
        std::vector<std::string> colegas;  // and whose inboxes are looked at, each told of it or not
    } casos[] = {
        {"en Equipo", "c1", {"beto"}, {"beto", "carla"}},
        {"en un canal de 70", "general", {}, {"beto", "carla", "u4", "u69"}},
    };
    bool primero = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        if (!primero) {   // a company of its own: Ana's allowance starts afresh
            e.reset();
            SetUp();
            if (HasFatalFailure())
                return;
        }
        primero = false;
        std::vector<std::string> para = c.tarea;
        if (c.chat == "general") {
            canalDe70();
            para = {"beto", "carla", "dani"};
            for (int i = 4; i < 70; ++i)
                para.push_back("u" + std::to_string(i));
        }
        const auto ruta = [&c](int i) { return "empresas/e1/chats/" + c.chat + "/mensajes/m" + std::to_string(i); };
        db::Array responsables;
        for (const std::string &uid : para)
            responsables.push_back(Value(uid));
        for (int i = 1; i <= 80; ++i) {
            if (i == 21) {
                ASSERT_EQ(como("ana", {fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Cerrar el mes"}, {"creadorUid", "ana"},
                                                                                  {"responsables", Value(responsables)}}))}),
                          kSi);
                continue;
            }
            servidor({db::Mutation::set(P(ruta(i)), Value::map({{"texto", "hola " + std::to_string(i)}, {"autorUid", "ana"}}))
                          .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())});
        }
        // Her newest notice for `uid` (the folded one keeps the id of her 20th), as "título | cuerpo
        // | cuenta | what it opens", and how many of hers he has.
        const auto suNuevo = [this](const std::string &uid) {
            const std::vector<db::Document> b = bandeja(uid);
            if (b.empty())
                return std::string("(nada)");
            const Value *d = b.back().get("destino");
            return resumen(b.back().fields()) + " | " + textoEn(d, "clase", "") + "/" + textoEn(d, "id", "") + "/" +
                   textoEn(d, "mensajeId", "") + " | " + std::to_string(b.size());
        };
        const std::string titulo = c.chat == "c1" ? "Ana en Equipo" : "Ana en #General";
        const auto tiene = [&](const std::string &uid) {
            return std::find(para.begin(), para.end(), uid) != para.end();
        };
        for (const std::string &uid : c.colegas)
            ASSERT_EQ(suNuevo(uid), titulo + " | hola 80 | " + (tiene(uid) ? "61" : "60") + " | chat/" + c.chat + "/m80 | 20") << uid;

        std::vector<db::Mutation> guardados;
        for (int i = 30; i <= 79; ++i)
            guardados.push_back(db::Mutation::deleteDocument(P(ruta(i))));
        const auto borrar = [&](std::vector<std::string> rutas) {
            std::vector<db::Mutation> m;
            for (const std::string &r : rutas)
                m.push_back(db::Mutation::deleteDocument(P(r)));
            return m;
        };
        std::vector<std::string> del22Al29;
        for (int i = 22; i <= 29; ++i)
            del22Al29.push_back(ruta(i));
        const std::string queda = "Ana | Mensajes nuevos en tus chats | ";
        const std::string abre = " | chat/" + c.chat + "/ | 20";
        const struct {
            const char *que;
            std::vector<db::Mutation> borrado;
            std::function<std::string(bool tieneTarea)> queda;   // her newest after it
        } pasos[] = {
            {"el 80", borrar({ruta(80)}),
             [&](bool t) { return titulo + " | hola 79 | " + (t ? "60" : "59") + " | chat/" + c.chat + "/m79 | 20"; }},
            {"los 50 guardados", guardados, [&](bool t) { return queda + (t ? "10" : "9") + abre; }},
            {"la tarea", borrar({"empresas/e1/tareas/t1"}), [&](bool) { return queda + "9" + abre; }},
            {"del 22 al 29", borrar(del22Al29), [&](bool) { return queda + "0" + abre; }},
            {"el 20, el último", borrar({ruta(20)}),
             [&](bool) { return titulo + " | hola 19 | 0 | chat/" + c.chat + "/m19 | 19"; }},
        };
        for (const auto &p : pasos) {
            SCOPED_TRACE(p.que);
            ASSERT_EQ(como("ana", p.borrado), kSi);
            for (const std::string &uid : c.colegas)
                EXPECT_EQ(suNuevo(uid), p.queda(tiene(uid))) << uid;
        }
    }
}

// Ana's messages to Beto in their direct chat fill her folded notice's kept texts, and one of hers
// in the group folds into it too. She deletes for everybody the kept ones, then the group's: the
// notice still stands for the two direct messages it only counts, in the kind's own line, and
// opens the chat they are in, not the group of the deleted one.
TEST_P(AvisosRetirados, UnPlegadoSinTextosAbreElChatDeLoQueQueda)
{
    const std::string directo = "empresas/e1/chats/dm_ana_beto";
    servidor({fijar(directo, Value::map({{"esDirecto", true}, {"miembros", Value::array({"ana", "beto"})}}))});
    const auto enviar = [&](const std::string &chat, const std::string &id) {
        servidor({db::Mutation::set(P(chat + "/mensajes/" + id), Value::map({{"texto", "hola " + id}, {"autorUid", "ana"}}))
                      .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())});
    };
    // 20 notices of their own, then one folded notice for d20–d71 that keeps the texts of d21–d70.
    for (int i = 1; i <= 71; ++i)
        enviar(directo, "d" + std::to_string(i));
    enviar("empresas/e1/chats/c1", "g1");
    const auto plegado = [&]() -> std::optional<Value> {
        for (const db::Document &d : bandeja("beto"))
            if (const Value *c = d.get("cuenta"); c && c->isInteger() && c->integerValue() >= 2)
                return d.fields();
        return std::nullopt;
    };
    const std::optional<Value> antes = plegado();
    ASSERT_TRUE(antes);
    ASSERT_EQ(textoEn(antes->get("destino"), "id", ""), "c1");
    std::vector<db::Mutation> guardados;
    const Value *anteriores = antes->get("anteriores");
    ASSERT_TRUE(anteriores && anteriores->isArray());
    const auto borrado = [&](const std::string &ruta) {
        return campo(ruta, FieldPath{"eliminado"}, Value(true));
    };
    for (const Value &a : anteriores->arrayValue()) {
        const std::string fuente = textoEn(&a, "fuente", "");
        ASSERT_EQ(fuente.rfind(directo + "/mensajes/", 0), 0u) << fuente;
        guardados.push_back(borrado(fuente));
    }
    ASSERT_EQ(como("ana", std::move(guardados)), kSi);
    ASSERT_EQ(como("ana", {borrado("empresas/e1/chats/c1/mensajes/g1")}), kSi);

    const std::optional<Value> despues = plegado();
    ASSERT_TRUE(despues);
    EXPECT_EQ(resumen(*despues), "Ana | Mensajes nuevos en tus chats | 2");
    const Value *destino = despues->get("destino");
    EXPECT_EQ(textoEn(destino, "clase", ""), "chat");
    EXPECT_EQ(textoEn(destino, "id", ""), "dm_ana_beto");
    EXPECT_EQ(textoEn(destino, "mensajeId", "(ninguno)"), "(ninguno)");
    EXPECT_EQ(despues->get("fuente"), nullptr);
}

// What names no actor folds too (The bound): 22 of Beto's tasks, given by Ana, falling due in one
// pass leave him her 20 notices, the newest standing for 3. Deleting a task takes out of it only that
// task's news, as for a member's messages.
TEST_P(AvisosRetirados, RetirarLoQueVencioDejaLasDemasTareas)
{
    const std::int64_t t0 = ahoraMs() + 100'000;
    std::vector<db::Mutation> tareas;
    for (int i = 0; i < 22; ++i)
        tareas.push_back(fijar("empresas/e1/tareas/t" + std::to_string(i),
                               Value::map({{"titulo", "Tarea " + std::to_string(i)}, {"creadorUid", "ana"}, {"hecha", false},
                                           {"responsables", Value::array({"beto"})},
                                           {"venceTs", Value(db::Timestamp::fromMillis(t0 + i))}})));
    servidor(std::move(tareas));
    AvisosAlVencer(**e).tareasVencidas(QDateTime::fromMSecsSinceEpoch(t0 + 1'000, Qt::UTC));
    // His newest, as "cuerpo | cuenta", and how many he has.
    const auto suNuevo = [this] {
        const std::vector<db::Document> b = bandeja("beto");
        if (b.empty())
            return std::string("(nada)");
        const Value *cuenta = b.back().get("cuenta");
        return textoEn(b.back().fields(), "cuerpo") + " | " +
               std::to_string(cuenta && cuenta->isInteger() ? cuenta->integerValue() : 0) + " | " + std::to_string(b.size());
    };
    ASSERT_EQ(suNuevo(), "Tarea 21 | 3 | 20");
    const struct {
        const char *tarea;
        std::string queda;
    } pasos[] = {{"t21", "Tarea 20 | 2 | 20"}, {"t19", "Tarea 20 | 0 | 20"}, {"t0", "Tarea 20 | 0 | 19"}};
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.tarea);
        ASSERT_EQ(como("ana", {db::Mutation::deleteDocument(P(std::string("empresas/e1/tareas/") + p.tarea))}), kSi);
        EXPECT_EQ(suNuevo(), p.queda);
    }
}

// An edited message's notices say its new text (the message's and its mention's, in every inbox);
// deleting a group takes its messages' and thread replies' notices out of every inbox, and leaves
// those of other chats. Before, the old text stayed and the notices opened a chat that was gone.
TEST_P(AvisosRetirados, EditarUnMensajeReescribeSusAvisosYBorrarUnChatLosRetira)
{
    const std::string secreto = "La clave del wifi es hunter2";
    ASSERT_EQ(como("ana", {mensaje("m1", "ana", secreto, Value::map({{"menciones", Value::array({"beto"})}}))}), kSi);
    ASSERT_EQ(como("ana", {mencion("beto", "m1", secreto)}), kSi);
    ASSERT_EQ(avisos("beto"), (std::vector<std::string>{"Ana en Equipo | " + secreto, "Ana te mencionó en Equipo | " + secreto}));
    ASSERT_EQ(como("ana", {*db::Mutation::update(P("empresas/e1/chats/c1/mensajes/m1"),
                                                 {{FieldPath{"texto"}, std::string("…")}, {FieldPath{"editado"}, true}})}),
              kSi);
    EXPECT_EQ(avisos("beto"), (std::vector<std::string>{"Ana en Equipo | …", "Ana te mencionó en Equipo | …"}));
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | …"}));
    // A change that is not of its text (a reaction) leaves the notices as they are.
    const std::vector<db::Document> antes = bandeja("carla");
    ASSERT_EQ(como("beto", {campo("empresas/e1/chats/c1/mensajes/m1", FieldPath{"reacciones", "beto"}, Value("👍"))}), kSi);
    ASSERT_EQ(bandeja("carla").size(), 1u);
    EXPECT_EQ(bandeja("carla")[0].fields(), antes[0].fields());

    // Beto's group with Carla and Dani: a message of his, Carla's answer in its thread.
    servidor({fijar("empresas/e1/chats/g1", Value::map({{"titulo", "Viaje"}, {"creadorUid", "beto"},
                                                        {"admins", Value::array({"beto"})},
                                                        {"miembros", Value::array({"beto", "carla", "dani"})}}))});
    ASSERT_EQ(como("beto", {db::Mutation::set(P("empresas/e1/chats/g1/mensajes/v1"),
                                              Value::map({{"texto", "Salimos el lunes"}, {"autorUid", "beto"}}))
                                .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())}),
              kSi);
    ASSERT_EQ(como("carla", {db::Mutation::set(P("empresas/e1/chats/g1/mensajes/v1/hilo/r1"),
                                               Value::map({{"texto", "Llevo el coche"}, {"autorUid", "carla"}}))
                                 .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())}),
              kSi);
    ASSERT_EQ(avisos("dani"), (std::vector<std::string>{"Beto en Viaje | Salimos el lunes"}));
    ASSERT_EQ(avisos("beto").size(), 3u) << "Carla's answer in his thread";
    ASSERT_EQ(como("beto", {db::Mutation::deleteDocument(P("empresas/e1/chats/g1"))}), kSi);
    EXPECT_EQ(avisos("dani"), (std::vector<std::string>{}));
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | …"}));
    EXPECT_EQ(avisos("beto"), (std::vector<std::string>{"Ana en Equipo | …", "Ana te mencionó en Equipo | …"}));
    for (const char *ruta : {"empresas/e1/chats/g1/mensajes/v1", "empresas/e1/chats/g1/mensajes/v1/hilo/r1"})
        EXPECT_FALSE(existe(avisos::indiceDe(ruta))) << ruta;
}

// Two messages whose paths share the 64-bit FNV-1a key the index once had: each one's deletion
// withdraws its own notices, not the other's, and the second deleted withdraws its own too.
// Before, the later one's index entry merged into the earlier's, so Beto deleting his own took
// Ana's message's notices out of Carla's inbox, and Ana's deleted message stayed in them.
TEST_P(AvisosRetirados, DosFuentesDeUnaMismaClaveAntiguaNoSeMezclan)
{
    const std::string suyo = "fccde990a13d1d52", otro = "a8fecf31a0daf7ac";
    ASSERT_EQ(avisos::indiceAntiguoDe("empresas/e1/chats/c1/mensajes/" + suyo),
              avisos::indiceAntiguoDe("empresas/e1/chats/c1/mensajes/" + otro));
    ASSERT_EQ(como("ana", {mensaje(suyo, "ana", "El sueldo sube en marzo")}), kSi);
    ASSERT_EQ(como("beto", {mensaje(otro, "beto", "hola")}), kSi);
    ASSERT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | El sueldo sube en marzo", "Beto en Equipo | hola"}));
    ASSERT_EQ(como("beto", {*db::Mutation::update(P("empresas/e1/chats/c1/mensajes/" + otro),
                                                  {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}})}),
              kSi);
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | El sueldo sube en marzo"}));
    ASSERT_EQ(como("ana", {db::Mutation::deleteDocument(P("empresas/e1/chats/c1/mensajes/" + suyo))}), kSi);
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{}));
    EXPECT_EQ(avisos("beto"), (std::vector<std::string>{}));
}

// What older commits left under the old key still withdraws its own notices, and only them: an old
// entry of one message that lists a notice of another (its key shared) does not take that one.
TEST_P(AvisosRetirados, UnIndiceAntiguoSigueRetirandoSoloLoSuyo)
{
    // Messages of a chat gone since (they tell nothing when written), their notices as then.
    const std::string m1 = "empresas/e1/chats/c0/mensajes/m1", m2 = "empresas/e1/chats/c0/mensajes/m2";
    const auto viejo = [](const std::string &fuente, const std::string &cuerpo) {
        return Value::map({{"tipo", "mensajes"}, {"empresaId", "e1"}, {"titulo", "Ana en Equipo"}, {"cuerpo", Value(cuerpo)},
                           {"actorUid", "ana"}, {"fuente", Value(fuente)},
                           {"destino", Value::map({{"clase", "chat"}, {"id", "c1"}})}, {"grupo", "chat/e1/c1"}});
    };
    servidor({fijar(m1, Value::map({{"texto", "uno"}, {"autorUid", "ana"}})),
              fijar(m2, Value::map({{"texto", "dos"}, {"autorUid", "ana"}})),
              fijar("avisos/carla/items/1700000000000000-000", viejo(m1, "uno")),
              fijar("avisos/carla/items/1700000000000001-000", viejo(m2, "dos")),
              fijar(avisos::indiceAntiguoDe(m1),
                    Value::map({{"ruta", Value(m1)},
                                {"avisos", Value::map({{"carla", Value::map({{"1700000000000000-000", true},
                                                                            {"1700000000000001-000", true}})}})}}))});
    ASSERT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | uno", "Ana en Equipo | dos"}));
    servidor({db::Mutation::deleteDocument(P(m1))});
    EXPECT_EQ(avisos("carla"), (std::vector<std::string>{"Ana en Equipo | dos"}));
    EXPECT_FALSE(existe(avisos::indiceAntiguoDe(m1)));
}

// A request decided goes out of every reviewer's inbox (another administrator's, one who may
// approve): a join request approved, an internal request for the administrators approved. The
// requester keeps his own notices and gets the answer. Before, the decided request stayed, and
// each reviewer's app showed "… pide unirse" at its next start.
TEST_P(AvisosRetirados, DecidirUnaSolicitudLaRetiraDeQuienesLaRevisan)
{
    servidor({fijar("empresas/e1/config/permisos",
                    Value::map({{"personas", Value::map({{"dani", Value::map({{"aprobarIngresos", true},
                                                                              {"aprobarSolicitudes", true}})}})}}))});
    const struct {
        const char *que;
        std::function<void(AvisosRetirados &)> pedir, decidir;
        std::string aviso;                          // what each reviewer is told
        std::string solicitante, respuesta;         // and the requester, after
    } casos[] = {
        {"una solicitud de ingreso",
         [](auto &f) { f.servidor({fijar("empresas/e1/ingresos/eva", Value::map({{"nombre", "Eva"}, {"estado", "pendiente"}}))}); },
         [](auto &f) {
             f.servidor({db::Mutation::merge(P("empresas/e1/ingresos/eva"), Value::map({{"estado", "aprobado"}, {"resueltaPor", "ana"}}))});
         },
         "Eva pide unirse | Revisa su solicitud de ingreso.", "eva", "Ya eres parte de Acme | Ana aprobó tu solicitud de ingreso."},
        {"una solicitud a los administradores",
         [](auto &f) {
             ASSERT_EQ(f.como("carla", {fijar("empresas/e1/solicitudes/s1",
                                              Value::map({{"tipo", "Vacaciones"}, {"titulo", "Puente"}, {"solicitanteUid", "carla"},
                                                          {"estado", "Nueva"}, {"paraAdministradores", true},
                                                          {"historial", Value::array({Value::map({{"estado", "Nueva"},
                                                                                                  {"porUid", "carla"}})})}}))}),
                       kSi);
         },
         [](auto &f) {
             ASSERT_EQ(f.como("ana", {*db::Mutation::update(
                                         P("empresas/e1/solicitudes/s1"),
                                         {{FieldPath{"estado"}, std::string("Aprobada")},
                                          {FieldPath{"aprobadorUid"}, std::string("ana")},
                                          {FieldPath{"resueltaTs"}, FieldValue::serverTimestamp()},
                                          {FieldPath{"historial"},
                                           FieldValue::arrayUnion({Value::map({{"estado", "Aprobada"}, {"porUid", "ana"}})})}})}),
                       kSi);
         },
         "Carla Ruiz envió una solicitud a los administradores | Puente", "carla", "Ana cambió tu solicitud | Puente · Aprobada"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        c.pedir(*this);
        ASSERT_EQ(avisos("dani"), (std::vector<std::string>{c.aviso}));
        ASSERT_EQ(avisos("ana"), (std::vector<std::string>{c.aviso}));
        c.decidir(*this);
        EXPECT_EQ(avisos("dani"), (std::vector<std::string>{}));
        EXPECT_EQ(avisos("ana"), (std::vector<std::string>{}));
        EXPECT_EQ(avisos(c.solicitante), (std::vector<std::string>{c.respuesta}));
    }
}

// What a folded notice keeps of its earlier events, and what a withdrawal or an edit leaves of it,
// on the notice itself: every event of the document goes (a message and its mention folded in one),
// the count follows, the newest left is shown; the list stays within its bounds however many fold
// and however long the ids a member chose.
TEST(AvisosPlegadosRetirados, LoQueQuedaDeUnPlegado)
{
    const auto evento = [](const std::string &fuente, const std::string &cuerpo) {
        return Value::map({{"tipo", "mensajes"}, {"titulo", "Ana en Equipo"}, {"cuerpo", Value(cuerpo)}, {"fuente", Value(fuente)},
                           {"destino", Value::map({{"clase", "chat"}, {"id", "c1"}})}, {"grupo", "chat/e1/c1"}});
    };
    // m1, then its mention, then m2, folded in turn into one notice that shows m2.
    Value aviso = evento("m1", "uno");
    for (const auto &[fuente, cuerpo] : {std::pair<std::string, std::string>{"m1", "@beto uno"}, {"m2", "dos"}}) {
        Value v = evento(fuente, cuerpo);
        avisos::recordarAnterior(v, aviso);
        const Value *c = aviso.get("cuenta");
        v.set(FieldPath{"cuenta"}, Value(static_cast<long long>((c ? c->integerValue() : 1) + 1)));
        aviso = v;
    }
    const auto dice = [](const avisos::Retocado &r) {
        if (!r.tocado)
            return std::string("(igual)");
        if (!r.queda)
            return std::string("(fuera)");
        const Value *c = r.queda->get("cuenta");
        const Value *a = r.queda->get("anteriores");
        return textoEn(&*r.queda, "cuerpo", "") + " " + std::to_string(c ? c->integerValue() : 1) + " " +
               std::to_string(a && a->isArray() ? a->arrayValue().size() : 0);
    };
    const struct {
        const char *que;
        avisos::Retocado r;
        std::string queda;   // "cuerpo cuenta anteriores"
    } casos[] = {
        {"sin lo que mostraba", avisos::sinFuente(aviso, "m2"), "@beto uno 2 1"},
        {"sin el mensaje y su mención", avisos::sinFuente(aviso, "m1"), "dos 1 0"},
        {"sin lo que no cuenta", avisos::sinFuente(aviso, "m9"), "(igual)"},
        {"sin todo lo suyo", avisos::sinFuente(*avisos::sinFuente(aviso, "m1").queda, "m2"), "(fuera)"},
        {"el que mostraba, editado", avisos::conCuerpo(aviso, "m2", "dos bis"), "dos bis 3 2"},
        {"uno de antes, editado y luego mostrado",
         avisos::sinFuente(*avisos::conCuerpo(aviso, "m1", "uno bis").queda, "m2"), "uno bis 2 1"},
        {"editado como estaba", avisos::conCuerpo(aviso, "m2", "dos"), "(igual)"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dice(c.r), c.queda) << c.que;

    // 80 events folded in turn, the i-th telling of `fuente(i)`: past the 50 kept, what the older
    // told of is still counted, so a withdrawal takes every event of a document wherever it is.
    const auto plegados = [&evento](const std::function<std::string(int)> &fuente) {
        Value v = evento(fuente(1), "1");
        for (int i = 2; i <= 80; ++i) {
            Value n = evento(fuente(i), std::to_string(i));
            avisos::recordarAnterior(n, v);
            n.set(FieldPath{"cuenta"}, Value(static_cast<long long>(i)));
            v = n;
        }
        return v;
    };
    const Value mensajes = plegados([](int i) { return "m" + std::to_string(i); });
    const Value cambios = plegados([](int) { return std::string("a1"); });
    const auto sin = [](Value v, int desde, int hasta) {
        for (int i = hasta; i >= desde && v.isMap(); --i) {
            avisos::Retocado r = avisos::sinFuente(v, "m" + std::to_string(i));
            v = r.queda ? *r.queda : Value();
        }
        return avisos::Retocado{true, v.isMap() ? std::optional<Value>(v) : std::nullopt};
    };
    Value antiguo = mensajes.without(FieldPath{"contados"});   // folded before they were counted
    const struct {
        const char *que;
        avisos::Retocado r;
        std::string queda;
    } plegadosCasos[] = {
        {"sin lo que mostraba y los 50 que guardaba", sin(mensajes, 30, 80), "Mensajes nuevos en tus chats 29 0"},
        {"y sin uno de los contados", sin(*sin(mensajes, 30, 80).queda, 1, 1), "Mensajes nuevos en tus chats 28 0"},
        {"sin todos", sin(mensajes, 1, 80), "(fuera)"},
        {"un documento de 80 cambios, borrado", avisos::sinFuente(cambios, "a1"), "(fuera)"},
        {"de antes, uno que no guarda y su índice no lista", avisos::sinFuente(antiguo, "m5"), "(igual)"},
        {"de antes, uno que no guarda y su índice lista", avisos::sinFuente(antiguo, "m5", true), "80 79 50"},
        {"de antes, sin lo que guardaba: sigue por lo que cuenta", sin(antiguo, 30, 80), "Mensajes nuevos en tus chats 29 0"},
    };
    for (const auto &c : plegadosCasos)
        EXPECT_EQ(dice(c.r), c.queda) << c.que;
    // Past the bytes of what it counts, a document told of once goes first: 30 changes of one
    // commitment, then 80 messages, in a notice to many, and the commitment deleted takes all 30.
    {
        Value v = evento("a1", "0");
        for (int i = 1; i < 110; ++i) {
            Value n = evento(i < 30 ? std::string("a1") : "m" + std::to_string(i), std::to_string(i));
            avisos::recordarAnterior(n, v, avisos::kAnterioresDifusion, avisos::kBytesAnterioresDifusion,
                                     avisos::kBytesContadosDifusion);
            n.set(FieldPath{"cuenta"}, Value(static_cast<long long>(i + 1)));
            v = n;
        }
        const Value *contados = v.get("contados");
        ASSERT_TRUE(contados && contados->isArray());
        EXPECT_EQ(*contados->arrayValue().front().get("fuente"), Value("a1"));
        EXPECT_EQ(dice(avisos::sinFuente(v, "a1", true)), "109 80 10");
        EXPECT_EQ(dice(avisos::sinFuente(v, "m30", true)), "109 109 10") << "one told of once, no longer counted by name";
    }
    // With nothing kept it names nothing that went: the actor's name, the chat, no document.
    {
        Value v = mensajes;
        v.set(FieldPath{"actorUid"}, Value("ana"));
        v.set(FieldPath{"actorNombre"}, Value("Ana"));
        v.set(FieldPath{"destino", "mensajeId"}, Value("m80"));
        v.set(FieldPath{"destino", "seccion"}, Value("hilo"));
        const avisos::Retocado r = sin(v, 30, 80);
        ASSERT_TRUE(r.queda);
        EXPECT_EQ(textoEn(&*r.queda, "titulo", ""), "Ana");
        EXPECT_EQ(r.queda->get("fuente"), nullptr);
        EXPECT_EQ(*r.queda->get("destino"), Value::map({{"clase", "chat"}, {"id", "c1"}}));
        EXPECT_EQ(r.queda->get("anteriores"), nullptr);
        // A newer event folded into it shows itself; the line is no event of its own.
        Value n = evento("m90", "noventa");
        avisos::recordarAnterior(n, *r.queda);
        n.set(FieldPath{"cuenta"}, Value(30LL));
        EXPECT_EQ(n.get("anteriores"), nullptr);
        EXPECT_EQ(dice(avisos::sinFuente(n, "m90")), "Mensajes nuevos en tus chats 29 0");
        EXPECT_EQ(dice(sin(n, 1, 29)), "noventa 1 0");
    }

    // The list's bounds: its number, and its size with the longest ids there may be; smaller in a
    // commit that tells many.
    const struct {
        std::size_t guardados, bytes, bytesContados;
        std::size_t conLargos;                   // at least so many kept with the longest ids
        std::size_t contados, contadosLargos;    // and counted, with short ids and the longest
    } cotas[] = {{avisos::kAnterioresGuardados, avisos::kBytesAnteriores, avisos::kBytesContados, 10, 80 - 50, 4},
                 {avisos::kAnterioresDifusion, avisos::kBytesAnterioresDifusion, avisos::kBytesContadosDifusion, 2, 5, 0}};
    for (const auto &cota : cotas)
        for (const std::size_t largo : {std::size_t(2), std::size_t(1400)}) {
            SCOPED_TRACE(std::to_string(cota.guardados) + " / " + std::to_string(largo));
            Value v = evento("m0", "x");
            for (int i = 1; i <= 80; ++i) {
                Value n = evento("empresas/e1/chats/c1/mensajes/" + std::string(largo, 'a') + std::to_string(i), std::string(300, 'z'));
                n.set(FieldPath{"destino", "mensajeId"}, Value(std::string(largo, 'b')));
                avisos::recordarAnterior(n, v, cota.guardados, cota.bytes, cota.bytesContados);
                v = n;
            }
            const Value *a = v.get("anteriores");
            ASSERT_TRUE(a && a->isArray());
            EXPECT_LE(a->arrayValue().size(), cota.guardados);
            EXPECT_GE(a->arrayValue().size(), largo < 100 ? cota.guardados : cota.conLargos);
            std::size_t bytes = 0;
            for (const Value &e : a->arrayValue())
                bytes += textoEn(&e, "fuente", "").size() + textoEn(&e, "cuerpo", "").size() + textoEn(e.get("destino"), "mensajeId", "").size();
            EXPECT_LE(bytes, cota.bytes);
            EXPECT_EQ(textoEn(&a->arrayValue().back(), "fuente", ""), "empresas/e1/chats/c1/mensajes/" + std::string(largo, 'a') + "79")
                << "the newest kept";
            // What it counts without the texts, within its bytes, the newest counted.
            const Value *contados = v.get("contados");
            const db::Array lista = contados && contados->isArray() ? contados->arrayValue() : db::Array{};
            std::size_t bytesContados = 0;
            for (const Value &e : lista)
                bytesContados += textoEn(&e, "fuente", "").size();
            EXPECT_LE(bytesContados, cota.bytesContados);
            EXPECT_GE(lista.size(), largo < 100 ? cota.contados : cota.contadosLargos);
            if (!lista.empty()) {
                EXPECT_EQ(textoEn(&lista.back(), "fuente", ""),
                          "empresas/e1/chats/c1/mensajes/" + std::string(largo, 'a') + std::to_string(79 - a->arrayValue().size()));
            }
        }
}

// Deleting or editing one message of a big channel reads the notices it withdraws or rewrites in
// one look at the store, not one each (a member deleting his own messages made every commit wait
// for a thousand reads); what it leaves is the same as reading them one by one, as a context with
// no batched reader still does: a notice the batch itself changes is taken as the batch leaves it,
// one the person deleted is no error.
TEST(AvisosRetiradosDeUnaVez, LosAvisosDeUnMensajeSeLeenJuntos)
{
    const std::string fuente = "empresas/e1/chats/c1/mensajes/m1";
    const auto aviso = [&](const std::string &cuerpo) {
        return Value::map({{"tipo", "mensajes"}, {"titulo", "Ana en Equipo"}, {"cuerpo", Value(cuerpo)}, {"fuente", Value(fuente)}});
    };
    std::map<std::string, db::Document> guardado;
    const auto guardar = [&](const std::string &ruta, Value v) { guardado[ruta] = db::Document(P(ruta), std::move(v)); };
    guardar(fuente, Value::map({{"texto", "hola"}, {"autorUid", "ana"}}));
    db::MapEntries indice;
    for (const char *uid : {"u1", "u2", "u3", "u4"})
        indice.emplace_back(uid, Value::map({{std::string("a") + uid, true}}));
    guardar(avisos::indiceDe(fuente), Value::map({{"ruta", Value(fuente)}, {"avisos", Value(std::move(indice))}}));
    guardar("avisos/u1/items/au1", aviso("hola"));
    guardar("avisos/u2/items/au2", aviso("hola"));
    guardar("avisos/u3/items/au3", aviso("hola"));   // u4 deleted his
    const struct {
        const char *que;
        Value mensaje;
    } casos[] = {
        {"borrado para todos", Value::map({{"texto", ""}, {"autorUid", "ana"}, {"eliminado", true}})},
        {"editado", Value::map({{"texto", "hola de nuevo"}, {"autorUid", "ana"}, {"editado", true}})},
    };
    Value leido = aviso("hola");
    leido.set(FieldPath{"leido"}, Value(true));
    for (const auto &caso : casos) {
        const std::vector<db::DocumentUpdate> cambios{
            {P(fuente), db::Document(P(fuente), caso.mensaje)},
            // u2 marks his notice read in the same batch.
            {P("avisos/u2/items/au2"), db::Document(P("avisos/u2/items/au2"), leido)}};
        std::optional<db::Batch> comoAntes;
        for (const bool deUnaVez : {false, true}) {
            SCOPED_TRACE(std::string(caso.que) + (deUnaVez ? ", de una vez" : ", uno a uno"));
            int sueltas = 0, juntas = 0;
            std::size_t pedidas = 0;
            const Identidad quien = Identidad::usuario("ana");
            const auto leer = [&](const db::Path &p) -> std::optional<db::Document> {
                const auto it = guardado.find(p.toString());
                return it == guardado.end() ? std::nullopt : std::optional<db::Document>(it->second);
            };
            ContextoDerivacion c{quien, cambios,
                                 [&](const db::Path &p) -> const Value * {
                                     const auto it = guardado.find(p.toString());
                                     return it == guardado.end() ? nullptr : &it->second.fields();
                                 },
                                 [&](const db::Path &p) -> std::optional<db::Document> {
                                     for (const db::DocumentUpdate &u : cambios)
                                         if (u.path == p)
                                             return u.document;
                                     if (p.segment(0) == "avisos")
                                         ++sueltas;
                                     return leer(p);
                                 },
                                 db::Timestamp::fromMillis(1'766'000'000'000)};
            if (deUnaVez)
                c.leerVarios = [&](const std::vector<db::Path> &rutas) {
                    ++juntas;
                    pedidas += rutas.size();
                    std::vector<db::Document> r;
                    for (const db::Path &p : rutas)
                        if (std::optional<db::Document> d = leer(p))
                            r.push_back(std::move(*d));
                    return r;
                };
            avisos::RetirosAvisos retiros(c);
            ASSERT_TRUE(retiros.considerar(cambios[0]).ok());
            db::Batch salida;
            retiros.volcar(salida);
            ASSERT_FALSE(salida.mutations.empty());
            if (!deUnaVez) {
                EXPECT_EQ(sueltas, 3) << "u1's, u3's and u4's, each in turn";
                comoAntes = salida;
                continue;
            }
            EXPECT_EQ(sueltas, 0);
            EXPECT_EQ(juntas, 1);
            EXPECT_EQ(pedidas, 3u) << "not u2's, which the batch holds";
            EXPECT_EQ(salida, *comoAntes) << "the same withdrawals and rewrites";
        }
    }
}

// One member flooding a colleague, through a real service on both stores: a burst of each kind
// of his (messages of their direct chat, mentions, stories, events inviting her, reactions on her
// post taken off and put back, changes of a commitment or a decision she is in) is refused past
// the kind's rate and folds into a bounded number of notices in her inbox, in a chat of two as in
// a channel of seventy; so do the due times of his tasks for her, moved pass after pass; the trim
// then takes his out first, so what an administrator told her before stays.
#include "Ayudas.h"

#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosAlVencer.h"
#include "service/reglas/LimitesEscritura.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Company e1 "Acme": Ana administers it; Beto (who may make events) and Carla are members. Chat
// dm is Beto and Carla's direct chat; post p0 is Carla's; commitment a1 and decision d1 name her.
class AvisosEnServicioRafagas : public ConServicioAvisos {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (!IsSkipped())
            montar();
    }

public:
    void montar()
    {
        e = std::make_unique<Entorno>(GetParam());
        reacciona = false;
        const Value permisos = Value::map({{"personas", Value::map({{"beto", Value::map({{"crearEventos", true}})}})}});
        servidor({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla"}})),
                  fijar("empresas/e1/config/permisos", permisos),
                  fijar("empresas/e1/chats/dm", Value::map({{"esDirecto", true}, {"creadorUid", "beto"},
                                                            {"miembros", Value::array({"beto", "carla"})}})),
                  fijar("empresas/e1/muro/p0", Value::map({{"autorUid", "carla"}, {"autor", "Carla"}, {"contenido", "Mi informe"},
                                                           {"likes", Value::emptyMap()}, {"comentarios", 0}})),
                  fijar("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Entregar informe"}, {"creadorUid", "ana"},
                                                               {"responsables", Value::array({"carla"})},
                                                               {"estado", "Pendiente"}})),
                  fijar("empresas/e1/decisiones/d1", Value::map({{"titulo", "Nuevo horario"}, {"creadorUid", "ana"},
                                                                 {"observadores", Value::array({"carla"})}}))});
    }
    // Beto's batch: its error when refused.
    std::optional<db::Error> beto(std::vector<db::Mutation> m)
    {
        auto r = (*e)->confirmarAhora(Identidad::usuario("beto"), lote(std::move(m)));
        return r.ok() ? std::nullopt : std::optional<db::Error>(r.error());
    }
    std::vector<db::Document> deBeto(const std::string &uid)
    {
        std::vector<db::Document> r = bandeja(uid);
        std::erase_if(r, [](const db::Document &d) { return textoEn(d.fields(), "actorUid") != "beto"; });
        return r;
    }
    std::vector<db::Mutation> mensaje(int i)
    {
        const std::string id = "m" + std::to_string(i);
        return {db::Mutation::set(P("empresas/e1/chats/dm/mensajes/" + id),
                                  Value::map({{"texto", "hola " + std::to_string(i)}, {"autorUid", "beto"}}))
                    .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())};
    }

    bool reacciona = false;   // Beto's reaction is on p0
};
DEPOSITOS_DE_PRUEBA(AvisosEnServicioRafagas);

constexpr int kIntentos = 300;
constexpr int kPropios = int(avisos::kAvisosPorRemitente);

// What the newest of `n` notices of one kind and place stands for, the first kPropios his own.
int plegados(int n)
{
    return n > kPropios ? n - kPropios + 1 : 0;
}

} // namespace

// 300 events of one kind from Beto as fast as a program sends them: past the kind's burst each
// is refused with its sentence (ResourceExhausted), and what passed leaves Carla no more notices
// of his than his allowance for her in a minute, the rest folded into his newest, which counts
// what it stands for. Before, each made a notice of its own.
TEST_P(AvisosEnServicioRafagas, LaRafagaDeUnRemitenteDejaPocosAvisos)
{
    using std::chrono::milliseconds;
    const struct Caso {
        const char *que;
        std::function<std::optional<db::Error>(AvisosEnServicioRafagas &, int)> hacer;   // the i-th
        int rafaga;                  // what passes of the 300 at once
        milliseconds intervalo;      // and one more every
        std::string_view frase;      // the refusal's
        std::size_t avisos;          // Beto's notices in her inbox at most
        std::function<std::string(int hasta)> ultimoCuerpo;    // his newest's, his last write taken the hasta-th
        std::function<int(int hechos)> cuenta;                 // what it stands for (0: one)
    } casos[] = {
        {"mensajes de su chat directo", [](auto &f, int i) { return f.beto(f.mensaje(i)); }, limites::kRafagaMensajes,
         limites::kIntervaloMensajes, limites::kMensajesSeguidos, avisos::kAvisosPorRemitente,
         [](int n) { return "hola " + std::to_string(n - 1); }, plegados},
        {"menciones",
         [](auto &f, int i) {
             // The message names her in its own list, as a mention must.
             std::vector<db::Mutation> m = f.mensaje(i);
             m[0] = db::Mutation::set(m[0].path(), Value::map({{"texto", "hola " + std::to_string(i)},
                                                               {"autorUid", "beto"},
                                                               {"menciones", Value::array({"carla"})}}))
                        .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp());
             if (auto error = f.beto(std::move(m)))
                 return error;
             const std::string id = "m" + std::to_string(i);
             return f.beto({fijar("empresas/e1/usuarios/carla/menciones/" + id,
                                  Value::map({{"deUid", "beto"}, {"de", "Beto"}, {"texto", "hola " + std::to_string(i)},
                                              {"chatId", "dm"}, {"msgId", id}, {"chatTitulo", "Beto"},
                                              {"leido", false}}))});
         },
         limites::kRafagaMensajes, limites::kIntervaloMensajes, limites::kMensajesSeguidos, avisos::kAvisosPorRemitente,
         // A message and its mention each: his own half and half, then each kind folds into its newest.
         [](int n) { return "hola " + std::to_string(n - 1); }, [](int n) { return n > kPropios / 2 ? n - kPropios / 2 + 1 : 0; }},
        {"historias",
         [](auto &f, int i) {
             return f.beto({fijar("empresas/e1/historias/h" + std::to_string(i),
                                  Value::map({{"autorUid", "beto"}, {"texto", "Historia " + std::to_string(i)},
                                              {"vistas", Value::emptyMap()},
                                              {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))});
         },
         limites::kRafagaHistorias, limites::kIntervaloHistorias, limites::kHistoriasSeguidas, avisos::kAvisosPorRemitente,
         [](int n) { return "Historia " + std::to_string(n - 1); }, plegados},
        {"eventos que la invitan",
         [](auto &f, int i) {
             return f.beto({fijar("empresas/e1/eventos/ev" + std::to_string(i),
                                  Value::map({{"titulo", "Junta " + std::to_string(i)}, {"creadorUid", "beto"},
                                              {"invitados", Value::array({"carla"})}}))});
         },
         limites::kRafagaEventos, limites::kIntervaloEventos, limites::kEventosSeguidos, avisos::kAvisosPorRemitente,
         [](int n) { return "Junta " + std::to_string(n - 1); }, plegados},
        {"reacciones a su publicación, quitadas y puestas otra vez",
         [](auto &f, int) {
             // Taken off when it is there, put back when not: each write a change.
             auto error = f.beto({f.campo("empresas/e1/muro/p0", FieldPath{"likes", "beto"},
                                          f.reacciona ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(Value("👍")))});
             if (!error)
                 f.reacciona = !f.reacciona;
             return error;
         },
         limites::kRafagaReacciones, limites::kIntervaloReacciones, limites::kReaccionesSeguidas, avisos::kAvisosPorRemitente,
         [](int) { return std::string("👍 Mi informe"); }, [](int n) { return plegados((n + 1) / 2); }},
        {"cambios de un compromiso suyo",
         [](auto &f, int i) { return f.beto({f.campo("empresas/e1/acuerdos/a1", FieldPath{"avance"}, Value(i))}); },
         limites::kRafagaCambiosRegistros, limites::kIntervaloCambiosRegistros, limites::kCambiosRegistrosSeguidos,
         avisos::kAvisosPorRemitente, [](int) { return std::string("Entregar informe"); }, plegados},
        {"cambios de una decisión que sigue",
         [](auto &f, int i) {
             return f.beto({f.campo("empresas/e1/decisiones/d1", FieldPath{"justificacion"}, Value("Razón " + std::to_string(i)))});
         },
         limites::kRafagaCambiosRegistros, limites::kIntervaloCambiosRegistros, limites::kCambiosRegistrosSeguidos,
         avisos::kAvisosPorRemitente, [](int) { return std::string("Nuevo horario"); }, plegados},
    };
    bool primero = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        if (!primero) {   // each kind on a company of its own: Beto's allowance starts afresh
            e.reset();
            montar();
            if (HasFatalFailure())
                return;
        }
        primero = false;
        int hechos = 0, ultimoHecho = -1;
        std::optional<db::Error> frenado;
        const auto desde = std::chrono::steady_clock::now();
        for (int i = 0; i < kIntentos; ++i) {
            if (std::optional<db::Error> error = c.hacer(*this, i)) {
                frenado = frenado ? frenado : error;
            } else {
                ++hechos;
                ultimoHecho = i;
            }
        }
        // The burst, and what the bucket earned back while the loop ran.
        const auto cuanto = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - desde);
        EXPECT_GE(hechos, c.rafaga);
        EXPECT_LE(hechos, c.rafaga + 1 + int(cuanto / c.intervalo)) << cuanto.count() << " ms";
        EXPECT_TRUE(frenado);
        if (frenado) {
            EXPECT_EQ(int(frenado->code()), int(db::Code::ResourceExhausted));
            EXPECT_EQ(frenado->message(), c.frase);
        }
        const std::vector<db::Document> suyos = deBeto("carla");
        ASSERT_FALSE(suyos.empty());
        EXPECT_LE(suyos.size(), c.avisos);
        const db::Value &ultimo = suyos.back().fields();
        // His newest is his last write taken: on a busy machine the loop is slow enough for the
        // bucket to earn one back after it refused some, so the writes taken are not always the first.
        EXPECT_EQ(textoEn(ultimo, "cuerpo"), c.ultimoCuerpo(ultimoHecho + 1)) << "his newest";
        const db::Value *cuenta = ultimo.get("cuenta");
        if (const int n = c.cuenta(hechos); n > 1) {
            EXPECT_EQ(cuenta && cuenta->isInteger() ? cuenta->integerValue() : -1, n);
        } else {
            EXPECT_EQ(cuenta, nullptr);
        }
        EXPECT_EQ(ultimo.get("visto"), nullptr);
    }
}

// An administrator's "te asignó una tarea", the oldest of Carla's inbox, then Beto's notices up
// to her mark (an hour of his, within his allowance): the notice that takes her past the mark
// trims Beto's oldest, not hers. Before, the oldest went, whoever had written them.
TEST_P(AvisosEnServicioRafagas, LoQueOtrosLeDijeronSobreviveAlRecorteDeSuRafaga)
{
    ASSERT_TRUE((*e)->confirmarAhora(Identidad::usuario("ana"),
                                     lote({fijar("empresas/e1/tareas/t1",
                                                 Value::map({{"titulo", "Cerrar el mes"}, {"creadorUid", "ana"},
                                                             {"responsables", Value::array({"carla"})}}))}))
                    .ok());
    std::vector<db::Document> suyos = bandeja("carla");
    ASSERT_EQ(suyos.size(), 1u);
    const db::Path tarea = suyos[0].path();
    ASSERT_EQ(textoEn(suyos[0].fields(), "titulo"), "Ana te asignó una tarea");
    const long long desde = std::stoll(std::string(tarea.lastSegment().substr(0, 16)));
    const std::size_t marca = avisos::marcaDe("carla");
    std::vector<db::Mutation> suyosDeBeto;
    for (std::size_t i = 0; i + 1 < marca; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "%016lld-000", desde + 1 + static_cast<long long>(i));
        suyosDeBeto.push_back(fijar("avisos/carla/items/" + std::string(id),
                                    Value::map({{"tipo", "historias"}, {"actorUid", "beto"}, {"titulo", "Beto publicó una historia"},
                                                {"cuerpo", "viejo " + std::to_string(i)}, {"visto", true}})));
    }
    servidor(std::move(suyosDeBeto));
    ASSERT_EQ(bandeja("carla").size(), marca);
    ASSERT_FALSE(beto({fijar("empresas/e1/historias/h1",
                             Value::map({{"autorUid", "beto"}, {"texto", "Una más"}, {"vistas", Value::emptyMap()},
                                         {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))}));
    suyos = bandeja("carla");
    ASSERT_EQ(suyos.size(), avisos::kMaximoPorPersona) << "past the mark, back to 300";
    EXPECT_EQ(suyos.front().path(), tarea) << "Ana's notice stays";
    EXPECT_EQ(textoEn(suyos.front().fields(), "titulo"), "Ana te asignó una tarea");
    // marca - 1 of his and the new one: his oldest marca + 1 - 300 went.
    EXPECT_EQ(textoEn(suyos[1].fields(), "cuerpo"), "viejo " + std::to_string(marca + 1 - avisos::kMaximoPorPersona));
    EXPECT_EQ(textoEn(suyos.back().fields(), "cuerpo"), "Una más");
}

// Beto in a channel of 70 he made, and his announcements to the company of 70: what passes of 25 at
// once leaves each colleague no more notices of his than his allowance, the newest standing for
// the rest, as in a chat of two. Before, past 64 people told nothing was counted: 25 messages
// were 25 notices for each.
TEST_P(AvisosEnServicioRafagas, NiEnUnCanalGrandeUnRemitentePasaDeSuCuenta)
{
    constexpr int kMiembros = 70;
    constexpr int kEnvios = 25;
    const struct Caso {
        const char *que;
        std::function<db::Mutation(int)> hacer;   // the i-th
        const char *tipo;
        std::function<std::string(int)> cuerpo;   // the i-th's
    } casos[] = {
        {"mensajes en el canal",
         [](int i) {
             return db::Mutation::set(P("empresas/e1/chats/general/mensajes/g" + std::to_string(i)),
                                      Value::map({{"texto", "aviso " + std::to_string(i)}, {"autorUid", "beto"}}))
                 .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp());
         },
         "mensajes", [](int i) { return "aviso " + std::to_string(i); }},
        {"comunicados a la empresa",
         [](int i) {
             return fijar("empresas/e1/muro/c" + std::to_string(i),
                          Value::map({{"autorUid", "beto"}, {"autor", "Beto"}, {"tipo", "comunicado"},
                                      {"contenido", "Comunicado " + std::to_string(i)}, {"likes", Value::emptyMap()},
                                      {"comentarios", 0}}));
         },
         "comunicados", [](int i) { return "Comunicado " + std::to_string(i); }},
    };
    bool primero = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        if (!primero) {   // each kind on a company of its own: Beto's allowance starts afresh
            e.reset();
            montar();
        }
        primero = false;
        std::vector<db::Mutation> alta;
        for (int i = 3; i < kMiembros; ++i)
            alta.push_back(fijar("empresas/e1/usuarios/u" + std::to_string(i), Value::map({{"nombre", "Persona " + std::to_string(i)}})));
        alta.push_back(fijar("empresas/e1/chats/general", Value::map({{"titulo", "General"}, {"esCanal", true}, {"creadorUid", "beto"},
                                                                      {"admins", Value::array({"beto"})},
                                                                      {"miembros", Value::array({"beto"})}})));
        alta.push_back(campo("empresas/e1/config/permisos", FieldPath{"personas", "beto", "publicarComunicados"}, Value(true)));
        servidor(std::move(alta));
        if (HasFatalFailure())
            return;
        int hechos = 0, ultimo = -1;
        for (int i = 0; i < kEnvios; ++i)
            if (!beto({c.hacer(i)})) {
                ++hechos;
                ultimo = i;
            }
        ASSERT_GT(hechos, kPropios) << "past his allowance";
        for (const std::string uid : {"carla", "ana", "u3", "u69"}) {
            std::vector<db::Document> suyos = deBeto(uid);
            std::erase_if(suyos, [&c](const db::Document &d) { return textoEn(d.fields(), "tipo") != c.tipo; });
            ASSERT_EQ(suyos.size(), avisos::kAvisosPorRemitente) << uid;
            // The newest by `creado`: the folded one keeps the id of its first making.
            const auto nuevo = std::max_element(suyos.begin(), suyos.end(), [](const db::Document &a, const db::Document &b) {
                return a.get("creado")->timestampValue().toMicros() < b.get("creado")->timestampValue().toMicros();
            });
            EXPECT_EQ(textoEn(nuevo->fields(), "cuerpo"), c.cuerpo(ultimo)) << uid;
            const db::Value *cuenta = nuevo->get("cuenta");
            EXPECT_EQ(cuenta && cuenta->isInteger() ? cuenta->integerValue() : -1, plegados(hechos)) << uid;
            EXPECT_EQ(nuevo->get("visto"), nullptr) << uid;
        }
    }
}

// What names no actor is bounded too: Beto's 30 tasks for Carla fall due, and he moves their due
// time again and again (the service's own writes, so the moves tell nothing themselves); each
// pass leaves her at most the allowance of notices that fell due, one per task at most, and
// together they stand for every time one fell due. Before, each pass made 30 new ones.
TEST_P(AvisosEnServicioRafagas, LasTareasQueVencenUnaYOtraVezNoLaInundan)
{
    constexpr int kTareas = 30;
    constexpr int kPasadas = 3;
    const std::int64_t t0 = ahoraMs() + 100'000;
    const auto vence = [&](int pasada, int i) { return t0 + pasada * 100'000 + i; };
    std::vector<db::Mutation> tareas;
    for (int i = 0; i < kTareas; ++i)
        tareas.push_back(fijar("empresas/e1/tareas/t" + std::to_string(i),
                               Value::map({{"titulo", "Tarea " + std::to_string(i)}, {"creadorUid", "beto"},
                                           {"asignadorUid", "beto"}, {"hecha", false},
                                           {"responsables", Value::array({"carla"})},
                                           {"venceTs", Value(db::Timestamp::fromMillis(vence(0, i)))}})));
    servidor(std::move(tareas));
    for (int pasada = 0; pasada < kPasadas; ++pasada) {
        SCOPED_TRACE("pasada " + std::to_string(pasada));
        if (pasada > 0) {
            std::vector<db::Mutation> movidas;
            for (int i = 0; i < kTareas; ++i)
                movidas.push_back(campo("empresas/e1/tareas/t" + std::to_string(i), FieldPath{"venceTs"},
                                        Value(db::Timestamp::fromMillis(vence(pasada, i)))));
            servidor(std::move(movidas));
        }
        AvisosAlVencer pasadas(**e);
        pasadas.tareasVencidas(QDateTime::fromMSecsSinceEpoch(vence(pasada, kTareas) + 1'000, Qt::UTC));
        std::vector<db::Document> suyos = bandeja("carla");
        std::erase_if(suyos, [](const db::Document &d) { return textoEn(d.fields(), "titulo") != "Venció una tarea"; });
        EXPECT_LE(suyos.size(), avisos::kAvisosPorRemitente);
        std::map<std::string, int> porTarea;
        std::int64_t veces = 0;
        for (const db::Document &d : suyos) {
            ++porTarea[textoEn(d.fields(), "grupo")];
            const db::Value *cuenta = d.get("cuenta");
            veces += cuenta ? cuenta->integerOr(0) : 1;
            EXPECT_EQ(d.get("actorUid"), nullptr);
        }
        for (const auto &[grupo, n] : porTarea)
            EXPECT_EQ(n, 1) << grupo;
        EXPECT_EQ(veces, std::int64_t(kTareas) * (pasada + 1)) << "what they stand for";
        // She sees them all; what falls due again is news again.
        std::vector<db::Mutation> vistos;
        for (const db::Document &d : suyos) {
            EXPECT_EQ(d.get("visto"), nullptr) << d.path().toString();
            vistos.push_back(campo(d.path().toString(), FieldPath{"visto"}, Value(true)));
        }
        ASSERT_EQ(como("carla", std::move(vistos)), kSi);
    }
}

// Beto gives Carla 24 tasks due at one moment; Ana's "Enviar el IVA hoy" falls due next, then one
// more he gave her ("Relleno final", which Ana made: its giver is its assigner). Each giver's due
// tasks spend his own allowance: Beto's 20 notices, his newest standing for the rest of his, and
// Ana's task a notice of its own that opens it. Then Carla blocks Beto: his next due task tells her
// nothing (its title is his), Ana's still does. Before, every due task counted under the service:
// Ana's was an entry folded inside Beto's "Relleno final", which stood for 7 and opened his task.
TEST_P(AvisosEnServicioRafagas, CadaTareaQueVenceCuentaParaQuienLaDio)
{
    constexpr int kSuyas = 24;
    const std::int64_t t0 = ahoraMs() + 100'000;
    const auto tarea = [](const std::string &id, const std::string &titulo, const char *creador, const char *asignador,
                          std::int64_t vence) {
        db::MapEntries m{{"titulo", Value(titulo)}, {"creadorUid", creador}, {"hecha", false},
                         {"responsables", Value::array({"carla"})}, {"venceTs", Value(db::Timestamp::fromMillis(vence))}};
        if (asignador)
            m.emplace_back("asignadorUid", asignador);
        return fijar("empresas/e1/tareas/" + id, Value(std::move(m)));
    };
    std::vector<db::Mutation> tareas;
    for (int i = 0; i < kSuyas; ++i)
        tareas.push_back(tarea("b" + std::to_string(i), "Tarea " + std::to_string(i), "beto", "beto", t0));
    tareas.push_back(tarea("iva", "Enviar el IVA hoy", "ana", nullptr, t0 + 1));
    tareas.push_back(tarea("relleno", "Relleno final", "ana", "beto", t0 + 2));
    servidor(std::move(tareas));
    AvisosAlVencer(**e).tareasVencidas(QDateTime::fromMSecsSinceEpoch(t0 + 1'000, Qt::UTC));

    // Her notices of what fell due, each "cuerpo | cuenta | what it opens" (cuenta 0: none).
    const auto vencidos = [this] {
        std::vector<std::string> r;
        for (const db::Document &d : bandeja("carla")) {
            if (textoEn(d.fields(), "titulo") != "Venció una tarea")
                continue;
            const db::Value *cuenta = d.get("cuenta");
            r.push_back(textoEn(d.fields(), "cuerpo") + " | " + std::to_string(cuenta ? cuenta->integerOr(0) : 0) + " | " +
                        textoEn(d.get("destino"), "id", ""));
        }
        return r;
    };
    std::vector<std::string> suyos = vencidos();
    ASSERT_EQ(suyos.size(), avisos::kAvisosPorRemitente + 1);
    EXPECT_EQ(std::count(suyos.begin(), suyos.end(), "Enviar el IVA hoy | 0 | iva"), 1) << "Ana's, of its own";
    EXPECT_EQ(std::count(suyos.begin(), suyos.end(), "Relleno final | " + std::to_string(plegados(kSuyas + 1)) + " | relleno"), 1)
        << "Beto's newest stands for the rest of his";
    // Nothing of Ana's task folded inside a notice of Beto's.
    for (const db::Document &d : bandeja("carla")) {
        for (const char *lista : {"anteriores", "contados"}) {
            const db::Value *a = d.get(lista);
            for (const db::Value &x : a && a->isArray() ? a->arrayValue() : db::Array{})
                EXPECT_NE(textoEn(&x, "fuente", ""), "empresas/e1/tareas/iva") << d.path().toString();
        }
    }

    ASSERT_EQ(como("carla", {fijar("bloqueos/carla/personas/beto", Value::map({{"uid", "beto"}, {"nombre", "Beto"}}))}), kSi);
    servidor({tarea("otra", "Otra de Beto", "beto", "beto", t0 + 100'000),
              tarea("iva2", "Pagar la nómina", "ana", "ana", t0 + 100'001)});
    AvisosAlVencer(**e).tareasVencidas(QDateTime::fromMSecsSinceEpoch(t0 + 101'000, Qt::UTC));
    suyos = vencidos();
    EXPECT_EQ(std::count(suyos.begin(), suyos.end(), "Pagar la nómina | 0 | iva2"), 1);
    EXPECT_EQ(std::count_if(suyos.begin(), suyos.end(), [](const std::string &s) { return s.find("Otra de Beto") != s.npos; }), 0)
        << "a giver she blocked";
}

// A task of seventy executors falling due again at a moved time: one commit that tells many, and
// still each executor's notice of its first due stands for both. Before, past 64 people told
// what names no actor never folded: each due was a notice of its own in every inbox.
TEST_P(AvisosEnServicioRafagas, UnaTareaDeMuchosQueVuelveAVencerEsUnSoloAviso)
{
    const std::int64_t t0 = ahoraMs() + 100'000;
    std::vector<db::Mutation> alta;
    db::Array todos{Value("carla")};
    for (int i = 3; i < 70; ++i) {
        alta.push_back(fijar("empresas/e1/usuarios/u" + std::to_string(i), Value::map({{"nombre", "Persona " + std::to_string(i)}})));
        todos.push_back(Value("u" + std::to_string(i)));
    }
    alta.push_back(fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Inventario"}, {"creadorUid", "beto"}, {"hecha", false},
                                                              {"responsables", Value(std::move(todos))},
                                                              {"venceTs", Value(db::Timestamp::fromMillis(t0))}})));
    servidor(std::move(alta));
    for (int pasada = 0; pasada < 2; ++pasada) {
        if (pasada > 0)
            servidor({campo("empresas/e1/tareas/t1", FieldPath{"venceTs"}, Value(db::Timestamp::fromMillis(t0 + 100'000)))});
        AvisosAlVencer(**e).tareasVencidas(QDateTime::fromMSecsSinceEpoch(t0 + pasada * 100'000 + 1'000, Qt::UTC));
    }
    for (const std::string uid : {"carla", "u3", "u69"}) {
        const std::vector<db::Document> suyos = bandeja(uid);
        ASSERT_EQ(suyos.size(), 1u) << uid;
        const db::Value *cuenta = suyos[0].get("cuenta");
        EXPECT_EQ(cuenta ? cuenta->integerOr(0) : 1, 2) << uid;
    }
}

namespace {

// A stand-in for the store: the state `antes` reads, with what each admitted batch left.
struct Estado {
    std::map<std::string, Value> docs;
    Reglas::Lector lector()
    {
        return [this](const db::Path &p) -> const Value * {
            const auto it = docs.find(p.toString());
            return it == docs.end() ? nullptr : &it->second;
        };
    }
};

} // namespace

// Each bucket of what lands on a colleague's screen without one before: 300 writes in a second
// (a program) are refused past the burst with the kind's sentence; a brisk human pace for half an
// hour (after a flurry) all passes. Before, every one of them passed.
TEST(RitmoDeEscritura, RefrenaUnaMaquinaPeroNoAUnaPersona)
{
    using std::chrono::milliseconds;
    const Identidad ana = Identidad::usuario("ana");
    const struct Caso {
        const char *que;
        std::function<db::DocumentUpdate(int i, const Reglas::Lector &antes)> escritura;   // the i-th
        int rafaga;
        milliseconds intervalo;
        milliseconds humano;   // one every, after a flurry of half the burst
        std::string_view frase;
    } casos[] = {
        {"mensajes",
         [](int i, const Reglas::Lector &) {
             return db::DocumentUpdate{P("empresas/e1/chats/c1/mensajes/m" + std::to_string(i)),
                                       db::Document(P("empresas/e1/chats/c1/mensajes/m" + std::to_string(i)),
                                                    Value::map({{"texto", "hola"}, {"autorUid", "ana"}}))};
         },
         limites::kRafagaMensajes, limites::kIntervaloMensajes, milliseconds(2000), limites::kMensajesSeguidos},
        {"respuestas de un hilo entre empresas conectadas",
         [](int i, const Reglas::Lector &) {
             const db::Path p = P("conexiones/k1/chats/c1/mensajes/m0/hilo/r" + std::to_string(i));
             return db::DocumentUpdate{p, db::Document(p, Value::map({{"texto", "sí"}, {"autorUid", "ana"}}))};
         },
         limites::kRafagaMensajes, limites::kIntervaloMensajes, milliseconds(2000), limites::kMensajesSeguidos},
        {"historias",
         [](int i, const Reglas::Lector &) {
             const db::Path p = P("empresas/e1/historias/h" + std::to_string(i));
             return db::DocumentUpdate{p, db::Document(p, Value::map({{"texto", "Hoy"}, {"autorUid", "ana"}}))};
         },
         limites::kRafagaHistorias, limites::kIntervaloHistorias, milliseconds(6000), limites::kHistoriasSeguidas},
        {"eventos",
         [](int i, const Reglas::Lector &) {
             const db::Path p = P("empresas/e1/eventos/ev" + std::to_string(i));
             return db::DocumentUpdate{p, db::Document(p, Value::map({{"titulo", "Junta"}, {"creadorUid", "ana"}}))};
         },
         limites::kRafagaEventos, limites::kIntervaloEventos, milliseconds(3000), limites::kEventosSeguidos},
        {"reacciones puestas y quitadas",
         [](int, const Reglas::Lector &antes) {
             const Value *post = antes(P("empresas/e1/muro/p0"));
             const bool puesta = post && post->get(db::FieldPath{"likes", "ana"});
             const Value likes = puesta ? Value::emptyMap() : Value::map({{"ana", "👍"}});
             return db::DocumentUpdate{P("empresas/e1/muro/p0"),
                                       db::Document(P("empresas/e1/muro/p0"), Value::map({{"autorUid", "beto"}, {"likes", likes}}))};
         },
         limites::kRafagaReacciones, limites::kIntervaloReacciones, milliseconds(2000), limites::kReaccionesSeguidas},
        {"cambios de un compromiso",
         [](int i, const Reglas::Lector &) {
             return db::DocumentUpdate{P("empresas/e1/acuerdos/a1"),
                                       db::Document(P("empresas/e1/acuerdos/a1"), Value::map({{"titulo", "Informe"}, {"avance", i}}))};
         },
         limites::kRafagaCambiosRegistros, limites::kIntervaloCambiosRegistros, milliseconds(2000),
         limites::kCambiosRegistrosSeguidos},
        {"cambios de una decisión",
         [](int i, const Reglas::Lector &) {
             return db::DocumentUpdate{P("empresas/e1/decisiones/d1"),
                                       db::Document(P("empresas/e1/decisiones/d1"),
                                                    Value::map({{"titulo", "Horario"}, {"justificacion", std::to_string(i)}}))};
         },
         limites::kRafagaCambiosRegistros, limites::kIntervaloCambiosRegistros, milliseconds(2000),
         limites::kCambiosRegistrosSeguidos},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const auto probar = [&](LimitesEscritura &limites, Estado &estado, int i, LimitesEscritura::Reloj::time_point t) {
            const Reglas::Lector antes = estado.lector();
            std::vector<db::DocumentUpdate> cambios{c.escritura(i, antes)};
            std::optional<db::Error> r = limites.admite(ana, cambios, antes, t);
            if (!r)
                estado.docs[cambios[0].path.toString()] = cambios[0].document->fields();
            return r;
        };
        const auto inicial = [] {
            Estado s;
            s.docs["empresas/e1/muro/p0"] = Value::map({{"autorUid", "beto"}, {"likes", Value::emptyMap()}});
            s.docs["empresas/e1/acuerdos/a1"] = Value::map({{"titulo", "Informe"}});
            s.docs["empresas/e1/decisiones/d1"] = Value::map({{"titulo", "Horario"}});
            return s;
        };
        const auto t0 = LimitesEscritura::Reloj::now();
        {   // A program: 300 in a second.
            LimitesEscritura limites;
            Estado estado = inicial();
            int hechos = 0;
            std::optional<db::Error> frenado;
            for (int i = 0; i < kIntentos; ++i) {
                std::optional<db::Error> r = probar(limites, estado, i, t0 + milliseconds(i * 1000 / kIntentos));
                if (r)
                    frenado = frenado ? frenado : r;
                else
                    ++hechos;
            }
            EXPECT_GE(hechos, c.rafaga);
            EXPECT_LE(hechos, c.rafaga + 1);
            ASSERT_TRUE(frenado);
            EXPECT_EQ(int(frenado->code()), int(db::Code::ResourceExhausted));
            EXPECT_EQ(frenado->message(), c.frase);
        }
        {   // A person: a flurry of half the burst, one every 200 ms, then a brisk pace for half an hour.
            LimitesEscritura limites;
            Estado estado = inicial();
            auto t = t0;
            int i = 0;
            for (; i < c.rafaga / 2; ++i, t += milliseconds(200))
                ASSERT_FALSE(probar(limites, estado, i, t)) << "flurry " << i;
            for (; t < t0 + std::chrono::minutes(30); ++i, t += c.humano)
                ASSERT_FALSE(probar(limites, estado, i, t)) << i;
        }
    }
}

// Internal requests through a real service on both stores: who decides one (its recipients and
// whoever may approve requests, never its requester), from which states, in whose name; what its
// requester keeps (closing and cancelling his own, which nobody else deletes); its observers added
// by whoever decides it while it is open; its history growing by one entry of the caller; its
// recipients fixed at creation; the names the service writes itself; who reads it and its
// activity (its parties and whoever may approve requests, in reads, queries and listens); and how
// many a member creates in a row.
#include "Ayudas.h"

#include "service/reglas/LimitesEscritura.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Ana asks, Beto is the recipient, Caro follows the request; Jefa administers, not a recipient;
// Eli is a plain member.
const Identidad kDani = Identidad::usuario("dani");   // may approve requests (her own entry)

const std::string kS1 = "empresas/e1/solicitudes/s1";
const std::string kS2 = "empresas/e1/solicitudes/s2";

// One history entry, as the app writes it (a time of its own clock, different each time).
Value entrada(const char *estado, const char *porUid, const char *porNombre = "Alguien")
{
    static std::int64_t ms = 1'790'000'000'000;
    return Value::map({{"estado", estado},
                       {"porUid", porUid},
                       {"porNombre", porNombre},
                       {"ts", Value(db::Timestamp::fromMillis(++ms))}});
}

db::Mutation actualizar(const std::string &ruta, db::FieldInputs campos)
{
    return *db::Mutation::update(P(ruta), std::move(campos));
}

db::Mutation fusionar(const std::string &ruta, Value v)
{
    return db::Mutation::merge(P(ruta), std::move(v));
}

// A new state as the requests screen writes it: the state, the one deciding, one history entry
// (by `porUid`), the resolution time for a decision.
db::Mutation decidir(const char *estado, const char *aprobadorUid, const char *porUid, const char *motivo = "")
{
    db::FieldInputs f{{db::FieldPath::field("estado"), std::string(estado)},
                      {db::FieldPath::field("aprobadorUid"), std::string(aprobadorUid)},
                      {db::FieldPath::field("aprobador"), std::string("Quien decide")},
                      {db::FieldPath::field("actualizadaTs"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"), db::FieldValue::arrayUnion({entrada(estado, porUid)})}};
    if (*motivo)
        f.push_back({db::FieldPath::field("motivo"), std::string(motivo)});
    if (std::string_view(estado) != "En revisión")
        f.push_back({db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()});
    return actualizar(kS1, std::move(f));
}

// The requester's confirmation that it was done.
db::Mutation cerrar(const char *porUid)
{
    return actualizar(kS1, {{db::FieldPath::field("estado"), std::string("Completada")},
                            {db::FieldPath::field("completadaTs"), db::FieldValue::serverTimestamp()},
                            {db::FieldPath::field("historial"), db::FieldValue::arrayUnion({entrada("Completada", porUid)})}});
}

// "Marcar realizada" on a request's card in a chat.
db::Mutation realizadaDesdeElChat(const char *porUid, const char *porNombre)
{
    return actualizar(kS1, {{db::FieldPath::field("estado"), std::string("Aprobada")},
                            {db::FieldPath::field("motivo"), std::string()},
                            {db::FieldPath::field("nota"), std::string("Listo")},
                            {db::FieldPath::field("evidencia"), std::string("https://x/recibo.pdf")},
                            {db::FieldPath::field("resueltaPorUid"), std::string(porUid)},
                            {db::FieldPath::field("resueltaPorNombre"), std::string(porNombre)},
                            {db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()}});
}

// A new request as the app writes it: "Nueva", its first recipient as the one deciding, the
// first history entry.
Value nueva(const char *uid, Value destinatarios, const char *primero)
{
    return Value::map({{"tipo", "Vacaciones"},
                       {"titulo", "Puente"},
                       {"descripcion", ""},
                       {"prioridad", "Media"},
                       {"solicitante", "Quien pide"},
                       {"solicitanteUid", uid},
                       {"estado", "Nueva"},
                       {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))},
                       {"historial", Value::array({entrada("Nueva", uid)})},
                       {"aprobadorUid", primero},
                       {"aprobador", "Beto"},
                       {"dirigidaUid", primero},
                       {"destinatarios", std::move(destinatarios)}});
}

class SolicitudesEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        const Value permisos =
            Value::map({{"personas", Value::map({{"dani", Value::map({{"aprobarSolicitudes", true}})}})}});
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/usuarios/caro", Value::map({{"nombre", "Caro"}})),
                  fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", "Dani"}})),
                  fijar("empresas/e1/usuarios/eli", Value::map({{"nombre", "Eli"}})),
                  fijar("empresas/e1/config/permisos", permisos)}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Ana's request to Beto, followed by Caro, in `estado`, as the server leaves it.
    void reponer(const char *estado)
    {
        Value s = nueva("ana", Value::array({"beto"}), "beto")
                      .with(db::FieldPath::field("estado"), Value(estado))
                      .with(db::FieldPath::field("solicitante"), Value("Ana"))
                      .with(db::FieldPath::field("observadores"), Value::array({"caro"}));
        auto r = (*e)->confirmarAhora(kServidor, lote({fijar(kS1, std::move(s)), db::Mutation::deleteDocument(P(kS2))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    // A stored field as text ("(no existe)", "(sin campo)"); "#campo" the length of a list.
    std::string campo(const std::string &ruta, const std::string &nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return "(no existe)";
        const bool cuenta = nombre.front() == '#';
        const Value *v = (*d)->get(std::string_view(nombre).substr(cuenta ? 1 : 0));
        if (!v)
            return "(sin campo)";
        if (cuenta)
            return v->isArray() ? std::to_string(v->arrayValue().size()) : "(no es lista)";
        return v->isString() ? v->stringValue() : v->debugString();
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(SolicitudesEnServicio);

struct Caso {
    const char *nombre;
    const char *estadoAntes;   // of Ana's request s1
    Identidad quien;
    std::function<db::Mutation()> escritura;
    int codigo;
    std::string ruta;
    const char *campo;   // what it holds afterwards
    const char *queda;
};

} // namespace

// Each row on Ana's request as the server left it, so nothing of one leaks into the next.
TEST_P(SolicitudesEnServicio, SoloQuienLaRecibeOPuedeAprobarLaDecide)
{
    const Caso casos[] = {
        // Deciding: never its requester, its observers or anybody else.
        {"quien la pidió la aprueba", "Nueva", kAna, [] { return decidir("Aprobada", "ana", "ana"); }, kNo, kS1,
         "estado", "Nueva"},
        {"quien la pidió la aprueba a nombre de su destinatario", "Nueva", kAna,
         [] { return decidir("Aprobada", "beto", "beto"); }, kNo, kS1, "estado", "Nueva"},
        {"quien la pidió la rechaza", "Nueva", kAna, [] { return decidir("Rechazada", "ana", "ana"); }, kNo, kS1,
         "estado", "Nueva"},
        {"quien la pidió la pone en proceso", "Nueva", kAna, [] { return decidir("En revisión", "ana", "ana"); }, kNo,
         kS1, "estado", "Nueva"},
        {"un observador la aprueba", "Nueva", kCaro, [] { return decidir("Aprobada", "caro", "caro"); }, kNo, kS1,
         "estado", "Nueva"},
        {"un ajeno la rechaza", "Pendiente", kEli, [] { return decidir("Rechazada", "eli", "eli"); }, kNo, kS1,
         "estado", "Pendiente"},
        {"un ajeno la marca realizada desde el chat", "Nueva", kEli, [] { return realizadaDesdeElChat("eli", "Eli"); },
         kNo, kS1, "estado", "Nueva"},
        // Only from an open state, only to a state a decision leaves.
        {"aprobar una ya rechazada", "Rechazada", kBeto, [] { return decidir("Aprobada", "beto", "beto"); }, kNo, kS1,
         "estado", "Rechazada"},
        {"rechazar una ya completada", "Completada", kBeto, [] { return decidir("Rechazada", "beto", "beto"); }, kNo,
         kS1, "estado", "Completada"},
        {"volver a poner en proceso una aprobada", "Aprobada", kDani, [] { return decidir("En revisión", "dani", "dani"); },
         kNo, kS1, "estado", "Aprobada"},
        {"decidir un estado inventado", "Nueva", kBeto, [] { return decidir("Archivada", "beto", "beto"); }, kNo, kS1,
         "estado", "Nueva"},
        // What the requester keeps, and only that.
        {"quien la pidió la cierra sin resolver", "Nueva", kAna, [] { return cerrar("ana"); }, kNo, kS1, "estado", "Nueva"},
        {"quien la pidió la reabre", "Rechazada", kAna,
         [] { return fusionar(kS1, Value::map({{"estado", "Nueva"}})); }, kNo, kS1, "estado", "Rechazada"},
        {"otro la cierra por quien la pidió", "Aprobada", kBeto, [] { return cerrar("beto"); }, kNo, kS1, "estado",
         "Aprobada"},
        // Its recipients, set when it was made.
        {"quien la pidió se la dirige a sí mismo", "Nueva", kAna,
         [] { return fusionar(kS1, Value::map({{"destinatarios", Value::array({"ana"})}, {"dirigidaUid", "ana"}})); },
         kNo, kS1, "dirigidaUid", "beto"},
        {"quien la pidió le suma un destinatario", "Nueva", kAna,
         [] { return actualizar(kS1, {{db::FieldPath::field("destinatarios"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kNo, kS1, "#destinatarios", "1"},
        {"su destinatario se la pasa a otro", "Nueva", kBeto,
         [] { return fusionar(kS1, Value::map({{"destinatarios", Value::array({"eli"})}})); }, kNo, kS1,
         "#destinatarios", "1"},
        {"quien la pidió se pone en la cadena", "Nueva", kAna,
         [] { return fusionar(kS1, Value::map({{"pasadasPor", Value::array({"ana"})}})); }, kNo, kS1, "pasadasPor",
         "(sin campo)"},
        // Its history grows by one entry of whoever writes.
        {"aprobar con la entrada de otro", "Nueva", kBeto, [] { return decidir("Aprobada", "beto", "jefa"); }, kNo, kS1,
         "estado", "Nueva"},
        {"vaciar la historia", "En revisión", kBeto, [] { return fusionar(kS1, Value::map({{"historial", Value::array({})}})); },
         kNo, kS1, "#historial", "1"},
        {"dos entradas de una vez", "Nueva", kBeto,
         [] {
             return actualizar(kS1, {{db::FieldPath::field("estado"), std::string("Aprobada")},
                                     {db::FieldPath::field("historial"),
                                      db::FieldValue::arrayUnion({entrada("En revisión", "beto"), entrada("Aprobada", "beto")})}});
         },
         kNo, kS1, "#historial", "1"},
        {"reescribir la entrada de quien la pidió", "Nueva", kAna,
         [] { return fusionar(kS1, Value::map({{"historial", Value::array({entrada("Nueva", "ana", "La Directora")})}})); },
         kNo, kS1, "#historial", "1"},
        // The rest is its requester's, or the decision's.
        {"cambiar quién la aprobó", "Aprobada", kBeto, [] { return fusionar(kS1, Value::map({{"aprobadorUid", "jefa"}})); },
         kNo, kS1, "aprobadorUid", "beto"},
        {"su destinatario le cambia el título", "Nueva", kBeto,
         [] { return fusionar(kS1, Value::map({{"titulo", "Dos semanas"}})); }, kNo, kS1, "titulo", "Puente"},
        {"quitar a un observador", "Nueva", kBeto, [] { return fusionar(kS1, Value::map({{"observadores", Value::array({})}})); },
         kNo, kS1, "#observadores", "1"},
        {"un observador suma a otro", "Nueva", kCaro,
         [] { return actualizar(kS1, {{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kNo, kS1, "#observadores", "1"},
        // Observers are added by whoever decides it, while it is open; it is cancelled by its
        // requester alone.
        {"quien la pidió suma un observador", "Nueva", kAna,
         [] { return actualizar(kS1, {{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kNo, kS1, "#observadores", "1"},
        {"su destinatario suma observadores a una ya rechazada", "Rechazada", kBeto,
         [] { return actualizar(kS1, {{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kNo, kS1, "#observadores", "1"},
        {"la administradora la borra", "Nueva", kJefa, [] { return db::Mutation::deleteDocument(P(kS1)); }, kNo, kS1,
         "estado", "Nueva"},
        {"quien puede aprobar la borra", "Pendiente", kDani, [] { return db::Mutation::deleteDocument(P(kS1)); }, kNo, kS1,
         "estado", "Pendiente"},
        {"su destinatario la borra", "Nueva", kBeto, [] { return db::Mutation::deleteDocument(P(kS1)); }, kNo, kS1,
         "estado", "Nueva"},
        {"un motivo sin decidir", "Nueva", kCaro, [] { return fusionar(kS1, Value::map({{"motivo", "No procede"}})); },
         kNo, kS1, "motivo", "(sin campo)"},
        {"cambiar quién la pidió", "Nueva", kAna, [] { return fusionar(kS1, Value::map({{"solicitante", "La Directora"}})); },
         kNo, kS1, "solicitante", "Ana"},
        // Made already decided, in a decider's name, to oneself or with another's history.
        {"crearla ya aprobada", "Nueva", kEli,
         [] { return fijar(kS2, nueva("eli", Value::array({"beto"}), "beto").with(db::FieldPath::field("estado"), Value("Aprobada"))); },
         kNo, kS2, "estado", "(no existe)"},
        {"crearla con quien decide ajeno", "Nueva", kEli,
         [] { return fijar(kS2, nueva("eli", Value::array({"beto"}), "beto").with(db::FieldPath::field("aprobadorUid"), Value("jefa"))); },
         kNo, kS2, "estado", "(no existe)"},
        {"crearla dirigida a sí misma", "Nueva", kEli, [] { return fijar(kS2, nueva("eli", Value::array({"eli"}), "eli")); },
         kNo, kS2, "estado", "(no existe)"},
        {"crearla resuelta", "Nueva", kEli,
         [] {
             return fijar(kS2, nueva("eli", Value::array({"beto"}), "beto")
                                   .with(db::FieldPath::field("resueltaTs"), Value(db::Timestamp::fromMillis(1'790'000'000'000))));
         },
         kNo, kS2, "estado", "(no existe)"},
        {"crearla con la historia de otro", "Nueva", kEli,
         [] {
             return fijar(kS2, nueva("eli", Value::array({"beto"}), "beto")
                                   .with(db::FieldPath::field("historial"), Value::array({entrada("Nueva", "beto")})));
         },
         kNo, kS2, "estado", "(no existe)"},

        // The app's own writes.
        {"la app la crea", "Nueva", kEli, [] { return fijar(kS2, nueva("eli", Value::array({"beto"}), "beto")); }, kSi,
         kS2, "estado", "Nueva"},
        {"una solicitud sin destinatarios", "Nueva", kEli,
         [] { return fijar(kS2, Value::map({{"titulo", "T"}, {"solicitanteUid", "eli"}})); }, kSi, kS2, "titulo", "T"},
        {"su destinatario la pone en proceso", "Nueva", kBeto, [] { return decidir("En revisión", "beto", "beto"); }, kSi,
         kS1, "estado", "En revisión"},
        {"su destinatario la aprueba en proceso", "En revisión", kBeto, [] { return decidir("Aprobada", "beto", "beto"); },
         kSi, kS1, "estado", "Aprobada"},
        {"quien puede aprobar la rechaza con motivo", "Pendiente", kDani,
         [] { return decidir("Rechazada", "dani", "dani", "No hay presupuesto"); }, kSi, kS1, "motivo",
         "No hay presupuesto"},
        {"la administradora la aprueba", "Nueva", kJefa, [] { return decidir("Aprobada", "jefa", "jefa"); }, kSi, kS1,
         "#historial", "2"},
        {"su destinatario la marca realizada desde el chat", "Nueva", kBeto,
         [] { return realizadaDesdeElChat("beto", "Beto"); }, kSi, kS1, "estado", "Aprobada"},
        {"quien la pidió confirma el cierre", "Aprobada", kAna, [] { return cerrar("ana"); }, kSi, kS1, "estado",
         "Completada"},
        {"su destinatario suma observadores", "Nueva", kBeto,
         [] { return actualizar(kS1, {{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kSi, kS1, "#observadores", "2"},
        {"quien puede aprobar suma observadores en proceso", "En revisión", kDani,
         [] { return actualizar(kS1, {{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion({Value("eli")})}}); },
         kSi, kS1, "#observadores", "2"},
        {"quien la pidió la cancela", "En revisión", kAna, [] { return db::Mutation::deleteDocument(P(kS1)); }, kSi, kS1,
         "estado", "(no existe)"},
    };
    for (const Caso &c : casos) {
        reponer(c.estadoAntes);
        EXPECT_EQ(escribir(c.quien, c.escritura()), c.codigo) << c.nombre;
        EXPECT_EQ(campo(c.ruta, c.campo), c.queda) << c.nombre;
    }
}

// Who decided, and the names a request shows, are the service's: the caller and the directory's
// names, whatever the client wrote.
TEST_P(SolicitudesEnServicio, QuienDecideYLosNombresLosPoneElServicio)
{
    reponer("Nueva");
    // Beto decides in the boss's name: the decision is his.
    ASSERT_EQ(escribir(kBeto, decidir("En revisión", "jefa", "beto")), kSi);
    EXPECT_EQ(campo(kS1, "aprobadorUid"), "beto");
    EXPECT_EQ(campo(kS1, "aprobador"), "Beto");
    auto d = (*e)->leerAhora(kServidor, P(kS1));
    ASSERT_TRUE(d.ok() && *d);
    const Value &ultima = (*d)->get(std::string_view("historial"))->arrayValue().back();
    EXPECT_EQ(ultima.get(std::string_view("porNombre"))->stringValue(), "Beto");

    // The chat's card leaves who decided as the request had it: the one who marks it is stamped.
    ASSERT_EQ(escribir(kDani, realizadaDesdeElChat("beto", "Beto")), kSi);
    EXPECT_EQ(campo(kS1, "aprobadorUid"), "dani");
    EXPECT_EQ(campo(kS1, "aprobador"), "Dani");
    EXPECT_EQ(campo(kS1, "resueltaPorUid"), "dani");
    EXPECT_EQ(campo(kS1, "resueltaPorNombre"), "Dani");

    // A new request carries its requester's name and its first recipient's.
    ASSERT_EQ(escribir(kEli, fijar(kS2, nueva("eli", Value::array({"beto"}), "beto")
                                            .with(db::FieldPath::field("aprobador"), Value("La Directora")))),
              kSi);
    EXPECT_EQ(campo(kS2, "solicitante"), "Eli");
    EXPECT_EQ(campo(kS2, "aprobador"), "Beto");

    // A recipient that is no id names no document: no name is taken from under another one.
    ASSERT_EQ(escribir(kEli, fijar("empresas/e1/usuarios/eli/notas/n1", Value::map({{"nombre", "La Directora"}}))), kSi);
    const char *rara = "eli/notas/n1";
    ASSERT_EQ(escribir(kEli, fijar("empresas/e1/solicitudes/s3", nueva("eli", Value::array({rara}), rara))), kSi);
    EXPECT_EQ(campo("empresas/e1/solicitudes/s3", "aprobador"), "(sin campo)");
}

namespace {

const std::string kA1 = kS1 + "/actividad/a1";

std::vector<std::string> rutasDe(std::vector<db::Document> docs)
{
    std::vector<std::string> r = rutas(docs);
    std::sort(r.begin(), r.end());
    return r;
}

// What a listen holds after its events.
std::vector<std::string> filasDe(Grabadora &g)
{
    std::vector<db::Document> filas;
    for (const EventoEscucha &ev : g.eventos()) {
        if (ev.tipo == EventoEscucha::Tipo::Inicial)
            filas = ev.documentos;
        else if (ev.tipo == EventoEscucha::Tipo::Cambios)
            filas = ev.cambios.applyTo(std::move(filas));
    }
    return rutasDe(std::move(filas));
}

} // namespace

// A request, its amounts and its rejection reasons are its parties' (its requester, those it is
// addressed to, its observers) and those who may approve requests; its activity follows it. Any
// other member is refused a single read and gets neither from a query or a listen. Before, every
// member's client listed everyone's requests.
TEST_P(SolicitudesEnServicio, SoloLaLeenSusPartesYQuienPuedeAprobarlas)
{
    reponer("Nueva");
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(kA1, Value::map({{"uid", "ana"}, {"accion", "creado"},
                                                                              {"participantes", Value::array({"ana"})}}))}))
                    .ok());
    const db::Query todas = db::Query(P("empresas/e1/solicitudes")).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).limit(300);
    const db::Query actividad = db::Query(P(kS1 + "/actividad"));
    const struct {
        Identidad quien;
        bool lee;
    } lectores[] = {{kAna, true}, {kBeto, true}, {kCaro, true}, {kDani, true}, {kJefa, true}, {kEli, false}};
    for (const auto &l : lectores) {
        SCOPED_TRACE(l.quien.uid);
        const int codigo = l.lee ? kSi : kNo;
        const std::vector<std::string> suyas = l.lee ? std::vector<std::string>{kS1} : std::vector<std::string>{};
        const std::vector<std::string> entradas = l.lee ? std::vector<std::string>{kA1} : std::vector<std::string>{};
        auto d = (*e)->leerAhora(l.quien, P(kS1));
        EXPECT_EQ(d.ok() ? 0 : int(d.error().code()), codigo) << "read";
        auto a = (*e)->leerAhora(l.quien, P(kA1));
        EXPECT_EQ(a.ok() ? 0 : int(a.error().code()), codigo) << "activity read";
        auto q = (*e)->consultarAhora(l.quien, todas);
        ASSERT_TRUE(q.ok()) << q.error().message();
        EXPECT_EQ(rutasDe(*q), suyas) << "query";
        auto qa = (*e)->consultarAhora(l.quien, actividad);
        ASSERT_TRUE(qa.ok()) << qa.error().message();
        EXPECT_EQ(rutasDe(*qa), entradas) << "activity query";
        // Asking for another's requests by name gives a stranger none either.
        auto deAna = (*e)->consultarAhora(l.quien, db::Query(P("empresas/e1/solicitudes"))
                                                       .where(db::FieldPath::field("solicitanteUid"), db::Operator::Equal, Value("ana")));
        ASSERT_TRUE(deAna.ok()) << deAna.error().message();
        EXPECT_EQ(rutasDe(*deAna), suyas) << "query by requester";
        Grabadora g, ga, gd;
        Escucha eq = (*e)->escuchar(l.quien, todas, g.fn());
        Escucha ea = (*e)->escuchar(l.quien, actividad, ga.fn());
        Escucha ed = (*e)->escuchar(l.quien, P(kS1), gd.fn());
        ASSERT_TRUE(g.esperar(1) && ga.esperar(1) && gd.esperar(1));
        EXPECT_EQ(filasDe(g), suyas) << "listen";
        EXPECT_EQ(filasDe(ga), entradas) << "activity listen";
        EXPECT_EQ(gd.ultimo().tipo, l.lee ? EventoEscucha::Tipo::Inicial : EventoEscucha::Tipo::Error) << "document listen";
    }
    // Nor does a stranger add to its log.
    for (const auto &l : lectores) {
        auto entrada = (*e)->confirmarAhora(
            l.quien, lote({fijar(kS1 + "/actividad/de" + l.quien.uid, Value::map({{"uid", l.quien.uid}, {"accion", "comentado"}}))}));
        EXPECT_EQ(entrada.ok() ? 0 : int(entrada.error().code()), l.lee ? kSi : kNo) << l.quien.uid << " activity entry";
    }

    // The app's inbox legs, each on the caller's own uid, still answer their people.
    const struct {
        Identidad quien;
        const char *campo;
        bool lista;
    } patas[] = {{kAna, "solicitanteUid", false}, {kBeto, "destinatarios", true}, {kBeto, "dirigidaUid", false},
                 {kCaro, "observadores", true}};
    for (const auto &p : patas) {
        auto q = (*e)->consultarAhora(p.quien, db::Query(P("empresas/e1/solicitudes"))
                                                   .where(db::FieldPath::field(p.campo),
                                                          p.lista ? db::Operator::ArrayContains : db::Operator::Equal,
                                                          Value(p.quien.uid)));
        ASSERT_TRUE(q.ok()) << p.campo << ": " << q.error().message();
        EXPECT_EQ(rutasDe(*q), std::vector<std::string>{kS1}) << p.campo;
    }
}

// A change that no longer names a reader takes the request out of his listens: the whole
// inbox's, the request's own (which ends with PermissionDenied) and its activity's. So does a
// change after he lost the right to approve requests.
TEST_P(SolicitudesEnServicio, UnaEscuchaPierdeLaSolicitudDeQuienYaNoEsta)
{
    reponer("Nueva");
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(kA1, Value::map({{"uid", "ana"}, {"accion", "creado"}}))})).ok());
    const db::Query todas = db::Query(P("empresas/e1/solicitudes")).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).limit(300);
    const db::Query actividad = db::Query(P(kS1 + "/actividad"));
    struct Escuchas {
        Grabadora g, ga, gd;
        Escucha eq, ea, ed;
    };
    std::map<std::string, std::unique_ptr<Escuchas>> de;
    for (const Identidad &quien : {kBeto, kDani, kAna}) {
        auto &x = de[quien.uid] = std::make_unique<Escuchas>();
        x->eq = (*e)->escuchar(quien, todas, x->g.fn());
        x->ea = (*e)->escuchar(quien, actividad, x->ga.fn());
        x->ed = (*e)->escuchar(quien, P(kS1), x->gd.fn());
        ASSERT_TRUE(x->g.esperar(1) && x->ga.esperar(1) && x->gd.esperar(1)) << quien.uid;
        ASSERT_EQ(filasDe(x->g), std::vector<std::string>{kS1}) << quien.uid;
        ASSERT_EQ(filasDe(x->ga), std::vector<std::string>{kA1}) << quien.uid;
    }

    // The server passes it from Beto to Eli.
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(kS1, nueva("ana", Value::array({"eli"}), "eli")
                                                                      .with(db::FieldPath::field("solicitante"), Value("Ana")))}))
                    .ok());
    Escuchas &beto = *de["beto"];
    ASSERT_TRUE(beto.gd.esperar(2));
    EXPECT_EQ(beto.gd.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(int(beto.gd.ultimo().error.code()), kNo);
    vaciar(**e);
    EXPECT_TRUE(filasDe(beto.g).empty()) << "Beto's inbox";
    EXPECT_TRUE(filasDe(beto.ga).empty()) << "Beto's activity";

    // Dani loses the right to approve requests; Ana's next change takes it out of her listens.
    const Value sinDerecho =
        Value::map({{"personas", Value::map({{"dani", Value::map({{"aprobarSolicitudes", false}})}})}});
    ASSERT_EQ(escribir(kJefa, fijar("empresas/e1/config/permisos", sinDerecho)), kSi);
    ASSERT_EQ(escribir(kAna, fusionar(kS1, Value::map({{"titulo", "Puente largo"}}))), kSi);
    Escuchas &dani = *de["dani"];
    ASSERT_TRUE(dani.gd.esperar(2));
    EXPECT_EQ(dani.gd.ultimo().tipo, EventoEscucha::Tipo::Error);
    vaciar(**e);
    EXPECT_TRUE(filasDe(dani.g).empty()) << "Dani's inbox";
    EXPECT_TRUE(filasDe(dani.ga).empty()) << "Dani's activity";

    // Its requester keeps it all.
    Escuchas &ana = *de["ana"];
    EXPECT_EQ(filasDe(ana.g), std::vector<std::string>{kS1});
    EXPECT_EQ(filasDe(ana.ga), std::vector<std::string>{kA1});
    EXPECT_NE(ana.gd.ultimo().tipo, EventoEscucha::Tipo::Error);
}

// Each new request lands in its recipients' inbox: past the burst, refused with its sentence.
TEST_P(SolicitudesEnServicio, CrearSolicitudesSinFinSeFrena)
{
    int hechas = 0;
    std::optional<db::Error> frenado;
    const auto ruta = [](const std::string &uid, int i) { return "empresas/e1/solicitudes/" + uid + std::to_string(i); };
    for (int i = 0; i < 1000 && !frenado; ++i) {
        auto r = (*e)->confirmarAhora(kEli, lote({fijar(ruta("eli", i), nueva("eli", Value::array({"beto"}), "beto"))}));
        if (r.ok())
            ++hechas;
        else
            frenado = r.error();
    }
    EXPECT_EQ(hechas, limites::kRafagaSolicitudes);
    ASSERT_TRUE(frenado);
    EXPECT_EQ(int(frenado->code()), int(db::Code::ResourceExhausted));
    EXPECT_EQ(frenado->message(), limites::kSolicitudesSeguidas);
    EXPECT_EQ(campo(ruta("eli", hechas), "estado"), "(no existe)");
    // Deciding one is no new request; another member's bucket is his own.
    reponer("Nueva");
    EXPECT_EQ(escribir(kBeto, decidir("En revisión", "beto", "beto")), kSi);
    EXPECT_EQ(escribir(kAna, fijar(ruta("ana", 0), nueva("ana", Value::array({"beto"}), "beto"))), kSi);
}

// A request addressed to the administrators (no recipient) carries the mark their inbox leg asks
// for: the administrator's query for it gets it (filtered document by document, as it asks for
// nobody's uid), another member's the same query gets only what he may read, and the mark, like
// the recipients, is fixed at creation.
TEST_P(SolicitudesEnServicio, LaDirigidaAAdministradoresLaConsultanEllasPorSuMarca)
{
    Value aAdmins = nueva("ana", Value::array({}), "")
                        .with(db::FieldPath::field("paraAdministradores"), Value(true));
    aAdmins = aAdmins.without(db::FieldPath::field("destinatarios"))
                  .without(db::FieldPath::field("dirigidaUid"))
                  .without(db::FieldPath::field("aprobadorUid"))
                  .without(db::FieldPath::field("aprobador"));
    ASSERT_EQ(escribir(kAna, fijar(kS2, aAdmins)), kSi) << "created with its mark";
    const db::Query marca = db::Query(P("empresas/e1/solicitudes"))
                                .where(db::FieldPath::field("paraAdministradores"), db::Operator::Equal, Value(true))
                                .limit(300);
    const struct {
        Identidad quien;
        std::vector<std::string> ve;
    } lectores[] = {{kJefa, {kS2}}, {kDani, {kS2}}, {kAna, {kS2}}, {kEli, {}}, {kBeto, {}}};
    for (const auto &l : lectores) {
        SCOPED_TRACE(l.quien.uid);
        auto q = (*e)->consultarAhora(l.quien, marca);
        ASSERT_TRUE(q.ok()) << q.error().message();
        EXPECT_EQ(rutasDe(*q), l.ve) << "query";
        Grabadora g;
        Escucha esc = (*e)->escuchar(l.quien, marca, g.fn());
        ASSERT_TRUE(g.esperar(1));
        EXPECT_EQ(filasDe(g), l.ve) << "listen";
    }
    // An administrator decides it; nobody takes the mark off nor puts it on another.
    EXPECT_EQ(escribir(kJefa, actualizar(kS2, {{db::FieldPath::field("estado"), std::string("En revisión")},
                                              {db::FieldPath::field("aprobadorUid"), std::string("jefa")},
                                              {db::FieldPath::field("historial"),
                                               db::FieldValue::arrayUnion({entrada("En revisión", "jefa")})}})),
              kSi);
    EXPECT_EQ(escribir(kAna, fusionar(kS2, Value::map({{"paraAdministradores", false}}))), kNo) << "its requester";
    EXPECT_EQ(escribir(kJefa, fusionar(kS2, Value::map({{"paraAdministradores", false}}))), kNo) << "an administrator";
    EXPECT_EQ(campo(kS2, "paraAdministradores"), "true");
    reponer("Nueva");
    EXPECT_EQ(escribir(kAna, fusionar(kS1, Value::map({{"paraAdministradores", true}}))), kNo) << "on Beto's";
    EXPECT_EQ(campo(kS1, "paraAdministradores"), "(sin campo)");
}

// A request for "Administradores" is told to every administrator and holder of
// `aprobarSolicitudes`, and those are who review it: Dani, who holds the right without
// administering, decides it; Eli, a plain member, does not (a crafted decision is refused and the
// request stays as it was), nor does its requester.
TEST_P(SolicitudesEnServicio, LaDirigidaAAdministradoresLaDecideQuienPuedeAprobar)
{
    Value aAdmins = nueva("ana", Value::array({}), "").with(db::FieldPath::field("paraAdministradores"), Value(true));
    aAdmins = aAdmins.without(db::FieldPath::field("destinatarios"))
                  .without(db::FieldPath::field("dirigidaUid"))
                  .without(db::FieldPath::field("aprobadorUid"))
                  .without(db::FieldPath::field("aprobador"));
    ASSERT_EQ(escribir(kAna, fijar(kS2, aAdmins)), kSi);
    const auto decide = [](const char *uid) {
        return actualizar(kS2, {{db::FieldPath::field("estado"), std::string("Aprobada")},
                                {db::FieldPath::field("aprobadorUid"), std::string(uid)},
                                {db::FieldPath::field("actualizadaTs"), db::FieldValue::serverTimestamp()},
                                {db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()},
                                {db::FieldPath::field("historial"), db::FieldValue::arrayUnion({entrada("Aprobada", uid)})}});
    };
    EXPECT_EQ(escribir(kEli, decide("eli")), kNo) << "a member without the right";
    EXPECT_EQ(escribir(kAna, decide("ana")), kNo) << "its requester";
    EXPECT_EQ(campo(kS2, "estado"), "Nueva");
    EXPECT_EQ(escribir(kDani, decide("dani")), kSi) << "the holder of aprobarSolicitudes";
    EXPECT_EQ(campo(kS2, "estado"), "Aprobada");
    EXPECT_EQ(campo(kS2, "aprobadorUid"), "dani");
}

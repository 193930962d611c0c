// A member given "Dar de baja" (`activo` false in his member document) is no member, on a real
// service and on both stores: he reads, lists, writes and stores nothing of the company, its
// functions refuse him, and his open listens end with PermissionDenied as when he leaves;
// administrators still read and reactivate him, and the directory still lists him, inactive.
// Reactivated, he reads again.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

#include "service/almacen/Almacen.h"
#include "service/reglas/Reglas.h"

using namespace pruebas;
using nlohmann::json;
using service::EventoEscucha;
using service::Identidad;
using db::Value;

namespace {

Value postDe(const std::string &uid)
{
    return Value::map({{"autorUid", Value(uid)}, {"autor", Value(uid)}, {"contenido", Value("Hola")},
                       {"likes", Value::emptyMap()}, {"lecturas", Value::emptyMap()}, {"guardados", Value::emptyMap()},
                       {"comentarios", Value(0)}, {"tipo", Value("normal")}, {"esComunicado", Value(false)},
                       {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}});
}

class BajaEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        ent = std::make_unique<Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        jefa = p->alta("jefa@acme.mx");
        ana = p->alta("ana@acme.mx");    // the one given "Dar de baja"
        beto = p->alta("beto@acme.mx");  // an active member, who does the same
        zoe = p->alta("zoe@fuera.mx");   // outside, to be invited
        p->ok("guardarIdentidad", {{"nombre", "Zoe Ríos"}, {"handle", "zoe.rios"}}, zoe);
        const auto miembro = [](const char *nombre, const char *rol) { return Value::map({{"nombre", nombre}, {"rol", rol}}); };
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(Identidad::delServidor(),
                                         lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                                               fijar("empresas/e1/usuarios/" + jefa, miembro("Jefa", "admin")),
                                               fijar("empresas/e1/usuarios/" + ana, miembro("Ana", "member")),
                                               fijar("empresas/e1/usuarios/" + beto, miembro("Beto", "member")),
                                               fijar("empresas/e1/chats/canal", Value::map({{"nombre", "General"}, {"esCanal", true}})),
                                               fijar("empresas/e1/chats/abierto", Value::map({{"nombre", "Café"}, {"abierto", true}})),
                                               fijar("empresas/e1/chats/canal/mensajes/m0",
                                                     Value::map({{"texto", "bienvenidos"}, {"autorUid", jefa}}))}))
                        .ok());
    }

    int escribir(const std::string &uid, db::Mutation m)
    {
        auto r = (*ent)->confirmarAhora(Identidad::usuario(uid), lote({std::move(m)}));
        return r.ok() ? kSi : int(r.error().code());
    }
    int activo(const std::string &quien, const std::string &uid, bool valor)
    {
        return escribir(quien, db::Mutation::merge(P("empresas/e1/usuarios/" + uid), Value::map({{"activo", valor}})));
    }
    int leer(const std::string &uid, const std::string &ruta)
    {
        auto r = (*ent)->leerAhora(Identidad::usuario(uid), P(ruta));
        return r.ok() ? kSi : int(r.error().code());
    }
    int consultar(const std::string &uid, const std::string &coleccion)
    {
        auto r = (*ent)->consultarAhora(Identidad::usuario(uid), db::Query(P(coleccion)));
        return r.ok() ? kSi : int(r.error().code());
    }
    std::string estado(const char *nombre, json datos, const std::string &uid)
    {
        auto r = p->llamar(nombre, std::move(datos), uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() : std::string("OK");
    }

    std::unique_ptr<Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
    std::string jefa, ana, beto, zoe;
};
DEPOSITOS_DE_PRUEBA(BajaEnServicio);

} // namespace

TEST_P(BajaEnServicio, DadoDeBajaNoEsMiembroYReactivadoVuelve)
{
    // His listens of a chat and of the directory are open when he is given "Dar de baja".
    Grabadora chat, directorio;
    service::Escucha a = (*ent)->escuchar(Identidad::usuario(ana), db::Query(P("empresas/e1/chats/canal/mensajes")), chat.fn(), 1);
    service::Escucha b = (*ent)->escuchar(Identidad::usuario(ana), db::Query(P("empresas/e1/usuarios")), directorio.fn(), 2);
    ASSERT_TRUE(chat.esperar(1) && directorio.esperar(1));
    ASSERT_EQ(chat.ultimo().tipo, EventoEscucha::Tipo::Inicial);
    ASSERT_EQ(activo(jefa, ana, false), kSi);
    ASSERT_TRUE(chat.esperar(2) && directorio.esperar(2));
    for (Grabadora *g : {&chat, &directorio}) {
        EXPECT_EQ(g->ultimo().tipo, EventoEscucha::Tipo::Error);
        EXPECT_EQ(g->ultimo().error.code(), db::Code::PermissionDenied);
    }

    // What he and an active member each try: the same, refused to him alone.
    const struct {
        const char *caso;
        std::function<int(const std::string &uid, int n)> intento;
    } casos[] = {
        {"leer el canal", [&](const std::string &u, int) { return leer(u, "empresas/e1/chats/canal"); }},
        {"leer sus mensajes", [&](const std::string &u, int) { return consultar(u, "empresas/e1/chats/canal/mensajes"); }},
        {"listar el directorio", [&](const std::string &u, int) { return consultar(u, "empresas/e1/usuarios"); }},
        {"leer su propia ficha", [&](const std::string &u, int) { return leer(u, "empresas/e1/usuarios/" + u); }},
        {"leer la empresa", [&](const std::string &u, int) { return leer(u, "empresas/e1"); }},
        {"escribir un mensaje",
         [&](const std::string &u, int n) {
             return escribir(u, fijar("empresas/e1/chats/abierto/mensajes/m" + std::to_string(n),
                                      Value::map({{"texto", "hola"}, {"autorUid", u}})));
         }},
        {"publicar en el muro",
         [&](const std::string &u, int n) { return escribir(u, fijar("empresas/e1/muro/p" + std::to_string(n), postDe(u))); }},
        {"crear una tarea",
         [&](const std::string &u, int n) {
             return escribir(u, fijar("empresas/e1/tareas/t" + std::to_string(n),
                                      Value::map({{"titulo", "Algo"}, {"creadorUid", u}})));
         }},
        {"cambiar su estado",
         [&](const std::string &u, int) {
             return escribir(u, db::Mutation::merge(P("empresas/e1/usuarios/" + u), Value::map({{"estado", "aquí"}})));
         }},
    };
    int n = 0;
    for (const auto &c : casos) {
        EXPECT_EQ(c.intento(ana, ++n), kNo) << c.caso;
        EXPECT_EQ(c.intento(beto, ++n), kSi) << c.caso << " (active member)";
    }
    const struct {
        const char *funcion;
        json datos;
    } funciones[] = {
        {"invitarUsuario", {{"empresaId", "e1"}, {"handle", "zoe.rios"}}},
        {"buscarGente", {{"contexto", "invitarEquipo"}, {"empresaId", "e1"}, {"q", "zoe"}}},
        {"construirIndiceHilos", {{"empresaId", "e1"}}},
    };
    for (const auto &f : funciones) {
        EXPECT_EQ(estado(f.funcion, f.datos, ana), "PERMISSION_DENIED") << f.funcion;
        EXPECT_EQ(estado(f.funcion, f.datos, beto), "OK") << f.funcion << " (active member)";
    }
    EXPECT_EQ(p->texto("invitaciones/" + zoe + "/pendientes/e1", "deUid"), beto) << "his invitation wrote nothing";

    // The others still see him, inactive; an administrator reads his document.
    auto lista = (*ent)->consultarAhora(Identidad::usuario(beto), db::Query(P("empresas/e1/usuarios")));
    ASSERT_TRUE(lista.ok());
    EXPECT_EQ(rutas(*lista).size(), 3u);
    auto suya = (*ent)->leerAhora(Identidad::usuario(jefa), P("empresas/e1/usuarios/" + ana));
    ASSERT_TRUE(suya.ok() && suya->has_value());
    EXPECT_TRUE(service::dadoDeBaja(&(*suya)->fields()));

    // Reactivated, he reads and listens again.
    ASSERT_EQ(activo(jefa, ana, true), kSi);
    EXPECT_EQ(leer(ana, "empresas/e1/chats/canal"), kSi);
    EXPECT_EQ(escribir(ana, fijar("empresas/e1/chats/abierto/mensajes/otra", Value::map({{"texto", "volví"}, {"autorUid", ana}}))),
              kSi);
    Grabadora otra;
    service::Escucha c = (*ent)->escuchar(Identidad::usuario(ana), db::Query(P("empresas/e1/chats/canal/mensajes")), otra.fn(), 3);
    ASSERT_TRUE(otra.esperar(1));
    EXPECT_EQ(otra.ultimo().tipo, EventoEscucha::Tipo::Inicial);
    EXPECT_EQ(otra.ultimo().documentos.size(), 1u);
}

// A stored member document without `activo`, or with anything but the boolean false there, is an
// active member's, as before.
TEST_P(BajaEnServicio, SoloElFalsoDaDeBaja)
{
    const struct {
        const char *caso;
        Value valor;
        int codigo;
    } casos[] = {
        {"true", Value(true), kSi},
        {"texto \"false\"", Value("false"), kSi},
        {"cero", Value(0), kSi},
        {"nulo", Value(), kSi},
        {"false", Value(false), kNo},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(Identidad::delServidor(), lote({db::Mutation::merge(P("empresas/e1/usuarios/" + ana),
                                                                                           Value::map({{"activo", c.valor}}))}))
                        .ok());
        EXPECT_EQ(leer(ana, "empresas/e1/chats/canal"), c.codigo) << c.caso;
    }
}

// "Dar de baja" takes the company out of his own list (his app opens another, as when he leaves)
// and reactivating lists it again; leaving keeps his document, and he does not enter again by
// himself with the company's code.
TEST_P(BajaEnServicio, SuListaDeEmpresasLaPierdeYLaRecupera)
{
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({db::Mutation::merge(P("empresas/e1"), Value::map({{"codigoInvitacion", "ACME-0001"}})),
                                           fijar("membresias/" + ana,
                                                 Value::map({{"empresas", Value::array({Value::map({{"id", "e9"}, {"nombre", "Otra"}}),
                                                                                        Value::map({{"id", "e1"}, {"nombre", "Acme"}})})},
                                                             {"ultima", "e1"}}))}))
                    .ok());
    ASSERT_EQ(activo(jefa, ana, false), kSi);
    EXPECT_EQ(p->empresasDe(ana), std::vector<std::string>{"e9"});
    EXPECT_EQ(p->texto("membresias/" + ana, "ultima"), "e9");
    EXPECT_EQ(estado("salirDeEmpresa", {{"empresaId", "e1"}}, ana), "OK");
    EXPECT_EQ(estado("unirseAEmpresa", {{"codigo", "ACME-0001"}}, ana), "PERMISSION_DENIED");
    EXPECT_EQ(p->empresasDe(ana), std::vector<std::string>{"e9"});
    EXPECT_EQ(leer(ana, "empresas/e1/chats/canal"), kNo);
    ASSERT_TRUE(p->doc("empresas/e1/usuarios/" + ana));
    EXPECT_TRUE(service::dadoDeBaja(&p->doc("empresas/e1/usuarios/" + ana)->fields()));

    ASSERT_EQ(activo(jefa, ana, true), kSi);
    EXPECT_EQ(p->empresasDe(ana), (std::vector<std::string>{"e9", "e1"}));
    EXPECT_EQ(leer(ana, "empresas/e1/chats/canal"), kSi);
    // A write that leaves `activo` as it was touches no list.
    ASSERT_EQ(activo(jefa, ana, true), kSi);
    EXPECT_EQ(p->empresasDe(ana), (std::vector<std::string>{"e9", "e1"}));
}

// Object storage reads membership as the documents do.
TEST_P(BajaEnServicio, NoGuardaArchivosDeLaEmpresa)
{
    QTemporaryDir carpeta;
    auto almacen = std::make_shared<service::Almacen>(std::filesystem::path(carpeta.path().toStdString()),
                                                      "http://127.0.0.1:4000/almacen/o/");
    service::Almacen::instalarEn(*ent->servicio, almacen);
    const auto subir = [&](const std::string &uid, const QString &nombre) {
        service::PeticionHttp pet;
        pet.metodo = "PUT";
        pet.ruta = "/almacen/o/empresas/e1/chats/abierto/" + nombre;
        pet.cuerpo = "datos";
        pet.identidad = Identidad::usuario(uid);
        return almacen->manejar(pet).estado;
    };
    ASSERT_EQ(activo(jefa, ana, false), kSi);
    EXPECT_EQ(subir(ana, "a.txt"), 403);
    EXPECT_EQ(subir(beto, "b.txt"), 200);
    ASSERT_EQ(activo(jefa, ana, true), kSi);
    EXPECT_EQ(subir(ana, "c.txt"), 200);
}

// Two instances on one PostgreSQL database: "Dar de baja" committed on one ends his listen on
// the other.
TEST(BajaEnInstancias, LaBajaEnUnaInstanciaCierraSusEscuchasEnLaOtra)
{
    std::string motivo;
    if (!BasePostgres::disponible(motivo))
        GTEST_SKIP() << motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    Entorno uno(*base, {});
    Entorno dos(*base, {});
    ASSERT_TRUE(uno->confirmarAhora(Identidad::delServidor(),
                                    lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"rol", "admin"}})),
                                          fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                          fijar("empresas/e1/chats/canal", Value::map({{"esCanal", true}}))}))
                    .ok());
    Grabadora g;
    service::Escucha e = uno->escuchar(Identidad::usuario("ana"), db::Query(P("empresas/e1/chats")), g.fn(), 1);
    ASSERT_TRUE(g.esperar(1));
    ASSERT_TRUE(dos->confirmarAhora(Identidad::usuario("jefa"),
                                    lote({db::Mutation::merge(P("empresas/e1/usuarios/ana"), Value::map({{"activo", false}}))}))
                    .ok());
    bool llego = false;
    for (int i = 0; i < 15 && !llego; ++i)
        llego = g.esperar(2);
    ASSERT_TRUE(llego);
    EXPECT_EQ(g.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(g.ultimo().error.code(), db::Code::PermissionDenied);
}

// A chat he was in keeps him in its `miembros`, but he no longer learns when it is active: a new
// message adds no pending entry and no unread count of his, as it sends him no notice. An active
// member of the same chat gets both; reactivated, he counts again.
TEST_P(BajaEnServicio, UnMensajeNuevoNoLeCuentaPendienteAlDadoDeBaja)
{
    const std::string chat = "empresas/e1/chats/equipo";
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({fijar(chat, Value::map({{"titulo", "Equipo"},
                                                                   {"miembros", Value::array({jefa, ana, beto})}}))}))
                    .ok());
    ASSERT_EQ(activo(jefa, ana, false), kSi);
    const auto mensaje = [&](const std::string &id) {
        return escribir(jefa, fijar(chat + "/mensajes/" + id, Value::map({{"texto", "hola"}, {"autorUid", jefa}})));
    };
    const auto cuenta = [&](const std::string &uid) {
        auto c = (*ent)->leerAhora(Identidad::delServidor(), P("contadores/" + uid));
        auto d = (*ent)->leerAhora(Identidad::delServidor(), P(chat));
        const bool pendiente = c.ok() && *c && (*c)->get(db::FieldPath{"pendientes", chat});
        const Value *n = d.ok() && *d ? (*d)->get(db::FieldPath{"noLeidos", uid}) : nullptr;
        return std::make_pair(pendiente, n && n->isInteger() ? n->integerValue() : 0);
    };
    ASSERT_EQ(mensaje("m1"), kSi);
    EXPECT_EQ(cuenta(ana), std::make_pair(false, std::int64_t{0}));
    EXPECT_EQ(cuenta(beto), std::make_pair(true, std::int64_t{1}));

    ASSERT_EQ(activo(jefa, ana, true), kSi);
    ASSERT_EQ(mensaje("m2"), kSi);
    EXPECT_EQ(cuenta(ana), std::make_pair(true, std::int64_t{1}));

    // A chat of 64 or more reads the company's member documents in one pass: the same answer,
    // also for a member the batch itself gives "Dar de baja".
    std::vector<db::Mutation> alta;
    db::Array miembros{Value(jefa), Value(ana), Value(beto)};
    for (int i = 0; i < 70; ++i) {
        const std::string uid = "m" + std::to_string(i);
        alta.push_back(fijar("empresas/e1/usuarios/" + uid, Value::map({{"nombre", uid}})));
        miembros.push_back(Value(uid));
    }
    alta.push_back(fijar(chat, Value::map({{"titulo", "Equipo"}, {"miembros", Value(miembros)}})));
    ASSERT_TRUE((*ent)->confirmarAhora(Identidad::delServidor(), lote(std::move(alta))).ok());
    ASSERT_EQ(activo(jefa, ana, false), kSi);
    auto r = (*ent)->confirmarAhora(
        Identidad::delServidor(),
        lote({db::Mutation::merge(P("empresas/e1/usuarios/m0"), Value::map({{"activo", false}})),
              fijar(chat + "/mensajes/m3", Value::map({{"texto", "hola"}, {"autorUid", jefa}}))}));
    ASSERT_TRUE(r.ok());
    // (The chat written again counts from nothing; Ana's pending entry is m2's, from before.)
    EXPECT_EQ(cuenta(ana), std::make_pair(true, std::int64_t{0}));
    EXPECT_EQ(cuenta("m0"), std::make_pair(false, std::int64_t{0}));
    EXPECT_EQ(cuenta("m1"), std::make_pair(true, std::int64_t{1}));
    EXPECT_EQ(cuenta(beto), std::make_pair(true, std::int64_t{1}));
}

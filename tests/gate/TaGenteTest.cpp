// The records of the people search: decoding the reply, a row's second line,
// the words of each action and the request data.
#include "gate/TaGente.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Hand-written JSON goes through json() into TaGenteRespuesta::desde, and the tests compare what
// comes out: flags, suggestion and the list of found people. The later tests take single records,
// action keys and search terms and check the texts and the request built from them. Note that
// json() turns text that does not parse, or is not an object, into an empty object. A slip in a
// literal therefore shows up as missing values, not as a parse error.
QJsonObject json(const char *texto) { return QJsonDocument::fromJson(QByteArray(texto)).object(); }

} // namespace

TEST(TaGente, Contextos)
{
    const struct {
        TaGenteContexto c;
        const char *clave;
    } casos[] = {{TaGenteContexto::global, "global"},
                 {TaGenteContexto::invitarEquipo, "invitarEquipo"},
                 {TaGenteContexto::nuevaConexion, "nuevaConexion"},
                 {TaGenteContexto::unirseEmpresa, "unirseEmpresa"}};
    // Each key has to survive the trip both ways, so a context added on one side alone would fail
    // here once it is in the table.
    for (const auto &c : casos) {
        EXPECT_EQ(TaGenteContextos::clave(c.c), c.clave);
        EXPECT_EQ(TaGenteContextos::desdeClave(c.clave), c.c);
    }
    // Keys match exactly: "Global" differs in case, "invitar" is just the start of a key, and both
    // give nullopt like the empty text.
    for (const char *otro : {"", "Global", "invitar", "todos"})
        EXPECT_EQ(TaGenteContextos::desdeClave(otro), std::nullopt) << otro;
}

TEST(TaGente, RespuestaCompleta)
{
    // Six entries go in and three come out. "u3" has no handle, "sinref" has no refId and "vacio"
    // has an empty one, so those are dropped one by one. A wrong type in a lesser field does not
    // cost the entry: "u4" stays although its nombre is a number and its acciones a text.
    const TaGenteRespuesta r = TaGenteRespuesta::desde(json(R"({
        "limite": true, "hayMas": true, "puedo": {"invitar": true, "conectar": false},
        "sugerencia": {"tipo": "correo", "valor": "ana@x.es"},
        "resultados": [
          {"tipo": "empresa", "refId": "e1", "handle": "acme", "nombre": "Acme", "foto": "https://f/a.png",
           "detalle": "Logística", "estado": "miembro", "etiqueta": "Ya eres miembro", "acciones": ["cambiarAEmpresa", 3],
           "conexionId": "k1"},
          {"refId": "u2", "handle": "beto", "foto": "", "etiqueta": "", "conexionId": ""},
          {"refId": "u3", "nombre": "Sin handle"},
          {"handle": "sinref"},
          {"refId": "", "handle": "vacio"},
          {"refId": "u4", "handle": "dora", "nombre": 7, "acciones": "invitar"}
        ]})"));
    EXPECT_TRUE(r.limite);
    EXPECT_TRUE(r.hayMas);
    EXPECT_TRUE(r.puedoInvitar);
    EXPECT_FALSE(r.puedoConectar);
    EXPECT_EQ(r.sugerencia, (TaGenteSugerencia{"correo", "ana@x.es"}));
    // An ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(r.resultados.size(), 3);
    // Complete results only, in the server's order.
    TaGenteEncontrada e;
    e.tipo = "empresa";
    e.refId = "e1";
    e.handle = "acme";
    e.nombre = "Acme";
    e.foto = "https://f/a.png";
    e.detalle = QString::fromUtf8("Logística");
    e.estado = "miembro";
    e.etiqueta = "Ya eres miembro";
    // The number 3 in the JSON list is skipped and its text neighbour kept.
    e.acciones = {"cambiarAEmpresa"};
    e.conexionId = "k1";
    EXPECT_EQ(r.resultados[0], e);
    // The id joins tipo and refId, so a company and a person with the same refId stay apart.
    EXPECT_EQ(r.resultados[0].id(), "empresa:e1");
    // Defaults: a "usuario", empty texts as none.
    EXPECT_EQ(r.resultados[1].tipo, "usuario");
    // The default tipo reaches the id as well: the entry "u2" named no tipo.
    EXPECT_EQ(r.resultados[1].id(), "usuario:u2");
    EXPECT_EQ(r.resultados[1].foto, std::nullopt);
    EXPECT_EQ(r.resultados[1].etiqueta, std::nullopt);
    EXPECT_EQ(r.resultados[1].conexionId, std::nullopt);
    // Third in the list, sixth in the reply: the dropped entries leave no gap.
    EXPECT_EQ(r.resultados[2].refId, "u4");
    EXPECT_TRUE(r.resultados[2].nombre.isEmpty());
    EXPECT_TRUE(r.resultados[2].acciones.isEmpty());
}

TEST(TaGente, RespuestasIncompletas)
{
    // Flags count only as real JSON booleans, so 1, "sí" and "true" read as false. A suggestion
    // needs a non-empty tipo and a valor that is text, though that text may be empty. The list is
    // stricter about shape than about content: one entry that is not a map empties it whole, while
    // a map lacking a field is dropped alone, as in RespuestaCompleta.
    const struct {
        const char *nombre;
        const char *json;
        bool puedoInvitar, puedoConectar, haySugerencia;
        int resultados;
    } casos[] = {
        {"vacía", "{}", false, false, false, 0},
        {"sin puedo", R"({"resultados": [{"refId": "u", "handle": "h"}]})", false, false, false, 1},
        {"puedo con no booleanos", R"({"puedo": {"invitar": 1, "conectar": "sí"}})", false, false, false, 0},
        {"sugerencia de tipo vacío", R"({"sugerencia": {"tipo": "", "valor": "x"}})", false, false, false, 0},
        {"sugerencia sin valor de texto", R"({"sugerencia": {"tipo": "correo", "valor": 3}})", false, false, false, 0},
        {"sugerencia de valor vacío", R"({"sugerencia": {"tipo": "correo", "valor": ""}})", false, false, true, 0},
        {"una entrada que no es mapa vacía la lista",
         R"({"resultados": [{"refId": "u", "handle": "h"}, "x"]})", false, false, false, 0},
        {"resultados que no son lista", R"({"resultados": {"refId": "u", "handle": "h"}})", false, false, false, 0},
        {"limite y hayMas no booleanos", R"({"limite": 1, "hayMas": "true", "puedo": {"conectar": true}})", false,
         true, false, 0},
    };
    for (const auto &c : casos) {
        const TaGenteRespuesta r = TaGenteRespuesta::desde(json(c.json));
        EXPECT_EQ(r.puedoInvitar, c.puedoInvitar) << c.nombre;
        EXPECT_EQ(r.puedoConectar, c.puedoConectar) << c.nombre;
        EXPECT_EQ(r.sugerencia.has_value(), c.haySugerencia) << c.nombre;
        EXPECT_EQ(r.resultados.size(), c.resultados) << c.nombre;
        // No column for these two: none of the rows carries a boolean true for them, so false is
        // right throughout.
        EXPECT_FALSE(r.limite) << c.nombre;
        EXPECT_FALSE(r.hayMas) << c.nombre;
    }
}

TEST(TaGente, LineaDeLaFila)
{
    // The handle appears only beside a nombre. With "Ana", "h" and "d" the line is "@h · d";
    // without the nombre it is just "d", and the separator goes when either half is absent.
    const struct {
        const char *nombre, *handle, *detalle, *linea;
    } casos[] = {
        {"Ana", "h", "d", "@h · d"},
        {"", "h", "d", "d"},
        {"Ana", "h", "", "@h"},
        {"", "h", "", ""},
    };
    for (const auto &c : casos) {
        TaGenteEncontrada e;
        e.nombre = c.nombre;
        e.handle = c.handle;
        e.detalle = c.detalle;
        EXPECT_EQ(e.linea(), QString::fromUtf8(c.linea)) << c.linea;
    }
}

TEST(TaGente, PalabrasDeLasAcciones)
{
    // An unknown key has no button word, yet the spoken text falls back to the key itself, as
    // "saludar" shows. The two texts are separate: "verPerfil" shows "Ver perfil" but speaks "Ver
    // el perfil de Ana".
    const struct {
        const char *accion;
        std::optional<QString> palabra;
        const char *voz;
    } casos[] = {
        {"invitar", "Invitar", "Invitar a Ana"},
        {"mensaje", "Mensaje", "Mensaje a Ana"},
        {"verPerfil", "Ver perfil", "Ver el perfil de Ana"},
        {"conectar", "Conectar", "Conectar con Ana"},
        {"abrirConexion", "Abrir", "Abrir la conexión con Ana"},
        {"pedirEntrar", "Pedir unirme", "Pedir unirme a Ana"},
        {"cambiarAEmpresa", "Entrar", "Entrar a Ana"},
        {"verFicha", "Ver", "Ver la ficha de Ana"},
        {"saludar", std::nullopt, "saludar"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaGenteAccion::palabra(c.accion), c.palabra) << c.accion;
        EXPECT_EQ(TaGenteAccion::paraVoiceOver(c.accion, "Ana"), QString::fromUtf8(c.voz)) << c.accion;
    }
}

TEST(TaGente, Peticion)
{
    const QJsonObject completa =
        taPeticionBuscarGente("ana", TaGenteContexto::invitarEquipo, "e1", QStringLiteral("usuario"), 5);
    EXPECT_EQ(completa, json(R"({"q": "ana", "contexto": "invitarEquipo", "empresaId": "e1", "solo": "usuario", "limite": 5})"));
    // An empty company id and the two nullopt values leave their keys out altogether. The
    // comparison covers the whole object, so a key sent as null or "" would fail it.
    const QJsonObject minima = taPeticionBuscarGente("@b", TaGenteContexto::unirseEmpresa, "", std::nullopt, std::nullopt);
    EXPECT_EQ(minima, json(R"({"q": "@b", "contexto": "unirseEmpresa"})"));
}

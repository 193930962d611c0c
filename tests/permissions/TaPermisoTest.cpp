// The permission catalogue (keys, refusal texts, defaults) and the reading of
// a company's permission document.
#include "permissions/TaConfigPermisos.h"
#include "permissions/TaPermiso.h"

#include <gtest/gtest.h>

#include <QSet>

using db::Value;

// Walks the whole catalogue, so adding or removing a permission, or changing which one comes first
// or last, means updating the figures and keys expected here.
TEST(TaPermiso, CatalogoCompletoConClavesUnicas)
{
    const auto &todos = TaPermisos::todos();
    // Stops the test on a wrong size, before front() and back() are read from the list.
    ASSERT_EQ(todos.size(), 58u);
    EXPECT_EQ(TaPermisos::clave(todos.front()), "crearGrupos");
    EXPECT_EQ(TaPermisos::clave(todos.back()), "aprobarSolicitudes");
    QSet<QString> claves;
    int permitidos = 0, direccion = 0;
    for (TaPermiso p : todos) {
        const QString &k = TaPermisos::clave(p);
        // Looked up before the insert; the other way round, each key would be found as its own
        // duplicate.
        EXPECT_FALSE(claves.contains(k)) << k.toStdString();
        claves.insert(k);
        // Every key reads back to its own permission.
        EXPECT_EQ(TaPermisos::desdeClave(k), p) << k.toStdString();
        EXPECT_FALSE(TaPermisos::accion(p).isEmpty()) << k.toStdString();
        permitidos += TaPermisos::porDefecto(p) ? 1 : 0;
        direccion += TaPermisos::deDireccion(p) ? 1 : 0;
        // Every management permission is refused unless granted.
        if (TaPermisos::deDireccion(p)) {
            EXPECT_FALSE(TaPermisos::porDefecto(p)) << k.toStdString();
        }
    }
    // These totals follow from the set in NegadosPorDefecto: 58 permissions less its 16 refused
    // keys leave 42 allowed, and those 16 less verClimaEquipo give the 15 of management.
    EXPECT_EQ(permitidos, 42);
    EXPECT_EQ(direccion, 15);
}

TEST(TaPermiso, NegadosPorDefecto)
{
    // The full set of keys refused by default: a permission missing from it is expected to be
    // allowed. Changing a default means editing this set and the totals in
    // CatalogoCompletoConClavesUnicas.
    const QSet<QString> negados = {"vaciarChats", "moderarMuro", "nombrarEmpleadoMes", "verClimaEquipo",
                                   "borrarWiki", "generarResumen", "verBajas", "aprobarIngresos",
                                   "asignarPuestos", "gestionarPuestos", "gestionarCatalogos", "darDeBaja",
                                   "editarPerfilesAjenos", "editarInfoEmpresa", "gestionarConexiones",
                                   "aprobarSolicitudes"};
    for (TaPermiso p : TaPermisos::todos()) {
        const QString &k = TaPermisos::clave(p);
        EXPECT_EQ(TaPermisos::porDefecto(p), !negados.contains(k)) << k.toStdString();
        // The one refused by default that is not a management permission.
        EXPECT_EQ(TaPermisos::deDireccion(p), negados.contains(k) && k != "verClimaEquipo") << k.toStdString();
    }
}

TEST(TaPermiso, ClavesDesconocidas)
{
    // The lookup is an exact match: another case, an underscore, a trailing space or an empty text
    // gives nullopt, not the nearest key or a fallback permission.
    for (const char *k : {"CrearGrupos", "crear_grupos", "", "crearGrupos ", "todo"})
        EXPECT_EQ(TaPermisos::desdeClave(QString::fromUtf8(k)), std::nullopt) << k;
}

TEST(TaPermiso, TextosDeNegativa)
{
    // There are two wordings, chosen by whether the permission is a management one and not by its
    // default. verClimaEquipo is refused by default yet gets the position wording, because
    // deDireccion() is false for it.
    const struct {
        TaPermiso p;
        const char *texto;
    } casos[] = {
        {TaPermiso::sacarContenido, "Tu puesto no puede reenviar ni compartir fuera. Pídeselo a un administrador."},
        {TaPermiso::aprobarIngresos, "Esto es de Dirección: solo un administrador puede aprobar ingresos."},
        {TaPermiso::verClimaEquipo, "Tu puesto no puede ver el ánimo del equipo. Pídeselo a un administrador."},
        {TaPermiso::vaciarChats, "Esto es de Dirección: solo un administrador puede vaciar chats."},
        {TaPermiso::crearGrupos, "Tu puesto no puede crear grupos. Pídeselo a un administrador."},
        {TaPermiso::pedirConfirmacion,
         "Tu puesto no puede pedir confirmación de lectura. Pídeselo a un administrador."},
        {TaPermiso::gestionarConexiones, "Esto es de Dirección: solo un administrador puede crear conexiones."},
        {TaPermiso::editarInfoEmpresa,
         "Esto es de Dirección: solo un administrador puede editar la información de la empresa."},
        {TaPermiso::crearWiki, "Tu puesto no puede crear artículos de Wiki. Pídeselo a un administrador."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaPermisos::motivoPuesto(c.p), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(TaConfigPermisos, LecturaDelDocumento)
{
    using M = TaConfigPermisos::Mapa;
    // A value that is not a boolean is left out, not converted: the 0 under crearGrupos is no
    // refusal and the 1.0 under usarIA is no grant. The key is then absent, so another level or
    // the default decides.
    const Value documento = Value::map({
        {"base", Value::map({{"crearGrupos", Value(std::int64_t(0))},
                             {"crearCanales", false},
                             {"hilos", true},
                             {"zumbidos", "no"},
                             {"CrearGrupos", true},
                             {"notasVoz", Value::map({{"x", true}})}})},
        {"puestos", Value::map({{"p1", Value::map({{"asignarTareas", false}, {"usarIA", 1.0}})},
                                {"p2", "texto"}})},
        {"personas", Value::map({{"ana", Value::map({{"crearTareas", true}})}, {"beto", Value(true)}})},
    });
    const TaConfigPermisos c = TaConfigPermisos::desde(&documento);
    // Numbers, texts and maps under a key are dropped; an unknown key stays as read.
    EXPECT_EQ(c.base, (M{{"crearCanales", false}, {"hilos", true}, {"CrearGrupos", true}}));
    EXPECT_EQ(c.puestos.value("p1"), (M{{"asignarTareas", false}}));
    // value() gives an empty map for an absent key too, so contains() is what proves that a
    // position with a malformed value keeps its entry, only with no permissions in it. The same
    // goes for beto below.
    ASSERT_TRUE(c.puestos.contains("p2"));
    EXPECT_TRUE(c.puestos.value("p2").isEmpty());
    EXPECT_EQ(c.personas.value("ana"), (M{{"crearTareas", true}}));
    ASSERT_TRUE(c.personas.contains("beto"));
    EXPECT_TRUE(c.personas.value("beto").isEmpty());
}

TEST(TaConfigPermisos, DocumentosVaciosOMalFormados)
{
    const Value sinCampos = Value::map({{"otro", 1}});
    const Value nivelesMalos = Value::map({{"base", "x"}, {"puestos", Value(std::int64_t(3))}, {"personas", true}});
    const Value noMapa = Value("texto");
    const struct {
        const char *nombre;
        const Value *datos;
    } casos[] = {
        {"sin documento", nullptr},
        {"sin ninguno de los tres campos", &sinCampos},
        {"niveles que no son mapas", &nivelesMalos},
        {"datos que no son un mapa", &noMapa},
    };
    // Each case must equal a default-built config, in which no level says anything. A null pointer
    // is accepted and counts as no document, and a level of the wrong type is read as empty.
    for (const auto &c : casos)
        EXPECT_EQ(TaConfigPermisos::desde(c.datos), TaConfigPermisos{}) << c.nombre;
}

// How the gate decides for one user: person over position over company over
// default, administrators always through, and the gestures on tasks.
#include "permissions/TaReglasPermisos.h"

#include <gtest/gtest.h>

namespace {

// Ana ("me") holds position p1. The company refuses crearGrupos and allows
// vaciarChats; p1 refuses crearCanales and allows hilos... as each row needs.
TaReglasPermisos reglas(TaConfigPermisos config, bool admin = false, QString puesto = QStringLiteral("p1"))
{
    // The uid is fixed to "me", so an entry under personas applies to this user only with that
    // key, and one under puestos only when it matches the position passed in.
    TaReglasPermisos r;
    r.config = std::move(config);
    r.esAdmin = admin;
    r.miPuestoId = std::move(puesto);
    r.miUid = QStringLiteral("me");
    return r;
}

} // namespace

TEST(TaReglasPermisos, OrdenDeResolucion)
{
    using M = TaConfigPermisos::Mapa;
    // Each config is written in the order company, positions, persons. The first level that holds
    // the key decides, looking from person to position to company, and the permission's default
    // applies when none does. For example, in the row where the person lacks the key, "me" only
    // mentions crearGrupos, so hilos is looked up in p1, which says false, and the result is false
    // although hilos is allowed by default.
    const struct {
        const char *nombre;
        TaConfigPermisos config;
        QString puesto;
        TaPermiso permiso;
        bool esperado;
    } casos[] = {
        {"nada dicho: permitido por defecto", {}, "p1", TaPermiso::crearGrupos, true},
        {"nada dicho: negado por defecto", {}, "p1", TaPermiso::verClimaEquipo, false},
        {"la empresa niega", {M{{"crearGrupos", false}}, {}, {}}, "p1", TaPermiso::crearGrupos, false},
        {"la empresa concede uno de dirección", {M{{"vaciarChats", true}}, {}, {}}, "p1", TaPermiso::vaciarChats,
         true},
        {"el puesto niega aunque la empresa permita",
         {M{{"crearGrupos", true}}, {{"p1", M{{"crearGrupos", false}}}}, {}}, "p1", TaPermiso::crearGrupos, false},
        {"el puesto permite aunque la empresa niegue",
         {M{{"crearGrupos", false}}, {{"p1", M{{"crearGrupos", true}}}}, {}}, "p1", TaPermiso::crearGrupos, true},
        {"otro puesto no cuenta", {M{}, {{"p2", M{{"crearGrupos", false}}}}, {}}, "p1", TaPermiso::crearGrupos, true},
        {"la persona niega aunque puesto y empresa permitan",
         {M{{"crearGrupos", true}}, {{"p1", M{{"crearGrupos", true}}}}, {{"me", M{{"crearGrupos", false}}}}}, "p1",
         TaPermiso::crearGrupos, false},
        {"la persona permite aunque el puesto niegue",
         {M{}, {{"p1", M{{"verBajas", false}}}}, {{"me", M{{"verBajas", true}}}}}, "p1", TaPermiso::verBajas, true},
        {"otra persona no cuenta", {M{}, {}, {{"tu", M{{"crearGrupos", false}}}}}, "p1", TaPermiso::crearGrupos,
         true},
        {"la persona sin esa clave deja decidir al puesto",
         {M{}, {{"p1", M{{"hilos", false}}}}, {{"me", M{{"crearGrupos", true}}}}}, "p1", TaPermiso::hilos, false},
        {"sin puesto, la entrada de clave vacía no se lee", {M{}, {{"", M{{"crearGrupos", false}}}}, {}}, "",
         TaPermiso::crearGrupos, true},
        {"las claves distinguen mayúsculas", {M{{"CrearGrupos", false}}, {}, {}}, "p1", TaPermiso::crearGrupos,
         true},
    };
    // Resolution is tested for a plain member; the way administrators pass is checked through
    // bloqueo() in the next test.
    for (const auto &c : casos)
        EXPECT_EQ(reglas(c.config, false, c.puesto).resuelto(c.permiso), c.esperado) << c.nombre;
}

TEST(TaReglasPermisos, BloqueoYAdministradores)
{
    using M = TaConfigPermisos::Mapa;
    // One refusal comes from the company and one from the person's own entry, so the admin rows
    // show that neither level holds back an administrator. editarInfoEmpresa is in neither: a
    // member is refused it by its default alone.
    const TaConfigPermisos config{M{{"crearGrupos", false}}, {}, {{"me", M{{"hilos", false}}}}};
    const struct {
        const char *nombre;
        bool admin;
        TaPermiso permiso;
        // An empty optional means the action is free; otherwise it carries the block, which names
        // the refused permission.
        std::optional<TaBloqueo> esperado;
    } casos[] = {
        {"miembro, negado por la empresa", false, TaPermiso::crearGrupos, TaBloqueo::puesto(TaPermiso::crearGrupos)},
        {"miembro, negado a él", false, TaPermiso::hilos, TaBloqueo::puesto(TaPermiso::hilos)},
        {"miembro, de dirección", false, TaPermiso::editarInfoEmpresa,
         TaBloqueo::puesto(TaPermiso::editarInfoEmpresa)},
        {"miembro, permitido", false, TaPermiso::enviarAdjuntos, std::nullopt},
        {"admin, negado por la empresa", true, TaPermiso::crearGrupos, std::nullopt},
        {"admin, negado a ella en persona", true, TaPermiso::hilos, std::nullopt},
        {"admin, de dirección", true, TaPermiso::editarInfoEmpresa, std::nullopt},
    };
    for (const auto &c : casos) {
        const TaReglasPermisos r = reglas(config, c.admin);
        EXPECT_EQ(r.bloqueo(c.permiso), c.esperado) << c.nombre;
    }
    // This config refuses crearGrupos to a member, so the optional holds a block whose message can
    // be read. The text is the one motivoPuesto() gives for the same permission.
    EXPECT_EQ(reglas(config).bloqueo(TaPermiso::crearGrupos)->mensaje(),
              "Tu puesto no puede crear grupos. Pídeselo a un administrador.");
}

TEST(TaReglasPermisos, Gestos)
{
    using M = TaConfigPermisos::Mapa;
    // Everything a gesture can need, refused at once.
    const TaConfigPermisos niega{M{{"crearTareas", false},
                                   {"asignarTareas", false},
                                   {"tareasAvanzadas", false},
                                   {"usarIA", false},
                                   {"resumirIA", false},
                                   {"transcribirAudios", false},
                                   {"crearGrupos", false},
                                   {"crearEspacios", false},
                                   {"crearMetas", false},
                                   {"crearHabitosEquipo", false},
                                   {"crearEventos", false}},
                                 {},
                                 {}};
    // An empty permission means the gesture asks for none and stays free even under the config
    // above. Several gestures may share one permission, as the three ia gestures with usarIA do,
    // so refusing it blocks them all.
    const struct {
        TaGestoCatalogo gesto;
        const char *clave;
        std::optional<TaPermiso> permiso;
    } casos[] = {
        {TaGestoCatalogo::tareaCrear, "tarea.crear", TaPermiso::crearTareas},
        {TaGestoCatalogo::tareaUnResponsable, "tarea.unResponsable", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaVariosResponsables, "tarea.variosResponsables", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaCorresponsables, "tarea.corresponsables", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaObservadores, "tarea.observadores", std::nullopt},
        {TaGestoCatalogo::tareaAdjuntos, "tarea.adjuntos", std::nullopt},
        {TaGestoCatalogo::tareaSubtareas, "tarea.subtareas", TaPermiso::tareasAvanzadas},
        {TaGestoCatalogo::tareaRepetir, "tarea.repetir", TaPermiso::tareasAvanzadas},
        {TaGestoCatalogo::tareaEnfoque, "tarea.enfoque", std::nullopt},
        {TaGestoCatalogo::tareaRecordatorio, "tarea.recordatorio", std::nullopt},
        {TaGestoCatalogo::iaMejorar, "ia.mejorar", TaPermiso::usarIA},
        {TaGestoCatalogo::iaDetectar, "ia.detectar", TaPermiso::usarIA},
        {TaGestoCatalogo::iaAsistente, "ia.asistente", TaPermiso::usarIA},
        {TaGestoCatalogo::iaResumir, "ia.resumir", TaPermiso::resumirIA},
        {TaGestoCatalogo::audioTranscribir, "audio.transcribir", TaPermiso::transcribirAudios},
        {TaGestoCatalogo::espacioGrupo, "espacio.grupo", TaPermiso::crearGrupos},
        {TaGestoCatalogo::espacioCrear, "espacio.crear", TaPermiso::crearEspacios},
        {TaGestoCatalogo::metaCrear, "meta.crear", TaPermiso::crearMetas},
        {TaGestoCatalogo::habitoEquipoCrear, "habitoEquipo.crear", TaPermiso::crearHabitosEquipo},
        {TaGestoCatalogo::eventoCrear, "evento.crear", TaPermiso::crearEventos},
    };
    // Ties the table to the number of gestures: when kCantidad grows, a row has to be added here
    // too.
    ASSERT_EQ(std::size(casos), std::size_t(TaGestos::kCantidad));
    for (const auto &c : casos) {
        EXPECT_EQ(TaGestos::clave(c.gesto), QString::fromLatin1(c.clave));
        EXPECT_EQ(TaGestos::desdeClave(QString::fromLatin1(c.clave)), c.gesto) << c.clave;
        EXPECT_EQ(TaGestos::porDefecto(c.gesto), c.permiso) << c.clave;
        // Refused to a member whose configuration refuses the permission; free for an admin and by default.
        const std::optional<TaBloqueo> esperado =
            c.permiso ? std::optional<TaBloqueo>(TaBloqueo::puesto(*c.permiso)) : std::nullopt;
        // With tarea.subtareas the expected block names tareasAvanzadas; with tarea.adjuntos
        // nothing is expected, since there is no permission to refuse.
        EXPECT_EQ(reglas(niega).bloqueoDeGesto(c.gesto), esperado) << c.clave;
        EXPECT_EQ(reglas(niega, true).bloqueoDeGesto(c.gesto), std::nullopt) << c.clave;
        // This holds because each permission in the table is allowed by default. A gesture tied to
        // one refused by default would need another expectation here.
        EXPECT_EQ(reglas({}).bloqueoDeGesto(c.gesto), std::nullopt) << c.clave;
    }
}

TEST(TaReglasPermisos, ListasDeGenteDeUnaTarea)
{
    using M = TaConfigPermisos::Mapa;
    using L = QStringList;
    // Each config refuses a single permission and leaves the other at its default, which is
    // allowed, so the permission named in a block tells which check refused.
    const TaConfigPermisos sinAsignar{M{{"asignarTareas", false}}, {}, {}};
    const TaConfigPermisos sinCrear{M{{"crearTareas", false}}, {}, {}};
    const auto asignar = std::optional<TaBloqueo>(TaBloqueo::puesto(TaPermiso::asignarTareas));
    const auto crear = std::optional<TaBloqueo>(TaBloqueo::puesto(TaPermiso::crearTareas));
    const std::optional<TaBloqueo> libre;
    const TaListaGenteTarea R = TaListaGenteTarea::responsables, C = TaListaGenteTarea::corresponsables,
                            O = TaListaGenteTarea::observadores;
    // The check compares the list before and after, ignoring order, empty ids and repeats. For
    // responsables it blocks when someone is added, unless the result is only "me": from p1 to me
    // is free, but from p1 to p1 and me is blocked, although the only one added is me. For
    // corresponsables adding even oneself is blocked, and observadores are free. Removing people
    // needs no permission.
    const struct {
        const char *nombre;
        TaListaGenteTarea lista;
        // The ids in these lists are people: "me" is the uid set by reglas(), and "p1" is another
        // person here, not the position of the same name.
        L antes, despues;
        std::optional<TaBloqueo> esperado;
    } casos[] = {
        {"añadir a otro junto a mí", R, L{"me"}, L{"me", "p1"}, asignar},
        {"quedar dos aunque el añadido sea yo", R, L{"p1"}, L{"p1", "me"}, asignar},
        {"pasármela solo a mí", R, L{"p1"}, L{"me"}, libre},
        {"quitar a alguien", R, L{"p1", "p2"}, L{"p1"}, libre},
        {"volver a guardar la misma lista", R, L{"p1", "p2"}, L{"p2", "p1"}, libre},
        {"ids vacíos no se añaden", R, L{"me"}, L{"me", "", ""}, libre},
        {"ids vacíos no hacen dos responsables", R, L{}, L{"me", ""}, libre},
        {"el mismo id dos veces cuenta una", R, L{}, L{"me", "me"}, libre},
        {"dar la tarea a otro", R, L{}, L{"p1"}, asignar},
        {"añadirme de corresponsable", C, L{}, L{"me"}, asignar},
        {"quitar corresponsables", C, L{"p1", "p2"}, L{"p2"}, libre},
        {"añadir observadores", O, L{}, L{"p1", "p2", "me"}, libre},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(reglas(sinAsignar).bloqueoDeLista(c.lista, c.antes, c.despues), c.esperado) << c.nombre;
        // Nothing is refused to an administrator or under the defaults.
        EXPECT_EQ(reglas(sinAsignar, true).bloqueoDeLista(c.lista, c.antes, c.despues), libre) << c.nombre;
        EXPECT_EQ(reglas({}).bloqueoDeLista(c.lista, c.antes, c.despues), libre) << c.nombre;
    }

    // Handing a task to someone needs crearTareas whoever receives it, and asignarTareas only when
    // that is another person. So with sinAsignar, "me" and the empty uid pass and p1 is blocked,
    // while with sinCrear both "me" and p1 are blocked for crearTareas.
    const struct {
        const char *nombre;
        TaConfigPermisos config;
        QString uid;
        std::optional<TaBloqueo> esperado;
    } encargos[] = {
        {"a mí, sin poder asignar", sinAsignar, "me", libre},
        {"a nadie, sin poder asignar", sinAsignar, "", libre},
        {"a otro, sin poder asignar", sinAsignar, "p1", asignar},
        {"a mí, sin poder crear", sinCrear, "me", crear},
        {"a otro, sin poder crear", sinCrear, "p1", crear},
        {"a otro, por defecto", {}, "p1", libre},
    };
    for (const auto &c : encargos)
        EXPECT_EQ(reglas(c.config).bloqueoDeEncargar(c.uid), c.esperado) << c.nombre;
}

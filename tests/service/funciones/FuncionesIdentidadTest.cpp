/*
 * Drives the calls that give a person a name and an @ and checks what they leave in the store. The
 * record handles/{h} says who holds an @; usuariosHandles and the person's member documents carry
 * copies of it, so the tests follow a change through these documents, and after a refusal they
 * check that nothing moved. The later tests, run once per store, put a real service underneath,
 * where the person's own writes pass through the access rules, and advance the clock across the 30
 * days between changes.
 */
#include "Ayudas.h"
#include "FuncionesPrueba.h"

using nlohmann::json;

TEST(FuncionesIdentidad, UnaCuentaNuevaLoTieneTodoPendiente)
{
    FuncionesPrueba p;
    const std::string uid = p.alta("ana@x.com");
    auto r = p.ok("miIdentidad", json::object(), uid);
    // The address is already known, as the next line shows, and correo is still pending, so having
    // an address does not by itself clear it. The comparison is of arrays, so the order counts
    // too.
    EXPECT_EQ(r["falta"], json({"nombre", "handle", "correo"}));
    EXPECT_EQ(r["correo"], "ana@x.com");
    EXPECT_EQ(r["reintentarEnSeg"], 0);
    EXPECT_EQ(p.error("miIdentidad", json::object()).estado, "UNAUTHENTICATED");
}

TEST(FuncionesIdentidad, GuardarRechazaConCampoYMotivo)
{
    FuncionesPrueba p;
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    // Bea holds bea.r before Ana tries anything; without it the row with "@Bea.R" would find a
    // free handle. That row also shows that the comparison is made on the cleaned form: the @
    // dropped and the letters lower-cased.
    p.ok("guardarIdentidad", {{"handle", "bea.r"}}, bea);

    const struct { const char *caso; json datos; const char *estado, *campo, *motivo, *mensaje; } casos[] = {
        {"nombre vacío", {{"nombre", "   "}}, "INVALID_ARGUMENT", "nombre", "vacio", "Escribe tu nombre."},
        {"nombre de una letra", {{"nombre", "A"}}, "INVALID_ARGUMENT", "nombre", "corto", "Tu nombre es muy corto."},
        {"nombre que es un correo", {{"nombre", "ana@x.com"}}, "INVALID_ARGUMENT", "nombre", "correo",
         "Escribe tu nombre, no un correo."},
        {"nombre de relleno", {{"nombre", "Sin Nombre"}}, "INVALID_ARGUMENT", "nombre", "relleno", "Escribe tu nombre real."},
        {"nombre que no es texto", {{"nombre", 7}}, "INVALID_ARGUMENT", "nombre", "vacio", "Escribe tu nombre."},
        {"handle corto", {{"handle", "ab"}}, "INVALID_ARGUMENT", "handle", "formato",
         "De 3 a 30 caracteres: letras, números, punto o guion bajo."},
        {"handle con acento", {{"handle", "josé"}}, "INVALID_ARGUMENT", "handle", "formato",
         "De 3 a 30 caracteres: letras, números, punto o guion bajo."},
        {"handle de otra persona", {{"handle", "@Bea.R"}}, "ALREADY_EXISTS", "handle", "ocupado", "Ese @ ya está en uso."},
        {"handle reservado", {{"handle", "soporte"}}, "ALREADY_EXISTS", "handle", "ocupado", "Ese @ ya está en uso."},
    };
    for (const auto &c : casos) {
        auto e = p.error("guardarIdentidad", c.datos, ana);
        EXPECT_EQ(e.estado, c.estado) << c.caso;
        EXPECT_EQ(e.mensaje.toStdString(), c.mensaje) << c.caso;
        // value() with a default turns a missing key into an empty string, so a refusal that lacks
        // the key fails as a mismatch instead of throwing.
        EXPECT_EQ(e.detalles.value("campo", ""), c.campo) << c.caso;
        EXPECT_EQ(e.detalles.value("motivo", ""), c.motivo) << c.caso;
    }
    EXPECT_EQ(p.texto("handles/bea.r", "uid"), bea) << "a refused save takes nothing";
    EXPECT_FALSE(p.doc("usuariosHandles/" + ana));

    // A person may write their own `usuariosHandles` document, but a handle
    // counts only when the server's `handles/{h}` says it is theirs.
    const struct { const char *caso; const char *handle; } falsos[] = {{"ajeno", "bea.r"}, {"con barra", "x/y"}};
    // Both documents are written past the functions. bea.r exists but belongs to Bea; x/y, put
    // into handles/{h}, would add a segment to the path and name no handle record at all. Either
    // way Ana must be told she has none.
    for (const auto &f : falsos) {
        p.docs.poner("usuariosHandles/" + ana, db::Value::map({{"handle", f.handle}}));
        EXPECT_EQ(p.ok("miIdentidad", json::object(), ana)["handle"], "") << f.caso;
    }
}

TEST(FuncionesIdentidad, GuardarNombreYHandleLlegaALosMiembrosYLiberaElHandleViejo)
{
    FuncionesPrueba p;
    const std::string uid = p.alta("ana@x.com");
    // The personal space gives her a member document, empresas/personal_{uid}/usuarios/{uid};
    // without one there would be no copy for the save to update.
    p.ok("crearEspacioPersonal", json::object(), uid);

    // Cleaning, worked through: the name loses its outer blanks, and the run of space, tab and two
    // spaces becomes one space, giving "Ana López"; the handle loses both @ signs and the trailing
    // space and is lower-cased to ana.lopez.
    auto r = p.ok("guardarIdentidad", {{"nombre", "  Ana \t  López "}, {"handle", "@@Ana.Lopez "}}, uid);
    EXPECT_EQ(r["nombre"], "Ana López");
    EXPECT_EQ(r["handle"], "ana.lopez");
    EXPECT_EQ(p.texto("handles/ana.lopez", "uid"), uid);
    EXPECT_EQ(p.texto("usuariosHandles/" + uid, "handle"), "ana.lopez");
    EXPECT_EQ(p.texto("empresas/personal_" + uid + "/usuarios/" + uid, "nombre"), "Ana López");
    EXPECT_EQ(p.texto("empresas/personal_" + uid + "/usuarios/" + uid, "handle"), "ana.lopez");
    EXPECT_EQ(p.ok("miIdentidad", json::object(), uid)["falta"], json({"correo"}));

    // This goes through at once because ana.lopez was her first handle, which does not count as a
    // change; from ana.l a further one would have to wait 30 days.
    p.ok("guardarIdentidad", {{"handle", "ana.l"}}, uid);
    EXPECT_FALSE(p.doc("handles/ana.lopez")) << "the old handle is free again";
    EXPECT_EQ(p.ok("handleDisponible", {{"handle", "ana.lopez"}})["libre"], true);
    auto soloNombre = p.ok("guardarIdentidad", {{"nombre", "Ana María"}}, uid);
    EXPECT_EQ(soloNombre["handle"], "ana.l") << "a save without handle keeps it";
}

TEST(FuncionesIdentidad, HandleDisponible)
{
    FuncionesPrueba p;
    const std::string bea = p.alta("bea@x.com");
    p.ok("guardarIdentidad", {{"handle", "bea"}}, bea);
    // Companies share the handles collection with people. This record has an empresaId and no uid,
    // so it is nobody's own @, and bea2 is also the kind of name a suggestion for bea might reach
    // for.
    p.docs.poner("handles/bea2", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e9"}}));

    // "@BEA" is cleaned to bea, which is free to Bea because she holds it and taken for anyone
    // else; b_ has two characters where three are the least. An empty quien stands for a caller
    // who is not signed in.
    const struct { const char *caso; const char *handle; std::string quien; bool libre; const char *mensaje; } casos[] = {
        {"libre y anónimo", "carla", "", true, ""},
        {"el propio", "@BEA", bea, true, ""},
        {"de otra persona", "bea", "", false, "Ese @ ya está en uso."},
        {"de una empresa", "bea2", bea, false, "Ese @ ya está en uso."},
        {"mal formado", "b_", "", false, "De 3 a 30 caracteres: letras, números, punto o guion bajo."},
    };
    for (const auto &c : casos) {
        auto r = p.ok("handleDisponible", {{"handle", c.handle}, {"nombre", "Bea Ruiz"}}, c.quien);
        EXPECT_EQ(r["libre"], c.libre) << c.caso;
        EXPECT_EQ(r["mensaje"], c.mensaje) << c.caso;
    }
    auto ocupado = p.ok("handleDisponible", {{"handle", "bea"}, {"nombre", "Bea Ruiz"}});
    ASSERT_FALSE(ocupado["sugerencias"].empty());
    // Each suggestion is sent back to the same function, so an offer that is taken or badly formed
    // would fail here.
    for (const auto &s : ocupado["sugerencias"]) {
        EXPECT_NE(s, "bea");
        EXPECT_NE(s, "bea2") << "suggestions are free";
        EXPECT_EQ(p.ok("handleDisponible", {{"handle", s}})["libre"], true) << s;
    }
    EXPECT_EQ(ocupado["sugerencias"][0], "bea.ruiz") << "the name comes first";
}

TEST(FuncionesIdentidad, LlamadasRechazadasAntesDeEmpezar)
{
    FuncionesPrueba p;
    EXPECT_EQ(p.error("noExiste", json::object()).estado, "NOT_FOUND");
    // Built by hand to set tokenRechazado. The same question with no token at all is answered, so
    // the service must keep a refused token apart from an absent one.
    service::LlamadaFuncion ll;
    ll.nombre = QStringLiteral("handleDisponible");
    ll.datos = {{"handle", "ana"}};
    ll.tokenRechazado = true;
    auto r = p.funciones.llamar(ll);
    ASSERT_TRUE(std::holds_alternative<service::ErrorFuncion>(r));
    EXPECT_EQ(std::get<service::ErrorFuncion>(r).estado, "UNAUTHENTICATED") << "a refused token is not anonymous";
    EXPECT_EQ(p.ok("handleDisponible", "no es un objeto")["libre"], false) << "data that is not a map reads as empty";
}

// Claiming a new @ on a real service, on both stores: the rules of the gate, someone else's @
// refused, the old one released and the new one in the identity and the member documents; a
// second change within 30 days refused whatever the person writes into his own documents, and
// allowed again once 30 days have passed.
class ReclamarHandleEnServicio : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(ReclamarHandleEnServicio);

TEST_P(ReclamarHandleEnServicio, UnCambioCadaTreintaDias)
{
    pruebas::Entorno ent(GetParam());
    // p works on documentos, which comes from ent's service. Locals are destroyed in reverse
    // order, so this sequence ends p first and the service last.
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    p.ok("crearEspacioPersonal", json::object(), ana);
    p.ok("guardarIdentidad", {{"nombre", "Ana Paz"}, {"handle", "ana.paz"}}, ana);
    p.ok("guardarIdentidad", {{"handle", "bea"}}, bea);
    const std::string miembro = "empresas/personal_" + ana + "/usuarios/" + ana;

    const struct {
        const char *caso;
        json datos;
        const char *estado;
        const char *mensaje;
    } rechazos[] = {
        {"corto", {{"handle", "@ab"}, {"tipo", "usuario"}}, "INVALID_ARGUMENT",
         "De 3 a 30 caracteres: letras, números, punto o guion bajo."},
        {"sin handle", {{"tipo", "usuario"}}, "INVALID_ARGUMENT", "De 3 a 30 caracteres: letras, números, punto o guion bajo."},
        {"de otra persona", {{"handle", "@Bea"}, {"tipo", "usuario"}}, "ALREADY_EXISTS", "Ese @ ya está en uso."},
        {"reservado", {{"handle", "@soporte"}, {"tipo", "usuario"}}, "ALREADY_EXISTS", "Ese @ ya está en uso."},
        {"de una empresa", {{"handle", "@ana.sa"}, {"tipo", "empresa"}}, "INVALID_ARGUMENT",
         "Ese tipo de @ no se puede reclamar aquí."},
    };
    for (const auto &c : rechazos) {
        const service::ErrorFuncion e = p.error("reclamarHandle", c.datos, ana);
        EXPECT_EQ(e.estado, c.estado) << c.caso;
        EXPECT_EQ(e.mensaje.toStdString(), c.mensaje) << c.caso;
    }
    EXPECT_EQ(p.error("reclamarHandle", {{"handle", "@nadie"}, {"tipo", "usuario"}}).estado, "UNAUTHENTICATED");
    EXPECT_EQ(p.texto("usuariosHandles/" + ana, "handle"), "ana.paz") << "a refusal changes nothing";

    // The first change: the old @ free, the new one everywhere.
    p.ok("reclamarHandle", {{"handle", "@Ana.Norte"}, {"tipo", "usuario"}}, ana);
    EXPECT_FALSE(p.doc("handles/ana.paz"));
    EXPECT_EQ(p.texto("handles/ana.norte", "uid"), ana);
    EXPECT_EQ(p.texto("usuariosHandles/" + ana, "handle"), "ana.norte");
    EXPECT_EQ(p.texto(miembro, "handle"), "ana.norte");
    EXPECT_EQ(p.ok("miIdentidad", json::object(), ana)["handle"], "ana.norte");
    // Claiming the one he holds is no change.
    p.ok("reclamarHandle", {{"handle", "@ana.norte"}, {"tipo", "usuario"}}, ana);

    // A second change within 30 days is refused, by either function, and writes nothing.
    const std::string pronto = "Solo puedes cambiar tu @ una vez cada 30 días.";
    // 29 days are 2,505,600,000 ms, more than a 32-bit int holds, so the product has to start from
    // a long long.
    p.cp.reloj.avanzar(29LL * 24 * 3600 * 1000);
    for (const char *funcion : {"reclamarHandle", "guardarIdentidad"}) {
        const service::ErrorFuncion e = p.error(funcion, {{"handle", "@ana.sur"}, {"tipo", "usuario"}}, ana);
        EXPECT_EQ(e.estado, "FAILED_PRECONDITION") << funcion;
        EXPECT_EQ(e.mensaje.toStdString(), pronto) << funcion;
    }
    EXPECT_FALSE(p.doc("handles/ana.sur"));
    EXPECT_EQ(p.texto(miembro, "handle"), "ana.norte");

    // His own documents do not lift the limit: the stamp is on the server's record, which he may
    // not write (refused, code 7), and emptying his own @ document only loses him his @.
    const auto sinSello = ent->confirmarAhora(
        service::Identidad::usuario(ana),
        pruebas::lote({pruebas::fijar("handles/ana.norte", db::Value::map({{"tipo", "usuario"}, {"uid", ana}}))}));
    // The refused record held tipo and uid and no cambiadoEn; had it been stored, the date of the
    // last change would have been lost and with it the limit.
    ASSERT_FALSE(sinSello.ok());
    EXPECT_EQ(int(sinSello.error().code()), 7);
    EXPECT_EQ(p.error("reclamarHandle", {{"handle", "@ana.sur"}, {"tipo", "usuario"}}, ana).mensaje.toStdString(), pronto);
    const auto vacio = ent->confirmarAhora(service::Identidad::usuario(ana),
                                           pruebas::lote({pruebas::fijar("usuariosHandles/" + ana, db::Value::map({}))}));
    ASSERT_TRUE(vacio.ok()) << "his own document is his to write";
    // With usuariosHandles emptied, a function that looked there for the current @ would take
    // ana.sur for a first one and let it through. It is handles/ana.norte, still hers, that keeps
    // the limit.
    EXPECT_EQ(p.error("reclamarHandle", {{"handle", "@ana.sur"}, {"tipo", "usuario"}}, ana).mensaje.toStdString(), pronto);
    EXPECT_EQ(p.texto("handles/ana.norte", "uid"), ana);

    // After 30 days, one more change.
    p.cp.reloj.avanzar(1LL * 24 * 3600 * 1000);
    // 29 days and 1 day make exactly 30 since the stamp, so the limit has already ended at that
    // instant. The change is stamped in turn, and the next claim is refused again.
    p.ok("reclamarHandle", {{"handle", "@ana.sur"}, {"tipo", "usuario"}}, ana);
    EXPECT_FALSE(p.doc("handles/ana.norte"));
    EXPECT_EQ(p.texto(miembro, "handle"), "ana.sur");
    EXPECT_EQ(p.error("reclamarHandle", {{"handle", "@ana.este"}, {"tipo", "usuario"}}, ana).mensaje.toStdString(), pronto);
}

// The words of the service itself are nobody's @, whichever way a person asks for one: the
// preferred @ of sign-up is left out (he is asked for another at account completion), the
// others refused as a taken one.
TEST_P(ReclamarHandleEnServicio, UnArrobaReservadoNoLoTomaNadie)
{
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const struct {
        const char *funcion;
        const char *campo;
    } caminos[] = {{"crearEspacioPersonal", "handlePreferido"}, {"guardarIdentidad", "handle"}, {"reclamarHandle", "handle"}};
    int n = 0;
    for (const char *reservado : {"soporte", "@Admin", "tandelo", "@todos"}) {
        for (const auto &c : caminos) {
            SCOPED_TRACE(std::string(c.funcion) + " " + reservado);
            // A new account for each of the twelve pairs: no one here holds an @ yet, so a refusal
            // cannot come from the 30-day limit.
            const std::string uid = p.alta("p" + std::to_string(n++) + "@x.com");
            const json datos = {{c.campo, reservado}};
            // The outcome differs by function, so the raw result is kept: sign-up succeeds without
            // the @, the other two return an error.
            auto r = p.llamar(c.funcion, datos, uid);
            if (std::string(c.funcion) == "crearEspacioPersonal") {
                ASSERT_TRUE(std::holds_alternative<json>(r));
            } else {
                const auto *e = std::get_if<service::ErrorFuncion>(&r);
                ASSERT_TRUE(e);
                EXPECT_EQ(e->estado, "ALREADY_EXISTS");
                EXPECT_EQ(e->mensaje.toStdString(), "Ese @ ya está en uso.");
            }
            // Works out the document name the @ would have had, "@Admin" giving admin. The cast
            // matters because tolower is undefined for a negative char.
            std::string h = reservado[0] == '@' ? std::string(reservado + 1) : std::string(reservado);
            for (char &ch : h)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_FALSE(p.doc("handles/" + h));
            EXPECT_EQ(p.ok("miIdentidad", json::object(), uid)["handle"], "");
            EXPECT_EQ(p.ok("handleDisponible", {{"handle", reservado}}, uid)["libre"], false);
        }
    }
}

// A reserved word is no part of anybody's @ either: between dots or underscores, with digits
// around it. A word that only holds one ("soportes", "equipazo") is free.
TEST_P(ReclamarHandleEnServicio, UnaPalabraReservadaNoValeComoParteDelArroba)
{
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const struct {
        const char *handle;
        bool reservado;
    } casos[] = {{"soporte.tandelo", true}, {"admin1", true},           {"sistema.aviso", true},
                 {"tandelo_soporte", true}, {"tandelo.oficial", true},  {"ayuda.tandelo", true},
                 {"ana.admin", true},       {"12todos34", true},        {"equipo_2", true},
                 {"soportes", false},       {"equipazo.ventas", false}, {"ana.sistemas", false}};
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.handle);
        const std::string uid = p.alta("r" + std::to_string(n++) + "@x.com");
        auto r = p.llamar("guardarIdentidad", {{"handle", c.handle}}, uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        // Success and refusal are brought to one text, so a reserved word that passes and a free
        // one that is refused both show up as a mismatch.
        EXPECT_EQ(e ? e->mensaje.toStdString() : std::string("OK"), c.reservado ? "Ese @ ya está en uso." : "OK");
        EXPECT_EQ(p.doc("handles/" + std::string(c.handle)).has_value(), !c.reservado);
        // The @ asked for at sign-up is left out the same way.
        const std::string otro = p.alta("s" + std::to_string(n++) + "@x.com");
        // The 9 keeps the two halves apart: soportes was just taken by the first account, so the
        // second asks for soportes9. It does not rescue a reserved word, since digits around it do
        // not count: admin1 becomes admin19 and is still left out.
        p.ok("crearEspacioPersonal", {{"handlePreferido", std::string(c.handle) + "9"}}, otro);
        EXPECT_EQ(p.ok("miIdentidad", json::object(), otro)["handle"], c.reservado ? "" : std::string(c.handle) + "9");
        // Taken either way: reserved, or held by the first account of this round.
        EXPECT_EQ(p.ok("handleDisponible", {{"handle", c.handle}}, otro)["libre"], false);
    }
}

// Every change of a held @ counts for the 30 days, whichever function made it; the first @ a
// person takes is no change.
TEST_P(ReclamarHandleEnServicio, TreintaDiasPorCualquierCamino)
{
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const std::string pronto = "Solo puedes cambiar tu @ una vez cada 30 días.";
    // Gives "OK" or "STATE: message". No tipo is sent, and reclamarHandle must accept that as a
    // claim for a person.
    const auto cambiar = [&](const char *funcion, const std::string &handle, const std::string &uid) {
        auto r = p.llamar(funcion, {{"handle", handle}}, uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() + ": " + e->mensaje.toStdString() : std::string("OK");
    };

    // Ana's first @ comes with sign-up; four quick changes through guardarIdentidad: the first
    // goes through, and is stamped.
    const std::string ana = p.alta("ana@x.com");
    p.ok("crearEspacioPersonal", {{"handlePreferido", "ana"}}, ana);
    ASSERT_EQ(p.texto("handles/ana", "uid"), ana);
    const char *const cuatro[] = {"ana.uno", "ana.dos", "ana.tres", "ana.cuatro"};
    // The clock stands still here. From ana to ana.uno is the first change and passes; the three
    // that follow fall within its 30 days.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cambiar("guardarIdentidad", cuatro[i], ana), i == 0 ? "OK" : "FAILED_PRECONDITION: " + pronto) << cuatro[i];
    EXPECT_TRUE(p.doc("handles/ana.uno")->get(std::string_view("cambiadoEn")));
    EXPECT_EQ(cambiar("reclamarHandle", "ana.cinco", ana), "FAILED_PRECONDITION: " + pronto);
    EXPECT_EQ(p.ok("miIdentidad", json::object(), ana)["handle"], "ana.uno");
    EXPECT_FALSE(p.doc("handles/ana.dos"));

    // Bea: a change through guardarIdentidad, then reclamarHandle within the 30 days.
    const std::string bea = p.alta("bea@x.com");
    ASSERT_EQ(cambiar("guardarIdentidad", "bea", bea), "OK");
    // bea was a first @ and leaves no limit behind; this one is the change from which the 30 days
    // run.
    ASSERT_EQ(cambiar("guardarIdentidad", "bea.r", bea), "OK");
    p.cp.reloj.avanzar(29LL * 24 * 3600 * 1000);
    EXPECT_EQ(cambiar("reclamarHandle", "bea.ruiz", bea), "FAILED_PRECONDITION: " + pronto);
    EXPECT_EQ(p.ok("miIdentidad", json::object(), bea)["handle"], "bea.r");
    p.cp.reloj.avanzar(1LL * 24 * 3600 * 1000);
    EXPECT_EQ(cambiar("reclamarHandle", "bea.ruiz", bea), "OK");
}

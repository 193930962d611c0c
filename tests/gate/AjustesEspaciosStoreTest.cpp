// The membership store: its reading of the documents, and every action
// against a real embedded service (join at once, join pending approval,
// leave, accept and decline an invitation).
#include "gate/TaEspaciosStore.h"

#include "ServidorHttpFalso.h"
#include "service/CuentasServicio.h"
#include "service/funciones/Funciones.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

Value lista(std::initializer_list<Value> l) { return Value(db::Array(l)); }
// The shape of one entry in the "empresas" list of a membership document.
Value empresa(const char *id, const char *nombre) { return Value::map({{"id", id}, {"nombre", nombre}}); }

// Keeps order and repeats, so a comparison also notices entries that moved or weren't merged.
QStringList ids(const QList<TaWorkspace> &l)
{
    QStringList r;
    for (const auto &w : l)
        r << w.id;
    return r;
}

// A signed-in user with a running store and the companies the tests join.
struct Membresias : ::testing::Test {
    // Declared before the store because members are destroyed in reverse order: the store uses
    // this service's database and channel and has to go first.
    EntornoServicio e;
    QString ana;
    std::unique_ptr<TaEspaciosStore> store;
    // The document paths the store asked to hide after an invitation was answered.
    QStringList ocultados;
    int avisosEspacios = 0;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        // The two companies differ on purpose: acme lets in whoever has its code, while beta asks
        // for approval. Only acme has a record under handles, so the tests reach beta by its code.
        ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ACM-1"}})));
        ASSERT_TRUE(e.escribir("handles/acme", Value::map({{"tipo", "empresa"}, {"empresaId", "acme"}})));
        ASSERT_TRUE(e.escribir("empresas/beta", Value::map({{"nombre", "Beta"},
                                                            {"codigoInvitacion", "BET-2"},
                                                            {"requiereAprobacion", true}})));
        store = std::make_unique<TaEspaciosStore>(*e.db, TaCanal{e.auth, e.callable});
        // The callbacks are set before start(), or the first notice could be missed;
        // DocumentoEnVivo counts on at least one.
        store->ocultarPendiente = [this](const QString &ruta) { ocultados << ruta; };
        store->alCambiarEspacios = [this](const QList<TaWorkspace> &) { ++avisosEspacios; };
        store->start(ana);
        // Memberships and invitations load separately. Waiting for both gives the tests a settled
        // store, so what changes later comes from their own actions.
        ASSERT_TRUE(esperarQue([&] { return !store->cargando() && !store->invitacionesCargando(); }));
    }
    // Looks at what the store has published, not at the database. After a write or a join it
    // usually needs esperarQue around it.
    bool tiene(const QString &id) { return ids(store->espacios()).contains(id); }
    // An invitation by @ as the service writes it (its own record, and the person's copy with
    // the secret); without `delServicio`, only the copy, as the person may write it himself.
    bool invitar(const char *empresaId, const char *nombre, bool delServicio)
    {
        // The person's copy holds the secret itself and the service's record an id derived from
        // it. Accepting can thus be checked against a value that the copy alone doesn't supply.
        const std::string secreto = std::string("secreto-de-") + empresaId;
        db::MapEntries campos{{"empresaId", empresaId}, {"empresaNombre", nombre}, {"deNombre", "  Bea   Ruiz "},
                              {"invitacion", secreto}};
        const auto registro = Value::map({{"uid", ana.toStdString()}, {"empresaId", empresaId}, {"rol", "member"},
                                          {"secreto", service::Funciones::idInvitacionCorreo(secreto)}});
        // The && stops at the first write that fails. The copy goes last because it makes the
        // invitation appear in the store, and by then the company and the record exist. It also
        // moves campos away, so nothing may use that variable afterwards.
        return e.escribir(std::string("empresas/") + empresaId, Value::map({{"nombre", nombre}})) &&
               (!delServicio || e.escribir(service::Funciones::rutaInvitacionArroba(ana.toStdString(), empresaId), registro)) &&
               e.escribir("invitaciones/" + ana.toStdString() + "/pendientes/" + empresaId, Value(std::move(campos)));
    }
};

} // namespace

TEST(AjustesEspacios, LecturaDeLaMembresia)
{
    // Entries without an id, with an empty one, or that aren't maps are skipped. An entry without
    // a name shows its id instead, so "b" is called "b". Repeats are kept at this stage, which
    // gives a, b, a.
    const TaMembresiaLeida m = TaMembresiaLeida::mapear(Value::map(
        {{"empresas", lista({empresa("a", "Alfa"), Value::map({{"nombre", "sin id"}}), Value::map({{"id", ""}}),
                             Value::map({{"id", "b"}}), empresa("a", "Otra"), Value("no es mapa")})},
         {"ultima", " b\n"},
         {"ingresoPendiente", Value::map({{"id", "c"}, {"nombre", "  "}})}}));
    EXPECT_EQ(ids(m.espacios), (QStringList{"a", "b", "a"}));
    EXPECT_EQ(m.espacios[1].nombre, QStringLiteral("b"));
    // Removing repeats keeps the first entry of an id, so "a" is still "Alfa" and not "Otra".
    EXPECT_EQ(ids(ajustesUnicos(m.espacios)), (QStringList{"a", "b"}));
    EXPECT_EQ(ajustesUnicos(m.espacios)[0].nombre, QStringLiteral("Alfa"));
    EXPECT_EQ(m.ultima, QStringLiteral("b"));
    // A name of spaces alone counts as missing and is replaced by general words, so the sentence
    // shown to the user still reads well.
    EXPECT_EQ(m.pendiente, (TaIngresoPendiente{"c", "la empresa"}));
    // Approved: the company is listed, so nothing is pending.
    EXPECT_FALSE(TaMembresiaLeida::mapear(Value::map({{"empresas", lista({empresa("c", "C")})},
                                                           {"ingresoPendiente", Value::map({{"id", "c"}})}}))
                     .pendiente);
    // A field of the wrong type gives an empty list and no failure.
    EXPECT_TRUE(TaMembresiaLeida::mapear(Value::map({{"empresas", "x"}})).espacios.isEmpty());

    // Without "empresaId" the document's own id is used; when the field is there it wins, as the
    // next check shows with "e1" over "doc".
    EXPECT_EQ(TaInvitacion::mapear("doc", Value::map({{"deNombre", " Bea  Ruiz "}})),
              (TaInvitacion{"doc", "una empresa", "", "", "Bea Ruiz"}));
    EXPECT_EQ(TaInvitacion::mapear("doc", Value::map({{"empresaId", "e1"}, {"empresaNombre", "E"}})).id,
              QStringLiteral("e1"));

    // Cuts at commas, trims the pieces and drops the empty ones, a lone newline included.
    EXPECT_EQ(ajustesParseLista(" uno , ,dos,\n, "), (QStringList{"uno", "dos"}));

    TaContadores c;
    // Company "a" is listed twice on purpose: its count must not double.
    const QList<TaWorkspace> esp{{"a", "A"}, {"b", "B"}, {"a", "A2"}};
    EXPECT_TRUE(ajustesNoLeidos(esp, c).isEmpty());   // counters not loaded
    c.listo = true;
    c.pendientes = {{"a", "chat"}, {"a", "tarea"}, {"b", "chat"}};
    c.otros = {{"a", "mencion"}, {"a", "invitacion"}};
    // "a" has a chat and a task pending, which makes 2, and "b" has one chat. The two entries of
    // otros add nothing yet.
    EXPECT_EQ(ajustesNoLeidos(esp, c), (QHash<QString, int>{{"a", 2}, {"b", 1}}));
    c.c1 = true;
    // Now "a" gets 3: the 2 from before plus one of its two entries in otros. "b" has none there
    // and stays at 1.
    EXPECT_EQ(ajustesNoLeidos(esp, c), (QHash<QString, int>{{"a", 3}, {"b", 1}}));
}

// His note of a join request, read with the list of his companies (which the service alone
// writes): an approval counts only with the company listed, a rejection only without it.
TEST(AjustesEspacios, LaNotaDeSuSolicitudConSuRespuesta)
{
    using Estado = TaIngresoPendiente::Estado;
    // The note and the list must agree. "aprobado" without the company listed means he has left
    // since, and "rechazado" with it listed means he got in later; both leave no note. A listed
    // company without an answer also clears it. An unknown answer is read as still waiting, so the
    // request isn't lost from view.
    struct Caso {
        const char *caso;
        const char *estado;   // on the note; null: none
        bool listada;         // the company is among his
        std::optional<Estado> leida;
        const char *texto;
    } casos[] = {
        {"esperando", nullptr, false, Estado::pendiente, "Solicitud enviada a Cé. Espera la aprobación."},
        {"aprobada", "aprobado", true, Estado::aprobado, "Cé aprobó tu solicitud: ya eres parte de la empresa."},
        {"rechazada", "rechazado", false, Estado::rechazado, "Cé no aceptó tu solicitud para entrar."},
        {"aprobada y se fue", "aprobado", false, std::nullopt, nullptr},
        {"dentro por otro camino", nullptr, true, std::nullopt, nullptr},
        {"rechazada y luego dentro", "rechazado", true, std::nullopt, nullptr},
        {"estado desconocido", "otro", false, Estado::pendiente, "Solicitud enviada a Cé. Espera la aprobación."},
    };
    for (const Caso &c : casos) {
        db::MapEntries nota{{"id", "c"}, {"nombre", "Cé"}};
        // With no answer the field is left out, not written empty, which is how a waiting request
        // looks in the document.
        if (c.estado)
            nota.emplace_back("estado", c.estado);
        const auto m = TaMembresiaLeida::mapear(
            Value::map({{"empresas", c.listada ? lista({empresa("c", "Cé")}) : lista({})}, {"ingresoPendiente", Value(nota)}}));
        // Has to stop the test when the two differ, because the checks below read both optionals.
        ASSERT_EQ(m.pendiente.has_value(), c.leida.has_value()) << c.caso;
        if (!c.leida)
            continue;
        EXPECT_EQ(m.pendiente->estado, *c.leida) << c.caso;
        EXPECT_EQ(m.pendiente->texto(), QString::fromUtf8(c.texto)) << c.caso;
    }
}

// A new request after an answered one: the note names the new company and carries no answer.
TEST_F(Membresias, UnaSolicitudNuevaBorraLaRespuestaAnterior)
{
    const std::string ruta = "membresias/" + ana.toStdString();
    // Company "x" isn't in the list, so this rejection counts and the store shows it.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", lista({})},
                                             {"ingresoPendiente", Value::map({{"id", "x"}, {"nombre", "X"}, {"estado", "rechazado"}})}})));
    ASSERT_TRUE(esperarQue([&] { return store->ingresoPendiente().has_value(); }));
    EXPECT_EQ(store->ingresoPendiente()->estado, TaIngresoPendiente::Estado::rechazado);
    QCoro::waitFor(store->unirse("bet-2"));
    // The old note also satisfies a plain "has a note" test, so the wait names the new company.
    // "bet-2" reads as beta's code BET-2.
    ASSERT_TRUE(esperarQue([&] { return store->ingresoPendiente() && store->ingresoPendiente()->empresaId == u"beta"; }));
    EXPECT_EQ(store->ingresoPendiente()->estado, TaIngresoPendiente::Estado::pendiente);
    const auto d = e.leer(ruta);
    ASSERT_TRUE(d);
    // Looks at the stored document, because the store could hide a leftover answer. Were
    // "rechazado" still there, the new request would read as already refused.
    EXPECT_FALSE(d->get(db::FieldPath{"ingresoPendiente", "estado"}));
    // Nothing to forget while it waits: the note stays.
    QCoro::waitFor(store->olvidarIngreso());
    // Nothing is expected to change, so there is no condition to wait for. The pause gives a wrong
    // deletion time to arrive before the check.
    girar(100);
    EXPECT_TRUE(store->ingresoPendiente().has_value());
}

TEST_F(Membresias, DocumentoEnVivo)
{
    // A person without a membership document has an empty list, not a load failure, and the
    // listeners are still told.
    EXPECT_TRUE(store->espacios().isEmpty());   // no document yet
    EXPECT_GE(avisosEspacios, 1);
    EXPECT_TRUE(store->corriendo());
    QString ultima = "<ninguna>";
    // The odd starting value tells "not called yet" apart from an empty last company.
    store->alCambiarMembresia = [&](const QList<TaWorkspace> &, const QString &u) { ultima = u; };
    const std::string ruta = "membresias/" + ana.toStdString();
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", lista({empresa("a", "Alfa"), empresa("a", "Dup")})},
                                             {"ultima", "  a \n"},
                                             {"ingresoPendiente", Value::map({{"id", "p"}, {"nombre", "Pe"}})}})));
    ASSERT_TRUE(esperarQue([&] { return tiene("a"); }));
    // The document lists "a" twice and the store publishes it once.
    EXPECT_EQ(store->espacios().size(), 1);
    EXPECT_EQ(store->ingresoPendiente(), (TaIngresoPendiente{"p", "Pe"}));
    EXPECT_EQ(ultima, QStringLiteral("a"));
    // A new name alone is not published.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", lista({empresa("a", "Alfa"), empresa("b", "B")})},
                                             {"ingresoPendiente", Value::map({{"id", "p"}, {"nombre", "Otro"}})}})));
    // The changed name "Otro" came in the same write as "b". Once "b" is visible the new note has
    // been read too, so finding "Pe" below isn't a matter of timing.
    ASSERT_TRUE(esperarQue([&] { return tiene("b"); }));
    EXPECT_EQ(store->ingresoPendiente(), (TaIngresoPendiente{"p", "Pe"}));

    // Stopped: later changes do not arrive; the lists keep their values.
    store->stop();
    // Stopping ends the listening but clears nothing, so the screen keeps its last lists.
    EXPECT_FALSE(store->corriendo());
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", lista({empresa("z", "Z")})}})));
    girar(100);
    EXPECT_EQ(ids(store->espacios()), (QStringList{"a", "b"}));
    // Starts listening again for the same person without being given the id. "z" was written while
    // the store was stopped, so it must come from a fresh reading of the document.
    store->reintentar();
    EXPECT_TRUE(esperarQue([&] { return tiene("z"); }));
}

TEST_F(Membresias, UnirseAlMomentoYConAprobacion)
{
    // The code is taken out of a whole sentence: the full stop after the link isn't part of it,
    // and "acm-1" finds ACM-1.
    QCoro::waitFor(store->unirse("  Mira: https://tandelo.app/unirse?codigo=acm-1.  "));
    EXPECT_FALSE(store->trabajando());
    EXPECT_FALSE(store->errorMsg().has_value()) << store->errorMsg().value_or("").toStdString();
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Listo: Acme"));
    EXPECT_EQ(store->ultimoIngresoId().value_or(""), QStringLiteral("acme"));
    // The list changes when the membership document does, not when the action ends, so it has to
    // be waited for.
    EXPECT_TRUE(esperarQue([&] { return tiene("acme"); }));

    // By handle, already a member: the same notice.
    QCoro::waitFor(store->unirse("@acme"));
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Listo: Acme"));

    QCoro::waitFor(store->unirse("bet-2"));
    EXPECT_FALSE(store->errorMsg().has_value()) << store->errorMsg().value_or("").toStdString();
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Solicitud enviada a Beta. Espera la aprobación."));
    // Asking to join isn't joining: the id left by the entry into acme must be cleared, or a
    // caller could take beta for the company just entered.
    EXPECT_FALSE(store->ultimoIngresoId().has_value());
    EXPECT_FALSE(store->trabajando());
    // The request has to be stored with the company, where it can be approved, and beta must not
    // be listed yet.
    const auto ingreso = e.leer("empresas/beta/ingresos/" + ana.toStdString());
    ASSERT_TRUE(ingreso.has_value());
    EXPECT_FALSE(tiene("beta"));

    // Unknown company: the server's sentence.
    QCoro::waitFor(store->unirse("NO-EXISTE"));
    // An error takes the place of the earlier notice, so the two never stand side by side here.
    EXPECT_EQ(store->errorMsg().value_or(""), QStringLiteral("No encontramos esa empresa. Revisa el @ o el código."));
    EXPECT_FALSE(store->aviso().has_value());
}

TEST_F(Membresias, TextoNoReconocidoOVacio)
{
    QCoro::waitFor(store->unirse("@@@"));
    // The text holds neither a handle nor a code, so the sentence is the store's own and the
    // action is over at once.
    EXPECT_EQ(store->errorMsg().value_or(""),
              QStringLiteral("No reconocimos ese @ ni ese código. Revísalo e intenta de nuevo."));
    EXPECT_FALSE(store->trabajando());
    // Only spaces: nothing at all, the last error included.
    QCoro::waitFor(store->unirse("  \n "));
    // A blank text returns before the old messages are cleared, so the error of "@@@" is still
    // there.
    EXPECT_TRUE(store->errorMsg().has_value());

    // Nobody signed in.
    e.auth->signOut();
    // The code is a valid one, so the missing session is what makes this fail.
    QCoro::waitFor(store->unirse("acm-1"));
    EXPECT_EQ(store->errorMsg().value_or(""), QStringLiteral("No hay sesión iniciada."));
}

TEST_F(Membresias, Salir)
{
    const TaCanal canal{e.auth, e.callable};
    // The personal space is created by a direct call, not through the store, which learns of it
    // from the membership document.
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(
        QCoro::waitFor(ajustesCallable(canal, "crearEspacioPersonal", QJsonObject{{"nombre", "Ana"}}))));
    const QString personal = "personal_" + ana;
    ASSERT_TRUE(esperarQue([&] { return tiene(personal); }));

    // The only company cannot be left: nothing is asked.
    QCoro::waitFor(store->salir({personal, "Personal"}));
    // Neither refusal leaves a message: the notice and the error both stay empty.
    QCoro::waitFor(store->salir({"acme", "Acme"}));
    EXPECT_FALSE(store->aviso().has_value());
    EXPECT_FALSE(store->errorMsg().has_value());

    QCoro::waitFor(store->unirse("acm-1"));
    ASSERT_TRUE(esperarQue([&] { return tiene("acme"); }));
    // There are two spaces now, so being the only one no longer explains the refusal. The notice
    // still says "Listo: Acme" afterwards, which shows that the call changed nothing.
    QCoro::waitFor(store->salir({personal, "Personal"}));   // still never the personal space
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Listo: Acme"));
    QCoro::waitFor(store->salir({"acme", "Acme"}));
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Saliste de Acme"));
    EXPECT_FALSE(store->trabajando());
    EXPECT_TRUE(esperarQue([&] { return !tiene("acme"); }));
    // Leaving must also delete the member record inside the company. The list alone could look
    // right while he still counted as a member there.
    EXPECT_TRUE(e.leer("empresas/acme/usuarios/" + ana.toStdString()) == std::nullopt);
}

TEST_F(Membresias, AceptarYRechazarInvitaciones)
{
    ASSERT_TRUE(invitar("gamma", "Gamma", true));
    ASSERT_TRUE(invitar("delta", "Delta", true));
    ASSERT_TRUE(invitar("falsa", "Falsa", false));
    // The copy alone is enough for "falsa" to be listed; whether an invitation is genuine is
    // settled when it is accepted.
    ASSERT_TRUE(esperarQue([&] { return store->invitaciones().size() == 3; }));
    // Returns a copy, since the store's list changes as invitations are answered. An id that isn't
    // found gives an empty invitation, and the checks after it would fail.
    const auto buscar = [&](const QString &id) {
        for (const TaInvitacion &i : store->invitaciones())
            if (i.id == id)
                return i;
        return TaInvitacion{};
    };
    EXPECT_EQ(buscar("gamma").deNombre, QStringLiteral("Bea Ruiz"));

    QCoro::waitFor(store->responder(buscar("gamma"), true));
    EXPECT_FALSE(store->errorMsg().has_value()) << store->errorMsg().value_or("").toStdString();
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("¡Bienvenido a Gamma!"));
    // Once the answer is done, no invitation may stay marked as in progress.
    EXPECT_FALSE(store->enCurso().has_value());
    EXPECT_FALSE(store->trabajando());
    // Accepting also hides the pending entry, by the full path of the person's copy.
    EXPECT_EQ(ocultados, QStringList{"invitaciones/" + ana + "/pendientes/gamma"});
    EXPECT_TRUE(esperarQue([&] { return tiene("gamma"); }));

    QCoro::waitFor(store->responder(buscar("delta"), false));
    EXPECT_EQ(store->aviso().value_or(""), QStringLiteral("Invitación rechazada"));
    EXPECT_FALSE(tiene("delta"));

    // An invitation the service does not keep lets nobody in.
    QCoro::waitFor(store->responder(buscar("falsa"), true));
    // Here the copy exists but the service has no record of it. The person may write that copy
    // himself, so it must not be enough to get into a company.
    EXPECT_EQ(store->errorMsg().value_or(""), QStringLiteral("Esta invitación ya no existe. Pide que te inviten otra vez."));
    EXPECT_FALSE(store->aviso().has_value());
    // Still the two paths of gamma and delta: a failed answer must not hide its invitation.
    EXPECT_EQ(ocultados.size(), 2);

    // The service has removed the two answered copies, and the one that failed stays in the list.
    EXPECT_TRUE(esperarQue([&] { return store->invitaciones().size() == 1; }));
    EXPECT_EQ(store->invitaciones().value(0).id, QStringLiteral("falsa"));
}

TEST_F(Membresias, UsuarioInvalidoAvisaDelFallo)
{
    // start() on a running store changes the person without a stop() in between. With a slash the
    // id can't name a document, and both loads must still end, with an error, instead of leaving
    // the screen loading.
    store->start("a/b");
    ASSERT_TRUE(esperarQue([&] { return !store->cargando() && !store->invitacionesCargando(); }));
    EXPECT_TRUE(store->errorCarga().has_value());
    // Another person's memberships cannot be read.
    store->start("otra-persona");
    // This id is well formed, but the signed-in user is ana, so the failure comes from the refused
    // reading.
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    EXPECT_TRUE(store->errorCarga().has_value());
}

TEST_F(Membresias, TrabajandoMientrasQuedeUnaAccion)
{
    ServidorHttpFalso srv;
    srv.callar = true;   // the first join never gets an answer
    functions::Callable callable{QUrl(srv.base())};
    // Reads from the real database while its actions go to the mute server, so a join can be held
    // open for as long as the test needs.
    TaEspaciosStore lento(*e.db, TaCanal{e.auth, &callable});
    lento.start(ana);
    // The task is kept and not awaited, so that a second action can start while this one runs.
    auto primera = lento.unirse("acm-1");
    // Waits for the request to reach the server; from then on the first action is truly under way.
    ASSERT_TRUE(esperarQue([&] { return !srv.peticiones.isEmpty(); }));
    EXPECT_TRUE(lento.trabajando());
    // A second action that ends at once does not hide the one still running.
    QCoro::waitFor(lento.unirse("@@@"));
    // A plain flag cleared by whichever action ends first would be false here. "@@@" ends without
    // a request while the first join is still open.
    EXPECT_TRUE(lento.trabajando());
    callable.cancelarTodo();
    // The first join must finish before its store and client are destroyed at the end of the test.
    // A task can't be copied, hence the move.
    QCoro::waitFor(std::move(primera));
    EXPECT_FALSE(lento.trabajando());
    // The message of the action that ended last stands: the cancelled join replaces the error left
    // by "@@@".
    EXPECT_EQ(lento.errorMsg().value_or(""), QStringLiteral("Se canceló."));
}

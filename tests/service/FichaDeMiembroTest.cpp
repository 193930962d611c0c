// What of a member card is its member's alone, through a running service on either store: his
// availability status and photo (nobody else writes them, administrators included), the address
// on it (his account's proved one, or none), and his settings (nobody else reads them, in a read,
// a query, a listen or a commit's answer).
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <map>
#include <mutex>
#include <thread>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers e1; Beto edits other people's profiles; Cris is a plain member.

Identidad ana(bool verificada, std::string correo = "ana@acme.example")
{
    Identidad i = Identidad::usuario("ana", std::move(correo));
    i.correoVerificado = verificada;
    return i;
}

const Value kAjustes = Value::map({{"prefsNotif", Value::map({{"menciones", false}})},
                                   {"fondoChat", "menta"},
                                   {"fondoChatFoto", "https://fotos.acme.example/f.jpg"}});

class FichaDeMiembro : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                  fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana",
                        Value::map({{"nombre", "Ana"}, {"estado", "disponible"}, {"fotoUrl", "https://fotos.acme.example/a.jpg"},
                                    {"email", "ana@acme.example"}, {"prefsNotif", Value::map({{"menciones", false}})},
                                    {"fondoChat", "menta"}, {"fondoChatFoto", "https://fotos.acme.example/f.jpg"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}, {"fondoChat", "cielo"}})),
                  fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                  fijar("empresas/e1/config/permisos",
                        Value::map({{"personas", Value::map({{"beto", Value::map({{"editarPerfilesAjenos", true}})}})}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }
    Value campo(const std::string &ruta, const char *nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        const Value *v = d.ok() && *d ? (*d)->get(std::string_view(nombre)) : nullptr;
        return v ? *v : Value();
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(FichaDeMiembro);

db::Mutation fusionar(const std::string &ruta, Value v)
{
    return db::Mutation::merge(P(ruta), std::move(v));
}

db::Mutation quitar(const std::string &ruta, const char *c)
{
    return *db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field(c), db::FieldValue::deleteField()}});
}

// Whether the fields hold none of a member's settings.
bool sinAjustes(const Value &campos)
{
    return !campos.get("prefsNotif") && !campos.get("fondoChat") && !campos.get("fondoChatFoto");
}

} // namespace

// A status is its member's own, and his photo changes through his own upload: an administrator
// or one who edits other people's profiles changed both on another's card. They still change
// the rest of it; the member and the server change these.
TEST_P(FichaDeMiembro, ElEstadoYLaFotoSonDeSuMiembro)
{
    const std::string ficha = "empresas/e1/usuarios/ana";
    const Value hasta(db::Timestamp::fromMillis(1'767'000'000'000));
    const struct {
        const char *que;
        Identidad quien;
        db::Mutation escritura;
        int esperado;
        const char *campo;
        Value queda;
    } casos[] = {
        {"la admin le pone un estado", kJefa, fusionar(ficha, Value::map({{"estado", "vacaciones"}})), kNo, "estado",
         Value("disponible")},
        {"la admin le pone un fin al estado", kJefa, fusionar(ficha, Value::map({{"estadoHasta", hasta}})), kNo, "estadoHasta",
         Value()},
        {"la admin le quita el estado", kJefa, quitar(ficha, "estado"), kNo, "estado", Value("disponible")},
        {"la admin le cambia la foto", kJefa, fusionar(ficha, Value::map({{"fotoUrl", "https://x.example/feo.jpg"}})), kNo,
         "fotoUrl", Value("https://fotos.acme.example/a.jpg")},
        {"la admin le quita la foto", kJefa, quitar(ficha, "fotoUrl"), kNo, "fotoUrl", Value("https://fotos.acme.example/a.jpg")},
        {"quien edita perfiles le cambia la foto", kBeto,
         fusionar(ficha, Value::map({{"fotoUrl", "https://x.example/feo.jpg"}})), kNo, "fotoUrl",
         Value("https://fotos.acme.example/a.jpg")},
        {"quien edita perfiles le pone un estado", kBeto, fusionar(ficha, Value::map({{"estado", "ausente"}})), kNo, "estado",
         Value("disponible")},
        {"la admin le corrige la bio", kJefa, fusionar(ficha, Value::map({{"bio", "Ventas"}})), kSi, "bio", Value("Ventas")},
        {"ella cambia su estado", ana(false), fusionar(ficha, Value::map({{"estado", "ocupado"}, {"estadoHasta", hasta}})), kSi,
         "estadoHasta", hasta},
        {"ella cambia su foto", ana(false), fusionar(ficha, Value::map({{"fotoUrl", "https://fotos.acme.example/b.jpg"}})), kSi,
         "fotoUrl", Value("https://fotos.acme.example/b.jpg")},
        {"la admin en su propia ficha", kJefa, fusionar("empresas/e1/usuarios/jefa", Value::map({{"estado", "reunion"}})), kSi,
         "estado", Value("reunion")},
        {"el servidor", kServidor, fusionar(ficha, Value::map({{"fotoUrl", "https://fotos.acme.example/c.jpg"}})), kSi, "fotoUrl",
         Value("https://fotos.acme.example/c.jpg")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(escribir(c.quien, c.escritura), c.esperado) << c.que;
        EXPECT_EQ(campo(c.escritura.path().toString(), c.campo), c.queda) << c.que;
    }
}

// The address on a card is its member's account's, proved: a member crafted one that handed an
// extra copy and body to the mail program of whoever pressed "Enviar correo" on his card.
TEST_P(FichaDeMiembro, ElCorreoDeLaFichaEsElDeSuCuenta)
{
    const std::string ficha = "empresas/e1/usuarios/ana";
    const struct {
        const char *que;
        Identidad quien;
        db::Mutation escritura;
        int esperado;
        Value queda;
    } casos[] = {
        {"una dirección con copia y cuerpo", ana(true),
         fusionar(ficha, Value::map({{"email", "jefe@empresa.example?cc=x@evil.example&body=hola"}})), kNo,
         Value("ana@acme.example")},
        {"otra dirección", ana(true), fusionar(ficha, Value::map({{"email", "ana@otra.example"}})), kNo, Value("ana@acme.example")},
        {"un número", ana(true), fusionar(ficha, Value::map({{"email", 7}})), kNo, Value("ana@acme.example")},
        {"la de su cuenta sin probar", ana(false, "ana.nueva@acme.example"),
         fusionar(ficha, Value::map({{"email", "ana.nueva@acme.example"}})), kNo, Value("ana@acme.example")},
        {"la misma que ya tiene, sin probar", ana(false), fusionar(ficha, Value::map({{"email", "ana@acme.example"}, {"bio", "Hola"}})),
         kSi, Value("ana@acme.example")},
        {"la admin le pone otra", kJefa, fusionar(ficha, Value::map({{"email", "jefa@acme.example"}})), kNo,
         Value("ana@acme.example")},
        {"la admin se la quita", kJefa, quitar(ficha, "email"), kNo, Value("ana@acme.example")},
        {"la de su cuenta probada", ana(true, "ana.nueva@acme.example"),
         fusionar(ficha, Value::map({{"email", "ana.nueva@acme.example"}})), kSi, Value("ana.nueva@acme.example")},
        {"ella se la quita", ana(false), quitar(ficha, "email"), kSi, Value()},
        {"el servidor se la copia", kServidor, fusionar(ficha, Value::map({{"email", "ana@acme.example"}})), kSi,
         Value("ana@acme.example")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(escribir(c.quien, c.escritura), c.esperado) << c.que;
        EXPECT_EQ(campo(ficha, "email"), c.queda) << c.que;
    }
}

// A member's notification switches and chat background are his alone to read too: left out of
// his card as the others get it, whole for him (and for the server).
TEST_P(FichaDeMiembro, SusAjustesNoLosLeenLosDemas)
{
    const std::string ficha = "empresas/e1/usuarios/ana";
    for (const Identidad &quien : {kCris, kJefa, kBeto}) {
        auto d = (*e)->leerAhora(quien, P(ficha));
        ASSERT_TRUE(d.ok() && *d) << quien.uid;
        EXPECT_TRUE(sinAjustes((*d)->fields())) << quien.uid;
        EXPECT_EQ(*(*d)->get("nombre"), Value("Ana")) << quien.uid;   // the rest of the card as stored
        EXPECT_EQ(*(*d)->get("estado"), Value("disponible")) << quien.uid;
    }
    auto propia = (*e)->leerAhora(ana(false), P(ficha));
    ASSERT_TRUE(propia.ok() && *propia);
    EXPECT_EQ(*(*propia)->get("fondoChat"), Value("menta"));
    EXPECT_EQ(*(*propia)->get("prefsNotif"), Value::map({{"menciones", false}}));

    const db::Query directorio(P("empresas/e1/usuarios"));
    for (const Identidad &quien : {kCris, ana(false)}) {
        auto docs = (*e)->consultarAhora(quien, directorio);
        ASSERT_TRUE(docs.ok());
        ASSERT_EQ(docs->size(), 4u);
        for (const db::Document &d : *docs) {
            const bool suya = d.path().lastSegment() == quien.uid;
            EXPECT_EQ(sinAjustes(d.fields()), !suya || d.path().lastSegment() == "cris") << quien.uid << " " << d.path().toString();
        }
    }
    // Nobody picks out the members by their settings (those who muted mentions).
    for (const db::Query &q : {directorio.where(db::FieldPath{"prefsNotif", "menciones"}, db::Operator::Equal, Value(false)),
                               directorio.where(db::FieldPath{"fondoChat"}, db::Operator::Equal, Value("menta")),
                               directorio.orderBy(db::FieldPath{"fondoChatFoto"})}) {
        auto r = (*e)->consultarAhora(kCris, q);
        EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), kNo);
    }
    // An administrator's change to the card answers her with it cut too.
    auto r = (*e)->confirmarAhora(kJefa, lote({fusionar(ficha, Value::map({{"bio", "Ventas"}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_EQ(r->documentos.size(), 1u);
    EXPECT_TRUE(sinAjustes(r->documentos[0].document->fields()));
}

// The directory's shared listen: every reader but the owner gets one cut of the change, with its
// text made once for them all; the owner gets his card whole, and a change of two cards gives
// each owner his own whole beside the other's cut.
TEST_P(FichaDeMiembro, ElDirectorioEnVivoCortaLosAjustesUnaVezParaTodos)
{
    struct Visto {
        std::vector<std::pair<std::string, Value>> docs;   // path's last segment, fields
        std::shared_ptr<const std::string> texto;           // the change's JSON text (none at first)
    };
    std::map<std::string, std::vector<Visto>> vistos;
    std::mutex m;
    const auto seguir = [&](std::string quien) {
        return [&, quien](const EventoEscucha &ev) {
            Visto v;
            for (const db::Document &d : ev.documentos)
                v.docs.emplace_back(std::string(d.path().lastSegment()), d.fields());
            for (const db::DocumentChange &c : ev.cambios.changes)
                v.docs.emplace_back(std::string(c.document.path().lastSegment()), c.document.fields());
            if (ev.tipo == EventoEscucha::Tipo::Cambios)
                v.texto = ev.textoCambios();
            std::lock_guard l(m);
            vistos[quien].push_back(std::move(v));
        };
    };
    const std::vector<std::string> lectores = {"ana", "beto", "cris", "jefa"};
    const auto esperar = [&](std::size_t n) {
        for (int i = 0; i < 300; ++i) {
            {
                std::lock_guard l(m);
                if (std::all_of(lectores.begin(), lectores.end(), [&](const std::string &q) { return vistos[q].size() >= n; }))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const db::Query directorio(P("empresas/e1/usuarios"));
    std::vector<Escucha> escuchas;
    std::int64_t n = 0;
    for (const Identidad &quien : {ana(false), kBeto, kCris, kJefa})
        escuchas.push_back((*e)->escuchar(quien, directorio, seguir(quien.uid), ++n));
    ASSERT_TRUE(esperar(1));
    // Ana's presence changes; then Ana's and Beto's cards in one batch.
    ASSERT_EQ(escribir(ana(false), fusionar("empresas/e1/usuarios/ana", Value::map({{"online", true}}))), kSi);
    ASSERT_TRUE(esperar(2));
    auto r = (*e)->confirmarAhora(kServidor, lote({fusionar("empresas/e1/usuarios/ana", Value::map({{"bio", "Dos"}})),
                                                  fusionar("empresas/e1/usuarios/beto", Value::map({{"bio", "Dos"}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_TRUE(esperar(3));

    std::lock_guard l(m);
    for (const std::string &quien : lectores) {
        const std::vector<Visto> &eventos = vistos[quien];
        ASSERT_EQ(eventos.size(), 3u) << quien;
        EXPECT_EQ(eventos[0].docs.size(), 4u) << quien;
        EXPECT_EQ(eventos[1].docs.size(), 1u) << quien;
        EXPECT_EQ(eventos[2].docs.size(), 2u) << quien;
        for (std::size_t i = 0; i < eventos.size(); ++i)
            for (const auto &[id, campos] : eventos[i].docs)
                EXPECT_EQ(sinAjustes(campos), id != quien || id == "cris" || id == "jefa")
                    << quien << ", event " << i << ", card " << id;
        // Nor does any of another's settings travel in the text handed to the channel.
        for (std::size_t i = 1; i < eventos.size(); ++i) {
            ASSERT_TRUE(eventos[i].texto) << quien;
            EXPECT_EQ(eventos[i].texto->find("menta") != std::string::npos, quien == "ana") << quien << ", event " << i;
            EXPECT_EQ(eventos[i].texto->find("cielo") != std::string::npos, quien == "beto" && i == 2)
                << quien << ", event " << i;
        }
    }
    // Cris and Jefa, owners of neither card, are handed the very same text of each change.
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(vistos["cris"][i].texto.get(), vistos["jefa"][i].texto.get()) << i;
}

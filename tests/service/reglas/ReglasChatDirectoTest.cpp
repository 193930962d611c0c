// Opening a direct chat through a real service: the other person's privacy and the levels
// the server keeps in the member documents decide, judged on the state a batch starts from.
#include "Ayudas.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers e1, at level 3.
const Identidad kLeo = Identidad::usuario("leo");     // level 5
const Identidad kDir = Identidad::usuario("dir");     // level 1, takes lower levels by request only

Value directo(const char *a, const char *b, const char *pide = nullptr)
{
    db::MapEntries campos{{"esDirecto", true}, {"esGrupo", false}, {"esCanal", false},
                          {"miembros", Value::array({a, b})}, {"creadorUid", pide ? pide : a}};
    if (pide) {
        campos.emplace_back("solicitudDe", pide);
        campos.emplace_back("solicitudEstado", "pendiente");
        campos.emplace_back("solicitudMotivo", "nivel");
    }
    return Value(std::move(campos));
}

struct EmpresaConNiveles : Entorno {
    EmpresaConNiveles()
    {
        auto r = servicio->confirmarAhora(
            kServidor, lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                             fijar("empresas/e1/usuarios/leo", Value::map({{"nombre", "Leo"}, {"nivel", 5}})),
                             fijar("empresas/e1/usuarios/jefa",
                                   Value::map({{"nombre", "Jefa"}, {"rol", "admin"}, {"nivel", 3}})),
                             fijar("empresas/e1/usuarios/dir", Value::map({{"nombre", "Dir"}, {"nivel", 1}})),
                             fijar("privacidad/dir", Value::map({{"nivelMenor", "solicitud"}}))}));
        EXPECT_TRUE(r.ok()) << r.error().message();
    }

    int codigo(const Identidad &quien, std::vector<db::Mutation> escrituras)
    {
        auto r = servicio->confirmarAhora(quien, lote(std::move(escrituras)));
        return r.ok() ? 0 : int(r.error().code());
    }
    bool existe(const std::string &ruta)
    {
        auto d = servicio->leerAhora(kServidor, P(ruta));
        return d.ok() && *d;
    }
};

} // namespace

TEST(ReglasChatDirecto, ElNivelLoPoneElServidorYLaSolicitudPasa)
{
    EmpresaConNiveles s;
    const int kDenegado = int(db::Code::PermissionDenied);
    const std::string chat = "empresas/e1/chats/dm_dir_leo";

    // Leo cannot raise his own level to slip past the rule, nor write the plain chat.
    EXPECT_EQ(s.codigo(kLeo, {fijar("empresas/e1/usuarios/leo", Value::map({{"nombre", "Leo"}, {"nivel", 0}}))}),
              kDenegado);
    EXPECT_EQ(s.codigo(kLeo, {fijar(chat, directo("dir", "leo"))}), kDenegado);
    EXPECT_FALSE(s.existe(chat));

    // An administrator may change her level, but a batch is judged by the levels it starts
    // from: lowering hers and writing to Dir in one batch is still refused.
    EXPECT_EQ(s.codigo(kJefa, {fijar("empresas/e1/usuarios/jefa",
                                     Value::map({{"nombre", "Jefa"}, {"rol", "admin"}, {"nivel", 0}})),
                               fijar("empresas/e1/chats/dm_dir_jefa", directo("dir", "jefa"))}),
              kDenegado);
    EXPECT_FALSE(s.existe("empresas/e1/chats/dm_dir_jefa"));
    EXPECT_EQ(s.codigo(kJefa, {db::Mutation::merge(P("empresas/e1/usuarios/jefa"), Value::map({{"nivel", 0}}))}), 0);
    EXPECT_EQ(s.codigo(kJefa, {fijar("empresas/e1/chats/dm_dir_jefa", directo("dir", "jefa"))}), 0);

    // As a contact request it goes through; Dir answers it, Leo cannot.
    ASSERT_EQ(s.codigo(kLeo, {fijar(chat, directo("dir", "leo", "leo"))}), 0);
    const auto aceptar = [&](const Identidad &quien) {
        return s.codigo(quien, {db::Mutation::merge(P(chat), Value::map({{"solicitudEstado", "aceptada"}}))});
    };
    EXPECT_EQ(aceptar(kLeo), kDenegado);
    EXPECT_EQ(s.codigo(kLeo, {db::Mutation::merge(P(chat), Value::map({{"ultimoMensaje", "Hola"}}))}), 0);
    EXPECT_EQ(aceptar(kDir), 0);

    // Dir, of the higher level, opens chats downwards freely.
    EXPECT_EQ(s.codigo(kDir, {fijar("empresas/e1/chats/dm_dir_otro", directo("dir", "otro"))}), 0);
}

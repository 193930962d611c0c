// buscarGente on a real service's documents, on both stores, as the invitation sheet reads it:
// the @ prefixes each store finds (its range of document ids), "hayMas" when more people match
// than a search sends, the address offered for an e-mail invitation to whoever may invite and to
// nobody else, "puedo.invitar" and the rows' "invitar", and "limite" past the searches a minute
// allows.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

#include "service/funciones/FuncionesDocumentos.h"

using namespace pruebas;
using nlohmann::json;
using service::Identidad;
using db::Value;

namespace {

constexpr int kGente = 24;   // more than the 20 one search sends

class BusquedaEnDepositos : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        ent = std::make_unique<Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        jefa = p->alta("jefa@norte.mx");
        beto = p->alta("beto@norte.mx");
        ana = p->alta("ana@x.mx");
        p->ok("guardarIdentidad", {{"nombre", "Ana Paz"}, {"handle", "pe.ana"}}, ana);
        std::vector<db::Mutation> m{
            fijar("empresas/e1", Value::map({{"nombre", "Norte"}})),
            fijar("empresas/e1/usuarios/" + jefa, Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
            fijar("empresas/e1/usuarios/" + beto, Value::map({{"nombre", "Beto"}, {"rol", "member"}})),
            // Members do not invite in this company; its administrators do.
            fijar("empresas/e1/config/permisos", Value::map({{"base", Value::map({{"invitarPersonas", false}})}})),
            // Handles that share a start with the people's but are not theirs.
            fijar("handles/pez", Value::map({{"tipo", "usuario"}, {"uid", "otro-pez"}})),
            fijar("handles/pe", Value::map({{"tipo", "usuario"}, {"uid", "otro-pe"}})),
        };
        for (int i = 0; i < kGente; ++i) {
            const std::string uid = "gente-" + std::to_string(i), h = "pe." + std::to_string(100 + i);
            m.push_back(fijar("handles/" + h, Value::map({{"tipo", "usuario"}, {"uid", uid}})));
            m.push_back(fijar("usuariosHandles/" + uid, Value::map({{"handle", h}})));
        }
        ASSERT_TRUE((*ent)->confirmarAhora(Identidad::delServidor(), lote(std::move(m))).ok());
    }
    json buscar(const std::string &q, const std::string &uid)
    {
        return p->ok("buscarGente", {{"q", q}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}}, uid);
    }
    static std::vector<std::string> handles(const json &r)
    {
        std::vector<std::string> v;
        for (const auto &f : r.value("resultados", json::array()))
            v.push_back(f.value("handle", std::string()));
        return v;
    }
    static bool invitable(const json &r)
    {
        for (const auto &f : r.value("resultados", json::array()))
            for (const auto &a : f.value("acciones", json::array()))
                if (a == "invitar")
                    return true;
        return false;
    }

    std::unique_ptr<Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
    std::string jefa, beto, ana;
};
DEPOSITOS_DE_PRUEBA(BusquedaEnDepositos);

} // namespace

TEST_P(BusquedaEnDepositos, LoQueMuestraLaHojaDeInvitar)
{
    using V = std::vector<std::string>;
    const struct {
        const char *caso;
        std::string q;
        bool deJefa;
        std::size_t cuantos;
        bool hayMas;
        std::optional<V> primeros;   // the first handles, in order
        const char *sugerencia;      // the address offered, or ""
    } casos[] = {
        {"más de los que caben", "pe.", true, 20, true, V{"pe.100", "pe.101"}, ""},
        {"el prefijo que los reúne", "pe.1", true, 20, true, V{"pe.100"}, ""},
        {"caben todos", "pe.12", true, 4, false, V{"pe.120", "pe.121", "pe.122", "pe.123"}, ""},
        {"con @, mayúsculas y espacios", " @PE.12 ", true, 4, false, V{"pe.120"}, ""},
        {"uno exacto", "pe.ana", true, 1, false, V{"pe.ana"}, ""},
        {"nadie", "zz.nadie", true, 0, false, V{}, ""},
        {"una dirección sin cuenta", "Nadie@X.mx", true, 0, false, V{}, "nadie@x.mx"},
        {"la dirección de alguien", "ana@x.mx", true, 1, false, V{"pe.ana"}, ""},
        {"quien no invita no sabe de direcciones", "nadie@x.mx", false, 0, false, V{}, ""},
        {"quien no invita tampoco sabe de quién es", "ana@x.mx", false, 0, false, V{}, ""},
        {"quien no invita ve a la gente", "pe.12", false, 4, false, V{"pe.120"}, ""},
    };
    for (const auto &c : casos) {
        const json r = buscar(c.q, c.deJefa ? jefa : beto);
        const V h = handles(r);
        EXPECT_EQ(h.size(), c.cuantos) << c.caso;
        EXPECT_EQ(r.value("hayMas", !c.hayMas), c.hayMas) << c.caso;
        EXPECT_EQ(r.value("limite", true), false) << c.caso;
        if (c.primeros) {
            ASSERT_GE(h.size(), c.primeros->size()) << c.caso;
            EXPECT_EQ(V(h.begin(), h.begin() + std::ptrdiff_t(c.primeros->size())), *c.primeros) << c.caso;
        }
        if (*c.sugerencia)
            EXPECT_EQ(r.value("sugerencia", json()), (json{{"tipo", "correo"}, {"valor", c.sugerencia}})) << c.caso;
        else
            EXPECT_FALSE(r.contains("sugerencia")) << c.caso;
        EXPECT_EQ(r["puedo"]["invitar"], c.deJefa) << c.caso;
        if (!h.empty()) {
            EXPECT_EQ(invitable(r), c.deJefa) << c.caso;
        }
    }
}

TEST_P(BusquedaEnDepositos, PasadoElLimiteLoDice)
{
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(buscar("pe.12", jefa).value("limite", true), false) << i;
    const json tope = buscar("pe.12", jefa);
    EXPECT_EQ(tope.value("limite", false), true);
    EXPECT_TRUE(handles(tope).empty());
    EXPECT_EQ(tope.value("hayMas", true), false);
    EXPECT_EQ(buscar("pe.12", beto).value("limite", true), false) << "each one's own allowance";
}

#include "service/cuentas/Tokens.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

using service::Tokens;

namespace {

std::filesystem::path ruta(const QTemporaryDir &d) { return d.path().toStdString(); }

mode_t permisos(const std::filesystem::path &p)
{
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(Tokens, FirmaYVerificaLaCarga)
{
    QTemporaryDir d;
    auto t = Tokens::abrir(ruta(d));
    ASSERT_TRUE(t);
    const nlohmann::json carga = {{"uid", "u1"}, {"n", 7}, {"texto", "señal ñ"}};
    auto verificada = t->verificar(t->firmar(carga));
    ASSERT_TRUE(verificada);
    EXPECT_EQ(*verificada, carga);
}

TEST(Tokens, RechazaTokensAlterados)
{
    QTemporaryDir d;
    auto t = Tokens::abrir(ruta(d));
    ASSERT_TRUE(t);
    const std::string bueno = t->firmar({{"uid", "u1"}});
    const auto p1 = bueno.find('.'), p2 = bueno.rfind('.');
    std::string cargaAjena = bueno.substr(0, p1 + 1) + Tokens::base64url(R"({"uid":"u2"})") + bueno.substr(p2);
    std::string firmaCambiada = bueno;
    firmaCambiada.back() = firmaCambiada.back() == 'A' ? 'B' : 'A';

    QTemporaryDir otra;
    auto ajeno = Tokens::abrir(ruta(otra));
    const struct { const char *caso; std::string token; } casos[] = {
        {"vacío", ""},
        {"sin puntos", "abc"},
        {"cuatro partes", bueno + ".x"},
        {"carga de otro usuario", cargaAjena},
        {"firma cambiada", firmaCambiada},
        {"firmado con otra clave", ajeno->firmar({{"uid", "u1"}})},
        {"cabecera no JSON", Tokens::base64url("x") + bueno.substr(p1)},
    };
    for (const auto &c : casos)
        EXPECT_FALSE(t->verificar(c.token)) << c.caso;
}

TEST(Tokens, LaClaveSeGuardaSoloParaElDuenoYSeConserva)
{
    QTemporaryDir d;
    std::string firmado;
    {
        auto t = Tokens::abrir(ruta(d));
        ASSERT_TRUE(t);
        firmado = t->firmar({{"a", 1}});
    }
    EXPECT_EQ(permisos(ruta(d) / "clave-firma"), 0600u);
    EXPECT_EQ(permisos(ruta(d) / "clave-resumen"), 0600u);
    // A key loosened by hand is tightened again on the next open.
    ::chmod((ruta(d) / "clave-firma").c_str(), 0644);
    auto otra = Tokens::abrir(ruta(d));
    ASSERT_TRUE(otra);
    EXPECT_EQ(permisos(ruta(d) / "clave-firma"), 0600u);
    EXPECT_TRUE(otra->verificar(firmado)) << "the same key signs after a restart";
}

TEST(Tokens, UnArchivoDeClaveDanadoSeRechazaConMensaje)
{
    QTemporaryDir d;
    {
        std::FILE *f = std::fopen((ruta(d) / "clave-firma").c_str(), "wb");
        std::fputs("corto", f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(Tokens::abrir(ruta(d), &error));
    EXPECT_NE(error.find("dañado"), std::string::npos) << error;
}

TEST(Tokens, ResumenConClaveYAleatorios)
{
    QTemporaryDir d1, d2;
    auto a = Tokens::abrir(ruta(d1)), b = Tokens::abrir(ruta(d2));
    EXPECT_EQ(a->resumen("x"), a->resumen("x"));
    EXPECT_NE(a->resumen("x"), a->resumen("y"));
    EXPECT_NE(a->resumen("x"), b->resumen("x")) << "keyed: another service's hash differs";
    EXPECT_NE(Tokens::aleatorio(), Tokens::aleatorio());
    const std::string id = Tokens::idAleatorio(28);
    EXPECT_EQ(id.size(), 28u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
    const std::string codigo = Tokens::codigoNumerico(6);
    EXPECT_EQ(codigo.size(), 6u);
    EXPECT_TRUE(std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(Tokens::desdeBase64url(Tokens::base64url(std::string("\0\xff\x10", 3))), std::string("\0\xff\x10", 3));
}

// The company card's rules without widgets: its plain text, the website and phone links, the
// editor's activities and the card it hands back, and the colour sheet's matching.
#include "company/resumen/FichaEmp.h"

#include <gtest/gtest.h>

TEST(FichaEmp, ElTextoDeLaFicha)
{
    // Starts from a default card and lets the row fill in just the fields it is about, so whatever
    // else shows up in the text comes from the rule under test.
    const auto con = [](auto cambiar) {
        EmpresaInfo i;
        cambiar(i);
        return fichaTextoEmp(i);
    };
    // The text is computed while the table is built, and the loop below only compares it.
    const struct {
        const char *que;
        QString texto;
        const char *esperado;
    } casos[] = {
        {"vacía", con([](EmpresaInfo &) {}), ""},
        {"solo la descripción empieza con una línea vacía", con([](EmpresaInfo &i) { i.descripcion = "Pan"; }),
         "\nDescripción: Pan"},
        {"descripción de espacios", con([](EmpresaInfo &i) {
             i.nombre = "Norte";
             // Spaces are not an empty description: the line is written with the spaces kept. Its
             // own leading line break is what leaves the blank line after the name.
             i.descripcion = "   ";
         }),
         "Norte\n\nDescripción:    "},
        {"@ con dos arrobas", con([](EmpresaInfo &i) { i.handle = "@@norte"; }), "@norte"},
        {"completa", con([](EmpresaInfo &i) {
             i.nombre = "Norte";
             i.handle = "norte";
             i.industria = "Panadería";
             i.mision = "Servir";
             i.vision = "Crecer";
             // The empty activity stays, which gives "pan, , café". Empty ones are removed when
             // the editor's text is split, not when the card is written out.
             i.actividades = {"pan", "", "café"};
             i.sitio = "norte.mx";
             i.telefono = "+52 1";
             // A line break inside a value is copied as it is, so the address takes two lines of
             // the text.
             i.direccion = "Calle 1\nCentro";
         }),
         "Norte\n@norte\nPanadería\nMisión: Servir\nVisión: Crecer\nActividades: pan, , café\nSitio: norte.mx\n"
         "Teléfono: +52 1\nDirección: Calle 1\nCentro"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.texto, QString::fromUtf8(c.esperado)) << c.que;
}

TEST(FichaEmp, SitioYTelefonoComoEnlaces)
{
    const struct {
        const char *entrada;
        const char *esperado;   // "" none
    } sitios[] = {
        {"norte.mx", "https://norte.mx"},
        {" \tnorte.mx\u2003", "https://norte.mx"},
        {"http://norte.mx/a", "http://norte.mx/a"},
        {"ftp://norte.mx", "ftp://norte.mx"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto &c : sitios) {
        const auto u = urlSitioEmp(QString::fromUtf8(c.entrada));
        EXPECT_EQ(u ? u->toString() : QString(), QString::fromUtf8(c.esperado)) << c.entrada;
    }
    // Digits of other scripts count as digits and are kept unchanged. Text with neither a digit
    // nor a plus gives no link.
    const struct {
        const char *entrada;
        const char *esperado;
    } telefonos[] = {
        {"+52 (55) 1234-5678", "tel:+525512345678"},
        {"55 12+34", "tel:5512+34"},
        {"-", ""},
        {"llamar", ""},
        {"\u0663\u0664", "tel:\u0663\u0664"},
    };
    for (const auto &c : telefonos) {
        const auto u = urlTelefonoEmp(QString::fromUtf8(c.entrada));
        EXPECT_EQ(u ? u->toString() : QString(), QString::fromUtf8(c.esperado)) << c.entrada;
    }
}

TEST(FichaEmp, ElEditorDevuelveLaFicha)
{
    // The comma is the only separator. Each piece is trimmed and empty pieces are dropped, but a
    // line break inside a piece stays part of it.
    const struct {
        const char *texto;
        QStringList esperado;
    } actividades[] = {
        {"  ventas, , \tsoporte técnico  ,marketing ", {"ventas", QString::fromUtf8("soporte técnico"), "marketing"}},
        {"ventas\nsoporte", {"ventas\nsoporte"}},
        {"", {}},
    };
    for (const auto &c : actividades)
        EXPECT_EQ(actividadesDeTextoEmp(QString::fromUtf8(c.texto)), c.esperado) << c.texto;

    EmpresaInfo original;
    original.nombre = "Norte";
    original.handle = "norte";
    original.colorArgb = 0xFF0B6E9E;
    original.actividades = {"ventas", "soporte"};
    original.fotoUrl = "https://x/logo.jpg";
    // The editor works on plain texts, so the list of activities is joined with a comma and a
    // space here and split again by fichaEditadaEmp.
    TextosFichaEmp t = TextosFichaEmp::de(original);
    EXPECT_EQ(t.actividades, "ventas, soporte");
    t.nombre = "";
    t.mision = "  Servir \n";
    t.actividades = "pan,café";
    const EmpresaInfo r = fichaEditadaEmp(original, t);
    EXPECT_EQ(r.nombre, "") << "the store keeps the stored name for an empty one";
    EXPECT_EQ(r.mision, "  Servir \n") << "as typed: the store trims";
    EXPECT_EQ(r.actividades, (QStringList{"pan", QString::fromUtf8("café")}));
    // These are not among the editor's texts, so they must come from the original. A card rebuilt
    // from the texts alone would lose the handle, the colour and the logo on every save.
    EXPECT_EQ(r.handle, "norte");
    EXPECT_EQ(r.colorArgb, original.colorArgb);
    EXPECT_EQ(r.fotoUrl, original.fotoUrl);
}

TEST(FichaEmp, ColoresQueCoincidenYLosDelLogo)
{
    EXPECT_TRUE(mismoColorEmp(std::nullopt, std::nullopt));
    EXPECT_FALSE(mismoColorEmp(0xFF000000u, std::nullopt));
    EXPECT_TRUE(mismoColorEmp(0x001F7AE0u, 0xFF1F7AE0u)) << "only the low 24 bits count";
    EXPECT_FALSE(mismoColorEmp(0xFF1F7AE0u, 0xFF1F7AE1u));
    // Squared distance over the three channels: green and blue each differ by 0x30, which is 48,
    // and red by nothing, so 48 * 48 counts twice and gives 4608.
    EXPECT_EQ(distancia2ColorEmp(0xFF000000u, 0xFF303000u), 2 * 48 * 48);
    EXPECT_TRUE(otrosColoresDelLogoEmp(std::nullopt, {0xFF112233u}).isEmpty());
    // 48 away passes (2304), 47 does not.
    EXPECT_EQ(otrosColoresDelLogoEmp(0xFF101010u, {0xFF404010u, 0xFF3F1010u, 0xFFC62828u}),
              (QList<quint32>{0xFF404010u, 0xFFC62828u}));
    // All leading at signs are replaced by a single one, so a handle stored with two of them still
    // reads correctly. An empty handle leaves the sign alone.
    EXPECT_EQ(empConArroba("@@norte"), "@norte");
    EXPECT_EQ(empConArroba(""), "@");
}

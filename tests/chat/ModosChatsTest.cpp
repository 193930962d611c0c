// The window's small values: areas, sidebar destination, chat filters, list views, sheets and
// the chats column's modes.
#include "chat/TaComandos.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

// The table's order is the expected order of todasSecciones(), so moving a section fails here even
// when its text still maps both ways. Each row is taken to its text, back from it, and to the id
// of its sidebar destination.
TEST(ModosChats, Secciones)
{
    const struct {
        Seccion s;
        const char *texto;
    } casos[] = {{Seccion::chats, "Chats"}, {Seccion::feed, "Feed"}, {Seccion::trabajo, "Trabajo"},
                 {Seccion::empresa, "Mi Empresa"}, {Seccion::ajustes, "Ajustes"}};
    // An assertion, because the loop reads todasSecciones() by the table's positions and a shorter
    // list would be read past its end.
    ASSERT_EQ(todasSecciones().size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(todasSecciones()[qsizetype(i)], casos[i].s) << casos[i].texto;
        EXPECT_EQ(textoSeccion(casos[i].s), QString::fromUtf8(casos[i].texto));
        EXPECT_EQ(seccionDeTexto(QString::fromUtf8(casos[i].texto)), casos[i].s);
        EXPECT_EQ(DestinoBarra::area(casos[i].s).id(), QString::fromUtf8(casos[i].texto));
    }
    // The lookup wants the exact title: another case ("Mi empresa" for "Mi Empresa"), a trailing
    // space or no text at all gives no section.
    for (const char *otro : {"chats", "Mi empresa", "", "Chats "})
        EXPECT_FALSE(seccionDeTexto(QString::fromUtf8(otro))) << otro;
    // Destinations compare by value: two built apart for the same area are equal.
    EXPECT_EQ(DestinoBarra::area(Seccion::feed), DestinoBarra::area(Seccion::feed));
    EXPECT_NE(DestinoBarra::area(Seccion::feed), DestinoBarra::area(Seccion::chats));
}

TEST(ModosChats, Filtros)
{
    const struct {
        FiltroChats f;
        const char *texto;
        const char *simbolo;
        quint32 oscuro, claro;   // 0: the company accent
    } casos[] = {
        {FiltroChats::todos, "Todos", "bubble.left.and.bubble.right.fill", 0, 0},
        {FiltroChats::directos, "Directos", "person.fill", 0xFF0091FF, 0xFF0088FF},
        {FiltroChats::grupos, "Grupos", "person.2.fill", 0xFF30D158, 0xFF34C759},
        {FiltroChats::canales, "Canales", "megaphone.fill", 0xFFFF9230, 0xFFFF8D28},
        {FiltroChats::espacios, "Espacios", "square.grid.2x2.fill", 0xFFDB34F2, 0xFFCB30E0},
        {FiltroChats::notas, "Notas", "note.text", 0xFF2DD4BF, 0xFF14B8A6},
    };
    ASSERT_EQ(todosFiltrosChats().size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto &c = casos[i];
        EXPECT_EQ(todosFiltrosChats()[qsizetype(i)], c.f) << c.texto;
        EXPECT_EQ(textoFiltroChats(c.f), QString::fromUtf8(c.texto));
        EXPECT_EQ(filtroChatsDeTexto(QString::fromUtf8(c.texto)), c.f);
        EXPECT_EQ(simboloFiltroChats(c.f), QString::fromUtf8(c.simbolo));
        // The first row has no fixed colours, as its colour follows the company's; the next test
        // checks it with the brand set on purpose.
        if (c.oscuro) {
            EXPECT_EQ(taArgb(colorFiltroChats(c.f).resolver(true)), c.oscuro) << c.texto;
            EXPECT_EQ(taArgb(colorFiltroChats(c.f).resolver(false)), c.claro) << c.texto;
        }
    }
    // Exactly the titles: the lower-case text is no filter.
    EXPECT_FALSE(filtroChatsDeTexto(QStringLiteral("todos")));
    EXPECT_FALSE(filtroChatsDeTexto(QStringLiteral("normal")));
}

TEST(ModosChats, ColorDeTodosSigueLaEmpresa)
{
    {
        // The braces end this brand setting before the next one is made, so the two do not
        // overlap.
        ConColorMarca sin(std::nullopt);
        EXPECT_EQ(taArgb(colorFiltroChats(FiltroChats::todos).resolver(true)), 0xFF4E9BF0u);
        EXPECT_EQ(taArgb(colorFiltroChats(FiltroChats::todos).resolver(false)), 0xFF1F7AE0u);
    }
    ConColorMarca con(0xFFE91E8C);
    // The expected value comes from acentoDeEmpresa with the same brand: this checks where the
    // filter takes its colour from, not which shades come out.
    EXPECT_EQ(colorFiltroChats(FiltroChats::todos), TaColor::acentoDeEmpresa(0xFFE91E8C));
}

TEST(ModosChats, VistasYHojas)
{
    const struct {
        VistaChats v;
        const char *texto;
    } vistas[] = {{VistaChats::normal, "normal"}, {VistaChats::fijados, "fijados"}, {VistaChats::archivados, "archivados"}};
    for (const auto &c : vistas) {
        EXPECT_EQ(textoVistaChats(c.v), QString::fromUtf8(c.texto));
        EXPECT_EQ(vistaChatsDeTexto(QString::fromUtf8(c.texto)), c.v);
    }
    // Exact here too: the capital letter is enough for no view to be found.
    EXPECT_FALSE(vistaChatsDeTexto(QStringLiteral("Normal")));
    EXPECT_FALSE(vistaChatsDeTexto(QStringLiteral("Todos")));
    const struct {
        HojaLista h;
        const char *id;
    } hojas[] = {{HojaLista::nuevoDirecto, "d"}, {HojaLista::nuevoGrupo, "g"}, {HojaLista::nuevoCanal, "c"},
                 {HojaLista::nuevaNota, "n"}, {HojaLista::hilos, "h"}};
    for (const auto &c : hojas)
        EXPECT_EQ(idHojaLista(c.h), QString::fromUtf8(c.id));
}

TEST(ModosChats, IgualdadDeModos)
{
    // The title counts in the equality: chat "c" titled "T" differs from chat "c" titled "U", so a
    // renamed chat gives another mode.
    const struct {
        const char *nombre;
        ModoColumnaChats a, b;
        bool iguales;
    } casos[] = {
        {"chats", ModoColumnaChats::chats(), ModoColumnaChats::chats(), true},
        {"globales", ModoColumnaChats::hilosGlobales(), ModoColumnaChats::hilosGlobales(), true},
        {"mismo chat y título", ModoColumnaChats::hilosDeChat("c", "T"), ModoColumnaChats::hilosDeChat("c", "T"), true},
        {"mismo chat, otro título", ModoColumnaChats::hilosDeChat("c", "T"), ModoColumnaChats::hilosDeChat("c", "U"), false},
        {"otro chat", ModoColumnaChats::hilosDeChat("c", "T"), ModoColumnaChats::hilosDeChat("d", "T"), false},
        {"casos distintos", ModoColumnaChats::chats(), ModoColumnaChats::hilosGlobales(), false},
    };
    // The result of == is compared with the expected one, so the same line covers the equal and
    // the different pairs.
    for (const auto &c : casos)
        EXPECT_EQ(c.a == c.b, c.iguales) << c.nombre;
}

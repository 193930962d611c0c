// The small shared values: file groups, the web links of a text, attachment destinations, emoji
// groups and the documents sheet's orders.
#include "chat/TiposChat.h"
#include "media/subidas/ColaInterfaces.h"

#include <gtest/gtest.h>

TEST(TiposChat, GruposYOrdenesDesdeTexto)
{
    for (GrupoArchivoChat g : todosGruposArchivoChat())
        EXPECT_EQ(grupoArchivoChatDeTexto(textoGrupoArchivoChat(g)), g);
    for (const char *malo : {"Medios", "medio", "", "fotos"})
        EXPECT_FALSE(grupoArchivoChatDeTexto(QString::fromUtf8(malo))) << malo;
    EXPECT_EQ(colorGrupoArchivoChat(GrupoArchivoChat::documentos).resolver(false), QColor(0xCB, 0x30, 0xE0));
    EXPECT_EQ(colorGrupoArchivoChat(GrupoArchivoChat::documentos).resolver(true), QColor(0xDB, 0x34, 0xF2));
    EXPECT_EQ(ordenDocDeTexto(QStringLiteral("Tamaño")), OrdenDoc::tamano);
    EXPECT_FALSE(ordenDocDeTexto(QStringLiteral("Tamano")));
    EXPECT_FALSE(ordenDocDeTexto(QStringLiteral("nombre")));
}

TEST(TiposChat, EnlacesDeUnTexto)
{
    const struct {
        const char *nombre;
        QString texto;
        QStringList brutos;
    } casos[] = {
        {"uno", "mira https://ejemplo.com/a?b=1 ya", {"https://ejemplo.com/a?b=1"}},
        {"dos en orden", "http://uno.es y https://dos.org", {"http://uno.es", "https://dos.org"}},
        {"esquema en mayúsculas", "HTTPS://Ejemplo.com", {"HTTPS://Ejemplo.com"}},
        {"sin punto no se busca", "http://localhost:8080/x", {}},
        {"otro esquema", "ftp://archivos.ejemplo.com/x", {}},
        {"con usuario y clave", "https://ana:clave@ejemplo.com", {}},
        {"nada", "hola. ¿qué tal?", {}},
    };
    for (const auto &c : casos) {
        QStringList brutos;
        for (const EnlaceChat &e : TaEnlacesChat::en(c.texto))
            brutos << e.bruto;
        EXPECT_EQ(brutos, c.brutos) << c.nombre;
    }
    EXPECT_EQ(TaEnlacesChat::en("ver https://ejemplo.com/a").value(0).url.host(), "ejemplo.com");

    Mensaje uno, borrado, vacio, dos;
    uno.texto = QStringLiteral("https://a.com");
    borrado.texto = QStringLiteral("https://b.com");
    borrado.eliminado = true;
    dos.texto = QStringLiteral("https://c.com y https://d.com");
    EXPECT_EQ(TaEnlacesChat::contar({uno, borrado, vacio, dos}), 3);
}

TEST(TiposChat, GrupoEmoji)
{
    // '#' (0x23) and the digits have the Emoji property without Emoji_Presentation; 😀 has both;
    // 'A' has neither; surrogates and values past U+10FFFF give nothing.
    const TaGrupoEmoji g(QStringLiteral("caras"), QStringLiteral("face.smiling"),
                         {{0x23, 0x23}, {0x41, 0x41}, {0x1F600, 0x1F601}, {0xD800, 0xD801}, {0x110000, 0x110001},
                          {0x1F600, 0x1F600}, {0x30, 0x31}});
    EXPECT_EQ(g.id, "caras");
    EXPECT_EQ(g.emojis, (QStringList{QStringLiteral("#\uFE0F"), QString::fromUtf8("😀"), QString::fromUtf8("😁"),
                                     QString::fromUtf8("😀"), QStringLiteral("0\uFE0F"), QStringLiteral("1\uFE0F")}));
}

TEST(TiposChat, DestinosDistintosPorHilo)
{
    DestinoAdjuntoChat a{"e", "c", "u", "Ana", false, ""};
    DestinoAdjuntoChat b = a;
    EXPECT_EQ(a, b);
    b.hiloDe = QStringLiteral("m1");
    EXPECT_NE(a, b);
}

// The new-post composer's rules: the types offered, "Publicar" and the footer's hint for drafts
// of text, photo, files and audience, the header's subtitle and when closing asks first.
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedReglasComposer.h"

#include <gtest/gtest.h>

// The two lists differ in one entry: "comunicado" goes in second place with the right to
// communicate and disappears without it. Whole lists are compared, so a type added, dropped or
// moved fails here as well.
TEST(ReglasComposer, TiposSegunElDerechoDeComunicar)
{
    EXPECT_EQ(feedTiposComposer(true), QStringList({"normal", "comunicado", "noticia", "logro", "evento", "bienvenida"}));
    EXPECT_EQ(feedTiposComposer(false), QStringList({"normal", "noticia", "logro", "evento", "bienvenida"}));
}

TEST(ReglasComposer, PublicarYPista)
{
    // Each row names just the fields that depart from an empty draft, and C++ wants them in the
    // order EstadoComposer declares them. The hints have a precedence: with one file failed and
    // another uploading, the failed one is reported; uploading comes before the audience; files
    // without text ask for text unless there is a photo.
    const struct {
        const char *caso;
        EstadoComposer e;
        bool publicar;
        QString pista;
    } casos[] = {
        {"vacío", {}, false, "La verá toda la empresa."},
        {"solo espacios y tabuladores", {.texto = " \t  "}, false, "La verá toda la empresa."},
        {"solo saltos de línea", {.texto = "\n\n"}, false, "La verá toda la empresa."},
        {"saltos de línea con archivos", {.texto = "\n \n", .archivos = 1}, false, "Escribe un texto para acompañar tus archivos"},
        {"una foto sin texto", {.conFoto = true}, true, "La verá toda la empresa."},
        {"un título solo", {.titulo = "Hola"}, false, "La verá toda la empresa."},
        {"un archivo subiendo", {.texto = "Acta", .archivos = 1, .archivosPendientes = true}, false,
         "Espera a que terminen de subir los archivos"},
        {"archivos sin texto ni foto", {.archivos = 2}, false, "Escribe un texto para acompañar tus archivos"},
        {"un fallo y otro subiendo", {.texto = "x", .archivos = 2, .archivoConError = true, .archivosPendientes = true}, false,
         "Quita o reintenta el archivo que no se subió"},
        {"archivos con foto", {.conFoto = true, .archivos = 1}, true, "La verá toda la empresa."},
        {"comunicado dirigido", {.tipo = "comunicado", .texto = "x", .dirigida = true, .elegidos = 2}, true,
         "Pedirá confirmación de lectura al equipo."},
        {"dirigida sin nadie", {.texto = "x", .dirigida = true}, true, "La verá toda la empresa."},
        {"dirigida a una", {.texto = "x", .dirigida = true, .elegidos = 1}, true, "Solo la verán 1 persona."},
        {"dirigida a tres", {.texto = "x", .dirigida = true, .elegidos = 3}, true, "Solo la verán 3 personas."},
    };
    // Button and hint are checked on the same draft because they do not mirror each other: an
    // empty draft keeps "Publicar" off yet still gets the audience hint, and a directed post with
    // nobody chosen can be published and reads as company-wide.
    for (const auto &c : casos) {
        EXPECT_EQ(feedPuedePublicarYa(c.e), c.publicar) << c.caso;
        EXPECT_EQ(feedPistaComposer(c.e), c.pista) << c.caso;
    }
}

// "Publicar" turns on exactly for what the save keeps: a text the wall would trim to nothing never
// enables it, whatever kind of space or line break it is made of.
TEST(ReglasComposer, PublicarRecortaComoElGuardado)
{
    // The Unicode spaces are built from their code points, since in a literal they would look like
    // ordinary blanks. Trimming touches the two ends alone: "uno\n\ndos" keeps both inner breaks.
    const struct {
        const char *caso;
        QString texto;
        bool publicar;
        QString guardado;
    } casos[] = {
        {"solo saltos de línea", QStringLiteral("\n\n"), false, QString()},
        {"espacios y saltos de línea", QStringLiteral("  \n \t\n  "), false, QString()},
        {"retornos de carro", QStringLiteral("\r\n\r\n"), false, QString()},
        {"espacios de no separación", QString(QChar(0x00A0)) + QChar(0x00A0), false, QString()},
        {"otros espacios Unicode", QString(QChar(0x2003)) + QChar(0x2028) + QChar(0x3000), false, QString()},
        {"un texto", QStringLiteral("\n  Hola equipo \n"), true, QStringLiteral("Hola equipo")},
        {"un texto entre espacios de no separación", QString(QChar(0x00A0)) + QStringLiteral("Hola") + QChar(0x00A0), true,
         QStringLiteral("Hola")},
        {"saltos dentro del texto", QStringLiteral("uno\n\ndos"), true, QStringLiteral("uno\n\ndos")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(feedPuedePublicarYa({.texto = c.texto}), c.publicar) << c.caso;
        EXPECT_EQ(feedTextoPublicado(c.texto), c.guardado) << c.caso;
        // Ties the two functions to each other, so a change in one trimming rule without the other
        // fails. It holds for text alone; a photo enables the button with no text.
        EXPECT_EQ(feedPuedePublicarYa({.texto = c.texto}), !feedTextoPublicado(c.texto).isEmpty()) << c.caso;
    }
}

TEST(ReglasComposer, SubtituloYCerrarConAlgo)
{
    EXPECT_EQ(feedSubtituloComposer(QStringLiteral("Norte")), QStringLiteral("Se publicará en el muro de Norte."));
    // With no company name the sentence falls back to "la empresa" instead of leaving a gap.
    EXPECT_EQ(feedSubtituloComposer(QString()), QStringLiteral("Se publicará en el muro de la empresa."));
    // Content is what counts for asking before closing: a title is enough here although it cannot
    // be published alone, while a chosen type, an audience or blank text is not.
    const struct {
        EstadoComposer e;
        bool conAlgo;
    } casos[] = {{{}, false},
                 {{.texto = "  \n "}, false},
                 {{.texto = "a"}, true},
                 {{.titulo = "t"}, true},
                 {{.conFoto = true}, true},
                 {{.archivos = 1}, true},
                 {{.tipo = "logro", .dirigida = true, .elegidos = 2}, false}};
    for (const auto &c : casos)
        EXPECT_EQ(feedComposerConAlgo(c.e), c.conAlgo);
}

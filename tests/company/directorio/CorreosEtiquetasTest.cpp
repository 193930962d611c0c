// The invitation's e-mail field state: typing and pasting into chips, the count a send would
// make, and a reply applied to the chips.
#include "company/directorio/CorreosEtiquetas.h"
#include "company/directorio/TroceoCorreos.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QStringList textos(const CorreosEtiquetas &c)
{
    QStringList r;
    for (const EtiquetaCorreo &e : c.etiquetas)
        r << e.texto + (e.estado == EstadoEtiquetaCorreo::invalida ? "!" : e.estado == EstadoEtiquetaCorreo::noSalio ? "?" : "");
    return r;
}

// Types `s` one character at a time, as the field does.
void teclear(CorreosEtiquetas &c, const QString &s)
{
    for (QChar ch : s) {
        const QString antes = c.texto;
        c.texto += ch;
        c.alCambiar(antes);
    }
}

} // namespace

TEST(CorreosEtiquetas, LasDireccionesDeUnTextoPegado)
{
    const struct {
        const char *caso;
        const char *texto;
        QStringList esperadas;
    } casos[] = {
        {"sin corchetes: todas las palabras", "ana@x.mx beto", {"ana@x.mx", "beto"}},
        {"una suelta antes de una entre corchetes", "ana@x.mx <Beto@Y.mx>", {"ana@x.mx", "beto@y.mx"}},
        {"con un corchete en el texto, los nombres no", "Ana Ruiz <ana@x.mx>\nbeto\ncarla@z.mx", {"ana@x.mx", "carla@z.mx"}},
        {"un corchete sin cerrar", "Ana <ana@x.mx", {"ana@x.mx"}},
        {"dos en una línea", "Ana <ana@x.mx> y <beto@y.mx> fin", {"ana@x.mx", "beto@y.mx"}},
        {"un corchete dentro de otro", "<<ana@x.mx>", {"ana@x.mx"}},
        {"un > suelto", "x > y <ana@x.mx>", {"ana@x.mx"}},
        {"tabulador vertical y salto de página", "a@x.mx\vb@y.mx\fc@z.mx", {"a@x.mx", "b@y.mx", "c@z.mx"}},
        {"comillas y repetidas", "'ana@x.mx'; \"ana@x.mx\"", {"ana@x.mx", "ana@x.mx"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TroceoCorreos::correos(QString::fromUtf8(c.texto)), c.esperadas) << c.caso;
}

TEST(CorreosEtiquetas, TeclearPegarYContar)
{
    const struct {
        const char *caso;
        const char *tecleado;   // typed key by key
        const char *pegado;     // then pasted at once
        QStringList chips;
        const char *texto;
        int saldrian;
    } casos[] = {
        {"una dirección y coma", "Ana@X.mx,", "", {"ana@x.mx"}, "", 1},
        {"una a medias", "ana@x.mx", "", {}, "ana@x.mx", 1},
        {"una palabra suelta y espacio", "hola ", "", {"hola!"}, "", 0},
        {"repetida", "ana@x.mx ana@x.mx ", "", {"ana@x.mx"}, "", 1},
        {"una lista pegada", "", "Ana <ana@x.mx>, \"Beto\" <BETO@x.mx>", {"ana@x.mx", "beto@x.mx"}, "", 2},
        {"entre corchetes", "Ana <ana@x.mx>", "", {"ana!"}, "<ana@x.mx>", 1},
        {"el centinela no cuenta", "\u200Bana@x.mx,", "", {"ana@x.mx"}, "", 1},
    };
    for (const auto &c : casos) {
        CorreosEtiquetas m;
        teclear(m, QString::fromUtf8(c.tecleado));
        if (*c.pegado) {
            const QString antes = m.texto;
            m.texto += QString::fromUtf8(c.pegado);
            m.alCambiar(antes);
        }
        EXPECT_EQ(textos(m), c.chips) << c.caso;
        EXPECT_EQ(m.texto, QString::fromUtf8(c.texto)) << c.caso;
        EXPECT_EQ(m.cuantasSaldrian(), c.saldrian) << c.caso;
        EXPECT_FALSE(m.texto.contains(CorreosEtiquetas::centinela)) << c.caso;
    }
    CorreosEtiquetas m;
    m.texto = "ana@x.mx mal";
    EXPECT_TRUE(m.alIntro());
    EXPECT_EQ(textos(m), QStringList({"ana@x.mx", "mal!"}));
    EXPECT_TRUE(m.hayRojas());
    EXPECT_EQ(m.paraEnviar(), QStringList({"ana@x.mx"}));
    m.quitar(m.etiquetas.last().id);
    EXPECT_FALSE(m.hayRojas());
    EXPECT_TRUE(m.alIntro()) << "Return with chips and nothing typed is taken";
    EXPECT_FALSE(CorreosEtiquetas{}.alIntro());
}

TEST(CorreosEtiquetas, LaRespuestaSeAplica)
{
    const auto con = [](QStringList l) {
        CorreosEtiquetas m;
        m.agregar(l);
        return m;
    };
    const struct {
        const char *caso;
        QStringList chips;
        const char *respuesta;
        QStringList quedan;
    } casos[] = {
        {"enviadas y ya miembros salen", {"a@x.mx", "b@x.mx", "c@x.mx"},
         R"({"enviados":["a@x.mx"],"yaMiembros":["B@x.mx"],"fallidos":[{"correo":"c@x.mx","motivo":"proveedor"}]})", {"c@x.mx?"}},
        {"inválidas del servidor", {"a@x.mx", "b@x.mx"}, R"({"invalidos":["b@x.mx"],"enviados":["a@x.mx"]})", {"b@x.mx!"}},
        {"una fallida sin chip se agrega", {"a@x.mx"}, R"({"enviados":["a@x.mx"],"fallidos":["z@x.mx"]})", {"z@x.mx?"}},
        {"sin decir nada de ella, queda", {"a@x.mx"}, R"({"enviados":[]})", {"a@x.mx"}},
        {"todo salió sin lista", {"a@x.mx", "b@x.mx"}, R"({"enviado":true})", {}},
        {"salió y no está en ninguna lista", {"a@x.mx", "b@x.mx"}, R"({"enviado":true,"enviados":["a@x.mx"]})", {"b@x.mx!"}},
        {"la roja sigue roja", {"mal", "a@x.mx"}, R"({"enviados":["a@x.mx"]})", {"mal!"}},
    };
    for (const auto &c : casos) {
        CorreosEtiquetas m = con(c.chips);
        m.aplicar(QJsonDocument::fromJson(c.respuesta).object());
        EXPECT_EQ(textos(m), c.quedan) << c.caso;
    }
}

// The join link and its message, the report of an e-mail invitation's reply and the send
// button's words.
#include "company/directorio/InvitacionEmp.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

// Each row holds a handle, a code and the whole link they must give. A value that is empty once
// cleaned drops its parameter, name included, and the handle goes before the code.
TEST(InvitacionEmp, ElEnlaceDeUnirse)
{
    // The handle loses every @ and its outer spaces, then gets one @ back: "@@ac@me " gives @acme,
    // while "@ @" leaves nothing. The code loses spaces and tabs at its ends but not a line break,
    // so "AB\n" keeps it as %0A. Inside the code a space, &, =, +, # and % are escaped; /, ? and @
    // stay as typed, and so does the ñ of a handle.
    const struct {
        const char *handle, *codigo, *esperado;
    } casos[] = {
        {"", "", "https://tandelo.app/unirse"},
        {"@acme", "AB-12", "https://tandelo.app/unirse?empresa=@acme&codigo=AB-12"},
        {"acme", "", "https://tandelo.app/unirse?empresa=@acme"},
        {"@@ac@me ", "", "https://tandelo.app/unirse?empresa=@acme"},
        {"@ @", "", "https://tandelo.app/unirse"},
        {"", " \tAB-12\t ", "https://tandelo.app/unirse?codigo=AB-12"},
        {"", "   ", "https://tandelo.app/unirse"},
        {"", "AB 12", "https://tandelo.app/unirse?codigo=AB%2012"},
        {"", "A&B=C+D#E%F", "https://tandelo.app/unirse?codigo=A%26B%3DC%2BD%23E%25F"},   // nothing ends the value
        {"", "a/b?c@d", "https://tandelo.app/unirse?codigo=a/b?c@d"},
        {"", "AB\n", "https://tandelo.app/unirse?codigo=AB%0A"},
        {"año", "", "https://tandelo.app/unirse?empresa=@año"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the handle and code
    // printed tell which row it was.
    for (const auto &c : casos)
        EXPECT_EQ(InvitacionEmp::link(QString::fromUtf8(c.handle), QString::fromUtf8(c.codigo)), QString::fromUtf8(c.esperado))
            << c.handle << " / " << c.codigo;
}

TEST(InvitacionEmp, ElMensaje)
{
    // The code is trimmed once but written in two forms: AB%2012 inside the link, and AB 12 in the
    // sentence, where a person reads it to type it.
    const QString conCodigo = InvitacionEmp::texto("Acme", "@acme", " AB 12 ");
    EXPECT_EQ(conCodigo, QString::fromUtf8("Únete a Acme en Tandelo 💬\n\nTandelo es nuestra app para coordinar al equipo: chats, "
                                           "tareas, anuncios y agenda en un solo lugar.\n\nDescarga la app y pide entrar a nuestro "
                                           "equipo con este enlace:\nhttps://tandelo.app/unirse?empresa=@acme&codigo=AB%2012\n\n¿Ya "
                                           "tienes Tandelo? Pega este enlace o escribe el código AB 12 en «Unirse a una empresa». "
                                           "Un administrador aprueba tu entrada."));
    // A code of spaces alone counts as none: the link has no query, which the line break right
    // after it proves, and the words about typing a code go too. The approval sentence stays.
    const QString sinNada = InvitacionEmp::texto("mi empresa", "", "  ");
    EXPECT_TRUE(sinNada.contains(QString::fromUtf8("\nhttps://tandelo.app/unirse\n")));
    EXPECT_TRUE(sinNada.endsWith(QString::fromUtf8("¿Ya tienes Tandelo? Pega este enlace en «Unirse a una empresa». Un administrador aprueba tu entrada.")));
}

TEST(InvitacionEmp, ElInformeDelEnvioYElBoton)
{
    // Text that is not valid JSON becomes an empty object here, so a mistyped row would get the
    // same report as the {} row instead of a parse error.
    const auto informe = [](const char *json) {
        return InvitacionEmp::informeEnvio(QJsonDocument::fromJson(json).object());
    };
    // Only a JSON true in enviado counts as sent; the string "true" goes on to the reason. An
    // object and a string in fallidos count as 2. One name in yaMiembros is written out, two
    // become a number, and a lone object adds no sentence. A caducaDias of 0, -3 or "14" is left
    // out, and one number among invalidos silences that whole sentence.
    const struct {
        const char *respuesta, *texto;
        // True for the limit and for a missing or unknown reason, "Limite" with its capital
        // included. Addresses that failed beside a sent one leave it false.
        bool fallo;
    } casos[] = {
        // Sent: one paragraph, each sentence after the first with its own space.
        {R"({"enviado":true,"enviados":["a@x.mx"]})", "Invitación enviada.", false},
        {R"({"enviado":true,"enviados":[]})", "Se enviaron 0 invitaciones.", false},
        {R"({"enviado":true,"enviados":["a@x.mx","b@x.mx"],"caducaDias":14})",
         "Se enviaron 2 invitaciones. El enlace de cada persona caduca en 14 días.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"fallidos":[{"correo":"b@x.mx"},"c@x.mx"],"yaMiembros":["Ana Ruiz"],"caducaDias":14,"invalidos":["zz","yy"]})",
         "Invitación enviada. No salieron 2: reintenta con esos. Ana Ruiz ya estaba en el equipo. El enlace de cada persona "
         "caduca en 14 días. No reconocimos: zz, yy.",
         false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"yaMiembros":["c@x.mx","d@x.mx"]})", "Invitación enviada. 2 ya estaban en el equipo.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"yaMiembros":[{"correo":"c@x.mx"}]})", "Invitación enviada.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"caducaDias":0})", "Invitación enviada.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"caducaDias":-3})", "Invitación enviada.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"caducaDias":"14"})", "Invitación enviada.", false},
        {R"({"enviado":true,"enviados":["a@x.mx"],"invalidos":["zz",3]})", "Invitación enviada.", false},
        // Not sent: the reason decides.
        {R"({"enviado":"true","motivo":"sin_correos"})", "No reconocimos ningún correo en lo que pegaste.", false},
        {R"({"enviado":false,"motivo":"limite"})", "Llegaste al tope de invitaciones por ahora. Espera un rato y manda las que faltan.", true},
        {R"({"motivo":"ya_miembros"})", "Esa persona ya está en tu equipo: no hizo falta mandar nada.", false},
        {R"({"motivo":"ya_miembros","yaMiembros":["c@x.mx"]})", "c@x.mx ya está en tu equipo: no hizo falta mandar nada.", false},
        {R"({"motivo":"ya_miembros","yaMiembros":["a@x.mx","b@x.mx","c@x.mx"]})",
         "Esas 3 personas ya están en tu equipo: no hizo falta mandar nada. Son a@x.mx, b@x.mx, c@x.mx.", false},
        {R"({"enviado":false,"motivo":"sin_remitente","fallidos":[{"correo":"a@x.mx","motivo":"sin_remitente"}]})",
         "Todavía no mandamos correos desde Tandelo. Comparte el enlace de abajo: llega igual por WhatsApp y tú apruebas la entrada.", false},
        {R"({"motivo":"remitente_no_verificado"})",
         "Todavía no mandamos correos desde Tandelo. Comparte el enlace de abajo: llega igual por WhatsApp y tú apruebas la entrada.", false},
        {R"({"enviado":false})", "No se pudo enviar el correo. Reintenta en un momento.", true},
        {R"({"motivo":"Limite"})", "No se pudo enviar el correo. Reintenta en un momento.", true},
        {R"({})", "No se pudo enviar el correo. Reintenta en un momento.", true},
    };
    // Text and flag are compared together. The parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    for (const auto &c : casos)
        EXPECT_EQ(informe(c.respuesta), (InvitacionEmp::Informe{QString::fromUtf8(c.texto), c.fallo})) << c.respuesta;

    // Sending wins over the count: with 3 addresses the number is not shown.
    EXPECT_EQ(InvitacionEmp::textoBotonCorreos(3, true), QString::fromUtf8("Enviando…"));
    EXPECT_EQ(InvitacionEmp::textoBotonCorreos(1, false), QString::fromUtf8("Enviar 1 invitación"));
    EXPECT_EQ(InvitacionEmp::textoBotonCorreos(3, false), "Enviar 3 invitaciones");
    // Zero takes the plural without a number.
    EXPECT_EQ(InvitacionEmp::textoBotonCorreos(0, false), "Enviar invitaciones");
}

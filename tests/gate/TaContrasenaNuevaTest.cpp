// The rules and the words every new-password form shares: when it may be saved, and the sentence
// for each refusal, a reset code's by its reason.
#include "gate/TaContrasenaNueva.h"

#include "platform/auth/Auth.h"

#include <gtest/gtest.h>

// Both tests are tables run through free functions, with no server or clock. The first feeds two
// passwords and a busy flag to taContrasenaLista; the second fills an auth::AuthError with a code
// and a motivo and compares the sentence that taMensajeContrasena picks.
TEST(TaContrasenaNueva, ListaParaGuardar)
{
    // Five characters are refused and six accepted, which fixes the minimum. "ñandú🙂" is 6
    // characters but 11 bytes in UTF-8, so the rows also cover text outside ASCII.
    const struct {
        const char *nueva, *repite;
        bool trabajando, lista;
    } casos[] = {
        {"secreta", "secreta", false, true},
        {"secreta", "secreto", false, false},
        {"corta", "corta", false, false},
        {"ñandú🙂", "ñandú🙂", false, true},   // six characters as a person counts them
        {"secreta", "secreta", true, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taContrasenaLista(QString::fromUtf8(c.nueva), QString::fromUtf8(c.repite), c.trabajando), c.lista)
            << c.nueva << " / " << c.repite;
    EXPECT_EQ(taTextoContrasenasDistintas(), QStringLiteral("Las dos contraseñas no coinciden."));
}

TEST(TaContrasenaNueva, FrasePorCadaRechazo)
{
    // With 17004 the motivo chooses the sentence, and an empty motivo reads like "codigo". The
    // other codes here come with an empty motivo, so their sentence follows from the number alone.
    const struct {
        int codigo;
        const char *motivo;
        const char *frase;
    } casos[] = {
        {17004, "codigo", "El código no es correcto. Revisa el correo y vuelve a escribirlo."},
        {17004, "", "El código no es correcto. Revisa el correo y vuelve a escribirlo."},
        {17004, "usado", "Ese código ya se usó. Pide otro con «Cambiar contraseña…»."},
        {17004, "contrasena", "Ese código ya no vale: tu contraseña cambió después de enviarlo. Pide otro con «Cambiar contraseña…»."},
        {17004, "caducado", "Ese código caducó: vale una hora. Pide otro con «Cambiar contraseña…»."},
        {17004, "agotado", "Ese código se probó demasiadas veces y ya no vale. Pide otro con «Cambiar contraseña…»."},
        {17014, "", "Por seguridad, vuelve a pedir el código y repite el cambio."},
        {17026, "", "Esa contraseña es muy corta o muy común."},
        {503, "", "No se pudo guardar la contraseña. Intenta de nuevo."},
    };
    for (const auto &c : casos) {
        auth::AuthError e;
        e.code = c.codigo;
        e.motivo = c.motivo;
        EXPECT_EQ(taMensajeContrasena(e), QString::fromUtf8(c.frase)) << c.codigo << " " << c.motivo;
    }
}

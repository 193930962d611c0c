// What a chat row offers: its context menu in order and its swipe buttons, by kind of chat.
#include "chat/AccionesChatLista.h"
#include "model/personas/TaDirectorio.h"
#include "model/personas/Persona.h"

#include <gtest/gtest.h>

namespace {

// The account the list is shown for. The same id fills miUid, the member list and the keys of
// noLeidos, and is passed to menuChatLista, so the cases differ from one another by the chat
// alone.
const QString yo = QStringLiteral("yo");

// A group that yo belongs to, with no pin, mute, archive or unread count set here. Each case
// changes just the fields it is about, so whatever is not overridden stays that of a group,
// esGrupoFlag included.
Chat base(const char *id)
{
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = QStringLiteral("Equipo");
    c.miUid = yo;
    c.miembros = {yo, QStringLiteral("otro")};
    c.esGrupoFlag = true;
    return c;
}

// Folds the separator into the title as a leading dash, so that comparing two lists checks the
// entries, their order and where the separators fall: "—Archivar" is Archivar with a line above
// it.
QStringList titulos(const QList<EntradaMenuChat> &m)
{
    QStringList r;
    for (const EntradaMenuChat &e : m)
        r << (e.separadorAntes ? QStringLiteral("—") : QString()) + e.titulo;
    return r;
}

// Joins title and symbol, as in "Fijar/pin.fill", so a button with the right text and the wrong
// icon fails too.
QStringList titulos(const QList<BotonDeslizarChat> &b)
{
    QStringList r;
    for (const BotonDeslizarChat &x : b)
        r << x.titulo + QLatin1Char('/') + x.simbolo;
    return r;
}

} // namespace

TEST(AccionesChatLista, MenuPorClaseDeChat)
{
    Chat grupo = base("g");
    Chat marcado = base("g2");
    marcado.fijado = marcado.silenciado = marcado.archivado = true;
    Chat porCuenta = base("g3");   // read marks say read, but the stored count is 2
    porCuenta.noLeidos.insert(yo, 2);
    Chat directo = base("d");
    directo.esGrupoFlag = false;
    directo.esDirecto = true;
    directo.otroUid = QStringLiteral("otro");
    // With yo as the other person too there is nobody to block: the block entry goes, and Fijar
    // arriba comes first without a separator.
    Chat directoConmigo = directo;
    directoConmigo.otroUid = yo;
    // This differs from the first group in its id alone, yet loses Silenciar, Archivar and Salir
    // del grupo: the id is what marks a support chat.
    Chat soporte = base("soporte_yo");
    // Muting and archiving are not offered for support, but undoing them is: once set, Activar
    // sonido and Desarchivar appear.
    Chat soporteCallado = soporte;
    soporteCallado.silenciado = soporteCallado.archivado = true;
    Chat canalAjeno = base("c");
    canalAjeno.esCanal = true;
    // Without yo among the members there is nothing to leave, so Salir del grupo is not expected.
    canalAjeno.miembros = {QStringLiteral("otro")};
    Chat nota = base("n");
    nota.esSolo = true;
    nota.soloUid = yo;

    const struct {
        const char *nombre;
        Chat c;
        bool bloqueado;
        // Used in the unblock title only: blocking says "a esta persona" even when the name is
        // known, and unblocking falls back to those words when it is empty.
        QString nombrePersona;
        QStringList esperado;
    } casos[] = {
        {"grupo", grupo, false, {},
         {"Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre", "—Salir del grupo"}},
        {"grupo con todas las marcas", marcado, false, {},
         {"Desfijar", "Activar sonido", "Marcar no leído", "—Desarchivar", "—Copiar nombre", "—Salir del grupo"}},
        {"no leído por la cuenta", porCuenta, false, {},
         {"Fijar arriba", "Silenciar", "Marcar leído", "—Archivar", "—Copiar nombre", "—Salir del grupo"}},
        {"directo", directo, false, "Beto",
         {"Bloquear a esta persona", "—Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
        {"directo bloqueado", directo, true, "Beto",
         {"Desbloquear a Beto", "—Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
        {"directo bloqueado sin nombre", directo, true, {},
         {"Desbloquear a esta persona", "—Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
        {"directo conmigo mismo", directoConmigo, false, {},
         {"Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
        {"soporte", soporte, false, {}, {"Fijar arriba", "Marcar no leído", "—Copiar nombre"}},
        {"soporte silenciado y archivado", soporteCallado, false, {},
         {"Fijar arriba", "Activar sonido", "Marcar no leído", "—Desarchivar", "—Copiar nombre"}},
        {"canal sin mí", canalAjeno, false, {},
         {"Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
        {"nota", nota, false, {}, {"Fijar arriba", "Silenciar", "Marcar no leído", "—Archivar", "—Copiar nombre"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(titulos(menuChatLista(c.c, yo, c.bloqueado, c.nombrePersona)), c.esperado) << c.nombre;

    // The destructive entries: block (while not blocked) and leave.
    const auto m = menuChatLista(directo, yo, false, {});
    EXPECT_TRUE(m.first().destructiva);
    EXPECT_FALSE(menuChatLista(directo, yo, true, {}).first().destructiva);
    EXPECT_TRUE(menuChatLista(grupo, yo, false, {}).last().destructiva);
}

TEST(AccionesChatLista, BotonesDeslizar)
{
    Chat grupo = base("g");
    Chat marcado = base("g2");
    marcado.fijado = marcado.silenciado = marcado.archivado = true;
    // The stored count turns the first button into Leído. The swipe functions receive no account
    // id, unlike menuChatLista; base sets miUid to the id this count is stored under.
    marcado.noLeidos.insert(yo, 2);
    Chat soporte = base("soporte_yo");
    EXPECT_EQ(titulos(deslizarFinal(grupo)),
              (QStringList{"No leído/envelope.badge.fill", "Silenciar/bell.slash.fill", "Archivar/archivebox.fill"}));
    EXPECT_EQ(titulos(deslizarFinal(marcado)),
              (QStringList{"Leído/envelope.open.fill", "Activar sonido/bell.fill", "Desarchivar/tray.and.arrow.up.fill"}));
    EXPECT_EQ(titulos(deslizarFinal(soporte)), QStringList{"No leído/envelope.badge.fill"});
    EXPECT_EQ(titulos(deslizarInicio(grupo)), QStringList{"Fijar/pin.fill"});
    EXPECT_EQ(titulos(deslizarInicio(marcado)), QStringList{"Desfijar/pin.slash.fill"});
    // Every tint carries white text at 4.5:1 at least.
    for (const BotonDeslizarChat &b : deslizarFinal(grupo) + deslizarInicio(grupo)) {
        const QColor c = b.color.actual();
        // 1.0 is the luminance of white. By the usual ratio, (1 + 0.05) / (L + 0.05) reaches 4.5
        // only while the tint's luminance L is about 0.183 or less, so a lighter tint fails here.
        EXPECT_GE(taContraste(1.0, taLuminancia(c.rgba())), 4.5) << b.titulo.toStdString();
    }
}

TEST(AccionesChatLista, NombreParaBloquear)
{
    TaDirectorio dir;
    Persona beto;
    beto.id = QStringLiteral("b");
    beto.nombre = QStringLiteral("Beto Ruiz");
    // The only person in the directory. Id "b" therefore gives Beto Ruiz over the chat's own
    // title, while "x" is not found and falls back to the title. Placeholder titles count as no
    // name, whatever their case ("CUENTA"), and give an empty string, for which menuChatLista has
    // its "esta persona" wording.
    dir.personas.insert(beto.id, beto);
    const struct {
        const char *nombre;
        QString titulo;
        QString otro;
        QString esperado;
    } casos[] = {
        {"del directorio", "Otro nombre", "b", "Beto Ruiz"},
        {"el título sin directorio", "Carla", "x", "Carla"},
        {"marcador 'Sin nombre'", "Sin nombre", "x", ""},
        {"marcador 'Cuenta'", "CUENTA", "x", ""},
    };
    for (const auto &c : casos) {
        Chat ch = base("d");
        ch.esDirecto = true;
        ch.titulo = c.titulo;
        ch.otroUid = c.otro;
        EXPECT_EQ(nombreParaBloqueo(ch, &dir), c.esperado) << c.nombre;
    }
}

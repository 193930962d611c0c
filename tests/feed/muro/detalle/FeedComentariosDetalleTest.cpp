// What the post detail's comments show and offer: the comments a reader sees, the header, a
// row's meta line, swipe buttons and menu, and the composer's mentions (the token typed, the
// members offered, a pick, a reply, the uids sent).
#include "feed/FeedComentariosDetalle.h"
#include "feed/FeedMiembrosStore.h"

#include "model/chats/FuncionesComunes.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {

// The text is derived from the id, and an empty autorUid stands for a comment without an author.
FeedComentarioPtr comentario(const QString &id, const QString &autorUid)
{
    FeedComentario c;
    c.id = id;
    c.autorUid = autorUid;
    c.texto = QStringLiteral("texto de ") + id;
    return std::make_shared<const FeedComentario>(c);
}

// Builds a member with its folded search fields already filled. Without a display name it takes
// the real one, and without either it becomes "Sin nombre".
FeedMiembro miembro(const QString &id, const QString &nombreReal, const QString &nombre = QString())
{
    FeedMiembro m;
    m.id = id;
    m.nombreReal = nombreReal;
    m.nombre = nombre.isEmpty() ? (nombreReal.isEmpty() ? QStringLiteral("Sin nombre") : nombreReal) : nombre;
    m.nombreFold = taPlegar(m.nombre).trimmed();
    // Holds the first word of the real name, folded: "Bea Ana" gives "bea". It stays empty without
    // a real name, even when there is a display name such as "@handle".
    m.primerFold = nombreReal.isEmpty() ? QString() : taPlegar(nombreReal.section(QLatin1Char(' '), 0, 0)).trimmed();
    return m;
}

QStringList ids(const QList<FeedComentarioPtr> &l)
{
    QStringList r;
    for (const auto &c : l)
        r << c->id;
    return r;
}

QStringList ids(const QList<FeedMiembro> &l)
{
    QStringList r;
    for (const auto &m : l)
        r << m.id;
    return r;
}

// Puts the disabled state into the title, so that one list comparison checks the entries, their
// order and whether they can be used.
QStringList titulos(const QList<AccionComentario> &l)
{
    QStringList r;
    for (const auto &a : l)
        r << a.titulo + (a.activa ? QString() : QStringLiteral(" (inactiva)"));
    return r;
}

} // namespace

TEST(ComentariosDetalle, LosDeAutoresBloqueadosNoSeVenPeroCuentan)
{
    // "beto" wrote two comments that are not adjacent, so hiding him must drop both and keep the
    // order of the rest; "c" has no author.
    const QList<FeedComentarioPtr> todos = {comentario("a", "ana"), comentario("b", "beto"), comentario("c", QString()),
                                            comentario("d", "beto"), comentario("e", "eva")};
    EXPECT_EQ(ids(feedComentariosVisibles(todos, {})), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(ids(feedComentariosVisibles(todos, {QStringLiteral("beto")})), QStringList({"a", "c", "e"}));
    // A blocked "" never hides a comment without an author.
    EXPECT_EQ(ids(feedComentariosVisibles(todos, {QString(), QStringLiteral("ana"), QStringLiteral("eva"), QStringLiteral("beto")})),
              QStringList({"c"}));
    // Zero is replaced by an invitation to write; another count is shown as its plain number.
    EXPECT_EQ(feedDetalleComentarios(0), QStringLiteral("Sé el primero"));
    EXPECT_EQ(feedDetalleComentarios(12), QStringLiteral("12"));
}

TEST(ComentariosDetalle, LineaMeta)
{
    // The clock is fixed at noon of the same day as the timestamp, so "Hoy" does not depend on
    // when the test runs.
    RelojFalso reloj{QDateTime(QDate(2026, 12, 29), QTime(12, 0))};
    const QDateTime hoy(QDate(2026, 12, 29), QTime(9, 5));
    // A missing part takes its " · " with it, as the rows without a puesto show. A comment without
    // a timestamp reads "ahora", and the hour has no leading zero.
    const struct {
        QString puesto;
        std::optional<QDateTime> ts;
        bool editado;
        QString esperado;
    } casos[] = {
        {QStringLiteral("Diseño"), hoy, false, QStringLiteral("Diseño · Hoy a las 9:05")},
        {QString(), hoy, true, QStringLiteral("Hoy a las 9:05 · editado")},
        {QStringLiteral("Ventas"), std::nullopt, false, QStringLiteral("Ventas · ahora")},
        {QString(), std::nullopt, true, QStringLiteral("ahora · editado")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(feedMetaComentario(c.puesto, c.ts, c.editado, reloj), c.esperado) << c.esperado.toStdString();
}

TEST(ComentariosDetalle, AccionesDeLaFilaSegunQuienLee)
{
    // The reader is "yo" in each case. Without permission to comment, the left swipe loses
    // "Responder" altogether, while the menu keeps it and the emoji entry disabled. A comment
    // without an author offers nothing that needs one: no report and no block. The blocked flag
    // turns "Bloquear" into "Desbloquear".
    const struct {
        const char *caso;
        QString autorUid;
        bool soyAdmin, puedeComentar, bloqueado;
        QStringList izquierda, derecha, menu;
    } casos[] = {
        {"mío", "yo", false, true, false, {"Responder"}, {"Editar", "Eliminar"},
         {"Reaccionar con…", "Responder", "Copiar", "Editar", "Eliminar"}},
        {"de otro, administrador", "ana", true, true, false, {"Responder"}, {"Eliminar", "Reportar"},
         {"Reaccionar con…", "Responder", "Copiar", "Eliminar", "Reportar comentario", "Bloquear a Ana Ruiz"}},
        {"de otro, miembro", "ana", false, true, true, {"Responder"}, {"Reportar"},
         {"Reaccionar con…", "Responder", "Copiar", "Reportar comentario", "Desbloquear a Ana Ruiz"}},
        {"sin autor", "", false, true, false, {"Responder"}, {}, {"Reaccionar con…", "Responder", "Copiar"}},
        {"sin poder comentar", "ana", false, false, false, {}, {"Reportar"},
         {"Reaccionar con… (inactiva)", "Responder (inactiva)", "Copiar", "Reportar comentario", "Bloquear a Ana Ruiz"}},
    };
    for (const auto &c : casos) {
        FeedComentario fc;
        fc.autorUid = c.autorUid;
        ContextoComentario x{QStringLiteral("yo"), c.soyAdmin, c.puedeComentar, c.bloqueado, QStringLiteral("Ana Ruiz")};
        EXPECT_EQ(titulos(feedDeslizarComentarioIzquierda(fc, x)), c.izquierda) << c.caso;
        EXPECT_EQ(titulos(feedDeslizarComentarioDerecha(fc, x)), c.derecha) << c.caso;
        EXPECT_EQ(titulos(feedMenuComentario(fc, x)), c.menu) << c.caso;
    }
    // The destructive entries and the dividers of another's comment.
    FeedComentario ajeno;
    ajeno.autorUid = QStringLiteral("ana");
    // An administrator reading another's comment gets delete, report and block together, so the
    // three destructive entries can be checked in one menu.
    const QList<AccionComentario> menu = feedMenuComentario(ajeno, {QStringLiteral("yo"), true, true, false, QStringLiteral("esta persona")});
    QStringList destructivas, separadas;
    for (const AccionComentario &a : menu) {
        if (a.destructiva)
            destructivas << a.id;
        if (a.separadorAntes)
            separadas << a.id;
    }
    EXPECT_EQ(destructivas, QStringList({"eliminar", "reportar", "bloquear"}));
    // The dividers split the menu into three groups: the reaction; reply, copy and delete; report
    // and block.
    EXPECT_EQ(separadas, QStringList({"responder", "reportar"}));
    EXPECT_EQ(menu.last().titulo, QStringLiteral("Bloquear a esta persona"));
}

TEST(ComentariosDetalle, TokenDeMencion)
{
    // No token and an empty token are different answers: std::nullopt means no mention is being
    // typed, while a lone "@" is an open mention with nothing after it yet, which is enough to
    // offer members.
    const struct {
        QString texto;
        std::optional<QString> token;
    } casos[] = {
        {QString(), std::nullopt},
        {QStringLiteral("@"), QString()},
        {QStringLiteral("hola @an"), QStringLiteral("an")},
        {QStringLiteral("abc@de"), std::nullopt},              // an address, not a mention
        {QStringLiteral("@ana luego"), std::nullopt},          // closed by a space
        {QStringLiteral("@ab @"), QString()},                   // only the last "@" counts
        {QStringLiteral("hola\u00A0@x"), QStringLiteral("x")},  // after a no-break space
        {QStringLiteral("@a\tb"), std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(feedTokenMencionActivo(c.texto), c.token) << c.texto.toStdString();
}

TEST(ComentariosDetalle, SugerenciasPorPrefijoSeisComoMucho)
{
    // The list order matters, since suggestions keep it. "h" has just a handle and "sn" no name at
    // all, so neither may appear, although "h" comes first.
    QList<FeedMiembro> gente = {miembro("h", QString(), QStringLiteral("@handle")), miembro("ana", QStringLiteral("Ana Ruiz")),
                                miembro("an2", QStringLiteral("Ánxela Pérez")), miembro("bea", QStringLiteral("Bea Ana")),
                                miembro("sn", QString())};
    // With these there are nine members with a real name, so a bare "@" must be cut: ana, an2, bea
    // and the first three Zoes make six.
    for (int i = 0; i < 6; ++i)
        gente << miembro(QStringLiteral("z%1").arg(i), QStringLiteral("Zoe %1").arg(i));
    // "@AN" finds "Ánxela" because case and accents are folded, but not "Bea Ana", whose first
    // name does not begin that way. "@bea a" offers nobody, as the space has closed the mention.
    const struct {
        QString texto;
        QStringList esperados;
    } casos[] = {
        {QStringLiteral("@"), {"ana", "an2", "bea", "z0", "z1", "z2"}},   // the first six with a name
        {QStringLiteral("hola @AN"), {"ana", "an2"}},                       // folded, by prefix, never inside a word
        {QStringLiteral("@bea a"), {}},
        {QStringLiteral("@zoe"), {"z0", "z1", "z2", "z3", "z4", "z5"}},
        {QStringLiteral("@han"), {}},                                       // a handle alone is never offered
        {QStringLiteral("x@an"), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ids(feedSugerenciasMencion(c.texto, gente)), c.esperados) << c.texto.toStdString();
}

TEST(ComentariosDetalle, ElegirResponderYEnviarMenciones)
{
    // The open token is replaced by the first name and a trailing space, so "@an" becomes "@Ana "
    // and the mention is closed. With no open token there is nothing to replace, and the
    // placeholder "Sin nombre" is refused even after a bare "@".
    EXPECT_EQ(feedTextoConMencion(QStringLiteral("Mira @an"), QStringLiteral("Ana Ruiz")), QStringLiteral("Mira @Ana "));
    EXPECT_EQ(feedTextoConMencion(QStringLiteral("Mira"), QStringLiteral("Ana Ruiz")), std::nullopt);
    EXPECT_EQ(feedTextoConMencion(QStringLiteral("@"), QStringLiteral("Sin nombre")), std::nullopt);
    // A reply starts with the first word of the name alone, and a person without a usable name
    // gives no text.
    EXPECT_EQ(feedTextoRespuesta(QStringLiteral("Ana María Ruiz")), QStringLiteral("@Ana "));
    EXPECT_EQ(feedTextoRespuesta(QStringLiteral("Sin nombre")), std::nullopt);
    EXPECT_EQ(feedTextoRespuesta(QString()), std::nullopt);

    // Two members share the first name Ana and one of them is the sender, "yo", which is what
    // makes a typed "@Ana" ambiguous.
    const QList<FeedMiembro> gente = {miembro("yo", QStringLiteral("Ana Gil")), miembro("ana", QStringLiteral("Ana Ruiz")),
                                      miembro("beto", QStringLiteral("Beto Sanz"))};
    // "@Ana" typed by hand mentions every Ana but me; picked, only the one picked.
    EXPECT_EQ(feedMencionesAEnviar(QStringLiteral("Hola @Ana y @beto"), gente, {}, QStringLiteral("yo")), QStringList({"ana", "beto"}));
    EXPECT_EQ(feedMencionesAEnviar(QStringLiteral("Hola @Ana"), gente, {QStringLiteral("yo")}, QStringLiteral("yo")), QStringList());
    EXPECT_EQ(feedMencionesAEnviar(QStringLiteral("Hola @Ana"), gente, {QStringLiteral("ana")}, QStringLiteral("yo")), QStringList({"ana"}));
    // A pick whose name was deleted is not sent.
    EXPECT_EQ(feedMencionesAEnviar(QStringLiteral("Hola"), gente, {QStringLiteral("beto")}, QStringLiteral("yo")), QStringList());
}

// The chat list's rows follow each new list with single-row changes, never a reset.
#include "chat/BorradoresStore.h"
#include "chat/ListaChatsModelo.h"
#include "model/personas/Persona.h"
#include "model/chats/FechasChat.h"
#include "model/personas/TaDirectorio.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

namespace {

// Leaves the time and the user ids unset, so tests that depend on them must fill them in. Two
// calls with the same arguments give equal contents.
Chat chat(const char *id, const char *previa = "")
{
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = c.id.toUpper();
    c.ultimoMensaje = QString::fromUtf8(previa);
    return c;
}

QList<Chat> lista(std::initializer_list<const char *> ids)
{
    QList<Chat> r;
    for (const char *id : ids)
        r << chat(id);
    return r;
}

// Reads only the chat id, so it suits lists without section headers; compare ids in the other test
// of this model, which marks them.
QStringList filas(const ListaChatsModelo &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.index(i).data(ListaChatsModelo::IdRol).toString();
    return r;
}

} // namespace

TEST(ListaChatsModelo, CambiosSinReinicio)
{
    const struct {
        const char *nombre;
        QList<Chat> antes, despues;
    } casos[] = {
        {"vacía a llena", {}, lista({"a", "b", "c"})},
        {"uno nuevo arriba", lista({"a", "b"}), lista({"n", "a", "b"})},
        {"uno sube", lista({"a", "b", "c"}), lista({"c", "a", "b"})},
        {"uno se va", lista({"a", "b", "c"}), lista({"a", "c"})},
        {"todo junto", lista({"a", "b", "c", "d"}), lista({"d", "x", "b", "a"})},
        {"llena a vacía", lista({"a", "b"}), {}},
    };
    for (const auto &c : casos) {
        ListaChatsModelo m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.aplicar(c.antes);
        // Starts once the old rows are in, so it counts only what the second call does.
        QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
        m.aplicar(c.despues);
        QStringList esperado;
        for (const Chat &x : c.despues)
            esperado << x.id;
        EXPECT_EQ(filas(m), esperado) << c.nombre;
        EXPECT_EQ(reinicios.count(), 0) << c.nombre;
    }
}

TEST(ListaChatsModelo, UnCambioDeUnChatTocaSoloSuFila)
{
    ListaChatsModelo m;
    m.aplicar(lista({"a", "b", "c"}));
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    // All three records are built anew, yet only row 1 may be told: rows are matched by id and
    // compared by contents, not by being the same object.
    QList<Chat> nueva = lista({"a", "b", "c"});
    nueva[1].ultimoMensaje = QStringLiteral("hola");
    m.aplicar(nueva);
    // Stops the test here if nothing was told, since the next line reads the first signal.
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::PreviaRol).toString(), "hola");
    m.aplicar(nueva);
    EXPECT_EQ(cambios.count(), 1);   // the same list changes nothing
}

TEST(ListaChatsModelo, ConteoDelBadge)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    // The author decides first: a message of the user's own counts 0 even with 4 stored. For
    // another's message, a read time after it also gives 0 over the stored 4, and an unread one
    // counts at least 1 when the stored count is still 0.
    const struct {
        const char *nombre;
        QString autor;
        std::optional<QDateTime> leido;
        qint64 noLeidos;
        int esperado;
    } casos[] = {
        {"de otro, sin leer, contado", "u2", std::nullopt, 4, 4},
        {"de otro, sin leer, aún sin contar", "u2", std::nullopt, 0, 1},
        {"leído después", "u2", t0.addSecs(5), 4, 0},
        {"mío", "u1", std::nullopt, 4, 0},
    };
    for (const auto &c : casos) {
        Chat x = chat("a");
        x.miUid = QStringLiteral("u1");
        x.ultimoAutorUid = c.autor;
        x.ultimoTs = t0;
        x.leidoMio = c.leido;
        // The stored count is kept per user, so it goes under the same id as miUid.
        x.noLeidos.insert(QStringLiteral("u1"), c.noLeidos);
        EXPECT_EQ(ListaChatsModelo::conteo(x), c.esperado) << c.nombre;
    }
}

TEST(ListaChatsModelo, LoQueMuestraCadaFila)
{
    // Holds only u2. The user's own id, u1, needs no entry, as it shows as "Tú"; u9 is left out to
    // give an empty secondary text.
    TaDirectorio dir;
    Persona beto;
    beto.id = QStringLiteral("u2");
    beto.nombre = QStringLiteral("Beto Ruiz");
    beto.puesto = QStringLiteral("Diseñador");
    dir.personas.insert(beto.id, beto);
    BorradoresStore borradores;
    // Stored under the chat's id, which is how the row for "conBorrador" finds it.
    borradores.guardar(QStringLiteral("conBorrador"), QStringLiteral("a medias"));

    // Base for the cases: a group whose last message is by u2. The preview carries bold marks that
    // the row must show without, and the initials are set so that a plain group has no avatar
    // symbol.
    const auto grupo = [](const char *id) {
        Chat c = chat(id, "**hola** a todos");
        c.miUid = QStringLiteral("u1");
        c.esGrupoFlag = true;
        c.iniciales = QStringLiteral("EQ");
        c.ultimoAutorUid = QStringLiteral("u2");
        return c;
    };
    Chat mio = grupo("mio");
    mio.ultimoAutorUid = QStringLiteral("u1");
    // Differs from mio, apart from the id, in having a time and a zero unread count for u2; with
    // these the tick expected goes from enviado to leido.
    Chat leidoPorTodos = mio;
    leidoPorTodos.id = QStringLiteral("leidoPorTodos");
    leidoPorTodos.ultimoTs = QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
    leidoPorTodos.noLeidos.insert(QStringLiteral("u2"), 0);
    Chat sistema = grupo("sistema");
    sistema.ultimoAutorUid = QStringLiteral("sistema");
    Chat desconocido = grupo("desconocido");
    desconocido.ultimoAutorUid = QStringLiteral("u9");
    // The draft and the tick are separate roles: this row expects both, enviado as in mio and the
    // draft mark set.
    Chat conBorrador = mio;
    conBorrador.id = QStringLiteral("conBorrador");
    Chat directo = grupo("directo");
    directo.esGrupoFlag = false;
    directo.esDirecto = true;
    // For a direct chat the second text comes from the other person's job in the directory, with
    // its mark set, and not from the author of the message.
    directo.otroUid = QStringLiteral("u2");
    Chat canal = grupo("canal");
    // The initials are still set, so this case also shows that the channel symbol is given in
    // spite of them. The emptied message must read "Sin mensajes".
    canal.esCanal = true;
    canal.ultimoMensaje.clear();
    Chat espacio = grupo("espacio");
    // With a space id alone the chat is typed "Espacio"; with grupoDeEspacio as well, as in the
    // next case, it is typed "Grupo".
    espacio.espacioId = QStringLiteral("s1");
    Chat grupoEspacio = grupo("grupoEspacio");
    grupoEspacio.espacioId = QStringLiteral("s1");
    grupoEspacio.grupoDeEspacio = true;
    // Without initials the avatar falls back to the group symbol.
    grupoEspacio.iniciales.clear();
    Chat nota = grupo("nota");
    nota.esGrupoFlag = false;
    nota.esSolo = true;
    nota.soloUid = QStringLiteral("u1");
    // The expected symbol and label are taken from notaTipoInfo, so this case checks that the row
    // uses that table, not what the table says.
    nota.notaTipo = QStringLiteral("idea");

    const struct {
        const char *nombre;
        Chat c;
        QString secundaria;
        bool marca;
        ReciboFila recibo;
        bool borrador;
        QString simbolo;
        QString tipo;
        QString previa;
    } casos[] = {
        {"grupo de otro", grupo("g"), "Beto Ruiz", false, ReciboFila::ninguno, false, "", "Grupo", "hola a todos"},
        {"grupo mío", mio, "Tú", false, ReciboFila::enviado, false, "", "Grupo", "hola a todos"},
        {"grupo mío leído por todos", leidoPorTodos, "Tú", false, ReciboFila::leido, false, "", "Grupo", "hola a todos"},
        {"autor sistema", sistema, "", false, ReciboFila::ninguno, false, "", "Grupo", "hola a todos"},
        {"autor fuera del directorio", desconocido, "", false, ReciboFila::ninguno, false, "", "Grupo", "hola a todos"},
        {"con borrador: sin recibo", conBorrador, "Tú", false, ReciboFila::enviado, true, "", "Grupo", "hola a todos"},
        {"directo: el puesto", directo, "Diseñador", true, ReciboFila::ninguno, false, "", "Directo", "hola a todos"},
        {"canal sin mensajes", canal, "Beto Ruiz", false, ReciboFila::ninguno, false, "megaphone.fill", "Canal", "Sin mensajes"},
        {"espacio", espacio, "Beto Ruiz", false, ReciboFila::ninguno, false, "square.grid.2x2.fill", "Espacio", "hola a todos"},
        {"grupo de un espacio sin iniciales", grupoEspacio, "Beto Ruiz", false, ReciboFila::ninguno, false, "person.2.fill",
         "Grupo", "hola a todos"},
        {"nota", nota, "", false, ReciboFila::ninguno, false, notaTipoInfo(QStringLiteral("idea")).simbolo,
         notaTipoInfo(QStringLiteral("idea")).label, "hola a todos"},
    };
    // One model serves all the cases, each call replacing the single row. The directory and the
    // drafts are handed over by address and declared earlier, so they outlive it.
    ListaChatsModelo m;
    m.fijarDirectorio(&dir);
    m.fijarBorradores(&borradores);
    for (const auto &c : casos) {
        m.aplicar({c.c});
        const QModelIndex i = m.index(0);
        EXPECT_EQ(i.data(ListaChatsModelo::SecundariaRol).toString(), c.secundaria) << c.nombre;
        EXPECT_EQ(i.data(ListaChatsModelo::SecundariaMarcaRol).toBool(), c.marca) << c.nombre;
        // The role carries the tick as an int, so it is cast back to compare.
        EXPECT_EQ(ReciboFila(i.data(ListaChatsModelo::ReciboRol).toInt()), c.recibo) << c.nombre;
        EXPECT_EQ(i.data(ListaChatsModelo::BorradorRol).toBool(), c.borrador) << c.nombre;
        EXPECT_EQ(i.data(ListaChatsModelo::SimboloAvatarRol).toString(), c.simbolo) << c.nombre;
        EXPECT_EQ(i.data(ListaChatsModelo::TipoRol).toString(), c.tipo) << c.nombre;
        EXPECT_EQ(i.data(ListaChatsModelo::PreviaRol).toString(), c.previa) << c.nombre;
    }
    // The user's last message not yet acknowledged: no tick; the clock while there is no connection.
    Chat pendiente = mio;
    pendiente.pendiente = true;
    m.aplicar({pendiente});
    EXPECT_EQ(ReciboFila(m.index(0).data(ListaChatsModelo::ReciboRol).toInt()), ReciboFila::ninguno);
    // The row is not applied again: the connection state alone turns no tick into the clock.
    m.fijarSinConexion(true);
    EXPECT_EQ(ReciboFila(m.index(0).data(ListaChatsModelo::ReciboRol).toInt()), ReciboFila::esperando);
    // Still without connection, but this record is not pending, so it shows as sent: the clock is
    // only for what waits.
    m.aplicar({mio});
    EXPECT_EQ(ReciboFila(m.index(0).data(ListaChatsModelo::ReciboRol).toInt()), ReciboFila::enviado);
    m.fijarSinConexion(false);
    // The tag goes while the list's filter is not "Todos".
    m.fijarMostrarTipo(false);
    EXPECT_EQ(m.index(0).data(ListaChatsModelo::TipoRol).toString(), "");
}

// Every row is told only when a chat gains or loses its draft; typing into a draft repaints the
// one row that shows it, with the draft's text (never the last message sent).
TEST(ListaChatsModelo, ElBorradorRepintaSoloAlGanarloOPerderlo)
{
    BorradoresStore borradores;
    ListaChatsModelo m;
    m.fijarBorradores(&borradores);
    m.aplicar(lista({"a", "b"}));
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    // The first letter gives b its draft, so a single signal spans rows 0 to 1.
    borradores.guardar("b", "h");
    EXPECT_EQ(cambios.count(), 1);
    // Taking the signal out empties the spy, so the next count of 1 stands for the next save
    // alone.
    EXPECT_EQ(cambios.takeFirst().at(1).toModelIndex().row(), 1);   // from row 0 to the last
    borradores.guardar("b", "ho");
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios.front().at(0).toModelIndex().row(), 1);       // row b alone
    EXPECT_EQ(cambios.front().at(1).toModelIndex().row(), 1);
    cambios.clear();
    borradores.guardar("b", "ho");                                   // the same text: nothing
    EXPECT_EQ(cambios.count(), 0);
    // The key has the chat's id as its start but is not the id. The two saves together may give
    // one signal, and row b must go on showing "ho", not the thread's text.
    borradores.guardar("b#hilo#m1", "en el hilo");                   // a thread's draft marks no row
    borradores.guardar("b#hilo#m1", "en el hilo, más");
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_TRUE(m.index(1).data(ListaChatsModelo::BorradorRol).toBool());
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::BorradorTextoRol).toString(), "ho");
    EXPECT_FALSE(m.index(0).data(ListaChatsModelo::BorradorRol).toBool());
    EXPECT_EQ(m.index(0).data(ListaChatsModelo::BorradorTextoRol).toString(), "");
    // On one line, its white space runs as one space; a long draft only by its start.
    borradores.guardar("b", "  @Car\n\n  ven   ");
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::BorradorTextoRol).toString(), "@Car ven");
    borradores.guardar("b", QString(100000, QLatin1Char('x')));
    // Only a bound is checked, not the exact cut, so the length kept can change below 1000.
    EXPECT_LT(m.index(1).data(ListaChatsModelo::BorradorTextoRol).toString().size(), 1000);
    // Emptied: the mark and its text go, and the row shows its last message again.
    borradores.guardar("b", " ");
    EXPECT_FALSE(m.index(1).data(ListaChatsModelo::BorradorRol).toBool());
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::BorradorTextoRol).toString(), "");
}

TEST(ListaChatsModelo, EncabezadosDeEspacioSinReinicio)
{
    ListaChatsModelo m;
    QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Set before any row is applied, so the count at the end covers the fill, the grouping and the
    // return to a plain list.
    QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
    const QList<Chat> abc = lista({"a", "b", "c"});
    m.aplicar(abc);
    // Gives Beta, c, Alfa, a, b at rows 0 to 4: headers come in and the chats change order in the
    // same call.
    m.aplicarFilas({FilaLista::deEspacio("s2", "Beta"), FilaLista::deChat(abc[2]), FilaLista::deEspacio("s1", "Alfa"),
                    FilaLista::deChat(abc[0]), FilaLista::deChat(abc[1])});
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.index(0).data(ListaChatsModelo::EncabezadoRol).toString(), "Beta");
    EXPECT_EQ(m.index(2).data(ListaChatsModelo::EspacioRol).toString(), "s1");
    // A header must not be selectable, since there is no chat behind it to open.
    EXPECT_EQ(m.index(2).flags() & Qt::ItemIsSelectable, Qt::NoItemFlags);
    // Row numbers count the headers, so "a" is at 3, while filasDeChat leaves them out and gives 3
    // chats for 5 rows.
    EXPECT_EQ(m.fila("a"), 3);
    // Callers must be ready for null here: a header's row is valid but has no chat.
    EXPECT_EQ(m.chatEn(0), nullptr);
    EXPECT_EQ(m.filasDeChat(), 3);
    // A plain list takes the headers away along with c, and puts b before a.
    m.aplicar(lista({"b", "a"}));
    EXPECT_EQ(filas(m), (QStringList{"b", "a"}));
    EXPECT_EQ(reinicios.count(), 0);
}

TEST(ListaChatsModelo, LasHorasSeReescribenPasadaLaMedianoche)
{
    // Half a minute before local midnight, on a clock that moves only when the test advances it.
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 30), Qt::LocalTime));
    ListaChatsModelo m;
    // Given before the rows, so their times are written against the fake clock from the start.
    m.fijarReloj(&reloj);
    Chat hoy = chat("hoy");
    hoy.ultimoTs = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime);
    Chat anteayer = chat("anteayer");
    // Thirteen days before the clock's date, far enough back for its text to stay the same across
    // midnight, which makes it the row that must not be told.
    anteayer.ultimoTs = QDateTime(QDate(2026, 2, 20), QTime(9, 0), Qt::LocalTime);
    m.aplicar({hoy, anteayer});
    const QString antigua = m.index(1).data(ListaChatsModelo::HoraRol).toString();
    ASSERT_EQ(m.index(0).data(ListaChatsModelo::HoraRol).toString(), fmtHoraLista(hoy.ultimoTs, reloj));
    ASSERT_NE(m.index(0).data(ListaChatsModelo::HoraRol).toString(), "Ayer");

    // One task, at a second past the next local midnight: nothing polls before it.
    EXPECT_EQ(m.msHastaMedianoche(), 31000);
    EXPECT_EQ(reloj.pendientes(), 1);
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    // Reaches 00:00:00 exactly, one second short of the task, so nothing may change yet.
    reloj.avanzar(30000);
    EXPECT_EQ(cambios.count(), 0);
    reloj.avanzar(1000);
    EXPECT_EQ(m.index(0).data(ListaChatsModelo::HoraRol).toString(), "Ayer");
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::HoraRol).toString(), antigua);
    ASSERT_EQ(cambios.count(), 1);   // only the row whose text changed
    EXPECT_EQ(cambios.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(cambios.at(0).at(1).toModelIndex().row(), 0);
    // Naming the one role tells the view that the rest of the row is as it was.
    EXPECT_EQ(cambios.at(0).at(2).value<QList<int>>(), QList<int>({ListaChatsModelo::HoraRol}));
    // The next midnight is planned again, a day later.
    EXPECT_EQ(reloj.pendientes(), 1);
    // It is now 00:00:01, so midnight is 86399 s away; with the extra second that makes a full
    // day, 86400000 ms.
    EXPECT_EQ(m.msHastaMedianoche(), 24 * 3600 * 1000 - 1000 + 1000);
    // Lands on 7 March at 00:00:01. The chat of the 5th is now two days old, so "Ayer" gives way
    // to the short name of its weekday.
    reloj.avanzar(24 * 3600 * 1000);
    EXPECT_EQ(m.index(0).data(ListaChatsModelo::HoraRol).toString(),
              QLocale().dayName(hoy.ultimoTs->date().dayOfWeek(), QLocale::ShortFormat));
}

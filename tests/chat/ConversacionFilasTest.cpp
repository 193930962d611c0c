// The rows of the message list (runs, days, the unread divider, search, blocked people), the
// list model's change sets, the delegate's size cache and the plain painter.
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/FilasConversacion.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/TaPintorSencillo.h"
#include "model/chats/FechasChat.h"
#include "support/RelojFalso.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {
// 2026-03-05 10:00 local time, plus minutes.
std::optional<QDateTime> hora(int minutos)
{
    // A date and time built without a zone is local time in Qt. The cast widens the minutes before
    // the multiplication, so the seconds are computed in 64 bits. hora(5) is 10:05.
    return QDateTime(QDate(2026, 3, 5), QTime(10, 0)).addSecs(qint64(minutos) * 60);
}

Mensaje msg(const QString &id, const QString &autor, std::optional<QDateTime> ts, const QString &texto = {})
{
    // Fills in what a case leaves out: msg("a", "ana", hora(0)) gets the name "ANA" and the text
    // "texto a". An empty texto counts as left out, so a message without text can't be built here.
    Mensaje m;
    m.id = id;
    m.autorUid = autor;
    m.autorNombre = autor.toUpper();
    m.ts = ts;
    m.texto = texto.isEmpty() ? QStringLiteral("texto ") + id : texto;
    return m;
}

// "clave:flags" per row: D a day separator, N the unread divider, and for messages "[ab]" with a
// for opens a run and b for closes a run.
QStringList resumen(const QList<TaFilaMensaje> &filas)
{
    QStringList r;
    for (const TaFilaMensaje &f : filas) {
        // Separators carry no key in the summary, so an expected list checks where they fall, not
        // which day they name. A run of two reads "a:a-", "b:-b"; a run of one reads "c:ab", since
        // the same row opens and closes it.
        switch (f.tipo) {
        case TaFilaMensaje::Tipo::separadorDia:
            r << QStringLiteral("D");
            break;
        case TaFilaMensaje::Tipo::divisorNoLeidos:
            r << QStringLiteral("N");
            break;
        case TaFilaMensaje::Tipo::subida:
            r << QStringLiteral("S:") + f.texto;
            break;
        case TaFilaMensaje::Tipo::mensaje:
            r << f.clave + QLatin1Char(':') + (f.inicioRacha ? QLatin1Char('a') : QLatin1Char('-')) +
                     (f.finRacha ? QLatin1Char('b') : QLatin1Char('-'));
            break;
        }
    }
    return r;
}

QList<TaFilaMensaje> filas(const QList<Mensaje> &ms, std::optional<QDateTime> leido = std::nullopt,
                           const QString &busqueda = {})
{
    TaEntradaFilas e;
    // The search text is used twice: here it picks the messages, and below it goes to the row
    // builder, which needs it to decide on the divider. Passing it in one place would test a state
    // where the two disagree.
    e.filtrados = mensajesFiltrados(taCompartidos(ms), busqueda);
    // Cases write the user's own messages with the author "yo"; the divider skips those.
    e.miUid = QStringLiteral("yo");
    e.leidoAlAbrir = leido;
    e.busqueda = busqueda;
    return filasConversacion(e);
}
} // namespace

TEST(FilasConversacion, RachasDiasYDivisor)
{
    const QDateTime medianoche = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
    const struct {
        const char *caso;
        QList<Mensaje> mensajes;
        std::optional<QDateTime> leido;
        QString busqueda;
        // Expected rows in the form resumen gives. A day separator also ends a run, so the two
        // messages two minutes apart across midnight read "a:ab" and "b:ab".
        QStringList esperado;
    } casos[] = {
        {"one author twice, then another",
         {msg("a", "ana", hora(0)), msg("b", "ana", hora(1)), msg("c", "bea", hora(2))},
         std::nullopt,
         {},
         {"D", "a:a-", "b:-b", "c:ab"}},
        {"either side of midnight: a new day and a new run",
         {msg("a", "ana", medianoche.addSecs(-60)), msg("b", "ana", medianoche.addSecs(60))},
         std::nullopt,
         {},
         {"D", "a:ab", "D", "b:ab"}},
        {"no times in sequence are one day; with and without a time are two",
         {msg("a", "ana", std::nullopt), msg("b", "ana", std::nullopt), msg("c", "ana", hora(0))},
         std::nullopt,
         {},
         {"D", "a:a-", "b:-b", "D", "c:ab"}},
        {"the divider before the first newer message from someone else",
         {msg("a", "bea", hora(0)), msg("b", "yo", hora(5)), msg("c", "bea", hora(6))},
         hora(1),
         {},
         {"D", "a:ab", "b:ab", "N", "c:ab"}},
        {"a read mark equal to the time is not newer",
         {msg("a", "bea", hora(1)), msg("b", "bea", hora(2))},
         hora(1),
         {},
         {"D", "a:a-", "N", "b:-b"}},
        {"a search of spaces hides the divider",
         {msg("a", "bea", hora(0)), msg("b", "bea", hora(6))},
         hora(1),
         QStringLiteral("  "),
         {"D", "a:a-", "b:-b"}},
        {"search: any letter case",
         {msg("a", "bea", hora(0), "Hola Mundo"), msg("b", "bea", hora(1), "adiós")},
         std::nullopt,
         QStringLiteral(" MUNDO\t"),
         {"D", "a:ab"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(resumen(filas(c.mensajes, c.leido, c.busqueda)), c.esperado) << c.caso;

    // Deleted messages never carry the divider.
    QList<Mensaje> ms{msg("a", "bea", hora(5)), msg("b", "bea", hora(6))};
    // Both messages are newer than the 10:01 mark. With "a" deleted, the anchor moves on to "b"
    // rather than disappearing.
    ms[0].eliminado = true;
    EXPECT_EQ(anclaNoLeidos(taCompartidos(ms), "yo", hora(1), {}), QStringLiteral("b"));
    // Without a read mark there is no anchor at all, however many messages others wrote.
    EXPECT_EQ(anclaNoLeidos(taCompartidos(ms), "yo", std::nullopt, {}), std::nullopt);
}

TEST(FilasConversacion, BloqueadosYSubidas)
{
    const QList<Mensaje> ms{msg("a", "malo", hora(0)), msg("b", "yo", hora(1)), msg("c", "", hora(2)),
                            msg("d", "bea", hora(3))};
    QStringList quedan;
    // The user's own uid is put in the blocked set on purpose: "b" has to survive that. Of the
    // four messages, "a" alone goes.
    for (const Mensaje &m : mensajesVisibles(taCompartidos(ms), {QStringLiteral("malo"), QStringLiteral("yo")}, "yo"))
        quedan << m.id;
    EXPECT_EQ(quedan, QStringList({"b", "c", "d"}));   // the user's own and authorless stay
    EXPECT_EQ(mensajesVisibles(taCompartidos(ms), {}, "yo").size(), 4);

    TaEntradaFilas e;
    // The messages are set directly, without the search filter, and no read mark is given, so no
    // divider is expected among the rows.
    e.filtrados = {msg("a", "bea", hora(0))};
    e.miUid = "yo";
    e.subidas = {TaSubidaEnCurso{"u1", "foto.jpg", 0.5}};
    const QList<TaFilaMensaje> f = filasConversacion(e);
    // Uploads come after the messages and under the same day, with no separator of their own.
    EXPECT_EQ(resumen(f), QStringList({"D", "a:ab", "S:foto.jpg"}));
    // The key is the upload's id behind a prefix, which keeps it apart from a message whose id is
    // also "u1".
    EXPECT_EQ(f.last().clave, "envio-u1");
    EXPECT_EQ(f.last().progreso, 0.5);
}

namespace {
QList<TaFilaMensaje> filasDe(const QStringList &claves, const QString &sufijo = {})
{
    QList<TaFilaMensaje> r;
    for (const QString &c : claves) {
        TaFilaMensaje f;
        f.clave = c;
        f.mensaje.editar().id = c;
        // The suffix changes the text and leaves the key alone, so two calls can give the same row
        // with different content: filasDe({"q"}) and filasDe({"q"}, " editado").
        f.mensaje.editar().texto = c + sufijo;
        r << f;
    }
    return r;
}
QStringList clavesDe(const MensajesModelo &m)
{
    QStringList r;
    for (const TaFilaMensaje &f : m.filas())
        r << f.clave;
    return r;
}
} // namespace

TEST(MensajesModelo, CambiosSinReinicio)
{
    MensajesModelo m;
    // Attached before the first fill, so the model's signals and indexes are checked from the
    // empty state on. In Fatal mode a broken model rule aborts the run at the place it happens.
    QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // This fill comes before the spies exist, so none of them counts it.
    m.aplicar(filasDe({"c", "d", "e"}));
    QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
    QSignalSpy insertadas(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy quitadas(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy movidas(&m, &QAbstractItemModel::rowsMoved);
    QSignalSpy cambiadas(&m, &QAbstractItemModel::dataChanged);

    const struct {
        const char *caso;
        QStringList nuevas;
        // These count signals, not rows: neighbouring rows travel in one range. "a" and "b" on top
        // make one insertion, "x" and "y" with rows between them make two, and replacing all six
        // rows by "p" and "q" makes one removal and one insertion.
        int inserciones, quitas, movimientos;
    } pasos[] = {
        {"a new last message", {"c", "d", "e", "f"}, 1, 0, 0},
        {"an older page on top", {"a", "b", "c", "d", "e", "f"}, 1, 0, 0},
        {"one removed in the middle", {"a", "b", "d", "e", "f"}, 0, 1, 0},
        {"a row moves", {"a", "d", "e", "b", "f"}, 0, 0, 1},
        {"the same rows", {"a", "d", "e", "b", "f"}, 0, 0, 0},
        {"removed and inserted at once", {"x", "a", "e", "b", "y", "f"}, 2, 1, 0},
        {"everything replaced", {"p", "q"}, 1, 1, 0},
    };
    // Steps build on each other: each starts from the rows the one before left, so reordering or
    // dropping one changes the counts of the next.
    for (const auto &p : pasos) {
        insertadas.clear();
        quitadas.clear();
        movidas.clear();
        // The rows are built anew in each step, so the model has to compare their content to know
        // that a kept key is unchanged.
        m.aplicar(filasDe(p.nuevas));
        EXPECT_EQ(clavesDe(m), p.nuevas) << p.caso;
        EXPECT_EQ(insertadas.size(), p.inserciones) << p.caso;
        EXPECT_EQ(quitadas.size(), p.quitas) << p.caso;
        // An upper bound, because one order can be reached in several ways: from a b d e f to a d
        // e b f, either "b" moves down once or "d" and "e" move up, two moves.
        EXPECT_LE(movidas.size(), p.movimientos + 1) << p.caso;
        // The lookup from key to row has to follow the shifts as well, including for rows the step
        // didn't touch.
        for (int i = 0; i < m.rowCount(); ++i)
            EXPECT_EQ(m.filaDe(m.fila(i).clave), i) << p.caso;
    }
    // This spy and the one for changed data aren't cleared between steps, so both totals cover the
    // whole table.
    EXPECT_EQ(reinicios.size(), 0);
    EXPECT_EQ(cambiadas.size(), 0);   // keys only moved: no row's content changed

    // A changed row: one dataChanged for it, and a new revision; the others keep theirs.
    const quint64 revQ = m.fila(1).revision;
    const quint64 revP = m.fila(0).revision;
    m.aplicar(filasDe({"p"}) + filasDe({"q"}, " editado"));
    ASSERT_EQ(cambiadas.size(), 1);
    // The first two arguments of dataChanged are the top left and bottom right indexes; both at
    // row 1 means "p" was not announced along with "q".
    EXPECT_EQ(cambiadas[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(cambiadas[0][1].toModelIndex().row(), 1);
    EXPECT_NE(m.fila(1).revision, revQ);
    EXPECT_EQ(m.fila(0).revision, revP);
    EXPECT_EQ(m.index(1).data().toString(), "q editado");
}

namespace {
// Counts the measures it is asked for; every row 10 points tall per 100 of width.
struct PintorQueCuenta : TaPintorMensajes {
    mutable int medidas = 0;
    QSize medir(const TaFilaMensaje &, int ancho) const override
    {
        ++medidas;
        // Height follows from width, so a size measured for an old width shows: 400 gives 40, 500
        // gives 50.
        return {ancho, ancho / 10};
    }
    void pintar(QPainter &, const QRect &, const TaFilaMensaje &, const QStyleOptionViewItem &) const override {}
};
} // namespace

TEST(DelegadoMensajes, MideUnaVezPorRevisionYAncho)
{
    // Shared with the delegate, so the test can still read the counter after handing the painter
    // over.
    auto pintor = std::make_shared<PintorQueCuenta>();
    DelegadoMensajes d(pintor);
    MensajesModelo m;
    m.aplicar(filasDe({"a", "b"}));
    d.setAncho(400);
    const QStyleOptionViewItem o;
    // Six questions for two rows at one width, as a view repeats them; two measures are allowed.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(d.sizeHint(o, m.index(i)), QSize(400, 40));
    EXPECT_EQ(pintor->medidas, 2);
    d.setAncho(500);   // another width: measured again
    EXPECT_EQ(d.sizeHint(o, m.index(0)), QSize(500, 50));
    EXPECT_EQ(pintor->medidas, 3);
    m.aplicar(filasDe({"a"}, " editado") + filasDe({"b"}));   // a new revision of "a"
    d.sizeHint(o, m.index(0));
    d.sizeHint(o, m.index(1));
    EXPECT_EQ(pintor->medidas, 5);   // "a" anew; "b" at 500 for the first time
    d.sizeHint(o, m.index(1));
    EXPECT_EQ(pintor->medidas, 5);
}

TEST(TaPintorSencillo, BurbujasAnchosYZonas)
{
    EXPECT_EQ(TaPintorSencillo::anchoBurbuja(300), 300 - 24);   // never wider than the list
    // 500 gives seven tenths of the list. At 2000 that share would be 1400, and the bubble stops
    // at 560.
    EXPECT_EQ(TaPintorSencillo::anchoBurbuja(500), 350);
    EXPECT_EQ(TaPintorSencillo::anchoBurbuja(2000), 560);
    EXPECT_EQ(TaPintorSencillo::textoRecibo(TaEstadoEnvio::enviando), "Enviando…");
    EXPECT_EQ(TaPintorSencillo::textoRecibo(TaEstadoEnvio::fallido), "No enviado · Reintentar");
    {
        // The time as the chat list writes it ("0:28", not "00:28"), then the receipt of one's own.
        TaFilaMensaje f;
        f.clave = "t";
        f.mensaje = msg("t", "bea", QDateTime(QDate(2026, 3, 5), QTime(0, 28), Qt::LocalTime), "Hola");
        // The clock stands on the message's own day, as the list's time format takes the current
        // time into account.
        RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime));
        EXPECT_EQ(TaPintorSencillo::textoPie(f), fmtHoraLista(f.mensaje->ts, reloj));
        EXPECT_EQ(TaPintorSencillo::textoPie(f), "0:28");
        f.mio = true;
        f.envio = TaEstadoEnvio::enviando;
        EXPECT_EQ(TaPintorSencillo::textoPie(f), "0:28  Enviando…");
    }

    TaPintorSencillo p;
    TaFilaMensaje corta;
    corta.clave = "a";
    corta.mensaje = msg("a", "bea", hora(0), "Hola");
    TaFilaMensaje larga = corta;
    // The copy needs a key of its own: it has the same revision and width as the short row, and
    // layouts are told apart by those three.
    larga.clave = "b";
    larga.mensaje.editar().texto = QString("palabra ").repeated(80);
    const int ancho = 600;
    const QSize sc = p.medir(corta, ancho), sl = p.medir(larga, ancho);
    EXPECT_EQ(sc.width(), ancho);
    EXPECT_GT(sl.height(), 2 * sc.height());   // long text wraps
    EXPECT_EQ(p.disposiciones(), 2);
    p.medir(corta, ancho);
    EXPECT_EQ(p.disposiciones(), 2);   // laid out once per key, revision and width

    // Others' bubbles at the left, the user's own at the right.
    TaFilaMensaje mia = corta;
    mia.clave = "c";
    mia.mio = true;
    // As tall as the short row measured, so the middle of the rectangle falls inside its bubble.
    const QRect r(0, 0, ancho, sc.height());
    EXPECT_EQ(p.zona(corta, r, {20, sc.height() / 2}), "burbuja");
    EXPECT_EQ(p.zona(corta, r, {ancho - 20, sc.height() / 2}), "");
    EXPECT_EQ(p.zona(mia, r, {ancho - 20, p.medir(mia, ancho).height() / 2}), "burbuja");
    EXPECT_EQ(p.zona(mia, r, {20, sc.height() / 2}), "");

    // Painting draws the bubble where it said it would be.
    QImage img(ancho, sc.height(), QImage::Format_ARGB32);
    // Starting from full transparency lets the alpha alone tell whether a pixel was painted.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter pintor(&img);
        p.pintar(pintor, r, corta, QStyleOptionViewItem());
    }
    EXPECT_NE(img.pixelColor(20, sc.height() / 2).alpha(), 0);
    EXPECT_EQ(img.pixelColor(ancho - 5, sc.height() / 2).alpha(), 0);
}

namespace {
// Keeps sizes of some rows, as a painter that laid them out before.
struct PintorQueGuarda : PintorQueCuenta {
    QSet<QString> guardadas;
    std::optional<QSize> medirGuardado(const TaFilaMensaje &f, int ancho) const override
    {
        if (!guardadas.contains(f.clave))
            return std::nullopt;
        // 33 is a height that measuring at width 400 can't give (that is 40), so the result tells
        // which way the size came.
        return QSize(ancho, 33);
    }
};
} // namespace

// Guessing: a long list is placed without laying its rows out; rows the painter keeps answer
// their kept size, the others a guess until measured; a short list is always measured.
TEST(DelegadoMensajes, EstimaSinDisenarYMideCuandoSePide)
{
    auto pintor = std::make_shared<PintorQueGuarda>();
    QStringList textos;
    for (int i = 0; i < 200; ++i)
        textos << QStringLiteral("m%1").arg(i);
    MensajesModelo m;
    m.aplicar(filasDe(textos));
    pintor->guardadas = {m.fila(5).clave};
    DelegadoMensajes d(pintor);
    d.setAncho(400);
    d.setEstimar(true);
    const QStyleOptionViewItem o;
    // Asks for all 200 sizes, as a view placing the whole list does. Row 5 answers from the kept
    // size, which leaves 199 guesses and no measure.
    for (int i = 0; i < m.rowCount(); ++i)
        d.sizeHint(o, m.index(i));
    EXPECT_EQ(pintor->medidas, 0);
    EXPECT_EQ(d.estimadas(), m.rowCount() - 1);
    EXPECT_FALSE(d.estimada(m.index(5)));
    EXPECT_EQ(d.sizeHint(o, m.index(5)), QSize(400, 33));
    EXPECT_TRUE(d.estimada(m.index(7)));
    // An exact measure replaces the guess: row 7 is no longer estimated, later size hints reuse
    // the 40, and the count drops to 198.
    EXPECT_EQ(d.medirExacto(m.index(7)), QSize(400, 40));
    EXPECT_EQ(pintor->medidas, 1);
    EXPECT_FALSE(d.estimada(m.index(7)));
    EXPECT_EQ(d.sizeHint(o, m.index(7)), QSize(400, 40));
    EXPECT_EQ(d.estimadas(), m.rowCount() - 2);
    d.olvidarEstimadas();
    EXPECT_EQ(d.estimadas(), 0);
    // Forgetting empties the count, yet a row that was never measured still reports itself as
    // estimated.
    EXPECT_TRUE(d.estimada(m.index(9)));

    MensajesModelo corta;
    corta.aplicar(filasDe({"a", "b"}));
    // Same delegate, still set to guess, but with a list of two rows: the measure count goes from
    // 1 to 2.
    d.sizeHint(o, corta.index(0));
    EXPECT_EQ(pintor->medidas, 2);
}

// Emptied for another conversation, the model keeps no room for the rows it had.
TEST(MensajesModelo, VaciarSueltaLaMemoria)
{
    MensajesModelo m;
    m.aplicar(filasDe({"a", "b", "c"}));
    m.vaciar();
    EXPECT_EQ(m.rowCount(), 0);
    // A row count of zero wouldn't show this, since a QList can keep its allocated block after
    // being cleared.
    EXPECT_EQ(m.filas().capacity(), 0);
}

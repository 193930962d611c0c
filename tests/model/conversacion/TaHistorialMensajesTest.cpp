// The merge of a conversation's live window with its older pages, as tables
// of situations: messages are written "id@t" (t a time in seconds, none for
// an untimed message) and lists compared by their ids.
#include "model/mensajes/TaBuzonSalida.h"
#include "model/mensajes/TaHistorialMensajes.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kT0 = 1772704800000;   // 2026-03-05 10:00 UTC

// "b@2" -> message b at kT0 + 2 s; "b" -> message b without time.
Mensaje m(const QString &spec)
{
    // Fields other than id and ts keep their defaults, so two messages made from the same spec are
    // equal by value. The test of reemplazar relies on this for its "identical" step.
    Mensaje r;
    const qsizetype at = spec.indexOf(u'@');
    r.id = at < 0 ? spec : spec.left(at);
    // For "b@2" the sign is at index 1, so the id is "b", the number read is 2 and the time is kT0
    // + 2000 ms. Without the sign ts stays unset.
    if (at >= 0)
        r.ts = QDateTime::fromMSecsSinceEpoch(kT0 + spec.mid(at + 1).toLongLong() * 1000, Qt::UTC);
    return r;
}

// Each call builds new records. Two lists from the same specs hold equal values but never the same
// record, which the tests that use mismo() depend on.
QList<MensajeCompartido> ms(const QStringList &specs)
{
    QList<MensajeCompartido> r;
    for (const QString &s : specs)
        r.append(m(s));
    return r;
}

// A template because it receives both lists of shared messages and lists of plain Mensaje. The
// order of the list is kept, so comparing ids also checks the sorting.
template <typename Lista>
QStringList ids(const Lista &l)
{
    QStringList r;
    for (const Mensaje &x : l)
        r.append(x.id);
    return r;
}

// A QSet has no defined iteration order, so its ids are sorted before they are compared.
QStringList ordenados(const QSet<QString> &s)
{
    QStringList r(s.begin(), s.end());
    r.sort();
    return r;
}

// The history a case starts from, as specs for the live window and the older messages and plain
// ids for the hidden ones. The defaults let a row leave out the start flag and the epoch.
struct Estado {
    QStringList vivos, viejos, ocultos;
    bool inicioVisto = false;
    qint64 epoca = 0;
};

// Fills the members directly instead of calling recibirVivos or recibirPagina. A case can thus
// start from any state, such as an id hidden beforehand, without depending on the methods under
// test.
TaHistorialMensajes desde(const Estado &e)
{
    TaHistorialMensajes h;
    h.vivos = ms(e.vivos);
    h.viejos = ms(e.viejos);
    for (const QString &o : e.ocultos)
        h.ocultos.insert(o);
    h.inicioVisto = e.inicioVisto;
    h.epoca = e.epoca;
    return h;
}

// Here vivos and viejos are ids in their exact order, while ocultos must be written sorted, since
// comprobar sorts the set it reads.
struct Esperado {
    QStringList vivos, viejos, ocultos;
    bool inicioVisto;
    qint64 epoca;
};

void comprobar(const TaHistorialMensajes &h, const Esperado &x)
{
    EXPECT_EQ(ids(h.vivos), x.vivos);
    EXPECT_EQ(ids(h.viejos), x.viejos);
    EXPECT_EQ(ordenados(h.ocultos), x.ocultos);
    EXPECT_EQ(h.inicioVisto, x.inicioVisto);
    EXPECT_EQ(h.epoca, x.epoca);
}

} // namespace

// The order is by time, then by id, with untimed messages after all timed ones. A message is never
// before itself, as a sort's comparison requires.
TEST(TaHistorialMensajes, OrdenDeMensajes)
{
    struct Caso {
        const char *nombre;
        QString a, b;
        bool antes;
    } casos[] = {
        {"antes por hora", "z@1", "a@2", true},
        {"despues por hora", "a@2", "z@1", false},
        {"misma hora, id menor primero", "a@5", "b@5", true},
        {"misma hora, id mayor despues", "b@5", "a@5", false},
        {"mismo id nunca antes", "a@5", "a@5", false},
        {"sin hora va despues de una con hora", "a", "z@9", false},
        {"con hora va antes de una sin hora", "z@9", "a", true},
        {"ambas sin hora, por id", "a", "b", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TaHistorialMensajes::antes(m(c.a), m(c.b)), c.antes) << c.nombre;
}

TEST(TaHistorialMensajes, UnirGanaLaSegundaYOrdena)
{
    // The first list is out of order and both hold c, so the union has to sort as well as drop the
    // duplicate. Only the second list's c gets a text, which shows whose copy survives.
    QList<MensajeCompartido> a = ms({"c@3", "a@1"});
    QList<MensajeCompartido> b = ms({"b@2", "c@3"});
    b[1].editar().texto = "nuevo";
    const QList<MensajeCompartido> u = TaHistorialMensajes::unir(a, b);
    EXPECT_EQ(ids(u), QStringList({"a", "b", "c"}));
    EXPECT_EQ(u[2]->texto, "nuevo");
}

// A snapshot maps every message of the window again: those that did not change keep the record
// the history held (what shows them goes on sharing it), a changed one is the new record.
TEST(TaHistorialMensajes, LoQueNoCambiaConservaSuRegistro)
{
    TaHistorialMensajes h;
    h.recibirVivos(ms({"a@1", "b@2", "c@3"}), false, true);
    // Copying the list copies the handles and keeps the old records alive, so mismo() can compare
    // them after the next snapshot.
    const QList<MensajeCompartido> antes = h.vivos;
    // These are all new records, a and c included, although their values equal those held. mismo()
    // can be true for them below only if the history kept its own record.
    QList<MensajeCompartido> otra = ms({"a@1", "b@2", "c@3", "d@4"});
    otra[1].editar().texto = "editado";
    h.recibirVivos(otra, false, true);
    ASSERT_EQ(ids(h.vivos), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(h.vivos[0].mismo(antes[0]));
    EXPECT_FALSE(h.vivos[1].mismo(antes[1]));
    EXPECT_EQ(h.vivos[1]->texto, "editado");
    EXPECT_TRUE(h.vivos[2].mismo(antes[2]));
    // A message the history did not have is taken as the very record passed in, not as a copy of
    // it.
    EXPECT_TRUE(h.vivos[3].mismo(otra[3]));
    // Editing a shared record copies it first: the other holders keep theirs.
    MensajeCompartido copia = h.vivos[0];
    copia.editar().texto = "solo aquí";
    EXPECT_EQ(h.vivos[0]->texto, "");
    EXPECT_FALSE(copia.mismo(h.vivos[0]));
}

// The epoch goes up by one when the loaded history is dropped: on an empty window (3 becomes 4)
// and on a full window sharing no message with the previous one. With a, b, c live and b, c, d
// arriving full, a moves to the end of the older list; if the window is not full, a is gone. The
// start counts as seen only when a window that is not full comes from the server, and a full jump
// clears it.
TEST(TaHistorialMensajes, RecibirVivos)
{
    struct Caso {
        const char *nombre;
        Estado antes;
        QStringList nuevos;
        bool lleno, delServidor;
        Esperado despues;
    } casos[] = {
        {"vacía del servidor: todo fuera y el inicio visto",
         {{"a@1", "b@2"}, {"x@0"}, {"x"}, false, 0}, {}, false, true, {{}, {}, {}, true, 1}},
        {"vacía de la caché: el inicio queda como estaba",
         {{"a@1", "b@2"}, {"x@0"}, {"x"}, false, 3}, {}, false, false, {{}, {}, {}, false, 4}},
        {"la primera, llena, nunca es un salto",
         {}, {"a@1", "b@2"}, true, true, {{"a", "b"}, {}, {}, false, 0}},
        {"no llena: lo que sale de la ventana no pasa a viejos",
         {{"a@1", "b@2", "c@3"}, {}, {}}, {"b@2", "c@3", "d@4"}, false, false, {{"b", "c", "d"}, {}, {}, false, 0}},
        {"llena y solapada: lo que sale pasa a viejos",
         {{"a@1", "b@2", "c@3"}, {"x@0"}, {}}, {"b@2", "c@3", "d@4"}, true, true,
         {{"b", "c", "d"}, {"x", "a"}, {}, false, 0}},
        {"llena y sin solape: la historia se tira",
         {{"a@1", "b@2"}, {"x@0"}, {"x"}, true, 0}, {"c@3", "d@4"}, true, true, {{"c", "d"}, {}, {}, false, 1}},
        {"llena, con lo salido ya repetido en viejos: unión sin duplicados",
         {{"b@2", "c@3", "d@4"}, {"x@0", "b@2"}, {}}, {"c@3", "d@4", "e@5"}, true, true,
         {{"c", "d", "e"}, {"x", "b"}, {}, false, 0}},
        {"copia de un mensaje vivo en viejos: sale, y sale de ocultos",
         {{"b@2", "c@3"}, {"x@0", "a@1"}, {"a", "x"}}, {"a@1", "b@2", "c@3"}, false, false,
         {{"a", "b", "c"}, {"x"}, {"x"}, false, 0}},
        {"de la caché, no llena: no marca el inicio",
         {}, {"a@1"}, false, false, {{"a"}, {}, {}, false, 0}},
        {"del servidor, no llena: marca el inicio",
         {}, {"a@1"}, false, true, {{"a"}, {}, {}, true, 0}},
    };
    for (const Caso &c : casos) {
        // comprobar has no name to print, so this trace tells which case a failure inside it
        // belongs to.
        SCOPED_TRACE(c.nombre);
        TaHistorialMensajes h = desde(c.antes);
        h.recibirVivos(ms(c.nuevos), c.lleno, c.delServidor);
        comprobar(h, c.despues);
        // Checked here because Esperado does not carry it: the history remembers whether the last
        // window was full, and hayMas needs that later.
        EXPECT_EQ(h.llenoVivo, c.lleno);
    }
}

// A page adds only messages that come before the first live one in the order of antes(). With m@10
// first, a@10 enters by its smaller id, m@10 and n@11 are already live, and an untimed b sorts
// after the window, so it stays out. A page that is not revealed hides its ids, even one already
// loaded and visible. The epoch does not move in any case, because pages extend the history
// without restarting it.
TEST(TaHistorialMensajes, RecibirPagina)
{
    struct Caso {
        const char *nombre;
        Estado antes;
        QStringList pagina;
        bool llena, delServidor, revelar;
        Esperado despues;
    } casos[] = {
        {"sin ventana viva se toma entera", {}, {"b@2", "a@1"}, true, true, true, {{}, {"a", "b"}, {}, false, 0}},
        {"llena y oculta: sus ids quedan ocultos",
         {{"m@10"}, {}, {}}, {"a@1", "b@2"}, true, true, false, {{"m"}, {"a", "b"}, {"a", "b"}, false, 0}},
        {"no llena del servidor: el inicio visto",
         {{"m@10"}, {}, {}}, {"a@1"}, false, true, true, {{"m"}, {"a"}, {}, true, 0}},
        {"no llena de la caché: el inicio no",
         {{"m@10"}, {}, {}}, {"a@1"}, false, false, true, {{"m"}, {"a"}, {}, false, 0}},
        {"misma hora e id que el primero vivo: fuera; misma hora e id menor: dentro",
         {{"m@10", "n@11"}, {}, {}}, {"a@10", "m@10", "n@11"}, true, true, true, {{"m", "n"}, {"a"}, {}, false, 0}},
        {"ya en viejos y oculta otra vez",
         {{"m@10"}, {"a@1"}, {}}, {"a@1"}, true, true, false, {{"m"}, {"a"}, {"a"}, false, 0}},
        {"nada anterior a la ventana: nada cambia",
         {{"m@10"}, {"a@1"}, {}, false, 2}, {"z@20"}, true, true, false, {{"m"}, {"a"}, {}, false, 2}},
        {"sin hora va al final: no entra antes de la ventana",
         {{"m@10"}, {}, {}}, {"a@1", "b"}, true, true, true, {{"m"}, {"a"}, {}, false, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        TaHistorialMensajes h = desde(c.antes);
        h.recibirPagina(ms(c.pagina), c.llena, c.delServidor, c.revelar);
        comprobar(h, c.despues);
    }
}

TEST(TaHistorialMensajes, RevelarYEnConversacion)
{
    TaHistorialMensajes h;
    h.recibirVivos(ms({"v@100"}), true, true);
    // Pages arrive from newer to older, as when scrolling back. Both come in hidden, leaving a to
    // e in the older list and only v in the conversation.
    h.recibirPagina(ms({"c@7", "d@8", "e@9"}), true, true, false);
    h.recibirPagina(ms({"a@1", "b@2"}), true, true, false);
    EXPECT_EQ(ids(h.enConversacion()), QStringList({"v"}));
    EXPECT_TRUE(h.hayMas());

    // The state carries on from step to step here, so the order of these calls matters. Revealing
    // zero messages must change nothing.
    h.revelar(0);
    EXPECT_EQ(ids(h.enConversacion()), QStringList({"v"}));
    h.revelar(3);   // the newer page first
    EXPECT_EQ(ids(h.enConversacion()), QStringList({"c", "d", "e", "v"}));
    h.revelarDesde("v");   // a live message: nothing
    EXPECT_EQ(ordenados(h.ocultos), QStringList({"a", "b"}));
    // Reveals b and whatever is hidden after it, so of the two still hidden only a remains.
    h.revelarDesde("b");
    EXPECT_EQ(ids(h.enConversacion()), QStringList({"b", "c", "d", "e", "v"}));
    // Asking for more than is hidden is allowed: the one message left is revealed and the rest of
    // the count is ignored.
    h.revelar(100);
    EXPECT_EQ(ids(h.enConversacion()), QStringList({"a", "b", "c", "d", "e", "v"}));
    EXPECT_TRUE(h.hayMas());   // a full window, start not seen
    // With nothing hidden, the full window alone was keeping hayMas true. Once the start has been
    // seen there is nothing left to load or reveal.
    h.inicioVisto = true;
    EXPECT_FALSE(h.hayMas());
}

// The oldest id comes from the older messages if there are some, otherwise from the live window,
// and is absent when both are empty. esViejo is narrower than contiene: w is loaded, but live.
TEST(TaHistorialMensajes, ConsultasDeLoCargado)
{
    TaHistorialMensajes h;
    EXPECT_EQ(h.masViejoId(), std::nullopt);
    h.recibirVivos(ms({"v@10", "w@11"}), true, true);
    EXPECT_EQ(h.masViejoId(), "v");
    h.recibirPagina(ms({"a@1"}), true, true, true);
    EXPECT_EQ(h.masViejoId(), "a");
    struct Caso {
        QString id;
        bool contiene, esViejo;
    } casos[] = {{"a", true, true}, {"w", true, false}, {"z", false, false}};
    for (const Caso &c : casos) {
        EXPECT_EQ(h.contiene(c.id), c.contiene) << qPrintable(c.id);
        EXPECT_EQ(h.esViejo(c.id), c.esViejo) << qPrintable(c.id);
    }
}

TEST(TaHistorialMensajes, ReemplazarSoloEnViejosYSoloSiCambia)
{
    TaHistorialMensajes h;
    h.recibirVivos(ms({"v@10"}), true, true);
    h.recibirPagina(ms({"a@1"}), true, true, true);
    // The return value says whether something changed. This is a separate but equal record, so the
    // comparison is by value.
    EXPECT_FALSE(h.reemplazar(m("a@1")));   // identical
    Mensaje nuevo = m("a@1");
    nuevo.texto = "editado";
    EXPECT_TRUE(h.reemplazar(nuevo));
    EXPECT_EQ(h.viejos[0]->texto, "editado");
    Mensaje vivo = m("v@10");
    vivo.texto = "no";
    // A live message is left alone even when its content differs. The window is updated by
    // snapshots through recibirVivos.
    EXPECT_FALSE(h.reemplazar(vivo));
    EXPECT_EQ(h.vivos[0]->texto, "");
}

// With one list, the pinned messages keep the order they were loaded in (c before a) and the
// deleted b is left out. With a second list, only that one counts and it is sorted by time, y@8
// before z@9. An empty second list therefore gives an empty result, not the loaded pins.
TEST(TaHistorialMensajes, Fijados)
{
    QList<MensajeCompartido> cargados = ms({"c@3", "a@1", "b@2"});
    cargados[0].editar().fijado = true;
    cargados[1].editar().fijado = true;
    cargados[2].editar().fijado = true;
    cargados[2].editar().eliminado = true;
    EXPECT_EQ(ids(TaHistorialMensajes::fijados(cargados)), QStringList({"c", "a"}));
    QList<Mensaje> escuchados = taMensajes(ms({"z@9", "y@8"}));
    for (Mensaje &x : escuchados)
        x.fijado = true;
    EXPECT_EQ(ids(TaHistorialMensajes::fijados(cargados, escuchados)), QStringList({"y", "z"}));
    EXPECT_TRUE(TaHistorialMensajes::fijados(cargados, QList<Mensaje>{}).isEmpty());
}

TEST(TaHistorialMensajes, BuzonDeMensajesSeAnadeEnOrdenDeAlta)
{
    TaBuzonSalida<Mensaje> buzon;
    // zz is noted first although both its time and its id come after those of aa, so only the
    // order of noting can explain the expected result.
    buzon.anotar("zz", m("zz@50"));
    buzon.anotar("aa", m("aa@40"));
    // The outbox is generic: the first function reads the id of a listed item, the second turns a
    // pending message and its state into an item. The message is taken by value, so setting envio
    // does not touch the one in the outbox.
    const auto fusionar = [&](QList<MensajeCompartido> l) {
        return buzon.fusionar(std::move(l), [](const MensajeCompartido &x) { return x->id; },
                              [](Mensaje x, TaEstadoEnvio e) {
                                  x.envio = e;
                                  return MensajeCompartido(std::move(x));
                              });
    };
    const QList<MensajeCompartido> l = fusionar(ms({"v@10"}));
    EXPECT_EQ(ids(l), QStringList({"v", "zz", "aa"}));
    EXPECT_EQ(l[1]->envio, TaEstadoEnvio::enviando);
    // Once zz is in the window too it appears once, now as confirmed, while aa still follows it.
    // The next line repeats the same call and finds zz there again, so merging does not use up the
    // entries.
    EXPECT_EQ(ids(fusionar(ms({"v@10", "zz@50"}))), QStringList({"v", "zz", "aa"}));
    EXPECT_EQ(fusionar(ms({"v@10", "zz@50"}))[1]->envio, TaEstadoEnvio::confirmado);
}

// The chat list's kept summary (ResumenListaVivo) over a live store on an in-memory server: after
// each change to the store, under each of the column's states, it is what resumirLista makes of
// the store's list afresh (rows with their records, counts, unread total, spaces), following the
// changed chats alone when the store can say which.
#include "chat/ResumenListaVivo.h"
#include "model/chats/ChatStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using db::Value;

// Puts the whole summary in one line of text, so a failed comparison prints both sides in full,
// with the row order included.
std::string textoDe(const ResumenLista &r)
{
    QStringList filas;
    for (const ChatCompartido &c : r.filas)
        filas.append(c->id);
    QStringList chips;
    // Asks through pendientesDe for each filter instead of printing the hash, so a filter without
    // an entry shows as 0 and the chips come in a fixed order.
    for (FiltroChats f : todosFiltrosChats())
        chips.append(QString::number(r.pendientesDe(f)));
    QStringList espacios;
    for (auto it = r.nombresEspacio.cbegin(); it != r.nombresEspacio.cend(); ++it)
        espacios.append(it.key() + "=" + it.value() + "/" + r.principalEspacio.value(it.key()));
    // Sorted because the order in which the names are walked says nothing about the summary, and
    // two equal ones could otherwise differ in text.
    espacios.sort();
    // The number of main chats is printed apart because the list above walks only the named
    // spaces: a leftover main chat for a space without a name would show nowhere else.
    return QStringLiteral("filas [%1] chips [%2] sinLeer %3 espacios [%4] (%5 principales)")
        .arg(filas.join(' '), chips.join(' '))
        .arg(r.sinLeer)
        .arg(espacios.join(' '))
        .arg(r.principalEspacio.size())
        .toStdString();
}

struct ResumenVivo : ::testing::Test {
    // The order of these three members matters: the database is built over the server and the
    // store over the database, and they are destroyed in reverse, the store first.
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base = std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
    std::unique_ptr<ChatStore> store = std::make_unique<ChatStore>(*base);

    db::DocumentReference doc(const char *empresa, const QString &id)
    {
        // doc("e1", "g03") is empresas/e1/chats/g03; the company is part of the path, so the same
        // id can exist in two companies.
        return base->document("empresas/" + std::string(empresa) + "/chats/" + id.toStdString());
    }
    static Value ts(qint64 s) { return Value(db::Timestamp{s, 0}); }
    // A group of u1's (u2 wrote last), `s` seconds into the epoch, with u1's count.
    static Value grupo(const char *titulo, qint64 s, int noLeidos = 0)
    {
        // The read mark is at the very second of the last message, so what sets one group apart
        // from another as unread is the count passed in `noLeidos`.
        return Value::map({{"titulo", titulo},
                           {"esGrupo", true},
                           {"miembros", Value::array({"u1", "u2"})},
                           {"ultimoMensaje", "hola"},
                           {"ultimoAutorUid", "u2"},
                           {"leido", Value::map({{"u1", ts(s)}})},
                           {"noLeidos", Value::map({{"u1", noLeidos}})},
                           {"ultimoTs", ts(s)}});
    }
    // Lets the store settle: no new revision for a turn (the acknowledgements, a new run's legs).
    void asentar()
    {
        // The starting value is never compared, as the loop reads the revision before each turn.
        // At least one turn always runs, and the loop ends with the first that brings no new
        // revision.
        quint64 r = 0;
        do {
            r = store->revision();
            girar();
        } while (store->revision() != r);
    }
    bool poner(const char *empresa, const QString &id, const Value &datos) { return resultado(doc(empresa, id).set(datos)).ok(); }
    // Works on "e1" alone, so it is of no use once the store has moved to another company.
    bool cambiar(const QString &id, const db::FieldInputs &campos) { return resultado(doc("e1", id).update(campos)).ok(); }
};

// Each state the column can be in, each followed by its own kept summary.
const EstadoLista kEstados[] = {
    {"u1", VistaChats::normal, FiltroChats::todos, {}},
    {"u1", VistaChats::normal, FiltroChats::grupos, {}},
    {"u1", VistaChats::normal, FiltroChats::canales, {}},
    {"u1", VistaChats::normal, FiltroChats::espacios, {}},
    {"u1", VistaChats::normal, FiltroChats::notas, {}},
    {"u1", VistaChats::fijados, FiltroChats::todos, {}},
    {"u1", VistaChats::archivados, FiltroChats::todos, {}},
    {"u1", VistaChats::normal, FiltroChats::todos, QStringLiteral("BIS")},
};

TEST_F(ResumenVivo, SigueLosCambiosDelStoreComoElResumenEntero)
{
    // Ids are padded to two digits, so g00 to g11 sort by id as by number. Times run from 1000 to
    // 1110 in tens and counts cycle through 0, 1 and 2, which mixes read and unread groups.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(poner("e1", QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0')),
                          grupo(QStringLiteral("Grupo %1").arg(i).toUtf8().constData(), 1000 + i * 10, i % 3)));
    // Chats without a last message and chats at the same time: the store's tie, by id.
    ASSERT_TRUE(poner("e1", "z1", Value::map({{"titulo", "Sin nada"}, {"miembros", Value::array({"u1"})}})));
    // Written after "z1", as "t1" is after "t2", so that order by id and order of writing disagree
    // and a tie settled the wrong way shows.
    ASSERT_TRUE(poner("e1", "z0", Value::map({{"titulo", "Sin nada bis"}, {"miembros", Value::array({"u1"})}})));
    // 1050 is also the time of g05, so three chats share it from the start, and g10 and z1 join
    // them in later cases.
    ASSERT_TRUE(poner("e1", "t2", grupo("Empate", 1050)));
    ASSERT_TRUE(poner("e1", "t1", grupo("Empate bis", 1050, 1)));
    ASSERT_TRUE(poner("e1", "k", Value::map({{"titulo", "Canal"}, {"esCanal", true}, {"ultimoTs", ts(900)}})));
    ASSERT_TRUE(poner("e1", "s", Value::map({{"titulo", "Espacio uno"}, {"espacioId", "s1"},
                                             {"miembros", Value::array({"u1"})}, {"ultimoTs", ts(950)}})));
    ASSERT_TRUE(poner("e1", "sg", Value::map({{"titulo", "Grupo del espacio"}, {"espacioId", "s1"}, {"grupoDeEspacio", true},
                                              {"ultimoTs", ts(960)}, {"ultimoAutorUid", "u2"}})));
    ASSERT_TRUE(poner("e1", "nota", Value::map({{"titulo", "Mi nota"}, {"esSolo", true}, {"soloUid", "u1"}, {"ultimoTs", ts(970)}})));
    // These two belong to the company the last case switches to; until then they must not appear
    // in any summary.
    ASSERT_TRUE(poner("e2", "x", grupo("Otra empresa", 5000, 4)));
    ASSERT_TRUE(poner("e2", "y", Value::map({{"titulo", "Otro espacio"}, {"espacioId", "s9"}, {"miembros", Value::array({"u1"})}})));

    store->start("e1", "u1");
    // The 20 are the twelve numbered groups, z1, z0, t2, t1, k, s, sg and nota. Waiting for the
    // exact number keeps the cases from starting on a half-loaded list.
    ASSERT_TRUE(esperarQue([&] { return !store->cargando() && store->chats().size() == 20; }));
    asentar();
    std::vector<ResumenListaVivo> vivos(std::size(kEstados));
    // The first call has no earlier summary to build on, so it is made here. Left to the first
    // case, it would be summed up whole where that case expects it to be followed.
    for (size_t i = 0; i < vivos.size(); ++i)
        vivos[i].seguir(*store, kEstados[i]);

    // The path with two parts changes u1's count alone and not the whole map. The text contains
    // "bis", so each chat that gets a message also becomes a row for the state that searches
    // "BIS".
    const auto mensaje = [&](const char *id, qint64 s, int n) {
        return cambiar(id, {{db::FieldPath{"ultimoMensaje"}, std::string("nuevo bis")},
                            {db::FieldPath{"ultimoAutorUid"}, std::string("u2")},
                            {db::FieldPath{"ultimoTs"}, ts(s)},
                            {db::FieldPath{"noLeidos", "u1"}, n}});
    };
    const auto muchos = [&] {
        db::WriteBatch b = base->batch();
        // The `<=` is deliberate: it writes one chat more than kCambiosContados, and in a single
        // batch, so the changes pass the limit together instead of arriving one by one.
        for (int i = 0; i <= ChatStore::kCambiosContados; ++i)
            b.set(doc("e1", QStringLiteral("m%1").arg(i)), grupo("Muchos", 800 + i, 1));
        return resultado(b.commit()).ok();
    };
    // The cases run in order over one store and build on each other: g03 is read after its
    // message, g07 is taken out of the archive after going in, and g09 shows that following
    // resumes after a whole summary. The change of company has to be last, as the others write to
    // "e1".
    const struct {
        const char *nombre;
        // For a write, true means it succeeded; the calls on the store return true at once, and
        // their effect is seen only through the new revision awaited below.
        std::function<bool()> hacer;
        bool entero;   // the store cannot say which chats changed
    } casos[] = {
        {"un mensaje nuevo sube un chat", [&] { return mensaje("g03", 2000, 3); }, false},
        {"leído", [&] { store->abrirChat("g03"); return true; }, false},
        {"marcado no leído", [&] { store->marcarLeido("g05", false, false); return true; }, false},
        {"archivado", [&] { store->toggleMarca("g07", "archivadoPor", false); return true; }, false},
        {"desarchivado", [&] { store->toggleMarca("g07", "archivadoPor", true); return true; }, false},
        {"silenciado", [&] { store->toggleMarca("g08", "silenciadoPor", false); return true; }, false},
        {"fijado", [&] { store->toggleMarca("g01", "fijadoPor", false); return true; }, false},
        {"la cuenta de un filtro (canales)", [&] { return cambiar("k", {{db::FieldPath{"noLeidos", "u1"}, 2}}); }, false},
        {"el grupo del espacio sin leer", [&] { return mensaje("sg", 2100, 1); }, false},
        {"el espacio cambia de nombre", [&] { return cambiar("s", {{db::FieldPath{"titulo"}, std::string("Espacio bis")}}); }, false},
        {"el mismo momento que otro: por id", [&] { return mensaje("g10", 1050, 0); }, false},
        {"un chat sin mensajes recibe uno", [&] { return mensaje("z1", 1050, 2); }, false},
        {"la búsqueda lo encuentra ahora", [&] { return cambiar("g02", {{db::FieldPath{"titulo"}, std::string("Grupo bis")}}); }, false},
        {"un chat borrado", [&] { return resultado(doc("e1", "g04").deleteDocument()).ok(); }, false},
        {"uno que dejo", [&] { return cambiar("g06", {{db::FieldPath{"miembros"}, Value::array({"u2"})}}); }, false},
        {"uno nuevo", [&] { return poner("e1", "n", grupo("Nuevo bis", 3000, 5)); }, false},
        {"la nota fijada", [&] { store->toggleMarca("nota", "fijadoPor", false); return true; }, false},
        {"más de los que se cuentan a la vez", muchos, true},
        {"después, otra vez uno", [&] { return mensaje("g09", 4000, 1); }, false},
        {"otra empresa", [&] { store->start("e2", "u1"); return true; }, true},
    };
    for (const auto &c : casos) {
        // Read before the change is made, and after the previous case has settled, so a late
        // acknowledgement of that case cannot pass for this one's revision.
        const quint64 antes = store->revision();
        ASSERT_TRUE(c.hacer()) << c.nombre;
        ASSERT_TRUE(esperarQue([&] { return store->revision() > antes; })) << c.nombre;
        asentar();
        for (size_t i = 0; i < vivos.size(); ++i) {
            // Both summaries are taken from the store with no event loop turn in between, so they
            // speak of the same list and any difference comes from the following.
            const ResumenLista fresco = resumirLista(store->chats(), kEstados[i]);
            const ResumenLista &seguido = vivos[i].seguir(*store, kEstados[i]);
            EXPECT_EQ(textoDe(seguido), textoDe(fresco)) << c.nombre << ", estado " << i;
            // An assertion and not an expectation, because the loop below indexes both lists by
            // the size of the fresh one.
            ASSERT_EQ(seguido.filas.size(), fresco.filas.size()) << c.nombre << ", estado " << i;
            // The rows are the list's own records, not ones the change left behind.
            for (qsizetype f = 0; f < fresco.filas.size(); ++f)
                EXPECT_TRUE(seguido.filas.at(f).mismo(fresco.filas.at(f))) << c.nombre << ", estado " << i << ": "
                                                                          << fresco.filas.at(f)->id.toStdString();
            // Equal contents are not enough: a summary made whole each time would pass the checks
            // above. This one fails if a change that can be followed was recomputed, or if one
            // that cannot be was taken as followed.
            EXPECT_EQ(vivos[i].enteroUltimo(), c.entero) << c.nombre << ", estado " << i;
        }
    }
}

// A space two chats name is named by the later of them in the list; a change to either is summed
// up whole, and gives what resumirLista gives.
TEST_F(ResumenVivo, UnEspacioQueDosNombranSeSumaEntero)
{
    // Neither this chat nor "b" is marked as a group of the space, so both give a name to "s1";
    // "g" has no space and serves as the contrast.
    ASSERT_TRUE(poner("e1", "a", Value::map({{"titulo", "Espacio A"}, {"espacioId", "s1"}, {"miembros", Value::array({"u1"})},
                                             {"ultimoTs", ts(100)}})));
    ASSERT_TRUE(poner("e1", "b", Value::map({{"titulo", "Espacio B"}, {"espacioId", "s1"}, {"miembros", Value::array({"u1"})},
                                             {"ultimoTs", ts(200)}})));
    ASSERT_TRUE(poner("e1", "g", grupo("Grupo", 150)));
    store->start("e1", "u1");
    ASSERT_TRUE(esperarQue([&] { return !store->cargando() && store->chats().size() == 3; }));
    asentar();
    // Under this filter "g" is not a row at all, yet its change must still be followed without
    // summing up the whole list.
    const EstadoLista e{"u1", VistaChats::normal, FiltroChats::espacios, {}};
    ResumenListaVivo vivo;
    vivo.seguir(*store, e);
    // The last message times start at a = 100, g = 150 and b = 200. Moving b to 50 puts it behind
    // a, so the two trade places; moving a to 300 leaves their order as it was and still has to be
    // summed up whole, since touching either one is enough.
    const struct {
        const char *nombre;
        const char *id;
        qint64 s;
        bool entero;
    } casos[] = {
        {"el otro grupo: se sigue solo", "g", 160, false},
        {"el que nombra el espacio baja", "b", 50, true},
        {"el otro sube", "a", 300, true},
    };
    for (const auto &c : casos) {
        const quint64 antes = store->revision();
        ASSERT_TRUE(cambiar(c.id, {{db::FieldPath{"ultimoTs"}, ts(c.s)}})) << c.nombre;
        ASSERT_TRUE(esperarQue([&] { return store->revision() > antes; })) << c.nombre;
        asentar();
        EXPECT_EQ(textoDe(vivo.seguir(*store, e)), textoDe(resumirLista(store->chats(), e))) << c.nombre;
        // It tells of the latest seguir, so it has to be read after the comparison above, which
        // makes that call.
        EXPECT_EQ(vivo.enteroUltimo(), c.entero) << c.nombre;
    }
}

} // namespace

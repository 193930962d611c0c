// A chat's folders against a real embedded service, and their order.
#include "model/chats/CarpetasStore.h"

#include "Conversacion.h"

using db::Value;

namespace {

// Keeps the list's order, so comparing the result checks the sorting as well as the names.
QStringList nombres(const QList<CarpetaChat> &l)
{
    QStringList r;
    for (const CarpetaChat &c : l)
        r << c.nombre;
    return r;
}

} // namespace

TEST(CarpetaChat, MapeoYOrden)
{
    EXPECT_EQ(CarpetaChat::mapear("a", doc::mapa({{"nombre", "Fotos"}})), (CarpetaChat{"a", "Fotos"}));
    // A name that is not text, or is missing, falls back to "Carpeta" instead of dropping the
    // folder, and a missing creadorUid compares equal to the default field.
    EXPECT_EQ(CarpetaChat::mapear("b", doc::mapa({{"nombre", 3}})), (CarpetaChat{"b", "Carpeta"}));
    EXPECT_EQ(CarpetaChat::mapear("c", doc::vacio()), (CarpetaChat{"c", "Carpeta"}));
    EXPECT_EQ(CarpetaChat::mapear("d", doc::mapa({{"nombre", "Actas"}, {"creadorUid", "ana"}})),
              (CarpetaChat{"d", "Actas", "ana"}));

    QList<CarpetaChat> l = {{"1", "Contratos"}, {"2", "bocetos"}, {"3", "Actas"}, {"4", "ACTAS"}, {"5", "actas"}};
    CarpetaChat::ordenar(l);
    // Case is ignored; equal names keep their order.
    EXPECT_EQ(nombres(l), (QStringList{"Actas", "ACTAS", "actas", "bocetos", "Contratos"}));
}

TEST(CarpetasStore, CreaRenombraYSigueLaColeccion)
{
    EmpresaConChat f;
    CarpetasStore s(*f.e.db);
    s.crear("Sin empezar", f.ana); // no collection yet: nothing
    EXPECT_FALSE(s.col().has_value());

    s.start("e1", "c1");
    EXPECT_TRUE(s.cargando());
    ASSERT_TRUE(s.col().has_value());
    // An empty collection also ends the loading state, so the empty list checked next is an answer
    // and not a list still to come.
    ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
    EXPECT_TRUE(s.carpetas().isEmpty());

    const struct {
        const char *nombre;
        bool crea;
    } casos[] = {{"  Contratos \n", true}, {"   ", false}, {"\n\t", false}, {"bocetos", true}, {"Actas", true}};
    for (const auto &c : casos)
        s.crear(c.nombre, f.ana);
    ASSERT_TRUE(esperarQue([&] { return s.carpetas().size() == 3; }));
    EXPECT_EQ(nombres(s.carpetas()), (QStringList{"Actas", "bocetos", "Contratos"}));
    // Index 2 is "Contratos" by the order just checked. It is copied, because the rename and later
    // snapshots change the list while its id is still needed.
    const CarpetaChat contratos = s.carpetas().at(2);
    const auto d = f.e.leer("empresas/e1/chats/c1/carpetas/" + contratos.id.toStdString());
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->fields().get("creadorUid")->stringValue(), f.yo);
    EXPECT_TRUE(d->fields().get("ts")->isTimestamp());

    s.renombrar(contratos.id, "   "); // blank: ignored
    s.renombrar(contratos.id, "  Acuerdos ");
    // The rename also moves the folder: "Acuerdos" sorts after "Actas" (t before u) and before
    // "bocetos", so it goes from index 2 to 1.
    ASSERT_TRUE(esperarQue([&] { return nombres(s.carpetas()) == QStringList{"Actas", "Acuerdos", "bocetos"}; }));

    // A folder written without a text name shows as "Carpeta".
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c1/carpetas/raro", Value::map({{"nombre", 7}})));
    ASSERT_TRUE(esperarQue([&] { return s.carpetas().size() == 4; }));
    EXPECT_EQ(nombres(s.carpetas()).at(3), QStringLiteral("Carpeta"));

    // After stop: empty, no collection, and later changes do not arrive.
    s.stop();
    EXPECT_TRUE(s.carpetas().isEmpty());
    EXPECT_FALSE(s.col().has_value());
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c1/carpetas/tarde", Value::map({{"nombre", "Tarde"}})));
    girar(150);
    EXPECT_TRUE(s.carpetas().isEmpty());
}

TEST(CarpetasStore, IdsVaciosNoConstruyenRutas)
{
    EmpresaConChat f;
    CarpetasStore s(*f.e.db);
    // Either id empty, or an id with a slash that would add a segment to the path: start() must
    // leave the store without a collection and not loading, since no snapshot would ever come to
    // end the loading.
    const std::pair<QString, QString> casos[] = {{"", "c1"}, {"e1", ""}, {"e1", "a/b"}};
    for (const auto &[empresa, chat] : casos) {
        s.start(empresa, chat);
        EXPECT_FALSE(s.col().has_value()) << empresa.toStdString() << "|" << chat.toStdString();
        EXPECT_FALSE(s.cargando()) << empresa.toStdString() << "|" << chat.toStdString();
        s.crear("Algo", f.ana);
    }
    girar(100);
    // crear() ran after each refused start, so this asks the server whether one of those folders
    // was written under e1 and c1 anyway.
    const auto r = resultado(f.e.db->collection("empresas/e1/chats/c1/carpetas").get(db::Source::Server));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->empty());
}

TEST(CarpetasStore, SoloLosMiembrosDeLaEmpresaTocanSusCarpetas)
{
    EmpresaConChat f;
    ASSERT_TRUE(f.e.escribir("empresas/e2/chats/c1/carpetas/x", Value::map({{"nombre", "Ajena"}})));
    // The fixture makes Ana a member of e1 only; the same chat id under e2 gives her no access.
    const db::Status s = f.escribirComoAna("empresas/e2/chats/c1/carpetas/y", Value::map({{"nombre", "Intrusa"}}));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code(), db::Code::PermissionDenied);

    // The store on a company Ana is not in: the listener is refused and the list stays empty.
    CarpetasStore store(*f.e.db);
    store.start("e2", "c1");
    // A refused listen has to end the loading state too, or this wait would fail. Folder x exists,
    // so the empty list comes from the refusal.
    ASSERT_TRUE(esperarQue([&] { return !store.cargando(); }));
    EXPECT_TRUE(store.carpetas().isEmpty());
}

TEST(CarpetasStore, SiElServicioCortaLaEscuchaLaListaSeVacia)
{
    EmpresaConChat f;
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c1/carpetas/x", Value::map({{"nombre", "Actas"}})));
    CarpetasStore s(*f.e.db);
    s.start("e1", "c1");
    // The folder has to be in the list first, otherwise the final wait for an empty list would
    // pass at once.
    ASSERT_TRUE(esperarQue([&] { return s.carpetas().size() == 1; }));
    // Ana leaves the company: the listen is refused from then on.
    ASSERT_TRUE(
        f.e.servicio()
            .confirmarAhora(service::Identidad::delServidor(),
                            db::Batch{{db::Mutation::deleteDocument(*db::Path::parse("empresas/e1/usuarios/" + f.yo))}})
            .ok());
    EXPECT_TRUE(esperarQue([&] { return s.carpetas().isEmpty(); }));
}

// The company stores' listeners (escuchasEmpresa::documento / consulta): a delivery is handed
// over on a later turn of the loop, only while the store exists and is still in the run that
// attached it, with the failure's text when the read was refused; a query's documents come with
// their ids in its order.
#include "company/comun/EscuchasEmpresa.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/EsperaEventos.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a store is to its listeners: a QObject and the run it is in.
struct TiendaDePrueba : QObject {
    quint64 generacion = 0;
};

struct Entrega {
    std::optional<db::Value> datos;
    QString error;
};

struct Escuchas : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    std::unique_ptr<TiendaDePrueba> tienda = std::make_unique<TiendaDePrueba>();
    QList<Entrega> entregas;

    db::ListenerRegistration escucharFicha()
    {
        return escuchasEmpresa::documento(base.document("empresas/e1"), tienda.get(), &TiendaDePrueba::generacion,
                                          [this](const std::optional<db::Value> &d, const QString &e) {
                                              entregas.append({d, e});
                                          });
    }
    void escribir(const char *nombre)
    {
        auto hecho = base.document("empresas/e1").set(db::FieldInputs{{db::FieldPath::field("nombre"), std::string(nombre)}});
        ASSERT_TRUE(esperarQue([&] { return hecho.isReady(); }));
    }
    static QString nombre(const Entrega &e)
    {
        const db::Value *v = e.datos ? e.datos->get(std::string_view("nombre")) : nullptr;
        return v && v->isString() ? QString::fromStdString(v->stringValue()) : QString();
    }
};

} // namespace

TEST_F(Escuchas, UnaEntregaLlegaEnOtraVueltaMientrasDuraSuRun)
{
    db::ListenerRegistration r = escucharFicha();
    EXPECT_TRUE(entregas.isEmpty()) << "never inside the call that attached it";
    ASSERT_TRUE(esperarQue([&] { return !entregas.isEmpty(); }));
    EXPECT_FALSE(entregas[0].datos) << "no document yet";
    EXPECT_TRUE(entregas[0].error.isEmpty());

    escribir("Acme");
    ASSERT_TRUE(esperarQue([&] { return !entregas.isEmpty() && nombre(entregas.last()) == "Acme"; }));
    EXPECT_TRUE(entregas.last().error.isEmpty());

    // The store moved on (a stop or a new start): what the listener still hears is dropped.
    const qsizetype antes = entregas.size();
    ++tienda->generacion;
    escribir("Otra");
    girar(100);
    EXPECT_EQ(entregas.size(), antes);
}

TEST_F(Escuchas, UnaEntregaYaEnCaminoSeDescartaSiElRunTermina)
{
    db::ListenerRegistration r = escucharFicha();
    // Another listener of the same document, heard after the store's: the run ends once the
    // store's listener has queued "Tarde" and before the loop hands it over.
    db::ListenerRegistration fin = base.document("empresas/e1").addSnapshotListener([this](const auto &s) {
        const db::Value *v = s.ok() && s->exists() ? s->data().get(std::string_view("nombre")) : nullptr;
        if (v && v->isString() && v->stringValue() == "Tarde")
            ++tienda->generacion;
    });
    escribir("Acme");
    ASSERT_TRUE(esperarQue([&] { return !entregas.isEmpty() && nombre(entregas.last()) == "Acme"; }));
    escribir("Tarde");
    girar(100);
    EXPECT_EQ(tienda->generacion, 1u) << "the other listener heard it";
    EXPECT_EQ(nombre(entregas.last()), "Acme");
}

TEST_F(Escuchas, UnaTiendaDestruidaNoRecibeNada)
{
    db::ListenerRegistration r = escucharFicha();
    ASSERT_TRUE(esperarQue([&] { return !entregas.isEmpty(); }));
    girar(50);
    const qsizetype antes = entregas.size();
    tienda.reset();
    escribir("Acme");
    girar(100);
    EXPECT_EQ(entregas.size(), antes);
}

TEST_F(Escuchas, UnaLecturaNegadaTraeSuTexto)
{
    servidor.fijarRegla([](const std::string &, const db::Path &, bool) -> std::optional<db::Error> {
        return db::Error(db::Code::PermissionDenied, "No tienes permiso");
    });
    db::ListenerRegistration r = escucharFicha();
    ASSERT_TRUE(esperarQue([&] { return !entregas.isEmpty(); }));
    EXPECT_FALSE(entregas.last().datos);
    EXPECT_EQ(entregas.last().error, "No tienes permiso");
}

TEST_F(Escuchas, UnaConsultaTraeSusDocumentosConSuIdEnSuOrden)
{
    for (const char *id : {"b", "a", "c"}) {
        auto hecho = base.document(std::string("empresas/e1/wiki/") + id)
                         .set(db::FieldInputs{{db::FieldPath::field("titulo"), std::string("T") + id}});
        ASSERT_TRUE(esperarQue([&] { return hecho.isReady(); }));
    }
    QList<std::vector<escuchasEmpresa::Doc>> llegadas;
    db::ListenerRegistration r = escuchasEmpresa::consulta(
        base.collection("empresas/e1/wiki").orderBy(db::FieldPath::field("titulo"), db::Direction::Descending),
        tienda.get(), &TiendaDePrueba::generacion,
        [&](const std::vector<escuchasEmpresa::Doc> &docs, const QString &) { llegadas.append(docs); });
    EXPECT_TRUE(llegadas.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !llegadas.isEmpty() && llegadas.last().size() == 3; }));
    QStringList ids;
    for (const escuchasEmpresa::Doc &d : llegadas.last())
        ids.append(d.id);
    EXPECT_EQ(ids, QStringList({"c", "b", "a"}));
    const db::Value *titulo = llegadas.last().front().datos.get(std::string_view("titulo"));
    ASSERT_TRUE(titulo && titulo->isString());
    EXPECT_EQ(titulo->stringValue(), "Tc");
}

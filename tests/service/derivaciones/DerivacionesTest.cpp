/*
 * Checks how an engine commits derived data, using a derivation that counts new notes. A test
 * hands a batch to the engine's queue and waits; while the batch is being confirmed, the
 * derivation looks at its changes and adds its own mutations or returns an error. The tests then
 * read the count back to see that it is stored with the batch, is not repeated on a retry, and
 * disappears with a refused batch.
 */
#include "service/motor/Motor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <future>

using namespace service;

namespace {

db::Path ruta(std::string_view texto)
{
    // The result is dereferenced unchecked, so texto must be a valid path.
    return *db::Path::parse(texto);
}

// An engine on a fresh file whose only derivation counts the notes written under `notas`
// in `resumen/notas`, and refuses a note marked "rechazar".
struct MotorConCuenta {
    // Declared before motor so that it is destroyed after it: the directory holds the engine's
    // database file.
    QTemporaryDir dir;
    std::shared_ptr<Motor> motor;

    MotorConCuenta()
    {
        std::string error;
        auto deposito = Deposito::abrir(QFile::encodeName(dir.filePath("d.sqlite3")).toStdString(), error);
        motor = std::make_shared<Motor>(std::move(deposito));
        motor->fijarDerivadores({{"cuenta", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
            for (const db::DocumentUpdate &u : c.cambios) {
                // Only a note that did not exist before counts. Other paths, updates with no
                // document and rewrites of a stored note are skipped.
                if (u.path.segmentCount() != 2 || u.path.segment(0) != "notas" || !u.document || c.previo(u.path))
                    continue;
                if (const db::Value *v = u.document->get("rechazar"); v && v->isBoolean() && v->boolValue())
                    return db::Error(db::Code::FailedPrecondition, "nota rechazada");
                // The merge of an empty map sets no field itself; the increment does the work and
                // starts from zero when `total` is missing, so the first note leaves 1.
                salida.mutations.push_back(db::Mutation::merge(ruta("resumen/notas"), db::Value::emptyMap())
                                               .withTransform(*db::FieldPath::parse("total"),
                                                              db::FieldValue::increment(std::int64_t{1})));
            }
            return {};
        }}});
        motor->arrancar();
    }
    ~MotorConCuenta() { motor->detener(); }

    template <typename F> auto enHilo(F &&f)
    {
        std::promise<decltype(f())> p;
        auto fut = p.get_future();
        motor->encolar([&] { p.set_value(f()); });
        return fut.get();
    }
    db::Result<Confirmacion> escribir(const Identidad &quien, db::Batch lote, const std::string &id = {})
    {
        // Writes with an empty id are not taken for retries of each other: the first test sends
        // two in a row and both are applied.
        return enHilo([&] { return motor->confirmar(quien, db::Transaction{{}, lote}, false, id); });
    }
    std::int64_t total()
    {
        auto doc = enHilo([&] { return motor->leer(Identidad::delServidor(), ruta("resumen/notas")); });
        // A failed read, a missing document and a missing `total` all give -1, which no real count
        // can be.
        if (!doc.ok() || !*doc)
            return -1;
        const db::Value *v = (**doc).get("total");
        return v ? v->integerValue() : -1;
    }
};

db::Batch nota(std::string_view id, bool rechazar = false)
{
    return db::Batch{{db::Mutation::set(ruta("notas/" + std::string(id)),
                                        db::Value::map({{"texto", db::Value("hola")}, {"rechazar", db::Value(rechazar)}}))}};
}

} // namespace

TEST(Derivaciones, LoDerivadoSeGuardaConElLoteYUnReintentoNoDerivaDosVeces)
{
    MotorConCuenta m;
    const Identidad servidor = Identidad::delServidor();
    db::Result<Confirmacion> primera = m.escribir(servidor, nota("a"), "escritura-1");
    ASSERT_TRUE(primera.ok()) << primera.error().message();
    // The derived document is part of the commit's answer and version.
    bool resumenEnRespuesta = false;
    for (const db::DocumentUpdate &u : primera->documentos)
        resumenEnRespuesta |= u.path.toString() == "resumen/notas";
    EXPECT_TRUE(resumenEnRespuesta);
    EXPECT_EQ(m.total(), 1);

    // The same batch again under its write id: answered from the table, nothing derived.
    db::Result<Confirmacion> otra = m.escribir(servidor, nota("a"), "escritura-1");
    ASSERT_TRUE(otra.ok());
    EXPECT_EQ(otra->version, primera->version);
    EXPECT_EQ(m.total(), 1);

    // Rewriting an existing note is not a new one.
    ASSERT_TRUE(m.escribir(servidor, nota("a")).ok());
    EXPECT_EQ(m.total(), 1);
    ASSERT_TRUE(m.escribir(servidor, nota("b")).ok());
    EXPECT_EQ(m.total(), 2);
}

TEST(Derivaciones, UnaDerivacionQueFallaDeshaceTodoElLote)
{
    MotorConCuenta m;
    const Identidad servidor = Identidad::delServidor();
    db::Batch lote = nota("buena");
    // nota() builds a batch of a single mutation, so front() is the whole refused note, joined
    // here to a good one.
    lote.mutations.push_back(nota("mala", true).mutations.front());
    db::Result<Confirmacion> r = m.escribir(servidor, lote);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), db::Code::FailedPrecondition);
    auto buena = m.enHilo([&] { return m.motor->leer(servidor, ruta("notas/buena")); });
    ASSERT_TRUE(buena.ok());
    // The read succeeds but finds no document: the good note went with the refused one.
    EXPECT_FALSE(buena->has_value());
    // -1 rather than 0 or 1: the summary document was never stored.
    EXPECT_EQ(m.total(), -1);
}

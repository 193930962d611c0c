// The body of a pending send: the document it writes and the copy shown meanwhile.
#include "model/mensajes/TaCuerpoEnvio.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

// The result points into the list passed in, so callers keep the fields in a named local for as
// long as they use it. Null means the field was not written at all, which differs from one written
// with an empty value.
const db::FieldInput *buscar(const db::FieldInputs &c, const std::string &campo)
{
    for (const auto &[ruta, valor] : c)
        if (ruta == db::FieldPath{campo})
            return &valor;
    return nullptr;
}

// No quote, topic or confirmation is set, so an optional field in datos() can come only from what
// a case adds. The fixed instant keeps the tests off the real clock.
TaCuerpoEnvio base()
{
    return {"hola", "ana", "Ana", std::nullopt, false, std::nullopt,
            QDateTime::fromMSecsSinceEpoch(1772704800000, Qt::UTC)};
}

} // namespace

TEST(TaCuerpoEnvio, AutorDeLaCitaEnElDocumento)
{
    // Stored: the public form, or nothing for a placeholder name. Shown
    // meanwhile: the record's own reading, which keeps the placeholder.
    const struct {
        QString autor;
        std::string guardado;
        QString mostrado;
    } casos[] = {
        {"Bea  López ", "Bea López", "Bea López"}, {"Sin nombre", "", "Sin nombre"}, {"sin NOMBRE", "", "sin NOMBRE"},
        {"CUENTA", "", "CUENTA"}, {"Cuentas Claras", "Cuentas Claras", "Cuentas Claras"},
    };
    for (const auto &c : casos) {
        TaCuerpoEnvio b = base();
        b.cita = MsgCita{"m0", c.autor, "antes"};
        const db::FieldInputs datos = b.datos();
        const db::FieldInput *r = buscar(datos, "replyTo");
        ASSERT_TRUE(r) << qPrintable(c.autor);
        // The whole map is compared, so an extra or missing key fails too. For "Sin nombre" the
        // key autor must still be there, holding empty text.
        EXPECT_TRUE(r->value() == db::Value::map({{"id", "m0"}, {"autor", c.guardado}, {"texto", "antes"}}))
            << qPrintable(c.autor) << " -> " << r->value().debugString();
        EXPECT_EQ(b.mensaje("x").cita->autor, c.mostrado);
    }
}

TEST(TaCuerpoEnvio, CamposOpcionales)
{
    const struct {
        const char *caso;
        std::optional<QString> tema;
        bool confirmar;
        bool conTema, conConfirmacion;
    } casos[] = {
        {"nada", std::nullopt, false, false, false},
        {"tema vacío no se escribe", QString(), false, false, false},
        {"tema y confirmación", QStringLiteral("ventas"), true, true, true},
    };
    for (const auto &c : casos) {
        TaCuerpoEnvio b = base();
        b.tema = c.tema;
        b.requiereConfirmacion = c.confirmar;
        const db::FieldInputs d = b.datos();
        // A topic that is set but empty must behave like no topic: the second case passes
        // QString(), not nullopt, and still expects no field. The same holds for a false
        // confirmation, which is left out rather than stored as false.
        EXPECT_EQ(buscar(d, "tema") != nullptr, c.conTema) << c.caso;
        EXPECT_EQ(buscar(d, "requiereConfirmacion") != nullptr, c.conConfirmacion) << c.caso;
        EXPECT_TRUE(buscar(d, "ts")->isFieldValue()) << c.caso;   // the server's time
        const Mensaje m = b.mensaje("x");
        EXPECT_EQ(m.requiereConfirmacion, c.confirmar) << c.caso;
        EXPECT_EQ(m.envio, TaEstadoEnvio::enviando);
        EXPECT_EQ(m.ts, b.tsLocal);   // sorts by the local time
        EXPECT_EQ(m.autorUid, "ana");
        EXPECT_EQ(m.miUid, "ana");
    }
}

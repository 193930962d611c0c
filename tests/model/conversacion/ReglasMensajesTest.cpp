// The service's rules on messages, tried through the app's clients: Bea, a
// member of the same company and of chat c1, on her own client, against Ana's messages.
#include "EntornoConversacion.h"
#include "Impresion.h"

#include "model/LectorCampos.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

struct ReglasMensajes : EntornoConversacion {
    // Bea signed in and among c1's members (outside it, she may write nothing there).
    db::Database &entrarBeaEnC1()
    {
        // Signing in comes first because the member list written next contains Bea's uid.
        db::Database &suya = entrarBea();
        // The check is an EXPECT because gtest's ASSERT macros return without a value, which a
        // function returning a reference can't do.
        EXPECT_TRUE(e.escribir("empresas/e1/chats/c1", db::Value::map({{"titulo", "General"},
                                                                        {"miembros", db::Value::array({s(ana), s(bea)})}})));
        return suya;
    }
};

} // namespace

TEST_F(ReglasMensajes, CadaCualSoloLoSuyo)
{
    ASSERT_TRUE(e.escribir(rutaMensaje("m1"), mensaje(1, ana, "de Ana")));
    db::Database &suya = entrarBeaEnC1();
    // Bea's uid goes into the field paths and document paths of the rows below, so the test stops
    // here if it is empty.
    ASSERT_FALSE(bea.isEmpty());
    // The reference comes from Bea's client, so each update made through `m1` is sent as hers.
    const db::DocumentReference m1 = suya.document(rutaMensaje("m1"));
    // Gives the path of one user's entry inside a map field, such as `votos` then the uid, so an
    // update touches that entry and leaves other users' entries alone.
    const auto deBea = [&](const char *c) { return LectorCampos::campoDeUsuario(c, bea); };
    const auto deAna = [&](const char *c) { return LectorCampos::campoDeUsuario(c, ana); };
    const struct {
        const char *caso;
        // Holding the write in a function delays it until the loop below calls it. Rows therefore
        // run one at a time and in order, and a later row can rely on what an earlier one wrote.
        std::function<db::Async<db::Status>()> escribir;
        bool permitido;
    } casos[] = {
        {"editar el texto ajeno", [&] { return m1.update({{FieldPath{"texto"}, "de Bea"}, {FieldPath{"editado"}, true}}); }, false},
        {"borrar para todos lo ajeno", [&] { return m1.update({{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, ""}}); }, false},
        {"quedarse con la autoría", [&] { return m1.update({{FieldPath{"autorUid"}, s(bea)}}); }, false},
        {"votar por otra", [&] { return m1.update({{deAna("votos"), 1}}); }, false},
        {"reaccionar por otra", [&] { return m1.update({{deAna("reacciones"), LectorCampos::valorListaTextos({"👎"})}}); }, false},
        {"ocultarlo a otra", [&] { return m1.update({{deAna("ocultoPara"), true}}); }, false},
        {"confirmar por otra", [&] { return m1.update({{deAna("confirmadoPor"), FieldValue::serverTimestamp()}}); }, false},
        {"escribir a nombre de otra",
         [&] { return suya.collection("empresas/e1/chats/c1/mensajes").document().set(mensaje(2, ana, "falso")); }, false},
        {"los datos privados de otra",
         [&] { return suya.document("empresas/e1/usuarios/" + s(ana) + "/programados/p1").set(Value::map({{"texto", "x"}})); }, false},
        {"la ficha de otra", [&] { return suya.document(miembro(ana)).update({{FieldPath{"estado"}, "fuera"}}); }, false},
        // What is hers.
        {"votar ella", [&] { return m1.update({{deBea("votos"), 0}}); }, true},
        {"reaccionar ella", [&] { return m1.update({{deBea("reacciones"), LectorCampos::valorListaTextos({"👍"})}}); }, true},
        {"ocultárselo ella", [&] { return m1.update({{deBea("ocultoPara"), true}}); }, true},
        {"confirmar ella", [&] { return m1.update({{deBea("confirmadoPor"), FieldValue::serverTimestamp()}}); }, true},
        {"fijarlo", [&] { return m1.update({{FieldPath{"fijado"}, true}}); }, true},
        {"escribir a su nombre",
         [&] { return suya.collection("empresas/e1/chats/c1/mensajes").document().set(mensaje(3, bea, "mío")); }, true},
        {"mencionar a otra sin mensaje",
         [&] {
             // `document()` picks a new id, so this mention matches no message in the chat and
             // must be refused.
             return suya.collection("empresas/e1/usuarios/" + s(ana) + "/menciones").document().set(
                 Value::map({{"deUid", s(bea)}, {"texto", "@ana"}}));
         },
         false},
        {"escribir m9 a su nombre", [&] { return suya.document(rutaMensaje("m9")).set(mensaje(4, bea, "@ana mira")); }, true},
        {"mencionar a otra en su mensaje",
         [&] {
             // The mention's id, m9, is that of the message Bea wrote in the row before. That row
             // must stay ahead of this one.
             return suya.document("empresas/e1/usuarios/" + s(ana) + "/menciones/m9")
                 .set(Value::map({{"deUid", s(bea)}, {"de", "Bea"}, {"texto", "@ana mira"}, {"chatId", "c1"},
                                  {"chatTitulo", "General"}, {"msgId", "m9"}, {"leido", false}}));
         },
         true},
        {"sus datos privados",
         [&] {
             // A schedule of hers, for tomorrow (the service takes only a later time).
             const db::Timestamp manana = db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + 86'400'000);
             return suya.document("empresas/e1/usuarios/" + s(bea) + "/programados/p1")
                 .set(Value::map({{"texto", "x"}, {"enviarEn", Value(manana)}}));
         },
         true},
    };
    for (const auto &c : casos) {
        // Waits for the service's answer before the next row starts, which is what makes m9 exist
        // by the time it is mentioned.
        const db::Status st = QCoro::waitFor(c.escribir());
        EXPECT_EQ(st.ok(), c.permitido) << c.caso;
        if (!st.ok()) {
            // A refusal must be a denial of permission; a write failing for another reason, such
            // as a missing document, does not count.
            EXPECT_EQ(st.error().code(), db::Code::PermissionDenied) << c.caso;
        }
    }
    // The statuses alone don't show what was stored, so the message is read back. Bea's own vote
    // has created the `votos` map by now, and Ana's entry must still be absent from it.
    const auto d = e.leer(rutaMensaje("m1"));
    EXPECT_EQ(*campo(d, FieldPath{"texto"}), Value("de Ana"));
    EXPECT_EQ(campo(d, FieldPath{"eliminado"}), nullptr);
    EXPECT_EQ(campo(d, FieldPath{"votos", s(ana)}), nullptr);
}

TEST_F(ReglasMensajes, AccionesDelStoreSobreLoAjeno)
{
    // Ana's poll; Bea votes and hides it for herself, and her edit of it is refused.
    MessageStore deAna(*e.db);
    deAna.start("e1", "c1", ana);
    deAna.enviarEncuesta(" ¿Comemos? ", {"Sí", "No"}, "Ana");
    db::Database &suya = entrarBeaEnC1();
    MessageStore st(suya);
    st.start("e1", "c1", bea);
    // The poll reaches Bea's store through the service, so it has to arrive before she can act on
    // it.
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 1; }));
    const Mensaje encuesta = st.mensajes().first();
    ASSERT_EQ(encuesta.opciones, QStringList({"Sí", "No"}));

    // The vote is the option's position counted from zero: 1 stands for "No" in {"Sí", "No"}, and
    // the same 1 is expected below under Bea's uid.
    st.votar(encuesta, 1);
    st.editar(encuesta.id, "cambiada");
    st.borrarParaTodos(encuesta.id);
    // The three calls above give no status to check here. Once no write is pending, each has been
    // accepted or refused, and the read below sees the final result.
    ASSERT_TRUE(esperarQue([&] { return suya.pendingWriteCount() == 0; }));
    const auto d = e.leer(rutaMensaje(encuesta.id));
    EXPECT_EQ(*campo(d, FieldPath{"votos", s(bea)}), Value(1));
    // A poll's `texto` is empty from the start, so this shows that "cambiada" was not stored. It
    // can't tell whether the deletion was refused, since deleting may blank the text too; the
    // missing `eliminado` shows that.
    EXPECT_EQ(*campo(d, FieldPath{"texto"}), Value(""));
    EXPECT_EQ(campo(d, FieldPath{"eliminado"}), nullptr);
    EXPECT_EQ(campo(d, FieldPath{"editado"}), nullptr);
    // The refused writes are rolled back in Bea's view too.
    ASSERT_TRUE(esperarQue([&] { return !st.mensajes().isEmpty() && !st.mensajes().first()->eliminado; }));

    // The author may.
    deAna.borrarParaTodos(encuesta.id);
    // The same call that was refused to Bea goes through for Ana, so the refusal depended on who
    // asked and not on the message being a poll.
    EXPECT_TRUE(esperarDoc(rutaMensaje(encuesta.id), [](const auto &x) { return x && x->get(FieldPath{"eliminado"}); }));
}

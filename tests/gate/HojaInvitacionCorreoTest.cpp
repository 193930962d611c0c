// The e-mail invitation sheet: its title and company name per card, what a
// pending and a dead invitation show, and the join with its busy state, its
// error and its closing.
#include "gate/HojaInvitacionCorreo.h"

#include "VistasPuerta.h"
#include "theme/controles/TaBotonProminente.h"

#include <QTest>

namespace {

using Estado = TaEstadoInvitacion;

// Fills in the same names and addresses whatever the state, so when a sheet leaves one out, the
// state is the reason and not a lack of data.
TaLecturaInvitacion lectura(Estado e)
{
    TaLecturaInvitacion l;
    l.estado = e;
    l.empresaNombre = u8("Acme Logística");
    l.empresaHandle = u8("acme");
    l.puestoNombre = u8("Coordinadora de rutas");
    l.deNombre = u8("Lucía Pérez");
    l.deCorreo = u8("lucia@acme.mx");
    l.deHandle = u8("lucia");
    l.correo = u8("ana@correo.mx");
    return l;
}

// Without a reading, the card carries just the link and whatever handle came in it.
TaTarjetaInvitacion tarjeta(std::optional<TaLecturaInvitacion> l, QString handle = {})
{
    TaTarjetaInvitacion t;
    t.enlace = u8("https://tandelo.app/unirse?invitacion=abc");
    t.handleDelEnlace = std::move(handle);
    t.lectura = std::move(l);
    return t;
}

} // namespace

TEST(HojaInvitacionCorreo, TituloYEmpresa)
{
    // With the reading's own handle cleared too, the "@acme" expected below can only come from the
    // link.
    TaLecturaInvitacion sinNombres = lectura(Estado::pendiente);
    sinNombres.deNombre.clear();
    sinNombres.empresaNombre.clear();
    sinNombres.empresaHandle.clear();
    const struct {
        const char *caso;
        TaTarjetaInvitacion t;
        bool unible;
        const char *empresa;
        const char *titulo;
    } casos[] = {
        {"pendiente con nombres", tarjeta(lectura(Estado::pendiente)), true, "Acme Logística",
         "Lucía Pérez te invitó a Acme Logística"},
        {"sin nombres, handle del enlace", tarjeta(sinNombres, u8("acme")), true, "@acme", "Te invitaron a @acme"},
        {"sin lectura ni handle", tarjeta(std::nullopt), true, "", "Te invitaron a una empresa"},
        {"sin lectura, handle", tarjeta(std::nullopt, u8("acme")), true, "@acme", "Te invitaron a @acme"},
        {"reemplazada", tarjeta(lectura(Estado::reemplazada)), false, "Acme Logística", "Invitación a Tandelo"},
        {"no existe", tarjeta(lectura(Estado::noExiste)), false, "Acme Logística", "Invitación a Tandelo"},
        {"usada", tarjeta(lectura(Estado::usada)), false, "Acme Logística", "Lucía Pérez te invitó a Acme Logística"},
        {"caducada", tarjeta(lectura(Estado::caducada)), false, "Acme Logística",
         "Lucía Pérez te invitó a Acme Logística"},
    };
    // The company shows as the reading's name, then as the link's handle with an @, then as
    // nothing, where the title says "una empresa". The inviter opens the title when known.
    // Replaced and missing invitations get a generic title even though their company name is still
    // returned.
    for (const auto &c : casos) {
        // A card without a reading counts as joinable; of the readings tried here, only the
        // pending one does.
        EXPECT_EQ(HojaInvitacionCorreo::sePuedeUnir(c.t), c.unible) << c.caso;
        EXPECT_EQ(HojaInvitacionCorreo::nombreEmpresa(c.t), u8(c.empresa)) << c.caso;
        EXPECT_EQ(HojaInvitacionCorreo::titulo(c.t), u8(c.titulo)) << c.caso;
    }
    // At most two words count, so "del Norte" adds nothing to "AL". Surrounding spaces are ignored
    // and a blank name gives "?". An emoji counts as one whole character although it takes two
    // QChar units, hence "😀S".
    const struct {
        const char *nombre, *iniciales;
    } iniciales[] = {{"Acme Logística del Norte", "AL"}, {"  acme  ", "A"}, {"", "?"}, {"   ", "?"}, {"😀 Sol", "😀S"}};
    for (const auto &c : iniciales)
        EXPECT_EQ(HojaInvitacionCorreo::inicialesDeNombre(u8(c.nombre)), u8(c.iniciales)) << c.nombre;
}

TEST(HojaInvitacionCorreo, PendienteMuestraQuienYParaQuien)
{
    // Declared before the sheets that receive its operation, so it is destroyed after them.
    RespuestaPendiente r;
    HojaInvitacionCorreo hoja(tarjeta(lectura(Estado::pendiente)), r.operacion());
    hoja.show();
    EXPECT_EQ(hoja.windowTitle(), u8("Invitación"));
    EXPECT_EQ(hoja.windowModality(), Qt::WindowModal);
    EXPECT_GE(hoja.minimumWidth(), 460);
    EXPECT_GE(hoja.minimumHeight(), 440);
    EXPECT_EQ(hoja.botonCancelar()->text(), u8("Ahora no"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "tituloInvitacion")->text(), u8("Lucía Pérez te invitó a Acme Logística"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "handleEmpresa")->text(), u8("@acme"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "puesto")->text(), u8("Puesto: Coordinadora de rutas"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "paraCorreo")->text(), u8("Esta invitación es para ana@correo.mx."));
    auto *detalles = hijo(&hoja, "detalles");
    QStringList filas;
    // The section's heading is a QLabel among its children too, so it is left out to compare just
    // the rows: name, address and handle, in that order.
    for (QLabel *l : detalles->findChildren<QLabel *>())
        if (l != static_cast<PuertaSeccion *>(detalles)->cabecera())
            filas << l->text();
    EXPECT_EQ(filas, QStringList({u8("Lucía Pérez"), u8("lucia@acme.mx"), u8("@lucia")}));
    // The cast is unchecked, so "detalles" has to remain a PuertaSeccion.
    EXPECT_EQ(static_cast<PuertaSeccion *>(detalles)->cabecera()->text(), u8("Quién te invitó"));
    // The inviter's address can be selected and copied.
    for (QLabel *l : detalles->findChildren<QLabel *>())
        if (l->text() == u8("lucia@acme.mx")) {
            // The comparison of rows above requires this address to be present, so the check
            // cannot be skipped unnoticed.
            EXPECT_TRUE(l->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
    EXPECT_FALSE(seVe(hijo(&hoja, "error")));
    // For a live invitation the dead-state block must not exist at all, not merely be hidden.
    EXPECT_EQ(hoja.findChild<QWidget *>(QStringLiteral("estadoMuerto")), nullptr);
    capturarAmbas(&hoja, u8("hoja-invitacion-pendiente"));

    // Without a reading: the header from the link, no details, no position, no address.
    HojaInvitacionCorreo sinLectura(tarjeta(std::nullopt, u8("acme")), r.operacion());
    sinLectura.show();
    EXPECT_EQ(hijo<QLabel>(&sinLectura, "tituloInvitacion")->text(), u8("Te invitaron a @acme"));
    EXPECT_EQ(hijo<QLabel>(&sinLectura, "handleEmpresa")->text(), u8("@acme"));
    for (const char *nombre : {"detalles", "puesto", "paraCorreo"})
        EXPECT_EQ(sinLectura.findChild<QWidget *>(QString::fromLatin1(nombre)), nullptr) << nombre;
    // Joining is still offered when the invitation could not be described.
    EXPECT_NE(sinLectura.botonUnirme(), nullptr);
}

TEST(HojaInvitacionCorreo, InvitacionQueYaNoSirve)
{
    const struct {
        Estado estado;
        const char *titulo, *explicacion;
        bool conHandle;
    } casos[] = {
        {Estado::usada, "Esta invitación ya se usó.", "Si no fuiste tú, pide que te inviten otra vez.", true},
        {Estado::caducada, "Esta invitación caducó.", "Pide que te manden otra.", true},
        {Estado::reemplazada, "Te mandamos una invitación más nueva.", "Abre el último correo que te mandamos.", false},
        {Estado::noExiste, "Esta invitación ya no existe.", "Pide que te inviten otra vez.", false},
    };
    for (const auto &c : casos) {
        // A new counter for each case, so the zero calls checked below belong to this state alone.
        RespuestaPendiente r;
        HojaInvitacionCorreo hoja(tarjeta(lectura(c.estado)), r.operacion());
        hoja.show();
        const QString caso = u8(c.titulo);
        EXPECT_EQ(hoja.botonCancelar()->text(), u8("Cerrar")) << c.titulo;
        // A dead invitation has no join button, not a disabled one, so callers of botonUnirme()
        // must expect null.
        EXPECT_EQ(hoja.botonUnirme(), nullptr) << c.titulo;
        EXPECT_EQ(hoja.findChild<QWidget *>(QStringLiteral("puesto")), nullptr) << c.titulo;
        // Used and expired invitations still show which company they came from; replaced and
        // missing ones do not, although the reading carries its handle in all four cases.
        EXPECT_EQ(hoja.findChild<QWidget *>(QStringLiteral("handleEmpresa")) != nullptr, c.conHandle) << c.titulo;
        auto *fila = hijo(&hoja, "tituloEstado");
        EXPECT_EQ(fila->findChild<QLabel *>()->text(), caso);
        EXPECT_EQ(hijo<QLabel>(&hoja, "explicacion")->text(), u8(c.explicacion));
        // Return does nothing; "Cerrar" and Escape close it.
        QTest::keyClick(&hoja, Qt::Key_Return);
        // With nothing to join, Return must neither start the operation nor dismiss the sheet.
        EXPECT_EQ(r.llamadas, 0);
        EXPECT_TRUE(hoja.isVisible());
        QTest::keyClick(&hoja, Qt::Key_Escape);
        EXPECT_FALSE(hoja.isVisible()) << c.titulo;
        EXPECT_EQ(hoja.result(), QDialog::Rejected);
        if (c.estado == Estado::reemplazada)
            capturarAmbas(&hoja, u8("hoja-invitacion-reemplazada"));
    }
}

TEST(HojaInvitacionCorreo, UnirseConErrorYDespues)
{
    RespuestaPendiente r;
    HojaInvitacionCorreo hoja(tarjeta(lectura(Estado::pendiente)), r.operacion());
    hoja.show();
    TaBotonProminente *unirme = hoja.botonUnirme();
    // Fatal because the pointer is used throughout the rest of the test.
    ASSERT_NE(unirme, nullptr);
    EXPECT_EQ(unirme->text(), u8("Unirme"));

    QTest::mouseClick(unirme, Qt::LeftButton);
    // The operation stays open until responder() is called, so the busy state can be examined
    // without depending on timing.
    ASSERT_TRUE(r.enCurso);
    EXPECT_TRUE(hoja.trabajando());
    EXPECT_TRUE(unirme->trabajando());
    EXPECT_FALSE(unirme->isEnabled());
    EXPECT_FALSE(hoja.botonCancelar()->isEnabled());
    // Neither Return, the button, "Ahora no" nor Escape act while joining.
    QTest::keyClick(&hoja, Qt::Key_Return);
    QTest::mouseClick(unirme, Qt::LeftButton);
    QTest::keyClick(&hoja, Qt::Key_Escape);
    QTest::mouseClick(hoja.botonCancelar(), Qt::LeftButton);
    // Still the single call from the first click: the four attempts above started no second join,
    // and the sheet did not close.
    EXPECT_EQ(r.llamadas, 1);
    EXPECT_TRUE(hoja.isVisible());
    capturarAmbas(&hoja, u8("hoja-invitacion-uniendo"));

    // Answering with a text means a refusal: the sheet stays open, shows that text in red and lets
    // the user try again.
    r.responder(u8("Esta invitación es para otro correo."));
    EXPECT_FALSE(hoja.trabajando());
    EXPECT_TRUE(unirme->isEnabled());
    EXPECT_TRUE(hoja.isVisible());
    ASSERT_TRUE(seVe(hijo(&hoja, "error")));
    auto *texto = hijo(&hoja, "error")->findChild<QLabel *>();
    EXPECT_EQ(texto->text(), u8("Esta invitación es para otro correo."));
    EXPECT_EQ(texto->palette().color(QPalette::WindowText), TaColor::rojo().actual());
    capturarAmbas(&hoja, u8("hoja-invitacion-error"));

    // Return joins again, clearing the error first; nothing back closes the sheet.
    unirme->setFocus();
    // The key goes to the sheet and not to the button. The button was disabled during the join,
    // which in Qt takes the focus away from a widget, so it is focused again first.
    QTest::keyClick(&hoja, Qt::Key_Return);
    EXPECT_EQ(r.llamadas, 2);
    // Checked while the second attempt is still unanswered, so it is the start of the join that
    // clears the old error, not its result.
    EXPECT_FALSE(hoja.error().has_value());
    EXPECT_FALSE(seVe(hijo(&hoja, "error")));
    // Answering with no text means success, and the dialog ends as Accepted; dismissing a dead
    // invitation with Escape ends as Rejected.
    r.responder(std::nullopt);
    EXPECT_FALSE(hoja.isVisible());
    EXPECT_EQ(hoja.result(), QDialog::Accepted);
}

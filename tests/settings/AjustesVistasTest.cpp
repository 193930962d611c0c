// The settings columns offscreen against a real embedded service: the sidebar's list, search and
// copy menu, the detail host's fresh pane per selection, its banner and its account menu.
#include "settings/AjustesContenido.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/AjustesDetalle.h"
#include "settings/cuenta/AjustesEspaciosPane.h"
#include "settings/cuenta/AjustesFilasEspacios.h"
#include "settings/cuenta/AjustesHojaContrasena.h"
#include "settings/AjustesModelo.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/aplicacion/AjustesNovedades.h"

#include "kit/TaNoDisponible.h"
#include "gate/TaHojaUnirse.h"
#include "theme/controles/TaComandosArea.h"
#include "support/CapturaPng.h"
#include "support/PinturasDe.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Shortens the seeded records below: a map field takes a db::Value, so a bare literal has to be
// wrapped before it can stand in the nested braces.
db::Value s(const char *t) { return db::Value(t); }

// GoogleTest builds a new fixture for each test, so the service, the model and the window start
// afresh and no test sees another's records. Declaration order matters: members die in reverse, so
// the window and its two columns go before the model they were built on, and the model before the
// service whose database it was given.
struct VistasAjustes : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    // Both columns are children of ventana, which deletes them; these pointers are only for
    // reaching them and must not be deleted or used once the window is gone.
    AjustesContenido *contenido = nullptr;
    AjustesDetalle *detalle = nullptr;

    // Seeds the records first, then builds the model and both columns, then starts the model and
    // waits for its data. A failed ASSERT in here also keeps the test body from running, so the
    // tests can use the pointers without checking them.
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Panadería Sur")}, {"handle", s("panaderia.sur")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), db::Value::map({{"nombre", s("Ana Ruiz")}})));
        ASSERT_TRUE(e.escribir("usuariosHandles/" + ana.toStdString(), db::Value::map({{"handle", s("ana")}})));
        // Two documents with the same name and different ids: the count of 2 expected later comes
        // from documents, not from distinct names.
        for (const char *u : {"u1", "u2"})
            ASSERT_TRUE(e.escribir("bloqueos/" + ana.toStdString() + "/personas/" + u,
                                   db::Value::map({{"nombre", s("Alguien Bloqueado")}, {"ts", db::Value(db::Timestamp::fromMillis(5))}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        ventana = std::make_unique<QWidget>();
        auto *fila = new QHBoxLayout(ventana.get());
        fila->setContentsMargins(0, 0, 0, 0);
        contenido = new AjustesContenido(*modelo, ventana.get());
        contenido->setFixedWidth(240);
        detalle = new AjustesDetalle(*modelo, ventana.get());
        fila->addWidget(contenido);
        fila->addWidget(detalle, 1);
        ventana->resize(900, 560);
        // Started after both columns exist, so what they show has to come from the model's updates
        // and not from values already loaded when they were built.
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
        // The company name, the blocked people and the handle arrive separately. Waiting for all
        // three lets the tests read the subtitle, the badge and the copy menu at once, with no
        // wait of their own.
        ASSERT_TRUE(esperarQue([&] {
            return modelo->nombreEmpresa() == QStringLiteral("Panadería Sur") && modelo->bloqueos().personas().size() == 2 &&
                   !modelo->store().miHandle().isEmpty();
        }));
    }

    // Sends a real mouse click to the middle of the row, so the selection takes the same route as
    // a user's. The row is looked up in the current, possibly filtered list, so the pane must be
    // visible in it. The ASSERT ends only this helper: the calling test goes on unless it checks
    // the result itself.
    void clicFila(PanelAjustes p)
    {
        const int f = contenido->paneles()->filaDe(p);
        ASSERT_GE(f, 0);
        QListView *l = contenido->lista();
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the list.
        const QRect r = l->visualRect(contenido->paneles()->index(f));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Titles of the rows that pass the current search, in list order; empty when nothing matches.
    QStringList filas() const
    {
        QStringList r;
        for (PanelAjustes p : contenido->paneles()->visibles())
            r << tituloPanel(p);
        return r;
    }
};

TEST_F(VistasAjustes, LaListaEligeElPanelYElDetalleLoConstruyeDeNuevo)
{
    EXPECT_EQ(filas().size(), 8);   // "Novedades" only for the team
    EXPECT_EQ(contenido->findChild<QLabel *>(QStringLiteral("subtituloAjustes"))->text(), QStringLiteral("Panadería Sur"));
    EXPECT_EQ(detalle->titulo()->text(), QStringLiteral("Perfil"));
    capturarPng(ventana.get(), QStringLiteral("ajustes-claro"));
    // The appearance is shared by the whole process, so it has to go back to light before the rest
    // of this test and the tests that follow.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(50);
    capturarPng(ventana.get(), QStringLiteral("ajustes-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Kept only to compare identity later; the pane it points to is not touched again after the
    // first click.
    QWidget *primero = detalle->panelActual();
    clicFila(PanelAjustes::cuenta);
    EXPECT_EQ(modelo->panel(), PanelAjustes::cuenta);
    EXPECT_EQ(detalle->titulo()->text(), QStringLiteral("Cuenta"));
    // The account's own pane, not a placeholder.
    ASSERT_NE(qobject_cast<AjustesCuentaPane *>(detalle->panelActual()), nullptr);
    clicFila(PanelAjustes::perfil);
    EXPECT_NE(detalle->panelActual(), primero);   // a fresh pane, not the one left

    // The Privacidad badge counts the blocked people.
    EXPECT_EQ(contenido->paneles()->index(contenido->paneles()->filaDe(PanelAjustes::privacidad)).data(AjustesListaPaneles::rolInsignia).toInt(), 2);
}

// A click on a pane's row paints the list in the click's frame and not again: the list once
// scrolled to the row clicked half a second later, which repainted it with the same pixels.
TEST_F(VistasAjustes, UnClicPintaLaListaUnaVez)
{
    // Lets the paints left over from showing the window finish, so they are not taken for the
    // first click's.
    QTest::qWait(100);
    PinturasDe pinturas(contenido->lista()->viewport());
    for (const PanelAjustes p : {PanelAjustes::notificaciones, PanelAjustes::apariencia, PanelAjustes::cuenta}) {
        pinturas.empezar();
        clicFila(p);
        // Has to outlast the half-second scroll, or a second paint would come after the check.
        // With paints at 20 and 40 ms the gap is 20 and passes; with paints at 20 and 520 ms it is
        // 500, over the limit of 300, and fails.
        QTest::qWait(900);
        EXPECT_EQ(modelo->panel(), p);
        // Must stop the test here: first() and last() below need at least one recorded paint.
        ASSERT_FALSE(pinturas.cuando().isEmpty()) << "the click painted nothing";
        // Counted from the click's own paint, which a loaded machine can hold back: the list's
        // delayed scroll repainted it about half a second after the press.
        EXPECT_LT(pinturas.cuando().last() - pinturas.cuando().first(), 300)
            << "painted again " << pinturas.cuando().last() << " ms after the click, its own paint at " << pinturas.cuando().first();
    }
}

TEST_F(VistasAjustes, LaBusquedaFiltraSinCambiarLaSeleccion)
{
    clicFila(PanelAjustes::cuenta);
    // The word is not part of the title "Apariencia", so the match has to come from the pane's
    // other search terms.
    QTest::keyClicks(contenido->busqueda(), QStringLiteral("wallpaper"));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("Apariencia")});
    // The chosen pane's row is filtered out at this point. The model keeps the pane and the list
    // shows no selection, rather than moving to the one row left.
    EXPECT_EQ(modelo->panel(), PanelAjustes::cuenta);
    EXPECT_TRUE(contenido->lista()->selectionModel()->selectedIndexes().isEmpty());
    contenido->busqueda()->clear();
    // A second search, in capitals, again must not select what it finds: narrowing the list is not
    // a choice of pane.
    QTest::keyClicks(contenido->busqueda(), QStringLiteral("ACERCA"));
    EXPECT_TRUE(contenido->lista()->selectionModel()->selectedIndexes().isEmpty()) << contenido->lista()->selectionModel()->selectedIndexes().size() << " cur " << contenido->lista()->currentIndex().row();
    contenido->busqueda()->clear();
    // The leading space is deliberate: the message quotes the text as typed, so the space shows
    // inside the quotation marks.
    QTest::keyClicks(contenido->busqueda(), QStringLiteral(" zzz"));
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_TRUE(contenido->sinResultados()->isVisibleTo(contenido));
    EXPECT_EQ(contenido->sinResultados()->text(), QStringLiteral("Sin resultados para “ zzz”"));
    capturarPng(ventana.get(), QStringLiteral("ajustes-sin-resultados"));
    contenido->busqueda()->clear();
    EXPECT_EQ(filas().size(), 8);
    // The row is asked for again because its number depends on the filter; with the full list
    // back, the current row must be the account's once more.
    EXPECT_EQ(contenido->lista()->selectionModel()->currentIndex().row(), contenido->paneles()->filaDe(PanelAjustes::cuenta));
}

TEST_F(VistasAjustes, ElMenuCopiarCopiaLosIdentificadores)
{
    QMenu *m = contenido->menuCopiar();
    // The menu is never popped up here, so the signal it gives on opening is sent by hand, before
    // its actions are read.
    emit m->aboutToShow();
    QStringList textos;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            textos << a->text();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Copiar mi @usuario"), QStringLiteral("Copiar ID de usuario"),
                                   QStringLiteral("Copiar ID de empresa"), QStringLiteral("Copiar @ de la empresa"),
                                   QStringLiteral("Compartir mi @usuario…")}));
    // This list still holds any separators, unlike textos. Indexes 0, 2 and 3 hold because the
    // copy entries come first with none between them; the share entry is reached with last() so
    // that a separator before it does not matter.
    const QList<QAction *> acciones = m->actions();
    acciones[0]->trigger();
    // The stored handle is "ana": the @ is added on copying.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@ana"));
    acciones[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("e1"));
    acciones[3]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@panaderia.sur"));
    acciones.last()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://tandelo.app/u/ana"));
    // Spaces and the @ are stripped before the link is made: "  @ana " gives the link for "ana",
    // while " @ " leaves nothing and so gives an empty string instead of a link with no name.
    EXPECT_EQ(ajustesEnlacePerfil(QStringLiteral("  @ana ")), QStringLiteral("https://tandelo.app/u/ana"));
    EXPECT_EQ(ajustesEnlacePerfil(QStringLiteral(" @ ")), QString());
}

TEST_F(VistasAjustes, LosComandosDelMenuAbrenLaHojaDeUnirseYBuscan)
{
    TaComandosArea *c = contenido->comandos();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tituloNuevo, QStringLiteral("Unirse a un espacio…"));
    // A widget gets keyboard focus only in an active window, and activation may take a few turns
    // of the event loop, hence the wait after buscar().
    ventana->activateWindow();
    c->buscar();
    EXPECT_TRUE(esperarQue([&] { return contenido->busqueda()->hasFocus(); }, 1000));
    c->nuevo();
    auto *hoja = contenido->findChild<TaHojaUnirse *>();
    ASSERT_NE(hoja, nullptr);
    EXPECT_TRUE(esperarQue([&] { return hoja->isVisible(); }, 1000));
    hoja->close();
}

// A company entered at once from the join sheet goes to the window's switch (the sheet said
// "Listo: …" and the window stayed on its company); a request waiting for approval does not.
TEST_F(VistasAjustes, LaHojaDeUnirsePasaLaEmpresaEntradaAlCambioDeEspacio)
{
    // The code is stored in capitals and typed in small letters below, so joining must not depend
    // on case.
    ASSERT_TRUE(e.escribir("empresas/e2", db::Value::map({{"nombre", s("Talleres Norte")}, {"codigoInvitacion", s("KQ7M-4RTX")}})));
    QStringList pedidas;
    // Stands in for the window's switch: it only records the ids asked for, and the fixture stays
    // on e1.
    modelo->onCambiarEspacio = [&](const QString &id) { pedidas << id; };
    // Goes through the sheet as a user would, then waits until the work is over and a notice is
    // there. An ASSERT inside a lambda returns from the lambda alone, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    const auto unirse = [&](const QString &texto) {
        contenido->abrirUnirse();
        auto *hoja = contenido->findChild<TaHojaUnirse *>();
        ASSERT_NE(hoja, nullptr);
        ASSERT_TRUE(esperarQue([&] { return hoja->isVisible(); }, 1000));
        auto *campo = hoja->findChild<QLineEdit *>(QStringLiteral("campo"));
        auto *boton = hoja->findChild<QAbstractButton *>(QStringLiteral("unirme"));
        ASSERT_TRUE(campo && boton);
        campo->setText(texto);
        QTest::mouseClick(boton, Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return !modelo->espacios().trabajando() && modelo->espacios().aviso().has_value(); }));
    };
    ASSERT_NO_FATAL_FAILURE(unirse(QStringLiteral("kq7m-4rtx")));
    EXPECT_EQ(*modelo->espacios().aviso(), QStringLiteral("Listo: Talleres Norte"));
    ASSERT_TRUE(esperarQue([&] { return !pedidas.isEmpty(); }));
    EXPECT_EQ(pedidas, QStringList{QStringLiteral("e2")});
    // By @ alone the company is asked: nothing to switch to.
    ASSERT_TRUE(e.escribir("empresas/e3", db::Value::map({{"nombre", s("Forja Sur")}, {"handle", s("forja.sur")}})));
    // The @ is resolved through its own record, which leads to the company's id; the handle inside
    // the company's record is not the only one needed here.
    ASSERT_TRUE(e.escribir("handles/forja.sur", db::Value::map({{"tipo", s("empresa")}, {"empresaId", s("e3")}})));
    ASSERT_NO_FATAL_FAILURE(unirse(QStringLiteral("@forja.sur")));
    EXPECT_TRUE(modelo->espacios().aviso()->startsWith(QStringLiteral("Solicitud enviada a "))) << modelo->espacios().aviso()->toStdString();
    // Something that must not happen cannot be waited for, so the event loop runs for a while to
    // give a late switch the chance to show up in the list.
    girar(100);
    EXPECT_EQ(pedidas, QStringList{QStringLiteral("e2")});
}

// "Cambiar contraseña…" from the header's "Cuenta" menu on any pane opens the same sheet as the
// account pane's row: the window goes to Cuenta, the band says where the mail went and the sheet
// opens over it; once closed, the pane behind offers "Escribir el código del correo…".
TEST_F(VistasAjustes, ElCambioDeContrasenaDelMenuAbreSuHojaDesdeCualquierPanel)
{
    for (const PanelAjustes desde : {PanelAjustes::perfil, PanelAjustes::apariencia}) {
        const std::string caso = tituloPanel(desde).toStdString();
        clicFila(desde);
        ASSERT_EQ(detalle->titulo()->text(), tituloPanel(desde)) << caso;
        // value(0) gives null on an empty menu where operator[] would go out of range, so the next
        // check can report it.
        QAction *cambiar = detalle->menuCuenta()->actions().value(0);
        ASSERT_NE(cambiar, nullptr);
        ASSERT_EQ(cambiar->text(), QStringLiteral("Cambiar contraseña…"));
        cambiar->trigger();
        // Looked up anew on each poll, since the sheet does not exist until the mail has gone; the
        // lambda leaves the pointer here for the checks below.
        AjustesHojaContrasena *hoja = nullptr;
        ASSERT_TRUE(esperarQue([&] {
            hoja = ventana->findChild<AjustesHojaContrasena *>();
            return hoja && hoja->isVisible();
        })) << caso << ": the mail went and no sheet opened";
        EXPECT_EQ(modelo->panel(), PanelAjustes::cuenta) << caso;
        EXPECT_EQ(detalle->titulo()->text(), QStringLiteral("Cuenta")) << caso;
        ASSERT_NE(qobject_cast<AjustesCuentaPane *>(detalle->panelActual()), nullptr) << caso;
        EXPECT_EQ(contenido->lista()->currentIndex().row(), contenido->paneles()->filaDe(PanelAjustes::cuenta)) << caso;
        EXPECT_EQ(detalle->mensaje()->lineas(), QStringList{QStringLiteral("Te enviamos un correo a ana@ejemplo.test")}) << caso;
        EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("notaContrasena"))->text(),
                  QStringLiteral("Escribe el código que te enviamos a ana@ejemplo.test y tu contraseña nueva.")) << caso;
        if (desde == PanelAjustes::perfil) {
            capturarPng(ventana.get(), QStringLiteral("ajustes-menu-contrasena-ventana"));
            capturarPng(hoja, QStringLiteral("ajustes-menu-contrasena-hoja"));
        }
        // The wait that follows is needed by the next round as well: a sheet still in the window's
        // tree would be found there in place of the new one.
        hoja->reject();
        ASSERT_TRUE(esperarQue([&] { return !ventana->findChild<AjustesHojaContrasena *>(); })) << caso;
        EXPECT_NE(detalle->panelActual()->findChild<QWidget *>(QStringLiteral("escribirCodigo")), nullptr) << caso;
    }
}

TEST_F(VistasAjustes, ElMenuCuentaEnviaElCorreoMuestraLaBandaYCierraSesionTrasConfirmar)
{
    EXPECT_FALSE(detalle->banda()->isVisibleTo(detalle));
    QAction *cambiar = detalle->menuCuenta()->actions().value(0);
    ASSERT_NE(cambiar, nullptr);
    EXPECT_EQ(cambiar->text(), QStringLiteral("Cambiar contraseña…"));
    cambiar->trigger();
    ASSERT_TRUE(esperarQue([&] { return detalle->banda()->isVisibleTo(detalle); }));
    EXPECT_EQ(detalle->mensaje()->lineas(), QStringList{QStringLiteral("Te enviamos un correo a ana@ejemplo.test")});
    capturarPng(ventana.get(), QStringLiteral("ajustes-banda"));
    // Closing the chip has to clear the notice in the store too, not just hide the band.
    QTest::mouseClick(detalle->cerrarMensaje(), Qt::LeftButton);
    EXPECT_FALSE(detalle->banda()->isVisibleTo(detalle));
    EXPECT_FALSE(modelo->store().aviso().has_value());

    QStringList preguntas;
    bool respuesta = false;
    // Replaces the question so that no modal dialog blocks the test. It captures respuesta by
    // reference, so the same function says no the first time and yes the second.
    detalle->confirmar = [&](const QString &t, const QString &, const QString &) {
        preguntas << t;
        return respuesta;
    };
    bool salio = false;
    modelo->store().salirDeLaCuenta = [&] { salio = true; };
    detalle->pedirCerrarSesion();   // cancelled
    EXPECT_FALSE(salio);
    // Refusing leaves everything as it was. Accepting both calls the exit hook and stops the
    // store, which is checked after the second request.
    EXPECT_TRUE(modelo->store().corriendo());
    respuesta = true;
    detalle->pedirCerrarSesion();
    EXPECT_TRUE(salio);
    EXPECT_FALSE(modelo->store().corriendo());
    EXPECT_EQ(preguntas, (QStringList{QStringLiteral("¿Cerrar sesión?"), QStringLiteral("¿Cerrar sesión?")}));

    QList<QUrl> abiertas;
    // Collects the addresses instead of opening a browser or a mail program.
    detalle->abrirUrl = [&](const QUrl &u) { abiertas << u; };
    for (QAction *a : detalle->menuAyuda()->actions())
        if (!a->isSeparator())
            a->trigger();
    ASSERT_EQ(abiertas.size(), 3);
    EXPECT_TRUE(abiertas[0].toString(QUrl::FullyEncoded).startsWith(QStringLiteral("mailto:soporte@tandelo.app?subject=Soporte%20Tandelo&body=Cu%C3%A9ntanos")));
    // Compared in encoded form, where %3A is a colon, %20 a space and %0A a line break: the body
    // ends with "Empresa: e1" and, on the next line, "Usuario: " and the user's id.
    EXPECT_TRUE(abiertas[0].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("Empresa%3A%20e1%0AUsuario%3A%20") + ana));
    EXPECT_EQ(abiertas[1].toString(), QStringLiteral("https://tandelo.app/legal/terminos/app/"));
    EXPECT_EQ(abiertas[2].toString(), QStringLiteral("https://tandelo.app/legal/privacidad/app/"));
}

// The company's only administrator, with another member there, neither leaves it nor deletes her
// account: the service refuses both and the banner says why, and she stays signed in and in it.
TEST_F(VistasAjustes, LaUnicaAdministradoraNoSaleNiSeBorraYLaBandaLoDice)
{
    const std::string a = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + a, db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("admin")}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/u9", db::Value::map({{"nombre", s("Beto")}, {"rol", s("member")}})));
    const auto empresa = [](const char *id, const char *nombre) { return db::Value::map({{"id", s(id)}, {"nombre", s(nombre)}}); };
    ASSERT_TRUE(e.escribir("membresias/" + a, db::Value::map({{"empresas", db::Value(db::Array{empresa(("personal_" + a).c_str(), "Ana"),
                                                                                                 empresa("e1", "Panadería Sur")})}})));
    // The personal space and e1 make two; the pane is opened only once both have reached the
    // model.
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 2; }));

    clicFila(PanelAjustes::espacios);
    auto *pane = qobject_cast<AjustesEspaciosPane *>(detalle->panelActual());
    ASSERT_NE(pane, nullptr);
    // Answers yes at once, so the request does reach the service and the refusal comes from there.
    pane->confirmarSalida = [](const QString &, const QString &) { return true; };
    AjustesFilaEspacio *fila = nullptr;
    // The rows may appear after the pane does, so they are searched again on each poll, by company
    // id and only among the visible ones.
    ASSERT_TRUE(esperarQue([&] {
        for (auto *f : pane->findChildren<AjustesFilaEspacio *>())
            if (f->espacio().id == QStringLiteral("e1") && f->isVisible())
                fila = f;
        return fila != nullptr;
    }));
    fila->acciones(pane).last()->trigger();
    ASSERT_TRUE(esperarQue([&] { return detalle->banda()->isVisibleTo(detalle) && !modelo->espacios().trabajando(); }));
    EXPECT_TRUE(detalle->mensaje()->esError());
    EXPECT_EQ(detalle->mensaje()->lineas(),
              QStringList{QStringLiteral("Eres la única persona administradora. Nombra a otra antes de salir.")});
    EXPECT_TRUE(e.leer("empresas/e1/usuarios/" + a).has_value());
    capturarPng(ventana.get(), QStringLiteral("ajustes-unica-administradora"));
    // Puts the first refusal away, so that the wait for the second cannot be met by a band that is
    // still showing.
    QTest::mouseClick(detalle->cerrarMensaje(), Qt::LeftButton);

    bool salio = false;
    modelo->store().salirDeLaCuenta = [&] { salio = true; };
    detalle->confirmar = [](const QString &, const QString &, const QString &) { return true; };
    detalle->pedirEliminarCuenta();
    ASSERT_TRUE(esperarQue([&] { return detalle->banda()->isVisibleTo(detalle); }));
    EXPECT_EQ(detalle->mensaje()->lineas(),
              QStringList{QStringLiteral("Eres la única persona administradora de Panadería Sur. Nombra a otra antes de eliminar tu cuenta.")});
    EXPECT_FALSE(salio);
    EXPECT_TRUE(modelo->store().corriendo());
    // The memberships must still be there: a refused deletion may not have removed part of the
    // account.
    EXPECT_TRUE(e.leer("membresias/" + a).has_value());
}

} // namespace

TEST_F(VistasAjustes, NovedadesSoloParaLasCuentasDelEquipoQueNombraElAjuste)
{
    // The setting names the team by address or uid, at run time: the embedded service makes its
    // uids per install. The signed-in account is ana@ejemplo.test.
    const struct {
        const char *caso;
        QVariant equipo;   // invalid: the key unset
        bool ve;
    } casos[] = {
        {"unset", {}, false},
        {"another address", QStringLiteral("beto@ejemplo.test"), false},
        {"her address, in another case", QStringLiteral(" ANA@Ejemplo.Test "), true},
        {"her uid in a list", QStringList{QStringLiteral("beto@ejemplo.test"), ana}, true},
        {"her uid after a semicolon", QStringLiteral("beto@ejemplo.test;") + ana, true},
        {"part of her address", QStringLiteral("ana"), false},
        {"a longer address", QStringLiteral("ana@ejemplo.test.mx"), false},
        {"her uid with another case", ana.toUpper() == ana ? QStringLiteral("x") : ana.toUpper(), false},
    };
    // One model and one window serve all the cases, so a changed setting has to take effect when
    // the list is next filtered; typing the search and clearing it is what makes that happen.
    for (const auto &c : casos) {
        // An invalid QVariant means no key at all, which is a different case from a key with an
        // empty value.
        if (c.equipo.isValid())
            QSettings().setValue(QLatin1String(kAjustesClaveEquipoNotas), c.equipo);
        else
            QSettings().remove(QLatin1String(kAjustesClaveEquipoNotas));
        contenido->busqueda()->clear();
        QTest::keyClicks(contenido->busqueda(), QStringLiteral("novedades"));
        EXPECT_EQ(filas(), c.ve ? QStringList{QStringLiteral("Novedades")} : QStringList()) << c.caso;
        contenido->busqueda()->clear();
        EXPECT_EQ(filas().contains(QStringLiteral("Novedades")), c.ve) << c.caso;
        EXPECT_EQ(filas().size(), c.ve ? 9 : 8) << c.caso;
        if (c.ve) {
            clicFila(PanelAjustes::novedades);
            EXPECT_NE(qobject_cast<AjustesNovedadesPane *>(detalle->panelActual()), nullptr) << c.caso;
            // Leaves the pane before the next case may hide its row, so a round never starts with
            // a pane the list no longer offers.
            clicFila(PanelAjustes::perfil);
        }
    }
    // QSettings outlives the test, and the tests that count eight rows rely on this key being
    // unset.
    QSettings().remove(QLatin1String(kAjustesClaveEquipoNotas));
}

TEST_F(VistasAjustes, NovedadesConstruyeSuPanelYLaBandaMuestraElErrorAntesQueElAviso)
{
    // Set on the model because the row is hidden for this account and could not be clicked. The
    // detail follows the model's pane whether or not the list shows it.
    modelo->setPanel(PanelAjustes::novedades);
    EXPECT_EQ(detalle->titulo()->text(), QStringLiteral("Novedades"));
    auto *novedades = qobject_cast<AjustesNovedadesPane *>(detalle->panelActual());
    ASSERT_NE(novedades, nullptr);
    EXPECT_FALSE(novedades->formulario()->secciones().isEmpty());   // at least the closing note

    // The settings store's notice and the workspaces store's error: the chip shows the error.
    modelo->store().setAviso(QStringLiteral("Guardado"));
    // Set after the notice and with that still pending, so both are there when the band chooses.
    modelo->store().setErrorMsg(QStringLiteral("No se pudo guardar."));
    ASSERT_TRUE(esperarQue([&] { return detalle->banda()->isVisibleTo(detalle); }));
    EXPECT_TRUE(detalle->mensaje()->esError());
    // Once laid out, the chip takes its text's width.
    EXPECT_TRUE(esperarQue([&] { return detalle->mensaje()->lineas() == QStringList{QStringLiteral("No se pudo guardar.")}; }, 1000))
        << detalle->mensaje()->lineas().join(u'|').toStdString();
    capturarPng(ventana.get(), QStringLiteral("ajustes-banda-error"));
    QTest::mouseClick(detalle->cerrarMensaje(), Qt::LeftButton);
    EXPECT_FALSE(detalle->banda()->isVisibleTo(detalle));
    // One close clears both: the notice held back by the error must not come up after it.
    EXPECT_TRUE(detalle->mensaje()->vacio());
}

TEST_F(VistasAjustes, EspaciosCuentaSusInvitacionesEnLaFilaYLasDice)
{
    // Read before any invitation exists: the counter is 0 and the accessible text is the bare
    // title, with no "0 invitaciones".
    const QModelIndex espacios = contenido->paneles()->index(contenido->paneles()->filaDe(PanelAjustes::espacios));
    EXPECT_EQ(espacios.data(AjustesListaPaneles::rolContador).toInt(), 0);
    EXPECT_EQ(espacios.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Espacios"));
    for (const char *id : {"e7", "e8", "e9"})
        ASSERT_TRUE(e.escribir("invitaciones/" + ana.toStdString() + "/pendientes/" + id,
                               db::Value::map({{"empresaId", s(id)}, {"empresaNombre", s("Otra")}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().invitaciones().size() == 3; }));
    // The index is fetched again because a QModelIndex is not meant to be kept while the model
    // changes, and the invitations have just updated it.
    const QModelIndex fila = contenido->paneles()->index(contenido->paneles()->filaDe(PanelAjustes::espacios));
    EXPECT_EQ(fila.data(AjustesListaPaneles::rolContador).toInt(), 3);
    EXPECT_EQ(fila.data(AjustesListaPaneles::rolInsignia).toInt(), 0);   // never the list badge
    EXPECT_EQ(fila.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Espacios, 3 invitaciones pendientes"));
    EXPECT_EQ(fila.data(Qt::ToolTipRole).toString(), QStringLiteral("3 invitaciones pendientes"));
    clicFila(PanelAjustes::espacios);
    capturarPng(ventana.get(), QStringLiteral("ajustes-espacios-contador"));
}

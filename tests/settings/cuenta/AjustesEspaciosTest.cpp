// The workspaces pane against a real embedded service: the words of a space's row, the invitations
// answered from their row (entering the company, or saying how to), the spaces entered and left,
// and the two rows on their own (menus, copies, the busy invitation).
#include "settings/cuenta/AjustesEspaciosPane.h"
#include "settings/AjustesDetalle.h"
#include "settings/aplicacion/AjustesNovedades.h"
#include "settings/piezas/AjustesAyudas.h"
#include "gate/TaCallable.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/cuenta/AjustesFilasEspacios.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/AjustesModelo.h"

#include "service/CuentasServicio.h"
#include "service/funciones/Funciones.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using db::Value;

namespace {

// One entry of the "empresas" list in a person's membership document. The company's own document
// under empresas/ is written apart from it, so a test can change the name in one place and leave
// the other as it was.
Value empresa(const char *id, const char *nombre) { return Value::map({{"id", id}, {"nombre", nombre}}); }

// Flattens a menu into one string per action, so a single comparison covers order, separators and
// enabled state. A separator becomes "—" and a disabled action gets a suffix: a disabled "Unirme a
// Sur" reads "Unirme a Sur (off)".
QStringList textos(const QList<QAction *> &acciones)
{
    QStringList r;
    for (QAction *a : acciones)
        r << (a->isSeparator() ? QStringLiteral("—") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return r;
}

// The search goes through the whole tree below w and returns hidden widgets too, so callers that
// mean "what is on screen" must also ask isVisible().
template <class T>
QList<T *> filas(QWidget *w)
{
    return w->findChildren<T *>();
}

// Starting point of the tests with a service: Ana belongs to her personal space, acme and beta,
// acme is the active one, and gamma has invited her. SetUp stops at the model; the pane is built
// by mostrar(), so a test can first decide whether the model can switch spaces, or change the
// stored documents.
struct PanelEspacios : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    // Member order matters: destruction runs backwards, so the pane goes before the model it was
    // built on, and the model before the service whose database it uses.
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<AjustesEspaciosPane> pane;
    // What the tests' own onCambiarEspacio handlers receive, in order. They just record the id, so
    // asking to enter a space does not change the active one here. unirse counts the calls to
    // abrirUnirse in the same way.
    QStringList entradas;
    int unirse = 0;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        const std::string a = ana.toStdString();
        // Ana needs a record on both sides: as a user inside the company, written here, and in her
        // own membership list, written after the loop.
        for (auto [id, nombre] : {std::pair{"acme", "Acme"}, std::pair{"beta", "Beta"}}) {
            ASSERT_TRUE(e.escribir(std::string("empresas/") + id, Value::map({{"nombre", nombre}, {"handle", id}})));
            ASSERT_TRUE(e.escribir(std::string("empresas/") + id + "/usuarios/" + a, Value::map({{"nombre", "Ana"}, {"rol", "member"}})));
        }
        // The personal space is recognised by its id, "personal_" followed by the uid. It gets an
        // entry in this list but no document under empresas/, so a test that makes it the active
        // space writes that document itself.
        ASSERT_TRUE(e.escribir("membresias/" + a, Value::map({{"empresas", Value(db::Array{empresa(("personal_" + a).c_str(), "Ana"),
                                                                                              empresa("acme", "Acme"), empresa("beta", "Beta")})}})));
        // Written before the model starts, so that the wait below can count on exactly one
        // invitation.
        ASSERT_TRUE(invitar("gamma", "Gamma"));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->abrirUnirse = [this] { ++unirse; };
        modelo->iniciar(QStringLiteral("acme"), ana, QStringLiteral("Ana"));
        // The lists of spaces and invitations are read from espacios() and the active company from
        // store(). The wait asks for all of them, because one being ready does not mean the others
        // are.
        ASSERT_TRUE(esperarQue([&] {
            return !modelo->espacios().cargando() && modelo->espacios().invitaciones().size() == 1 &&
                   modelo->store().empresa().nombre == QStringLiteral("Acme");
        }));
    }
    void TearDown() override
    {
        pane.reset();
        modelo->detener();
    }
    // Writes three documents and stops at the first write that fails. The service's record keeps
    // idInvitacionCorreo(secreto) while Ana's copy keeps the secret itself, so both must come from
    // the same string for an answer to match. The handle in her copy is "gamma.sa" whatever id is
    // passed, and the invitation row is expected to show it.
    bool invitar(const char *id, const char *nombre)
    {
        // As the service writes it: its own record, and the person's copy with the secret.
        const std::string secreto = std::string("secreto-de-") + id;
        return e.escribir(std::string("empresas/") + id, Value::map({{"nombre", nombre}})) &&
               e.escribir(service::Funciones::rutaInvitacionArroba(ana.toStdString(), id),
                          Value::map({{"uid", ana.toStdString()}, {"empresaId", id}, {"rol", "member"},
                                      {"secreto", service::Funciones::idInvitacionCorreo(secreto)}})) &&
               e.escribir("invitaciones/" + ana.toStdString() + "/pendientes/" + id,
                          Value::map({{"empresaId", id}, {"empresaNombre", nombre}, {"empresaHandle", "gamma.sa"},
                                      {"deNombre", "Bea Ruiz"}, {"invitacion", secreto}}));
    }
    // Builds the pane again on each call, replacing the previous one, with the model as it is at
    // that moment. It waits until the window is exposed because the lookups below depend on
    // isVisible(). A failed ASSERT in here returns from this helper alone; a caller that must stop
    // as well checks HasFatalFailure().
    void mostrar()
    {
        pane = std::make_unique<AjustesEspaciosPane>(*modelo);
        // Fixed counters in place of real ones: two waiting items, both chats and both in beta.
        // That is why beta's row reads "2 chats sin leer" while the personal row keeps its plain
        // subtitle. They are set after construction, so refrescarYa() is needed for the rows to
        // show them.
        pane->contadores = [] {
            TaContadores c;
            c.listo = true;
            c.pendientes = {{"beta", "chat"}, {"beta", "chat"}};
            return c;
        };
        pane->refrescarYa();
        pane->resize(640, 900);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    // Finds the visible row of a space, or null when it is not on screen. The pointer belongs to
    // the pane, so look the row up again after anything that may rebuild the list.
    AjustesFilaEspacio *fila(const QString &id)
    {
        for (auto *f : filas<AjustesFilaEspacio>(pane.get()))
            if (f->espacio().id == id && f->isVisible())
                return f;
        return nullptr;
    }
    // Returns the first visible invitation row. That is enough while the tests keep at most one
    // invitation pending; with more, the caller would have to choose by company.
    AjustesFilaInvitacion *invitacion()
    {
        for (auto *f : filas<AjustesFilaInvitacion>(pane.get()))
            if (f->isVisible())
                return f;
        return nullptr;
    }
    // Asks the model and not the pane, so it can answer before the rows have caught up. Tests that
    // care about the screen use fila() as well.
    bool hayEspacio(const QString &id)
    {
        for (const auto &w : modelo->espacios().espacios())
            if (w.id == id)
                return true;
        return false;
    }
};

} // namespace

// Checks the wording functions by themselves, with no service or window, hence a plain TEST
// without the fixture.
TEST(AjustesEspaciosPalabras, SubtituloNumeroYResumen)
{
    const TaWorkspace personal{QStringLiteral("personal_u1"), QStringLiteral("Ana")};
    const TaWorkspace acme{QStringLiteral("acme"), QStringLiteral("Acme")};
    const TaWorkspace casi{QStringLiteral("personal"), QStringLiteral("Casi")};
    struct Caso {
        TaWorkspace w;
        bool activo;
        int n;
        bool puedeSalir;
        bool pendientes;
        const char *subtitulo;
    };
    // The rows fix which fact wins. Being personal beats the count (5 waiting still gives "Tu
    // espacio personal"), and being active beats it too (acme active with 3 gives "Espacio
    // activo"). Otherwise a count above zero is shown, and pendientes picks the noun: 1 gives "1
    // chat sin leer" or "1 pendiente". With zero, puedeSalir decides between "Empresa" and "Tu
    // único espacio".
    const Caso casos[] = {
        {personal, false, 5, false, true, "Tu espacio personal"},
        {personal, true, 0, false, false, "Tu espacio personal · activo"},
        {acme, true, 3, true, true, "Espacio activo"},
        {acme, false, 0, true, false, "Empresa"},
        {acme, false, 0, false, false, "Tu único espacio"},
        {acme, false, 1, true, false, "1 chat sin leer"},
        {acme, false, 4, true, false, "4 chats sin leer"},
        {acme, false, 1, true, true, "1 pendiente"},
        {acme, false, 2, true, true, "2 pendientes"},
        {casi, false, 0, true, false, "Empresa"},   // "personal" without the underscore is a company
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ajustesSubtituloEspacio(c.w, c.activo, c.n, c.puedeSalir, c.pendientes), QString::fromUtf8(c.subtitulo))
            << c.w.id.toStdString() << " " << c.n;
    // The personal space ignores its stored name, "Ana" here, and is shown as "Personal". The near
    // miss "personal" without an underscore keeps the name it was given.
    EXPECT_EQ(ajustesNombreEspacio(personal), QStringLiteral("Personal"));
    EXPECT_EQ(ajustesNombreEspacio(casi), QStringLiteral("Casi"));
    // The first argument counts all spaces and the second the companies among them. No spaces
    // gives an empty text, and each noun takes its own number: (2, 1) gives "2 espacios · 1
    // empresa", and zero takes the plural, as in "0 empresas".
    EXPECT_EQ(ajustesResumenEspacios(0, 0), QString());
    EXPECT_EQ(ajustesResumenEspacios(1, 0), QStringLiteral("1 espacio · 0 empresas"));
    EXPECT_EQ(ajustesResumenEspacios(3, 2), QStringLiteral("3 espacios · 2 empresas"));
    EXPECT_EQ(ajustesResumenEspacios(2, 1), QStringLiteral("2 espacios · 1 empresa"));
}

TEST_F(PanelEspacios, MuestraInvitacionesEspaciosYEntraConUnClic)
{
    // Must be set before the pane is built: whether the model has this handler decides if rows
    // offer "Entrar a" and if the footnote about the active space appears.
    modelo->onCambiarEspacio = [this](const QString &id) { entradas << id; };
    mostrar();
    auto *form = pane->formulario();
    ASSERT_TRUE(form);
    // The headers are read by position: invitations first, then spaces. The size is asserted first
    // so that the indexes cannot run past the list.
    const auto cabeceras = filas<AjustesCabeceraSeccion>(form);
    ASSERT_GE(cabeceras.size(), 3);
    EXPECT_EQ(cabeceras[0]->cuenta(), 1);
    EXPECT_EQ(cabeceras[1]->cola()->text(), QStringLiteral("3 espacios · 2 empresas"));
    capturarPng(pane.get(), QStringLiteral("ajustes-espacios-claro"));
    // The appearance is a shared object that outlives this test, so it is set back to Sistema
    // right after the dark capture. No ASSERT stands in between that could return early and leave
    // later tests dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    pane->update();
    capturarPng(pane.get(), QStringLiteral("ajustes-espacios-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);

    AjustesFilaEspacio *acme = fila(QStringLiteral("acme"));
    AjustesFilaEspacio *beta = fila(QStringLiteral("beta"));
    AjustesFilaEspacio *personal = fila(QStringLiteral("personal_") + ana);
    ASSERT_TRUE(acme && beta && personal);
    // The active space: chip, check mark, no button, no "Entrar a".
    EXPECT_TRUE(acme->chip());
    EXPECT_EQ(acme->marcador(), QStringLiteral("checkmark"));
    EXPECT_EQ(acme->marcadorVista()->toolTip(), QStringLiteral("Espacio activo"));
    EXPECT_FALSE(acme->entra());
    EXPECT_EQ(textos(acme->acciones(pane.get())),
              (QStringList{"Copiar nombre", "Copiar ID del espacio", "—", "Salir de Acme"}));
    // Another company with two chats waiting.
    EXPECT_EQ(beta->subtitulo()->text(), QStringLiteral("2 chats sin leer"));
    ASSERT_TRUE(beta->contador());
    EXPECT_EQ(beta->contador()->toolTip(), QStringLiteral("2 chats sin leer en este espacio"));
    EXPECT_EQ(beta->toolTip(), QStringLiteral("Entrar a Beta"));
    EXPECT_EQ(textos(beta->acciones(pane.get())),
              (QStringList{"Entrar a Beta", "—", "Copiar nombre", "Copiar ID del espacio", "—", "Salir de Beta"}));
    // The personal space: its name, never left; its id copied as it is.
    EXPECT_EQ(personal->subtitulo()->text(), QStringLiteral("Tu espacio personal"));
    const QList<QAction *> delPersonal = personal->acciones(pane.get());
    EXPECT_EQ(textos(delPersonal), (QStringList{"Entrar a Personal", "—", "Copiar nombre", "Copiar ID del espacio"}));
    // Indexes count the separators too: 0 enters, 1 is "—", 2 copies the name and 3 the id. The
    // copied name is the displayed "Personal", not the stored "Ana".
    delPersonal[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Personal"));
    delPersonal[3]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("personal_") + ana);

    // The handler merely records, so acme is still the active space when the second click arrives.
    // One recorded id therefore proves both halves: beta's click enters and acme's does nothing.
    QTest::mouseClick(beta, Qt::LeftButton);
    QTest::mouseClick(acme, Qt::LeftButton);   // the active one enters nothing
    EXPECT_EQ(entradas, QStringList{QStringLiteral("beta")});

    // The join row opens the sheet through the sidebar.
    auto *unir = form->findChild<AjustesFilaAccion *>(QStringLiteral("filaUnirse"));
    ASSERT_TRUE(unir);
    QTest::mouseClick(unir, Qt::LeftButton);
    EXPECT_EQ(unirse, 1);
    // The footnote about where the active space changes shows only without a switch.
    bool notaBarra = false;
    for (auto *p : filas<AjustesPie>(form))
        notaBarra |= p->texto()->text().startsWith(QStringLiteral("El espacio ACTIVO"));
    EXPECT_FALSE(notaBarra);
}

// The admission row says how people enter this company: with its code at once unless it approves
// every entry, and by its @ always after an administrator's approval.
TEST_F(PanelEspacios, ElIngresoDiceComoSeEntraAEstaEmpresa)
{
    mostrar();
    // Looks the row up on every call instead of keeping a pointer, so it can be used inside a wait
    // while the pane rebuilds its rows. Returns an empty string when no such row is visible.
    const auto ingreso = [&] {
        for (auto *f : filas<AjustesFilaValor>(pane.get()))
            if (f->objectName() == QLatin1String("filaIngreso") && f->isVisible())
                return f->valor()->textoCompleto();
        return QString();
    };
    // The footnote on how one enters agrees with the row.
    const auto pie = [&] {
        for (auto *p : pane->findChildren<AjustesPie *>(QStringLiteral("pieIngreso")))
            if (p->isVisible())
                return p->texto()->text();
        return QString();
    };
    // The fixture's acme document has no requiereAprobacion field, so this is also the case of an
    // absent setting: it reads as not requiring approval.
    EXPECT_EQ(ingreso(), QStringLiteral("Código: al momento · @: lo aprueba un administrador"));
    EXPECT_EQ(pie(), QStringLiteral("Pega el enlace de tu correo de invitación y entras al momento (entra con ese mismo correo). Con "
                                    "el código de la empresa también entras al momento; con su @, un administrador aprueba tu entrada."));
    // Name and handle are written again along with the new setting, so the company keeps its
    // identity and approval is the one thing that changes.
    ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}, {"handle", "acme"}, {"requiereAprobacion", true}})));
    // Two waits, one for the model and one for the row, so a timeout shows which of the two did
    // not follow the change. The footnote is then read without a wait of its own, which requires
    // it to change together with the row.
    ASSERT_TRUE(esperarQue([&] { return modelo->store().empresa().requiereAprobacion; }));
    ASSERT_TRUE(esperarQue([&] { return ingreso() == QStringLiteral("Un administrador aprueba las solicitudes (con @ o código)"); }))
        << ingreso().toStdString();
    EXPECT_EQ(pie(), QStringLiteral("Pega el enlace de tu correo de invitación y entras al momento (entra con ese mismo correo). Con "
                                    "el @ o el código de la empresa, un administrador aprueba tu entrada."));
    capturarPng(pane.get(), QStringLiteral("ajustes_espacios_ingreso"));
}

// How one enters speaks of the company on screen, or is not said: in Personal, just refused by a
// company that approves every entry, nothing tells her that a code lets her in at once (the
// personal space's own setting said so); in a company, its own rule.
TEST_F(PanelEspacios, ElIngresoSoloHablaDeLaEmpresaQueNombra)
{
    const std::string personal = "personal_" + ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/" + personal, Value::map({{"nombre", "Ana"}})));
    ASSERT_TRUE(e.escribir("empresas/" + personal + "/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}, {"rol", "admin"}})));
    ASSERT_TRUE(e.escribir("empresas/epsilon", Value::map({{"nombre", "Epsilon"}, {"requiereAprobacion", true}})));
    ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}, {"handle", "acme"}, {"requiereAprobacion", true}})));
    // This list leaves beta out and carries the answer to a request inside the same document:
    // ingresoPendiente with the state "rechazado". Writing it directly gives the refusal without
    // going through a request first.
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(),
                           Value::map({{"empresas", Value(db::Array{empresa(personal.c_str(), "Ana"), empresa("acme", "Acme")})},
                                       {"ingresoPendiente", Value::map({{"id", "epsilon"}, {"nombre", "Epsilon"}, {"estado", "rechazado"}})}})));
    const struct {
        std::string empresa;
        const char *nombre;
        const char *fila;   // "" for none
        const char *pie;
        bool aprobacion;   // the company document's own setting, once it is in (the membership list names it first)
    } casos[] = {
        {personal, "Ana", "", "", false},
        {"acme", "Acme", "Un administrador aprueba las solicitudes (con @ o código)",
         "Pega el enlace de tu correo de invitación y entras al momento (entra con ese mismo correo). Con el @ o el código "
         "de la empresa, un administrador aprueba tu entrada.", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.empresa);
        // The pane was built on the model's current state, so it goes before the model is stopped
        // and started for another company.
        pane.reset();
        modelo->detener();
        modelo->iniciar(QString::fromStdString(c.empresa), ana, QStringLiteral("Ana"));
        // The name alone would end the wait too early, since the membership list can supply it
        // before the company's document arrives. For acme, requiereAprobacion being true shows
        // that the document is in. The pending note must be there too, because the refusal text
        // checked below comes from it.
        ASSERT_TRUE(esperarQue([&] {
            return modelo->store().empresa().nombre == QString::fromUtf8(c.nombre) &&
                   modelo->store().empresa().requiereAprobacion == c.aprobacion && modelo->espacios().ingresoPendiente() &&
                   !modelo->espacios().cargando();
        }));
        mostrar();
        // An ASSERT that fails inside mostrar() does not end this test by itself. Without this
        // check the lines below would go on with a pane that never reached the screen.
        ASSERT_FALSE(HasFatalFailure());
        auto *respuesta = pane->cuerpo()->findChild<QLabel *>(QStringLiteral("textoSolicitud"));
        ASSERT_TRUE(respuesta);
        EXPECT_EQ(respuesta->text(), QStringLiteral("Epsilon no aceptó tu solicitud para entrar."));
        // Both stay empty when nothing visible matches, which is exactly what the personal case
        // expects: its row of the table has "" for the two texts.
        QString fila, pie;
        for (auto *f : filas<AjustesFilaValor>(pane.get()))
            if (f->objectName() == QLatin1String("filaIngreso") && f->isVisible())
                fila = f->valor()->textoCompleto();
        for (auto *p : pane->findChildren<AjustesPie *>(QStringLiteral("pieIngreso")))
            if (p->isVisible())
                pie = p->texto()->text();
        EXPECT_EQ(fila.toStdString(), c.fila);
        EXPECT_EQ(pie.toStdString(), c.pie);
        // No other sentence says how one enters.
        for (auto *l : pane->findChildren<QLabel *>()) {
            // Applies just to the case whose expected row is empty, the personal space. In acme
            // this phrase is part of the correct footnote.
            if (l->isVisible() && c.fila[0] == 0) {
                EXPECT_FALSE(l->text().contains(QStringLiteral("entras al momento"))) << l->text().toStdString();
            }
        }
        // The personal id contains the uid, so the capture gets a fixed name instead.
        capturarPng(pane.get(), QStringLiteral("ajustes_espacios_ingreso_en_") +
                                    QString::fromStdString(c.empresa == personal ? std::string("personal") : c.empresa));
    }
}

// Why a space offers no leaving is said of the personal space only while its row is listed: a
// membership that names none (an account whose list holds companies only) was told all the same
// that one cannot leave the personal space. What the counter means is said in every case.
TEST_F(PanelEspacios, QueDelPersonalNoSeSaleSoloLoDiceSuFila)
{
    const std::string a = ana.toStdString(), personal = "personal_" + a;
    const QString contador = QStringLiteral("El número es lo que te espera en ese espacio: mensajes, tareas, menciones y aprobaciones.");
    // The cases cross two questions, whether the personal space is listed and whether there is
    // more than one space, to show that the sentence depends on the first and not on the second.
    const struct {
        const char *caso;
        std::vector<std::pair<std::string, const char *>> empresas;
        bool dicePersonal;
    } casos[] = {
        {"el personal y dos empresas", {{personal, "Ana"}, {"acme", "Acme"}, {"beta", "Beta"}}, true},
        {"dos empresas, ningún personal", {{"acme", "Acme"}, {"beta", "Beta"}}, false},
        {"el personal solo", {{personal, "Ana"}}, true},
        {"una empresa sola", {{"acme", "Acme"}}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        pane.reset();
        db::Array lista;
        QStringList ids;
        for (const auto &[id, nombre] : c.empresas) {
            lista.push_back(empresa(id.c_str(), nombre));
            ids << QString::fromStdString(id);
        }
        ASSERT_TRUE(e.escribir("membresias/" + a, Value::map({{"empresas", Value(std::move(lista))}})));
        // Ids are compared as a list, so the model must also keep the order of the membership
        // document. The first case writes the same three spaces as SetUp, so there the wait can be
        // met at once.
        ASSERT_TRUE(esperarQue([&] {
            QStringList hay;
            for (const auto &w : modelo->espacios().espacios())
                hay << w.id;
            return hay == ids;
        }));
        mostrar();
        ASSERT_FALSE(HasFatalFailure());
        // mostrar() installs its own counters, so these have to come after it and need another
        // refrescarYa(). They carry no waiting items, so beta's two chats are gone from this test.
        pane->contadores = [] {
            TaContadores n;
            n.listo = n.c1 = true;
            return n;
        };
        pane->refrescarYa();
        const bool filaPersonal = fila(QString::fromStdString(personal)) != nullptr;
        EXPECT_EQ(filaPersonal, c.dicePersonal);
        // The spaces' footnote, and no other text of the pane speaks of leaving the personal space.
        QString pie;
        // Matched by its ending, because the sentence about the personal space, when present,
        // stands in front of this one. The same search thus finds both forms, and the comparison
        // below tells them apart.
        for (auto *p : filas<AjustesPie>(pane.get()))
            if (p->isVisible() && p->texto()->text().endsWith(contador))
                pie = p->texto()->text();
        EXPECT_EQ(pie.toStdString(), ((c.dicePersonal ? QStringLiteral("Del espacio personal no se puede salir: es tuyo. ") : QString()) +
                                      contador).toStdString());
        // Counts visible widgets that say it in a label's text or in any widget's tooltip; one
        // that has it in both counts once. The expected 1 is the footnote itself, so a second
        // mention anywhere in the pane fails.
        int dichos = 0;
        for (auto *l : pane->findChildren<QWidget *>()) {
            const auto *q = qobject_cast<QLabel *>(l);
            const QString t = (q ? q->text() : QString()) + l->toolTip();
            dichos += l->isVisible() && t.contains(QStringLiteral("espacio personal no se puede salir"));
        }
        EXPECT_EQ(dichos, c.dicePersonal ? 1 : 0);
        // c is a reference into the array, so its address minus the start gives the case's index:
        // captures are numbered 0 to 3.
        capturarPng(pane.get(), QStringLiteral("ajustes-espacios-pie-%1").arg(&c - casos));
    }
}

// The fixture leaves onCambiarEspacio unset and so does this test. Beta then loses "Entrar a Beta"
// and the separator after it, but keeps the copies and the leaving, which do not need a switch.
TEST_F(PanelEspacios, SinCambioDeEspacioNadieEntraYLaNotaLoExplica)
{
    mostrar();
    AjustesFilaEspacio *beta = fila(QStringLiteral("beta"));
    ASSERT_TRUE(beta);
    EXPECT_FALSE(beta->entra());
    EXPECT_TRUE(beta->marcador().isEmpty());
    EXPECT_EQ(textos(beta->acciones(pane.get())), (QStringList{"Copiar nombre", "Copiar ID del espacio", "—", "Salir de Beta"}));
    bool notaBarra = false;
    for (auto *p : filas<AjustesPie>(pane.get()))
        notaBarra |= p->isVisible() && p->texto()->text().startsWith(QStringLiteral("El espacio ACTIVO"));
    EXPECT_TRUE(notaBarra);
}

// Accepting enters the company when the window can switch, and says how to otherwise; declining
// never switches. Each answer goes to the service, which answers the invitation.
TEST_F(PanelEspacios, ResponderUnaInvitacion)
{
    struct Caso {
        const char *nombre;
        bool conCambio;
        bool aceptar;
        QStringList entradas;
        const char *aviso;
    };
    const Caso casos[] = {
        {"aceptar con cambio", true, true, {QStringLiteral("gamma")}, "¡Bienvenido a Gamma!"},
        {"aceptar sin cambio", false, true, {}, "Te uniste a Gamma. Vuelve a abrir Tandelo para entrar a ese espacio."},
        {"rechazar", true, false, {}, "Invitación rechazada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        entradas.clear();
        // Answering uses the invitation up, so every round writes it again. In the first round
        // this just rewrites the one from SetUp.
        ASSERT_TRUE(invitar("gamma", "Gamma"));
        ASSERT_TRUE(esperarQue([&] { return modelo->espacios().invitaciones().size() == 1; }));
        // Cleared first so that the handler of the previous round does not survive into the case
        // without a switch, and set before mostrar() so the pane is built with it.
        modelo->onCambiarEspacio = nullptr;
        if (c.conCambio)
            modelo->onCambiarEspacio = [this](const QString &id) { entradas << id; };
        mostrar();
        AjustesFilaInvitacion *f = invitacion();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->segundaLinea(), QStringLiteral("@gamma.sa · Te invitó Bea Ruiz"));
        // The casts give both branches of the conditional the same pointer type, the one
        // mouseClick() takes.
        QTest::mouseClick(c.aceptar ? static_cast<QWidget *>(f->unirme()) : static_cast<QWidget *>(f->rechazar()), Qt::LeftButton);
        // Busy while the service answers: the row shows it and takes no second answer.
        ASSERT_TRUE(esperarQue([&] { return !modelo->espacios().trabajando() && modelo->espacios().aviso().has_value(); }));
        EXPECT_FALSE(modelo->espacios().errorMsg().has_value()) << modelo->espacios().errorMsg().value_or("").toStdString();
        EXPECT_EQ(modelo->espacios().aviso().value_or(""), QString::fromUtf8(c.aviso));
        EXPECT_EQ(entradas, c.entradas);
        EXPECT_TRUE(esperarQue([&] { return modelo->espacios().invitaciones().isEmpty(); }));
        // Joining depends on the answer alone: accepting without a switch also adds gamma to her
        // spaces, even though nothing is entered.
        EXPECT_EQ(hayEspacio(QStringLiteral("gamma")), c.aceptar);
        if (c.aceptar) {
            // Back to the fixture's memberships for the next case.
            QCoro::waitFor(modelo->espacios().salir(TaWorkspace{QStringLiteral("gamma"), QStringLiteral("Gamma")}));
            ASSERT_TRUE(esperarQue([&] { return !hayEspacio(QStringLiteral("gamma")); }));
        }
        // The wait after the click ends when a notice is present and no work is running. An old
        // notice left here would satisfy it in the next round before the new answer was handled.
        modelo->espacios().limpiarAviso();
    }
}

TEST_F(PanelEspacios, SalirTrasConfirmarYCancelarNoHaceNada)
{
    mostrar();
    QStringList preguntas;
    bool respuesta = false;
    // Stands in for the question to the person, so the test needs no dialog. respuesta is captured
    // by reference: changing it later changes the reply without installing a new function.
    pane->confirmarSalida = [&](const QString &titulo, const QString &) {
        preguntas << titulo;
        return respuesta;
    };
    AjustesFilaEspacio *beta = fila(QStringLiteral("beta"));
    ASSERT_TRUE(beta);
    // "Salir de Beta" is the last entry of the menu with or without a switch, so last() finds it
    // in both.
    beta->acciones(pane.get()).last()->trigger();
    EXPECT_EQ(preguntas, QStringList{QStringLiteral("¿Salir de Beta?")});
    // There is no event to wait for when nothing should happen. The event loop runs for a while
    // instead, so that a leave started by mistake would have a chance to show.
    girar(100);
    EXPECT_TRUE(hayEspacio(QStringLiteral("beta")));
    respuesta = true;
    // Looked up again because the list may have been rebuilt while the event loop ran, which would
    // leave the earlier pointer dangling.
    beta = fila(QStringLiteral("beta"));
    beta->acciones(pane.get()).last()->trigger();
    ASSERT_TRUE(esperarQue([&] { return !hayEspacio(QStringLiteral("beta")) && !modelo->espacios().trabajando(); }));
    EXPECT_EQ(modelo->espacios().aviso().value_or(""), QStringLiteral("Saliste de Beta"));
    // The model drops the space first and the row follows with the pane's refresh, so the screen
    // gets its own wait.
    ASSERT_TRUE(esperarQue([&] { return fila(QStringLiteral("beta")) == nullptr; }));
}

TEST(AjustesFilaInvitacionSola, CadaRespuestaUnaVezYOcupadaNoResponde)
{
    const TaInvitacion inv{QStringLiteral("e9"), QStringLiteral("Norte"), QStringLiteral("norte"), {}, QStringLiteral("Luis")};
    QList<bool> dichas;
    AjustesFilaInvitacion f(inv, false, [&](bool a) { dichas << a; });
    f.resize(520, 48);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.accessibleName(), QStringLiteral("Invitación de Norte"));
    QObject padre;
    const QList<QAction *> menu = f.acciones(&padre);
    EXPECT_EQ(textos(menu), (QStringList{"Unirme a Norte", "—", "Copiar @ de la empresa", "Copiar nombre", "—", "Rechazar invitación"}));
    // A known text beforehand makes sure that what is read next was put there by the menu action
    // and not left over from another test.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    // Positions include the separators: 0 joins, 2 copies the @, 3 copies the name and 5 declines.
    menu[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@norte"));
    menu[3]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Norte"));
    // Accept: the button, the swipe, the menu; decline: the button, the swipe, the menu.
    QTest::mouseClick(f.unirme(), Qt::LeftButton);
    // The size is asserted before the index: a rail with no action would otherwise be read out of
    // range.
    ASSERT_EQ(f.deslizar()->rielIzquierdo().size(), 1);
    f.deslizar()->rielIzquierdo()[0]->click();
    menu[0]->trigger();
    QTest::mouseClick(f.rechazar(), Qt::LeftButton);
    ASSERT_EQ(f.deslizar()->rielDerecho().size(), 1);
    f.deslizar()->rielDerecho()[0]->click();
    menu[5]->trigger();
    // Six answers from the same row show that it does not lock itself after the first. Being busy
    // comes from the flag given to the constructor, so whoever owns the row must build it busy
    // while the service answers.
    EXPECT_EQ(dichas, (QList<bool>{true, true, true, false, false, false}));

    // Busy: nothing answers, the copies still work, the spoken label says so.
    dichas.clear();
    // No handle and no inviter: the second line stays empty and the menu has no entry for copying
    // the @, so its copies shrink to the name.
    const TaInvitacion sinNada{QStringLiteral("e8"), QStringLiteral("Sur"), {}, {}, {}};
    AjustesFilaInvitacion ocupada(sinNada, true, [&](bool a) { dichas << a; });
    ocupada.resize(520, 48);
    ocupada.show();
    EXPECT_EQ(ocupada.accessibleName(), QStringLiteral("Respondiendo a la invitación de Sur"));
    EXPECT_EQ(ocupada.segundaLinea(), QString());
    EXPECT_FALSE(ocupada.unirme()->isEnabled());
    EXPECT_FALSE(ocupada.rechazar()->isEnabled());
    EXPECT_TRUE(ocupada.unirme()->trabajando());
    EXPECT_TRUE(ocupada.deslizar()->rielIzquierdo().isEmpty());
    EXPECT_TRUE(ocupada.deslizar()->rielDerecho().isEmpty());
    const QList<QAction *> menuOcupada = ocupada.acciones(&padre);
    EXPECT_EQ(textos(menuOcupada), (QStringList{"Unirme a Sur (off)", "—", "Copiar nombre", "—", "Rechazar invitación (off)"}));
    // A disabled button ignores the click. Together with the empty rails and the two disabled menu
    // entries, this closes every way of answering that the first row offered.
    QTest::mouseClick(ocupada.unirme(), Qt::LeftButton);
    QTest::mouseClick(ocupada.rechazar(), Qt::LeftButton);
    EXPECT_TRUE(dichas.isEmpty());
}

// Her join request from her side: waiting, then the company's answer arrives on her own note of
// it while she looks (the administrator answers from another session, through the service). An
// approval offers the company and a rejection says so, also in the settings' message band: a
// refusal in red with a cross, not as a success; either goes once she has read it.
TEST_F(PanelEspacios, SuSolicitudDeIngresoDiceLaRespuesta)
{
    // A second signed-in session on the same service, so the answer reaches Ana's model from
    // outside, as a change in her data and not as the result of her own call.
    OtraSesion jefa{e.integrado};
    const QString j = jefa.entrar("jefa@ejemplo.test");
    ASSERT_FALSE(j.isEmpty());
    // Each company needs three things: requiereAprobacion, so a request waits instead of being
    // admitted; a document under handles/, which ties the @ to the company; and the second user as
    // admin, the one who answers.
    for (auto [id, nombre] : {std::pair{"delta", "Delta"}, std::pair{"epsilon", "Epsilon"}}) {
        ASSERT_TRUE(e.escribir(std::string("empresas/") + id, Value::map({{"nombre", nombre}, {"requiereAprobacion", true}})));
        ASSERT_TRUE(e.escribir(std::string("handles/") + id, Value::map({{"tipo", "empresa"}, {"empresaId", id}})));
        ASSERT_TRUE(e.escribir(std::string("empresas/") + id + "/usuarios/" + j.toStdString(),
                               Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    }
    const TaCanal canalJefa{&jefa.plataforma->auth(), &jefa.plataforma->callable()};
    // Calls the service through the administrator's channel, not Ana's, and returns true only when
    // the reply is a JSON object. Any other alternative of the result counts as a failure.
    const auto resolver = [&](const char *empresa, bool aprobar) {
        QJsonObject datos{{"empresaId", QString::fromUtf8(empresa)}, {"uid", ana}, {"aprobar", aprobar}};
        const auto r = QCoro::waitFor(ajustesCallable(canalJefa, QStringLiteral("resolverIngreso"), datos));
        return std::holds_alternative<QJsonObject>(r);
    };
    modelo->onCambiarEspacio = [this](const QString &id) { entradas << id; };
    TaEspaciosStore &es = modelo->espacios();
    // The label is looked up on each call because its section comes and goes with the request. An
    // empty string means there is none at the moment.
    const auto textoSolicitud = [&]() -> QString {
        auto *l = pane->cuerpo()->findChild<QLabel *>(QStringLiteral("textoSolicitud"));
        return l ? l->text() : QString();
    };
    const auto boton = [&](const char *nombre) { return pane->cuerpo()->findChild<QAbstractButton *>(QString::fromUtf8(nombre)); };
    const std::string membresia = "membresias/" + ana.toStdString();

    // Built on the same model as the pane, so one answer can be checked in both places: the text
    // inside the pane and the message band of the settings.
    AjustesDetalle detalle(*modelo);
    detalle.resize(760, 560);
    detalle.show();
    auto *banda = detalle.findChild<AjustesMensaje *>(QStringLiteral("mensajeAjustes"));
    ASSERT_NE(banda, nullptr);
    struct Caso {
        const char *empresa, *handle;
        bool aprobar;
        const char *respuesta;
        const char *boton;   // what takes the answer away
        const char *captura;
    } casos[] = {
        {"delta", "@delta", true, "Delta aprobó tu solicitud: ya eres parte de la empresa.", "entrarSolicitud",
         "ajustes-espacios-solicitud-aprobada"},
        {"epsilon", "@epsilon", false, "Epsilon no aceptó tu solicitud para entrar.", "entendidoSolicitud",
         "ajustes-espacios-solicitud-rechazada"},
    };
    mostrar();
    for (const Caso &c : casos) {
        QCoro::waitFor(es.unirse(QString::fromUtf8(c.handle)));
        // For delta this gives "Solicitud enviada a Delta. Espera la aprobación.", expected both
        // as the model's notice and in the pane's label.
        const QString espera = QStringLiteral("Solicitud enviada a ") + (c.aprobar ? "Delta" : "Epsilon") +
                               QStringLiteral(". Espera la aprobación.");
        EXPECT_EQ(es.aviso().value_or(""), espera) << c.empresa;
        ASSERT_TRUE(esperarQue([&] { return textoSolicitud() == espera; })) << textoSolicitud().toStdString();
        EXPECT_FALSE(boton("entendidoSolicitud")) << "nothing to dismiss while it waits";
        EXPECT_FALSE(boton("entrarSolicitud"));

        ASSERT_TRUE(resolver(c.empresa, c.aprobar)) << c.empresa;
        ASSERT_TRUE(esperarQue([&] { return textoSolicitud() == QString::fromUtf8(c.respuesta); }))
            << textoSolicitud().toStdString();
        EXPECT_EQ(es.aviso().value_or(""), QString::fromUtf8(c.respuesta)) << "the banner no longer says to wait";
        // The band keeps its text broken into lines, so they are joined with spaces before
        // comparing: where it wraps does not matter, the words do.
        ASSERT_TRUE(esperarQue([&] { return banda->lineas().join(u' ') == QString::fromUtf8(c.respuesta); }))
            << banda->lineas().join(u'|').toStdString();
        EXPECT_EQ(banda->simbolo(), c.aprobar ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"));
        // Compared through actual(), so what counts is the colour in effect and not whether both
        // sides hold the same object.
        EXPECT_EQ(banda->color().actual(), (c.aprobar ? AjustesTono::verde() : AjustesTono::rojo()).actual());
        capturarPng(&detalle, QString::fromUtf8(c.captura) + QStringLiteral("-banda"));
        EXPECT_EQ(bool(boton("entrarSolicitud")), c.aprobar) << c.empresa;
        if (c.aprobar) {
            EXPECT_EQ(boton("entrarSolicitud")->text(), QStringLiteral("Entrar a Delta"));
        }
        // An approval offers two buttons, entering and dismissing, and a rejection just this one.
        // The click below uses the case's own button: entering for delta, dismissing for epsilon.
        ASSERT_TRUE(boton("entendidoSolicitud"));
        capturarPng(pane.get(), QString::fromUtf8(c.captura));

        QTest::mouseClick(boton(c.boton), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return !pane->cuerpo()->findChild<QWidget *>(QStringLiteral("seccionIngreso")); }));
        EXPECT_FALSE(es.ingresoPendiente().has_value());
        // Reads the stored document, since the model could hide the note while it still existed. A
        // failed read does not count as removal: the document has to be there without the field.
        ASSERT_TRUE(esperarQue([&] {
            const auto d = e.leer(membresia);
            return d && !d->get(std::string_view("ingresoPendiente"));
        })) << "her note goes once read";
    }
    // Checked after both rounds: entering delta asked for the switch, and dismissing epsilon's
    // refusal asked for none.
    EXPECT_EQ(entradas, QStringList{QStringLiteral("delta")});
}

// "Empresa actual" shows the company's name and @ whole where the row has room for them, at the
// pane's width in the window's first size: the two split the row in halves, and "@taller.norte",
// a little longer than "Taller Norte", read "@taller.nor…". Past the room, each is cut with "…"
// inside the row.
TEST_F(PanelEspacios, LaEmpresaActualSeLeeEnteraDondeCabe)
{
    // Used as a name, and with lower case and dots for spaces as a handle
    // ("servicios.integrales.de…"), so that both sides are too long at once.
    const QString largo = QStringLiteral("Servicios Integrales de Mantenimiento Industrial del Norte y Centro");
    const struct {
        const char *caso;
        QString nombre, handle;
        bool enteros;
    } casos[] = {
        {"un @ algo más largo que el nombre", QStringLiteral("Taller Norte"), QStringLiteral("taller.norte"), true},
        {"un nombre corto y un @ largo", QStringLiteral("Acme"), QStringLiteral("acme.servicios.integrales"), true},
        {"un nombre largo y un @ corto", QStringLiteral("Taller de Servicios del Norte"), QStringLiteral("tsn"), true},
        {"los dos más largos que la fila", largo, largo.toLower().replace(u' ', u'.'), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", c.nombre.toStdString()}, {"handle", c.handle.toStdString()}})));
        // Name and handle come in the same document, so waiting for the handle is enough for both.
        ASSERT_TRUE(esperarQue([&] { return modelo->store().empresa().handle == c.handle; }));
        mostrar();
        ASSERT_FALSE(HasFatalFailure());
        // Lets pending layout work run before text and positions are read; until then the widgets
        // could still have earlier sizes.
        girar(30);
        auto *nombre = pane->findChild<AjustesTextoLineas *>(QStringLiteral("nombreEmpresaActual"));
        auto *arroba = pane->findChild<AjustesTextoLineas *>(QStringLiteral("handleEmpresaActual"));
        ASSERT_TRUE(nombre && arroba);
        ASSERT_TRUE(nombre->isVisible() && arroba->isVisible());
        if (c.enteros) {
            EXPECT_EQ(nombre->text().toStdString(), c.nombre.toStdString());
            EXPECT_EQ(arroba->text().toStdString(), (QStringLiteral("@") + c.handle).toStdString());
        } else {
            // text() gives what is displayed, with the cut applied. A size above 4 means at least
            // four characters besides the "…", so neither side may be squeezed away to make room
            // for the other.
            EXPECT_TRUE(nombre->text().endsWith(u'…') && nombre->text().size() > 4) << nombre->text().toStdString();
            EXPECT_TRUE(arroba->text().endsWith(u'…') && arroba->text().size() > 4) << arroba->text().toStdString();
        }
        // Both inside the row, neither over the other.
        QWidget *fila = nombre->parentWidget()->parentWidget();
        const QRect rn(nombre->mapTo(fila, QPoint()), nombre->size()), ra(arroba->mapTo(fila, QPoint()), arroba->size());
        // QRect::right() is the last pixel inside, x + width - 1. A name at x 0 with width 100
        // ends at 99, so an @ that starts at 100 passes the next check and one that starts at 99
        // overlaps and fails.
        EXPECT_LE(ra.right(), fila->contentsRect().right());
        EXPECT_LT(rn.right(), ra.left());
        capturarPng(fila, QStringLiteral("ajustes-espacios-empresa-actual-%1").arg(&c - casos));
    }
}

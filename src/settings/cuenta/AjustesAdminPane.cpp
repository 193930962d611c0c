/*
 * Shows who administers the company, lets a member claim the role when nobody has it, and gives
 * administrators the entries to reports and join requests. Changes in the settings store or the
 * reports store call refrescar; construir turns the current values into a fresh form, and firma
 * condenses those same values into one string. Claiming goes through pedirReclamar and the
 * replaceable confirmar, and the new role comes back through the settings store. The reports store
 * is started for an administrator with a known company when the pane is visible, and stopped when
 * it hides or is destroyed.
 */
#include "settings/cuenta/AjustesAdminPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesBuscador.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "company/reportes/ReportesStore.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// An exact, case-sensitive match: "Admin" or an empty role counts as an ordinary member.
bool ajustesEsAdmin(const QString &rol)
{
    return rol == QLatin1String("admin");
}

AjustesAdminPane::AjustesAdminPane(AjustesModelo &modelo, QWidget *parent)
    : AjustesPanel(parent), m_modelo(modelo), m_reportes(new ReportesStore(modelo.db(), this))
{
    setObjectName(QStringLiteral("panelAdministracion"));
    // Held in a member so that the question can be answered without a dialog by assigning another
    // function. Only a click on "Reclamar" yields true; cancelling or closing the box yields
    // false.
    confirmar = [this](const QString &titulo, const QString &mensaje) {
        QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::NoButton, this);
        QPushButton *si = caja.addButton(QStringLiteral("Reclamar"), QMessageBox::AcceptRole);
        caja.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja.exec();
        return caja.clickedButton() == si;
    };
    // A change of settings can alter the role or the company as well as the texts, so the reports
    // are re-evaluated after the refresh.
    connect(&m_modelo.store(), &AjustesStore::cambio, this, [this] {
        refrescar();
        seguirReportes();
    });
    connect(m_reportes, &ReportesStore::cambio, this, &AjustesAdminPane::refrescar);
    // Gives the pane its first content without waiting for a change from either store.
    refrescar();
}

AjustesAdminPane::~AjustesAdminPane()
{
    // The reports store is a child of this pane and outlives this destructor body, so its signals
    // are cut before stop is called, not after.
    disconnect(m_reportes, nullptr, this, nullptr);   // its last change would rebuild a pane going away
    m_reportes->stop();
}

void AjustesAdminPane::showEvent(QShowEvent *evento)
{
    AjustesPanel::showEvent(evento);
    // Forgetting the key makes seguirReportes act even if company and role are the same as before;
    // otherwise an equal key would return early and leave the reports stopped.
    m_clave.clear();
    seguirReportes();
}

void AjustesAdminPane::hideEvent(QHideEvent *evento)
{
    // Stops the reports and clears the key, so that the next show starts them afresh.
    m_reportes->stop();
    m_corriendo = false;
    m_clave.clear();
    AjustesPanel::hideEvent(evento);
}

// Brings the reports store in line with the current company and role. It can be called after any
// change, since it acts only when that pair differs from the last one handled.
void AjustesAdminPane::seguirReportes()
{
    // A hidden pane starts nothing; showEvent calls again once it is visible. The key is left
    // untouched here, so the skipped change is not taken for a handled one.
    if (!isVisible())
        return;
    const AjustesStore &s = m_modelo.store();
    const bool admin = ajustesEsAdmin(s.perfil().rol);
    // Company "acme" gives "acme|true" for an administrator and "acme|false" for a member. Losing
    // the role therefore changes the key and stops the reports, while a new company photo does not
    // restart them.
    const QString clave = s.empresaId() + QLatin1Char('|') + (admin ? QStringLiteral("true") : QStringLiteral("false"));
    if (clave == m_clave)
        return;
    m_clave = clave;
    // Both are needed: while the company id is still empty there is nothing to start for, and its
    // arrival changes the key and leads here again.
    if (admin && !s.empresaId().isEmpty()) {
        m_reportes->start(s.empresaId());
        m_corriendo = true;
    } else {
        m_reportes->stop();
        m_corriendo = false;
    }
}

// Gathers the values construir reads, so equal strings stand for the same content. A value that
// construir begins to show belongs here too, or its change would not alter the string.
QString AjustesAdminPane::firma() const
{
    const AjustesStore &s = m_modelo.store();
    const std::optional<bool> hay = s.hayAdmin();
    // The administrator state has three outcomes, "?", "0" and "1", so going from unknown to
    // "none" counts as a change. At the end, the callback flag is always one digit: 12 new reports
    // with a callback give "121".
    return QString::number(int(s.cargando())) + (hay ? QString::number(int(*hay)) : QStringLiteral("?")) + QLatin1Char('|') + s.perfil().rol +
           QLatin1Char('|') + s.empresaId() + QLatin1Char('|') + s.empresa().nombre + QLatin1Char('|') + s.empresa().fotoUrl + QLatin1Char('|') +
           s.empresa().handle + QLatin1Char('|') + QString::number(int(s.empresa().requiereAprobacion)) + QLatin1Char('|') +
           QString::number(s.empresa().totalUsuarios) + QLatin1Char('|') +
           QString::number(m_reportes->cuantosNuevos()) + QString::number(int(bool(m_modelo.abrirEmpresa)));
}

// An unset confirmar counts as a refusal: without a confirmation nothing is claimed.
void AjustesAdminPane::pedirReclamar()
{
    const AjustesStore &s = m_modelo.store();
    if (!confirmar || !confirmar(QStringLiteral("¿Reclamar administrador?"),
                                 QStringLiteral("Serás el administrador de ") + s.empresa().nombre +
                                     QStringLiteral(". Solo funciona si la empresa todavía no tiene uno.")))
        return;
    m_modelo.store().reclamarAdmin();   // not awaited: the listeners bring the new role
}

// Builds the whole content anew from the current values and returns it without a parent, for the
// caller to place. Nothing built here is updated later: a changed value needs another call.
QWidget *AjustesAdminPane::construir()
{
    AjustesStore &s = m_modelo.store();
    // While the store is loading, a skeleton stands in for the form, so no role or company data is
    // shown half filled.
    if (s.cargando())
        return new AjustesEsqueleto(5);
    const bool admin = ajustesEsAdmin(s.perfil().rol);
    const std::optional<bool> hay = s.hayAdmin();
    const TaColor pie = AjustesTono::etiqueta2();
    auto *form = new AjustesFormulario;

    // hay has three states. Comparing the optional with false holds only for a known "no", so
    // while the answer is pending the heading remains "Administración".
    PuertaSeccion *estado = form->agregarSeccion(new AjustesCabeceraSeccion(hay == false ? QStringLiteral("Sin administrador") : QStringLiteral("Administración")));
    estado->setObjectName(QStringLiteral("seccionEstado"));
    // Pending is handled before the value is read: dereferencing an empty optional is undefined,
    // and the claim card must not appear before the absence of an administrator is known.
    if (!hay) {
        auto *fila = new TaCargandoFila(QStringLiteral("Comprobando quién administra…"));
        fila->setObjectName(QStringLiteral("comprobando"));
        estado->agregarFila(fila);
    } else if (!*hay) {
        // This branch depends on the company having no administrator, not on the member's own
        // role.
        auto *tarjeta = new AjustesFondoMarca(16);
        tarjeta->setObjectName(QStringLiteral("reclamar"));
        auto *h = new QHBoxLayout(tarjeta);
        h->setContentsMargins(12, 12, 12, 12);
        h->setSpacing(12);
        h->addWidget(new AjustesIconoCuadro(QStringLiteral("shield.lefthalf.filled"), AjustesTono::onMarca(), 38, tarjeta));
        auto *textos = new QVBoxLayout;
        textos->setSpacing(1);
        QLabel *t1 = taEtiqueta(QStringLiteral("Esta empresa no tiene administrador"), TaEstilo::titulo3, AjustesTono::onMarca(), tarjeta);
        t1->setWordWrap(true);
        textos->addWidget(t1);
        QLabel *t2 = taEtiqueta(QStringLiteral("El primero en reclamarlo la gestiona."), TaEstilo::subencabezado, AjustesTono::onMarca(), tarjeta);
        t2->setWordWrap(true);   // in a narrow window too the button stays inside the card
        textos->addWidget(t2);
        h->addLayout(textos, 1);
        h->addSpacing(6);
        auto *boton = new TaBotonProminente(QStringLiteral("Reclamar"), tarjeta);
        boton->setObjectName(QStringLiteral("botonReclamar"));
        boton->setToolTip(QStringLiteral("Convertirte en el primer administrador de esta empresa"));
        connect(boton, &QAbstractButton::clicked, this, &AjustesAdminPane::pedirReclamar);
        h->addWidget(boton);
        // The card sits in a plain frame whose layout leaves 3 above and below it within the row.
        auto *marco = new QWidget;
        auto *m = new QVBoxLayout(marco);
        m->setContentsMargins(0, 3, 0, 3);
        m->addWidget(tarjeta);
        estado->agregarFila(marco);
        estado->pie()->addWidget(new AjustesPie(
            QStringLiteral("Aún no hay administrador. El primero en reclamarlo gestiona la empresa (fijar en el muro, aprobar solicitudes, roles)."),
            std::nullopt, pie));
    } else {
        // Someone administers the company, and the row tells which side this member is on. An
        // administrator also gets a row with what the role allows; a member gets a footer that
        // points to an administrator.
        auto *rol = new AjustesFilaValor(admin ? QStringLiteral("shield.lefthalf.filled") : QStringLiteral("person.fill"),
                                         admin ? AjustesTono::azul() : AjustesTono::gris(), QStringLiteral("Tu rol"), std::nullopt,
                                         admin ? QStringLiteral("Administrador") : QStringLiteral("Miembro"), 1);
        rol->setObjectName(QStringLiteral("filaRol"));
        estado->agregarFila(rol);
        if (admin)
            estado->agregarFila(new AjustesVacioSeccion(QStringLiteral("checkmark.shield.fill"), AjustesTono::verde(),
                                                        QStringLiteral("Puedes fijar en el muro, aprobar solicitudes y gestionar grupos.")));
        else
            estado->pie()->addWidget(new AjustesPie(
                QStringLiteral("Esta empresa ya tiene administrador. Pídele a un administrador cualquier cambio de estructura o permisos."), std::nullopt, pie));
    }

    // Depends on the role alone, so an administrator has these entries even while hay is still
    // unknown.
    if (admin) {
        PuertaSeccion *rep = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Reportes")));
        rep->setObjectName(QStringLiteral("seccionReportes"));
        const int nuevos = m_reportes->cuantosNuevos();
        // The count is passed only when positive: 3 new reports give "3", none gives nullopt
        // instead of a "0".
        auto *reportes = new AjustesFilaAccion(QStringLiteral("flag.fill"), AjustesTono::rojo(), QStringLiteral("Reportes"),
                                               QStringLiteral("Contenido y personas denunciadas"),
                                               nuevos > 0 ? std::optional<QString>(QString::number(nuevos)) : std::nullopt, false, true, [this] {
                                                   if (m_modelo.abrirEmpresa)
                                                       m_modelo.abrirEmpresa(QStringLiteral("reportes"));
                                               });
        reportes->setObjectName(QStringLiteral("filaReportes"));
        // Without a callback the row is disabled. The click tests it again because the callback
        // belongs to the model and may be cleared after the row was built; calling an empty
        // std::function throws.
        reportes->setEnabled(bool(m_modelo.abrirEmpresa));
        rep->agregarFila(reportes);
        auto *ingresos = new AjustesFilaAccion(QStringLiteral("person.crop.circle.badge.checkmark"), AjustesTono::verde(),
                                               QStringLiteral("Solicitudes de ingreso"), QStringLiteral("Quién pide unirse a la empresa"),
                                               std::nullopt, false, true, [this] {
                                                   if (m_modelo.abrirEmpresa)
                                                       m_modelo.abrirEmpresa(QStringLiteral("ingresos"));
                                               });
        ingresos->setObjectName(QStringLiteral("filaIngresos"));
        ingresos->setEnabled(bool(m_modelo.abrirEmpresa));
        rep->agregarFila(ingresos);
        rep->pie()->addWidget(new AjustesPie(QStringLiteral("Lo que reporta tu equipo llega aquí. Revisamos cada reporte en menos de 24 horas."),
                                             std::nullopt, pie));
    }

    PuertaSeccion *emp = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Empresa")));
    emp->setObjectName(QStringLiteral("seccionEmpresa"));
    // A company without a name is shown by its id, and the same text seeds the avatar.
    const QString nombre = s.empresa().nombre.isEmpty() ? s.empresaId() : s.empresa().nombre;
    auto *identidad = new QWidget;
    auto *h = new QHBoxLayout(identidad);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    TaDatosAvatar datos;
    datos.semilla = nombre;
    // An empty address is turned into nullopt, so "no photo" reaches the avatar as an absent value
    // and not as an empty address.
    datos.fotoUrl = s.empresa().fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(s.empresa().fotoUrl);
    datos.lado = 22;
    datos.decorativo = true;
    h->addWidget(new TaAvatarCirculo(datos, identidad));
    QLabel *n = taEtiqueta(nombre, TaEstilo::llamada, AjustesTono::etiqueta(), identidad);
    n->setObjectName(QStringLiteral("nombreEmpresa"));
    // The name is data, and a QLabel detects rich text by default; plain text shows a name with
    // tags such as "<b>" literally.
    n->setTextFormat(Qt::PlainText);
    h->addWidget(n);
    emp->agregarFila(ajustesFilaEtiquetada(new AjustesEtiqueta(QStringLiteral("building.2.fill"), AjustesTono::morado(), QStringLiteral("Empresa")), identidad));
    // The handle is optional: when it is empty the row is left out, so no lone "@" appears.
    if (!s.empresa().handle.isEmpty())
        emp->agregarFila(new AjustesFilaValor(QStringLiteral("at"), AjustesTono::marca(), QStringLiteral("@ de la empresa"), std::nullopt,
                                              QStringLiteral("@") + s.empresa().handle, 1));
    emp->agregarFila(new AjustesFilaValor(QStringLiteral("person.2.fill"), AjustesTono::marca(), QStringLiteral("Personas en la empresa"), std::nullopt,
                                          QString::number(s.empresa().totalUsuarios), 1));
    // The kind of space is read from the id's prefix: "personal_42" is shown as "Espacio
    // personal", any id without that prefix as "Empresa".
    const bool personal = s.empresaId().startsWith(QStringLiteral("personal_"));
    auto *tipo = new AjustesFilaValor(personal ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("building.2.fill"),
                                      personal ? AjustesTono::marca() : AjustesTono::morado(), QStringLiteral("Tipo"), std::nullopt,
                                      personal ? QStringLiteral("Espacio personal") : QStringLiteral("Empresa"), 1);
    tipo->setObjectName(QStringLiteral("filaTipo"));
    emp->agregarFila(tipo);
    auto *ingreso = new AjustesFilaValor(QStringLiteral("hand.raised.fill"), AjustesTono::naranja(), QStringLiteral("Ingreso"), std::nullopt,
                                         ajustesTextoIngreso(s.empresa().requiereAprobacion), 2);
    ingreso->setObjectName(QStringLiteral("filaIngreso"));
    emp->agregarFila(ingreso);
    // Shows the raw id even when the company has a name, so it can be copied from here.
    emp->agregarFila(new AjustesFilaCopiable(QStringLiteral("number"), AjustesTono::gris(), QStringLiteral("ID de empresa"), s.empresaId(), true));
    return form;
}

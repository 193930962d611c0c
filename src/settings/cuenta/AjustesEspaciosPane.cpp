/*
 * Turns the membership store, the settings store and the shared counters into one form of
 * sections, and turns clicks on its rows back into calls on those stores or on the model's
 * callbacks. A change signal from any of the three runs refrescar(); firma() condenses the state
 * being drawn into a string and construir() lays out a new form from the same getters, so a value
 * added to one usually belongs in the other. No row keeps state of its own: an action alters the
 * store, whose signal brings the pane up to date. The store's counters are switched on and off
 * with the pane's visibility.
 */
#include "settings/cuenta/AjustesEspaciosPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/cuenta/AjustesFilasEspacios.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "permissions/TaNumeroRojo.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString bool01(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Both flags are needed: with listo false and c1 true the answer is still false, and the foot of
// the spaces speaks of unread chats instead of everything waiting. firma() and construir() both
// ask here, so they can't disagree on which wording is due.
bool cuentaPendientes(const TaContadores &c) { return c.listo && c.c1; }

} // namespace

// Copies the shared state into a plain value, taking only the entries that visiblesPendientes()
// and visiblesOtros() let through. The result is a snapshot: a later change reaches the pane
// through the cambio signal and a fresh call, not through this copy.
TaContadores ajustesContadoresCompartidos()
{
    const TaEstadoNumeroRojo &e = TaNumeroRojo::compartida().estado();
    TaContadores c;
    c.listo = e.listo;
    c.c1 = e.doc.c1;
    for (const TaPendiente &p : e.visiblesPendientes())
        c.pendientes.append({p.e, p.s});
    for (const TaPendiente &p : e.visiblesOtros())
        c.otros.append({p.e, p.s});
    return c;
}

// The default question is set here rather than in the header because its box needs this pane as
// parent; a caller may replace it afterwards. The three connections cover the three sources
// construir() reads, and having the pane as receiver ends them with it. The closing refrescar()
// gives the first content without waiting for a signal.
AjustesEspaciosPane::AjustesEspaciosPane(AjustesModelo &modelo, QWidget *parent) : AjustesPanel(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelEspacios"));
    confirmarSalida = [this](const QString &titulo, const QString &mensaje) {
        QMessageBox caja(QMessageBox::Warning, titulo, mensaje, QMessageBox::NoButton, this);
        QPushButton *si = caja.addButton(QStringLiteral("Salir"), QMessageBox::DestructiveRole);
        caja.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja.exec();
        // Only a click on "Salir" gives true. Escape or closing the box counts as "Cancelar", the
        // one button with the reject role, so dismissing the question never leaves the space.
        return caja.clickedButton() == si;
    };
    connect(&m_modelo.espacios(), &TaEspaciosStore::cambio, this, &AjustesEspaciosPane::refrescar);
    connect(&m_modelo.store(), &AjustesStore::cambio, this, &AjustesEspaciosPane::refrescar);
    connect(&TaNumeroRojo::compartida(), &TaNumeroRojo::cambio, this, &AjustesEspaciosPane::refrescar);
    refrescar();
}

// A hide that happens during the base class's destruction no longer reaches this class's
// hideEvent(), so the counters are switched off here too. This uses the model by reference, which
// means the model must outlive the pane.
AjustesEspaciosPane::~AjustesEspaciosPane()
{
    m_modelo.espacios().setContadoresActivos(false);
}

void AjustesEspaciosPane::showEvent(QShowEvent *evento)
{
    // Passes on whether the store is running instead of a plain true, so showing the pane over a
    // stopped store leaves the counters off.
    m_modelo.espacios().setContadoresActivos(m_modelo.espacios().corriendo());
    AjustesPanel::showEvent(evento);
}

void AjustesEspaciosPane::hideEvent(QHideEvent *evento)
{
    m_modelo.espacios().setContadoresActivos(false);
    AjustesPanel::hideEvent(evento);
}

// Lists the drawn values in a fixed order and joins them with the control character 0x1F, which
// keeps neighbours apart: "ab","c" and "a","bc" give different strings. Optional values become "-"
// when absent, so no error differs from an error with empty text.
QString AjustesEspaciosPane::firma() const
{
    const TaEspaciosStore &es = m_modelo.espacios();
    const AjustesStore &st = m_modelo.store();
    // An emptied contadores falls back to a default-built value; calling an empty std::function
    // would throw. construir() does the same.
    const TaContadores c = contadores ? contadores() : TaContadores{};
    QStringList f;
    f << bool01(es.invitacionesCargando()) << bool01(es.cargando()) << es.errorCarga().value_or(QStringLiteral("-"))
      << es.enCurso().value_or(QStringLiteral("-")) << bool01(bool(m_modelo.onCambiarEspacio)) << st.empresaId()
      << st.empresa().nombre << st.empresa().fotoUrl << st.empresa().handle << bool01(st.empresa().requiereAprobacion)
      << bool01(cuentaPendientes(c));
    for (const TaInvitacion &i : es.invitaciones())
        f << i.id << i.empresaNombre << i.empresaHandle << i.empresaFoto << i.deNombre;
    // The word "ingreso" marks these entries, since the invitations before them vary in number and
    // the request may be absent.
    if (const auto &p = es.ingresoPendiente())
        f << QStringLiteral("ingreso") << p->empresaId << p->empresa << QString::number(int(p->estado));
    // Closes the variable part, so a space's id and name can't be read as the tail of the
    // invitations.
    f << QStringLiteral("|");
    const QHash<QString, int> n = es.noLeidos(c);
    for (const TaWorkspace &w : es.espacios())
        f << w.id << w.nombre << QString::number(n.value(w.id));
    return f.join(QChar(0x1F));
}

// The coroutine is a lambda without captures that receives everything as by-value parameters.
// Those are copied into the coroutine's frame and survive each suspension, whereas captures would
// die with the temporary lambda. Copying inv matters as well: the reference may belong to a row
// that a refresh removes while the answer is under way.
void AjustesEspaciosPane::responder(const TaInvitacion &inv, bool aceptar)
{
    QPointer<TaEspaciosStore> es(&m_modelo.espacios());
    QPointer<AjustesModelo> modelo(&m_modelo);
    // Not tied to the pane: the answer ends even when the pane is gone.
    [](QPointer<TaEspaciosStore> es, QPointer<AjustesModelo> modelo, TaInvitacion inv, bool aceptar) -> QCoro::Task<> {
        co_await es->responder(inv, aceptar);
        // Store and model may have gone during the wait, hence the test before either is touched.
        // A declined invitation or an error left by the store ends here; only a successful
        // acceptance goes on to enter the company, with the invitation's id serving as the
        // company's id.
        if (!es || !modelo || !aceptar || es->errorMsg())
            co_return;
        if (modelo->onCambiarEspacio)
            modelo->onCambiarEspacio(inv.id);
        else
            es->fijarAviso(QStringLiteral("Te uniste a ") + inv.empresaNombre + QStringLiteral(". ") +
                           QStringLiteral("Vuelve a abrir Tandelo para entrar a ese espacio."));
    }(es, modelo, inv, aceptar);
}

// With no confirmarSalida set nothing is left: a missing question counts as a no.
void AjustesEspaciosPane::pedirSalida(const TaWorkspace &w)
{
    const QString nombre = ajustesNombreEspacio(w);
    if (!confirmarSalida ||
        !confirmarSalida(QStringLiteral("¿Salir de ") + nombre + QStringLiteral("?"),
                         QStringLiteral("Dejará de aparecer en tus empresas. Podrás volver a unirte con el código de invitación.")))
        return;
    m_modelo.espacios().salir(w);   // not awaited: the outcome shows in the banner
}

// The state decides the buttons. Pending has none; rejected has "Entendido"; approved has
// "Entendido" plus "Entrar a …" when the window can switch spaces, or a foot telling the user to
// reopen the app when it can't.
void AjustesEspaciosPane::agregarIngreso(AjustesFormulario *form, const TaIngresoPendiente &p)
{
    using Estado = TaIngresoPendiente::Estado;
    PuertaSeccion *sec = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Tu solicitud de ingreso")));
    sec->setObjectName(QStringLiteral("seccionIngreso"));
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("filaSolicitud"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    const bool aprobada = p.estado == Estado::aprobado;
    const TaColor color = aprobada ? AjustesTono::verde() : p.estado == Estado::rechazado ? AjustesTono::rojo() : AjustesTono::naranja();
    h->addWidget(new AjustesIconoCuadro(aprobada ? QStringLiteral("checkmark.circle.fill")
                                                 : p.estado == Estado::rechazado ? QStringLiteral("xmark.circle.fill")
                                                                                 : QStringLiteral("hourglass"),
                                        color, 24, fila),
                 0, Qt::AlignTop);
    QLabel *texto = taEtiqueta(p.texto(), TaEstilo::cuerpo, AjustesTono::etiqueta(), fila);
    texto->setObjectName(QStringLiteral("textoSolicitud"));
    // Left to itself, QLabel guesses the format and would render text that looks like HTML as
    // markup.
    texto->setTextFormat(Qt::PlainText);
    texto->setWordWrap(true);
    h->addWidget(texto, 1);
    QPointer<TaEspaciosStore> es(&m_modelo.espacios());
    if (aprobada && m_modelo.onCambiarEspacio) {
        auto *entrar = new TaBotonProminente(QStringLiteral("Entrar a ") + p.empresa, fila);
        entrar->setObjectName(QStringLiteral("entrarSolicitud"));
        // Copied because p refers to the store's own request, which the click handler tells the
        // store to forget before the id is used.
        const QString id = p.empresaId;
        connect(entrar, &QAbstractButton::clicked, this, [this, es, id] {
            if (es)
                es->olvidarIngreso();   // answered and used: the note goes
            if (m_modelo.onCambiarEspacio)
                m_modelo.onCambiarEspacio(id);
        });
        h->addWidget(entrar);
    }
    if (p.estado != Estado::pendiente) {
        auto *entendido = new QPushButton(QStringLiteral("Entendido"), fila);
        entendido->setObjectName(QStringLiteral("entendidoSolicitud"));
        connect(entendido, &QAbstractButton::clicked, this, [es] {
            if (es)
                es->olvidarIngreso();
        });
        h->addWidget(entendido);
    }
    sec->agregarFila(fila);
    if (aprobada && !m_modelo.onCambiarEspacio)
        sec->pie()->addWidget(new AjustesPie(QStringLiteral("Vuelve a abrir Tandelo para entrar a ese espacio."), std::nullopt,
                                             AjustesTono::etiqueta2()));
}

// Both list sections choose their content in the same order: loading, then error, then empty, then
// rows. An error takes the section over only when the list is empty; if two spaces are already
// known and a reload fails, those two rows stay.
QWidget *AjustesEspaciosPane::construir()
{
    TaEspaciosStore &es = m_modelo.espacios();
    AjustesStore &st = m_modelo.store();
    const TaContadores c = contadores ? contadores() : TaContadores{};
    const bool pendientes = cuentaPendientes(c);
    auto *form = new AjustesFormulario;
    const TaColor pieColor = AjustesTono::etiqueta2();

    // His join request, while it waits and once it is answered.
    if (const auto &p = es.ingresoPendiente())
        agregarIngreso(form, *p);

    // Invitations.
    const int nInv = int(es.invitaciones().size());
    PuertaSeccion *inv = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Mis invitaciones"), std::nullopt, nInv, AjustesTono::rojo()));
    inv->setObjectName(QStringLiteral("seccionInvitaciones"));
    if (es.invitacionesCargando()) {
        for (int i = 0; i < 2; ++i)
            inv->agregarFila(new AjustesFilaEsqueleto(i, true));
    } else if (es.errorCarga() && es.invitaciones().isEmpty()) {
        // The capture refers to the model's store, not to a local of this function, so the retry
        // still works after construir() returns.
        inv->agregarFila(new AjustesErrorSeccion(QStringLiteral("No se pudieron cargar tus invitaciones"), *es.errorCarga(),
                                                 [&es] { es.reintentar(); }));
    } else if (es.invitaciones().isEmpty()) {
        inv->agregarFila(new AjustesVacioSeccion(QStringLiteral("envelope.fill"), AjustesTono::gris(),
                                                 QStringLiteral("No tienes invitaciones. Cuando una empresa te invite por tu @, aparecerá aquí.")));
    } else {
        // Each callback holds its own copy of the invitation, because the store's list can change
        // before the click. Only the row whose id equals enCurso() is drawn as being answered.
        for (const TaInvitacion &i : es.invitaciones())
            inv->agregarFila(new AjustesFilaInvitacion(i, es.enCurso() == i.id, [this, i](bool aceptar) { responder(i, aceptar); }));
    }
    inv->pie()->addWidget(new AjustesPie(QStringLiteral("Aceptar una invitación siempre está disponible, con o sin empresa."), std::nullopt, pieColor));

    // Spaces.
    const QList<TaWorkspace> &espacios = es.espacios();
    PuertaSeccion *esp = form->agregarSeccion(new AjustesCabeceraSeccion(
        QStringLiteral("Tus espacios"), ajustesResumenEspacios(int(espacios.size()), es.empresasReales()), 0, AjustesTono::rojo()));
    esp->setObjectName(QStringLiteral("seccionEspacios"));
    if (es.cargando()) {
        for (int i = 0; i < 3; ++i)
            esp->agregarFila(new AjustesFilaEsqueleto(i, false));
    } else if (es.errorCarga() && espacios.isEmpty()) {
        esp->agregarFila(new AjustesErrorSeccion(QStringLiteral("No se pudieron cargar tus espacios"), *es.errorCarga(),
                                                 [&es] { es.reintentar(); }));
    } else if (espacios.isEmpty()) {
        esp->agregarFila(new AjustesVacioSeccion(
            QStringLiteral("building.2.fill"), AjustesTono::gris(),
            QStringLiteral("Todavía no perteneces a ningún espacio. Únete con el @ de una empresa o con tu código de invitación.")));
    } else {
        const QHash<QString, int> n = es.noLeidos(c);
        // Stays empty when the window can't switch spaces, and the rows receive it that way. When
        // set, it looks at the model's callback again on each click, as that may have been cleared
        // since the form was built.
        std::function<void(const QString &)> cambiar;
        if (m_modelo.onCambiarEspacio)
            cambiar = [this](const QString &id) {
                if (m_modelo.onCambiarEspacio)
                    m_modelo.onCambiarEspacio(id);
            };
        for (const TaWorkspace &w : espacios) {
            // Leaving needs a space that isn't personal and at least one other to remain in.
            // Personal plus one company makes two, so the company can be left and the personal
            // space can't; a company on its own can't be left.
            const bool puedeSalir = !w.personal() && espacios.size() >= 2;
            esp->agregarFila(new AjustesFilaEspacio(w, w.id == st.empresaId(), n.value(w.id), puedeSalir, pendientes, cambiar,
                                                    [this, w] { pedirSalida(w); }));
        }
    }
    if (!m_modelo.onCambiarEspacio)
        esp->pie()->addWidget(new AjustesPie(
            QStringLiteral("El espacio ACTIVO se cambia desde el menú “···” al pie de la barra lateral. Un espacio al que acabas de entrar "
                           "aparece ahí la próxima vez que abras Tandelo."),
            QStringLiteral("sidebar.left"), pieColor));
    // Why the personal space offers no leaving, only while its row is there to offer none: a list
    // of companies alone (or none, or still loading) has nothing it would speak of.
    const bool conPersonal = !es.cargando() && std::any_of(espacios.begin(), espacios.end(), [](const TaWorkspace &w) {
        return w.personal();
    });
    // The first sentence depends on the personal row and the second on the counters, so the foot
    // has four possible texts and is never empty.
    esp->pie()->addWidget(new AjustesPie(
        (conPersonal ? QStringLiteral("Del espacio personal no se puede salir: es tuyo. ") : QString()) +
            (pendientes ? QStringLiteral("El número es lo que te espera en ese espacio: mensajes, tareas, menciones y aprobaciones.")
                        : QStringLiteral("El contador son los chats con mensajes sin leer de ese espacio.")),
        std::nullopt, pieColor));

    // Join.
    PuertaSeccion *unir = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Unirse a una empresa")));
    unir->setObjectName(QStringLiteral("seccionUnirse"));
    auto *fila = new AjustesFilaAccion(QStringLiteral("person.badge.plus.fill"), AjustesTono::marca(), QStringLiteral("Unirse con @ o código…"),
                                       QStringLiteral("Pega el enlace, el @ de la empresa o tu código"), std::nullopt, false, true,
                                       [this] {
                                           if (m_modelo.abrirUnirse)
                                               m_modelo.abrirUnirse();
                                       });
    fila->setObjectName(QStringLiteral("filaUnirse"));
    fila->setEnabled(bool(m_modelo.abrirUnirse));
    if (!m_modelo.abrirUnirse)
        fila->setToolTip(QStringLiteral("La hoja para unirse se abre desde la barra de Ajustes"));
    unir->agregarFila(fila);
    // A company without a name is shown by its id, and the same text seeds the avatar.
    const QString nombreEmpresa = st.empresa().nombre.isEmpty() ? st.empresaId() : st.empresa().nombre;
    auto *actual = new QWidget;
    auto *h = new QHBoxLayout(actual);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    TaDatosAvatar datos;
    datos.semilla = nombreEmpresa;
    datos.fotoUrl = st.empresa().fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(st.empresa().fotoUrl);
    datos.lado = 22;
    datos.decorativo = true;
    h->addWidget(new TaAvatarCirculo(datos, actual));
    // The name and the @ are the company's own (any length): cut with "…" where the row ends.
    // Each takes its own width (with a stretch each, the two split the row's width in halves and
    // a handle longer than the name was cut where there was room for it).
    auto *nombre = new AjustesTextoLineas(nombreEmpresa, 1, actual);
    nombre->setObjectName(QStringLiteral("nombreEmpresaActual"));
    taEstilo(nombre, TaEstilo::llamada, AjustesTono::etiqueta());
    h->addWidget(nombre);
    if (!st.empresa().handle.isEmpty()) {
        auto *arroba = new AjustesTextoLineas(QStringLiteral("@") + st.empresa().handle, 1, actual);
        arroba->setObjectName(QStringLiteral("handleEmpresaActual"));
        taEstilo(arroba, TaEstilo::llamada, AjustesTono::etiqueta2());
        h->addWidget(arroba);
    }
    unir->agregarFila(ajustesFilaEtiquetada(new AjustesEtiqueta(QStringLiteral("building.2.fill"), AjustesTono::morado(), QStringLiteral("Empresa actual")), actual));
    // How one enters speaks of the company on screen: the personal space is none, and its own
    // setting told one refused by a company that approves every entry that its code lets her in.
    const bool enEmpresa = !st.empresaId().startsWith(QStringLiteral("personal_"));
    if (enEmpresa) {
        auto *ingreso = new AjustesFilaValor(QStringLiteral("hand.raised.fill"), AjustesTono::naranja(), QStringLiteral("Ingreso a esta empresa"),
                                             std::nullopt, ajustesTextoIngreso(st.empresa().requiereAprobacion), 2);
        ingreso->setObjectName(QStringLiteral("filaIngreso"));
        unir->agregarFila(ingreso);
    }
    auto *pies = new QVBoxLayout;
    pies->setSpacing(6);
    unir->pie()->addLayout(pies);
    pies->addWidget(new AjustesPie(QStringLiteral("En Tandelo puedes iniciar sesión y unirte a una empresa con tu código de invitación."), std::nullopt, pieColor));
    if (enEmpresa) {
        auto *comoSeEntra = new AjustesPie(ajustesPieIngreso(st.empresa().requiereAprobacion), std::nullopt, pieColor);
        comoSeEntra->setObjectName(QStringLiteral("pieIngreso"));
        pies->addWidget(comoSeEntra);
    }
    return form;
}

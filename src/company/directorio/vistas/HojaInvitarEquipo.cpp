/*
 * Offers the ways of inviting people to a company and keeps them in step with the model. Changes
 * in the entries store, the company store or the model all lead to actualizar(), which redraws the
 * link and code sections, while the e-mail section has its own refresh in actualizarCorreos(). The
 * search hands addresses over as chips. Sending and regenerating are coroutines, each with a busy
 * flag that blocks a second run and a guarded pointer checked after the wait. The link, the
 * message and the share entry are built from codigoActual() at the moment of use, so they follow a
 * regenerated code.
 */
#include "company/directorio/vistas/HojaInvitarEquipo.h"

#include "company/ingresos/IngresosEmpTextos.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/InvitacionEmp.h"
#include "company/directorio/TroceoCorreos.h"
#include "company/directorio/vistas/BusquedaInvitarEmp.h"
#include "company/directorio/vistas/CampoCorreosEtiquetas.h"
#include "gate/TaEnlaces.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "kit/TaMenuCompartir.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Wraps because these notes hold whole sentences that must fit the width of the sheet.
QLabel *pie(QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::nota, TaColor::etiqueta2());
    return l;
}

// A button of the link's row: its symbol in the label's ink, its text, its name.
QPushButton *botonEnlace(const QString &simbolo, const QString &texto, const QString &nombre, QWidget *padre)
{
    auto *b = new QPushButton(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 16), texto, padre);
    b->setObjectName(nombre);
    return b;
}

} // namespace

HojaInvitarEquipo::HojaInvitarEquipo(ModeloMiEmpresa &modelo, QWidget *parent) : QDialog(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("hojaInvitarEquipo"));
    setWindowTitle(QStringLiteral("Invitar al equipo"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    auto *titulo = new QLabel(QStringLiteral("Invitar al equipo"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    col->addWidget(titulo);

    // The sections scroll under the title; "Listo" stays in sight.
    const TaFormularioHoja formulario = taFormularioHoja(this, 10);
    col->addWidget(formulario.area, 1);
    QVBoxLayout *form = formulario.campos;

    // Buscar en Tandelo: finds people by name or @; hands over to the e-mail section below.
    form->addWidget(seccionEmp(QStringLiteral("Buscar en Tandelo"), {}, this));
    m_busqueda = new BusquedaInvitarEmp(m_modelo, this);
    form->addWidget(m_busqueda);
    connect(m_busqueda, &BusquedaInvitarEmp::aCorreo, this, &HojaInvitarEquipo::pasarACorreo);

    // Invitar por correo.
    form->addWidget(seccionEmp(QStringLiteral("Invitar por correo"), {}, this));
    auto *filaCorreo = new QHBoxLayout;
    m_correos = new CampoCorreosEtiquetas(this);
    m_correos->campo()->setObjectName(QStringLiteral("invitarCorreos"));
    filaCorreo->addWidget(m_correos, 1);
    m_enviar = new QPushButton(this);
    m_enviar->setObjectName(QStringLiteral("invitarEnviar"));
    // Reserves room for a two-digit count plus 32 pixels of padding, so the button keeps its
    // width, and the field beside it does not jump, as the number in its text changes.
    m_enviar->setMinimumWidth(m_enviar->fontMetrics().horizontalAdvance(QStringLiteral("Enviar 99 invitaciones")) + 32);
    filaCorreo->addWidget(m_enviar);
    form->addLayout(filaCorreo);
    m_informe = pie(this);
    m_informe->setObjectName(QStringLiteral("invitarInforme"));
    form->addWidget(m_informe);
    connect(m_correos, &CampoCorreosEtiquetas::cambio, this, &HojaInvitarEquipo::actualizarCorreos);
    // The returned task is dropped on purpose: a QCoro task starts running at the call and goes on
    // to its end without its handle.
    connect(m_enviar, &QPushButton::clicked, this, [this] { enviarCorreos(); });

    // Enlace de invitación: while the company is read, only "Preparando la invitación…".
    form->addWidget(seccionEmp(QStringLiteral("Enlace de invitación"), {}, this));
    m_preparando = new TaCargandoFila(QStringLiteral("Preparando la invitación…"), this);
    m_preparando->setObjectName(QStringLiteral("invitarPreparando"));
    form->addWidget(m_preparando);
    m_enlace = new QLabel(this);
    m_enlace->setObjectName(QStringLiteral("invitarEnlace"));
    m_enlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_enlace->setWordWrap(true);
    taEstilo(m_enlace, TaEstilo::cuerpo);
    // Set after taEstilo so that the fixed-width face is the one that stays on the label.
    m_enlace->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    form->addWidget(m_enlace);
    auto *filaEnlace = new QHBoxLayout;
    m_compartir = botonEnlace(QStringLiteral("square.and.arrow.up"), QStringLiteral("Compartir invitación"),
                              QStringLiteral("invitarCompartir"), this);
    // The app's one share menu, asked what to share when an entry is chosen (the link of that moment).
    m_compartir->setMenu(new TaMenuCompartir([this] { return compartible(); }, this, m_compartir));
    filaEnlace->addWidget(m_compartir);
    m_copiarMensaje = botonEnlace(QStringLiteral("doc.on.doc"), QStringLiteral("Copiar invitación"),
                                  QStringLiteral("invitarCopiarMensaje"), this);
    filaEnlace->addWidget(m_copiarMensaje);
    m_copiarEnlace = botonEnlace(QStringLiteral("link"), QStringLiteral("Copiar solo el enlace"),
                                 QStringLiteral("invitarCopiarEnlace"), this);
    filaEnlace->addWidget(m_copiarEnlace);
    filaEnlace->addStretch(1);
    // The row lives in a widget of its own because a layout cannot be hidden; actualizar() shows
    // or hides the three buttons through it.
    m_filaEnlace = new QWidget(this);
    filaEnlace->setContentsMargins(0, 0, 0, 0);
    m_filaEnlace->setLayout(filaEnlace);
    form->addWidget(m_filaEnlace);
    m_comando = new QLabel(this);
    m_comando->setObjectName(QStringLiteral("invitarComando"));
    m_comando->setWordWrap(true);
    m_comando->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_comando, TaEstilo::nota, TaColor::etiqueta2());
    form->addWidget(m_comando);
    m_pieEnlace = pie(this);
    m_pieEnlace->setObjectName(QStringLiteral("invitarPieEnlace"));
    form->addWidget(m_pieEnlace);
    connect(m_copiarMensaje, &QPushButton::clicked, this, [this] {
        copiar(mensaje());
        marcarCopiado();
    });
    connect(m_copiarEnlace, &QPushButton::clicked, this, [this] {
        copiar(enlaceInvitacion());
        marcarCopiado();
    });

    // Código clásico.
    form->addWidget(seccionEmp(QStringLiteral("Código clásico"), {}, this));
    m_sinCodigo = new QLabel(this);
    m_sinCodigo->setWordWrap(true);
    taEstilo(m_sinCodigo, TaEstilo::nota, TaColor::etiqueta2());
    form->addWidget(m_sinCodigo);
    m_filaCodigo = new QWidget(this);
    auto *filaCodigo = new QHBoxLayout(m_filaCodigo);
    filaCodigo->setContentsMargins(0, 0, 0, 0);
    filaCodigo->setSpacing(8);
    auto *rotulo = new QLabel(QStringLiteral("Código"), m_filaCodigo);
    taEstilo(rotulo, TaEstilo::cuerpo);
    filaCodigo->addWidget(rotulo);
    filaCodigo->addStretch(1);
    m_codigo = new QLabel(m_filaCodigo);
    m_codigo->setObjectName(QStringLiteral("invitarCodigo"));
    m_codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_codigo, TaEstilo::titulo3);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed font takes its size from the label once the title style is on it, so this has to
    // come after taEstilo; setFont then replaces the face and keeps that size.
    mono.setPointSizeF(m_codigo->font().pointSizeF());
    mono.setBold(true);
    m_codigo->setFont(mono);
    filaCodigo->addWidget(m_codigo);
    m_copiarCodigo = new QToolButton(m_filaCodigo);
    m_copiarCodigo->setObjectName(QStringLiteral("invitarCopiarCodigo"));
    m_copiarCodigo->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual(), 16));
    m_copiarCodigo->setAutoRaise(true);
    m_copiarCodigo->setToolTip(QStringLiteral("Copiar el código"));
    m_copiarCodigo->setAccessibleName(QStringLiteral("Copiar el código"));
    filaCodigo->addWidget(m_copiarCodigo);
    form->addWidget(m_filaCodigo);
    // The code alone: no "¡Copiado!" (that one speaks of the invitation).
    connect(m_copiarCodigo, &QToolButton::clicked, this, [this] { copiar(codigoActual()); });
    m_codigoNuevo = new QPushButton(QStringLiteral("Generar un código nuevo"), this);
    m_codigoNuevo->setObjectName(QStringLiteral("invitarCodigoNuevo"));
    form->addWidget(m_codigoNuevo, 0, Qt::AlignLeft);
    m_pieCodigo = pie(this);
    m_pieCodigo->setObjectName(QStringLiteral("invitarPieCodigo"));
    form->addWidget(m_pieCodigo);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("invitarError"));
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    form->addWidget(m_error);
    connect(m_codigoNuevo, &QPushButton::clicked, this, [this] {
        // At most one confirmation exists at a time. m_confirmacion is a QPointer, so it is null
        // once a closed box has deleted itself, and deleting null does nothing.
        delete m_confirmacion;
        auto *c = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Generar un código nuevo?"),
                                  QStringLiteral("¿Generar un código nuevo?"), QMessageBox::NoButton, this);
        m_confirmacion = c;
        c->setInformativeText(QStringLiteral("El código de ahora deja de funcionar al instante. Quien lo tenga guardado —incluida la "
                                             "gente que ya se fue— no podrá usarlo, y tendrás que compartir el nuevo con quien falte "
                                             "por entrar."));
        QPushButton *generar = c->addButton(QStringLiteral("Generar"), QMessageBox::DestructiveRole);
        generar->setObjectName(QStringLiteral("invitarGenerar"));
        c->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        c->setAttribute(Qt::WA_DeleteOnClose);
        // Just the "Generar" button starts the request; "Cancelar" closes the box and leaves the
        // current code valid.
        connect(c, &QMessageBox::buttonClicked, this, [this, generar](QAbstractButton *b) {
            if (b == generar)
                regenerar();
        });
        // open() returns at once and the answer comes through buttonClicked, so no nested event
        // loop runs here.
        c->open();
    });
    form->addStretch(1);
    auto *filaListo = new QHBoxLayout;
    filaListo->addStretch(1);
    m_listo = new QPushButton(QStringLiteral("Listo"), this);
    m_listo->setObjectName(QStringLiteral("invitarListo"));
    // As the default button it is what Return presses in this dialog, which is why keyPressEvent
    // has to hold that key back for the text fields.
    m_listo->setDefault(true);
    filaListo->addWidget(m_listo);
    connect(m_listo, &QPushButton::clicked, this, &QDialog::accept);
    col->addLayout(filaListo);
    connect(&m_modelo.ingresos(), &IngresosStore::cambio, this, &HojaInvitarEquipo::actualizar);
    connect(&m_modelo.empresa(), &InfoEmpresaStore::cambio, this, &HojaInvitarEquipo::actualizar);
    // The role decides the empty-code text and the regenerate button; it may arrive after the code.
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &HojaInvitarEquipo::actualizar);
    // Both refreshes touch nearly every widget created above, so they come after the last one is
    // built. This call may already ask the service for a first code.
    actualizar();
    actualizarCorreos();
    taHoja(this, TaHoja::grande);
}

void HojaInvitarEquipo::keyPressEvent(QKeyEvent *ev)
{
    // With the focus in the search or the e-mail field, Return belongs to that field (it searches,
    // or makes a chip): the sheet's default button does not take it.
    const bool intro = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    // A line edit lets Return travel on to its parent after handling it, so the key arrives here
    // as well. Accepting it without calling QDialog keeps "Listo" from closing the sheet in the
    // middle of typing. The ancestor test covers focus on any child of the e-mail field, not just
    // its text entry.
    QWidget *foco = focusWidget();
    if (intro && (foco == campoBuscar() || foco == campoCorreos() || (foco && m_correos->isAncestorOf(foco)))) {
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}

QLineEdit *HojaInvitarEquipo::campoCorreos() const
{
    return m_correos->campo();
}

QLineEdit *HojaInvitarEquipo::campoBuscar() const
{
    return m_busqueda->campo();
}

QListView *HojaInvitarEquipo::listaGente() const
{
    return m_busqueda->lista();
}

TaBuscadorGente *HojaInvitarEquipo::buscador() const
{
    return m_busqueda->buscador();
}

QString HojaInvitarEquipo::nombreParaMensaje() const
{
    // The name is empty until the company has been read, or if it has none; the fallback still
    // gives a complete sentence, "Te invito a mi empresa en Tandelo".
    const QString &nombre = m_modelo.empresa().info().nombre;
    return nombre.isEmpty() ? QStringLiteral("mi empresa") : nombre;
}

QString HojaInvitarEquipo::codigoActual() const
{
    // The reply to a regeneration can arrive before the store hears of the change. With "AAA" in
    // the store and "BBB" just returned, this gives "BBB"; actualizar() clears the override when
    // the store's code changes, and from then on the store's value is used.
    return m_codigoRegenerado.isEmpty() ? m_modelo.ingresos().codigo() : m_codigoRegenerado;
}

QString HojaInvitarEquipo::enlaceInvitacion() const
{
    return enlaceDe(m_modelo.empresa().info().handle, codigoActual());
}

QString HojaInvitarEquipo::mensaje() const
{
    // The last argument is the company's switch inverted: true means that whoever uses the
    // invitation enters without waiting for approval.
    return InvitacionEmp::textoConEnlace(nombreParaMensaje(), enlaceInvitacion(), codigoActual(),
                                         !m_modelo.ingresos().requiereAprobacion());
}

TaCompartible HojaInvitarEquipo::compartible() const
{
    TaCompartible c;
    c.asunto = QStringLiteral("Te invito a ") + nombreParaMensaje() + QStringLiteral(" en Tandelo");
    c.texto = mensaje();   // the message carries the link
    return c;
}

void HojaInvitarEquipo::copiar(const QString &texto)
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(texto);
}

void HojaInvitarEquipo::marcarCopiado()
{
    // Each copy has its own two seconds; a later one does not stretch an earlier one's.
    fijarCopiado(true);
    QPointer<HojaInvitarEquipo> yo(this);
    // With copies at 0 s and at 1.5 s, the first timer restores the button at 2 s, half a second
    // after the second copy; the second timer, at 3.5 s, then finds nothing to change. The timer
    // has the sheet as its context, so it does not fire once the sheet is gone.
    QTimer::singleShot(2000, this, [yo] {
        if (yo)
            yo->fijarCopiado(false);
    });
}

void HojaInvitarEquipo::fijarCopiado(bool copiado)
{
    m_copiado = copiado;
    // The ink is read again on each change, so the new icon is drawn in the label colour of that
    // moment.
    const QColor tinta = TaColor::etiqueta().actual();
    m_copiarMensaje->setText(copiado ? QStringLiteral("¡Copiado!") : QStringLiteral("Copiar invitación"));
    m_copiarMensaje->setIcon(TaIconos::icono(copiado ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), tinta, 16));
}

void HojaInvitarEquipo::actualizarCorreos()
{
    // Counts what would go out rather than the chips on show, so a field with nothing sendable
    // leaves the button disabled, with a tooltip that says what is needed.
    const int n = m_correos->modelo().cuantasSaldrian();
    m_enviar->setText(InvitacionEmp::textoBotonCorreos(n, m_enviando));
    m_enviar->setEnabled(!m_enviando && n > 0);
    m_enviar->setToolTip(n > 0 ? QString() : QStringLiteral("Escribe al menos un correo"));
    // While the report of a send is on show, editing the field does not replace it with the hint.
    // The property does not exist before the first send; an absent one reads as false, so the hint
    // appears.
    if (m_informe->property("conInforme").toBool())
        return;
    m_informe->setText(m_correos->modelo().hayRojas()
                           ? QStringLiteral("Los que están en rojo no son correos y no se mandan: quítalos o vuelve a escribirlos.")
                           : QStringLiteral("Escribe un correo y pulsa Intro para agregar el siguiente, o pega la lista entera. "
                                            "Cada persona recibe un enlace personal y entra al momento con ese mismo correo, sin "
                                            "esperar aprobación."));
}

QCoro::Task<void> HojaInvitarEquipo::enviarCorreos()
{
    // m_enviando is not set until there is something to send, so the early return for an empty
    // list below leaves nothing to undo.
    if (m_enviando)
        co_return;
    // What is still typed becomes chips first, as Return does.
    CorreosEtiquetas m = m_correos->modelo();
    // The entry's text carries a marker character of the chip model, which has to go before the
    // text is cut into addresses.
    const QString tecleado = QString(m.texto).remove(CorreosEtiquetas::centinela);
    m.texto.clear();
    m.agregar(TroceoCorreos::correos(tecleado));
    // The field is updated before the list is tested, so typed text turns into chips even when
    // nothing can be sent.
    m_correos->fijarModelo(m);
    const QStringList lista = m.paraEnviar();
    if (lista.isEmpty())
        co_return;
    QPointer<HojaInvitarEquipo> yo(this);
    m_enviando = true;
    // Drops the previous report before the refresh; otherwise actualizarCorreos() would stop early
    // and leave the old result on show during the new send.
    m_informe->setProperty("conInforme", false);
    actualizarCorreos();
    QJsonObject datos{{QStringLiteral("empresaId"), m_modelo.empresaId()}, {QStringLiteral("correos"), QJsonArray::fromStringList(lista)}};
    const TaCanal canal = m_modelo.canal();
    TaResultado<QJsonObject> r = co_await ajustesCallable(canal, QStringLiteral("enviarInvitacion"), std::move(datos));
    if (!yo)
        co_return;
    m_enviando = false;
    InvitacionEmp::Informe inf;
    if (const QJsonObject *valor = std::get_if<QJsonObject>(&r)) {
        inf = InvitacionEmp::informeEnvio(*valor);
        // The model is read again instead of reusing the copy from before the wait, so chips added
        // or removed meanwhile are kept when the reply is applied.
        CorreosEtiquetas despues = m_correos->modelo();
        despues.aplicar(*valor);
        m_correos->fijarModelo(despues);
    } else {
        // The chips stay as they were: the same list can be sent again.
        inf = {ajustesMensajeError(std::get<TaFallo>(r), QStringLiteral("No se pudieron enviar las invitaciones.")), true};
    }
    // Set before the refresh below, which updates the button but must leave the report's text
    // alone.
    m_informe->setProperty("conInforme", true);
    m_informe->setText(inf.texto);
    taEstilo(m_informe, TaEstilo::nota, inf.fallo ? TaColor::rojo() : TaColor::verde());
    actualizarCorreos();
}

void HojaInvitarEquipo::pasarACorreo(const QString &correo)
{
    // An address the search recognised becomes a chip (unless it is one already); the focus goes
    // to the e-mail field either way.
    if (!correo.isEmpty()) {
        CorreosEtiquetas m = m_correos->modelo();
        // Goes through the same agregar() as typed addresses. What is half typed in the field
        // stays in the model's text, as this function does not clear it.
        m.agregar(QStringList{correo});
        m_correos->fijarModelo(m);
    }
    campoCorreos()->setFocus(Qt::OtherFocusReason);
}

// `prefijo` is taken by value because it is used after the wait, when a caller's temporary would
// no longer exist.
QCoro::Task<void> HojaInvitarEquipo::regenerar(QString prefijo)
{
    // The administrator test is repeated here because actualizar() and the confirmation both lead
    // to this point, and the role may have changed while the confirmation was open.
    if (!m_modelo.soyAdmin() || m_regenerando)
        co_return;
    QPointer<HojaInvitarEquipo> yo(this);
    m_regenerando = true;
    // Shows "Generando…" and disables the button before the request leaves. When actualizar()
    // itself started this request, this is a nested call; the flags set beforehand keep it from
    // starting another.
    actualizar();
    const TaCanal canal = m_modelo.canal();
    QJsonObject datos{{QStringLiteral("empresaId"), m_modelo.empresaId()}};
    TaResultado<QJsonObject> r = co_await ajustesCallable(canal, QStringLiteral("regenerarCodigoInvitacion"), std::move(datos));
    if (!yo)
        co_return;
    m_regenerando = false;
    // Frees the button on success and failure alike, before the reply is examined.
    actualizar();
    const QJsonObject *valor = std::get_if<QJsonObject>(&r);
    // A failed call and a reply without a code both end up as an empty string here, and both keep
    // the code that was on show. They differ in the message: a reply gets the text about the
    // missing code, a failure its own explanation after the prefix.
    const QString codigo = valor ? valor->value(QLatin1String("codigo")).toString() : QString();
    if (codigo.isEmpty()) {
        m_error->setText(prefijo
                         + (valor ? QStringLiteral("El servidor no devolvió el código.")
                                  : ajustesMensajeError(std::get<TaFallo>(r), QStringLiteral("Inténtalo otra vez."))));
        m_error->show();
        co_return;
    }
    m_error->hide();
    // "¡Copiado!" spoke of the invitation with the previous code, so it must not stay beside the
    // new one.
    fijarCopiado(false);
    m_codigoRegenerado = codigo;
    // The earlier refresh ran before the new code was stored; this one puts it in the label, the
    // link and the command.
    actualizar();
}

QString HojaInvitarEquipo::enlaceDe(const QString &handle, const QString &codigo)
{
    const QString web = InvitacionEmp::link(handle, codigo, kAjustesDominioWeb);
    // On a standalone service the web link reaches nothing: the same link in the app's own form.
    if (ajustesServicioDeEnlaces().isEmpty())
        return web;
    const QString base = QStringLiteral("https://") + kAjustesDominioWeb + QStringLiteral("/unirse");
    return QStringLiteral("tandelo://unirse") + web.mid(base.size());
}

QString HojaInvitarEquipo::comandoDe(const QString &enlace)
{
    const QString servicio = ajustesServicioDeEnlaces();
    if (enlace.isEmpty() || servicio.isEmpty())
        return {};
    // The two-argument arg() fills both places in one pass. With two chained calls, a "%2F" inside
    // the service address would be taken for the second place marker. The quotes keep a shell from
    // acting on the "&" in the link.
    return QStringLiteral("Quien aún no usa este servicio abre el enlace con: tandelo --servicio %1 '%2'").arg(servicio, enlace);
}

void HojaInvitarEquipo::actualizar()
{
    // A code just regenerated is shown until the company's listen brings another one.
    if (m_modelo.ingresos().codigo() != m_codigoGuardado) {
        m_codigoGuardado = m_modelo.ingresos().codigo();
        m_codigoRegenerado.clear();
    }
    const QString codigo = codigoActual();
    const bool cargando = !m_modelo.ingresos().empresaLeida();
    // A company read without any code gets its first one, once, when an administrator opens the
    // sheet (nothing is replaced: the company document said it had none).
    if (codigo.isEmpty() && !cargando && m_modelo.soyAdmin() && !m_pidioPrimerCodigo) {
        // Set before the call because regenerar() runs up to its first wait at once and calls back
        // into this function. It also stays set after a failure: regenerar() refreshes with the
        // code still empty, and without the flag each failed reply would send another request.
        m_pidioPrimerCodigo = true;
        regenerar(QStringLiteral("No se pudo leer la invitación: "));
    }
    const QString enlace = enlaceInvitacion();
    m_preparando->setVisible(cargando);
    m_enlace->setVisible(!cargando);
    m_filaEnlace->setVisible(!cargando);
    m_pieEnlace->setVisible(!cargando);
    m_enlace->setText(enlace);
    // A link that does not parse strictly as a URL hides the share button alone; the two copy
    // buttons stay.
    m_compartir->setVisible(QUrl(enlace, QUrl::StrictMode).isValid());
    m_comando->setText(comandoDe(enlace));
    // Reads the text just set, so the order of these two lines matters. The command is empty on
    // the embedded service and the row disappears there.
    m_comando->setVisible(!cargando && !m_comando->text().isEmpty());
    // What the service does with whoever uses them, as the company's switch stands.
    const bool requiere = m_modelo.ingresos().requiereAprobacion();
    m_pieEnlace->setText(TextosIngresoEmp::pieEnlace(requiere, !codigo.isEmpty()));
    m_pieCodigo->setText(TextosIngresoEmp::pieCodigo(requiere));
    m_codigo->setText(codigo);
    // The code's row and the note that there is none are opposites, so one of the two is on show,
    // also while the company is still being read.
    m_filaCodigo->setVisible(!codigo.isEmpty());
    m_sinCodigo->setVisible(codigo.isEmpty());
    m_sinCodigo->setText(m_modelo.soyAdmin() ? QStringLiteral("Todavía no hay código; se genera al abrir esta hoja.")
                                             : QStringLiteral("Aún no hay código de invitación. Pídele a un administrador que lo genere."));
    // Shown to everybody; only an administrator may use it (the service refuses anyone else).
    m_codigoNuevo->setText(m_regenerando ? QStringLiteral("Generando…") : QStringLiteral("Generar un código nuevo"));
    // All three conditions are needed: the role, a company already read, so that the code about to
    // be replaced is known, and no request in progress.
    const bool puede = m_modelo.soyAdmin() && !cargando && !m_regenerando;
    m_codigoNuevo->setEnabled(puede);
    // Destructive in red while it can be used; greyed like any disabled button otherwise.
    taEstilo(m_codigoNuevo, TaEstilo::cuerpo, puede ? TaColor::rojo() : TaColor::etiqueta3());
    m_codigoNuevo->setToolTip(m_modelo.soyAdmin() ? QStringLiteral("Invalida el código anterior: quien lo tenga ya no podrá entrar con él")
                                                  : QStringLiteral("Solo un administrador puede regenerarlo"));
}

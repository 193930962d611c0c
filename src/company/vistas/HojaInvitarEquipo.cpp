/*
 * Builds one dialog that offers several ways to bring people into a company, then keeps it in step
 * with its sources. The constructor creates and wires the widgets; after that actualizar redraws
 * code, link and notice from the join store, and actualizarCorreos redraws the send button and its
 * hint from the e-mail chips. Requests run as coroutines over ajustesCallable, so the sheet may be
 * gone when a reply comes: enviarCorreos and regenerar hold a QPointer to it, and a flag that
 * refuses a second request meanwhile. The property conInforme decides whether a send's report or
 * the typing hint occupies the report label.
 */
#include "company/vistas/HojaInvitarEquipo.h"

#include "company/DirectorioEmpresaStore.h"
#include "company/EmpresaInfoStore.h"
#include "company/IngresosStore.h"
#include "company/ZiRoridirModelo.h"
#include "company/InvitacionEmp.h"
#include "company/TroceoCorreos.h"
#include "company/vistas/CampoCorreosEtiquetas.h"
#include "gate/AjustesEnlaces.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "company/vistas/MarcoModuloEmp.h"
#include "theme/TaCabeceraSeccion.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *pie(QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::nota, TaColor::etiqueta2());
    return l;
}

} // namespace

// The sheet keeps a reference to `modelo`, which must outlive it. actualizar and actualizarCorreos
// are called near the end because they write to labels and buttons made all along this
// constructor; moved up, they would go through null pointers.
HojaInvitarEquipo::HojaInvitarEquipo(ZiRoridirModelo &modelo, QWidget *parent) : QDialog(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("hojaInvitarEquipo"));
    setWindowTitle(QStringLiteral("Invitar al equipo"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    auto *titulo = new QLabel(QStringLiteral("Invitar al equipo"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    col->addWidget(titulo);
    auto *explica = new QLabel(this);
    explica->setWordWrap(true);
    explica->setObjectName(QStringLiteral("invitarExplica"));
    taEstilo(explica, TaEstilo::cuerpo, TaColor::etiqueta2());
    col->addWidget(explica);

    // Buscar en Tandelo.
    col->addWidget(seccionEmp(QStringLiteral("Buscar en Tandelo"), {}, this));
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("invitarBuscar"));
    m_buscar->setPlaceholderText(QStringLiteral("El @ o el correo de alguien que ya usa Tandelo"));
    m_buscar->setAccessibleName(QStringLiteral("Buscar en Tandelo"));
    m_buscar->setClearButtonEnabled(true);
    col->addWidget(m_buscar);
    m_buscador = new TaBuscadorGente(TaGenteContexto::invitarEquipo, std::nullopt, m_modelo.canal(), this);
    auto *modeloGente = new TaGenteModelo(*m_buscador, this);
    modeloGente->fijarOfrecidas(QStringList{QStringLiteral("invitar")});   // the sheet invites; profiles are elsewhere
    m_gente = new QListView(this);
    m_gente->setObjectName(QStringLiteral("invitarGente"));
    m_gente->setModel(modeloGente);
    auto *delegado = new TaGenteDelegado(*modeloGente, m_gente);
    m_gente->setItemDelegate(delegado);
    m_gente->setMouseTracking(true);
    m_gente->hide();
    col->addWidget(m_gente);
    auto *pieBuscar = pie(this);
    pieBuscar->setText(QStringLiteral("Quien ya usa Tandelo recibe la invitación en la app y entra al aceptarla."));
    col->addWidget(pieBuscar);
    connect(m_buscar, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_buscador->buscar(t, m_modelo.empresaId(), std::nullopt, true);
    });
    // Return searches again at once, without the typing pause; it is the field's, not the sheet's.
    connect(m_buscar, &QLineEdit::returnPressed, this, [this] {
        m_buscador->buscar(m_buscar->text(), m_modelo.empresaId(), std::nullopt, false);
    });
    // The list is as tall as its rows, up to three, plus 4 pixels: five results of 60 pixels give
    // 4 + 3 × 60 = 184, and the rest is reached by scrolling. sizeHintForRow answers -1 for a row
    // it cannot measure, and kAlto stands in then. No reply yet counts as zero rows and hides the
    // list.
    connect(m_buscador, &TaBuscadorGente::cambio, this, [this] {
        const int filas = m_buscador->respuesta() ? int(m_buscador->respuesta()->resultados.size()) : 0;
        int alto = 4;
        for (int i = 0; i < std::min(filas, 3); ++i)
            alto += m_gente->sizeHintForRow(i) > 0 ? m_gente->sizeHintForRow(i) : TaGenteDelegado::kAlto;
        m_gente->setFixedHeight(alto);
        m_gente->setVisible(filas > 0);
    });
    connect(delegado, &TaGenteDelegado::accion, this, [this](const TaGenteEncontrada &fila, const QString &accion) {
        if (accion == QLatin1String("invitar"))
            invitarA(fila.handle, accion);
    });

    // Invitar por correo.
    col->addWidget(seccionEmp(QStringLiteral("Invitar por correo"), {}, this));
    auto *filaCorreo = new QHBoxLayout;
    m_correos = new CampoCorreosEtiquetas(this);
    m_correos->campo()->setObjectName(QStringLiteral("invitarCorreos"));
    filaCorreo->addWidget(m_correos, 1);
    m_enviar = new QPushButton(this);
    m_enviar->setObjectName(QStringLiteral("invitarEnviar"));
    // Room for a two-digit count from the start, so the button and the field beside it do not
    // shift as chips come and go.
    m_enviar->setMinimumWidth(m_enviar->fontMetrics().horizontalAdvance(QStringLiteral("Enviar 99 invitaciones")) + 32);
    filaCorreo->addWidget(m_enviar);
    col->addLayout(filaCorreo);
    m_informe = pie(this);
    m_informe->setObjectName(QStringLiteral("invitarInforme"));
    col->addWidget(m_informe);
    connect(m_correos, &CampoCorreosEtiquetas::cambio, this, &HojaInvitarEquipo::actualizarCorreos);
    // A QCoro task starts running at the call and goes on after the returned Task is dropped, so
    // the click need not keep it.
    connect(m_enviar, &QPushButton::clicked, this, [this] { enviarCorreos(); });

    col->addWidget(seccionEmp(QStringLiteral("Enlace y código"), {}, this));
    m_codigo = new QLabel(this);
    m_codigo->setObjectName(QStringLiteral("invitarCodigo"));
    m_codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_codigo, TaEstilo::titulo1);
    col->addWidget(m_codigo, 0, Qt::AlignHCenter);
    m_enlace = new QLabel(this);
    m_enlace->setObjectName(QStringLiteral("invitarEnlace"));
    m_enlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_enlace, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_enlace, 0, Qt::AlignHCenter);
    m_comando = new QLabel(this);
    m_comando->setObjectName(QStringLiteral("invitarComando"));
    m_comando->setWordWrap(true);
    m_comando->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_comando, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_comando);
    m_aviso = new QLabel(this);
    m_aviso->setWordWrap(true);
    taEstilo(m_aviso, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_aviso);
    auto *filaCodigo = new QHBoxLayout;
    m_copiarMensaje = new QPushButton(QStringLiteral("Copiar mensaje"), this);
    m_copiarMensaje->setObjectName(QStringLiteral("invitarCopiarMensaje"));
    m_copiarMensaje->setToolTip(QStringLiteral("Copiar una invitación lista para pegar, con el enlace y el código"));
    filaCodigo->addWidget(m_copiarMensaje);
    m_codigoNuevo = new QPushButton(QStringLiteral("Generar un código nuevo"), this);
    m_codigoNuevo->setObjectName(QStringLiteral("invitarCodigoNuevo"));
    m_codigoNuevo->setVisible(m_modelo.soyAdmin());
    filaCodigo->addWidget(m_codigoNuevo);
    filaCodigo->addStretch(1);
    col->addLayout(filaCodigo);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("invitarError"));
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    col->addWidget(m_error);
    connect(m_copiarMensaje, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(mensaje());
        m_copiarMensaje->setText(QStringLiteral("Mensaje copiado"));
    });
    connect(m_codigoNuevo, &QPushButton::clicked, this, [this] {
        // At most one confirmation exists. The QPointer is null once a closed box has deleted
        // itself, and deleting null does nothing, so this acts just when an earlier box is still
        // there.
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
        // "Cancelar" arrives at this same signal; nothing is sent unless the click was on
        // "Generar" itself.
        connect(c, &QMessageBox::buttonClicked, this, [this, generar](QAbstractButton *b) {
            if (b == generar)
                regenerar();
        });
        // open() returns at once and the answer comes through buttonClicked, with no nested event
        // loop.
        c->open();
    });
    col->addStretch(1);
    auto *botones = new QDialogButtonBox(this);
    // AcceptRole makes the button box emit accepted, which is not connected, so copying leaves the
    // sheet open. As the default button it also takes Return wherever keyPressEvent lets it
    // through.
    m_copiar = botones->addButton(QStringLiteral("Copiar enlace"), QDialogButtonBox::AcceptRole);
    m_copiar->setDefault(true);
    botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    connect(m_copiar, &QPushButton::clicked, this, [this] {
        const QString enlace = enlaceDe(m_modelo.ingresos().codigo());
        if (enlace.isEmpty())
            return;
        QApplication::clipboard()->setText(enlace);
        m_copiar->setText(QStringLiteral("Enlace copiado"));
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    explica->setText(QStringLiteral("Comparte este código o su enlace con quien quieras sumar a %1.")
                         .arg(m_modelo.empresa().info().nombre.isEmpty() ? QStringLiteral("la empresa")
                                                                         : m_modelo.empresa().info().nombre));
    connect(&m_modelo.ingresos(), &IngresosStore::cambio, this, &HojaInvitarEquipo::actualizar);
    actualizar();
    actualizarCorreos();
    taHoja(this, TaHoja::grande);
}

// A QLineEdit emits returnPressed and then lets the key travel up to the dialog, where QDialog
// would click the default button and copy the link. Accepting the event here ends that journey.
// isAncestorOf serves the e-mail field because the focus can sit in a child of it.
void HojaInvitarEquipo::keyPressEvent(QKeyEvent *ev)
{
    // With the focus in the search or the e-mail field, Return belongs to that field (it searches,
    // or makes a chip): the sheet's default button does not take it.
    const bool intro = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    QWidget *foco = focusWidget();
    if (intro && (foco == m_buscar || (foco && m_correos->isAncestorOf(foco)))) {
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}

QLineEdit *HojaInvitarEquipo::campoCorreos() const
{
    return m_correos->campo();
}

QString HojaInvitarEquipo::mensaje() const
{
    const EmpresaInfo &info = m_modelo.empresa().info();
    return InvitacionEmp::texto(info.nombre.isEmpty() ? QStringLiteral("mi empresa") : info.nombre, info.handle,
                                m_modelo.ingresos().codigo());
}

// Runs on each chip change and around each send. The button needs at least one address that would
// go out and no send under way: with three good addresses it is enabled, during their send it is
// not, and with none the tooltip says why.
void HojaInvitarEquipo::actualizarCorreos()
{
    const int n = m_correos->modelo().cuantasSaldrian();
    m_enviar->setText(InvitacionEmp::textoBotonCorreos(n, m_enviando));
    m_enviar->setEnabled(!m_enviando && n > 0);
    m_enviar->setToolTip(n > 0 ? QString() : QStringLiteral("Escribe al menos un correo"));
    // A finished send's report holds the label until enviarCorreos clears the property for the
    // next one.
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
    if (m_enviando)
        co_return;
    // What is still typed becomes chips first, as Return does.
    CorreosEtiquetas m = m_correos->modelo();
    // `centinela` is taken out before the text is split, so it cannot end up inside an address.
    // The text is then cleared, or the same words would stay in the field beside their new chips.
    const QString tecleado = QString(m.texto).remove(CorreosEtiquetas::centinela);
    m.texto.clear();
    m.agregar(TroceoCorreos::correos(tecleado));
    m_correos->fijarModelo(m);
    const QStringList lista = m.paraEnviar();
    if (lista.isEmpty())
        co_return;
    // `yo` turns null if the sheet is destroyed during the wait, so no member may be touched after
    // the co_await before that test.
    QPointer<HojaInvitarEquipo> yo(this);
    // The flag and the property change before actualizarCorreos, which reads both: the button goes
    // to its sending state and the last report gives way to the hint.
    m_enviando = true;
    m_informe->setProperty("conInforme", false);
    actualizarCorreos();
    QJsonObject datos{{QStringLiteral("empresaId"), m_modelo.empresaId()}, {QStringLiteral("correos"), QJsonArray::fromStringList(lista)}};
    const AjustesCanal canal = m_modelo.canal();
    AjustesResultado<QJsonObject> r = co_await ajustesCallable(canal, QStringLiteral("enviarInvitacion"), std::move(datos));
    if (!yo)
        co_return;
    m_enviando = false;
    InvitacionEmp::Informe inf;
    if (const QJsonObject *valor = std::get_if<QJsonObject>(&r)) {
        inf = InvitacionEmp::informeEnvio(*valor);
        // The chips are read again after the wait, not taken from `m`, because the field can have
        // been edited meanwhile.
        CorreosEtiquetas despues = m_correos->modelo();
        despues.aplicar(*valor);
        m_correos->fijarModelo(despues);
    } else {
        // The chips stay as they were: the same list can be sent again.
        inf = {ajustesMensajeError(std::get<AjustesFallo>(r), QStringLiteral("No se pudieron enviar las invitaciones.")), true};
    }
    // Has to be true before the last actualizarCorreos, which would otherwise put the hint over
    // the report; that call is still needed to give the button back.
    m_informe->setProperty("conInforme", true);
    m_informe->setText(inf.texto);
    taEstilo(m_informe, TaEstilo::nota, inf.fallo ? TaColor::rojo() : TaColor::verde());
    actualizarCorreos();
}

// Finds the row for `handle` in the search's present results and hands it to the search object
// with the request to run. If there are no results, or the handle is no longer among them, it ends
// without doing anything.
void HojaInvitarEquipo::invitarA(const QString &handle, const QString &clave)
{
    const std::optional<TaGenteRespuesta> &resp = m_buscador->respuesta();
    if (!resp)
        return;
    for (const TaGenteEncontrada &f : resp->resultados) {
        if (f.handle != handle)
            continue;
        // Channel and company are read now and captured by value with the handle, so the request
        // does not reach into the sheet when it runs.
        const AjustesCanal canal = m_modelo.canal();
        const QString empresa = m_modelo.empresaId();
        m_buscador->ejecutar(f, clave, QStringLiteral("Invitación enviada"), true,
                             [canal, empresa, handle]() -> QCoro::Task<std::optional<AjustesFallo>> {
                                 QJsonObject datos{{QStringLiteral("empresaId"), empresa}, {QStringLiteral("handle"), handle}};
                                 AjustesResultado<QJsonObject> r =
                                     co_await ajustesCallable(canal, QStringLiteral("invitarUsuario"), std::move(datos));
                                 if (AjustesFallo *f = std::get_if<AjustesFallo>(&r))
                                     co_return *f;
                                 co_return std::nullopt;
                             });
        return;
    }
}

// Serves two callers: the administrator's confirmed request, and actualizar when the company has
// no code. `prefijo` is taken by value so that the coroutine owns it across the wait; a reference
// could point to a dead temporary by then.
QCoro::Task<void> HojaInvitarEquipo::regenerar(QString prefijo)
{
    if (!m_modelo.soyAdmin() || m_regenerando)
        co_return;
    QPointer<HojaInvitarEquipo> yo(this);
    m_regenerando = true;
    m_codigoNuevo->setEnabled(false);
    const AjustesCanal canal = m_modelo.canal();
    QJsonObject datos{{QStringLiteral("empresaId"), m_modelo.empresaId()}};
    AjustesResultado<QJsonObject> r = co_await ajustesCallable(canal, QStringLiteral("regenerarCodigoInvitacion"), std::move(datos));
    if (!yo)
        co_return;
    m_regenerando = false;
    m_codigoNuevo->setEnabled(true);
    // An empty `codigo` covers two failures: a failed call, where `valor` is null, and a reply
    // without a "codigo" text, where it is not. A reply of {} thus shows the prefix followed by
    // "El servidor no devolvió el código."
    const QJsonObject *valor = std::get_if<QJsonObject>(&r);
    const QString codigo = valor ? valor->value(QLatin1String("codigo")).toString() : QString();
    if (codigo.isEmpty()) {
        m_error->setText(prefijo
                         + (valor ? QStringLiteral("El servidor no devolvió el código.")
                                  : ajustesMensajeError(std::get<AjustesFallo>(r), QStringLiteral("Inténtalo otra vez."))));
        m_error->show();
        co_return;
    }
    m_error->hide();
    m_codigo->setText(codigo);
    m_enlace->setText(enlaceDe(codigo));
    // The button may still say "Enlace copiado", which would be about the former link.
    m_copiar->setText(QStringLiteral("Copiar enlace"));
}

QString HojaInvitarEquipo::enlaceDe(const QString &codigo)
{
    return ajustesEnlaceUnirse(codigo);
}

// The single quotes keep a shell from interpreting characters such as ? or & in the link. Both
// values go through one arg() call, so a percent sequence inside the first is not taken for a
// placeholder by a second call.
QString HojaInvitarEquipo::comandoDe(const QString &codigo)
{
    const QString servicio = ajustesServicioDeEnlaces();
    if (codigo.isEmpty() || servicio.isEmpty())
        return {};
    return QStringLiteral("Quien aún no usa este servicio abre el enlace con: tandelo --servicio %1 '%2'")
        .arg(servicio, enlaceDe(codigo));
}

void HojaInvitarEquipo::actualizar()
{
    const QString codigo = m_modelo.ingresos().codigo();
    // A company read without any code gets its first one, once, when an administrator opens the
    // sheet (nothing is replaced: the company document said it had none).
    if (codigo.isEmpty() && m_modelo.ingresos().empresaLeida() && m_modelo.soyAdmin() && !m_pidioPrimerCodigo) {
        // Set before the call, so a cambio that arrives while the request is under way does not
        // start another. It is not unset, so a failed first attempt is not repeated by this sheet.
        // regenerar returns here at its wait, and the lines below show the dash until the reply
        // writes the code.
        m_pidioPrimerCodigo = true;
        regenerar(QStringLiteral("No se pudo leer la invitación: "));
    }
    m_codigo->setText(codigo.isEmpty() ? QStringLiteral("—") : codigo);
    m_enlace->setText(enlaceDe(codigo));
    m_comando->setText(comandoDe(codigo));
    m_comando->setVisible(!m_comando->text().isEmpty());
    m_copiar->setEnabled(!codigo.isEmpty());
    m_copiar->setToolTip(codigo.isEmpty() ? QStringLiteral("Esta empresa todavía no tiene código de invitación.") : QString());
    m_aviso->setText(m_modelo.ingresos().requiereAprobacion()
                         ? QStringLiteral("La empresa aprueba cada ingreso: quien use el código esperará a que lo aprueben.")
                         : QStringLiteral("Quien use el código entra a la empresa al momento."));
}

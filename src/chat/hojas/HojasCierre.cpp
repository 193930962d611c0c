/*
 * Closes the record behind a message's card: finds its document, decides whether this user may
 * close it, and writes the closing. `arrancar` resolves and reads the document; for a commitment
 * or a request that is enough to decide. A task also needs the task store, so `decidirTarea` is
 * called by `arrancar` and by the store's signals, and acts once it has what it needs. Each
 * outcome goes through `ponerFase`, which picks the page and buttons. The write then comes from
 * `confirmar`, from the embedded delivery sheet, or from `decidirTarea` itself for a task that
 * asks for no delivery.
 */
#include "chat/hojas/HojasCierre.h"

#include "chat/hojas/RegistrosChat.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "work/Tarea.h"
#include "work/TareasStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// Any type other than "compromiso" and "solicitud" becomes "tarea", so the rest of the code can
// test for those two and treat what is left as a task.
QString tipoDe(const Mensaje &m)
{
    const QString t = taTipoRegistroDeCard(m);
    if (t == QLatin1String("compromiso") || t == QLatin1String("solicitud"))
        return t;
    return QStringLiteral("tarea");
}

} // namespace

QString HojaCierreRegistro::tituloDe(const QString &tipo)
{
    if (tipo == QLatin1String("compromiso"))
        return QStringLiteral("Marcar como cumplido");
    if (tipo == QLatin1String("solicitud"))
        return QStringLiteral("Marcar realizada");
    return QStringLiteral("Completar tarea");
}

// One factory for the whole program, empty until somebody assigns it through this reference. While
// it is empty, `mostrarEntrega` falls back to the plain comment form.
HojaCierreRegistro::FabricaEntrega &HojaCierreRegistro::fabricaEntrega()
{
    static FabricaEntrega f;
    return f;
}

// `m_tipo` is worked out from `m_in` because `entrada` has already been moved from. Members are
// initialised in the order of their declaration, so `m_in` has to stay declared before `m_tipo`.
HojaCierreRegistro::HojaCierreRegistro(db::Database &db, RegistrosChat &registros, EntradaCierre entrada, QWidget *parent)
    : QDialog(parent), m_db(db), m_registros(registros), m_in(std::move(entrada)), m_tipo(tipoDe(m_in.mensaje))
{
    setObjectName(QStringLiteral("hojaCierreRegistro"));
    setWindowTitle(tituloDe(m_tipo));
    taHojaDeVentana(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(14);
    m_tituloMarco = new QLabel(tituloDe(m_tipo), this);
    m_tituloMarco->setObjectName(QStringLiteral("titulo"));
    taEstilo(m_tituloMarco, TaEstilo::encabezado);
    c->addWidget(m_tituloMarco);

    // `ponerFase` picks these pages by number, so the order in which they are added matters: 0
    // searching, 1 empty state, 2 form. The delivery sheet, when there is one, is added after them
    // and picked by pointer.
    m_paginas = new QStackedWidget(this);
    c->addWidget(m_paginas, 1);
    // 0: searching.
    auto *buscando = new QWidget(m_paginas);
    auto *cb = new QVBoxLayout(buscando);
    cb->addStretch(1);
    auto *barra = new QProgressBar(buscando);
    // An equal minimum and maximum of 0 make the bar show activity without a percentage.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(220);
    cb->addWidget(barra, 0, Qt::AlignHCenter);
    m_buscando = new QLabel(m_tipo == QLatin1String("compromiso")  ? QStringLiteral("Buscando el compromiso…")
                            : m_tipo == QLatin1String("solicitud") ? QStringLiteral("Buscando la solicitud…")
                                                                   : QStringLiteral("Buscando la tarea…"),
                            buscando);
    m_buscando->setObjectName(QStringLiteral("buscando"));
    cb->addWidget(m_buscando, 0, Qt::AlignHCenter);
    cb->addStretch(1);
    m_paginas->addWidget(buscando);
    // 1: an empty state (aviso, hecha, noEncontrada).
    auto *vacio = new QWidget(m_paginas);
    auto *cv = new QVBoxLayout(vacio);
    cv->addStretch(1);
    m_avisoSimbolo = new QLabel(vacio);
    m_avisoSimbolo->setObjectName(QStringLiteral("simbolo"));
    m_avisoSimbolo->setAlignment(Qt::AlignCenter);
    cv->addWidget(m_avisoSimbolo);
    m_avisoTitulo = new QLabel(vacio);
    m_avisoTitulo->setObjectName(QStringLiteral("avisoTitulo"));
    m_avisoTitulo->setAlignment(Qt::AlignCenter);
    taEstilo(m_avisoTitulo, TaEstilo::titulo3);
    cv->addWidget(m_avisoTitulo);
    m_avisoDetalle = new QLabel(vacio);
    m_avisoDetalle->setObjectName(QStringLiteral("avisoDetalle"));
    m_avisoDetalle->setAlignment(Qt::AlignCenter);
    m_avisoDetalle->setWordWrap(true);
    taEstilo(m_avisoDetalle, TaEstilo::nota);
    cv->addWidget(m_avisoDetalle);
    cv->addStretch(1);
    m_paginas->addWidget(vacio);
    // 2: the closing form.
    auto *form = new QWidget(m_paginas);
    auto *cf = new QVBoxLayout(form);
    cf->setContentsMargins(0, 0, 0, 0);
    // A card without a title is named by the message's summary.
    auto *rotulo = new QLabel(m_in.mensaje.titulo.isEmpty() ? m_in.mensaje.resumen() : m_in.mensaje.titulo, form);
    rotulo->setWordWrap(true);
    cf->addWidget(rotulo);
    m_nota = new QPlainTextEdit(form);
    m_nota->setObjectName(QStringLiteral("nota"));
    m_nota->setPlaceholderText(m_tipo == QLatin1String("solicitud") ? QStringLiteral("Comentario para quien la pidió (opcional)")
                                                                    : QStringLiteral("Comentario (opcional)"));
    cf->addWidget(m_nota, 1);
    m_evidencia = new QLineEdit(form);
    m_evidencia->setObjectName(QStringLiteral("evidencia"));
    m_evidencia->setPlaceholderText(QStringLiteral("Enlace de la evidencia (opcional)"));
    // Hidden for a task, whose evidence is a list of media and not a link; `confirmar` sends that
    // list empty from this form.
    m_evidencia->setVisible(m_tipo != QLatin1String("tarea"));
    cf->addWidget(m_evidencia);
    auto *filaForm = new QHBoxLayout;
    filaForm->addStretch(1);
    m_cancelarForm = new QPushButton(QStringLiteral("Cancelar"), form);
    m_cancelarForm->setObjectName(QStringLiteral("cancelarFormulario"));
    m_cancelarForm->setAutoDefault(false);
    filaForm->addWidget(m_cancelarForm);
    m_confirmar = new QPushButton(m_tipo == QLatin1String("compromiso")  ? QStringLiteral("Marcar como cumplido")
                                  : m_tipo == QLatin1String("solicitud") ? QStringLiteral("Marcar realizada")
                                                                         : QStringLiteral("Entregar y completar"),
                                  form);
    m_confirmar->setObjectName(QStringLiteral("confirmar"));
    filaForm->addWidget(m_confirmar);
    cf->addLayout(filaForm);
    m_paginas->addWidget(form);

    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    m_boton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_boton->setObjectName(QStringLiteral("botonMarco"));
    fila->addWidget(m_boton);
    c->addLayout(fila);

    // Leaving through this button rejects the dialog in every phase, also in `hecha`, where it
    // reads "Listo" and the task has already been completed. A rejected dialog therefore does not
    // mean that nothing was written.
    connect(m_boton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancelarForm, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmar, &QPushButton::clicked, this, &HojaCierreRegistro::confirmar);
    // Needs the layout, the pages and the buttons, so it comes after all of them are made. Nobody
    // can be connected to `faseCambio` yet, so this first signal goes unheard.
    ponerFase(FaseCierre::buscando);
    taHoja(this, TaHoja::chica);

    // Only a task needs the store. The signals are connected before `start` so that nothing it
    // reports is missed; until `arrancar` has set `m_tareaId`, `decidirTarea` ignores them.
    if (m_tipo == QLatin1String("tarea")) {
        m_tareas = std::make_unique<TareasStore>(m_db);
        m_tareas->ponerSesion(m_in.miUid, m_in.miNombre);
        connect(m_tareas.get(), &TareasStore::tareasCambio, this, &HojaCierreRegistro::decidirTarea);
        connect(m_tareas.get(), &TareasStore::cargandoCambio, this, &HojaCierreRegistro::decidirTarea);
        m_tareas->start(m_in.empresaId);
    }
    // A constructor cannot await, so the coroutine is left to run on its own. It comes last
    // because it starts at once and may change the phase as soon as it has an answer.
    arrancar().then([] {});
}

HojaCierreRegistro::~HojaCierreRegistro()
{
    if (m_tareas)
        m_tareas->stop();
}

QString HojaCierreRegistro::tituloAviso() const { return m_titulo; }
QString HojaCierreRegistro::detalleAviso() const { return m_detalle; }
QString HojaCierreRegistro::simboloAviso() const { return m_simbolo; }

// Sets the phase together with all that depends on it: texts, page, margins, buttons and default
// button. For `noEncontrada` the texts passed in are replaced by those of the record's type, so
// callers give none.
void HojaCierreRegistro::ponerFase(FaseCierre f, const QString &titulo, const QString &detalle, const QString &simbolo)
{
    m_fase = f;
    m_titulo = titulo;
    m_detalle = detalle;
    m_simbolo = simbolo;
    if (f == FaseCierre::noEncontrada) {
        m_simbolo = QStringLiteral("questionmark.folder");
        if (m_tipo == QLatin1String("compromiso")) {
            m_titulo = QStringLiteral("No se pudo abrir el compromiso");
            m_detalle = QStringLiteral("Puede que se haya borrado, que tu puesto ya no pueda verlo o que no haya conexión.");
        } else if (m_tipo == QLatin1String("solicitud")) {
            m_titulo = QStringLiteral("No se pudo abrir la solicitud");
            m_detalle = QStringLiteral("Puede que la hayan cancelado, que tu puesto ya no pueda verla o que no haya conexión.");
        } else {
            m_titulo = QStringLiteral("No se pudo abrir la tarea");
            m_detalle = QStringLiteral("Puede que ya esté cerrada desde hace tiempo, que se haya borrado o que tu puesto ya no "
                                       "pueda verla.");
        }
    }
    m_avisoTitulo->setText(m_titulo);
    m_avisoDetalle->setText(m_detalle);
    m_avisoSimbolo->setPixmap(m_simbolo.isEmpty() ? QPixmap()
                                                  : TaIconos::icono(m_simbolo, palette().color(QPalette::WindowText), 40)
                                                        .pixmap(40, 40));
    // The phase `listo` has two looks: the delivery sheet when `m_entrega` is set, the plain form
    // otherwise. `m_entrega` must therefore be set before this phase is entered.
    const bool entregando = f == FaseCierre::listo && m_entrega;
    if (entregando)
        m_paginas->setCurrentWidget(m_entrega);
    else
        m_paginas->setCurrentIndex(f == FaseCierre::buscando ? 0 : f == FaseCierre::listo ? 2 : 1);
    m_tituloMarco->setVisible(!entregando);
    // The cast holds because the constructor gave the dialog a `QVBoxLayout`. The margins of 20
    // and the spacing of 14 repeat the constructor's values and have to change with them; an
    // embedded delivery sheet gets 0 to fill the dialog.
    auto *marco = static_cast<QVBoxLayout *>(layout());
    marco->setContentsMargins(entregando ? QMargins() : QMargins(20, 20, 20, 20));
    marco->setSpacing(entregando ? 0 : 14);
    // In `listo` the form or the delivery sheet brings its own buttons, and a second "Cancelar"
    // would show under them.
    m_boton->setVisible(f != FaseCierre::listo);
    m_boton->setText(f == FaseCierre::buscando ? QStringLiteral("Cancelar")
                     : f == FaseCierre::hecha  ? QStringLiteral("Listo")
                                               : QStringLiteral("Cerrar"));
    // While searching the button is the cancel action; afterwards Return closes too.
    m_boton->setDefault(f != FaseCierre::buscando && f != FaseCierre::listo);
    m_confirmar->setDefault(f == FaseCierre::listo && !entregando);
    if (entregando)
        m_entrega->setFocus(Qt::OtherFocusReason);
    // Comes last, so a listener finds the page and the buttons already in their new state.
    emit faseCambio(f);
}

// The sheet may be closed and destroyed during either wait, so the pointers are taken before the
// first one and checked after each, before any member is touched.
QCoro::Task<> HojaCierreRegistro::arrancar()
{
    QPointer<HojaCierreRegistro> yo = this;
    QPointer<RegistrosChat> registros = &m_registros;
    const std::optional<QString> ruta = co_await m_registros.resolver(m_in.mensaje, m_in.empresaId, m_in.chatId);
    if (!yo || !registros)
        co_return;
    if (!ruta) {
        if (m_fase == FaseCierre::buscando)
            ponerFase(FaseCierre::noEncontrada);
        co_return;
    }
    const auto leido = co_await m_db.document(s(*ruta)).get();
    if (!yo)
        co_return;
    // A read that failed and a document that does not exist end the same way, in `noEncontrada`.
    if (!leido.ok() || !leido.value().exists()) {
        if (m_fase == FaseCierre::buscando)
            ponerFase(FaseCierre::noEncontrada);
        co_return;
    }
    m_ruta = *ruta;
    m_datos = leido.value().data(db::ServerTimestampBehavior::Estimate);
    if (m_tipo == QLatin1String("tarea")) {
        m_hechaEnDoc = taTareaHechaDoc(m_datos);
        m_meToca = taOfreceCompletarTareaEnChat(m_datos, m_in.miUid);
        // Set after `m_hechaEnDoc` and `m_meToca`, because `decidirTarea` takes a set id as the
        // sign that both are known.
        m_tareaId = QString::fromUtf8(leido.value().id().data(), qsizetype(leido.value().id().size()));
        // The store may have finished loading before the document arrived, and then no further
        // signal is certain to come; hence the direct call.
        decidirTarea();
        co_return;
    }
    // These two types are decided from the document alone. Whether the user administers requests
    // counts only for a request.
    const DecisionCierre d = m_tipo == QLatin1String("compromiso")
                                 ? decidirCompromiso(m_datos, m_in.miUid)
                                 : decidirSolicitud(m_datos, m_in.miUid, m_in.esAdminSolicitudes);
    if (d.puede)
        ponerFase(FaseCierre::listo);
    else
        ponerFase(FaseCierre::aviso, d.titulo, d.detalle, d.simbolo);
}

// May be called any number of times, as the store signals each change. It acts only while
// searching or after `noEncontrada`, so a task that turns up late still replaces the not-found
// page, while a store change after `hecha` cannot turn "Tarea completada" into "Ya está
// completada".
void HojaCierreRegistro::decidirTarea()
{
    if ((m_fase != FaseCierre::buscando && m_fase != FaseCierre::noEncontrada) || !m_tareaId || !m_tareas)
        return;
    // What the document already says needs no wait for the task store: done, or not the user's.
    if (m_hechaEnDoc) {
        ponerFase(FaseCierre::aviso, QStringLiteral("Ya está completada"), QStringLiteral("No hace falta hacer nada más."),
                  QStringLiteral("checkmark.circle"));
        return;
    }
    if (!m_meToca) {
        ponerFase(FaseCierre::aviso, QStringLiteral("No puedes completarla"),
                  QStringLiteral("Solo quien tiene la tarea puede completarla desde el chat. Si te la asignaron, primero "
                                 "acéptala en Trabajo."),
                  QStringLiteral("person.crop.circle.badge.xmark"));
        return;
    }
    // While the store loads, a missing task proves nothing; `cargandoCambio` brings control back
    // here.
    if (m_tareas->cargando())
        return;
    const TareaPtr t = m_tareas->tarea(*m_tareaId);
    if (!t) {
        // One timer is enough: if the store changes three times without bringing the task, the
        // first pass starts the wait and the other two return here.
        if (m_esperando)
            return;
        m_esperando = true;
        // When the time is up, the phase changes only if the search is still on, so a task found
        // meanwhile keeps its page. With `this` as context, the timer does nothing once the sheet
        // is gone.
        QTimer::singleShot(m_in.esperaMs, this, [this] {
            if (m_fase == FaseCierre::buscando)
                ponerFase(FaseCierre::noEncontrada);
        });
        return;
    }
    // The store may know of a completion that the document read earlier did not have yet. Either
    // the flag or the state is enough to count as done.
    if (t->hecha || estadoTareaCanonico(t->estado, t->hecha) == QLatin1String("Completada")) {
        ponerFase(FaseCierre::aviso, QStringLiteral("Ya está completada"), QStringLiteral("No hace falta hacer nada más."),
                  QStringLiteral("checkmark.circle"));
        return;
    }
    // A copy for `confirmar` and `mostrarEntrega`, so what they complete does not depend on what
    // the store later does with its own object.
    m_tarea = std::make_shared<Tarea>(*t);
    // Only a value equal to false completes the task here, with no form and no further question:
    // opening the sheet is enough. Any other value leads to the delivery.
    if (t->pideEntrega == false) {
        m_tareas->completar(*t, m_in.miUid, m_in.miNombre);
        ponerFase(FaseCierre::hecha, QStringLiteral("Tarea completada"), t->titulo, QStringLiteral("checkmark.circle.fill"));
        return;
    }
    mostrarEntrega();
}

// Without a factory, or when the factory returns null, the plain form takes the delivery's place,
// so the user can complete the task either way.
void HojaCierreRegistro::mostrarEntrega()
{
    const FabricaEntrega &fabrica = fabricaEntrega();
    if (!fabrica || !m_tarea) {
        ponerFase(FaseCierre::listo); // the plain comment form
        return;
    }
    QPointer<HojaCierreRegistro> yo(this);
    // The callbacks carry their own copy of the task, and `yo` makes them do nothing if they are
    // called after this dialog is gone.
    const Tarea tarea = *m_tarea;
    QWidget *hoja = fabrica(
        tarea, m_in.empresaId,
        [yo, tarea](const QString &comentario, const QList<MedioTarea> &evidencias) {
            if (!yo)
                return;
            if (yo->m_tareas)
                yo->m_tareas->completarConEntrega(tarea, comentario, evidencias, yo->m_in.miUid, yo->m_in.miNombre, QString());
            yo->accept();
        },
        [yo] {
            if (yo)
                yo->reject();
        });
    if (!hoja) {
        ponerFase(FaseCierre::listo);
        return;
    }
    // In place of the frame: the sheet fills this one (no title, no button of its own).
    hoja->setWindowFlags(Qt::Widget);
    // The sheet is now a page here and `m_paginas` owns it as its parent; if it closes itself, it
    // must hide and not delete the page in use.
    hoja->setAttribute(Qt::WA_DeleteOnClose, false);
    hoja->setParent(m_paginas);
    m_paginas->addWidget(hoja);
    // Before `ponerFase`, which otherwise would show the plain form.
    m_entrega = hoja;
    ponerFase(FaseCierre::listo);
}

// Sends the closing and accepts the dialog without waiting for the result, so an accepted dialog
// means the user confirmed, not that the service has stored it. Outside `listo` it does nothing:
// before that phase nobody has decided that the user may close the record.
void HojaCierreRegistro::confirmar()
{
    if (m_fase != FaseCierre::listo)
        return;
    const QString nota = m_nota->toPlainText().trimmed();
    const QString evidencia = m_evidencia->text().trimmed();
    if (m_tipo == QLatin1String("tarea")) {
        if (m_tarea && m_tareas)
            m_tareas->completarConEntrega(*m_tarea, nota, {}, m_in.miUid, m_in.miNombre, QString());
    } else if (!m_ruta.isEmpty()) {
        const QString nombre = TaIdentidad::miNombreParaGuardar(m_in.miNombre);
        // The update names only the fields of the closing, and the two types use different ones: a
        // commitment goes to "Cumplido" with the `cumplido` fields, a request to "Aprobada" with
        // `nota`, `evidencia` and the `resuelta` fields. The times come from the server and not
        // from this computer's clock.
        db::FieldInputs c;
        if (m_tipo == QLatin1String("compromiso")) {
            c = {{db::FieldPath::field("estado"), std::string("Cumplido")},
                 {db::FieldPath::field("cumplidoNota"), s(nota)},
                 {db::FieldPath::field("cumplidoEvidencia"), s(evidencia)},
                 {db::FieldPath::field("cumplidoPorUid"), s(m_in.miUid)},
                 {db::FieldPath::field("cumplidoPorNombre"), s(nombre)},
                 {db::FieldPath::field("cumplidoTs"), db::FieldValue::serverTimestamp()}};
        } else {
            // `motivo` is written empty so that no earlier text stays in it beside the approval;
            // the user's comment goes to `nota`.
            c = {{db::FieldPath::field("estado"), std::string("Aprobada")},
                 {db::FieldPath::field("motivo"), std::string()},
                 {db::FieldPath::field("nota"), s(nota)},
                 {db::FieldPath::field("evidencia"), s(evidencia)},
                 {db::FieldPath::field("resueltaPorUid"), s(m_in.miUid)},
                 {db::FieldPath::field("resueltaPorNombre"), s(nombre)},
                 {db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()}};
        }
        m_db.document(s(m_ruta)).update(c);
    }
    accept();
}

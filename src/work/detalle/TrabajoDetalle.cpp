#include "work/detalle/TrabajoDetalle.h"

#include "kit/TaMenuCompartir.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetallesTrabajo.h"
#include "work/detalle/ResumenTareaVista.h"
#include "work/editores/HojaEntregaTarea.h"
#include "work/editores/ResumenView.h"
#include "work/kit/PieHojaTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBarraDetalle.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long the shown column stands still before the task detail is made ahead (`reserva`).
constexpr int kReservaTrasMs = 400;

void pintarBoton(QToolButton *b, const BotonDetalle &d)
{
    // A refresh that changes nothing leaves the button unpainted (setIcon repaints it always).
    const QColor tinta = TaColor::marca().actual();
    const QString clave = d.simbolo + QLatin1Char('|') + tinta.name(QColor::HexArgb);
    if (b->property("iconoPuesto").toString() != clave) {
        b->setProperty("iconoPuesto", clave);
        b->setIcon(TaIconos::icono(d.simbolo, tinta, 18));
    }
    if (b->text() != d.texto)
        b->setText(d.texto);
    b->setToolTip(d.ayuda);
    b->setAccessibleName(d.accesible);
    b->setEnabled(d.habilitado);
}

QString simboloDe(VistaDetalle::Tipo t)
{
    using T = VistaDetalle::Tipo;
    switch (t) {
    case T::tarea: return QStringLiteral("checklist");
    case T::espacio: return QStringLiteral("square.grid.2x2");
    case T::meta:
    case T::metaAuto: return QStringLiteral("target");
    case T::habito: return QStringLiteral("repeat.circle");
    case T::resumen: return QStringLiteral("chart.bar");
    case T::vacio: break;
    }
    return {};
}

} // namespace

TrabajoDetalle::TrabajoDetalle(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("trabajoDetalle"));
    setAutoFillBackground(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The title is the selected item's name, which other members write.
    const TaBarraDetalle b = taBarraDetalle(QStringLiteral("trabajoDetalleBarra"), this);
    QWidget *barra = b.barra;
    QHBoxLayout *h = b.fila;
    m_etTitulo = b.titulo;
    m_etSubtitulo = b.subtitulo;
    // The toolbar's three items, in this order.
    m_principal = taBotonBarraDetalle(QStringLiteral("trabajo.det.principal"), barra);
    m_editar = taBotonBarraDetalle(QStringLiteral("trabajo.det.editar"), barra);
    m_mas = taBotonBarraDetalle(QStringLiteral("trabajo.det.mas"), barra);
    m_menu = new QMenu(m_mas);
    m_menu->setObjectName(QStringLiteral("menuMasDetalle"));
    m_menu->setToolTipsVisible(true);   // a disabled entry says why
    m_mas->setMenu(m_menu);
    m_mas->setPopupMode(QToolButton::InstantPopup);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { llenarMenu(m_menu); });
    h->addWidget(m_principal);
    h->addWidget(m_editar);
    h->addWidget(m_mas);
    v->addWidget(barra);


    m_capas = new QVBoxLayout;
    m_capas->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_capas, 1);

    connect(m_principal, &QToolButton::clicked, this, [this] { accionPrincipalDetalle(m_modelo); });
    connect(m_editar, &QToolButton::clicked, this, [this] { accionEditarDetalle(m_modelo); });
    // Ctrl+D closes or reopens the task (only on the tasks tab, only while the button works);
    // Ctrl+E edits. Anywhere in the window while the column is shown (the work area's list
    // has the focus most of the time).
    auto *atajoD = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(atajoD, &QShortcut::activated, this, [this] {
        if (m_modelo.pestana() == PestanaTrabajo::tareas && m_principal->isEnabled())
            accionPrincipalDetalle(m_modelo);
    });
    auto *atajoE = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(atajoE, &QShortcut::activated, this, [this] {
        if (m_editar->isEnabled())
            accionEditarDetalle(m_modelo);
    });

    connect(&m_modelo, &TrabajoModelo::cambio, this, &TrabajoDetalle::refrescar);
    // Light and dark: the canvas and the buttons' tint follow the appearance.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &TrabajoDetalle::refrescar);
    refrescar();
}

TrabajoDetalle::~TrabajoDetalle() = default;

void TrabajoDetalle::setFabrica(Fabrica f)
{
    m_fabrica = std::move(f);
    ponerCuerpo();
}

void TrabajoDetalle::refrescar()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, TaColor::lienzo().actual());
    setPalette(p);

    const QString titulo = tituloDetalle(m_modelo);
    const QString subtitulo = subtituloDetalle(m_modelo);
    m_etTitulo->setText(titulo);
    m_etSubtitulo->setText(subtitulo);
    m_etSubtitulo->setVisible(!subtitulo.isEmpty());
    if (titulo != m_titulo || subtitulo != m_subtitulo || m_primera) {
        m_titulo = titulo;
        m_subtitulo = subtitulo;
        emit tituloCambio(titulo, subtitulo);
    }
    pintarBoton(m_principal, botonPrincipalDetalle(m_modelo));
    pintarBoton(m_editar, botonEditarDetalle(m_modelo));
    pintarBoton(m_mas, botonMasDetalle(m_modelo));

    const VistaDetalle v = vistaDetalle(m_modelo);
    if (v != m_vista || m_primera) {
        m_vista = v;
        m_primera = false;
        ponerCuerpo();
        // A task whose log's first answer would change the column after the first frame: the
        // window waits for it (bounded) and paints once.
        if (auto *d = qobject_cast<DetalleTareaView *>(m_cuerpo); d && isVisible())
            d->esperarBitacora();
    } else if (auto *d = qobject_cast<DetalleTareaView *>(m_cuerpo)) {
        // The same task, a new version (or a new directory): the detail follows, its state stays.
        if (const TareaPtr t = m_modelo.tareaActual(); t && !(*t == d->tarea()))
            d->fijar(*t, entradasDetalle());
    } else if (auto *r = qobject_cast<ResumenTareaVista *>(m_cuerpo)) {
        // The same task, perhaps edited: shown again in place.
        if (const TareaPtr t = m_modelo.tareaActual(); t && !(*t == r->tarea()))
            r->fijar(*t, m_modelo.dir().personas(), m_modelo.miUid());
    }
    pedirConfirmacion();
    abrirEntrega();
    pedirReserva();
}

QWidget *TrabajoDetalle::vistaPorDefecto(const VistaDetalle &v)
{
    if (v.tipo == VistaDetalle::Tipo::vacio)
        return new NoDisponibleTrabajo(v.titulo, v.simbolo, QString(), this);
    if (v.tipo == VistaDetalle::Tipo::tarea)
        if (const TareaPtr t = m_modelo.tareaActual())
            return new DetalleTareaView(*t, entradasDetalle(), Reloj::sistema(), this);
    if (v.tipo == VistaDetalle::Tipo::resumen)
        return new ResumenView(m_modelo, m_subidas, this);
    if (QWidget *w = vistaDeRegistroTrabajo(m_modelo, v, this))
        return w;
    // The record's own view belongs to the screens still to come: say so, with its title.
    return new NoDisponibleTrabajo(m_titulo, simboloDe(v.tipo),
                                   QStringLiteral("Esta vista de detalle todavía no está disponible."), this);
}

void TrabajoDetalle::ponerCuerpo()
{
    // Another task after a task: the view shows it in place, as a list reuses its cells (its
    // widgets are not built, polished and shown again).
    const bool deTarea = !m_fabrica && m_vista.tipo == VistaDetalle::Tipo::tarea;
    auto *d = qobject_cast<DetalleTareaView *>(m_cuerpo);
    if (d && deTarea)
        if (const TareaPtr t = m_modelo.tareaActual(); t && t->id != d->tarea().id && d->mostrarOtra(*t, entradasDetalle()))
            return;
    // A task after another view: the one kept hidden shows it the same way.
    if (deTarea && ponerReserva())
        return;
    if (m_cuerpo) {
        m_capas->removeWidget(m_cuerpo);
        if (d && !m_reserva && !m_fabrica && isVisible() && d->soltar()) {
            // Kept for the next task (one at most): hidden, out of the layout.
            d->hide();
            d->setObjectName(QStringLiteral("reservaDetalle"));
            m_reserva = d;
        } else {
            // Out of the frame now: it is not painted under the new view, nor its deletion after it.
            retirarWidget(m_cuerpo);
        }
        m_cuerpo = nullptr;
    }
    QWidget *w = m_fabrica ? m_fabrica(m_modelo, m_vista, this) : nullptr;
    m_cuerpo = w ? w : vistaPorDefecto(m_vista);
    m_cuerpo->setObjectName(QStringLiteral("cuerpoDetalle"));
    m_capas->addWidget(m_cuerpo);
    m_cuerpo->show();
    // Laid out before its first frame: the layouts the new view posted would otherwise run after
    // that frame and move what it painted (the header band, the column and its scroll bar).
    if (isVisible())
        asentarAntesDelCuadro();
    pedirReserva();
}

bool TrabajoDetalle::ponerReserva()
{
    const TareaPtr t = m_modelo.tareaActual();
    if (!m_reserva || !t || !m_reserva->mostrarOtra(*t, entradasDetalle()))
        return false;
    if (m_cuerpo) {
        m_capas->removeWidget(m_cuerpo);
        retirarWidget(m_cuerpo);
    }
    m_cuerpo = std::exchange(m_reserva, nullptr).data();
    m_cuerpo->setObjectName(QStringLiteral("cuerpoDetalle"));
    m_capas->addWidget(m_cuerpo);
    m_cuerpo->show();
    if (isVisible()) {
        asentarAntesDelCuadro();
        seguirAlPunteroQuieto(m_cuerpo);
    }
    return true;
}

void TrabajoDetalle::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    pedirReserva();
}

void TrabajoDetalle::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Not kept while the area is not shown (it lets go of its data after a while): made again
    // once the column is shown and stands still.
    if (m_preparar)
        m_preparar->stop();
    if (m_reserva)
        retirarWidget(std::exchange(m_reserva, nullptr));
}

void TrabajoDetalle::pedirReserva()
{
    // Made once the column has stood still a moment after it was shown (every change of the
    // model puts it off again): never before the column's first frame, nor while the user works.
    if (m_reserva || m_fabrica || !isVisible() || qobject_cast<DetalleTareaView *>(m_cuerpo))
        return;
    if (!m_preparar) {
        m_preparar = new QTimer(this);
        m_preparar->setSingleShot(true);
        m_preparar->setInterval(kReservaTrasMs);
        connect(m_preparar, &QTimer::timeout, this, &TrabajoDetalle::prepararReserva);
    }
    m_preparar->start();
}

void TrabajoDetalle::prepararReserva()
{
    if (m_reserva || m_fabrica || !isVisible() || qobject_cast<DetalleTareaView *>(m_cuerpo))
        return;
    const QList<TareaPtr> &tareas = m_modelo.tareas().tareas();
    if (tareas.isEmpty() || !tareas.first())
        return;
    // Any task of the company: what the detail of another shares with it (its sections' shapes,
    // the labels' sizes, the fonts, the icons) is what the first opening would make. Without the
    // store it writes no seen mark and hears no log.
    const TareaPtr t = tareas.first();
    auto *d = new DetalleTareaView(*t, entradasReserva(t), Reloj::sistema(), this);
    d->setObjectName(QStringLiteral("reservaDetalle"));
    d->hide();
    m_reserva = d;
    pintarReserva();
}

EntradasDetalleTarea TrabajoDetalle::entradasReserva(const TareaPtr &t)
{
    EntradasDetalleTarea e = entradasDetalle(t);
    e.store = nullptr;
    return e;
}

void TrabajoDetalle::pintarReserva()
{
    // Polished, laid out at the body's size and painted once off screen, as its first frame would.
    m_reserva->setGeometry(m_cuerpo ? m_cuerpo->geometry() : rect());
    m_reserva->ensurePolished();
    TaPintura::pintarAparte(*m_reserva);
}

void TrabajoDetalle::anticipar(const QString &tareaId)
{
    if (!m_reserva || m_fabrica || !isVisible() || qobject_cast<DetalleTareaView *>(m_cuerpo) || tareaId.isEmpty()
        || m_reserva->tarea().id == tareaId)
        return;
    const TareaPtr t = m_modelo.tareaDe({tareaId});
    if (!t)
        return;
    if (m_reserva->mostrarOtra(*t, entradasReserva(t)))
        pintarReserva();
}

QMenu *TrabajoDetalle::menuMas()
{
    llenarMenu(m_menu);
    return m_menu;
}

void TrabajoDetalle::llenarMenu(QMenu *menu)
{
    menu->clear();
    qDeleteAll(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));   // the last state and share submenus
    auto copiar = [](const QString &s) {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(s);
    };
    const QColor tinta = palette().color(QPalette::WindowText);
    for (const EntradaMenuDetalle &e : menuMasDetalle(m_modelo, copiar)) {
        switch (e.tipo) {
        case EntradaMenuDetalle::Tipo::divisor:
            menu->addSeparator();
            break;
        case EntradaMenuDetalle::Tipo::boton: {
            QAction *a = menu->addAction(TaIconos::icono(e.icono, e.destructiva ? TaColor::rojo().actual() : tinta), e.texto);
            a->setEnabled(e.habilitado);
            a->setToolTip(e.ayuda);
            const auto accion = e.accion;
            connect(a, &QAction::triggered, this, [accion] {
                if (accion)
                    accion(QString());
            });
            if (e.seccionPropia)
                menu->addSeparator();
            break;
        }
        case EntradaMenuDetalle::Tipo::estado: {
            QMenu *sub = menu->addMenu(e.texto);
            for (const QString &o : e.opciones) {
                QAction *a = sub->addAction(o);
                a->setCheckable(true);
                a->setChecked(o == e.actual);
                const auto accion = e.accion;
                connect(a, &QAction::triggered, this, [accion, o] { accion(o); });
            }
            break;
        }
        case EntradaMenuDetalle::Tipo::compartir: {
            TaCompartible c;
            c.asunto = e.asunto;
            c.texto = e.textoCompartido;
            c.mensaje = e.mensaje;
            auto *sub = new TaMenuCompartir([c] { return c; }, this, menu);
            sub->setTitle(e.texto);
            sub->setIcon(TaIconos::icono(e.icono, tinta));
            menu->addMenu(sub);
            break;
        }
        }
    }
}

void TrabajoDetalle::pedirConfirmacion()
{
    const std::optional<Tarea> &t = m_modelo.tareaAEliminar();
    if (!m_confirmaEliminar || !t || (m_confirmando && *m_confirmando == t->id && m_confirmacion))
        return;
    m_confirmando = t->id;
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar la tarea?"),
                                 QStringLiteral("«%1» se eliminará para todos. No se puede deshacer.").arg(t->titulo),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarEliminarTarea"));
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    const Tarea tarea = *t;
    connect(caja, &QMessageBox::finished, this, [this, caja, si, tarea] {
        const bool borrar = caja->clickedButton() == static_cast<QAbstractButton *>(si);
        m_confirmando.reset();
        m_modelo.setTareaAEliminar(std::nullopt);
        if (borrar)
            m_modelo.eliminarTareaConfirmada(tarea);
    });
    m_confirmacion = caja;
    caja->open();
}

void TrabajoDetalle::abrirEntrega()
{
    const std::optional<Tarea> &t = m_modelo.tareaAEntregar();
    if (!t) {
        m_entregando.reset();
        if (m_entrega)
            m_entrega->close();
        return;
    }
    if (m_entregando && *m_entregando == t->id && m_entrega)
        return;
    m_entregando = t->id;
    const Tarea tarea = *t;
    QPointer<TrabajoDetalle> yo(this);
    auto *d = new HojaEntregaTarea(
        tarea, m_modelo.empresaId(), m_subidas ? m_subidas() : nullptr,
        [yo, tarea](const QString &comentario, const QList<MedioTarea> &evidencias) {
            if (yo)
                yo->m_modelo.entregarTarea(tarea, comentario, evidencias);
        },
        [yo] {
            if (yo)
                yo->m_modelo.setTareaAEntregar(std::nullopt);
        },
        this);
    connect(d, &QDialog::finished, this, [this] {
        if (m_modelo.tareaAEntregar())
            m_modelo.setTareaAEntregar(std::nullopt);
    });
    m_entrega = d;
    d->open();
}

EntradasDetalleTarea TrabajoDetalle::entradasDetalle()
{
    return entradasDetalle(m_modelo.tareaActual());
}

EntradasDetalleTarea TrabajoDetalle::entradasDetalle(const TareaPtr &t)
{
    TrabajoModelo &m = m_modelo;
    EntradasDetalleTarea e;
    e.store = &m.tareas();
    e.dir = m.dir().personas();
    e.espacios = m.espacios().espacios();
    e.miUid = m.miUid();
    e.miNombre = m.nombreParaGuardar();
    e.empresaId = m.empresaId();
    e.personas = m.personasOrdenadas();
    e.tiposPropios = m.tiposTareaEmpresa().tiposPorId();
    const QString id = t ? t->id : QString();
    QPointer<TrabajoDetalle> yo(this);
    e.onEditar = [yo] {
        if (yo)
            accionEditarDetalle(yo->m_modelo);
    };
    e.onEliminar = [yo, id] {
        if (!yo)
            return;
        if (const TareaPtr actual = yo->m_modelo.tareas().tarea(id))
            yo->m_modelo.eliminarTareaConfirmada(*actual);
    };
    e.puedeBorrar = t && m.puedoEliminar(*t);
    e.puedeCambiarResponsables = t && !m.miUid().isEmpty() && (t->creadorUid == m.miUid() || m.soyAdminEmpresa());
    if (m.onAbrirChat)
        e.onAbrirChat = [yo](const QString &chatId) {
            if (yo && yo->m_modelo.onAbrirChat)
                yo->m_modelo.onAbrirChat(chatId);
        };
    e.onAvisar = [yo, id](AccionAvisoTarea a) {
        if (!yo)
            return;
        if (const TareaPtr actual = yo->m_modelo.tareas().tarea(id))
            yo->m_modelo.avisarSobreTarea(*actual, a);
    };
    e.onCerrar = [yo](const Tarea &tarea) {
        if (yo)
            yo->m_modelo.cerrarTarea(tarea);
    };
    e.accionesEnToolbar = true;
    e.onBloqueo = [yo](const QString &mensaje) {
        if (yo)
            yo->m_modelo.setAviso(mensaje);
    };
    if (m.bloqueoDeGesto)
        e.bloqueoDeGesto = [yo](const QString &gesto) -> std::optional<QString> {
            if (!yo || !yo->m_modelo.bloqueoDeGesto)
                return std::nullopt;
            return yo->m_modelo.bloqueoDeGesto(gesto);
        };
    e.subidas = m_subidas;
    return e;
}

// The task detail's frame: the assembly of the header, the strip and the sections, what runs
// when the task changes and when the view goes, the confirmations and the state's actions. The
// header lives in DetalleTareaCabecera.cpp, the sections in DetalleTareaGrupos.cpp,
// DetalleTareaSubtareas.cpp and DetalleTareaListas.cpp, the focus timer and the strip in DetalleTareaViewBarra.cpp, the drop
// target and the attachments' uploads in DetalleTareaViewAdjuntos.cpp.
#include "work/detalle/DetalleTareaView.h"

#include "work/detalle/BitacoraTareaView.h"
#include "work/FechasTrabajo.h"
#include "work/TareasStore.h"
#include "work/kit/FilasTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/cuadros/TaRetenerCuadros.h"

#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The drop highlight over the whole detail while files are dragged over it.
class VeloSoltar : public QWidget {
public:
    explicit VeloSoltar(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
        QColor fondo = TaColor::marca().actual();
        fondo.setAlphaF(0.14f);
        p.setPen(QPen(TaColor::marca().actual(), 2, Qt::DashLine));
        p.setBrush(fondo);
        p.drawRoundedRect(r, 16, 16);
        p.setFont(taFuente(TaEstilo::titulo3));
        p.setPen(TaColor::marca().actual());
        p.drawText(r, Qt::AlignCenter, QStringLiteral("Suelta para adjuntar"));
    }
};

// Detaches a field that outlives the sections, remembering whether it had the focus.
bool apartar(QWidget *w, QWidget *dueno)
{
    if (!w)
        return false;
    const bool foco = w->hasFocus();
    w->hide();
    w->setParent(dueno);
    return foco;
}

} // namespace

DetalleTareaView::DetalleTareaView(const Tarea &t, EntradasDetalleTarea entradas, Reloj &reloj, QWidget *parent)
    : QWidget(parent), m_tarea(t), m_e(std::move(entradas)), m_reloj(reloj)
{
    setObjectName(QStringLiteral("detalleTarea"));
    setAcceptDrops(true);
    m_pila = new QVBoxLayout(this);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(0);

    m_campoTitulo = new QLineEdit(this);
    m_campoTitulo->setObjectName(QStringLiteral("campoTitulo"));
    m_campoTitulo->setPlaceholderText(QStringLiteral("Título"));
    m_campoTitulo->setFont(taFuente(TaEstilo::titulo2));
    m_campoTitulo->setMaxLength(500);
    connect(m_campoTitulo, &QLineEdit::returnPressed, this, &DetalleTareaView::guardarTitulo);
    m_campoLugar = new QLineEdit(this);
    m_campoLugar->setObjectName(QStringLiteral("campoLugar"));
    m_campoLugar->setPlaceholderText(QStringLiteral("Ninguno"));
    m_campoLugar->setFrame(false);
    m_campoLugar->setAlignment(Qt::AlignRight);
    m_campoLugar->setAccessibleName(QStringLiteral("Lugar de la tarea"));
    m_campoLugar->setMaxLength(300);
    taEstilo(m_campoLugar, TaEstilo::subencabezado, TaColor::etiqueta2());
    m_campoLugar->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    connect(m_campoLugar, &QLineEdit::returnPressed, this, &DetalleTareaView::guardarLugar);
    m_campoSub = new QLineEdit(this);
    m_campoSub->setObjectName(QStringLiteral("campoSubtarea"));
    m_campoSub->setPlaceholderText(QStringLiteral("Añadir subtarea"));
    m_campoSub->setFrame(false);
    m_campoSub->setMaxLength(1000);
    taEstilo(m_campoSub, TaEstilo::cuerpo);
    m_campoSub->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    connect(m_campoSub, &QLineEdit::returnPressed, this, &DetalleTareaView::agregarSub);
    m_campoComentario = new QPlainTextEdit(this);
    m_campoComentario->setObjectName(QStringLiteral("campoComentario"));
    m_campoComentario->setPlaceholderText(QStringLiteral("Escribe un comentario…"));
    m_campoComentario->setFrameShape(QFrame::NoFrame);
    m_campoComentario->setTabChangesFocus(true);
    taEstilo(m_campoComentario, TaEstilo::cuerpo);
    m_campoComentario->installEventFilter(this);
    // 1 to 4 lines, growing with the text.
    const auto ajustarComentario = [this] {
        const int linea = QFontMetrics(m_campoComentario->font()).lineSpacing();
        const int lineas = std::clamp(int(m_campoComentario->document()->size().height()), 1, 4);
        m_campoComentario->setFixedHeight(lineas * linea + 12);
    };
    connect(m_campoComentario, &QPlainTextEdit::textChanged, this, ajustarComentario);
    ajustarComentario();

    // The appear job: the task is marked seen and the fields take its values.
    m_campoTitulo->setText(m_tarea.titulo);
    m_campoLugar->setText(m_tarea.ubicacion);
    m_campoLugar->setCursorPosition(0);   // a place longer than the field shows its start
    marcarVisto();
    if (m_e.subidas)
        m_subida = m_e.subidas();
    if (m_subida) {
        QPointer<DetalleTareaView> yo(this);
        m_subida->alCambiar = [yo] {
            if (yo)
                QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->reconstruir(); }, Qt::QueuedConnection);
        };
    }
    m_retenidos = new TaRetenerCuadros(this);
    if (m_e.store) {
        ponerBitacora();
        // The log as the client's cache holds it (a task opened before) is in the first frame,
        // not a loading row replaced a turn later.
        m_e.store->entregarPendientes();
    }

    m_velo = new VeloSoltar(this);
    // The focus period is saved when the application quits with the detail open, too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DetalleTareaView::guardarAlSalir);
    // Light and dark: every section is drawn again in the new colours.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_armada.reset();
        reconstruir();
    });
    reconstruir();
}

DetalleTareaView::~DetalleTareaView()
{
    escribirVisto();
    guardarAlSalir();
    if (m_subida)
        m_subida->alCambiar = nullptr;
}

void DetalleTareaView::marcarVisto()
{
    if (!m_e.store || m_e.miUid.isEmpty())
        return;
    // Nothing the mark changes is in the frame that shows the detail (its echo, a new version of
    // the task, was always handled after it): it is written once that frame is painted.
    m_vistoPendiente = m_tarea.id;
    QPointer<DetalleTareaView> yo(this);
    trasElCuadro(this, [yo] {
        if (yo)
            yo->escribirVisto();
    });
}

void DetalleTareaView::escribirVisto()
{
    if (m_vistoPendiente.isEmpty())
        return;
    const QString id = std::exchange(m_vistoPendiente, QString());
    if (m_e.store)
        m_e.store->marcarVisto(id, m_e.miUid);
}

void DetalleTareaView::guardarAlSalir()
{
    const qint64 s = m_enfoque.sesion(m_reloj.ahora());
    if (s >= 1 && m_e.store)
        m_e.store->sumarTiempoEnfoque(m_tarea, s);
    // Saved once: a later quit or destruction adds nothing more.
    m_enfoque = {};
    ++m_turnoReloj;
}

void DetalleTareaView::fijar(const Tarea &t, EntradasDetalleTarea entradas)
{
    const Tarea antes = m_tarea;
    m_tarea = t;
    m_e = std::move(entradas);
    if (m_bitacora)
        m_bitacora->setDir(m_e.dir);
    // The place follows the stored one while the field still shows the old place; the title
    // while it is not being edited or still shows the old title.
    if (t.ubicacion != antes.ubicacion && m_campoLugar->text() == antes.ubicacion) {
        m_campoLugar->setText(t.ubicacion);
        if (!m_campoLugar->hasFocus())
            m_campoLugar->setCursorPosition(0);
    }
    if (t.titulo != antes.titulo && (!m_editandoTitulo || m_campoTitulo->text() == antes.titulo))
        m_campoTitulo->setText(t.titulo);
    reconstruir(Motivo::version);
}

bool DetalleTareaView::soltar()
{
    if (!dejarTarea())
        return false;
    if (m_bitacora) {
        // Its section stays, empty: the next task's log goes into it.
        retirarWidget(m_bitacora);
        m_bitacora = nullptr;
    }
    // Nothing is written for the task put down while the view waits; a window held for its log
    // paints now.
    m_e.store = nullptr;
    m_retenidos->soltar();
    return true;
}

void DetalleTareaView::ponerBitacora()
{
    m_bitacora = new BitacoraTareaView(*m_e.store, m_tarea.id, m_e.dir, this);
    // Its entries are in the section once this returns; the layouts they posted are sent before
    // the frame the window was held for (`antesDePintar`).
    connect(m_bitacora, &BitacoraTareaView::respondida, m_retenidos, &TaRetenerCuadros::soltar);
}

void DetalleTareaView::esperarBitacora()
{
    if (!isVisible() || !m_bitacora || m_bitacora->estado() != QLatin1String("cargando") || !m_tarea.ultimaActividadTs)
        return;
    m_retenidos->retener(window(), kEsperaBitacoraMs, [] { asentarAntesDelCuadro(); });
}

bool DetalleTareaView::dejarTarea()
{
    if (m_enMarcha || (m_subida && m_subida->subiendo()) || !m_fallidos.isEmpty())
        return false;
    escribirVisto();
    // What a view of the last task did as it went: its running focus period is added to it, its
    // dialogs and menus go (deleted, not answered: their actions were for that task).
    guardarAlSalir();
    for (QWidget *w : {static_cast<QWidget *>(m_dialogo.data()), m_selectorFecha.data()})
        if (w) {
            w->hide();
            w->deleteLater();
        }
    m_dialogo = nullptr;
    m_selectorFecha = nullptr;
    for (QMenu *m : findChildren<QMenu *>())
        if (m->isVisible())
            m->close();
    if (QWidget *f = focusWidget(); f && f->hasFocus())
        f->clearFocus();
    m_velo->hide();
    m_arrastrando = false;
    return true;
}

bool DetalleTareaView::mostrarOtra(const Tarea &t, EntradasDetalleTarea entradas)
{
    if (!dejarTarea())
        return false;
    m_tarea = t;
    m_e = std::move(entradas);
    // The view's own state, as a new view starts it: no title being edited, the description
    // folded, new subtasks for whoever has the task, and no draft (each text set anew also clears
    // its undo history).
    m_editandoTitulo = false;
    m_descExpandida = false;
    m_nuevaSubResponsable.clear();
    m_campoTitulo->setText(t.titulo);
    m_campoLugar->setText(t.ubicacion);
    m_campoLugar->setCursorPosition(0);
    m_campoSub->setText(QString());
    m_campoComentario->clear();
    marcarVisto();
    if (m_e.store && m_bitacora && m_bitacora->parentWidget() != this) {
        // The log in its section shows the new task's: its own listener, and what the cache holds
        // of it now (a new log put in the section was shown under the window at every switch).
        m_bitacora->setDir(m_e.dir);
        m_bitacora->mostrarTarea(*m_e.store, m_tarea.id);
    } else if (m_e.store) {
        // The log is the new task's: its own listener, and what the cache holds of it now.
        if (m_bitacora)
            retirarWidget(m_bitacora);
        ponerBitacora();
        m_e.store->entregarPendientes();
    }
    reconstruir(Motivo::otraTarea);
    // Laid out before the next frame (what the sections built posted would move it a frame
    // later), and the hover where the pointer is now.
    if (isVisible()) {
        asentarAntesDelCuadro();
        seguirAlPunteroQuieto(this);
    }
    return true;
}

namespace {

// The values the record's rows show (none: the row is not there), and whether it is shown.
std::array<QString, 4> textosRegistro(const Tarea &t)
{
    if (!hayRegistro(t))
        return {};
    return {QStringLiteral("sí"), t.tiempoSegundos >= 1 ? tiempoAcumuladoUI(t.tiempoSegundos) : QString(),
            t.completadaTs && hechaDetalle(t) ? fechaUI(*t.completadaTs, true) : QString(), t.ts ? fechaUI(*t.ts, false) : QString()};
}

// What each section of the column reads of the task: a section whose fields did not change is
// kept as it is when a new version arrives (a comment from somebody else rebuilds the comments
// alone, not the subtasks and the people).
bool mismaSeccion(int seccion, const Tarea &a, const Tarea &b)
{
    switch (seccion) {
    case 0: return a.estado == b.estado && a.prioridad == b.prioridad && a.tipoTarea == b.tipoTarea && a.origen == b.origen;
    case 1:
        return a.venceTs == b.venceTs && a.conHora == b.conHora && a.retrasada == b.retrasada && a.hecha == b.hecha &&
               a.estado == b.estado && a.recurrencia == b.recurrencia;
    case 2:
        return a.responsables == b.responsables && a.corresponsables == b.corresponsables && a.observadores == b.observadores &&
               a.aceptacion == b.aceptacion && a.asignadoUid == b.asignadoUid && a.estadoAsignacion == b.estadoAsignacion &&
               a.creadorUid == b.creadorUid && a.asignadorUid == b.asignadorUid && a.asignadorNombre == b.asignadorNombre &&
               a.responsableUid == b.responsableUid;
    case 3: return a.espacioId == b.espacioId && a.origen == b.origen && a.ubicacion == b.ubicacion && a.chatId == b.chatId;
    case 5:
        return a.subtareas == b.subtareas && a.tipoTarea == b.tipoTarea && a.origen == b.origen &&
               a.responsables == b.responsables && a.corresponsables == b.corresponsables &&
               a.observadores == b.observadores && a.creadorUid == b.creadorUid && a.venceTs == b.venceTs;
    case 6: return a.recordatorios == b.recordatorios && a.venceTs == b.venceTs && a.conHora == b.conHora;
    case 7: return a.adjuntos == b.adjuntos;
    case 8: return textosRegistro(a) == textosRegistro(b);
    case 9: return true;   // the activity log follows its own listener
    case 10: return a.comentarios == b.comentarios;
    }
    return false;   // the focus card: always drawn again
}

// Equal in everything the detail shows. The seen marks and the log's stamp on the task are
// nowhere in it, and they change on their own: opening the detail writes the user's seen mark,
// whose answer from the service comes back as a new version of the task a moment after the
// detail's first frame (and rebuilt the header, the strip and the focus card under the reader).
bool mismoAspecto(const Tarea &a, const Tarea &b)
{
    if (a.vistoPor == b.vistoPor && a.ultimaActividadTs == b.ultimaActividadTs && a.ultimaActividadUid == b.ultimaActividadUid)
        return a == b;
    Tarea x = a;
    x.vistoPor = b.vistoPor;
    x.ultimaActividadTs = b.ultimaActividadTs;
    x.ultimaActividadUid = b.ultimaActividadUid;
    return x == b;
}

} // namespace

void DetalleTareaView::reconstruir(Motivo motivo)
{
    const QDate hoy = m_reloj.ahora().date();
    const bool otraTarea = motivo == Motivo::otraTarea;
    // What the sections were built from; anything else changed (the directory, the people, the
    // types, the day) builds every section again.
    const bool mismasEntradas = m_armada && m_e.dir == m_dirArmada && m_e.personas == m_personasArmada &&
                                m_e.tiposPropios == m_tiposArmados && m_e.espacios == m_espaciosArmados &&
                                hoy == m_diaArmado && m_e.miUid == m_uidArmado &&
                                m_e.puedeCambiarResponsables == m_cambiaResponsablesArmado;
    // A version that changes nothing shown leaves every widget as it is (nothing is painted again).
    if (motivo == Motivo::version && mismasEntradas && mismoAspecto(*m_armada, m_tarea)) {
        m_armada = m_tarea;
        return;
    }
    ++m_reconstrucciones;
    // Another task is not frozen: thawed, every widget of the view asked for its own repaint, and
    // the sections kept under a header of another height were painted twice in the frame that
    // showed them. What changed asks for its own repaint, and what moved is repainted by Qt; the
    // header band is painted whole once (its parts made for the task, laid over its tinted frame,
    // left pixels of the last task where they were), the rest of the view only where it changed
    // (the strip under the header was painted again at every switch).
    const bool congelar = !otraTarea;
    if (congelar)
        setUpdatesEnabled(false);
    constexpr int kSecciones = 11;
    std::array<bool, kSecciones> reusar{};
    for (int i = 0; i < kSecciones; ++i) {
        reusar[size_t(i)] = mismasEntradas && m_slots[size_t(i)] && mismaSeccion(i, *m_armada, m_tarea);
        // Sections that also show the view's own state are drawn again when that state moved.
        if (motivo == Motivo::estado && (i == 5 || i == 7))
            reusar[size_t(i)] = false;
    }
    // The subtasks' composer says for whom new ones are.
    if (otraTarea)
        reusar[5] = reusar[5] && m_nuevaSubResponsable == m_subResponsableArmado;
    // Another task: sections of the same shape take its values in place, their rows kept, as a
    // list's cells take another item (a version of the same task builds the sections that changed).
    const std::array<std::function<bool(QWidget *)>, kSecciones> enSuSitio{
        [this](QWidget *s) { return ponerEstado(s); },   [this](QWidget *s) { return ponerProgramacion(s); },
        [this](QWidget *s) { return ponerPersonas(s); }, [this](QWidget *s) { return ponerContexto(s); },
        [this](QWidget *s) { return ponerEnfoque(s); },  [this](QWidget *s) { return ponerSubtareas(s); },
        [this](QWidget *s) { return ponerRecordatorios(s); },
        {},
        [this](QWidget *s) { return ponerRegistro(s); }};
    for (int i = 0; otraTarea && i < kSecciones; ++i)
        if (!reusar[size_t(i)] && mismasEntradas && m_slots[size_t(i)] && enSuSitio[size_t(i)])
            reusar[size_t(i)] = enSuSitio[size_t(i)](m_slots[size_t(i)]);
    // The log's section holds the task's log: another task's (made by mostrarOtra) goes into it.
    const bool otraBitacora = otraTarea && reusar[9] && m_bitacora && m_bitacora->parentWidget() == this;
    // The header band: another task's values in it when its frame is the same.
    const bool mismaCabecera = otraTarea && mismasEntradas && m_cabecera && ponerCabecera(m_cabecera);
    // The strip: kept when it has the same buttons.
    const std::vector<BotonBarraDetalle> botones = botonesBarra();
    const bool mismaBarra = mismasEntradas && m_barra && botones == m_botonesArmados;
    QWidget *conFoco = nullptr;
    const auto apartarSi = [&](QWidget *w, bool si) {
        if (si && apartar(w, this))
            conFoco = w;
    };
    apartarSi(m_campoTitulo, true);
    apartarSi(m_campoLugar, !reusar[3]);
    apartarSi(m_campoSub, !reusar[5]);
    apartarSi(m_campoComentario, !reusar[10]);
    if (m_bitacora && !reusar[9]) {
        m_bitacora->hide();
        m_bitacora->setParent(this);
    }
    // Another task is read from its top.
    int desplazamiento = 0;
    if (m_panel && !otraTarea)
        desplazamiento = m_panel->verticalScrollBar()->value();
    for (QWidget *w : {mismaCabecera ? nullptr : m_cabecera, mismaBarra ? nullptr : m_barra}) {
        if (!w)
            continue;
        m_pila->removeWidget(w);
        retirarWidget(w);
    }

    if (!mismaCabecera) {
        m_cabecera = construirCabecera();
        m_pila->insertWidget(0, m_cabecera);
    }
    if (!mismaBarra) {
        m_botonesBarra.clear();
        construirBarra(botones);
        m_pila->insertWidget(1, m_barra);
    }
    if (!m_panel) {
        m_panel = new PanelTrabajo(860, this);
        m_panel->setObjectName(QStringLiteral("panelDetalleTarea"));
        m_pila->addWidget(m_panel, 1);
    }
    auto *columna = static_cast<QVBoxLayout *>(m_panel->columna()->layout());
    // Out of the column, in order; the ones not kept go.
    while (columna->count() > 1)
        delete columna->takeAt(0);
    const std::array<std::function<QWidget *()>, kSecciones> construir{
        [this] { return grupoEstado(); },        [this] { return grupoProgramacion(); },
        [this] { return grupoPersonas(); },      [this] { return grupoContexto(); },
        [this] { return tarjetaEnfoque(); },     [this] { return grupoSubtareas(); },
        [this] { return grupoRecordatorios(); }, [this] { return grupoAdjuntos(); },
        [this] { return grupoRegistro(); },      [this] { return grupoActividad(); },
        [this] { return grupoComentarios(); }};
    m_grupos.clear();
    for (int i = 0; i < kSecciones; ++i) {
        QPointer<QWidget> &slot = m_slots[size_t(i)];
        if (!reusar[size_t(i)]) {
            retirarWidget(slot);
            slot = construir[size_t(i)]();
        }
        if (!slot)
            continue;
        if (auto *grupo = qobject_cast<GrupoTrabajo *>(slot.data())) {
            m_grupos.insert(grupo->objectName().mid(6), grupo);
            if (i == 9 && otraBitacora) {
                grupo->agregar(m_bitacora);
                if (isVisible())
                    m_bitacora->show();
            }
        }
        columna->insertWidget(columna->count() - 1, slot);
        if (isVisible())
            slot->show();
    }
    m_armada = m_tarea;
    m_dirArmada = m_e.dir;
    m_personasArmada = m_e.personas;
    m_tiposArmados = m_e.tiposPropios;
    m_espaciosArmados = m_e.espacios;
    m_diaArmado = hoy;
    m_uidArmado = m_e.miUid;
    m_cambiaResponsablesArmado = m_e.puedeCambiarResponsables;
    m_subResponsableArmado = m_nuevaSubResponsable;
    m_botonesArmados = botones;
    // Shown now, not on the layout's next turn: a field that had the focus gets it back at once
    // (typing goes on into it while new versions of the task arrive).
    if (isVisible()) {
        m_cabecera->show();
        m_barra->show();
        m_panel->show();
    }
    m_panel->verticalScrollBar()->setValue(desplazamiento);
    // The new column's height is known once it is laid out: the place in it is restored then
    // too, so a new version of the task does not move what the user was reading.
    if (!otraTarea) {
        QPointer<PanelTrabajo> panel(m_panel);
        QTimer::singleShot(0, this, [panel, desplazamiento] {
            if (panel)
                panel->verticalScrollBar()->setValue(desplazamiento);
        });
    }
    if (congelar)
        setUpdatesEnabled(true);
    else
        m_cabecera->update();
    if (conFoco && conFoco->isVisible() && !otraTarea)
        conFoco->setFocus(Qt::OtherFocusReason);
    m_velo->raise();
    refrescarReloj();
}

GrupoTrabajo *DetalleTareaView::grupo(const QString &titulo) const
{
    return m_grupos.value(titulo).data();
}

QToolButton *DetalleTareaView::botonBarra(const QString &texto) const
{
    for (const QPointer<QToolButton> &b : m_botonesBarra)
        if (b && b->text() == texto)
            return b;
    return nullptr;
}

void DetalleTareaView::bloqueo(const QString &mensaje)
{
    if (m_e.onBloqueo)
        m_e.onBloqueo(mensaje);
}

std::optional<QString> DetalleTareaView::bloqueoDe(const QString &gesto) const
{
    return m_e.bloqueoDeGesto ? m_e.bloqueoDeGesto(gesto) : std::nullopt;
}

void DetalleTareaView::confirmar(const QString &titulo, const QString &mensaje, const QString &boton, bool destructivo,
                                 std::function<void()> si, std::function<void()> siempre)
{
    if (m_dialogo)
        m_dialogo->close();
    auto *caja = new QMessageBox(QMessageBox::Question, titulo, titulo, QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmacionDetalle"));
    if (!mensaje.isEmpty())
        caja->setInformativeText(mensaje);
    QPushButton *ok = caja->addButton(boton, destructivo ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    taHojaDeVentana(caja);
    QPointer<DetalleTareaView> yo(this);
    connect(caja, &QMessageBox::finished, this, [caja, ok, si, siempre] {
        // Any way of closing (a button, Escape) ends with `siempre`; only the action runs `si`.
        if (caja->clickedButton() == static_cast<QAbstractButton *>(ok) && si)
            si();
        if (siempre)
            siempre();
    });
    m_dialogo = caja;
    caja->open();
}

// State ----------------------------------------------------------------------------------------

void DetalleTareaView::fijarEstado(const QString &nuevo)
{
    if (nuevo == QLatin1String("Completada") && !hechaDetalle(m_tarea) && m_e.onCerrar) {
        m_e.onCerrar(m_tarea);
        return;
    }
    if (m_e.store)
        m_e.store->cambiarEstado(m_tarea, nuevo, m_e.miUid, m_e.miNombre);
}

void DetalleTareaView::alternarHecha()
{
    if (m_e.onCerrar) {
        m_e.onCerrar(m_tarea);
        return;
    }
    if (!m_e.store)
        return;
    if (hechaDetalle(m_tarea))
        m_e.store->reabrir(m_tarea, m_e.miUid, m_e.miNombre);
    else
        m_e.store->completar(m_tarea, m_e.miUid, m_e.miNombre);
}

void DetalleTareaView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_velo->setGeometry(rect());
}

bool DetalleTareaView::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && o->objectName() == QLatin1String("tituloTarea")) {
        empezarEdicionTitulo();
        return true;
    }
    if (o == m_campoComentario && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            enviarComentario();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

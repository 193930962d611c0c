// The task detail's sections around the task: its context (with the place card), the focus card,
// the record and the activity log.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetalleTareaPiezas.h"

#include "work/detalle/BitacoraTareaView.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/LugarTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using detalleTarea::enLinea;
using detalleTarea::leyenda;

// Context --------------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoContexto()
{
    // Builds the group afresh from m_tarea. The origin and place rows are there for every task;
    // the space, map and chat rows appear only when the task has the data for them, so the number
    // of rows varies from task to task.
    const Tarea &t = m_tarea;
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("CONTEXTO"),
                                 .icono = QStringLiteral("link"),
                                 .color = TaColor::cian(),
                                 .insetSeparador = 42.24},
                                this);
    // The task stores only the id of its space, so the name is looked up in m_e.espacios. An id
    // that matches none of them gives no row, rather than a row with a bare id, and the first
    // match ends the search.
    if (!t.espacioId.isEmpty())
        for (const Espacio &e : m_e.espacios)
            if (e.id == t.espacioId) {
                g->agregar(new FilaTrabajo(QStringLiteral("square.grid.2x2.fill"), TaColor::marca(), QStringLiteral("Espacio"),
                                           acotado(e.nombre, 80), 96));
                break;
            }
    // A chip's worth of another member's origin: 80 characters widened the detail past its column,
    // and every row's value with it.
    const QString origen =
        t.origen.trimmed().isEmpty() ? QStringLiteral("General") : acotado(t.origen.trimmed(), piezas::kTopeChip);
    auto *chipOrigen = chipTrabajo(origen, colorDeOrigen(t.origen));
    chipOrigen->setObjectName(QStringLiteral("chipOrigen"));
    // What it shows: kept for another task of the same origin (ponerContexto).
    chipOrigen->setProperty("clave", origen + QLatin1Char('\t') + colorDeOrigen(t.origen).resolver(false).name(QColor::HexArgb) +
                                         colorDeOrigen(t.origen).resolver(true).name(QColor::HexArgb));
    // The row gets no text value (nullopt): the chip is passed as its widget and takes that place.
    auto *filaOrigen = new FilaTrabajo(QStringLiteral("target"), colorDeOrigen(t.origen), QStringLiteral("Meta / origen"), std::nullopt, 96,
                                       chipOrigen);
    filaOrigen->setObjectName(QStringLiteral("filaOrigen"));
    g->agregar(filaOrigen);
    auto *lugar = new QWidget;
    // The field takes the row's room after its label.
    QSizePolicy llenar(QSizePolicy::Expanding, QSizePolicy::Preferred);
    llenar.setHorizontalStretch(1);
    lugar->setSizePolicy(llenar);
    auto *hl = new QHBoxLayout(lugar);
    hl->setContentsMargins(0, 0, 0, 0);
    // m_campoLugar belongs to the view and is moved into each new row instead of being made again.
    // Its text is not touched here, so what has been typed survives the move. Qt hides a widget
    // when its parent changes, hence the show() that follows.
    hl->addWidget(m_campoLugar, 1);
    m_campoLugar->show();
    auto *guardar = new QPushButton(QStringLiteral("Guardar"), lugar);
    guardar->setObjectName(QStringLiteral("guardarLugar"));
    // The field is compared with m_tarea at the time of the call, not with a copy taken when the
    // row was built. The button therefore shows only while the text differs, by lugarPorGuardar's
    // rule, from the place the current task holds.
    const auto mostrar = [this, guardar] { guardar->setVisible(detalleTarea::lugarPorGuardar(m_campoLugar->text(), m_tarea.ubicacion)); };
    // The button is the connection's context object because the field can outlive this row: when
    // the button is destroyed Qt drops the connection, and later typing cannot reach a deleted
    // button through the captured pointer.
    connect(m_campoLugar, &QLineEdit::textChanged, guardar, mostrar);
    connect(guardar, &QPushButton::clicked, this, &DetalleTareaView::guardarLugar);
    // Called once by hand, since placing the field emits no textChanged and the button would
    // otherwise keep its default visibility until the first key.
    mostrar();
    hl->addWidget(guardar);
    g->agregar(new FilaTrabajo(QStringLiteral("mappin.and.ellipse"), TaColor::rojo(), QStringLiteral("Lugar"), std::nullopt, 96, lugar));
    // The map follows the stored place, not the text being typed: an unsaved edit leaves it as it
    // was, and a task with no stored place has no map.
    if (!t.ubicacion.isEmpty()) {
        auto *mapa = new MapaLugarTrabajo(acotado(t.ubicacion, 300));
        mapa->setContentsMargins(9, 6, 9, 6);
        g->agregar(mapa);
    }
    if (!t.chatId.isEmpty()) {
        auto *texto = leyenda(t.origen.isEmpty() ? QStringLiteral("Conversación") : acotado(t.origen, 80), TaColor::etiqueta2());
        // The caption may be another member's text of up to 80 characters; the width limit keeps
        // it from pushing the action beside it out of the column.
        texto->setMaximumWidth(220);
        QWidget *accion;
        // The kind of action is chosen when the row is built: with a handler to open chats it is a
        // button that goes there, without one it only copies the chat's id. Both read
        // m_tarea.chatId at the click, so they act on the task held then.
        if (m_e.onAbrirChat) {
            auto *b = new QPushButton(QStringLiteral("Ver en el chat"));
            b->setToolTip(QStringLiteral("Abrir la conversación donde nació esta tarea"));
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, [this] {
                if (m_e.onAbrirChat)
                    m_e.onAbrirChat(m_tarea.chatId);
            });
            accion = b;
        } else {
            auto *b = new QToolButton;
            b->setAutoRaise(true);
            b->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::marca().actual(), 14));
            b->setToolTip(QStringLiteral("Copiar el id del chat de origen"));
            connect(b, &QToolButton::clicked, this, [this] {
                QClipboard *c = QApplication::clipboard();
                c->clear();
                c->setText(m_tarea.chatId);
            });
            accion = b;
        }
        g->agregar(new FilaTrabajo(QStringLiteral("bubble.left.and.bubble.right.fill"), TaColor::deArgb(0xFF61C2EA),
                                   QStringLiteral("Chat de origen"), std::nullopt, 96, enLinea({texto, accion})));
    }
    // Stamped last, from the same task state the rows were built from. It plays the part that the
    // band's "forma" plays in ponerCabecera, where a different value means the widget cannot be
    // reused in place.
    g->setProperty("forma", formaContexto());
    return g;
}

void DetalleTareaView::guardarLugar()
{
    // The text goes to the store as typed, blanks or nothing included, unlike guardarTitulo, which
    // drops a blank title. No rebuild is asked for here, and without a store the click does
    // nothing.
    if (m_e.store)
        m_e.store->cambiarUbicacion(m_tarea, m_campoLugar->text());
}

// Focus ----------------------------------------------------------------------------------------

QWidget *DetalleTareaView::tarjetaEnfoque()
{
    // These flags choose the whole look of the card. Running gives "Enfocado…" and a pause button
    // on a solid background; paused gives "En pausa", "Reanudar" and a red stop; neither gives
    // "Total dedicado", "Enfocarme" and a grey, disabled stop.
    const bool corriendo = m_enfoque.corriendo(), pausado = m_enfoque.pausado(), activo = m_enfoque.activo();
    auto *g = nuevoGrupoTrabajo(
        {.titulo = QStringLiteral("ENFOQUE"),
         .icono = QStringLiteral("timer"),
         .color = TaColor::verde(),
         .pie = QStringLiteral(
             "El tiempo se guarda al pausar o al cerrar la tarea, y se suma al que lleves desde el móvil.")},
        this);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelEnfoque"));
    if (corriendo) {
        // A plain QWidget does not paint its palette's Window colour unless it fills its own
        // background. The clock and its caption turn white below for this same state, so the two
        // must change together.
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, TaColor::marcaSolida(std::nullopt).actual());
        panel->setPalette(p);
    }
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    // The clock is left without text here. The member points to the label of the last card built,
    // so that the time can be written later without making the card again; m_leyendaReloj and
    // m_chipAcumulado are kept in the same way.
    m_etReloj = new TaEtiquetaTexto(panel);   // painted again with the card for every task shown
    m_etReloj->setObjectName(QStringLiteral("relojEnfoque"));
    QFont f = taFuente(TaEstilo::titulo1);
    f.setPointSizeF(25.84);
    f.setWeight(QFont::DemiBold);
    m_etReloj->setFont(f);
    m_etReloj->setAccessibleName(QStringLiteral("Tiempo de enfoque"));
    if (corriendo) {
        QPalette p = m_etReloj->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        m_etReloj->setPalette(p);
    }
    m_leyendaReloj = leyenda(corriendo ? QStringLiteral("Enfocado…") : pausado ? QStringLiteral("En pausa") : QStringLiteral("Total dedicado"),
                             corriendo ? TaColor(QColor(255, 255, 255, 217)) : TaColor::etiqueta2(), panel);
    m_leyendaReloj->setObjectName(QStringLiteral("leyendaEnfoque"));
    col->addWidget(m_etReloj);
    col->addWidget(m_leyendaReloj);
    h->addLayout(col);
    h->addStretch(1);
    const bool puede = puedoEnfocarDetalle(m_tarea, m_enfoque);
    auto *principal = new BotonRedondoTrabajo(corriendo ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                              corriendo ? TaColor(QColor(Qt::white)) : TaColor::marcaSolida(std::nullopt), 40,
                                              corriendo ? QStringLiteral("Pausar") : pausado ? QStringLiteral("Reanudar") : QStringLiteral("Enfocarme"),
                                              corriendo, [this] { alternarEnfoque(); }, panel);
    principal->setObjectName(QStringLiteral("botonEnfoque"));
    principal->setEnabled(puede);
    auto *parar = new BotonRedondoTrabajo(QStringLiteral("stop.fill"),
                                          corriendo ? TaColor(QColor(255, 255, 255, 230)) : pausado ? TaColor::rojo() : TaColor::gris(), 40,
                                          QStringLiteral("Detener y guardar"), corriendo, [this] { detenerEnfoque(); }, panel);
    parar->setObjectName(QStringLiteral("detenerEnfoque"));
    // Stopping depends only on there being an active session, not on `puede`: a session already
    // open can still be stopped and saved when the main button is disabled for this task.
    parar->setEnabled(activo);
    h->addWidget(principal);
    h->addWidget(parar);
    g->agregar(panel);
    auto *chip = chipTrabajo(QStringLiteral("Acumulado"), TaColor::verde(), QStringLiteral("hourglass"));
    chip->setObjectName(QStringLiteral("chipAcumulado"));
    auto *filaChip = enLinea({chip});
    // enLinea must go on returning a widget laid out by a QHBoxLayout, because the cast on the
    // next line is used without a check. The stretch added there keeps the chip at the left at its
    // own width.
    filaChip->layout()->setContentsMargins(9, 6, 9, 6);
    qobject_cast<QHBoxLayout *>(filaChip->layout())->addStretch(1);
    m_chipAcumulado = chip;
    g->agregar(filaChip);
    g->setProperty("forma", formaEnfoque());
    return g;
}

// Record and activity --------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoRegistro()
{
    const Tarea &t = m_tarea;
    // Returns null when there is nothing to record, so that no empty titled group is made; the
    // caller has to check before adding it.
    if (!hayRegistro(t))
        return nullptr;
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("REGISTRO"),
                                 .icono = QStringLiteral("info.circle"),
                                 .color = TaColor::gris(),
                                 .insetSeparador = 42.24},
                                this);
    // Less than one whole second counts as no time: 0 gives no row, 1 does.
    if (t.tiempoSegundos >= 1)
        g->agregar(new FilaTrabajo(QStringLiteral("timer"), TaColor::verde(), QStringLiteral("Tiempo dedicado"),
                                   tiempoAcumuladoUI(t.tiempoSegundos), 96));
    // Both conditions are needed: a task that still carries a completion date but no longer counts
    // as done must not be shown as completed.
    if (t.completadaTs && hechaDetalle(t))
        g->agregar(new FilaTrabajo(QStringLiteral("checkmark.seal.fill"), TaColor::verde(), QStringLiteral("Completada"),
                                   fechaUI(*t.completadaTs, true), 96));
    if (t.ts)
        g->agregar(new FilaTrabajo(QStringLiteral("sparkles"), TaColor::gris(), QStringLiteral("Creada"), fechaUI(*t.ts, false), 96));
    g->setProperty("forma", formaRegistro());
    return g;
}

QWidget *DetalleTareaView::grupoActividad()
{
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("ACTIVIDAD"),
                                 .icono = QStringLiteral("clock.arrow.circlepath"),
                                 .color = TaColor::gris(),
                                 .relleno = 9.12,
                                 .insetSeparador = 42.24,
                                 .separadores = false},
                                this);
    // The log is a widget the view keeps, moved into each new group with its state intact, and
    // shown again because a change of parent hides it. Without one the group is still returned,
    // with its title and no content.
    if (m_bitacora) {
        g->agregar(m_bitacora);
        m_bitacora->show();
    }
    return g;
}

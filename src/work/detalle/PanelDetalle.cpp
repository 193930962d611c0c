#include "work/detalle/PanelDetalle.h"

#include "work/HoyTrabajo.h"

#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/kit/FilasTrabajo.h"

#include "theme/texto/TaEstilo.h"

#include <QApplication>
#include <QPushButton>

#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <QVBoxLayout>

bool operator==(const TareasDeDetalle &a, const TareasDeDetalle &b)
{
    if (a.tareas.size() != b.tareas.size())
        return false;
    for (qsizetype i = 0; i < a.tareas.size(); ++i) {
        const TareaPtr &x = a.tareas[i], &y = b.tareas[i];
        if (x != y && (!x || !y || *x != *y))
            return false;
    }
    return true;
}

PanelDetalle::PanelDetalle(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    m_capas = new QVBoxLayout(this);
    m_capas->setContentsMargins(0, 0, 0, 0);
    m_capas->setSpacing(0);
    m_panel = new PanelTrabajo(860, this);
    m_capas->addWidget(m_panel, 1);
}

int PanelDetalle::visibles(const QString &clave, int total) const
{
    return filasVisiblesDetalle(total, m_tandas.value(clave));
}

QPushButton *PanelDetalle::verMas(const QString &clave, int total)
{
    if (total <= kFilasPorTanda)
        return nullptr;
    const int quedan = total - visibles(clave, total);
    auto *b = new QPushButton(quedan > 0 ? QStringLiteral("Ver más (%1)").arg(quedan) : QStringLiteral("Ver menos"));
    b->setObjectName(QStringLiteral("verMas") + clave);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    taEstilo(b, TaEstilo::subencabezado, TaColor::marca());
    connect(b, &QPushButton::clicked, this, [this, clave, quedan] {
        if (quedan > 0)
            ++m_tandas[clave];
        else
            m_tandas.remove(clave);
        QTimer::singleShot(0, this, &PanelDetalle::reconstruir);   // not from the button's own signal
    });
    return b;
}

void PanelDetalle::conservar(QWidget *w)
{
    if (w && !m_conservados.contains(w))
        m_conservados.append(w);
}

void PanelDetalle::seguir()
{
    connect(&m_modelo, &TrabajoModelo::cambio, this, &PanelDetalle::refrescar);
    // What a detail shows of its dates turns over at midnight (its firma holds the day).
    connect(&HoyTrabajo::compartido(), &HoyTrabajo::cambio, this, &PanelDetalle::refrescar);
    tomarFirma();
    reconstruir();
}

void PanelDetalle::refrescar()
{
    if (!isVisible()) {
        m_pendiente = true;
        return;
    }
    m_pendiente = false;
    if (tomarFirma())
        reconstruir();
}

void PanelDetalle::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_pendiente)
        refrescar();
}

void PanelDetalle::reconstruir()
{
    ++m_reconstrucciones;
    // A rebuild while the last one is still being put back keeps the reader's position, not
    // the one of a half-laid-out panel.
    const int desplazado = m_restaurando ? m_objetivo : m_panel->verticalScrollBar()->value();
    if (m_cabecera) {
        m_capas->removeWidget(m_cabecera);
        delete m_cabecera;   // nothing in a header rebuilds the view
        m_cabecera = nullptr;
    }
    // Taken before any is hidden: hiding the one with the focus hands it to the next.
    QPointer<QWidget> conFoco;
    if (QWidget *foco = QApplication::focusWidget())
        for (const QPointer<QWidget> &w : std::as_const(m_conservados))
            if (w && (w == foco || w->isAncestorOf(foco)))
                conFoco = w;
    for (const QPointer<QWidget> &w : std::as_const(m_conservados))
        if (w) {
            w->hide();
            w->setParent(this);
        }
    m_panel->vaciar();
    m_cabecera = cabecera();
    if (!m_cabecera)
        return;   // the column replaces this view once the selection follows
    m_capas->insertWidget(0, m_cabecera);
    llenar(m_panel);
    if (conFoco && !conFoco->isHidden()) {
        conFoco->setFocus(Qt::OtherFocusReason);
        if (!conFoco->hasFocus())   // its new section is shown by the event loop
            QTimer::singleShot(0, conFoco, [conFoco] {
                if (conFoco && conFoco->isVisible())
                    conFoco->setFocus(Qt::OtherFocusReason);
            });
    }
    // Back where the reader was, once the new sections are laid out: the old range may still be
    // in force now and shrink and grow again as the sections lay out, so every change of the
    // range in the next second puts the position back, until the reader scrolls.
    QScrollBar *barra = m_panel->verticalScrollBar();
    soltarPosicion();
    m_objetivo = desplazado;
    m_restaurando = true;
    barra->setValue(desplazado);
    m_rango = connect(barra, &QScrollBar::rangeChanged, this,
                      [this, barra](int, int maximo) { barra->setValue(std::min(m_objetivo, maximo)); });
    m_lector = connect(barra, &QScrollBar::actionTriggered, this, &PanelDetalle::soltarPosicion);
    const quint64 turno = ++m_turnoPosicion;
    QTimer::singleShot(1000, this, [this, turno] {
        if (turno == m_turnoPosicion)
            soltarPosicion();
    });
}

void PanelDetalle::soltarPosicion()
{
    disconnect(m_rango);
    disconnect(m_lector);
    m_restaurando = false;
}

// The summary tab's panel: the period kind, the period row and the list of report sections.
#include "work/pantalla/PanelesTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/listas/TaSeleccionLista.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

// Clicks on the period buttons and arrows only write to the model, and what the panel shows is
// read back in refrescar. That method is run once at the end of this constructor, so the panel
// starts with the model's state; no signal of the model is connected here.
PanelResumenTrabajo::PanelResumenTrabajo(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelResumen"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *rango = new QHBoxLayout;
    rango->setContentsMargins(8, 7, 8, 0);
    rango->setSpacing(2);
    m_rangos = segmentosTrabajo(this, {QStringLiteral("Día"), QStringLiteral("Semana"), QStringLiteral("Mes"), QStringLiteral("Año")},
                                QStringLiteral("resumen.rango"));
    // The button's index is cast straight to RangoResumen, and refrescar compares the same index
    // to tick one. The order of the four texts must therefore follow the enum: the second button,
    // "Semana", sends RangoResumen(1).
    for (int i = 0; i < m_rangos.size(); ++i) {
        m_rangos[i]->setAccessibleDescription(QStringLiteral("Rango del reporte"));
        rango->addWidget(m_rangos[i]);
        connect(m_rangos[i], &QToolButton::clicked, this, [this, i] { m_modelo.setResumenRango(RangoResumen(i)); });
    }
    v->addLayout(rango);
    auto *periodo = new QHBoxLayout;
    periodo->setContentsMargins(8, 6, 8, 6);
    periodo->setSpacing(6);
    // The help text serves both as tooltip and as accessible name. refrescar later replaces only
    // the tooltip of the back arrow, so its accessible name stays "Periodo anterior".
    const auto flecha = [this](const QString &simbolo, const QString &ayuda) {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFont(TaIconos::fuente(14, true));
        b->setText(TaIconos::glifo(simbolo));
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_anterior = flecha(QStringLiteral("chevron.left"), QStringLiteral("Periodo anterior"));
    m_anterior->setObjectName(QStringLiteral("resumen.anterior"));
    m_siguiente = flecha(QStringLiteral("chevron.right"), QStringLiteral("Periodo siguiente"));
    m_siguiente->setObjectName(QStringLiteral("resumen.siguiente"));
    m_hoy = new QToolButton(this);
    m_hoy->setObjectName(QStringLiteral("resumen.hoy"));
    m_hoy->setText(QStringLiteral("Hoy"));
    m_hoy->setToolTip(QStringLiteral("Volver al periodo de hoy"));
    m_hoy->setAutoRaise(true);
    m_hoy->setCursor(Qt::PointingHandCursor);
    m_periodo = new QLabel(this);
    m_periodo->setObjectName(QStringLiteral("resumen.periodo"));
    m_periodo->setAlignment(Qt::AlignCenter);
    taEstilo(m_periodo, TaEstilo::subencabezado);
    periodo->addWidget(m_anterior);
    periodo->addWidget(m_periodo, 1);
    periodo->addWidget(m_siguiente);
    periodo->addWidget(m_hoy);
    v->addLayout(periodo);
    v->addWidget(new LineaTrabajo(this));
    connect(m_anterior, &QToolButton::clicked, this, [this] { m_modelo.moverResumen(-1); });
    connect(m_siguiente, &QToolButton::clicked, this, [this] { m_modelo.moverResumen(1); });
    connect(m_hoy, &QToolButton::clicked, this, [this] { m_modelo.resumenAHoy(); });

    m_lista = listaPanelTrabajo(this, QStringLiteral("lista.panelResumen"));
    m_lista->setContextMenuPolicy(Qt::NoContextMenu);
    m_filas = new ModeloPanelTrabajo(this);
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoPanelTrabajo(*m_filas, m_modelo.dir().personas(), m_lista);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    v->addWidget(m_lista, 1);
    // Connected after setModel, because the view gets its selection model there. A later setModel
    // would bring a new one and leave this connection behind.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // m_poniendo marks a row change made by the panel itself, which must not be written back
        // as a choice of the user. Rows whose flags lack ItemIsSelectable stand for no section.
        if (m_poniendo || !i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
            return;
        // Reverses the id refrescar gave the row, so "2" becomes SeccionResumen(2). A text that is
        // no number, such as "reporte", would turn into 0, which is why the check above comes
        // first.
        m_modelo.setResumenSeccion(SeccionResumen(i.data(ModeloPanelTrabajo::rolId).toString().toInt()));
    });
    refrescar();
}

void PanelResumenTrabajo::refrescar()
{
    // setChecked does not emit clicked, the signal the constructor listens to, so ticking a button
    // here does not call the model again.
    for (int i = 0; i < m_rangos.size(); ++i)
        m_rangos[i]->setChecked(int(m_modelo.resumenRango()) == i);
    // An invalid anchor stands for the current moment, so the title names the period that holds
    // today.
    const QDateTime ancla = m_modelo.resumenAncla().isValid() ? m_modelo.resumenAncla() : QDateTime::currentDateTime();
    m_periodo->setText(tituloPeriodoResumen(m_modelo.resumenRango(), ancla));
    // The task window is the last two years: nothing further back to report.
    const bool atras = m_modelo.puedeRetrocederResumen();
    m_anterior->setEnabled(atras);
    m_anterior->setToolTip(atras ? QStringLiteral("Periodo anterior")
                                 : QStringLiteral("No hay datos más atrás: el reporte cubre los últimos %1 años").arg(2));
    QList<ItemPanelTrabajo> items;
    ItemPanelTrabajo cab;
    cab.tipo = ItemPanelTrabajo::Tipo::cabecera;
    cab.id = QStringLiteral("reporte");
    cab.texto = QStringLiteral("EL REPORTE");
    items.append(cab);
    // The order in this list is the order of the rows on screen.
    for (SeccionResumen s : {SeccionResumen::cumplimiento, SeccionResumen::tendencia, SeccionResumen::stats,
                             SeccionResumen::porDia, SeccionResumen::porLista}) {
        ItemPanelTrabajo it;
        it.tipo = ItemPanelTrabajo::Tipo::seccion;
        it.id = QString::number(int(s));
        it.texto = textoSeccion(s);
        it.seleccionado = m_modelo.resumenSeccion() == s;
        items.append(it);
    }
    // The rows go in before filaDe looks for the section, so the row number belongs to the new
    // list. With no section chosen it is -1.
    m_filas->fijar(items);
    const std::optional<SeccionResumen> sel = m_modelo.resumenSeccion();
    const int fila = sel ? m_filas->filaDe(QString::number(int(*sel))) : -1;
    taSeguirFila(m_lista, fila, m_poniendo);
}

/*
 * Shows a habit's recent days as a row of equal bars and names the picked one in a chip above. The
 * constructor counts every day once and keeps the result, so later changes in the store don't
 * reach an existing strip. Each bar's key is its ISO date; the chart's selection sends that key
 * back to elegido, which turns it into a date, looks it up in the kept days and replaces the chip.
 */
#include "work/detalle/RejillaDias.h"

#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/controles/TaPastilla.h"

#include <QLocale>
#include <QHBoxLayout>
#include <QVBoxLayout>

RejillaDias::RejillaDias(const HabitosStore &store, const Habito &habito, const QDateTime &hasta, QWidget *parent)
    : QWidget(parent), m_store(store), m_habito(habito)
{
    setObjectName(QStringLiteral("rejillaDias"));
    // The lambda holds references to the constructor's arguments. That works because diasRejilla
    // calls it before returning and doesn't keep it.
    m_dias = diasRejilla(habito, hasta, [&](const QDateTime &d) { return store.n(habito, d); });
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(6);
    m_filaChip = new QWidget(this);
    auto *filaChip = new QHBoxLayout(m_filaChip);
    filaChip->setContentsMargins(0, 0, 0, 0);
    filaChip->addStretch(1);
    // A throwaway chip is built just to measure its height. Fixing the row to it stops the bars
    // from jumping when a chip comes or goes.
    m_filaChip->setFixedHeight(TaPastilla(QStringLiteral("1"), QStringLiteral("calendar"), TaColor::gris(),
                                          TaPastillaTono::tinte).sizeHint().height());
    pila->addWidget(m_filaChip);

    const TaColor color = colorRgbTrabajo(habito.color);
    const TaColor tenue = TaColor::relleno();
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    QList<TaPuntoGrafico> puntos;
    for (const DiaRejilla &d : m_dias) {
        TaPuntoGrafico p;
        p.clave = d.fecha.date().toString(Qt::ISODate);
        // Every bar has the same value, hence the same height; only the colour tells a met day
        // from the others.
        p.valor = 1;
        p.color = d.ok ? color : tenue;
        // One label a week, on the calendar's first day: "14 dic".
        if (d.fecha.date().dayOfWeek() == int(cal.primerDia))
            p.etiqueta = QString::number(d.fecha.date().day()) + QLatin1Char(' ') +
                         cal.locale.monthName(d.fecha.date().month(), QLocale::ShortFormat).remove(QLatin1Char('.'));
        p.textoValor = d.ok ? QStringLiteral("Cumplido") : QStringLiteral("Sin marcar");
        puntos.append(p);
    }
    m_grafico = new TaGraficoBarras(TaGraficoBarras::Orientacion::vertical, this);
    m_grafico->setObjectName(QStringLiteral("graficoDias"));
    m_grafico->setAccessibleName(QStringLiteral("Últimos 30 días"));
    m_grafico->setEjeValores(false);
    m_grafico->setBurbuja(false);
    m_grafico->setAtenuado(0.5);
    m_grafico->setProporcionBarra(0.72, 40);
    m_grafico->setPuntos(puntos);
    m_grafico->setFixedHeight(46 + 18);   // the strip and its week labels
    m_seleccion = m_grafico->seleccion();
    connect(m_seleccion, &TaSeleccionGrafico::cambio, this, &RejillaDias::elegido);
    pila->addWidget(m_grafico);
}

void RejillaDias::elegido(const QString &clave)
{
    std::optional<QDateTime> sel;
    // Midday is inside the day even when a clock change skips midnight. A key that isn't an ISO
    // date, such as an empty one, leaves `sel` unset and so clears the chip.
    if (const QDate d = QDate::fromString(clave, Qt::ISODate); d.isValid())
        sel = QDateTime(d, QTime(12, 0));
    const std::optional<QString> texto = detalleDiaRejilla(m_dias, sel);
    // The same text means the chip is already right, or that there is still none, so nothing is
    // rebuilt.
    if (texto == m_detalle)
        return;
    m_detalle = texto;
    // Deleting the chip also takes it out of the row's layout. The pointer is cleared before the
    // early return so that chip() never hands out a deleted widget.
    delete m_chip;
    m_chip = nullptr;
    if (!texto)
        return;
    m_chip = new TaPastilla(*texto, QStringLiteral("calendar"), colorRgbTrabajo(m_habito.color), TaPastillaTono::tinte,
                            {}, std::nullopt, m_filaChip);
    m_chip->setObjectName(QStringLiteral("chipDia"));
    // Position 0 is before the stretch added in the constructor, which keeps the chip at the left
    // edge.
    static_cast<QHBoxLayout *>(m_filaChip->layout())->insertWidget(0, m_chip);
    // A child made after its parent is already on screen starts hidden.
    m_chip->show();
}

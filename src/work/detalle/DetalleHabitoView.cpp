/*
 * Builds the header band and the three panel sections of one habit from a snapshot of the model.
 * The constructor keeps the id and starts following the model; tomarFirma gathers the values on
 * show, compares them with the last snapshot and, when they differ, stores them and refreshes
 * m_habito. cabecera and llenar then create new widgets from m_habito and ask the store for the
 * counts and streaks of the model's day. The mark button writes through the store and touches no
 * widget, so a new count reaches the screen through the checks in the next snapshot.
 */
#include "work/detalle/DetalleHabitoView.h"

#include "work/FechasTrabajo.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/detalle/RejillaDias.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 48-point disc of the habit's emoji on a tint of its colour.
class DiscoEmoji : public QWidget {
public:
    // The colour is kept as a TaColor, not as a resolved value, so that paintEvent can resolve it
    // again after the theme changes.
    DiscoEmoji(const QString &emoji, const TaColor &color) : m_emoji(emoji), m_color(color)
    {
        setFixedSize(48, 48);
        taSeguirTema(this);
    }

protected:
    // The order of the pens matters: NoPen leaves the disc without an outline, and the label
    // colour must be set again before drawText, which paints nothing with NoPen.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::tinte(m_color).actual());
        p.drawEllipse(QRectF(rect()));
        p.setFont(TaPintura::fuente(26));
        p.setPen(TaColor::etiqueta().actual());
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_emoji);
    }

private:
    QString m_emoji;
    TaColor m_color;
};

// Wraps the content in a card and replaces the card's own margins with the same margin on the four
// sides. The card must already have its layout when its constructor returns, since it is used at
// once.
QWidget *enTarjeta(QWidget *contenido, int margen)
{
    auto *t = new TarjetaFilaTrabajo(contenido, false, 16);
    t->layout()->setContentsMargins(margen, margen, margen, margen);
    return t;
}

} // namespace

// seguir() comes last, once m_id is set and this class's overrides are in force; from the base
// constructor a virtual call would not reach them.
DetalleHabitoView::DetalleHabitoView(TrabajoModelo &modelo, const QString &habitoId, QWidget *parent)
    : PanelDetalle(modelo, parent), m_id(habitoId)
{
    setObjectName(QStringLiteral("detalleHabito"));
    seguir();
}

// Returns true only when something differs from the last snapshot, and changes the members only
// then. The habit is looked up by id in the personal and the company lists; if it is in neither,
// habito stays empty and cabecera gives no header.
bool DetalleHabitoView::tomarFirma()
{
    Firma f;
    const HabitosStore &s = m_modelo.habitos();
    for (const QList<Habito> *l : {&s.personales(), &s.empresa()})
        for (const Habito &h : *l)
            if (h.id == m_id)
                f.habito = h;
    f.checks = s.checks().value(m_id);
    // The day is part of the snapshot because the counts, the streak and the strip are read
    // against it: a change of day alone must count as a change. The directory is there for the
    // creator's name in the settings.
    f.dia = m_modelo.dia();
    f.dir = m_modelo.dir().personas();
    f.miUid = m_modelo.miUid();
    if (f == m_firma)
        return false;
    // f is moved from here on, so m_habito is taken from m_firma and not from f.
    m_firma = std::move(f);
    m_habito = m_firma.habito;
    return true;
}

// Returns null when there is no habit. The count is read from the store at each build, so it
// belongs to the same day as the card below.
QWidget *DetalleHabitoView::cabecera()
{
    if (!m_habito)
        return nullptr;
    const Habito &h = *m_habito;
    const HabitosStore &s = m_modelo.habitos();
    const TaColor color = colorRgbTrabajo(h.color);
    const qint64 n = s.n(h, m_modelo.dia());
    const qint64 racha = s.racha(h, m_modelo.dia());
    const bool cumplido = cumplidoHabitoDetalle(n, h.cantidad);

    auto *nombre = piezas::textoDe(h.nombre, 17, QFont::Bold, -0.43, TaColor::etiqueta());
    nombre->setObjectName(QStringLiteral("nombreHabito"));
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nombre->setWordWrap(true);
    // Stays null for a streak below 1, so enFila has to accept a null entry in its list.
    QWidget *chipRacha = nullptr;
    if (racha >= 1) {
        chipRacha = piezas::chip(QStringLiteral("Racha ") + QString::number(racha), QStringLiteral("flame.fill"), TaColor::naranja());
        chipRacha->setObjectName(QStringLiteral("chipRacha"));
    }
    auto *chips = piezas::enFila({h.esEmpresa ? piezas::chip(QStringLiteral("Equipo"), QStringLiteral("person.2.fill"), TaColor::cian())
                                              : piezas::chip(QStringLiteral("Personal"), QStringLiteral("person.crop.circle.fill"),
                                                             TaColor::marca()),
                                  piezas::chip(h.categoria, std::nullopt, color), chipRacha},
                                 6, true);
    // With 3 marks of a target of 8 this reads "3/8" in the secondary colour; it turns green once
    // cumplidoHabitoDetalle holds.
    auto *cuenta = piezas::textoDe(QString::number(n) + QLatin1Char('/') + QString::number(h.cantidad), 15, QFont::DemiBold,
                                   -0.23, cumplido ? TaColor::textoBadge(TaColor::verde()) : TaColor::etiqueta2());
    cuenta->setObjectName(QStringLiteral("cuentaHabito"));
    auto *contenido = piezas::enFila({new DiscoEmoji(h.emoji, color), piezas::enColumna({nombre, chips}, 5), cuenta}, 9);
    // Index 1 is the column of name and chips: it takes the spare width and keeps the count at the
    // right edge. The cast relies on enFila using a QHBoxLayout.
    static_cast<QHBoxLayout *>(contenido->layout())->setStretch(1, 1);
    return piezas::banda(contenido, color, QStringLiteral("cabeceraHabito"));
}

// The three sections dereference m_habito without a test, so this must run only while a habit is
// present.
void DetalleHabitoView::llenar(PanelTrabajo *panel)
{
    panel->agregar(tarjetaHoy());
    panel->agregar(seccionConstancia());
    panel->agregar(grupoConfiguracion());
}

// The habit and the day are copied as locals because the button's handler captures them by value
// and runs long after this method has returned.
QWidget *DetalleHabitoView::tarjetaHoy()
{
    const Habito h = *m_habito;
    HabitosStore &s = m_modelo.habitos();
    const QDateTime dia = m_modelo.dia();
    const TaColor color = colorRgbTrabajo(h.color);
    const qint64 n = s.n(h, dia);
    const bool cumplido = cumplidoHabitoDetalle(n, h.cantidad);
    const double fraccion = fraccionHabitoDetalle(n, h.cantidad);
    const TaColor progreso = cumplido ? TaColor::verde() : color;

    // The middle of the ring shows the count itself, not a percentage; ring and bar share one
    // fraction and one colour, so they agree.
    auto *anillo = new AnilloTrabajo(fraccion, progreso, 62, 7, QString::number(n));
    anillo->setObjectName(QStringLiteral("anilloHabito"));
    auto *cuenta = piezas::texto(QString::number(n) + QStringLiteral(" de ") + QString::number(h.cantidad) +
                                     QStringLiteral(" por ") + nombrePeriodoHabito(h.periodo),
                                 TaEstilo::encabezado, cumplido ? TaColor::textoBadge(TaColor::verde()) : TaColor::etiqueta());
    cuenta->setObjectName(QStringLiteral("cuentaHoy"));
    auto *fecha = piezas::texto(subtituloDia(dia), TaEstilo::nota, TaColor::etiqueta2());
    auto *barra = new BarraTrabajo(fraccion, progreso, 5);
    barra->setMaximumWidth(220);
    auto *textos = piezas::enColumna({cuenta, fecha, barra}, 4);
    auto *marcar = new TaBotonProminente(cumplido ? QStringLiteral("Reiniciar") : QStringLiteral("Marcar"));
    marcar->setSimbolo(cumplido ? QStringLiteral("arrow.counterclockwise") : QStringLiteral("checkmark"));
    marcar->setObjectName(QStringLiteral("marcarHabito"));
    marcar->setCursor(Qt::PointingHandCursor);
    marcar->setToolTip(cumplido ? QStringLiteral("Volver a 0 el conteo de este periodo") : QStringLiteral("Sumar una vez"));
    HabitosStore *store = &s;
    // The same call serves "Marcar" and "Reiniciar": the store receives the habit and the day the
    // card was built for, not the label that was on the button.
    connect(marcar, &QAbstractButton::clicked, this, [store, h, dia] { store->marcar(h, dia); });
    auto *fila = piezas::enFila({anillo, textos}, 16, true);
    static_cast<QHBoxLayout *>(fila->layout())->addWidget(marcar, 0, Qt::AlignVCenter);

    auto *sec = new QWidget;
    sec->setObjectName(QStringLiteral("tarjetaHoy"));
    auto *v = new QVBoxLayout(sec);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas::encabezado(QStringLiteral("HOY"), QStringLiteral("sun.max.fill"), color, std::nullopt));
    v->addWidget(enTarjeta(fila, 16));
    return sec;
}

// Both windows are counted back from the model's day, and the 30-day figure appears twice, in the
// heading and in the last tile, from the one value in mes.
QWidget *DetalleHabitoView::seccionConstancia()
{
    const Habito &h = *m_habito;
    const HabitosStore &s = m_modelo.habitos();
    const QDateTime dia = m_modelo.dia();
    const qint64 racha = s.racha(h, dia);
    const int semana = s.cumplidosUltimos(h, 7, dia);
    const int mes = s.cumplidosUltimos(h, 30, dia);
    auto *sec = new QWidget;
    sec->setObjectName(QStringLiteral("constancia"));
    auto *v = new QVBoxLayout(sec);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas::encabezado(QStringLiteral("CONSTANCIA · ÚLTIMOS 30 DÍAS"), QStringLiteral("flame.fill"),
                                    TaColor::naranja(), mes));
    auto *metricas = new QWidget;
    auto *h3 = new QHBoxLayout(metricas);
    h3->setContentsMargins(0, 0, 0, 0);
    h3->setSpacing(6);
    // Each tile gets stretch 1, so the three share the width equally. The label is also part of
    // the object name, as in "metrica.Racha", so changing a label changes the name a tile is found
    // by.
    const auto tile = [&](const QString &valor, const QString &etiqueta, const TaColor &color, std::optional<QString> icono,
                          std::optional<double> fraccion) {
        auto *m = new MetricaTrabajo(valor, etiqueta, color, std::move(icono), fraccion);
        m->setObjectName(QStringLiteral("metrica.") + etiqueta);
        m->setAccessibleName(etiqueta + QStringLiteral(": ") + valor);
        h3->addWidget(m, 1);
    };
    tile(QString::number(racha), QStringLiteral("Racha"), TaColor::naranja(), QStringLiteral("flame.fill"), std::nullopt);
    // The divisor is a double on purpose: 5 of 7 days gives about 0.71, while integer division
    // would give 0 for anything short of a full week.
    tile(QStringLiteral("%1/7").arg(semana), QStringLiteral("Última semana"), TaColor::marca(), std::nullopt, semana / 7.0);
    tile(QStringLiteral("%1/30").arg(mes), QStringLiteral("Últimos 30 días"), TaColor::verde(), std::nullopt, mes / 30.0);
    v->addWidget(metricas);
    // Each build makes a new strip and points m_rejilla at it, so a pointer obtained from
    // rejilla() should not be kept across builds.
    m_rejilla = new RejillaDias(s, h, dia);
    v->addWidget(enTarjeta(m_rejilla, 16));
    return sec;
}

// Rows with an optional value stay in place and say so, as "Sin momento" or "Sin recordatorio"
// with their own icon; only the creator's row is left out when its uid is empty.
QWidget *DetalleHabitoView::grupoConfiguracion()
{
    const Habito &h = *m_habito;
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("CONFIGURACIÓN"),
                                 .icono = QStringLiteral("gearshape.fill"),
                                 .color = TaColor::gris(),
                                 .insetSeparador = 42.24});
    g->agregar(new FilaTrabajo(QStringLiteral("tag.fill"), colorRgbTrabajo(h.color), QStringLiteral("Categoría"), h.categoria));
    g->agregar(h.esEmpresa ? new FilaTrabajo(QStringLiteral("person.2.fill"), TaColor::cian(), QStringLiteral("Ámbito"),
                                             QStringLiteral("De equipo"))
                           : new FilaTrabajo(QStringLiteral("person.crop.circle.fill"), TaColor::marca(), QStringLiteral("Ámbito"),
                                             QStringLiteral("Personal")));
    g->agregar(new FilaTrabajo(QStringLiteral("repeat"), TaColor::morado(), QStringLiteral("Frecuencia"), textoFrecuenciaHabito(h)));
    g->agregar(new FilaTrabajo(h.grupo.isEmpty() ? QStringLiteral("clock") : iconoMomentoHabito(h.grupo), TaColor::amarillo(),
                               QStringLiteral("Momento del día"),
                               h.grupo.isEmpty() ? QStringLiteral("Sin momento") : nombreMomentoHabito(h.grupo)));
    g->agregar(new FilaTrabajo(h.recordatorioHora.isEmpty() ? QStringLiteral("bell.slash") : QStringLiteral("bell.fill"),
                               TaColor::naranja(), QStringLiteral("Recordatorio"),
                               h.recordatorioHora.isEmpty() ? QStringLiteral("Sin recordatorio") : h.recordatorioHora));
    if (!h.creadorUid.isEmpty())
        g->agregar(new FilaTrabajo(QStringLiteral("person.crop.circle.fill"), TaColor::gris(), QStringLiteral("Creado por"),
                                   nombreDeUid(h.creadorUid, m_modelo.dir().personas(), std::nullopt, QStringLiteral("Sin nombre"))));
    return g;
}

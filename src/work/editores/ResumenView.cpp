/*
 * Builds the summary page from the model's figures and keeps it current. A model signal, an
 * appearance change or the midnight timer leads to refrescar, which compares the key, loading and
 * error state with those of the page on show, calls construir on a difference and then lets
 * irASeccion scroll to the chosen card. construir throws the old page away and makes an error
 * panel, a skeleton or the cards, so the card builders read the data once and do not update
 * widgets later. The bar selections and the timer belong to the view, not the page, and outlive a
 * rebuild.
 */
#include "work/editores/ResumenView.h"

#include "media/visor/TaArchivoCompartido.h"
#include "kit/TaSeparador.h"
#include "platform/base/HilosFondo.h"
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/editores/ListaTareasSheet.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaTarjeta.h"

#include <QApplication>
#include <QMessageBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const TaColor kVerde = TaColor::verde();
const TaColor kRojo = TaColor::rojo();
const TaColor kNaranja = TaColor::naranja();
const TaColor kAmarillo = TaColor::amarillo();
const TaColor kGris2 = TaColor::etiqueta2();
const TaColor kGris3 = TaColor::etiqueta3();

QLabel *cifra(const QString &t, std::optional<TaColor> c = std::nullopt)
{
    auto *l = taEtiqueta(t, TaEstilo::titulo3, c);
    QFont f = taFuente(TaEstilo::titulo3);
    f.setPointSizeF(15 * 0.75);   // the figure style's 15 points, on taFuente's scale
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// `contenido` arrives without a parent widget. Nesting it in the card's own layout makes Qt hand
// the widgets it holds to the card, which then owns and deletes them.
QWidget *tarjetaKit(QLayout *contenido, const QString &nombre)
{
    TaOpcionesTarjeta o;
    o.radio = 16;
    o.borde = true;
    auto *t = new TaTarjeta(o);
    t->setObjectName(nombre);
    auto *v = new QVBoxLayout(t);
    v->setContentsMargins(16, 16, 16, 16);
    v->addLayout(contenido);
    return t;
}

// The compliance card's surface: the company-tinted gradient in a rounded rectangle.
class FondoCumplimiento : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Runs before the child widgets paint, so the ring, labels and chips laid out in this widget
    // lie over the gradient. The stops are asked for at each paint and not kept.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TaGradiente::rellenar(p, rect(), 16, TaGradiente::paradasCard());
    }
};

// `f` is a fraction: 0.756 becomes 75.6 and, with no decimals, "76 %". The digits follow the
// default locale.
QString porcentaje(double f)
{
    return QLocale().toString(f * 100, 'f', 0) + QStringLiteral(" %");
}

// A chart card's header row: its title, and at the right the chip of the bar the chart has
// selected, made again on each change of `sel` by `chipDe` (none for a key no bar has).
void cabeceraGrafica(QVBoxLayout *v, const QString &titulo, TaSeleccionGrafico *sel,
                     std::function<QWidget *(const QString &clave)> chipDe)
{
    auto *cab = new QHBoxLayout;
    cab->setSpacing(6);
    cab->addWidget(cifra(titulo));
    cab->addStretch(1);
    auto *chip = new QWidget;
    auto *ch = new QHBoxLayout(chip);
    ch->setContentsMargins(0, 0, 0, 0);
    cab->addWidget(chip);
    v->addLayout(cab);
    const auto ponerChip = [chip, ch, chipDe = std::move(chipDe)](const QString &clave) {
        // Direct children are enough, since what is inside a chip goes with it. deleteLater lets
        // the old chip live until control is back in the event loop, so it can still be on the
        // call stack here.
        for (QWidget *w : chip->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->deleteLater();
        // An empty key means no bar is selected. `chipDe` can also give null, as when the
        // selection kept from an earlier page names a day or list that the present data does not
        // have.
        if (QWidget *c = clave.isEmpty() ? nullptr : chipDe(clave))
            ch->addWidget(c);
    };
    // `chip` is the connection's context: `sel` outlives the page, and the lambda holds bare
    // pointers to `chip` and its layout, so the connection has to end when the page is deleted.
    QObject::connect(sel, &TaSeleccionGrafico::cambio, chip, ponerChip);
    // Connecting emits nothing, so the chip of a selection carried over from the page before is
    // made by this first call.
    ponerChip(sel->valor());
}

} // namespace

QString detallePorOrigen(const FilaPorOrigen &f)
{
    // Under a minute the time is left out and 4 tasks read "4". With 90 minutes they read "4 · "
    // and the text for 5400, the minutes turned into seconds.
    if (f.minutos < 1)
        return QString::number(f.n);
    return QString::number(f.n) + QStringLiteral(" · ") + tiempoAcumuladoUI(f.minutos * 60);
}

TendenciaResumen tendenciaResumen(qint64 completas, qint64 previas)
{
    if (previas == 0 && completas == 0)
        return {QStringLiteral("—"), true, true};
    // The division needs a count above zero before it. 6 after 4 gives 2/4 and "+50%"; 1 after 3
    // gives -66.67 and "-66%". A small fall such as 199 after 200 is -0.5, cut to 0: it reads
    // "0%", without a sign, and counts as up.
    if (previas > 0) {
        const qint64 p = qint64((double(completas - previas) / double(previas)) * 100.0);   // cut toward zero
        return {(p > 0 ? QStringLiteral("+") : QString()) + QString::number(p) + QStringLiteral("%"), p >= 0, false};
    }
    // With none before there is no base for a percentage, so the count itself is shown: 3 after 0
    // gives "+3".
    return {QStringLiteral("+") + QString::number(completas), true, false};
}

ResumenView::ResumenView(TrabajoModelo &modelo, FabricaSubidaAdjuntos subidas, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_subidas(std::move(subidas))
{
    setObjectName(QStringLiteral("resumenTrabajo"));
    m_raiz = new QVBoxLayout(this);
    m_raiz->setContentsMargins(0, 0, 0, 0);
    // The selections are children of the view, so the bar a user picked stays picked when
    // construir replaces the charts. They have to exist before the first refrescar, which hands
    // them to the chart cards.
    m_diaSel = new TaSeleccionGrafico(this);
    m_listaSel = new TaSeleccionGrafico(this);
    m_medianoche = new QTimer(this);
    m_medianoche->setSingleShot(true);
    connect(m_medianoche, &QTimer::timeout, this, [this] {
        // The new day changes the model's key, which is what makes this refrescar rebuild. The
        // timer is single shot, so it has to be set again for the next midnight.
        refrescar();
        programarMedianoche();
    });
    connect(&m_modelo, &TrabajoModelo::cambio, this, &ResumenView::refrescar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        // The key holds figures and no colours, so an appearance change alone would look like no
        // change. Emptying it forces the rebuild, and with it the icons, which are drawn in a
        // colour resolved at build time.
        m_clave.reset();
        refrescar();
    });
    refrescar();
    programarMedianoche();
}

void ResumenView::programarMedianoche()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime manana = TaCalendarioTrabajo::inicioDelDia(ahora.addDays(1));
    // The extra second makes the timer fire after the day has turned: at 23:59:50 the wait is
    // 10,000 + 1,000 ms. The bounds are one second and 25 hours, the length of a day on which
    // clocks go back, and keep the value within an int.
    m_medianoche->start(int(std::clamp<qint64>(ahora.msecsTo(manana) + 1000, 1000, 86'400'000 + 3'600'000)));
}

QWidget *ResumenView::tarjeta(SeccionResumen s) const
{
    return m_tarjetas.value(int(s));
}

void ResumenView::refrescar()
{
    const ClaveResumen clave = m_modelo.claveResumen();
    const bool cargando = m_modelo.tareas().cargando();
    // An error counts only while there are no tasks to show. With tasks already loaded the page
    // keeps its figures when a later load fails.
    const bool conError = m_modelo.tareas().errorMsg() && m_modelo.tareas().tareas().isEmpty();
    // `m_clave` is empty on the first call and after an appearance change, so both build. The
    // three values are stored before construir, which reads `m_cargando` and `m_conError` to
    // choose the kind of page.
    if (!m_clave || !(*m_clave == clave) || cargando != m_cargando || conError != m_conError) {
        m_clave = clave;
        m_cargando = cargando;
        m_conError = conError;
        construir();
    }
    // Comes after construir, since it needs the new cards and the section that construir has
    // reset. It also runs without a rebuild, because choosing another section does not by itself
    // change the key.
    irASeccion();
}

void ResumenView::irASeccion()
{
    const std::optional<SeccionResumen> s = m_modelo.resumenSeccion();
    // Without this return every refrescar would pull the page back to the chosen card, undoing the
    // user's own scrolling.
    if (s == m_seccion)
        return;
    // Stored even while there is no panel to scroll. Nothing is lost by that: construir resets it
    // once the cards exist, and the refrescar that called it comes here again.
    m_seccion = s;
    if (!s || !m_panel)
        return;
    // The scroll waits one turn of the event loop so that a page just built can be laid out and
    // the card has its position. The card is the timer's context, so the call is dropped if it is
    // deleted first.
    if (QWidget *t = tarjeta(*s))
        QTimer::singleShot(0, t, [this, t] {
            // A card of a replaced page can still exist here while `m_panel` is already the new
            // one. That page was hidden, so isVisible stops it before mapTo, which needs the card
            // to be inside the panel. A card at 300 scrolls to 284, leaving 16 above it; the
            // scroll bar limits the value to its range.
            if (m_panel && t->isVisible())
                m_panel->verticalScrollBar()->setValue(t->mapTo(m_panel->widget(), QPoint(0, 0)).y() - 16);
        });
}

void ResumenView::construir()
{
    ++m_construcciones;
    // Hidden and detached at once, so the old page leaves the layout, but deleted later: a rebuild
    // can start from a widget inside it, such as the error panel's retry action when the model
    // answers with its change signal.
    if (m_pagina) {
        m_pagina->hide();
        m_pagina->setParent(nullptr);
        m_pagina->deleteLater();
    }
    // These point into the old page, which lives on until the event loop deletes it. Cleared here,
    // tarjeta and menuCompartir give null on the error and loading pages instead of a widget no
    // longer shown.
    m_tarjetas.clear();
    m_panel = nullptr;
    m_compartir = nullptr;
    // The error is tested before loading, so it stays on show if both hold.
    if (m_conError) {
        auto *e = new TaErrorPanel(m_modelo.tareas().errorMsg().value_or(QString()), QStringLiteral("No se pudo cargar el reporte"),
                                   [this] { m_modelo.tareas().reintentar(); }, this);
        e->setObjectName(QStringLiteral("errorResumen"));
        m_pagina = e;
        m_raiz->addWidget(e);
        e->show();
        return;
    }
    if (m_cargando) {
        auto *esq = new EsqueletoListaTrabajo(6, this);
        esq->setObjectName(QStringLiteral("cargandoResumen"));
        m_pagina = esq;
        m_raiz->addWidget(esq);
        esq->show();
        return;
    }
    const ResumenDatos &d = m_modelo.resumenDatos();
    m_panel = new PanelTrabajo(760, this);
    m_panel->setObjectName(QStringLiteral("paginaResumen"));
    m_panel->agregar(cabecera(d));
    // The order of this array is the order of the cards on the page, and the section beside each
    // is the key irASeccion finds it by.
    const std::pair<SeccionResumen, QWidget *> cartas[] = {{SeccionResumen::cumplimiento, tarjetaCumplimiento(d)},
                                                           {SeccionResumen::tendencia, tarjetaInsights(d)},
                                                           {SeccionResumen::stats, filaStats(d)},
                                                           {SeccionResumen::porDia, tarjetaGrafica(d)},
                                                           {SeccionResumen::porLista, tarjetaPorOrigen(d)}};
    for (const auto &[s, w] : cartas) {
        m_tarjetas.insert(int(s), w);
        m_panel->agregar(w);
    }
    m_pagina = m_panel;
    m_raiz->addWidget(m_panel);
    m_panel->show();
    m_seccion.reset();   // a new page: the section in focus is brought up again
}

QWidget *ResumenView::cabecera(const ResumenDatos &d)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("cabeceraResumen"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *t = cifra(d.tituloPeriodo);
    t->setObjectName(QStringLiteral("tituloPeriodo"));
    h->addWidget(t);
    h->addStretch(1);
    auto *boton = new QToolButton(w);
    boton->setObjectName(QStringLiteral("compartirResumen"));
    boton->setText(QStringLiteral("Compartir"));
    boton->setIcon(TaIconos::icono(QStringLiteral("square.and.arrow.up"), TaColor::marca().actual(), 14));
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    boton->setAutoRaise(true);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setToolTip(QStringLiteral("Compartir el resumen del periodo"));
    boton->setPopupMode(QToolButton::InstantPopup);
    // The report's text is made now and copied into the menu's function, which runs after `d` has
    // gone out of scope. What is shared is therefore what this page shows.
    const QString informe = d.texto();
    const QString asunto = QStringLiteral("Resumen · ") + d.tituloPeriodo;
    m_compartir = new TaMenuCompartir([informe, asunto] { return compartibleResumen(asunto, informe); }, boton);
    boton->setMenu(m_compartir);
    h->addWidget(boton);
    return w;
}

TaCompartible compartibleResumen(const QString &asunto, const QString &informe)
{
    TaCompartible c;
    c.asunto = asunto;
    c.texto = informe;
    c.mensaje = QStringLiteral("Resumen de Trabajo de Tandelo");
    c.avisoGuardar = QStringLiteral("No se pudo guardar el resumen");
    c.copiadoParaCorreo = QStringLiteral("El resumen quedó copiado: pégalo en un correo nuevo.");
    return c;
}

QUrl correoResumen(const QString &asunto, const QString &informe)
{
    const TaCompartible c = compartibleResumen(asunto, informe);
    // Subject, message and text come from the same value the share menu uses, so a change in
    // compartibleResumen reaches the mail too.
    return TaArchivoCompartido::correo(c.asunto, c.mensaje + QStringLiteral("\n\n") + c.texto);
}

void ResumenView::abrirLista(const QString &titulo, const QList<TareaPtr> &items)
{
    // One sheet at a time: `m_lista` can follow only the newest. It is a QPointer, so it turns
    // null by itself when the sheet is deleted.
    if (m_lista)
        m_lista->close();
    // The sheet calls back later, so the function holds a guarded pointer and does nothing once
    // the view is gone.
    QPointer<ResumenView> yo(this);
    auto *l = new ListaTareasSheet(
        m_modelo, titulo, items,
        [yo](const Tarea &t) {
            if (!yo)
                return;
            // The sheet is closed first, then the tab changes and the task is selected, so the
            // sheet does not stay open over the tab it leads to.
            if (yo->m_lista)
                yo->m_lista->accept();
            yo->m_modelo.setPestana(PestanaTrabajo::tareas);
            yo->m_modelo.setTareaSel(t.id);
        },
        m_subidas, this);
    m_lista = l;
    l->open();
}

QWidget *ResumenView::tarjetaCumplimiento(const ResumenDatos &d)
{
    auto *fondo = new FondoCumplimiento;
    fondo->setObjectName(QStringLiteral("tarjetaCumplimiento"));
    auto *h = new QHBoxLayout(fondo);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(16);
    const TaColor blanco{QColor(Qt::white)};
    h->addWidget(new AnilloTrabajo(d.cumplimiento, blanco, 96, 10, porcentaje(d.cumplimiento), std::nullopt, blanco));
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    col->addWidget(cifra(QStringLiteral("Cumplimiento del periodo"), blanco));
    auto *linea = taEtiqueta(QString::number(d.progHechas.size()) + QStringLiteral(" de ")
                                 + taConteo(d.programadas.size(), QStringLiteral("tarea programada"), QStringLiteral("tareas programadas")),
                        TaEstilo::leyenda2, TaColor(QColor(255, 255, 255, 217)));
    linea->setObjectName(QStringLiteral("lineaProgramadas"));
    col->addWidget(linea);
    auto *chips = new QWidget;
    auto *flujo = new FlujoTrabajo(6, 6, chips);
    // This chip needs both lists empty. Otherwise each list brings its own chip: with 0 pending
    // and 2 overdue only the overdue one is made.
    if (d.pendientesL.isEmpty() && d.vencidasL.isEmpty())
        flujo->addWidget(chipTrabajo(QStringLiteral("Todo al día"), kVerde, QStringLiteral("checkmark.seal.fill"), true, false, {},
                                     QStringLiteral("No queda nada programado sin cerrar en este periodo")));
    if (!d.pendientesL.isEmpty()) {
        const qsizetype n = d.pendientesL.size();
        // A copy for the click, which comes after this function has returned. The sheet opens with
        // the tasks the chip counted, even if the model has worked out new figures since.
        const QList<TareaPtr> l = d.pendientesL;
        auto *c = chipTrabajo(taConteo(n, QStringLiteral("pendiente"), QStringLiteral("pendientes")), TaColor::marca(), std::nullopt, false,
                              true, [this, l] { abrirLista(QStringLiteral("Pendientes"), l); },
                              n == 1 ? QStringLiteral("Ver la pendiente") : QStringLiteral("Ver las %1 pendientes").arg(n));
        c->setObjectName(QStringLiteral("chipPendientes"));
        flujo->addWidget(c);
    }
    if (!d.vencidasL.isEmpty()) {
        const qsizetype n = d.vencidasL.size();
        const QList<TareaPtr> l = d.vencidasL;
        auto *c = chipTrabajo(taConteo(n, QStringLiteral("vencida"), QStringLiteral("vencidas")), kRojo, std::nullopt, true, false,
                              [this, l] { abrirLista(QStringLiteral("Vencidas"), l); },
                              n == 1 ? QStringLiteral("Ver la vencida") : QStringLiteral("Ver las %1 vencidas").arg(n));
        c->setObjectName(QStringLiteral("chipVencidas"));
        flujo->addWidget(c);
    }
    col->addWidget(chips);
    h->addLayout(col, 1);
    return fondo;
}

QWidget *ResumenView::tarjetaInsights(const ResumenDatos &d)
{
    auto *h = new QHBoxLayout;
    h->setSpacing(12);
    auto *tend = new QVBoxLayout;
    tend->setSpacing(3);
    tend->addWidget(taEtiqueta(QStringLiteral("Tendencia"), TaEstilo::leyenda2, kGris2));
    const TendenciaResumen t = tendenciaResumen(d.completas.size(), d.previas);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(4);
    // With nothing completed in either period the dash is grey and has no arrow. Otherwise `sube`
    // picks both the colour and the arrow, so a change of 0% shows green and upward.
    const TaColor color = t.vacia ? kGris3 : TaColor::textoBadge(t.sube ? kVerde : kRojo);
    if (!t.vacia) {
        auto *icono = new QLabel;
        icono->setPixmap(TaIconos::icono(t.sube ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right"), color.actual(), 16)
                             .pixmap(16, 16));
        fila->addWidget(icono);
    }
    auto *cifraT = cifra(t.texto, color);
    cifraT->setObjectName(QStringLiteral("cifraTendencia"));
    fila->addWidget(cifraT);
    fila->addStretch(1);
    tend->addLayout(fila);
    tend->addWidget(taEtiqueta(QStringLiteral("vs periodo anterior (") + QString::number(d.previas) + QStringLiteral(")"), TaEstilo::leyenda2, kGris3));
    h->addLayout(tend);
    auto *divisor = new TaSeparador(Qt::Vertical);
    divisor->setObjectName(QStringLiteral("divisorInsights"));
    divisor->setFixedHeight(40);
    h->addWidget(divisor);
    auto *prom = new QVBoxLayout;
    prom->setSpacing(3);
    prom->addWidget(taEtiqueta(QStringLiteral("Promedio por día"), TaEstilo::leyenda2, kGris2));
    auto *p = cifra(QLocale().toString(d.promedio, 'f', 1));
    p->setObjectName(QStringLiteral("cifraPromedio"));
    prom->addWidget(p);
    auto *dias = taEtiqueta(taConteo(d.diasPeriodo, QStringLiteral("día"), QStringLiteral("días")) + QStringLiteral(" en el periodo"),
                       TaEstilo::leyenda2, kGris3);
    dias->setObjectName(QStringLiteral("diasPeriodo"));
    prom->addWidget(dias);
    h->addLayout(prom);
    h->addStretch(1);
    return tarjetaKit(h, QStringLiteral("tarjetaTendencia"));
}

QWidget *ResumenView::filaStats(const ResumenDatos &d)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("filaStats"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(9);
    const std::tuple<QString, TaColor, QString, QList<TareaPtr>> tiles[] = {
        {QStringLiteral("Completadas"), TaColor::marca(), QStringLiteral("checkmark.circle.fill"), d.completas},
        {QStringLiteral("Importantes"), kNaranja, QStringLiteral("exclamationmark.circle.fill"), d.importantesL},
        {QStringLiteral("Favoritas"), kAmarillo, QStringLiteral("star.fill"), d.favoritasL}};
    for (const auto &[etiqueta, color, icono, lista] : tiles) {
        // The names bound by the loop refer to the local `tiles`, which ends with this function.
        // The click needs copies of its own.
        const QString titulo = etiqueta;
        const QList<TareaPtr> l = lista;
        auto *m = new MetricaTrabajo(QString::number(lista.size()), etiqueta, color, icono, std::nullopt,
                                     [this, titulo, l] { abrirLista(titulo, l); });
        m->setObjectName(QStringLiteral("metrica.") + etiqueta);
        h->addWidget(m, 1);
    }
    return w;
}

QWidget *ResumenView::tarjetaGrafica(const ResumenDatos &d)
{
    auto *v = new QVBoxLayout;
    v->setSpacing(6);
    // The header and the chart share `m_diaSel`: a change of selection makes the header look its
    // key up in this copy of the series. The key has to come from claveDia here and in the points
    // below, or no chip would be found.
    cabeceraGrafica(v, QStringLiteral("Completadas por día"), m_diaSel, [serie = d.serie](const QString &clave) -> QWidget * {
        for (const PuntoSerieResumen &p : serie)
            if (claveDia(p.fecha) == clave) {
                auto *c = chipTrabajo(subtituloDia(p.fecha) + QStringLiteral(": ") + QString::number(p.n), TaColor::marca(),
                                      QStringLiteral("calendar"));
                c->setObjectName(QStringLiteral("chipDia"));
                return c;
            }
        return nullptr;
    });
    QList<TaPuntoGrafico> puntos;
    bool alguno = false;
    for (const PuntoSerieResumen &p : d.serie) {
        TaPuntoGrafico g;
        g.clave = claveDia(p.fecha);
        // The label is the day of the month in local time, so it can repeat when the series
        // crosses into another month. The bars are told apart by `clave`, not by this.
        g.etiqueta = QString::number(p.fecha.toLocalTime().date().day());
        g.valor = double(p.n);
        g.textoValor = taConteo(p.n, QStringLiteral("completada"), QStringLiteral("completadas"));
        puntos.append(g);
        alguno = alguno || p.n > 0;
    }
    auto *grafica = new TaGraficoBarras(TaGraficoBarras::Orientacion::vertical);
    grafica->setObjectName(QStringLiteral("graficaPorDia"));
    grafica->setEnteros(true);   // counts: no axis mark at 0,25
    // The company's accent at the top of each bar, its solid colour at the bottom; the days not
    // selected while one is drop to 0.45.
    grafica->setColor(TaColor::marca());
    grafica->setDegradado(marcaSolidaEmpresa());
    grafica->setAtenuado(0.45);
    grafica->setPuntos(puntos);
    grafica->setSeleccion(m_diaSel);
    grafica->setFixedHeight(140);
    v->addWidget(grafica);
    // Said only of a period with none: a year charts its first 62 days, and one completed in
    // December is no reason to say the year had none.
    if (!alguno && d.completas.isEmpty()) {
        auto *l = taEtiqueta(QStringLiteral("Sin tareas completadas en este periodo"), TaEstilo::leyenda2, kGris2);
        l->setObjectName(QStringLiteral("vacioPorDia"));
        v->addWidget(l);
    }
    return tarjetaKit(v, QStringLiteral("tarjetaPorDia"));
}

QWidget *ResumenView::tarjetaPorOrigen(const ResumenDatos &d)
{
    auto *v = new QVBoxLayout;
    v->setSpacing(9);
    // The header is made even when there are no rows, so the empty card keeps its title.
    cabeceraGrafica(v, QStringLiteral("Por lista / meta"), m_listaSel, [filas = d.porOrigen](const QString &clave) -> QWidget * {
        for (const FilaPorOrigen &f : filas)
            if (f.nombre == clave) {
                auto *c = chipTrabajo(detallePorOrigen(f), colorDeOrigen(f.nombre), QStringLiteral("list.bullet"));
                c->setObjectName(QStringLiteral("chipLista"));
                return c;
            }
        return nullptr;
    });
    if (d.porOrigen.isEmpty()) {
        auto *l = taEtiqueta(QStringLiteral("Nada completado todavía"), TaEstilo::leyenda2, kGris2);
        l->setObjectName(QStringLiteral("vacioPorOrigen"));
        v->addWidget(l);
        return tarjetaKit(v, QStringLiteral("tarjetaPorOrigen"));
    }
    QList<TaPuntoGrafico> puntos;
    for (const FilaPorOrigen &f : d.porOrigen) {
        TaPuntoGrafico g;
        // The key is the whole name, which the chip looks for. Taking the shortened label instead
        // would miss long names and could merge two that begin alike.
        g.clave = f.nombre;
        // The name another member wrote is elided in the chart's label column: what a line holds.
        g.etiqueta = TaIdentidad::acotado(f.nombre, kTopeTextoLinea);
        g.valor = double(f.n);
        // The same function colours the chip above, so a bar and its chip match.
        g.color = colorDeOrigen(f.nombre);
        g.anotacion = detallePorOrigen(f);
        g.textoValor = detallePorOrigen(f);
        puntos.append(g);
    }
    auto *grafica = new TaGraficoBarras(TaGraficoBarras::Orientacion::horizontal);
    grafica->setObjectName(QStringLiteral("graficaPorOrigen"));
    grafica->setPuntos(puntos);
    grafica->setSeleccion(m_listaSel);
    // The height grows by 26 a row: 5 rows give 26 * 5 + 24 = 154. Zero rows do not get here, as
    // the empty case has returned above.
    grafica->setFixedHeight(int(26 * d.porOrigen.size() + 24));
    v->addWidget(grafica);
    return tarjetaKit(v, QStringLiteral("tarjetaPorOrigen"));
}

/*
 * Draws the culture area of the wall and gathers its texts, menus and mood picker, with FeedModelo
 * as the one source of state. FeedCulturaView stacks six section cards in a scrolling column and
 * refreshes them whenever the model emits cambio; a changed selCultura also scrolls to that card.
 * The index delegate, the summary text and the menus read the same directory, pulse and
 * recognitions, through small helpers that map a section to its symbol, colour and detail. Choices
 * made in a menu or the picker go back into the model rather than being kept in the widgets.
 * FeedCabeceraSeccion is the painted header of a section, and shares its width between title,
 * detail and an optional accessory.
 */
#include "feed/muro/cultura/CulturaMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/AnimoCultura.h"
#include "feed/muro/cultura/EquipoCultura.h"
#include "feed/muro/cultura/HojaAnimar.h"
#include "feed/muro/cultura/ReconocimientosCultura.h"
#include "feed/muro/cultura/SeccionesCultura.h"
#include "feed/muro/cultura/TextosAnimo.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaTarjeta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Pairs the section's two colour values into one dynamic colour, so the shade is settled when
// actual() is asked for, not here.
TaColor colorDe(FeedCulturaSeccion s)
{
    const std::array<quint32, 2> c = feedColorCultura(s);
    return taDinamico(c[0], c[1]);
}

TaColor gris() { return TaColor::etiqueta2(); }


} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new section. A value outside the enum falls through to an empty name.
QString feedSimboloCultura(FeedCulturaSeccion s)
{
    switch (s) {
    case FeedCulturaSeccion::empleado:
        return QStringLiteral("crown.fill");
    case FeedCulturaSeccion::celebraciones:
        return QStringLiteral("gift.fill");
    case FeedCulturaSeccion::animo:
        return QStringLiteral("heart.fill");
    case FeedCulturaSeccion::equipo:
        return QStringLiteral("person.3.fill");
    case FeedCulturaSeccion::tendencia:
        return QStringLiteral("chart.bar.fill");
    case FeedCulturaSeccion::reconocimientos:
        return QStringLiteral("rosette");
    }
    return {};
}

// Moods run from 1 to 10 and the table from 0 to 9, so the value is clamped before the shift: 7
// reads index 6, 0 reads index 0 and 14 reads index 9. The returned reference points into the
// table, so callers may keep it without copying.
const FeedMood &feedMoodDe(int promedio) { return kFeedMoods.at(size_t(std::clamp(promedio, 1, 10) - 1)); }

// Gives the short state of a section, computed from the model at each call. Sections with nothing
// to show mostly get a phrase of their own instead of a zero; equipo and tendencia go through
// taConteo even at zero.
QString feedDetalleCultura(FeedCulturaSeccion s, FeedModelo &m)
{
    switch (s) {
    case FeedCulturaSeccion::empleado:
        return m.directorio().empleadoDelMes() ? m.directorio().empleadoDelMes()->nombre : QStringLiteral("Sin nombrar");
    case FeedCulturaSeccion::celebraciones: {
        const qsizetype n = m.directorio().celebracionesHoy().size();
        return n == 0 ? QStringLiteral("Hoy no hay") : taConteo(n, QStringLiteral("persona"), QStringLiteral("personas"));
    }
    case FeedCulturaSeccion::animo: {
        // The average is optional: no answers today is a different state from a low mood, and
        // clamping a missing value would show it as mood 1.
        const std::optional<int> p = m.pulso().promedio();
        if (!p)
            return QStringLiteral("Sin respuestas");
        const FeedMood &e = feedMoodDe(*p);
        return QString::fromUtf8(e.emoji) + QLatin1Char(' ') + QString::fromUtf8(e.etiqueta);
    }
    case FeedCulturaSeccion::equipo:
        return taConteo(m.pulso().respuestas(), QStringLiteral("respuesta"), QStringLiteral("respuestas")) + QStringLiteral(" hoy");
    case FeedCulturaSeccion::tendencia:
        return taConteo(m.pulso().tendencia().size(), QStringLiteral("día"), QStringLiteral("días"));
    case FeedCulturaSeccion::reconocimientos: {
        const qsizetype n = m.reconocimientosVisibles().size();
        return n == 0 ? QStringLiteral("Aún no hay") : QString::number(n);
    }
    }
    return {};
}

// Builds the summary as plain text, one fact per line. The heading with the month is always
// present, and a fact without data leaves out its whole line, so a model with only an average of 8
// from 5 answers gives two lines: the heading and the mood with its count in brackets.
QString feedTextoCultura(FeedModelo &m, const QString &mes)
{
    QStringList l{QStringLiteral("Cultura · ") + mes};
    if (const std::optional<FeedMiembro> &e = m.directorio().empleadoDelMes())
        l << QStringLiteral("👑 Empleado del mes: ") + e->nombre;
    if (const QList<FeedCelebracion> &c = m.directorio().celebracionesHoy(); !c.isEmpty()) {
        QStringList nombres;
        for (const FeedCelebracion &x : c)
            nombres << x.nombre;
        l << QStringLiteral("🎉 Hoy celebramos a ") + nombres.join(QStringLiteral(", "));
    }
    if (const std::optional<int> p = m.pulso().promedio()) {
        const FeedMood &e = feedMoodDe(*p);
        l << QString::fromUtf8(e.emoji) + QStringLiteral(" Ánimo del equipo: ") + QString::fromUtf8(e.etiqueta) + QStringLiteral(" (")
                 + taConteo(m.pulso().respuestas(), QStringLiteral("respuesta"), QStringLiteral("respuestas")) + QLatin1Char(')');
    }
    // The medal is built from its code point U+1F396, which lies outside the 16-bit range and so
    // takes two QChars in the string.
    if (const qsizetype n = m.reconocimientosVisibles().size(); n > 0)
        l << QString::fromUcs4(U"\U0001F396") + QLatin1Char(' ') + taConteo(n, QStringLiteral("reconocimiento"), QStringLiteral("reconocimientos"));
    return l.join(QLatin1Char('\n'));
}

// Appends the ten moods, best first, without clearing the menu: a caller that reuses one must
// clear it before, or the entries double. The actions belong to the menu, and each handler holds
// the model by reference, so the model has to outlive the menu.
void feedLlenarMenuAnimo(FeedModelo &m, QMenu *menu)
{
    menu->setToolTipsVisible(true);
    // Zero stands for no answer yet. The loop runs from 10 to 1, so it matches no entry and
    // nothing is ticked.
    const int mio = m.pulso().mio().value_or(0);
    for (int v = 10; v >= 1; --v) {
        const FeedMood &e = kFeedMoods.at(size_t(v - 1));
        QAction *a = menu->addAction(QString::fromUtf8(e.emoji) + QStringLiteral("  ") + QString::fromUtf8(e.etiqueta));
        a->setCheckable(true);
        a->setChecked(mio == v);
        // The value is captured by copy because the loop variable is gone when the action fires.
        // With the menu as context, the connection ends when the menu does.
        QObject::connect(a, &QAction::triggered, menu, [&m, v] { m.pulso().registrar(v, m.miNombre()); });
    }
}

// Fills the menu from the permissions and the employee of the month as they are at this moment; it
// does not follow later changes, so it must be filled again to reflect them. Entries that may not
// be used stay visible but disabled. Naming and new story only set a flag in the model, while
// removing acts on the directory at once.
void feedLlenarMenuCultura(FeedModelo &m, QMenu *menu)
{
    menu->setToolTipsVisible(true);
    const TaColor tinta = TaColor::etiqueta();
    const bool puedeNombrar = m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
    const bool hay = m.directorio().empleadoDelMes().has_value();
    QAction *nombrar = menu->addAction(TaIconos::icono(QStringLiteral("crown"), tinta.actual(), 16),
                                       hay ? QStringLiteral("Cambiar empleado del mes…") : QStringLiteral("Nombrar empleado del mes…"));
    nombrar->setObjectName(QStringLiteral("nombrarEmpleado"));
    nombrar->setEnabled(puedeNombrar);
    QObject::connect(nombrar, &QAction::triggered, menu, [&m] { m.ponerNombrandoEmpleado(true); });
    QAction *quitar = menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16),
                                      QStringLiteral("Quitar empleado del mes"));
    quitar->setObjectName(QStringLiteral("quitarEmpleado"));
    // Removing needs both the permission and somebody named; naming needs the permission alone,
    // since it also serves to replace the current one.
    quitar->setEnabled(puedeNombrar && hay);
    QObject::connect(quitar, &QAction::triggered, menu, [&m] { m.directorio().quitarEmpleadoDelMes(); });
    menu->addSeparator();
    QMenu *animo = menu->addMenu(TaIconos::icono(QStringLiteral("face.smiling"), tinta.actual(), 16),
                                 QStringLiteral("Registrar mi ánimo de hoy"));
    animo->setObjectName(QStringLiteral("menuAnimo"));
    animo->setTitle(QStringLiteral("Registrar mi ánimo de hoy"));
    feedLlenarMenuAnimo(m, animo);
    QAction *historia = menu->addAction(TaIconos::icono(QStringLiteral("circle.dashed.inset.filled"), tinta.actual(), 16),
                                        QStringLiteral("Nueva historia"));
    historia->setObjectName(QStringLiteral("nuevaHistoria"));
    historia->setEnabled(m.permisos().puedo(FeedPermiso::publicarHistorias));
    QObject::connect(historia, &QAction::triggered, menu, [&m] { m.ponerNuevaHistoria(true); });
}

// ---------------------------------------------------------------------------------------------

void DelegadoIndiceCultura::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // The option arrives const, and initStyleOption fills in the text, state and other data of
    // this index, so the work is done on a copy.
    QStyleOptionViewItem o = opcion;
    initStyleOption(&o, indice);
    const bool sel = o.state & QStyle::State_Selected;
    // The row carries its section as an int under Qt::UserRole. Whoever fills the list must set
    // it, because missing data converts to 0 and would be drawn as the section with that value.
    const auto s = FeedCulturaSeccion(indice.data(Qt::UserRole).toInt());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The highlight is inset 2 points above and below, which leaves a gap of 4 between the
    // highlights of neighbouring rows.
    const QRectF r = QRectF(o.rect).adjusted(6, 2, -6, -2);
    if (sel) {
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual());
        p->drawRoundedRect(r, 8, 8);
    } else if (o.state & QStyle::State_MouseOver) {
        p->setPen(Qt::NoPen);
        QColor h = TaColor::etiqueta().actual();
        h.setAlphaF(0.06);
        p->setBrush(h);
        p->drawRoundedRect(r, 8, 8);
    }
    // On the solid brand fill the symbol and both texts turn white; the section's own colour is
    // used only on an unselected row.
    const QColor simbolo = sel ? QColor(Qt::white) : colorDe(s).actual();
    p->drawPixmap(QPointF(r.left() + 10, r.center().y() - 10), TaIconos::icono(feedSimboloCultura(s), simbolo, 20).pixmap(20, 20));
    const QString titulo = indice.data(Qt::DisplayRole).toString();
    const QString detalle = indice.data(rolDetalle).toString();
    // The text starts at 40: 10 of margin, 20 of symbol and 10 of gap. Taking 48 from the width
    // leaves 8 free on the right.
    const QRectF textos(r.left() + 40, r.top(), r.width() - 48, r.height());
    const QFont ft = taFuente(TaEstilo::cuerpo);
    const QFont fd = taFuente(TaEstilo::nota);
    const QFontMetricsF mt(ft), md(fd);
    // Title and detail are centred as one block. With line heights of 18 and 15 the block is 18 +
    // 1 + 15 = 34 high, and starts 17 above the centre; without a detail the title is centred by
    // itself.
    const double alto = mt.height() + (detalle.isEmpty() ? 0 : 1 + md.height());
    double y = textos.center().y() - alto / 2;
    p->setFont(ft);
    p->setPen(sel ? QColor(Qt::white) : TaColor::etiqueta().actual());
    p->drawText(QRectF(textos.left(), y, textos.width(), mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                mt.elidedText(titulo, Qt::ElideRight, textos.width()));
    if (!detalle.isEmpty()) {
        y += mt.height() + 1;
        p->setFont(fd);
        p->setPen(sel ? QColor(Qt::white) : gris().actual());
        p->drawText(QRectF(textos.left(), y, textos.width(), md.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    md.elidedText(detalle, Qt::ElideRight, textos.width()));
    }
    p->restore();
}

// Every row has the same height, with or without a detail, so rows do not jump when a detail
// appears or goes.
QSize DelegadoIndiceCultura::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return QSize(200, 48); }

// ---------------------------------------------------------------------------------------------

FeedPickerAnimo::FeedPickerAnimo(FeedModelo &m, QWidget *parent, bool conTitulo) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("pickerAnimo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (conTitulo) {
        auto *t = new QLabel(QStringLiteral("¿Cómo te sientes hoy?"), this);
        taEstilo(t, TaEstilo::nota, TaColor::etiqueta2());
        v->addWidget(t);
    }
    auto *fila = new QHBoxLayout;
    fila->setSpacing(0);
    // Best mood first, the same order as the menu.
    for (int valor = 10; valor >= 1; --valor) {
        const FeedMood &e = kFeedMoods.at(size_t(valor - 1));
        auto *b = new QPushButton(QString::fromUtf8(e.emoji), this);
        b->setObjectName(QStringLiteral("animo%1").arg(valor));
        b->setFlat(true);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QString::fromUtf8(e.etiqueta));
        b->setAccessibleName(QString::fromUtf8(e.etiqueta));
        // The ten share a narrow column: each between 22 and 34 points wide.
        b->setMinimumSize(22, 30);
        b->setMaximumSize(34, 30);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        b->setFont(f);
        // A checkable button flips its own state on a click, so pressing the current mood again
        // would untick it. Refreshing right after recording puts the marks back to what the store
        // holds.
        connect(b, &QPushButton::clicked, this, [this, valor] {
            m_modelo.pulso().registrar(valor, m_modelo.miNombre());
            refrescar();
        });
        // Slot 0 holds mood 10 and slot 9 holds mood 1; refrescar uses the same 10 - valor. The
        // slots must all be filled before the first refrescar, at the end of this constructor.
        m_botones.at(size_t(10 - valor)) = b;
        fila->addWidget(b);
    }
    fila->addStretch(0);
    v->addLayout(fila);
    refrescar();
}

// Brings the ten buttons in line with my answer in the store. Without an answer the value is 0,
// which matches no button, so none is marked.
void FeedPickerAnimo::refrescar()
{
    const int mio = m_modelo.pulso().mio().value_or(0);
    // The tint is written with its alpha, which the plain colour name would drop.
    const QString marca = TaColor::tinte(TaColor::marca()).actual().name(QColor::HexArgb);
    for (int valor = 10; valor >= 1; --valor) {
        QPushButton *b = m_botones.at(size_t(10 - valor));
        b->setChecked(mio == valor);
        const QString estilo = mio == valor ? QStringLiteral("QPushButton { background: %1; border-radius: 15px; border: none; }").arg(marca)
                                            : QStringLiteral("QPushButton { background: transparent; border: none; }");
        // Setting a style sheet polishes the button again even when the text is the same, so it is
        // set only on a change: normally just the old mark and the new one.
        if (b->styleSheet() != estilo)
            b->setStyleSheet(estilo);
    }
}

// ---------------------------------------------------------------------------------------------

FeedCulturaView::FeedCulturaView(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("culturaVista"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_desplazable = new QScrollArea(this);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One column of at most 860 points, padding included, on the leading side.
    auto *cuerpo = new QWidget(m_desplazable);
    auto *h = new QHBoxLayout(cuerpo);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_columna = new QWidget(cuerpo);
    m_columna->setObjectName(QStringLiteral("columnaCultura"));
    m_columna->setMaximumWidth(860);
    // The column takes the stretch up to its 860 maximum, and the empty stretch after it absorbs
    // the rest, which keeps the column on the leading side.
    h->addWidget(m_columna, 1);
    h->addStretch(0);
    auto *c = new QVBoxLayout(m_columna);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(20);
    m_empleado = new FeedSeccionEmpleado(m, m_columna);
    m_celebraciones = new FeedSeccionCelebraciones(m, m_columna);
    m_animo = new FeedSeccionAnimo(m, m_columna);
    m_equipo = new FeedSeccionEquipo(m, m_columna);
    m_tendencia = new FeedSeccionTendencia(m, m_columna);
    m_reconocimientos = new FeedSeccionReconocimientos(m, m_columna);
    // Indexed by the numeric value of FeedCulturaSeccion, here and in irA, so this order must
    // follow the enum. The order on screen comes from kFeedCulturaSecciones in the loop below.
    m_tarjetas = {m_empleado, m_celebraciones, m_animo, m_equipo, m_tendencia, m_reconocimientos};
    for (FeedCulturaSeccion s : kFeedCulturaSecciones) {
        QWidget *seccion = m_tarjetas.at(size_t(s));
        seccion->setProperty("seccionCultura", int(s));
        c->addWidget(seccion);
    }
    c->addStretch(1);
    m_desplazable->setWidget(cuerpo);
    // QScrollArea::setWidget turns on the background fill of its widget, so both fills are
    // switched off after that call; done earlier, the body would be filled again.
    m_desplazable->viewport()->setAutoFillBackground(false);
    cuerpo->setAutoFillBackground(false);
    v->addWidget(m_desplazable);
    connect(m_equipo, &FeedSeccionEquipo::animarA, this, &FeedCulturaView::animar);
    connect(&m, &FeedModelo::cambio, this, &FeedCulturaView::refrescar);
    refrescar();
}

FeedAnimarSheet *FeedCulturaView::hojaAnimar() const { return m_hojaAnimar; }

void FeedCulturaView::fijarPuerta(TaAutorizacion &puerta) { m_equipo->fijarPuerta(puerta); }

// Opens the sheet for writing to a teammate about their mood. An answer without a uid, my own
// answer, or a request while a sheet is held does nothing.
void FeedCulturaView::animar(const FeedAnimo &a)
{
    if (a.uid.isEmpty() || a.uid == m_modelo.miUid() || m_hojaAnimar)
        return;
    const FeedMood &paso = feedMoodDeValor(a.v10);
    // The sheet sends later, when the reference received here may no longer be valid, so the
    // handler keeps its own copy of the answer.
    const FeedAnimo animo = a;
    // The sheet is this view's child, and the model outlives the view.
    FeedModelo *modelo = &m_modelo;
    auto *hoja = new FeedAnimarSheet(a.nombre, QString::fromUtf8(paso.emoji), QString::fromUtf8(paso.etiqueta),
                                     [modelo, animo](const QString &texto) { return modelo->enviarAnimo(animo, texto); },
                                     this);
    taHojaDeVentana(hoja);
    m_hojaAnimar = hoja;
    hoja->open();
}

// Runs at each change of the model, so the jump is tied to the selection differing from the last
// one seen: other changes refresh the cards but leave the user's scroll position alone. Clearing
// the selection is remembered without scrolling, so choosing the same section afterwards jumps
// again.
void FeedCulturaView::refrescar()
{
    m_empleado->refrescar();
    m_celebraciones->refrescar();
    m_animo->refrescar();
    m_equipo->refrescar();
    m_tendencia->refrescar();
    m_reconocimientos->refrescar();
    if (m_modelo.selCultura() != m_vista) {
        m_vista = m_modelo.selCultura();
        if (m_vista) {
            const FeedCulturaSeccion s = *m_vista;
            // The short wait lets pending layout run after the refresh, since irA reads the card's
            // position. With this view as context, the call is dropped if the view is destroyed
            // first.
            QTimer::singleShot(60, this, [this, s] { irA(s); });
        }
    }
}

void FeedCulturaView::irA(FeedCulturaSeccion s)
{
    // The selection may have moved on during the wait; a jump that is no longer wanted ends here,
    // leaving the newer one to scroll.
    if (m_vista != s)
        return;
    QScrollBar *barra = m_desplazable->verticalScrollBar();
    // The section's top edge at the top of the visible area.
    const int destino = std::clamp(m_tarjetas.at(size_t(s))->mapTo(m_desplazable->widget(), QPoint()).y(), 0, barra->maximum());
    // Two running animations would both write to the scroll bar, so the earlier one is stopped
    // before the new one reads its starting value.
    if (m_animacion)
        m_animacion->stop();
    const int ms = TaMovimiento::compartido().duracion(260);
    // A duration of 0 means no movement, so the bar is set directly and no animation is made.
    if (ms == 0) {
        barra->setValue(destino);
        return;
    }
    auto *a = new QVariantAnimation(this);
    a->setStartValue(barra->value());
    a->setEndValue(destino);
    a->setDuration(ms);
    a->setEasingCurve(TaMovimiento::curvaSalida());
    connect(a, &QVariantAnimation::valueChanged, barra, [barra](const QVariant &v) { barra->setValue(v.toInt()); });
    m_animacion = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------------------------------------

FeedCabeceraSeccion::FeedCabeceraSeccion(const QString &titulo, const QString &icono, std::array<quint32, 2> color, QWidget *parent)
    : QWidget(parent), m_titulo(titulo), m_icono(icono), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(titulo);
    // The colours are resolved while painting, so a change of appearance needs nothing more than a
    // repaint.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void FeedCabeceraSeccion::fijarDetalle(const QString &detalle)
{
    if (detalle == m_detalle)
        return;
    m_detalle = detalle;
    // A negative width means not measured. It has to be reset before ponerAyuda, which asks
    // whether the detail fits and would otherwise use the width of the old text.
    m_anchoDetalle = -1;
    // The accessible name carries the detail even when there is no room to draw it.
    setAccessibleName(detalle.isEmpty() ? m_titulo : m_titulo + QStringLiteral(", ") + detalle);
    ponerAyuda();
    update();
}

// Shares the width from left to right: a tile of 24, a gap of 8, the title, another 8 and the
// detail. With a width of 300, no accessory and a title of 120, the title starts at 32, the detail
// at 160 and 140 are left for it. An accessory whose left edge is at 220 moves the limit to 212,
// leaving 52. Both widths stop at 0 on a very narrow header.
FeedCabeceraSeccion::Reparto FeedCabeceraSeccion::repartir() const
{
    Reparto r;
    const double derecha = m_accesorio ? m_accesorio->geometry().left() - 8 : width();
    r.x = 24 + 8;
    const double libre = std::max(0.0, derecha - r.x);
    QFont ft = taFuente(TaEstilo::subencabezado);
    ft.setWeight(QFont::Bold);
    // The title keeps its room; the detail gives way first.
    if (m_anchoTitulo < 0)
        m_anchoTitulo = QFontMetricsF(ft).horizontalAdvance(m_titulo);
    r.anchoTitulo = std::min(m_anchoTitulo, libre);
    r.xDetalle = r.x + r.anchoTitulo + 8;
    r.libreDetalle = std::max(0.0, derecha - r.xDetalle);
    return r;
}

// The detail is shown whole or not at all, never shortened: one 60 wide appears when 140 are free
// and is left out when 52 are. Painting and the tooltip both ask here, so they agree.
QString FeedCabeceraSeccion::detalleMostrado() const
{
    if (m_detalle.isEmpty())
        return {};
    // Measured once per text: an emoji's advance is read from its compressed picture.
    if (m_anchoDetalle < 0)
        m_anchoDetalle = QFontMetricsF(taFuente(TaEstilo::nota)).horizontalAdvance(m_detalle);
    return m_anchoDetalle <= repartir().libreDetalle ? m_detalle : QString();
}

// The answer depends on the text and on the room, so this runs after either changes: from
// fijarDetalle and from resizeEvent.
void FeedCabeceraSeccion::ponerAyuda()
{
    // A detail left out for want of room is read in the tooltip.
    const QString ayuda = !m_detalle.isEmpty() && detalleMostrado().isEmpty() ? m_titulo + QStringLiteral(" · ") + m_detalle : QString();
    if (toolTip() != ayuda)
        setToolTip(ayuda);
}

// Takes ownership of the widget and deletes the previous accessory, so callers must not use the
// old pointer afterwards. Null just removes it. The equality test comes first because passing the
// current accessory again would otherwise delete the very widget being set.
void FeedCabeceraSeccion::fijarAccesorio(QWidget *w)
{
    if (w == m_accesorio)
        return;
    delete m_accesorio;
    m_accesorio = w;
    if (w) {
        w->setParent(this);
        // Changing a widget's parent hides it, so it has to be shown again.
        w->show();
    }
    updateGeometry();
    // The header's own size may stay the same, in which case Qt sends no resize event; the direct
    // call places the accessory and updates the tooltip now. The handler ignores its argument, so
    // null is fine.
    resizeEvent(nullptr);
    update();
}

// At least 28 high, or as tall as the accessory asks. The vertical policy is fixed, so this height
// is the one the layout gives.
QSize FeedCabeceraSeccion::sizeHint() const
{
    const int alto = std::max(28, m_accesorio ? m_accesorio->sizeHint().height() : 0);
    return QSize(240, alto);
}

QSize FeedCabeceraSeccion::minimumSizeHint() const { return QSize(80, sizeHint().height()); }

void FeedCabeceraSeccion::resizeEvent(QResizeEvent *)
{
    if (m_accesorio) {
        const QSize t = m_accesorio->sizeHint();
        m_accesorio->setGeometry(width() - t.width(), (height() - t.height()) / 2, t.width(), t.height());
    }
    // Comes after the accessory is placed, because repartir reads its left edge to know where the
    // text must end.
    ponerAyuda();
}

void FeedCabeceraSeccion::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor color = taDinamico(m_color[0], m_color[1]);
    const QRectF tile(0, (height() - 24) / 2.0, 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(color).actual());
    p.drawRoundedRect(tile, 8, 8);
    // The symbol of 14 sits 5 in from each edge of the 24 tile.
    p.drawPixmap(QPointF(tile.left() + 5, tile.top() + 5), m_simbolo.de(m_icono, TaColor::textoBadge(color).actual(), 14).pixmap(14, 14));
    const Reparto r = repartir();
    QFont ft = taFuente(TaEstilo::subencabezado);
    ft.setWeight(QFont::Bold);
    const QFontMetricsF mt(ft);
    p.setFont(ft);
    p.setPen(TaColor::etiqueta().actual());
    // One extra point is given to both the box and the eliding, so rounding does not put an
    // ellipsis on a title that exactly fits.
    p.drawText(QRectF(r.x, 0, r.anchoTitulo + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               mt.elidedText(m_titulo, Qt::ElideRight, r.anchoTitulo + 1));
    if (const QString detalle = detalleMostrado(); !detalle.isEmpty()) {
        p.setFont(taFuente(TaEstilo::nota));
        p.setPen(gris().actual());
        p.drawText(QRectF(r.xDetalle, 0, r.libreDetalle, height()), Qt::AlignLeft | Qt::AlignVCenter, detalle);
    }
}

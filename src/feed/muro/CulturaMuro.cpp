/*
 * Shows the team's culture sections as an index and as a scrolling page of cards, and offers the
 * same data as plain text and menus. All of it is read from `FeedModelo` and its stores; clicks go
 * back to them, and the page reads everything again on the model's `cambio`. The cards are built
 * once and then updated in place, with a stored key per section that skips texts already shown. A
 * newly selected section is scrolled to after a short wait, once the layout has settled. The
 * section header measures its title and detail in one place, so painting and tooltip agree on what
 * fits.
 */
#include "feed/muro/CulturaMuro.h"

#include "feed/muro/GraficaTendencia.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/GraficaAnimo.h"
#include "feed/muro/TextosAnimo.h"

#include "model/FuncionesComunes.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaMarcaEmpresa.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"
#include "theme/TaMovimiento.h"
#include "theme/TaTarjeta.h"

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

TaColor colorDe(FeedCulturaSeccion s)
{
    const std::array<quint32, 2> c = feedColorCultura(s);
    return taDinamico(c[0], c[1]);
}

TaColor gris() { return TaColor::etiqueta2(); }


} // namespace

// Without a `default`, compilers that check enum switches point out a section added without a
// symbol. The return after the switch serves values outside the enum, which the index delegate
// could pass since it casts from an int.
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

// Levels run from 1 to 10 and the table from 0 to 9. The clamp comes before the subtraction, so 0
// gives the first entry and 14 the last, and `at` never sees an index out of range.
const FeedMood &feedMoodDe(int promedio) { return kFeedMoods.at(size_t(std::clamp(promedio, 1, 10) - 1)); }

// The short detail beside a section's title. Missing data gets its own wording instead of a zero
// or a blank, and the result is also half of the key by which `FeedCulturaView::refrescar` notices
// a change.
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

// A section with nothing to tell adds no line, so a month without data gives the heading alone.
// Unlike the cards, this text lists every celebration, with no limit.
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
    // This emoji lies beyond the 16-bit range, so it is built from UCS-4 and takes two `QChar`s in
    // the string.
    if (const qsizetype n = m.reconocimientosVisibles().size(); n > 0)
        l << QString::fromUcs4(U"\U0001F396") + QLatin1Char(' ') + taConteo(n, QStringLiteral("reconocimiento"), QStringLiteral("reconocimientos"));
    return l.join(QLatin1Char('\n'));
}

// Check marks are set while filling and not updated later, so a menu shown again after a new
// answer has to be filled anew. The actions hold the model by reference, so it must outlive the
// menu.
void feedLlenarMenuAnimo(FeedModelo &m, QMenu *menu)
{
    menu->setToolTipsVisible(true);
    // No answer yet reads as 0, which matches none of the levels 10 to 1 and leaves every entry
    // unchecked.
    const int mio = m.pulso().mio().value_or(0);
    for (int v = 10; v >= 1; --v) {
        const FeedMood &e = kFeedMoods.at(size_t(v - 1));
        QAction *a = menu->addAction(QString::fromUtf8(e.emoji) + QStringLiteral("  ") + QString::fromUtf8(e.etiqueta));
        a->setCheckable(true);
        a->setChecked(mio == v);
        QObject::connect(a, &QAction::triggered, menu, [&m, v] { m.pulso().registrar(v, m.miNombre()); });
    }
}

// Rights, the current employee and the icon colours are read once, while filling. A menu kept open
// or reused does not follow later changes.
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
    // Names nobody yet: it only sets the model's naming state.
    QObject::connect(nombrar, &QAction::triggered, menu, [&m] { m.ponerNombrandoEmpleado(true); });
    QAction *quitar = menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16),
                                      QStringLiteral("Quitar empleado del mes"));
    quitar->setObjectName(QStringLiteral("quitarEmpleado"));
    // Removing needs someone named as well as the right to name; naming needs the right alone.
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
    // `initStyleOption` writes into the option, and the one received is const.
    QStyleOptionViewItem o = opcion;
    initStyleOption(&o, indice);
    const bool sel = o.state & QStyle::State_Selected;
    const auto s = FeedCulturaSeccion(indice.data(Qt::UserRole).toInt());
    // The view paints its rows with one painter, so pen, brush, font and hints are put back at the
    // end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(o.rect).adjusted(6, 2, -6, -2);
    // Selection wins over hover. Its solid brand fill is also why the symbol and both texts turn
    // white further down.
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
    const QColor simbolo = sel ? QColor(Qt::white) : colorDe(s).actual();
    p->drawPixmap(QPointF(r.left() + 10, r.center().y() - 10), TaIconos::icono(feedSimboloCultura(s), simbolo, 20).pixmap(20, 20));
    const QString titulo = indice.data(Qt::DisplayRole).toString();
    const QString detalle = indice.data(rolDetalle).toString();
    // The symbol takes 10 to 30 from the left, the texts begin at 40 and 8 stay free on the right.
    // A row 200 wide leaves 188 after the inset and 140 for the texts.
    const QRectF textos(r.left() + 40, r.top(), r.width() - 48, r.height());
    const QFont ft = taFuente(TaEstilo::cuerpo);
    const QFont fd = taFuente(TaEstilo::nota);
    const QFontMetricsF mt(ft), md(fd);
    // Title, a gap of 1 and detail are centred as one block; without a detail the title is centred
    // alone. With lines of 18 and 14 the block is 33 high and starts 5.5 below the top of a 44
    // high rectangle.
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

// One fixed height for all rows, with or without a detail, so the index doesn't shift when a
// detail appears. The painting insets it by 2 above and below.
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
    // From the highest level to the lowest, the same order as the mood menu.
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
        // A checkable button flips its own check before `clicked` arrives. `refrescar` then sets
        // all ten from the store, so the marked face is the recorded one and not simply the last
        // one clicked.
        connect(b, &QPushButton::clicked, this, [this, valor] {
            m_modelo.pulso().registrar(valor, m_modelo.miNombre());
            refrescar();
        });
        // Slot 0 holds level 10 and slot 9 level 1; `refrescar` has to use the same `10 - valor`.
        m_botones.at(size_t(10 - valor)) = b;
        fila->addWidget(b);
    }
    fila->addStretch(0);
    v->addLayout(fila);
    refrescar();
}

void FeedPickerAnimo::refrescar()
{
    const int mio = m_modelo.pulso().mio().value_or(0);
    // `HexArgb` keeps the tint's alpha in the style sheet; the plain colour name would drop it and
    // paint the tint opaque.
    const QString marca = TaColor::tinte(TaColor::marca()).actual().name(QColor::HexArgb);
    for (int valor = 10; valor >= 1; --valor) {
        QPushButton *b = m_botones.at(size_t(10 - valor));
        b->setChecked(mio == valor);
        const QString estilo = mio == valor ? QStringLiteral("QPushButton { background: %1; border-radius: 15px; border: none; }").arg(marca)
                                            : QStringLiteral("QPushButton { background: transparent; border: none; }");
        // Setting a style sheet makes Qt restyle the button even when the text is the same, and
        // this runs on every refresh of the page.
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
    // The body follows the viewport's width, which lets the word-wrapped texts break to fit; with
    // no horizontal bar, anything wider could not be reached.
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new QWidget(m_desplazable);
    auto *c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(12);
    // Cards appear in the order of the list, but each one's widgets are stored under the section's
    // enum value, so the two orders may differ. Those values must stay within the arrays' size.
    for (FeedCulturaSeccion s : kFeedCulturaSecciones) {
        TaOpcionesTarjeta op;
        op.relleno = 14;
        op.borde = true;
        auto *t = new TaTarjeta(op, cuerpo);
        t->setObjectName(QStringLiteral("cultura.") + QString::number(int(s)));
        auto *tv = new QVBoxLayout(t);
        tv->setSpacing(8);
        auto *cab = new FeedCabeceraSeccion(feedTituloCultura(s), feedSimboloCultura(s), feedColorCultura(s), t);
        cab->setObjectName(QStringLiteral("cabeceraCultura"));
        tv->addWidget(cab);
        m_cabeceras.at(size_t(s)) = cab;
        auto *cuerpoTexto = new QLabel(t);
        cuerpoTexto->setObjectName(QStringLiteral("cuerpoCultura"));
        cuerpoTexto->setWordWrap(true);
        // Names and reasons are typed by people; left to detect the format itself, the label could
        // render them as rich text.
        cuerpoTexto->setTextFormat(Qt::PlainText);
        taEstilo(cuerpoTexto, TaEstilo::cuerpo);
        tv->addWidget(cuerpoTexto);
        m_tarjetas.at(size_t(s)) = t;
        m_cuerpos.at(size_t(s)) = cuerpoTexto;
        // The remaining sections have only header and text. `refrescar` uses the buttons, picker
        // and charts made here without a null check, so each of these sections must be in the list
        // and the first refresh must come after the loop.
        switch (s) {
        case FeedCulturaSeccion::empleado:
            m_nombrar = new QPushButton(t);
            m_nombrar->setObjectName(QStringLiteral("nombrarEmpleado"));
            m_nombrar->setCursor(Qt::PointingHandCursor);
            connect(m_nombrar, &QPushButton::clicked, this, [this] { m_modelo.ponerNombrandoEmpleado(true); });
            tv->addWidget(m_nombrar, 0, Qt::AlignLeft);
            break;
        case FeedCulturaSeccion::animo:
            m_picker = new FeedPickerAnimo(m, t);
            tv->addWidget(m_picker);
            m_grafica = new FeedGraficaAnimo(110, true, true, t);
            tv->addWidget(m_grafica);
            break;
        case FeedCulturaSeccion::tendencia:
            m_tendencia = new FeedGraficaTendencia(t);
            tv->addWidget(m_tendencia);
            break;
        case FeedCulturaSeccion::reconocimientos:
            m_reconocimientos = new QVBoxLayout;
            m_reconocimientos->setSpacing(2);
            tv->addLayout(m_reconocimientos);
            m_reconocer = new QPushButton(QStringLiteral("Reconocer a un compañero"), t);
            m_reconocer->setObjectName(QStringLiteral("reconocerCultura"));
            m_reconocer->setCursor(Qt::PointingHandCursor);
            connect(m_reconocer, &QPushButton::clicked, this, [this] { m_modelo.ponerReconociendo(true); });
            tv->addWidget(m_reconocer, 0, Qt::AlignLeft);
            break;
        default:
            break;
        }
        c->addWidget(t);
    }
    c->addStretch(1);
    m_desplazable->setWidget(cuerpo);
    m_desplazable->viewport()->setAutoFillBackground(false);
    // Has to follow `setWidget`, which turns the body's background fill on.
    cuerpo->setAutoFillBackground(false);
    v->addWidget(m_desplazable);
    connect(&m, &FeedModelo::cambio, this, &FeedCulturaView::refrescar);
    // The texts don't change with the appearance, so their keys would match and nothing would be
    // written. A stored key that is empty never matches, because a built key holds at least the
    // separator, and thus every section is set again.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_claves = {};
        refrescar();
    });
    refrescar();
}

// The body text of a card. An empty result means that other widgets tell the section's content,
// and `refrescar` then hides the label.
QString FeedCulturaView::textoDe(FeedCulturaSeccion s) const
{
    FeedModelo &m = m_modelo;
    // What others wrote stays bounded: at most a dozen lines per list.
    constexpr int kFilas = 12;
    switch (s) {
    case FeedCulturaSeccion::empleado: {
        const std::optional<FeedMiembro> &e = m.directorio().empleadoDelMes();
        if (!e)
            return QStringLiteral("Nadie ha sido nombrado empleado de ") + m.mesActual() + QLatin1Char('.');
        // A reason of blanks counts as none, leaving the name without an empty second line; a long
        // one is cut at 600 characters.
        return e->razonEmpleado.trimmed().isEmpty() ? QStringLiteral("👑 ") + e->nombre
                                                    : QStringLiteral("👑 ") + e->nombre + QStringLiteral("\n") + e->razonEmpleado.left(600);
    }
    case FeedCulturaSeccion::celebraciones: {
        const QList<FeedCelebracion> &c = m.directorio().celebracionesHoy();
        if (c.isEmpty())
            return QStringLiteral("Hoy no hay cumpleaños ni aniversarios.");
        QStringList l;
        for (const FeedCelebracion &x : c.mid(0, kFilas))
            l << (x.tipo == QStringLiteral("cumple") ? QStringLiteral("🎂 ") : QStringLiteral("🎉 ")) + x.nombre
                     + (x.motivo.isEmpty() ? QString() : QStringLiteral(" · ") + x.motivo);
        // The rest is counted, not dropped silently: 15 celebrations give 12 lines and then "Y 3
        // más…".
        if (c.size() > kFilas)
            l << QStringLiteral("Y %1 más…").arg(c.size() - kFilas);
        return l.join(QLatin1Char('\n'));
    }
    case FeedCulturaSeccion::animo: {
        const std::optional<int> p = m.pulso().promedio();
        if (!p)
            return QStringLiteral("Nadie ha respondido hoy todavía.");
        const FeedMood &e = feedMoodDe(*p);
        return QString::fromUtf8(e.emoji) + QLatin1Char(' ') + QString::fromUtf8(e.etiqueta) + QStringLiteral(" · ")
             + taConteo(m.pulso().respuestas(), QStringLiteral("respuesta"), QStringLiteral("respuestas"));
    }
    case FeedCulturaSeccion::equipo: {
        // Without the right to see each person's mood the card explains why, instead of claiming
        // that nobody answered. The average and the number of answers still show in the mood
        // section.
        if (!m.pulso().detalle())
            return QStringLiteral("Tu puesto no puede ver el ánimo de cada persona. Pídeselo a un administrador.");
        const QList<FeedAnimo> equipo = m.pulso().equipoHoy(m.directorio());
        if (equipo.isEmpty())
            return QStringLiteral("Nadie ha respondido hoy todavía.");
        QStringList l;
        // `feedMoodDe` clamps the level, so a stored value out of range still gets a face.
        for (const FeedAnimo &a : equipo.mid(0, kFilas))
            l << QString::fromUtf8(feedMoodDe(a.v10).emoji) + QLatin1Char(' ') + a.nombre.left(80);
        if (equipo.size() > kFilas)
            l << QStringLiteral("Y %1 más…").arg(equipo.size() - kFilas);
        return l.join(QLatin1Char('\n'));
    }
    case FeedCulturaSeccion::tendencia: {
        const QList<FeedPuntoTendencia> &t = m.pulso().tendencia();
        if (t.isEmpty())
            return QStringLiteral("Aún no hay días con respuestas.");
        // There can be days to show and yet no average for the period; the text then describes the
        // chart without a figure.
        const std::optional<int> p = m.pulso().promedioPeriodo();
        return p ? QStringLiteral("Felicidad media del periodo: %1 %").arg(*p) : QStringLiteral("Los últimos días con respuestas.");
    }
    case FeedCulturaSeccion::reconocimientos:
        // With recognitions present the text is empty, as the buttons built in `refrescar` take
        // its place.
        return m.reconocimientosVisibles().isEmpty() ? QStringLiteral("Aún no hay reconocimientos.") : QString();
    }
    return {};
}

// Safe to repeat at any time: it reads the whole state again and touches texts and recognition
// buttons only where their keys differ. Rights, tooltips, picker and charts are set on every run.
void FeedCulturaView::refrescar()
{
    FeedModelo &m = m_modelo;
    for (FeedCulturaSeccion s : kFeedCulturaSecciones) {
        const QString detalle = feedDetalleCultura(s, m);
        const QString texto = textoDe(s);
        // The separator keeps the two parts apart, so text moving from the detail to the body
        // can't produce the same key.
        const QString clave = detalle + QChar(0x1F) + texto;
        if (clave == m_claves.at(size_t(s)))
            continue;
        m_claves.at(size_t(s)) = clave;
        m_cabeceras.at(size_t(s))->fijarDetalle(detalle);
        m_cuerpos.at(size_t(s))->setText(texto);
        // A hidden label takes no room in the layout, while an empty one would leave a gap above
        // the buttons.
        m_cuerpos.at(size_t(s))->setVisible(!texto.isEmpty());
    }
    const bool puedeNombrar = m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
    m_nombrar->setText(m.directorio().empleadoDelMes() ? QStringLiteral("Cambiar empleado del mes…") : QStringLiteral("Nombrar empleado del mes…"));
    m_nombrar->setEnabled(puedeNombrar);
    // The tooltip also serves the disabled button, where it is the only explanation of why it
    // can't be used.
    m_nombrar->setToolTip(puedeNombrar ? QStringLiteral("Nombrar al empleado de ") + m.mesActual()
                                       : QStringLiteral("Solo Dirección puede nombrar al empleado del mes"));
    const bool puedeReconocer = m.permisos().puedo(FeedPermiso::reconocer);
    m_reconocer->setEnabled(puedeReconocer);
    m_reconocer->setToolTip(puedeReconocer ? QStringLiteral("Reconocer a un compañero (Ctrl+Shift+R)")
                                           : QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador."));
    m_picker->refrescar();
    const std::array<qint64, 10> &dist = m.pulso().distribucion();
    m_grafica->setDistribucion(QList<qint64>(dist.begin(), dist.end()));
    m_tendencia->setDatos(m_modelo.pulso().tendencia(), m_modelo.pulso().promedioPeriodo());
    // The latest recognitions, each with its way back to the wall.
    const QList<FeedPostPtr> &recon = m.reconocimientosVisibles();
    // Covers the same five posts that get a button. While their ids, titles and names stay the
    // same the buttons are kept, so an unrelated change doesn't replace the one under the pointer
    // or with the focus.
    QString clave;
    for (const FeedPostPtr &p : recon.mid(0, 5))
        clave += p->id + QLatin1Char('|') + p->titulo + QLatin1Char('|') + p->paraNombre + QLatin1Char('\n');
    if (clave != m_claveRecon) {
        m_claveRecon = clave;
        // `takeAt` hands the item over, and deleting a layout item leaves its widget alive, so
        // both are deleted.
        while (QLayoutItem *it = m_reconocimientos->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        for (const FeedPostPtr &p : recon.mid(0, 5)) {
            // A post that carries no name for the person recognised falls back to the directory's
            // name for the uid.
            const QString nombre = p->paraNombre.isEmpty() ? m.directorio().nombre(p->paraUid) : p->paraNombre;
            auto *b = new QPushButton(QStringLiteral("🎖 ") + nombre.left(80)
                                          + (p->titulo.isEmpty() ? QString() : QStringLiteral(" · ") + p->titulo.left(80)),
                                      m_tarjetas.at(size_t(FeedCulturaSeccion::reconocimientos)));
            b->setObjectName(QStringLiteral("verEnMuro"));
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(QStringLiteral("Ver en el muro"));
            b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
            // The click works on its own copy, so it doesn't depend on the post still being in the
            // model's list by then.
            const FeedPost copia = *p;
            connect(b, &QPushButton::clicked, this, [this, copia] { m_modelo.verEnMuro(copia); });
            m_reconocimientos->addWidget(b);
        }
    }
    // Scrolls only when the selection differs from the one last seen; otherwise each refresh would
    // pull the page away from where the reader left it.
    if (m.selCultura() != m_vista) {
        m_vista = m.selCultura();
        if (m_vista) {
            const FeedCulturaSeccion s = *m_vista;
            // Texts and buttons may have just changed, and the cards get their new positions only
            // when the layout runs in the event loop. With `this` as context the call is dropped
            // if the view goes first.
            QTimer::singleShot(60, this, [this, s] { irA(s); });
        }
    }
}

void FeedCulturaView::irA(FeedCulturaSeccion s)
{
    // Another section may have been selected during the wait; only the call for the current one
    // scrolls.
    if (m_vista != s)
        return;
    QScrollBar *barra = m_desplazable->verticalScrollBar();
    // Leaves the page's margin of 16 above the card. Cards near the end can't reach the top: with
    // y = 900 and a maximum of 700, the target 884 becomes 700.
    const int destino = std::clamp(m_tarjetas.at(size_t(s))->y() - 16, 0, barra->maximum());
    // Two animations would write to the same bar in turn. Stopping the earlier one also has it
    // deleted, as it was started with `DeleteWhenStopped`.
    if (m_animacion)
        m_animacion->stop();
    const int ms = TaMovimiento::compartido().duracion(260);
    // A duration of zero means no movement, so the page jumps straight to its place.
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
    // The height is fixed to the size hint, so spare room in a card never stretches the header.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(titulo);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

// The accessible name takes the whole detail even where painting leaves it out. The tooltip is
// worked out again because the new detail may fit where the old one did not, or the reverse.
void FeedCabeceraSeccion::fijarDetalle(const QString &detalle)
{
    if (detalle == m_detalle)
        return;
    m_detalle = detalle;
    setAccessibleName(detalle.isEmpty() ? m_titulo : m_titulo + QStringLiteral(", ") + detalle);
    ponerAyuda();
    update();
}

// Shares the width between title, detail and accessory. At 240 wide with no accessory and a title
// of 100, the title starts at 32 and the detail at 140 with 100 left. An accessory starting at 180
// moves the right limit to 172 and leaves the detail 32. The fonts must be those of `paintEvent`,
// or the measures won't match what is drawn.
FeedCabeceraSeccion::Reparto FeedCabeceraSeccion::repartir() const
{
    Reparto r;
    const double derecha = m_accesorio ? m_accesorio->geometry().left() - 8 : width();
    // The icon tile's side plus the gap after it.
    r.x = 24 + 8;
    const double libre = std::max(0.0, derecha - r.x);
    QFont ft = taFuente(TaEstilo::subencabezado);
    ft.setWeight(QFont::Bold);
    // The title keeps its room; the detail gives way first.
    r.anchoTitulo = std::min(QFontMetricsF(ft).horizontalAdvance(m_titulo), libre);
    r.xDetalle = r.x + r.anchoTitulo + 8;
    r.libreDetalle = std::max(0.0, derecha - r.xDetalle);
    return r;
}

// The detail is shown whole or not at all, never shortened with an ellipsis; an empty result also
// tells `ponerAyuda` that it was left out.
QString FeedCabeceraSeccion::detalleMostrado() const
{
    if (m_detalle.isEmpty())
        return {};
    return QFontMetricsF(taFuente(TaEstilo::nota)).horizontalAdvance(m_detalle) <= repartir().libreDetalle ? m_detalle : QString();
}

void FeedCabeceraSeccion::ponerAyuda()
{
    // A detail left out for want of room is read in the tooltip.
    const QString ayuda = !m_detalle.isEmpty() && detalleMostrado().isEmpty() ? m_titulo + QStringLiteral(" · ") + m_detalle : QString();
    if (toolTip() != ayuda)
        setToolTip(ayuda);
}

// Takes ownership of the widget and deletes the one before it; null just removes it. The check for
// the same widget must come first, or the accessory would be deleted and then installed again.
void FeedCabeceraSeccion::fijarAccesorio(QWidget *w)
{
    if (w == m_accesorio)
        return;
    delete m_accesorio;
    m_accesorio = w;
    if (w) {
        w->setParent(this);
        // A widget given a new parent is hidden until shown.
        w->show();
    }
    updateGeometry();
    // The header's own size may not change, in which case no resize event would come to place the
    // accessory. The handler ignores its argument, so null will do.
    resizeEvent(nullptr);
    update();
}

QSize FeedCabeceraSeccion::sizeHint() const
{
    // An accessory taller than 28 makes the whole header grow, so it isn't cut off.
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
    // Comes after the accessory is placed, because `repartir` reads its left edge to know how much
    // room the detail has.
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
    // The 14 px symbol sits 5 in from each side of the 24 px tile.
    p.drawPixmap(QPointF(tile.left() + 5, tile.top() + 5), TaIconos::icono(m_icono, TaColor::textoBadge(color).actual(), 14).pixmap(14, 14));
    const Reparto r = repartir();
    QFont ft = taFuente(TaEstilo::subencabezado);
    ft.setWeight(QFont::Bold);
    const QFontMetricsF mt(ft);
    p.setFont(ft);
    p.setPen(TaColor::etiqueta().actual());
    // The extra unit keeps a title that just fits from being shortened by rounding.
    p.drawText(QRectF(r.x, 0, r.anchoTitulo + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               mt.elidedText(m_titulo, Qt::ElideRight, r.anchoTitulo + 1));
    // Already measured against the same width and font, so it is drawn without eliding.
    if (const QString detalle = detalleMostrado(); !detalle.isEmpty()) {
        p.setFont(taFuente(TaEstilo::nota));
        p.setPen(gris().actual());
        p.drawText(QRectF(r.xDetalle, 0, r.libreDetalle, height()), Qt::AlignLeft | Qt::AlignVCenter, detalle);
    }
}

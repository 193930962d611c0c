/*
 * Builds two list sheets: one for choosing overdue tasks to bring to today, one showing habits
 * grouped by frequency with a mark button. A model of plain row structs feeds a delegate that
 * measures and paints the rows, so checks, cards and marks are drawings, not widgets. Clicks come
 * through the sheet's event filter, which tests the pointer against the same rectangles the
 * painting uses. The router functions at the end of each half fill a sheet from TrabajoModelo,
 * refill it whenever the model signals a change, and route the user's action back to the model's
 * stores. The width given to the delegate must be current before rows are laid out, because
 * heights depend on it.
 */
#include "work/agenda/HojasRevisionTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The side margin, the gap left below a card and the padding inside it. Heights, painting and
// click rectangles are all computed from these, so a number changed in just one of those places
// would part them.
constexpr double kMargen = 16;
constexpr double kHueco = 6.08;
constexpr double kRelleno = 9.12;
constexpr int kAltoCabecera = 24;

TaColor tealTrabajo()
{
    return TaColor::cian();
}

} // namespace

// The rows of both sheets: a section header, an empty card, an overdue task or a habit.
struct FilaRevisionTrabajo {
    // The kind decides which fields hold something: cabecera uses texto, icono, color and conteo,
    // vacio uses texto, tarea uses t and elegida, habito uses h. In rows of the other kinds t is
    // null, so the kind or the pointer has to be checked before it is followed. The default kind
    // is tarea, so t must be set on a row that keeps it.
    enum Tipo { cabecera, vacio, tarea, habito } tipo = tarea;
    QString texto;
    std::optional<QString> icono;
    TaColor color = TaColor::marca();
    int conteo = 0;
    TareaPtr t;
    bool elegida = false;
    DatosFilaHabito h;
};

// Both sheets use this one model, each with its own instance. It holds complete rows, so a change
// of choice or count arrives as a new list rather than as an edit of one row.
class ModeloFilasRevision : public ModeloFilasHoja<FilaRevisionTrabajo> {
public:
    using ModeloFilasHoja::ModeloFilasHoja;
    // Changes the rows in place when only their marks moved (the scroll stays).
    void cambiar(QList<Fila> filas)
    {
        // The test compares the number of rows, not their contents. A different number goes
        // through fijar; an equal number swaps the list and reports every row as changed.
        if (filas.size() != m_filas.size())
            return fijar(std::move(filas));
        m_filas = std::move(filas);
        // With no rows there is no valid first or last index to report, so an empty list replaced
        // by an empty list emits nothing.
        if (!m_filas.isEmpty())
            emit dataChanged(index(0), index(int(m_filas.size()) - 1));
    }

protected:
    // A task's check is only painted, so its state is also given as an accessible description;
    // without it assistive tools would read the title and not whether the task is chosen.
    QVariant dato(const Fila &f, int rol) const override
    {
        if (rol == Qt::DisplayRole)
            return f.tipo == Fila::tarea ? f.t->titulo : f.tipo == Fila::habito ? f.h.habito.nombre : f.texto;
        if (rol == Qt::AccessibleTextRole && f.tipo == Fila::tarea)
            return f.t->titulo;
        if (rol == Qt::AccessibleDescriptionRole && f.tipo == Fila::tarea)
            return f.elegida ? QStringLiteral("Se traerá a hoy") : QStringLiteral("No se traerá");
        return {};
    }
};

// Measures and paints every kind of row. It reads rows straight from the model by row number,
// through a reference, so the model has to outlive it. Its own state is the list's width and the
// progress of the check replacement.
class DelegadoRevision : public QStyledItemDelegate {
public:
    DelegadoRevision(const ModeloFilasRevision &m, QObject *parent) : QStyledItemDelegate(parent), m_modelo(m) {}
    void setAncho(int a) { m_ancho = a; }
    // Rows whose check is being replaced (chosen ↔ not chosen), `avance` from 0 to 1.
    void setCambiando(QSet<QString> ids, double avance)
    {
        m_cambiando = std::move(ids);
        m_avance = avance;
    }
    // Reaching 1 forgets the changing rows, so from then on each is painted with its final check
    // alone.
    void setAvance(double avance)
    {
        m_avance = avance;
        if (avance >= 1)
            m_cambiando.clear();
    }
    // The card of a row inside its rectangle (the margins and the gap below it taken off).
    static QRectF tarjeta(const QRect &fila) { return QRectF(fila).adjusted(kMargen, 0, -kMargen, -kHueco); }
    // Splits a title into at most two lines for the given width. sizeHint counts the lines and
    // pintarTarea draws them, so both must pass the same width or the text would not fit the
    // height reserved for it.
    static QStringList titulo(const QString &entero, double ancho)
    {
        const QString texto = TaIdentidad::acotado(entero, 400);   // more never fits in two lines
        const QFont f = taFuente(TaEstilo::subencabezado);
        QTextLayout capa(texto, f);
        capa.beginLayout();
        QStringList l;
        int segunda = -1;
        for (int i = 0; i < 2; ++i) {
            QTextLine linea = capa.createLine();
            if (!linea.isValid())
                break;
            linea.setLineWidth(ancho);
            // Remembers where the second line begins, since the text from there on is needed again
            // after the layout ends.
            if (i == 1)
                segunda = linea.textStart();
            l.append(texto.mid(linea.textStart(), linea.textLength()).trimmed());
        }
        capa.endLayout();
        // The second line is rebuilt from everything after the first, not just from what fitted,
        // so that a longer title ends in an ellipsis. A title that would wrap to three lines shows
        // its first line whole and the other two joined and cut.
        if (segunda >= 0)
            l[1] = QFontMetricsF(f).elidedText(texto.mid(segunda).simplified(), Qt::ElideRight, ancho);
        // At least one entry comes back, so a task with an empty title still takes the height of
        // one line.
        return l.isEmpty() ? QStringList{QString()} : l;
    }
    // What is left of the width after the card's margins and padding, the 18 of the check and the
    // 9.12 after it. At the initial width of 520 that is 520 - 32 - 18.24 - 27.12 = 442.64. The
    // floor of 60 keeps the width positive before the list has a real size.
    double anchoTitulo() const { return std::max(60.0, m_ancho - 2 * kMargen - 2 * kRelleno - 18 - 9.12); }

    // Row heights include the gap below the card, which tarjeta takes off again when painting.
    // They depend on m_ancho, not on the option's rectangle, so setAncho has to run before a
    // layout.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const ModeloFilasRevision::Fila &f = m_modelo.fila(i.row());
        switch (f.tipo) {
        case ModeloFilasRevision::Fila::cabecera:
            // 24 plus the whole part of 6.08 gives a header row of 30.
            return {m_ancho, kAltoCabecera + int(kHueco)};
        case ModeloFilasRevision::Fila::vacio:
            // Two gaps are counted: paint moves this card down by one, and tarjeta takes the other
            // off the bottom.
            return {m_ancho, int(QFontMetricsF(taFuente(TaEstilo::nota)).height() + 2 * kRelleno + kHueco * 2)};
        case ModeloFilasRevision::Fila::tarea: {
            const double linea = QFontMetricsF(taFuente(TaEstilo::subencabezado)).height();
            const double detalle = QFontMetricsF(taFuente(TaEstilo::nota)).height();
            const int n = int(titulo(f.t->titulo, anchoTitulo()).size());
            // Rounded up, so that the fractions in the padding and the font heights do not cut the
            // last line.
            return {m_ancho, int(std::ceil(2 * kRelleno + n * linea + 2 + detalle + kHueco))};
        }
        case ModeloFilasRevision::Fila::habito:
            // Habits with a quantity of 2 or more get a taller row: 64 + 6 = 70 against 56 + 6 =
            // 62.
            return {m_ancho, (f.h.habito.cantidad >= 2 ? 64 : 56) + int(kHueco)};
        }
        return {m_ancho, 20};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasRevision::Fila &f = m_modelo.fila(i.row());
        // The painter is shared by all the rows, so the font, pen and hint changed here are
        // restored before the next one is painted.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF c = tarjeta(o.rect);
        switch (f.tipo) {
        case ModeloFilasRevision::Fila::cabecera: {
            const QRectF cab(c.left() + 2, c.top(), c.width() - 4, kAltoCabecera);
            double x = cab.left();
            if (f.icono) {
                p->setFont(TaIconos::fuente(12, true));
                p->setPen(f.color.actual());
                p->drawText(QRectF(x, cab.top(), 16, cab.height()), Qt::AlignCenter, TaIconos::glifo(*f.icono));
                // 16 for the icon and 6 of space. A header without an icon starts its text at the
                // left edge instead.
                x += 22;
            }
            taEstilo(*p, TaEstilo::seccion, f.color);
            // The count is part of the elided string, so a title too long for the row loses its
            // count first.
            p->drawText(QRectF(x, cab.top(), cab.right() - x, cab.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(f.texto + QStringLiteral("  ") + QString::number(f.conteo), Qt::ElideRight,
                                                    int(cab.right() - x)));
            break;
        }
        case ModeloFilasRevision::Fila::vacio: {
            const QRectF r = c.adjusted(0, kHueco, 0, 0);
            pintarTarjeta(*p, r, false);
            taEstilo(*p, TaEstilo::nota, TaColor::etiqueta2());
            p->drawText(r.adjusted(kRelleno, 0, -kRelleno, 0), Qt::AlignLeft | Qt::AlignVCenter, f.texto);
            break;
        }
        case ModeloFilasRevision::Fila::tarea:
            pintarTarea(*p, c, f);
            break;
        case ModeloFilasRevision::Fila::habito:
            // Habit rows reach 8 further out on each side than the cards. rectMarca repeats this
            // same adjustment to find the painted button, so the two must change together.
            pintarFilaHabito(*p, QRectF(o.rect).adjusted(kMargen - 8, 0, -(kMargen - 8), -kHueco), f.h);
            break;
        }
        p->restore();
    }

    // The row card: the surface with its hairline, tinted with the accent when chosen.
    static void pintarTarjeta(QPainter &p, const QRectF &r, bool elegida)
    {
        // The 0.5 pen is centred on the outline, so pulling the shape in by 0.25 keeps the whole
        // hairline inside the rectangle.
        QPainterPath forma = TaPintura::redondeado(r.adjusted(0.25, 0.25, -0.25, -0.25), 16);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawPath(forma);
        if (elegida)
            p.fillPath(forma, TaColor::tinte(TaColor::marca()).actual());
    }

    void pintarTarea(QPainter &p, const QRectF &c, const ModeloFilasRevision::Fila &f) const
    {
        pintarTarjeta(p, c, f.elegida);
        const Tarea &t = *f.t;
        const QStringList lineas = titulo(t.titulo, anchoTitulo());
        const double hLinea = QFontMetricsF(taFuente(TaEstilo::subencabezado)).height();
        const double hDetalle = QFontMetricsF(taFuente(TaEstilo::nota)).height();
        // The title lines, a space of 2 and the detail line form one block that is centred in the
        // card; sizeHint adds up the same parts.
        const double alto = lineas.size() * hLinea + 2 + hDetalle;
        const double y0 = c.top() + (c.height() - alto) / 2;
        // The check; a changed one is replaced: the old symbol shrinks away as the new one grows in.
        p.setFont(TaIconos::fuente(18, true));
        const QRectF caja(c.left() + kRelleno, c.center().y() - 12, 20, 24);
        // Moving the origin to the centre of the box before scaling and back afterwards makes the
        // symbol shrink and grow around its own centre instead of sliding towards the corner.
        const auto simbolo = [&](bool elegida, double escala, double opacidad) {
            p.save();
            p.setOpacity(opacidad);
            p.translate(caja.center());
            p.scale(escala, escala);
            p.translate(-caja.center());
            p.setPen((elegida ? TaColor::marca() : TaColor::etiqueta3()).actual());
            p.drawText(caja, Qt::AlignCenter,
                       TaIconos::glifo(elegida ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle")));
            p.restore();
        };
        // The row already holds the new choice, so its opposite is the old symbol. Halfway, at
        // 0.5, both are drawn at scale 0.8 and opacity 0.5; at 1 the old one has faded out and the
        // new one is full size.
        if (m_avance < 1 && m_cambiando.contains(t.id)) {
            simbolo(!f.elegida, 1 - 0.4 * m_avance, 1 - m_avance);
            simbolo(f.elegida, 0.6 + 0.4 * m_avance, m_avance);
        } else {
            simbolo(f.elegida, 1, 1);
        }
        // The same 18 + 9.12 that anchoTitulo subtracts, so the text ends at the card's right
        // padding.
        const double x = c.left() + kRelleno + 18 + 9.12;
        taEstilo(p, TaEstilo::subencabezado, TaColor::etiqueta());
        for (int i = 0; i < lineas.size(); ++i)
            p.drawText(QRectF(x, y0 + i * hLinea, anchoTitulo(), hLinea), Qt::AlignLeft | Qt::AlignVCenter, lineas[i]);
        const double yd = y0 + lineas.size() * hLinea + 2;
        const QColor naranja = TaColor::naranja().actual();
        p.setFont(TaIconos::fuente(10, true));
        p.setPen(naranja);
        p.drawText(QRectF(x, yd, 12, hDetalle), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("calendar.badge.exclamationmark")));
        taEstilo(p, TaEstilo::nota, TaColor::naranja());
        const QString detalle = (t.venceTs ? etiquetaVenceUI(*t.venceTs) : QStringLiteral("Sin fecha")) + QStringLiteral("  · ") +
                                listaTareaAtrasada(t.origen);
        // The text starts 17 in, past the 12 of the icon and 5 of space, and its width is
        // shortened by the same 17.
        p.drawText(QRectF(x + 17, yd, anchoTitulo() - 17, hDetalle), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(detalle, Qt::ElideRight, int(anchoTitulo() - 17)));
    }

private:
    const ModeloFilasRevision &m_modelo;
    int m_ancho = 520;
    QSet<QString> m_cambiando;
    // At 1 no replacement is running, which is the resting state. The habits sheet never changes
    // it.
    double m_avance = 1;
};

namespace {

// What both sheets' lists do with their viewport's events: a resize lays the rows out again at
// the new width; the pointer shows a hand over a row's clickable part (`sobre`), and a left
// click released there runs `pulsar` and is taken.
bool eventoLista(QListView *lista, DelegadoRevision *delegado, QEvent *e,
                 const std::function<bool(const QModelIndex &, QPointF)> &sobre,
                 const std::function<void(const QModelIndex &)> &pulsar)
{
    if (e->type() == QEvent::Resize) {
        // The width goes in before the layout because the layout asks sizeHint for the heights,
        // and a new width can turn a one-line title into two. The event is not taken, so the view
        // still handles its own resize.
        delegado->setAncho(lista->viewport()->width());
        lista->doItemsLayout();
    } else if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        // indexAt gives an invalid index below the last row; that is tested first, so `sobre` can
        // rely on a real row.
        const QModelIndex i = lista->indexAt(me->position().toPoint());
        const bool encima = i.isValid() && sobre(i, me->position());
        lista->viewport()->setCursor(encima ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (encima && e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            pulsar(i);
            // Taking the release keeps the list view from handling the same click as well. Moves,
            // other buttons and clicks outside the clickable part go on to the view.
            return true;
        }
    }
    return false;
}

// Both sheets' page under their header and bar: the list of rows 12 below them, its clicks to the
// sheet.
QWidget *paginaRevision(QDialog *hoja, const QString &nombre, QListView *&lista, ModeloFilasRevision *&modelo,
                        DelegadoRevision *&delegado)
{
    auto *pagina = new QWidget(hoja);
    auto *vp = new QVBoxLayout(pagina);
    vp->setContentsMargins(0, 12, 0, 0);
    // The three references are the sheet's own members, null until this call, so nothing that
    // touches the list, model or delegate may run before the page is built.
    lista = listaFilasHoja(pagina, nombre, hoja, modelo, delegado);
    vp->addWidget(lista);
    return pagina;
}

} // namespace

// --- overdue review ---------------------------------------------------------------------------

HojaAtrasadasTrabajo::HojaAtrasadasTrabajo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hojaAtrasadas"));
    setWindowTitle(QStringLiteral("Atrasadas"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new CabeceraHojaTrabajo(QStringLiteral("Atrasadas"), QStringLiteral("Elige cuáles traer a hoy"),
                                         QStringLiteral("exclamationmark.circle.fill"), TaColor::naranja(), this));
    // The selection bar.
    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("atrasadas.barra"));
    barra->setAutoFillBackground(true);
    auto *hb = new QHBoxLayout(barra);
    hb->setContentsMargins(16, 6, 16, 6);
    hb->setSpacing(6);
    m_todas = new QPushButton(QStringLiteral("Todas"), barra);
    m_ninguna = new QPushButton(QStringLiteral("Ninguna"), barra);
    for (QPushButton *b : {m_todas, m_ninguna}) {
        // Inside a dialog, push buttons are auto-default, so Return could press "Todas" or
        // "Ninguna" instead of the sheet's main button.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        hb->addWidget(b);
    }
    connect(m_todas, &QPushButton::clicked, this, [this] {
        QSet<QString> todas;
        for (const TareaPtr &t : m_atrasadas)
            todas.insert(t->id);
        // The new choice is exactly the listed tasks, so an id kept from an earlier list and no
        // longer shown drops out here.
        elegir(todas);
    });
    connect(m_ninguna, &QPushButton::clicked, this, [this] { elegir({}); });
    hb->addStretch(1);
    m_cuenta = new QLabel(barra);
    m_cuenta->setObjectName(QStringLiteral("atrasadas.cuenta"));
    taEstilo(m_cuenta, TaEstilo::nota, TaColor::etiqueta2());
    hb->addWidget(m_cuenta);
    v->addWidget(barra);
    auto *linea = new QWidget(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(QStringLiteral("background: palette(mid);"));
    v->addWidget(linea);

    v->addWidget(paginaRevision(this, QStringLiteral("atrasadas.lista"), m_lista, m_modelo, m_delegado), 1);

    m_pie = new PieHojaTrabajo(
        textoBoton(), false, [this] { reject(); },
        [this] {
            // Guards the action itself as well as the button's enabled state, so an empty choice
            // neither calls onTraer nor closes the sheet.
            if (m_elegidas.isEmpty())
                return;
            if (onTraer)
                onTraer(m_elegidas);
            // The ids are handed over before the sheet closes. accept is not overridden here, so
            // this way out does not run onCancelar.
            accept();
        },
        this);
    v->addWidget(m_pie);
    taHoja(this, TaHoja::mediana);
    m_cambio = new TaValorAnimado(1, this);
    // The checks are painted, so each step of the value has to repaint the viewport to be seen.
    connect(m_cambio, &TaValorAnimado::cambio, this, [this](double v) {
        m_delegado->setAvance(v);
        m_lista->viewport()->update();
    });
    // Comes last because it writes to the buttons, the count, the footer, the model and the
    // delegate, all of which must exist.
    refrescar();
}

void HojaAtrasadasTrabajo::fijar(const QList<TareaPtr> &atrasadas)
{
    m_atrasadas = atrasadas;
    refrescar();
}

void HojaAtrasadasTrabajo::alternar(const QString &id)
{
    // Works on a copy: elegir needs the old choice still in m_elegidas to find out which rows
    // flip.
    QSet<QString> nuevas = m_elegidas;
    if (!nuevas.remove(id))
        nuevas.insert(id);
    elegir(nuevas);
}

// The one place where the choice changes, whether from a click on a row, "Todas" or "Ninguna", so
// the animation, the count and the buttons stay in step.
void HojaAtrasadasTrabajo::elegir(const QSet<QString> &elegidas)
{
    // The rows whose choice flips replace their check (0.26 s eased out; at once with reduced motion).
    QSet<QString> cambian;
    // Compared before m_elegidas is overwritten. Going from {a, b} to {b, c} with all three listed
    // flips a and c and leaves b still.
    for (const TareaPtr &t : std::as_const(m_atrasadas))
        if (elegidas.contains(t->id) != m_elegidas.contains(t->id))
            cambian.insert(t->id);
    m_elegidas = elegidas;
    if (!cambian.isEmpty()) {
        m_cambio->fijar(0);
        // The changing rows must be set before the value starts towards 1. If it got there at once
        // and they were set afterwards, the progress would stay at 0 and the old checks would
        // remain painted. A second change during the animation replaces the set, so the rows of
        // the first jump to their final check.
        m_delegado->setCambiando(std::move(cambian), 0);
        m_cambio->ir(1, TaMovimiento::kResaltadoMs);
    }
    refrescar();
}

bool HojaAtrasadasTrabajo::animando() const
{
    return m_cambio->animando();
}

QString HojaAtrasadasTrabajo::textoBoton() const
{
    return textoBotonAtrasadas(m_elegidas.size());
}

QString HojaAtrasadasTrabajo::textoCuenta() const
{
    return QString::number(m_elegidas.size()) + QStringLiteral(" de ") + QString::number(m_atrasadas.size());
}

void HojaAtrasadasTrabajo::refrescar()
{
    // With 3 tasks and 3 chosen "Todas" is off. With no tasks and nothing chosen 0 equals 0, so
    // both buttons are off.
    m_todas->setEnabled(m_elegidas.size() != m_atrasadas.size());
    m_ninguna->setEnabled(!m_elegidas.isEmpty());
    m_cuenta->setText(textoCuenta());
    m_pie->aceptar()->setText(textoBoton());
    m_pie->setHabilitado(!m_elegidas.isEmpty());
    // The rows are rebuilt from the two members each time, so the painted choice cannot drift from
    // m_elegidas.
    QList<ModeloFilasRevision::Fila> filas;
    for (const TareaPtr &t : m_atrasadas) {
        ModeloFilasRevision::Fila f;
        f.tipo = ModeloFilasRevision::Fila::tarea;
        f.t = t;
        f.elegida = m_elegidas.contains(t->id);
        filas.append(f);
    }
    m_delegado->setAncho(m_lista->viewport()->width());
    m_modelo->cambiar(std::move(filas));
}

QRect HojaAtrasadasTrabajo::rectTarea(const QString &id) const
{
    // Uses the same card rectangle as painting and clicking, in viewport coordinates, rounded
    // outwards to whole pixels.
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->fila(i).t && m_modelo->fila(i).t->id == id)
            return DelegadoRevision::tarjeta(m_lista->visualRect(m_modelo->index(i))).toAlignedRect();
    return {};
}

bool HojaAtrasadasTrabajo::eventFilter(QObject *o, QEvent *e)
{
    // The whole card is clickable but the margins and the gap below it are not. Every row of this
    // sheet is made by refrescar with a task, so t can be followed without a check.
    if (o == m_lista->viewport() &&
        eventoLista(
            m_lista, m_delegado, e,
            [this](const QModelIndex &i, QPointF p) { return DelegadoRevision::tarjeta(m_lista->visualRect(i)).contains(p); },
            [this](const QModelIndex &i) { alternar(m_modelo->fila(i.row()).t->id); }))
        return true;
    return QDialog::eventFilter(o, e);
}

// Escape and closing the window arrive here too, as QDialog routes both through reject, so
// onCancelar hears of every cancellation and not just of the button.
void HojaAtrasadasTrabajo::reject()
{
    if (onCancelar)
        onCancelar();
    QDialog::reject();
}

// The router's entry (declared with the other sheets in HojasTrabajo.h): the model's overdue
// tasks, followed while it is open; the chosen ones brought to today in the user's name.
QDialog *hojaAtrasadasTrabajo(TrabajoModelo &m, QWidget *padre)
{
    auto *h = new HojaAtrasadasTrabajo(padre);
    taHojaDeVentana(h);
    QPointer<TrabajoModelo> modelo(&m);
    h->fijar(m.vencidas());
    // The sheet is the connection's context, so Qt drops the connection when the sheet is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(&m, &TrabajoModelo::cambio, h, [h, modelo] {
        if (modelo)
            h->fijar(modelo->vencidas());
    });
    // The QPointer turns null if the model is destroyed first, in which case the choice is dropped
    // without a call. The user's id is read at the moment of the click.
    h->onTraer = [modelo](const QSet<QString> &ids) {
        if (modelo)
            modelo->tareas().traerAHoy(ids, modelo->miUid());
    };
    return h;
}

// --- all habits -------------------------------------------------------------------------------

HojaTodosHabitosTrabajo::HojaTodosHabitosTrabajo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hojaTodosHabitos"));
    setWindowTitle(QStringLiteral("Todos mis hábitos"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new CabeceraHojaTrabajo(QStringLiteral("Todos mis hábitos"), QStringLiteral("Activos, agrupados por frecuencia"),
                                         QStringLiteral("list.bullet.rectangle"), TaColor::marca(), this));
    v->addWidget(paginaRevision(this, QStringLiteral("todosHabitos.lista"), m_lista, m_modelo, m_delegado), 1);
    // Both footer actions lead to reject, and the cancel button is hidden because there is nothing
    // to cancel. onCerrar thus runs whichever way the sheet is closed.
    auto *pie = new PieHojaTrabajo(QStringLiteral("Listo"), true, [this] { reject(); }, [this] { reject(); }, this);
    pie->cancelar()->hide();
    v->addWidget(pie);
    taHoja(this, TaHoja::mediana);
}

// Flattens the two scopes into one list of rows, personal first. Nothing is kept apart from the
// rows, so a change means calling this again with complete data.
void HojaTodosHabitosTrabajo::fijar(DatosTodosHabitos datos)
{
    using F = ModeloFilasRevision::Fila;
    QList<F> filas;
    const auto ambito = [&](const QString &titulo, const QList<GrupoHabitos> &grupos, const QString &icono, const TaColor &color,
                            const QString &vacio) {
        // An empty scope still gets its header, with a count of 0, and a card with its message, so
        // the sheet never drops a section.
        if (grupos.isEmpty()) {
            F cab;
            cab.tipo = F::cabecera;
            cab.texto = titulo;
            cab.icono = icono;
            cab.color = color;
            filas.append(cab);
            F v;
            v.tipo = F::vacio;
            v.texto = vacio;
            filas.append(v);
            return;
        }
        for (const GrupoHabitos &g : grupos) {
            F cab;
            cab.tipo = F::cabecera;
            // Only the first group carries the scope's title and icon. Two groups titled X and Y
            // under "MIS HÁBITOS" give "MIS HÁBITOS · X" and then plain "Y".
            cab.texto = g.esPrimero ? titulo + QStringLiteral(" · ") + g.titulo : g.titulo;
            if (g.esPrimero)
                cab.icono = icono;
            cab.color = color;
            cab.conteo = int(g.items.size());
            filas.append(cab);
            for (const Habito &h : g.items) {
                F f;
                f.tipo = F::habito;
                f.h.habito = h;
                // A habit without an entry in cuentas gets the default pair, so it shows 0 and 0.
                const auto c = datos.cuentas.value(h.id);
                f.h.n = c.first;
                f.h.racha = c.second;
                filas.append(f);
            }
        }
    };
    ambito(QStringLiteral("MIS HÁBITOS"), datos.personales, QStringLiteral("person.crop.circle.fill"), TaColor::marca(),
           QStringLiteral("Aún no tienes hábitos personales"));
    ambito(QStringLiteral("HÁBITOS DEL EQUIPO"), datos.equipo, QStringLiteral("person.2.fill"), tealTrabajo(),
           QStringLiteral("El equipo aún no tiene hábitos"));
    m_delegado->setAncho(m_lista->viewport()->width());
    // Marking a habit usually leaves the number of rows as it was, so the list is changed in place
    // and the reader keeps their position.
    m_modelo->cambiar(std::move(filas));
}

QStringList HojaTodosHabitosTrabajo::textosFilas() const
{
    // Header texts join title and count with one space, while the painted header uses two, so "MIS
    // HÁBITOS 0" here is not the exact painted string.
    QStringList l;
    for (const ModeloFilasRevision::Fila &f : m_modelo->filas())
        l.append(f.tipo == ModeloFilasRevision::Fila::cabecera ? f.texto + QLatin1Char(' ') + QString::number(f.conteo)
                 : f.tipo == ModeloFilasRevision::Fila::habito ? f.h.habito.nombre
                                                               : f.texto);
    return l;
}

QRect HojaTodosHabitosTrabajo::rectMarca(const QString &habitoId) const
{
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->fila(i).tipo == ModeloFilasRevision::Fila::habito && m_modelo->fila(i).h.habito.id == habitoId) {
            const QRect fila = m_lista->visualRect(m_modelo->index(i));
            // The row's rectangle gets the same insets as in paint, 16 - 8 = 8 at each side and
            // 6.08 below, before the button's place is worked out inside it. An id that is not
            // listed gives an empty rectangle.
            return rectMarcaHabito(QRectF(fila).adjusted(kMargen - 8, 0, -(kMargen - 8), -kHueco)).toAlignedRect();
        }
    return {};
}

bool HojaTodosHabitosTrabajo::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lista->viewport() &&
        eventoLista(
            m_lista, m_delegado, e,
            [this](const QModelIndex &i, QPointF p) {
                const ModeloFilasRevision::Fila &f = m_modelo->fila(i.row());
                // Just the mark button reacts, not the whole row. The kind is tested first, so
                // headers and empty cards are never looked up by a habit id.
                return f.tipo == ModeloFilasRevision::Fila::habito && rectMarca(f.h.habito.id).contains(p.toPoint());
            },
            [this](const QModelIndex &i) {
                if (onMarcar)
                    onMarcar(m_modelo->fila(i.row()).h.habito);
            }))
        return true;
    return QDialog::eventFilter(o, e);
}

// onCerrar runs before the dialog closes, while the sheet is still open.
void HojaTodosHabitosTrabajo::reject()
{
    if (onCerrar)
        onCerrar();
    QDialog::reject();
}

// The router's entry (declared in HojasTrabajo.h): the model's habits after its search, for its
// selected day, followed while it is open; a mark goes to the habit store for that day.
QDialog *hojaTodosHabitosTrabajo(TrabajoModelo &m, QWidget *padre)
{
    auto *h = new HojaTodosHabitosTrabajo(padre);
    taHojaDeVentana(h);
    QPointer<TrabajoModelo> modelo(&m);
    // Used for the first fill and again on every change signal. It gathers groups, counts and
    // streaks anew each time, so the sheet never mixes old and new data.
    const auto llenar = [h, modelo] {
        if (!modelo)
            return;
        DatosTodosHabitos d;
        d.personales = modelo->gruposPorFrecuencia(modelo->habitosFiltrados(modelo->habitos().personales()), QStringLiteral("p"));
        d.equipo = modelo->gruposPorFrecuencia(modelo->habitosFiltrados(modelo->habitos().empresa()), QStringLiteral("e"));
        // Goes through pointers to both lists, so the groups are not copied just to be read. Both
        // scopes share one table keyed by habit id.
        for (const QList<GrupoHabitos> *gs : {&d.personales, &d.equipo})
            for (const GrupoHabitos &g : *gs)
                for (const Habito &x : g.items)
                    d.cuentas.insert(x.id, {modelo->habitos().n(x, modelo->dia()), modelo->habitos().racha(x, modelo->dia())});
        h->fijar(std::move(d));
    };
    llenar();
    QObject::connect(&m, &TrabajoModelo::cambio, h, llenar);
    // The day is read at the click, not when the sheet was opened. The sheet does not touch its
    // own row here; the new mark shows when the model signals the change and llenar runs again.
    h->onMarcar = [modelo](const Habito &x) {
        if (modelo)
            modelo->habitos().marcar(x, modelo->dia());
    };
    return h;
}

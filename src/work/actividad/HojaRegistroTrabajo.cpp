/*
 * Shows the recorded activity of one work area as a dialog with a filter bar, rows grouped by day
 * and a closing footer. The store signals changes, and refrescar() answers by rebuilding the
 * selector, filtering the entries, choosing one of four pages and handing fresh rows to the model.
 * A delegate measures and paints those rows with geometry helpers that the event filter also uses
 * for its hit tests, so what is drawn and what reacts stay together. Clicks and the menu lead to
 * abrir(), which closes the dialog when the caller could open the entry and otherwise finds a
 * reason to show.
 */
#include "work/actividad/HojaRegistroTrabajo.h"

#include "media/imagenes/TaPintorImagenes.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/actividad/EvidenciasTrabajo.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Row geometry in pixels. The text column starts at 9.12 + 24 + 9.12 = 42.24, which the integer
// code below truncates to 42.
constexpr double kMargenH = 9.12;
constexpr double kMargenV = 6.08;
constexpr double kIcono = 24;
constexpr int kAnchoAbrir = 74;
constexpr int kAltoGrupo = 30;
// Other members write the entries: what is laid out is bounded.
constexpr qsizetype kMaxNota = 600;
constexpr qsizetype kMaxLinea = 200;

// `puntos` of the design, which are the screen's pixels: Qt's points are three quarters of them
// (taFuente's scale). Taken as Qt points the sheet's lines were a third larger than meant.
QFont fuente(const QFont &base, double puntos)
{
    QFont f(base);
    // An 11 becomes 8.25 points, which at 96 dots per inch is 11 pixels again.
    f.setPointSizeF(puntos * 0.75);
    return f;
}

const TaColor &secundario()
{
    static const TaColor c = TaColor::etiqueta2();
    return c;
}

const TaColor &tenue()
{
    static const TaColor c = TaColor::etiqueta3();
    return c;
}

} // namespace

// The list's rows: a day's title, an entry, or the footer after the last day.
struct FilaRegistroTrabajo {
    // refrescar() fills this struct by position, so a change in the order of the fields has to be
    // repeated there.
    enum Tipo { grupo, entrada, pie } tipo = entrada;
    QString texto;   // grupo: title; pie: the footer
    // The number of entries of the day, drawn at the right of a title row; 0 in the other kinds.
    int cuenta = 0;
    EntradaActividad e;
    EvidenciasTrabajo evidencias;   // laid out once, when the rows are set
};

// Supplies the rows and their plain text. The delegate draws from the row itself, so this text
// serves accessibility tools and other readers of the role, not the painting.
class ModeloFilasRegistro : public ModeloFilasHoja<FilaRegistroTrabajo> {
public:
    using ModeloFilasHoja::ModeloFilasHoja;

protected:
    QVariant dato(const Fila &f, int rol) const override
    {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return f.tipo == Fila::entrada ? f.e.titulo : f.texto;
        return {};
    }
};

namespace {

// Paints the rows and measures them (the texts wrap to the list's width).
class DelegadoRegistro : public QStyledItemDelegate {
public:
    // The model is kept by reference, so it has to live as long as this delegate is in use. The
    // view serves as parent, as the source of the row width and as the argument of the image
    // painter.
    DelegadoRegistro(const ModeloFilasRegistro &m, ModoActividad modo, QString miUid,
                     std::function<QString(const QString &)> nombreDe, bool conAbrir, QAbstractItemView *vista)
        : QStyledItemDelegate(vista), m_modelo(m), m_modo(modo), m_miUid(std::move(miUid)),
          m_nombreDe(std::move(nombreDe)), m_conAbrir(conAbrir), m_vista(vista), m_imagenes(vista)
    {
    }

    struct Textos {
        QString principal, nota, lugar, hora;
    };
    // Used by both the measuring and the painting code, so the two agree on which lines exist. A
    // note equal to the title is dropped, and an entry without a timestamp gets no time line.
    Textos textos(const EntradaActividad &e) const
    {
        Textos t;
        t.principal = lineaPrincipalActividad(e, m_miUid, m_nombreDe);
        if (!e.nota.isEmpty() && e.nota != e.titulo)
            t.nota = TaIdentidad::acotado(e.nota, kMaxNota);
        t.lugar = TaIdentidad::acotado(lugarActividad(m_modo, e), kMaxLinea);
        if (e.ts)
            t.hora = fechaUI(*e.ts, true);
        return t;
    }
    // A row has the button only if the dialog was given an opener and the entry names a document.
    bool tieneAbrir(const EntradaActividad &e) const { return m_conAbrir && !e.docId.isEmpty(); }
    // QRect::right() is the last pixel inside the rectangle. For a row 600 wide at the origin, x
    // is 599 - 9 - 74 = 516 and y is 6. Painting and clicks both take the position from here.
    QRect rectAbrir(const QRect &fila) const
    {
        return QRect(fila.right() - int(kMargenH) - kAnchoAbrir, fila.top() + int(kMargenV), kAnchoAbrir, 24);
    }
    // A row 600 wide leaves 600 - 51 = 549 for the text, or 549 - 83 = 466 beside the button. The
    // floor of 40 keeps the wrap width positive in a very narrow row.
    int anchoTexto(int ancho, const EntradaActividad &e) const
    {
        return std::max(40, ancho - int(2 * kMargenH + kIcono + kMargenH) - (tieneAbrir(e) ? kAnchoAbrir + 9 : 0));
    }
    // The large height only gives the wrapped text room to grow; the result is the height it
    // really takes.
    static int alto(const QFont &f, int ancho, const QString &s)
    {
        return QFontMetrics(f).boundingRect(QRect(0, 0, ancho, 100000), Qt::TextWordWrap, s).height();
    }

    // The text column's height in a row of `ancho`, and where the evidence line starts (from the
    // column's top; -1 without evidence).
    struct Columna {
        int alto = 0;
        int yEvidencias = -1;
    };
    // Adds up the lines in the order paint() draws them, with 2 pixels between them, so a line
    // added or removed there needs the same change here. With text lines of 14 and 13 and no note
    // or time, the column is 29 high and the evidence starts at 31; a thumbnail line, 59 high,
    // makes it 90.
    Columna columna(const QFont &base, int ancho, const ModeloFilasRegistro::Fila &f) const
    {
        const Textos t = textos(f.e);
        const int tw = anchoTexto(ancho, f.e);
        const QFont f11 = fuente(base, 11), f10 = fuente(base, 10);
        Columna c;
        c.alto = alto(f11, tw, t.principal);
        if (!t.nota.isEmpty())
            c.alto += 2 + alto(f10, tw, t.nota);
        c.alto += 2 + QFontMetrics(f10).height();
        if (!t.hora.isEmpty())
            c.alto += 2 + QFontMetrics(f10).height();
        if (!f.evidencias.vacia()) {
            c.yEvidencias = c.alto + 2;
            c.alto = c.yEvidencias + int(std::ceil(f.evidencias.tamano().height()));
        }
        return c;
    }
    // Where the evidence line of an entry row sits in the view.
    QPointF origenEvidencias(const QFont &base, const QRect &r, const ModeloFilasRegistro::Fila &f) const
    {
        // Callers check first that the row has evidence, because yEvidencias would be -1
        // otherwise.
        const Columna c = columna(base, r.width(), f);
        return {r.left() + kMargenH + kIcono + kMargenH, r.top() + int(kMargenV) + double(c.yEvidencias)};
    }

    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasRegistro::Fila &f = m_modelo.fila(i.row());
        // The rows take the viewport's width (less once the vertical scroll bar shows): never wider.
        const int visible = m_vista ? m_vista->viewport()->width() : 0;
        // While the viewport has no width yet, the option's rectangle is used, then the stored
        // default. The result is at least 200.
        const int ancho = std::max(200, visible > 0 ? visible : o.rect.width() > 0 ? o.rect.width() : m_ancho);
        if (f.tipo == ModeloFilasRegistro::Fila::grupo)
            return {ancho, kAltoGrupo};
        // Matches the insets used in paint(): 10 at each side, 8 above and 8 below.
        if (f.tipo == ModeloFilasRegistro::Fila::pie)
            return {ancho, alto(fuente(o.font, 10), ancho - 20, f.texto) + 16};
        // A short text still leaves room for the 24-pixel icon. A column 90 high gives a row of 90
        // + 12 = 102.
        return {ancho, std::max(int(kIcono), columna(o.font, ancho, f).alto) + int(2 * kMargenV)};
    }

    // Titles and the footer are drawn first and return early. Each exit restores the painter, so
    // no pen, font or hint leaks into the next row.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasRegistro::Fila &f = m_modelo.fila(i.row());
        const QRect r = o.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor etiqueta = TaColor::etiqueta().actual();
        if (f.tipo == ModeloFilasRegistro::Fila::grupo) {
            const QColor gris = TaColor(QColor(0x98, 0x98, 0x9D), QColor(0x8E, 0x8E, 0x93)).actual();
            TaIconos::icono(QStringLiteral("calendar"), gris, 14).paint(p, QRect(r.left() + 10, r.top() + 9, 14, 14));
            QFont fb = fuente(o.font, 10);
            fb.setWeight(QFont::DemiBold);
            p->setFont(fb);
            p->setPen(gris);
            p->drawText(QRect(r.left() + 30, r.top(), r.width() - 80, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        f.texto);
            // The count shares the row with the title, whose rectangle stops 50 pixels short of
            // the right edge to leave it space.
            p->drawText(QRect(r.left(), r.top(), r.width() - 12, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                        QString::number(f.cuenta));
            p->restore();
            return;
        }
        if (f.tipo == ModeloFilasRegistro::Fila::pie) {
            p->setFont(fuente(o.font, 10));
            p->setPen(tenue().actual());
            p->drawText(r.adjusted(10, 8, -10, -8), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, f.texto);
            p->restore();
            return;
        }
        if (o.state & QStyle::State_MouseOver)
            p->fillRect(r, TaColor::relleno().actual());
        // An invalid m_pulsada matches no row, so nothing is highlighted while nothing is held.
        if (QPersistentModelIndex(i) == m_pulsada)   // held: the options open at 0.35 s
            p->fillPath(TaPintura::redondeado(QRectF(r).adjusted(2, 1, -2, -1), 8),
                        TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.07));
        const EntradaActividad &e = f.e;
        const QString tipo = tipoEfectivoActividad(e.tipo, e.accion);
        IconoTrabajo::pintar(*p, QPointF(r.left() + kMargenH, r.top() + kMargenV), iconoActividad(tipo),
                             colorModoActividad(m_modo), kIcono);
        const Textos t = textos(e);
        const int x = r.left() + int(kMargenH + kIcono + kMargenH);
        const int tw = anchoTexto(r.width(), e);
        int y = r.top() + int(kMargenV);
        const QFont f11 = fuente(o.font, 11), f10 = fuente(o.font, 10);
        // Draws one text and moves y below it, plus the 2-pixel gap. Wrapped texts use the same
        // alto() as the measurement; the others are cut to one line with an ellipsis.
        const auto linea = [&](const QFont &fu, const QColor &c, const QString &s, bool ajustar) {
            p->setFont(fu);
            p->setPen(c);
            if (ajustar) {
                const int h = alto(fu, tw, s);
                p->drawText(QRect(x, y, tw, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
                y += h + 2;
            } else {
                const QFontMetrics fm(fu);
                p->drawText(QRect(x, y, tw, fm.height()), Qt::AlignLeft | Qt::AlignTop, fm.elidedText(s, Qt::ElideRight, tw));
                y += fm.height() + 2;
            }
        };
        linea(f11, etiqueta, t.principal, true);
        if (!t.nota.isEmpty())
            linea(f10, secundario().actual(), t.nota, true);
        // The place is drawn even when empty, because columna() counts its line unconditionally.
        linea(f10, secundario().actual(), t.lugar, false);
        if (!t.hora.isEmpty())
            linea(f10, tenue().actual(), t.hora, false);
        // By now y has reached the evidence offset that columna() computes. The hovered item is
        // passed only to its own row; the others get -1.
        if (!f.evidencias.vacia())
            f.evidencias.pintar(*p, QPointF(x, y), &m_imagenes, i, QPersistentModelIndex(i) == m_encima ? m_itemEncima : -1);
        if (tieneAbrir(e)) {
            const QRect b = rectAbrir(r);
            const QColor marca = TaColor::marca().actual();
            TaIconos::icono(QStringLiteral("arrow.up.forward.square"), marca, 14).paint(p, QRect(b.left() + 6, b.top() + 5, 14, 14));
            p->setFont(fuente(o.font, 10));
            p->setPen(marca);
            p->drawText(b.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Abrir"));
        }
        // The separator starts under the text column.
        if (i.row() + 1 < m_modelo.rowCount() && m_modelo.fila(i.row() + 1).tipo == ModeloFilasRegistro::Fila::entrada) {
            // Drawn only between two entries, so the last one before a title or the footer has
            // none. 42.24 is margin, icon and margin.
            p->setPen(QPen(TaColor::separador().actual(), 0.5));
            p->drawLine(QPointF(r.left() + 42.24, r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
        }
        p->restore();
    }
    void setAncho(int a) { m_ancho = a; }
    // The row held down and the evidence item under the pointer (painted with their highlights).
    void setPulsada(const QModelIndex &i) { m_pulsada = i; }
    const QPersistentModelIndex &pulsada() const { return m_pulsada; }
    // Stores the pair without repainting; the event filter asks the viewport for that.
    void setEncima(const QModelIndex &i, int item)
    {
        m_encima = i;
        m_itemEncima = item;
    }

private:
    const ModeloFilasRegistro &m_modelo;
    ModoActividad m_modo;
    QString m_miUid;
    std::function<QString(const QString &)> m_nombreDe;
    bool m_conAbrir;
    int m_ancho = 600;
    QPointer<QAbstractItemView> m_vista;
    // Mutable because paint() is const while drawing a picture takes a non-const pointer to this
    // object.
    mutable TaPintorImagenes m_imagenes;
    // Persistent indexes follow their row when the model reports a move and turn invalid when it
    // is removed, so a highlight does not jump to another entry.
    QPersistentModelIndex m_pulsada;
    QPersistentModelIndex m_encima;
    int m_itemEncima = -1;
};

} // namespace

// The parameter has been moved into m_in by the time the body runs, so everything below reads from
// m_in.
HojaRegistroTrabajo::HojaRegistroTrabajo(db::Database &db, Entradas entradas, QWidget *parent)
    : QDialog(parent), m_in(std::move(entradas)), m_db(db), m_registro(std::make_unique<RegistroGlobalStore>(db))
{
    setObjectName(QStringLiteral("hojaRegistroTrabajo"));
    setWindowTitle(QStringLiteral("Actividad"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new CabeceraHojaTrabajo(QStringLiteral("Actividad"),
                                         QStringLiteral("Lo que ha pasado en ") + palabrasModoActividad(m_in.modo),
                                         QStringLiteral("clock.arrow.circlepath"), colorModoActividad(m_in.modo), this));

    // The filter bar.
    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("actividad.barra"));
    auto *hb = new QHBoxLayout(barra);
    hb->setContentsMargins(16, 6, 16, 6);
    hb->setSpacing(6);
    m_mostrar = new QComboBox(barra);
    m_mostrar->setObjectName(QStringLiteral("actividad.mostrar"));
    m_mostrar->setAccessibleName(QStringLiteral("Mostrar"));
    m_mostrar->setToolTip(QStringLiteral("Ver solo lo que pasó de una clase: completadas, comentarios, cambios…"));
    m_mostrar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_buscar = new QLineEdit(barra);
    m_buscar->setObjectName(QStringLiteral("actividad.buscar"));
    m_buscar->setPlaceholderText(QStringLiteral("Buscar en la actividad"));
    m_buscar->setAccessibleName(QStringLiteral("Buscar en la actividad"));
    m_buscar->setClearButtonEnabled(true);
    // Also cuts text set from code, so busqueda() can return less than setBusqueda() was given.
    m_buscar->setMaxLength(200);
    m_buscar->setMaximumWidth(260);
    m_cuenta = new QLabel(barra);
    m_cuenta->setObjectName(QStringLiteral("actividad.cuenta"));
    m_cuenta->setToolTip(QStringLiteral("Entradas visibles"));
    taEstilo(m_cuenta, TaEstilo::nota, secundario());
    hb->addWidget(m_mostrar);
    hb->addWidget(m_buscar, 1);
    hb->addStretch(1);
    hb->addWidget(m_cuenta);
    v->addWidget(barra);

    // The content in its four states.
    m_contenido = new QStackedWidget(this);
    m_cargando = new QLabel(QStringLiteral("Cargando la actividad…"), m_contenido);
    m_cargando->setAlignment(Qt::AlignCenter);
    taEstilo(m_cargando, TaEstilo::nota, TaColor::etiqueta2());
    // Trying again restarts the store with the user and entity it used last.
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudo cargar la actividad"), [this] {
        m_registro->start(m_registro->ultimoUid(), m_registro->ultimaEntidad());
    }, m_contenido);
    m_lista = new QListView(m_contenido);
    m_lista->setObjectName(QStringLiteral("actividad.lista"));
    m_lista->setFrameShape(QFrame::NoFrame);
    // Row heights depend on the wrapped text, so the view must measure them one by one. With
    // Adjust it lays them out again when its width changes.
    m_lista->setUniformItemSizes(false);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events would arrive only while a button is down, and hovering would
    // have no effect.
    m_lista->setMouseTracking(true);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modelo = new ModeloFilasRegistro(m_lista);
    m_lista->setModel(m_modelo);
    // The view does not take ownership of a delegate; having the list as parent is what deletes
    // it. Whether rows can have an "Abrir" button is settled here, from the presence of onAbrir.
    m_lista->setItemDelegate(new DelegadoRegistro(*m_modelo, m_in.modo, m_in.miUid, m_in.nombreDe, bool(m_in.onAbrir),
                                                  m_lista));
    // The mouse and tooltip events of a list go to its viewport, so the filter sits there and
    // works in viewport coordinates.
    m_lista->viewport()->installEventFilter(this);
    pulsacionLargaAbreMenu(m_lista);
    connect(m_lista, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        soltarPulsada();
        // Opened by the hold: letting go afterwards is no click on the row.
        m_tragarSoltar = QApplication::mouseButtons().testFlag(Qt::LeftButton);
        const QModelIndex i = m_lista->indexAt(pos);
        // Titles, the footer and blank space have no menu.
        if (!i.isValid() || m_modelo->fila(i.row()).tipo != ModeloFilasRegistro::Fila::entrada)
            return;
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        llenarMenu(menu, m_modelo->fila(i.row()).e);
        if (menu->isEmpty())
            menu->addAction(QStringLiteral("Nada que hacer con esta entrada"))->setEnabled(false);
        m_menu = menu;
        menu->popup(m_lista->viewport()->mapToGlobal(pos));
    });
    m_vacio = new QWidget(m_contenido);
    auto *vv = new QVBoxLayout(m_vacio);
    m_vacioTexto = new NoDisponibleTrabajo(QString(), QString(), QString(), m_vacio);
    m_verTodo = new QPushButton(QStringLiteral("Ver todo"), m_vacio);
    m_verTodo->setObjectName(QStringLiteral("actividad.verTodo"));
    connect(m_verTodo, &QPushButton::clicked, this, [this] {
        // Both filters are cleared, since either one can be what hides the entries.
        setPestana(PestanaActividad::todo());
        setBusqueda(QString());
    });
    vv->addWidget(m_vacioTexto, 1);
    vv->addWidget(m_verTodo, 0, Qt::AlignHCenter);
    vv->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(m_cargando), static_cast<QWidget *>(m_error),
                       static_cast<QWidget *>(m_lista), m_vacio})
        m_contenido->addWidget(w);
    v->addWidget(m_contenido, 1);

    // The footer: "Cerrar" is the default button (Return), Escape closes too.
    auto *pie = new QWidget(this);
    auto *hp = new QHBoxLayout(pie);
    hp->setContentsMargins(16, 16, 16, 16);
    hp->addStretch(1);
    auto *cerrarB = new QPushButton(QStringLiteral("Cerrar"), pie);
    cerrarB->setObjectName(QStringLiteral("actividad.cerrar"));
    cerrarB->setDefault(true);
    connect(cerrarB, &QPushButton::clicked, this, [this] { cerrar(); });
    hp->addWidget(cerrarB);
    v->addWidget(pie);

    // activated reports choices made by the user. refrescar() empties and refills the box, and a
    // signal for index changes would call back into it each time.
    connect(m_mostrar, &QComboBox::activated, this, [this](int i) {
        const QVariant tab = m_mostrar->itemData(i);
        const QString titulo = m_mostrar->itemData(i, Qt::UserRole + 1).toString();
        Q_UNUSED(tab);
        for (const PestanaActividad &p : pestanasModoActividad(m_in.modo))
            if (p.titulo == titulo)
                return setPestana(p);
        // A title that is not among the mode's own tabs is either the "otros" one or falls back to
        // showing everything.
        setPestana(titulo == PestanaActividad::otros().titulo ? PestanaActividad::otros() : PestanaActividad::todo());
    });
    // refrescar() holds the flag while it works, so a text change in that time does not start a
    // nested pass.
    connect(m_buscar, &QLineEdit::textChanged, this, [this] {
        if (!m_refrescando)
            refrescar();
    });
    connect(m_registro.get(), &RegistroGlobalStore::cambio, this, &HojaRegistroTrabajo::refrescar);
    // Colours are looked up while painting, so a change of appearance needs a repaint but no new
    // rows.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_lista->viewport(), [this] { m_lista->viewport()->update(); });

    taHoja(this, TaHoja::grande);
    refrescar();
    // Started last, with the signal already connected, so a change announced during the start is
    // not missed.
    m_registro->start(m_in.miUid, FiltroEntidadActividad::de(entidadModoActividad(m_in.modo)));
}

HojaRegistroTrabajo::~HojaRegistroTrabajo()
{
    // Raising the number makes a document read still in flight stale, so its answer does nothing
    // to a dialog being torn down.
    ++m_lectura;
    m_registro->stop();
}

void HojaRegistroTrabajo::setPestana(const PestanaActividad &p)
{
    m_pestana = p;
    refrescar();
}

void HojaRegistroTrabajo::setBusqueda(const QString &q)
{
    // setText() signals only a real change; the explicit refresh covers a text equal to the
    // current one.
    m_buscar->setText(q);
    refrescar();
}

QString HojaRegistroTrabajo::busqueda() const
{
    return m_buscar->text();
}

QString HojaRegistroTrabajo::estado() const
{
    const QWidget *w = m_contenido->currentWidget();
    if (w == m_cargando)
        return QStringLiteral("cargando");
    if (w == m_error)
        return QStringLiteral("error");
    if (w == m_lista)
        return QStringLiteral("lista");
    return m_verTodo->isVisible() || !m_verTodo->isHidden() ? QStringLiteral("filtrado") : QStringLiteral("vacio");
}

// Rebuilds the selector, the count and the page from what the store holds now, so it can be called
// again at any time. The counts per tab are taken before the tab and the search apply, so they do
// not shrink while the user types.
void HojaRegistroTrabajo::refrescar()
{
    m_refrescando = true;
    const QList<EntradaActividad> aqui = entradasDeAqui(m_registro->entradas(), m_in.modo, m_in.empresaId);
    const QHash<PestanaActividad, int> conteo = conteoActividad(aqui, m_in.modo);
    m_mostrar->clear();
    for (const PestanaActividad &p : pestanasVisiblesActividad(m_in.modo, conteo, m_pestana)) {
        m_mostrar->addItem(textoOpcionPestana(p, conteo));
        // Kept apart from the label, which is built with the counts, so the activated handler can
        // match on the title alone.
        m_mostrar->setItemData(m_mostrar->count() - 1, p.titulo, Qt::UserRole + 1);
        if (p == m_pestana)
            m_mostrar->setCurrentIndex(m_mostrar->count() - 1);
    }
    m_visibles = visiblesActividad(aqui, m_in.modo, m_pestana, m_buscar->text());
    m_cuenta->setText(QString::number(m_visibles.size()));

    // Loading and error take over the page only when the store holds nothing. With entries at
    // hand, those go on being used during a reload or after a failed one.
    const bool vacio = m_registro->entradas().isEmpty();
    if (m_registro->cargando() && vacio) {
        m_contenido->setCurrentWidget(m_cargando);
    } else if (m_registro->errorMsg() && vacio) {
        m_error->etiquetaMensaje()->setText(*m_registro->errorMsg());
        m_contenido->setCurrentWidget(m_error);
    } else if (!m_visibles.isEmpty()) {
        // Two days with 2 and 1 entries give 2 titles, 3 entries and the footer: 6 rows.
        QList<ModeloFilasRegistro::Fila> filas;
        for (const GrupoDiaActividad &g : porDiaActividad(m_visibles)) {
            filas.append({ModeloFilasRegistro::Fila::grupo, g.titulo, int(g.items.size()), {}});
            for (const EntradaActividad &e : g.items)
                filas.append({ModeloFilasRegistro::Fila::entrada, {}, 0, e, EvidenciasTrabajo(e.urlsEvidencia())});
        }
        filas.append({ModeloFilasRegistro::Fila::pie, piePaginaModoActividad(m_in.modo), 0, {}});
        // Only this branch sets rows; the other pages leave the model as it was.
        m_modelo->fijar(std::move(filas));
        m_contenido->setCurrentWidget(m_lista);
    } else if (aqui.isEmpty()) {
        // There is no entry at all for this area, so no filter could be lifted and the button is
        // hidden.
        m_vacioTexto->fijar(QStringLiteral("Todavía no hay nada aquí"), QStringLiteral("clock.arrow.circlepath"),
                            vacioTextoModoActividad(m_in.modo));
        m_verTodo->hide();
        m_contenido->setCurrentWidget(m_vacio);
    } else {
        m_vacioTexto->fijar(QStringLiteral("Nada con este filtro"), QStringLiteral("line.3.horizontal.decrease.circle"),
                            QStringLiteral("Hay actividad, pero ninguna casa con lo que estás pidiendo."));
        // Showing the button is also what makes estado() report "filtrado".
        m_verTodo->show();
        m_contenido->setCurrentWidget(m_vacio);
    }
    m_refrescando = false;
}

int HojaRegistroTrabajo::filaDe(const QString &entradaId) const
{
    // Titles and the footer hold a default entry, so the kind is checked before the id. An id that
    // is not among the rows gives -1.
    const auto &filas = m_modelo->filas();
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].tipo == ModeloFilasRegistro::Fila::entrada && filas[i].e.id == entradaId)
            return i;
    return -1;
}

// The result is in viewport coordinates, and empty for a bad row, a title, the footer or an entry
// without the button. An empty rectangle contains no point, so the event filter can test a
// position without asking first. The cast holds because the constructor installs this delegate
// type.
QRect HojaRegistroTrabajo::rectAbrir(int fila) const
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return {};
    const ModeloFilasRegistro::Fila &f = m_modelo->fila(fila);
    const auto *d = static_cast<const DelegadoRegistro *>(m_lista->itemDelegate());
    if (f.tipo != ModeloFilasRegistro::Fila::entrada || !d->tieneAbrir(f.e))
        return {};
    return d->rectAbrir(m_lista->visualRect(m_modelo->index(fila)));
}

int HojaRegistroTrabajo::evidenciaEn(int fila, const QPoint &punto) const
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return -1;
    const ModeloFilasRegistro::Fila &f = m_modelo->fila(fila);
    if (f.tipo != ModeloFilasRegistro::Fila::entrada || f.evidencias.vacia())
        return -1;
    const auto *d = static_cast<const DelegadoRegistro *>(m_lista->itemDelegate());
    // Subtracting this origin turns the viewport point into the line's own coordinates, which
    // itemEn() expects.
    const QPointF origen = d->origenEvidencias(m_lista->font(), m_lista->visualRect(m_modelo->index(fila)), f);
    return f.evidencias.itemEn(QPointF(punto) - origen);
}

// The inverse of evidenciaEn(): from an item to its place in the viewport. The box can have
// fractional edges, so it is widened to the whole pixels that cover it.
QRect HojaRegistroTrabajo::rectEvidencia(int fila, int item) const
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return {};
    const ModeloFilasRegistro::Fila &f = m_modelo->fila(fila);
    if (f.tipo != ModeloFilasRegistro::Fila::entrada || item < 0 || item >= f.evidencias.items().size())
        return {};
    const auto *d = static_cast<const DelegadoRegistro *>(m_lista->itemDelegate());
    const QPointF origen = d->origenEvidencias(m_lista->font(), m_lista->visualRect(m_modelo->index(fila)), f);
    return f.evidencias.items()[item].caja.translated(origen).toAlignedRect();
}

// Adds the hold highlight, the clicks on button and chips, the hover and the tooltips to the list.
// Returning true ends the event here; the cases that break let the view handle it as well.
bool HojaRegistroTrabajo::eventFilter(QObject *o, QEvent *ev)
{
    if (o != m_lista->viewport())
        return QDialog::eventFilter(o, ev);
    auto *d = static_cast<DelegadoRegistro *>(m_lista->itemDelegate());
    const auto filaEntrada = [this](const QModelIndex &i) {
        // The validity test comes first, because an invalid index has row -1.
        return i.isValid() && m_modelo->fila(i.row()).tipo == ModeloFilasRegistro::Fila::entrada;
    };
    switch (ev->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(ev);
        const QModelIndex i = m_lista->indexAt(me->position().toPoint());
        // A new press cancels a pending swallow, so a release that did not arrive here cannot eat
        // the next click.
        m_tragarSoltar = false;
        if (me->button() == Qt::LeftButton && filaEntrada(i)) {
            m_inicioPulsada = me->position().toPoint();
            d->setPulsada(i);
            m_lista->viewport()->update(m_lista->visualRect(i));
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(ev);
        soltarPulsada();
        // The flag is set when the menu opened with the button down; the matching release is
        // consumed and opens nothing.
        if (me->button() == Qt::LeftButton && m_tragarSoltar) {
            m_tragarSoltar = false;
            return true;
        }
        const QPoint pos = me->position().toPoint();
        const QModelIndex i = m_lista->indexAt(pos);
        if (me->button() != Qt::LeftButton || !filaEntrada(i))
            break;
        if (rectAbrir(i.row()).contains(pos)) {
            // A copy, so the entry stays valid even if opening it replaces the rows.
            const EntradaActividad e = m_modelo->fila(i.row()).e;
            abrir(e);
            return true;
        }
        const int item = evidenciaEn(i.row(), pos);
        // evidenciaEn() also finds thumbnails, but those are not activable, and neither is -1, so
        // both go on to the view.
        if (m_modelo->fila(i.row()).evidencias.activable(item)) {
            const EvidenciasTrabajo::Item it = m_modelo->fila(i.row()).evidencias.items()[item];
            EvidenciasTrabajo::activar(it, this);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(ev)->position().toPoint();
        // More than 6 pixels ends the hold highlight. From (10, 10) to (14, 13) is 4 + 3 = 7,
        // which is enough.
        if ((pos - m_inicioPulsada).manhattanLength() > 6)
            soltarPulsada();
        const QModelIndex i = m_lista->indexAt(pos);
        const int item = filaEntrada(i) ? evidenciaEn(i.row(), pos) : -1;
        const bool activa = filaEntrada(i) && m_modelo->fila(i.row()).evidencias.activable(item);
        // Only a clickable chip is remembered; over a thumbnail or plain text the highlight is
        // cleared.
        d->setEncima(activa ? i : QModelIndex(), activa ? item : -1);
        // Repaints on entering and leaving a chip, and also on moves within one, since the pointer
        // may have passed straight to its neighbour.
        if (activa != m_sobreEvidencia || activa) {
            m_sobreEvidencia = activa;
            m_lista->viewport()->update();
        }
        m_lista->viewport()->setCursor(filaEntrada(i) && (rectAbrir(i.row()).contains(pos) || activa)
                                           ? Qt::PointingHandCursor
                                           : Qt::ArrowCursor);
        break;
    }
    case QEvent::Leave:
        soltarPulsada();
        d->setEncima({}, -1);
        m_lista->viewport()->update();
        break;
    case QEvent::ToolTip: {
        auto *he = static_cast<QHelpEvent *>(ev);
        const QModelIndex i = m_lista->indexAt(he->pos());
        QString ayuda;
        // Thumbnails count here as well, not just the items that act on a click.
        if (filaEntrada(i)) {
            if (rectAbrir(i.row()).contains(he->pos()))
                ayuda = QStringLiteral("Abrir ") + objetoTooltipModoActividad(m_in.modo);
            else if (const int item = evidenciaEn(i.row(), he->pos()); item >= 0)
                ayuda = m_modelo->fila(i.row()).evidencias.items()[item].ayuda;
        }
        if (ayuda.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), ayuda, m_lista->viewport());
        // Consumed whether or not there was a text, so the view does not look for a tooltip of its
        // own.
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, ev);
}

void HojaRegistroTrabajo::soltarPulsada()
{
    auto *d = static_cast<DelegadoRegistro *>(m_lista->itemDelegate());
    // Pointer moves call this often, so it returns without a repaint when nothing is held.
    if (!d->pulsada().isValid())
        return;
    d->setPulsada({});
    m_lista->viewport()->update();
}

// Can leave the menu empty; the caller then adds a disabled line. The actions capture copies,
// because the menu stays open after this returns and the rows behind e may be replaced meanwhile.
void HojaRegistroTrabajo::llenarMenu(QMenu *m, const EntradaActividad &e)
{
    const QColor c = TaColor::etiqueta().actual();
    if (!e.nota.isEmpty()) {
        const QString nota = e.nota;
        m->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), c), QStringLiteral("Copiar el texto"), this,
                     [nota] { QApplication::clipboard()->setText(nota); });
    }
    // The same two conditions that give the row its button.
    if (m_in.onAbrir && !e.docId.isEmpty())
        m->addAction(TaIconos::icono(QStringLiteral("arrow.up.forward.square"), c),
                     QStringLiteral("Abrir ") + objetoModoActividad(m_in.modo), this, [this, e] { abrir(e); });
}

// Tries the caller's opener first and closes the dialog if it succeeds. Otherwise the path derived
// from the entry's id is read, and the outcome of that read decides which reason the user sees.
void HojaRegistroTrabajo::abrir(const EntradaActividad &e)
{
    if (!m_in.onAbrir)
        return;
    if (m_in.onAbrir(e.docId)) {
        cerrar();
        return;
    }
    const std::optional<QString> ruta = rutaRegistroDeEntrada(e.id);
    // Without a path there is nothing to read, so the reason is given directly.
    if (!ruta) {
        mostrarMotivo(MotivoNoSeAbre::sinAcceso);
        return;
    }
    // Each attempt takes a new number. If entry A took 1 and entry B then took 2, the answer for A
    // finds 2 and is dropped, so only the latest attempt speaks.
    const quint64 lectura = ++m_lectura;
    QPointer<HojaRegistroTrabajo> yo(this);
    m_db.document(ruta->toStdString()).get().then([yo, lectura](const db::Result<db::DocumentSnapshot> &r) {
        // The pointer is tested before the number, because the dialog may be gone when the answer
        // arrives.
        if (!yo || yo->m_lectura != lectura)
            return;
        // The snapshot is reduced to three outcomes: it exists, it does not, or the read failed
        // with an error.
        yo->mostrarMotivo(motivoDeLectura(r.ok() ? db::Result<bool>(r->exists()) : db::Result<bool>(r.error())));
    });
}

void HojaRegistroTrabajo::mostrarMotivo(MotivoNoSeAbre m)
{
    m_noSeAbre = m;
    // Built on first use and then reused, so a later reason replaces the text and does not stack a
    // second box.
    if (!m_alerta) {
        m_alerta = new QMessageBox(this);
        m_alerta->setObjectName(QStringLiteral("actividad.alerta"));
        m_alerta->setIcon(QMessageBox::Information);
        m_alerta->addButton(QStringLiteral("Aceptar"), QMessageBox::RejectRole);
        // Clears the stored reason once the message is dismissed.
        connect(m_alerta, &QMessageBox::finished, this, [this] { m_noSeAbre.reset(); });
    }
    m_alerta->setWindowTitle(tituloMotivoNoSeAbre(m));
    m_alerta->setText(tituloMotivoNoSeAbre(m));
    m_alerta->setInformativeText(mensajeMotivoNoSeAbre(m));
    // open() returns at once, so no nested event loop runs inside the callback of the read.
    m_alerta->open();
}

// With onCerrar set, closing is left entirely to the caller; otherwise the dialog rejects itself.
void HojaRegistroTrabajo::cerrar()
{
    if (m_in.onCerrar)
        m_in.onCerrar();
    else
        reject();
}

// The returned pointer is good until the dialog closes, since it then deletes itself.
HojaRegistroTrabajo *abrirRegistroTareas(TrabajoModelo &m, QWidget *parent)
{
    HojaRegistroTrabajo::Entradas in;
    in.modo = ModoActividad::tareas;
    in.miUid = m.miUid();
    in.empresaId = m.empresaId();
    // The callbacks may run after the model is gone. The guarded pointer then gives an empty name
    // and a failed opening, where a plain reference would dangle.
    QPointer<TrabajoModelo> modelo(&m);
    in.nombreDe = [modelo](const QString &uid) {
        return modelo ? nombreDeUid(uid, modelo->dir().personas(), std::nullopt, QString()) : QString();
    };
    in.onAbrir = [modelo](const QString &docId) {
        if (!modelo)
            return false;
        const TareaPtr t = modelo->tareas().tarea(docId);
        // A task the model does not hold counts as not opened, which sends abrir() on to look for
        // the reason.
        if (!t)
            return false;
        modelo->abrirTarea(*t);
        return true;
    };
    // onCerrar is left unset here, so cerrar() ends in reject().
    auto *h = new HojaRegistroTrabajo(m.db(), std::move(in), parent);
    h->setAttribute(Qt::WA_DeleteOnClose);
    h->open();
    return h;
}

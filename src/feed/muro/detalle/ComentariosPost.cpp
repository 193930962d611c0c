/*
 * Lays out, measures and paints the comment rows under a post, and keeps them in step with the
 * list of comments. Each comment becomes strokes, texts and zones, or just a guessed height. The
 * model applies a new list as small row changes; the delegate caches layouts and heights by
 * comment id, and paints and answers the mouse from those same layouts. The view does not scroll:
 * it takes the summed height of its rows. In a long list the far rows are guessed first and laid
 * out in idle turns, after which the view measures again.
 */
#include "feed/muro/detalle/ComentariosPost.h"

#include "feed/muro/FeedAccionIcono.h"
#include "feed/muro/pared/PintorTarjetaPost.h"
#include "feed/muro/pared/TrazadoTarjetaPost.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedTexto.h"
#include "feed/FeedVistasImagen.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace DisenoComentario {

namespace {

using TrazadoTarjeta::Texto;

// The builder of the wall's cards, without a post: a row has strokes, texts and zones only.
const FeedPost &sinPost()
{
    // Static, so the reference handed out outlives each builder that is given it.
    static const FeedPost vacio;
    return vacio;
}

} // namespace

// A directory, when there is one, decides the name; without it the comment's own autorReal is
// used, or "Sin nombre" when that is empty.
QString nombre(const FeedComentario &c, const ContextoFilaComentario &x)
{
    return x.directorio ? x.directorio->nombreVisible(c.autorUid, c.autorReal)
                        : (c.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : c.autorReal);
}

// Works from the right edge inwards, then downwards. The reactions go first because their width
// changes with the count and decides what the text column keeps: with ancho 400 and a heart box 31
// wide, xCorazon is 400 - 24 - 2 - 31 = 343, and the column ends 10 before it. From there y runs
// down through name, text and footer. Coordinates are the row's own, from (0, 0); paint moves them
// into place.
DisenoTarjetaPost disenar(const FeedComentario &c, const ContextoFilaComentario &x, double ancho)
{
    DisenoTarjetaPost d;
    ContextoTarjeta ct;
    ct.miUid = x.miUid;
    ct.directorio = x.directorio;
    ct.oscuro = x.oscuro;
    ct.marca = x.marca;
    TrazadoTarjeta::Constructor k{d, ct, sinPost()};
    const double arriba = 5;
    const QColor gris = TrazadoTarjeta::gris(false), tinta = TaColor::etiqueta().actual();
    const QString nombre = DisenoComentario::nombre(c, x);

    // The reactions cluster at the trailing end: the heart, then the emoji button.
    const QString mia = c.likes.value(x.miUid);
    FeedAccionIcono corazon;
    corazon.sistema = QStringLiteral("heart");
    corazon.relleno = QStringLiteral("heart.fill");
    if (!mia.isEmpty())
        corazon.emoji = mia;
    corazon.activo = !mia.isEmpty();
    corazon.tinta = tinta;
    corazon.tintaActiva = taDinamico(0xFFFF383C, 0xFFFF4245).actual();
    corazon.tintaConteo = gris;
    corazon.tam = 13;
    corazon.conteo = c.likes.size();
    corazon.ayuda = corazon.activo ? QStringLiteral("Quitar mi reacción") : QStringLiteral("Me gusta");
    // A row with no reactions shows its buttons dimmed until the pointer is over it. This is the
    // reason the hover state takes part in the layout and in the cache test of diseno.
    const double opacidad = x.encima || !c.likes.isEmpty() ? 1.0 : 0.7;
    const double anchoEmoji = 24;
    // Laid out at the origin just to learn its width; the second call below places it for good.
    const double anchoCorazon = corazon.disponer(QPointF()).caja.width();
    const double xCorazon = std::max(0.0, ancho - anchoEmoji - 2 - anchoCorazon);
    const FeedAccionIcono::Disposicion dc = corazon.disponer(QPointF(xCorazon, arriba));
    // An emoji is drawn as text, so it is centred by hand on the box the symbol would fill.
    if (corazon.muestraEmoji() && dc.emoji.layout)
        k.texto(dc.emoji, dc.simbolo.center() - QPointF(dc.emoji.tamano.width(), dc.emoji.tamano.height()) / 2,
                TaPintura::conOpacidad(corazon.colorSimbolo(), opacidad), QString());
    else
        k.simbolo(dc.simbolo, corazon.simbolo(), corazon.tam, TaPintura::conOpacidad(corazon.colorSimbolo(), opacidad));
    if (dc.conteo.layout)
        k.texto(dc.conteo, dc.origenConteo, TaPintura::conOpacidad(corazon.colorConteo(), opacidad), QString());
    k.zona(ZonaPost::reaccionar, dc.caja, corazon.ayuda);
    const QRectF emoji(dc.caja.right() + 2, arriba + (FeedAccionIcono::kAlto - 24) / 2, anchoEmoji, 24);
    k.simbolo(emoji.adjusted(4, 4, -4, -4), QStringLiteral("face.smiling"), 13, TaPintura::conOpacidad(gris, opacidad));
    k.zona(ZonaPost::emojis, emoji, QStringLiteral("Reaccionar con un emoji"));

    // The avatar and the text column.
    const QRectF av(0, arriba, kAvatar, kAvatar);
    // The OR sets the alpha byte, so the author's colour is opaque whatever its top byte held.
    k.avatar(av, k.datosAvatar(c.autorUid, nombre, c.iniciales, 0xFF000000u | c.colorAvatar(), kAvatar));
    const double izq = kAvatar + 10;
    // The column has a floor of 60, even where the reactions leave less room than that.
    const double columna = std::max(60.0, xCorazon - 10 - izq);
    double y = arriba;
    const Texto tNombre = k.disponer(TrazadoTarjeta::acotar(nombre, 300), TrazadoTarjeta::fuente(TaEstilo::nota, QFont::Bold), columna);
    // This compares with the same words that nombre falls back to; if one of the two literals
    // changes, the other must follow or the placeholder loses its grey.
    k.texto(tNombre, QPointF(izq, y), nombre == QStringLiteral("Sin nombre") ? gris : tinta, nombre);
    const QString meta = feedMetaComentario(x.directorio ? x.directorio->puesto(c.autorUid) : QString(), c.ts, c.editado, Reloj::sistema());
    const double resto = columna - tNombre.tamano.width() - 5;
    // The meta line shares the name's line and is dropped when little room is left: with a column
    // of 250 and a name 230 wide, 15 remain and nothing is drawn.
    if (resto > 20) {
        const Texto tMeta = k.disponer(meta, TrazadoTarjeta::fuente(TaEstilo::leyenda1), resto);
        const QRectF r = k.texto(tMeta, QPointF(izq + tNombre.tamano.width() + 5, y + (tNombre.tamano.height() - tMeta.tamano.height()) / 2),
                                 gris, meta);
        k.zona(ZonaPost::autor, r, meta, true, -1, false);
    }
    y += tNombre.tamano.height() + 3;

    // The text in full, its mentions in the brand colour (the feed's styled-text memo).
    FeedTextoPedido pedido;
    // altoEstimado cuts at the same 65536, so the guess and the real layout are about the same
    // stretch of text.
    pedido.texto = TrazadoTarjeta::acotar(c.texto, 65536);
    if (x.directorio) {
        pedido.menciones = x.directorio->nombresMencionables();
        pedido.version = x.directorio->mencionesVersion();
    }
    pedido.base = TrazadoTarjeta::fuente(TaEstilo::nota);
    pedido.color = TaColor::etiqueta();
    pedido.soloMenciones = true;
    pedido.estilo = QStringLiteral("com");
    const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
    const Texto tTexto = TaMemoTextos::disponer(rico.texto, pedido.base, columna, 0, rico.formatos(x.oscuro));
    k.texto(tTexto, QPointF(izq, y), tinta, rico.texto);
    y += tTexto.tamano.height() + 3;

    // "Responder" and the reactions summary.
    QFont fResponder = TrazadoTarjeta::fuente(TaEstilo::leyenda1, QFont::DemiBold);
    const Texto tResp = k.disponer(QStringLiteral("Responder"), fResponder, columna);
    const QRectF rResp = k.texto(tResp, QPointF(izq, y), x.marca.isValid() ? x.marca : TaColor::marca().actual(),
                                 QStringLiteral("Responder"));
    // The zone reaches 2 beyond the words on each side, to make them easier to hit.
    k.zona(ZonaPost::comentar, rResp.adjusted(-2, -2, 2, 2), QStringLiteral("Responder a ") + nombre);
    double alto = tResp.tamano.height();
    if (!c.likes.isEmpty()) {
        const QString resumen = feedResumenReacciones(c.likes);
        // The summary gets what "Responder" and a gap of 12 leave of the column, but at least 20.
        const Texto tRes = k.disponer(resumen, TrazadoTarjeta::fuente(TaEstilo::leyenda1), std::max(20.0, columna - tResp.tamano.width() - 12));
        k.texto(tRes, QPointF(izq + tResp.tamano.width() + 12, y), gris, resumen);
        alto = std::max(alto, tRes.tamano.height());
    }
    y += alto;
    // The tallest of text column, avatar and reactions sets the height, so a one-word comment
    // still holds its avatar. Rounding up to a whole number matters later: sizeHint turns the
    // height into an int and must not cut any of it off.
    d.alto = std::ceil(std::max({y, av.bottom(), dc.caja.bottom()}) + 5);
    d.tarjeta = QRectF(0, 0, ancho, d.alto);
    d.accesible = QStringLiteral("Comentario de ") + nombre;
    return d;
}

// Adds up the same vertical pieces as disenar, but with average font measures in place of a text
// layout, which makes it cheap enough for every far row of a long list. Word wrapping and wide
// letters are not seen, so the result holds only until the row is laid out.
double altoEstimado(const FeedComentario &c, double ancho)
{
    // The fonts' measures, taken again only when the fonts change (the text size setting).
    struct Medidas {
        QFont nombre, texto, pie;
        double altoNombre = 0, lineaTexto = 0, caracter = 0, altoPie = 0;
    };
    // Shared by all calls and written without a lock, so callers must stay on one thread.
    static Medidas m;
    const QFont nombre = TrazadoTarjeta::fuente(TaEstilo::nota, QFont::Bold), texto = TrazadoTarjeta::fuente(TaEstilo::nota),
                pie = TrazadoTarjeta::fuente(TaEstilo::leyenda1, QFont::DemiBold);
    if (m.altoNombre == 0 || m.nombre != nombre || m.texto != texto || m.pie != pie) {
        m.nombre = nombre;
        m.texto = texto;
        m.pie = pie;
        m.altoNombre = QFontMetricsF(nombre).height();
        const QFontMetricsF ft(texto);
        m.lineaTexto = ft.lineSpacing();
        // At least 1, because the column is divided by it below.
        m.caracter = std::max(1.0, ft.averageCharWidth());
        m.altoPie = QFontMetricsF(pie).height();
    }
    // The text column as disenar gives it: the heart's box (its count's digits) and the emoji button.
    const double anchoCorazon = 2 * FeedAccionIcono::kRelleno + 17 + (c.likes.isEmpty() ? 0 : FeedAccionIcono::kEspacio + 7);
    // Repeats the column arithmetic of disenar; a change to the gaps or button widths there has to
    // be made here too, or the guesses drift.
    const double columna = std::max(60.0, std::max(0.0, ancho - 24 - 2 - anchoCorazon) - 10 - (kAvatar + 10));
    const int porLinea = std::max(1, int(columna / m.caracter));
    qsizetype lineas = 0, parrafo = 0;
    // Each paragraph takes its length divided by porLinea, rounded up, and an empty one still
    // takes a line. With 50 characters to a line, lengths 0, 50 and 51 give 1, 1 and 2 lines.
    for (const QChar ch : QStringView(c.texto).left(65536)) {
        if (ch == QLatin1Char('\n')) {
            lineas += std::max<qsizetype>(1, (parrafo + porLinea - 1) / porLinea);
            parrafo = 0;
        } else
            ++parrafo;
    }
    // The last paragraph has no line break after it, so it is added here; an empty text thus
    // counts as one line.
    lineas += std::max<qsizetype>(1, (parrafo + porLinea - 1) / porLinea);
    const double y = 5 + m.altoNombre + 3 + double(lineas) * m.lineaTexto + 3 + m.altoPie;
    return std::ceil(std::max(y, 5 + FeedAccionIcono::kAlto) + 5);
}

} // namespace DisenoComentario

// ---------------------------------------------------------------------------------------------

void ModeloComentariosPost::fijar(const QList<FeedComentarioPtr> &nuevas)
{
    // The first delivery (a post opened, its page of comments): its rows in at once.
    if (m_filas.isEmpty()) {
        if (nuevas.isEmpty())
            return;
        // The begin and end calls must enclose the change of m_filas, and the last row is
        // inclusive: 5 comments are rows 0 to 4.
        beginInsertRows({}, 0, int(nuevas.size()) - 1);
        m_filas = nuevas;
        endInsertRows();
        return;
    }
    // Removed first (by id), then inserted where the new list has them, then changed in place.
    QSet<QString> quedan;
    // The ids kept in a set make the removal pass one lookup per row instead of a search through
    // the new list.
    quedan.reserve(nuevas.size());
    for (const FeedComentarioPtr &c : nuevas)
        quedan.insert(c->id);
    // Runs backwards, so taking out row i does not shift the rows still to be checked.
    for (int i = int(m_filas.size()) - 1; i >= 0; --i)
        if (!quedan.contains(m_filas.at(i)->id)) {
            beginRemoveRows({}, i, i);
            m_filas.removeAt(i);
            endRemoveRows();
        }
    // Before each pass, rows 0 to i - 1 already match the new list. With rows A, B, C and a new
    // list A, C, B, the pass for i = 1 finds C at row 2, takes it out and inserts it at 1, and the
    // next pass finds B in place. Nothing is left over at the end provided the new list has no
    // repeated id.
    for (int i = 0; i < nuevas.size(); ++i) {
        const FeedComentarioPtr &c = nuevas.at(i);
        if (i < m_filas.size() && m_filas.at(i)->id == c->id) {
            // Pointers are compared first because that is cheap, then contents. Equal content
            // under a new pointer is swapped in without a signal, as nothing on screen changes;
            // the delegate compares pointers, so it will lay that row out again.
            if (m_filas.at(i) != c && *m_filas.at(i) != *c) {
                m_filas[i] = c;
                emit dataChanged(index(i), index(i));
            } else
                m_filas[i] = c;
            continue;
        }
        // Moved (its time stamped by the service): out of the later place it holds, then in here.
        for (int j = i + 1; j < m_filas.size(); ++j)
            if (m_filas.at(j)->id == c->id) {
                // A move is signalled as a removal and an insertion. Between the two the id is
                // absent from the model, so the delegate's rowsRemoved handler drops its cached
                // layout and height.
                beginRemoveRows({}, j, j);
                m_filas.removeAt(j);
                endRemoveRows();
                break;
            }
        beginInsertRows({}, i, i);
        m_filas.insert(i, c);
        endInsertRows();
    }
}

// A linear search that gives -1 for an unknown id. Timers and signals keep ids instead of row
// numbers, because rows can shift before they are used.
int ModeloComentariosPost::filaDe(const QString &id) const
{
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas.at(i)->id == id)
            return i;
    return -1;
}

// A valid parent has no children: the list is flat.
int ModeloComentariosPost::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

QVariant ModeloComentariosPost::data(const QModelIndex &indice, int rol) const
{
    const FeedComentarioPtr c = comentario(indice.row());
    if (!c)
        return {};
    if (rol == rolId)
        return c->id;
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return c->texto;
    return {};
}

// ---------------------------------------------------------------------------------------------

DelegadoComentariosPost::DelegadoComentariosPost(ModeloComentariosPost &filas, QListView *vista,
                                                 std::function<ContextoFilaComentario()> contexto)
    : QStyledItemDelegate(vista), m_filas(filas), m_vista(vista), m_contexto(std::move(contexto))
{
    // Without tracking, the viewport would get move events only while a button is down, and
    // neither hover nor cursor would follow the pointer.
    vista->viewport()->setMouseTracking(true);
    vista->viewport()->installEventFilter(this);
    // Drops what is cached for ids no longer in the model. erase returns the following iterator,
    // so the loop never steps from a removed entry.
    connect(&filas, &QAbstractItemModel::rowsRemoved, this, [this] {
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = m_filas.filaDe(it.key()) < 0 ? m_cache.erase(it) : std::next(it);
        for (auto it = m_altos.begin(); it != m_altos.end();)
            it = m_filas.filaDe(it.key()) < 0 ? m_altos.erase(it) : std::next(it);
    });
    // A zero single shot fires once the event loop has dealt with what is waiting, so measuring
    // the far rows gives way to input and painting.
    m_resto.setSingleShot(true);
    m_resto.setInterval(0);
    connect(&m_resto, &QTimer::timeout, this, &DelegadoComentariosPost::medirResto);
    // The swipe: the row under a point (the whole row slides) and its edge's buttons.
    m_deslizar = new DeslizarMuro(
        [this](QPointF punto) -> std::optional<DeslizarMuro::Fila> {
            const QModelIndex i = m_vista ? m_vista->indexAt(punto.toPoint()) : QModelIndex();
            const FeedComentarioPtr c = i.isValid() ? m_filas.comentario(i.row()) : nullptr;
            if (!c)
                return std::nullopt;
            // The id goes with the rectangle, so later calls can find the row again even if it has
            // moved.
            return DeslizarMuro::Fila{c->id, QRectF(m_vista->visualRect(i))};
        },
        [this](const QString &id, bool iniciales) { return botones(id, iniciales); }, this);
    connect(m_deslizar, &DeslizarMuro::accion, this, &DelegadoComentariosPost::accionDeslizar);
    connect(m_deslizar, &DeslizarMuro::empezo, this, [this] {
        // A sideways drag is no press of the row: no long press, no zone click.
        m_largo.stop();
        m_pulsada.clear();
    });
    connect(m_deslizar, &DeslizarMuro::movida, this, [this](const QString &id) {
        const int fila = m_filas.filaDe(id);
        if (m_vista && fila >= 0)
            m_vista->viewport()->update(m_vista->visualRect(m_filas.index(fila)));
    });
    m_largo.setSingleShot(true);
    m_largo.setInterval(350);
    connect(&m_largo, &QTimer::timeout, this, [this] {
        // Looked up anew by id: during the wait the comment may have moved or gone, and a row of
        // -1 opens no menu.
        const int fila = m_filas.filaDe(m_sostenida);
        // The menu takes the press: its release neither clicks nor slides.
        m_deslizar->soltarRetenida();
        m_pulsada.clear();
        if (fila >= 0 && m_vista)
            emit pulsacionLarga(m_sostenida, m_vista->visualRect(m_filas.index(fila)));
    });
    // Measuring resizes the view, which must not happen inside paint; paint starts this timer and
    // the work is done after it returns.
    m_remedir.setSingleShot(true);
    m_remedir.setInterval(0);
    connect(&m_remedir, &QTimer::timeout, this, [this] {
        if (auto *v = qobject_cast<VistaComentariosPost *>(m_vista))
            v->medir();
    });
}

namespace {
// A list of up to this many rows is measured whole at once; a longer one, its first rows as far as
// this height (more than a screen: the rows the first frame shows), the rest in idle turns.
constexpr qsizetype kFilasMedidasSiempre = 120;
constexpr double kAltoMedidoYa = 2400;
// Milliseconds medirResto may spend before it hands the event loop back.
constexpr qint64 kMsPorTurno = 4;
} // namespace

// A stored height counts only for the same comment pointer, the same context key and exactly the
// same width; otherwise the caller gets nothing and must lay out or guess.
std::optional<double> DelegadoComentariosPost::altoMedido(const FeedComentarioPtr &c, double ancho, quint64 contexto) const
{
    const auto it = m_altos.constFind(c->id);
    if (it == m_altos.cend() || it->comentario != c || it->contexto != contexto)
        return std::nullopt;
    for (int i = 0; i < 2; ++i)
        if (it->ancho[i] == ancho)
            return it->alto[i];
    return std::nullopt;
}

void DelegadoComentariosPost::guardarAlto(const FeedComentarioPtr &c, double ancho, quint64 contexto, double alto) const
{
    Alto &a = m_altos[c->id];
    // A changed comment or context voids both stored widths. -1 marks a free slot, since real
    // widths are at least 120.
    if (a.comentario != c || a.contexto != contexto)
        a = Alto{c, contexto, {-1, -1}, {0, 0}};
    // The newest two widths: the list's own and the one its scroll area tries with a scroll bar.
    const int i = a.ancho[0] == ancho ? 0 : a.ancho[1] == ancho ? 1 : (a.ancho[0] < 0 ? 0 : 1);
    // With both slots taken, the older width makes way: after 400 and 388, a new 360 leaves 388 in
    // slot 0 and 360 in slot 1.
    if (i == 1 && a.ancho[1] != ancho && a.ancho[1] >= 0) {
        a.ancho[0] = a.ancho[1];
        a.alto[0] = a.alto[1];
    }
    a.ancho[i] = ancho;
    a.alto[i] = alto;
}

double DelegadoComentariosPost::altoExacto(const FeedComentarioPtr &c, double ancho, quint64 contexto) const
{
    if (const std::optional<double> a = altoMedido(c, ancho, contexto))
        return *a;
    // The width the rows are painted at keeps its layouts; another one (a probe) only its heights.
    if (ancho == anchoFilas())
        return diseno(c, ancho).alto;
    // m_cache holds one layout per comment, so a probe going through diseno would push out the
    // layout the row is painted from. The hover state is not set here because it changes opacity
    // and not height.
    ContextoFilaComentario x = m_contexto();
    const double alto = DisenoComentario::disenar(*c, x, ancho).alto;
    ++m_calculadas;
    guardarAlto(c, ancho, contexto, alto);
    return alto;
}

// The floor of 120 is the same in heightForWidth and sizeHint. The three must agree, since a
// height stored at one width is not found at another.
double DelegadoComentariosPost::anchoFilas() const { return std::max(120, m_vista ? m_vista->viewport()->width() : 0); }

double DelegadoComentariosPost::altoLista(double ancho) const
{
    const QList<FeedComentarioPtr> &filas = m_filas.comentarios();
    const quint64 clave = claveContexto(m_contexto());
    // In a long list, rows are laid out until the sum reaches 2400. With 300 new rows of 80 each,
    // the first 30 are laid out and the other 270 guessed, unless their heights are already
    // stored.
    const bool todas = filas.size() <= kFilasMedidasSiempre;
    double alto = 0;
    bool estimadas = false;
    for (const FeedComentarioPtr &c : filas) {
        if (const std::optional<double> a = altoMedido(c, ancho, clave))
            alto += *a;
        else if (todas || alto < kAltoMedidoYa)
            alto += altoExacto(c, ancho, clave);
        else {
            alto += DisenoComentario::altoEstimado(*c, ancho);
            estimadas = true;
        }
    }
    // Any guess in the sum calls for the idle pass; testing isActive keeps repeated measuring from
    // pushing the timer back.
    if (estimadas && !m_resto.isActive())
        m_resto.start();
    return alto;
}

// Counts the rows without a stored height at the present width and context, and lays none of them
// out.
int DelegadoComentariosPost::filasEstimadas() const
{
    const double ancho = anchoFilas();
    const quint64 clave = claveContexto(m_contexto());
    int n = 0;
    for (const FeedComentarioPtr &c : m_filas.comentarios())
        n += altoMedido(c, ancho, clave) ? 0 : 1;
    return n;
}

// Walks the list from its start on each turn and skips what is already measured, so it keeps no
// position that a change in the rows could make wrong. When the view is hidden the pass just
// stops; the next altoLista that has to guess starts it again.
void DelegadoComentariosPost::medirResto()
{
    // A few milliseconds of rows per idle turn, at the width the list has now.
    if (!m_vista || !m_vista->isVisible())
        return;
    QElapsedTimer reloj;
    reloj.start();
    const double ancho = anchoFilas();
    const quint64 clave = claveContexto(m_contexto());
    for (const FeedComentarioPtr &c : m_filas.comentarios()) {
        if (altoMedido(c, ancho, clave))
            continue;
        // The clock is read before each row and not during it, so one very long comment can
        // overrun the turn.
        if (reloj.elapsed() >= kMsPorTurno) {
            m_resto.start();
            return;
        }
        // Called for its side effects: the layout is kept for painting, and its height is stored
        // through guardarAlto. The flag is a member because the work may spread over several turns
        // before the view is measured.
        diseno(c, ancho);
        m_restoMedido = true;
    }
    // All measured: the list takes their sum, the rows their places (once: measuring again asks
    // the heights at the scroll area's other width, which are guessed and need no turn).
    if (std::exchange(m_restoMedido, false))
        if (auto *v = qobject_cast<VistaComentariosPost *>(m_vista))
            v->medir();
}

// Sums up in one number the context that a layout depends on, so a change of theme, brand colour
// or directory version makes stored entries stale without clearing them. Hover is left out, since
// it leaves heights alone; diseno compares it separately.
quint64 DelegadoComentariosPost::claveContexto(const ContextoFilaComentario &x) const
{
    return qHashMulti(0, x.miUid, x.puedeComentar, x.oscuro, x.marca.rgba(), x.directorio ? x.directorio->version() : 0,
                      x.directorio ? x.directorio->mencionesVersion() : 0);
}

// The one way to a cached layout for painting, hit testing and assistive tools. The reference
// points into m_cache, so it must be used before a call for another comment or olvidar changes the
// cache.
const DisenoTarjetaPost &DelegadoComentariosPost::diseno(const FeedComentarioPtr &c, double ancho) const
{
    ContextoFilaComentario x = m_contexto();
    x.encima = c->id == m_encima;
    const quint64 clave = claveContexto(x);
    Guardado &g = m_cache[c->id];
    // A change of hover alone also lays the row out again, because the buttons' opacity is baked
    // into the strokes.
    if (g.comentario != c || g.ancho != ancho || g.encima != x.encima || g.contexto != clave) {
        g.comentario = c;
        g.ancho = ancho;
        g.encima = x.encima;
        g.contexto = clave;
        g.d = DisenoComentario::disenar(*c, x, ancho);
        ++m_calculadas;
        guardarAlto(c, ancho, clave, g.d.alto);
    }
    return g.d;
}

// For changes the context key does not cover, such as the fonts. It only empties the caches:
// repainting and measuring are left to the caller.
void DelegadoComentariosPost::olvidar()
{
    m_cache.clear();
    m_altos.clear();
}

void DelegadoComentariosPost::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const FeedComentarioPtr c = m_filas.comentario(indice.row());
    if (!c)
        return;
    // Laid out at the width the view gave the row, so its height can be compared with the one
    // sizeHint promised.
    const DisenoTarjetaPost &d = diseno(c, opcion.rect.width());
    // A guessed row reached the screen before its idle turn: the list takes its real height next.
    if (std::abs(d.alto - opcion.rect.height()) >= 1 && !m_remedir.isActive())
        m_remedir.start();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The sign picks the edge: above 0 the row has moved right and the buttons for that side are
    // asked for.
    const double dx = m_deslizar->desplazamiento(c->id);
    if (dx != 0) {
        // Slid: its edge's buttons in the room it leaves, the row itself on the card's surface.
        p->setClipRect(opcion.rect);
        DeslizarPost::pintar(*p, QRectF(opcion.rect), 10, dx, botones(c->id, dx > 0));
        p->translate(dx, 0);
    }
    // A slid row needs a solid ground, or the buttons painted beneath it would show through. A row
    // at rest without hover paints none and lets the card be seen.
    if (c->id == m_encima || dx != 0) {
        p->setPen(Qt::NoPen);
        p->setBrush(c->id == m_encima ? TrazadoTarjeta::agrupado() : TaColor::superficie().actual());
        p->drawPath(TaPintura::redondeado(QRectF(opcion.rect), 10));
    }
    // The background used the view's coordinates; the layout starts at (0, 0), so the origin moves
    // to the row's corner only now.
    p->translate(opcion.rect.topLeft());
    PintorPost::pintar(*p, d, [](const QString &url) { return FeedImagenCache::enMemoria(url); });
    p->restore();
}

// Does no layout at all, so the view can ask for every row cheaply. The rows have to add up to
// what altoLista summed, since the view cannot scroll to make up a difference.
QSize DelegadoComentariosPost::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const FeedComentarioPtr c = m_filas.comentario(indice.row());
    if (!c)
        return {};
    const int ancho = m_vista ? m_vista->viewport()->width() : opcion.rect.width();
    const double a = std::max(120, ancho);
    // The measure the list's height was summed from: laid out, or still guessed.
    const std::optional<double> medido = altoMedido(c, a, claveContexto(m_contexto()));
    return QSize(ancho, int(medido ? *medido : DisenoComentario::altoEstimado(*c, a)));
}

// Repaints the row left and the row entered. An empty id means no row and finds none. m_vista is
// used without a test here, so callers check it first.
void DelegadoComentariosPost::ponerEncima(const QString &id)
{
    if (id == m_encima)
        return;
    const QString antes = std::exchange(m_encima, id);
    for (const QString &x : {antes, id}) {
        const int fila = m_filas.filaDe(x);
        if (fila >= 0)
            m_vista->update(m_filas.index(fila));
    }
}

bool DelegadoComentariosPost::eventFilter(QObject *objeto, QEvent *evento)
{
    // While reenviando() is true, the swipe and the long press do not see the event, but the hover
    // part further down still does.
    if (m_vista && objeto == m_vista->viewport() && !m_deslizar->reenviando()) {
        // The swipe first; a press it holds back still starts the long press.
        const bool tomado = m_deslizar->filtrar(m_vista->viewport(), evento);
        // Read after filtrar has seen the press, as its answer may depend on that very event.
        const bool retenida = evento->type() == QEvent::MouseButtonPress && m_deslizar->reteniendo();
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto *raton = static_cast<QMouseEvent *>(evento);
            const QModelIndex i = m_vista->indexAt(raton->position().toPoint());
            const FeedComentarioPtr c = i.isValid() ? m_filas.comentario(i.row()) : nullptr;
            // A press the swipe has taken starts no long press, unless it is merely being held
            // back.
            if (raton->button() == Qt::LeftButton && c && (!tomado || retenida)) {
                m_sostenida = c->id;
                m_puntoPulsado = raton->position();
                m_largo.start();
            }
            break;
        }
        case QEvent::MouseMove:
            // Small tremors are allowed: a move of (3, 3) makes 6 and the wait goes on, (4, 3)
            // makes 7 and ends it.
            if (m_largo.isActive() && (static_cast<QMouseEvent *>(evento)->position() - m_puntoPulsado).manhattanLength() > 6)
                m_largo.stop();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            m_largo.stop();
            break;
        default:
            break;
        }
        // Events the swipe has taken stop here, so during a slide neither hover nor the view's own
        // handling, editorEvent included, reacts to them.
        if (tomado)
            return true;
    }
    if (m_vista && objeto == m_vista->viewport()) {
        if (evento->type() == QEvent::Leave) {
            ponerEncima(QString());
            m_vista->viewport()->unsetCursor();
        } else if (evento->type() == QEvent::MouseMove) {
            const QPoint punto = static_cast<QMouseEvent *>(evento)->position().toPoint();
            const QModelIndex i = m_vista->indexAt(punto);
            const FeedComentarioPtr c = i.isValid() ? m_filas.comentario(i.row()) : nullptr;
            // Set before the layout is asked for, so diseno already builds the hovered version;
            // the other way round the row would be laid out twice.
            ponerEncima(c ? c->id : QString());
            const ZonaTarjeta *z = nullptr;
            if (c) {
                const QRect r = m_vista->visualRect(i);
                z = diseno(c, r.width()).zonaEn(QPointF(punto - r.topLeft()));
            }
            if (z && z->mano)
                m_vista->viewport()->setCursor(Qt::PointingHandCursor);
            else
                m_vista->viewport()->unsetCursor();
        }
    }
    return QStyledItemDelegate::eventFilter(objeto, evento);
}

// Pairs a press with its release. The signal goes out on the release, and only if both fall on the
// same zone of the same comment.
bool DelegadoComentariosPost::editorEvent(QEvent *evento, QAbstractItemModel *, const QStyleOptionViewItem &opcion,
                                          const QModelIndex &indice)
{
    if (evento->type() != QEvent::MouseButtonPress && evento->type() != QEvent::MouseButtonRelease)
        return false;
    auto *m = static_cast<QMouseEvent *>(evento);
    if (m->button() != Qt::LeftButton)
        return false;
    const FeedComentarioPtr c = m_filas.comentario(indice.row());
    if (!c)
        return false;
    const ZonaTarjeta *z = diseno(c, opcion.rect.width()).zonaEn(m->position() - QPointF(opcion.rect.topLeft()));
    // The key joins comment id and zone type: id "ab" and type 3 give "ab#3". It is empty off any
    // active zone that shows the hand.
    const QString clave = z && z->activa && z->mano ? c->id + QLatin1Char('#') + QString::number(int(z->tipo)) : QString();
    if (evento->type() == QEvent::MouseButtonPress) {
        // Stored even when empty, so a press beside the zones wipes out an older one. The long
        // press and the swipe clear it too, which leaves their release without a match.
        m_pulsada = clave;
        return !clave.isEmpty();
    }
    const bool mismo = !clave.isEmpty() && clave == std::exchange(m_pulsada, QString());
    if (mismo)
        emit accion(c->id, z->tipo, m->globalPosition().toPoint());
    return mismo;
}

bool DelegadoComentariosPost::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                        const QModelIndex &indice)
{
    const FeedComentarioPtr c = m_filas.comentario(indice.row());
    // A row without a comment gives no zone, and any tip still showing is then hidden.
    const ZonaTarjeta *z = c ? diseno(c, opcion.rect.width()).zonaEn(QPointF(evento->pos() - opcion.rect.topLeft())) : nullptr;
    if (evento->type() == QEvent::ToolTip) {
        if (z && !z->ayuda.isEmpty())
            QToolTip::showText(evento->globalPos(), z->ayuda, vista);
        else
            QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

// ---------------------------------------------------------------------------------------------

VistaComentariosPost::VistaComentariosPost(QWidget *parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // No bars, since the view is made as tall as its rows and an outer area does the scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Rows differ in height; with uniform sizes the view would take one row's measure for all.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::NoFocus);
    // The rows are painted: assistive tools get their controls from the delegate's layouts.
    TaAccesible::fijarRol(this, QAccessible::List);
    TaAccesible::fijarElementos(this, [this] {
        auto *d = qobject_cast<DelegadoComentariosPost *>(itemDelegate());
        return d ? d->elementosAccesibles() : QList<TaElementoAccesible>();
    });
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Fixed in height, so a parent layout cannot squeeze or stretch the sum of the rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Answers 0 until a model and a delegate of the expected classes are both set, so it may be called
// at any point of the setup.
int VistaComentariosPost::heightForWidth(int ancho) const
{
    if (!model() || !itemDelegate())
        return 0;
    auto *d = qobject_cast<DelegadoComentariosPost *>(itemDelegate());
    auto *m = qobject_cast<ModeloComentariosPost *>(model());
    if (!d || !m)
        return 0;
    return int(std::ceil(d->altoLista(std::max(120, ancho))));
}

QSize VistaComentariosPost::sizeHint() const
{
    // Before the first layout the width can be 0; 400 stands in, as it does in medir.
    const int ancho = width() > 0 ? width() : 400;
    return QSize(ancho, heightForWidth(ancho));
}

void VistaComentariosPost::medir()
{
    const int alto = heightForWidth(width() > 0 ? width() : 400);
    // Set only when it differs, which spares a needless round of resizing.
    if (alto != height())
        setFixedHeight(alto);
    updateGeometry();
    // Needed even when the total is unchanged: a guess too high and another too low can cancel out
    // while the rows between them still have to move.
    scheduleDelayedItemsLayout();
}

void VistaComentariosPost::resizeEvent(QResizeEvent *evento)
{
    QListView::resizeEvent(evento);
    // medir changes the height and so brings another resize event. Reacting to the width alone,
    // and storing it before the call, keeps this from going round in circles.
    if (width() != m_ancho) {
        m_ancho = width();
        medir();
    }
}

// Ignored, so the wheel event passes on to the parent, which can scroll the whole column.
void VistaComentariosPost::wheelEvent(QWheelEvent *evento) { evento->ignore(); }

/*
 * Feeds and paints a list of threads without a widget per row. The model hands whole HiloRef
 * values to the delegate through RefRol, and the delegate reads its thread from there for sizing,
 * painting and the tooltip. One geometry function, disponer, serves the row height, the pill's
 * place and the middle column, so what is measured matches what is drawn. Painting repeats some of
 * its sums and insets, and these have to change together.
 */
#include "chat/hilos/FilaHilo.h"

#include "chat/hilos/ReglasHilos.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/FechasChat.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {

// The least height of a row; alto() goes above it when the content needs more.
constexpr int kAlto = 74;
constexpr qsizetype kMaxTexto = 400;   // what a row lays out of a name or a last reply

// The cut comes before the replacement, so a very long message costs no more than 400 characters
// of work here and in the text layout. Line breaks become spaces, which keeps the width measured
// on one line meaningful.
QString corto(const QString &t)
{
    QString r = t.left(kMaxTexto);
    r.replace(u'\n', u' ');
    return r;
}

QFont fuente(double puntos, QFont::Weight peso = QFont::Normal, double espaciado = 0)
{
    QFont f = TaPintura::fuente(puntos, peso);
    if (espaciado != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

// At most `lineas` lines of `texto` in `r`, the last one elided.
void textoEnLineas(QPainter &p, const QRectF &r, const QString &texto, const QFont &f, int lineas)
{
    // The font `f` measures and breaks the text, but drawText uses the painter's current font, so
    // the caller must have set the same one on `p`. A text that needs fewer lines than `lineas`
    // ends at the invalid line and draws just what it has.
    const QFontMetricsF fm(f);
    QTextLayout capa(texto, f);
    capa.beginLayout();
    double y = r.top();
    int n = 0;
    while (n < lineas) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(r.width());
        ++n;
        const bool ultima = n == lineas;
        // The last allowed line takes all the remaining text, not just what the layout fitted, so
        // elidedText can see the overflow and add the ellipsis. With two lines and a break at
        // character 20, the second part runs from 20 to the end.
        const QString parte = texto.mid(l.textStart(), ultima ? texto.size() - l.textStart() : l.textLength());
        p.drawText(QPointF(r.left(), y + fm.ascent()),
                   ultima ? fm.elidedText(parte.trimmed(), Qt::ElideRight, r.width()) : parte);
        y += fm.height();
    }
    capa.endLayout();
}

// The row's column layout: where the middle column starts and how wide it is, whether the name
// takes two lines, and the pill's place under the activity line.
struct DisposicionFila {
    QRectF r;            // the row's content box
    double x = 0;        // the middle column's left
    double ancho = 0;    // and width
    double anchoDerecha = 0;
    bool dosLineas = false;
    QRectF pastilla;
};

QFont fuenteNombre() { return fuente(13, QFont::Normal, -0.08); }
QFont fuenteActividad() { return fuente(10, QFont::Normal, 0.12); }
QFont fuentePastilla() { return fuente(10, QFont::DemiBold); }

// A thread without a last activity time shows the time of its parent message.
QString horaDe(const HiloRef &h) { return fmtHoraLista(h.padre.hiloUltimoTs ? h.padre.hiloUltimoTs : h.padre.ts); }

// Works from the top down: insets, time column, middle column, name, activity line, pill. For a
// rect from 0 to 320 the content box runs from 16 to 304; the middle column starts at 16 + 28 + 10
// = 54, and with a time of 28 or less it is 304 - 28 - 10 - 54 = 212 wide. The height of `rect`
// plays no part in the pill's place.
DisposicionFila disponer(const HiloRef &h, const QRectF &rect)
{
    DisposicionFila d;
    const QRectF fila = rect.adjusted(6, 2, -6, -2);
    d.r = fila.adjusted(10, 8, -10, -8);
    d.anchoDerecha = std::max(QFontMetricsF(fuente(10)).horizontalAdvance(horaDe(h)), 28.0);
    d.x = d.r.left() + DelegadoFilaHilo::kAvatar + 10;
    // The floor of 20 keeps the width positive when the list is narrower than the avatar and the
    // time together.
    d.ancho = std::max(20.0, d.r.right() - d.anchoDerecha - 10 - d.x);
    const QFontMetricsF fmNombre(fuenteNombre());
    d.dosLineas = fmNombre.horizontalAdvance(corto(ReglasHilos::nombreVisible(h.padre))) > d.ancho;
    double y = d.r.top() + fmNombre.height() * (d.dosLineas ? 2 : 1) + 2;
    y += QFontMetricsF(fuenteActividad()).height() + 2;
    const QFontMetricsF fmPill(fuentePastilla());
    // For a column of 212 the title gets up to 182. Icon, gaps and such a title add up to 214, so
    // the pill is capped at 212, and the 212 - 30 = 182 that paint() leaves for the text still
    // holds the title.
    const double maxTexto = std::max(10.0, d.ancho - 8 - 8 - 14);
    const QString titulo = fmPill.elidedText(corto(h.chatTitulo), Qt::ElideRight, maxTexto);
    d.pastilla = QRectF(d.x, y, std::min(d.ancho, 8 + 12 + 4 + fmPill.horizontalAdvance(titulo) + 8), fmPill.height() + 6);
    return d;
}

} // namespace

void ModeloHilos::poner(const QList<HiloRef> &hilos)
{
    bool mismos = hilos.size() == m_hilos.size();
    // Ids are compared position by position, so the same threads in another order also count as a
    // change and reset the model. The chat id is part of the identity, as the message id alone may
    // not tell two chats' threads apart.
    for (qsizetype i = 0; mismos && i < hilos.size(); ++i)
        mismos = hilos[i].padre.id == m_hilos[i].padre.id && hilos[i].chatId == m_hilos[i].chatId;
    if (!mismos) {
        beginResetModel();
        m_hilos = hilos;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < hilos.size(); ++i) {
        if (hilos[i] == m_hilos[i])
            continue;
        // The row is stored before the signal, because views read the new value through data()
        // while handling it.
        m_hilos[i] = hilos[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

// Looks up by the parent's id alone and gives the first match, or -1 when there is none.
int ModeloHilos::filaDe(const QString &padreId) const
{
    for (qsizetype i = 0; i < m_hilos.size(); ++i)
        if (m_hilos[i].padre.id == padreId)
            return int(i);
    return -1;
}

// A flat list: a valid parent index is a row, and rows have no children.
int ModeloHilos::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_hilos.size()); }

QVariant ModeloHilos::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_hilos.size())
        return {};
    const HiloRef &h = m_hilos[indice.row()];
    switch (rol) {
    case RefRol: return QVariant::fromValue(h);
    case IdRol: return h.padre.id;
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole: return ReglasHilos::nombreVisible(h.padre) + QStringLiteral(" · ") + h.chatTitulo;
    default: return {};
    }
}

// The directory is borrowed, not owned, and has to outlive the delegate. It may be null: names
// then come from the message and no photo is set.
DelegadoFilaHilo::DelegadoFilaHilo(const DirectorioStore *dir, QObject *parent) : QStyledItemDelegate(parent), m_dir(dir)
{
}

// Resolved wins over unseen replies. Otherwise 0 gives an empty text, 99 gives "99" and 100 gives
// "99+". paint() compares against the literal "resuelto" to choose the seal, so both places must
// keep the same word.
QString DelegadoFilaHilo::marca(const HiloRef &ref)
{
    if (ref.padre.hiloResuelto)
        return QStringLiteral("resuelto");
    const qint64 n = ref.padre.hiloNoVistos();
    if (n < 1)
        return {};
    return n > 99 ? QStringLiteral("99+") : QString::number(n);
}

QString DelegadoFilaHilo::autor(const HiloRef &ref, const DirectorioStore *dir)
{
    // The directory's name first: the one stored with the message is the name the author had then.
    return dir ? dir->nombre(ref.padre.autorUid, ref.padre.autorNombre) : ref.padre.autorNombre;
}

QRectF DelegadoFilaHilo::pastilla(const HiloRef &ref, const QRect &rect) { return disponer(ref, rect).pastilla; }

int DelegadoFilaHilo::alto(const HiloRef &ref, int ancho)
{
    // The pill's bottom plus the content's and the row's bottom margins.
    const DisposicionFila d = disponer(ref, QRectF(0, 0, ancho, kAlto));
    // Rounded up so that a fractional font height never trims the margin: a pill ending at 68.3
    // needs 78.3 and gets 79.
    return std::max(kAlto, int(std::ceil(d.pastilla.bottom() + 8 + 2)));
}

QSize DelegadoFilaHilo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // A list asks before it lays the row out: the width its rows get is its viewport's.
    int ancho = opcion.rect.width();
    // The width decides whether the name wraps and so the height. It is taken from the option,
    // then from the view's viewport, then assumed to be 320; these fallbacks feed the height
    // alone, not the width returned.
    if (ancho <= 0)
        if (const auto *vista = qobject_cast<const QAbstractItemView *>(opcion.widget))
            ancho = vista->viewport()->width();
    if (ancho <= 0)
        ancho = 320;
    return {opcion.rect.width(), alto(indice.data(ModeloHilos::RefRol).value<HiloRef>(), ancho)};
}

void DelegadoFilaHilo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const HiloRef h = indice.data(ModeloHilos::RefRol).value<HiloRef>();
    const bool sel = opcion.state & QStyle::State_Selected;
    // The view passes the same painter on to the next row, so pen, brush, font and hints are put
    // back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF fila = QRectF(opcion.rect).adjusted(6, 2, -6, -2);
    const TaColor marcaColor = TaColor::marca();
    if (sel)
        p->fillPath(TaPintura::redondeado(fila, 10), TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual());
    else if (opcion.state & QStyle::State_MouseOver)
        p->fillPath(TaPintura::redondeado(fila, 10), TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.05));
    const QRectF r = fila.adjusted(10, 8, -10, -8);
    const QColor blanco(Qt::white);

    // Avatar.
    TaDatosAvatar datos;
    const QString nombreAutor = autor(h, m_dir);
    // The seed stays with the name stored in the message, while the initial follows the
    // directory's current name.
    datos.semilla = h.padre.autorNombre;
    datos.iniciales = nombreAutor.isEmpty() ? QString() : nombreAutor.left(1).toUpper();
    datos.lado = kAvatar;
    if (m_dir)
        datos.fotoUrl = m_dir->foto(h.padre.autorUid);
    const QRectF av(r.left(), r.top(), kAvatar, kAvatar);
    if (datos.iniciales.isEmpty() && !datos.fotoUrl) {
        p->setPen(Qt::NoPen);
        p->setBrush(TaAvatarCirculo::base(datos).actual());
        p->drawEllipse(av);
    } else {
        TaAvatarCirculo::pintar(*p, av, datos, TaCacheImagenes::compartida());
    }

    // Right column: time and mark.
    const QFont fHora = fuente(10);
    const QString hora = horaDe(h);
    const QFontMetricsF fmHora(fHora);
    const double anchoDerecha = std::max(fmHora.horizontalAdvance(hora), 28.0);
    p->setFont(fHora);
    p->setPen(sel ? blanco : TaColor::etiqueta3().actual());
    p->drawText(QRectF(r.right() - anchoDerecha, r.top(), anchoDerecha, fmHora.height()), Qt::AlignRight | Qt::AlignVCenter, hora);
    const QString m = marca(h);
    const double yMarca = r.top() + fmHora.height() + 4;
    if (m == QLatin1String("resuelto")) {
        TaPintura::simbolo(*p, QRectF(r.right() - 14, yMarca, 14, 14), QStringLiteral("checkmark.seal.fill"), 10,
                           TaColor::verde().actual());
    } else if (!m.isEmpty()) {
        const QFont fc = fuente(10, QFont::DemiBold);
        // The badge is 18 high and at least 18 wide, so a single digit sits in a circle and longer
        // counts stretch it into a capsule.
        const double ancho = std::max(18.0, QFontMetricsF(fc).horizontalAdvance(m) + 10);
        const QRectF rc(r.right() - ancho, yMarca, ancho, 18);
        p->fillPath(TaPintura::capsula(rc), TaColor::verdeBadge().actual());
        p->setFont(fc);
        p->setPen(blanco);
        p->drawText(rc, Qt::AlignCenter, m);
    }

    // Middle column.
    const DisposicionFila d = disponer(h, QRectF(opcion.rect));
    const double x = d.x;
    const double ancho = d.ancho;
    const QFont fNombre = fuenteNombre();
    const QFontMetricsF fmNombre(fNombre);
    p->setFont(fNombre);
    p->setPen(sel ? blanco : TaColor::etiqueta().actual());
    const QString nombre = corto(ReglasHilos::nombreVisible(h.padre));
    textoEnLineas(*p, QRectF(x, r.top(), ancho, fmNombre.height() * 2), nombre, fNombre, 2);
    // Same sum as in disponer, which placed the pill below this line; a change in just one of them
    // would make the two overlap or drift apart.
    const double y = r.top() + fmNombre.height() * (d.dosLineas ? 2 : 1) + 2;
    const QFont fAct = fuenteActividad();
    const QFontMetricsF fmAct(fAct);
    p->setFont(fAct);
    p->setPen(sel ? blanco : TaColor::etiqueta2().actual());
    p->drawText(QPointF(x, y + fmAct.ascent()), fmAct.elidedText(corto(ReglasHilos::lineaActividad(h.padre)), Qt::ElideRight, ancho));

    // Chat pill.
    const QFont fPill = fuentePastilla();
    const QFontMetricsF fmPill(fPill);
    const QString titulo = fmPill.elidedText(corto(h.chatTitulo), Qt::ElideRight, std::max(10.0, ancho - 8 - 8 - 14));
    const QRectF pill = d.pastilla;
    // On a selected row the pill turns white and its ink takes the row's own background colour.
    const QColor tinta = sel ? TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual()
                             : TaColor::textoBadge(marcaColor).actual();
    p->fillPath(TaPintura::capsula(pill), sel ? blanco : TaColor::tinte(marcaColor).actual());
    TaPintura::simbolo(*p, QRectF(pill.left() + 8, pill.top() + (pill.height() - 12) / 2, 12, 12),
                       QStringLiteral("bubble.left"), 10, tinta);
    p->setFont(fPill);
    p->setPen(tinta);
    p->drawText(QRectF(pill.left() + 24, pill.top(), pill.width() - 30, pill.height()), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    p->restore();
}

bool DelegadoFilaHilo::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                 const QModelIndex &indice)
{
    const HiloRef h = indice.data(ModeloHilos::RefRol).value<HiloRef>();
    // The insets are the row's and the content's added up, 6 + 10 and 2 + 8. For a row at 0,0 and
    // 320 wide, the seal's tooltip answers to x above 280 and y between 24 and 44, a little more
    // than the 14 by 14 seal itself.
    const QRectF r = QRectF(opcion.rect).adjusted(16, 10, -16, -10);
    if (h.padre.hiloResuelto && evento->pos().x() > r.right() - 24 && evento->pos().y() > r.top() + 14 &&
        evento->pos().y() < r.top() + 34) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Hilo resuelto"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

/*
 * Shows search results as painted rows and turns clicks and the Return key into action signals.
 * The searcher's change signal makes the model copy the results, while marks, labels and errors
 * are read live from the searcher at paint time. The delegate computes button rectangles from the
 * model's action list, and painting, click testing and rectoAccion share that one computation, so
 * what is drawn is what can be hit. The view relays the delegate's signal and lays its rows out
 * again when the marks change, since an error makes a row taller.
 */
#include "gate/TaListaGente.h"

#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kMargen = 12;
constexpr double kAvatar = 36;
constexpr double kAltoBoton = 26;
constexpr double kHueco = 6;

QFont fuenteBoton() { return TaPintura::fuente(12, QFont::DemiBold); }

} // namespace

// --- model ------------------------------------------------------------------------

TaGenteModelo::TaGenteModelo(TaBuscadorGente &buscador, QObject *parent)
    : QAbstractListModel(parent), m_buscador(buscador)
{
    connect(&buscador, &TaBuscadorGente::cambio, this, &TaGenteModelo::recargar);
    recargar();
}

void TaGenteModelo::recargar()
{
    // No response yet counts as an empty list, so the rows disappear along with the response.
    const QList<TaGenteEncontrada> nuevas =
        m_buscador.respuesta() ? m_buscador.respuesta()->resultados : QList<TaGenteEncontrada>();
    // A reset makes attached views lose their current row and selection, so it is kept for results
    // that really differ.
    if (nuevas != m_filas) {
        beginResetModel();
        m_filas = nuevas;
        endResetModel();
    } else if (!m_filas.isEmpty()) {
        // Same results: only their marks may have changed.
        emit dataChanged(index(0), index(int(m_filas.size()) - 1));
    }
}

int TaGenteModelo::rowCount(const QModelIndex &padre) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return padre.isValid() ? 0 : int(m_filas.size());
}

QString TaGenteModelo::titulo(const TaGenteEncontrada &f)
{
    return f.nombre.isEmpty() ? QLatin1Char('@') + f.handle : f.nombre;
}

QStringList TaGenteModelo::botones(int i) const
{
    const TaGenteEncontrada &f = m_filas.at(i);
    // An action already running on this result takes its buttons away, which also stops Return
    // from starting a second one.
    if (m_buscador.trabajando().contains(f.id()))
        return {};
    QStringList r;
    // Actions without a word are dropped here, which is what lets the delegate dereference
    // palabra() without checking it. When m_ofrecidas is set, it narrows the list further but
    // keeps the order.
    for (const QString &a : m_buscador.acciones(f))
        if (TaGenteAccion::palabra(a) && (!m_ofrecidas || m_ofrecidas->contains(a)))
            r << a;
    return r;
}

QVariant TaGenteModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const TaGenteEncontrada &f = m_filas.at(indice.row());
    if (rol == Qt::DisplayRole)
        return titulo(f);
    if (rol == Qt::AccessibleTextRole) {
        QStringList partes{titulo(f)};
        if (!f.linea().isEmpty())
            partes << f.linea();
        if (const auto e = m_buscador.etiqueta(f))
            partes << *e;
        // The error is part of the spoken text too, since no child widget exists that could
        // announce it.
        if (const auto err = m_buscador.errores().constFind(f.id()); err != m_buscador.errores().cend())
            partes << *err;
        return partes.join(QStringLiteral(". "));
    }
    return {};
}

// --- delegate -----------------------------------------------------------------------

TaGenteDelegado::TaGenteDelegado(TaGenteModelo &modelo, QObject *parent)
    : QStyledItemDelegate(parent), m_modelo(modelo)
{
}

QSize TaGenteDelegado::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const TaGenteEncontrada &f = m_modelo.fila(indice.row());
    const bool error = m_modelo.buscador().errores().contains(f.id());
    // A plain row is 56 high; one with an error is 56 + 18 = 74.
    return QSize(opcion.rect.width(), kAlto + (error ? kAltoError : 0));
}

QList<std::pair<QString, QRectF>> TaGenteDelegado::botones(const QRectF &fila, int i) const
{
    QList<std::pair<QString, QRectF>> r;
    const QFontMetricsF m(fuenteBoton());
    // Placement walks leftwards from the right margin. With the row's right edge at 400 and
    // buttons 80 wide, the last one spans 308 to 388 and the one before it ends at 302. Vertically
    // they are centred in the 56 px band, at (56 - 26) / 2 = 15 from the top, so an error line
    // does not shift them.
    double derecha = fila.right() - kMargen;
    const double y = fila.top() + (kAlto - kAltoBoton) / 2;
    const QStringList acciones = m_modelo.botones(i);
    // Right to left, so the first action ends up leftmost.
    for (auto it = acciones.crbegin(); it != acciones.crend(); ++it) {
        // The extra 24 leaves 12 px on each side of the centred word.
        const double ancho = m.horizontalAdvance(*TaGenteAccion::palabra(*it)) + 24;
        r.prepend({*it, QRectF(derecha - ancho, y, ancho, kAltoBoton)});
        derecha -= ancho + kHueco;
    }
    return r;
}

void TaGenteDelegado::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const int i = indice.row();
    const TaGenteEncontrada &f = m_modelo.fila(i);
    const TaBuscadorGente &b = m_modelo.buscador();
    const QRectF fila = opcion.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (opcion.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        p->fillRect(fila, TaColor::relleno().actual());

    // Avatar.
    TaDatosAvatar avatar;
    avatar.semilla = f.refId;
    // The initials come from the displayed title, so a result without a name takes them from its
    // "@handle" text.
    avatar.iniciales = TaAvatarCirculo::iniciales(TaDatosAvatar{std::nullopt, TaGenteModelo::titulo(f)});
    avatar.lado = kAvatar;
    avatar.icono = f.tipo == QLatin1String("empresa") ? std::optional<QString>(QStringLiteral("building.2.fill"))
                                                       : std::nullopt;
    TaAvatarCirculo::pintarRespaldo(*p, QRectF(fila.left() + kMargen, fila.top() + (kAlto - kAvatar) / 2, kAvatar, kAvatar),
                                    avatar);

    // Right side: buttons, or the running mark, and the label before them.
    const auto rectos = botones(fila, i);
    // From here on derecha is the right limit for whatever is drawn next. Buttons, running mark
    // and label each move it left, and the title gets what remains.
    double derecha = rectos.isEmpty() ? fila.right() - kMargen : rectos.front().second.left() - kHueco;
    bool primero = true;
    for (const auto &[accion, r] : rectos) {
        p->setPen(Qt::NoPen);
        // The first button alone has the solid brand fill; it is also the one Return triggers.
        p->setBrush(primero ? TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual()
                            : TaColor::relleno().actual());
        p->drawPath(TaPintura::capsula(r));
        p->setFont(fuenteBoton());
        p->setPen(primero ? QColor(Qt::white) : TaColor::etiqueta().actual());
        p->drawText(r, Qt::AlignCenter, *TaGenteAccion::palabra(accion));
        primero = false;
    }
    // A running action leaves the row without buttons, so the mark starts at the right margin.
    const auto trabajo = b.trabajando().constFind(f.id());
    if (trabajo != b.trabajando().cend()) {
        p->setFont(taFuente(TaEstilo::nota));
        p->setPen(TaColor::etiqueta2().actual());
        const QString texto = QStringLiteral("…");
        const double ancho = QFontMetricsF(p->font()).horizontalAdvance(texto) + 4;
        p->drawText(QRectF(derecha - ancho, fila.top(), ancho, kAlto), Qt::AlignVCenter | Qt::AlignRight, texto);
        derecha -= ancho + kHueco;
    }
    if (const auto etiqueta = b.etiqueta(f)) {
        const QFont fuente = taFuente(TaEstilo::leyenda1);
        // The label may take at most a third of the row, so a long one is elided before it crowds
        // out the title. The 16 is the 8 px padding on both sides, taken off again when the text
        // is drawn.
        const double ancho = std::min(QFontMetricsF(fuente).horizontalAdvance(*etiqueta) + 16, fila.width() / 3);
        const QRectF pastilla(derecha - ancho, fila.top() + (kAlto - 22) / 2, ancho, 22);
        const TaColor tono = TaColor::marca();
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::tinte(tono).actual());
        p->drawPath(TaPintura::capsula(pastilla));
        p->setFont(fuente);
        p->setPen(TaColor::textoBadge(tono).actual());
        p->drawText(pastilla.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                    QFontMetricsF(fuente).elidedText(*etiqueta, Qt::ElideRight, pastilla.width() - 16));
        derecha = pastilla.left() - kHueco;
    }

    // Title and second line.
    const double x = fila.left() + kMargen + kAvatar + 10;
    // The clamp keeps the width from going negative in a narrow row. The height is 56 - 18 = 38,
    // which title and second line share as 19 each; a title alone is centred in all of it.
    const QRectF texto(x, fila.top() + 9, std::max(0.0, derecha - x), kAlto - 18);
    const QString linea = f.linea();
    p->setFont(taFuente(TaEstilo::llamada));
    p->setPen(TaColor::etiqueta().actual());
    const QRectF rTitulo = linea.isEmpty() ? texto : QRectF(texto.left(), texto.top(), texto.width(), texto.height() / 2);
    p->drawText(rTitulo, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetricsF(p->font()).elidedText(TaGenteModelo::titulo(f), Qt::ElideRight, rTitulo.width()));
    if (!linea.isEmpty()) {
        p->setFont(taFuente(TaEstilo::nota));
        p->setPen(TaColor::etiqueta2().actual());
        const QRectF rLinea(texto.left(), texto.center().y(), texto.width(), texto.height() / 2);
        p->drawText(rLinea, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetricsF(p->font()).elidedText(linea, Qt::ElideRight, rLinea.width()));
    }

    // The last action's error, under the row.
    if (const auto err = b.errores().constFind(f.id()); err != b.errores().cend()) {
        p->setFont(taFuente(TaEstilo::leyenda1));
        p->setPen(TaColor::rojo().actual());
        // The error begins 6 px inside the main band and is 18 high, so it spans 50 to 68 of the
        // 74 px row. It runs to the right margin, as the buttons sit higher up.
        const QRectF rError(x, fila.top() + kAlto - 6, fila.right() - kMargen - x, kAltoError);
        p->drawText(rError, Qt::AlignTop | Qt::AlignLeft,
                    QFontMetricsF(p->font()).elidedText(*err, Qt::ElideRight, rError.width()));
    }

    p->setPen(TaColor::separador().actual());
    p->drawLine(QPointF(x, fila.bottom()), QPointF(fila.right(), fila.bottom()));
    p->restore();
}

bool TaGenteDelegado::editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                                  const QModelIndex &indice)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        const auto *raton = static_cast<QMouseEvent *>(evento);
        if (raton->button() == Qt::LeftButton) {
            // The rectangles are computed afresh from the row's current place and actions, so
            // nothing has to be kept between painting and clicking.
            for (const auto &[accion, r] : botones(opcion.rect, indice.row())) {
                if (r.contains(raton->position())) {
                    // The row is passed as a reference into the model's list, which a reload
                    // replaces; a receiver that keeps it for later needs a copy.
                    emit this->accion(m_modelo.fila(indice.row()), accion);
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
}

// --- view ------------------------------------------------------------------------------

TaListaGente::TaListaGente(TaBuscadorGente &buscador, QWidget *parent)
    : QListView(parent), m_modelo(new TaGenteModelo(buscador, this)), m_delegado(new TaGenteDelegado(*m_modelo, this))
{
    setModel(m_modelo);
    setItemDelegate(m_delegado);
    setFrameShape(QFrame::NoFrame);
    // Rows with an error are taller, so the view may not assume one size for all.
    setUniformItemSizes(false);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Clicks on buttons still work without edit triggers, because the view offers mouse events to
    // the delegate's editorEvent before it considers editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Resultados de la búsqueda"));
    connect(m_delegado, &TaGenteDelegado::accion, this, &TaListaGente::accion);
    // The error line changes a row's height.
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] { scheduleDelayedItemsLayout(); });
    taSeguirTema(viewport());   // appearance and company colour
}

QRect TaListaGente::rectoAccion(int fila, const QString &accion) const
{
    // fila must be an existing row, because the lookup of its actions indexes the model's list
    // directly.
    const QRect r = visualRect(m_modelo->index(fila));
    for (const auto &[a, recto] : m_delegado->botones(r, fila))
        if (a == accion)
            return recto.toAlignedRect();
    return {};
}

void TaListaGente::paintEvent(QPaintEvent *evento)
{
    {
        // This painter lives in its own block so that it has ended before the base class opens
        // another on the same viewport. The viewport's automatic background is off, so this fill
        // supplies the surface under the rows.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), TaColor::superficie().actual());
    }
    QListView::paintEvent(evento);
}

void TaListaGente::keyPressEvent(QKeyEvent *evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        // Return uses the same filtered list as the painted buttons. If it is empty, the key goes
        // on to the base class.
        const QStringList botones = m_modelo->botones(currentIndex().row());
        if (!botones.isEmpty()) {
            emit accion(m_modelo->fila(currentIndex().row()), botones.front());
            return;
        }
    }
    QListView::keyPressEvent(evento);
}

/*
 * Shows a list of messages in a dialog where one can be gone to, copied or taken off the list. The
 * caller supplies the source, the texts and the actions as `Partes`; `releer` calls the source and
 * refills the model, `m_mensajes` and `m_ids` in the same order, so a row number leads to its
 * message in all three. The delegate draws from the item roles that `releer` fills in and never
 * sees a message. `marcados` sets the dialog up for pinned or important messages and reads it
 * again whenever the store changes.
 */
#include "chat/conversacion/HojaListaMensajes.h"

#include "kit/TaNoDisponible.h"

#include "model/chats/FuncionesComunes.h"
#include "model/mensajes/MessageStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMenu>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// `releer` writes these roles and the delegate reads them; a new line in the row needs both ends.
constexpr int kRolAutor = Qt::UserRole + 1;
constexpr int kRolHora = Qt::UserRole + 2;
constexpr int kRolSemilla = Qt::UserRole + 3;
constexpr int kLadoAvatar = 28;
constexpr int kMargen = 8;     // around the row's content, inside its rounded box
constexpr int kLineas = 4;     // the text's most lines

QFont fuenteAutor() { return TaPintura::fuente(10, QFont::DemiBold); }
QFont fuenteTexto() { return TaPintura::fuente(13, QFont::Normal); }
QFont fuenteHora() { return TaPintura::fuente(10, QFont::Normal); }

// The author's colour, as the bubbles colour names: the name (else the uid) picks one of six.
QColor colorAutor(const QString &semilla, bool oscuro)
{
    // The cast to unsigned keeps the index within 0 to 5 whatever the sign of the hash: -1 becomes
    // 4294967295, which leaves 3.
    const quint32 argb = kTaPaletaUid[size_t(unsigned(taHashEstable(semilla)) % 6u)];
    return TaColor::textoBadge(TaColor::deArgb(argb)).resolver(oscuro);
}

// The avatar on the left; the author over the text (at most four lines) and the time under it.
class DelegadoListaMensajes : public QStyledItemDelegate {
public:
    explicit DelegadoListaMensajes(QListView *lista) : QStyledItemDelegate(lista), m_lista(lista) {}

    // Adds up the same heights, in the same order, as `paint` moves down through; a change in one
    // must be made in the other or rows overlap or leave gaps.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        // The width comes from the viewport because wrapping, and so the height, depends on it.
        const int ancho = m_lista->viewport()->width();
        const QRectF texto = cajaTexto(QRectF(0, 0, ancho, 0));
        const QFontMetricsF mt(fuenteTexto());
        // Measured in a box tall enough for any text, then capped: with a line spacing of 17, ten
        // lines measure 170 and count as 68.
        const double alto = std::min(mt.boundingRect(QRectF(0, 0, texto.width(), 1e6), Qt::TextWordWrap,
                                                     i.data(Qt::DisplayRole).toString()).height(),
                                     mt.lineSpacing() * kLineas);
        const double hora = i.data(kRolHora).toString().isEmpty() ? 0 : QFontMetricsF(fuenteHora()).height() + 2;
        // An empty text still takes one line, and a row without a time reserves nothing for it.
        const double contenido = QFontMetricsF(fuenteAutor()).height() + 2 + std::max(alto, mt.lineSpacing()) + hora;
        // The last 4 are the 2 pixels that `paint` leaves above and below the rounded box. A
        // content of 61.3 gives 81.3, rounded up to 82; the avatar alone sets a floor of 28 + 16 +
        // 4 = 48.
        return {ancho, int(std::ceil(std::max<double>(kLadoAvatar, contenido) + 2 * kMargen + 4))};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const bool oscuro = TaApariencia::compartida().oscuro();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(op.rect).adjusted(6, 2, -6, -2);
        // Selection wins over hover. The hover mask keeps the colour and clears the top four bits
        // of its alpha, so an opaque 255 becomes 15, about 6 %.
        if (op.state.testFlag(QStyle::State_Selected))
            p->fillPath(TaPintura::redondeado(caja, 8), TaColor::tinte(TaColor::marca()).resolver(oscuro));
        else if (op.state.testFlag(QStyle::State_MouseOver))
            p->fillPath(TaPintura::redondeado(caja, 8), QColor::fromRgba(TaColor::etiqueta().resolver(oscuro).rgba() & 0x0FFFFFFF));
        TaDatosAvatar avatar;
        avatar.semilla = i.data(kRolSemilla).toString();
        const QString autor = i.data(kRolAutor).toString();
        avatar.iniciales = autor.left(1).toUpper();
        avatar.lado = kLadoAvatar;
        TaAvatarCirculo::pintarRespaldo(*p, QRectF(caja.left() + kMargen, caja.top() + kMargen, kLadoAvatar, kLadoAvatar), avatar);
        const QRectF texto = cajaTexto(QRectF(op.rect));
        double y = caja.top() + kMargen;
        const QFontMetricsF ma(fuenteAutor());
        p->setFont(fuenteAutor());
        p->setPen(colorAutor(avatar.semilla, oscuro));
        p->drawText(QRectF(texto.left(), y, texto.width(), ma.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    ma.elidedText(autor, Qt::ElideRight, texto.width()));
        y += ma.height() + 2;
        const QFontMetricsF mt(fuenteTexto());
        const QString cuerpo = i.data(Qt::DisplayRole).toString();
        const double alto = std::min(mt.boundingRect(QRectF(0, 0, texto.width(), 1e6), Qt::TextWordWrap, cuerpo).height(),
                                     mt.lineSpacing() * kLineas);
        p->setFont(fuenteTexto());
        p->setPen(TaColor::etiqueta().resolver(oscuro));
        p->save();
        // The text is drawn in a box one line taller than its space, and this clip cuts it after
        // the fourth line. The inner save and restore end the clip before the time is drawn below.
        p->setClipRect(QRectF(texto.left(), y, texto.width(), alto + 1));
        p->drawText(QRectF(texto.left(), y, texto.width(), alto + mt.lineSpacing()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                    cuerpo);
        p->restore();
        y += std::max(alto, mt.lineSpacing()) + 2;
        if (const QString hora = i.data(kRolHora).toString(); !hora.isEmpty()) {
            p->setFont(fuenteHora());
            p->setPen(TaColor::deArgb(oscuro ? 0xFF78787C : 0xFF86868A).resolver(oscuro));
            p->drawText(QRectF(texto.left(), y, texto.width(), QFontMetricsF(fuenteHora()).height()), Qt::AlignLeft | Qt::AlignVCenter,
                        hora);
        }
        p->restore();
    }

private:
    // Where the author, the text and the time go in a row of `fila`.
    static QRectF cajaTexto(const QRectF &fila)
    {
        // The 6 is the box's side inset in `paint`. In a row 300 wide starting at 0 the text
        // begins at 6 + 8 + 28 + 10 = 52 and is 300 - 6 - 8 - 52 = 234 wide. The floor of 40 keeps
        // a very narrow list from giving a negative width.
        const double izquierda = fila.left() + 6 + kMargen + kLadoAvatar + 10;
        return QRectF(izquierda, fila.top(), std::max(40.0, fila.right() - 6 - kMargen - izquierda), fila.height());
    }

    QListView *m_lista;
};

// "5 mar 10:00": the day, the month's short name and the time, in the user's locale and zone.
QString horaFila(const std::optional<QDateTime> &ts)
{
    // An empty string makes the delegate leave out the time line and its height.
    if (!ts)
        return {};
    const QLocale l;
    const QDateTime t = ts->toLocalTime();
    return l.toString(t.date(), QStringLiteral("d MMM")) + QLatin1Char(' ') + l.toString(t.time(), l.timeFormat(QLocale::ShortFormat));
}

} // namespace

HojaListaMensajes::HojaListaMensajes(Partes partes, QWidget *parent) : QDialog(parent), m_p(std::move(partes))
{
    setObjectName(m_p.nombre);
    setWindowTitle(m_p.titulo);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 14);
    col->setSpacing(8);
    // The title and, under it, how many messages the list holds.
    auto *titulo = new QLabel(m_p.titulo, this);
    titulo->setObjectName(QStringLiteral("titulo"));
    taEstilo(titulo, TaEstilo::titulo3);
    col->addWidget(titulo);
    m_conteo = new QLabel(this);
    m_conteo->setObjectName(QStringLiteral("conteo"));
    taEstilo(m_conteo, TaEstilo::leyenda2, TaColor::etiqueta2());
    col->addWidget(m_conteo);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("mensajes"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoListaMensajes(m_lista));
    m_lista->setUniformItemSizes(false);
    // Without tracking, moving the mouse with no button pressed would not update the hovered row.
    m_lista->setMouseTracking(true);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lays the rows out again when the list is resized, since their heights depend on its width.
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setFrameShape(QFrame::NoFrame);
    taSeguirTema(m_lista->viewport());
    col->addWidget(m_lista, 1);
    // Shares the list's place and stretch in the layout; `releer` shows one of the two and hides
    // the other.
    m_vacio = new TaNoDisponible(m_p.titulo, m_p.simbolo, m_p.vacio, this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    col->addWidget(m_vacio, 1);

    auto *botones = new QDialogButtonBox(this);
    // The button exists only when there is both a label and an action, so `releer` tests the
    // pointer before using it.
    if (!m_p.etiquetaQuitar.isEmpty() && m_p.onQuitar) {
        m_quitar = botones->addButton(m_p.etiquetaQuitar, QDialogButtonBox::ActionRole);
        connect(m_quitar, &QPushButton::clicked, this, [this] {
            if (const std::optional<Mensaje> m = elegido())
                m_p.onQuitar(*m);
        });
    }
    // An action-role button neither accepts nor rejects the dialog, so the sheet stays open unless
    // `onIr` closes it.
    m_ir = botones->addButton(QStringLiteral("Ir al mensaje"), QDialogButtonBox::ActionRole);
    connect(m_ir, &QPushButton::clicked, this, [this] {
        if (const std::optional<Mensaje> m = elegido(); m && m_p.onIr)
            m_p.onIr(*m);
    });
    // Going through the button means a double click does nothing while the button is disabled.
    connect(m_lista, &QListView::doubleClicked, m_ir, &QPushButton::click);
    // A row's context menu: go to it, copy its text, take it off the list.
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid())
            return;
        // Makes the clicked row the current one, so the buttons below act on the same message as
        // the menu.
        m_lista->setCurrentIndex(i);
        menuDe(i.row())->popup(m_lista->viewport()->mapToGlobal(p));
    });
    QPushButton *cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    // Must come after all the widgets are made: it fills the count, the list and the empty notice
    // and enables the buttons.
    releer();
    taHoja(this, TaHoja::chica);
}

// The menu deletes itself when it closes. A row out of range gives an empty menu rather than null,
// so the caller can show the result without a test.
QMenu *HojaListaMensajes::menuDe(int fila)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (fila < 0 || fila >= m_mensajes.size())
        return menu;
    // A copy, not a row number: `releer` may run while the menu is open and put another message in
    // that row.
    const Mensaje m = m_mensajes.at(fila);
    const QColor tinta = TaColor::etiqueta().actual();
    if (m_p.onIr) {
        QAction *ir = menu->addAction(TaIconos::icono(QStringLiteral("arrow.turn.down.right"), tinta), QStringLiteral("Ir al mensaje"));
        ir->setObjectName(QStringLiteral("ir"));
        connect(ir, &QAction::triggered, this, [this, m] {
            if (m_p.onIr)
                m_p.onIr(m);
        });
    }
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar"));
    copiar->setObjectName(QStringLiteral("copiar"));
    connect(copiar, &QAction::triggered, this, [m] {
        QApplication::clipboard()->clear();
        // A message without text, such as one that is only an attachment, is copied as its
        // one-line summary.
        QApplication::clipboard()->setText(m.texto.isEmpty() ? m.resumen() : m.texto);
    });
    if (m_p.onQuitar && !m_p.etiquetaQuitar.isEmpty()) {
        menu->addSeparator();
        QAction *quitar = menu->addAction(TaIconos::icono(QStringLiteral("minus.circle"), TaColor::rojo().actual()), m_p.etiquetaQuitar);
        quitar->setObjectName(QStringLiteral("quitar"));
        connect(quitar, &QAction::triggered, this, [this, m] {
            if (m_p.onQuitar)
                m_p.onQuitar(m);
        });
    }
    return menu;
}

void HojaListaMensajes::releer()
{
    // Read first, because the index is looked up in the old `m_mensajes` and clearing the model
    // loses the current row.
    const std::optional<Mensaje> antes = elegido();
    m_mensajes = m_p.fuente ? m_p.fuente() : QList<Mensaje>();
    m_ids.clear();
    m_modelo->clear();
    for (const Mensaje &m : m_mensajes) {
        auto *item = new QStandardItem(m_p.texto ? m_p.texto(m) : m.resumen());
        item->setData(m.autorNombre.isEmpty() ? QStringLiteral("Sin nombre") : m.autorNombre, kRolAutor);
        // An author without a name is seeded by uid, so such authors do not all share the seed of
        // "Sin nombre".
        item->setData(m.autorNombre.isEmpty() ? m.autorUid : m.autorNombre, kRolSemilla);
        item->setData(horaFila(m.ts), kRolHora);
        // What a screen reader says for the row, for example "Ana, Hola, 5 mar 10:00"; without a
        // date it ends at the text.
        QStringList dicho{item->data(kRolAutor).toString(), item->text()};
        if (m.ts)
            dicho << horaFila(m.ts);
        item->setData(dicho.join(QStringLiteral(", ")), Qt::AccessibleTextRole);
        m_modelo->appendRow(item);
        m_ids << m.id;
    }
    const bool hay = !m_mensajes.isEmpty();
    m_conteo->setText(QString::number(m_mensajes.size()));
    m_lista->setVisible(hay);
    m_vacio->setVisible(!hay);
    // The selection follows the message's id, not its row. With a, b, c and b chosen, a new first
    // row leaves b chosen; if b is gone, the first row is. An empty list passes an empty id, which
    // selects nothing.
    if (!antes || !elegir(antes->id))
        elegir(hay ? m_mensajes.first().id : QString());
    m_ir->setEnabled(hay);
    if (m_quitar)
        m_quitar->setEnabled(hay);
}

// An empty or unknown id returns false and leaves the selection alone, which is how `releer`
// learns that the earlier message is gone.
bool HojaListaMensajes::elegir(const QString &msgId)
{
    const int fila = msgId.isEmpty() ? -1 : int(m_ids.indexOf(msgId));
    if (fila < 0)
        return false;
    m_lista->setCurrentIndex(m_modelo->index(fila, 0));
    return true;
}

std::optional<Mensaje> HojaListaMensajes::elegido() const
{
    const QModelIndex i = m_lista->currentIndex();
    // The bound covers the moment in `releer` when `m_mensajes` is already new and the model still
    // has its old rows.
    if (!i.isValid() || i.row() >= m_mensajes.size())
        return std::nullopt;
    return m_mensajes.at(i.row());
}

HojaListaMensajes *HojaListaMensajes::marcados(bool fijados, MessageStore *msgs, std::function<void(const Mensaje &)> onIr,
                                               QWidget *parent)
{
    // The callbacks below live as long as the sheet, which may outlast the store; with the store
    // gone the list reads as empty and taking off does nothing.
    QPointer<MessageStore> m(msgs);
    Partes p;
    p.nombre = fijados ? QStringLiteral("hojaFijados") : QStringLiteral("hojaImportantes");
    p.titulo = fijados ? QStringLiteral("Mensajes fijados") : QStringLiteral("Mensajes importantes");
    p.vacio = QStringLiteral("Todavía no hay nada aquí.");
    p.simbolo = fijados ? QStringLiteral("pin.fill") : QStringLiteral("flag.fill");
    p.fuente = [m, fijados] { return !m ? QList<Mensaje>() : fijados ? m->fijados() : m->importantes(); };
    p.onIr = std::move(onIr);
    p.etiquetaQuitar = fijados ? QStringLiteral("Quitar de fijados") : QStringLiteral("Quitar importante");
    // Changes the store only; the rows are not touched here and are read again when the store
    // emits `cambio`.
    p.onQuitar = [m, fijados](const Mensaje &x) {
        if (!m)
            return;
        if (fijados)
            m->togglePin(x);
        else
            m->toggleImportante(x);
    };
    auto *hoja = new HojaListaMensajes(std::move(p), parent);
    // The constructor has already read the list once, so this serves later changes. With `hoja` as
    // receiver, the connection ends when either side is destroyed.
    if (msgs)
        connect(msgs, &MessageStore::cambio, hoja, &HojaListaMensajes::releer);
    return hoja;
}

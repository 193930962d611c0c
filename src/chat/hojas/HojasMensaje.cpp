/*
 * Builds the sheets that act on messages: editing a text, forwarding to a chat, seeing who reacted
 * and filing into a folder. The caller passes the data and a callback to the constructor, and the
 * sheet reports the user's choice through it; new folders are the exception, created directly in
 * the CarpetasStore. The three list sheets share a pattern: a refill method (filtrar, mostrar,
 * releer) clears a QStandardItemModel and writes roles into new items, and a delegate paints from
 * those same roles. Constructors create the widgets first and refill afterwards, because the
 * refill also switches between widgets or sets notes.
 */
#include "chat/hojas/HojasMensaje.h"
#include "chat/hojas/PiezasHojas.h"

#include "media/imagenes/TaCacheImagenes.h"

#include "theme/controles/TaAvatarCirculo.h"

#include "theme/color/TaApariencia.h"

#include "chat/TagTipoChat.h"

#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/EncuestaModelo.h"
#include "kit/SelectorGente.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/listas/TaBusquedaLista.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace PiezasHojas {

// `padre` owns the view, but setModel does not take ownership, so the model needs an owner of its
// own; the callers here parent it to the sheet. Uniform sizes let Qt measure one row and reuse the
// result, so a delegate used with this list must give every row the same height.
QListView *listaDe(QWidget *padre, QStandardItemModel *modelo, const QString &objeto)
{
    auto *l = new QListView(padre);
    l->setObjectName(objeto);
    l->setModel(modelo);
    l->setUniformItemSizes(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

// The item has no owner until the caller appends it to a model. The id travels in kRolId, apart
// from the visible text, so two rows with equal names stay distinguishable.
QStandardItem *fila(const QString &texto, const QVariant &id)
{
    auto *i = new QStandardItem(texto);
    i->setData(id, kRolId);
    i->setEditable(false);
    return i;
}

// The locale is fixed to Spanish whatever the system uses, and the time is converted to the local
// zone first. The day has no leading zero and the hour runs from 00 to 23.
QString fechaCorta(const QDateTime &d)
{
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(d.toLocalTime(), QStringLiteral("d MMM, HH:mm"));
}

} // namespace PiezasHojas

using namespace PiezasHojas;

// --- Edit ---

HojaEditarMensaje::HojaEditarMensaje(const Mensaje &m, std::function<void(QString)> onGuardar, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEditar"), QStringLiteral("Editar mensaje"), QStringLiteral("Guardar"), parent)
{
    m_texto = new QPlainTextEdit(m.texto, this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setAccessibleName(QStringLiteral("Texto del mensaje"));
    m_texto->moveCursor(QTextCursor::End);
    cuerpo()->addWidget(m_texto, 1);
    // Saving needs visible text that differs from the original. With the original "hola", typing
    // "hola " enables the button because the comparison is not trimmed, while three spaces disable
    // it. The original is captured by value, since `m` is a reference that need not outlive the
    // constructor.
    const auto revisar = [this, original = m.texto] {
        const QString t = m_texto->toPlainText();
        botonPrincipal()->setEnabled(!t.trimmed().isEmpty() && t != original);
    };
    connect(m_texto, &QPlainTextEdit::textChanged, this, revisar);
    // `onGuardar` is called without a null check, so the opener must pass a callable one. It
    // receives the text as typed, untrimmed, and runs before the sheet closes.
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onGuardar = std::move(onGuardar)] {
        onGuardar(m_texto->toPlainText());
        accept();
    });
    taHoja(this, TaHoja::chica);
}

// --- Forward ---

namespace {

// Roles that filtrar writes and DelegadoDestino reads; a new one belongs in both places. The title
// is not among them, as it travels in Qt::DisplayRole.
enum RolDestino { rolPos = Qt::UserRole, rolFoto, rolIniciales, rolTipo, rolEtiqueta, rolSimbolo };

// A destination row: the avatar (28), the title, and the kind's tag at the trailing end.
class DelegadoDestino : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A constant height, as the uniform item sizes set in listaDe require.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 40}; }
    // Works inwards from both ends: the avatar fixes the left limit, the tag the right one, and
    // the title is elided to the width between them. The painter is shared with the other rows, so
    // each change of font, pen or hint stays between save and restore.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        DelegadoGente::pintarFondo(p, opcion);
        TaDatosAvatar datos;
        datos.semilla = i.data(Qt::DisplayRole).toString();
        datos.iniciales = i.data(rolIniciales).toString();
        const QRectF disco = DelegadoGente::pintarAvatar(p, r, 28, std::move(datos), i.data(rolFoto));
        const QString etiqueta = i.data(rolEtiqueta).toString();
        const QSize tag = TagTipoChat::medida(etiqueta);
        // The tag is anchored to the right edge and centred vertically. With r.right() at 299 and
        // a tag 60 wide it starts at 299 - 10 - 60 = 229.
        const QRectF zonaTag(r.right() - 10 - tag.width(), r.center().y() - tag.height() / 2.0, tag.width(), tag.height());
        TagTipoChat::pintar(*p, zonaTag, TipoChat(i.data(rolTipo).toInt()), etiqueta, i.data(rolSimbolo).toString());
        const int x = int(disco.right()) + 8;
        // What is left for the title, keeping 6 pixels before the tag. With the tag at 229 and x
        // at 46 that is 229 - 6 - 46 = 177. A row too narrow for both gives 0 instead of a
        // negative width.
        const int ancho = std::max(0, int(zonaTag.left()) - 6 - x);
        const QFont f = taFuente(TaEstilo::cuerpo);
        p->setFont(f);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(QRect(x, r.top(), ancho, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
        p->restore();
    }
};

} // namespace

// The chats are copied into the sheet, so later changes in the caller's list do not reach it.
// `dir` may be null, in which case chats without a photo of their own get none; otherwise it must
// outlive the sheet, which keeps the pointer.
HojaReenviar::HojaReenviar(const QList<Chat> &chats, int cuantos, const std::optional<Mensaje> &mensaje,
                           const DirectorioStore *dir, std::function<void(Chat)> onElegir, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaReenviar"),
                      cuantos >= 2 ? QStringLiteral("Reenviar %1 mensajes").arg(cuantos) : QStringLiteral("Reenviar"),
                      QString(), parent),
      m_chats(chats), m_dir(dir), m_onElegir(std::move(onElegir))
{
    // Choosing a row is itself the confirmation, so the base's main button is hidden and gives up
    // its role as the default for Return.
    botonPrincipal()->hide();
    botonPrincipal()->setDefault(false);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar chat"));
    m_busqueda->setClearButtonEnabled(true);
    cuerpo()->addWidget(m_busqueda);

    // What goes: the symbol in the accent and the header text, on a bar.
    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("barraReenviar"));
    barra->setAutoFillBackground(true);
    auto *hb = new QHBoxLayout(barra);
    hb->setContentsMargins(9, 6, 9, 6);
    hb->setSpacing(8);
    auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("arrowshape.turn.up.right")), barra);
    taEstilo(icono, TaEstilo::cuerpo, TaColor::marca());
    // Comes after taEstilo so that the icon font is the one that stays; the glyph needs that font
    // to be drawn.
    icono->setFont(TaIconos::fuente(14, true));
    hb->addWidget(icono, 0, Qt::AlignTop);
    const QString texto = encabezado(cuantos, mensaje);
    m_encabezado = new QLabel(barra);
    m_encabezado->setObjectName(QStringLiteral("encabezado"));
    // The header can hold text written by a user. Without this, QLabel guesses the format and
    // could render a message containing tags as rich text.
    m_encabezado->setTextFormat(Qt::PlainText);
    m_encabezado->setWordWrap(true);
    taEstilo(m_encabezado, TaEstilo::leyenda2, TaColor::etiqueta2());
    // At most two lines: the text is cut to what two lines of the bar's width can hold.
    const QFontMetrics fm(m_encabezado->font());
    // Measured after taEstilo, so the metrics are those of the font in use. A line spacing of 14
    // gives a limit of 2 * 14 + 2 = 30 pixels.
    m_encabezado->setMaximumHeight(2 * fm.lineSpacing() + 2);
    // The height limit hides what does not fit, and the cut to 400 characters spares the label
    // from laying out a very long message. The tooltip shows more of it, up to 1000.
    m_encabezado->setText(texto.left(400));
    m_encabezado->setToolTip(texto.left(1000));
    hb->addWidget(m_encabezado, 1);
    // The palette stores a resolved colour, not a link to the theme, so it has to be set again at
    // each appearance change. With `barra` as the connection's context, the slot goes away
    // together with the bar.
    const auto pintarBarra = [barra] {
        QPalette pal = barra->palette();
        pal.setColor(QPalette::Window, TaColor::superficie2().actual());
        barra->setPalette(pal);
    };
    pintarBarra();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, barra, pintarBarra);
    cuerpo()->addWidget(barra);

    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("chats"));
    // setItemDelegate does not take ownership; the list as parent is what deletes the delegate.
    m_lista->setItemDelegate(new DelegadoDestino(m_lista));
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cuerpo()->addWidget(m_lista, 1);

    const VacioLista vacio = vacioLista(QStringLiteral("bubble.left.and.bubble.right"), this);
    m_vacio = vacio.caja;
    m_vacioTitulo = vacio.titulo;
    m_vacioDetalle = vacio.detalle;
    cuerpo()->addWidget(m_vacio, 1);

    connect(m_busqueda, &QLineEdit::textChanged, this, &HojaReenviar::filtrar);
    // A click on a chat chooses it, as Return on the current row does.
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    taEnlazarBusqueda(m_busqueda, m_lista, [this](const QModelIndex &i) { elegirFila(i.row()); });
    // The first fill comes once the list, the model and the empty-state labels exist, since
    // filtrar uses them all.
    filtrar();
    taHoja(this, TaHoja::mediana);
}

// The count decides first: from 2 up the message is ignored, so 3 gives "3 mensajes
// seleccionados". Below that the message's own text is used, or its summary when the text is
// empty. No message at all gives "Sin mensajes".
QString HojaReenviar::encabezado(int cuantos, const std::optional<Mensaje> &mensaje)
{
    if (cuantos >= 2)
        return QString::number(cuantos) + QStringLiteral(" mensajes seleccionados");
    if (!mensaje)
        return QStringLiteral("Sin mensajes");
    return mensaje->texto.isEmpty() ? mensaje->resumen() : mensaje->texto;
}

// Keeps the order of `chats` and matches a piece of the title regardless of case: "ven" finds
// "Ventas" and "Inventario". The query is not trimmed, so spaces count. Archived chats and those
// without an id are left out even when the query is empty.
QList<Chat> HojaReenviar::visibles(const QList<Chat> &chats, const QString &busqueda)
{
    const QString q = busqueda.toLower();
    QList<Chat> r;
    for (const Chat &c : chats)
        if (!c.archivado && !c.id.isEmpty() && (q.isEmpty() || c.titulo.toLower().contains(q)))
            r << c;
    return r;
}

// Replaces m_visibles and the model's rows together. Row k must stay the chat m_visibles[k],
// because elegirFila goes from the row number to the chat; sorting or filtering the model alone
// would pick the wrong one.
void HojaReenviar::filtrar()
{
    m_visibles = visibles(m_chats, m_busqueda->text());
    m_modelo->clear();
    for (int k = 0; k < m_visibles.size(); ++k) {
        const Chat &c = m_visibles[k];
        auto *it = new QStandardItem(c.titulo);
        it->setEditable(false);
        it->setData(k, rolPos);
        // The chat's own photo wins, and the directory's photo of the other person is the
        // fallback. With neither, the role stays unset and the delegate gets an invalid QVariant.
        std::optional<QString> foto = c.fotoUrl;
        if (!foto && c.otroUid && m_dir)
            foto = m_dir->foto(*c.otroUid);
        if (foto)
            it->setData(*foto, rolFoto);
        it->setData(c.iniciales, rolIniciales);
        const auto [etiqueta, simbolo] = TagTipoChat::etiquetaYSimbolo(c);
        it->setData(int(c.tipo()), rolTipo);
        it->setData(etiqueta, rolEtiqueta);
        it->setData(simbolo, rolSimbolo);
        it->setToolTip(c.titulo);
        m_modelo->appendRow(it);
    }
    const bool vacio = m_visibles.isEmpty();
    // Two kinds of empty: no chat to offer at all, or none that matches what was typed. The texts
    // are left alone when there are rows, as the placeholder is hidden then.
    if (vacio && m_busqueda->text().isEmpty()) {
        m_vacioTitulo->setText(QStringLiteral("Sin conversaciones"));
        m_vacioDetalle->setText(QStringLiteral("Crea un chat para poder reenviar aquí."));
    } else if (vacio) {
        m_vacioTitulo->setText(QStringLiteral("Sin resultados para «%1»").arg(m_busqueda->text()));
        m_vacioDetalle->setText(QStringLiteral("Revisa la ortografía o prueba otra búsqueda."));
    }
    m_vacio->setVisible(vacio);
    m_lista->setVisible(!vacio);
}

// The range check also covers an invalid QModelIndex, whose row is -1.
void HojaReenviar::elegirFila(int f)
{
    if (f < 0 || f >= m_visibles.size())
        return;
    // A copy, not a reference: it stays valid even if the callback leads to filtrar, which
    // replaces m_visibles.
    const Chat c = m_visibles[f];
    if (m_onElegir)
        m_onElegir(c);
    accept();
}

// --- Reactions ---

namespace {

enum RolReaccion { rolReacUid = Qt::UserRole, rolReacFoto, rolReacEmojis };

// A person's row: the avatar (28; initial and colour from the name), the name (13 points, cut at
// the tail) and the emojis at their natural width at the trailing end.
class DelegadoReaccion : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 40}; }
    // The emojis are measured first and keep their full width; the name is elided into what
    // remains between them and the avatar.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        const QString nombre = i.data(Qt::DisplayRole).toString();
        TaDatosAvatar datos;
        datos.semilla = nombre;
        datos.iniciales = nombre.isEmpty() ? QString() : nombre.left(1).toUpper();
        if (datos.iniciales.isEmpty())
            datos.iniciales = QStringLiteral(" ");   // no initials for somebody the directory does not know
        const QRectF disco = DelegadoGente::pintarAvatar(p, r, 28, std::move(datos), i.data(rolReacFoto));
        QFont fe = taFuente(TaEstilo::cuerpo);
        // The size is set before measuring, so that the width computed below is the width drawn.
        fe.setPixelSize(16);
        const QString emojis = i.data(rolReacEmojis).toString();
        const int anchoEmojis = QFontMetrics(fe).horizontalAdvance(emojis);
        // With r.right() at 299 and emojis 40 wide, the area starts at 299 - 10 - 40 = 249, and
        // the name must end 6 pixels earlier, at 243.
        const QRect zonaEmojis(r.right() - 10 - anchoEmojis, r.top(), anchoEmojis, r.height());
        p->setFont(fe);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(zonaEmojis, Qt::AlignRight | Qt::AlignVCenter, emojis);
        const int x = int(disco.right()) + 8;
        const int ancho = std::max(0, zonaEmojis.left() - 6 - x);
        // The name takes its size from the heading style, with the weight put back to normal.
        const QFont fn = taFuente(TaEstilo::encabezado);
        QFont f = fn;
        f.setWeight(QFont::Normal);
        p->setFont(f);
        p->drawText(QRect(x, r.top(), ancho, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(nombre, Qt::ElideRight, ancho));
        p->restore();
    }
};

} // namespace

// `dir` may be null, which leaves rows without name or photo. A click on an emoji just reports it:
// the sheet stays open and its rows change when mostrar is called with the updated message.
HojaReacciones::HojaReacciones(const Mensaje &m, const DirectorioStore *dir, std::function<void(QString)> onReaccionar,
                               QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaReacciones"), QStringLiteral("¿Quién reaccionó?"), QString(), parent),
      m_dir(dir)
{
    auto *rapidas = new QHBoxLayout;
    rapidas->setSpacing(2);
    for (const QString &e : taReaccionesRapidas()) {
        auto *b = new QPushButton(e, this);
        b->setObjectName(QStringLiteral("reaccion:") + e);
        b->setFlat(true);
        // Push buttons in a QDialog are auto-default, so without this Return could send a
        // reaction.
        b->setAutoDefault(false);
        b->setToolTip(QStringLiteral("Reaccionar con ") + e + QStringLiteral(" (otra vez la quita)"));
        b->setFixedSize(30, 30);
        QFont fe = b->font();
        fe.setFamilies({QStringLiteral("Noto Color Emoji"), taFamiliaInterfaz()});   // colour emoji first
        b->setFont(fe);
        rapidas->addWidget(b);
        // `e` is captured by value because the loop's reference ends with each turn, long before
        // the click.
        connect(b, &QPushButton::clicked, this, [onReaccionar, e] {
            if (onReaccionar)
                onReaccionar(e);
        });
    }
    rapidas->addStretch(1);
    cuerpo()->addLayout(rapidas);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("reacciones"));
    m_lista->setItemDelegate(new DelegadoReaccion(m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    // The rows are for reading: they cannot be selected or take the keyboard focus.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFocusPolicy(Qt::NoFocus);
    cuerpo()->addWidget(m_lista, 1);
    m_vacio = new QWidget(this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    auto *cv = new QVBoxLayout(m_vacio);
    auto *iv = new QLabel(TaIconos::glifo(QStringLiteral("face.smiling")), m_vacio);
    iv->setAlignment(Qt::AlignCenter);
    taEstilo(iv, TaEstilo::cuerpo, TaColor::etiqueta3());
    iv->setFont(TaIconos::fuente(36, true));
    auto *tv = new QLabel(QStringLiteral("Sin reacciones"), m_vacio);
    tv->setAlignment(Qt::AlignCenter);
    taEstilo(tv, TaEstilo::encabezado);
    cv->addStretch(1);
    cv->addWidget(iv);
    cv->addWidget(tv);
    cv->addStretch(1);
    cuerpo()->addWidget(m_vacio, 1);
    // Nothing to cancel here: reacting takes effect at once. "Cerrar" (or Escape) closes.
    soloCerrar();
    botonCancelar()->setObjectName(QStringLiteral("reacciones.cerrar"));
    mostrar(m);
    taHoja(this, TaHoja::chica);
}

// The rows as plain text, one per person: the name, a tab and the emojis joined by spaces. Uids
// "b" and "a" come out with "a" first, whatever their names are. Without a `nombre` function the
// part before the tab is empty.
QStringList HojaReacciones::filas(const Mensaje &m, const std::function<QString(QString)> &nombre)
{
    QStringList uids = m.reacciones.keys();
    std::sort(uids.begin(), uids.end());   // by uid, as plain text: stable for a set of people
    QStringList r;
    for (const QString &u : uids)
        r << (nombre ? nombre(u) : QString()) + QLatin1Char('\t') + m.reacciones.value(u).join(QLatin1Char(' '));
    return r;
}

// Can be called again while the sheet is open, since it rebuilds the rows from scratch. It sorts
// by uid as filas does, and both must keep the same order for their rows to correspond. A message
// without reactions swaps the list for the placeholder.
void HojaReacciones::mostrar(const Mensaje &m)
{
    m_modelo->clear();
    QStringList uids = m.reacciones.keys();
    std::sort(uids.begin(), uids.end());
    for (const QString &u : uids) {
        // Without a directory the name is empty, and DelegadoReaccion then draws the avatar with
        // blank initials.
        auto *it = new QStandardItem(m_dir ? m_dir->nombre(u, QString()) : QString());
        it->setEditable(false);
        it->setData(u, rolReacUid);
        if (m_dir)
            if (const std::optional<QString> f = m_dir->foto(u))
                it->setData(*f, rolReacFoto);
        it->setData(m.reacciones.value(u).join(QLatin1Char(' ')), rolReacEmojis);
        m_modelo->appendRow(it);
    }
    const bool vacio = uids.isEmpty();
    m_vacio->setVisible(vacio);
    m_lista->setVisible(!vacio);
}

// --- Folder ---

namespace {

// Must differ from kRolId, because fila stores the folder's id on the same items.
constexpr int kRolActual = Qt::UserRole + 7;

// A folder row: the item's icon and text, and "checkmark" in the company accent at the trailing
// end of the current one.
class DelegadoCarpeta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The standard row goes first so that the mark lies on top of it. Other rows return before the
    // painter is changed, so they need no save and restore.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, opcion, i);
        if (!i.data(kRolActual).toBool())
            return;
        p->save();
        p->setFont(TaIconos::fuente(16, true));
        p->setPen(TaColor::marca().actual());
        const QRect r = opcion.rect;
        // With r.right() at 299 the mark's box covers 273 to 292, which leaves 7 pixels to the
        // edge.
        p->drawText(QRect(r.right() - 26, r.top(), 20, r.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
        p->restore();
    }
};

} // namespace

// `carpetas` is kept by reference and must outlive the sheet. The current folder is copied from
// the message once, so the check mark does not follow later changes to that message.
HojaCarpeta::HojaCarpeta(const Mensaje &m, CarpetasStore &carpetas, const QString &miUid,
                         std::function<void(std::optional<QString>)> onElegir, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaCarpeta"), QStringLiteral("Enviar a carpeta"), QString(), parent),
      m_carpetas(carpetas), m_actual(m.carpetaId), m_onElegir(std::move(onElegir))
{
    soloCerrar();
    auto *cab = new QLabel(QStringLiteral("Carpetas del chat"), this);
    taEstilo(cab, TaEstilo::seccion);
    cuerpo()->addWidget(cab);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("carpetas"));
    m_lista->setItemDelegate(new DelegadoCarpeta(m_lista));
    cuerpo()->addWidget(m_lista, 1);
    auto *nuevaCab = new QLabel(QStringLiteral("Nueva carpeta"), this);
    taEstilo(nuevaCab, TaEstilo::seccion);
    cuerpo()->addWidget(nuevaCab);
    auto *filaNueva = new QHBoxLayout;
    m_nueva = new QLineEdit(this);
    m_nueva->setObjectName(QStringLiteral("nueva"));
    m_nueva->setPlaceholderText(QStringLiteral("Nombre de la carpeta"));
    m_nueva->setAccessibleName(QStringLiteral("Nombre de la carpeta"));
    m_crear = new QPushButton(QStringLiteral("Crear"), this);
    m_crear->setObjectName(QStringLiteral("crear"));
    m_crear->setAutoDefault(false);
    // The field starts empty and textChanged has not fired yet, so the disabled state has to be
    // set by hand.
    m_crear->setEnabled(false);
    filaNueva->addWidget(m_nueva, 1);
    filaNueva->addWidget(m_crear);
    cuerpo()->addLayout(filaNueva);
    m_aviso = taNotaRoja(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    cuerpo()->addWidget(m_aviso);
    connect(m_nueva, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_crear->setEnabled(!m_bloqueoCrear && TaIdentidad::conTexto(t)); });
    connect(m_crear, &QPushButton::clicked, this, [this, miUid] {
        if (m_bloqueoCrear)
            return;
        // crear runs first, even for a blank name. The field is cleared on success or when it held
        // just spaces; a refused name stays so that the user can correct it.
        if (m_carpetas.crear(m_nueva->text(), miUid) || m_nueva->text().trimmed().isEmpty())
            m_nueva->clear();
    });
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    // A folder created here or elsewhere in the store reaches the list through this signal; the
    // click on "Crear" adds no row itself.
    connect(&m_carpetas, &CarpetasStore::cambio, this, &HojaCarpeta::releer);
    releer();
    taHoja(this, TaHoja::mediana);
}

// A reason blocks the creation of folders and nullopt lifts the block; an empty string still
// counts as a block. Choosing an existing folder keeps working. The reason is stored first because
// releer reads it, and the button is recomputed here because enabling the field emits no
// textChanged.
void HojaCarpeta::fijarBloqueoCrear(const std::optional<QString> &motivo)
{
    m_bloqueoCrear = motivo;
    m_nueva->setEnabled(!motivo);
    m_crear->setEnabled(!motivo && TaIdentidad::conTexto(m_nueva->text()));
    m_crear->setToolTip(motivo.value_or(QString()));
    releer();
}

void HojaCarpeta::releer()
{
    // The block's reason takes precedence over the store's own notice, which shows again once the
    // block is lifted.
    taPonerNota(m_aviso, m_bloqueoCrear ? m_bloqueoCrear : m_carpetas.aviso());
    m_modelo->clear();
    // The root row has no id and must stay first: elegirFila recognises it by its position, row 0.
    auto *ninguna = fila(QStringLiteral("Sin carpeta (raíz)"));
    ninguna->setIcon(TaIconos::icono(QStringLiteral("tray"), TaColor::etiqueta2().actual()));
    ninguna->setData(!m_actual.has_value(), kRolActual);
    m_modelo->appendRow(ninguna);
    const QIcon carpeta = TaIconos::icono(QStringLiteral("folder.fill"), TaColor::marca().actual());
    for (const CarpetaChat &c : m_carpetas.carpetas()) {
        auto *i = fila(c.nombre, c.id);
        i->setIcon(carpeta);
        // An optional without a value equals no id, so a message at the root marks the first row
        // alone. If the message's folder is no longer in the store, no row is marked.
        i->setData(m_actual == c.id, kRolActual);
        m_modelo->appendRow(i);
    }
}

// Rows count the root as 0, so with two folders and the message in the second the result is 2. It
// is -1 when no row carries the mark.
int HojaCarpeta::filaActual() const
{
    for (int f = 0; f < m_modelo->rowCount(); ++f)
        if (m_modelo->item(f)->data(kRolActual).toBool())
            return f;
    return -1;
}

// Row 0 reports nullopt, meaning out of any folder, and the others report their id. A row out of
// range gives an invalid index and leaves the sheet open.
void HojaCarpeta::elegirFila(int f)
{
    const QModelIndex i = m_modelo->index(f, 0);
    if (!i.isValid())
        return;
    // The id is copied out before the callback runs, because a change in the store calls releer,
    // which clears the model and invalidates the index.
    const QString id = i.data(kRolId).toString();
    if (m_onElegir)
        m_onElegir(f == 0 ? std::nullopt : std::optional<QString>(id));
    accept();
}

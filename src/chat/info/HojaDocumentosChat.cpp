/*
 * Paints a chat's shared files as rows and keeps them in the order picked above the list. The
 * messages handed in are stored untouched; a new list or a new order sorts a copy of them into the
 * model, which the delegate, the clicks and the menu then read by row number. A row number
 * therefore holds only until the next sorting. The open button is not a widget but a painted
 * rectangle, and painting, tooltip and clicks take it from the same function so that they agree.
 */
#include "chat/info/HojaDocumentosChat.h"

#include "media/visor/TaVisorArchivos.h"
#include "model/personas/DirectorioStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSegmentos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCollator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <QHelpEvent>
#include <QToolTip>
#include <QAbstractItemView>
#include <algorithm>

namespace {

constexpr int kAltoFila = 50;
constexpr int kLadoAbrir = 22;

// Reads the message straight from the model by row number instead of through data roles. Both
// pointers are borrowed and used at each paint, so they must stay valid as long as the list can
// paint.
class DelegadoDocumento : public QStyledItemDelegate {
public:
    DelegadoDocumento(const ModeloMensajesHoja *modelo, const DirectorioStore *dir, QObject *parent)
        : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {300, kAltoFila}; }
    // Centred vertically, 10 px in from the right edge. A row rect (0, 0, 300, 50) has right() 299
    // and centre y 24, which gives (267, 13, 22, 22).
    static QRect abrirEn(const QRect &r) { return {r.right() - 10 - kLadoAbrir, r.center().y() - kLadoAbrir / 2, kLadoAbrir, kLadoAbrir}; }

    // The painted open button says what it does.
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        // The event's position and `op.rect` are both in viewport coordinates. Passing the
        // button's rect to showText makes the tip vanish once the pointer leaves the button,
        // though it is still on the row.
        if (evento->type() == QEvent::ToolTip && abrirEn(op.rect).contains(evento->pos())) {
            QToolTip::showText(evento->globalPos(), QStringLiteral("Ver el archivo"), vista->viewport(), abrirEn(op.rect));
            return true;
        }
        return QStyledItemDelegate::helpEvent(evento, vista, op, i);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect;
        if (op.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillPath(TaPintura::redondeado(QRectF(r).adjusted(4, 1, -4, -1), 8),
                        TaColor::relleno().actual());
        const QString nombre = HojaDocumentosChat::nombreVisible(*m);
        const TaColor color = HojaDocumentosChat::color(nombre);
        const QRectF tile(r.left() + 12, r.center().y() - 16, 32, 32);
        p->fillPath(TaPintura::redondeado(tile, 8), TaColor::tinte(color).actual());
        TaPintura::simbolo(*p, tile, HojaDocumentosChat::simbolo(nombre), 14, TaColor::textoBadge(color).actual());
        const QRect abrir = abrirEn(r);
        const int x = int(tile.right()) + 10;
        // What is left between the tile and the open button. In a 300 px row the tile ends at 44,
        // the text starts at 54 and the button at 267, so 207 px remain; in a very narrow row the
        // difference goes negative and is held at 0.
        const int ancho = std::max(0, abrir.left() - 6 - x);
        const QFont f13 = TaPintura::fuente(13);
        p->setFont(f13);
        p->setPen(TaColor::etiqueta().actual());
        const QFontMetrics fm(f13);
        p->drawText(QRect(x, r.top() + 7, ancho, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(nombre, Qt::ElideMiddle, ancho));
        const QFont f10 = TaPintura::fuente(10);
        p->setFont(f10);
        p->setPen(TaColor::etiqueta3().actual());
        const QString tam = HojaDocumentosChat::textoTamano(m->tamano);
        // The separator belongs to the size, so a file of unknown size starts its line with the
        // author.
        const QString linea = (tam.isEmpty() ? QString() : tam + QStringLiteral(" · ")) + taAutorFechaChat(*m, m_dir);
        const QFontMetrics f2(f10);
        p->drawText(QRect(x, r.top() + 9 + fm.height(), ancho, f2.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    f2.elidedText(linea, Qt::ElideRight, ancho));
        QColor tinta = TaColor::marca().actual();
        // A file without a URL gets a faded button, matching the click handler, which ignores the
        // button on such a row.
        if (m->url.isEmpty())
            tinta.setAlphaF(0.35);
        TaPintura::simbolo(*p, abrir, QStringLiteral("arrow.down.circle"), 18, tinta);
        p->restore();
    }

private:
    const ModeloMensajesHoja *m_modelo;
    const DirectorioStore *m_dir;
};

} // namespace

QString HojaDocumentosChat::nombreVisible(const Mensaje &m)
{
    // Painting, sorting by name and copying the name all go through here, so a nameless file is
    // "Archivo" in each of them. Only an empty name is replaced; one made of spaces stays.
    return m.nombreArchivo.isEmpty() ? QStringLiteral("Archivo") : m.nombreArchivo;
}

QString HojaDocumentosChat::simbolo(const QString &nombre)
{
    // suffix() takes what follows the last dot: "Informe.PDF" gives "pdf" and "copia.tar.gz" gives
    // "gz". A name without a dot gives "" and falls through to the generic symbol.
    const QString ext = QFileInfo(nombre).suffix().toLower();
    if (ext == u"pdf")
        return QStringLiteral("doc.richtext.fill");
    if (QStringList{"doc", "docx", "rtf", "pages"}.contains(ext))
        return QStringLiteral("doc.text.fill");
    if (QStringList{"txt", "md", "json", "xml", "log"}.contains(ext))
        return QStringLiteral("doc.plaintext.fill");
    if (QStringList{"xls", "xlsx", "csv", "numbers"}.contains(ext))
        return QStringLiteral("tablecells.fill");
    if (QStringList{"ppt", "pptx", "key"}.contains(ext))
        return QStringLiteral("rectangle.fill.on.rectangle.fill");
    if (QStringList{"zip", "rar", "7z", "tar", "gz"}.contains(ext))
        return QStringLiteral("doc.zipper");
    if (QStringList{"png", "jpg", "jpeg", "heic", "gif", "webp"}.contains(ext))
        return QStringLiteral("photo.fill");
    if (QStringList{"mp3", "wav", "m4a", "aac"}.contains(ext))
        return QStringLiteral("waveform");
    if (QStringList{"mp4", "mov", "avi", "mkv"}.contains(ext))
        return QStringLiteral("film.fill");
    return QStringLiteral("doc.fill");
}

TaColor HojaDocumentosChat::color(const QString &nombre)
{
    // The groups are not those of simbolo(): "txt" and "md" share the blue of the word-processor
    // files, while "json", "xml" and "log" fall to the last colour, as do pictures, sound, video
    // and unknown extensions.
    const QString ext = QFileInfo(nombre).suffix().toLower();
    if (ext == u"pdf")
        return TaColor::rojo();
    if (QStringList{"doc", "docx", "rtf", "pages", "txt", "md"}.contains(ext))
        return TaColor::azul();
    if (QStringList{"xls", "xlsx", "csv", "numbers"}.contains(ext))
        return TaColor::verde();
    if (QStringList{"ppt", "pptx", "key"}.contains(ext))
        return TaColor::naranja();
    if (QStringList{"zip", "rar", "7z", "tar", "gz"}.contains(ext))
        return TaColor::gris();
    return TaColor::morado();
}

QString HojaDocumentosChat::textoTamano(qint64 bytes)
{
    // The decimal sign follows the default locale; with a point, 1500 bytes read "1.5 kB", since
    // the SI format counts 1000 bytes to the kB.
    return bytes > 0 ? QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat) : QString();
}

QList<Mensaje> HojaDocumentosChat::ordenados(const QList<Mensaje> &mensajes, OrdenDoc orden)
{
    // Works on a copy, so the caller's list keeps its order. Equal items stay as they came: two
    // files of the same size remain in the order they were handed in.
    QList<Mensaje> r = mensajes;
    switch (orden) {
    case OrdenDoc::nombre: {
        // Compares by the locale's rules rather than by character code, and on the visible name,
        // so nameless files sort under "Archivo", just where the reader sees them.
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(r.begin(), r.end(),
                         [&](const Mensaje &a, const Mensaje &b) { return c.compare(nombreVisible(a), nombreVisible(b)) < 0; });
        break;
    }
    case OrdenDoc::tamano:
        std::stable_sort(r.begin(), r.end(), [](const Mensaje &a, const Mensaje &b) { return a.tamano > b.tamano; });
        break;
    case OrdenDoc::fecha:
        // Without a time: the distant past, last.
        std::stable_sort(r.begin(), r.end(), [](const Mensaje &a, const Mensaje &b) {
            // Two messages without a time compare as equal, and a dated one precedes an undated
            // one; this keeps the ordering consistent, which stable_sort requires. Times 5, none,
            // 9 come out as 9, 5, none.
            if (!a.ts || !b.ts)
                return a.ts.has_value() && !b.ts.has_value();
            return *a.ts > *b.ts;
        });
        break;
    }
    return r;
}

HojaDocumentosChat::HojaDocumentosChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent)
    : HojaDestinoChat(QStringLiteral("hojaDocumentos"), QStringLiteral("Documentos"), QStringLiteral("docsChat.cerrar"),
                      QStringLiteral("Documentos"), QStringLiteral("doc.fill"),
                      QStringLiteral("Todavía no se ha compartido ningún archivo en este chat."), parent)
    , m_dir(dir)
    , m_onIr(std::move(onIr))
{
    // The order picker: three segments.
    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(0);
    barra->setToolTip(QStringLiteral("Ordenar los documentos"));
    barra->setAccessibleName(QStringLiteral("Ordenar por"));
    m_selector = new QButtonGroup(this);
    m_selector->setExclusive(true);
    for (OrdenDoc o : {OrdenDoc::nombre, OrdenDoc::tamano, OrdenDoc::fecha}) {
        auto *b = new QPushButton(textoOrdenDoc(o), barra);
        b->setObjectName(QStringLiteral("orden.") + textoOrdenDoc(o));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setChecked(o == m_orden);
        // The button's id in the group is the enum value itself, which lets the click handler cast
        // it back and fijarOrden() find the button to check.
        m_selector->addButton(b, int(o));
        h->addWidget(b, 1);
    }
    connect(m_selector, &QButtonGroup::idClicked, this, [this](int id) { fijarOrden(OrdenDoc(id)); });
    // The chosen segment in the brand's solid colour, so the order in use reads at a glance.
    taSegmentosDeMarca(m_selector);
    contenido()->addWidget(barra);
    m_modelo = new ModeloMensajesHoja(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("documentos"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoDocumento(m_modelo, dir, m_lista));
    // Holds because sizeHint() gives the same height for every row; a row of variable height would
    // need this removed.
    m_lista->setUniformItemSizes(true);
    m_lista->setMouseTracking(true);
    prepararLista(m_lista, false);
    m_lista->setDragEnabled(true);
    m_lista->setDragDropMode(QAbstractItemView::DragOnly);
    // A click on a row's painted open button opens it, and so does a double click anywhere on it.
    alPulsar(
        m_lista,
        [this](QPoint p) {
            // The release counts only inside the painted button of a row that has a URL. Anywhere
            // else the answer is false, the click is not taken, and the row can still be selected
            // or dragged.
            const QModelIndex i = m_lista->indexAt(p);
            const Mensaje *m = m_modelo->mensaje(i.row());
            if (!i.isValid() || !m || m->url.isEmpty() || !rectAbrir(i.row()).contains(p))
                return false;
            abrir(i.row());
            return true;
        },
        [this](QPoint p) {
            // Unlike the single click, this does not look at the URL: an empty one goes on to the
            // viewer, so the user gets its alert instead of no response.
            const QModelIndex i = m_lista->indexAt(p);
            if (!i.isValid())
                return false;
            abrir(i.row());
            return true;
        });
    conMenu(m_lista, [this](int fila) { return menuDe(fila); });
    contenido()->addWidget(m_lista, 1);
}

void HojaDocumentosChat::fijarMensajes(const QList<Mensaje> &mensajes)
{
    // Kept in the order received, because the model holds only the sorted copy. Each sorting
    // starts from this list, so ties never depend on the order chosen before.
    m_recibidos = mensajes;
    ordenar();
}

void HojaDocumentosChat::fijarOrden(OrdenDoc orden)
{
    m_orden = orden;
    // Keeps the picker in step when the order is set from code. setChecked() does not emit
    // idClicked, so this cannot call back into fijarOrden().
    if (QAbstractButton *b = m_selector->button(int(orden)))
        b->setChecked(true);
    ordenar();
}

void HojaDocumentosChat::ordenar()
{
    // The sorted copy has as many items as the received list, so the count can come from either.
    // It also switches between list and empty state.
    m_modelo->fijar(ordenados(m_recibidos, m_orden));
    fijarConteo(int(m_recibidos.size()));
}

QStringList HojaDocumentosChat::ids() const
{
    return m_modelo->ids();
}

QRect HojaDocumentosChat::rectAbrir(int fila) const
{
    // visualRect() follows the scrolling, so the result is right only for the current position.
    // For a row now at (0, 100, 300, 50) it is (267, 113, 22, 22).
    return DelegadoDocumento::abrirEn(m_lista->visualRect(m_modelo->index(fila)));
}

void HojaDocumentosChat::abrir(int fila)
{
    if (const Mensaje *m = m_modelo->mensaje(fila))
        TaVisorArchivos::abrir(m->url, m->nombreArchivo);
}

// Builds a new menu at each call. A row without a message yields an empty menu rather than null,
// and conMenu() deletes an empty one unshown.
QMenu *HojaDocumentosChat::menuDe(int fila)
{
    QMenu *menu = nuevoMenu(QStringLiteral("menuDocumento"));
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return menu;
    // The pointer leads into the model's list, which a new set of messages may replace while the
    // menu is open. The actions capture this copy, so they act on the file that was clicked,
    // whatever its row holds by then.
    const Mensaje copia = *m;
    QAction *abrir = menu->addAction(TaIconos::icono(QStringLiteral("arrow.down.circle"), TaColor::etiqueta().actual()),
                                     QStringLiteral("Abrir"));
    abrir->setObjectName(QStringLiteral("abrir"));
    abrir->setEnabled(!copia.url.isEmpty());
    connect(abrir, &QAction::triggered, this, [copia] { TaVisorArchivos::abrir(copia.url, copia.nombreArchivo); });
    // Sharing is left out altogether when there is no usable URL, whereas "Abrir" stays in the
    // menu, disabled.
    if (!copia.url.isEmpty() && QUrl(copia.url).isValid())
        agregarCompartir(menu, copia.url, copia.nombreArchivo);
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()),
                                      QStringLiteral("Copiar nombre"));
    copiar->setObjectName(QStringLiteral("copiarNombre"));
    connect(copiar, &QAction::triggered, this, [copia] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(nombreVisible(copia));
    });
    agregarIrAlMensaje(menu, m_onIr, copia, true);
    return menu;
}

/*
 * Builds the list of links found in the messages that a callback returns, and paints it through a
 * delegate. releer() is where the data enters: it turns the messages into rows, fills the model
 * with the texts that the delegate draws, and asks the shared image cache for the site icons. The
 * model's rows and m_filas are parallel, so a click, a double click or a menu request finds its
 * link by row number. Opening a link or an e-mail goes through the function held by abridor().
 */
#include "chat/hojas/HojaEnlaces.h"

#include "kit/SelectorGente.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/FechasChat.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Roles that releer() writes on each item, starting above Qt::UserRole so they don't collide with
// Qt's own. The address itself travels as the item's display text.
constexpr int kRolFila = Qt::UserRole + 1;
constexpr int kRolDominio = Qt::UserRole + 2;
constexpr int kRolPie = Qt::UserRole + 3;
constexpr int kRolIcono = Qt::UserRole + 4;
constexpr int kLadoIcono = 28;

// Icon tile, domain, address and caption, and the open symbol at the trailing end.
class DelegadoEnlace : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height must match the steps in paint(): one body line, two caption lines, a 1 px gap
    // between lines and 6 px above and below. With line heights of 17 and 13 that gives 17 + 26 +
    // 2 + 12 = 57. The index is ignored, so rows are equally tall, which setUniformItemSizes() on
    // the list relies on.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QFontMetrics a(taFuente(TaEstilo::cuerpo)), b(taFuente(TaEstilo::leyenda2));
        return {300, a.height() + 2 * b.height() + 2 + 12};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        // The view passes one painter from row to row, so the pen, brush, fonts and hint set here
        // are undone by the restore at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect;
        if (op.state & QStyle::State_Selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(TaColor::relleno().actual());
            p->drawRoundedRect(QRectF(r).adjusted(2, 1, -2, -1), 6, 6);
        }
        const QRectF tile(r.left() + 8, r.center().y() - kLadoIcono / 2.0, kLadoIcono, kLadoIcono);
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::tinte(TaColor::marca()).actual());
        p->drawRoundedRect(tile, 7, 7);
        // Painting only looks the image up; the request was made in releer(). A null image draws
        // the globe, and the cache's signal repaints the list later.
        const QImage icono = TaCacheImagenes::compartida().imagen(i.data(kRolIcono).toUrl());
        if (!icono.isNull()) {
            p->drawImage(tile.adjusted(5, 5, -5, -5), icono);
        } else {
            p->setFont(TaIconos::fuente(16, true));
            p->setPen(TaColor::textoBadge(TaColor::marca()).actual());
            p->drawText(tile, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("globe")));
        }
        const int x = int(tile.right()) + 10;
        // In a row 300 wide starting at 0, right() is 299 and the text starts at 8 + 28 + 10 = 46,
        // leaving 213 for it. It ends 6 px before the open symbol, which starts at 265. A very
        // narrow row gives 0, not a negative width.
        const int ancho = std::max(0, r.right() - 40 - x);
        const QFont fa = taFuente(TaEstilo::cuerpo), fb = taFuente(TaEstilo::leyenda2);
        const QFontMetrics ma(fa), mb(fb);
        int y = r.top() + 6;
        p->setFont(fa);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(QRect(x, y, ancho, ma.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    ma.elidedText(i.data(kRolDominio).toString(), Qt::ElideRight, ancho));
        y += ma.height() + 1;
        p->setFont(fb);
        p->setPen(TaColor::marca().actual());
        // Elided in the middle so that both the start of the address and its last part stay
        // readable.
        p->drawText(QRect(x, y, ancho, mb.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mb.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, ancho));
        y += mb.height() + 1;
        p->setPen(TaColor::etiqueta3().actual());
        p->drawText(QRect(x, y, ancho, mb.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mb.elidedText(i.data(kRolPie).toString(), Qt::ElideRight, ancho));
        p->setFont(TaIconos::fuente(18, true));
        p->setPen(TaColor::marca().actual());
        p->drawText(QRect(r.right() - 34, r.top(), 26, r.height()), Qt::AlignCenter,
                    TaIconos::glifo(QStringLiteral("arrow.up.right.square")));
        p->restore();
    }
};

// The name carried by the message wins; the directory is asked only when that name is empty and a
// directory was given. A message without a time gets no date part.
QString autorFecha(const Mensaje &m, const DirectorioStore *dir)
{
    QString autor = m.autorNombre.isEmpty() && dir ? dir->nombre(m.autorUid, QString()) : m.autorNombre;
    if (m.ts)
        autor += QStringLiteral(" · ") + QLocale().toString(m.ts->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
    return autor;
}

} // namespace

// Returns a reference to the one stored function, so assigning to it changes the opener for every
// sheet. Callers fetch it at the moment of opening, so a replacement also reaches sheets already
// built.
std::function<void(const QUrl &)> &HojaEnlaces::abridor()
{
    static std::function<void(const QUrl &)> abrir = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    return abrir;
}

QList<FilaEnlace> HojaEnlaces::enlaces(const QList<Mensaje> &mensajes)
{
    QList<FilaEnlace> r;
    for (const Mensaje &m : mensajes) {
        if (m.eliminado || m.texto.isEmpty())
            continue;
        const QList<EnlaceChat> l = TaEnlacesChat::en(m.texto);
        for (qsizetype n = 0; n < l.size(); ++n)
            r.append({m.id + QLatin1Char('-') + QString::number(n), l[n], m});
    }
    // Newest first holds only if the messages arrive oldest first. Message A with two links and
    // then B with one give A-0, A-1, B-0, which becomes B-0, A-1, A-0; the number in the id stays
    // the link's position in its text.
    std::reverse(r.begin(), r.end());
    return r;
}

QString HojaEnlaces::dominio(const QUrl &url)
{
    // Compiled once and kept, as releer() asks for the domain twice per row.
    static const QRegularExpression www(QStringLiteral("www\\."), QRegularExpression::CaseInsensitiveOption);
    return url.host(QUrl::FullyEncoded).remove(www);
}

QUrl HojaEnlaces::favicon(const QUrl &url)
{
    return QUrl(url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded) + QStringLiteral("/favicon.ico"));
}

HojaEnlaces::HojaEnlaces(std::function<QList<Mensaje>()> mensajes, const DirectorioStore *dir,
                         std::function<void(Mensaje)> onIr, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEnlaces"), QStringLiteral("Enlaces"), QString(), parent),
      m_mensajes(std::move(mensajes)), m_dir(dir), m_onIr(std::move(onIr))
{
    soloCerrar();
    m_subtitulo = agregarSubtitulo();
    const VacioLista vacio = vacioLista(QStringLiteral("link"), this);
    vacio.titulo->setText(QStringLiteral("Enlaces"));
    vacio.detalle->setText(QStringLiteral("Todavía no se ha compartido ninguna liga aquí."));
    m_vacio = vacio.caja;
    // The empty notice and the list both take the stretch; releer() shows exactly one of them.
    cuerpo()->addWidget(m_vacio, 1);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("enlaces"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoEnlace(m_lista));
    m_lista->setUniformItemSizes(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->setMouseTracking(true);
    cuerpo()->addWidget(m_lista, 1);
    connect(m_lista, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.row() < m_filas.size())
            abridor()(m_filas[i.row()].enlace.url);
    });
    // The open symbol at the row's end opens at one click.
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) {
        const QRect r = m_lista->visualRect(i);
        // clicked() carries no position, so the pointer is read and mapped to the viewport, the
        // coordinates visualRect() uses. The zone starts 2 px before the painted symbol.
        const QPoint p = m_lista->viewport()->mapFromGlobal(QCursor::pos());
        if (i.row() < m_filas.size() && p.x() >= r.right() - 36)
            abridor()(m_filas[i.row()].enlace.url);
    });
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (i.isValid())
            menuDe(i.row())->popup(m_lista->viewport()->mapToGlobal(p));
    });
    // Connected before releer() requests the icons, so that an arrival during it isn't missed. The
    // empty qOverload picks the update() without arguments.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, m_lista->viewport(), qOverload<>(&QWidget::update));
    // Needs the subtitle, notice, list and model, so it comes after they are created.
    releer();
    taHoja(this, TaHoja::grande);
}

void HojaEnlaces::releer()
{
    // Without a callback the sheet behaves as for a conversation with no links. Model rows are
    // appended below in this same order; sorting or filtering the model alone would make the
    // handlers open the wrong link.
    m_filas = enlaces(m_mensajes ? m_mensajes() : QList<Mensaje>());
    m_subtitulo->setText(m_filas.isEmpty() ? QString() : QString::number(m_filas.size()));
    m_vacio->setVisible(m_filas.isEmpty());
    m_lista->setVisible(!m_filas.isEmpty());
    m_modelo->clear();
    for (const FilaEnlace &f : m_filas) {
        auto *i = new QStandardItem(f.enlace.url.toString(QUrl::FullyEncoded));
        i->setData(f.id, kRolFila);
        i->setData(dominio(f.enlace.url), kRolDominio);
        i->setData(autorFecha(f.mensaje, m_dir), kRolPie);
        const QUrl ico = favicon(f.enlace.url);
        i->setData(ico, kRolIcono);
        // Domain and address in one text for screen readers, since the row is painted by hand.
        // Both go in one arg() call, so a "%20" inside the address isn't taken for a placeholder.
        i->setData(QStringLiteral("%1, %2").arg(dominio(f.enlace.url), i->text()), Qt::AccessibleTextRole);
        i->setToolTip(QStringLiteral("Abrir en el navegador"));
        i->setEditable(false);
        m_modelo->appendRow(i);
        TaCacheImagenes::compartida().cargar(ico);
    }
}

QMenu *HojaEnlaces::menuDe(int fila)
{
    auto *menu = new QMenu(this);
    // The menu is a child of the sheet; without this, each one opened would stay until the sheet
    // is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A row out of range gives a menu without actions, never null.
    if (fila < 0 || fila >= m_filas.size())
        return menu;
    // A copy, which the actions capture by value: releer() may replace m_filas while the menu is
    // open.
    const FilaEnlace f = m_filas.at(fila);
    const QColor tinta = TaColor::etiqueta().actual();
    QAction *abrir = menu->addAction(TaIconos::icono(QStringLiteral("arrow.up.right.square"), tinta), QStringLiteral("Abrir"));
    abrir->setObjectName(QStringLiteral("abrir"));
    connect(abrir, &QAction::triggered, this, [f] { abridor()(f.enlace.url); });
    // Sharing on this desktop: copy it, or write an e-mail with the address.
    QMenu *compartir = menu->addMenu(TaIconos::icono(QStringLiteral("square.and.arrow.up"), tinta), QStringLiteral("Compartir…"));
    compartir->setObjectName(QStringLiteral("compartir"));
    QAction *correo = compartir->addAction(TaIconos::icono(QStringLiteral("envelope"), tinta), QStringLiteral("Enviar por correo"));
    correo->setObjectName(QStringLiteral("correo"));
    connect(correo, &QAction::triggered, this, [f] {
        QUrl mail(QStringLiteral("mailto:"));
        QUrlQuery q;
        // The address is encoded whole before it goes into the query, so its own "&" or "#" can't
        // end the body early: "&" travels as "%26", and a "%20" as "%2520", which decodes back to
        // "%20".
        q.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(f.enlace.url.toString(QUrl::FullyEncoded))));
        mail.setQuery(q);
        abridor()(mail);
    });
    const auto copiarUrl = [f] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(f.enlace.url.toString(QUrl::FullyEncoded));
    };
    QAction *copiarCompartir = compartir->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar"));
    connect(copiarCompartir, &QAction::triggered, this, copiarUrl);
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar enlace"));
    copiar->setObjectName(QStringLiteral("copiar"));
    connect(copiar, &QAction::triggered, this, copiarUrl);
    // Without a callback there is nowhere to go, so the action is left out.
    if (m_onIr) {
        menu->addSeparator();
        QAction *ir = menu->addAction(TaIconos::icono(QStringLiteral("arrow.turn.down.right"), tinta), QStringLiteral("Ir al mensaje"));
        ir->setObjectName(QStringLiteral("ir"));
        connect(ir, &QAction::triggered, this, [this, f] {
            if (m_onIr)
                m_onIr(f.mensaje);
            // Closes the sheet after the message has been handed over.
            accept();
        });
    }
    return menu;
}

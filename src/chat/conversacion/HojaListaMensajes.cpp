#include "chat/conversacion/HojaListaMensajes.h"

#include "kit/TaNoDisponible.h"

#include "model/FechasChat.h"
#include "model/MessageStore.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaHoja.h"
#include "theme/TaIconos.h"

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

namespace {

constexpr int kRolAutor = Qt::UserRole + 1;
constexpr int kRolHora = Qt::UserRole + 2;
constexpr int kAltoFila = 52;

// Author and time on the first line, the text under them; all worked out when the list is read.
class DelegadoListaMensajes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &op, const QModelIndex &) const override
    {
        return {op.rect.width(), kAltoFila};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const bool oscuro = TaApariencia::compartida().oscuro();
        const bool elegida = op.state.testFlag(QStyle::State_Selected);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(op.rect).adjusted(6, 2, -6, -2);
        if (elegida) {
            p->setPen(Qt::NoPen);
            p->setBrush(TaColor::marca().resolver(oscuro));
            p->drawRoundedRect(r, 8, 8);
        }
        const QColor tinta = elegida ? QColor(Qt::white) : TaColor::etiqueta().resolver(oscuro);
        const QColor tinta2 = elegida ? QColor(255, 255, 255, 200) : TaColor::etiqueta2().resolver(oscuro);
        QFont negrita = op.font;
        negrita.setBold(true);
        const QFontMetrics mn(negrita);
        const QRectF linea1(r.left() + 10, r.top() + 5, r.width() - 20, mn.height());
        const QString hora = i.data(kRolHora).toString();
        p->setFont(op.font);
        p->setPen(tinta2);
        p->drawText(linea1, Qt::AlignRight | Qt::AlignVCenter, hora);
        p->setFont(negrita);
        p->setPen(tinta);
        const int anchoAutor = int(linea1.width()) - op.fontMetrics.horizontalAdvance(hora) - 8;
        p->drawText(linea1, Qt::AlignLeft | Qt::AlignVCenter, mn.elidedText(i.data(kRolAutor).toString(), Qt::ElideRight, anchoAutor));
        p->setFont(op.font);
        p->setPen(tinta2);
        const QRectF linea2(linea1.left(), linea1.bottom() + 2, linea1.width(), op.fontMetrics.height());
        p->drawText(linea2, Qt::AlignLeft | Qt::AlignVCenter,
                    op.fontMetrics.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(linea2.width())));
        p->restore();
    }
};

} // namespace

HojaListaMensajes::HojaListaMensajes(Partes partes, QWidget *parent) : QDialog(parent), m_p(std::move(partes))
{
    setObjectName(m_p.nombre);
    setWindowTitle(m_p.titulo);
    auto *col = new QVBoxLayout(this);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("mensajes"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoListaMensajes(m_lista));
    m_lista->setUniformItemSizes(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setFrameShape(QFrame::NoFrame);
    taSeguirTema(m_lista->viewport());
    col->addWidget(m_lista, 1);
    m_vacio = new TaNoDisponible(m_p.titulo, m_p.simbolo, m_p.vacio, this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    col->addWidget(m_vacio, 1);

    auto *botones = new QDialogButtonBox(this);
    if (!m_p.etiquetaQuitar.isEmpty() && m_p.onQuitar) {
        m_quitar = botones->addButton(m_p.etiquetaQuitar, QDialogButtonBox::ActionRole);
        connect(m_quitar, &QPushButton::clicked, this, [this] {
            if (const std::optional<Mensaje> m = elegido())
                m_p.onQuitar(*m);
        });
    }
    m_ir = botones->addButton(QStringLiteral("Ir al mensaje"), QDialogButtonBox::ActionRole);
    connect(m_ir, &QPushButton::clicked, this, [this] {
        if (const std::optional<Mensaje> m = elegido(); m && m_p.onIr)
            m_p.onIr(*m);
    });
    connect(m_lista, &QListView::doubleClicked, m_ir, &QPushButton::click);
    // A row's context menu: go to it, copy its text, take it off the list.
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid())
            return;
        m_lista->setCurrentIndex(i);
        menuDe(i.row())->popup(m_lista->viewport()->mapToGlobal(p));
    });
    QPushButton *cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    releer();
    taHoja(this, TaHoja::chica);
}

QMenu *HojaListaMensajes::menuDe(int fila)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (fila < 0 || fila >= m_mensajes.size())
        return menu;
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
    const std::optional<Mensaje> antes = elegido();
    m_mensajes = m_p.fuente ? m_p.fuente() : QList<Mensaje>();
    m_ids.clear();
    m_modelo->clear();
    for (const Mensaje &m : m_mensajes) {
        auto *item = new QStandardItem(m_p.texto ? m_p.texto(m) : m.resumen());
        item->setData(m.autorNombre.isEmpty() ? QStringLiteral("Sin nombre") : m.autorNombre, kRolAutor);
        item->setData(fmtHoraLista(m.ts), kRolHora);
        m_modelo->appendRow(item);
        m_ids << m.id;
    }
    const bool hay = !m_mensajes.isEmpty();
    m_lista->setVisible(hay);
    m_vacio->setVisible(!hay);
    if (!antes || !elegir(antes->id))
        elegir(hay ? m_mensajes.first().id : QString());
    m_ir->setEnabled(hay);
    if (m_quitar)
        m_quitar->setEnabled(hay);
}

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
    if (!i.isValid() || i.row() >= m_mensajes.size())
        return std::nullopt;
    return m_mensajes.at(i.row());
}

HojaListaMensajes *HojaListaMensajes::marcados(bool fijados, MessageStore *msgs, std::function<void(const Mensaje &)> onIr,
                                               QWidget *parent)
{
    QPointer<MessageStore> m(msgs);
    Partes p;
    p.nombre = fijados ? QStringLiteral("hojaFijados") : QStringLiteral("hojaImportantes");
    p.titulo = fijados ? QStringLiteral("Mensajes fijados") : QStringLiteral("Mensajes importantes");
    p.vacio = QStringLiteral("Todavía no hay nada aquí.");
    p.simbolo = fijados ? QStringLiteral("pin.fill") : QStringLiteral("flag.fill");
    p.fuente = [m, fijados] { return !m ? QList<Mensaje>() : fijados ? m->fijados() : m->importantes(); };
    p.onIr = std::move(onIr);
    p.etiquetaQuitar = fijados ? QStringLiteral("Quitar de fijados") : QStringLiteral("Quitar importante");
    p.onQuitar = [m, fijados](const Mensaje &x) {
        if (!m)
            return;
        if (fijados)
            m->togglePin(x);
        else
            m->toggleImportante(x);
    };
    auto *hoja = new HojaListaMensajes(std::move(p), parent);
    if (msgs)
        connect(msgs, &MessageStore::cambio, hoja, &HojaListaMensajes::releer);
    return hoja;
}

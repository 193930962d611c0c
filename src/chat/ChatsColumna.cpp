#include "chat/ChatsColumna.h"

#include "chat/ListaChatsModelo.h"
#include "model/ChatStore.h"
#include "model/DirectorioStore.h"
#include "theme/TaAvatarCirculo.h"
#include "theme/TaColor.h"
#include "theme/TaContador.h"
#include "theme/TaEstilo.h"
#include "theme/TaFechaRelativa.h"
#include "theme/TaLienzo.h"
#include "theme/TaPintura.h"
#include "theme/TaVacioFila.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

void ListaChatsDelegado::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(opcion.rect).adjusted(6, 2, -6, -2);
    if (opcion.state & QStyle::State_Selected)
        p->fillPath(TaPintura::redondeado(r, 8), TaPintura::conOpacidad(TaColor::marca().actual(), 0.18));
    else if (opcion.state & QStyle::State_MouseOver)
        p->fillPath(TaPintura::redondeado(r, 8), TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.05));

    TaDatosAvatar avatar;
    avatar.semilla = indice.data(ListaChatsModelo::TituloRol).toString();
    avatar.iniciales = indice.data(ListaChatsModelo::InicialesRol).toString();
    avatar.color = TaColor::deArgb(indice.data(ListaChatsModelo::ColorRol).toLongLong());
    avatar.lado = 40;
    const QRectF caja(r.left() + 8, r.center().y() - 20, 40, 40);
    TaAvatarCirculo::pintarRespaldo(*p, caja, avatar);

    const double x = caja.right() + 10;
    const double derecha = r.right() - 10;
    const double medio = r.center().y();
    const QDateTime ts = indice.data(ListaChatsModelo::TsRol).toDateTime();
    const QString hora = ts.isValid() ? taFechaRelativa(ts, false) : QString();
    const int n = indice.data(ListaChatsModelo::NoLeidosRol).toInt();

    // First line: title and time.
    const QFont fuenteHora = taFuente(TaEstilo::nota);
    const double anchoHora = hora.isEmpty() ? 0 : QFontMetricsF(fuenteHora).horizontalAdvance(hora) + 6;
    p->setFont(taFuente(TaEstilo::encabezado));
    p->setPen(TaColor::etiqueta().actual());
    const QRectF titulo(x, medio - 19, std::max(0.0, derecha - x - anchoHora), 18);
    p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(indice.data(ListaChatsModelo::TituloRol).toString(), Qt::ElideRight,
                                            int(titulo.width())));
    if (!hora.isEmpty()) {
        p->setFont(fuenteHora);
        p->setPen((n > 0 ? TaColor::verdeBadge() : TaColor::etiqueta2()).actual());
        p->drawText(QRectF(derecha - anchoHora, titulo.top(), anchoHora, titulo.height()),
                    Qt::AlignRight | Qt::AlignVCenter, hora);
    }
    // Second line: preview and the unread badge.
    const QSizeF badge = TaContador::medir(n, false);
    const double finPrevia = derecha - (badge.width() > 0 ? badge.width() + 6 : 0);
    p->setFont(taFuente(TaEstilo::llamada));
    p->setPen(TaColor::etiqueta2().actual());
    const QRectF previa(x, medio + 1, std::max(0.0, finPrevia - x), 18);
    p->drawText(previa, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(indice.data(ListaChatsModelo::PreviaRol).toString().simplified(),
                                            Qt::ElideRight, int(previa.width())));
    if (badge.width() > 0)
        TaContador::pintar(*p, QRectF(derecha - badge.width(), previa.center().y() - badge.height() / 2,
                                      badge.width(), badge.height()),
                           n, TaContadorTono::conteo);
    p->restore();
}

QSize ListaChatsDelegado::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &) const
{
    return {opcion.rect.width(), kAltoFila};
}

ChatsColumna::ChatsColumna(ChatStore &store, DirectorioStore &dir, QWidget *parent)
    : QWidget(parent), m_store(store), m_dir(dir)
{
    setObjectName(QStringLiteral("ChatsColumna"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 10, 0, 0);
    c->setSpacing(6);
    auto *titulo = new QLabel(QStringLiteral("Chats"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    titulo->setContentsMargins(14, 0, 14, 0);
    c->addWidget(titulo);

    m_modelo = new ListaChatsModelo(this);
    m_modelo->fijarDirectorio(&m_dir.directorio());
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("listaChats"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new ListaChatsDelegado(m_lista));
    m_lista->setUniformItemSizes(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->viewport()->setAutoFillBackground(false);
    m_vacio = new TaVacioFila(QStringLiteral("Aún no hay chats en esta empresa."),
                              QStringLiteral("bubble.left.and.bubble.right"), this);
    m_vacio->setObjectName(QStringLiteral("sinChats"));
    c->addWidget(m_vacio);
    c->addWidget(m_lista, 1);

    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (m_poniendo || !i.isValid())
            return;
        m_seleccion = i.data(ListaChatsModelo::IdRol).toString();
        emit chatElegido(*m_seleccion);
    });
    connect(&m_store, &ChatStore::cambio, this, &ChatsColumna::recargar);
    connect(&m_dir, &DirectorioStore::personasCambio, this, [this] { m_modelo->fijarDirectorio(&m_dir.directorio()); });
    recargar();
}

void ChatsColumna::recargar()
{
    m_poniendo = true;
    m_modelo->aplicar(m_store.chats());
    m_poniendo = false;
    m_vacio->setVisible(m_store.chats().isEmpty() && !m_store.cargando());
    seleccionar(m_seleccion);
}

void ChatsColumna::seleccionar(const std::optional<QString> &chatId)
{
    m_seleccion = chatId;
    const int fila = chatId ? m_modelo->fila(*chatId) : -1;
    const QModelIndex i = fila >= 0 ? m_modelo->index(fila) : QModelIndex();
    m_poniendo = true;
    if (i.isValid()) {
        if (m_lista->currentIndex() != i)
            m_lista->setCurrentIndex(i);
    } else {
        m_lista->selectionModel()->clear();
    }
    m_poniendo = false;
}

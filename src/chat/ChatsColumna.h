#pragma once
// The chats column as far as the chat list goes today: the company's chats live from the
// ChatStore in one painted list (avatar, title, preview of the last message, its time and the
// unread badge; one row height), the selected chat written back through `chatElegido`.
// GUI thread only.
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class ChatStore;
class DirectorioStore;
class ListaChatsModelo;
class QLabel;
class QListView;
class TaVacioFila;

class ListaChatsDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 62;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

class ChatsColumna : public QWidget {
    Q_OBJECT
public:
    ChatsColumna(ChatStore &store, DirectorioStore &dir, QWidget *parent = nullptr);

    // Marks the selected chat (none: no selection).
    void seleccionar(const std::optional<QString> &chatId);
    QListView *lista() const { return m_lista; }
    ListaChatsModelo *modelo() const { return m_modelo; }

signals:
    void chatElegido(const QString &chatId);

private:
    void recargar();

    ChatStore &m_store;
    DirectorioStore &m_dir;
    ListaChatsModelo *m_modelo = nullptr;
    QListView *m_lista = nullptr;
    QWidget *m_vacio = nullptr;
    std::optional<QString> m_seleccion;
    bool m_poniendo = false;
};

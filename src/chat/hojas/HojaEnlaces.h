#pragma once
// The web links written in the messages a conversation shows, newest first (a message's last link
// first): per row the site's icon (its "/favicon.ico" through the image cache, a globe until then),
// the domain without "www.", the address and who shared it when. A double click or the open button
// opens the link in the browser; the row's menu opens it, shares it (copy, or a new e-mail with the
// address), copies it, or goes to its message (and closes). GUI thread only.
#include "chat/TiposChat.h"
#include "chat/hojas/HojasMensaje.h"
#include "model/mensajes/Mensaje.h"

#include <functional>

class DirectorioStore;
class QLabel;
class QListView;
class QMenu;
class QStandardItemModel;

struct FilaEnlace {
    QString id;        // message id, "-", the link's position in it
    EnlaceChat enlace;
    Mensaje mensaje;
};

class HojaEnlaces : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaEnlaces(std::function<QList<Mensaje>()> mensajes, const DirectorioStore *dir,
                std::function<void(Mensaje)> onIr, QWidget *parent = nullptr);

    // The rows of `mensajes`: not deleted, with text; reversed whole.
    static QList<FilaEnlace> enlaces(const QList<Mensaje> &mensajes);
    // The host (percent-encoded) without any "www.", whatever its case.
    static QString dominio(const QUrl &url);
    // scheme://host/favicon.ico
    static QUrl favicon(const QUrl &url);

    void releer();
    const QList<FilaEnlace> &filas() const { return m_filas; }
    QListView *lista() const { return m_lista; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QWidget *vacio() const { return m_vacio; }
    QMenu *menuDe(int fila);
    // Opening goes through this (tests replace it); QDesktopServices by default.
    static std::function<void(const QUrl &)> &abridor();

private:
    std::function<QList<Mensaje>()> m_mensajes;
    const DirectorioStore *m_dir;
    std::function<void(Mensaje)> m_onIr;
    QList<FilaEnlace> m_filas;
    QLabel *m_subtitulo;
    QWidget *m_vacio;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
};

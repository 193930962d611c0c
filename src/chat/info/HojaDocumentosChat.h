#pragma once
// The files shared in a chat ("Documentos"): one painted row each (a tile by the file's kind, its
// name cut in the middle, its size and who sent it when, an open button), sorted by "Nombre",
// "Tamaño" or "Fecha" (newest first; every opening starts there). A double click, the row's open
// button or "Abrir" opens the file in the viewer; the menu shares the file, copies the name and
// goes to the message; a row drags out as its file. The list is the conversation's loaded "archivo" messages
// (HojaChat.h), handed again whenever they change. GUI thread only.
#include "chat/TiposChat.h"
#include "chat/info/HojaDestinoChat.h"

#include <functional>

class QButtonGroup;
class QListView;
class QMenu;

class HojaDocumentosChat : public HojaDestinoChat {
    Q_OBJECT
public:
    HojaDocumentosChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent = nullptr);

    void fijarMensajes(const QList<Mensaje> &mensajes);
    void fijarOrden(OrdenDoc orden);
    OrdenDoc orden() const { return m_orden; }
    // The documents in the chosen order (a stable sort of what was handed in).
    static QList<Mensaje> ordenados(const QList<Mensaje> &mensajes, OrdenDoc orden);
    // "Archivo" for a file without a name.
    static QString nombreVisible(const Mensaje &m);
    // The tile's symbol and colour by the name's last extension, in any case.
    static QString simbolo(const QString &nombre);
    static TaColor color(const QString &nombre);
    // "2.4 MB": the size in decimal units; "" for 0 or less.
    static QString textoTamano(qint64 bytes);

    QListView *lista() const { return m_lista; }
    QButtonGroup *selectorOrden() const { return m_selector; }
    QStringList ids() const;
    // The row's menu: "Abrir", "Compartir…" (a stored file), "Copiar nombre", then "Ir al mensaje"
    // (with `onIr`).
    QMenu *menuDe(int fila);
    // Opens the row's file (the viewer refuses an empty or foreign URL with its alert).
    void abrir(int fila);
    // The open button of row `fila` in the list's viewport.
    QRect rectAbrir(int fila) const;

private:
    void ordenar();
    const DirectorioStore *m_dir;
    std::function<void(const Mensaje &)> m_onIr;
    QList<Mensaje> m_recibidos;
    OrdenDoc m_orden = OrdenDoc::fecha;
    ModeloMensajesHoja *m_modelo;
    QListView *m_lista;
    QButtonGroup *m_selector;
};

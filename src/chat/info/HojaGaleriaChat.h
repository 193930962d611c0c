#pragma once
// The photos and videos of a chat ("Fotos y videos") as a grid of 96-pixel square tiles, in the
// conversation's order (an album's photos in album order). The tiles' pictures are the stored
// thumbnails, fetched and decoded off the GUI thread by the shared image pipeline and painted by
// the view's delegate (TaPintorImagenes); a video tile shows its poster and a play mark. A click
// on a photo opens it in the viewer (the gallery stays), on a video plays it in `VisorVideoSheet`
// over the gallery; the menu also shares the file and goes to the message; a tile drags out as
// its file. The count is
// always shown ("0" too); "Cerrar" and Escape close it. GUI thread only.
#include "chat/info/HojaDestinoChat.h"
#include "chat/info/VisorVideoSheet.h"

#include <QPointer>

#include <functional>

class QListView;
class QMenu;
class TaPintorImagenes;
class VisorVideoSheet;

struct ItemGaleria {
    QString id;      // the message id; an album's photo: id, "-" and its position
    QString url;
    bool esVideo = false;
    int indice = 0;  // position in its album
    Mensaje mensaje;
    friend bool operator==(const ItemGaleria &, const ItemGaleria &) = default;
};

class ModeloGaleria : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QMimeData *mimeData(const QModelIndexList &indices) const override;
    QStringList mimeTypes() const override;
    void fijar(const QList<ItemGaleria> &items);
    const QList<ItemGaleria> &items() const { return m_items; }
    const ItemGaleria *item(int fila) const;

private:
    QList<ItemGaleria> m_items;
};

class HojaGaleriaChat : public HojaDestinoChat {
    Q_OBJECT
public:
    static constexpr int kLado = 96;
    static constexpr int kEspacio = 6;

    HojaGaleriaChat(const QString &titulo, std::function<void(const Mensaje &)> onIr, QWidget *parent = nullptr);
    ~HojaGaleriaChat() override;

    // The tiles of `mensajes`: "imagen" and "video" with a URL one each, "galeria" one per
    // non-empty entry; deleted messages and other kinds none. No sorting, no removal of doubles.
    static QList<ItemGaleria> items(const QList<Mensaje> &mensajes);
    void fijarMensajes(const QList<Mensaje> &mensajes);
    QListView *lista() const { return m_lista; }
    QStringList ids() const;
    // What a click on tile `fila` does: opens the photo, or plays the video over the gallery.
    void activar(int fila);
    // "Abrir" / "Reproducir" and "Compartir…" (when the URL is valid; the share menu only for a
    // stored file), then "Ir al mensaje" (with `onIr`).
    QMenu *menuDe(int fila);
    VisorVideoSheet *visor() const { return m_visor; }
    // Opening a photo (tests replace it): the viewer window.
    void setAbrirFoto(std::function<void(QString)> f) { m_abrirFoto = std::move(f); }

private:
    std::function<void(const Mensaje &)> m_onIr;
    std::function<void(QString)> m_abrirFoto;
    ModeloGaleria *m_modelo;
    QListView *m_lista;
    TaPintorImagenes *m_imagenes;
    QPointer<VisorVideoSheet> m_visor;
};

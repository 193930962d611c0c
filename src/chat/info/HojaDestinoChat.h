#pragma once
// The common frame of the sheets that list what a chat shared (documents, voice notes, places,
// photos and videos): the title, the number of items as its subtitle (none for 0, unless the
// sheet shows "0"), one "Cerrar" button named by the sheet's own id, and either the sheet's
// content or its empty state. `taAutorFechaChat` is the caption under each item: who sent it and
// when. `ModeloMensajesHoja` is the item model the sheets' lists share: the messages as given,
// replaced only when they changed. GUI thread only.
#include "model/mensajes/Mensaje.h"

#include <QAbstractListModel>
#include <QDialog>

#include <functional>

class DirectorioStore;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TaMenuCompartir;
class TaNoDisponible;

// "Autor · 5 mar 2026 10:00": the message's `autorNombre`, else the directory's public name of
// its author (none: ""); the time in the user's locale; without a time, the author alone.
QString taAutorFechaChat(const Mensaje &m, const DirectorioStore *dir);

class ModeloMensajesHoja : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolId = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_mensajes.size()); }
    QVariant data(const QModelIndex &indice, int rol) const override;
    // A row drags out as its file (only one of the app's storage URLs: TaBloquesMedia::datosArrastre).
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QMimeData *mimeData(const QModelIndexList &indices) const override;
    QStringList mimeTypes() const override;
    // Replaces the list when it differs (a reset: the sheets' lists are short-lived and small).
    void fijar(const QList<Mensaje> &mensajes);
    const QList<Mensaje> &mensajes() const { return m_mensajes; }
    const Mensaje *mensaje(int fila) const;
    // The messages' ids, in the list's order.
    QStringList ids() const;

private:
    QList<Mensaje> m_mensajes;
};

class HojaDestinoChat : public QDialog {
    Q_OBJECT
public:
    // `idCerrar`: the object name of the "Cerrar" button ("docsChat.cerrar"…); the empty state's
    // title, symbol and sentence. Escape closes every sheet, as "Cerrar" does.
    HojaDestinoChat(const QString &objeto, const QString &titulo, const QString &idCerrar,
                    const QString &vacioTitulo, const QString &vacioSimbolo, const QString &vacioTexto,
                    QWidget *parent = nullptr);

    // Shows the content (n ≥ 1) or the empty state, and the subtitle.
    void fijarConteo(int n);
    // The gallery shows "0" as its subtitle; the others show none.
    void setCeroVisible(bool visible) { m_ceroVisible = visible; }
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QPushButton *botonCerrar() const { return m_cerrar; }
    TaNoDisponible *vacio() const { return m_vacio; }
    bool muestraVacio() const;

protected:
    // The content's column (the sheet adds its bars and list).
    QVBoxLayout *contenido() const { return m_contenido; }
    // What every sheet's list shares: no frame, no editing, a transparent background, its own context
    // menu; `sinSeleccion`: no selection, scrolled by pixel.
    static void prepararLista(QListView *lista, bool sinSeleccion);
    // A left-button release on the list's viewport goes to `alSoltar`, a left double click to
    // `alDobleClic` (if any); either returns whether it took the click.
    static void alPulsar(QListView *lista, std::function<bool(QPoint)> alSoltar, std::function<bool(QPoint)> alDobleClic = {});
    // The context menu of a row is `menuDe(fila)`'s, shown unless it is empty (then deleted).
    void conMenu(QListView *lista, std::function<QMenu *(int)> menuDe);
    // A row's menu, deleted once closed.
    QMenu *nuevoMenu(const QString &objeto);
    // "Ir al mensaje" (when the host gives `onIr`): calls it with `m`, then closes the sheet.
    void agregarIrAlMensaje(QMenu *menu, const std::function<void(const Mensaje &)> &onIr, const Mensaje &m, bool separado);
    // "Compartir…": the app's share menu for the stored file `url` named `nombre` (none: the URL's
    // own), fetched only when one of its entries is chosen; nothing when the file filter refuses
    // the URL. Its dialogs open over this sheet.
    TaMenuCompartir *agregarCompartir(QMenu *menu, const QString &url, const QString &nombre);

private:
    QLabel *m_titulo;
    QLabel *m_subtitulo;
    QPushButton *m_cerrar;
    QStackedWidget *m_paginas;
    TaNoDisponible *m_vacio;
    QVBoxLayout *m_contenido;
    bool m_ceroVisible = false;
};

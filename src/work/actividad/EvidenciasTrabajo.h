#pragma once
// The evidence line of an activity entry, for painting code (the activity sheet's rows and the
// task's activity log): the first three links of the entry, each a thumbnail (a picture on the
// web or in the app's storage), a chip "Archivo" (a file of the app's storage: the file viewer)
// or a chip "Enlace" (a web page: the browser, through the link filter), then "+N" for the links
// beyond the third. Other members write the links: only the first three are looked at, a text
// longer than a URL may be is not parsed, a text of any other kind shows nothing (it still takes
// one of the three places), and no local file is ever read for a thumbnail. Laid out once when
// built (the positions are relative to the line's top left); GUI thread only.
#include <QList>
#include <QModelIndex>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QPainter;
class QWidget;
class TaPintorImagenes;

class EvidenciasTrabajo {
public:
    enum class Tipo { nada, imagen, archivo, enlace, resto };
    struct Item {
        Tipo tipo = Tipo::nada;
        QUrl url;
        QString enlace;  // the link as written in the entry
        QString texto;   // the chip's text ("Archivo", "Enlace", "+2"); empty for a thumbnail
        QString ayuda;   // the tooltip ("Evidencia", "Abrir el archivo", the link's host); may be empty
        QRectF caja;     // where it is drawn, from the line's top left
        friend bool operator==(const Item &, const Item &) = default;
    };

    EvidenciasTrabajo() = default;
    explicit EvidenciasTrabajo(const QStringList &urls);
    friend bool operator==(const EvidenciasTrabajo &, const EvidenciasTrabajo &) = default;

    // Whether a text names a picture by its extension (the path without query or fragment).
    static bool esImagen(const QString &texto);
    // What one link shows, and its tooltip.
    static Item item(const QString &texto);

    // The four kinds of item in order, the empty ones ("nada") included with an empty box.
    const QList<Item> &items() const { return m_items; }
    bool vacia() const { return m_items.isEmpty(); }
    // The line's size: the 3-point inset above it and its tallest item.
    QSizeF tamano() const { return m_tamano; }
    // The item under `punto` (from the line's top left) that does something when clicked or shows
    // a tooltip; -1 for none.
    int itemEn(const QPointF &punto) const;
    // Whether the item at `i` acts when clicked (the file and link chips).
    bool activable(int i) const;

    // Draws the line at `origen`; thumbnails come from `imagenes` (its row `indice` repaints when
    // one arrives), a placeholder stands in meanwhile. `encima`: the item under the pointer.
    void pintar(QPainter &p, const QPointF &origen, TaPintorImagenes *imagenes, const QModelIndex &indice = {},
                int encima = -1) const;

    // Opens the item: a file in the app's viewer, a web page through the link filter.
    static void activar(const Item &item, QWidget *padre);
    // What opening a web page calls (the link filter; tests replace it).
    static std::function<void(const QUrl &, QWidget *)> &abridorEnlace();

    static constexpr int kMaximo = 3;
    static constexpr qsizetype kLargoMaximo = 4096;
    static constexpr double kInset = 3;
    static constexpr double kEspacio = 6.08;
    static constexpr double kAltoImagen = 56;
    static constexpr double kAnchoImagen = 84;
    static constexpr double kRadioImagen = 8;

private:
    QList<Item> m_items;
    QSizeF m_tamano;
};

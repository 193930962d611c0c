#pragma once
// The links of a PDF: Qt Pdf (6.4) shows pages but cannot tell where their links are, so the
// link annotations are read with poppler's Qt binding, only for their rectangles and targets.
// A PDF comes from other people: reading is bounded (pages, links per page, total links,
// text lengths) and runs on a worker thread; a file poppler cannot read, or a locked one,
// simply has no links. Any thread.
#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>

struct TaEnlacePdf {
    enum class Tipo { Web, Pagina };
    Tipo tipo = Tipo::Web;
    // The active area as fractions (0…1) of the page, from its top left corner.
    QRectF zona;
    // Web: the link's address as written (the link filter decides what happens with it).
    QUrl url;
    // Pagina: the target page, counted from 0.
    int pagina = -1;
};

namespace TaEnlacesPdf {

inline constexpr int kPaginas = 2000;          // pages whose links are read
inline constexpr int kPorPagina = 500;         // links kept per page
inline constexpr int kTotal = 20000;           // links kept in the whole document
inline constexpr int kLargoUrl = 4096;         // longer addresses are dropped

// The links of every page of the PDF at `ruta` (index = page), within the limits above.
// Links to other files, scripts, commands and other actions are left out.
QList<QList<TaEnlacePdf>> leer(const QString &ruta);

// The link under `punto` (fractions of the page), the last drawn first; null when none. Inline:
// the page view, in the media module (TaMediosQt), uses it too.
inline const TaEnlacePdf *enlaceEn(const QList<TaEnlacePdf> &enlaces, const QPointF &punto)
{
    for (auto it = enlaces.crbegin(); it != enlaces.crend(); ++it)
        if (it->zona.contains(punto))
            return &*it;
    return nullptr;
}

} // namespace TaEnlacesPdf

/*
 * Turns the links written in an activity entry into one line of small items, then paints,
 * hit-tests and opens them. The constructor classifies each link with item(), measures the result
 * and fixes the boxes, counted from the line's top left. Painting and itemEn() both work from
 * those stored boxes, so a caller has to use the same origin for the two. activable() tells which
 * items answer a click, and activar() hands such an item to an opener function.
 */
#include "work/actividad/EvidenciasTrabajo.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaFiltroURL.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "work/kit/AdjuntoTrabajo.h"

#include <QPainter>

#include <array>

namespace {

const TaColor &gris()
{
    static const TaColor c = TaColor::gris();
    return c;
}

// The text as a URL, or none when it does not parse (or is longer than any link may be).
std::optional<QUrl> comoUrl(const QString &texto)
{
    // The length is tested before parsing, so an oversized text costs nothing more. A scheme is
    // required too: a bare "foto.jpg" parses as a relative URL and is turned down below.
    if (texto.isEmpty() || texto.size() > EvidenciasTrabajo::kLargoMaximo)
        return std::nullopt;
    const QUrl u(texto, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty())
        return std::nullopt;
    return u;
}

// The text of a chip has to be set before this call, since it is what gets measured. A "nada" item
// yields a default QSizeF, which is -1 by -1 and counts as empty.
QSizeF medida(const EvidenciasTrabajo::Item &it)
{
    switch (it.tipo) {
    case EvidenciasTrabajo::Tipo::imagen:
        return {EvidenciasTrabajo::kAnchoImagen, EvidenciasTrabajo::kAltoImagen};
    case EvidenciasTrabajo::Tipo::archivo:
        return TaPastilla::medir(it.texto, QStringLiteral("paperclip"));
    case EvidenciasTrabajo::Tipo::enlace:
        return TaPastilla::medir(it.texto, QStringLiteral("link"));
    case EvidenciasTrabajo::Tipo::resto:
        return TaPastilla::medir(it.texto, std::nullopt);
    case EvidenciasTrabajo::Tipo::nada:
        break;
    }
    return {};
}

} // namespace

bool EvidenciasTrabajo::esImagen(const QString &texto)
{
    static const std::array<QLatin1String, 7> kExtensiones = {
        QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".png"), QLatin1String(".heic"),
        QLatin1String(".heif"), QLatin1String(".gif"), QLatin1String(".webp")};
    if (texto.size() > kLargoMaximo)
        return false;
    const QUrl u(texto, QUrl::StrictMode);
    // Taking the path drops the query: "foto.JPG?w=80" becomes "foto.jpg" and matches. It is
    // lowered first because the extensions are compared exactly.
    const QString ruta = (u.isValid() ? u.path() : texto).toLower();
    for (const QLatin1String &e : kExtensiones)
        if (ruta.endsWith(e))
            return true;
    return false;
}

EvidenciasTrabajo::Item EvidenciasTrabajo::item(const QString &texto)
{
    Item it;
    const std::optional<QUrl> url = comoUrl(texto);
    if (!url)
        return it;
    // Set before the kind is known, so an item that stays "nada" can still carry its link.
    it.enlace = texto;
    const bool archivo = TaFiltroURL::archivo(texto).has_value();
    const bool web = TaFiltroURL::enlaceWeb(*url);
    // Pictures are tested before files, so one kept in the app's storage becomes a thumbnail and
    // not an "Archivo" chip. The return below also keeps a picture from any other source from
    // falling through to the chips.
    if (esImagen(texto)) {
        // Only pictures that load from the web or the app's storage: never a local file.
        if (archivo || web) {
            it.tipo = Tipo::imagen;
            it.url = *url;
            it.ayuda = QStringLiteral("Evidencia");
        }
        return it;
    }
    if (archivo) {
        it.tipo = Tipo::archivo;
        it.url = *url;
        it.texto = QStringLiteral("Archivo");
        it.ayuda = QStringLiteral("Abrir el archivo");
        return it;
    }
    if (web) {
        it.tipo = Tipo::enlace;
        it.url = *url;
        it.texto = QStringLiteral("Enlace");
        it.ayuda = url->host().isEmpty() ? QStringLiteral("Enlace") : url->host();
    }
    return it;
}

EvidenciasTrabajo::EvidenciasTrabajo(const QStringList &urls)
{
    if (urls.isEmpty())
        return;
    for (qsizetype i = 0; i < urls.size() && i < kMaximo; ++i)
        m_items.append(item(urls[i]));
    if (urls.size() > kMaximo) {
        // Five links give three items and "+2"; exactly three give no counter.
        Item resto;
        resto.tipo = Tipo::resto;
        resto.texto = QStringLiteral("+") + QString::number(urls.size() - kMaximo);
        m_items.append(resto);
    }
    // One row, items centred on the tallest; an empty item takes no room.
    double alto = 0;
    // The height must be known before a box can be centred, hence two passes. Starting from 0
    // keeps the -1 height of empty items out of the result.
    for (const Item &it : std::as_const(m_items))
        alto = std::max(alto, medida(it).height());
    double x = 0;
    for (Item &it : m_items) {
        const QSizeF s = medida(it);
        if (s.isEmpty())
            continue;
        // Beside a 56-high thumbnail, a chip 20 high sits at 3 + (56 - 20) / 2 = 21. The item
        // after an 84-wide thumbnail at the start begins at 84 + 6.08 = 90.08.
        it.caja = QRectF(QPointF(x, kInset + (alto - s.height()) / 2), s);
        x += s.width() + kEspacio;
    }
    // The gap added after the last item is taken off again. If no link could be shown, the line is
    // 0 wide but keeps the 3-point inset as its height.
    m_tamano = QSizeF(x > 0 ? x - kEspacio : 0, kInset + alto);
}

int EvidenciasTrabajo::itemEn(const QPointF &punto) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].tipo != Tipo::nada && m_items[i].tipo != Tipo::resto && m_items[i].caja.contains(punto))
            return i;
    return -1;
}

bool EvidenciasTrabajo::activable(int i) const
{
    return i >= 0 && i < m_items.size() && (m_items[i].tipo == Tipo::archivo || m_items[i].tipo == Tipo::enlace);
}

void EvidenciasTrabajo::pintar(QPainter &p, const QPointF &origen, TaPintorImagenes *imagenes, const QModelIndex &indice,
                               int encima) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &it = m_items[i];
        const QRectF r = it.caja.translated(origen);
        switch (it.tipo) {
        case Tipo::nada:
            break;
        case Tipo::imagen:
            // A null painter and a false result both lead to the placeholder, which fills the same
            // box, so nothing moves when the picture arrives.
            if (!imagenes || !imagenes->pintar(p, r, it.url, indice, TaAjuste::Llenar, 0, kRadioImagen)) {
                // While it loads, or when it cannot: a tile with the picture's symbol.
                p.fillPath(TaPintura::redondeado(r, kRadioImagen), TaColor::relleno().actual());
                TaPintura::simbolo(p, QRectF(r.center() - QPointF(10, 10), QSizeF(20, 20)), QStringLiteral("photo"), 16,
                                   TaColor::etiqueta3().actual());
            }
            break;
        case Tipo::archivo:
        case Tipo::enlace:
            if (i == encima)   // the hover highlight of a clickable element: square corners
                p.fillRect(r, TaColor::relleno().actual());
            TaPastilla::pintar(p, r, it.texto,
                               it.tipo == Tipo::archivo ? QStringLiteral("paperclip") : QStringLiteral("link"),
                               TaColor::cian(), TaPastillaTono::tinte);
            break;
        case Tipo::resto:
            TaPastilla::pintar(p, r, it.texto, std::nullopt, gris(), TaPastillaTono::tinte);
            break;
        }
    }
    p.restore();
}

std::function<void(const QUrl &, QWidget *)> &EvidenciasTrabajo::abridorEnlace()
{
    // One function object for the whole process, returned by reference: assigning to the result
    // changes the opener for later calls.
    static std::function<void(const QUrl &, QWidget *)> f = [](const QUrl &url, QWidget *padre) {
        TaAvisoAperturaBloqueada::abrirEnlace(url, padre);
    };
    return f;
}

void EvidenciasTrabajo::activar(const Item &item, QWidget *padre)
{
    // A file is passed on as the text written in the entry, a web page as the parsed URL. With an
    // empty opener the click does nothing.
    if (item.tipo == Tipo::archivo) {
        if (AdjuntoTrabajo::abridor())
            AdjuntoTrabajo::abridor()(item.enlace, QString());
    } else if (item.tipo == Tipo::enlace) {
        if (abridorEnlace())
            abridorEnlace()(item.url, padre);
    }
}

// Poppler's part of TaEnlacesPdf: built as a module of its own (tandelo_enlaces_pdf), which
// TaEnlacesPdf::leer opens at the first PDF whose links are read. Linked into the app, poppler
// and the 15 libraries it needs were loaded at every start.
#include "media/visor/TaEnlacesPdf.h"

#include <poppler-link.h>
#include <poppler-qt6.h>

#include <mutex>

namespace TaEnlacesPdf {

namespace {

// The area clipped to the page; empty when nothing of it is on the page.
QRectF zonaEnPagina(const QRectF &area)
{
    const QRectF z = area.normalized().intersected(QRectF(0, 0, 1, 1));
    return z.isValid() && z.width() > 0 && z.height() > 0 ? z : QRectF();
}

// Poppler reports every oddity of a damaged file on the standard error, with its path:
// nothing of it is wanted in the app's output.
void callar(const QString &, const QVariant &) {}

} // namespace

QList<QList<TaEnlacePdf>> leerConPoppler(const QString &ruta)
{
    static std::once_flag callado;
    std::call_once(callado, [] { Poppler::setDebugErrorFunction(callar, QVariant()); });
    QList<QList<TaEnlacePdf>> paginas;
    std::unique_ptr<Poppler::Document> documento = Poppler::Document::load(ruta);
    if (!documento || documento->isLocked())
        return paginas;
    const int total = std::min(documento->numPages(), kPaginas);
    if (total <= 0)
        return paginas;
    paginas.resize(total);
    int guardados = 0;
    for (int i = 0; i < total && guardados < kTotal; ++i) {
        std::unique_ptr<Poppler::Page> pagina = documento->page(i);
        if (!pagina)
            continue;
        for (const std::unique_ptr<Poppler::Link> &enlace : pagina->links()) {
            if (paginas[i].size() >= kPorPagina || guardados >= kTotal)
                break;
            const QRectF zona = zonaEnPagina(enlace->linkArea());
            if (zona.isEmpty())
                continue;
            TaEnlacePdf e;
            e.zona = zona;
            if (enlace->linkType() == Poppler::Link::Browse) {
                const QString texto = static_cast<const Poppler::LinkBrowse &>(*enlace).url().trimmed();
                if (texto.isEmpty() || texto.size() > kLargoUrl)
                    continue;
                e.tipo = TaEnlacePdf::Tipo::Web;
                e.url = QUrl(texto, QUrl::StrictMode);
                if (!e.url.isValid())
                    continue;
            } else if (enlace->linkType() == Poppler::Link::Goto) {
                const auto &irA = static_cast<const Poppler::LinkGoto &>(*enlace);
                if (irA.isExternal())
                    continue;
                const int destino = irA.destination().pageNumber() - 1;
                if (destino < 0 || destino >= documento->numPages())
                    continue;
                e.tipo = TaEnlacePdf::Tipo::Pagina;
                e.pagina = destino;
            } else {
                continue;
            }
            paginas[i] << e;
            ++guardados;
        }
    }
    return paginas;
}

} // namespace TaEnlacesPdf

// What the app looks up in this module: the links of every page of the PDF at `ruta`.
extern "C" __attribute__((visibility("default"))) void taLeerEnlacesPdf(const QString *ruta,
                                                                         QList<QList<TaEnlacePdf>> *paginas)
{
    *paginas = TaEnlacesPdf::leerConPoppler(*ruta);
}

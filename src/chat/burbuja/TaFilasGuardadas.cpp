#include "chat/burbuja/TaFilasGuardadas.h"

#include "theme/color/TaCopiaDirecta.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

quint64 g_puestas = 0;

bool entero(double v) { return v == std::floor(v) && std::abs(v) < 1e6; }

} // namespace

TaFilasGuardadas::Lugar TaFilasGuardadas::lugar(QPainter &p, const QRectF &rect)
{
    QImage *img = TaCopiaDirecta::imagenDe(p);
    if (!img || (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied))
        return {};
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return {};
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxScale)
        return {};
    const QRectF r = m.mapRect(rect);
    if (!entero(r.left()) || !entero(r.top()) || !entero(r.width()) || !entero(r.height()) || r.isEmpty())
        return {};
    const QRect fila = r.toRect();
    // What the paint writes of the row: its part inside the picture and the region the paint
    // covers (a widget's paint covers its update region only; a row half above the top of the
    // list, the part shown), when that is one rectangle.
    QRect enDispositivo = fila & img->rect();
    if (const QRegion recorte = p.paintEngine()->systemClip(); !recorte.isEmpty()) {
        const QRegion dentro = recorte & enDispositivo;
        if (dentro.rectCount() != 1)
            return {};
        enDispositivo = dentro.boundingRect();
    }
    if (enDispositivo.isEmpty())
        return {};
    return Lugar{img, fila, enDispositivo, m, p.renderHints()};
}

QImage TaFilasGuardadas::debajo(const Lugar &l) { return l.imagen->copy(l.enDispositivo); }

bool TaFilasGuardadas::poner(const Lugar &l, const TaDisenoBurbuja *diseno, bool seleccionado)
{
    for (auto it = m_filas.begin(); it != m_filas.end(); ++it) {
        const Fila &f = *it;
        if (f.clave != diseno || f.seleccionado != seleccionado || f.fila != l.fila || f.enDispositivo != l.enDispositivo ||
            f.transformacion != l.transformacion || f.pistas != l.pistas || f.antes.format() != l.imagen->format())
            continue;
        if (f.diseno.expired())
            continue; // another layout at the same address: this one is gone
        // The same pixels under it as when it was painted, row by row.
        const int x = l.enDispositivo.left(), y0 = l.enDispositivo.top();
        const std::size_t largo = std::size_t(l.enDispositivo.width()) * 4;
        for (int y = 0; y < l.enDispositivo.height(); ++y)
            if (std::memcmp(l.imagen->constScanLine(y0 + y) + x * 4, f.antes.constScanLine(y), largo) != 0)
                return false;
        // Into the painter's own pixels, through constScanLine so the picture is never detached from
        // it (a picture shared with a copy of it, as a frame read back, would be copied whole).
        for (int y = 0; y < l.enDispositivo.height(); ++y)
            std::memcpy(const_cast<uchar *>(l.imagen->constScanLine(y0 + y)) + x * 4, f.despues.constScanLine(y), largo);
        if (it != m_filas.begin())
            std::rotate(m_filas.begin(), it, it + 1);
        ++g_puestas;
        return true;
    }
    return false;
}

void TaFilasGuardadas::guardar(const Lugar &l, const QString &conversacion,
                               const std::shared_ptr<const TaDisenoBurbuja> &diseno, bool seleccionado, QImage antes)
{
    // The row painted here before (it did not match) and rows whose layouts are gone make room.
    std::erase_if(m_filas, [&](const Fila &f) {
        return f.diseno.expired() || (f.clave == diseno.get() && f.fila == l.fila);
    });
    Fila f{diseno, diseno.get(), conversacion, seleccionado, l.fila, l.enDispositivo, l.transformacion, l.pistas,
           std::move(antes), l.imagen->copy(l.enDispositivo)};
    if (f.bytes() > kBytes)
        return;
    m_filas.insert(m_filas.begin(), std::move(f));
    // At most kFilas rows and kBytes bytes: the least recently used go.
    qsizetype bytes = 0;
    std::size_t n = 0;
    while (n < m_filas.size() && n < kFilas && bytes + m_filas[n].bytes() <= kBytes)
        bytes += m_filas[n++].bytes();
    m_filas.erase(m_filas.begin() + qsizetype(n), m_filas.end());
}

void TaFilasGuardadas::soltar(const QString &conversacion)
{
    std::erase_if(m_filas, [&](const Fila &f) { return f.conversacion == conversacion; });
}

void TaFilasGuardadas::soltarSinDiseno()
{
    std::erase_if(m_filas, [](const Fila &f) { return f.diseno.expired(); });
}

qsizetype TaFilasGuardadas::bytes() const
{
    qsizetype total = 0;
    for (const Fila &f : m_filas)
        total += f.bytes();
    return total;
}

quint64 TaFilasGuardadas::puestas() { return g_puestas; }

/*
 * Paints the parts that list rows share and answers the tooltips of their marks. paint draws the
 * background and then hands the row to the virtual pintarFila, while helpEvent finds the marks
 * through marcasEn, so those rectangles must match what was painted.
 */
#include "company/comun/vistas/DelegadoFilaEmp.h"

#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr qreal kMarca = 12;
constexpr qreal kHuecoMarca = 5;
} // namespace

// Two marks and a chip 30 wide take 2 × 17 + 35 = 69. It must add up to what colocarTrasTitulo
// lays out, or the title's room would be wrong.
qreal DisenoFilaEmp::anchoTrasTitulo(const QSizeF &tamanoChip) const
{
    return marcas.size() * (kMarca + kHuecoMarca) + (tamanoChip.isEmpty() ? 0 : tamanoChip.width() + kHuecoMarca);
}

void DisenoFilaEmp::colocarTrasTitulo(const QSizeF &tamanoChip)
{
    // With the title ending at 100, two marks start at 105 and 122, and a chip 30 wide runs from
    // 139 to 169.
    qreal x = titulo.right() + kHuecoMarca;
    for (Marca &m : marcas) {
        m.rect = QRectF(x, titulo.top() + (titulo.height() - kMarca) / 2, kMarca, kMarca);
        x += kMarca + kHuecoMarca;
    }
    if (!tamanoChip.isEmpty())
        chip = QRectF(x, titulo.top() + (titulo.height() - tamanoChip.height()) / 2, tamanoChip.width(), tamanoChip.height());
}

bool DelegadoFilaEmp::helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i)
{
    if (e->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(e, vista, o, i);
    for (const MarcaFilaEmp &m : marcasEn(i, o.rect))
        if (m.rect.adjusted(-2, -2, 2, 2).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), m.ayuda, vista);
            return true;
        }
    // Away from the marks, a tip left from one of them is taken down.
    QToolTip::hideText();
    e->ignore();
    return true;
}

void DelegadoFilaEmp::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    // A row without its record (the model has none at that index) stays bare.
    if (!i.data(ModeloFilasBaseEmp::RolId).isValid())
        return;
    const bool sel = i.data(ModeloFilasBaseEmp::RolSeleccionado).toBool();
    // The painting helpers change pen, brush and font without putting them back, so save and
    // restore keep one row's settings out of the next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarFondo(*p, o, sel);
    pintarFila(*p, o, i, sel);
    p->restore();
}

void DelegadoFilaEmp::pintarFondo(QPainter &p, const QStyleOptionViewItem &o, bool seleccionada)
{
    if (!seleccionada && !(o.state & QStyle::State_MouseOver))
        return;
    const bool oscuro = TaApariencia::compartida().oscuro();
    p.setPen(Qt::NoPen);
    p.setBrush(seleccionada ? TaColor::marca().resolver(oscuro) : (oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20)));
    // The inset of 1 above and below leaves 2 pixels between the backgrounds of adjoining selected
    // rows.
    p.drawRoundedRect(QRectF(o.rect).adjusted(4, 1, -4, -1), 8, 8);
}

void DelegadoFilaEmp::pintarMarcas(QPainter &p, const QList<MarcaFilaEmp> &marcas, const QColor &color)
{
    p.setFont(TaIconos::fuente(10));
    p.setPen(color);
    for (const MarcaFilaEmp &m : marcas)
        p.drawText(m.rect, Qt::AlignCenter, TaIconos::glifo(m.simbolo));
}

void DelegadoFilaEmp::pintarCapsula(QPainter &p, const QRectF &r, const QString &texto)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QFont f = taFuente(TaEstilo::leyenda2);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(TaColor::marcaSolida(TaAutorizacion::compartida().colorMarca()).resolver(TaApariencia::compartida().oscuro()));
    p.drawText(r, Qt::AlignCenter, texto);
}

// The base paints nothing over the background; DelegadoFilasDeEmp overrides this to paint the
// row's record.
void DelegadoFilaEmp::pintarFila(QPainter &, const QStyleOptionViewItem &, const QModelIndex &, bool) const {}

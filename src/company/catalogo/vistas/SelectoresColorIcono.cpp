/*
 * Paints the colour and icon cells and keeps the marked cell in step with the key each picker
 * holds. A click runs the function given with the cell, and its answer goes through setClave,
 * which stores the key, refreshes the marks and then emits the change. The mark follows the key in
 * effect, not the stored one, so a cell can be marked while the stored key is empty. Each derived
 * constructor makes its cells and then calls refrescar itself, because the base constructor cannot
 * reach the derived efectiva().
 */
#include "company/catalogo/vistas/SelectoresColorIcono.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/SelectoresCatalogoEmp.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The 28 frame leaves 4 around the 20 circle, which is where the focus ring is drawn.
constexpr int kMarcoColor = 28;
constexpr double kCirculo = 20;
constexpr int kMarcoIcono = 30;
constexpr int kColumnaIcono = 34;
constexpr int kEntreIconos = 6;

} // namespace

CeldaSelectorCatalogo::CeldaSelectorCatalogo(Forma forma, const QString &clave, QWidget *parent)
    : QAbstractButton(parent)
    , m_forma(forma)
    , m_clave(clave)
{
    setObjectName((forma == Forma::color ? QStringLiteral("color-") : QStringLiteral("icono-")) + clave);
    const QString ayuda = SelectoresCatalogo::ayuda(clave);
    setToolTip(ayuda);
    setAccessibleName(ayuda);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    taSeguirTema(this);
}

void CeldaSelectorCatalogo::setMarcada(bool marcada)
{
    // refrescar() calls this on every cell, so the test limits repaints to the cells whose mark
    // changes: moving the mark from one cell to another repaints two.
    if (m_marcada == marcada)
        return;
    m_marcada = marcada;
    // The mark is otherwise just painted, so this is how a screen reader learns of it.
    setAccessibleDescription(marcada ? QStringLiteral("Seleccionado") : QString());
    update();
}

QSize CeldaSelectorCatalogo::sizeHint() const
{
    return m_forma == Forma::color ? QSize(kMarcoColor, kMarcoColor) : QSize(kMarcoIcono, kMarcoIcono);
}

bool CeldaSelectorCatalogo::hitButton(const QPoint &pos) const
{
    if (m_forma == Forma::icono)
        return rect().contains(pos);
    // Compares squared distances from the centre with the squared radius. In a 28-wide cell the
    // limit is 14 * 14 = 196: a press 10 to the left gives 100 and counts, one 13 left and 13 up
    // gives 338 and does not. The whole frame's circle responds, not just the painted 20.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= (width() / 2.0) * (width() / 2.0);
}

void CeldaSelectorCatalogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_forma == Forma::color) {
        const QRectF c(QRectF(rect()).center() - QPointF(kCirculo / 2, kCirculo / 2), QSizeF(kCirculo, kCirculo));
        p.setPen(Qt::NoPen);
        p.setBrush(colorCatalogoDeClave(m_clave).actual());
        p.drawEllipse(c);
        if (m_marcada) {
            p.setPen(QPen(TaColor::etiqueta().actual(), 2));
            p.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the ring
            // inside the circle's edge.
            p.drawEllipse(c.adjusted(1, 1, -1, -1));
        }
    } else {
        // Half of the 1.5 pen, so the outline is not cut off at the widget's border.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QPainterPath forma = TaPintura::redondeado(r, 8);
        if (m_marcada) {
            p.fillPath(forma, TaColor::tinte(TaColor::marca()).actual());
            p.setPen(QPen(TaColor::marca().actual(), 1.5));
            p.drawPath(forma);
        }
        TaPintura::simbolo(p, QRectF(rect()), iconoCatalogoDeClave(m_clave), 15,
                           (m_marcada ? TaColor::marca() : TaColor::etiqueta()).actual());
    }
    // Drawn apart from the mark, so a cell can show both. For a colour the focus circle has radius
    // 13 against the swatch's 10, and the two do not touch.
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 1));
        p.setBrush(Qt::NoBrush);
        if (m_forma == Forma::color)
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        else
            p.drawPath(TaPintura::redondeado(QRectF(rect()).adjusted(2, 2, -2, -2), 6));
    }
}

// --- both --------------------------------------------------------------------------------------

SelectorClaveCatalogo::SelectorClaveCatalogo(const QString &nombre, const QString &clave, QWidget *parent)
    : QWidget(parent)
    , m_clave(clave)
{
    setObjectName(nombre);
}

CeldaSelectorCatalogo *SelectorClaveCatalogo::agregarCelda(CeldaSelectorCatalogo::Forma forma, const QString &clave,
                                                           std::function<QString()> alPulsar)
{
    auto *c = new CeldaSelectorCatalogo(forma, clave, this);
    // The function runs at the moment of the press, so it can decide from the key held then and
    // not from the one held when the cell was made.
    connect(c, &QAbstractButton::clicked, this, [this, alPulsar = std::move(alPulsar)] { setClave(alPulsar()); });
    // The list keeps creation order, which the icon grid relies on for placing its cells. The
    // cells belong to the picker as its children; the list does not own them.
    m_celdas << c;
    return c;
}

void SelectorClaveCatalogo::setClave(const QString &clave)
{
    // An unchanged key stops here without a signal, so pressing the icon already stored is silent.
    if (m_clave == clave)
        return;
    m_clave = clave;
    // The marks are brought up to date before the signal, so a slot that looks at the cells finds
    // them matching the new key.
    refrescar();
    emit claveCambio(m_clave);
}

void SelectorClaveCatalogo::refrescar()
{
    const QString e = efectiva();
    // If no cell has the key in effect, all of them end up unmarked.
    for (CeldaSelectorCatalogo *c : m_celdas)
        c->setMarcada(c->clave() == e);
}

// --- colour ------------------------------------------------------------------------------------

SelectorColorCatalogo::SelectorColorCatalogo(const QString &clave, const QString &fallbackNombre, QWidget *parent)
    : SelectorClaveCatalogo(QStringLiteral("SelectorColorCatalogo"), clave, parent)
    , m_nombre(fallbackNombre)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(7);
    fila->addWidget(taEtiqueta(QStringLiteral("Color"), TaEstilo::cuerpo, std::nullopt, this));
    fila->addStretch(1);
    for (const QString &k : kClavesColorCatalogoEmp())
        fila->addWidget(agregarCelda(CeldaSelectorCatalogo::Forma::color, k,
                                     [this, k] { return SelectoresCatalogo::colorTrasPulsar(m_clave, k); }),
                        0, Qt::AlignVCenter);
    m_auto = new QPushButton(QStringLiteral("Auto"), this);
    m_auto->setObjectName(QStringLiteral("colorAuto"));
    m_auto->setFlat(true);
    m_auto->setCursor(Qt::PointingHandCursor);
    m_auto->setToolTip(QStringLiteral("Volver al color automático por nombre"));
    taEstilo(m_auto, TaEstilo::leyenda1, TaColor::marca());
    // The empty key stands for the automatic colour; setClave then also hides this button through
    // refrescar().
    connect(m_auto, &QPushButton::clicked, this, [this] { setClave(QString()); });
    fila->addWidget(m_auto, 0, Qt::AlignVCenter);
    // Has to come after m_auto is created, because this class's refrescar() sets the button's
    // visibility.
    refrescar();
}

QString SelectorColorCatalogo::efectiva() const
{
    return SelectoresCatalogo::colorEfectivo(m_clave, m_nombre);
}

void SelectorColorCatalogo::setFallbackNombre(const QString &nombre)
{
    m_nombre = nombre;
    // Just the marks are refreshed: the stored key has not changed, so claveCambio is not emitted.
    refrescar();
}

void SelectorColorCatalogo::refrescar()
{
    SelectorClaveCatalogo::refrescar();
    m_auto->setVisible(!m_clave.isEmpty());
}

// --- icon --------------------------------------------------------------------------------------

SelectorIconoCatalogo::SelectorIconoCatalogo(const QString &clave, const QString &campo, QWidget *parent)
    : SelectorClaveCatalogo(QStringLiteral("SelectorIconoCatalogo"), clave, parent)
    , m_campo(campo)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    columna->addWidget(taEtiqueta(QStringLiteral("Icono"), TaEstilo::subencabezado, TaColor::etiqueta2(), this));
    m_rejilla = new QGridLayout;
    m_rejilla->setHorizontalSpacing(kEntreIconos);
    m_rejilla->setVerticalSpacing(kEntreIconos);
    columna->addLayout(m_rejilla);
    for (const QString &k : kClavesIconoCatalogoEmp())
        agregarCelda(CeldaSelectorCatalogo::Forma::icono, k, [k] { return k; });
    // The cells are not in the grid until this first call. It cannot be skipped by the early
    // return, since m_columnas starts at 0 and the count is at least 1.
    disponer();
    refrescar();
}

QString SelectorIconoCatalogo::efectiva() const
{
    return SelectoresCatalogo::iconoEfectivo(m_clave, m_campo);
}

void SelectorIconoCatalogo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    disponer();
}

void SelectorIconoCatalogo::disponer()
{
    // Adaptive columns at least 34 wide, 6 apart, centred.
    const int ancho = width() > 0 ? width() : 8 * (kColumnaIcono + kEntreIconos);
    // n columns need 34n + 6(n - 1), so adding one gap to the width makes the division come out
    // right: 314 gives 320 / 40 = 8 columns, 313 gives 7. The maximum keeps one column when the
    // width is under 34, which also avoids dividing by zero below.
    const int columnas = std::max(1, (ancho + kEntreIconos) / (kColumnaIcono + kEntreIconos));
    // Resizes that do not change the column count leave the grid alone.
    if (columnas == m_columnas)
        return;
    m_columnas = columnas;
    // Taken out first so that no cell keeps its old place as well as the new one. removeWidget
    // does not delete the cell.
    for (CeldaSelectorCatalogo *c : m_celdas)
        m_rejilla->removeWidget(c);
    // Fills row by row: with 8 columns, cell 10 goes to row 1, column 2.
    for (int i = 0; i < m_celdas.size(); ++i)
        m_rejilla->addWidget(m_celdas[i], i / columnas, i % columnas, Qt::AlignCenter);
}

/*
 * Paints the summary's two clickable cards by hand and turns a left click or an activation key
 * into a call to irA with the card's section. The counter tile holds a copy of its data, which
 * setDatos replaces. The module card stores no current count: it asks m_conteos when it paints,
 * when it is refreshed and when its menu copies the figure. Each paint records the count it drew,
 * and refrescar compares against that record to decide whether to repaint. Either card accepts an
 * empty irA and then leads nowhere.
 */
#include "company/resumen/vistas/TarjetasResumenEmp.h"

#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFilaPulsable.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/controles/TaPastilla.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "theme/controles/TaTarjeta.h"
#include "theme/controles/TaValorAnimado.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kRelleno = 9.12;

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested along
// with the space bar.
bool activa(QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
}

void textoEn(QPainter &p, const QRectF &r, TaEstilo estilo, const QString &texto, std::optional<TaColor> color = {},
             Qt::Alignment alineado = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The style has to be applied before the text is measured, because fontMetrics reads the
    // painter's current font. The width is cut to whole pixels, so 148.52 elides at 148 and the
    // text stays within its rectangle.
    taEstilo(p, estilo, color);
    p.drawText(r, alineado | Qt::TextSingleLine, p.fontMetrics().elidedText(texto, Qt::ElideRight, int(r.width())));
}

} // namespace

// ---- Counter tile --------------------------------------------------------------------------

TarjetaStatResumenEmp::TarjetaStatResumenEmp(const TarjetaStatEmp &datos, std::function<void(SeccionEmpresa)> irA,
                                             QWidget *parent)
    : QWidget(parent), m_irA(std::move(irA))
{
    setObjectName(QStringLiteral("emp.resumen.stat.") + SeccionesEmpresa::id(datos.seccion));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TaFilaPulsable::aplicar(this, 16, true);
    taSeguirTema(this);
    // Goes through the same path as later updates; m_hecha is still false here, so the tooltip and
    // accessible texts are set even if datos equals a default TarjetaStatEmp.
    setDatos(datos);
}

void TarjetaStatResumenEmp::setDatos(const TarjetaStatEmp &datos)
{
    // Every store's answer refreshes the summary: a tile whose figure stayed is not painted again.
    if (m_hecha && datos.titulo == m_datos.titulo && datos.valor == m_datos.valor && datos.icono == m_datos.icono
        && datos.color == m_datos.color && datos.seccion == m_datos.seccion)
        return;
    m_hecha = true;
    m_datos = datos;
    // The help and the accessible texts derive from the data, so they are renewed with it; the
    // figure goes in the description, where assistive tools can read what is otherwise only
    // painted.
    setToolTip(datos.ayuda());
    setAccessibleName(datos.titulo);
    setAccessibleDescription(QString::number(datos.valor));
    update();
}

QSize TarjetaStatResumenEmp::sizeHint() const
{
    // icon 28, 6.08, the figure (22.8 bold), 6.08, the title (10 pt), padded 9.12.
    return {148, int(kRelleno * 2 + 28 + 6.08 + 28 + 6.08 + 14)};
}

void TarjetaStatResumenEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TaOpcionesTarjeta o;
    o.radio = 16;
    o.borde = true;
    // Inset by half a pixel so that the border, which is centred on the edge, isn't cut off by the
    // widget's bounds.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    TaTarjeta::pintar(p, r, o);
    const QRectF dentro = r.adjusted(kRelleno, kRelleno, -kRelleno, -kRelleno);
    TaIconoCuadro::pintar(p, QRectF(dentro.topLeft(), QSizeF(28, 28)), m_datos.icono, m_datos.color, TaIconoCuadroTono::tinte);
    QFont f = taFuente(TaEstilo::titulo1);
    // A pixel size replaces the size that came with the titulo1 font, so the figure keeps to its
    // 28-high band whatever the screen's DPI.
    f.setPixelSize(23);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(TaColor::textoBadge(m_datos.color).actual());
    // Bands are stacked from the top of the padded area. In a tile 100 high that area starts at
    // 9.62, the icon ends at 37.62, the figure takes 43.70 to 71.70 and the title 77.78 to 91.78.
    // Changing a height here means changing sizeHint too.
    const QRectF cifra(dentro.left(), dentro.top() + 28 + 6.08, dentro.width(), 28);
    p.drawText(cifra, Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_datos.valor));
    textoEn(p, QRectF(dentro.left(), cifra.bottom() + 6.08, dentro.width(), 14), TaEstilo::nota, m_datos.titulo);
}

void TarjetaStatResumenEmp::mouseReleaseEvent(QMouseEvent *e)
{
    // Acts on release and only inside the tile, so dragging the pointer out before letting go
    // cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_irA)
        m_irA(m_datos.seccion);
}

void TarjetaStatResumenEmp::keyPressEvent(QKeyEvent *e)
{
    if (activa(e) && m_irA)
        m_irA(m_datos.seccion);
    else
        QWidget::keyPressEvent(e);
}

// ---- Module card ---------------------------------------------------------------------------

TarjetaModuloEmp::TarjetaModuloEmp(SeccionEmpresa seccion, std::function<ConteosResumen()> conteos,
                                   std::function<void(SeccionEmpresa)> irA, QWidget *parent)
    : QWidget(parent), m_seccion(seccion), m_conteos(std::move(conteos)), m_irA(std::move(irA)),
      m_tinte(new TaValorAnimado(0.45, this))
{
    setObjectName(QStringLiteral("emp.resumen.modulo.") + SeccionesEmpresa::id(seccion));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(SeccionesEmpresa::subtitulo(seccion));
    setAccessibleName(SeccionesEmpresa::titulo(seccion));
    setAccessibleDescription(SeccionesEmpresa::subtitulo(seccion));
    // The tint's animation drives the repaints: each change of its value schedules an update, and
    // paintEvent reads the value back.
    connect(m_tinte, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    // The menu is given a function and not a fixed list, so its actions are built by acciones()
    // when asked for, with the icon ink of the theme in force.
    m_menu = TaPulsacionLarga::aplicar(this, 0.35, 16, QStringLiteral("Acciones de ") + SeccionesEmpresa::titulo(seccion),
                                       [this] { return acciones(); });
    taSeguirTema(this);
}

int TarjetaModuloEmp::contador() const
{
    // Without a source of counts the card reads as zero, which paintEvent shows as no badge.
    return m_conteos ? badgeModuloEmp(m_seccion, m_conteos()) : 0;
}

QList<QAction *> TarjetaModuloEmp::acciones()
{
    // Builds new actions on every call, without a parent, so their ownership passes to whoever
    // receives the list. The connections use the card as context and are dropped if it is
    // destroyed first.
    const QColor tinta = TaColor::etiqueta().actual();
    auto *abrir = new QAction(TaIconos::icono(SeccionesEmpresa::icono(m_seccion), tinta),
                              QStringLiteral("Abrir ") + SeccionesEmpresa::titulo(m_seccion));
    connect(abrir, &QAction::triggered, this, [this] {
        if (m_irA)
            m_irA(m_seccion);
    });
    auto *volver = new QAction(TaIconos::icono(QStringLiteral("square.grid.2x2"), tinta), QStringLiteral("Volver al resumen"));
    connect(volver, &QAction::triggered, this, [this] {
        if (m_irA)
            m_irA(SeccionEmpresa::resumen);
    });
    auto *separador = new QAction();
    separador->setSeparator(true);
    auto *copiar = new QAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar el contador"));
    connect(copiar, &QAction::triggered, this, [this] {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        // The count is read when the item is triggered, not when the menu was built, so a store's
        // answer arriving while the menu is open is reflected in the copied text.
        c->setText(textoContadorModulo(m_seccion, m_conteos ? m_conteos() : ConteosResumen{}));
    });
    return {abrir, volver, separador, copiar};
}

double TarjetaModuloEmp::opacidadTinte() const
{
    return m_tinte->valor();
}

QSize TarjetaModuloEmp::sizeHint() const
{
    return {232, int(kRelleno * 2 + 34)};
}

void TarjetaModuloEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(r, 16, 16);
    p.fillPath(forma, TaColor::superficie().actual());
    QColor tinte = TaColor::tinte(SeccionesEmpresa::color(m_seccion)).actual();
    // Scales the alpha the colour already has: one of 0.2 becomes 0.09 at rest (0.45) and 0.2
    // under the pointer. It works on a fresh copy each paint, so the factor doesn't accumulate.
    tinte.setAlphaF(tinte.alphaF() * m_tinte->valor());
    p.fillPath(forma, tinte);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawPath(forma);

    const QRectF dentro = r.adjusted(kRelleno, kRelleno, -kRelleno, -kRelleno);
    TaIconoCuadro::pintar(p, QRectF(dentro.left(), dentro.center().y() - 17, 34, 34), SeccionesEmpresa::icono(m_seccion),
                          SeccionesEmpresa::color(m_seccion), TaIconoCuadroTono::solido);
    // The row is laid out from the right: derecha is the edge still free, moved left by the
    // chevron and then by the badge, and the texts get what remains. At 232 wide with no badge,
    // dentro ends at 222.38, derecha falls to 201.26, x is 52.74 and the texts have 148.52.
    double derecha = dentro.right();
    // The chevron at the trailing edge.
    QFont chevron = TaIconos::fuente(10);
    chevron.setPixelSize(12);
    p.setFont(chevron);
    p.setPen(TaColor::etiqueta3().actual());
    const QRectF rChevron(derecha - 12, dentro.center().y() - 7, 12, 14);
    p.drawText(rChevron, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("chevron.right")));
    derecha = rChevron.left() - 9.12;
    const int n = contador();
    // Recorded even when no badge is drawn, since refrescar compares with it; before the first
    // paint it is empty, which differs from every count and so asks for an update.
    m_contadorPintado = n;
    if (n >= 1) {
        const QString t = QString::number(n);
        const QSizeF m = TaPastilla::medir(t, std::nullopt);
        const QRectF rBadge(derecha - m.width(), dentro.center().y() - m.height() / 2, m.width(), m.height());
        TaPastilla::pintar(p, rBadge, t, std::nullopt, SeccionesEmpresa::color(m_seccion), TaPastillaTono::tinte);
        derecha = rBadge.left() - 6.08;
    }
    const double x = dentro.left() + 34 + 9.12;
    // In a card narrower than its fixed parts the difference would be negative, so it stops at
    // zero.
    const double ancho = std::max(0.0, derecha - x);
    textoEn(p, QRectF(x, dentro.center().y() - 17, ancho, 18), TaEstilo::encabezado, SeccionesEmpresa::titulo(m_seccion));
    textoEn(p, QRectF(x, dentro.center().y() + 2, ancho, 14), TaEstilo::nota, SeccionesEmpresa::subtitulo(m_seccion));
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.drawPath(forma);
    }
}

void TarjetaModuloEmp::ponerHover(bool hover)
{
    // A repeated state returns here so that the animation isn't started again towards the value it
    // already has as its goal.
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_tinte->ir(hover ? 1.0 : 0.45, TaMovimiento::compartido().duracion(TaMovimiento::kResaltadoMs));
}

void TarjetaModuloEmp::enterEvent(QEnterEvent *)
{
    ponerHover(true);
}

void TarjetaModuloEmp::leaveEvent(QEvent *)
{
    ponerHover(false);
}

void TarjetaModuloEmp::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_irA)
        m_irA(m_seccion);
}

void TarjetaModuloEmp::keyPressEvent(QKeyEvent *e)
{
    if (activa(e) && m_irA)
        m_irA(m_seccion);
    else
        QWidget::keyPressEvent(e);
}

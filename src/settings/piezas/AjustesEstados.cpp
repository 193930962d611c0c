/*
 * Builds what a settings section shows while it has no data, or beside its data: footnote, empty
 * state, error with retry, skeletons and counter. The first three lay out real labels through
 * parrafo, so their text wraps and their height follows the width. The skeletons paint grey bars
 * instead, measured with the fonts of real text, and take their lengths from small periodic
 * functions of the row index or seed, so that the same row looks the same at each repaint. The
 * counter adds its own measures and selection rule to TaContador, both for a widget and for
 * painting without one.
 */
#include "settings/piezas/AjustesEstados.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/piezas/AjustesFormulario.h"

#include "theme/controles/TaAccesible.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kEspacio4 = 3;    // 3.04
constexpr int kEspacio8 = 6;    // 6.08
constexpr int kEspacio12 = 9;   // 9.12

// In C++ the remainder keeps the sign of the dividend: -1 % 4 is -1, which would turn a title
// length of 8 into 5. Clamping first keeps the lengths within their cycle.
int noNegativo(int v) { return std::max(0, v); }

// Shared by footnote, empty and error states, so that they wrap and grow in the same way.
QLabel *parrafo(const QString &t, TaEstilo estilo, const TaColor &color, QWidget *padre)
{
    QLabel *l = taEtiqueta(t, estilo, color, padre);
    // The policy before the wrap: wrapping is what makes the label's height follow its width.
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->setWordWrap(true);
    return l;
}

// The grey of a redacted text or symbol.
QColor grisEsqueleto()
{
    return TaPintura::conOpacidad(AjustesTono::etiqueta().actual(), 0.12);
}

// A redacted text: a rounded bar as long as `letras` letters "n" in `estilo`, centred on `medio`.
double barra(QPainter &p, double x, double medio, int letras, TaEstilo estilo)
{
    // The font is asked for at each paint, so a bar follows the size the style has at that moment.
    // The height comes from the capitals and not from the line: a cap height of 9.4 gives
    // round(12.4) = 12, drawn from 6 above `medio` to 6 below.
    const QFontMetricsF fm(taFuente(estilo));
    const double ancho = fm.horizontalAdvance(QString(letras, QLatin1Char('n')));
    const double alto = std::round(fm.capHeight() + 3);
    p.fillPath(TaPintura::redondeado(QRectF(x, medio - alto / 2, ancho, alto), 3), grisEsqueleto());
    return ancho;
}

void cuadroEsqueleto(QPainter &p, double x, double medio)
{
    // The side is 22, hence the 11 that centres it on `medio`; the corner radius is 22 * 0.225 =
    // 4.95.
    p.fillPath(TaPintura::redondeado(QRectF(x, medio - 11, 22, 22), 22 * 0.225), grisEsqueleto());
}

// Common to the skeleton widgets: mouse events go to whatever lies below, Tab passes them over and
// assistive tools are told to leave them out.
void ocultarEsqueleto(QWidget *w)
{
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
    TaAccesible::ocultar(w);
}

// A value row of the pane skeleton: square and title bar at the leading edge, value bar at the
// trailing one.
class FilaValorEsqueleto : public QWidget {
public:
    FilaValorEsqueleto(int titulo, int valor, QWidget *padre) : QWidget(padre), m_titulo(titulo), m_valor(valor)
    {
        ocultarEsqueleto(this);
        setFixedHeight(34);
        taSeguirTema(this);
    }
    QSize sizeHint() const override { return {260, 34}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double medio = height() / 2.0;
        cuadroEsqueleto(p, 12, medio);
        // The title bar starts after margin, square and gap: 12 + 22 + 9 = 43.
        barra(p, 12 + 22 + kEspacio12, medio, m_titulo, TaEstilo::cuerpo);
        // barra draws from a left edge, so the value's width is measured beforehand, with the same
        // font and letter count, to make the bar end 12 pixels before the right edge.
        const double ancho = QFontMetricsF(taFuente(TaEstilo::llamada)).horizontalAdvance(QString(m_valor, QLatin1Char('n')));
        barra(p, width() - 12 - ancho, medio, m_valor, TaEstilo::llamada);
    }

private:
    int m_titulo;
    int m_valor;
};

// The redacted section header ("Cargando").
class CabeceraEsqueleto : public QWidget {
public:
    explicit CabeceraEsqueleto(QWidget *padre) : QWidget(padre)
    {
        ocultarEsqueleto(this);
        setFixedHeight(16);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(taFuente(TaEstilo::seccion));
        // The bar is as wide as this very word in the section style; the word itself is not drawn.
        const double ancho = fm.horizontalAdvance(QStringLiteral("Cargando"));
        const double alto = std::round(fm.capHeight() + 3);
        p.fillPath(TaPintura::redondeado(QRectF(12, height() / 2.0 - alto / 2, ancho, alto), 3), grisEsqueleto());
    }
};

} // namespace

// The remainder makes the lengths repeat, so a pane with many rows never gets an ever longer bar:
// row 3 gives 8 + 3 * 3 = 17 and row 4 is back at 8.
int ajustesLargoTituloEsqueleto(int i) { return 8 + 3 * (noNegativo(i) % 4); }
// Its cycle is 3 against the title's 4, so a pair of title and value lengths comes back only after
// 12 rows.
int ajustesLargoValorEsqueleto(int i) { return 10 + 4 * (noNegativo(i) % 3); }
int ajustesLargoTitulo2Esqueleto(int i) { return 10 + 3 * (noNegativo(i) % 3); }
int ajustesLargoValor2Esqueleto(int i) { return 8 + 6 * (noNegativo(i) % 2); }
int ajustesLargoTituloFilaEsqueleto(int semilla) { return 12 + 4 * (noNegativo(semilla) % 3); }
int ajustesLargoSubtituloFilaEsqueleto(int semilla) { return 18 + 6 * (noNegativo(semilla) % 2); }

// The constructor, pintar and medir take their measures from here, so a badge painted by a
// delegate has the size that medir reserved for it.
TaMedidasContador ajustesMedidasContador()
{
    TaMedidasContador m;
    m.tope = 99;
    m.cuerpo = 10;
    m.ladoCompacto = 15;
    m.ladoNormal = 17;
    m.aireCompacto = 4;
    m.aireNormal = 5;
    return m;
}

TaContadorTono ajustesTonoContador(TaContadorTono tono, bool seleccionado)
{
    return seleccionado ? TaContadorTono::seleccion : tono;
}

// ---- footnote -----------------------------------------------------------------------------------

AjustesPie::AjustesPie(const QString &t, const std::optional<QString> &icono, const TaColor &tono, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pieSeccion"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(kEspacio8);
    // Without an icon no placeholder is added: m_simbolo stays null and the text begins at the
    // left edge.
    if (icono) {
        auto *s = new TaSimbolo(*icono, 10, tono, this);
        TaAccesible::ocultar(s);
        m_simbolo = s;
        // On the first line: the symbol's box as high as one line of the text.
        const QFontMetrics fm(taFuente(TaEstilo::nota));
        s->setFixedHeight(fm.height());
        fila->addWidget(s, 0, Qt::AlignTop);
    }
    m_texto = parrafo(t, TaEstilo::nota, tono, this);
    m_texto->setObjectName(QStringLiteral("textoPie"));
    fila->addWidget(m_texto, 1, Qt::AlignTop);
}

// ---- empty --------------------------------------------------------------------------------------

AjustesVacioSeccion::AjustesVacioSeccion(const QString &icono, const TaColor &color, const QString &t, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vacioSeccion"));
    auto *fila = new QHBoxLayout(this);
    // 3 + 5 = 8 pixels above and below; the side margins of 12 match those of the skeleton rows.
    fila->setContentsMargins(12, kEspacio4 + 5, 12, kEspacio4 + 5);
    fila->setSpacing(kEspacio12);
    fila->addWidget(new AjustesIconoCuadro(icono, color, 22, this), 0, Qt::AlignTop);
    m_texto = parrafo(t, TaEstilo::llamada, AjustesTono::etiqueta2(), this);
    m_texto->setObjectName(QStringLiteral("textoVacio"));
    fila->addWidget(m_texto, 1, Qt::AlignTop);
}

// ---- error --------------------------------------------------------------------------------------

AjustesErrorSeccion::AjustesErrorSeccion(const QString &titulo, const QString &detalle, std::function<void()> reintentar,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorSeccion"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, kEspacio4 + 5, 12, kEspacio4 + 5);
    fila->setSpacing(kEspacio12);
    fila->addWidget(new AjustesIconoCuadro(QStringLiteral("exclamationmark.triangle.fill"), AjustesTono::naranja(), 22, this), 0,
                    Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(kEspacio4);
    m_titulo = parrafo(titulo, TaEstilo::cuerpo, AjustesTono::etiqueta(), this);
    m_titulo->setObjectName(QStringLiteral("tituloError"));
    m_detalle = parrafo(detalle, TaEstilo::subencabezado, AjustesTono::etiqueta2(), this);
    m_detalle->setObjectName(QStringLiteral("detalleError"));
    // Selectable by mouse and keyboard, so that the user can copy the detail of the failure.
    m_detalle->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textos->addWidget(m_titulo);
    textos->addWidget(m_detalle);
    fila->addLayout(textos, 1);
    // The brand's solid colour under a white title; its one-line size whatever the width.
    m_boton = new TaBotonProminente(QStringLiteral("Reintentar"), this);
    m_boton->setObjectName(QStringLiteral("reintentar"));
    m_boton->setToolTip(QStringLiteral("Volver a intentar la carga"));
    // Together with the top alignment this stops the row from stretching the button when the
    // detail wraps onto several lines.
    m_boton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fila->addWidget(m_boton, 0, Qt::AlignTop);
    // Calling an empty std::function throws, so the click is connected only when there is
    // something to call. The function is moved into the connection and lives as long as the button
    // and this widget do.
    if (reintentar)
        connect(m_boton, &QAbstractButton::clicked, this, [reintentar = std::move(reintentar)] { reintentar(); });
}

// ---- skeleton row -------------------------------------------------------------------------------

AjustesFilaEsqueleto::AjustesFilaEsqueleto(int semilla, bool conAccion, QWidget *parent)
    : QWidget(parent), m_semilla(noNegativo(semilla)), m_conAccion(conAccion)
{
    setObjectName(QStringLiteral("filaEsqueleto"));
    ocultarEsqueleto(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Inside a constructor the call resolves to this class's own sizeHint, which is the one wanted
    // here. The height is fixed with the fonts of this moment.
    setFixedHeight(sizeHint().height());
    taSeguirTema(this);
}

// The taller of the square and the two text lines with 2 between them, plus 14 of air. With lines
// of 16 and 14 pixels that is max(22, 32) + 14 = 46.
QSize AjustesFilaEsqueleto::sizeHint() const
{
    const int alto = QFontMetrics(taFuente(TaEstilo::cuerpo)).height() + 2 + QFontMetrics(taFuente(TaEstilo::subencabezado)).height();
    return {280, std::max(22, alto) + 4 + 10};
}

void AjustesFilaEsqueleto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double medio = height() / 2.0;
    cuadroEsqueleto(p, 12, medio);
    const double x = 12 + 22 + kEspacio12;
    const double l1 = QFontMetricsF(taFuente(TaEstilo::cuerpo)).height();
    const double l2 = QFontMetricsF(taFuente(TaEstilo::subencabezado)).height();
    // The two lines are centred as one block and each bar sits in the middle of its line. In a row
    // of 46 with lines of 16 and 14, the block starts at 23 - 16 = 7 and the bars are centred on
    // 15 and 32.
    const double arriba = medio - (l1 + 2 + l2) / 2;
    barra(p, x, arriba + l1 / 2, largoTitulo(), TaEstilo::cuerpo);
    barra(p, x, arriba + l1 + 2 + l2 / 2, largoSubtitulo(), TaEstilo::subencabezado);
    if (m_conAccion) {
        // Seven letters here and 7 in the call below must stay equal, or the bar no longer ends 12
        // pixels from the right edge.
        const double ancho = QFontMetricsF(taFuente(TaEstilo::llamada)).horizontalAdvance(QStringLiteral("nnnnnnn"));
        barra(p, width() - 12 - ancho, medio, 7, TaEstilo::llamada);
    }
}

// ---- pane skeleton ------------------------------------------------------------------------------

AjustesEsqueleto::AjustesEsqueleto(int filas, QWidget *parent) : QWidget(parent), m_filas(noNegativo(filas))
{
    setObjectName(QStringLiteral("esqueletoAjustes"));
    ocultarEsqueleto(this);
    // Disabling the parent disables the form and its rows too, so nothing inside can be operated
    // while it stands in for the real pane.
    setEnabled(false);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    auto *forma = new AjustesFormulario(this);
    forma->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c->addWidget(forma);
    PuertaSeccion *primera = forma->agregarSeccion(new CabeceraEsqueleto(nullptr));
    // Rows are built from largos, the same list a caller can ask for, so what it reports and what
    // is drawn can't drift apart.
    for (const auto &[t, v] : largos(0))
        primera->agregarFila(new FilaValorEsqueleto(t, v, nullptr));
    PuertaSeccion *segunda = forma->agregarSeccion();
    for (const auto &[t, v] : largos(1))
        segunda->agregarFila(new FilaValorEsqueleto(t, v, nullptr));
}

// Section 0 gives one pair per requested row, and any other number gives the three of the second
// section. With two rows, section 0 is {8, 10}, {11, 14}; section 1 is {10, 8}, {13, 14}, {16, 8}
// whatever the row count. With 0 rows the first section has just its header.
QList<QPair<int, int>> AjustesEsqueleto::largos(int seccion) const
{
    QList<QPair<int, int>> r;
    if (seccion == 0)
        for (int i = 0; i < m_filas; ++i)
            r.append({ajustesLargoTituloEsqueleto(i), ajustesLargoValorEsqueleto(i)});
    else
        for (int i = 0; i < 3; ++i)
            r.append({ajustesLargoTitulo2Esqueleto(i), ajustesLargoValor2Esqueleto(i)});
    return r;
}

// ---- counter ------------------------------------------------------------------------------------

AjustesContador::AjustesContador(int n, TaContadorTono tono, bool seleccionado, QWidget *parent)
    : TaContador(n, ajustesTonoContador(tono, seleccionado), false, ajustesMedidasContador(), parent)
{
}

// A list delegate has no widget that could hold the selection, so it passes it at each paint and
// the tone is resolved here, by the same rule the constructor uses.
void AjustesContador::pintar(QPainter &p, const QRectF &r, int n, TaContadorTono tono, bool seleccionado)
{
    TaContador::pintar(p, r, n, ajustesTonoContador(tono, seleccionado), ajustesMedidasContador());
}

QSizeF AjustesContador::medir(int n)
{
    return TaContador::medir(n, false, ajustesMedidasContador());
}

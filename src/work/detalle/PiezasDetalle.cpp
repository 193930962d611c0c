/*
 * Builds the small widgets that the detail views assemble into their header and panel. Each
 * builder allocates one piece, with its children if it has them, and returns it for the caller to
 * place in a layout, so nothing is kept here between calls. The two text builders take the same
 * path: cut the string, force plain text, apply a style, then let long words be clipped. The
 * initials tile is the one piece that paints itself, and the menu action is the one that carries
 * behaviour.
 */
#include "work/detalle/PiezasDetalle.h"

#include "work/detalle/ReglasDetalleTarea.h"
#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/kit/EtiquetaMedida.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"

#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/listas/TaVacioFila.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QLabel>
#include <QVBoxLayout>

namespace piezas {

QLabel *texto(const QString &t, TaEstilo estilo, std::optional<TaColor> color, QWidget *padre)
{
    auto *l = new EtiquetaMedida(acotado(t, kTopeTextoDetalle), padre);
    // Set before any style, because a QLabel left on its default AutoText would interpret a user's
    // text that looks like rich text instead of showing it as typed.
    l->setTextFormat(Qt::PlainText);
    taEstilo(l, estilo, color);
    cederAnchoDesbordado(l, true);
    return l;
}

QLabel *textoDe(const QString &t, double puntos, int peso, double espaciado, const TaColor &color, QWidget *padre)
{
    auto *l = new EtiquetaMedida(acotado(t, kTopeTextoDetalle), padre);
    l->setTextFormat(Qt::PlainText);
    QFont f = TaPintura::fuente(puntos, QFont::Weight(peso), espaciado);
    l->setFont(f);
    // The colour follows the appearance (a style with the colour keeps it resolved).
    taEstilo(l, TaEstilo::cuerpo, color);
    // Applied again after the style call, so that the size, weight and spacing asked for have the
    // last word over those of the cuerpo style.
    l->setFont(f);
    cederAnchoDesbordado(l, true);
    return l;
}

// The returned widget has no parent yet, while the pieces become its children through the layout
// and are deleted with it. The gap is rounded to whole pixels, so an espacio of 7.5 gives 8.
QWidget *enFila(std::initializer_list<QWidget *> ws, double espacio, bool estirar)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(qRound(espacio));
    for (QWidget *x : ws)
        if (x)
            h->addWidget(x);
    // The stretch absorbs the spare width, so the pieces stay together at the leading edge instead
    // of sharing it.
    if (estirar)
        h->addStretch(1);
    return w;
}

QWidget *enColumna(std::initializer_list<QWidget *> ws, double espacio)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(qRound(espacio));
    for (QWidget *x : ws)
        if (x)
            v->addWidget(x);
    return w;
}

TaPastilla *chip(const QString &t, std::optional<QString> icono, const TaColor &color)
{
    return new TaPastilla(acotado(t, kTopeChip), std::move(icono), color, TaPastillaTono::tinte);
}

QWidget *encabezado(const QString &titulo, const QString &icono, const TaColor &color, std::optional<int> conteo,
                    std::optional<QString> accionTexto, std::function<void()> accion)
{
    TaDatosCabecera d;
    d.titulo = titulo;
    d.icono = icono;
    d.color = color;
    d.conteo = conteo;
    d.accionTexto = std::move(accionTexto);
    d.accion = std::move(accion);
    auto *c = new TaCabeceraSeccion(d);
    // The object name contains the visible title, so code that finds the header by name depends on
    // that wording.
    c->setObjectName(QStringLiteral("encabezado.") + titulo);
    c->setContentsMargins(2, 0, 2, 0);
    return c;
}

QWidget *tarjetaVacia(const QString &t, const QString &icono)
{
    auto *tarjeta = new TarjetaFilaTrabajo(new TaVacioFila(t, icono), false, 16);
    tarjeta->setObjectName(QStringLiteral("vacio"));
    return tarjeta;
}

QWidget *banda(QWidget *contenido, const TaColor &color, const QString &nombre)
{
    auto *b = new CabeceraBandaTrabajo(contenido, color);
    b->setObjectName(nombre);
    b->layout()->setAlignment(contenido, {});   // the trailing items (faces, counts) at the trailing edge
    return b;
}

namespace {

// Keeps the colour as a TaColor and resolves it while painting, so the repaint that follows a
// change of appearance picks up the new shade without rebuilding the tile.
class TeselaIniciales : public QWidget {
public:
    TeselaIniciales(const QString &iniciales, const TaColor &color, int lado, double radio, double puntos, double espaciado)
        : m_iniciales(iniciales), m_color(color), m_radio(radio), m_puntos(puntos), m_espaciado(espaciado)
    {
        setFixedSize(lado, lado);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(TaPintura::gradiente(taProfundizaParaBlanco(m_color, 3).actual(), r));
        p.drawPath(TaPintura::redondeado(r, m_radio));
        QFont f = TaPintura::fuente(m_puntos, QFont::Bold);
        // At 0 the font keeps whatever spacing TaPintura::fuente gave it; only another value
        // replaces it.
        if (m_espaciado != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, m_espaciado);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m_iniciales);
    }

private:
    QString m_iniciales;
    TaColor m_color;
    double m_radio;
    double m_puntos;
    double m_espaciado;
};

} // namespace

QWidget *teselaIniciales(const QString &iniciales, const TaColor &color, int lado, double radio, double puntos, double espaciado)
{
    return new TeselaIniciales(iniciales, color, lado, radio, puntos, espaciado);
}

QAction *accion(const QString &t, const QString &icono, bool destructiva, std::function<void()> hacer)
{
    // The icon's colour is resolved here, once, when the action is built, unlike that of the tile,
    // which is resolved at each paint.
    auto *a = new QAction(TaIconos::icono(icono, (destructiva ? TaColor::rojo() : TaColor::etiqueta()).actual()), t);
    if (destructiva)
        TaMenuFila::marcarDestructiva(a);
    // The action is also the context object, so the connection and the captured function go away
    // with it. The check inside matters because calling an empty std::function throws.
    QObject::connect(a, &QAction::triggered, a, [hacer = std::move(hacer)] {
        if (hacer)
            hacer();
    });
    return a;
}

} // namespace piezas

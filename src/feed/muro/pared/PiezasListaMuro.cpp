/*
 * Shows the state of the wall around its posts: a row of pills for the active filter, order and
 * search with a count, a panel of words for a wall with nothing to list, and a painted
 * placeholder. In the row and the panel, refrescar reads the model, compares a key with the one
 * last shown and rebuilds the child widgets only when it differs. Clicks go the other way and
 * write only to the model, so these widgets change at the next refrescar.
 */
#include "feed/muro/pared/PiezasListaMuro.h"

#include "feed/FeedFiltros.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"

#include "model/chats/FuncionesComunes.h"
#include "kit/TaNoDisponible.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Strips spaces and tabs from the ends; line breaks and inner blanks stay. For "\t hola " the
// loops stop at a = 2 and b = 6, giving "hola". With blanks alone a meets b and the result is
// empty.
QString sinBlancos(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s.at(a) == u' ' || s.at(a) == u'\t'))
        ++a;
    while (b > a && (s.at(b - 1) == u' ' || s.at(b - 1) == u'\t'))
        --b;
    return s.mid(a, b - a);
}

QString textoOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes: return QStringLiteral("Más recientes");
    case FeedOrden::antiguas: return QStringLiteral("Más antiguas");
    case FeedOrden::comentadas: return QStringLiteral("Más comentadas");
    case FeedOrden::reaccionadas: return QStringLiteral("Más reaccionadas");
    case FeedOrden::confirmadas: return QStringLiteral("Más confirmaciones");
    }
    // Reached only by a value outside the cases above. A new order needs a case here and in
    // simboloOrden, or its pill has no text or symbol.
    return {};
}

QString simboloOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes: return QStringLiteral("arrow.down");
    case FeedOrden::antiguas: return QStringLiteral("arrow.up");
    case FeedOrden::comentadas: return QStringLiteral("bubble.left");
    case FeedOrden::reaccionadas: return QStringLiteral("heart");
    case FeedOrden::confirmadas: return QStringLiteral("checkmark.seal");
    }
    return {};
}

// A removable pill: symbol, text and a cross on the accent's wash, in its legible ink.
class Pastilla : public QPushButton {
public:
    Pastilla(const QString &texto, const QString &icono, const QString &ayuda, QWidget *padre)
        : QPushButton(padre), m_icono(icono)
    {
        setText(texto);
        setToolTip(ayuda);
        setAccessibleName(ayuda + QStringLiteral(": ") + texto);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        QFont f = taFuente(TaEstilo::nota);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // Must match paintEvent: 9 of padding, 12 for the symbol and a gap of 4 on the left,
        // mirrored on the right for the cross. A text 70 wide gives a pill of 120, where painting
        // leaves it the span from 25 to 95.
        const int ancho = QFontMetrics(f).horizontalAdvance(texto) + 9 + 12 + 4 + 4 + 12 + 9;
        setFixedSize(ancho, QFontMetrics(f).height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TaColor marca = TaColor::marca();
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::tinte(marca).actual());
        p.drawPath(TaPintura::capsula(rect()));
        const QColor tinta = TaColor::textoBadge(marca).actual();
        QRectF r = QRectF(rect()).adjusted(9, 0, -9, 0);
        TaPintura::simbolo(p, QRectF(r.left(), r.top(), 12, r.height()), m_icono, 10, tinta);
        p.setFont(font());
        p.setPen(tinta);
        p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        TaPintura::simbolo(p, QRectF(r.right() - 12, r.top(), 12, r.height()), QStringLiteral("xmark.circle.fill"), 10, tinta);
    }

private:
    QString m_icono;
};

} // namespace

bool feedHayEstadoActivo(const FeedModelo &m)
{
    // A search of spaces and tabs counts as none, by the same test that decides on the search
    // pill, so this agrees with whether ChipFiltroMuro has a pill to show.
    return m.filtro() != FeedFiltro::todo || m.orden() != FeedOrden::recientes || !sinBlancos(m.busqueda()).isEmpty();
}

ChipFiltroMuro::ChipFiltroMuro(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("chipFiltroMuro"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(16 + 12, 4, 16 + 12, 4);
    h->setSpacing(8);
    // The pills have a layout of their own so that refrescar can empty it without touching the
    // stretch and the count label.
    m_fila = new QHBoxLayout;
    m_fila->setSpacing(8);
    h->addLayout(m_fila);
    h->addStretch(1);
    m_cuenta = new QLabel(this);
    m_cuenta->setObjectName(QStringLiteral("cuentaFiltrados"));
    taEstilo(m_cuenta, TaEstilo::nota, TaColor::etiqueta2());
    h->addWidget(m_cuenta);
    // Comes last because it writes to m_cuenta and fills m_fila.
    refrescar();
}

void ChipFiltroMuro::refrescar()
{
    // The count is updated before the key test, since the number of posts can change while filter,
    // order and search stay the same.
    const qsizetype n = m_modelo.filtrados().size();
    m_cuenta->setText(taConteo(n, QStringLiteral("publicación"), QStringLiteral("publicaciones")));
    // Covers all that the pills depend on. It contains two bars even when the rest is empty, so it
    // cannot equal an empty m_clave.
    const QString clave = feedIdFiltro(m_modelo.filtro()) + u'|' + feedIdOrden(m_modelo.orden()) + u'|' + m_modelo.busqueda();
    if (clave == m_clave)
        return;
    m_clave = clave;
    // takeAt only detaches the item, and the widget would stay a child of this, so both are
    // deleted here. The widget goes first because it is reached through the item.
    while (QLayoutItem *it = m_fila->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    if (m_modelo.filtro() != FeedFiltro::todo) {
        auto *p = new Pastilla(feedEtiquetaFiltro(m_modelo.filtro()), feedIconoFiltro(m_modelo.filtro()),
                               QStringLiteral("Quitar el filtro"), this);
        connect(p, &QPushButton::clicked, this, [this] { m_modelo.ponerFiltro(FeedFiltro::todo); });
        m_fila->addWidget(p);
    }
    if (m_modelo.orden() != FeedOrden::recientes) {
        auto *p = new Pastilla(textoOrden(m_modelo.orden()), simboloOrden(m_modelo.orden()),
                               QStringLiteral("Volver al orden por fecha"), this);
        connect(p, &QPushButton::clicked, this, [this] { m_modelo.ponerOrden(FeedOrden::recientes); });
        m_fila->addWidget(p);
    }
    // Trimming only decides whether there is a pill; its text is the search as typed. A search of
    // 75 characters shows the first 60 and an ellipsis, one of 60 is shown whole.
    if (!sinBlancos(m_modelo.busqueda()).isEmpty()) {
        // Bounded: a pasted search of any length keeps the pill on the row.
        const QString b = m_modelo.busqueda().size() > 60 ? m_modelo.busqueda().left(60) + QChar(0x2026) : m_modelo.busqueda();
        auto *p = new Pastilla(QStringLiteral("“") + b + QStringLiteral("”"), QStringLiteral("magnifyingglass"),
                               QStringLiteral("Borrar la búsqueda"), this);
        connect(p, &QPushButton::clicked, this, [this] { m_modelo.ponerBusqueda(QString()); });
        m_fila->addWidget(p);
    }
}

QStringList ChipFiltroMuro::pastillas() const
{
    // Reads the pills in display order; the search pill's text includes its quotation marks and
    // any ellipsis.
    QStringList r;
    for (int i = 0; i < m_fila->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_fila->itemAt(i)->widget()))
            r << b->text();
    return r;
}

VacioMuro::VacioMuro(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("vacioMuro"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    refrescar();
}

void VacioMuro::refrescar()
{
    QString titulo, simbolo, detalle, boton;
    std::function<void()> accion;
    bool activo = true;
    const FeedFiltro f = m_modelo.filtro();
    // Tested first, so with a search and a filter both active the panel speaks of the search, and
    // it has no button.
    if (!m_modelo.busqueda().isEmpty()) {
        titulo = QStringLiteral("Sin resultados para “") + m_modelo.busqueda().left(80) + QStringLiteral("”");
        simbolo = QStringLiteral("magnifyingglass");
        detalle = QStringLiteral("Revisa la ortografía o prueba con otra búsqueda.");
    } else if (f == FeedFiltro::guardados) {
        titulo = QStringLiteral("No tienes publicaciones guardadas");
        simbolo = QStringLiteral("bookmark");
        detalle = QStringLiteral("Guarda una publicación con el marcador y la verás aquí.");
        boton = QStringLiteral("Ver todo el feed");
        accion = [this] { m_modelo.ponerFiltro(FeedFiltro::todo); };
    } else if (f != FeedFiltro::todo) {
        titulo = QStringLiteral("Nada en “") + feedEtiquetaFiltro(f) + QStringLiteral("”");
        simbolo = feedIconoFiltro(f);
        detalle = QStringLiteral("Ninguna publicación cumple este filtro ahora mismo.");
        boton = QStringLiteral("Quitar el filtro");
        accion = [this] { m_modelo.ponerFiltro(FeedFiltro::todo); };
    } else {
        // A member without this right still sees the button, but disabled, with the reason in
        // detalle.
        const bool puede = m_modelo.permisos().puedo(FeedPermiso::publicarMuro);
        titulo = QStringLiteral("Aún no hay publicaciones");
        simbolo = QStringLiteral("newspaper");
        detalle = puede ? QStringLiteral("Comparte algo con tu equipo.")
                        : QStringLiteral("Tu puesto no puede publicar en el feed. Pídeselo a un administrador.");
        boton = QStringLiteral("Nueva publicación");
        accion = [this] { m_modelo.ponerCreando(true); };
        activo = puede;
    }
    // The action is not in the key; that works because each button label goes with a single
    // action. The title holds at most 80 characters of the search, so longer searches that begin
    // alike keep the same panel.
    const QString clave = titulo + u'|' + detalle + u'|' + boton + u'|' + QString::number(activo);
    if (clave == m_clave)
        return;
    m_clave = clave;
    delete m_vista;
    m_vista = new TaNoDisponible(titulo, simbolo, detalle, this);
    m_vista->setAutoFillBackground(false);
    // The old button was a child of the deleted m_vista, so the pointer is cleared in case the new
    // panel has none.
    m_boton = nullptr;
    if (!boton.isEmpty()) {
        m_boton = new QPushButton(boton, m_vista);
        m_boton->setObjectName(QStringLiteral("accionVacio"));
        m_boton->setEnabled(activo);
        m_boton->setCursor(Qt::PointingHandCursor);
        connect(m_boton, &QPushButton::clicked, this, accion);
        // The cast is unchecked and relies on TaNoDisponible using a QVBoxLayout. The button goes
        // just before that layout's last item.
        auto *caja = static_cast<QVBoxLayout *>(m_vista->layout());
        caja->insertWidget(caja->count() - 1, m_boton, 0, Qt::AlignHCenter);
    }
    layout()->addWidget(m_vista);
    // A child created when its parent is already on screen starts hidden.
    m_vista->show();
}

FeedEsqueletoPost::FeedEsqueletoPost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("esqueletoFeed"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    taLienzo(this);
}

void FeedEsqueletoPost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tenue = TaColor::relleno().actual();
    // At most 720 wide, with at least 12 free on each side: a width of 800 gives a card of 720 at
    // x = 40, a width of 400 gives 376 at x = 12.
    const double ancho = std::min(720.0, width() - 24.0);
    const double x = (width() - ancho) / 2;
    double y = 6;
    for (int i = 0; i < 3; ++i) {
        // The terms follow the drawing below from top to bottom and add up to 276, so with gaps of
        // 12 the cards start at 6, 294 and 582. Changing a block's height means changing it here
        // and in the steps of yy.
        const double alto = 16 + 40 + 12 + 150 + 12 + 9 + 12 + 9 + 16;
        const QRectF tarjeta(x, y, ancho, alto);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(tarjeta, 14, 14);
        p.setBrush(tenue);
        const double l = x + 16, w = ancho - 32;
        double yy = y + 16;
        p.drawEllipse(QRectF(l, yy, 40, 40));
        p.drawPath(TaPintura::capsula(QRectF(l + 50, yy + 10, 130, 10)));
        p.drawPath(TaPintura::capsula(QRectF(l + 50, yy + 25, 84, 8)));
        yy += 40 + 12;
        p.drawRoundedRect(QRectF(l, yy, w, 150), 10, 10);
        yy += 150 + 12;
        p.drawPath(TaPintura::capsula(QRectF(l, yy, w, 9)));
        yy += 9 + 12;
        p.drawPath(TaPintura::capsula(QRectF(l, yy, std::min(210.0, w), 9)));
        y += alto + 12;
    }
}

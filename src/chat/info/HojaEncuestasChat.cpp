/*
 * Shows the polls found among a chat's messages as cards whose options can be clicked to vote. One
 * layout function turns a row's rect and a poll into the places of all the card's parts;
 * measuring, painting and hit testing all use it, so the option drawn under the pointer is the
 * option voted for. The sheet changes no poll itself: votes and requests for a new poll go to the
 * host's callbacks, and new figures appear when the messages are handed in again.
 */
#include "chat/info/HojaEncuestasChat.h"

#include "kit/TaNoDisponible.h"
#include "chat/hojas/EncuestaModelo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kMargen = 12;
// Holds the option's line and its bar: the line takes 2 to 21 px from the top and the bar 25 to
// 35, which leaves 5 px before the next option.
constexpr int kFilaOpcion = 40;
constexpr int kLineasPregunta = 3;

// Measuring and painting must use the same font, or the height reserved for the question would not
// fit its text.
QFont fuentePregunta() { return TaPintura::fuente(11, QFont::DemiBold); }

// Where each part of a card goes, for a row rect: the same for painting and for clicks.
struct Disposicion {
    QRect tarjeta;
    QRect pregunta;
    QList<QRect> opciones;
    QRect total;
    QRect pie;
};

// Only the position and width of `fila` matter: the card's bottom is set at the end from its
// contents, so sizeHint() can pass a height of 0. With a width of 600 the card is 576 wide and its
// inner column 552, starting at x 24.
Disposicion disponer(const QRect &fila, const EncuestaModelo &e)
{
    Disposicion d;
    d.tarjeta = fila.adjusted(12, 4, -12, -5);
    const int x = d.tarjeta.left() + kMargen;
    const int ancho = d.tarjeta.width() - 2 * kMargen;
    const QFontMetrics fp(fuentePregunta());
    // Wraps at the column's width less the 20 px that paint() leaves for the symbol; the two must
    // change together. The 10000 is just room to wrap in, and the result is cut to three lines.
    const int altoPregunta = std::min(fp.boundingRect(QRect(0, 0, ancho - 20, 10000), Qt::TextWordWrap, e.pregunta).height(),
                                      fp.lineSpacing() * kLineasPregunta);
    int y = d.tarjeta.top() + kMargen;
    // At least 16 px, the height of the symbol beside the question, even when the question is
    // empty.
    d.pregunta = QRect(x, y, ancho, std::max(altoPregunta, 16));
    y = d.pregunta.bottom() + 8;
    // Options past the limit get no rect, so they are neither painted nor clickable.
    const int n = std::min<int>(int(e.opciones.size()), HojaEncuestasChat::kMaxOpciones);
    for (int i = 0; i < n; ++i) {
        d.opciones << QRect(x, y, ancho, kFilaOpcion);
        y += kFilaOpcion;
    }
    const int linea = QFontMetrics(TaPintura::fuente(10)).height();
    d.total = QRect(x, y + 2, ancho, linea);
    d.pie = QRect(x, d.total.bottom() + 6, ancho, linea);
    // Replaces the provisional bottom taken from the row. With a 16 px question, two options and
    // 14 px text lines, the options start at 39 and 79, the total at 121 and the footer at 140, so
    // the card ends at 165.
    d.tarjeta.setBottom(d.pie.bottom() + kMargen);
    return d;
}

class DelegadoEncuesta : public QStyledItemDelegate {
public:
    DelegadoEncuesta(const ModeloMensajesHoja *modelo, const DirectorioStore *dir, QObject *parent)
        : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return {300, 80};
        // The height depends on the width because the question wraps. Without a width yet, 600 is
        // assumed; a width of 200 is raised to 300.
        const int ancho = std::max(300, op.rect.width() > 0 ? op.rect.width() : 600);
        const Disposicion d = disponer(QRect(0, 0, ancho, 0), EncuestaModelo::de(*m));
        // Adds the 5 px kept free below the card, plus 1 because bottom() is the last pixel
        // inside: a card ending at 165 makes a row of 171.
        return {300, d.tarjeta.bottom() + 5 + 1};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return;
        const EncuestaModelo e = EncuestaModelo::de(*m);
        const Disposicion d = disponer(op.rect, e);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        // The inset is half the pen's width, so the 0.5 px outline falls within the card's rect.
        const QPainterPath forma = TaPintura::redondeado(QRectF(d.tarjeta).adjusted(0.25, 0.25, -0.25, -0.25), 16);
        p->fillPath(forma, TaColor::superficie().actual());
        p->setPen(QPen(TaColor::separador().actual(), 0.5));
        p->drawPath(forma);
        // The question.
        TaPintura::simbolo(*p, QRectF(d.pregunta.left(), d.pregunta.top(), 16, 16), QStringLiteral("chart.bar.fill"), 11,
                           TaColor::etiqueta().actual());
        p->setFont(fuentePregunta());
        p->setPen(TaColor::etiqueta().actual());
        p->save();
        // A question longer than three lines would otherwise run over the options. The inner save
        // and restore limit the clip to this text.
        p->setClipRect(d.pregunta);
        p->drawText(d.pregunta.adjusted(20, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, e.pregunta);
        p->restore();
        const QFont f12 = TaPintura::fuente(12);
        const QFont f10b = TaPintura::fuente(10, QFont::DemiBold);
        const TaColor cian = TaColor::cian();
        // Runs over the laid-out rects, not the poll's options, and so respects the limit; index
        // `k` means the same option in both lists.
        for (int k = 0; k < d.opciones.size(); ++k) {
            const EncuestaModelo::Opcion &o = e.opciones[k];
            const QRect r = d.opciones[k];
            const QRect linea(r.left(), r.top() + 2, r.width(), 20);
            TaPintura::simbolo(*p, QRectF(linea.left(), linea.top(), 18, linea.height()), o.marca, 13,
                               (o.mia ? cian : TaColor::etiqueta3()).actual());
            p->setFont(f10b);
            // The figures are measured first and keep their full width; the option's text is
            // elided into the rest. With a 552 px line and 60 px of figures, 462 px are left for
            // it.
            const QString cifras = o.porcentaje + QStringLiteral("  ") + QString::number(o.votos);
            const int anchoCifras = QFontMetrics(f10b).horizontalAdvance(cifras) + 2;
            p->setPen(TaColor::etiqueta2().actual());
            p->drawText(QRect(linea.right() - anchoCifras, linea.top(), anchoCifras, linea.height()), Qt::AlignRight | Qt::AlignVCenter, cifras);
            p->setFont(f12);
            p->setPen(TaColor::etiqueta().actual());
            const int anchoTexto = std::max(0, linea.width() - 24 - anchoCifras - 6);
            p->drawText(QRect(linea.left() + 24, linea.top(), anchoTexto, linea.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(f12).elidedText(o.texto, Qt::ElideRight, anchoTexto));
            // The share's bar.
            const QRectF barra(linea.left() + 24, linea.bottom() + 4, linea.width() - 24, 10);
            p->fillPath(TaPintura::capsula(barra), TaColor::relleno().actual());
            // A share outside 0 to 1 cannot overrun the track. A small one is widened to the bar's
            // height so that the capsule keeps its round ends: on a 528 px track, 1% would be
            // about 5 px and is drawn as 10, while 50% is 264. A share of 0 paints no fill.
            const double parte = std::clamp(o.parte, 0.0, 1.0);
            if (parte > 0)
                p->fillPath(TaPintura::capsula(QRectF(barra.left(), barra.top(), std::max(barra.height(), barra.width() * parte), barra.height())),
                            (o.mia ? cian : TaColor::marca()).actual());
        }
        const QFont f10 = TaPintura::fuente(10);
        p->setFont(f10);
        p->setPen(TaColor::etiqueta2().actual());
        p->drawText(d.total, Qt::AlignLeft | Qt::AlignVCenter, e.totalTexto);
        p->setPen(TaColor::etiqueta3().actual());
        p->drawText(d.pie, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f10).elidedText(taAutorFechaChat(*m, m_dir), Qt::ElideRight, d.pie.width()));
        p->restore();
    }

private:
    const ModeloMensajesHoja *m_modelo;
    const DirectorioStore *m_dir;
};

} // namespace

// Takes the messages of every type and walks them backwards: polls handed in as a, b, c come out
// as c, b, a. Deleted ones are dropped.
QList<Mensaje> HojaEncuestasChat::encuestas(const QList<Mensaje> &mensajes)
{
    QList<Mensaje> r;
    for (auto it = mensajes.crbegin(); it != mensajes.crend(); ++it)
        if (it->tipo == u"encuesta" && !it->eliminado)
            r << *it;
    return r;
}

HojaEncuestasChat::HojaEncuestasChat(const DirectorioStore *dir, bool puedoEscribir, std::function<void(const Mensaje &)> onIr,
                                     std::function<void(const Mensaje &, int)> onVotar, std::function<void()> onNueva,
                                     QWidget *parent)
    : HojaDestinoChat(QStringLiteral("hojaEncuestas"), QStringLiteral("Encuestas"), QStringLiteral("encuestasChat.cerrar"),
                      QStringLiteral("Encuestas"), QStringLiteral("chart.bar.fill"),
                      QStringLiteral("Todavía no hay encuestas en este chat."), parent)
    , m_dir(dir)
    , m_onIr(std::move(onIr))
    , m_onVotar(std::move(onVotar))
    , m_onNueva(std::move(onNueva))
{
    m_modelo = new ModeloMensajesHoja(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("encuestas"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoEncuesta(m_modelo, dir, m_lista));
    prepararLista(m_lista, true);
    // Lays the rows out again when the list is resized, since the cards' width and wrapping depend
    // on it.
    m_lista->setResizeMode(QListView::Adjust);
    alPulsar(m_lista, [this](QPoint p) { return pulsar(p); });
    conMenu(m_lista, [this](int fila) { return menuDe(fila); });
    contenido()->addSpacing(8);
    contenido()->addWidget(m_lista, 1);
    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(9, 9, 9, 9);
    h->addStretch(1);
    m_nueva = new QPushButton(TaIconos::icono(QStringLiteral("plus"), TaColor::etiqueta().actual()), QStringLiteral("Nueva encuesta"), barra);
    m_nueva->setObjectName(QStringLiteral("nuevaEncuesta"));
    m_nueva->setAutoDefault(false);
    h->addWidget(m_nueva);
    contenido()->addWidget(barra);
    // The empty state's own button.
    m_nuevaVacio = new QPushButton(QStringLiteral("Nueva encuesta"), vacio());
    m_nuevaVacio->setObjectName(QStringLiteral("nuevaEncuestaVacio"));
    m_nuevaVacio->setAutoDefault(false);
    if (auto *capa = qobject_cast<QVBoxLayout *>(vacio()->layout()))
        capa->insertWidget(capa->count() - 1, m_nuevaVacio, 0, Qt::AlignHCenter);
    connect(m_nueva, &QPushButton::clicked, this, &HojaEncuestasChat::nueva);
    connect(m_nuevaVacio, &QPushButton::clicked, this, &HojaEncuestasChat::nueva);
    // Must come after both buttons exist, as it sets them directly.
    fijarPuedoEscribir(puedoEscribir);
}

void HojaEncuestasChat::nueva()
{
    // The permission is not stored separately: this button's enabled state stands for it, also
    // when the empty state's button was the one pressed. The callback runs before accept(), so the
    // sheet is still open during it, and the sheet closes even without a callback.
    if (!m_nueva->isEnabled())
        return;
    if (m_onNueva)
        m_onNueva();
    accept();
}

void HojaEncuestasChat::fijarPuedoEscribir(bool puede)
{
    m_nueva->setEnabled(puede);
    m_nuevaVacio->setEnabled(puede);
    m_nueva->setToolTip(puede ? QStringLiteral("Publicar una encuesta en este chat") : QStringLiteral("Solo los administradores publican aquí"));
}

void HojaEncuestasChat::fijarMensajes(const QList<Mensaje> &mensajes)
{
    // The count is that of the filtered list, so a chat full of messages but without polls shows
    // the empty state.
    const QList<Mensaje> lista = encuestas(mensajes);
    m_modelo->fijar(lista);
    fijarConteo(int(lista.size()));
}

QStringList HojaEncuestasChat::ids() const
{
    return m_modelo->ids();
}

QList<QRect> HojaEncuestasChat::rectsOpciones(int fila) const
{
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return {};
    // Computed afresh from where the row is now, so scrolling and resizing need no bookkeeping.
    // The rects are in viewport coordinates, like the click's point.
    return disponer(m_lista->visualRect(m_modelo->index(fila)), EncuestaModelo::de(*m)).opciones;
}

bool HojaEncuestasChat::pulsar(QPoint punto)
{
    const QModelIndex i = m_lista->indexAt(punto);
    const Mensaje *m = m_modelo->mensaje(i.row());
    if (!m)
        return false;
    const QList<QRect> rects = rectsOpciones(i.row());
    // The option rects touch each other, so the whole 40 px strip votes, not just its text or bar.
    // With options starting at 39 and 79, a click at y 80 gives `k` = 1. The question, the total
    // and the footer match nothing and leave the click untaken.
    for (int k = 0; k < rects.size(); ++k)
        if (rects[k].contains(punto)) {
            // Without a callback the click is still reported as taken, though nothing is voted.
            if (m_onVotar)
                m_onVotar(*m, k);
            return true;
        }
    return false;
}

QMenu *HojaEncuestasChat::menuDe(int fila)
{
    QMenu *menu = nuevoMenu(QStringLiteral("menuEncuesta"));
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return menu;
    // The actions may run after the model's list has been replaced, so they capture this copy
    // instead of the pointer.
    const Mensaje copia = *m;
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()),
                                      QStringLiteral("Copiar pregunta"));
    copiar->setObjectName(QStringLiteral("copiarPregunta"));
    connect(copiar, &QAction::triggered, this, [copia] {
        QApplication::clipboard()->clear();
        // Copies the whole question, including whatever the card cuts off after three lines.
        QApplication::clipboard()->setText(copia.pregunta);
    });
    agregarIrAlMensaje(menu, m_onIr, copia, true);
    return menu;
}

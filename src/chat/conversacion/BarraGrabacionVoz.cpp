/*
 * Keeps a row of widgets in step with a voice recorder. The constructor builds the row once and
 * connects the recorder's change signal to refrescar, which rereads the whole state and sets the
 * widgets from it. Clicks on pause and listen only ask the recorder to act, so the bar changes
 * when the recorder next signals; discard and send go to the owner's callbacks. The recorder is
 * held by a QPointer and may be destroyed before the bar, hence the null checks. The header stores
 * the local widget classes as base types and refrescar casts them back, so both places must agree
 * on the concrete types.
 */
#include "chat/conversacion/BarraGrabacionVoz.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"

#include <QMessageBox>

#include "chat/TaBotonEnviar.h"
#include "media/voz/TaGrabacionVoz.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonRelleno.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

TaColor gris() { return TaColor::etiqueta3(); }
TaColor grisAviso() { return TaColor::etiqueta2(); }

// The status dot: a 9 px circle of the colour given.
class Punto : public QWidget {
public:
    explicit Punto(QWidget *parent) : QWidget(parent) { setFixedSize(9, 9); }
    // Invalid until refrescar assigns it. Writing it repaints nothing by itself, so the writer
    // must call update() afterwards.
    QColor color;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect());
    }
};

// The listen button: a 28 px circle of the company's solid colour with a white play or pause
// symbol; the whole circle takes the click.
class BotonEscuchar : public TaBotonRelleno {
public:
    explicit BotonEscuchar(QWidget *parent)
        : TaBotonRelleno([](const QRectF &r) {
              QPainterPath c;
              c.addEllipse(r);
              return c;
          }, 0.12, parent)
    {
        setObjectName(QStringLiteral("escucharVoz"));
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setContenido(new Cara(this));
        // Cara reads the brand colour while painting, so a repaint is enough to pick up a new one.
        // QWidget::update has several overloads; qOverload<> picks the one without arguments.
        connect(&TaAutorizacion::compartida(), &TaAutorizacion::colorMarcaCambio, this, qOverload<>(&QWidget::update));
    }
    // `pausa` is true while the recording is being played back: the button then offers to pause,
    // so symbol, tooltip and accessible name describe the next click and not the current state.
    void ponerPausa(bool pausa)
    {
        m_pausa = pausa;
        const QString texto = pausa ? QStringLiteral("Pausar la escucha") : QStringLiteral("Escuchar lo grabado");
        setToolTip(texto);
        setAccessibleName(texto);
        update();
    }
    bool pausa() const { return m_pausa; }

private:
    class Cara : public QWidget {
    public:
        explicit Cara(BotonEscuchar *boton) : QWidget(boton), m_boton(boton) {}
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const std::optional<quint32> marca = TaAutorizacion::compartida().colorMarca();
            p.setPen(Qt::NoPen);
            // Having no brand colour is passed on as nullopt, so marcaSolida makes that choice and
            // not this widget.
            p.setBrush(TaColor::marcaSolida(marca ? std::optional<qint64>(*marca) : std::nullopt).actual());
            p.drawEllipse(QRectF(rect()));
            // The wash is a second disc whose opacity is lavado(). It goes over the fill but under
            // the symbol, which therefore stays pure white.
            if (m_boton->lavado() > 0) {
                p.setBrush(TaPintura::conOpacidad(TaColor::etiqueta().actual(), m_boton->lavado()));
                p.drawEllipse(QRectF(rect()));
            }
            TaPintura::simbolo(p, rect(), m_boton->pausa() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 13,
                               Qt::white);
        }

    private:
        BotonEscuchar *m_boton;
    };
    bool m_pausa = false;
};

// A 28 px glass circle with a symbol (its name in the property "simbolo") of the colour given.
class BotonCristal : public QToolButton {
public:
    BotonCristal(QWidget *parent, const QString &simbolo, std::function<TaColor()> color, const QString &ayuda)
        : QToolButton(parent), m_color(std::move(color))
    {
        ponerSimbolo(simbolo);
        setToolTip(ayuda);
        setFixedSize(28, 28);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
    }
    void ponerSimbolo(const QString &simbolo)
    {
        // Kept as a dynamic property, so it can be read by name without knowing this local class;
        // paintEvent reads it back from there. Setting a property does not repaint this widget,
        // hence the update().
        setProperty("simbolo", simbolo);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on the outline, so the circle is inset by half a pixel: in a 28 px
        // button it spans 0.5 to 27.5 and its stroke fills 0 to 28 without being clipped.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(TaPintura::conOpacidad(Qt::white, 0.25), 1));
        p.setBrush(TaColor::superficieFlotante().actual());
        p.drawEllipse(r);
        if (isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.12));
            p.drawEllipse(r);
        }
        TaPintura::simbolo(p, rect(), property("simbolo").toString(), 13, m_color().actual());
    }
    // Limits clicks to the painted circle of radius 14. Point (4, 4) is 10 px from the centre on
    // both axes, 200 > 196, and is ignored; (5, 5) gives 162 and counts.
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= 14.0 * 14.0;
    }

private:
    // A function and not a stored colour: it is called on each paint, so a repaint picks up the
    // colour then in force.
    std::function<TaColor()> m_color;
};

} // namespace

MedidorVoz::MedidorVoz(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QString());
    // Starts with a full set of zeros, so a meter painted before the first poner() shows a row of
    // minimum bars.
    m_valores = valores({});
}

// The result has exactly `barras` entries, newest last. With 34 bars, 40 levels lose their first
// 6, and 2 levels get 32 zeros in front, so new sound enters at the right and moves left.
QList<double> MedidorVoz::valores(const QList<double> &niveles, int barras)
{
    QList<double> r = niveles.size() > barras ? niveles.mid(niveles.size() - barras) : niveles;
    while (r.size() < barras)
        r.prepend(0);
    return r;
}

void MedidorVoz::poner(const QList<double> &niveles, bool activo)
{
    m_valores = valores(niveles);
    m_activo = activo;
    update();
}

QSize MedidorVoz::sizeHint() const
{
    // Each bar takes 2 px plus a 2 px gap, except that the last has no gap after it: 34 * 4 - 2 =
    // 134 px.
    return {kBarras * 4 - 2, kAlto};
}

void MedidorVoz::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor c = TaColor::marca().actual();
    c.setAlphaF(m_activo ? 0.9 : 0.35);
    p.setBrush(c);
    // Hugging the trailing edge, vertically centred.
    int x = width() - (int(m_valores.size()) * 4 - 2);
    const int medio = height() / 2;
    for (double v : std::as_const(m_valores)) {
        // In a meter 22 px high, level 0.5 gives an 11 px bar from 5.5 to 16.5; dividing by 2.0
        // keeps odd heights centred. Level 0 still gives 3 px.
        const int h = altoBarra(v);
        QPainterPath barra = TaPintura::redondeado(QRectF(x, medio - h / 2.0, 2, h), 1);
        p.drawPath(barra);
        x += 4;
    }
}

// The recorder is not owned. The refrescar() call at the end gives the bar its first state, so it
// must stay after the creation of all the widgets, the opacity effect and the animation it uses.
BarraGrabacionVoz::BarraGrabacionVoz(TaGrabadorVoz &grabador, std::function<void()> onCancelar,
                                     std::function<void()> onEnviar, QWidget *parent)
    : QWidget(parent), m_grabador(&grabador)
{
    setObjectName(QStringLiteral("barraGrabacionVoz"));
    setAccessibleName(QStringLiteral("Grabando una nota de voz"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 6, 6, 6);
    col->setSpacing(4);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    m_punto = new Punto(this);
    auto *escuchar = new BotonEscuchar(this);
    escuchar->ponerPausa(false);
    escuchar->hide();
    m_escuchar = escuchar;
    m_tiempo = new QLabel(this);
    m_tiempo->setAccessibleName(QStringLiteral("Tiempo grabado"));
    QFont f = m_tiempo->font();
    // 9.75 points, which is 13 px at 96 dpi.
    f.setPointSizeF(13 * 0.75);
    f.setWeight(QFont::Medium);
    m_tiempo->setFont(f);
    m_medidor = new MedidorVoz(this);
    // Bars are placed from the right edge, so in a narrower meter the first x would be negative
    // and the oldest bars would be cut off.
    m_medidor->setMinimumWidth(m_medidor->sizeHint().width());
    m_descartar = new BotonCristal(this, QStringLiteral("trash"), &TaColor::rojo, QStringLiteral("Descartar la nota de voz (Esc)"));
    m_descartar->setObjectName(QStringLiteral("descartarVoz"));
    m_descartar->setAccessibleName(QStringLiteral("Descartar la nota de voz"));
    m_pausa = new BotonCristal(this, QStringLiteral("pause.fill"), [] { return TaColor::marca(); },
                               QStringLiteral("Pausar la grabación"));
    m_pausa->setObjectName(QStringLiteral("pausaVoz"));
    m_enviar = new TaBotonEnviar(false, QStringLiteral("Enviar la nota de voz"), std::move(onEnviar), this);
    fila->addWidget(m_punto);
    fila->addWidget(m_escuchar);
    fila->addWidget(m_tiempo);
    // Only the meter stretches; since its bars keep to the right, spare width appears as a space
    // between the time and the bars.
    fila->addWidget(m_medidor, 1);
    fila->addWidget(m_descartar);
    fila->addWidget(m_pausa);
    fila->addWidget(m_enviar);
    col->addLayout(fila);
    m_aviso = new QLabel(this);
    m_aviso->setWordWrap(true);
    m_aviso->setContentsMargins(2, 0, 0, 0);
    QFont fa = m_aviso->font();
    fa.setPointSizeF(10 * 0.75);
    m_aviso->setFont(fa);
    col->addWidget(m_aviso);

    // The callback may be empty; calling an empty std::function would throw.
    connect(m_descartar, &QToolButton::clicked, this, [c = std::move(onCancelar)] {
        if (c)
            c();
    });
    connect(m_pausa, &QToolButton::clicked, this, [this] {
        if (m_grabador)
            m_grabador->alternarPausa();
    });
    connect(m_escuchar, &QAbstractButton::clicked, this, [this] {
        if (m_grabador)
            m_grabador->alternarPreescucha();
    });
    // The bar is the receiver, so the connection ends with whichever of the two is destroyed
    // first.
    connect(&grabador, &TaGrabadorVoz::cambio, this, &BarraGrabacionVoz::refrescar);
    // The dot's and the warning's colours are light/dark pairs.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &BarraGrabacionVoz::refrescar);

    // The dot's pulse while recording (none with reduce motion: it stays dim).
    auto *opacidad = new QGraphicsOpacityEffect(m_punto);
    // The dot takes ownership of the effect, and refrescar gets it back through graphicsEffect().
    m_punto->setGraphicsEffect(opacidad);
    auto *pulso = new QPropertyAnimation(opacidad, "opacity", this);
    pulso->setObjectName(QStringLiteral("pulso"));
    pulso->setDuration(700);
    pulso->setStartValue(1.0);
    pulso->setEndValue(0.3);
    pulso->setEasingCurve(QEasingCurve::InOutSine);
    pulso->setLoopCount(-1);
    connect(pulso, &QPropertyAnimation::currentLoopChanged, pulso, [pulso](int vuelta) {
        pulso->setDirection(vuelta % 2 ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    });
    refrescar();
}

// The first case that applies wins: a stop reason hides everything else, and the pause guidance
// comes before the countdown. An empty result makes refrescar hide the line.
QString BarraGrabacionVoz::aviso() const
{
    if (!m_grabador)
        return {};
    const TaGrabadorVoz &g = *m_grabador;
    if (g.motivo())
        return *g.motivo();
    if (g.fase() == TaGrabadorVoz::Fase::pausada)
        return g.puedeEscuchar() ? QStringLiteral("En pausa. Escúchala con ▶, sigue grabando con el micrófono, o envíala.")
                                 : QStringLiteral("En pausa. Toca el micrófono para seguir grabando.");
    if (g.fase() == TaGrabadorVoz::Fase::preparando)
        return QStringLiteral("Preparando el micrófono…");
    if (g.cercaDelTope())
        return textoTope(g.segundos());
    return {};
}

QString BarraGrabacionVoz::textoTope(double segundos)
{
    // Clamped so that running over the maximum shows 0 and not a negative number. With a maximum
    // of 300 s, 275.4 s recorded leaves 24.6, shown as 25.
    const long quedan = std::lround(std::max(TaGrabadorVoz::kTopeSegundos - segundos, 0.0));
    return QStringLiteral("Quedan %1 s para el máximo de 5 minutos.").arg(quedan);
}

QMessageBox *BarraGrabacionVoz::avisarProblemaDe(TaGrabadorVoz *g, QWidget *padre, const std::function<void()> &cerrar)
{
    if (!g || !g->problema())
        return nullptr;
    // Copied first, because both branches below may end the recorder's own problem: one clears it,
    // the other hands control to the owner's `cerrar`.
    const ProblemaGrabacion p = *g->problema();
    // `cerrar` is called without a check, so it must not be empty. From then on `g` is not used
    // again, but `padre` is, so it has to outlive that call.
    if (g->fase() == TaGrabadorVoz::Fase::inactiva)
        cerrar();
    else
        g->quitarProblema();
    return avisarProblema(p, padre);
}

QMessageBox *BarraGrabacionVoz::avisarProblema(const ProblemaGrabacion &p, QWidget *padre, std::function<void()> alCerrar)
{
    QMessageBox *alerta = TaAvisoAperturaBloqueada::mostrar(p.titulo(), p.mensaje(), padre);
    alerta->setObjectName(QStringLiteral("alertaGrabacion"));
    // finished comes for the button and for Escape alike, so the callback runs however the user
    // dismisses the alert. The result code is dropped.
    if (alCerrar)
        QObject::connect(alerta, &QMessageBox::finished, alerta, [alCerrar] { alCerrar(); });
    return alerta;
}

// Chooses the colour of the line in refrescar. With a recorder present it never returns an empty
// string: "guia" is also the answer when there is nothing to say.
QString BarraGrabacionVoz::tipoAviso() const
{
    if (!m_grabador)
        return {};
    if (m_grabador->motivo())
        return QStringLiteral("error");
    if (m_grabador->cercaDelTope())
        return QStringLiteral("tope");
    return QStringLiteral("guia");
}

// Runs on each recorder change and on each appearance change. It does not ask what changed, so it
// must stay cheap and give the same result when repeated.
void BarraGrabacionVoz::refrescar()
{
    if (!m_grabador)
        return;
    using F = TaGrabadorVoz::Fase;
    const TaGrabadorVoz &g = *m_grabador;
    const bool grabando = g.fase() == F::grabando;
    // Used twice below: in these two phases the dot is red and the pause button is shown.
    const bool conPausa = grabando || g.fase() == F::pausada;
    // The listen button takes the dot's place once what was recorded can be played.
    const bool escuchar = g.puedeEscuchar();
    m_escuchar->setVisible(escuchar);
    m_punto->setVisible(!escuchar);
    const bool sonando = g.preescuchando();
    static_cast<BotonEscuchar *>(m_escuchar)->ponerPausa(sonando);
    auto *punto = static_cast<Punto *>(m_punto);
    punto->color = conPausa ? TaColor::rojo().actual() : gris().actual();
    punto->update();
    // Looked up by the object name set in the constructor; the two strings must stay equal, since
    // the pointer is used straight away.
    auto *pulso = findChild<QPropertyAnimation *>(QStringLiteral("pulso"));
    auto *opacidad = static_cast<QGraphicsOpacityEffect *>(m_punto->graphicsEffect());
    m_late = m_late || m_punto->isVisible() || grabando;
    if (grabando && m_late && !TaMovimiento::compartido().reducido()) {
        if (pulso->state() != QAbstractAnimation::Running)
            pulso->start();
    } else {
        pulso->stop();
        // stop() leaves the opacity wherever the animation had got to, so it is set by hand: 0.3
        // when recording without motion, 1.0 in the other phases.
        opacidad->setOpacity(grabando && m_late ? 0.3 : 1.0);
    }
    // While listening, the time is the playback position.
    const QString tiempo = sonando ? g.preescuchaTexto() : g.tiempoTexto();
    m_tiempo->setText(tiempo);
    m_tiempo->setAccessibleName(sonando ? QStringLiteral("Escuchando") : QStringLiteral("Tiempo grabado"));
    m_tiempo->setAccessibleDescription(tiempo);
    // The bar itself keeps describing the recorded length, even while the time label shows the
    // playback position.
    setAccessibleDescription(g.tiempoTexto());
    m_medidor->poner(g.niveles(), grabando);
    m_pausa->setVisible(conPausa);
    const bool pausada = g.fase() == F::pausada;
    // The symbol shows what a click will do: the microphone resumes a paused recording.
    static_cast<BotonCristal *>(m_pausa)->ponerSimbolo(pausada ? QStringLiteral("mic.fill") : QStringLiteral("pause.fill"));
    m_pausa->setToolTip(pausada ? QStringLiteral("Seguir grabando") : QStringLiteral("Pausar la grabación"));
    // The button has no text, so its accessible name is taken from the tooltip, which must be set
    // first.
    m_pausa->setAccessibleName(m_pausa->toolTip());
    m_enviar->setActivo(g.puedeEnviar());
    const QString texto = aviso();
    m_aviso->setText(texto);
    m_aviso->setVisible(!texto.isEmpty());
    const QString tipo = tipoAviso();
    const QColor color = tipo == QLatin1String("error") ? TaColor::rojo().actual()
                         : tipo == QLatin1String("tope") ? TaColor::naranja().actual()
                                                          : grisAviso().actual();
    QPalette pal = m_aviso->palette();
    // WindowText is the palette role a QLabel draws its text with; the rest of the palette is
    // kept.
    pal.setColor(QPalette::WindowText, color);
    m_aviso->setPalette(pal);
}

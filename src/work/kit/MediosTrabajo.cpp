/*
 * Shows pictures, plays videos and plays voice notes inside small widgets, leaving loading and
 * playback to shared services. The picture view swaps in a new loader when its address changes and
 * listens to the shared pipeline for failures. The video view makes its own player on the first
 * press and claims the shared voice player's turn before it starts. The voice note owns no player:
 * it identifies itself by its encoded address, sends its commands to the voice player, and redraws
 * from what that player reports. Button icons follow reported player state, so a pause that comes
 * from elsewhere shows too.
 */
#include "work/kit/MediosTrabajo.h"

#include "work/kit/DisposicionMedios.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"

#include "media/imagenes/TaImagenRemota.h"
#include "media/reproductores/TaJugador.h"
#include "media/TaMediosQt.h"
#include "media/reproductores/TaReproductores.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const TaColor kAgrupado = TaColor::superficie2();
const TaColor kGrisSecundario = TaColor::etiqueta2();

// The grey box behind a picture that is not there (yet): a symbol and a word.
class FondoMedio : public QWidget {
public:
    explicit FondoMedio(QWidget *padre) : QWidget(padre) { taSeguirTema(this); }
    QString simbolo = QStringLiteral("photo");

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kAgrupado.actual());
        // Moving top and bottom by the same -14 lifts the symbol without shrinking its box, which
        // leaves room under it for the word or the button.
        TaPintura::simbolo(p, QRectF(rect()).adjusted(0, -14, 0, -14), simbolo, 22, kGrisSecundario.actual());
    }
};

QFont fuenteTiempos()
{
    return TaPintura::fuente(10, QFont::Normal, 0.12);
}

} // namespace

// --- Image ---

ImagenTrabajo::ImagenTrabajo(const QUrl &url, double alto, QWidget *parent) : QWidget(parent), m_url(url), m_alto(alto)
{
    setObjectName(QStringLiteral("imagenTrabajo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(alto)));
    // A failure of the pipeline for this address (whatever box it was asked at); a failure for
    // an address the view no longer shows is not this view's.
    connect(&TaTuberiaImagen::compartida(), &TaTuberiaImagen::fallida, this, [this](const QString &clave) {
        // The pipeline's key starts with the encoded address and then '|'. Matching the bar as
        // well keeps an address ending in "foto.jpg" from taking a failure meant for "foto.jpg2".
        // Once a picture is on screen, a later failure for the same address leaves it there.
        if (!clave.startsWith(m_url.toString(QUrl::FullyEncoded) + u'|') || (m_imagen && m_imagen->tieneImagen()))
            return;
        m_fallo = true;
        // The cast holds because construir() is the one place that sets m_respaldo, and it puts a
        // FondoMedio there.
        static_cast<FondoMedio *>(m_respaldo)->simbolo = QStringLiteral("photo.badge.exclamationmark");
        m_textoRespaldo->setText(QStringLiteral("No se pudo cargar la imagen"));
        m_respaldo->update();
    });
    construir();
}

void ImagenTrabajo::construir()
{
    // On the first call the pointer is null and the delete does nothing; later calls come from
    // setUrl, which has already put the new address in m_url.
    delete m_imagen;   // its request is given up with it
    m_fallo = false;
    auto *respaldo = new FondoMedio(nullptr);
    auto *v = new QVBoxLayout(respaldo);
    // The stretch above and the fixed gap below keep the word near the bottom edge, clear of the
    // raised symbol.
    v->addStretch(1);
    m_textoRespaldo = new QLabel(QStringLiteral("Cargando…"), respaldo);
    m_textoRespaldo->setObjectName(QStringLiteral("textoRespaldo"));
    m_textoRespaldo->setAlignment(Qt::AlignHCenter);
    taEstilo(m_textoRespaldo, TaEstilo::leyenda2, kGrisSecundario);
    v->addWidget(m_textoRespaldo);
    v->addSpacing(18);
    m_respaldo = respaldo;
    TaImagenRemota::Opciones o;
    o.modo = TaImagenRemota::Modo::Llenar;
    o.porCaja = true;
    m_imagen = new TaImagenRemota(m_url, o, respaldo, this, nullptr, &TaTuberiaImagen::compartida());
    // No layout manages the picture, so it gets its size here and again in resizeEvent.
    m_imagen->setGeometry(rect());
    // A child added to a widget already on screen stays hidden until shown, which is the case when
    // setUrl rebuilds.
    m_imagen->show();
}

void ImagenTrabajo::setUrl(const QUrl &url)
{
    // The same address keeps the current loader and its state, so calling this again with it does
    // not retry a failed picture.
    if (url == m_url)
        return;
    m_url = url;
    construir();
}

QSize ImagenTrabajo::sizeHint() const
{
    return {200, int(std::ceil(m_alto))};
}

// The mask is made of whole pixels for one given size, so it has to be cut again at each resize;
// it clips the child picture as well.
void ImagenTrabajo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_imagen)
        m_imagen->setGeometry(rect());
    // Rounded corners of 16.
    setMask(QRegion(TaPintura::redondeado(rect(), 16).toFillPolygon().toPolygon()));
}

// --- Video ---

VideoTrabajo::VideoTrabajo(const QUrl &url, double alto, QWidget *parent) : QWidget(parent), m_url(url), m_alto(alto)
{
    setObjectName(QStringLiteral("videoTrabajo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(alto)));
    auto *capas = new QStackedLayout(this);
    capas->setStackingMode(QStackedLayout::StackAll);
    auto *fondo = new FondoMedio(this);
    fondo->simbolo = QStringLiteral("video");
    auto *centro = new QVBoxLayout(fondo);
    m_boton = new BotonRedondoTrabajo(QStringLiteral("play.fill"), TaColor::marca(), 40,
                                      QStringLiteral("Reproducir el video"), true, [this] { alternar(); }, fondo);
    m_boton->setObjectName(QStringLiteral("reproducirVideo"));
    centro->addStretch(1);
    centro->addWidget(m_boton, 0, Qt::AlignHCenter);
    centro->addSpacing(12);
    capas->addWidget(fondo);
}

VideoTrabajo::~VideoTrabajo()
{
    // This runs before QWidget destroys the children, so a state change reported while stopping
    // still finds the button its handler updates.
    if (m_jugador)
        m_jugador->detener();
}

// The first press checks the source, makes the player and goes on to play in the same call; later
// presses go straight to the pause or play choice at the end.
void VideoTrabajo::alternar()
{
    if (!m_jugador) {
        // A refused source leaves m_jugador null and the button disabled with the reason as its
        // tooltip. Nothing in this class enables it again.
        if (!TaReproductores::fuentePermitida(m_url, {})) {
            m_boton->setToolTip(QStringLiteral("Este video no se puede reproducir aquí"));
            m_boton->setEnabled(false);
            return;
        }
        m_jugador = TaJugadores::crear(this, true);
        if (TaMotorJugador *motor = m_jugador->motor()) {
            QWidget *video = TaMediosQt::compartido().superficie(motor, this);
            video->setGeometry(rect());
            video->show();
            m_boton->raise();
            m_superficie = video;
        }
        m_jugador->fijarFuente(m_url);
        // The icon is set from the player's state and not from the press, so it also turns back to
        // play when hideEvent or another sound pauses the video.
        connect(m_jugador, &TaJugador::estadoCambio, this, [this] {
            const bool suena = m_jugador->estado() == TaJugador::Estado::Sonando;
            m_boton->setIcono(suena ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                              suena ? QStringLiteral("Pausar el video") : QStringLiteral("Reproducir el video"));
        });
    }
    if (m_jugador->estado() == TaJugador::Estado::Sonando) {
        m_jugador->pausar();
        return;
    }
    // One thing plays at a time: a voice note playing pauses, and this pauses when another starts.
    QPointer<TaJugador> j(m_jugador);
    // The "video:" prefix keeps this key apart from that of a voice note with the same address,
    // whose key is the bare address. The callback holds a QPointer because it may be called after
    // the player is gone. The turn is taken before tocar(), so the other sound gives way first.
    TaVozEnCurso::compartida().tomar(QStringLiteral("video:") + m_url.toString(QUrl::FullyEncoded), this, [j] {
        if (j)
            j->pausar();
    });
    m_jugador->tocar();
}

QSize VideoTrabajo::sizeHint() const
{
    return {320, int(std::ceil(m_alto))};
}

// Only pauses, so the position is kept, unlike the voice note, which goes back to its start.
void VideoTrabajo::hideEvent(QHideEvent *evento)
{
    if (m_jugador)
        m_jugador->pausar();
    QWidget::hideEvent(evento);
}

// --- Voice note ---

NotaVozTrabajo::NotaVozTrabajo(const QUrl &url, const QString &titulo, qint64 segundos, QWidget *parent)
    : QWidget(parent), m_url(url), m_titulo(titulo), m_segundos(std::max<qint64>(segundos, 0))
{
    setObjectName(QStringLiteral("notaVoz"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(9);
    const auto colorEmpresa = [] { return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()); };
    m_boton = new BotonRedondoTrabajo(QStringLiteral("play.fill"), colorEmpresa(), 28,
                                      QStringLiteral("Reproducir la nota de voz"), false, [this] { alternar(); }, this);
    m_boton->setObjectName(QStringLiteral("reproducirVoz"));
    // The button is the connection's context object, so the connection ends with it; the lambda
    // asks for the company colour afresh at each change.
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, m_boton,
            [this, colorEmpresa] { m_boton->setColor(colorEmpresa()); });
    h->addWidget(m_boton);
    m_barra = new BarraTrabajo(0, TaColor::marca(), 5, this);
    h->addWidget(m_barra, 1);
    m_tiempos = new QLabel(this);
    m_tiempos->setObjectName(QStringLiteral("tiempos"));
    taEstilo(m_tiempos, TaEstilo::leyenda2, kGrisSecundario);
    m_tiempos->setFont(fuenteTiempos());
    h->addWidget(m_tiempos);
    // Has to come last: fijarVoz calls refrescar, which writes to the button, the bar and the
    // times label made above.
    fijarVoz(&TaVozEnCurso::compartida());
}

TaVozEnCurso &NotaVozTrabajo::voz() const
{
    // m_voz is a QPointer, so it turns null when the player it was given is destroyed, and the
    // shared one answers instead.
    return m_voz ? *m_voz : TaVozEnCurso::compartida();
}

void NotaVozTrabajo::fijarVoz(TaVozEnCurso *voz)
{
    // Without this, the former player would go on triggering refrescar beside the new one.
    if (m_voz)
        disconnect(m_voz, nullptr, this, nullptr);
    m_voz = voz;
    connect(m_voz, &TaVozEnCurso::cambio, this, &NotaVozTrabajo::refrescar);
    refrescar();
}

void NotaVozTrabajo::setUrl(const QUrl &url, qint64 segundos)
{
    // With the same address the new `segundos` is ignored too.
    if (url == m_url)
        return;
    TaVozEnCurso &voz = this->voz();
    // clave() is derived from m_url, so the old note must be paused and rewound before m_url
    // changes; afterwards the key would name the new note. The rewind depends on progress alone,
    // so a paused note is reset as well.
    if (voz.clave() == clave() && voz.sonando())
        voz.pausar();
    if (voz.fraccionDe(clave()) > 0)
        voz.buscar(0, clave());
    m_url = url;
    m_segundos = std::max<qint64>(segundos, 0);
    refrescar();
}

bool NotaVozTrabajo::sonando() const
{
    const TaVozEnCurso &voz = this->voz();
    return voz.clave() == clave() && voz.sonando();
}

void NotaVozTrabajo::alternar()
{
    // The cap keeps the cast to int from overflowing: 3,000,000,000 seconds is passed as
    // 1,073,741,824.
    voz().alternar(clave(), m_url, int(std::min<qint64>(m_segundos, 1 << 30)));
    refrescar();
}

QString NotaVozTrabajo::tiempos() const
{
    return tiemposVoz(m_pos, m_dur);
}

void NotaVozTrabajo::refrescar()
{
    TaVozEnCurso &voz = this->voz();
    // Only what the player says of this very note counts (not of a note shown here before).
    const bool esta = voz.clave() == clave();
    // The attachment's own length wins. Only when it is 0 and the player is on this note is the
    // player's length used: 7500 ms gives 7.5 s. With neither, the duration stays 0.
    double dur = double(m_segundos);
    if (esta && dur <= 0) {
        const qint64 ms = voz.jugador() ? voz.jugador()->duracion() : 0;
        dur = ms > 0 ? ms / 1000.0 : 0;
    }
    m_dur = std::max(0.0, dur);
    // The position is the stored fraction times the duration: 0.5 of 7.5 s hands 3.75 to
    // posicionVoz. The fraction is then worked out again from that result, so the bar and the
    // times agree.
    m_pos = posicionVoz(voz.fraccionDe(clave()) * m_dur);
    m_fraccion = fraccionVoz(m_pos, m_dur);
    const bool suena = esta && voz.sonando();
    m_boton->setIcono(suena ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                      suena ? QStringLiteral("Pausar la nota de voz") : QStringLiteral("Reproducir la nota de voz"));
    m_barra->setValor(m_fraccion);
    const QString t = tiempos();
    // The text is set only when it differs, which spares a layout pass for player reports that
    // leave the times as they were.
    if (m_tiempos->text() != t)
        m_tiempos->setText(t);
    setAccessibleName(QStringLiteral("Nota de voz: ") + m_titulo);
    setAccessibleDescription(QStringLiteral("%1 %").arg(qRound(m_fraccion * 100)));
}

void NotaVozTrabajo::hideEvent(QHideEvent *evento)
{
    // Leaving the screen stops the note and takes it back to its start: it does not resume
    // where it was left when the view comes back.
    if (sonando())
        voz().pausar();
    // Tested apart from sonando(), so a note that was already paused partway is rewound too.
    if (voz().fraccionDe(clave()) > 0)
        voz().buscar(0, clave());
    QWidget::hideEvent(evento);
}

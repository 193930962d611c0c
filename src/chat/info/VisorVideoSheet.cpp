/*
 * Plays one stored video in a dialog with a play button, a position slider and a clock. The
 * constructor filters the address and builds two pages: a notice that the video is not available,
 * shown first, and the player area. The first show calls construir, which makes the player, puts
 * its video surface above the controls, switches page and starts playback. From then on the
 * player's signals drive the button, slider and clock, and hiding the dialog pauses it.
 */
#include "chat/info/VisorVideoSheet.h"

#include "kit/TaNoDisponible.h"
#include "media/visor/TaFiltroURL.h"
#include "media/reproductores/TaJugador.h"
#include "media/TaMediosQt.h"
#include "media/reproductores/TaReproductores.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaLienzo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>

VisorVideoSheet::VisorVideoSheet(const QString &url, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("visorVideo"));
    setWindowTitle(QStringLiteral("Video"));
    // Only a stored file of the app reaches the player.
    m_url = TaFiltroURL::archivo(url);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(12, 8, 12, 8);
    m_cerrar = new QPushButton(QStringLiteral("Cerrar"), barra);
    m_cerrar->setObjectName(QStringLiteral("visorVideo.cerrar"));
    // Otherwise Enter in the dialog could press this button and close the video.
    m_cerrar->setAutoDefault(false);
    m_cerrar->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *titulo = new QLabel(QStringLiteral("Video"), barra);
    titulo->setAlignment(Qt::AlignCenter);
    taEstilo(titulo, TaEstilo::encabezado);
    h->addWidget(m_cerrar);
    h->addWidget(titulo, 1);
    // An empty space as wide as the close button balances it, so the title sits in the middle of
    // the bar.
    h->addSpacing(m_cerrar->sizeHint().width());
    col->addWidget(barra);
    m_paginas = new QStackedWidget(this);
    m_paginas->addWidget(new TaNoDisponible(QStringLiteral("Video no disponible"), QStringLiteral("play.slash"),
                                            QStringLiteral("El archivo no tiene una dirección válida."), m_paginas));
    m_zona = new QWidget(m_paginas);
    m_capaVideo = new QVBoxLayout(m_zona);
    m_capaVideo->setContentsMargins(12, 0, 12, 12);
    auto *controles = new QHBoxLayout;
    m_tocar = new QPushButton(QStringLiteral("Reproducir"), m_zona);
    m_tocar->setObjectName(QStringLiteral("reproducir"));
    m_tocar->setAutoDefault(false);
    m_barra = new QSlider(Qt::Horizontal, m_zona);
    m_barra->setObjectName(QStringLiteral("posicion"));
    m_barra->setAccessibleName(QStringLiteral("Posición del video"));
    m_tiempo = new QLabel(QStringLiteral("0:00"), m_zona);
    controles->addWidget(m_tocar);
    controles->addWidget(m_barra, 1);
    controles->addWidget(m_tiempo);
    m_capaVideo->addLayout(controles);
    m_paginas->addWidget(m_zona);
    // The notice stays up unless construir gets a player, so a refused address and a failed player
    // look the same.
    m_paginas->setCurrentIndex(0);
    col->addWidget(m_paginas, 1);
    taHoja(this, TaHoja::grande);
}

VisorVideoSheet::~VisorVideoSheet() = default;

void VisorVideoSheet::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    construir();
}

void VisorVideoSheet::construir()
{
    // A dialog can be shown more than once; this test keeps a second show from adding another
    // player and doubling the connections.
    if (m_jugador || !m_url)
        return;
    m_fuentes = TaReproductorLigero::fuentesPara(*m_url);
    TaJugador *j = TaReproductorLigero::jugador(m_fuentes, this);
    if (!j)
        return;
    m_jugador = j;
    QWidget *video = TaMediosQt::compartido().superficie(j->motor(), m_zona);
    video->setObjectName(QStringLiteral("superficieVideo"));
    m_capaVideo->insertWidget(0, video, 1);
    m_paginas->setCurrentIndex(1);
    // One button for both actions: the player's state at the click decides. Must be connected
    // before the click() at the end, which starts playback by this same path.
    connect(m_tocar, &QPushButton::clicked, j, [this, j] {
        if (j->estado() == TaJugador::Estado::Sonando) {
            j->pausar();
            return;
        }
        j->tocar();
        // The callback given to tomar may be called after the player is gone, so it holds a
        // QPointer, and it pauses only if the video is still playing.
        QPointer<TaJugador> p(j);
        TaVozEnCurso::compartida().tomar(QStringLiteral("visorVideo:") + m_url->toString(), j, [p] {
            if (p && p->estado() == TaJugador::Estado::Sonando)
                p->pausar();
        });
    });
    connect(j, &TaJugador::estadoCambio, m_tocar, [this, j] {
        m_tocar->setText(j->estado() == TaJugador::Estado::Sonando ? QStringLiteral("Pausa") : QStringLiteral("Reproducir"));
    });
    // The slider works in int and the player in 64-bit milliseconds, so values are capped at
    // INT_MAX, about 24.8 days.
    connect(j, &TaJugador::duracionCambio, m_barra, [this](qint64 d) { m_barra->setRange(0, int(std::min<qint64>(d, INT_MAX))); });
    connect(j, &TaJugador::posicionCambio, m_barra, [this](qint64 p) {
        // While the user drags the handle, playback must not pull it back. The clock keeps
        // running: 125000 gives 2:05, and minutes go on past the hour, as in 62:05.
        if (!m_barra->isSliderDown())
            m_barra->setValue(int(std::min<qint64>(p, INT_MAX)));
        m_tiempo->setText(QStringLiteral("%1:%2").arg(p / 60000).arg((p / 1000) % 60, 2, 10, QLatin1Char('0')));
    });
    // sliderMoved comes only from dragging, not from setValue, so position updates do not seek the
    // player in a loop.
    connect(m_barra, &QSlider::sliderMoved, j, [j](int p) { j->fijarPosicion(p); });
    // It starts playing, as a video opened to be watched.
    m_tocar->click();
}

void VisorVideoSheet::hideEvent(QHideEvent *evento)
{
    // There is no player if the address was refused. Showing the dialog again does not resume the
    // video, as construir then returns early.
    if (m_jugador)
        m_jugador->pausar();
    QDialog::hideEvent(evento);
}

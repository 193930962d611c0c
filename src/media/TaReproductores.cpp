/*
 * Decides which sources may be played and manages the players for videos and voice notes.
 * TaReproductoresVideo maps row keys to players and asks TaPresupuestoReproductores which rows
 * must give theirs up before making another. TaVozEnCurso reuses a single player and swaps its
 * source when the note's key changes. Both check fuentePermitida() before a new source reaches a
 * player.
 */
#include "media/TaReproductores.h"

#include "media/TaCarpetaPrivada.h"
#include "media/TaFiltroURL.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>

namespace TaReproductores {

bool fuentePermitida(const QUrl &url, const QStringList &carpetasPropias)
{
    if (url.isLocalFile()) {
        const QString ruta = url.toLocalFile();
        if (!TaCarpetaPrivada::esArchivoNormal(ruta))
            return false;
        // Canonical paths have links and `..` resolved, so a path cannot look as if it were inside
        // a folder while leading out of it.
        const QString canonica = QFileInfo(ruta).canonicalFilePath();
        for (const QString &c : carpetasPropias) {
            const QString raiz = QFileInfo(c).canonicalFilePath();
            // A folder that does not exist has an empty canonical path, and the bare `/` left
            // would match every file. The added slash keeps `/datos/media2/x` from passing as part
            // of `/datos/media`.
            if (!raiz.isEmpty() && canonica.startsWith(raiz + u'/'))
                return true;
        }
        return false;
    }
    return TaFiltroURL::archivo(url.toString(QUrl::FullyEncoded)).has_value();
}

} // namespace TaReproductores

QStringList TaPresupuestoReproductores::entrar(const QString &clave)
{
    // Taking the key out first means a row that already has a player pushes nobody out. With a
    // maximum of 2 and the order a, b, entering a gives b, a; entering c then returns b and leaves
    // a, c.
    m_orden.removeAll(clave);
    QStringList salen;
    while (m_orden.size() >= m_maximo)
        salen << m_orden.takeFirst();
    m_orden << clave;
    return salen;
}

QStringList TaPresupuestoReproductores::fuera(const QSet<QString> &visibles) const
{
    QStringList r;
    for (const QString &c : m_orden)
        if (!visibles.contains(c))
            r << c;
    return r;
}

TaReproductoresVideo::TaReproductoresVideo(int maximo, QObject *parent)
    : QObject(parent)
    , m_presupuesto(maximo)
{
}

TaReproductoresVideo::~TaReproductoresVideo() = default;

QMediaPlayer *TaReproductoresVideo::existente(const QString &clave) const
{
    return m_reproductores.value(clave);
}

QMediaPlayer *TaReproductoresVideo::reproductor(const QString &clave, const QUrl &url)
{
    // A living player is returned with the source it has; `url` is not looked at.
    if (QMediaPlayer *j = m_reproductores.value(clave)) {
        m_presupuesto.entrar(clave);
        return j;
    }
    // The check comes before the budget is touched, so a refused URL costs no other row its
    // player.
    if (!TaReproductores::fuentePermitida(url, m_carpetas))
        return nullptr;
    for (const QString &viejo : m_presupuesto.entrar(clave)) {
        if (QMediaPlayer *j = m_reproductores.take(viejo)) {
            j->stop();
            // Deletion waits for the event loop, so a player is not destroyed while one of its own
            // signals is being handled.
            j->deleteLater();
        }
    }
    auto *jugador = new QMediaPlayer(this);
    jugador->setAudioOutput(new QAudioOutput(jugador));
    jugador->setSource(url);
    m_reproductores.insert(clave, jugador);
    return jugador;
}

void TaReproductoresVideo::visibles(const QSet<QString> &claves)
{
    // Paused players stay in the budget and keep their position; nothing here resumes them when
    // their rows return.
    for (const QString &clave : m_presupuesto.fuera(claves))
        if (QMediaPlayer *j = m_reproductores.value(clave); j && j->playbackState() == QMediaPlayer::PlayingState)
            j->pause();
}

TaVozEnCurso &TaVozEnCurso::compartida()
{
    // The application owns the object and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<TaVozEnCurso> instancia;
    if (!instancia)
        instancia = new TaVozEnCurso(QCoreApplication::instance());
    return *instancia;
}

TaVozEnCurso::TaVozEnCurso(QObject *parent)
    : QObject(parent)
{
}

QMediaPlayer *TaVozEnCurso::reproductor()
{
    if (m_jugador)
        return m_jugador;
    m_jugador = new QMediaPlayer(this);
    m_jugador->setAudioOutput(new QAudioOutput(m_jugador));
    m_jugador->setPlaybackRate(m_velocidad);
    connect(m_jugador, &QMediaPlayer::playbackStateChanged, this, &TaVozEnCurso::cambio);
    connect(m_jugador, &QMediaPlayer::positionChanged, this, &TaVozEnCurso::cambio);
    connect(m_jugador, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
        // A seek made before the length was known is applied now, once. Asking for a quarter
        // stores 250000, and a length of 8000 ms turns that into position 2000.
        if (m_pendiente >= 0 && d > 0) {
            m_jugador->setPosition(qint64(double(m_pendiente) / 1e6 * d));
            m_pendiente = -1;
        }
        emit cambio();
    });
    connect(m_jugador, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) {
            // Rewinding at the end makes fraccion() return to 0 and the next tocar() start from
            // the beginning.
            m_jugador->stop();
            m_jugador->setPosition(0);
            emit cambio();
        }
    });
    return m_jugador;
}

TaVozEnCurso::~TaVozEnCurso() = default;

bool TaVozEnCurso::tocar(const QString &clave, const QUrl &url)
{
    if (clave != m_clave) {
        // A refused URL returns before anything changes, so the note now playing goes on.
        if (!TaReproductores::fuentePermitida(url, m_carpetas))
            return false;
        // This call also creates the player on first use, which the direct uses of m_jugador below
        // rely on.
        reproductor()->stop();
        m_clave = clave;
        // A seek waiting for the previous note must not be applied to this one.
        m_pendiente = -1;
        m_jugador->setSource(url);
    }
    reproductor()->setPlaybackRate(m_velocidad);
    m_jugador->play();
    emit cambio();
    return true;
}

void TaVozEnCurso::pausar()
{
    if (m_jugador)
        m_jugador->pause();
}

bool TaVozEnCurso::alternar(const QString &clave, const QUrl &url)
{
    if (clave == m_clave && sonando()) {
        pausar();
        return true;
    }
    return tocar(clave, url);
}

void TaVozEnCurso::buscar(double fraccion)
{
    fraccion = std::clamp(fraccion, 0.0, 1.0);
    const qint64 d = m_jugador ? m_jugador->duration() : 0;
    if (d > 0)
        m_jugador->setPosition(qint64(fraccion * d));
    else
        m_pendiente = qint64(fraccion * 1e6);
    emit cambio();
}

double TaVozEnCurso::siguienteVelocidad()
{
    // Comparing doubles exactly works because only 1, 1.5 and 2 are ever assigned, and all three
    // are exact in binary.
    m_velocidad = m_velocidad == 1 ? 1.5 : (m_velocidad == 1.5 ? 2 : 1);
    if (m_jugador)
        m_jugador->setPlaybackRate(m_velocidad);
    emit cambio();
    return m_velocidad;
}

bool TaVozEnCurso::sonando() const
{
    return m_jugador && m_jugador->playbackState() == QMediaPlayer::PlayingState;
}

double TaVozEnCurso::fraccion() const
{
    const qint64 d = m_jugador ? m_jugador->duration() : 0;
    // While the length is unknown, a waiting seek is reported as the position, so a progress
    // display already shows where the user moved to.
    if (d <= 0)
        return m_pendiente >= 0 ? double(m_pendiente) / 1e6 : 0;
    return std::clamp(double(m_jugador->position()) / double(d), 0.0, 1.0);
}

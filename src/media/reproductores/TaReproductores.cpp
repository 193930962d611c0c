/*
 * Decides what a media player may play and runs the players of a conversation. A video request is
 * checked against the accepted URLs and folders, turned into a list of sources, given a place in a
 * small budget of live players and, when it has two sources, a watcher that moves it from the
 * light one to the full one. Voice notes share one object and one player: a start first settles
 * what was playing, then looks for a local copy, and a timer follows the playback until it ends,
 * pauses or fails. Late answers are recognised by a turn number, so raise it wherever a start,
 * pause or failure makes them stale.
 */
#include "media/reproductores/TaReproductores.h"

#include "media/voz/TaArchivoVoz.h"
#include "media/imagenes/TaCacheDisco.h"
#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaFiltroURL.h"
#include "media/TaMediosQt.h"
#include "platform/base/HilosFondo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace TaReproductores {

void seguirCuadros(TaJugador *jugador, QSize tope, std::function<void(const QImage &)> alCuadro)
{
    if (TaMotorJugador *motor = jugador ? jugador->motor() : nullptr)
        motor->seguirCuadros(jugador, tope, std::move(alCuadro), hilosFondo());
}

// Both sides are made canonical before they are compared, so ".." and links cannot make an outside
// file look like an inside one. The added slash keeps "/c/videos2/a.mp4" from matching the folder
// "/c/videos".
bool fuentePermitida(const QUrl &url, const QStringList &carpetasPropias)
{
    if (url.isLocalFile()) {
        const QString ruta = url.toLocalFile();
        if (!TaCarpetaPrivada::esArchivoNormal(ruta))
            return false;
        const QString canonica = QFileInfo(ruta).canonicalFilePath();
        for (const QString &c : carpetasPropias) {
            const QString raiz = QFileInfo(c).canonicalFilePath();
            // A folder that does not exist has an empty canonical path; without the first test the
            // prefix would be just "/" and match every absolute path.
            if (!raiz.isEmpty() && canonica.startsWith(raiz + u'/'))
                return true;
        }
        return false;
    }
    return TaFiltroURL::archivo(url.toString(QUrl::FullyEncoded)).has_value();
}

} // namespace TaReproductores

// The row is taken out before the count, so one that already has a player never pushes another
// out. With a maximum of 2 and the order [a, b], entering c returns [a] and leaves [b, c];
// entering b then returns nothing and leaves [c, b].
QStringList TaPresupuestoReproductores::entrar(const QString &clave)
{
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

// ---- The light video player ----

TaReproductorLigero::TaReproductorLigero(TaJugador *jugador, const QUrl &ligera, const QUrl &original)
    : QObject(jugador)
    , m_jugador(jugador)
    , m_ligera(ligera)
    , m_original(original)
{
    connect(jugador, &TaJugador::estadoCambio, this, &TaReproductorLigero::estado);
    connect(jugador, &TaJugador::cargaCambio, this, &TaReproductorLigero::carga);
}

TaJugador *TaReproductorLigero::jugador(const QList<QUrl> &fuentes, QObject *padre)
{
    if (fuentes.isEmpty())
        return nullptr;
    TaJugador *j = TaJugadores::crear(padre, true);
    // The watcher is made before the source is set, so it is already connected if loading fails at
    // once. Its parent is the player, which therefore owns it.
    if (fuentes.size() >= 2)
        new TaReproductorLigero(j, fuentes[0], fuentes[1]);
    j->fijarFuente(fuentes[0]);
    return j;
}

// The flag is only ever raised: a state change that comes along with a failure must not erase the
// wish to play before carga() reads it.
void TaReproductorLigero::estado()
{
    if (m_jugador && m_jugador->estado() == TaJugador::Estado::Sonando)
        m_pidio = true;
}

// Two steps, each taken at most once per player: the light copy fails and the full file replaces
// it, then the full file loads and the light copy is noted as bad. If the full file fails as well,
// nothing is noted, since the fault may not lie in the light copy (no network, for example).
void TaReproductorLigero::carga()
{
    if (!m_jugador)
        return;
    const TaJugador::Carga c = m_jugador->carga();
    if (!m_cayo && c == TaJugador::Carga::Fallo && m_jugador->fuente() == m_ligera) {
        // One fall-back only, to the full file, keeping what the user asked for.
        m_cayo = true;
        // m_cayo is already true here because changing the source can emit cargaCambio and enter
        // this method again.
        m_jugador->fijarFuente(m_original);
        if (m_pidio)
            m_jugador->tocar();
        return;
    }
    // The full file really plays: the light copy is skipped for a while.
    if (m_cayo && !m_apuntada && m_jugador->fuente() == m_original
        && (c == TaJugador::Carga::Lista || c == TaJugador::Carga::Esperando)) {
        m_apuntada = true;
        apuntarFallida(m_ligera);
    }
}

TaMiniaturasFallidas &TaReproductorLigero::fallidas()
{
    static TaMiniaturasFallidas tabla;
    return tabla;
}

void TaReproductorLigero::apuntarFallida(const QUrl &url, const QDateTime &ahora)
{
    fallidas().apuntar(url, ahora);
}

// A copy on disk is returned alone, with no fall-back. An unchanged answer from urlVideoLigero
// means there is no light copy to try.
QList<QUrl> TaReproductorLigero::fuentesPara(const QUrl &url, const QDateTime &ahora)
{
    if (url.isLocalFile())
        return {url};
    if (const auto copia = copiaEnDisco(url))
        return {QUrl::fromLocalFile(*copia)};
    const QUrl ligera = urlVideoLigero(url);
    if (ligera == url || fallidas().vigente(ligera, ahora))
        return {url};
    return {ligera, url};
}

QString TaReproductorLigero::carpetaCopias()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The user id keeps the folders of different users apart in the shared temporary directory.
    if (base.isEmpty())
        return QDir::tempPath() + QStringLiteral("/tandelo-videos-") + QString::number(::getuid());
    return base + QStringLiteral("/tandelo-videos");
}

// The extension comes from the path alone, so a query does not disturb it: "Clip.MOV?x=1" gives
// "Video.mov", and "clip.webm" gives "Video.mp4".
QString TaReproductorLigero::rutaCopia(const QUrl &url)
{
    QString ext = QFileInfo(url.path()).suffix().toLower();
    if (ext != u"mp4" && ext != u"mov" && ext != u"m4v")
        ext = QStringLiteral("mp4");
    return TaCacheDisco::carpetaDe(carpetaCopias(), url) + QStringLiteral("/Video.") + ext;
}

std::optional<QString> TaReproductorLigero::copiaEnDisco(const QUrl &url)
{
    if (url.isLocalFile() || !url.isValid())
        return std::nullopt;
    const QString ruta = rutaCopia(url);
    if (!TaCarpetaPrivada::esArchivoNormal(ruta))
        return std::nullopt;
    return ruta;
}

// ---- Video players of a conversation ----

TaReproductoresVideo::TaReproductoresVideo(int maximo, QObject *parent)
    : QObject(parent)
    , m_presupuesto(maximo)
{
    // Without this entry the file URLs that fuentesPara returns for local copies would be refused.
    m_carpetas << TaReproductorLigero::carpetaCopias();
}

TaReproductoresVideo::~TaReproductoresVideo() = default;

TaJugador *TaReproductoresVideo::existente(const QString &clave) const
{
    return m_reproductores.value(clave);
}

// A row that still has a player gets the same one back whatever `url` says; the call only renews
// its place in the budget.
TaJugador *TaReproductoresVideo::reproductor(const QString &clave, const QUrl &url)
{
    if (TaJugador *j = m_reproductores.value(clave)) {
        m_presupuesto.entrar(clave);
        return j;
    }
    if (!TaReproductores::fuentePermitida(url, m_carpetas))
        return nullptr;
    QList<QUrl> fuentes;
    // Each derived source is checked too, since it can differ from the URL accepted above.
    for (const QUrl &f : TaReproductorLigero::fuentesPara(url))
        if (TaReproductores::fuentePermitida(f, m_carpetas))
            fuentes << f;
    if (fuentes.isEmpty())
        return nullptr;
    for (const QString &viejo : m_presupuesto.entrar(clave)) {
        // Taken out of the table before its deletion, so existente() stops returning it at once
        // although deleteLater() runs later.
        if (TaJugador *j = m_reproductores.take(viejo)) {
            j->detener();
            j->deleteLater();
        }
    }
    TaJugador *jugador = TaReproductorLigero::jugador(fuentes, this);
    m_reproductores.insert(clave, jugador);
    // A player deleted by its owner leaves the budget too.
    connect(jugador, &QObject::destroyed, this, [this, clave, jugador] {
        // The QPointer is already null when destroyed is emitted. If the row has received a newer
        // player meanwhile, the value is neither null nor `jugador`, and the new entry stays.
        // `jugador` is only compared here, never dereferenced.
        if (m_reproductores.value(clave).isNull() || m_reproductores.value(clave) == jugador) {
            m_reproductores.remove(clave);
            m_presupuesto.quitar(clave);
        }
    });
    return jugador;
}

// Paused players keep their place in the budget, so a row that scrolls back finds its player
// again.
void TaReproductoresVideo::visibles(const QSet<QString> &claves)
{
    for (const QString &clave : m_presupuesto.fuera(claves))
        if (TaJugador *j = m_reproductores.value(clave); j && j->estado() == TaJugador::Estado::Sonando)
            j->pausar();
}

// ---- The voice note playing ----

TaVozEnCurso &TaVozEnCurso::compartida()
{
    // The application owns the instance; the QPointer turns null when it is deleted instead of
    // dangling.
    static QPointer<TaVozEnCurso> instancia;
    if (!instancia)
        instancia = new TaVozEnCurso(QCoreApplication::instance());
    return *instancia;
}

TaVozEnCurso::TaVozEnCurso(QObject *parent)
    : QObject(parent)
{
    m_reloj.setInterval(kTicMs);
    connect(&m_reloj, &QTimer::timeout, this, &TaVozEnCurso::tic);
}

TaVozEnCurso::~TaVozEnCurso()
{
    if (m_jugador)
        m_jugador->detener();
}

TaArchivoVoz &TaVozEnCurso::archivos()
{
    if (!m_archivos)
        m_archivos = &TaArchivoVoz::compartido();
    return *m_archivos;
}

TaJugador *TaVozEnCurso::jugador()
{
    if (m_jugador)
        return m_jugador;
    m_jugador = TaJugadores::crear(this, false);
    m_jugador->fijarVelocidad(velocidadDe(m_clave));
    TaJugador *j = m_jugador;
    connect(j, &TaJugador::estadoCambio, this, &TaVozEnCurso::cambio);
    connect(j, &TaJugador::posicionCambio, this, &TaVozEnCurso::cambio);
    connect(j, &TaJugador::duracionCambio, this, [this, j](qint64 d) {
        if (j != m_jugador)
            return;
        // A seek made before the length was known waits in m_pendiente as millionths: 250,000 in a
        // 60 s note becomes 15,000 ms. A target in the last 150 ms goes to the start instead.
        if (m_pendiente >= 0 && d > 0) {
            const qint64 objetivo = qint64(double(m_pendiente) / 1e6 * double(duracion()));
            j->fijarPosicion(objetivo >= duracion() - 150 ? 0 : objetivo);
            m_pendiente = -1;
        }
        emit cambio();
    });
    connect(j, &TaJugador::cargaCambio, this, [this, j] {
        if (j != m_jugador)
            return;
        switch (j->carga()) {
        case TaJugador::Carga::Fallo:
            // The copy is dropped only when a remote note was playing from disk; a note whose own
            // URL is a local file has no copy to forget.
            fallar(j->fuente().isLocalFile() && !m_url.isLocalFile());
            break;
        case TaJugador::Carga::Fin:
            // The note ended: back to the start, showing its length again.
            j->detener();
            j->fijarPosicion(0);
            m_reloj.stop();
            emit cambio();
            break;
        default:
            break;
        }
    });
    return m_jugador;
}

TaMotorJugador *TaVozEnCurso::reproductor()
{
    return jugador()->motor();
}

// The registration is emptied before the action runs, because the action may call back into this
// object. m_tieneDueno tells a row registered without an owner, whose action still runs, from one
// whose owner was destroyed; the pointer is null in both cases.
void TaVozEnCurso::pausarRegistrado(const QString &nueva)
{
    if (m_registrada.isEmpty() || m_registrada == nueva)
        return;
    const auto pausar = std::exchange(m_pausarRegistrada, nullptr);
    const bool vivo = !m_tieneDueno || m_duenoRegistrado;
    m_registrada.clear();
    m_duenoRegistrado = nullptr;
    m_tieneDueno = false;
    // The row that registered may be gone: its action is never run then.
    if (pausar && vivo)
        pausar();
}

// Registering the same key again replaces the action without running the old one.
void TaVozEnCurso::tomar(const QString &clave, QObject *dueno, std::function<void()> pausar)
{
    pausarRegistrado(clave);
    // Something else takes over (a video, the viewer's player): the note playing pauses too.
    if (!m_clave.isEmpty() && clave != m_clave && sonando())
        this->pausar();
    m_registrada = clave;
    m_duenoRegistrado = dueno;
    m_tieneDueno = dueno != nullptr;
    m_pausarRegistrada = std::move(pausar);
}

bool TaVozEnCurso::tocar(const QString &clave, const QUrl &url, int segundos)
{
    const bool otra = clave != m_clave;
    if (otra && !TaReproductores::fuentePermitida(url, m_carpetas))
        return false;
    // Whatever else registered as playing (another row, a video) pauses, also when this note resumes.
    pausarRegistrado(clave);
    if (otra) {
        // The note left keeps its position for when it plays again.
        if (!m_clave.isEmpty()) {
            // Read while m_clave and the player still belong to the note being left. Positions at
            // 0 or 1 are not kept, so such a note starts from the beginning.
            const double dejada = fraccion();
            if (dejada > 0 && dejada < 1) {
                if (m_posiciones.size() >= kPosicionesRecordadas)
                    m_posiciones.clear();
                m_posiciones.insert(m_clave, dejada);
            }
        }
        if (m_jugador)
            m_jugador->detener();
        m_clave = clave;
        m_url = url;
        const auto recordada = m_posiciones.constFind(clave);
        m_pendiente = recordada != m_posiciones.cend() ? qint64(*recordada * 1e6) : -1;
        m_posiciones.remove(clave);
    } else if (m_cargando) {
        // The wait already under way for this note goes on; a second request is not started.
        return true;
    }
    // Resuming without a length keeps the one announced before; a different note must not inherit
    // it.
    if (segundos > 0)
        m_segundos = segundos;
    else if (otra)
        m_segundos = 0;
    m_fallo = false;
    ++m_turno;
    // Resuming the note already loaded.
    if (!otra && m_jugador && !m_jugador->fuente().isEmpty()) {
        arrancar(m_jugador->fuente());
        return true;
    }
    if (m_url.isLocalFile()) {
        arrancar(m_url);
    } else if (const auto copia = archivos().enDisco(m_url)) {
        arrancar(QUrl::fromLocalFile(*copia));
    } else {
        // Wait up to a second for the local copy; then stream. A pause meanwhile wins.
        m_cargando = true;
        const quint64 turno = m_turno;
        const QUrl remota = m_url;
        archivos().traer(remota, kPlazoCopiaMs, this, [this, turno, remota](const std::optional<QString> &copia) {
            // The turn has moved on if the user paused, started again or chose another note
            // meanwhile.
            if (turno != m_turno || !m_cargando)
                return;
            if (copia || archivos().transmisible(remota)) {
                m_cargando = false;
                arrancar(copia ? QUrl::fromLocalFile(*copia) : remota);
                return;
            }
            // The storage has not answered the download itself yet (or sent it elsewhere): the
            // player is not handed the URL; the copy is awaited instead, and its failure is one.
            archivos().traer(remota, -1, this, [this, turno](const std::optional<QString> &tarde) {
                if (turno != m_turno || !m_cargando)
                    return;
                m_cargando = false;
                if (tarde)
                    arrancar(QUrl::fromLocalFile(*tarde));
                else
                    fallar(false);
            });
        });
        emit cambio();
    }
    return true;
}

void TaVozEnCurso::arrancar(const QUrl &fuente)
{
    TaJugador *j = jugador();
    // Setting the source only when it differs lets a resumed note continue where it was.
    if (j->fuente() != fuente)
        j->fijarFuente(fuente);
    const qint64 d = j->duracion() > 0 || m_segundos > 0 ? duracion() : 0;
    if (d > 0) {
        if (m_pendiente >= 0) {
            const qint64 objetivo = qint64(double(m_pendiente) / 1e6 * double(d));
            m_pendiente = -1;
            j->fijarPosicion(objetivo >= d - 150 ? 0 : objetivo);
        } else if (j->posicion() >= d - 150) {
            j->fijarPosicion(0); // a note played to its end starts over
        }
    }
    j->fijarVelocidad(velocidadDe(m_clave));
    j->tocar();
    m_esperando = 0;
    m_reloj.start();
    emit cambio();
}

void TaVozEnCurso::tic()
{
    TaJugador *j = m_jugador;
    if (!j || j->estado() != TaJugador::Estado::Sonando) {
        m_reloj.stop();
        return;
    }
    if (j->carga() == TaJugador::Carga::Fallo) {
        fallar(j->fuente().isLocalFile() && !m_url.isLocalFile());
        return;
    }
    if (j->carga() == TaJugador::Carga::Esperando || j->carga() == TaJugador::Carga::Cargando) {
        // Only consecutive buffering steps count: 50 steps of 200 ms make 10 s, and one step of
        // normal playback resets the count.
        if (++m_esperando >= kTicsEsperando) {
            fallar(false);
            return;
        }
    } else {
        m_esperando = 0;
    }
    // A note whose announced length is shorter than its audio ends at the announced length.
    if (m_segundos > 0 && j->posicion() >= qint64(m_segundos) * 1000 - 150) {
        j->detener();
        j->fijarPosicion(0);
        m_reloj.stop();
    }
    emit cambio();
}

// The new turn voids any copy still awaited. The key and URL stay, so the same note can be tried
// again with a new player.
void TaVozEnCurso::fallar(bool olvidarCopia)
{
    m_fallo = true;
    m_cargando = false;
    ++m_turno;
    m_reloj.stop();
    if (olvidarCopia)
        archivos().olvidar(m_url);
    soltarJugador();
    emit cambio();
}

void TaVozEnCurso::soltarJugador()
{
    // The pointer is cleared and the signals cut before detener(), so stopping cannot re-enter the
    // handlers. Deletion is deferred because this can run inside one of the player's own signals.
    if (TaJugador *j = m_jugador) {
        m_jugador = nullptr;
        j->disconnect(this);
        j->detener();
        j->deleteLater();
    }
}

void TaVozEnCurso::pausar()
{
    ++m_turno;
    m_cargando = false;
    if (m_jugador)
        m_jugador->pausar();
    m_reloj.stop();
    emit cambio();
}

bool TaVozEnCurso::alternar(const QString &clave, const QUrl &url, int segundos)
{
    // sonando() is also true while the copy is awaited, so a second press then cancels the start.
    if (clave == m_clave && sonando()) {
        pausar();
        return true;
    }
    return tocar(clave, url, segundos);
}

void TaVozEnCurso::buscar(double fraccion, const QString &clave)
{
    fraccion = std::clamp(fraccion, 0.0, 1.0);
    if (!clave.isEmpty() && clave != m_clave) {
        if (m_posiciones.size() >= kPosicionesRecordadas)
            m_posiciones.clear();
        m_posiciones.insert(clave, fraccion);
        emit cambio();
        return;
    }
    // The player's own length shows whether it can seek yet; the target uses duracion(), which
    // prefers the announced length, so 0.5 of a 30 s note is 15,000 ms.
    const qint64 d = m_jugador ? m_jugador->duracion() : 0;
    if (d > 0) {
        m_pendiente = -1;
        m_jugador->fijarPosicion(qint64(fraccion * double(duracion())));
    } else {
        m_pendiente = qint64(fraccion * 1e6);
    }
    emit cambio();
}

double TaVozEnCurso::siguienteVelocidad(const QString &clave)
{
    const QString nota = clave.isEmpty() ? m_clave : clave;
    const double antes = velocidadDe(nota);
    // The exact comparisons work because 1, 1.5 and 2 have exact binary values; any other speed
    // returns to 1.
    m_velocidad = antes == 1 ? 1.5 : (antes == 1.5 ? 2 : 1);
    if (!nota.isEmpty()) {
        // When the table is full it is emptied whole, and the forgotten notes follow the chosen
        // speed again.
        if (m_velocidades.size() >= kVelocidadesRecordadas)
            m_velocidades.clear();
        m_velocidades.insert(nota, m_velocidad);
    }
    if (m_jugador && nota == m_clave)
        m_jugador->fijarVelocidad(m_velocidad);
    emit cambio();
    return m_velocidad;
}

double TaVozEnCurso::velocidadDe(const QString &clave) const
{
    return clave.isEmpty() ? m_velocidad : m_velocidades.value(clave, m_velocidad);
}

void TaVozEnCurso::conocer(const QString &clave)
{
    if (clave.isEmpty() || m_velocidades.contains(clave))
        return;
    if (m_velocidades.size() >= kVelocidadesRecordadas)
        m_velocidades.clear();
    m_velocidades.insert(clave, m_velocidad);
}

void TaVozEnCurso::visibles(const QSet<QString> &claves)
{
    if (!m_clave.isEmpty() && !claves.contains(m_clave) && sonando())
        pausar();
}

bool TaVozEnCurso::sonando() const
{
    return m_cargando || (m_jugador && m_jugador->estado() == TaJugador::Estado::Sonando);
}

qint64 TaVozEnCurso::duracion() const
{
    if (m_segundos > 0)
        return qint64(m_segundos) * 1000;
    if (m_jugador && m_jugador->duracion() > 0)
        return m_jugador->duracion();
    // Never zero, so fraccion() can divide by it before any length is known.
    return 1000;
}

double TaVozEnCurso::fraccion() const
{
    // A pending seek wins over the player's position, so a scrub shows before the note has loaded.
    if (m_pendiente >= 0)
        return double(m_pendiente) / 1e6;
    if (!m_jugador)
        return 0;
    return std::clamp(double(m_jugador->posicion()) / double(std::max<qint64>(duracion(), 10)), 0.0, 1.0);
}

double TaVozEnCurso::fraccionDe(const QString &clave) const
{
    if (clave == m_clave)
        return fraccion();
    return m_posiciones.value(clave, 0);
}

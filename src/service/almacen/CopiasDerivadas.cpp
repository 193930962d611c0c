/*
 * Names, checks and encodes the reduced copies of stored objects, and runs the jobs that make them
 * on one background thread per lane. `encargar` puts a job either in the in-process deques or in a
 * shared queue, and the constructor used decides which of the two loops the threads run for the
 * object's whole life. `m_mutex` guards the deques, the flags and the running jobs' records; it is
 * released while a job or a shared queue call runs, and `m_cambio` announces changes to lanes,
 * heartbeats and waiters alike. The destructor raises the stop flags, wakes everybody and joins
 * the threads.
 */
#include "service/almacen/CopiasDerivadas.h"

#include "platform/base/Registro.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace service {

namespace derivadas {

namespace {

std::string minusculas(std::string s)
{
    // The lambda takes unsigned char because `std::tolower` is undefined for negative values,
    // which a plain char holding a UTF-8 byte can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string ultimoSegmento(const std::string &ruta)
{
    // "a/b/c.jpg" gives "c.jpg"; a path without a slash comes back whole, and one that ends in a
    // slash gives an empty name.
    const auto barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// A file name safe inside a quoted header parameter: printable ASCII, no quote or backslash.
std::string nombreLlano(const std::string &nombre)
{
    std::string s;
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores: año "1".html
    // turns into a__o '1'.html.
    for (unsigned char c : nombre) {
        if (c == '"')
            s += '\'';
        else if (c < 0x20 || c > 0x7E || c == '\\')
            s += '_';
        else
            s += char(c);
    }
    return s;
}

// An empty array means the encoder failed; `tipo` is written only on success, so it always matches
// the bytes returned.
QByteArray codificar(const QImage &imagen, std::string *tipo)
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    // Transparent pictures keep their transparency; the rest go as JPEG.
    const bool png = imagen.hasAlphaChannel();
    QImageWriter w(&b, png ? "png" : "jpeg");
    if (!png)
        w.setQuality(82);
    if (!w.write(png ? imagen : imagen.convertToFormat(QImage::Format_RGB32)))
        return {};
    *tipo = png ? "image/png" : "image/jpeg";
    return datos;
}

} // namespace

const std::vector<std::string> &sufijosImagen()
{
    // Smallest first: `deImagen` pairs these by index with its own table of side lengths, so a
    // suffix added or moved here needs the same change there.
    static const std::vector<std::string> s{"__256", "__400", "__1080"};
    return s;
}

bool esDerivada(const std::string &ruta)
{
    for (const std::string &s : sufijosImagen())
        if (ruta.ends_with(s))
            return true;
    return ruta.ends_with(kPoster) || ruta.ends_with(kVideoLigero);
}

std::vector<std::string> rutasDe(const std::string &ruta)
{
    std::vector<std::string> r;
    for (const std::string &s : sufijosImagen())
        r.push_back(ruta + s);
    r.push_back(ruta + kPoster);
    r.push_back(ruta + kVideoLigero);
    return r;
}

std::string carpetaDeTrabajo(const std::string &ruta)
{
    // FNV-1a, 64 bits: stable across builds and instances.
    std::uint64_t h = 1469598103934665603ULL;
    // Reading the bytes as unsigned keeps those above 0x7F from being sign-extended into the high
    // half of the hash, which would make the folder name depend on the platform's char type.
    for (unsigned char c : ruta) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Sixteen hexadecimal digits, padded with zeros, and the terminator.
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(h));
    return std::string("copias-") + texto;
}

std::string tipoBase(const std::string &tipo)
{
    // Without a ";" `find` gives npos and `substr` takes the whole string. " Text/HTML ;
    // charset=utf-8" is cut to " Text/HTML ", then trimmed and lowered to "text/html"; blanks
    // alone give an empty string.
    std::string s = tipo.substr(0, tipo.find(';'));
    const auto a = s.find_first_not_of(" \t");
    const auto b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : minusculas(s.substr(a, b - a + 1));
}

// Type and name are checked independently and either is enough: "Foto.SVG" stored as image/png
// still counts. Only the last extension is looked at, so "x.svg.txt" does not count by its name.
bool ejecutable(const std::string &ruta, const std::string &tipo)
{
    static const char *const kTipos[] = {"text/html", "application/xhtml+xml", "image/svg+xml", "text/xml",
                                         "application/xml"};
    const std::string base = tipoBase(tipo);
    for (const char *t : kTipos)
        if (base == t)
            return true;
    const std::string nombre = minusculas(ultimoSegmento(ruta));
    const auto punto = nombre.rfind('.');
    if (punto == std::string::npos)
        return false;
    const std::string ext = nombre.substr(punto + 1);
    for (const char *e : {"html", "htm", "xhtml", "xht", "shtml", "svg", "svgz", "xml"})
        if (ext == e)
            return true;
    return false;
}

std::string disposicionSegura(const std::string &ruta, const std::string &tipo, const std::string &pedida)
{
    if (!ejecutable(ruta, tipo))
        return pedida;
    // Whatever came before the first ";" was the disposition; its parameters (the names) stay.
    const auto pc = pedida.find(';');
    // `inline; filename="a.html"` becomes `attachment; filename="a.html"`. The search is
    // case-sensitive and starts at the first ";", so a bare "inline" falls through to the name
    // taken from the path.
    if (pc != std::string::npos && pedida.find("filename", pc) != std::string::npos)
        return "attachment" + pedida.substr(pc);
    return "attachment; filename=\"" + nombreLlano(ultimoSegmento(ruta)) + "\"";
}

std::vector<Copia> deImagen(const std::filesystem::path &archivo, qint64 maxPixeles)
{
    QImageReader lector(QString::fromStdString(archivo.string()));
    lector.setAutoTransform(true); // EXIF orientation
    // The size comes from the header, before any pixel is decoded, so an oversized picture is
    // refused cheaply. Some formats give no size here; those pass the check below and are held
    // back only by the allocation limit.
    const QSize tam = lector.size();
    if (!lector.canRead() || lector.format() == "svg" || lector.format() == "svgz")
        return {};
    // A picture without pixels (a header of 0 × 514 over a frame of 65535 × 40912) is no
    // picture: decoding it costs seconds of work for nothing to show.
    if (tam.isValid() && (tam.isEmpty() || qint64(tam.width()) * tam.height() > maxPixeles))
        return {};
    // Eight bytes a pixel, so a 16-bit picture within the pixel cap still decodes; never above
    // the reader's own limit (0 is none).
    const qint64 limite = ((maxPixeles * 8) >> 20) + 1;
    // Qt counts this limit in megabytes: 100,000,000 pixels give 800,000,000 bytes, 762 after the
    // shift and 763 with the one added to cover the remainder.
    lector.setAllocationLimit(int(lector.allocationLimit() > 0 ? std::min<qint64>(limite, lector.allocationLimit()) : std::min<qint64>(limite, INT_MAX)));
    QImage imagen = lector.read();
    if (imagen.isNull())
        return {};
    std::vector<Copia> copias;
    // From the largest rung down, each made from the one above: a small copy of a large
    // picture then costs little more than the large one.
    const auto &sufijos = sufijosImagen();
    // The longest sides, in the same order as `sufijosImagen`.
    const int lados[] = {256, 400, 1080};
    QImage fuente = imagen;
    // A 4000 × 3000 picture gives 1080 × 810, then 400 × 300 from that, then 256 × 192. One of 300
    // × 150 is encoded unscaled for the two larger rungs and shrinks to 256 × 128 for the last, so
    // every rung exists even for a small original.
    for (int i = int(sufijos.size()) - 1; i >= 0; --i) {
        const int lado = lados[i];
        QImage copia = fuente;
        if (std::max(fuente.width(), fuente.height()) > lado)
            copia = fuente.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Copia c;
        c.sufijo = sufijos[size_t(i)];
        // One failed rung discards them all: the caller gets the full set or nothing.
        c.datos = codificar(copia, &c.tipo);
        if (c.datos.isEmpty())
            return {};
        // Inserting at the front undoes the downward walk, so the result runs from the smallest
        // copy to the largest.
        copias.insert(copias.begin(), std::move(c));
        fuente = copia;
    }
    return copias;
}

} // namespace derivadas

namespace {

// Milliseconds of the steady clock, so a change of the system time cannot reorder turns. The
// values mean something only within this process.
qint64 ahoraMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CopiasDerivadas::CopiasDerivadas(Trabajo trabajo, std::vector<int> esperasMs)
    : m_trabajo(std::move(trabajo)), m_esperas(std::move(esperasMs))
{
    arrancar();
}

CopiasDerivadas::CopiasDerivadas(Trabajo trabajo, std::unique_ptr<ColaCompartida> cola, std::vector<int> esperasMs,
                                 std::chrono::milliseconds sondeo)
    : m_trabajo(std::move(trabajo)), m_esperas(std::move(esperasMs)), m_compartida(std::move(cola)), m_sondeo(sondeo)
{
    arrancar();
}

// Must come last in construction: the threads use the job, the pauses and the queue from their
// first moment.
void CopiasDerivadas::arrancar()
{
    for (int c = 0; c < kCarriles; ++c)
        m_hilos.emplace_back([this, c] { m_compartida ? bucleCompartido(c) : bucle(c); });
}

CopiasDerivadas::~CopiasDerivadas()
{
    {
        // `m_parar` changes under the mutex because the wait conditions read it there; `m_parando`
        // is its atomic twin, which a running local job can poll without the lock. The joins below
        // happen after the lock is released, since a lane needs it to finish.
        std::lock_guard l(m_mutex);
        m_parar = true;
        m_parando = true;
        for (auto &cola : m_cola)
            cola.clear();
    }
    m_cambio.notify_all();
    for (std::thread &h : m_hilos)
        h.join();
}

void CopiasDerivadas::alRelevar(Relevo relevo)
{
    std::lock_guard l(m_mutex);
    m_relevo = std::move(relevo);
}

void CopiasDerivadas::encargar(const std::string &ruta, derivadas::Clase clase, const std::string &dueno)
{
    const int carril = clase == derivadas::Clase::video ? 1 : 0;
    if (m_compartida) {
        // Stored before the flag is raised, so a lane woken by it finds the job. A failure to
        // store is only logged; the caller is not told.
        if (!m_compartida->encargar(ruta, clase, dueno))
            qCWarning(lcService) << "Copias reducidas: no se pudo encargar" << QString::fromStdString(ruta);
        {
            std::lock_guard l(m_mutex);
            m_avisado[carril] = true;
        }
        m_cambio.notify_all();
        return;
    }
    {
        std::lock_guard l(m_mutex);
        if (m_parar)
            return;
        std::deque<Pendiente> &cola = m_cola[carril];
        // Uploaded again as the other kind: the newest upload says which lane.
        std::deque<Pendiente> &otra = m_cola[1 - carril];
        // Only waiting jobs are removed; one already running in the other lane has left its deque
        // and goes on.
        otra.erase(std::remove_if(otra.begin(), otra.end(), [&](const Pendiente &p) { return p.ruta == ruta; }), otra.end());
        // One job per path: the one queued reads the newest bytes when it runs.
        for (Pendiente &p : cola)
            if (p.ruta == ruta) {
                // The tries start over and any retry pause is cancelled, but the entry keeps its
                // turn and its owner. A path whose job is already running is not found here and is
                // queued again, so bytes that arrived during the run are covered.
                p.intento = 0;
                p.desde = std::chrono::steady_clock::now();
                return;
            }
        // Its turn: now, or after the last one this person has waiting or running.
        qint64 turno = ahoraMs();
        // If A queues three jobs at time T, they get T, T + 24 h and T + 48 h; B, arriving five
        // seconds later, gets T + 5 s and goes before A's second. Turns only order jobs and delay
        // none: `desde` decides when one may run.
        for (const Pendiente &p : cola)
            if (p.dueno == dueno)
                turno = std::max(turno, p.turno + kSeparacionTurnosMs);
        // The running job is no longer in the deque; without this check its owner would pass for a
        // newcomer with the next one.
        if (m_ocupado[carril] && m_enCurso[carril].dueno == dueno)
            turno = std::max(turno, m_enCurso[carril].turno + kSeparacionTurnosMs);
        cola.push_back({ruta, 0, std::chrono::steady_clock::now(), dueno, turno});
    }
    m_cambio.notify_all();
}

bool CopiasDerivadas::esperarOcio(int ms)
{
    // Reads the busy flags, so it must be called with `m_mutex` held.
    auto ocioso = [this] {
        return std::none_of(std::begin(m_ocupado), std::end(m_ocupado), [](bool b) { return b; });
    };
    if (m_compartida) {
        // Done when the shared queue is empty: every instance's jobs, not only this one's.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock l(m_mutex);
        while (true) {
            // The queue is asked without the lock, which lanes and heartbeats need meanwhile. A
            // count of -1 (unreadable) is not zero, so it never passes for empty.
            l.unlock();
            const bool vacia = m_compartida->pendientes() == 0;
            l.lock();
            // Both conditions are needed: a finished job leaves the shared queue a moment before
            // its lane clears its busy flag.
            if (vacia && ocioso())
                return true;
            if (std::chrono::steady_clock::now() >= fin)
                return false;
            // Makes idle lanes look for work now instead of sleeping out `m_sondeo`. The short
            // wait below is a poll, because jobs finished by other instances do not signal this
            // `m_cambio`.
            for (bool &a : m_avisado)
                a = true;
            m_cambio.notify_all();
            m_cambio.wait_for(l, std::chrono::milliseconds(20));
        }
    }
    std::unique_lock l(m_mutex);
    return m_cambio.wait_for(l, std::chrono::milliseconds(ms), [&] {
        return std::all_of(std::begin(m_cola), std::end(m_cola), [](const auto &c) { return c.empty(); }) && ocioso();
    });
}

void CopiasDerivadas::bucle(int carril)
{
    std::deque<Pendiente> &cola = m_cola[carril];
    std::unique_lock l(m_mutex);
    while (!m_parar) {
        // The due job whose turn comes first (the oldest of equal turns).
        const auto ahora = std::chrono::steady_clock::now();
        auto listo = cola.end();
        for (auto it = cola.begin(); it != cola.end(); ++it)
            if (it->desde <= ahora && (listo == cola.end() || it->turno < listo->turno))
                listo = it;
        if (listo == cola.end()) {
            if (cola.empty()) {
                // No condition is needed on this wait: after any wake-up, spurious ones included,
                // the loop checks the stop flag and searches the deque afresh.
                m_cambio.wait(l);
            } else {
                // Nothing is due yet, so it sleeps until the earliest due time; a new job's
                // notification ends the sleep sooner.
                const auto proximo = std::min_element(cola.begin(), cola.end(), [](const Pendiente &a, const Pendiente &b) {
                                         return a.desde < b.desde;
                                     })->desde;
                m_cambio.wait_until(l, proximo);
            }
            continue;
        }
        // Taken out before unlocking, because `encargar` may change the deque during the run and
        // invalidate the iterator.
        Pendiente p = std::move(*listo);
        cola.erase(listo);
        m_ocupado[carril] = true;
        m_enCurso[carril] = p;
        l.unlock();
        Resultado r = Resultado::hecho;
        try {
            r = m_trabajo(p.ruta, m_parando);
        } catch (const std::exception &e) {
            qCWarning(lcService) << "Copias reducidas: fallo inesperado:" << e.what();
            r = Resultado::reintentar;
        }
        l.lock();
        m_ocupado[carril] = false;
        if (r == Resultado::reintentar && !m_parar) {
            // `intento` counts the failed runs before this one. With pauses of 2000, 10000 and
            // 60000 ms, run 0 is retried after 2 s, run 1 after 10 s and run 2 after 60 s; when
            // run 3 fails the job is dropped, four runs in all.
            if (p.intento < int(m_esperas.size())) {
                // If the path was queued again in this lane during the run, that entry already
                // starts from zero tries and replaces this retry.
                const bool yaEnCola = std::any_of(cola.begin(), cola.end(), [&](const Pendiente &q) { return q.ruta == p.ruta; });
                if (!yaEnCola)
                    cola.push_back({p.ruta, p.intento + 1,
                                    std::chrono::steady_clock::now() + std::chrono::milliseconds(m_esperas[size_t(p.intento)]),
                                    p.dueno, p.turno});
            } else {
                qCWarning(lcService) << "Copias reducidas: se deja de intentar" << QString::fromStdString(p.ruta);
            }
        }
        // Besides the lanes, this wakes `esperarOcio`, whose condition depends on the deques and
        // the busy flags.
        m_cambio.notify_all();
    }
}

} // namespace service

namespace service {

// The job runs on the lane's own thread while a second thread, `latido`, keeps the claim alive.
// `latido` holds references to the locals here, so it must be joined before returning. When the
// result is false, `*r` is not to be acted on.
bool CopiasDerivadas::correrCompartido(const ColaCompartida::Encargo &e, Resultado *r)
{
    // The claim's lease is renewed a few times per lease while the job runs; once it is lost
    // (another instance took the job over) the job stops.
    std::atomic<bool> parar = false;
    std::atomic<bool> perdido = false;
    bool terminado = false;
    // A lease of 30 s is renewed every 10 s, which leaves room for a late renewal; the 10 ms floor
    // keeps a tiny lease from turning the loop into a busy one.
    const auto periodo = std::max(std::chrono::milliseconds(10), m_compartida->plazo() / 3);
    std::thread latido([&] {
        std::unique_lock l(m_mutex);
        while (!terminado) {
            // True means the job ended or the worker is stopping; false means a full period went
            // by and the claim is due for renewal.
            if (m_cambio.wait_for(l, periodo, [&] { return terminado || m_parar; })) {
                if (terminado)
                    break;
                parar = true; // the worker is stopping
                m_cambio.wait(l, [&] { return terminado; });
                break;
            }
            l.unlock();
            const bool nuestro = m_compartida->renovar(e);
            l.lock();
            if (!nuestro) {
                qCWarning(lcService) << "Copias reducidas: otra instancia tomó" << QString::fromStdString(e.ruta);
                perdido = true;
                parar = true;
                m_cambio.wait(l, [&] { return terminado; });
                break;
            }
        }
    });
    // A `std::exception` becomes a retry instead of leaving the function, since destroying the
    // still joinable `latido` would end the process.
    try {
        *r = m_trabajo(e.ruta, parar);
    } catch (const std::exception &ex) {
        qCWarning(lcService) << "Copias reducidas: fallo inesperado:" << ex.what();
        *r = Resultado::reintentar;
    }
    {
        // Set under the mutex so that `latido` cannot miss the notification between testing its
        // condition and going to sleep.
        std::lock_guard l(m_mutex);
        terminado = true;
    }
    m_cambio.notify_all();
    latido.join();
    return !perdido;
}

void CopiasDerivadas::bucleCompartido(int carril)
{
    // The same lane numbering as in `encargar`: 1 is video, 0 pictures.
    const derivadas::Clase clase = carril == 1 ? derivadas::Clase::video : derivadas::Clase::imagen;
    // The first try plus one after each pause: three pauses allow four tries.
    const int intentos = int(m_esperas.size()) + 1;
    std::unique_lock l(m_mutex);
    while (!m_parar) {
        l.unlock();
        std::optional<ColaCompartida::Encargo> e = m_compartida->reclamar(clase);
        l.lock();
        if (!e) {
            m_cambio.notify_all();
            // A job queued here while `reclamar` ran unlocked has already set `m_avisado`, so the
            // wait returns at once and the job does not sit until the next poll.
            m_cambio.wait_for(l, m_sondeo, [&] { return m_parar || m_avisado[carril]; });
            m_avisado[carril] = false;
            continue;
        }
        // The stop may have come while the claim was being made. The claim already counted a try
        // that never ran, so it is handed back with one fewer and no pause.
        if (m_parar) {
            l.unlock();
            m_compartida->aplazar(*e, e->intento - 1, 0); // another instance takes it
            l.lock();
            break;
        }
        m_ocupado[carril] = true;
        // Copied under the lock, so the call below can run unlocked even if `alRelevar` replaces
        // the function.
        const Relevo relevo = m_relevo;
        l.unlock();
        if (e->intento > intentos) {
            // Every try so far ended with its instance (a job that kills whoever runs it).
            qCWarning(lcService) << "Copias reducidas: se deja de intentar" << QString::fromStdString(e->ruta);
            m_compartida->terminar(*e);
        } else {
            // Runs before the job, so what the previous holder left is dealt with before new
            // copies are made.
            if (!e->anterior.empty() && relevo)
                relevo(e->ruta, e->anterior);
            Resultado r = Resultado::hecho;
            // The order of the cases matters. A lost claim leaves the queue untouched, as the
            // entry is now someone else's; stopping comes before the result, since a job told to
            // stop may return either value. Otherwise, with pauses of 2000, 10000 and 60000 ms, a
            // failed try 1 waits `m_esperas[0]`, 2 s, and a failed try 4 removes the job.
            const bool nuestro = correrCompartido(*e, &r);
            if (!nuestro) {
                // another instance holds it now
            } else if (m_parando)
                m_compartida->aplazar(*e, e->intento - 1, 0); // cut short: another instance makes them
            else if (r == Resultado::hecho)
                m_compartida->terminar(*e);
            else if (e->intento < intentos)
                m_compartida->aplazar(*e, e->intento, m_esperas[size_t(e->intento - 1)]);
            else {
                qCWarning(lcService) << "Copias reducidas: se deja de intentar" << QString::fromStdString(e->ruta);
                m_compartida->terminar(*e);
            }
        }
        l.lock();
        m_ocupado[carril] = false;
        m_cambio.notify_all();
    }
}

} // namespace service

#include "service/CopiasDerivadas.h"

#include "platform/base/Registro.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>

namespace service {

namespace derivadas {

namespace {

std::string minusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string ultimoSegmento(const std::string &ruta)
{
    const auto barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// A file name safe inside a quoted header parameter: printable ASCII, no quote or backslash.
std::string nombreLlano(const std::string &nombre)
{
    std::string s;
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

std::string tipoBase(const std::string &tipo)
{
    std::string s = tipo.substr(0, tipo.find(';'));
    const auto a = s.find_first_not_of(" \t");
    const auto b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : minusculas(s.substr(a, b - a + 1));
}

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
    if (pc != std::string::npos && pedida.find("filename", pc) != std::string::npos)
        return "attachment" + pedida.substr(pc);
    return "attachment; filename=\"" + nombreLlano(ultimoSegmento(ruta)) + "\"";
}

std::vector<Copia> deImagen(const std::filesystem::path &archivo, qint64 maxPixeles)
{
    QImageReader lector(QString::fromStdString(archivo.string()));
    lector.setAutoTransform(true); // EXIF orientation
    const QSize tam = lector.size();
    if (!lector.canRead() || lector.format() == "svg" || lector.format() == "svgz")
        return {};
    if (tam.isValid() && qint64(tam.width()) * tam.height() > maxPixeles)
        return {};
    QImage imagen = lector.read();
    if (imagen.isNull())
        return {};
    std::vector<Copia> copias;
    // From the largest rung down, each made from the one above: a small copy of a large
    // picture then costs little more than the large one.
    const auto &sufijos = sufijosImagen();
    const int lados[] = {256, 400, 1080};
    QImage fuente = imagen;
    for (int i = int(sufijos.size()) - 1; i >= 0; --i) {
        const int lado = lados[i];
        QImage copia = fuente;
        if (std::max(fuente.width(), fuente.height()) > lado)
            copia = fuente.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Copia c;
        c.sufijo = sufijos[size_t(i)];
        c.datos = codificar(copia, &c.tipo);
        if (c.datos.isEmpty())
            return {};
        copias.insert(copias.begin(), std::move(c));
        fuente = copia;
    }
    return copias;
}

} // namespace derivadas

CopiasDerivadas::CopiasDerivadas(Trabajo trabajo, std::vector<int> esperasMs)
    : m_trabajo(std::move(trabajo)), m_esperas(std::move(esperasMs))
{
    m_hilo = std::thread([this] { bucle(); });
}

CopiasDerivadas::~CopiasDerivadas()
{
    {
        std::lock_guard l(m_mutex);
        m_parar = true;
        m_parando = true;
        m_cola.clear();
    }
    m_cambio.notify_all();
    m_hilo.join();
}

CopiasDerivadas::CopiasDerivadas(Trabajo trabajo, std::unique_ptr<ColaCompartida> cola, std::vector<int> esperasMs,
                                 std::chrono::milliseconds sondeo)
    : m_trabajo(std::move(trabajo)), m_esperas(std::move(esperasMs)), m_compartida(std::move(cola)), m_sondeo(sondeo)
{
    m_hilo = std::thread([this] { bucleCompartido(); });
}

void CopiasDerivadas::encargar(const std::string &ruta)
{
    if (m_compartida) {
        if (!m_compartida->encargar(ruta))
            qCWarning(lcService) << "Copias reducidas: no se pudo encargar" << QString::fromStdString(ruta);
        {
            std::lock_guard l(m_mutex);
            m_avisado = true;
        }
        m_cambio.notify_all();
        return;
    }
    {
        std::lock_guard l(m_mutex);
        if (m_parar)
            return;
        // One job per path: the one queued reads the newest bytes when it runs.
        for (Pendiente &p : m_cola)
            if (p.ruta == ruta) {
                p.intento = 0;
                p.desde = std::chrono::steady_clock::now();
                return;
            }
        m_cola.push_back({ruta, 0, std::chrono::steady_clock::now()});
    }
    m_cambio.notify_all();
}

bool CopiasDerivadas::esperarOcio(int ms)
{
    if (m_compartida) {
        // Done when the shared queue is empty: every instance's jobs, not only this one's.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock l(m_mutex);
        while (true) {
            l.unlock();
            const bool vacia = m_compartida->pendientes() == 0;
            l.lock();
            if (vacia && !m_ocupado)
                return true;
            if (std::chrono::steady_clock::now() >= fin)
                return false;
            m_avisado = true;
            m_cambio.notify_all();
            m_cambio.wait_for(l, std::chrono::milliseconds(20));
        }
    }
    std::unique_lock l(m_mutex);
    return m_cambio.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_cola.empty() && !m_ocupado; });
}

void CopiasDerivadas::bucle()
{
    std::unique_lock l(m_mutex);
    while (!m_parar) {
        const auto ahora = std::chrono::steady_clock::now();
        auto listo = std::find_if(m_cola.begin(), m_cola.end(), [&](const Pendiente &p) { return p.desde <= ahora; });
        if (listo == m_cola.end()) {
            if (m_cola.empty()) {
                m_cambio.wait(l);
            } else {
                const auto proximo = std::min_element(m_cola.begin(), m_cola.end(), [](const Pendiente &a, const Pendiente &b) {
                                         return a.desde < b.desde;
                                     })->desde;
                m_cambio.wait_until(l, proximo);
            }
            continue;
        }
        Pendiente p = std::move(*listo);
        m_cola.erase(listo);
        m_ocupado = true;
        l.unlock();
        Resultado r = Resultado::hecho;
        try {
            r = m_trabajo(p.ruta, m_parando);
        } catch (const std::exception &e) {
            qCWarning(lcService) << "Copias reducidas: fallo inesperado:" << e.what();
            r = Resultado::reintentar;
        }
        l.lock();
        m_ocupado = false;
        if (r == Resultado::reintentar && !m_parar) {
            if (p.intento < int(m_esperas.size())) {
                const bool yaEnCola = std::any_of(m_cola.begin(), m_cola.end(), [&](const Pendiente &q) { return q.ruta == p.ruta; });
                if (!yaEnCola)
                    m_cola.push_back({p.ruta, p.intento + 1,
                                      std::chrono::steady_clock::now() + std::chrono::milliseconds(m_esperas[size_t(p.intento)])});
            } else {
                qCWarning(lcService) << "Copias reducidas: se deja de intentar" << QString::fromStdString(p.ruta);
            }
        }
        m_cambio.notify_all();
    }
}

} // namespace service

namespace service {

void CopiasDerivadas::bucleCompartido()
{
    std::unique_lock l(m_mutex);
    while (!m_parar) {
        l.unlock();
        std::optional<ColaCompartida::Encargo> e = m_compartida->reclamar();
        l.lock();
        if (!e) {
            m_cambio.notify_all();
            m_cambio.wait_for(l, m_sondeo, [this] { return m_parar || m_avisado; });
            m_avisado = false;
            continue;
        }
        if (m_parar) {
            l.unlock();
            m_compartida->aplazar(*e, e->intento, 0); // another instance takes it
            l.lock();
            break;
        }
        m_ocupado = true;
        l.unlock();
        Resultado r = Resultado::hecho;
        try {
            r = m_trabajo(e->ruta, m_parando);
        } catch (const std::exception &ex) {
            qCWarning(lcService) << "Copias reducidas: fallo inesperado:" << ex.what();
            r = Resultado::reintentar;
        }
        if (m_parando)
            m_compartida->aplazar(*e, e->intento, 0); // cut short: another instance makes them
        else if (r == Resultado::hecho)
            m_compartida->terminar(*e);
        else if (e->intento < int(m_esperas.size()))
            m_compartida->aplazar(*e, e->intento + 1, m_esperas[size_t(e->intento)]);
        else {
            qCWarning(lcService) << "Copias reducidas: se deja de intentar" << QString::fromStdString(e->ruta);
            m_compartida->terminar(*e);
        }
        l.lock();
        m_ocupado = false;
        m_cambio.notify_all();
    }
}

} // namespace service

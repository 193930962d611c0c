// The smaller copies of stored pictures and videos (CopiasDerivadas.h): queued after an upload and
// made beside the original.
#include "service/almacen/Almacen.h"

#include "platform/base/Registro.h"
#include "service/almacen/AlmacenArchivos.h"
#include "service/cuentas/Tokens.h"

#include <algorithm>

namespace service {

namespace fs = std::filesystem;
using namespace almacen;

void Almacen::trasSubir(const Subida &s)
{
    if (!s.error.empty() || derivadas::esDerivada(s.metadatos.ruta) || !opciones().copiasDerivadas)
        return;
    const std::string base = derivadas::tipoBase(s.metadatos.tipo);
    const bool video = base.starts_with("video/") || base == "application/mxf";
    // Turns are taken between the people who uploaded.
    if ((base.starts_with("image/") && base != "image/svg+xml") || video)
        m_copias->encargar(s.metadatos.ruta, video ? derivadas::Clase::video : derivadas::Clase::imagen,
                           s.metadatos.subidoPor);
}

bool Almacen::esperarCopias(int ms)
{
    return m_copias->esperarOcio(ms);
}

CopiasDerivadas::Resultado Almacen::hacerDerivadas(const std::string &ruta, const std::atomic<bool> *parar)
{
    using R = CopiasDerivadas::Resultado;
    std::optional<std::pair<MetadatosObjeto, std::string>> original;
    {
        std::lock_guard l(m_mutex);
        original = leerMeta(ruta);
    }
    if (!original)
        return R::hecho; // deleted meanwhile
    const MetadatosObjeto &o = original->first;
    const std::string base = derivadas::tipoBase(o.tipo);
    const bool video = base.starts_with("video/") || base == "application/mxf";
    // Already made from these bytes: nothing to do (a retry, or the same job queued again).
    const std::vector<std::string> esperadas =
        video ? std::vector<std::string>{derivadas::kPoster, derivadas::kVideoLigero} : derivadas::sufijosImagen();
    if (std::all_of(esperadas.begin(), esperadas.end(), [&](const std::string &sufijo) {
            auto hecha = metadatos(ruta + sufijo);
            return hecha && hecha->actualizadoMs >= o.actualizadoMs;
        }))
        return R::hecho;

    // Made in a process of its own, in a folder of this run's (cleared whatever happens).
    const fs::path carpeta = carpetaTemporal() / (derivadas::carpetaDeTrabajo(ruta) + "-" + Tokens::idAleatorio(8));
    if (!crearCarpeta(carpeta))
        return R::reintentar;
    struct Limpia {
        fs::path carpeta;
        ~Limpia()
        {
            std::error_code ec;
            fs::remove_all(carpeta, ec);
        }
    } limpia{carpeta};
    derivadas::Aparte hechas =
        derivadas::copiasAparte(video ? derivadas::Clase::video : derivadas::Clase::imagen, archivoDatos(ruta), carpeta, parar);
    std::vector<derivadas::Copia> &copias = hechas.copias;
    if (parar && parar->load())
        return R::hecho; // stopping: made again when the object is uploaded again
    if (hechas.fallo) {
        qCWarning(lcService) << "Copias reducidas: el proceso que las hacía acabó mal con" << QString::fromStdString(ruta)
                             << QString::fromStdString(hechas.porque);
        return R::reintentar;
    }
    if (copias.empty()) {
        qCInfo(lcService) << "Copias reducidas: no se pudieron hacer de" << QString::fromStdString(ruta)
                          << QString::fromStdString(hechas.porque);
        return R::hecho; // not a picture or video that can be read: trying again changes nothing
    }

    R resultado = R::hecho;
    for (derivadas::Copia &c : copias) {
        fs::path temporal = c.archivo;
        qint64 tamano = 0;
        std::error_code ec;
        if (temporal.empty()) {
            temporal = carpetaTemporal() / ("copia-" + Tokens::idAleatorio(16));
            if (escribirArchivo(temporal, c.datos.constData(), std::size_t(c.datos.size())) != 0) {
                resultado = R::reintentar;
                continue;
            }
            tamano = c.datos.size();
        } else {
            tamano = static_cast<qint64>(fs::file_size(temporal, ec));
        }
        // The original replaced or deleted since it was read: these copies are of old bytes.
        auto ahora = metadatos(ruta);
        if (!ahora || ahora->actualizadoMs != o.actualizadoMs) {
            fs::remove(temporal, ec);
            continue;
        }
        MetadatosObjeto pedidos;
        pedidos.tipo = c.tipo;
        pedidos.cacheControl = o.cacheControl;
        Subida s = colocar(ruta + c.sufijo, temporal, tamano, pedidos, o.subidoPor, &original->second);
        if (!s.error.empty()) {
            fs::remove(temporal, ec);
            qCWarning(lcService) << "Copias reducidas: no se pudo guardar" << QString::fromStdString(c.sufijo)
                                 << QString::fromStdString(s.error);
            // A full quota stays full for a while; anything else may pass next time.
            if (s.http != 507 && s.http != 409)
                resultado = R::reintentar;
        }
    }
    for (derivadas::Copia &c : copias)
        if (!c.archivo.empty()) {
            std::error_code ec;
            fs::remove(c.archivo, ec);
        }
    if (!metadatos(ruta)) // deleted while the copies were stored
        for (const std::string &d : derivadas::rutasDe(ruta))
            borrarUno(d);
    return resultado;
}

} // namespace service

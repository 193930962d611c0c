#pragma once
// An object storage in a temporary folder, asked as the endpoint would ask it.
#include "service/almacen/Almacen.h"

#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <fstream>
#include <set>

namespace almacen_prueba {

using service::Almacen;
using service::Identidad;
using service::OpcionesAlmacen;
using service::PeticionHttp;
using service::RespuestaHttp;


inline const std::string kPrefijo = "http://127.0.0.1:4000/almacen/o/";

// An object storage in a temporary folder whose company members are a set of member
// document paths ("empresas/e1/usuarios/u1"); u1 is a member of e1.
struct AlmacenPrueba {
    QTemporaryDir dir;
    std::set<std::string> miembros{"empresas/e1/usuarios/u1"};
    std::unique_ptr<Almacen> almacen = abrir();

    std::filesystem::path carpeta() const { return dir.path().toStdString(); }
    std::unique_ptr<Almacen> abrir(OpcionesAlmacen opciones = {})
    {
        auto a = std::make_unique<Almacen>(carpeta(), kPrefijo, opciones);
        a->ponerExiste([this](const db::Path &doc) { return miembros.count(doc.toString()) > 0; });
        return a;
    }

    RespuestaHttp pedir(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo = {},
                        QList<QPair<QByteArray, QByteArray>> cabeceras = {}, Identidad quien = Identidad::usuario("u1"),
                        const QString &cuerpoEnArchivo = {})
    {
        PeticionHttp p;
        p.metodo = metodo;
        const QUrl url(ruta);
        p.ruta = url.path(QUrl::FullyDecoded);
        p.consulta = QUrlQuery(url);
        p.cabeceras = cabeceras;
        p.cuerpo = cuerpo;
        p.cuerpoEnArchivo = cuerpoEnArchivo;
        p.identidad = quien;
        return almacen->manejar(p);
    }
    // The path and query a download URL asks for, as the endpoint would route it.
    QString rutaDe(const std::string &urlDescarga) const
    {
        const QUrl u(QString::fromStdString(urlDescarga));
        return u.path(QUrl::FullyEncoded) + "?" + u.query(QUrl::FullyEncoded);
    }
    // A body the endpoint streamed into a file of the storage's temporary folder.
    QString cuerpoEnArchivo(const QByteArray &datos)
    {
        const auto ruta = almacen->carpetaTemporal() / ("cuerpo-" + std::to_string(++m_cuerpos));
        std::ofstream(ruta, std::ios::binary).write(datos.constData(), datos.size());
        return QString::fromStdString(ruta.string());
    }

private:
    int m_cuerpos = 0;
};

inline std::string mensaje(const RespuestaHttp &r)
{
    auto j = nlohmann::json::parse(r.cuerpo.toStdString(), nullptr, false);
    return j.is_object() ? j["error"].value("message", std::string()) : std::string();
}

inline mode_t modo(const std::filesystem::path &p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline QByteArray cabecera(const RespuestaHttp &r, const QByteArray &nombre)
{
    for (const auto &[k, v] : r.cabeceras)
        if (k.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}


} // namespace almacen_prueba

/*
 * Reads expired stories from the store in pages, deletes each page in one transaction tied to the
 * versions read, and only then removes the photos those stories stored. The pass, caducarVencidas,
 * is handed to m_pasadas as a callback and tells it when there will next be work; arrancar and
 * detener only drive m_pasadas. Whether a photo goes is settled in borrarFoto, from the story's
 * own fields, the path rutaDeFoto extracts and the stored object's metadata.
 */
#include "service/derivaciones/CaducidadHistorias.h"

#include "platform/base/Registro.h"
#include "service/almacen/Almacen.h"
#include "service/Servicio.h"

#include <QUrl>

#include <algorithm>

namespace service {

namespace {

constexpr int kPorPasada = 200;

std::string textoDe(const db::Document &d, std::string_view campo)
{
    const db::Value *v = d.get(campo);
    return v && v->isString() ? v->stringValue() : std::string();
}

db::Timestamp marcaDe(const QDateTime &f)
{
    return db::Timestamp::fromMillis(f.toMSecsSinceEpoch());
}

// A collection-group query matches collections named historias at any depth, so this limits
// deletion to paths shaped like empresas/e1/historias/h1.
bool esHistoria(const db::Path &p)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "historias";
}

} // namespace

CaducidadHistorias::CaducidadHistorias(Servicio &servicio, Almacen *almacen)
    : m_servicio(servicio), m_almacen(almacen),
      m_pasadas(servicio, "historias", [this](const QDateTime &ahora) { return caducarVencidas(ahora); })
{
}

CaducidadHistorias::~CaducidadHistorias()
{
    detener();
}

void CaducidadHistorias::arrancar()
{
    m_pasadas.arrancar();
}

void CaducidadHistorias::detener()
{
    m_pasadas.detener();
}

std::string CaducidadHistorias::rutaDeFoto(const std::string &url)
{
    static constexpr std::string_view kObjetos = "/almacen/o/";
    const std::size_t i = url.find(kObjetos);
    if (i == std::string::npos)
        return {};
    // The query is cut off before decoding: empresas%2Fe1%2Fhistorias%2Ff.jpg?token=x gives
    // empresas/e1/historias/f.jpg. Decoded first, an escaped ? or # inside a name would end the
    // path early.
    std::string resto = url.substr(i + kObjetos.size());
    resto = resto.substr(0, resto.find_first_of("?#"));
    const QString ruta = QUrl::fromPercentEncoding(QByteArray::fromStdString(resto));
    return ruta.toStdString();
}

void CaducidadHistorias::borrarFoto(const db::Document &historia)
{
    if (!m_almacen)
        return;
    const std::string url = textoDe(historia, "url");
    const std::string autor = textoDe(historia, "autorUid");
    if (url.empty() || autor.empty())
        return;
    const std::string ruta = rutaDeFoto(url);
    const std::string carpeta = "empresas/" + std::string(historia.path().segment(1)) + "/historias/";
    // The object must lie directly in the folder: empresas/e1/historias/f.jpg passes, while the
    // bare folder, another company's path and empresas/e1/historias/x/f.jpg are left alone.
    if (ruta.size() <= carpeta.size() || ruta.compare(0, carpeta.size(), carpeta) != 0 ||
        ruta.find("/", carpeta.size()) != std::string::npos || !Almacen::rutaValida(ruta))
        return;
    const std::optional<MetadatosObjeto> meta = m_almacen->metadatos(ruta);
    if (!meta || meta->subidoPor != autor)
        return;
    if (!m_almacen->borrar(ruta))
        qCWarning(lcService, "historias: no se pudo borrar la foto %s", ruta.c_str());
}

std::optional<QDateTime> CaducidadHistorias::caducarVencidas(const QDateTime &ahora)
{
    const Identidad servidor = Identidad::delServidor();
    const db::FieldPath expira = db::FieldPath::field("expira");
    const db::Query vencidas = db::Query::collectionGroup("historias")
                                   .where(expira, db::Operator::LessOrEqual, db::Value(marcaDe(ahora)))
                                   .orderBy(expira)
                                   .limit(kPorPasada);
    // Bounds a pass to 10 rounds of 200, 2000 stories at most; a round whose commit fails uses up
    // one of them.
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        auto r = m_servicio.consultarAhora(servidor, vencidas);
        if (!r.ok()) {
            qCWarning(lcService) << "historias: no se pudieron leer las caducadas:" << r.error().message().c_str();
            // A failed read asks for another pass in 30 seconds, since returning nothing would
            // mean that no expiry is pending.
            return ahora.addSecs(30);
        }
        std::vector<db::Document> borrar;
        for (db::Document &d : *r)
            if (esHistoria(d.path()))
                borrar.push_back(std::move(d));
        if (borrar.empty())
            break;
        // Deleted whole or not at all, each as it was read: a story that changed since comes
        // back at the next round.
        db::Transaction tx;
        for (const db::Document &d : borrar) {
            tx.reads.push_back(db::ReadVersion{d.path(), d.updateTime()});
            tx.writes.mutations.push_back(db::Mutation::deleteDocument(d.path()));
        }
        auto c = m_servicio.confirmarAhora(servidor, std::move(tx));
        if (!c.ok()) {
            // Aborted is the expected result when a story changed after it was read, so it is not
            // logged; whatever the error, the next round queries afresh.
            if (c.error().code() != db::Code::Aborted)
                qCWarning(lcService) << "historias: no se borraron las caducadas:" << c.error().message().c_str();
            continue;
        }
        // The objects once the documents are gone: a failed commit leaves every photo its story.
        for (const db::Document &d : borrar)
            borrarFoto(d);
        // Measured on the page as queried, not on `borrar`: paths dropped by esHistoria would
        // otherwise make a full page look like the last.
        if (int(r->size()) < kPorPasada)
            break;
    }
    auto r = m_servicio.consultarAhora(servidor, db::Query::collectionGroup("historias")
                                                     .where(expira, db::Operator::Greater, db::Value(marcaDe(ahora)))
                                                     .orderBy(expira)
                                                     .limit(1));
    if (!r.ok() || r->empty())
        return std::nullopt;
    const db::Value *v = r->front().get("expira");
    if (!v || !v->isTimestamp())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(v->timestampValue().toMillis(), Qt::UTC);
}

} // namespace service

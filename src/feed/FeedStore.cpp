#include "feed/FeedStore.h"
#include "feed/FeedAdjuntosMuro.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

using namespace LectorCampos;
using db::FieldPath;
using db::Value;

const QString FeedStore::kFalloReaccion = QStringLiteral("No se pudo registrar tu reacción. Revisa tu conexión.");
const QString FeedStore::kFalloGuardar = QStringLiteral("No se pudo guardar la publicación. Revisa tu conexión.");
const QString FeedStore::kFalloConfirmar = QStringLiteral("No se pudo confirmar la lectura. Revisa tu conexión.");
const QString FeedStore::kFalloFijar = QStringLiteral(
    "No se pudo fijar la publicación. Solo Dirección o alguien con permiso para moderar el feed puede.");
const QString FeedStore::kFalloEliminar = QStringLiteral(
    "No se pudo eliminar la publicación. Solo su autor, un admin o alguien con permiso para moderar el feed puede.");
const QString FeedStore::kPublicacionesSeguidas =
    QStringLiteral("Has publicado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.");
const QString FeedStore::kFalloPublicar =
    QStringLiteral("No se pudo publicar. Tu publicación sigue en el borrador: revísala y vuelve a intentarlo.");

FeedStore::FeedStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedStore::~FeedStore()
{
    stop();
}

void FeedStore::stop()
{
    ++m_generacion;
    for (Pagina &p : m_paginas)
        p.listener.remove();
    m_listenerGuardados.remove();
    // What the screens were last told, as the listening stops (stopped again: left as it was).
    if (m_col)
        m_alParar = AlParar{m_version, m_hayMas, m_cargandoMas, m_error.has_value()};
    m_col.reset();
    m_cargandoMas = false;
    m_hayMas = false;
}

void FeedStore::start(const QString &empresaId, const QString &miUid)
{
    const bool mismo = empresaId == m_empresaId && miUid == m_miUid;
    stop();
    m_empresaId = empresaId;
    m_miUid = miUid;
    m_cargando = true;
    m_error.reset();
    m_yaMarcadas.clear();
    // The same wall started again (its area shown again) keeps what it shows until the new
    // listeners' first answers replace it, keeping the records that did not change: emptied
    // meanwhile, the wall lost its rows, and with them the scroll position and the current row,
    // whenever another answer came before the wall's.
    if (!mismo) {
        m_limite = kPagina;
        m_paginas.clear();
        m_ocultos = 0;
        m_posts.clear();
        m_guardados.clear();
        m_reconocimientos.clear();
        m_porId.clear();
        m_mapeados.clear();
        m_noConfirmados = 0;
    } else {
        // Its load-more row too: the pages' first answers bring the same posts, and with them the
        // same "more" (gone until then, the row came back a frame after the wall showed again and
        // the scroll bar moved).
        m_hayMas = masQueLaVentana();
    }
    // Nothing to show again: the same posts, their "more", no page on its way and no error, as
    // when it stopped with nothing published since (loading shows only on an empty wall).
    const std::optional<AlParar> alParar = std::exchange(m_alParar, std::nullopt);
    const bool comoEstaba = mismo && alParar && alParar->version == m_version && !alParar->error &&
                            !alParar->cargandoMas && alParar->hayMas == m_hayMas && !m_posts.isEmpty();
    // What is worked out from the lists (the model's filtered wall) is keyed by this version:
    // another company's wall emptied here must not be read from that as the last one's posts.
    if (!comoEstaba) {
        ++m_version;
        emit cambio();
    }
    if (empresaId.isEmpty())
        return;
    const std::string empresa = "empresas/" + empresaId.toStdString();
    m_col = std::make_unique<db::CollectionReference>(m_db.collection(empresa + "/muro"));
    suscribirMuro();

    const quint64 gen = m_generacion;
    QPointer<FeedStore> yo(this);
    if (!miUid.isEmpty()) {
        auto primera = std::make_shared<bool>(true);
        m_listenerGuardados = m_col->where(campoDeUsuario("guardados", miUid), db::Operator::Equal, Value(true))
                                  .addSnapshotListener([yo, gen, primera](const db::Result<db::QuerySnapshot> &r) {
                                      if (!yo || yo->m_generacion != gen)
                                          return;
                                      Entrega e = entregaDe(r, [&](const QString &id, const db::Document &d) {
                                          return yo->mapeado(id, d);
                                      });
                                      e.lista.primera = std::exchange(*primera, false);
                                      ++yo->m_enCamino;
                                      QMetaObject::invokeMethod(
                                          yo,
                                          [yo, gen, e = std::move(e)]() mutable {
                                              if (!yo)
                                                  return;
                                              --yo->m_enCamino;
                                              if (yo->m_generacion == gen)
                                                  yo->aplicarGuardados(std::move(e));
                                          },
                                          Qt::QueuedConnection);
                                  });
    }
    m_db.document(empresa).get().then([yo, gen](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        QString nombre;
        if (r.ok()) {
            const Value v = r->get(std::string_view("nombre"));
            nombre = texto(&v).value_or(QString());
        }
        if (nombre != yo->m_empresaNombre) {
            yo->m_empresaNombre = nombre;
            emit yo->cambio();
        }
    });
}

FeedStore::Entrega FeedStore::entregaDe(const db::Result<db::QuerySnapshot> &r, const Mapear &mapear)
{
    FeedStore::Entrega e;
    if (!r.ok()) {
        e.error = QString::fromStdString(r.error().message());
        return e;
    }
    e.conDatos = true;
    e.lista.total = qsizetype(r->size());
    if (!r->empty())
        e.ultimo = r->documents().back().document();
    // Only the documents the change set names are mapped.
    e.lista.cambios.reserve(r->documentChanges().size());
    for (const db::DocumentChange &c : r->documentChanges()) {
        const QString id = qtexto(std::string(c.document.id()));
        FeedPostPtr p;
        if (c.type != db::DocumentChange::Type::Removed)
            p = mapear(id, c.document);
        e.lista.cambios.push_back({id, std::move(p), c.oldIndex, c.newIndex});
    }
    return e;
}

FeedPostPtr FeedStore::mapeado(const QString &id, const db::Document &documento)
{
    // The same version of a document (the client's one shared copy) maps to the same record: a
    // wider page's listener delivers every post of the window again, and only the new page's are
    // mapped.
    const auto it = m_mapeados.constFind(id);
    if (it != m_mapeados.constEnd() && &it->documento.fields() == &documento.fields())
        return it->post;
    ++m_mapeos;
    auto p = std::make_shared<const FeedPost>(feedMapearPost(id, documento.fields()));
    m_mapeados.insert(id, Mapeado{documento, p});
    return p;
}

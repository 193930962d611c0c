#include "settings/tiendas/AjustesAvisosStore.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/LectorCampos.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "platform/escritorio/AvisosEscritorio.h"

#include <QImage>
#include <QTimer>

#include <algorithm>

using namespace LectorCampos;

namespace {

// The kind's category among the desktop's own ("im.received" for what a person says).
QString categoriaDe(const QString &tipo)
{
    if (tipo == u"mensajes" || tipo == u"menciones")
        return QStringLiteral("im.received");
    return {};
}

ImagenAvisoEscritorio imagenDe(const QImage &original, int lado)
{
    ImagenAvisoEscritorio r;
    if (original.isNull())
        return r;
    const QImage i = original.scaled(lado, lado, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGBA8888);
    const QImage c = i.copy((i.width() - lado) / 2, (i.height() - lado) / 2, lado, lado);
    r.ancho = c.width();
    r.alto = c.height();
    r.rgba.reserve(qsizetype(r.ancho) * r.alto * 4);
    for (int y = 0; y < c.height(); ++y)
        r.rgba.append(reinterpret_cast<const char *>(c.constScanLine(y)), qsizetype(r.ancho) * 4);
    return r;
}

} // namespace

AjustesAvisosStore::AjustesAvisosStore(db::Database &db, AvisosEscritorio &escritorio, TaCacheImagenes *cache,
                                       QObject *parent)
    : QObject(parent), m_db(db), m_escritorio(&escritorio), m_cache(cache)
{
    connect(&escritorio, &AvisosEscritorio::accion, this, &AjustesAvisosStore::alAccion);
    connect(&escritorio, &AvisosEscritorio::cerrada, this, [this](quint32 id, quint32) { alCerrada(id); });
}

AjustesAvisosStore::~AjustesAvisosStore()
{
    stop();
}

void AjustesAvisosStore::start(const QString &uid)
{
    stop();
    if (uid.isEmpty())
        return;
    m_uid = uid;
    const quint64 gen = m_generacion;
    QPointer<AjustesAvisosStore> yo(this);
    m_escucha = m_db.collection("avisos/" + uid.toStdString() + "/items")
                    .orderBy(db::FieldPath{"creado"}, db::Direction::Descending)
                    .limit(kLimiteBandeja)
                    .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                        if (!yo || gen != yo->m_generacion)
                            return;
                        if (!r.ok()) {
                            qCDebug(lcSettings) << "bandeja de avisos:" << qtexto(r.error().message());
                            return;
                        }
                        yo->alSnapshot(gen, *r);
                    });
    // A backlog read from the cache waits for the service's answer a moment at most.
    QTimer::singleShot(3000, this, [yo, gen] {
        if (yo && gen == yo->m_generacion)
            yo->soltarAtrasados(gen);
    });
}

void AjustesAvisosStore::stop()
{
    ++m_generacion;
    m_escucha.remove();
    m_uid.clear();
    m_atrasoAbierto = true;
    m_atrasados.clear();
    m_tratados.clear();
    m_cola.clear();
    m_ocupado = false;
    const QList<quint32> ids = m_porId.keys();
    for (quint32 id : ids)
        retirar(id);
    if (m_idResumen)
        retirar(m_idResumen);
    m_porGrupo.clear();
    m_porId.clear();
    m_fuera.clear();
    m_idResumen = 0;
}

void AjustesAvisosStore::alSnapshot(quint64 gen, const db::QuerySnapshot &s)
{
    // A shown notice that left the inbox: deleted (the service withdraws the notices of what was
    // deleted, docs/avisos.md), or only pushed past the listen's newest kLimiteBandeja. Read to
    // tell which; a deleted one is withdrawn from the desktop.
    for (const db::DocumentChange &c : s.documentChanges()) {
        if (c.type != db::DocumentChange::Type::Removed)
            continue;
        const QString id = QString::fromUtf8(c.document.id().data(), qsizetype(c.document.id().size()));
        if (std::none_of(m_porId.cbegin(), m_porId.cend(), [&id](const AjustesAviso &a) { return a.id == id; }))
            continue;
        QPointer<AjustesAvisosStore> yo(this);
        m_db.document(c.document.path().toString()).get().then([yo, gen, id](const db::Result<db::DocumentSnapshot> &r) {
            if (!yo || gen != yo->m_generacion || !r.ok() || r->exists())
                return;
            QList<quint32> fuera;
            for (auto it = yo->m_porId.cbegin(); it != yo->m_porId.cend(); ++it)
                if (it->id == id)
                    fuera.append(it.key());
            for (quint32 n : fuera)
                yo->retirar(n);
        });
    }
    // A shown notice the service rewrote in place without new news (an edited message, a folded
    // notice that lost one of its events): the desktop's copy says what it says now.
    // (One unseen again with a newer `creado` is news: taken below, in its group's place.)
    // Handled before with nothing new since: the same creation time, or seen since.
    const auto tratado = [this](const QString &id, qint64 cuando, bool visto) {
        const auto t = m_tratados.constFind(id);
        return t != m_tratados.cend() && (*t == cuando || visto);
    };
    for (const db::DocumentChange &c : s.documentChanges()) {
        if (c.type != db::DocumentChange::Type::Modified)
            continue;
        const QString id = QString::fromUtf8(c.document.id().data(), qsizetype(c.document.id().size()));
        const db::Value &datos = c.document.fields();
        const db::Value *creado = campo(datos, "creado");
        const qint64 cuando = creado && creado->isTimestamp() ? creado->timestampValue().toMicros() : 0;
        if (!tratado(id, cuando, booleano(campo(datos, "visto")).value_or(false)))
            continue;
        if (const std::optional<AjustesAviso> a = AjustesAviso::mapear(id, datos))
            reescrito(gen, *a);
    }
    QList<AjustesAviso> nuevos;
    for (const db::DocumentSnapshot &d : s.documents()) {
        const QString id = QString::fromUtf8(d.id().data(), qsizetype(d.id().size()));
        // A notice the service folded another into comes back in place, unseen, with a newer
        // `creado`: taken again (it takes its group's place on the desktop).
        const db::Value creado = d.get(std::string_view("creado"));
        const db::Value visto = d.get(std::string_view("visto"));
        const qint64 cuando = creado.isTimestamp() ? creado.timestampValue().toMicros() : 0;
        if (tratado(id, cuando, booleano(&visto).value_or(false)))
            continue;
        m_tratados.insert(id, cuando);
        const std::optional<AjustesAviso> a = AjustesAviso::mapear(id, d.data());
        if (!a) {
            qCDebug(lcSettings) << "aviso de una clase desconocida, sin mostrar:" << id;
            continue;   // unknown kinds are left as they are: a newer app may know them
        }
        if (a->visto)
            continue;
        nuevos.append(*a);
    }
    if (m_atrasoAbierto) {
        m_atrasados += nuevos;
        if (!s.metadata().isFromCache)
            soltarAtrasados(gen);
        return;
    }
    // Oldest first, so the newest of a group is the one that stays.
    for (auto it = nuevos.crbegin(); it != nuevos.crend(); ++it) {
        if (alLlegar)
            alLlegar(*it);
        if (gen != m_generacion)
            return;
        poner({*it, false, 0});
    }
}

void AjustesAvisosStore::soltarAtrasados(quint64 gen)
{
    if (!m_atrasoAbierto || gen != m_generacion)
        return;
    m_atrasoAbierto = false;
    const QList<AjustesAviso> todos = std::exchange(m_atrasados, {});
    for (const AjustesAviso &a : todos) {
        if (alLlegar)
            alLlegar(a);
        if (gen != m_generacion)
            return;
    }
    const AjustesAtrasados elegidos = ajustesAvisosAtrasados(todos, kAtrasadosPorGrupo, kAtrasadosMaximo);
    QSet<QString> mostrados;
    for (const AjustesAviso &a : elegidos.mostrar) {
        mostrados.insert(a.id);
        poner({a, true, 0});
    }
    // The ones left out are seen all the same: the summary stands for them.
    if (m_escritorio && m_escritorio->disponible())
        for (const AjustesAviso &a : todos)
            if (!mostrados.contains(a.id))
                marcarVisto(a.id);
    if (elegidos.resto > 0) {
        Pendiente resumen;
        resumen.resto = elegidos.resto;
        poner(resumen);
    }
}

void AjustesAvisosStore::poner(Pendiente p)
{
    m_cola.append(std::move(p));
    siguiente();
}

void AjustesAvisosStore::siguiente()
{
    if (m_ocupado || m_cola.isEmpty())
        return;
    m_ocupado = true;
    preparar(m_generacion, m_cola.takeFirst());
}

void AjustesAvisosStore::terminar(quint64 gen)
{
    if (gen != m_generacion)
        return;
    m_ocupado = false;
    emit tratado();
    QPointer<AjustesAvisosStore> yo(this);
    QMetaObject::invokeMethod(
        this, [yo, gen] {
            if (yo && gen == yo->m_generacion)
                yo->siguiente();
        },
        Qt::QueuedConnection);
}

void AjustesAvisosStore::preparar(quint64 gen, Pendiente p)
{
    if (p.resto > 0) {
        enviar(gen, p, false, {});
        return;
    }
    const auto decidir = [this, gen](Pendiente p, bool activa, bool sonido) {
        if (gen != m_generacion)
            return;
        // Nobody to show it to: it stays unseen, for a start with a notification service.
        if (!m_escritorio || !m_escritorio->disponible()) {
            terminar(gen);
            return;
        }
        const bool enVista = !p.atrasado && enPantalla && enPantalla(p.aviso);
        if (!activa || enVista) {
            marcarVisto(p.aviso.id);
            terminar(gen);
            return;
        }
        conFoto(gen, std::move(p), sonido);
    };
    if (p.aviso.empresaId.isEmpty()) {
        decidir(std::move(p), true, false);
        return;
    }
    // His switches in that company: the kind's, and the sound.
    QPointer<AjustesAvisosStore> yo(this);
    m_db.document("empresas/" + p.aviso.empresaId.toStdString() + "/usuarios/" + m_uid.toStdString())
        .get()
        .then([yo, gen, p, decidir](const db::Result<db::DocumentSnapshot> &r) {
            if (!yo || gen != yo->m_generacion)
                return;
            bool activa = true;
            bool sonido = true;
            // Given "Dar de baja" there (or gone) since it was written: the service refuses him his
            // member document, and the company's news are not his any more.
            if (!r.ok() && r.error().code() == db::Code::PermissionDenied && !p.aviso.preferencia().isEmpty()) {
                activa = false;
            } else if (r.ok() && r->exists()) {
                const db::Value datos = r->data();
                if (const db::Value *prefs = campo(datos, "prefsNotif"); prefs && prefs->isMap()) {
                    const QString clave = p.aviso.preferencia();
                    if (!clave.isEmpty())
                        activa = booleano(prefs->get(clave.toStdString())).value_or(true);
                    sonido = booleano(prefs->get("sonido")).value_or(true);
                }
            }
            decidir(p, activa, sonido);
        });
}

void AjustesAvisosStore::conFoto(quint64 gen, Pendiente p, bool sonido)
{
    TaCacheImagenes &cache = m_cache ? *m_cache : TaCacheImagenes::compartida();
    if (!p.aviso.actorFoto || !m_escritorio->admiteImagen()) {
        enviar(gen, p, sonido, {});
        return;
    }
    const QUrl url = *p.aviso.actorFoto;
    if (const QImage i = cache.imagen(url); !i.isNull()) {
        enviar(gen, p, sonido, imagenDe(i, kLadoFoto));
        return;
    }
    // One answer: the picture, its failure or the wait's end, whichever comes first.
    auto *espera = new QObject(this);
    const auto listo = [this, espera, gen, p, sonido](const QImage &i) {
        if (espera->property("hecho").toBool())
            return;
        espera->setProperty("hecho", true);
        espera->deleteLater();
        if (gen == m_generacion)
            enviar(gen, p, sonido, imagenDe(i, kLadoFoto));
    };
    connect(&cache, &TaCacheImagenes::cargada, espera, [listo, url](const QUrl &u, const QImage &i) {
        if (u == url)
            listo(i);
    });
    connect(&cache, &TaCacheImagenes::fallida, espera, [listo, url](const QUrl &u) {
        if (u == url)
            listo(QImage());
    });
    QTimer::singleShot(kEsperaFotoMs, espera, [listo] { listo(QImage()); });
    cache.cargar(url);
}

void AjustesAvisosStore::enviar(quint64 gen, const Pendiente &p, bool sonido, const ImagenAvisoEscritorio &imagen)
{
    if (!m_escritorio || !m_escritorio->disponible()) {
        terminar(gen);
        return;
    }
    NotificacionEscritorio n;
    if (p.resto > 0) {
        n.resumen = QStringLiteral("Tandelo");
        n.cuerpo = ajustesTextoAvisosMas(p.resto);
        n.reemplaza = m_idResumen;
    } else {
        const AjustesAviso &a = p.aviso;
        n.resumen = a.titulo;
        n.cuerpo = a.cuerpo;
        n.categoria = categoriaDe(a.tipo);
        n.sonido = sonido;
        n.imagen = imagen;
        // A backlog shows the last few of a group side by side; a live one takes the group's place.
        if (!p.atrasado)
            n.reemplaza = m_porGrupo.value(a.grupo);
    }
    QPointer<AjustesAvisosStore> yo(this);
    QPointer<AvisosEscritorio> escritorio(m_escritorio);
    m_escritorio->mostrar(n, [yo, escritorio, gen, p, reemplazo = n.reemplaza](quint32 id) {
        if (!yo || gen != yo->m_generacion) {
            // Shown for a session that has ended since: it does not stay.
            if (escritorio && id)
                escritorio->cerrar(id);
            return;
        }
        if (p.resto > 0) {
            yo->m_idResumen = id;
        } else {
            if (reemplazo && reemplazo != id)
                yo->m_porId.remove(reemplazo);
            if (id) {
                // A live one took the group's notice's place; a backlog's stand side by side.
                if (!p.atrasado)
                    yo->m_porId.remove(yo->m_porGrupo.value(p.aviso.grupo));
                yo->m_porGrupo.insert(p.aviso.grupo, id);
                yo->m_porId.insert(id, p.aviso);
            }
            yo->marcarVisto(p.aviso.id);
        }
        yo->terminar(gen);
    });
}

void AjustesAvisosStore::reescrito(quint64 gen, const AjustesAviso &a)
{
    // What waits in the queue goes out as it is now.
    for (Pendiente &p : m_cola)
        if (p.resto == 0 && p.aviso.id == a.id)
            p.aviso = a;
    if (!m_escritorio || !m_escritorio->disponible())
        return;
    for (auto it = m_porId.begin(); it != m_porId.end(); ++it) {
        if (it->id != a.id || (it->titulo == a.titulo && it->cuerpo == a.cuerpo))
            continue;
        const quint32 mostrado = it.key();
        *it = a;
        NotificacionEscritorio n;
        n.reemplaza = mostrado;
        n.resumen = a.titulo;
        n.cuerpo = a.cuerpo;
        n.categoria = categoriaDe(a.tipo);
        // Silent: it is not news. The sender's picture only when the cache has it already.
        if (a.actorFoto && m_escritorio->admiteImagen())
            n.imagen = imagenDe((m_cache ? *m_cache : TaCacheImagenes::compartida()).imagen(*a.actorFoto), kLadoFoto);
        QPointer<AjustesAvisosStore> yo(this);
        m_escritorio->mostrar(n, [yo, gen, mostrado, a](quint32 id) {
            if (!yo || gen != yo->m_generacion || !id || id == mostrado)
                return;
            // The server gave it another id: the notice is known by that one now.
            yo->m_porId.remove(mostrado);
            yo->m_porId.insert(id, a);
            if (yo->m_porGrupo.value(a.grupo) == mostrado)
                yo->m_porGrupo.insert(a.grupo, id);
        });
    }
}

void AjustesAvisosStore::marcarVisto(const QString &id)
{
    if (m_uid.isEmpty() || id.isEmpty())
        return;
    const std::string ruta = "avisos/" + m_uid.toStdString() + "/items/" + id.toStdString();
    m_db.document(ruta)
        .update(db::FieldInputs{{db::FieldPath{"visto"}, db::Value(true)}})
        .then([ruta](const db::Status &st) {
            if (!st.ok())
                qCDebug(lcSettings) << "aviso sin marcar como visto:" << ruta.c_str() << qtexto(st.error().message());
        });
}

void AjustesAvisosStore::leido(const QString &empresaId, const QString &clase, const QString &id)
{
    if (id.isEmpty())
        return;
    leido(empresaId, AjustesDestinoAviso{clase, id, {}, {}});
}

void AjustesAvisosStore::leido(const QString &empresaId, const AjustesDestinoAviso &elemento)
{
    if (elemento.clase.isEmpty())
        return;
    QList<quint32> fuera;
    for (auto it = m_porId.cbegin(); it != m_porId.cend(); ++it)
        if (ajustesAvisoDe(it.value(), empresaId, elemento))
            fuera.append(it.key());
    for (quint32 n : fuera)
        retirar(n);
}

void AjustesAvisosStore::retirarEmpresa(const QString &empresaId)
{
    if (empresaId.isEmpty())
        return;
    QList<quint32> fuera;
    for (auto it = m_porId.cbegin(); it != m_porId.cend(); ++it)
        if (it->empresaId == empresaId && !it->preferencia().isEmpty())
            fuera.append(it.key());
    for (quint32 n : fuera) {
        m_fuera.append({n, m_porId.value(n)});
        retirar(n);
    }
    while (m_fuera.size() > kFueraMaximo)
        m_fuera.removeFirst();
}

void AjustesAvisosStore::retirar(quint32 id)
{
    if (m_escritorio)
        m_escritorio->cerrar(id);
    alCerrada(id);
}

void AjustesAvisosStore::alCerrada(quint32 id)
{
    if (id == m_idResumen) {
        m_idResumen = 0;
        return;
    }
    const auto it = m_porId.constFind(id);
    if (it == m_porId.cend())
        return;
    if (m_porGrupo.value(it->grupo) == id)
        m_porGrupo.remove(it->grupo);
    m_porId.erase(it);
    emit tratado();
}

void AjustesAvisosStore::alAccion(quint32 id, const QString &clave)
{
    if (clave != AvisosEscritorio::kAccionAbrir)
        return;
    if (id && id == m_idResumen) {
        retirar(id);
        if (abrirVentana)
            abrirVentana();
        return;
    }
    const auto it = m_porId.constFind(id);
    if (it == m_porId.cend()) {
        // One withdrawn with its company, clicked where the desktop still offers it: the window
        // says it is not his any more.
        const auto f = std::find_if(m_fuera.cbegin(), m_fuera.cend(), [id](const auto &x) { return x.first == id; });
        if (f != m_fuera.cend() && abrir) {
            const AjustesAviso a = f->second;
            m_fuera.erase(f);
            abrir(a);
        }
        return;   // else another app's, or one already gone
    }
    const AjustesAviso a = *it;
    retirar(id);
    // Its item is opened: every other notice of it goes too.
    if (a.destino)
        leido(a.empresaId, *a.destino);
    if (abrir)
        abrir(a);
}

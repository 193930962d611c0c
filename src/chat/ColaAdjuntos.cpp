// The attachment queue: enqueueing, the pump (one upload at a time), turns per chat or thread,
// failures, retries and removal, emptying and the journal's resume. The message documents and
// the chat trail are in ColaAdjuntosDocumentos.cpp.
#include "chat/ColaAdjuntos.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/subidas/TaMiniaturaChat.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <coroutine>

namespace {

const QString kFalloGenerico = QStringLiteral("No se pudo enviar el archivo.");

// Suspends a coroutine until `tenedor` gives up its turn (its waiters are resumed in order).
struct TurnoDe {
    EnvioAdjunto *tenedor;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { tenedor->esperandoTurno << [h] { h.resume(); }; }
    void await_resume() const noexcept {}
};

// Suspends a coroutine until the birth of `item`'s placeholder has ended.
struct NacimientoDe {
    EnvioAdjunto *item;
    bool await_ready() const noexcept { return !item->naciendo; }
    void await_suspend(std::coroutine_handle<> h) const { item->alNacer << [h] { h.resume(); }; }
    void await_resume() const noexcept {}
};

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Whether a failure may be retried by the user.
bool reintentable(const ErrorMedio &e)
{
    using T = ErrorMedio::Tipo;
    return e.tipo == T::sinPermiso || e.tipo == T::sinRed || e.tipo == T::otro;
}

} // namespace

ColaAdjuntos::ColaAdjuntos(QObject *parent) : QObject(parent) {}

ColaAdjuntos::~ColaAdjuntos()
{
    *m_vivo = false;
    fijarDiario(nullptr);
    // The tasks still running end without touching the queue: uploads are cancelled and every
    // turn waiter is woken.
    const QList<EnvioPtr> items = std::exchange(m_envios, {});
    for (const EnvioPtr &e : items) {
        if (e->subida && (m_enCurso.contains(e->id) || m_enCursoVoz.contains(e->id)))
            e->subida->cancelar();
        soltarTurno(*e);
    }
}

namespace {

// Wakes, once each, whoever waited on an item; the list is emptied first, so a waiter that queues
// again waits for the next time.
void despertar(QList<std::function<void()>> &esperando)
{
    const QList<std::function<void()>> ahora = std::exchange(esperando, {});
    for (const auto &seguir : ahora) {
        if (seguir)
            seguir();
    }
}

} // namespace

void ColaAdjuntos::terminarNacimiento(EnvioAdjunto &item)
{
    item.naciendo = false;
    despertar(item.alNacer);
}

QCoro::Task<> ColaAdjuntos::hacerMiniatura(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    const std::weak_ptr<EnvioAdjunto> debil = item;
    const QString origen = item->origen;
    const TipoMedio tipo = item->tipo;
    item.reset();   // held weakly while it decodes
    auto trabajo = TaMiniaturaChat::datos(origen, tipo, kLadoMiniatura);
    const std::optional<QByteArray> jpeg = co_await std::move(trabajo);
    const EnvioPtr e = debil.lock();
    if (!*vivo || !jpeg || !e || !sigue(e))
        co_return;
    e->miniatura = jpeg;
    e->vistaMiniatura = QImage::fromData(*jpeg, "JPEG");   // at most 320 pixels: a quick decode
    emit enviosCambio();
}

QCoro::Task<> ColaAdjuntos::nacerComoMensaje(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    item->naciendo = true;
    // The birth's end is told on every path, so the upload waiting for it goes on.
    const auto fin = qScopeGuard([item] { terminarNacimiento(*item); });
    TipoMedio tipo = item->tipo;
    std::optional<double> ar;
    std::optional<QString> preview;
    std::optional<int> duracion;
    if (tipo == TipoMedio::imagen) {
        auto lectura = TaFotoAlEncolar::datos(item->origen);
        const TaFotoInicial foto = co_await std::move(lectura);
        if (!*vivo)
            co_return;
        tipo = foto.legible ? TipoMedio::imagen : TipoMedio::archivo;
        ar = foto.ar;
        preview = foto.preview;
    } else if (tipo == TipoMedio::video || tipo == TipoMedio::audio) {
        // Its length (and a video's shape) read on the worker pool; nothing plays it: a file.
        auto medicion = TaAlmacenamiento::datosInicialesAsincrono(item->origen, tipo);
        const TaAlmacenamiento::DatosIniciales datos = co_await std::move(medicion);
        if (!*vivo)
            co_return;
        tipo = datos.tipo;
        ar = datos.ar;
        duracion = datos.duracion;
    }
    auto turno = esperarTurno(item);
    co_await std::move(turno);
    if (!*vivo || !sigue(item) || item->mensajePendiente)
        co_return;
    if (item->estado.caso == EstadoEnvioAdjunto::Caso::fallo && !item->reintentable) {
        soltarTurno(*item);
        co_return;
    }
    const QVariantMap campos = camposMarcador(*item, tipo, ar, preview, duracion);
    const QString ruta = escribirMarcador(*item, campos);
    if (ruta.isEmpty()) {
        // Nowhere to write it: the item publishes as usual in its turn.
        co_return;
    }
    item->mensajePendiente = ruta;
    item->conexionId = conexionDe ? conexionDe(item->destino.empresaId) : std::nullopt;
    if (item->enDiario && m_diario)
        m_diario->refrescar(*item);
    QString resumen;
    switch (tipo) {
    case TipoMedio::imagen: resumen = QStringLiteral("📷 Foto"); break;
    case TipoMedio::video: resumen = QStringLiteral("🎬 Video"); break;
    case TipoMedio::audio: resumen = QStringLiteral("🎤 Nota de voz"); break;
    case TipoMedio::archivo: resumen = QStringLiteral("📄 ") + QFileInfo(item->origen).fileName(); break;
    }
    if (!item->pie.isEmpty())
        resumen += QStringLiteral(" · ") + item->pie;
    dejarRastro(resumen, arbol(item->destino.empresaId, std::nullopt) + QStringLiteral("/chats/") + item->destino.chatId,
                item->destino);
    // Only now the next item of the chat may be born or published: waking it runs it at once, and
    // its trail must come after this one's.
    soltarTurno(*item);
    if (tipo == TipoMedio::video)
        QMetaObject::invokeMethod(this, [this, debil = std::weak_ptr<EnvioAdjunto>(item)] { previewDeVideo(debil); },
                                  Qt::QueuedConnection);
}

QCoro::Task<> ColaAdjuntos::previewDeVideo(std::weak_ptr<EnvioAdjunto> debil)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    QString origen;
    if (const EnvioPtr e = debil.lock())
        origen = e->origen;
    else
        co_return;
    auto trabajo = TaMiniaturaChat::previewDeVideoAsincrono(origen);
    const std::optional<QString> preview = co_await std::move(trabajo);
    const EnvioPtr e = debil.lock();
    if (*vivo && preview && e && e->mensajePendiente)
        escribirPreview(*e->mensajePendiente, *preview);
}

void ColaAdjuntos::fijarDiario(TaDiarioSubidas *diario)
{
    if (m_diario && m_diario != diario && m_diario->duenoHooks == this) {
        m_diario->duenoHooks = nullptr;
        m_diario->alRetomar = nullptr;
        m_diario->sesionVigente = nullptr;
        m_diario->borrarObjeto = nullptr;
        m_diario->conexionDe = nullptr;
    }
    m_diario = diario;
    if (!diario)
        return;
    diario->duenoHooks = this;
    diario->alRetomar = [this](RetomaDiario r) { retomarGrupo(std::move(r)); };
    diario->sesionVigente = [this](const QString &uid, const std::optional<QString> &empresaId) {
        return m_sesionDiario && m_sesionDiario->uid == uid && m_sesionDiario->empresaId == empresaId;
    };
    diario->borrarObjeto = [this](const QString &ruta) {
        if (borrarObjeto)
            borrarObjeto(ruta);
    };
    diario->conexionDe = [this](const QString &empresaId) {
        return conexionDe ? conexionDe(empresaId) : std::nullopt;
    };
}

void ColaAdjuntos::retomarGrupo(RetomaDiario r)
{
    QList<EnvioPtr> items;
    for (EnvioAdjunto &e : r.envios)
        items << std::make_shared<EnvioAdjunto>(std::move(e));
    if (items.isEmpty())
        return;
    const std::optional<QString> grupo = items.first()->grupo;
    const bool mismoGrupo = grupo && std::all_of(items.cbegin(), items.cend(), [&](const EnvioPtr &e) { return e->grupo == grupo; });
    if (r.mensaje) {
        if (!mismoGrupo && items.size() == 1)
            items.first()->mensajePendiente = r.mensaje;
        else if (mismoGrupo)
            m_albumPendiente.insert(*grupo, *r.mensaje);
    }
    const bool retomar = r.accion == AccionRetoma::retomar;
    for (const EnvioPtr &e : std::as_const(items)) {
        e->turno = ++m_ultimoTurno;
        e->siguioSola = retomar;
        e->soltoTurno = docDelEnvio(*e).has_value();   // its message already holds its place
        darSubida(*e);
        if (!retomar) {
            e->reintentable = true;
            e->estado = EstadoEnvioAdjunto::fallo(QStringLiteral("No se envió."));
            e->soltoTurno = true;
        }
        m_envios << e;
    }
    emit enviosCambio();
    for (const EnvioPtr &e : std::as_const(items))
        hacerMiniatura(e);
    if (retomar) {
        if (r.mensaje)
            escribirRetoma(*r.mensaje, QStringLiteral("diario"));
        bombear();
    } else if (r.accion == AccionRetoma::marcarFallida && r.mensaje) {
        marcarFalloDocumento(*r.mensaje);
    }
}

std::optional<QString> ColaAdjuntos::docDelEnvio(const EnvioAdjunto &item) const
{
    if (item.mensajePendiente)
        return item.mensajePendiente;
    if (item.grupo && m_albumPendiente.contains(*item.grupo))
        return m_albumPendiente.value(*item.grupo);
    return std::nullopt;
}

void ColaAdjuntos::arrancarLatido(const EnvioPtr &item)
{
    if (!m_diario || m_latidos.contains(item->id))
        return;
    // The first beat one interval after the upload starts; an upload that ends sooner writes none.
    auto *reloj = new QTimer(this);
    reloj->setInterval(std::max(m_diario->latidoMs, 1000));
    std::weak_ptr<EnvioAdjunto> debil = item;
    connect(reloj, &QTimer::timeout, this, [this, debil] {
        const EnvioPtr e = debil.lock();
        if (e && e->estado.caso != EstadoEnvioAdjunto::Caso::fallo)
            latir(*e, QStringLiteral("larga"));
    });
    reloj->start();
    m_latidos.insert(item->id, reloj);
}

void ColaAdjuntos::pararLatido(const QString &id)
{
    if (QObject *reloj = m_latidos.take(id))
        reloj->deleteLater();
}

void ColaAdjuntos::latir(const EnvioAdjunto &item, const QString &por)
{
    const std::optional<QString> doc = docDelEnvio(item);
    if (!m_diario || !doc)
        return;
    // At most one beat per 5 seconds per document (an album's items share one).
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const auto ultimo = m_ultimoLatido.constFind(*doc);
    if (ultimo != m_ultimoLatido.constEnd() && ultimo->msecsTo(ahora) < 5000)
        return;
    m_ultimoLatido.insert(*doc, ahora);
    escribirLatido(*doc, por);
}

void ColaAdjuntos::ponerAviso(std::optional<QString> aviso)
{
    if (m_aviso == aviso)
        return;
    m_aviso = std::move(aviso);
    emit avisoCambio();
}

QList<EnvioPtr> ColaAdjuntos::envios(const QString &chatId, const QString &hiloDe) const
{
    QList<EnvioPtr> r;
    for (const EnvioPtr &e : m_envios) {
        if (e->destino.chatId == chatId && e->destino.hiloDe == hiloDe)
            r << e;
    }
    return r;
}

EnvioPtr ColaAdjuntos::envio(const QString &id) const
{
    for (const EnvioPtr &e : m_envios) {
        if (e->id == id)
            return e;
    }
    return nullptr;
}

bool ColaAdjuntos::sigue(const EnvioPtr &item) const
{
    return envio(item->id) != nullptr;
}

bool ColaAdjuntos::encolar(const QList<TaAdjuntoListo> &adjuntos, const DestinoAdjuntoChat &destino,
                           const std::optional<MsgCita> &cita, bool verUnaVez, bool comoAlbum)
{
    const std::optional<QString> grupo = comoAlbum ? std::optional<QString>(uuid()) : std::nullopt;
    QList<EnvioPtr> nuevos, fotos;
    for (const TaAdjuntoListo &a : adjuntos) {
        const QFileInfo info(a.ruta);
        const TaAlmacenamiento::Inspeccion ins = TaAlmacenamiento::inspeccionar(a.ruta);
        if (ins.esDirectorio || info.isBundle()) {
            ponerAviso(QStringLiteral("«%1» es una carpeta. Comprímela en un .zip y arrástrala otra vez.")
                           .arg(info.fileName()));
            continue;
        }
        auto e = std::make_shared<EnvioAdjunto>();
        e->id = uuid();
        e->origen = a.ruta;
        e->nombre = a.nombreVisible.value_or(info.fileName());
        e->nombreVisible = a.nombreVisible;
        e->tipo = TipoMedios::detectar(a.ruta);
        e->destino = destino;
        e->cita = cita;
        e->bytes = ins.bytes.value_or(0);
        e->temporal = a.temporal;
        e->verUnaVez = verUnaVez;
        e->pie = a.pie;
        e->entradaId = e->id;
        e->turno = ++m_ultimoTurno;
        darSubida(*e);
        if (grupo && e->tipo == TipoMedio::imagen)
            fotos << e;
        m_envios << e;
        nuevos << e;
    }
    if (nuevos.isEmpty())
        return false;
    if (grupo && fotos.size() >= 2) {
        for (const EnvioPtr &f : std::as_const(fotos))
            f->grupo = grupo;
    }
    emit enviosCambio();
    if (m_diario) {
        for (const EnvioPtr &e : std::as_const(nuevos)) {
            e->conexionId = conexionDe ? conexionDe(e->destino.empresaId) : std::nullopt;
            anotarEnDiario(e);
        }
    }
    for (const EnvioPtr &e : std::as_const(nuevos)) {
        hacerMiniatura(e);
        if (mensajeAlEncolar && !e->grupo && !e->verUnaVez)
            nacerComoMensaje(e);
    }
    bombear();
    return true;
}

QCoro::Task<> ColaAdjuntos::anotarEnDiario(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    TaDiarioSubidas *diario = m_diario;
    // Tasks are held in locals before they are awaited: no temporaries in a co_await expression.
    auto anotacion = diario->anotar(item);
    const bool guardada = co_await std::move(anotacion);
    if (!guardada)
        co_return;
    // Gone, or failed for good, while its file was copied: the record is of no use.
    const bool fuera = !*vivo || m_diario != diario || !m_envios.contains(item)
                       || (item->estado.caso == EstadoEnvioAdjunto::Caso::fallo && !item->reintentable);
    if (fuera) {
        diario->borrar(item->entradaId);
        co_return;
    }
    item->enDiario = true;
    diario->refrescar(*item);   // what happened meanwhile (object path, failure)
}

void ColaAdjuntos::agregar(EnvioAdjunto envio, bool voz)
{
    (voz ? m_enCursoVoz : m_enCurso).insert(envio.id);
    m_envios.append(std::make_shared<EnvioAdjunto>(std::move(envio)));
    emit enviosCambio();
}

void ColaAdjuntos::ponerEstado(EnvioAdjunto &item, EstadoEnvioAdjunto estado)
{
    if (item.estado == estado)
        return;
    item.estado = std::move(estado);
    emit enviosCambio();
}

// --- The pump ---

void ColaAdjuntos::darSubida(EnvioAdjunto &item)
{
    if (fabricaSubida)
        item.subida = fabricaSubida();
    if (!item.subida)
        return;
    // The bubble follows the upload's progress.
    QPointer<ColaAdjuntos> yo(this);
    item.subida->alCambiar = [yo] {
        if (yo)
            emit yo->enviosCambio();
    };
}

EnvioPtr ColaAdjuntos::siguienteParaSubir() const
{
    // One upload at a time for the whole window, voice notes included, in queue order.
    if (!m_enCurso.isEmpty() || !m_enCursoVoz.isEmpty())
        return nullptr;
    for (const EnvioPtr &e : m_envios) {
        if (e->estado.caso == EstadoEnvioAdjunto::Caso::esperando && !m_enCurso.contains(e->id))
            return e;
    }
    return nullptr;
}

void ColaAdjuntos::bombear()
{
    while (EnvioPtr e = siguienteParaSubir()) {
        m_enCurso.insert(e->id);
        ponerEstado(*e, {EstadoEnvioAdjunto::Caso::subiendo, {}});
        // The task starts from the event loop, never inside the caller.
        QMetaObject::invokeMethod(this, [this, e] { correr(e); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> ColaAdjuntos::correr(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    auto proceso = procesar(item);
    co_await std::move(proceso);
    if (!*vivo)
        co_return;
    pararLatido(item->id);
    m_enCurso.remove(item->id);
    m_enCursoVoz.remove(item->id);
    bombear();
}

QCoro::Task<> ColaAdjuntos::procesar(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    if (!m_envios.contains(item))
        co_return;
    const DestinoAdjuntoChat destino = item->destino;
    ponerEstado(*item, {EstadoEnvioAdjunto::Caso::subiendo, {}});
    arrancarLatido(item);
    if (!item->subida) {
        fallar(item, ErrorMedio{ErrorMedio::Tipo::otro, {}, 0, 0, kFalloGenerico});
        co_return;
    }
    PeticionSubida p;
    p.archivo = item->origen;
    p.empresaId = destino.empresaId;
    p.destino = DestinoMedio::chat(destino.chatId);   // a thread's files live in its chat's folder
    p.unaSolaVista = item->verUnaVez && item->tipo == TipoMedio::imagen;
    if (item->enDiario) {
        p.rutaFija = item->rutaStorage;
        p.copiaDelDiario = item->comprimidoDiario;   // a resumed video is not encoded again
    }
    const std::shared_ptr<SubidaMedios> subida = item->subida;
    // A fresh re-encoded copy moves into the item's journal record, so a resume can send it.
    subida->guardarComprimido = [this, vivo, debil = std::weak_ptr<EnvioAdjunto>(item)](const QString &copia) {
        const EnvioPtr e = debil.lock();
        if (!*vivo || !e || !sigue(e) || !e->enDiario || !m_diario)
            return std::optional<QString>();
        const std::optional<QString> nueva = m_diario->guardarComprimido(*e, copia);
        if (nueva)
            e->comprimidoDiario = nueva;
        return nueva;
    };
    auto envio = subida->subir(std::move(p));
    const ResultadoSubida r = co_await std::move(envio);
    if (!*vivo)
        co_return;
    // Its placeholder, when one is being born, decides how it is published or marked failed.
    co_await NacimientoDe{item.get()};
    if (!*vivo)
        co_return;
    if (r.medio && !r.medio->rutaStorage.isEmpty() && item->rutaStorage != r.medio->rutaStorage) {
        item->rutaStorage = r.medio->rutaStorage;
        if (item->enDiario && m_diario && sigue(item))
            m_diario->refrescar(*item);
    }
    if (!sigue(item)) {
        // Removed while it uploaded: no message will ever point at the stored object.
        if (r.medio && borrarObjeto)
            borrarObjeto(r.medio->rutaStorage);
        co_return;
    }
    if (!r.medio) {
        fallar(item, r.error.value_or(ErrorMedio{ErrorMedio::Tipo::otro, {}, 0, 0, kFalloGenerico}));
        co_return;
    }
    const MedioSubido medio = *r.medio;
    ponerEstado(*item, {EstadoEnvioAdjunto::Caso::publicando, {}});
    // The next upload starts while this one waits for its turn.
    if (m_enCurso.remove(item->id) || m_enCursoVoz.remove(item->id))
        bombear();

    if (item->mensajePendiente) {
        // A placeholder already holds its place in the conversation: completed in place.
        if (m_db) {
            const QVariantMap campos = camposAlCompletar(medio);
            completarDocumento(*item->mensajePendiente, campos);
        }
        item->mensajePendiente.reset();
        quitar(item);
        co_return;
    }
    if (item->grupo && medio.tipo == TipoMedio::imagen) {
        // The album publishes its members together once all of them settled.
        item->subido = medio;
        emit enviosCambio();
        auto album = publicarAlbumSiCompleto(*item->grupo);
        co_await std::move(album);
        co_return;
    }
    if (item->grupo) {
        // Not a picture after all: published on its own; the album may be complete without it.
        const QString grupo = *std::exchange(item->grupo, std::nullopt);
        if (item->enDiario && m_diario)
            m_diario->refrescar(*item);
        QMetaObject::invokeMethod(this, [this, grupo] { publicarAlbumSiCompleto(grupo); }, Qt::QueuedConnection);
    }
    auto turno = esperarTurno(item);
    co_await std::move(turno);
    if (!*vivo || !sigue(item))
        co_return;
    publicar(medio, *item, destino);
    quitar(item);
}

QList<EnvioPtr> ColaAdjuntos::miembros(const QString &grupo) const
{
    QList<EnvioPtr> r;
    for (const EnvioPtr &e : m_envios) {
        if (e->grupo == grupo)
            r << e;
    }
    return r;
}

void ColaAdjuntos::dejarAlbum(EnvioAdjunto &item)
{
    item.grupo.reset();
    if (item.enDiario && m_diario)
        m_diario->refrescar(item);
    soltarTurno(item);
    emit enviosCambio();
}

QCoro::Task<> ColaAdjuntos::publicarAlbumSiCompleto(QString grupo)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    if (m_albumPendiente.contains(grupo)) {
        completarAlbum(grupo);   // its placeholder already holds its place
        co_return;
    }
    // The album takes the turn of its earliest member. Bounded: each pass waits for another turn.
    while (*vivo) {
        const QList<EnvioPtr> ms = miembros(grupo);
        if (ms.isEmpty())
            break;
        EnvioPtr primero = ms.first();
        for (const EnvioPtr &m : ms) {
            if (m->turno < primero->turno)
                primero = m;
        }
        auto turno = esperarTurno(primero);
        co_await std::move(turno);
        if (!*vivo)
            co_return;
        if (m_envios.contains(primero) && primero->grupo == grupo)
            break;
    }
    const QList<EnvioPtr> ms = miembros(grupo);
    const auto asentado = [](const EnvioPtr &m) {
        return m->subido.has_value() || m->estado.caso == EstadoEnvioAdjunto::Caso::fallo;
    };
    if (ms.isEmpty() || !std::all_of(ms.cbegin(), ms.cend(), asentado))
        co_return;   // the last member to settle completes it
    QList<EnvioPtr> subidos;
    for (const EnvioPtr &m : ms) {
        if (m->subido)
            subidos << m;
    }
    if (!subidos.isEmpty()) {
        const DestinoAdjuntoChat destino = subidos.first()->destino;
        if (subidos.size() == 1)
            publicar(*subidos.first()->subido, *subidos.first(), destino);
        else
            publicarGaleria(subidos, destino);
    }
    for (const EnvioPtr &m : ms) {
        if (m->subido)
            quitar(m);
        else
            dejarAlbum(*m);   // stays as a failed single item
    }
}

void ColaAdjuntos::completarAlbum(const QString &grupo)
{
    if (!m_albumPendiente.contains(grupo))
        return;
    const QList<EnvioPtr> ms = miembros(grupo);
    for (const EnvioPtr &m : ms) {
        if (!m->subido && m->estado.caso != EstadoEnvioAdjunto::Caso::fallo)
            return;
    }
    const QString ruta = m_albumPendiente.value(grupo);
    QVariantList imagenes;
    for (const EnvioPtr &m : ms) {
        if (!m->subido) {
            marcarFalloDocumento(ruta);
            return;
        }
        imagenes << m->subido->url;
    }
    if (imagenes.isEmpty())
        return;
    completarDocumento(ruta, QVariantMap{{QStringLiteral("imagenes"), imagenes}});
    m_albumPendiente.remove(grupo);   // before the removals, so they do not withdraw it
    for (const EnvioPtr &m : ms)
        quitar(m);
}

QCoro::Task<> ColaAdjuntos::retirarAlbum(QString grupo, DestinoAdjuntoChat destino)
{
    if (!miembros(grupo).isEmpty() || !m_albumPendiente.contains(grupo))
        co_return;
    const QString ruta = m_albumPendiente.take(grupo);
    borrar(ruta);
    auto rastro = reponerRastro(ruta.section(QLatin1Char('/'), -1), destino);
    co_await std::move(rastro);
}

void ColaAdjuntos::fallar(const EnvioPtr &item, const ErrorMedio &error)
{
    if (error.tipo == ErrorMedio::Tipo::cancelada) {
        quitar(item);
        return;
    }
    item->reintentable = reintentable(error);
    const QString texto = error.mensaje();
    ponerEstado(*item, EstadoEnvioAdjunto::fallo(texto.isEmpty() ? kFalloGenerico : texto));
    emit enviosCambio();   // `reintentable` too
    // The journal keeps what may still be sent (no network, a refusal, another failure): the
    // resumed item's file is the journal's copy, and a retry needs it. The rest is forgotten.
    if (item->enDiario && m_diario) {
        if (item->reintentable) {
            m_diario->refrescar(*item);
        } else {
            item->enDiario = false;
            m_diario->borrar(item->entradaId);
        }
    }
    // The later files of the same chat are published without waiting for this one.
    if (!item->grupo)
        soltarTurno(*item);
    if (!item->reintentable)
        retirarMensajePendiente(*item);
    else if (item->mensajePendiente && m_db)
        marcarFalloDocumento(*item->mensajePendiente);
    if (item->grupo) {
        const QString grupo = *item->grupo;
        QMetaObject::invokeMethod(this, [this, grupo] { publicarAlbumSiCompleto(grupo); }, Qt::QueuedConnection);
    }
}

// --- Turns ---

QCoro::Task<> ColaAdjuntos::esperarTurno(EnvioPtr item)
{
    const std::shared_ptr<bool> vivo = m_vivo;
    // Bounded: each pass waits for a distinct earlier item, and turns are never handed out twice.
    while (*vivo) {
        EnvioPtr antes;
        for (const EnvioPtr &e : std::as_const(m_envios)) {
            if (e->turno < item->turno && !e->soltoTurno && e->destino.mismoLugar(item->destino)) {
                antes = e;
                break;
            }
        }
        if (!antes)
            co_return;
        co_await TurnoDe{antes.get()};
    }
}

void ColaAdjuntos::soltarTurno(EnvioAdjunto &item)
{
    item.soltoTurno = true;
    despertar(item.esperandoTurno);
}

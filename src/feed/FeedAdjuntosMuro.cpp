/*
 * Uploads the files chosen for a wall post as soon as they are added, and deletes the stored
 * objects again if the post is not published. Each file runs its own upload and keeps its result
 * or error; the list owns the files, relays their changes and turns finished ones into the post's
 * data. The published flag decides ownership of the objects: until tomarParaPublicar sets it,
 * dropping a file or destroying the list removes them.
 */
#include "feed/FeedAdjuntosMuro.h"

#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Anything that is not a regular file gets size 0. The family rests on the extension alone, as no
// MIME type is known yet.
FeedArchivoMuro::FeedArchivoMuro(const QString &archivo, FabricaSubida fabrica, BorrarObjeto borrar)
    : m_archivo(archivo), m_fabrica(std::move(fabrica)), m_borrar(std::move(borrar))
{
    const QFileInfo f(archivo);
    m_nombre = f.fileName().isEmpty() ? QStringLiteral("Archivo") : f.fileName();
    m_tamano = f.isFile() ? f.size() : 0;
    m_familia = feedFamiliaDe(f.fileName(), QString());
}

// Starts the upload or retries it: an earlier error does not block the call, but a discarded,
// finished or running file does. The running flag is set before the task starts, so a second call
// cannot start another.
void FeedArchivoMuro::subir(const QString &empresaId)
{
    if (m_descartado || m_hecho || m_subiendo)
        return;
    if (empresaId.isEmpty()) {
        m_error = ErrorMedio{ErrorMedio::Tipo::otro, {}, 0, 0,
                             QStringLiteral("No hay empresa activa. Cierra la hoja y vuelve a intentarlo.")};
        emit cambio();
        return;
    }
    m_error.reset();
    m_subiendo = true;
    emit cambio();
    correr(empresaId);
}

// The company id is taken by value because the coroutine outlives the call. The file must be owned
// by a shared_ptr, or shared_from_this() throws.
QCoro::Task<void> FeedArchivoMuro::correr(QString empresaId)
{
    // The task keeps the file alive until it ends.
    std::shared_ptr<FeedArchivoMuro> yo = shared_from_this();
    // Made at the first attempt and reused by retries.
    if (!m_subida)
        m_subida = m_fabrica ? m_fabrica() : nullptr;
    ResultadoSubida r;
    if (m_subida) {
        // Weak, because the file owns the uploader and the uploader owns this callback; a shared
        // pointer here would keep both alive forever.
        QPointer<FeedArchivoMuro> debil(this);
        m_subida->alCambiar = [debil] {
            if (debil)
                emit debil->cambio();
        };
        PeticionSubida p;
        p.archivo = m_archivo;
        p.empresaId = empresaId;
        p.destino = DestinoMedio{DestinoMedio::Tipo::archivoMuro, m_autorUid};
        p.nombreVisible = m_nombre;
        std::shared_ptr<SubidaMedios> subida = m_subida;
        r = co_await subida->subir(p);
    } else {
        r.error = ErrorMedio{ErrorMedio::Tipo::otro};
    }
    m_subiendo = false;
    // The file may have been discarded during the await, so the flag is read again: an object that
    // arrived anyway is deleted instead of kept.
    if (r.medio) {
        if (m_descartado)
            borrar(r.medio->rutaStorage);   // dropped while it uploaded
        else
            m_hecho = r.medio;
    } else if (!m_descartado) {
        ErrorMedio e = r.error.value_or(ErrorMedio{});
        // A cancellation the user did not cause by discarding the file becomes an error of type
        // otro, which puedeReintentar accepts.
        if (e.tipo == ErrorMedio::Tipo::cancelada)
            e = ErrorMedio{ErrorMedio::Tipo::otro, {}, 0, 0, QStringLiteral("La subida se interrumpió. Reintenta.")};
        m_error = e;
    }
    emit cambio();
}

void FeedArchivoMuro::borrar(const QString &ruta)
{
    if (ruta.isEmpty() || !m_borrar)
        return;
    // Runs on without being awaited, even after the file is gone. The lambda captures nothing:
    // function and path are parameters, which the coroutine keeps, whereas captures would end with
    // the temporary lambda. A failed deletion is only logged.
    [](BorrarObjeto f, QString ruta) -> QCoro::Task<void> {
        const std::optional<QString> error = co_await f(ruta);
        if (error) {
            const QByteArray linea = ("MURO_ADJUNTO_HUERFANO [" + ruta + "] ===> " + *error + u'\n').toUtf8();
            std::fwrite(linea.constData(), 1, size_t(linea.size()), stdout);
            std::fflush(stdout);
        }
    }(m_borrar, ruta);
}

void FeedArchivoMuro::descartar()
{
    if (m_descartado)
        return;
    // Set before cancelling, so if the upload task resumes at once it already sees the file as
    // discarded. It then deletes its own object and leaves m_hecho empty, and the deletion below
    // does not repeat it.
    m_descartado = true;
    if (m_subida)
        m_subida->cancelar();
    if (m_hecho)
        borrar(m_hecho->rutaStorage);
    emit cambio();
}

std::optional<double> FeedArchivoMuro::progreso() const
{
    if (m_error || m_hecho || !m_subiendo || !m_subida)
        return std::nullopt;
    const auto *t = dynamic_cast<const TaSubidaMedios *>(m_subida.get());
    // While the uploader is in another state there is no fraction to show, and estado() gives the
    // text without a percentage.
    if (t && t->estado() != TaSubidaMedios::Estado::subiendo)
        return std::nullopt;
    return std::clamp(m_subida->fraccion(), 0.0, 1.0);
}

QString FeedArchivoMuro::estado() const
{
    if (m_error)
        return m_error->mensaje();
    if (m_hecho)
        return feedDetalleArchivo(m_nombre, m_hecho->tamano);
    if (const std::optional<double> p = progreso()) {
        // Rounded to a whole percentage: 0.426 shows as 43.
        const int n = *p <= 0 ? 0 : int(std::round(*p * 100));
        return QStringLiteral("Subiendo… %1 %").arg(n);
    }
    return QStringLiteral("Subiendo…");
}

// A folder or an oversized file is excluded, since a retry would send the same path again.
bool FeedArchivoMuro::puedeReintentar() const
{
    return m_error && !m_subiendo && m_error->tipo != ErrorMedio::Tipo::esCarpeta &&
           m_error->tipo != ErrorMedio::Tipo::demasiadoGrande;
}

FeedAdjuntosMuro::FeedAdjuntosMuro(FeedArchivoMuro::FabricaSubida fabrica, FeedArchivoMuro::BorrarObjeto borrar,
                                   QObject *parent)
    : QObject(parent), m_fabrica(std::move(fabrica)), m_borrar(std::move(borrar))
{
}

FeedAdjuntosMuro::~FeedAdjuntosMuro()
{
    // A sheet closed without either call must not leave objects nobody points to.
    descartarSiNoSePublico();
}

void FeedAdjuntosMuro::ponerAviso(std::optional<QString> t)
{
    if (t == m_aviso)
        return;
    m_aviso = std::move(t);
    emit cambio();
}

// Failed files count as pending too, since they have no result; an empty list has none pending.
bool FeedAdjuntosMuro::pendientes() const
{
    return std::any_of(m_archivos.begin(), m_archivos.end(), [](const auto &a) { return !a->hecho(); });
}

void FeedAdjuntosMuro::agregar(const QStringList &archivos, const QString &empresaId)
{
    if (m_publicado || archivos.isEmpty())
        return;
    m_aviso.reset();
    for (const QString &f : archivos) {
        // Every held file takes a place, finished or not: with 48 held and 5 chosen, two are added
        // and three are left out.
        if (m_archivos.size() >= kFeedMaxAdjuntos) {
            // The service takes no more on a post: the rest are not uploaded, and the sheet says why.
            m_aviso = QStringLiteral("Ya tiene %1 adjuntos, el máximo.").arg(kFeedMaxAdjuntos);
            break;
        }
        auto a = std::make_shared<FeedArchivoMuro>(f, m_fabrica, m_borrar);
        // Author and connection come before subir(), which starts at once: the task reads the
        // author for the destination, and the first change signal must already be relayed.
        a->fijarAutor(m_autorUid);
        connect(a.get(), &FeedArchivoMuro::cambio, this, &FeedAdjuntosMuro::cambio);
        m_archivos.append(a);
        a->subir(empresaId);
    }
    emit cambio();
}

void FeedAdjuntosMuro::quitar(const std::shared_ptr<FeedArchivoMuro> &a)
{
    if (m_publicado || !a)
        return;
    const std::shared_ptr<FeedArchivoMuro> guardado = a;   // `a` may be one of the entries
    // Removed before being discarded, so whoever reacts to the relayed signal no longer finds it
    // in the list.
    m_archivos.removeIf([&](const auto &x) { return x->id() == guardado->id(); });
    guardado->descartar();
    emit cambio();
}

QList<QVariantMap> FeedAdjuntosMuro::tomarParaPublicar()
{
    // From here on files can be neither added nor removed, and the destructor leaves the stored
    // objects alone because the post is to refer to them.
    m_publicado = true;
    QList<QVariantMap> r;
    for (const auto &a : std::as_const(m_archivos)) {
        const std::optional<MedioSubido> &m = a->hecho();
        // Unfinished files are left out of the result but stay in the list.
        if (!m)
            continue;
        r.append(QVariantMap{{QStringLiteral("url"), m->url},
                             {QStringLiteral("nombre"), a->nombre()},
                             {QStringLiteral("tamano"), m->tamano},
                             {QStringLiteral("mime"), m->contentType},
                             {QStringLiteral("tipo"), TipoMedios::texto(m->tipo)}});
    }
    emit cambio();
    return r;
}

// Undoes the published state, so the list can be edited again and destroying it deletes the
// objects once more. Discarded files are not taken back, and those still in the list are not added
// twice.
void FeedAdjuntosMuro::restaurar(const QList<std::shared_ptr<FeedArchivoMuro>> &archivos)
{
    m_publicado = false;
    for (const auto &a : archivos) {
        if (!a || a->descartado() || m_archivos.contains(a))
            continue;
        connect(a.get(), &FeedArchivoMuro::cambio, this, &FeedAdjuntosMuro::cambio);
        m_archivos.append(a);
    }
    emit cambio();
}

void FeedAdjuntosMuro::descartarSiNoSePublico()
{
    if (m_publicado)
        return;
    // The list is emptied first and each file disconnected, so listeners get one signal at the
    // end, with the list already empty, instead of one per file.
    const auto lista = std::exchange(m_archivos, {});
    for (const auto &a : lista) {
        disconnect(a.get(), nullptr, this, nullptr);
        a->descartar();
    }
    if (!lista.isEmpty())
        emit cambio();
}

FeedArchivoMuro::BorrarObjeto FeedAdjuntosMuro::borradorDe(storage::Storage *almacen)
{
    // The storage may be destroyed before a deletion runs; the weak pointer turns that into an
    // error text.
    QPointer<storage::Storage> s(almacen);
    return [s](QString ruta) -> QCoro::Task<std::optional<QString>> {
        if (!s)
            co_return QStringLiteral("sin almacenamiento");
        const storage::StorageResult<bool> r = co_await s->deleteObject(ruta.toStdString());
        if (r.ok())
            co_return std::nullopt;
        // Without a message the status stands in for it, as in "HTTP 404".
        co_return QString::fromStdString(r.error.message.empty() ? "HTTP " + std::to_string(r.error.httpStatus)
                                                                  : r.error.message);
    };
}

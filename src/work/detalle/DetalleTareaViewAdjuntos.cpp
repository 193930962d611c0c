// The task detail as a drop target, and the uploads of the files it is given: one after
// another, each failure listed with its reason and its own retry, a cancel listing what it left
// unsent.
#include "work/detalle/DetalleTareaView.h"

#include "work/TareasStore.h"

#include "theme/controles/TaSoltarArchivos.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

const QString kAdjuntoNoSubido = QStringLiteral("No se pudo subir el adjunto");
const QString kAdjuntoSinEnviar = QStringLiteral("No se envió: cancelaste la subida.");

// Null mime data or data without URLs gives an empty list, which both drag handlers treat as a
// reason to ignore the event.
QList<QUrl> archivosDe(const QMimeData *m)
{
    if (!m || !m->hasUrls())
        return {};
    return TaSoltarArchivos::locales(m->urls());
}

} // namespace

void DetalleTareaView::dragEnterEvent(QDragEnterEvent *e)
{
    if (!puedeAdjuntar() || archivosDe(e->mimeData()).isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The highlight is sized on each drag, so it matches the view's current size, and raised so
    // that it covers its sibling widgets.
    m_velo->setGeometry(rect());
    m_velo->show();
    m_velo->raise();
}

void DetalleTareaView::dragLeaveEvent(QDragLeaveEvent *e)
{
    m_velo->hide();
    QWidget::dragLeaveEvent(e);
}

void DetalleTareaView::dropEvent(QDropEvent *e)
{
    // Qt sends no leave event after a drop, so the highlight is hidden here too, before the early
    // return can skip it.
    m_velo->hide();
    const QList<QUrl> urls = archivosDe(e->mimeData());
    // Checked again because an upload may have started since the drag entered.
    if (!puedeAdjuntar() || urls.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    encolarAdjuntos(urls);
}

bool DetalleTareaView::puedeAdjuntar() const
{
    // m_enMarcha covers the gaps between two files of a batch, when the uploader may be idle but
    // the queue is not finished.
    return m_subida && !m_enMarcha && !motivoSinAdjuntar(m_e.empresaId, m_subida->subiendo());
}

void DetalleTareaView::encolarAdjuntos(const QList<QUrl> &urls)
{
    QList<QString> archivos = TaSoltarArchivos::rutasLocales(urls);
    if (archivos.isEmpty() || !puedeAdjuntar())
        return;
    m_totalCola = m_enCola = int(archivos.size());
    // The coroutine runs at once up to its first suspension, so m_enMarcha is already set when
    // this returns and a second batch is refused. It takes the list and the task by value, since
    // both must outlive this call.
    subirCola(std::move(archivos), m_tarea);
}

void DetalleTareaView::adjuntarSubido(const Tarea &tarea, const QString &archivo, const AdjuntoSubido &a)
{
    TareasStore *s = m_e.store;
    if (!s)
        return;
    s->agregarAdjunto(tarea, MedioTarea{a.tipo, a.url, a.nombre, a.dur, a.ar, a.tamano, a.preview});
    // The log line's type comes from the local file's path, while the attachment above carries the
    // type the upload returned.
    s->registrarActividad(tarea.id, QStringLiteral("adjunto"), notaAdjunto(a.nombre, tipoAdjuntoDeArchivo(archivo)), m_e.miUid,
                          m_e.miNombre, {}, std::nullopt, std::nullopt, {});
}

void DetalleTareaView::anotarFallo(const QString &archivo, const QString &mensaje, bool reintentable)
{
    // One row per file: a file that fails again keeps its place with the new reason.
    for (AdjuntoFallido &f : m_fallidos)
        if (f.archivo == archivo) {
            f.mensaje = mensaje;
            f.reintentable = reintentable;
            return;
        }
    m_fallidos.append({archivo, mensaje, reintentable});
}

QCoro::Task<> DetalleTareaView::subirCola(QList<QString> archivos, Tarea tarea)
{
    // The view can be destroyed while an upload is awaited. After each co_await, members are
    // reached only through this pointer, once it is known not to be null.
    QPointer<DetalleTareaView> yo(this);
    const QString empresa = m_e.empresaId;
    m_enMarcha = true;
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        if (!yo || !yo->m_subida)
            co_return;
        const QString archivo = archivos[i];
        auto subida = yo->m_subida->subir(archivo, empresa);
        const ResultadoAdjunto r = co_await std::move(subida);
        if (!yo)
            co_return;
        if (r.adjunto) {
            yo->adjuntarSubido(tarea, archivo, *r.adjunto);
        } else {
            // Each failed file is listed with its reason and its own retry, and the batch goes on;
            // a cancel stops it, and lists what it left unsent.
            const std::optional<QString> error = yo->m_subida->ultimoError();
            // The file cancelled in mid-upload is listed without a retry, while those still
            // waiting behind it get one. With five files and a cancel at i = 1, file 1 cannot be
            // retried and files 2, 3 and 4 can.
            yo->anotarFallo(archivo, error && !error->isEmpty() ? *error : kAdjuntoNoSubido,
                            r.cancelada ? false : yo->m_subida->puedeReintentar());
            if (r.cancelada) {
                for (qsizetype j = i + 1; j < archivos.size(); ++j)
                    yo->anotarFallo(archivos[j], kAdjuntoSinEnviar, true);
                yo->m_subida->reiniciar();
                break;
            }
        }
        yo->m_subida->reiniciar();
        --yo->m_enCola;
        // Rebuilt after each file, so the sections follow the lowered count and any new failure.
        yo->reconstruir();
    }
    // A cancel leaves the loop before its decrement, so both counters are zeroed here, and
    // m_enMarcha is cleared before the rebuild so that puedeAdjuntar() no longer refuses because
    // of it.
    if (yo) {
        yo->m_enMarcha = false;
        yo->m_totalCola = yo->m_enCola = 0;
        yo->reconstruir();
    }
}

void DetalleTareaView::reintentarAdjunto(const QString &archivo)
{
    const auto it = std::find_if(m_fallidos.cbegin(), m_fallidos.cend(), [&](const AdjuntoFallido &f) { return f.archivo == archivo; });
    // This check also ensures that m_subida exists, which reintentarCola relies on when it
    // dereferences it.
    if (it == m_fallidos.cend() || !it->reintentable || !puedeAdjuntar())
        return;
    reintentarCola(archivo);
}

void DetalleTareaView::descartarFallo(const QString &archivo)
{
    // An unknown path removes nothing and costs no rebuild.
    if (m_fallidos.removeIf([&](const AdjuntoFallido &f) { return f.archivo == archivo; }) > 0)
        reconstruir();
}

// The path is taken by value because the caller's reference may not last through the upload, and
// it is needed afterwards to find the row.
QCoro::Task<> DetalleTareaView::reintentarCola(QString archivo)
{
    QPointer<DetalleTareaView> yo(this);
    m_enMarcha = true;
    auto otra = m_subida->subir(archivo, m_e.empresaId);
    const ResultadoAdjunto r = co_await std::move(otra);
    if (!yo)
        co_return;
    yo->m_enMarcha = false;
    if (r.adjunto) {
        // Attached to the task as it is now, and logged like any other.
        yo->adjuntarSubido(yo->m_tarea, archivo, *r.adjunto);
        // The row stays listed during the retry and goes only on success; a new failure updates it
        // in place through anotarFallo.
        yo->m_fallidos.removeIf([&](const AdjuntoFallido &f) { return f.archivo == archivo; });
    } else if (yo->m_subida) {
        const std::optional<QString> error = yo->m_subida->ultimoError();
        yo->anotarFallo(archivo, error && !error->isEmpty() ? *error : kAdjuntoNoSubido,
                        !r.cancelada && yo->m_subida->puedeReintentar());
    }
    if (yo->m_subida)
        yo->m_subida->reiniciar();
    yo->reconstruir();
}

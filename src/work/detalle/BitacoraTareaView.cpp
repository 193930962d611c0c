#include "work/detalle/BitacoraTareaView.h"

#include "work/TareasStore.h"
#include "work/detalle/LineaTiempoActividad.h"
#include "theme/cuadros/TaPrimerCuadro.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/texto/TaEstilo.h"

#include <QLabel>
#include <QVBoxLayout>

BitacoraTareaView::BitacoraTareaView(TareasStore &store, const QString &tareaId, const QHash<QString, Persona> &dir,
                                     QWidget *parent)
    : QWidget(parent), m_dir(dir)
{
    setObjectName(QStringLiteral("bitacoraTarea"));
    m_caja = new QVBoxLayout(this);
    m_caja->setContentsMargins(9, 6, 9, 6);
    m_caja->setSpacing(0);
    escuchar(store, tareaId);
    refrescar();
}

void BitacoraTareaView::escuchar(TareasStore &store, const QString &tareaId)
{
    // The last task's listener goes with its store (an answer of it finds nobody).
    m_actividad = std::make_unique<ActividadStore>();
    connect(m_actividad.get(), &ActividadStore::cambio, this, [this] {
        refrescar();
        if (!m_actividad->cargando())
            emit respondida();
    });
    // Without the company's tasks collection nothing starts: it stays loading.
    if (const std::optional<db::CollectionReference> col = store.actividadDe(tareaId))
        m_actividad->start(*col);
}

void BitacoraTareaView::mostrarTarea(TareasStore &store, const QString &tareaId)
{
    escuchar(store, tareaId);
    store.entregarPendientes();
    refrescar();
}

void BitacoraTareaView::setDir(const QHash<QString, Persona> &dir)
{
    if (dir == m_dir)
        return;
    m_dir = dir;
    if (m_linea)
        m_linea->fijar(LineaTiempoActividad::filasDe(m_actividad->entradas(), m_dir));
}

void BitacoraTareaView::poner(const QString &estado, QWidget *w)
{
    if (m_aviso && m_aviso != w) {
        m_caja->removeWidget(m_aviso);
        retirarWidget(m_aviso);
        m_aviso = nullptr;
    }
    if (w && w != m_linea) {
        m_aviso = w;
        m_caja->addWidget(w);
        // Shown now, not on the layout's next turn: a frame painted before would lay the log out
        // without it (a log shown for another task in the same view).
        if (isVisible())
            w->show();
    }
    if (m_linea)
        m_linea->setVisible(w == m_linea);
    m_estado = estado;
}

void BitacoraTareaView::refrescar()
{
    const QList<EntradaActividad> &entradas = m_actividad->entradas();
    if (!entradas.isEmpty()) {
        if (!m_linea) {
            m_linea = new LineaTiempoActividad(this);
            m_caja->addWidget(m_linea);
        }
        m_linea->fijar(LineaTiempoActividad::filasDe(entradas, m_dir));
        poner(QStringLiteral("lista"), m_linea);
        return;
    }
    if (m_actividad->cargando()) {
        if (m_estado != QLatin1String("cargando"))
            poner(QStringLiteral("cargando"), new TaCargandoFila(QStringLiteral("Cargando la actividad…"), this));
        return;
    }
    if (m_actividad->errorMsg()) {
        auto *error = new TaErrorFila(*m_actividad->errorMsg(), QStringLiteral("No se pudo cargar"),
                                      [this] { m_actividad->reintentar(); }, this);
        error->setObjectName(QStringLiteral("bitacoraTarea.error"));
        poner(QStringLiteral("error"), error);
        return;
    }
    if (m_estado != QLatin1String("vacio")) {
        // Its sizes shared with every such label: a log found empty is a new label for each task.
        auto *vacio = new TaEtiquetaTexto(QStringLiteral("Sin actividad todavía"), this);
        vacio->setObjectName(QStringLiteral("bitacoraTarea.vacio"));
        taEstilo(vacio, TaEstilo::nota, TaColor::etiqueta3());
        QFont f = vacio->font();
        f.setPointSizeF(11 * 0.75);   // 11 points of the design (taFuente's scale)
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.06);
        vacio->setFont(f);
        // As tall as the loading row it replaces: a log found empty once the detail is shown
        // does not shorten the column (its scroll bar and everything under it would move). The
        // row shown gives its height; none, one made to be measured.
        auto *cargando = m_estado == QLatin1String("cargando") ? qobject_cast<TaCargandoFila *>(m_aviso) : nullptr;
        vacio->setMinimumHeight(cargando ? cargando->sizeHint().height()
                                         : TaCargandoFila(QStringLiteral("Cargando la actividad…")).sizeHint().height());
        poner(QStringLiteral("vacio"), vacio);
    }
}

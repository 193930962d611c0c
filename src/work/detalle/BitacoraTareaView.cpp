#include "work/detalle/BitacoraTareaView.h"

#include "work/FechasTrabajo.h"
#include "work/TareasStore.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/TaEstilo.h"

#include <QLabel>
#include <QVBoxLayout>

BitacoraTareaView::BitacoraTareaView(TareasStore &store, const QString &tareaId, const QHash<QString, Persona> &dir,
                                     const QString &miUid, QWidget *parent)
    : QWidget(parent), m_dir(dir), m_miUid(miUid)
{
    setObjectName(QStringLiteral("bitacoraTarea"));
    m_filas = new QVBoxLayout(this);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(0);
    connect(&m_actividad, &ActividadStore::cambio, this, &BitacoraTareaView::refrescar);
    if (const std::optional<db::CollectionReference> col = store.actividadDe(tareaId))
        m_actividad.start(*col);
    refrescar();
}

void BitacoraTareaView::setDir(const QHash<QString, Persona> &dir)
{
    if (dir == m_dir)
        return;
    m_dir = dir;
    refrescar();
}

void BitacoraTareaView::refrescar()
{
    while (QLayoutItem *it = m_filas->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    m_lineas.clear();
    if (m_actividad.cargando() && m_actividad.entradas().isEmpty()) {
        auto *l = new QLabel(QStringLiteral("Cargando…"), this);
        taEstilo(l, TaEstilo::nota, TaColor::etiqueta3());
        l->setContentsMargins(9, 6, 9, 6);
        m_filas->addWidget(l);
        return;
    }
    if (m_actividad.errorMsg() && m_actividad.entradas().isEmpty()) {
        auto *l = new QLabel(*m_actividad.errorMsg(), this);
        l->setWordWrap(true);
        taEstilo(l, TaEstilo::nota, TaColor::etiqueta2());
        l->setContentsMargins(9, 6, 9, 6);
        m_filas->addWidget(l);
        return;
    }
    if (m_actividad.entradas().isEmpty()) {
        auto *l = new QLabel(QStringLiteral("Sin actividad todavía"), this);
        taEstilo(l, TaEstilo::nota, TaColor::etiqueta3());
        l->setContentsMargins(9, 6, 9, 6);
        m_filas->addWidget(l);
        return;
    }
    // One painted widget for every line: other members write the log.
    QList<FilaPintadaTrabajo> filas;
    for (const EntradaActividad &e : m_actividad.entradas()) {
        const QString quien = e.uid == m_miUid && !m_miUid.isEmpty()
                                  ? QStringLiteral("Tú")
                                  : nombreDeUid(e.uid, m_dir, e.nombre.isEmpty() ? std::nullopt : std::optional(e.nombre),
                                                QStringLiteral("Alguien"));
        const QString tipo = tipoEfectivoActividad(e.tipo, e.accion);
        const QString nota = e.nota.isEmpty() ? verboActividad(tipo) : e.nota;
        const QString linea = acotado(quien, 80) + QStringLiteral(": ") + acotado(nota.simplified(), 300);
        m_lineas << linea;
        filas.append({iconoActividad(tipo), TaColor::gris(), linea,
                      e.ts ? std::optional(fechaUI(*e.ts, true)) : std::nullopt});
    }
    m_filas->addWidget(new FilasPintadasTrabajo(std::move(filas), 96, 42.24, this));
}

/*
 * Shows an attachment queue as a column of rows, with its uploads and an attach button below.
 * Choosing or removing files only calls the queue; its `cambio` signal then brings refrescar,
 * which updates the rows and the button from what the queue holds.
 */
#include "company/comun/vistas/EditorAdjuntosEmp.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/comun/vistas/SubidasColaEmp.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

EditorAdjuntosEmp::EditorAdjuntosEmp(ColaAdjuntosEmp &cola, QWidget *parent) : QWidget(parent), m_cola(cola)
{
    setObjectName(QStringLiteral("empEditorAdjuntos"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    m_filas = new QVBoxLayout;
    m_filas->setSpacing(2);
    v->addLayout(m_filas);
    m_subidas = new SubidasColaEmp(cola, this, v);
    // The callbacks hold a guarded pointer, so one that runs after the queue is destroyed does
    // nothing.
    QPointer<ColaAdjuntosEmp> c(&cola);
    auto *abajo = new QHBoxLayout;
    m_boton = new BotonAdjuntarEmp(QStringLiteral("Adjuntar archivos"), QStringLiteral("paperclip"), true, true,
                                   QStringLiteral("Adjunta fotos, documentos u otros archivos"),
                                   [c](const QList<QUrl> &urls) {
                                       if (c)
                                           c->agregar(urls);
                                   },
                                   this);
    abajo->addWidget(m_boton);
    abajo->addStretch(1);
    v->addLayout(abajo);
    connect(&cola, &ColaAdjuntosEmp::cambio, this, &EditorAdjuntosEmp::refrescar);
    refrescar();
}

ProgresoSubidaEmp *EditorAdjuntosEmp::progreso() const { return m_subidas->progreso(); }

QWidget *EditorAdjuntosEmp::aviso() const { return m_subidas->aviso(); }

QList<FilaAdjuntoEmp *> EditorAdjuntosEmp::filas() const
{
    QList<FilaAdjuntoEmp *> r;
    // Layout order is kept, and an item that is not a FilaAdjuntoEmp is passed over.
    for (int i = 0; i < m_filas->count(); ++i)
        if (auto *f = qobject_cast<FilaAdjuntoEmp *>(m_filas->itemAt(i)->widget()))
            r.append(f);
    return r;
}

void EditorAdjuntosEmp::refrescar()
{
    QList<QString> ids;
    for (const AdjuntoEmp &a : m_cola.adjuntos())
        ids.append(a.id);
    // Rows are rebuilt only when the ids or their order differ: [a, b] to [b, a] rebuilds, while a
    // `cambio` that leaves [a, b] as it was keeps the same widgets.
    if (ids != m_idsVistos) {
        m_idsVistos = ids;
        while (QLayoutItem *it = m_filas->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        QPointer<ColaAdjuntosEmp> c(&m_cola);
        for (const AdjuntoEmp &a : m_cola.adjuntos()) {
            // The id is copied because the removal callback outlives the loop's reference.
            const QString id = a.id;
            m_filas->addWidget(new FilaAdjuntoEmp(a, [c, id] {
                if (c)
                    c->quitar(id);
            }, this));
        }
    }
    // Files still waiting count towards the limit: with two places left and two files waiting, the
    // button is already disabled, although the list shows fewer than `kMaximo`.
    const bool lleno = m_cola.adjuntos().size() + m_cola.enEspera() >= ColaAdjuntosEmp::kMaximo;
    m_boton->setEnabled(!lleno);
    m_boton->setToolTip(lleno ? QStringLiteral("Ya tiene %1 adjuntos, el máximo.").arg(ColaAdjuntosEmp::kMaximo)
                              : m_ayuda);
}

void EditorAdjuntosEmp::fijarTextosBoton(const QString &titulo, const QString &ayuda)
{
    m_boton->setText(titulo);
    m_ayuda = ayuda;
    // The tooltip is set through refrescar, so new help text does not replace the notice shown
    // while the queue is full.
    refrescar();
}

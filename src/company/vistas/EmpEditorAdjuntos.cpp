/*
 * Shows the attachments of a ColaAdjuntosEmp as rows, with the upload display under them and the
 * attach button last. The queue holds the data: the button and the rows only call agregar and
 * quitar on it, and its cambio brings refrescar, which redraws from the queue's state. The queue
 * is not owned and must outlive the direct uses of m_cola.
 */
#include "company/vistas/EmpEditorAdjuntos.h"

#include "company/ColaAdjuntosEmp.h"
#include "company/vistas/EmpBotonAdjuntar.h"
#include "company/vistas/EmpFilaAdjunto.h"
#include "company/vistas/EmpProgresoSubida.h"
#include "company/vistas/SubidasColaEmp.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

EmpEditorAdjuntos::EmpEditorAdjuntos(ColaAdjuntosEmp &cola, QWidget *parent) : QWidget(parent), m_cola(cola)
{
    setObjectName(QStringLiteral("empEditorAdjuntos"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    m_filas = new QVBoxLayout;
    m_filas->setSpacing(2);
    v->addLayout(m_filas);
    m_subidas = new SubidasColaEmp(cola, this, v);
    // The callback holds a guarded pointer, so files chosen after the queue is gone are dropped
    // instead of reaching a dead object.
    QPointer<ColaAdjuntosEmp> c(&cola);
    auto *abajo = new QHBoxLayout;
    m_boton = new EmpBotonAdjuntar(QStringLiteral("Adjuntar archivos"), QStringLiteral("paperclip"), true, true,
                                   QStringLiteral("Adjunta fotos, documentos u otros archivos"),
                                   [c](const QList<QUrl> &urls) {
                                       if (c)
                                           c->agregar(urls);
                                   },
                                   this);
    abajo->addWidget(m_boton);
    abajo->addStretch(1);
    v->addLayout(abajo);
    connect(&cola, &ColaAdjuntosEmp::cambio, this, &EmpEditorAdjuntos::refrescar);
    refrescar();
}

EmpProgresoSubida *EmpEditorAdjuntos::progreso() const { return m_subidas->progreso(); }

QWidget *EmpEditorAdjuntos::aviso() const { return m_subidas->aviso(); }

// Read back from the layout, so the rows come in the order they are drawn, which is the queue's.
QList<EmpFilaAdjunto *> EmpEditorAdjuntos::filas() const
{
    QList<EmpFilaAdjunto *> r;
    for (int i = 0; i < m_filas->count(); ++i)
        if (auto *f = qobject_cast<EmpFilaAdjunto *>(m_filas->itemAt(i)->widget()))
            r.append(f);
    return r;
}

void EmpEditorAdjuntos::refrescar()
{
    QList<QString> ids;
    for (const AdjuntoEmp &a : m_cola.adjuntos())
        ids.append(a.id);
    // Rows are rebuilt only when the ids or their order change. A cambio that only moves the
    // waiting count leaves them standing and just updates the button.
    if (ids != m_idsVistos) {
        m_idsVistos = ids;
        while (QLayoutItem *it = m_filas->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        QPointer<ColaAdjuntosEmp> c(&m_cola);
        for (const AdjuntoEmp &a : m_cola.adjuntos()) {
            // Copied because a refers into the list, while the row's callback runs much later.
            const QString id = a.id;
            m_filas->addWidget(new EmpFilaAdjunto(a, [c, id] {
                if (c)
                    c->quitar(id);
            }, this));
        }
    }
    // Files still waiting take up places too: seven attached and three waiting count as ten, so
    // the queue cannot be overfilled while uploads run.
    const bool lleno = m_cola.adjuntos().size() + m_cola.enEspera() >= ColaAdjuntosEmp::kMaximo;
    m_boton->setEnabled(!lleno);
    m_boton->setToolTip(lleno ? QStringLiteral("Ya tiene %1 adjuntos, el máximo.").arg(ColaAdjuntosEmp::kMaximo)
                              : m_ayuda);
}

// The help text is kept in m_ayuda because the tooltip gives way to the limit message while the
// queue is full; refrescar picks which of the two shows now.
void EmpEditorAdjuntos::fijarTextosBoton(const QString &titulo, const QString &ayuda)
{
    m_boton->setText(titulo);
    m_ayuda = ayuda;
    refrescar();
}

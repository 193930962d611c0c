// The task detail in the narrow column the window leaves it at its minimum width (900: the
// sidebar and the content column at their usual 216 and 320): its sections within the panel's
// viewport, none running under the scroll bar or past it with their right edge cut. An urgent
// task's priority picker has a fourth segment; a state another member named asks its picker
// for the whole name.
#include "PantallaTrabajo.h"

#include "work/kit/FilasTrabajo.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST_F(Pantalla, DetalleEstrechoCabeEnSuPanel)
{
    const std::optional<QString> id = crearDesdeCampo(QStringLiteral("Revisar el horno"));
    ASSERT_TRUE(id);
    pantalla->setFixedWidth(320);
    ventana->resize(900 - 216, 600);
    struct Caso {
        const char *prioridad;
        const char *estado;
    };
    for (const Caso &c : {Caso{"Media", "Pendiente"}, Caso{"Urgente", "Pendiente"},
                          Caso{"Media", "Esperando la respuesta del cliente por correo"}}) {
        const char *prioridad = c.prioridad;
        ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*modelo->tareaSel()) != nullptr; }));
        const TareaPtr t = modelo->tareas().tarea(*modelo->tareaSel());
        modelo->tareas().cambiarPrioridad(*t, QString::fromLatin1(prioridad), ana, QStringLiteral("Ana"));
        modelo->tareas().cambiarEstado(*modelo->tareas().tarea(t->id), QString::fromLatin1(c.estado), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] {
            const TareaPtr ahora = modelo->tareas().tarea(t->id);
            return ahora->prioridad == QLatin1String(prioridad) && ahora->estado == QLatin1String(c.estado);
        }));
        girar(100);
        PanelTrabajo *panel = nullptr;
        for (PanelTrabajo *p : detalle->findChildren<PanelTrabajo *>())
            if (p->isVisibleTo(ventana.get()))
                panel = p;
        ASSERT_NE(panel, nullptr);
        const int vista = panel->viewport()->width();
        EXPECT_LE(panel->widget()->width(), vista) << prioridad;
        // Each section keeps the column's 16-point margin on its right, as on its left.
        for (QWidget *s : panel->columna()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!s->isVisibleTo(ventana.get()))
                continue;
            const QRect r(s->mapTo(panel->viewport(), QPoint(0, 0)), s->size());
            EXPECT_LE(r.right() + 1, vista - 16) << prioridad << c.estado << qPrintable(s->objectName());
            EXPECT_EQ(vista - (r.right() + 1), r.left()) << prioridad << c.estado << qPrintable(s->objectName());
        }
        // The pickers end inside their card.
        for (const char *nombre : {"selectorEstado", "selectorPrioridad", "selectorTipo"}) {
            auto *w = panel->findChild<QWidget *>(QString::fromLatin1(nombre));
            ASSERT_NE(w, nullptr) << nombre;
            EXPECT_LE(QRect(w->mapTo(panel->viewport(), QPoint(0, 0)), w->size()).right() + 1, vista - 16) << prioridad << c.estado << nombre;
        }
    }
}

#include "work/pantalla/MenuTareaTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/TaColor.h"
#include "theme/TaIconos.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

QDateTime diaDentroDe(int n)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDate f = (cal.zona.isValid() ? ahora.toTimeZone(cal.zona) : ahora).date().addDays(n);
    const QDateTime d = f.isValid() ? (cal.zona.isValid() ? QDateTime(f, QTime(12, 0), cal.zona) : QDateTime(f, QTime(12, 0))) : ahora;
    return TaCalendarioTrabajo::inicioDelDia(d, cal);
}

void deslizarTareaDerecha(TrabajoModelo &modelo, const Tarea &t)
{
    modelo.cerrarTarea(t);
}

void deslizarTareaIzquierda(TrabajoModelo &modelo, const Tarea &t)
{
    modelo.tareas().reprogramar(t, diaDentroDe(1), QString(), QString());
}

void llenarMenuTarea(QMenu *menu, TrabajoModelo &modelo, const Tarea &t)
{
    const auto icono = [](const QString &s) { return TaIconos::icono(s, TaColor::etiqueta().actual()); };
    const QString id = t.id;
    TrabajoModelo *m = &modelo;
    menu->addAction(icono(QStringLiteral("arrow.up.forward.square")), QStringLiteral("Abrir tarea"), menu, [m, id] {
        m->setPestana(PestanaTrabajo::tareas);
        m->setTareaSel(id);
    });
    const bool hecha = t.terminada();
    const QString cerrar = hecha ? QStringLiteral("Reabrir")
        : t.pideEntrega.value_or(true) ? QStringLiteral("Marcar hecha…")
                                        : QStringLiteral("Marcar hecha");
    menu->addAction(icono(hecha ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("checkmark.circle")), cerrar, menu,
                    [m, t] { m->cerrarTarea(t); });
    menu->addAction(icono(t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star")),
                    t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita"), menu,
                    [m, t] { m->tareas().alternarFavorito(t); });
    menu->addSeparator();
    QMenu *prioridad = menu->addMenu(QStringLiteral("Prioridad"));
    auto *grupo = new QActionGroup(prioridad);
    for (const char *p : {"Baja", "Media", "Alta"}) {
        const QString valor = QString::fromUtf8(p);
        QAction *a = prioridad->addAction(valor, menu, [m, t, valor] {
            if (t.prioridad != valor)
                m->tareas().cambiarPrioridad(t, valor, QString(), QString());
        });
        a->setCheckable(true);
        a->setChecked(t.prioridad == valor);
        grupo->addAction(a);
    }
    QMenu *vence = menu->addMenu(QStringLiteral("Vencimiento"));
    for (auto [texto, n] : {std::pair{"Hoy", 0}, std::pair{"Mañana", 1}, std::pair{"Próxima semana", 7}})
        vence->addAction(QString::fromUtf8(texto), menu,
                         [m, t, n = n] { m->tareas().reprogramar(t, diaDentroDe(n), QString(), QString()); });
    vence->addSeparator();
    QAction *quitar = vence->addAction(QStringLiteral("Quitar fecha"), menu, [m, t] { m->tareas().quitarFecha(t, QString(), QString()); });
    quitar->setEnabled(t.venceTs.has_value());
    menu->addSeparator();
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar título"), menu, [titulo = t.titulo] {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(titulo);
    });
    QAction *eliminar = menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Eliminar tarea"),
                                        menu, [m, t] { m->setTareaAEliminar(t); });
    if (!modelo.puedoEliminar(t)) {
        eliminar->setEnabled(false);
        eliminar->setToolTip(TrabajoModelo::kAvisoEliminar);
    }
    menu->setToolTipsVisible(true);
}

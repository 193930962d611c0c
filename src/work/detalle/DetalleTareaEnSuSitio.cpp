// Another task shown in the task detail (`mostrarOtra`): the people, the context, the focus card
// and the record built for the last task take the new one's values in their rows when the rows
// are the same ones (each section's `forma`: which rows it has and how they are made), as the
// state, the scheduling and the subtasks do (DetalleTareaGrupos.cpp, DetalleTareaSubtareas.cpp).
// A value row takes its text, a tile its symbol, a chip its text and colour; a row of pills is
// made anew in its place; a section of another shape is built again.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetalleTareaPiezas.h"

#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "theme/controles/TaPastilla.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString bandera(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The values the record's rows show, in order (an empty one: no row).
QStringList valoresRegistro(const Tarea &t)
{
    return {t.tiempoSegundos >= 1 ? tiempoAcumuladoUI(t.tiempoSegundos) : QString(),
            t.completadaTs && hechaDetalle(t) ? fechaUI(*t.completadaTs, true) : QString(), t.ts ? fechaUI(*t.ts, false) : QString()};
}

// The chip takes another record's text and colour in place (a new one shown lays out the window);
// false when `chip` is none.
bool ponerChip(QWidget *chip, const QString &texto, const TaColor &color)
{
    auto *pastilla = qobject_cast<TaPastilla *>(chip);
    if (!pastilla)
        return false;
    const QString clave = texto + QLatin1Char('\t') + color.resolver(false).name(QColor::HexArgb) + color.resolver(true).name(QColor::HexArgb);
    if (pastilla->property("clave").toString() != clave) {
        pastilla->ponerContenido(texto, std::nullopt, color);
        pastilla->setProperty("clave", clave);
    }
    return true;
}

const Espacio *espacioDe(const Tarea &t, const QList<Espacio> &espacios)
{
    if (t.espacioId.isEmpty())
        return nullptr;
    for (const Espacio &e : espacios)
        if (e.id == t.espacioId)
            return &e;
    return nullptr;
}

} // namespace

QString DetalleTareaView::nombreEnFila(const QString &uid) const
{
    return !m_e.miUid.isEmpty() && uid == m_e.miUid ? QStringLiteral("Yo")
                                                    : acotado(nombreDeUid(uid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 80);
}

QString DetalleTareaView::asignadorEnFila() const
{
    const Tarea &t = m_tarea;
    return t.asignadorUid == m_e.miUid ? QStringLiteral("Yo") : !t.asignadorNombre.isEmpty() ? acotado(t.asignadorNombre, 80)
                                                                                               : nombreEnFila(t.asignadorUid);
}

// People ---------------------------------------------------------------------------------------

QString DetalleTareaView::formaPersonas() const
{
    const Tarea &t = m_tarea;
    return bandera(m_e.puedeCambiarResponsables) + bandera(t.responsables.isEmpty()) + bandera(t.corresponsables.isEmpty()) +
           bandera(t.observadores.isEmpty()) + bandera(t.creadorUid.isEmpty()) + bandera(t.asignadorUid.isEmpty()) +
           bandera(estadoAsignacionDe(t).isEmpty());
}

bool DetalleTareaView::ponerPersonas(QWidget *seccion)
{
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    if (!g || g->property("forma").toString() != formaPersonas())
        return false;
    const Tarea &t = m_tarea;
    const QStringList *listas[] = {&t.responsables, &t.corresponsables, &t.observadores};
    for (int i = 0; i < 3; ++i) {
        if (listas[i]->isEmpty())
            continue;   // "Nadie", as it was
        QWidget *fila = g->fila(i);
        QWidget *pildoras = fila ? fila->findChild<QWidget *>(QStringLiteral("pildorasReparto")) : nullptr;
        if (!pildoras || !pildoras->parentWidget()->layout())
            return false;
        const bool conAceptacion = i < 2;
        const QString clave =
            detalleTarea::claveReparto(listas[i]->mid(0, 200), conAceptacion ? aceptacionPorPersona(t) : QHash<QString, QString>{});
        if (pildoras->property("clave").toString() != clave)
            reemplazarWidget(pildoras->parentWidget()->layout(), pildoras, pildorasReparto(*listas[i], conAceptacion));
    }
    int k = 3;
    if (!t.creadorUid.isEmpty()) {
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(k++));
        if (!f)
            return false;
        f->setValor(nombreEnFila(t.creadorUid));
    }
    if (!t.asignadorUid.isEmpty()) {
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(k++));
        if (!f)
            return false;
        f->setValor(asignadorEnFila());
    }
    if (!estadoAsignacionDe(t).isEmpty()) {
        // Its tile and its chip take the answer's colour and text: a row made anew in its place
        // was painted a frame after the rest of the detail.
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(k));
        const TaColor c = colorAsignacionDetalle(t.estadoAsignacion);
        if (!f || !ponerChip(f->findChild<TaPastilla *>(QStringLiteral("chipAsignacion")), textoAsignacion(), c))
            return false;
        f->setIcono(QStringLiteral("hand.raised.fill"), c);
    }
    return true;
}

// Context --------------------------------------------------------------------------------------

QString DetalleTareaView::formaContexto() const
{
    const Tarea &t = m_tarea;
    return bandera(espacioDe(t, m_e.espacios)) + bandera(t.ubicacion.isEmpty()) + bandera(t.chatId.isEmpty()) +
           bandera(bool(m_e.onAbrirChat));
}

bool DetalleTareaView::ponerContexto(QWidget *seccion)
{
    // The place's card and the chat's row are built with the section.
    const Tarea &t = m_tarea;
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    if (!g || g->property("forma").toString() != formaContexto() || !t.ubicacion.isEmpty() || !t.chatId.isEmpty())
        return false;
    int k = 0;
    if (const Espacio *e = espacioDe(t, m_e.espacios)) {
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(k++));
        if (!f)
            return false;
        f->setValor(acotado(e->nombre, 80));
    }
    auto *origen = qobject_cast<FilaTrabajo *>(g->fila(k));
    QWidget *chip = origen ? origen->findChild<QWidget *>(QStringLiteral("chipOrigen")) : nullptr;
    if (!chip)
        return false;
    const QString texto = t.origen.trimmed().isEmpty() ? QStringLiteral("General") : acotado(t.origen.trimmed(), piezas::kTopeChip);
    const TaColor color = colorDeOrigen(t.origen);
    origen->setIcono(QStringLiteral("target"), color);
    if (!ponerChip(chip, texto, color))
        return false;
    if (auto *guardar = g->findChild<QPushButton *>(QStringLiteral("guardarLugar")))
        guardar->setVisible(detalleTarea::lugarPorGuardar(m_campoLugar->text(), t.ubicacion));
    return true;
}

// Focus ----------------------------------------------------------------------------------------

QString DetalleTareaView::formaEnfoque() const
{
    return bandera(m_enfoque.corriendo()) + bandera(m_enfoque.pausado()) + bandera(m_enfoque.activo()) +
           bandera(puedoEnfocarDetalle(m_tarea, m_enfoque));
}

bool DetalleTareaView::ponerEnfoque(QWidget *seccion)
{
    // Its clock and the accumulated chip are the task's (refrescarReloj, after every rebuild).
    return seccion && m_etReloj && m_chipAcumulado && seccion->isAncestorOf(m_etReloj.data()) &&
           seccion->property("forma").toString() == formaEnfoque();
}

// Record ---------------------------------------------------------------------------------------

QString DetalleTareaView::formaRegistro() const
{
    QString forma;
    for (const QString &v : valoresRegistro(m_tarea))
        forma += bandera(!v.isEmpty());
    return forma;
}

bool DetalleTareaView::ponerRegistro(QWidget *seccion)
{
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    if (!g || g->property("forma").toString() != formaRegistro())
        return false;
    int k = 0;
    for (const QString &v : valoresRegistro(m_tarea)) {
        if (v.isEmpty())
            continue;
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(k++));
        if (!f)
            return false;
        f->setValor(v);
    }
    return true;
}

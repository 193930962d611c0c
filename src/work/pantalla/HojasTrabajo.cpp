/*
 * Turns a sheet request into a dialog by asking builders in a fixed order: the calendar gets none,
 * the agenda has its own, then the space sheets, then the editors, and a placeholder answers
 * whatever all of them declined. The placeholder takes its title and symbol from the two switches
 * over the sheet kind and is built on the shared frame, which stacks a header above a content
 * layout. A footer goes into the frame's outer layout after the content. Dialogs are returned
 * without being shown.
 */
#include "work/pantalla/HojasTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/agenda/HojaAgendaTrabajo.h"
#include "work/agenda/HojasEspacioTrabajo.h"
#include "work/pantalla/EditoresTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaLienzo.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a copy, so the result stays valid if the store's list changes afterwards. An id that
// matches no space gives an empty optional.
std::optional<Espacio> espacioDe(TrabajoModelo &m, const QString &id)
{
    for (const Espacio &e : m.espacios().espacios())
        if (e.id == id)
            return e;
    return std::nullopt;
}

// Only the placeholder sheet asks for this symbol. The switch has no default, so a compiler that
// checks enum switches can point out a kind that was left out.
QString iconoHoja(const HojaTrabajo &h)
{
    using T = HojaTrabajo::Tipo;
    switch (h.tipo) {
    case T::nuevaTarea:
    case T::editarTarea:
        return QStringLiteral("checkmark.circle");
    case T::nuevoEspacio:
    case T::editarEspacio:
    case T::miembrosEspacio:
        return QStringLiteral("square.grid.2x2");
    case T::nuevaMeta:
    case T::editarMeta:
        return QStringLiteral("target");
    case T::nuevoHabito:
    case T::editarHabito:
        return QStringLiteral("repeat.circle");
    case T::nuevoHito:
        return QStringLiteral("flag");
    case T::nuevoRiesgo:
        return QStringLiteral("exclamationmark.triangle.fill");
    case T::nuevoEvento:
    case T::agenda:
    case T::calendario:
        return QStringLiteral("calendar");
    case T::nuevoGrupo:
        return QStringLiteral("person.2");
    }
    return QStringLiteral("checkmark.circle");
}

} // namespace

// `cuerpo` is written without a check, so it must point to a real variable. The outer layout has
// no margins, which lets the header reach the edges, while the inner one insets the content by 16.
QDialog *marcoHojaTrabajo(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *padre, TaHoja tam,
                          QVBoxLayout **cuerpo)
{
    auto *d = new QDialog(padre);
    d->setObjectName(QStringLiteral("hojaTrabajo"));
    d->setWindowTitle(titulo);
    taHojaDeVentana(d);
    taLienzo(d);
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new CabeceraHojaTrabajo(titulo, subtitulo, icono, TaColor::marca(), d));
    auto *c = new QVBoxLayout;
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(10);
    // The stretch of 1 gives the content all spare height; the header, and a footer added below
    // later, keep their own.
    v->addLayout(c, 1);
    *cuerpo = c;
    (void)tam;
    return d;
}

namespace {

QDialog *marco(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *padre, TaHoja tam,
               QVBoxLayout **cuerpo)
{
    return marcoHojaTrabajo(titulo, subtitulo, icono, padre, tam, cuerpo);
}

// A sheet whose editor is not part of this version: its title, what it will do, and "Cerrar".
QDialog *hojaPendiente(const QString &titulo, const QString &icono, QWidget *padre)
{
    QVBoxLayout *c = nullptr;
    QDialog *d = marco(titulo, QStringLiteral("Todavía no está disponible en esta versión"), icono, padre, TaHoja::chica, &c);
    // Replaces the name set by the frame, so the placeholder can be told apart from a working
    // sheet.
    d->setObjectName(QStringLiteral("hojaPendiente"));
    auto *texto = new QLabel(QStringLiteral("Esta ventana llega en una próxima versión. Lo que ya existe se "
                                            "sigue viendo y cambiando desde la lista y el detalle."),
                             d);
    texto->setWordWrap(true);
    taEstilo(texto, TaEstilo::llamada, TaColor::etiqueta2());
    c->addWidget(texto);
    c->addStretch(1);
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [d] { d->reject(); }, [d] { d->accept(); }, d);
    // With nothing to save, one button is enough: the visible one accepts the dialog.
    pie->cancelar()->hide();
    // The cast holds because the frame installs a QVBoxLayout as the dialog's layout; changing
    // that type there would break this line. Adding the footer here instead of to `c` keeps it
    // outside the content margins.
    static_cast<QVBoxLayout *>(d->layout())->addWidget(pie);
    taHoja(d, TaHoja::chica);
    return d;
}

} // namespace

// The model is read for the members sheet alone, whose title depends on whether the space in
// `h.ref` still exists at the moment of the call.
QString tituloHojaTrabajo(const HojaTrabajo &h, TrabajoModelo &m)
{
    using T = HojaTrabajo::Tipo;
    switch (h.tipo) {
    case T::nuevaTarea:
        return QStringLiteral("Nueva tarea");
    case T::editarTarea:
        return QStringLiteral("Editar tarea");
    case T::nuevoEspacio:
        return QStringLiteral("Nuevo espacio");
    case T::editarEspacio:
        return QStringLiteral("Editar espacio");
    case T::nuevaMeta:
        return QStringLiteral("Nueva meta");
    case T::editarMeta:
        return QStringLiteral("Editar meta");
    case T::nuevoHabito:
        return h.bandera ? QStringLiteral("Nuevo hábito de equipo") : QStringLiteral("Nuevo hábito");
    case T::editarHabito:
        return QStringLiteral("Editar hábito");
    case T::nuevoHito:
        return QStringLiteral("Nuevo hito");
    case T::nuevoRiesgo:
        return QStringLiteral("Nuevo riesgo");
    case T::nuevoEvento:
        return QStringLiteral("Nuevo evento");
    case T::nuevoGrupo:
        return QStringLiteral("Nuevo grupo del espacio");
    case T::miembrosEspacio:
        return espacioDe(m, h.ref) ? QStringLiteral("Integrantes") : QStringLiteral("El espacio ya no está disponible");
    case T::agenda:
        return QStringLiteral("Agenda");
    case T::calendario:
        return QStringLiteral("Calendario");
    }
    return {};
}

QDialog *vistaHojaTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    using T = HojaTrabajo::Tipo;
    // Null is a normal answer here, so a caller has to test the result before using it.
    if (h.tipo == T::calendario)
        return nullptr;
    if (h.tipo == T::agenda)
        return hojaAgendaTrabajo(m, padre);
    // A null result means that this builder does not handle the kind, and the next one is tried.
    // The first dialog returned wins, so the order matters if two builders ever accept the same
    // kind.
    if (QDialog *d = hojaEspacioTrabajo(m, h, padre))
        return d;
    if (QDialog *editor = editorHojaTrabajo(m, h, padre))
        return editor;
    return hojaPendiente(tituloHojaTrabajo(h, m), iconoHoja(h), padre);
}

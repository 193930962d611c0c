#pragma once
// A member's card: the header on the company's card gradient (avatar, name, position, @, level,
// role and state chips, "Editar" on one's own), then "Acciones rápidas" (mail, call, share as a
// contact card, copy; the task button), "Acerca de", "Contacto", "Puesto y organigrama" (the boss
// as a link), "Equipo a cargo", the skills, certifications and achievements, "Datos" and, for an
// administrator, "Gestión" (position, profile, role, deactivation). It writes nothing: links go to
// the desktop through the link filter, copies to the clipboard, and every other action calls the
// owner's callback. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;

struct AccionesMiembro {
    std::function<void()> onEditarMio;
    std::function<void()> onEditarAjeno;
    std::function<void()> onAsignarPuesto;
    std::function<void()> onAsignarTarea;   // none: no task button
    std::function<void()> onCambiarRol;
    std::function<void()> onBaja;
    std::function<void(const QString &)> onIr;
};

class DetalleMiembroView : public QScrollArea {
    Q_OBJECT
public:
    DetalleMiembroView(const MiembroDirectorioEmp &miembro, bool esYo, bool soyAdmin, const QString &nombreEmpresa,
                       const std::optional<MiembroDirectorioEmp> &jefe, const QList<MiembroDirectorioEmp> &reportes,
                       const std::optional<PuestoEmpresa> &puesto, AccionesMiembro acciones, QWidget *parent = nullptr);

    const MiembroDirectorioEmp &miembro() const { return m_miembro; }
    // A control by its object name ("emp.ficha.correo", ".llamar", ".compartir", ".copiar", ".tarea",
    // ".editar", ".jefe", ".reporte.{uid}", ".puesto", ".perfil", ".rol", ".baja"); null when not shown.
    QAbstractButton *boton(const QString &id) const;
    // The texts of the card's section headers, in order.
    QStringList secciones() const { return m_secciones; }

    // The labels shared with the directory's menus.
    static QString etiquetaPuesto(const MiembroDirectorioEmp &m);
    static std::pair<QString, QString> etiquetaAdmin(const MiembroDirectorioEmp &m);   // text, symbol
    static std::pair<QString, QString> etiquetaBaja(const MiembroDirectorioEmp &m);
    // Why a post or the administrator's role cannot be given to this member: she was given
    // "Dar de baja", which freed both (reactivating her is how she gets them back). Empty when
    // the action applies; taking the role away stays available.
    static QString motivoSinPuesto(const MiembroDirectorioEmp &m);
    static QString motivoSinRol(const MiembroDirectorioEmp &m);
    // Name, position, e-mail and phone, those not empty, one per line.
    static QString textoFicha(const MiembroDirectorioEmp &m);
    // The first word of the name (the whole name when it has none).
    static QString nombreCorto(const QString &nombre);
    // The link opener: trimmed, parsed, through the app's link filter; an empty text opens nothing.
    static void abrirURLExterna(const QString &texto, QWidget *padre);

private:
    MiembroDirectorioEmp m_miembro;
    AccionesMiembro m_acciones;
    QStringList m_secciones;
};

#pragma once
// What the directory screen shows, derived from the company's members and the screen's own state
// (search, deactivated members shown or not, quick filter, table order, view, selection): the
// filtered and sorted people, the split of the flat list into the user's boss, his department
// and everyone else, the one selected member and the one the user may deactivate, and the texts
// the screen copies and shares. Pure: reads the store, writes nothing. Each derived list is kept
// under a key made of every input it depends on (the store's revision standing for the whole
// member list) and computed again only when that key changes. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/OrdenesEmpresa.h"
#include "theme/color/TaColor.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One sort of the table: a column and its direction.
struct OrdenColumnaDirectorio {
    enum class Campo { nombre, puesto, area, departamento, sucursal, nivel, email, telefono, estado };
    Campo campo = Campo::nombre;
    bool adelante = true;
    friend bool operator==(const OrdenColumnaDirectorio &, const OrdenColumnaDirectorio &) = default;

    static const QList<Campo> &campos();
    static QString nombreCampo(Campo c);   // "nombre", "puesto"…
    static QString tituloCampo(Campo c);   // "Nombre", "Puesto", "Área"…
    // The text a column compares: the field as stored; "Baja", "En línea" or "Activo" for estado.
    static QString texto(Campo c, const MiembroDirectorioEmp &m);
    // Negative, zero or positive. The level as a number (none counts as 99), any other column by
    // its text; equal values by name; reversed as a whole for !adelante.
    int compare(const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) const;
};

namespace FiltrosDirectorio {
using Filtro = OrdenesEmp::FiltroRapidoDir;
const QList<Filtro> &todos();
QString titulo(Filtro f);   // "Todo el equipo", "Sin puesto asignado"…
QString icono(Filtro f);
TaColor color(Filtro f);
// Whether the filter keeps a member; `miArea` the user's own area (trimmed).
bool deja(Filtro f, const MiembroDirectorioEmp &m, const QString &miArea);
} // namespace FiltrosDirectorio

// The flat list's three groups.
struct SeccionesDirectorio {
    std::optional<MiembroDirectorioEmp> jefe;
    QList<MiembroDirectorioEmp> miDepartamento;
    QList<MiembroDirectorioEmp> resto;
    friend bool operator==(const SeccionesDirectorio &, const SeccionesDirectorio &) = default;
};

class DirectorioEstadoEmp {
public:
    enum Modo { lista = 0, porArea = 1, tabla = 2 };

    DirectorioEstadoEmp(const DirectorioEmpresaStore &directorio, QString miUid, bool soyAdmin);

    QString busqueda;
    bool verBajas = false;
    OrdenesEmp::FiltroRapidoDir rapido = OrdenesEmp::FiltroRapidoDir::todos;
    QList<OrdenColumnaDirectorio> ordenTabla{OrdenColumnaDirectorio{}};
    int modo = lista;
    QSet<QString> seleccion;

    const QString &miUid() const { return m_miUid; }
    bool soyAdmin() const { return m_soyAdmin; }
    const DirectorioEmpresaStore &directorio() const { return m_directorio; }

    // The user's own area, spaces and tabs trimmed; empty when he is not in the directory.
    QString miArea() const;
    // revision|search|verBajas|first order ("nombre+")|filter|my area.
    QString clavePersonas() const;
    // The members shown: deactivated ones only with verBajas, through the quick filter and the
    // search (a part of name, position, area, department, branch, handle, e-mail or the skills,
    // capitals aside, accents not), in the table's order.
    const QList<MiembroDirectorioEmp> &personas() const;
    const SeccionesDirectorio &secciones() const;
    // The flat list shows its groups: no search, the flat view, and a boss or department colleagues.
    bool conSecciones() const;
    std::optional<MiembroDirectorioEmp> personaSel() const;
    // The selected member, for an administrator who is not selecting himself.
    std::optional<MiembroDirectorioEmp> puedoDarDeBajaSel() const;
    OrdenColumnaDirectorio::Campo campoOrden() const;
    // One column, keeping the direction of the current first one; further orders dropped.
    void setCampoOrden(OrdenColumnaDirectorio::Campo c);
    // "1 persona", "12 personas".
    QString subtitulo() const;

    int recalculosPersonas() const { return m_recalculosPersonas; }
    int recalculosSecciones() const { return m_recalculosSecciones; }

private:
    const DirectorioEmpresaStore &m_directorio;
    QString m_miUid;
    bool m_soyAdmin = false;
    mutable std::optional<QString> m_clavePersonas;
    mutable QList<MiembroDirectorioEmp> m_personas;
    mutable int m_recalculosPersonas = 0;
    mutable std::optional<QString> m_claveSecciones;
    mutable SeccionesDirectorio m_secciones;
    mutable int m_recalculosSecciones = 0;
};

// The texts the directory copies and shares.
namespace TextosDirectorio {
// Tab-separated: the header (Nombre, Puesto, Área, Departamento, Sucursal, Nivel, Correo,
// Teléfono, Estado) and one line per member; a tab or line break inside a value becomes a space,
// so no value breaks its columns. No line feed after the last line.
QString csvDe(const QList<MiembroDirectorioEmp> &miembros);
// One line per member: name, position, e-mail and phone, those not empty, joined by " · ".
QString textoDe(const QList<MiembroDirectorioEmp> &miembros);
// The e-mail addresses, empty ones dropped, joined by ", ".
QString correosDe(const QList<MiembroDirectorioEmp> &miembros);
// The one way to a member's "mailto:" and "tel:" links (the card, its menus, the org chart, the
// chat's profile sheet): "mailto:" and the address percent-encoded whole but its "@" (a "?",
// "&", "#" or "%" in it adds no recipient, subject or body; spaces and non-ASCII letters as
// UTF-8 escapes); "tel:" and the number's numeric characters and "+" signs, in their order
// wherever the "+" stands, percent-encoded too ("tel:" alone when there are none).
QString enlaceCorreo(const QString &correo);
QString enlaceTelefono(const QString &telefono);
// What a phone's link keeps of it: each character that is a number (a digit of any script, a
// fraction…) or is "+", in order; spaces, brackets, dashes, dots and letters go.
QString cifrasTelefono(const QString &telefono);
// A member's text (a name, an address) as a button's or a menu entry's text: each "&" doubled, so
// it is drawn instead of being taken as the shortcut mark.
QString textoDeBoton(const QString &texto);
} // namespace TextosDirectorio

#pragma once
// The company's own records as the company stores publish them: the company card, join
// requests, positions, catalogue values and branch shifts, and the few fields of the wiki,
// register and request documents that the company area counts. Plain values; the mappers never
// fail (a missing or mistyped field takes its default).
#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "company/comun/AdjuntoEmp.h"
#include "company/memoria/RecordatorioEmp.h"
#include "gate/TaJornada.h"
#include "work/Tarea.h"
#endif
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Value;
}

// The company document empresas/{e} (docs/empresa.md lists every key and its reader).
struct EmpresaInfo {
    QString nombre;
    QString fotoUrl;   // "fotoUrl", else the older "logoUrl"
    QString handle;
    QString industria;
    QStringList industrias;
    QStringList giros;
    QString mision;
    QString vision;
    QString descripcion;
    QString sitio;
    QString telefono;   // "telefonoEmpresa"
    QString direccion;
    QStringList actividades;
    std::optional<QDateTime> fundada;   // "fundada", else "creado"
    std::optional<TaJornadaEmpresa> horario;
    QString creadorUid;
    std::optional<quint32> colorArgb;   // "colorPrimario" whenever present, else "color"

    friend bool operator==(const EmpresaInfo &, const EmpresaInfo &) = default;

    static EmpresaInfo mapear(const db::Value *datos);
    // "actividades": a list (each element's text, empties dropped) or a text cut at commas.
    static QStringList leerActividades(const db::Value *v);
};

// A join request empresas/{e}/ingresos/{uid}.
struct IngresoEmpresa {
    QString id;       // "uid", else the document id
    QString nombre;   // public form; "Sin nombre" when none
    QString email;
    QString estado = QStringLiteral("pendiente");
    std::optional<QDateTime> ts;
    std::optional<QDateTime> resueltaTs;
    QString resueltaPor;

    friend bool operator==(const IngresoEmpresa &, const IngresoEmpresa &) = default;
    static IngresoEmpresa mapear(const QString &docId, const db::Value &datos);
};

// A position empresas/{e}/puestos/{id}.
struct PuestoEmpresa {
    QString id;
    QString nombre;
    QString area;
    QString departamento;
    QString sucursal;
    int nivel = 1;
    QStringList responsabilidades;
    QStringList actividades;
    QString colorClave;   // "color"
    QString iconoClave;   // "icono"
    QString turnoId;

    friend bool operator==(const PuestoEmpresa &, const PuestoEmpresa &) = default;
    static PuestoEmpresa mapear(const QString &id, const db::Value &datos);
};

// One value of a catalogue (an area, a department, a branch).
struct ItemCatalogoEmp {
    QString nombre;
    QString colorClave;
    QString iconoClave;
    std::optional<TaJornadaEmpresa> horario;

    friend bool operator==(const ItemCatalogoEmp &, const ItemCatalogoEmp &) = default;
    // Its symbol: that of its icon key (any word outside the table: layers), else the default of
    // the field it belongs to (ColoresEmpresa.h).
    QString icono(const QString &campo) const;
    // {"nombre" trimmed, "color", "icono", "horario" when there is one}.
    db::Value aMapa() const;
};

// One shift of a branch.
struct TurnoEmp {
    QString id;
    QString nombre;
    QString inicio;
    QString fin;
    QList<int> dias;

    friend bool operator==(const TurnoEmp &, const TurnoEmp &) = default;
    static std::optional<TurnoEmp> desde(const db::Value *v);
    // {"id", "nombre" trimmed, "inicio", "fin", "dias" without repeats, ascending}.
    db::Value aMapa() const;
    // The comparable form: name trimmed, days 1 to 7 without repeats ascending, all seven when
    // none is left and there is an end time.
    TurnoEmp normalizado() const;
};

// The shifts stored for one branch: the main shift's name and the further ones.
struct TurnosSucursalEmp {
    QString nombrePrincipal;
    QList<TurnoEmp> extra;   // only ids beginning with "t_" that have an end time

    friend bool operator==(const TurnosSucursalEmp &, const TurnosSucursalEmp &) = default;
    static std::optional<TurnosSucursalEmp> desde(const db::Value *v);
    static QHash<QString, TurnosSucursalEmp> porSucursal(const db::Value *v);
};

// empresas/{e}/config/catalogos.
struct CatalogosEmpresa {
    QStringList areas;
    QStringList sucursales;
    QStringList departamentos;
    QList<ItemCatalogoEmp> areasRico;
    QList<ItemCatalogoEmp> sucursalesRico;
    QList<ItemCatalogoEmp> departamentosRico;
    QHash<QString, TurnosSucursalEmp> turnosSucursales;

    friend bool operator==(const CatalogosEmpresa &, const CatalogosEmpresa &) = default;
    static CatalogosEmpresa desde(const db::Value *datos);
    // A rich list: a list made only of maps; each map with a non-empty text "nombre" is an item.
    static QList<ItemCatalogoEmp> mapearRico(const db::Value *v);

    // The catalogue a field names ("areas", "departamentos", "sucursales"; anything else: areas).
    const QStringList &plano(const QString &campo) const;
    // Its values as items: the rich list as stored, then a bare item (no colour, icon or hours) for
    // each name of the plain list that the rich one lacks, in the plain list's order.
    QList<ItemCatalogoEmp> rico(const QString &campo) const;
    // A branch's shifts, the main one ("principal", the branch's hours) first.
    QList<TurnoEmp> turnos(const QString &sucursal) const;
    int cuantosTurnos(const QString &sucursal) const;
};

// The shift lists as the branch save compares them: each shift normalised; a single unnamed
// shift without an end time is no shift.
QList<TurnoEmp> turnosNormalizados(const QList<TurnoEmp> &turnos);
// {campo: the names, campo + "Rico": the items' maps}: names trimmed, empties and later repeats dropped.
db::Value datosCatalogo(const QString &campo, const QList<ItemCatalogoEmp> &items);

// One earlier version of a wiki article.
struct VersionWiki {
    QString id;   // "_v" and its stored position
    QString titulo;
    QString contenido;
    QString tipo;
    QString porNombre;   // public form
    QString porUid;
    std::optional<QDateTime> ts;
    friend bool operator==(const VersionWiki &, const VersionWiki &) = default;
};

// A wiki article empresas/{e}/wiki/{id}.
struct ArticuloWiki {
    QString id;
    QString titulo;   // "Sin título" when none
    QString contenido;
    QString tipo = QStringLiteral("guia");   // WikiTipo::normalizar
    QString autor;                            // public form
    QString autorUid;
    QString espacioId;
    std::optional<QDateTime> actualizado;
    std::optional<QDateTime> ts;
    QString visibilidadModo = QStringLiteral("todos");
    QStringList visibilidadValores;
    QList<AdjuntoEmp> adjuntos;
    QList<VersionWiki> versiones;   // newest first

    friend bool operator==(const ArticuloWiki &, const ArticuloWiki &) = default;
    static ArticuloWiki mapear(const QString &id, const db::Value &datos);
};

namespace WikiTipo {
// The stored value when it is one of "guia", "politica", "procedimiento", "manual", "faq", "aviso",
// "recurso"; else "guia".
QString normalizar(const db::Value *v);
QString nombre(const QString &tipo);
QString icono(const QString &tipo);
} // namespace WikiTipo

namespace WikiVisibilidad {
// "visibilidadModo" when it is a mode; else "personas" when "visiblePara" lists anybody; else "todos".
QString modoDe(const db::Value &datos);
// None for "todos"; else "visibilidadValores" when not empty; else for "personas" "visiblePara".
QStringList valoresDe(const db::Value &datos);
QString nombre(const QString &modo);
QString icono(const QString &modo);
} // namespace WikiVisibilidad

// A commitment (acuerdos) or a decision (decisiones).
struct RegistroMemoria {
    enum class Tipo { compromiso, decision };
    QString docId;
    Tipo tipo = Tipo::compromiso;
    QString titulo;                            // "Sin título" when none
    QString estado = QStringLiteral("Pendiente");   // a decision's: empty when none is stored
    QString responsable;                       // the first responsible person's name, public form
    QString responsableUid;
    QStringList responsables;
    QStringList observadores;
    QStringList participantes;                 // the "uid" of each map of "participantes"
    QString creadorUid;
    QString origen;
    QString chatId;
    QString justificacion;
    QString evidencia;
    std::optional<QDateTime> venceTs;          // a commitment's due time
    std::optional<QDateTime> completadoTs;
    std::optional<QDateTime> ts;
    QList<RecordatorioEmp> recordatorios;      // those of a known kind, in stored order
    QList<AdjuntoTarea> adjuntos;              // those with an address; indice is the stored position

    friend bool operator==(const RegistroMemoria &, const RegistroMemoria &) = default;
    static RegistroMemoria mapear(const QString &docId, const db::Value &datos, Tipo tipo);

    // The kind's stored word ("compromiso", "decision"), and the kind of a word (none for another).
    static QString palabra(Tipo t) { return t == Tipo::decision ? QStringLiteral("decision") : QStringLiteral("compromiso"); }
    static std::optional<Tipo> tipoDe(const QString &texto);
    // The identity in the store's index: the kind's word, "_", the document id.
    QString id() const { return palabra(tipo) + QLatin1Char('_') + docId; }
    // Its collection: "acuerdos" or "decisiones"; its activity entries' "entidad".
    QString coleccion() const { return tipo == Tipo::decision ? QStringLiteral("decisiones") : QStringLiteral("acuerdos"); }
    QString entidad() const { return tipo == Tipo::decision ? QStringLiteral("decision") : QStringLiteral("acuerdo"); }

    // The responsible people: the list, else the single responsableUid, else none.
    QStringList responsablesEfectivos() const;
    // Who takes part in its activity: its responsible people, its observers, its creator, its
    // stored participants, then `extra`; each once.
    QStringList participantesDeRegistro(const QStringList &extra = {}) const;
    // A pending commitment whose due day is before `hoy` (a commitment due today is not overdue);
    // never a decision, a fulfilled or a cancelled one, or one without a due date.
    bool vencido(const QDate &hoy = QDate::currentDate()) const;
    // Its creator; for a commitment also a responsible person or an administrator; for a decision
    // an administrator. Nobody without an id.
    bool puedoBorrar(const QString &uid, bool esAdmin) const;
    // Anybody for a decision; for a commitment its creator or an administrator.
    bool puedoCambiarResponsables(const QString &uid, bool esAdmin) const;
    // "Tú" (responsible, or the creator of one that has none), "Observando", "Esperando" (the
    // creator of a commitment assigned to another), else empty.
    QString rolTexto(const QString &uid) const;
};

// One step of a request's history ("historial"), read at position i as "{id}_h{i}".
struct HistorialSolicitud {
    QString id;
    QString estado;
    QString porNombre;   // public form
    QString nota;
    std::optional<QDateTime> ts;
    QString porUid;
    friend bool operator==(const HistorialSolicitud &, const HistorialSolicitud &) = default;
};

// One link of a request's delegation chain ("cadena"), read at position i as "{id}_c{i}".
struct EslabonSolicitud {
    QString id;
    QString de;
    QString a;
    QString nota;
    std::optional<QDateTime> ts;
    friend bool operator==(const EslabonSolicitud &, const EslabonSolicitud &) = default;
};

// An internal request empresas/{e}/solicitudes/{id}. Keys under "datos": fechaInicio, fechaFin,
// dias, monto, extra (a "datos" that is not a map reads as empty).
struct SolicitudEmpresa {
    QString id;
    QString tipo = QStringLiteral("Otro");
    QString titulo = QStringLiteral("Sin título");
    QString descripcion;
    QString solicitante;   // public form
    QString solicitanteUid;
    QString estado = QStringLiteral("Nueva");
    QString prioridad;
    QString aprobador;   // public form
    QString aprobadorUid;
    QString dirigidaUid;
    QStringList destinatarios;
    QStringList observadores;
    QString motivo;
    QString chatId;
    std::optional<QDateTime> fechaInicio;
    std::optional<QDateTime> fechaFin;
    std::optional<int> dias;   // a whole number only
    std::optional<double> monto;
    QString extra;
    QList<AdjuntoEmp> adjuntos;
    QList<HistorialSolicitud> historial;   // stored order; none when any entry is not a map
    QList<EslabonSolicitud> cadena;        // the same
    QStringList pasadasPor;
    std::optional<QDateTime> ts;
    std::optional<QDateTime> resueltaTs;
    std::optional<QDateTime> completadaTs;
    std::optional<QDateTime> actualizadaTs;

    friend bool operator==(const SolicitudEmpresa &, const SolicitudEmpresa &) = default;
    static SolicitudEmpresa mapear(const QString &id, const db::Value &datos);
    // Who decides it: its recipients, else the one it is addressed to.
    QStringList destinatariosEfectivos() const;
    // Addressed to the administrators: no recipient at all (the new-request sheet routes it so).
    bool paraAdministradores() const { return destinatariosEfectivos().isEmpty(); }
    // In `miUid`'s "Recibidas": among its recipients; one addressed to the administrators, in
    // the one of everybody who reviews those (`revisaDeAdministradores`: an administrator or a
    // holder of `aprobarSolicitudes`, those the service tells of it) but its requester's (who
    // never decides his own).
    bool recibidaPor(const QString &miUid, bool revisaDeAdministradores) const;
    // Not its requester; one of whom it goes to, or an administrator; still "Nueva", "Pendiente"
    // or "En revisión".
    bool puedeDecidir(const QString &miUid, bool esAdmin) const;
    // Its one-line datum: the amount in pesos, else its dates ("5 jul", "1 jul – 5 jul"), else none.
    QString datoClave(const QLocale &locale = QLocale()) const;
    // Changed more than 2 s after it was created (its last change of state, decision or closing).
    bool fueActualizada() const;
    // Still open 48 hours or more after it was created.
    bool antigua(const QDateTime &ahora = QDateTime::currentDateTimeUtc()) const;
};

// Its parties, each once in this order: requester, recipients, addressee, the approver given (else
// its own), the observers given (else its own), those it passed through, then `extra`.
QStringList participantesDeSolicitud(const SolicitudEmpresa &s, const std::optional<QString> &aprobadorUid = std::nullopt,
                                     const std::optional<QStringList> &observadores = std::nullopt,
                                     const QStringList &extra = {});

// What a new request is written with besides its type: the sheet's fields as the member left them.
struct CamposNuevaSolicitud {
    QString titulo;
    QString descripcion;
    QString prioridad;
    std::optional<QDateTime> fechaInicio;
    std::optional<QDateTime> fechaFin;
    std::optional<double> monto;
    QString extra;
    QStringList destinatarios;
    QStringList observadores;
    QList<AdjuntoEmp> adjuntos;
};

// The tone a request type is drawn in; `marca` is the company's accent.
enum class TonoTipoSolicitud { naranja, morado, cian, verde, azul, rojo, gris, marca };
TaColor colorTonoSolicitud(TonoTipoSolicitud tono);

// A request type as the new-request form offers it.
struct TipoSolicitud {
    QString nombre;
    QString icono;
    TonoTipoSolicitud tono = TonoTipoSolicitud::gris;
    bool fechas = false;            // asks for a start and an end
    bool monto = false;             // asks for an amount
    std::optional<QString> extra;   // the label of its free field
    QString hintTitulo;
    friend bool operator==(const TipoSolicitud &, const TipoSolicitud &) = default;
};

// The 17 types, in the form's order; "Otro" last.
const QList<TipoSolicitud> &catalogoTiposSolicitud();
// The type of that exact name; any other name gets "Otro".
TipoSolicitud tipoSolicitudInfo(const QString &nombre);
// "Baja", "Media", "Alta".
const QStringList &prioridadesSolicitud();

// A chat group, channel or space the user belongs to, as the wiki's visibility picker offers it.
struct GrupoWikiEmp {
    QString id;
    QString nombre;
    bool esEspacio = false;
    friend bool operator==(const GrupoWikiEmp &, const GrupoWikiEmp &) = default;
};

namespace EstadoSolicitud {
// The state as shown: "Nueva"/"Pendiente" "Pendiente", "En revisión" "En proceso",
// "Aprobada"/"Completada"/"Realizada" "Realizada", any other text unchanged.
QString bonito(const QString &estado);
// The inbox group of the shown state: 2 done ("Realizada", "Rechazada", "Cancelada"), 1 "En
// proceso", 0 anything else.
int cubeta(const QString &estado);
// Its colour and symbol, by the shown state: done green "checkmark.seal.fill", rejected red
// "xmark.octagon.fill", cancelled grey "minus.circle.fill", in progress blue
// "arrow.triangle.2.circlepath", anything else orange "clock.fill".
TaColor color(const QString &estado);
QString icono(const QString &estado);
// "Nueva", "Pendiente" or "En revisión", exactly.
bool abierta(const QString &estado);
} // namespace EstadoSolicitud

// The name shown for a person named in a company record: the directory's name, else the
// public form of the copied name, else "@" and the directory's handle, else `siNada`.
QString nombreVisibleEmp(const QString &copia, const QString &nombreFicha, const QString &handleFicha,
                         const QString &siNada);

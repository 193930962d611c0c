/*
 * Builds, in one pass of the constructor, a scrolling column of sections for a single request,
 * taken from a copy of it and from the people passed in. Section headers go through `seccion`,
 * which also records their titles, and optional sections are left out when their data is empty.
 * Which buttons appear is decided by `AccionesSolicitudEmp::detalle`, and a click runs the
 * matching callback held in `m_acciones`. Only the activity rows are tied to a store; they format
 * each entry with a lambda that looks names up in the directory. The remaining methods read back
 * what the constructor left in the members.
 */
#include "company/solicitudes/vistas/DetalleSolicitudView.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/TiempoRelativoEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/PartesDetalleEmp.h"
#include "company/memoria/vistas/ActividadRegistro.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"
#include "work/kit/FlujoTrabajo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TaColor rojo() { return taDinamico(0xFFFF4245, 0xFFFF383C); }
TaColor gris() { return taDinamico(0xFF98989D, 0xFF8E8E93); }
TaColor grisTenue() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

// Every stored text goes through here. Qt::PlainText matters because QLabel otherwise detects rich
// text by itself, and a title or note containing tags would be rendered instead of shown as typed.
// Wrapping lets long values grow downwards in the column.
QLabel *texto(const QString &t, QWidget *padre, TaEstilo estilo = TaEstilo::cuerpo, std::optional<TaColor> color = {})
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(l, estilo, color);
    return l;
}

// The date pattern is fixed while the month name and the short time follow the default locale;
// with an English one that uses a 24-hour clock, 5 March 2024 at 14:05 local time gives "5 Mar
// 2024, 14:05". Both halves convert to local time first, so day and hour agree around midnight.
QString fechaHistorial(const QDateTime &f)
{
    return QLocale().toString(f.toLocalTime(), QStringLiteral("d MMM yyyy, ")) +
           QLocale().toString(f.toLocalTime().time(), QLocale::ShortFormat);
}

// A person as a compact row: the avatar's initials and the name.
QWidget *filaPersona(const MiembroDirectorioEmp &m, QWidget *padre)
{
    auto *w = new QWidget(padre);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(8);
    // `left(1)` of an empty name is an empty string, which leaves a plain disc. The radius of 12
    // below is half the fixed side of 24, which is what makes the square label round.
    auto *avatar = new QLabel(m.nombreVisible().left(1).toUpper(), w);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(24, 24);
    avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 12px; font-weight: 600;")
                              .arg(TaColor::marca().actual().name()));
    h->addWidget(avatar);
    h->addWidget(texto(m.nombreVisible(), w), 1);
    return w;
}

// A collapsible group of people ("Dirigida a (2)"), collapsed at first.
QWidget *grupoPersonas(const QString &titulo, const QList<MiembroDirectorioEmp> &gente, QWidget *padre)
{
    auto *grupo = new PlegableEmp(titulo, 22, padre);
    // The title carries the count, so the object name does too: two recipients give
    // "emp.sol.grupo.Dirigida a (2)".
    grupo->boton()->setObjectName(QStringLiteral("emp.sol.grupo.") + titulo);
    for (const MiembroDirectorioEmp &m : gente)
        grupo->agregar(filaPersona(m, grupo->cuerpo()));
    return grupo;
}

} // namespace

// `directorio` may be null, and then names come from the stored texts alone. When given, it is
// kept as a raw pointer by the activity formatter, so it has to outlive this view. `acciones` is
// moved into `m_acciones` before the body runs; the body must read the member, not the parameter.
DetalleSolicitudView::DetalleSolicitudView(const SolicitudEmpresa &s, bool esMia, bool puedeDecidir,
                                           QList<MiembroDirectorioEmp> destinatarios, QList<MiembroDirectorioEmp> observadores,
                                           std::optional<MiembroDirectorioEmp> solicitante, ActividadEmpStore &actividad,
                                           const DirectorioEmpresaStore *directorio, Acciones acciones, QWidget *parent)
    : QScrollArea(parent), m_s(s), m_esMia(esMia), m_puedeDecidir(puedeDecidir), m_acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("emp.sol.detalle"));
    // The content takes the viewport's width, which is what makes the word-wrapped labels break
    // instead of scrolling sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *contenido = new QWidget(this);
    m_cuerpo = new QVBoxLayout(contenido);
    m_cuerpo->setContentsMargins(20, 16, 20, 20);
    m_cuerpo->setSpacing(6);
    // `seccion` parents its header to `widget()` and appends to `m_cuerpo`, so both must be in
    // place before its first call.
    setWidget(contenido);

    // Header: the type's tile, the title and its chips.
    const TipoSolicitud tipo = tipoSolicitudInfo(s.tipo);
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(12);
    cabecera->addWidget(empIconoCuadro(tipo.icono, colorTonoSolicitud(tipo.tono), 56, contenido), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    QLabel *titulo = texto(s.titulo, contenido, TaEstilo::titulo2);
    titulo->setObjectName(QStringLiteral("emp.sol.detalle.titulo"));
    col->addWidget(titulo);
    // Wrapping like words: at the window's first width the three chips beside the tile would
    // widen the detail past its column.
    auto *chips = new FlujoTrabajo(6, 6);
    chips->addWidget(new TaPastilla(s.tipo, std::nullopt, colorTonoSolicitud(tipo.tono), TaPastillaTono::tinte, {}, std::nullopt, contenido));
    chips->addWidget(new TaPastilla(EstadoSolicitud::bonito(s.estado), EstadoSolicitud::icono(s.estado),
                                    EstadoSolicitud::color(s.estado), TaPastillaTono::tinte, {}, std::nullopt, contenido));
    // Only "Alta" is red; any other non-empty priority is grey, and an empty one gets no chip.
    if (!s.prioridad.isEmpty())
        chips->addWidget(new TaPastilla(QStringLiteral("Prioridad ") + s.prioridad, std::nullopt,
                                        s.prioridad == QLatin1String("Alta") ? rojo() : gris(), TaPastillaTono::tinte, {}, std::nullopt, contenido));
    col->addLayout(chips);
    cabecera->addLayout(col, 1);
    m_cuerpo->addLayout(cabecera);

    // Acciones.
    const QList<QList<EntradaAccionSolicitud>> filas = AccionesSolicitudEmp::detalle(s, esMia, puedeDecidir);
    // With nothing to do, not even the header is added, so "Acciones" is also absent from
    // `secciones()`.
    if (!filas.isEmpty()) {
        seccion(QStringLiteral("Acciones"));
        for (const QList<EntradaAccionSolicitud> &fila : filas) {
            auto *h = new QHBoxLayout;
            h->setSpacing(8);
            for (const EntradaAccionSolicitud &a : fila) {
                auto *b = new QPushButton(TaIconos::icono(a.icono, a.destructiva ? rojo().actual() : TaColor::etiqueta().actual()),
                                          a.titulo, contenido);
                b->setObjectName(QStringLiteral("emp.sol.accion.") + a.titulo);
                b->setCursor(Qt::PointingHandCursor);
                // These two are the filled buttons. Their icon is set again in white because the
                // one given at construction is tinted for an unfilled button. An action without a
                // valid colour of its own falls back to the brand colour.
                if (a.accion == AccionSolicitud::realizada || a.accion == AccionSolicitud::confirmarCierre) {
                    const QColor fondo = a.color.isValid() ? a.color.actual() : TaColor::marca().actual();
                    b->setIcon(TaIconos::icono(a.icono, Qt::white));
                    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 5px 12px; }")
                                         .arg(fondo.name()));
                }
                // Observers and cancel keep their natural width; reject is at least 64 wide and
                // the others at least 120.
                if (a.accion != AccionSolicitud::observadores && a.accion != AccionSolicitud::cancelar)
                    b->setMinimumWidth(a.accion == AccionSolicitud::rechazar ? 64 : 120);
                // Points at the member callback to avoid copying it while choosing; an action not
                // listed leaves it null.
                const std::function<void()> *f = nullptr;
                switch (a.accion) {
                case AccionSolicitud::enProceso: f = &m_acciones.onProceso; break;
                case AccionSolicitud::realizada: f = &m_acciones.onRealizada; break;
                case AccionSolicitud::rechazar: f = &m_acciones.onRechazar; break;
                case AccionSolicitud::observadores: f = &m_acciones.onObservadores; break;
                case AccionSolicitud::confirmarCierre: f = &m_acciones.onConfirmarCierre; break;
                case AccionSolicitud::cancelar: f = &m_acciones.onCancelar; break;
                default: break;
                }
                // An unset callback is not connected, because calling an empty std::function
                // throws std::bad_function_call. `connect` stores its own copy of the function,
                // and `this` as context ends the connection with the view.
                if (f && *f)
                    connect(b, &QPushButton::clicked, this, *f);
                h->addWidget(b);
                m_botones.append(b);
            }
            // Takes the spare width, so the buttons stay packed to the left.
            h->addStretch(1);
            m_cuerpo->addLayout(h);
        }
    }

    // Detalle: label and value rows, the header even without rows.
    seccion(QStringLiteral("Detalle"));
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(16);
    rejilla->setVerticalSpacing(4);
    int r = 0;
    for (const auto &[etiqueta, valor] : DetalleSolicitudEmp::campos(s)) {
        rejilla->addWidget(texto(etiqueta, contenido, TaEstilo::cuerpo, TaColor::etiqueta2()), r, 0, Qt::AlignTop);
        rejilla->addWidget(texto(valor, contenido), r, 1);
        ++r;
    }
    // The value column gets the extra width, and the labels keep only what they need.
    rejilla->setColumnStretch(1, 1);
    m_cuerpo->addLayout(rejilla);

    if (!s.descripcion.isEmpty()) {
        seccion(QStringLiteral("Descripción"));
        m_cuerpo->addWidget(texto(s.descripcion, contenido));
    }
    if (!s.motivo.isEmpty()) {
        seccion(QStringLiteral("Motivo del rechazo"));
        QLabel *motivo = texto(s.motivo, contenido, TaEstilo::cuerpo, rojo());
        motivo->setObjectName(QStringLiteral("emp.sol.detalle.motivo"));
        m_cuerpo->addWidget(motivo);
    }

    // Personas.
    seccion(QStringLiteral("Personas"));
    auto *personas = new QGridLayout;
    personas->setHorizontalSpacing(16);
    // Next free grid row. A label is placed at `p` and its value at `p++`, so both share a row and
    // the value must come second. With recipients, observers and a resolver, the requester takes
    // row 0, the two groups rows 1 and 2 across both columns, and the resolver row 3.
    int p = 0;
    personas->addWidget(texto(QStringLiteral("Solicitante"), contenido, TaEstilo::cuerpo, TaColor::etiqueta2()), p, 0, Qt::AlignTop);
    // Without a directory record for the requester, the name stored in the request is used, with
    // "Sin nombre" as the fallback text.
    if (solicitante)
        personas->addWidget(filaPersona(*solicitante, contenido), p++, 1);
    else
        personas->addWidget(texto(nombreVisibleEmp(s.solicitante, {}, {}, QStringLiteral("Sin nombre")), contenido), p++, 1);
    // No recipients means the request was routed automatically, so a fixed text stands in for the
    // group.
    if (destinatarios.isEmpty()) {
        personas->addWidget(texto(QStringLiteral("Dirigida a"), contenido, TaEstilo::cuerpo, TaColor::etiqueta2()), p, 0);
        personas->addWidget(texto(QStringLiteral("Administradores (ruteo automático)"), contenido), p++, 1);
    } else {
        personas->addWidget(grupoPersonas(QStringLiteral("Dirigida a (%1)").arg(destinatarios.size()), destinatarios, contenido), p++, 0,
                            1, 2);
    }
    if (!observadores.isEmpty())
        personas->addWidget(grupoPersonas(QStringLiteral("Observadores (%1)").arg(observadores.size()), observadores, contenido), p++, 0,
                            1, 2);
    // Either the stored name or the uid is enough to show the row; the directory record, when
    // found, supplies the name and handle as further candidates.
    if (!s.aprobador.isEmpty() || !s.aprobadorUid.isEmpty()) {
        const std::optional<MiembroDirectorioEmp> ficha = directorio ? directorio->por(s.aprobadorUid) : std::nullopt;
        personas->addWidget(texto(QStringLiteral("Resuelta por"), contenido, TaEstilo::cuerpo, TaColor::etiqueta2()), p, 0);
        personas->addWidget(texto(nombreVisibleEmp(s.aprobador, ficha ? ficha->nombre : QString(), ficha ? ficha->handle : QString(),
                                                   QStringLiteral("Sin nombre")),
                                  contenido),
                            p++, 1);
    }
    personas->setColumnStretch(1, 1);
    m_cuerpo->addLayout(personas);

    if (!s.adjuntos.isEmpty()) {
        seccion(QStringLiteral("Adjuntos"));
        for (const AdjuntoEmp &a : s.adjuntos)
            m_cuerpo->addWidget(new FilaAdjuntoEmp(a, {}, contenido));
    }

    if (!s.historial.isEmpty()) {
        seccion(QStringLiteral("Seguimiento"));
        for (const HistorialSolicitud &h : s.historial) {
            auto *fila = new QHBoxLayout;
            fila->setSpacing(8);
            auto *icono = new QLabel(contenido);
            icono->setFixedWidth(18);
            // Icon, colour and label come from the state of this history entry, not from the
            // request's current one.
            icono->setPixmap(TaIconos::icono(EstadoSolicitud::icono(h.estado), EstadoSolicitud::color(h.estado).actual(), 14).pixmap(14, 14));
            fila->addWidget(icono, 0, Qt::AlignTop);
            auto *c = new QVBoxLayout;
            c->setSpacing(2);
            c->addWidget(texto(EstadoSolicitud::bonito(h.estado), contenido, TaEstilo::llamada));
            const std::optional<MiembroDirectorioEmp> ficha = directorio ? directorio->por(h.porUid) : std::nullopt;
            c->addWidget(texto(nombreVisibleEmp(h.porNombre, ficha ? ficha->nombre : QString(), ficha ? ficha->handle : QString(),
                                                QStringLiteral("Sin nombre")),
                               contenido, TaEstilo::leyenda1, TaColor::etiqueta2()));
            // Note and time are optional, so an entry has from two to four lines.
            if (!h.nota.isEmpty())
                c->addWidget(texto(h.nota, contenido, TaEstilo::leyenda1, TaColor::etiqueta2()));
            if (h.ts)
                c->addWidget(texto(fechaHistorial(*h.ts), contenido, TaEstilo::leyenda2, grisTenue()));
            fila->addLayout(c, 1);
            m_cuerpo->addLayout(fila);
        }
    }

    // Actividad: the live log and the comment box.
    seccion(QStringLiteral("Actividad"));
    // Turns one activity entry into its row: who, the verb for its type, the relative time if it
    // has one, and the note on a second line. The same string is returned beside the label. The
    // relative time is worked out when the row is built.
    m_filasActividad = new FilasActividadEmp(actividad, [directorio](const ActividadEmp &a, QWidget *padre) {
        const std::optional<MiembroDirectorioEmp> ficha = directorio ? directorio->por(a.uid) : std::nullopt;
        QString linea = nombreVisibleEmp(a.nombre, ficha ? ficha->nombre : QString(), ficha ? ficha->handle : QString(),
                                         QStringLiteral("Sin nombre")) +
                        QLatin1Char(' ') + DetalleSolicitudEmp::verboActividad(a.tipo);
        if (a.ts)
            linea += QStringLiteral(" · ") + tiempoRelativoEmp(*a.ts, QDateTime::currentDateTimeUtc());
        if (!a.nota.isEmpty())
            linea += QLatin1Char('\n') + a.nota;
        return std::pair<QWidget *, QString>(texto(linea, padre, TaEstilo::leyenda1), linea);
    }, contenido);
    m_filasActividad->layout()->setSpacing(6);
    m_cuerpo->addWidget(m_filasActividad);
    // Copies the callback into the lambda, so the comment box does not reach back into this view's
    // members.
    m_comentario = new ComentarActividadEmp([f = m_acciones.onComentar](const QString &t) {
        if (f)
            f(t);
        return true;
    }, contenido);
    m_comentario->campo()->setObjectName(QStringLiteral("emp.sol.comentario"));
    m_comentario->campo()->setAccessibleName(QStringLiteral("Escribe un comentario…"));
    m_comentario->boton()->setObjectName(QStringLiteral("emp.sol.comentar"));
    m_cuerpo->addWidget(m_comentario);
    // Keeps the sections at the top when they are shorter than the viewport.
    m_cuerpo->addStretch(1);
}

// Adds a header at the current end of the column, so calls must come in display order, each just
// before its section's content. `secciones()` returns the titles in that same order.
void DetalleSolicitudView::seccion(const QString &titulo)
{
    m_secciones.append(titulo);
    m_cuerpo->addSpacing(10);
    m_cuerpo->addWidget(seccionEmp(titulo, {}, widget()));
}

// Asks the same rule with the same three inputs the constructor used, so the answer matches
// whether the "Acciones" section was built.
bool DetalleSolicitudView::hayAcciones() const
{
    return !AccionesSolicitudEmp::detalle(m_s, m_esMia, m_puedeDecidir).isEmpty();
}

// Compares the whole label exactly, case included, and returns the first match in display order,
// or null when this request does not offer that action.
QPushButton *DetalleSolicitudView::boton(const QString &titulo) const
{
    for (QPushButton *b : m_botones)
        if (b->text() == titulo)
            return b;
    return nullptr;
}

QStringList DetalleSolicitudView::lineasActividad() const { return m_filasActividad->textos(); }

QLineEdit *DetalleSolicitudView::comentario() const { return m_comentario->campo(); }

QPushButton *DetalleSolicitudView::comentar() const { return m_comentario->boton(); }

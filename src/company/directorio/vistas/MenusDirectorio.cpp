/*
 * Fills the directory's context and drop-down menus and ties their entries to the screen. Every
 * fill goes through QMenu actions whose handlers call back into the DirectorioVistaEmp, which
 * holds the state: the menus read its filter, order, selection and permissions while being built
 * and store nothing of their own. porSeleccion() chooses between the menu for no selection,
 * persona() for one member and group entries for several. persona() in turn starts with the
 * entries of entradasPersona(). Enabled states and ticks are computed at fill time, so a menu must
 * be filled again to show a later state.
 */
#include "company/directorio/vistas/MenusDirectorio.h"

#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "kit/TaMenuCompartir.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

using Filtro = OrdenesEmp::FiltroRapidoDir;

namespace {

// Adds one entry with a 16-point icon and returns it still unconnected, so the caller sets its
// state and handler.
QAction *entrada(QMenu &menu, const QString &texto, const QString &simbolo)
{
    // A member's name in the entry ("Editar perfil de …") is drawn, "&" and all.
    QAction *a = menu.addAction(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 16), TextosDirectorio::textoDeBoton(texto));
    // The object name keeps the raw text, not the form prepared for drawing, so a lookup by name
    // matches what the caller passed.
    a->setObjectName(texto);
    return a;
}

// An entry unavailable for the reason given (none: available), shown as its tooltip.
void conMotivo(QAction *a, const QString &motivo)
{
    // The reason alone decides: an empty string leaves the entry enabled with no reason to show,
    // any other text disables it and becomes its tooltip.
    a->setEnabled(motivo.isEmpty());
    a->setToolTip(motivo);
}

QString nombreEmpresaDe(DirectorioVistaEmp &p)
{
    return p.modelo().empresa().info().nombre;
}

// The submenu `titulo` of `menu` that shares `personas()` as a CSV file, its subject `asunto`
// followed by the company's name; both are read when an entry is chosen.
void compartirCsv(QMenu &menu, DirectorioVistaEmp &p, const QString &titulo, const QString &asunto,
                  std::function<QList<MiembroDirectorioEmp>()> personas)
{
    // The callback runs long after this function has returned, so it holds a pointer to the screen
    // and its own copy of the subject and of `personas`.
    DirectorioVistaEmp *pantalla = &p;
    auto *compartir = new TaMenuCompartir(
        [pantalla, asunto, personas = std::move(personas)] {
            TaCompartible c;
            // The subject prefix ends in a space: "Directorio " and "Acme" give "Directorio Acme",
            // and with an empty company name trimmed() leaves "Directorio".
            c.asunto = (asunto + nombreEmpresaDe(*pantalla)).trimmed();
            c.texto = TextosDirectorio::csvDe(personas());
            c.extension = QStringLiteral("csv");
            // Encoded from the text just built, so the file's bytes and the shared text hold the
            // same CSV; the text must be set first.
            c.bytes = c.texto.toUtf8();
            return c;
        },
        pantalla, &menu);
    compartir->setTitle(titulo);
    compartir->setIcon(TaIconos::icono(QStringLiteral("tablecells"), TaColor::etiqueta().actual(), 16));
    compartir->menuAction()->setObjectName(titulo);
    menu.addMenu(compartir);
}

} // namespace

// The screen is the QObject parent and also the context of the connections made here. Their
// handlers capture this object, so it has to live as long as the screen does.
MenusDirectorio::MenusDirectorio(DirectorioVistaEmp &pantalla) : QObject(&pantalla), m_pantalla(pantalla) {}

// Uses no state of this object: the two actions arrive as callbacks and stay connected only while
// `contexto` lives. It appends to the menu without clearing it, and its tooltips appear only if
// the caller has made the menu's tooltips visible, as persona() does.
void MenusDirectorio::entradasPersona(QMenu &menu, const MiembroDirectorioEmp &m, QObject *contexto,
                                      std::function<void()> verPerfil, std::function<void()> asignar)
{
    QObject::connect(entrada(menu, QStringLiteral("Ver perfil"), QStringLiteral("person.crop.circle")), &QAction::triggered,
                     contexto, std::move(verPerfil));
    // A value here means the assignment is blocked: the entry is shown locked, with the message
    // both as section title and tooltip, and `asignar` is never connected.
    if (const std::optional<TaBloqueo> b = TaAutorizacion::compartida().bloqueoDeEncargar(m.id)) {
        menu.addSection(b->mensaje());
        QAction *t = entrada(menu, QStringLiteral("Asignar tarea"), QStringLiteral("lock.fill"));
        t->setEnabled(false);
        t->setToolTip(b->mensaje());
    } else {
        QAction *t = entrada(menu, QStringLiteral("Asignar tarea"), QStringLiteral("checkmark.circle"));
        // Not being blocked is not enough: an inactive member still gets a disabled entry, with
        // the tooltip telling how to get past it.
        t->setEnabled(m.activo);
        t->setToolTip(m.activo ? QStringLiteral("Asignarle una tarea")
                               : QStringLiteral("Está dada de baja: reactívala para poder asignarle trabajo"));
        QObject::connect(t, &QAction::triggered, contexto, std::move(asignar));
    }
}

// Shorter labels for two filters; the others fall back to the title the filter menu uses.
QString MenusDirectorio::textoChip(Filtro f)
{
    switch (f) {
    case Filtro::sinPuesto: return QStringLiteral("Sin puesto");
    case Filtro::admins: return QStringLiteral("Admins");
    default: return FiltrosDirectorio::titulo(f);
    }
}

// Called from handlers that don't capture this object, so it has to stay static.
void MenusDirectorio::copiar(const QString &texto)
{
    QClipboard *c = QGuiApplication::clipboard();
    c->clear();
    c->setText(texto);
}

void MenusDirectorio::filtros(QMenu &menu)
{
    menu.clear();
    // An action group is exclusive by default, so ticking one filter unticks the previous one.
    auto *grupo = new QActionGroup(&menu);
    for (Filtro f : FiltrosDirectorio::todos()) {
        QAction *a = menu.addAction(TaIconos::icono(FiltrosDirectorio::icono(f), FiltrosDirectorio::color(f).actual(), 16),
                                    FiltrosDirectorio::titulo(f));
        a->setObjectName(FiltrosDirectorio::titulo(f));
        a->setCheckable(true);
        a->setChecked(m_pantalla.vista().rapido == f);
        grupo->addAction(a);
        // triggered comes from the user's choice and not from setChecked(), so ticking the current
        // filter while filling does not set it again.
        connect(a, &QAction::triggered, &m_pantalla, [this, f] { m_pantalla.fijarRapido(f); });
    }
}

void MenusDirectorio::mas(QMenu &menu)
{
    menu.clear();
    DirectorioEstadoEmp &v = m_pantalla.vista();
    QMenu *orden = menu.addMenu(QStringLiteral("Ordenar por"));
    orden->setObjectName(QStringLiteral("Ordenar por"));
    auto *grupo = new QActionGroup(orden);
    for (OrdenColumnaDirectorio::Campo c : OrdenColumnaDirectorio::campos()) {
        QAction *a = orden->addAction(OrdenColumnaDirectorio::tituloCampo(c));
        a->setObjectName(OrdenColumnaDirectorio::tituloCampo(c));
        a->setCheckable(true);
        a->setChecked(v.campoOrden() == c);
        grupo->addAction(a);
        connect(a, &QAction::triggered, &m_pantalla, [this, c] {
            // The new order is worked out on a copy of the state taken at the click, and only the
            // resulting order list goes to the screen. The live state therefore changes through
            // fijarOrden() alone.
            DirectorioEstadoEmp copia = m_pantalla.vista();
            copia.setCampoOrden(c);
            m_pantalla.fijarOrden(copia.ordenTabla);
        });
    }
    menu.addSeparator();
    QAction *bajas = menu.addAction(QStringLiteral("Mostrar dados de baja"));
    bajas->setObjectName(QStringLiteral("Mostrar dados de baja"));
    bajas->setCheckable(true);
    bajas->setChecked(v.verBajas);
    // toggled, unlike triggered, is also emitted by setChecked(). Connecting after the initial
    // tick keeps the filling of the menu from calling fijarVerBajas().
    connect(bajas, &QAction::toggled, &m_pantalla, [this](bool on) { m_pantalla.fijarVerBajas(on); });
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Editar mi perfil"), QStringLiteral("person.crop.circle")), &QAction::triggered,
            &m_pantalla, [this] { m_pantalla.editarMiPerfil(); });
    // An administrator's entries on the one selected member, named by the text before the name.
    const std::optional<MiembroDirectorioEmp> sel = v.personaSel();
    menu.setToolTipsVisible(true);
    // Builds an entry that needs an administrator, a selected member and no reason against it.
    // `motivo` may be null, meaning no such check. The captures by reference are fine because the
    // helper is only called within this function; the handler it connects copies what it needs.
    const auto deSeleccionada = [&](const QString &texto, const QString &simbolo,
                                    void (DirectorioVistaEmp::*hacer)(const MiembroDirectorioEmp &),
                                    QString (*motivo)(const MiembroDirectorioEmp &)) {
        // With Ana selected the entry reads "Editar perfil de Ana"; with no selection, "Editar
        // perfil de …".
        QAction *a = entrada(menu, texto + (sel ? sel->nombre : QStringLiteral("…")), simbolo);
        // Replaces the name given by entrada(), which would vary with the member, by a fixed one
        // such as "Editar perfil de".
        a->setObjectName(texto.trimmed());
        const QString porque = sel && motivo ? motivo(*sel) : QString();
        a->setEnabled(m_pantalla.soyAdmin() && sel.has_value() && porque.isEmpty());
        a->setToolTip(porque);
        connect(a, &QAction::triggered, &m_pantalla, [this, hacer] {
            // The selection is read again at the click, so the action gets the member's current
            // data, and nothing happens if the selection has gone.
            if (const auto s = m_pantalla.vista().personaSel())
                (m_pantalla.*hacer)(*s);
        });
    };
    deSeleccionada(QStringLiteral("Asignar puesto a "), QStringLiteral("briefcase.fill"), &DirectorioVistaEmp::asignarPuesto,
                   &DetalleMiembroView::motivoSinPuesto);
    deSeleccionada(QStringLiteral("Editar perfil de "), QStringLiteral("pencil"), &DirectorioVistaEmp::editarPerfilDe, nullptr);
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Copiar directorio"), QStringLiteral("doc.on.doc")), &QAction::triggered,
            &m_pantalla, [this] { copiar(TextosDirectorio::csvDe(m_pantalla.vista().personas())); });
    DirectorioVistaEmp *p = &m_pantalla;
    // Read when the share is chosen, so the file holds the people listed at that moment.
    compartirCsv(menu, m_pantalla, QStringLiteral("Compartir como archivo…"), QStringLiteral("Directorio "),
                 [p] { return p->vista().personas(); });
}

// Clears the menu and fills it for the given ids. A single id gets the personal menu only if the
// directory finds it; otherwise it goes on to the group entries.
void MenusDirectorio::porSeleccion(QMenu &menu, const QSet<QString> &ids)
{
    menu.clear();
    const DirectorioEmpresaStore &dir = m_pantalla.vista().directorio();
    if (ids.isEmpty()) {
        QAction *invitar = entrada(menu, QStringLiteral("Invitar a alguien…"), QStringLiteral("person.badge.plus"));
        invitar->setEnabled(m_pantalla.puedoInvitar());
        if (!m_pantalla.puedoInvitar())
            invitar->setToolTip(QStringLiteral("Tu puesto no permite invitar personas"));
        connect(invitar, &QAction::triggered, &m_pantalla, [this] { m_pantalla.abrirInvitar(); });
        connect(entrada(menu, QStringLiteral("Copiar el directorio"), QStringLiteral("doc.on.doc")), &QAction::triggered,
                &m_pantalla, [this] { copiar(TextosDirectorio::csvDe(m_pantalla.vista().personas())); });
        return;
    }
    if (ids.size() == 1)
        if (const auto m = dir.por(*ids.cbegin())) {
            persona(menu, *m);
            return;
        }
    // Walking the directory rather than the set gives its order, since a QSet has none, and drops
    // unknown ids: three ids with one not found read "Copiar 2 contactos".
    QList<MiembroDirectorioEmp> elegidos;
    for (const MiembroDirectorioEmp &m : dir.miembros())
        if (ids.contains(m.id))
            elegidos.append(m);
    // The handlers hold the members as they were when the menu was filled, unlike the
    // whole-directory entries, which read the list at the click.
    connect(entrada(menu, QStringLiteral("Copiar %1 contactos").arg(elegidos.size()), QStringLiteral("doc.on.doc")),
            &QAction::triggered, &m_pantalla, [elegidos] { copiar(TextosDirectorio::textoDe(elegidos)); });
    QAction *correos = entrada(menu, QStringLiteral("Copiar sus correos"), QStringLiteral("envelope"));
    correos->setEnabled(!TextosDirectorio::correosDe(elegidos).isEmpty());
    connect(correos, &QAction::triggered, &m_pantalla, [elegidos] { copiar(TextosDirectorio::correosDe(elegidos)); });
    compartirCsv(menu, m_pantalla, QStringLiteral("Compartir la selección…"), QStringLiteral("Selección "),
                 [elegidos] { return elegidos; });
}

// Appends to the menu without clearing it; porSeleccion() has done that before calling. The
// handlers copy the member or the fields they need, because `m` is a reference that may not
// outlive this call.
void MenusDirectorio::persona(QMenu &menu, const MiembroDirectorioEmp &m)
{
    menu.setToolTipsVisible(true);
    const QString id = m.id;
    entradasPersona(
        menu, m, &m_pantalla, [this, id] { m_pantalla.fijarSeleccion({id}); }, [this, m] { m_pantalla.asignarTarea(m); });
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Copiar nombre"), QStringLiteral("doc.on.doc")), &QAction::triggered, &m_pantalla,
            [n = m.nombre] { copiar(n); });
    if (!m.email.isEmpty()) {
        connect(entrada(menu, QStringLiteral("Copiar correo"), QStringLiteral("envelope")), &QAction::triggered, &m_pantalla,
                [e = m.email] { copiar(e); });
        connect(entrada(menu, QStringLiteral("Enviar correo"), QStringLiteral("paperplane")), &QAction::triggered, &m_pantalla,
                [this, e = m.email] { DetalleMiembroView::abrirURLExterna(TextosDirectorio::enlaceCorreo(e), &m_pantalla); });
    }
    if (!m.telefono.isEmpty())
        connect(entrada(menu, QStringLiteral("Copiar teléfono"), QStringLiteral("phone")), &QAction::triggered, &m_pantalla,
                [t = m.telefono] { copiar(t); });
    // Everything added below this return is for administrators only, so an entry meant for
    // everyone belongs above it.
    if (!m_pantalla.soyAdmin())
        return;
    menu.addSeparator();
    QAction *puesto = entrada(menu, DetalleMiembroView::etiquetaPuesto(m), QStringLiteral("briefcase.fill"));
    conMotivo(puesto, DetalleMiembroView::motivoSinPuesto(m));
    connect(puesto, &QAction::triggered, &m_pantalla, [this, m] { m_pantalla.asignarPuesto(m); });
    connect(entrada(menu, QStringLiteral("Editar perfil"), QStringLiteral("pencil")), &QAction::triggered, &m_pantalla,
            [this, m] { m_pantalla.editarPerfilDe(m); });
    // Administrators get no role or leave entries on their own row, though they can still edit
    // their position and profile there.
    if (m.id == m_pantalla.vista().miUid())
        return;
    // Text and symbol come as a pair chosen from the member's data, so the label and its icon stay
    // matched.
    const auto [tRol, sRol] = DetalleMiembroView::etiquetaAdmin(m);
    QAction *rol = entrada(menu, tRol, sRol);
    conMotivo(rol, DetalleMiembroView::motivoSinRol(m));
    connect(rol, &QAction::triggered, &m_pantalla, [this, m] { m_pantalla.cambiarRol(m); });
    const auto [tBaja, sBaja] = DetalleMiembroView::etiquetaBaja(m);
    connect(entrada(menu, tBaja, sBaja), &QAction::triggered, &m_pantalla, [this, m] { m_pantalla.pedirBaja(m); });
}

/*
 * Puts together the screen for commitments or for decisions: toolbar, list, detail and sheets. The
 * module holds the state, namely selection, filter, order and what is being created, edited,
 * fulfilled or deleted. Buttons, menus and sheets only call the module, and the refrescar methods
 * read it back and bring the widgets into line. The kind is read from the module when the screen
 * is built and fixes its titles, labels and menus. The detail and the sheets hold copies of the
 * record they were opened with.
 */
#include "company/memoria/vistas/MemoriaVistaEmp.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/ColasRegistrosEmp.h"
#include "company/memoria/vistas/ActividadRegistro.h"
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"
#include "company/memoria/vistas/CumplirCompromisoSheet.h"
#include "company/memoria/vistas/DetalleRegistroView.h"
#include "company/memoria/vistas/EditorMemoriaSheet.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "kit/TaNoDisponible.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "work/TareasStore.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Orden = MemoriaModuloEmp::Orden;

MemoriaVistaEmp::MemoriaVistaEmp(MemoriaModuloEmp *modulo, db::Database &db, FabricaSubidas subidas, ColasRegistrosEmp *colas,
                                 QWidget *parent, ModeloMiEmpresa::FabricaHojaActividad fabricaActividad)
    : PantallaModuloEmp(modulo->compromisos() ? QStringLiteral("emp.modulo.memoria") : QStringLiteral("emp.modulo.decisiones"),
                        modulo->compromisos() ? QStringLiteral("Compromisos") : QStringLiteral("Decisiones"), QStringLiteral("emp.mem"),
                        parent),
      m_modulo(modulo), m_fabricaActividad(std::move(fabricaActividad)), m_db(db), m_subidas(std::move(subidas)), m_colas(colas)
{
    // The screen takes the module over and destroys it as its child, which happens after the
    // destructor's body has run.
    m_modulo->setParent(this);
    // Queues given from outside can outlive this screen. Those made here are its children and end
    // with it.
    if (!m_colas)
        m_colas = new ColasRegistrosEmp(m_modulo->memoria(), m_subidas, this);
    const bool c = m_modulo->compromisos();
    m_actividad = new ActividadEmpStore(db, this);
    // The callbacks capture this plain pointer and not the screen, since the module is all they
    // need.
    MemoriaModuloEmp *m = m_modulo;
    agregarBusqueda(c ? QStringLiteral("Buscar compromiso") : QStringLiteral("Buscar decisión"), 260,
                    [m](const QString &t) { m->setBusqueda(t); });
    const QString etFiltro = c ? QStringLiteral("Filtrar y ordenar") : QStringLiteral("Ordenar");
    m_barra->agregarFiltro(QStringLiteral("emp.mem.filtro"), etFiltro, etFiltro, m_menuFiltro, {});
    // Filled each time it is about to open, so its check marks show the filter and order of that
    // moment.
    connect(m_menuFiltro, &QMenu::aboutToShow, this, &MemoriaVistaEmp::llenarMenuFiltro);
    QToolButton *editar = m_barra->agregarBoton(QStringLiteral("emp.mem.editar"), QStringLiteral("Editar el registro"), QStringLiteral("pencil"),
                                                QStringLiteral("Editar el registro abierto"));
    QToolButton *eliminar = m_barra->agregarBoton(QStringLiteral("emp.mem.eliminar"), QStringLiteral("Eliminar el registro"), QStringLiteral("trash"));
    // Filter, edit, delete, activity, and the new record last, at the bar's end.
    QToolButton *actividad = agregarActividad(c ? QStringLiteral("Actividad: lo que ha pasado en tus compromisos")
                                                : QStringLiteral("Actividad: lo que ha pasado en tus decisiones"),
                                              bool(m_fabricaActividad));
    QToolButton *nuevo = m_barra->agregarBoton(QStringLiteral("emp.mem.nuevo"), c ? QStringLiteral("Nuevo compromiso") : QStringLiteral("Nueva decisión"),
                                               QStringLiteral("plus"),
                                               c ? QStringLiteral("Registrar un compromiso") : QStringLiteral("Registrar una decisión"));
    colocarBarra();
    m_columna = new ColumnaMemoria(*m_modulo, this);
    if (c)
        colocarMaestroDetalle(m_columna, QStringLiteral("Selecciona un compromiso"), QStringLiteral("hand.raised"),
                              QStringLiteral("Aquí vive lo que el equipo se comprometió a hacer."));
    else
        colocarMaestroDetalle(m_columna, QStringLiteral("Selecciona una decisión"), QStringLiteral("flag"),
                              QStringLiteral("Aquí vive lo que se decidió y por qué."));

    // The record is read at the click, not when the button is built, so it is the one selected
    // then; with none selected the click does nothing.
    connect(editar, &QToolButton::clicked, this, [m] {
        if (const auto r = m->registroSel())
            m->editar(*r);
    });
    // borrableSel is the same test refrescarBarra uses to enable this button, so the click and the
    // greying agree.
    connect(eliminar, &QToolButton::clicked, this, [m] {
        if (const auto r = m->borrableSel())
            m->pedirBorrar(*r);
    });
    connect(nuevo, &QToolButton::clicked, m, &MemoriaModuloEmp::nuevo);
    connect(actividad, &QToolButton::clicked, this, [this, m, c] {
        // A second click while the sheet is open does not open another.
        if (!m_fabricaActividad || hojaActividad())
            return;
        ModeloMiEmpresa::PeticionHojaActividad p;
        p.modo = c ? QStringLiteral("compromisos") : QStringLiteral("decisiones");
        p.empresaId = m->empresaId();
        p.miUid = m->miUid();
        DirectorioEmpresaStore *dir = &m->directorio();
        p.nombreDe = [dir](const QString &uid) { return dir->nombreDe(uid); };
        p.onAbrir = [m](const QString &id) { return m->abrirDesdeActividad(id); };
        // Asks for the sheet when called, because this request is written before the sheet exists.
        // The guarded pointer turns null if the screen is destroyed first, and the call then does
        // nothing.
        p.onCerrar = [yo = QPointer<MemoriaVistaEmp>(this)] {
            if (yo && yo->hojaActividad())
                yo->hojaActividad()->close();
        };
        presentarActividad(m_fabricaActividad(this, std::move(p)));
    });
    // Recording is the matrix's crearMemoria; a right given or taken away while on screen.
    m->fijarBloqueoNuevo([]() -> std::optional<QString> {
        // Evaluated whenever the module asks, so the answer follows the current rights. No value
        // means recording is allowed; otherwise the text is the reason refrescarBarra shows on the
        // button.
        if (const std::optional<TaBloqueo> b = TaAutorizacion::compartida().bloqueo(TaPermiso::crearMemoria))
            return b->mensaje();
        return std::nullopt;
    });
    seguir(*m);
    connect(m, &MemoriaModuloEmp::cambio, this, &MemoriaVistaEmp::refrescarAviso);
    connect(m, &MemoriaModuloEmp::seleccionCambio, this, [this] {
        // With nothing selected there is no record whose activity to follow, so the store stops.
        // Moving from one record to another does not pass through here.
        if (m_modulo->seleccion().isEmpty())
            m_actividad->stop();
    });
}

// Deleted by hand and in this order, while the module and this class's members are still there.
// Left to Qt, the children would go in the base destructor, after those members. The detail view
// works with m_actividad, so it goes before the store is stopped. Deleting a null pointer does
// nothing.
MemoriaVistaEmp::~MemoriaVistaEmp()
{
    delete m_editor;
    delete m_cumplir;
    delete m_detalle->vista();
    m_actividad->stop();
}

// Null when no record is open, which refrescarDetalle checks.
DetalleRegistroView *MemoriaVistaEmp::detalle() const { return m_detalle->vistaComo<DetalleRegistroView>(); }

// Rebuilds the whole menu from the module's state. The state submenu and "Limpiar filtros" are for
// commitments only; decisions can just be ordered.
void MemoriaVistaEmp::llenarMenuFiltro()
{
    MemoriaModuloEmp *m = m_modulo;
    m_menuFiltro->clear();
    if (m->compromisos()) {
        QMenu *estado = m_menuFiltro->addMenu(QStringLiteral("Estado"));
        auto *g = new QActionGroup(estado);
        // These texts are both the label and the value given to setFiltroEstado, so changing one
        // changes what the filter receives.
        for (const char *e : {"Todos", "Pendientes", "Vencidos", "Cumplidos"}) {
            const QString valor = QString::fromLatin1(e);
            QAction *a = estado->addAction(valor);
            a->setCheckable(true);
            a->setChecked(m->filtroEstado() == valor);
            // An action group is exclusive by default: one state at a time can be checked, and
            // checking it clears the other.
            g->addAction(a);
            connect(a, &QAction::triggered, this, [m, valor] { m->setFiltroEstado(valor); });
        }
        m_menuFiltro->addSeparator();
    }
    QMenu *orden = m_menuFiltro->addMenu(QStringLiteral("Ordenar por"));
    auto *g = new QActionGroup(orden);
    const std::pair<Orden, const char *> ordenes[] = {
        {Orden::recientes, "Más recientes"}, {Orden::vence, "Fecha límite"}, {Orden::alfabetico, "Título (A-Z)"}};
    for (const auto &[o, texto] : ordenes) {
        QAction *a = orden->addAction(QString::fromUtf8(texto));
        a->setCheckable(true);
        a->setChecked(m->orden() == o);
        g->addAction(a);
        // `o = o` makes a copy for the lambda, because a structured binding cannot be captured by
        // its plain name before C++20.
        connect(a, &QAction::triggered, this, [m, o = o] { m->setOrden(o); });
    }
    if (m->compromisos()) {
        m_menuFiltro->addSeparator();
        QAction *limpiar = m_menuFiltro->addAction(QStringLiteral("Limpiar filtros"));
        limpiar->setEnabled(m->hayFiltroMem());
        connect(limpiar, &QAction::triggered, this, [m] { m->setFiltroEstado(QStringLiteral("Todos")); });
    }
}

// The delete command carries a copy of the record that can be deleted now, so these commands have
// to be published again when the selection changes. With no such record it is a null function.
void MemoriaVistaEmp::cablearComandos()
{
    MemoriaModuloEmp *m = m_modulo;
    const std::optional<RegistroMemoria> r = m->borrableSel();
    publicarComandos(m->compromisos() ? QStringLiteral("Nuevo compromiso") : QStringLiteral("Nueva decisión"), [m] { m->nuevo(); },
                     QStringLiteral("Eliminar el registro"),
                     r ? std::function<void()>([m, r = *r] { m->pedirBorrar(r); }) : nullptr, false);
}

// Editing needs only a selected record, while deleting also needs the right to it. boton() takes
// the full object name, "emp.mem.editar"; permitir() takes the short one, "nuevo" or "eliminar".
void MemoriaVistaEmp::refrescarBarra()
{
    MemoriaModuloEmp *m = m_modulo;
    m_subtitulo->setText(m->subtitulo());
    marcarFiltro(m->hayFiltroMem());
    boton(QStringLiteral("emp.mem.editar"))->setEnabled(m->registroSel().has_value());
    // Without crearMemoria the new record is greyed, its tip the reason.
    permitir(QStringLiteral("nuevo"), m->bloqueoNuevo(),
             m->compromisos() ? QStringLiteral("Registrar un compromiso") : QStringLiteral("Registrar una decisión"));
    // Stays empty when the record may be deleted; otherwise it holds the reason, which differs by
    // kind.
    std::optional<QString> noBorra;
    if (!m->borrableSel())
        noBorra = m->compromisos() ? MemoriaStore::kAvisoBorrar : QStringLiteral("Solo quien la creó o un administrador puede eliminarla");
    permitir(QStringLiteral("eliminar"), noBorra, QStringLiteral("Eliminar el registro abierto"));
}

// Replaces the whole detail view when the selected record or its content changes; an existing view
// is not updated in place.
void MemoriaVistaEmp::refrescarDetalle()
{
    MemoriaModuloEmp *m = m_modulo;
    const std::optional<RegistroMemoria> r = m->registroSel();
    const DetalleRegistroView *antes = detalle();
    // An identical record keeps its view, so an unrelated change in the module does not disturb
    // what the user is doing in it.
    if (r && antes && antes->registro() == *r)
        return;
    // Read before the old view is replaced, and only if the id is the same. Text typed on record A
    // survives a change of A's state, but selecting B starts with an empty box.
    const QString escrito = r && antes && antes->registro().id() == r->id() ? antes->comentar()->campo()->text() : QString();
    if (!r) {
        m_detalle->mostrar(nullptr);
        return;
    }
    const DirectorioEmpresaStore &dir = m->directorio();
    // Keeps the order of the uids and leaves out those the directory does not know, so a list may
    // come out shorter than the record's.
    const auto miembros = [&](const QStringList &uids) {
        QList<MiembroDirectorioEmp> l;
        for (const QString &u : uids)
            if (const auto x = dir.por(u))
                l.append(*x);
        return l;
    };
    DetalleRegistroView::Entradas e;
    e.registro = *r;
    e.nombreResponsable = m->nombreResponsable(*r);
    e.nombreCreador = dir.nombreDe(r->creadorUid);
    e.responsables = miembros(r->responsablesEfectivos());
    e.observadores = miembros(r->observadores);
    e.participantes = miembros(r->participantes);
    e.puedoCompletar = MemoriaModuloEmp::responde(*r, m->miUid());
    e.miUid = m->miUid();
    e.miNombre = m->miNombre();
    e.empresaId = m->empresaId();
    e.directorio = &dir;
    e.hoy = m->hoy();
    // The view's callbacks outlast this method, so they hold copies of the record and the company
    // id and a pointer to the database, not references to its locals.
    const RegistroMemoria reg = *r;
    db::Database *base = &m_db;
    const QString empresa = m->empresaId();
    // The record's own queue, which goes on (and appends to this record) after the view moves on.
    ColaAdjuntosEmp *cola = m_colas->de(empresa, reg);
    auto *vista = new DetalleRegistroView(
        e, m_db, *m_actividad, cola,
        [m, reg](const QString &estado) {
            // Fulfilling goes through cumplir, the same call as the list's menu and swipe; the
            // other states are set directly.
            if (estado == QLatin1String("Cumplido"))
                m->cumplir(reg);
            else
                m->fijarEstado(reg, estado);
        },
        [base, reg, empresa](const AdjuntoTarea &a) { empQuitarAdjuntoRegistro(*base, empresa, reg, a.url); },
        m_detalle);
    // What was being typed in the comment box stays when the record changes under it.
    vista->comentar()->campo()->setText(escrito);
    m_detalle->mostrar(vista);
}

// Makes the open sheets match the module: each has a condition, a function that builds it and one
// for its closing. Closing by any route calls cerrarHojas, so that the module's state does not ask
// for the sheet again at the next refresh.
void MemoriaVistaEmp::refrescarHojas()
{
    MemoriaModuloEmp *m = m_modulo;
    hojaMientrasEmp(
        this, m_editor, m->creando().has_value() || m->editando().has_value(),
        [this, m] {
            // No original means a new record, which takes the module's kind; an existing one keeps
            // its own. The same value later decides between guardarEdicion and guardarNuevo.
            const std::optional<RegistroMemoria> original = m->editando();
            // Whoever creates a record can choose the people responsible. On an existing one that
            // depends on the user's uid and on being an administrator.
            const bool editables = !original || original->puedoCambiarResponsables(m->miUid(), m->soyAdmin());
            return new EditorMemoriaSheet(
                original ? original->tipo : m->tipo(), original, m->directorio().activos(), editables,
                [m, original](const DatosMemoria &d) {
                    if (original)
                        m->guardarEdicion(*original, d);
                    else
                        m->guardarNuevo(d);
                },
                [m] { m->cerrarHojas(); }, this);
        },
        [m] { m->cerrarHojas(); });
    // The new-record sheet stays open while it saves, so each refresh passes it the progress and
    // any error. An edit is left out, as these two values belong to the new record.
    if (m_editor && !m->editando()) {
        m_editor->fijarGuardando(m->guardandoNuevo());
        m_editor->fijarError(m->errorNuevo());
    }
    hojaMientrasEmp(
        this, m_cumplir, m->cumpliendo().has_value(),
        [this, m] {
            // Relies on the condition given just above: the value is there whenever the sheet is
            // built.
            const RegistroMemoria r = *m->cumpliendo();
            // The upload factory may be empty, and calling an empty std::function throws; the
            // sheet gets null instead.
            return new CumplirCompromisoSheet(
                r, m->empresaId(), m_subidas ? m_subidas() : nullptr,
                [m, r](const QString &nota, const QString &evidencia) { m->confirmarCumplido(r, nota, evidencia); },
                [m] { m->cerrarHojas(); }, this);
        },
        [m] { m->cerrarHojas(); });
    // The second step of deleting: pedirBorrar left the record here, and eliminar runs only once
    // the user confirms.
    const std::optional<RegistroMemoria> borrar = m->confirmarBorrado();
    confirmarBorrado(
        borrar.has_value(), QStringLiteral("¿Eliminar este registro?"), QStringLiteral("No se puede deshacer."),
        QStringLiteral("emp.mem.confirmarBorrado"), [m, r = borrar.value_or(RegistroMemoria())] { m->eliminar(r); },
        [m] { m->cerrarHojas(); });
}

// Runs at each change of the module and returns at once when there is no refusal to show.
void MemoriaVistaEmp::refrescarAviso()
{
    MemoriaStore &s = m_modulo->memoria();
    if (!s.avisoNegado())
        return;
    const QString titulo = m_modulo->tipo() == RegistroMemoria::Tipo::decision ? QString::fromUtf8("Decisión")
                                                                                 : QStringLiteral("Compromiso");
    // Closing the notice clears it in the store; if it stayed, the next change would bring it up
    // again.
    avisoEmp(this, m_aviso, titulo, *s.avisoNegado(), QStringLiteral("emp.mem.aviso"),
             [m = m_modulo] { m->memoria().fijarAvisoNegado(std::nullopt); });
}

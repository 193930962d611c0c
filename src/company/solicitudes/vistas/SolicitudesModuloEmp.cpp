/*
 * Assembles the requests screen around one SolicitudesEstadoEmp that holds what is shown and what
 * is open. Control runs in a circle: bar, menus, detail and sheets only call the state, the state
 * emits its change signal, and the refresh methods read it back into the widgets. No button opens
 * a sheet itself; it sets a flag, and refrescarHojas compares that flag with the dialog held in
 * the matching field. The callbacks keep raw pointers to the state, so the sheets that use them
 * must be gone before it is.
 */
#include "company/solicitudes/vistas/SolicitudesModuloEmp.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/comun/vistas/HojaTextoEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "kit/TaAvisoBreve.h"
#include "kit/TaNoDisponible.h"
#include "company/solicitudes/vistas/DetalleSolicitudView.h"
#include "company/solicitudes/vistas/HojasSolicitud.h"
#include "company/solicitudes/vistas/ListaSolicitudes.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

// Order matters here: the state comes first because every later callback captures it, the bar is
// filled before colocarBarra places it, and the first publication of commands waits until the
// widgets exist.
SolicitudesModuloEmp::SolicitudesModuloEmp(ModeloMiEmpresa &area, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.solicitudes"), QStringLiteral("Solicitudes"), QStringLiteral("emp.sol"), parent),
      m_area(area)
{
    // Created before the state, which is handed this same store; refrescarDetalle later points it
    // at the request on show.
    m_actividad = area.nuevaActividad();
    m_estado = new SolicitudesEstadoEmp({area.empresaId(), area.miUid(), area.miNombre(), area.soyAdmin()}, area.solicitudes(),
                                        area.directorio(), *m_actividad, this);
    // Captured as a pointer by the permission callbacks below, which run long after this
    // constructor; the area must therefore outlive this screen.
    ModeloMiEmpresa *a = &area;
    // Known once the gate has read this company's permissions and his member document (an
    // administrator by the directory needs no more); the gate's answer arrives on a later turn,
    // after the area has asked the store for the legs it opens (hence queued).
    m_estado->fijarPuedeAprobar(
        [a] {
            // Any one of three is enough: administrator by the area, administrator by the gate, or
            // the approval permission itself.
            const TaAutorizacion &g = TaAutorizacion::compartida();
            return a->soyAdmin() || g.esAdmin() || g.resuelto(TaPermiso::aprobarSolicitudes);
        },
        [a] {
            const TaAutorizacion &g = TaAutorizacion::compartida();
            // The second callback says whether the first one's answer can be relied on yet.
            // Company and user are compared as well as the loaded flag, so permissions read for
            // another company or account do not count as an answer for this one.
            return a->soyAdmin() || (g.cargado() && g.empresaId() == a->empresaId() && g.miUid() == a->miUid());
        });
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, m_estado, &SolicitudesEstadoEmp::alCambiarPermiso,
            Qt::QueuedConnection);
    // An empty result means a new request may be created; otherwise the text is the reason, which
    // refrescarBarra shows as the greyed button's tip. An administrator is let through before the
    // gate is asked.
    m_estado->fijarBloqueoNueva([a]() -> std::optional<QString> {
        if (a->soyAdmin())
            return std::nullopt;
        if (const std::optional<TaBloqueo> b = TaAutorizacion::compartida().bloqueo(TaPermiso::crearSolicitudes))
            return b->mensaje();
        return std::nullopt;
    });

    SolicitudesEstadoEmp *e = m_estado;
    agregarBusqueda(QStringLiteral("Buscar solicitud"), 240, [e](const QString &t) { e->setBusqueda(t); });
    // Left empty here: refrescarBarra fills it with the views the state offers.
    m_alcance = new QComboBox(m_barra);
    m_alcance->setObjectName(QStringLiteral("emp.sol.alcance"));
    m_alcance->setAccessibleName(QStringLiteral("Ver"));
    m_alcance->setToolTip(QStringLiteral("Ver: solicitadas, recibidas, observadas, delegadas o del equipo"));
    m_alcance->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_barra->fila()->addWidget(m_alcance);

    QToolButton *filtro = m_barra->agregarBoton(QStringLiteral("emp.sol.filtro"), QStringLiteral("Filtrar por tipo o prioridad"),
                                                QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("Filtrar por tipo o prioridad"));
    filtro->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(filtro);
    // The menu is built again at each opening, so its ticks show the filters in force at that
    // moment and its icons take the colour of the current appearance.
    connect(menu, &QMenu::aboutToShow, this, [menu, e] {
        menu->clear();
        menu->addSection(QStringLiteral("Tipo"));
        // The group is exclusive, so choosing a type unticks the other types; priorities have
        // their own group and are not touched.
        auto *tipos = new QActionGroup(menu);
        const auto tipo = [&](const QString &valor, const QString &texto, const QString &icono) {
            QAction *x = icono.isEmpty() ? menu->addAction(texto) : menu->addAction(TaIconos::icono(icono, TaColor::etiqueta().actual()), texto);
            x->setCheckable(true);
            x->setChecked(e->filtroTipo() == valor);
            x->setActionGroup(tipos);
            // The value is captured by copy because the click comes after this builder has
            // returned, when its reference parameters no longer exist.
            QObject::connect(x, &QAction::triggered, menu, [e, valor] { e->setFiltroTipo(valor); });
        };
        tipo(QStringLiteral("todos"), QStringLiteral("Todos los tipos"), {});
        for (const TipoSolicitud &t : catalogoTiposSolicitud())
            tipo(t.nombre, t.nombre, t.icono);
        menu->addSection(QStringLiteral("Prioridad"));
        auto *prioridades = new QActionGroup(menu);
        const auto prioridad = [&](const QString &valor, const QString &texto) {
            QAction *x = menu->addAction(texto);
            x->setCheckable(true);
            x->setChecked(e->filtroPrioridad() == valor);
            x->setActionGroup(prioridades);
            QObject::connect(x, &QAction::triggered, menu, [e, valor] { e->setFiltroPrioridad(valor); });
        };
        prioridad(QStringLiteral("todas"), QStringLiteral("Cualquier prioridad"));
        for (const QString &p : prioridadesSolicitud())
            prioridad(p, p);
        menu->addSeparator();
        QAction *limpiar = menu->addAction(QStringLiteral("Limpiar filtros"));
        // Decided at opening, like the ticks: with no filter set the entry is greyed.
        limpiar->setEnabled(e->hayFiltro());
        QObject::connect(limpiar, &QAction::triggered, menu, [e] { e->limpiarFiltros(); });
    });
    filtro->setMenu(menu);
    QToolButton *actividad =
        agregarActividad(QStringLiteral("Actividad: lo que ha pasado en tus solicitudes"), bool(area.fabricaHojaActividad()));
    QToolButton *nueva = m_barra->agregarBoton(QStringLiteral("emp.sol.nueva"), QStringLiteral("Nueva solicitud"), QStringLiteral("plus"),
                                               QStringLiteral("Nueva solicitud"));
    colocarBarra();

    m_columna = new ColumnaSolicitudes(*m_estado, this);
    colocarMaestroDetalle(m_columna, QStringLiteral("Selecciona una solicitud"), QStringLiteral("tray.full"),
                          QStringLiteral("RH, Compras, TI… todo lo que el equipo pide y su seguimiento."));

    // activated fires only for a choice made by the user. The setCurrentIndex in refrescarBarra
    // does not trigger it, so copying the state into the picker never writes back to the state.
    connect(m_alcance, &QComboBox::activated, this, [this, e](int i) {
        e->setAlcance(AlcanceSolicitud(m_alcance->itemData(i).toInt()));
    });
    // Both buttons only raise a flag; the sheet appears when the resulting change reaches
    // refrescarHojas.
    connect(actividad, &QToolButton::clicked, e, [e] { e->setViendoActividad(true); });
    connect(nueva, &QToolButton::clicked, e, [e] { e->setCreando(true); });
    m_estado->cablearComandos();
    seguir(*e);
    // The failed-send notice is one-shot: it is shown, then cleared in the state, or the next
    // change of any kind would show it again.
    connect(e, &SolicitudesEstadoEmp::cambio, this, [this] {
        refrescarHojas();
        if (!m_estado->avisoEnvio().isEmpty()) {
            TaAvisoBreve::mostrar(this, QStringLiteral("exclamationmark.triangle.fill"),
                                  QStringLiteral("Solicitud no enviada"), m_estado->avisoEnvio());
            m_estado->limpiarAvisoEnvio();
        }
    });
    connect(e, &SolicitudesEstadoEmp::comandosCambio, this, &SolicitudesModuloEmp::cablearComandos);
}

SolicitudesModuloEmp::~SolicitudesModuloEmp()
{
    // The sheets go first: their callbacks point at the module's state.
    delete m_nueva;
    delete m_resolver;
    delete m_observadores;
    delete m_rechazo;
    m_estado->alQuitarPantalla();
}

// Null whenever the pane does not hold a request's detail; refrescarDetalle uses that to tell the
// placeholder from a real view.
DetalleSolicitudView *SolicitudesModuloEmp::detalle() const { return m_detalle->vistaComo<DetalleSolicitudView>(); }

// Publishes the menu commands for the present state; run again on each comandosCambio because the
// cancel command depends on which request can be cancelled.
void SolicitudesModuloEmp::cablearComandos()
{
    SolicitudesEstadoEmp *e = m_estado;
    const std::optional<SolicitudEmpresa> &s = m_estado->cancelable();
    // With nothing cancelable the cancel command gets a null function. Otherwise the request is
    // copied into the callback, since the state's optional may hold another one by the time the
    // command runs; the command opens the confirmation and does not cancel by itself.
    publicarComandos(
        QStringLiteral("Nueva solicitud"), [e] { e->setCreando(true); }, QStringLiteral("Cancelar la solicitud"),
        s ? std::function<void()>([e, s = *s] { e->abrirHoja(AccionSolicitud::cancelar, s); }) : nullptr);
}

void SolicitudesModuloEmp::refrescarBarra()
{
    m_subtitulo->setText(m_estado->subtitulo());
    // Without crearSolicitudes the new button is greyed, its tip the reason.
    permitir(QStringLiteral("nueva"), m_estado->bloqueoNueva(), QStringLiteral("Nueva solicitud"));
    // The view picker: the views offered, the current one chosen.
    const QList<AlcanceSolicitud> alcances = m_estado->alcances();
    // The picker is refilled only when the offered views differ, in number or at some position:
    // two items against three offered fails at once, and equal counts are compared one by one.
    // Clearing it at every change would drop the current choice each time.
    bool mismos = m_alcance->count() == alcances.size();
    for (int i = 0; mismos && i < alcances.size(); ++i)
        mismos = m_alcance->itemData(i).toInt() == int(alcances[i]);
    if (!mismos) {
        m_alcance->clear();
        for (AlcanceSolicitud x : alcances)
            m_alcance->addItem(AlcancesSolicitud::texto(x), int(x));
    }
    // A current view that is not among those offered gives -1 from findData, which leaves the
    // picker with nothing chosen.
    m_alcance->setCurrentIndex(m_alcance->findData(int(m_estado->alcance())));
    // Written only when different, because setText moves the cursor to the end and would disturb
    // someone typing in the middle of the text.
    if (m_busqueda->text() != m_estado->busqueda())
        m_busqueda->setText(m_estado->busqueda());
    marcarFiltro(m_estado->hayFiltro());
}

// Brings the detail pane in line with the selection, replacing the view only when something it
// shows has changed.
void SolicitudesModuloEmp::refrescarDetalle()
{
    const std::optional<SolicitudEmpresa> sel = m_estado->solicitudSel();
    // False with no selection, so puedeDecidir is never asked about an empty optional.
    const bool decide = sel && m_estado->puedeDecidir(*sel);
    // Rebuilt when the request, its decide flag or the directory changed (not at every delivery:
    // a comment being typed stays).
    const QString visto = sel ? sel->id + QLatin1Char('|') + QString::number(decide) + QLatin1Char('|') +
                                    QString::number(m_area.directorio().revision())
                              : QString();
    const DetalleSolicitudView *antes = detalle();
    // Three things must hold to keep the view: same key, a view present exactly when there is a
    // selection, and an equal request. Request "a1", decidable, at directory revision 3 gives
    // "a1|1|3"; revision 4 gives "a1|1|4" and a rebuild. With no selection the key is empty and
    // the placeholder stays. The equality test catches edits to the request, which the key does
    // not contain.
    if (visto == m_detalleVisto && sel.has_value() == (antes != nullptr) && (!sel || antes->solicitud() == *sel))
        return;
    m_detalleVisto = visto;
    if (!sel) {
        m_detalle->mostrar(nullptr);
        return;
    }
    // A copy, because the callbacks below keep it: they act on the request the detail was built
    // for even if the selection moves on meanwhile.
    const SolicitudEmpresa s = *sel;
    DirectorioEmpresaStore &dir = m_area.directorio();
    // Uids the directory does not know are left out of both lists. When the directory changes, its
    // revision alters the key above and the detail is built again with the people it then has.
    QList<MiembroDirectorioEmp> destinatarios, observadores;
    for (const QString &uid : s.destinatariosEfectivos())
        if (const auto m = dir.por(uid))
            destinatarios.append(*m);
    for (const QString &uid : s.observadores)
        if (const auto m = dir.por(uid))
            observadores.append(*m);
    // The activity feed follows the shown request (nothing new while the same one stays).
    m_actividad->start(QStringLiteral("empresas/%1/solicitudes/%2").arg(m_estado->entradas().empresaId, s.id));
    SolicitudesEstadoEmp *e = m_estado;
    // Start, confirm closing and comment go straight to the state. The other four call abrirHoja,
    // so a sheet or dialog comes between the click and the change.
    DetalleSolicitudView::Acciones acciones;
    acciones.onProceso = [e, s] { e->ponerEnProceso(s); };
    acciones.onRealizada = [e, s] { e->abrirHoja(AccionSolicitud::realizada, s); };
    acciones.onRechazar = [e, s] { e->abrirHoja(AccionSolicitud::rechazar, s); };
    acciones.onObservadores = [e, s] { e->abrirHoja(AccionSolicitud::observadores, s); };
    acciones.onConfirmarCierre = [e, s] { e->confirmarCierre(s); };
    acciones.onCancelar = [e, s] { e->abrirHoja(AccionSolicitud::cancelar, s); };
    acciones.onComentar = [e, s](const QString &t) { e->comentar(s, t); };
    // The second argument tells the view whether the viewer is the requester; the feed and the
    // directory are lent to it, not given.
    m_detalle->mostrar(new DetalleSolicitudView(s, s.solicitanteUid == m_estado->entradas().miUid, decide, destinatarios, observadores,
                                                dir.por(s.solicitanteUid), *m_actividad, &dir, std::move(acciones), m_detalle));
}

// Safe to run on every change: each block closes its sheet when the flag is off and opens one only
// when the flag is on and the field is empty, so a repeated call does nothing new.
void SolicitudesModuloEmp::refrescarHojas()
{
    SolicitudesEstadoEmp *e = m_estado;
    // Opens `hoja` window-modal as the one `campo` holds.
    const auto presentar = [this](QDialog *hoja, QDialog **campo, std::function<void()> reset) {
        *campo = hoja;
        // `campo` is the address of a member field, not of a local, so it is still valid when the
        // dialog finishes. The comparison skips a field that has already been emptied or holds
        // another sheet.
        connect(hoja, &QDialog::finished, this, [hoja, campo, reset] {
            // Escape, the window's close or a button: whatever closes it resets what presents it.
            if (*campo == hoja) {
                *campo = nullptr;
                // Not a plain delete: this runs inside a signal the dialog itself is emitting.
                hoja->deleteLater();
                // Comes after the field is emptied, since resetting the state can bring a change
                // that runs refrescarHojas again; with the field still set, that pass would try to
                // close a dialog that is already finishing.
                reset();
            }
        });
        hoja->setWindowModality(Qt::WindowModal);
        // open() returns at once, so the rest of this method goes on while the sheet is on screen.
        hoja->open();
    };

    if (!e->creando())
        cerrarHojaEmp(m_nueva);
    if (e->creando() && !m_nueva) {
        auto *h = new NuevaSolicitudSheet(
            e->entradas().empresaId, e->equipoNueva(), m_area.nuevaSubida(), [e](const DatosNuevaSolicitud &d) { e->enviarNueva(d); },
            [e] { e->setCreando(false); }, this);
        presentar(h, &m_nueva, [e] { e->setCreando(false); });
    }
    // Reached for a sheet opened just above as well as one already showing; with none, the cast of
    // null gives null. Progress and error are thus passed on at each change without reopening the
    // sheet and losing what was written.
    if (auto *h = qobject_cast<NuevaSolicitudSheet *>(m_nueva)) {
        h->fijarEnviando(e->enviandoNueva());
        h->fijarError(e->errorNueva());
    }

    if (!e->resolviendo())
        cerrarHojaEmp(m_resolver);
    if (e->resolviendo() && !m_resolver) {
        // The sheet takes the request from the state's optional, which the condition above has
        // proved full. abrirHoja with the same action and no request is how that optional is
        // emptied again.
        auto *h = new ResolverSolicitudSheet(
            *e->resolviendo(), e->entradas().empresaId, m_area.nuevaSubida(),
            [e](const QString &nota, const QString &evidencia) { e->resolver(nota, evidencia); },
            [e] { e->abrirHoja(AccionSolicitud::realizada, std::nullopt); }, this);
        presentar(h, &m_resolver, [e] { e->abrirHoja(AccionSolicitud::realizada, std::nullopt); });
    }

    if (!e->sumandoObs())
        cerrarHojaEmp(m_observadores);
    if (e->sumandoObs() && !m_observadores) {
        // A local copy, so that the two iterators building the set come from one and the same
        // list.
        const SolicitudEmpresa s = *e->sumandoObs();
        auto *h = new AgregarObservadoresSheet(
            e->directorio().activos(), QSet<QString>(s.observadores.begin(), s.observadores.end()),
            [e](const QStringList &uids) { e->agregarObservadores(uids); },
            [e] { e->abrirHoja(AccionSolicitud::observadores, std::nullopt); }, this);
        presentar(h, &m_observadores, [e] { e->abrirHoja(AccionSolicitud::observadores, std::nullopt); });
    }

    if (!e->rechazando())
        cerrarHojaEmp(m_rechazo);
    if (e->rechazando() && !m_rechazo) {
        // The reason goes to the state through setMotivo, which is why rechazar is called without
        // any text.
        QDialog *h = hojaTextoEmp(formaRechazoSolicitud(), [e](const QString &t) { e->setMotivo(t); },
                                  [e] { e->cerrarRechazo(); }, [e] { e->rechazar(); }, this);
        presentar(h, &m_rechazo, [e] { e->cerrarRechazo(); });
    }

    if (!e->cancelando())
        cerrarHojaEmp(m_confirmacion);
    // This one does not go through presentar: confirmarEmp is given the field itself, and the
    // answer callback below does the resetting.
    if (e->cancelando() && !m_confirmacion)
        confirmarEmp(this, m_confirmacion,
                     {.titulo = QStringLiteral("¿Cancelar la solicitud?"),
                      .informativo = QStringLiteral("Se quitará de la bandeja de los aprobadores. No se puede deshacer."),
                      .id = QStringLiteral("emp.sol.cancelar"),
                      .si = QStringLiteral("Cancelar solicitud"),
                      .idSi = QStringLiteral("si"),
                      .no = QStringLiteral("Conservar"),
                      .idNo = QStringLiteral("conservar"),
                      .olvidarAlResponder = true},
                     [e](bool si) {
                         // Both answers must end in the state: keeping the request clears the
                         // pending cancellation, without which the flag would stay on and the
                         // question could be asked again.
                         if (si)
                             e->cancelarConfirmado();
                         else
                             e->abrirHoja(AccionSolicitud::cancelar, std::nullopt);
                     });

    if (!e->viendoActividad())
        cerrarActividad();
    if (e->viendoActividad() && !hojaActividad() && m_area.fabricaHojaActividad()) {
        ModeloMiEmpresa::PeticionHojaActividad p;
        p.empresaId = e->entradas().empresaId;
        p.miUid = e->entradas().miUid;
        DirectorioEmpresaStore *dir = &e->directorio();
        p.nombreDe = [dir](const QString &uid) { return dir->nombreDe(uid); };
        // The result is returned to the activity sheet, which learns from it how the opening went.
        p.onAbrir = [e](const QString &id) { return e->abrirDesdeActividad(id); };
        p.onCerrar = [e] { e->setViendoActividad(false); };
        presentarActividad(m_area.fabricaHojaActividad()(this, std::move(p)), [e] { e->setViendoActividad(false); });
    }
}

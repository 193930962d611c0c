#include "work/pantalla/TrabajoContenido.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaComandosArea.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"
#include "theme/TaLienzo.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString textoLente(LenteTareasMac l)
{
    switch (l) {
    case LenteTareasMac::todas:
        return QStringLiteral("Todas");
    case LenteTareasMac::pendientes:
        return QStringLiteral("Pendientes");
    case LenteTareasMac::completadas:
        return QStringLiteral("Completadas");
    case LenteTareasMac::atrasadas:
        return QStringLiteral("Solo atrasadas");
    }
    return {};
}

QString TrabajoContenido::promptBusqueda(int pestana)
{
    static const char *prompts[] = {"Buscar en tus tareas", "Buscar espacios y proyectos", "Buscar metas y listas",
                                    "Buscar hábitos", "La búsqueda no aplica al reporte"};
    return QString::fromUtf8(prompts[std::clamp(pestana, 0, 4)]);
}

namespace {

QToolButton *botonBarra(QWidget *padre, const QString &nombre, const QString &simbolo, const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setIcon(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 18));
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(new QMenu(b));
    return b;
}

} // namespace

TrabajoContenido::TrabajoContenido(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("trabajoContenido"));
    taLienzo(this);
    m_comandos = new TaComandosArea(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 10, 0, 0);
    v->setSpacing(0);

    // Header: the model's title and subtitle, then the list bar.
    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(14, 0, 9, 4);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("tituloTrabajo"));
    taEstilo(m_titulo, TaEstilo::titulo2);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloTrabajo"));
    taEstilo(m_subtitulo, TaEstilo::nota, TaColor::etiqueta2());
    textos->addWidget(m_titulo);
    textos->addWidget(m_subtitulo);
    cabecera->addLayout(textos, 1);
    m_fechas = botonBarra(this, QStringLiteral("trabajo.lista.fechas"), QStringLiteral("calendar"), QStringLiteral("Fechas"));
    m_completadas = botonBarra(this, QStringLiteral("trabajo.lista.completadas"), QStringLiteral("clock.arrow.circlepath"),
                               QStringLiteral("Completadas"));
    m_filtros = botonBarra(this, QStringLiteral("trabajo.lista.filtros"), QStringLiteral("line.3.horizontal.decrease.circle"),
                           QStringLiteral("Filtrar"));
    m_mas = botonBarra(this, QStringLiteral("trabajo.lista.mas"), QStringLiteral("ellipsis.circle"),
                       QStringLiteral("Más acciones de Trabajo"));
    connect(m_fechas->menu(), &QMenu::aboutToShow, this, [this] { llenarMenuFechas(m_fechas->menu()); });
    connect(m_completadas->menu(), &QMenu::aboutToShow, this, [this] { llenarMenuCompletadas(m_completadas->menu()); });
    connect(m_filtros->menu(), &QMenu::aboutToShow, this, [this] { llenarMenuFiltros(m_filtros->menu()); });
    connect(m_mas->menu(), &QMenu::aboutToShow, this, [this] { llenarMenuMas(m_mas->menu()); });
    for (QToolButton *b : {m_fechas, m_completadas, m_filtros, m_mas})
        cabecera->addWidget(b);
    v->addLayout(cabecera);

    // The tab picker ("Sección de Trabajo").
    auto *seccion = new QWidget(this);
    seccion->setObjectName(QStringLiteral("trabajo.lista.seccion"));
    seccion->setToolTip(QStringLiteral("Sección de Trabajo"));
    auto *filaPestanas = new QHBoxLayout(seccion);
    filaPestanas->setContentsMargins(8, 0, 8, 4);
    filaPestanas->setSpacing(2);
    m_pestanas = segmentosTrabajo(seccion, {QStringLiteral("Tareas"), QStringLiteral("Espacios"), QStringLiteral("Metas"),
                                            QStringLiteral("Hábitos"), QStringLiteral("Resumen")},
                                  QStringLiteral("trabajo.pestana"));
    for (int i = 0; i < m_pestanas.size(); ++i) {
        filaPestanas->addWidget(m_pestanas[i]);
        connect(m_pestanas[i], &QToolButton::clicked, this, [this, i] { m_modelo.setPestana(PestanaTrabajo(i)); });
    }
    v->addWidget(seccion);

    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscarTrabajo"));
    m_busqueda->setClearButtonEnabled(true);
    m_busqueda->setMaxLength(200);
    auto *filaBusqueda = new QHBoxLayout;
    filaBusqueda->setContentsMargins(9, 2, 9, 6);
    filaBusqueda->addWidget(m_busqueda);
    v->addLayout(filaBusqueda);
    connect(m_busqueda, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_refrescando)
            m_modelo.setBusqueda(t);
    });

    m_paneles = new QStackedWidget(this);
    m_panelTareas = new PanelTareasTrabajo(modelo, m_paneles);
    m_panelTareas->onRevisarAtrasadas = [this] { revisarAtrasadas(); };
    m_panelEspacios = new PanelListaTrabajo(modelo, PanelListaTrabajo::Tipo::espacios, m_paneles);
    m_panelMetas = new PanelListaTrabajo(modelo, PanelListaTrabajo::Tipo::metas, m_paneles);
    m_panelHabitos = new PanelListaTrabajo(modelo, PanelListaTrabajo::Tipo::habitos, m_paneles);
    m_panelHabitos->onTodosLosHabitos = [this] {
        if (m_todosHabitos)
            return;
        m_todosHabitos = hojaTodosHabitosTrabajo(m_modelo, this);
        m_todosHabitos->open();
    };
    m_panelResumen = new PanelResumenTrabajo(modelo, m_paneles);
    for (QWidget *p : std::initializer_list<QWidget *>{m_panelTareas, m_panelEspacios, m_panelMetas, m_panelHabitos, m_panelResumen})
        m_paneles->addWidget(p);
    v->addWidget(m_paneles, 1);

    // Floating buttons over the bottom-right corner: back to today, the tab's new command.
    m_flotantes = new QWidget(this);
    m_flotantes->setObjectName(QStringLiteral("flotantesTrabajo"));
    auto *filaFlotantes = new QHBoxLayout(m_flotantes);
    filaFlotantes->setContentsMargins(12.16, 12.16, 12.16, 12.16);
    filaFlotantes->setSpacing(6);
    m_hoy = new BotonRedondoTrabajo(QStringLiteral("calendar"), TaColor::marca(), 40, QStringLiteral("Volver a hoy"), true,
                                    [this] { m_modelo.setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime())); },
                                    m_flotantes);
    m_hoy->setObjectName(QStringLiteral("flotante.hoy"));
    m_nuevo = new BotonRedondoTrabajo(QStringLiteral("plus"), TaColor::marca(), 44, QStringLiteral("Nueva tarea (Ctrl+N)"), false,
                                      [this] { m_modelo.nuevoDeLaPestana(); }, m_flotantes);
    m_nuevo->setObjectName(QStringLiteral("flotante.nuevo"));
    filaFlotantes->addWidget(m_hoy);
    filaFlotantes->addWidget(m_nuevo);
    m_flotantes->raise();

    connect(&modelo, &TrabajoModelo::cambio, this, &TrabajoContenido::refrescar);
    // The list bar's symbols are drawn in the label colour of the appearance.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &TrabajoContenido::refrescar);
    refrescar();
}

TrabajoContenido::~TrabajoContenido() = default;

QWidget *TrabajoContenido::botonHoy() const
{
    return m_hoy;
}

QWidget *TrabajoContenido::botonNuevo() const
{
    return m_nuevo;
}

QListView *TrabajoContenido::lista() const
{
    return m_panelTareas->lista();
}

ListaTareasTrabajo *TrabajoContenido::filas() const
{
    return m_panelTareas->filas();
}

DelegadoTareaTrabajo *TrabajoContenido::delegado() const
{
    return m_panelTareas->delegado();
}

void TrabajoContenido::setLente(LenteTareasMac l)
{
    m_lente = l;
    m_modelo.setSoloPendientes(l == LenteTareasMac::pendientes);
    refrescarPanel();
}

void TrabajoContenido::setModoFechas(ModoFechasTrabajo m)
{
    if (m == m_modoFechas)
        return;
    m_modoFechas = m;
    refrescarPanel();
}

bool TrabajoContenido::filtrosPuestos() const
{
    return m_modelo.filtrosActivos() || m_lente != LenteTareasMac::todas;
}

const QHash<QString, ConteoDiaProductividad> &TrabajoContenido::conteosFecha()
{
    if (m_modelo.vista() != VistaTareas::paraTi)
        return m_sinConteos;
    const ClaveConteosProductividad clave{m_modelo.tareas().revision(), m_modelo.miUid()};
    return m_memoConteos.obtener(clave, [this] {
        return conteosPorDiaProductividad(m_modelo.tareas().tareas(), m_modelo.miUid(), VistaTareas::paraTi);
    });
}

void TrabajoContenido::sincronizarComandos()
{
    static const char *titulos[] = {"Nueva tarea", "Nuevo espacio", "Nueva meta", "Nuevo hábito", "Nueva tarea"};
    const int p = int(m_modelo.pestana());
    m_comandos->tituloNuevo = QString::fromUtf8(titulos[p]);
    m_comandos->nuevo = [this] { m_modelo.nuevoDeLaPestana(); };
    m_comandos->tituloNuevoAlterno.reset();
    m_comandos->buscar = [this] {
        m_busqueda->setFocus(Qt::ShortcutFocusReason);
        m_busqueda->selectAll();
    };
    m_comandos->eliminar = nullptr;
    switch (m_modelo.pestana()) {
    case PestanaTrabajo::espacios:
        m_comandos->tituloEliminar = QStringLiteral("Eliminar espacio");
        if (const std::optional<Espacio> e = m_modelo.espacioActual())
            m_comandos->eliminar = [this, esp = *e] { m_modelo.setEspacioAEliminar(esp); };
        break;
    case PestanaTrabajo::tareas:
        m_comandos->tituloEliminar = QStringLiteral("Eliminar tarea");
        if (const TareaPtr t = m_modelo.tareaActual(); t && m_modelo.puedoEliminar(*t))
            m_comandos->eliminar = [this, tarea = *t] { m_modelo.setTareaAEliminar(tarea); };
        break;
    default:
        m_comandos->tituloEliminar = QStringLiteral("Eliminar");
        break;
    }
    m_nuevo->setIcono(QStringLiteral("plus"), m_comandos->tituloNuevo + QStringLiteral(" (Ctrl+N)"));
}

void TrabajoContenido::refrescar()
{
    if (m_refrescando)
        return;
    m_refrescando = true;
    const int p = int(m_modelo.pestana());
    // The lens rule: another view than the user's own leaves the completed and overdue lenses.
    const int vista = int(m_modelo.vista());
    if (m_vistaVista && *m_vistaVista != vista && m_modelo.vista() != VistaTareas::paraTi
        && (m_lente == LenteTareasMac::completadas || m_lente == LenteTareasMac::atrasadas)) {
        m_lente = LenteTareasMac::todas;
        m_modelo.setSoloPendientes(false);
    }
    m_vistaVista = vista;
    const QString titulo = m_modelo.empresaId().isEmpty() ? QStringLiteral("Trabajo") : m_modelo.tituloNativo();
    if (m_titulo->text() != titulo)
        m_titulo->setText(titulo);
    const QString sub = m_modelo.empresaId().isEmpty() ? QString() : m_modelo.subtituloNativo();
    if (m_subtitulo->text() != sub)
        m_subtitulo->setText(sub);
    for (int i = 0; i < m_pestanas.size(); ++i)
        m_pestanas[i]->setChecked(i == p);
    m_busqueda->setPlaceholderText(promptBusqueda(p));
    if (m_busqueda->text() != m_modelo.busqueda())
        m_busqueda->setText(m_modelo.busqueda());
    const bool tareas = m_modelo.pestana() == PestanaTrabajo::tareas;
    m_fechas->setIcon(TaIconos::icono(QStringLiteral("calendar"),
                                      m_modoFechas == ModoFechasTrabajo::mes ? TaColor::marca().actual() : TaColor::etiqueta().actual(), 18));
    m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta().actual(), 18));
    m_fechas->setEnabled(tareas);
    m_completadas->setEnabled(tareas);
    m_filtros->setEnabled(tareas);
    const QColor tintaFiltro = filtrosPuestos() ? TaColor::marca().actual() : TaColor::etiqueta().actual();
    m_filtros->setIcon(TaIconos::icono(QStringLiteral("line.3.horizontal.decrease.circle"), tintaFiltro, 18));
    m_completadas->setIcon(TaIconos::icono(QStringLiteral("clock.arrow.circlepath"),
                                           m_lente == LenteTareasMac::completadas ? TaColor::verde().actual()
                                                                                  : TaColor::etiqueta().actual(),
                                           18));
    // Also when the selected record arrives in (or leaves) its store after its id was chosen: a
    // task selected as it is created comes in a moment later, and its delete command with it.
    const auto sincronizar = std::make_tuple(p, m_modelo.tareaSel(), m_modelo.espacioSel(), m_modelo.tareaActual() != nullptr,
                                             m_modelo.espacioActual().has_value());
    if (m_sincronizadoPara != sincronizar) {
        m_sincronizadoPara = sincronizar;
        sincronizarComandos();
    }
    refrescarPanel();
    m_refrescando = false;
    atenderHoja();
    atenderConfirmaciones();
    atenderAviso();
}

void TrabajoContenido::refrescarPanel()
{
    switch (m_modelo.pestana()) {
    case PestanaTrabajo::tareas: {
        m_paneles->setCurrentWidget(m_panelTareas);
        const ListaTareasTrabajo::Fuente fuente = m_lente == LenteTareasMac::completadas ? ListaTareasTrabajo::Fuente::completadas
            : m_lente == LenteTareasMac::atrasadas ? ListaTareasTrabajo::Fuente::atrasadas
                                                   : ListaTareasTrabajo::Fuente::secciones;
        m_panelTareas->refrescar(fuente, m_modoFechas == ModoFechasTrabajo::mes, conteosFecha(), filtrosPuestos());
        break;
    }
    case PestanaTrabajo::espacios:
        m_paneles->setCurrentWidget(m_panelEspacios);
        m_panelEspacios->refrescar();
        break;
    case PestanaTrabajo::metas:
        m_paneles->setCurrentWidget(m_panelMetas);
        m_panelMetas->refrescar();
        break;
    case PestanaTrabajo::habitos:
        m_paneles->setCurrentWidget(m_panelHabitos);
        m_panelHabitos->refrescar();
        break;
    case PestanaTrabajo::resumen:
        m_paneles->setCurrentWidget(m_panelResumen);
        m_panelResumen->refrescar();
        break;
    }
    const bool hoyVisible = m_modelo.pestana() == PestanaTrabajo::tareas
        && claveDia(m_modelo.dia()) != claveDia(QDateTime::currentDateTime());
    m_hoy->setVisible(hoyVisible);
    colocarFlotantes();
}

void TrabajoContenido::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarFlotantes();
}

void TrabajoContenido::colocarFlotantes()
{
    m_flotantes->adjustSize();
    m_flotantes->move(width() - m_flotantes->width(), height() - m_flotantes->height());
    m_flotantes->raise();
}

void TrabajoContenido::atenderHoja()
{
    const std::optional<HojaTrabajo> &hoja = m_modelo.hoja();
    if (!hoja) {
        // Cleared elsewhere: the sheet goes.
        if (m_hoja) {
            QDialog *d = m_hoja;
            m_hoja = nullptr;
            d->close();
        }
        m_idHoja.clear();
        return;
    }
    if (hoja->tipo == HojaTrabajo::Tipo::calendario) {
        // Answered here: the user's own tasks as the month grid.
        if (m_modelo.pestana() != PestanaTrabajo::tareas)
            m_modelo.setPestana(PestanaTrabajo::tareas);
        if (m_modelo.vista() != VistaTareas::paraTi)
            m_modelo.setVista(VistaTareas::paraTi);
        m_modoFechas = ModoFechasTrabajo::mes;
        m_modelo.setHoja(std::nullopt);
        refrescarPanel();
        return;
    }
    if (m_hoja && m_idHoja == hoja->id())
        return;
    if (m_hoja) {
        QDialog *viejo = m_hoja;
        m_hoja = nullptr;
        viejo->close();
    }
    m_idHoja = hoja->id();
    QDialog *d = vistaHojaTrabajo(m_modelo, *hoja, this);
    if (!d)
        return;
    m_hoja = d;
    const QString id = m_idHoja;
    connect(d, &QDialog::finished, this, [this, d, id] {
        // Closing the sheet in any way clears the model's (unless another took its place).
        if (m_modelo.hoja() && m_modelo.hoja()->id() == id) {
            m_idHoja.clear();
            m_modelo.setHoja(std::nullopt);
        }
        if (m_hoja == d)
            m_hoja = nullptr;
    });
    d->open();
}

void TrabajoContenido::atenderConfirmaciones()
{
    QString pendiente;
    QString titulo, texto, boton;
    if (const std::optional<Espacio> &e = m_modelo.espacioAEliminar()) {
        pendiente = QStringLiteral("e:") + e->id;
        titulo = QStringLiteral("¿Eliminar «%1»?").arg(e->nombre);
        texto = QStringLiteral("Se eliminarán el espacio, su chat y sus grupos; esos mensajes dejarán de ser accesibles. "
                               "Los artículos de su wiki NO se borran: vuelven a la wiki general.");
        boton = QStringLiteral("Eliminar");
    } else if (const std::optional<Tarea> &t = m_modelo.tareaAEliminar()) {
        pendiente = QStringLiteral("t:") + t->id;
        titulo = QStringLiteral("¿Eliminar esta tarea?");
        texto = QStringLiteral("«%1» se borrará para todo el equipo.").arg(t->titulo);
        boton = QStringLiteral("Eliminar");
    } else if (const std::optional<Tarea> &t = m_modelo.tareaARechazar()) {
        pendiente = QStringLiteral("r:") + t->id;
        const QString quien = !t->asignadorNombre.isEmpty()
            ? t->asignadorNombre
            : nombreDeUid(t->asignadorUid, m_modelo.dir().personas(), std::nullopt, QStringLiteral("Sin nombre"));
        titulo = QStringLiteral("¿Rechazar esta tarea?");
        texto = QStringLiteral("«%1» se marcará como rechazada y %2 lo verá. Desde el ordenador no podrás volver a aceptarla.")
                    .arg(t->titulo, quien);
        boton = QStringLiteral("Rechazar");
    }
    if (pendiente == m_confirmando && (m_confirmacion || pendiente.isEmpty()))
        return;
    if (m_confirmacion) {
        // The field was cleared or replaced elsewhere: that dialog goes.
        QMessageBox *vieja = m_confirmacion;
        m_confirmacion = nullptr;
        vieja->close();
    }
    m_confirmando = pendiente;
    if (pendiente.isEmpty())
        return;
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, this);
    caja->setObjectName(pendiente.startsWith(QLatin1Char('e'))   ? QStringLiteral("confirmarEliminarEspacio")
                        : pendiente.startsWith(QLatin1Char('t')) ? QStringLiteral("confirmarEliminarTarea")
                                                                 : QStringLiteral("confirmarRechazo"));
    caja->setWindowModality(Qt::WindowModal);
    QPushButton *si = caja->addButton(boton, QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<Espacio> espacio = m_modelo.espacioAEliminar();
    const std::optional<Tarea> tarea = m_modelo.tareaAEliminar();
    const std::optional<Tarea> rechazo = m_modelo.tareaARechazar();
    connect(caja, &QMessageBox::finished, this, [this, caja, si, pendiente, espacio, tarea, rechazo] {
        const bool confirma = caja->clickedButton() == static_cast<QAbstractButton *>(si);
        if (m_confirmacion == caja)
            m_confirmacion = nullptr;
        if (m_confirmando != pendiente)
            return;   // replaced meanwhile: the field belongs to the new dialog
        m_confirmando.clear();
        if (pendiente.startsWith(QLatin1Char('e'))) {
            m_modelo.setEspacioAEliminar(std::nullopt);
            if (confirma && espacio)
                m_modelo.borrarEspacio(*espacio);
        } else if (pendiente.startsWith(QLatin1Char('t'))) {
            if (confirma && tarea)
                m_modelo.eliminarTareaConfirmada(*tarea);
            else
                m_modelo.setTareaAEliminar(std::nullopt);
        } else {
            m_modelo.setTareaARechazar(std::nullopt);
            if (confirma && rechazo)
                m_modelo.tareas().responderAsignacion(*rechazo, QStringLiteral("rechazada"), m_modelo.miUid(),
                                                      m_modelo.nombreParaGuardar());
        }
    });
    m_confirmacion = caja;
    caja->open();
}

void TrabajoContenido::atenderAviso()
{
    const std::optional<QString> &aviso = m_modelo.aviso();
    if (!aviso || aviso->isEmpty()) {
        if (m_aviso) {
            QMessageBox *a = m_aviso;
            m_aviso = nullptr;
            a->close();
        }
        return;
    }
    if (m_aviso) {
        if (m_aviso->text() != *aviso)
            m_aviso->setText(*aviso);
        return;
    }
    auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("Trabajo"), *aviso, QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("avisoTrabajo"));
    caja->setWindowModality(Qt::WindowModal);
    caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    connect(caja, &QMessageBox::finished, this, [this, caja] {
        if (m_aviso == caja)
            m_aviso = nullptr;
        m_modelo.setAviso(std::nullopt);
    });
    m_aviso = caja;
    caja->open();
}

void TrabajoContenido::llenarMenuFechas(QMenu *m)
{
    m->clear();
    for (auto [modo, texto] : {std::pair{ModoFechasTrabajo::dia, "Días"}, std::pair{ModoFechasTrabajo::mes, "Mes"}}) {
        QAction *a = m->addAction(QString::fromUtf8(texto), this, [this, modo = modo] { setModoFechas(modo); });
        a->setCheckable(true);
        a->setChecked(m_modoFechas == modo);
    }
    m->addSeparator();
    const int sinResponder = m_modelo.eventosSinResponder();
    m->addAction(TaIconos::icono(QStringLiteral("calendar"), TaColor::etiqueta().actual()),
                 sinResponder > 0 ? QStringLiteral("Agenda del equipo… (%1)").arg(sinResponder) : QStringLiteral("Agenda del equipo…"),
                 this, [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::agenda}); });
}

void TrabajoContenido::llenarMenuCompletadas(QMenu *m)
{
    m->clear();
    m->addAction(QStringLiteral("Ver las de hoy"), this, [this] {
        if (m_modelo.vista() != VistaTareas::paraTi)
            m_modelo.setVista(VistaTareas::paraTi);
        setLente(LenteTareasMac::completadas);
        m_panelTareas->saltarACompletadas(claveDia(QDateTime::currentDateTime()));
    });
    m->addAction(QStringLiteral("Ver las de un día…"), this, [this] { elegirDiaCompletadas(); });
    QAction *salir = m->addAction(QStringLiteral("Salir del historial"), this, [this] { setLente(LenteTareasMac::todas); });
    salir->setEnabled(m_lente == LenteTareasMac::completadas);
}

void TrabajoContenido::elegirDiaCompletadas()
{
    auto *d = new QDialog(this);
    d->setObjectName(QStringLiteral("diaCompletadas"));
    d->setWindowTitle(QStringLiteral("Completadas de un día"));
    d->setWindowModality(Qt::WindowModal);
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(d);
    auto *cal = new QCalendarWidget(d);
    cal->setLocale(localeTrabajo());
    cal->setFirstDayOfWeek(TaCalendarioTrabajo::compartido().copia().primerDia);
    cal->setMaximumDate(QDate::currentDate());
    v->addWidget(cal);
    auto *ir = new QPushButton(QStringLiteral("Ver ese día"), d);
    ir->setDefault(true);
    v->addWidget(ir, 0, Qt::AlignRight);
    connect(ir, &QPushButton::clicked, d, [this, d, cal] {
        if (m_modelo.vista() != VistaTareas::paraTi)
            m_modelo.setVista(VistaTareas::paraTi);
        setLente(LenteTareasMac::completadas);
        const QDate f = cal->selectedDate();
        m_panelTareas->saltarACompletadas(QString::asprintf("%04d-%02d-%02d", f.year(), f.month(), f.day()));
        d->accept();
    });
    d->open();
}

void TrabajoContenido::llenarMenuFiltros(QMenu *m)
{
    m->clear();
    QMenu *estado = m->addMenu(QStringLiteral("Estado"));
    for (LenteTareasMac l : {LenteTareasMac::todas, LenteTareasMac::pendientes, LenteTareasMac::completadas, LenteTareasMac::atrasadas}) {
        QAction *a = estado->addAction(textoLente(l), this, [this, l] {
            if ((l == LenteTareasMac::completadas || l == LenteTareasMac::atrasadas) && m_modelo.vista() != VistaTareas::paraTi)
                m_modelo.setVista(VistaTareas::paraTi);
            setLente(l);
        });
        a->setCheckable(true);
        a->setChecked(m_lente == l);
    }
    QAction *fav = m->addAction(QStringLiteral("Solo favoritas"), this, [this](bool on) { m_modelo.setSoloFavoritas(on); });
    fav->setCheckable(true);
    fav->setChecked(m_modelo.soloFavoritas());
    QMenu *prioridad = m->addMenu(QStringLiteral("Prioridad"));
    for (const char *p : {"Todas", "Alta", "Media", "Baja"}) {
        const QString valor = QString::fromUtf8(p);
        QAction *a = prioridad->addAction(valor, this, [this, valor] { m_modelo.setPrioridadFiltro(valor); });
        a->setCheckable(true);
        a->setChecked(m_modelo.prioridadFiltro() == valor);
    }
    m->addSeparator();
    QAction *quitar = m->addAction(QStringLiteral("Quitar filtros"), this, [this] {
        m_modelo.setSoloFavoritas(false);
        m_modelo.setPrioridadFiltro(QStringLiteral("Todas"));
        setLente(LenteTareasMac::todas);
    });
    quitar->setEnabled(filtrosPuestos());
}

void TrabajoContenido::revisarAtrasadas()
{
    // Once: a second request while the review is up leaves that one.
    if (m_atrasadas)
        return;
    m_atrasadas = hojaAtrasadasTrabajo(m_modelo, this);
    m_atrasadas->open();
}

void TrabajoContenido::llenarMenuMas(QMenu *m)
{
    m->clear();
    m->addSection(QStringLiteral("Crear"));
    m->addAction(TaIconos::icono(QStringLiteral("checkmark.circle"), TaColor::etiqueta().actual()), QStringLiteral("Nueva tarea"),
                 this, [this] { m_modelo.nuevaTareaSiSePuede(QString(), m_modelo.dia()); });
    m->addAction(TaIconos::icono(QStringLiteral("square.grid.2x2"), TaColor::etiqueta().actual()), QStringLiteral("Nuevo espacio"),
                 this, [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio}); });
    m->addAction(TaIconos::icono(QStringLiteral("target"), TaColor::etiqueta().actual()), QStringLiteral("Nueva meta"), this,
                 [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta}); });
    m->addAction(TaIconos::icono(QStringLiteral("repeat.circle"), TaColor::etiqueta().actual()), QStringLiteral("Nuevo hábito"),
                 this, [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, false}); });
    m->addSection(QStringLiteral("Ir a"));
    QAction *atrasadas = m->addAction(QStringLiteral("Revisar atrasadas…"), this, &TrabajoContenido::revisarAtrasadas);
    atrasadas->setEnabled(!m_modelo.vencidas().isEmpty());
    m->addAction(QStringLiteral("Calendario del mes"), this, [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::calendario}); });
    m->addAction(QStringLiteral("Volver a hoy"), this, [this] {
        m_modelo.setPestana(PestanaTrabajo::tareas);
        m_modelo.setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()));
    });
}

// The work screen's content column: its title and subtitle, the tab picker, the search field,
// the list bar with its buttons, the panels of the five tabs, the floating buttons, and what it
// refreshes when the model changes. The sheets and confirmations it opens are in
// TrabajoContenidoHojas.cpp, the list bar's menus in TrabajoContenidoMenus.cpp.
#include "work/pantalla/TrabajoContenido.h"

#include "work/FechasTrabajo.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QPainter>
#include <QShortcut>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString textoLente(LenteTareas l)
{
    switch (l) {
    case LenteTareas::todas:
        return QStringLiteral("Todas");
    case LenteTareas::pendientes:
        return QStringLiteral("Pendientes");
    case LenteTareas::completadas:
        return QStringLiteral("Completadas");
    case LenteTareas::atrasadas:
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

// A list-bar button that can carry a small red count at its top-right corner.
class BotonBarraTrabajo : public QToolButton {
public:
    using QToolButton::QToolButton;
    void setInsignia(const QString &t)
    {
        if (t == m_insignia)
            return;
        m_insignia = t;
        update();
    }
    QString insignia() const { return m_insignia; }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QToolButton::paintEvent(e);
        if (m_insignia.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = TaPintura::fuente(8, QFont::Bold);   // 8 points of the design, white
        const QFontMetricsF m(f);
        const double alto = m.height() + 2, ancho = std::max(alto, m.horizontalAdvance(m_insignia) + 6);
        const QRectF r(width() - ancho, 0, ancho, alto);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::rojo().actual());
        p.drawRoundedRect(r, alto / 2, alto / 2);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m_insignia);
    }

private:
    QString m_insignia;
};

QToolButton *botonBarra(QWidget *padre, const QString &nombre, const QString &simbolo, const QString &ayuda)
{
    auto *b = new BotonBarraTrabajo(padre);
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
    // The counts of the tasks tab can be longer than the header leaves beside its buttons: the
    // label takes the width it is given (instead of asking for its whole text and running under
    // the buttons) and shows the text cut with "…", whole in its tooltip.
    m_subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitulo->installEventFilter(this);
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
    // A click on the history button turns it on or off; its arrow opens the menu.
    m_completadas->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_completadas, &QToolButton::clicked, this, [this] { alternarHistorial(); });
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
    seccion->setAccessibleName(QStringLiteral("Sección de Trabajo"));
    const QStringList simbolos = {QStringLiteral("checklist"), QStringLiteral("square.grid.2x2"), QStringLiteral("target"),
                                  QStringLiteral("repeat.circle"), QStringLiteral("chart.bar.xaxis")};
    for (int i = 0; i < m_pestanas.size(); ++i) {
        // Each tab shows its symbol only; its title is its tooltip and spoken label.
        if (auto *s = qobject_cast<SegmentoTrabajo *>(m_pestanas[i]))
            s->fijarSimbolo(simbolos.value(i));
        filaPestanas->addWidget(m_pestanas[i]);
        // On its check, not its click: a click paints the button at once before it says so, and the
        // tab's highlight went out a frame before its page. Switched here, both are in one frame.
        connect(m_pestanas[i], &QToolButton::toggled, this, [this, i](bool puesto) {
            if (puesto && !m_refrescando)
                m_modelo.setPestana(PestanaTrabajo(i));
        });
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
    // A month cell's completed tasks: that day selected, the history on, the list at that day.
    m_panelTareas->onVerCompletadas = [this](const QDateTime &d) {
        m_modelo.setDia(TaCalendarioTrabajo::inicioDelDia(d));
        setLente(LenteTareas::completadas);
        m_panelTareas->saltarACompletadas(claveDia(d));
    };
    // The other tabs' panels come when their tab is first shown: made here, they were a tenth of
    // the screen's making (the spaces' 200 rows among them) for a screen that shows the tasks.
    m_paneles->addWidget(m_panelTareas);
    v->addWidget(m_paneles, 1);

    // Floating buttons over the bottom-right corner: back to today, the activity of the user's
    // tasks (both on the tasks tab only), the tab's new command.
    m_flotantes = new QWidget(this);
    m_flotantes->setObjectName(QStringLiteral("flotantesTrabajo"));
    auto *filaFlotantes = new QHBoxLayout(m_flotantes);
    filaFlotantes->setContentsMargins(12.16, 12.16, 12.16, 12.16);
    filaFlotantes->setSpacing(6);
    // Back to today: "Hoy" while another day is shown, also Ctrl+T (only while it shows).
    m_hoy = new TaBotonGlass(TaGlassForma::capsula(), std::nullopt, std::nullopt, m_flotantes);
    m_hoy->setObjectName(QStringLiteral("flotante.hoy"));
    m_hoy->setSimbolo(QStringLiteral("smallcircle.filled.circle"));
    m_hoy->setText(QStringLiteral("Hoy"));
    m_hoy->setToolTip(QStringLiteral("Volver al día de hoy (Ctrl+T)"));
    m_hoy->setAccessibleName(QStringLiteral("Volver al día de hoy"));
    m_hoy->setCursor(Qt::PointingHandCursor);
    connect(m_hoy, &QAbstractButton::clicked, this, [this] { volverAHoy(); });
    auto *atajoHoy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), m_hoy);
    atajoHoy->setObjectName(QStringLiteral("atajoHoy"));
    connect(atajoHoy, &QShortcut::activated, this, [this] {
        if (m_hoy->isVisible())
            volverAHoy();
    });
    m_actividad = new TaBotonGlass(TaGlassForma::circulo(), std::nullopt, std::nullopt, m_flotantes);
    m_actividad->setObjectName(QStringLiteral("flotante.actividad"));
    m_actividad->setSimbolo(QStringLiteral("clock.arrow.circlepath"));
    m_actividad->setToolTip(QStringLiteral("Actividad: lo que ha pasado en tus tareas"));
    m_actividad->setAccessibleName(QStringLiteral("Actividad de tus tareas"));
    m_actividad->setCursor(Qt::PointingHandCursor);
    connect(m_actividad, &QAbstractButton::clicked, this, [this] { verRegistro(); });
    m_nuevo = new BotonRedondoTrabajo(QStringLiteral("plus"), TaColor::marca(), 44, QStringLiteral("Nueva tarea (Ctrl+N)"), false,
                                      [this] { m_modelo.nuevoDeLaPestana(); }, m_flotantes);
    m_nuevo->setObjectName(QStringLiteral("flotante.nuevo"));
    m_nuevo->setCursor(Qt::PointingHandCursor);
    filaFlotantes->addWidget(m_hoy);
    filaFlotantes->addWidget(m_actividad);
    filaFlotantes->addWidget(m_nuevo);
    m_flotantes->raise();

    connect(&modelo, &TrabajoModelo::cambio, this, &TrabajoContenido::refrescar);
    // The list bar's symbols are drawn in the label colour of the appearance.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &TrabajoContenido::refrescar);
    refrescar();
}

TrabajoContenido::~TrabajoContenido() = default;

void TrabajoContenido::volverAHoy()
{
    m_modelo.setPestana(PestanaTrabajo::tareas);
    m_modelo.setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime(), TaCalendarioTrabajo::compartido().copia()));
}

std::optional<QString> TrabajoContenido::bloqueoNuevo() const
{
    // A task on the tasks and summary tabs; a space and a goal on theirs (a personal habit is free).
    switch (m_modelo.pestana()) {
    case PestanaTrabajo::tareas:
    case PestanaTrabajo::resumen:
        return m_modelo.bloqueoDeGesto ? m_modelo.bloqueoDeGesto(QStringLiteral("tarea.crear")) : std::nullopt;
    case PestanaTrabajo::espacios: return m_modelo.bloqueoDeHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio});
    case PestanaTrabajo::metas: return m_modelo.bloqueoDeHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta});
    case PestanaTrabajo::habitos: break;
    }
    return std::nullopt;
}

void TrabajoContenido::ponerBotonNuevo()
{
    static const char *titulos[] = {"Nueva tarea", "Nuevo espacio", "Nueva meta", "Nuevo hábito", "Nueva tarea"};
    const QString titulo = QString::fromUtf8(titulos[int(m_modelo.pestana())]);
    const std::optional<QString> bloqueo = bloqueoNuevo();
    // Locked: "lock.fill", disabled, the lock's message as its tooltip.
    m_nuevo->setIcono(bloqueo ? QStringLiteral("lock.fill") : QStringLiteral("plus"), bloqueo ? *bloqueo : titulo + QStringLiteral(" (Ctrl+N)"));
    m_nuevo->setAccessibleName(titulo);
    m_nuevo->setEnabled(!bloqueo);
}

QWidget *TrabajoContenido::botonHoy() const
{
    return m_hoy;
}

QWidget *TrabajoContenido::botonActividad() const
{
    return m_actividad;
}

void TrabajoContenido::verRegistro()
{
    // One activity sheet at a time: the button and the menu bring back the open one.
    if (m_registro) {
        m_registro->raise();
        m_registro->activateWindow();
        return;
    }
    m_registro = abrirRegistroTareas(m_modelo, this);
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

void TrabajoContenido::setLente(LenteTareas l)
{
    m_lente = l;
    m_modelo.setSoloPendientes(l == LenteTareas::pendientes);
    ponerBarra();
    refrescarPanel();
}

void TrabajoContenido::setModoFechas(ModoFechasTrabajo m)
{
    if (m == m_modoFechas)
        return;
    m_modoFechas = m;
    ponerBarra();
    refrescarPanel();
}

bool TrabajoContenido::filtrosPuestos() const
{
    return m_modelo.filtrosActivos() || m_lente != LenteTareas::todas;
}

const QHash<QString, ConteoDiaProductividad> &TrabajoContenido::conteosFecha()
{
    if (m_modelo.vista() != VistaTareas::paraTi)
        return m_sinConteos;
    const ClaveConteosProductividad clave{m_modelo.tareas().revision(), m_modelo.miUid()};
    // Records replaced in their places: each one's count taken off its old day and put on its new one.
    const auto enSitio = [&](const ClaveConteosProductividad &vieja, QHash<QString, ConteoDiaProductividad> &conteos) {
        const TareasStore::CambioEnSitio &c = m_modelo.tareas().cambioEnSitio();
        if (c.desde < 0 || c.desde != vieja.rev || vieja.miUid != clave.miUid)
            return false;
        for (const auto &[viejo, nuevo] : c.reemplazos) {
            const auto antes = conteosPorDiaProductividad({viejo}, clave.miUid, VistaTareas::paraTi);
            const auto despues = conteosPorDiaProductividad({nuevo}, clave.miUid, VistaTareas::paraTi);
            if (antes == despues)
                continue;
            for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
                ConteoDiaProductividad &n = conteos[it.key()];
                n.pendientes -= it->pendientes;
                n.hechas -= it->hechas;
                if (n.pendientes <= 0 && n.hechas <= 0)
                    conteos.remove(it.key());   // a day without counted tasks has no entry
            }
            for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
                ConteoDiaProductividad &n = conteos[it.key()];
                n.pendientes += it->pendientes;
                n.hechas += it->hechas;
            }
        }
        return true;
    };
    return m_memoConteos.obtener(
        clave, [this] { return conteosPorDiaProductividad(m_modelo.tareas().tareas(), m_modelo.miUid(), VistaTareas::paraTi); },
        enSitio);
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
        if (const std::optional<Espacio> e = m_modelo.espacioActual(); e && m_modelo.puedoEliminarEspacio(*e))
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
    ponerBotonNuevo();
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
        && (m_lente == LenteTareas::completadas || m_lente == LenteTareas::atrasadas)) {
        m_lente = LenteTareas::todas;
        m_modelo.setSoloPendientes(false);
    }
    m_vistaVista = vista;
    const QString titulo = m_modelo.empresaId().isEmpty() ? QStringLiteral("Trabajo") : m_modelo.tituloNativo();
    if (m_titulo->text() != titulo)
        m_titulo->setText(titulo);
    m_subtituloCompleto = m_modelo.empresaId().isEmpty() ? QString() : m_modelo.subtituloNativo();
    ponerSubtitulo();
    for (int i = 0; i < m_pestanas.size(); ++i)
        m_pestanas[i]->setChecked(i == p);
    if (p >= 0 && p < m_pestanas.size())   // the switcher's value: the shown tab's title
        m_pestanas[p]->parentWidget()->setAccessibleDescription(m_pestanas[p]->text());
    m_busqueda->setPlaceholderText(promptBusqueda(p));
    if (m_busqueda->text() != m_modelo.busqueda())
        m_busqueda->setText(m_modelo.busqueda());
    ponerBarra();
    // Also when the selected record arrives in (or leaves) its store after its id was chosen: a
    // task selected as it is created comes in a moment later, and its delete command with it;
    // and when a change of the record gives or takes away the right to delete it.
    const TareaPtr tarea = m_modelo.tareaActual();
    const std::optional<Espacio> espacio = m_modelo.espacioActual();
    const bool borrable = (tarea && m_modelo.puedoEliminar(*tarea)) || (espacio && m_modelo.puedoEliminarEspacio(*espacio));
    const auto sincronizar = std::make_tuple(p, m_modelo.tareaSel(), m_modelo.espacioSel(), tarea != nullptr,
                                             espacio.has_value(), borrable);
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

void TrabajoContenido::ponerBarra()
{
    const bool tareas = m_modelo.pestana() == PestanaTrabajo::tareas;
    // Dates: the unanswered invitations as the badge (9+ past nine), the tooltip and the value.
    const int n = m_modelo.eventosSinResponder();
    TaIconos::poner(m_fechas, TaIconos::icono(QStringLiteral("calendar"),
                                              tareas && m_modoFechas == ModoFechasTrabajo::mes ? TaColor::marca().actual()
                                                                                              : TaColor::etiqueta().actual(),
                                              18));
    static_cast<BotonBarraTrabajo *>(m_fechas)->setInsignia(textoInsigniaAgenda(n));
    m_fechas->setToolTip(ayudaFechas(n));
    m_fechas->setAccessibleName(QStringLiteral("Calendario y agenda"));
    m_fechas->setAccessibleDescription(valorFechas(n, tareas, m_modoFechas == ModoFechasTrabajo::mes));
    m_fechas->setEnabled(true);
    // History: on exactly while the lens is "Completadas"; only in "Mis tareas".
    const bool historial = m_lente == LenteTareas::completadas;
    const bool conHistorial = tareas && m_modelo.vista() == VistaTareas::paraTi;
    m_completadas->setEnabled(conHistorial);
    TaIconos::poner(m_completadas,
                    TaIconos::icono(historial ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"),
                                    historial ? TaColor::verde().actual() : TaColor::etiqueta().actual(), 18));
    m_completadas->setToolTip(!conHistorial ? QStringLiteral("Las completadas se ven en Tareas › Mis tareas")
                              : historial   ? QStringLiteral("Estás viendo las completadas, por el día en que las cerraste")
                                            : QStringLiteral("Ver las tareas que ya cerraste, agrupadas por día"));
    m_completadas->setAccessibleDescription(historial ? QStringLiteral("Puesto") : QStringLiteral("Quitado"));
    // Filters: filled while any is on; not on the summary.
    const bool filtros = filtrosPuestos();
    const bool conFiltros = m_modelo.pestana() != PestanaTrabajo::resumen;
    m_filtros->setEnabled(conFiltros);
    TaIconos::poner(m_filtros, TaIconos::icono(filtros ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                                       : QStringLiteral("line.3.horizontal.decrease.circle"),
                                               filtros ? TaColor::marca().actual() : TaColor::etiqueta().actual(), 18));
    m_filtros->setToolTip(!conFiltros ? QStringLiteral("Los filtros no aplican al reporte")
                          : filtros   ? QStringLiteral("Hay filtros activos")
                                      : QStringLiteral("Filtrar"));
    m_filtros->setAccessibleName(QStringLiteral("Filtros"));
    m_filtros->setAccessibleDescription(filtros ? textoLente(m_lente) : QStringLiteral("Sin filtros"));
    TaIconos::poner(m_mas, TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta().actual(), 18));
    ponerBotonNuevo();
}

QString TrabajoContenido::ayudaFechas(int n)
{
    return n < 1 ? QStringLiteral("Calendario y agenda")
                 : QStringLiteral("Fechas · ") + taConteo(n, QStringLiteral("evento"), QStringLiteral("eventos")) + QStringLiteral(" sin responder");
}

QString TrabajoContenido::valorFechas(int n, bool tareas, bool mes)
{
    return n >= 1  ? QStringLiteral("%1 eventos sin responder").arg(n)
        : !tareas ? QStringLiteral("Sin pendientes")
        : mes     ? QStringLiteral("Viendo el mes")
                  : QStringLiteral("Viendo los días");
}

QString textoInsigniaAgenda(int n)
{
    return n < 1 ? QString() : n <= 9 ? QString::number(n) : QStringLiteral("9+");
}

namespace {

// The widgets of `w` that take focus, in the window's focus chain's order.
QList<QWidget *> enfocables(QWidget *w)
{
    QList<QWidget *> r;
    QWidget *inicio = w->nextInFocusChain();
    for (QWidget *x = inicio; x && x != w;) {
        if (w->isAncestorOf(x) && x->focusPolicy() != Qt::NoFocus)
            r.append(x);
        x = x->nextInFocusChain();
        if (x == inicio)
            break;
    }
    return r;
}

} // namespace

void TrabajoContenido::ordenarFoco(QWidget *antes, QWidget *nuevo) const
{
    QList<QWidget *> previos = enfocables(antes);
    QWidget *ancla = previos.isEmpty() ? static_cast<QWidget *>(m_busqueda) : previos.last();
    for (QWidget *w : enfocables(nuevo)) {
        QWidget::setTabOrder(ancla, w);
        ancla = w;
    }
}

QWidget *TrabajoContenido::panel(int pestana) const
{
    PanelListaTrabajo **lista = pestana == int(PestanaTrabajo::espacios) ? &m_panelEspacios
        : pestana == int(PestanaTrabajo::metas)                          ? &m_panelMetas
        : pestana == int(PestanaTrabajo::habitos)                        ? &m_panelHabitos
                                                                         : nullptr;
    QWidget *hecho = lista ? static_cast<QWidget *>(*lista)
        : pestana == int(PestanaTrabajo::resumen) ? static_cast<QWidget *>(m_panelResumen)
                                                  : m_panelTareas;
    if (hecho)
        return hecho;
    auto *yo = const_cast<TrabajoContenido *>(this);
    QWidget *nuevo = nullptr;
    if (lista) {
        auto *p = new PanelListaTrabajo(m_modelo, PanelListaTrabajo::Tipo(pestana - int(PestanaTrabajo::espacios)), m_paneles);
        if (pestana == int(PestanaTrabajo::habitos))
            p->onTodosLosHabitos = [yo] {
                if (yo->m_todosHabitos)
                    return;
                yo->m_todosHabitos = hojaTodosHabitosTrabajo(yo->m_modelo, yo);
                yo->m_todosHabitos->open();
            };
        *lista = p;
        nuevo = p;
    } else {
        m_panelResumen = new PanelResumenTrabajo(m_modelo, m_paneles);
        nuevo = m_panelResumen;
    }
    // In the stack and in the focus chain after the panel of the tab before it, as if every panel
    // had been made with the screen in the tabs' order (a widget made later joins the chain at
    // the window's end, after the floating buttons and the column beside).
    QWidget *antes = m_panelTareas;
    for (QWidget *w : std::initializer_list<QWidget *>{m_panelEspacios, m_panelMetas, m_panelHabitos, m_panelResumen}) {
        if (w == nuevo)
            break;
        if (w)
            antes = w;
    }
    m_paneles->insertWidget(m_paneles->indexOf(antes) + 1, nuevo);
    ordenarFoco(antes, nuevo);
    return nuevo;
}

PanelListaTrabajo *TrabajoContenido::panelEspacios() const
{
    return static_cast<PanelListaTrabajo *>(panel(int(PestanaTrabajo::espacios)));
}

PanelListaTrabajo *TrabajoContenido::panelMetas() const
{
    return static_cast<PanelListaTrabajo *>(panel(int(PestanaTrabajo::metas)));
}

PanelListaTrabajo *TrabajoContenido::panelHabitos() const
{
    return static_cast<PanelListaTrabajo *>(panel(int(PestanaTrabajo::habitos)));
}

PanelResumenTrabajo *TrabajoContenido::panelResumen() const
{
    return static_cast<PanelResumenTrabajo *>(panel(int(PestanaTrabajo::resumen)));
}

void TrabajoContenido::refrescarPanel()
{
    switch (m_modelo.pestana()) {
    case PestanaTrabajo::tareas: {
        m_paneles->setCurrentWidget(m_panelTareas);
        const ListaTareasTrabajo::Fuente fuente = m_lente == LenteTareas::completadas ? ListaTareasTrabajo::Fuente::completadas
            : m_lente == LenteTareas::atrasadas ? ListaTareasTrabajo::Fuente::atrasadas
                                                   : ListaTareasTrabajo::Fuente::secciones;
        m_panelTareas->refrescar(fuente, m_modoFechas == ModoFechasTrabajo::mes, conteosFecha(), filtrosPuestos());
        break;
    }
    case PestanaTrabajo::espacios:
        m_paneles->setCurrentWidget(panelEspacios());
        m_panelEspacios->refrescar();
        break;
    case PestanaTrabajo::metas:
        m_paneles->setCurrentWidget(panelMetas());
        m_panelMetas->refrescar();
        break;
    case PestanaTrabajo::habitos:
        m_paneles->setCurrentWidget(panelHabitos());
        m_panelHabitos->refrescar();
        break;
    case PestanaTrabajo::resumen:
        m_paneles->setCurrentWidget(panelResumen());
        m_panelResumen->refrescar();
        break;
    }
    const bool hoyVisible = m_modelo.pestana() == PestanaTrabajo::tareas
        && claveDia(m_modelo.dia()) != claveDia(QDateTime::currentDateTime());
    m_hoy->setVisible(hoyVisible);
    m_actividad->setVisible(m_modelo.pestana() == PestanaTrabajo::tareas);
    colocarFlotantes();
}

void TrabajoContenido::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarFlotantes();
}

bool TrabajoContenido::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_subtitulo && evento->type() == QEvent::Resize)
        ponerSubtitulo();
    return QWidget::eventFilter(objeto, evento);
}

void TrabajoContenido::ponerSubtitulo()
{
    const int ancho = m_subtitulo->contentsRect().width();
    if (m_subtituloCortado && m_subtituloCortado->ancho == ancho && m_subtituloCortado->texto == m_subtituloCompleto
        && m_subtituloCortado->fuente == m_subtitulo->font())
        return;
    m_subtituloCortado = SubtituloCortado{m_subtituloCompleto, ancho, m_subtitulo->font()};
    const QString visible = m_subtitulo->fontMetrics().elidedText(m_subtituloCompleto, Qt::ElideRight, ancho);
    if (m_subtitulo->text() != visible)
        m_subtitulo->setText(visible);
    const QString ayuda = visible == m_subtituloCompleto ? QString() : m_subtituloCompleto;
    if (m_subtitulo->toolTip() != ayuda)
        m_subtitulo->setToolTip(ayuda);
}

void TrabajoContenido::colocarFlotantes()
{
    m_flotantes->adjustSize();
    m_flotantes->move(width() - m_flotantes->width(), height() - m_flotantes->height());
    m_flotantes->raise();
}

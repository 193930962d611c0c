// The list panels of the spaces, goals and habits tabs: the tab's empty state, the panel's
// pages (placeholder rows, failure, no results, empty, list), the list's wiring to the model's
// selection, the panel's state and the rows it builds. The rows' menus, swipes and primary
// action are in PanelesTrabajoMenus.cpp, the summary panel in PanelesTrabajoResumen.cpp.
#include "work/pantalla/PanelesTrabajo.h"

#include "work/TrabajoModelo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilaTareaTrabajo.h"

#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/listas/TaPulsarSinDesplazar.h"
#include "theme/listas/TaSeleccionLista.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// --- empty state ----------------------------------------------------------------------------------

VacioPanelTrabajo::VacioPanelTrabajo(const QString &titulo, const QString &simbolo, const QString &descripcion,
                                     const QList<std::pair<QString, std::function<void()>>> &botones, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vacioPanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 24, 16, 24);
    auto *nd = new NoDisponibleTrabajo(titulo, simbolo, descripcion, this);
    nd->setMinimumHeight(190);
    v->addWidget(nd);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    bool primero = true;
    for (const auto &[texto, accion] : botones) {
        auto *b = new QPushButton(texto, this);
        // The name carries the button's visible text ("vacio.Nueva meta"), so changing a label
        // also changes the name the button is found by.
        b->setObjectName(QStringLiteral("vacio.") + texto);
        b->setCursor(Qt::PointingHandCursor);
        // Of several buttons just the first is the default: in the habits tab "Nuevo hábito" gets
        // it and "Nuevo de equipo" does not.
        b->setDefault(primero);
        primero = false;
        // The lambda holds its own copy of the action, because the caller's list may be gone by
        // the time of the click. An action left empty would throw when called, so each entry needs
        // a real function.
        connect(b, &QPushButton::clicked, this, [accion] { accion(); });
        fila->addWidget(b);
    }
    fila->addStretch(1);
    v->addLayout(fila);
    v->addStretch(1);
}

// --- list panels ----------------------------------------------------------------------------------

QListView *listaPanelTrabajo(QWidget *padre, const QString &nombre)
{
    auto *l = new QListView(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::NoFrame);
    // Headers, records and plain lines share one list, so the view must ask the delegate for each
    // row's height instead of reusing the first one's.
    l->setUniformItemSizes(false);
    // Lays the rows out again when the view is resized; without it they would keep the places
    // worked out for the former width.
    l->setResizeMode(QListView::Adjust);
    // Its rows are as wide as it shows, never wider: no sideways scroll once the vertical scroll
    // bar takes its room (the rows kept the width from before it and ran under it).
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Move events then arrive with no button held, which hover feedback and tooltips over painted
    // rows depend on.
    l->setMouseTracking(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    taPulsarSinDesplazar(l);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view opens no menu itself: it emits customContextMenuRequested, and a panel that doesn't
    // connect to it has no context menu.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    l->viewport()->setAutoFillBackground(false);
    l->setAutoFillBackground(false);
    return l;
}

// Builds the pages of the stack first, then the rows, the delegate and the connections, and fills
// the panel last. The pages are kept for the panel's whole life; refrescar just switches between
// them.
PanelListaTrabajo::PanelListaTrabajo(TrabajoModelo &modelo, Tipo tipo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_tipo(tipo)
{
    // Indexed by the value of Tipo, as is titulosError below: both tables must keep the enum's
    // order (espacios 0, metas 1, habitos 2) and grow with it.
    static const char *nombres[] = {"panelEspacios", "panelMetas", "panelHabitos"};
    setObjectName(QString::fromLatin1(nombres[int(tipo)]));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_pila = new QStackedWidget(this);
    v->addWidget(m_pila);
    m_esqueleto = new EsqueletoListaTrabajo(6, m_pila);
    m_pila->addWidget(m_esqueleto);
    static const char *titulosError[] = {"No se pudieron cargar los espacios", "No se pudieron cargar las metas",
                                         "No se pudieron cargar los hábitos"};
    // The message starts empty, since refrescar writes the store's current one each time the page
    // is shown. The retry starts the tab's own store again; the habits store also needs the user's
    // id besides the company's.
    m_error = new TaErrorPanel(QString(), QString::fromUtf8(titulosError[int(tipo)]),
                               [this] {
                                   switch (m_tipo) {
                                   case Tipo::espacios:
                                       m_modelo.espacios().start(m_modelo.empresaId());
                                       break;
                                   case Tipo::metas:
                                       m_modelo.metas().start(m_modelo.empresaId());
                                       break;
                                   case Tipo::habitos:
                                       m_modelo.habitos().start(m_modelo.empresaId(), m_modelo.miUid());
                                       break;
                                   }
                               },
                               m_pila);
    m_pila->addWidget(m_error);
    m_sinResultados = new QWidget(m_pila);
    {
        auto *sv = new QVBoxLayout(m_sinResultados);
        // One part of the spare height goes above the symbol and two below the text, so the group
        // sits above the middle: of 300 spare points, 100 are above and 200 below.
        sv->addStretch(1);
        auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("magnifyingglass")), m_sinResultados);
        icono->setFont(TaIconos::fuente(40, true));
        icono->setAlignment(Qt::AlignCenter);
        sv->addWidget(icono);
        m_textoSinResultados = new QLabel(m_sinResultados);
        m_textoSinResultados->setObjectName(QStringLiteral("sinResultados"));
        m_textoSinResultados->setAlignment(Qt::AlignCenter);
        m_textoSinResultados->setWordWrap(true);
        taEstilo(m_textoSinResultados, TaEstilo::llamada, TaColor::etiqueta2());
        sv->addWidget(m_textoSinResultados);
        sv->addStretch(2);
    }
    m_pila->addWidget(m_sinResultados);
    switch (tipo) {
    case Tipo::espacios:
        m_vacio = new VacioPanelTrabajo(QStringLiteral("Sin espacios"), QStringLiteral("square.grid.2x2"),
                                        QStringLiteral("Un espacio conecta chat, tareas y agenda de un área o proyecto."),
                                        {{QStringLiteral("Nuevo espacio"),
                                          [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio}); }}},
                                        m_pila);
        break;
    case Tipo::metas:
        m_vacio = new VacioPanelTrabajo(QStringLiteral("Sin metas"), QStringLiteral("target"),
                                        QStringLiteral("Crea tu primera meta, o crea tareas desde un chat: las listas se arman solas."),
                                        {{QStringLiteral("Nueva meta"),
                                          [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta}); }}},
                                        m_pila);
        break;
    case Tipo::habitos:
        // Both buttons open the same kind of sheet; the last value tells them apart, false for a
        // personal habit and true for a team one.
        m_vacio = new VacioPanelTrabajo(
            QStringLiteral("Sin hábitos"), QStringLiteral("repeat.circle"),
            QStringLiteral("Los hábitos se marcan cada día, semana o mes y llevan tu racha."),
            {{QStringLiteral("Nuevo hábito"),
              [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, false}); }},
             {QStringLiteral("Nuevo de equipo"),
              [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, true}); }}},
            m_pila);
        break;
    }
    m_pila->addWidget(m_vacio);
    // Takes the panel's object name set at the top, giving "lista.panelMetas" for the goals;
    // naming the panel later would leave the list with a bare "lista.".
    m_lista = listaPanelTrabajo(m_pila, QStringLiteral("lista.") + objectName());
    pulsacionLargaAbreMenu(m_lista);
    m_filas = new ModeloPanelTrabajo(this);
    m_lista->setModel(m_filas);
    // The delegate keeps references to the rows and to the people directory, not copies, so both
    // have to live as long as it does.
    m_delegado = new DelegadoPanelTrabajo(*m_filas, m_modelo.dir().personas(), m_lista);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    m_pila->addWidget(m_lista);
    // The filter goes on the viewport because a scroll area's mouse and wheel events are delivered
    // there, not to the list itself.
    m_lista->viewport()->installEventFilter(this);

    // The selection model exists once setModel has run, so this connection must stay after it;
    // setting another model on the list would replace the selection model and leave this
    // connection behind. It fires for clicks and arrow keys alike, and also when the panel itself
    // moves the current row.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { elegir(i); });
    connect(m_lista, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable))
            primaria(i.data(ModeloPanelTrabajo::rolId).toString());
    });
    // A double click can also emit activated, with the button still down; the button test drops it
    // so that primaria does not run twice for one gesture. A Return with a modifier held, or while
    // the focus is elsewhere, is ignored too.
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &i) {
        // Return on the selection (activation by keyboard); a double click comes above.
        if (QApplication::mouseButtons() == Qt::NoButton && i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable)
            && m_lista->hasFocus() && !QApplication::keyboardModifiers())
            primaria(i.data(ModeloPanelTrabajo::rolId).toString());
    });
    // The position comes in viewport coordinates, hence indexAt without conversion and the
    // viewport's mapToGlobal. A long press arrives through the same signal, so both gestures open
    // the same menu.
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_lista->indexAt(pos);
        if (!i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
            return;
        // exec runs a nested event loop in which a refresh may replace the rows. The id is read
        // before it, and the index is not used afterwards.
        QMenu menu(this);
        llenarMenu(&menu, i.data(ModeloPanelTrabajo::rolId).toString());
        if (!menu.isEmpty())
            menu.exec(m_lista->viewport()->mapToGlobal(pos));
    });
    // The delegate sends just an id, so the record is looked up in the unfiltered lists, the
    // personal ones first. The sum is a list of its own, so `h` stays valid even if marking
    // changes the store. The mark uses the model's dia(), the same day construir counts with. An
    // unknown id does nothing.
    connect(m_delegado, &DelegadoPanelTrabajo::marcar, this, [this](const QString &id) {
        for (const Habito &h : m_modelo.habitos().personales() + m_modelo.habitos().empresa())
            if (h.id == id) {
                m_modelo.habitos().marcar(h, m_modelo.dia());
                return;
            }
    });
    // These keys must match the header ids given in construir; renaming one there would send its
    // click to the last branch. That branch does nothing while no callback is set.
    connect(m_delegado, &DelegadoPanelTrabajo::boton, this, [this](const QString &id) {
        // A header's action ("Nuevo" of the projects, "Nueva" of my goals), else the all-habits row.
        if (id == QLatin1String("proyectos"))
            m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio});
        else if (id == QLatin1String("mis"))
            m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta});
        else if (onTodosLosHabitos)
            onTodosLosHabitos();
    });
    // Must come last: it uses the pages, the rows and the list created above.
    refrescar();
}

// For goals the value is either a goal's id or, for a list made from chats, its name, matching the
// ids construir gives the rows.
std::optional<QString> PanelListaTrabajo::seleccionModelo() const
{
    switch (m_tipo) {
    case Tipo::espacios:
        return m_modelo.espacioSel();
    case Tipo::metas:
        return m_modelo.metaSel();
    case Tipo::habitos:
        return m_modelo.habitoSel();
    }
    return std::nullopt;
}

// Carries the list's current row to the model. While m_poniendo is set the list is following the
// model, and writing back would answer the panel's own change. An invalid index or a row that
// can't be selected leaves the model's selection as it was.
void PanelListaTrabajo::elegir(const QModelIndex &i)
{
    if (m_poniendo || !i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
        return;
    const QString id = i.data(ModeloPanelTrabajo::rolId).toString();
    switch (m_tipo) {
    case Tipo::espacios:
        m_modelo.setEspacioSel(id);
        break;
    case Tipo::metas:
        m_modelo.setMetaSel(id);
        break;
    case Tipo::habitos:
        m_modelo.setHabitoSel(id);
        break;
    }
}

// The order of the tests sets the priority: loading hides an earlier failure, and a failure hides
// whatever the filters would give. An empty result during a search is reported as no results, even
// if the tab has no records at all; habits differ, as noted below.
PanelListaTrabajo::Estado PanelListaTrabajo::calcularEstado() const
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        if (m.espacios().cargando())
            return Estado::cargando;
        if (m.espacios().errorMsg())
            return Estado::error;
        if (m.espaciosFiltrados().isEmpty())
            return m.buscando() ? Estado::sinResultados : Estado::vacio;
        return Estado::lista;
    case Tipo::metas:
        if (m.metas().cargando())
            return Estado::cargando;
        // Goals already held win over a failure: with 3 goals and an error the list stays, with
        // none the failure page shows. Lists made from chats don't count here. For spaces and
        // habits an error is enough.
        if (m.metas().errorMsg() && m.metas().metas().isEmpty())
            return Estado::error;
        if (m.metasFiltradas().isEmpty() && m.metasAutoFiltradas().isEmpty())
            return m.buscando() ? Estado::sinResultados : Estado::vacio;
        return Estado::lista;
    case Tipo::habitos: {
        if (m.habitos().cargando())
            return Estado::cargando;
        if (m.habitos().errorMsg())
            return Estado::error;
        // Tests the unfiltered lists, so a user with no habits gets the empty state with its
        // buttons even in the middle of a search.
        if (m.habitos().personales().isEmpty() && m.habitos().empresa().isEmpty())
            return Estado::vacio;
        // Looks for at least one row that passes the filter, among the fulfilled habits or in the
        // groups of the day.
        bool visible = !m.habitosFiltrados(m.habitosYaCumplidos()).isEmpty();
        for (const TrabajoModelo::HabitosMomento &g : m.habitosDelDia())
            visible = visible || !m.habitosFiltrados(g.items).isEmpty();
        // With nothing visible and no search the state is still the list: construir then adds the
        // line saying all is done, below the all-habits button.
        if (!visible && m.buscando())
            return Estado::sinResultados;
        return Estado::lista;
    }
    }
    return Estado::lista;
}

// Builds the complete rows from the model's filtered data, in display order, without touching the
// list. Selection is part of a row's value: when it moves from one space to another the ids stay
// the same, so fijar has changed rows to update and no reset to make.
QList<ItemPanelTrabajo> PanelListaTrabajo::construir() const
{
    TrabajoModelo &m = m_modelo;
    QList<ItemPanelTrabajo> r;
    // Appends the header at once, so it must be called before its rows are added. Without `accion`
    // the header has no trailing button.
    auto cabecera = [&](const QString &id, const QString &texto, int conteo, const QString &icono, const TaColor &color,
                         const QString &accion = {}) {
        ItemPanelTrabajo it;
        it.tipo = ItemPanelTrabajo::Tipo::cabecera;
        it.id = id;
        it.texto = texto;
        it.conteo = conteo;
        it.icono = icono;
        it.color = color;
        it.accion = accion;
        r.append(it);
    };
    const TaColor teal = TaColor::cian();
    switch (m_tipo) {
    case Tipo::espacios: {
        const QHash<QString, TrabajoModelo::Conteo> &conteos = m.conteosPorEspacio();
        QList<Espacio> proyectos, areas;
        // Whatever is not exactly "proyecto" goes to the areas, an empty or unknown kind included,
        // so no space is dropped. Each group keeps the order of the filtered list.
        for (const Espacio &e : m.espaciosFiltrados())
            (e.tipo == QLatin1String("proyecto") ? proyectos : areas).append(e);
        auto filas = [&](const QList<Espacio> &l) {
            for (const Espacio &e : l) {
                ItemPanelTrabajo it;
                it.tipo = ItemPanelTrabajo::Tipo::espacio;
                it.id = e.id;
                // A space with no entry in the hash gets a default count instead of being skipped.
                const TrabajoModelo::Conteo c = conteos.value(e.id);
                it.espacio = {e, c.parcial, c.total, m.espacioSel() == e.id,
                              huellaPersonasTrabajo(e.miembros, m.dir().personas())};
                r.append(it);
            }
        };
        // An empty group has no header: with no projects and two areas the list is "ÁREAS" and two
        // rows, without the "Nuevo" button.
        if (!proyectos.isEmpty()) {
            cabecera(QStringLiteral("proyectos"), QStringLiteral("PROYECTOS"), int(proyectos.size()), QStringLiteral("flag.fill"),
                     TaColor::marca(), QStringLiteral("Nuevo"));
            filas(proyectos);
        }
        if (!areas.isEmpty()) {
            cabecera(QStringLiteral("areas"), QStringLiteral("ÁREAS"), int(areas.size()), QStringLiteral("square.grid.2x2.fill"), teal);
            filas(areas);
        }
        break;
    }
    case Tipo::metas: {
        // Unlike the other headers this one is added even with no goals of one's own, so "Nueva"
        // remains at hand when the list holds just those made from chats.
        cabecera(QStringLiteral("mis"), QStringLiteral("MIS METAS"), int(m.metasFiltradas().size()), QStringLiteral("target"),
                 TaColor::marca(), QStringLiteral("Nueva"));
        for (const Meta &meta : m.metasFiltradas()) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::meta;
            it.id = meta.id;
            // A numeric goal measures its own value against its target, or 0 without one. Others
            // count tasks, and a target replaces the task total: 4 done of 9 with a target of 5
            // gives 4 of 5, and without a target 4 of 9.
            qint64 hechas = 0, total = 0;
            if (meta.tipo == QLatin1String("numero")) {
                hechas = meta.valorActual;
                total = meta.objetivo.value_or(0);
            } else {
                const TrabajoModelo::Conteo c = m.conteoDeMeta(meta.id);
                hechas = c.parcial;
                total = meta.objetivo ? *meta.objetivo : c.total;
            }
            it.meta = {false, meta, hechas, total, m.metaSel() == meta.id};
            r.append(it);
        }
        const QList<TrabajoModelo::MetaAuto> &autos = m.metasAutoFiltradas();
        if (!autos.isEmpty()) {
            cabecera(QStringLiteral("chats"), QStringLiteral("DE TUS CHATS"), int(autos.size()),
                     QStringLiteral("bubble.left.and.text.bubble.right"), teal);
            for (const TrabajoModelo::MetaAuto &a : autos) {
                ItemPanelTrabajo it;
                it.tipo = ItemPanelTrabajo::Tipo::meta;
                // These lists have no record id, so the name serves as the row's id and as the
                // selection's value; the Meta carries nothing else, and the leading true marks the
                // row as automatic.
                it.id = a.nombre;
                Meta meta;
                meta.nombre = a.nombre;
                it.meta = {true, meta, a.hechas, a.total, m.metaSel() == a.nombre};
                r.append(it);
            }
        }
        break;
    }
    case Tipo::habitos: {
        ItemPanelTrabajo todos;
        todos.tipo = ItemPanelTrabajo::Tipo::boton;
        todos.id = QStringLiteral("todos");
        todos.texto = QStringLiteral("Todos mis hábitos");
        r.append(todos);
        auto fila = [&](const Habito &h) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::habito;
            it.id = h.id;
            it.habito = {h, m.habitos().n(h, m.dia()), m.habitos().racha(h, m.dia()), m.habitoSel() == h.id};
            r.append(it);
        };
        bool alguno = false;
        for (const TrabajoModelo::HabitosMomento &g : m.habitosDelDia()) {
            // The filter runs before the header is added, so a group with no matches leaves no
            // trace and the header's count is that of the rows below it.
            const QList<Habito> items = m.habitosFiltrados(g.items);
            if (items.isEmpty())
                continue;
            alguno = true;
            cabecera(QStringLiteral("m-") + g.momento, nombreMomentoHabito(g.momento).toUpper(), int(items.size()),
                     iconoMomentoHabito(g.momento), teal);
            for (const Habito &h : items)
                fila(h);
        }
        // Not shown during a search, where an empty day may just mean that nothing pending
        // matches. If the search finds one fulfilled habit alone, the rows are the button, "YA
        // CUMPLIDOS" and that habit.
        if (!alguno && !m.buscando()) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::linea;
            it.id = QStringLiteral("cumplido");
            it.texto = QStringLiteral("Todo cumplido por hoy 🎉");
            r.append(it);
        }
        const QList<Habito> hechos = m.habitosFiltrados(m.habitosYaCumplidos());
        if (!hechos.isEmpty()) {
            cabecera(QStringLiteral("cumplidos"), QStringLiteral("YA CUMPLIDOS"), int(hechos.size()), QStringLiteral("checkmark.seal.fill"),
                     TaColor::verde());
            for (const Habito &h : hechos)
                fila(h);
        }
        break;
    }
    }
    return r;
}

// Works out the state and shows its page. Only the list state rebuilds the rows: the others return
// early and leave the former rows in m_filas, so coming back updates just what differs if the ids
// are the same.
void PanelListaTrabajo::refrescar()
{
    const Estado e = calcularEstado();
    m_estado = e;
    switch (e) {
    case Estado::cargando:
        m_pila->setCurrentWidget(m_esqueleto);
        return;
    case Estado::error: {
        const std::optional<QString> texto = m_tipo == Tipo::espacios ? m_modelo.espacios().errorMsg()
            : m_tipo == Tipo::metas                                    ? m_modelo.metas().errorMsg()
                                                                       : m_modelo.habitos().errorMsg();
        m_error->etiquetaMensaje()->setText(texto.value_or(QString()));
        m_pila->setCurrentWidget(m_error);
        return;
    }
    case Estado::sinResultados:
        // The search text is shown without its outer blanks: " informe " reads «informe».
        m_textoSinResultados->setText(QStringLiteral("Sin resultados para «%1»").arg(recortarBlancos(m_modelo.busqueda())));
        m_pila->setCurrentWidget(m_sinResultados);
        return;
    case Estado::vacio:
        m_pila->setCurrentWidget(m_vacio);
        return;
    case Estado::lista:
        break;
    }
    // The rows are replaced before the selection is looked up, since filaDe must search the new
    // ones; a row number from before could point to another record.
    m_filas->fijar(construir());
    m_pila->setCurrentWidget(m_lista);
    // The list's current row follows the model's selection.
    const std::optional<QString> sel = seleccionModelo();
    // -1 when nothing is selected or when the selected record is not among the rows, for example
    // because the search filters it out. The model keeps its selection in that case.
    const int fila = sel ? m_filas->filaDe(*sel) : -1;
    // m_poniendo is the flag elegir tests, so moving the current row here is not taken for a
    // choice by the user.
    taSeguirFila(m_lista, fila, m_poniendo);
}

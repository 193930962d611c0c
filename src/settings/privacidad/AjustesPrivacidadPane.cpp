/*
 * Shows who may write to the member and the list of blocked people, with search, order and
 * unblocking. A change in the search, the order or the blocked-people store goes through
 * `refrescar`, which compares `firma` and, if it differs, has `construir` make a new body with
 * fresh rows. Rows do not touch the store: button, swipe and menu call the function the pane gave
 * them, which asks for confirmation and then passes the person to the store. The list is redrawn
 * when the store signals its change.
 */
#include "settings/privacidad/AjustesPrivacidadPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesBuscador.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "kit/TaNoDisponible.h"
#include "gate/TaPrivacidadControles.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaPulsacionLarga.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paints the hover fill behind the row's content.
class FondoFila : public QWidget {
public:
    using QWidget::QWidget;
    // Plain data with no repaint of its own: whoever changes it must call `update()`, as the row's
    // event filter does.
    bool resaltado = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!resaltado)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fill is inset by 4 at the sides and 1 above and below: in a row of 400 by 42 it
        // covers 392 by 40, leaving a gap between neighbouring rows.
        p.fillPath(TaPintura::redondeado(QRectF(rect()).adjusted(4, 1, -4, -1), 6.08), AjustesTono::relleno().actual());
    }
};

} // namespace

// ---- row ---------------------------------------------------------------------------------------

AjustesFilaBloqueado::AjustesFilaBloqueado(const AjustesBloqueado &b, std::function<void()> onDesbloquear, QWidget *parent)
    : QWidget(parent), m_b(b), m_onDesbloquear(std::move(onDesbloquear))
{
    // `onDesbloquear` must hold a function, since the three ways to unblock call it without
    // checking.
    setObjectName(QStringLiteral("filaBloqueado"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    auto *fondo = new FondoFila;
    // Kept as a plain QWidget pointer; the event filter casts it back to FondoFila, so nothing
    // else may be stored here.
    m_contenido = fondo;
    auto *h = new QHBoxLayout(fondo);
    h->setContentsMargins(12, 2 + 4, 12, 2 + 4);
    h->setSpacing(9);
    TaDatosAvatar datos;
    datos.semilla = b.nombre;
    datos.lado = 30;
    datos.decorativo = true;
    h->addWidget(new TaAvatarCirculo(datos, fondo));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    m_nombre = taEtiqueta(b.nombre, TaEstilo::cuerpo, AjustesTono::etiqueta(), fondo);
    m_nombre->setObjectName(QStringLiteral("nombreBloqueado"));
    // The name is text chosen by another person. QLabel would otherwise detect markup, and a name
    // such as "<b>Ana</b>" would show in bold instead of as written.
    m_nombre->setTextFormat(Qt::PlainText);
    // The label's own text width is ignored, so a long name cannot widen the row; the label gets
    // what the avatar and the button leave. It also keeps the cutting of the text on resize from
    // asking for a new width.
    m_nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fecha = taEtiqueta(ajustesFechaBloqueo(b.ts), TaEstilo::subencabezado, AjustesTono::etiqueta2(), fondo);
    m_fecha->setObjectName(QStringLiteral("fechaBloqueo"));
    textos->addWidget(m_nombre);
    textos->addWidget(m_fecha);
    h->addLayout(textos, 1);
    h->addSpacing(6);
    m_boton = new QPushButton(QStringLiteral("Desbloquear"), fondo);
    m_boton->setObjectName(QStringLiteral("desbloquear"));
    m_boton->setToolTip(QStringLiteral("Desbloquear a ") + b.nombre);
    m_boton->setCursor(Qt::PointingHandCursor);
    // The row stays as it is after a click: the answer may be no, and only a new body from the
    // pane takes the row away.
    connect(m_boton, &QPushButton::clicked, this, [this] { m_onDesbloquear(); });
    h->addWidget(m_boton);
    // The swipe offers the same unblocking as the button, through the same function and so with
    // the same confirmation.
    m_deslizar = new TaDeslizarAcciones(
        fondo, {},
        {TaAccionDeslizar{QStringLiteral("Desbloquear"), QStringLiteral("hand.raised.slash.fill"), AjustesTono::marca(), false,
                          [this] { m_onDesbloquear(); }}},
        6.08, this);
    capa->addWidget(m_deslizar);
    // The menu's actions are made by `acciones` when this function is called, not with the row, so
    // a long list does not carry four actions for each person.
    TaPulsacionLarga::aplicar(fondo, 0.35, 0, QStringLiteral("Opciones de la persona bloqueada"), [this, fondo] { return acciones(fondo); });
    fondo->setAttribute(Qt::WA_Hover);
    // The filter lets the row watch its inner widget without more code in FondoFila. It is
    // installed after `m_contenido` and `m_nombre` are set, because the filter uses both.
    fondo->installEventFilter(this);
    // One line, cut at its end.
    m_nombre->setText(m_nombre->fontMetrics().elidedText(b.nombre, Qt::ElideRight, 420));
}

bool AjustesFilaBloqueado::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_contenido) {
        if (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave) {
            // Enter and Leave share one path: the flag is true only for Enter, is copied to the
            // background and a repaint is asked for.
            m_hover = evento->type() == QEvent::Enter;
            static_cast<FondoFila *>(m_contenido)->resaltado = m_hover;
            m_contenido->update();
        } else if (evento->type() == QEvent::Resize) {
            // Cuts from the full name in `m_b`, not from the label's text, so letters come back
            // when the row grows. This replaces the first cut, made for 420 pixels before the row
            // had a size. The floor of 40 keeps some text for a label that has little or no width
            // yet.
            m_nombre->setText(m_nombre->fontMetrics().elidedText(m_b.nombre, Qt::ElideRight, std::max(40, m_nombre->width())));
        }
    }
    // The events are only watched: the base filter lets them go on to the widget.
    return QWidget::eventFilter(objeto, evento);
}

// Creates new actions at each call, owned by `padre`. The name copied is the whole one, even when
// the row shows it cut.
QList<QAction *> AjustesFilaBloqueado::acciones(QObject *padre)
{
    auto *nombre = new QAction(QStringLiteral("Copiar nombre"), padre);
    // Name and id are captured by value, so these two actions do not read the row when they are
    // triggered.
    connect(nombre, &QAction::triggered, this, [n = m_b.nombre] { ajustesCopiar(n); });
    auto *id = new QAction(QStringLiteral("Copiar ID"), padre);
    connect(id, &QAction::triggered, this, [i = m_b.id] { ajustesCopiar(i); });
    auto *sep = new QAction(padre);
    sep->setSeparator(true);
    auto *desbloquear = new QAction(QStringLiteral("Desbloquear"), padre);
    TaMenuFila::marcarDestructiva(desbloquear);
    connect(desbloquear, &QAction::triggered, this, [this] { m_onDesbloquear(); });
    return {nombre, id, sep, desbloquear};
}

// ---- pane --------------------------------------------------------------------------------------

AjustesPrivacidadPane::AjustesPrivacidadPane(AjustesModelo &modelo, QWidget *parent) : AjustesPanel(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelPrivacidad"));
    // The question is a replaceable function: `pedirDesbloqueo` calls whatever is set here and
    // takes true as consent. This default one blocks in a modal box until it is answered.
    confirmar = [this](const QString &titulo, const QString &mensaje) {
        QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::NoButton, this);
        QPushButton *si = caja.addButton(QStringLiteral("Desbloquear"), QMessageBox::AcceptRole);
        caja.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja.exec();
        // Only the "Desbloquear" button gives true; "Cancelar" or closing the box with Escape
        // leaves the person blocked.
        return caja.clickedButton() == si;
    };
    auto *barra = new QWidget;
    barra->setObjectName(QStringLiteral("barraBusqueda"));
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(20, 12, 20, 6);
    m_buscador = new AjustesBuscador(QStringLiteral("Buscar persona"), true, barra);
    m_buscador->setMaximumWidth(380);
    h->addWidget(m_buscador, 1, Qt::AlignLeft);
    // The bar sits above the body, outside what is rebuilt, so the field keeps its text, cursor
    // and focus while each new search replaces the list under it.
    ponerArriba(barra);
    connect(m_buscador, &AjustesBuscador::textoCambio, this, [this](const QString &t) {
        // Kept as typed. The signature and the filter trim it, so adding a space at the end of
        // "ana" builds nothing.
        m_busqueda = t;
        refrescar();
    });
    m_orden = new QComboBox(this);
    m_orden->hide();
    m_orden->setObjectName(QStringLiteral("ordenBloqueados"));
    // The order of these items matters: the handler below takes index 1 as by name and any other
    // index as newest first.
    for (AjustesOrdenBloqueados o : {AjustesOrdenBloqueados::recientes, AjustesOrdenBloqueados::nombre})
        m_orden->addItem(ajustesTituloOrden(o), ajustesIdOrden(o));
    m_orden->setToolTip(QStringLiteral("Ordenar la lista"));
    m_orden->setAccessibleName(QStringLiteral("Ordenar personas bloqueadas"));
    // Connected after the items are added, because the first `addItem` moves the index from -1 to
    // 0 and would otherwise start a build while the pane is still being made.
    connect(m_orden, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_ordenElegido = i == 1 ? AjustesOrdenBloqueados::nombre : AjustesOrdenBloqueados::recientes;
        refrescar();
    });
    m_comandos = new TaComandosArea(this);
    m_comandos->tituloNuevo = QStringLiteral("Unirse a un espacio…");
    m_comandos->nuevo = [this] {
        // Looked up at the moment of use, so the function may be set after the pane is made; until
        // then the command does nothing.
        if (m_modelo.abrirUnirse)
            m_modelo.abrirUnirse();
    };
    m_comandos->buscar = [this] {
        // The bar is hidden while loading, after a failed load and when nobody is blocked; the
        // command must not send the focus to a hidden field.
        if (m_buscador->isVisible())
            m_buscador->campo()->setFocus(Qt::ShortcutFocusReason);
    };
    connect(&m_modelo.bloqueos(), &AjustesBloqueosStore::cambio, this, &AjustesPrivacidadPane::refrescar);
    // Comes last because `construir` uses both the search field and the order combo.
    refrescar();
}

QList<AjustesBloqueado> AjustesPrivacidadPane::filtradas() const
{
    const AjustesBloqueosStore &b = m_modelo.bloqueos();
    // Safe to call repeatedly in cost: with the same account, store version, search and order, the
    // memo returns its list without filtering or sorting again.
    return AjustesMemoBloqueados::lista(m_modelo.miUid(), b.personas(), b.version(), m_busqueda, m_ordenElegido);
}

QList<AjustesFilaBloqueado *> AjustesPrivacidadPane::filas() const
{
    // Searches the whole tree under the current body, and gives an empty list before the first
    // build or when the body is the skeleton or the error. The pointers last only until the next
    // rebuild.
    return cuerpo() ? cuerpo()->findChildren<AjustesFilaBloqueado *>() : QList<AjustesFilaBloqueado *>();
}

QString AjustesPrivacidadPane::firma() const
{
    const AjustesBloqueosStore &b = m_modelo.bloqueos();
    // For account "u1", loaded, version 7, no error, some people, newest first and the search "
    // ana ", this gives "u1|07||0recientes|ana|0". The version stands for the people themselves,
    // so replacing one person by another rebuilds the list even though the count is the same.
    return m_modelo.miUid() + QLatin1Char('|') + QString::number(int(b.cargando())) + QString::number(b.version()) +
           QLatin1Char('|') + b.errorMsg().value_or(QString()) + QLatin1Char('|') + QString::number(int(b.personas().isEmpty())) +
           ajustesIdOrden(m_ordenElegido) + QLatin1Char('|') + m_busqueda.trimmed() + QLatin1Char('|') +
           QString::number(int(m_busqueda.trimmed().isEmpty()));
}

void AjustesPrivacidadPane::pedirDesbloqueo(const AjustesBloqueado &b)
{
    // An empty `confirmar` unblocks nobody: without a way to ask, the request is dropped.
    if (confirmar && confirmar(QStringLiteral("¿Desbloquear a ") + b.nombre + QStringLiteral("?"),
                               QStringLiteral("Volverá a poder escribirte y verás su contenido otra vez.")))
        m_modelo.bloqueos().desbloquear(b);
}

QWidget *AjustesPrivacidadPane::construir()
{
    AjustesBloqueosStore &b = m_modelo.bloqueos();
    // Taken from the full list, not the filtered one: a search without matches must not hide the
    // field needed to change it.
    const bool hayGente = !b.personas().isEmpty();
    m_buscador->parentWidget()->setVisible(hayGente && !b.cargando());
    if (b.cargando()) {
        m_buscador->parentWidget()->hide();
        return new AjustesEsqueleto(4);
    }
    // An error takes over the pane only when there is nobody to show. With people already in the
    // list the form stays, so a failed reload does not hide them.
    if (b.errorMsg() && !hayGente) {
        m_buscador->parentWidget()->hide();
        // The retry holds a reference to the model's store, which therefore has to outlive this
        // panel.
        return new TaErrorPanel(*b.errorMsg(), QStringLiteral("No se pudo cargar la lista"), [&b] { b.reintentar(); });
    }
    auto *form = new AjustesFormulario;
    PuertaSeccion *quien = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Quién puede escribirte")));
    quien->setObjectName(QStringLiteral("seccionQuien"));
    // The two controls need the session; without one the section shows just its header, and the
    // blocked list below still works.
    if (m_modelo.sesion) {
        auto *etiqueta1 = new AjustesEtiqueta(QStringLiteral("person.crop.circle.badge.questionmark"), AjustesTono::marca(),
                                              QStringLiteral("Aceptar mensajes de desconocidos"),
                                              QStringLiteral("Apagado, el primer mensaje de alguien de otra empresa llega como solicitud y no te avisa "
                                                             "hasta que lo aceptes."));
        auto *desconocidos = new TaTogglePrivacidadDesconocidos(*m_modelo.sesion, m_modelo.db(), etiqueta1);
        desconocidos->setContentsMargins(12, 5, 12, 5);
        quien->agregarFila(desconocidos);
        auto *etiqueta2 = new AjustesEtiqueta(QStringLiteral("person.2.badge.gearshape"), AjustesTono::marca(),
                                              QStringLiteral("Mensajes de personas de nivel menor"),
                                              QStringLiteral("Quien está por debajo de ti en el organigrama. Por omisión siempre puede escribirte; "
                                                             "también puedes pedir que te lo solicite, o no recibirlos."));
        // Their titles wrap beside the switch and the menu: on one line they asked for 424 points,
        // more than the pane has in a window of its least width, and the row ran past its edge.
        for (AjustesEtiqueta *e : {etiqueta1, etiqueta2})
            e->titulo()->setWordWrap(true);
        auto *nivel = new TaPickerNivelMenor(*m_modelo.sesion, m_modelo.db(), etiqueta2);
        nivel->setContentsMargins(12, 5, 12, 5);
        quien->agregarFila(nivel);
    }

    auto *cabecera = new QWidget;
    auto *h = new QHBoxLayout(cabecera);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The badge counts all the blocked people, whatever the search: with 12 blocked and 3 matches
    // it says 12.
    h->addWidget(new AjustesCabeceraSeccion(QStringLiteral("Personas bloqueadas"), std::nullopt, int(b.personas().size()), AjustesTono::gris()), 1);
    m_orden->setParent(cabecera);
    m_orden->show();
    h->addWidget(m_orden);
    h->addSpacing(12);
    PuertaSeccion *sec = form->agregarSeccion(cabecera);
    sec->setObjectName(QStringLiteral("seccionBloqueados"));
    const QList<AjustesBloqueado> lista = filtradas();
    if (!lista.isEmpty()) {
        // Each row's function keeps its own copy of the person, since `lista` ends with this
        // method and the click comes later.
        for (const AjustesBloqueado &p : lista)
            sec->agregarFila(new AjustesFilaBloqueado(p, [this, p] { pedirDesbloqueo(p); }));
    } else if (hayGente) {
        // There are blocked people but none matches, so the message is about the search; the bar
        // stays visible to change it.
        auto *nada = new TaNoDisponible(QStringLiteral("Sin resultados para «") + m_busqueda + QStringLiteral("»"),
                                        QStringLiteral("magnifyingglass"), QStringLiteral("Prueba con otra búsqueda."));
        nada->setObjectName(QStringLiteral("sinResultados"));
        nada->setMinimumHeight(160);
        sec->agregarFila(nada);
    } else {
        // Reached only when the load ended without an error, as an empty list with an error has
        // returned above. So this message is not shown for a list that could not be read.
        auto *nadie = new TaNoDisponible(QStringLiteral("No has bloqueado a nadie"), QStringLiteral("checkmark.shield.fill"),
                                         QStringLiteral("Puedes bloquear a alguien desde su perfil o desde el menú de su chat."));
        nadie->setObjectName(QStringLiteral("nadieBloqueado"));
        nadie->setMinimumHeight(160);
        sec->agregarFila(nadie);
    }
    sec->pie()->addWidget(new AjustesPie(QStringLiteral("No ves el contenido de estas personas (mensajes, publicaciones, comentarios e historias) "
                                                        "y no pueden escribirte por chat directo. Ellas no saben que las bloqueaste."),
                                         QStringLiteral("eye.slash.fill"), AjustesTono::etiqueta2()));
    return form;
}

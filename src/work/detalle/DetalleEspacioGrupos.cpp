// The groups of the space detail below its metrics: information, members, group chats, open
// and completed tasks, agenda, milestones and risks.
#include "work/detalle/DetalleEspacioView.h"

#include "work/FechasTrabajo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/detalle/ListaTarjetasTarea.h"

#include <QMenu>

#include "platform/cliente/Database.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "theme/listas/TaVacioFila.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Given to nombreDeUid as the text for a uid that has no name to show.
const QString kSinNombre = QStringLiteral("Sin nombre");

void copiar(const QString &t)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(t);
}

// What a group's header button does: the model opens its sheet `tipo` for the space `id`.
std::function<void()> abrirHoja(TrabajoModelo *m, HojaTrabajo::Tipo tipo, const QString &id)
{
    // `id` is captured by value because the button outlives the function that built the group. The
    // model is a raw pointer and has to live as long as the button.
    return [m, tipo, id] { m->setHoja(HojaTrabajo{tipo, id}); };
}

// What a group of a list the space's store loads shows with none in it: the loading row, the
// failure with its retry, or `vacio` with its symbol.
template <class Tienda>
void agregarSinFilas(GrupoTrabajo *g, Tienda &tienda, const QString &cargando, const QString &vacio, const QString &icono)
{
    // Call it only when the store's list is empty. Loading is asked before the error, so a store
    // that reports both shows the loading row. The retry captures the store by reference; the
    // callers pass the view's own m_grupos and m_eventos, not a temporary.
    if (tienda.cargando())
        g->agregar(new TaCargandoFila(cargando));
    else if (tienda.errorMsg())
        g->agregar(new TaErrorFila(*tienda.errorMsg(), QStringLiteral("No se pudo cargar"), [&tienda] { tienda.reintentar(); }));
    else
        g->agregar(new TaVacioFila(vacio, icono));
}

// A row with the kit's insets (9.12 × 6.08).
QWidget *filaSuelta(QWidget *contenido)
{
    // The layout makes `contenido` a child of the new widget, which itself has no parent yet: the
    // caller has to add it to a group, or nobody deletes it. Layout margins are whole pixels, so
    // 9.12 × 6.08 becomes 9 × 6.
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(9, 6, 9, 6);
    h->addWidget(contenido);
    return w;
}

// The tick of a milestone: a 20-point circle, filled with a check when done.
class MarcaHito : public QAbstractButton {
public:
    // `hecho` is fixed for the life of the widget and the button is not checkable, so a click
    // emits clicked() without changing the drawing. The tick changes when the group is built again
    // with the new state.
    MarcaHito(bool hecho, QWidget *parent = nullptr) : QAbstractButton(parent), m_hecho(hecho)
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the 1.5 pen on each side. The stroke is centred on the ellipse's edge, so an
        // 18.5-wide ellipse plus 0.75 at each end fills exactly the 20 points; without the inset
        // the border would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        // Colours are resolved at each paint and not stored, so a repaint is enough to take up
        // another theme.
        const QColor morado = taProfundizaParaBlanco(TaColor::morado(), 3).actual();
        // Set before anything is drawn, because opacity affects what the painter draws after it. A
        // disabled tick is what members who do not administer the space see.
        if (!isEnabled())
            p.setOpacity(0.5);
        if (m_hecho) {
            p.setPen(QPen(morado, 1.5));
            p.setBrush(morado);
            p.drawEllipse(r);
            // After the ellipse, whose fill would otherwise cover the check.
            TaPintura::simbolo(p, QRectF(rect()), QStringLiteral("checkmark"), 9, Qt::white);
        } else {
            p.setPen(QPen(TaColor::etiqueta3().actual(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
        }
    }

private:
    bool m_hecho;
};

} // namespace

// Builds the rows from top to bottom, leaving out those with no value: client, description,
// creator and date. State and client appear for projects only. The chat row is there in any case,
// with one of two buttons.
QWidget *DetalleEspacioView::grupoInformacion()
{
    // A copy, because the state picker's handler keeps the space after this function returns.
    const Espacio e = *m_espacio;
    const bool proyecto = e.tipo == QLatin1String("proyecto");
    const auto &dir = m_modelo.dir().personas();
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("INFORMACIÓN"),
                                 .icono = QStringLiteral("info.circle.fill"),
                                 .color = colorEspacio(e),
                                 .insetSeparador = 42.24});
    // Whatever is not "proyecto" is shown as an area, so an unknown type still gets a row.
    g->agregar(proyecto ? new FilaTrabajo(QStringLiteral("flag.fill"), TaColor::marca(), QStringLiteral("Tipo"),
                                          QStringLiteral("Proyecto"))
                        : new FilaTrabajo(QStringLiteral("square.grid.2x2.fill"), TaColor::cian(), QStringLiteral("Tipo"),
                                          QStringLiteral("Área")));
    if (proyecto) {
        auto *estado = new QComboBox;
        estado->setObjectName(QStringLiteral("estadoEspacio"));
        estado->setAccessibleName(QStringLiteral("Estado"));
        // A state another member wrote shows bounded; the item keeps it whole.
        for (const QString &x : catalogoCon(estadosProyecto(), e.estado))
            estado->addItem(acotado(x, piezas::kTopeChip), x);
        // Searched by the item's data, which holds the whole state, since the visible text may be
        // shortened. If it is not found, findData gives -1 and the picker shows no choice.
        estado->setCurrentIndex(estado->findData(e.estado.trimmed()));
        EspaciosStore *store = &m_modelo.espacios();
        // `activated` comes from the user's choice and not from setCurrentIndex, so filling the
        // picker above writes nothing to the store.
        connect(estado, &QComboBox::activated, this, [store, e, estado](int i) {
            const QString elegido = estado->itemData(i).toString();
            // Choosing the state the space already had does not write. The comparison is with the
            // copy taken when the group was built.
            if (i >= 0 && elegido != e.estado)
                store->cambiarEstado(e, elegido);
        });
        const ColorTrabajo ce = colorEstadoProyecto(e.estado);
        g->agregar(new FilaTrabajo(QStringLiteral("circle.dashed"), taDinamico(ce.oscuro, ce.claro), QStringLiteral("Estado"),
                                   std::nullopt, 96, estado));
        if (!e.cliente.isEmpty())
            g->agregar(new FilaTrabajo(QStringLiteral("briefcase.fill"), TaColor::morado(), QStringLiteral("Cliente"),
                                       e.cliente));
    }
    if (!e.descripcion.isEmpty()) {
        auto *d = piezas::texto(e.descripcion, TaEstilo::subencabezado, TaColor::etiqueta2());
        d->setObjectName(QStringLiteral("descripcionEspacio"));
        d->setWordWrap(true);
        d->setAlignment(Qt::AlignRight | Qt::AlignTop);
        d->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The row's spare room is the text's: a wrapping label asks only for a word or two.
        QSizePolicy politica = d->sizePolicy();
        // Stretch and expanding policy go together: the first gives the label its share of the
        // row, the second lets it grow past its small size hint.
        politica.setHorizontalStretch(1);
        politica.setHorizontalPolicy(QSizePolicy::Expanding);
        d->setSizePolicy(politica);
        g->agregar(new FilaTrabajo(QStringLiteral("text.alignleft"), TaColor::amarillo(), QStringLiteral("Descripción"),
                                   std::nullopt, 96, d));
    }
    if (!e.creadorUid.isEmpty())
        g->agregar(new FilaTrabajo(QStringLiteral("person.crop.circle.fill"), TaColor::gris(), QStringLiteral("Creado por"),
                                   nombreDeUid(e.creadorUid, dir, std::nullopt, kSinNombre)));
    if (e.ts)
        g->agregar(new FilaTrabajo(QStringLiteral("sparkles"), TaColor::gris(), QStringLiteral("Creado"), fechaUI(*e.ts, false)));

    // The space's team chat: opened in the chat when the app can, else its id to copy.
    const QString chatId = QStringLiteral("espacio-") + e.id;
    auto *nombre = piezas::texto(e.nombre, TaEstilo::subencabezado, TaColor::etiqueta2());
    QWidget *boton = nullptr;
    // Decided when the group is built: a callback set later shows its button only after the group
    // is built again.
    if (m_modelo.onAbrirChat) {
        auto *b = new QPushButton(QStringLiteral("Ver en el chat"));
        b->setObjectName(QStringLiteral("verChatEspacio"));
        b->setToolTip(QStringLiteral("Abrir la conversación del espacio"));
        b->setCursor(Qt::PointingHandCursor);
        TrabajoModelo *m = &m_modelo;
        connect(b, &QPushButton::clicked, this, [m, chatId] {
            // Asked again on the click, because the callback may have been cleared since, and
            // calling an empty std::function throws.
            if (m->onAbrirChat)
                m->onAbrirChat(chatId);
        });
        boton = b;
    } else {
        auto *b = new QToolButton;
        b->setObjectName(QStringLiteral("copiarChatEspacio"));
        b->setAutoRaise(true);
        b->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::marca().actual()));
        b->setToolTip(QStringLiteral("Copiar el id del chat del espacio"));
        // The button has just an icon, so a screen reader would have no text to read without this
        // name.
        b->setAccessibleName(b->toolTip());
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [chatId] { copiar(chatId); });
        boton = b;
    }
    g->agregar(new FilaTrabajo(QStringLiteral("bubble.left.and.bubble.right.fill"), TaColor(taQColor(0xFF61C2EA)),
                               QStringLiteral("Chat del espacio"), std::nullopt, 96, piezas::enFila({nombre, boton}, 6)));
    return g;
}

// The header counts all the members, while the rows stop at what visibles() allows. An empty space
// keeps its header, so "Gestionar" is still at hand to add the first one.
QWidget *DetalleEspacioView::grupoIntegrantes()
{
    const Espacio &e = *m_espacio;
    TrabajoModelo *m = &m_modelo;
    const QString id = e.id;
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("INTEGRANTES"),
                                 .icono = QStringLiteral("person.2.fill"),
                                 .color = TaColor::marca(),
                                 .conteo = int(e.miembros.size()),
                                 .accionTexto = QStringLiteral("Gestionar"),
                                 .accion = abrirHoja(m, HojaTrabajo::Tipo::miembrosEspacio, id),
                                 .insetSeparador = 43.2});
    if (e.miembros.isEmpty()) {
        g->agregar(new TaVacioFila(QStringLiteral("Sin integrantes"), QStringLiteral("person.badge.plus")));
        return g;
    }
    // visibles() and verMas() are called with the same key and the same total; with different keys
    // the button would unfold another list. The loop indexes the list up to `n`, so `n` must not
    // exceed its size.
    const int n = visibles(QStringLiteral("Integrantes"), int(e.miembros.size()));
    for (int i = 0; i < n; ++i)
        g->agregar(filaIntegrante(e.miembros[i]));
    // A null button means there is nothing more to unfold, and no row is added.
    if (QPushButton *b = verMas(QStringLiteral("Integrantes"), int(e.miembros.size())))
        g->agregar(b);
    return g;
}

// Builds one member's row from the uid alone. A member missing from the directory still gets a
// row, with the fallback name and no job title, and can be managed like the others.
QWidget *DetalleEspacioView::filaIntegrante(const QString &uid)
{
    const Espacio e = *m_espacio;
    const auto &dir = m_modelo.dir().personas();
    const QString nombre = nombreDeUid(uid, dir, std::nullopt, kSinNombre);
    const bool esAdmin = e.admins.contains(uid);
    const bool esCreador = uid == e.creadorUid;
    // value() returns a default Persona for an unknown uid, so the fields below can be read
    // without another test.
    const Persona persona = dir.value(uid);

    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("integrante.") + uid);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(6);
    TaDatosAvatar a;
    a.semilla = nombre;
    a.fotoUrl = persona.fotoUrl;
    a.lado = 28;
    // The row already carries the name as its accessible name, set below, so the avatar adds
    // nothing to read aloud.
    a.decorativo = true;
    h->addWidget(new TaAvatarCirculo(a));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    textos->addWidget(piezas::texto(nombre, TaEstilo::cuerpo));
    // Two tests because the job title can be absent or present but empty; either way the name
    // stands alone, without a blank line under it.
    if (persona.puesto && !persona.puesto->isEmpty())
        textos->addWidget(piezas::texto(*persona.puesto, TaEstilo::nota, TaColor::etiqueta2()));
    h->addLayout(textos, 1);
    // The two chips are independent: a creator who is also in `admins` shows both.
    if (esAdmin)
        h->addWidget(piezas::chip(QStringLiteral("Admin"), QStringLiteral("key.fill"), TaColor::marca()));
    if (esCreador)
        h->addWidget(piezas::chip(QStringLiteral("Creador"), std::nullopt, TaColor::morado()));
    fila->setAccessibleName(nombre);
    fila->setAccessibleDescription(esAdmin ? QStringLiteral("Admin del espacio") : QStringLiteral("Integrante"));

    EspaciosStore *store = &m_modelo.espacios();
    // Worked out when the row is built and captured by the menu. A change in the user's role
    // reaches the menu once the row is built again.
    const bool yoAdministro = administraEspacio(e, m_modelo.miUid());
    // The function runs when the options are asked for and makes new actions then. Its captures
    // are copies, including the whole space, so nothing in it refers to this function's locals.
    TaPulsacionLarga::aplicar(fila, 0.35, 8, QStringLiteral("Opciones del integrante"), [=]() -> QList<QAction *> {
        if (!yoAdministro)
            return {piezas::accion(QStringLiteral("Copiar nombre"), QStringLiteral("doc.on.doc"), false,
                                   [nombre] { copiar(nombre); })};
        QList<QAction *> l;
        l << piezas::accion(esAdmin ? QStringLiteral("Quitar admin") : QStringLiteral("Hacer admin"),
                            QStringLiteral("person.badge.key"), false, [store, e, uid] { store->alternarAdmin(e, uid); });
        // The creator is not offered for removal, though an administrator can still give them or
        // take from them the admin role.
        if (!esCreador)
            l << piezas::accion(QStringLiteral("Quitar del espacio"), QStringLiteral("person.badge.minus"), true,
                                [store, e, uid] { store->quitarMiembro(e, uid); });
        return l;
    });
    return fila;
}

// The rows come from the view's own listener, m_grupos, and not from the space, so the list can be
// empty because it is loading or failed; agregarSinFilas tells those cases apart.
QWidget *DetalleEspacioView::grupoGrupos()
{
    TrabajoModelo *m = &m_modelo;
    const QString id = m_espacio->id;
    const QList<GrupoEspacio> &grupos = m_grupos.grupos();
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("GRUPOS"),
                                 .icono = QStringLiteral("person.3.fill"),
                                 .color = TaColor::cian(),
                                 .conteo = int(grupos.size()),
                                 .accionTexto = QStringLiteral("Nuevo"),
                                 .accion = abrirHoja(m, HojaTrabajo::Tipo::nuevoGrupo, id),
                                 .insetSeparador = 43.2});
    if (grupos.isEmpty()) {
        agregarSinFilas(g, m_grupos, QStringLiteral("Cargando los grupos…"), QStringLiteral("Sin grupos en este espacio"),
                        QStringLiteral("person.3"));
        return g;
    }
    // Asked once for all the rows, since it depends on the space and the user and not on the
    // group.
    const bool yoAdministro = administraEspacio(*m_espacio, m_modelo.miUid());
    // Groups are chats of the company: for a company "acme" the path is "empresas/acme/chats". It
    // is built once and copied into each row's action.
    const std::string chats = "empresas/" + m_modelo.empresaId().toStdString() + "/chats";
    for (int i = 0, n = visibles(QStringLiteral("Grupos"), int(grupos.size())); i < n; ++i) {
        const GrupoEspacio &gr = grupos[i];
        auto *titulo = piezas::texto(gr.titulo, TaEstilo::cuerpo);
        auto *cuenta = new TaPastilla(QString::number(gr.miembros.size()), QStringLiteral("person.2.fill"), TaColor::gris(),
                                      TaPastillaTono::tinte);
        auto *contenido = new QWidget;
        auto *h = new QHBoxLayout(contenido);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(piezas::teselaIniciales(gr.iniciales, colorRgbTrabajo(gr.color), 28, 8, 10));
        // The stretch gives the title the spare width, which keeps the member count at the right
        // edge in each row.
        h->addWidget(titulo, 1);
        h->addWidget(cuenta);
        QWidget *fila = filaSuelta(contenido);
        fila->setObjectName(QStringLiteral("grupoChat.") + gr.id);
        if (yoAdministro) {
            db::Database *base = &m_modelo.db();
            // Copied out because `gr` refers to an element of the store's list, which may be
            // replaced before the menu is used. The database calls take std::string, hence the
            // conversion.
            const std::string chatId = gr.id.toStdString();
            TaPulsacionLarga::aplicar(fila, 0.35, 8, QStringLiteral("Opciones del grupo"), [=]() -> QList<QAction *> {
                // The action deletes the chat's document directly and does not touch the row,
                // which stays until the group is built again from the listener's list.
                return {piezas::accion(QStringLiteral("Eliminar grupo"), QStringLiteral("trash"), true,
                                       [base, chats, chatId] { base->collection(chats).document(chatId).deleteDocument(); })};
            });
        }
        g->agregar(fila);
    }
    if (QPushButton *b = verMas(QStringLiteral("Grupos"), int(grupos.size())))
        g->agregar(b);
    return g;
}

// Puts a new header and frame around m_listaAbiertas, which belongs to the view and is reused from
// one build to the next. Only the frame is made each time; the list is given its tasks and moved
// into it.
QWidget *DetalleEspacioView::seccionTareasAbiertas()
{
    const RepartoTareas &r = reparto();
    TrabajoModelo *m = &m_modelo;
    const QString id = m_espacio->id;
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("tareasAbiertas"));
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas::encabezado(QStringLiteral("TAREAS ABIERTAS"), QStringLiteral("checklist"), colorEspacio(*m_espacio),
                                    int(r.abiertas.size()), QStringLiteral("Nueva"),
                                    [m, id] { m->nuevaTareaSiSePuede(id); }));
    // Filled before the empty test, so when the last open task goes, the list drops its cards too.
    // mid() returns a part of the list, while the header and the button count all of it: 30 open
    // with 10 visible still reads 30.
    m_listaAbiertas->fijar(r.abiertas.mid(0, visibles(QStringLiteral("Abiertas"), int(r.abiertas.size()))));
    if (r.abiertas.isEmpty()) {
        v->addWidget(piezas::tarjetaVacia(QStringLiteral("Sin tareas abiertas"), QStringLiteral("checkmark.seal")));
    } else {
        v->addWidget(m_listaAbiertas);
        // Qt hides a widget when it is given another parent, and the list has just moved into a
        // new section, so it has to be shown explicitly.
        m_listaAbiertas->show();
    }
    if (QPushButton *b = verMas(QStringLiteral("Abiertas"), int(r.abiertas.size())))
        v->addWidget(b, 0, Qt::AlignLeft);
    return s;
}

// Returns null when no task is done, so the caller has to test the result before adding it. Unlike
// the open tasks, this section has no empty card: it is simply absent.
QWidget *DetalleEspacioView::seccionCompletadas()
{
    const RepartoTareas &r = reparto();
    const int mostradas = hechasVisiblesEspacio(int(r.hechas.size()), m_verTodasHechas);
    // Before the early return, so that the reused list does not keep the cards of tasks that are
    // no longer done.
    m_listaHechas->fijar(r.hechas.mid(0, mostradas));
    if (r.hechas.isEmpty())
        return nullptr;
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("tareasCompletadas"));
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas::encabezado(QStringLiteral("COMPLETADAS"), QStringLiteral("checkmark.circle.fill"), TaColor::verde(),
                                    int(r.hechas.size())));
    v->addWidget(m_listaHechas);
    m_listaHechas->show();
    // The button appears only when something is folded, and its number is what is hidden, not the
    // total: with 12 done and a fold of 5 it reads "Ver más (7)". The list must exceed the fold,
    // so the number is at least 1.
    if (r.hechas.size() > kHechasPlegadas) {
        auto *b = new QPushButton(m_verTodasHechas ? QStringLiteral("Ver menos")
                                                   : QStringLiteral("Ver más (%1)").arg(r.hechas.size() - kHechasPlegadas));
        b->setObjectName(QStringLiteral("verMasHechas"));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        taEstilo(b, TaEstilo::subencabezado, TaColor::marca());
        connect(b, &QPushButton::clicked, this, [this] {
            // The choice is kept in the view, not in the button, because the refresh builds a new
            // section and a new button from it.
            m_verTodasHechas = !m_verTodasHechas;
            QTimer::singleShot(0, this, &DetalleEspacioView::refrescar);   // not from the button's own signal
        });
        v->addWidget(b, 0, Qt::AlignLeft);
    }
    return s;
}

// Follows the same pattern as the groups: rows from the view's own listener, m_eventos, a
// placeholder when there are none, and deletion straight in the database. The rule for who may
// delete is different here.
QWidget *DetalleEspacioView::grupoAgenda()
{
    TrabajoModelo *m = &m_modelo;
    const QString id = m_espacio->id;
    const QList<EventoEspacio> &eventos = m_eventos.eventos();
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("AGENDA"),
                                 .icono = QStringLiteral("calendar"),
                                 .color = TaColor::marca(),
                                 .conteo = int(eventos.size()),
                                 .accionTexto = QStringLiteral("Nuevo"),
                                 .accion = abrirHoja(m, HojaTrabajo::Tipo::nuevoEvento, id),
                                 .insetSeparador = 42.24});
    if (eventos.isEmpty()) {
        agregarSinFilas(g, m_eventos, QStringLiteral("Cargando la agenda…"), QStringLiteral("Sin eventos programados"),
                        QStringLiteral("calendar.badge.plus"));
        return g;
    }
    const std::string coleccion = "empresas/" + m_modelo.empresaId().toStdString() + "/eventos";
    db::Database *base = &m_modelo.db();
    for (int i = 0, n = visibles(QStringLiteral("Eventos"), int(eventos.size())); i < n; ++i) {
        const EventoEspacio &ev = eventos[i];
        // An event without a date shows its type in that place, so the right side of the row is
        // not left without a meaning. With a date it reads as the short date, " · " and the time.
        const QString cuando = ev.fecha ? fechaCortaUI(*ev.fecha) + QStringLiteral(" · ") + horaUI(*ev.fecha) : ev.tipo;
        auto *fila = new FilaTrabajo(QStringLiteral("calendar"), TaColor::marca(), ev.titulo, std::nullopt, 0,
                                     piezas::texto(cuando, TaEstilo::nota, TaColor::etiqueta2()));
        fila->setObjectName(QStringLiteral("evento.") + ev.id);
        // The event's creator may delete it; administering the space gives no such right here. The
        // empty test stops an event with no recorded creator from matching a user who is not
        // known.
        if (!m_modelo.miUid().isEmpty() && ev.creadorUid == m_modelo.miUid()) {
            const std::string evId = ev.id.toStdString();
            // Applied only inside the test, so on other people's events a long press has no
            // options to show.
            TaPulsacionLarga::aplicar(fila, 0.35, 8, QStringLiteral("Opciones del evento"), [=]() -> QList<QAction *> {
                return {piezas::accion(QStringLiteral("Eliminar evento"), QStringLiteral("trash"), true,
                                       [base, coleccion, evId] { base->collection(coleccion).document(evId).deleteDocument(); })};
            });
        }
        g->agregar(fila);
    }
    if (QPushButton *b = verMas(QStringLiteral("Eventos"), int(eventos.size())))
        g->agregar(b);
    return g;
}

QWidget *DetalleEspacioView::grupoHitos()
{
    // Copied because the handlers pass it back to the store together with a row's index. Index and
    // copy belong together: the index counts positions in this very list.
    const Espacio e = *m_espacio;
    const bool admin = administraEspacio(e, m_modelo.miUid());
    TrabajoModelo *m = &m_modelo;
    EspaciosStore *store = &m_modelo.espacios();
    // "Nuevo" for the space's administrators only.
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("HITOS"),
                                 .icono = QStringLiteral("flag.fill"),
                                 .color = TaColor::morado(),
                                 .conteo = int(e.hitos.size()),
                                 .accionTexto = admin ? std::optional(QStringLiteral("Nuevo")) : std::nullopt,
                                 .accion = abrirHoja(m, HojaTrabajo::Tipo::nuevoHito, e.id),
                                 .insetSeparador = 35.2});
    if (e.hitos.isEmpty()) {
        g->agregar(new TaVacioFila(QStringLiteral("Sin hitos todavía"), QStringLiteral("flag")));
        return g;
    }
    // Milestones are told apart by position, so row `i` has to be element `i` of `e.hitos`.
    // Sorting or filtering the rows here would make a click change another milestone.
    for (int i = 0, n = visibles(QStringLiteral("Hitos"), int(e.hitos.size())); i < n; ++i) {
        const Hito &hito = e.hitos[i];
        auto *marca = new MarcaHito(hito.hecho);
        marca->setObjectName(QStringLiteral("marcaHito.%1").arg(i));
        // Members who are not administrators still see the tick, faded by its paintEvent, and a
        // disabled button emits no clicks, so the handler below needs no test of its own.
        marca->setEnabled(admin);
        marca->setToolTip(admin ? QStringLiteral("Marcar hito") : QStringLiteral("Solo los administradores del espacio"));
        marca->setAccessibleName(QStringLiteral("Marcar el hito ") + hito.titulo);
        // The state is otherwise told by the drawing, the title's colour and the strike-through,
        // none of which a screen reader can say.
        marca->setAccessibleDescription(hito.hecho ? QStringLiteral("Hecho") : QStringLiteral("Pendiente"));
        connect(marca, &QAbstractButton::clicked, this, [store, e, i] { store->alternarHito(e, i); });
        auto *titulo = piezas::texto(hito.titulo, TaEstilo::cuerpo, hito.hecho ? TaColor::etiqueta3() : TaColor::etiqueta());
        cederAnchoDesbordado(titulo, false);
        if (hito.hecho) {
            // font() gives a read-only reference, so the line is set on a copy and handed back;
            // the size and weight of the style are kept.
            QFont f = titulo->font();
            f.setStrikeOut(true);
            titulo->setFont(f);
        }
        auto *textos = new QWidget;
        auto *tv = new QVBoxLayout(textos);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->setSpacing(1);
        tv->addWidget(titulo);
        if (hito.fecha)
            tv->addWidget(piezas::texto(fechaUI(*hito.fecha, false), TaEstilo::nota, TaColor::etiqueta2()));
        QWidget *fila = filaSuelta(piezas::enFila({marca, textos}, 6, true));
        fila->setObjectName(QStringLiteral("hito.%1").arg(i));
        // The same right as the tick: without it the row has no long press at all, not an empty
        // menu.
        if (admin)
            TaPulsacionLarga::aplicar(fila, 0.35, 8, QStringLiteral("Opciones del hito"), [=]() -> QList<QAction *> {
                return {piezas::accion(QStringLiteral("Eliminar hito"), QStringLiteral("trash"), true,
                                       [store, e, i] { store->quitarHito(e, i); })};
            });
        g->agregar(fila);
    }
    if (QPushButton *b = verMas(QStringLiteral("Hitos"), int(e.hitos.size())))
        g->agregar(b);
    return g;
}

// Mirrors the milestones: rows come from the space itself, so there is no loading or error case,
// and a risk is known by its position in the copied list. Risks cannot be ticked, only added and
// removed.
QWidget *DetalleEspacioView::grupoRiesgos()
{
    const Espacio e = *m_espacio;
    const bool admin = administraEspacio(e, m_modelo.miUid());
    TrabajoModelo *m = &m_modelo;
    EspaciosStore *store = &m_modelo.espacios();
    const QString icono = QStringLiteral("exclamationmark.triangle.fill");
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("RIESGOS"),
                                 .icono = icono,
                                 .color = TaColor::rojo(),
                                 .conteo = int(e.riesgos.size()),
                                 .accionTexto = admin ? std::optional(QStringLiteral("Nuevo")) : std::nullopt,
                                 .accion = abrirHoja(m, HojaTrabajo::Tipo::nuevoRiesgo, e.id),
                                 .insetSeparador = 42.24});
    if (e.riesgos.isEmpty()) {
        g->agregar(new TaVacioFila(QStringLiteral("Sin riesgos registrados"), QStringLiteral("checkmark.shield")));
        return g;
    }
    for (int i = 0, n = visibles(QStringLiteral("Riesgos"), int(e.riesgos.size())); i < n; ++i) {
        const Riesgo &r = e.riesgos[i];
        // One colour per level, used for both the row's symbol and the chip with the level's text,
        // so the two always agree.
        const TaColor color = colorNivelRiesgo(r.nivel);
        auto *fila = new FilaTrabajo(icono, color, r.titulo, std::nullopt, 0, piezas::chip(r.nivel, std::nullopt, color));
        fila->setObjectName(QStringLiteral("riesgo.%1").arg(i));
        if (admin)
            TaPulsacionLarga::aplicar(fila, 0.35, 8, QStringLiteral("Opciones del riesgo"), [=]() -> QList<QAction *> {
                // Removal sends the copied space and the index in it, as with milestones; the rows
                // must therefore keep the order of `e.riesgos`.
                return {piezas::accion(QStringLiteral("Eliminar riesgo"), QStringLiteral("trash"), true,
                                       [store, e, i] { store->quitarRiesgo(e, i); })};
            });
        g->agregar(fila);
    }
    // The total passed here is the whole list, the same as in visibles() above, and not the number
    // of rows added.
    if (QPushButton *b = verMas(QStringLiteral("Riesgos"), int(e.riesgos.size())))
        g->agregar(b);
    return g;
}

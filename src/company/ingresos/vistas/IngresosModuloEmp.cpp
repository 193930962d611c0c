/*
 * Shows the join requests as a pending and a rejected list under the approval switch. Changes in
 * the store lead to refrescar(), which updates the header in place and rebuilds the rows only when
 * their content differs. Buttons, slides and menus meet in aprobar(), pedirRechazo() and
 * pedirReabrir(); the last two ask through confirmar() before the store is called. Results return
 * through the store's `cambio`, not from those calls.
 */
#include "company/ingresos/vistas/IngresosModuloEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/ingresos/IngresosEmpTextos.h"
#include "company/ingresos/IngresosStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/PaginaDesplazableEmp.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaPulsacionLarga.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The section that is always there, over the switch.
const QString kComoEntra = QStringLiteral("Cómo entra la gente");

TaColor grisTenue() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

QLabel *leyenda(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::leyenda1, TaColor::etiqueta2());
    return l;
}

void copiar(const QString &t)
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(t);
}

// A row whose menu (TaPulsacionLarga: a secondary click, a hold) also opens from the keyboard:
// it takes the focus, and the menu key or Shift+F10 open the same context menu under it.
class FilaIngreso : public QWidget {
public:
    // A plain widget takes no focus by default, and without focus keyPressEvent() would never see
    // the menu key.
    explicit FilaIngreso(QWidget *padre) : QWidget(padre) { setFocusPolicy(Qt::StrongFocus); }
    void fijarPulsacion(TaPulsacionLarga *p) { m_pulsacion = p; }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The modifiers are compared as a whole, so Ctrl+Shift+F10 does not open the menu.
        const bool menu = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
        // Other keys go to the base class, which lets them travel on to the parent widgets.
        if (!menu || !m_pulsacion) {
            QWidget::keyPressEvent(e);
            return;
        }
        // The menu opens at the row's lower edge, 12 px in: for a row 40 px high, the local point
        // (12, 40) turned into screen coordinates.
        m_pulsacion->menuContextualEn(mapToGlobal(QPoint(12, height())));
        e->accept();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QWidget::focusInEvent(e);
        // The ring in paintEvent() depends on hasFocus(), so gaining and losing the focus both ask
        // for a repaint.
        update();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(TaPintura::conOpacidad(TaColor::marca().actual(), 0.6), 2));
        // The 2 px pen is centred on the path, so the path is inset by 1 px to keep the whole
        // stroke inside the row. In a row of 200 by 40 the path measures 198 by 38.
        p.drawPath(TaPintura::redondeado(QRectF(rect()).adjusted(1, 1, -1, -1), 10));
    }

private:
    // Turns null if the press handler is destroyed first; keyPressEvent() checks for that.
    QPointer<TaPulsacionLarga> m_pulsacion;
};
} // namespace

// The company and the permission to approve are read once, here, and the rows, menus and switch
// all go by those values. The store belongs to the area and is shared, so the area has to outlive
// this screen.
IngresosModuloEmp::IngresosModuloEmp(ModeloMiEmpresa &area, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.ingresos"), QStringLiteral("Solicitudes de ingreso"), QStringLiteral("emp.ing"),
                        parent, false),
      m_area(area), m_store(area.ingresos()), m_empresaId(area.empresaId()), m_puedeAprobar(area.apruebaIngresos())
{
    m_estado = new QLabel(m_barra);
    m_estado->setObjectName(QStringLiteral("emp.ing.estado"));
    m_barra->fila()->addWidget(m_estado);
    m_procesando = new TaIndicadorCarga(m_barra);
    m_procesando->setObjectName(QStringLiteral("emp.ing.procesando"));
    m_procesando->setAccessibleName(QStringLiteral("Procesando la solicitud"));
    m_procesando->setToolTip(QStringLiteral("Procesando la solicitud"));
    m_procesando->hide();
    m_barra->fila()->addWidget(m_procesando);
    colocarBarra();

    auto *scroll = new QScrollArea(this);
    QVBoxLayout *c = paginaDesplazableEmp(scroll, {20, 12, 20, 20}, 6);
    QWidget *contenido = c->parentWidget();
    scroll->setWidget(contenido);
    m_v->addWidget(scroll, 1);

    c->addWidget(seccion(kComoEntra));
    auto *filaSwitch = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Pedir aprobación para entrar"), contenido);
    filaSwitch->addWidget(rotulo, 1);
    m_interruptor = new TaInterruptor(contenido);
    m_interruptor->setObjectName(QStringLiteral("emp.ing.requiere"));
    m_interruptor->setAccessibleName(QStringLiteral("Pedir aprobación para entrar"));
    m_interruptor->setEnabled(m_puedeAprobar);
    filaSwitch->addWidget(m_interruptor);
    c->addLayout(filaSwitch);
    m_leyendaAprobacion = leyenda(TextosIngresoEmp::leyendaAprobacion(m_store.requiereAprobacion()), contenido);
    m_leyendaAprobacion->setObjectName(QStringLiteral("emp.ing.leyenda"));
    c->addWidget(m_leyendaAprobacion);
    if (!m_puedeAprobar) {
        c->addWidget(leyenda(QStringLiteral("Solo un administrador puede cambiar esta opción."), contenido));
    }
    // The lists have a layout of their own, so refrescar() can empty it without touching the
    // switch above. The stretch after it keeps short lists at the top.
    m_listas = new QVBoxLayout;
    m_listas->setSpacing(6);
    c->addLayout(m_listas);
    c->addStretch(1);

    // clicked comes from the user's action and not from setChecked(). With toggled, the
    // setChecked() in refrescar() would write the value just read back to the company document.
    connect(m_interruptor, &QAbstractButton::clicked, this, [this](bool v) {
        if (m_puedeAprobar)
            m_store.fijarRequiereAprobacion(m_empresaId, v);
        // It shows what the company document says until the listener brings the change.
        m_interruptor->setChecked(m_store.requiereAprobacion());
    });
    connect(&m_store, &IngresosStore::cambio, this, &IngresosModuloEmp::refrescar);
    // The store may already hold data whose `cambio` was emitted before this screen existed, so
    // the first fill cannot wait for the signal.
    refrescar();
}

// The label shows the title in capitals and keeps the original in the "seccion" property, from
// which secciones() reads it: "Rechazadas (2)" is displayed as "RECHAZADAS (2)".
QLabel *IngresosModuloEmp::seccion(const QString &titulo)
{
    auto *l = new QLabel(titulo.toUpper(), this);
    l->setProperty("seccion", titulo);
    taEstilo(l, TaEstilo::seccion, TaColor::etiqueta2());
    l->setContentsMargins(0, 10, 0, 2);
    return l;
}

// The fixed section comes first, then the titles of the last rebuild in the order they were laid,
// counts included.
QStringList IngresosModuloEmp::secciones() const
{
    QStringList r{kComoEntra};
    for (QLabel *l : m_secciones)
        r.append(l->property("seccion").toString());
    return r;
}

// Both the uid and the text are needed, because a pending row has two buttons with the same uid.
// Returns null when no row offers that button, as with "Volver a permitir" for a pending request.
QPushButton *IngresosModuloEmp::boton(const QString &uid, const QString &titulo) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->property("uid").toString() == uid && b->text() == titulo)
            return b;
    return nullptr;
}

// Starts the call without waiting for it: the store drops it if another is in flight, and success
// or failure arrives with `cambio`. An empty `puestoId` approves without a position.
void IngresosModuloEmp::aprobar(const IngresoEmpresa &i, const QString &puestoId)
{
    m_store.resolver(m_empresaId, i.id, true, puestoId);
}

void IngresosModuloEmp::pedirRechazo(const IngresoEmpresa &i)
{
    // The action keeps the store and copies of both ids instead of `i`, a reference that need not
    // last until the question is answered.
    IngresosStore *s = &m_store;
    const QString e = m_empresaId, uid = i.id;
    confirmar(TextosIngresoEmp::tituloRechazo(i.nombre),
              QStringLiteral("El rechazo es durable: con el @ público ya no podrá volver a pedir entrar (se puede deshacer desde "
                             "«Rechazadas»)."),
              QStringLiteral("Rechazar"), true, [s, e, uid] { s->resolver(e, uid, false, QString()); });
}

// Asked as a non-destructive question, since it only lifts a rejection. The store then deletes the
// request, so the row leaves the list instead of going back to pending.
void IngresosModuloEmp::pedirReabrir(const IngresoEmpresa &i)
{
    IngresosStore *s = &m_store;
    const QString e = m_empresaId, uid = i.id;
    confirmar(TextosIngresoEmp::tituloReabrir(i.nombre),
              QStringLiteral("Se borra el rechazo y podrá volver a pedir entrar con el @ de la empresa."), QStringLiteral("Volver a permitir"),
              false, [s, e, uid] { s->volverAPermitir(e, uid); });
}

void IngresosModuloEmp::confirmar(const QString &titulo, const QString &mensaje, const QString &si, bool destructivo,
                                  std::function<void()> hacer)
{
    // One question at a time: a new one replaces whatever is still open. Deleting a null pointer
    // does nothing, so the first call needs no check.
    delete m_confirmacion;
    // Forgotten as soon as it is answered: the action's result comes through the store.
    confirmarEmp(this, m_confirmacion,
                 {.titulo = titulo,
                  .informativo = mensaje,
                  .id = QStringLiteral("emp.ing.confirmar"),
                  .si = si,
                  .idSi = QStringLiteral("si"),
                  .idNo = QStringLiteral("cancelar"),
                  .olvidarAlResponder = true,
                  .destructivo = destructivo},
                 [hacer = std::move(hacer)](bool siElegido) {
                     if (siElegido)
                         hacer();
                 });
}

// QMenu::addAction() does not take ownership of an existing action, so each one is made a child of
// the menu and dies with it.
QMenu *IngresosModuloEmp::menuDe(const IngresoEmpresa &i, bool pendiente)
{
    auto *m = new QMenu(this);
    for (QAction *a : accionesDe(i, pendiente)) {
        a->setParent(m);
        m->addAction(a);
    }
    return m;
}

// Builds new actions without a parent at each call, so whoever receives them must own them, as
// menuDe() does. A pending request with an email, when positions exist and the user may approve,
// gives "Aprobar", "Aprobar como…", "Rechazar", a separator, "Copiar nombre", "Copiar correo" and
// "Escribirle". Without the permission the list starts at "Copiar nombre".
QList<QAction *> IngresosModuloEmp::accionesDe(const IngresoEmpresa &i, bool pendiente)
{
    QList<QAction *> r;
    const QColor tinta = TaColor::etiqueta().actual();
    // Returns the action it has just appended, so that the caller can still mark it, as "Rechazar"
    // is marked destructive below.
    const auto accion = [&](const QString &simbolo, const QColor &color, const QString &texto, std::function<void()> hacer) {
        auto *a = new QAction(TaIconos::icono(simbolo, color), texto);
        connect(a, &QAction::triggered, this, std::move(hacer));
        r.append(a);
        return a;
    };
    const auto separador = [&] {
        auto *a = new QAction;
        a->setSeparator(true);
        r.append(a);
    };
    if (m_puedeAprobar && pendiente) {
        accion(QStringLiteral("checkmark"), tinta, QStringLiteral("Aprobar"), [this, i] { aprobar(i); });
        // With no positions in the catalogue the submenu would be empty, so the entry is left out.
        if (!m_area.catalogo().puestos().isEmpty()) {
            // A submenu in the context menu; from the popover (which has none) the same list pops up.
            auto *como = new QAction(QStringLiteral("Aprobar como…"));
            auto *sub = puestosParaAprobar(i);
            como->setMenu(sub);
            // setMenu() does not take ownership and the submenu is a child of the screen. Without
            // this link each opened menu would leave one behind until the screen closes.
            connect(como, &QObject::destroyed, sub, &QObject::deleteLater);
            connect(como, &QAction::triggered, this, [this, i] {
                QMenu *lista = puestosParaAprobar(i);
                // This list has no action to be tied to, so it deletes itself on closing.
                lista->setAttribute(Qt::WA_DeleteOnClose);
                lista->popup(QCursor::pos());
            });
            r.append(como);
        }
        QAction *no = accion(QStringLiteral("xmark"), TaColor::rojo().actual(), QStringLiteral("Rechazar"), [this, i] { pedirRechazo(i); });
        TaMenuFila::marcarDestructiva(no);
        separador();
    }
    if (m_puedeAprobar && !pendiente) {
        accion(QStringLiteral("arrow.uturn.backward"), tinta, QStringLiteral("Volver a permitir"), [this, i] { pedirReabrir(i); });
        separador();
    }
    // The copying actions capture just the text they need, which keeps them independent of the
    // request and of the screen.
    accion(QStringLiteral("doc.on.doc"), tinta, QStringLiteral("Copiar nombre"), [n = i.nombre] { copiar(n); });
    if (!i.email.isEmpty()) {
        accion(QStringLiteral("envelope"), tinta, QStringLiteral("Copiar correo"), [c = i.email] { copiar(c); });
        accion(QStringLiteral("paperplane"), tinta, QStringLiteral("Escribirle"), [c = i.email] {
            // The opener is looked up when the action runs; with none set, the action does
            // nothing.
            if (FilaAdjuntoEmp::abridorEnlace())
                FilaAdjuntoEmp::abridorEnlace()(TextosIngresoEmp::enlaceCorreo(c));
        });
    }
    return r;
}

// Each position becomes an entry that approves with its id. The id is copied into the lambda
// because `p` is only valid during the loop; the menu belongs to the screen until its caller
// arranges otherwise.
QMenu *IngresosModuloEmp::puestosParaAprobar(const IngresoEmpresa &i)
{
    auto *m = new QMenu(QStringLiteral("Aprobar como…"), this);
    for (const PuestoEmpresa &p : m_area.catalogo().puestos())
        connect(m->addAction(p.nombre), &QAction::triggered, this, [this, i, id = p.id] { aprobar(i, id); });
    return m;
}

// Returns the widget to put in the list: the bare row for whoever may not act, or the slide
// container around it for whoever may. The lambdas copy the request, because the lists it comes
// from are local to refrescar() and end with that call.
QWidget *IngresosModuloEmp::fila(const IngresoEmpresa &i, bool pendiente)
{
    auto *w = new FilaIngreso(this);
    w->setObjectName(QStringLiteral("emp.ing.fila.") + i.id);
    w->setAccessibleName(QStringLiteral("Acciones de ") + i.nombre);
    // The menu receives a function and not a finished list, so the actions reflect the catalogue
    // at the moment they are asked for.
    w->fijarPulsacion(TaPulsacionLarga::aplicar(w, 0.35, 10, QStringLiteral("Acciones de ") + i.nombre,
                                                [this, i, pendiente] { return accionesDe(i, pendiente); }));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(9);
    auto *avatar = new QLabel(inicialesDeNombre(i.nombre), w);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(34, 34);
    // A radius of 17 is half of the 34 px side, which makes the square a circle.
    avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 17px; font-weight: 600;")
                              .arg(TaColor::marca().actual().name()));
    h->addWidget(avatar);
    auto *col = new QVBoxLayout;
    col->setSpacing(1);
    auto *nombre = new QLabel(i.nombre, w);
    // Names and addresses are shown literally: left to itself QLabel detects rich text, and a name
    // such as "<b>Ana</b>" would be drawn in bold.
    nombre->setTextFormat(Qt::PlainText);
    col->addWidget(nombre);
    if (!i.email.isEmpty()) {
        auto *correo = new QLabel(i.email, w);
        correo->setTextFormat(Qt::PlainText);
        taEstilo(correo, TaEstilo::leyenda2, grisTenue());
        col->addWidget(correo);
    }
    // A request without a usable time gives an empty text, and the row then has no date line
    // instead of a blank one.
    if (const QString f = TextosIngresoEmp::lineaFecha(i, pendiente, QDateTime::currentDateTimeUtc()); !f.isEmpty()) {
        auto *fecha = new QLabel(f, w);
        taEstilo(fecha, TaEstilo::leyenda2, grisTenue());
        col->addWidget(fecha);
    }
    h->addLayout(col, 1);
    const auto boton = [&](const QString &texto, const QString &icono) {
        auto *b = new QPushButton(TaIconos::icono(icono, TaColor::etiqueta().actual()), texto, w);
        // Together with the button's text, this is what the lookup by uid matches.
        b->setProperty("uid", i.id);
        b->setCursor(Qt::PointingHandCursor);
        h->addWidget(b);
        return b;
    };
    if (pendiente) {
        QPushButton *si = boton(QStringLiteral("Aprobar"), QStringLiteral("checkmark"));
        si->setDefault(false);
        QPushButton *no = boton(QStringLiteral("Rechazar"), QStringLiteral("xmark"));
        // While a request is being resolved the store would drop a second approval, so both
        // buttons are off. The rows are rebuilt when that state ends, which turns them on again.
        const bool activos = m_puedeAprobar && !m_store.procesando();
        si->setEnabled(activos);
        no->setEnabled(activos);
        if (!m_puedeAprobar) {
            si->setToolTip(QStringLiteral("Solo un administrador puede aprobar"));
            no->setToolTip(QStringLiteral("Solo un administrador puede rechazar"));
        }
        connect(si, &QPushButton::clicked, this, [this, i] { aprobar(i); });
        connect(no, &QPushButton::clicked, this, [this, i] { pedirRechazo(i); });
    } else {
        QPushButton *re = boton(QStringLiteral("Volver a permitir"), QStringLiteral("arrow.uturn.backward"));
        // Depends on the permission alone, since lifting a rejection does not go through
        // resolver() and its one-at-a-time rule.
        re->setEnabled(m_puedeAprobar);
        re->setToolTip(TextosIngresoEmp::ayudaReabrir(m_puedeAprobar));
        connect(re, &QPushButton::clicked, this, [this, i] { pedirReabrir(i); });
    }
    if (!m_puedeAprobar)
        return w;
    // Slid, for whoever may act: pending, "Aprobar" on the left and "Rechazar" on the right (offered
    // while the store works, which then ignores an approval); rejected, "Permitir" on the right.
    QList<TaAccionDeslizar> izquierda, derecha;
    if (pendiente) {
        izquierda << TaAccionDeslizar{QStringLiteral("Aprobar"), QStringLiteral("checkmark"), TaColor::verde(), false,
                                      [this, i] { aprobar(i); }};
        // Sliding does not reject by itself: it opens the same confirmation as the button.
        derecha << TaAccionDeslizar{QStringLiteral("Rechazar"), QStringLiteral("xmark"), TaColor::marca(), true,
                                    [this, i] { pedirRechazo(i); }};
    } else {
        derecha << TaAccionDeslizar{QStringLiteral("Permitir"), QStringLiteral("arrow.uturn.backward"), TaColor::azul(), false,
                                    [this, i] { pedirReabrir(i); }};
    }
    auto *d = new TaDeslizarAcciones(w, izquierda, derecha, 10, this);
    d->setObjectName(QStringLiteral("emp.ing.deslizar.") + i.id);
    return d;
}

// The header, the switch and its caption are set at every call, being cheap. The lists are
// compared first, because a rebuild destroys the rows along with their focus and any slide in
// progress.
void IngresosModuloEmp::refrescar()
{
    const QList<IngresoEmpresa> pendientes = m_store.pendientes();
    const QList<IngresoEmpresa> rechazadas = m_store.rechazadas();
    m_subtitulo->setText(TextosIngresoEmp::porAprobar(pendientes.size()));
    m_interruptor->setChecked(m_store.requiereAprobacion());
    m_leyendaAprobacion->setText(TextosIngresoEmp::leyendaAprobacion(m_store.requiereAprobacion()));
    // While a request is approved or rejected the spinner takes the icon's place.
    m_procesando->setVisible(m_store.procesando());
    m_estado->setVisible(!m_store.procesando());
    // The hidden icon is left as it was while the store works; the `cambio` sent at the end brings
    // it up to date.
    if (!m_store.procesando()) {
        // Orange as soon as one request waits, grey when none does.
        const QColor color = (pendientes.isEmpty() ? grisTenue() : naranja()).actual();
        m_estado->setPixmap(TaIconos::icono(QStringLiteral("person.crop.circle.badge.checkmark"), color, 20).pixmap(20, 20));
        m_estado->setAccessibleName(TextosIngresoEmp::etiquetaEstado(pendientes.size()));
        m_estado->setToolTip(TextosIngresoEmp::ayudaEstado(pendientes.size()));
    }
    // The lists are laid anew when what they show changed.
    QString visto = QString::number(m_store.cargando()) + m_store.error() + QString::number(m_store.procesando());
    for (const IngresoEmpresa &i : m_store.solicitudes())
        visto += QLatin1Char('|') + i.id + i.estado + i.nombre + i.email;
    if (visto == m_visto)
        return;
    m_visto = visto;
    while (QLayoutItem *it = m_listas->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // These labels were deleted with the layout's widgets just above, so the pointers must go
    // before secciones() can read them.
    m_secciones.clear();
    const auto titulo = [&](const QString &t) {
        QLabel *l = seccion(t);
        m_secciones.append(l);
        m_listas->addWidget(l);
    };
    // This title stays even at zero, while the rejected section appears only when it has rows.
    titulo(QStringLiteral("Pendientes (%1)").arg(pendientes.size()));
    // Checked before the empty case, so the screen does not say that nobody is waiting before the
    // first answer has come.
    if (m_store.cargando()) {
        m_listas->addWidget(new EsqueletoListaEmp(3, true, this));
    } else if (pendientes.isEmpty()) {
        m_listas->addWidget(leyenda(QStringLiteral("Nadie está esperando entrar."), this));
    } else {
        for (const IngresoEmpresa &i : pendientes)
            m_listas->addWidget(fila(i, true));
    }
    if (!rechazadas.isEmpty()) {
        titulo(QStringLiteral("Rechazadas (%1)").arg(rechazadas.size()));
        m_listas->addWidget(leyenda(QStringLiteral("Un rechazo es DURABLE: con el @ público ya no puede volver a pedir entrar. «Volver a "
                                                   "permitir» borra el rechazo (o mándale un código de invitación)."),
                                    this));
        for (const IngresoEmpresa &i : rechazadas)
            m_listas->addWidget(fila(i, false));
    }
    // The error goes below the lists instead of replacing them, so the rows remain usable after a
    // failed approval.
    if (!m_store.error().isEmpty()) {
        IngresosStore *s = &m_store;
        TaErrorFila *error = errorTrabajoEmp(m_store.error(), [s] { s->reintentar(); }, this);
        error->setFixedHeight(160);
        m_listas->addWidget(error);
    }
}

/*
 * Paints and drives the column through a list model, a delegate that draws each row, and a widget
 * that holds the list above the account bar. The window pushes a destination and counts in; the
 * model stores the counts and answers through its roles, and the delegate reads those roles while
 * painting. A click travels the other way, from the selection model's currentChanged to
 * destinoElegido, with m_poniendo keeping the window's own changes from coming back as choices.
 * The account bar and its menu are refilled from the three models handed to the constructor, which
 * must outlive the view.
 */
#include "app/ventana/SidebarView.h"

#include "kit/TaSeparador.h"

#include "model/personas/DirectorioStore.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaContador.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaLineaCortada.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QActionGroup>
#include <QHelpEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The delegate insets the highlight by 1 px at top and bottom, so it stands 28 px high in these
// 30.
constexpr int kAltoFila = 30;
constexpr double kSeparacionFila = 6.08;

// The grey of the company line.
TaColor grisEmpresa() { return TaColor::etiqueta2(); }

} // namespace

// ---- rows ------------------------------------------------------------------------------------------

FilasBarraModelo::FilasBarraModelo(QObject *parent) : QAbstractListModel(parent) {}

int FilasBarraModelo::rowCount(const QModelIndex &padre) const
{
    // The list is flat: a valid parent is one of the rows, and a row has no children.
    return padre.isValid() ? 0 : int(todasSecciones().size());
}

QString FilasBarraModelo::simbolo(Seccion s)
{
    // Without a default label the compiler can warn when Seccion gains a value that has no symbol
    // here; the return below answers for such a value.
    switch (s) {
    case Seccion::chats: return QStringLiteral("bubble.left.and.bubble.right");
    case Seccion::feed: return QStringLiteral("newspaper");
    case Seccion::trabajo: return QStringLiteral("briefcase");
    case Seccion::empresa: return QStringLiteral("building.2");
    case Seccion::ajustes: return QStringLiteral("gearshape");
    }
    return {};
}

std::optional<int> FilasBarraModelo::conteo(Seccion s) const
{
    // The Chats row never reads the area numbers.
    if (s == Seccion::chats)
        return m_noLeidos;
    // A missing entry and a zero differ: the first gives no count at all, the second gives 0, and
    // data() keeps them apart as an invalid QVariant and a 0.
    if (!m_numeros.contains(s))
        return std::nullopt;
    return m_numeros.value(s);
}

int FilasBarraModelo::total() const
{
    int n = 0;
    // Negative counts are taken as 0 so that they cannot lower the sum: 3 unread chats, 2 in one
    // area and -1 in another make 5, not 4.
    for (Seccion s : todasSecciones())
        n += std::max(0, conteo(s).value_or(0));
    return n;
}

QVariant FilasBarraModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    // The row number is the position in todasSecciones(); the clicks and mostrar() use the same
    // order, so the three must keep reading that list.
    const Seccion s = todasSecciones().at(indice.row());
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return textoSeccion(s);
    case SimboloRol:
        return simbolo(s);
    case ConteoRol: {
        const std::optional<int> n = conteo(s);
        return n ? QVariant(*n) : QVariant();
    }
    case SeccionRol:
        return int(s);
    default:
        return {};
    }
}

void FilasBarraModelo::fijarConteos(int noLeidos, const QMap<Seccion, int> &numeros)
{
    // The same numbers again cause no signal, and so no repaint of the rows.
    if (noLeidos == m_noLeidos && numeros == m_numeros)
        return;
    m_noLeidos = noLeidos;
    m_numeros = numeros;
    // Every row is announced, changed or not, but with ConteoRol alone, since titles and symbols
    // stay the same.
    emit dataChanged(index(0), index(rowCount() - 1), {ConteoRol});
}

void FilaBarraDelegado::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // The view hands one painter to all the rows, so the font, pen and hint set here must be
    // undone before returning.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // For a row 200 px wide starting at 0, this box runs from 8 to 192, the symbol's from 16 to
    // 34, and the text starts at 40.08.
    const QRectF r = QRectF(opcion.rect).adjusted(8, 1, -8, -1);
    const bool elegida = opcion.state & QStyle::State_Selected;
    if (elegida)
        p->fillPath(TaPintura::redondeado(r, 6), TaPintura::conOpacidad(TaColor::marca().actual(), 0.18));
    const QColor tinta = TaColor::etiqueta().actual();
    double x = r.left() + 8;
    const QRectF caja(x, r.top(), 18, r.height());
    TaPintura::simbolo(*p, caja, indice.data(FilasBarraModelo::SimboloRol).toString(), 14,
                       elegida ? TaColor::marca().actual() : tinta);
    x = caja.right() + kSeparacionFila;
    const QVariant conteo = indice.data(FilasBarraModelo::ConteoRol);
    // A row without a count is measured as 0, and the width that medir gives back decides below
    // whether a badge takes any room.
    const int n = conteo.isValid() ? conteo.toInt() : 0;
    const QSizeF medida = TaContador::medir(n, false);
    // Right limit of the title: 8 px of margin, and with a badge its width plus a 4 px gap. In the
    // 200 px row a badge 20 px wide ends the title at 160 and stands from 164 to 184; without one
    // the title may reach 184.
    const double derecha = r.right() - 8 - (medida.width() > 0 ? medida.width() + 4 : 0);
    p->setFont(taFuente(TaEstilo::cuerpo));
    p->setPen(tinta);
    // In a very narrow column the limit can fall left of the text's start, so the width is held at
    // 0 or more.
    const QRectF texto(x, r.top(), std::max(0.0, derecha - x), r.height());
    p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(indice.data().toString(), Qt::ElideRight, int(texto.width())));
    if (medida.width() > 0) {
        const QRectF badge(r.right() - 8 - medida.width(), r.center().y() - medida.height() / 2, medida.width(),
                           medida.height());
        TaContador::pintar(*p, badge, n, TaContadorTono::conteo);
    }
    p->restore();
}

QSize FilaBarraDelegado::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &) const
{
    // The height does not depend on the row, as setUniformItemSizes on the list requires.
    return {opcion.rect.width(), kAltoFila};
}

// ---- the column --------------------------------------------------------------------------------------

SidebarView::SidebarView(WorkspaceModel &ws, DirectorioStore &dir, TaIdentidadModelo &identidad, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_dir(dir), m_identidad(identidad)
{
    setObjectName(QStringLiteral("SidebarView"));
    setWindowTitle(QStringLiteral("Tandelo"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 8, 0, 0);
    c->setSpacing(0);

    m_filas = new FilasBarraModelo(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("areas"));
    // The model goes in before the connection to currentChanged below, because setModel is what
    // gives the list the selection model to connect to.
    m_lista->setModel(m_filas);
    m_lista->setItemDelegate(new FilaBarraDelegado(m_lista));
    taNoRepintarAlEnfocar(m_lista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setUniformItemSizes(true);
    // Five rows that always show: no scroll to the row clicked half a second after the click,
    // which repainted the column with the same pixels.
    m_lista->setAutoScroll(false);
    // Rows take the column's width whatever it is: never a sideways scroll.
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    c->addWidget(m_lista, 1);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // Changes made by mostrar() stop here, as does the loss of a current row; what remains is
        // a choice by mouse or keyboard.
        if (m_poniendo || !i.isValid())
            return;
        // The row highlighted before the area is told: the view selects it only after this
        // signal, and an area shown may paint its frame within the call (a conversation opened
        // again does), which then showed the new area under the old row.
        m_lista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
        emit destinoElegido(DestinoBarra::area(todasSecciones().at(i.row())));
    });

    c->addWidget(new TaSeparador(Qt::Horizontal, this));

    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("barraCuenta"));
    auto *fila = new QHBoxLayout(m_barra);
    fila->setContentsMargins(10, 8, 10, 8);
    fila->setSpacing(8);
    auto *lineas = new QVBoxLayout;
    lineas->setSpacing(1);
    // My name and the company's are of any length: cut with "…" where the column ends (a plain
    // label was clipped inside a letter), whole in their tooltips.
    m_rotulo = new TaLineaCortada(m_barra);
    m_rotulo->setObjectName(QStringLiteral("rotuloMio"));
    // Names are typed by people, so both lines are plain text: a "<b>" in one shows as written and
    // is not read as markup.
    m_rotulo->setTextFormat(Qt::PlainText);
    taEstilo(m_rotulo, TaEstilo::llamada, TaColor::etiqueta());
    m_empresa = new TaLineaCortada(m_barra);
    m_empresa->setObjectName(QStringLiteral("empresaActiva"));
    m_empresa->setTextFormat(Qt::PlainText);
    taEstilo(m_empresa, TaEstilo::nota, grisEmpresa());
    // The tooltips of both lines are answered in eventFilter, which needs to know whether the text
    // is cut at that moment.
    for (TaLineaCortada *l : {m_rotulo, m_empresa})
        l->installEventFilter(this);
    lineas->addWidget(m_rotulo);
    lineas->addWidget(m_empresa);
    fila->addLayout(lineas, 1);
    m_cuenta = new QToolButton(m_barra);
    m_cuenta->setObjectName(QStringLiteral("cuentaYEmpresa"));
    m_cuenta->setAccessibleName(QStringLiteral("Cuenta y empresa"));
    m_cuenta->setToolTip(QStringLiteral("Cambiar de empresa o cerrar sesión"));
    m_cuenta->setAutoRaise(true);
    m_cuenta->setFixedSize(28, 28);
    m_cuenta->setPopupMode(QToolButton::InstantPopup);
    // An InstantPopup button draws a small arrow for its menu; this removes it, so that the icon
    // alone fills the 28 px square.
    m_cuenta->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_cuenta->setIcon(iconoCuenta());
    m_menu = new QMenu(m_cuenta);
    m_cuenta->setMenu(m_menu);
    fila->addWidget(m_cuenta, 0, Qt::AlignVCenter);
    c->addWidget(m_barra);

    // The companies affect both the bar and the menu, while the directory and the identity affect
    // only the bar, so their changes leave the menu as it is.
    connect(&m_ws, &WorkspaceModel::cambio, this, [this] {
        repintarBarra();
        rehacerMenu();
    });
    connect(&m_dir, &DirectorioStore::personasCambio, this, &SidebarView::repintarBarra);
    connect(&m_identidad, &TaIdentidadModelo::cambio, this, &SidebarView::repintarBarra);
    // The first fill, since the models signal only later changes. It comes after the labels, the
    // bar's layout and the menu exist, because both methods use them untested.
    repintarBarra();
    rehacerMenu();
}

void SidebarView::setUsuario(std::optional<TaUsuarioSesion> usuario)
{
    // The user appears in the bar only, so the menu needs no rebuild. Until the first call the bar
    // is filled as for nobody, with an empty uid.
    m_usuario = std::move(usuario);
    repintarBarra();
}

QIcon SidebarView::iconoCuenta()
{
    return TaIconos::icono(QStringLiteral("ellipsis"), TaColor::etiqueta2().actual(), 18);
}

void SidebarView::mostrar(DestinoBarra destino, int noLeidos, const QMap<Seccion, int> &numerosArea)
{
    // Counts go in on every call, even when the destination stays the same.
    m_filas->fijarConteos(noLeidos, numerosArea);
    const QModelIndex i = m_filas->index(int(todasSecciones().indexOf(destino.seccion)));
    // After a click the row is already current and nothing happens here. If the window shows
    // another destination than the one clicked, the highlight moves there without a new
    // destinoElegido.
    if (m_lista->currentIndex() != i) {
        m_poniendo = true;
        m_lista->setCurrentIndex(i);
        m_poniendo = false;
    }
}

QString SidebarView::miNombre() const
{
    // The identity's own name comes first; the directory is asked by uid only when that is empty.
    const QString nombre = m_identidad.miNombre(m_usuario);
    return nombre.isEmpty() ? m_dir.nombre(m_usuario ? m_usuario->uid : QString(), QString()) : nombre;
}

QString SidebarView::rotuloMio() const
{
    const QString nombre = miNombre();
    if (!nombre.isEmpty())
        return nombre;
    // The handle counts only while the identity is vigente. With no name and the handle "ana" the
    // label is "@ana"; without either it is "Sin nombre".
    if (m_identidad.vigente() && !m_identidad.handle().isEmpty())
        return QLatin1Char('@') + m_identidad.handle();
    return QStringLiteral("Sin nombre");
}

// Read back from the label, so it gives "…" while no company is active.
QString SidebarView::rotuloEmpresa() const { return m_empresa->text(); }

bool SidebarView::eventFilter(QObject *objeto, QEvent *evento)
{
    // A name cut says itself whole under the pointer; one that reads whole has no tooltip.
    if (evento->type() == QEvent::ToolTip && (objeto == m_rotulo || objeto == m_empresa)) {
        // The cast needs no check, as the object has just been compared with the two labels.
        auto *l = static_cast<TaLineaCortada *>(objeto);
        if (l->cortada())
            QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(), l->text(), l);
        else
            QToolTip::hideText();
        // The event ends here in both cases, so that Qt does not go on to its own tooltip
        // handling.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void SidebarView::repintarBarra()
{
    const QString uid = m_usuario ? m_usuario->uid : QString();
    const QString nombre = miNombre();
    TaDatosAvatar datos;
    datos.fotoUrl = m_dir.foto(uid);
    // A name "ana" gives the initial "A" and the seed "ana"; without a name there is no initial
    // and the uid is the seed.
    datos.iniciales = nombre.isEmpty() ? QString() : nombre.left(1).toUpper();
    datos.semilla = nombre.isEmpty() ? uid : nombre;
    datos.lado = 28;
    datos.etiqueta = nombre;
    // The avatar is built again only when the photo, the initial or the seed differs, so the
    // frequent calls from three models do not replace the widget for nothing. The label needs no
    // test of its own, as it is the name, which is also the seed; the size is fixed.
    if (!m_avatar || m_avatar->datos().fotoUrl != datos.fotoUrl || m_avatar->datos().iniciales != datos.iniciales
        || m_avatar->datos().semilla != datos.semilla) {
        auto *nuevo = new TaAvatarCirculo(datos, m_barra);
        nuevo->setObjectName(QStringLiteral("avatarMio"));
        auto *fila = static_cast<QHBoxLayout *>(m_barra->layout());
        if (m_avatar) {
            fila->replaceWidget(m_avatar, nuevo);
            delete m_avatar;
        } else {
            fila->insertWidget(0, nuevo, 0, Qt::AlignVCenter);
        }
        m_avatar = nuevo;
    }
    m_rotulo->setText(rotuloMio());
    m_empresa->setText(m_ws.activo() ? m_ws.activo()->nombre : QStringLiteral("…"));
}

void SidebarView::rehacerMenu()
{
    m_menu->clear();
    const QList<Empresa> &empresas = m_ws.empresas();
    // With one company or none there is nothing to choose, and the menu holds the sign-out alone.
    if (empresas.size() >= 2) {
        m_menu->addSection(QStringLiteral("Empresa"));
        auto *grupo = new QActionGroup(m_menu);
        grupo->setExclusive(true);
        const QString activo = m_ws.activo() ? m_ws.activo()->id : QString();
        for (const Empresa &e : empresas) {
            QAction *a = m_menu->addAction(e.nombre);
            a->setObjectName(QStringLiteral("empresa:") + e.id);
            a->setCheckable(true);
            a->setChecked(e.id == activo);
            grupo->addAction(a);
            // The click comes long after this loop, so the entry keeps a copy of the id and looks
            // the company up again then, getting its data as they are at that time.
            const QString id = e.id;
            connect(a, &QAction::triggered, this, [this, id] {
                // The first company with that id; none when it has gone meanwhile.
                std::optional<Empresa> elegida;
                for (const Empresa &e : m_ws.empresas()) {
                    if (e.id == id) {
                        elegida = e;
                        break;
                    }
                }
                m_ws.setActivo(elegida);
            });
        }
        m_menu->addSeparator();
    }
    QAction *salir = m_menu->addAction(QStringLiteral("Cerrar sesión"));
    salir->setObjectName(QStringLiteral("cerrarSesion"));
    salir->setProperty("destructiva", true);
    // The view only passes the wish on; signing out is left to whoever listens.
    connect(salir, &QAction::triggered, this, &SidebarView::cerrarSesionPedida);
}

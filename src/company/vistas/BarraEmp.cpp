/*
 * Shows the side column of the company area: its title buttons, the company's identity and the
 * list of sections with their counts. BarraModeloEmp flattens groups, sections and the invite
 * entry into rows, and BarraDelegadoEmp paints them from the model's roles. A click changes the
 * section in ModeloMiEmpresa, and the signals of that model, the permissions and the theme come
 * back to BarraEmp::actualizar. That method compares what it last showed with what holds now, and
 * rebuilds the rows, repaints them or leaves them alone.
 */
#include "company/vistas/BarraEmp.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/SeccionEmpresa.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Row heights given out by sizeHint, and the side of the icon tile; paint derives its text lines
// from the row height, so a smaller row squeezes both lines.
constexpr int kAltoFila = 44;
constexpr int kAltoGrupo = 30;
constexpr int kLadoIcono = 22;

} // namespace

// --- rows ------------------------------------------------------------------

BarraModeloEmp::BarraModeloEmp(ModeloMiEmpresa &modelo, QObject *parent) : QAbstractListModel(parent), m_modelo(modelo) {}

// The list is flat: a valid parent is a row, and rows have no children.
int BarraModeloEmp::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

// Lays the groups out as one run of rows: a heading, its sections, and for "Equipo" the invite
// entry. With two sections and the right to invite, that group takes four rows. What a person may
// not see is left out here, not hidden when painting.
void BarraModeloEmp::reconstruir(bool puedoInvitar)
{
    // The rows may only change between the begin and the end of the reset. Views drop their
    // indexes on it, so actualizar asks for this only when the set of rows changes.
    beginResetModel();
    m_filas.clear();
    const bool admin = m_modelo.soyAdmin();
    const bool ingresos = m_modelo.apruebaIngresos();
    for (const QString &g : SeccionesEmpresa::grupos()) {
        const QList<SeccionEmpresa> secciones = SeccionesEmpresa::de(g, admin, ingresos);
        // A group with no section for this person gets no heading either.
        if (secciones.isEmpty())
            continue;
        m_filas.append({Tipo::grupo, g});
        for (SeccionEmpresa s : secciones)
            m_filas.append({Tipo::seccion, SeccionesEmpresa::titulo(s), int(s)});
        // Tied to the group's text, so renaming that group where it is defined must be matched
        // here or the invite row disappears.
        if (g == QLatin1String("Equipo") && puedoInvitar)
            m_filas.append({Tipo::invitar, QStringLiteral("Invitar al equipo")});
    }
    endResetModel();
}

// Same rows, new contents: announces every row without naming roles, so counts, selection and
// colours are all read again. The check for empty avoids a range ending at row -1.
void BarraModeloEmp::refrescar()
{
    if (!m_filas.isEmpty())
        emit dataChanged(index(0), index(int(m_filas.size()) - 1));
}

int BarraModeloEmp::filaDe(SeccionEmpresa s) const
{
    // The type is tested first because headings and the invite row are created without a section,
    // and their stored value must not be taken for one. Gives -1 when the section is not listed,
    // which actualizar uses as a test of presence.
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas[i].tipo == Tipo::seccion && m_filas[i].seccion == int(s))
            return i;
    return -1;
}

Qt::ItemFlags BarraModeloEmp::flags(const QModelIndex &i) const
{
    // Headings get no flags at all, so they are neither enabled nor selectable.
    if (!i.isValid() || i.row() >= m_filas.size() || m_filas[i.row()].tipo == Tipo::grupo)
        return Qt::NoItemFlags;
    // The invite row is enabled but not selectable: it carries out an action and is never the
    // current section.
    return Qt::ItemIsEnabled | (m_filas[i.row()].tipo == Tipo::seccion ? Qt::ItemIsSelectable : Qt::NoItemFlags);
}

QVariant BarraModeloEmp::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= m_filas.size())
        return {};
    const Fila &f = m_filas[i.row()];
    // Converted for every row but meaningful only for sections, so each use below stands behind a
    // test of the type.
    const auto s = SeccionEmpresa(f.seccion);
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The count is joined to the title so that assistive tools read it: a section "X" with 3
        // pending gives "X, 3", and with 0 just "X". The delegate does not paint this text for
        // sections; it draws the title and the count apart.
        return f.tipo == Tipo::seccion && m_modelo.badge(s) > 0
                   ? QStringLiteral("%1, %2").arg(f.texto).arg(m_modelo.badge(s))
                   : f.texto;
    case RolTipo:
        return int(f.tipo);
    case RolSeccion:
        return f.seccion;
    case RolSubtitulo:
        return f.tipo == Tipo::seccion ? SeccionesEmpresa::subtitulo(s) : QString();
    case RolIcono:
        return f.tipo == Tipo::seccion ? SeccionesEmpresa::icono(s) : QStringLiteral("person.badge.plus");
    case RolBadge:
        return f.tipo == Tipo::seccion ? m_modelo.badge(s) : 0;
    case RolSeleccionada:
        // Taken from the area's current section, not from the view, which keeps no selection of
        // its own.
        return f.tipo == Tipo::seccion && m_modelo.seccion() == s;
    case Qt::ToolTipRole:
        return f.tipo == Tipo::invitar ? QStringLiteral("Invitar a alguien a la empresa") : QVariant();
    default:
        return {};
    }
}

// --- painting ----------------------------------------------------------------

QSize BarraDelegadoEmp::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const auto tipo = BarraModeloEmp::Tipo(i.data(BarraModeloEmp::RolTipo).toInt());
    return {o.rect.width(), tipo == BarraModeloEmp::Tipo::grupo ? kAltoGrupo : kAltoFila};
}

// Three kinds of row are painted here: heading, invite entry and section. The first two return
// early, so each has its own restore to match the save; a new early return needs one too.
void BarraDelegadoEmp::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    const auto tipo = BarraModeloEmp::Tipo(i.data(BarraModeloEmp::RolTipo).toInt());
    const QRectF r = QRectF(o.rect).adjusted(8, 0, -8, 0);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (tipo == BarraModeloEmp::Tipo::grupo) {
        p->setFont(taFuente(TaEstilo::seccion));
        p->setPen(TaColor::etiqueta2().resolver(oscuro));
        p->drawText(r.adjusted(8, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom, i.data(Qt::DisplayRole).toString());
        p->restore();
        return;
    }
    const bool seleccionada = i.data(BarraModeloEmp::RolSeleccionada).toBool();
    const bool encima = o.state & QStyle::State_MouseOver;
    // The selected look wins over the hover one; the hover fill keeps 60 % of its own opacity, so
    // an alpha of 0.5 becomes 0.3.
    if (seleccionada || encima) {
        QColor fondo = seleccionada ? TaColor::marca().resolver(oscuro) : TaColor::relleno().resolver(oscuro);
        if (!seleccionada)
            fondo.setAlphaF(fondo.alphaF() * 0.6);
        p->setPen(Qt::NoPen);
        p->setBrush(fondo);
        p->drawRoundedRect(r.adjusted(0, 2, 0, -2), 8, 8);
    }
    const QColor texto = seleccionada ? QColor(Qt::white) : TaColor::etiqueta().resolver(oscuro);
    const QColor secundario = seleccionada ? QColor(255, 255, 255, 210) : TaColor::etiqueta2().resolver(oscuro);
    // Centred on the row's height: in a 44-high row starting at 0 the centre is 22 and the 22-high
    // tile runs from 11 to 33.
    const QRectF icono(r.left() + 8, r.center().y() - kLadoIcono / 2.0, kLadoIcono, kLadoIcono);
    if (tipo == BarraModeloEmp::Tipo::invitar) {
        p->setFont(TaIconos::fuente(15, true));
        p->setPen(TaColor::marca().resolver(oscuro));
        p->drawText(icono, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("person.badge.plus")));
        p->setFont(taFuente(TaEstilo::cuerpo));
        p->drawText(r.adjusted(kLadoIcono + 18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i.data(Qt::DisplayRole).toString());
        p->restore();
        return;
    }
    // Only section rows get this far, so the stored number is a real section.
    const auto s = SeccionEmpresa(i.data(BarraModeloEmp::RolSeccion).toInt());
    TaIconoCuadro::pintar(*p, icono, SeccionesEmpresa::icono(s), SeccionesEmpresa::color(s), TaIconoCuadroTono::solido);
    if (seleccionada) {
        // The outline is drawn inside the tile: the rectangle is inset by 0.75, half the 1.5 pen,
        // so the outer edge of the stroke meets the tile's edge instead of spilling over it.
        QPen borde(QColor(255, 255, 255, 230), 1.5);
        p->setPen(borde);
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(icono.adjusted(0.75, 0.75, -0.75, -0.75), 6.38, 6.38);
    }
    // The count: a pill at the right end; none for 0.
    const int badge = i.data(BarraModeloEmp::RolBadge).toInt();
    // The limit the texts may reach on the right. It moves left when a pill is drawn: at 224 with
    // a pill 20 wide, the pill runs from 204 to 224 and the texts must end at 198.
    qreal derecha = r.right() - 8;
    if (badge > 0) {
        // 999 is still written out; 1000 becomes "999+", which bounds the pill's width.
        const QString n = badge > 999 ? QStringLiteral("999+") : QString::number(badge);
        QFont f = taFuente(TaEstilo::leyenda1);
        f.setWeight(QFont::DemiBold);
        const QFontMetricsF m(f);
        // At least 20 wide, so that one digit still gets a proper pill: text 5 wide would give 17
        // and is raised to 20, while text 28 wide gives 40.
        const qreal ancho = std::max<qreal>(20, m.horizontalAdvance(n) + 12);
        const QRectF pill(derecha - ancho, r.center().y() - 9, ancho, 18);
        p->setPen(Qt::NoPen);
        QColor fondo = seleccionada ? QColor(255, 255, 255, 60) : TaColor::relleno().resolver(oscuro);
        p->setBrush(fondo);
        p->drawRoundedRect(pill, 9, 9);
        p->setFont(f);
        p->setPen(seleccionada ? QColor(Qt::white) : TaColor::etiqueta2().resolver(oscuro));
        p->drawText(pill, Qt::AlignCenter, n);
        derecha = pill.left() - 6;
    }
    const qreal x = icono.right() + 10;
    // Clamped at zero, since in a very narrow column the pill can reach past the start of the
    // texts and the width would turn negative.
    const QRectF textos(x, r.top() + 4, std::max<qreal>(0, derecha - x), r.height() - 8);
    QFont ft = taFuente(TaEstilo::cuerpo);
    p->setFont(ft);
    p->setPen(texto);
    const QFontMetricsF mt(ft);
    // The title gets slightly more than half: a 44-high row leaves 36 for text, 19 for this line
    // and 17 for the subtitle, which starts where this one ends. One is aligned to the bottom and
    // the other to the top, so they meet at that edge.
    const QRectF linea1(textos.left(), textos.top(), textos.width(), textos.height() / 2 + 1);
    p->drawText(linea1, Qt::AlignLeft | Qt::AlignBottom,
                mt.elidedText(SeccionesEmpresa::titulo(s), Qt::ElideRight, textos.width()));
    QFont fs = taFuente(TaEstilo::leyenda2);
    p->setFont(fs);
    p->setPen(secundario);
    const QFontMetricsF ms(fs);
    const QRectF linea2(textos.left(), linea1.bottom(), textos.width(), textos.height() / 2 - 1);
    p->drawText(linea2, Qt::AlignLeft | Qt::AlignTop,
                ms.elidedText(i.data(BarraModeloEmp::RolSubtitulo).toString(), Qt::ElideRight, textos.width()));
    p->restore();
}

// --- the column -------------------------------------------------------------

namespace {

// One of the column's symbol buttons: its name, its help and the name assistive tools read.
QToolButton *botonColumna(const char *nombre, const QString &ayuda, const QString &hablado, QWidget *padre)
{
    // The button leaves here without an icon: actualizar sets it, because the icon is drawn in a
    // theme colour and must be made again when that changes.
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromUtf8(nombre));
    b->setToolTip(ayuda);
    b->setAccessibleName(hablado);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Builds the widgets once, connects them, then fills them through the same actualizar that serves
// later changes. The logo is not created here, as it depends on the company's data.
BarraEmp::BarraEmp(ModeloMiEmpresa &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("empBarra"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 6);
    col->setSpacing(6);

    // Title and actions.
    auto *barra = new QHBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Mi Empresa"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    barra->addWidget(titulo, 1);
    m_invitar = botonColumna("emp.idx.invitar", QStringLiteral("Invitar a alguien a la empresa"),
                             QStringLiteral("Invitar al equipo"), this);
    connect(m_invitar, &QToolButton::clicked, this, &BarraEmp::abrirInvitar);
    barra->addWidget(m_invitar);
    m_mas = botonColumna("emp.idx.mas", QStringLiteral("Más acciones de Mi Empresa"),
                         QStringLiteral("Más acciones de Mi Empresa"), this);
    m_mas->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_mas);
    m_mas->setMenu(menu);
    // Filled at each opening, so the icons take the current theme and the copy entry appears only
    // while the company has a handle.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const bool oscuro = TaApariencia::compartida().oscuro();
        const QColor c = TaColor::etiqueta().resolver(oscuro);
        menu->addAction(TaIconos::icono(QStringLiteral("person.crop.circle"), c), QStringLiteral("Editar mi perfil"), this,
                        &BarraEmp::abrirEditarPerfil);
        menu->addAction(TaIconos::icono(QStringLiteral("info.circle"), c), QStringLiteral("Información de la empresa"), this,
                        &BarraEmp::abrirInformacion);
        if (!m_modelo.empresa().info().handle.isEmpty()) {
            menu->addSeparator();
            menu->addAction(TaIconos::icono(QStringLiteral("at"), c), QStringLiteral("Copiar @ de la empresa"), this,
                            &BarraEmp::copiarHandle);
        }
    });
    barra->addWidget(m_mas);
    col->addLayout(barra);

    // The company's identity.
    m_cabecera = new QWidget(this);
    m_cabecera->setObjectName(QStringLiteral("empIdentidad"));
    m_cabecera->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_cabecera, &QWidget::customContextMenuRequested, this, &BarraEmp::menuIdentidad);
    // Must stay a QHBoxLayout: actualizar casts the header's layout to that type to put the logo
    // in front of the texts.
    auto *fila = new QHBoxLayout(m_cabecera);
    fila->setContentsMargins(8, 4, 8, 4);
    fila->setSpacing(9);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    m_nombre = new QLabel(m_cabecera);
    taEstilo(m_nombre, TaEstilo::encabezado);
    m_handle = new QLabel(m_cabecera);
    m_handle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textos->addWidget(m_nombre);
    textos->addWidget(m_handle);
    fila->addLayout(textos, 1);
    col->addWidget(m_cabecera);

    m_filas = new BarraModeloEmp(modelo, this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("empSecciones"));
    m_lista->setModel(m_filas);
    // Given the list as its parent, since a view does not take ownership of its delegate.
    m_lista->setItemDelegate(new BarraDelegadoEmp(m_lista));
    taNoRepintarAlEnfocar(m_lista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    // The view selects nothing itself; the highlighted row comes from RolSeleccionada, so it
    // cannot differ from the area's section.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAttribute(Qt::WA_TranslucentBackground);
    m_lista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Section rows change the area's section and the invite row opens its sheet; a heading matches
    // neither branch and does nothing.
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) {
        const auto tipo = BarraModeloEmp::Tipo(i.data(BarraModeloEmp::RolTipo).toInt());
        if (tipo == BarraModeloEmp::Tipo::seccion)
            m_modelo.setSeccion(SeccionEmpresa(i.data(BarraModeloEmp::RolSeccion).toInt()));
        else if (tipo == BarraModeloEmp::Tipo::invitar)
            abrirInvitar();
    });
    col->addWidget(m_lista, 1);

    // Several sources share one slot, which costs little because actualizar checks for itself what
    // has really changed.
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &BarraEmp::actualizar);
    connect(&m_modelo, &ModeloMiEmpresa::badgesCambio, this, &BarraEmp::actualizar);
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &BarraEmp::actualizar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        // Each key made in actualizar contains a "|" and this value does not, so the comparison
        // there must fail and the logo is created anew. It has to be set before the call below.
        m_fotoVista = QStringLiteral("\x01");   // the logo's colours are resolved again
        actualizar();
        m_lista->viewport()->update();
    });
    // Rows and the remembered right to invite are set before the first actualizar, so that call
    // does not see the right as changed and rebuild them for it.
    m_filas->reconstruir(puedoInvitar());
    m_invitarVisto = puedoInvitar();
    actualizar();
}

// True when the gate reports no block for inviting, or for an administrator whatever the gate
// says. The button, the invite row and abrirInvitar all ask here, so they follow one rule.
bool BarraEmp::puedoInvitar() const
{
    return !TaAutorizacion::compartida().bloqueo(TaPermiso::invitarPersonas) || m_modelo.soyAdmin();
}

// Brings the whole column up to date and may be called at any time. Texts are simply set again;
// colours, logo and rows are each compared with what was last shown, so frequent signals do not
// cause needless work.
void BarraEmp::actualizar()
{
    const EmpresaInfo &info = m_modelo.empresa().info();
    const bool oscuro = TaApariencia::compartida().oscuro();
    m_nombre->setText(info.nombre.isEmpty() ? QStringLiteral("Mi Empresa") : info.nombre);
    m_handle->setVisible(!info.handle.isEmpty());
    m_handle->setText(empConArroba(info.handle));
    // Each store's answer comes here: what did not change is not painted again.
    const QColor marca = TaColor::marca().resolver(oscuro);
    const QColor etiqueta = TaColor::etiqueta().resolver(oscuro);
    const bool otrosColores = marca != m_marcaVista || etiqueta != m_etiquetaVista;
    // The icons are pictures already drawn in a colour, so they do not follow the theme by
    // themselves and are remade when either colour differs.
    if (otrosColores) {
        m_marcaVista = marca;
        m_etiquetaVista = etiqueta;
        QPalette pal = m_handle->palette();
        pal.setColor(QPalette::WindowText, marca);
        m_handle->setPalette(pal);
        taEstilo(m_handle, TaEstilo::leyenda2, TaColor::marca());
        m_invitar->setIcon(TaIconos::icono(QStringLiteral("person.badge.plus"), marca, 18));
        m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), etiqueta, 18));
    }
    // Photo and name together identify the logo: "u" and "N" give "u|N", and a change in either
    // replaces it. With both empty the key is "|", which still differs from an empty string.
    const QString clave = info.fotoUrl + QLatin1Char('|') + info.nombre;
    if (clave != m_fotoVista) {
        m_fotoVista = clave;
        // Deleting the old logo also takes it out of the layout, so the new one inserted at
        // position 0 is again the only one, to the left of the texts. On the first pass there is
        // none, and deleting null does nothing.
        delete m_logo;
        m_logo = new LogoEmpresa(info.fotoUrl, info.nombre, 30, m_cabecera);
        static_cast<QHBoxLayout *>(m_cabecera->layout())->insertWidget(0, m_logo);
    }
    // Permission decides whether the button is seen; having a company decides whether it and the
    // second button can be used.
    const bool invitar = puedoInvitar();
    m_invitar->setVisible(invitar);
    const bool conEmpresa = !m_modelo.empresaId().isEmpty();
    m_invitar->setEnabled(conEmpresa);
    m_mas->setEnabled(conEmpresa);
    // The rows are rebuilt when the right to invite changed, when there are none, or when a
    // restricted section is listed against the person's role. Someone made administrator has no
    // permisos row yet: filaDe gives -1, the two sides differ and the rows are built again. The
    // test relies on SeccionesEmpresa::de following these same two conditions; if its rule
    // changes, this must change with it, or the rows would be reset at every signal.
    if (invitar != m_invitarVisto || m_filas->rowCount() == 0 ||
        (m_filas->filaDe(SeccionEmpresa::permisos) >= 0) != m_modelo.soyAdmin() ||
        (m_filas->filaDe(SeccionEmpresa::ingresos) >= 0) != m_modelo.apruebaIngresos()) {
        m_invitarVisto = invitar;
        m_filas->reconstruir(invitar);
        // Taken after the rebuild, as the counts are stored by row and the rows have just changed.
        m_filasVistas = filasVistas();
    } else if (QList<int> vistas = filasVistas(); vistas != m_filasVistas || otrosColores) {
        // Same rows but another section, count or theme: they are repainted without a reset.
        m_filasVistas = std::move(vistas);
        m_filas->refrescar();
    }
}

// A compact picture of what can change without altering the rows: the current section, then one
// count for each row, with 0 for headings and the invite entry. Section 2 over a heading and two
// sections with 3 and 0 gives 2, 0, 3, 0; a single new item changes the list and triggers the
// repaint.
QList<int> BarraEmp::filasVistas() const
{
    QList<int> r{int(m_modelo.seccion())};
    for (int i = 0; i < m_filas->rowCount(); ++i)
        r.append(m_filas->index(i).data(BarraModeloEmp::RolBadge).toInt());
    return r;
}

void BarraEmp::menuIdentidad(const QPoint &p)
{
    QMenu menu(this);
    if (!m_modelo.empresa().info().handle.isEmpty())
        menu.addAction(QStringLiteral("Copiar @ de la empresa"), this, &BarraEmp::copiarHandle);
    menu.addAction(QStringLiteral("Información de la empresa"), this, &BarraEmp::abrirInformacion);
    // exec waits until the menu closes, which is why the menu can live on the stack. The point
    // arrives in the header's coordinates and has to be turned into screen ones.
    menu.exec(m_cabecera->mapToGlobal(p));
}

void BarraEmp::abrirInvitar()
{
    // Checked again at the moment of opening, because the button and the list row both lead here
    // and the list row is not disabled when there is no company.
    if (m_modelo.empresaId().isEmpty() || !puedoInvitar())
        return;
    auto *h = new HojaInvitarEquipo(m_modelo, this);
    // The sheet destroys itself on closing, so whoever receives hojaAbierta must not keep the bare
    // pointer beyond that.
    h->setAttribute(Qt::WA_DeleteOnClose);
    h->open();
    emit hojaAbierta(h);
}

void BarraEmp::abrirEditarPerfil()
{
    // A null result means no sheet was opened, and then nothing is announced.
    if (QDialog *h = HojaEditarMiPerfil::abrir(m_modelo, this))
        emit hojaAbierta(h);
}

void BarraEmp::abrirInformacion()
{
    // Not a dialog: it moves the area to the company's own section, the same way a click in the
    // list does.
    m_modelo.setSeccion(SeccionEmpresa::ficha);
}

void BarraEmp::copiarHandle()
{
    // Copied into a local so that the test and the clipboard use the same text. With an empty
    // handle the method returns before touching the clipboard, and what the user had there stays.
    const QString h = m_modelo.empresa().info().handle;
    if (h.isEmpty())
        return;
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(h);
}

/*
 * Feeds the member directory to a sectioned list and a sortable table, and paints their rows. Each
 * model resets itself only when its rows differ, so a refresh that changes nothing keeps the
 * selection and scroll. The delegates find the member by the index's row, so the views must show
 * these models directly, without a proxy in between. In the list, geometria decides the places of
 * the name, marks and pills; paint draws them there and helpEvent hit-tests them, so fonts and
 * spacing have to stay equal in measuring and drawing.
 */
#include "company/directorio/vistas/ListaDirectorio.h"

#include "kit/TaPastillaEstado.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaTelefono.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QPainterPath>

namespace {

// The heights are fixed: the 44 that geometria gives a row of three lines has to fit in these 52.
constexpr int kAltoFila = 52;
constexpr int kAltoCabecera = 30;
constexpr double kAvatar = 34;

QString uidDe(const ModeloListaDirectorio::Fila &f)
{
    return f.cabecera ? QString() : f.miembro.id;
}

} // namespace

ModeloListaDirectorio::ModeloListaDirectorio(QObject *parent) : QAbstractListModel(parent) {}

// Gives one of three shapes: people under area headers, a plain list with no headers, or the
// sections of boss, own department and rest. The area mode is tested first and so wins over the
// sections. A section with nobody in it gets no header.
QList<ModeloListaDirectorio::Fila> ModeloListaDirectorio::filas(const DirectorioEstadoEmp &vista)
{
    QList<Fila> r;
    const auto cabecera = [&](const QString &t, const QString &acc = {}) { r.append({true, t, acc, {}}); };
    const auto miembros = [&](const QList<MiembroDirectorioEmp> &l) {
        for (const MiembroDirectorioEmp &m : l)
            r.append({false, {}, {}, m});
    };
    if (vista.modo == DirectorioEstadoEmp::porArea) {
        for (const auto &[area, gente] : OrdenesEmp::porArea(vista.personas())) {
            const qsizetype enLinea = std::count_if(gente.begin(), gente.end(), [](const auto &m) { return m.online; });
            // An area of five people with two connected reads "5 · 2 en línea".
            cabecera(area, QStringLiteral("%1 · %2 en línea").arg(gente.size()).arg(enLinea));
            miembros(gente);
        }
        return r;
    }
    if (!vista.conSecciones()) {
        miembros(vista.personas());
        return r;
    }
    const SeccionesDirectorio &s = vista.secciones();
    if (s.jefe) {
        cabecera(QStringLiteral("Tu jefe directo"));
        miembros({*s.jefe});
    }
    if (!s.miDepartamento.isEmpty()) {
        cabecera(QStringLiteral("Tu departamento (%1)").arg(s.miDepartamento.size()));
        miembros(s.miDepartamento);
    }
    if (!s.resto.isEmpty()) {
        cabecera(QStringLiteral("Toda la empresa (%1)").arg(s.resto.size()));
        miembros(s.resto);
    }
    return r;
}

void ModeloListaDirectorio::fijar(const DirectorioEstadoEmp &vista)
{
    // The rows are built before comparing, since the same members grouped in another way make a
    // different list. Headers take part too, so a changed count of people in line is enough to
    // reset.
    QList<Fila> nuevas = filas(vista);
    const bool igual = nuevas.size() == m_filas.size()
                       && std::equal(nuevas.begin(), nuevas.end(), m_filas.begin(), [](const Fila &a, const Fila &b) {
                              return a.cabecera == b.cabecera && a.titulo == b.titulo && a.accesorio == b.accesorio
                                     && a.miembro == b.miembro;
                          });
    m_miUid = vista.miUid();
    if (igual)
        return;
    // A reset makes the views drop their selection and current row, hence the early return above;
    // filaDe can find a person's row again by id.
    beginResetModel();
    m_filas = std::move(nuevas);
    endResetModel();
}

// Header rows are skipped, because their empty member would otherwise match an empty uid. Gives
// the first row of that person, or -1.
int ModeloListaDirectorio::filaDe(const QString &uid) const
{
    for (qsizetype i = 0; i < m_filas.size(); ++i)
        if (!m_filas[i].cabecera && m_filas[i].miembro.id == uid)
            return int(i);
    return -1;
}

int ModeloListaDirectorio::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant ModeloListaDirectorio::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.size())
        return {};
    const Fila &f = m_filas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return f.cabecera ? f.titulo : f.miembro.nombreVisible();
    case RolUid: return uidDe(f);
    case RolCabecera: return f.cabecera;
    case RolAccesorio: return f.accesorio;
    // DelegadoMiembroDir reads this role to mark the user's own row. The number is repeated there,
    // so the two have to change together.
    case Qt::UserRole + 10: return f.miembro.id == m_miUid;
    default: return {};
    }
}

Qt::ItemFlags ModeloListaDirectorio::flags(const QModelIndex &index) const
{
    // Headers stay enabled but cannot be selected, so a selected row is a person.
    if (!index.isValid() || index.row() >= m_filas.size() || m_filas.at(index.row()).cabecera)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

ModeloTablaDirectorio::ModeloTablaDirectorio(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloTablaDirectorio::fijar(const QList<MiembroDirectorioEmp> &personas, const QList<OrdenColumnaDirectorio> &orden)
{
    // The order is stored before the comparison: with the same people in the same sequence just
    // the header's arrow can have changed, and refreshing the header alone leaves the selection in
    // place.
    m_orden = orden;
    if (personas == m_personas) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    beginResetModel();
    m_personas = personas;
    endResetModel();
}

int ModeloTablaDirectorio::filaDe(const QString &uid) const
{
    for (qsizetype i = 0; i < m_personas.size(); ++i)
        if (m_personas[i].id == uid)
            return int(i);
    return -1;
}

QString ModeloTablaDirectorio::celda(const MiembroDirectorioEmp &m, int columna)
{
    using C = OrdenColumnaDirectorio::Campo;
    // Columns and Campo share their numbers, here as in headerData and sort, while columnCount is
    // the size of campos(); a new field has to keep these in step.
    const auto c = C(columna);
    const QString raya = QStringLiteral("—");
    switch (c) {
    case C::nombre: return m.nombreVisible();
    case C::nivel: return m.nivel ? QStringLiteral("N%1").arg(*m.nivel) : raya;
    case C::telefono: return m.telefono.isEmpty() ? raya : TaTelefono::bonito(m.telefono);
    case C::estado: return OrdenColumnaDirectorio::texto(c, m);
    default: break;
    }
    // Fields without a case of their own come as plain text, with a dash for an empty one. The
    // estado case above returns its text as it is, without that dash.
    const QString t = OrdenColumnaDirectorio::texto(c, m);
    return t.isEmpty() ? raya : t;
}

int ModeloTablaDirectorio::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_personas.size());
}

int ModeloTablaDirectorio::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(OrdenColumnaDirectorio::campos().size());
}

QVariant ModeloTablaDirectorio::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_personas.size())
        return {};
    const MiembroDirectorioEmp &m = m_personas.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return celda(m, index.column());
    if (role == ModeloListaDirectorio::RolUid)
        return m.id;
    // initStyleOption puts this colour into the palette's Text, which is how it also reaches the
    // name DelegadoNombreTabla draws by itself.
    if (role == Qt::ForegroundRole && !m.activo)
        return TaColor::etiqueta3().actual();
    return {};
}

QVariant ModeloTablaDirectorio::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const auto c = OrdenColumnaDirectorio::Campo(section);
    if (role == Qt::DisplayRole) {
        QString t = OrdenColumnaDirectorio::tituloCampo(c);
        // The arrow goes to the first sort key alone; further keys in m_orden show nothing.
        if (!m_orden.isEmpty() && m_orden.first().campo == c)
            t += m_orden.first().adelante ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        return t;
    }
    if (role == Qt::ToolTipRole)
        return QStringLiteral("Ordenar por ") + OrdenColumnaDirectorio::tituloCampo(c).toLower();
    return {};
}

// Nothing is reordered here: the request goes out as a signal, and the rows move once fijar brings
// the new sequence. Qt uses column -1 for "no sorting", which is ignored.
void ModeloTablaDirectorio::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    emit ordenPedido(OrdenColumnaDirectorio{OrdenColumnaDirectorio::Campo(column), order == Qt::AscendingOrder});
}

DelegadoNombreTabla::DelegadoNombreTabla(const ModeloTablaDirectorio &modelo, QObject *parent)
    : QStyledItemDelegate(parent), m_modelo(modelo)
{
}

void DelegadoNombreTabla::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const
{
    if (index.row() >= m_modelo.rowCount()) {
        QStyledItemDelegate::paint(p, opcion, index);
        return;
    }
    QStyleOptionViewItem o = opcion;
    initStyleOption(&o, index);
    const QString texto = o.text;
    // The style draws the cell without its text, so background and selection look like those of
    // the other columns; the avatar, name and star are then painted on top.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);   // background and selection
    const MiembroDirectorioEmp &m = m_modelo.miembro(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // QRect::center rounds down, hence the +1: in a row 30 tall from 0 the centre is 14, so the
    // avatar runs from 5 to 25.
    const QRectF av(o.rect.left() + 6, o.rect.center().y() - 10 + 1, 20, 20);
    TaDatosAvatar datos;
    datos.semilla = m.nombre.isEmpty() ? QStringLiteral("?") : m.nombre;
    datos.fotoUrl = m.fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(m.fotoUrl);
    datos.lado = 20;
    datos.decorativo = true;
    TaAvatarCirculo::pintar(*p, av, datos, TaCacheImagenes::compartida());
    const bool sel = o.state.testFlag(QStyle::State_Selected);
    p->setPen(sel ? o.palette.color(QPalette::HighlightedText) : o.palette.color(QPalette::Text));
    const int x = int(av.right()) + 6;
    const bool admin = m.rol == QLatin1String("admin");
    // An administrator's name leaves 18 free, for a gap of 6 and the 10 px star. In a cell 200
    // wide from 0, x is 32 and the name gets 199 − 32 − 18 = 149, against 163 for the others.
    const int ancho = o.rect.right() - x - (admin ? 18 : 4);
    const QString t = o.fontMetrics.elidedText(texto, Qt::ElideRight, std::max(10, ancho));
    p->drawText(QRect(x, o.rect.top(), ancho, o.rect.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    if (admin)
        p->drawPixmap(x + o.fontMetrics.horizontalAdvance(t) + 6, o.rect.center().y() - 5,
                      TaIconos::icono(QStringLiteral("star.fill"), TaColor::naranja().actual(), 10).pixmap(10, 10));
    p->restore();
}

bool DelegadoNombreTabla::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                    const QModelIndex &index)
{
    // The whole name cell of an administrator answers, not just the star. The others fall to the
    // default, which shows the model's ToolTipRole text.
    if (index.row() < m_modelo.rowCount() && m_modelo.miembro(index.row()).rol == QLatin1String("admin")) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Administrador"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, index);
}

DelegadoMiembroDir::DelegadoMiembroDir(QObject *parent) : QStyledItemDelegate(parent)
{
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this] {
        if (auto *w = qobject_cast<QWidget *>(this->parent()))
            w->update();
    });
    // The status pills are read at paint time: the rows on screen are painted again once a
    // minute, so a status leaves its row at its end.
    auto *minuto = new QTimer(this);
    minuto->setInterval(60'000);
    // The delegate's parent has to be the item view itself: with another kind of parent the cast
    // gives null and nothing is repainted.
    connect(minuto, &QTimer::timeout, this, [this] {
        if (auto *v = qobject_cast<QAbstractItemView *>(this->parent()))
            v->viewport()->update();
    });
    minuto->start();
}

// Empty when no status is running at `ahora`. geometria uses it both for the pill, where it may be
// cut, and for the full text of the tooltip.
QString DelegadoMiembroDir::textoEstado(const MiembroDirectorioEmp &m, const QDateTime &ahora)
{
    const std::optional<TaEstado> e = m.estadoEnCurso(ahora);
    return e ? e->emoji + QLatin1Char(' ') + e->label : QString();
}

namespace {
// One font for measuring in geometria and for drawing in paint; if they differed, names would be
// cut or would run into the marks.
QFont fuenteNombre()
{
    QFont fn = taFuente(TaEstilo::encabezado);
    fn.setPixelSize(14);
    fn.setBold(true);
    return fn;
}
constexpr int kMinNombre = 40;   // what of a name cut anyway the status emoji must leave
} // namespace

// Space is dealt out from the right: the badge first, then the status, and the name with its marks
// gets the rest, with `derecha` as the moving right edge. In a row 300 wide from 0 the text starts
// at x0 = 12 + 34 + 9 = 55 and derecha starts at 299 − 12 = 287, which leaves 232.
GeometriaFilaDir DelegadoMiembroDir::geometria(const QRect &r, const MiembroDirectorioEmp &m, bool esYo, const QDateTime &ahora)
{
    GeometriaFilaDir g;
    const QFont fb = taFuente(TaEstilo::leyenda2);
    const QFontMetrics mb(fb);
    const int x0 = r.left() + 12 + int(kAvatar) + 9;
    int derecha = r.right() - 12;
    // The marks after the name.
    QStringList marcas;
    // The level has to be the first mark: paint takes mark 0 for it when it picks the colour.
    if (m.nivel)
        marcas << QStringLiteral("N%1").arg(*m.nivel);
    if (esYo)
        marcas << QStringLiteral("Tú");
    int anchoMarcas = 0;
    // A gap of 5 before the mark and 14 of padding inside it, the same sums as in the loop that
    // places the marks below.
    for (const QString &t : marcas)
        anchoMarcas += 5 + mb.horizontalAdvance(t) + 14;
    const bool admin = m.rol == QLatin1String("admin");
    if (admin)
        anchoMarcas += 5 + 10;
    const int anchoNombre = QFontMetrics(fuenteNombre()).horizontalAdvance(m.nombreVisible());
    // The state badge at the trailing end. "En línea" makes way for a name it would cut that reads
    // whole without it (the avatar's green dot still says so): in the directory's first width a
    // name of some length with its level, "Tú" and the star was cut beside it.
    if (!m.activo || m.online) {
        const QString texto = m.activo ? QStringLiteral("En línea") : QStringLiteral("Baja");
        const int w = mb.horizontalAdvance(texto) + 14;
        const auto cabe = [&](int hasta) { return anchoNombre <= hasta - x0 - anchoMarcas; };
        // With 232 free, no marks and a badge 50 wide, 176 remain beside it: a name of 160 keeps
        // "En línea", one of 200 drops it to be read whole, and one of 240 is cut either way and
        // keeps it. "Baja" is shown whatever the name's width.
        if (!m.activo || cabe(derecha - w - 6) || !cabe(derecha)) {
            g.badgeTexto = texto;
            g.badge = QRectF(derecha - w, r.center().y() - 9, w, 18);
            derecha = int(g.badge.left()) - 6;
        }
    }
    // The availability status he set ("📅 En reunión"), never wider than a third of the row, and
    // only where the name with its marks and the lines under it stay whole beside it: else its
    // emoji alone (where they stay whole, or beside a name too long for the row anyway), else
    // nothing (its hover gives the whole status).
    if (const std::optional<TaEstado> e = m.estadoEnCurso(ahora)) {
        const QString estado = textoEstado(m, ahora);
        QFont fp = taFuente(TaEstilo::leyenda2);
        fp.setWeight(QFont::Medium);
        const int nombre = anchoNombre + 2 + anchoMarcas;
        const int entero = std::max({nombre, QFontMetrics(fp).horizontalAdvance(lineaPuesto(m)), mb.horizontalAdvance(m.ubicacion())});
        // A third of the row less the pill's padding: a row of 300 allows 86 of text and so a pill
        // of 100.
        const int tope = std::max(0, r.width() / 3 - 14);
        // Some glyphs, emoji among them, can draw wider than their advance, so the larger of the
        // two measures counts.
        const auto ancho = [&](const QString &t) { return std::max(mb.horizontalAdvance(t), mb.boundingRect(t).width()) + 14; };
        const QString t = mb.elidedText(estado, Qt::ElideRight, tope);
        QString elegido;
        // With 232 free, a full pill of 90 and an emoji pill of 30, either 136 or 196 remain. A
        // widest line of 130 gets the full pill, one of 180 the emoji, one of 220 nothing, and a
        // name of 260, too long even without a pill, gets the emoji.
        if (tope > 0 && derecha - ancho(t) - 6 - x0 >= entero)
            elegido = t;
        else if (const int resto = derecha - ancho(e->emoji) - 6 - x0;
                 !e->emoji.isEmpty() && (resto >= entero || (derecha - x0 < nombre && resto >= anchoMarcas + kMinNombre)))
            elegido = e->emoji;   // a name too long for the row anyway is cut for the emoji alone
        if (!elegido.isEmpty()) {
            const int w = ancho(elegido);
            g.estadoTexto = elegido;
            g.estadoCompleto = estado;
            g.estado = QRectF(derecha - w, r.center().y() - 9, w, 18);
            derecha = int(g.estado.left()) - 6;
        }
    }
    g.derecha = derecha;
    const bool conLugar = !m.ubicacion().isEmpty();
    // The two or three lines are centred as a block: in a row 52 tall from 0 the centre is 25, so
    // the name starts at 3 with a place under it and at 10 without.
    const int y = r.center().y() - (conLugar ? 44 : 30) / 2;
    const QFontMetrics fm(fuenteNombre());
    const int libre = std::max(0, derecha - x0 - anchoMarcas);
    g.nombreTexto = fm.elidedText(m.nombreVisible(), Qt::ElideRight, libre);
    g.nombre = QRect(x0, y, std::min(libre, fm.horizontalAdvance(g.nombreTexto) + 2), 17);
    // The marks follow the end of the name as drawn, not the right edge. QRect::right is the last
    // pixel inside, hence the +1.
    double x = g.nombre.right() + 1;
    for (const QString &t : marcas) {
        x += 5;
        const int w = mb.horizontalAdvance(t) + 14;
        g.marcas << QRectF(x, y + 1, w, 15);
        g.marcasTexto << t;
        x += w;
    }
    if (admin)
        g.estrella = QRectF(x + 5, y + 3, 10, 10);
    return g;
}

bool DelegadoMiembroDir::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                   const QModelIndex &index)
{
    const auto *modelo = qobject_cast<const ModeloListaDirectorio *>(index.model());
    if (evento && modelo && index.row() < modelo->filas().size() && !modelo->filas().at(index.row()).cabecera) {
        const MiembroDirectorioEmp &m = modelo->filas().at(index.row()).miembro;
        const bool esYo = index.data(Qt::UserRole + 10).toBool();
        // Worked out again by the rules paint uses, from the same row rect, so the hover areas
        // match the drawn pills.
        const GeometriaFilaDir g = geometria(opcion.rect, m, esYo, QDateTime::currentDateTime());
        const QPointF p = evento->pos();
        QString t;
        for (qsizetype i = 0; i < g.marcas.size(); ++i)
            if (g.marcas[i].contains(p) && g.marcasTexto[i] == QStringLiteral("Tú"))
                t = QStringLiteral("Eres tú");
        if (g.estrella.adjusted(-2, -2, 2, 2).contains(p))
            t = QStringLiteral("Administrador");
        if (g.estado.contains(p))
            t = g.estadoCompleto;
        if (!t.isEmpty()) {
            QToolTip::showText(evento->globalPos(), t, vista);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, index);
}

QString DelegadoMiembroDir::lineaPuesto(const MiembroDirectorioEmp &m)
{
    return m.puesto.isEmpty() ? QStringLiteral("Sin puesto asignado") : m.puesto;
}

QSize DelegadoMiembroDir::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const bool cabecera = index.data(ModeloListaDirectorio::RolCabecera).toBool();
    // No width of its own: the list gives each row its viewport's width, and a width asked for here
    // (the option's rect is empty while the list lays its rows out) would run past a narrow column.
    return {0, cabecera ? kAltoCabecera : kAltoFila};
}

void DelegadoMiembroDir::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = opcion.rect;
    const auto *modelo = qobject_cast<const ModeloListaDirectorio *>(index.model());
    // A row of another model, or one past the end, is left blank. This early way out has to
    // restore the painter just as the others do.
    if (!modelo || index.row() >= modelo->filas().size()) {
        p->restore();
        return;
    }
    const ModeloListaDirectorio::Fila &f = modelo->filas().at(index.row());
    if (f.cabecera) {
        taEstilo(*p, TaEstilo::seccion, TaColor::etiqueta2());
        QRect t = r.adjusted(12, 8, -12, -2);
        p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, f.titulo.toUpper());
        if (!f.accesorio.isEmpty())
            p->drawText(t, Qt::AlignRight | Qt::AlignVCenter, f.accesorio);
        p->restore();
        return;
    }
    const MiembroDirectorioEmp &m = f.miembro;
    const bool sel = opcion.state.testFlag(QStyle::State_Selected);
    const bool esYo = index.data(Qt::UserRole + 10).toBool();
    const QColor blanco(Qt::white);
    if (sel) {
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(r).adjusted(4, 1, -4, -1), 8, 8);
        p->fillPath(fondo, TaColor::marcaSolida(std::nullopt).actual());
    } else if (opcion.state.testFlag(QStyle::State_MouseOver)) {
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(r).adjusted(4, 1, -4, -1), 8, 8);
        p->fillPath(fondo, TaColor::relleno().actual());
    }
    // Avatar with its ring, half-transparent for a deactivated member, and the online dot.
    const QRectF av(r.left() + 12, r.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    // Fades the avatar, its ring and the dot alike; it goes back to 1.0 before the text and pills
    // are drawn.
    p->setOpacity(m.activo ? 1.0 : 0.5);
    TaDatosAvatar datos;
    datos.semilla = m.nombre.isEmpty() ? QStringLiteral("?") : m.nombre;
    datos.fotoUrl = m.fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(m.fotoUrl);
    datos.lado = kAvatar;
    datos.decorativo = true;
    TaAvatarCirculo::pintar(*p, av, datos, TaCacheImagenes::compartida());
    QColor anillo = TaAvatarCirculo::base(datos).actual();
    anillo.setAlphaF(0.35);
    p->setPen(QPen(anillo, 1.5));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(av.adjusted(0.75, 0.75, -0.75, -0.75));
    if (m.online) {
        // The dot overhangs the avatar by 2 px on the right and below.
        const QRectF punto(av.right() - 9, av.bottom() - 9, 11, 11);
        p->setPen(QPen(TaColor::superficie().actual(), 2));
        p->setBrush(TaColor::verde().actual());
        p->drawEllipse(punto);
    }
    p->setOpacity(1.0);

    const GeometriaFilaDir g = geometria(r, m, esYo, QDateTime::currentDateTime());
    // Draws with the painter's current font, so the caller must first set the one geometria
    // measured with. It leaves the pen in the pill's tone.
    const auto pastilla = [&](const QRectF &caja, const QString &t, const QColor &tono, double radio) {
        QColor relleno = tono;
        relleno.setAlphaF(0.16);
        QPainterPath pp;
        pp.addRoundedRect(caja, radio, radio);
        p->fillPath(pp, relleno);
        p->setPen(tono);
        p->drawText(caja, Qt::AlignCenter, t);
    };
    p->setFont(taFuente(TaEstilo::leyenda2));
    if (!g.badge.isEmpty())
        pastilla(g.badge, g.badgeTexto, sel ? blanco : (m.activo ? TaColor::verde() : TaColor::gris()).actual(), 9);
    // The clock is read again here, so the status may have ended since geometria ran; then nothing
    // is drawn.
    if (!g.estado.isEmpty())
        if (const std::optional<TaEstado> estado = m.estadoEnCurso(QDateTime::currentDateTime()))
            pastilla(g.estado, g.estadoTexto, sel ? blanco : ajustesTonoEstado(*estado).actual(), 9);

    // Name line: name, level, "Tú", star, all before the chips.
    p->save();
    // In a row too narrow for the marks the name gets no width and the marks would run past
    // g.derecha; the clip keeps them off the badge and the status.
    p->setClipRect(QRect(g.nombre.left(), r.top(), std::max(0, g.derecha - g.nombre.left()), r.height()));
    p->setFont(fuenteNombre());
    p->setPen(sel ? blanco : TaColor::etiqueta().actual());
    p->drawText(g.nombre, Qt::AlignLeft | Qt::AlignVCenter, g.nombreTexto);
    p->setFont(taFuente(TaEstilo::leyenda2));
    for (qsizetype i = 0; i < g.marcas.size(); ++i) {
        const bool nivel = m.nivel && i == 0;
        pastilla(g.marcas[i], g.marcasTexto[i], sel ? blanco : (nivel && *m.nivel == 1 ? TaColor::verde() : TaColor::gris()).actual(), 7.5);
    }
    if (!g.estrella.isEmpty())
        p->drawPixmap(g.estrella.topLeft(), TaIconos::icono(QStringLiteral("star.fill"), sel ? blanco : TaColor::naranja().actual(), 10).pixmap(10, 10));
    p->restore();
    const int x0 = g.nombre.left();
    const int ancho = std::max(20, g.derecha - x0);
    const bool conLugar = !m.ubicacion().isEmpty();
    int y = g.nombre.top();

    // Position and place.
    y += 18;
    // The medium weight matches the font geometria measured this line with when it decided on the
    // status pill.
    QFont fp = taFuente(TaEstilo::leyenda2);
    fp.setWeight(QFont::Medium);
    p->setFont(fp);
    QColor cPuesto = m.puesto.isEmpty() ? TaColor::etiqueta2().actual() : TaColor::marca().actual();
    // On the selected row's solid fill the text turns white, so a missing position and the place
    // are set apart by opacity alone, 0.8 and 0.75.
    if (sel) {
        cPuesto = blanco;
        if (m.puesto.isEmpty())
            cPuesto.setAlphaF(0.8);
    }
    p->setPen(cPuesto);
    p->drawText(QRect(x0, y, ancho, 13), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fp).elidedText(lineaPuesto(m), Qt::ElideRight, ancho));
    if (conLugar) {
        y += 14;
        QColor cLugar = sel ? blanco : TaColor::etiqueta3().actual();
        if (sel)
            cLugar.setAlphaF(0.75);
        p->setFont(taFuente(TaEstilo::leyenda2));
        p->setPen(cLugar);
        p->drawText(QRect(x0, y, ancho, 13), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(m.ubicacion(), Qt::ElideRight, ancho));
    }
    p->restore();
}

/*
 * Builds the sheets opened from a space: its member list, the four editors that add an event,
 * milestone, risk or group, and a plain notice when the space can't be found. The router function
 * at the end picks the sheet and wires it to the work model; the member sheet itself reads no
 * store. Fresh data comes in through `fijar`, `refrescar` turns it into typed rows, and the
 * delegate paints them. Clicks are matched in `eventFilter` against the delegate's own rectangles
 * and leave through callbacks to the store, whose change signal feeds the sheet again.
 */
#include "work/agenda/HojasEspacioTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/agenda/EditoresEspacioTrabajo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/AccionesHojaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"

#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Side margin between the list's edge and the group cards. The delegate's rectangle helpers expect
// the full row and take this margin off themselves, so a caller holding a card rectangle has to
// add it back first.
constexpr double kMargen = 16;
constexpr double kAvatar = 26;
constexpr int kAltoFila = 40;
constexpr int kAltoCabecera = 30;
constexpr int kAltoBusqueda = 42;
// Where the line between rows starts, measured from the card's edge. It equals the name's left
// edge: 9.12 of padding + 26 of avatar (`kAvatar`) + 6.08 of gap = 41.2. Changing any of those in
// `pintarPersona` means changing this too.
constexpr double kInset = 41.2;
const QString kSinEspacio = QStringLiteral("El espacio ya no está disponible");
const QString kSinEspacioDetalle = QStringLiteral("Se eliminó o dejaste de tener acceso mientras la hoja estaba abierta.");

} // namespace

// --- unavailable ------------------------------------------------------------------------------

HojaNoDisponible::HojaNoDisponible(const QString &titulo, const QString &detalle, const QString &icono, QWidget *parent)
    : QDialog(parent)
{
    // The footer takes an accept and a cancel action; both go to `reject`, and the cancel button
    // is hidden, so a single "Cerrar" remains and `onCerrar` runs whichever action fires.
    setObjectName(QStringLiteral("hojaNoDisponible"));
    setWindowTitle(titulo);
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new NoDisponibleTrabajo(titulo, icono, detalle, this), 1);
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [this] { reject(); }, [this] { reject(); }, this);
    pie->cancelar()->hide();
    v->addWidget(pie);
    taHoja(this, TaHoja::chica);
}

// Escape and the window's close button also arrive here through QDialog, so `onCerrar` is told of
// those closings as well. It runs before the dialog hides.
void HojaNoDisponible::reject()
{
    if (onCerrar)
        onCerrar();
    QDialog::reject();
}

// --- members ----------------------------------------------------------------------------------

struct FilaMiembrosEspacio {
    // The type decides which fields count. Headers use the text, icon, colour and, for the
    // members' group, the count; empty rows use the text and icon; members use the person and both
    // flags; candidates use the person alone. The search row carries nothing, since a real line
    // edit lies over it.
    enum Tipo { cabecera, miembro, busqueda, candidato, vacio } tipo = miembro;
    QString texto;   // cabecera: title; vacio: the text
    QString icono;
    TaColor color = TaColor::marca();
    std::optional<int> conteo;
    Persona p;
    bool admin = false, creador = false;
    bool primera = false, ultima = false;   // its place in its group's card
};

// Rows are looked up by content and not by a remembered index, because each refresh replaces the
// whole list and shifts the positions.
class ModeloFilasMiembros : public ModeloFilasHoja<FilaMiembrosEspacio> {
public:
    using ModeloFilasHoja::ModeloFilasHoja;
    // Linear search by type and user id together, so a member's rectangle is never taken from a
    // candidate row or the other way round. Gives -1 when that person has no row of that type.
    int filaDe(const QString &uid, Fila::Tipo tipo) const
    {
        for (int i = 0; i < m_filas.size(); ++i)
            if (m_filas[i].tipo == tipo && m_filas[i].p.id == uid)
                return i;
        return -1;
    }
    // Gives -1 when the list has no search row, which is the case for users who can't administer
    // the space; `colocarBusqueda` relies on that to hide the field.
    int filaBusqueda() const
    {
        for (int i = 0; i < m_filas.size(); ++i)
            if (m_filas[i].tipo == Fila::busqueda)
                return i;
        return -1;
    }

protected:
    // The delegate paints from the row structure and not from these roles. The display and
    // accessible texts are here for Qt itself, such as screen readers; the search row answers with
    // an empty text.
    QVariant dato(const Fila &f, int rol) const override
    {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return f.tipo == Fila::miembro || f.tipo == Fila::candidato ? f.p.nombreVisible() : f.texto;
        return {};
    }
};

// Paints the rows and owns their geometry. The rectangle helpers are static so that the sheet can
// hit-test with the same numbers used for painting; a button moved in only one of the two places
// would no longer react where it is drawn.
class DelegadoMiembros : public QStyledItemDelegate {
public:
    DelegadoMiembros(const ModeloFilasMiembros &m, QObject *parent) : QStyledItemDelegate(parent), m_modelo(m) {}
    // Set by `refrescar` before the rows are replaced. It only decides whether member rows draw
    // the options button; `rectOpciones` of the sheet checks the sheet's own flag for the click.
    bool admin = false;
    static QRectF tarjeta(const QRect &fila) { return QRectF(fila).adjusted(kMargen, 0, -kMargen, 0); }
    // Expects the row without the 12 px gap of a group's last row. For a row 500 wide and 40 high
    // at the origin, the card spans 16 to 484 and the button covers 448.88 to 474.88 across and 7
    // to 33 down.
    static QRectF rectOpciones(const QRect &fila)
    {
        const QRectF t = tarjeta(fila);
        return QRectF(t.right() - 9.12 - 26, t.center().y() - 13, 26, 26);
    }
    // The width follows the label's measured text plus 20 of padding: a text 50 wide gives a
    // button 70 wide, its right edge 9.12 inside the card.
    static QRectF rectAgregar(const QRect &fila)
    {
        const QRectF t = tarjeta(fila);
        const double w = QFontMetricsF(taFuente(TaEstilo::subencabezado)).horizontalAdvance(QStringLiteral("Agregar")) + 20;
        return QRectF(t.right() - 9.12 - w, t.center().y() - 11, w, 22);
    }

    // The last row of a group is 12 px taller to leave a gap below its card: 40 becomes 52, and 56
    // becomes 68 for an empty row. `paint`, `rectOpciones` and `rectAgregar` each take those 12 px
    // off again, so the number has to change in all of them together.
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasMiembros::Fila &f = m_modelo.fila(i.row());
        const int ancho = o.rect.width();
        switch (f.tipo) {
        case ModeloFilasMiembros::Fila::cabecera:
            return {ancho, kAltoCabecera};
        case ModeloFilasMiembros::Fila::busqueda:
            return {ancho, kAltoBusqueda};
        case ModeloFilasMiembros::Fila::vacio:
            return {ancho, 56 + (f.ultima ? 12 : 0)};
        default:
            return {ancho, kAltoFila + (f.ultima ? 12 : 0)};
        }
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasMiembros::Fila &f = m_modelo.fila(i.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRect r = o.rect;
        // Headers sit directly on the background, without a card, and leave early; this exit needs
        // its own `restore` to match the `save` above.
        if (f.tipo == ModeloFilasMiembros::Fila::cabecera) {
            const QRectF c = tarjeta(r).adjusted(2, 6, -2, 0);
            p->setFont(TaIconos::fuente(12, true));
            p->setPen(f.color.actual());
            p->drawText(QRectF(c.left(), c.top(), 16, c.height()), Qt::AlignCenter, TaIconos::glifo(f.icono));
            taEstilo(*p, TaEstilo::seccion, f.color);
            p->drawText(c.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        f.conteo ? f.texto + QStringLiteral("  ") + QString::number(*f.conteo) : f.texto);
            p->restore();
            return;
        }
        // Drops the gap below the group, so the card ends where it should and the content is
        // centred in 40 px and not in 52.
        if (f.ultima)
            r.setHeight(r.height() - 12);
        // The group's card, one row at a time: rounded at its first and last rows.
        const QRectF t = tarjeta(r);
        // Where the card continues into a neighbour, the shape is stretched 20 px past the row,
        // more than the corner radius of 16, and the clip cuts the excess. A middle row from 0 to
        // 40 draws a shape from -20 to 60, so its rounded corners fall outside and only the
        // straight sides show. A group of one row isn't stretched and keeps all four corners.
        QRectF forma = t;
        if (!f.primera)
            forma.setTop(forma.top() - 20);
        if (!f.ultima)
            forma.setBottom(forma.bottom() + 20);
        QPainterPath camino = TaPintura::redondeado(forma.adjusted(0.25, 0.25, -0.25, -0.25), 16);
        p->setClipRect(t);
        p->setPen(QPen(TaColor::separador().actual(), 0.5));
        p->setBrush(TaColor::superficie().actual());
        p->drawPath(camino);
        if (!f.ultima)
            p->drawLine(QPointF(t.left() + kInset, t.bottom() - 0.25), QPointF(t.right(), t.bottom() - 0.25));
        // The clip was only for the card's shape; the content below is kept inside by its own
        // rectangles and elision.
        p->setClipping(false);

        switch (f.tipo) {
        case ModeloFilasMiembros::Fila::vacio:
            p->setFont(TaIconos::fuente(14, true));
            p->setPen(TaColor::etiqueta2().actual());
            p->drawText(QRectF(t.left() + 9.12, t.top(), 20, t.height()), Qt::AlignCenter, TaIconos::glifo(f.icono));
            taEstilo(*p, TaEstilo::nota, TaColor::etiqueta2());
            // The 50 subtracted for the elision covers the insets of this rectangle, 9.12 + 28 +
            // 9.12 = 46.24, with a little to spare.
            p->drawText(t.adjusted(9.12 + 28, 0, -9.12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(f.texto, Qt::ElideRight, int(t.width() - 50)));
            break;
        case ModeloFilasMiembros::Fila::miembro:
        case ModeloFilasMiembros::Fila::candidato:
            pintarPersona(*p, t, f);
            break;
        // The search row gets only its piece of card; the line edit placed by `colocarBusqueda`
        // supplies the rest.
        default:
            break;
        }
        p->restore();
    }

    void pintarPersona(QPainter &p, const QRectF &t, const ModeloFilasMiembros::Fila &f) const
    {
        // The person's photo through the app's image cache (loaded and decoded off the GUI
        // thread; the list repaints when it arrives), the initials until then or without one.
        // Its colour from the name, as the space's detail and the work kit's avatars pick it.
        TaDatosAvatar a;
        a.semilla = f.p.nombreVisible();
        a.iniciales = inicialesDeNombre(f.p.nombreVisible());
        a.fotoUrl = f.p.fotoUrl;
        a.lado = kAvatar;
        TaAvatarCirculo::pintar(p, QRectF(t.left() + 9.12, t.center().y() - kAvatar / 2, kAvatar, kAvatar), a,
                                TaCacheImagenes::compartida());
        const double x = t.left() + 9.12 + kAvatar + 6.08;
        // Right limit of the free space. Each item drawn from the trailing edge moves it left, and
        // the name gets what remains, elided. The trailing items must therefore be drawn before
        // the text.
        double derecha = t.right() - 9.12;
        if (f.tipo == ModeloFilasMiembros::Fila::candidato) {
            // `t` is already the card, while `rectAgregar` expects the full row and takes the
            // margin off itself, so the margin is added back here. Without this the button would
            // be painted 16 px to the left of the area that reacts to clicks.
            const QRectF b = rectAgregar(t.toAlignedRect().adjusted(-int(kMargen), 0, int(kMargen), 0));
            p.setPen(QPen(TaColor::separador().actual(), 0.5));
            p.setBrush(TaColor::superficie2().actual());
            p.drawRoundedRect(b, 6, 6);
            QFont fb = taFuente(TaEstilo::subencabezado);
            fb.setWeight(QFont::DemiBold);
            p.setFont(fb);
            p.setPen(TaColor::etiqueta().actual());
            p.drawText(b, Qt::AlignCenter, QStringLiteral("Agregar"));
            derecha = b.left() - 6.08;
            taEstilo(p, TaEstilo::cuerpo, TaColor::etiqueta());
            p.drawText(QRectF(x, t.top(), derecha - x, t.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(etiquetaPersona(f.p), Qt::ElideRight, int(derecha - x)));
            return;
        }
        if (admin) {
            // Same return from card to full row as for "Agregar". With a row 500 wide the button
            // starts at 448.88, so the chips and the name end at 442.8.
            const QRectF b = rectOpciones(t.toAlignedRect().adjusted(-int(kMargen), 0, int(kMargen), 0));
            p.setFont(TaIconos::fuente(16, true));
            p.setPen(TaColor::etiqueta2().actual());
            p.drawText(b, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("ellipsis")));
            derecha = b.left() - 6.08;
        }
        // The chips from the trailing edge: "Creador" last, "Admin" before it.
        QList<std::tuple<QString, std::optional<QString>, TaColor>> chips;
        if (f.admin)
            chips.append({QStringLiteral("Admin"), QStringLiteral("key.fill"), TaColor::marca()});
        if (f.creador)
            chips.append({QStringLiteral("Creador"), std::nullopt, TaColor::morado()});
        // Walked backwards because drawing goes from right to left: "Creador", appended last,
        // takes the edge and "Admin" lands to its left. Someone with both flags shows both chips.
        for (auto it = chips.crbegin(); it != chips.crend(); ++it) {
            const QSizeF s = TaPastilla::medir(std::get<0>(*it), std::get<1>(*it));
            const QRectF c(derecha - s.width(), t.center().y() - s.height() / 2, s.width(), s.height());
            TaPastilla::pintar(p, c, std::get<0>(*it), std::get<1>(*it), std::get<2>(*it), TaPastillaTono::tinte);
            derecha = c.left() - 6.08;
        }
        // A missing job title and one made only of spaces count the same: the name then stands
        // alone, centred in the row.
        const QString puesto = f.p.puesto ? f.p.puesto->trimmed() : QString();
        const QFont fn = taFuente(TaEstilo::cuerpo), fp = taFuente(TaEstilo::nota);
        const double hn = QFontMetricsF(fn).height(), hp = QFontMetricsF(fp).height();
        // Height of the text block, used to centre it. If the fonts measured 17 and 14, the block
        // would be 17 + 1 + 14 = 32 and start 4 px below the top of a 40 px row.
        const double alto = hn + (puesto.isEmpty() ? 0 : 1 + hp);
        double y = t.center().y() - alto / 2;
        taEstilo(p, TaEstilo::cuerpo, TaColor::etiqueta());
        p.drawText(QRectF(x, y, derecha - x, hn), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(f.p.nombreVisible(), Qt::ElideRight, int(derecha - x)));
        if (!puesto.isEmpty()) {
            y += hn + 1;
            taEstilo(p, TaEstilo::nota, TaColor::etiqueta2());
            p.drawText(QRectF(x, y, derecha - x, hp), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(puesto, Qt::ElideRight, int(derecha - x)));
        }
    }

private:
    // Held by reference, so the model has to live as long as the delegate.
    const ModeloFilasMiembros &m_modelo;
};

MiembrosEspacioSheet::MiembrosEspacioSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hojaMiembros"));
    setWindowTitle(QStringLiteral("Integrantes"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_cabecera = new CabeceraHojaTrabajo(QStringLiteral("Integrantes"), QStringLiteral(" "), QStringLiteral("person.2.fill"),
                                         TaColor::marca(), this);
    v->addWidget(m_cabecera);
    m_paginas = new QStackedWidget(this);
    auto *pagina = new QWidget(m_paginas);
    auto *vp = new QVBoxLayout(pagina);
    vp->setContentsMargins(0, 6, 0, 0);
    m_lista = listaFilasHoja(pagina, QStringLiteral("miembros.lista"), this, m_modelo, m_delegado);
    connect(m_lista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocarBusqueda(); });
    // A photo of a listed person arrived: the list shows it.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this](const QUrl &url) {
        // Compared as URLs and stopped at the first match, because one update repaints the whole
        // viewport, including other rows with the same photo. Photos of people not listed cause no
        // repaint.
        for (const ModeloFilasMiembros::Fila &f : m_modelo->filas())
            if (f.p.fotoUrl && QUrl(*f.p.fotoUrl) == url) {
                m_lista->viewport()->update();
                return;
            }
    });
    // The search field rides on its row of the list (the list's rows are painted).
    m_busqueda = new QLineEdit(m_lista->viewport());
    m_busqueda->setObjectName(QStringLiteral("miembros.buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar en el directorio…"));
    m_busqueda->setAccessibleName(QStringLiteral("Buscar en el directorio…"));
    m_busqueda->setClearButtonEnabled(true);
    m_busqueda->setMaxLength(120);
    m_busqueda->hide();
    // Typing rebuilds all the rows. The field survives this with its text and focus because it is
    // a child of the viewport and not part of the model.
    connect(m_busqueda, &QLineEdit::textChanged, this, [this] { refrescar(); });
    vp->addWidget(m_lista);
    m_paginas->addWidget(pagina);
    m_noDisponible = new NoDisponibleTrabajo(kSinEspacio, QStringLiteral("square.grid.2x2"), kSinEspacioDetalle, m_paginas);
    m_paginas->addWidget(m_noDisponible);
    v->addWidget(m_paginas, 1);

    // As in the notice sheet, both footer actions close through `reject` and only one button is
    // left visible.
    auto *pie = new PieHojaTrabajo(QStringLiteral("Listo"), true, [this] { reject(); }, [this] { reject(); }, this);
    pie->cancelar()->hide();
    m_nota = new QLabel(QStringLiteral("Solo un admin del espacio puede cambiar los integrantes."), pie);
    m_nota->setObjectName(QStringLiteral("miembros.nota"));
    taEstilo(m_nota, TaEstilo::nota, TaColor::etiqueta3());
    // Index 0 puts the note at the leading end of the footer. The cast requires the footer's
    // layout to be a QHBoxLayout.
    static_cast<QHBoxLayout *>(pie->layout())->insertWidget(0, m_nota);
    v->addWidget(pie);
    taHoja(this, TaHoja::grande);
}

// True while the last `fijar` brought a space; false also before the first one.
bool MiembrosEspacioSheet::disponible() const
{
    return m_espacio.has_value();
}

// Called on each change of the model, so equal data is skipped to avoid rebuilding the list for
// nothing. The row count test lets the first call through even if its data equals the initial
// values, for example no space and no people. Once filled with a space, the list has at least two
// rows: the header and a member or the empty text.
void MiembrosEspacioSheet::fijar(const std::optional<Espacio> &espacio, const QList<Persona> &personas, bool puedoAdministrar)
{
    if (espacio == m_espacio && personas == m_personas && puedoAdministrar == m_admin && m_modelo->rowCount() > 0)
        return;
    m_espacio = espacio;
    m_personas = personas;
    m_admin = puedoAdministrar;
    refrescar();
}

void MiembrosEspacioSheet::refrescar()
{
    if (!m_espacio) {
        // Gone while the sheet was open: said in its place.
        m_cabecera->hide();
        // The early return leaves the old rows in the model, hidden behind the other page. If the
        // space comes back, the code below undoes each step taken here: header, title, page and
        // note.
        setWindowTitle(kSinEspacio);
        m_paginas->setCurrentWidget(m_noDisponible);
        m_nota->hide();
        return;
    }
    const Espacio &e = *m_espacio;
    const TaColor color = colorRgbTrabajo(e.color);
    m_cabecera->setColor(color);
    m_cabecera->setSubtitulo(e.nombre);
    m_cabecera->show();
    setWindowTitle(QStringLiteral("Integrantes"));
    m_paginas->setCurrentIndex(0);
    m_nota->setVisible(!m_admin);
    m_delegado->admin = m_admin;
    // The search text goes into the split, so the groups are worked out anew on each keystroke.
    const RepartoMiembros r = repartirMiembros(e, m_personas, m_busqueda->text());
    using F = ModeloFilasMiembros::Fila;
    QList<F> filas;
    F cab;
    cab.tipo = F::cabecera;
    cab.texto = QStringLiteral("EN EL ESPACIO");
    cab.icono = QStringLiteral("person.2.fill");
    cab.color = color;
    cab.conteo = int(r.dentro.size());
    filas.append(cab);
    // Marks the ends of the group that starts at `desde`, from which `paint` takes the rounded
    // corners and `sizeHint` the gap. With three members the rows are header 0, members 1 to 3,
    // header 4 and search 5, so the groups start at 1 and 5. A group of one row gets both marks.
    // It has to run before the next header is appended, or that header would be taken as the last
    // row.
    const auto cerrarGrupo = [&filas](qsizetype desde) {
        if (filas.size() > desde) {
            filas[desde].primera = true;
            filas.last().ultima = true;
        }
    };
    qsizetype desde = filas.size();
    if (r.dentro.isEmpty()) {
        F vacio;
        vacio.tipo = F::vacio;
        vacio.texto = QStringLiteral("Nadie todavía");
        vacio.icono = QStringLiteral("person.badge.plus");
        filas.append(vacio);
    }
    for (const Persona &p : r.dentro) {
        F f;
        f.tipo = F::miembro;
        f.p = p;
        f.admin = e.admins.contains(p.id);
        f.creador = e.creadorUid == p.id;
        filas.append(f);
    }
    cerrarGrupo(desde);
    // Only an administrator gets the directory group. The search row comes first in it, so it
    // takes the card's upper corners, and it is the last row only until the empty text or the
    // candidates follow.
    if (m_admin) {
        F cab2;
        cab2.tipo = F::cabecera;
        cab2.texto = QStringLiteral("AGREGAR DEL DIRECTORIO");
        cab2.icono = QStringLiteral("person.badge.plus");
        cab2.color = TaColor::verde();
        filas.append(cab2);
        desde = filas.size();
        F busca;
        busca.tipo = F::busqueda;
        filas.append(busca);
        if (r.fuera.isEmpty()) {
            F vacio;
            vacio.tipo = F::vacio;
            vacio.texto = vacioDirectorioEspacio(m_busqueda->text());
            // A search of only spaces counts as no search: the check mark then stands for nobody
            // left to add, the magnifying glass for a search without results.
            vacio.icono = m_busqueda->text().trimmed().isEmpty() ? QStringLiteral("checkmark.circle") : QStringLiteral("magnifyingglass");
            filas.append(vacio);
        }
        for (const Persona &p : r.fuera) {
            F f;
            f.tipo = F::candidato;
            f.p = p;
            filas.append(f);
        }
        cerrarGrupo(desde);
    }
    // The scroll position is read before the rows are replaced and put back afterwards, so typing
    // or a change in the store doesn't throw the user back to the top. Qt limits the value to the
    // scroll bar's range if the list became shorter.
    const int desplazado = m_lista->verticalScrollBar()->value();
    m_modelo->fijar(std::move(filas));
    m_lista->verticalScrollBar()->setValue(desplazado);
    // Comes before `colocarBusqueda`, which needs the new rows and has the last word: it hides the
    // field if its row isn't there.
    m_busqueda->setVisible(m_admin);
    colocarBusqueda();
}

// Lays the line edit over its painted row. It runs after each refresh, scroll and resize of the
// viewport, since the row's rectangle changes with all three.
void MiembrosEspacioSheet::colocarBusqueda()
{
    const int fila = m_modelo->filaBusqueda();
    if (fila < 0) {
        m_busqueda->hide();
        return;
    }
    // Qt may put off the layout after the rows change; forcing it makes `visualRect` answer for
    // the new rows and not for the earlier ones.
    m_lista->doItemsLayout();
    const QRectF t = DelegadoMiembros::tarjeta(m_lista->visualRect(m_modelo->index(fila)));
    // The row of 42 less 6.08 above and below leaves 29.84, which rounding outwards to whole
    // pixels turns into 30.
    m_busqueda->setGeometry(t.adjusted(9.12, 6.08, -9.12, -6.08).toAlignedRect());
}

// One text per row in list order, except the search row, which adds none; past it, positions here
// are one less than in the model. A member with both flags reads "Nombre [Admin, Creador]", a
// candidate starts with "+ ".
QStringList MiembrosEspacioSheet::textosFilas() const
{
    QStringList l;
    for (const ModeloFilasMiembros::Fila &f : m_modelo->filas()) {
        switch (f.tipo) {
        case ModeloFilasMiembros::Fila::cabecera:
            l.append(f.conteo ? f.texto + QLatin1Char(' ') + QString::number(*f.conteo) : f.texto);
            break;
        case ModeloFilasMiembros::Fila::miembro: {
            QStringList chips;
            if (f.admin)
                chips.append(QStringLiteral("Admin"));
            if (f.creador)
                chips.append(QStringLiteral("Creador"));
            l.append(f.p.nombreVisible() + (chips.isEmpty() ? QString() : QStringLiteral(" [") + chips.join(QStringLiteral(", ")) + QLatin1Char(']')));
            break;
        }
        case ModeloFilasMiembros::Fila::candidato:
            l.append(QStringLiteral("+ ") + etiquetaPersona(f.p));
            break;
        case ModeloFilasMiembros::Fila::vacio:
            l.append(f.texto);
            break;
        case ModeloFilasMiembros::Fila::busqueda:
            break;
        }
    }
    return l;
}

// In viewport coordinates. Empty when the person isn't a listed member or the user can't
// administer; an empty rectangle contains no point, so `eventFilter` needs no permission test of
// its own.
QRect MiembrosEspacioSheet::rectOpciones(const QString &uid) const
{
    const int i = m_modelo->filaDe(uid, ModeloFilasMiembros::Fila::miembro);
    if (i < 0 || !m_admin)
        return {};
    QRect r = m_lista->visualRect(m_modelo->index(i));
    if (m_modelo->fila(i).ultima)
        r.setHeight(r.height() - 12);
    return DelegadoMiembros::rectOpciones(r).toAlignedRect();
}

// Needs no admin test, because candidate rows exist only when the user administers the space.
QRect MiembrosEspacioSheet::rectAgregar(const QString &uid) const
{
    const int i = m_modelo->filaDe(uid, ModeloFilasMiembros::Fila::candidato);
    if (i < 0)
        return {};
    QRect r = m_lista->visualRect(m_modelo->index(i));
    if (m_modelo->fila(i).ultima)
        r.setHeight(r.height() - 12);
    return DelegadoMiembros::rectAgregar(r).toAlignedRect();
}

// Adds nothing without a space or the right to administer it. The creator can gain or lose the
// admin role here, but the entry to remove them from the space isn't offered. The actions keep a
// copy of the id, since the rows may be replaced while the menu is open.
void MiembrosEspacioSheet::llenarMenu(QMenu *menu, const QString &uid)
{
    if (!m_espacio || !m_admin)
        return;
    const bool esAdmin = m_espacio->admins.contains(uid);
    const auto icono = [](const QString &s, const QColor &c) { return TaIconos::icono(s, c); };
    menu->addAction(icono(esAdmin ? QStringLiteral("key") : QStringLiteral("key.fill"), TaColor::etiqueta().actual()),
                    esAdmin ? QStringLiteral("Quitar admin") : QStringLiteral("Hacer admin"), this, [this, uid] {
                        if (onAlternarAdmin)
                            onAlternarAdmin(uid);
                    });
    if (m_espacio->creadorUid != uid) {
        QAction *q = menu->addAction(icono(QStringLiteral("person.badge.minus"), TaColor::rojo().actual()),
                                     QStringLiteral("Quitar del espacio"), this, [this, uid] {
                                         if (onQuitar)
                                             onQuitar(uid);
                                     });
        q->setProperty("destructiva", true);
    }
}

bool MiembrosEspacioSheet::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_lista->viewport())
        return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::Resize) {
        colocarBusqueda();
    } else if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint pos = me->position().toPoint();
        const QModelIndex i = m_lista->indexAt(pos);
        // At most one of the two gets an id, copied out of the row. The callbacks can change the
        // store and so rebuild the rows, after which a reference into the old ones would be
        // invalid.
        QString opciones, agregar;
        if (i.isValid()) {
            const ModeloFilasMiembros::Fila &f = m_modelo->fila(i.row());
            if (f.tipo == ModeloFilasMiembros::Fila::miembro && rectOpciones(f.p.id).contains(pos))
                opciones = f.p.id;
            else if (f.tipo == ModeloFilasMiembros::Fila::candidato && rectAgregar(f.p.id).contains(pos))
                agregar = f.p.id;
        }
        m_lista->viewport()->setCursor(opciones.isEmpty() && agregar.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (e->type() == QEvent::MouseMove) {
            // A non-empty `opciones` implies a valid index, so the row can be read without another
            // check. Elsewhere the empty text clears the tooltip.
            const QString ayuda = opciones.isEmpty() ? QString() : QStringLiteral("Opciones de ") + m_modelo->fila(i.row()).p.nombre;
            m_lista->viewport()->setToolTip(ayuda);
        } else if (me->button() == Qt::LeftButton) {
            if (!agregar.isEmpty()) {
                // The click is consumed even if no callback is set, so the list doesn't handle the
                // release as well.
                if (onAgregar)
                    onAgregar(agregar);
                return true;
            }
            if (!opciones.isEmpty()) {
                // `popup` returns at once and the menu stays open on its own, so it has to live on
                // the heap and delete itself when closed.
                auto *menu = new QMenu(this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                llenarMenu(menu, opciones);
                menu->popup(m_lista->viewport()->mapToGlobal(rectOpciones(opciones).bottomLeft()));
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void MiembrosEspacioSheet::reject()
{
    if (onCerrar)
        onCerrar();
    QDialog::reject();
}

// --- the router's sheets of a space -----------------------------------------------------------

QDialog *hojaEspacioTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    using T = HojaTrabajo::Tipo;
    // Kinds of sheet that don't belong to a space give a null pointer, so the caller has to check
    // the result. For the kinds accepted here a dialog is always returned.
    if (h.tipo != T::nuevoEvento && h.tipo != T::nuevoHito && h.tipo != T::nuevoRiesgo && h.tipo != T::nuevoGrupo &&
        h.tipo != T::miembrosEspacio)
        return nullptr;
    // A copy and not a pointer into the store's list, which may change while the sheet is open.
    std::optional<Espacio> espacio;
    for (const Espacio &e : m.espacios().espacios())
        if (e.id == h.ref) {
            espacio = e;
            break;
        }
    QDialog *d = nullptr;
    if (!espacio) {
        d = new HojaNoDisponible(kSinEspacio, kSinEspacioDetalle, QStringLiteral("square.grid.2x2"), padre);
    } else if (h.tipo == T::miembrosEspacio) {
        auto *s = new MiembrosEspacioSheet(padre);
        // The sheet's callbacks can run after the model is gone; the QPointer then turns null and
        // they do nothing.
        QPointer<TrabajoModelo> modelo(&m);
        const QString id = h.ref;
        // The space as the store holds it now, each time the store moves.
        const auto actual = [modelo, id]() -> std::optional<Espacio> {
            if (modelo)
                for (const Espacio &e : modelo->espacios().espacios())
                    if (e.id == id)
                        return e;
            return std::nullopt;
        };
        // Without a model the sheet keeps its last content. With a model but no space, `fijar`
        // receives an empty value and the sheet switches to its unavailable page; the `e &&` keeps
        // the permission test from reading that empty value.
        const auto llenar = [s, modelo, actual] {
            if (!modelo)
                return;
            const std::optional<Espacio> e = actual();
            s->fijar(e, modelo->personasOrdenadas(), e && administraEspacioTrabajo(*e, modelo->miUid()));
        };
        // Fills the sheet before it is returned, without waiting for the first change. The
        // connection uses the sheet as its context, so Qt drops it when the sheet is destroyed and
        // the captured `s` isn't used afterwards.
        llenar();
        QObject::connect(&m, &TrabajoModelo::cambio, s, llenar);
        // Each change is decided on the store's current copy of the space.
        s->onAgregar = [modelo, actual](const QString &uid) {
            if (const auto e = actual())
                modelo->espacios().agregarMiembro(*e, uid);
        };
        s->onQuitar = [modelo, actual](const QString &uid) {
            if (const auto e = actual())
                modelo->espacios().quitarMiembro(*e, uid);
        };
        s->onAlternarAdmin = [modelo, actual](const QString &uid) {
            if (const auto e = actual())
                modelo->espacios().alternarAdmin(*e, uid);
        };
        d = s;
    } else {
        QPointer<TrabajoModelo> modelo(&m);
        // The callbacks run long after this function has returned, so they capture this copy by
        // value.
        const Espacio esp = *espacio;
        // Each editor closes once its writer took the values; one that could not write says why
        // and stays open.
        const auto terminar = [](MarcoEditorTrabajo *hoja, const std::optional<QString> &fallo) {
            if (fallo)
                hoja->mostrarError(*fallo);
            else
                hoja->accept();
        };
        switch (h.tipo) {
        case T::nuevoEvento: {
            auto *e = new EditorEventoSheet(m.dia(), padre);
            e->onGuardar = [e, modelo, esp, terminar](const QString &t, const QDateTime &f, const QString &tipo) {
                if (modelo)
                    terminar(e, crearEventoTrabajo(*modelo, esp, t, f, tipo));
            };
            e->setCancelar([e] { e->reject(); });
            d = e;
            break;
        }
        case T::nuevoHito: {
            auto *e = new EditorHitoSheet(padre);
            e->onGuardar = [e, modelo, esp, terminar](const QString &t, const std::optional<QDateTime> &f) {
                if (modelo)
                    terminar(e, agregarHitoTrabajo(*modelo, esp, t, f));
            };
            e->setCancelar([e] { e->reject(); });
            d = e;
            break;
        }
        case T::nuevoRiesgo: {
            auto *e = new EditorRiesgoSheet(padre);
            e->onGuardar = [e, modelo, esp, terminar](const QString &t, const QString &nivel) {
                if (modelo)
                    terminar(e, agregarRiesgoTrabajo(*modelo, esp, t, nivel));
            };
            e->setCancelar([e] { e->reject(); });
            d = e;
            break;
        }
        // Only `nuevoGrupo` can arrive here: the test at the top let five kinds through, members
        // took the branch above and the other three have their own case.
        default: {
            auto *e = new EditorGrupoSheet(esp.nombre, padre);
            e->onGuardar = [e, modelo, esp, terminar](const QString &n) {
                if (modelo)
                    terminar(e, crearGrupoTrabajo(*modelo, esp, n));
            };
            e->setCancelar([e] { e->reject(); });
            d = e;
            break;
        }
        }
    }
    taHojaDeVentana(d);
    return d;
}

/*
 * Builds the recognition sheet: a searchable column of people, a column with the grid of values
 * and the message, and a footer line that names the chosen person. The state is two strings,
 * m_paraId and m_tipo; clicks on a row or a cell change them and then run refrescar, which brings
 * the note, the footer line and the publish button into step with them. Typing in the search runs
 * filtrar, which hides rows without removing them and leaves the chosen person alone. With no
 * members the columns are never built, so their pointers stay null and the methods that run in
 * both cases check them.
 */
#include "feed/muro/cultura/HojaReconocerMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"

#include "kit/SelectorGente.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QAbstractTextDocumentLayout>
#include <QVBoxLayout>

namespace {

// Roles under which the constructor stores each row's data: the id is read back for the selection
// and by filtrados, the other two by the delegate.
constexpr int kRolId = Qt::UserRole;
constexpr int kRolPuesto = Qt::UserRole + 1;
constexpr int kRolFoto = Qt::UserRole + 2;

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor grisSeccion() { return taDinamico(0xFF78787C, 0xFF86868A); }

// Drops the alpha byte, so 0x80FF0000 comes out as fully opaque red.
QColor opaco(quint32 argb) { return QColor(qRed(argb), qGreen(argb), qBlue(argb)); }

// Plain text format keeps QLabel from reading the heading as rich text.
QLabel *seccion(const QString &texto, QWidget *padre)
{
    auto *l = new QLabel(texto, padre);
    l->setTextFormat(Qt::PlainText);
    taEstilo(l, TaEstilo::seccion, grisSeccion());
    return l;
}

// A person's row: the 24-point avatar, the name and, when there is one, the job title under it;
// the chosen row is filled with the brand colour and its texts turn white.
class DelegadoPersonaRecon : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole row itself, without the base class. The painter is shared with the view's
    // other rows, hence the save and restore around the changes to pen, brush and font.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        const bool elegida = opcion.state & QStyle::State_Selected;
        if (elegida) {
            p->setPen(Qt::NoPen);
            p->setBrush(TaColor::marca().actual());
            p->drawRoundedRect(QRectF(r).adjusted(2, 1, -2, -1), 6, 6);
        } else {
            DelegadoGente::pintarFondo(p, opcion);
        }
        const QString nombre = i.data(Qt::DisplayRole).toString();
        TaDatosAvatar datos;
        // Seed, initials and colour all come from the name, not from the id, so two people with
        // the same name and no photo are given the same avatar data.
        datos.semilla = nombre;
        datos.iniciales = feedIniciales(nombre);
        datos.color = TaColor(opaco(feedColorInt(nombre)));
        const QString foto = i.data(kRolFoto).toString();
        // A person without a photo is passed as an invalid QVariant instead of an empty string.
        const QRectF disco = DelegadoGente::pintarAvatar(p, r, 24, datos, foto.isEmpty() ? QVariant() : QVariant(foto));
        const int x = int(disco.right()) + 8;
        // Width left for the texts with 10 free at the right edge: if the disc ends at 34, x is
        // 42, and a row whose right() is 249 leaves 197. In a very narrow row it stops at 0
        // instead of going negative.
        const int ancho = std::max(0, r.right() - 10 - x);
        const QString puesto = i.data(kRolPuesto).toString();
        const QFont fNombre = taFuente(TaEstilo::cuerpo);
        const QFont fPuesto = taFuente(TaEstilo::nota);
        const QFontMetrics mn(fNombre), mp(fPuesto);
        const int alto = mn.height() + (puesto.isEmpty() ? 0 : mp.height());
        // Centres the block of one or two lines. In a row 38 high starting at 0 the centre is 18,
        // so a block of 30 starts at 18 - 15 + 1 = 4.
        int y = r.center().y() - alto / 2 + 1;
        p->setFont(fNombre);
        p->setPen(elegida ? QColor(Qt::white) : TaColor::etiqueta().actual());
        p->drawText(QRect(x, y, ancho, mn.height()), Qt::AlignLeft | Qt::AlignVCenter, mn.elidedText(nombre, Qt::ElideRight, ancho));
        if (!puesto.isEmpty()) {
            y += mn.height();
            p->setFont(fPuesto);
            p->setPen(elegida ? QColor(Qt::white) : gris().actual());
            p->drawText(QRect(x, y, ancho, mp.height()), Qt::AlignLeft | Qt::AlignVCenter, mp.elidedText(puesto, Qt::ElideRight, ancho));
        }
        p->restore();
    }
    // The height is the same with and without a job title; the list is set to uniform item sizes
    // and depends on that.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 38}; }
};

} // namespace

bool feedReconocerCoincide(const FeedMiembro &m, const QString &busca)
{
    const QString q = taSinBlancosNiTabs(busca);
    if (q.isEmpty())
        return true;
    // The search has to lie whole within one field: "Ana ventas" does not find a person named
    // "Ana" whose job title is "Ventas".
    return m.nombre.contains(q, Qt::CaseInsensitive) || m.puesto.contains(q, Qt::CaseInsensitive) ||
           m.area.contains(q, Qt::CaseInsensitive);
}

// --- a value of the grid -------------------------------------------------------------------------

FeedCeldaTipoRecon::FeedCeldaTipoRecon(const FeedTipoRecon &tipo, QWidget *parent)
    : QAbstractButton(parent), m_id(QString::fromUtf8(tipo.id)), m_emoji(QString::fromUtf8(tipo.emoji)),
      m_label(QString::fromUtf8(tipo.label)), m_color(opaco(tipo.argb))
{
    setObjectName(QStringLiteral("tipo") + m_id);
    setToolTip(m_label);
    // The button never gets a text of its own, since paintEvent draws the label, so assistive
    // tools need the name given here.
    setAccessibleName(m_label);
    setCursor(Qt::PointingHandCursor);
    // The sheet's column is 270 wide with a gap of 6, which gives two cells of 132 and keeps them
    // above this minimum.
    setMinimumWidth(118);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FeedCeldaTipoRecon::fijarElegida(bool elegida)
{
    // elegirTipo calls this on every cell at each choice; the check limits the repaint to the
    // cells whose state changes.
    if (elegida == m_elegida)
        return;
    m_elegida = elegida;
    update();
}

QSize FeedCeldaTipoRecon::sizeHint() const
{
    // Both fonts are measured because the emoji and the label use different ones and the taller
    // decides the height.
    const QFontMetrics fm(taFuente(TaEstilo::nota));
    const QFontMetrics fe(taFuente(TaEstilo::cuerpo));
    return {118, std::max(fm.height(), fe.height()) + 10};
}

void FeedCeldaTipoRecon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor color(m_color);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(color).actual());
    p.drawPath(TaPintura::redondeado(r, 10));
    if (m_elegida) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_color, 2));
        // A pen 2 wide is centred on its path, so moving the path in by 1 keeps the outline inside
        // the tinted shape. The radius drops from 10 to 9 to follow the same curve.
        p.drawPath(TaPintura::redondeado(r.adjusted(1, 1, -1, -1), 9));
    }
    QRectF c = r.adjusted(8, 5, -8, -5);
    QFont fe = taFuente(TaEstilo::cuerpo);
    p.setFont(fe);
    p.setPen(TaColor::etiqueta().actual());
    const double anchoEmoji = QFontMetricsF(fe).horizontalAdvance(m_emoji);
    p.drawText(QRectF(c.left(), c.top(), anchoEmoji, c.height()), Qt::AlignLeft | Qt::AlignVCenter, m_emoji);
    // The label starts 5 after the emoji's measured width; the clamp keeps the rectangle from
    // having a negative width when the emoji takes all the room.
    const QRectF t(c.left() + anchoEmoji + 5, c.top(), std::max(0.0, c.width() - anchoEmoji - 5), c.height());
    QFont fl = taFuente(TaEstilo::nota);
    fl.setWeight(QFont::DemiBold);
    // One line, shrinking to as little as 0.8 of its size before it is cut.
    const double base = fl.pointSizeF();
    // Tries 1.0, 0.95, 0.9, 0.85 and 0.8 of the base size, so a font of 10 points goes down to 8.
    // Repeated subtraction can land a hair under 0.8, and the 1e-9 keeps that last step in. If
    // none fits, the font stays at the smallest size and elidedText below cuts the label.
    for (double f = 1.0; f >= 0.8 - 1e-9; f -= 0.05) {
        fl.setPointSizeF(base * f);
        if (QFontMetricsF(fl).horizontalAdvance(m_label) <= t.width())
            break;
    }
    p.setFont(fl);
    p.setPen(TaColor::textoBadge(color).actual());
    p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(fl).elidedText(m_label, Qt::ElideRight, int(t.width())));
}

// --- the sheet -----------------------------------------------------------------------------------

FeedReconocerSheet::FeedReconocerSheet(QList<FeedMiembro> miembros, bool puedeNombrarEmpleado, const QString &mes,
                                       AlReconocer onReconocer, QWidget *parent)
    : HojaMuro(QStringLiteral("hojaReconocer"), QStringLiteral("Reconocer a un compañero"),
               QStringLiteral("Publicar reconocimiento"), parent),
      m_miembros(std::move(miembros)), m_onReconocer(std::move(onReconocer))
{
    layout()->setContentsMargins(20, 20, 20, 20);
    // The header belongs to the base sheet and is looked up by type; without one the subtitle is
    // simply left out.
    if (auto *cab = findChild<FeedCabeceraHoja *>()) {
        cab->subtitulo()->setText(QStringLiteral("El reconocimiento se publica en el feed para todo el equipo."));
        cab->subtitulo()->show();
    }

    if (m_miembros.isEmpty()) {
        VacioLista v = vacioLista(QStringLiteral("person.2"), this);
        m_sinCompaneros = v.caja;
        m_sinCompaneros->setObjectName(QStringLiteral("sinCompaneros"));
        v.titulo->setText(QStringLiteral("Sin compañeros"));
        v.detalle->setText(QStringLiteral("No hay personas activas en esta empresa."));
        m_sinCompaneros->setMinimumHeight(240);
        caja()->addWidget(m_sinCompaneros, 1);
    } else {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        // Who.
        auto *gente = new QWidget(this);
        gente->setFixedSize(250, 320);
        auto *vg = new QVBoxLayout(gente);
        vg->setContentsMargins(0, 0, 0, 0);
        vg->setSpacing(6);
        vg->addWidget(seccion(QStringLiteral("¿A QUIÉN RECONOCES?"), gente));
        m_busqueda = new FeedCampoBusqueda(QStringLiteral("Buscar persona…"), true, gente);
        m_busqueda->setObjectName(QStringLiteral("buscarPersona"));
        m_busqueda->setFixedHeight(24);
        vg->addWidget(m_busqueda);
        m_pilaGente = new QStackedWidget(gente);
        m_lista = new QListWidget(m_pilaGente);
        m_lista->setObjectName(QStringLiteral("personas"));
        m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
        // setItemDelegate does not take ownership, so the list is also made the delegate's parent.
        m_lista->setItemDelegate(new DelegadoPersonaRecon(m_lista));
        m_lista->setMouseTracking(true);
        m_lista->setUniformItemSizes(true);
        m_lista->setFrameShape(QFrame::NoFrame);
        m_lista->viewport()->setAutoFillBackground(false);
        // Row i has to stay member i of m_miembros, because filtrar pairs them by index. Sorting
        // the list or adding other rows would hide the wrong people.
        for (const FeedMiembro &x : std::as_const(m_miembros)) {
            // Giving the list to the item's constructor appends the row and makes the list its
            // owner.
            auto *it = new QListWidgetItem(x.nombre, m_lista);
            it->setData(kRolId, x.id);
            it->setData(kRolPuesto, x.puesto);
            it->setData(kRolFoto, x.fotoUrl);
            // The row may cut both texts, so the tooltip carries them whole.
            it->setToolTip(x.puesto.isEmpty() ? x.nombre : x.nombre + QStringLiteral(" · ") + x.puesto);
        }
        DelegadoGente::seguirFotos(m_lista);
        m_pilaGente->addWidget(m_lista);
        VacioLista v = vacioLista(QStringLiteral("magnifyingglass"), m_pilaGente);
        m_sinResultados = v.caja;
        m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
        m_tituloSinResultados = v.titulo;
        v.detalle->setText(QStringLiteral("Revisa la ortografía o prueba con otra búsqueda."));
        m_pilaGente->addWidget(m_sinResultados);
        vg->addWidget(m_pilaGente, 1);
        fila->addWidget(gente, 0, Qt::AlignTop);

        // What and why.
        auto *valor = new QWidget(this);
        valor->setFixedSize(270, 320);
        auto *vv = new QVBoxLayout(valor);
        vv->setContentsMargins(0, 0, 0, 0);
        vv->setSpacing(8);
        vv->addWidget(seccion(QStringLiteral("VALOR"), valor));
        auto *rejilla = new QGridLayout;
        rejilla->setHorizontalSpacing(6);
        rejilla->setVerticalSpacing(6);
        for (const FeedTipoRecon &t : kFeedTiposRecon) {
            // Leaving the cell out is what keeps this value from those without the permission: the
            // sheet has no other way to choose it.
            if (QString::fromUtf8(t.id) == QStringLiteral("EmpleadoMes") && !puedeNombrarEmpleado)
                continue;
            auto *celda = new FeedCeldaTipoRecon(t, valor);
            // Counts the cells already made, not the types visited, so a skipped type leaves no
            // hole. The fourth cell has n = 3 and goes to row 1, column 1.
            const int n = int(m_celdas.size());
            rejilla->addWidget(celda, n / 2, n % 2);
            m_celdas.append(celda);
            connect(celda, &QAbstractButton::clicked, this, [this, id = celda->id()] { elegirTipo(id); });
        }
        vv->addLayout(rejilla);
        vv->addSpacing(4);
        vv->addWidget(seccion(QStringLiteral("¿POR QUÉ?"), valor));
        m_mensaje = HojasMuro::campoTexto(valor, QStringLiteral("Escribe un mensaje (opcional)"), HojasMuro::kTopeTexto);
        m_mensaje->setObjectName(QStringLiteral("mensaje"));
        m_mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // From three lines to six, following the text.
        auto ajustar = [this] {
            const QFontMetrics fm(m_mensaje->font());
            // The layout of a QPlainTextEdit gives its document height in lines, not pixels. One
            // line therefore counts as 3, and nine count as 6 with the scroll bar showing the
            // rest.
            const int lineas = std::clamp(int(m_mensaje->document()->documentLayout()->documentSize().height()), 3, 6);
            m_mensaje->setFixedHeight(lineas * fm.lineSpacing() + 2 * m_mensaje->frameWidth() +
                                      int(2 * m_mensaje->document()->documentMargin()));
        };
        connect(m_mensaje, &QPlainTextEdit::textChanged, this, ajustar);
        // Nothing has been typed yet, so textChanged has not fired and the starting height has to
        // be set by hand.
        ajustar();
        vv->addWidget(m_mensaje);
        auto *notaCaja = new QWidget(valor);
        notaCaja->setObjectName(QStringLiteral("notaEmpleado"));
        auto *hn = new QHBoxLayout(notaCaja);
        hn->setContentsMargins(0, 0, 0, 0);
        hn->setSpacing(4);
        const TaColor naranja = TaColor::textoBadge(taDinamico(0xFFFF9230, 0xFFFF8D28));
        auto *corona = new QLabel(notaCaja);
        corona->setPixmap(TaIconos::icono(QStringLiteral("crown.fill"), naranja.actual(), 10).pixmap(12, 12));
        hn->addWidget(corona, 0, Qt::AlignTop);
        m_nota = new QLabel(QStringLiteral("Además lo nombrará Empleado del mes de ") + mes + QLatin1Char('.'), notaCaja);
        m_nota->setTextFormat(Qt::PlainText);
        m_nota->setWordWrap(true);
        taEstilo(m_nota, TaEstilo::nota, naranja);
        hn->addWidget(m_nota, 1);
        // refrescar shows and hides this box through m_nota's parent, so that the crown goes with
        // the text; m_nota must remain its direct child.
        notaCaja->hide();
        vv->addWidget(notaCaja);
        vv->addStretch(1);
        fila->addWidget(valor, 0, Qt::AlignTop);
        fila->addStretch(1);
        caja()->addLayout(fila);

        connect(m_busqueda, &QLineEdit::textChanged, this, &FeedReconocerSheet::filtrar);
        // An empty selection leaves m_paraId as it was, so the person chosen earlier remains the
        // one to be published.
        connect(m_lista, &QListWidget::itemSelectionChanged, this, [this] {
            const QList<QListWidgetItem *> sel = m_lista->selectedItems();
            if (!sel.isEmpty())
                m_paraId = sel.first()->data(kRolId).toString();
            refrescar();
        });
    }

    // The footer's "Para …" line, leading, before the buttons.
    m_para = new QLabel(this);
    // Made outside the branches above because refrescar uses it without a check, also when there
    // are no members.
    m_para->setObjectName(QStringLiteral("para"));
    m_para->setTextFormat(Qt::PlainText);
    taEstilo(m_para, TaEstilo::nota, gris());
    m_para->hide();
    // Takes the last item of the base sheet's layout to be the row of buttons. If either cast
    // fails, the line is not placed in the footer.
    if (auto *v = qobject_cast<QVBoxLayout *>(layout()))
        if (auto *botones = qobject_cast<QHBoxLayout *>(v->itemAt(v->count() - 1)->layout()))
            botones->insertWidget(0, m_para);

    connect(botonPrincipal(), &QPushButton::clicked, this, &FeedReconocerSheet::publicar);
    // Outlines the default value's cell and, through refrescar, disables publishing until somebody
    // is picked. It has to come after the cells, the note and m_para exist.
    elegirTipo(m_tipo);
    taHoja(this, TaHoja::grande);
    // As tall as its two columns ask, within the class's bounds: the ideal height left a third
    // of the sheet empty under them.
    const TaMarcoHoja marco = taMarcoHoja(TaHoja::grande);
    resize(width(), std::clamp(layout()->minimumSize().height(), marco.minimo.height(), marco.ideal.height()));
}

QStringList FeedReconocerSheet::filtrados() const
{
    QStringList ids;
    if (!m_lista)
        return ids;
    // Reads the hidden flags that filtrar left instead of searching again.
    for (int i = 0; i < m_lista->count(); ++i)
        if (!m_lista->item(i)->isHidden())
            ids << m_lista->item(i)->data(kRolId).toString();
    return ids;
}

// Uses the list and the search field unchecked: it is connected only in the branch that creates
// them.
void FeedReconocerSheet::filtrar()
{
    const QString busca = m_busqueda->text();
    int visibles = 0;
    for (int i = 0; i < m_lista->count(); ++i) {
        const bool sale = feedReconocerCoincide(m_miembros.at(i), busca);
        m_lista->item(i)->setHidden(!sale);
        visibles += sale;
    }
    const bool sinNadie = visibles == 0 && !taSinBlancosNiTabs(busca).isEmpty();
    // The title quotes the search as typed, not trimmed.
    if (sinNadie)
        m_tituloSinResultados->setText(QStringLiteral("Sin resultados para «%1»").arg(busca));
    m_pilaGente->setCurrentWidget(sinNadie ? m_sinResultados : static_cast<QWidget *>(m_lista));
}

void FeedReconocerSheet::elegirTipo(const QString &id)
{
    // The constructor passes m_tipo itself, so id may refer to this very member; the
    // self-assignment leaves its value intact for the loop.
    m_tipo = id;
    for (FeedCeldaTipoRecon *c : std::as_const(m_celdas))
        c->fijarElegida(c->id() == id);
    refrescar();
}

// Looks the person up by id on each call; the first match wins. The pointer goes into m_miembros
// and holds only while that list is unchanged. Null means that nobody is chosen or the id is not
// in the list.
const FeedMiembro *FeedReconocerSheet::para() const
{
    if (m_paraId.isEmpty())
        return nullptr;
    for (const FeedMiembro &x : m_miembros)
        if (x.id == m_paraId)
            return &x;
    return nullptr;
}

void FeedReconocerSheet::refrescar()
{
    if (m_nota)
        m_nota->parentWidget()->setVisible(m_tipo == QStringLiteral("EmpleadoMes"));
    const FeedMiembro *x = para();
    m_para->setText(x ? QStringLiteral("Para ") + x->nombre : QString());
    m_para->setVisible(x != nullptr);
    botonPrincipal()->setEnabled(x != nullptr);
}

void FeedReconocerSheet::publicar()
{
    // The message goes as typed; the caller decides what to store of it.
    if (const FeedMiembro *x = para()) {
        // A copy, so the reference handed to the callback does not point into m_miembros.
        const FeedMiembro elegido = *x;
        // Calling an empty std::function would throw, hence the check. The callback runs while the
        // sheet is still open.
        if (m_onReconocer)
            m_onReconocer(elegido, m_tipo, m_mensaje ? m_mensaje->toPlainText() : QString());
    }
    accept();
}

/*
 * Lets the user search a list of members, pick one and name that person employee of the month with
 * a written reason. Each change of the search text runs filtrar, which filters the full list into
 * the model that the delegate paints from. Choosing a row stores the member's id in m_sel, and
 * that id, not the row, is what lasts from one search to the next. pulsarNombrar looks it up again
 * in the full list, hands member and reason to the callback and closes the sheet.
 */
#include "feed/muro/cultura/HojaNombrarEmpleado.h"

#include "feed/FeedFiltros.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

// Keeps the members' order and gives the whole list back for a blank search. The text may stand
// anywhere in the name or in the job title, in either case: "ven" finds both "Ventura" and "Jefe
// de ventas".
QList<FeedMiembro> feedFiltrarMiembros(const QList<FeedMiembro> &miembros, const QString &busca)
{
    const QString q = feedRecortarBusqueda(busca);
    if (q.isEmpty())
        return miembros;
    QList<FeedMiembro> l;
    for (const FeedMiembro &m : miembros)
        if (m.nombre.contains(q, Qt::CaseInsensitive) || m.puesto.contains(q, Qt::CaseInsensitive))
            l.append(m);
    return l;
}

// ---------------------------------------------------------------------------------------------

void FeedModeloPersonas::fijar(const QList<FeedMiembro> &miembros)
{
    // A reset makes the view drop its current row and selection, which is why filtrar selects the
    // chosen person again afterwards.
    beginResetModel();
    m_miembros = miembros;
    endResetModel();
}

// A flat list: a row has no children, so a valid parent gives 0.
int FeedModeloPersonas::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_miembros.size()); }

QVariant FeedModeloPersonas::data(const QModelIndex &indice, int rol) const
{
    // An invalid index, or one beyond the end of a list that has become shorter, gives an empty
    // value instead of reading out of range.
    if (!indice.isValid() || indice.row() >= m_miembros.size())
        return {};
    const FeedMiembro &m = m_miembros.at(indice.row());
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m.nombre;
    case rolPuesto:
        return m.puesto;
    case rolFoto:
        return m.fotoUrl;
    case rolId:
        return m.id;
    default:
        return {};
    }
}

// Returns the first row with that id, or -1 when the current search leaves the member out. Rows
// are only good until the next fijar.
int FeedModeloPersonas::filaDe(const QString &id) const
{
    for (int i = 0; i < m_miembros.size(); ++i)
        if (m_miembros.at(i).id == id)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------

QSize FeedDelegadoPersona::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return QSize(200, 36); }

// Paints the row in full, without the base delegate: background, avatar, name and, if there is
// one, the job title below. Colours are read on each paint, so a repaint is enough to follow a
// change of appearance.
void FeedDelegadoPersona::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const bool sel = opcion.state & QStyle::State_Selected;
    // The background is inset, so neighbouring rows do not touch: a row 36 high gets a fill 34
    // high, with 2 between one fill and the next.
    const QRectF r = QRectF(opcion.rect).adjusted(4, 1, -4, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover, and the texts below turn white to stand out on the brand colour.
    if (sel)
        p->fillPath(TaPintura::redondeado(r, 6), TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual());
    else if (opcion.state & QStyle::State_MouseOver)
        p->fillPath(TaPintura::redondeado(r, 6), TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.06));
    const QString nombre = indice.data(Qt::DisplayRole).toString();
    const QString puesto = indice.data(FeedModeloPersonas::rolPuesto).toString();
    const QRectF avatar(r.left() + 8, r.center().y() - 12, 24, 24);
    // Initials and colour come from the name alone. The photo goes through the shared image cache,
    // whose cargada signal repaints the list.
    TaAvatarCirculo::pintar(*p, avatar,
                            feedDatosAvatar(nombre, feedIniciales(nombre), feedColorInt(nombre), 24,
                                            indice.data(FeedModeloPersonas::rolFoto).toString()),
                            TaCacheImagenes::compartida());
    const QFont fn = taFuente(TaEstilo::cuerpo);
    const QFont fp = TaPintura::fuente(10, QFont::Normal, 0.12);
    const QFontMetricsF mn(fn), mp(fp);
    // What is left between the avatar and the right edge, with 8 of air on each side. In a row 300
    // wide the background runs from 4 to 296 and the avatar from 12 to 36, so the text starts at
    // 44 and has 244; longer texts are elided.
    const double x = avatar.right() + 8, ancho = r.right() - 8 - x;
    // Name and job title are centred as one block. With heights of 17 and 13 the block is 30 and
    // starts 15 above the centre; with no job title the name alone is centred.
    const double alto = mn.height() + (puesto.isEmpty() ? 0 : mp.height());
    double y = r.center().y() - alto / 2;
    p->setFont(fn);
    p->setPen(sel ? QColor(Qt::white) : TaColor::etiqueta().actual());
    p->drawText(QRectF(x, y, ancho, mn.height()), Qt::AlignLeft | Qt::AlignVCenter, mn.elidedText(nombre, Qt::ElideRight, ancho));
    if (!puesto.isEmpty()) {
        y += mn.height();
        p->setFont(fp);
        p->setPen(sel ? QColor(Qt::white) : TaColor::etiqueta2().actual());
        p->drawText(QRectF(x, y, ancho, mp.height()), Qt::AlignLeft | Qt::AlignVCenter, mp.elidedText(puesto, Qt::ElideRight, ancho));
    }
    p->restore();
}

// ---------------------------------------------------------------------------------------------

FeedNombrarEmpleadoSheet::FeedNombrarEmpleadoSheet(const QList<FeedMiembro> &miembros,
                                                   std::function<void(const FeedMiembro &, const QString &)> onNombrar,
                                                   QWidget *parent)
    : QDialog(parent), m_miembros(miembros), m_onNombrar(std::move(onNombrar))
{
    setObjectName(QStringLiteral("hojaNombrarEmpleado"));
    setWindowTitle(QStringLiteral("Empleado del mes"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    v->addWidget(new FeedCabeceraHoja(QStringLiteral("Empleado del mes"),
                                      QStringLiteral("Solo puede haber uno por mes: al nombrar a alguien se retira al anterior."),
                                      QStringLiteral("crown.fill"), this));
    m_busca = new FeedCampoBusqueda(QStringLiteral("Buscar persona…"), true, this);
    m_busca->setObjectName(QStringLiteral("buscarPersona"));
    m_busca->setFixedHeight(24);
    v->addWidget(m_busca);

    m_resultados = new QStackedWidget(this);
    m_resultados->setMinimumHeight(240);
    m_lista = new QListView(m_resultados);
    m_lista->setObjectName(QStringLiteral("listaPersonas"));
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because the delegate's sizeHint is the same for every row; rows of different heights
    // would need this off.
    m_lista->setUniformItemSizes(true);
    // Without tracking, the pointer's moves are reported only with a button down, and the hover
    // fill would not follow it.
    m_lista->setMouseTracking(true);
    m_lista->viewport()->setCursor(Qt::PointingHandCursor);
    m_modelo = new FeedModeloPersonas(this);
    m_lista->setModel(m_modelo);
    // The view does not take ownership of its delegate, so the list is given as its parent to have
    // it deleted.
    m_lista->setItemDelegate(new FeedDelegadoPersona(m_lista));
    m_resultados->addWidget(m_lista);
    m_sinResultados = new QLabel(m_resultados);
    m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
    m_sinResultados->setAlignment(Qt::AlignCenter);
    m_sinResultados->setWordWrap(true);
    // The label repeats what the user typed, so markup in it must show as text.
    m_sinResultados->setTextFormat(Qt::PlainText);
    taEstilo(m_sinResultados, TaEstilo::cuerpo, TaColor::etiqueta2());
    m_resultados->addWidget(m_sinResultados);
    v->addWidget(m_resultados, 1);

    m_razon = new QPlainTextEdit(this);
    m_razon->setObjectName(QStringLiteral("razon"));
    m_razon->setPlaceholderText(QStringLiteral("¿Por qué? (se muestra en la tarjeta)"));
    m_razon->setTabChangesFocus(true);
    v->addWidget(m_razon);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    m_cancelar->setAutoDefault(false);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_nombrar = new QPushButton(QStringLiteral("Nombrar"), this);
    m_nombrar->setObjectName(QStringLiteral("nombrar"));
    m_nombrar->setDefault(true);
    // Off until a row is chosen. From then on it stays on, because nothing clears m_sel.
    m_nombrar->setEnabled(false);
    connect(m_nombrar, &QPushButton::clicked, this, &FeedNombrarEmpleadoSheet::pulsarNombrar);
    botones->addWidget(m_cancelar);
    botones->addWidget(m_nombrar);
    v->addLayout(botones);

    connect(m_busca, &QLineEdit::textChanged, this, &FeedNombrarEmpleadoSheet::filtrar);
    // Connected after setModel, which gives the view a new selection model. An invalid index is
    // ignored, so losing the current row to a search does not lose the person chosen.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) {
            m_sel = i.data(FeedModeloPersonas::rolId).toString();
            m_nombrar->setEnabled(true);
        }
    });
    connect(m_razon, &QPlainTextEdit::textChanged, this, &FeedNombrarEmpleadoSheet::ajustarRazon);
    // The rows are painted on the viewport, so that is the widget to update, not the list.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_lista->viewport(), qOverload<>(&QWidget::update));
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, m_lista->viewport(), qOverload<>(&QWidget::update));
    // First fill: with the search still blank, the list shows everybody.
    filtrar();
    ajustarRazon();
    taHoja(this, TaHoja::chica);
}

bool FeedNombrarEmpleadoSheet::mostrandoSinResultados() const { return m_resultados->currentWidget() == m_sinResultados; }

// Fills the model before looking for the chosen person, since the row depends on the new list. If
// a search hides that person, m_sel stays and "Nombrar" still names them; once the search shows
// them again, their row is selected again.
void FeedNombrarEmpleadoSheet::filtrar()
{
    const QList<FeedMiembro> filtrados = feedFiltrarMiembros(m_miembros, m_busca->text());
    m_modelo->fijar(filtrados);
    // The selection survives a search that hides it.
    if (m_sel)
        if (const int f = m_modelo->filaDe(*m_sel); f >= 0)
            m_lista->setCurrentIndex(m_modelo->index(f));
    // The message needs a search with some text: an empty directory with a blank search shows the
    // empty list instead.
    const bool vacio = filtrados.isEmpty() && !feedRecortarBusqueda(m_busca->text()).isEmpty();
    if (vacio)
        m_sinResultados->setText(QStringLiteral("Sin resultados para «") + m_busca->text() + QStringLiteral("»"));
    // The cast gives both branches a common type, which the conditional needs.
    m_resultados->setCurrentWidget(vacio ? static_cast<QWidget *>(m_sinResultados) : m_lista);
}

void FeedNombrarEmpleadoSheet::ajustarRazon()
{
    // Two lines to four, then it scrolls.
    const QFontMetricsF fm(m_razon->font());
    // An empty reason still gets two lines, three get three, and seven get four with scrolling.
    const int lineas = std::clamp(int(m_razon->document()->lineCount()), 2, 4);
    const double margen = m_razon->document()->documentMargin() * 2 + m_razon->frameWidth() * 2 + 2;
    m_razon->setFixedHeight(int(std::ceil(lineas * fm.lineSpacing() + margen)));
}

void FeedNombrarEmpleadoSheet::pulsarNombrar()
{
    // m_sel holds an id only once a row has been current; without one the sheet stays open.
    if (!m_sel)
        return;
    // The member is looked for in the whole directory handed over, not only what the search shows.
    for (const FeedMiembro &m : m_miembros)
        if (m.id == *m_sel) {
            // The reason goes trimmed and may be empty. The member is a reference into the sheet's
            // own list, so a callback that needs it after the sheet is gone must copy it.
            if (m_onNombrar)
                m_onNombrar(m, m_razon->toPlainText().trimmed());
            break;
        }
    // The callback returns nothing, so the sheet closes without waiting for a result.
    accept();
}

void FeedNombrarEmpleadoSheet::keyPressEvent(QKeyEvent *evento)
{
    // Return names only once somebody is chosen (the reason field keeps its own Return).
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && !m_nombrar->isEnabled()) {
        // Taken here, so the key goes neither to QDialog, which uses it to press the default
        // button, nor on to a parent. Other keys, Escape included, keep the dialog's usual
        // handling.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

/*
 * Shows the wallpaper presets as a grid of painted previews and saves the one the user picks. The
 * constructor fills a model with two roles per row: the id, which selection and saving work with,
 * and the whole preset, which the delegate paints from. Confirming by button or double click runs
 * the same method, which hands the id to the directory and waits for its callback. Success closes
 * the dialog; failure leaves it open with the choice still selected, ready for another try.
 */
#include "chat/HojaFondoChat.h"

#include "kit/FondosChat.h"
#include "model/personas/DirectorioStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Lets a whole preset travel inside a QVariant, as the model stores it and the delegate takes it
// back out.
Q_DECLARE_METATYPE(TaFondoPreset)

namespace {

// Qt::UserRole itself holds the preset's id, so the preset struct goes one role above it.
constexpr int kRolPreset = Qt::UserRole + 1;
constexpr QSize kMuestra(112, 150);
constexpr int kRadio = 12;

// One preview: the wallpaper in a rounded rectangle, two sample bubbles on it and the name below.
class DelegadoFondo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same for every row, which is what lets the view use uniform item sizes. The extra 12 px
    // are the 6 px margin paint() takes off each side: a 124 x 162 cell leaves 112 x 150 to draw
    // in.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return kMuestra + QSize(12, 12);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const TaFondoPreset preset = i.data(kRolPreset).value<TaFondoPreset>();
        // Read at each paint, so a repaint after a change of appearance picks up the new colours.
        const bool oscuro = TaApariencia::compartida().oscuro();
        const bool elegido = op.state.testFlag(QStyle::State_Selected);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF celda = QRectF(op.rect).adjusted(6, 6, -6, -6);
        // The lower 26 px are kept for the name: of 150 px, the wallpaper gets 124, then come a 4
        // px gap and 20 px of text.
        const QRectF marco(celda.topLeft(), QSizeF(celda.width(), celda.height() - 26));
        QPainterPath borde = TaPintura::redondeado(marco, kRadio);
        p->setClipPath(borde);
        taPintarFondoChat(*p, marco, preset, oscuro);
        // Two sample bubbles: one received, one sent.
        const QColor recibida = TaColor::superficie().resolver(oscuro);
        const QColor enviada = TaColor::marca().resolver(oscuro);
        p->setPen(Qt::NoPen);
        p->setBrush(recibida);
        p->drawRoundedRect(QRectF(marco.left() + 8, marco.top() + 14, marco.width() * 0.55, 18), 9, 9);
        p->setBrush(enviada);
        p->drawRoundedRect(QRectF(marco.right() - 8 - marco.width() * 0.5, marco.top() + 40, marco.width() * 0.5, 18), 9, 9);
        // The outline is stroked half inside and half outside its path, so a clip still in force
        // would cut off the outer half.
        p->setClipping(false);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(elegido ? TaColor::marca().resolver(oscuro) : TaColor::separador().resolver(oscuro),
                       elegido ? 3 : 1));
        p->drawPath(borde);
        p->setPen(TaColor::etiqueta().resolver(oscuro));
        QFont f = op.font;
        f.setBold(elegido);
        p->setFont(f);
        p->drawText(QRectF(celda.left(), marco.bottom() + 4, celda.width(), 20), Qt::AlignCenter,
                    op.fontMetrics.elidedText(preset.nombre, Qt::ElideRight, int(celda.width())));
        p->restore();
    }
};

} // namespace

HojaFondoChat::HojaFondoChat(DirectorioStore *dir, QString uid, QWidget *parent)
    : QDialog(parent), m_dir(dir), m_uid(std::move(uid))
{
    setObjectName(QStringLiteral("hojaFondoChat"));
    setWindowTitle(QStringLiteral("Fondo del chat"));
    auto *col = new QVBoxLayout(this);
    auto *explica = new QLabel(QStringLiteral("Elige el fondo de tus conversaciones. Solo tú lo ves."), this);
    explica->setWordWrap(true);
    col->addWidget(explica);

    m_modelo = new QStandardItemModel(this);
    // Chosen once, when the sheet is built; a company colour that changes later does not alter the
    // list already open.
    const QList<TaFondoPreset> &presets =
        TaMarcaEmpresa::compartida().colorMarca() ? taFondosConEmpresa() : taFondosCasa();
    for (const TaFondoPreset &f : presets) {
        auto *item = new QStandardItem(f.nombre);
        item->setData(QVariant::fromValue(f), kRolPreset);
        item->setData(f.id, Qt::UserRole);
        item->setEditable(false);
        m_modelo->appendRow(item);
    }
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("fondos"));
    m_lista->setViewMode(QListView::IconMode);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setMovement(QListView::Static);
    m_lista->setUniformItemSizes(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Setting the model gives the view a new selection model, so the connection to
    // selectionModel() below has to come after this.
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoFondo(m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    taSeguirTema(m_lista->viewport());
    col->addWidget(m_lista, 1);

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    m_aviso->setWordWrap(true);
    m_aviso->hide();
    col->addWidget(m_aviso);

    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    m_usar = botones->addButton(QStringLiteral("Usar fondo"), QDialogButtonBox::AcceptRole);
    col->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_usar, &QPushButton::clicked, this, &HojaFondoChat::usar);
    connect(m_lista, &QListView::doubleClicked, this, &HojaFondoChat::usar);

    // Done before connecting selectionChanged, so the initial selection does not run the handler.
    // Without a directory the first preset is taken, which needs a list that is not empty.
    elegir(m_dir ? taFondoChatDe(*m_dir, m_uid).id : presets.first().id);
    // A new choice also clears the notice left by an earlier failed save.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_usar->setEnabled(!elegido().isEmpty());
        m_aviso->hide();
    });
    taHoja(this, TaHoja::mediana);
}

QString HojaFondoChat::elegido() const
{
    const QModelIndexList sel = m_lista->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? QString() : sel.first().data(Qt::UserRole).toString();
}

// Compares ids row by row from the top and stops at the first match; an unknown id leaves the
// selection as it was.
bool HojaFondoChat::elegir(const QString &id)
{
    for (int fila = 0; fila < m_modelo->rowCount(); ++fila) {
        const QModelIndex i = m_modelo->index(fila, 0);
        if (i.data(Qt::UserRole).toString() == id) {
            m_lista->setCurrentIndex(i);
            m_lista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

void HojaFondoChat::usar()
{
    const QString id = elegido();
    // A double click gets here without passing through the button, so the button's enabled state
    // is checked as well.
    if (id.isEmpty() || !m_dir || !m_usar->isEnabled())
        return;
    m_usar->setEnabled(false);
    m_aviso->hide();
    // The answer can arrive after the dialog has been destroyed; the callback then finds a null
    // pointer and does nothing.
    QPointer<HojaFondoChat> yo(this);
    m_dir->guardarFondoChat(m_uid, id, [yo](bool ok) {
        if (!yo)
            return;
        if (ok) {
            yo->accept();
            return;
        }
        yo->m_usar->setEnabled(true);
        yo->m_aviso->setText(QStringLiteral("No se pudo guardar el fondo. Inténtalo de nuevo."));
        yo->m_aviso->show();
    });
}

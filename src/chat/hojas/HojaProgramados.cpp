/*
 * Lists the scheduled messages held by a ProgramadosStore and lets the user cancel them. The store
 * is the only source: its cambio signal runs releer, which rebuilds the model and switches between
 * the list and the empty notice. The context menu and the delete keys both end in cancelar, which
 * finds the message by the id kept in the row and deletes its document. The row itself is not
 * removed there; it goes when the store reports the change. The store is held by reference and
 * must outlive the sheet.
 */
#include "chat/hojas/HojaProgramados.h"

#include "kit/SelectorGente.h"

#include "model/chats/ProgramadosStore.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaMotorFormato.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Item data role under which releer keeps the message's id and cancelar reads it back.
constexpr int kRolId = Qt::UserRole;

// The first three lines of a text, the rest cut with an ellipsis.
QString tresLineas(const QString &t)
{
    // "a\nb\nc" comes back whole; "a\nb\nc\nd" becomes "a\nb\nc…".
    const QStringList l = t.split(QLatin1Char('\n'));
    return l.size() <= 3 ? t : l.mid(0, 3).join(QLatin1Char('\n')) + QStringLiteral("…");
}

} // namespace

HojaProgramados::HojaProgramados(ProgramadosStore &store, const QString &chatTitulo, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaProgramados"), QStringLiteral("Programados · %1").arg(chatTitulo), QString(),
                      parent),
      m_store(store)
{
    soloCerrar();
    m_subtitulo = agregarSubtitulo();
    const VacioLista vacio = vacioLista(QStringLiteral("clock"), this);
    vacio.titulo->setText(QStringLiteral("Sin mensajes programados"));
    vacio.detalle->setText(QStringLiteral("Programa uno desde el menú «···» del chat."));
    m_vacio = vacio.caja;
    // The notice and the list share the same place in the layout; releer shows one and hides the
    // other.
    cuerpo()->addWidget(m_vacio, 1);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("programados"));
    m_lista->setModel(m_modelo);
    m_lista->setWordWrap(true);
    m_lista->setSpacing(3);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list receives the key presses when it has the focus, so the sheet filters its events to
    // catch Delete.
    m_lista->installEventFilter(this);
    cuerpo()->addWidget(m_lista, 1);
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (i.isValid())
            menuDe(i.row())->popup(m_lista->viewport()->mapToGlobal(p));
    });
    // Connected before the first reading, which fills the sheet with what the store already has.
    connect(&m_store, &ProgramadosStore::cambio, this, &HojaProgramados::releer);
    releer();
    taHoja(this, TaHoja::mediana);
}

QString HojaProgramados::detalle(const Programado &p)
{
    QString r;
    if (p.enviarEn)
        r = QLocale().toString(p.enviarEn->toLocalTime(), QStringLiteral("d MMM, ")) +
            QLocale().toString(p.enviarEn->toLocalTime().time(), QLocale::ShortFormat) + QLatin1Char(' ');
    return r + QStringLiteral("· ") + p.etiquetaFrecuencia();
}

// Clearing the model also drops the current row and the selection, so after a change Delete does
// nothing until a row is current again.
void HojaProgramados::releer()
{
    const QList<Programado> &items = m_store.items();
    m_subtitulo->setText(QString::number(items.size()));
    m_vacio->setVisible(items.isEmpty());
    m_lista->setVisible(!items.isEmpty());
    m_modelo->clear();
    for (const Programado &p : items) {
        // The markers are removed before the cut, so they cannot be split by it; the detail is
        // always the last line of the row.
        auto *i = new QStandardItem(tresLineas(TaMotorFormato::plano(p.texto)) + QLatin1Char('\n') + detalle(p));
        if (p.enviarEn)
            i->setIcon(TaIconos::icono(QStringLiteral("calendar"), TaColor::etiqueta2().actual()));
        i->setData(p.id, kRolId);
        i->setEditable(false);
        m_modelo->appendRow(i);
    }
}

QStringList HojaProgramados::filas() const
{
    QStringList r;
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        r << m_modelo->item(i)->text();
    return r;
}

// The menu deletes itself when it closes, so a caller should pop it up and not keep the pointer.
QMenu *HojaProgramados::menuDe(int fila)
{
    auto *m = new QMenu(this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    QAction *a = m->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Cancelar envío"));
    a->setObjectName(QStringLiteral("cancelarEnvio"));
    connect(a, &QAction::triggered, this, [this, fila] { cancelar(fila); });
    return m;
}

void HojaProgramados::cancelar(int fila)
{
    // Nothing happens for a row outside the model or while the store has no collection.
    if (fila < 0 || fila >= m_modelo->rowCount() || !m_store.col())
        return;
    const std::string id = m_modelo->item(fila)->data(kRolId).toString().toStdString();
    if (db::Path::isValidId(id))
        m_store.col()->document(id).deleteDocument();
}

bool HojaProgramados::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if ((k == Qt::Key_Delete || k == Qt::Key_Backspace) && m_lista->currentIndex().isValid()) {
            cancelar(m_lista->currentIndex().row());
            // Returning true consumes the key, so the list does not handle it as well.
            return true;
        }
    }
    return HojaMensajeBase::eventFilter(objeto, evento);
}

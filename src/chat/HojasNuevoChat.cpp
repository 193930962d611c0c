#include "chat/HojasNuevoChat.h"

#include "model/Chat.h"
#include "model/DirectorioStore.h"
#include "theme/TaBusquedaLista.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QPushButton *botones(QDialog *d, QVBoxLayout *c, const QString &titulo)
{
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    auto *crear = new QPushButton(titulo, d);
    crear->setObjectName(QStringLiteral("crear"));
    crear->setDefault(true);
    crear->setEnabled(false);
    fila->addWidget(cancelar);
    fila->addWidget(crear);
    c->addStretch(1);
    c->addLayout(fila);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    return crear;
}

QVBoxLayout *marco(QDialog *d, const QString &titulo)
{
    d->setWindowTitle(titulo);
    auto *c = new QVBoxLayout(d);
    c->setContentsMargins(18, 16, 18, 14);
    c->setSpacing(10);
    auto *t = new QLabel(titulo, d);
    taEstilo(t, TaEstilo::titulo3);
    c->addWidget(t);
    return c;
}

} // namespace

HojaNuevoEspacio::HojaNuevoEspacio(bool canal, std::function<void(QString)> onCrear, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(canal ? QStringLiteral("hojaNuevoCanal") : QStringLiteral("hojaNuevoGrupo"));
    auto *c = marco(this, canal ? QStringLiteral("Nuevo canal") : QStringLiteral("Nuevo grupo"));
    m_nombre = new QLineEdit(this);
    m_nombre->setPlaceholderText(canal ? QStringLiteral("Nombre del canal") : QStringLiteral("Nombre del grupo"));
    c->addWidget(m_nombre);
    m_crear = botones(this, c, QStringLiteral("Crear"));
    connect(m_nombre, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_crear->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_crear, &QPushButton::clicked, this, [this, onCrear = std::move(onCrear)] {
        onCrear(m_nombre->text());
        accept();
    });
    taHoja(this, TaHoja::compacta);
}

HojaNuevaNota::HojaNuevaNota(std::function<void(QString, QString)> onCrear, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hojaNuevaNota"));
    auto *c = marco(this, QStringLiteral("Nueva nota personal"));
    m_titulo = new QLineEdit(this);
    m_titulo->setPlaceholderText(QStringLiteral("Título"));
    c->addWidget(m_titulo);
    m_tipo = new QComboBox(this);
    for (const NotaTipo &t : kNotaTipos())
        m_tipo->addItem(t.label, t.id);
    c->addWidget(m_tipo);
    m_crear = botones(this, c, QStringLiteral("Crear"));
    connect(m_titulo, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_crear->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_crear, &QPushButton::clicked, this, [this, onCrear = std::move(onCrear)] {
        onCrear(m_titulo->text(), m_tipo->currentData().toString());
        accept();
    });
    taHoja(this, TaHoja::compacta);
}

HojaNuevoDirecto::HojaNuevoDirecto(const DirectorioStore &dir, const QString &miUid,
                                   std::function<void(Persona)> onElegir, QWidget *parent)
    : QDialog(parent), m_dir(dir), m_onElegir(std::move(onElegir))
{
    setObjectName(QStringLiteral("hojaNuevoDirecto"));
    auto *c = marco(this, QStringLiteral("Nuevo chat directo"));
    m_busqueda = new QLineEdit(this);
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar personas"));
    m_busqueda->setClearButtonEnabled(true);
    c->addWidget(m_busqueda);
    m_personas = new QStandardItemModel(this);
    for (const Persona &p : dir.personas()) {
        if (p.id == miUid)
            continue;
        const QString nombre = dir.directorio().nombreVisible(p.id);
        auto *item = new QStandardItem(nombre);
        item->setData(p.id, Qt::UserRole);
        item->setData(nombre + QLatin1Char(' ') + p.handle, Qt::UserRole + 1);
        item->setEditable(false);
        m_personas->appendRow(item);
    }
    m_filtro = new QSortFilterProxyModel(this);
    m_filtro->setSourceModel(m_personas);
    m_filtro->setFilterRole(Qt::UserRole + 1);
    m_filtro->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filtro->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_filtro->setSortLocaleAware(true);
    m_filtro->sort(0);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("personas"));
    m_lista->setModel(m_filtro);
    m_lista->setUniformItemSizes(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->addWidget(m_lista, 1);
    auto *crear = botones(this, c, QStringLiteral("Abrir chat"));
    connect(m_busqueda, &QLineEdit::textChanged, m_filtro, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [crear](const QModelIndex &i) { crear->setEnabled(i.isValid()); });
    connect(crear, &QPushButton::clicked, this, [this] { elegirFila(m_lista->currentIndex().row()); });
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    taEnlazarBusqueda(m_busqueda, m_lista, [this](const QModelIndex &i) { elegirFila(i.row()); });
    taHoja(this, TaHoja::chica);
}

void HojaNuevoDirecto::elegirFila(int fila)
{
    const QModelIndex i = m_filtro->index(fila, 0);
    if (!i.isValid())
        return;
    const QString uid = i.data(Qt::UserRole).toString();
    Persona p = m_dir.personas().value(uid);
    p.id = uid;
    p.nombre = i.data(Qt::DisplayRole).toString();
    if (m_onElegir)
        m_onElegir(p);
    accept();
}

#include "theme/controles/TaSelectorPais.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QAbstractListModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kPieSms = QStringLiteral(
    "A estos países les mandamos el código por SMS. En los demás se entra con el correo.");

enum Rol {
    RolTipo = Qt::UserRole + 1,
    RolCodigo,
};

enum class Tipo { Encabezado, Pie, Region };

struct Fila {
    Tipo tipo;
    QString texto;
    TaRegionTelefono region;
};

constexpr int kMargen = 14;
constexpr int kAltoRegion = 34;

} // namespace

// The rows of the list: headers, the SMS footer and regions.
class TaModeloPaises : public QAbstractListModel {
public:
    TaModeloPaises(QString region, bool exigeSms, QObject *parent)
        : QAbstractListModel(parent)
        , m_region(std::move(region))
        , m_exigeSms(exigeSms)
    {
    }

    void poner(QList<Fila> filas)
    {
        beginResetModel();
        m_filas = std::move(filas);
        endResetModel();
    }

    int rowCount(const QModelIndex &padre) const override { return padre.isValid() ? 0 : int(m_filas.size()); }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        return m_filas[i.row()].tipo == Tipo::Region ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    }

    bool sinSms(const QString &codigo) const { return m_exigeSms && !TaTelefono::regionesSms().contains(codigo); }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= m_filas.size())
            return {};
        const Fila &f = m_filas[i.row()];
        switch (rol) {
        case Qt::DisplayRole:
            return f.tipo == Tipo::Region ? f.region.nombre : f.texto;
        case Qt::AccessibleTextRole:
            if (f.tipo != Tipo::Region)
                return f.texto;
            return f.region.nombre + QStringLiteral(", ") + f.region.lada
                + (sinSms(f.region.codigo) ? QStringLiteral(", sin SMS") : QString());
        case Qt::AccessibleDescriptionRole:
            return f.tipo == Tipo::Region && f.region.codigo == m_region ? QStringLiteral("Elegido") : QVariant();
        case RolTipo:
            return int(f.tipo);
        case RolCodigo:
            return f.region.codigo;
        default:
            return {};
        }
    }

    const Fila &fila(int i) const { return m_filas[i]; }
    const QString &region() const { return m_region; }

private:
    QList<Fila> m_filas;
    QString m_region;
    bool m_exigeSms;
};

namespace {

class Delegado : public QStyledItemDelegate {
public:
    Delegado(TaModeloPaises *modelo, QListView *vista)
        : QStyledItemDelegate(vista)
        , m_modelo(modelo)
        , m_vista(vista)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const Fila &f = m_modelo->fila(i.row());
        const int ancho = m_vista->viewport()->width();
        switch (f.tipo) {
        case Tipo::Encabezado:
            return {ancho, 30};
        case Tipo::Pie: {
            const QFontMetricsF fm(TaPintura::fuente(10));
            const QRectF r = fm.boundingRect(QRectF(0, 0, ancho - 2 * kMargen, 1000), Qt::TextWordWrap, f.texto);
            return {ancho, int(std::ceil(r.height())) + 10};
        }
        case Tipo::Region:
            return {ancho, kAltoRegion};
        }
        return {};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Fila &f = m_modelo->fila(i.row());
        // The row spans the viewport as it is now (a scroll bar may have taken
        // some of the width the size hint was computed for).
        const QRectF fila(op.rect.left(), op.rect.top(), m_vista->viewport()->width() - op.rect.left(),
                          op.rect.height());
        const QRectF r = fila.adjusted(kMargen, 0, -kMargen, 0);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        if (f.tipo == Tipo::Encabezado) {
            QFont fuente = TaPintura::fuente(11, QFont::Bold, 0.12);
            p->setFont(fuente);
            p->setPen(TaColor::etiqueta2().actual());
            p->drawText(r.adjusted(0, 0, 0, -5), Qt::AlignLeft | Qt::AlignBottom, f.texto);
        } else if (f.tipo == Tipo::Pie) {
            p->setFont(TaPintura::fuente(10));
            p->setPen(TaColor::etiqueta2().actual());
            p->drawText(r.adjusted(0, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, f.texto);
        } else {
            pintarRegion(p, op, r, f.region);
        }
        p->restore();
    }

private:
    void pintarRegion(QPainter *p, const QStyleOptionViewItem &op, const QRectF &r,
                      const TaRegionTelefono &region) const
    {
        if (op.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
            p->fillPath(TaPintura::redondeado(r.adjusted(-kMargen + 6, 1, kMargen - 6, -1), 6),
                        TaColor::relleno().actual());
        }
        double x = r.left();
        // Flag, 17 pt bold.
        p->setFont(TaPintura::fuente(17, QFont::Bold));
        p->setPen(TaColor::etiqueta().actual());
        const QString flag = TaTelefono::bandera(region.codigo);
        const double anchoBandera = QFontMetricsF(p->font()).horizontalAdvance(flag);
        p->drawText(QRectF(x, r.top(), anchoBandera + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, flag);
        x += anchoBandera + 12;

        // Trailing items, right to left: checkmark, dial code, "sin SMS".
        double fin = r.right();
        if (region.codigo == m_modelo->region()) {
            const double lado = TaPintura::ladoSimbolo(13);
            QFont marca = TaIconos::fuente(lado, true);
            p->setFont(marca);
            p->setPen(TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual());
            p->drawText(QRectF(fin - lado, r.top(), lado, r.height()), Qt::AlignCenter,
                        TaIconos::glifo(QStringLiteral("checkmark")));
            fin -= lado + 12;
        }
        p->setFont(TaPintura::fuente(13));
        const QFontMetricsF fmCuerpo(p->font());
        const double anchoLada = fmCuerpo.horizontalAdvance(region.lada);
        p->setPen(TaColor::etiqueta2().actual());
        p->drawText(QRectF(fin - anchoLada, r.top(), anchoLada + 1, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                    region.lada);
        fin -= anchoLada + 12;
        if (m_modelo->sinSms(region.codigo)) {
            p->setFont(TaPintura::fuente(10));
            const QString sin = QStringLiteral("sin SMS");
            const double ancho = QFontMetricsF(p->font()).horizontalAdvance(sin);
            p->setPen(TaColor::etiqueta3().actual());
            p->drawText(QRectF(fin - ancho, r.top(), ancho + 1, r.height()), Qt::AlignVCenter | Qt::AlignRight, sin);
            fin -= ancho + 12;
        }
        // The name takes what is left (at least 8 points before the trailing items), on one line.
        p->setFont(TaPintura::fuente(13));
        p->setPen(TaColor::etiqueta().actual());
        const double ancho = qMax(0.0, fin + 12 - 8 - x);
        p->drawText(QRectF(x, r.top(), ancho, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    fmCuerpo.elidedText(region.nombre, Qt::ElideRight, ancho));
    }

    TaModeloPaises *m_modelo;
    QListView *m_vista;
};

} // namespace

TaSelectorPais::TaSelectorPais(const QString &region, bool exigeSms, QWidget *parent)
    : QDialog(parent)
    , m_region(region.toUpper())
    , m_exigeSms(exigeSms)
{
    setWindowTitle(QStringLiteral("País"));
    setMinimumSize(400, 520);
    resize(420, 560);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);

    auto *titulo = new QLabel(QStringLiteral("País"), this);
    QFont fTitulo = TaPintura::fuente(13, QFont::Bold);
    titulo->setFont(fTitulo);
    titulo->setAlignment(Qt::AlignCenter);
    columna->addWidget(titulo);

    // Search row: magnifying glass and a plain field.
    auto *filaBusqueda = new QWidget(this);
    auto *hb = new QHBoxLayout(filaBusqueda);
    hb->setContentsMargins(8, 4, 8, 4);
    hb->setSpacing(8);
    auto *lupa = new QLabel(filaBusqueda);
    lupa->setPixmap(TaIconos::icono(QStringLiteral("magnifyingglass"), TaColor::etiqueta2().actual(), 16)
                        .pixmap(16, 16));
    hb->addWidget(lupa);
    m_busqueda = new QLineEdit(filaBusqueda);
    m_busqueda->setPlaceholderText(QStringLiteral("País o lada"));
    m_busqueda->setFrame(false);
    m_busqueda->setAccessibleName(QStringLiteral("País o lada"));
    hb->addWidget(m_busqueda, 1);
    columna->addWidget(filaBusqueda);

    m_modelo = new TaModeloPaises(m_region, m_exigeSms, this);
    m_lista = new QListView(this);
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new Delegado(m_modelo, m_lista));
    m_lista->setMouseTracking(true);
    m_lista->setUniformItemSizes(false);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setAccessibleName(QStringLiteral("Países"));

    m_sinResultados = new QLabel(this);
    m_sinResultados->setAlignment(Qt::AlignCenter);
    m_sinResultados->setWordWrap(true);
    m_sinResultados->setTextFormat(Qt::PlainText);

    m_pila = new QStackedWidget(this);
    m_pila->addWidget(m_lista);
    m_pila->addWidget(m_sinResultados);
    columna->addWidget(m_pila, 1);

    auto *botones = new QDialogButtonBox(this);
    QPushButton *cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setAutoDefault(false);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);

    const auto alElegir = [this](const QModelIndex &i) {
        if (i.isValid() && i.data(RolTipo).toInt() == int(Tipo::Region))
            elegir(i.data(RolCodigo).toString());
    };
    connect(m_lista, &QListView::clicked, this, alElegir);
    connect(m_lista, &QListView::activated, this, alElegir);
    connect(m_busqueda, &QLineEdit::textChanged, this, &TaSelectorPais::buscar);
    // Return in the search field picks the first match.
    connect(m_busqueda, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < m_modelo->rowCount({}); ++i) {
            if (m_modelo->fila(i).tipo == Tipo::Region && !m_busqueda->text().trimmed().isEmpty()) {
                elegir(m_modelo->fila(i).region.codigo);
                return;
            }
        }
    });
    taSeguirTema(m_lista->viewport());
    m_busqueda->installEventFilter(this);

    buscar(QString());
    m_busqueda->setFocus();
}

TaSelectorPais::~TaSelectorPais() = default;

bool TaSelectorPais::eventFilter(QObject *objeto, QEvent *evento)
{
    // Down from the search field walks into the list, on its first region.
    if (objeto == m_busqueda && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Down && m_pila->currentWidget() == m_lista) {
        for (int i = 0; i < m_modelo->rowCount({}); ++i) {
            if (m_modelo->fila(i).tipo == Tipo::Region) {
                m_lista->setFocus(Qt::TabFocusReason);
                m_lista->setCurrentIndex(m_modelo->index(i, 0));
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

QList<TaRegionTelefono> TaSelectorPais::filtradas(const QString &busqueda)
{
    // Spaces and tabs only: a line break is part of the search.
    const QString q = TaIdentidad::sinBlancosDeBorde(busqueda);
    if (q.isEmpty())
        return {};
    const QString qd = TaTelefono::soloNumeros(q);
    QList<TaRegionTelefono> r;
    for (const TaRegionTelefono &region : TaTelefono::regiones()) {
        if (region.nombre.contains(q, Qt::CaseInsensitive) || region.codigo.contains(q, Qt::CaseInsensitive)
            || (!qd.isEmpty() && TaTelefono::soloNumeros(region.lada).startsWith(qd)))
            r.append(region);
    }
    return r;
}

void TaSelectorPais::buscar(const QString &texto)
{
    QList<Fila> filas;
    if (texto.isEmpty()) {
        filas.append({Tipo::Encabezado, QStringLiteral("Con SMS"), {}});
        for (const auto &r : TaTelefono::regionesConSms())
            filas.append({Tipo::Region, QString(), r});
        if (m_exigeSms)
            filas.append({Tipo::Pie, kPieSms, {}});
        filas.append({Tipo::Encabezado, QStringLiteral("Todos los países"), {}});
        for (const auto &r : TaTelefono::regiones())
            filas.append({Tipo::Region, QString(), r});
    } else {
        for (const auto &r : filtradas(texto))
            filas.append({Tipo::Region, QString(), r});
    }
    m_modelo->poner(std::move(filas));
    const bool vacio = !texto.isEmpty() && m_modelo->rowCount({}) == 0;
    if (vacio) {
        m_sinResultados->setText(QStringLiteral("Sin resultados para “%1”\n\nRevisa la ortografía o prueba con otra búsqueda.")
                                     .arg(texto));
    }
    m_pila->setCurrentWidget(vacio ? static_cast<QWidget *>(m_sinResultados) : m_lista);
    m_lista->scrollToTop();
}

bool TaSelectorPais::muestraSinResultados() const
{
    return m_pila->currentWidget() == m_sinResultados;
}

QStringList TaSelectorPais::filas() const
{
    QStringList r;
    for (int i = 0; i < m_modelo->rowCount({}); ++i) {
        const Fila &f = m_modelo->fila(i);
        r.append(f.tipo == Tipo::Region ? f.region.codigo : f.texto);
    }
    return r;
}

void TaSelectorPais::elegir(const QString &codigo)
{
    m_region = codigo;
    emit regionElegida(codigo);
    accept();
}

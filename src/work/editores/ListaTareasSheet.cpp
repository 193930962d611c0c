#include "work/editores/ListaTareasSheet.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/editores/HojaEntregaTarea.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"
#include "work/pantalla/TarjetaTareaTrabajo.h"

#include "theme/TaHoja.h"
#include "theme/TaLienzo.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Around each card: the column's 16-point inset at its sides, 8 points between two cards.
constexpr int kMargenLado = 16;
constexpr int kMargenAlto = 4;

// The order bar: the surface with a hairline at its foot.
class BarraOrden : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), TaColor::superficie().actual());
        p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), TaColor::separador().actual());
    }
};

} // namespace


// The sheet's rows: its tasks in the order shown.
class ModeloListaTareasSheet : public ModeloFilasHoja<TareaPtr> {
public:
    using ModeloFilasHoja::ModeloFilasHoja;

protected:
    QVariant dato(const TareaPtr &t, int rol) const override
    {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return t->titulo;
        if (rol == Qt::UserRole)
            return t->id;
        return {};
    }
};

// Paints each row as the task card: the store's current record of the task (the one handed in
// while the store has none), laid out once per record, width and day.
class DelegadoListaTareasSheet : public QStyledItemDelegate {
public:
    DelegadoListaTareasSheet(TrabajoModelo &modelo, const ModeloListaTareasSheet &filas, QListView *vista)
        : QStyledItemDelegate(vista), m_modelo(modelo), m_filas(filas), m_vista(vista)
    {
    }

    TareaPtr tareaDe(int fila) const
    {
        if (fila < 0 || fila >= m_filas.filas().size())
            return nullptr;
        const TareaPtr &dada = m_filas.filas()[fila];
        TareaPtr actual = m_modelo.tareas().tarea(dada->id);
        return actual ? actual : dada;
    }
    // The card's rectangle inside the row at `fila`.
    static QRectF tarjetaEn(const QRect &fila) { return QRectF(fila).adjusted(kMargenLado, kMargenAlto, -kMargenLado, -kMargenAlto); }
    // The layout of a row's card (its own coordinates are the row's).
    const DisposicionFilaTarea &disposicion(int fila, double ancho) const
    {
        const TareaPtr t = tareaDe(fila);
        static const DisposicionFilaTarea vacia;
        if (!t)
            return vacia;
        const QDate hoy = QDate::currentDate();
        Guardada &g = m_guardadas[t->id];
        if (g.tarea != t || g.ancho != ancho || g.dia != hoy) {
            g.tarea = t;
            g.ancho = ancho;
            g.dia = hoy;
            // As the card does: its height for the width, then the layout in a row of that height.
            const DatosFilaTarea datos = datosTarjetaTarea(m_modelo, t);
            const QDateTime ahora = QDateTime::currentDateTime();
            const double alto = std::ceil(disponerFilaTarea(datos, QRectF(0, 0, ancho, DelegadoTareaTrabajo::kAltoFila), ahora).altoFila);
            g.d = disponerFilaTarea(datos, QRectF(0, 0, ancho, alto), ahora);
        }
        return g.d;
    }
    double anchoTarjeta() const { return std::max(280.0, double(m_vista->viewport()->width()) - 2 * kMargenLado); }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const double ancho = anchoTarjeta();
        return {int(ancho) + 2 * kMargenLado, int(std::ceil(disposicion(i.row(), ancho).altoFila)) + 2 * kMargenAlto};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const TareaPtr t = tareaDe(i.row());
        if (!t)
            return;
        const QRectF r = tarjetaEn(o.rect);
        const DisposicionFilaTarea &d = disposicion(i.row(), r.width());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(r.topLeft());
        pintarFilaTarea(*p, d, *t, false, o.state.testFlag(QStyle::State_MouseOver));
        p->restore();
    }
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i) override
    {
        const QRectF r = tarjetaEn(vista->visualRect(i));
        const DisposicionFilaTarea &d = disposicion(i.row(), r.width());
        const QPointF punto = e->pos() - r.topLeft();
        const QString ayuda = d.check.contains(punto) ? d.ayudaCheck : d.estrella.contains(punto) ? d.ayudaEstrella : d.ayuda;
        if (ayuda.isEmpty())
            return QStyledItemDelegate::helpEvent(e, vista, o, i);
        QToolTip::showText(e->globalPos(), ayuda, vista);
        return true;
    }

private:
    struct Guardada {
        TareaPtr tarea;
        double ancho = 0;
        QDate dia;
        DisposicionFilaTarea d;
    };
    TrabajoModelo &m_modelo;
    const ModeloListaTareasSheet &m_filas;
    QListView *m_vista;
    mutable QHash<QString, Guardada> m_guardadas;
};

QString textoOrdenLista(OrdenListaTareas o)
{
    switch (o) {
    case OrdenListaTareas::vence:
        return QStringLiteral("Vencimiento");
    case OrdenListaTareas::titulo:
        return QStringLiteral("Título");
    case OrdenListaTareas::estado:
        return QStringLiteral("Estado");
    case OrdenListaTareas::responsable:
        return QStringLiteral("Responsable");
    }
    return {};
}

std::optional<OrdenListaTareas> ordenListaDesde(const QString &texto)
{
    for (OrdenListaTareas o : {OrdenListaTareas::vence, OrdenListaTareas::titulo, OrdenListaTareas::estado, OrdenListaTareas::responsable})
        if (textoOrdenLista(o) == texto)
            return o;
    return std::nullopt;
}

qint64 huellaLista(const QList<TareaPtr> &tareas)
{
    if (tareas.isEmpty())
        return 0;
    quint64 h = quint64(tareas.size());
    const auto mezclar = [&h](size_t x) { h = h * 31u + quint64(x); };
    for (const TareaPtr &t : tareas) {
        if (!t) {
            mezclar(0);
            continue;
        }
        // The record, not only its id: a new title, state, date or responsible sorts again.
        mezclar(qHash(t->id));
        mezclar(qHash(t->titulo));
        mezclar(qHash(t->estado));
        mezclar(t->venceTs ? size_t(t->venceTs->toMSecsSinceEpoch()) : size_t(1));
        mezclar(qHash(t->responsables.value(0)));
    }
    return qint64(h);
}

QList<TareaPtr> ordenarLista(const QList<TareaPtr> &tareas, OrdenListaTareas orden, const QHash<QString, Persona> &dir)
{
    QList<TareaPtr> r;
    for (const TareaPtr &t : tareas)
        if (t)
            r.append(t);
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    switch (orden) {
    case OrdenListaTareas::vence:
        std::stable_sort(r.begin(), r.end(), [](const TareaPtr &a, const TareaPtr &b) {
            if (!a->venceTs || !b->venceTs)
                return a->venceTs.has_value() && !b->venceTs.has_value();
            return *a->venceTs < *b->venceTs;
        });
        break;
    case OrdenListaTareas::titulo:
        std::stable_sort(r.begin(), r.end(), [&](const TareaPtr &a, const TareaPtr &b) { return c.compare(a->titulo, b->titulo) < 0; });
        break;
    case OrdenListaTareas::estado:
        std::stable_sort(r.begin(), r.end(), [&](const TareaPtr &a, const TareaPtr &b) { return c.compare(a->estado, b->estado) < 0; });
        break;
    case OrdenListaTareas::responsable: {
        // Each name once per task, not once per comparison.
        QHash<const Tarea *, QString> nombres;
        for (const TareaPtr &t : r)
            nombres.insert(t.get(), nombreDeUid(t->responsables.value(0), dir, std::nullopt, QStringLiteral("zzz")));
        std::stable_sort(r.begin(), r.end(), [&](const TareaPtr &a, const TareaPtr &b) {
            return c.compare(nombres.value(a.get()), nombres.value(b.get())) < 0;
        });
        break;
    }
    }
    return r;
}

ListaTareasSheet::ListaTareasSheet(TrabajoModelo &modelo, const QString &titulo, QList<TareaPtr> tareas,
                                   std::function<void(const Tarea &)> onAbrir, FabricaSubidaAdjuntos subidas, QWidget *parent)
    : QDialog(parent), m_modelo(modelo), m_tareas(std::move(tareas)), m_onAbrir(std::move(onAbrir)), m_subidas(std::move(subidas))
{
    setObjectName(QStringLiteral("hojaListaTareas"));
    setWindowTitle(titulo);
    taHojaDeVentana(this);
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const qsizetype n = m_tareas.size();
    v->addWidget(new CabeceraHojaTrabajo(titulo, QString::number(n) + (n == 1 ? QStringLiteral(" tarea") : QStringLiteral(" tareas")),
                                         QStringLiteral("checklist"), TaColor::marca(), this));
    if (m_tareas.isEmpty()) {
        v->addWidget(new NoDisponibleTrabajo(QStringLiteral("Sin tareas"), QStringLiteral("checklist"), QString(), this), 1);
    } else {
        auto *barra = new BarraOrden(this);
        auto *bh = new QHBoxLayout(barra);
        bh->setContentsMargins(16, 6, 16, 6);
        bh->addWidget(new QLabel(QStringLiteral("Ordenar por"), barra));
        m_selector = new QComboBox(barra);
        m_selector->setObjectName(QStringLiteral("ordenLista"));
        m_selector->setToolTip(QStringLiteral("Ordenar la lista"));
        m_selector->setAccessibleName(QStringLiteral("Ordenar la lista"));
        for (OrdenListaTareas o : {OrdenListaTareas::vence, OrdenListaTareas::titulo, OrdenListaTareas::estado, OrdenListaTareas::responsable})
            m_selector->addItem(textoOrdenLista(o), int(o));
        connect(m_selector, &QComboBox::activated, this, [this](int i) { setOrden(OrdenListaTareas(m_selector->itemData(i).toInt())); });
        bh->addWidget(m_selector);
        bh->addStretch(1);
        v->addWidget(barra);
        m_lista = new QListView;
        m_lista->setObjectName(QStringLiteral("listaTarjetas"));
        m_lista->setFrameShape(QFrame::NoFrame);
        m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_lista->setResizeMode(QListView::Adjust);
        m_lista->setSelectionMode(QAbstractItemView::NoSelection);
        m_lista->setMouseTracking(true);
        m_lista->viewport()->setAttribute(Qt::WA_Hover);
        m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
        // Transparent over the sheet's canvas, as the other work sheets' lists.
        m_lista->viewport()->setAutoFillBackground(false);
        m_lista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        m_filas = new ModeloListaTareasSheet(m_lista);
        m_delegado = new DelegadoListaTareasSheet(m_modelo, *m_filas, m_lista);
        m_lista->setModel(m_filas);
        m_lista->setItemDelegate(m_delegado);
        m_lista->viewport()->installEventFilter(this);
        pulsacionLargaAbreMenu(m_lista);
        connect(m_lista, &QWidget::customContextMenuRequested, this, &ListaTareasSheet::abrirMenu);
        // A task completed, reopened or renamed shows its new record; the order stays as it is.
        connect(&m_modelo.tareas(), &TareasStore::tareasCambio, m_lista->viewport(), [this] {
            emit m_filas->layoutChanged();
        });
        // The column's inset above the first card and below the last.
        auto *marco = new QWidget(this);
        taLienzo(marco);
        auto *mv = new QVBoxLayout(marco);
        mv->setContentsMargins(0, kMargenLado - kMargenAlto, 0, kMargenLado - kMargenAlto);
        mv->addWidget(m_lista);
        v->addWidget(marco, 1);
        pintar();
    }
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [this] { reject(); }, [this] { accept(); }, this);
    pie->cancelar()->hide();
    v->addWidget(pie);
    taHoja(this, TaHoja::grande);
}

const QList<TareaPtr> &ListaTareasSheet::ordenadas()
{
    const ClaveOrdenLista clave{m_orden, huellaLista(m_tareas)};
    return m_memo.obtener(clave, [this] { return ordenarLista(m_tareas, m_orden, m_modelo.dir().personas()); });
}

void ListaTareasSheet::setOrden(OrdenListaTareas o)
{
    if (m_selector)
        m_selector->setCurrentIndex(int(o));
    if (o == m_orden)
        return;
    m_orden = o;
    pintar();
}

void ListaTareasSheet::pintar()
{
    if (m_filas)
        m_filas->fijar(ordenadas());
}

QRect ListaTareasSheet::rectDe(const QString &id) const
{
    if (!m_filas)
        return {};
    const QList<TareaPtr> &l = m_filas->filas();
    for (int i = 0; i < l.size(); ++i)
        if (l[i]->id == id)
            return m_lista->visualRect(m_filas->index(i));
    return {};
}

DisposicionFilaTarea ListaTareasSheet::disposicionDe(const QString &id) const
{
    const QRect fila = rectDe(id);
    if (fila.isNull())
        return {};
    const QRectF r = DelegadoListaTareasSheet::tarjetaEn(fila);
    DisposicionFilaTarea d = m_delegado->disposicion(m_lista->indexAt(fila.center()).row(), r.width());
    for (QRectF *z : {&d.tarjeta, &d.check, &d.estrella})
        z->translate(r.topLeft());
    return d;
}

void ListaTareasSheet::abrirMenu(const QPoint &punto)
{
    const TareaPtr t = m_delegado ? m_delegado->tareaDe(m_lista->indexAt(punto).row()) : nullptr;
    if (!t)
        return;
    abrirMenuTarjetaTarea(this, m_modelo, *t, acciones(), m_lista->viewport()->mapToGlobal(punto));
}

AccionesTarjetaTarea ListaTareasSheet::acciones()
{
    AccionesTarjetaTarea a;
    QPointer<ListaTareasSheet> yo(this);
    a.abrir = [yo](const Tarea &t) {
        if (yo && yo->m_onAbrir)
            yo->m_onAbrir(t);
    };
    a.cerrar = [yo](const Tarea &t) {
        if (yo)
            yo->alCerrar(t);
    };
    return a;
}

bool ListaTareasSheet::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_lista || objeto != m_lista->viewport())
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent *>(evento)->position().toPoint();
        const QModelIndex i = m_lista->indexAt(p);
        m_lista->viewport()->setCursor(i.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(evento);
        const QModelIndex i = m_lista->indexAt(m->position().toPoint());
        const TareaPtr t = i.isValid() && m->button() == Qt::LeftButton ? m_delegado->tareaDe(i.row()) : nullptr;
        if (!t)
            return false;
        const QRectF r = DelegadoListaTareasSheet::tarjetaEn(m_lista->visualRect(i));
        const QPointF punto = m->position() - r.topLeft();
        const DisposicionFilaTarea &d = m_delegado->disposicion(i.row(), r.width());
        if (!d.tarjeta.contains(punto))
            return false;
        const bool check = d.check.contains(punto), estrella = d.estrella.contains(punto);
        const Tarea tarea = *t;
        // After the view has ended its own press: opening may close the sheet.
        QTimer::singleShot(0, this, [this, tarea, check, estrella] {
            const AccionesTarjetaTarea a = acciones();
            if (check)
                alternarTarjetaTarea(m_modelo.tareas(), tarea, m_modelo.miUid(), m_modelo.nombreParaGuardar(), a);
            else if (estrella)
                m_modelo.tareas().alternarFavorito(tarea);
            else
                a.abrir(tarea);
        });
        return false;
    }
    return QDialog::eventFilter(objeto, evento);
}

void ListaTareasSheet::alCerrar(const Tarea &t)
{
    TareasStore &store = m_modelo.tareas();
    if (t.hecha || t.estado == QLatin1String("Completada")) {
        store.reabrir(t, m_modelo.miUid(), m_modelo.nombreParaGuardar());
        return;
    }
    if (t.pideEntrega.value_or(true)) {
        if (m_entrega)
            return;
        QPointer<ListaTareasSheet> yo(this);
        const Tarea tarea = t;
        auto *h = new HojaEntregaTarea(
            tarea, store.ultimaEmpresa(), m_subidas ? m_subidas() : nullptr,
            [yo, tarea](const QString &comentario, const QList<MedioTarea> &evidencias) {
                if (!yo)
                    return;
                TrabajoModelo &m = yo->m_modelo;
                m.tareas().completarConEntrega(tarea, comentario, evidencias, m.miUid(), m.nombreParaGuardar(),
                                               m.dir().foto(m.miUid()).value_or(QString()));
                if (yo->m_entrega)
                    yo->m_entrega->accept();
            },
            [yo] {
                if (yo && yo->m_entrega)
                    yo->m_entrega->reject();
            },
            this);
        m_entrega = h;
        h->open();
        return;
    }
    store.completar(t, m_modelo.miUid(), m_modelo.nombreParaGuardar());
}

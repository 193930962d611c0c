/*
 * Shows a given set of tasks as cards in a chosen order and sends their actions to the store or to
 * the caller. The order comes from the records handed in, through ordenadas(), while pintar()
 * fills the cards with the store's current records; a store change therefore repaints without
 * moving a card. Closing a card goes through alCerrar(), which reopens the task, completes it
 * directly or first opens the delivery sheet. With no tasks, neither selector nor list is created,
 * and the methods that use them check for null.
 */
#include "work/editores/ListaTareasSheet.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/editores/HojaEntregaTarea.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaLienzo.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order bar: the surface with a hairline at its foot.
class BarraOrden : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), TaColor::superficie().actual());
        // Half a unit high at the bottom edge: in a bar 40 high it covers 39.5 to 40.
        p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), TaColor::separador().actual());
    }
};

} // namespace


// These labels are also what ordenListaDesde() matches against, so they must stay different from
// one another.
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
    // Reached only by a value outside the four cases, which gives an empty text.
    return {};
}

// Tries each order's label for an exact match: "Título" gives titulo, "título" gives none. A new
// order has to be added to this list and to the selector's in the constructor.
std::optional<OrdenListaTareas> ordenListaDesde(const QString &texto)
{
    for (OrdenListaTareas o : {OrdenListaTareas::vence, OrdenListaTareas::titulo, OrdenListaTareas::estado, OrdenListaTareas::responsable})
        if (textoOrdenLista(o) == texto)
            return o;
    return std::nullopt;
}

// Fingerprint of the fields the sort reads, used as part of the memo key. It depends on position,
// so the same tasks in another sequence normally give another value.
qint64 huellaLista(const QList<TareaPtr> &tareas)
{
    if (tareas.isEmpty())
        return 0;
    quint64 h = quint64(tareas.size());
    // Unsigned arithmetic, so overflow simply wraps. A list with one null starts at 1 and ends at
    // 1 * 31 + 0 = 31.
    const auto mezclar = [&h](size_t x) { h = h * 31u + quint64(x); };
    for (const TareaPtr &t : tareas) {
        // A null still takes a step, so its place in the list counts.
        if (!t) {
            mezclar(0);
            continue;
        }
        // The record, not only its id: a new title, state, date or responsible sorts again.
        mezclar(qHash(t->id));
        mezclar(qHash(t->titulo));
        mezclar(qHash(t->estado));
        mezclar(t->venceTs ? size_t(t->venceTs->toMSecsSinceEpoch()) : size_t(1));
        // Only the first responsible, the one ordenarLista() sorts by; value(0) gives an empty
        // string when there is none.
        mezclar(qHash(t->responsables.value(0)));
    }
    return qint64(h);
}

// Returns a sorted copy without the null entries, which lets the comparators dereference freely.
// The sorts are stable: tasks that compare equal keep the sequence they came in.
QList<TareaPtr> ordenarLista(const QList<TareaPtr> &tareas, OrdenListaTareas orden, const QHash<QString, Persona> &dir)
{
    QList<TareaPtr> r;
    for (const TareaPtr &t : tareas)
        if (t)
            r.append(t);
    // Compares by the system's language rules and ignores case, so "acta" and "Acta" tie.
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    switch (orden) {
    case OrdenListaTareas::vence:
        std::stable_sort(r.begin(), r.end(), [](const TareaPtr &a, const TareaPtr &b) {
            // Dated tasks come first, earliest at the top, and undated ones last. Two undated
            // tasks compare as equal, which std::stable_sort needs for a consistent order.
            // Undated, 5 May, 2 May becomes 2 May, 5 May, undated.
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
        // Keyed by record address, which holds during the sort because r keeps the records alive.
        // "zzz" is passed as the fallback name, to place such tasks after ordinary names.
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
    v->addWidget(new CabeceraHojaTrabajo(titulo, taConteo(n, QStringLiteral("tarea"), QStringLiteral("tareas")),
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
        // activated fires on a user's choice, not on setCurrentIndex(), so setOrden() can move the
        // selector without being called again.
        connect(m_selector, &QComboBox::activated, this, [this](int i) { setOrden(OrdenListaTareas(m_selector->itemData(i).toInt())); });
        bh->addWidget(m_selector);
        bh->addStretch(1);
        v->addWidget(barra);
        m_lista = new ListaTarjetasTarea(m_modelo, acciones(), nullptr, ListaTarjetasTarea::Lugar::hoja);
        m_lista->setObjectName(QStringLiteral("listaTarjetas"));
        m_lista->setAccessibleName(titulo);
        // A task completed, reopened or renamed shows its new record; the order stays as it is.
        connect(&m_modelo.tareas(), &TareasStore::tareasCambio, m_lista, [this] { pintar(); });
        // The column's inset above the first card and below the last.
        auto *marco = new QWidget(this);
        taLienzo(marco);
        auto *mv = new QVBoxLayout(marco);
        constexpr int kMargen = ListaTarjetasTarea::kMargenLadoHoja - ListaTarjetasTarea::kMargenAltoHoja;
        mv->setContentsMargins(0, kMargen, 0, kMargen);
        mv->addWidget(m_lista);
        v->addWidget(marco, 1);
        // The first fill: the store's signal alone would leave the list empty until something
        // changed.
        pintar();
    }
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [this] { reject(); }, [this] { accept(); }, this);
    // Leaves "Cerrar" as the one visible button, since this sheet has nothing to discard.
    pie->cancelar()->hide();
    v->addWidget(pie);
    taHoja(this, TaHoja::grande);
}

const QList<TareaPtr> &ListaTareasSheet::ordenadas()
{
    // The key changes with the chosen order or with a field that huellaLista() mixes in. Store
    // updates replace nothing in m_tareas, so they do not lead to a new sort.
    const ClaveOrdenLista clave{m_orden, huellaLista(m_tareas)};
    return m_memo.obtener(clave, [this] { return ordenarLista(m_tareas, m_orden, m_modelo.dir().personas()); });
}

void ListaTareasSheet::setOrden(OrdenListaTareas o)
{
    // Uses the enum value as the row, so the enumerators must be numbered from 0 in the sequence
    // the constructor adds them. It comes before the early return, so the selector is aligned even
    // when the order is unchanged.
    if (m_selector)
        m_selector->setCurrentIndex(int(o));
    if (o == m_orden)
        return;
    m_orden = o;
    pintar();
}

void ListaTareasSheet::pintar()
{
    if (!m_lista)
        return;
    // In the order of the records handed in, each card from the store's current record (the one
    // handed in while the store has none).
    QList<TareaPtr> actuales;
    actuales.reserve(ordenadas().size());
    // t is non-null here because ordenarLista() dropped the nulls. If "Acta" stands before
    // "Balance" and is renamed "Zona" in the store, its card reads "Zona" and stays first until a
    // new order is picked.
    for (const TareaPtr &t : ordenadas()) {
        TareaPtr actual = m_modelo.tareas().tarea(t->id);
        actuales.append(actual ? std::move(actual) : t);
    }
    m_lista->fijar(actuales);
}

QRect ListaTareasSheet::rectDe(const QString &id) const
{
    // An empty rectangle when the sheet has no list.
    return m_lista ? m_lista->rectDe(id) : QRect();
}

DisposicionFilaTarea ListaTareasSheet::disposicionDe(const QString &id) const
{
    return m_lista ? m_lista->disposicionDe(id) : DisposicionFilaTarea();
}

AccionesTarjetaTarea ListaTareasSheet::acciones()
{
    AccionesTarjetaTarea a;
    // The callbacks are handed to the list, so they hold a guarded pointer and do nothing once the
    // sheet is gone.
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

void ListaTareasSheet::alCerrar(const Tarea &t)
{
    TareasStore &store = m_modelo.tareas();
    // Either sign of completion is enough to make the action a reopening.
    if (t.hecha || t.estado == QLatin1String("Completada")) {
        store.reabrir(t, m_modelo.miUid(), m_modelo.nombreParaGuardar());
        return;
    }
    // A task that does not say whether it needs a delivery is treated as needing one.
    if (t.pideEntrega.value_or(true)) {
        // A second request while a delivery sheet is up is ignored, so one task's comment is not
        // replaced by another's.
        if (m_entrega)
            return;
        QPointer<ListaTareasSheet> yo(this);
        // A copy, because open() returns at once and the callbacks run later, when the reference t
        // may no longer be valid.
        const Tarea tarea = t;
        // Without a factory the uploader is null: the sheet still completes the task, but takes no
        // evidence.
        auto *h = new HojaEntregaTarea(
            tarea, store.ultimaEmpresa(), m_subidas ? m_subidas() : nullptr,
            [yo, tarea](const QString &comentario, const QList<MedioTarea> &evidencias) {
                if (!yo)
                    return;
                TrabajoModelo &m = yo->m_modelo;
                m.tareas().completarConEntrega(tarea, comentario, evidencias, m.miUid(), m.nombreParaGuardar(),
                                               m.dir().foto(m.miUid()).value_or(QString()));
                // The delivery sheet does not close itself, so it is closed here, after the store
                // has been given the comment and evidence.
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
    // Reached only when pideEntrega is explicitly false: the task is completed without comment or
    // evidence.
    store.completar(t, m_modelo.miUid(), m_modelo.nombreParaGuardar());
}

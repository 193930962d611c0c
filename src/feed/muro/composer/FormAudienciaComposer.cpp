/*
 * Puts a two-way choice above a list of people that can be ticked, and reports each change through
 * onCambio. The constructor copies the members into the list's model once; after that the ticks
 * live in the model and the choice in m_dirigida. Clicks and Space go to the model, whose signal
 * repaints the rows and calls onCambio. A change of segment goes through ponerDirigida, which
 * keeps the flag, the ticks and the list's enabled state in step.
 */
#include "feed/muro/composer/FormAudienciaComposer.h"

#include "kit/SelectorGente.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "theme/controles/TaSegmentos.h"

namespace {

ReglasGente reglasAudiencia()
{
    ReglasGente r;
    r.mostrarPuesto = true;
    r.semillaUid = false;   // the avatar's colour and initials from the name, as the wall's
    r.lado = 22;
    r.conMarca = true;
    return r;
}

// The rows at 45 % while the list takes no clicks (the post is for everybody).
class DelegadoAudiencia : public DelegadoGente {
public:
    using DelegadoGente::DelegadoGente;
    // The view clears State_Enabled in the option when it is disabled. The opacity is set before
    // the base class draws, and the painter is restored afterwards because the view uses it for
    // the next rows too.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        const bool apagada = !(opcion.state & QStyle::State_Enabled);
        if (apagada) {
            p->save();
            p->setOpacity(0.45);
        }
        DelegadoGente::paint(p, opcion, indice);
        if (apagada)
            p->restore();
    }
};

} // namespace

FormAudienciaComposer::FormAudienciaComposer(const QList<FeedMiembro> &miembros, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formAudiencia"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *fila = new QWidget(this);
    fila->setObjectName(QStringLiteral("quienPuedeVerlo"));
    fila->setAccessibleName(QStringLiteral("¿Quién puede verlo?"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_segmentos = new QButtonGroup(this);
    m_segmentos->setExclusive(true);
    const std::pair<const char *, QString> segmentos[] = {{"paraTodos", QStringLiteral("👥  Para todos")},
                                                          {"paraPersonas", QStringLiteral("Personas específicas")}};
    // The position becomes the button's id: 0 for everybody, 1 for chosen people. The handler of
    // idToggled, restaurar and the two accessors rely on these numbers.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(segmentos[i].second, fila);
        b->setObjectName(QString::fromLatin1(segmentos[i].first));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        m_segmentos->addButton(b, i);
        h->addWidget(b);
    }
    // Checked before idToggled is connected: ponerDirigida uses the model and the list, which do
    // not exist yet.
    m_segmentos->button(0)->setChecked(true);
    taSegmentosDeMarca(m_segmentos);
    // The chosen segment's text is bold: each is wide enough for its text so, or "Personas
    // específicas" is clipped at both ends once chosen.
    for (QAbstractButton *b : m_segmentos->buttons()) {
        QFont negrita = b->font();
        negrita.setWeight(QFont::DemiBold);
        b->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(b->text()) + 24);
    }
    h->addStretch(1);
    v->addWidget(fila);

    m_modelo = new ModeloGente(reglasAudiencia(), this);
    QList<Persona> gente;
    gente.reserve(miembros.size());
    for (const FeedMiembro &x : miembros) {
        Persona p;
        p.id = x.id;
        p.nombre = x.nombre;
        if (!x.fotoUrl.isEmpty())
            p.fotoUrl = x.fotoUrl;
        if (!x.puesto.isEmpty())
            p.puesto = x.puesto;
        p.handle = x.handle;
        gente << p;
    }
    m_modelo->fijarPersonas({}, gente, {});
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("gente"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoAudiencia(reglasAudiencia(), m_lista));
    m_lista->setUniformItemSizes(true);
    m_lista->setMouseTracking(true);
    // The view's own selection is off because the ticks are kept by the model. The current row
    // still moves, and the Space shortcut acts on it.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DelegadoGente::seguirFotos(m_lista);
    v->addWidget(m_lista, 1);

    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (m_dirigida && i.isValid())
            m_modelo->alternarFila(i.row());
    });
    // With the widget context the shortcut works while the list itself has the focus, so Space on
    // a segment still presses that button.
    auto *espacio = new QShortcut(QKeySequence(Qt::Key_Space), m_lista, nullptr, nullptr, Qt::WidgetShortcut);
    connect(espacio, &QShortcut::activated, this, [this] {
        if (m_dirigida && m_lista->currentIndex().isValid())
            m_modelo->alternarFila(m_lista->currentIndex().row());
    });
    connect(m_modelo, &ModeloGente::seleccionCambio, this, [this] {
        m_lista->viewport()->update();
        if (onCambio)
            onCambio();
    });
    // A switch sends this twice, once for the segment released and once for the one chosen. Acting
    // on the checked one alone runs ponerDirigida once.
    connect(m_segmentos, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            ponerDirigida(id == 1);
    });
    // The flag is already false, so this reports nothing; it is here to disable the list from the
    // start.
    ponerDirigida(false);
}

QAbstractButton *FormAudienciaComposer::paraTodos() const
{
    return m_segmentos->button(0);
}

QAbstractButton *FormAudienciaComposer::paraPersonas() const
{
    return m_segmentos->button(1);
}

QStringList FormAudienciaComposer::seleccion() const
{
    return m_dirigida ? m_modelo->seleccion() : QStringList();
}

void FormAudienciaComposer::restaurar(bool dirigida, const QStringList &uids)
{
    // If the segment changes, setChecked already reaches ponerDirigida through the signal. The
    // direct call covers a segment that was checked before, and since the flag then has its value
    // it does not report a second time.
    m_segmentos->button(dirigida ? 1 : 0)->setChecked(true);
    ponerDirigida(dirigida);
    if (!dirigida)
        return;
    // Keeps the draft's order, drops ids no longer listed and takes a repeated id once: with a and
    // b listed, "b, x, a, b" gives "b, a". The result replaces the earlier ticks, even when it is
    // empty.
    QStringList listados;
    for (const QString &u : uids)
        for (const Persona &p : m_modelo->todas())
            if (p.id == u && !listados.contains(u))
                listados << u;
    m_modelo->fijarSeleccion(listados);
}

void FormAudienciaComposer::ponerDirigida(bool dirigida)
{
    // Compared before the flag is overwritten. onCambio comes last, so whoever it calls reads the
    // new flag and a list already enabled or disabled to match.
    const bool cambia = dirigida != m_dirigida;
    m_dirigida = dirigida;
    // Back to everybody: nobody stays ticked.
    if (!dirigida && !m_modelo->seleccion().isEmpty())
        m_modelo->fijarSeleccion({});
    m_lista->setEnabled(dirigida);
    if (cambia && onCambio)
        onCambio();
}

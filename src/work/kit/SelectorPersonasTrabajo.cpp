/*
 * Keeps an ordered list of chosen ids and mirrors it as pills, with an optional menu for adding
 * people. Picks made in the menu go through `elegir`, which consults the lock, while pill removals
 * go through `quitar`; both end in `setSeleccion`, where the list is replaced, the pills are
 * rebuilt and the signal is emitted, in that order. `m_personas` feeds what the menu offers,
 * whereas `m_indice` resolves names and photos for whoever is already chosen. The menu is built
 * afresh at each opening, so its candidates and locks reflect the selection of that moment.
 */
#include "work/kit/SelectorPersonasTrabajo.h"
#include "work/kit/MenuEnVentana.h"

#include "work/PersonasTarea.h"
#include "work/TrabajoModelo.h"
#include "work/Tarea.h"
#include "work/kit/DisposicionKit.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "kit/SelectorGente.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
const TaColor kGrisSecundario = TaColor::etiqueta2();
const TaColor kGrisTerciario = TaColor::etiqueta3();
} // namespace

SelectorPersonasTrabajo::Candado SelectorPersonasTrabajo::candadoDelModelo(const TrabajoModelo &modelo,
                                                                           const QString &gesto, const QStringList &antes)
{
    // An empty function means "no lock", which is why callers test `m_candado` before calling it.
    if (!modelo.bloqueoAlAnadir)
        return {};
    const auto bloqueo = modelo.bloqueoAlAnadir;   // a copy: the picker may outlive a rebinding
    // `antes` is frozen when the lock is made, so the gate compares against that starting list and
    // not the latest one. With `antes` {a}, a current selection {a, b} and a pick of c, it
    // receives {a} and {a, b, c}.
    return [bloqueo, gesto, antes](const QStringList &propuesta) { return bloqueo(gesto, antes, propuesta); };
}

const QString SelectorPersonasTrabajo::kAyudaSoloLectura =
    QStringLiteral("Solo quien creó la tarea o un administrador puede cambiar al responsable.");

SelectorPersonasTrabajo::SelectorPersonasTrabajo(const QString &titulo, QList<Persona> personas, QStringList seleccion,
                                                 const QString &icono, const TaColor &color, const QString &miUid,
                                                 bool editable, Candado candado,
                                                 std::function<void(const QString &)> alCandado, QWidget *parent)
    : QWidget(parent), m_personas(std::move(personas)), m_seleccion(std::move(seleccion)), m_miUid(miUid),
      m_editable(editable), m_candado(std::move(candado)), m_alCandado(std::move(alCandado))
{
    setObjectName(QStringLiteral("selectorPersonas"));
    // The index must be filled before `pintarPildoras` runs at the end of the constructor, because
    // names and photos are looked up in it.
    for (const Persona &p : m_personas)
        if (!m_indice.contains(p.id))   // the first of an id wins
            m_indice.insert(p.id, p);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(9, 9, 9, 9);
    v->setSpacing(6);
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    cabecera->addWidget(new IconoTrabajo(icono, color, 20, this));
    auto *etiqueta = new QLabel(titulo.toUpper(), this);
    etiqueta->setObjectName(QStringLiteral("titulo"));
    etiqueta->setFont(TaPintura::fuente(10, QFont::DemiBold, 0.12));
    taEstilo(etiqueta, TaEstilo::leyenda2, kGrisSecundario);
    etiqueta->setFont(TaPintura::fuente(10, QFont::DemiBold, 0.12));
    cabecera->addWidget(etiqueta);
    cabecera->addStretch(1);
    // Read-only leaves `m_anadir` null; `abrirMenu` returns early in that case and so never
    // positions itself by it.
    if (m_editable) {
        m_anadir = new QToolButton(this);
        m_anadir->setObjectName(QStringLiteral("anadir"));
        m_anadir->setText(QStringLiteral("Añadir"));
        m_anadir->setAutoRaise(true);
        m_anadir->setCursor(Qt::PointingHandCursor);
        m_anadir->setToolTip(QStringLiteral("Añadir a alguien"));
        connect(m_anadir, &QToolButton::clicked, this, &SelectorPersonasTrabajo::abrirMenu);
        cabecera->addWidget(m_anadir);
    } else {
        setToolTip(kAyudaSoloLectura);
    }
    v->addLayout(cabecera);
    m_nadie = new QLabel(QStringLiteral("Nadie"), this);
    m_nadie->setObjectName(QStringLiteral("nadie"));
    taEstilo(m_nadie, TaEstilo::leyenda2, kGrisTerciario);
    m_nadie->setFont(TaPintura::fuente(10, QFont::Normal, 0.12));
    v->addWidget(m_nadie);
    m_caja = new QWidget(this);
    new FlujoTrabajo(6, 4, m_caja);
    m_caja->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_caja);
    pintarPildoras();
}

void SelectorPersonasTrabajo::setSeleccion(const QStringList &uids)
{
    // An identical list, order included, causes neither a repaint nor a signal, so a listener that
    // writes the same selection back does not loop.
    if (uids == m_seleccion)
        return;
    m_seleccion = uids;
    pintarPildoras();
    emit seleccionCambio(m_seleccion);
}

QStringList SelectorPersonasTrabajo::disponibles() const
{
    QStringList ids;
    ids.reserve(m_personas.size());
    // Eligibility narrows only what is offered. `m_indice` still holds everyone, so a chosen
    // person who is no longer eligible keeps a name on the pill.
    for (const Persona &p : personasElegibles(m_personas))
        ids.append(p.id);
    return disponiblesSelector(ids, m_seleccion, m_miUid);
}

std::optional<QString> SelectorPersonasTrabajo::cabeceraMenu() const
{
    if (!m_candado)
        return std::nullopt;
    // Asks the lock about a probe built from the selection instead of a real candidate; a refusal
    // becomes the menu's heading, and no value means no heading.
    return m_candado(sondaSelector(m_seleccion));
}

bool SelectorPersonasTrabajo::elegir(const QString &uid)
{
    if (!m_editable || uid.isEmpty())
        return false;
    // The lock is asked about the whole resulting list, and before the duplicate check: picking
    // somebody both locked and already chosen reports the reason, while an unlocked duplicate is
    // refused silently.
    if (m_candado) {
        if (const std::optional<QString> motivo = m_candado(m_seleccion + QStringList{uid})) {
            if (m_alCandado)
                m_alCandado(*motivo);
            return false;
        }
    }
    if (m_seleccion.contains(uid))
        return false;
    setSeleccion(m_seleccion + QStringList{uid});
    return true;
}

void SelectorPersonasTrabajo::quitar(const QString &uid)
{
    QStringList nueva = m_seleccion;
    // An id that is not in the list leaves it equal, and `setSeleccion` then does nothing.
    nueva.removeAll(uid);
    setSeleccion(nueva);
}

QString SelectorPersonasTrabajo::nombreDe(const QString &uid) const
{
    // The user's own id wins over the index, so it reads "Yo" even when absent from the people
    // given. The empty check stops an empty `uid` from matching when the user is unknown.
    if (!m_miUid.isEmpty() && uid == m_miUid)
        return QStringLiteral("Yo");
    const auto p = m_indice.constFind(uid);
    return p == m_indice.cend() ? QStringLiteral("Sin nombre") : p->nombreVisible();
}

void SelectorPersonasTrabajo::pintarPildoras()
{
    qDeleteAll(m_pildoras);
    m_pildoras.clear();
    // Order and repeats are settled for display only; `m_seleccion` itself stays as given.
    const QStringList mostrados = yoPrimeroTrabajo(unicosOrdenados(m_seleccion), m_miUid);
    for (const QString &uid : mostrados) {
        const auto p = m_indice.constFind(uid);
        std::function<void()> quitar;
        if (m_editable)
            quitar = [this, uid] { QMetaObject::invokeMethod(this, [this, uid] { this->quitar(uid); }, Qt::QueuedConnection); };
        auto *pildora = new PildoraPersonaTrabajo(nombreDe(uid), p == m_indice.cend() ? std::nullopt : p->fotoUrl,
                                                  colorPersonaTrabajo(uid), std::nullopt, std::move(quitar), m_caja);
        pildora->setNombreAvatar(nombreAvatarTrabajo(uid, m_indice, m_miUid));
        m_caja->layout()->addWidget(pildora);
        // A child created under an already visible parent stays hidden until it is shown
        // explicitly.
        pildora->show();
        m_pildoras.append(pildora);
    }
    m_nadie->setVisible(mostrados.isEmpty());
    m_caja->setVisible(!mostrados.isEmpty());
}

void SelectorPersonasTrabajo::abrirMenu()
{
    if (!m_editable)
        return;
    // The previous menu goes only now, not when it hides: a pick closes it from within a signal of
    // its own child, which must outlive that call. Its contents are its children and go with it.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("menuAnadir"));
    const QStringList ids = disponibles();
    if (ids.isEmpty()) {
        m_menu->addAction(QStringLiteral("No hay más personas"))->setEnabled(false);
    } else {
        if (const std::optional<QString> cabecera = cabeceraMenu())
            m_menu->addSection(*cabecera);
        QList<Persona> candidatos;
        // The user's row reads "Yo" with her own avatar (her photo, else her initials).
        for (const QString &id : ids)
            candidatos.append(m_indice.value(id));
        auto *caja = new QWidget(m_menu);
        auto *c = new QVBoxLayout(caja);
        c->setContentsMargins(8, 8, 8, 8);
        ReglasGente reglas;
        reglas.conMarca = false;
        reglas.alternaAlPulsar = false;
        reglas.lado = 24;
        reglas.comoYo = m_miUid;
        reglas.colorDelNombre = true;   // each face as her pill above paints it
        m_selector = new SelectorGente(nullptr, {}, candidatos, reglas, caja);
        // Who may not be added shows the lock beside the name.
        if (m_candado) {
            QSet<QString> cerrados;
            // One lock call per candidate at each opening, so the lock function should be cheap.
            // These marks are for display; `elegir` asks again on the actual pick.
            for (const QString &id : ids)
                if (m_candado(m_seleccion + QStringList{id}))
                    cerrados.insert(id);
            m_selector->modelo()->fijarCandados(cerrados);
        }
        // Height grows by 40 per person up to a ceiling: 3 people give 180, 7 give exactly 340,
        // and 8 would give 380 but stay at 340, with the rest reached by scrolling.
        m_selector->setMinimumSize(280, std::min(60 + 40 * int(candidatos.size()), 340));
        c->addWidget(m_selector);
        auto *accion = new QWidgetAction(m_menu);
        accion->setDefaultWidget(caja);
        m_menu->addAction(accion);
        connect(m_selector, &SelectorGente::pulsada, this, [this](int fila) {
            // The row number refers to the list as currently filtered, so the id is read from the
            // model's present rows and not from `candidatos`.
            const QList<Persona> filas = m_selector->modelo()->filas();
            if (fila < 0 || fila >= filas.size())
                return;
            const QString uid = filas[fila].id;
            // The id is copied out first because closing clears `m_selector` through
            // `aboutToHide`. Closing before `elegir` also means the popup is gone when
            // `m_alCandado` or a selection listener runs.
            m_menu->close();
            elegir(uid);
        });
    }
    // Only the chooser pointer is cleared; `m_menu` stays set, hidden, until the next opening.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_selector = nullptr; });
    // "Añadir" sits at the header's trailing end: the picker opens inside the sheet's window.
    m_menu->popup(posicionMenuEnVentana(m_anadir, m_menu->sizeHint()));
    if (m_selector)
        m_selector->campoBusqueda()->setFocus();
}

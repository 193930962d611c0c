/*
 * Covers a group's membership: sheets to add people and to edit name and description, the rules
 * for who may do what to whom, and the panel section that lists the members.
 * SeccionMiembros::fijar receives the chat and its collaborators, keeps copies and rebuilds the
 * rows; menus, buttons and the add sheet then decide from those copies, so fijar has to run again
 * when the chat changes. The rules are free functions over a Chat, and the section consults them
 * both when it offers an action and when it carries it out. Changes go to the store or to
 * callbacks.
 */
#include "chat/hojas/HojasGrupo.h"

#include "chat/AccionesChatLista.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

// --- Add members ---

HojaAgregarMiembros::HojaAgregarMiembros(const DirectorioStore *dir, QSet<QString> yaDentro,
                                         std::optional<QList<Persona>> candidatos,
                                         std::function<void(QList<Persona>)> onGuardar, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaAgregarMiembros"), QStringLiteral("Añadir integrantes"),
                      QStringLiteral("Añadir"), parent)
{
    m_subtitulo = agregarSubtitulo();
    ReglasGente reglas;
    reglas.recortarBusqueda = false;
    reglas.buscarPuesto = false;
    // The job title is shown when the caller supplies its own candidates; with the directory as
    // the source it is left out.
    reglas.mostrarPuesto = candidatos.has_value();
    reglas.semillaUid = false;
    reglas.lado = 28;
    // Noted before the candidates are moved into the selector, since the text for an empty list is
    // chosen after that.
    const bool conCandidatos = candidatos.has_value();
    m_selector = new SelectorGente(dir, std::move(yaDentro), std::move(candidatos), reglas, this);
    m_selector->fijarTextosVacio(QStringLiteral("Sin personas para añadir"),
                                 conCandidatos ? QStringLiteral("No hay más personas compartidas en esta conexión.")
                                               : QStringLiteral("Ya están todas en el grupo."),
                                 true);
    cuerpo()->addWidget(m_selector, 1);
    // Keeps the count in the subtitle and the main button in step with the selection. With nobody
    // selected the subtitle is empty, not "0 seleccionadas". The direct call below sets the
    // opening state, before any signal has come.
    const auto revisar = [this] {
        const qsizetype n = m_selector->modelo()->seleccion().size();
        m_subtitulo->setText(n ? QStringLiteral("%1 seleccionadas").arg(n) : QString());
        botonPrincipal()->setEnabled(n > 0);
    };
    connect(m_selector, &SelectorGente::seleccionCambio, this, revisar);
    revisar();
    // The sheet does not close itself here; that is left to whoever opened it. abrirAnadir passes
    // an empty callback and connects its own handler to the button, hence the check.
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onGuardar = std::move(onGuardar)] {
        if (onGuardar)
            onGuardar(elegidas());
    });
    taHoja(this, TaHoja::mediana);
}

// Turns the selected ids into people by walking the selector's full list. The result follows that
// list's order, not the order of picking, and an id missing from the list is dropped.
QList<Persona> HojaAgregarMiembros::elegidas() const
{
    const QStringList &s = m_selector->modelo()->seleccion();
    QList<Persona> r;
    for (const Persona &p : m_selector->modelo()->todas())
        if (s.contains(p.id))
            r << p;
    return r;
}

// --- Edit group ---

HojaEditarGrupo::HojaEditarGrupo(const QString &titulo, const QString &detalle,
                                 std::function<void(QString, QString)> onGuardar, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEditarGrupo"), QStringLiteral("Editar"), QStringLiteral("Guardar"), parent)
{
    m_nombre = new QLineEdit(titulo, this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setPlaceholderText(QStringLiteral("Nombre"));
    m_nombre->setAccessibleName(QStringLiteral("Nombre"));
    m_detalle = new QLineEdit(detalle, this);
    m_detalle->setObjectName(QStringLiteral("descripcion"));
    m_detalle->setPlaceholderText(QStringLiteral("Descripción"));
    m_detalle->setAccessibleName(QStringLiteral("Descripción"));
    cuerpo()->addWidget(m_nombre);
    cuerpo()->addWidget(m_detalle);
    cuerpo()->addStretch(1);
    // The name must have text for the button to work; the description may be left empty.
    const auto revisar = [this] { botonPrincipal()->setEnabled(TaIdentidad::conTexto(m_nombre->text())); };
    connect(m_nombre, &QLineEdit::textChanged, this, revisar);
    // The name was set in the field's constructor, before textChanged was connected, so the first
    // check is made by hand.
    revisar();
    // Both texts are handed over as typed, and closing the sheet is left to the caller.
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onGuardar = std::move(onGuardar)] {
        if (onGuardar)
            onGuardar(m_nombre->text(), m_detalle->text());
    });
    taHoja(this, TaHoja::chica);
}

// --- Who may do what ---

QStringList adminsDe(const Chat &c)
{
    // The creator stands in when the chat lists no admins: an empty list with creator "u1" gives
    // {"u1"}, and with no creator either the result is empty.
    if (!c.admins.isEmpty())
        return c.admins;
    return c.creadorUid.isEmpty() ? QStringList() : QStringList{c.creadorUid};
}

bool gestionaGrupo(const Chat &c, const QString &uid)
{
    // The creator manages the group even when other admins are listed: with admins {"a"} and
    // creator "b", both "a" and "b" pass. The check for an empty uid matters because it would
    // otherwise equal the empty creadorUid of a chat without a creator.
    return !uid.isEmpty() && (c.admins.contains(uid) || c.creadorUid == uid);
}

// Lists what miUid may do to uid, in menu order: profile, management, block. menuDe builds its
// entries from this and ejecutar checks against it again, so the ids have to match the ones those
// two compare with.
QList<AccionMiembro> accionesMiembro(const Chat &c, const QString &miUid, const QString &uid, bool conPerfil,
                                     bool conBloqueo, bool bloqueado)
{
    QList<AccionMiembro> r;
    if (conPerfil)
        r.append({QStringLiteral("perfil"), QStringLiteral("Ver perfil")});
    // Nobody manages or blocks themselves here; leaving the group has its own button in the
    // section. For others, the admin entry depends on the count: with admins {"a", "b"} either can
    // lose the role, while with {"a"} alone the entry is still listed but disabled and carries its
    // reason.
    if (uid == miUid || uid.isEmpty())
        return r;
    // Only one the chat lists can be made admin or taken off (a channel also shows the company).
    if (gestionaGrupo(c, miUid) && c.miembros.contains(uid)) {
        // Decided on the chat as it is now: the last admin keeps the role.
        if (c.admins.contains(uid))
            r.append({QStringLiteral("quitarAdmin"), QStringLiteral("Quitar como administrador"), c.admins.size() >= 2,
                      c.admins.size() >= 2 ? QString() : QStringLiteral("Un grupo necesita al menos un administrador.")});
        else
            r.append({QStringLiteral("hacerAdmin"), QStringLiteral("Hacer administrador")});
        r.append({QStringLiteral("quitar"), QStringLiteral("Quitar del grupo")});
    }
    // Blocking is personal, so it needs neither the right to manage the group nor that the person
    // is among the chat's members.
    if (conBloqueo)
        r.append(bloqueado ? AccionMiembro{QStringLiteral("desbloquear"), QStringLiteral("Desbloquear")}
                           : AccionMiembro{QStringLiteral("bloquear"), QStringLiteral("Bloquear a esta persona")});
    return r;
}


// --- The panel's member section ---

SeccionMiembros::SeccionMiembros(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("seccionMiembros"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(2);
    // The title; the panel may place it above the section's box.
    m_cabecera = new QLabel(this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraMiembros"));
    taEstilo(m_cabecera, TaEstilo::seccion);
    m_cabecera->setContentsMargins(8, 0, 0, 0);
    c->addWidget(m_cabecera);
    ReglasGente reglas;
    reglas.conMarca = false;
    reglas.mostrarPuesto = true;
    reglas.lado = 28;
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("miembros"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoGente(reglas, m_lista));
    DelegadoGente::seguirFotos(m_lista);
    m_lista->setUniformItemSizes(true);
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    c->addWidget(m_lista);
    // popup returns at once, and the menu then deletes itself on closing through the attribute set
    // in menuDe. A menu without entries is never opened, so it has to be deleted here.
    const auto menuEn = [this](const QModelIndex &i, const QPoint &donde) {
        if (!i.isValid())
            return;
        QMenu *m = menuDe(i.data(ModeloGente::rolUid).toString());
        if (m && !m->isEmpty())
            m->popup(donde);
        else
            delete m;
    };
    // A plain click opens the same menu as the context request, placed under the row instead of at
    // the pointer.
    connect(m_lista, &QListView::clicked, this,
            [this, menuEn](const QModelIndex &i) { menuEn(i, m_lista->viewport()->mapToGlobal(m_lista->visualRect(i).bottomLeft())); });
    connect(m_lista, &QListView::customContextMenuRequested, this,
            [this, menuEn](const QPoint &p) { menuEn(m_lista->indexAt(p), m_lista->viewport()->mapToGlobal(p)); });
    const auto boton = [this, c](const QString &objeto, const QString &texto, const QString &simbolo, bool destructivo) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(objeto);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        // Icon and style sheet hold a fixed colour, so both are made again when the appearance
        // changes. The button is the connection's context object, which ends the connection when
        // the button is destroyed.
        const auto estilar = [b, simbolo, destructivo] {
            const QColor tinta = (destructivo ? TaColor::rojo() : TaColor::marca()).actual();
            b->setIcon(TaIconos::icono(simbolo, tinta, 16));
            b->setStyleSheet(QStringLiteral("text-align:left;padding:7px 8px;font-size:13px;color:%1;").arg(tinta.name(QColor::HexArgb)));
        };
        estilar();
        connect(&TaApariencia::compartida(), &TaApariencia::cambio, b, estilar);
        c->addWidget(b);
        return b;
    };
    m_anadir = boton(QStringLiteral("info.anadirIntegrante"), QStringLiteral("Añadir integrante"),
                     QStringLiteral("person.badge.plus"), false);
    m_salir = boton(QStringLiteral("info.salir"), QStringLiteral("Salir del grupo"),
                    QStringLiteral("rectangle.portrait.and.arrow.right"), true);
    connect(m_anadir, &QPushButton::clicked, this, &SeccionMiembros::abrirAnadir);
    // The right to leave is checked again at the click, against the chat last given to fijar.
    connect(m_salir, &QPushButton::clicked, this, [this] {
        if (m_p.store && ofreceSalir(m_chat, m_p.miUid))
            m_p.store->quitarMiembro(m_chat.id, m_p.miUid);
    });
    // Stays hidden until fijar receives a chat that counts as a group.
    hide();
}

// Takes over the chat and its collaborators and rebuilds the whole section. The copies are stored
// first because the menu, the buttons and the add sheet read m_chat and m_p later, at the moment
// of use.
void SeccionMiembros::fijar(const Chat &c, Partes partes)
{
    m_chat = c;
    m_p = std::move(partes);
    // A chat without an id, a direct one, a solo one or a support one has no member section.
    const bool grupo = !c.id.isEmpty() && !c.esDirecto && !c.esSolo && !c.esSoporte();
    setVisible(grupo);
    m_cabecera->setVisible(grupo);
    // A sheet still open belongs to the group shown before, so it is closed along with emptying
    // the rows.
    if (!grupo) {
        if (m_hoja)
            m_hoja->close();
        m_modelo->clear();
        return;
    }
    // Who is listed and counted is the members line's rule too (Chat::integrantes): one given "Dar de
    // baja" is listed, marked "Baja" as the directory's rows mark her, but not counted.
    const IntegrantesChat gente = c.integrantes(m_p.dir ? &m_p.dir->directorio() : nullptr);
    m_cabecera->setText(QStringLiteral("Integrantes (%1)").arg(gente.cuenta));
    m_modelo->clear();
    for (const QString &uid : gente.uids) {
        // Without a directory, or for a uid it lacks, the person is a default one with no photo or
        // job title. The name then comes from the directory's nombreVisible, or from the chat's
        // own names with "Sin nombre" as the last resort when there is no directory.
        const Persona p = m_p.dir ? m_p.dir->personas().value(uid) : Persona();
        const QString nombre = m_p.dir ? m_p.dir->nombreVisible(uid, c.nombres.value(uid))
                                       : c.nombres.value(uid, QStringLiteral("Sin nombre"));
        auto *item = new QStandardItem(nombre);
        item->setData(uid, ModeloGente::rolUid);
        item->setData(uid, ModeloGente::rolSemilla);
        // Initials come from the directory's name and fall back to the name stored in the chat.
        item->setData(inicialesDe(p.nombre.isEmpty() ? c.nombres.value(uid) : p.nombre), ModeloGente::rolIniciales);
        if (p.fotoUrl)
            item->setData(*p.fotoUrl, ModeloGente::rolFoto);
        if (p.puesto && !p.puesto->trimmed().isEmpty())
            item->setData(p.puesto->trimmed(), ModeloGente::rolPuesto);
        // A row has one label, and the order decides: oneself before "Baja", and "Baja" before
        // "Admin". An admin looking at their own row therefore reads "Tú", and an admin who has
        // been given "Dar de baja" reads "Baja".
        if (uid == m_p.miUid) {
            item->setData(QStringLiteral("Tú"), ModeloGente::rolEtiqueta);
        } else if (gente.deBaja.contains(uid)) {
            item->setData(QStringLiteral("Baja"), ModeloGente::rolEtiqueta);
            item->setToolTip(QStringLiteral("Dado de baja"));
        } else if (c.admins.contains(uid)) {
            item->setData(QStringLiteral("Admin"), ModeloGente::rolEtiqueta);
            item->setData(true, ModeloGente::rolEtiquetaMarca);
        }
        item->setEditable(false);
        m_modelo->appendRow(item);
    }
    // The whole list shows up to 12 rows; longer lists scroll inside the section.
    const int fila = m_lista->sizeHintForRow(0) > 0 ? m_lista->sizeHintForRow(0) : 40;
    // The row count is clamped to 1–12. With rows 40 high, 3 members give 3 × 40 + 2 = 122, and 30
    // members give 12 × 40 + 2 = 482. An empty list has no row to measure, so it takes the height
    // of 40 and is given one row: 42.
    m_lista->setFixedHeight(fila * int(std::min<qsizetype>(12, std::max<qsizetype>(1, m_modelo->rowCount()))) + 2);
    const bool gestiona = gestionaGrupo(c, m_p.miUid);
    // Adding needs the store to write and the directory to choose from; leaving needs just the
    // store.
    m_anadir->setVisible(gestiona && m_p.store && m_p.dir);
    m_salir->setVisible(ofreceSalir(c, m_p.miUid) && m_p.store);
    // Someone who loses the right to manage the group while the add sheet is open has it closed.
    // Another kind of sheet in m_hoja stays open, since the cast gives null for it.
    if (auto *a = qobject_cast<HojaAgregarMiembros *>(m_hoja.data()); a && !gestiona)
        a->close();
}

// Builds a new menu for one member from the rules as they stand now. The section is its parent,
// and it deletes itself when closed.
QMenu *SeccionMiembros::menuDe(const QString &uid)
{
    auto *m = new QMenu(this);
    m->setObjectName(QStringLiteral("menuMiembro"));
    m->setAttribute(Qt::WA_DeleteOnClose);
    // Qt menus hide action tooltips by default, and the reason for a disabled entry is shown as
    // one.
    m->setToolTipsVisible(true);
    // Without a block store this is false, and the same null pointer passed as conBloqueo keeps
    // both block entries out.
    const bool bloqueado = m_p.bloqueos && m_p.bloqueos->esta(uid);
    QString grupo;
    for (const AccionMiembro &e : accionesMiembro(m_chat, m_p.miUid, uid, bool(m_p.onPerfil), m_p.bloqueos, bloqueado)) {
        // Dividers between the profile, the management and the block.
        const QString ahora = e.id == QLatin1String("perfil") ? QStringLiteral("p")
                              : e.id.contains(QLatin1String("loquear")) ? QStringLiteral("b")
                                                                         : QStringLiteral("g");
        // "quitar" gets a divider even though it shares its group with the admin entry, which sets
        // the removal apart. The full menu reads: profile, divider, admin role, divider, remove,
        // divider, block. "loquear" matches both "bloquear" and "desbloquear".
        if (!grupo.isEmpty() && (ahora != grupo || e.id == QLatin1String("quitar")))
            m->addSeparator();
        grupo = ahora;
        static const QHash<QString, QString> simbolos{
            {QStringLiteral("perfil"), QStringLiteral("person.crop.circle")},
            {QStringLiteral("hacerAdmin"), QStringLiteral("person.badge.shield.checkmark")},
            {QStringLiteral("quitarAdmin"), QStringLiteral("person.badge.minus")},
            {QStringLiteral("quitar"), QStringLiteral("person.badge.minus")},
            {QStringLiteral("bloquear"), QStringLiteral("nosign")},
            {QStringLiteral("desbloquear"), QStringLiteral("person.crop.circle.badge.checkmark")}};
        const bool destructiva = e.id == QLatin1String("quitar") || e.id == QLatin1String("bloquear");
        QAction *a = m->addAction(TaIconos::icono(simbolos.value(e.id), (destructiva ? TaColor::rojo() : TaColor::etiqueta()).actual(), 16),
                                  e.texto);
        a->setObjectName(e.id);
        a->setEnabled(e.activa);
        a->setToolTip(e.motivo);
        // The action id and uid are copied into the connection because the entry is gone once the
        // loop moves on. The chat may also change while the menu is open, which is why ejecutar
        // decides again.
        connect(a, &QAction::triggered, this, [this, id = e.id, uid] { ejecutar(id, uid); });
    }
    return m;
}

void SeccionMiembros::ejecutar(const QString &accion, const QString &uid)
{
    // The entry must still be offered, and enabled, for the chat as it is now.
    const bool bloqueado = m_p.bloqueos && m_p.bloqueos->esta(uid);
    // The list is built afresh and the action must be in it and active. If the other admin was
    // taken off while the menu was open, "quitarAdmin" is now inactive and nothing happens.
    bool ofrecida = false;
    for (const AccionMiembro &e : accionesMiembro(m_chat, m_p.miUid, uid, bool(m_p.onPerfil), m_p.bloqueos, bloqueado))
        ofrecida = ofrecida || (e.id == accion && e.activa);
    if (!ofrecida)
        return;
    if (accion == QLatin1String("perfil")) {
        // No check for an empty callback is needed: "perfil" is offered only when onPerfil is set.
        // In the same way, "desbloquear" is offered only with a block store.
        m_p.onPerfil(uid);
        return;
    }
    // Blocking is handed to the callback with the uid and name, while unblocking goes straight to
    // the block store.
    if (accion == QLatin1String("bloquear")) {
        if (m_p.onBloquear)
            m_p.onBloquear({uid, m_p.dir ? m_p.dir->nombre(uid, QString()) : QString()});
        return;
    }
    if (accion == QLatin1String("desbloquear")) {
        m_p.bloqueos->desbloquear(uid);
        return;
    }
    // The rules do not know whether there is a store, so management entries can be offered without
    // one; they then do nothing.
    if (!m_p.store)
        return;
    if (accion == QLatin1String("hacerAdmin") || accion == QLatin1String("quitarAdmin"))
        m_p.store->fijarAdmin(m_chat.id, uid, accion == QLatin1String("hacerAdmin"));
    else if (accion == QLatin1String("quitar"))
        m_p.store->quitarMiembro(m_chat.id, uid);
}

// Shows one sheet at a time. The previous one is closed before m_hoja is overwritten, since
// afterwards the section would hold no pointer to it. open returns at once, so the section keeps
// receiving changes and fijar can close the sheet.
void SeccionMiembros::mostrarHoja(QDialog *d)
{
    if (m_hoja)
        m_hoja->close();
    m_hoja = d;
    d->open();
}

void SeccionMiembros::abrirAnadir()
{
    // Repeats the conditions under which fijar shows the button, for the chat as it is at the
    // call.
    if (!gestionaGrupo(m_chat, m_p.miUid) || !m_p.store || !m_p.dir)
        return;
    // Current members are passed as already inside; with no candidate list given, the choice comes
    // from the directory.
    QSet<QString> dentro(m_chat.miembros.cbegin(), m_chat.miembros.cend());
    QPointer<SeccionMiembros> yo(this);
    auto *hoja = new HojaAgregarMiembros(m_p.dir, dentro, std::nullopt, {}, window());
    // The sheet can be closed and destroyed before the section is, so the handler reaches it
    // through a guarded pointer that turns null.
    QPointer<QDialog> h(hoja);
    // The id is fixed when the sheet opens. fijar may later put another chat in m_chat, and the
    // people chosen still go to the group the sheet was opened for.
    const QString chatId = m_chat.id;
    connect(hoja->botonPrincipal(), &QPushButton::clicked, this, [this, yo, h, chatId] {
        auto *a = qobject_cast<HojaAgregarMiembros *>(h.data());
        if (!yo || !a || !m_p.store)
            return;
        const QList<Persona> gente = a->elegidas();
        QStringList uids;
        // Names travel with the uids so that the store receives both for each person added.
        QMap<QString, QString> nombres;
        for (const Persona &p : gente) {
            uids << p.id;
            nombres.insert(p.id, p.nombre);
        }
        // Copied out of m_p so that the store's callback does not depend on the section, which may
        // have been given other parts or destroyed by the time it runs.
        auto avisar = m_p.avisar;
        m_p.store->agregarMiembros(chatId, uids, nombres, [avisar] {
            if (avisar)
                avisar(QStringLiteral("No tienes permiso para añadir integrantes a este grupo."));
        });
        // The sheet closes as soon as the request is handed over; a refusal is told through
        // avisar, not in the sheet.
        a->close();
    });
    mostrarHoja(hoja);
}

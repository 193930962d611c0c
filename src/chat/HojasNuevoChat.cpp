/*
 * Builds three dialogs that gather what is needed to start a chat and pass it to a callback given
 * by the caller. They share helpers for the heading, the footers and, in the two that create by
 * name or title, the button row. Those two keep their create button disabled until the text passes
 * a check, while the direct chat has no such button and finishes as soon as a person is picked. In
 * the three, the callback runs first and accept() after it, so the fields are still there to be
 * read.
 */
#include "chat/HojasNuevoChat.h"

#include "model/chats/Chat.h"
#include "kit/SelectorGente.h"
#include "model/personas/DirectorioStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaBusquedaLista.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Appends a stretch and then the button row, so they are the last two items of the layout;
// HojaNuevoEspacio counts on that order. Cancelling is already wired. The returned button starts
// disabled, and the caller has to connect it and enable it once the input is good.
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

// Leaves the heading as item 0 of the layout, where HojaNuevoEspacio looks for it in order to
// change its text later.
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

// An explanatory footer: the caption style in the secondary grey.
QLabel *pie(QWidget *padre, const QString &texto)
{
    auto *l = new QLabel(texto, padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::leyenda2, TaColor::etiqueta2());
    return l;
}

} // namespace

// The directory is kept as a plain pointer and read again whenever the members' footer is rebuilt,
// so it has to outlive the sheet.
HojaNuevoEspacio::HojaNuevoEspacio(bool canal, std::function<void(QString)> onCrear, QWidget *parent,
                                   const DirectorioStore *dir, const QString &miUid,
                                   std::function<void(QString, QStringList)> onCrearConGente)
    : QDialog(parent), m_canal(canal), m_dir(dir)
{
    setObjectName(canal ? QStringLiteral("hojaNuevoCanal") : QStringLiteral("hojaNuevoGrupo"));
    const QString titulo = canal ? QStringLiteral("Nuevo canal oficial") : QStringLiteral("Nuevo grupo");
    auto *c = marco(this, titulo);
    m_titulo = qobject_cast<QLabel *>(c->itemAt(0)->widget());
    m_paginas = new QStackedWidget(this);
    auto *form = new QWidget(m_paginas);
    auto *cf = new QVBoxLayout(form);
    cf->setContentsMargins(0, 0, 0, 0);
    cf->setSpacing(6);
    m_nombre = new QLineEdit(form);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    const QString etiqueta = canal ? QStringLiteral("Nombre del canal") : QStringLiteral("Nombre del grupo");
    m_nombre->setPlaceholderText(etiqueta);
    m_nombre->setAccessibleName(etiqueta);
    cf->addWidget(m_nombre);
    cf->addWidget(pie(form, canal ? QStringLiteral("Comunicados de la empresa; solo admins publican y lo ve todo el equipo.")
                                  : QStringLiteral("Equipo privado; todos los miembros escriben. Ideal para un proyecto o equipo.")));
    // Without this branch the row, its labels, the picker and the back button stay null, and the
    // other methods test for that. A channel takes the plain form even when a directory is given.
    if (!canal && dir) {
        cf->addSpacing(10);
        m_fila = new QPushButton(form);
        m_fila->setObjectName(QStringLiteral("integrantes"));
        // Push buttons in a QDialog are auto-default; left so, this row would take Return away
        // from "Crear" while it has the focus.
        m_fila->setAutoDefault(false);
        m_fila->setMinimumHeight(36);
        auto *cfila = new QHBoxLayout(m_fila);
        cfila->setContentsMargins(12, 0, 12, 0);
        auto *etiqueta = new QLabel(QStringLiteral("Integrantes"), m_fila);
        taEstilo(etiqueta, TaEstilo::cuerpo);
        m_valorGente = new QLabel(m_fila);
        m_valorGente->setObjectName(QStringLiteral("valorIntegrantes"));
        taEstilo(m_valorGente, TaEstilo::cuerpo, TaColor::etiqueta2());
        auto *flecha = new QLabel(QStringLiteral("›"), m_fila);
        taEstilo(flecha, TaEstilo::cuerpo, TaColor::etiqueta3());
        // The labels lie on top of the button, so they let the mouse through and a click on the
        // text still presses the row.
        for (QLabel *l : {etiqueta, m_valorGente, flecha})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        cfila->addWidget(etiqueta);
        cfila->addStretch(1);
        cfila->addWidget(m_valorGente);
        cfila->addWidget(flecha);
        cf->addWidget(m_fila);
        // Starts empty; revisar() writes its text, both with and without members.
        m_pieGente = pie(form, {});
        m_pieGente->setObjectName(QStringLiteral("pieIntegrantes"));
        cf->addWidget(m_pieGente);
        auto *gente = new QWidget(m_paginas);
        auto *cg = new QVBoxLayout(gente);
        cg->setContentsMargins(0, 0, 0, 0);
        m_atras = new QPushButton(QStringLiteral("‹ Atrás"), gente);
        m_atras->setObjectName(QStringLiteral("atras"));
        m_atras->setFlat(true);
        m_atras->setAutoDefault(false);
        cg->addWidget(m_atras, 0, Qt::AlignLeft);
        // An empty uid gives an empty exclusion set, not a set holding an empty string.
        m_selector = new SelectorGente(dir, miUid.isEmpty() ? QSet<QString>() : QSet<QString>{miUid}, std::nullopt, {}, gente);
        cg->addWidget(m_selector, 1);
        // The order fixes the page numbers, form 0 and picker 1, that mostrarSelector() and
        // revisar() use.
        m_paginas->addWidget(form);
        m_paginas->addWidget(gente);
        connect(m_fila, &QPushButton::clicked, this, [this] { mostrarSelector(true); });
        connect(m_atras, &QPushButton::clicked, this, [this] { mostrarSelector(false); });
        connect(m_selector, &SelectorGente::seleccionCambio, this, &HojaNuevoEspacio::revisar);
        // The footer shows names from the directory, so it is rebuilt when people change there,
        // even if the selection does not.
        connect(dir, &DirectorioStore::personasCambio, this, &HojaNuevoEspacio::revisar);
    } else {
        m_paginas->addWidget(form);
    }
    cf->addStretch(1);
    c->addWidget(m_paginas, 1);
    m_crear = botones(this, c, QStringLiteral("Crear"));
    // At this point the layout holds heading, pages, stretch and buttons: 4 items, so count() - 2
    // is index 2, the stretch. takeAt() hands over ownership of the item, hence the delete.
    delete c->takeAt(c->count() - 2);   // the stretch before the buttons: the pages take the room
    connect(m_nombre, &QLineEdit::textChanged, this, &HojaNuevoEspacio::revisar);
    // The callback with members wins for a group, and gets an empty list if nobody was chosen or
    // there is no picker. A channel uses the plain callback. The name is passed as typed, without
    // trimming.
    connect(m_crear, &QPushButton::clicked, this,
            [this, onCrear = std::move(onCrear), onCrearConGente = std::move(onCrearConGente)] {
                if (onCrearConGente && !m_canal)
                    onCrearConGente(m_nombre->text(), integrantes());
                else if (onCrear)
                    onCrear(m_nombre->text());
                accept();
            });
    // Sets the first texts and button state; it uses m_crear unchecked, so it can only run once
    // the buttons exist.
    revisar();
    taHoja(this, TaHoja::chica);
}

// Read from the picker's model each time, with no copy kept here, so going back and forth between
// the pages cannot lose or duplicate the choice.
QStringList HojaNuevoEspacio::integrantes() const { return m_selector ? m_selector->modelo()->seleccion() : QStringList(); }

// With 4 people all the names appear and nothing follows; with 6 it gives the first four and " y 2
// más". An empty list gives an empty string, and revisar() puts its own sentence there instead.
QString HojaNuevoEspacio::resumenIntegrantes(const QStringList &uids, const DirectorioStore &dir)
{
    QStringList nombres;
    for (qsizetype i = 0; i < uids.size() && i < 4; ++i)
        nombres << dir.nombreVisible(uids[i]);
    QString r = nombres.join(QStringLiteral(", "));
    if (uids.size() > 4)
        r += QStringLiteral(" y %1 más").arg(uids.size() - 4);
    return r;
}

// Does nothing when there is no picker. The page is switched before revisar() runs because the
// heading depends on the current page; the focus goes to the field the user will type in next.
void HojaNuevoEspacio::mostrarSelector(bool ver)
{
    if (!m_selector)
        return;
    m_paginas->setCurrentIndex(ver ? 1 : 0);
    if (ver)
        m_selector->campoBusqueda()->setFocus();
    else
        m_nombre->setFocus();
    revisar();
}

// Recomputes everything that depends on the name, the chosen members or the visible page, so any
// change can simply call it. With 3 members the button reads "Crear con 3" and the row's value
// "3"; with none they read "Crear" and "Solo tú".
void HojaNuevoEspacio::revisar()
{
    const QStringList gente = integrantes();
    const qsizetype n = gente.size();
    m_crear->setText(n ? QStringLiteral("Crear con %1").arg(n) : QStringLiteral("Crear"));
    // Only the name decides; a group may be created with no members.
    m_crear->setEnabled(TaIdentidad::conTexto(m_nombre->text()));
    // The row exists only when a directory was given, so m_dir can be dereferenced inside this
    // block.
    if (m_fila) {
        m_valorGente->setText(n ? QString::number(n) : QStringLiteral("Solo tú"));
        // The button has no text of its own, just labels laid over it, so assistive tools need the
        // name and value set here.
        m_fila->setAccessibleName(QStringLiteral("Integrantes: %1").arg(n ? QString::number(n) : QStringLiteral("Solo tú")));
        m_pieGente->setText(n ? resumenIntegrantes(gente, *m_dir)
                              : QStringLiteral("Un grupo sin integrantes solo lo ves tú; nadie más lo encuentra hasta que agregues gente."));
    }
    if (m_titulo) {
        if (m_paginas && m_paginas->currentIndex() == 1)
            m_titulo->setText(n ? QStringLiteral("Integrantes · %1").arg(n) : QStringLiteral("Integrantes"));
        else
            m_titulo->setText(m_canal ? QStringLiteral("Nuevo canal oficial") : QStringLiteral("Nuevo grupo"));
    }
}

// The callback is called without a check, so it must not be empty. It receives the title as typed
// and the id of the kind, not its visible label.
HojaNuevaNota::HojaNuevaNota(std::function<void(QString, QString)> onCrear, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hojaNuevaNota"));
    auto *c = marco(this, QStringLiteral("Nueva nota personal"));
    m_titulo = new QLineEdit(this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setPlaceholderText(QStringLiteral("Título de la nota"));
    m_titulo->setAccessibleName(QStringLiteral("Título de la nota"));
    c->addWidget(m_titulo);
    auto *fila = new QHBoxLayout;
    auto *tipo = new QLabel(QStringLiteral("Tipo"), this);
    taEstilo(tipo, TaEstilo::cuerpo);
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("tipo"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo"));
    for (const NotaTipo &t : kNotaTipos())
        m_tipo->addItem(TaIconos::icono(t.simbolo, TaColor::etiqueta().actual()), t.label, t.id);
    // findData() returns -1 when no kind has that id; the max turns it into 0, so the first kind
    // is selected instead of none.
    m_tipo->setCurrentIndex(std::max(0, m_tipo->findData(QStringLiteral("general"))));
    tipo->setBuddy(m_tipo);
    fila->addWidget(tipo);
    fila->addWidget(m_tipo, 1);
    c->addLayout(fila);
    c->addWidget(pie(this, QStringLiteral("Un espacio privado solo para ti: ideas, pendientes y notas.")));
    m_crear = botones(this, c, QStringLiteral("Crear"));
    connect(m_titulo, &QLineEdit::textChanged, this, [this](const QString &t) { m_crear->setEnabled(TaIdentidad::conTexto(t)); });
    connect(m_crear, &QPushButton::clicked, this, [this, onCrear = std::move(onCrear)] {
        onCrear(m_titulo->text(), m_tipo->currentData().toString());
        accept();
    });
    taHoja(this, TaHoja::chica);
}

// The directory is held by reference and has to outlive the sheet. The user's own uid is left out
// of the list, so nobody can pick a chat with themselves there.
HojaNuevoDirecto::HojaNuevoDirecto(const DirectorioStore &dir, const QString &miUid,
                                   std::function<void(Persona)> onElegir, QWidget *parent)
    : QDialog(parent), m_dir(dir), m_onElegir(std::move(onElegir))
{
    setObjectName(QStringLiteral("hojaNuevoDirecto"));
    auto *c = marco(this, QStringLiteral("Nuevo chat directo"));
    // Rows by stored name; the search matches the stored name only, as typed (not trimmed).
    ReglasGente reglas;
    reglas.recortarBusqueda = false;
    reglas.buscarPuesto = false;
    reglas.semillaUid = false;
    reglas.lado = 28;
    reglas.conMarca = false;
    reglas.alternaAlPulsar = false;
    m_selector = new SelectorGente(&dir, miUid.isEmpty() ? QSet<QString>() : QSet<QString>{miUid}, std::nullopt, reglas, this);
    m_selector->fijarTextosVacio(QStringLiteral("Sin personas"), QStringLiteral("No hay nadie más en esta empresa."), true);
    // The field and the list belong to the picker; these pointers only give the accessors direct
    // access to them.
    m_busqueda = m_selector->campoBusqueda();
    m_lista = m_selector->lista();
    c->addWidget(m_selector, 1);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // With no default button here, QDialog would let Return press an auto-default one, and typing
    // Return in the search field would cancel the sheet.
    cancelar->setAutoDefault(false);
    fila->addWidget(cancelar);
    c->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a person chooses at once; Return in the field chooses the current row.
    connect(m_selector, &SelectorGente::pulsada, this, &HojaNuevoDirecto::elegirFila);
    taHoja(this, TaHoja::mediana);
}

// The row counts within the rows now shown, after the search, so the same number may mean another
// person once the text changes. Valid rows run from 0 to size - 1; others, such as -1 for no
// current row, are ignored and the sheet stays open.
void HojaNuevoDirecto::elegirFila(int fila)
{
    // A list of its own, so the person passed on stays valid even if the callback makes the model
    // change its rows.
    const QList<Persona> filas = m_selector->modelo()->filas();
    if (fila < 0 || fila >= filas.size())
        return;
    if (m_onElegir)
        m_onElegir(filas[fila]);
    accept();
}

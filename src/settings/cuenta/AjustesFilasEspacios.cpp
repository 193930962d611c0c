/*
 * Builds each row once, in its constructor, from a copied space or invitation plus the flags and
 * closures given. The free functions turn names and counts into the Spanish words, and the space
 * row's labels, tooltips and accessible names share them so that they agree. A row doesn't update
 * itself: `m_activo`, `m_puedeSalir` and `m_ocupado` are set at construction, so a change of state
 * needs a new row. Clicks, swipes and menu entries end in the same stored closures, and `acciones`
 * builds its list anew at each call.
 */
#include "settings/cuenta/AjustesFilasEspacios.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesPanel.h"

#include "theme/controles/TaAccesible.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "theme/color/TaSimbolo.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Layout spacings are whole pixels, so the fractions noted beside these are cut: 6.08 becomes 6
// and 9.12 becomes 9.
constexpr int kEspacio8 = 6;    // 6.08
constexpr int kEspacio12 = 9;   // 9.12
} // namespace

QString ajustesNombreEspacio(const TaWorkspace &w)
{
    return w.personal() ? QStringLiteral("Personal") : w.nombre;
}

QString ajustesQueEsElNumero(int n, bool pendientes)
{
    if (pendientes)
        return QString::number(n) + (n == 1 ? QStringLiteral(" pendiente") : QStringLiteral(" pendientes"));
    return QString::number(n) + (n == 1 ? QStringLiteral(" chat sin leer") : QStringLiteral(" chats sin leer"));
}

QString ajustesSubtituloEspacio(const TaWorkspace &w, bool activo, int noLeidos, bool puedeSalir, bool pendientes)
{
    // The order of the tests is the rule: personal wins over active, and active over the count. An
    // active company with 5 unread chats reads "Espacio activo" and leaves the 5 to the counter;
    // the same space inactive reads "5 chats sin leer".
    if (w.personal())
        return activo ? QStringLiteral("Tu espacio personal · activo") : QStringLiteral("Tu espacio personal");
    if (activo)
        return QStringLiteral("Espacio activo");
    // With nothing to count, `puedeSalir` picks the words: a company that can be left is
    // "Empresa", one that can't is "Tu único espacio".
    if (noLeidos < 1)
        return puedeSalir ? QStringLiteral("Empresa") : QStringLiteral("Tu único espacio");
    return ajustesQueEsElNumero(noLeidos, pendientes);
}

QString ajustesResumenEspacios(int espacios, int empresas)
{
    // No space gives an empty string; `empresas` has no such test, so 1 and 0 give "1 espacio · 0
    // empresas".
    if (espacios <= 0)
        return {};
    return QString::number(espacios) + (espacios == 1 ? QStringLiteral(" espacio") : QStringLiteral(" espacios")) +
           QStringLiteral(" · ") + QString::number(empresas) +
           (empresas == 1 ? QStringLiteral(" empresa") : QStringLiteral(" empresas"));
}

// ---- space row ----------------------------------------------------------------------------------

AjustesFilaEspacio::AjustesFilaEspacio(const TaWorkspace &w, bool activo, int noLeidos, bool puedeSalir,
                                       bool pendientes, std::function<void(const QString &)> onCambiar,
                                       std::function<void()> onSalir, QWidget *parent)
    : QAbstractButton(parent), m_w(w), m_activo(activo), m_puedeSalir(puedeSalir && !w.personal()),
      m_onCambiar(std::move(onCambiar)), m_onSalir(std::move(onSalir))
{
    // The closures were moved into the members above, so from here on only `m_onCambiar` and
    // `m_onSalir` can be read, not the parameters. `m_puedeSalir` is already false for the
    // personal space, which keeps "Salir de" out of its menu even when the caller passes true.
    setObjectName(QStringLiteral("filaEspacio"));
    const QString nombre = ajustesNombreEspacio(w);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 2 + 5, 12, 2 + 5);
    h->setSpacing(kEspacio12);
    h->addWidget(new AjustesIconoCuadro(w.personal() ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("building.2.fill"),
                                        w.personal() ? AjustesTono::marca() : ajustesColorUid(w.id), 22, this));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    auto *linea = new QHBoxLayout;
    linea->setSpacing(kEspacio8);
    QLabel *titulo = taEtiqueta(nombre, TaEstilo::cuerpo, AjustesTono::etiqueta(), this);
    titulo->setObjectName(QStringLiteral("nombreEspacio"));
    // The name is data: as plain text, one that looks like HTML is shown as typed instead of being
    // read as markup by QLabel.
    titulo->setTextFormat(Qt::PlainText);
    linea->addWidget(titulo);
    if (activo) {
        m_chip = new TaPastilla(QStringLiteral("Activo"), std::nullopt, AjustesTono::verde(), TaPastillaTono::tinte, {}, {}, this);
        linea->addWidget(m_chip);
    }
    linea->addStretch(1);
    textos->addLayout(linea);
    // A negative count is taken as 0 for the subtitle and the counter alike: -2 gives no counter
    // and the same words as 0.
    const int n = std::max(0, noLeidos);
    m_subtitulo = taEtiqueta(ajustesSubtituloEspacio(w, activo, n, m_puedeSalir, pendientes), TaEstilo::subencabezado,
                             AjustesTono::etiqueta2(), this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloEspacio"));
    textos->addWidget(m_subtitulo);
    h->addLayout(textos, 1);
    if (n >= 1) {
        m_contador = new AjustesContador(n, TaContadorTono::conteo, false, this);
        m_contador->setToolTip(ajustesQueEsElNumero(n, pendientes) + QStringLiteral(" en este espacio"));
        m_contador->setAccessibleName(ajustesQueEsElNumero(n, pendientes));
        h->addWidget(m_contador);
    }
    // The marker follows the same two facts as `entra()`: the check for the active space, the
    // chevron where a click enters, and nothing where the space is inactive but no `m_onCambiar`
    // was given. `m_marcador` stays empty in that last case.
    if (activo) {
        m_marcador = QStringLiteral("checkmark");
        auto *s = new TaSimbolo(m_marcador, 12, AjustesTono::marca(), this);
        s->setToolTip(QStringLiteral("Espacio activo"));
        s->setAccessibleName(QStringLiteral("Espacio activo"));
        m_marcadorVista = s;
    } else if (m_onCambiar) {
        m_marcador = QStringLiteral("chevron.right");
        m_marcadorVista = new TaSimbolo(m_marcador, 11, AjustesTono::etiqueta3(), this);
    }
    if (m_marcadorVista)
        h->addWidget(m_marcadorVista);

    // A row that can't be entered is still a button by type, but gets no hand cursor, no tab stop
    // and no click handler; its context menu still opens.
    if (entra()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(QStringLiteral("Entrar a ") + nombre);
        setAccessibleName(QStringLiteral("Entrar a ") + nombre);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (entra())
                m_onCambiar(m_w.id);
        });
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(nombre);
    }
    setAttribute(Qt::WA_Hover);
}

// The actions belong to `padre`, while `this` is the context of each connection, so destroying the
// row drops the handlers even if the actions live on. An active company that can be left gives:
// copy name, copy id, separator, leave. An inactive one that can be entered starts with "Entrar a"
// and a separator.
QList<QAction *> AjustesFilaEspacio::acciones(QObject *padre)
{
    QList<QAction *> r;
    const QString nombre = ajustesNombreEspacio(m_w);
    auto separador = [&] {
        auto *a = new QAction(padre);
        a->setSeparator(true);
        r << a;
    };
    if (entra()) {
        auto *a = new QAction(QStringLiteral("Entrar a ") + nombre, padre);
        connect(a, &QAction::triggered, this, [this] { m_onCambiar(m_w.id); });
        r << a;
        separador();
    }
    auto *copiarNombre = new QAction(QStringLiteral("Copiar nombre"), padre);
    connect(copiarNombre, &QAction::triggered, this, [nombre] { ajustesCopiar(nombre); });
    auto *copiarId = new QAction(QStringLiteral("Copiar ID del espacio"), padre);
    connect(copiarId, &QAction::triggered, this, [id = m_w.id] { ajustesCopiar(id); });
    r << copiarNombre << copiarId;
    // Both are needed: the permission and a closure to carry it out. The separator goes in only
    // with the entry, so the menu doesn't end in a line.
    if (m_puedeSalir && m_onSalir) {
        separador();
        auto *salir = new QAction(QStringLiteral("Salir de ") + nombre, padre);
        TaMenuFila::marcarDestructiva(salir);
        connect(salir, &QAction::triggered, this, [this] { m_onSalir(); });
        r << salir;
    }
    return r;
}

void AjustesFilaEspacio::paintEvent(QPaintEvent *)
{
    // `resaltada()` is false for the active space, so hovering or focusing it paints nothing. The
    // children draw their content above this background.
    if (!resaltada())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fill stays 4 pixels clear of the sides and 1 of the top and bottom: a row of 300 by 40
    // gets a shape of 292 by 38.
    p.fillPath(TaPintura::redondeado(QRectF(rect()).adjusted(4, 1, -4, -1), 6.08), AjustesTono::relleno().actual());
}

void AjustesFilaEspacio::enterEvent(QEnterEvent *evento)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(evento);
}

void AjustesFilaEspacio::leaveEvent(QEvent *evento)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(evento);
}

void AjustesFilaEspacio::focusInEvent(QFocusEvent *evento)
{
    // `resaltada()` also reads `hasFocus()`, so a row reached by keyboard has to repaint to show
    // its highlight.
    update();
    QAbstractButton::focusInEvent(evento);
}

void AjustesFilaEspacio::focusOutEvent(QFocusEvent *evento)
{
    update();
    QAbstractButton::focusOutEvent(evento);
}

void AjustesFilaEspacio::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu menu(this);
    // `addActions` doesn't take ownership, so the actions get the menu as parent and are deleted
    // with it when this function returns.
    menu.addActions(acciones(&menu));
    menu.exec(evento->globalPos());
}

// ---- invitation row ----------------------------------------------------------------------------

AjustesFilaInvitacion::AjustesFilaInvitacion(const TaInvitacion &inv, bool ocupado, std::function<void(bool)> responder,
                                             QWidget *parent)
    : QWidget(parent), m_inv(inv), m_ocupado(ocupado), m_responder(std::move(responder))
{
    // `responder` gets true to join and false to refuse, and is called with no null test, so it
    // must hold a function.
    setObjectName(QStringLiteral("filaInvitacion"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    // `contenido` holds the whole visible row, apart from `capa`, because the swipe wrapper made
    // further down takes it whole and is the only widget in the outer layout.
    auto *contenido = new QWidget;
    auto *h = new QHBoxLayout(contenido);
    h->setContentsMargins(12, 3 + 5, 12, 3 + 5);
    h->setSpacing(kEspacio12);
    TaDatosAvatar datos;
    datos.semilla = inv.empresaNombre;
    datos.fotoUrl = inv.empresaFoto.isEmpty() ? std::nullopt : std::optional<QString>(inv.empresaFoto);
    datos.lado = 22;
    datos.decorativo = true;
    h->addWidget(new TaAvatarCirculo(datos, contenido));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto *l1 = new QHBoxLayout;
    l1->setSpacing(kEspacio8);
    l1->addWidget(new TaPastilla(QStringLiteral("Invitación"), std::nullopt, AjustesTono::marca(), TaPastillaTono::tinte, {}, {}, contenido));
    QLabel *nombre = taEtiqueta(inv.empresaNombre, TaEstilo::encabezado, AjustesTono::etiqueta(), contenido);
    nombre->setObjectName(QStringLiteral("empresaInvitacion"));
    nombre->setTextFormat(Qt::PlainText);
    l1->addWidget(nombre);
    l1->addStretch(1);
    textos->addLayout(l1);
    auto *l2 = new QHBoxLayout;
    l2->setSpacing(kEspacio8);
    // `m_handle` and `m_de` stay null when the invitation lacks that data; `segundaLinea` takes
    // null as not shown.
    if (!inv.empresaHandle.isEmpty()) {
        m_handle = taEtiqueta(QStringLiteral("@") + inv.empresaHandle, TaEstilo::nota, AjustesTono::etiqueta2(), contenido);
        m_handle->setTextFormat(Qt::PlainText);
        l2->addWidget(m_handle);
    }
    if (!inv.deNombre.isEmpty()) {
        m_de = taEtiqueta(QStringLiteral("Te invitó ") + inv.deNombre, TaEstilo::nota, AjustesTono::etiqueta2(), contenido);
        m_de->setTextFormat(Qt::PlainText);
        l2->addWidget(m_de);
    }
    l2->addStretch(1);
    textos->addLayout(l2);
    h->addLayout(textos, 1);
    m_rechazar = new QPushButton(QStringLiteral("Rechazar"), contenido);
    m_rechazar->setObjectName(QStringLiteral("rechazar"));
    m_rechazar->setFlat(true);
    m_rechazar->setCursor(Qt::PointingHandCursor);
    taEstilo(m_rechazar, TaEstilo::cuerpo, AjustesTono::rojo());
    // With `ocupado` both buttons are off, the swipe lists stay empty and the menu's two answers
    // are disabled, so a new way to answer must test it too. Only "Unirme" shows the working
    // state.
    m_rechazar->setEnabled(!ocupado);
    connect(m_rechazar, &QPushButton::clicked, this, [this] { m_responder(false); });
    h->addWidget(m_rechazar);
    m_unirme = new TaBotonProminente(QStringLiteral("Unirme"), contenido);
    m_unirme->setObjectName(QStringLiteral("unirme"));
    m_unirme->setEnabled(!ocupado);
    m_unirme->setTrabajando(ocupado);
    connect(m_unirme, &QAbstractButton::clicked, this, [this] {
        if (!m_ocupado)
            m_responder(true);
    });
    h->addWidget(m_unirme);

    QList<TaAccionDeslizar> izquierda, derecha;
    if (!ocupado) {
        izquierda << TaAccionDeslizar{QStringLiteral("Unirme"), QStringLiteral("checkmark.circle.fill"), AjustesTono::verde(), false,
                                      [this] { m_responder(true); }};
        derecha << TaAccionDeslizar{QStringLiteral("Rechazar"), QStringLiteral("xmark.circle.fill"), TaColor::marca(), true,
                                    [this] { m_responder(false); }};
    }
    m_deslizar = new TaDeslizarAcciones(contenido, izquierda, derecha, 6.08, this);
    capa->addWidget(m_deslizar);
    m_pulsacion = TaPulsacionLarga::aplicar(contenido, 0.35, 16, QStringLiteral("Opciones de la invitación"),
                                           [this, contenido] { return acciones(contenido); });
    setAccessibleName(ocupado ? QStringLiteral("Respondiendo a la invitación de ") + inv.empresaNombre
                              : QStringLiteral("Invitación de ") + inv.empresaNombre);
    TaAccesible::fijarRol(this, QAccessible::Grouping);
}

QString AjustesFilaInvitacion::segundaLinea() const
{
    // Read from the labels, not from `m_inv`, so the result is what the row shows. Both parts give
    // "@norte · Te invitó …"; a single one comes without the dot.
    QStringList partes;
    if (m_handle)
        partes << m_handle->text();
    if (m_de)
        partes << m_de->text();
    return partes.join(QStringLiteral(" · "));
}

QList<QAction *> AjustesFilaInvitacion::acciones(QObject *padre)
{
    QList<QAction *> r;
    auto separador = [&] {
        auto *a = new QAction(padre);
        a->setSeparator(true);
        r << a;
    };
    auto *unirme = new QAction(QStringLiteral("Unirme a ") + m_inv.empresaNombre, padre);
    // A busy row keeps both answers in the menu, disabled, so its shape stays the same; copying is
    // still possible.
    unirme->setEnabled(!m_ocupado);
    connect(unirme, &QAction::triggered, this, [this] { m_responder(true); });
    r << unirme;
    separador();
    // Without a handle this entry would copy a bare "@", so it's left out.
    if (!m_inv.empresaHandle.isEmpty()) {
        auto *a = new QAction(QStringLiteral("Copiar @ de la empresa"), padre);
        connect(a, &QAction::triggered, this, [h = m_inv.empresaHandle] { ajustesCopiar(QStringLiteral("@") + h); });
        r << a;
    }
    auto *nombre = new QAction(QStringLiteral("Copiar nombre"), padre);
    connect(nombre, &QAction::triggered, this, [n = m_inv.empresaNombre] { ajustesCopiar(n); });
    r << nombre;
    separador();
    auto *rechazar = new QAction(QStringLiteral("Rechazar invitación"), padre);
    TaMenuFila::marcarDestructiva(rechazar);
    rechazar->setEnabled(!m_ocupado);
    connect(rechazar, &QAction::triggered, this, [this] { m_responder(false); });
    r << rechazar;
    return r;
}

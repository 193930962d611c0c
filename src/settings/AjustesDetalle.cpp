/*
 * Builds the whole column once in the constructor and from then on sets it again from the model:
 * the model's change signal runs refrescar, which writes the titles, swaps the pane through
 * ponerPanel and fills the message band. ponerPanel takes a pane from the map of kept ones or has
 * hacerPanel build it. The idle timer's prepararReserva fills that same map, so a pane made ahead
 * is the one its first visit shows. The account menu acts on the model and its store, with the
 * destructive entries passing through the confirmar hook first, while the help menu just opens
 * links.
 */
#include "settings/AjustesDetalle.h"
#include "theme/cuadros/TaPrimerCuadro.h"

#include "kit/BandaSinConexion.h"

#include "settings/AjustesModelo.h"
#include "settings/aplicacion/AjustesNovedades.h"
#include "settings/AjustesPaneles.h"
#include "settings/piezas/AjustesPanel.h"

#include "kit/TaNoDisponible.h"
#include "gate/TaEnlaces.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSinPanel = QStringLiteral("Esta sección todavía no está disponible en esta versión.");
// How long the column stands still after it shows before the account pane is made ahead.
constexpr int kReservaTrasMs = 400;

// The encoding works on the UTF-8 bytes: "é" becomes "%C3%A9" and a line feed "%0A". An "&" inside
// an id becomes "%26", so it cannot end the body early. The result is plain ASCII, so fromLatin1
// loses nothing.
QString codificar(const QString &t)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(t, QByteArrayLiteral("-._~")));
}

// InstantPopup opens the menu on the press, so callers connect no click handler. setMenu does not
// take ownership: the menu needs a parent of its own, which here is the column.
QToolButton *botonMenu(const QString &id, const QString &texto, const QString &simbolo, const QString &ayuda,
                       const QString &accesible, QMenu *menu, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(id);
    b->setText(texto);
    b->setIcon(TaIconos::icono(simbolo, TaColor::etiqueta2().actual(), 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(ayuda);
    b->setAccessibleName(accesible);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(menu);
    return b;
}

} // namespace

QString ajustesCorreoSoporte()
{
    return QStringLiteral("soporte@") + kAjustesDominioWeb;
}

// `ruta` is appended straight to the host, so it must begin with "/". StrictMode turns a malformed
// address into an invalid QUrl, which the menu entries test before opening it.
QUrl ajustesPaginaLegal(const QString &ruta)
{
    return QUrl(QStringLiteral("https://") + kAjustesDominioWeb + ruta, QUrl::StrictMode);
}

QString ajustesMailtoSoporte(const QString &empresaId, const QString &uid)
{
    const QString cuerpo = QStringLiteral("Cuéntanos qué necesitas y te respondemos lo antes posible.\n\n\n"
                                          "———\n"
                                          "Datos que nos ayudan a atenderte (no los borres):\n"
                                          "Empresa: ") +
                           empresaId + QStringLiteral("\nUsuario: ") + uid;
    // The two values are encoded one by one; the "?", "=" and "&" around them have to stay raw to
    // keep their meaning in the link.
    return QStringLiteral("mailto:") + ajustesCorreoSoporte() + QStringLiteral("?subject=") +
           codificar(QStringLiteral("Soporte Tandelo")) + QStringLiteral("&body=") + codificar(cuerpo);
}

// The three hooks are set before the closing refrescar because that call already builds the first
// pane through fabricaPanel. A factory put in by the owner afterwards therefore governs later
// panes, not the first.
AjustesDetalle::AjustesDetalle(AjustesModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("ajustesDetalle"));
    taLienzo(this);
    abrirUrl = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    // The panes built here; the others show their placeholder until they are built in.
    fabricaPanel = [this](PanelAjustes p, QWidget *padre) -> QWidget * {
        if (p == PanelAjustes::novedades)
            return new AjustesNovedadesPane(padre);
        // A null result is allowed: hacerPanel then puts up the placeholder.
        return ajustesConstruirPanel(p, m_modelo, padre);
    };
    confirmar = [this](const QString &titulo, const QString &mensaje, const QString &boton) {
        QMessageBox caja(QMessageBox::Warning, titulo, mensaje, QMessageBox::NoButton, this);
        QPushButton *si = caja.addButton(boton, QMessageBox::DestructiveRole);
        caja.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja.exec();
        // Only the destructive button counts as yes; Cancelar and Escape both give false.
        return caja.clickedButton() == si;
    };

    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(16, 12, 12, 8);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("tituloPanel"));
    QFont ft = m_titulo->font();
    ft.setPixelSize(17);
    ft.setBold(true);
    m_titulo->setFont(ft);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloPanel"));
    // The company's name is data: with the automatic format, a name holding tags could be drawn as
    // rich text.
    m_subtitulo->setTextFormat(Qt::PlainText);
    titulos->addWidget(m_titulo);
    titulos->addWidget(m_subtitulo);
    barra->addLayout(titulos, 1);

    m_menuCuenta = new QMenu(this);
    m_menuCuenta->setObjectName(QStringLiteral("menuCuenta"));
    m_menuCuenta->addAction(QStringLiteral("Cambiar contraseña…"), this, [this] { m_modelo.cambiarContrasena(); });
    m_menuCuenta->addSeparator();
    m_menuCuenta->addAction(QStringLiteral("Cerrar sesión"), this, &AjustesDetalle::pedirCerrarSesion);
    m_menuCuenta->addAction(QStringLiteral("Eliminar cuenta…"), this, &AjustesDetalle::pedirEliminarCuenta);
    barra->addWidget(botonMenu(QStringLiteral("ajustes.detalle.cuenta"), QStringLiteral("Cuenta"), QStringLiteral("person.crop.circle"),
                               QStringLiteral("Contraseña, cerrar sesión y eliminar cuenta"), QStringLiteral("Opciones de cuenta"),
                               m_menuCuenta, this));

    m_menuAyuda = new QMenu(this);
    m_menuAyuda->setObjectName(QStringLiteral("menuAyuda"));
    m_menuAyuda->addAction(QStringLiteral("Soporte y contacto"), this, [this] {
        // The ids are read at the click, not when the menu is built, so the mail carries the
        // account in use at that moment.
        const QUrl u(ajustesMailtoSoporte(m_modelo.empresaId(), m_modelo.miUid()));
        if (u.isValid() && abrirUrl)
            abrirUrl(u);
    });
    m_menuAyuda->addSeparator();
    m_menuAyuda->addAction(QStringLiteral("Términos y Condiciones"), this, [this] {
        if (const QUrl u = ajustesPaginaLegal(QStringLiteral("/legal/terminos/app/")); u.isValid() && abrirUrl)
            abrirUrl(u);
    });
    m_menuAyuda->addAction(QStringLiteral("Aviso de Privacidad"), this, [this] {
        if (const QUrl u = ajustesPaginaLegal(QStringLiteral("/legal/privacidad/app/")); u.isValid() && abrirUrl)
            abrirUrl(u);
    });
    barra->addWidget(botonMenu(QStringLiteral("ajustes.detalle.ayuda"), QStringLiteral("Ayuda"), QStringLiteral("questionmark.circle"),
                               QStringLiteral("Soporte y documentos legales"), QStringLiteral("Ayuda, soporte y documentos legales"),
                               m_menuAyuda, this));
    c->addLayout(barra);
    // Over the panes while the service cannot be reached: what they show is what was last read.
    m_sinConexion = new BandaSinConexion(
        QStringLiteral("Sin conexión con el servicio. Ves lo último que se guardó hasta que vuelva la conexión."), this);
    c->addWidget(m_sinConexion);

    m_pila = new QStackedWidget(this);
    m_pila->setObjectName(QStringLiteral("panelesAjustes"));
    c->addWidget(m_pila, 1);

    m_banda = new QWidget(this);
    m_banda->setObjectName(QStringLiteral("bandaMensaje"));
    // A child widget does not paint its own background by default; without this the Window colour
    // that refrescar puts in the palette would not show.
    m_banda->setAutoFillBackground(true);
    auto *fila = new QHBoxLayout(m_banda);
    fila->setContentsMargins(15, 9, 15, 9);
    fila->setSpacing(6);
    fila->addStretch(1);
    m_mensaje = new AjustesMensaje(m_banda);
    fila->addWidget(m_mensaje);
    m_cerrarMensaje = new QToolButton(m_banda);
    m_cerrarMensaje->setObjectName(QStringLiteral("cerrarMensaje"));
    m_cerrarMensaje->setAutoRaise(true);
    m_cerrarMensaje->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), TaColor::etiqueta3().actual(), 16));
    m_cerrarMensaje->setToolTip(QStringLiteral("Ocultar el mensaje"));
    m_cerrarMensaje->setAccessibleName(QStringLiteral("Ocultar el mensaje"));
    m_cerrarMensaje->setCursor(Qt::PointingHandCursor);
    fila->addWidget(m_cerrarMensaje);
    fila->addStretch(1);
    c->addWidget(m_banda);
    // The band reads two stores, so both are cleared: with the settings store's text alone gone,
    // one from the workspaces store would take its place. The band is not hidden here; its
    // visibility is set in refrescar.
    connect(m_cerrarMensaje, &QToolButton::clicked, this, [this] {
        m_modelo.store().setAviso(std::nullopt);
        m_modelo.store().setErrorMsg(std::nullopt);
        m_modelo.espacios().limpiarAviso();
        m_modelo.espacios().limpiarErrorMsg();
        m_modelo.bloqueos().limpiarErrorMsg();
    });

    // The model passes on the changes of its three stores as well, so refrescar also runs for
    // changes that have nothing to do with the selected pane.
    connect(&m_modelo, &AjustesModelo::cambio, this, &AjustesDetalle::refrescar);
    taSeguirTema(this);
    refrescar();
}

// The map holds QPointers: a pane destroyed elsewhere reads as null, the same as one never kept,
// and is built again instead of being used after its end.
QWidget *AjustesDetalle::panelConservado(PanelAjustes p) const
{
    return m_conservados.value(int(p)).data();
}

// Adds the pane to the pile without making it current, which lets ponerPanel and prepararReserva
// share it. A widget that is not an AjustesPanel, or whose seConserva says no, stays out of the
// map and is deleted when the user leaves it.
QWidget *AjustesDetalle::hacerPanel(PanelAjustes p)
{
    QWidget *w = fabricaPanel ? fabricaPanel(p, m_pila) : nullptr;
    if (!w)
        w = new TaNoDisponible(tituloPanel(p), simboloPanel(p), kSinPanel, m_pila);
    w->setObjectName(QStringLiteral("panel.") + tituloPanel(p));
    apilarDetras(m_pila, w);   // not the shown pane's top left painted again
    if (auto *a = qobject_cast<AjustesPanel *>(w); a && a->seConserva())
        m_conservados.insert(int(p), w);
    return w;
}

void AjustesDetalle::ponerPanel(PanelAjustes p)
{
    // Ends here when the selection has not moved. Going on would replace a pane that is not kept,
    // and lose its state, at any change in a store.
    if (m_panel == p && m_actual)
        return;
    m_panel = p;
    // A fresh pane each time: the one left goes with its state, unless it is one of those kept.
    if (m_actual && !m_conservados.values().contains(m_actual)) {
        m_pila->removeWidget(m_actual);
        // removeWidget only takes the pane out of the pile. The deletion waits for the event loop
        // because the change of pane may have come from a handler of this very pane, still
        // running.
        m_actual->deleteLater();
    }
    // Cleared before the build, so that panelActual does not hand out the pane being deleted if
    // building the next one calls back.
    m_actual = nullptr;
    // A kept pane is told through alVolver that it is being shown again. One made ahead is already
    // in the map, so it gets that call on its first visit too; a pane built just now does not.
    QWidget *w = panelConservado(p);
    if (w) {
        if (auto *a = qobject_cast<AjustesPanel *>(w))
            a->alVolver();
    } else {
        w = hacerPanel(p);
    }
    m_actual = w;
    m_pila->setCurrentWidget(w);
    // A kept pane built again while hidden (the appearance flipped, a phone linked) is laid out
    // before its frame: the layouts it posted would run after that frame and move its scroll bar.
    if (m_conservados.contains(int(p)) && isVisible())
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void AjustesDetalle::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The account, notifications and appearance panes, made once the column has stood still a
    // moment after it shows (never before its first frame): their first visit shows them as a
    // later one does.
    if (!m_preparar) {
        m_preparar = new QTimer(this);
        m_preparar->setSingleShot(true);
        m_preparar->setInterval(kReservaTrasMs);
        connect(m_preparar, &QTimer::timeout, this, &AjustesDetalle::prepararReserva);
    }
    // start also restarts a timer that is running, so a column hidden and shown again waits the
    // full 400 ms anew.
    m_preparar->start();
}

void AjustesDetalle::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    // No pane is made ahead for a hidden column. The timer does not exist until the first show,
    // hence the test.
    if (m_preparar)
        m_preparar->stop();
}

// Makes at most one kept pane for each timer shot, then arms the timer again; a shot that finds
// nothing left does not, and the work rests until the next show. With the account pane selected
// and the others kept, the first shot makes notifications, the second appearance, and the third
// ends it.
void AjustesDetalle::prepararReserva()
{
    if (!isVisible())
        return;
    // One pane a pause, the account's first: each is a few milliseconds of work.
    for (const PanelAjustes p : {PanelAjustes::cuenta, PanelAjustes::notificaciones, PanelAjustes::apariencia}) {
        // Passes over a pane already kept, the one on show (it would be built twice), one the
        // model does not offer now, and one found earlier not to be kept.
        if (panelConservado(p) || m_panel == p || !m_modelo.paneles().contains(p) || m_sinConservar.contains(int(p)))
            continue;
        // While the store loads nothing is built; the timer asks again every 400 ms.
        if (m_modelo.store().cargando()) {
            m_preparar->start();   // the form, not the skeleton
            return;
        }
        QWidget *w = hacerPanel(p);
        // Without the note in m_sinConservar each later shot would build and drop this pane again.
        // The loop goes on, so the next candidate is tried in the same shot.
        if (!m_conservados.contains(int(p))) {
            // Not one kept (another factory): nothing to make ahead.
            m_sinConservar.insert(int(p));
            m_pila->removeWidget(w);
            w->deleteLater();
            continue;
        }
        // Polished and laid out at the pile's size, not painted: painted off screen, the three held
        // some 4 MB of glyphs and kept pictures before any was visited (the window's memory once
        // every area was shown, docs/rendimiento.md); a first visit paints its pane within its frame.
        w->setGeometry(m_pila->rect());
        // A hidden widget is normally polished at its first show. Doing it now settles style and
        // fonts before the layout is measured.
        w->ensurePolished();
        asentarAntesDelCuadro();
        m_preparar->start();   // the next one after another pause
        return;
    }
}

void AjustesDetalle::refrescar()
{
    const PanelAjustes p = m_modelo.panel();
    m_titulo->setText(tituloPanel(p));
    m_subtitulo->setText(m_modelo.nombreEmpresa());
    ponerPanel(p);

    AjustesStore &s = m_modelo.store();
    // Error and notice are chosen separately, the settings store first in each. An error from that
    // store can thus go out together with a notice from the workspaces store.
    const std::optional<QString> error = s.errorMsg() ? s.errorMsg() : m_modelo.espacios().errorMsg();
    const std::optional<QString> aviso = s.aviso() ? s.aviso() : m_modelo.espacios().aviso();
    m_banda->setVisible(error || aviso);
    // The negative mark belongs to the workspaces store's notice, so it is dropped when a settings
    // notice has taken that place.
    m_mensaje->setTextos(error, aviso, !s.aviso() && m_modelo.espacios().avisoNegativo());
    if (error || aviso) {
        // The colour is read again at each refresh with a message, so it is the theme's current
        // one; starting from the band's own palette keeps the other roles.
        QPalette pal = m_banda->palette();
        pal.setColor(QPalette::Window, TaColor::superficie2().actual());
        m_banda->setPalette(pal);
    }
}

void AjustesDetalle::pedirCerrarSesion()
{
    // With no hook set, or any answer but true, the session stays open.
    if (confirmar && confirmar(QStringLiteral("¿Cerrar sesión?"),
                               QStringLiteral("Tendrás que volver a escribir tu correo y contraseña para entrar."),
                               QStringLiteral("Cerrar sesión")))
        m_modelo.store().cerrarSesion();
}

void AjustesDetalle::pedirEliminarCuenta()
{
    // The same rule guards the deletion: no hook or no explicit yes, and nothing is sent to the
    // store.
    if (confirmar && confirmar(QStringLiteral("¿Eliminar tu cuenta?"),
                               QStringLiteral("Se borrará tu perfil y tu acceso a Tandelo de forma permanente. Esta acción no se puede deshacer."),
                               QStringLiteral("Eliminar")))
        m_modelo.store().eliminarCuenta();
}

void AjustesDetalle::fijarConexion(const EstadoConexion *conexion) { m_sinConexion->seguir(conexion); }

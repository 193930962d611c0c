/*
 * Shows the notification switches and a warning when the desktop has no notification service. Two
 * inputs drive the pane: the store's `cambio` signal and the answer of the permission reader. Both
 * run `refrescar`, which rebuilds the body only when its kind or the warning changes, and then
 * `seguir`, which copies the stored values into the controls that exist. A user's click goes the
 * other way, into the store first, and `seguir` then brings the switches and group checkboxes into
 * line. The last permission answer is shared by the whole process, so a later pane can start from
 * it.
 */
#include "settings/privacidad/AjustesNotifPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "kit/TaNoDisponible.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaInterruptor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// An id with no stored value counts as on, so a new switch starts on for members whose profile
// predates it.
bool ajustesPrefActiva(const QMap<QString, bool> &prefs, const QString &id)
{
    return prefs.value(id, true);
}

// Counts the switches that are on, absent ones included: with three switches and one stored as
// false the count is 2, so the result is partly checked. An empty group gives 0 == 0 and reads as
// checked.
Qt::CheckState ajustesEstadoGrupo(const QMap<QString, bool> &prefs, const QList<TaPref> &grupo)
{
    int encendidas = 0;
    for (const TaPref &p : grupo)
        encendidas += ajustesPrefActiva(prefs, p.id) ? 1 : 0;
    if (encendidas == grupo.size())
        return Qt::Checked;
    return encendidas == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

namespace {

// What the session bus said last in this process: a pane made after it starts from it.
AjustesPermisoAvisos g_permisoSabido = AjustesPermisoAvisos::sinLeer;

// A question asked this recently still holds for the pane's first show.
constexpr qint64 kPreguntaVigenteMs = 2000;

} // namespace

AjustesPermisoAvisos ajustesPermisoAvisosSabido()
{
    return g_permisoSabido;
}

void ajustesLeerPermisoAvisos(QObject *contexto, std::function<void(AjustesPermisoAvisos)> listo)
{
    // The last answer at once, so that the pane's first frame already holds it; the bus's answer
    // follows and changes it only where it differs.
    if (g_permisoSabido != AjustesPermisoAvisos::sinLeer)
        listo(g_permisoSabido);
    // The answer is remembered before `listo` runs, so code called from it already sees the new
    // value in `ajustesPermisoAvisosSabido`.
    const auto responder = [listo](AjustesPermisoAvisos p) {
        g_permisoSabido = p;
        listo(p);
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // No session bus: nothing to wait for, so the answer is in the pane's first build.
        if (g_permisoSabido != AjustesPermisoAvisos::denegado)
            responder(AjustesPermisoAvisos::denegado);
        // When the remembered answer was already `denegado`, `listo` received it above and is not
        // called a second time.
        return;
    }
    // GetServerInformation takes no arguments and shows no notice, so it can be asked as often as
    // needed. Only whether a reply comes matters here; its contents are not read.
    const QDBusMessage pedido = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    // The wait ends after 3000 ms, and a timeout counts as an error, hence as `denegado`. The
    // watcher is a child of `contexto`, which is also the connection's context: if it is destroyed
    // first, the watcher goes with it and `listo` is not called.
    auto *vigia = new QDBusPendingCallWatcher(bus.asyncCall(pedido, 3000), contexto);
    QObject::connect(vigia, &QDBusPendingCallWatcher::finished, contexto, [responder](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        responder(w->isError() ? AjustesPermisoAvisos::denegado : AjustesPermisoAvisos::permitido);
    });
}

AjustesNotifPane::AjustesNotifPane(AjustesModelo &modelo, Lector leer, QWidget *parent)
    : AjustesPanel(parent), m_modelo(modelo), m_leer(std::move(leer))
{
    setObjectName(QStringLiteral("panelNotificaciones"));
    // Filled before the permission is read, because an immediate answer can build the body from
    // inside this constructor and `construir` takes its groups from here. The keys are also the
    // titles that `construir` and `seguir` look up, so a title has to be changed in both places.
    m_grupos = {{QStringLiteral("Avisarme de"), kAjustesPrefsAvisarme()},
                {QStringLiteral("Trabajo"), kAjustesPrefsTrabajo()},
                {QStringLiteral("Mi Empresa"), kAjustesPrefsEmpresa()},
                {QStringLiteral("Sonido"), kAjustesPrefsSonido()}};
    // The rebuild comes first so that `seguir` works on the controls of the body now shown. If the
    // new body is the skeleton or the missing-profile message, the maps are empty and `seguir`
    // does nothing.
    connect(&m_modelo.store(), &AjustesStore::cambio, this, [this] {
        refrescar();
        seguir();
    });
    // Back from the desktop's own settings: read again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
        if (e == Qt::ApplicationActive && isVisible())
            leerPermiso();
    });
    // Asked before the first build: a reader that knows the answer gives it at once.
    leerPermiso();
    // If the reader answered at once with a known state, the body is already built and its
    // signature matches, so this builds nothing. Otherwise this is the first build, without the
    // warning block.
    refrescar();
    seguir();
}

void AjustesNotifPane::showEvent(QShowEvent *evento)
{
    // The test below holds for later shows too: hiding the pane and showing it again 500 ms after
    // a question asks nothing, while 2500 ms after it the permission is read again.
    AjustesPanel::showEvent(evento);
    // A first show right after the pane was made follows the question the constructor asked.
    if (m_preguntado.isValid() && m_preguntado.elapsed() < kPreguntaVigenteMs)
        return;
    leerPermiso();
}

void AjustesNotifPane::leerPermiso()
{
    // With an empty reader the permission stays `sinLeer` and the warning block does not appear.
    if (!m_leer)
        return;
    m_preguntado.start();
    // The reader may answer long after the call, when the pane could be gone, so the callback
    // holds a guarded pointer and does nothing once it is null.
    QPointer<AjustesNotifPane> yo(this);
    m_leer(this, [yo](AjustesPermisoAvisos p) {
        // A reader may answer twice, first with what it remembers and then with the fresh reply. A
        // repeated answer ends here.
        if (!yo || yo->m_permiso == p)
            return;
        yo->m_permiso = p;
        yo->refrescar();
        yo->seguir();
    });
}

QString AjustesNotifPane::firma() const
{
    // Loaded, with a profile and no denial, gives "010"; a denial turns it into "011" and the form
    // is rebuilt with the warning. Preference values are left out on purpose of this text: with
    // them, each flip would replace the switch under the pointer.
    const AjustesStore &s = m_modelo.store();
    // The switches are updated in place: only the body's kind and the warning block rebuild it
    // (not read yet and allowed look the same).
    return QString::number(int(s.cargando())) + QString::number(int(s.perfil().existe))
        + QString::number(int(m_permiso == AjustesPermisoAvisos::denegado));
}

void AjustesNotifPane::seguir()
{
    const QMap<QString, bool> &prefs = m_modelo.store().perfil().prefs;
    for (auto it = m_interruptores.cbegin(); it != m_interruptores.cend(); ++it) {
        // Without the blocker, `setChecked` would emit `toggled`, whose handler writes to the
        // store and calls this method again: a value coming from the store would be sent back as
        // if the user had chosen it.
        const QSignalBlocker b(it.value());
        it.value()->setChecked(ajustesPrefActiva(prefs, it.key()));
    }
    for (auto it = m_casillas.cbegin(); it != m_casillas.cend(); ++it) {
        const QSignalBlocker b(it.value());
        // The state is worked out from the stored values, not from the switches, so the order of
        // the two loops does not matter.
        it.value()->setCheckState(ajustesEstadoGrupo(prefs, m_grupos.value(it.key())));
    }
}

QWidget *AjustesNotifPane::construir()
{
    // These pointers belong to the body being replaced. They are dropped before any early return,
    // so that `seguir` finds no controls of the old form while the skeleton or the missing-profile
    // message is shown.
    m_interruptores.clear();
    m_casillas.clear();
    m_bloque = nullptr;
    AjustesStore &s = m_modelo.store();
    // Loading is tested before the profile, so a profile that has not arrived yet shows as the
    // skeleton and not as missing.
    if (s.cargando())
        return new AjustesEsqueleto(5);
    if (!s.perfil().existe) {
        auto *vacio = new QWidget;
        vacio->setObjectName(QStringLiteral("sinPerfil"));
        auto *c = new QVBoxLayout(vacio);
        c->addWidget(new TaNoDisponible(QStringLiteral("Sin perfil en esta empresa"), QStringLiteral("bell.slash"),
                                        QStringLiteral("Las preferencias de notificación se guardan en tu perfil. Vuelve a entrar o pide una invitación."),
                                        vacio), 1);
        auto *reintentar = new TaBotonProminente(QStringLiteral("Reintentar"), vacio);
        reintentar->setObjectName(QStringLiteral("reintentar"));
        connect(reintentar, &QAbstractButton::clicked, &s, &AjustesStore::reintentar);
        c->addWidget(reintentar, 0, Qt::AlignHCenter);
        c->addStretch(1);
        return vacio;
    }
    auto *form = new AjustesFormulario;
    if (m_permiso == AjustesPermisoAvisos::denegado) {
        PuertaSeccion *permiso = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Permiso del sistema")));
        permiso->setObjectName(QStringLiteral("seccionPermiso"));
        // `m_bloque` is set only in this branch, so `bloquePermiso()` is null whenever the warning
        // is not shown.
        m_bloque = new QWidget;
        m_bloque->setObjectName(QStringLiteral("bloquePermiso"));
        auto *h = new QHBoxLayout(m_bloque);
        h->setContentsMargins(12, 3 + 5, 12, 3 + 5);
        h->setSpacing(9);
        h->addWidget(new AjustesIconoCuadro(QStringLiteral("exclamationmark.triangle.fill"), AjustesTono::naranja(), 22, m_bloque), 0, Qt::AlignTop);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(3);
        QLabel *titulo = taEtiqueta(QStringLiteral("Las notificaciones de Tandelo están desactivadas en este equipo"), TaEstilo::cuerpo,
                                    AjustesTono::etiqueta(), m_bloque);
        titulo->setWordWrap(true);
        QLabel *detalle = taEtiqueta(QStringLiteral("Puedes elegir aquí de qué quieres enterarte, pero no verás ningún aviso hasta que el "
                                                    "escritorio tenga un servicio de notificaciones activo."),
                                     TaEstilo::subencabezado, AjustesTono::etiqueta2(), m_bloque);
        detalle->setWordWrap(true);
        textos->addWidget(titulo);
        textos->addWidget(detalle);
        h->addLayout(textos, 1);
        permiso->agregarFila(m_bloque);
    }
    const QMap<QString, bool> &prefs = s.perfil().prefs;
    // This array sets the order on screen, since the map behind `m_grupos` sorts by title. Each
    // title must match a key there exactly: an unknown one yields an empty list and a section with
    // a header but no switches.
    const struct {
        const char *titulo;
        TaColor color;
    } grupos[] = {{"Avisarme de", AjustesTono::marca()}, {"Trabajo", AjustesTono::azul()}, {"Mi Empresa", AjustesTono::morado()},
                  {"Sonido", AjustesTono::naranja()}};
    for (const auto &g : grupos) {
        const QString titulo = QString::fromUtf8(g.titulo);
        const QList<TaPref> lista = m_grupos.value(titulo);
        auto *cabecera = new QWidget;
        auto *h = new QHBoxLayout(cabecera);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new AjustesCabeceraSeccion(titulo), 1);
        // In a group of one the checkbox would only repeat its switch.
        if (lista.size() >= 2) {
            auto *todo = new QCheckBox(cabecera);
            // Needed to show a partly-on group. It also makes a click step through the three
            // states, so the state the box takes by itself is not the result wanted; the handler
            // below ignores it and `seguir` sets the right one.
            todo->setTristate(true);
            todo->setObjectName(QStringLiteral("todoGrupo"));
            todo->setToolTip(QStringLiteral("Activar o desactivar todo el grupo “") + titulo + QStringLiteral("”"));
            todo->setAccessibleName(QStringLiteral("Activar o desactivar todo: ") + titulo);
            todo->setCursor(Qt::PointingHandCursor);
            todo->setCheckState(ajustesEstadoGrupo(prefs, lista));
            // A click on a mixed or off group turns it all on; on an all-on group, all off.
            connect(todo, &QCheckBox::clicked, this, [this, lista] {
                // Decided once from the store before anything is written. With one of three
                // switches on, the group is partly checked, so `valor` is true and all three go
                // on; the next click finds it checked and turns all three off. Evaluated inside
                // the loop, it could change as the values are written.
                const bool valor = ajustesEstadoGrupo(m_modelo.store().perfil().prefs, lista) != Qt::Checked;
                for (const TaPref &p : lista)
                    m_modelo.store().setPref(p.id, valor);
                seguir();
            });
            h->addWidget(todo, 0, Qt::AlignVCenter);
            h->addSpacing(12);
            m_casillas.insert(titulo, todo);
        }
        PuertaSeccion *sec = form->agregarSeccion(cabecera);
        sec->setObjectName(QStringLiteral("grupo.") + titulo);
        for (const TaPref &p : lista) {
            auto *sw = new TaInterruptor;
            sw->setObjectName(QStringLiteral("pref.") + p.id);
            sw->setAccessibleName(p.titulo);
            // Set before `toggled` is connected, so building the form writes nothing to the store.
            sw->setChecked(ajustesPrefActiva(prefs, p.id));
            connect(sw, &QAbstractButton::toggled, this, [this, id = p.id](bool v) {
                m_modelo.store().setPref(id, v);
                // Brings the group's checkbox up to date after a single flip, for example from
                // checked to partly checked.
                seguir();
            });
            m_interruptores.insert(p.id, sw);
            sec->agregarFila(ajustesFilaEtiquetada(new AjustesEtiqueta(p.icono, g.color, p.titulo, p.detalle), sw));
        }
    }
    PuertaSeccion *acciones = form->agregarSeccion();
    acciones->setObjectName(QStringLiteral("seccionTodas"));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(12, 6, 12, 6);
    auto *activar = new QPushButton(QStringLiteral("Activar todo"), fila);
    activar->setObjectName(QStringLiteral("activarTodo"));
    auto *desactivar = new QPushButton(QStringLiteral("Desactivar todo"), fila);
    desactivar->setObjectName(QStringLiteral("desactivarTodo"));
    connect(activar, &QPushButton::clicked, this, [this] {
        // One call for the whole set instead of one `setPref` per switch; `seguir` then moves the
        // switches and group checkboxes without rebuilding the form.
        m_modelo.store().setTodasLasPrefs(true);
        seguir();
    });
    connect(desactivar, &QPushButton::clicked, this, [this] {
        m_modelo.store().setTodasLasPrefs(false);
        seguir();
    });
    h->addWidget(activar);
    h->addWidget(desactivar);
    h->addStretch(1);
    acciones->agregarFila(fila);
    acciones->pie()->addWidget(new AjustesPie(QStringLiteral("Tus preferencias se guardan en tu cuenta y se respetan al enviarte notificaciones."),
                                              std::nullopt, AjustesTono::etiqueta2()));
    return form;
}

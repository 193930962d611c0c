/*
 * Builds the information panel at the conversation's right edge and holds the ChatDetailView
 * members that open, close and serve it. The constructor creates the rows, switches and buttons
 * once; refrescar() then fills, shows or hides them from the live chat and the stores. While
 * hidden, the panel skips the refreshes its own signals ask for, and showEvent catches up. Row
 * clicks travel back as an AccionInfo to accionInspector, whereas marks, blocking and group
 * editing go from the panel to the stores. mostrarInfo borrows width from neighbouring columns and
 * the window, and remembers what it took for the closing.
 */
#include "chat/conversacion/PanelInfoChat.h"

#include "chat/AccionesChatLista.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/hojas/HojasGrupo.h"
#include "chat/info/CabeceraInfoChat.h"
#include "chat/info/FilaInfoChat.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaContador.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaPintura.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>
#include <utility>

namespace {

// A section's rows on the surface colour, in a rounded box (the grouped form).
class TarjetaInfo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(TaPintura::redondeado(QRectF(rect()), 10), TaColor::superficie().actual());
    }
};

bool administra(const Chat &c, const QString &uid)
{
    // Without the empty test, an unknown user would pass as the creator of a chat whose creadorUid
    // is empty.
    return !uid.isEmpty() && (c.admins.contains(uid) || c.creadorUid == uid);
}

} // namespace

// Deleted messages are left out: three of type "encuesta", one of them deleted, count 2. An empty
// type list matches nothing and returns 0 without walking the messages.
int PanelInfoChat::conteo(const QList<MensajeCompartido> &mensajes, const QStringList &tipos)
{
    if (tipos.isEmpty())
        return 0;
    int n = 0;
    for (const Mensaje &m : mensajes)
        n += tipos.contains(m.tipo) && !m.eliminado ? 1 : 0;
    return n;
}


// In a direct chat the thing to manage is the other person, so it takes a known uid that is not
// the user's own. Elsewhere it takes an admin, the creator or a solo chat, and never the support
// chat. The chat's own miUid wins over the one passed in, which serves only when the first is
// empty.
bool PanelInfoChat::hayAdministrar(const Chat &c, const QString &miUid)
{
    if (c.esDirecto)
        return c.otroUid && !c.otroUid->isEmpty() && *c.otroUid != miUid;
    return !c.esSoporte() && (administra(c, c.miUid.isEmpty() ? miUid : c.miUid) || c.esSolo);
}


// The widgets are made here once and kept for the panel's life; no chat data goes in yet. The
// order of calls is the order on screen, and estilar() must wait until the last button exists
// because it looks the buttons up among the children.
PanelInfoChat::PanelInfoChat(ChatDetailView &vista) : QWidget(&vista), m_vista(vista)
{
    setObjectName(QStringLiteral("panelInfo"));
    setAccessibleName(QStringLiteral("Información del chat"));
    auto *exterior = new QVBoxLayout(this);
    // The one pixel on the left stays free for the separator that paintEvent draws.
    exterior->setContentsMargins(1, 0, 0, 0);
    auto *desliza = new QScrollArea(this);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setWidgetResizable(true);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desliza->viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget(desliza);
    contenido->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 12, 12, 16);
    col->setSpacing(6);

    m_cabecera = new CabeceraInfoChat(contenido);
    col->addWidget(m_cabecera);

    // Profile (a direct chat with somebody else).
    m_cajaPerfil = new TarjetaInfo(contenido);
    auto *filaPerfil = new QVBoxLayout(m_cajaPerfil);
    filaPerfil->setContentsMargins(4, 2, 4, 2);
    m_perfil = agregarBoton(filaPerfil, QStringLiteral("info.perfil"), QStringLiteral("person.crop.circle"), false);
    m_perfil->setText(QStringLiteral("Ver perfil"));
    connect(m_perfil, &QPushButton::clicked, this, [this] {
        const Chat c = m_vista.vivo();
        if (c.otroUid)
            m_vista.accionInspector({AccionInfo::Tipo::verPerfil, {}, *c.otroUid});
    });
    col->addSpacing(4);
    col->addWidget(m_cajaPerfil);

    using T = AccionInfo::Tipo;
    m_archivos = nuevaSeccion(col, QStringLiteral("Archivos"));
    // The key is "arch" plus the group's text; refrescar cuts those four letters off and turns the
    // rest back into the group, so both ends must change together.
    for (GrupoArchivoChat g : todosGruposArchivoChat())
        agregarFila(m_archivos, QStringLiteral("arch") + textoGrupoArchivoChat(g), {T::archivos, g, {}});
    agregarFila(m_archivos, QStringLiteral("enlaces"), {T::enlaces, {}, {}});

    m_herramientas = nuevaSeccion(col, QStringLiteral("Herramientas"));
    agregarFila(m_herramientas, QStringLiteral("mensajes"), {T::buscar, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("fijados"), {T::fijados, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("importantes"), {T::importantes, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("hilos"), {T::hilos, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("carpetas"), {T::carpetas, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("programados"), {T::programados, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("encuestas"), {T::encuestas, {}, {}});
    agregarFila(m_herramientas, QStringLiteral("buscar"), {T::buscar, {}, {}});

    // Settings: the user's own marks on the chat. A switch shows the record; a flip asks the
    // store to turn the mark over and the switch settles when the chat document comes back.
    m_ajustes = nuevaSeccion(col, QStringLiteral("Ajustes"));
    const std::pair<const char *, const char *> marcas[] = {
        {"silenciadoPor", "Silenciar"}, {"fijadoPor", "Fijar arriba"}, {"archivadoPor", "Archivar"}};
    for (const auto &[campo, texto] : marcas) {
        auto *fila = new QWidget(m_ajustes.caja);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(10, 4, 8, 4);
        auto *rotulo = new QLabel(QString::fromUtf8(texto), fila);
        rotulo->setFont(TaPintura::fuente(13));
        auto *sw = new TaInterruptor(fila);
        const QString c = QString::fromLatin1(campo);
        sw->setObjectName(QStringLiteral("info.") + c);
        sw->setAccessibleName(QString::fromUtf8(texto));
        h->addWidget(rotulo, 1);
        h->addWidget(sw);
        m_ajustes.filas->addWidget(fila);
        // The whole line is kept, not just the switch, so that hiding it takes the label along;
        // the switch is found again with findChild.
        m_switches.append({c, fila});
        connect(sw, &QAbstractButton::toggled, this, [this, c, sw] {
            // The mark comes from the chat, not from the switch, which has already flipped when
            // this runs.
            const Chat chat = m_vista.vivo();
            const bool actual = c == QLatin1String("silenciadoPor") ? chat.silenciado
                                : c == QLatin1String("fijadoPor")   ? chat.fijado
                                                                    : chat.archivado;
            if (ChatStore *store = m_vista.partes().store; store && m_vista.listo())
                store->toggleMarca(chat.id, c, actual);
            // Puts the switch back on the recorded value. With the chat unmuted, a click asks the
            // store with false and the switch returns to off until refrescar reads the new mark.
            // Unblocked, this setChecked would emit toggled again and send a second request.
            const QSignalBlocker bloqueo(sw);
            sw->setChecked(actual);
        });
    }
    m_editar = agregarBoton(m_ajustes.filas, QStringLiteral("info.editarGrupo"), QStringLiteral("pencil"), false);
    connect(m_editar, &QPushButton::clicked, this, &PanelInfoChat::abrirEditar);

    // Members (HojasGrupo.h): its own title above its box.
    m_cajaMiembros = new QWidget(contenido);
    auto *cm = new QVBoxLayout(m_cajaMiembros);
    cm->setContentsMargins(0, 0, 0, 0);
    cm->setSpacing(4);
    auto *tarjetaMiembros = new TarjetaInfo(m_cajaMiembros);
    auto *tm = new QVBoxLayout(tarjetaMiembros);
    tm->setContentsMargins(4, 4, 4, 4);
    m_miembros = new SeccionMiembros(tarjetaMiembros);
    tm->addWidget(m_miembros);
    cm->addWidget(m_miembros->cabecera());
    cm->addWidget(tarjetaMiembros);
    col->addSpacing(4);
    col->addWidget(m_cajaMiembros);

    m_administrar = nuevaSeccion(col, QStringLiteral("Administrar"));
    m_bloqueo = agregarBoton(m_administrar.filas, QStringLiteral("info.bloqueo"), QStringLiteral("nosign"), true);
    connect(m_bloqueo, &QPushButton::clicked, this, [this] {
        const Chat c = m_vista.vivo();
        BloqueosStore *bloqueos = m_vista.partes().bloqueos;
        if (!bloqueos || !c.esDirecto || !c.otroUid || *c.otroUid == m_vista.partes().miUid)
            return;
        if (bloqueos->esta(c.otroUid)) {
            bloqueos->desbloquear(*c.otroUid);
            refrescar();
        } else {
            pedirBloqueo({*c.otroUid, nombreParaBloqueo(c, m_vista.partes().dir ? &m_vista.partes().dir->directorio() : nullptr)});
        }
    });
    m_vaciar = agregarBoton(m_administrar.filas, QStringLiteral("info.vaciar"), QStringLiteral("trash"), true);
    m_vaciar->setText(QStringLiteral("Vaciar chat"));
    // Goes through the conversation so that the same rights check and confirmation apply as in the
    // options menu.
    connect(m_vaciar, &QPushButton::clicked, this, [this] { m_vista.accionInspector({AccionInfo::Tipo::vaciar, {}, {}}); });

    col->addStretch(1);
    desliza->setWidget(contenido);
    exterior->addWidget(desliza);

    estilar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &PanelInfoChat::estilar);
    vista.installEventFilter(this);
    connect(&vista, &ChatDetailView::conversacionAbierta, this, [this] {
        // An edit sheet or a block question left open would still be about the previous chat.
        if (m_hojaEditar)
            m_hojaEditar->close();
        if (m_confirmacion)
            m_confirmacion->close();
        seguirStore();
        // Hidden, it fills itself when it shows (showEvent): an opening lays out no rows,
        // avatars or styles of a panel nobody sees.
        if (isVisible())
            refrescar();
    });
    if (DirectorioStore *dir = vista.partes().dir)
        connect(dir, &DirectorioStore::personasCambio, this, [this] {
            if (isVisible())
                refrescar();
        });
    taSeguirTema(this);
    // Explicitly hidden, or it would appear together with its parent; inspector() relies on this
    // flag.
    hide();
}

// The returned struct only points at widgets, which their Qt parents own. Hiding caja hides
// heading and card together. col must already be set on a widget, since that widget becomes the
// parent.
PanelInfoChat::Seccion PanelInfoChat::nuevaSeccion(QVBoxLayout *col, const QString &titulo)
{
    Seccion s;
    s.caja = new QWidget(col->parentWidget());
    auto *v = new QVBoxLayout(s.caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    s.titulo = new QLabel(titulo, s.caja);
    s.titulo->setObjectName(QStringLiteral("seccionInfo"));
    taEstilo(s.titulo, TaEstilo::seccion);
    s.titulo->setContentsMargins(8, 0, 0, 0);
    auto *tarjeta = new TarjetaInfo(s.caja);
    s.filas = new QVBoxLayout(tarjeta);
    s.filas->setContentsMargins(4, 4, 4, 4);
    s.filas->setSpacing(0);
    v->addWidget(s.titulo);
    v->addWidget(tarjeta);
    col->addSpacing(4);
    col->addWidget(s.caja);
    return s;
}

// The key ties the row to its branch in refrescar: a new key without a branch there would show up
// with default data. m_filas also keeps the order that filas() and fila() go by.
FilaInfoChat *PanelInfoChat::agregarFila(Seccion &s, const QString &clave, const AccionInfo &accion)
{
    auto *f = new FilaInfoChat(s.caja);
    f->setObjectName(QStringLiteral("info.") + clave);
    f->setAccion([this, accion] { m_vista.accionInspector(accion); });
    s.filas->addWidget(f);
    m_filas.append({clave, f});
    return f;
}

// The properties simbolo and destructivo are what estilar reads to draw the icon and choose the
// colour; the text is left to the caller.
QPushButton *PanelInfoChat::agregarBoton(QVBoxLayout *filas, const QString &objeto, const QString &simbolo, bool destructivo)
{
    auto *b = new QPushButton(filas->parentWidget());
    b->setObjectName(objeto);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("simbolo", simbolo);
    b->setProperty("destructivo", destructivo);
    filas->addWidget(b);
    return b;
}

void PanelInfoChat::estilar()
{
    const QList<QPushButton *> botones = findChildren<QPushButton *>();
    for (QPushButton *b : botones) {
        if (!b->property("simbolo").isValid())
            continue;
        // Red needs destructivo without sinRol. The block button keeps destructivo set, so once
        // the person is blocked it is sinRol that turns "Desbloquear" to the marca colour. An
        // unset property reads as false.
        const QColor tinta = (b->property("destructivo").toBool() && !b->property("sinRol").toBool() ? TaColor::rojo()
                                                                                                     : TaColor::marca())
                                 .actual();
        // Icon and style sheet hold a fixed colour, not a reference to the theme, so they are made
        // again on a theme change and at the end of refrescar.
        b->setIcon(TaIconos::icono(b->property("simbolo").toString(), tinta, 16));
        b->setStyleSheet(QStringLiteral("text-align:left;padding:7px 8px;font-size:13px;color:%1;")
                             .arg(tinta.name(QColor::HexArgb)));
    }
}

void PanelInfoChat::seguirStore()
{
    // The conversation refreshes the panel on each change of its messages and of the chat
    // (refrescarInfoYHilos); folders and scheduled messages tell it themselves.
    m_msgs = m_vista.msgs();
    // Connecting only when the pointer differs avoids repeated connections to the same store; as
    // this runs on each opening, they would otherwise pile up and refresh several times for one
    // change. A null store is remembered too and connects nothing.
    if (m_carpetas != m_vista.carpetas()) {
        m_carpetas = m_vista.carpetas();
        if (m_vista.carpetas())
            connect(m_vista.carpetas(), &CarpetasStore::cambio, this, [this] {
                if (isVisible())
                    refrescar();
            });
    }
    if (m_programados != m_vista.programados()) {
        m_programados = m_vista.programados();
        if (m_vista.programados())
            connect(m_vista.programados(), &ProgramadosStore::cambio, this, [this] {
                if (isVisible())
                    refrescar();
            });
    }
}

void PanelInfoChat::refrescar()
{
    // The stores may have been replaced since they were last followed; the counts below must not
    // come from an old one.
    if (m_msgs != m_vista.msgs() || m_carpetas != m_vista.carpetas() || m_programados != m_vista.programados())
        seguirStore();
    const bool listo = m_vista.listo();
    // With no conversation ready an empty Chat stands in, so the code below can read c without
    // asking each time, while listo keeps the rows hidden.
    const Chat c = listo ? m_vista.vivo() : Chat();
    const DirectorioStore *dir = m_vista.partes().dir;
    const QString &miUid = m_vista.partes().miUid;
    BloqueosStore *bloqueos = m_vista.partes().bloqueos;
    using Caso = HojaChat::Caso;
    m_cabecera->fijar(c, dir);

    const bool conPerfil = listo && c.esDirecto && c.otroUid && !c.otroUid->isEmpty() && *c.otroUid != miUid &&
                           HojasConversacion::registrado(Caso::perfil);
    m_cajaPerfil->setVisible(conPerfil);
    if (conPerfil)
        m_perfil->setToolTip(QStringLiteral("Contacto, cargo y presencia de ") +
                             (dir ? dir->nombreVisible(*c.otroUid, c.titulo) : c.titulo));

    const QList<MensajeCompartido> todos = m_msgs ? m_msgs->mensajes() : QList<MensajeCompartido>();
    // Rows show as loading only while there is nothing to count; once some messages are in, their
    // number is shown even if more are on the way.
    const bool cargandoVacio = m_msgs && m_msgs->cargando() && todos.isEmpty();
    for (const auto &[clave, f] : std::as_const(m_filas)) {
        DatosFilaInfoChat d;
        bool ver = listo;
        // Turned off for rows whose figure does not come from the messages, so that these do not
        // show as loading with them.
        bool cargaVacia = true;
        if (clave.startsWith(QLatin1String("arch"))) {
            // Dereferenced without a test: the constructor made the key from the same set of
            // groups, so it has to convert back.
            const GrupoArchivoChat g = *grupoArchivoChatDeTexto(clave.mid(4));
            static const QHash<int, QString> simbolos{{int(GrupoArchivoChat::medios), QStringLiteral("photo.on.rectangle")},
                                                      {int(GrupoArchivoChat::documentos), QStringLiteral("doc.fill")},
                                                      {int(GrupoArchivoChat::audios), QStringLiteral("mic.fill")},
                                                      {int(GrupoArchivoChat::ubicaciones), QStringLiteral("mappin.and.ellipse")}};
            d = {tituloGrupoArchivo(g), simbolos.value(int(g)), colorGrupoArchivoChat(g), conteo(todos, tiposGrupoArchivo(g))};
            ver = ver && HojasConversacion::registrado(Caso::archivos);
        } else if (clave == QLatin1String("enlaces")) {
            d = {QStringLiteral("Enlaces"), QStringLiteral("link"), TaColor::marca(), TaEnlacesChat::contar(todos)};
            ver = ver && HojasConversacion::registrado(Caso::enlaces);
        } else if (clave == QLatin1String("mensajes")) {
            // Information only: deleted messages count too.
            d = {QStringLiteral("Mensajes"), QStringLiteral("text.bubble.fill"), TaColor::marca(), int(todos.size())};
            d.navegable = false;
        } else if (clave == QLatin1String("fijados")) {
            d = {QStringLiteral("Fijados"), QStringLiteral("pin.fill"), TaColor::naranja(),
                 m_msgs ? int(m_msgs->fijados().size()) : 0};
            ver = ver && HojasConversacion::registrado(Caso::fijados);
        } else if (clave == QLatin1String("importantes")) {
            d = {QStringLiteral("Importantes"), QStringLiteral("flag.fill"), TaColor::rojo(),
                 m_msgs ? int(m_msgs->importantes().size()) : 0};
            ver = ver && HojasConversacion::registrado(Caso::importantes);
        } else if (clave == QLatin1String("hilos")) {
            d = {QStringLiteral("Hilos"), QStringLiteral("bubble.left.and.text.bubble.right.fill"), TaColor::marca(),
                 m_msgs ? int(m_msgs->conHilo().size()) : 0};
            // Either route will do, the conversation's sheet or the window's callback;
            // accionInspector tries them in the same order.
            ver = ver && (HojasConversacion::registrado(Caso::hilosDelChat) || bool(m_vista.partes().onHilosDelChat));
        } else if (clave == QLatin1String("carpetas")) {
            d = {QStringLiteral("Carpetas"), QStringLiteral("folder.fill"), TaColor::azul(),
                 m_vista.carpetas() ? int(m_vista.carpetas()->carpetas().size()) : 0};
            cargaVacia = false;
            ver = ver && HojasConversacion::registrado(Caso::carpetas);
        } else if (clave == QLatin1String("programados")) {
            d = {QStringLiteral("Programados"), QStringLiteral("clock.fill"), TaColor::cian(),
                 m_vista.programados() ? int(m_vista.programados()->items().size()) : 0};
            cargaVacia = false;
            ver = ver && HojasConversacion::registrado(Caso::programados);
        } else if (clave == QLatin1String("encuestas")) {
            d = {QStringLiteral("Encuestas"), QStringLiteral("chart.bar.fill"), TaColor::morado(),
                 conteo(todos, {QStringLiteral("encuesta")})};
            ver = ver && HojasConversacion::registrado(Caso::encuestas);
        } else if (clave == QLatin1String("buscar")) {
            d = {QStringLiteral("Buscar"), QStringLiteral("magnifyingglass"), TaColor::verde(), std::nullopt};
            cargaVacia = false;
        }
        d.cargando = cargaVacia && cargandoVacio;
        f->fijar(d);
        f->setVisible(ver);
    }

    const std::pair<QString, bool> estados[] = {{QStringLiteral("silenciadoPor"), c.silenciado},
                                                {QStringLiteral("fijadoPor"), c.fijado},
                                                {QStringLiteral("archivadoPor"), c.archivado}};
    for (const auto &[campo, fila] : std::as_const(m_switches)) {
        bool valor = false;
        for (const auto &[k, v] : estados)
            if (k == campo)
                valor = v;
        const bool ver = campo == QLatin1String("silenciadoPor") ? ofreceSilenciar(c)
                         : campo == QLatin1String("archivadoPor") ? ofreceArchivar(c)
                                                                  : true;
        fila->setVisible(ver);
        auto *sw = fila->findChild<TaInterruptor *>();
        // Without the blocker, showing the record would run the toggled handler, which would ask
        // the store to turn the mark over again.
        const QSignalBlocker bloqueo(sw);
        sw->setChecked(valor);
    }
    const bool edita = listo && administra(c, c.miUid.isEmpty() ? miUid : c.miUid) && !c.esDirecto && !c.esSolo &&
                       m_vista.partes().store;
    m_editar->setText(c.esCanal ? QStringLiteral("Editar canal") : QStringLiteral("Editar grupo"));
    m_editar->setVisible(edita);
    // The right may be lost while the sheet is open, and the sheet then closes with it.
    if (!edita && m_hojaEditar)
        m_hojaEditar->close();

    SeccionMiembros::Partes gente;
    gente.store = m_vista.partes().store;
    gente.dir = dir;
    gente.miUid = miUid;
    gente.bloqueos = bloqueos;
    if (HojasConversacion::registrado(Caso::perfil)) {
        // The section is handed this callback to run later, so it holds the view through a
        // QPointer and does nothing once the view is gone.
        QPointer<ChatDetailView> vista(&m_vista);
        gente.onPerfil = [vista](const QString &uid) {
            if (vista)
                vista->accionInspector({AccionInfo::Tipo::verPerfil, {}, uid});
        };
    }
    gente.onBloquear = [this](const PersonaBloqueo &p) { pedirBloqueo(p); };
    gente.avisar = [this](const QString &texto) {
        auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("No se puede"), texto, QMessageBox::Ok, &m_vista);
        taHojaDeVentana(caja);
        caja->open();
    };
    m_miembros->fijar(c, std::move(gente));
    // The box follows the section's own flag. isHidden() is used because isVisible() would also be
    // false whenever the panel itself is not on screen.
    m_cajaMiembros->setVisible(!m_miembros->isHidden());

    // Administration.
    const bool conBloqueo = listo && bloqueos && c.esDirecto && c.otroUid && !c.otroUid->isEmpty() && *c.otroUid != miUid;
    m_bloqueo->setVisible(conBloqueo);
    if (conBloqueo) {
        const bool bloqueado = bloqueos->esta(c.otroUid);
        const QString nombre = nombreParaBloqueo(c, dir ? &dir->directorio() : nullptr);
        m_bloqueo->setText(!bloqueado         ? QStringLiteral("Bloquear a esta persona")
                           : nombre.isEmpty() ? QStringLiteral("Desbloquear a esta persona")
                                              : QStringLiteral("Desbloquear a ") + nombre);
        // Symbol and colour role change with the state but take effect only in the estilar() call
        // at the end.
        m_bloqueo->setProperty("simbolo", bloqueado ? QStringLiteral("person.crop.circle.badge.checkmark")
                                                    : QStringLiteral("nosign"));
        m_bloqueo->setProperty("sinRol", bloqueado);
    }
    const bool conVaciar = listo && !c.esDirecto && !c.esSoporte() && (administra(c, c.miUid.isEmpty() ? miUid : c.miUid) || c.esSolo);
    m_vaciar->setVisible(conVaciar);
    // The section needs a button to show, not just the right: a direct chat without a block store
    // passes hayAdministrar yet has neither button, and an empty box would remain.
    m_administrar.caja->setVisible(listo && hayAdministrar(c, miUid) && (conBloqueo || conVaciar));
    estilar();
}

// Reached from the panel's own button and from the member list, so the checks on the store, an
// empty id and the user's own id sit here for both.
void PanelInfoChat::pedirBloqueo(const PersonaBloqueo &p)
{
    BloqueosStore *bloqueos = m_vista.partes().bloqueos;
    if (!bloqueos || p.id.isEmpty() || p.id == m_vista.partes().miUid)
        return;
    // One question at a time: closing the earlier one leaves its clickedButton() other than si, so
    // it blocks nobody.
    if (m_confirmacion)
        m_confirmacion->close();
    // An unknown name reads "Esta persona" in the explanation rather than leaving a gap.
    const QString quien = p.nombre.isEmpty() ? QStringLiteral("Esta persona") : p.nombre;
    auto *caja = new QMessageBox(QMessageBox::Warning,
                                 p.nombre.isEmpty() ? QStringLiteral("¿Bloquear a esta persona?")
                                                    : QStringLiteral("¿Bloquear a %1?").arg(p.nombre),
                                 QStringLiteral("Dejarás de ver su contenido y no podrá escribirte. %1 no recibe ningún aviso.").arg(quien),
                                 QMessageBox::NoButton, &m_vista);
    caja->setObjectName(QStringLiteral("confirmarBloqueoInfo"));
    // Markup inside a name is shown as typed and not interpreted.
    caja->setTextFormat(Qt::PlainText);
    QPushButton *si = caja->addButton(QStringLiteral("Bloquear"), QMessageBox::DestructiveRole);
    // Return must not block anybody: the safe answer is the default one.
    caja->setDefaultButton(caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    taHojaDeVentana(caja);
    QPointer<BloqueosStore> store(bloqueos);
    connect(caja, &QMessageBox::finished, this, [this, caja, si, store, p] {
        if (caja->clickedButton() == si && store) {
            store->bloquear(p.id, p.nombre);
            refrescar();
        }
    });
    m_confirmacion = caja;
    caja->open();
}

void PanelInfoChat::abrirEditar()
{
    const Chat c = m_vista.vivo();
    ChatStore *store = m_vista.partes().store;
    // The same conditions as for showing the button, tested again because rights can change
    // between the refresh and the click.
    if (!m_vista.listo() || !store || c.esDirecto || c.esSolo || !administra(c, c.miUid.isEmpty() ? m_vista.partes().miUid : c.miUid))
        return;
    if (m_hojaEditar)
        m_hojaEditar->close();
    // Fixed when the sheet opens, so the new name goes to this chat whatever the view shows later.
    const QString chatId = c.id;
    QPointer<ChatStore> s(store);
    auto *hoja = new HojaEditarGrupo(c.titulo, c.detalle, {}, window());
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<HojaEditarGrupo> h(hoja);
    connect(hoja->botonPrincipal(), &QPushButton::clicked, this, [s, h, chatId] {
        if (!h)
            return;
        if (s)
            s->renombrar(chatId, h->campoNombre()->text(), h->campoDescripcion()->text());
        h->close();
    });
    m_hojaEditar = hoja;
    hoja->open();
}

QStringList PanelInfoChat::filas() const
{
    // The test is on the count being present, not on its value: "Fijados (0)" keeps its zero,
    // while "Buscar" has no bracket. Hidden rows are left out, and as isHidden() ignores the
    // parents, rows are listed with the panel closed too.
    QStringList r;
    for (const auto &[clave, f] : m_filas)
        if (!f->isHidden())
            r << (f->datos().conteo ? QStringLiteral("%1 (%2)").arg(f->datos().titulo).arg(*f->datos().conteo)
                                    : f->datos().titulo);
    return r;
}

FilaInfoChat *PanelInfoChat::fila(const QString &texto) const
{
    for (const auto &[clave, f] : m_filas)
        if (!f->isHidden() && f->datos().titulo.startsWith(texto))
            return f;
    return nullptr;
}

QStringList PanelInfoChat::secciones() const
{
    QStringList r;
    for (const Seccion *s : {&m_archivos, &m_herramientas, &m_ajustes})
        if (!s->caja->isHidden())
            r << s->titulo->text();
    if (!m_cajaMiembros->isHidden())
        r << m_miembros->cabecera()->text();
    if (!m_administrar.caja->isHidden())
        r << m_administrar.titulo->text();
    return r;
}

QLabel *PanelInfoChat::titulo() const { return m_cabecera->titulo(); }

TaInterruptor *PanelInfoChat::interruptor(const QString &campo) const
{
    // A switch whose line is hidden counts as absent, so callers must expect nullptr even for a
    // known field.
    for (const auto &[c, fila] : m_switches)
        if (c == campo && !fila->isHidden())
            return fila->findChild<TaInterruptor *>();
    return nullptr;
}

int PanelInfoChat::ancho() const
{
    // The panel takes its ideal width but no more than kAnchoMax or half the view. In a view 500
    // wide the limit is 250, if that lies between kAnchoMin and kAnchoMax. The outer std::max
    // keeps the upper bound from falling below the lower one in a narrow view, which std::clamp
    // does not allow.
    return std::clamp(kAnchoIdeal, kAnchoMin, std::max(kAnchoMin, std::min(kAnchoMax, m_vista.width() / 2)));
}

// Space to reserve beside the conversation, or 0 when the rest would be narrower than its layout
// can go and the panel lies on top. With a panel of 300 and a minimum of 500, a view 900 wide
// leaves 600 and reserves 300; one 700 wide leaves 400 and reserves nothing.
int PanelInfoChat::margen() const
{
    const QLayout *capa = m_vista.layout();
    const int minimo = capa ? capa->minimumSize().width() : 0;
    return m_vista.width() - ancho() >= minimo ? ancho() : 0;
}

void PanelInfoChat::colocar()
{
    // A column of its own at the right edge, the whole height; the conversation's layout keeps
    // clear of it (its right margin).
    setGeometry(m_vista.width() - ancho(), 0, ancho(), m_vista.height());
    // Needed when margen() is 0 and the panel overlaps the conversation.
    raise();
}

bool PanelInfoChat::eventFilter(QObject *objeto, QEvent *evento)
{
    // The view already has its new size when the filter sees this event. The event is passed on,
    // so the view still handles its own resize.
    if (objeto == &m_vista && evento->type() == QEvent::Resize && isVisible()) {
        m_vista.setContentsMargins(0, 0, margen(), 0);
        colocar();
    }
    return QWidget::eventFilter(objeto, evento);
}

void PanelInfoChat::showEvent(QShowEvent *evento)
{
    colocar();
    refrescar();
    QWidget::showEvent(evento);
}

void PanelInfoChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TaColor::lienzo().actual());
    p.fillRect(QRect(0, 0, 1, height()), TaColor::separador().actual());
}

// --- what the panel asks of the conversation (ChatDetailView's members kept with the panel) -----

bool ChatDetailView::inspector() const { return m_panelInfo && !m_panelInfo->isHidden(); }

namespace {

// The splitter whose column holds `vista`, and that column's index.
std::pair<QSplitter *, int> columnaDe(QWidget *vista)
{
    // hijo trails one step behind w, so when a horizontal splitter turns up hijo is its direct
    // child, the one indexOf knows. Vertical splitters on the way are passed over; with none found
    // the index is -1.
    QWidget *hijo = vista;
    for (QWidget *w = vista->parentWidget(); w; hijo = w, w = w->parentWidget())
        if (auto *s = qobject_cast<QSplitter *>(w); s && s->orientation() == Qt::Horizontal)
            return {s, s->indexOf(hijo)};
    return {nullptr, -1};
}

// The columns before `vista`'s give up their width above their minimum, up to `falta`; what
// was given.
int cederColumnas(QWidget *vista, int falta, QList<int> &antes)
{
    // Takes from the nearest column first, moving left. With widths 200, 300 and 600, the view in
    // the last, 150 missing and minimums of 180 and 220, the second gives 80 and the first 20: the
    // widths become 180, 220 and 700, and 100 is returned.
    const auto [s, yo] = columnaDe(vista);
    if (!s || yo < 0 || falta <= 0)
        return 0;
    QList<int> tam = s->sizes();
    int dado = 0;
    for (int i = yo - 1; i >= 0 && dado < falta; --i) {
        const QWidget *c = s->widget(i);
        const int minimo = std::max(c->minimumWidth(), c->minimumSizeHint().width());
        // A column already under its minimum gives a negative difference, which the clamp turns
        // into 0.
        const int da = std::clamp(tam[i] - minimo, 0, falta - dado);
        tam[i] -= da;
        dado += da;
    }
    if (dado > 0) {
        // Saved only if something was taken, and before the change; otherwise the list stays as
        // the caller passed it.
        antes = s->sizes();
        tam[yo] += dado;
        s->setSizes(tam);
    }
    return dado;
}

}   // namespace

void ChatDetailView::mostrarInfo(bool mostrar)
{
    if (!m_panelInfo)
        return;
    // Without a ready conversation a request to show works as one to close.
    const bool ver = mostrar && listo();
    QWidget *ventana = window();
    // A maximised or full-screen window must not be resized, nor a view that is its own window.
    const bool libre = ventana != this && !ventana->isMaximized() && !ventana->isFullScreen();
    // Only on the change from closed to open; a second call with the panel already open would take
    // room again and overwrite the widths to be restored.
    if (ver && !inspector() && layout()) {
        // Room for the panel, what the conversation lacks beside it: first the columns before
        // this one give up their width above their minimum, then the window grows as far as the
        // screen allows (both given back when the panel closes); past that the panel lies over
        // the conversation's right part.
        const auto falta = [this] { return layout()->minimumSize().width() + PanelInfoChat::kAnchoIdeal - width(); };
        m_columnasAntesDelPanel.clear();
        // falta is worked out again after this call. With a layout minimum of 500, an ideal of 300
        // and a view 650 wide, 150 is missing; if the columns give 100 the view has 750, and the
        // window is asked for the other 50.
        cederColumnas(this, falta(), m_columnasAntesDelPanel);
        const QScreen *pantalla = ventana->screen();
        // Can be negative for a window reaching past the screen's right edge; crece is then not
        // above 0 and the window stays as it is.
        const int sitio = pantalla ? pantalla->availableGeometry().right() - ventana->frameGeometry().right() : 0;
        const int crece = libre ? std::min(falta(), sitio) : 0;
        if (crece > 0) {
            ventana->resize(ventana->width() + crece, ventana->height());
            m_crecioPorPanel = crece;
        }
    }
    // Worked out before setVisible, because inspector() reads the state that call changes.
    const bool cerrando = !ver && inspector();
    // Taken out and zeroed together, so the same growth is not given back twice. If the window is
    // maximised by now, the amount is dropped.
    const int devolver = cerrando ? std::exchange(m_crecioPorPanel, 0) : 0;
    m_panelInfo->setVisible(ver);
    setContentsMargins(0, 0, ver ? m_panelInfo->margen() : 0, 0);
    // The panel's rows, its scroll area and the columns that gave it room laid out for the frame
    // that shows it, rather than in the turn after it (the panel painted again whole, its scroll
    // bar changed); closing, the window's least width drops before the window gives back what it
    // grew.
    asentarAntesDelCuadro();
    if (devolver > 0 && libre)
        ventana->resize(ventana->width() - devolver, ventana->height());
    if (cerrando && !m_columnasAntesDelPanel.isEmpty()) {
        // The columns get their widths back unless the splitter changed size meanwhile.
        const auto [s, yo] = columnaDe(this);
        const QList<int> antes = std::exchange(m_columnasAntesDelPanel, {});
        if (s && s->count() == antes.size()) {
            const QList<int> ahora = s->sizes();
            // This comes after the window shrank: the saved widths predate its growth, so the
            // totals have to be compared now. Saved widths of 200, 300 and 600 are restored if the
            // columns add up to 1100 once more.
            if (std::accumulate(ahora.begin(), ahora.end(), 0) == std::accumulate(antes.begin(), antes.end(), 0))
                s->setSizes(antes);
        }
    }
    // Set from the panel's real state, since a request to show may have been turned down.
    if (m_botonInfo)
        m_botonInfo->setChecked(inspector());
}

void ChatDetailView::alternarInfo() { mostrarInfo(!inspector()); }

bool ChatDetailView::abrirHoja(const HojaChat &hoja) { return m_hojas && listo() && m_hojas->abrir(hoja); }

void ChatDetailView::accionInspector(const AccionInfo &accion)
{
    if (!listo())
        return;
    using T = AccionInfo::Tipo;
    using Caso = HojaChat::Caso;
    switch (accion.tipo) {
    case T::archivos: abrirHoja(HojaChat::archivos(accion.grupo)); break;
    // An empty uid means the other person of the chat; if there is none, an empty string goes to
    // the sheet.
    case T::verPerfil: abrirHoja(HojaChat::perfil(accion.uid.isEmpty() ? vivo().otroUid.value_or(QString()) : accion.uid)); break;
    case T::buscar:
        mostrarInfo(false);
        buscar(true);
        break;
    case T::fijados: abrirHoja(HojaChat::de(Caso::fijados)); break;
    case T::importantes: abrirHoja(HojaChat::de(Caso::importantes)); break;
    case T::hilos:
        mostrarInfo(false);
        // The chat's threads as a sheet of the conversation; the toolbar's "Hilos" opens the
        // window's threads column instead.
        if (HojasConversacion::registrado(Caso::hilosDelChat))
            abrirHoja(HojaChat::de(Caso::hilosDelChat));
        else if (m_p.onHilosDelChat)
            m_p.onHilosDelChat(m_chat.id, vivo().tituloVisible(&m_p.dir->directorio()));
        break;
    case T::encuestaNueva:
        if (puedeEscribir())
            abrirHoja(HojaChat::de(Caso::encuesta));
        break;
    case T::programados: abrirHoja(HojaChat::de(Caso::programados)); break;
    case T::carpetas: abrirHoja(HojaChat::de(Caso::carpetas)); break;
    case T::vaciar: pedirVaciar(); break;
    case T::encuestas: abrirHoja(HojaChat::de(Caso::encuestas)); break;
    case T::enlaces: abrirHoja(HojaChat::de(Caso::enlaces)); break;
    }
}

int ChatDetailView::hilosConNuevas() const
{
    // The messages shown, as the list has them but for their senders' names, which count for
    // nothing here: naming each by the directory (visibles()) cost a lookup and a comparison a
    // message, several times an opening (the band is refreshed with every change of the chat).
    if (!listo() || !m_msgs)
        return 0;
    static const QSet<QString> ninguno;
    // Counts messages that head a thread, not their replies: one with five unseen replies adds 1.
    // A deleted one adds nothing.
    int n = 0;
    for (const MensajeCompartido &m :
         mensajesVisibles(m_msgs->mensajes(), m_p.bloqueos ? m_p.bloqueos->bloqueados() : ninguno, m_p.miUid))
        n += !m->eliminado && m->hiloNoVistos() > 0 ? 1 : 0;
    return n;
}

void ChatDetailView::refrescarInfoYHilos()
{
    // The panel goes with the conversation, and otherwise follows it.
    if (inspector()) {
        // A conversation that is no longer ready closes the panel through mostrarInfo, so that
        // borrowed width goes back as well.
        if (listo())
            m_panelInfo->refrescar();
        else
            mostrarInfo(false);
    }
    auto *b = findChild<QToolButton *>(QStringLiteral("chats.det.hilos"));
    if (!b)
        return;
    const int n = hilosConNuevas();
    // The green count badge beside the item, made the first time (it hides itself below 1).
    auto *badge = findChild<TaContador *>(QStringLiteral("badgeHilos"));
    // Later calls find the badge by its object name instead of making another. Without a box
    // layout around the button there is no badge, and the texts below still apply.
    if (!badge) {
        auto *fila = b->parentWidget() ? qobject_cast<QBoxLayout *>(b->parentWidget()->layout()) : nullptr;
        if (fila) {
            badge = new TaContador(0, TaContadorTono::conteo, true, {}, b->parentWidget());
            badge->setObjectName(QStringLiteral("badgeHilos"));
            badge->setAccessibleName(QString());
            fila->insertWidget(fila->indexOf(b) + 1, badge);
        }
    }
    if (badge)
        badge->setN(n);
    b->setText(QStringLiteral("Hilos"));
    b->setToolTip(QStringLiteral("Hilos de esta conversación (Ctrl+Mayús+H)"));
    b->setAccessibleName(QStringLiteral("Hilos de esta conversación"));
    b->setAccessibleDescription(n == 0 ? QStringLiteral("Sin respuestas nuevas")
                                       : QStringLiteral("%1 hilos con respuestas nuevas").arg(n));
}

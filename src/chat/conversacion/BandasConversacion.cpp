// The bands above the message list (members of ChatDetailView): the identity band with its
// toolbar, the selection bar, the search bar, the no-connection band, the pinned band, the send notice and the attachment
// notice; what they show is refreshed here too.
#include "chat/conversacion/ChatDetailView.h"

#include "kit/BandaSinConexion.h"
#include "chat/TagTipoChat.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/SeleccionConversacion.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "model/mensajes/ChatDocStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/sesion/EstadoConexion.h"
#include "model/chats/FuncionesComunes.h"
#include "model/mensajes/MessageStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaLineaCortada.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QWidget *banda(QWidget *padre, const char *nombre)
{
    auto *w = new QWidget(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}
} // namespace

BotonIdentidad::BotonIdentidad(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("botonIdentidad"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize BotonIdentidad::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }
QSize BotonIdentidad::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

bool BotonIdentidad::event(QEvent *evento)
{
    // With the title or the subtitle cut, the tooltip says them whole above what a click does.
    if (evento->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QStringList lineas;
        bool cortada = false;
        for (const QLabel *q : findChildren<QLabel *>()) {
            const auto *l = dynamic_cast<const TaLineaCortada *>(q);
            if (!l)
                continue;
            cortada = cortada || (l->isVisible() && l->cortada());
            if (l->isVisible() && !l->text().isEmpty())
                lineas << l->text();
        }
        if (cortada) {
            lineas << toolTip();
            QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(), lineas.join(QLatin1Char('\n')), this);
            return true;
        }
    }
    return QAbstractButton::event(evento);
}

void BotonIdentidad::paintEvent(QPaintEvent *)
{
    // The row highlight while the pointer is over it or it is pressed.
    if (!underMouse() && !isDown())
        return;
    QPainter p(this);
    QColor realce = palette().color(QPalette::WindowText);
    realce.setAlphaF(isDown() ? 0.14 : 0.06);
    p.fillRect(rect(), realce);
}

void ChatDetailView::construirBandas(QVBoxLayout *col)
{
    // Identity band and toolbar.
    auto *identidad = banda(this, "bandaIdentidad");
    {
        auto *f = new QHBoxLayout(identidad);
        f->setContentsMargins(0, 0, 9, 0);
        // The avatar, the title with the kind's tag and the subtitle are one button: it shows and
        // hides the information panel.
        m_botonIdentidad = new BotonIdentidad(identidad);
        connect(m_botonIdentidad, &QAbstractButton::clicked, this, [this] {
            if (listo())
                alternarInfo();
        });
        auto *fb = new QHBoxLayout(m_botonIdentidad);
        fb->setContentsMargins(9, 6, 6, 6);
        fb->setSpacing(6);
        m_avatar = new QWidget(m_botonIdentidad);
        m_avatar->setObjectName(QStringLiteral("avatar"));
        m_avatar->setFixedSize(32, 32);
        m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *a = new QHBoxLayout(m_avatar);
        a->setContentsMargins(0, 0, 0, 0);
        fb->addWidget(m_avatar);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto *lineaTitulo = new QHBoxLayout;
        lineaTitulo->setSpacing(5);
        m_titulo = new TaLineaCortada(m_botonIdentidad);
        m_titulo->setObjectName(QStringLiteral("tituloChat"));
        QFont ft = m_titulo->font();
        ft.setBold(true);
        m_titulo->setFont(ft);
        m_tagTipo = new TagTipoChat(m_botonIdentidad);
        lineaTitulo->addWidget(m_titulo);
        lineaTitulo->addWidget(m_tagTipo);
        lineaTitulo->addStretch(1);
        m_subtitulo = new TaLineaCortada(m_botonIdentidad);
        m_subtitulo->setObjectName(QStringLiteral("subtituloChat"));
        textos->addLayout(lineaTitulo);
        textos->addWidget(m_subtitulo);
        fb->addLayout(textos, 1);
        for (QWidget *w : {static_cast<QWidget *>(m_titulo), static_cast<QWidget *>(m_subtitulo),
                           static_cast<QWidget *>(m_tagTipo)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        f->addWidget(m_botonIdentidad, 1);
        // The toolbar's items show their symbols (their names are their tooltips and what tools
        // read): with their words they took 290 of the 362 points a 900-point window leaves the
        // conversation, and the title and subtitle were cut.
        const auto conSimbolo = [](QToolButton *b, const char *simbolo) {
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setIconSize(QSize(18, 18));
            b->setCursor(Qt::PointingHandCursor);
            const auto pintar = [b, nombre = QString::fromLatin1(simbolo)] {
                b->setIcon(TaIconos::icono(nombre, TaColor::marca().actual(), 18));
            };
            pintar();
            connect(&TaApariencia::compartida(), &TaApariencia::cambio, b, pintar);
            connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, b, pintar);
        };
        auto *lupa = new QToolButton(identidad);
        lupa->setObjectName(QStringLiteral("chats.det.buscar"));
        lupa->setText(QStringLiteral("Buscar"));
        lupa->setToolTip(QStringLiteral("Buscar en la conversación (Ctrl+F)"));
        lupa->setAccessibleName(QStringLiteral("Buscar en la conversación"));
        conSimbolo(lupa, "magnifyingglass");
        connect(lupa, &QToolButton::clicked, this, [this] { buscar(!m_buscando); });
        f->addWidget(lupa);
        auto *hilos = new QToolButton(identidad);
        hilos->setObjectName(QStringLiteral("chats.det.hilos"));
        hilos->setText(QStringLiteral("Hilos"));
        hilos->setAccessibleName(QStringLiteral("Hilos del chat"));
        hilos->setToolTip(QStringLiteral("Hilos de esta conversación (Ctrl+Mayús+H)"));
        conSimbolo(hilos, "bubble.left.and.text.bubble.right");
        connect(hilos, &QToolButton::clicked, this, [this] {
            if (m_p.onHilosDelChat && listo())
                m_p.onHilosDelChat(m_chat.id, vivo().tituloVisible(&m_p.dir->directorio()));
        });
        f->addWidget(hilos);
        m_opciones = new QToolButton(identidad);
        m_opciones->setObjectName(QStringLiteral("chats.det.opciones"));
        m_opciones->setText(QStringLiteral("Opciones"));
        m_opciones->setAccessibleName(QStringLiteral("Opciones del chat"));
        m_opciones->setToolTip(QStringLiteral("Opciones de la conversación"));
        m_opciones->setPopupMode(QToolButton::InstantPopup);
        m_opciones->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        conSimbolo(m_opciones, "ellipsis.circle");
        auto *menu = new QMenu(m_opciones);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { llenarMenuOpciones(menu); });
        m_opciones->setMenu(menu);
        f->addWidget(m_opciones);
        f->addSpacing(6);
        m_botonInfo = new QToolButton(identidad);
        m_botonInfo->setObjectName(QStringLiteral("chats.det.info"));
        m_botonInfo->setText(QStringLiteral("Información"));
        m_botonInfo->setToolTip(QStringLiteral("Información del chat (Ctrl+Alt+I)"));
        m_botonInfo->setAccessibleName(QStringLiteral("Información del chat"));
        m_botonInfo->setCheckable(true);
        conSimbolo(m_botonInfo, "info.circle");
        connect(m_botonInfo, &QToolButton::clicked, this, [this] { alternarInfo(); });
        f->addWidget(m_botonInfo);
    }
    col->addWidget(identidad);

    // Bands: selection (SeleccionConversacion.cpp), search, pinned, send notice, attachment notice.
    m_barraSeleccion = new BarraSeleccion(this);
    connect(m_barraSeleccion->cancelar, &QToolButton::clicked, this, [this] { ponerSeleccion(false); });
    connect(m_barraSeleccion->copiar, &QToolButton::clicked, this, &ChatDetailView::copiarSeleccion);
    connect(m_barraSeleccion->reenviar, &QToolButton::clicked, this, &ChatDetailView::reenviarSeleccion);
    connect(m_barraSeleccion->eliminar, &QToolButton::clicked, this, &ChatDetailView::borrarSeleccion);
    m_barraSeleccion->hide();
    col->addWidget(m_barraSeleccion);

    // Bands: search, send notice.
    m_barraBuscar = banda(this, "barraBuscar");
    {
        auto *f = new QHBoxLayout(m_barraBuscar);
        f->setContentsMargins(9, 3, 9, 3);
        m_campoBuscar = new QLineEdit(m_barraBuscar);
        m_campoBuscar->setPlaceholderText(QStringLiteral("Buscar en la conversación"));
        m_campoBuscar->setClearButtonEnabled(true);
        connect(m_campoBuscar, &QLineEdit::textChanged, this, &ChatDetailView::setBusqueda);
        m_campoBuscar->installEventFilter(this);
        f->addWidget(m_campoBuscar, 1);
        m_conteoBuscar = new QLabel(m_barraBuscar);
        f->addWidget(m_conteoBuscar);
        // Stepping through the matches (BusquedaConversacion.cpp).
        m_resultadoAnterior = new QToolButton(m_barraBuscar);
        m_resultadoAnterior->setObjectName(QStringLiteral("resultadoAnterior"));
        m_resultadoAnterior->setAutoRaise(true);
        m_resultadoAnterior->setIcon(TaIconos::icono(QStringLiteral("chevron.up"), palette().color(QPalette::WindowText)));
        m_resultadoAnterior->setToolTip(QStringLiteral("Resultado anterior (Mayús+Ctrl+G)"));
        m_resultadoAnterior->setAccessibleName(QStringLiteral("Resultado anterior"));
        m_resultadoAnterior->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
        connect(m_resultadoAnterior, &QToolButton::clicked, this, [this] { irAResultado(false); });
        f->addWidget(m_resultadoAnterior);
        m_resultadoSiguiente = new QToolButton(m_barraBuscar);
        m_resultadoSiguiente->setObjectName(QStringLiteral("resultadoSiguiente"));
        m_resultadoSiguiente->setAutoRaise(true);
        m_resultadoSiguiente->setIcon(TaIconos::icono(QStringLiteral("chevron.down"), palette().color(QPalette::WindowText)));
        m_resultadoSiguiente->setToolTip(QStringLiteral("Resultado siguiente (Ctrl+G)"));
        m_resultadoSiguiente->setAccessibleName(QStringLiteral("Resultado siguiente"));
        m_resultadoSiguiente->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
        connect(m_resultadoSiguiente, &QToolButton::clicked, this, [this] { irAResultado(true); });
        f->addWidget(m_resultadoSiguiente);
        m_conteoBuscar->hide();
        m_resultadoAnterior->hide();
        m_resultadoSiguiente->hide();
        auto *listo = new QPushButton(QStringLiteral("Listo"), m_barraBuscar);
        listo->setToolTip(QStringLiteral("Cerrar la búsqueda (Esc)"));
        connect(listo, &QPushButton::clicked, this, [this] { buscar(false); });
        f->addWidget(listo);
    }
    m_barraBuscar->hide();
    col->addWidget(m_barraBuscar);
    // While the service cannot be reached: the band, and the clock on messages still on their way.
    m_bandaSinConexion = new BandaSinConexion(
        QStringLiteral("Sin conexión con el servicio. Tus mensajes esperan y se enviarán al volver la conexión."), this);
    m_bandaSinConexion->seguir(m_p.conexion);
    if (m_p.conexion)
        connect(m_p.conexion, &EstadoConexion::cambio, this, [this] { ponerContextoPintor(); });
    col->addWidget(m_bandaSinConexion);
    m_bandaFijados = new QPushButton(this);
    m_bandaFijados->setObjectName(QStringLiteral("bandaFijados"));
    m_bandaFijados->setFlat(true);
    m_bandaFijados->setToolTip(QStringLiteral("Ver los mensajes fijados"));
    m_bandaFijados->hide();
    // It opens the list of pinned messages (where the window has it; else it goes to the newest).
    connect(m_bandaFijados, &QPushButton::clicked, this, [this] {
        if (HojasConversacion::registrado(HojaChat::Caso::fijados))
            abrirHoja(HojaChat::de(HojaChat::Caso::fijados));
        else if (!m_fijadoId.isEmpty())
            resaltar(m_fijadoId);
    });
    col->addWidget(m_bandaFijados);
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("avisoEnvio"));
    m_aviso->setWordWrap(true);
    m_aviso->setContentsMargins(9, 3, 9, 3);
    m_aviso->hide();
    col->addWidget(m_aviso);
    m_bandaAvisoAdjunto = new QPushButton(this);
    m_bandaAvisoAdjunto->setObjectName(QStringLiteral("bandaAvisoAdjunto"));
    m_bandaAvisoAdjunto->setFlat(true);
    m_bandaAvisoAdjunto->setToolTip(QStringLiteral("Descartar el aviso"));
    m_bandaAvisoAdjunto->setIcon(
        TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), TaColor::textoBadge(TaColor::naranja()).actual()));
    m_bandaAvisoAdjunto->hide();
    connect(m_bandaAvisoAdjunto, &QPushButton::clicked, this, [this] { ponerAvisoAdjunto(std::nullopt); });
    col->addWidget(m_bandaAvisoAdjunto);
    // A style sheet keeps the palette it was set under: the bands' ink follows the appearance.
    const auto estilarBandas = [this] {
        const QString tinta = TaColor::etiqueta().actual().name(QColor::HexArgb);
        m_bandaFijados->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 9px; color: %1;").arg(tinta));
        m_bandaAvisoAdjunto->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 9px; color: %1;").arg(tinta));
    };
    estilarBandas();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, estilarBandas);
}

QString ChatDetailView::subtitulo() const
{
    const Chat c = vivo();
    if (listo() && m_doc)
        if (std::optional<QString> t = m_doc->textoEscribiendo(*m_p.dir, c.nombres))
            return *t;
    // "1 integrante", never "1 integrantes". Who counts is the one rule the information panel's
    // members read too (Chat::integrantes, counted alone): a channel the company's members, never one given "Dar
    // de baja", who is not counted in a group either.
    const qsizetype n = c.cuentaIntegrantes(m_p.dir ? &m_p.dir->directorio() : nullptr);
    const QString integrantes = taConteo(n, QStringLiteral("integrante"), QStringLiteral("integrantes"));
    if (c.esSolo)
        return QStringLiteral("Nota personal · Solo tú");
    if (c.espacioId)
        return c.grupoDeEspacio ? QStringLiteral("Grupo · ") + integrantes : QStringLiteral("Espacio");
    if (c.esCanal)
        return QStringLiteral("Canal · ") + integrantes;
    if (c.esDirecto) {
        const QString puesto = c.otroUid ? m_p.dir->puesto(*c.otroUid) : QString();
        return puesto.isEmpty() ? QStringLiteral("Chat directo") : puesto;
    }
    return QStringLiteral("Grupo · ") + integrantes;
}

void ChatDetailView::refrescarCromo()
{
    ++m_refrescosBandas;
    ponerContextoPintor();   // the live record's read marks
    const Chat c = vivo();
    const QString t = c.id.isEmpty() ? QString() : c.tituloVisible(&m_p.dir->directorio());
    m_titulo->setText(t);
    TaDatosAvatar datos;
    datos.semilla = c.id;
    datos.color = TaColor::deArgb(c.colorArgb);   // the chat list's colour
    datos.iniciales = c.inicialesVisibles(&m_p.dir->directorio());
    // A direct chat without a picture of its own shows the other person's directory photo.
    datos.fotoUrl = c.fotoUrl ? c.fotoUrl : c.otroUid ? m_p.dir->foto(*c.otroUid) : std::nullopt;
    datos.lado = 32;
    datos.etiqueta = t;
    const QString clave = datos.semilla + QLatin1Char('|') + datos.iniciales + QLatin1Char('|') +
                          datos.fotoUrl.value_or(QString()) + QLatin1Char('|') + QString::number(c.colorArgb);
    if (clave != m_claveAvatar) {
        m_claveAvatar = clave;
        // Another chat's initials go into the avatar shown; a photo, or none, makes another.
        auto *tenido = m_avatar->findChild<TaAvatarCirculo *>(QString(), Qt::FindDirectChildrenOnly);
        if (!tenido || c.id.isEmpty() || !tenido->cambiarDatos(datos)) {
            qDeleteAll(m_avatar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
            if (!c.id.isEmpty()) {
                auto *avatar = new TaAvatarCirculo(datos, m_avatar);
                m_avatar->layout()->addWidget(avatar);
                avatar->show();   // now, not on the layout's later turn: the same frame as the title
            }
        }
    }
    m_subtitulo->setText(c.id.isEmpty() ? QString() : subtitulo());
    m_tagTipo->ponerChat(c);
    m_tagTipo->setVisible(!c.id.isEmpty());
    // The stored title, even where the shown one comes from the directory (the shown one when
    // nothing is stored, as in a direct chat without its names).
    const QString guardado = c.titulo.trimmed().isEmpty() ? t : c.titulo;
    m_botonIdentidad->setToolTip(c.id.isEmpty() ? QString() : QStringLiteral("Información de %1 (Ctrl+Alt+I)").arg(guardado));
    m_botonIdentidad->setAccessibleName(c.id.isEmpty() ? QString() : QStringLiteral("Información de %1").arg(guardado));
    // The title, tag and subtitle take their new widths before the next frame, not one frame later
    // when the layout's posted request comes round.
    if (QLayout *banda = m_botonIdentidad->parentWidget()->layout())
        banda->activate();
    m_botonIdentidad->layout()->activate();
    refrescarInfoYHilos();
    // Typing marks age out after a few seconds without any change: look again in a second.
    if (listo() && m_doc && !m_doc->escribiendo().isEmpty() && !m_revisarEscribiendo) {
        m_revisarEscribiendo = true;
        const quint64 apertura = m_apertura;
        QTimer::singleShot(1000, this, [this, apertura] {
            m_revisarEscribiendo = false;
            if (apertura != m_apertura || !m_doc)
                return;
            m_doc->juntarEscribiendo();
            refrescarCromo();
        });
    }
    refrescarPie();
    refrescarBajar();
}

QAbstractButton *ChatDetailView::botonIdentidad() const { return m_botonIdentidad; }

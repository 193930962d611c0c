#include "chat/conversacion/PanelInfoChat.h"

#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/hojas/HojasGrupo.h"
#include "model/CarpetasStore.h"
#include "model/DirectorioStore.h"
#include "model/MessageStore.h"
#include "model/ProgramadosStore.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaContador.h"

#include <QEvent>
#include <QLabel>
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

QIcon punto(const TaColor &color)
{
    QPixmap px(12, 12);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color.actual());
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(px);
}

QString conCuenta(const QString &texto, qsizetype n) { return QStringLiteral("%1 (%2)").arg(texto).arg(n); }

} // namespace

PanelInfoChat::PanelInfoChat(ChatDetailView &vista) : QWidget(&vista), m_vista(vista)
{
    setObjectName(QStringLiteral("panelInfo"));
    setAccessibleName(QStringLiteral("Información del chat"));
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(1, 0, 0, 0);
    auto *desliza = new QScrollArea(this);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setWidgetResizable(true);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desliza->viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget(desliza);
    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(4);
    m_titulo = new QLabel(contenido);
    m_titulo->setObjectName(QStringLiteral("tituloInfo"));
    QFont f = m_titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    m_titulo->setFont(f);
    m_titulo->setWordWrap(true);
    m_titulo->setAlignment(Qt::AlignHCenter);
    m_subtitulo = new QLabel(contenido);
    m_subtitulo->setWordWrap(true);
    m_subtitulo->setAlignment(Qt::AlignHCenter);
    col->addWidget(m_titulo);
    col->addWidget(m_subtitulo);
    col->addSpacing(8);
    m_miembros = new SeccionMiembros(contenido);
    col->addWidget(m_miembros);
    m_filas = new QVBoxLayout;
    m_filas->setSpacing(2);
    col->addLayout(m_filas);
    col->addStretch(1);
    desliza->setWidget(contenido);
    exterior->addWidget(desliza);

    using T = AccionInfo::Tipo;
    agregarFila(QStringLiteral("perfil"), {T::verPerfil, {}, {}});
    for (GrupoArchivoChat g : todosGruposArchivoChat())
        agregarFila(QStringLiteral("arch") + textoGrupoArchivoChat(g), {T::archivos, g, {}}, colorGrupoArchivoChat(g));
    agregarFila(QStringLiteral("enlaces"), {T::enlaces, {}, {}});
    agregarFila(QStringLiteral("fijados"), {T::fijados, {}, {}});
    agregarFila(QStringLiteral("importantes"), {T::importantes, {}, {}});
    agregarFila(QStringLiteral("buscar"), {T::buscar, {}, {}});
    agregarFila(QStringLiteral("hilos"), {T::hilos, {}, {}});
    agregarFila(QStringLiteral("encuestas"), {T::encuestas, {}, {}});
    agregarFila(QStringLiteral("encuestaNueva"), {T::encuestaNueva, {}, {}});
    agregarFila(QStringLiteral("programados"), {T::programados, {}, {}});
    agregarFila(QStringLiteral("carpetas"), {T::carpetas, {}, {}});
    agregarFila(QStringLiteral("vaciar"), {T::vaciar, {}, {}});

    estilarFilas();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &PanelInfoChat::estilarFilas);
    vista.installEventFilter(this);
    connect(&vista, &ChatDetailView::conversacionAbierta, this, [this] {
        seguirStore();
        refrescar();
    });
    taSeguirTema(this);
    hide();
}

QPushButton *PanelInfoChat::agregarFila(const QString &clave, const AccionInfo &accion, const TaColor &color)
{
    auto *b = new QPushButton(this);
    b->setObjectName(QStringLiteral("info.") + clave);
    b->setFlat(true);
    if (color.isValid())
        b->setIcon(punto(color));
    connect(b, &QPushButton::clicked, this, [this, accion] { m_vista.accionInspector(accion); });
    m_filas->addWidget(b);
    m_botones.append({clave, b});
    return b;
}

void PanelInfoChat::estilarFilas()
{
    const QString estilo = QStringLiteral("text-align:left;padding:6px 8px;color:%1;")
                               .arg(TaColor::etiqueta().actual().name(QColor::HexArgb));
    for (const auto &[clave, b] : std::as_const(m_botones))
        b->setStyleSheet(estilo);
}

void PanelInfoChat::seguirStore()
{
    // The conversation refreshes the panel on each change of its stores (refrescarInfoYHilos).
    m_msgs = m_vista.msgs();
}

void PanelInfoChat::refrescar()
{
    if (m_msgs != m_vista.msgs())
        seguirStore();
    const Chat c = m_vista.vivo();
    const DirectorioStore *dir = m_vista.partes().dir;
    m_titulo->setText(c.tituloVisible(dir ? &dir->directorio() : nullptr));
    m_subtitulo->setText(m_vista.subtitulo());
    SeccionMiembros::Partes gente;
    gente.store = m_vista.partes().store;
    gente.dir = dir;
    gente.miUid = m_vista.partes().miUid;
    if (HojasConversacion::registrado(HojaChat::Caso::perfil)) {
        QPointer<ChatDetailView> vista(&m_vista);
        gente.onPerfil = [vista](const QString &uid) {
            if (vista)
                vista->accionInspector({AccionInfo::Tipo::verPerfil, {}, uid});
        };
    }
    gente.avisar = [this](const QString &texto) {
        auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("No se puede"), texto, QMessageBox::Ok, &m_vista);
        caja->setWindowModality(Qt::WindowModal);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        caja->open();
    };
    m_miembros->fijar(m_vista.listo() ? c : Chat(), std::move(gente));
    const QList<MensajeCompartido> todos = m_msgs ? m_msgs->mensajes() : QList<MensajeCompartido>();
    using Caso = HojaChat::Caso;
    for (const auto &[clave, b] : std::as_const(m_botones)) {
        QString texto;
        bool ver = m_vista.listo();
        if (clave == QLatin1String("perfil")) {
            texto = QStringLiteral("Ver perfil");
            ver = ver && c.esDirecto && c.otroUid && HojasConversacion::registrado(Caso::perfil);
        } else if (clave.startsWith(QLatin1String("arch"))) {
            const GrupoArchivoChat g = *grupoArchivoChatDeTexto(clave.mid(4));
            texto = conCuenta(tituloGrupoArchivo(g), mensajesDeGrupo(todos, g).size());
            ver = ver && HojasConversacion::registrado(Caso::archivos);
        } else if (clave == QLatin1String("enlaces")) {
            texto = conCuenta(QStringLiteral("Enlaces"), TaEnlacesChat::contar(todos));
            ver = ver && HojasConversacion::registrado(Caso::enlaces);
        } else if (clave == QLatin1String("fijados")) {
            texto = conCuenta(QStringLiteral("Mensajes fijados"), m_msgs ? m_msgs->fijados().size() : 0);
            ver = ver && HojasConversacion::registrado(Caso::fijados);
        } else if (clave == QLatin1String("importantes")) {
            texto = conCuenta(QStringLiteral("Mensajes importantes"), m_msgs ? m_msgs->importantes().size() : 0);
            ver = ver && HojasConversacion::registrado(Caso::importantes);
        } else if (clave == QLatin1String("buscar")) {
            texto = QStringLiteral("Buscar en la conversación");
        } else if (clave == QLatin1String("hilos")) {
            texto = QStringLiteral("Hilos del chat");
            ver = ver && (HojasConversacion::registrado(Caso::hilosDelChat) || bool(m_vista.partes().onHilosDelChat));
        } else if (clave == QLatin1String("encuestas")) {
            texto = QStringLiteral("Encuestas");
            ver = ver && HojasConversacion::registrado(Caso::encuestas);
        } else if (clave == QLatin1String("encuestaNueva")) {
            texto = QStringLiteral("Nueva encuesta");
            ver = ver && m_vista.puedeEscribir() && HojasConversacion::registrado(Caso::encuesta);
        } else if (clave == QLatin1String("programados")) {
            texto = conCuenta(QStringLiteral("Mensajes programados"),
                              m_vista.programados() ? m_vista.programados()->items().size() : 0);
            ver = ver && HojasConversacion::registrado(Caso::programados);
        } else if (clave == QLatin1String("carpetas")) {
            texto = conCuenta(QStringLiteral("Carpetas del chat"), m_vista.carpetas() ? m_vista.carpetas()->carpetas().size() : 0);
            ver = ver && HojasConversacion::registrado(Caso::carpetas);
        } else if (clave == QLatin1String("vaciar")) {
            texto = QStringLiteral("Vaciar chat");
            ver = ver && m_vista.puedeVaciarChat();
        }
        b->setText(texto);
        b->setVisible(ver);
    }
}

QStringList PanelInfoChat::filas() const
{
    QStringList r;
    for (const auto &[clave, b] : m_botones)
        if (!b->isHidden())
            r << b->text();
    return r;
}

QPushButton *PanelInfoChat::fila(const QString &texto) const
{
    for (const auto &[clave, b] : m_botones)
        if (!b->isHidden() && b->text().startsWith(texto))
            return b;
    return nullptr;
}

int PanelInfoChat::ancho() const
{
    return std::clamp(kAnchoIdeal, kAnchoMin, std::max(kAnchoMin, std::min(kAnchoMax, m_vista.width() / 2)));
}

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
    raise();
}

bool PanelInfoChat::eventFilter(QObject *objeto, QEvent *evento)
{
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
    p.fillRect(rect(), TaColor::superficie().actual());
    p.fillRect(QRect(0, 0, 1, height()), TaColor::separador().actual());
}

// --- what the panel asks of the conversation (ChatDetailView's members kept with the panel) -----

bool ChatDetailView::inspector() const { return m_panelInfo && !m_panelInfo->isHidden(); }

namespace {

// The splitter whose column holds `vista`, and that column's index.
std::pair<QSplitter *, int> columnaDe(QWidget *vista)
{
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
    const auto [s, yo] = columnaDe(vista);
    if (!s || yo < 0 || falta <= 0)
        return 0;
    QList<int> tam = s->sizes();
    int dado = 0;
    for (int i = yo - 1; i >= 0 && dado < falta; --i) {
        const QWidget *c = s->widget(i);
        const int minimo = std::max(c->minimumWidth(), c->minimumSizeHint().width());
        const int da = std::clamp(tam[i] - minimo, 0, falta - dado);
        tam[i] -= da;
        dado += da;
    }
    if (dado > 0) {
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
    const bool ver = mostrar && listo();
    QWidget *ventana = window();
    const bool libre = ventana != this && !ventana->isMaximized() && !ventana->isFullScreen();
    if (ver && !inspector() && layout()) {
        // Room for the panel, what the conversation lacks beside it: first the columns before
        // this one give up their width above their minimum, then the window grows as far as the
        // screen allows (both given back when the panel closes); past that the panel lies over
        // the conversation's right part.
        const auto falta = [this] { return layout()->minimumSize().width() + PanelInfoChat::kAnchoIdeal - width(); };
        m_columnasAntesDelPanel.clear();
        cederColumnas(this, falta(), m_columnasAntesDelPanel);
        const QScreen *pantalla = ventana->screen();
        const int sitio = pantalla ? pantalla->availableGeometry().right() - ventana->frameGeometry().right() : 0;
        const int crece = libre ? std::min(falta(), sitio) : 0;
        if (crece > 0) {
            ventana->resize(ventana->width() + crece, ventana->height());
            m_crecioPorPanel = crece;
        }
    }
    const bool cerrando = !ver && inspector();
    const int devolver = cerrando ? std::exchange(m_crecioPorPanel, 0) : 0;
    m_panelInfo->setVisible(ver);
    setContentsMargins(0, 0, ver ? m_panelInfo->margen() : 0, 0);
    if (devolver > 0 && libre)
        ventana->resize(ventana->width() - devolver, ventana->height());
    if (cerrando && !m_columnasAntesDelPanel.isEmpty()) {
        // The columns get their widths back unless the splitter changed size meanwhile.
        const auto [s, yo] = columnaDe(this);
        const QList<int> antes = std::exchange(m_columnasAntesDelPanel, {});
        if (s && s->count() == antes.size()) {
            const QList<int> ahora = s->sizes();
            if (std::accumulate(ahora.begin(), ahora.end(), 0) == std::accumulate(antes.begin(), antes.end(), 0))
                s->setSizes(antes);
        }
    }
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
    int n = 0;
    for (const Mensaje &m : visibles())
        n += !m.eliminado && m.hiloNoVistos() > 0 ? 1 : 0;
    return n;
}

void ChatDetailView::refrescarInfoYHilos()
{
    // The panel goes with the conversation, and otherwise follows it.
    if (inspector()) {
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
    b->setToolTip(QStringLiteral("Hilos de esta conversación (Ctrl+Shift+H)"));
    b->setAccessibleName(QStringLiteral("Hilos de esta conversación"));
    b->setAccessibleDescription(n == 0 ? QStringLiteral("Sin respuestas nuevas")
                                       : QStringLiteral("%1 hilos con respuestas nuevas").arg(n));
}

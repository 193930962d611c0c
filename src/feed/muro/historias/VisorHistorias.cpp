/*
 * Shows one author's stories one at a time in a dialog, with the segment bar and author row above
 * and the navigation, viewers and actions below. The constructor builds the widgets once and hides
 * or refills them later; mostrar is the single place that reads the model and brings them up to
 * date. Store, directory and theme signals, the arrows and a confirmed deletion all end there. It
 * looks the group up again through grupo, picks the story at m_indice and keeps a copy in
 * m_actual, which the menus, the ticking age and the deletion prompt then use.
 */
#include "feed/muro/historias/VisorHistorias.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/MarcoHojasMuro.h"
#include "kit/TaSeparador.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FechasChat.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaIcu.h"
#include "theme/color/TaGradiente.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"

#include <QCollator>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Classifies segment i against the current one: 0 for already passed, 1 for current, 2 for still
// to come. With idx 2 and four stories the row reads 0, 0, 1, 2.
int feedTramoSegmento(int i, int idx)
{
    return i < idx ? 0 : i == idx ? 1 : 2;
}

// Clamps a stored index to the stories that exist: 5 with three stories gives 2, and -1 gives 0.
// An empty group also gives 0, which is no valid position there, so callers must rule out
// emptiness before indexing.
int feedIndiceVisible(int idx, int cuantas)
{
    return cuantas <= 0 ? 0 : std::min(cuantas - 1, std::max(idx, 0));
}

// One capsule per story, sharing the width, 3 apart, in a 4-point row.
class FeedSegmentosHistorias : public QWidget {
public:
    explicit FeedSegmentosHistorias(QWidget *padre) : QWidget(padre)
    {
        setObjectName(QStringLiteral("segmentosHistoria"));
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void fijar(int cuantas, int idx)
    {
        // mostrar calls this on every refresh, so an unchanged position returns without asking for
        // a repaint.
        if (cuantas == m_cuantas && idx == m_idx)
            return;
        m_cuantas = cuantas;
        m_idx = idx;
        update();
    }
    int cuantas() const { return m_cuantas; }
    int idx() const { return m_idx; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_cuantas <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double hueco = 3;
        // The gaps come off first and the rest is shared in fractions. At width 306 with four
        // stories each capsule is (306 - 9) / 4 = 74.25 wide, and the last one starts at 231.75
        // and ends exactly at 306.
        const double ancho = (width() - hueco * (m_cuantas - 1)) / m_cuantas;
        const QColor marca = TaColor::marca().actual();
        QColor pasada = marca;
        pasada.setAlphaF(0.45);
        const QColor pista = TaApariencia::compartida().oscuro() ? QColor(255, 255, 255, 0x14) : QColor(0, 0, 0, 0x14);
        for (int i = 0; i < m_cuantas; ++i) {
            const int tramo = feedTramoSegmento(i, m_idx);
            // The current capsule fills the row's height of 4; the others are 3 high and centred,
            // so they start at 0.5.
            const double alto = tramo == 1 ? 4 : 3;
            p.setBrush(tramo == 0 ? pasada : tramo == 1 ? marca : pista);
            const QRectF r(i * (ancho + hueco), (height() - alto) / 2, ancho, alto);
            p.drawRoundedRect(r, alto / 2, alto / 2);
        }
    }

private:
    int m_cuantas = 0;
    int m_idx = 0;
};

// The author's 28-point avatar inside a 2-point ring of the brand's stops: 32 in all.
class FeedAroHistoria : public QWidget {
public:
    explicit FeedAroHistoria(QWidget *padre) : QWidget(padre)
    {
        setFixedSize(32, 32);
        // The photo may reach the shared cache after the first paint, so a finished load repaints
        // the ring. The qOverload picks the update() without arguments among QWidget's overloads.
        connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, qOverload<>(&QWidget::update));
    }
    void fijar(const TaDatosAvatar &datos)
    {
        m_datos = datos;
        setAccessibleName(datos.etiqueta);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The avatar spans 2 to 30, radius 14. The ring's ellipse has radius 15 and a pen 2 wide,
        // so it covers radii 14 to 16: it touches the avatar without overlapping it and ends at
        // the widget's edge. Changing one of these sizes means changing the others.
        TaAvatarCirculo::pintar(p, QRectF(2, 2, 28, 28), m_datos, TaCacheImagenes::compartida());
        QConicalGradient g(QPointF(16, 16), 0);
        for (const TaParada &s : TaGradiente::paradasMarca())
            g.setColorAt(s.posicion, s.color.actual());
        p.setPen(QPen(QBrush(g), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 1, 30, 30));
    }

private:
    TaDatosAvatar m_datos;
};

// A text story's card: its background (FF1F7AE0 for none) deepened until white text reaches 3:1,
// as a gradient, rounded 20, under the text (a child label, selectable).
class FeedTarjetaHistoria : public QWidget {
public:
    explicit FeedTarjetaHistoria(QWidget *padre) : QWidget(padre) {}
    void fijarFondo(qint64 bg)
    {
        // 0 means no background was chosen. Otherwise the low 32 bits are kept and the alpha is
        // forced to opaque, so 0x001F7AE0 and the negative -14714144 both become 0xFF1F7AE0.
        const quint32 argb = bg ? (0xFF000000u | quint32(bg)) : 0xFF1F7AE0u;
        m_color = taProfundizaParaBlanco(TaColor::deArgb(qint64(argb)), 3).actual();
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, m_color.lighter(118));
        g.setColorAt(1, m_color);
        QPainterPath forma;
        forma.addRoundedRect(r, 20, 20);
        p.fillPath(forma, g);
    }

private:
    QColor m_color = QColor(0x1F, 0x7A, 0xE0);
};

namespace {

QPushButton *botonPaso(const QString &texto, const QString &simbolo, const char *nombre, QWidget *padre)
{
    auto *b = new QPushButton(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 14), texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // Push buttons inside a QDialog are auto-default, so without this Enter could trigger a step
    // while the button has the focus or is the dialog's default.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Keeps a reference to the model, which must outlive the dialog. The closing call to mostrar has
// to stay last, since it touches nearly all the widgets and the connections' targets created
// before it.
FeedHistoriasVisor::FeedHistoriasVisor(FeedModelo &m, QWidget *padre) : QDialog(padre), m_m(m)
{
    setObjectName(QStringLiteral("hojaHistorias"));
    setWindowTitle(QStringLiteral("Historias"));
    taHojaDeVentana(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The sheet's header, a divider, the viewer, a divider and the footer with "Cerrar".
    auto *cabeceraHoja = new FeedCabeceraHoja(QStringLiteral("Historias"), QStringLiteral("Duran 24 horas. Usa ← y → para pasar."),
                                              QStringLiteral("circle.dashed.inset.filled"), this);
    auto *margenCabecera = new QVBoxLayout;
    margenCabecera->setContentsMargins(20, 20, 20, 12);
    margenCabecera->addWidget(cabeceraHoja);
    v->addLayout(margenCabecera);
    v->addWidget(new TaSeparador(Qt::Horizontal, this));

    // The story's header: the segments over the author's row.
    m_cabecera = new QWidget(this);
    auto *vc = new QVBoxLayout(m_cabecera);
    vc->setContentsMargins(12, 12, 12, 12);
    vc->setSpacing(8);
    m_segmentos = new FeedSegmentosHistorias(m_cabecera);
    vc->addWidget(m_segmentos);
    auto *filaAutor = new QHBoxLayout;
    filaAutor->setSpacing(10);
    m_avatar = new FeedAroHistoria(m_cabecera);
    filaAutor->addWidget(m_avatar);
    auto *columna = new QVBoxLayout;
    columna->setSpacing(0);
    m_autor = new QLabel(m_cabecera);
    m_autor->setObjectName(QStringLiteral("autorHistoria"));
    m_autor->setTextFormat(Qt::PlainText);
    taEstilo(m_autor, TaEstilo::encabezado);
    QFont negrita = m_autor->font();
    negrita.setWeight(QFont::Bold);
    m_autor->setFont(negrita);
    m_edad = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), m_cabecera);
    m_edad->setObjectName(QStringLiteral("edadHistoria"));
    columna->addWidget(m_autor);
    columna->addWidget(m_edad);
    filaAutor->addLayout(columna);
    filaAutor->addStretch(1);
    m_contador = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), m_cabecera);
    m_contador->setObjectName(QStringLiteral("posicionHistoria"));
    filaAutor->addWidget(m_contador);
    vc->addLayout(filaAutor);
    v->addWidget(m_cabecera);

    // The story: its text card, its photo, or the empty state.
    m_pila = new QStackedWidget(this);
    m_pila->setContentsMargins(24, 0, 24, 8);
    m_tarjeta = new FeedTarjetaHistoria(m_pila);
    auto *vt = new QVBoxLayout(m_tarjeta);
    vt->setContentsMargins(28, 28, 28, 28);
    m_texto = new QLabel(m_tarjeta);
    m_texto->setObjectName(QStringLiteral("textoHistoria"));
    m_texto->setWordWrap(true);
    m_texto->setAlignment(Qt::AlignCenter);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont grande = m_texto->font();
    grande.setPointSizeF(30);
    grande.setWeight(QFont::DemiBold);
    m_texto->setFont(grande);
    QPalette blanco = m_texto->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    m_texto->setPalette(blanco);
    auto *sombra = new QGraphicsDropShadowEffect(m_texto);
    sombra->setColor(QColor(0, 0, 0, 51));
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 1);
    m_texto->setGraphicsEffect(sombra);
    vt->addWidget(m_texto);
    m_pila->addWidget(m_tarjeta);
    m_foto = new QWidget(m_pila);
    // The layout installs itself on m_foto and stays empty here; mostrar fetches it through
    // layout() and fills it when a photo story comes up.
    new QVBoxLayout(m_foto);
    m_pila->addWidget(m_foto);
    m_vacio = new QWidget(m_pila);
    auto *vv = new QVBoxLayout(m_vacio);
    vv->addStretch(1);
    auto *circulo = new QLabel(m_vacio);
    circulo->setPixmap(TaIconos::icono(QStringLiteral("circle.dashed"), TaColor::etiqueta3().actual(), 40).pixmap(40, 40));
    circulo->setAlignment(Qt::AlignCenter);
    vv->addWidget(circulo);
    auto *explica = taEtiqueta(QStringLiteral("Elige a alguien de la lista para ver sus historias de las últimas 24 horas."),
                               TaEstilo::cuerpo, TaColor::etiqueta2(), m_vacio);
    explica->setObjectName(QStringLiteral("vacioHistorias"));
    explica->setWordWrap(true);
    explica->setAlignment(Qt::AlignCenter);
    vv->addWidget(explica);
    vv->addStretch(1);
    m_pila->addWidget(m_vacio);
    v->addWidget(m_pila, 1);

    // The footer: previous and next, who saw it, its actions and its expiry.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    m_anterior = botonPaso(QStringLiteral("Anterior"), QStringLiteral("chevron.left"), "anterior", this);
    m_siguiente = botonPaso(QStringLiteral("Siguiente"), QStringLiteral("chevron.right"), "siguiente", this);
    m_vistas = new QToolButton(this);
    m_vistas->setObjectName(QStringLiteral("vistasHistoria"));
    m_vistas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_vistas->setIcon(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 16));
    m_vistas->setAutoRaise(true);
    m_vistas->setPopupMode(QToolButton::InstantPopup);
    m_vistas->setCursor(Qt::PointingHandCursor);
    m_vistas->setToolTip(QStringLiteral("Quién la vio"));
    // setMenu does not take ownership, so the menu is given the button as its parent and is
    // destroyed with it.
    m_vistas->setMenu(new QMenu(m_vistas));
    // The list is built on opening, not in mostrar, so it reflects the viewers known at that
    // moment and costs nothing while the menu stays closed.
    connect(m_vistas->menu(), &QMenu::aboutToShow, this, [this] { llenarVistas(m_vistas->menu()); });
    m_ojo = new QLabel(this);
    m_ojo->setObjectName(QStringLiteral("ojoVistas"));
    m_ojo->setPixmap(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 14).pixmap(14, 14));
    m_cuentaVistas = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), this);
    m_cuentaVistas->setObjectName(QStringLiteral("cuentaVistas"));
    m_eliminar = new QPushButton(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16), QStringLiteral("Eliminar"), this);
    m_eliminar->setObjectName(QStringLiteral("eliminarHistoria"));
    m_eliminar->setAutoDefault(false);
    m_mas = new QToolButton(this);
    m_mas->setObjectName(QStringLiteral("masHistoria"));
    m_mas->setText(QStringLiteral("Más"));
    m_mas->setToolTip(QStringLiteral("Reportar la historia o bloquear a quien la publicó"));
    m_mas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta2().actual(), 16));
    m_mas->setAutoRaise(true);
    m_mas->setPopupMode(QToolButton::InstantPopup);
    m_mas->setCursor(Qt::PointingHandCursor);
    m_mas->setMenu(new QMenu(m_mas));
    connect(m_mas->menu(), &QMenu::aboutToShow, this, [this] { llenarMas(m_mas->menu()); });
    m_expira = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta3(), this);
    m_expira->setObjectName(QStringLiteral("expiraHistoria"));
    fila->addWidget(m_anterior);
    fila->addWidget(m_siguiente);
    fila->addStretch(1);
    fila->addWidget(m_vistas);
    fila->addWidget(m_ojo);
    fila->addWidget(m_cuentaVistas);
    fila->addWidget(m_eliminar);
    fila->addWidget(m_mas);
    fila->addWidget(m_expira);
    fila->setContentsMargins(12, 12, 12, 12);
    v->addLayout(fila);
    v->addWidget(new TaSeparador(Qt::Horizontal, this));
    auto *pie = new QHBoxLayout;
    pie->setContentsMargins(20, 20, 20, 20);
    pie->addStretch(1);
    auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    pie->addWidget(cerrar);
    v->addLayout(pie);
    connect(m_eliminar, &QPushButton::clicked, this, [this] { preguntarBorrado(); });
    connect(m_anterior, &QPushButton::clicked, this, [this] { mover(-1); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { mover(1); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m.historias(), &FeedHistoriasStore::cambio, this, [this] { mostrar(); });
    // Another author picked while the sheet is open.
    connect(&m, &FeedModelo::cambio, this, [this] {
        // The model's signal is broad, so this compares the selection and the requested initial
        // story with the ones mostrar last took, and redraws only when one differs. No selection
        // counts as an empty id.
        if (m_m.selHistoria().value_or(QString()) != m_grupoId || m_m.historiaInicial() != m_inicialTomada)
            mostrar();
    });
    connect(&m.directorio(), &FeedMiembrosStore::cambio, this, [this] { mostrar(); });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { mostrar(); });
    // The age keeps counting while shown.
    m_reloj = new QTimer(this);
    // Each second only the age label is recomputed; the rest of the sheet waits for a signal.
    m_reloj->setInterval(1000);
    connect(m_reloj, &QTimer::timeout, this, [this] { mostrarEdad(); });
    m_reloj->start();
    taHoja(this, TaHoja::grande);
    mostrar();
}

void FeedHistoriasVisor::keyPressEvent(QKeyEvent *e)
{
    // The arrows belong to the buttons: at an end of the group they do nothing.
    if (e->key() == Qt::Key_Left && e->modifiers() == Qt::NoModifier) {
        // The button's state stands for the limits: mostrar disables it at the group's start and
        // hides it in the empty state. The key is swallowed either way, while keys other than the
        // plain arrows, Escape among them, reach QDialog.
        if (m_anterior->isEnabled() && m_anterior->isVisible())
            mover(-1);
    } else if (e->key() == Qt::Key_Right && e->modifiers() == Qt::NoModifier) {
        if (m_siguiente->isEnabled() && m_siguiente->isVisible())
            mover(1);
    } else {
        QDialog::keyPressEvent(e);
    }
}

// Resolves the selected author to his group afresh on each call and returns a copy, so the
// caller's data stays valid even if the store changes meanwhile. The result is empty when nobody
// is selected or when the selected author has no group in the store.
std::optional<FeedGrupoHistorias> FeedHistoriasVisor::grupo() const
{
    if (!m_m.selHistoria())
        return std::nullopt;
    for (const FeedGrupoHistorias &g : m_m.historias().grupos())
        if (g.id == *m_m.selHistoria())
            return g;
    return std::nullopt;
}

void FeedHistoriasVisor::mover(int paso)
{
    const std::optional<FeedGrupoHistorias> g = grupo();
    if (!g || g->historias.isEmpty())
        return;
    const int n = int(g->historias.size());
    // Only the sign of paso counts: a negative value goes back one, anything else goes forward
    // one. Both ends hold: with three stories, a step forward from 2 gives min(3, 2) = 2. The
    // check for an empty group above keeps n - 1 from being negative.
    m_indice = paso < 0 ? std::max(m_indice - 1, 0) : std::min(m_indice + 1, n - 1);
    mostrar();
}

QString FeedHistoriasVisor::edad() const
{
    return m_edad->text();
}

void FeedHistoriasVisor::mostrarEdad()
{
    // The timer keeps running in the empty state, so a tick without a story must be harmless.
    if (!m_actual) {
        m_edad->clear();
        return;
    }
    // The age is measured against the model's clock; a story without a timestamp reads as just
    // published.
    const QString t = m_actual->ts ? taFechaRelativaNumerica(*m_actual->ts, m_m.reloj().ahora()) : QStringLiteral("ahora");
    // This runs every second but the wording changes far less often, so the label is only touched
    // when its text differs.
    if (t != m_edad->text())
        m_edad->setText(t);
}

// Refreshes the whole sheet from the model and may be called at any time, repeatedly. The order
// matters: the group comes first, then the index reset for a new author, then the requested
// initial story, which must be able to override that reset.
void FeedHistoriasVisor::mostrar()
{
    const std::optional<FeedGrupoHistorias> g = grupo();
    // Another author opens on his oldest story.
    const QString id = g ? g->id : QString();
    if (id != m_grupoId) {
        m_grupoId = id;
        m_indice = 0;
    }
    // A notice's story: its author's group opens at it.
    if (m_m.historiaInicial() != m_inicialTomada) {
        // The request is recorded as taken, so it moves the index once. Without that, the next
        // store signal would pull the reader back to this story after he had moved on.
        m_inicialTomada = m_m.historiaInicial();
        for (qsizetype i = 0; g && i < g->historias.size(); ++i)
            if (g->historias.at(i).id == m_inicialTomada)
                m_indice = int(i);
    }
    if (!g || g->historias.isEmpty()) {
        m_autor->setText(QStringLiteral("Selecciona una historia"));
        m_autor->setAlignment(Qt::AlignCenter);
        // The footer's widgets are hidden along with the header's details, because the sheet
        // itself stays open with nothing selected.
        for (QWidget *w : std::initializer_list<QWidget *>{m_segmentos, m_avatar, m_edad, m_contador, m_anterior, m_siguiente,
                                                            m_vistas, m_ojo, m_cuentaVistas, m_eliminar, m_mas, m_expira})
            w->hide();
        m_pila->setCurrentWidget(m_vacio);
        // Dropping the copy leaves the menus, the age and the deletion prompt with nothing to act
        // on. Forgetting the URL makes the next photo story rebuild its view.
        m_actual.reset();
        m_urlMostrada.clear();
        return;
    }
    m_autor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Undoes the hiding of the empty state for the widgets common to all stories; the ones that
    // depend on authorship or expiry get their visibility further down.
    for (QWidget *w : std::initializer_list<QWidget *>{m_segmentos, m_avatar, m_edad, m_contador, m_anterior, m_siguiente})
        w->show();
    const int n = int(g->historias.size());
    // The clamp keeps at() within range if the group has shrunk since the index was set: index 3
    // with two stories reads position 1. The reference points into the local copy g, so it holds
    // until the end of this method.
    const FeedHistoria &h = g->historias.at(feedIndiceVisible(m_indice, n));
    // Must be worked out before m_actual is overwritten; afterwards the two ids would always match
    // and no story would be marked as seen.
    const bool otra = !m_actual || m_actual->id != h.id;
    m_actual = h;
    // Compares the group's id with the member's own and decides the title; mia, further down, asks
    // about the story's own author and decides the footer.
    const bool propio = g->id == m_m.miUid();
    const QString nombre = m_m.directorio().nombreVisible(g->id, g->autorReal);
    // One's own group reads "Tu historia", as its ring in the bar.
    m_autor->setText(propio ? QStringLiteral("Tu historia") : nombre);
    m_avatar->fijar(feedDatosAvatar(nombre, g->iniciales, g->color ? g->color : 0xFF1F7AE0u, 28, m_m.directorio().foto(g->id)));
    m_segmentos->fijar(n, m_indice);
    // The index counts from 0 and the label from 1, so the first of five reads "1 / 5".
    m_contador->setText(QStringLiteral("%1 / %2").arg(m_indice + 1).arg(n));
    mostrarEdad();

    const bool mia = h.autorUid == m_m.miUid();
    const qsizetype vistas = h.vistas.size();
    m_vistas->setText(taConteo(vistas, QStringLiteral("vista"), QStringLiteral("vistas")));
    m_cuentaVistas->setText(QString::number(vistas));
    m_cuentaVistas->setToolTip(QStringLiteral("%1 personas la vieron").arg(vistas));
    m_ojo->setToolTip(m_cuentaVistas->toolTip());
    // One's own story offers the viewers' menu and the delete button; someone else's shows a plain
    // eye with the count and the menu to report or block.
    m_vistas->setVisible(mia);
    m_eliminar->setVisible(mia);
    m_cuentaVistas->setVisible(!mia);
    m_ojo->setVisible(!mia);
    m_mas->setVisible(!mia);
    m_expira->setVisible(h.expira.has_value());
    if (h.expira)
        m_expira->setText(QStringLiteral("Expira ") + fmtHoraMensaje(*h.expira));
    // These states also govern the arrow keys. With a single story both are off.
    m_anterior->setEnabled(m_indice > 0);
    m_siguiente->setEnabled(m_indice < n - 1);

    // A photo story needs a URL that is present and valid; anything else, including an image story
    // without one, falls through to the text card.
    if (h.tipo == QStringLiteral("imagen") && !h.url.isEmpty() && QUrl(h.url).isValid()) {
        // mostrar runs again on store, directory and theme signals, so the photo view is only
        // rebuilt when the URL changes; otherwise those refreshes would start it over.
        if (m_urlMostrada != h.url) {
            m_urlMostrada = h.url;
            QLayout *l = m_foto->layout();
            while (QLayoutItem *it = l->takeAt(0)) {
                // takeAt hands over the layout item but deleting the item does not delete its
                // widget, so the widget goes first, while the item can still name it.
                delete it->widget();
                delete it;
            }
            auto *espera = new QWidget;
            auto *ve = new QVBoxLayout(espera);
            auto *giro = new TaIndicadorCarga(espera);
            ve->addWidget(giro, 0, Qt::AlignCenter);
            l->addWidget(feedFotoHistoria(h.url, espera, m_foto));
            if (!h.texto.isEmpty()) {
                auto *pie = taEtiqueta(h.texto.left(HojasMuro::kTopeHistoria), TaEstilo::cuerpo, std::nullopt, m_foto);
                pie->setObjectName(QStringLiteral("pieFotoHistoria"));
                pie->setWordWrap(true);
                l->addWidget(pie);
            }
        }
        m_pila->setCurrentWidget(m_foto);
    } else {
        // The old photo widgets stay in their hidden page, but with the URL forgotten the next
        // photo story clears and rebuilds them, even for the same picture.
        m_urlMostrada.clear();
        m_tarjeta->fijarFondo(h.bg);
        m_texto->setText(h.texto.left(HojasMuro::kTopeHistoria));
        m_pila->setCurrentWidget(m_tarjeta);
    }
    // Marks a story seen only when it has just come up, is someone else's and does not list the
    // member yet. Because m_actual is already set, a change signal raised by the store during this
    // call re-enters mostrar with otra false and does not mark it again.
    if (otra && !h.vistas.contains(m_m.miUid()) && h.autorUid != m_m.miUid())
        m_m.historias().marcarVista(h);
}

// "La vieron": the names sorted without regard to case, or that nobody did yet.
void FeedHistoriasVisor::llenarVistas(QMenu *menu)
{
    // Runs at each opening: clear() deletes the entries the menu owns from the last time, so they
    // do not pile up.
    menu->clear();
    menu->addSection(QStringLiteral("La vieron"));
    if (!m_actual)
        return;
    // The uid travels with its name through the sort, since the photo lookup and the entry's data
    // need it afterwards.
    QList<std::pair<QString, QString>> filas;
    for (const QString &uid : m_actual->vistas)
        filas.append({uid, m_m.directorio().nombre(uid)});
    feedOrdenarPorNombre(filas, [](const auto &x) -> const QString & { return x.second; });
    if (filas.isEmpty())
        menu->addAction(QStringLiteral("Nadie la ha visto todavía."))->setEnabled(false);
    const qreal dpr = menu->devicePixelRatioF();
    for (const auto &[uid, nombre] : filas) {
        // Each viewer with his 24-point avatar: the photo, else the initials on his name's colour.
        QPixmap avatar(QSize(24, 24) * dpr);
        avatar.setDevicePixelRatio(dpr);
        avatar.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is shared with the icon.
            QPainter p(&avatar);
            p.setRenderHint(QPainter::Antialiasing);
            TaAvatarCirculo::pintar(p, QRectF(0, 0, 24, 24),
                                    feedDatosAvatar(nombre, feedIniciales(nombre), feedColorInt(nombre), 24, m_m.directorio().foto(uid)),
                                    TaCacheImagenes::compartida());
        }
        // A name, nothing to do: the entry is off, its avatar kept in colour.
        QIcon icono(avatar);
        // Without an explicit disabled pixmap, Qt would derive a greyed one for the switched-off
        // entry.
        icono.addPixmap(avatar, QIcon::Disabled);
        QAction *a = menu->addAction(icono, nombre);
        a->setData(uid);
        a->setEnabled(false);
    }
}

void FeedHistoriasVisor::llenarMas(QMenu *menu)
{
    menu->clear();
    if (!m_actual)
        return;
    // A copy, which the actions capture by value: they act on the story the menu was opened for
    // even if another one is shown by the time they run.
    const FeedHistoria h = *m_actual;
    QAction *reportar = menu->addAction(TaIconos::icono(QStringLiteral("flag"), TaColor::rojo().actual(), 16),
                                        QStringLiteral("Reportar historia"));
    reportar->setObjectName(QStringLiteral("reportarHistoria"));
    connect(reportar, &QAction::triggered, this, [this, h] { HojasMuro::reportarHistoria(m_m, h, this)->open(); });
    // A story without an author uid counts as not blocked and skips the lookup.
    const bool bloqueado = !h.autorUid.isEmpty() && m_m.bloqueos().bloqueados().contains(h.autorUid);
    const QString nombre = m_m.directorio().nombreReal(h.autorUid, h.autorReal);
    QAction *bloquear = menu->addAction(TaIconos::icono(QStringLiteral("hand.raised"), TaColor::rojo().actual(), 16),
                                        (bloqueado ? QStringLiteral("Desbloquear a ") : QStringLiteral("Bloquear a "))
                                            + feedRotuloPersona(nombre));
    bloquear->setObjectName(QStringLiteral("bloquearAutor"));
    connect(bloquear, &QAction::triggered, this, [this, h, nombre, bloqueado] {
        // Hands over the opposite of the state read when the menu was filled, so the request
        // matches the wording the member clicked.
        HojasMuro::confirmarBloqueo(m_m, FeedBloqueoPendiente{h.autorUid, nombre, !bloqueado}, this);
    });
}

void FeedHistoriasVisor::preguntarBorrado()
{
    if (!m_actual)
        return;
    // The id is taken now because the box does not block: the story shown may change before the
    // answer arrives, and the deletion must hit the one asked about.
    const QString id = m_actual->id;
    auto *caja = new QMessageBox(QMessageBox::Question, QStringLiteral("¿Eliminar esta historia?"),
                                 QStringLiteral("¿Eliminar esta historia?"), QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarBorradoHistoria"));
    caja->setInformativeText(QStringLiteral("Desaparecerá para todos de inmediato."));
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    connect(caja, &QMessageBox::finished, this, [this, caja, si, id] {
        // The answer is read from the button clicked, not from the result code; cancelling or
        // closing the box leaves the story alone. The cast only brings both pointers to the same
        // type for the comparison.
        if (caja->clickedButton() != static_cast<QAbstractButton *>(si))
            return;
        m_m.historias().eliminar(id);
        // The positions shift once a story goes, so the sheet returns to the group's first one, or
        // to the empty state if none is left.
        m_indice = 0;
        mostrar();
    });
    caja->open();
}

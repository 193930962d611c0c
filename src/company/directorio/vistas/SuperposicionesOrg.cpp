/*
 * Provides the widgets that accompany the org chart board: a notice chip, the search results
 * panel, round canvas buttons and the legend with its zoom menu. They hold no chart state: the
 * owner pushes content in through fijar, mostrarZoom and colocar, and user actions come back as
 * signals or through a callback. Icons and style sheets carry colours fixed when they are made, so
 * the widgets rebuild them through vestirOrg.
 */
#include "company/directorio/vistas/SuperposicionesOrg.h"

#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QPainter>
#include <QVBoxLayout>

// Applies f now and again after each appearance or brand colour change. The connections end with
// dueno, so f may capture dueno, its children or anything that lives as long. Each call adds two
// connections: call it once per widget, and write f so that repeating it does no harm.
void vestirOrg(QWidget *dueno, const std::function<void()> &f)
{
    f();
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, dueno, f);
    QObject::connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, dueno, f);
}

// Sets no icon: the caller assigns one inside vestirOrg, so that its colour follows the
// appearance. The accessible name is separate from the tooltip, which may add a hint such as a
// key.
QToolButton *botonCerrarOrg(const QString &nombre, const QString &ayuda, const QString &accesible, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setAutoRaise(true);
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(ayuda);
    b->setAccessibleName(accesible);
    return b;
}

namespace {

// Writes the current colours into the style sheet as text, so the result goes stale when the
// appearance changes and has to be built inside a vestirOrg callback. The separator is written
// with its alpha, the surface without. The type selector in clase keeps the background and border
// off child widgets of other types.
QString cristal(const char *clase, int radio)
{
    return QStringLiteral("%1 { background: %2; border: 0.5px solid %3; border-radius: %4px; }")
        .arg(QLatin1String(clase), TaColor::superficie().actual().name(), TaColor::separador().actual().name(QColor::HexArgb))
        .arg(radio);
}

} // namespace

ChipAvisoOrg::ChipAvisoOrg(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("emp.org.aviso"));
    setMaximumWidth(420);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(6);
    auto *icono = new QLabel(this);
    icono->setAlignment(Qt::AlignTop);
    h->addWidget(icono, 0, Qt::AlignTop);
    m_texto = new QLabel(this);
    m_texto->setWordWrap(true);
    taEstilo(m_texto, TaEstilo::leyenda2, TaColor::textoBadge(TaColor::naranja()));
    h->addWidget(m_texto, 1);
    vestirOrg(this, [this, icono] {
        const QColor naranja = TaColor::textoBadge(TaColor::naranja()).actual();
        icono->setPixmap(TaIconos::icono(QStringLiteral("info.circle.fill"), naranja, 12).pixmap(12, 12));
        const QColor fondo = TaColor::tinte(TaColor::naranja()).actual();
        setStyleSheet(QStringLiteral("ChipAvisoOrg { background: %1; border-radius: 10px; }").arg(fondo.name(QColor::HexArgb)));
    });
}

// An empty text hides the chip. The height cap is worked out on each call from the label's current
// font, and adjustSize comes last so that it measures the new text.
void ChipAvisoOrg::fijar(const QString &texto)
{
    // Three lines at most.
    const QFontMetrics fm(m_texto->font());
    m_texto->setMaximumHeight(fm.lineSpacing() * 3);
    m_texto->setText(texto);
    setVisible(!texto.isEmpty());
    adjustSize();
}

// The full text, even when the three-line cap cuts what is seen.
QString ChipAvisoOrg::texto() const { return m_texto->text(); }

PanelResultadosOrg::PanelResultadosOrg(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("emp.org.resultados"));
    setFixedWidth(250);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *cab = new QHBoxLayout;
    cab->setContentsMargins(9, 6, 9, 6);
    cab->setSpacing(6);
    auto *lupa = new QLabel(this);
    cab->addWidget(lupa);
    m_cuenta = new QLabel(this);
    taEstilo(m_cuenta, TaEstilo::leyenda2, TaColor::etiqueta2());
    cab->addWidget(m_cuenta, 1);
    m_limpiar = botonCerrarOrg(QStringLiteral("emp.org.resultados.limpiar"), QStringLiteral("Limpiar la búsqueda (Esc)"),
                               QStringLiteral("Limpiar la búsqueda"), this);
    cab->addWidget(m_limpiar);
    v->addLayout(cab);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("emp.org.resultados.lista"));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setIconSize(QSize(24, 24));
    m_lista->setMaximumHeight(240);
    // Rows share one size, which is what lets fijar work out the list's height from row 0.
    m_lista->setUniformItemSizes(true);
    // No selection by the view: the chosen member is marked by the background that fijar sets,
    // while itemClicked still arrives.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setCursor(Qt::PointingHandCursor);
    v->addWidget(m_lista);
    connect(m_limpiar, &QToolButton::clicked, this, &PanelResultadosOrg::limpiado);
    // Esc clears the search only while the panel is on screen (a hidden widget's shortcut is off).
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &PanelResultadosOrg::limpiado, Qt::WindowShortcut);
    // The row carries the member's id in UserRole, so the click does not depend on the row's
    // position or its text.
    connect(m_lista, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { emit elegido(it->data(Qt::UserRole).toString()); });
    vestirOrg(this, [this, lupa] {
        lupa->setPixmap(TaIconos::icono(QStringLiteral("magnifyingglass"), TaColor::marca().actual(), 12).pixmap(12, 12));
        m_limpiar->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), TaColor::etiqueta2().actual(), 16));
        setStyleSheet(cristal("PanelResultadosOrg", 16));
    });
}

// Replaces the whole list; clear also deletes the old items, so no pointer to one may be kept
// across calls. With no matches the count label says so and the list disappears, leaving just the
// header.
void PanelResultadosOrg::fijar(const QList<MiembroDirectorioEmp> &coincidencias, const QString &seleccion)
{
    const int n = int(coincidencias.size());
    m_cuenta->setText(n == 0 ? QStringLiteral("Nadie coincide")
                             : QString::number(n) + (n == 1 ? QStringLiteral(" coincidencia") : QStringLiteral(" coincidencias")));
    m_lista->clear();
    const QColor tinte = TaColor::tinte(TaColor::marca()).actual();
    for (const MiembroDirectorioEmp &m : coincidencias) {
        const QString cargo = m.cargo();
        auto *it = new QListWidgetItem(m.nombreVisible() + (cargo.isEmpty() ? QString() : QLatin1Char('\n') + cargo), m_lista);
        it->setData(Qt::UserRole, m.id);
        // 48 pixels at ratio 2 make a 24 unit avatar, sharp on dense screens; the painter below
        // therefore works in 24 units.
        QPixmap av(48, 48);
        av.setDevicePixelRatio(2);
        av.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is used for the icon.
            QPainter p(&av);
            TaDatosAvatar a;
            a.semilla = m.nombre;
            a.lado = 24;
            TaAvatarCirculo::pintarRespaldo(p, QRectF(0, 0, 24, 24), a);
        }
        it->setIcon(QIcon(av));
        if (m.id == seleccion)
            it->setBackground(tinte);
    }
    m_lista->setVisible(n > 0);
    // As tall as its rows, up to 240, after which the list scrolls. With 40 pixel rows, 3 matches
    // give 124, while 10 would give 404 and stay at 240. The cap is repeated here because
    // setFixedHeight replaces the maximum set in the constructor.
    const int alto = n > 0 ? std::min(240, m_lista->sizeHintForRow(0) * n + 4) : 0;
    m_lista->setFixedHeight(alto);
    adjustSize();
}

QString PanelResultadosOrg::cuenta() const { return m_cuenta->text(); }

// The 16 radius is half of the 32 side, so the button is a circle. Both the icon name and the
// action are held by the button's connections, so the caller need not keep them.
QToolButton *botonLienzoOrg(const QString &icono, const QString &ayuda, std::function<void()> accion, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setFixedSize(32, 32);
    b->setCursor(Qt::PointingHandCursor);
    vestirOrg(b, [b, icono] {
        b->setIcon(TaIconos::icono(icono, TaColor::etiqueta().actual(), 16));
        b->setStyleSheet(cristal("QToolButton", 16));
    });
    QObject::connect(b, &QToolButton::clicked, b, std::move(accion));
    return b;
}

LeyendaOrg::LeyendaOrg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emp.org.leyenda"));
    setAttribute(Qt::WA_StyledBackground);   // its rounded surface is the style sheet's
    auto *lh = new QHBoxLayout(this);
    lh->setContentsMargins(10, 4, 10, 4);
    lh->setSpacing(6);
    m_pista = new QLabel(QStringLiteral("Arrastra el tablero para moverte · Ctrl+rueda para acercar · clic en alguien para su perfil"), this);
    taEstilo(m_pista, TaEstilo::leyenda2, TaColor::etiqueta2());
    lh->addWidget(m_pista);
    m_zoom = new QToolButton(this);
    m_zoom->setObjectName(QStringLiteral("emp.org.zoom"));
    m_zoom->setAutoRaise(true);
    m_zoom->setPopupMode(QToolButton::InstantPopup);
    m_zoom->setToolTip(QStringLiteral("Nivel de zoom"));
    auto *menuZoom = new QMenu(m_zoom);
    // The menu only asks for a zoom. The text on the button changes when the owner calls
    // mostrarZoom with the level in use.
    for (const auto &[t, z] : {std::pair{"50 %", 0.5}, std::pair{"100 %", 1.0}, std::pair{"200 %", 2.0}})
        connect(menuZoom->addAction(QString::fromLatin1(t)), &QAction::triggered, this, [this, z] { emit zoomPedido(z); });
    menuZoom->addSeparator();
    connect(menuZoom->addAction(QStringLiteral("Ajustar a la ventana")), &QAction::triggered, this, &LeyendaOrg::ajustePedido);
    m_zoom->setMenu(menuZoom);
    lh->addWidget(m_zoom);
    vestirOrg(this, [this] {
        // The object name contains dots, which a style sheet would read as class selectors, so
        // they are escaped.
        setStyleSheet(QStringLiteral("#emp\\.org\\.leyenda { background: %1; border-radius: 12px; }")
                          .arg(TaColor::superficie().actual().name()));
    });
    // Needs m_zoom to exist already; gives the button its text before the owner reports a level.
    mostrarZoom(1.0);
}

// The percentage is cut, not rounded: 0.668 shows as 66%.
void LeyendaOrg::mostrarZoom(double zoom)
{
    const int pc = int(zoom * 100);
    m_zoom->setText(QString::number(pc) + QLatin1Char('%'));
    m_zoom->setAccessibleName(QStringLiteral("Zoom %1 por ciento").arg(pc));
}

// Places the legend at the lower left, 12 from the side and 26 from the bottom. Only the size of
// tablero is used, so the position is relative to the parent's origin. Call it again whenever the
// board's size or the reserved width changes.
void LeyendaOrg::colocar(const QRect &tablero, int libre)
{
    // The hint goes when it does not fit; the zoom menu stays.
    m_pista->setVisible(true);
    // The hint has just been shown again so that this measures the full width, even if an earlier
    // call hid it. With a board of 900 and libre at 200, the hint stays up to a width of 700.
    adjustSize();
    if (width() > tablero.width() - libre)
        m_pista->setVisible(false);
    // Shrinks the legend after the hint is hidden; the move below needs the final height.
    adjustSize();
    move(12, tablero.height() - height() - 12 - 14);
    raise();
}

/*
 * Builds the sections of a colour sheet once and then keeps them in step with m_elegido, the
 * colour picked so far. Clicks on boxes and swatches end in elegir, which stores the pick and has
 * refrescar update the preview, the marks and the save button. The logo's colours arrive later
 * through the coroutine leerLogo, which fills m_delLogo and has rehacerEmpresa rebuild the company
 * box and the logo row before refrescar marks them. m_actual, the stored colour, stays as the
 * constructor got it and is what the pick is compared with.
 */
#include "company/resumen/vistas/HojaColorEmpresa.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/resumen/FichaEmp.h"
#include "company/resumen/vistas/MuestrasColorEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A choice box that is a button as a whole: its contents take no click of their own.
class BotonCasilla : public QAbstractButton {
public:
    // Clicks have to reach this button and not the disc inside it, so the box and its descendants
    // are made transparent to the mouse. findChildren sees just what exists at this moment, so
    // `casilla` must come fully built: a child added later would take clicks again.
    BotonCasilla(CasillaColorEmp *casilla, QWidget *parent) : QAbstractButton(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        casilla->setParent(this);
        l->addWidget(casilla);
        for (QWidget *w : findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Draws a faint tint, 6% of the label colour, while the pointer is over the box or it has the
    // focus. The checked state is not drawn here: refrescar shows the choice on the disc inside,
    // through setElegida.
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = TaColor::etiqueta().actual();
        c.setAlphaF(0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Moves `contenido` into a new section widget that owns it from then on, so callers may create it
// without a parent. An empty title leaves the header out, as for the row of the two boxes.
QWidget *seccion(const QString &titulo, QWidget *contenido, QWidget *parent)
{
    auto *s = new QWidget(parent);
    auto *l = new QVBoxLayout(s);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (!titulo.isEmpty()) {
        TaDatosCabecera d;
        d.titulo = titulo;
        l->addWidget(new TaCabeceraSeccion(d, s));
    }
    contenido->setParent(s);
    l->addWidget(contenido);
    return s;
}

} // namespace

HojaColorEmpresa::HojaColorEmpresa(std::optional<quint32> actual, const QString &logoUrl, QWidget *parent, LectorLogo lector)
    : HojaFormularioEmp(QStringLiteral("hojaColorEmpresa"), QStringLiteral("Color de la empresa"), 18, parent),
      m_actual(actual), m_logoUrl(logoUrl), m_lector(std::move(lector)), m_elegido(actual),
      m_leyendo(!logoUrl.trimmed().isEmpty())
{
    if (!m_lector) {
        m_red = new QNetworkAccessManager(this);
        QPointer<QNetworkAccessManager> red(m_red);
        // `red` is a capture of the function held by m_lector, which dies with the sheet, so the
        // body reads it before the await and not after. If the manager is already gone the list is
        // empty, which leerLogo treats as a logo without colours.
        m_lector = [red](QString url) -> QCoro::Task<QList<quint32>> {
            if (!red)
                co_return {};
            co_return co_await taColoresDelLogoGuardado(*red, url);
        };
    }
    QWidget *forma = this->forma();
    QVBoxLayout *pila = this->pila();

    m_vista = new VistaPreviaColorEmp(m_elegido);
    pila->addWidget(seccion(QStringLiteral("Así se verán tus mensajes"), m_vista, forma));

    auto *casillas = new QWidget;
    m_filaCasillas = new QHBoxLayout(casillas);
    m_filaCasillas->setContentsMargins(0, 0, 0, 0);
    m_filaCasillas->setSpacing(9);
    m_filaCasillas->setAlignment(Qt::AlignTop);
    // The disc has no click action because the BotonCasilla around it takes the click. It carries
    // no colour, so refrescar marks it on its own and not in the loop over muestras.
    auto *disco = new BotonMuestraColorEmp(std::nullopt, QStringLiteral("Azul de Tandelo"), !m_elegido, {});
    disco->setObjectName(QStringLiteral("muestraAzul"));
    auto *azul = new BotonCasilla(new CasillaColorEmp(disco, QStringLiteral("Azul de Tandelo"), std::nullopt), casillas);
    azul->setObjectName(QStringLiteral("casillaAzul"));
    azul->setToolTip(QStringLiteral("Azul de Tandelo"));
    azul->setAccessibleName(QStringLiteral("Azul de Tandelo"));
    connect(azul, &QAbstractButton::clicked, this, [this] { elegir(std::nullopt); });
    m_azul = azul;
    m_filaCasillas->addWidget(azul, 1);
    pila->addWidget(seccion({}, casillas, forma));

    auto *logo = new QWidget;
    m_filaLogo = new QHBoxLayout(logo);
    m_filaLogo->setContentsMargins(0, 0, 0, 0);
    m_filaLogo->setSpacing(6);
    m_seccionLogo = seccion(QStringLiteral("De tu logo"), logo, forma);
    m_seccionLogo->setObjectName(QStringLiteral("seccionDeTuLogo"));
    pila->addWidget(m_seccionLogo);

    auto *rejilla = new QWidget;
    auto *g = new QGridLayout(rejilla);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QList<TaMuestraColorEmpresa> &paleta = kTaPaletaColorEmpresa();
    for (int i = 0; i < paleta.size(); ++i) {
        const quint32 argb = paleta[i].argb;
        auto *b = new BotonMuestraColorEmp(argb, paleta[i].nombre, false, [this, argb] { elegir(argb); }, rejilla);
        m_paleta.append(b);
        // Rows of eight: index 10 goes to row 10 / 8 = 1, column 10 % 8 = 2.
        g->addWidget(b, i / 8, i % 8);
    }
    auto *otros = new QWidget;
    auto *lo = new QVBoxLayout(otros);
    lo->setContentsMargins(0, 0, 0, 0);
    lo->setSpacing(6);
    rejilla->setParent(otros);
    lo->addWidget(rejilla);
    QLabel *pie = taEtiqueta(QStringLiteral("Se usa en los botones, en los mensajes y en lo que está seleccionado, para todo el equipo."),
                             TaEstilo::nota, std::nullopt, otros);
    pie->setWordWrap(true);
    lo->addWidget(pie);
    pila->addWidget(seccion(QStringLiteral("Otros colores"), otros, forma));
    // Placed after the last section, because colocarPie closes the form, and before refrescar,
    // which needs the save button created here. The action checks the button's state again, so an
    // unchanged colour is not handed over.
    colocarPie(QStringLiteral("color"), [this] {
        if (botonGuardar()->isEnabled() && alGuardar)
            alGuardar(m_elegido);
    });
    // This order matters: rehacerEmpresa creates the company box and the logo swatches that
    // refrescar then marks. m_delLogo is still empty, so without a stored colour the box starts
    // with the spinner or the dashed circle.
    rehacerEmpresa();
    refrescar();
    taHoja(this, TaHoja::grande);
    // Read on the next turn, once the sheet is up: never in the middle of building it.
    if (m_leyendo)
        QTimer::singleShot(0, this, [this] { leerLogo(); });
}

HojaColorEmpresa::~HojaColorEmpresa() = default;

QList<quint32> HojaColorEmpresa::otrosDelLogo() const
{
    return otrosColoresDelLogoEmp(m_actual, m_delLogo);
}

// m_tocado stays true from here on, even if the pick returns to the stored colour, so a logo read
// that ends later leaves m_elegido alone. Nothing is rebuilt here, so the button whose click is
// being handled is not deleted under its own handler.
void HojaColorEmpresa::elegir(std::optional<quint32> argb)
{
    m_elegido = argb;
    m_tocado = true;
    refrescar();
}

QCoro::Task<> HojaColorEmpresa::leerLogo()
{
    // The sheet can be destroyed during the wait, so `yo` is tested before any member is touched
    // again.
    QPointer<HojaColorEmpresa> yo(this);
    const QList<quint32> colores = co_await m_lector(m_logoUrl);
    if (!yo)
        co_return;
    m_delLogo = colores;
    // Cleared before rehacerEmpresa, which would otherwise show the spinner again after a read
    // that found no colours.
    m_leyendo = false;
    // With nothing stored and a logo that gives A and B, A becomes the pick. If the user clicked
    // the blue box during the read, m_elegido stays empty instead.
    if (!m_actual && !m_tocado && !colores.isEmpty())
        m_elegido = colores.first();
    rehacerEmpresa();
    refrescar();
}

// Recreates the company box in one of three forms: a button for the stored colour, a box of
// clickable logo swatches, or a placeholder that picks nothing. The new swatches come unmarked, so
// refrescar has to run afterwards, as both callers do.
void HojaColorEmpresa::rehacerEmpresa()
{
    if (m_empresa) {
        m_filaCasillas->removeWidget(m_empresa);
        delete m_empresa;
    }
    QWidget *padre = m_azul->parentWidget();
    const QString titulo = QStringLiteral("Color de la empresa");
    if (m_actual) {
        const QString nombre = taNombreColorEmpresa(m_actual);
        auto *disco = new BotonMuestraColorEmp(m_actual, nombre, false, {});
        auto *b = new BotonCasilla(new CasillaColorEmp(disco, titulo, nombre), padre);
        b->setToolTip(nombre);
        b->setAccessibleName(titulo);
        b->setAccessibleDescription(nombre);
        const std::optional<quint32> actual = m_actual;
        connect(b, &QAbstractButton::clicked, this, [this, actual] { elegir(actual); });
        m_empresa = b;
    } else if (!m_delLogo.isEmpty()) {
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        for (const quint32 c : std::as_const(m_delLogo))
            h->addWidget(new BotonMuestraColorEmp(c, QStringLiteral("Color de tu logo"), false, [this, c] { elegir(c); }, fila));
        // Not wrapped in BotonCasilla, since each swatch in it takes its own click. refrescar
        // tells the two kinds of box apart by its cast to QAbstractButton.
        auto *caja = new CasillaColorEmp(fila, titulo, QStringLiteral("De tu logo"), padre);
        caja->setAccessibleName(QStringLiteral("Color de la empresa, de tu logo"));
        m_empresa = caja;
    } else {
        QWidget *muestra = nullptr;
        if (m_leyendo) {
            auto *marco = new QWidget;
            // Same size as the dashed circle of the other branch, so the placeholder does not
            // change size when the read ends. The spinner, taken as 16 pixels wide, is centred at
            // (34 - 16) / 2 = 9.
            marco->setFixedSize(34, 34);
            auto *spinner = new TaIndicadorCarga(marco);
            spinner->move(9, 9);
            muestra = marco;
        } else {
            auto *circulo = new QLabel;
            circulo->setFixedSize(34, 34);
            circulo->setAlignment(Qt::AlignCenter);
            circulo->setPixmap(TaIconos::icono(QStringLiteral("circle.dashed"), TaColor::etiqueta3().actual(), 28).pixmap(28, 28));
            muestra = circulo;
        }
        muestra->setAccessibleName(QString());
        auto *caja = new CasillaColorEmp(muestra, titulo, QStringLiteral("Sin elegir"), padre);
        caja->setAccessibleName(QStringLiteral("Color de la empresa, Sin elegir"));
        m_empresa = caja;
    }
    m_empresa->setObjectName(QStringLiteral("casillaEmpresa"));
    m_filaCasillas->addWidget(m_empresa, 1);

    // "De tu logo": the logo's colours far from the company's own.
    while (QLayoutItem *it = m_filaLogo->takeAt(0)) {
        // The trailing stretch is taken out here as well, or one more would pile up at each
        // rebuild. It has no widget, and deleting null does nothing.
        delete it->widget();
        delete it;
    }
    const QList<quint32> otros = otrosDelLogo();
    for (const quint32 c : otros)
        m_filaLogo->addWidget(new BotonMuestraColorEmp(c, QStringLiteral("Color de tu logo"), false, [this, c] { elegir(c); }));
    m_filaLogo->addStretch(1);
    m_seccionLogo->setVisible(!otros.isEmpty());
}

// Searches the widgets afresh at each call, because rehacerEmpresa deletes swatches. A caller must
// not keep the returned pointers across a rebuild.
QList<BotonMuestraColorEmp *> HojaColorEmpresa::muestras() const
{
    QList<BotonMuestraColorEmp *> r;
    if (m_empresa)
        r += m_empresa->findChildren<BotonMuestraColorEmp *>();
    r += m_seccionLogo->findChildren<BotonMuestraColorEmp *>();
    r += m_paleta;
    return r;
}

void HojaColorEmpresa::refrescar()
{
    m_vista->setArgb(m_elegido);
    // A click has already toggled a checkable button when `clicked` arrives. Setting the state
    // from m_elegido puts the check back when the chosen box is clicked again.
    m_azul->setChecked(!m_elegido);
    if (auto *d = m_azul->findChild<BotonMuestraColorEmp *>())
        d->setElegida(!m_elegido);
    if (auto *b = qobject_cast<QAbstractButton *>(m_empresa))
        b->setChecked(m_actual && mismoColorEmp(m_elegido, m_actual));
    for (BotonMuestraColorEmp *m : muestras())
        m->setElegida(m->argb() && mismoColorEmp(m->argb(), m_elegido));
    // With A stored, picking B enables the button and going back to A disables it again.
    botonGuardar()->setEnabled(!mismoColorEmp(m_elegido, m_actual));
}

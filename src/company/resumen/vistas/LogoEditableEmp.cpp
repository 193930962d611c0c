/*
 * Shows the company logo as a tile that whoever may edit it can click, reach by keyboard or drop
 * an image on. The file dialog and the drop both end in soltar, which passes one path to the
 * m_subir callback. empSubirLogo is a separate helper that uploads a file and then writes its URL
 * to the store. Changes in the store or in the upload come back through refrescar, which replaces
 * the logo if needed and sets what the tile allows.
 */
#include "company/resumen/vistas/LogoEditableEmp.h"

#include "company/resumen/InfoEmpresaStore.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "media/TaCarpetaDialogo.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// What lies over the logo tile: its ring and the camera badge, painted by the owner.
class CapaLogo : public QWidget {
public:
    // Takes no mouse events, so clicks over the badge reach the tile below, and no background, so
    // the logo shows through.
    CapaLogo(std::function<void(QPainter &)> pintar, QWidget *parent) : QWidget(parent), m_pintar(std::move(pintar))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_pintar(p);
    }

private:
    std::function<void(QPainter &)> m_pintar;
};

// The strings are taken by value because the coroutine outlives its caller's references. The store
// is held by a QPointer and tested after the wait, as it may be gone when the upload ends.
QCoro::Task<> subirLogo(QString archivo, QString empresaId, QString miUid, QPointer<InfoEmpresaStore> empresa,
                        QPointer<TaSubidaMedios> subida)
{
    PeticionSubida p;
    p.archivo = std::move(archivo);
    p.empresaId = empresaId;
    p.destino = DestinoMedio{DestinoMedio::Tipo::logoEmpresa, miUid};
    const ResultadoSubida r = co_await subida->subir(std::move(p));
    // A failure stays in the upload (its row shows it and offers the retry); nothing is written.
    if (!r.medio || !empresa)
        co_return;
    // Uses the company id given at the start, whatever company is on screen by the time the upload
    // ends.
    empresa->guardarLogo(empresaId, r.medio->url);
}

} // namespace

void empSubirLogo(const QString &archivo, const QString &empresaId, const QString &miUid, InfoEmpresaStore &empresa,
                  TaSubidaMedios &subida)
{
    // The returned task is dropped on purpose: a QCoro task goes on running without its handle, so
    // this call returns before the upload ends.
    subirLogo(archivo, empresaId, miUid, &empresa, &subida);
}

LogoEditableEmp::LogoEditableEmp(InfoEmpresaStore &empresa, TaSubidaMedios *subida, std::function<bool()> puedeEditar,
                                 std::function<void(const QString &)> subir, Opciones opciones, QWidget *parent)
    : QWidget(parent), m_empresa(empresa), m_subida(subida), m_puedeEditar(std::move(puedeEditar)),
      m_subir(std::move(subir)), m_opciones(std::move(opciones))
{
    setObjectName(QStringLiteral("empLogoEditable"));
    const int lado = int(m_opciones.tamano);
    setFixedSize(lado, lado);
    m_capa = new CapaLogo([this](QPainter &p) { pintarEncima(p); }, this);
    m_capa->setGeometry(0, 0, lado, lado);
    m_spinner = new TaIndicadorCarga(this);
    m_spinner->setColor(TaColor(Qt::white));
    // Centres a spinner of 16 pixels: in a tile of 64 it goes to (64 - 16) / 2 = 24.
    m_spinner->move((lado - 16) / 2, (lado - 16) / 2);
    m_spinner->hide();
    const double radio = 0.26 * m_opciones.tamano;
    m_destino = TaSoltarArchivos::aplicar(this, false, QStringLiteral("Suelta la imagen para usarla de logo"), radio, false,
                                          [this](const QList<QUrl> &urls) { soltar(TaSoltarArchivos::rutasLocales(urls)); });
    connect(&m_empresa, &InfoEmpresaStore::cambio, this, &LogoEditableEmp::refrescar);
    if (m_subida)
        connect(m_subida, &TaSubidaMedios::cambio, this, &LogoEditableEmp::refrescar);
    // The brand colour affects just the painting, so a repaint is enough and refrescar is not
    // needed.
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, qOverload<>(&QWidget::update));
    // Comes last because refrescar uses the overlay, the spinner and the drop target made above,
    // and creates the first logo.
    refrescar();
}

// Asks the callback each time instead of keeping the answer, so a change of rights shows at the
// next refresh or click. Without a callback the tile is read-only.
bool LogoEditableEmp::editable() const
{
    return m_puedeEditar && m_puedeEditar();
}

bool LogoEditableEmp::subiendo() const
{
    return m_subida && m_subida->estado() == TaSubidaMedios::Estado::subiendo;
}

void LogoEditableEmp::refrescar()
{
    const EmpresaInfo &i = m_empresa.info();
    // The logo widget is replaced when the URL or the name differs from the one it was built with,
    // and kept otherwise, as refreshes are frequent.
    if (!m_logo || i.fotoUrl != m_url || i.nombre != m_nombre) {
        m_url = i.fotoUrl;
        m_nombre = i.nombre;
        delete m_logo;
        m_logo = new LogoEmpresa(m_url, m_nombre, m_opciones.tamano, this);
        m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_logo->move(0, 0);
        // A child created after its parent is on screen stays hidden until shown. It also starts
        // on top of its siblings, so it is lowered and the overlay raised to keep the ring and
        // badge above it.
        m_logo->show();
        m_logo->lower();
        m_capa->raise();
    }
    const bool puede = editable();
    const bool ocupado = subiendo();
    m_destino->setActivo(puede && !ocupado);
    m_spinner->setVisible(puede && ocupado);
    m_spinner->raise();
    setCursor(puede && !ocupado ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(puede ? Qt::TabFocus : Qt::NoFocus);
    setToolTip(puede ? QStringLiteral("Cambiar el logo de la empresa (o arrastra una imagen aquí)") : QString());
    setAccessibleName(puede ? QStringLiteral("Cambiar el logo de la empresa") : QStringLiteral("Logo de la empresa"));
    // The logo (and its badge, painted at half strength) fades while the upload runs.
    auto *efecto = qobject_cast<QGraphicsOpacityEffect *>(m_logo->graphicsEffect());
    // A newly built logo has no effect yet. The logo owns the one set here and deletes it with
    // itself, so the pointer is looked up each time and not kept.
    if (!efecto) {
        efecto = new QGraphicsOpacityEffect(m_logo);
        m_logo->setGraphicsEffect(efecto);
    }
    efecto->setOpacity(puede && ocupado ? 0.5 : 1.0);
    // The page refreshes at every store's answer: the ring and the badge are painted again only
    // when what they show changed.
    const QList<QRgb> capa{QRgb(puede), QRgb(ocupado), TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual().rgba(),
                           m_opciones.aro ? m_opciones.aro->actual().rgba() : 0, m_opciones.aroInsignia.actual().rgba()};
    // The list holds the two flags as 0 or 1 and the colours used by pintarEncima, with 0 for a
    // missing ring. Anything new that the overlay's look depends on must be added to it, or a
    // change would not be repainted.
    if (capa != m_capaPintada) {
        m_capaPintada = capa;
        m_capa->update();
    }
}

QSize LogoEditableEmp::sizeHint() const
{
    return {int(m_opciones.tamano), int(m_opciones.tamano)};
}

void LogoEditableEmp::elegir()
{
    if (!editable() || subiendo())
        return;
    auto *d = new QFileDialog(window(), QStringLiteral("Elegir el logo"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/webp"),
                           QStringLiteral("image/gif"), QStringLiteral("image/heic")});
    d->setNameFilter(QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.webp *.gif *.heic *.bmp)"));
    TaCarpetaDialogo::preparar(d, TaClaseArchivo::imagenes);
    taHojaDeVentana(d);
    QPointer<LogoEditableEmp> yo(this);
    connect(d, &QFileDialog::fileSelected, this, [yo](const QString &archivo) {
        if (yo && !archivo.isEmpty())
            yo->soltar({archivo});
    });
    // open returns at once and the choice arrives later through fileSelected. Rights or the upload
    // may have changed by then, which is why soltar checks them again.
    d->open();
}

// Common end of the dialog and the drop. Of several files just the first is used, and the list may
// be empty if the drop held no local paths.
void LogoEditableEmp::soltar(const QStringList &archivos)
{
    if (archivos.isEmpty() || !editable() || subiendo() || !m_subir)
        return;
    m_subir(archivos.first());
}

void LogoEditableEmp::pintarEncima(QPainter &p)
{
    const double lado = m_opciones.tamano;
    const double radio = 0.26 * lado;
    const bool puede = editable();
    const bool ocupado = puede && subiendo();
    if (m_opciones.aro) {
        QPainterPath aro;
        // A pen of 1 pixel is centred on its path, so the half pixel inset makes the line fill the
        // outermost pixel row instead of being cut at the edge. The radius shrinks by the same
        // half.
        aro.addRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), radio - 0.5, radio - 0.5);
        p.setPen(QPen(m_opciones.aro->actual(), 1));
        p.drawPath(aro);
    }
    if (!puede)
        return;
    // The camera badge at the bottom-trailing corner, in the company's solid colour.
    QFont f = TaIconos::fuente(10);
    f.setPixelSize(11);
    // An 11 pixel glyph with 5 pixels around it gives a badge of 21; in a tile of 64 it spans from
    // 43 to 64 on both axes.
    const double d = 11 + 10;
    const QRectF insignia(lado - d, lado - d, d, d);
    QColor fondo = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    QColor borde = m_opciones.aroInsignia.actual();
    if (ocupado) {
        fondo.setAlphaF(0.5);
        // Halves the alpha the border already has, so 0.8 becomes 0.4, where a fixed 0.5 could
        // make a faint border stronger.
        borde.setAlphaF(borde.alphaF() * 0.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawEllipse(insignia);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(borde, 1.5));
    // Inset by half the pen's width of 1.5, so the border's outer edge meets the edge of the
    // filled circle.
    p.drawEllipse(insignia.adjusted(0.75, 0.75, -0.75, -0.75));
    p.setFont(f);
    p.setPen(ocupado ? QColor(255, 255, 255, 128) : QColor(Qt::white));
    p.drawText(insignia, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("camera.fill")));
}

// The widget that got the press also gets the release, even outside it, so the position is tested:
// dragging off the tile before letting go cancels the click.
void LogoEditableEmp::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        elegir();
}

// Other keys go to the base class, which ignores them so that they reach the parent widget.
void LogoEditableEmp::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
        elegir();
    else
        QWidget::keyPressEvent(e);
}

/*
 * Lets the user compose a story, either text on a coloured background or a photo with an optional
 * caption, and hands it to one of two callbacks. Input handlers change the background, photo or
 * text and then call refrescar(), which derives every widget's state from those and from the
 * stories store. A text story closes the sheet as soon as its callback gives no objection. A photo
 * keeps it open until the store's `cambio` shows the upload over, which alCambiarStore() judges.
 * The photo is a temporary file, and `m_publicando` decides whether the sheet or the upload has to
 * remove it.
 */
#include "feed/muro/historias/HojaNuevaHistoria.h"

#include "feed/FeedHistoriasStore.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/MarcoHojasMuro.h"
#include "media/TaCarpetaDialogo.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QClipboard>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

// An index out of range takes the nearest end: -1 gives "Azul" and 9 gives "Marino". The upper
// bound 5 belongs to the six names, so both change together.
QString feedNombreFondo(int i)
{
    static const char *const kNombres[] = {"Azul", "Morado", "Verde", "Rojo", "Ámbar", "Marino"};
    return QString::fromUtf8(kNombres[std::clamp(i, 0, 5)]);
}

int feedPorcientoSubida(double p)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(p > 0))
        return 0;
    // Cut, not rounded: 0.999 gives 99, so 100 shows only when the fraction has reached 1. Larger
    // values stay at 100.
    return int(std::min(p, 1.0) * 100);
}

namespace {

// The colour a background is drawn with: its RGB deepened until white text on it reaches 3:1.
QColor colorFondo(quint32 argb)
{
    // The top byte is forced to FF, so a background stored without alpha is drawn opaque:
    // 0x00336699 becomes 0xFF336699.
    return taProfundizaParaBlanco(TaColor::deArgb(qint64(0xFF000000u | argb)), 3).actual();
}

// The gradient drawn from one colour: lighter at the top, the colour itself at the bottom.
QLinearGradient gradienteDe(const QColor &c, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // lighter(118) raises the colour's brightness by 18 percent.
    g.setColorAt(0, c.lighter(118));
    g.setColorAt(1, c);
    return g;
}

// The preview: the photo scaled to fill, or the chosen background, under the story's text.
class LienzoHistoria : public QWidget {
public:
    // Takes functions and not values, so each paint reads the sheet's state as it is then; the
    // canvas keeps no copy that could go stale. The price is that a change shows only after
    // someone calls update() on it. The photo pointer is used within one paint and not kept.
    LienzoHistoria(std::function<QColor()> fondo, std::function<const FeedImagenElegida *()> foto,
                   std::function<QString()> texto, QWidget *padre)
        : QWidget(padre), m_fondo(std::move(fondo)), m_foto(std::move(foto)), m_texto(std::move(texto))
    {
        setObjectName(QStringLiteral("lienzoHistoria"));
        setFixedHeight(220);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        const QRectF r = rect();
        QPainterPath forma;
        forma.addRoundedRect(r, 20, 20);
        // The photo is drawn as a rectangle larger than the canvas; this clip cuts both its
        // overflow and its corners.
        p.setClipPath(forma);
        const FeedImagenElegida *foto = m_foto();
        if (foto && !foto->vista.isNull()) {
            // Fills the canvas and keeps the proportions: a 400×400 photo on a 440×220 canvas is
            // scaled to 440×440 and drawn from y = -110, so 110 points are lost above and below.
            const QSizeF s = QSizeF(foto->vista.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()),
                        foto->vista);
        } else {
            p.fillPath(forma, gradienteDe(m_fondo(), r));
        }
        // The prompt appears only without a photo, where text is required. A photo with no caption
        // is a complete story and is left bare.
        QString t = m_texto();
        if (t.isEmpty() && !foto)
            t = QStringLiteral("Escribe algo…");
        if (t.isEmpty())
            return;
        QFont f = font();
        f.setPointSizeF(24);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const QRectF caja = r.adjusted(18, 18, -18, -18);
        const int banderas = Qt::AlignCenter | Qt::TextWordWrap;
        // The text is drawn twice, first in black at 45% one point lower, which keeps the white
        // letters readable over a bright photo.
        QColor sombra(0, 0, 0);
        sombra.setAlphaF(0.45);
        p.setPen(sombra);
        p.drawText(caja.translated(0, 1), banderas, t);
        p.setPen(Qt::white);
        p.drawText(caja, banderas, t);
    }

private:
    std::function<QColor()> m_fondo;
    std::function<const FeedImagenElegida *()> m_foto;
    std::function<QString()> m_texto;
};

// A background's button: a 32-point disc of its gradient, ringed in the brand colour when chosen.
class BotonFondo : public QPushButton {
public:
    // Being checkable, a click on the chosen disc would uncheck it. The sheet's refrescar() runs
    // after each click and sets the mark from `m_fondo` again, so one disc stays ringed.
    BotonFondo(quint32 argb, QWidget *padre) : QPushButton(padre), m_argb(argb)
    {
        setCheckable(true);
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(gradienteDe(colorFondo(m_argb), r));
        p.drawEllipse(r);
        if (isChecked()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(TaColor::marca().actual(), 3));
            // The pen is 3 wide, so an inset of 1.5 puts the ring's outer edge exactly on the
            // disc's edge instead of being clipped by the button.
            p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    quint32 m_argb;
};

QPushButton *botonPequeno(const QString &texto, const QString &simbolo, const TaColor &color, QWidget *padre)
{
    auto *b = new QPushButton(TaIconos::icono(simbolo, color.actual(), 14), texto, padre);
    // In a dialog, push buttons are auto-default and would take Enter for themselves when focused;
    // only "Publicar" is meant to be the default.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSizeF(11);
    b->setFont(f);
    return b;
}

} // namespace

// Builds the sheet from top to bottom, then connects the store and runs the first refrescar().
// Until that point no text may be put in the field: its change signal runs refrescar(), which uses
// widgets created further down.
FeedNuevaHistoriaHoja::FeedNuevaHistoriaHoja(FeedHistoriasStore &historias, AlCrear onCrear, AlCrearFoto onCrearFoto,
                                             QWidget *padre)
    : QDialog(padre), m_historias(historias), m_onCrear(std::move(onCrear)), m_onCrearFoto(std::move(onCrearFoto))
{
    setObjectName(QStringLiteral("hojaNuevaHistoria"));
    setWindowTitle(QStringLiteral("Nueva historia"));
    taHojaDeVentana(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    v->addWidget(new FeedCabeceraHoja(QStringLiteral("Nueva historia"),
                                                 QStringLiteral("Se publica por 24 horas para toda la empresa."),
                                                 QStringLiteral("circle.dashed.inset.filled"), this));
    // These lambdas run only while painting, after the constructor has ended. That is why one of
    // them can name `m_texto`, which is created further below.
    m_lienzo = new LienzoHistoria([this] { return colorFondo(kFeedFondosHistoria.at(size_t(m_fondo))); },
                                  [this] { return m_foto ? &*m_foto : nullptr; },
                                  [this] { return m_texto->toPlainText(); }, this);
    // Kept in a member so that refrescar() can turn dropping off during an upload.
    m_soltar = TaSoltarArchivos::aplicar(m_lienzo, true, QStringLiteral("Suelta la foto de la historia"), 20, false,
                                         [this](const QList<QUrl> &urls) { soltar(urls); });
    v->addWidget(m_lienzo);

    m_rotuloFondo = taEtiqueta(QStringLiteral("FONDO"), TaEstilo::seccion, TaColor::etiqueta3(), this);
    v->addWidget(m_rotuloFondo);
    m_filaFondos = new QWidget(this);
    auto *fondos = new QHBoxLayout(m_filaFondos);
    fondos->setContentsMargins(0, 0, 0, 0);
    fondos->setSpacing(8);
    // The index is at once the background's position in the list, its name, its slot in `m_fondos`
    // and the value stored in `m_fondo`, so the order must be the same in all of them.
    for (int i = 0; i < int(kFeedFondosHistoria.size()); ++i) {
        auto *b = new BotonFondo(kFeedFondosHistoria.at(size_t(i)), m_filaFondos);
        b->setObjectName(QStringLiteral("fondo%1").arg(i));
        b->setToolTip(feedNombreFondo(i));
        b->setAccessibleName(feedNombreFondo(i));
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_fondo = i;
            refrescar();
        });
        m_fondos.at(size_t(i)) = b;
        fondos->addWidget(b);
    }
    fondos->addStretch(1);
    v->addWidget(m_filaFondos);

    m_texto = HojasMuro::campoTexto(this, QStringLiteral("Texto de la historia"), HojasMuro::kTopeHistoria);
    m_texto->setObjectName(QStringLiteral("texto"));
    // Room for two to five lines plus 14 points: with a line spacing of 16 the field goes from 46
    // to 94 points high.
    const int linea = m_texto->fontMetrics().lineSpacing();
    m_texto->setMinimumHeight(2 * linea + 14);
    m_texto->setMaximumHeight(5 * linea + 14);
    connect(m_texto, &QPlainTextEdit::textChanged, this, [this] {
        m_lienzo->update();
        refrescar();
    });
    v->addWidget(m_texto);

    // The photo row: without a photo, the ways to bring one in; with it, change or remove it.
    m_filaFoto = new QStackedWidget(this);
    auto *sin = new QWidget(m_filaFoto);
    auto *hs = new QHBoxLayout(sin);
    hs->setContentsMargins(0, 0, 0, 0);
    hs->setSpacing(8);
    auto *elegir = botonPequeno(QStringLiteral("Elegir foto…"), QStringLiteral("photo.badge.plus"), TaColor::marca(), sin);
    elegir->setObjectName(QStringLiteral("elegirFoto"));
    elegir->setToolTip(QStringLiteral("Elegir una imagen del disco"));
    auto *pegar = botonPequeno(QStringLiteral("Pegar imagen"), QStringLiteral("doc.on.clipboard"), TaColor::marca(), sin);
    pegar->setObjectName(QStringLiteral("pegarFoto"));
    pegar->setToolTip(QStringLiteral("Pegar la imagen del portapapeles (Ctrl+Mayús+V)"));
    hs->addWidget(elegir);
    hs->addWidget(pegar);
    hs->addWidget(taEtiqueta(QStringLiteral("…o arrástrala al lienzo"), TaEstilo::nota, TaColor::etiqueta2(), sin));
    hs->addStretch(1);
    m_filaFoto->addWidget(sin);
    auto *con = new QWidget(m_filaFoto);
    auto *hc = new QHBoxLayout(con);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(8);
    auto *icono = new QLabel(con);
    icono->setPixmap(TaIconos::icono(QStringLiteral("photo"), TaColor::etiqueta2().actual(), 12).pixmap(12, 12));
    hc->addWidget(icono);
    hc->addWidget(taEtiqueta(QStringLiteral("Historia con foto"), TaEstilo::nota, TaColor::etiqueta2(), con));
    hc->addStretch(1);
    auto *cambiar = botonPequeno(QStringLiteral("Cambiar"), QStringLiteral("photo.on.rectangle"), TaColor::marca(), con);
    cambiar->setObjectName(QStringLiteral("cambiarFoto"));
    auto *quitar = botonPequeno(QStringLiteral("Quitar la foto"), QStringLiteral("xmark.circle.fill"), TaColor::rojo(), con);
    quitar->setObjectName(QStringLiteral("quitarFoto"));
    hc->addWidget(cambiar);
    hc->addWidget(quitar);
    m_filaFoto->addWidget(con);
    m_filaFoto->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->addWidget(m_filaFoto);
    // Shared by "Elegir foto…" and "Cambiar": bringing in a new photo replaces the one already
    // there, in ponerFoto().
    const auto abrirSelector = [this] {
        auto *d = new QFileDialog(this, QStringLiteral("Elegir una foto"), QString(),
                                  QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)"));
        d->setFileMode(QFileDialog::ExistingFile);
        // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
        d->setAttribute(Qt::WA_DeleteOnClose);
        TaCarpetaDialogo::preparar(d, TaClaseArchivo::imagenes);
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &archivo) {
            if (archivo.isEmpty()) {
                ponerAviso({});
                return;
            }
            const QString nombre = QFileInfo(archivo).fileName();
            // A file name can be typed in by hand past the dialog's filter, so the file is checked
            // again here.
            if (!feedEsImagen(archivo)) {
                ponerAviso(QStringLiteral("«") + nombre + QStringLiteral("» no es una imagen."));
                return;
            }
            traerArchivo(archivo, QStringLiteral("No se pudo leer «") + nombre + QStringLiteral("». Puede estar dañada."));
        });
        d->open();
    };
    connect(elegir, &QPushButton::clicked, this, abrirSelector);
    connect(cambiar, &QPushButton::clicked, this, abrirSelector);
    connect(pegar, &QPushButton::clicked, this, [this] { pegarFoto(); });
    connect(quitar, &QPushButton::clicked, this, [this] { quitarFoto(); });
    // Ctrl+V alone stays with the text field, which pastes text. The shortcut belongs to the sheet
    // and not to the photo row, so disabling that row doesn't stop it; pegarFoto() checks for an
    // upload itself.
    auto *atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), this);
    connect(atajo, &QShortcut::activated, this, [this] { pegarFoto(); });

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    m_aviso->setWordWrap(true);
    // Notices quote file names. As plain text, a name such as "<b>a</b>.png" is shown literally
    // and not taken for markup.
    m_aviso->setTextFormat(Qt::PlainText);
    taEstilo(m_aviso, TaEstilo::nota, TaColor::naranja());
    v->addWidget(m_aviso);
    m_error = new QWidget(this);
    auto *he = new QHBoxLayout(m_error);
    he->setContentsMargins(0, 0, 0, 0);
    he->setSpacing(6);
    auto *triangulo = new QLabel(m_error);
    triangulo->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), TaColor::naranja().actual(), 12).pixmap(12, 12));
    triangulo->setAlignment(Qt::AlignTop);
    he->addWidget(triangulo);
    m_textoError = new QLabel(m_error);
    m_textoError->setObjectName(QStringLiteral("errorFoto"));
    m_textoError->setWordWrap(true);
    m_textoError->setTextFormat(Qt::PlainText);
    taEstilo(m_textoError, TaEstilo::nota, TaColor::naranja());
    he->addWidget(m_textoError, 1);
    v->addWidget(m_error);
    v->addStretch(1);

    // The footer: "Cancelar" and "Publicar", or the upload's progress and its "Cancelar".
    m_pie = new QStackedWidget(this);
    m_pie->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *normal = new QWidget(m_pie);
    auto *hn = new QHBoxLayout(normal);
    hn->setContentsMargins(0, 0, 0, 0);
    hn->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), normal);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The sheets' primary button, as the chats' sheet frame has it.
    m_publicar = new QPushButton(QStringLiteral("Publicar"), normal);
    m_publicar->setObjectName(QStringLiteral("principal"));
    m_publicar->setDefault(true);
    connect(m_publicar, &QAbstractButton::clicked, this, [this] { publicar(); });
    hn->addWidget(cancelar);
    hn->addWidget(m_publicar);
    m_pie->addWidget(normal);
    auto *subiendo = new QWidget(m_pie);
    auto *hu = new QHBoxLayout(subiendo);
    hu->setContentsMargins(0, 0, 0, 0);
    hu->setSpacing(12);
    m_giro = new TaIndicadorCarga(subiendo);
    m_barra = new QProgressBar(subiendo);
    m_barra->setObjectName(QStringLiteral("progresoHistoria"));
    // Thousandths, so the bar moves in finer steps than the whole percentages of the text beside
    // it.
    m_barra->setRange(0, 1000);
    m_barra->setTextVisible(false);
    m_barra->setFixedWidth(160);
    m_progreso = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), subiendo);
    m_progreso->setObjectName(QStringLiteral("textoProgreso"));
    hu->addWidget(m_giro);
    hu->addWidget(m_barra);
    hu->addWidget(m_progreso);
    hu->addStretch(1);
    auto *cancelarSubida = new QPushButton(QStringLiteral("Cancelar"), subiendo);
    cancelarSubida->setObjectName(QStringLiteral("cancelarSubida"));
    cancelarSubida->setAutoDefault(false);
    cancelarSubida->setToolTip(QStringLiteral("Cancelar la subida (la foto se queda puesta)"));
    // Goes to the same reject() as the other "Cancelar"; whether it stops the upload or closes the
    // sheet is decided there.
    connect(cancelarSubida, &QPushButton::clicked, this, &QDialog::reject);
    hu->addWidget(cancelarSubida);
    m_pie->addWidget(subiendo);
    v->addWidget(m_pie);

    // Taken from the store because an upload may already be running when the sheet opens;
    // alCambiarStore() compares against this value to notice its end.
    m_subiendoAntes = m_historias.subiendoFoto();
    connect(&m_historias, &FeedHistoriasStore::cambio, this, [this] { alCambiarStore(); });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { update(); });
    taHoja(this, TaHoja::chica);
    // Must come before the size is read below, because hidden rows don't count in the layout's
    // hint. The height is then kept between the current one and the maximum: a hint of 650 with
    // 480 and 600 as bounds gives 600.
    refrescar();
    // The preview is 220 high: the sheet opens tall enough for all of it, within its bounds.
    resize(width(), std::clamp(layout()->sizeHint().height(), height(), maximumHeight()));
}

// After a successful upload `m_publicando` is still true, so the file is left alone. After a
// failure or a cancelled upload it is false again, and a photo still in place is removed here.
FeedNuevaHistoriaHoja::~FeedNuevaHistoriaHoja()
{
    // A photo handed to a running upload is the store's to remove once published.
    if (!m_publicando && m_foto)
        feedBorrarTemporal(m_foto->archivo);
}

QString FeedNuevaHistoriaHoja::aviso() const
{
    return m_aviso->text();
}

// An empty text hides the label, so a cleared notice leaves no gap in the column.
void FeedNuevaHistoriaHoja::ponerAviso(const QString &aviso)
{
    m_aviso->setText(aviso);
    m_aviso->setVisible(!aviso.isEmpty());
}

// The sheet takes charge of the new photo's temporary file. The old one is deleted unless both
// name the same file, which would otherwise be lost just as it is being set.
void FeedNuevaHistoriaHoja::ponerFoto(const FeedImagenElegida &nueva)
{
    if (m_foto && m_foto->archivo != nueva.archivo)
        feedBorrarTemporal(m_foto->archivo);
    m_foto = nueva;
    ponerAviso({});
    refrescar();
}

// Harmless without a photo. The chosen background was kept in `m_fondo` all along, so the canvas
// returns to it.
void FeedNuevaHistoriaHoja::quitarFoto()
{
    if (m_foto)
        feedBorrarTemporal(m_foto->archivo);
    m_foto.reset();
    ponerAviso({});
    refrescar();
}

// Loads the file without blocking the sheet and then sets the photo or shows `siFalla`. A failure
// leaves the current photo in place. If two loads overlap, the one that finishes last stays.
void FeedNuevaHistoriaHoja::traerArchivo(const QString &archivo, const QString &siFalla)
{
    QPointer<FeedNuevaHistoriaHoja> yo(this);
    // Everything the coroutine needs comes in as parameters by value, which are copied into its
    // frame. Captures would belong to this temporary lambda, which is gone once the function
    // returns at the first wait.
    [](QPointer<FeedNuevaHistoriaHoja> yo, QString archivo, QString siFalla) -> QCoro::Task<void> {
        const std::optional<FeedImagenElegida> img = co_await feedImagenDeArchivo(archivo);
        // The sheet was closed during the load: nobody else knows the temporary file, so it is
        // removed here.
        if (!yo) {
            if (img)
                feedBorrarTemporal(img->archivo);
            co_return;
        }
        if (img)
            yo->ponerFoto(*img);
        else
            yo->ponerAviso(siFalla);
    }(yo, archivo, siFalla);
}

// Same course as traerArchivo(), with the clipboard as source. The check comes first because the
// keyboard shortcut still works during an upload, when the photo must not change.
void FeedNuevaHistoriaHoja::pegarFoto()
{
    if (m_historias.subiendoFoto())
        return;
    QPointer<FeedNuevaHistoriaHoja> yo(this);
    [](QPointer<FeedNuevaHistoriaHoja> yo) -> QCoro::Task<void> {
        const std::optional<FeedImagenElegida> img = co_await feedImagenDelPortapapeles(QGuiApplication::clipboard()->mimeData());
        if (!yo) {
            if (img)
                feedBorrarTemporal(img->archivo);
            co_return;
        }
        if (img)
            yo->ponerFoto(*img);
        else
            yo->ponerAviso(QStringLiteral("En el portapapeles no hay ninguna imagen."));
    }(yo);
}

// The first local image wins and the rest is ignored: dropping notes.txt, a.png and b.jpg loads
// a.png and shows no notice about the other two. The notice appears only when nothing dropped
// qualifies.
void FeedNuevaHistoriaHoja::soltar(const QList<QUrl> &urls)
{
    if (m_historias.subiendoFoto())
        return;
    for (const QUrl &u : urls) {
        const QString archivo = u.toLocalFile();
        // A URL that isn't a local file, such as an image dragged from a web page, gives an empty
        // path and is skipped.
        if (archivo.isEmpty() || !feedEsImagen(archivo))
            continue;
        traerArchivo(archivo, QStringLiteral("No se pudo leer «") + QFileInfo(archivo).fileName() + QStringLiteral("»."));
        return;
    }
    ponerAviso(QStringLiteral("Eso no es una imagen. Arrastra un JPG, PNG o HEIC."));
}

void FeedNuevaHistoriaHoja::publicar()
{
    // Enter reaches this method without going through the button, so the button's state, set by
    // refrescar(), is the one test for whether publishing is allowed.
    if (!m_publicar->isEnabled())
        return;
    const QString texto = m_texto->toPlainText();
    if (m_foto) {
        // Set before the callback, because the store may signal a change while still inside it,
        // and alCambiarStore() must already know that this upload is the sheet's own.
        m_publicando = true;
        const std::optional<FeedImagenElegida> foto = m_foto;
        // A store that does not start the upload says why; the photo and the caption stay.
        if (const std::optional<QString> porque = m_onCrearFoto ? m_onCrearFoto(*foto, texto) : std::nullopt) {
            // Not started, so the photo file is the sheet's again and "Publicar" is enabled by the
            // refresh below.
            m_publicando = false;
            ponerAviso(*porque);
        }
        refrescar();
        return;
    }
    // A text story has no upload to wait for: a reason returned keeps the sheet open with its
    // text, and none closes it.
    if (const std::optional<QString> porque = m_onCrear ? m_onCrear(texto, qint64(kFeedFondosHistoria.at(size_t(m_fondo))))
                                                        : std::nullopt) {
        ponerAviso(*porque);
        return;
    }
    accept();
}

// The store signals for other changes too, so "no upload now" isn't enough to close the sheet.
// What counts is the step from uploading to not uploading, seen by comparing with the previous
// call, and only while `m_publicando` says the upload is the sheet's.
void FeedNuevaHistoriaHoja::alCambiarStore()
{
    const bool subiendo = m_historias.subiendoFoto();
    const bool termino = m_subiendoAntes && !subiendo;
    m_subiendoAntes = subiendo;
    if (termino && m_publicando) {
        if (m_historias.errorFoto()) {
            m_publicando = false;   // the error shows under the photo, which stays
        } else {
            // `m_publicando` is left true on purpose: it tells the destructor that the file isn't
            // the sheet's to delete.
            accept();
            return;
        }
    }
    refrescar();
}

// Closing the window also comes through here, since QDialog turns a close into reject(). During an
// upload the first attempt therefore stops it, and a second one closes the sheet.
void FeedNuevaHistoriaHoja::reject()
{
    // While a photo uploads, "Cancelar" and Escape stop the upload; the photo stays.
    if (m_historias.subiendoFoto()) {
        // Must be cleared before cancelling. If the store signals the end at once,
        // alCambiarStore() would otherwise see an upload finished without error and accept the
        // sheet as published.
        m_publicando = false;
        m_historias.cancelarFoto();
        refrescar();
        return;
    }
    QDialog::reject();
}

// Catches Enter when no child widget has used it. Shift+Enter, Enter during an upload and the
// other keys go on to QDialog, which turns Escape into reject().
void FeedNuevaHistoriaHoja::keyPressEvent(QKeyEvent *evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && !(evento->modifiers() & Qt::ShiftModifier)
        && !m_historias.subiendoFoto()) {
        publicar();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// The single place that decides what is visible, enabled and chosen. It changes none of the
// sheet's own data, so it can be called after every event, in whatever order they come.
void FeedNuevaHistoriaHoja::refrescar()
{
    const bool subiendo = m_historias.subiendoFoto();
    const bool conFoto = m_foto.has_value();
    m_rotuloFondo->setVisible(!conFoto);
    m_filaFondos->setVisible(!conFoto);
    // setChecked() doesn't emit `clicked`, so this doesn't call back into the buttons' handler.
    for (int i = 0; i < int(m_fondos.size()); ++i)
        m_fondos.at(size_t(i))->setChecked(i == m_fondo);
    m_texto->setPlaceholderText(conFoto ? QStringLiteral("Texto sobre la foto (opcional)") : QStringLiteral("Texto de la historia"));
    m_texto->setEnabled(!subiendo);
    m_filaFoto->setCurrentIndex(conFoto ? 1 : 0);
    m_filaFoto->setEnabled(!subiendo);
    m_soltar->setActivo(!subiendo);
    m_aviso->setVisible(!m_aviso->text().isEmpty());
    const std::optional<QString> &error = m_historias.errorFoto();
    m_textoError->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    // Spaces and tabs alone are no story; line breaks count (the store trims them and writes nothing).
    QString t = m_texto->toPlainText();
    // Trims a copy just to judge it; publicar() sends the text as written. " \t" ends up empty and
    // keeps the button off, while " hola " counts as "hola".
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t')))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
        t.chop(1);
    // `m_publicando` closes the gap between pressing the button and the store reporting the
    // upload, so a second press can't send the photo twice. With a photo the caption may be empty.
    m_publicar->setEnabled(!m_publicando && (conFoto || !t.isEmpty()));
    m_pie->setCurrentIndex(subiendo ? 1 : 0);
    // No value means the upload hasn't reported progress yet: the spinner shows with "Preparando
    // la foto…", and the bar takes its place with the first fraction.
    const std::optional<double> fraccion = m_historias.progresoFoto();
    m_giro->setVisible(subiendo && !fraccion);
    m_barra->setVisible(subiendo && fraccion.has_value());
    if (fraccion) {
        // clamp() would let NaN through and lround() has no defined result for it, so a fraction
        // that isn't finite counts as 0. With 0.425 the bar stands at 425 of 1000 and the text
        // says 42 %.
        const double p = std::isfinite(*fraccion) ? std::clamp(*fraccion, 0.0, 1.0) : 0.0;
        m_barra->setValue(int(std::lround(p * 1000)));
        m_progreso->setText(QStringLiteral("Subiendo… %1 %").arg(feedPorcientoSubida(*fraccion)));
    } else {
        m_progreso->setText(QStringLiteral("Preparando la foto…"));
    }
    m_lienzo->update();
}

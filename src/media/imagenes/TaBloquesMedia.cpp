/*
 * Measures, paints and hit-tests the media block of a message, picking the branch from the
 * message's type string. The three steps share their geometry helpers (album cells, waveform rect,
 * viewer button rect), so they agree when the same box and options reach each of them. Painting
 * reports whether the result is final, which depends on pictures that may still be loading and on
 * videos whose frames change. Text goes through a cache of laid-out labels and blurred previews
 * through a second cache; both are unlocked statics, which ties the painting code to one thread.
 */
#include "media/imagenes/TaBloquesMedia.h"

#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaCargaVisor.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/visor/TaFiltroURL.h"
#include "media/voz/TaOndaVoz.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "model/TaMiniatura.h"

#include <QCache>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace {

constexpr double kRadio = 10;
constexpr double kAltoAudio = 48;
constexpr double kAltoArchivo = 56;

// The coloured-bubble option is tested before the dark one, so text on a coloured bubble stays
// white in either appearance. The other colour helpers keep the same precedence.
QColor tinta(const TaOpcionesBloque &op)
{
    if (op.claro)
        return Qt::white;
    return op.oscuro ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1C, 0x1C, 0x1E);
}

QColor secundaria(const TaOpcionesBloque &op)
{
    if (op.claro)
        return QColor(255, 255, 255, 199); // white at 78 %
    return op.oscuro ? QColor(0x9C, 0x9C, 0xA2) : QColor(0x6C, 0x6C, 0x70);
}

QColor relleno(const TaOpcionesBloque &op)
{
    if (op.claro)
        return QColor(255, 255, 255, 41); // white at 16 %
    return op.oscuro ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE5, 0xE5, 0xEA);
}

// On a coloured bubble the accent itself is white, so whatever is drawn on top of it (the play
// glyph, the file extension) has to switch to blue there or it would vanish.
QColor acento(const TaOpcionesBloque &op)
{
    return op.claro ? QColor(Qt::white) : (op.oscuro ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF));
}

QPainterPath redondeado(const QRectF &r, double radio)
{
    QPainterPath c;
    c.addRoundedRect(r, radio, radio);
    return c;
}

// Serves pictures and videos. Album tiles choose between 0 and 8 themselves, and the file card
// keeps kRadio even when the block goes edge to edge.
double radioDe(const TaOpcionesBloque &op)
{
    return op.aSangre ? 0 : kRadio;
}

// A remote picture filling `r`, clipped to its corners, over `fondo` while it loads.
bool pintarFoto(QPainter &p, const QRectF &r, const QUrl &url, double radio, const QImage &fondo, const QColor &gris,
                TaPintorImagenes *imagenes, const QModelIndex &indice, double escala)
{
    // Pictures come only from the app's own storage (the pipeline keeps local files to its own
    // folders): an address somebody wrote elsewhere is never fetched, and its placeholder is final.
    const bool propia = url.isValid() && (url.isLocalFile() || TaFiltroURL::archivo(url.toString(QUrl::FullyEncoded)));
    // The pipeline serves the box from the smallest stored thumbnail that is large enough; the
    // picture comes with its corners already rounded.
    if (imagenes && propia && imagenes->pintar(p, r, url, indice, TaAjuste::Llenar, escala, radio))
        return true;
    // Reached while the picture is not ready as well as when it will not be fetched. The clip is
    // intersected so that a clip the caller already set on the painter still holds.
    p.save();
    p.setClipPath(redondeado(r, radio), Qt::IntersectClip);
    if (!fondo.isNull())
        p.drawImage(r, fondo);
    else
        p.fillRect(r, gris);
    p.restore();
    // The placeholder is final just for a non-empty address outside the app's storage. An empty
    // URL gives false, so a caller that has no picture to wait for must not take this result as
    // its own.
    return !propia && !url.isEmpty();
}

void pintarMarcaPlay(QPainter &p, const QPointF &centro, double radio)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(centro, radio, radio);
    p.setBrush(Qt::white);
    // For radius 22, t is 9.9: the triangle runs from 5.94 left of the centre to 9.9 right of it.
    // The longer right side keeps its centre of mass close to the circle's centre, so the mark
    // does not look shifted.
    const double t = radio * 0.45;
    QPolygonF triangulo({centro + QPointF(-t * 0.6, -t), centro + QPointF(-t * 0.6, t), centro + QPointF(t, 0)});
    p.drawPolygon(triangulo);
    p.restore();
}

// A label laid out as QPainter::drawText(caja, banderas, texto) lays it out, kept so painting only
// draws it. Keyed by everything that layout reads: the text (elided to the box's width when asked),
// the painter's font and the device's resolution, the box's size, the flags and the direction.
struct ClaveRotulo {
    QString texto;
    QFont fuente;
    // The same point size gives different pixel metrics on devices of different resolution, so a
    // layout made for one cannot serve another.
    int dpi = 0;
    QSizeF caja;
    int banderas = 0;
    int recorte = -1; // Qt::TextElideMode, -1: none
    int direccion = 0;
    friend bool operator==(const ClaveRotulo &, const ClaveRotulo &) = default;
};

// Mixes in the same fields that equality compares. A field added to the key belongs here too;
// equality would still tell such labels apart, but they would collide.
size_t qHash(const ClaveRotulo &c, size_t semilla)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.dpi, c.caja.width(), c.caja.height(), c.banderas, c.recorte,
                      c.direccion);
}

// An entry takes one of two forms: a laid-out label to draw, or a bare width stored by
// anchoRotulo, with `vacio` set and the layout left unused.
struct Rotulo {
    QTextLayout layout;
    double ancho = 0; // the widest line's natural width
    double alto = 0;  // the lines' height, with the leading between them
    bool vacio = false;
};

// Entries are inserted at the default cost of 1, so the limit is a number of labels. The cache
// owns them and may delete one on a later insertion, so a pointer obtained here must not be held
// past the next insert.
QCache<ClaveRotulo, Rotulo> &rotulos() // GUI thread only
{
    static QCache<ClaveRotulo, Rotulo> cache(TaBloquesMedia::kRotulos);
    return cache;
}
// Counts cache misses, width measurements included; it does not go down when entries are evicted.
quint64 g_rotulosDispuestos = 0;

// Whether a kept layout can stand for drawText: what drawText would rewrite (line breaks, tabs,
// length variants) or align by the line's leading spaces (right alignment, right-to-left painters)
// goes through drawText itself.
bool rotulable(const QString &texto, int banderas, Qt::LayoutDirection direccion)
{
    constexpr int admitidas = Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter | Qt::AlignBottom;
    // Qt::AlignCenter passes because it is just the horizontal and vertical centre bits together.
    // Other flags, such as word wrap, change the layout in ways the kept version does not
    // reproduce.
    if ((banderas & ~admitidas) || direccion == Qt::RightToLeft)
        return false;
    return std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator;
    });
}

// The advance of `texto` in the painter's font (QFontMetricsF::horizontalAdvance), measured once
// and kept with the labels.
double anchoRotulo(QPainter &p, const QString &texto, const TaOpcionesBloque &op)
{
    if (op.alVuelo)
        return QFontMetricsF(p.font()).horizontalAdvance(texto);
    // A width does not depend on a box, so the key carries impossible values instead. Flags of -1
    // cannot clash with a drawn label, because rotulable() turns down flags outside the few it
    // admits.
    const ClaveRotulo clave{texto, p.font(), p.device() ? p.device()->logicalDpiY() : 0, QSizeF(-1, -1), -1, -1, 0};
    if (const Rotulo *r = rotulos().object(clave))
        return r->ancho;
    auto *r = new Rotulo;
    ++g_rotulosDispuestos;
    r->ancho = QFontMetricsF(p.font()).horizontalAdvance(texto);
    r->vacio = true;
    // Read before the insertion, since from then on the entry belongs to the cache.
    const double ancho = r->ancho;
    rotulos().insert(clave, r);
    return ancho;
}

// Draws `texto` in the painter's font inside `caja` (elided to its width when `recorte` is given):
// the pixels of p.drawText(caja, banderas, texto), from a kept layout.
void rotular(QPainter &p, const QRectF &caja, int banderas, const QString &texto, const TaOpcionesBloque &op,
             std::optional<Qt::TextElideMode> recorte = std::nullopt)
{
    // Runs on a direct draw or a cache miss, not on a hit. Skipping the elision on a hit is right
    // because the key holds the full text, the elide mode and the box size, which together with
    // the font decide the elided text.
    const auto visible = [&] {
        return recorte ? QFontMetricsF(p.font()).elidedText(texto, *recorte, caja.width()) : texto;
    };
    if (op.alVuelo || !rotulable(texto, banderas, p.layoutDirection())) {
        p.drawText(caja, banderas, visible());
        return;
    }
    const ClaveRotulo clave{texto,        p.font(), p.device() ? p.device()->logicalDpiY() : 0,
                            caja.size(),  banderas, recorte ? int(*recorte) : -1,
                            int(p.layoutDirection())};
    Rotulo *r = rotulos().object(clave);
    if (!r) {
        const QString linea = visible();
        // The elided string can differ from the full text checked above, so it has to qualify by
        // itself before it is laid out.
        if (!rotulable(linea, banderas, p.layoutDirection())) {
            p.drawText(caja, banderas, linea);
            return;
        }
        // As drawText lays a label out: left-aligned lines as wide as they come, one under
        // another with the font's leading between them, stopping once the box is full.
        r = new Rotulo;
        ++g_rotulosDispuestos;
        // An empty label is cached too, so later paints find it and return without building a
        // layout.
        r->vacio = linea.isEmpty();
        if (!r->vacio) {
            r->layout.setText(linea);
            r->layout.setFont(p.font());
            QTextOption opcion;
            opcion.setTextDirection(p.layoutDirection());
            // Lines are laid out at the left whatever the flags say; horizontal centring is worked
            // out when drawing, from each line's own advance.
            opcion.setAlignment(Qt::AlignLeft);
            r->layout.setTextOption(opcion);
            // Without this, QTextLayout drops most of its shaping data at endLayout() and would
            // have to rebuild it on each draw, losing the gain of keeping the label.
            r->layout.setCacheEnabled(true);
            const double interlineado = QFontMetricsF(p.font()).leading();
            r->alto = -interlineado;
            r->layout.beginLayout();
            for (QTextLine l = r->layout.createLine(); l.isValid(); l = r->layout.createLine()) {
                // A width of about 16.7 million stands for no limit, so the text is not wrapped to
                // the box; what sticks out is clipped when drawing.
                l.setLineWidth(0x01000000);
                r->alto += interlineado;
                r->alto = std::ceil(r->alto); // lines start on whole pixels
                l.setPosition(QPointF(0, r->alto));
                r->alto += l.ascent() + l.descent();
                r->ancho = std::max(r->ancho, l.naturalTextWidth());
                if (r->alto >= caja.height())
                    break;
            }
            r->layout.endLayout();
        }
        // The cache takes ownership here. `r` stays valid for the drawing below because its cost
        // of 1 is under the limit of 256 and nothing else is inserted before the function ends.
        rotulos().insert(clave, r);
    }
    if (r->vacio)
        return;
    // Where drawText puts it: the lines centred in the box (each line on its own horizontally).
    double yoff = 0, xoff = 0;
    if (banderas & Qt::AlignBottom) {
        // The offset is negative when the label is taller than its box: a 21-high label centred in
        // 18 starts 1.5 above it, and the clip below trims the excess.
        yoff = caja.height() - r->alto;
    } else if (banderas & Qt::AlignVCenter) {
        yoff = (caja.height() - r->alto) / 2;
    }
    if (banderas & Qt::AlignHCenter) {
        // This offset of the widest line just decides whether clipping is needed; the drawing loop
        // centres each line separately.
        xoff = (caja.width() - r->ancho) / 2;
    }
    const bool recortar = !caja.contains(QRectF(caja.x() + xoff, caja.y() + yoff, r->ancho, r->alto));
    // Clipping costs a painter save and restore, so it is set up just for labels that stick out of
    // their box.
    if (recortar) {
        p.save();
        p.setClipRect(caja, Qt::IntersectClip);
    }
    for (int i = 0; i < r->layout.lineCount(); ++i) {
        const QTextLine l = r->layout.lineAt(i);
        const double x = (banderas & Qt::AlignHCenter) ? (caja.width() - l.horizontalAdvance()) / 2 : 0;
        l.draw(&p, QPointF(caja.x() + x, caja.y() + yoff));
    }
    if (recortar)
        p.restore();
}

// A size of zero or less counts as unknown and gives an empty label, which rotular() does not
// draw.
QString textoTamanoArchivo(qint64 bytes)
{
    return bytes > 0 ? TaCargaVisor::textoTamano(bytes) : QString();
}

// The location card's padding and the height of its title and coordinates row.
constexpr double kPadUbicacion = 9;
constexpr double kFilaUbicacion = 30;

// Takes the whole card's width, not the padded inner one; medir() and pintar() both pass it that
// way, so the measured and painted heights match. A width of 280 gives round(173.6) = 174, and
// from 330 on it stays at 205.
double altoMapa(double ancho)
{
    return ancho <= 180 ? 112 : std::round(std::min(ancho, 330.0) * 0.62);
}

} // namespace

namespace TaBloquesMedia {

// The comparison is exact, so an unknown type string becomes Ninguno, which has no size, paints
// nothing and has no zones. An album without entries goes the same way, so the Galeria branches
// can count on at least one image.
Tipo tipo(const Mensaje &m)
{
    if (m.tipo == u"imagen")
        return Tipo::Imagen;
    if (m.tipo == u"galeria")
        return m.imagenes.isEmpty() ? Tipo::Ninguno : Tipo::Galeria;
    if (m.tipo == u"video")
        return Tipo::Video;
    if (m.tipo == u"audio")
        return Tipo::Audio;
    if (m.tipo == u"archivo")
        return Tipo::Archivo;
    if (m.tipo == u"ubicacion")
        return Tipo::Ubicacion;
    return Tipo::Ninguno;
}

int columnasGaleria(int cuantas, double ancho)
{
    if (cuantas < 2)
        return 1;
    // Up to four photos aim for two columns and more aim for three, then the width may lower that.
    // Five photos in 200 points want 3, but int(200 / 78) = 2 columns fit.
    const int base = cuantas <= 4 ? 2 : 3;
    // A width that is not a number (or minus infinity) has room for one column; infinity for all.
    if (!std::isfinite(ancho))
        return ancho > 0 ? base : 1;
    // Widths from 312 up skip the conversion to int, which is undefined for values int cannot
    // hold. Nothing is lost, as 4 already exceeds the largest base of 3.
    const int limite = ancho >= 78.0 * 4 ? 4 : int(ancho / 78);
    return limite < 1 ? 1 : std::min(base, limite);
}

// The side is what remains after 3-point gaps, split among the columns: four photos in 280 points
// give (280 - 3) / 2 = 138.5. The width counts up to 340, so a wider row does not enlarge the
// tiles. The floor of 58 can make a tile wider than a very narrow box; a width that is not a
// number counts as 0 and ends there too.
double ladoGaleria(int cuantas, double ancho)
{
    const int c = columnasGaleria(cuantas, ancho);
    const double w = std::isnan(ancho) ? 0 : std::min(ancho, 340.0);
    return std::max(58.0, (w - 3.0 * (c - 1)) / c);
}

// Both painting and hit-testing ask this, so an entry without a tile does not react to clicks
// either. Strict parsing rejects malformed addresses instead of repairing them.
bool esTeselaGaleria(const QString &entrada)
{
    return !entrada.trimmed().isEmpty() && QUrl(entrada, QUrl::StrictMode).isValid();
}

// Cell i belongs to entry i of the album, and at most six cells come back. An entry that gets no
// tile still takes its cell and leaves a gap, which keeps the indices aligned. With 3 columns, i =
// 4 falls in column 1 of row 1, counting from 0.
QList<QRectF> celdasGaleria(int cuantas, const QRectF &caja)
{
    const int c = columnasGaleria(cuantas, caja.width());
    const double lado = ladoGaleria(cuantas, caja.width());
    const int mostradas = std::min(cuantas, 6);
    const double anchoRejilla = c * lado + 3 * (c - 1);
    const double x0 = caja.left() + (caja.width() - anchoRejilla) / 2;
    QList<QRectF> celdas;
    for (int i = 0; i < mostradas; ++i)
        celdas << QRectF(x0 + (i % c) * (lado + 3), caja.top() + (i / c) * (lado + 3), lado, lado);
    return celdas;
}

QVector<float> ondaNotaVoz(const QString &semilla, int barras)
{
    // A small deterministic generator seeded by the text (FNV-1a), so a note always looks the same.
    quint64 estado = 0xcbf29ce484222325ull;
    for (const char c : semilla.toUtf8()) {
        estado ^= quint8(c);
        estado *= 0x100000001b3ull;
    }
    QVector<float> alturas;
    // A negative count reserves nothing and skips the loop, giving an empty list.
    alturas.reserve(std::max(0, barras));
    float anterior = 0.5f;
    for (int i = 0; i < barras; ++i) {
        // These three shifts are one xorshift step. Changing them, or the seeding above, changes
        // the look of each note drawn from a seed.
        estado ^= estado << 13;
        estado ^= estado >> 7;
        estado ^= estado << 17;
        // The remainder of 0 to 999 becomes 0 to 1. With a previous bar of 0.5, a draw of 1 gives
        // 0.15 + 0.85 * (0.6 + 0.2) = 0.83, and a draw of 0 gives 0.32.
        const float azar = float(estado % 1000) / 999.0f;
        // Smoothed with the previous bar so it reads as speech, not noise.
        const float h = std::clamp(0.15f + 0.85f * (0.6f * azar + 0.4f * anterior), 0.15f, 1.0f);
        alturas << h;
        anterior = h;
    }
    return alturas;
}

double fraccionEnOnda(const QRectF &onda, QPointF punto)
{
    // Guards the division; a waveform without width counts as the start of the note.
    if (onda.width() <= 0)
        return 0;
    return std::clamp((punto.x() - onda.left()) / onda.width(), 0.0, 1.0);
}

// Negative durations show as "0:00". Minutes do not roll over into hours: 65 gives "1:05" and 3725
// gives "62:05".
QString textoDuracion(qint64 segundos)
{
    segundos = std::max<qint64>(0, segundos);
    return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

QRectF rectOnda(const QRectF &caja, bool tiempoFuera)
{
    // [play 36] 8 [waveform] 8 [time 40] [speed 36]; without the time, the waveform reaches the speed.
    const double derecha = tiempoFuera ? 46 : 92;
    // A 280-wide box leaves 144 points for the waveform with the time label and 190 without it.
    // The floor of 20 keeps a usable width in narrow boxes, where the waveform may run under its
    // neighbours.
    return QRectF(caja.left() + 44, caja.top() + 10, std::max(20.0, caja.width() - 44 - derecha), caja.height() - 20);
}

QRectF rectAmpliar(const QRectF &caja)
{
    return QRectF(caja.right() - 36, caja.top() + 8, 28, 28);
}

// One bar per 4 points, so 144 points give 36 bars. The minimum of 8 also keeps pintar() from
// dividing by zero when it spaces them.
int cuantasBarras(const QRectF &onda)
{
    return std::max(8, int(onda.width() / 4));
}

// Must be given the same box and `tiempoFuera` as pintar(). Painting counts the bars again and
// falls back to the seeded ones when the number differs.
QList<float> barrasVoz(const Mensaje &m, const QRectF &caja, const QList<float> &medida, bool tiempoFuera)
{
    const int n = cuantasBarras(rectOnda(caja, tiempoFuera));
    // Same seed as the fallback in pintar(), so an unmeasured note looks the same whether or not
    // the layout supplied its bars.
    if (medida.isEmpty())
        return ondaNotaVoz(m.id + m.url, n);
    QList<float> barras = TaOndaVoz::remuestrear(medida, n);
    for (float &b : barras)
        b = std::clamp(b, 0.15f, 1.0f);
    return barras;
}

// Presence is tested first because the remaining tests dereference the values. The limits are
// inclusive, and 0, 0 is a valid place. The URL builders below do not check, so their callers
// should ask here first.
bool coordenadasValidas(std::optional<double> lat, std::optional<double> lng)
{
    return lat && lng && std::isfinite(*lat) && std::isfinite(*lng) && std::fabs(*lat) <= 90 && std::fabs(*lng) <= 180;
}

QString textoCoordenadas(std::optional<double> lat, std::optional<double> lng)
{
    if (!coordenadasValidas(lat, lng))
        return QStringLiteral("Sin coordenadas");
    return QString::asprintf("%.5f, %.5f", *lat, *lng);
}

QString coordenadasCopiadas(double lat, double lng)
{
    return QString::asprintf("%.6f, %.6f", lat, lng);
}

// For 10.5, -20.25 and "Museo" the result is
// geo:10.500000,-20.250000?q=10.500000,-20.250000(Museo). Percent-encoding covers parentheses and
// ampersands, so a name containing them cannot end the label early or add a query field. The
// encoded text is plain ASCII, which makes the Latin-1 conversion lossless.
QUrl urlGeo(double lat, double lng, const QString &nombre)
{
    const QString punto = QString::asprintf("%.6f,%.6f", lat, lng);
    QString texto = QStringLiteral("geo:") + punto + QStringLiteral("?q=") + punto;
    const QString etiqueta = nombre.trimmed().isEmpty() ? QStringLiteral("Ubicación") : nombre.trimmed();
    texto += u'(' + QString::fromLatin1(QUrl::toPercentEncoding(etiqueta)) + u')';
    return QUrl(texto);
}

QUrl urlOpenStreetMap(double lat, double lng)
{
    return QUrl(QString::asprintf("https://www.openstreetmap.org/?mlat=%.6f&mlon=%.6f#map=17/%.6f/%.6f", lat, lng,
                                  lat, lng));
}

bool abrirEnMapas(double lat, double lng, const QString &nombre)
{
    // Checked here because the URL builders would format out-of-range or non-finite numbers as
    // they come.
    if (!coordenadasValidas(lat, lng))
        return false;
    // The second address is tried just when the desktop reports that it could not open the first.
    return QDesktopServices::openUrl(urlGeo(lat, lng, nombre)) || QDesktopServices::openUrl(urlOpenStreetMap(lat, lng));
}

QMimeData *datosArrastre(const Mensaje &m)
{
    return datosArrastre(m.url);
}

// Returns a new object that the caller must own or hand over, for instance to a QDrag; null means
// there is nothing to drag.
QMimeData *datosArrastre(const QString &url)
{
    const auto remota = TaFiltroURL::archivo(url);
    if (!remota)
        return nullptr;
    QUrl llevada = *remota;
    // The viewer's copy, when it downloaded one, and only a regular file inside its own folder.
    if (const auto copia = TaCacheVisor::enDisco(*remota)) {
        // The link test looks at the path as given, since the canonical path has links already
        // resolved and would hide them.
        const QFileInfo archivo(*copia);
        const QString raiz = QFileInfo(TaCacheVisor::raiz()).canonicalFilePath();
        const QString real = archivo.canonicalFilePath();
        // An empty root would turn the prefix into "/", which matches any absolute path, so it is
        // ruled out first. The added slash stops a sibling folder whose name merely begins like
        // the root's from matching.
        if (!raiz.isEmpty() && !archivo.isSymLink() && archivo.isFile() && real.startsWith(raiz + u'/'))
            llevada = QUrl::fromLocalFile(real);
    }
    auto *datos = new QMimeData;
    datos->setUrls({llevada});
    // The text stays the storage URL even when the dragged URL is the local copy.
    datos->setText(remota->toString(QUrl::FullyEncoded));
    return datos;
}

QImage previaBorrosa(const Mensaje &m, QSize tamano)
{
    static QCache<QString, QImage> previas(400);
    if (!m.preview || m.preview->isEmpty() || tamano.isEmpty())
        return {};
    // The size is part of the key, so one picture shown at two sizes takes two of the 400 entries.
    // The preview text is not: messages sharing URL and size share the first blur made.
    const QString clave = m.url + u'|' + QString::number(tamano.width()) + u'x' + QString::number(tamano.height());
    if (const QImage *hecha = previas.object(clave))
        return *hecha;
    const auto previa = TaDecodificacion::previaInline(*m.preview);
    // A failed decode is not remembered, so it is tried again on the next call.
    if (!previa)
        return {};
    auto *borrosa = new QImage(TaDecodificacion::borrosa(*previa, tamano));
    // Copied before the insertion hands the pointer to the cache. QImage shares its pixels
    // implicitly, so this does not duplicate them.
    const QImage copia = *borrosa;
    previas.insert(clave, borrosa);
    return copia;
}

// Includes the width-only entries that anchoRotulo() stores, not just the drawn labels.
int rotulosGuardados()
{
    return int(rotulos().size());
}

quint64 rotulosDispuestos()
{
    return g_rotulosDispuestos;
}

// The result can be wider than the width offered: voice notes and files do not go below 200, nor
// locations below 180.
QSizeF medir(const Mensaje &m, const TaOpcionesBloque &op)
{
    switch (tipo(m)) {
    case Tipo::Imagen:
    case Tipo::Video:
        return TaDecodificacion::medidaCaja(m.ar, op.ancho);
    case Tipo::Galeria: {
        const int n = int(m.imagenes.size());
        const int c = columnasGaleria(n, op.ancho);
        const double lado = ladoGaleria(n, op.ancho);
        // Rounds up to whole rows: five photos in three columns give (5 + 2) / 3 = 2. At a width
        // of 280 the side is 91.33, so the album measures 280 by about 185.67. The 3-point gap
        // must match the one in celdasGaleria().
        const int filas = (std::min(n, 6) + c - 1) / c;
        return {c * lado + 3 * (c - 1), filas * lado + 3 * (filas - 1)};
    }
    case Tipo::Audio:
        return {std::clamp(op.ancho, 200.0, 320.0), kAltoAudio};
    case Tipo::Archivo:
        return {std::clamp(op.ancho, 200.0, 320.0), kAltoArchivo};
    case Tipo::Ubicacion: {
        // The card is the offered width kept between 180 and 330, padded 9 all round; the map
        // (with coordinates) is 112 high up to 180, else 0.62 of the width.
        const double ancho = std::clamp(op.ancho, 180.0, 330.0);
        const bool conMapa = coordenadasValidas(m.lat, m.lng);
        // Must add up to what pintar() lays out. At 280 wide with a map: 18 of padding + 174 + 6 +
        // 30 = 228; without a map just 48.
        return {ancho, 2 * kPadUbicacion + (conMapa ? altoMapa(ancho) + 6 : 0) + kFilaUbicacion};
    }
    case Tipo::Ninguno:
        break;
    }
    // A default QSizeF is -1 by -1, an invalid size rather than an empty one, so callers should
    // test it before adding it up.
    return {};
}

bool pintar(QPainter &p, const QRectF &caja, const Mensaje &m, const TaOpcionesBloque &op, TaPintorImagenes *imagenes,
            const QModelIndex &indice, const TaEstadoVoz &voz)
{
    // Starts as true and is lowered by branches that wait for a picture or show a video in the
    // row. Branches leave with break rather than return, so the painter's state is restored at the
    // end.
    bool completo = true;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Label fonts derive from this copy, so the bold or smaller font of one label does not leak
    // into the next. The scaled sizes need a font set in points, because pointSizeF() is -1 for
    // one set in pixels.
    QFont base = p.font();
    switch (tipo(m)) {
    case Tipo::Imagen: {
        const QImage fondo = previaBorrosa(m, caja.size().toSize());
        completo = pintarFoto(p, caja, QUrl(m.url), radioDe(op), fondo, relleno(op), imagenes, indice, op.escala);
        break;
    }
    case Tipo::Video: {
        const TaVideoEnLinea *vivo = imagenes && !m.url.isEmpty() ? imagenes->video(QUrl(m.url)) : nullptr;
        // A video can be active before it has a frame; the poster is painted until then, and the
        // row still counts as not final.
        if (vivo && !vivo->cuadro.isNull()) {
            // Playing in the row: its last frame, fitted on black.
            p.save();
            p.setClipPath(redondeado(caja, radioDe(op)));
            p.fillRect(caja, Qt::black);
            // A 1920 by 1080 frame in a 280 by 280 box becomes 280 by 157.5, leaving black bands
            // of 61.25 above and below.
            const QSizeF cuadro = QSizeF(vivo->cuadro.size()).scaled(caja.size(), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(caja.center() - QPointF(cuadro.width() / 2, cuadro.height() / 2), cuadro), vivo->cuadro);
            p.restore();
        } else {
            const QImage fondo = previaBorrosa(m, caja.size().toSize());
            const auto poster = urlPosterParaPintar(m.url, m.verUnaVez);
            // A video without a poster shows its dark box for good.
            completo = !poster || pintarFoto(p, caja, *poster, radioDe(op), fondo, QColor(0x1C, 0x1C, 0x1E), imagenes,
                                             indice, op.escala);
            // Called just for its placeholder: the empty URL and null pipeline skip any loading.
            // Its false result is dropped, since the line above already marked a video without a
            // poster as final.
            if (!poster)
                pintarFoto(p, caja, QUrl(), radioDe(op), fondo, QColor(0x1C, 0x1C, 0x1E), nullptr, indice, op.escala);
        }
        // A row with a video in it is never kept as an image: its frames change.
        if (vivo)
            completo = false;
        // The same condition as in zona(), so the button is drawn exactly when it can be clicked.
        if (!m.url.isEmpty()) {
            // The button that opens the viewer.
            const QRectF boton = rectAmpliar(caja);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 120));
            p.drawEllipse(boton);
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF c = boton.center();
            // Two arrows point away from the centre, to the top right and the bottom left. Each
            // shaft runs from 2.5 to 6 points out on both axes, and the head's arms are 3.5 long.
            const double a = 6, b = 2.5;
            p.drawLine(c + QPointF(b, -b), c + QPointF(a, -a));
            p.drawPolyline(QPolygonF({c + QPointF(a - 3.5, -a), c + QPointF(a, -a), c + QPointF(a, -a + 3.5)}));
            p.drawLine(c + QPointF(-b, b), c + QPointF(-a, a));
            p.drawPolyline(QPolygonF({c + QPointF(-a + 3.5, a), c + QPointF(-a, a), c + QPointF(-a, a - 3.5)}));
        }
        // While it plays there is neither play mark nor duration; the viewer button above stays.
        if (vivo && vivo->sonando)
            break;
        pintarMarcaPlay(p, caja.center(), 22);
        // A duration of zero or less is taken as unknown and gets no badge. The badge sits 8
        // points in from the right and bottom edges.
        if (m.duracion > 0) {
            const QString d = textoDuracion(m.duracion);
            QFont f = base;
            f.setPointSizeF(base.pointSizeF() * 0.85);
            p.setFont(f);
            const QRectF pastilla(caja.right() - 52, caja.bottom() - 26, 44, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawRoundedRect(pastilla, 9, 9);
            p.setPen(Qt::white);
            rotular(p, pastilla, Qt::AlignCenter, d, op);
        }
        break;
    }
    case Tipo::Galeria: {
        const QList<QRectF> celdas = celdasGaleria(int(m.imagenes.size()), caja);
        for (int i = 0; i < celdas.size(); ++i) {
            // An entry that is no URL has no tile.
            if (!esTeselaGaleria(m.imagenes[i]))
                continue;
            // The paint call comes first in the && on purpose. With `completo` first, one pending
            // tile would short-circuit the calls for the tiles after it and leave them unpainted.
            completo = pintarFoto(p, celdas[i], QUrl(m.imagenes[i]), op.aSangre ? 0 : 8, QImage(), relleno(op),
                                  imagenes, indice, op.escala) &&
                       completo;
        }
        // Seven photos give "+1", drawn over the sixth tile, which still shows its own photo.
        if (m.imagenes.size() >= 7 && !celdas.isEmpty()) {
            const QString mas = QStringLiteral("+%1").arg(m.imagenes.size() - 6);
            QFont f = base;
            f.setBold(true);
            p.setFont(f);
            const QRectF ultima = celdas.back();
            // Measured after setting the bold font, because the width is that of the painter's
            // current font. The extra 14 leaves 7 points on each side.
            const double w = anchoRotulo(p, mas, op) + 14;
            const QRectF pastilla(ultima.right() - w - 6, ultima.bottom() - 26, w, 20);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 150));
            p.drawRoundedRect(pastilla, 10, 10);
            p.setPen(Qt::white);
            rotular(p, pastilla, Qt::AlignCenter, mas, op);
        }
        break;
    }
    case Tipo::Audio: {
        // Play/pause button.
        const QPointF centro(caja.left() + 20, caja.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(acento(op));
        p.drawEllipse(centro, 17, 17);
        p.setBrush(op.claro ? QColor(0x00, 0x7A, 0xFF) : QColor(Qt::white));
        if (voz.sonando) {
            p.drawRect(QRectF(centro.x() - 6, centro.y() - 7, 4, 14));
            p.drawRect(QRectF(centro.x() + 2, centro.y() - 7, 4, 14));
        } else {
            p.drawPolygon(QPolygonF({centro + QPointF(-5, -8), centro + QPointF(-5, 8), centro + QPointF(8, 0)}));
        }
        // Waveform: played bars in the ink, the rest in the secondary ink.
        const QRectF onda = rectOnda(caja, op.tiempoFuera);
        // The layout decided the bars; a caller without a layout gets the seeded ones.
        const int barras = cuantasBarras(onda);
        // The count differs when the bars were made for another width or `tiempoFuera`; indexing
        // them anyway could run past the end of the list.
        const QList<float> alturas = voz.barras.size() == barras ? voz.barras : ondaNotaVoz(m.id + m.url, barras);
        const double paso = onda.width() / barras;
        for (int i = 0; i < barras; ++i) {
            const double h = std::max(3.0, alturas[i] * onda.height());
            // A bar counts as played once its middle is passed. With 36 bars at a fraction of 0.5,
            // bar 17 (17.5 / 36 = 0.486) is played and bar 18 (0.514) is not.
            const bool oida = (i + 0.5) / barras <= voz.fraccion;
            p.setBrush(oida ? acento(op) : secundaria(op));
            // Bars leave a 1.5-point gap: a step of 4 draws them 2.5 wide. Very tight steps still
            // get bars 1.5 wide.
            p.drawRoundedRect(QRectF(onda.left() + i * paso, onda.center().y() - h / 2, std::max(1.5, paso - 1.5), h), 1, 1);
        }
        // Knob at the played fraction.
        p.setBrush(acento(op));
        p.drawEllipse(QPointF(onda.left() + voz.fraccion * onda.width(), onda.center().y()), 5, 5);
        // Time (unless the owner shows it) and speed.
        QFont f = base;
        f.setPointSizeF(base.pointSizeF() * 0.85);
        p.setFont(f);
        if (!op.tiempoFuera) {
            p.setPen(secundaria(op));
            // An untouched note shows its full length; once playing or paused part way it shows
            // the position. A quarter of 62 seconds is 15.5, which rounds to "0:16".
            const qint64 mostrado = voz.sonando || voz.fraccion > 0 ? qint64(std::llround(voz.fraccion * m.duracion)) : m.duracion;
            rotular(p, QRectF(onda.right() + 6, caja.top(), 44, caja.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    textoDuracion(mostrado), op);
        }
        const QRectF velocidad(caja.right() - 38, caja.center().y() - 10, 34, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(relleno(op));
        p.drawRoundedRect(velocidad, 10, 10);
        p.setPen(tinta(op));
        // 1.5 has an exact binary form, so comparing with == works. Other speeds are cut to their
        // whole part, which suits 1 and 2; a speed such as 1.25 would read "1×".
        rotular(p, velocidad, Qt::AlignCenter,
                voz.velocidad == 1.5 ? QStringLiteral("1,5×") : QStringLiteral("%1×").arg(int(voz.velocidad)), op);
        break;
    }
    case Tipo::Archivo: {
        p.setPen(Qt::NoPen);
        p.setBrush(relleno(op));
        p.drawPath(redondeado(caja, kRadio));
        // A document with its extension.
        const QRectF hoja(caja.left() + 10, caja.top() + 8, 32, 40);
        p.setBrush(acento(op));
        QPainterPath doc;
        doc.moveTo(hoja.topLeft());
        doc.lineTo(hoja.right() - 9, hoja.top());
        doc.lineTo(hoja.right(), hoja.top() + 9);
        doc.lineTo(hoja.bottomRight());
        doc.lineTo(hoja.bottomLeft());
        doc.closeSubpath();
        p.drawPath(doc);
        const QString nombre = m.nombreArchivo.isEmpty()
            ? QFileInfo(QUrl(m.url).fileName()).fileName()
            : m.nombreArchivo;
        // Takes what follows the last dot, so "datos.tar.gz" shows "GZ", and cuts it to four
        // letters to fit the sheet. A name without a suffix leaves the sheet blank.
        const QString extension = QFileInfo(nombre).suffix().toUpper().left(4);
        QFont chica = base;
        chica.setPointSizeF(base.pointSizeF() * 0.65);
        chica.setBold(true);
        p.setFont(chica);
        p.setPen(op.claro ? QColor(0x00, 0x7A, 0xFF) : QColor(Qt::white));
        rotular(p, hoja.adjusted(0, 14, 0, 0), Qt::AlignHCenter | Qt::AlignTop, extension, op);
        // In a 280 by 56 box this spans 52 to 270 across and is 40 high, split into a 20-point row
        // for the name and another for the size.
        const QRectF textos(hoja.right() + 10, caja.top() + 8, caja.right() - hoja.right() - 20, caja.height() - 16);
        QFont negrita = base;
        negrita.setBold(true);
        p.setFont(negrita);
        p.setPen(tinta(op));
        // Eliding in the middle keeps the end of a long name, and with it the extension, in view.
        rotular(p, textos.adjusted(0, 0, 0, -textos.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                nombre.isEmpty() ? QStringLiteral("Archivo") : nombre, op, Qt::ElideMiddle);
        p.setFont(base);
        p.setPen(secundaria(op));
        rotular(p, textos.adjusted(0, textos.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                textoTamanoArchivo(m.tamano), op);
        break;
    }
    case Tipo::Ubicacion: {
        const bool conMapa = coordenadasValidas(m.lat, m.lng);
        // The card: a green wash (white at 16 % on a strong bubble), its content padded 9.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(op.claro ? QColor(255, 255, 255, 41)
                            : (op.oscuro ? QColor(0x30, 0xD1, 0x58, 61) : QColor(0x34, 0xC7, 0x59, 41)));
        p.drawPath(redondeado(caja, 10));
        p.restore();
        const QRectF dentro = caja.adjusted(kPadUbicacion, kPadUbicacion, -kPadUbicacion, -kPadUbicacion);
        double y = dentro.top();
        // The coordinates are dereferenced below on the strength of this test.
        if (conMapa) {
            // The card's own map: a tinted tile with a street grid and a marker at the centre.
            const QRectF mapa(dentro.left(), y, dentro.width(), altoMapa(caja.width()));
            p.save();
            p.setClipPath(redondeado(mapa, 8));
            p.fillRect(mapa, op.oscuro ? QColor(0x24, 0x33, 0x2A) : QColor(0xE3, 0xF1, 0xE5));
            p.setPen(QPen(op.oscuro ? QColor(0x3A, 0x4A, 0x40) : QColor(0xFF, 0xFF, 0xFF), 3));
            // The grid is placed by the coordinates so different places look different.
            const double dx = std::fmod(std::abs(*m.lng) * 5000, 37.0);
            // Latitude 10.5 gives 52500, whose remainder by 29 is 10, so the first line starts 10
            // points above the map. The moduli equal the line spacings, so the shift covers one
            // whole period. The sign is dropped, so mirrored coordinates share a grid.
            const double dy = std::fmod(std::abs(*m.lat) * 5000, 29.0);
            for (double x = mapa.left() - dx; x < mapa.right(); x += 37)
                p.drawLine(QPointF(x, mapa.top()), QPointF(x + 18, mapa.bottom()));
            for (double yy = mapa.top() - dy; yy < mapa.bottom(); yy += 29)
                p.drawLine(QPointF(mapa.left(), yy), QPointF(mapa.right(), yy + 6));
            p.restore();
            const QColor verde = op.oscuro ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
            // The pin rises 30 points from its tip, so placing the tip 8 below the centre makes it
            // span from 22 above to 8 below.
            const QPointF punta(mapa.center().x(), mapa.center().y() + 8);
            QPainterPath marcador;
            marcador.moveTo(punta);
            marcador.cubicTo(punta + QPointF(-14, -14), punta + QPointF(-12, -30), punta + QPointF(0, -30));
            marcador.cubicTo(punta + QPointF(12, -30), punta + QPointF(14, -14), punta);
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(verde);
            p.drawPath(marcador);
            p.setBrush(Qt::white);
            p.setPen(Qt::NoPen);
            p.drawEllipse(punta + QPointF(0, -19), 4, 4);
            y = mapa.bottom() + 6;
        }
        // What is left under the map: 30 points in a box sized by medir(), half for the title and
        // half for the coordinates.
        const QRectF texto(dentro.left(), y, dentro.width(), dentro.bottom() - y);
        QFont negrita = base;
        negrita.setBold(true);
        p.setFont(negrita);
        p.setPen(tinta(op));
        const QString titulo = m.ubicacion.trimmed().isEmpty() ? QStringLiteral("Ubicación") : m.ubicacion.trimmed();
        rotular(p, texto.adjusted(0, 0, 0, -texto.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, titulo, op,
                Qt::ElideRight);
        p.setFont(base);
        p.setPen(secundaria(op));
        rotular(p, texto.adjusted(0, texto.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                textoCoordenadas(m.lat, m.lng), op);
        break;
    }
    case Tipo::Ninguno:
        break;
    }
    p.restore();
    return completo;
}

// Needs the box and options the block was painted with, as it recomputes the same rects instead of
// remembering them.
QString zona(const Mensaje &m, const QRectF &caja, const TaOpcionesBloque &op, QPointF punto)
{
    Q_UNUSED(op);
    if (!caja.contains(punto))
        return {};
    switch (tipo(m)) {
    case Tipo::Video:
        // The margin of 8 turns the 28-point button into a 44-point target that reaches the box's
        // top and right edges. It is tested first because the rest of the box answers "abrir".
        if (!m.url.isEmpty() && rectAmpliar(caja).adjusted(-8, -8, 8, 8).contains(punto))
            return QStringLiteral("ampliar");
        return QStringLiteral("abrir");
    case Tipo::Imagen:
    case Tipo::Archivo:
        return QStringLiteral("abrir");
    case Tipo::Galeria: {
        const QList<QRectF> celdas = celdasGaleria(int(m.imagenes.size()), caja);
        // The index returned is the entry's position in the album, so the badge on the sixth tile
        // answers "foto:5". The 3-point gaps between tiles answer nothing.
        for (int i = 0; i < celdas.size(); ++i)
            if (celdas[i].contains(punto))
                return esTeselaGaleria(m.imagenes[i]) ? QStringLiteral("foto:%1").arg(i) : QString();
        return {};
    }
    case Tipo::Audio:
        if (punto.x() < caja.left() + 40)
            return QStringLiteral("reproducir");
        // Widened by 4, the waveform's zone begins at 40, where the play button's ends; the 10
        // above and below cover the full height. With `tiempoFuera` it also reaches the speed zone
        // at 42 from the right; otherwise the time label between them does not react.
        if (rectOnda(caja, op.tiempoFuera).adjusted(-4, -10, 4, 10).contains(punto))
            return QStringLiteral("onda");
        if (punto.x() > caja.right() - 42)
            return QStringLiteral("velocidad");
        return {};
    case Tipo::Ubicacion:
        return coordenadasValidas(m.lat, m.lng) ? QStringLiteral("mapa") : QString();
    case Tipo::Ninguno:
        break;
    }
    return {};
}

} // namespace TaBloquesMedia

#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/TrazadoTarjetaPost.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaRelativa.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/texto/TaMemoTextos.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include "theme/color/TaPintura.h"

#include <algorithm>
#include <cmath>

namespace TrazadoTarjeta {

QFont fuente(TaEstilo e, std::optional<QFont::Weight> peso, bool italica)
{
    // Made once per style, weight and slant (the theme's fonts never change): a card asks for a
    // dozen, and the text memo finds a shared font faster than an equal one.
    static auto &hechas = *new QHash<quint32, QFont>;   // never destroyed: fonts outlive no font data
    const quint32 clave = (quint32(e) << 16) | (quint32(peso ? int(*peso) + 1 : 0) << 1) | quint32(italica);
    if (const auto it = hechas.constFind(clave); it != hechas.constEnd())
        return *it;
    QFont f = taFuente(e);
    if (peso)
        f.setWeight(*peso);
    f.setItalic(italica);
    return *hechas.insert(clave, f);
}

QString acotar(const QString &s, int tope)
{
    if (s.size() <= tope)
        return s;
    int n = tope;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

QList<QTextLayout::FormatRange> formatosAcotados(const TaMotorFormato::TaTextoRico &t, bool oscuro, int largo)
{
    QList<QTextLayout::FormatRange> f = t.formatos(oscuro);
    if (largo >= t.texto.size())
        return f;
    QList<QTextLayout::FormatRange> r;
    for (QTextLayout::FormatRange x : f) {
        if (x.start >= largo)
            continue;
        x.length = std::min(x.length, largo - x.start);
        r.append(x);
    }
    return r;
}

QString primerNombre(const QString &nombre)
{
    const QStringList piezas = nombre.split(QRegularExpression(QStringLiteral("[ \\t\\n\\r]+")), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? nombre : piezas.first();
}

} // namespace TrazadoTarjeta

const ZonaTarjeta *DisenoTarjetaPost::zonaEn(QPointF p) const
{
    for (qsizetype i = zonas.size() - 1; i >= 0; --i)
        if (zonas.at(i).rect.contains(p))
            return &zonas.at(i);
    return nullptr;
}

const ZonaTarjeta *DisenoTarjetaPost::zona(ZonaPost tipo, int indice) const
{
    for (const ZonaTarjeta &z : zonas)
        if (z.tipo == tipo && (indice < 0 || z.indice == indice))
            return &z;
    return nullptr;
}

namespace DisenoPost {

namespace {

// The relative date of a post, which only changes from one minute to the next: kept per (the
// post's minute, this minute), since each one made anew reads the local time zone (and the C
// library looks at its file each time).
QString fechaDePost(const QDateTime &ts)
{
    static QHash<QPair<qint64, qint64>, QString> memo;
    const QPair<qint64, qint64> clave(ts.toMSecsSinceEpoch() / 60000, QDateTime::currentMSecsSinceEpoch() / 60000);
    if (const auto it = memo.constFind(clave); it != memo.constEnd())
        return *it;
    if (memo.size() >= 512)
        memo.clear();
    return memo.insert(clave, taFechaRelativa(ts, true)).value();
}

} // namespace

QString corazon() { return QString::fromUtf8("\u2764\uFE0F"); }

bool textoLargo(const QString &contenido)
{
    // Graphemes are never more than UTF-16 units: a short text needs no count.
    if (contenido.size() > 720 && TaGrafemas(contenido).cantidad() > 720)
        return true;
    return contenido.count(QLatin1Char('\n')) > 7;
}

namespace {

// The author line's head (recognition type or job title, maybe empty) and the rest after it.
std::pair<QString, QString> partesSubtitulo(const FeedPost &post)
{
    QString cabeza;
    if (post.esReconocimiento) {
        const FeedTipoRecon &r = feedReconInfo(post.tipoReconocimiento);
        cabeza = QString::fromUtf8(r.emoji) + QStringLiteral(" ") + QString::fromUtf8(r.label);
    } else
        cabeza = post.puesto;
    QString resto = post.ts ? fechaDePost(*post.ts) : QStringLiteral("ahora");
    if (post.editada)
        resto += QStringLiteral(" · editado");
    return {cabeza, resto};
}

} // namespace

QString subtituloAutor(const FeedPost &post, const QDateTime &ahora)
{
    Q_UNUSED(ahora);
    const auto [cabeza, resto] = partesSubtitulo(post);
    return cabeza.isEmpty() ? resto : cabeza + QStringLiteral(" · ") + resto;
}

namespace {

// Room left beyond the line's width as laid out under which it surely fits measured whole: laid out
// from pieces shaped apart it differs only where they meet (a kerning pair, a rounding).
constexpr double kHolguraSubtitulo = 2.0;

} // namespace

QString subtituloAutor(const FeedPost &post, const QDateTime &ahora, const QFont &fuente, double ancho)
{
    const QString entero = subtituloAutor(post, ahora);
    const auto [cabeza, resto] = partesSubtitulo(post);
    if (cabeza.isEmpty())
        return entero;
    // Far from the edge, the line as the card lays it out (one line, from the shapes of its pieces
    // kept: the card's own layout of it is then the memo's) decides. Measuring it whole with
    // QFontMetrics shaped it on every card, and a recognition's colour emoji was decoded from its
    // PNG each time: over half of such a card's first paint.
    const TaMemoTextos::Texto t = TaMemoTextos::disponer(entero, fuente, std::max(1.0, ancho), 1);
    if (t.layout && t.layout->texto() == entero && t.layout->lineas().size() == 1 &&
        t.layout->lineas().front().ancho <= ancho - kHolguraSubtitulo)
        return entero;
    // Near it, measured as QFontMetrics measures the line whole.
    const QFontMetricsF fm(fuente);
    if (fm.horizontalAdvance(entero) <= ancho)
        return entero;
    const QString cola = QStringLiteral(" · ") + resto;
    const double libre = ancho - fm.horizontalAdvance(cola);
    // Fewer than three letters and the ellipsis say nothing of the title: the time alone then.
    if (libre < fm.horizontalAdvance(cabeza.left(3) + QStringLiteral("…")))
        return resto;
    return fm.elidedText(cabeza, Qt::ElideRight, libre) + cola;
}

QString soloLaVen(qsizetype personas)
{
    return (personas == 1 ? QStringLiteral("Solo la ve ") : QStringLiteral("Solo la ven "))
        + taConteo(personas, QStringLiteral("persona"), QStringLiteral("personas"));
}

QString paraNombre(const FeedPost &post, const FeedMiembrosStore &dir)
{
    const QString real = dir.nombreReal(post.paraUid);
    if (!real.isEmpty())
        return real;
    if (!post.paraNombre.isEmpty())
        return post.paraNombre;
    if (post.paraUid.isEmpty())
        return QStringLiteral("El equipo");
    if (const FeedMiembro *m = dir.miembro(post.paraUid))
        return m->nombre;
    return QStringLiteral("Sin nombre");
}

double puntosFondo(const QString &contenido)
{
    const qsizetype n = contenido.size() < 50 ? contenido.size() : TaGrafemas(contenido).cantidad();
    return n < 50 ? 30 : n < 140 ? 23 : 18;
}

int alineacionFondo(qint64 codigo)
{
    switch (codigo) {
    case 0:
    case 3:
    case 4:
        return 0;
    case 1:
    case 5:
        return 1;
    default:
        return 2;
    }
}

namespace {

// The previews kept, refusals too (a null picture): a card is laid out again at every width.
struct MemoPrevias {
    QHash<QString, QImage> memo;
    QList<QString> orden;
};

MemoPrevias &memoPrevias()
{
    static MemoPrevias m;
    return m;
}

} // namespace

void olvidarPrevias()
{
    memoPrevias() = {};
}

QImage previa(const QString &base64)
{
    // A preview is a thumbnail of about 32 pixels; anything much longer is no preview.
    if (base64.isEmpty() || base64.size() > 16384)
        return {};
    QHash<QString, QImage> &memo = memoPrevias().memo;
    QList<QString> &orden = memoPrevias().orden;
    if (auto it = memo.constFind(base64); it != memo.constEnd())
        return *it;
    const auto guardar = [&](const QImage &img) {
        if (orden.size() >= 300)
            memo.remove(orden.takeFirst());
        memo.insert(base64, img);
        orden.append(base64);
        return img;
    };
    QByteArray datos = QByteArray::fromBase64(base64.toLatin1());
    // Its size read from the header first: a small file may hold a huge picture of one colour.
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    const QSize tam = lector.size();
    QImage img;
    if (datos.isEmpty() || !tam.isValid() || tam.width() > 256 || tam.height() > 256 || !lector.read(&img)
        || img.isNull() || img.width() > 256 || img.height() > 256)
        return guardar(QImage());
    // Blurred: down to a few pixels and smoothly back up.
    const QImage chica = img.scaled(8, 8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return guardar(chica.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool muestraTexto(const FeedPost &post)
{
    return !post.contenido.trimmed().isEmpty() && !post.conFondo() && !post.esReconocimiento;
}

DisenoTarjetaPost disenar(const FeedPost &post, const ContextoTarjeta &c, double ancho)
{
    DisenoTarjetaPost d;
    d.trazos.reserve(48);
    d.zonas.reserve(24);
    // The whole card opens the post, under every other zone (its rectangle comes at the end).
    d.zonas.append(ZonaTarjeta{ZonaPost::abrir, QRectF(), QString(), -1, true, false});
    TrazadoTarjeta::Constructor k{d, c, post};
    k.sel = c.enLista && c.seleccionado;
    const double margen = c.enLista ? 12 : 0;
    // On whole points: the card's frame then fills whole pixels.
    k.w = std::floor(std::max(120.0, std::min(kAnchoMuro, ancho - 2 * margen)));
    k.x0 = std::floor(std::max(0.0, (ancho - k.w) / 2));
    k.y = c.enLista ? kMargenFila : 0;
    d.textoLargo = textoLargo(post.contenido);
    const double top = k.y;
    k.cabecera();
    if (post.esReconocimiento)
        k.reconocimiento();
    k.media();
    k.acciones();
    k.resumen();
    k.caption();
    k.adjuntos();
    if (post.esComunicado)
        k.comunicado();
    k.comentarios();
    k.y = std::ceil(k.y);
    d.tarjeta = QRectF(k.x0, top, k.w, k.y - top);
    d.alto = k.y + (c.enLista ? kMargenFila : 0);
    d.accesible = QStringLiteral("Publicación de ") + k.nombreVisible();
    d.zonas.first().rect = d.tarjeta;
    return d;
}

} // namespace DisenoPost

quint64 DisenoPost::claveModelo(const FeedModelo &m, const FeedPost &post)
{
    size_t h = qHashMulti(0, m.directorio().version(), m.felicitaciones().version(), m.bloqueos().version(),
                          m.permisosStore().version(), m.miUid(), TaApariencia::compartida().oscuro(),
                          TaColor::marca().actual().rgba());
    if (post.imagenUrl.isEmpty() && (post.subiendo || post.falloSubida)) {
        const std::optional<double> p = m.store().progresoFoto(post.id);
        h = qHashMulti(h, p ? int(*p * 100) : -1, m.store().puedeReintentarFoto(post.id));
    }
    return quint64(h);
}

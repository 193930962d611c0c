/*
 * Turns a stored wall document into a FeedPost and holds the tables its look is drawn from.
 * feedMapearPost() reads the known fields once, then gives most missing or mistyped ones a default
 * and bounds those that could upset the card, so screens need not check them again. The lookups
 * beside the tables fall back to an entry of their own for an unknown id, and the name helpers
 * settle what stands in for an author without a usable name.
 */
#include "feed/FeedPost.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "media/visor/TaFiltroURL.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

using namespace LectorCampos;

// The ids are matched against the post's stored tipo, so renaming one sends existing posts to the
// fallback. The first row is that fallback and must stay the plain post.
const std::array<FeedTipoPost, 6> kFeedTiposPost = {{
    {"normal", "Publicación", "💬", 0xFF1F7AE0},
    {"comunicado", "Comunicado", "📣", 0xFF27334F},
    {"noticia", "Noticia", "📰", 0xFF1F7AE0},
    {"logro", "Logro", "🏆", 0xFFF39C12},
    {"evento", "Evento", "📅", 0xFFE0533D},
    {"bienvenida", "Bienvenida", "👋", 0xFF2BAE66},
}};

const std::array<FeedTipoRecon, 6> kFeedTiposRecon = {{
    {"Ayuda", "🤝", "Ayuda", 0xFF1F7AE0},
    {"Liderazgo", "⭐\xEF\xB8\x8F", "Liderazgo", 0xFFF5C518},
    {"Innovación", "💡", "Innovación", 0xFF8E44AD},
    {"Equipo", "🙌", "Trabajo en equipo", 0xFF2BAE66},
    {"Esfuerzo", "🔥", "Esfuerzo", 0xFFF39C12},
    {"EmpleadoMes", "👑", "Empleado del mes", 0xFFFFAD33},
}};

// Weights as QFont::Weight: Black 900, Normal 400, Bold 700, Medium 500.
const std::array<FeedFuentePost, 6> kFeedFuentesPost = {{
    {0, "Titular", nullptr, 900, false},
    {1, "Normal", nullptr, 400, false},
    {2, "Georgia", "Georgia", 700, false},
    {3, "Cursiva", nullptr, 500, true},
    {4, "Courier", "Courier New", 700, false},
    {5, "Marcador", "Marker Felt", 700, false},
}};

// Row n is backdrop n + 1, since a post's fondo keeps 0 for none; reordering the rows repaints
// posts already stored.
const std::array<std::array<quint32, 2>, 7> kFeedFondos = {{
    {0xFF1F7AE0, 0xFF0A4FA8},
    {0xFF7B2FF7, 0xFF4A00E0},
    {0xFFFF5F6D, 0xFFFFC371},
    {0xFF11998E, 0xFF38EF7D},
    {0xFFEE0979, 0xFFFF6A00},
    {0xFF2193B0, 0xFF6DD5ED},
    {0xFF232526, 0xFF414345},
}};

// Runs parallel to kFeedFondos: a backdrop added or moved there needs its name at the same place
// here.
const std::array<const char *, 7> kFeedNombresFondo = {"Azul", "Morado", "Atardecer", "Verde", "Magenta", "Cian", "Grafito"};

const std::array<quint32, 7> kFeedColoresTexto = {0xFFFFFFFF, 0xFF000000, 0xFFFFCC00, 0xFF34C759,
                                                  0xFF32ADE6, 0xFFAF52DE, 0xFFFF2D55};

// feedColorInt() picks by position, so a change of order recolours every author without a stored
// colour; a change of size must also reach its modulo.
const std::array<quint32, 6> kFeedPaleta = {0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12, 0xFF16A2B8, 0xFFD81B60};

const FeedTipoPost &feedTipoInfo(const QString &tipo)
{
    for (const FeedTipoPost &t : kFeedTiposPost)
        if (tipo == QString::fromUtf8(t.id))
            return t;
    return kFeedTiposPost[0];
}

const FeedTipoRecon &feedReconInfo(const QString &id)
{
    for (const FeedTipoRecon &t : kFeedTiposRecon)
        if (id == QString::fromUtf8(t.id))
            return t;
    return kFeedTiposRecon[0];
}

const FeedFuentePost &feedFuente(qint64 id)
{
    return id >= 0 && id < qint64(kFeedFuentesPost.size()) ? kFeedFuentesPost[std::size_t(id)] : kFeedFuentesPost[0];
}

// Backdrop 3 gives row 2 and 9 is held at the last row, 6. Zero gives the first row as well, so a
// caller has to test for "none" before asking.
const std::array<quint32, 2> &feedGradienteFondo(qint64 fondo)
{
    return kFeedFondos[std::size_t(std::clamp<qint64>(fondo - 1, 0, 6))];
}

namespace {

bool esRelleno(const QString &publico)
{
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta");
}

} // namespace

QString feedNombreParaCopiar(const QString &nombre)
{
    return TaIdentidad::nombreParaCopiar(nombre);
}

QString feedRotuloPersona(const QString &nombre)
{
    const QString n = feedNombreParaCopiar(nombre);
    return n.isEmpty() ? QStringLiteral("esta persona") : n;
}

QString feedIniciales(const QString &nombre)
{
    // The public form has single spaces only: the shared rule's word split is the same.
    const QString publico = TaIdentidad::nombrePublico(nombre);
    return inicialesDe(esRelleno(publico) ? QString() : publico);
}

// The same text gives the same colour in every run, as the hash is computed here and has no random
// seed. "Ab" gives 65, then 65 × 31 + 98 = 2113, and 2113 % 6 = 1 picks the second colour. Keeping
// 24 bits at each step leaves the next product well inside 32 bits.
quint32 feedColorInt(const QString &s)
{
    if (s.isEmpty())
        return kFeedPaleta[0];
    quint32 h = 0;
    for (const char32_t c : s.toUcs4())
        h = (h * 31u + quint32(c)) & 0xFFFFFFu;
    return kFeedPaleta[h % 6];
}

// Zero means no usable colour was stored, and the author's name decides; posts with no name share
// the colour of "Sin nombre". A stored 0x1F7AE0 comes out as 0xFF1F7AE0.
quint32 FeedPost::colorAvatar() const
{
    // Opaque whatever the author wrote: a stored colour without its alpha would draw no disc.
    return color != 0 ? 0xFF000000u | quint32(color) : feedColorInt(autor);
}

// The first thing present wins: text, title, photo, then attachments. With none of the first
// three, one file gives its name and three give "3 archivos".
QString FeedPost::resumen() const
{
    const QString c = contenido.trimmed();
    if (!c.isEmpty())
        return c;
    if (!titulo.isEmpty())
        return titulo;
    if (!imagenUrl.isEmpty())
        return QStringLiteral("Foto");
    if (adjuntos.isEmpty())
        return QStringLiteral("Sin texto");
    if (adjuntos.size() == 1)
        return adjuntos.first().nombre;
    return QString::number(adjuntos.size()) + QStringLiteral(" archivos");
}

namespace {

constexpr LectorCampos::Claves<32> kClaves({"adjuntos", "ar", "audiencia", "autor", "autorUid", "color", "comentarios",
                                            "contenido", "editada", "esComunicado", "esReconocimiento", "falloSubida",
                                            "fijada", "fondo", "guardados", "iniciales", "imagenUrl", "lecturas",
                                            "likes", "likesNombres", "paraNombre", "paraUid", "preview", "puesto", "subiendo",
                                            "textoAlign", "textoColor", "textoFuente", "tipo", "tipoReconocimiento",
                                            "titulo", "ts"});

// Only the keys count, whatever their values. Sorting gives the same people the same list,
// independent of the map's own order.
QStringList clavesOrdenadas(const db::Value *v)
{
    QStringList r;
    if (!v || !v->isMap())
        return r;
    r.reserve(qsizetype(v->mapValue().size()));
    for (const auto &[k, valor] : v->mapValue())
        r.append(qtexto(k));
    std::sort(r.begin(), r.end());
    return r;
}

// An ARGB value: a number outside 32 bits is no colour at all.
std::optional<qint64> argb(const db::Value *v)
{
    const std::optional<qint64> n = entero(v);
    // Negative numbers are refused too, so a colour saved as a signed 32-bit integer, such as -1
    // for opaque white, counts as missing.
    if (n && *n >= 0 && *n <= qint64(0xFFFFFFFF))
        return n;
    return std::nullopt;
}

// A preview is a thumbnail of a few dozen pixels in base64: a longer text, one that is no picture
// or one whose header says it is larger than 256 pixels a side is none (the card would decode it
// whole on the GUI thread: a 9 KB PNG of 1,500 × 1,500 pixels took 24 ms). Only the header is read.
QString previaAcotada(QString base64)
{
    // Measured before decoding: 16384 base64 characters are at most 12288 bytes, which bounds the
    // work done for each post.
    if (base64.isEmpty() || base64.size() > 16384)
        return {};
    QByteArray datos = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buf(&datos);
    buf.open(QIODevice::ReadOnly);
    QImageReader lector(&buf);
    const QSize lado = lector.size();
    if (!lado.isValid() || lado.isEmpty() || lado.width() > 256 || lado.height() > 256)
        return {};
    return base64;
}

} // namespace

FeedPost feedMapearPost(const QString &id, const db::Value &datos)
{
    const auto c = kClaves.leer(datos);
    const auto txt = [&](int i) { return texto(c[i]).value_or(QString()); };
    const auto si = [&](int i) { return booleano(c[i]).value_or(false); };
    FeedPost p;
    p.id = id;
    if (const db::Value *l = c[kClaves.de("likes")]; l && l->isMap())
        for (const auto &[uid, v] : l->mapValue())
            p.likes.insert(qtexto(uid), v.isString() ? qtexto(v.stringValue()) : QStringLiteral("❤️"));
    // Has to follow the likes: a name is kept only for someone whose like is there, so one left
    // behind by a withdrawn like never shows.
    if (const db::Value *l = c[kClaves.de("likesNombres")]; l && l->isMap())
        for (const auto &[uid, v] : l->mapValue())
            if (v.isString() && p.likes.contains(qtexto(uid)))
                p.likesNombres.insert(qtexto(uid), feedNombreParaCopiar(qtexto(v.stringValue())));
    p.guardados = clavesOrdenadas(c[kClaves.de("guardados")]);
    p.lecturas = clavesOrdenadas(c[kClaves.de("lecturas")]);
    p.esComunicado = si(kClaves.de("esComunicado"));
    p.autorReal = feedNombreParaCopiar(txt(kClaves.de("autor")));
    p.autor = p.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : p.autorReal;
    if (const db::Value *a = c[kClaves.de("audiencia")]; a && a->isMap()) {
        if (const std::optional<QStringList> uids = listaTextos(a->get("uids")))
            for (const QString &u : *uids)
                if (!u.isEmpty() && !p.audienciaUids.contains(u))
                    p.audienciaUids.append(u);
        p.audienciaTipo = texto(a->get("tipo")).value_or(QStringLiteral("todos"));
    }
    p.autorUid = txt(kClaves.de("autorUid"));
    p.puesto = txt(kClaves.de("puesto"));
    p.iniciales = texto(c[kClaves.de("iniciales")]).value_or(feedIniciales(p.autorReal));
    p.color = argb(c[kClaves.de("color")]).value_or(0);
    p.contenido = txt(kClaves.de("contenido"));
    p.titulo = txt(kClaves.de("titulo"));
    p.imagenUrl = txt(kClaves.de("imagenUrl"));
    // Photos show only from the app's own storage: one at any other address is never fetched
    // (every colleague's app would ask that host for it) and shows as a link under the text.
    if (!p.imagenUrl.isEmpty() && !TaFiltroURL::archivo(p.imagenUrl)) {
        p.contenido = p.contenido.isEmpty() ? p.imagenUrl : p.contenido + QStringLiteral("\n\n") + p.imagenUrl;
        // Cleared once the address is in the text, so resumen() and other readers of imagenUrl see
        // a post without a photo.
        p.imagenUrl.clear();
    }
    p.preview = previaAcotada(txt(kClaves.de("preview")));
    // A ratio that is not a positive finite number would break the photo's layout.
    if (const std::optional<double> ar = doble(c[kClaves.de("ar")]); ar && *ar > 0)
        p.ar = *ar;
    p.ts = fecha(c[kClaves.de("ts")]);
    p.fijada = si(kClaves.de("fijada"));
    // Needs esComunicado, read above: a post without a tipo but with that flag still counts as a
    // "comunicado".
    p.tipo = texto(c[kClaves.de("tipo")]).value_or(p.esComunicado ? QStringLiteral("comunicado") : QStringLiteral("normal"));
    p.esReconocimiento = si(kClaves.de("esReconocimiento"));
    p.tipoReconocimiento = txt(kClaves.de("tipoReconocimiento"));
    p.paraUid = txt(kClaves.de("paraUid"));
    p.paraNombre = TaIdentidad::nombreParaCopiar(texto(c[kClaves.de("paraNombre")]));
    p.editada = si(kClaves.de("editada"));
    p.subiendo = si(kClaves.de("subiendo"));
    p.falloSubida = si(kClaves.de("falloSubida"));
    // fondo and textoFuente are kept as stored, even out of range; feedGradienteFondo() and
    // feedFuente() bring them into their tables when asked.
    p.fondo = entero(c[kClaves.de("fondo")]).value_or(0);
    p.textoFuente = entero(c[kClaves.de("textoFuente")]).value_or(0);
    p.textoColor = argb(c[kClaves.de("textoColor")]).value_or(0xFFFFFFFF);
    p.textoAlign = entero(c[kClaves.de("textoAlign")]).value_or(2);
    // Any other number is centred like a missing one: 5 becomes 2, while 0 and 1 stay.
    if (p.textoAlign < 0 || p.textoAlign > 2)
        p.textoAlign = 2;
    // A count below zero (a counter moved twice) shows as none.
    p.comentarios = std::max<qint64>(0, entero(c[kClaves.de("comentarios")]).value_or(0));
    p.adjuntos = feedLeerAdjuntos(c[kClaves.de("adjuntos")]);
    return p;
}

// The derived properties of a message; the mapper is in MensajeMapeo.cpp.
#include "model/mensajes/Mensaje.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// UTF-16 units reordered so that comparing them compares code points:
// surrogates (U+D800-DFFF) sort after U+E000-FFFF.
char16_t ordenEscalar(char16_t c)
{
    // U+E000-FFFF moves down to D800-F7FF and the surrogates move up to F800-FFFF, so the two
    // ranges trade places without overlapping. This test comes first so that the next one sees
    // surrogates only.
    if (c >= 0xE000)
        return char16_t(c - 0x800);
    if (c >= 0xD800)
        return char16_t(c + 0x2000);
    return c;
}

// Example: U+FF01 against U+1F600, whose first unit is D83D. Raw units would put the emoji first;
// here they become F701 and F83D, so U+FF01 comes first, as its code point demands. When one text
// is the start of the other, the shorter goes first.
bool menorPorEscalares(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = ordenEscalar(a.at(i).unicode());
        const char16_t y = ordenEscalar(b.at(i).unicode());
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// The first `n` characters (grapheme clusters), or none when the text has
// at most `n`.
std::optional<QString> cortarCaracteres(const QString &s, int n)
{
    // Remembers the n-th boundary but cuts only after finding one more, so with n 40 a text of
    // exactly 40 characters gives none and one of 41 gives its first 40. The walk ends there,
    // however long the text. `n` must be at least 1, or `corte` is never set.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype corte = -1;
    int cuenta = 0;
    while (f.toNextBoundary() >= 0) {
        ++cuenta;
        if (cuenta == n)
            corte = f.position();
        if (cuenta > n)
            return s.left(corte);
    }
    return std::nullopt;
}

} // namespace

bool Mensaje::esMedia() const
{
    return tipo == QLatin1String("imagen") || tipo == QLatin1String("galeria") || tipo == QLatin1String("video")
        || tipo == QLatin1String("audio") || tipo == QLatin1String("archivo");
}

QString Mensaje::claveCard() const
{
    if (eliminado)
        return {};
    if (tipo == QLatin1String("encuesta") || tipo == QLatin1String("evento"))
        return tipo;
    // The record's own kind wins over the converted one, and "tarea" stands in when neither is
    // stored, so a live record message always has a card.
    if (tipo == QLatin1String("registro")) {
        if (!registro.isEmpty())
            return registro;
        if (!registroTipo.isEmpty())
            return registroTipo;
        return QStringLiteral("tarea");
    }
    // A converted text message shows as the card of its record; an unconverted one has an empty
    // registroTipo and so no card.
    if (tipo == QLatin1String("texto"))
        return registroTipo;
    return {};
}

bool Mensaje::badgeConvertido() const
{
    // An "imagen" with registroTipo "tarea" has no card and gets the badge; a "texto" with it gets
    // the card instead. The check on `eliminado` is needed because claveCard() is also empty for
    // deleted messages.
    return !registroTipo.isEmpty() && claveCard().isEmpty() && !eliminado;
}

QString Mensaje::tituloRegistro(const TaLimpiadorTitulo &limpio) const
{
    // An empty cleaner is allowed: then only the white space is collapsed and any markup stays.
    auto limpiar = [&](const QString &s) { return limpio ? limpio(s) : s.simplified(); };
    const QString t = limpiar(texto);
    // The text, such as a photo's caption, wins over the name of the kind.
    if (!t.isEmpty())
        return t;
    if (tipo == QLatin1String("imagen"))
        return QStringLiteral("Foto");
    if (tipo == QLatin1String("galeria"))
        return QStringLiteral("Fotos");
    if (tipo == QLatin1String("video"))
        return QStringLiteral("Video");
    if (tipo == QLatin1String("audio")) {
        const QString tr = limpiar(transcripcion);
        return tr.isEmpty() ? QStringLiteral("Nota de voz") : tr;
    }
    if (tipo == QLatin1String("archivo"))
        return nombreArchivo.isEmpty() ? QStringLiteral("Archivo") : nombreArchivo;
    if (tipo == QLatin1String("ubicacion"))
        return QStringLiteral("Ubicación");
    if (tipo == QLatin1String("contacto"))
        return contactoNombre.isEmpty() ? QStringLiteral("Contacto") : contactoNombre;
    // Kinds without a title of their own end up empty, which puedeConvertirse reads as nothing to
    // convert.
    return {};
}

bool Mensaje::puedeConvertirse(const TaLimpiadorTitulo &limpio) const
{
    static const QStringList nunca = {QStringLiteral("registro"), QStringLiteral("encuesta"),
                                      QStringLiteral("evento"), QStringLiteral("post"), QStringLiteral("zumbido")};
    // A message that already has a registroTipo is refused, so it cannot be converted twice.
    if (nunca.contains(tipo) || !registroTipo.isEmpty() || eliminado)
        return false;
    return !tituloRegistro(limpio).isEmpty();
}

QString Mensaje::resumen() const
{
    auto o = [](const QString &a, const char *b) { return a.isEmpty() ? QString::fromUtf8(b) : a; };
    if (tipo == QLatin1String("imagen"))
        return QStringLiteral("📷 Foto");
    if (tipo == QLatin1String("galeria")) {
        // Before the images have addresses the count comes from the local lists: no images, 3
        // previews and 2 captions give "3 fotos".
        qsizetype n = imagenes.size();
        if (n == 0)
            n = std::max(previews.size(), pies.size());
        return QStringLiteral("📷 ") + QString::number(n) + QStringLiteral(" fotos");
    }
    if (tipo == QLatin1String("video"))
        return QStringLiteral("🎬 Video");
    if (tipo == QLatin1String("archivo"))
        return QStringLiteral("📄 ") + o(nombreArchivo, "Archivo");
    if (tipo == QLatin1String("audio"))
        return QStringLiteral("🎤 Nota de voz");
    if (tipo == QLatin1String("ubicacion"))
        return QStringLiteral("📍 Ubicación");
    if (tipo == QLatin1String("contacto"))
        return QStringLiteral("👤 ") + o(contactoNombre, "Contacto");
    if (tipo == QLatin1String("encuesta"))
        return QStringLiteral("📊 ") + o(pregunta, "Encuesta");
    if (tipo == QLatin1String("evento"))
        return QStringLiteral("📅 ") + o(titulo, "Evento");
    if (tipo == QLatin1String("registro"))
        return QStringLiteral("📌 ") + (titulo.isEmpty() ? texto : titulo);
    if (tipo == QLatin1String("zumbido"))
        return QStringLiteral("👋 Zumbido");
    // Kinds not named above, plain text among them, show their text.
    return o(texto, "Mensaje");
}

QString Mensaje::nombreHilo() const
{
    // Goes from the given title to the message's text and then to resumen(), so a photo without a
    // caption still names its thread. Blank titles and texts count as missing.
    const QString t = hiloTitulo.trimmed();
    if (!t.isEmpty())
        return t;
    const QString x = texto.trimmed();
    if (!x.isEmpty()) {
        if (const std::optional<QString> corto = cortarCaracteres(x, 40))
            return *corto + QStringLiteral("…");
        return x;
    }
    return resumen();
}

qint64 Mensaje::hiloNoVistos() const
{
    if (hilo < 1)
        return 0;
    // A user without an entry has seen nothing, so the whole thread is unseen.
    const qint64 visto = hiloVistoN.value(miUid, 0);
    // Saturating: both counts come from documents and may be anything.
    if (visto <= 0)
        return hilo;
    // Both numbers are positive here, so the subtraction cannot overflow: 7 replies with 3 seen
    // leave 4, and 9 seen leave 0.
    return std::max<qint64>(0, hilo - visto);
}

QMap<qint64, qint64> Mensaje::votosPorOpcion() const
{
    QMap<qint64, qint64> r;
    // Indexes are counted as stored, without a check against `opciones`, so a caller must not use
    // a key as a position unchecked.
    for (auto it = votos.cbegin(); it != votos.cend(); ++it)
        ++r[it.value()];
    return r;
}

QList<std::pair<QString, qint64>> Mensaje::conteoReacciones() const
{
    QHash<QString, qint64> cuenta;
    for (auto it = reacciones.cbegin(); it != reacciones.cend(); ++it)
        for (const QString &e : it.value())
            ++cuenta[e];
    QList<std::pair<QString, qint64>> r;
    r.reserve(cuenta.size());
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        r.append({it.key(), it.value()});
    // Hash order is arbitrary, so ties need the second key to keep the emoji from changing places
    // between calls. Each emoji occurs once in the list, so no two items compare equal.
    std::sort(r.begin(), r.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return menorPorEscalares(a.first, b.first);
    });
    return r;
}

AdjuntoPendiente Mensaje::adjuntoPendiente() const
{
    // An address or a list of images means the attachment has arrived, and upload flags left in
    // the document no longer matter.
    if (!esMedia() || !url.isEmpty() || !imagenes.isEmpty())
        return AdjuntoPendiente::ninguno;
    // Failure wins when both flags are set.
    if (falloSubida)
        return AdjuntoPendiente::fallo;
    if (subiendo)
        return AdjuntoPendiente::subiendo;
    return AdjuntoPendiente::ninguno;
}

bool Mensaje::verUnaVezAjena() const
{
    // While the signed-in user is unknown, view-once media counts as somebody else's.
    return verUnaVez && (miUid.isEmpty() || autorUid != miUid);
}

MensajeCompartido::MensajeCompartido()
{
    // Default handles share one empty record instead of allocating each. The static keeps its own
    // reference, so editar() always finds the record shared and copies it, and the common empty
    // one is never written.
    static const std::shared_ptr<Mensaje> vacio = std::make_shared<Mensaje>();
    m_d = vacio;
}

Mensaje &MensajeCompartido::editar()
{
    // The returned reference is for immediate use: once this handle is copied, writing through an
    // older reference would change the copy too.
    if (m_d.use_count() > 1)
        m_d = std::make_shared<Mensaje>(*m_d);
    return *m_d;
}

QList<Mensaje> taMensajes(const QList<MensajeCompartido> &lista)
{
    QList<Mensaje> r;
    r.reserve(lista.size());
    for (const MensajeCompartido &m : lista)
        r.append(*m);
    return r;
}

QList<MensajeCompartido> taCompartidos(const QList<Mensaje> &lista)
{
    QList<MensajeCompartido> r;
    r.reserve(lista.size());
    // Each message gets a new record, so the results equal the originals but mismo() is false
    // between them.
    for (const Mensaje &m : lista)
        r.append(MensajeCompartido(m));
    return r;
}

void taCompartirAutores(Mensaje &m, QSet<QString> &vistos)
{
    const auto compartir = [&vistos](QString &t) {
        // insert() returns the element already in the set when there is an equal one; assigning it
        // back makes `t` share that string's data and lets its own go.
        if (!t.isEmpty())
            t = *vistos.insert(t);
    };
    compartir(m.autorUid);
    compartir(m.autorNombre);
    if (m.cita && !m.cita->autor.isEmpty()) {
        const QString &unico = *vistos.insert(m.cita->autor);
        // The quote is opened for editing only if its string is not yet the shared copy, so a
        // repeated pass leaves it alone.
        if (!unico.isSharedWith(m.cita->autor))
            m.cita.editar().autor = unico;
    }
}

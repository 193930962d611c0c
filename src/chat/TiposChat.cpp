/*
 * Maps the file groups and document orders to texts and back, finds the web links in messages and
 * builds emoji groups from code point ranges. The lookups from text compare against the forward
 * functions, so each name is written once.
 */
#include "chat/TiposChat.h"

#include "theme/texto/TaMotorFormato.h"

#include <unicode/uchar.h>

const QList<GrupoArchivoChat> &todosGruposArchivoChat()
{
    // `grupoArchivoChatDeTexto` searches this list, so a group left out of it could be named but
    // not read back.
    static const QList<GrupoArchivoChat> todos{GrupoArchivoChat::medios, GrupoArchivoChat::documentos,
                                               GrupoArchivoChat::audios, GrupoArchivoChat::ubicaciones};
    return todos;
}

QString textoGrupoArchivoChat(GrupoArchivoChat g)
{
    switch (g) {
    case GrupoArchivoChat::medios: return QStringLiteral("medios");
    case GrupoArchivoChat::documentos: return QStringLiteral("documentos");
    case GrupoArchivoChat::audios: return QStringLiteral("audios");
    case GrupoArchivoChat::ubicaciones: return QStringLiteral("ubicaciones");
    }
    return {};
}

// The match is exact, case included; an unknown or empty text gives none.
std::optional<GrupoArchivoChat> grupoArchivoChatDeTexto(const QString &texto)
{
    for (GrupoArchivoChat g : todosGruposArchivoChat()) {
        if (textoGrupoArchivoChat(g) == texto)
            return g;
    }
    return std::nullopt;
}

TaColor colorGrupoArchivoChat(GrupoArchivoChat g)
{
    switch (g) {
    case GrupoArchivoChat::medios: return TaColor::azul();
    case GrupoArchivoChat::documentos: return TaColor::morado();
    case GrupoArchivoChat::audios: return TaColor::cian();
    case GrupoArchivoChat::ubicaciones: return TaColor::verde();
    }
    return {};
}

QList<EnlaceChat> TaEnlacesChat::en(const QString &texto)
{
    QList<EnlaceChat> r;
    // Spares the engine's search for texts without a dot, which also means that a link to a
    // dotless host is not found.
    if (!texto.contains(QLatin1Char('.')))
        return r;
    // The formatting engine's own finder of loose links stands as the detector.
    for (const auto &[ini, fin] : TaMotorFormato::coincidenciasDeEnlace(texto)) {
        const QString bruto = texto.mid(ini, fin - ini);
        // `fromUserInput` gives a bare host name an http scheme, so it passes the check below;
        // `bruto` keeps what was typed.
        const QUrl url = QUrl::fromUserInput(bruto);
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || (esquema != QLatin1String("https") && esquema != QLatin1String("http")))
            continue;
        // Something like "ana@" before a host parses as a user name, so such a match is not listed
        // as a link.
        if (url.host().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
            continue;
        r.append({bruto, url});
    }
    return r;
}

int TaEnlacesChat::contar(const QList<MensajeCompartido> &mensajes)
{
    // Repeated links count each time they appear, within a message or across several.
    int n = 0;
    for (const Mensaje &m : mensajes) {
        if (!m.eliminado && !m.texto.isEmpty())
            n += int(en(m.texto).size());
    }
    return n;
}

TaGrupoEmoji::TaGrupoEmoji(QString id_, QString simbolo_, const QList<Rango> &rangos)
    : id(std::move(id_)), simbolo(std::move(simbolo_))
{
    for (const Rango &r : rangos) {
        // Both ends are included, and the 64-bit counter lets a range ending at the largest 32-bit
        // value finish instead of wrapping to zero.
        for (quint64 cp = r.desde; cp <= r.hasta; ++cp) {
            // Surrogates and values past 0x10FFFF are not characters, so they are skipped before
            // the conversion.
            if ((cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0x110000)
                continue;
            const auto c = UChar32(cp);
            if (!u_hasBinaryProperty(c, UCHAR_EMOJI))
                continue;
            QString e = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            // Characters shown as text by default, such as U+2764, need the variation selector to
            // appear as emoji; U+1F600 does not and stays a single code point.
            if (!u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION))
                e.append(QChar(0xFE0F));
            emojis.append(e);
        }
    }
}

QString textoOrdenDoc(OrdenDoc o)
{
    switch (o) {
    case OrdenDoc::nombre: return QStringLiteral("Nombre");
    case OrdenDoc::tamano: return QStringLiteral("Tamaño");
    case OrdenDoc::fecha: return QStringLiteral("Fecha");
    }
    return {};
}

std::optional<OrdenDoc> ordenDocDeTexto(const QString &texto)
{
    // This list is separate from the enum: a new order must be added here as well to be read back.
    for (OrdenDoc o : {OrdenDoc::nombre, OrdenDoc::tamano, OrdenDoc::fecha}) {
        if (textoOrdenDoc(o) == texto)
            return o;
    }
    return std::nullopt;
}

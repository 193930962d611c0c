/*
 * Converts attachments between their stored form, a finished upload and what a row shows. Reading
 * accepts a list of bare links or a list of maps, and writing produces maps, so an older list
 * takes the newer form once it is saved again. The kind word held in each attachment drives the
 * family, and the family in turn picks the symbol. Nothing here keeps state between calls.
 */
#include "company/comun/AdjuntoEmp.h"

#include "model/LectorCampos.h"
#include "platform/db/Value.h"

#include <QLocale>

namespace {
std::string s(const QString &q) { return q.toStdString(); }
} // namespace

QString Dialecto::palabra(DialectoAdjunto d, TipoMedio t)
{
    // The wiki has two words, so video and audio are both written as "archivo" and read back as
    // plain files.
    if (d == DialectoAdjunto::wiki)
        return t == TipoMedio::imagen ? QStringLiteral("imagen") : QStringLiteral("archivo");
    return TipoMedios::palabraAdjunto(t);
}

QList<AdjuntoEmp> AdjuntoEmp::lista(const db::Value *v, const QString &prefijoId)
{
    QList<AdjuntoEmp> r;
    if (!v || !v->isArray() || v->arrayValue().empty())
        return r;
    const db::Array &lista = v->arrayValue();
    const QString base = prefijoId + QStringLiteral("_adj");
    const QString porOmision = QStringLiteral("Adjunto ");
    // One entry that is not a text makes the whole list read as maps, and bare texts in it are
    // then skipped. A text followed by a map with a "url" gives one attachment, with the id ending
    // in "_adj1" and the default name "Adjunto 2".
    bool soloTextos = true;
    for (const db::Value &e : lista)
        soloTextos = soloTextos && e.isString();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const db::Value &e = lista[i];
        const QString n = QString::number(i);
        if (soloTextos) {
            const QString url = LectorCampos::qtexto(e.stringValue());
            if (url.isEmpty())
                continue;
            AdjuntoEmp a;
            a.id = base + n;
            a.tipo = QStringLiteral("imagen");
            a.url = url;
            a.nombre = porOmision + QString::number(i + 1);
            r.append(std::move(a));
            continue;
        }
        if (!e.isMap())
            continue;
        const std::optional<QString> url = LectorCampos::textoNoVacio(e.get("url"));
        if (!url)
            continue;
        AdjuntoEmp a;
        a.id = base + n;
        a.url = *url;
        a.tipo = LectorCampos::texto(e.get("tipo")).value_or(QStringLiteral("archivo"));
        a.nombre = LectorCampos::texto(e.get("nombre")).value_or(porOmision + QString::number(i + 1));
        a.tam = LectorCampos::entero(e.get("tam")).value_or(0);
        a.dur = LectorCampos::entero(e.get("dur"));
        a.ar = LectorCampos::doble(e.get("ar"));
        a.preview = LectorCampos::texto(e.get("preview"));
        r.append(std::move(a));
    }
    return r;
}

AdjuntoEmp AdjuntoEmp::subido(const MedioSubido &m, const QString &respaldoNombre, DialectoAdjunto d)
{
    AdjuntoEmp a;
    // An upload has no position in a stored list yet, so its storage path tells it apart, for
    // example when the queue removes it by id.
    a.id = m.rutaStorage;
    a.tipo = Dialecto::palabra(d, m.tipo);
    a.url = m.url;
    a.nombre = m.nombre && !m.nombre->isEmpty() ? *m.nombre : respaldoNombre;
    a.tam = m.tamano;
    // For the wiki these three stay unset, and mapa then leaves their keys out.
    if (d == DialectoAdjunto::solicitud) {
        if (m.duracion)
            a.dur = *m.duracion;
        a.ar = m.ar;
        a.preview = m.preview;
    }
    return a;
}

db::Value AdjuntoEmp::mapa() const
{
    db::MapEntries m{{"tipo", s(tipo)}, {"url", s(url)}, {"nombre", s(nombre)}};
    // Sizes below 1 are not written, and lista gives 0 for a missing "tam". The id is left out
    // too, since lista builds it again from the position.
    if (tam >= 1)
        m.emplace_back("tam", db::Value(static_cast<long long>(tam)));
    if (dur && *dur >= 1)
        m.emplace_back("dur", db::Value(static_cast<long long>(*dur)));
    if (ar && *ar > 0)
        m.emplace_back("ar", db::Value(*ar));
    if (preview && !preview->isEmpty())
        m.emplace_back("preview", s(*preview));
    return db::Value(std::move(m));
}

std::optional<TipoMedio> AdjuntoEmp::familia() const
{
    // A link has no media family, and icono relies on this empty result to choose the link symbol.
    if (tipo == QLatin1String("enlace"))
        return std::nullopt;
    if (tipo == QLatin1String("imagen") || tipo == QLatin1String("foto"))
        return TipoMedio::imagen;
    if (tipo == QLatin1String("video"))
        return TipoMedio::video;
    if (tipo == QLatin1String("audio") || tipo == QLatin1String("voz"))
        return TipoMedio::audio;
    // An unknown kind word counts as a file, so such an attachment still gets a symbol.
    return TipoMedio::archivo;
}

QString AdjuntoEmp::icono() const
{
    const std::optional<TipoMedio> f = familia();
    if (!f)
        return QStringLiteral("link");
    switch (*f) {
    case TipoMedio::imagen: return QStringLiteral("photo.fill");
    case TipoMedio::video: return QStringLiteral("film.fill");
    case TipoMedio::audio: return QStringLiteral("waveform");
    case TipoMedio::archivo: break;
    }
    // Lower case lets "Plan.PDF" match ".pdf". The endings are compared whole, so ".docx" needs
    // its own entry beside ".doc".
    const QString n = nombre.toLower();
    auto termina = [&n](std::initializer_list<const char *> fines) {
        for (const char *f : fines)
            if (n.endsWith(QLatin1String(f)))
                return true;
        return false;
    };
    if (termina({".pdf"}))
        return QStringLiteral("doc.richtext.fill");
    if (termina({".doc", ".docx"}))
        return QStringLiteral("doc.text.fill");
    if (termina({".xls", ".xlsx", ".csv"}))
        return QStringLiteral("tablecells.fill");
    if (termina({".zip", ".rar"}))
        return QStringLiteral("archivebox.fill");
    return QStringLiteral("doc.fill");
}

QString AdjuntoEmp::subtitulo() const
{
    if (dur && *dur >= 1) {
        const auto dos = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        // Minutes are padded when hours are shown: 3675 seconds give h 1, m 61 % 60 = 1 and seg
        // 15, so "1:01:15", while 75 seconds give "1:15".
        const qint64 h = *dur / 3600, m = *dur / 60 % 60, seg = *dur % 60;
        return h > 0 ? QString::number(h) + QLatin1Char(':') + dos(m) + QLatin1Char(':') + dos(seg)
                     : QString::number(m) + QLatin1Char(':') + dos(seg);
    }
    // SI units count in thousands, so 1,500,000 bytes show as 1.5 MB, with the decimal sign of the
    // user's locale.
    if (tam >= 1)
        return QLocale().formattedDataSize(tam, 1, QLocale::DataSizeSIFormat);
    return {};
}

db::Value mapaAdjuntosEmp(const QList<AdjuntoEmp> &adjuntos)
{
    // No attachments give an empty array, which lista reads back as an empty list.
    db::Array a;
    a.reserve(std::size_t(adjuntos.size()));
    for (const AdjuntoEmp &x : adjuntos)
        a.push_back(x.mapa());
    return db::Value(std::move(a));
}

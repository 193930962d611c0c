/*
 * Builds a moderation report from a piece of feed content and writes it as one new document. The
 * excerpt source joins title and text, the excerpt rule then flattens and shortens whatever text
 * the report carries, and the write applies that rule itself, so callers hand over the raw text.
 */
#include "feed/FeedReportes.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QRegularExpression>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

Value s(const QString &t)
{
    return Value(t.toStdString());
}

// Empty text counts as blank too: the loop finds no character to object to.
bool enBlanco(const QString &t)
{
    for (QChar c : t)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

} // namespace

QString feedRecorteReporte(const QString &texto)
{
    // With Unicode properties on, \s also matches spaces such as the non-breaking one. Static, so
    // the pattern is built once.
    static const QRegularExpression kBlancos(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString unido = texto.split(kBlancos, Qt::SkipEmptyParts).join(u' ');
    bool cortado = false;
    const QString entero = taPrimerosGrafemas(unido, 280, &cortado);
    if (!cortado)
        return entero;
    // Cut again one shorter to leave room for the ellipsis: 281 graphemes become 279 plus "…", 280
    // in all, while exactly 280 stay whole.
    return taPrimerosGrafemas(unido, 279) + QChar(0x2026);
}

QString feedFuenteReportePost(const QString &titulo, const QString &contenido)
{
    QStringList partes;
    for (const QString &t : {titulo, contenido})
        if (!enBlanco(t))
            partes << t;
    return partes.join(QStringLiteral(" \u2014 "));
}

std::optional<db::Async<db::Status>> feedEscribirReporte(db::Database &db, const FeedReporte &r)
{
    // The company id becomes part of the collection path below, so it must be a valid single id
    // before any path is built.
    if (r.empresaId.isEmpty() || r.miUid.isEmpty() || !db::Path::isValidId(r.empresaId.toStdString()))
        return std::nullopt;
    db::FieldInputs campos{
        {FieldPath::field("tipo"), s(r.tipo)},
        {FieldPath::field("empresaId"), s(r.empresaId)},
        {FieldPath::field("reportadoUid"), s(r.reportadoUid)},
        {FieldPath::field("reportadoNombre"), s(TaIdentidad::nombreParaCopiar(r.reportadoReal))},
        {FieldPath::field("contenidoId"), s(r.contenidoId)},
        {FieldPath::field("contenidoPath"), s(r.contenidoPath)},
        {FieldPath::field("textoContenido"), s(feedRecorteReporte(r.texto))},
        {FieldPath::field("motivo"), s(r.motivo)},
        {FieldPath::field("reportanteUid"), s(r.miUid)},
        {FieldPath::field("reportanteNombre"), s(TaIdentidad::miNombreParaGuardar(r.miNombre))},
        {FieldPath::field("estado"), s(QStringLiteral("nuevo"))},
        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
    };
    const QString notas = r.notas.trimmed();
    // Notes are optional: blank ones leave the field out of the document instead of storing an
    // empty string.
    if (!notas.isEmpty())
        campos.emplace_back(FieldPath::field("notas"), s(taPrimerosGrafemas(notas, 500)));
    return db.collection("empresas/" + r.empresaId.toStdString() + "/reportes").document().set(campos);
}

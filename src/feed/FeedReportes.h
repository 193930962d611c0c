#pragma once
// Reports of feed content (a post, a comment, a story) to the company's moderators: one new
// document in empresas/{e}/reportes, in the shape chat message reports use (chat/hojas/
// HojaReportar.h). Filing one touches nothing else. GUI thread only.
#include "platform/cliente/Async.h"
#include "platform/db/Error.h"

#include <QString>

#include <optional>

namespace db {
class Database;
}

// Every run of white space as one space, trimmed; past 280 characters (graphemes) its first 279
// and "…".
QString feedRecorteReporte(const QString &texto);
// The post's excerpt source: its title and text, those not blank, joined by " — ".
QString feedFuenteReportePost(const QString &titulo, const QString &contenido);

struct FeedReporte {
    QString empresaId;
    QString tipo;            // "publicacion", "comentario", "historia"
    QString reportadoUid;
    QString reportadoReal;   // the content's stored author name
    QString contenidoId;
    QString contenidoPath;
    QString texto;           // before the excerpt rule
    QString motivo;
    QString notas;
    QString miUid;
    QString miNombre;
};

// Adds the report: the write's answer (the service refuses one past the rate of reports, with its
// sentence). None, and nothing written, without a company or a reporter.
std::optional<db::Async<db::Status>> feedEscribirReporte(db::Database &db, const FeedReporte &r);

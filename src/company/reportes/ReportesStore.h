#pragma once
// The open company's reports of content and people (empresas/{e}/reportes, the 200 newest by
// "ts"), live while the user administers the company: the records, those still "nuevo", an
// administrator's verdict on one, and the deletion of the one document a report points to (a
// chat message, a post, a comment or a story; never a person) before the report is closed. The
// outcome of an action is `aviso`; a failed listener is `error`. GUI thread only.
#include "company/comun/TiendaEmpresa.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Database;
class Value;
}

// One report. The mapper never fails: a missing or mistyped field takes its default, the two
// names their public form (empty for none or a placeholder), a date that is not a timestamp none.
struct ReporteEmpresa {
    QString id;
    QString tipo;
    QString motivo = QStringLiteral("otro");
    QString estado = QStringLiteral("nuevo");
    QString reportadoUid;
    QString reportadoNombre;
    QString reportanteUid;
    QString reportanteNombre;
    QString contenidoId;
    QString contenidoPath;
    QString chatId;
    QString conexionId;
    QString textoContenido;
    QString notas;
    std::optional<QDateTime> ts;
    QString resueltoPor;
    std::optional<QDateTime> resueltoTs;

    friend bool operator==(const ReporteEmpresa &, const ReporteEmpresa &) = default;
    static ReporteEmpresa mapear(const QString &id, const db::Value &datos);
};

// The path of the one document a report may delete, or none: a message of the company's chat (or
// of a chat shared through its connection; a thread's reply when the stored path is exactly
// empresas/{e}/chats/{chat}/mensajes/{msg}/hilo/{id} of this company and chat), a post, a story,
// or a comment whose stored path is exactly empresas/{e}/muro/{post}/comentarios/{id} of this company. Ids are trimmed of blanks;
// an id with a slash points to nothing.
std::optional<QString> rutaModerableReporteEmp(const ReporteEmpresa &r, const QString &empresaId);
QString etiquetaTipoReporteEmp(const QString &tipo);
QString iconoTipoReporteEmp(const QString &tipo);
QString tituloMotivoReporteEmp(const QString &motivo);
namespace EstadoReporteEmp {
// "Nuevo", "Revisado", "Descartado", "Acción tomada"; any other value as it is.
QString etiqueta(const QString &estado);
}

class ReportesStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit ReportesStore(db::Database &db, QObject *parent = nullptr);
    // Removes the listener, forgets the company (reintentar does nothing after it) and empties the
    // list; `cargando`, `error` and `aviso` stay.
    void stop() override;

    // A name field of a report as shown: its public form; empty for no text, "sin nombre", "cuenta".
    static QString copiaDeNombre(const db::Value *v);

    const QList<ReporteEmpresa> &reportes() const { return m_reportes; }
    const QList<ReporteEmpresa> &nuevos() const { return m_nuevos; }
    int total() const { return int(m_reportes.size()); }
    int cuantosNuevos() const { return int(m_nuevos.size()); }
    qint64 revision() const { return m_revision; }
    const QString &aviso() const { return m_aviso; }
    // The company listened to; empty after a stop or a start with an id not valid.
    const QString &empresaId() const { return m_ultimaEmpresa; }

    // The report's new state, in the signed-in user's name; `aviso` says `avisoExito` when the
    // write succeeds (an empty one says nothing new).
    void resolver(const ReporteEmpresa &r, const QString &estado, const QString &avisoExito);
    // Deletes the reported document (only it) and then closes the report as "accion_tomada".
    void borrarContenido(const ReporteEmpresa &r);
    // The title of the company chat a reported message was written in, read once in the background
    // and handed to `listo` (empty when the chat has none, cannot be read or the report is not a
    // message of this company); `listo` is skipped when `contexto` is gone.
    void leerTituloChat(const ReporteEmpresa &r, QObject *contexto, std::function<void(const QString &)> listo);

    // A delivery as the listener hands it (tests).
    void aplicar(QList<ReporteEmpresa> lista, const QString &error, bool conDatos);

private:
    void empezar(const QString &empresaId) override;
    void asignar(QList<ReporteEmpresa> lista);
    QList<ReporteEmpresa> m_reportes;
    QList<ReporteEmpresa> m_nuevos;
    qint64 m_revision = 0;
    QString m_aviso;
};

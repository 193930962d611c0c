#pragma once
// Reporting a chat message to the company's administrators, and the report document every
// reporting feature writes (empresas/{e}/reportes/{id}, read only by the company's admins).
// The sheet shows the message, one of six reasons and an optional note; "Enviar" adds the
// document (not awaited), closes, and says "Reporte enviado" over the window for a few seconds
// (TaAvisoBreve); "Cancelar" and Escape close without writing. Both call
// `onListo` after closing. GUI thread only.
#include "kit/HojaMensajeBase.h"
#include "model/mensajes/Mensaje.h"
#include "model/chats/Registros.h"
#include "platform/cliente/References.h"

#include <functional>
#include <optional>

class DirectorioStore;
class QButtonGroup;
class QPlainTextEdit;

namespace db {
class Database;
}

// The six reasons (model/chats/Registros.h: `id` is what `motivo` stores), in the order shown ("spam" first; the third id holds a space).
const QList<MotivoReporte> &kMotivosReporte();

struct DatosReporte {
    QString empresaId;
    QString chatId;
    QString padreId;   // a thread's reply: the message it answers
    QString miUid;
    QString miNombre;
    QString motivo = QStringLiteral("spam");
    QString notas;
};

// The author name the sheet shows and stores: the message's copy, else the directory's.
QString autorReportado(const Mensaje &m, const DirectorioStore *dir);
// The fields of a message's report: every field but `ts` (the server's time, added on writing);
// `chatId` only for a chat, `notas` only when the trimmed note is not empty (500 characters at most).
// A thread's reply (`padreId`) is named by its path under the message it answers.
db::FieldInputs camposReporte(const Mensaje &m, const DirectorioStore *dir, const DatosReporte &d);
// Adds the report (with `ts`); nothing (none) without a company or a user. The write's answer
// otherwise (the service refuses a report past the rate of reports, with its sentence).
std::optional<db::Async<db::Status>> escribirReporte(db::Database &base, const Mensaje &m, const DirectorioStore *dir,
                                                     const DatosReporte &d);

// What the report sheet shows and how it sends, for a message as for a post or a story: the
// same sheet everywhere ("Spam o engaño" chosen at opening, the reasons with their symbols).
struct ContenidoReporte {
    QString objeto;     // the sheet's object name
    QString titulo;     // "Reportar mensaje"
    QString cabecera;   // "Mensaje de Bea Gil"
    QString texto;      // what is reported, verbatim, four lines at most; not shown when empty
    QString pie;        // under the note: when reports are looked at, where to block
    // Writes the report, the note as typed: the write's answer, none when nothing was written. A
    // refusal for too many reports in a row shows its sentence over the window.
    std::function<std::optional<db::Async<db::Status>>(const QString &motivo, const QString &notas)> enviar;
    QString boton;      // the send button's label; "Enviar" when empty
};

class HojaReportar : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaReportar(const Mensaje &m, DatosReporte datos, db::Database *base, const DirectorioStore *dir,
                 std::function<void()> onListo, QWidget *parent = nullptr);
    HojaReportar(ContenidoReporte contenido, std::function<void()> onListo, QWidget *parent = nullptr);
    QString motivo() const;
    void elegirMotivo(const QString &id);
    QPlainTextEdit *campoNotas() const { return m_notas; }
    QButtonGroup *motivos() const { return m_motivos; }
    // The chosen reason's one-line explanation, under the reasons.
    class QLabel *detalleMotivo() const { return m_detalle; }

protected:
    void done(int r) override;

private:
    ContenidoReporte m_contenido;
    std::function<void()> m_onListo;
    QButtonGroup *m_motivos;
    QPlainTextEdit *m_notas;
    class QLabel *m_detalle;
    bool m_listo = false;
};

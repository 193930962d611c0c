#pragma once
// Joins a conversation screen to the window's attachment queue: files picked or dropped on the
// open chat are queued for it (with the quote being written, which is then dropped; two or more
// pictures handed over together form an album), the chat's
// queued files are shown as upload rows (name, size, state or failure, progress), and a click on
// an upload row offers what may be done with it: cancel while it waits or uploads, retry or
// discard once it failed. GUI thread only; nothing here waits.
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "media/voz/TaGrabacionVoz.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class BarraGrabacionVoz;
class ChatDetailView;
class MotorGrabacion;

class ColaAdjuntos;
class QMenu;
struct EnvioAdjunto;
struct TaSubidaEnCurso;

class SubidasConversacion : public QObject {
    Q_OBJECT
public:
    SubidasConversacion(ChatDetailView &vista, ColaAdjuntos &cola);

    // What one queued file shows: "18 KB · En espera", "… · Subiendo", "… · Publicando" or the failure.
    static TaSubidaEnCurso filaDe(const EnvioAdjunto &envio);
    // The entries offered for a queued file: "Cancelar envío", or "Reintentar" (when it may) and "Descartar".
    static QStringList accionesDe(const EnvioAdjunto &envio);
    // Runs one of them on the item `id`.
    void accion(const QString &id, const QString &etiqueta);
    // The menu for the upload row at `punto` of the list's viewport; null elsewhere. Built, not shown.
    QMenu *menuEn(QPoint punto, QWidget *padre);

    // Starts recording a voice note for the open chat: the recording bar shows above the composer;
    // its send hands the file to the queue as "Nota de voz" (a temporary copy the queue deletes),
    // its discard (or Esc) drops it. Does nothing while one is being recorded.
    void grabarNotaVoz();
    BarraGrabacionVoz *barraVoz() const { return m_barra; }
    // The alert of a recording that could not start or be sent, while it is open.
    QMessageBox *alertaVoz() const { return m_alertaVoz; }
    TaGrabadorVoz *grabador() const { return m_grabador; }
    // What records (tests give one without a microphone); none: the system's.
    std::function<std::unique_ptr<MotorGrabacion>()> fabricaMotor;
    // Where recordings are written (a private 0700 folder of the app's data).
    static QString carpetaGrabaciones();
    // The folder the next recording uses (carpetaGrabaciones() unless set; tests give their own).
    QString carpetaVoz = carpetaGrabaciones();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void encolar(const QString &chatId, const QStringList &rutas);
    void mostrar();
    std::optional<QString> idEn(QPoint punto) const;

    ChatDetailView &m_vista;
    void cerrarGrabacion();
    void enviarNotaVoz();
    void avisarProblemaVoz();

    QPointer<ColaAdjuntos> m_cola;
    QPointer<TaGrabadorVoz> m_grabador;
    QPointer<BarraGrabacionVoz> m_barra;
    QPointer<QMessageBox> m_alertaVoz;
    QString m_chatGrabacion;   // the chat the note is recorded for
};

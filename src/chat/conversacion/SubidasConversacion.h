#pragma once
// Joins a conversation screen to the window's attachment queue: files picked or dropped on the
// open chat are queued for it (with the quote being written, which is then dropped), the chat's
// queued files are shown as upload rows (name, size, state or failure, progress), and a click on
// an upload row offers what may be done with it: cancel while it waits or uploads, retry or
// discard once it failed. GUI thread only; nothing here waits.
#include <QObject>
#include <QPointer>

#include <optional>

class ChatDetailView;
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

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void encolar(const QString &chatId, const QStringList &rutas);
    void mostrar();
    std::optional<QString> idEn(QPoint punto) const;

    ChatDetailView &m_vista;
    QPointer<ColaAdjuntos> m_cola;
};

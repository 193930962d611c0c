#pragma once
// Closing a record from its card in a chat: the sheet finds the record behind the card (through
// the shared RegistrosChat), decides whether the signed-in user may close it, and then shows the
// record's closing form, completes it at once, or explains why nothing can be done.
//
// One sheet for the three kinds, chosen by the card's record kind: "compromiso" ("Marcar como
// cumplido"), "solicitud" ("Marcar realizada"), anything else a task ("Completar tarea"). Phases:
// buscando → listo (the form), aviso (title, detail, symbol), hecha (tasks: completed from here)
// or noEncontrada. Commitments and requests decide from the document read once. A task the
// document says is done, or is not the user's to complete, is told so at once; otherwise the task
// is taken from a task store the sheet starts for the company (and stops when it goes), waiting
// up to `esperaMs` for it to show up there. A task that asks for a delivery is delivered in the
// work area's delivery sheet (comment and evidence files), shown in place of the frame: the app
// registers its maker (fabricaEntrega) and the sheet writes what it hands back through its task
// store; with none registered (the chat built without the work views) a plain comment form
// stands in. Every framed phase has one button that closes the
// sheet ("Cancelar" while searching, "Listo" once completed, "Cerrar" otherwise); Escape closes
// in every phase. Writes are sent without waiting; the sheet closes at once. GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "platform/db/Value.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class RegistrosChat;
class TareasStore;
struct Tarea;
struct MedioTarea;

namespace db {
class Database;
}

enum class FaseCierre { listo, aviso, hecha, buscando, noEncontrada };

struct EntradaCierre {
    Mensaje mensaje;
    QString empresaId;
    QString chatId;
    QString miUid;
    QString miNombre;
    bool esAdminSolicitudes = false; // holds the permission to approve requests
    int esperaMs = 4000;             // tasks: how long to wait for the task store
};

class HojaCierreRegistro : public QDialog {
    Q_OBJECT
public:
    HojaCierreRegistro(db::Database &db, RegistrosChat &registros, EntradaCierre entrada, QWidget *parent = nullptr);
    ~HojaCierreRegistro() override;

    // "tarea", "compromiso" or "solicitud".
    const QString &tipo() const { return m_tipo; }
    static QString tituloDe(const QString &tipo);

    // The delivery sheet of a task: made for the task and company, it hands back the comment and
    // the evidence (or cancels) and is shown inside this sheet.
    using CompletarEntrega = std::function<void(const QString &comentario, const QList<MedioTarea> &evidencias)>;
    using FabricaEntrega =
        std::function<QWidget *(const Tarea &tarea, const QString &empresaId, CompletarEntrega completar, std::function<void()> cancelar)>;
    static FabricaEntrega &fabricaEntrega();
    // The delivery sheet shown (null when none).
    QWidget *entrega() const { return m_entrega; }
    FaseCierre fase() const { return m_fase; }
    QString tituloAviso() const;
    QString detalleAviso() const;
    QString simboloAviso() const;
    QPushButton *botonMarco() const { return m_boton; }
    QPushButton *botonCerrarRegistro() const { return m_confirmar; }
    QPlainTextEdit *campoNota() const { return m_nota; }
    QLineEdit *campoEvidencia() const { return m_evidencia; }

signals:
    void faseCambio(FaseCierre fase);

private:
    QCoro::Task<> arrancar();
    void mostrarEntrega();
    void decidirTarea();
    void ponerFase(FaseCierre f, const QString &titulo = {}, const QString &detalle = {}, const QString &simbolo = {});
    void confirmar();

    db::Database &m_db;
    RegistrosChat &m_registros;
    EntradaCierre m_in;
    QString m_tipo;
    FaseCierre m_fase = FaseCierre::buscando;
    QString m_titulo, m_detalle, m_simbolo;
    // The record once found.
    QString m_ruta;
    db::Value m_datos;
    // Tasks.
    std::unique_ptr<TareasStore> m_tareas;
    std::optional<QString> m_tareaId;
    bool m_esperando = false;
    bool m_hechaEnDoc = false;
    bool m_meToca = false;
    std::shared_ptr<Tarea> m_tarea;

    QStackedWidget *m_paginas;
    QLabel *m_tituloMarco;
    QWidget *m_entrega = nullptr;
    QLabel *m_buscando;
    QLabel *m_avisoTitulo;
    QLabel *m_avisoDetalle;
    QLabel *m_avisoSimbolo;
    QPlainTextEdit *m_nota;
    QLineEdit *m_evidencia;
    QPushButton *m_boton;
    QPushButton *m_cancelarForm;
    QPushButton *m_confirmar;
};

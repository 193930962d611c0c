#pragma once
// The desktop notices of one signed-in window: the notification service on the given bus and the
// inbox store (AjustesAvisosStore) for the window's user, tied to the window's model:
//  - a notice of what the active window shows opened (MainSplitModelo::aLaVista: the chat on
//    screen, the selected task, post, request or record, the spaces pane…) is not shown;
//  - what the active window opens withdraws its notices, every one of that item;
//  - a notice's action opens its item (MainSplitModelo::abrirDestino, switching company when
//    it is another of the user's) and brings the window up;
//  - an approved join request brings its company into the company list at once;
//  - a company that leaves his list (given "Dar de baja", or left elsewhere) takes its notices
//    off the desktop; one of them clicked all the same says in the window that it is not his;
//  - a notification service that comes up after the window reads the inbox again, so what
//    waited unseen is shown as a backlog.
// Made by the root view with every account's window and a child of it, so a sign-out or an
// account switch ends it (and withdraws what it showed). GUI thread only.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

namespace db {
class Database;
}
class AjustesAvisosStore;
class AvisosEscritorio;
class MainSplitModelo;
class TaCacheImagenes;
class WorkspaceModel;
class QWidget;

class TaAvisosVentana : public QObject {
    Q_OBJECT
public:
    // Everything must outlive this object; `ventana` is brought up by a notice's action and is
    // the parent.
    TaAvisosVentana(db::Database &db, MainSplitModelo &modelo, WorkspaceModel &ws, QDBusConnection bus,
                    QWidget *ventana, TaCacheImagenes *cache = nullptr);
    ~TaAvisosVentana() override;

    AjustesAvisosStore &store() { return *m_store; }
    AvisosEscritorio &escritorio() { return *m_escritorio; }

private:
    void seguir();
    void levantar();
    // The companies of the list read last: those gone from it since withdraw their notices.
    void seguirEmpresas();

    MainSplitModelo &m_modelo;
    WorkspaceModel &m_ws;
    QPointer<QWidget> m_ventana;
    std::unique_ptr<AvisosEscritorio> m_escritorio;
    std::unique_ptr<AjustesAvisosStore> m_store;
    bool m_listo = false;
    QSet<QString> m_leidos;   // what the active window showed opened at the last look
    std::optional<QSet<QString>> m_empresas;   // the ids of the last list read whole
};

#pragma once
// The screen the main window shows instead of its columns while the signed-in
// user belongs to no company. It says why (the workspace model's last load),
// offers "Reintentar" (Return), "Unirse con un enlace o un código" and
// "Cerrar sesión", and shows a preparing state while the personal space is
// being made or a retry runs. Its own membership store watches the user's
// memberships and reloads the workspace model as soon as a company appears
// (joined here, on another device, or added by someone); the store's notice
// and failure show under the panel. "Unirse con un enlace o un código" opens
// the join sheet (TaHojaUnirse) on `espacios()`, so the outcome of the
// join shows here, and emits `unirsePedido`. GUI thread only.
#include "gate/TaCallable.h"
#include "gate/TaHojaUnirse.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>

class TaEspaciosStore;
class AuthModel;
class QAbstractButton;
class QLabel;
class QStackedLayout;
class WorkspaceModel;
namespace db {
class Database;
}

class PantallaSinEspacio : public QWidget {
    Q_OBJECT
public:
    // The clients must outlive the screen.
    PantallaSinEspacio(WorkspaceModel &ws, AuthModel &auth, db::Database &db, TaCanal canal, QWidget *parent = nullptr);
    ~PantallaSinEspacio() override;

    // The description of the empty state for the model's last load.
    static QString detalle(bool noPudimosComprobar, const std::optional<QString> &errorEspacio);

    TaEspaciosStore &espacios() const { return *m_espacios; }
    bool reintentando() const { return m_reintentando; }
    bool preparando() const;

    // Loads the workspace model again for the signed-in user; nothing while
    // one retry runs, nobody is signed in or the uid is empty.
    QCoro::Task<> reintentar();
    // The join sheet chose a company to switch to: made active when the
    // model lists it, else nothing (the membership watch brings it in).
    void entrarEn(const QString &empresaId);

    QAbstractButton *botonReintentar() const { return m_reintentar; }
    QAbstractButton *botonUnirse() const { return m_unirse; }
    QAbstractButton *botonCerrarSesion() const { return m_cerrarSesion; }
    // The join sheet while it is open.
    TaHojaUnirse *hojaUnirse() const { return m_hojaUnirse; }
    void abrirUnirse();

    // The app's own sign-out (it forgets the account on this device); without it, "Cerrar
    // sesión" signs out through the auth model.
    std::function<void()> cerrarSesion;

signals:
    void unirsePedido();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void vigilar();
    void dejarDeVigilar();
    void mostrar();

    WorkspaceModel &m_ws;
    AuthModel &m_auth;
    std::unique_ptr<TaEspaciosStore> m_espacios;
    bool m_reintentando = false;
    QString m_uidVigilado;
    bool m_vigilando = false;

    QStackedLayout *m_paginas;
    QWidget *m_preparando;
    QWidget *m_vacio;
    QLabel *m_titulo;
    QWidget *m_iconoCaja;
    QWidget *m_iconoRed;
    QLabel *m_detalle;
    QLabel *m_aviso;
    QLabel *m_error;
    QAbstractButton *m_reintentar;
    QAbstractButton *m_unirse;
    QAbstractButton *m_cerrarSesion;
    QPointer<TaHojaUnirse> m_hojaUnirse;
};

#pragma once
// Redeems the join link the gate keeps (PuertaModel::invitacionInicial)
// once a user is signed in, the companies are loaded and the user's own
// identity lacks nothing. The main window owns one, with its WorkspaceModel,
// and calls canjearSiToca() when it comes into view and whenever the gate's
// link, the signed-in user, the companies' loading or the identity changes.
//
// Two roads:
//  - a link with an e-mail invitation token: the invitation is read and shown
//    on a card (`tarjeta`); the user joins from it (unirmeDesdeTarjeta) and the
//    outcome is shown when the card closes (alCerrarTarjeta);
//  - a link with a company @handle or a join code: a link can come from
//    anywhere, so nothing is joined before the user says so: the model raises
//    `confirmacion` (the handle or code) and joins on confirmarUnion(). A link
//    to a company the user is in already asks nothing: that company becomes
//    the active one.
// Outcomes become `aviso`. Its own membership store runs only for one join.
// GUI thread only.
#include "gate/TaEspaciosStore.h"
#include "gate/PuertaModel.h"
#include "model/sesion/Empresa.h"
#include "platform/base/Poner.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

class TaIdentidadModelo;
class WorkspaceModel;

// A join by handle or code that waits for the user's yes.
struct TaConfirmacionUnion {
    QString enlace;   // the join text as received
    QString handle;   // what it names: a company handle…
    QString codigo;   // …or a join code
    friend bool operator==(const TaConfirmacionUnion &, const TaConfirmacionUnion &) = default;
};

class TaInvitacionPorEnlaceModelo : public QObject {
    Q_OBJECT
public:
    // Everything must outlive the model.
    TaInvitacionPorEnlaceModelo(WorkspaceModel &ws, PuertaModel &puerta, TaIdentidadModelo &identidad,
                                db::Database &db, TaCanal canal, QObject *parent = nullptr);

    bool canjeando() const { return m_canjeando; }
    const std::optional<PuertaAviso> &aviso() const { return m_aviso; }
    const std::optional<TaTarjetaInvitacion> &tarjeta() const { return m_tarjeta; }
    const std::optional<TaConfirmacionUnion> &confirmacion() const { return m_confirmacion; }
    bool unidoDesdeTarjeta() const { return m_unidoDesdeTarjeta; }
    const QString &uidTarjeta() const { return m_uidTarjeta; }
    const std::optional<QString> &enlaceEnVuelo() const { return m_enlaceEnVuelo; }

    // The alert was closed.
    void cerrarAviso();

    // Tries to redeem; returns at once when nothing is due. The returned task
    // ends when this try has finished (callers may drop it).
    QCoro::Task<> canjearSiToca();
    // The card's join: none when joined, else the sentence to show in it.
    QCoro::Task<std::optional<QString>> unirmeDesdeTarjeta();
    // The card was closed by any means.
    QCoro::Task<> alCerrarTarjeta();
    // The user said yes / no to a join by handle or code.
    QCoro::Task<> confirmarUnion();
    void descartarUnion();
    // The window goes away: a link in flight goes back to the gate when the
    // identity still lacks something.
    void devolverEnlaceSiToca();

    // The identity is current and still lacks something.
    bool identidadIncompleta() const;

signals:
    void cambio();

private:
    template <class T>
    void poner(T &campo, const T &valor)
    {
        if (taPoner(campo, valor))
            emit cambio();
    }
    QString uidActual() const;
    QCoro::Task<> unirCon(QString uid, QString texto);
    QCoro::Task<> terminarCanje(QString uid);
    // The user's own company that the handle or code names (its stored "handle"
    // or "codigoInvitacion"), read from its document; none when it is none of hers.
    QCoro::Task<std::optional<Empresa>> empresaPropiaDe(TaLecturaUnirse lectura);
    void avisar(const QString &titulo, const QString &mensaje);

    WorkspaceModel &m_ws;
    PuertaModel &m_puerta;
    TaIdentidadModelo &m_identidad;
    TaCanal m_canal;
    db::Database &m_db;
    TaEspaciosStore m_espacios;

    bool m_canjeando = false;
    std::optional<PuertaAviso> m_aviso;
    std::optional<TaTarjetaInvitacion> m_tarjeta;
    std::optional<TaConfirmacionUnion> m_confirmacion;
    bool m_unidoDesdeTarjeta = false;
    QString m_uidTarjeta;
    std::optional<QString> m_enlaceEnVuelo;
};

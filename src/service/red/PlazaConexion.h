#pragma once
// The places ServidorHttp counts, by address group, and the place each connection holds in
// them. Internal to ServidorHttp (see ServidorHttp.h); everything runs on the server's thread.
#include "service/red/ConexionHttp.h"
#include "service/red/ServidorHttp.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTcpSocket;
class QTimer;

namespace service {

// One let in past a full cap is not pushed out by a newer one before this: the time for a head
// sent with the connection to be read (a burst accepted at once must not push it out unread).
constexpr qint64 kTurnoCabezaMs = 50;

class PlazaConexion;

struct ServidorHttp::Recuento {
    struct Par {
        int abiertas = 0;
        int acreditadas = 0;
        // The places each account's channels hold as his in the group (LimitesRed::
        // canalesPorCuentaYPar), by account.
        QHash<QByteArray, int> cuentas;
    };
    explicit Recuento(LimitesRed l) : limites(std::move(l)) {}
    // Whether connections that did not show who they are hold all they may, in all or of `par`:
    // one more takes a reserved slot, on a short leash.
    bool anonimasLlenas(const QByteArray &par) const
    {
        const Par p = porPar.value(par);
        return total - acreditadas >= limites.conexionesTotales - limites.reservaAcreditadas ||
               (limites.conexionesPorPar > 0 &&
                p.abiertas - p.acreditadas >= limites.conexionesPorPar - limites.reservaAcreditadasPorPar);
    }
    const LimitesRed limites;
    QHash<QByteArray, Par> porPar;
    int total = 0;
    int acreditadas = 0;
    // The connections whose place a connection that shows who it is may take, oldest first:
    // those on a reserved slot that have not shown who they are yet, and any other that has
    // shown nobody and not even finished its first request's head (a client dribbling headers
    // holds its slot no better than a silent one; a newcomer whose head is complete may take
    // these, see PlazaConexion::tomarPlaza); and channels that have not shown who they are
    // (ServidorHttp::canalAbierto), whose places go to a newcomer whose request is all in. And
    // those let in past a full cap to show it (see ServidorHttp::nuevasConexiones).
    std::vector<PlazaConexion *> cedibles;
    std::vector<PlazaConexion *> sobrantes;
    // Word that one left the room of those let in (ServidorHttp::nuevasConexiones).
    std::function<void()> salaLibre;
    // Every connection that holds a place, in the order it took it: where one let in past a full
    // cap finds, when no place above is left, one idle between requests or with a slow body
    // (PlazaConexion::cesion).
    std::vector<PlazaConexion *> contadas;

    // The accounts holding places of `par` (of every group when none, each account of each group
    // one), and the most one of them holds.
    std::pair<int, int> titulares(const QByteArray *par) const
    {
        int n = 0, mayor = 0;
        for (auto p = porPar.cbegin(); p != porPar.cend(); ++p) {
            if (par && p.key() != *par)
                continue;
            n += int(p->cuentas.size());
            for (const int c : p->cuentas)
                mayor = std::max(mayor, c);
        }
        return {n, mayor};
    }
    // The places of `par` (of every group when none) held for good by connections of no account:
    // those with the key, and the first `transferenciasAnonimasPorPar` of each group's transfers
    // that showed nobody (PlazaConexion::transferenciaDeMas). Nobody takes them, so they are no
    // account's to share.
    int guardadas(const QByteArray *par) const;
    // The fair share of `par`'s places (of all places when none, the total being what is full)
    // for each account holding some, `nueva` counting one more that holds none yet: the places
    // not held for good by connections of no account (guardadas) over the accounts, never less
    // than `cuotaMinimaPorCuenta` (LimitesRed). Those places count in neither term: counted as
    // the accounts', a few accounts beside them would each stay below a share nobody can reach,
    // and none would ever give a place up.
    int cuota(const QByteArray *par, bool nueva) const
    {
        const int plazas = (par ? limites.conexionesPorPar : limites.conexionesTotales) - guardadas(par);
        const int n = titulares(par).first + (nueva ? 1 : 0);
        return std::max(limites.cuotaMinimaPorCuenta, n > 0 ? plazas / n : plazas);
    }
    // Places accounts hold past the fair share a newcomer would count for (those it could take).
    int deMas(const QByteArray *par) const
    {
        const int c = cuota(par, true);
        int n = 0;
        for (auto p = porPar.cbegin(); p != porPar.cend(); ++p)
            if (!par || p.key() == *par)
                for (const int suyas : p->cuentas)
                    n += std::max(0, suyas - c);
        return n;
    }
};

// A connection's place in the count, held by its socket as a child: freed when the socket goes,
// whoever owns it then (a connection, or a channel's WebSocket, which drops every signal
// connection of its socket and so cannot be watched through `destroyed`). One taken from the
// reserve cuts its socket when the time to show who it is runs out. One let in past a full cap
// (`sobrante`) takes no place until it shows who it is, or its first head is complete with a
// request the endpoint takes: then it takes the place of the oldest connection that has not, on
// the reserve or still without its first request's head, or else of the oldest idle between
// requests or with a body slower than the minimum rate; by its time, with a first request that
// shows nobody and is refused on its head, with no such place left, or pushed out by a newer one
// when their room is full, it is answered as a full server answers. A channel upgrade let in so
// that finds no such place goes on to its handshake without one, and takes one when it shows who
// it is (cut by its time otherwise): channels that never do must not take each other's places.
class PlazaConexion : public QObject {
public:
    enum class Clase { libre, reservada, sobrante };

    PlazaConexion(QTcpSocket *socket, std::shared_ptr<ServidorHttp::Recuento> recuento, QByteArray par, Clase clase,
                  std::chrono::milliseconds plazo);
    ~PlazaConexion() override { soltar(); }

    const QByteArray &par() const { return m_par; }
    // Let in past a full cap to show who it is, on its way to be answered 503 unless it does; a
    // channel on its way to its handshake without a place is not.
    bool sobrante() const { return m_clase == Clase::sobrante && !m_canalSinPlaza; }
    qint64 edadMs() const { return m_desde.elapsed(); }
    bool enReserva() const { return m_clase == Clase::reservada; }

    // Its connection has read its first request's head. One below the reserve that showed nobody
    // by it keeps its place as any other. One let in past a full cap takes a place when its
    // request is one the endpoint takes (`toma`: a body to read, a channel), showing nobody: a
    // head complete at once is no slot holder's, and a stream of connections that never finish
    // theirs must not keep it out. Else it leaves the room of those let in (answered 503 next),
    // or, a channel, goes on without a place. `cuenta`: the account its request's verified token
    // showed, whose place it is then (ponerCuenta); let in past a full cap, it takes a place as a
    // channel of that account would, or waits for one.
    void cabezaLeida(ServidorHttp::Toma toma, const QByteArray &cuenta = {});

    // The request its connection reads now showed `cuenta` with a verified token, or nobody (none):
    // the place counts as that account's in its group (under LimitesRed::canalesPorCuentaYPar, past
    // which it is anybody's), or as nobody's again, on the reserve's leash if it is on the reserve.
    // Never one let in past a full cap (cabezaLeida), nor one with the key.
    void ponerCuenta(const QByteArray &cuenta);

    // Waiting with its head complete for a place to go idle (cabezaLeida).
    bool esperandoPlaza() const { return m_esperando && !m_soltada; }

    // Its first head may be in but not read yet (it came while the network thread was busy): it
    // just connected, or its socket holds a head's end. Not cut for a newer one: a client that
    // sends its head at once must not lose its place to a flood's newcomer while it waits to be
    // read. One dribbling its head a byte at a time holds no head's end.
    bool cabezaPorLeer() const;

    // Being served, having shown nobody, on no reserve: idle once answered, so a place one let in
    // past a full cap may wait for. Never a channel's.
    bool cederaAlTerminar() const;

    // A newer connection let in to show who it is takes its room: answered as a full server (a
    // channel's is cut).
    void apartar();

    // Its connection became a channel: one that has not shown who it is may give its place to a
    // newcomer whose request is complete, once its first moments (its token on the way) are past.
    void canalAbierto();

    // A channel that has not shown who it is, in its first moments: the app sends its token at
    // once, and its answer comes from the pool (a quarter of the reserve's leash, 0.5 s by
    // default). Not cut for a newcomer then, or a flood of complete requests would cut it before
    // its token is read.
    bool canalReciente() const;

    // Holding its place for a request that showed nobody, as a transfer: on its first request,
    // reading its body or writing its answer past the first moments of it (a quarter of the
    // reserve's leash, as for a new channel), since a request all in is read and answered within
    // them; past its first request, whatever it is at short of idling between requests (a next
    // head, a body, a handler, an answer), once it has held its place past those moments. What such
    // a connection holds is judged over the connection, not over its current request: one request
    // after another, each over within its first moments, the next head sent with the last piece of
    // the body before, holds a place as a steady body does. One that holds its place is long at it;
    // a newcomer that just took a place must not look like one, or the very account whose place it
    // took would take it back mid-answer (nor is a first request's handler counted, however long).
    bool transferenciaAnonima() const;
    // Showed who it is with the key: no account's, and nobody takes its place.
    bool conClave() const { return m_acreditada && !m_soltada && m_cuenta.isEmpty(); }

    // Gives the place back now (its socket may take a while to go) and cuts the connection: at
    // once, or as `como` says for one idle or with a slow body.
    void ceder(ConexionHttp::Cesion como = ConexionHttp::Cesion::ninguna);

    // What of its place one let in past a full cap may take, once none that never finished its
    // first head is left: one that showed nobody, while it idles between requests or its body
    // comes slower than the minimum rate. Never a channel's (its socket has no HTTP connection
    // any more), one that showed who it is, nor a request being served or answered.
    ConexionHttp::Cesion cesion() const;

    bool acreditar(const std::string &cuenta);

    // A full server's answer, on a connection that has not sent a whole request; cut if it does
    // not close by itself (and deleted then when nobody else owns it: `suelto`).
    static void rechazar(QTcpSocket *s, bool suelto = false);

private:
    // Whether the channels of `cuenta` hold as his all the places of the group they may
    // (LimitesRed::canalesPorCuentaYPar).
    bool alTope(const QByteArray &cuenta) const;

    // Its place is its own now, and the account's (`cuenta`, none for the key) in its group.
    void quedarse(const QByteArray &cuenta);

    // A channel of `cuenta` let in past a full cap that found no place yet asks again, as a
    // request let in waits for one to go idle (ConexionHttp::kReintentoPlaza).
    void reintentar(const QByteArray &cuenta);

    // One let in past a full cap takes a place. Of its address when that cap is full (past both
    // caps only that one makes room under both): one that shows who it is, the oldest on the
    // reserve that showed nobody, else the oldest below it that has not even finished its first
    // head or is a channel that has not shown who it is, and with the key it always gets in; a
    // channel or a request of an account (`cuenta`: its token's), else, while his account holds
    // less than its fair share of them (bajoSuCuota), what one that shows nobody would take after
    // those, and none, it does not get in (false); one that shows nobody, the oldest below the
    // reserve that has not finished its first head (or, for a request all in, a channel that
    // showed nobody), else the oldest such on the reserve (on the reserve's leash then), else the
    // oldest idle between requests, else the oldest whose body comes slower than the minimum rate
    // (see cesion; on its class), else, for a request all in, a channel or one of an account, the
    // oldest anonymous transfer (transferenciaAnonima) past the first `transferenciasAnonimasPorPar`
    // of its group, else, for a request all in (or one of an account), the newest place of the
    // account holding most past its fair share (deLaCuentaMayor), and none left, it does not get in
    // (false). Short of those transfers it never cuts another request in progress, not even one on
    // the reserve.
    bool tomarPlaza(bool acreditada, ServidorHttp::Toma toma, const QByteArray &cuenta = {});

    // The anonymous transfers on places (transferenciaAnonima: a body being read, an answer being
    // written, a connection going from one request to the next), past the first
    // `transferenciasAnonimasPorPar` of each group in the order they took their places: the oldest
    // of these (of `par` when given) goes first when nothing else is left (tomarPlaza). However
    // steadily bodies come, slowly a download is read or closely requests follow each other, they
    // hold no more of a group's places for good than that.
    static PlazaConexion *transferenciaDeMas(const ServidorHttp::Recuento &r, const QByteArray *par);

    // The fair share of the full cap's places (its group's when that is what is full) for
    // `cuenta` (none: a request that showed nobody, as an account holding nothing), and what it
    // holds of them (Recuento::cuota).
    std::pair<int, int> cuotaDe(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const;
    // Holding less than it: a complete newcomer.
    bool bajoSuCuota(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const;

    // The newest place of the account that holds most of the full cap's places (its group's when
    // that is what is full), when that account holds more than its fair share and the newcomer's
    // (`cuenta`, none for a request that showed nobody) fewer (Recuento::cuota): what a complete
    // newcomer takes when no place that showed nobody is left. Accounts that each hold their
    // share keep it; one that holds more gives it up, a place a newcomer, down to the share.
    PlazaConexion *deLaCuentaMayor(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const;

    // Leaves the room of those let in past a full cap, if it was in it: a newcomer waiting at the
    // door for the turn of the room's oldest comes in at once.
    void salirDeSala();

    // Gives its room back and stops its time: it will be answered as a full server.
    void dejar();

    ConexionHttp *conexion() const;
    void contar();
    void soltar();

    std::shared_ptr<ServidorHttp::Recuento> m_recuento;
    QByteArray m_par;
    Clase m_clase;
    bool m_acreditada = false;
    bool m_soltada = false;
    bool m_cabeza = false;   // its first request's head was read
    bool m_esperando = false;   // let in past a full cap, its head complete, waiting for a place
    bool m_canal = false;       // its connection is a channel's (canalAbierto)
    bool m_canalSinPlaza = false;   // let in past a full cap, a channel on its way to show who it is
    QElapsedTimer m_desdeCanal;
    QByteArray m_cuenta;        // the account it counts for in its group (acreditar)
    QTimer *m_plazo = nullptr;
    QTimer *m_reintento = nullptr;   // a channel of an account asking again for a place (reintentar)
    std::chrono::milliseconds m_esperaReintento = ConexionHttp::kReintentoPlaza;
    QElapsedTimer m_desde;
    QElapsedTimer m_desdePlaza;   // since it took its place (contar)
};

} // namespace service

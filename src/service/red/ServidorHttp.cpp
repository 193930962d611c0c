#include "service/red/ServidorHttp.h"

#include "service/red/ConexionHttp.h"
#include "platform/base/Registro.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace service {

namespace {
constexpr int kEsperaRechazoMs = 2000;   // a refused connection that does not close by itself
// One let in past a full cap is not pushed out by a newer one before this: the time for a head
// sent with the connection to be read (a burst accepted at once must not push it out unread).
constexpr qint64 kTurnoCabezaMs = 50;
constexpr qint64 kMirarCabeza = 16 * 1024;   // what is looked at for a head's end not read yet
}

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

QByteArray ServidorHttp::grupoDe(const QHostAddress &direccion)
{
    bool v4 = false;
    const quint32 ip4 = direccion.toIPv4Address(&v4);   // IPv4-mapped IPv6 addresses too
    if (direccion.isLoopback() || (v4 && (ip4 >> 24) == 127))
        return QByteArrayLiteral("local");
    if (v4)
        return "4:" + QByteArray::number(ip4 >> 8, 16);
    const Q_IPV6ADDR ip6 = direccion.toIPv6Address();
    return "6:" + QByteArray(reinterpret_cast<const char *>(&ip6), 8).toHex();
}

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
                  std::chrono::milliseconds plazo)
        : QObject(socket), m_recuento(std::move(recuento)), m_par(std::move(par)), m_clase(clase)
    {
        m_desde.start();
        if (clase == Clase::sobrante) {
            m_recuento->sobrantes.push_back(this);
        } else {
            contar();
            m_recuento->cedibles.push_back(this);
        }
        if (clase != Clase::libre) {
            m_plazo = new QTimer(this);
            m_plazo->setSingleShot(true);
            connect(m_plazo, &QTimer::timeout, this, [this, socket] {
                if (m_clase == Clase::sobrante && !m_canal)
                    rechazar(socket);
                else
                    socket->abort();
            });
            m_plazo->start(plazo);
        }
    }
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
    // or, a channel, goes on without a place.
    void cabezaLeida(ServidorHttp::Toma toma)
    {
        if (m_acreditada || m_soltada || (m_cabeza && !m_esperando))
            return;
        m_cabeza = true;
        const bool tomar = toma != ServidorHttp::Toma::nada;
        if (m_clase == Clase::libre) {
            std::erase(m_recuento->cedibles, this);
        } else if (m_clase == Clase::sobrante) {
            if (tomar && tomarPlaza(false, toma)) {
                m_esperando = false;
                std::erase(m_recuento->cedibles, this);
                return;
            }
            // A channel goes on to its handshake without a place: it takes one when its token
            // shows who it is (acreditar), by its time as one let in.
            if (toma == ServidorHttp::Toma::canal && m_plazo && m_plazo->isActive()) {
                m_esperando = false;
                m_canalSinPlaza = true;
                return;
            }
            // Every place it could take is serving a request that showed nobody: it waits for
            // one of them to go idle (its connection asks again), until its time runs out and it
            // is answered as a full server.
            if (tomar && m_plazo && m_plazo->isActive()) {
                m_esperando = true;
                return;
            }
            dejar();
        }
    }

    // Waiting with its head complete for a place to go idle (cabezaLeida).
    bool esperandoPlaza() const { return m_esperando && !m_soltada; }

    // Its first head may be in but not read yet (it came while the network thread was busy): it
    // just connected, or its socket holds a head's end. Not cut for a newer one: a client that
    // sends its head at once must not lose its place to a flood's newcomer while it waits to be
    // read. One dribbling its head a byte at a time holds no head's end.
    bool cabezaPorLeer() const
    {
        if (m_cabeza)
            return false;
        if (edadMs() < kTurnoCabezaMs)
            return true;
        auto *socket = qobject_cast<QTcpSocket *>(parent());
        if (!socket || socket->bytesAvailable() == 0)
            return false;
        const QByteArray llegado = socket->peek(std::min<qint64>(socket->bytesAvailable(), kMirarCabeza));
        return llegado.contains("\r\n\r\n") || llegado.contains("\n\n");
    }

    // Being served, having shown nobody, on no reserve: idle once answered, so a place one let in
    // past a full cap may wait for. Never a channel's.
    bool cederaAlTerminar() const
    {
        return !m_acreditada && !m_soltada && m_clase == Clase::libre && conexion() != nullptr;
    }

    // A newer connection let in to show who it is takes its room: answered as a full server (a
    // channel's is cut).
    void apartar()
    {
        dejar();
        if (auto *socket = qobject_cast<QTcpSocket *>(parent())) {
            if (m_canal)
                socket->abort();
            else
                rechazar(socket);
        }
    }

    // Its connection became a channel: one that has not shown who it is may give its place to a
    // newcomer whose request is complete, once its first moments (its token on the way) are past.
    void canalAbierto()
    {
        if (m_soltada || m_canal)
            return;
        m_canal = true;
        m_desdeCanal.start();
        auto &c = m_recuento->cedibles;
        if (!m_acreditada && m_clase != Clase::sobrante && std::find(c.begin(), c.end(), this) == c.end())
            c.push_back(this);
    }

    // A channel that has not shown who it is, in its first moments: the app sends its token at
    // once, and its answer comes from the pool (a quarter of the reserve's leash, 0.5 s by
    // default). Not cut for a newcomer then, or a flood of complete requests would cut it before
    // its token is read.
    bool canalReciente() const
    {
        return m_canal && m_desdeCanal.elapsed() < m_recuento->limites.esperaReserva.count() / 4;
    }

    // Reading the body of a request that showed nobody, or writing its answer, on a place, past
    // the first moments of it (a quarter of the reserve's leash, as for a new channel): a request
    // all in is read and answered within them. One that holds its place is long at it (a body
    // coming steadily, a download read slowly); a newcomer that just took a place must not look
    // like one, or the very account whose place it took would take it back mid-answer.
    bool transferenciaAnonima() const
    {
        if (m_acreditada || m_soltada || m_clase == Clase::sobrante)
            return false;
        const ConexionHttp *c = conexion();
        return c && c->msTransfiriendo() >= m_recuento->limites.esperaReserva.count() / 4;
    }
    // Showed who it is with the key: no account's, and nobody takes its place.
    bool conClave() const { return m_acreditada && !m_soltada && m_cuenta.isEmpty(); }

    // Gives the place back now (its socket may take a while to go) and cuts the connection: at
    // once, or as `como` says for one idle or with a slow body.
    void ceder(ConexionHttp::Cesion como = ConexionHttp::Cesion::ninguna)
    {
        soltar();
        if (ConexionHttp *c = conexion(); c && como != ConexionHttp::Cesion::ninguna)
            c->cortar(como);
        else if (auto *socket = qobject_cast<QTcpSocket *>(parent()))
            socket->abort();
    }

    // What of its place one let in past a full cap may take, once none that never finished its
    // first head is left: one that showed nobody, while it idles between requests or its body
    // comes slower than the minimum rate. Never a channel's (its socket has no HTTP connection
    // any more), one that showed who it is, nor a request being served or answered.
    ConexionHttp::Cesion cesion() const
    {
        if (m_acreditada || m_soltada || m_clase == Clase::sobrante)
            return ConexionHttp::Cesion::ninguna;
        const ConexionHttp *c = conexion();
        return c ? c->cesion() : ConexionHttp::Cesion::ninguna;
    }

    bool acreditar(const std::string &cuenta)
    {
        if (m_acreditada || m_soltada)
            return m_acreditada;
        const QByteArray suya = QByteArray::fromStdString(cuenta);
        // His channels already hold what they may of the group: this one stays anonymous (its
        // place may go to a newcomer; one let in past a full cap takes none, and its time cuts it).
        if (alTope(suya))
            return false;
        // Let in past a full cap with no place it may take yet (every place that showed nobody is
        // serving a request, or his account holds its fair share of the group already): it stays
        // anonymous and asks again in a moment, later each time, until its time cuts it, as a
        // refused connection waits to close. It leaves the room of those let in to show who they
        // are, which it has done: a flood of such channels does not keep the door waiting for
        // their turns. Not cut at once: a flood's channel cut the moment it is refused comes back
        // at once, and its every token is checked on the pool the group's own sign-ins and calls
        // need.
        if (m_clase == Clase::sobrante &&
            !tomarPlaza(true, m_canal ? ServidorHttp::Toma::canal : ServidorHttp::Toma::completa, suya)) {
            salirDeSala();
            reintentar(suya);
            return false;
        }
        quedarse(suya);
        return true;
    }

    // A full server's answer, on a connection that has not sent a whole request; cut if it does
    // not close by itself (and deleted then when nobody else owns it: `suelto`).
    static void rechazar(QTcpSocket *s, bool suelto = false)
    {
        const RespuestaHttp e = RespuestaHttp::json(
            503, {{"error", {{"message", "Hay demasiadas conexiones abiertas."}, {"status", "UNAVAILABLE"}}}});
        s->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                 "Content-Length: " + QByteArray::number(e.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + e.cuerpo);
        s->disconnectFromHost();
        QTimer::singleShot(kEsperaRechazoMs, s, [s, suelto] {
            s->abort();
            if (suelto)
                s->deleteLater();
        });
    }

private:
    // Whether the channels of `cuenta` hold as his all the places of the group they may
    // (LimitesRed::canalesPorCuentaYPar).
    bool alTope(const QByteArray &cuenta) const
    {
        const int tope = m_recuento->limites.canalesPorCuentaYPar;
        return !cuenta.isEmpty() && tope > 0 && m_recuento->porPar.value(m_par).cuentas.value(cuenta) >= tope;
    }

    // Its place is its own now, and the account's (`cuenta`, none for the key) in its group.
    void quedarse(const QByteArray &cuenta)
    {
        ServidorHttp::Recuento &r = *m_recuento;
        if (!cuenta.isEmpty()) {
            ++r.porPar[m_par].cuentas[cuenta];
            m_cuenta = cuenta;
        }
        m_acreditada = true;
        ++r.acreditadas;
        ++r.porPar[m_par].acreditadas;
        if (m_plazo)
            m_plazo->stop();
        std::erase(r.cedibles, this);
    }

    // A channel of `cuenta` let in past a full cap that found no place yet asks again, as a
    // request let in waits for one to go idle (ConexionHttp::kReintentoPlaza).
    void reintentar(const QByteArray &cuenta)
    {
        if (cuenta.isEmpty() || !m_plazo || !m_plazo->isActive())
            return;
        if (!m_reintento) {
            m_reintento = new QTimer(this);
            m_reintento->setSingleShot(true);
            connect(m_reintento, &QTimer::timeout, this, [this, cuenta] {
                if (m_acreditada || m_soltada || m_clase != Clase::sobrante || !m_plazo->isActive() ||
                    alTope(cuenta))
                    return;
                if (tomarPlaza(true, ServidorHttp::Toma::canal, cuenta))
                    quedarse(cuenta);
                else
                    reintentar(cuenta);
            });
        }
        m_reintento->start(std::exchange(m_esperaReintento,
                                         std::min(2 * m_esperaReintento, ConexionHttp::kReintentoPlazaMaximo)));
    }

    // One let in past a full cap takes a place. Of its address when that cap is full (past both
    // caps only that one makes room under both): one that shows who it is, the oldest on the
    // reserve that showed nobody, else the oldest below it that has not even finished its first
    // head or is a channel that has not shown who it is, and with the key it always gets in; a
    // channel of an account (`cuenta`), else, while his account holds less than its fair share of
    // them (bajoSuCuota), what one that shows nobody would take after those, and none, it does not
    // get in (false); one that shows nobody, the oldest below the reserve that has not finished its first head
    // (or, for a request all in, a channel that showed nobody), else the oldest such on the
    // reserve (on the reserve's leash then), else the oldest idle between requests, else the
    // oldest whose body comes slower than the minimum rate (see cesion; on its class), else, for a
    // request all in or a channel, the oldest transfer (a body, an answer) past the first
    // `transferenciasAnonimasPorPar` of its group that showed nobody, else, for a request all in
    // (or a channel of an account), the newest place of the account holding most past its fair
    // share (deLaCuentaMayor), and none left, it does not get in (false): it never cuts another
    // request in progress, not even one on the reserve.
    bool tomarPlaza(bool acreditada, ServidorHttp::Toma toma, const QByteArray &cuenta = {})
    {
        using Toma = ServidorHttp::Toma;
        ServidorHttp::Recuento &r = *m_recuento;
        const LimitesRed &l = r.limites;
        const bool parLleno = l.conexionesPorPar > 0 && r.porPar.value(m_par).abiertas >= l.conexionesPorPar;
        const bool totalLleno = r.total >= l.conexionesTotales;
        Clase clase = Clase::reservada;
        if (parLleno || totalLleno) {
            // One that shows nobody never cuts a request in progress, not even on the reserve; a
            // channel that showed nobody is no request yet, but only one all in takes its place
            // (a newcomer channel, as one that never shows who it is, would just take its turn).
            const auto puede = [&](const PlazaConexion *p, Clase c) {
                if (p->m_clase != c || (parLleno && p->par() != m_par) || p->cabezaPorLeer() || p->canalReciente())
                    return false;
                return acreditada || !p->m_cabeza || (p->m_canal && toma == Toma::completa);
            };
            const Clase primera = acreditada ? Clase::reservada : Clase::libre;
            const Clase segunda = acreditada ? Clase::libre : Clase::reservada;
            auto it = std::find_if(r.cedibles.begin(), r.cedibles.end(), [&](PlazaConexion *p) { return puede(p, primera); });
            clase = primera;
            if (it == r.cedibles.end()) {
                it = std::find_if(r.cedibles.begin(), r.cedibles.end(), [&](PlazaConexion *p) { return puede(p, segunda); });
                clase = segunda;
            }
            if (it != r.cedibles.end()) {
                (*it)->ceder();
            } else if (!acreditada || !cuenta.isEmpty()) {
                // A channel of an account that holds its fair share of them takes no more.
                if (acreditada && !bajoSuCuota(r, parLleno, cuenta))
                    return false;
                // Then the oldest idle between requests, then the oldest with a slow body.
                PlazaConexion *cedida = nullptr;
                for (const auto como : {ConexionHttp::Cesion::ociosa, ConexionHttp::Cesion::cuerpoLento}) {
                    it = std::find_if(r.contadas.begin(), r.contadas.end(), [&](PlazaConexion *p) {
                        return (!parLleno || p->par() == m_par) && p->cesion() == como;
                    });
                    if (it != r.contadas.end()) {
                        cedida = *it;
                        cedida->ceder(como);
                        break;
                    }
                }
                if (!cedida && (toma == Toma::completa || toma == Toma::canal)) {
                    cedida = transferenciaDeMas(r, parLleno ? &m_par : nullptr);
                    if (cedida)
                        cedida->ceder(ConexionHttp::Cesion::transferenciaDeMas);
                }
                if (cedida) {
                    clase = cedida->m_clase;
                } else if ((toma == Toma::completa || !cuenta.isEmpty()) && (cedida = deLaCuentaMayor(r, parLleno, cuenta))) {
                    cedida->ceder();
                    clase = r.anonimasLlenas(m_par) ? Clase::reservada : Clase::libre;
                } else {
                    return false;
                }
            }
        } else if (!acreditada) {
            clase = r.anonimasLlenas(m_par) ? Clase::reservada : Clase::libre;
        }
        salirDeSala();
        m_canalSinPlaza = false;
        m_clase = acreditada ? Clase::reservada : clase;
        contar();
        if (m_plazo && m_clase == Clase::reservada && !acreditada)
            m_plazo->start(l.esperaReserva);   // the reserve's leash, from now
        else if (m_plazo)
            m_plazo->stop();
        return true;
    }

    // The transfers of requests that showed nobody on places (a body being read, an answer being
    // written), past the first `transferenciasAnonimasPorPar` of each group in the order they took
    // their places: the oldest of these (of `par` when given) goes first when nothing else is
    // left (tomarPlaza). However steadily bodies come, or slowly a download is read, they hold no
    // more of a group's places for good than that.
    static PlazaConexion *transferenciaDeMas(const ServidorHttp::Recuento &r, const QByteArray *par)
    {
        const int maximo = r.limites.transferenciasAnonimasPorPar;
        if (maximo <= 0)
            return nullptr;
        QHash<QByteArray, int> porPar;
        for (PlazaConexion *p : r.contadas)
            if (p->transferenciaAnonima() && ++porPar[p->m_par] > maximo && (!par || p->m_par == *par))
                return p;
        return nullptr;
    }

    // The fair share of the full cap's places (its group's when that is what is full) for
    // `cuenta` (none: a request that showed nobody, as an account holding nothing), and what it
    // holds of them (Recuento::cuota).
    std::pair<int, int> cuotaDe(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const
    {
        const int tiene = cuenta.isEmpty() ? 0 : r.porPar.value(m_par).cuentas.value(cuenta);
        return {r.cuota(parLleno ? &m_par : nullptr, tiene == 0), tiene};
    }
    // Holding less than it: a complete newcomer.
    bool bajoSuCuota(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const
    {
        const auto [cuota, tiene] = cuotaDe(r, parLleno, cuenta);
        return tiene < cuota;
    }

    // The newest place of the account that holds most of the full cap's places (its group's when
    // that is what is full), when that account holds more than its fair share and the newcomer's
    // (`cuenta`, none for a request that showed nobody) fewer (Recuento::cuota): what a complete
    // newcomer takes when no place that showed nobody is left. Accounts that each hold their
    // share keep it; one that holds more gives it up, a place a newcomer, down to the share.
    PlazaConexion *deLaCuentaMayor(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const
    {
        const QByteArray *par = parLleno ? &m_par : nullptr;
        const auto [cuota, tiene] = cuotaDe(r, parLleno, cuenta);
        const int mayor = r.titulares(par).second;
        if (tiene >= cuota || mayor <= cuota)
            return nullptr;
        for (auto it = r.contadas.rbegin(); it != r.contadas.rend(); ++it) {
            const PlazaConexion *p = *it;
            if (!p->m_cuenta.isEmpty() && (!par || p->m_par == *par) &&
                r.porPar.value(p->m_par).cuentas.value(p->m_cuenta) == mayor)
                return *it;
        }
        return nullptr;
    }

    // Leaves the room of those let in past a full cap, if it was in it: a newcomer waiting at the
    // door for the turn of the room's oldest comes in at once.
    void salirDeSala()
    {
        if (std::erase(m_recuento->sobrantes, this) > 0 && m_recuento->salaLibre)
            m_recuento->salaLibre();
    }

    // Gives its room back and stops its time: it will be answered as a full server.
    void dejar()
    {
        soltar();
        if (m_plazo)
            m_plazo->stop();
    }

    ConexionHttp *conexion() const
    {
        QObject *socket = parent();
        return socket ? dynamic_cast<ConexionHttp *>(socket->parent()) : nullptr;
    }

    void contar()
    {
        m_recuento->contadas.push_back(this);
        ++m_recuento->total;
        ++m_recuento->porPar[m_par].abiertas;
    }

    void soltar()
    {
        if (std::exchange(m_soltada, true))
            return;
        if (m_clase == Clase::sobrante) {
            salirDeSala();
            return;
        }
        std::erase(m_recuento->cedibles, this);
        std::erase(m_recuento->contadas, this);
        --m_recuento->total;
        auto it = m_recuento->porPar.find(m_par);
        if (!m_cuenta.isEmpty()) {
            auto c = it->cuentas.find(m_cuenta);
            if (c != it->cuentas.end() && --*c <= 0)
                it->cuentas.erase(c);
        }
        if (m_acreditada) {
            --m_recuento->acreditadas;
            --it->acreditadas;
        }
        if (--it->abiertas <= 0)
            m_recuento->porPar.erase(it);
    }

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
};

int ServidorHttp::Recuento::guardadas(const QByteArray *par) const
{
    const int maximo = limites.transferenciasAnonimasPorPar;
    QHash<QByteArray, int> transferencias;
    int n = 0;
    for (const PlazaConexion *p : contadas) {
        if (par && p->par() != *par)
            continue;
        if (p->conClave() || (p->transferenciaAnonima() && (maximo <= 0 || ++transferencias[p->par()] <= maximo)))
            ++n;
    }
    return n;
}

namespace {

PlazaConexion *plazaDe(QObject *socket)
{
    if (!socket)
        return nullptr;
    // The place is a child of the TCP socket, itself the WebSocket's child for a channel.
    for (QObject *o : socket->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively))
        if (auto *p = dynamic_cast<PlazaConexion *>(o))
            return p;
    return nullptr;
}

} // namespace

bool ServidorHttp::acreditar(QObject *socket, const std::string &cuenta)
{
    PlazaConexion *p = plazaDe(socket);
    return p && p->acreditar(cuenta);
}

void ServidorHttp::cabezaLeida(QObject *socket, Toma toma)
{
    if (PlazaConexion *p = plazaDe(socket))
        p->cabezaLeida(toma);
}

void ServidorHttp::canalAbierto(QObject *socket)
{
    if (PlazaConexion *p = plazaDe(socket))
        p->canalAbierto();
}

bool ServidorHttp::sobrante(QObject *socket)
{
    const PlazaConexion *p = plazaDe(socket);
    return p && p->sobrante();
}

bool ServidorHttp::esperaPlaza(QObject *socket)
{
    const PlazaConexion *p = plazaDe(socket);
    return p && p->esperandoPlaza();
}

ServidorHttp::ServidorHttp(LimitesRed limites, QObject *parent)
    : QObject(parent), m_limites(limites), m_recuento(std::make_shared<Recuento>(limites))
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &ServidorHttp::nuevasConexiones);
    connect(&m_tcp, &QTcpServer::acceptError, this, &ServidorHttp::alFallarAceptar);
    // The room's oldest had its turn, or one of the room left it (it showed who it is, or was
    // refused): the next waiting one comes in.
    m_relojTurno.setSingleShot(true);
    connect(&m_relojTurno, &QTimer::timeout, this, [this] {
        m_turno = false;
        nuevasConexiones();
    });
    m_recuento->salaLibre = [servidor = QPointer<ServidorHttp>(this)] {
        if (servidor && servidor->m_turno)
            servidor->m_relojTurno.start(0);
    };
}

ServidorHttp::~ServidorHttp()
{
    m_tcp.close();
}

quint16 ServidorHttp::escuchar(const QHostAddress &direccion, quint16 puerto)
{
    return m_tcp.listen(direccion, puerto) ? m_tcp.serverPort() : 0;
}

void ServidorHttp::nuevasConexiones()
{
    if (m_turno)
        return;   // accepting again when the room's oldest has had its turn
    for (;;) {
        QTcpSocket *s = nullptr;
        if (!m_enEspera.empty()) {
            s = m_enEspera.front();
            m_enEspera.erase(m_enEspera.begin());
        } else if (!(s = m_tcp.nextPendingConnection())) {
            break;
        }
        if (s->state() != QAbstractSocket::ConnectedState) {
            s->deleteLater();
            continue;
        }
        const QByteArray par = grupoDe(s->peerAddress());
        Recuento &r = *m_recuento;
        const Recuento::Par delPar = r.porPar.value(par);
        const int porPar = m_limites.conexionesPorPar;
        const bool parLleno = porPar > 0 && delPar.abiertas >= porPar;
        const bool lleno = r.total >= m_limites.conexionesTotales || parLleno;
        // Full, while connections that showed nobody hold reserved slots or have not finished
        // their first head: the new one may be the app with its key, or anybody whose head comes
        // at once, which those must not keep out. It is let in to show who it is, one for each such slot it could take (of its
        // address when that cap is full). When those let in already fill that room, the oldest
        // of them makes way: a client that shows who it is sends its head at once, and a stream
        // of new connections that do not cannot keep it out by holding the room. Idle and slow
        // ones are such slots too (PlazaConexion::cesion): full of keep-alive connections that
        // sent one cheap request, or of bodies dribbled a byte a second, is not full for a sign-in.
        const auto puedeTomar = [&](const PlazaConexion *p) { return !parLleno || p->par() == par; };
        // So are those serving a request of somebody who showed nobody, idle once answered: one
        // let in with its head complete waits for them (PlazaConexion::cabezaLeida), so a flood
        // of cheap requests that keeps every place busy at one instant does not keep it out.
        // And those accounts hold past their fair share, which a complete newcomer takes
        // (PlazaConexion::deLaCuentaMayor): full of many accounts' channels is not full for one
        // more person.
        const auto cedibles =
            std::count_if(r.cedibles.begin(), r.cedibles.end(), puedeTomar) +
            std::count_if(r.contadas.begin(), r.contadas.end(), [&](const PlazaConexion *p) {
                return puedeTomar(p) && !p->enReserva() &&
                       (p->cesion() != ConexionHttp::Cesion::ninguna || p->cederaAlTerminar());
            }) +
            (lleno ? r.deMas(parLleno ? &par : nullptr) : 0);
        const bool aPrueba = lleno && cedibles > 0;
        // Of those let in, one waiting with its head complete is never pushed out by a newer one.
        const auto apartable = [&](const PlazaConexion *p) {
            return puedeTomar(p) && !p->esperandoPlaza();
        };
        if (aPrueba && std::count_if(r.sobrantes.begin(), r.sobrantes.end(), puedeTomar) >= cedibles) {
            const auto v = std::find_if(r.sobrantes.begin(), r.sobrantes.end(), apartable);
            if (v == r.sobrantes.end()) {
                // Their room is full of complete heads waiting: this one is answered as full.
                PlazaConexion::rechazar(s, true);
                connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
                continue;
            }
            PlazaConexion *vieja = *v;
            if (const qint64 falta = kTurnoCabezaMs - vieja->edadMs(); falta > 0) {
                // Its head may be in already, unread: this one and the rest wait a moment.
                m_enEspera.insert(m_enEspera.begin(), s);
                m_turno = true;
                m_relojTurno.start(std::chrono::milliseconds(falta));
                return;
            }
            vieja->apartar();
        }
        if (lleno && !aPrueba) {
            if (!m_avisoLleno.isValid() || m_avisoLleno.hasExpired(10000)) {
                m_avisoLleno.start();
                qCWarning(lcService).noquote() << QStringLiteral("Conexión rechazada: demasiadas abiertas (%1 en total).")
                                                      .arg(r.total);
            }
            PlazaConexion::rechazar(s, true);
            connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            continue;
        }
        const PlazaConexion::Clase clase = aPrueba                ? PlazaConexion::Clase::sobrante
                                           : r.anonimasLlenas(par) ? PlazaConexion::Clase::reservada
                                                                  : PlazaConexion::Clase::libre;
        new PlazaConexion(s, m_recuento, par, clase, m_limites.esperaReserva);
        new ConexionHttp(s, *this);
    }
}

void ServidorHttp::decidirAntesDelCuerpo(ConexionHttp *conexion, quint64 numero, PeticionHttp peticion,
                                         qint64 longitud,
                                         std::function<std::optional<RespuestaHttp>(PeticionHttp &, qint64)> decidir)
{
    QPointer<ConexionHttp> c(conexion);
    aparte([this, c, numero, p = std::move(peticion), longitud, decidir = std::move(decidir)]() mutable {
        verificar(p);
        std::optional<RespuestaHttp> r = decidir(p, longitud);
        QMetaObject::invokeMethod(this, [c, numero, r = std::move(r), reserva = std::move(p.reserva)]() mutable {
            if (c)
                c->alDecidir(numero, std::move(r), std::move(reserva));
        }, Qt::QueuedConnection);
    });
}

void ServidorHttp::alFallarAceptar(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::TemporaryError || m_pausado)
        return;
    // Out of descriptors the pending connection stays in the queue and the socket keeps
    // signalling: pause, and try again later instead of spinning.
    m_tcp.pauseAccepting();
    m_pausado = true;
    qCWarning(lcService).noquote() << QStringLiteral("No se pueden aceptar conexiones (%1); se reintenta en %2 ms.")
                                          .arg(m_tcp.errorString())
                                          .arg(m_limites.pausaSinDescriptores.count());
    QTimer::singleShot(m_limites.pausaSinDescriptores, this, [this] {
        m_pausado = false;
        m_tcp.resumeAccepting();
    });
}

} // namespace service

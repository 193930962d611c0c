#include "service/red/PlazaConexion.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace service {

namespace {
constexpr int kEsperaRechazoMs = 2000;   // a refused connection that does not close by itself
constexpr qint64 kMirarCabeza = 16 * 1024;   // what is looked at for a head's end not read yet
}

PlazaConexion::PlazaConexion(QTcpSocket *socket, std::shared_ptr<ServidorHttp::Recuento> recuento, QByteArray par,
                             Clase clase, std::chrono::milliseconds plazo)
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

void PlazaConexion::cabezaLeida(ServidorHttp::Toma toma, const QByteArray &cuenta)
{
    if (m_acreditada || m_soltada || (m_cabeza && !m_esperando))
        return;
    m_cabeza = true;
    const bool tomar = toma != ServidorHttp::Toma::nada;
    if (m_clase != Clase::sobrante) {
        if (m_clase == Clase::libre)
            std::erase(m_recuento->cedibles, this);
        if (tomar)
            ponerCuenta(cuenta);
    } else {
        // Its account's, as his channel would be: it takes what his share allows, or waits for it.
        // One whose account holds all it may of the group is anybody's.
        const bool suya = !cuenta.isEmpty() && !alTope(cuenta);
        if (tomar && tomarPlaza(suya, toma, suya ? cuenta : QByteArray())) {
            m_esperando = false;
            if (suya)
                quedarse(cuenta);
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

bool PlazaConexion::cabezaPorLeer() const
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

bool PlazaConexion::cederaAlTerminar() const
{
    return !m_acreditada && !m_soltada && m_clase == Clase::libre && conexion() != nullptr;
}

void PlazaConexion::apartar()
{
    dejar();
    if (auto *socket = qobject_cast<QTcpSocket *>(parent())) {
        if (m_canal)
            socket->abort();
        else
            rechazar(socket);
    }
}

void PlazaConexion::canalAbierto()
{
    if (m_soltada || m_canal)
        return;
    m_canal = true;
    m_desdeCanal.start();
    auto &c = m_recuento->cedibles;
    if (!m_acreditada && m_clase != Clase::sobrante && std::find(c.begin(), c.end(), this) == c.end())
        c.push_back(this);
}

bool PlazaConexion::canalReciente() const
{
    return m_canal && m_desdeCanal.elapsed() < m_recuento->limites.esperaReserva.count() / 4;
}

bool PlazaConexion::transferenciaAnonima() const
{
    if (m_acreditada || m_soltada || m_clase == Clase::sobrante)
        return false;
    const ConexionHttp *c = conexion();
    if (!c)
        return false;
    const qint64 momentos = m_recuento->limites.esperaReserva.count() / 4;
    if (c->ocupadaTrasSuPrimera())
        return m_desdePlaza.elapsed() >= momentos;
    return c->msTransfiriendo() >= momentos;
}

void PlazaConexion::ponerCuenta(const QByteArray &cuenta)
{
    if (m_soltada || m_clase == Clase::sobrante || conClave() ||
        (cuenta == m_cuenta && (m_acreditada || cuenta.isEmpty())))
        return;
    if (m_acreditada) {
        // Another's, or nobody's: it leaves his account's places.
        ServidorHttp::Recuento &r = *m_recuento;
        auto it = r.porPar.find(m_par);
        if (auto c = it->cuentas.find(m_cuenta); c != it->cuentas.end() && --*c <= 0)
            it->cuentas.erase(c);
        m_cuenta.clear();
        m_acreditada = false;
        --r.acreditadas;
        --it->acreditadas;
        // Anybody's on a reserved slot: on the reserve's leash again, from now, and a place one
        // that shows who it is may take.
        if (m_clase == Clase::reservada && m_plazo) {
            m_plazo->start(r.limites.esperaReserva);
            r.cedibles.push_back(this);
        }
    }
    if (!cuenta.isEmpty() && !alTope(cuenta))
        quedarse(cuenta);
}

void PlazaConexion::ceder(ConexionHttp::Cesion como)
{
    soltar();
    if (ConexionHttp *c = conexion(); c && como != ConexionHttp::Cesion::ninguna)
        c->cortar(como);
    else if (auto *socket = qobject_cast<QTcpSocket *>(parent()))
        socket->abort();
}

ConexionHttp::Cesion PlazaConexion::cesion() const
{
    if (m_acreditada || m_soltada || m_clase == Clase::sobrante)
        return ConexionHttp::Cesion::ninguna;
    const ConexionHttp *c = conexion();
    return c ? c->cesion() : ConexionHttp::Cesion::ninguna;
}

bool PlazaConexion::acreditar(const std::string &cuenta)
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

void PlazaConexion::rechazar(QTcpSocket *s, bool suelto)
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

bool PlazaConexion::alTope(const QByteArray &cuenta) const
{
    const int tope = m_recuento->limites.canalesPorCuentaYPar;
    return !cuenta.isEmpty() && tope > 0 && m_recuento->porPar.value(m_par).cuentas.value(cuenta) >= tope;
}

void PlazaConexion::quedarse(const QByteArray &cuenta)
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

void PlazaConexion::reintentar(const QByteArray &cuenta)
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

bool PlazaConexion::tomarPlaza(bool acreditada, ServidorHttp::Toma toma, const QByteArray &cuenta)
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
            if (!cedida && (toma == Toma::completa || toma == Toma::canal || !cuenta.isEmpty())) {
                cedida = transferenciaDeMas(r, parLleno ? &m_par : nullptr);
                if (cedida)
                    cedida->ceder(ConexionHttp::Cesion::transferenciaDeMas);
            }
            if (cedida) {
                clase = cedida->m_clase;
            } else if ((toma == Toma::completa || !cuenta.isEmpty()) && (cedida = deLaCuentaMayor(r, parLleno, cuenta))) {
                cedida->ceder(ConexionHttp::Cesion::cuentaDeMas);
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

PlazaConexion *PlazaConexion::transferenciaDeMas(const ServidorHttp::Recuento &r, const QByteArray *par)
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

std::pair<int, int> PlazaConexion::cuotaDe(const ServidorHttp::Recuento &r, bool parLleno,
                                           const QByteArray &cuenta) const
{
    const int tiene = cuenta.isEmpty() ? 0 : r.porPar.value(m_par).cuentas.value(cuenta);
    return {r.cuota(parLleno ? &m_par : nullptr, tiene == 0), tiene};
}

bool PlazaConexion::bajoSuCuota(const ServidorHttp::Recuento &r, bool parLleno, const QByteArray &cuenta) const
{
    const auto [cuota, tiene] = cuotaDe(r, parLleno, cuenta);
    return tiene < cuota;
}

PlazaConexion *PlazaConexion::deLaCuentaMayor(const ServidorHttp::Recuento &r, bool parLleno,
                                              const QByteArray &cuenta) const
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

void PlazaConexion::salirDeSala()
{
    if (std::erase(m_recuento->sobrantes, this) > 0 && m_recuento->salaLibre)
        m_recuento->salaLibre();
}

void PlazaConexion::dejar()
{
    soltar();
    if (m_plazo)
        m_plazo->stop();
}

ConexionHttp *PlazaConexion::conexion() const
{
    QObject *socket = parent();
    return socket ? dynamic_cast<ConexionHttp *>(socket->parent()) : nullptr;
}

void PlazaConexion::contar()
{
    m_desdePlaza.start();
    m_recuento->contadas.push_back(this);
    ++m_recuento->total;
    ++m_recuento->porPar[m_par].abiertas;
}

void PlazaConexion::soltar()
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

} // namespace service

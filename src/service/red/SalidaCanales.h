#pragma once
// What the WebSocket channels of one service have waiting to be sent, added up. Each
// channel's own cap (OpcionesServicio::limiteSalidaCanal) does not stop a big write to many
// slow readers from holding gigabytes in all; this keeps the sum under
// OpcionesServicio::limiteSalidaTotal by naming the channels to close, the ones with most
// waiting first (the slowest readers). Network thread only, except total().
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

namespace service {

class CanalWs;

class SalidaCanales {
public:
    explicit SalidaCanales(qint64 limite) : m_limite(limite) {}

    // `canal` now has `pendiente` bytes waiting. Returns the channels to close so that the
    // sum fits again (none while it fits), already taken out of the count.
    std::vector<CanalWs *> anotar(CanalWs *canal, qint64 pendiente)
    {
        qint64 &antes = m_pendiente[canal];
        sumar(pendiente - antes);
        antes = pendiente;
        if (m_total.load(std::memory_order_relaxed) <= m_limite)
            return {};
        std::vector<std::pair<qint64, CanalWs *>> orden;
        orden.reserve(m_pendiente.size());
        for (const auto &[c, n] : m_pendiente)
            orden.emplace_back(n, c);
        std::sort(orden.begin(), orden.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<CanalWs *> cerrar;
        for (const auto &[n, c] : orden) {
            if (m_total.load(std::memory_order_relaxed) <= m_limite)
                break;
            cerrar.push_back(c);
            quitar(c);
        }
        return cerrar;
    }
    // The channel is going (closed or destroyed): its bytes no longer count.
    void quitar(CanalWs *canal)
    {
        auto it = m_pendiente.find(canal);
        if (it == m_pendiente.end())
            return;
        sumar(-it->second);
        m_pendiente.erase(it);
    }
    // Any thread (tests and logs).
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }

private:
    void sumar(qint64 n) { m_total.store(m_total.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }

    qint64 m_limite;
    std::atomic<qint64> m_total{0};   // written by the network thread alone
    std::unordered_map<CanalWs *, qint64> m_pendiente;
};

// What the channels may be taking in at once: each holds an allowance (the largest message it
// accepts, all QWebSocket buffers of one message), and their sum stays under
// OpcionesServicio::limiteEntradaTotal. Network thread only.
class EntradaCanales {
public:
    explicit EntradaCanales(qint64 limite) : m_limite(limite) {}

    // A channel holding `actual` asks for `quiere`: it gets that, or what is left of the total
    // if less, never less than `actual`. Its new allowance.
    qint64 ampliar(qint64 actual, qint64 quiere)
    {
        const qint64 dada = std::max(actual, std::min(quiere, actual + std::max<qint64>(0, m_limite - m_usado)));
        m_usado += dada - actual;
        return dada;
    }
    // A new channel's first allowance: given whatever the sum (it is small, and the number of
    // connections is capped).
    void tomar(qint64 n) { m_usado += n; }
    void soltar(qint64 n) { m_usado -= n; }
    qint64 usado() const { return m_usado; }

private:
    qint64 m_limite;
    qint64 m_usado = 0;
};

} // namespace service

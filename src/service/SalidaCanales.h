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

} // namespace service

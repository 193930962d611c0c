#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/voz/AccionesDetectadas.h"
#include "chat/voz/PiezaResumenVoz.h"

#include "chat/burbuja/TaPiezasBurbuja.h"

#include "chat/TaBurbujaLayout.h"
#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/PiezaCierreTarjeta.h"
#include "media/visor/TaFiltroURL.h"
#include "model/chats/FechasChat.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"

#include <QBrush>
#include <QSet>
#include <QFontMetricsF>
#include <QLocale>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <unicode/uchar.h>

using namespace TaBurbujaMedidas;
using namespace TaPiezasBurbuja;

// ---- Cache -----------------------------------------------------------------------

TaDisenador::TaDisenador(int capacidad) : m_capacidad(std::max(8, capacidad))
{
    m_actual = m_conversaciones.emplace(QString(), Conversacion{}).first;
}

void TaDisenador::fijarConversacion(const QString &id)
{
    if (id == m_actual->first)
        return;
    auto it = m_conversaciones.find(id);
    if (it == m_conversaciones.end()) {
        // Room for one more: the least recently shown conversation goes (never the current one).
        while (int(m_conversaciones.size()) >= kConversaciones) {
            auto viejo = m_conversaciones.end();
            for (auto c = m_conversaciones.begin(); c != m_conversaciones.end(); ++c)
                if (c != m_actual && (viejo == m_conversaciones.end() || c->second.uso < viejo->second.uso))
                    viejo = c;
            if (viejo == m_conversaciones.end())
                break;
            m_conversaciones.erase(viejo);
        }
        it = m_conversaciones.emplace(id, Conversacion{m_actual->second.contexto, {}, 0}).first;
    }
    m_actual = it;
    m_actual->second.uso = ++m_reloj;
}

void TaDisenador::soltar(const QString &id)
{
    auto it = m_conversaciones.find(id);
    if (it == m_conversaciones.end())
        return;
    if (it == m_actual) {
        it->second.cache = {};
        it->second.medidas = {};
    } else
        m_conversaciones.erase(it);
}

void TaDisenador::fijarContexto(const TaContextoBurbuja &contexto)
{
    Conversacion &c = m_actual->second;
    if (contexto == c.contexto)
        return;
    TaContextoBurbuja sinRecibos = c.contexto;
    sinRecibos.recibos = contexto.recibos;
    const bool soloRecibos = sinRecibos == contexto;
    const TaRecibosConv antes = c.contexto.recibos;
    c.contexto = contexto;
    // A row's layout takes the receipts only through the receipt it shows (the user's own
    // messages), and with none whether it waits for the connection: a change of them (a read
    // mark, a presence, the connection) lays out again the rows whose receipt it changes, not the
    // others (a member coming online changes no receipt of messages already read).
    const TaRecibosConv &ahora = c.contexto.recibos;
    const auto otroRecibo = [&antes, &ahora](const auto &par) {
        const TaFilaMensaje &f = par.value().fila;
        const std::optional<TaRecibo> recibo = taReciboDeFila(f, ahora);
        return recibo != taReciboDeFila(f, antes) ||
               (recibo == TaRecibo::ninguno && antes.sinConexion != ahora.sinConexion);
    };
    if (soloRecibos) {
        c.cache.removeIf(otroRecibo);
        c.medidas.removeIf(otroRecibo);
    } else {
        c.cache = {};
        c.medidas = {};
    }
}

int TaDisenador::entradasTotales() const
{
    int n = 0;
    for (const auto &c : m_conversaciones)
        n += int(c.second.cache.size());
    return n;
}

void TaDisenador::vaciar()
{
    for (auto &c : m_conversaciones) {
        c.second.cache = {};
        c.second.medidas = {};
    }
}

std::optional<TaRefMensajeInfo> TaDisenador::previaDe(const TaFilaMensaje &fila) const
{
    if (m_previas && fila.tipo == TaFilaMensaje::Tipo::mensaje)
        if (const std::optional<TaRefMensaje> ref = TaRefMensaje::en(fila.mensaje->texto))
            return m_previas->buscar(contexto().cuenta, *ref);
    return std::nullopt;
}

template <class T>
typename QHash<TaDisenador::Clave, T>::iterator
TaDisenador::buscarEn(QHash<Clave, T> &tabla, const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado,
                      const std::optional<TaRefMensajeInfo> &previa)
{
    const auto it = tabla.find(Clave{fila.clave, ancho});
    if (it == tabla.end() || it->estado != estado || it->previa != previa)
        return tabla.end();
    // The whole row is compared, so a reused key never shows stale content. A row brought back
    // under a new revision (its conversation opened again) is the same row when all else is.
    if (it->fila.revision != fila.revision) {
        const quint64 antes = it->fila.revision;
        it->fila.revision = fila.revision;
        if (it->fila == fila)
            return it;
        it->fila.revision = antes;
        return tabla.end();
    }
    return it->fila == fila ? it : tabla.end();
}

QHash<TaDisenador::Clave, TaDisenador::Entrada>::iterator
TaDisenador::buscar(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado,
                    const std::optional<TaRefMensajeInfo> &previa)
{
    return buscarEn(m_actual->second.cache, fila, ancho, estado, previa);
}

std::shared_ptr<const TaDisenoBurbuja> TaDisenador::guardado(const TaFilaMensaje &fila, double ancho,
                                                             const TaEstadoFila &estado)
{
    const auto it = buscar(fila, ancho, estado, previaDe(fila));
    if (it == m_actual->second.cache.end())
        return nullptr;
    it->uso = ++m_reloj;
    return it->diseno;
}

std::optional<QSizeF> TaDisenador::tamanoGuardado(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado)
{
    const std::optional<TaRefMensajeInfo> previa = previaDe(fila);
    if (const auto it = buscar(fila, ancho, estado, previa); it != m_actual->second.cache.end()) {
        it->uso = ++m_reloj;
        return it->diseno->tamano;
    }
    QHash<Clave, Medida> &medidas = m_actual->second.medidas;
    if (const auto it = buscarEn(medidas, fila, ancho, estado, previa); it != medidas.end())
        return it->tamano;
    return std::nullopt;
}

QSizeF TaDisenador::medida(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado)
{
    const std::optional<TaRefMensajeInfo> previa = previaDe(fila);
    if (const auto it = buscar(fila, ancho, estado, previa); it != m_actual->second.cache.end())
        return it->diseno->tamano;
    QHash<Clave, Medida> &medidas = m_actual->second.medidas;
    if (const auto it = buscarEn(medidas, fila, ancho, estado, previa); it != medidas.end())
        return it->tamano;
    ++m_construidos;
    const TaPiezasBurbuja::SinGuardarTextos sinGuardar;
    const QSizeF tamano = disenar(fila, contexto(), ancho, estado, previa).tamano;
    // Past the bound (a long history read back) the table starts again rather than grow.
    if (medidas.size() >= kMedidas && !medidas.contains(Clave{fila.clave, ancho}))
        medidas = {};
    medidas.insert(Clave{fila.clave, ancho}, Medida{fila, estado, previa, tamano});
    return tamano;
}

void TaDisenador::recortar(const QString &id, const QStringList &claves)
{
    auto it = m_conversaciones.find(id);
    if (it == m_conversaciones.end())
        return;
    QHash<Clave, Entrada> &cache = it->second.cache;
    // The rows last on screen may be far from where a return lands (a conversation scrolled up
    // through its history): what is kept is what that return shows, whatever was used last.
    const QSet<QString> vuelta(claves.cbegin(), claves.cend());
    QHash<Clave, Entrada> quedan;
    for (auto e = cache.cbegin(); e != cache.cend(); ++e)
        if (vuelta.contains(e.key().fila))
            quedan.insert(e.key(), e.value());
    cache = std::move(quedan);   // a new table: the room of the old one goes too
    // The sizes stay for a return to find, unless a history read back made them many (their
    // records would keep its pages from going back).
    if (it->second.medidas.size() > kQuedanMedidas)
        it->second.medidas = {};
}

std::shared_ptr<const TaDisenoBurbuja> TaDisenador::diseno(const TaFilaMensaje &fila, double ancho,
                                                           const TaEstadoFila &estado)
{
    const std::optional<TaRefMensajeInfo> previa = previaDe(fila);
    QHash<Clave, Entrada> &cache = m_actual->second.cache;
    if (const auto it = buscar(fila, ancho, estado, previa); it != cache.end()) {
        it->uso = ++m_reloj;
        return it->diseno;
    }
    auto nuevo = std::make_shared<const TaDisenoBurbuja>(disenar(fila, contexto(), ancho, estado, previa));
    ++m_construidos;
    const Clave k{fila.clave, ancho};
    if (!cache.contains(k) && cache.size() >= m_capacidad) {
        // Full: the least recently used half goes.
        QList<quint64> usos;
        usos.reserve(cache.size());
        for (const Entrada &e : std::as_const(cache))
            usos << e.uso;
        auto medio = usos.begin() + usos.size() / 2;
        std::nth_element(usos.begin(), medio, usos.end());
        const quint64 corte = *medio;
        cache.removeIf([corte](const auto &par) { return par.value().uso < corte; });
    }
    cache.insert(k, Entrada{fila, estado, previa, nuevo, ++m_reloj});
    return nuevo;
}

/*
 * Finds message links in texts and caches the previews loaded for them. Reading and stripping
 * links share one pattern, so both agree on what counts as a link. The cache is one hash whose
 * keys start with the account, and a counter advanced by every hit and every store orders its
 * entries by use.
 */
#include "chat/burbuja/TaRefMensaje.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kPrefijo = QStringLiteral("tandelo://m/");

const QRegularExpression &patron()
{
    static const QRegularExpression re(
        QStringLiteral("tandelo://m/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)"));
    return re;
}
} // namespace

QString TaRefMensaje::clave() const
{
    return empresaId + u'/' + chatId + u'/' + msgId;
}

std::optional<TaRefMensaje> TaRefMensaje::en(const QString &texto)
{
    if (!texto.contains(kPrefijo))
        return std::nullopt;
    const QRegularExpressionMatch m = patron().match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    return TaRefMensaje{m.captured(1), m.captured(2), m.captured(3)};
}

QString TaRefMensaje::sinEnlace(const QString &texto)
{
    if (!texto.contains(kPrefijo))
        return texto;
    QString s = texto;
    // Removes every full link; a prefix without its three ids stays in the text.
    s.remove(patron());
    return s.trimmed();
}

// At least 1, so a full cache has an entry to evict even when 0 is asked for.
TaCacheRefMensajes::TaCacheRefMensajes(int capacidad) : m_capacidad(std::max(1, capacidad))
{
}

QString TaCacheRefMensajes::claveDe(const QString &cuenta, const TaRefMensaje &ref)
{
    // The account goes first, separated by a character no id may hold.
    return cuenta + u'|' + ref.clave();
}

std::optional<TaRefMensajeInfo> TaCacheRefMensajes::buscar(const QString &cuenta, const TaRefMensaje &ref)
{
    if (cuenta.isEmpty())
        return std::nullopt;
    auto it = m_datos.find(claveDe(cuenta, ref));
    if (it == m_datos.end())
        return std::nullopt;
    it->uso = ++m_reloj;
    return it->info;
}

void TaCacheRefMensajes::guardar(const QString &cuenta, const TaRefMensaje &ref, const TaRefMensajeInfo &info)
{
    if (cuenta.isEmpty())
        return;
    const QString k = claveDe(cuenta, ref);
    // Replacing an existing key evicts nothing. With capacity 2 and uses 5 and 7, a new key drops
    // the entry with 5, found by scanning them all.
    if (!m_datos.contains(k) && m_datos.size() >= m_capacidad) {
        auto viejo = std::min_element(m_datos.begin(), m_datos.end(),
                                      [](const Entrada &a, const Entrada &b) { return a.uso < b.uso; });
        m_datos.erase(viejo);
    }
    m_datos.insert(k, Entrada{info, ++m_reloj});
}

void TaCacheRefMensajes::olvidarCuenta(const QString &cuenta)
{
    // With the separator, forgetting "ana" leaves the entries of "ana2".
    const QString prefijo = cuenta + u'|';
    m_datos.removeIf([&](const auto &par) { return par.key().startsWith(prefijo); });
}

TaCacheRefMensajes &TaCacheRefMensajes::compartida()
{
    static TaCacheRefMensajes cache;
    return cache;
}

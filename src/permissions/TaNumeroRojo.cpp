/*
 * Connects the counting state to a live listener and to the user's own actions. Deliveries and
 * local corrections both go through cambiar, which compares the state before and after and
 * notifies just when something differs; stop resets the state directly. Read marks live outside
 * that state, so the methods that touch them signal by themselves when the state did not move.
 * Sealing a section changes the local state first and then writes a stamp to the member document.
 */
#include "permissions/TaNumeroRojo.h"

#include "platform/base/Registro.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

TaNumeroRojo &TaNumeroRojo::compartida()
{
    // The application owns the object; the guarded pointer turns null when it is destroyed, so no
    // dangling reference is returned later.
    static QPointer<TaNumeroRojo> instancia;
    if (!instancia)
        instancia = new TaNumeroRojo(QCoreApplication::instance());
    return *instancia;
}

TaNumeroRojo::~TaNumeroRojo()
{
    m_escucha.remove();
}

template <typename F> bool TaNumeroRojo::cambiar(F &&aplicar)
{
    TaEstadoNumeroRojo nuevo = m_estado;
    aplicar(nuevo);
    if (nuevo == m_estado)
        return false;
    // No count can be -1, so the first ready state reports its number even when that is 0.
    const int antes = m_estado.listo ? m_estado.numeroDock() : -1;
    m_estado = std::move(nuevo);
    emit cambio();
    // Tested after the signal, because a slot connected to it may have called stop().
    if (!m_estado.listo)
        return true;
    const int despues = m_estado.numeroDock();
    if (despues != antes && alCambiarIcono)
        alCambiarIcono(despues);
    return true;
}

void TaNumeroRojo::fijarBase(db::Database *base)
{
    if (base == m_base)
        return;
    // The old listener has to go before the pointer changes, as it belongs to the previous client.
    stop();
    m_base = base;
}

db::Database *TaNumeroRojo::base() const
{
    return m_base.data();
}

void TaNumeroRojo::start(const QString &uid)
{
    if (uid.isEmpty()) {
        stop();
        return;
    }
    // The uid alone is not enough: after a start without a database it is already set but nothing
    // listens, and a second call must try again.
    if (uid == m_uid && m_escucha.active())
        return;
    stop();
    // Set before the listener is added, since deliveries whose uid differs from this one are
    // dropped.
    m_uid = uid;
    if (!m_base)
        return;
    const db::DocumentReference ref = m_base->collection("contadores").document(uid.toStdString());
    if (!ref.valid())
        return;
    QPointer<TaNumeroRojo> yo(this);
    m_escucha = ref.addSnapshotListener(
        [yo, uid](const db::Result<db::DocumentSnapshot> &r) {
            // A late delivery for a previous user (or after stop) is dropped.
            if (!yo || yo->m_uid != uid)
                return;
            const TaLecturaNumeroRojo lectura =
                r.ok() ? TaLecturaNumeroRojo::de(r->exists(), r->metadata().isFromCache, TaDocNumeroRojo::leer(r->data()))
                       : TaLecturaNumeroRojo::fallo();
            yo->cambiar([&](TaEstadoNumeroRojo &e) { e.recibir(lectura); });
        },
        db::ListenOptions{true});
}

void TaNumeroRojo::stop()
{
    m_escucha.remove();
    m_uid.clear();
    m_leidosAqui.clear();
    if (!(m_estado == TaEstadoNumeroRojo{})) {
        m_estado = TaEstadoNumeroRojo{};
        emit cambio();
    }
    if (alCambiarIcono)
        alCambiarIcono(std::nullopt);
}

void TaNumeroRojo::ocultar(const QString &ruta)
{
    cambiar([&](TaEstadoNumeroRojo &e) { e.ocultar(ruta); });
}

void TaNumeroRojo::leido(const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    // Stored before the state changes, so slots run by the signal already get the new answer from
    // oculto().
    m_leidosAqui.insert(ruta, Reloj::sistema().ahora());
    if (!cambiar([&](TaEstadoNumeroRojo &e) { e.leido(ruta); }))
        emit cambio();   // the read mark itself is news for oculto()
}

void TaNumeroRojo::mostrar(const QString &ruta)
{
    const bool marca = m_leidosAqui.remove(ruta) > 0;
    // cambiar signals when the hide was removed; the extra signal covers the case where just the
    // read mark existed, so there is one signal and not two.
    if (!cambiar([&](TaEstadoNumeroRojo &e) { e.ocultos.remove(ruta); }) && marca)
        emit cambio();
}

void TaNumeroRojo::verChat(const std::optional<QString> &ruta)
{
    cambiar([&](TaEstadoNumeroRojo &e) { e.enPantalla = ruta; });
}

void TaNumeroRojo::sellarVisto(const QString &s, const QString &empresaId)
{
    if (!m_estado.listo || m_uid.isEmpty() || empresaId.isEmpty())
        return;
    // Looks at visible items only, so once a section is sealed a repeated call finds nothing and
    // writes nothing until a newer item arrives.
    const std::optional<db::Timestamp> fecha = m_estado.masNuevo(s, empresaId);
    if (!fecha)
        return;
    std::string campo;
    // The server's time is what "memoria" records; the feed replaces it below with a stamp derived
    // from its newest item.
    db::FieldInput valor = db::FieldValue::serverTimestamp();
    if (s == QLatin1String("feed")) {
        const auto sello = taSelloVisto(*fecha);
        if (!sello)
            return;
        campo = "vistoFeedTs";
        valor = db::Value(db::Timestamp{sello->first, sello->second});
    } else if (s == QLatin1String("memoria")) {
        campo = "vistoEmpresaTs";
    } else {
        return;
    }
    // The seal uses the item's exact time and comes before the write, so the count drops at once
    // and stays down even if the update fails.
    cambiar([&](TaEstadoNumeroRojo &e) { e.sellar(s, empresaId, *fecha); });
    if (!m_base)
        return;
    const db::DocumentReference ficha =
        m_base->collection("empresas").document(empresaId.toStdString()).collection("usuarios").document(m_uid.toStdString());
    if (!ficha.valid())
        return;
    ficha.update({{db::FieldPath{campo}, valor}}).then([campo](const db::Status &r) {
        if (!r.ok())
            qCWarning(lcPermissions, "Tandelo sellar %s: %s", campo.c_str(), r.error().message().c_str());
    });
}

bool TaNumeroRojo::oculto(const QString &ruta, const QDateTime &ts) const
{
    const auto it = m_leidosAqui.constFind(ruta);
    // With a mark at 10:00, an item dated 10:00 is hidden and one dated 10:01 is not; an item
    // without a valid date is hidden by any mark on its route.
    return it != m_leidosAqui.constEnd() && (!ts.isValid() || ts <= it.value());
}

std::optional<std::pair<qint64, qint32>> TaNumeroRojo::taSelloVisto(db::Timestamp fecha)
{
    if (!fecha.valid())
        return std::nullopt;
    // Whole microseconds rounded half away from zero, then floored to milliseconds.
    const long double t = (long double)fecha.seconds + (long double)fecha.nanos / 1e9L;
    if (!std::isfinite(t) || t <= 0)
        return std::nullopt;
    // For 10 s and 123456789 ns this gives 10123457 microseconds, then 10123 ms, and the result is
    // 10 s and 123999999 ns.
    const long double micros = std::round(t * 1e6L);
    const qint64 ms = qint64(std::floor(micros / 1000.0L));
    const qint64 segundos = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const qint32 nanos = qint32((ms - segundos * 1000) * 1'000'000 + 999'999);
    return std::make_pair(segundos, nanos);
}

QString TaNumeroRojo::taRutaChat(const QString &empresaId, const QString &chatId)
{
    // Callers get an empty route, which leido ignores.
    if (empresaId.isEmpty() || chatId.isEmpty())
        return {};
    const db::Result<db::Path> ruta = db::Path::fromSegments(
        {"empresas", empresaId.toStdString(), "chats", chatId.toStdString()});
    return ruta.ok() ? QString::fromStdString(ruta->toString()) : QString();
}

/*
 * Fetches the remote media settings, checks them field by field and keeps the parsed result for
 * later callers. lectura() answers from that result when there is one; otherwise it calls leer()
 * and sleeps on a timer that fires at the cap or soon after the terminada signal. The reply passes
 * through variante() into plain Qt values, then through the parsers, which note the names of
 * refused fields for the log. m_leida, m_fallo and m_enVuelo carry the outcome, the last failure
 * and the pending request between calls.
 */
#include "media/TaConfigMedios.h"

#include "platform/cliente/Database.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcMedios, "tandelo.medios", QtInfoMsg)

namespace {

// The document's values as the policy readers take them: numbers, booleans, texts and maps.
QVariant variante(const db::Value &v)
{
    if (v.isBoolean())
        return v.boolValue();
    // Stored as qint64 so that the variant's type is LongLong, one of those the number checks
    // below accept.
    if (v.isInteger())
        return qint64(v.integerValue());
    if (v.isDouble())
        return v.doubleValue();
    if (v.isString())
        return QString::fromStdString(v.stringValue());
    if (v.isMap()) {
        QVariantMap m;
        for (const auto &[k, x] : v.mapValue())
            m.insert(QString::fromStdString(k), variante(x));
        return m;
    }
    // A null "video" reaches numerosDesde() as Nullptr and counts as absent, so it is not reported
    // as invalid.
    if (v.isNull())
        return QVariant::fromValue(nullptr);
    return QStringLiteral("?");   // arrays and the rest: of the wrong type for every field
}

bool numeroValido(const QVariant &v, double minimo, double maximo, bool fracciones, double *salida)
{
    if (!v.isValid() || v.typeId() == QMetaType::Bool)
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::Double))
        return false;
    // NaN slips through both range comparisons, hence isfinite(). With fractions off, 30.0 passes
    // and 29.97 is refused.
    if (!std::isfinite(d) || d < minimo || d > maximo || (!fracciones && d != std::trunc(d)))
        return false;
    *salida = d;
    return true;
}

} // namespace

TaVideoLocal::Numeros TaVideoLocal::numerosDesde(const QVariant &valor, QStringList *invalidos)
{
    Numeros n;
    if (!valor.isValid() || valor.isNull() || valor.typeId() == QMetaType::Nullptr)
        return n;
    if (valor.typeId() != QMetaType::QVariantMap) {
        invalidos->append(QStringLiteral("video"));
        return n;
    }
    const QVariantMap m = valor.toMap();
    double d = 0;
    // d is shared between calls and belongs to a field only right after campo() returns true. A
    // field missing from the map is reported too; ladoMax = 2000 keeps the default and adds
    // "ladoMax" to the list.
    const auto campo = [&](const char *nombre, double minimo, double maximo, bool fracciones) {
        if (numeroValido(m.value(QString::fromLatin1(nombre)), minimo, maximo, fracciones, &d))
            return true;
        invalidos->append(QString::fromLatin1(nombre));
        return false;
    };
    if (campo("ladoMax", 480, 1920, false))
        n.ladoMax = d;
    if (campo("fpsMax", 15, 60, false))
        n.fpsMax = float(d);
    if (campo("bitrate", 500'000, 8'000'000, false))
        n.bitrate = qint64(d);
    if (campo("holgura", 1.0, 2.0, true))
        n.holgura = d;
    if (campo("audioBitrate", 64'000, 256'000, false))
        n.audioBitrate = qint64(d);
    return n;
}

TaConfigMediosLeida TaConfigMediosLeida::desde(const std::optional<QVariantMap> &campos)
{
    TaConfigMediosLeida r;
    const QVariantMap m = campos.value_or(QVariantMap());
    r.video = TaVideoLocal::numerosDesde(m.value(QStringLiteral("video")), &r.invalidosVideo);
    const TaDiarioPolitica::Lectura d = TaDiarioPolitica::desde(m.value(QStringLiteral("diario")));
    r.diario = d.politica;
    r.invalidosDiario = d.invalidos;
    const QVariant v = m.value(QStringLiteral("version"));
    // Cut toward zero, so 3.7 gives 3. Any other type leaves the version empty without naming it
    // as invalid.
    if (v.isValid() && v.typeId() != QMetaType::Bool && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        && std::isfinite(v.toDouble()))
        r.version = qint64(std::trunc(v.toDouble()));
    return r;
}

TaConfigMedios &TaConfigMedios::compartida()
{
    static TaConfigMedios c;
    return c;
}

TaConfigMedios::TaConfigMedios(QObject *parent) : QObject(parent) {}

void TaConfigMedios::olvidar()
{
    m_leida.reset();
    m_fallo.reset();
}

void TaConfigMedios::leer()
{
    if (m_enVuelo)
        return;
    // Here the signal goes out before leer() returns, so lectura() has to be connected before it
    // calls this.
    if (!m_base) {
        m_fallo = QDateTime::currentDateTimeUtc();
        emit terminada();
        return;
    }
    m_enVuelo = true;
    QPointer<TaConfigMedios> yo(this);
    m_base->document("config/medios").get().then([yo](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo)
            return;
        yo->m_enVuelo = false;
        if (!r.ok()) {
            yo->m_fallo = QDateTime::currentDateTimeUtc();
            emit yo->terminada();
            return;
        }
        std::optional<QVariantMap> campos;
        // A missing document still ends as a successful reading, made of defaults, and is kept
        // like any other.
        if (r.value().exists())
            campos = variante(r.value().data()).toMap();
        TaConfigMediosLeida l = TaConfigMediosLeida::desde(campos);
        for (const QString &c : std::as_const(l.invalidosVideo))
            qCInfo(lcMedios, "CONFIG_MEDIOS_CAMPO campo=video.%s usa=omision", qPrintable(c));
        for (const QString &c : std::as_const(l.invalidosDiario))
            qCInfo(lcMedios, "CONFIG_MEDIOS_CAMPO campo=diario.%s usa=omision", qPrintable(c));
        yo->m_leida = std::move(l);
        emit yo->terminada();
    });
}

QCoro::Task<std::optional<TaConfigMediosLeida>> TaConfigMedios::lectura(int topeMs, QDateTime ahora)
{
    if (m_leida)
        co_return m_leida;
    // After a failure at 12:00:00, a call at 12:00:45 gets none and one at 12:01:00 reads again.
    if (!m_enVuelo && m_fallo && m_fallo->msecsTo(ahora) < 60'000)
        co_return std::nullopt;
    // Whichever comes first: the reading or the cap. A read that loses goes on for later callers.
    auto reloj = std::make_unique<QTimer>();
    reloj->setSingleShot(true);
    QTimer *t = reloj.get();
    // Restarting with 0 leaves the timeout to the event loop, so it comes after the co_await below
    // is listening even when leer() emits at once. The cap is started before leer(), or it would
    // overwrite that 0.
    const QMetaObject::Connection c = connect(this, &TaConfigMedios::terminada, t, [t] { t->start(0); });
    reloj->start(std::max(topeMs, 0));
    leer();
    QPointer<TaConfigMedios> yo(this);
    auto espera = qCoro(t, &QTimer::timeout);
    co_await std::move(espera);
    if (!yo)
        co_return std::nullopt;
    disconnect(c);
    co_return m_leida;
}

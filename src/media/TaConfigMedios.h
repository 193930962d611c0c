#pragma once
// The remote media configuration: the document `config/medios` (fields `version`, `video`,
// `diario`), read at most once per run with a caller's time cap, never written. A value out of its
// range, missing or of the wrong type takes its default and is logged (category "tandelo.medios",
// one line per field); a missing document gives every default. A failed read is not tried again
// for 60 seconds. The journal policy goes to the upload journal, the video numbers to the uploads.
// GUI thread only.
#include "media/subidas/TaCodificacionVideo.h"
#include "media/subidas/TaDiarioDisco.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "platform/cliente/Database.h"

struct TaConfigMediosLeida {
    std::optional<qint64> version;
    TaVideoLocal::Numeros video;
    TaDiarioPolitica diario;
    QStringList invalidosVideo, invalidosDiario;
    // From the document's fields (none: no document).
    static TaConfigMediosLeida desde(const std::optional<QVariantMap> &campos);
};

namespace TaVideoLocal {
// The numbers under "video"; each invalid field takes its default and is named in `invalidos`.
Numeros numerosDesde(const QVariant &valor, QStringList *invalidos);
}

class TaConfigMedios : public QObject {
    Q_OBJECT
public:
    static TaConfigMedios &compartida();
    explicit TaConfigMedios(QObject *parent = nullptr);

    void fijarBase(db::Database *base) { m_base = base; }
    const std::optional<TaConfigMediosLeida> &leida() const { return m_leida; }
    // The reading, or none when it is not there within `topeMs` (the read goes on and serves
    // later callers) or failed less than 60 s before `ahora`.
    QCoro::Task<std::optional<TaConfigMediosLeida>> lectura(int topeMs, QDateTime ahora = QDateTime::currentDateTimeUtc());
    // Forgets the reading (a new connection).
    void olvidar();

signals:
    void terminada();

private:
    void leer();

    QPointer<db::Database> m_base;
    std::optional<TaConfigMediosLeida> m_leida;
    std::optional<QDateTime> m_fallo;
    bool m_enVuelo = false;
};

#pragma once
// A web geocoder that speaks Nominatim's search (GET <base>?q=…&format=json&limit=N, an array of
// {"lat": "…", "lon": "…"} best first), as OpenStreetMap's public one and the self-hosted ones do.
// Its usage rules are kept: a User-Agent that names the program, at most one request a second
// from this process, and answers kept in memory so an address shown again is not asked again
// (places for a day, "no such place" for ten minutes; failures are not kept). An answer is
// refused when it does not finish within the time cap or grows past the size cap (announced or
// received), and redirects to another origin are not followed. The JSON is read on a worker
// thread. GUI thread only.
#include "platform/base/Reloj.h"
#include "platform/mapas/TaGeocodificador.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

class TaGeoWeb final : public QObject, public TaGeocodificador {
    Q_OBJECT
public:
    struct Opciones {
        QUrl base;                           // the search address; invalid: never asks
        QByteArray agente;                   // User-Agent
        int esperaMs = 10000;                // whole answer, connection included
        qint64 bytesMaximos = 256 * 1024;    // body
        int separacionMs = 1000;             // between two requests
        int lugaresMaximos = 5;
        qint64 vidaMs = 24ll * 3600 * 1000;  // a found place stays known
        qint64 vidaNingunaMs = 10ll * 60 * 1000;
        int entradasMaximas = 256;           // memory cache
    };

    explicit TaGeoWeb(Opciones opciones, QNetworkAccessManager *red = nullptr, Reloj &reloj = Reloj::sistema(),
                      QObject *parent = nullptr);

    QCoro::Task<TaRespuestaGeo> buscar(QString direccion) override;

    const Opciones &opciones() const { return m_opciones; }
    // Requests sent so far (tests).
    int pedidos() const { return m_pedidos; }
    // The places of a search answer: valid coordinates only, at most `maximo`, in its order; an
    // empty list for an empty array; none when it is not a JSON array. Any thread.
    static std::optional<QList<QPointF>> leerRespuesta(const QByteArray &json, int maximo);

private:
    struct Guardada {
        TaRespuestaGeo respuesta;
        qint64 hastaMs = 0;
    };
    std::optional<TaRespuestaGeo> guardada(const QString &clave);
    void guardar(const QString &clave, const TaRespuestaGeo &r);

    Opciones m_opciones;
    QPointer<QNetworkAccessManager> m_red;
    Reloj &m_reloj;
    QHash<QString, Guardada> m_cache; // by the address in lower case, blanks folded
    qint64 m_turnoMs = -1;            // monotonic time the next request may leave at
    int m_pedidos = 0;
};

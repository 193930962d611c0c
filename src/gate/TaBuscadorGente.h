#pragma once
// The model of a sheet that looks for a person or a company by name or
// @handle (the team invitation, joining a company): it waits 180 ms after the
// last keystroke, lets only the newest answer land (a request counter: every
// older reply or failure is dropped; a rate limit refused with code 8 lands
// as a reply with `limite`, as the service's own "limite" does), and runs one action at a time per
// result (invite, ask to join...) with in-progress, done and error marks,
// searching again afterwards so the results show their new state.
//
// The actions themselves (the calls that invite or ask to join) belong to the
// sheets; this model runs them and keeps the marks. GUI thread only.
#include "gate/TaCallable.h"
#include "gate/TaGente.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class TaBuscadorGente : public QObject {
    Q_OBJECT
public:
    // Sends the request data of one search; the reply's result map or the failure.
    using Buscar = std::function<QCoro::Task<TaResultado<QJsonObject>>(QJsonObject datos)>;
    // One action on a result: none on success, else its failure.
    using Hacer = std::function<QCoro::Task<std::optional<TaFallo>>()>;

    static constexpr std::chrono::milliseconds kEspera{180};
    static inline const QString kRespaldoError = QStringLiteral("No se pudo. Inténtalo otra vez.");

    // Searches through the function "buscarGente" of `canal`.
    TaBuscadorGente(TaGenteContexto contexto, std::optional<int> limite, TaCanal canal,
                    QObject *parent = nullptr);
    // Searches through `buscar` (tests give their own).
    TaBuscadorGente(TaGenteContexto contexto, std::optional<int> limite, Buscar buscar, QObject *parent = nullptr);
    ~TaBuscadorGente() override;

    // A search as the user types (`esperar`: after the pause) or at once. A
    // blank text (only spaces and "@") clears everything without a request.
    void buscar(const QString &texto, const QString &empresaId, const std::optional<QString> &solo, bool esperar);
    // Repeats the last search at once (nothing after a blank one).
    void reintentar();
    // Runs `hacer` on `fila` unless an action is already running on it; on
    // success shows `siSale` as the result's label; on failure keeps the
    // error under the result. With `volverABuscar`, searches the last text
    // again quietly (a failure of that refresh keeps the reply on screen).
    void ejecutar(const TaGenteEncontrada &fila, const QString &accion, const std::optional<QString> &siSale,
                  bool volverABuscar, Hacer hacer);

    // What a result row shows: the done text or the server's label; no
    // actions while a done mark stands.
    std::optional<QString> etiqueta(const TaGenteEncontrada &fila) const;
    QStringList acciones(const TaGenteEncontrada &fila) const;

    static bool estaVacio(const QString &texto);

    TaGenteContexto contexto() const { return m_contexto; }
    std::optional<int> limite() const { return m_limite; }
    const std::optional<TaGenteRespuesta> &respuesta() const { return m_respuesta; }
    const QString &textoRespuesta() const { return m_textoRespuesta; }
    bool cargando() const { return m_cargando; }
    bool fallo() const { return m_fallo; }
    const QHash<QString, QString> &trabajando() const { return m_trabajando; }
    const QHash<QString, QString> &errores() const { return m_errores; }
    const QHash<QString, QString> &hechos() const { return m_hechos; }
    quint64 peticion() const { return m_peticion; }
    // Requests sent so far (each search that reached the server).
    int enviadas() const { return m_enviadas; }

signals:
    // Any observed field changed: the reply, its text, loading, failure or a mark.
    void cambio();

private:
    QCoro::Task<> pedir(quint64 numero, bool silencioso);
    void aplicar(TaGenteRespuesta r, const QString &texto);
    QCoro::Task<> correr(TaGenteEncontrada fila, QString accion, std::optional<QString> siSale, bool volverABuscar,
                         Hacer hacer);
    void fijarCargando(bool v);
    void fijarFallo(bool v);

    TaGenteContexto m_contexto;
    std::optional<int> m_limite;
    Buscar m_buscar;
    QTimer m_pausa;
    quint64 m_pausaNumero = 0;

    std::optional<TaGenteRespuesta> m_respuesta;
    QString m_textoRespuesta;
    bool m_cargando = false;
    bool m_fallo = false;
    QHash<QString, QString> m_trabajando;
    QHash<QString, QString> m_errores;
    QHash<QString, QString> m_hechos;
    QHash<QString, QString> m_estadoAlFallar;
    quint64 m_peticion = 0;
    QString m_ultimoTexto;
    QString m_ultimaEmpresa;
    std::optional<QString> m_ultimoSolo;
    int m_enviadas = 0;
};

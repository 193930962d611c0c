#pragma once
// The app's one @handle rule, the server's availability answer, and the live
// checker behind a handle field. GUI thread only.
//
// A handle: 3 to 30 of "a-z 0-9 . _", starting and ending with a letter or a
// digit, with none of "..", "__", "._", "_.". Stored and sent without "@".
#include "gate/TaCallable.h"
#include "platform/base/Reloj.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The handle of what a user typed or a link carried (trimmed, lower-cased,
// leading "@"s removed), or none when it breaks the rule.
std::optional<QString> ajustesNormalizarHandle(const QString &texto);

// The name a sign-in provider suggested for a new account, cleaned (white-space
// runs joined, ends trimmed), or none when missing, refused by the name rules
// or empty.
std::optional<QString> taNombreParaAlta(const std::optional<QString> &nombre);

// The state of one handle check.
struct TaEstadoHandle {
    enum class Caso { noDisponible, vacio, malFormato, verificando, libre, desconocido };
    Caso caso = Caso::vacio;
    QString mensaje;   // noDisponible: the sentence to show

    static TaEstadoHandle noDisponible(QString m) { return {Caso::noDisponible, std::move(m)}; }
    static TaEstadoHandle de(Caso c) { return {c, {}}; }
    friend bool operator==(const TaEstadoHandle &, const TaEstadoHandle &) = default;
};

// What the footer under a handle field says for a state (the view draws it).
struct TaPieHandleTexto {
    enum class Tono { propio, rojo, verde };   // propio: the field's footer style
    QString texto;         // empty: nothing shown
    Tono tono = Tono::propio;
    bool progreso = false; // a small spinning indicator before the text
    friend bool operator==(const TaPieHandleTexto &, const TaPieHandleTexto &) = default;
};
TaPieHandleTexto taPieHandle(const TaEstadoHandle &estado);

// The server's answer about one handle.
struct TaHandleLibre {
    std::optional<bool> libre;   // none when the reply did not say
    QString mensaje;             // trimmed, may be empty
    QStringList sugerencias;     // without "@", none empty
    friend bool operator==(const TaHandleLibre &, const TaHandleLibre &) = default;

    // The reply's result map read by the rules above.
    static TaHandleLibre desde(const QJsonObject &resultado);
};

namespace TaHandleAPI {
// Asks "handleDisponible" (8 s, signed in or not). None on any failure.
QCoro::Task<std::optional<TaHandleLibre>> disponible(TaCanal canal, QString handle, QString nombre);
}

// How a checker asks the server; the app passes TaHandleAPI::disponible on its canal.
using TaConsultaHandle = std::function<QCoro::Task<std::optional<TaHandleLibre>>(QString handle, QString nombre)>;

// The live check behind a handle field. The field writes `texto` on every
// edit and calls comprobar() with the name typed in the same form; a newer
// check (or a change of the text) makes the answer of an older one be dropped.
// The 0.4 s pause runs on the Reloj, so typing sends one request per pause.
class TaComprobadorHandle : public QObject {
    Q_OBJECT
public:
    explicit TaComprobadorHandle(TaConsultaHandle consulta, Reloj &reloj = Reloj::sistema(),
                                 QObject *parent = nullptr);

    static constexpr qint64 kPausaMs = 400;

    const QString &texto() const { return m_texto; }
    const TaEstadoHandle &estado() const { return m_estado; }
    const QStringList &sugerencias() const { return m_sugerencias; }
    // `texto` trimmed, lower-cased, leading "@"s removed; not validated.
    QString limpio() const;

    // Changing the text changes nothing else (the next check sets the state).
    void setTexto(const QString &texto);
    // The screen picked a suggestion: it is free as far as the server said.
    void elegirSugerencia(const QString &handle);
    // Set by the owner (a save refused the handle).
    void marcarNoDisponible(const QString &mensaje);

    // Starts a check of the current text, cancelling the one in flight. The
    // state is settled when the returned task ends (it never fails).
    QCoro::Task<> comprobar(QString nombre);
    // Drops any check in flight: its answer will not be shown.
    void cancelar() { ++m_generacion; }

signals:
    void cambio();

private:
    void poner(TaEstadoHandle estado, std::optional<QStringList> sugerencias);

    TaConsultaHandle m_consulta;
    Reloj &m_reloj;
    QString m_texto;
    TaEstadoHandle m_estado;
    QStringList m_sugerencias;
    quint64 m_generacion = 0;
};

#pragma once
// The two kinds of link the app understands, and the reading of an e-mail
// invitation:
//  - a join link: https://<web domain>/unirse?… (or the same in the "tandelo"
//    scheme) carrying an e-mail invitation token ("invitacion"), a company
//    @handle ("empresa"/"handle") or a join code ("codigo"/"code"). The same
//    reader classifies what a user types into a join field;
//  - an internal link: tandelo://c/{empresaId}/{chatId} or
//    tandelo://m/{empresaId}/{chatId}/{msgId};
//  - the password-reset mail's link: tandelo://restablecer?codigo=….
// Everything read from a link is untrusted: values are percent-decoded, then
// ids, codes and tokens that are empty, ".", "..", hold "/" or control
// characters, or are too long, are refused before they reach a document path
// or a request. Pure functions, except the two awaitable ones. GUI thread.
#include "gate/TaCallable.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class TaIdentidadModelo;

// The service's web domain (the service's own join links use the same).
inline const QString kAjustesDominioWeb = QStringLiteral("tandelo.app");

// The standalone service this copy talks to ("http://192.168.1.5:8787"), which the join links it
// gives name; empty on the embedded service. Set by the root view once the service answers.
void ajustesFijarServicioDeEnlaces(const QString &direccion);
QString ajustesServicioDeEnlaces();
// The join link of a code as this copy gives it, one that opens this service: the web link
// (https://tandelo.app/unirse?codigo=…) on the embedded service, the app's own
// (tandelo://unirse?codigo=…) on a standalone one, where the web link reaches nothing. Empty
// without a code.
QString ajustesEnlaceUnirse(const QString &codigo, const QString &servicio = ajustesServicioDeEnlaces());

// Longest join code and internal-link id accepted.
inline constexpr qsizetype kAjustesMaxCodigo = 64;
inline constexpr qsizetype kAjustesMaxId = 128;
// An invitation token is cut to this many characters.
inline constexpr qsizetype kAjustesMaxInvitacion = 128;

// What a join text carries; all three empty when nothing was recognised.
struct TaLecturaUnirse {
    QString handle;       // normalised, without "@"
    QString codigo;       // upper-cased
    QString invitacion;   // an e-mail invitation token
    bool vacia() const { return handle.isEmpty() && codigo.isEmpty() && invitacion.isEmpty(); }
    friend bool operator==(const TaLecturaUnirse &, const TaLecturaUnirse &) = default;
};

// A value from a link or a typed text that may be sent or used as an id:
// not empty, not "." or "..", no "/", no control or direction characters,
// at most `maximo` characters.
bool ajustesValorSeguro(const QString &valor, qsizetype maximo);

// The join text (web form) of an opened URL, or none when it is no join link
// or carries nothing usable.
std::optional<QString> ajustesInvitacionDeURL(const QUrl &url);
// Reads anything a user pasted or typed, or a kept join text.
TaLecturaUnirse ajustesLeerInvitacion(const QString &texto);

// An internal link to a chat or to one message.
struct TaEnlaceInterno {
    enum class Tipo { chat, mensaje };
    Tipo tipo = Tipo::chat;
    QString empresaId;
    QString chatId;
    QString msgId;   // mensaje only
    static TaEnlaceInterno chat(QString e, QString c) { return {Tipo::chat, std::move(e), std::move(c), {}}; }
    static TaEnlaceInterno mensaje(QString e, QString c, QString m)
    {
        return {Tipo::mensaje, std::move(e), std::move(c), std::move(m)};
    }
    friend bool operator==(const TaEnlaceInterno &, const TaEnlaceInterno &) = default;
};
std::optional<TaEnlaceInterno> ajustesEnlaceInternoDeURL(const QUrl &url);

// The code of a password-reset link (tandelo://restablecer?codigo=…), or none.
std::optional<QString> ajustesRestablecerDeURL(const QUrl &url);

// The state of an e-mail invitation, stored as its raw text.
enum class TaEstadoInvitacion { pendiente, usada, caducada, reemplazada, noExiste };
QString taTextoEstadoInvitacion(TaEstadoInvitacion e);
// Exact match; none for any other text.
std::optional<TaEstadoInvitacion> taEstadoInvitacionDe(const QString &crudo);

// What an e-mail invitation says.
struct TaLecturaInvitacion {
    TaEstadoInvitacion estado = TaEstadoInvitacion::noExiste;
    QString empresaNombre;
    QString empresaHandle;    // without "@"
    QString empresaFotoUrl;   // https only, else empty
    QString puestoNombre;
    QString deNombre;         // public name
    QString deCorreo;         // only while pending
    QString deHandle;         // without "@"
    QString correo;
    friend bool operator==(const TaLecturaInvitacion &, const TaLecturaInvitacion &) = default;

    // "leerInvitacionCorreo"'s reply; none without a boolean "existe".
    static std::optional<TaLecturaInvitacion> desde(const QJsonObject &r);
};

// The card shown for an e-mail invitation that came in a join link.
struct TaTarjetaInvitacion {
    QUuid id = QUuid::createUuid();
    QString enlace;            // the join text as received
    QString handleDelEnlace;   // the company handle the link also carried, or empty
    std::optional<TaLecturaInvitacion> lectura;
    friend bool operator==(const TaTarjetaInvitacion &, const TaTarjetaInvitacion &) = default;
};

// Reads an invitation token through "leerInvitacionCorreo" (8 s, signed in or
// not). None for an empty or unusable token (no call) and on any failure.
QCoro::Task<std::optional<TaLecturaInvitacion>> ajustesLeerInvitacionCorreo(TaCanal canal, QString token);

// Whether the signed-in user's own identity still lacks something, so a join
// link must wait. Loads the identity when it is not current.
QCoro::Task<bool> taEnlaceEsperaAIdentidad(TaIdentidadModelo &identidad, QString uid);

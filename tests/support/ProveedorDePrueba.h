#pragma once
// A stand-in outside identity provider on loopback, for the browser sign-in tests: its own
// RSA key, an authorization endpoint that answers like a browser page that signed the person
// in (a redirect to the client's redirect URI with a code and the state), a token endpoint
// that checks the PKCE verifier against the challenge before it hands out an ID token, and a
// keys endpoint (JWKS). Each field below bends one thing so a test can see it refused.
// Header-only; needs Qt HttpServer and OpenSSL's libcrypto.
#include <QCryptographicHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <map>
#include <memory>
#include <optional>

// An RSA key pair (2048 bits) that signs RS256 tokens and publishes itself as a JWK.
class ClaveRsaDePrueba {
public:
    explicit ClaveRsaDePrueba(QString kid = QStringLiteral("clave-1")) : m_kid(std::move(kid)), m_clave(EVP_RSA_gen(2048)) {}
    ~ClaveRsaDePrueba() { EVP_PKEY_free(m_clave); }
    ClaveRsaDePrueba(const ClaveRsaDePrueba &) = delete;
    ClaveRsaDePrueba &operator=(const ClaveRsaDePrueba &) = delete;

    const QString &kid() const { return m_kid; }

    static QByteArray b64(const QByteArray &datos)
    {
        return datos.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

    QJsonObject jwk() const
    {
        return {{"kty", "RSA"}, {"use", "sig"}, {"alg", "RS256"}, {"kid", m_kid},
                {"n", QString::fromLatin1(b64(numero(OSSL_PKEY_PARAM_RSA_N)))},
                {"e", QString::fromLatin1(b64(numero(OSSL_PKEY_PARAM_RSA_E)))}};
    }

    // header.payload.signature; `kid` in the header unless told otherwise.
    QByteArray firmar(const QJsonObject &carga, std::optional<QString> kid = std::nullopt,
                      const QString &alg = QStringLiteral("RS256")) const
    {
        const QJsonObject cabecera{{"alg", alg}, {"typ", "JWT"}, {"kid", kid.value_or(m_kid)}};
        const QByteArray datos = b64(QJsonDocument(cabecera).toJson(QJsonDocument::Compact)) + '.'
                               + b64(QJsonDocument(carga).toJson(QJsonDocument::Compact));
        QByteArray firma(EVP_PKEY_get_size(m_clave), '\0');
        size_t largo = size_t(firma.size());
        EVP_MD_CTX *md = EVP_MD_CTX_new();
        EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, m_clave);
        EVP_DigestSign(md, reinterpret_cast<unsigned char *>(firma.data()), &largo,
                       reinterpret_cast<const unsigned char *>(datos.constData()), size_t(datos.size()));
        EVP_MD_CTX_free(md);
        firma.resize(qsizetype(largo));
        return datos + '.' + b64(firma);
    }

private:
    QByteArray numero(const char *nombre) const
    {
        BIGNUM *bn = nullptr;
        EVP_PKEY_get_bn_param(m_clave, nombre, &bn);
        QByteArray r(BN_num_bytes(bn), '\0');
        BN_bn2bin(bn, reinterpret_cast<unsigned char *>(r.data()));
        BN_free(bn);
        return r;
    }
    QString m_kid;
    EVP_PKEY *m_clave;
};

class ProveedorDePrueba {
public:
    // What the token endpoint signs and how; the test bends these.
    QString emisor = QStringLiteral("https://proveedor.prueba");
    QString audiencia = QStringLiteral("cliente-prueba");
    QString sujeto = QStringLiteral("persona-123");
    QString correo = QStringLiteral("ana@ejemplo.com");
    bool correoVerificado = true;
    QString nombre = QStringLiteral("Ana Pérez");
    qint64 vidaSeg = 3600;           // negative: already expired
    std::optional<QString> nonce;    // set: signed instead of the requested one
    std::optional<QString> estado;   // set: returned instead of the requested state
    bool firmarConOtra = false;      // signed with a key the keys endpoint does not publish

    ClaveRsaDePrueba clave{QStringLiteral("clave-1")};
    ClaveRsaDePrueba otra{QStringLiteral("clave-1")};   // same kid, other key: a forged signature

    // What the endpoints were asked.
    QUrlQuery autorizacion;   // the last authorization request's query
    QUrlQuery canje;          // the last token request's form
    int pedidosClaves = 0;

    ProveedorDePrueba()
    {
        m_servidor.route(QStringLiteral("/authorize"), [this](const QHttpServerRequest &r) { return autorizar(r); });
        m_servidor.route(QStringLiteral("/token"), [this](const QHttpServerRequest &r) { return token(r); });
        m_servidor.route(QStringLiteral("/keys"), [this](const QHttpServerRequest &) {
            ++pedidosClaves;
            return QHttpServerResponse(QJsonObject{{"keys", QJsonArray{clave.jwk()}}});
        });
        m_puerto = m_servidor.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_puerto); }
    QUrl urlAutorizar() const { return QUrl(base() + QStringLiteral("/authorize")); }
    QUrl urlToken() const { return QUrl(base() + QStringLiteral("/token")); }
    QString urlClaves() const { return base() + QStringLiteral("/keys"); }

    // A token as the token endpoint would sign it now, with `nonceDado`.
    QByteArray idToken(const QString &nonceDado) const
    {
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        QJsonObject c{{"iss", emisor}, {"aud", audiencia}, {"sub", sujeto}, {"iat", double(ahora)},
                      {"exp", double(ahora + vidaSeg)}, {"email", correo}, {"email_verified", correoVerificado},
                      {"name", nombre}};
        if (!nonceDado.isEmpty())
            c.insert(QStringLiteral("nonce"), nonceDado);
        return (firmarConOtra ? otra : clave).firmar(c);
    }

private:
    QHttpServerResponse autorizar(const QHttpServerRequest &r)
    {
        autorizacion = QUrlQuery(r.url());
        const QString codigo = QStringLiteral("codigo-%1").arg(++m_codigos);
        m_pendientes[codigo] = {autorizacion.queryItemValue(QStringLiteral("code_challenge")),
                                autorizacion.queryItemValue(QStringLiteral("nonce"))};
        QUrl vuelta(autorizacion.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("code"), codigo);
        q.addQueryItem(QStringLiteral("state"),
                       estado.value_or(autorizacion.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded)));
        vuelta.setQuery(q);
        QHttpServerResponse resp(QHttpServerResponse::StatusCode::Found);
        resp.setHeader("Location", vuelta.toEncoded());
        return resp;
    }

    QHttpServerResponse token(const QHttpServerRequest &r)
    {
        canje = QUrlQuery(QString::fromUtf8(r.body()));
        const auto it = m_pendientes.find(canje.queryItemValue(QStringLiteral("code")));
        const auto fallo = [](const char *error, const char *descripcion) {
            return QHttpServerResponse(QJsonObject{{"error", error}, {"error_description", descripcion}},
                                       QHttpServerResponse::StatusCode::BadRequest);
        };
        if (it == m_pendientes.end())
            return fallo("invalid_grant", "Código desconocido.");
        const QByteArray verificador = canje.queryItemValue(QStringLiteral("code_verifier")).toLatin1();
        const QByteArray reto = ClaveRsaDePrueba::b64(QCryptographicHash::hash(verificador, QCryptographicHash::Sha256));
        if (QString::fromLatin1(reto) != it->second.reto)
            return fallo("invalid_grant", "El verificador no corresponde.");
        const QString n = nonce.value_or(it->second.nonce);
        m_pendientes.erase(it);
        return QHttpServerResponse(QJsonObject{{"id_token", QString::fromLatin1(idToken(n))},
                                               {"access_token", "acceso-prueba"}, {"token_type", "Bearer"}});
    }

    struct Pendiente {
        QString reto, nonce;
    };
    QHttpServer m_servidor;
    quint16 m_puerto = 0;
    int m_codigos = 0;
    std::map<QString, Pendiente> m_pendientes;
};

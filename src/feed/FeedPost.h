#pragma once
// One wall post of a company (empresas/{e}/muro/{postId}) as every feed store and view sees it,
// its mapper, and the tables that give a post's coded fields their meaning: post and
// recognition types, fonts, backdrops, text colours and the avatar palette; the person-name,
// initials and avatar-colour helpers of the feed.
#include "feed/FeedAdjunto.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

struct FeedPost {
    QString id;
    QString autor;            // autorReal, or "Sin nombre"
    QString autorUid;
    QString puesto;
    QString iniciales;
    qint64 color = 0;         // ARGB; 0: none stored
    QString contenido;
    QString titulo;
    QString imagenUrl;
    QString preview;          // Base64 of a tiny image
    double ar = 1.0;
    std::optional<QDateTime> ts;   // none while the server time is pending
    bool fijada = false;
    QString tipo = QStringLiteral("normal");
    bool esComunicado = false;
    bool esReconocimiento = false;
    QString tipoReconocimiento;
    QString paraUid;
    QString paraNombre;
    bool editada = false;
    bool subiendo = false;
    bool falloSubida = false;
    qint64 fondo = 0;
    qint64 textoFuente = 0;
    qint64 textoColor = 0xFFFFFFFF;
    qint64 textoAlign = 2;
    qint64 comentarios = 0;
    QMap<QString, QString> likes;   // uid -> emoji, by uid
    // uid -> the name he reacted with, as the service stored it (none on older posts): what the
    // post shows of a reactor the directory no longer has.
    QMap<QString, QString> likesNombres;
    QStringList guardados;          // sorted
    QStringList lecturas;           // sorted
    QString audienciaTipo = QStringLiteral("todos");
    QStringList audienciaUids;
    QList<FeedAdjunto> adjuntos;
    QString autorReal;

    friend bool operator==(const FeedPost &, const FeedPost &) = default;

    // One line for menus and sheets.
    QString resumen() const;
    bool conFoto() const { return !imagenUrl.isEmpty() || subiendo || falloSubida; }
    bool conFondo() const { return imagenUrl.isEmpty() && !subiendo && !falloSubida && !contenido.isEmpty() && fondo > 0; }
    // `color`, or the colour of the author's name when none is stored.
    quint32 colorAvatar() const;
};

using FeedPostPtr = std::shared_ptr<const FeedPost>;

// Never fails: a missing or mistyped key takes its default.
FeedPost feedMapearPost(const QString &id, const db::Value &datos);

struct FeedTipoPost {
    const char *id;
    const char *label;
    const char *emoji;
    quint32 argb;
};
struct FeedTipoRecon {
    const char *id;
    const char *emoji;
    const char *label;
    quint32 argb;
};
struct FeedFuentePost {
    int id;
    const char *nombre;
    const char *familia;   // nullptr: the system font
    int peso;              // QFont::Weight
    bool italica;
};

extern const std::array<FeedTipoPost, 6> kFeedTiposPost;
extern const std::array<FeedTipoRecon, 6> kFeedTiposRecon;
extern const std::array<FeedFuentePost, 6> kFeedFuentesPost;
extern const std::array<std::array<quint32, 2>, 7> kFeedFondos;
extern const std::array<const char *, 7> kFeedNombresFondo;
extern const std::array<quint32, 7> kFeedColoresTexto;
extern const std::array<quint32, 6> kFeedPaleta;

const FeedTipoPost &feedTipoInfo(const QString &tipo);      // "normal" when unknown
const FeedTipoRecon &feedReconInfo(const QString &id);      // "Ayuda" when unknown
const FeedFuentePost &feedFuente(qint64 id);                // a stored index out of range: "Titular"
// The backdrop's two colours (start, end): 0 and 1 the first entry, above 7 the last.
const std::array<quint32, 2> &feedGradienteFondo(qint64 fondo);

QString feedIniciales(const QString &nombre);
quint32 feedColorInt(const QString &s);
QString feedNombreParaCopiar(const QString &nombre);
QString feedRotuloPersona(const QString &nombre);

#pragma once
// One comment of a wall post (empresas/{e}/muro/{post}/comentarios/{id}), its mapper, and the
// helpers of mentions and reactions the feed's views share.
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Value;
}
struct FeedMiembro;
class FeedMiembrosStore;

struct FeedComentario {
    QString id;
    QString texto;
    QString autor;   // autorReal, or "Sin nombre"
    QString autorUid;
    QString iniciales;
    qint64 color = 0;
    std::optional<QDateTime> ts;
    bool editado = false;
    QMap<QString, QString> likes;   // uid -> emoji, by uid
    QString autorReal;
    friend bool operator==(const FeedComentario &, const FeedComentario &) = default;
    quint32 colorAvatar() const;
};

FeedComentario feedMapearComentario(const QString &id, const db::Value &datos);

// The label written after "@" for a member: the first word of the public name.
QString feedEtiquetaMencion(const QString &nombre);
// The folded words written after each "@" of a text.
QSet<QString> feedTokensMencion(const QString &texto);
// The uids a comment mentions: picked members first (ascending uid), then every other member
// whose folded first name is written after an "@" (directory order), no repeats.
QStringList feedMencionesDe(const QString &texto, const QList<FeedMiembro> &miembros, const QSet<QString> &elegidos);
// "👍❤️  2 reacciones": up to four emojis in the order of the people's uids, so a summary does
// not reshuffle from one delivery to the next.
QString feedResumenReacciones(const QMap<QString, QString> &likes);
// The name of one who reacted: the directory's, else the one he reacted with (`nombres`, uid ->
// name, as the post stores it: a former member keeps his), else "@handle", else "Sin nombre".
QString feedNombreReaccion(const QString &uid, const QMap<QString, QString> &nombres, const FeedMiembrosStore &directorio);
// "Les gusta a Ana y 2 más", or "Reacciona a esta publicación".
QString feedTextoLesGusta(const QMap<QString, QString> &likes, const QMap<QString, QString> &nombres,
                          const FeedMiembrosStore &directorio);

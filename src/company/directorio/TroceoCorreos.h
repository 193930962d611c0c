#pragma once
// The typing rules of the invitation's e-mail field: typed or pasted addresses become chips, and
// the invitation's reply colours them. Pure functions; the field and its list model are the
// directory's invitation sheet.
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

enum class EstadoEtiquetaCorreo { pendiente, invalida, noSalio };

// One chip.
struct EtiquetaCorreo {
    QUuid id;
    QString texto;
    EstadoEtiquetaCorreo estado = EstadoEtiquetaCorreo::pendiente;
    friend bool operator==(const EtiquetaCorreo &, const EtiquetaCorreo &) = default;
};

namespace TroceoCorreos {

// Whitespace (line breaks included), "," or ";".
bool esSeparador(QChar c);
// Malformed: not exactly one "@", nothing before it, or after it no dot, or a dot at either end.
bool adelantaRojo(const QString &correo);
// The address tokens of a text, in order, repeats kept: cut at commas, semicolons and line breaks;
// in a piece with "<" what stands between angle brackets is taken whole (an unclosed one too) and
// outside them only the words with "@"; any other piece is cut at whitespace, keeping only the
// words with "@" once the text holds a bracketed address anywhere ("Ana Ruiz <ana@x.mx>" lines
// bring no names as red chips); each token trimmed of whitespace and straight quotes,
// lower-cased; empty ones dropped.
QStringList correos(const QString &texto);

struct Troceo {
    QStringList completos;
    QString resto;
    friend bool operator==(const Troceo &, const Troceo &) = default;
};
// The typed text split at its last separator: the addresses before it and what follows (as typed).
// Nothing is split while a "<" waits for its ">", or without a separator.
Troceo alTeclear(const QString &texto);
// What one edit inserted, by user-perceived characters: `ahora` without the prefix and suffix it
// shares with `antes`.
QString insertado(const QString &antes, const QString &ahora);
// Two characters or more holding "@", "<" or a separator.
bool esPegado(const QString &insertado);
// The addresses of one list of the invitation's reply: texts as they are, objects by their
// "correo"; empty ones dropped; anything that is not a list gives none.
QStringList textos(const QJsonValue &valor);

} // namespace TroceoCorreos

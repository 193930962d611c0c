#pragma once
// The wiki's texts and small rules that its views show, pure: the article row's metadata line,
// preview, marks and "Nueva"; the detail's author and date lines; the history's shown version;
// the editor's format operations, visibility summary, pending-upload notice, the values a save
// hands over and the restore banner; the screen's subtitle and delete confirmation. GUI thread
// (the dates read the default locale).
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace TextosWiki {

// ---- names -----------------------------------------------------------------------------
// The name a record shows for a person: the directory entry's name, else the stored copy's
// public form, else the entry's "@handle", else `siNada`.
QString nombrePersona(const QString &copia, const std::optional<MiembroDirectorioEmp> &ficha, const QString &siNada);

// ---- the article row ----------------------------------------------------------------------
// The type's name, the author (when known) and the time since the update, joined by " · ".
QString metadatos(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor, const QDateTime &ahora);
// The start of the body's plain text on one line, trimmed ("" shows no preview line). The row
// shows one line of it, so it is made from at most kFuentePrevia UTF-16 units of the body (its
// leading blanks skipped) and is at most kLargoPrevia long: a 60,000-character body costs what a
// short one does.
inline constexpr qsizetype kFuentePrevia = 1000;
inline constexpr qsizetype kLargoPrevia = 300;
QString previa(const ArticuloWiki &a);
// Restricted: a mode other than "todos" and at least one value.
bool restringido(const ArticuloWiki &a);
QString ayudaAdjuntos(qsizetype n);   // "2 adjuntos"
QString ayudaVersiones(qsizetype n);  // "1 versión guardada", "3 versiones guardadas"
// Updated less than 24 hours ago (a time ahead counts too).
bool esNueva(const ArticuloWiki &a, const QDateTime &ahora);

// ---- the detail and the history -------------------------------------------------------------
// "Por " and the author, or "" without one.
QString porAutor(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor);
// Day, full month, year and time ("· actualizado " is the caller's).
QString fechaLarga(const QDateTime &fecha);
// The same with the month abbreviated (the detail's version rows).
QString fechaLargaCorta(const QDateTime &fecha);
// Day, abbreviated month and year (the history and the restore banner).
QString fechaDia(const QDateTime &fecha);
// "Historial de versiones (3)".
QString tituloVersiones(qsizetype n);
// The version the history previews: the chosen one, else the newest; none without it.
std::optional<VersionWiki> versionMostrada(const ArticuloWiki &a, const std::optional<QString> &seleccion);

// ---- the editor --------------------------------------------------------------------------
// A line prefix at the end of the text, on a line of its own.
QString insertarPrefijo(const QString &contenido, const QString &prefijo);
// "texto" between two markers at the end of the text.
QString insertarMarcador(const QString &contenido, const QString &marca);
// "Todos los miembros", or the mode's name and how many values are chosen.
QString resumenVisibilidad(const QString &modo, qsizetype valores);
// What a save hands over: "todos" without values; the values sorted.
QString modoAGuardar(const QString &modo, const QSet<QString> &valores);
QStringList valoresAGuardar(const QSet<QString> &valores);
// A title with something besides spaces and tabs, and no upload running.
bool puedeGuardar(const QString &titulo, bool subiendo);
// The footer's notice: the wait while an upload runs, else the files still waiting; "" for none.
// `naranja`: the waiting files' colour (else the secondary grey).
QString avisoPendiente(bool subiendo, int enCola, bool *naranja = nullptr);
// The storage folder of a new article's files: "nuevo_" and the milliseconds since 1970.
QString docIdNuevo(qint64 msDesde1970);
// "Restaurando la versión de …": its author (the team member of porUid, else the stored name,
// else "Sin nombre") and its day.
QString bannerRestaurar(const VersionWiki &v, const QList<MiembroDirectorioEmp> &equipo);

// ---- the screen --------------------------------------------------------------------------
QString subtitulo(qsizetype articulos);   // "0 artículos", "1 artículo"
QString tituloBorrar(const QString &titulo);

} // namespace TextosWiki

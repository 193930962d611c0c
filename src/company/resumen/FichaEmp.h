#pragma once
// What the company information page ("Información") and its sheets compute, without widgets:
// the card as plain text, the website and phone as link addresses, the activities as typed in
// the card editor, the card the editor hands back, and the colour sheet's matching and logo
// colours. Pure; any thread.
#include "company/comun/RegistrosEmpresa.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A handle with exactly one leading "@": every leading "@" removed, one put in front.
QString empConArroba(const QString &handle);

// Every field that is not empty (as stored) on its line: name, @, industry, then "Descripción: "
// after an empty line, "Misión: ", "Visión: ", "Actividades: " (joined with ", "), "Sitio: ",
// "Teléfono: ", "Dirección: "; no line feed at the end.
QString fichaTextoEmp(const EmpresaInfo &info);
// The website as an address: trimmed of spaces and tabs, "https://" put in front unless it holds
// "://"; none when empty or when it does not parse.
std::optional<QUrl> urlSitioEmp(const QString &sitio);
// The phone as TextosDirectorio::enlaceTelefono makes it ("tel:", its numeric characters and
// every "+" where it stands), none when it keeps nothing or does not parse.
std::optional<QUrl> urlTelefonoEmp(const QString &telefono);
// The editor's activities text: cut at commas, each piece trimmed of spaces and tabs, empty pieces
// dropped.
QStringList actividadesDeTextoEmp(const QString &texto);
// The card's activities as the editor shows them: joined with ", ".
QString textoDeActividadesEmp(const QStringList &actividades);

// The texts of the card editor.
struct TextosFichaEmp {
    QString nombre, industria, mision, vision, descripcion, actividades, sitio, telefono, direccion;
    static TextosFichaEmp de(const EmpresaInfo &info);
};
// `original` with the editor's texts as typed and its activities cut; the rest kept.
EmpresaInfo fichaEditadaEmp(const EmpresaInfo &original, const TextosFichaEmp &textos);

// Two colours are the same choice: both none, or both present with equal low 24 bits.
bool mismoColorEmp(std::optional<quint32> a, std::optional<quint32> b);
// The squared distance of two colours over their red, green and blue bytes.
int distancia2ColorEmp(quint32 a, quint32 b);
// The logo's colours worth offering beside the company's: none without one, else those at a
// squared distance of 2304 or more from it, in order.
QList<quint32> otrosColoresDelLogoEmp(std::optional<quint32> actual, const QList<quint32> &delLogo);

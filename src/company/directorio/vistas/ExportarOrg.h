#pragma once
// The org chart's exports: the outline copied as text, and the picture of the whole chart, drawn
// on a worker thread only when the user asks for it (never while a menu is built) and capped in
// size (PinturaOrg::escalaImagen), then copied or handed to the app's share menu as a PNG.
#include "company/directorio/ArbolOrg.h"
#include "company/directorio/vistas/PinturaOrg.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>

namespace ExportarOrg {
// The chart as an outline: "• name — position" ("Sin puesto" for none), four spaces per level;
// "Sin estructura todavía." without anybody.
QString texto(const ArbolOrg &arbol);
// "Organigrama " and the company's name, "/" and ":" as "-", trimmed ("Organigrama" alone).
QString nombreArchivo(const QString &empresa);
// The picture, drawn on a worker thread from copies of the layout and its colours.
// `miUid`'s box carries "Tú", as on the board.
QFuture<QImage> imagen(std::shared_ptr<const DisposicionOrg> d, EstiloOrg estilo, QString miUid);
QByteArray png(const QImage &imagen);
} // namespace ExportarOrg

#pragma once
// How the bubbles' shapes and small pieces are painted fast (TaPintorBurbuja): bubble-like shapes
// filled as nine slices of a small image, symbols and avatars painted once into a small image and
// copied afterwards, at whole device pixels, giving the same pixels as painting them directly.
// GUI thread only.
#include <QBrush>
#include <QByteArray>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace TaPinturaTrozos {

// Fills `camino` with `brocha`: as nine slices when `enTrozos` and the shape fits them, else directly.
// `tapado`: where the caller fills next with an opaque colour over every pixel (a bubble's fill over
// its shadow), which the slices need not write.
void rellenar(QPainter &p, const QPainterPath &camino, const QBrush &brocha, bool enTrozos,
              const QRectF &tapado = {});
// What `pintar` draws in `caja`, painted once per `clave` (and sub-pixel position) and copied after.
void pintarGuardadoEn(QPainter &p, const QRectF &caja, QByteArray clave, const std::function<void(QPainter &)> &pintar);
// The key of a painted piece from its texts and numbers.
QByteArray claveDe(std::initializer_list<QString> textos, std::initializer_list<double> numeros);
// Forgets every painted piece kept.
void vaciarGuardados();
// The shapes filled as nine slices so far (tests).
std::size_t formasEnTrozos();

} // namespace TaPinturaTrozos

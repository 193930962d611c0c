#pragma once
// What the colour and icon pickers of catalogue items and positions decide: the key in effect (the
// explicit one, else the name's automatic colour or the field's default icon), what a press on a
// swatch stores, and a key's tooltip. Pure.
#include <QString>

namespace SelectoresCatalogo {
// `clave` when not empty, else colorFallbackPorNombreEmp(nombre).
QString colorEfectivo(const QString &clave, const QString &nombre);
// A press on the swatch of `pulsada`: back to automatic (empty) when it is the stored key, else it.
QString colorTrasPulsar(const QString &clave, const QString &pulsada);
// `clave` when not empty, else the default of `campo`: "ubicacion" for "sucursales", "personas"
// for "departamentos", "maletin" for "puestos", "capas" for any other.
QString iconoEfectivo(const QString &clave, const QString &campo);
// The key with its first letter capitalised ("Azul", "Maletin").
QString ayuda(const QString &clave);
} // namespace SelectoresCatalogo

#pragma once
// The company's brand colour: the palette the colour sheet offers, the earlier palette still named,
// the name of any company colour, and the dominant colours of the company's logo (the image
// reduced to at most 64 × 64 before any pixel is read; the download capped at 4 MiB; decoding off
// the GUI thread).
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "theme/color/TaColor.h"

#include <optional>

class QNetworkAccessManager;

struct TaMuestraColorEmpresa {
    quint32 argb = 0;
    QString nombre;
    friend bool operator==(const TaMuestraColorEmpresa &, const TaMuestraColorEmpresa &) = default;
};

// The 23 swatches offered, in order.
const QList<TaMuestraColorEmpresa> &kTaPaletaColorEmpresa();
// The 7 swatches of the earlier palette, no longer offered, still named.
const QList<TaMuestraColorEmpresa> &kTaColoresEmpresaAnteriores();

// "El azul de Tandelo" for none; the name of the first swatch (the palette's, then the earlier
// one's) with the same low 24 bits; else "El color del logo".
QString taNombreColorEmpresa(std::optional<quint32> argb);

// Up to four dominant colours of an image (ARGB, alpha FF), most representative first; empty
// when the data is no image or nothing qualifies. Pure: safe on any thread.
QList<quint32> taColoresDeLogo(const QByteArray &datos);

// The largest download taColoresDelLogoGuardado reads.
inline constexpr qint64 kTopeLogoBytes = 4 * 1024 * 1024;

// The longest a logo download may take, start to end.
inline constexpr int kTopeLogoMs = 15000;

// Downloads the saved logo (an http or https address, trimmed) and finds its colours on a worker
// thread; empty on any failure (no address, network error, a status outside 200-299, more than
// 4 MiB, not done within `topeMs`). Resumes on the calling thread.
QCoro::Task<QList<quint32>> taColoresDelLogoGuardado(QNetworkAccessManager &red, QString url, int topeMs = kTopeLogoMs);

// --- catalogue values and positions: colour keys and icon keys ---------------------------------

// The colour keys, in the order pickers offer them: "azul", "verde", "naranja", "morado", "rojo",
// "cian", "amarillo", "marca".
const QStringList &kClavesColorCatalogoEmp();
// The colour of a key (compared exactly); "marca", the empty key and any other word give the
// company's accent (TaColor::marca, read when drawn).
TaColor colorCatalogoDeClave(const QString &clave);
// A colour key for a value without one: "cian" for an empty name, else the key at the lowest
// three bits of the 32-bit FNV-1a hash of the name's UTF-8 bytes (as given: no trimming, no case
// folding), so a name always gets the same key.
QString colorFallbackPorNombreEmp(const QString &nombre);
// The icon keys, in the order pickers offer them ("edificio", "capas", "ubicacion", ...).
const QStringList &kClavesIconoCatalogoEmp();
// The symbol of an icon key (compared exactly); "square.stack.3d.up.fill" for any other.
QString iconoCatalogoDeClave(const QString &clave);
// The symbol of a value of field `campo` without an icon key: "sucursales" a pin, "departamentos"
// people, "puestos" a briefcase, any other field (the areas) layers.
QString iconoCatalogoPorOmision(const QString &campo);

// The colour of a register's kind: a commitment orange, a decision purple.
TaColor colorTipoRegistro(bool decision);
namespace WikiTipo {
// The colour of an article type ("guia" and any other: blue).
TaColor color(const QString &tipo);
}

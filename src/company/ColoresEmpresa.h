#pragma once
// The company's brand colour: the palette the colour sheet offers, the earlier palette still named,
// the name of any company colour, and the dominant colours of the company's logo (the image
// reduced to at most 64 × 64 before any pixel is read; the download capped at 4 MiB; decoding off
// the GUI thread).
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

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

// Downloads the saved logo (an http or https address, trimmed) and finds its colours on a worker
// thread; empty on any failure (no address, network error, a status outside 200-299, more than
// 4 MiB). Resumes on the calling thread.
QCoro::Task<QList<quint32>> taColoresDelLogoGuardado(QNetworkAccessManager &red, QString url);

#pragma once
// The round picture of a person, chat, company or thing: the photo when there
// is one, else white initials (or a symbol) on a disc whose colour is given or
// picked from kTaPaletaUid by a stable hash of the seed, so the same person
// has the same colour everywhere. The fallback also shows while the photo
// loads and when it cannot be loaded. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <array>
#include <optional>

class TaCacheImagenes;
class TaImagenRemota;

// The eight avatar colours (0xAARRGGBB), the same in both appearances.
inline constexpr std::array<quint32, 8> kTaPaletaUid = {
    0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12, 0xFF16A2B8, 0xFFD81B60, 0xFF1F7AE0, 0xFF6C5CE7,
};

struct TaDatosAvatar {
    std::optional<TaColor> color;     // the disc; from `semilla` when absent
    QString semilla;                  // seed of colour and initials; spoken when `etiqueta` is empty
    QString iniciales;                // from `semilla` when empty
    std::optional<QString> fotoUrl;
    double lado = 40;                 // diameter
    std::optional<QString> icono;     // a symbol instead of initials
    bool decorativo = false;          // hidden from assistive tools
    QString etiqueta;                 // spoken label
};

class TaAvatarCirculo : public QWidget {
    Q_OBJECT
public:
    explicit TaAvatarCirculo(const TaDatosAvatar &datos, QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr);

    const TaDatosAvatar &datos() const { return m_datos; }
    // Shows `datos` instead, in place, when neither they nor the avatar's have a photo and the
    // size and whether it is spoken stay (a header showing another chat's initials): nothing is
    // made, shown or laid out again. False otherwise, nothing changed: the caller makes another.
    bool cambiarDatos(const TaDatosAvatar &datos);

    // The disc's colour: the given one, else the palette entry of the seed's hash.
    static TaColor base(const TaDatosAvatar &datos);
    static int indicePaleta(const QString &semilla);
    // The fallback text: the given initials, else those of the seed ("?" for none).
    static QString iniciales(const TaDatosAvatar &datos);
    // The photo's address, when it is present, not empty and a valid URL.
    static std::optional<QUrl> direccionFoto(const TaDatosAvatar &datos);

    double puntosIniciales() const { return m_datos.lado * 0.38; }
    double puntosSimbolo() const { return m_datos.lado * 0.34; }

    // The remote image view, when the avatar has a photo address.
    TaImagenRemota *imagen() const { return m_imagen; }

    // Disc and fallback for painting code (delegates); no photo. `escribir` writes the initials as
    // p.drawText(r, banderas, texto) would (a delegate's kept layouts); none: drawText itself.
    using EscribirTexto = void (*)(QPainter &p, const QRectF &r, int banderas, const QString &texto);
    static void pintarRespaldo(QPainter &p, const QRectF &r, const TaDatosAvatar &datos, bool conDisco = true,
                               EscribirTexto escribir = nullptr);
    // The whole avatar for painting code: the photo when `cache` holds it;
    // otherwise the fallback, and the photo is asked for (repaint on the
    // cache's `cargada`). Returns whether the photo was drawn.
    static bool pintar(QPainter &p, const QRectF &r, const TaDatosAvatar &datos, TaCacheImagenes &cache);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void nombrarParaAccesibilidad();

    TaDatosAvatar m_datos;
    TaImagenRemota *m_imagen = nullptr;
};

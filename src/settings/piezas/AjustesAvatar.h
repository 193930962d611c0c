#pragma once
// The round picture of a person in the settings: the disc with the initials of `nombre` (its colour
// given, or that of the name: renaming a person changes it), covered by the photo once it has
// loaded (the address only trimmed; while it loads or when it fails the initials show), with an
// optional white ring inside its edge and an optional presence dot centred on the rim at the lower
// right (0.3 of the side, outlined in the surface colour). It takes exactly `lado` × `lado`, holds
// no state beyond what its caller gives it and does nothing when clicked. GUI thread only.
#include "gate/TaEstado.h"
#include "theme/color/TaColor.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class AjustesImagenRemota;
class TaAvatarCirculo;
class TaCacheImagenes;
class TaTuberiaImagen;

struct AjustesDatosAvatar {
    QString fotoUrl;
    QString nombre;
    double lado = 40;
    std::optional<TaColor> color;
    bool anillo = false;
    std::optional<TaEstado> estado;
};

class AjustesAvatar : public QWidget {
    Q_OBJECT
public:
    explicit AjustesAvatar(const AjustesDatosAvatar &datos, QWidget *parent = nullptr,
                           TaCacheImagenes *cache = nullptr, TaTuberiaImagen *tuberia = nullptr);

    const AjustesDatosAvatar &datos() const { return m_datos; }

    // The disc's colour: the given one, else that of the name ("?" for an empty one).
    static TaColor base(const AjustesDatosAvatar &datos);
    // The photo to load: the address trimmed; none when blank or not an address.
    static std::optional<QUrl> url(const AjustesDatosAvatar &datos);
    // Where the presence dot is drawn, in the avatar's coordinates; empty without a status.
    static QRectF rectanguloPunto(const AjustesDatosAvatar &datos);
    // The dot's colour: that of the status key, else the brand accent.
    static TaColor colorPunto(const TaEstado &estado);

    TaAvatarCirculo *disco() const { return m_disco; }
    AjustesImagenRemota *foto() const { return m_foto; }

    QSize sizeHint() const override;

private:
    AjustesDatosAvatar m_datos;
    TaAvatarCirculo *m_disco = nullptr;
    AjustesImagenRemota *m_foto = nullptr;
};

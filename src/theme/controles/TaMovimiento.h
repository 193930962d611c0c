#pragma once
// The reduce-motion setting and the timings of the theme's animations.
// GUI thread only.
//
// The user's choice is kept in QSettings under `TaMovimiento::kClave`; without
// one the desktop decides: the desktop portal's GNOME "enable-animations"
// (read asynchronously), else KDE's AnimationDurationFactor in kdeglobals,
// else "gtk-enable-animations" of the GTK settings files, else motion is on.
// Animating code asks `duracion(ms)`: 0 means "jump to the end state".
#include <QEasingCurve>
#include <QObject>
#include <optional>

class TaMovimiento : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kClave = "apariencia/reducirMovimiento";

    // Pressed buttons (ease-out).
    static constexpr int kPulsadoMs = 180;
    // Highlights and count changes (ease-out).
    static constexpr int kResaltadoMs = 260;
    // The spring of press and swipe settling.
    static constexpr double kResorteRespuesta = 0.34;
    static constexpr double kResorteAmortiguacion = 0.78;

    // The one instance; created on first use.
    static TaMovimiento &compartido();

    // Whether animations are dropped.
    bool reducido() const;
    // The user's own choice; none follows the desktop.
    std::optional<bool> eleccion() const { return m_eleccion; }
    void setEleccion(std::optional<bool> reducir);
    // What the desktop asks for (false when it says nothing).
    bool escritorioReduce() const;

    // `ms` when animations run, 0 when they are dropped.
    int duracion(int ms) const { return reducido() ? 0 : ms; }

    // The ease-out curve (cubic Bézier 0, 0, 0.58, 1).
    static QEasingCurve curvaSalida();
    // A damped spring of the response and damping above, as an easing curve
    // over `duracionResorteMs()`.
    static QEasingCurve curvaResorte();
    // The time the spring takes to settle within 0.1 % of its target.
    static int duracionResorteMs();

    // Whether the desktop's configuration files under `carpetaConfig` (the XDG
    // config folder) turn animations off (true), on (false), or say nothing.
    static std::optional<bool> escritorioSinAnimaciones(const QString &carpetaConfig);

signals:
    void cambio(bool reducido); // only when `reducido()` flips

private:
    explicit TaMovimiento(QObject *parent);
    void leerPortal();
    void fijarEscritorio(std::optional<bool> sinAnimaciones, bool delPortal);
    void aplicar(bool antes);
    Q_SLOT void portalCambio(const QString &espacio, const QString &clave, const class QDBusVariant &valor);

    std::optional<bool> m_eleccion;
    std::optional<bool> m_portal;   // from the desktop portal, when it answered
    std::optional<bool> m_archivos; // from the configuration files
};

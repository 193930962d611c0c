#pragma once
// The app-wide appearance (light or dark) that every colour pair is resolved
// against at paint time. GUI thread only.
//
// Qt 6.4 has no colour-scheme API, so with `Modo::Sistema` the appearance is
// the desktop portal's `color-scheme` (org.freedesktop.appearance: 1 prefers
// dark, anything else light), read asynchronously and followed through its
// SettingChanged signal; until the portal answers, or without one, it is read
// off the application palette (a dark window background means dark) and
// followed when the desktop changes the palette. A dark scheme of the portal,
// like a user's explicit choice, installs a matching palette so that Qt's own
// widgets agree with ours.
#include <QObject>
#include <QPalette>

#include <optional>

class QDBusVariant;

class TaApariencia : public QObject {
    Q_OBJECT
public:
    enum class Modo { Sistema, Claro, Oscuro };
    Q_ENUM(Modo)

    // The one instance; created on first use, lives as long as the QApplication.
    static TaApariencia &compartida();

    Modo modo() const { return m_modo; }
    void setModo(Modo modo);

    bool oscuro() const { return m_oscuro; }

    // Whether a palette reads as dark (its window colour is darker than mid-grey).
    static bool esOscura(const QPalette &paleta);
    // What the portal's `color-scheme` says: dark for 1, light for any other value.
    static bool esquemaOscuro(const QVariant &valor);
    // The portal's scheme as it answered (none before an answer or without a portal); tests set it.
    std::optional<bool> portalOscuro() const { return m_portalOscuro; }
    void fijarPortal(std::optional<bool> oscuro);

signals:
    void cambio(bool oscuro);   // only when light/dark actually flips

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private slots:
    void portalCambio(const QString &espacio, const QString &clave, const QDBusVariant &valor);

private:
    explicit TaApariencia(QObject *parent);
    void leerPortal();
    void aplicarSistema();
    void reevaluar();
    static QPalette paletaOscura();

    Modo m_modo = Modo::Sistema;
    bool m_oscuro = false;
    bool m_aplicando = false;
    QPalette m_paletaSistema;
    std::optional<bool> m_portalOscuro;
};

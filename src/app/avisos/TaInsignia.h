#pragma once
// The number on the app's icon (unread counts). It shows in the window title, "Tandelo (3)", and
// also goes to the desktop's launcher over D-Bus (the com.canonical.Unity.LauncherEntry signal
// that Plasma, Unity, Dash to Dock and Plank listen to) when such a desktop is running. The
// number is the one the window's sidebar adds up (MainSplit gives it through ponerDe), so the
// title and the icon never say another count than the sidebar beside them. GUI thread only.
//
//     TaInsignia insignia(&ventana);
//     insignia.poner(3);             // 1 or more: shown; none, 0 or negative: cleared
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class TaInsignia {
public:
    static constexpr const char *kAplicacion = "application://tandelo.desktop";

    // `ventana`: whose title carries the number (may be null).
    explicit TaInsignia(QWidget *ventana = nullptr);
    // The app's one badge; main gives it the window.
    static TaInsignia &compartida();
    void fijarVentana(QWidget *ventana)
    {
        m_ventana = ventana;
        m_tituloBase.clear();
        m_puesto.reset();
    }
    QWidget *ventana() const { return m_ventana; }

    void poner(std::optional<int> numero);
    // The number a window's content shows (its sidebar's), taken only from the window the badge
    // follows (another window of the app shows its own company); the same number again sends
    // nothing.
    void ponerDe(const QWidget *ventana, std::optional<int> numero);
    // What the launcher was last sent (count and count-visible); empty before the first.
    const QVariantMap &enviado() const { return m_enviado; }

    // Whether a launcher that shows badges is on the session bus; tests set it.
    bool lanzador() const { return m_lanzador; }
    void fijarLanzador(bool si) { m_lanzador = si; }

    // The window title for a number ("Tandelo (150)"; the base alone when cleared).
    static QString tituloCon(const QString &base, std::optional<int> numero);
    // The properties of the launcher's Update signal: count and count-visible.
    static QVariantMap propiedades(std::optional<int> numero);
    // Whether one of the desktops that listen for launcher badges runs on the session bus.
    static bool hayLanzador();

private:
    QPointer<QWidget> m_ventana;
    QString m_tituloBase;
    bool m_lanzador = false;
    std::optional<int> m_puesto;   // the number last shown (0 for none), none before the first
    QVariantMap m_enviado;
};

#pragma once
// The app-wide appearance (light or dark) that every colour pair is resolved
// against at paint time. GUI thread only.
//
// Qt 6.4 has no colour-scheme API, so with `Modo::Sistema` the appearance is
// read off the application palette (a dark window background means dark) and
// followed when the desktop changes the palette. A user's explicit choice
// installs a matching palette so that Qt's own widgets agree with ours.
#include <QObject>
#include <QPalette>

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

signals:
    void cambio(bool oscuro);   // only when light/dark actually flips

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit TaApariencia(QObject *parent);
    void reevaluar();
    static QPalette paletaOscura();

    Modo m_modo = Modo::Sistema;
    bool m_oscuro = false;
    bool m_aplicando = false;
    QPalette m_paletaSistema;
};

#pragma once
// Scoped settings for theme tests: the appearance, the reduce-motion choice,
// the company colour and the logo's images, each put back when the scope ends.
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaLogo.h"
#include "theme/controles/TaMovimiento.h"

#include "support/CapturaPng.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

struct ConApariencia {
    explicit ConApariencia(bool oscuro)
    {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
    }
    ~ConApariencia() { TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema); }
};

// The logo's images replaced, and the app's own (with the drawn ones) given back after.
struct ConImagenesDeLogo {
    ConImagenesDeLogo(const QImage &claro, const QImage &oscuro) { TaLogo::fijarImagenes(claro, oscuro); }
    ~ConImagenesDeLogo() { TaLogo::volverALasPropias(); }
};

struct ConMovimiento {
    explicit ConMovimiento(bool reducido) : m_antes(TaMovimiento::compartido().eleccion())
    {
        // The choice is saved in the settings: keep this process's saves in a
        // folder of its own, so tests running in parallel never read them.
        static QTemporaryDir carpeta;
        static const bool aparte = [] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.path());
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta.path());
            return true;
        }();
        Q_UNUSED(aparte);
        TaMovimiento::compartido().setEleccion(reducido);
    }
    ~ConMovimiento() { TaMovimiento::compartido().setEleccion(m_antes); }
    std::optional<bool> m_antes;
};

struct ConColorMarca {
    explicit ConColorMarca(std::optional<quint32> color) : m_antes(TaMarcaEmpresa::compartida().colorMarca())
    {
        TaMarcaEmpresa::compartida().setColorMarca(color);
    }
    ~ConColorMarca() { TaMarcaEmpresa::compartida().setColorMarca(m_antes); }
    std::optional<quint32> m_antes;
};

// A plain backdrop of the window colour, so captures show the controls on
// the canvas they will sit on.
inline void fondoVentana(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, TaApariencia::compartida().oscuro() ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xf2, 0xf2, 0xf7));
    w->setPalette(p);
}

// The view grabbed again in the dark appearance, as "<nombre>_oscuro", and the appearance put back
// as it was: beside a light capture, so both can be looked at.
inline QString capturarOscuro(QWidget *w, const QString &nombre)
{
    auto &apariencia = TaApariencia::compartida();
    const TaApariencia::Modo antes = apariencia.modo();
    apariencia.setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    const QString ruta = capturarPng(w, nombre + QStringLiteral("_oscuro"));
    apariencia.setModo(antes);
    QApplication::processEvents();
    return ruta;
}

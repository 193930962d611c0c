// The kit's faces and person pills keep their paints (TaPinturaCopiada): painted again over the
// same pixels they copy what they drew, and anything they show that changes after a paint (the
// people, a colour, the appearance, a photo arriving in the image cache or replaced there) is
// painted anew: the window's backing store then holds what a paint with nothing kept leaves.
#include "work/kit/DisposicionKit.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaPinturaCopiada.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QImage foto(const QColor &c)
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    QPainter p(&img);
    p.fillRect(0, 0, 32, 32, Qt::white);
    return img;
}

QHash<QString, Persona> directorio(const QString &url)
{
    QHash<QString, Persona> dir;
    dir.insert(u("ana"), Persona{u("ana"), u("Ana Pérez")});
    dir.insert(u("luis"), Persona{u("luis"), u("Luis Gómez")});
    Persona eva{u("eva"), u("Eva Ruiz")};
    eva.fotoUrl = url;
    dir.insert(u("eva"), eva);
    return dir;
}

// One widget on the window's background, and what the backing store holds under it.
struct Lienzo {
    QWidget ventana;
    QWidget *w;
    explicit Lienzo(QWidget *widget) : w(widget)
    {
        fondoVentana(&ventana);
        auto *h = new QHBoxLayout(&ventana);
        h->addWidget(w);
        h->addStretch();
        ventana.resize(360, 640);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        QApplication::processEvents();
    }
    QImage enPantalla()
    {
        w->repaint();
        return ventana.screen()->grabWindow(ventana.winId()).toImage().copy(w->geometry());
    }
};

} // namespace

TEST(PinturasGuardadasKit, LoQueCambiaDespuesDePintarSePintaDeNuevo)
{
    static int n = 0;   // counted across runs: the image cache is the process's
    const struct {
        const char *caso;
        std::function<QWidget *(const QString &url)> hacer;
        std::function<void(QWidget *, const QString &url)> cambiar;
        bool otraImagen = true;   // what it shows changed (a move shows the same)
    } casos[] = {
        {"caras: otra gente",
         [](const QString &url) { return new AvataresTrabajo({u("ana"), u("luis")}, directorio(url), 26, 4, TaColor::superficie(), {}); },
         [](QWidget *w, const QString &url) { static_cast<AvataresTrabajo *>(w)->fijar({u("luis"), u("ana")}, directorio(url), {}); }},
        {"caras: en oscuro",
         [](const QString &url) { return new AvataresTrabajo({u("ana"), u("luis")}, directorio(url), 26, 4, TaColor::superficie(), {}); },
         [](QWidget *, const QString &) { TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro); }},
        {"caras: llega la foto",
         [](const QString &url) { return new AvataresTrabajo({u("eva"), u("ana")}, directorio(url), 26, 4, TaColor::superficie(), {}); },
         [](QWidget *, const QString &url) { TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkGreen)); }},
        {"caras: otra foto en la misma dirección",
         [](const QString &url) {
             TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkGreen));
             return new AvataresTrabajo({u("eva"), u("ana")}, directorio(url), 26, 4, TaColor::superficie(), {});
         },
         [](QWidget *, const QString &url) {
             TaCacheImagenes::compartida().olvidar(QUrl(url));
             TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkRed));
         }},
        {"caras: en otro sitio, sobre el mismo fondo",
         [](const QString &url) { return new AvataresTrabajo({u("ana"), u("luis")}, directorio(url), 26, 4, TaColor::superficie(), {}); },
         [](QWidget *w, const QString &) { w->parentWidget()->layout()->setContentsMargins(31, 537, 0, 0); },
         false},
        {"píldora: en otro sitio, sobre el mismo fondo",
         [](const QString &) { return new PildoraPersonaTrabajo(u("Beto Ruiz"), std::nullopt, colorPersonaTrabajo(u("beto"))); },
         [](QWidget *w, const QString &) { w->parentWidget()->layout()->setContentsMargins(31, 537, 0, 0); },
         false},
        {"píldora: en oscuro",
         [](const QString &) {
             return new PildoraPersonaTrabajo(u("Luis Gómez"), std::nullopt, colorPersonaTrabajo(u("luis")),
                                              selloAceptacionTrabajo(u("aceptada")));
         },
         [](QWidget *, const QString &) { TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro); }},
        {"píldora: llega la foto",
         [](const QString &url) { return new PildoraPersonaTrabajo(u("Eva Ruiz"), url, colorPersonaTrabajo(u("eva"))); },
         [](QWidget *, const QString &url) { TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkBlue)); }},
        {"píldora: otra foto en la misma dirección",
         [](const QString &url) {
             TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkBlue));
             return new PildoraPersonaTrabajo(u("Eva Ruiz"), url, colorPersonaTrabajo(u("eva")));
         },
         [](QWidget *, const QString &url) {
             TaCacheImagenes::compartida().olvidar(QUrl(url));
             TaCacheImagenes::compartida().guardar(QUrl(url), foto(Qt::darkMagenta));
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ConApariencia claro(false);
        // An address of its own: what another case, or an earlier run, left in the shared cache is
        // not under it.
        const QString url = u("https://fotos.ejemplo/eva-%1.png").arg(++n);
        TaPinturaCopiada::olvidar();
        Lienzo l(c.hacer(url));
        const QImage primera = l.enPantalla();
        EXPECT_TRUE(l.enPantalla() == primera);
        c.cambiar(l.w, url);
        QApplication::processEvents();
        const QImage cambiada = l.enPantalla();
        TaPinturaCopiada::olvidar();
        EXPECT_TRUE(cambiada == l.enPantalla()) << "quedó la pintura guardada de antes del cambio";
        if (c.otraImagen) {
            EXPECT_FALSE(cambiada == primera);
        }
    }
}

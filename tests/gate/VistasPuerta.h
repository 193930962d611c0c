#pragma once
// What the tests of the gate's views share: captures in both appearances, an
// operation whose answer the test releases, and finding children by name.
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

inline QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Grabs `w` to <nombre>-claro.png and <nombre>-oscuro.png.
inline void capturarAmbas(QWidget *w, const QString &nombre)
{
    for (const bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        w->show();
        // Pending layouts settle (as they do before a real paint) without running other work.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_FALSE(capturarPng(w, nombre + (oscuro ? u8("-oscuro") : u8("-claro"))).isEmpty())
            << nombre.toStdString();
    }
}

// A child by object name; fails the test when it is missing.
template <class T = QWidget> T *hijo(QWidget *w, const char *nombre)
{
    T *h = w->findChild<T *>(QString::fromLatin1(nombre));
    EXPECT_NE(h, nullptr) << nombre;
    return h;
}

// Whether `w` shows (inside its window) now.
inline bool seVe(const QWidget *w)
{
    return w && w->isVisibleTo(w->window());
}

// An asynchronous operation that waits until the test answers.
struct RespuestaPendiente {
    QTimer disparo;
    std::optional<QString> texto;
    int llamadas = 0;
    bool enCurso = false;

    RespuestaPendiente() { disparo.setSingleShot(true); }
    static QCoro::Task<std::optional<QString>> esperar(RespuestaPendiente *r)
    {
        r->enCurso = true;
        co_await qCoro(&r->disparo, &QTimer::timeout);
        r->enCurso = false;
        co_return r->texto;
    }
    std::function<QCoro::Task<std::optional<QString>>()> operacion()
    {
        return [this] {
            ++llamadas;
            return esperar(this);
        };
    }
    // Answers the call in flight with `t` and lets it finish.
    void responder(std::optional<QString> t)
    {
        texto = std::move(t);
        disparo.start(0);
        esperarQue([this] { return !enCurso; });
    }
};

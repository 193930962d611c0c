#pragma once
// A stand-in for the device's transcriber in tests: a model (or none, with its reason) and, after
// `ms`, the answer it was given, reporting its phases on the way and seeing a cancel.
#include "media/voz/TaTranscriptorLocal.h"

#include <QCoroTimer>

#include <chrono>
#include <memory>

// A stand-in for the device: a model or none, and after `ms` the answer it was given.
struct Falso : TaTranscriptor {
    std::optional<TaModeloVoz> modelo = TaModeloVoz{QStringLiteral("es"), QStringLiteral("a"), QStringLiteral("d"),
                                                    QStringLiteral("l")};
    TaResultadoTranscripcion respuesta;
    QString porQue = QStringLiteral("No hay un modelo de voz para tu idioma (prueba).");
    int ms = 0;
    int llamadas = 0;
    int preguntas = 0; // calls of idioma()
    QCoro::Task<std::optional<TaModeloVoz>> idioma() override
    {
        ++preguntas;
        co_return modelo;
    }
    QString sinModelo() const override { return porQue; }
    QCoro::Task<TaResultadoTranscripcion> transcribir(QString, TaModeloVoz, Avance avance,
                                                      std::shared_ptr<std::atomic<bool>> cancelado) override
    {
        ++llamadas;
        const TaResultadoTranscripcion r = respuesta;
        const int espera = ms;
        avance({TaFaseTranscripcion::Tipo::preparando, 0.5});
        co_await QCoro::sleepFor(std::chrono::milliseconds(espera));
        if (cancelado->load())
            co_return TaResultadoTranscripcion::cancelada();
        avance({TaFaseTranscripcion::Tipo::transcribiendo, 0});
        co_return r;
    }
};

inline std::shared_ptr<Falso> motor(QString texto, int ms = 0)
{
    auto f = std::make_shared<Falso>();
    f->respuesta = TaResultadoTranscripcion::deTexto(std::move(texto));
    f->ms = ms;
    return f;
}


#pragma once
// A voice capture for tests, without a microphone: each segment is a real sound file (a tone,
// AudioDePrueba.h) of the length the test gives, written when the segment closes; the samples are
// the ones the test pushes. The caller links FFmpeg's libraries and the media area.
#include "media/voz/MotorGrabacion.h"
#include "support/AudioDePrueba.h"

#include <QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QIODevice>
#include <QStringList>

#include <cstring>

// Samples pushed by the test, read by the recorder.
class FuenteDePrueba : public QIODevice {
public:
    FuenteDePrueba() { open(QIODevice::ReadOnly); }
    void empujar(const QByteArray &pcm)
    {
        m_datos += pcm;
        emit readyRead();
    }
    qint64 bytesAvailable() const override { return m_datos.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_datos.size());
        memcpy(data, m_datos.constData(), size_t(n));
        m_datos.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_datos;
};

struct MotorGrabacionDePrueba : MotorGrabacion {
    FuenteDePrueba fuente;
    QStringList *pasos = nullptr;   // what it was asked, when given
    QStringList archivos;           // every segment it was given, in order
    QString abierto;
    QList<double> duraciones;       // the length of each segment, in order (1 s when none is left)
    QString ext = QStringLiteral("ogg");
    int abren = -1;                 // how many segments open (-1: all)
    bool sonido = true;             // false: segments hold bytes that no decoder reads
    QFuture<void> retener;          // while it runs, a close waits for it
    bool entrada = true;            // false: no audio input
    std::optional<double> tiempo;   // what the backend says it wrote of the running segment

    explicit MotorGrabacionDePrueba(QStringList *p = nullptr) : pasos(p) {}

    void anotar(const QString &paso)
    {
        if (pasos)
            *pasos << paso;
    }
    bool empezar(const QString &a) override
    {
        anotar(QStringLiteral("empezar"));
        if (abren >= 0 && archivos.size() >= abren)
            return false;
        QFile f(a);   // the file exists as soon as the segment starts, as with a real recorder
        if (!f.open(QIODevice::WriteOnly))
            return false;
        archivos << a;
        abierto = a;
        return true;
    }
    QCoro::Task<bool> detener() override
    {
        anotar(QStringLiteral("detener"));
        const QString a = std::exchange(abierto, {});
        if (retener.isRunning()) {
            QFuture<void> espera = retener;
            co_await espera;
        }
        const double d = duraciones.isEmpty() ? 1.0 : duraciones.takeFirst();
        if (sonido)
            co_return escribirAudio(QFile::encodeName(a).toStdString(), d);
        QFile f(a);
        co_return f.open(QIODevice::WriteOnly) && f.write("OggS-de-prueba") > 0;
    }
    void abortar() override
    {
        anotar(QStringLiteral("abortar"));
        abierto.clear();
    }
    QIODevice *muestras() override { return &fuente; }
    QString extension() const override { return ext; }
    bool hayEntrada() const override { return entrada; }
    std::optional<double> grabado() const override { return tiempo; }
};

#pragma once
// A task uploader for tests (SubidaAdjuntosTarea): each upload waits until the test lets one
// through (`libres`), a file named "falla…" fails, a cancel ends the running one.
#include "work/detalle/SubidaAdjuntosTarea.h"

#include <QCoroTimer>
#include <QFileInfo>

// An upload that answers after a turn of the event loop; a file named "falla…" fails, a cancel
// ends the running one.
class SubidaFalsa : public SubidaAdjuntosTarea {
public:
    QCoro::Task<ResultadoAdjunto> subir(QString archivo, QString) override
    {
        m_error.reset();
        m_subiendo = true;
        m_cancelada = false;
        m_nombre = QFileInfo(archivo).fileName();
        m_ultimo = archivo;
        ++subidas;
        avisar();
        // Each upload waits until the test lets one through (or it is cancelled).
        while (libres <= 0 && !m_cancelada)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (!m_cancelada)
            --libres;
        m_subiendo = false;
        m_nombre.reset();
        ResultadoAdjunto r;
        if (m_cancelada) {
            m_error = QStringLiteral("Envío cancelado.");
            r.cancelada = true;
        } else if (fallanLosFalla && QFileInfo(archivo).fileName().startsWith(QLatin1String("falla"))) {
            m_error = QStringLiteral("No se pudo subir el archivo. Reintenta.");
        } else {
            r.adjunto = AdjuntoSubido{QStringLiteral("archivo"), QStringLiteral("https://x/") + QFileInfo(archivo).fileName(),
                                      QFileInfo(archivo).fileName(), 0, std::nullopt, 3, QString()};
        }
        avisar();
        co_return r;
    }
    QCoro::Task<ResultadoAdjunto> reintentar() override
    {
        auto otra = subir(m_ultimo, {});
        co_return co_await std::move(otra);
    }
    void cancelar() override { m_cancelada = true; }
    bool subiendo() const override { return m_subiendo; }
    double fraccion() const override { return 0.5; }
    std::optional<QString> nombreEnCurso() const override { return m_nombre; }
    std::optional<QString> ultimoError() const override { return m_error; }
    bool puedeReintentar() const override { return m_error && !m_error->startsWith(QStringLiteral("Envío")); }
    void reiniciar() override
    {
        if (m_subiendo)
            return;
        m_error.reset();
        avisar();
    }
    int subidas = 0;
    int libres = 1000;
    bool fallanLosFalla = true;   // false: a "falla…" file goes through (a retry that works)
    static inline SubidaFalsa *ultima = nullptr;

private:
    void avisar()
    {
        if (alCambiar)
            alCambiar();
    }
    bool m_subiendo = false, m_cancelada = false;
    std::optional<QString> m_nombre, m_error;
    QString m_ultimo;
};


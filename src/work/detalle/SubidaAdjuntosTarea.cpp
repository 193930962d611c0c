// The attachment upload over the app's object storage. This file alone sees the media layer's
// records (its `MedioSubido`, not the task store's `MedioTarea`): it hands the view plain values.
#include "work/detalle/SubidaAdjuntosTarea.h"

#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

#include <QPointer>

namespace {

// Three outcomes come out of this: an attachment on success, `cancelada` when the recorded error
// is a cancel, and neither for any other failure, whose text is read through `ultimoError`.
ResultadoAdjunto convertir(const TaSubidaMedios::Resultado &r)
{
    ResultadoAdjunto a;
    if (r.medio) {
        AdjuntoSubido s;
        s.tipo = TipoMedios::palabraAdjunto(r.medio->tipo);
        s.url = r.medio->url;
        // A missing name or preview becomes an empty string and a missing duration 0, while `ar`
        // stays optional, so an unknown ratio is still told from a real one.
        s.nombre = r.medio->nombre.value_or(QString());
        s.dur = r.medio->duracion.value_or(0);
        s.ar = r.medio->ar;
        s.tamano = r.medio->tamano;
        s.preview = r.medio->preview.value_or(QString());
        a.adjunto = std::move(s);
    }
    a.cancelada = r.error && r.error->tipo == ErrorMedio::Tipo::cancelada;
    return a;
}

class SubidaSobreAlmacen : public SubidaAdjuntosTarea {
public:
    SubidaSobreAlmacen(storage::Storage &s, auth::Auth *a) : m_subida(std::make_unique<TaSubidaMedios>(s, a))
    {
        // `m_subida` is both sender and context, so the connection ends with it. `alCambiar` is
        // looked up at each signal: it may be set after construction, replaced or left empty.
        QObject::connect(m_subida.get(), &TaSubidaMedios::cambio, m_subida.get(), [this] {
            if (alCambiar)
                alCambiar();
        });
    }
    QCoro::Task<ResultadoAdjunto> subir(QString archivo, QString empresaId) override
    {
        TaSubidaMedios::Peticion p;
        p.archivo = std::move(archivo);
        p.empresaId = std::move(empresaId);
        p.destino = DestinoMedio{DestinoMedio::Tipo::colaboracion, QStringLiteral("tareas")};
        // Cleared before the upload starts, so a failure dismissed earlier by `reiniciar` does not
        // hide this upload's own error or its retry.
        m_descartado = false;
        auto tarea = m_subida->subir(std::move(p));
        const TaSubidaMedios::Resultado r = co_await std::move(tarea);
        co_return convertir(r);
    }
    QCoro::Task<ResultadoAdjunto> reintentar() override
    {
        m_descartado = false;
        auto tarea = m_subida->reintentar();
        const TaSubidaMedios::Resultado r = co_await std::move(tarea);
        co_return convertir(r);
    }
    void cancelar() override { m_subida->cancelar(); }
    bool subiendo() const override { return m_subida->estado() == TaSubidaMedios::Estado::subiendo; }
    double fraccion() const override { return m_subida->fraccion(); }
    std::optional<QString> nombreEnCurso() const override { return m_subida->nombreEnCurso(); }
    std::optional<QString> ultimoError() const override
    {
        // After `reiniciar` the upload may still hold its failure; the flag hides it here and in
        // `puedeReintentar`, so text and retry vanish together.
        if (!m_subida->ultimoError() || m_descartado)
            return std::nullopt;
        return m_subida->ultimoError()->mensaje();
    }
    bool puedeReintentar() const override { return !m_descartado && m_subida->puedeReintentar(); }
    void reiniciar() override
    {
        if (subiendo())
            return;
        m_descartado = true;   // the failure stays recorded for the upload, not shown
        m_subida->ponerInactiva();
        // `m_descartado` lives here, not in `m_subida`, so its change is announced from here.
        if (alCambiar)
            alCambiar();
    }

private:
    std::unique_ptr<TaSubidaMedios> m_subida;
    bool m_descartado = false;
};

} // namespace

FabricaSubidaAdjuntos fabricaSubidaAdjuntos(storage::Storage *storage, auth::Auth *auth)
{
    // The factory can outlive the storage: the pointer turns null with it, and later calls return
    // no uploader.
    QPointer<storage::Storage> s(storage);
    return [s, auth]() -> std::unique_ptr<SubidaAdjuntosTarea> {
        if (!s)
            return nullptr;
        return std::make_unique<SubidaSobreAlmacen>(*s, auth);
    };
}

QString tipoAdjuntoDeArchivo(const QString &archivo)
{
    // Same wording function as `convertir`, so a file's kind is named alike before and after its
    // upload.
    return TipoMedios::palabraAdjunto(TipoMedios::detectar(archivo));
}

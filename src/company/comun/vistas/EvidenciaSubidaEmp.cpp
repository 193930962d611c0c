/*
 * Uploads one local file at a time and writes the resulting link into the text field. Picking a
 * file and retrying both end in subir, which starts a coroutine and does not wait for it; the
 * coroutine fills the field once the upload finishes. m_enCurso marks this widget's own upload,
 * while the uploader's state also shows one started elsewhere. refrescar turns both into the
 * button's state and the cambio signal.
 */
#include "company/comun/vistas/EvidenciaSubidaEmp.h"

#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "media/subidas/TaSubidaMedios.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

EvidenciaSubidaEmp::EvidenciaSubidaEmp(std::shared_ptr<TaSubidaMedios> subida, QString empresaId, QString carpeta,
                                       const QString &marcador, const QString &ayuda, int espacio, QWidget *parent)
    : QWidget(parent), m_subida(std::move(subida)), m_empresaId(std::move(empresaId)), m_carpeta(std::move(carpeta))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espacio);
    m_campo = new QLineEdit(this);
    m_campo->setPlaceholderText(marcador);
    v->addWidget(m_campo);
    QPointer<EvidenciaSubidaEmp> yo(this);
    v->addWidget(new ProgresoSubidaEmp(m_subida.get(), [yo] {
        if (yo && !yo->m_intentado.isEmpty())
            yo->subir(yo->m_intentado);
    }, this));
    m_boton = new BotonAdjuntarEmp(QStringLiteral("Subir archivo como evidencia…"), QStringLiteral("paperclip"), false,
                                   m_subida != nullptr, ayuda,
                                   [yo](const QList<QUrl> &urls) {
                                       if (yo && !urls.isEmpty())
                                           yo->subir(urls.front().toLocalFile());
                                   },
                                   this);
    v->addWidget(m_boton, 0, Qt::AlignLeft);
    if (m_subida)
        connect(m_subida.get(), &TaSubidaMedios::cambio, this, &EvidenciaSubidaEmp::refrescar);
    // refrescar uses m_boton unchecked, so it may run only once the button exists.
    refrescar();
}

bool EvidenciaSubidaEmp::subiendo() const
{
    return m_enCurso || (m_subida && m_subida->estado() == TaSubidaMedios::Estado::subiendo);
}

void EvidenciaSubidaEmp::subir(const QString &ruta)
{
    if (!m_subida || ruta.isEmpty() || subiendo())
        return;
    // Kept whatever the outcome, so the progress row can retry the same path after a failure.
    m_intentado = ruta;
    m_enCurso = true;
    refrescar();
    // The lambda captures nothing because its closure is gone once subir returns, while its
    // parameters are copied into the coroutine's frame. The shared pointer among them keeps the
    // uploader alive during the wait even if the widget is destroyed.
    auto correr = [](QPointer<EvidenciaSubidaEmp> yo, std::shared_ptr<TaSubidaMedios> subida, QString empresaId, QString carpeta,
                     QString archivo) -> QCoro::Task<> {
        PeticionSubida p;
        p.archivo = archivo;
        p.empresaId = empresaId;
        p.destino = DestinoMedio{DestinoMedio::Tipo::colaboracion, carpeta};
        auto envio = subida->subir(std::move(p));
        const ResultadoSubida r = co_await std::move(envio);
        // The widget may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!yo)
            co_return;
        yo->m_enCurso = false;
        if (r.medio)
            yo->m_campo->setText(r.medio->url);
        yo->refrescar();
    };
    correr(QPointer<EvidenciaSubidaEmp>(this), m_subida, m_empresaId, m_carpeta, ruta);
}

void EvidenciaSubidaEmp::refrescar()
{
    m_boton->setEnabled(m_subida && !subiendo());
    emit cambio();
}

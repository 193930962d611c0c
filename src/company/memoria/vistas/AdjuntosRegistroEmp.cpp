/*
 * Shows a record's attachments, offers to add or remove them, and passes both requests on. The
 * file rows are built once from the list given to the constructor; afterwards refrescar only
 * adjusts the "nothing yet" label and the button as the queue changes. New files, from the button
 * or from a drop, meet in subirAdjuntos and go to the queue, which this widget uses but never
 * deletes. Removal goes from the row through pedirQuitar to the caller's m_onQuitar.
 */
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"

#include "company/comun/AdjuntoEmp.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/ColasRegistrosEmp.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/SubidasColaEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaSoltarArchivos.h"
#include "work/TareasStore.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QVBoxLayout>

QString AdjuntosRegistroEmp::rotulo(const AdjuntoTarea &a)
{
    // A given name wins over the kind. An unnamed "enlace", or an unknown kind, ends as "Archivo".
    if (!a.nombre.isEmpty())
        return a.nombre;
    if (a.tipo == QLatin1String("foto"))
        return QStringLiteral("Foto");
    if (a.tipo == QLatin1String("video"))
        return QStringLiteral("Video");
    if (a.tipo == QLatin1String("voz"))
        return QStringLiteral("Nota de voz");
    return QStringLiteral("Archivo");
}

MedioTarea AdjuntosRegistroEmp::medioDe(const MedioSubido &m) { return ColasRegistrosEmp::medioDe(m); }

ColaAdjuntosEmp *AdjuntosRegistroEmp::nuevaCola(std::shared_ptr<TaSubidaMedios> subida, const QString &empresaId, QObject *padre)
{
    // The queue gets `padre` as its parent and not a section, so it can outlive the view that
    // shows it.
    return ColasRegistrosEmp::nuevaCola(std::move(subida), empresaId, padre);
}

AdjuntosRegistroEmp::AdjuntosRegistroEmp(QList<AdjuntoTarea> adjuntos, QString empresaId, ColaAdjuntosEmp *cola,
                                         std::function<void(const AdjuntoTarea &)> onQuitar, QWidget *parent)
    : QWidget(parent), m_adjuntos(std::move(adjuntos)), m_empresaId(std::move(empresaId)), m_onQuitar(std::move(onQuitar)),
      m_cola(cola)
{
    setObjectName(QStringLiteral("emp.mem.adjuntos"));
    // Three cases follow: without a queue there is no button; with a queue but no upload, the
    // button appears disabled with a text saying why; with both, the button and drops work.
    const bool conSubida = m_cola && m_cola->subida();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (m_adjuntos.isEmpty()) {
        m_nada = new QLabel(QStringLiteral("Todavía no tiene adjuntos."), this);
        m_nada->setObjectName(QStringLiteral("emp.mem.adjuntos.nada"));
        taEstilo(m_nada, TaEstilo::leyenda2, TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)));
        v->addWidget(m_nada);
    }
    for (const AdjuntoTarea &a : m_adjuntos) {
        AdjuntoEmp fila;
        fila.id = a.id();
        fila.tipo = a.tipo == QLatin1String("enlace") ? QStringLiteral("archivo") : a.tipo;   // always the viewer
        fila.url = a.url;
        // Taken from `a` and not from `fila`, whose kind may have just been changed.
        fila.nombre = rotulo(a);
        fila.tam = a.tamano;
        // Left empty when nothing can be removed. Otherwise it holds its own copy of the
        // attachment, as `a` only lasts for this turn of the loop.
        std::function<void()> quitar;
        if (m_onQuitar)
            quitar = [this, a] { pedirQuitar(a); };
        auto *f = new FilaAdjuntoEmp(fila, quitar, this);
        f->setCompartirArchivo(true);
        f->setPulsacion(FilaAdjuntoEmp::Pulsacion::dobleClic);
        m_filas.append(f);
        v->addWidget(f);
    }
    // Created between the file rows and the button because it receives the same layout, where the
    // order of insertion is the order on screen.
    if (m_cola)
        m_subidas = new SubidasColaEmp(*m_cola, this, v);
    if (m_cola && !m_empresaId.isEmpty()) {
        m_boton = new BotonAdjuntarEmp(QStringLiteral("Añadir adjuntos…"), QStringLiteral("paperclip"), true, conSubida,
                                       conSubida ? QStringLiteral("Sube cualquier archivo (o arrástralo aquí)")
                                                 : QStringLiteral("No se pueden subir archivos sin conexión con el almacenamiento."),
                                       [this](const QList<QUrl> &urls) { subirAdjuntos(urls); }, this);
        v->addWidget(m_boton, 0, Qt::AlignLeft);
        setAcceptDrops(conSubida);
    }
    if (m_cola) {
        connect(m_cola, &ColaAdjuntosEmp::cambio, this, &AdjuntosRegistroEmp::refrescar);
        // The queue may already be working when the section is built, for instance when the record
        // is shown again during an upload, so its present state is read at once.
        refrescar();
    }
}

ProgresoSubidaEmp *AdjuntosRegistroEmp::progreso() const { return m_subidas ? m_subidas->progreso() : nullptr; }

// Says whether files can be added at all, not whether the queue is idle: it stays true during an
// upload. The button and dragEnterEvent test for that separately.
bool AdjuntosRegistroEmp::puedeAdjuntar() const { return m_cola && !m_empresaId.isEmpty() && m_cola->subida(); }

void AdjuntosRegistroEmp::subirAdjuntos(const QList<QUrl> &urls)
{
    if (puedeAdjuntar())
        m_cola->agregar(urls);
}

void AdjuntosRegistroEmp::pedirQuitar(const AdjuntoTarea &a)
{
    // A question left from an earlier press is deleted first, so two are not up at once. Deleting
    // null does nothing.
    delete m_confirmacion;
    ConfirmacionEmp c{QStringLiteral("¿Quitar este adjunto?"),
                      QStringLiteral("«") + rotulo(a) + QStringLiteral("» dejará de estar en el registro para todo el equipo."),
                      QStringLiteral("emp.mem.confirmarQuitar"),
                      QStringLiteral("Quitar"),
                      QStringLiteral("si"),
                      QStringLiteral("Cancelar"),
                      {}};
    c.olvidarAlResponder = true;
    c.comoPregunta = true;
    // The attachment is copied into the answer, which may come after the caller's object is gone.
    // m_onQuitar is tested again because this method is public and can be called on a section that
    // was given no way to remove.
    confirmarEmp(this, m_confirmacion, c, [this, a](bool si) {
        if (si && m_onQuitar)
            m_onQuitar(a);
    });
}

void AdjuntosRegistroEmp::refrescar()
{
    if (!m_cola)
        return;
    const bool subiendo = m_cola->trabajando();
    // While the first file goes up the progress row stands in for "nothing attached yet".
    if (m_nada)
        m_nada->setHidden(subiendo);
    // Enabled again once the queue stops working, but only if it has an upload to send with.
    if (m_boton)
        m_boton->setEnabled(!subiendo && m_cola->subida());
}

void AdjuntosRegistroEmp::dragEnterEvent(QDragEnterEvent *e)
{
    // Qt delivers a drop only after the drag was accepted here. The test looks just for URLs;
    // which of them are usable is settled in dropEvent.
    if (puedeAdjuntar() && !m_cola->trabajando() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void AdjuntosRegistroEmp::dropEvent(QDropEvent *e)
{
    const QList<QUrl> locales = TaSoltarArchivos::locales(e->mimeData()->urls());
    // A drag made up only of web links, for example, passes dragEnterEvent but leaves nothing here
    // and is refused.
    if (locales.isEmpty()) {
        e->ignore();
        return;
    }
    subirAdjuntos(locales);
    e->acceptProposedAction();
}

/*
 * Uploads a task's evidence one file at a time and redraws the sheet's groups from the state each
 * upload leaves. Picked and dropped files meet in subir(), which starts the subirCola() coroutine;
 * each finished file passes through agregar() into m_subidos, and alCambiarSubida() then refreshes
 * the confirm button, the drop area and the rows. The uploader is shared with the running
 * coroutines, so it can outlive the sheet, and they test a QPointer after a co_await before
 * touching members. grupos() builds its rows afresh from the uploader, the two queue counters and
 * m_subidos.
 */
#include "work/editores/HojaEntregaTarea.h"

#include "work/detalle/ReglasDetalleTarea.h"

#include "work/editores/PiezasEditor.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TaColor kVerde = TaColor::verde();
const TaColor kTeal = TaColor::cian();
const TaColor kNaranja = TaColor::naranja();
const TaColor kGris = TaColor::etiqueta2();
const TaColor kGrisClaro = TaColor::etiqueta3();

// Hands back a row without a parent and, through h, its layout. The caller fills the layout and
// then passes the row to a group.
QWidget *filaCon(const QString &nombre, QHBoxLayout **h)
{
    auto *w = new QWidget;
    w->setObjectName(nombre);
    *h = new QHBoxLayout(w);
    (*h)->setContentsMargins(9, 6, 9, 6);
    (*h)->setSpacing(9);
    return w;
}

// The values are positional, so their order here must follow MedioTarea's own.
MedioTarea medioDe(const AdjuntoSubido &a)
{
    return MedioTarea{a.tipo, a.url, a.nombre, a.dur, a.ar, a.tamano, a.preview};
}

} // namespace

HojaEntregaTarea::HojaEntregaTarea(Tarea tarea, QString empresaId, std::unique_ptr<SubidaAdjuntosTarea> subida, Completar onCompletar,
                                   std::function<void()> onCancelar, QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaEntrega"), QStringLiteral("Completar"), parent), m_tarea(std::move(tarea)),
      m_empresaId(std::move(empresaId)), m_subida(std::move(subida)), m_onCompletar(std::move(onCompletar))
{
    setCancelar(std::move(onCancelar));
    // Created once here, not in grupos(), so the typed text survives each rebuild of the groups.
    m_comentario = new TextoTrabajo(QStringLiteral("¿Cómo quedó? (opcional)"), QString(), std::pair(3, 8), true, this);
    m_comentario->area()->setObjectName(QStringLiteral("comentarioEntrega"));
    retenerIntro(m_comentario->area());
    if (m_subida) {
        // The uploader can call back after the sheet is gone, because a suspended coroutine still
        // holds it. The lambda therefore tests the token before it uses this.
        std::weak_ptr<bool> vivo = m_vivo;
        m_subida->alCambiar = [this, vivo] {
            if (!vivo.expired())
                alCambiarSubida();
        };
    }
    // puedeAdjuntar() reads m_subida and m_empresaId, both set in the initialiser list; later
    // changes reach the drop area through alCambiarSubida().
    m_soltar = TaSoltarArchivos::aplicar(this, puedeAdjuntar(), QStringLiteral("Suelta la evidencia"), 16, false,
                                         [this](const QList<QUrl> &urls) { subir(urls); });
    iniciar(TaHoja::chica);
    habilitar(true);
}

HojaEntregaTarea::~HojaEntregaTarea()
{
    // The upload may go on after the sheet (it is not stopped by closing): it tells nobody.
    m_vivo.reset();
}

QString HojaEntregaTarea::comentario() const
{
    return m_comentario->texto();
}

std::optional<QString> HojaEntregaTarea::motivoSinAdjuntar() const
{
    if (!m_subida)
        return QStringLiteral("Sin espacio de trabajo activo");
    // The :: is needed: without it the name finds this method, which hides the free function of
    // the same name.
    return ::motivoSinAdjuntar(m_empresaId, m_subida->subiendo());
}

MarcoEditorTrabajo::DatosCabecera HojaEntregaTarea::cabecera() const
{
    return {QStringLiteral("Completar tarea"), m_tarea.titulo, QStringLiteral("checkmark.circle.fill"), kVerde};
}

// The single point where an upload's state reaches the interface. Completing is disabled during an
// upload because aceptar() hands over m_subidos as it stands, which would lack the file still on
// its way. m_soltar is tested because the callback is installed in the constructor before that
// pointer is set.
void HojaEntregaTarea::alCambiarSubida()
{
    const bool subiendo = m_subida && m_subida->subiendo();
    habilitar(!subiendo);
    if (m_soltar)
        m_soltar->setActivo(puedeAdjuntar());
    programarReconstruir();
}

QList<QWidget *> HojaEntregaTarea::grupos()
{
    auto *comentario = new GrupoTrabajo(
        {.pie = QStringLiteral("Quien te la asignó recibe el aviso con lo que dejes aquí."), .insetSeparador = 42.24});
    comentario->setObjectName(QStringLiteral("grupoComentario"));
    comentario->agregar(new CampoTrabajo(QStringLiteral("text.bubble.fill"), TaColor::marca(), QStringLiteral("COMENTARIO"), std::nullopt,
                                         m_comentario));

    auto *evidencia = new GrupoTrabajo({.titulo = QStringLiteral("EVIDENCIA"),
                                        .icono = QStringLiteral("paperclip"),
                                        .color = kTeal,
                                        .conteo = int(m_subidos.size()),
                                        .insetSeparador = 42.24});
    evidencia->setObjectName(QStringLiteral("grupoEvidencia"));
    for (int i = 0; i < m_subidos.size(); ++i) {
        const MedioTarea &m = m_subidos[i];
        // The button keeps its own copy of the url, since m refers to an element that quitar()
        // takes out of the list.
        const QString url = m.url;
        auto *fila = new AdjuntoTrabajo(AdjuntoTarea::desdeMapa(m.mapa(), i, QString()), [this, url] { quitar(url); }, false);
        fila->setObjectName(QStringLiteral("evidencia"));
        evidencia->agregar(fila);
    }
    const bool subiendo = m_subida && m_subida->subiendo();
    if (subiendo) {
        QHBoxLayout *h = nullptr;
        QWidget *fila = filaCon(QStringLiteral("filaSubiendo"), &h);
        h->addWidget(new AnilloTrabajo(m_subida->fraccion(), kTeal, 22, 3));
        auto *col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(taEtiqueta(acotado(m_subida->nombreEnCurso().value_or(QStringLiteral("Subiendo…")), 120), TaEstilo::leyenda1,
                             TaColor::etiqueta()));
        // m_enCola still includes the current file, hence the + 1. With three files the first
        // shows 3 - 3 + 1 = 1 of 3 and, after one is done, 3 - 2 + 1 = 2 of 3. A retry runs with
        // both counters at 0 and gets the plain text.
        auto *cuenta = taEtiqueta(m_totalCola < 2 ? QStringLiteral("Subiendo…")
                                             : QStringLiteral("Subiendo %1 de %2…").arg(m_totalCola - m_enCola + 1).arg(m_totalCola),
                             TaEstilo::leyenda2, kGris);
        cuenta->setObjectName(QStringLiteral("cuentaSubida"));
        col->addWidget(cuenta);
        h->addLayout(col, 1);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelarSubida"));
        cancelar->setAutoDefault(false);
        cancelar->setCursor(Qt::PointingHandCursor);
        // The click handler holds the uploader itself, so it needs nothing from the sheet. The
        // batch counters are not touched here: subirCola() clears them when its awaited result
        // comes back without an attachment.
        const std::shared_ptr<SubidaAdjuntosTarea> s = m_subida;
        connect(cancelar, &QPushButton::clicked, this, [s] { s->cancelar(); });
        h->addWidget(cancelar);
        evidencia->agregar(fila);
    }
    // The presence of an error decides, not its text: an empty message still gets the row, with
    // the general wording below.
    if (m_subida && m_subida->ultimoError()) {
        QHBoxLayout *h = nullptr;
        QWidget *fila = filaCon(QStringLiteral("filaFallo"), &h);
        auto *icono = new QLabel;
        icono->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), kNaranja.actual(), 14).pixmap(14, 14));
        h->addWidget(icono, 0, Qt::AlignTop);
        const QString error = *m_subida->ultimoError();
        auto *mensaje = taEtiqueta(error.isEmpty() ? QStringLiteral("No se pudo subir la evidencia") : error, TaEstilo::leyenda2, kGris);
        mensaje->setObjectName(QStringLiteral("mensajeFallo"));
        mensaje->setWordWrap(true);
        h->addWidget(mensaje, 1);
        if (m_subida->puedeReintentar()) {
            auto *otra = new QPushButton(QStringLiteral("Reintentar"));
            otra->setObjectName(QStringLiteral("reintentarEvidencia"));
            otra->setAutoDefault(false);
            connect(otra, &QPushButton::clicked, this, [this] { reintentar(); });
            h->addWidget(otra, 0, Qt::AlignTop);
        }
        auto *descartar = new QPushButton(QStringLiteral("Descartar"));
        descartar->setObjectName(QStringLiteral("descartarEvidencia"));
        descartar->setAutoDefault(false);
        connect(descartar, &QPushButton::clicked, this, [this] {
            // Tested again at click time, so that a reset cannot hit an upload that began after
            // this row was built.
            if (m_subida && !m_subida->subiendo())
                m_subida->reiniciar();
            programarReconstruir();
        });
        h->addWidget(descartar, 0, Qt::AlignTop);
        evidencia->agregar(fila);
    }
    QHBoxLayout *h = nullptr;
    QWidget *pie = filaCon(QStringLiteral("pieEvidencia"), &h);
    h->setSpacing(6);
    // Read once, so the button's state, its tooltip and the hint beside it agree within one build.
    const std::optional<QString> motivo = motivoSinAdjuntar();
    auto *anadir = new QPushButton(TaIconos::icono(QStringLiteral("paperclip"), TaColor::marca().actual(), 14), QStringLiteral("Añadir evidencia…"));
    anadir->setObjectName(QStringLiteral("anadirEvidencia"));
    anadir->setAutoDefault(false);
    anadir->setCursor(Qt::PointingHandCursor);
    anadir->setEnabled(!motivo);
    anadir->setToolTip(motivo.value_or(QStringLiteral("Foto, video, audio o documento")));
    connect(anadir, &QPushButton::clicked, this, [this] {
        elegirAdjuntosTrabajo(this, QStringLiteral("Añadir evidencia"), [this](const QList<QUrl> &urls) { subir(urls); });
    });
    h->addWidget(anadir);
    auto *pista = taEtiqueta(motivo.value_or(QStringLiteral("o arrastra un archivo aquí")), TaEstilo::leyenda2, motivo ? kGris : kGrisClaro);
    pista->setObjectName(QStringLiteral("pistaEvidencia"));
    h->addWidget(pista);
    h->addStretch(1);
    evidencia->agregar(pie);
    return {comentario, evidencia};
}

void HojaEntregaTarea::subir(const QList<QUrl> &urls)
{
    // Both refusals come before the counters are set, so files dropped at the wrong moment leave a
    // running batch's count as it was.
    QList<QString> archivos = TaSoltarArchivos::rutasLocales(urls);
    if (archivos.isEmpty() || !puedeAdjuntar())
        return;
    // Set before the call because the coroutine runs at once, up to its first suspension.
    m_totalCola = m_enCola = int(archivos.size());
    subirCola(std::move(archivos));
}

// Takes the list by value: the copy lives in the coroutine frame, so the reference in the loop
// stays valid across each co_await.
QCoro::Task<> HojaEntregaTarea::subirCola(QList<QString> archivos)
{
    // Taken before the first suspension, while this is certainly alive. After it, members are
    // reached only through yo, and the uploader and company through the local copies.
    QPointer<HojaEntregaTarea> yo(this);
    const std::shared_ptr<SubidaAdjuntosTarea> subida = m_subida;   // lives on if the sheet goes
    const QString empresa = m_empresaId;
    for (const QString &archivo : archivos) {
        auto tarea = subida->subir(archivo, empresa);
        const ResultadoAdjunto r = co_await std::move(tarea);
        // With the sheet gone there is no list to join, and the files still queued are not sent.
        if (!yo)
            co_return;
        if (!r.adjunto) {
            // A failure or a cancel ends the batch: the rest is not sent.
            yo->m_totalCola = yo->m_enCola = 0;
            yo->alCambiarSubida();
            co_return;
        }
        yo->agregar(*r.adjunto);
        --yo->m_enCola;
    }
    if (yo) {
        // Reached with every file uploaded. Clearing the counters keeps a later retry from showing
        // this batch's numbers.
        yo->m_totalCola = yo->m_enCola = 0;
        yo->alCambiarSubida();
    }
}

void HojaEntregaTarea::reintentar()
{
    // Checked again on the click, as the uploader may have changed since the button was drawn.
    if (m_subida && !m_subida->subiendo() && m_subida->puedeReintentar())
        reintentarUno();
}

// Repeats one upload only; the files that followed it in the failed batch are not taken up again.
QCoro::Task<> HojaEntregaTarea::reintentarUno()
{
    QPointer<HojaEntregaTarea> yo(this);
    const std::shared_ptr<SubidaAdjuntosTarea> subida = m_subida;
    auto otra = subida->reintentar();
    const ResultadoAdjunto r = co_await std::move(otra);
    if (!yo)
        co_return;
    if (r.adjunto)
        yo->agregar(*r.adjunto);
    // Runs on failure too, so that the row shows the new error and completing is enabled again.
    yo->alCambiarSubida();
}

void HojaEntregaTarea::agregar(const AdjuntoSubido &a)
{
    m_subidos.append(medioDe(a));
    // Resets the uploader once the file is in the list, but leaves it alone if it is already busy.
    if (m_subida && !m_subida->subiendo())
        m_subida->reiniciar();
    alCambiarSubida();
}

// Takes out every entry with this url, so duplicates go together, and an unknown url changes
// nothing. A rebuild is enough, as the upload state is unaffected.
void HojaEntregaTarea::quitar(const QString &url)
{
    m_subidos.removeIf([&](const MedioTarea &m) { return m.url == url; });
    programarReconstruir();
}

void HojaEntregaTarea::aceptar()
{
    if (m_onCompletar)
        m_onCompletar(m_comentario->texto(), m_subidos);
}

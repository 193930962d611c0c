#include "app/areas/TaAreaTrabajo.h"

#include "work/EspaciosStore.h"
#include "work/PuertaTrabajo.h"
#include "work/TareasStore.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "permissions/TaAutorizacion.h"
#include "platform/base/MemoriaSistema.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

TaAreaTrabajo::TaAreaTrabajo(db::Database &db, QWidget *ventana, storage::Storage *almacen, auth::Auth *auth,
                             bool conColumnas)
    : TaArea(ventana), m_modelo(std::make_unique<TrabajoModelo>(db)), m_almacen(almacen), m_auth(auth)
{
    setObjectName(QStringLiteral("areaTrabajo"));
    m_soltar.setSingleShot(true);
    m_soltar.setInterval(kSoltarTrasMs);
    connect(&m_soltar, &QTimer::timeout, this, [this] { soltar(); });
    m_soltarPreparada.setSingleShot(true);
    connect(&m_soltarPreparada, &QTimer::timeout, this, &TaAreaTrabajo::soltarPreparada);
    m_turnos.setSingleShot(true);
    connect(&m_turnos, &QTimer::timeout, this, &TaAreaTrabajo::darTurno);
    connect(m_modelo.get(), &TrabajoModelo::cambio, this, [this] {
        if (onALaVista)
            onALaVista();
    });
    connect(m_modelo.get(), &TrabajoModelo::cambio, this, [this] {
        if (m_adelanto.hacer && !m_arranque)
            m_quieto.start();
    });
    // The answers that came while the tasks or the spaces were loading, the last included: what a
    // show held for them looks again at.
    const auto respuesta = [this] {
        if (!std::exchange(m_respondido, conRespuestas()))
            emit respuestasCambio();
    };
    connect(&m_modelo->tareas(), &TareasStore::cargandoCambio, this, respuesta);
    connect(&m_modelo->tareas(), &TareasStore::tareasCambio, this, respuesta);
    connect(&m_modelo->espacios(), &EspaciosStore::espaciosCambio, this, respuesta);
    enlazarPuerta(*m_modelo, TaAutorizacion::compartida());
    // The chat link the window hands over (onAbrirChat of the area) reaches the model's.
    m_modelo->onAbrirChat = [this](const QString &chatId) {
        if (onAbrirChat)
            onAbrirChat(chatId);
    };
    if (conColumnas)
        pantalla();
}

bool TaAreaTrabajo::conRespuestas() const
{
    return !m_modelo->arrancadoPara().isEmpty() && !m_modelo->tareas().cargando() && !m_modelo->espacios().cargando();
}

TaArea::Columnas TaAreaTrabajo::hacerColumnas(QWidget *ventana)
{
    auto *contenido = new TrabajoContenido(*m_modelo, ventana);
    auto *detalle = new TrabajoDetalle(*m_modelo, ventana);
    // The task the pointer rests on is made ready in the column before it is clicked.
    QObject::connect(contenido->panelTareas(), &PanelTareasTrabajo::punteroSobreTarea, detalle, &TrabajoDetalle::anticipar);
    // The main screen asks for the deletion of a task; the column beside it does not ask again.
    detalle->setConfirmaEliminar(false);
    // Attachments of a task go to the company's task folder of the object storage.
    if (m_almacen)
        detalle->setSubidas(fabricaSubidaAdjuntos(m_almacen, m_auth));
    return {contenido, detalle};
}

TaAreaTrabajo::~TaAreaTrabajo()
{
    // Columns left alive by whoever made them go before the model they read.
    borrarColumnas();
}

void TaAreaTrabajo::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    m_soltar.stop();
    m_soltarPreparada.stop();
    m_arranque.reset();
    m_soltadaSinVer.reset();
    m_asomada = false;
    terminarAdelanto();
    // The model first, then the columns the window let go of, if it did: they are made from the
    // model as it is (the tasks the client holds in it), not made empty and refreshed by its start.
    m_modelo->iniciar(empresaId, miUid, miNombre);
    pantalla();
}

void TaAreaTrabajo::preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // Left for this company and waiting to let go: it keeps running, as a start would find it.
    m_soltar.stop();
    if (!m_modelo->arrancadoPara().isEmpty() && m_modelo->arrancadoPara() == empresaId) {
        m_soltarPreparada.start(m_esperaPreparada);
        return;
    }
    m_soltadaSinVer.reset();
    m_asomada = false;
    m_arranque = Arranque{empresaId, miUid, miNombre};
    m_quieto.start();
    seguirEntrada();
    m_turnos.start(kQuietoArranqueMs);
}

void TaAreaTrabajo::olvidar()
{
    // What the release unseen kept parsed is that company's: of no use to another.
    const bool conservados = m_soltadaSinVer.has_value();
    m_soltar.stop();
    m_soltarPreparada.stop();
    m_arranque.reset();
    m_soltadaSinVer.reset();
    m_asomada = false;
    m_ultimoAdelanto = {};
    terminarAdelanto();
    m_modelo->detener();
    if (conservados)
        m_modelo->db().soltarDocumentosSinEscucha();
}

void TaAreaTrabajo::fijarEsperaSoltarPreparada(int ms)
{
    m_esperaPreparada = ms;
    if (!m_asomada)
        m_soltarPreparada.setInterval(ms);   // a wait running starts again with it
}

void TaAreaTrabajo::fijarEsperaSoltarAsomada(int ms)
{
    m_esperaAsomada = ms;
    if (m_asomada)
        m_soltarPreparada.setInterval(ms);
}

void TaAreaTrabajo::asomar()
{
    if (m_arranque && !m_asomada) {
        // A preparation waiting for a pause in the user's input: the hand is on its way to the
        // sidebar, so it starts now, and lets go as one made again by the pointer does.
        m_asomada = true;
        m_turnos.start(0);
        return;
    }
    if (!m_soltadaSinVer || m_arranque || !m_modelo->arrancadoPara().isEmpty())
        return;
    m_arranque = *std::exchange(m_soltadaSinVer, std::nullopt);
    m_asomada = true;
    if (m_ultimoAdelanto.vigente && m_ultimoAdelanto.vigente()) {
        m_adelanto = m_ultimoAdelanto;
        m_turno = 0;
    }
    seguirEntrada();
    m_turnos.start(0);
}

void TaAreaTrabajo::soltarPreparada()
{
    if (m_modelo->arrancadoPara().isEmpty())
        return;
    terminarAdelanto();
    m_asomada = false;
    soltarPantallas();   // hidden and never shown: nothing is being written in them
    soltar(TrabajoModelo::kConservarAlSoltar);
    if (m_modelo->arrancadoPara().isEmpty())
        m_soltadaSinVer = m_arrancada;   // made again when the pointer comes onto the sidebar
}

void TaAreaTrabajo::adelantarPantallas(Adelanto a)
{
    terminarAdelanto();
    if (!a.vigente())
        return;
    m_adelanto = std::move(a);
    m_ultimoAdelanto = m_adelanto;
    m_turno = 0;
    seguirEntrada();
    if (!m_arranque) {
        m_quieto.start();
        m_turnos.start(kQuietoMs);
    }
}

void TaAreaTrabajo::terminarAdelanto()
{
    m_adelanto = {};
    if (!m_arranque)
        m_turnos.stop();
    seguirEntrada();
}

void TaAreaTrabajo::seguirEntrada()
{
    // The user's input is watched only while something waits for a pause.
    qApp->removeEventFilter(this);
    if (m_arranque || m_adelanto.hacer)
        qApp->installEventFilter(this);
}

bool TaAreaTrabajo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (taEntradaDelUsuario(evento->type()))
        m_quieto.start();   // the user's turn: what is made ahead waits for a pause
    return TaArea::eventFilter(objeto, evento);
}

void TaAreaTrabajo::darTurno()
{
    if (ceder()) {
        m_turnos.start(kCederMs);   // another area's show is being made first
        return;
    }
    if (m_arranque) {
        if (!m_asomada && (m_quieto.elapsed() < kQuietoArranqueMs || QApplication::mouseButtons() != Qt::NoButton)) {
            m_turnos.start(kQuietoArranqueMs - std::min<qint64>(m_quieto.elapsed(), kQuietoArranqueMs - kQuietoMs));
            return;
        }
        const Arranque a = *std::exchange(m_arranque, std::nullopt);
        m_arrancada = a;
        m_modelo->iniciar(a.empresaId, a.miUid, a.miNombre);
        m_soltarPreparada.start(m_asomada ? m_esperaAsomada : m_esperaPreparada);
        seguirEntrada();
        if (m_adelanto.hacer) {
            m_quieto.start();
            m_turnos.start(m_asomada ? 0 : kQuietoMs);
        }
        return;
    }
    if (!m_adelanto.hacer)
        return;
    if (!m_adelanto.vigente() || (contenido() && contenido()->isVisible())) {
        terminarAdelanto();
        return;
    }
    // The model still taking its answers, or the user at work: later.
    if (m_modelo->tareas().cargando() || m_modelo->espacios().cargando()
        || (!m_asomada && (m_quieto.elapsed() < kQuietoMs || QApplication::mouseButtons() != Qt::NoButton))) {
        m_turnos.start(kQuietoMs);
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    if (m_turno == 0)
        m_adelanto.hacer();   // the two columns, hidden, filled from the model as it is
    else if (m_turno == 1)
        adelantarPrimerCuadro(m_adelanto.tamano(), m_adelanto.pintar);   // laid out at the size they show at
    else
        pintarAparte();   // painted once, as their first frame will
    m_peorTurnoNs = std::max(m_peorTurnoNs, reloj.nsecsElapsed());
    ++m_turnosHechos;
    if (++m_turno < kTurnosAdelanto) {
        m_turnos.start(0);
    } else {
        terminarAdelanto();
        m_asomada = false;
    }
}

void TaAreaTrabajo::pintarAparte()
{
    // The detail column at the size it shows at too: what its first frame paints is what is
    // painted here.
    ajustarDetalle(m_adelanto);
    // Into a picture of the window's format for text (alpha, at its pixel ratio): the fonts the
    // paint asks for are made and held (TaFuentesRetenidas) and their engines set up, with the
    // glyphs the columns draw, which stay with those engines after a release unseen lets the
    // columns go. The painting memos it fills go with the release, or serve the click's frame.
    if (!m_adelanto.pintar)
        return;   // made while the window rests: laid out only (TaArea::Adelanto::pintar)
    for (QWidget *columna : {contenido(), detalle()})
        if (columna && !columna->isVisible())
            TaPintura::pintarAparte(*columna);
}

void TaAreaTrabajo::abrirElemento(const QString &clase, const QString &id)
{
    m_modelo->setPestana(PestanaTrabajo::tareas);
    if (clase == u"tarea" && !id.isEmpty())
        m_modelo->setTareaSel(id);
    // An event: the agenda, at its card (where its invitation is answered).
    if (clase == u"evento" && !id.isEmpty())
        m_modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::agenda, id});
}

QList<AjustesDestinoAviso> TaAreaTrabajo::aLaVista() const
{
    QList<AjustesDestinoAviso> vistos;
    if (m_modelo->pestana() == PestanaTrabajo::tareas && m_modelo->tareaSel())
        vistos.append(AjustesDestinoAviso{QStringLiteral("tarea"), *m_modelo->tareaSel(), {}, {}});
    if (const std::optional<HojaTrabajo> &h = m_modelo->hoja(); h && h->tipo == HojaTrabajo::Tipo::agenda && !h->ref.isEmpty())
        vistos.append(AjustesDestinoAviso{QStringLiteral("evento"), h->ref, {}, {}});
    return vistos;
}

void TaAreaTrabajo::detener()
{
    if (!m_modelo->arrancadoPara().isEmpty())
        m_soltar.start();
}

bool TaAreaTrabajo::edicionPropia() const
{
    auto *columna = qobject_cast<TrabajoDetalle *>(detalle());
    auto *d = columna ? qobject_cast<DetalleTareaView *>(columna->cuerpo()) : nullptr;
    return d && (!d->campoComentario()->toPlainText().isEmpty() || !d->campoSubtarea()->text().isEmpty());
}

void TaAreaTrabajo::soltar(db::Database::Conservar conservar)
{
    // The task's detail is made again when the area comes back: a comment or a subtask being
    // written would go with it. It waits again instead.
    if (edicionPropia()) {
        m_soltar.start();
        return;
    }
    // A model never shown keeps its task records as the client keeps their documents (the same
    // bounds), and only those whose document the client still holds as it was.
    m_modelo->detener(conservar);
    // The pictures of the task rows' cards and the shapes of their words, most of what the list
    // painted (the shared memos: what is on screen draws its own again as it shows).
    TaPintura::olvidarMemos();
    m_modelo->db().soltarDocumentosSinEscucha(conservar);
    m_modelo->tareas().podarConservadas();
    MemoriaSistema::devolver(true);
    emit soltada();
}

MainSplit::PantallaArea TaAreaTrabajo::fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                                auth::Auth *auth)
{
    if (s != Seccion::trabajo)
        return {};
    return (new TaAreaTrabajo(db, ventana, almacen, auth))->pantalla();
}

MainSplit::PantallaArea TaAreaTrabajo::adelantar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                                 auth::Auth *auth)
{
    if (s != Seccion::trabajo)
        return {};
    auto *area = new TaAreaTrabajo(db, ventana, almacen, auth, false);
    MainSplit::PantallaArea p;
    p.modelo = area;
    p.area = area;
    return p;
}

#pragma once
// The delivery sheet: completing a task with an optional comment for whoever assigned it and
// optional evidence files. The files (from the picker or dropped on the sheet) go one at a time
// through the sheet's one uploader to the company's task folder (empresas/{e}/tareas); each
// finished upload joins the evidence list. The sheet writes nothing: "Completar" (disabled while
// a file uploads) hands the comment as typed and the evidence to onCompletar; "Cancelar" calls
// onCancelar and does not stop a running upload (what it uploads is dropped with the sheet). A
// failed or cancelled upload ends its batch, shows its message with "Reintentar" (when the
// uploader allows it) and "Descartar". The same sheet delivers a task closed from a chat card,
// shown inside the chat's close sheet (the window hands it over: TaEntregaDesdeChat). GUI thread only.
#include "work/Tarea.h"
#include "work/TareasStore.h"
#include "work/detalle/SubidaAdjuntosTarea.h"
#include "work/editores/MarcoEditorTrabajo.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>

class TextoTrabajo;
class TaSoltarArchivos;

class HojaEntregaTarea : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    using Completar = std::function<void(const QString &comentario, const QList<MedioTarea> &evidencias)>;
    // `subida`: the uploader (none: no attaching, "Sin espacio de trabajo activo").
    HojaEntregaTarea(Tarea tarea, QString empresaId, std::unique_ptr<SubidaAdjuntosTarea> subida, Completar onCompletar,
                     std::function<void()> onCancelar, QWidget *parent = nullptr);
    ~HojaEntregaTarea() override;

    const QList<MedioTarea> &subidos() const { return m_subidos; }
    QString comentario() const;
    // Why evidence cannot be added now; none when it can.
    std::optional<QString> motivoSinAdjuntar() const;
    bool puedeAdjuntar() const { return !motivoSinAdjuntar(); }
    int totalCola() const { return m_totalCola; }
    int enCola() const { return m_enCola; }
    SubidaAdjuntosTarea *subida() const { return m_subida.get(); }
    // The picker's and the drop's hand-over: the local files, in order, uploaded one by one.
    void subir(const QList<QUrl> &urls);
    void reintentar();
    void quitar(const QString &url);

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    QCoro::Task<> subirCola(QList<QString> archivos);
    QCoro::Task<> reintentarUno();
    void agregar(const AdjuntoSubido &a);
    void alCambiarSubida();

    Tarea m_tarea;
    QString m_empresaId;
    std::shared_ptr<SubidaAdjuntosTarea> m_subida;
    Completar m_onCompletar;
    TextoTrabajo *m_comentario = nullptr;   // kept across rebuilds
    QList<MedioTarea> m_subidos;
    int m_totalCola = 0;
    int m_enCola = 0;
    TaSoltarArchivos *m_soltar = nullptr;
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

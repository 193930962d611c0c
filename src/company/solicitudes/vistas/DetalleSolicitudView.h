#pragma once
// One request in full, in the detail column of the requests module: the header (type tile, title,
// the type, state and priority chips), "Acciones" (what its viewer may do in its state), "Detalle"
// (the type's data), "Descripción", "Motivo del rechazo", "Personas" (requester, recipients or the
// automatic routing, observers, who resolved it), "Adjuntos", "Seguimiento" (its history, in
// stored order) and "Actividad" (its live log, newest first, and the comment box). Stored texts
// are shown as they are. The buttons only call the callbacks; the comment goes to `onComentar`.
// It follows the activity store live; the rest is rebuilt by the column when the request changes.
// GUI thread only.
#include "company/solicitudes/AccionesSolicitudEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class ActividadEmpStore;
class ComentarActividadEmp;
class FilasActividadEmp;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DetalleSolicitudView : public QScrollArea {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void()> onProceso, onRealizada, onRechazar, onObservadores, onConfirmarCierre, onCancelar;
        std::function<void(const QString &)> onComentar;
    };
    DetalleSolicitudView(const SolicitudEmpresa &solicitud, bool esMia, bool puedeDecidir,
                         QList<MiembroDirectorioEmp> destinatarios, QList<MiembroDirectorioEmp> observadores,
                         std::optional<MiembroDirectorioEmp> solicitante, ActividadEmpStore &actividad,
                         const DirectorioEmpresaStore *directorio, Acciones acciones, QWidget *parent = nullptr);

    const SolicitudEmpresa &solicitud() const { return m_s; }
    bool hayAcciones() const;
    // The section headers shown, top to bottom (the header has none).
    QStringList secciones() const { return m_secciones; }
    // The action buttons by label ("Poner en proceso"...).
    QPushButton *boton(const QString &titulo) const;
    QList<QPushButton *> botones() const { return m_botones; }
    QLineEdit *comentario() const;
    QPushButton *comentar() const;
    // The activity lines shown ("Sin movimientos registrados." when none).
    QStringList lineasActividad() const;

private:
    void seccion(const QString &titulo);
    SolicitudEmpresa m_s;
    bool m_esMia;
    bool m_puedeDecidir;
    Acciones m_acciones;
    QVBoxLayout *m_cuerpo = nullptr;
    FilasActividadEmp *m_filasActividad = nullptr;
    QStringList m_secciones;
    QList<QPushButton *> m_botones;
    ComentarActividadEmp *m_comentario = nullptr;
};

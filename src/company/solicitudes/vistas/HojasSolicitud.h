#pragma once
// The requests module's sheets. None writes a document or closes itself: each reports through its
// callbacks and the module's screen calls the store and closes it.
//  - NuevaSolicitudSheet: any type of the catalogue, its title (the type's hint), description and
//    priority, the type's data (dates, amount, its extra field), recipients and observers (the
//    company's people picker in a popup), attachments picked ("Adjuntar archivo…") or dropped on
//    the form (highlighted while files hover) and uploaded one at a time to the company's
//    collaboration folder; "Enviar" while the title holds more than blanks and
//    no upload runs (files still waiting are not attached, and it says so); "Enviando…" and off
//    while the screen waits for the service, whose refusal shows in the sheet's error line.
//  - ResolverSolicitudSheet: a comment for the requester and one piece of evidence, a link typed
//    or the download link of a file picked or dropped on the form (only the first; the last written
//    wins). Below its header everything scrolls, so no field is squeezed over the next.
//  - AgregarObservadoresSheet: the people picker over the members not observing yet.
//  - formaRechazoSolicitud: the one-line sheet of a rejection's reason (hojaTextoEmp).
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"

#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/comun/vistas/HojaEvidenciaEmp.h"
#include "company/comun/vistas/HojaTextoEmp.h"

#include <QDialog>
#include <QSet>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class ColaAdjuntosEmp;
class EditorAdjuntosEmp;
class QCheckBox;
class QComboBox;
class PestanasEmp;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TaSoltarArchivos;
class TaSubidaMedios;

class NuevaSolicitudSheet : public HojaModuloEmp {
    Q_OBJECT
public:
    NuevaSolicitudSheet(QString empresaId, QList<MiembroDirectorioEmp> equipo, std::shared_ptr<TaSubidaMedios> subida,
                        std::function<void(const DatosNuevaSolicitud &)> onEnviar, std::function<void()> onCancelar,
                        QWidget *parent = nullptr);

    DatosNuevaSolicitud construida() const;

    QComboBox *tipo() const { return m_tipo; }
    QLineEdit *titulo() const { return m_titulo; }
    QPlainTextEdit *descripcion() const { return m_descripcion; }
    PestanasEmp *prioridad() const { return m_prioridad; }
    QWidget *datosDelTipo() const { return m_datos; }
    QCheckBox *conFechas() const { return m_conFechas; }
    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    QLineEdit *monto() const { return m_monto; }
    QLineEdit *extra() const { return m_extra; }
    QLabel *etiquetaExtra() const { return m_etiquetaExtra; }
    BotonPersonasEmp *botonDestinatarios() const { return m_dest; }
    BotonPersonasEmp *botonObservadores() const { return m_obs; }
    TaSoltarArchivos *soltar() const { return m_soltar; }   // over the whole form
    // The wait for the service, in the requests' word ("Enviar" is the sheet's save).
    void fijarEnviando(bool enviando) { fijarGuardando(enviando); }
    ColaAdjuntosEmp *cola() const { return m_cola; }

private:
    void refrescar() override;
    QString m_empresaId;
    QList<MiembroDirectorioEmp> m_equipo;
    std::function<void(const DatosNuevaSolicitud &)> m_onEnviar;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_titulo = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    PestanasEmp *m_prioridad = nullptr;
    QWidget *m_datos = nullptr;
    QCheckBox *m_conFechas = nullptr;
    QWidget *m_filaFechas = nullptr;
    QDateEdit *m_desde = nullptr;
    QDateEdit *m_hasta = nullptr;
    QWidget *m_filaMonto = nullptr;
    QLineEdit *m_monto = nullptr;
    QWidget *m_filaExtra = nullptr;
    // The four forms of the type's data and of "A quién", given one label column.
    std::array<QFormLayout *, 4> m_formas{};
    QLabel *m_etiquetaExtra = nullptr;
    QLineEdit *m_extra = nullptr;
    BotonPersonasEmp *m_dest = nullptr;
    BotonPersonasEmp *m_obs = nullptr;
    QDateTime m_creado = QDateTime::currentDateTime();
    ColaAdjuntosEmp *m_cola = nullptr;
    EditorAdjuntosEmp *m_adjuntos = nullptr;
    TaSoltarArchivos *m_soltar = nullptr;
};

class ResolverSolicitudSheet : public HojaEvidenciaEmp {
    Q_OBJECT
public:
    ResolverSolicitudSheet(const SolicitudEmpresa &solicitud, QString empresaId, std::shared_ptr<TaSubidaMedios> subida,
                           std::function<void(const QString &nota, const QString &evidencia)> onResolver,
                           std::function<void()> onCancelar, QWidget *parent = nullptr);
    // Uploads the file and writes its download link as the evidence.
    void subirEvidencia(const QUrl &archivo) { subirArchivo(archivo.toLocalFile()); }
    TaSoltarArchivos *soltar() const { return m_soltar; }   // over the form

private:
    void refrescar() override;
    TaSoltarArchivos *m_soltar = nullptr;
};

class AgregarObservadoresSheet : public QDialog {
    Q_OBJECT
public:
    AgregarObservadoresSheet(const QList<MiembroDirectorioEmp> &equipo, const QSet<QString> &yaEstan,
                             std::function<void(const QStringList &)> onAgregar, std::function<void()> onCancelar,
                             QWidget *parent = nullptr);
    class SelectorPersonasEmpresa *selector() const { return m_selector; }

private:
    SelectorPersonasEmpresa *m_selector = nullptr;
};

// "Rechazar solicitud": its caption, the reason's field ("Motivo del rechazo (opcional)") and
// "Rechazar".
FormaTextoEmp formaRechazoSolicitud();

#pragma once
// One commitment or decision in the detail column, as a column of sections: the kind and state
// chips and the title; a commitment's follow-up (the state picker and "Marcar como cumplido" for
// one who answers for it, else the state and who may close it; the due date, red when overdue;
// when it was fulfilled; its reminders); the people; a decision's justification; the evidence;
// the attachments (open, remove after a confirmation, upload one); where it was registered (a
// chat named as the reader's chat list names it); and its activity with the comment box. Writes only through its callbacks and the comment box.
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"
#include "media/subidas/DestinoMedio.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace db {
class Database;
}
class ActividadEmpStore;
class CabeceraDetalleEmp;
class ComentarActividadEmp;
class DirectorioEmpresaStore;
class ProgresoSubidaEmp;
class FilasActividadEmp;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TaSubidaMedios;
struct MedioTarea;

class DetalleRegistroView : public QWidget {
    Q_OBJECT
public:
    struct Entradas {
        RegistroMemoria registro;
        QString nombreResponsable;
        QString nombreCreador;
        QList<MiembroDirectorioEmp> responsables, observadores, participantes;
        bool puedoCompletar = false;
        QString miUid, miNombre, empresaId;
        const DirectorioEmpresaStore *directorio = nullptr;
        QDate hoy;
    };
    // `cola`: the uploads of this record (the caller's; none: nothing can be added).
    DetalleRegistroView(Entradas e, db::Database &db, ActividadEmpStore &actividad, class ColaAdjuntosEmp *cola,
                        std::function<void(const QString &)> onEstado, std::function<void(const AdjuntoTarea &)> onQuitarAdjunto,
                        QWidget *parent = nullptr);
    ~DetalleRegistroView() override;

    const RegistroMemoria &registro() const { return m_e.registro; }
    QStringList chips() const;
    QLabel *titulo() const;
    QComboBox *selectorEstado() const { return m_estado; }     // null without the right to change it
    QPushButton *botonCumplido() const { return m_cumplido; }  // null when not offered
    QLabel *avisoSolo() const { return m_avisoSolo; }          // null with the right
    QLabel *fechaLimite() const { return m_vence; }
    ComentarActividadEmp *comentar() const { return m_comentar; }
    FilasActividadEmp *filasActividad() const { return m_filasActividad; }
    QStringList textosActividad() const;
    class AdjuntosRegistroEmp *adjuntos() const { return m_seccionAdjuntos; }   // null without the section
    // Every row's label and value as shown ("Responsables (2)", "Creado por" …), for tests.
    QStringList textos() const;
    // The record's chat is being read, to name it as the reader's chat list does.
    bool origenPendiente() const { return m_origenPendiente; }

private:
    QWidget *seccion(const QString &titulo, QVBoxLayout *&cuerpo);
    QLabel *fila(QVBoxLayout *cuerpo, const QString &etiqueta, const QString &valor);
    // "Registrado desde" as the reader's chat list names the record's chat, once read (`clave`
    // keys what was read last).
    void nombrarOrigen(db::Database &db, const QString &clave);

    Entradas m_e;
    class ColaAdjuntosEmp *m_cola;
    std::function<void(const QString &)> m_onEstado;
    std::function<void(const AdjuntoTarea &)> m_onQuitar;
    QStringList m_textos;
    CabeceraDetalleEmp *m_cabecera = nullptr;
    QComboBox *m_estado = nullptr;
    QPushButton *m_cumplido = nullptr;
    QLabel *m_avisoSolo = nullptr;
    QLabel *m_vence = nullptr;
    QLabel *m_origen = nullptr;
    qsizetype m_indiceOrigen = 0;   // its row in m_textos
    bool m_origenPendiente = false;
    class AdjuntosRegistroEmp *m_seccionAdjuntos = nullptr;
    ComentarActividadEmp *m_comentar = nullptr;
    FilasActividadEmp *m_filasActividad = nullptr;
};

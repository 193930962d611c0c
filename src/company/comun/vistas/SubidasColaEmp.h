#pragma once
// What every attachment section of the company shows of its queue's uploads, placed in the
// section's layout: the upload's progress row (with "Reintentar" on the queue), then the notice of
// the refused files while there are any ("Ocultar" forgets them in the queue). The records'
// detail, the requests' and the wiki's editors all take it. GUI thread only.
#include <QObject>

class ColaAdjuntosEmp;
class ProgresoSubidaEmp;
class QVBoxLayout;
class QWidget;

class SubidasColaEmp : public QObject {
    Q_OBJECT
public:
    // Adds the progress row and the notice's place to `v` of `seccion` and follows `cola`.
    SubidasColaEmp(ColaAdjuntosEmp &cola, QWidget *seccion, QVBoxLayout *v);
    ProgresoSubidaEmp *progreso() const { return m_progreso; }
    // The notice of refused files, null while there is none.
    QWidget *aviso() const { return m_aviso; }

private:
    void refrescar();
    ColaAdjuntosEmp &m_cola;
    QWidget *m_seccion;
    ProgresoSubidaEmp *m_progreso = nullptr;
    QWidget *m_aviso = nullptr;
    QVBoxLayout *m_lugarAviso = nullptr;
    qsizetype m_rechazadosVistos = -1;
};

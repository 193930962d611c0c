#pragma once
// The attachments of a commitment or decision in its detail: one row per file (open in the app's
// viewer, "Compartir" the stored file itself through the app's share menu, copy its link, remove
// after "¿Quitar este adjunto?"), the upload's progress row, the notice of refused files, and
// "Añadir adjuntos…" with the whole section as a drop target. Files
// go up one at a time through the record's own queue, kept by the area (ColasRegistrosEmp), so the
// uploads go on and reach this record after the detail shows another one or the section is left,
// and showing the record again shows them; while one runs "Todavía no tiene adjuntos." gives way
// to its progress row. Writes nothing itself. GUI thread only.
#include "work/Tarea.h"

#include <QWidget>

#include <functional>
#include <memory>

class ColaAdjuntosEmp;
class BotonAdjuntarEmp;
class FilaAdjuntoEmp;
class ProgresoSubidaEmp;
class QLabel;
class QMessageBox;
class QVBoxLayout;
class TaSubidaMedios;
struct MedioSubido;
struct MedioTarea;

class AdjuntosRegistroEmp : public QWidget {
    Q_OBJECT
public:
    // Without a queue with an upload (or a company) nothing can be added; without `onQuitar`
    // nothing can be removed.
    AdjuntosRegistroEmp(QList<AdjuntoTarea> adjuntos, QString empresaId, ColaAdjuntosEmp *cola,
                        std::function<void(const AdjuntoTarea &)> onQuitar, QWidget *parent = nullptr);
    // The queue of a record's uploads into the company's register folder.
    static ColaAdjuntosEmp *nuevaCola(std::shared_ptr<TaSubidaMedios> subida, const QString &empresaId, QObject *padre);
    // The name, else "Foto", "Video", "Nota de voz" or "Archivo".
    static QString rotulo(const AdjuntoTarea &a);
    // The stored kind words of an uploaded file.
    static MedioTarea medioDe(const MedioSubido &m);
    bool puedeAdjuntar() const;
    void subirAdjuntos(const QList<QUrl> &urls);
    void pedirQuitar(const AdjuntoTarea &a);
    QList<FilaAdjuntoEmp *> filas() const { return m_filas; }
    // "Todavía no tiene adjuntos." (null when the record has attachments).
    QLabel *nada() const { return m_nada; }
    ProgresoSubidaEmp *progreso() const;   // null without a queue
    BotonAdjuntarEmp *boton() const { return m_boton; }
    QMessageBox *confirmacion() const { return m_confirmacion; }
    ColaAdjuntosEmp *cola() const { return m_cola; }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void refrescar();
    QList<AdjuntoTarea> m_adjuntos;
    QString m_empresaId;
    std::function<void(const AdjuntoTarea &)> m_onQuitar;
    ColaAdjuntosEmp *m_cola = nullptr;
    QList<FilaAdjuntoEmp *> m_filas;
    QLabel *m_nada = nullptr;
    class SubidasColaEmp *m_subidas = nullptr;   // null without a queue
    BotonAdjuntarEmp *m_boton = nullptr;
    QMessageBox *m_confirmacion = nullptr;
};

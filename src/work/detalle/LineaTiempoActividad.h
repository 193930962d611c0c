#pragma once
// The timeline of a task's activity log, painted in one widget: per entry the kind's coloured tile
// joined to the next entry's by a thin line, the note (or the capitalised verb), who and when,
// and the entry's evidence line (thumbnails, "Archivo" opens the app's viewer, "Enlace" the web
// page). Rows are measured once per width and only those in the exposed area are painted; a new
// list that shows the same keeps everything. Other members write the entries: notes and names are
// bounded before they are laid out. GUI thread only.
#include "work/ActividadStore.h"
#include "work/actividad/EvidenciasTrabajo.h"

#include "media/imagenes/TaPintorImagenes.h"
#include "model/personas/Persona.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QWidget>

// The colour of an effective activity kind in the log (the company accent for creations, comments,
// subtasks and dates; grey for edits and any kind it does not know).
TaColor colorActividad(const QString &tipo);

class LineaTiempoActividad : public QWidget {
    Q_OBJECT
public:
    // The fonts of an entry's first line (11 points of the design) and second line (10).
    QFont fuentePrimera() const;
    QFont fuenteSegunda() const;
    struct Fila {
        QString id;
        QString icono;
        TaColor color;
        QString primera;   // the note, else the verb with a capital
        QString segunda;   // "Ana · 3 mar, 9:00", either part left out when empty
        EvidenciasTrabajo evidencias;
        friend bool operator==(const Fila &, const Fila &) = default;
    };
    // The rows an entry list shows, newest first as given.
    static QList<Fila> filasDe(const QList<EntradaActividad> &entradas, const QHash<QString, Persona> &dir);

    explicit LineaTiempoActividad(QWidget *parent = nullptr);
    // Shows these rows; nothing is measured or painted again when they are the same.
    void fijar(QList<Fila> filas);
    const QList<Fila> &filas() const { return m_filas; }

    // A row's rectangle at the current width, whether it draws the connector, where its evidence
    // item is drawn, and the evidence item under a point (-1 for none).
    QRect rectFila(int fila) const;
    bool conConector(int fila) const { return fila >= 0 && fila + 1 < m_filas.size(); }
    QRect rectEvidencia(int fila, int item) const;
    int evidenciaEn(int fila, const QPoint &punto) const;
    int filaEn(const QPoint &punto) const;
    // How many rows the last paint drew (only those exposed).
    int filasPintadas() const { return m_pintadas; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 0}; }

    static constexpr double kIcono = 20;
    static constexpr double kEspacio = 6.08;
    static constexpr double kPie = 9.12;
    static constexpr qsizetype kMaxNota = 600;
    static constexpr qsizetype kMaxNombre = 80;

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool event(QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    struct Medida {
        int ancho = -1;
        QList<int> tops;       // each row's top; one more entry: the total height
        QList<int> altosPrimera;
        QList<int> yEvidencias; // from the row's top; -1 without evidence
    };
    const Medida &medir(int ancho) const;

    QList<Fila> m_filas;
    mutable Medida m_medida;
    TaPintorImagenes m_imagenes;
    int m_encimaFila = -1;
    int m_encimaItem = -1;
    int m_pintadas = 0;
};

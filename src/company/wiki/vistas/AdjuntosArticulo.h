#pragma once
// The attachment area of the article editor: "Adjuntos" with its hint ("Arrastra archivos o
// enlaces aquí", "Suelta para adjuntarlo" while something hovers), the kit's rows, progress row,
// refused-files notice and attach button over the editor's queue, a link typed with its name
// ("Agregar enlace"), and the whole area as a drop target: dropped files join the queue, dropped
// links become link attachments named after their host (or last path part), those already
// attached before the drop skipped. Nothing here writes a document. GUI thread only.
#include "company/comun/AdjuntoEmp.h"

#include <QWidget>

class ColaAdjuntosEmp;
class EditorAdjuntosEmp;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;

class AdjuntosArticulo : public QWidget {
    Q_OBJECT
public:
    explicit AdjuntosArticulo(ColaAdjuntosEmp &cola, QWidget *parent = nullptr);
    EditorAdjuntosEmp *editor() const { return m_editor; }
    QLineEdit *nombreEnlace() const { return m_nombre; }
    QLineEdit *urlEnlace() const { return m_url; }
    QPushButton *botonEnlace() const { return m_agregar; }
    QLabel *pista() const { return m_pista; }
    bool soltando() const { return m_soltando; }
    // The typed link, as "Agregar enlace" adds it.
    void agregarEnlace();
    // A drop of these URLs; whether anything was taken.
    bool soltar(const QList<QUrl> &urls);
    // A link attachment (a new id, kind "enlace").
    static AdjuntoEmp enlace(const QString &url, const QString &nombre);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void fijarSoltando(bool s);
    ColaAdjuntosEmp &m_cola;
    EditorAdjuntosEmp *m_editor = nullptr;
    QLabel *m_pista = nullptr;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_url = nullptr;
    QPushButton *m_agregar = nullptr;
    bool m_soltando = false;
};

#pragma once
// The attachments part of a company editor: one row per attachment (removable), the upload's
// progress row, the notice of refused files while there are any, and the attach button
// ("Adjuntar archivos", several at a time), disabled with its reason once the record holds the
// most it may. It shows a ColaAdjuntosEmp and follows its changes. GUI thread only.
#include <QWidget>

class ColaAdjuntosEmp;
class BotonAdjuntarEmp;
class ProgresoSubidaEmp;
class QVBoxLayout;

class EditorAdjuntosEmp : public QWidget {
    Q_OBJECT
public:
    explicit EditorAdjuntosEmp(ColaAdjuntosEmp &cola, QWidget *parent = nullptr);
    // The attach button's title and help (an editor's own wording).
    void fijarTextosBoton(const QString &titulo, const QString &ayuda);
    BotonAdjuntarEmp *boton() const { return m_boton; }
    ProgresoSubidaEmp *progreso() const;
    // The notice of refused files, null while there is none.
    QWidget *aviso() const;
    QList<class FilaAdjuntoEmp *> filas() const;

private:
    void refrescar();
    ColaAdjuntosEmp &m_cola;
    QVBoxLayout *m_filas = nullptr;
    class SubidasColaEmp *m_subidas = nullptr;
    BotonAdjuntarEmp *m_boton = nullptr;
    QString m_ayuda = QStringLiteral("Adjunta fotos, documentos u otros archivos");
    QList<QString> m_idsVistos;
};

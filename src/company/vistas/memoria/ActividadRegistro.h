#pragma once
// A record's activity in its detail: the comment box ("Escribe un comentario…", "Comentar"),
// which adds one "comentado" entry to the record's log and, when the service refuses it, puts the
// text back with the reason; and the log's rows (the kind's symbol, who did what, the note, "Ver
// evidencia", the time). Used by the commitments, decisions and requests details. GUI thread.
#include "company/ActividadEmpresa.h"

#include <QWidget>

namespace db {
class Database;
}
class DirectorioEmpresaStore;
class QLabel;
class QLineEdit;
class QPushButton;

class ComentarActividadEmp : public QWidget {
    Q_OBJECT
public:
    // `rutaRegistro`: "empresas/e/acuerdos/a1".
    ComentarActividadEmp(db::Database &db, QString rutaRegistro, QString miUid, QString miNombre, QString entidad,
                         QString titulo, QStringList participantes, QWidget *parent = nullptr);
    QLineEdit *campo() const { return m_campo; }
    QPushButton *boton() const { return m_boton; }
    QLabel *aviso() const { return m_aviso; }
    void enviar();

private:
    db::Database &m_db;
    QString m_ruta, m_miUid, m_miNombre, m_entidad, m_titulo;
    QStringList m_participantes;
    QLineEdit *m_campo = nullptr;
    QPushButton *m_boton = nullptr;
    QLabel *m_aviso = nullptr;
};

class FilaActividadEmp : public QWidget {
    Q_OBJECT
public:
    FilaActividadEmp(const ActividadEmp &a, const DirectorioEmpresaStore *directorio, QWidget *parent = nullptr);
    QString texto() const { return m_texto; }
    QPushButton *botonEvidencia() const { return m_evidencia; }   // null without one

private:
    QString m_texto;
    QPushButton *m_evidencia = nullptr;
};

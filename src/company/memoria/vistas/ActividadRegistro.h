#pragma once
// A record's activity in its detail: the comment box ("Escribe un comentario…", "Comentar"),
// which adds one "comentado" entry to the record's log and, when the service refuses it, puts the
// text back with the reason, or hands the comment to the module that writes it; the log as it
// changes (FilasActividadEmp: a row per entry, newest first, "Sin movimientos registrados." while
// there is none); and a register's rows in it (the kind's symbol, who did what, the note, "Ver
// evidencia", the time). Used by the commitments, decisions and requests details. GUI thread.
#include "company/comun/ActividadEmpresa.h"

#include <QWidget>

#include <functional>
#include <utility>

namespace db {
class Database;
}
class ActividadEmpStore;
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
    // The comment (trimmed) goes to `onComentar`, which says whether it took it.
    explicit ComentarActividadEmp(std::function<bool(const QString &texto)> onComentar, QWidget *parent = nullptr);
    QLineEdit *campo() const { return m_campo; }
    QPushButton *boton() const { return m_boton; }
    QLabel *aviso() const { return m_aviso; }
    void enviar();

private:
    bool anotar(db::Database &db, const QString &ruta, EntradaActividadEmp entrada, const QString &texto);
    std::function<bool(const QString &)> m_onComentar;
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

class FilasActividadEmp : public QWidget {
    Q_OBJECT
public:
    // An entry's row and its text as read (by tests and assistive tools).
    using Fila = std::function<std::pair<QWidget *, QString>(const ActividadEmp &, QWidget *padre)>;
    // Follows `actividad` (started by the caller) from now on.
    FilasActividadEmp(ActividadEmpStore &actividad, Fila fila, QWidget *parent = nullptr);
    QStringList textos() const { return m_textos; }

private:
    void refrescar();
    ActividadEmpStore &m_actividad;
    Fila m_fila;
    QStringList m_textos;
};

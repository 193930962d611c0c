#pragma once
// The working hours of a branch in the catalogue item editor: the schedule rows (start, end and the
// week's day toggles from Monday), and the shifts section over the editor's working copy (one
// schedule of its own behind "Tiene horario propio", or two to six named shifts; "Agregar turno";
// removing a stored shift that people or positions use asks first, saying who). Every change goes
// into the working copy at once; nothing here writes. GUI thread only.
#include "company/catalogo/TurnosBorradorEmp.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

// The seven day toggles, Monday first; each one's tooltip is the day's name.
class FilaDiasSemana : public QWidget {
    Q_OBJECT
public:
    explicit FilaDiasSemana(const QList<int> &dias, QWidget *parent = nullptr);
    QList<int> dias() const;
    QList<QToolButton *> botones() const { return m_botones; }

signals:
    void diasCambio(const QList<int> &dias);

private:
    QList<QToolButton *> m_botones;
};

// "Entrada", "Salida" and "Días" of one schedule.
class FilasHorarioSucursal : public QWidget {
    Q_OBJECT
public:
    explicit FilasHorarioSucursal(const TaHorarioBorrador &horario, QWidget *parent = nullptr);
    const TaHorarioBorrador &horario() const { return m_horario; }
    QTimeEdit *entrada() const { return m_entrada; }
    QTimeEdit *salida() const { return m_salida; }
    FilaDiasSemana *dias() const { return m_dias; }

signals:
    void horarioCambio(const TaHorarioBorrador &horario);

private:
    TaHorarioBorrador m_horario;
    QTimeEdit *m_entrada;
    QTimeEdit *m_salida;
    FilaDiasSemana *m_dias;
};

class SeccionTurnosSucursal : public QWidget {
    Q_OBJECT
public:
    // `turnos` is the editor's working copy and outlives the section; `cambio` runs after each edit.
    SeccionTurnosSucursal(TaTurnosBorrador &turnos, std::function<int(const QString &)> personasEn,
                     std::function<int(const QString &)> puestosCon, QWidget *parent = nullptr);

    // Asks to remove a shift, by its id: at once, or after the confirmation.
    void pedirQuitar(const QString &id);
    const std::optional<TaTurnoBorrador> &porQuitar() const { return m_porQuitar; }
    // The confirmation while it is open.
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QPushButton *agregar() const { return m_agregar; }
    // Rebuilds the rows from the working copy (after a change made outside).
    void reconstruir();

signals:
    void cambio();

private:
    QWidget *seccionDe(int p);
    QWidget *seccionUnica();
    void hecho(bool rehacer);

    TaTurnosBorrador &m_turnos;
    std::function<int(const QString &)> m_personasEn;
    std::function<int(const QString &)> m_puestosCon;
    std::optional<TaTurnoBorrador> m_porQuitar;
    QMessageBox *m_confirmacion = nullptr;   // deleted with the section or once answered
    QVBoxLayout *m_columna;
    QWidget *m_contenido = nullptr;
    QPushButton *m_agregar = nullptr;
};

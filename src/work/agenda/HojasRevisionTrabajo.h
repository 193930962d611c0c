#pragma once
// Two review sheets of the work area, each one painted list:
// - the overdue review ("Atrasadas"): the user's overdue tasks, none chosen at first, "Todas" /
//   "Ninguna" and "n de m" above them, a click on a row choosing it (its check replaced over
//   0.26 s, at once with reduced motion); "Traer a hoy" (or "Traer n a hoy") hands the chosen ids
//   over. Ids chosen stay chosen while the list given changes.
// - all habits ("Todos mis hábitos"): the user's own habits, then the team's, each by frequency
//   (the scope's title and icon on its first group), every row marked for the work area's
//   selected day with its count and streak; "Listo" (Escape) closes it.
// Both are fed whole by their presenter and write nothing themselves. GUI thread only.
#include "work/HabitosTrabajo.h"
#include "work/Tarea.h"

#include <QDialog>
#include <QHash>
#include <QSet>

#include <functional>

class QLabel;
class QListView;
class QPushButton;
class ModeloFilasRevision;
class DelegadoRevision;
class PieHojaTrabajo;
class TrabajoModelo;
class TaValorAnimado;

class HojaAtrasadasTrabajo : public QDialog {
    Q_OBJECT
public:
    explicit HojaAtrasadasTrabajo(QWidget *parent = nullptr);
    void fijar(const QList<TareaPtr> &atrasadas);
    std::function<void(const QSet<QString> &)> onTraer;
    std::function<void()> onCancelar;

    const QSet<QString> &elegidas() const { return m_elegidas; }
    void alternar(const QString &id);
    // Whether a changed row's check is still being replaced.
    bool animando() const;
    QString textoBoton() const;
    QString textoCuenta() const;
    QPushButton *todas() const { return m_todas; }
    QPushButton *ninguna() const { return m_ninguna; }
    PieHojaTrabajo *pie() const { return m_pie; }
    QListView *lista() const { return m_lista; }
    // The painted row of a task in the list's viewport (empty when not listed).
    QRect rectTarea(const QString &id) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;

private:
    void refrescar();
    void elegir(const QSet<QString> &elegidas);
    QList<TareaPtr> m_atrasadas;
    QSet<QString> m_elegidas;
    QPushButton *m_todas = nullptr;
    QPushButton *m_ninguna = nullptr;
    QLabel *m_cuenta = nullptr;
    PieHojaTrabajo *m_pie = nullptr;
    QListView *m_lista = nullptr;
    ModeloFilasRevision *m_modelo = nullptr;
    DelegadoRevision *m_delegado = nullptr;
    TaValorAnimado *m_cambio = nullptr;   // the changed rows' checks, 0 to 1
};

// What the all-habits sheet shows: the groups of each scope and each habit's count and streak
// for the selected day.
struct DatosTodosHabitos {
    QList<GrupoHabitos> personales;
    QList<GrupoHabitos> equipo;
    QHash<QString, std::pair<qint64, qint64>> cuentas;   // habit id -> (n, streak)
};

class HojaTodosHabitosTrabajo : public QDialog {
    Q_OBJECT
public:
    explicit HojaTodosHabitosTrabajo(QWidget *parent = nullptr);
    void fijar(DatosTodosHabitos datos);
    std::function<void(const Habito &)> onMarcar;
    std::function<void()> onCerrar;

    QListView *lista() const { return m_lista; }
    // The texts of the rows in order: headers with their counts, habit names, empty cards.
    QStringList textosFilas() const;
    // The painted mark button of a habit's row in the list's viewport.
    QRect rectMarca(const QString &habitoId) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;

private:
    QListView *m_lista = nullptr;
    ModeloFilasRevision *m_modelo = nullptr;
    DelegadoRevision *m_delegado = nullptr;
};

#pragma once
// The day strip above the work area's task list: one painted cell per day of the window around
// today (VentanaTira, 90 days each side), the selected day marked, each day's counts, marker and
// bar, two week buttons, and tasks dropped on a day rescheduled to it. A horizontal item view
// over the kept window; a cell equal to its last paint is drawn from its kept image. A day reads
// whole or not at all: the view is as wide as the whole days that fit between the week buttons
// (centred between them), and it stops only where a day begins (a wheel's notch, or 60 points of
// a touchpad's, moves it one day). Only the
// app's own task-id type is accepted as a drop, and of several ids the first is moved.
// GUI thread only.
#include "work/pantalla/FilasPanelTrabajo.h"
#include "theme/listas/TaRuedaPorPasos.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

// The type under which the work lists drag tasks: their ids, one per line.
inline constexpr const char *kMimeTareaTrabajo = "application/x-tandelo-tarea";
// The first task id of a drag, none when it carries no task id.
std::optional<QString> primeraTareaArrastrada(const class QMimeData *datos);

class ModeloTiraDias : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolClave = Qt::UserRole + 1, rolFecha };
    explicit ModeloTiraDias(QObject *parent = nullptr);
    // The window of `rango` days each side; its counts and selection.
    void fijar(qint64 rango, const QString &claveSel, const QHash<QString, ConteoDiaProductividad> &conteos, bool conSoltar);
    void fijarRecibiendo(const QString &clave);
    DatosCeldaDia datos(int fila) const;
    int filaDe(const QString &clave) const;
    const QList<DiaTira> &dias() const { return m_dias; }
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

private:
    QList<DiaTira> m_dias;
    QString m_sel;
    QString m_recibiendo;
    QHash<QString, ConteoDiaProductividad> m_conteos;
    bool m_conSoltar = false;
};

class DelegadoTiraDias : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAncho = 42 + 6;
    static constexpr int kAlto = 67;
    DelegadoTiraDias(ModeloTiraDias &modelo, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;
    int celdasPintadas() const { return m_pintadas; }

private:
    struct Guardada {
        DatosCeldaDia datos;
        quint64 clave = 0;
        QPixmap imagen;
    };
    ModeloTiraDias &m_modelo;
    mutable QHash<QString, Guardada> m_cache;
    mutable int m_pintadas = 0;
};

class TiraDias : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kRango = 90;
    explicit TiraDias(QWidget *parent = nullptr);

    // The selected day, the counts and whether drops are accepted (onSoltarTarea set).
    void fijar(const QDateTime &dia, const QHash<QString, ConteoDiaProductividad> &conteos);
    // Picks a day (a click or a week button): the caller sets it.
    std::function<void(const QDateTime &)> onElegir;
    // A task dropped on a day; none: the strip takes no drops.
    std::function<void(const QString &id, const QDateTime &fecha)> onSoltarTarea;

    QListView *vista() const { return m_vista; }
    ModeloTiraDias *modelo() const { return m_modelo; }
    DelegadoTiraDias *delegado() const { return m_delegado; }
    QAbstractButton *anterior() const { return m_anterior; }
    QAbstractButton *siguiente() const { return m_siguiente; }
    // The day a week before / after the selected one (start of day); none when it cannot be had.
    static std::optional<QDateTime> pasoSemana(const QDateTime &dia, int dias);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void centrar(bool animado);
    // The stop nearest `valor`: where a day begins at the leading edge, within the scroll's range.
    int parada(int valor) const;
    void aParada();
    void ajustarAncho();
    ModeloTiraDias *m_modelo = nullptr;
    DelegadoTiraDias *m_delegado = nullptr;
    QListView *m_vista = nullptr;
    QAbstractButton *m_anterior = nullptr;
    QAbstractButton *m_siguiente = nullptr;
    QVariantAnimation *m_animacion = nullptr;
    QDateTime m_dia;
    bool m_centrado = false;
    TaRuedaPorPasos m_rueda;   // a wheel or touchpad, a day a step
};

#pragma once
// The task list sheet: tasks handed in under a title, as task cards in one of four orders
// ("Vencimiento", "Título", "Estado", "Responsable"; ascending, stable: equal keys keep the order
// given). The sorted list is kept per order and per fingerprint of the records themselves (their
// ids and the fields the orders read), so a renamed or re-dated task sorts again while a redraw
// sorts nothing. Cards are made 40 at a time as the list scrolls. From a card the task opens,
// completes or reopens; completing one that asks for a delivery opens the delivery sheet. Writes
// go through the task store. GUI thread only.
#include "work/SeccionesTareas.h"
#include "work/Tarea.h"
#include "work/detalle/SubidaAdjuntosTarea.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QScrollArea;
class QVBoxLayout;
class TrabajoModelo;
#include "work/editores/HojaEntregaTarea.h"

enum class OrdenListaTareas { vence, titulo, estado, responsable };
// "Vencimiento", "Título", "Estado", "Responsable".
QString textoOrdenLista(OrdenListaTareas o);
std::optional<OrdenListaTareas> ordenListaDesde(const QString &texto);

struct ClaveOrdenLista {
    OrdenListaTareas orden = OrdenListaTareas::vence;
    qint64 huella = 0;
    friend bool operator==(const ClaveOrdenLista &, const ClaveOrdenLista &) = default;
};
// The count, then each task's id and the fields the orders read, in the given sequence (0 for none).
qint64 huellaLista(const QList<TareaPtr> &tareas);
// The tasks in the order, stably; the responsible's name from the directory ("zzz" without one).
QList<TareaPtr> ordenarLista(const QList<TareaPtr> &tareas, OrdenListaTareas orden, const QHash<QString, Persona> &dir);

class ListaTareasSheet : public QDialog {
    Q_OBJECT
public:
    ListaTareasSheet(TrabajoModelo &modelo, const QString &titulo, QList<TareaPtr> tareas, std::function<void(const Tarea &)> onAbrir,
                     FabricaSubidaAdjuntos subidas, QWidget *parent = nullptr);

    OrdenListaTareas orden() const { return m_orden; }
    void setOrden(OrdenListaTareas o);
    // The tasks as shown (the memo's).
    const QList<TareaPtr> &ordenadas();
    int ordenaciones() const { return m_memo.calculos(); }
    QComboBox *selectorOrden() const { return m_selector; }
    // The open delivery sheet (null when none).
    HojaEntregaTarea *entrega() const { return m_entrega; }
    // What a card's check does.
    void alCerrar(const Tarea &t);

private:
    void pintar();
    void masTarjetas();

    TrabajoModelo &m_modelo;
    QList<TareaPtr> m_tareas;
    std::function<void(const Tarea &)> m_onAbrir;
    FabricaSubidaAdjuntos m_subidas;
    OrdenListaTareas m_orden = OrdenListaTareas::vence;
    TaMemoTrabajo<ClaveOrdenLista, QList<TareaPtr>> m_memo;
    QComboBox *m_selector = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_columna = nullptr;
    QVBoxLayout *m_tarjetas = nullptr;
    int m_hechas = 0;
    QPointer<HojaEntregaTarea> m_entrega;
};

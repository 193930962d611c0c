#pragma once
// The task list sheet: tasks handed in under a title, as task cards in one of four orders
// ("Vencimiento", "Título", "Estado", "Responsable"; ascending, stable: equal keys keep the order
// given). The sorted list is kept per order and per fingerprint of the records themselves (their
// ids and the fields the orders read), so a renamed or re-dated task sorts again while a redraw
// sorts nothing. The cards are the details' painted task cards (ListaTarjetasTarea, as the
// sheet's own scrolling list: only those on screen laid out, each once per value, width and day)
// with the store's current record of each task. A click on the check completes or reopens, on
// the star toggles the favourite, elsewhere opens the task; a secondary click, the menu key or a
// press held 0.35 s opens the card's options menu; a card slid sideways uncovers its swipe
// actions; the keyboard moves between cards. Completing one that asks for a delivery opens the
// delivery sheet. Writes go through the task store. GUI thread only.
#include "work/SeccionesTareas.h"
#include "work/Tarea.h"
#include "work/detalle/SubidaAdjuntosTarea.h"
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class ListaTarjetasTarea;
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
    // The list of cards (null for an empty sheet), and where a task's card is painted in it.
    ListaTarjetasTarea *lista() const { return m_lista; }
    QRect rectDe(const QString &id) const;
    // The card's layout in the list's viewport coordinates (empty for a task not listed).
    DisposicionFilaTarea disposicionDe(const QString &id) const;

private:
    void pintar();
    AccionesTarjetaTarea acciones();

    TrabajoModelo &m_modelo;
    QList<TareaPtr> m_tareas;
    std::function<void(const Tarea &)> m_onAbrir;
    FabricaSubidaAdjuntos m_subidas;
    OrdenListaTareas m_orden = OrdenListaTareas::vence;
    TaMemoTrabajo<ClaveOrdenLista, QList<TareaPtr>> m_memo;
    QComboBox *m_selector = nullptr;
    ListaTarjetasTarea *m_lista = nullptr;
    QPointer<HojaEntregaTarea> m_entrega;
};

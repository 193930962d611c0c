#pragma once
// The rows and the delegate of ListaTarjetasTarea (its own sources only): each card's value in
// the order shown, applied as change sets, and the painting of each card from the layout kept
// for its value, day and width, with the rail of the card being slid behind it. GUI thread only.
#include "work/HoyTrabajo.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TarjetaTareaTrabajo.h"

#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/color/TaPintura.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <cmath>

// The rows: the value of each card, in the order shown.
class ModeloTarjetasTarea : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    const QList<DatosFilaTarea> &filas() const { return m_filas; }

    // Applies the new rows as a change set: the rows both lists open and end with stay (told as
    // changed when their value changed), the span between them is removed and inserted anew.
    // Returns the rows kept whose value changed.
    QList<int> fijar(QList<DatosFilaTarea> nuevas)
    {
        const auto id = [](const DatosFilaTarea &d) { return d.tarea ? d.tarea->id : QString(); };
        const qsizetype n = m_filas.size(), m = nuevas.size();
        qsizetype inicio = 0;
        while (inicio < n && inicio < m && id(m_filas[inicio]) == id(nuevas[inicio]))
            ++inicio;
        qsizetype fin = 0;
        while (fin < n - inicio && fin < m - inicio && id(m_filas[n - 1 - fin]) == id(nuevas[m - 1 - fin]))
            ++fin;
        QList<int> cambiadas;
        const auto comparar = [&](qsizetype viejo, qsizetype nuevo) {
            if (!(m_filas[viejo] == nuevas[nuevo])) {
                m_filas[viejo] = nuevas[nuevo];
                cambiadas << int(viejo);
            } else {
                m_filas[viejo].tarea = nuevas[nuevo].tarea;   // an equal record: the newest copy
            }
        };
        for (qsizetype i = 0; i < inicio; ++i)
            comparar(i, i);
        if (n - fin > inicio) {
            beginRemoveRows({}, int(inicio), int(n - fin - 1));
            m_filas.remove(inicio, n - fin - inicio);
            endRemoveRows();
        }
        if (m - fin > inicio) {
            beginInsertRows({}, int(inicio), int(m - fin - 1));
            for (qsizetype i = inicio; i < m - fin; ++i)
                m_filas.insert(i, nuevas[i]);
            endInsertRows();
        }
        for (qsizetype i = 0; i < fin; ++i)
            comparar(m - fin + i, m - fin + i);
        for (int f : std::as_const(cambiadas))
            emit dataChanged(index(f), index(f));
        return cambiadas;
    }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_filas.size()); }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= m_filas.size() || !m_filas[i.row()].tarea)
            return {};
        const Tarea &t = *m_filas[i.row()].tarea;
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return t.titulo.left(400);
        case Qt::AccessibleDescriptionRole:
            return t.terminada() ? QStringLiteral("Hecha") : QStringLiteral("Pendiente");
        case Qt::UserRole:
            return t.id;
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QList<DatosFilaTarea> m_filas;
};

// Paints each row as the task card from its kept layout; the rail of the card being slid behind it.
class DelegadoTarjetasTarea : public QStyledItemDelegate {
public:
    DelegadoTarjetasTarea(ListaTarjetasTarea &vista, const ModeloTarjetasTarea &filas)
        : QStyledItemDelegate(&vista), m_vista(vista), m_filas(filas)
    {
    }

    // The layout of row `fila`'s card at a width (its own coordinates), made when it is painted or
    // pointed at and kept while its value and the day are, for the last widths it was painted at
    // (the panel's scroll bar comes and goes as the detail is built again).
    const DisposicionFilaTarea &disposicion(int fila, double ancho) const
    {
        static const DisposicionFilaTarea vacia;
        Guardada *g = guardada(fila);
        if (!g)
            return vacia;
        for (const auto &[w, d] : g->disposiciones)
            if (w == ancho)
                return d;
        ++m_calculadas;
        ++g->veces;
        const QDateTime ahora = QDateTime::currentDateTime();
        DisposicionFilaTarea d = disponerFilaTarea(g->datos, QRectF(0, 0, ancho, altoTarjeta(fila, ancho)), ahora);
        if (g->disposiciones.size() >= kDisposicionesGuardadas)
            g->disposiciones.removeFirst();
        g->disposiciones.append({ancho, std::move(d)});
        return g->disposiciones.last().second;
    }
    // The card's height at a width: its kept layout's at that width, else the row's height
    // alone (altoFilaTarea, no text laid out), kept for the last few widths it was asked at
    // (the layouts around probe a list at more than one width on every build).
    int altoTarjeta(int fila, double ancho) const
    {
        Guardada *g = guardada(fila);
        if (!g)
            return DelegadoTareaTrabajo::kAltoFila;
        for (const auto &[w, d] : g->disposiciones)
            if (w == ancho)
                return alto(d.altoFila);
        for (const auto &[w, h] : g->altos)
            if (w == ancho)
                return h;
        if (g->altos.size() >= kAnchosGuardados)
            g->altos.removeFirst();
        const int h = alto(altoFilaTarea(g->datos, ancho, QDateTime::currentDateTime()));
        g->altos.append({ancho, h});
        return h;
    }
    // Forgets the cards of tasks no longer listed.
    void olvidar(const QSet<QString> &vigentes)
    {
        m_guardadas.removeIf([&](const auto &kv) { return !vigentes.contains(kv.key()); });
    }
    int calculadas() const { return m_calculadas; }
    int veces(const QString &id) const { return m_guardadas.value(id).veces; }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const int ancho = m_vista.viewport()->width();
        const QMargins m = m_vista.margenesFila(i.row());
        // Hidden (being built, or between two builds of the detail) the list has no width of its
        // own yet: its rows are placed again once it shows.
        if (!m_vista.isVisible())
            return {ancho, DelegadoTareaTrabajo::kAltoFila + m.top() + m.bottom()};
        return {ancho, altoTarjeta(i.row(), ancho - m.left() - m.right()) + m.top() + m.bottom()};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const int fila = i.row();
        const TareaPtr t = fila < m_filas.filas().size() ? m_filas.filas()[fila].tarea : nullptr;
        if (!t)
            return;
        const QRect r = m_vista.tarjetaEn(fila, o.rect);
        const DisposicionFilaTarea &d = disposicion(fila, r.width());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const double dx = fila == m_vista.filaDeslizada() ? std::round(m_vista.desplazamiento()) : 0;
        if (dx != 0) {
            // As the swipe rows: the card and its rails inside the row's rounded shape.
            p->setClipPath(TaPintura::redondeado(QRectF(r), 16));
            for (const auto &[zona, accion] : m_vista.botonesRiel())
                TaBotonRiel::pintar(*p, zona, accion);
        }
        p->translate(QPointF(r.topLeft()) + QPointF(dx, 0));
        pintarFilaTarea(*p, d, *t, false, dx == 0 && o.state.testFlag(QStyle::State_MouseOver));
        if (m_vista.hasFocus() && i == m_vista.currentIndex()) {
            // The keyboard's card: a ring in the brand colour around it.
            p->setPen(QPen(TaPintura::conOpacidad(TaColor::marca().actual(), 0.7), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(d.tarjeta.adjusted(-1.5, -1.5, 1.5, 1.5), 17.5, 17.5);
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i) override
    {
        if (e->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(e, vista, o, i);
        const QRect r = m_vista.tarjetaEn(i.row(), vista->visualRect(i));
        const DisposicionFilaTarea &d = disposicion(i.row(), r.width());
        const QPointF punto = QPointF(e->pos() - r.topLeft());
        if (!d.tarjeta.contains(punto)) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(e->globalPos(), ayudaFilaTareaEn(d, punto), vista->viewport(), r);
        return true;
    }

private:
    static constexpr qsizetype kAnchosGuardados = 8;
    static constexpr qsizetype kDisposicionesGuardadas = 3;
    struct Guardada {
        DatosFilaTarea datos;
        QDate dia;
        QList<std::pair<double, DisposicionFilaTarea>> disposiciones;
        QList<std::pair<double, int>> altos;
        int veces = 0;   // layouts made
    };
    static int alto(double altoFila) { return int(std::ceil(altoFila)); }
    // The entry of row `fila`'s card, emptied when its value or the day changed (null: no row).
    Guardada *guardada(int fila) const
    {
        if (fila < 0 || fila >= m_filas.filas().size() || !m_filas.filas()[fila].tarea)
            return nullptr;
        const DatosFilaTarea &datos = m_filas.filas()[fila];
        const QDate hoy = HoyTrabajo::compartido().fecha();
        Guardada &g = m_guardadas[datos.tarea->id];
        if (g.dia != hoy || !(g.datos == datos)) {
            g.datos = datos;
            g.dia = hoy;
            g.disposiciones.clear();
            g.altos.clear();
        }
        return &g;
    }

    ListaTarjetasTarea &m_vista;
    const ModeloTarjetasTarea &m_filas;
    mutable QHash<QString, Guardada> m_guardadas;
    mutable int m_calculadas = 0;
};

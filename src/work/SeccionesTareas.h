#pragma once
// The sections of the work area's task list, derived from the task store's list for the view
// the user chose: one pass files every task that passes the filters and the search into the
// filtered list and into at most one other list (waiting for my answer, overdue, the shown day,
// undated, delegated, followed), each list is sorted (stable), and the sections and the day's
// chips are built from them. Pure: the work model memoises the result on ClaveDerivados.
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"

#include <optional>

// The single-entry cache of the work model: the stored value while the key is equal.
template <class Clave, class Valor>
class TaMemoTrabajo {
public:
    template <class F>
    const Valor &obtener(const Clave &clave, F &&calcular)
    {
        if (!m_clave || !(*m_clave == clave) || !m_valor) {
            m_valor = calcular();
            m_clave = clave;
            ++m_calculos;
        }
        return *m_valor;
    }
    void vaciar()
    {
        m_clave.reset();
        m_valor.reset();
    }
    int calculos() const { return m_calculos; }   // how many times it computed (for tests)

private:
    std::optional<Clave> m_clave;
    std::optional<Valor> m_valor;
    int m_calculos = 0;
};

struct ClaveDerivados {
    qint64 rev = 0;
    VistaTareas vista = VistaTareas::paraTi;
    QDateTime dia;
    QDateTime hoy;
    QString busq;
    bool soloPendientes = false;
    bool soloFavoritas = false;
    QString prioridad = QStringLiteral("Todas");
    QString miUid;
    friend bool operator==(const ClaveDerivados &, const ClaveDerivados &) = default;
};

struct ClaveTareasHoy {
    qint64 rev = 0;
    QString miUid;
    QDateTime hoy;
    friend bool operator==(const ClaveTareasHoy &, const ClaveTareasHoy &) = default;
};

// A colour of a section or chip: a fixed pair (dark, light), or the company's accent.
struct ColorSeccion {
    bool marca = false;   // the company's accent (TaColor::marca)
    quint32 oscuro = 0;
    quint32 claro = 0;
    friend bool operator==(const ColorSeccion &, const ColorSeccion &) = default;
};

struct SeccionTareas {
    QString id;
    QString titulo;
    std::optional<QString> icono;
    std::optional<ColorSeccion> color;
    QList<TareaPtr> items;
    bool esPorAceptar = false;
    bool esSeguimiento = false;
};

struct ChipResumenDia {
    QString id;
    QString texto;
    ColorSeccion color;
    QString destino;
};

struct DerivadosTareas {
    QList<SeccionTareas> secciones;
    QList<ChipResumenDia> chips;
    QList<TareaPtr> porAceptar;
};

// The trimmed search matches the title, the description or the list name ("General" when the
// task has none), case-insensitively; an empty search matches every task.
bool coincideBusqueda(const Tarea &t, const QString &busq);

// Assignments waiting for an answer, then under way, then done, then rejected; within each the
// most recently assigned first.
bool ordenSeguimiento(const Tarea &a, const Tarea &b);

// The derivation itself, over the store's list in its order; `cal` is the work calendar.
DerivadosTareas calcularDerivados(const QList<TareaPtr> &tareas, const ClaveDerivados &clave,
                                  const TaCalendarioTrabajo::Cal &cal);

// The section's first `tope` tasks, or all when it is expanded or short enough.
QList<TareaPtr> visiblesDeSeccion(const QList<TareaPtr> &items, bool abierta, int tope);

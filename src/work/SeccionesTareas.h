#pragma once
// The sections of the work area's task list, derived from the task store's list for the view
// the user chose: one pass files every task that passes the filters and the search into the
// filtered list and into at most one other list (waiting for my answer, overdue, the shown day,
// undated, delegated, followed), each list is sorted (stable), and the sections and the day's
// chips are built from them. Pure: the work model memoises the result on ClaveDerivados.
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"

#include <optional>
#include <utility>
#include <vector>

// The single-entry cache of the work model: the stored value while the key is equal.
template <class Clave, class Valor>
class TaMemoTrabajo {
public:
    // With a stored value for another key, `ponerAlDia(claveVieja, valor)` may first bring it to
    // this key in place (true) instead of computing it again (false; the value may be half changed).
    template <class F, class G>
    const Valor &obtener(const Clave &clave, F &&calcular, G &&ponerAlDia)
    {
        if (m_clave && m_valor && !(*m_clave == clave) && ponerAlDia(*m_clave, *m_valor)) {
            m_clave = clave;
            ++m_puestasAlDia;
        }
        return obtener(clave, std::forward<F>(calcular));
    }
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
    int puestasAlDia() const { return m_puestasAlDia; }   // and how many it brought a value along

private:
    std::optional<Clave> m_clave;
    std::optional<Valor> m_valor;
    int m_calculos = 0;
    int m_puestasAlDia = 0;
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

// Carries the derivation of `clave` over records replaced in their places in the store's list
// (TareasStore::cambioEnSitio): each new record takes the old one's place in the sections when it
// goes to the same list, passes the same filters and sorts there as the old one did; the chips'
// counts stay (the same tasks in the same lists, done or not alike in the day's). False when one
// does not: the derivation must be computed again (`d` may then be half changed).
bool derivadosEnSitio(DerivadosTareas &d, const std::vector<std::pair<TareaPtr, TareaPtr>> &reemplazos,
                      const ClaveDerivados &clave, const TaCalendarioTrabajo::Cal &cal);

// The section's first `tope` tasks, or all when it is expanded or short enough.
QList<TareaPtr> visiblesDeSeccion(const QList<TareaPtr> &items, bool abierta, int tope);

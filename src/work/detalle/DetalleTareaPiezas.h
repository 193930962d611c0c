#pragma once
// What the task detail's section files (DetalleTareaGrupos, DetalleTareaListas,
// DetalleTareaSubtareas) build their groups with. GUI thread only.
#include "work/kit/FilasTrabajo.h"

#include "theme/texto/TaEstilo.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace detalleTarea {

// A subheading's label in `color`.
inline QLabel *leyenda(const QString &t, const TaColor &color, QWidget *padre = nullptr)
{
    return taEtiqueta(t, TaEstilo::subencabezado, color, padre);
}

// `ws` (the null ones left out) on one line, `espacio` apart.
inline QWidget *enLinea(std::initializer_list<QWidget *> ws, double espacio = 6.08)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(int(espacio));
    for (QWidget *x : ws)
        if (x)
            h->addWidget(x);
    return w;
}

// `w` with the margins of a row inside a group.
inline QWidget *margen(QWidget *w, double h = 9.12, double v = 6.08)
{
    w->setContentsMargins(int(h), int(v), int(h), int(v));
    return w;
}

// What a row of people's pills shows: the people in order and their answers.
inline QString claveReparto(const QStringList &uids, const QHash<QString, QString> &aceptacion)
{
    QStringList respuestas;
    for (auto it = aceptacion.cbegin(); it != aceptacion.cend(); ++it)
        respuestas << it.key() + QLatin1Char('=') + it.value();
    std::sort(respuestas.begin(), respuestas.end());
    return uids.join(QLatin1Char('\n')) + QLatin1Char('\t') + respuestas.join(QLatin1Char('\n'));
}

// Whether the place field holds something other than the place stored (blanks and tabs at its
// ends left out): its "Guardar" shows then.
inline bool lugarPorGuardar(QString texto, const QString &guardado)
{
    while (!texto.isEmpty() && (texto.front() == QLatin1Char(' ') || texto.front() == QLatin1Char('\t')))
        texto.remove(0, 1);
    while (!texto.isEmpty() && (texto.back() == QLatin1Char(' ') || texto.back() == QLatin1Char('\t')))
        texto.chop(1);
    return texto != guardado;
}

} // namespace detalleTarea

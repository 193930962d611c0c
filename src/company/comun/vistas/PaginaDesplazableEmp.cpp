/*
 * Builds the body as a child of the scroll area, without calling setWidget on it, and hands back
 * its layout.
 */
#include "company/comun/vistas/PaginaDesplazableEmp.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *paginaDesplazableEmp(QScrollArea *s, const QMargins &margenes, int espacio)
{
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    auto *cuerpo = new QWidget(s);
    auto *v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(margenes);
    v->setSpacing(espacio);
    return v;
}

/*
 * Builds a scroll area around one column, where each added section lands under the last one and
 * above a closing stretch.
 */
#include "settings/piezas/AjustesFormulario.h"

#include "theme/color/TaLienzo.h"

#include <QVBoxLayout>

AjustesFormulario::AjustesFormulario(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("formularioAjustes"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columna = new QWidget;
    m_columna->setObjectName(QStringLiteral("columnaFormulario"));
    taLienzo(m_columna);
    m_capas = new QVBoxLayout(m_columna);
    m_capas->setContentsMargins(18, 12, 18, 18);
    m_capas->setSpacing(18);
    m_capas->addStretch(1);
    setWidget(m_columna);
    taLienzo(this);
}

PuertaSeccion *AjustesFormulario::agregarSeccion(QWidget *cabecera, bool conFondo)
{
    auto *s = new PuertaSeccion({}, conFondo, m_columna);
    if (cabecera)
        s->ponerCabecera(cabecera);
    // The constructor's stretch stays last and takes the spare height: with two sections count()
    // is 3, so the new one goes in at index 2.
    m_capas->insertWidget(m_capas->count() - 1, s);
    m_secciones.append(s);
    return s;
}

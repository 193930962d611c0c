#include "feed/muro/FeedCampoBusqueda.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QPointer>
#include <QTimer>

FeedCampoBusqueda::FeedCampoBusqueda(const QString &placeholder, bool enfocarAlAparecer, QWidget *parent)
    : QLineEdit(parent), m_enfocar(enfocarAlAparecer)
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    setMaxLength(200);
    addAction(TaIconos::icono(QStringLiteral("magnifyingglass"), TaColor::etiqueta2().actual(), 14), QLineEdit::LeadingPosition);
}

void FeedCampoBusqueda::showEvent(QShowEvent *evento)
{
    QLineEdit::showEvent(evento);
    if (!m_enfocar)
        return;
    m_enfocar = false;
    // After the current update, once the field is in its window; a field gone by then does nothing.
    QPointer<FeedCampoBusqueda> yo(this);
    QTimer::singleShot(0, this, [yo] {
        if (yo && yo->window())
            yo->setFocus(Qt::OtherFocusReason);
    });
}

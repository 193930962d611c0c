#include "app/RootView.h"

#include "theme/TaIconos.h"

#include <QLabel>
#include <QVBoxLayout>

RootView::RootView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RootView"));
    auto *columna = new QVBoxLayout(this);
    columna->addStretch(1);

    m_marca = new QLabel(TaIconos::glifo(QStringLiteral("bubble.left.and.bubble.right.fill")), this);
    m_marca->setFont(TaIconos::fuente(56, true));
    m_marca->setAlignment(Qt::AlignCenter);
    m_marca->setStyleSheet(QStringLiteral("color: #3a7bd5;"));
    columna->addWidget(m_marca);

    m_titulo = new QLabel(QStringLiteral("Tandelo"), this);
    QFont grande = m_titulo->font();
    grande.setPointSizeF(22);
    grande.setWeight(QFont::DemiBold);
    m_titulo->setFont(grande);
    m_titulo->setAlignment(Qt::AlignCenter);
    columna->addWidget(m_titulo);

    m_estado = new QLabel(QStringLiteral("Preparando tu espacio…"), this);
    m_estado->setAlignment(Qt::AlignCenter);
    m_estado->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(m_estado);

    columna->addStretch(1);
}

QString RootView::titulo() const { return m_titulo->text(); }
QString RootView::estado() const { return m_estado->text(); }

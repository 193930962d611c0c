/*
 * Lays out a dialog as title, body and button row, which subclasses fill through cuerpo(). The
 * primary button starts disabled, so the subclass has to enable it, or call soloCerrar when there
 * is nothing to confirm. The first show reorders the tab chain, so fields should be in the body by
 * then.
 */
#include "kit/HojaMensajeBase.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HojaMensajeBase::HojaMensajeBase(const QString &objeto, const QString &titulo, const QString &boton, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objeto);
    setWindowTitle(titulo);
    taHojaDeVentana(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(18, 16, 18, 14);
    c->setSpacing(10);
    auto *t = new QLabel(titulo, this);
    t->setObjectName(QStringLiteral("titulo"));
    taEstilo(t, TaEstilo::titulo3);
    c->addWidget(t);
    m_cuerpo = new QVBoxLayout;
    m_cuerpo->setSpacing(8);
    c->addLayout(m_cuerpo, 1);
    auto *filaBotones = new QHBoxLayout;
    filaBotones->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    // An auto-default button becomes the default when focused, and Enter would then cancel the
    // sheet.
    m_cancelar->setAutoDefault(false);
    filaBotones->addWidget(m_cancelar);
    m_principal = new QPushButton(boton, this);
    m_principal->setObjectName(QStringLiteral("principal"));
    m_principal->setDefault(true);
    m_principal->setEnabled(false);
    filaBotones->addWidget(m_principal);
    c->addLayout(filaBotones);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void HojaMensajeBase::soloCerrar()
{
    m_cancelar->setText(QStringLiteral("Cerrar"));
    m_principal->hide();
    m_principal->setDefault(false);
}

QLabel *HojaMensajeBase::agregarSubtitulo()
{
    auto *l = new QLabel(this);
    l->setObjectName(QStringLiteral("subtitulo"));
    taEstilo(l, TaEstilo::leyenda2, TaColor::etiqueta2());
    m_cuerpo->addWidget(l);
    return l;
}

void HojaMensajeBase::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_enfocada)
        return;
    // Set before looking for fields, so a later show leaves the focus where the user had it.
    m_enfocada = true;
    // The body's focusable widgets in the order they stand in the focus chain (the buttons were
    // made first, so the chain starts with them).
    QList<QWidget *> campos;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w != m_cancelar && w != m_principal && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisibleTo(this) && w->isEnabled())
            campos << w;
    if (campos.isEmpty())
        return;
    // A chain of Cancelar, primary, A, B becomes A, B, Cancelar, primary. The fields were
    // collected first because setTabOrder rewrites the chain the loop walks.
    setTabOrder(campos.last(), m_cancelar);
    setTabOrder(m_cancelar, m_principal);
    campos.first()->setFocus(Qt::TabFocusReason);
}

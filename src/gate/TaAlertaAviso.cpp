/*
 * Keeps at most one message box in step with an optional notice: mostrar builds it, changes its
 * text or takes it down, and a dismissal comes back through `finished` to the callback.
 */
#include "gate/TaAlertaAviso.h"

#include <QPushButton>

TaAlertaAviso::TaAlertaAviso(QWidget &padre, Forma forma, std::function<void()> alCerrar)
    : m_padre(padre)
    , m_forma(std::move(forma))
    , m_alCerrar(std::move(alCerrar))
{
}

TaAlertaAviso::~TaAlertaAviso()
{
    // The box's handler uses this object, so it is cut before the box, deleted later, can outlive
    // it.
    if (m_alerta) {
        m_alerta->disconnect();
        m_alerta->deleteLater();
    }
}

void TaAlertaAviso::mostrar(const std::optional<PuertaAviso> &aviso)
{
    if (!aviso) {
        if (QMessageBox *a = m_alerta) {
            // Cleared from elsewhere: the alert goes without calling back.
            m_alerta = nullptr;
            // Closing a dialog emits finished, which would run alCerrar; hence the disconnect
            // first.
            a->disconnect();
            a->close();
            a->deleteLater();
        }
        return;
    }
    // The id counts only while a box is up: a dismissed notice passed again is shown again.
    if (m_alerta && m_mostrado == aviso->id)
        return;
    m_mostrado = aviso->id;
    if (!m_alerta) {
        auto *a = new QMessageBox(&m_padre);
        a->setObjectName(m_forma.nombre);
        a->setWindowModality(Qt::WindowModal);
        a->setIcon(QMessageBox::NoIcon);
        QPushButton *boton = a->addButton(m_forma.boton, m_forma.rol);
        if (m_forma.porDefecto)
            a->setDefaultButton(boton);
        m_alerta = a;
        // However it is dismissed, the notice is gone.
        QObject::connect(a, &QMessageBox::finished, a, [this, a] {
            // Emptied before the callback, so a mostrar called from inside it builds a new box.
            m_alerta = nullptr;
            a->deleteLater();
            if (m_alCerrar)
                m_alCerrar();
        });
    }
    m_alerta->setWindowTitle(aviso->titulo);
    m_alerta->setText(aviso->titulo);
    m_alerta->setInformativeText(aviso->mensaje);
    m_alerta->open();
}

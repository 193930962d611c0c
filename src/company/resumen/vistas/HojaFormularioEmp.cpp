/*
 * Lays out a dialog in two steps. The constructor places the title and prepares an empty form;
 * colocarPie, called by the derived sheet once its parts are added, puts the form into the scroll
 * area and the footer below it. Until that call both button accessors return null.
 */
#include "company/resumen/vistas/HojaFormularioEmp.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/texto/TaEstilo.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

HojaFormularioEmp::HojaFormularioEmp(const QString &nombre, const QString &titulo, int espacio, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(20, 20, 20, 20);
    m_columna->setSpacing(14);
    m_columna->addWidget(taEtiqueta(titulo, TaEstilo::titulo3, std::nullopt, this));

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Has no parent until colocarPie gives it to the scroll area, so a derived sheet must make
    // that call.
    m_forma = new QWidget;
    m_pila = new QVBoxLayout(m_forma);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(espacio);
}

void HojaFormularioEmp::colocarPie(const QString &prefijo, std::function<void()> guardar)
{
    m_pila->addStretch(1);
    // Handed to the scroll area once filled: it sizes itself by the whole form.
    m_scroll->setWidget(m_forma);
    m_columna->addWidget(m_scroll, 1);
    const PieGuardarEmp botones = pieGuardarEmp(
        this, m_columna, prefijo,
        [this] {
            if (alCancelar)
                alCancelar();
        },
        std::move(guardar));
    m_cancelar = botones.cancelar;
    m_guardar = botones.guardar;
}

void HojaFormularioEmp::reject()
{
    // With a handler set, QDialog::reject is not called, so the dialog stays open until the
    // handler closes it.
    if (alCancelar)
        alCancelar();
    else
        QDialog::reject();
}

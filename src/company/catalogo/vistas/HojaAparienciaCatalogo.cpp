/*
 * Supplies the shared frame of the editors and leaves the saving and the drawing of the sample to
 * two pure virtual methods. A derived constructor fills m_v from top to bottom, calling
 * crearSelectores for the pickers and colocarPie for the foot, then draws the first sample itself.
 * From then on a picker's choice updates the key and asks for a new sample, and the buttons and
 * keys lead to guardarHoja or m_onCancelar.
 */
#include "company/catalogo/vistas/HojaAparienciaCatalogo.h"

#include "company/catalogo/vistas/SelectoresColorIcono.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Does not draw the sample: refrescarMuestra is pure virtual here and cannot be reached from the
// base constructor.
HojaAparienciaCatalogo::HojaAparienciaCatalogo(const QString &nombre, const QString &titulo, QString color, QString icono,
                                               std::function<void()> onCancelar, QWidget *parent)
    : QDialog(parent)
    , m_onCancelar(std::move(onCancelar))
    , m_colorClave(std::move(color))
    , m_iconoClave(std::move(icono))
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    m_v = new QVBoxLayout(this);
    m_v->setContentsMargins(20, 20, 20, 20);
    m_v->setSpacing(14);
    m_titulo = taEtiqueta(titulo, TaEstilo::encabezado, std::nullopt, this);
    m_v->addWidget(m_titulo);
}

void HojaAparienciaCatalogo::crearSelectores(QWidget *form, QVBoxLayout *campos, const QString &nombre, const QString &campo)
{
    m_color = new SelectorColorCatalogo(m_colorClave, nombre, form);
    m_icono = new SelectorIconoCatalogo(m_iconoClave, campo, form);
    campos->addWidget(m_color);
    campos->addWidget(m_icono);
    connect(m_color, &SelectorColorCatalogo::claveCambio, this, [this](const QString &k) {
        // The key is stored first because refrescarMuestra reads it back from the member.
        m_colorClave = k;
        refrescarMuestra();
    });
    connect(m_icono, &SelectorIconoCatalogo::claveCambio, this, [this](const QString &k) {
        m_iconoClave = k;
        refrescarMuestra();
    });
}

void HojaAparienciaCatalogo::colocarPie(QHBoxLayout *pie, const QString &sufijo)
{
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar") + sufijo);
    m_guardar = new TaBotonProminente(QStringLiteral("Guardar"), this);
    m_guardar->setObjectName(QStringLiteral("guardar") + sufijo);
    pie->addWidget(m_cancelar);
    pie->addWidget(m_guardar);
    m_v->addLayout(pie);
    connect(m_cancelar, &QPushButton::clicked, this, [this] {
        if (m_onCancelar)
            m_onCancelar();
    });
    connect(m_guardar, &QAbstractButton::clicked, this, [this] { guardarHoja(); });
}

void HojaAparienciaCatalogo::ponerMuestra(QHBoxLayout *fila, TaIconoCuadro *nueva)
{
    // The tile is a plain painted square: a new one per choice (a handful a second at most).
    if (m_muestra) {
        fila->replaceWidget(m_muestra, nueva);
        m_muestra->deleteLater();
    } else {
        // Index 0 puts the tile ahead of what the editor has already added to the row.
        fila->insertWidget(0, nueva);
    }
    m_muestra = nueva;
}

void HojaAparienciaCatalogo::keyPressEvent(QKeyEvent *evento)
{
    // As the buttons do; the sheet never closes itself.
    const bool sinMod = evento->modifiers() == Qt::NoModifier || evento->modifiers() == Qt::KeypadModifier;
    // Enter on the numeric pad arrives with KeypadModifier, hence the second accepted case in
    // sinMod.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && sinMod) {
        if (m_guardar->isEnabled())
            guardarHoja();
        // Returns even when saving is disabled, so QDialog does not click a default button.
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        if (m_cancelar->isEnabled() && m_onCancelar)
            m_onCancelar();
        // QDialog would reject and close the sheet on Escape; returning here prevents that, also
        // while "Cancelar" is disabled.
        return;
    }
    QDialog::keyPressEvent(evento);
}

/*
 * Keeps two buttons and a shortcut in step with the store: `refrescar` runs at construction and on
 * each `cambio`, and reads the state afresh from the store and the phone closure. The save button
 * and Ctrl+S both go through `pedirGuardar`, which tests the conditions again before it calls the
 * store. The phone closure sends no signal, so a change in it shows only at the next `refrescar`.
 */
#include "settings/perfil/AjustesBarraGuardar.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/tiendas/AjustesStore.h"

#include "theme/controles/TaBotonGlass.h"
#include "theme/listas/TaCargandoFila.h"

#include <QHBoxLayout>
#include <QShortcut>

AjustesBarraGuardar::AjustesBarraGuardar(AjustesStore &store, std::function<bool()> telefonoIncompleto, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_telefonoIncompleto(std::move(telefonoIncompleto))
{
    setObjectName(QStringLiteral("barraGuardar"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    h->addStretch(1);
    m_descartar = new TaBotonGlass(TaGlassForma::capsula(), AjustesTono::etiqueta(), std::nullopt, this);
    m_descartar->setObjectName(QStringLiteral("descartarPerfil"));
    m_descartar->setText(QStringLiteral("Descartar"));
    m_guardar = new TaBotonGlass(TaGlassForma::capsula(), AjustesTono::onMarca(), AjustesTono::marcaSolida(), this);
    m_guardar->setObjectName(QStringLiteral("guardarPerfil"));
    m_guardar->setText(QStringLiteral("Guardar cambios"));
    // Taken while the text is in place: `refrescar` empties it during a save, and the button could
    // shrink around the spinner otherwise. The accessible name below is set for the same reason.
    m_guardar->setMinimumWidth(m_guardar->sizeHint().width());
    m_guardar->setAccessibleName(QStringLiteral("Guardar cambios"));
    m_indicador = new TaIndicadorCarga(m_guardar);
    m_indicador->setColor(AjustesTono::onMarca());
    m_indicador->hide();
    h->addWidget(m_descartar);
    h->addWidget(m_guardar);
    // Ctrl+S anywhere in the pane's window; it acts only while the bar shows and allows a save.
    m_atajo = new QShortcut(QKeySequence::Save, this, [this] { pedirGuardar(); }, Qt::WindowShortcut);
    connect(m_descartar, &QAbstractButton::clicked, this, [this] {
        if (!m_store.guardando())
            m_store.descartar();
    });
    connect(m_guardar, &QAbstractButton::clicked, this, &AjustesBarraGuardar::pedirGuardar);
    connect(&m_store, &AjustesStore::cambio, this, &AjustesBarraGuardar::refrescar);
    refrescar();
}

bool AjustesBarraGuardar::hayQueMostrar() const
{
    // The second test keeps the bar up for the whole save, even if the draft stops differing
    // meanwhile.
    return m_store.hayCambios() || m_store.guardando();
}

bool AjustesBarraGuardar::puedeGuardar() const
{
    // An empty phone closure doesn't block the save.
    return !m_store.guardando() && !(m_telefonoIncompleto && m_telefonoIncompleto()) && !m_store.avisoNombre();
}

QString AjustesBarraGuardar::pistaGuardar() const
{
    // The name's refusal comes first, so with both wrong only that one is told.
    if (const std::optional<QString> aviso = m_store.avisoNombre())
        return *aviso;
    if (m_telefonoIncompleto && m_telefonoIncompleto())
        return QStringLiteral("Completa el teléfono o déjalo vacío");
    return QStringLiteral("Guardar los cambios del perfil (Ctrl+S)");
}

void AjustesBarraGuardar::pedirGuardar()
{
    if (!hayQueMostrar() || !puedeGuardar())
        return;
    m_store.guardarPerfil();
}

void AjustesBarraGuardar::refrescar()
{
    setVisible(hayQueMostrar());
    m_atajo->setEnabled(hayQueMostrar());
    const bool guardando = m_store.guardando();
    m_descartar->setEnabled(!guardando);
    m_guardar->setEnabled(puedeGuardar());
    m_guardar->setToolTip(pistaGuardar());
    m_guardar->setText(guardando ? QString() : QStringLiteral("Guardar cambios"));
    m_indicador->setVisible(guardando);
    // The spinner is in no layout, so it's centred by hand as a 16-pixel square: in a button of
    // 140 by 36 it goes to 62, 10.
    if (guardando)
        m_indicador->move((m_guardar->width() - 16) / 2, (m_guardar->height() - 16) / 2);
}

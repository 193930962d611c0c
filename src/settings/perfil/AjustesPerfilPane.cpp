/*
 * Assembles the profile pane from a fixed header and save bar around a body that changes with the
 * store. A store change runs refrescar(), firma() condenses the values the body depends on, and
 * construir() picks skeleton, error section or form from those same values. The phone flag travels
 * from the form's signal into m_telefonoIncompleto, which the save bar reads through a callback.
 * Each sheet is tracked by a QPointer, so a second request while it is open does nothing.
 */
#include "settings/perfil/AjustesPerfilPane.h"

#include "settings/perfil/AjustesBarraGuardar.h"
#include "settings/perfil/AjustesCabeceraPerfil.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/perfil/AjustesHojaFoto.h"
#include "settings/perfil/AjustesHojaHandle.h"
#include "settings/AjustesModelo.h"
#include "settings/perfil/AjustesPerfilFormulario.h"
#include "settings/tiendas/AjustesStore.h"

#include "theme/texto/TaTelefono.h"

#include <QVBoxLayout>

AjustesPerfilPane::AjustesPerfilPane(AjustesModelo &modelo, QWidget *parent)
    : AjustesPanel(parent)
    , m_modelo(modelo)
    , m_region(TaTelefono::regionPorOmision())
{
    setObjectName(QStringLiteral("AjustesPerfilPane"));
    auto *marco = new QWidget(this);
    auto *v = new QVBoxLayout(marco);
    v->setContentsMargins(15.2, 12.16, 15.2, 6.08);
    m_cabecera = new AjustesCabeceraPerfil(m_modelo.store(),
                                           {[this](const std::optional<QString> &f) { abrirFoto(f); }, [this] { abrirHandle(); },
                                            [this] { abrirEstado(); }},
                                           marco);
    v->addWidget(m_cabecera);
    ponerArriba(marco);
    // The bar keeps a callback and not a copy of the flag, so it has to be refreshed whenever the
    // flag changes.
    m_barra = new AjustesBarraGuardar(m_modelo.store(), [this] { return m_telefonoIncompleto; });
    ponerAbajo(m_barra);

    connect(&m_modelo.store(), &AjustesStore::cambio, this, [this] { refrescar(); });
    refrescar();
}

TaPastillaEstado *AjustesPerfilPane::pastilla() const
{
    return m_cabecera->pastilla();
}

AjustesPerfilFormulario *AjustesPerfilPane::formularioPerfil() const
{
    // The cast gives null while the body is the skeleton or the error section, so callers must
    // check it.
    return qobject_cast<AjustesPerfilFormulario *>(cuerpo());
}

// open() returns at once, so the sheet lives on the heap and deletes itself on closing. That
// clears the QPointer, which lets the next call open a new one.
void AjustesPerfilPane::abrirEstado()
{
    if (m_hojaEstado)
        return;
    auto *hoja = new AjustesHojaEstado(m_modelo.store(), this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hojaEstado = hoja;
    hoja->open();
}

void AjustesPerfilPane::abrirHandle()
{
    if (m_hojaHandle)
        return;
    auto *hoja = new AjustesHojaHandle(m_modelo.store(), m_modelo.canal(), this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hojaHandle = hoja;
    hoja->open();
}

void AjustesPerfilPane::abrirFoto(const std::optional<QString> &archivo)
{
    if (m_hojaFoto)
        return;
    m_fotoSoltada = archivo;   // handed to this opening only
    auto *hoja = new AjustesHojaFoto(m_modelo.store(), m_modelo.subidas, this, archivo);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    connect(hoja, &QObject::destroyed, this, [this] { m_fotoSoltada.reset(); });
    m_hojaFoto = hoja;
    hoja->open();
}

// The error text counts only without a profile: loaded with a profile gives "0|1|", loading
// without profile or error gives "1|0|-".
QString AjustesPerfilPane::firma() const
{
    const AjustesStore &s = m_modelo.store();
    return QString::number(int(s.cargando())) + QLatin1Char('|') + QString::number(int(s.perfil().existe)) +
           QLatin1Char('|') + (s.perfil().existe ? QString() : s.errorMsg().value_or(QStringLiteral("-")));
}

QWidget *AjustesPerfilPane::construir()
{
    AjustesStore &s = m_modelo.store();
    // A new form starts with its phone flag false and signals changes, so a value left from the
    // previous form would keep the bar blocked.
    m_telefonoIncompleto = false;
    m_barra->refrescar();
    if (s.cargando())
        return new AjustesEsqueleto(6);
    if (!s.perfil().existe) {
        auto *vacio = new AjustesErrorSeccion(
            QStringLiteral("Sin perfil en esta empresa"),
            s.errorMsg().value_or(QStringLiteral("El perfil lo crea el servidor al unirte. Vuelve a entrar o pide una invitación.")),
            [&s] { s.reintentar(); });
        vacio->setObjectName(QStringLiteral("sinPerfil"));
        return vacio;
    }
    // The chosen region is stored in the pane, so it survives when the form is built again.
    auto *form = new AjustesPerfilFormulario(s, m_region, [this](const QString &r) { m_region = r; }, [this] { abrirHandle(); });
    connect(form, &AjustesPerfilFormulario::telefonoIncompletoCambiado, this, [this](bool incompleto) {
        m_telefonoIncompleto = incompleto;
        m_barra->refrescar();
    });
    return form;
}

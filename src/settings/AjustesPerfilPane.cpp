/*
 * Shows the user's own profile as a lasting header over a body that depends on the loading state.
 * The constructor creates the header widgets once and refrescarCabecera() rewrites their contents;
 * construir() makes the body, and firma() describes the state it depends on. The store's cambio
 * signal drives both. The pill opens a status sheet that works on the same store as the editor in
 * the body.
 */
#include "settings/AjustesPerfilPane.h"

#include "settings/AjustesAyudas.h"
#include "settings/AjustesEditorEstado.h"
#include "settings/AjustesEstados.h"
#include "settings/AjustesFormulario.h"
#include "settings/AjustesModelo.h"
#include "settings/AjustesStore.h"

#include "kit/AjustesPastillaEstado.h"
#include "theme/TaEstilo.h"
#include "theme/TaTarjeta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AjustesPerfilPane::AjustesPerfilPane(AjustesModelo &modelo, QWidget *parent)
    : AjustesPanel(parent)
    , m_modelo(modelo)
{
    setObjectName(QStringLiteral("AjustesPerfilPane"));
    auto *cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("cabeceraPerfil"));
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(20, 16, 20, 12);
    fila->setSpacing(12);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    m_nombre = taEtiqueta(QString(), TaEstilo::titulo2, std::nullopt, cabecera);
    m_nombre->setObjectName(QStringLiteral("nombrePerfil"));
    m_detalle = taEtiqueta(QString(), TaEstilo::subencabezado, AjustesTono::etiqueta2(), cabecera);
    m_detalle->setObjectName(QStringLiteral("puestoPerfil"));
    m_cuenta = taEtiqueta(QString(), TaEstilo::nota, AjustesTono::etiqueta2(), cabecera);
    m_cuenta->setObjectName(QStringLiteral("cuentaPerfil"));
    m_pastilla = new AjustesPastillaEstado(std::nullopt, std::nullopt, [this] { abrirEstado(); }, cabecera);
    m_pastilla->setObjectName(QStringLiteral("pastillaEstado"));
    textos->addWidget(m_nombre);
    textos->addWidget(m_detalle);
    textos->addWidget(m_cuenta);
    textos->addWidget(m_pastilla, 0, Qt::AlignLeft);
    fila->addLayout(textos, 1);
    ponerArriba(cabecera);

    // With this as the context object the connection ends when the pane is destroyed. The two
    // direct calls below show the current state without waiting for a first cambio, and need the
    // labels and the pill created above.
    connect(&m_modelo.store(), &AjustesStore::cambio, this, [this] {
        refrescarCabecera();
        refrescar();
    });
    refrescarCabecera();
    refrescar();
}

void AjustesPerfilPane::refrescarCabecera()
{
    const AjustesStore &s = m_modelo.store();
    const AjustesPerfil &p = s.perfil();
    m_nombre->setText(p.nombre.isEmpty() ? QStringLiteral("Tu perfil") : p.nombre);
    QStringList detalle;
    // Blank parts are dropped before joining: the position "Ventas" with an area of spaces gives
    // "Ventas" and no stray separator. With both blank the label is hidden.
    for (const QString &t : {p.puesto, p.area})
        if (!t.trimmed().isEmpty())
            detalle << t.trimmed();
    m_detalle->setText(detalle.join(QStringLiteral(" · ")));
    m_detalle->setVisible(!detalle.isEmpty());
    QStringList cuenta;
    if (!s.miHandle().isEmpty())
        cuenta << QLatin1Char('@') + s.miHandle();
    if (!s.correoSesion().isEmpty())
        cuenta << s.correoSesion();
    m_cuenta->setText(cuenta.join(QStringLiteral(" · ")));
    m_cuenta->setVisible(!cuenta.isEmpty());
    const std::optional<QString> vigente = s.estadoVigente();
    m_pastilla->fijar(vigente ? std::optional(ajustesEstadoInfo(vigente)) : std::nullopt, p.estadoHasta);
}

void AjustesPerfilPane::abrirEstado()
{
    // One sheet at a time. WA_DeleteOnClose destroys it on closing, which clears the QPointer, so
    // the next call builds a new one.
    if (m_hojaEstado)
        return;
    auto *hoja = new AjustesHojaEstado(m_modelo.store(), this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hojaEstado = hoja;
    hoja->open();
}

// Covers just what construir() branches on. A loaded profile gives "0|1|"; a missing one without a
// message gives "0|0|-". A new name leaves the text unchanged, since the header alone shows it.
QString AjustesPerfilPane::firma() const
{
    const AjustesStore &s = m_modelo.store();
    return QString::number(int(s.cargando())) + QLatin1Char('|') + QString::number(int(s.perfil().existe)) +
           QLatin1Char('|') + (s.perfil().existe ? QString() : s.errorMsg().value_or(QStringLiteral("-")));
}

QWidget *AjustesPerfilPane::construir()
{
    AjustesStore &s = m_modelo.store();
    // Loading is tested before existe, or a profile still on its way could be shown as missing.
    if (s.cargando())
        return new AjustesEsqueleto(6);
    if (!s.perfil().existe) {
        // The retry lambda refers to the store itself, not to the local name s, so it still works
        // after this method returns, as long as the model keeps its store.
        auto *vacio = new AjustesErrorSeccion(
            QStringLiteral("Sin perfil en esta empresa"),
            s.errorMsg().value_or(QStringLiteral("El perfil lo crea el servidor al unirte. Vuelve a entrar o pide una invitación.")),
            [&s] { s.reintentar(); });
        vacio->setObjectName(QStringLiteral("sinPerfil"));
        return vacio;
    }
    auto *form = new AjustesFormulario;
    PuertaSeccion *estado = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Mi estado")));
    estado->setObjectName(QStringLiteral("seccionEstado"));
    auto *editor = new AjustesEditorEstado(s, false, {});
    editor->setContentsMargins(12, 6, 12, 6);
    estado->agregarFila(editor);
    return form;
}

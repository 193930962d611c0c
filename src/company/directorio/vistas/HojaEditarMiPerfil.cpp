/*
 * Edits the signed-in member's profile and saves it in two steps. The constructor fills the form
 * from his directory record and sets the original name the name rule works from. guardar sends a
 * changed name first, and the other data only if that did not fail. m_guardando and
 * m_errorGuardado hold the progress and the outcome, and revisarNombre runs after they are set,
 * both before and after the waits.
 */
#include "company/directorio/vistas/HojaEditarMiPerfil.h"

#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString mio()
{
    return TaIdentidadModelo::compartido().nombreParaGuardar(std::nullopt);
}

} // namespace

// open() returns at once and the sheet deletes itself on closing, so a caller that keeps the
// pointer must expect it to go stale.
HojaEditarMiPerfil *HojaEditarMiPerfil::abrir(ModeloMiEmpresa &modelo, QWidget *padre)
{
    if (modelo.empresaId().isEmpty())
        return nullptr;
    auto *h = new HojaEditarMiPerfil(modelo, padre);
    h->setAttribute(Qt::WA_DeleteOnClose);
    h->open();
    return h;
}

HojaEditarMiPerfil::HojaEditarMiPerfil(ModeloMiEmpresa &modelo, QWidget *parent, GuardarNombre guardarNombre)
    : HojaPerfilEmp(std::move(guardarNombre), parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("hojaEditarMiPerfil"));
    setWindowTitle(QStringLiteral("Editar mi perfil"));
    const std::optional<MiembroDirectorioEmp> yo = modelo.directorio().por(modelo.miUid());
    // The identity's name comes first; the directory's is used only when that is empty.
    m_regla.original = mio();
    if (m_regla.original.isEmpty() && yo)
        m_regla.original = yo->nombre;

    auto *col = columnaHojaEmp(this, QStringLiteral("Editar mi perfil"), TaEstilo::titulo3, 14);
    // The stored birthday with its year (set here or in Ajustes); a birthday stored without a
    // year is shown and kept without one.
    const std::optional<QDate> guardado = yo ? yo->cumpleFecha() : std::nullopt;
    // guardado can hold a date only when yo has a value, so yo is read here without a test of its
    // own.
    DatosMiPerfil inicial{.nombre = m_regla.original, .cumple = guardado, .cumpleConAnio = guardado && yo->cumpleConAnio()};
    if (yo) {
        inicial.telefono = yo->telefono;
        inicial.bio = yo->bio;
        inicial.habilidades = yo->habilidades;
        inicial.certificaciones = yo->certificaciones;
        inicial.logros = yo->logros;
    }
    QScrollArea *scroll = nullptr;
    m_campos = CamposPerfilEmp::enScroll(inicial, true, this, scroll);
    QVBoxLayout *c = m_campos->columna();

    // The photo is the account's, set from its own sheet in the settings.
    auto *fotos = new QFormLayout;
    auto *foto = new QLabel(QStringLiteral("Se cambia en Ajustes › Cuenta › Foto de perfil."), m_campos);
    foto->setObjectName(QStringLiteral("perfilFoto"));
    foto->setWordWrap(true);
    taEstilo(foto, TaEstilo::nota, TaColor::etiqueta2());
    fotos->addRow(QStringLiteral("Foto de perfil"), foto);
    c->addSpacing(6);
    c->addLayout(fotos);
    m_campos->igualarEtiquetas(fotos);
    c->addStretch(1);
    scroll->setWidget(m_campos);
    col->addWidget(scroll, 1);

    colocarPie(col, QStringLiteral("El puesto, área, departamento, sucursal y nivel los asigna un administrador desde «Asignar puesto»."))
        ->setObjectName(QStringLiteral("perfilNota"));
    taHoja(this, TaHoja::chica);
}

DatosMiPerfil HojaEditarMiPerfil::datos() const
{
    DatosMiPerfil d;
    d.nombre = m_campos->nombre()->text();
    m_campos->volcar(d);
    return d;
}

QCoro::Task<void> HojaEditarMiPerfil::guardar()
{
    // The flag stops a second save from starting while the first is still waiting.
    if (m_guardando || m_regla.bloquea(m_campos->nombre()->text()))
        co_return;
    // Both ids, and the form's data below, are taken before the first wait, so the whole save uses
    // the company, member and text it began with, whatever changes meanwhile.
    const QString empresaId = m_modelo.empresaId();
    const QString uid = m_modelo.miUid();
    if (empresaId.isEmpty() || uid.isEmpty()) {
        reject();
        co_return;
    }
    m_guardando = true;
    m_errorGuardado.reset();
    revisarNombre();
    QPointer<HojaEditarMiPerfil> yo(this);
    DatosMiPerfil d = datos();
    const QString nombre = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(d.nombre));
    // A name the rule refuses never leaves the sheet: an untouched stored one (a placeholder
    // such as "Yo") is kept as it is, whatever it says.
    const bool aceptado = !TaIdentidad::motivoDeNombre(nombre).has_value();
    const std::optional<MiembroDirectorioEmp> ficha = m_modelo.directorio().por(uid);
    // The name is sent if it differs from the identity's or from the directory record's. With "A
    // B" typed and in the identity but "A" in the record, it is sent again, so that a copy left
    // behind can catch up.
    const bool cambiaNombre = aceptado && (nombre != mio() || (ficha && ficha->nombre != nombre));
    std::optional<QString> fallo;
    if (cambiaNombre) {
        std::optional<QString> r = co_await m_guardarNombre(nombre);
        // The sheet may have been deleted during the wait. r and fallo live in the coroutine's
        // frame, but no member may be touched before this test.
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    if (!fallo) {
        // Skipped when the name was refused. If this step fails instead, a name already sent is
        // not taken back.
        std::optional<QString> r = co_await m_modelo.directorio().guardarMiPerfil(empresaId, uid, std::move(d));
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    // Cleared on success and failure alike, before revisarNombre, so that a failed save can be
    // tried again from the open sheet.
    m_guardando = false;
    m_errorGuardado = fallo;
    revisarNombre();
    if (!fallo)
        accept();
}

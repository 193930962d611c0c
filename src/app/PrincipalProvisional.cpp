/*
 * Builds a centred column with the account, its companies and a sign-out link, and keeps it in
 * step with two models. The constructor lays out the widgets, connects each model's change signal
 * to its own refresh method, paints once and then asks for the companies. Account text and company
 * list refresh independently, and both are rebuilt from the models' current values, so a repeated
 * signal does no harm.
 */
#include "app/PrincipalProvisional.h"

#include "app/PiezasPantalla.h"
#include "model/TaIdentidadModelo.h"
#include "model/WorkspaceModel.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"
#include "theme/TaLogo.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PrincipalProvisional::PrincipalProvisional(const QString &uid, const QString &nombre, const QString &correo,
                                           WorkspaceModel &espacios, TaIdentidadModelo &identidad,
                                           std::function<void()> cerrarSesion, QWidget *parent)
    : QWidget(parent), m_uid(uid), m_nombre(nombre), m_correo(correo), m_identidad(identidad), m_espacios(espacios)
{
    setObjectName(QStringLiteral("PrincipalProvisional"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(40, 40, 40, 40);
    c->setSpacing(10);
    c->addStretch(1);
    c->addWidget(new TaLogo(56, this), 0, Qt::AlignHCenter);
    m_cuenta = new QLabel(this);
    m_cuenta->setObjectName(QStringLiteral("cuenta"));
    taEstilo(m_cuenta, TaEstilo::titulo2);
    c->addWidget(m_cuenta, 0, Qt::AlignHCenter);
    m_dir = new QLabel(this);
    m_dir->setObjectName(QStringLiteral("correo"));
    taEstilo(m_dir, TaEstilo::llamada, TaColor::etiqueta2());
    c->addWidget(m_dir, 0, Qt::AlignHCenter);
    c->addSpacing(8);
    auto *titulo = new QLabel(QStringLiteral("Tus empresas"), this);
    taEstilo(titulo, TaEstilo::encabezado);
    c->addWidget(titulo, 0, Qt::AlignHCenter);
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("estadoEmpresas"));
    taEstilo(m_estado, TaEstilo::nota, TaColor::etiqueta2());
    c->addWidget(m_estado, 0, Qt::AlignHCenter);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("empresas"));
    m_lista->setFixedSize(320, 160);
    m_lista->setFocusPolicy(Qt::NoFocus);
    c->addWidget(m_lista, 0, Qt::AlignHCenter);
    auto *salir = taBotonEnlace(QStringLiteral("Cerrar sesión"), this);
    salir->setObjectName(QStringLiteral("cerrarSesion"));
    // An empty callback is allowed: the link then does nothing.
    connect(salir, &QPushButton::clicked, this, [cerrarSesion] { if (cerrarSesion) cerrarSesion(); });
    c->addWidget(salir, 0, Qt::AlignHCenter);
    c->addStretch(1);

    connect(&m_espacios, &WorkspaceModel::cambio, this, &PrincipalProvisional::mostrar);
    connect(&m_identidad, &TaIdentidadModelo::cambio, this, &PrincipalProvisional::mostrarCuenta);
    // The first paint comes from what the models already hold, so the labels are not blank until a
    // signal arrives.
    mostrarCuenta();
    mostrar();
    // Comes after the connections and the first paint, so a change signalled during the load
    // already reaches mostrar().
    m_espacios.cargar(uid);
}

QString PrincipalProvisional::cuenta() const { return m_cuenta->text(); }

// Chooses the title from three sources: the identity's name, the name given at construction, then
// the e-mail.
void PrincipalProvisional::mostrarCuenta()
{
    QString nombre = m_nombre;
    // The identity model can hold another account or no name yet; in both cases the constructor's
    // name stays.
    if (m_identidad.uid() == m_uid && !m_identidad.nombre().isEmpty())
        nombre = m_identidad.nombre();
    m_cuenta->setText(nombre.isEmpty() ? m_correo : nombre);
    m_dir->setText(m_correo);
    // With no name the e-mail is already the title, so this line hides instead of showing it
    // twice. With "Ana" and an e-mail, "Ana" is the title and the e-mail shows below.
    m_dir->setVisible(!nombre.isEmpty() && !m_correo.isEmpty());
}

// Reads the plain names stored under Qt::UserRole, not the row text, which carries a mark for the
// active company.
QStringList PrincipalProvisional::empresas() const
{
    QStringList r;
    for (int i = 0; i < m_lista->count(); ++i)
        r << m_lista->item(i)->data(Qt::UserRole).toString();
    return r;
}

void PrincipalProvisional::mostrar()
{
    // Rows are rebuilt from nothing at each change, so no pointer to an item may be kept across
    // calls.
    m_lista->clear();
    const QString activo = m_espacios.activo() ? m_espacios.activo()->id : QString();
    for (const Empresa &e : m_espacios.empresas()) {
        // Giving m_lista as parent appends the row. An active company "Norte" shows as "● Norte",
        // while its data stays "Norte" for empresas().
        auto *fila = new QListWidgetItem(e.id == activo ? QStringLiteral("● %1").arg(e.nombre) : e.nombre, m_lista);
        fila->setData(Qt::UserRole, e.nombre);
    }
    // Loading or provisioning wins over an error, and an error over the empty note. The rows above
    // are filled in regardless, so a reload can show companies and "Cargando…" together.
    if (m_espacios.cargando() || m_espacios.provisionando())
        m_estado->setText(QStringLiteral("Cargando…"));
    else if (m_espacios.errorEspacio())
        m_estado->setText(*m_espacios.errorEspacio());
    else
        m_estado->setText(m_espacios.empresas().isEmpty() ? QStringLiteral("Ninguna todavía.") : QString());
    m_estado->setVisible(!m_estado->text().isEmpty());
}

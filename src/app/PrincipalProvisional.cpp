#include "app/PrincipalProvisional.h"

#include "app/PiezasPantalla.h"
#include "model/WorkspaceModel.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"
#include "theme/TaLogo.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PrincipalProvisional::PrincipalProvisional(const QString &uid, const QString &nombre, const QString &correo,
                                           WorkspaceModel &espacios, std::function<void()> cerrarSesion,
                                           QWidget *parent)
    : QWidget(parent), m_uid(uid), m_espacios(espacios)
{
    setObjectName(QStringLiteral("PrincipalProvisional"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(40, 40, 40, 40);
    c->setSpacing(10);
    c->addStretch(1);
    c->addWidget(new TaLogo(56, this), 0, Qt::AlignHCenter);
    auto *quien = new QLabel(nombre.isEmpty() ? correo : nombre, this);
    quien->setObjectName(QStringLiteral("cuenta"));
    taEstilo(quien, TaEstilo::titulo2);
    c->addWidget(quien, 0, Qt::AlignHCenter);
    if (!nombre.isEmpty() && !correo.isEmpty()) {
        auto *dir = new QLabel(correo, this);
        dir->setObjectName(QStringLiteral("correo"));
        taEstilo(dir, TaEstilo::llamada, TaColor::etiqueta2());
        c->addWidget(dir, 0, Qt::AlignHCenter);
    }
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
    connect(salir, &QPushButton::clicked, this, [cerrarSesion] { if (cerrarSesion) cerrarSesion(); });
    c->addWidget(salir, 0, Qt::AlignHCenter);
    c->addStretch(1);

    connect(&m_espacios, &WorkspaceModel::cambio, this, &PrincipalProvisional::mostrar);
    mostrar();
    m_espacios.cargar(uid);
}

QStringList PrincipalProvisional::empresas() const
{
    QStringList r;
    for (int i = 0; i < m_lista->count(); ++i)
        r << m_lista->item(i)->data(Qt::UserRole).toString();
    return r;
}

void PrincipalProvisional::mostrar()
{
    m_lista->clear();
    const QString activo = m_espacios.activo() ? m_espacios.activo()->id : QString();
    for (const Empresa &e : m_espacios.empresas()) {
        auto *fila = new QListWidgetItem(e.id == activo ? QStringLiteral("● %1").arg(e.nombre) : e.nombre, m_lista);
        fila->setData(Qt::UserRole, e.nombre);
    }
    if (m_espacios.cargando() || m_espacios.provisionando())
        m_estado->setText(QStringLiteral("Cargando…"));
    else if (m_espacios.errorEspacio())
        m_estado->setText(*m_espacios.errorEspacio());
    else
        m_estado->setText(m_espacios.empresas().isEmpty() ? QStringLiteral("Ninguna todavía.") : QString());
    m_estado->setVisible(!m_estado->text().isEmpty());
}

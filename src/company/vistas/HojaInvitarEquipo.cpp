#include "company/vistas/HojaInvitarEquipo.h"

#include "company/DirectorioEmpresaStore.h"
#include "company/EmpresaInfoStore.h"
#include "company/IngresosStore.h"
#include "company/ZiRoridirModelo.h"
#include "gate/AjustesEnlaces.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HojaInvitarEquipo::HojaInvitarEquipo(ZiRoridirModelo &modelo, QWidget *parent) : QDialog(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("hojaInvitarEquipo"));
    setWindowTitle(QStringLiteral("Invitar al equipo"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    auto *titulo = new QLabel(QStringLiteral("Invitar al equipo"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    col->addWidget(titulo);
    auto *explica = new QLabel(this);
    explica->setWordWrap(true);
    explica->setObjectName(QStringLiteral("invitarExplica"));
    taEstilo(explica, TaEstilo::cuerpo, TaColor::etiqueta2());
    col->addWidget(explica);
    m_codigo = new QLabel(this);
    m_codigo->setObjectName(QStringLiteral("invitarCodigo"));
    m_codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_codigo, TaEstilo::titulo1);
    col->addWidget(m_codigo, 0, Qt::AlignHCenter);
    m_enlace = new QLabel(this);
    m_enlace->setObjectName(QStringLiteral("invitarEnlace"));
    m_enlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_enlace, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_enlace, 0, Qt::AlignHCenter);
    m_comando = new QLabel(this);
    m_comando->setObjectName(QStringLiteral("invitarComando"));
    m_comando->setWordWrap(true);
    m_comando->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_comando, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_comando);
    m_aviso = new QLabel(this);
    m_aviso->setWordWrap(true);
    taEstilo(m_aviso, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(m_aviso);
    col->addStretch(1);
    auto *botones = new QDialogButtonBox(this);
    m_copiar = botones->addButton(QStringLiteral("Copiar enlace"), QDialogButtonBox::AcceptRole);
    m_copiar->setDefault(true);
    botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    connect(m_copiar, &QPushButton::clicked, this, [this] {
        const QString enlace = enlaceDe(m_modelo.ingresos().codigo());
        if (enlace.isEmpty())
            return;
        QApplication::clipboard()->setText(enlace);
        m_copiar->setText(QStringLiteral("Enlace copiado"));
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    explica->setText(QStringLiteral("Comparte este código o su enlace con quien quieras sumar a %1.")
                         .arg(m_modelo.empresa().info().nombre.isEmpty() ? QStringLiteral("la empresa")
                                                                         : m_modelo.empresa().info().nombre));
    connect(&m_modelo.ingresos(), &IngresosStore::cambio, this, &HojaInvitarEquipo::actualizar);
    actualizar();
    taHoja(this, TaHoja::chica);
}

QString HojaInvitarEquipo::enlaceDe(const QString &codigo)
{
    return ajustesEnlaceUnirse(codigo);
}

QString HojaInvitarEquipo::comandoDe(const QString &codigo)
{
    const QString servicio = ajustesServicioDeEnlaces();
    if (codigo.isEmpty() || servicio.isEmpty())
        return {};
    return QStringLiteral("Quien aún no usa este servicio abre el enlace con: tandelo --servicio %1 '%2'")
        .arg(servicio, enlaceDe(codigo));
}

void HojaInvitarEquipo::actualizar()
{
    const QString codigo = m_modelo.ingresos().codigo();
    m_codigo->setText(codigo.isEmpty() ? QStringLiteral("—") : codigo);
    m_enlace->setText(enlaceDe(codigo));
    m_comando->setText(comandoDe(codigo));
    m_comando->setVisible(!m_comando->text().isEmpty());
    m_copiar->setEnabled(!codigo.isEmpty());
    m_copiar->setToolTip(codigo.isEmpty() ? QStringLiteral("Esta empresa todavía no tiene código de invitación.") : QString());
    m_aviso->setText(m_modelo.ingresos().requiereAprobacion()
                         ? QStringLiteral("La empresa aprueba cada ingreso: quien use el código esperará a que lo aprueben.")
                         : QStringLiteral("Quien use el código entra a la empresa al momento."));
}

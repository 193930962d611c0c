#include "company/vistas/permisos/FilaPermisoEmp.h"

#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconoCuadro.h"
#include "theme/TaSegmentos.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr ValorPermisoEmp kOrden[] = {ValorPermisoEmp::hereda, ValorPermisoEmp::si, ValorPermisoEmp::no};

TaColor grisEstado()
{
    return TaColor(QColor::fromRgba(0xFF78787C), QColor::fromRgba(0xFF86868A));
}
TaColor grisDescripcion()
{
    return TaColor(QColor::fromRgba(0xFF9C9CA2), QColor::fromRgba(0xFF6C6C70));
}
} // namespace

FilaPermisoEmp::FilaPermisoEmp(PermisoEmp permiso, ValorPermisoEmp valor, bool heredado, bool editable, bool esBase,
                               std::function<void(std::optional<bool>)> onFijar, QWidget *parent)
    : QWidget(parent)
    , m_permiso(std::move(permiso))
    , m_valor(valor)
    , m_heredado(heredado)
    , m_esBase(esBase)
    , m_onFijar(std::move(onFijar))
{
    setObjectName(QStringLiteral("permiso-") + m_permiso.clave);
    setToolTip(m_permiso.descripcion);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 6, 12, 6);
    fila->setSpacing(9);
    const TaColor color = colorSeccionPermisoEmp(m_permiso.seccion);
    fila->addWidget(new TaIconoCuadro(m_permiso.icono, color, 30, TaIconoCuadroTono::solido, this), 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *titulo = taEtiqueta(m_permiso.etiqueta, TaEstilo::encabezado, TaColor::etiqueta(), this);
    QLabel *descripcion = taEtiqueta(m_permiso.descripcion, TaEstilo::nota, grisDescripcion(), this);
    descripcion->setWordWrap(true);
    const bool explicito = m_valor != ValorPermisoEmp::hereda;
    m_estado = taEtiqueta(lineaEstado(), TaEstilo::nota, explicito ? color : grisEstado(), this);
    m_estado->setObjectName(QStringLiteral("estadoPermiso"));
    textos->addWidget(titulo);
    textos->addWidget(descripcion);
    textos->addWidget(m_estado);
    fila->addLayout(textos, 1);

    auto *control = new QWidget(this);
    control->setFixedWidth(190);
    control->setAccessibleName(QStringLiteral("Permiso de ") + m_permiso.etiqueta);
    auto *h = new QHBoxLayout(control);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_grupo = new QButtonGroup(this);
    m_grupo->setExclusive(true);
    const QStringList textosSeg = MatrizPermisosEmp::segmentos(esBase);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(textosSeg[i], control);
        b->setCheckable(true);
        b->setChecked(kOrden[i] == m_valor);
        b->setEnabled(editable);
        b->setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        b->setObjectName(QStringLiteral("segmento%1").arg(i));
        m_grupo->addButton(b, i);
        h->addWidget(b, 1);
        m_segmentos << b;
    }
    taSegmentosDeMarca(m_grupo);
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int i) { elegir(kOrden[i]); });
    fila->addWidget(control, 0, Qt::AlignVCenter);
    setAccessibleName(m_permiso.etiqueta + QStringLiteral(". ") + lineaEstado());
}

QString FilaPermisoEmp::lineaEstado() const
{
    return MatrizPermisosEmp::lineaEstado(m_valor, m_esBase, m_heredado);
}

QPushButton *FilaPermisoEmp::segmento(ValorPermisoEmp v) const
{
    for (int i = 0; i < 3; ++i)
        if (kOrden[i] == v)
            return m_segmentos[i];
    return nullptr;
}

void FilaPermisoEmp::elegir(ValorPermisoEmp v)
{
    if (v == m_valor || !m_onFijar)
        return;
    m_onFijar(v == ValorPermisoEmp::hereda ? std::nullopt : std::optional<bool>(v == ValorPermisoEmp::si));
}

/*
 * Builds the whole notice in its constructor, header row first and then one text per refused file,
 * and afterwards only repaints. The list is read once, so a changed list needs a new widget. The
 * background is drawn by hand under the child widgets.
 */
#include "company/comun/vistas/AvisoRechazadosEmp.h"

#include "company/comun/vistas/TextoLineasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

AvisoRechazadosEmp::AvisoRechazadosEmp(const QList<ArchivoRechazadoEmp> &rechazados, std::function<void()> onCerrar,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("empAvisoRechazados"));
    const TaColor tinta = TaColor::textoBadge(TaColor::naranja());
    const QFont fuente = taFuente(TaEstilo::nota);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 3, 6, 3);
    v->setSpacing(3);
    auto *cabeza = new QHBoxLayout;
    cabeza->setSpacing(6);
    auto *simbolo = new QLabel(this);
    QFont fSimbolo = TaIconos::fuente(12, true);
    simbolo->setFont(fSimbolo);
    simbolo->setText(TaIconos::glifo(QStringLiteral("exclamationmark.triangle.fill")));
    m_titulo = new QLabel(titulo(rechazados.size()), this);
    QFont fTitulo = fuente;
    fTitulo.setWeight(QFont::DemiBold);
    m_titulo->setFont(fTitulo);
    m_entendido = new QPushButton(QStringLiteral("Entendido"), this);
    m_entendido->setObjectName(QStringLiteral("entendido"));
    m_entendido->setFlat(true);
    m_entendido->setFont(fuente);
    m_entendido->setCursor(Qt::PointingHandCursor);
    // The callback is moved into the connection, which lives as long as the button and this
    // widget. An empty one is allowed, hence the test: calling an empty `std::function` throws.
    connect(m_entendido, &QPushButton::clicked, this, [onCerrar = std::move(onCerrar)] {
        if (onCerrar)
            onCerrar();
    });
    cabeza->addWidget(simbolo);
    cabeza->addWidget(m_titulo);
    cabeza->addStretch(1);
    cabeza->addWidget(m_entendido);
    v->addLayout(cabeza);
    for (const ArchivoRechazadoEmp &r : rechazados) {
        const QString linea = r.nombre + QStringLiteral(": ") + r.motivo;
        // Kept as well as shown, because the accessible name below and `lineas` read the texts
        // from here.
        m_lineas.append(linea);
        v->addWidget(new TextoLineasEmp(linea, 3, TaEstilo::nota, tinta, this));
    }
    // The callback asks for a repaint of the background, which is not one of the listed widgets.
    tintarEmp(this, {simbolo, m_titulo, m_entendido}, tinta, [this] { update(); });
    // Comes last because it joins the title and the lines, which must exist by now.
    setAccessibleName(tituloMostrado() + QStringLiteral(". ") + m_lineas.join(QStringLiteral(". ")));
}

QString AvisoRechazadosEmp::titulo(qsizetype cuantos)
{
    // Only 1 takes the singular; 0 would read "0 archivos no se pudieron adjuntar".
    if (cuantos == 1)
        return QStringLiteral("1 archivo no se pudo adjuntar");
    return QString::number(cuantos) + QStringLiteral(" archivos no se pudieron adjuntar");
}

QString AvisoRechazadosEmp::tituloMostrado() const
{
    return m_titulo->text();
}

QStringList AvisoRechazadosEmp::lineas() const
{
    return m_lineas;
}

void AvisoRechazadosEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma = TaPintura::redondeado(QRectF(rect()), 10);
    // The colour is resolved at each paint rather than stored, so a repaint is enough to pick up a
    // new one.
    p.fillPath(forma, TaColor::tinte(TaColor::naranja()).actual());
}

#include "feed/muro/FeedDetalle.h"

#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"

#include "chat/TaNoDisponible.h"

#include <QVBoxLayout>

namespace {
const QString kPronto = QStringLiteral("Esta vista todavía no está disponible en esta versión.");
}

FeedDetalle::FeedDetalle(FeedModelo &modelo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_vista(new TaNoDisponible(QString(), QStringLiteral("text.bubble"), QString(), this))
{
    setObjectName(QStringLiteral("feedDetalle"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_vista);
    connect(&modelo, &FeedModelo::cambio, this, &FeedDetalle::refrescar);
    refrescar();
}

void FeedDetalle::refrescar()
{
    QString titulo, detalle;
    if (m_modelo.seccion() == FeedSeccion::cultura) {
        if (const std::optional<FeedCulturaSeccion> &s = m_modelo.selCultura()) {
            titulo = feedTituloCultura(*s);
            detalle = kPronto;
        } else {
            titulo = QStringLiteral("Cultura");
            detalle = QStringLiteral("Elige una sección de la lista.");
        }
    } else if (const FeedPostPtr p = m_modelo.seleccionado()) {
        titulo = QStringLiteral("Publicación de ") + m_modelo.directorio().nombreVisible(p->autorUid, p->autorReal);
        detalle = p->resumen().left(280) + QStringLiteral("\n\n") + kPronto;
    } else {
        titulo = QStringLiteral("Feed");
        detalle = QStringLiteral("Elige una publicación para verla aquí.");
    }
    if (m_vista->titulo() != titulo || m_vista->descripcion() != detalle)
        m_vista->fijar(titulo, detalle);
}

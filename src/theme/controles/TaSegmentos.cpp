#include "theme/controles/TaSegmentos.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>

void taSegmentosDeMarca(QButtonGroup *grupo)
{
    if (!grupo)
        return;
    const QPointer<QButtonGroup> g(grupo);
    const auto estilar = [g] {
        if (!g)
            return;
        const QString fondo = taProfundizaParaBlanco(TaColor::marca(), 4.5).actual().name();
        for (QAbstractButton *b : g->buttons())
            b->setStyleSheet(QStringLiteral("QPushButton:checked,QToolButton:checked{background:%1;color:white;border:none;"
                                            "border-radius:5px;padding:3px;font-weight:600;}")
                                 .arg(fondo));
    };
    estilar();
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, grupo, estilar);
}

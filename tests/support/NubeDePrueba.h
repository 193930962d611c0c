#pragma once
// A call to the service's functions that always fails, for the models a test builds without them
// (a company's creation answers "sin nube").
#include "model/TaNube.h"

inline TaLlamadaNube sinNube()
{
    return [](QString, QJsonObject) -> QCoro::Task<TaRespuestaNube> {
        TaRespuestaNube r;
        r.error = QStringLiteral("sin nube");
        co_return r;
    };
}

#pragma once
// A cloud-function call as the model makes it. The model sits below the
// gate, which owns the cloud-function client, so stores that call a function
// take one of these; the app fills it with the gate's ajustesCallable.
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

struct TaRespuestaNube {
    std::optional<QJsonObject> resultado;   // the reply's result map; none on failure
    QString error;                          // the failure's description (Spanish, ready to show)
    bool ok() const { return resultado.has_value(); }
};

using TaLlamadaNube = std::function<QCoro::Task<TaRespuestaNube>(QString nombre, QJsonObject datos)>;

#pragma once
// Stand-ins for the gate's preparing and no-space screens until they join the app. RootView makes
// them through its `pantallaPreparando` and `pantallaSinEspacio` factories, which the gate's own
// screens replace. GUI thread only.
#include <QWidget>

#include <functional>

// The mark, a spinner and "Preparando tu espacio…".
class PantallaPreparandoProvisional : public QWidget {
    Q_OBJECT
public:
    explicit PantallaPreparandoProvisional(QWidget *parent = nullptr);
};

// The signed-in account has no company: the reason, "Reintentar" and "Cerrar sesión".
class PantallaSinEspacioProvisional : public QWidget {
    Q_OBJECT
public:
    PantallaSinEspacioProvisional(const QString &motivo, std::function<void()> reintentar,
                                  std::function<void()> cerrarSesion, QWidget *parent = nullptr);
};

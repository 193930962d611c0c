#pragma once
// The work area as the main window takes it: the work model of the window (tied to the
// permission gate), started by the window when the area is shown, and its two columns: the
// work area's main screen (TrabajoContenido) and the detail column (TrabajoDetalle). Made once per window
// by the window's factory; the object is a child of the window and owns the model, so the
// columns (deleted first by the window) never outlive it. GUI thread only.
#include "app/MainSplit.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TrabajoModelo;
namespace storage {
class Storage;
}
namespace auth {
class Auth;
}

class TaAreaTrabajo : public QObject, public TaModeloArea {
    Q_OBJECT
public:
    TaAreaTrabajo(db::Database &db, QWidget *ventana, storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);
    ~TaAreaTrabajo() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;

    TrabajoModelo &modelo() { return *m_modelo; }
    MainSplit::PantallaArea pantalla() const { return m_pantalla; }

    // The window's factory of area screens with the work area in it (others: none yet).
    // `almacen` and `auth`: where the task detail uploads attachments (none: no attaching).
    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen = nullptr,
                                            auth::Auth *auth = nullptr);

private:
    std::unique_ptr<TrabajoModelo> m_modelo;
    MainSplit::PantallaArea m_pantalla;
    QPointer<QWidget> m_contenido;
    QPointer<QWidget> m_detalle;
};

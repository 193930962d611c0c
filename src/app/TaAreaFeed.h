#pragma once
// The feed area as the main window takes it: the feed's area model (FeedModelo), started by the
// window when the feed is shown (company, user and name) and stopped when another area shows or
// the window goes, with the window's uploads for post and story photos and composer files. Its
// columns are the wall screen (FeedContenido) and the feed's detail column (FeedDetalle).
// Made once per window by the window's factory; a child of the window that owns the model, so
// the columns (deleted first by the window) never outlive it. GUI thread only.
#include "app/MainSplit.h"

#include <QObject>
#include <QPointer>

#include <memory>

class FeedModelo;
namespace storage {
class Storage;
}
namespace auth {
class Auth;
}

class TaAreaFeed : public QObject, public TaModeloArea {
    Q_OBJECT
public:
    TaAreaFeed(db::Database &db, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana);
    ~TaAreaFeed() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;
    // The wall with the post chosen: the detail column shows it.
    void abrirPublicacion(const QString &postId) override;

    FeedModelo &modelo() { return *m_modelo; }
    MainSplit::PantallaArea pantalla() const { return m_pantalla; }

    // The feed area for the feed section; none for the others.
    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                            auth::Auth *auth);

private:
    std::unique_ptr<FeedModelo> m_modelo;
    MainSplit::PantallaArea m_pantalla;
    QPointer<QWidget> m_contenido;
    QPointer<QWidget> m_detalle;
};

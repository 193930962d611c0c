#pragma once
// The feed area as the main window takes it: the feed's area model (FeedModelo), started by the
// window when the feed is shown (company, user and name) and stopped when another area shows or
// the window goes, with the window's uploads for post and story photos and composer files. Its
// columns are the wall screen (FeedContenido) and the feed's detail column (FeedDetalle).
// Made once per window by the window's factory; a child of the window that owns the model, so
// the columns (deleted first by the window) never outlive it. Its columns go when the window lets
// them go (TaArea) and are made again on the return; a comment being written under a post keeps
// them. GUI thread only.
#include "app/areas/TaArea.h"

#include <QPointer>

#include <memory>

class FeedContenido;
class FeedModelo;
namespace storage {
class Storage;
}
namespace auth {
class Auth;
}

class TaAreaFeed : public TaArea {
    Q_OBJECT
public:
    TaAreaFeed(db::Database &db, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana);
    ~TaAreaFeed() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;
    // The model's stores for the active company, before the feed is first shown (no columns made).
    void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void olvidar() override;
    // The wall with the post chosen: the detail column shows it.
    void abrirPublicacion(const QString &postId) override;
    // A story ("historia"): the stories viewer on its author's stories at it.
    void abrirElemento(const QString &clase, const QString &id) override;
    // The post selected on the wall.
    QList<AjustesDestinoAviso> aLaVista() const override;

    FeedModelo &modelo() { return *m_modelo; }

    // Made ahead in two turns: the wall's column alone, then a turn later (after any frame waiting)
    // the detail column, the two put in the window and laid out: made in one turn they held the GUI
    // thread some 30-40 ms after signing in. A show in between takes the wall made and makes the rest.
    void adelantarPantallas(Adelanto a) override;
    bool adelantando() const override;
    // The wall's first screen has come (FeedModelo::respondido).
    bool conRespuestas() const override;

    // The feed area for the feed section; none for the others.
    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                            auth::Auth *auth);
    // The same made ahead, without its columns (made when it is first shown).
    static MainSplit::PantallaArea adelantar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                             auth::Auth *auth);

protected:
    Columnas hacerColumnas(QWidget *ventana) override;
    bool edicionPropia() const override;
    // Made at rest (`todo` false): the mood card painted ahead, not the cards.
    void adelantarCuadro(bool todo) override;

private:
    FeedContenido *hacerContenido(QWidget *ventana);
    // The second turn of adelantarPantallas: the detail column, and the two put in the window.
    void terminarColumnas(const Adelanto &a);

    std::unique_ptr<FeedModelo> m_modelo;
    storage::Storage *m_almacen;
    auth::Auth *m_auth;
    // The wall's column made ahead, until hacerColumnas takes it (or it is no longer wanted).
    QPointer<FeedContenido> m_contenidoAdelantado;
    bool m_respondido = false;   // as the model's last change left it
};

#pragma once
// The company area ("Mi Empresa") as the main window takes it: the area's model (its company
// stores), started by the window when the area is shown and stopped when it leaves it, and its
// two columns: the sections column (BarraEmp) and the module router (DetalleEmp). Made once
// per window by the window's factory; a child of the window that owns the model, so the columns
// (deleted first) never outlive it. Its columns go when the window lets them go (TaArea) and are
// made again, at the section the model keeps, on the return; a logo being uploaded or a text being
// written in them keeps them. GUI thread only.
#include "app/areas/TaArea.h"
#include "gate/TaCallable.h"

#include <memory>

class ModeloMiEmpresa;
namespace auth {
class Auth;
}
namespace storage {
class Storage;
}

class TaAreaEmpresa : public TaArea {
    Q_OBJECT
public:
    // `almacen` (may be null) is where the area's uploads go, signed by `auth`. Made ahead
    // (`conColumnas` false), the columns wait for the window's order (adelantarPantallas).
    TaAreaEmpresa(db::Database &db, TaCanal canal, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana,
                  bool conColumnas = true);
    ~TaAreaEmpresa() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;
    // Made ahead: the company's stores started for the active company before "Mi Empresa" is first
    // shown (they only listen), so that its first frame has the summary's figures.
    void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void olvidar() override;
    void abrirSeccion(const QString &seccionId) override;
    // "solicitud", "compromiso", "decision" or "miembro": its section, the record (the member)
    // selected once known.
    void abrirElemento(const QString &clase, const QString &id) override;
    QList<AjustesDestinoAviso> aLaVista() const override;
    // Every company store started has answered (ModeloMiEmpresa::respondido).
    bool conRespuestas() const override;

    ModeloMiEmpresa &modelo() { return *m_modelo; }

    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                            storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);
    // The same made ahead, without its columns (made a turn later, or when first shown).
    static MainSplit::PantallaArea adelantar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                             storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);

protected:
    Columnas hacerColumnas(QWidget *ventana) override;
    bool edicionPropia() const override;

private:
    std::unique_ptr<ModeloMiEmpresa> m_modelo;
};

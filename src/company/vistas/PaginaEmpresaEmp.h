#pragma once
// What the company's own pages (the summary, "Resumen", and the information page, "Información")
// are besides what each shows: the area's model, the logo's upload with its retry, who may edit
// the card, a refresh coalesced to one per turn of the event loop, and the signal of a sheet they
// show. GUI thread only.
#include "company/vistas/RefrescoEmp.h"
#include "company/vistas/SubidaLogoEmp.h"

#include <QWidget>

class ModeloMiEmpresa;
class TaSubidaMedios;

class PaginaEmpresaEmp : public QWidget {
    Q_OBJECT
public:
    // Administrators, and whoever the permission gate lets edit the company's information; asked
    // on every use.
    bool puedeEditar() const;

    TaSubidaMedios *subida() const { return m_logoSubida.subida(); }
    const QString &logoIntentado() const { return m_logoSubida.intentado(); }
    // Sends a file as the logo and remembers it for the retry.
    void subirLogo(const QString &archivo) { m_logoSubida.subir(archivo); }
    // The retry of the upload row: the last file again; nothing when there is none.
    void reintentarLogo() { m_logoSubida.reintentar(); }
    // Reads the stores again on the next turn (coalesced).
    void refrescar() { m_refresco.pedir(); }

signals:
    void hojaAbierta(QWidget *hoja);   // a sheet the page just showed

protected:
    PaginaEmpresaEmp(ModeloMiEmpresa &modelo, QWidget *parent);
    // Shows what the stores hold now (what refrescar does).
    virtual void aplicar() = 0;
    // Whether the upload row has something to say: the upload runs or it failed.
    bool logoPideAtencion() const { return m_logoSubida.pideAtencion(); }

    ModeloMiEmpresa &m_modelo;

private:
    SubidaLogoEmp m_logoSubida;
    RefrescoEmp m_refresco{this, [this] { aplicar(); }};
};

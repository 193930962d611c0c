#pragma once
// The logo upload of a page that shows the company's logo (the summary, the information page):
// the upload the area gives the page and the file last sent, which the progress row's retry sends
// again (empSubirLogo: empresas/{e}/logo/{uid}.jpg, then the company document and its mirror).
// Without an upload from the area (a page built without storage) it sends nothing. GUI thread only.
#include <QString>

#include <memory>

class ModeloMiEmpresa;
class TaSubidaMedios;

class SubidaLogoEmp {
public:
    explicit SubidaLogoEmp(ModeloMiEmpresa &modelo);

    TaSubidaMedios *subida() const { return m_subida.get(); }
    const QString &intentado() const { return m_intentado; }
    // Sends a file as the logo and remembers it; nothing for no file.
    void subir(const QString &archivo);
    // The last file again; nothing when there is none.
    void reintentar();
    // Whether the page's progress row has something to say: the upload runs or it failed.
    bool pideAtencion() const;

private:
    ModeloMiEmpresa &m_modelo;
    std::shared_ptr<TaSubidaMedios> m_subida;
    QString m_intentado;
};

#pragma once
// "Editar información": the company card's texts (name, industry, mission, vision, description,
// activities separated by commas, website, phone, address) for whoever may edit the card. It
// refuses nothing; "Guardar" hands the card back (the activities cut at commas, every other
// field as the newest card the page gave it), "Cancelar" or Escape hand nothing; it never
// closes itself. The logo, the colour and the @ are changed elsewhere, as its footnote says.
// GUI thread only.
#include "company/resumen/FichaEmp.h"
#include "company/resumen/vistas/HojaFormularioEmp.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

class HojaEditarInfoEmpresa : public HojaFormularioEmp {
    Q_OBJECT
public:
    explicit HojaEditarInfoEmpresa(const EmpresaInfo &original, QWidget *parent = nullptr);

    std::function<void(const EmpresaInfo &)> alGuardar;

    // The newest card: what the editor does not edit travels from it.
    void setOriginal(const EmpresaInfo &original) { m_original = original; }
    TextosFichaEmp textos() const;
    EmpresaInfo construida() const { return fichaEditadaEmp(m_original, textos()); }

    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoIndustria() const { return m_industria; }
    QPlainTextEdit *campoMision() const { return m_mision; }
    QPlainTextEdit *campoActividades() const { return m_actividades; }
    QLineEdit *campoSitio() const { return m_sitio; }

private:
    EmpresaInfo m_original;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_industria = nullptr;
    QPlainTextEdit *m_mision = nullptr;
    QPlainTextEdit *m_vision = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    QPlainTextEdit *m_actividades = nullptr;
    QLineEdit *m_sitio = nullptr;
    QLineEdit *m_telefono = nullptr;
    QPlainTextEdit *m_direccion = nullptr;
};

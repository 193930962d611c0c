#pragma once
// The sheet that marks a commitment fulfilled: an optional note and an evidence, typed as a link
// or a file uploaded to the company's register folder (picked or dropped), whose link then fills
// the evidence field. "Cumplido" (off while the file is sent) hands both texts over as they
// stand; the sheet writes nothing itself. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"

#include "company/comun/vistas/HojaEvidenciaEmp.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TaSubidaMedios;

class CumplirCompromisoSheet : public HojaEvidenciaEmp {
    Q_OBJECT
public:
    CumplirCompromisoSheet(const RegistroMemoria &registro, QString empresaId, std::shared_ptr<TaSubidaMedios> subida,
                           std::function<void(const QString &nota, const QString &evidencia)> onCumplir,
                           std::function<void()> onCancelar, QWidget *parent = nullptr);
    QPushButton *botonCumplido() const { return botonGuardar(); }
    QWidget *forma() const { return m_forma; }
    QLabel *pista() const { return m_pista; }
    void subirEvidencia(const QString &ruta) { subirArchivo(ruta); }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void ajustarNota();
    QWidget *m_forma = nullptr;
    QLabel *m_pista = nullptr;
};

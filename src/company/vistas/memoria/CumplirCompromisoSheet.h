#pragma once
// The sheet that marks a commitment fulfilled: an optional note and an evidence, typed as a link
// or a file uploaded to the company's register folder (picked or dropped), whose link then fills
// the evidence field. "Cumplido" (off while the file is sent) hands both texts over as they
// stand; the sheet writes nothing itself. GUI thread only.
#include "company/RegistrosEmpresa.h"

#include "company/vistas/HojaModuloEmp.h"

#include <functional>
#include <memory>

class EmpBotonAdjuntar;
class EvidenciaSubidaEmp;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TaSubidaMedios;

class CumplirCompromisoSheet : public HojaModuloEmp {
    Q_OBJECT
public:
    CumplirCompromisoSheet(const RegistroMemoria &registro, QString empresaId, std::shared_ptr<TaSubidaMedios> subida,
                           std::function<void(const QString &nota, const QString &evidencia)> onCumplir,
                           std::function<void()> onCancelar, QWidget *parent = nullptr);
    QPlainTextEdit *nota() const { return m_nota; }
    QLineEdit *evidencia() const;
    QPushButton *botonCumplido() const { return botonGuardar(); }
    EmpBotonAdjuntar *botonSubir() const;
    QWidget *forma() const { return m_forma; }
    QLabel *pista() const { return m_pista; }
    bool subiendo() const;
    void subirEvidencia(const QString &ruta);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void refrescar() override;
    void ajustarNota();
    std::function<void(const QString &, const QString &)> m_onCumplir;
    QWidget *m_forma = nullptr;
    QLabel *m_pista = nullptr;
    QPlainTextEdit *m_nota = nullptr;
    EvidenciaSubidaEmp *m_evidencia = nullptr;
};

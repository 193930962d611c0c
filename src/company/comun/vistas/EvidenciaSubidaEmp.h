#pragma once
// The evidence a company sheet takes as a link (the registers' fulfilment, the requests'
// resolution): its field, the upload's progress row (retrying the last file) and "Subir archivo
// como evidencia…". A file picked there or dropped on the sheet (`subir`) goes up to the company's
// `carpeta` folder and its link then fills the field, whatever was typed; one at a time, the
// button off meanwhile and without an upload. `cambio` says when a file starts or ends going up,
// for the sheet to hold its own controls back. Writes no document. GUI thread only.
#include <QWidget>

#include <memory>

class BotonAdjuntarEmp;
class QLineEdit;
class TaSubidaMedios;

class EvidenciaSubidaEmp : public QWidget {
    Q_OBJECT
public:
    // `marcador` is the field's placeholder, `ayuda` the button's help, `espacio` between the parts.
    EvidenciaSubidaEmp(std::shared_ptr<TaSubidaMedios> subida, QString empresaId, QString carpeta, const QString &marcador,
                       const QString &ayuda, int espacio, QWidget *parent = nullptr);
    QLineEdit *campo() const { return m_campo; }
    BotonAdjuntarEmp *boton() const { return m_boton; }
    TaSubidaMedios *subida() const { return m_subida.get(); }
    bool subiendo() const;
    // Uploads the local file at `ruta` (nothing while one goes up or without an upload).
    void subir(const QString &ruta);

signals:
    void cambio();

private:
    void refrescar();
    std::shared_ptr<TaSubidaMedios> m_subida;
    QString m_empresaId;
    QString m_carpeta;
    QString m_intentado;
    bool m_enCurso = false;
    QLineEdit *m_campo = nullptr;
    BotonAdjuntarEmp *m_boton = nullptr;
};

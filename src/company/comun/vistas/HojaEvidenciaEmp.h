#pragma once
// A company sheet that closes something with an optional note and an evidence (the registers'
// "Marcar como cumplido", the requests' "Marcar realizada"): the note, the evidence
// (EvidenciaSubidaEmp: a link typed, or the link of a file uploaded in its place) and a save that
// is off while that file goes up and hands both texts over as they stand. Each sheet lays the
// two out in its form, sizes the note and takes dropped files its own way. Writes nothing
// itself. GUI thread only.
#include "company/comun/vistas/HojaModuloEmp.h"

#include <memory>

class BotonAdjuntarEmp;
class EvidenciaSubidaEmp;
class QLineEdit;
class QPlainTextEdit;
class TaSubidaMedios;

class HojaEvidenciaEmp : public HojaModuloEmp {
    Q_OBJECT
public:
    QPlainTextEdit *nota() const { return m_nota; }
    QLineEdit *evidencia() const;
    BotonAdjuntarEmp *botonSubir() const;
    TaSubidaMedios *subida() const;
    bool subiendo() const;

protected:
    // What the note and the evidence say: their placeholders, the upload button's help and the
    // company folder the file goes to.
    struct TextosEvidencia {
        QString nota;
        QString evidencia;
        QString ayuda;
        QString carpeta;
    };
    using HojaModuloEmp::HojaModuloEmp;
    // The note ("<id>.nota") and the evidence ("<id>.evidencia" for its field) at the end of
    // `campos`, the evidence's parts `espacio` apart.
    void colocarNotaYEvidencia(QVBoxLayout *campos, const TextosEvidencia &textos, std::shared_ptr<TaSubidaMedios> subida,
                               QString empresaId, int espacio);
    // The foot (colocarPie's) whose save hands the note and the evidence to `alGuardar`.
    void colocarPieEvidencia(const FormaPieEmp &pie, std::function<void()> alCancelar,
                             std::function<void(const QString &nota, const QString &evidencia)> alGuardar);
    // Uploads the local file at `ruta` as the evidence.
    void subirArchivo(const QString &ruta);
    void refrescar() override;

private:
    QPlainTextEdit *m_nota = nullptr;
    EvidenciaSubidaEmp *m_evidencia = nullptr;
};

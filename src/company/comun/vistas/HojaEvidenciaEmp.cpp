/*
 * Lays out a note and an evidence, and ties the save button to the evidence's upload. Each change
 * the evidence reports runs refrescar, which turns the save off while a file goes up.
 * colocarNotaYEvidencia must run first: the accessors, subirArchivo and the foot go straight
 * through m_evidencia, null until then.
 */
#include "company/comun/vistas/HojaEvidenciaEmp.h"

#include "company/comun/vistas/EvidenciaSubidaEmp.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLineEdit *HojaEvidenciaEmp::evidencia() const { return m_evidencia->campo(); }

BotonAdjuntarEmp *HojaEvidenciaEmp::botonSubir() const { return m_evidencia->boton(); }

TaSubidaMedios *HojaEvidenciaEmp::subida() const { return m_evidencia->subida(); }

bool HojaEvidenciaEmp::subiendo() const { return m_evidencia->subiendo(); }

void HojaEvidenciaEmp::colocarNotaYEvidencia(QVBoxLayout *campos, const TextosEvidencia &textos,
                                             std::shared_ptr<TaSubidaMedios> subida, QString empresaId, int espacio)
{
    QWidget *form = campos->parentWidget();
    m_nota = new QPlainTextEdit(form);
    m_nota->setObjectName(objectName() + QStringLiteral(".nota"));
    m_nota->setPlaceholderText(textos.nota);
    campos->addWidget(m_nota);
    m_evidencia = new EvidenciaSubidaEmp(std::move(subida), std::move(empresaId), textos.carpeta, textos.evidencia, textos.ayuda,
                                         espacio, form);
    m_evidencia->campo()->setObjectName(objectName() + QStringLiteral(".evidencia"));
    campos->addWidget(m_evidencia);
    connect(m_evidencia, &EvidenciaSubidaEmp::cambio, this, &HojaEvidenciaEmp::refrescar);
}

void HojaEvidenciaEmp::colocarPieEvidencia(const FormaPieEmp &pie, std::function<void()> alCancelar,
                                           std::function<void(const QString &, const QString &)> alGuardar)
{
    colocarPie(pie, std::move(alCancelar), [this, alGuardar = std::move(alGuardar)] {
        // Both texts are read at the click, not when the foot is built, and go out untrimmed,
        // empty ones included.
        if (!subiendo() && alGuardar)
            alGuardar(m_nota->toPlainText(), m_evidencia->campo()->text());
    });
    // The signal only tells of later changes, so the new button takes its starting state here.
    refrescar();
}

void HojaEvidenciaEmp::subirArchivo(const QString &ruta) { m_evidencia->subir(ruta); }

void HojaEvidenciaEmp::refrescar()
{
    // An upload can report a change before the foot is placed, when there is no button yet.
    if (botonGuardar())
        botonGuardar()->setEnabled(!subiendo());
}

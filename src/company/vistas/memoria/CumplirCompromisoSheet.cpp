/*
 * Builds the form that closes a commitment and passes what was written to a callback. The
 * constructor lays out the note and the evidence widget, and from then on two signals drive the
 * sheet: a change in the note's layout resizes the note, and a change in the evidence widget
 * refreshes the confirm button. A dropped file goes through that widget's own upload, and while it
 * runs the button stays off, so the texts are handed over once it has ended.
 */
#include "company/vistas/memoria/CumplirCompromisoSheet.h"

#include "company/TextosMemoria.h"
#include "company/vistas/EvidenciaSubidaEmp.h"
#include "company/vistas/HojasModuloEmp.h"
#include "theme/TaColor.h"
#include "theme/TaMemoriaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"
#include "theme/TaSoltarArchivos.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CumplirCompromisoSheet::CumplirCompromisoSheet(const RegistroMemoria &registro, QString empresaId,
                                               std::shared_ptr<TaSubidaMedios> subida,
                                               std::function<void(const QString &, const QString &)> onCumplir,
                                               std::function<void()> onCancelar, QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.mem.cumplir"), QStringLiteral("Marcar como cumplido"), 14, parent),
      m_onCumplir(std::move(onCumplir))
{
    setAcceptDrops(true);
    QVBoxLayout *v = columna();
    v->addWidget(tituloRegistroHojaEmp(registro.titulo, this));
    // The form (note, evidence, upload, hint) has the sheet's smallest frame; the headings and the
    // buttons sit outside it, so the hint is never cut by them.
    m_forma = new QWidget(this);
    auto *f = new QVBoxLayout(m_forma);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(8);
    m_nota = new QPlainTextEdit(m_forma);
    m_nota->setObjectName(QStringLiteral("emp.mem.cumplir.nota"));
    m_nota->setPlaceholderText(QStringLiteral("Nota (opcional)"));
    m_nota->setTabChangesFocus(true);
    m_nota->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_nota->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sets the starting height directly, because the signal connected next reports later changes;
    // an empty note already gets two lines.
    ajustarNota();
    connect(m_nota->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajustarNota(); });
    f->addWidget(m_nota);
    m_evidencia = new EvidenciaSubidaEmp(std::move(subida), std::move(empresaId), QStringLiteral("memoria"),
                                         QStringLiteral("Evidencia: enlace que lo respalde"),
                                         QStringLiteral("Sube la foto o el documento que prueba el compromiso"), 8, m_forma);
    m_evidencia->campo()->setObjectName(QStringLiteral("emp.mem.cumplir.evidencia"));
    f->addWidget(m_evidencia);
    m_pista = new QLabel(QStringLiteral("Puedes pegar un enlace o subir el archivo (también arrastrándolo aquí): en los dos casos queda en el seguimiento."), m_forma);
    m_pista->setWordWrap(true);
    taEstilo(m_pista, TaEstilo::leyenda1, TaColor::etiqueta2());
    f->addWidget(m_pista);
    f->addStretch(1);
    v->addWidget(m_forma, 1);
    FormaPieEmp pie;
    pie.guardar = QStringLiteral("Cumplido");
    pie.idGuardar = QStringLiteral("emp.mem.cumplir.cumplido");
    colocarPie(pie, std::move(onCancelar), [this] {
        // Asks again about the upload although the button is off during one, so the callback
        // cannot run halfway through however the save is reached. An empty callback is skipped
        // too.
        if (!subiendo() && m_onCumplir)
            m_onCumplir(m_nota->toPlainText(), m_evidencia->campo()->text());
    });
    const QColor verde = taProfundizaParaBlanco(TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), 4.5).actual();
    botonGuardar()->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 14px; }"
                                                 "QPushButton:disabled { background: #9a9a9a; }")
                                      .arg(verde.name()));
    connect(m_evidencia, &EvidenciaSubidaEmp::cambio, this, &CumplirCompromisoSheet::refrescar);
    // Puts the button in step with the upload state before any change has been signalled.
    refrescar();
    ajustarAlMarco(m_forma, TaHoja::compacta);
}

void CumplirCompromisoSheet::ajustarNota()
{
    // From two lines to four as it is written; past four it scrolls.
    const QFontMetrics fm(m_nota->font());
    // The layout of a QPlainTextEdit gives its document height in lines, not pixels, with wrapped
    // lines counted, hence the product with the line spacing below. A height of 1 becomes 2, 3
    // stays 3 and 7 becomes 4.
    const int lineas = std::clamp(int(std::ceil(m_nota->document()->documentLayout()->documentSize().height())), 2, 4);
    // What surrounds the text: with a document margin of 4 and a frame of 1 it is 8 + 2 + 4 = 14
    // pixels, added once whatever the number of lines.
    const int margen = int(m_nota->document()->documentMargin() * 2) + m_nota->frameWidth() * 2 + 4;
    m_nota->setFixedHeight(fm.lineSpacing() * lineas + margen);
}

QLineEdit *CumplirCompromisoSheet::evidencia() const { return m_evidencia->campo(); }

EmpBotonAdjuntar *CumplirCompromisoSheet::botonSubir() const { return m_evidencia->boton(); }

bool CumplirCompromisoSheet::subiendo() const { return m_evidencia->subiendo(); }

void CumplirCompromisoSheet::subirEvidencia(const QString &ruta) { m_evidencia->subir(ruta); }

void CumplirCompromisoSheet::refrescar() { botonGuardar()->setEnabled(!subiendo()); }

void CumplirCompromisoSheet::dragEnterEvent(QDragEnterEvent *e)
{
    // Looks for URLs of any kind; whether one is a local file is settled on the drop, so a dragged
    // web link can enter and still be refused there.
    if (!subiendo() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CumplirCompromisoSheet::dropEvent(QDropEvent *e)
{
    const QStringList rutas = TaSoltarArchivos::rutasLocales(e->mimeData()->urls());
    if (rutas.isEmpty()) {
        e->ignore();
        return;
    }
    // The sheet holds one evidence, so of three files dropped together the first is uploaded and
    // the other two are left out.
    subirEvidencia(rutas.front());
    e->acceptProposedAction();
}

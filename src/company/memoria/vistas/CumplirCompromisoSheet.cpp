/*
 * Builds the form for closing a commitment on top of HojaEvidenciaEmp, which supplies the note,
 * the evidence field, the upload and the buttons. The constructor places the heading, the form and
 * the footer in that order, and hands the caller's two functions to the footer. This class adds a
 * note that grows with its text and the dropping of a file, which takes the same path as
 * subirEvidencia.
 */
#include "company/memoria/vistas/CumplirCompromisoSheet.h"

#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/EvidenciaSubidaEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaSoltarArchivos.h"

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
    : HojaEvidenciaEmp(QStringLiteral("emp.mem.cumplir"), QStringLiteral("Marcar como cumplido"), 14, parent)
{
    setAcceptDrops(true);
    QVBoxLayout *v = columna();
    // Only the title is read from the record, and no reference to it is kept, so the caller may
    // let it go afterwards.
    v->addWidget(tituloRegistroHojaEmp(registro.titulo, this));
    // The form (note, evidence, upload, hint) has the sheet's smallest frame; the headings and the
    // buttons sit outside it, so the hint is never cut by them.
    m_forma = new QWidget(this);
    auto *f = new QVBoxLayout(m_forma);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(8);
    colocarNotaYEvidencia(f,
                          {QStringLiteral("Nota (opcional)"), QStringLiteral("Evidencia: enlace que lo respalde"),
                           QStringLiteral("Sube la foto o el documento que prueba el compromiso"), QStringLiteral("memoria")},
                          std::move(subida), std::move(empresaId), 8);
    // nota() is first used after colocarNotaYEvidencia, just as botonGuardar() comes after
    // colocarPieEvidencia; keep this order when moving lines.
    QPlainTextEdit *campoNota = nota();
    // Tab moves on to the next field instead of writing a tab into the note.
    campoNota->setTabChangesFocus(true);
    campoNota->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    campoNota->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sets the first height by hand, since the signal connected below reports only later changes
    // of size.
    ajustarNota();
    connect(campoNota->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajustarNota(); });
    m_pista = new QLabel(QStringLiteral("Puedes pegar un enlace o subir el archivo (también arrastrándolo aquí): en los dos casos queda en el seguimiento."), m_forma);
    m_pista->setWordWrap(true);
    taEstilo(m_pista, TaEstilo::leyenda1, TaColor::etiqueta2());
    f->addWidget(m_pista);
    // Spare height gathers under the hint, so the fields stay together at the top when the sheet
    // is taller.
    f->addStretch(1);
    v->addWidget(m_forma, 1);
    FormaPieEmp pie;
    pie.guardar = QStringLiteral("Cumplido");
    pie.idGuardar = QStringLiteral("emp.mem.cumplir.cumplido");
    colocarPieEvidencia(pie, std::move(onCancelar), std::move(onCumplir));
    // White text sits on this colour, so the state's green is first passed through
    // taProfundizaParaBlanco. The style sheet needs one fixed value, which actual() and name()
    // give as "#rrggbb".
    const QColor verde = taProfundizaParaBlanco(TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), 4.5).actual();
    // The disabled rule is needed because the first rule also matches a disabled button and would
    // leave it green.
    botonGuardar()->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 14px; }"
                                                 "QPushButton:disabled { background: #9a9a9a; }")
                                      .arg(verde.name()));
    ajustarAlMarco(m_forma, TaHoja::compacta);
}

void CumplirCompromisoSheet::ajustarNota()
{
    QPlainTextEdit *n = nota();
    // From two lines to four as it is written; past four it scrolls.
    const QFontMetrics fm(n->font());
    // For a QPlainTextEdit the document's height is counted in lines, not pixels, wrapped lines
    // included. One line gives 2, three give 3 and six give 4.
    const int lineas = std::clamp(int(std::ceil(n->document()->documentLayout()->documentSize().height())), 2, 4);
    // What the box needs beyond its text. With a document margin of 4 and a frame of 1 it is 8 + 2
    // + 4 = 14, so three lines spaced at 16 make a height of 62.
    const int margen = int(n->document()->documentMargin() * 2) + n->frameWidth() * 2 + 4;
    n->setFixedHeight(fm.lineSpacing() * lineas + margen);
}

void CumplirCompromisoSheet::dragEnterEvent(QDragEnterEvent *e)
{
    // No new file is accepted while one is still being sent.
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
    // There is a single evidence field, so when several files are dropped the first is sent and
    // the others are left out.
    subirEvidencia(rutas.front());
    e->acceptProposedAction();
}

#include "company/vistas/memoria/CumplirCompromisoSheet.h"

#include "company/TextosMemoria.h"
#include "company/vistas/EmpBotonAdjuntar.h"
#include "company/vistas/EmpProgresoSubida.h"
#include "company/vistas/HojasModuloEmp.h"
#include "media/TaSubidaMedios.h"
#include "theme/TaColor.h"
#include "theme/TaMemoriaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CumplirCompromisoSheet::CumplirCompromisoSheet(const RegistroMemoria &registro, QString empresaId,
                                               std::shared_ptr<TaSubidaMedios> subida,
                                               std::function<void(const QString &, const QString &)> onCumplir,
                                               std::function<void()> onCancelar, QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.mem.cumplir"), QStringLiteral("Marcar como cumplido"), 14, parent),
      m_empresaId(std::move(empresaId)), m_subida(std::move(subida)), m_onCumplir(std::move(onCumplir))
{
    setAcceptDrops(true);
    QVBoxLayout *v = columna();
    auto *titulo = new QLabel(registro.titulo, this);
    titulo->setTextFormat(Qt::PlainText);
    titulo->setWordWrap(true);
    titulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(titulo, TaEstilo::titulo3);
    v->addWidget(titulo);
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
    ajustarNota();
    connect(m_nota->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajustarNota(); });
    f->addWidget(m_nota);
    m_evidencia = new QLineEdit(m_forma);
    m_evidencia->setObjectName(QStringLiteral("emp.mem.cumplir.evidencia"));
    m_evidencia->setPlaceholderText(QStringLiteral("Evidencia: enlace que lo respalde"));
    f->addWidget(m_evidencia);
    QPointer<CumplirCompromisoSheet> yo(this);
    m_progreso = new EmpProgresoSubida(m_subida.get(), [yo] {
        if (yo && !yo->m_intentado.isEmpty())
            yo->subirEvidencia(yo->m_intentado);
    }, m_forma);
    f->addWidget(m_progreso);
    m_subir = new EmpBotonAdjuntar(QStringLiteral("Subir archivo como evidencia…"), QStringLiteral("paperclip"), false,
                                   m_subida != nullptr, QStringLiteral("Sube la foto o el documento que prueba el compromiso"),
                                   [yo](const QList<QUrl> &urls) {
                                       if (yo && !urls.isEmpty())
                                           yo->subirEvidencia(urls.front().toLocalFile());
                                   },
                                   m_forma);
    auto *hs = new QHBoxLayout;
    hs->addWidget(m_subir);
    hs->addStretch(1);
    f->addLayout(hs);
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
        if (!subiendo() && m_onCumplir)
            m_onCumplir(m_nota->toPlainText(), m_evidencia->text());
    });
    const QColor verde = taProfundizaParaBlanco(TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), 4.5).actual();
    botonGuardar()->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 14px; }"
                                                 "QPushButton:disabled { background: #9a9a9a; }")
                                      .arg(verde.name()));
    if (m_subida)
        connect(m_subida.get(), &TaSubidaMedios::cambio, this, &CumplirCompromisoSheet::refrescar);
    refrescar();
    ajustarAlMarco(m_forma, TaHoja::compacta);
}

void CumplirCompromisoSheet::ajustarNota()
{
    // From two lines to four as it is written; past four it scrolls.
    const QFontMetrics fm(m_nota->font());
    const int lineas = std::clamp(int(std::ceil(m_nota->document()->documentLayout()->documentSize().height())), 2, 4);
    const int margen = int(m_nota->document()->documentMargin() * 2) + m_nota->frameWidth() * 2 + 4;
    m_nota->setFixedHeight(fm.lineSpacing() * lineas + margen);
}

bool CumplirCompromisoSheet::subiendo() const
{
    return m_enCurso || (m_subida && m_subida->estado() == TaSubidaMedios::Estado::subiendo);
}

void CumplirCompromisoSheet::subirEvidencia(const QString &ruta)
{
    if (!m_subida || ruta.isEmpty() || subiendo())
        return;
    m_intentado = ruta;
    m_enCurso = true;
    refrescar();
    auto correr = [](QPointer<CumplirCompromisoSheet> yo, std::shared_ptr<TaSubidaMedios> subida, QString empresaId,
                     QString archivo) -> QCoro::Task<> {
        PeticionSubida p;
        p.archivo = archivo;
        p.empresaId = empresaId;
        p.destino = DestinoMedio{DestinoMedio::Tipo::colaboracion, QStringLiteral("memoria")};
        auto envio = subida->subir(std::move(p));
        const ResultadoSubida r = co_await std::move(envio);
        if (!yo)
            co_return;
        yo->m_enCurso = false;
        if (r.medio)
            yo->m_evidencia->setText(r.medio->url);
        yo->refrescar();
    };
    correr(QPointer<CumplirCompromisoSheet>(this), m_subida, m_empresaId, ruta);
}

void CumplirCompromisoSheet::refrescar()
{
    const bool s = subiendo();
    botonGuardar()->setEnabled(!s);
    m_subir->setEnabled(!s && m_subida != nullptr);
}

void CumplirCompromisoSheet::dragEnterEvent(QDragEnterEvent *e)
{
    if (!subiendo() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CumplirCompromisoSheet::dropEvent(QDropEvent *e)
{
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile()) {
            subirEvidencia(u.toLocalFile());
            e->acceptProposedAction();
            return;
        }
    e->ignore();
}

#include "company/vistas/memoria/CumplirCompromisoSheet.h"

#include "company/TextosMemoria.h"
#include "company/vistas/EmpBotonAdjuntar.h"
#include "company/vistas/EmpProgresoSubida.h"
#include "media/TaSubidaMedios.h"
#include "theme/TaColor.h"
#include "theme/TaMemoriaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CumplirCompromisoSheet::CumplirCompromisoSheet(const RegistroMemoria &registro, QString empresaId,
                                               std::shared_ptr<TaSubidaMedios> subida,
                                               std::function<void(const QString &, const QString &)> onCumplir,
                                               std::function<void()> onCancelar, QWidget *parent)
    : QDialog(parent), m_empresaId(std::move(empresaId)), m_subida(std::move(subida)), m_onCumplir(std::move(onCumplir)),
      m_onCancelar(std::move(onCancelar))
{
    setObjectName(QStringLiteral("emp.mem.cumplir"));
    setWindowTitle(QStringLiteral("Marcar como cumplido"));
    setAcceptDrops(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(14);
    auto *t = new QLabel(QStringLiteral("Marcar como cumplido"), this);
    taEstilo(t, TaEstilo::encabezado);
    v->addWidget(t);
    auto *titulo = new QLabel(registro.titulo, this);
    titulo->setTextFormat(Qt::PlainText);
    titulo->setWordWrap(true);
    titulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(titulo, TaEstilo::titulo3);
    v->addWidget(titulo);
    m_nota = new QPlainTextEdit(this);
    m_nota->setObjectName(QStringLiteral("emp.mem.cumplir.nota"));
    m_nota->setPlaceholderText(QStringLiteral("Nota (opcional)"));
    m_nota->setTabChangesFocus(true);
    m_nota->setFixedHeight(QFontMetrics(m_nota->font()).lineSpacing() * 2 + 14);
    v->addWidget(m_nota);
    m_evidencia = new QLineEdit(this);
    m_evidencia->setObjectName(QStringLiteral("emp.mem.cumplir.evidencia"));
    m_evidencia->setPlaceholderText(QStringLiteral("Evidencia: enlace que lo respalde"));
    v->addWidget(m_evidencia);
    QPointer<CumplirCompromisoSheet> yo(this);
    m_progreso = new EmpProgresoSubida(m_subida.get(), [yo] {
        if (yo && !yo->m_intentado.isEmpty())
            yo->subirEvidencia(yo->m_intentado);
    }, this);
    v->addWidget(m_progreso);
    m_subir = new EmpBotonAdjuntar(QStringLiteral("Subir archivo como evidencia…"), QStringLiteral("paperclip"), false,
                                   m_subida != nullptr, QStringLiteral("Sube la foto o el documento que prueba el compromiso"),
                                   [yo](const QList<QUrl> &urls) {
                                       if (yo && !urls.isEmpty())
                                           yo->subirEvidencia(urls.front().toLocalFile());
                                   },
                                   this);
    auto *hs = new QHBoxLayout;
    hs->addWidget(m_subir);
    hs->addStretch(1);
    v->addLayout(hs);
    auto *pista = new QLabel(QStringLiteral("Puedes pegar un enlace o subir el archivo (también arrastrándolo aquí): en los dos casos queda en el seguimiento."), this);
    pista->setWordWrap(true);
    taEstilo(pista, TaEstilo::leyenda1, TaColor::etiqueta2());
    v->addWidget(pista);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setAutoDefault(false);
    botones->addWidget(cancelar);
    m_cumplido = new QPushButton(QStringLiteral("Cumplido"), this);
    m_cumplido->setObjectName(QStringLiteral("emp.mem.cumplir.cumplido"));
    m_cumplido->setDefault(true);
    const QColor verde = taProfundizaParaBlanco(TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), 4.5).actual();
    m_cumplido->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 14px; }"
                                             "QPushButton:disabled { background: #9a9a9a; }")
                                  .arg(verde.name()));
    botones->addWidget(m_cumplido);
    v->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (m_onCancelar)
            m_onCancelar();
    });
    connect(m_cumplido, &QPushButton::clicked, this, [this] {
        if (!subiendo() && m_onCumplir)
            m_onCumplir(m_nota->toPlainText(), m_evidencia->text());
    });
    if (m_subida)
        connect(m_subida.get(), &TaSubidaMedios::cambio, this, &CumplirCompromisoSheet::refrescar);
    refrescar();
    taHoja(this, TaHoja::compacta);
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
    m_cumplido->setEnabled(!s);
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

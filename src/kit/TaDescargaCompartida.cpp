/*
 * Hands a local path to a callback, either straight from the cache or after a download followed on
 * a sheet. The sheet owns the TaCargaVisor and redraws itself from its phase in actualizar, which
 * runs at construction and on each cambio signal. A failure leaves the sheet open for another try,
 * while success delivers the path once and closes it.
 */
#include "kit/TaDescargaCompartida.h"

#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaCargaVisor.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

TaDescargaCompartida *TaDescargaCompartida::obtener(const QUrl &remota, const QString &nombre, const QString &mime,
                                                    QWidget *dueno, std::function<void(const QString &)> listo)
{
    // On a cache hit `listo` runs before this function returns, so a caller must have its state
    // ready before calling.
    if (const std::optional<QString> copia = TaCacheVisor::enDisco(remota)) {
        if (listo)
            listo(*copia);
        return nullptr;
    }
    auto *hoja = new TaDescargaCompartida(new TaCargaVisor(remota, nombre, mime), std::move(listo), dueno);
    hoja->open();
    // Started after open(), so whatever phase it reports finds the sheet already shown.
    hoja->m_carga->empezar();
    return hoja;
}

TaDescargaCompartida::TaDescargaCompartida(TaCargaVisor *carga, std::function<void(const QString &)> listo, QWidget *dueno)
    : HojaMensajeBase(QStringLiteral("descargaCompartida"), QStringLiteral("Preparando el archivo"), QStringLiteral("Reintentar"),
                      dueno)
    , m_carga(carga)
    , m_listo(std::move(listo))
{
    m_carga->setParent(this);   // closing the sheet stops the download and removes its temporary file
    auto *nombre = new QLabel(m_carga->nombre(), this);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setTextFormat(Qt::PlainText);
    nombre->setWordWrap(true);
    taEstilo(nombre, TaEstilo::encabezado);
    cuerpo()->addWidget(nombre);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("progreso"));
    m_barra->setTextVisible(false);
    m_barra->setFixedHeight(6);
    cuerpo()->addWidget(m_barra);
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("estado"));
    m_estado->setWordWrap(true);
    taEstilo(m_estado, TaEstilo::leyenda1, TaColor::etiqueta2());
    cuerpo()->addWidget(m_estado);
    cuerpo()->addStretch(1);
    botonPrincipal()->hide();
    // Retrying starts the same TaCargaVisor again, so the connection to actualizar below goes on
    // serving it.
    connect(botonPrincipal(), &QPushButton::clicked, m_carga, &TaCargaVisor::empezar);
    connect(m_carga, &TaCargaVisor::cambio, this, &TaDescargaCompartida::actualizar);
    // Sets the first state by hand, since no change has been signalled yet.
    actualizar();
    taHoja(this, TaHoja::compacta);
}

void TaDescargaCompartida::actualizar()
{
    const bool fallo = m_carga->fase() == TaCargaVisor::Fase::Fallo;
    botonPrincipal()->setVisible(fallo);
    botonPrincipal()->setEnabled(fallo);
    botonCancelar()->setText(fallo ? QStringLiteral("Cerrar") : QStringLiteral("Cancelar"));
    m_barra->setVisible(!fallo);
    switch (m_carga->fase()) {
    case TaCargaVisor::Fase::Esperando:
    case TaCargaVisor::Fase::Bajando: {
        const qint64 total = m_carga->total();
        m_estado->setText(TaCargaVisor::textoProgreso(m_carga->recibidos(), total));
        taEstilo(m_estado, TaEstilo::leyenda1, TaColor::etiqueta2());
        if (total > 0) {
            // Kept in int range: a bar of permille.
            m_barra->setRange(0, 1000);
            // Multiplied before dividing, in 64 bits, so the fraction survives: 1,500,000 of
            // 3,000,000 bytes gives 500. The cap holds the bar at full if more arrives than was
            // announced.
            m_barra->setValue(int(std::min<qint64>(1000, m_carga->recibidos() * 1000 / total)));
        } else {
            // Total unknown: an equal minimum and maximum makes Qt show a busy bar, and the
            // division by zero is avoided.
            m_barra->setRange(0, 0);
        }
        break;
    }
    case TaCargaVisor::Fase::Fallo:
        m_estado->setText(m_carga->mensaje());
        taEstilo(m_estado, TaEstilo::leyenda1, TaColor::rojo());
        break;
    case TaCargaVisor::Fase::Listo:
        // A further cambio in this phase must not deliver the file twice. The flag is set before
        // the callback runs, so a signal raised inside it is stopped too.
        if (m_entregado)
            return;
        m_entregado = true;
        // Hidden before the callback, so a dialog or notice that it opens does not appear beneath
        // a finished sheet.
        hide();
        if (m_listo)
            m_listo(m_carga->ruta());
        accept();
        break;
    }
}

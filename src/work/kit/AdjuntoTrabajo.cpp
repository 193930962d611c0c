/*
 * Shows an attachment as a row whose controls and context menu hang on two facts fixed at
 * construction: whether the stored link parses and whether the caller passed a removal closure.
 * The button and the menu entry for opening both end in abrir, which hands the stored strings to a
 * replaceable function shared by the whole process. The file picker at the end is independent of
 * the row and reports through a callback.
 */
#include "work/kit/AdjuntoTrabajo.h"

#include "media/TaCarpetaDialogo.h"
#include "work/kit/DisposicionMedios.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/MediosTrabajo.h"

#include "media/visor/TaVisorArchivos.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const TaColor kTeal = TaColor::cian();
}

// The function-local static is created on the first call and shared by every row, so assigning
// through the returned reference also changes what opening does for rows that already exist.
std::function<void(const QString &, const QString &)> &AdjuntoTrabajo::abridor()
{
    static std::function<void(const QString &, const QString &)> f = [](const QString &url, const QString &nombre) {
        TaVisorArchivos::abrir(url, nombre);
    };
    return f;
}

// The closure is moved into m_onQuitar before the body runs, so the body must test the member: the
// parameter no longer holds it. With neither a usable link nor a closure no control widget is
// made, and FilaTrabajo receives null.
AdjuntoTrabajo::AdjuntoTrabajo(const AdjuntoTarea &adjunto, std::function<void()> onQuitar, bool enPanel, QWidget *parent)
    : QWidget(parent), m_adjunto(adjunto), m_onQuitar(std::move(onQuitar))
{
    setObjectName(QStringLiteral("adjunto"));
    const QString titulo = tituloAdjunto(adjunto);
    const std::optional<QUrl> url = enlaceAdjunto(adjunto.url);
    m_usable = url.has_value();

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QWidget *controles = nullptr;
    if (m_usable || m_onQuitar) {
        controles = new QWidget;
        auto *h = new QHBoxLayout(controles);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        if (m_usable) {
            m_abrir = new QPushButton(QStringLiteral("Abrir"), controles);
            m_abrir->setObjectName(QStringLiteral("abrir"));
            m_abrir->setCursor(Qt::PointingHandCursor);
            m_abrir->setToolTip(QStringLiteral("Ver el adjunto sin salir de Tandelo"));
            m_abrir->setAccessibleName(QStringLiteral("Abrir ") + titulo);
            connect(m_abrir, &QPushButton::clicked, this, &AdjuntoTrabajo::abrir);
            h->addWidget(m_abrir);
        }
        if (m_onQuitar) {
            m_quitar = new QToolButton(controles);
            m_quitar->setObjectName(QStringLiteral("quitar"));
            m_quitar->setIcon(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16));
            m_quitar->setAutoRaise(true);
            m_quitar->setCursor(Qt::PointingHandCursor);
            m_quitar->setToolTip(QStringLiteral("Quitar el adjunto de la tarea"));
            m_quitar->setAccessibleName(QStringLiteral("Quitar ") + titulo);
            connect(m_quitar, &QToolButton::clicked, this, [this] {
                const std::function<void()> quitar = m_onQuitar;   // the row may go with it
                quitar();
            });
            h->addWidget(m_quitar);
        }
    }
    v->addWidget(new FilaTrabajo(iconoAdjunto(adjunto.tipo), kTeal, titulo, std::nullopt, 96, controles, this));

    if (m_usable) {
        switch (enLineaAdjunto(adjunto.tipo)) {
        case EnLineaAdjunto::voz:
            m_enLinea = new NotaVozTrabajo(*url, titulo, adjunto.dur, this);
            break;
        case EnLineaAdjunto::video:
            if (enPanel) {
                m_enLinea = new VideoTrabajo(*url, 200, this);
                m_enLinea->setAccessibleName(QStringLiteral("Video: ") + titulo);
            }
            break;
        case EnLineaAdjunto::imagen:
            m_enLinea = new ImagenTrabajo(*url, 160, this);
            m_enLinea->setAccessibleName(QStringLiteral("Foto: ") + titulo);
            break;
        case EnLineaAdjunto::nada:
            break;
        }
    }
    if (m_enLinea) {
        auto *caja = new QHBoxLayout;
        caja->setContentsMargins(9, 0, 9, 6);
        caja->addWidget(m_enLinea);
        v->addLayout(caja);
    }
}

// Built anew on each call, so the icons take the present palette. The menu of the previous call is
// deleted first, which means a pointer kept from an earlier call is no longer valid.
QMenu *AdjuntoTrabajo::menu()
{
    delete m_menu;
    m_menu = new QMenu(this);
    if (m_usable) {
        m_menu->addAction(TaIconos::icono(QStringLiteral("eye"), palette().text().color()), QStringLiteral("Abrir"), this,
                          &AdjuntoTrabajo::abrir);
        m_menu->addAction(TaIconos::icono(QStringLiteral("link"), palette().text().color()), QStringLiteral("Copiar enlace"),
                          this, &AdjuntoTrabajo::copiar);
    }
    if (m_onQuitar) {
        // Without a usable link this separator comes first, and QMenu by default hides a leading
        // one.
        m_menu->addSeparator();
        m_menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()),
                          QStringLiteral("Quitar de la tarea"), this, [this] {
                              // The local copy keeps the closure alive while it runs, even if it
                              // deletes this row and m_onQuitar with it.
                              const std::function<void()> quitar = m_onQuitar;
                              quitar();
                          });
    }
    return m_menu;
}

void AdjuntoTrabajo::contextMenuEvent(QContextMenuEvent *evento)
{
    // popup returns at once while the menu stays open, so the menu has to be a member rather than
    // a local. A row with nothing to offer shows no menu.
    QMenu *m = menu();
    if (!m->isEmpty())
        m->popup(evento->globalPos());
}

void AdjuntoTrabajo::abrir()
{
    if (abridor())
        abridor()(m_adjunto.url, m_adjunto.nombre);
}

void AdjuntoTrabajo::copiar()
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(m_adjunto.url);
}

// open() returns at once, so the callback is moved into the connection and runs later, or not at
// all on cancel. padre is also the connection's context: it must not be null, as Qt refuses such a
// connection, and if it is destroyed first the callback never runs.
void elegirAdjuntosTrabajo(QWidget *padre, const QString &titulo, std::function<void(const QList<QUrl> &)> alElegir)
{
    auto *dlg = new QFileDialog(padre, titulo);
    dlg->setFileMode(QFileDialog::ExistingFiles);
    TaCarpetaDialogo::preparar(dlg, TaClaseArchivo::documentos);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dlg, &QFileDialog::filesSelected, padre, [alElegir = std::move(alElegir)](const QStringList &archivos) {
        QList<QUrl> urls;
        for (const QString &a : archivos)
            urls.append(QUrl::fromLocalFile(a));
        alElegir(urls);
    });
    dlg->open();
}

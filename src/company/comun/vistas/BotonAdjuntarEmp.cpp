#include "company/comun/vistas/BotonAdjuntarEmp.h"

#include "media/TaCarpetaDialogo.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QFileDialog>

BotonAdjuntarEmp::BotonAdjuntarEmp(const QString &titulo, const QString &icono, bool multiple, bool activo,
                                   const QString &ayuda, std::function<void(const QList<QUrl> &)> onElegir,
                                   QWidget *parent)
    : QPushButton(titulo, parent), m_icono(icono), m_multiple(multiple), m_onElegir(std::move(onElegir))
{
    setObjectName(QStringLiteral("empAdjuntar"));
    setToolTip(ayuda.isEmpty() ? titulo : ayuda);
    setEnabled(activo);
    setCursor(Qt::PointingHandCursor);
    const auto pintarIcono = [this] { setIcon(TaIconos::icono(m_icono, TaColor::marca().actual(), 16)); };
    pintarIcono();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, pintarIcono);
    connect(this, &QPushButton::clicked, this, &BotonAdjuntarEmp::abrir);
}

void BotonAdjuntarEmp::abrir()
{
    if (!isEnabled() || m_dialogo)
        return;
    auto *d = new QFileDialog(window(), text());
    d->setFileMode(m_multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    TaCarpetaDialogo::preparar(d, TaClaseArchivo::documentos);
    taHojaDeVentana(d);
    m_dialogo = d;
    // `filesSelected` comes once, on accepting, with every chosen file in the chooser's order, from
    // the widget dialog and from a native one alike (the widget dialog emits no `urlsSelected`).
    connect(d, &QFileDialog::filesSelected, this, [this](const QStringList &rutas) {
        QList<QUrl> urls;
        for (const QString &r : rutas)
            urls.append(QUrl::fromLocalFile(r));
        if (!urls.isEmpty() && m_onElegir) {
            const auto elegir = m_onElegir;   // the button may go with what it starts
            elegir(urls);
        }
    });
    d->open();
}

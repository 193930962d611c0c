/*
 * Sets up a tool button whose menu is filled from the share menu's entries, and builds the shared
 * content from the `texto` callback at the moment an entry is triggered.
 */
#include "company/comun/vistas/CompartirArchivoEmp.h"

#include "kit/TaMenuCompartir.h"
#include "media/visor/TaArchivoCompartido.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QAction>
#include <QMenu>

CompartirArchivoEmp::CompartirArchivoEmp(const QString &nombre, const QString &extension, const QString &titulo,
                                         const QString &etiqueta, const QString &icono, std::function<QString()> texto,
                                         QWidget *parent)
    : QToolButton(parent), m_nombre(nombre), m_extension(extension)
{
    setObjectName(QStringLiteral("compartirArchivoEmp"));
    setText(etiqueta);
    setToolTip(titulo);
    setAccessibleName(etiqueta);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own, so a plain click opens the menu at once.
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    // The icon is a picture in one fixed colour, so it is made again at each appearance change.
    const auto pintar = [this, icono] { setIcon(TaIconos::icono(icono, TaColor::marca().actual(), 16)); };
    pintar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, pintar);
    // The share menu's own entries, the text asked for only when one is chosen.
    m_menu = new QMenu(this);
    // An empty item is enough to ask which entries exist; `correo` is false here and again in the
    // item handed over, so both describe the same kind of content.
    TaCompartible vacio;
    vacio.correo = false;
    const QColor tinta = TaColor::etiqueta().actual();
    for (const TaMenuCompartir::Entrada &e : TaMenuCompartir::entradas(vacio)) {
        QAction *a = m_menu->addAction(TaIconos::icono(e.simbolo, tinta, 16), e.texto);
        a->setObjectName(QStringLiteral("compartir:") + e.id);
        // `id` and `texto` are captured by copy, since the loop's entry and the constructor's
        // argument are gone by the time of the click.
        connect(a, &QAction::triggered, this, [this, id = e.id, texto] {
            TaCompartible c;
            c.asunto = m_nombre;
            c.texto = texto ? texto() : QString();
            c.extension = m_extension;
            c.correo = false;
            TaMenuCompartir::hacer(id, c, window());
        });
    }
    setMenu(m_menu);
}

QString CompartirArchivoEmp::nombreArchivo() const
{
    // The dot is added here, so `m_extension` comes without one: "csv", not ".csv".
    return TaArchivoCompartido::nombreArchivo(m_nombre) + QLatin1Char('.') + m_extension;
}

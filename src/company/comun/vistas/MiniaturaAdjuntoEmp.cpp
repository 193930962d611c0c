/*
 * Decides whether an attachment gets a thumbnail, then builds it as a fixed square whose remote
 * picture has the icon tile as its fallback; the constructor doesn't repeat the check, so callers
 * run conMiniatura first.
 */
#include "company/comun/vistas/MiniaturaAdjuntoEmp.h"

#include "media/imagenes/TaImagenRemota.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QPointer>
#include <QUrl>

bool MiniaturaAdjuntoEmp::conMiniatura(const AdjuntoEmp &a)
{
    const QString t = a.url.trimmed();
    // Strict parsing refuses an address with a space inside it; spaces at its ends are already
    // trimmed, as the constructor does too.
    return a.familia() == TipoMedio::imagen && !t.isEmpty() && QUrl(t, QUrl::StrictMode).isValid();
}

MiniaturaAdjuntoEmp::MiniaturaAdjuntoEmp(const AdjuntoEmp &a, QWidget *parent, TaCacheImagenes *cache, TaTuberiaImagen *tuberia)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("empMiniaturaAdjunto"));
    setFixedSize(kLado, kLado);
    setAttribute(Qt::WA_TransparentForMouseEvents);   // the row takes the clicks
    m_respaldo = new TaIconoCuadro(a.icono(), TaColor::marca(), kLado, TaIconoCuadroTono::tinte);
    TaImagenRemota::Opciones o;
    o.modo = TaImagenRemota::Modo::Llenar;
    o.tamano = QSize(kLado, kLado);
    o.porCaja = true;
    o.radio = kRadio;
    QPointer<MiniaturaAdjuntoEmp> yo(this);
    o.alCargar = [yo](QSize recibido) {
        // The load can finish after this widget is destroyed.
        if (!yo)
            return;
        // Stored before the signal, so a slot on cargada reads the new size.
        yo->m_recibido = recibido;
        emit yo->cargada();
    };
    m_imagen = new TaImagenRemota(QUrl(a.url.trimmed(), QUrl::StrictMode), o, m_respaldo, this, cache, tuberia);
    m_imagen->setAccessibleName(a.nombre);
}

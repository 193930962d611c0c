/*
 * Hands a link to the desktop when the URL filter assigns it to the system, and otherwise explains
 * the refusal in a warning box. The box is opened without waiting for an answer, so abrirEnlace
 * returns while it is still on screen.
 */
#include "media/TaAvisoAperturaBloqueada.h"

#include "media/TaFiltroURL.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace TaAvisoAperturaBloqueada {

QMessageBox *mostrar(const QString &titulo, const QString &detalle, QWidget *padre)
{
    auto *aviso = new QMessageBox(QMessageBox::Warning, titulo, titulo, QMessageBox::NoButton, padre);
    aviso->setInformativeText(detalle);
    aviso->addButton(QStringLiteral("Entendido"), QMessageBox::AcceptRole);
    // The box deletes itself once closed: callers must not delete it, nor use the returned pointer
    // after that.
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setWindowModality(padre ? Qt::WindowModal : Qt::ApplicationModal);
    aviso->open();
    return aviso;
}

QString detalleEnlace(const QUrl &url)
{
    // The scheme as written: QUrl lower-cases it, so read it from the original text.
    const QString texto = url.toString(QUrl::FullyEncoded);
    const qsizetype dosPuntos = texto.indexOf(u':');
    const QString tipo = url.scheme().isEmpty() || dosPuntos <= 0
        ? QStringLiteral("sin tipo")
        : QStringLiteral("«") + texto.left(dosPuntos) + QStringLiteral(":»");
    return QStringLiteral("Tandelo solo abre páginas web (https). Este enlace es de otro tipo (") + tipo
        + QStringLiteral(").");
}

QMessageBox *enlace(const QUrl &url, QWidget *padre)
{
    return mostrar(QString::fromUtf8(kTituloEnlace), detalleEnlace(url), padre);
}

bool abrirEnlace(const QUrl &url, QWidget *padre)
{
    if (TaFiltroURL::decidirEnlace(url) == TaFiltroURL::Enlace::Sistema)
        return QDesktopServices::openUrl(url);
    enlace(url, padre);
    return false;
}

} // namespace TaAvisoAperturaBloqueada

/*
 * Builds the message boxes about opening links and files, and routes links through one filter.
 * abrirEnlace asks TaFiltroURL and either passes the address to the desktop or ends in mostrar;
 * abrirEnlaceDudoso puts a question before that same path, so a confirmed link is still filtered.
 * The boxes are shown with open(), which returns at once, so a choice arrives later by signal.
 */
#include "media/visor/TaAvisoAperturaBloqueada.h"

#include "media/visor/TaFiltroURL.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace TaAvisoAperturaBloqueada {

// The returned pointer is valid only until the box closes, because closing deletes it.
QMessageBox *mostrar(const QString &titulo, const QString &detalle, QWidget *padre)
{
    // The title is given twice: once for the window and once as the main text.
    auto *aviso = new QMessageBox(QMessageBox::Warning, titulo, titulo, QMessageBox::NoButton, padre);
    aviso->setInformativeText(detalle);
    aviso->addButton(QStringLiteral("Entendido"), QMessageBox::AcceptRole);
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
    // The address opened is the one correoLimpio returns, not the url as received.
    if (TaFiltroURL::decidirEnlace(url) == TaFiltroURL::Enlace::Sistema)
        return QDesktopServices::openUrl(TaFiltroURL::correoLimpio(url));
    enlace(url, padre);
    return false;
}

QMessageBox *abrirEnlaceDudoso(const QUrl &url, QWidget *padre)
{
    const QString titulo = QString::fromUtf8(kTituloEnlaceDudoso);
    auto *pregunta = new QMessageBox(QMessageBox::Warning, titulo, titulo, QMessageBox::NoButton, padre);
    QString host = url.host(QUrl::FullyDecoded);
    // One character outside ASCII is enough to show the encoded form of the whole host:
    // "españa.com" is shown as "xn--espaa-rta.com".
    for (const QChar c : std::as_const(host))
        if (c.unicode() >= 0x80) {
            host = url.host(QUrl::FullyEncoded); // never a look-alike of another address
            break;
        }
    pregunta->setInformativeText(
        QStringLiteral("Su texto muestra una dirección, pero lleva a %1.")
            .arg(host.isEmpty() ? url.toString(QUrl::FullyEncoded).left(300) : host));
    QPushButton *abrir = pregunta->addButton(QStringLiteral("Abrir"), QMessageBox::AcceptRole);
    pregunta->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    pregunta->setDefaultButton(QMessageBox::Cancel);
    pregunta->setAttribute(Qt::WA_DeleteOnClose);
    pregunta->setWindowModality(padre ? Qt::WindowModal : Qt::ApplicationModal);
    // The question is a child of padre and also the connection's context, so this lambda cannot
    // run after padre is destroyed.
    QObject::connect(pregunta, &QMessageBox::buttonClicked, pregunta, [url, padre, abrir](QAbstractButton *b) {
        if (b == abrir)
            abrirEnlace(url, padre);
    });
    pregunta->open();
    return pregunta;
}

} // namespace TaAvisoAperturaBloqueada

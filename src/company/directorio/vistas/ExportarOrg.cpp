/*
 * Turns an org chart into things that can leave the board: an outline built by recursion, a file
 * name, and a picture drawn on QtConcurrent's thread pool that can then be encoded as PNG bytes.
 */
#include "company/directorio/vistas/ExportarOrg.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
void lineas(const NodoOrg &n, int nivel, QStringList &out)
{
    out << QString(nivel * 4, QLatin1Char(' ')) + QStringLiteral("• ") + n.miembro.nombre + QStringLiteral(" — ") +
               (n.miembro.puesto.isEmpty() ? QStringLiteral("Sin puesto") : n.miembro.puesto);
    for (const NodoOrg &h : n.hijos)
        lineas(h, nivel + 1, out);
}
} // namespace

QString ExportarOrg::texto(const ArbolOrg &arbol)
{
    QStringList out;
    for (const NodoOrg &n : arbol.raices)
        lineas(n, 0, out);
    return out.isEmpty() ? QStringLiteral("Sin estructura todavía.") : out.join(QLatin1Char('\n'));
}

QString ExportarOrg::nombreArchivo(const QString &empresa)
{
    QString n = QStringLiteral("Organigrama ") + empresa;
    n.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    return n.trimmed();
}

QFuture<QImage> ExportarOrg::imagen(std::shared_ptr<const DisposicionOrg> d, EstiloOrg estilo, QString miUid)
{
    // The pointer, the colours and the uid are moved into the job, which thereby keeps the layout
    // alive after the caller lets go of its own. A null layout gives a null image, for which png
    // returns empty bytes.
    return QtConcurrent::run([d = std::move(d), e = std::move(estilo), yo = std::move(miUid)] {
        return d ? PinturaOrg::imagen(*d, e, yo) : QImage();
    });
}

QByteArray ExportarOrg::png(const QImage &imagen)
{
    QByteArray bytes;
    if (imagen.isNull())
        return bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (!imagen.save(&b, "PNG"))
        return {};
    return bytes;
}

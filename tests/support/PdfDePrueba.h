#pragma once
// A PDF written by hand, with link annotations (QPdfWriter cannot make links). Pages are
// 300 × 400 points; each rectangle is filled in its colour and may carry a link: a web
// address (/URI), a jump to a page (/Dest), or a launch action (/Launch, which the viewer must
// ignore). The cross-reference table has the exact offsets.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <algorithm>

struct RectPdfDePrueba {
    QRectF rect;            // in PDF points, origin at the bottom left
    QColor color;
    QByteArray uri;         // a /URI action when not empty
    int destino = -1;       // a /Dest to this page (from 0) when >= 0
    QByteArray lanzar;      // a /Launch action when not empty
};

inline QByteArray pdfConEnlaces(const QList<QList<RectPdfDePrueba>> &paginas)
{
    // Objects: 1 catalog, 2 pages, then per page: page, content, and one per link.
    QList<QByteArray> objetos(2);
    QList<int> numeroPagina;
    int siguiente = 3;
    for (const auto &p : paginas) {
        numeroPagina << siguiente;
        siguiente += 2 + int(std::count_if(p.begin(), p.end(), [](const RectPdfDePrueba &r) {
                         return !r.uri.isEmpty() || r.destino >= 0 || !r.lanzar.isEmpty();
                     }));
    }
    const auto n = [](double v) { return QByteArray::number(v, 'f', 2); };
    QByteArray kids;
    for (int num : numeroPagina)
        kids += QByteArray::number(num) + " 0 R ";
    objetos[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objetos[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(paginas.size()) + " >>";
    for (int i = 0; i < paginas.size(); ++i) {
        QByteArray contenido;
        QByteArray anotaciones;
        int numero = numeroPagina[i] + 2;
        QList<QByteArray> enlaces;
        for (const RectPdfDePrueba &r : paginas[i]) {
            contenido += n(r.color.redF()) + " " + n(r.color.greenF()) + " " + n(r.color.blueF()) + " rg "
                + n(r.rect.x()) + " " + n(r.rect.y()) + " " + n(r.rect.width()) + " " + n(r.rect.height()) + " re f\n";
            QByteArray accion;
            if (!r.uri.isEmpty())
                accion = "/A << /S /URI /URI (" + r.uri + ") >>";
            else if (r.destino >= 0)
                accion = "/Dest [" + QByteArray::number(numeroPagina[r.destino]) + " 0 R /Fit]";
            else if (!r.lanzar.isEmpty())
                accion = "/A << /S /Launch /F (" + r.lanzar + ") >>";
            else
                continue;
            enlaces << "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + n(r.rect.left()) + " "
                    + n(r.rect.top()) + " " + n(r.rect.right()) + " " + n(r.rect.bottom()) + "] " + accion + " >>";
            anotaciones += QByteArray::number(numero++) + " 0 R ";
        }
        objetos << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents "
                + QByteArray::number(numeroPagina[i] + 1) + " 0 R /Annots [" + anotaciones + "] >>";
        objetos << "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido + "endstream";
        objetos << enlaces;
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (int i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A PDF of 238 bytes whose page tree lists itself as its own page: Qt Pdf's engine never
// finishes loading it.
inline QByteArray pdfConArbolCiclico()
{
    const QList<QByteArray> objetos = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (int i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

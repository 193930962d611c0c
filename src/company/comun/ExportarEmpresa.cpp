/*
 * Builds a contact card as bytes and hands it, or a plain text, to TaArchivoCompartido to be
 * written for sharing. Each card value is escaped first and then passed to linea, which encodes,
 * folds and ends the line; folding has to come last because it counts the escaped octets. Naming,
 * folder and writing stay with TaArchivoCompartido, whose result is returned unchanged.
 */
#include "company/comun/ExportarEmpresa.h"

#include "media/visor/TaArchivoCompartido.h"

namespace ExportarEmpresa {

namespace {

// One content line, folded: no line longer than 75 octets, never inside a UTF-8 sequence.
void linea(QByteArray &salida, const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    int tope = 75;
    qsizetype i = 0;
    // 160 ASCII octets go out as 75, 74 and 11, the last two behind a space. More than `tope`
    // octets remain here, so utf8[corte] is in range.
    while (utf8.size() - i > tope) {
        qsizetype corte = i + tope;
        while (corte > i && (quint8(utf8[corte]) & 0xC0) == 0x80)
            --corte;
        salida += utf8.mid(i, corte - i);
        salida += "\r\n ";
        i = corte;
        tope = 74;   // the leading space counts
    }
    salida += utf8.mid(i);
    salida += "\r\n";
}

} // namespace

QString nombreArchivo(const QString &nombre) { return TaArchivoCompartido::nombreArchivo(nombre); }

QString escaparVCard(const QString &valor)
{
    // One pass over the input, so the backslash written for a line break is not escaped again.
    QString r;
    r.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            r += QLatin1Char('\\');
            r += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF counts as one break, so its LF is skipped.
            if (i + 1 < valor.size() && valor.at(i + 1) == QLatin1Char('\n'))
                ++i;
            r += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            r += QStringLiteral("\\n");
        } else {
            r += c;
        }
    }
    return r;
}

QByteArray vCard(const QString &nombre, const QString &puesto, const QString &empresa, const QString &email,
                 const QString &telefono)
{
    // "Ana María López" gives "Ana" and "María López"; repeated spaces collapse. A name of spaces
    // alone has no pieces and is kept whole as the given name.
    const QStringList piezas = nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString dado = piezas.isEmpty() ? nombre : piezas.front();
    const QString familia = piezas.size() > 1 ? piezas.mid(1).join(QLatin1Char(' ')) : QString();
    const QString completo = familia.isEmpty() ? dado : dado + QLatin1Char(' ') + familia;
    QByteArray s;
    linea(s, QStringLiteral("BEGIN:VCARD"));
    linea(s, QStringLiteral("VERSION:3.0"));
    // Both texts go in through one arg call, so a "%2" inside the family name is not taken for a
    // placeholder.
    linea(s, QStringLiteral("N:%1;%2;;;").arg(escaparVCard(familia), escaparVCard(dado)));
    linea(s, QStringLiteral("FN:") + escaparVCard(completo));
    if (!empresa.isEmpty())
        linea(s, QStringLiteral("ORG:") + escaparVCard(empresa));
    if (!puesto.isEmpty())
        linea(s, QStringLiteral("TITLE:") + escaparVCard(puesto));
    if (!email.isEmpty())
        linea(s, QStringLiteral("EMAIL;TYPE=INTERNET,WORK:") + escaparVCard(email));
    if (!telefono.isEmpty())
        linea(s, QStringLiteral("TEL;TYPE=MAIN,VOICE:") + escaparVCard(telefono));
    linea(s, QStringLiteral("END:VCARD"));
    return s;
}

QString carpetaExportes() { return TaArchivoCompartido::carpeta(); }

std::optional<QString> archivoTemporal(const QString &texto, const QString &nombre, const QString &extension)
{
    return TaArchivoCompartido::escribir(nombre, extension, texto.toUtf8());
}

std::optional<QString> vCardTemporal(const QString &nombre, const QString &puesto, const QString &empresa,
                                     const QString &email, const QString &telefono)
{
    return TaArchivoCompartido::escribir(nombre, QStringLiteral("vcf"), vCard(nombre, puesto, empresa, email, telefono));
}

} // namespace ExportarEmpresa

/*
 * Lays out, draws and hit-tests one row of the message list. medir, pintar and zona all go through
 * disponer, which returns the kept layout for the row or has calcular build it, so what is drawn
 * and what is clicked come from the same rectangles. Those are relative to the row's top-left
 * corner: pintar moves the painter there and zona subtracts it from the point. The highlight, the
 * upload's progress and the colours are read from the row at paint time.
 */
#include "chat/conversacion/TaPintorSencillo.h"
#include "model/chats/FechasChat.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace {
const QFont &fuenteTexto()
{
    static const QFont f = TaPintura::fuente(13);
    return f;
}
const QFont &fuenteAutor()
{
    static const QFont f = TaPintura::fuente(11, QFont::DemiBold);
    return f;
}
const QFont &fuentePie()
{
    static const QFont f = TaPintura::fuente(10);
    return f;
}
// Key "k7", revision 3 and width 400 give "k7#3#400". A change to anything calcular reads from the
// row, such as the text or the receipt, must come with a new revision, or the old layout is used
// again.
QString claveMemo(const TaFilaMensaje &f, int ancho)
{
    return f.clave + QLatin1Char('#') + QString::number(f.revision) + QLatin1Char('#') + QString::number(ancho);
}
// The deleted case comes first, so a deleted message shows the notice even when it still carries
// its text.
QString textoDeMensaje(const Mensaje &m)
{
    if (m.eliminado)
        return QStringLiteral("Se eliminó este mensaje");
    if (!m.texto.isEmpty())
        return m.texto;
    return m.resumen();
}
} // namespace

// A row of the user's own without a timestamp carries the receipt alone; another person's carries
// no time. A deleted message is not marked "editado".
QString TaPintorSencillo::textoPie(const TaFilaMensaje &f)
{
    const Mensaje &m = f.mensaje;
    const QString hora = m.ts ? fmtHoraMensaje(*m.ts) : QString();
    QString pie = f.mio ? (hora.isEmpty() ? textoRecibo(f.envio) : hora + QStringLiteral("  ") + textoRecibo(f.envio))
                        : hora;
    if (m.editado && !m.eliminado)
        pie = QStringLiteral("editado  ") + pie;
    return pie;
}

// w = 1000 gives 700, held to 560; w = 300 gives 210, raised to 280, then cut to 300 - 24 = 276.
// The floor of 60 is applied last, so w = 70 gives 60 and not 46.
int TaPintorSencillo::anchoBurbuja(int w)
{
    const int base = std::clamp(int(std::lround(0.7 * w)), 280, 560);
    return std::max(60, std::min(base, w - int(2 * kMargen)));
}

QString TaPintorSencillo::textoRecibo(TaEstadoEnvio envio)
{
    switch (envio) {
    case TaEstadoEnvio::enviando:
        return QStringLiteral("Enviando…");
    case TaEstadoEnvio::fallido:
        return QStringLiteral("No enviado · Reintentar");
    case TaEstadoEnvio::confirmado:
        break;
    }
    return QStringLiteral("✓");
}

TaPintorSencillo::Disposicion TaPintorSencillo::calcular(const TaFilaMensaje &f, int ancho) const
{
    Disposicion d;
    const int margen = int(kMargen);
    switch (f.tipo) {
    case TaFilaMensaje::Tipo::separadorDia:
    case TaFilaMensaje::Tipo::divisorNoLeidos: {
        d.texto = QStaticText(f.detalle.isEmpty() ? f.texto : f.texto + QChar(QChar::LineSeparator) + f.detalle);
        d.texto.setTextFormat(Qt::PlainText);
        d.texto.prepare({}, fuentePie());
        const QSizeF t = d.texto.size();
        const int alto = int(std::ceil(t.height())) + 10;
        // For a row 400 wide and a text 100 wide, left is 150 - 10 = 140 and the width 120, which
        // centres the pill. The 8 above it is matched below by the 16 added to the row's height.
        d.burbuja = QRect(int((ancho - t.width()) / 2) - 10, 8, int(std::ceil(t.width())) + 20, alto);
        d.posTexto = d.burbuja.topLeft() + QPoint(10, 5);
        d.tamano = QSize(ancho, alto + 16);
        return d;
    }
    case TaFilaMensaje::Tipo::subida: {
        const int w = anchoBurbuja(ancho);
        // The file's thumbnail, when it has one, as a 44-pixel square before the name.
        const int mini = f.miniatura.isNull() ? 0 : 44 + kRelleno;
        d.texto = QStaticText(f.texto);
        d.texto.setTextFormat(Qt::PlainText);
        d.texto.setTextWidth(w - 2 * kRelleno - mini);
        d.texto.prepare({}, fuenteTexto());
        const int altoTexto = int(std::ceil(d.texto.size().height()));
        // The 10 added to the text height makes room for the progress bar, which is kept in hora.
        // A name 18 high gives 18 + 10 + 16 = 44 without a thumbnail; with one, the square's 44
        // wins and the bubble is 60 high.
        d.burbuja = QRect(ancho - margen - w, 4, w, std::max(altoTexto + 10, mini ? 44 : 0) + 2 * kRelleno);
        if (mini)
            d.miniatura = QRect(d.burbuja.left() + kRelleno, d.burbuja.top() + kRelleno, 44, 44);
        d.posTexto = d.burbuja.topLeft() + QPoint(kRelleno + mini, kRelleno);
        d.hora = QRect(d.burbuja.left() + kRelleno + mini, d.burbuja.bottom() - kRelleno - 4, w - 2 * kRelleno - mini, 4);
        d.tamano = QSize(ancho, d.burbuja.height() + 8);
        return d;
    }
    case TaFilaMensaje::Tipo::mensaje:
        break;
    }
    const int maxW = anchoBurbuja(ancho);
    const int interior = maxW - 2 * kRelleno;
    const Mensaje &m = f.mensaje;
    const bool conAutor = f.inicioRacha && !f.mio && !m.autorNombre.isEmpty();
    int wContenido = 0;
    // y runs down the bubble from its top padding. Positions are relative to the bubble until its
    // place in the row is known, near the end.
    int y = kRelleno;
    if (conAutor) {
        d.autor = QStaticText(m.autorNombre);
        d.autor.setTextFormat(Qt::PlainText);
        d.autor.prepare({}, fuenteAutor());
        const QSizeF a = QFontMetricsF(fuenteAutor()).size(Qt::TextSingleLine, m.autorNombre);
        wContenido = int(std::ceil(std::min<qreal>(a.width(), interior)));
        d.posAutor = QPoint(kRelleno, y);
        y += int(std::ceil(a.height())) + 2;
    }
    const QString texto = textoDeMensaje(m);
    QFont fuente = fuenteTexto();
    fuente.setItalic(m.eliminado);
    // QTextLayout cannot be copied; the shared pointer lets the whole Disposicion be stored by
    // value in the hash. The cache enabled below keeps the shaped text for later draws.
    d.cuerpo = std::make_shared<QTextLayout>(texto, fuente);
    d.cuerpo->setTextOption(QTextOption(Qt::AlignLeft));
    d.cuerpo->setCacheEnabled(true);
    const qreal alto = TaMotorFormato::envolver(*d.cuerpo, interior);
    qreal anchoLinea = 0;
    // The bubble shrinks to its widest content: with an interior of 264, a longest line of 90 and
    // a footer of 60, it is 90 + 16 = 106 wide.
    for (int i = 0; i < d.cuerpo->lineCount(); ++i)
        anchoLinea = std::max(anchoLinea, d.cuerpo->lineAt(i).naturalTextWidth());
    d.posTexto = QPoint(kRelleno, y);
    wContenido = std::max(wContenido, std::min(interior, int(std::ceil(anchoLinea))));
    y += int(std::ceil(alto)) + 2;
    d.pie = textoPie(f);
    const QFontMetrics fmPie(fuentePie());
    const int wPie = fmPie.horizontalAdvance(d.pie);
    d.pieTexto = QStaticText(d.pie);
    d.pieTexto.setTextFormat(Qt::PlainText);
    d.pieTexto.prepare({}, fuentePie());
    wContenido = std::max(wContenido, std::min(interior, wPie));
    // As wide as the whole content, so the footer can be right-aligned in it and a click anywhere
    // along that line counts as the receipt.
    d.hora = QRect(0, y, wContenido, fmPie.height());
    y += fmPie.height() + kRelleno;
    const int wBurbuja = wContenido + 2 * kRelleno;
    const int x = f.mio ? ancho - margen - wBurbuja : margen;
    // Each row takes half the gap on each side: two rows of one run meet at 1 + 1 = 2, two runs at
    // 4 + 4 = 8.
    const int arriba = f.inicioRacha ? kEspacioEntreRachas / 2 : kEspacioRacha / 2;
    const int abajo = f.finRacha ? kEspacioEntreRachas / 2 : kEspacioRacha / 2;
    d.burbuja = QRect(x, arriba, wBurbuja, y);
    d.posAutor += d.burbuja.topLeft();
    d.posTexto += d.burbuja.topLeft();
    // posAutor and posTexto already had the side padding in x; hora started at 0 and gets it here.
    // Its y has counted the top padding from the start.
    d.hora.translate(d.burbuja.left() + kRelleno, d.burbuja.top());
    d.tamano = QSize(ancho, arriba + y + abajo);
    return d;
}

// The reference points into m_memo: use it before the next call, which may insert or clear.
const TaPintorSencillo::Disposicion &TaPintorSencillo::disponer(const TaFilaMensaje &fila, int ancho) const
{
    const QString clave = claveMemo(fila, ancho);
    auto it = m_memo.constFind(clave);
    if (it != m_memo.constEnd())
        return *it;
    // Emptied before inserting, so the entry returned is not among those thrown away and the hash
    // holds at most 4000. Layouts of a row's older revisions and widths also stay until then.
    if (m_memo.size() >= kMaxDisposiciones)
        m_memo.clear();
    return *m_memo.insert(clave, calcular(fila, ancho));
}

QSize TaPintorSencillo::medir(const TaFilaMensaje &fila, int ancho) const { return disponer(fila, ancho).tamano; }

void TaPintorSencillo::pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                              const QStyleOptionViewItem &opcion) const
{
    (void)opcion;
    const Disposicion &d = disponer(fila, rect.width());
    p.save();
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    switch (fila.tipo) {
    case TaFilaMensaje::Tipo::separadorDia:
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawPath(TaPintura::capsula(d.burbuja));
        p.setPen(TaColor::etiqueta2().actual());
        p.setFont(fuentePie());
        p.drawStaticText(d.posTexto, d.texto);
        break;
    case TaFilaMensaje::Tipo::divisorNoLeidos: {
        const QColor c = TaColor::marca().actual();
        p.setPen(QPen(TaPintura::conOpacidad(c, 0.5), 1));
        const int y = d.burbuja.center().y();
        p.drawLine(QPoint(int(kMargen), y), QPoint(d.burbuja.left() - 4, y));
        p.drawLine(QPoint(d.burbuja.right() + 4, y), QPoint(d.tamano.width() - int(kMargen), y));
        p.setPen(c);
        p.setFont(fuentePie());
        p.drawStaticText(d.posTexto, d.texto);
        break;
    }
    case TaFilaMensaje::Tipo::subida: {
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::superficie().actual());
        p.drawPath(TaPintura::redondeado(d.burbuja, 14));
        if (!d.miniatura.isEmpty() && !fila.miniatura.isNull()) {
            // Filled like a photo: the picture covers the square, centred, rounded corners.
            p.save();
            p.setClipPath(TaPintura::redondeado(d.miniatura, 8), Qt::IntersectClip);
            // Scaled to cover the square: a 200 x 100 picture becomes 88 x 44, is centred, and the
            // clip cuts 22 from each side.
            const QSize cubre = fila.miniatura.size().scaled(d.miniatura.size(), Qt::KeepAspectRatioByExpanding);
            QRect destino(QPoint(), cubre);
            destino.moveCenter(d.miniatura.center());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(destino, fila.miniatura);
            p.restore();
        }
        p.setPen(TaColor::etiqueta().actual());
        p.setFont(fuenteTexto());
        p.drawStaticText(d.posTexto, d.texto);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawPath(TaPintura::capsula(d.hora));
        // Without a progress value just the empty track shows. The clamp keeps the fill inside it:
        // 0.5 of a track 212 wide gives 106, and 1.3 fills it.
        if (fila.progreso) {
            QRect hecho = d.hora;
            hecho.setWidth(int(d.hora.width() * std::clamp(*fila.progreso, 0.0, 1.0)));
            p.setBrush(TaColor::marca().actual());
            p.drawPath(TaPintura::capsula(hecho));
        }
        break;
    }
    case TaFilaMensaje::Tipo::mensaje: {
        const QColor fondo = fila.mio ? TaColor::marca().actual() : TaColor::superficie().actual();
        const QColor tinta = fila.mio ? QColor(Qt::white) : TaColor::etiqueta().actual();
        p.setPen(Qt::NoPen);
        // Painted before the bubble and across the full row, so the bubble stays on top in its own
        // colour.
        if (fila.resaltado) {
            p.setBrush(TaPintura::conOpacidad(TaColor::marca().actual(), 0.18));
            p.drawRect(QRect(QPoint(0, 0), d.tamano));
        }
        p.setBrush(fondo);
        p.drawPath(TaPintura::redondeado(d.burbuja, 14));
        if (!d.autor.text().isEmpty()) {
            p.setPen(TaColor::marca().actual());
            p.setFont(fuenteAutor());
            p.drawStaticText(d.posAutor, d.autor);
        }
        p.setPen(fila.mensaje->eliminado ? TaPintura::conOpacidad(tinta, 0.6) : tinta);
        if (d.cuerpo)
            d.cuerpo->draw(&p, d.posTexto);
        p.setFont(fuentePie());
        p.setPen(fila.envio == TaEstadoEnvio::fallido ? TaColor::rojo().actual() : TaPintura::conOpacidad(tinta, 0.7));
        // QRect::right() is left + width - 1, hence the + 1 to align the footer with the real
        // edge.
        p.drawStaticText(QPointF(d.hora.right() + 1 - d.pieTexto.size().width(), d.hora.top()), d.pieTexto);
        break;
    }
    }
    p.restore();
}

QString TaPintorSencillo::zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const Disposicion &d = disponer(fila, rect.width());
    const QPoint local = punto - rect.topLeft();
    if (!d.burbuja.contains(local))
        return {};
    switch (fila.tipo) {
    case TaFilaMensaje::Tipo::subida:
        return QStringLiteral("subida");
    case TaFilaMensaje::Tipo::mensaje:
        // On a message that did not fail, the same spot falls through and answers "burbuja".
        if (fila.mio && fila.envio == TaEstadoEnvio::fallido && d.hora.contains(local))
            return QStringLiteral("recibo");
        // Everything in the bubble above the text counts as the author line, its top padding
        // included.
        if (!d.autor.text().isEmpty() && local.y() < d.posTexto.y())
            return QStringLiteral("autor");
        return QStringLiteral("burbuja");
    default:
        return {};
    }
}

// The free post card's reading side: the title and caption selected with the mouse and copied,
// and the photo dragged out as its address (TarjetaLibrePost's events call these).
#include "feed/muro/FeedDetalle.h"

#include "feed/FeedVistasImagen.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <cmath>

QList<int> TarjetaLibrePost::trazosSeleccionables() const
{
    QList<int> r;
    for (int i = 0; i < m_d.trazos.size(); ++i)
        if (m_d.trazos.at(i).seleccionable && m_d.trazos.at(i).texto.layout)
            r.append(i);
    return r;
}

int TarjetaLibrePost::trazoTextoEn(QPointF p) const
{
    for (int i : trazosSeleccionables())
        if (m_d.trazos.at(i).rect.contains(p))
            return i;
    return -1;
}

int TarjetaLibrePost::posicionEn(int trazo, QPointF p) const
{
    // The caret nearest the point: its line by height (above the text: the first; below: the
    // last), then the offset whose caret x is closest.
    const TrazoTarjeta &t = m_d.trazos.at(trazo);
    const auto &lineas = t.texto.layout->lineas();
    if (lineas.isEmpty())
        return 0;
    const QPointF q = p - t.rect.topLeft();
    if (q.y() < 0)
        return q.x() < 0 ? 0 : posicionEn(trazo, QPointF(p.x(), t.rect.top() + lineas.first().y + 1));
    int i = int(lineas.size()) - 1;
    for (int k = 0; k < lineas.size(); ++k)
        if (q.y() < lineas.at(k).y + lineas.at(k).alto) {
            i = k;
            break;
        }
    const auto &l = lineas.at(i);
    int fin = l.inicio + l.largo;
    // A line's break is not a place for the caret of the line.
    if (fin > l.inicio && i + 1 < lineas.size())
        --fin;
    int mejor = l.inicio;
    double distancia = 1e18;
    for (int pos = l.inicio; pos <= fin; ++pos) {
        if (pos > l.inicio && pos < fin && t.texto.layout->texto().at(pos).isLowSurrogate())
            continue;
        const double d = std::abs(t.texto.layout->xEn(i, pos) - q.x());
        if (d < distancia) {
            distancia = d;
            mejor = pos;
        }
    }
    return mejor;
}

void TarjetaLibrePost::seleccionar(int trazo, int desde, int hasta)
{
    if (trazo < 0 || !trazosSeleccionables().contains(trazo)) {
        m_selTrazo = -1;
    } else {
        const int largo = int(m_d.trazos.at(trazo).texto.layout->texto().size());
        m_selTrazo = trazo;
        m_ancla = std::clamp(desde, 0, largo);
        m_cursor = std::clamp(hasta, 0, largo);
    }
    update();
}

QString TarjetaLibrePost::textoSeleccionado() const
{
    if (m_selTrazo < 0 || m_ancla == m_cursor)
        return {};
    const QString &s = m_d.trazos.at(m_selTrazo).texto.layout->texto();
    const int a = std::min(m_ancla, m_cursor), b = std::max(m_ancla, m_cursor);
    // A line separator the layout uses stands for a line break in what is copied.
    QString r = s.mid(a, b - a);
    r.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return r;
}

void TarjetaLibrePost::keyPressEvent(QKeyEvent *evento)
{
    if (evento->matches(QKeySequence::Copy) && !textoSeleccionado().isEmpty()) {
        QApplication::clipboard()->setText(textoSeleccionado());
        evento->accept();
        return;
    }
    if (evento->matches(QKeySequence::SelectAll) && m_selTrazo >= 0) {
        seleccionar(m_selTrazo, 0, int(m_d.trazos.at(m_selTrazo).texto.layout->texto().size()));
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

QMimeData *feedMimeFoto(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (url.isEmpty() || !u.isValid() || u.scheme().isEmpty())
        return nullptr;
    auto *m = new QMimeData;
    m->setUrls({u});   // text/uri-list
    m->setText(u.toString(QUrl::FullyEncoded));
    return m;
}

void TarjetaLibrePost::arrastrarFoto()
{
    QMimeData *m = m_post ? feedMimeFoto(m_post->imagenUrl) : nullptr;
    if (!m)
        return;
    if (onArrastreFoto) {
        onArrastreFoto(*m);
        delete m;
        return;
    }
    auto *d = new QDrag(this);
    d->setMimeData(m);
    const QImage foto = FeedImagenCache::enMemoria(m_post->imagenUrl);
    if (!foto.isNull())
        d->setPixmap(QPixmap::fromImage(foto.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    d->exec(Qt::CopyAction | Qt::LinkAction);
}


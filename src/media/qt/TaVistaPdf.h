#pragma once
// The viewer's PDF view: Qt Pdf's page view (pages one under another, fit to the width) with
// the document's links made clickable. The links come from TaEnlacesPdf (read on a worker
// thread and handed over with fijarEnlaces); a click is hit-tested against them: a link to a
// page of the document scrolls to that page, any other goes through the link filter it is given
// (the app's TaAvisoAperturaBloqueada::abrirEnlace, which hands web pages to the browser and
// refuses anything else with its alert). The pointer becomes a hand over a link. GUI thread
// only. Part of the media module (TaMediosQt).
#include "media/visor/TaEnlacesPdf.h"

#include <QPdfView>

class TaVistaPdf : public QPdfView {
    Q_OBJECT
public:
    // `abrirEnlace(url, ventana)`: true when the link went out.
    using AbrirEnlace = bool (*)(const QUrl &, QWidget *);
    explicit TaVistaPdf(AbrirEnlace abrirEnlace, QWidget *parent = nullptr);
    ~TaVistaPdf() override;

    void fijarEnlaces(QList<QList<TaEnlacePdf>> enlaces);
    const QList<QList<TaEnlacePdf>> &enlaces() const { return m_enlaces; }

    // Where page `pagina` is drawn, in viewport coordinates (empty when there is no such page).
    QRectF rectPagina(int pagina) const;
    // The link under a viewport point and its page; null when there is none.
    const TaEnlacePdf *enlaceEn(const QPointF &punto, int *pagina = nullptr) const;
    // Scrolls so that page `pagina` starts at the top.
    void irAPagina(int pagina);
    // What a click on `enlace` does (hit-testing aside): jump, or the link filter.
    void activar(const TaEnlacePdf &enlace);

signals:
    // A web link went to the link filter; `salio` says whether it was handed to the system.
    void enlaceWeb(const QUrl &url, bool salio);
    void saltoAPagina(int pagina);
    // The viewer handed the document's links over.
    void enlacesListos();

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;

private:
    // Page rectangles in document coordinates (before scrolling).
    QList<QRect> disposicion() const;

    AbrirEnlace m_abrirEnlace;
    QList<QList<TaEnlacePdf>> m_enlaces;
    QPointF m_pulsado;
    int m_paginaPulsada = -1;
    const TaEnlacePdf *m_enlacePulsado = nullptr;
};

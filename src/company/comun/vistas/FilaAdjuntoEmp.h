#pragma once
// One attachment of a company record as a compact row: the kind's symbol in the company's accent,
// the name on one line (cut at the end) over its duration or size, the open button ("eye", or
// "arrow.up.right.square" for a link) and, when the caller allows it, the remove button. The
// context menu: "Abrir", "Copiar enlace" and, with removal, "Quitar". A link ("enlace", exactly)
// opens through the link filter (web pages and the system schemes; anything else is refused with
// its alert); every other kind goes to the app's file viewer, which refuses what is not one of the
// app's stored files. Removal asks nothing here: it is the caller's. Where the caller says so, the
// whole row opens it too: on a click (the pointing hand and a highlight under the pointer; dragged,
// the row carries its address when it reads as a URL, and nothing else) or on a double click.
// GUI thread only.
#include "company/comun/AdjuntoEmp.h"

#include <QWidget>

#include <functional>
#include <optional>

class MiniaturaAdjuntoEmp;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QToolButton;
class TaCacheImagenes;
class TaTuberiaImagen;

class FilaAdjuntoEmp : public QWidget {
    Q_OBJECT
public:
    FilaAdjuntoEmp(const AdjuntoEmp &adjunto, std::function<void()> onQuitar = {}, QWidget *parent = nullptr);

    const AdjuntoEmp &adjunto() const { return m_adjunto; }
    QToolButton *botonAbrir() const { return m_abrir; }
    QToolButton *botonQuitar() const { return m_quitar; }   // null without `onQuitar`
    // The name as shown (elided to the row's width).
    QString nombreMostrado() const;
    QLabel *subtitulo() const { return m_subtitulo; }   // null without one
    // The context menu as it is offered.
    QMenu *menu();
    // Offers "Compartir" (the one share menu, with the address) first in the menu, for an address
    // that reads as a URL.
    void setConCompartir(bool con) { m_conCompartir = con; }
    // Offers "Compartir" first in the menu with the stored file itself, for an address of the
    // app's storage: the one share menu, which fetches the file into this user's private folder
    // only when one of its entries is chosen. Any other address gets no such entry.
    void setCompartirArchivo(bool con) { m_compartirArchivo = con; }
    // A picture whose address parses shows as its thumbnail (MiniaturaAdjuntoEmp) in place of the
    // kind's symbol; any other attachment keeps the symbol.
    void mostrarMiniatura(TaCacheImagenes *cache = nullptr, TaTuberiaImagen *tuberia = nullptr);
    MiniaturaAdjuntoEmp *miniatura() const { return m_miniatura; }   // null without one
    void abrir();

    // How the row itself opens the attachment besides its button: not at all, on a click anywhere
    // on it (and dragged, it carries its address), or on a double click anywhere on it.
    enum class Pulsacion { boton, clic, dobleClic };
    void setPulsacion(Pulsacion p);
    Pulsacion pulsacion() const { return m_pulsacion; }
    bool resaltada() const { return m_resaltada; }
    // What a drag of the row carries: the address as a URL and as text when it reads as a URL;
    // null otherwise (the row is then not dragged). The caller owns it.
    QMimeData *datosArrastre() const;
    // Runs the drag of `datos` from `fila` (the platform's; tests replace it). Takes `datos`.
    static std::function<void(FilaAdjuntoEmp &fila, QMimeData *datos)> &arrastrar();

    // Where files and links go (the file viewer and the link filter; tests replace them).
    static std::function<void(const QString &url, const QString &nombre)> &abridorArchivo();
    static std::function<void(const QString &url)> &abridorEnlace();
    // Opens an evidence's address: a file of the app's storage in its viewer, any other link
    // through the link filter.
    static void abrirEvidencia(const QString &url);

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    void quitar();
    void copiar();
    void agregarCompartir(QMenu *menu);
    void pintarIconos();
    void elidir();
    AdjuntoEmp m_adjunto;
    std::function<void()> m_onQuitar;
    QHBoxLayout *m_fila = nullptr;
    QLabel *m_icono = nullptr;
    MiniaturaAdjuntoEmp *m_miniatura = nullptr;
    QLabel *m_nombre = nullptr;
    QLabel *m_subtitulo = nullptr;
    QToolButton *m_abrir = nullptr;
    QToolButton *m_quitar = nullptr;
    QMenu *m_menu = nullptr;
    bool m_conCompartir = false;
    bool m_compartirArchivo = false;
    Pulsacion m_pulsacion = Pulsacion::boton;
    bool m_resaltada = false;
    std::optional<QPoint> m_pulsada;   // where the left button went down on the row, while it is held
};

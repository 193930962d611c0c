#pragma once
// The chat background choices of the appearance pane: the preview tile (AjustesMiniChat: the very
// wallpaper the chats draw, or the member's own photo, under two mock bubbles, with the selection
// border, the check mark and the focus ring), the cell of one preset (AjustesCeldaFondo: tile and
// name; its menu uses it or copies its name) and the cell of the member's own photo
// (AjustesCeldaFondoFoto: inert and dimmed while there is no photo, which this app does not
// upload). Cells change nothing themselves: a click runs the action they are given. GUI thread only.
#include "settings/piezas/AjustesAyudas.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class AjustesImagenRemota;
class QLabel;

// A photo address that counts as none: empty once spaces and tabs are trimmed.
bool ajustesFotoVacia(const QString &url);

class AjustesMiniChat : public QWidget {
    Q_OBJECT
public:
    AjustesMiniChat(const std::optional<QString> &preset, const std::optional<QString> &marcaDeAgua,
                    const std::optional<QString> &foto, QWidget *parent = nullptr);
    void setEstado(bool seleccionado, bool hover, bool enfocado);
    bool seleccionado() const { return m_seleccionado; }
    bool hover() const { return m_hover; }
    bool enfocado() const { return m_enfocado; }
    // The border as drawn: its width and colour.
    double anchoBorde() const;
    QColor colorBorde() const;
    AjustesImagenRemota *foto() const { return m_foto; }
    QSize sizeHint() const override { return {124, 84}; }
    QSize minimumSizeHint() const override { return {60, 84}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    std::optional<QString> m_preset;
    std::optional<QString> m_marca;
    AjustesImagenRemota *m_foto = nullptr;
    bool m_seleccionado = false;
    bool m_hover = false;
    bool m_enfocado = false;
};

// What both cells share: the tile over a caption, hover and focus followed, a click running onTap.
class AjustesCeldaBase : public QAbstractButton {
    Q_OBJECT
public:
    AjustesMiniChat *tile() const { return m_tile; }
    QLabel *titulo() const { return m_titulo; }
    bool seleccionadoCelda() const { return m_seleccionado; }

protected:
    AjustesCeldaBase(AjustesMiniChat *tile, const QString &titulo, bool seleccionado, bool unaLinea,
                     std::function<void()> onTap, QWidget *parent);
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void seguir();
    std::function<void()> m_onTap;
    AjustesMiniChat *m_tile;
    QLabel *m_titulo;
    QString m_texto;
    bool m_seleccionado;
    bool m_unaLinea;
    bool m_hover = false;
};

class AjustesCeldaFondo : public AjustesCeldaBase {
    Q_OBJECT
public:
    AjustesCeldaFondo(const AjustesFondo &fondo, bool seleccionado, std::function<void()> onTap, QWidget *parent = nullptr);
    const AjustesFondo &fondo() const { return m_fondo; }
    QList<QAction *> acciones(QObject *padre);

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    AjustesFondo m_fondo;
};

class AjustesCeldaFondoFoto : public AjustesCeldaBase {
    Q_OBJECT
public:
    AjustesCeldaFondoFoto(const QString &fotoUrl, bool seleccionado, std::function<void()> onTap, QWidget *parent = nullptr);
    bool vacia() const { return m_vacia; }

private:
    bool m_vacia;
};

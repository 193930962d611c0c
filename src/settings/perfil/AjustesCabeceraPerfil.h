#pragma once
// The profile pane's header card, on the company's brand background: the avatar (68, ringed; a click
// changes the photo, an image file dropped on it opens the photo sheet with that file, a dashed ring
// while a drag is over it), the name as last saved ("Sin nombre" when blank) with the
// "Administrador" and "Espacio personal" chips, the position and area, the @ and the sign-in e-mail
// (selectable), the menu "Foto y @usuario" (Cambiar foto…, Quitar foto, Cambiar @usuario…, Copiar
// @usuario) and the availability status pill. It writes nothing but the store's "Quitar foto"; the
// sheets are the pane's. GUI thread only.
#include "settings/piezas/AjustesBuscador.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class AjustesAvatar;
class TaPastillaEstado;
class AjustesStore;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// The avatar that takes a click and a dropped picture.
class AjustesAvatarSoltable : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLado = 68;
    explicit AjustesAvatarSoltable(QWidget *parent = nullptr);
    void fijar(const QString &fotoUrl, const QString &nombre);
    AjustesAvatar *avatar() const { return m_avatar; }
    // A drag is over it (the dashed ring shows).
    bool soltando() const { return m_soltando; }
    QWidget *anillo() const { return m_anillo; }
    // The file a drop of these addresses hands on: the first local file, when it is a picture.
    static std::optional<QString> archivoDeImagen(const QList<QUrl> &urls);
    // A picture file was dropped.
    std::function<void(QString)> alSoltar;
    QSize sizeHint() const override { return {kLado, kLado}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    void ponerSoltando(bool si);
    AjustesAvatar *m_avatar = nullptr;
    QWidget *m_anillo = nullptr;
    QString m_fotoUrl, m_nombre;
    bool m_hecho = false;
    bool m_soltando = false;
};

class AjustesCabeceraPerfil : public AjustesFondoMarca {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(std::optional<QString>)> abrirFoto;   // with the dropped file, if any
        std::function<void()> abrirHandle;
        std::function<void()> abrirEstado;
    };
    AjustesCabeceraPerfil(AjustesStore &store, Acciones acciones, QWidget *parent = nullptr);

    AjustesAvatarSoltable *avatar() const { return m_avatar; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QLabel *identidad() const { return m_identidad; }
    // The chips shown now, in order.
    QStringList chips() const;
    QToolButton *botonMenu() const { return m_botonMenu; }
    TaPastillaEstado *pastilla() const { return m_pastilla; }
    // The menu as it would open now (owned by `padre`); `llenarMenu` fills a given one afresh.
    QMenu *construirMenu(QWidget *padre);
    void llenarMenu(QMenu *menu);

    // Position and area, each kept when not blank (spaces and tabs), joined by " · ".
    static QString textoSubtitulo(const QString &puesto, const QString &area);
    void refrescar();
    // Whether the chips stand on a line of their own under the name (the name's line too narrow).
    bool chipsDebajo() const;
    // Whether, under the name, they stand one to a line (not even the two fit side by side).
    bool chipsApilados() const;
    // The least the card can be laid out in: the chips one to a line, whatever they do now, so that
    // where they stand never widens what holds the card.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void colocarChips();
    AjustesStore &m_store;
    Acciones m_acciones;
    AjustesAvatarSoltable *m_avatar;
    QLabel *m_nombre;
    QHBoxLayout *m_fila;   // the avatar, the texts and the menu's button
    QHBoxLayout *m_lineaNombre;
    QBoxLayout *m_lineaChips;   // the chips when the name's line has no room for them
    QList<QLabel *> m_chips;
    QLabel *m_subtitulo;
    QLabel *m_identidad;
    QToolButton *m_botonMenu;
    TaPastillaEstado *m_pastilla;
};

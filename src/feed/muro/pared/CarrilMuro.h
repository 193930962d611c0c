#pragma once
// The wall's side rail, in the feed's detail column while the wall shows and no post is chosen:
// the hint ("Elige una publicación"), today's birthdays and work anniversaries ("Hoy celebramos",
// each with its congratulate button and a menu to copy the name) and the shortcuts ("Accesos":
// "Guardados (N)", which switches the wall to the saved posts and back). It writes nothing of its
// own: a congratulation goes through the congratulations store, the shortcut through the feed
// model, and "Copiar nombre" to the clipboard. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class FeedAvataresApilados;
class FeedCabeceraSeccion;
class FeedModelo;
class QLabel;
class QMenu;
class QVBoxLayout;
struct FeedCelebracion;

// The header's detail: "" for none, "1 persona", "3 personas".
QString feedDetalleCelebraciones(qsizetype n);

// The congratulate button of a celebration: "🎉 Felicitar", or "Felicitado" once I did (a second
// press withdraws it), with the first three who congratulated beside it and their names, in the
// feed's one name order, in its tooltip. Disabled on my own celebration and without a user.
class FeedBotonFelicitar : public QWidget {
    Q_OBJECT
public:
    FeedBotonFelicitar(FeedModelo &m, const QString &clave, const QString &tipo, const QString &uid,
                       QWidget *parent = nullptr);
    QPushButton *boton() const { return m_boton; }
    FeedAvataresApilados *quienes() const { return m_quienes; }
    // Follows the congratulations store.
    void refrescar();

private:
    FeedModelo &m_modelo;
    QString m_clave, m_tipo, m_uid;
    QPushButton *m_boton;
    FeedAvataresApilados *m_quienes;
};

// A shortcut row: the symbol on its tinted tile, the title, the chevron; the whole row is the
// button, washed while the pointer is over it.
class FeedFilaAcceso : public QPushButton {
    Q_OBJECT
public:
    FeedFilaAcceso(const QString &titulo, const QString &icono, TaColor color, const QString &ayuda,
                   std::function<void()> accion, QWidget *parent = nullptr);
    void fijarTitulo(const QString &titulo);
    QString titulo() const { return m_titulo; }
    bool dentro() const { return m_dentro; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    void pintarFila();

    QString m_titulo, m_icono;
    TaColor m_color;
    bool m_dentro = false;
    // Painted at every paint of the row (the pointer over it, the count changing).
    TaIconos::Retenido m_simbolo, m_chevron;
};

// One celebration's card: avatar, name and reason, the congratulate button; its menu (right click,
// or the accessible action "Opciones de …") shows the reason and "Copiar nombre".
class FeedTarjetaCelebracion : public QWidget {
    Q_OBJECT
public:
    FeedTarjetaCelebracion(FeedModelo &m, const FeedCelebracion &c, QWidget *parent = nullptr);
    const QString &id() const { return m_id; }
    FeedBotonFelicitar *felicitar() const { return m_felicitar; }
    // The menu as it opens (deleted with the card).
    QMenu *menu();

protected:
    void contextMenuEvent(class QContextMenuEvent *evento) override;

private:
    QString m_id, m_nombre, m_motivo;
    FeedBotonFelicitar *m_felicitar;
    QMenu *m_menu = nullptr;
};

class FeedCarrilLateral : public QScrollArea {
    Q_OBJECT
public:
    explicit FeedCarrilLateral(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    QWidget *pista() const { return m_pista; }
    // The celebrations' section (hidden when the directory has loaded and nobody celebrates).
    QWidget *seccionCelebraciones() const { return m_celebraciones; }
    FeedCabeceraSeccion *cabeceraCelebraciones() const { return m_cabCelebraciones; }
    QWidget *cargando() const { return m_cargando; }
    QList<FeedTarjetaCelebracion *> tarjetas() const { return m_tarjetas; }
    FeedFilaAcceso *guardados() const { return m_guardados; }

private:
    FeedModelo &m_modelo;
    QWidget *m_pista;
    QWidget *m_celebraciones;
    FeedCabeceraSeccion *m_cabCelebraciones;
    QWidget *m_cargando;
    QVBoxLayout *m_listaCelebraciones;
    QList<FeedTarjetaCelebracion *> m_tarjetas;
    QStringList m_ids;   // the cards' celebrations, in order, with their names and reasons
    FeedFilaAcceso *m_guardados;
};

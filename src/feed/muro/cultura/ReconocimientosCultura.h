#pragma once
// The culture view's last section: the twelve most recent recognitions of the wall, each a card
// that slides ("Ver en el Muro" on its left; "Eliminar", "Reportar" on its right where they apply)
// and carries the same entries as its menu; the heading's "Reconocer" opens the recognition
// composer. Every action but copying goes back to the wall through the feed model. Twelve rows
// at most: widget rows. GUI thread only.
#include "feed/FeedPost.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QList>
#include <QWidget>

class FeedBotonFelicitar;
class FeedCabeceraSeccion;
class FeedModelo;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TaTarjeta;

// What a member may do to a recognition: delete it (his own, or with `moderarMuro`), report it
// (another's, with an author).
struct FeedDerechosReconocimiento {
    bool propia = false, eliminar = false, reportar = false;
};
FeedDerechosReconocimiento feedDerechosReconocimiento(const FeedPost &p, const QString &miUid, bool moderar);
// "Se muestran los 12 más recientes de 13. Usa el filtro «Reconocimientos» del Muro para verlos todos."
QString feedNotaReconocimientos(qsizetype total);
inline constexpr int kFeedReconocimientosVisibles = 12;

// One recognition: who is recognised and for what, the message, who gave it, and the congratulate
// button of its own.
class FeedTarjetaReconocimiento : public QWidget {
    Q_OBJECT
public:
    FeedTarjetaReconocimiento(FeedModelo &m, const FeedPost &p, QWidget *parent = nullptr);
    const QString &id() const { return m_id; }
    QLabel *para() const { return m_para; }
    QLabel *mensaje() const { return m_mensaje; }
    QLabel *autor() const { return m_autor; }
    FeedBotonFelicitar *felicitar() const { return m_felicitar; }

private:
    QString m_id;
    QLabel *m_para, *m_tipo, *m_mensaje, *m_autor;
    FeedBotonFelicitar *m_felicitar;
};

class FeedSeccionReconocimientos : public QWidget {
    Q_OBJECT
public:
    explicit FeedSeccionReconocimientos(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QPushButton *reconocer() const { return m_reconocer; }
    QList<TaDeslizarAcciones *> filas() const;
    FeedTarjetaReconocimiento *tarjeta(int i) const;
    QLabel *nota() const { return m_nota; }
    bool vacia() const;
    // The right side's slid actions of a post, "Eliminar" before "Reportar".
    QList<TaAccionDeslizar> accionesReconocimiento(const FeedPost &p);
    // The row's menu: "Ver en el Muro", "Copiar mensaje", then "Eliminar"/"Eliminar (admin)" and
    // "Reportar" where they apply.
    void menuReconocimiento(QMenu *menu, const FeedPost &p);
    // The same entries, without a parent (the row's hold, secondary click and accessibility action).
    QList<QAction *> accionesMenu(const FeedPost &p);

private:
    FeedModelo &m_modelo;
    FeedCabeceraSeccion *m_cabecera;
    QPushButton *m_reconocer;
    TaTarjeta *m_vacio;
    QWidget *m_lista;
    QVBoxLayout *m_filas;
    QLabel *m_nota;
    QString m_clave;
    QList<FeedPost> m_posts;
};

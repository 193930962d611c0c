#pragma once
// The culture view's people sections and their shared pieces: the section card, the loading and
// error cards, the congratulate button of one occasion, the employee of the month (its gold card,
// its menu, its empty card) and today's celebrations. Each section reads the feed model's stores
// when it refreshes and writes only through them. GUI thread only.
#include "theme/color/TaColor.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class FeedBotonFelicitar;
class FeedCabeceraSeccion;
class FeedModelo;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TaErrorFila;
class TaTarjeta;
struct FeedCelebracion;
struct FeedMiembro;

// The card every culture section draws its body on: radius 16, `relleno` inside (12.16 by
// default), the surface unless `fondo` says otherwise, a hairline border, no shadow.
TaTarjeta *feedTarjetaCultura(QWidget *parent, std::optional<TaColor> fondo = std::nullopt, double relleno = 12.16);
// A culture card holding the loading row: the small spinner and `texto` in 12-point grey.
TaTarjeta *feedTarjetaCargandoCultura(const QString &texto, QWidget *parent);
// The culture sections' error card: "No se pudo cargar", `mensaje` and "Reintentar", which runs
// `onReintentar` (the feed's restart), on a card of radius 16 without padding.
TaTarjeta *feedTarjetaErrorCultura(const QString &mensaje, std::function<void()> onReintentar, QWidget *parent);

// The header's count of today's celebrations: "0 personas", "1 persona", "3 personas".
QString feedConteoCelebraciones(qsizetype n);
// The gold card's line of job title and area ("Diseño · Producto", "Producto", empty).
QString feedPuestoYArea(const FeedMiembro &m);

// A person's disc with a ring drawn inside its edge (`aro`, `grosor` wide).
class FeedAvatarAro : public QWidget {
    Q_OBJECT
public:
    FeedAvatarAro(double lado, TaColor aro, double grosor, QWidget *parent = nullptr);
    void fijar(const QString &nombre, quint32 color, const QString &fotoUrl);
    QSize sizeHint() const override;
    QColor colorDisco() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_lado, m_grosor;
    TaColor m_aro;
    QString m_nombre, m_foto;
    QColor m_color;
};

// The wall's congratulate button of an occasion, following the congratulations store; on a
// coloured fill (`sobreColor`, the gold card) its button is a white veil with white text.
FeedBotonFelicitar *feedBotonFelicitar(FeedModelo &m, const QString &clave, const QString &tipo, const QString &uid,
                                       std::optional<TaColor> sobreColor, QWidget *parent);

// The employee of the month's gold card: the avatar ringed in white, "👑  EMPLEADO DEL MES", the
// name, job title and area, seniority, the reason in quotation marks and the congratulate button.
class FeedTarjetaEmpleado : public QWidget {
    Q_OBJECT
public:
    explicit FeedTarjetaEmpleado(FeedModelo &m, QWidget *parent = nullptr);
    void fijar(const FeedMiembro &e);
    FeedAvatarAro *avatar() const { return m_avatar; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *puesto() const { return m_puesto; }
    QLabel *antiguedad() const { return m_antiguedad; }
    QLabel *razon() const { return m_razon; }
    FeedBotonFelicitar *felicitar() const { return m_felicitar; }
    // The gradient's three stops as drawn (each darkened for white text).
    static std::array<QColor, 3> paradas();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    FeedModelo &m_modelo;
    FeedAvatarAro *m_avatar;
    QLabel *m_nombre, *m_puesto, *m_antiguedad, *m_razon;
    QVBoxLayout *m_textos;
    FeedBotonFelicitar *m_felicitar = nullptr;
    QString m_claveFelicitar;
};

// The first section: its header (the month's name, and for those who may, the menu to name,
// change or remove), then loading, the error card, the gold card or the empty card.
class FeedSeccionEmpleado : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, error, tarjeta, vacio };
    explicit FeedSeccionEmpleado(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    Estado estado() const { return m_estado; }
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QToolButton *menu() const { return m_menu; }   // null without the right
    FeedTarjetaEmpleado *tarjeta() const { return m_tarjeta; }
    QLabel *explicacionVacio() const { return m_explicacion; }
    QPushButton *nombrarVacio() const { return m_nombrarVacio; }
    TaErrorFila *error() const;
    // The menu's entries as offered now ("Nombrar…" or "Cambiar…", "Quitar empleado del mes").
    void llenarMenu(QMenu *menu);

private:
    FeedModelo &m_modelo;
    FeedCabeceraSeccion *m_cabecera;
    QToolButton *m_menu = nullptr;
    TaTarjeta *m_cargando, *m_error, *m_vacio;
    FeedTarjetaEmpleado *m_tarjeta;
    QLabel *m_explicacion;
    QPushButton *m_nombrarVacio;
    Estado m_estado = Estado::cargando;
};

// One celebration's card: the ringed avatar, the name and the reason, the congratulate button.
class FeedFilaCelebracion : public QWidget {
    Q_OBJECT
public:
    FeedFilaCelebracion(FeedModelo &m, const FeedCelebracion &c, QWidget *parent = nullptr);
    const QString &id() const { return m_id; }
    FeedAvatarAro *avatar() const { return m_avatar; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *motivo() const { return m_motivo; }
    FeedBotonFelicitar *felicitar() const { return m_felicitar; }

private:
    QString m_id;
    FeedAvatarAro *m_avatar;
    QLabel *m_nombre, *m_motivo;
    FeedBotonFelicitar *m_felicitar;
};

// The second section: "Hoy celebramos 🎉" with its count, then loading, the error card, the
// empty card or one card per celebration of today, in the directory's order.
class FeedSeccionCelebraciones : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, error, vacio, lista };
    explicit FeedSeccionCelebraciones(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    Estado estado() const { return m_estado; }
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QList<FeedFilaCelebracion *> filas() const;
    TaErrorFila *error() const;

private:
    FeedModelo &m_modelo;
    FeedCabeceraSeccion *m_cabecera;
    TaTarjeta *m_cargando, *m_error, *m_vacio;
    QWidget *m_lista;
    QVBoxLayout *m_filas;
    QString m_claveFilas;
    Estado m_estado = Estado::cargando;
};

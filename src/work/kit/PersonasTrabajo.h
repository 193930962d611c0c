#pragma once
// The people-and-permission views of the work kit, painted: the round icon button (solid disc
// or glass), the person pill (avatar, name, and an acceptance seal or a remove button, on a
// capsule of the person's tint), the wrapping row of a task's people (six pills, then "+N"), and
// the lock badge shown in place of a control the user's position may not use. What they show
// comes from DisposicionKit.h. GUI thread only.
#include "work/kit/DisposicionKit.h"

#include "model/personas/Persona.h"
#include "permissions/TaBloqueo.h"
#include "theme/color/TaColor.h"

#include <QAbstractButton>
#include <QHash>
#include <QToolButton>
#include <QWidget>

class QTextLayout;
struct TaDatosAvatar;

#include <functional>
#include <memory>
#include <optional>

// A person's colour in the kit: the palette entry of the id's stable hash.
TaColor colorPersonaTrabajo(const QString &uid);
// The name the user's own pill draws its avatar from, since it reads "Yo": hers in the
// directory; empty for anybody else's uid, or when the directory lacks her name.
QString nombreAvatarTrabajo(const QString &uid, const QHash<QString, Persona> &dir, const QString &miUid);

class BotonRedondoTrabajo : public QAbstractButton {
    Q_OBJECT
public:
    BotonRedondoTrabajo(const QString &icono, const TaColor &color, double lado, const QString &ayuda, bool vidrio,
                        std::function<void()> accion, QWidget *parent = nullptr);
    void setIcono(const QString &icono, const QString &ayuda);
    void setColor(const TaColor &color);
    QString icono() const { return m_icono; }
    // The symbol's size: 0.42 of the side.
    double puntosSimbolo() const { return m_lado * 0.42; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_icono;
    TaColor m_color;
    double m_lado;
    bool m_vidrio;
};

class PildoraPersonaTrabajo : public QWidget {
    Q_OBJECT
public:
    // With `onQuitar`, a remove button ("Quitar a …") ends the pill; else the seal, if any.
    PildoraPersonaTrabajo(const QString &nombre, std::optional<QString> fotoUrl, const TaColor &color,
                          std::optional<SelloAceptacion> sello = std::nullopt, std::function<void()> onQuitar = {},
                          QWidget *parent = nullptr);
    QString nombre() const { return m_nombre; }
    // The name its avatar is drawn from (seed and initials) when the pill reads another word:
    // the user's own pill says "Yo" with her own initials, as the others' pills show theirs.
    void setNombreAvatar(const QString &nombre);
    // The initials its avatar draws when it has no picture.
    QString iniciales() const;
    const std::optional<SelloAceptacion> &sello() const { return m_sello; }
    bool quitable() const { return bool(m_onQuitar); }
    // Where the remove button is drawn (empty without one).
    QRectF zonaQuitar() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    TaDatosAvatar datosAvatar() const;
    void pintarPildora();

    QString m_nombre;
    QString m_nombreAvatar;   // empty: the pill's name
    std::optional<QString> m_foto;
    TaColor m_color;
    std::optional<SelloAceptacion> m_sello;
    std::function<void()> m_onQuitar;
    double m_anchoNombre = 0;
    std::shared_ptr<QTextLayout> m_capa;
};

class FilaPersonasTrabajo : public QWidget {
    Q_OBJECT
public:
    FilaPersonasTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir, const QString &miUid,
                        const QHash<QString, QString> &aceptacion, QWidget *parent = nullptr);
    QList<PildoraPersonaTrabajo *> pildoras() const { return m_pildoras; }
    // The overflow chip ("+N"), null when everyone fits.
    QWidget *resto() const { return m_resto; }

private:
    QList<PildoraPersonaTrabajo *> m_pildoras;
    QWidget *m_resto = nullptr;
};

class CandadoTrabajo : public QToolButton {
    Q_OBJECT
public:
    // Reads "Sin permiso" without `texto`; a position lock cannot be pressed; the tooltip is the
    // lock's message.
    CandadoTrabajo(const TaBloqueo &bloqueo, std::optional<QString> texto, std::function<void()> accion,
                   QWidget *parent = nullptr);
};

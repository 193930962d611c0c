#pragma once
// How every company module shows a person or the company itself:
//  - empConArroba: a handle with exactly one leading "@";
//  - avatarMiembro: a member's round avatar (the photo, else the initials on the palette colour of
//    the name's stable hash; "?" for no name);
//  - LogoEmpresa: the company's logo tile: the initials ("E" for an unnamed company) on the
//    company's card gradient in a rounded square (radius 0.26 of the side), the logo over them
//    once it has loaded (the tile stays underneath while it loads or when it cannot be had);
//  - FilaPersonaMini: a compact member row (avatar 24, name, the given detail or else the position);
//  - chipEmpresa / chipSobreMarca: the area's two pills (tinted; grey over the brand gradient).
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/FichaEmp.h"
#include "theme/color/TaColor.h"

#include <QWidget>

#include <optional>

class TaAvatarCirculo;
class TaImagenRemota;
class TaPastilla;
class QLabel;

// empConArroba lives with the card's text rules (company/resumen/FichaEmp.h).

TaAvatarCirculo *avatarMiembro(const QString &url, const QString &nombre, double tamano, QWidget *parent = nullptr);

class LogoEmpresa : public QWidget {
    Q_OBJECT
public:
    LogoEmpresa(const QString &url, const QString &nombre, double tamano, QWidget *parent = nullptr);
    static QString iniciales(const QString &nombre);
    QString iniciales() const { return iniciales(m_nombre); }
    // The logo's image view, null without a logo address.
    TaImagenRemota *imagen() const { return m_imagen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_nombre;
    double m_tamano;
    TaImagenRemota *m_imagen = nullptr;
};

class FilaPersonaMini : public QWidget {
    Q_OBJECT
public:
    FilaPersonaMini(const MiembroDirectorioEmp &miembro, const QString &subtitulo, QWidget *parent = nullptr);
    QString nombre() const;
    QString detalle() const;
    TaAvatarCirculo *avatar() const { return m_avatar; }

private:
    TaAvatarCirculo *m_avatar = nullptr;
    QLabel *m_nombre = nullptr;
    QLabel *m_detalle = nullptr;
};

TaPastilla *chipEmpresa(const QString &texto, const TaColor &color, std::optional<QString> icono, QWidget *parent = nullptr);
TaPastilla *chipSobreMarca(const QString &texto, std::optional<QString> icono, QWidget *parent = nullptr);

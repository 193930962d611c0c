#pragma once
// The catalogue module's two lists: the positions (icon tile, name, level, "Vacante" while nobody
// holds it, area · department · branch, the people badge) and a tab's values (icon tile, name, the
// profile-only warning or a branch's hours, the people badge). One model of plain rows, keyed by
// the position's id or the value's name, and one painting delegate; the badge's tooltip says how
// many people. GUI thread only.
#include "company/comun/vistas/DelegadoFilaEmp.h"
#include "company/comun/vistas/FilasModuloEmp.h"
#include "theme/color/TaColor.h"


#include <optional>

class CatalogosModuloEmp;

struct FilaCatalogo {
    QString clave;     // the position's id, or the value's name
    QString nombre;
    QString linea;     // the second line, empty for none
    bool aviso = false;   // the line is the profile-only warning
    QString icono;
    TaColor color;
    std::optional<int> nivel;   // positions only
    bool vacante = false;
    int personas = 0;
    QString ayudaPersonas;   // "3 persona(s) con este puesto"
    friend bool operator==(const FilaCatalogo &, const FilaCatalogo &) = default;
};

class ModeloListaCatalogo : public ModeloFilasEmp<FilaCatalogo> {
    Q_OBJECT
public:
    enum Rol { RolClave = Qt::UserRole + 1, RolLinea, RolPersonas };
    using Fila = FilaCatalogo;
    explicit ModeloListaCatalogo(QObject *parent = nullptr);

    // The rows of the module's tab: its positions, or its values.
    static QList<Fila> filasPuestos(CatalogosModuloEmp &m);
    static QList<Fila> filasValores(CatalogosModuloEmp &m);
    // New rows; nothing happens when they are the ones shown.
    void fijar(const QList<Fila> &filas) { tomar(filas); }
    // The rows shown, in order.
    QList<Fila> filas() const;
    QVariant data(const QModelIndex &index, int role) const override;
};

class DelegadoFilaCatalogo : public DelegadoFilaEmp {
    Q_OBJECT
public:
    using DelegadoFilaEmp::DelegadoFilaEmp;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;
    // The people badge, whose help says how many.
    QList<MarcaFilaEmp> marcasEn(const QModelIndex &index, const QRect &fila) const override;
    // Where a row's people badge is painted.
    static QRectF rectBadge(const QRect &fila, int personas);
};

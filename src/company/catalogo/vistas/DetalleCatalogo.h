#pragma once
// The catalogue module's detail column for a value (a position's is DetallePuestoView):
//  - DetalleValorCatalogo: one area, department or branch: the header with the administrator's
//    buttons ("Color e icono" or "Turnos, color e icono", "Renombrar", "Quitar"), the warning and
//    "Añadirlo al catálogo" for a value only members' profiles hold, a branch's hours or shifts
//    ("Horario" / "Turnos") and "Dónde está" with the map of its name, "Personas (n)" and
//    "Puestos que lo usan". Its buttons set the module's fields; only "Añadirlo al catálogo" writes.
//  - FormularioCatalogo: the pieces both details are laid out with (a grouped section's card, a
//    labelled row, a button with its symbol).
// Built for one subject and rebuilt when it or the stores change (keeping the scroll position
// when the subject is the same). GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class CatalogosModuloEmp;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace FormularioCatalogo {
TaColor grisSecundario();
TaColor naranja();
// The tile's colour: the key's, else the name's automatic one.
TaColor colorDe(const QString &clave, const QString &nombre);
QLabel *texto(const QString &t, TaEstilo estilo, std::optional<TaColor> color, QWidget *padre);
// A grouped section: its header (none for an empty title), then a rounded card whose rows it returns.
QVBoxLayout *grupo(QVBoxLayout *v, const QString &titulo, QWidget *padre);
void filaEtiquetada(QVBoxLayout *v, const QString &etiqueta, const QString &valor, QWidget *padre);
// Named "emp.cat.detalle." and its text.
QPushButton *boton(const QString &t, const QString &simbolo, bool destructivo, QWidget *padre);
// Gives `nueva`, the rebuilt detail of the subject `vieja` showed, the old one's scroll position:
// each bar takes it back as soon as the new content's range allows, unless the user scrolls first.
void conservarDesplazamiento(const QScrollArea &vieja, QScrollArea &nueva);
} // namespace FormularioCatalogo


class DetalleValorCatalogo : public QScrollArea {
    Q_OBJECT
public:
    DetalleValorCatalogo(CatalogosModuloEmp &modulo, const QString &valor, QWidget *parent = nullptr);
    const QString &valor() const { return m_valor; }
    // The buttons by their text ("Color e icono", "Renombrar", "Quitar", "Añadirlo al catálogo",
    // "Editar turnos…"…); null when not shown.
    QPushButton *boton(const QString &texto) const;
    // The section titles, in order.
    QStringList secciones() const { return m_secciones; }

private:
    void turnos(QVBoxLayout *v);

    CatalogosModuloEmp &m_modulo;
    QString m_valor;
    QStringList m_secciones;
};

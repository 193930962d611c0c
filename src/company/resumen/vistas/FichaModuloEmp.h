#pragma once
// "Información", the company card: a bar with the company's name over "Información", its
// "Más acciones" menu (copy the card, copy the @, open the website; for whoever may edit: change
// the logo, change the colour) and "Editar información"; then the header (the logo, replaceable
// by whoever may edit, the name, the industry, the @, members and founding chips) with the
// logo's upload row, the company colour (its name, its swatch, "Cambiar…" for whoever may edit,
// the explanation or the last save's error), the description, mission, vision, activities, the
// contact rows (website and phone as links when they make an address), the address card, and
// for anybody else "Solo un administrador puede editar la información de la empresa.". At most
// one sheet at a time: the card editor or the colour sheet, each closed as soon as it hands its
// result to the store. Who may edit is asked on every use. GUI thread only.
#include "company/resumen/vistas/PaginaEmpresaEmp.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HojaColorEmpresa;
class HojaEditarInfoEmpresa;
class HojaFormularioEmp;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ModeloMiEmpresa;

class FichaModuloEmp : public PaginaEmpresaEmp {
    Q_OBJECT
public:
    enum class Hoja { ninguna, editar, color };

    explicit FichaModuloEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);
    ~FichaModuloEmp() override;

    // Where the contact links and "Abrir sitio web" go (the link filter; tests replace it).
    static std::function<void(const QUrl &)> &abridor();

    QString fichaTexto() const;
    Hoja hoja() const { return m_hoja; }
    void abrirHoja(Hoja h);
    HojaEditarInfoEmpresa *hojaEditar() const;
    HojaColorEmpresa *hojaColor() const;

    QToolButton *botonMas() const { return m_mas; }
    QToolButton *botonEditar() const { return m_editar; }
    // The "Más acciones" items as they are now (built afresh, as the menu shows them).
    QList<QAction *> accionesMas();
    QPushButton *botonCambiarColor() const { return m_cambiarColor; }
    QLabel *pieColor() const { return m_pieColor; }
    QWidget *filaColor() const { return m_filaColor; }
    QLabel *nota() const { return m_nota; }
    // A section's content by its header text ("Descripción", "Contacto"…), null when not shown.
    QWidget *seccion(const QString &cabecera) const;

private:
    // Builds the page again when what it shows changed.
    void aplicar() override;
    QWidget *cabecera(QWidget *padre);
    QWidget *contacto(QWidget *padre);

    Hoja m_hoja = Hoja::ninguna;
    QPointer<HojaFormularioEmp> m_hojaAbierta;   // at most one sheet at a time
    QString m_firma;

    QToolButton *m_mas = nullptr;
    QMenu *m_menu = nullptr;
    QToolButton *m_editar = nullptr;
    QVBoxLayout *m_pila = nullptr;
    QWidget *m_filaColor = nullptr;
    QPushButton *m_cambiarColor = nullptr;
    QLabel *m_pieColor = nullptr;
    QLabel *m_nota = nullptr;
    QList<std::pair<QString, QWidget *>> m_secciones;
};

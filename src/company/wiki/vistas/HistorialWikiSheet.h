#pragma once
// The saved versions of one article (newest first, as it was when the sheet opened) beside a
// preview of the chosen one, the newest while none is chosen; "Restaurar esta versión" (Return)
// hands the previewed version back and does nothing else; "Cerrar" closes. Writes nothing. GUI
// thread only.
#include "company/comun/RegistrosEmpresa.h"

#include "company/comun/vistas/HojaModuloEmp.h"

#include <functional>
#include <optional>

class DirectorioEmpresaStore;
class TextoFormateadoVistaEmp;
class QLabel;
class TaEtiqueta;
class QListWidget;
class QPushButton;

class HistorialWikiSheet : public HojaModuloEmp {
    Q_OBJECT
public:
    HistorialWikiSheet(const ArticuloWiki &articulo, const DirectorioEmpresaStore *directorio,
                       std::function<void(const VersionWiki &)> onRestaurar, std::function<void()> onCerrar,
                       QWidget *parent = nullptr);
    // The version previewed.
    std::optional<VersionWiki> version() const;
    QListWidget *lista() const { return m_lista; }
    QPushButton *botonRestaurar() const { return botonGuardar(); }
    QPushButton *botonCerrar() const { return botonCancelar(); }
    QLabel *nota() const { return aviso(); }
    QLabel *tituloPrevia() const { return m_tituloPrevia; }
    TaEtiqueta *tipoPrevia() const { return m_tipoPrevia; }
    QLabel *vacioPrevia() const { return m_vacio; }
    TextoFormateadoVistaEmp *contenidoPrevia() const { return m_contenido; }

private:
    void mostrar();
    ArticuloWiki m_articulo;
    std::optional<QString> m_seleccion;
    QListWidget *m_lista = nullptr;
    TaEtiqueta *m_tipoPrevia = nullptr;
    QLabel *m_tituloPrevia = nullptr;
    QLabel *m_vacio = nullptr;
    TextoFormateadoVistaEmp *m_contenido = nullptr;
    QWidget *m_previa = nullptr;
};

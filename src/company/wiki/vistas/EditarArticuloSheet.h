#pragma once
// The sheet in which an article is written or edited: title, type, who may see it (everyone,
// people, departments, areas, or groups and spaces, chosen in the kit's pickers), the body with
// the format menu (prefixes and markers appended at its end), its preview and its find bar, the
// attachments (AdjuntosArticulo over the sheet's own upload queue) and the footer, which says
// while files are still to be sent: "Guardar" is off while one uploads, and a file a failure
// left behind is named before a save leaves it out. A restored version loads its title, body and
// type; visibility and attachments stay the article's. "Guardar" hands the six values over and
// writes nothing itself. GUI thread only.
#include "company/wiki/WikiModuloEmp.h"

#include "company/comun/vistas/HojaModuloEmp.h"

#include <QSet>

#include <functional>
#include <memory>

class AdjuntosArticulo;
class ColaAdjuntosEmp;
class TextoFormateadoVistaEmp;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TaSubidaMedios;

class EditarArticuloSheet : public HojaModuloEmp {
    Q_OBJECT
public:
    using Guardar = std::function<void(const QString &titulo, const QString &contenido, const QString &tipo,
                                       const QString &modo, const QStringList &valores, const QList<AdjuntoEmp> &adjuntos)>;
    // Without an upload (no storage) the attach button is off and says why.
    EditarArticuloSheet(EntradasEditorWiki entradas, std::shared_ptr<TaSubidaMedios> subida, Guardar onGuardar,
                        std::function<void()> onCancelar, QWidget *parent = nullptr);
    ~EditarArticuloSheet() override;

    const QString &docIdAdjuntos() const { return m_docIdAdjuntos; }
    QString titulo() const;
    QString contenido() const;
    QString tipo() const;
    QString modo() const;
    const QSet<QString> &valores() const { return m_valores; }
    void setValores(const QSet<QString> &v);
    QString resumenVisibilidad() const;
    ColaAdjuntosEmp &cola() const { return *m_cola; }

    QLabel *banner() const { return m_banner; }   // null without a version to restore
    QLineEdit *campoTitulo() const { return m_titulo; }
    QComboBox *selectorTipo() const { return m_tipo; }
    QComboBox *selectorModo() const { return m_modo; }
    QPushButton *botonElegir() const { return m_elegir; }
    QLabel *sinGrupos() const { return m_sinGrupos; }
    QLabel *resumen() const { return m_resumen; }
    QToolButton *menuFormato() const { return m_formato; }
    QAbstractButton *vistaPrevia() const { return m_previa; }
    QPlainTextEdit *editor() const { return m_texto; }
    QWidget *barraBuscar() const { return m_barraBuscar; }
    QLineEdit *campoBuscar() const { return m_buscar; }
    TextoFormateadoVistaEmp *previa() const { return m_textoPrevia; }
    QLabel *previaVacia() const { return m_previaVacia; }
    AdjuntosArticulo *adjuntos() const { return m_adjuntos; }

    void insertarPrefijo(const QString &prefijo);
    void insertarMarcador(const QString &marca);
    void abrirBuscar();
    void abrirSelector();

private:
    void refrescarVisibilidad();
    void refrescarPrevia();
    void refrescarPie();
    void guardar();
    void buscarSiguiente(bool atras);

    EntradasEditorWiki m_entradas;
    Guardar m_onGuardar;
    QString m_docIdAdjuntos;
    QSet<QString> m_valores;
    ColaAdjuntosEmp *m_cola = nullptr;

    QLabel *m_banner = nullptr;
    QLineEdit *m_titulo = nullptr;
    QComboBox *m_tipo = nullptr;
    QComboBox *m_modo = nullptr;
    QPushButton *m_elegir = nullptr;
    QLabel *m_sinGrupos = nullptr;
    QLabel *m_resumen = nullptr;
    QToolButton *m_formato = nullptr;
    QAbstractButton *m_previa = nullptr;
    QStackedWidget *m_area = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    QWidget *m_barraBuscar = nullptr;
    QLineEdit *m_buscar = nullptr;
    QAction *m_accionBuscar = nullptr;
    TextoFormateadoVistaEmp *m_textoPrevia = nullptr;
    QLabel *m_previaVacia = nullptr;
    AdjuntosArticulo *m_adjuntos = nullptr;
};

#pragma once
// The frames every company module puts its content in:
//  - TituloModuloEmp: the module's title bar: its title over a live subtitle, then its search and
//    its buttons (each a symbol, its name read by assistive tools), drawn in the appearance of the
//    moment; where they do not fit on one line a button showing its name shows only its symbol (the
//    name as its tooltip), and where that is not enough (a window at its least width) the search
//    goes on a line of its own under them, as wide as the bar; lineaTituloEmp, the line under it;
//  - DetalleModuloEmp: the detail column: a placeholder until something is chosen, then the
//    chosen thing's view (the one it replaces is deleted later);
//  - BarraModuloEmp: the module's top bar (its filters or tabs) over a divider;
//  - PestanasEmp: a module's tabs: a segmented control (at most three options, each title under
//    12 characters; at most `maxAncho` wide) or else a menu at its natural width;
//  - MaestroDetalleEmp: the list (280–420, 320 to begin with) beside the detail (at least 360);
//    where the two do not fit side by side (a window at its least width), one at a time: the list
//    while nothing is chosen, else the detail under a "Volver a la lista" button that lets go of
//    the choice;
//  - EsqueletoListaEmp: the still placeholder rows while a list loads ("Cargando…" for assistive
//    tools, not interactive);
//  - errorTrabajoEmp: "No se pudo cargar", the message and, when given, "Reintentar";
//  - seccionEmp: a list's section header, its title in capitals;
//  - tintarEmp: a notice's parts in its tint, again at each switch to dark or light.
// None of them reads a store. GUI thread only.
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TaCabeceraSeccion;
class TaColor;
class TaErrorFila;
class TaNoDisponible;

// The width at which a search field reads its whole placeholder, as the edit paints it (its own
// hint is 17 "x" wide, with the frame, the margins and the clear button round the text), in the
// font it has then.
int anchoInvitacionEntera(const QLineEdit &campo);

class TituloModuloEmp : public QWidget {
    Q_OBJECT
public:
    // `prefijo` names the bar "<prefijo>.barra" and its subtitle "<prefijo>.subtitulo".
    TituloModuloEmp(const QString &titulo, const QString &prefijo, QWidget *parent = nullptr);
    QLabel *subtitulo() const { return m_subtitulo; }
    // The bar's row: what is added goes to the right of what is there.
    QHBoxLayout *fila() const { return m_fila; }
    // The search field ("texto" as its placeholder, `accesible` its name when given), at most
    // `maxAncho` wide unless its whole placeholder needs more in its font.
    QLineEdit *agregarBusqueda(const QString &id, const QString &texto, int maxAncho, const QString &accesible = {});
    // A button showing only its symbol (`ayuda`, when given, as its tooltip).
    QToolButton *agregarBoton(const QString &id, const QString &texto, const QString &simbolo, const QString &ayuda = {});
    // The filter button: its menu `menu` is filled by `llenar` each time it opens (and once now).
    QToolButton *agregarFiltro(const QString &id, const QString &texto, const QString &ayuda, QMenu *&menu,
                               std::function<void(QMenu &)> llenar);
    // The filter button's symbol, filled while a filter is set.
    static void marcarFiltro(QToolButton *filtro, bool activo);
    const QList<QToolButton *> &botones() const { return m_botones; }
    QToolButton *boton(const QString &id) const;
    // Draws each button's symbol (its "simbolo") in the appearance of the moment, `resaltado` in
    // `color` (the brand colour when not given).
    void pintarBotones(const QToolButton *resaltado = nullptr, const QColor &color = {});
    // How the bar stands in its width: all on one line; on one line, the named buttons showing
    // their symbol alone; the search on a line of its own under the rest, symbols alone.
    enum class Forma { unaLinea, simbolos, dosLineas };
    Forma forma() const { return m_forma; }

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    void acomodar(int ancho);
    void fijarForma(Forma forma);

    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QVBoxLayout *m_lineas = nullptr;
    QHBoxLayout *m_fila = nullptr;
    QHBoxLayout *m_filaBusqueda = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QList<QToolButton *> m_botones;
    // The buttons that show their name beside their symbol on one line.
    QList<QToolButton *> m_conNombre;
    int m_anchoBusqueda = 0;
    int m_lugarBusqueda = -1;
    // The width the bar asks for on one line, read while it stood on one, and what its named
    // buttons give back showing their symbol alone.
    int m_anchoUnaLinea = 0;
    int m_ahorroSimbolos = 0;
    Forma m_forma = Forma::unaLinea;
};

QFrame *lineaTituloEmp(QWidget *parent);

class DetalleModuloEmp : public QStackedWidget {
    Q_OBJECT
public:
    DetalleModuloEmp(const QString &titulo, const QString &simbolo, const QString &descripcion, QWidget *parent = nullptr);
    TaNoDisponible *marcador() const { return m_marcador; }
    // The view shown (null while the placeholder shows).
    QWidget *vista() const { return m_vista; }
    template <class T> T *vistaComo() const { return qobject_cast<T *>(m_vista.data()); }
    // Shows `vista` (a child of this) in place of the one shown, or the placeholder for null.
    void mostrar(QWidget *vista);

signals:
    // A view came in place of another, or of the placeholder, or went.
    void vistaCambio();

private:
    TaNoDisponible *m_marcador = nullptr;
    QPointer<QWidget> m_vista;
};

class BarraModuloEmp : public QWidget {
    Q_OBJECT
public:
    explicit BarraModuloEmp(QWidget *parent = nullptr);
    // Where the bar's controls go (a vertical stack, spacing 6).
    QVBoxLayout *contenido() const { return m_contenido; }

private:
    QVBoxLayout *m_contenido = nullptr;
};

class PestanasEmp : public QWidget {
    Q_OBJECT
public:
    struct Opcion {
        QString valor;
        QString titulo;
    };
    PestanasEmp(const QString &titulo, const QList<Opcion> &opciones, const QString &seleccion, const QString &ayuda,
                int maxAncho, QWidget *parent = nullptr);
    static bool comoSegmentado(const QList<Opcion> &opciones);
    bool segmentado() const { return m_segmentado; }
    QString seleccion() const { return m_seleccion; }
    void setSeleccion(const QString &valor);
    // The option's control (a segment button, or the menu).
    QWidget *control() const { return m_control; }
    QList<QAbstractButton *> segmentos() const;

signals:
    void seleccionCambio(const QString &valor);

private:
    void elegir(const QString &valor);
    QList<Opcion> m_opciones;
    QString m_seleccion;
    bool m_segmentado = false;
    QWidget *m_control = nullptr;
    QButtonGroup *m_grupo = nullptr;
    QComboBox *m_menu = nullptr;
};

class MaestroDetalleEmp : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kMaestroMin = 280, kMaestroMax = 420, kDetalleMin = 360;
    // `detalle` is told chosen from not when it is a DetalleModuloEmp (its view, or none); any
    // other shows the list alone where the two do not fit.
    MaestroDetalleEmp(QWidget *maestro, QWidget *detalle, QWidget *parent = nullptr);
    // Whether it shows one column at a time (too narrow for both).
    bool estrecho() const { return m_estrecho; }
    QToolButton *volver() const { return m_volver; }
    // What "Volver a la lista" does: lets go of the choice, so the detail shows its placeholder
    // and the list comes back.
    void fijarVolver(std::function<void()> volver) { m_alVolver = std::move(volver); }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void acomodar();

    QWidget *m_maestro = nullptr;
    QWidget *m_columna = nullptr;
    DetalleModuloEmp *m_detalle = nullptr;
    QWidget *m_barraVolver = nullptr;
    QToolButton *m_volver = nullptr;
    std::function<void()> m_alVolver;
    bool m_estrecho = false;
};

class EsqueletoListaEmp : public QWidget {
    Q_OBJECT
public:
    EsqueletoListaEmp(int filas, bool conAvatar, QWidget *parent = nullptr);
    int filas() const { return m_filas; }
    // The placeholder title of a row.
    static QString tituloFila(int fila);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_filas;
    bool m_conAvatar;
};

TaErrorFila *errorTrabajoEmp(const QString &mensaje, std::function<void()> onReintentar = {}, QWidget *parent = nullptr);
TaCabeceraSeccion *seccionEmp(const QString &titulo, const QString &accesorio = {}, QWidget *parent = nullptr);
// Gives `partes` (labels, flat buttons) the text colour `tinta` now and at each switch of the
// appearance while `dueno` lives, then runs `despues` (the repaint of what they stand on).
void tintarEmp(QWidget *dueno, const QList<QWidget *> &partes, const TaColor &tinta, std::function<void()> despues);

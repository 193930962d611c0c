#pragma once
// The feed's wall screen, the middle column of the main window in the Feed section: its title and
// subtitle, the search with people suggestions, the toolbar (section, filter and sort, create),
// the action-error banner, the wall list (or its loading placeholder, or the load-error panel),
// the culture index, the floating create button and the block notice. Every sheet and
// confirmation the wall opens is presented here when the model asks for it (FeedModelo's flags
// and pending posts), and closing one clears its field. The area's menu commands are published
// here. All state but the search focus lives in the FeedModelo. GUI thread only.
#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedPost.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class FeedModelo;
struct FilaPersonaPopover;
class ListaMuroModelo;
class DelegadoMuro;
class UltimosComentarios;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QMenu;
class QAction;
class QMimeData;
class QDialog;
class QMessageBox;
class QStringListModel;
class QCompleter;
class QVBoxLayout;
class TaComandosArea;
class TaBotonGlass;
class TaErrorPanel;
class FeedHistoriasBarra;
class FeedComposerTrigger;
class ChipFiltroMuro;
class FeedTarjetaAnimoMuro;
class FeedClimaBarra;
class VacioMuro;
enum class ZonaPost;
struct FeedBloqueoPendiente;
class SubidaMedios;

// What the screen needs from the app besides the model: how composer attachments upload and
// how an uploaded object is deleted (the window's storage).
struct PiezasMuro {
    FeedArchivoMuro::FabricaSubida subidas;
    FeedArchivoMuro::BorrarObjeto borrar;
};

class FeedContenido : public QWidget {
    Q_OBJECT
public:
    FeedContenido(FeedModelo &modelo, PiezasMuro piezas, QWidget *parent = nullptr);
    ~FeedContenido() override;

    QListView *lista() const { return m_lista; }
    ListaMuroModelo *filas() const { return m_filas; }
    DelegadoMuro *delegado() const { return m_delegado; }
    // The last comments the cards show under them, asked for as the cards are laid out.
    UltimosComentarios *ultimos() const { return m_ultimos; }
    // The post whose card the pointer rests on has its comments asked for ahead of a click, once
    // it has rested there this long (FeedModelo::anticiparComentarios).
    static constexpr int kAnticiparTrasMs = 150;
    // A post selected and left selected this long has the comments of the post under it asked
    // for, the one the down arrow opens next.
    static constexpr int kSiguienteTrasMs = 300;
    // The wall shown and still this long: the comments of the posts in sight are asked for
    // (FeedModelo::precargarComentarios), so a click on any of them opens with them whole.
    static constexpr int kPrecargarTrasMs = 400;
    // The posts with comments whose cards the wall shows now, top to bottom.
    QStringList postsConComentariosALaVista() const;
    QLineEdit *busqueda() const { return m_busqueda; }
    // The subtitle as shown (cut to its room with "…") and whole.
    QLabel *subtitulo() const { return m_subtitulo; }
    const QString &subtituloCompleto() const { return m_subtituloCompleto; }
    QWidget *banner() const { return m_banner; }
    QLabel *textoBanner() const { return m_textoBanner; }
    QWidget *aviso() const { return m_aviso; }
    QStackedWidget *pila() const { return m_pila; }
    TaComandosArea *comandos() const { return m_comandos; }
    QToolButton *botonFiltro() const { return m_filtro; }
    QToolButton *botonCrear() const { return m_crear; }
    TaBotonGlass *botonFlotante() const { return m_flotante; }
    QListWidget *indiceCultura() const { return m_cultura; }
    FeedTarjetaAnimoMuro *tarjetaAnimo() const { return m_animo; }
    FeedClimaBarra *climaBarra() const { return m_clima; }
    // Made ahead, not on screen, laid out at the size it will show at: what its first frame
    // paints is made in idle turns while `vigente` holds: the cards shown first
    // (DelegadoMuro::adelantarVisibles), and the mood card's short texts and faces; without
    // `tarjetas`, the mood card alone (its colour emoji were most of a first frame's paint, the
    // cards' pictures most of what this holds).
    void adelantarCuadro(std::function<bool()> vigente, bool tarjetas = true);
    // Some of it is still to be made (a turn is waiting).
    bool adelantando() const;
    // The sheet or confirmation open now (tests drive it), null when none.
    QDialog *hojaAbierta() const;
    // The card menu of a post as it opens (tests read and trigger it); `detalle`: the post
    // detail's own list (MenuPost, ContextoMenuPost::detalle).
    QMenu *menuDe(const QString &postId, QWidget *padre, bool detalle = false);
    // What a click on a zone of a card does.
    void actuar(const QString &postId, ZonaPost zona, int indice, QPoint global);
    // A swipe button's action on a post ("eliminar", "guardar", "reaccionar", "compartir").
    void deslizar(const QString &postId, const QString &boton);
    // A menu entry's action on a post.
    void elegirDelMenu(const QString &postId, const QString &id);
    // The people suggestions for the search text now ("nombre · puesto"), at most five.
    QStringList sugerencias() const;
    // The filter menu's label ("Filtrar", a filter, a sort or "Filtrado").
    QString etiquetaFiltro() const;
    // The create entries as the menus show them now (label, enabled, tooltip).
    QMenu *menuCrear(QWidget *padre);

    static const QString kCorazonVolador;
    // A picture pasted on the wall (its pixels, or the first picture file copied): the composer
    // opens with it, when I may post.
    void pegarFoto(const QMimeData *datos);

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The strip under the wall list that holds the floating create button: its 36 and 12 each side.
    static constexpr int kLadoFlotante = 36;
    static constexpr int kMargenFlotante = 12;
    static constexpr int kPieFlotante = kLadoFlotante + 2 * kMargenFlotante;

    // The screen frame (FeedContenido.cpp): title, search and toolbar; the banner; the culture
    // index; the floating button and the block notice; the header's wiring.
    void construirCabecera(QVBoxLayout *v);
    void construirBanner(QVBoxLayout *v);
    void construirCultura();
    void construirFlotantes();
    void conectarCabecera();
    // The list (FeedContenidoLista.cpp): the wall list, the widgets over its rows, the dropped and
    // pasted photo, the list's wiring.
    void construirLista();
    void construirFilas();
    void construirEntradas();
    void conectarLista();
    // The menus (FeedContenidoMenus.cpp): filter and sort, create, the create entries with keys.
    void prepararMenuFiltro();
    void prepararMenuCrear();
    void construirAccionesCrear();
    void refrescar();
    void actualizarAccionesCrear();
    void sincronizarComandos();
    void atenderHojas();
    void colocarFlotantes();
    void ponerSubtitulo();
    // The bar's filter and create buttons show their labels where the bar has room for them, else
    // their symbols alone (the label still their spoken name).
    void ajustarBarra();
    void pedirMasSiCerca();
    // A turn of the cards of the page waiting at the wall's end (ListaMuroModelo::enEspera).
    void prepararPagina();
    void colocarFilas();
    void confirmarEliminar(const FeedPost &p);
    void confirmarBloqueo(const FeedBloqueoPendiente &b);
    void mostrarAviso();
    void corazon(const QString &postId);
    void popupPersonas(const QString &titulo, const QList<FilaPersonaPopover> &filas, QPoint global);
    void compartirFuera(const FeedPost &p, const QString &como, bool soloFoto);
    FeedPostPtr post(const QString &id) const;

    FeedModelo &m_modelo;
    PiezasMuro m_piezas;
    UltimosComentarios *m_ultimos = nullptr;
    ListaMuroModelo *m_filas = nullptr;
    DelegadoMuro *m_delegado = nullptr;
    QListView *m_lista = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QString m_subtituloCompleto;
    QLineEdit *m_busqueda = nullptr;
    QStringListModel *m_modeloSugerencias = nullptr;
    QCompleter *m_completador = nullptr;
    QToolButton *m_seccionMuro = nullptr;
    QToolButton *m_seccionCultura = nullptr;
    QToolButton *m_filtro = nullptr;
    QToolButton *m_crear = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_textoBanner = nullptr;
    QStackedWidget *m_pila = nullptr;
    QWidget *m_panelError = nullptr;
    QLabel *m_textoError = nullptr;
    QWidget *m_esqueleto = nullptr;
    QWidget *m_paginaCultura = nullptr;
    QListWidget *m_cultura = nullptr;
    TaBotonGlass *m_flotante = nullptr;
    QWidget *m_aviso = nullptr;
    QLabel *m_textoAviso = nullptr;
    QTimer m_tiempoAviso;
    QString m_avisoMostrado;
    FeedComposerTrigger *m_composer = nullptr;
    FeedHistoriasBarra *m_historias = nullptr;
    FeedTarjetaAnimoMuro *m_animo = nullptr;
    FeedClimaBarra *m_clima = nullptr;
    ChipFiltroMuro *m_chip = nullptr;
    VacioMuro *m_vacio = nullptr;
    int m_limitePedido = -1;     // the page the load-more row asked for by itself
    QTimer m_prepararPagina;     // the next turn of the page waiting
    bool m_yendo = false;
    // The mood card painted ahead, a turn after it was asked for and after each change of the
    // model, while the columns are not shown and `m_cuadroVigente` holds (adelantarCuadro).
    QTimer m_animoAdelantado;
    std::function<bool()> m_cuadroVigente;
    void pintarAnimoAdelantado();
    QTimer m_anticipar;
    QTimer m_anticiparSiguiente;
    void anticiparSiguiente();
    QTimer m_precargar;
    QString m_sobre;
    QTimer m_colocar;            // places the row widgets once the view laid its rows out        // a scroll to FeedModelo::irA is on its way
    TaComandosArea *m_comandos = nullptr;
    // The create entries that carry a shortcut (recognise, new story): made once, so their keys
    // answer from the screen's first showing, not only once a menu was built.
    QAction *m_accionReconocer = nullptr;
    QAction *m_accionHistoria = nullptr;
    QPointer<QDialog> m_hoja;          // the sheet open now
    QString m_tipoHoja;                // which model field it answers
    QPointer<QMessageBox> m_confirmacion;
    bool m_poniendo = false;
    QString m_claveSeleccion;
};

#pragma once
// The company editors' searchable multi-select pickers: team members, plain catalogue values and
// chat groups, channels and spaces. Each edits its caller's set of keys (a member's uid, the value
// itself, a group's id): every tick goes out at once through `seleccionCambio`; the picker adds the
// search, "Limpiar" (every key, hidden ones too), the count, and "Cancelar", which puts the set
// back as it was when the picker came on screen and then calls the caller. "Listo" only calls the
// caller. The search is the text as typed (never trimmed), compared ignoring case but not accents;
// entries keep the caller's order. The lists are item views painted by one delegate. GUI thread.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

class SelectorEmp : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { personas, valores, grupos };
    struct Entrada {
        QString clave;
        QString texto;             // what the row shows
        QStringList buscables;     // the fields the search looks in
        QString detalle;           // a member's position
        QString fotoUrl;           // a member's photo
        QString icono;             // a group's symbol
    };

    QSet<QString> seleccion() const { return m_seleccion; }
    void setSeleccion(const QSet<QString> &s);
    // The keys listed now, in order.
    QStringList mostrados() const;
    QString textoConteo() const;
    QLineEdit *busqueda() const { return m_busqueda; }   // null when not offered
    QListView *lista() const { return m_lista; }
    QWidget *vacio() const { return m_vacio; }
    bool vacioVisible() const;
    QPushButton *botonLimpiar() const { return m_limpiar; }
    QPushButton *botonCancelar() const { return m_cancelar; }   // null without onCancelar
    QPushButton *botonListo() const { return m_listo; }
    // Ticks or unticks a listed row, as a click does.
    void alternar(int fila);
    // Whether an entry passes a search (the rule all three share).
    static bool pasa(const QStringList &campos, const QString &busqueda);

signals:
    void seleccionCambio(const QSet<QString> &seleccion);

protected:
    struct Config {
        Tipo tipo = Tipo::personas;
        QString titulo;
        bool conBusqueda = true;
        QString placeholder;
        QString vacioTitulo, vacioIcono, vacioDescripcion;
        int altoVacio = 200, altoLista = 320, ancho = 600;
        QString singular;   // " seleccionada"; empty: no count
        bool vacioAlBuscar = true;   // the placeholder also when a search matches nothing
    };
    SelectorEmp(Config config, QList<Entrada> entradas, const QSet<QString> &seleccion, std::function<void()> onCerrar,
                std::function<void()> onCancelar, QWidget *parent);
    void showEvent(QShowEvent *evento) override;

private:
    void filtrar();
    void refrescar();
    void fijar(QSet<QString> s);
    Config m_config;
    QList<Entrada> m_entradas;
    QList<int> m_visibles;
    QSet<QString> m_seleccion;
    QSet<QString> m_original;
    std::function<void()> m_onCerrar, m_onCancelar;
    QLineEdit *m_busqueda = nullptr;
    QStackedWidget *m_cuerpo = nullptr;
    QListView *m_lista = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QWidget *m_vacio = nullptr;
    QLabel *m_conteo = nullptr;
    QPushButton *m_limpiar = nullptr, *m_cancelar = nullptr, *m_listo = nullptr;
};

class SelectorPersonasEmpresa : public SelectorEmp {
    Q_OBJECT
public:
    SelectorPersonasEmpresa(const QString &titulo, const QList<MiembroDirectorioEmp> &equipo, const QSet<QString> &seleccion,
                            std::function<void()> onCerrar, std::function<void()> onCancelar = {}, QWidget *parent = nullptr);
};

class SelectorValoresEmpresa : public SelectorEmp {
    Q_OBJECT
public:
    SelectorValoresEmpresa(const QString &titulo, const QStringList &valores, const QSet<QString> &seleccion,
                           std::function<void()> onCerrar, std::function<void()> onCancelar = {}, QWidget *parent = nullptr);
    // The values without empties and later repeats (exact text), in order.
    static QStringList unicos(const QStringList &valores);
};

class SelectorGruposWiki : public SelectorEmp {
    Q_OBJECT
public:
    SelectorGruposWiki(const QList<GrupoWikiEmp> &grupos, const QSet<QString> &seleccion, std::function<void()> onCerrar,
                       std::function<void()> onCancelar = {}, QWidget *parent = nullptr);
};

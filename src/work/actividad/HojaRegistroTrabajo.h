#pragma once
// The activity sheet of one kind of record: header, filter bar (tab picker, search, count), the
// content (loading, error with retry, the entries grouped by day in one painted list, or one of two
// empty states) and "Cerrar". It owns its RegistroGlobalStore from when it is built until it goes
// away. Opening an entry asks the host; when the host cannot, one read of the record's document
// says why, in an alert. GUI thread only; nothing of it blocks.
#include "work/actividad/RegistroActividad.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
#include <QMenu>
class QLabel;
class QLineEdit;
class QListView;
class QMessageBox;
class QStackedWidget;
class TaErrorPanel;
class NoDisponibleTrabajo;
class QPushButton;
class ModeloFilasRegistro;
namespace db {
class Database;
}

class HojaRegistroTrabajo : public QDialog {
    Q_OBJECT
public:
    struct Entradas {
        ModoActividad modo = ModoActividad::tareas;
        QString miUid;
        QString empresaId;
        std::function<QString(const QString &)> nombreDe;
        std::function<bool(const QString &docId)> onAbrir;   // empty: rows open nothing
        std::function<void()> onCerrar;                      // empty: the sheet closes itself
    };
    HojaRegistroTrabajo(db::Database &db, Entradas entradas, QWidget *parent = nullptr);
    ~HojaRegistroTrabajo() override;

    const RegistroGlobalStore &registro() const { return *m_registro; }
    RegistroGlobalStore &registro() { return *m_registro; }
    const PestanaActividad &pestana() const { return m_pestana; }
    void setPestana(const PestanaActividad &p);
    void setBusqueda(const QString &q);
    QString busqueda() const;
    // What the content shows now: "cargando", "error", "lista", "vacio" or "filtrado".
    QString estado() const;
    const QList<EntradaActividad> &visibles() const { return m_visibles; }
    QListView *lista() const { return m_lista; }
    // The open button's rect of an entry row in the list's viewport (empty when it has none).
    QRect rectAbrir(int fila) const;
    // The evidence item of an entry row under a point of the list's viewport (-1 for none), and
    // where an item is drawn there.
    int evidenciaEn(int fila, const QPoint &punto) const;
    QRect rectEvidencia(int fila, int item) const;
    // The row's options menu last opened (a secondary click, or a press held 0.35 s); null once closed.
    QMenu *menuAbierto() const { return m_menu; }
    // The list row of the entry with this id (-1 when not shown).
    int filaDe(const QString &entradaId) const;
    std::optional<MotivoNoSeAbre> noSeAbre() const { return m_noSeAbre; }
    QMessageBox *alerta() const { return m_alerta; }
    // The row's options menu (filled for the entry of that row).
    void llenarMenu(QMenu *m, const EntradaActividad &e);

    void abrir(const EntradaActividad &e);

protected:
    bool eventFilter(QObject *o, QEvent *ev) override;

private:
    void refrescar();
    void soltarPulsada();
    void mostrarMotivo(MotivoNoSeAbre m);
    void cerrar();

    Entradas m_in;
    db::Database &m_db;
    std::unique_ptr<RegistroGlobalStore> m_registro;
    PestanaActividad m_pestana = PestanaActividad::todo();
    QList<EntradaActividad> m_visibles;
    std::optional<MotivoNoSeAbre> m_noSeAbre;
    quint64 m_lectura = 0;
    bool m_refrescando = false;
    QPoint m_inicioPulsada;
    bool m_sobreEvidencia = false;
    bool m_tragarSoltar = false;   // the hold opened the menu: the release is not a click
    QPointer<QMenu> m_menu;

    QComboBox *m_mostrar = nullptr;
    QLineEdit *m_buscar = nullptr;
    QLabel *m_cuenta = nullptr;
    QStackedWidget *m_contenido = nullptr;
    QLabel *m_cargando = nullptr;
    TaErrorPanel *m_error = nullptr;
    QListView *m_lista = nullptr;
    ModeloFilasRegistro *m_modelo = nullptr;
    QWidget *m_vacio = nullptr;
    NoDisponibleTrabajo *m_vacioTexto = nullptr;
    QPushButton *m_verTodo = nullptr;
    QMessageBox *m_alerta = nullptr;
};

class TrabajoModelo;
// The work area's tasks sheet: names from the work area's directory, an entry opens its task when
// the company's loaded list holds it.
HojaRegistroTrabajo *abrirRegistroTareas(TrabajoModelo &m, QWidget *parent);

#pragma once
// The company agenda as a sheet: "Agenda" with how many events wait for the user's answer, then
// the spinner while the store loads, its failure when it has no events, "Sin eventos", or one
// painted list: the failed answer's notice, "POR RESPONDER", "PRÓXIMOS" and "ANTERIORES" (the 20
// most recent, "Ver más (n)" / "Ver menos", what the toggle brings in fading in over 0.26 s, at
// once with reduced motion), one event card each (FilaEventoAgenda). The footer
// opens the activity of the events ("Actividad") and closes it ("Cerrar", Return, Escape). It is
// fed whole by its presenter (`fijar`, on every change of the agenda store) and writes nothing:
// an answer leaves through `onResponder`. The split is kept while the store's revision and the
// user are the same. GUI thread only.
#include "work/agenda/FilaEventoAgenda.h"
#include "work/agenda/ReglasAgenda.h"

#include "model/personas/Persona.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class CabeceraHojaTrabajo;
class NoDisponibleTrabajo;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class TaErrorPanel;
class ModeloFilasAgenda;
class DelegadoAgenda;
class TrabajoModelo;
class TaValorAnimado;

struct DatosAgenda {
    QList<EventoAgenda> eventos;   // ascending by date, as the store publishes them
    qint64 rev = 0;
    bool cargando = false;
    std::optional<QString> errorMsg;
    std::optional<QString> avisoEscritura;
    QList<Espacio> espacios;
    QHash<QString, Persona> dir;
    QString miUid;
    QString empresaId;
    friend bool operator==(const DatosAgenda &, const DatosAgenda &) = default;
};

class HojaAgendaTrabajo : public QDialog {
    Q_OBJECT
public:
    explicit HojaAgendaTrabajo(QWidget *parent = nullptr);
    ~HojaAgendaTrabajo() override;

    void fijar(DatosAgenda datos);
    std::function<void(const EventoAgenda &, const QString &)> onResponder;
    std::function<void()> onCerrar;      // "Cerrar", Return, Escape
    std::function<void()> onActividad;   // "Actividad"

    // The reference time of the split and of the rows' past flag: the time the sheet was shown.
    void setAhora(const QDateTime &ahora);
    const RepartoAgenda &reparto();
    // What the content shows: "cargando", "error", "vacio" or "lista".
    QString estado() const;
    QString subtitulo() const;
    bool verTodosPasados() const { return m_verTodos; }
    void setVerTodosPasados(bool todos);
    // Whether the rows the last "Ver más" / "Ver menos" brought in are still fading in.
    bool animando() const;
    QListView *lista() const { return m_lista; }
    // The list row of an event (-1 when not shown), the painted button of an answer of that row
    // and the show-more row's rectangle, in the list's viewport.
    int filaDeEvento(const QString &id) const;
    QRect rectRespuesta(int fila, const QString &valor) const;
    QRect rectVerMas() const;
    // The laid-out card of an event row (none for other rows), as it is painted.
    const DisposicionFilaEvento *disposicionFila(int fila) const;
    // How many event cards are laid out now: those painted, pointed at or asked for (the other
    // rows know only their height).
    int tarjetasDispuestas() const;
    // The texts of the rows in order (section headers with their counts, event titles, the
    // notice, the show-more label), for tests.
    QStringList textosFilas() const;
    int memosCalculados() const { return m_calculos; }
    // The event a notice opened: its card scrolled to the middle of the list and outlined, the
    // past events all listed when it is among them; one not in the list yet waits for it.
    void mostrarEvento(const QString &id);
    QString eventoResaltado() const { return m_resaltado; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void refrescar();
    void irAlEventoPedido();
    void cerrar();

    DatosAgenda m_datos;
    QDateTime m_ahora;
    bool m_verTodos = false;
    QString m_pedido, m_resaltado;   // the event asked for (mostrarEvento), and the one shown
    std::optional<std::pair<qint64, QString>> m_claveMemo;
    RepartoAgenda m_memo;
    int m_calculos = 0;
    CabeceraHojaTrabajo *m_cabecera = nullptr;
    QStackedWidget *m_contenido = nullptr;
    QWidget *m_cargando = nullptr;
    TaErrorPanel *m_error = nullptr;
    NoDisponibleTrabajo *m_vacio = nullptr;
    QWidget *m_paginaLista = nullptr;
    QListView *m_lista = nullptr;
    ModeloFilasAgenda *m_modelo = nullptr;
    DelegadoAgenda *m_delegado = nullptr;
    QString m_subtitulo;
    TaValorAnimado *m_aparicion = nullptr;   // the rows the toggle brought in, 0 to 1
};

// The agenda of the work model's store, kept in step with it (and with the spaces, the
// directory and the user) while it is open; answers go to the store in the user's name and
// "Actividad" opens the events' activity sheet.
HojaAgendaTrabajo *hojaAgendaTrabajo(TrabajoModelo &m, QWidget *padre);

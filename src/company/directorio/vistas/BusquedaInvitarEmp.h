#pragma once
// "Buscar en Tandelo", the first section of the invitation sheet: a field that finds people who
// already use the service by name or @ ("buscarGente", context invitarEquipo) and a results area
// that shows one thing at a time: nothing while the field is blank (the footer says what to type),
// the failure with "Reintentar", the rate-limit sentence, the address the service recognised
// ("Invitar por correo a …"), the painted result rows (under "Solo un administrador puede invitar"
// when the reply says so), three skeleton rows while the first answer is on its way, or "Sin
// resultados" with "Invitar por correo". The footer asks to type more when the service found more
// than it returned. Typing searches after the model's pause, Return at once; only the newest
// answer lands. A row's "Invitar" calls "invitarUsuario" through the model's marks; the
// "Reactivar" the service offers an administrator on one given "Dar de baja" asks the directory's
// question ("¿Reactivar persona?") and reactivates her as the directory does; the search runs again
// once the directory shows a found member come back or leave. GUI thread only; nothing here waits.
#include <QWidget>

class EsqueletoListaEmp;
class ModeloMiEmpresa;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class TaBuscadorGente;
class TaIndicadorCarga;
class TaListaGente;

class BusquedaInvitarEmp : public QWidget {
    Q_OBJECT
public:
    // What the results area shows; the first that holds, in this order.
    enum class Resultados { nada, fallo, limite, sugerencia, filas, esqueleto, sinResultados };
    struct Estado {
        bool textoVacio = true;
        bool fallo = false;
        bool limite = false;
        bool sugerenciaCorreo = false;
        int filas = 0;
        bool cargando = false;
        bool hayRespuesta = false;
    };
    static Resultados queMostrar(const Estado &e);

    static inline const QString kPista =
        QStringLiteral("Escribe su nombre o su @. Le llega una invitación a su Tandelo y entra cuando la acepte.");
    static inline const QString kHayMas = QStringLiteral("Hay más resultados. Escribe un poco más para afinar.");
    static inline const QString kFallo = QStringLiteral("No se pudo buscar. Revisa tu conexión e inténtalo otra vez.");
    static inline const QString kLimite = QStringLiteral("Vas muy rápido. Espera unos segundos y vuelve a intentarlo.");
    static inline const QString kSoloAdmin = QStringLiteral("Solo un administrador puede invitar");

    explicit BusquedaInvitarEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);

    QLineEdit *campo() const { return m_campo; }
    TaListaGente *lista() const { return m_lista; }
    TaBuscadorGente *buscador() const { return m_buscador; }
    Resultados mostrado() const { return m_mostrado; }
    QLabel *estado() const { return m_estado; }
    QPushButton *botonReintentar() const { return m_reintentar; }
    QPushButton *botonSugerencia() const { return m_sugerencia; }
    QPushButton *botonPorCorreo() const { return m_porCorreo; }
    QLabel *soloAdmin() const { return m_soloAdmin; }
    EsqueletoListaEmp *esqueleto() const { return m_esqueleto; }
    TaIndicadorCarga *buscando() const { return m_buscando; }
    QLabel *pie() const { return m_pie; }
    // The reactivation's question while it waits for an answer.
    QMessageBox *confirmacion() const { return m_confirmacion; }

signals:
    // Hands over to the e-mail section: `correo` (when not empty) becomes a chip there, and the
    // keyboard focus goes to its field.
    void aCorreo(const QString &correo);

private:
    void refrescar();
    void invitar(const QString &refId);
    void reactivar(const QString &uid);
    void seguirDirectorio();
    ModeloMiEmpresa &m_modelo;
    TaBuscadorGente *m_buscador = nullptr;
    QLineEdit *m_campo = nullptr;
    TaIndicadorCarga *m_buscando = nullptr;
    QWidget *m_filaEstado = nullptr;
    QLabel *m_estado = nullptr;
    QPushButton *m_reintentar = nullptr;
    QPushButton *m_porCorreo = nullptr;
    QPushButton *m_sugerencia = nullptr;
    QLabel *m_soloAdmin = nullptr;
    TaListaGente *m_lista = nullptr;
    EsqueletoListaEmp *m_esqueleto = nullptr;
    QLabel *m_pie = nullptr;
    QMessageBox *m_confirmacion = nullptr;
    Resultados m_mostrado = Resultados::nada;
};

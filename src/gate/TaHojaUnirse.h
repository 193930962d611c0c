#pragma once
// The sheet in which a signed-in user joins a company. Two roads, said in its header:
// - search the company by its name or its @ (the people-and-company search in its join context,
//   180 ms after the last keystroke, only the newest answer shown) and ask to join from its row
//   ("Pedir unirme": the membership store joins by the company's @; the row then says "Solicitud
//   enviada", or the store's failure, which moves from the store to the row), or switch to a
//   company the user already belongs to ("Entrar": the sheet closes and `alEntrar` switches; the
//   button is offered only when the presenter gives `alEntrar`);
// - paste the link of the invitation e-mail (or the one `tandelo-servicio --crear-empresa`
//   prints), the code or the company's @, and press "Unirme" (or Return in the field): the sheet
//   closes at once and hands the text, as typed, to the membership store
//   (`TaEspaciosStore::unirse`), which tells links, handles and codes apart and reports the
//   outcome in its `aviso` / `errorMsg` for the screen that presented the sheet.
// When the sheet opens with an empty field and the clipboard holds a join link, the field takes
// it. Under the field: the results, or "No se pudo buscar…" with "Reintentar", "Vas muy
// rápido…", "Sin resultados para "…"", the hint that a code goes through "Unirme" when the
// server takes the text for one, and "Hay más resultados…". GUI thread only.
#include "gate/PuertaHoja.h"

#include <QPointer>

#include <functional>

class TaEspaciosStore;
class QLabel;
class QLineEdit;
class QPushButton;
class TaBotonProminente;
class TaBuscadorGente;
struct TaGenteEncontrada;
class TaIndicadorCarga;
class TaListaGente;

class TaHojaUnirse : public PuertaHoja {
    Q_OBJECT
public:
    using AlEntrar = std::function<void(const QString &empresaId)>;

    // `espacios`: the store that joins and keeps the outcome (a join started after it is gone
    // does nothing); its channel also carries the searches.
    explicit TaHojaUnirse(TaEspaciosStore &espacios, QWidget *parent = nullptr);
    // `empresaId`: the company the user works in (sent with each search; may be empty);
    // `alEntrar`: switches to a company already joined (none: "Entrar" is not offered).
    TaHojaUnirse(TaEspaciosStore &espacios, const QString &empresaId, AlEntrar alEntrar,
                      QWidget *parent = nullptr);

    // Whether a clipboard text is a join link (the service's web host or the app's own scheme,
    // followed by "/unirse" or "unirse", in any letter case).
    static bool esEnlaceUnirse(const QString &texto);

    QLineEdit *campo() const { return m_campo; }
    TaBotonProminente *botonUnirme() const { return m_unirme; }
    TaBuscadorGente *buscador() const { return m_buscador; }
    TaListaGente *lista() const { return m_lista; }
    // The line under the field (failure, rate limit, nothing found), the hint and the footer.
    QLabel *estado() const { return m_estado; }
    QLabel *pista() const { return m_pista; }
    QLabel *pieMas() const { return m_pieMas; }
    QPushButton *botonReintentar() const { return m_reintentar; }

    // The search's reply takes the text for an invitation code or a join link.
    bool pareceCodigoOEnlace() const;

    // What the results area shows: the first rule that applies.
    enum class Resultados { nada, fallo, limite, filas, cargando, sinResultados };
    struct EstadoBusqueda {
        bool textoVacio = true;   // only spaces and "@"
        bool fallo = false;
        bool hayRespuesta = false;
        bool limite = false;
        int filas = 0;
        bool cargando = false;
        bool pareceCodigo = false;
    };
    static Resultados queMostrar(const EstadoBusqueda &e);

    // What "Unirme" does: nothing for a blank text; otherwise closes and starts the join.
    void enviar();
    // What a result row's button does.
    void hacer(const QString &accion, const TaGenteEncontrada &fila);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void construir();
    void refrescar();
    void refrescarResultados();

    QPointer<TaEspaciosStore> m_espacios;
    QString m_empresaId;
    AlEntrar m_alEntrar;
    TaBuscadorGente *m_buscador = nullptr;
    QLineEdit *m_campo = nullptr;
    TaIndicadorCarga *m_buscando = nullptr;
    TaListaGente *m_lista = nullptr;
    QWidget *m_filaEstado = nullptr;
    QLabel *m_estado = nullptr;
    QPushButton *m_reintentar = nullptr;
    QLabel *m_pista = nullptr;
    QLabel *m_pieMas = nullptr;
    QWidget *m_cargandoLista = nullptr;
    TaBotonProminente *m_unirme = nullptr;
    bool m_mostrada = false;
};

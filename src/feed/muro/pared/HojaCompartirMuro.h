#pragma once
// "Compartir publicación": the sheet in which a member sends a wall post into one of his chats as
// a card. It runs its own chats store (started when the sheet shows, stopped when it leaves the
// screen, whichever way), shows the post in a small card, a search over the chats' shown titles
// and one of loading, the error panel, "Sin chats", the no-results view or the chats by section
// ("Directos", "Grupos", "Grupos de espacio", "Canales"). It writes nothing: "Compartir" hands
// the chosen chat's id to its caller and closes; "Cancelar" and Escape hand over nothing. GUI
// thread only.
#include "feed/FeedCompartir.h"
#include "feed/FeedPost.h"
#include "feed/muro/MarcoHojasMuro.h"

#include <functional>

class FeedCampoBusqueda;
class FeedMiembrosStore;
class QLabel;
class QListWidget;
class QStackedWidget;
class TaErrorPanel;

namespace db {
class Database;
}

// The four sections, in the only order they are shown.
const QStringList &feedSeccionesCompartir();
// The store's chats whose shown title (FeedChatDestino::tituloVisible) contains the search
// trimmed of spaces and tabs, letter case ignored (accents count), sorted by that title in the
// feed's name order (stable: equal titles keep the store's order).
QList<FeedChatDestino> feedFiltrarDestinos(const QList<FeedChatDestino> &chats, const FeedMiembrosStore &dir,
                                           const QString &busca);
// The sections that have a chat in `filtrados`, in the fixed order; other sections never show.
QStringList feedSeccionesCon(const QList<FeedChatDestino> &filtrados);

// The small card of the post being shared: the brand's megaphone tile, the author's shown name
// (grey when it is "Sin nombre") and the post's summary on two lines at most.
class FeedTarjetaCompartir : public QWidget {
    Q_OBJECT
public:
    FeedTarjetaCompartir(const QString &autor, const QString &resumen, QWidget *parent = nullptr);
    QLabel *autor() const { return m_autor; }
    QLabel *resumen() const { return m_resumen; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLabel *m_autor;
    QLabel *m_resumen;
};

class FeedCompartirSheet : public HojasMuro::HojaMuro {
    Q_OBJECT
public:
    enum class Estado { cargando, error, sinChats, sinResultados, lista };

    FeedCompartirSheet(db::Database &db, QString empresaId, QString miUid, bool soyAdmin, const FeedPost &post,
                       const FeedMiembrosStore &directorio, std::function<void(const QString &chatId)> onEnviar,
                       QWidget *parent = nullptr);
    ~FeedCompartirSheet() override;

    FeedChatsStore &chats() { return m_chats; }
    FeedCampoBusqueda *busqueda() const { return m_busqueda; }
    QListWidget *lista() const { return m_lista; }
    FeedTarjetaCompartir *tarjeta() const { return m_tarjeta; }
    TaErrorPanel *panelError() const { return m_error; }
    QLabel *tituloSinResultados() const { return m_tituloSinResultados; }
    Estado estado() const { return m_estado; }
    const QString &sel() const { return m_sel; }
    // What the list shows now, in order: a section's title as "# Directos", a chat by its title.
    QStringList filas() const;

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void done(int r) override;

private:
    void iniciar();
    void refrescar();

    FeedChatsStore m_chats;
    QString m_empresaId, m_miUid;
    bool m_soyAdmin;
    const FeedMiembrosStore &m_dir;
    std::function<void(const QString &)> m_onEnviar;
    QString m_sel;
    Estado m_estado = Estado::cargando;
    bool m_llenando = false;
    FeedTarjetaCompartir *m_tarjeta = nullptr;
    FeedCampoBusqueda *m_busqueda = nullptr;
    QStackedWidget *m_pila = nullptr;
    QWidget *m_cargando = nullptr;
    TaErrorPanel *m_error = nullptr;
    QWidget *m_sinChats = nullptr;
    QWidget *m_sinResultados = nullptr;
    QLabel *m_tituloSinResultados = nullptr;
    QListWidget *m_lista = nullptr;
};

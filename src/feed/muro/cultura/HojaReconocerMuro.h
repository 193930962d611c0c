#pragma once
// "Reconocer a un compañero": the sheet in which a member picks a colleague (a searchable list of
// the company's other members), a value (the grid of recognition types; "Empleado del mes" only
// for whoever may name the employee of the month, with the note that it will) and an optional
// message. It stores nothing: "Publicar reconocimiento" hands the chosen person, the type's id and
// the message as typed to its caller, then closes; "Cancelar" and Escape hand over nothing. GUI
// thread only.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/muro/MarcoHojasMuro.h"

#include <QAbstractButton>

#include <functional>

class FeedCampoBusqueda;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;

// Whether `m` is listed for the search `busca`: everyone for a search of only spaces and tabs;
// otherwise the trimmed text found in the name, the job title or the area, letter case ignored
// (accents count).
bool feedReconocerCoincide(const FeedMiembro &m, const QString &busca);

// One value of the grid: its emoji and label on the type's tint, outlined in its colour while it
// is the chosen one.
class FeedCeldaTipoRecon : public QAbstractButton {
    Q_OBJECT
public:
    FeedCeldaTipoRecon(const FeedTipoRecon &tipo, QWidget *parent = nullptr);
    QString id() const { return m_id; }
    bool elegida() const { return m_elegida; }
    void fijarElegida(bool elegida);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_id, m_emoji, m_label;
    QColor m_color;
    bool m_elegida = false;
};

class FeedReconocerSheet : public HojasMuro::HojaMuro {
    Q_OBJECT
public:
    using AlReconocer = std::function<void(const FeedMiembro &para, const QString &tipo, const QString &mensaje)>;
    // `miembros`: who may be recognised, in list order (the caller leaves the member out); `mes`:
    // the current month's name for the employee-of-the-month note.
    FeedReconocerSheet(QList<FeedMiembro> miembros, bool puedeNombrarEmpleado, const QString &mes,
                       AlReconocer onReconocer, QWidget *parent = nullptr);

    FeedCampoBusqueda *busqueda() const { return m_busqueda; }
    QListWidget *lista() const { return m_lista; }
    // "Sin compañeros" (nobody to recognise) and the no-results view of a search.
    QWidget *sinCompaneros() const { return m_sinCompaneros; }
    QWidget *sinResultados() const { return m_sinResultados; }
    QLabel *tituloSinResultados() const { return m_tituloSinResultados; }
    const QList<FeedCeldaTipoRecon *> &celdas() const { return m_celdas; }
    QPlainTextEdit *mensaje() const { return m_mensaje; }
    QLabel *nota() const { return m_nota; }
    QLabel *lineaPara() const { return m_para; }
    const QString &paraId() const { return m_paraId; }
    const QString &tipo() const { return m_tipo; }
    // The ids of the rows the search leaves, in order.
    QStringList filtrados() const;

private:
    void filtrar();
    void elegirTipo(const QString &id);
    void refrescar();
    const FeedMiembro *para() const;
    void publicar();

    QList<FeedMiembro> m_miembros;
    AlReconocer m_onReconocer;
    QString m_paraId;
    QString m_tipo = QStringLiteral("Ayuda");
    FeedCampoBusqueda *m_busqueda = nullptr;
    QStackedWidget *m_pilaGente = nullptr;
    QListWidget *m_lista = nullptr;
    QWidget *m_sinCompaneros = nullptr;
    QWidget *m_sinResultados = nullptr;
    QLabel *m_tituloSinResultados = nullptr;
    QList<FeedCeldaTipoRecon *> m_celdas;
    QPlainTextEdit *m_mensaje = nullptr;
    QLabel *m_nota = nullptr;
    QLabel *m_para = nullptr;
};

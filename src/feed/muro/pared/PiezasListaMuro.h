#pragma once
// The wall list's other rows and its placeholder: the active-filter chip (one removable pill per
// narrowing in force, the count of what passes), the empty state chosen by why nothing passes
// (search, saved posts, another filter, or no posts at all) and the loading skeleton of three
// post cards. Each writes one field of the FeedModelo; none keeps state. GUI thread only.
#include <QString>
#include <QWidget>

class FeedModelo;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TaNoDisponible;

// Any narrowing in force: a filter, another order, or a search that is not only spaces or tabs.
bool feedHayEstadoActivo(const FeedModelo &modelo);

class ChipFiltroMuro : public QWidget {
    Q_OBJECT
public:
    explicit ChipFiltroMuro(FeedModelo &modelo, QWidget *parent = nullptr);
    void refrescar();
    // The pills shown now, as "texto" (tests).
    QStringList pastillas() const;
    QLabel *cuenta() const { return m_cuenta; }

private:
    FeedModelo &m_modelo;
    QHBoxLayout *m_fila;
    QLabel *m_cuenta;
    QString m_clave;
};

class VacioMuro : public QWidget {
    Q_OBJECT
public:
    explicit VacioMuro(FeedModelo &modelo, QWidget *parent = nullptr);
    void refrescar();
    TaNoDisponible *vista() const { return m_vista; }
    QPushButton *boton() const { return m_boton; }

private:
    FeedModelo &m_modelo;
    TaNoDisponible *m_vista = nullptr;
    QPushButton *m_boton = nullptr;
    QString m_clave;
};

// Three placeholder post cards, in the faint placeholder colour; takes no clicks.
class FeedEsqueletoPost : public QWidget {
    Q_OBJECT
public:
    explicit FeedEsqueletoPost(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

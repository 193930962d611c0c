#pragma once
// The frames every company module puts its content in:
//  - BarraModuloEmp: the module's top bar (its filters or tabs) over a divider;
//  - PestanasEmp: a module's tabs: a segmented control (at most three options, each title under
//    12 characters; at most `maxAncho` wide) or else a menu at its natural width;
//  - EmpMaestroDetalle: the list (280–420, 320 to begin with) beside the detail (at least 360);
//  - EmpEsqueletoLista: the still placeholder rows while a list loads ("Cargando…" for assistive
//    tools, not interactive);
//  - errorTrabajoEmp: "No se pudo cargar", the message and, when given, "Reintentar";
//  - seccionEmp: a list's section header, its title in capitals.
// None of them reads a store. GUI thread only.
#include <QSplitter>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QVBoxLayout;
class TaCabeceraSeccion;
class TaErrorFila;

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

class EmpMaestroDetalle : public QSplitter {
    Q_OBJECT
public:
    EmpMaestroDetalle(QWidget *maestro, QWidget *detalle, QWidget *parent = nullptr);
};

class EmpEsqueletoLista : public QWidget {
    Q_OBJECT
public:
    EmpEsqueletoLista(int filas, bool conAvatar, QWidget *parent = nullptr);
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

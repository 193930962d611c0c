#pragma once
// Choosing the member's availability status: the editor (the grid of the sixteen statuses, the
// "Durante" menu of how long it lasts, "Quitar estado" and "Aplicar estado"), the "Mi estado" sheet
// that holds it and closes after any apply or removal, and the header of the settings sheets (icon
// square, title, optional detail). The editor writes only through the settings store
// (aplicarEstado, quitarEstado); the grid's selection follows the stored status whenever it changes
// (another device, the store's revert). The duration list is taken from ajustesDuraciones, memoised
// per minute, on show, on a store change and once a minute; a click takes it afresh. GUI thread only.
#include "gate/TaEstado.h"
#include "platform/base/Reloj.h"
#include "theme/color/TaColor.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class TaCeldaEstado;
class AjustesStore;
class PuertaBotonBarra;
class QComboBox;
class TaBotonProminente;

// The end an apply uses: the end of the day for an empty list, the only entry for a list of one,
// else entry `indice` clamped to the list.
QDateTime ajustesFinElegido(const QList<TaDuracion> &lista, int indice, const Reloj &reloj);
// `indice` clamped to 0 … size - 1 (0 for an empty list).
int ajustesIndiceDuracion(int indice, qsizetype tamano);
// An end time as the "Durante" menu and the status notes write it (the app's 24-hour "23:59").
QString ajustesHoraFin(const QTime &hora);
// The note under the status editor and in the sheet's header: the status never outlives the day.
QString ajustesNotaFinEstado();

class AjustesCabeceraHoja : public QWidget {
    Q_OBJECT
public:
    AjustesCabeceraHoja(const QString &icono, const TaColor &color, const QString &titulo,
                        const std::optional<QString> &detalle, QWidget *parent = nullptr);
};

class AjustesEditorEstado : public QWidget {
    Q_OBJECT
public:
    AjustesEditorEstado(AjustesStore &store, bool esHoja, std::function<void()> alAplicar = {},
                        QWidget *parent = nullptr, const Reloj &reloj = Reloj::sistema());

    const QString &estadoSel() const { return m_estadoSel; }
    void setEstadoSel(const QString &id);
    int duracionIdx() const { return m_duracionIdx; }
    void setDuracionIdx(int i);
    bool esHoja() const { return m_esHoja; }

    QList<TaCeldaEstado *> celdas() const { return m_celdas; }
    QComboBox *duracion() const { return m_duracion; }
    PuertaBotonBarra *quitar() const { return m_quitar; }
    TaBotonProminente *aplicar() const { return m_aplicar; }

    void aplicarAhora();
    void quitarAhora();
    // Takes the duration list again (what the minute's timer does).
    void refrescarDuraciones();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void sincronizarSeleccion();
    void refrescar();
    void aplicarCon(const QString &id, const std::optional<QDateTime> &hasta);

    QPointer<AjustesStore> m_store;
    bool m_esHoja;
    std::function<void()> m_alAplicar;
    const Reloj &m_reloj;
    QString m_estadoSel = QStringLiteral("disponible");
    int m_duracionIdx = 1;
    std::optional<QString> m_estadoVisto;   // the stored status the selection last followed
    QList<TaCeldaEstado *> m_celdas;
    QComboBox *m_duracion;
    PuertaBotonBarra *m_quitar;
    TaBotonProminente *m_aplicar;
    QTimer m_minuto;
    bool m_llenando = false;
};

class AjustesHojaEstado : public QDialog {
    Q_OBJECT
public:
    explicit AjustesHojaEstado(AjustesStore &store, QWidget *parent = nullptr, const Reloj &reloj = Reloj::sistema());
    AjustesEditorEstado *editor() const { return m_editor; }
    PuertaBotonBarra *cerrar() const { return m_cerrar; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    AjustesEditorEstado *m_editor;
    PuertaBotonBarra *m_cerrar;
};

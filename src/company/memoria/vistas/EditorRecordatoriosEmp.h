#pragma once
// A commitment's reminders in its editor: the list (each with its symbol, sentence and remove
// button), "Agregar recordatorio" with the ready-made choices (those before the due date only
// while it has one), the two daily ones and "Personalizado…" (minutes or days before, or every
// day, at a time). A reminder equal in kind, minutes, days and time to one listed is not added
// twice. Edits the list it is given; stores nothing, and no reminder is delivered from this
// desktop, as its footer says. GUI thread only.
#include "company/memoria/RecordatorioEmp.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

class EditorRecordatoriosEmp : public QWidget {
    Q_OBJECT
public:
    EditorRecordatoriosEmp(QList<RecordatorioEmp> recordatorios, bool conFecha, QWidget *parent = nullptr);
    const QList<RecordatorioEmp> &recordatorios() const { return m_lista; }
    void setConFecha(bool conFecha);
    // Appends unless an equal one is listed; whether it was added.
    bool agregar(RecordatorioEmp r);
    void quitar(const QString &id);
    void agregarPersonalizado();
    QMenu *menu() const { return m_menu; }
    QWidget *personalizado() const { return m_pers; }
    QComboBox *tipoPers() const { return m_tipo; }
    QSpinBox *minutosPers() const { return m_minutos; }
    QSpinBox *diasPers() const { return m_dias; }
    QTimeEdit *horaPers() const { return m_hora; }
    QLabel *pie() const { return m_pie; }
    QStringList textos() const;

    static const QString kPieConFecha;
    static const QString kPieSinFecha;

signals:
    void cambio();

private:
    void refrescarLista();
    void refrescarMenu();
    void refrescarPers();
    QList<RecordatorioEmp> m_lista;
    bool m_conFecha;
    QVBoxLayout *m_filas = nullptr;
    QToolButton *m_agregar = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_accionPers = nullptr;
    QWidget *m_pers = nullptr;
    QComboBox *m_tipo = nullptr;
    QSpinBox *m_minutos = nullptr;
    QSpinBox *m_dias = nullptr;
    QTimeEdit *m_hora = nullptr;
    QLabel *m_etMinutos = nullptr;
    QLabel *m_etDias = nullptr;
    QLabel *m_etHora = nullptr;
    QLabel *m_pie = nullptr;
};

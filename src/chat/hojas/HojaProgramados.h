#pragma once
// My scheduled messages of one chat, live from the conversation's store: each row the text without
// its markers (three lines at most) and when and how often it goes; "Cancelar envío" (the row's
// context menu, or Delete on the current row) deletes that scheduled message at once. GUI thread only.
#include "chat/hojas/HojasMensaje.h"

class ProgramadosStore;
class QLabel;
class QListView;
class QMenu;
class QStandardItemModel;

class HojaProgramados : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaProgramados(ProgramadosStore &store, const QString &chatTitulo, QWidget *parent = nullptr);
    QListView *lista() const { return m_lista; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QWidget *vacio() const { return m_vacio; }
    // "texto\ndetalle" per row, as shown.
    QStringList filas() const;
    // The detail line of a scheduled message: "5 mar, 10:00 · Cada día", or "· Una vez" undated
    // (the row shows the calendar symbol before a date).
    static QString detalle(const struct Programado &p);
    QMenu *menuDe(int fila);
    void cancelar(int fila);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void releer();
    ProgramadosStore &m_store;
    QLabel *m_subtitulo;
    QWidget *m_vacio;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
};

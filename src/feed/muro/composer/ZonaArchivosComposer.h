#pragma once
// The new-post composer's files zone, a view over the sheet's attachment list: one upload row
// per file in the order they were added ("Reintentar" while the error allows it, the remove
// button always), under them "Adjuntar más archivos…", or while there are none the dashed zone
// that takes a drop and opens the picker when clicked ("Elegir o soltar archivos"), and the
// list's notice in orange. With files listed the whole zone, rows included, takes a drop. The
// list does the work: a drop adds its files and starts their uploads, and once the post is
// published nothing here changes it. GUI thread only.
#include <QWidget>

#include <functional>

class FeedAdjuntosMuro;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TaSoltarArchivos;

class ZonaArchivosComposer : public QWidget {
    Q_OBJECT
public:
    // `empresaId` is asked at each add and retry (the company whose storage takes the files).
    ZonaArchivosComposer(FeedAdjuntosMuro *adjuntos, std::function<QString()> empresaId, QWidget *parent = nullptr);

    std::function<void()> onElegir; // the empty zone and "Adjuntar más archivos…"

    // The local files dropped, as either drop target hands them over.
    void soltar(const QStringList &rutas);
    // Follows the list: rows added and removed, the empty zone or the button, the notice.
    void refrescar();

    QWidget *zonaSoltar() const { return m_soltar; }
    TaSoltarArchivos *destinoZona() const { return m_destino; }

private:
    FeedAdjuntosMuro *m_adjuntos;
    std::function<QString()> m_empresaId;
    QWidget *m_filas;
    QVBoxLayout *m_cajaFilas;
    QWidget *m_soltar;
    QPushButton *m_mas;
    QLabel *m_aviso;
    TaSoltarArchivos *m_destino = nullptr;
};

#pragma once
// The sheets the wall screen presents: the new-post composer (type, title, text, backdrop with
// its font, colour and alignment, photo, attachments, audience), the recognition sheet, the
// edit sheet, the report sheet, the share-into-a-chat sheet, the new-story sheet and the stories
// viewer. Each is a window-modal dialog (the chats' sheet frame: title, body, "Cancelar" and the
// primary button) that deletes itself on close; what it writes goes through the feed's stores.
// GUI thread only.
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedPost.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class FeedModelo;
class FeedAdjuntosMuro;
class QLabel;
class QMessageBox;
struct FeedBloqueoPendiente;
struct FeedHistoria;
struct PiezasMuro;
class FeedArchivoMuro;
class FeedComentariosStore;
struct FeedComentario;

// The header of the feed's sheets: the symbol on a 32-point tile of the brand gradient, the
// title and, when given, a grey subtitle that wraps.
class FeedCabeceraHoja : public QWidget {
    Q_OBJECT
public:
    FeedCabeceraHoja(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    const QString &icono() const { return m_icono; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_icono;
    QLabel *m_titulo;
    QLabel *m_subtitulo;
};

// The row of one file the composer is still uploading (or uploaded, or failed to): the family's
// symbol, the name, the status ("Subiendo… 42 %", the detail once uploaded, the error in red),
// a bar while it uploads, "Reintentar" when the error allows it, and the remove button. The row
// follows its file and only calls the two callbacks.
class FeedFilaArchivoSubiendo : public QWidget {
    Q_OBJECT
public:
    FeedFilaArchivoSubiendo(std::shared_ptr<FeedArchivoMuro> archivo, std::function<void()> reintentar,
                            std::function<void()> quitar, QWidget *parent = nullptr);
    const std::shared_ptr<FeedArchivoMuro> &archivo() const { return m_archivo; }
    void refrescar();

private:
    std::shared_ptr<FeedArchivoMuro> m_archivo;
    QLabel *m_icono;
    QLabel *m_nombre;
    QLabel *m_estado;
    class QProgressBar *m_barra;
    class QToolButton *m_reintentar;
    class QToolButton *m_quitar;
};

namespace HojasMuro {
// Publishes through FeedStore::crearPublicacion (with FeedModelo::fotoNueva as its first photo).
QDialog *nuevaPublicacion(FeedModelo &m, const PiezasMuro &piezas, QWidget *padre);
// FeedStore::reconocer, and the employee of the month when the type says so and the member may.
QDialog *reconocer(FeedModelo &m, QWidget *padre);
// The naming sheet (FeedNombrarEmpleadoSheet) over the whole directory; naming writes through
// FeedMiembrosStore::nombrarEmpleadoDelMes.
QDialog *nombrarEmpleado(FeedModelo &m, QWidget *padre);
// The edit of a post (FeedModelo::textoEditFeed / tituloEditFeed); the second field only for photos.
QDialog *editar(FeedModelo &m, const FeedPost &p, QWidget *padre);
QDialog *reportar(FeedModelo &m, const FeedPost &p, QWidget *padre);
QDialog *reportarHistoria(FeedModelo &m, const FeedHistoria &h, QWidget *padre);
// "¿Bloquear a …?" / "¿Desbloquear a …?" (opened, deleted on close); confirmed, the blocks store
// is told.
QMessageBox *confirmarBloqueo(FeedModelo &m, const FeedBloqueoPendiente &b, QWidget *padre);
QDialog *compartir(FeedModelo &m, const FeedPost &p, QWidget *padre);
QDialog *nuevaHistoria(FeedModelo &m, QWidget *padre);
// The stories of the group FeedModelo::selHistoria, one at a time (arrows move; Escape closes).
QDialog *verHistorias(FeedModelo &m, QWidget *padre);

// "Editar comentario": the comment's text, saved through FeedComentariosStore::editar.
QDialog *editarComentario(FeedComentariosStore &coms, const FeedComentario &c, QWidget *padre);
// The shared report sheet for a comment ("Comentario de …"), filed through FeedComentariosStore::reportar.
QDialog *reportarComentario(FeedModelo &m, FeedComentariosStore &coms, const FeedComentario &c, QWidget *padre);

// What the recognition handler does (tests): the post, and the employee of the month when the
// type is "EmpleadoMes" and `puedeNombrar`.
void alReconocer(FeedModelo &m, const QString &uid, const QString &nombreReal, const QString &tipo,
                 const QString &mensaje, bool puedeNombrar);
} // namespace HojasMuro

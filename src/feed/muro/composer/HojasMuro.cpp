/*
 * Builds the feed's dialogs for recognising, naming, editing, reporting, blocking and sharing,
 * along with the header widget and small pieces they use. A factory reads what its sheet shows
 * from the model or its arguments, wraps the write in a callback and hands back the dialog, so
 * nothing reaches a store until the user confirms. Callbacks keep their own copy of the post,
 * comment or story, because the reference passed in may be gone by then. They hold the model by
 * reference, so it must outlive any sheet still open.
 */
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/cultura/HojaNombrarEmpleado.h"
#include "feed/muro/MarcoHojasMuro.h"
#include <QVBoxLayout>
#include <QHash>
#include "media/TaCarpetaDialogo.h"
#include "theme/color/TaGradiente.h"

#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedCompartir.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/HojaCompartirMuro.h"
#include "feed/muro/pared/HojaEditarMuro.h"
#include "feed/muro/cultura/HojaReconocerMuro.h"

#include "kit/HojaReportar.h"
#include "model/chats/FechasChat.h"
#include "kit/HojaMensajeBase.h"
#include "kit/TaSeparador.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QButtonGroup>
#include <QMessageBox>
#include <QMenu>
#include <QCollator>
#include <QComboBox>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace HojasMuro {

// The limit is enforced after each change by cutting the text, not by refusing keys. It counts
// UTF-16 units, as QString does. This handler is connected first, so textChanged slots added later
// by the caller run after it and read the text already cut.
QPlainTextEdit *campoTexto(QWidget *padre, const QString &marcador, int tope)
{
    auto *t = new QPlainTextEdit(padre);
    t->setPlaceholderText(marcador);
    t->setTabChangesFocus(true);
    // characterCount() includes the final paragraph mark the document keeps even when empty, hence
    // the minus one. With tope 5, typing "abcdef" gives 7 - 1 = 6, over the limit, and leaves
    // "abcde"; exactly five characters pass untouched.
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, tope] {
        // Bounded as the service bounds it: a longer paste is cut, not refused later.
        if (t->document()->characterCount() - 1 > tope) {
            QString s = t->toPlainText().left(tope);
            // setPlainText would emit textChanged again from inside its own handler; the blocker
            // stops that nested round.
            QSignalBlocker b(t);
            t->setPlainText(s);
            // Replacing the whole text sends the cursor to the start, so it is put back at the
            // end, where typing would go on.
            t->moveCursor(QTextCursor::End);
        }
    });
    return t;
}

// Leaves the signed-in user out, so that reconocer cannot offer them themselves. The directory's
// order is kept, and an empty directory gives an empty list.
QList<FeedMiembro> otrosMiembros(FeedModelo &m)
{
    QList<FeedMiembro> r;
    for (const FeedMiembro &x : m.directorio().miembros())
        if (x.id != m.miUid())
            r.append(x);
    return r;
}

// Paints one round colour sample according to which colours are set: two give a diagonal gradient,
// only m_a gives a plain disc, and no m_a gives the neutral fill with a cross. In that last case
// m_b is not looked at.
void Muestra::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc stays 3 inside the edge to leave room for the checked ring. In a 30 by 30 widget
    // the disc spans 3 to 27, while the ring's line runs at 1 and, being 2 wide, covers 0 to 2
    // without being clipped.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (m_a.isValid()) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, m_a);
        g.setColorAt(1, m_b.isValid() ? m_b : m_a);
        p.setBrush(g);
    } else
        p.setBrush(TaColor::relleno().actual());
    p.setPen(QPen(TaColor::separador().actual(), 1));
    p.drawEllipse(r);
    if (!m_a.isValid())
        TaIconos::icono(QStringLiteral("xmark"), TaColor::etiqueta2().actual(), 12).paint(&p, r.toRect());
    if (isChecked()) {
        // The brush still holds the disc's fill here; without clearing it the ring would be filled
        // and cover the sample and its cross.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

namespace {

// The symbol of each feed sheet's header tile.
QString simboloHoja(const QString &objeto)
{
    // Keyed by the dialog's object name, so renaming a sheet without changing its entry here
    // silently gives it the "newspaper" symbol.
    static const QHash<QString, QString> kSimbolos = {
        {QStringLiteral("hojaNuevaPublicacion"), QStringLiteral("square.and.pencil")},
        {QStringLiteral("hojaReconocer"), QStringLiteral("rosette")},
        {QStringLiteral("hojaNombrarEmpleado"), QStringLiteral("crown.fill")},
        {QStringLiteral("hojaEditarPublicacion"), QStringLiteral("pencil")},
        {QStringLiteral("hojaEditarComentario"), QStringLiteral("pencil")},
        {QStringLiteral("hojaReportarPublicacion"), QStringLiteral("flag.fill")},
        {QStringLiteral("hojaReportarComentario"), QStringLiteral("flag.fill")},
        {QStringLiteral("hojaReportarHistoria"), QStringLiteral("flag.fill")},
        {QStringLiteral("hojaCompartirPublicacion"), QStringLiteral("paperplane.fill")},
        {QStringLiteral("hojaNuevaHistoria"), QStringLiteral("circle.dashed.inset.filled")},
    };
    return kSimbolos.value(objeto, QStringLiteral("newspaper"));
}

} // namespace

// The feed's sheet header in place of the frame's plain title.
void ponerCabeceraFeed(QDialog *h, const QString &titulo)
{
    // Only a direct child label named "titulo" is replaced; a dialog without one is left as it is.
    // The object name must already be set, since it picks the symbol. Call this once per dialog:
    // the old label is hidden but still found, so a second call would add a second header.
    if (auto *t = h->findChild<QLabel *>(QStringLiteral("titulo"), Qt::FindDirectChildrenOnly)) {
        auto *cab = new FeedCabeceraHoja(titulo, QString(), simboloHoja(h->objectName()), h);
        // The header takes the old title's place in the box. The label has to sit in this outer
        // layout itself: for one inside a nested layout indexOf gives -1, and insertWidget would
        // then add the header at the end.
        if (auto *caja = qobject_cast<QVBoxLayout *>(h->layout()))
            caja->insertWidget(caja->indexOf(t), cab);
        t->hide();
    }
}

void alReconocer(FeedModelo &m, const QString &uid, const QString &nombreReal, const QString &tipo, const QString &mensaje,
                 bool puedeNombrar)
{
    // The recognition is written whatever the type. With "EmpleadoMes" and puedeNombrar false, the
    // post still goes out but the title stays where it is. When both hold, the same message also
    // serves as the reason for the title.
    m.store().reconocer(uid, nombreReal, tipo, mensaje, m.miUid(), m.miNombre());
    if (tipo == QStringLiteral("EmpleadoMes") && puedeNombrar)
        m.directorio().nombrarEmpleadoDelMes(uid, mensaje);
}

QDialog *reconocer(FeedModelo &m, QWidget *padre)
{
    // Read once on opening and given to both the sheet and the callback, so what the sheet offers
    // and what the handler does agree even if the permission changes meanwhile.
    const bool puedeNombrar = m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
    return new FeedReconocerSheet(
        otrosMiembros(m), puedeNombrar, m.mesActual(),
        [&m, puedeNombrar](const FeedMiembro &x, const QString &tipo, const QString &mensaje) {
            alReconocer(m, x.id, x.nombreReal, tipo, mensaje.trimmed(), puedeNombrar);
        },
        padre);
}

// Unlike reconocer, this list includes the signed-in user, who can therefore be named too.
QDialog *nombrarEmpleado(FeedModelo &m, QWidget *padre)
{
    // The whole directory, in its order; the store takes the title from whoever held it.
    return new FeedNombrarEmpleadoSheet(m.directorio().miembros(), [&m](const FeedMiembro &x, const QString &razon) {
        m.directorio().nombrarEmpleadoDelMes(x.id, razon);
    }, padre);
}

// The fields start from the model's working copies, not from p, so the caller must have loaded
// this post's text and title into the model first. Typing goes straight back to those copies
// through the callbacks.
QDialog *editar(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    // The model keeps the working copies; saving writes them, cancelling leaves the post as it was.
    const FeedPost post = p;
    FeedEditarSheet::Enlaces e;
    e.onTexto = [&m](const QString &t) { m.ponerTextoEditFeed(t); };
    e.onSubtitulo = [&m](const QString &t) { m.ponerTituloEditFeed(t); };
    e.onGuardar = [&m, post] {
        // The copies are read at the moment of saving, so they hold the last keystroke. A post
        // without a photo passes nullopt for the title, which is distinct from a photo whose title
        // was cleared: that one passes an empty string.
        m.store().editar(post, m.textoEditFeed(), post.conFoto() ? std::optional<QString>(m.tituloEditFeed()) : std::nullopt);
    };
    return new FeedEditarSheet(QStringLiteral("hojaEditarPublicacion"), QStringLiteral("Editar publicación"), m.textoEditFeed(),
                               m.tituloEditFeed(), p.conFoto(), std::move(e), padre);
}

namespace {

// The footer of the report sheet of a post or a story: when reports are looked at, and where
// its author can be blocked.
QString pieReporte(const QString &donde)
{
    // The argument brings its own article: "la historia" ends the sentence as "menú de la
    // historia." A masculine noun would need "del", so reportarComentario spells out its own text.
    return QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el "
                          "menú de ") + donde + QLatin1Char('.');
}

// The report sheet of a post, a comment or a story: "Reportar publicación de Ana Ruiz" on the
// feed's header, with when reports are looked at under it, and "Enviar reporte".
QDialog *hojaReporteFeed(ContenidoReporte c, const QString &que, const QString &nombre, QWidget *padre)
{
    // Replaces any title the caller set with one that includes the person's name. This has to
    // happen before the sheet is built, because the header below takes its text from the sheet's
    // window title.
    c.titulo = QStringLiteral("Reportar ") + que + QStringLiteral(" de ") + nombre;
    c.boton = QStringLiteral("Enviar reporte");
    auto *h = new HojaReportar(std::move(c), {}, padre);
    ponerCabeceraFeed(h, h->windowTitle());
    // Finds nothing when ponerCabeceraFeed had no title label to replace; the sheet then simply
    // goes without the subtitle. The show() is needed because the header was built with an empty
    // subtitle, which its constructor hides.
    if (auto *cab = h->findChild<FeedCabeceraHoja *>()) {
        cab->subtitulo()->setText(QStringLiteral("Revisamos los reportes en menos de 24 horas."));
        cab->subtitulo()->show();
    }
    return h;
}

} // namespace

QDialog *reportar(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    const FeedPost post = p;
    ContenidoReporte c;
    c.objeto = QStringLiteral("hojaReportarPublicacion");
    c.titulo = QStringLiteral("Reportar publicación");
    c.cabecera = QStringLiteral("Publicación de ") + feedRotuloPersona(m.directorio().nombreReal(p.autorUid, p.autorReal));
    c.texto = p.contenido;
    c.pie = pieReporte(QStringLiteral("la publicación"));
    // The store's result is passed back to the sheet instead of being dropped here. The notes are
    // trimmed, so spaces alone are sent as no notes.
    c.enviar = [&m, post](const QString &motivo, const QString &notas) {
        return m.store().reportar(post, motivo, notas.trimmed(), m.miNombre());
    };
    return hojaReporteFeed(std::move(c), QStringLiteral("publicación"),
                           feedRotuloPersona(m.directorio().nombreReal(p.autorUid, p.autorReal)), padre);
}

QDialog *editarComentario(FeedComentariosStore &coms, const FeedComentario &c, QWidget *padre)
{
    // The comments store is tracked weakly because it may be destroyed while the sheet is open;
    // saving then does nothing.
    QPointer<FeedComentariosStore> store(&coms);
    const FeedComentario comentario = c;
    // Both callbacks need the same string: onTexto writes it and onGuardar reads it, and the
    // shared pointer keeps it alive for as long as either exists. It starts as the comment's text,
    // so saving without typing writes that text back unchanged.
    auto texto = std::make_shared<QString>(c.texto);
    FeedEditarSheet::Enlaces e;
    e.onTexto = [texto](const QString &t) { *texto = t; };
    e.onGuardar = [store, comentario, texto] {
        if (store)
            store->editar(comentario, *texto);
    };
    return new FeedEditarSheet(QStringLiteral("hojaEditarComentario"), QStringLiteral("Editar comentario"), c.texto, QString(),
                               false, std::move(e), padre);
}

QDialog *reportarComentario(FeedModelo &m, FeedComentariosStore &coms, const FeedComentario &c, QWidget *padre)
{
    ContenidoReporte r;
    r.objeto = QStringLiteral("hojaReportarComentario");
    r.titulo = QStringLiteral("Reportar comentario");
    r.cabecera = QStringLiteral("Comentario de ") + feedRotuloPersona(m.directorio().nombreReal(c.autorUid, c.autorReal));
    r.texto = c.texto;
    r.pie = QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el "
                           "menú del comentario.");
    QPointer<FeedComentariosStore> store(&coms);
    const FeedComentario comentario = c;
    // The return type is spelled out because the two returns differ, nullopt and the store's
    // pending result, and a lambda cannot deduce one type from both. Nullopt tells the sheet that
    // nothing was sent because the store is gone.
    r.enviar = [&m, store, comentario](const QString &motivo, const QString &notas) -> std::optional<db::Async<db::Status>> {
        if (!store)
            return std::nullopt;
        return store->reportar(comentario, motivo, notas.trimmed(), m.miUid(), m.miNombre());
    };
    return hojaReporteFeed(std::move(r), QStringLiteral("comentario"),
                           feedRotuloPersona(m.directorio().nombreReal(c.autorUid, c.autorReal)), padre);
}

QDialog *reportarHistoria(FeedModelo &m, const FeedHistoria &h, QWidget *padre)
{
    const FeedHistoria historia = h;
    ContenidoReporte c;
    c.objeto = QStringLiteral("hojaReportarHistoria");
    c.titulo = QStringLiteral("Reportar historia");
    c.cabecera = QStringLiteral("Historia de ") + feedRotuloPersona(m.directorio().nombreReal(h.autorUid, h.autorReal));
    c.texto = h.texto;
    c.pie = pieReporte(QStringLiteral("la historia"));
    c.enviar = [&m, historia](const QString &motivo, const QString &notas) {
        return m.historias().reportar(historia, motivo, notas.trimmed(), m.miUid(), m.miNombre());
    };
    return hojaReporteFeed(std::move(c), QStringLiteral("historia"),
                           feedRotuloPersona(m.directorio().nombreReal(h.autorUid, h.autorReal)), padre);
}

// One box serves both directions: b.bloquear picks the explanation, the button and its role, and
// later the store call.
QMessageBox *confirmarBloqueo(FeedModelo &m, const FeedBloqueoPendiente &b, QWidget *padre)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, b.pregunta(), b.pregunta(), QMessageBox::NoButton, padre);
    caja->setInformativeText(b.bloquear ? QStringLiteral("Dejarás de ver su contenido: publicaciones, comentarios e historias. "
                                                         "Puedes desbloquearlo cuando quieras.")
                                        : QStringLiteral("Volverás a ver su contenido y podrá escribirte de nuevo."));
    caja->setObjectName(QStringLiteral("confirmarBloqueo"));
    QPushButton *si = b.bloquear ? caja->addButton(QStringLiteral("Bloquear"), QMessageBox::DestructiveRole)
                                 : caja->addButton(QStringLiteral("Desbloquear"), QMessageBox::AcceptRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    const FeedBloqueoPendiente pedido = b;
    // finished arrives however the box closes, Escape included, so the clicked button is compared
    // with the confirming one and any other ending changes nothing. The request is a copy because
    // b may no longer exist by then.
    QObject::connect(caja, &QMessageBox::finished, caja, [&m, caja, si, pedido] {
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si)) {
            if (pedido.bloquear)
                m.bloqueos().bloquear(pedido.uid, pedido.nombre);
            else
                m.bloqueos().desbloquear(pedido.uid, pedido.nombre);
        }
    });
    // open() returns at once and the answer comes through finished. The box deletes itself on
    // closing, so a caller must not keep the returned pointer beyond that.
    caja->open();
    return caja;
}

QDialog *compartir(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    // The directory may not hold the signed-in user; a null entry counts as not being an admin.
    // The pointer is used only while building the sheet and is not captured.
    const FeedMiembro *yo = m.directorio().miembro(m.miUid());
    const FeedPost post = p;
    return new FeedCompartirSheet(m.db(), m.empresaId(), m.miUid(), yo && yo->rol == QStringLiteral("admin"), p,
                                  m.directorio(),
                                  [&m, post](const QString &chatId) {
                                      m.store().compartir(post, chatId, m.miUid(), m.miNombre());
                                  },
                                  padre);
}

} // namespace HojasMuro

FeedCabeceraHoja::FeedCabeceraHoja(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *parent)
    : QWidget(parent), m_icono(icono)
{
    setObjectName(QStringLiteral("cabeceraHoja"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // These 44 units keep the texts clear of the tile that paintEvent draws at the left edge. The
    // tile is no widget, so the layout knows nothing of it, and both places must change together.
    h->addSpacing(32 + 12);   // the tile, painted, and the gap after it
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(QStringLiteral("tituloHoja"));
    // Titles can carry people's names, so the text is taken literally; with automatic detection a
    // name containing tags would be shown as formatted text.
    m_titulo->setTextFormat(Qt::PlainText);
    taEstilo(m_titulo, TaEstilo::encabezado);
    v->addWidget(m_titulo);
    m_subtitulo = new QLabel(subtitulo, this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloHoja"));
    m_subtitulo->setTextFormat(Qt::PlainText);
    m_subtitulo->setWordWrap(true);
    taEstilo(m_subtitulo, TaEstilo::nota, TaColor::etiqueta2());
    // An empty subtitle takes no space or spacing, and the title alone is centred beside the tile.
    // Whoever sets the text later must also show the label.
    m_subtitulo->setVisible(!subtitulo.isEmpty());
    v->addWidget(m_subtitulo);
    h->addLayout(v, 1);
    // A single line of title can be shorter than the tile, which would then be cut at top and
    // bottom.
    setMinimumHeight(32);
}

void FeedCabeceraHoja::paintEvent(QPaintEvent *)
{
    // The symbol, white, on the brand gradient from the top leading to the bottom trailing corner.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically, so a header 50 high puts the tile at y = 9. The symbol below is 18 wide
    // in a tile of 32, which gives its offset of 7 on each side.
    const QRectF tile(0, (height() - 32) / 2.0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(TaGradiente::lineal(TaGradiente::paradasCard(), tile.topLeft(), tile.bottomRight()));
    p.drawRoundedRect(tile, 10, 10);
    p.drawPixmap(QPointF(tile.left() + 7, tile.top() + 7), TaIconos::icono(m_icono, Qt::white, 18).pixmap(18, 18));
}

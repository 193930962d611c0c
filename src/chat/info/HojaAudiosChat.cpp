/*
 * Lists a chat's voice notes as painted rows and turns clicks on them into player commands. The
 * model holds the messages, the delegate paints from it, and the sheet hit-tests clicks against
 * the same geometry helpers the delegate uses, so drawing and clicking agree. Playback state lives
 * in the TaVozEnCurso object: rows read it on each paint, and its change signal repaints the
 * viewport. Clicks and menus arrive through the hooks set up by the base class.
 */
#include "chat/info/HojaAudiosChat.h"

#include "media/imagenes/TaBloquesMedia.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/reproductores/TaReproductores.h"
#include "model/personas/DirectorioStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kMargen = 12;
constexpr int kAvatar = 28;
constexpr int kLineasTranscripcion = 3;

// With no device the scale is 1, which is what reproductorEn uses to measure; painting and
// hit-testing pass the real surface.
TaOpcionesBloque opciones(const QPaintDevice *d)
{
    TaOpcionesBloque op;
    op.ancho = HojaAudiosChat::kAnchoReproductor;
    op.oscuro = TaApariencia::compartida().oscuro();
    op.escala = d ? d->devicePixelRatioF() : 1.0;
    return op;
}

// The name stored in the message comes first, then the directory's; empty when neither is there.
QString nombreAutor(const Mensaje &m, const DirectorioStore *dir)
{
    return !m.autorNombre.isEmpty() ? m.autorNombre : dir ? dir->nombre(m.autorUid, QString()) : QString();
}

// Uses only the row's left and top, so sizeHint may pass a dummy rectangle. A row at 0, 0 puts the
// player at x = 12 + 28 + 10 = 50 and y = 6. Painting, clicks and rectReproductor all depend on
// this one result.
QRect reproductorEn(const QRect &fila, const Mensaje &m)
{
    const QSizeF t = TaBloquesMedia::medir(m, opciones(nullptr));
    return {fila.left() + kMargen + kAvatar + 10, fila.top() + 6, int(t.width()), int(t.height())};
}

// Height of the wrapped text, capped at three lines, plus 4 pixels: text 60 high with a line
// spacing of 12 gives min(60, 36) + 4 = 40. No text takes no height.
int altoTranscripcion(const Mensaje &m, int ancho)
{
    if (m.transcripcion.isEmpty())
        return 0;
    const QFontMetrics f(TaPintura::fuente(10));
    const QRect r = f.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, m.transcripcion);
    return std::min(r.height(), f.lineSpacing() * kLineasTranscripcion) + 4;
}

// Keeps borrowed pointers only, so the model, directory and player must outlive it. The directory
// and the player may be null here.
class DelegadoAudio : public QStyledItemDelegate {
public:
    DelegadoAudio(const ModeloMensajesHoja *modelo, const DirectorioStore *dir, TaVozEnCurso *voz, QObject *parent)
        : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir), m_voz(voz)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return {300, 60};
        const int ancho = std::max(100, op.rect.width() - 2 * kMargen);
        const int bloque = std::max(kAvatar, reproductorEn(QRect(0, 0, 400, 0), *m).height());
        // Adds up the same steps paint takes from top to bottom, so a change to one must be made
        // in the other. A 40-high player, a 13-high text line and no transcription give 6 + 40 + 5
        // + 13 + 3 + 0 + 6 = 73.
        return {300, 6 + bloque + 5 + QFontMetrics(TaPintura::fuente(10)).height() + 3 + altoTranscripcion(*m, ancho) + 6};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        const QRect r = op.rect;
        const QRect caja = reproductorEn(r, *m);
        // The sender's avatar: the directory's photo, initials of the name, seeded by the stored name.
        const QString nombre = nombreAutor(*m, m_dir);
        TaDatosAvatar a;
        a.semilla = m->autorNombre;
        a.iniciales = nombre.isEmpty() ? QString() : nombre.left(1).toUpper();
        a.fotoUrl = m_dir ? m_dir->foto(m->autorUid) : std::nullopt;
        a.lado = kAvatar;
        TaAvatarCirculo::pintar(*p, QRectF(r.left() + kMargen, caja.center().y() - kAvatar / 2.0, kAvatar, kAvatar), a,
                                TaCacheImagenes::compartida());
        // The player, as the bubble draws a voice note (on the surface, not on a coloured bubble).
        p->fillPath(TaPintura::redondeado(QRectF(caja), 12), TaColor::superficie().actual());
        TaEstadoVoz e;
        if (m_voz) {
            // Only the row whose id is the player's current key can show as playing; the others
            // still get their own progress and speed.
            e.sonando = m_voz->clave() == m->id && m_voz->sonando();
            e.fraccion = m_voz->fraccionDe(m->id);
            e.velocidad = m_voz->velocidadDe(m->id);
        }
        TaBloquesMedia::pintar(*p, QRectF(caja), *m, opciones(p->device()), nullptr, i, e);
        const int ancho = r.width() - 2 * kMargen;
        const QFont f10 = TaPintura::fuente(10);
        const QFontMetrics fm(f10);
        p->setFont(f10);
        p->setPen(TaColor::etiqueta3().actual());
        // Starts below the lower of player and avatar, since the avatar is centred on the player
        // and sticks out when the player is shorter than 28.
        const int y = std::max(caja.bottom(), caja.center().y() + kAvatar / 2) + 5;
        p->drawText(QRect(r.left() + kMargen, y, ancho, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(taAutorFechaChat(*m, m_dir), Qt::ElideRight, ancho));
        if (!m->transcripcion.isEmpty()) {
            // Plain text, at most three lines.
            p->setPen(TaColor::etiqueta2().actual());
            const QRect t(r.left() + kMargen, y + fm.height() + 3, ancho, altoTranscripcion(*m, ancho));
            // The whole transcription is drawn and the clip cuts what exceeds the capped height.
            // The restore below lifts the clip, so the next row is not affected.
            p->setClipRect(t);
            p->drawText(t, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m->transcripcion);
        }
        p->restore();
    }

private:
    const ModeloMensajesHoja *m_modelo;
    const DirectorioStore *m_dir;
    TaVozEnCurso *m_voz;
};

} // namespace

// A null voz means the shared player, so m_voz is never null afterwards. The directory is borrowed
// and must outlive the sheet.
HojaAudiosChat::HojaAudiosChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent,
                               TaVozEnCurso *voz)
    : HojaDestinoChat(QStringLiteral("hojaAudios"), QStringLiteral("Notas de voz"), QStringLiteral("audiosChat.cerrar"),
                      QStringLiteral("Notas de voz"), QStringLiteral("mic.fill"),
                      QStringLiteral("Todavía no hay notas de voz en este chat."), parent)
    , m_dir(dir)
    , m_onIr(std::move(onIr))
    , m_voz(voz ? voz : &TaVozEnCurso::compartida())
{
    m_modelo = new ModeloMensajesHoja(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("audios"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoAudio(m_modelo, dir, m_voz, m_lista));
    prepararLista(m_lista, true);
    // Lays the rows out again on a resize, because the height of a wrapped transcription depends
    // on the width.
    m_lista->setResizeMode(QListView::Adjust);
    alPulsar(m_lista, [this](QPoint p) { return pulsar(p); });
    conMenu(m_lista, [this](int fila) { return menuDe(fila); });
    connect(m_voz, &TaVozEnCurso::cambio, m_lista->viewport(), qOverload<>(&QWidget::update));
    contenido()->addSpacing(6);
    contenido()->addWidget(m_lista, 1);
}

HojaAudiosChat::~HojaAudiosChat() = default;

// The count also chooses the page, so an empty list shows the empty notice instead of the rows.
void HojaAudiosChat::fijarMensajes(const QList<Mensaje> &mensajes)
{
    m_modelo->fijar(mensajes);
    fijarConteo(int(mensajes.size()));
}

QStringList HojaAudiosChat::ids() const
{
    return m_modelo->ids();
}

QRect HojaAudiosChat::rectReproductor(int fila) const
{
    const Mensaje *m = m_modelo->mensaje(fila);
    return m ? reproductorEn(m_lista->visualRect(m_modelo->index(fila)), *m) : QRect();
}

// A point outside the rows gives row -1, for which the model returns null. The result goes back to
// the viewport's event filter: true consumes the release, false lets the list handle it.
bool HojaAudiosChat::pulsar(QPoint punto)
{
    const QModelIndex i = m_lista->indexAt(punto);
    const Mensaje *m = m_modelo->mensaje(i.row());
    if (!m)
        return false;
    const QRect caja = rectReproductor(i.row());
    if (!caja.contains(punto))
        return false;
    const QString zona = TaBloquesMedia::zona(*m, QRectF(caja), opciones(m_lista->viewport()), QPointF(punto));
    if (zona == u"reproducir") {
        m_voz->alternar(m->id, QUrl(m->url), m->duracion);
    } else if (zona == u"onda") {
        const double f = TaBloquesMedia::fraccionEnOnda(TaBloquesMedia::rectOnda(QRectF(caja)), QPointF(punto));
        // Seeking acts on the current note, so another note must be started first. If it cannot
        // start there is nothing to seek, but the click still counts as handled. A note that is
        // already current is only moved, not started again.
        if (m_voz->clave() != m->id && !m_voz->tocar(m->id, QUrl(m->url), m->duracion))
            return true;
        m_voz->buscar(f);
    } else if (zona == u"velocidad") {
        m_voz->siguienteVelocidad(m->id);
    } else {
        return false;
    }
    m_lista->viewport()->update();
    return true;
}

// Compares the player's key with this sheet's ids, so a note from elsewhere plays on, while one
// that is listed here pauses even if it was started in the conversation.
void HojaAudiosChat::hideEvent(QHideEvent *evento)
{
    // A note of this sheet does not go on playing once nothing shows it here.
    if (m_voz->sonando() && ids().contains(m_voz->clave()))
        m_voz->pausar();
    HojaDestinoChat::hideEvent(evento);
}

// Returns a menu even for a missing row; it is then empty, and conMenu deletes it rather than
// showing it.
QMenu *HojaAudiosChat::menuDe(int fila)
{
    QMenu *menu = nuevoMenu(QStringLiteral("menuAudio"));
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return menu;
    // The model's pointer dies when the messages are replaced, which can happen while the menu is
    // open, so the actions keep a copy.
    const Mensaje copia = *m;
    if (!copia.transcripcion.isEmpty()) {
        QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()),
                                          QStringLiteral("Copiar transcripción"));
        copiar->setObjectName(QStringLiteral("copiarTranscripcion"));
        connect(copiar, &QAction::triggered, this, [copia] {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(copia.transcripcion);
        });
    }
    agregarIrAlMensaje(menu, m_onIr, copia, false);
    return menu;
}

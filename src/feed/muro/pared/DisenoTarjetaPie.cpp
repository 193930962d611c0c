// The card's foot: the action bar, the reactions summary and the last comments.
#include "feed/muro/pared/TrazadoTarjetaPost.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaRelativa.h"
#include "theme/texto/TaGrafemas.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include "theme/color/TaPintura.h"

#include <algorithm>
#include <cmath>

namespace TrazadoTarjeta {

// Lays out the bottom of the card from the cursor y: a row of icon buttons, a line about who
// reacted and, in the list, a link with previews of the latest comments. The detail shows more
// about the reactions but no previews, and closes with plain padding. Each method leaves y where
// the next one starts, and resumen() leaves it untouched when there are neither reactions nor
// comments. Permission to comment gates the two reaction buttons, while the others stay enabled.
void Constructor::acciones()
{
    // A photo or backdrop ends flush with its lower edge, so the bar needs its own distance from
    // it.
    if (d.conMedia)
        y += 8;
    const bool puede = c.permisos.puedo(FeedPermiso::comentarMuro);
    const bool reacciono = post.likes.contains(c.miUid);
    // An absent entry gives an empty string, but so may a present one; reacciono is what says
    // whether the viewer reacted.
    const QString mia = post.likes.value(c.miUid);
    const bool guardada = post.guardados.contains(c.miUid);
    const QString sinPermiso = QStringLiteral("Tu puesto no puede comentar ni reaccionar. Pídeselo a un administrador.");
    const QColor tinta = etiqueta(sel);
    const QColor rojo = taDinamico(0xFFFF4245, 0xFFFF383C).actual();
    const QColor grisPar = taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual();
    // Each button is the feed's icon button, laid out and painted here (the delegate adds the
    // hover wash over the kept picture).
    double x = x0 + 9;
    // Draws one button at the shared x, registers its zone and moves x two points past its box, so
    // the order of the calls is the order on screen. y stays fixed for the whole row. A disabled
    // button is faded to 0.4 and its zone is marked inactive, but it keeps its help.
    auto boton = [&](ZonaPost z, const FeedAccionIcono &b, bool activa) {
        const FeedAccionIcono::Disposicion dis = b.disponer(QPointF(x, y));
        const double opacidad = activa ? 1.0 : 0.4;
        // An emoji is text, so it is centred by its measured size on the place of the symbol. If
        // it has no layout, the symbol is drawn in its stead.
        if (b.muestraEmoji() && dis.emoji.layout)
            texto(dis.emoji,
                  dis.simbolo.center() - QPointF(dis.emoji.tamano.width(), dis.emoji.tamano.height()) / 2,
                  TaPintura::conOpacidad(b.colorSimbolo(), opacidad), QString());
        else
            simbolo(dis.simbolo, b.simbolo(), b.tam, TaPintura::conOpacidad(b.colorSimbolo(), opacidad));
        if (dis.conteo.layout)
            texto(dis.conteo, dis.origenConteo, TaPintura::conOpacidad(b.colorConteo(), opacidad), QString());
        zona(z, dis.caja, b.ayuda, activa);
        x = dis.caja.right() + 2;
        return dis.caja;
    };
    FeedAccionIcono corazon;
    corazon.sistema = QStringLiteral("heart");
    corazon.relleno = QStringLiteral("heart.fill");
    // A reaction stored without an emoji keeps the filled heart.
    if (reacciono && !mia.isEmpty())
        corazon.emoji = mia;
    corazon.activo = reacciono;
    corazon.tinta = tinta;
    corazon.tintaActiva = sel ? QColor(Qt::white) : rojo;
    corazon.tintaConteo = grisPar;
    // A missing permission replaces the help with the reason, while the label below keeps naming
    // the action.
    corazon.ayuda = !puede ? sinPermiso : (reacciono ? QStringLiteral("Quitar mi reacción") : QStringLiteral("Me gusta"));
    corazon.etiquetaVoz = reacciono ? QStringLiteral("Quitar mi reacción") : QStringLiteral("Me gusta");
    boton(ZonaPost::reaccionar, corazon, puede);
    // The emoji menu's label has the icon button's shape and no count.
    FeedAccionIcono menu;
    menu.sistema = QStringLiteral("face.smiling");
    menu.tinta = tinta;
    menu.ayuda = puede ? QStringLiteral("Reaccionar con un emoji") : sinPermiso;
    menu.etiquetaVoz = QStringLiteral("Reaccionar con un emoji");
    boton(ZonaPost::emojis, menu, puede);
    FeedAccionIcono comentar;
    comentar.sistema = QStringLiteral("bubble.left");
    comentar.tinta = tinta;
    comentar.tintaActiva = rojo;
    comentar.tintaConteo = sel ? QColor(Qt::white) : grisPar;
    // The post detail counts the comments it holds when the post's own count lags behind.
    comentar.conteo = std::max<qint64>({0, post.comentarios, c.cargados});
    comentar.ayuda = QStringLiteral("Comentar");
    boton(ZonaPost::comentar, comentar, true);
    FeedAccionIcono compartir;
    compartir.sistema = QStringLiteral("paperplane");
    compartir.tinta = tinta;
    compartir.tintaActiva = rojo;
    compartir.tintaConteo = grisPar;
    compartir.ayuda = QStringLiteral("Compartir en un chat");
    boton(ZonaPost::compartir, compartir, true);
    FeedAccionIcono guardar;
    guardar.sistema = QStringLiteral("bookmark");
    guardar.relleno = QStringLiteral("bookmark.fill");
    guardar.activo = guardada;
    guardar.tinta = tinta;
    guardar.tintaActiva = sel ? QColor(Qt::white) : c.marca;
    guardar.tintaConteo = grisPar;
    guardar.ayuda = guardada ? QStringLiteral("Quitar de guardados") : QStringLiteral("Guardar");
    // Measured once at the origin to learn its width, then set against the right edge with the
    // same 9 points of margin as the left. This overwrites x, so the button has to come after the
    // ones laid out from the left.
    x = x0 + w - 9 - guardar.disponer(QPointF()).caja.width();
    boton(ZonaPost::guardar, guardar, true);
    // The row's height is added once, after all the buttons have used the same y.
    y += FeedAccionIcono::kAlto;
}

// Sums up the reactions in a strip 20 points high: stacked avatars, then a sentence, then the
// emojis in the detail.
void Constructor::resumen()
{
    const double izq = x0 + 16;
    if (post.likes.isEmpty()) {
        // With no comments either, the invitation to react is left out and y does not move.
        if (post.comentarios < 1 && c.cargados < 1)
            return;
        y += 2;
        const Texto t = disponer(QStringLiteral("Sé el primero en reaccionar"), fuente(TaEstilo::nota, QFont::DemiBold), w - 32);
        texto(t, QPointF(izq, y), gris(sel), QStringLiteral("Sé el primero en reaccionar"));
        y += t.tamano.height();
        return;
    }
    y += 2;
    QStringList uids = post.likes.keys();   // a QMap: ascending
    // The returned width tells where the sentence starts and how much room is left: at w = 400,
    // avatars taking 44 points leave 400 - 32 - 44 - 8 = 316.
    const double aw = apilados(uids, 3, 20, QPointF(izq, y), sel ? QColor(255, 255, 255, 200) : TaColor::superficie().actual(),
                               &post.likesNombres);
    // Without a directory the sentence is empty, and only the avatars are left in the list.
    const QString linea = c.directorio ? feedTextoLesGusta(post.likes, post.likesNombres, *c.directorio) : QString();
    const Texto t = disponer(linea, fuente(TaEstilo::nota), w - 32 - aw - 8);
    QRectF r = texto(t, QPointF(izq + aw + 8, y + (20 - t.tamano.height()) / 2), etiqueta(sel), linea);
    if (!c.enLista) {
        // The post detail adds the emojis used and how many reacted.
        const QString emojis = feedResumenReacciones(post.likes);
        const double x = r.right() + 8;
        // A long sentence can use up the line, so the emojis are given at least 20 points.
        const Texto te = disponer(emojis, fuente(TaEstilo::nota), std::max(20.0, x0 + w - 16 - x));
        // Joining both rectangles stretches the zone below over the emojis as well.
        r = r.united(texto(te, QPointF(x, y + (20 - te.tamano.height()) / 2), gris(sel), emojis));
    }
    zona(ZonaPost::resumen, QRectF(izq, y, r.right() - izq, 20), QStringLiteral("Ver quién reaccionó"));
    y += 20;
}

// Closes the card. In the list it adds the link to the comments and up to two lines of each
// preview it was given.
void Constructor::comentarios()
{
    // The post detail lists its comments under the card: the card closes with its 12 points.
    if (!c.enLista) {
        y += 12;
        return;
    }
    const double izq = x0 + 16, ancho = w - 32;
    y += 4;
    const qint64 n = post.comentarios;
    // No comments, or a negative count, gives the invitation. A single comment drops the article;
    // from two on it is included.
    const QString enlace = n <= 0 ? QStringLiteral("Sé el primero en comentar")
                                  : QStringLiteral("Ver ") + (n == 1 ? QString() : QStringLiteral("los "))
            + taConteo(n, QStringLiteral("comentario"), QStringLiteral("comentarios"));
    const Texto t = disponer(enlace, fuente(TaEstilo::nota), ancho);
    const QRectF r = texto(t, QPointF(izq, y), gris(sel), enlace);
    zona(ZonaPost::verComentarios, r, QStringLiteral("Abrir la publicación y sus comentarios"));
    y += t.tamano.height();
    // The previews depend on the post's own count: while that is zero, none is drawn even if some
    // were handed over.
    if (n > 0) {
        for (const std::shared_ptr<const FeedComentario> &cm : c.ultimos) {
            // A missing entry is skipped before the gap is added, so it leaves no empty space.
            if (!cm)
                continue;
            y += 3;
            QString autor;
            if (c.directorio) {
                const QString nombre = c.directorio->nombreReal(cm->autorUid, cm->autorReal);
                // The first name comes from the directory's real name; if that is empty, the
                // directory's visible name for the account is used whole.
                autor = !nombre.isEmpty() ? primerNombre(nombre) : c.directorio->nombreVisible(cm->autorUid, QString());
            } else
                autor = cm->autorReal.isEmpty() ? QStringLiteral("Sin nombre") : primerNombre(cm->autorReal);
            FeedTextoPedido pedido;
            pedido.autor = autor;
            // Cut before the formatting is computed, so the formats already fit the text and need
            // no trimming, unlike those of the caption.
            pedido.texto = acotar(cm->texto, 600);
            if (c.directorio) {
                pedido.menciones = c.directorio->nombresMencionables();
                pedido.version = c.directorio->mencionesVersion();
            }
            pedido.base = fuente(TaEstilo::nota);
            pedido.color = sel ? TaColor(Qt::white, Qt::white) : TaColor::etiqueta();
            pedido.soloMenciones = true;
            // Previews use a smaller font than the caption and format only mentions, so their
            // style names differ from the caption's.
            pedido.estilo = sel ? QStringLiteral("prev-sel") : QStringLiteral("prev");
            const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
            // Two lines per preview keep a long comment from stretching the card.
            const Texto tc = TaMemoTextos::disponer(rico.texto, pedido.base, std::max(40.0, ancho), 2, rico.formatos(c.oscuro));
            texto(tc, QPointF(izq, y), etiqueta(sel), rico.texto);
            y += tc.tamano.height();
        }
    }
    // The same 12 points that close the detail's card above.
    y += 12;
}

} // namespace TrazadoTarjeta

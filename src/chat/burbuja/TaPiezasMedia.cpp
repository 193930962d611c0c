// The media part of a bubble's content column: the view TaMediaBurbuja::elegir picks, sized and
// given its zones here; pictures, albums, videos, voice notes, files and places are painted later by
// TaBloquesMedia from a `media` trace. Used by TaDisenador only. GUI thread only.
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "media/imagenes/TaDecodificacion.h"
#include "theme/color/TaPintura.h"

#include <algorithm>

namespace TaPiezasBurbuja {

namespace {

// A block TaBloquesMedia paints at paint time, sized now.
void trazoMedia(Pieza &p, const Mensaje &m, const Tinta &ti, double ancho, const TaEstadoVoz &voz, QSizeF tamano,
                TaTrazoBurbuja::Tipo tipo = TaTrazoBurbuja::Tipo::media)
{
    TaTrazoBurbuja t;
    t.tipo = tipo;
    // The box starts at the piece's origin; Obra::poner moves it later together with the other
    // traces.
    t.caja = QRectF(QPointF(), tamano);
    // The trace owns a copy of the message because painting happens after this call, when `m` may
    // be gone; fotoEn even passes a local one. Copies of the trace share it.
    t.mensaje = std::make_shared<const Mensaje>(m);
    // In a bubble the footer shows a voice note's time.
    t.opciones = TaOpcionesBloque{.claro = ti.claro, .ancho = ancho, .aSangre = false, .oscuro = ti.oscuro, .tiempoFuera = true};
    t.voz = voz;
    p.obra.trazos << t;
    // Replaces the piece's size instead of adding to it, so a piece holds one such trace.
    p.tamano = tamano;
}

// A row of a symbol, a title and a second line on a rounded fill (pending uploads, contacts).
struct FilaSimbolo {
    QString simbolo;
    QString titulo;
    QStringList lineas; // under the title, in the secondary ink
    QColor colorLinea;  // invalid: the secondary ink
    // Drawn before each line. When set, the lines are also bolder and indented; when empty, they
    // are plain and start under the title.
    QString simboloLinea;
};

// Works in two passes: all texts are measured first, since the height, the width and the vertical
// centring depend on them, and only then is the fill added with the symbol and texts on it.
// Callers may add things at the right edge afterwards, using the returned size.
Pieza filaConSimbolo(const FilaSimbolo &f, const Tinta &ti, double ancho, const QColor &fondo)
{
    Pieza p;
    const double pad = 9, lado = 28;
    // Between 80 and 168, following `ancho` in between: 240 gives 168, 120 gives 120 and 50 gives
    // 80.
    const double minimo = std::min(std::max(ancho, 80.0), 168.0);
    // The paddings, the symbol, the gap of 10 after it and a margin of 8 come off: 240 leaves 176
    // for the text.
    const double maxTexto = std::max(40.0, ancho - 2 * pad - lado - 10 - 8);
    const QColor gris = ti.claro ? blanco(0.78) : resolver(TaColor::etiqueta2(), ti.oscuro);
    Obra dentro;
    const Texto tt = etiqueta(f.titulo, 11, QFont::Medium, maxTexto);
    double y = 0, w = tt.tamano.width();
    QList<std::pair<Texto, double>> lineas;
    y += tt.tamano.height();
    for (const QString &l : f.lineas) {
        // The indent has to equal the symbol's side plus 3 used when painting below, or the
        // measured width would not match what is drawn.
        const double sangria = f.simboloLinea.isEmpty() ? 0 : TaPintura::ladoSimbolo(10) + 3;
        const Texto tl = etiqueta(l, 10, f.simboloLinea.isEmpty() ? QFont::Normal : QFont::DemiBold, maxTexto - sangria);
        // Offsets count from the top of the text group, whose final position is not known until
        // every line is measured.
        lineas.append({tl, y + 1});
        y += 1 + tl.tamano.height();
        w = std::max(w, sangria + tl.tamano.width());
    }
    // The taller of symbol and texts decides: one short line still gives 28 + 18 = 46.
    const double alto = std::max(lado, y) + 2 * pad;
    const double ancho2 = std::max(minimo, pad + lado + 10 + w + 8 + pad);
    p.obra.forma(TaPintura::redondeado(QRectF(0, 0, ancho2, alto), 10), fondo);
    p.obra.simbolo(QRectF(pad, (alto - lado) / 2, lado, lado), f.simbolo, 20, ti.claro ? blanco(0.78) : gris);
    // Centres the group; each line then adds its stored offset to y0.
    const double x = pad + lado + 10, y0 = (alto - y) / 2;
    p.obra.texto(tt, QPointF(x, y0), ti.tinta);
    for (const auto &[tl, dy] : lineas) {
        double xl = x;
        const QColor c = f.colorLinea.isValid() ? f.colorLinea : gris;
        if (!f.simboloLinea.isEmpty()) {
            const double l = TaPintura::ladoSimbolo(10);
            p.obra.simbolo(QRectF(x, y0 + dy + (tl.tamano.height() - l) / 2, l, l), f.simboloLinea, 10, c);
            xl += l + 3;
        }
        p.obra.texto(tl, QPointF(xl, y0 + dy), c);
    }
    p.tamano = QSizeF(std::min(ancho2, std::max(ancho, minimo)), alto);
    return p;
}

} // namespace

// Wraps the address in a minimal image message, so the picture takes the same trace as a photo
// message. Only that trace reaches `obra`: no zone or block is added, and the picture does not
// become a click target of its own.
void fotoEn(Obra &obra, const QString &url, const QRectF &caja, const Tinta &ti)
{
    Mensaje foto;
    foto.tipo = QStringLiteral("imagen");
    foto.url = url;
    Pieza p;
    trazoMedia(p, foto, ti, caja.width(), {}, caja.size());
    // The trace is built at the origin and moved to the box's corner here; `p` is not used again.
    obra.poner(std::move(p.obra), caja.topLeft());
}

// Each case fills `p` and `textos` and then breaks to the shared end, which adds the zone and the
// block covering the whole piece. Views that show nothing return early instead, so they leave an
// empty piece with neither.
Pieza media(const Mensaje &m, const Tinta &ti, double ancho, const TaEstadoVoz &voz)
{
    Pieza p;
    const TaEleccionMedia e = TaMediaBurbuja::elegir(m);
    QStringList textos;
    const QColor marca = ti.acento;
    switch (e.vista) {
    case TaVistaMedia::ninguna:
    case TaVistaMedia::zumbido: // the buzz is a row of its own
        return p;
    case TaVistaMedia::verUnaVez: {
        // Never the picture: a tile that names it, with no action.
        const double padH = 12, padV = 14, lado = TaPintura::ladoSimbolo(20);
        const double maxTexto = std::max(60.0, ancho - 2 * padH - lado - 10);
        const Texto tt = disponer(e.titulo, TaPintura::fuente(12, QFont::DemiBold), maxTexto, 2);
        const Texto ts = disponer(e.detalle, TaPintura::fuente(10), maxTexto, 2);
        const double altoTexto = tt.tamano.height() + 2 + ts.tamano.height();
        const double alto = std::max(lado, altoTexto) + 2 * padV;
        // At least 210 wide unless the column is narrower: short texts give 210 in a column of 300
        // and 180 in one of 180.
        const double w = std::min(ancho, std::max(210.0, 2 * padH + lado + 10 + std::max(tt.tamano.width(), ts.tamano.width())));
        QColor fondo = marca;
        // A faint wash of the accent for normal bubbles; on `claro` ones white at 0.18 is used
        // instead.
        fondo.setAlphaF(0.10f);
        p.obra.forma(TaPintura::redondeado(QRectF(0, 0, w, alto), 12), ti.claro ? blanco(0.18) : fondo);
        p.obra.simbolo(QRectF(padH, (alto - lado) / 2, lado, lado), QStringLiteral("eye.slash.fill"), 20,
                       ti.claro ? QColor(Qt::white) : marca);
        const double x = padH + lado + 10, y = (alto - altoTexto) / 2;
        p.obra.texto(tt, QPointF(x, y), ti.claro ? QColor(Qt::white) : resolver(TaColor::etiqueta(), ti.oscuro));
        p.obra.texto(ts, QPointF(x, y + tt.tamano.height() + 2),
                     ti.claro ? blanco(0.85) : resolver(TaColor::etiqueta2(), ti.oscuro));
        p.tamano = QSizeF(w, alto);
        textos << e.titulo << e.detalle;
        break;
    }
    // Waiting and failed uploads share the row. A failure colours the second line and puts a
    // warning symbol before it; otherwise the colour stays invalid and filaConSimbolo falls back
    // to its grey.
    case TaVistaMedia::pendiente: {
        FilaSimbolo f{e.simbolo, e.titulo, {e.detalle}, {}, {}};
        if (e.fallo) {
            f.colorLinea = ti.claro ? QColor(Qt::white) : resolver(TaColor::rojo(), ti.oscuro);
            f.simboloLinea = QStringLiteral("exclamationmark.circle.fill");
        }
        // This assignment replaces the whole piece, so anything drawn or any zone has to be added
        // after it.
        p = filaConSimbolo(f, ti, ancho,
                           ti.claro ? blanco(0.16) : (ti.oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20)));
        // The arrow marks an upload still under way and sits 9 from the right edge, which is only
        // known once the row is laid out.
        if (!e.fallo)
            p.obra.simbolo(QRectF(p.tamano.width() - 9 - 16, (p.tamano.height() - 16) / 2, 16, 16),
                           QStringLiteral("arrow.up.circle"), 12, ti.claro ? blanco(0.78) : ti.gris);
        // The zone below also needs a non-empty miUid, because an empty one would equal an empty
        // author and pass for one's own message.
        textos << e.titulo << e.detalle;
        // One's own failed upload explains where it can be retried.
        if (e.fallo && !m.miUid.isEmpty() && m.autorUid == m.miUid)
            p.obra.zona(QStringLiteral("media:noEstaAqui"), QRectF(QPointF(), p.tamano),
                        QStringLiteral("No está en este aparato"));
        break;
    }
    case TaVistaMedia::fotoEnviando: {
        const int n = TaMediaBurbuja::fotosDe(m);
        // A gallery with a single photo is sized like a plain picture.
        const bool album = m.tipo == u"galeria" && n > 1;
        QSizeF t;
        if (album) {
            const int c = TaBloquesMedia::columnasGaleria(n, ancho);
            const double lado = TaBloquesMedia::ladoGaleria(n, ancho);
            // Rounds up to whole rows and counts at most 6 photos: with 3 columns, 5 photos take
            // (5 + 2) / 3 = 2 rows, and 9 photos also take 2.
            const int filas = (std::min(n, 6) + c - 1) / c;
            // Gaps of 3 lie between tiles, not around them: 3 columns of 78 and 2 rows make 240 ×
            // 159.
            t = QSizeF(c * lado + 3 * (c - 1), filas * lado + 3 * (filas - 1));
        } else {
            t = TaDecodificacion::medidaCaja(m.ar, ancho);
        }
        // The trace type `enviando` tells this apart from finished media. No zones for opening are
        // added, since only the shared one at the end applies.
        trazoMedia(p, m, ti, ancho, voz, QSizeF(std::min(t.width(), ancho), t.height()),
                   TaTrazoBurbuja::Tipo::enviando);
        textos << TaMediaBurbuja::etiquetaEnviando(m);
        break;
    }
    case TaVistaMedia::contacto: {
        FilaSimbolo f{QStringLiteral("person.crop.circle.fill"), e.titulo, {}, {}, {}};
        if (!m.contactoTel.isEmpty())
            f.lineas << m.contactoTel;
        if (!m.contactoEmail.isEmpty())
            f.lineas << m.contactoEmail;
        p = filaConSimbolo(f, ti, ancho,
                           ti.claro ? blanco(0.16) : (ti.oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20)));
        textos << e.titulo << f.lineas;
        // Without a phone or e-mail there is nothing to copy, so the button and its zone are both
        // left out.
        if (!f.lineas.isEmpty()) {
            const QRectF boton(p.tamano.width() - 9 - 18, (p.tamano.height() - 18) / 2, 18, 18);
            p.obra.simbolo(boton, QStringLiteral("ellipsis.circle"), 14, ti.tinta);
            // The zone comes from taGolpeMinimo, while the symbol keeps its own 18 × 18 box.
            p.obra.zona(QStringLiteral("media:contacto"), taGolpeMinimo(boton),
                        QStringLiteral("Copiar el teléfono o el correo"));
        }
        break;
    }
    case TaVistaMedia::imagen:
    case TaVistaMedia::galeria:
    case TaVistaMedia::video:
    case TaVistaMedia::audio:
    case TaVistaMedia::archivo:
    case TaVistaMedia::ubicacion: {
        TaOpcionesBloque op;
        op.ancho = ancho;
        QSizeF t = TaBloquesMedia::medir(m, op);
        // Clipped before `caja` is made, so the trace, the gallery cells and the zones all use the
        // same width.
        t.setWidth(std::min(t.width(), ancho));
        const QRectF caja(QPointF(), t);
        // A voice note's bars are decided here (measured when known), so painting only draws.
        TaEstadoVoz vozTrazo = voz;
        // The bars go into a copy because `voz` is const; the other views pass the state on as it
        // came.
        if (e.vista == TaVistaMedia::audio)
            vozTrazo.barras = TaBloquesMedia::barrasVoz(m, caja, voz.onda, true);
        trazoMedia(p, m, ti, ancho, vozTrazo, t);
        // A break in here leaves only this inner switch; the one after it leaves the outer.
        switch (e.vista) {
        case TaVistaMedia::imagen:
            p.obra.zona(QStringLiteral("media:abrir"), caja, QStringLiteral("Abrir la foto"));
            textos << QStringLiteral("Foto");
            break;
        case TaVistaMedia::galeria: {
            const QList<QRectF> celdas = TaBloquesMedia::celdasGaleria(int(m.imagenes.size()), caja);
            // Cells and images share an index, so there must not be more cells than images. A
            // skipped tile keeps its number: if the second has no zone, the third is still
            // "media:foto:2".
            for (int i = 0; i < celdas.size(); ++i)
                if (TaBloquesMedia::esTeselaGaleria(m.imagenes[i]))
                    p.obra.zona(QStringLiteral("media:foto:%1").arg(i), celdas[i], QStringLiteral("Abrir la foto"));
            // Counts all images, not just the cells shown.
            textos << QStringLiteral("%1 fotos").arg(m.imagenes.size());
            break;
        }
        case TaVistaMedia::video:
            p.obra.zona(QStringLiteral("media:abrir"), caja, QStringLiteral("Reproducir o pausar el video"));
            // Added after "media:abrir" so that it lies over it, in the same order that puts the
            // general "media" zone first at the end. It needs an address for the viewer to open.
            if (!m.url.isEmpty())
                p.obra.zona(QStringLiteral("media:ampliar"), taGolpeMinimo(TaBloquesMedia::rectAmpliar(caja)),
                            QStringLiteral("Abrir en el visor"));
            textos << e.titulo;
            if (!e.detalle.isEmpty())
                textos << e.detalle;
            break;
        case TaVistaMedia::audio: {
            const QRectF onda = TaBloquesMedia::rectOnda(caja, true);
            // The wave is thin, so its target grows by 4 at the sides and 10 above and below. It
            // goes in before the play and speed zones, which lie over it where they meet.
            p.obra.zona(QStringLiteral("media:onda"), onda.adjusted(-4, -10, 4, 10),
                        QStringLiteral("Arrastra o pulsa para ir a otro momento"));
            p.obra.zona(QStringLiteral("media:reproducir"), QRectF(0, 0, 40, t.height()),
                        voz.sonando ? QStringLiteral("Pausar") : QStringLiteral("Reproducir"));
            // The last 42 of the width at full height: in a note 220 wide it runs from 178 to 220.
            p.obra.zona(QStringLiteral("media:velocidad"), QRectF(t.width() - 42, 0, 42, t.height()),
                        QStringLiteral("Cambiar la velocidad"));
            textos << QStringLiteral("Nota de voz");
            break;
        }
        case TaVistaMedia::archivo:
            p.obra.zona(QStringLiteral("media:abrir"), caja, QStringLiteral("Abrir el archivo; arrástralo para guardarlo"));
            textos << e.titulo;
            if (!e.detalle.isEmpty())
                textos << e.detalle;
            break;
        default: { // ubicacion
            // A place name of only spaces counts as missing.
            const QString lugar = m.ubicacion.trimmed().isEmpty() ? QStringLiteral("Ubicación") : m.ubicacion.trimmed();
            // The coordinates join the block's texts in any case, but the map zone is added only
            // if they pass coordenadasValidas.
            textos << lugar << TaBloquesMedia::textoCoordenadas(m.lat, m.lng);
            if (TaBloquesMedia::coordenadasValidas(m.lat, m.lng))
                p.obra.zona(QStringLiteral("media:mapa"), caja, QStringLiteral("Abrir en mapas"));
            break;
        }
        }
        break;
    }
    }
    // The whole block answers under its own controls.
    p.obra.zonas.prepend(TaZonaDiseno{QStringLiteral("media"), QRectF(QPointF(0, 0), p.tamano), {}});
    // Runs after every case, when p.tamano is final, so the block's rectangle matches the zone
    // prepended above.
    p.obra.bloque(TaBloque::media, QRectF(QPointF(0, 0), p.tamano), textos);
    return p;
}

} // namespace TaPiezasBurbuja

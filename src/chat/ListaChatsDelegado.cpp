/*
 * Paints the rows of the chat list and gives their height, reading each value from the model
 * through roles and keeping no state of its own. A row with a header value takes a short path and
 * returns early; a chat row goes on through background, avatar, right column and texts. The right
 * column comes before the texts because it decides how much width they get: two right edges, one
 * for the title and one for the lower lines, move left with each item painted. Fonts and their
 * metrics are shared by all rows and built at the first use. The eliding helpers cut a long text
 * to a bounded start before Qt lays it out.
 */
#include "chat/ListaChatsDelegado.h"

#include "kit/BandaSinConexion.h"
#include "chat/BorradoresStore.h"
#include "chat/HojasNuevoChat.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaChipFiltro.h"
#include "chat/TaTextosFilaChat.h"
#include "chat/TagTipoChat.h"
#include "kit/TaEsqueletoLista.h"
#include "kit/TaNoDisponible.h"
#include "model/sesion/EstadoConexion.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/FuncionesComunes.h"
#include "model/chats/HilosStore.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaContador.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// `setPixelSize` takes whole pixels, so `puntos` is rounded: 10.6 gives 11. Despite its name it is
// a pixel size, not a point size.
QFont crearFuente(double puntos, QFont::Weight peso, double espaciado)
{
    QFont f(taFamiliaInterfaz());
    f.setPixelSize(int(std::lround(puntos)));
    f.setWeight(peso);
    if (espaciado != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

// The row's fonts, made once: painting reads them and their metrics.
struct FuenteFila {
    // `fuente` must stay declared before `medidas`: members are built in declaration order, and
    // the metrics are taken from the finished font.
    QFont fuente;
    QFontMetricsF medidas;
    explicit FuenteFila(QFont f) : fuente(std::move(f)), medidas(fuente) {}
};

struct FuentesFila {
    // The style hint is set inside the lambda because `FuenteFila` measures the font as it is
    // built; a hint set later would leave the metrics describing another font.
    FuenteFila conteo{[] { QFont f = crearFuente(10, QFont::Bold, 0); f.setStyleHint(QFont::Monospace); return f; }()};
    FuenteFila encabezado{crearFuente(11, QFont::Bold, 0.12)};
    FuenteFila hora{crearFuente(10, QFont::Normal, 0)};
    FuenteFila tag{crearFuente(10, QFont::Bold, 0)};
    FuenteFila titulo{crearFuente(13, QFont::Medium, -0.08)};
    FuenteFila tituloNoLeido{crearFuente(13, QFont::DemiBold, -0.08)};
    FuenteFila secundaria{crearFuente(10, QFont::Medium, 0.12)};
    FuenteFila borrador{crearFuente(11, QFont::DemiBold, 0.06)};
    FuenteFila previa{crearFuente(11, QFont::Normal, 0.06)};
};

const FuentesFila &fuentes()
{
    // Built at the first call, not at program start, since a QFont needs the application object to
    // exist. The interface family is therefore read once and kept until the process ends.
    static const FuentesFila f;
    return f;
}


QColor blancoA(double a)
{
    QColor c(Qt::white);
    c.setAlphaF(a);
    return c;
}

// A capsule with a count ("99+" above 99), `lado` its minimum side.
double pintarConteo(QPainter &p, double derecha, double centroY, int n, double lado, double aire, const QColor &fondo,
                    const QColor &tinta)
{
    const QString texto = n > 99 ? QStringLiteral("99+") : QString::number(n);
    const FuenteFila &f = fuentes().conteo;
    // The capsule grows with its text but is never narrower than it is high. With `lado` 17 and
    // `aire` 5, a 6 px digit asks for 16 and gets 17, a circle; a 12 px number gets 22.
    const double ancho = std::max(lado, TaTextosFilaChat::ancho(texto, f.fuente, f.medidas) + 2 * aire);
    const QRectF r(derecha - ancho, centroY - lado / 2, ancho, lado);
    p.fillPath(TaPintura::redondeado(r, lado / 2), fondo);
    p.setFont(f.fuente);
    p.setPen(tinta);
    TaTextosFilaChat::pintar(p, r, Qt::AlignCenter, texto);
    // The width goes back to the caller, which moves its own right edge by it.
    return ancho;
}

} // namespace

QFont ListaChatsDelegado::fuente(double puntos, QFont::Weight peso, double espaciado)
{
    return crearFuente(puntos, peso, espaciado);
}

void ListaChatsDelegado::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // Both ways out, the header's early return and the end of the method, must reach `restore()`,
    // or pen, brush and font would leak into the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The inset leaves 4 px between the fills of neighbouring rows. Every offset below counts from
    // this rectangle, which is 58 px high for a chat row of 62.
    const QRectF r = QRectF(opcion.rect).adjusted(6, 2, -6, -2);
    // The model answers this role with an invalid value for chats, so validity tells the two kinds
    // of row apart. `sizeHint` makes the same test, and both must agree or a row would be painted
    // at the wrong height.
    const QVariant encabezado = indice.data(ListaChatsModelo::EncabezadoRol);
    if (encabezado.isValid()) {
        const QColor magenta = TaColor::morado().actual();
        if (opcion.state & QStyle::State_MouseOver)
            p->fillPath(TaPintura::redondeado(r, 8), TaPintura::conOpacidad(magenta, 0.10));
        double x = r.left() + 8;
        TaPintura::simbolo(*p, QRectF(x, r.center().y() - 6, 12, 12), QStringLiteral("square.grid.2x2.fill"), 10, magenta);
        x += 17;
        const FuenteFila &f = fuentes().encabezado;
        p->setFont(f.fuente);
        p->setPen(magenta);
        const QString nombre = encabezado.toString().toUpper();
        // The 24 px kept back hold the chevron: 5 of gap, 10 of symbol and 9 of margin. A short
        // name keeps its own width, so the chevron sits right after it and not at the row's edge.
        const double ancho = std::min(f.medidas.horizontalAdvance(nombre), r.right() - x - 24);
        p->drawText(QRectF(x, r.top(), ancho, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    f.medidas.elidedText(nombre, Qt::ElideRight, ancho));
        TaPintura::simbolo(*p, QRectF(x + ancho + 5, r.center().y() - 5, 10, 10), QStringLiteral("chevron.right"), 9, magenta);
        p->restore();
        return;
    }

    const bool prominente = opcion.state & QStyle::State_Selected;
    if (prominente)
        p->fillPath(TaPintura::redondeado(r, 8), taProfundizaParaBlanco(TaColor::marca(), 4.5).actual());
    else if (opcion.state & QStyle::State_MouseOver)
        p->fillPath(TaPintura::redondeado(r, 8), TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.05));

    // A selected row is filled with a dark brand colour, so its inks turn to white at falling
    // opacity; other rows take the theme's label colours.
    const QColor marca = prominente ? QColor(Qt::white) : TaColor::marca().actual();
    const QColor tinta2 = prominente ? blancoA(0.85) : TaColor::etiqueta2().actual();
    const QColor tinta3 = prominente ? blancoA(0.75) : TaColor::etiqueta3().actual();
    const bool silenciado = indice.data(ListaChatsModelo::SilenciadoRol).toBool();
    const bool noLeido = indice.data(ListaChatsModelo::PuntoRol).toBool();
    // The count and the unread flag are separate: a chat can be unread with a count of 0, and then
    // gets a plain dot instead of a capsule.
    const int mio = indice.data(ListaChatsModelo::MiConteoRol).toInt();

    // Avatar with the unread ring.
    TaDatosAvatar avatar;
    avatar.semilla = indice.data(ListaChatsModelo::TituloRol).toString();
    avatar.iniciales = indice.data(ListaChatsModelo::InicialesRol).toString();
    avatar.color = TaColor::deArgb(indice.data(ListaChatsModelo::ColorRol).toLongLong());
    avatar.lado = 34;
    const QRectF caja(r.left() + 8, r.top() + 7, 34, 34);
    const QString simbolo = indice.data(ListaChatsModelo::SimboloAvatarRol).toString();
    if (simbolo.isEmpty()) {
        // Its initials from the row texts' kept layouts: drawText laid them out at every paint.
        TaAvatarCirculo::pintarRespaldo(*p, caja, avatar, true,
                                        [](QPainter &q, const QRectF &r, int banderas, const QString &texto) {
                                            TaTextosFilaChat::pintar(q, r, banderas, texto);
                                        });
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(TaAvatarCirculo::base(avatar).actual());
        p->drawEllipse(caja);
        // 9 px off each side of the 34 px circle leave a 16 px square for the symbol.
        TaPintura::simbolo(*p, caja.adjusted(9, 9, -9, -9), simbolo, 14, Qt::white);
    }
    if (indice.data(ListaChatsModelo::AnilloRol).toBool()) {
        p->setPen(QPen((silenciado ? TaColor::gris() : TaColor::verde()).actual(), 2));
        p->setBrush(Qt::NoBrush);
        // A 2 px pen straddles its path by 1 px on each side, so the path is drawn 1 px in and the
        // ring ends exactly at the avatar's edge.
        p->drawEllipse(caja.adjusted(1, 1, -1, -1));
    }

    // Right column: time (and the threads badge) over the type tag and the indicators.
    const double derecha = r.right() - 8;
    const QString hora = indice.data(ListaChatsModelo::HoraRol).toString();
    const FuenteFila &fHora = fuentes().hora;
    // Where the title must stop. With `derecha` at 292, a 30 px time moves it to 256, and a 15 px
    // threads badge with its symbol moves it on to 225.
    double finTitulo = derecha;
    const double linea1 = r.top() + 13;
    if (!hora.isEmpty()) {
        const double ancho = TaTextosFilaChat::ancho(hora, fHora.fuente, fHora.medidas);
        p->setFont(fHora.fuente);
        p->setPen(noLeido ? marca : tinta3);
        TaTextosFilaChat::pintar(*p, QRectF(derecha - ancho, linea1 - 8, ancho, 16), Qt::AlignRight | Qt::AlignVCenter, hora);
        finTitulo = derecha - ancho - 6;
    }
    const int hilos = indice.data(ListaChatsModelo::HilosRol).toInt();
    if (hilos > 0) {
        const QColor fondo = prominente ? QColor(Qt::white) : TaColor::marcaSolida(std::nullopt).actual();
        const double ancho = pintarConteo(*p, finTitulo, linea1, hilos, 15, 4, fondo,
                                          prominente ? TaColor::marcaSolida(std::nullopt).actual() : QColor(Qt::white));
        TaPintura::simbolo(*p, QRectF(finTitulo - ancho - 13, linea1 - 7, 14, 14), QStringLiteral("bubble.left.and.bubble.right.fill"),
                           12, marca);
        finTitulo -= ancho + 16;
    }
    // The same running edge for the lower line. Items are laid from right to left, so the order of
    // the blocks below is their order on screen, and one that is absent takes no room.
    double x2 = derecha;
    const double linea2 = r.top() + 34;
    if (mio >= 1) {
        // A selected row inverts the capsule, white with brand digits, because the green or grey
        // fill would sit on the brand background. A muted chat counts in grey.
        const QColor fondo = prominente ? QColor(Qt::white)
                                        : (silenciado ? taProfundizaParaBlanco(TaColor::gris(), 4.5)
                                                      : TaColor::verdeBadge())
                                              .actual();
        x2 -= pintarConteo(*p, x2, linea2, mio, 17, 5, fondo,
                           prominente ? TaColor::marcaSolida(std::nullopt).actual() : QColor(Qt::white)) + 4;
    } else if (noLeido) {
        p->setPen(Qt::NoPen);
        p->setBrush(prominente ? QColor(Qt::white) : TaColor::verdeBadge().actual());
        p->drawEllipse(QRectF(x2 - 9, linea2 - 4.5, 9, 9));
        x2 -= 13;
    }
    // Captures `x2` by reference: each call paints an 11 px symbol and then takes 15 px, 4 of them
    // the gap to the next.
    const auto icono = [&](const char *nombre, const QColor &c) {
        TaPintura::simbolo(*p, QRectF(x2 - 11, linea2 - 5.5, 11, 11), QString::fromLatin1(nombre), 10, c);
        x2 -= 15;
    };
    if (indice.data(ListaChatsModelo::FijadoRol).toBool())
        icono("pin.fill", tinta3);
    if (silenciado)
        icono("bell.slash.fill", tinta3);
    if (indice.data(ListaChatsModelo::ZumbidoRol).toBool())
        icono("waveform", marca);
    const QString tipo = indice.data(ListaChatsModelo::TipoRol).toString();
    // The type is empty when the model is told not to show it, and the texts then gain its width.
    if (!tipo.isEmpty()) {
        const TaColor color = colorTipo(TipoChat(indice.data(ListaChatsModelo::TipoChatRol).toInt()));
        const FuenteFila &f = fuentes().tag;
        const double ancho = TaTextosFilaChat::ancho(tipo, f.fuente, f.medidas) + 16;
        const QRectF tag(x2 - ancho, linea2 - 8, ancho, 16);
        p->fillPath(TaPintura::redondeado(tag, 8), prominente ? QColor(Qt::white) : TaColor::tinte(color).actual());
        p->setFont(f.fuente);
        p->setPen(prominente ? TaColor::marcaSolida(std::nullopt).actual() : TaColor::textoBadge(color).actual());
        TaTextosFilaChat::pintar(*p, tag, Qt::AlignCenter, tipo);
        x2 -= ancho + 4;
    }

    // Texts: title, secondary line, preview.
    const double x = caja.right() + 10;
    const FuenteFila &fTitulo = noLeido ? fuentes().tituloNoLeido : fuentes().titulo;
    p->setFont(fTitulo.fuente);
    p->setPen(indice.data(ListaChatsModelo::SinNombreRol).toBool() ? tinta2
              : prominente                                          ? QColor(Qt::white)
                                                                    : TaColor::etiqueta().actual());
    // In a very narrow list the right column can pass the start of the text; the clamp gives an
    // empty rectangle instead of a negative width.
    const QRectF rTitulo(x, r.top() + 4, std::max(0.0, finTitulo - x), 18);
    TaTextosFilaChat::pintar(*p, rTitulo, Qt::AlignLeft | Qt::AlignVCenter, indice.data(ListaChatsModelo::TituloRol).toString(),
                             &fTitulo.medidas, rTitulo.width());
    const bool nota = indice.data(ListaChatsModelo::NotaRol).toBool();
    const QString secundaria = indice.data(ListaChatsModelo::SecundariaRol).toString();
    // One width serves both the secondary line and the preview, since the indicators, centred at
    // 34, reach into the height of both.
    const double ancho2 = std::max(0.0, x2 - 4 - x);
    if (!secundaria.isEmpty()) {
        const FuenteFila &f = fuentes().secundaria;
        p->setFont(f.fuente);
        p->setPen(indice.data(ListaChatsModelo::SecundariaMarcaRol).toBool() ? marca : tinta2);
        TaTextosFilaChat::pintar(*p, QRectF(x, r.top() + 22, ancho2, 13), Qt::AlignLeft | Qt::AlignVCenter, secundaria,
                                 &f.medidas, ancho2);
    }
    double xp = x;
    // A note's preview starts where the secondary line would and is 30 px high, room for two lines
    // of 15.
    const QRectF rPrevia(x, nota ? r.top() + 22 : r.top() + 35, ancho2, nota ? 30 : 15);
    // A draft takes precedence over the receipt: the ticks speak of the last message sent, while
    // the text shown here is the unsent one.
    if (indice.data(ListaChatsModelo::BorradorRol).toBool()) {
        const FuenteFila &f = fuentes().borrador;
        const QString b = QStringLiteral("Borrador:");
        p->setFont(f.fuente);
        p->setPen(prominente ? QColor(Qt::white) : TaColor::naranja().actual());
        TaTextosFilaChat::pintar(*p, QRectF(xp, rPrevia.top(), rPrevia.width(), 15), Qt::AlignLeft | Qt::AlignVCenter, b);
        xp += TaTextosFilaChat::ancho(b, f.fuente, f.medidas) + 4;
    } else if (const auto recibo = ReciboFila(indice.data(ListaChatsModelo::ReciboRol).toInt()); recibo != ReciboFila::ninguno) {
        // Sent and read share the double tick and differ only in colour; the clock is for a
        // message waiting without a connection.
        TaPintura::simbolo(*p, QRectF(xp + 1, rPrevia.top() + 2, 14, 11),
                           recibo == ReciboFila::esperando ? QStringLiteral("clock") : QStringLiteral("checkmark.double"), 8,
                           recibo == ReciboFila::leido ? marca : tinta3);
        xp += 19;
    }
    const FuenteFila &fPrevia = fuentes().previa;
    p->setFont(fPrevia.fuente);
    p->setPen(tinta2);
    const QRectF resto(xp, rPrevia.top(), std::max(0.0, rPrevia.right() - xp), rPrevia.height());
    // After "Borrador:" the draft itself, never the last message sent.
    const QString previa = indice.data(ListaChatsModelo::BorradorRol).toBool()
                               ? indice.data(ListaChatsModelo::BorradorTextoRol).toString()
                               : indice.data(ListaChatsModelo::PreviaRol).toString();
    // The width given for a note is two lines less 20 px, for the space word wrap leaves at the
    // end of the first: 200 px gives 380.
    if (nota)
        TaTextosFilaChat::pintar(*p, resto, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, previa, &fPrevia.medidas,
                                 resto.width() * 2 - 20);
    else
        TaTextosFilaChat::pintar(*p, resto, Qt::AlignLeft | Qt::AlignVCenter, previa, &fPrevia.medidas, resto.width());
    p->restore();
}

namespace {

// How many clusters `ancho` holds at the font's narrowest marks, and one for the ellipsis. A mark
// narrower than these (a zero-width one) can only leave the line shorter than it could be.
qsizetype grafemasEnAncho(const QFontMetricsF &medidas, double ancho)
{
    // The floor of 1 px keeps the division below finite, even for a font whose narrowest mark
    // measures 0.
    const double estrecho =
        std::max(1.0, std::min({medidas.horizontalAdvance(QLatin1Char('i')), medidas.horizontalAdvance(QLatin1Char('.')),
                                medidas.horizontalAdvance(QLatin1Char('\'')), medidas.horizontalAdvance(QLatin1Char('l')),
                                medidas.horizontalAdvance(QLatin1Char(' '))}));
    // For 100 px and a narrowest mark of 3 px: 33.3 rounds up to 34, plus one is 35. A negative
    // width counts as 0 and still gives 1.
    return qsizetype(std::ceil(std::max(0.0, ancho) / estrecho)) + 1;
}

} // namespace

QString ListaChatsDelegado::recorteParaAncho(const QString &texto, const QFontMetricsF &medidas, double ancho)
{
    // Cuts by grapheme cluster, so an emoji made of several code points is kept whole or dropped
    // whole. It adds no ellipsis; `elidido` does.
    return taPrimerosGrafemas(texto, grafemasEnAncho(medidas, ancho));
}

QString ListaChatsDelegado::elidido(const QString &texto, const QFontMetricsF &medidas, double ancho)
{
    // Wide marks (emoji) fill the line with far fewer clusters than the narrowest would: a quarter
    // of them tried first is often enough, and is all that is laid out then.
    const qsizetype maximo = grafemasEnAncho(medidas, ancho);
    // `size()` counts UTF-16 units, and a cluster has at least one, so a text no longer than
    // `maximo` cannot hold more clusters than that and needs no first try.
    if (texto.size() > maximo) {
        const QString cuarto = taPrimerosGrafemas(texto, maximo / 4 + 1);
        // The quarter is enough only if it already overflows the line, because then the cut falls
        // inside it. With `maximo` 35, 30 emoji of 14 px are tried as 9, which measure 126 px
        // against 100. If the quarter fits, more text may fit too and the longer start below is
        // used.
        if (cuarto.size() < texto.size() && medidas.horizontalAdvance(cuarto) > ancho)
            return medidas.elidedText(cuarto, Qt::ElideRight, ancho);
    }
    return medidas.elidedText(taPrimerosGrafemas(texto, maximo), Qt::ElideRight, ancho);
}

QSize ListaChatsDelegado::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // Heights are fixed by the kind of row, so no text is measured here, and the vertical offsets
    // in `paint` rely on these two constants.
    return {opcion.rect.width(), indice.data(ListaChatsModelo::EncabezadoRol).isValid() ? kAltoEncabezado : kAltoFila};
}

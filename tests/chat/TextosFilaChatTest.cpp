// The chat list's row texts are laid out once and painted from there: the same pixels drawText
// paints, a row whose chat changed shows its new texts, and what is kept stays within its bound.
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaTextosFilaChat.h"
#include "theme/color/TaPintura.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <functional>

namespace {

QImage pintado(QSize tamano, const std::function<void(QPainter &)> &pintar)
{
    QImage img(tamano, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 60));
    pintar(p);
    return img;
}

Chat chatDe(const QString &titulo, const QString &ultimo)
{
    Chat c;
    c.id = QStringLiteral("c1");
    c.titulo = titulo;
    c.iniciales = QStringLiteral("EQ");
    c.esGrupoFlag = true;
    c.miUid = QStringLiteral("u1");
    c.miembros = {QStringLiteral("u1"), QStringLiteral("u2")};
    c.ultimoMensaje = ultimo;
    c.ultimoAutorUid = QStringLiteral("u2");
    c.ultimoTs = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    c.noLeidos.insert(QStringLiteral("u1"), 3);
    return c;
}

QImage fila(ListaChatsModelo &m, int ancho, bool elegida = false)
{
    ListaChatsDelegado delegado;
    QStyleOptionViewItem opcion;
    opcion.rect = QRect(0, 0, ancho, ListaChatsDelegado::kAltoFila);
    if (elegida)
        opcion.state |= QStyle::State_Selected;
    return pintado(opcion.rect.size(), [&](QPainter &p) { delegado.paint(&p, opcion, m.index(0)); });
}

} // namespace

TEST(TextosFilaChat, PintaLosPixelesDeDrawText)
{
    const QFont titulo = ListaChatsDelegado::fuente(13, QFont::Medium, -0.08);
    const QFont previa = ListaChatsDelegado::fuente(11, QFont::Normal, 0.06);
    const QFont hora = ListaChatsDelegado::fuente(10, QFont::Normal, 0);
    const int izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    const struct {
        const char *caso;
        QFont fuente;
        QRectF r;
        int banderas;
        QString texto;
        double elision;   // 0: not elided
    } casos[] = {
        {"a title elided", titulo, {52.3, 6, 180, 18}, izquierda, QStringLiteral("Equipo de diseño y producto, Madrid y Lisboa"), 180},
        {"a time at the right", hora, {300, 7.5, 34, 16}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("12:45"), 0},
        {"a count centred", hora, {10, 30, 22.5, 17}, Qt::AlignCenter, QStringLiteral("99+"), 0},
        {"taller than its rectangle (cut)", previa, {20, 20.25, 200, 9}, izquierda, QStringLiteral("Nos vemos mañana"), 0},
        {"wider than its rectangle (cut)", previa, {20, 10, 60, 15}, izquierda, QStringLiteral("Una frase que no cabe aquí"), 0},
        {"a note's two lines", previa, {52, 24, 220, 30}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         QStringLiteral("Apunta: revisar el presupuesto del trimestre con Ana antes del viernes y mandar el resumen"), 420},
        {"line feeds, returns and tabs", previa, {52, 10, 260, 15}, izquierda,
         QStringLiteral("Hola\tequipo\r\nmañana\nhablamos"), 260},
        {"emoji and accents", previa, {52, 10, 150, 15}, izquierda,
         QStringLiteral("Listo 👍🏽 ¡qué bien! 🎉 e\u0301xito ✨✨✨✨✨✨✨"), 150},
        {"a single line asked for", previa, {5, 5, 300, 15}, izquierda | Qt::TextSingleLine, QStringLiteral("uno\ndos"), 0},
        {"an avatar's initials", TaPintura::fuente(34 * 0.38, QFont::DemiBold), {8, 7, 34, 34}, Qt::AlignCenter,
         QStringLiteral("CM"), 0},
        {"an avatar's one initial", TaPintura::fuente(34 * 0.38, QFont::DemiBold), {8, 7, 34, 34}, Qt::AlignCenter,
         QStringLiteral("Ñ"), 0},
    };
    for (const auto &c : casos) {
        const QFontMetricsF medidas(c.fuente);
        const QString mostrado = c.elision > 0 ? ListaChatsDelegado::elidido(c.texto, medidas, c.elision) : c.texto;
        const QImage esperada = pintado({340, 60}, [&](QPainter &p) {
            p.setFont(c.fuente);
            p.drawText(c.r, c.banderas, mostrado);
        });
        TaTextosFilaChat::olvidar();
        // Laid out (the first paint), then from the memo (the second).
        for (int vez = 0; vez < 2; ++vez) {
            const QImage img = pintado({340, 60}, [&](QPainter &p) {
                p.setFont(c.fuente);
                TaTextosFilaChat::pintar(p, c.r, c.banderas, c.texto, c.elision > 0 ? &medidas : nullptr, c.elision);
            });
            EXPECT_EQ(img, esperada) << c.caso << ", paint " << vez + 1;
        }
        EXPECT_EQ(TaTextosFilaChat::guardados(), 1u) << c.caso;
    }
}

TEST(TextosFilaChat, UnaFilaCambiadaMuestraSusTextosNuevos)
{
    TaTextosFilaChat::olvidar();
    ListaChatsModelo m;
    m.aplicar({chatDe(QStringLiteral("Equipo de producto"), QStringLiteral("Mañana a las diez"))});
    const QImage antes = fila(m, 360);
    const std::size_t guardados = TaTextosFilaChat::guardados();
    EXPECT_GT(guardados, 0u);
    EXPECT_EQ(fila(m, 360), antes);
    EXPECT_EQ(TaTextosFilaChat::guardados(), guardados) << "a repaint lays nothing out again";

    // A new message, then a new name: each paint is the row painted afresh, not the one before.
    const struct {
        const char *caso;
        Chat chat;
    } cambios[] = {
        {"a new message", chatDe(QStringLiteral("Equipo de producto"), QStringLiteral("Mejor a las once"))},
        {"a new name", chatDe(QStringLiteral("Equipo de producto y ventas"), QStringLiteral("Mejor a las once"))},
        {"new initials", [] {
             Chat c = chatDe(QStringLiteral("Equipo de producto y ventas"), QStringLiteral("Mejor a las once"));
             c.iniciales = QStringLiteral("PV");
             return c;
         }()},
    };
    QImage anterior = antes;
    for (const auto &c : cambios) {
        m.aplicar({c.chat});
        const QImage ahora = fila(m, 360);
        TaTextosFilaChat::olvidar();
        EXPECT_EQ(ahora, fila(m, 360)) << c.caso;
        EXPECT_NE(ahora, anterior) << c.caso;
        anterior = ahora;
    }
    // Another width (the column resized) and the row chosen: elided and painted for it.
    for (const bool elegida : {false, true}) {
        fila(m, 360, elegida);
        const QImage estrecha = fila(m, 250, elegida);
        TaTextosFilaChat::olvidar();
        EXPECT_EQ(estrecha, fila(m, 250, elegida)) << (elegida ? "chosen" : "not chosen");
    }
}

TEST(TextosFilaChat, GuardaAcotado)
{
    TaTextosFilaChat::olvidar();
    const QFont f = ListaChatsDelegado::fuente(11, QFont::Normal, 0.06);
    const QFontMetricsF medidas(f);
    const QRectF r(4, 4, 200, 15);
    const auto pintar = [&](const QString &t) {
        return pintado({220, 24}, [&](QPainter &p) {
            p.setFont(f);
            TaTextosFilaChat::pintar(p, r, Qt::AlignLeft | Qt::AlignVCenter, t, &medidas, r.width());
            TaTextosFilaChat::ancho(t, f, medidas);
        });
    };
    const QImage primera = pintar(QStringLiteral("Mensaje 0"));
    for (int i = 1; i < 1000; ++i) {
        pintar(QStringLiteral("Mensaje %1").arg(i));
        ASSERT_LE(TaTextosFilaChat::guardados(), 4 * TaTextosFilaChat::kPorGeneracion) << i;
    }
    EXPECT_GE(TaTextosFilaChat::guardados(), 2 * TaTextosFilaChat::kPorGeneracion);
    // The first one, long let go of, is laid out again the same.
    EXPECT_EQ(pintar(QStringLiteral("Mensaje 0")), primera);
}

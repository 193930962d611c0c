/*
 * Works out the small values a chat bubble's layout needs: widths, the point where long text
 * folds, the thread, voice and read labels, and a row's receipt. The free functions turn a message
 * or a few numbers into a result and keep nothing between calls. The layout's own methods read its
 * finished lists of blocks and zones; zones are searched from last to first, so where two overlap
 * the later one answers.
 */
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/voz/AccionesDetectadas.h"
#include "chat/voz/PiezaResumenVoz.h"

#include "chat/burbuja/TaPiezasBurbuja.h"

#include "chat/TaBurbujaLayout.h"
#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/PiezaCierreTarjeta.h"
#include "media/visor/TaFiltroURL.h"
#include "model/chats/FechasChat.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QLocale>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <unicode/uchar.h>

using namespace TaBurbujaMedidas;
using namespace TaPiezasBurbuja;

// ---- Small pure helpers ------------------------------------------------------

QRectF taGolpeMinimo(const QRectF &control, double lado)
{
    // The growth is split between both sides, so the centre stays put: a control 20 wide with lado
    // 44 gains 12 on each side, one 60 wide gains nothing.
    const double dx = lado > control.width() ? (lado - control.width()) / 2 : 0;
    const double dy = lado > control.height() ? (lado - control.height()) / 2 : 0;
    return control.adjusted(-dx, -dy, dx, dy);
}

double TaBurbujaMedidas::anchoMax(double ancho, bool conAvatar)
{
    // 0.7 of the list, kept between 280 and 560; never more than the row leaves free.
    const double libre = ancho - 2 * kMargenFila - kEspacioLibre - (conAvatar ? kColumnaAvatar : 0);
    // A list 1000 wide gives 700, capped to 560; one 300 wide gives 210, raised to 280 and then
    // cut to libre if that is less. The outer clamp turns a negative libre into 0.
    return std::clamp(std::min(std::clamp(0.7 * ancho, kAnchoMaxMinimo, kAnchoMaxTope), libre), 0.0, kAnchoMaxTope);
}

double TaBurbujaMedidas::anchoContenido(double anchoMax, bool tarjeta)
{
    // A card in a bubble wider than 300 has one fixed width; in a narrower one it follows the
    // padding rule below.
    if (tarjeta && anchoMax > 300)
        return 281.76;
    // The floor holds even when anchoMax is under 120, so the result can be wider than anchoMax.
    return std::max(anchoMax - 2 * kPadLado, 120.0);
}

namespace {

// A character drawn as a colour picture: one presented as emoji by default, or asked to be.
bool emojiEnColor(QStringView caracter)
{
    if (caracter.isEmpty())
        return false;
    // U+FE0F asks for the emoji form of a character that is text by default, so it must be tested
    // before the property below.
    if (caracter.contains(QChar(0xFE0F)))
        return true;
    // Characters beyond U+FFFF take two UTF-16 units, which must be joined before asking ICU. The
    // first code point decides for the whole cluster.
    const char32_t primero = caracter.size() > 1 && caracter[0].isHighSurrogate() && caracter[1].isLowSurrogate()
                                 ? QChar::surrogateToUcs4(caracter[0], caracter[1])
                                 : caracter[0].unicode();
    return u_hasBinaryProperty(UChar32(primero), UCHAR_EMOJI_PRESENTATION);
}

} // namespace

std::optional<int> TaBurbujaMedidas::cortePlegado(QStringView texto)
{
    // No text this short passes the bound, even all emoji.
    if (texto.size() <= kTextoPlegado / kPesoEmoji)
        return std::nullopt;
    std::vector<int> limites;
    // Splitting a bounded prefix keeps the cost independent of the message's length; the extra 64
    // units leave room for a character that starts near the bound.
    TaGrafemas::calcular(texto.left(kTextoPlegado + 64), limites);
    qsizetype peso = 0;
    // Each character lies between two neighbouring limits. The cut returned is the start of the
    // one that passes the bound, so no character is split.
    for (std::size_t k = 0; k + 1 < limites.size(); ++k) {
        const int a = limites[k], b = limites[k + 1];
        peso += emojiEnColor(texto.mid(a, b - a)) ? kPesoEmoji : b - a;
        if (peso > kTextoPlegado)
            return a;
    }
    return std::nullopt;
}

namespace {

// A count as the chip shows it: the counts come from documents and may be anything.
QString cuenta(qint64 n)
{
    // 999 shows as "999", 1000 as "999+" and -3 as "0".
    constexpr qint64 kTope = 999;
    return n > kTope ? QStringLiteral("%1+").arg(kTope) : QString::number(std::max<qint64>(0, n));
}

} // namespace

QString taEtiquetaHilo(const Mensaje &m)
{
    if (m.hiloResuelto)
        return QStringLiteral("Hilo resuelto · %1").arg(cuenta(m.hilo));
    const qint64 n = m.hiloNoVistos();
    // One argument fills both %2 places: 1 gives "1 respuesta nueva", 3 gives "3 respuestas
    // nuevas".
    if (n >= 1)
        return QStringLiteral("%1 respuesta%2 nueva%2").arg(cuenta(n)).arg(n == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("%1 respuesta%2").arg(cuenta(m.hilo)).arg(m.hilo == 1 ? QString() : QStringLiteral("s"));
}

QString taTiempoVoz(const Mensaje &m, const QString &tiempoVoz)
{
    if (m.tipo != QLatin1String("audio") || m.eliminado)
        return {};
    if (!tiempoVoz.isEmpty())
        return tiempoVoz;
    // 65 seconds give "1:05"; a duration below 1 gives no text.
    if (m.duracion >= 1)
        return QStringLiteral("%1:%2").arg(m.duracion / 60).arg(m.duracion % 60, 2, 10, QLatin1Char('0'));
    return {};
}

QString taRotuloLectura(int confirmados, int destinatarios)
{
    if (confirmados <= 0)
        return QStringLiteral("Pendiente de leer");
    if (destinatarios >= 1)
        return QStringLiteral("%1 de %2 leídos").arg(confirmados).arg(destinatarios);
    return confirmados == 1 ? QStringLiteral("1 leído") : QStringLiteral("%1 leídos").arg(confirmados);
}

std::optional<TaRecibo> taReciboDeFila(const TaFilaMensaje &fila, const TaRecibosConv &recibos)
{
    const Mensaje &m = fila.mensaje;
    // No value means no receipt applies: the message is somebody else's or the user is unknown. An
    // own message not yet confirmed gets ninguno instead.
    if (m.miUid.isEmpty() || m.autorUid != m.miUid)
        return std::nullopt;
    if (fila.envio != TaEstadoEnvio::confirmado || m.envio != TaEstadoEnvio::confirmado)
        return TaRecibo::ninguno;
    // What is known about this message wins over the conversation-wide flag.
    if (const std::optional<TaRecibo> r = recibos.de(m))
        return r;
    return recibos.todosLeyeron ? TaRecibo::leido : TaRecibo::recibido;
}

QPainterPath TaDisenoBurbuja::contornoSeleccion() const
{
    return contorneada ? TaPiezasBurbuja::contornoBurbuja(burbuja, mio, conNombre, 2) : QPainterPath();
}

// The pointer leads into bloques, so it is valid just until that list changes.
const TaBloqueDiseno *TaDisenoBurbuja::bloque(TaBloque tipo) const
{
    for (const TaBloqueDiseno &b : bloques)
        if (b.tipo == tipo)
            return &b;
    return nullptr;
}

QList<TaBloque> TaDisenoBurbuja::tipos() const
{
    QList<TaBloque> r;
    for (const TaBloqueDiseno &b : bloques)
        r << b.tipo;
    return r;
}

QString TaDisenoBurbuja::zonaEn(QPointF punto) const
{
    for (auto it = zonas.crbegin(); it != zonas.crend(); ++it)
        if (it->rect.contains(punto))
            return it->nombre;
    return {};
}

const TaZonaDiseno *TaDisenoBurbuja::zonaDatosEn(QPointF punto) const
{
    for (auto it = zonas.crbegin(); it != zonas.crend(); ++it)
        if (it->rect.contains(punto))
            return &*it;
    return nullptr;
}

QString TaDisenoBurbuja::ayudaEn(QPointF punto) const
{
    // Zones without help are passed over, so one lying underneath can supply the text, unlike in
    // zonaEn.
    for (auto it = zonas.crbegin(); it != zonas.crend(); ++it)
        if (!it->ayuda.isEmpty() && it->rect.contains(punto))
            return it->ayuda;
    return {};
}

/*
 * Lays out the release notes as one form section per version and paints the small chip that
 * reports an outcome. The written list is sorted once, kept for the life of the program and handed
 * to construir, which asks the mapping functions for each change's symbol, colour and label and
 * fixes the date texts while it builds. The chip is independent of the pane: setTextos stores its
 * state, and size, lines, symbol and colour are derived from that state on request. Its measuring
 * and its painting use the same font and paddings, which have to stay in step.
 */
#include "settings/aplicacion/AjustesNovedades.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/piezas/AjustesFormulario.h"

#include "platform/base/ZonaLocal.h"
#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaRelativa.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kEspacio8 = 6;    // 6.08
constexpr int kEspacio12 = 9;   // 9.12

// Adds an explicit word-wrap choice to taEtiqueta: the version and the date stay on one line,
// while headlines and change texts may wrap.
QLabel *etiqueta(const QString &t, TaEstilo estilo, const TaColor &color, QWidget *padre, bool envolver)
{
    QLabel *l = taEtiqueta(t, estilo, color, padre);
    l->setWordWrap(envolver);
    return l;
}

// The chip's measures: the badge's 10-point semibold text, 8 and 3 of padding, 5 after the symbol.
constexpr double kAireH = 8;
constexpr double kAireV = 3;
constexpr double kTrasSimbolo = 5;

// lineasPara and sizeHint measure with this font and paintEvent draws with it; with two different
// fonts the text would be cut too early or run past the padding.
QFont fuenteChip()
{
    return TaPintura::fuente(10, QFont::DemiBold, 0.12);
}

} // namespace

TaColor ajustesColorCambio(AjustesTipoCambio t)
{
    // There is no default case: a value outside the four kinds leaves the switch and gets the
    // neutral grey.
    switch (t) {
    case AjustesTipoCambio::nuevo: return TaColor::verde();
    case AjustesTipoCambio::mejora: return TaColor::azul();
    case AjustesTipoCambio::fix: return TaColor::naranja();
    case AjustesTipoCambio::seguridad: return TaColor::morado();
    }
    return AjustesTono::gris();
}

QString ajustesSimboloCambio(AjustesTipoCambio t)
{
    switch (t) {
    case AjustesTipoCambio::nuevo: return QStringLiteral("sparkles");
    case AjustesTipoCambio::mejora: return QStringLiteral("arrow.up.circle");
    case AjustesTipoCambio::fix: return QStringLiteral("wrench.and.screwdriver");
    case AjustesTipoCambio::seguridad: return QStringLiteral("lock.shield");
    }
    return {};
}

// The label is the tooltip of the icon square and also opens the row's accessible name, so the
// kind is not told by colour and symbol alone.
QString ajustesEtiquetaCambio(AjustesTipoCambio t)
{
    switch (t) {
    case AjustesTipoCambio::nuevo: return QStringLiteral("Nuevo");
    case AjustesTipoCambio::mejora: return QStringLiteral("Mejora");
    case AjustesTipoCambio::fix: return QStringLiteral("Arreglo");
    case AjustesTipoCambio::seguridad: return QStringLiteral("Seguridad");
    }
    return {};
}

AjustesVersion ajustesVersion(const QString &id, const QDateTime &fecha, const QString &titulo,
                              const QList<std::pair<AjustesTipoCambio, QString>> &cambios)
{
    // With the id "1.5.10 (285)" the first two changes become "1.5.10 (285)#0" and "1.5.10
    // (285)#1". The position keeps the ids apart even when two changes share kind and text; a
    // change inserted in the middle shifts the ids after it.
    AjustesVersion v{id, fecha, titulo, {}};
    for (qsizetype i = 0; i < cambios.size(); ++i)
        v.cambios.append({id + QLatin1Char('#') + QString::number(i), cambios[i].first, cambios[i].second});
    return v;
}

std::optional<qint64> ajustesBuildDeVersion(const QString &id)
{
    const qsizetype abre = id.indexOf(QLatin1Char('('));
    if (abre < 0)
        return std::nullopt;
    // The search starts at the opening parenthesis, so a stray ")" earlier in the text is passed
    // over.
    const qsizetype cierra = id.indexOf(QLatin1Char(')'), abre);
    if (cierra < 0)
        return std::nullopt;
    // Runs of numeric characters; a run that is not plain ASCII digits, or too long, is skipped.
    std::optional<qint64> ultimo;
    QString pieza;
    // Closes the run gathered so far. An empty run, as between two separators in a row, fails the
    // ASCII test and leaves ultimo as it was; so does a number beyond 64 bits, for which
    // toLongLong clears ok.
    const auto leer = [&] {
        bool ok = false;
        bool ascii = !pieza.isEmpty();
        for (const QChar c : pieza)
            ascii = ascii && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qint64 n = ascii ? pieza.toLongLong(&ok) : 0;
        if (ascii && ok)
            ultimo = n;
        pieza.clear();
    };
    // Traced on "1.1 (232-233)": 232 gathers in pieza, the "-" stores it and empties pieza, then
    // 233 gathers. isNumber also accepts numerals other than 0 to 9, so "28²" stays one run and is
    // rejected whole instead of being read as 28.
    for (qsizetype i = abre + 1; i < cierra; ++i) {
        if (id[i].isNumber())
            pieza += id[i];
        else
            leer();
    }
    // The last run ends at the closing parenthesis with no separator after it; without this call
    // "(285)" would give no build at all.
    leer();
    return ultimo;
}

QList<AjustesVersion> ajustesOrdenarNovedades(const QList<AjustesVersion> &versiones)
{
    // Pairs each position with its parsed build, so a text is parsed once and not at every
    // comparison, and the position remains at hand to settle ties.
    QList<std::pair<qsizetype, std::optional<qint64>>> orden;
    for (qsizetype i = 0; i < versiones.size(); ++i)
        orden.append({i, ajustesBuildDeVersion(versiones[i].id)});
    std::stable_sort(orden.begin(), orden.end(), [&](const auto &a, const auto &b) {
        const QDateTime &fa = versiones[a.first].fecha, &fb = versiones[b.first].fecha;
        if (fa != fb)
            return fa > fb;
        // Two versions of one day given as "(284)", "(285)" come out as 285, 284. A missing build
        // on either side, or equal builds, leaves the decision to the position.
        if (a.second && b.second && *a.second != *b.second)
            return *a.second > *b.second;
        return a.first < b.first;
    });
    QList<AjustesVersion> r;
    for (const auto &[i, build] : orden)
        r.append(versiones[i]);
    return r;
}

const QList<AjustesVersion> &ajustesNovedades()
{
    // Sorted on the first call and never changed afterwards, so callers may hold on to the
    // reference.
    static const QList<AjustesVersion> lista = ajustesOrdenarNovedades(ajustesNovedadesEscritas());
    return lista;
}

QString ajustesFechaNovedad(const QDateTime &fecha, int posicion, const Reloj &reloj)
{
    // The clock matters for position 0 alone; the other labels depend on the date, the time zone
    // and the default locale.
    if (posicion == 0)
        return taFechaRelativa(fecha, false, reloj);
    return QLocale().toString(taLocal(fecha).date(), QStringLiteral("d MMM yyyy"));
}

QString ajustesFechaLargaNovedad(const QDateTime &fecha)
{
    // The quotes keep "de" literal; unquoted, its d would be replaced by the day number. With a
    // Spanish locale the result reads like "5 de marzo de 2025".
    return QLocale().toString(taLocal(fecha).date(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

// ---- pane ---------------------------------------------------------------------------------------

AjustesNovedadesPane::AjustesNovedadesPane(QWidget *parent) : QWidget(parent)
{
    construir(ajustesNovedades(), Reloj::sistema());
}

// The list is shown in the order given, without sorting, so the caller puts the newest first. The
// clock is read during construction and not kept: the relative date does not advance afterwards.
AjustesNovedadesPane::AjustesNovedadesPane(const QList<AjustesVersion> &versiones, Reloj &reloj, QWidget *parent)
    : QWidget(parent)
{
    construir(versiones, reloj);
}

void AjustesNovedadesPane::construir(const QList<AjustesVersion> &versiones, const Reloj &reloj)
{
    setObjectName(QStringLiteral("novedades"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    m_formulario = new AjustesFormulario(this);
    c->addWidget(m_formulario);
    for (int i = 0; i < versiones.size(); ++i) {
        const AjustesVersion &v = versiones[i];
        // The header: "Versión …", the chip of the newest, the date; the headline below.
        auto *cabecera = new QWidget;
        cabecera->setObjectName(QStringLiteral("cabeceraVersion"));
        auto *col = new QVBoxLayout(cabecera);
        col->setContentsMargins(12, 0, 12, 2);
        col->setSpacing(1);
        auto *linea = new QHBoxLayout;
        linea->setSpacing(kEspacio8);
        QLabel *version = etiqueta(QStringLiteral("Versión ") + v.id, TaEstilo::seccion, AjustesTono::etiqueta3(), cabecera, false);
        version->setObjectName(QStringLiteral("versionNovedad"));
        linea->addWidget(version);
        // The chip goes by position, not by comparing with the running app's version: whatever
        // comes first in the list is marked.
        if (i == 0) {
            auto *chip = new TaPastilla(QStringLiteral("Actual"), std::nullopt, AjustesTono::marca(), TaPastillaTono::tinte, {},
                                        std::nullopt, cabecera);
            chip->setObjectName(QStringLiteral("chipActual"));
            linea->addWidget(chip);
        }
        linea->addStretch(1);
        QLabel *fecha = etiqueta(ajustesFechaNovedad(v.fecha, i, reloj), TaEstilo::nota, AjustesTono::etiqueta3(), cabecera, false);
        fecha->setObjectName(QStringLiteral("fechaNovedad"));
        fecha->setToolTip(ajustesFechaLargaNovedad(v.fecha));
        // The date keeps the width of its text, and the stretch before it pushes it to the right
        // edge.
        fecha->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        linea->addWidget(fecha);
        col->addLayout(linea);
        QLabel *titulo = etiqueta(v.titulo, TaEstilo::encabezado, AjustesTono::etiqueta(), cabecera, true);
        titulo->setObjectName(QStringLiteral("tituloNovedad"));
        titulo->setVisible(!v.titulo.isEmpty());   // a version kept without its headline
        col->addWidget(titulo);
        PuertaSeccion *s = m_formulario->agregarSeccion(cabecera);
        s->setObjectName(QStringLiteral("version.") + v.id);
        for (const AjustesCambio &cambio : v.cambios) {
            auto *fila = new QWidget;
            fila->setObjectName(QStringLiteral("cambio"));
            auto *h = new QHBoxLayout(fila);
            h->setContentsMargins(12, 7, 12, 7);
            h->setSpacing(kEspacio12);
            auto *cuadro = new AjustesIconoCuadro(ajustesSimboloCambio(cambio.tipo), ajustesColorCambio(cambio.tipo), 22, fila);
            cuadro->setToolTip(ajustesEtiquetaCambio(cambio.tipo));
            h->addWidget(cuadro, 0, Qt::AlignTop);
            QLabel *texto = etiqueta(cambio.texto, TaEstilo::llamada, AjustesTono::etiqueta(), fila, true);
            texto->setObjectName(QStringLiteral("textoCambio"));
            // Its height follows its width (the lines it wraps to here), its text starts at the
            // top, level with the square.
            QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
            politica.setHeightForWidth(true);
            texto->setSizePolicy(politica);
            texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            h->addWidget(texto, 1, Qt::AlignTop);
            // Read as one: "Arreglo. El texto…".
            fila->setAccessibleName(ajustesEtiquetaCambio(cambio.tipo) + QStringLiteral(". ") + cambio.texto);
            s->agregarFila(fila);
        }
    }
    // Added after the loop whatever the list holds, so an empty list still shows this note.
    PuertaSeccion *cierre = m_formulario->agregarSeccion();
    cierre->setObjectName(QStringLiteral("cierreNovedades"));
    cierre->agregarFila(new AjustesVacioSeccion(
        QStringLiteral("iphone"), AjustesTono::gris(),
        QStringLiteral("El historial completo (170 versiones) vive en la app del teléfono; aquí están las más recientes.")));
}

// ---- message chip -------------------------------------------------------------------------------

AjustesMensaje::AjustesMensaje(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mensajeAjustes"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    taSeguirTema(this);
    // An explicit hide keeps the chip hidden when its parent is shown; setTextos reveals it once
    // there is a text.
    hide();
}

AjustesMensaje::AjustesMensaje(const std::optional<QString> &error, const std::optional<QString> &aviso, QWidget *parent)
    : AjustesMensaje(parent)
{
    setTextos(error, aviso);
}

// Replaces the whole state: an argument left as nullopt clears the earlier text, and omitting
// `negativo` returns the chip to a normal notice.
void AjustesMensaje::setTextos(const std::optional<QString> &error, const std::optional<QString> &aviso, bool negativo)
{
    m_error = error;
    m_aviso = aviso;
    m_negativo = negativo;
    // Presence counts, not content: an empty string still shows a chip with a blank line, so "no
    // message" has to be nullopt. The chip needs its parent by now, since showing a QWidget
    // without one opens a window.
    setVisible(!vacio());
    setAccessibleName(m_error ? *m_error : m_aviso.value_or(QString()));
    // The hint depends on the text, so the layout has to ask for it again; update alone would
    // repaint at the old size.
    updateGeometry();
    update();
}

QString AjustesMensaje::simbolo() const
{
    // The error is tested first, so it keeps its triangle even when `negativo` is set.
    return m_error      ? QStringLiteral("exclamationmark.triangle.fill")
           : m_negativo ? QStringLiteral("xmark.circle.fill")
                        : QStringLiteral("checkmark.circle.fill");
}

TaColor AjustesMensaje::color() const
{
    return m_error || m_negativo ? AjustesTono::rojo() : AjustesTono::verde();
}

// Splits, limits and elides the text. A width of 0 or less means "do not elide", which sizeHint
// uses to learn the natural width.
QStringList AjustesMensaje::lineasPara(double ancho) const
{
    if (vacio())
        return {};
    const QString texto = m_error ? *m_error : *m_aviso;
    const int tope = m_error ? 3 : 2;
    const QFontMetricsF fm(fuenteChip());
    // A notice "a\nb\nc" gives three parts against a limit of two: "a" and "b" stay, and the last
    // becomes "b…" to show that something was left out.
    QStringList partes = texto.split(QLatin1Char('\n'));
    const bool sobra = partes.size() > tope;
    if (sobra)
        partes = partes.mid(0, tope);
    for (int i = 0; i < partes.size(); ++i) {
        // A chip is one short line: a longer one is cut before it is measured.
        QString l = partes[i].size() > 1024 ? partes[i].left(1024) + QChar(0x2026) : partes[i];
        if (sobra && i == partes.size() - 1)
            l += QChar(0x2026);
        partes[i] = ancho > 0 ? fm.elidedText(l, Qt::ElideRight, ancho) : l;
    }
    return partes;
}

QStringList AjustesMensaje::lineas() const
{
    // Takes from the width what paintEvent spends around the text: both side paddings, the symbol
    // and the gap after it. Before the chip has a width, the lines come back unelided.
    const double lado = TaPintura::ladoSimbolo(10);
    return lineasPara(width() > 0 ? width() - 2 * kAireH - lado - kTrasSimbolo : 0);
}

QSize AjustesMensaje::sizeHint() const
{
    if (vacio())
        return {0, 0};
    const QFontMetricsF fm(fuenteChip());
    double ancho = 0;
    const QStringList ls = lineasPara(0);
    for (const QString &l : ls)
        ancho = std::max(ancho, fm.horizontalAdvance(l));
    const double lado = TaPintura::ladoSimbolo(10);
    const double alto = std::max(lado, fm.height() * ls.size());
    // Rounding up leaves the text at least its measured width, so at the hinted size lineas has
    // nothing to elide.
    return {int(std::ceil(ancho + lado + kTrasSimbolo + 2 * kAireH)), int(std::ceil(alto + 2 * kAireV))};
}

QSize AjustesMensaje::minimumSizeHint() const
{
    const QSize s = sizeHint();
    // Lets a layout squeeze the chip to 60 wide, where the lines are elided; the height is not
    // reduced, since the number of lines does not depend on the width.
    return {std::min(s.width(), 60), s.height()};
}

void AjustesMensaje::paintEvent(QPaintEvent *)
{
    if (vacio())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(rect());
    // One line: a capsule; more: a rounded box with the capsule's ends.
    const QFontMetricsF fm(fuenteChip());
    const QPainterPath forma = TaPintura::redondeado(r, std::min(r.height() / 2, fm.height() / 2 + kAireV));
    p.fillPath(forma, TaColor::tinte(color()).actual());
    const QColor tinta = TaColor::textoBadge(color()).actual();
    const double lado = TaPintura::ladoSimbolo(10);
    const QStringList ls = lineas();
    const double altoTexto = fm.height() * std::max<qsizetype>(1, ls.size());
    const double arriba = r.top() + (r.height() - altoTexto) / 2;
    // Centred on the first line rather than on the whole block, so it stays beside the start of a
    // longer message.
    TaPintura::simbolo(p, QRectF(r.left() + kAireH, arriba + (fm.height() - lado) / 2, lado, lado), simbolo(), 10, tinta);
    p.setFont(fuenteChip());
    p.setPen(tinta);
    const double x = r.left() + kAireH + lado + kTrasSimbolo;
    for (int i = 0; i < ls.size(); ++i)
        p.drawText(QPointF(x, arriba + i * fm.height() + fm.ascent()), ls[i]);
}

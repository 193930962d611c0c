#include "theme/texto/TaTextoDispuesto.h"

#include "theme/texto/TaGlifos.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/texto/TaPiezasTexto.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace TaPiezasTexto;

namespace {

// What `maxLineas` lines `ancho` wide can show, in UTF-16 units: a glyph is at least a pixel wide,
// so a line holds no more characters than it has pixels (64 at the least). 0: no bound.
qsizetype caben(double ancho, int maxLineas)
{
    if (maxLineas <= 0)
        return 0;
    return qsizetype(maxLineas) * std::max<qsizetype>(64, qsizetype(std::ceil(std::max(ancho, 0.0))));
}

// The start of `texto` up to `tope` units, never cutting a character in two; `formatos` cut with it.
QString hastaCaracter(const QString &texto, qsizetype tope, QList<QTextLayout::FormatRange> &formatos)
{
    const QStringView cerca = QStringView(texto).left(tope + 64);
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, cerca.data(), int(cerca.size()));
    grafemas.setPosition(int(tope));
    if (!grafemas.isAtBoundary())
        grafemas.toPreviousBoundary();
    const int corte = std::max(0, int(grafemas.position()));
    QList<QTextLayout::FormatRange> dentro;
    for (QTextLayout::FormatRange f : formatos) {
        if (f.start >= corte)
            continue;
        f.length = std::min(f.length, corte - f.start);
        dentro << f;
    }
    formatos = std::move(dentro);
    return texto.left(corte);
}

} // namespace

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::disponer(const QString &texto, const QFont &fuente,
                                                                   double ancho, int maxLineas,
                                                                   const QList<QTextLayout::FormatRange> &formatos)
{
    return disponer(texto, fuente, ancho, maxLineas, formatos, Forma());
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::disponer(const QString &texto, const QFont &fuente,
                                                                   double ancho, int maxLineas,
                                                                   const QList<QTextLayout::FormatRange> &formatos,
                                                                   const Forma &forma)
{
    // A text kept to a few lines never lays out what those lines cannot show: a card's four lines of
    // somebody's 64 Ki word cost what four lines of words do (the elision of the last line goes
    // through QTextLayout, which takes the whole text it is given).
    if (const qsizetype tope = caben(ancho, maxLineas); tope > 0 && texto.size() > tope) {
        QList<QTextLayout::FormatRange> cortados = formatos;
        const QString corto = hastaCaracter(texto, tope, cortados);
        return disponer(corto, fuente, ancho, maxLineas, cortados, forma);
    }
    std::optional<Troceado> troceado = trocear(texto, fuente, formatos);
    if (!troceado)
        return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
    formarFaltantes(texto, *troceado);
    const QList<Estilo> &estilos = troceado->estilos;
    const QList<Trozo> &trozos = troceado->trozos;

    auto r = std::make_shared<TaTextoDispuesto>();
    r->m_texto = texto;
    const QFontMetricsF metricas(fuente);

    // The pieces of the current line, and where it stands.
    QList<Colocada> linea;
    double x = 0;     // the line so far, trailing spaces included
    double tinta = 0; // the line so far up to its last character that is not a space
    double sobra = 0; // how far that character's glyph reaches past `tinta`
    double asc = 0, desc = 0;
    int inicioLinea = 0;
    const auto cerrar = [&](int fin, bool envuelta) {
        Linea l;
        l.inicio = inicioLinea;
        l.largo = fin - inicioLinea;
        l.y = r->m_lineas.isEmpty() ? 0 : r->m_lineas.back().y + r->m_lineas.back().alto + forma.entreLineas;
        if (linea.isEmpty()) {
            asc = metricas.ascent();
            desc = metricas.descent();
        }
        l.ascenso = asc;
        l.alto = std::ceil(asc + desc);
        // As QTextLayout measures it: up to where its last glyph reaches; trailing spaces count on
        // a line that ends the text or at a line break.
        l.ancho = !envuelta && x > tinta ? x : tinta + sobra;
        // Aligned by its advance in 64ths of a pixel, as Qt does: a wrapped line's without the
        // trailing spaces, the others' with them.
        if (forma.alineacion & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double libre = ancho - (!envuelta && x > tinta ? x : tinta);
            l.x = std::trunc((forma.alineacion & Qt::AlignRight ? libre : libre / 2) * 64) / 64;
        }
        r->m_lineas << l;
        r->m_colocadas << linea;
        linea.clear();
        x = tinta = sobra = asc = desc = 0;
        inicioLinea = fin;
    };

    // A piece of a word wider than the line, placed where the line so far lets it (a piece that
    // does not fit goes on a new line, alone if it does not fit there either).
    const auto colocar = [&](const Trozo &z) {
        const Pieza &p = *z.pieza;
        if (!linea.isEmpty() && !p.espacios && x + p.tinta + p.sobra > ancho)
            cerrar(z.a, true);
        linea << Colocada{z.a, z.b - z.a, x, z.pieza, int(z.estilo)};
        if (!p.espacios) {
            tinta = x + p.tinta;
            sobra = p.sobra;
        }
        x += p.avance;
        asc = std::max(asc, p.ascenso);
        desc = std::max(desc, p.descenso);
    };
    // Places a run of a word wider than the line (words that long come in runs of up to kTrozo
    // units, see trocear), filling lines as QTextLayout would: a run that does not fit the line is
    // cut at its characters (grapheme clusters, where QTextLayout breaks inside a word), each shaped
    // once and kept in the memo like any piece. Linear in the word's length. Kerning and ligatures
    // across the cuts are lost, so a line may break a character away from where Qt would.
    std::vector<int> grafemas;
    const auto partir = [&](const Colocada &c) {
        const Pieza &p = *c.pieza;
        const Trozo entera{c.inicio, c.inicio + c.largo, c.estilo, false, false, false, c.pieza};
        if (p.espacios || x + p.tinta + p.sobra <= ancho) {
            colocar(entera);
            return;
        }
        TaGrafemas::calcular(QStringView(texto).mid(c.inicio, c.largo), grafemas);
        Troceado t;
        t.estilos = estilos;
        for (std::size_t k = 0; k + 1 < grafemas.size(); ++k) {
            const int a = c.inicio + grafemas[k], b = c.inicio + grafemas[k + 1];
            const bool latina = a >= troceado->primeraLatina;
            t.trozos << Trozo{a,
                              b,
                              c.estilo,
                              latina,
                              false,
                              false,
                              memo().buscar(QStringView(texto).mid(a, b - a), clave(estilos[c.estilo].id, latina))};
        }
        formarFaltantes(texto, t);
        for (const Trozo &letra : std::as_const(t.trozos))
            colocar(letra);
    };

    // Lines filled with whole stretches between break opportunities.
    QList<Colocada> segmento;
    double sx = 0, stinta = 0, ssobra = 0, sasc = 0, sdesc = 0;
    int desde = 0;
    for (const Trozo &t : std::as_const(trozos)) {
        if (t.pieza) {
            const Pieza &p = *t.pieza;
            segmento << Colocada{t.a, t.b - t.a, sx, t.pieza, int(t.estilo)};
            if (!p.espacios) {
                stinta = sx + p.tinta;
                ssobra = p.sobra;
            }
            sasc = std::max(sasc, p.ascenso);
            sdesc = std::max(sdesc, p.descenso);
            sx += p.avance;
        }
        if (!t.ultima)
            continue;
        if (!linea.isEmpty() && x + stinta + ssobra > ancho)
            cerrar(desde, true);
        if (linea.isEmpty() && stinta + ssobra > ancho) {
            // A word wider than the line breaks inside. Qt's own breaking costs more than linear
            // time in the word's length (half a second for 64 Ki letters), so it only gets words
            // as long as a real one may be; longer ones break here.
            if (t.b - desde <= kPalabraParaQt)
                return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
            for (const Colocada &c : std::as_const(segmento))
                partir(c);
        } else {
            for (Colocada c : std::as_const(segmento)) {
                if (!c.pieza->espacios) {
                    tinta = x + c.x + c.pieza->tinta;
                    sobra = c.pieza->sobra;
                }
                c.x += x;
                linea << c;
            }
            x += sx;
            asc = std::max(asc, sasc);
            desc = std::max(desc, sdesc);
        }
        const int fin = t.salto ? t.b + 1 : t.b;
        if (t.salto)
            cerrar(fin, false);
        desde = fin;
        segmento.clear();
        sx = stinta = ssobra = sasc = sdesc = 0;
    }
    // The last line, even when empty (an empty text, or one that ends with a line break).
    cerrar(int(texto.size()), false);

    if (maxLineas > 0 && r->m_lineas.size() > maxLineas)
        return elidida(texto, fuente, ancho, maxLineas, *r, formatos, forma);

    // One glyph run per font and colour. Lines under and through text are drawn as Qt draws them
    // (its offset and thickness for the font), one per stretch of adjacent pieces of one style.
    struct Acumulada {
        int fuente; // the glyph font's number in the memo
        QColor color;
        QList<quint32> glifos;
        QList<QPointF> posiciones;
    };
    qsizetype glifosTotales = 0;
    for (const QList<Colocada> &cs : std::as_const(r->m_colocadas))
        for (const Colocada &c : cs)
            for (const Pieza::Run &run : c.pieza->runs)
                glifosTotales += run.glifos.size();
    QList<Acumulada> acumuladas;
    const auto mismoColor = [](const QColor &a, const QColor &b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a.rgba() == b.rgba());
    };
    for (qsizetype li = 0; li < r->m_lineas.size(); ++li) {
        const Linea &l = r->m_lineas[li];
        const double base = l.y + l.ascenso;
        int estiloAnterior = -1;
        for (Colocada c : std::as_const(r->m_colocadas[li])) {
            c.x += l.x;
            const Estilo &e = estilos[c.estilo];
            const QPointF desplazar(c.x, base);
            for (const Pieza::Run &run : c.pieza->runs) {
                qsizetype destino = -1;
                for (qsizetype k = 0; k < acumuladas.size() && destino < 0; ++k)
                    if (acumuladas[k].fuente == run.fuente && mismoColor(acumuladas[k].color, e.color))
                        destino = k;
                if (destino < 0) {
                    acumuladas << Acumulada{run.fuente, e.color, {}, {}};
                    acumuladas.back().glifos.reserve(glifosTotales);
                    acumuladas.back().posiciones.reserve(glifosTotales);
                    destino = acumuladas.size() - 1;
                }
                Acumulada &d = acumuladas[destino];
                d.glifos += run.glifos;
                for (const QPointF &p : run.posiciones)
                    d.posiciones.append(p + desplazar);
            }
            if (e.subrayado || e.tachado) {
                const double x1 = c.x + c.pieza->avance;
                if (c.estilo == estiloAnterior && !r->m_rayas.isEmpty()) {
                    // The same style on: the lines go on.
                    for (qsizetype k = r->m_rayas.size() - (e.subrayado && e.tachado ? 2 : 1); k < r->m_rayas.size();
                         ++k)
                        r->m_rayas[k].caja.setRight(std::floor(x1));
                } else {
                    const QFontMetricsF fm(e.fuente);
                    const double grosor = std::max(1.0, fm.lineWidth());
                    const double x0 = std::floor(c.x);
                    if (e.subrayado) {
                        double desvio = std::ceil(fm.underlinePos()) + 0.5;
                        if (fm.underlinePos() <= fm.descent())
                            desvio = std::min(desvio, fm.descent() - 0.5);
                        r->m_rayas << Raya{QRectF(x0, base + desvio - grosor / 2, std::floor(x1) - x0, grosor),
                                           e.color};
                    }
                    if (e.tachado) {
                        const double y = base - fm.ascent() / 3;
                        r->m_rayas << Raya{QRectF(x0, y - grosor / 2, std::floor(x1) - x0, grosor), e.color};
                    }
                }
            }
            estiloAnterior = c.estilo;
        }
    }
    r->m_tintas.reserve(acumuladas.size());
    for (const Acumulada &a : std::as_const(acumuladas)) {
        Tinta t;
        t.run.setRawFont(memo().cruda(a.fuente));
        t.run.setGlyphIndexes(a.glifos);
        t.run.setPositions(a.posiciones);
        t.color = a.color;
        r->m_tintas << t;
    }
    return r;
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::elidida(const QString &texto, const QFont &fuente, double ancho,
                                                                  int maxLineas, const TaTextoDispuesto &enLineas,
                                                                  const QList<QTextLayout::FormatRange> &formatos,
                                                                  const Forma &forma)
{
    // The last kept line keeps its pieces (words, or the characters of a word wider than a line)
    // that leave room for the ellipsis after them, and the ellipsis; what follows is dropped. The
    // whole is laid out again by pieces, its formats up to the cut: QTextLayout laid the whole text
    // out twice, and its elision shaped its rest once more, a millisecond for a poll option of 300
    // letters.
    const double puntos = QFontMetricsF(fuente).horizontalAdvance(QString(QChar(0x2026)));
    const int ultima = maxLineas - 1;
    int corte = enLineas.m_lineas[ultima].inicio;
    for (const Colocada &c : enLineas.m_colocadas[ultima]) {
        if (c.pieza->espacios)
            continue;
        if (c.x + c.pieza->tinta + puntos > ancho)
            break;
        corte = c.inicio + c.largo;
    }
    while (corte > enLineas.m_lineas[ultima].inicio && texto.at(corte - 1).isSpace())
        --corte;
    QList<QTextLayout::FormatRange> dentro;
    for (QTextLayout::FormatRange f : formatos) {
        if (f.start >= corte)
            continue;
        f.length = std::min(f.length, corte - f.start);
        dentro << f;
    }
    auto r = disponer(texto.left(corte) + QChar(0x2026), fuente, ancho, 0, dentro, forma);
    if (r->m_lineas.size() <= maxLineas)
        return r;
    return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::porQtLayout(const QString &texto, const QFont &fuente,
                                                                      double ancho, int maxLineas,
                                                                      const QList<QTextLayout::FormatRange> &formatos,
                                                                      const Forma &forma)
{
    // QTextLayout breaks lines at the Unicode line separator only; it has the line feed's length,
    // so the formats' offsets still hold.
    const bool alineada = forma.alineacion & (Qt::AlignRight | Qt::AlignHCenter);
    auto hacer = [&](QString t, bool conFormatos) {
        t.replace(u'\n', QChar::LineSeparator);
        auto l = std::make_shared<QTextLayout>(t, fuente);
        if (conFormatos)
            l->setFormats(formatos);
        l->setCacheEnabled(true);
        if (!alineada && forma.entreLineas == 0) {
            TaMotorFormato::envolver(*l, ancho);
            return l;
        }
        QTextOption opcion;
        opcion.setAlignment(forma.alineacion & Qt::AlignRight ? Qt::AlignRight
                            : forma.alineacion & Qt::AlignHCenter ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        l->setTextOption(opcion);
        double y = 0;
        l->beginLayout();
        for (QTextLine q = l->createLine(); q.isValid(); q = l->createLine()) {
            q.setLineWidth(ancho);
            q.setPosition(QPointF(0, y));
            y += q.height() + forma.entreLineas;
        }
        l->endLayout();
        return l;
    };
    std::shared_ptr<QTextLayout> l = hacer(texto, true);
    QString mostrado = texto;
    if (maxLineas > 0 && l->lineCount() > maxLineas) {
        // The offset, not the line: the line belongs to the layout replaced below.
        const int inicio = l->lineAt(maxLineas - 1).textStart();
        const QString resto = texto.mid(inicio).simplified();
        const QFontMetricsF metricas(fuente);
        mostrado = texto.left(inicio) + metricas.elidedText(resto, Qt::ElideRight, ancho);
        l = hacer(mostrado, false);
        // An ellipsis never fits a wider line, so the count only shrinks; guard anyway.
        for (double parte = 0.8; l->lineCount() > maxLineas && parte > 0.05; parte -= 0.2) {
            mostrado = texto.left(inicio) + metricas.elidedText(resto, Qt::ElideRight, ancho * parte);
            l = hacer(mostrado, false);
        }
    }
    auto r = std::make_shared<TaTextoDispuesto>();
    r->m_texto = mostrado;
    r->m_qt = l;
    for (int i = 0; i < l->lineCount(); ++i) {
        const QTextLine q = l->lineAt(i);
        r->m_lineas << Linea{q.textStart(), q.textLength(), q.y(), q.height(), q.ascent(), q.naturalTextWidth(),
                             alineada ? q.naturalTextRect().x() : 0.0};
    }
    return r;
}

double TaTextoDispuesto::xEn(int linea, int pos) const
{
    if (linea < 0 || linea >= m_lineas.size())
        return 0;
    if (m_qt)
        return m_qt->lineAt(linea).cursorToX(pos);
    return m_lineas[linea].x + xEnColocadas(linea, pos);
}

double TaTextoDispuesto::xEnColocadas(int linea, int pos) const
{
    const QList<Colocada> &cs = m_colocadas[linea];
    for (const Colocada &c : cs) {
        if (pos == c.inicio)
            return c.x;
        if (pos > c.inicio && pos < c.inicio + c.largo) {
            // Inside a piece (rare: links and formats start and end pieces): shaped again.
            QTextLayout l(c.pieza->texto, c.pieza->fuente);
            l.beginLayout();
            QTextLine q = l.createLine();
            q.setLineWidth(std::numeric_limits<float>::max() / 4);
            l.endLayout();
            return c.x + q.cursorToX(pos - c.inicio);
        }
    }
    if (cs.isEmpty() || pos < cs.front().inicio)
        return cs.isEmpty() ? 0 : cs.front().x;
    return cs.back().x + cs.back().pieza->avance;
}

QRectF TaTextoDispuesto::rectanguloNatural() const
{
    QRectF r;
    for (const Linea &l : m_lineas)
        r = r.united(QRectF(l.x, l.y, std::max(l.ancho, 1e-3), l.alto));
    return r;
}

QSizeF TaTextoDispuesto::tamano() const
{
    double w = 0, h = 0;
    for (const Linea &l : m_lineas) {
        w = std::max(w, l.x + l.ancho);
        h = l.y + l.alto;
    }
    return QSizeF(std::ceil(w), std::ceil(h));
}

void TaTextoDispuesto::pintarGlifos(QPainter &p, QPointF origen, double tapadaArriba) const
{
    // A run QTextLayout draws, or one of a colour of its own that is not opaque, covers nothing.
    if (m_qt) {
        for (const QGlyphRun &run : m_qt->glyphRuns())
            TaGlifos::dibujar(p, origen, run);
        return;
    }
    for (const Tinta &t : m_tintas)
        TaGlifos::dibujar(p, origen, t.run, !t.color.isValid() || t.color.alpha() == 255 ? tapadaArriba : 0);
}

void TaTextoDispuesto::pintar(QPainter &p, QPointF origen) const
{
    if (m_qt) {
        m_qt->draw(&p, origen);
        return;
    }
    const QPen pluma = p.pen();
    bool cambiada = false;
    for (const Tinta &t : m_tintas) {
        if (t.color.isValid()) {
            p.setPen(t.color);
            cambiada = true;
        } else if (cambiada) {
            p.setPen(pluma);
            cambiada = false;
        }
        TaGlifos::dibujar(p, origen, t.run);
    }
    for (const Raya &r : m_rayas)
        p.fillRect(r.caja.translated(origen), r.color.isValid() ? r.color : pluma.color());
    if (cambiada)
        p.setPen(pluma);
}

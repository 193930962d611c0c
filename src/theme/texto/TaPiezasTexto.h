#pragma once
// How TaTextoDispuesto cuts a text into pieces and shapes each piece once, keeping it in the memo
// every text shares (TaPiezasTexto.cpp); TaTextoDispuesto.cpp sets the pieces on lines and paints
// them. For those two files only.
#include "theme/texto/TaTextoDispuesto.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

// A piece as shaped once: its glyphs from its own origin on the baseline, and its measures.
struct TaTextoDispuesto::Pieza {
    // Glyphs of one font (the font's number in the memo), from the piece's origin on the baseline.
    struct Run {
        int fuente = -1;
        QList<quint32> glifos;
        QList<QPointF> posiciones;
    };
    QString texto;
    QFont fuente;
    QList<Run> runs;
    double avance = 0; // trailing spaces included
    double tinta = 0;  // up to the end of its last character that is not a space (0: spaces only)
    double sobra = 0;  // how far that character's glyph reaches past `tinta` (its negative right bearing)
    double ascenso = 0;
    double descenso = 0;
    bool espacios = true; // spaces only
    bool latina = false;  // shaped after a Latin letter (see formarPiezas)
};

namespace TaPiezasTexto {

using Pieza = TaTextoDispuesto::Pieza;

// The memo of shaped pieces, shared by every text: two generations; a piece found in the old one
// moves to the young one.
class MemoPiezas {
public:
    // The piece `texto` in font number `fuente`, if kept (looked up without copying the text).
    std::shared_ptr<const Pieza> buscar(QStringView texto, int fuente)
    {
        const Vista k{texto, fuente};
        if (const auto it = m_nueva.find(k); it != m_nueva.end())
            return it->second;
        if (const auto it = m_vieja.find(k); it != m_vieja.end()) {
            const std::shared_ptr<const Pieza> p = it->second;
            poner(Clave{texto.toString(), fuente}, p);
            return p;
        }
        return nullptr;
    }
    std::shared_ptr<const Pieza> guardar(Pieza pieza, int fuente)
    {
        if (const auto it = m_nueva.find(Vista{pieza.texto, fuente}); it != m_nueva.end())
            return it->second;
        ++m_formadas;
        Clave k{pieza.texto, fuente};
        auto p = std::make_shared<const Pieza>(std::move(pieza));
        poner(std::move(k), p);
        return p;
    }

    // Fonts by number: a handful are ever used (sizes and weights of the theme).
    int idDe(const QFont &f)
    {
        if (m_ultima >= 0 && m_fuentes[m_ultima] == f)
            return m_ultima;
        for (qsizetype i = 0; i < m_fuentes.size(); ++i)
            if (m_fuentes[i] == f)
                return m_ultima = int(i);
        m_fuentes << f;
        return m_ultima = int(m_fuentes.size() - 1);
    }
    const QFont &fuente(int id) const { return m_fuentes[id]; }

    // How far the glyph of `c` in font number `fuente` reaches past its advance (its negative
    // right bearing, as `metricas` of that font read it), asked of the font once.
    double sobraDe(int fuente, QChar c, const QFontMetricsF &metricas)
    {
        const quint64 k = (quint64(quint32(fuente)) << 16) | c.unicode();
        if (const auto it = m_sobras.find(k); it != m_sobras.end())
            return it->second;
        const double s = std::max(0.0, -metricas.rightBearing(c));
        m_sobras.emplace(k, s);
        return s;
    }

    // Glyph fonts (fallbacks included) by number, so runs are merged by comparing numbers.
    int idDe(const QRawFont &f)
    {
        for (qsizetype i = 0; i < m_crudas.size(); ++i)
            if (m_crudas[i] == f)
                return int(i);
        m_crudas << f;
        return int(m_crudas.size() - 1);
    }
    const QRawFont &cruda(int id) const { return m_crudas[id]; }

    int formadas() const { return m_formadas; }
    void olvidar()
    {
        m_nueva.clear();
        m_vieja.clear();
        m_sobras.clear();
    }

private:
    static constexpr std::size_t kPorGeneracion = 8192;
    struct Clave {
        QString texto;
        int fuente;
    };
    struct Vista {
        QStringView texto;
        int fuente;
    };
    // QString and QStringView of the same characters hash alike.
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Clave &c) const { return qHashMulti(0, c.texto, c.fuente); }
        size_t operator()(const Vista &v) const { return qHashMulti(0, v.texto, v.fuente); }
    };
    struct Igual {
        using is_transparent = void;
        static Vista vista(const Clave &c) { return {c.texto, c.fuente}; }
        static Vista vista(const Vista &v) { return v; }
        template <typename A, typename B> bool operator()(const A &a, const B &b) const
        {
            const Vista x = vista(a), y = vista(b);
            return x.fuente == y.fuente && x.texto == y.texto;
        }
    };
    using Mapa = std::unordered_map<Clave, std::shared_ptr<const Pieza>, Hash, Igual>;

    void poner(Clave k, std::shared_ptr<const Pieza> p)
    {
        if (m_nueva.size() >= kPorGeneracion) {
            m_vieja = std::move(m_nueva);
            m_nueva = {};
        }
        m_nueva.insert_or_assign(std::move(k), std::move(p));
    }

    Mapa m_nueva, m_vieja;
    std::unordered_map<quint64, double> m_sobras;
    QList<QFont> m_fuentes;
    QList<QRawFont> m_crudas;
    int m_ultima = -1;
    int m_formadas = 0;
};

// The memo every text shares.
MemoPiezas &memo();

// What a stretch of the text is drawn with.
struct Estilo {
    QFont fuente; // for shaping: no decorations
    int id = 0;   // the font's number in the memo
    QColor color; // invalid: the pen's
    bool subrayado = false;
    bool tachado = false;
};

// A piece's key in the memo besides its text: its font, and whether it follows a Latin letter.
inline int clave(int fuente, bool latina)
{
    return fuente * 2 + (latina ? 1 : 0);
}
inline int fuenteDeClave(int clave) { return clave / 2; }
inline bool latinaDeClave(int clave) { return (clave & 1) != 0; }

// A text cut into pieces where a line may break and where its style changes, line breaks left out.
struct Trozo {
    int a = 0, b = 0;
    qsizetype estilo = 0;
    bool latina = false; // at or after the text's first Latin letter
    bool ultima = false; // the last piece of a stretch between break opportunities
    bool salto = false;  // the stretch ends with a line break (after `b`)
    std::shared_ptr<const Pieza> pieza;
};
struct Troceado {
    QList<Estilo> estilos;
    QList<Trozo> trozos;
    int primeraLatina = 0; // where the text's first Latin letter is (its length if none)
};

// Cuts `texto`, finding the pieces the memo has; none when only QTextLayout can lay it out.
std::optional<Troceado> trocear(const QString &texto, const QFont &fuente,
                                const QList<QTextLayout::FormatRange> &formatos);

// Shapes the pieces of `t` the memo lacks, all at once (a layout per font), keeps them and fills
// them in.
void formarFaltantes(const QString &texto, Troceado &t);

} // namespace TaPiezasTexto

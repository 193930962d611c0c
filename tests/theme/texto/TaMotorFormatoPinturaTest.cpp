// Rich text runs painted the way a message bubble or a post would: one
// QTextLayout per text, fed by `disponer`.
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaMotorFormato.h"

#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

using namespace TaMotorFormato;

namespace {

// Stacks the texts in one column. Sizing and painting share disponerTodo, so the height fixed in
// the constructor comes from the same layout pass that is later drawn.
class MuestraRico : public QWidget {
public:
    MuestraRico(QList<TaTextoRico> textos, QFont fuente) : m_textos(std::move(textos)), m_fuente(std::move(fuente))
    {
        setFixedWidth(420);
        // Must follow setFixedWidth, since disponerTodo wraps the text to width(): 420 less two
        // margins of 12 leaves 396.
        setFixedHeight(int(disponerTodo() + 2 * kMargen));
    }

    // The layouts as last painted, for assertions.
    const std::vector<std::unique_ptr<QTextLayout>> &layouts() const { return m_layouts; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Lays everything out again on each paint, so formats follow the appearance in force at
        // that moment. It also destroys the previous layouts: don't keep a pointer taken from
        // layouts() across a repaint.
        disponerTodo();
        QPainter p(this);
        p.fillRect(rect(), TaColor::lienzo().actual());
        // The pen colours whatever text has no foreground of its own in its format.
        p.setPen(TaColor::etiqueta().actual());
        qreal y = kMargen;
        for (const auto &l : m_layouts) {
            l->draw(&p, QPointF(kMargen, y));
            // The gap of 8 has to match the one added in disponerTodo, or the column would outgrow
            // the fixed height.
            y += l->boundingRect().height() + 8;
        }
    }

private:
    static constexpr qreal kMargen = 12;

    qreal disponerTodo()
    {
        m_layouts.clear();
        qreal alto = 0;
        for (const TaTextoRico &t : m_textos) {
            auto l = std::make_unique<QTextLayout>();
            alto += t.disponer(*l, m_fuente, width() - 2 * kMargen) + 8;
            m_layouts.push_back(std::move(l));
        }
        return alto;
    }

    QList<TaTextoRico> m_textos;
    QFont m_fuente;
    // Held by pointer because QTextLayout can be neither copied nor moved. Same order as m_textos,
    // which lets the test index both alike.
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace

TEST(TaMotorFormatoPintura, DibujaLosRunsDeUnTexto)
{
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // The dark value comes first and the light one second, as the two pixel counts below expect.
    const TaColor acento(QColor(0x4E9BF0), QColor(0x1F7AE0));
    TaEstiloFormato estilo;
    estilo.acento = acento;
    estilo.color = TaColor::etiqueta();
    estilo.titulos = true;
    // The name is compared without its at sign, though the text says "@ana".
    estilo.esMencion = [](const QString &n) { return n == u"ana"; };

    const char *textos[] = {
        "# Plan del lunes",
        "Hola @ana, esto es *negrita*, _cursiva_, __subrayado__ y ~tachado~.",
        "Código: `git push --force` y un [enlace con nombre](tandelo.app/ayuda).",
        "Suelto: www.ejemplo.com. Emoji: 👨‍👩‍👧 🇪🇸 👍🏽 y cafe\u0301 *con acento*.",
        "## Pendiente\nDos líneas\ncon salto.",
    };
    QList<TaTextoRico> ricos;
    for (const char *t : textos)
        ricos << rico(QString::fromUtf8(t), estilo);

    MuestraRico muestra(ricos, taFuente(TaEstilo::cuerpo));
    muestra.show();
    const QString ruta = capturarPng(&muestra, QStringLiteral("formato_rico"));
    ASSERT_FALSE(ruta.isEmpty());

    // The accent shows (link and mention) and the title line is taller than a
    // body line: the runs' formats reached the layout.
    const QImage imagen(ruta);
    // A null image has no pixels, so without this a failed load would look like a missing accent.
    ASSERT_FALSE(imagen.isNull());
    int pixelesAcento = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            // Adds 1 for a pixel within 23 of the light accent in all three channels, which leaves
            // room for slight blending at glyph edges. Red, for instance, is 31 and passes from 8
            // to 54.
            pixelesAcento += qAbs(c.red() - 0x1F) < 24 && qAbs(c.green() - 0x7A) < 24 && qAbs(c.blue() - 0xE0) < 24;
        }
    EXPECT_GT(pixelesAcento, 50);
    ASSERT_EQ(muestra.layouts().size(), 5u);
    // Text 0 is the "#" title, enabled by estilo.titulos, and text 1 is plain body; both start
    // from the same base font, so the difference in height comes from the title format.
    const qreal altoTitulo = muestra.layouts()[0]->lineAt(0).height();
    const qreal altoCuerpo = muestra.layouts()[1]->lineAt(0).height();
    EXPECT_GT(altoTitulo, altoCuerpo);
    // Line feeds break lines: three lines for the last text at least.
    EXPECT_GE(muestra.layouts()[4]->lineCount(), 3);

    // The same renderings in the dark appearance: the accent resolves anew.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // The widget and its rich texts were built in light mode and are reused here, so this passes
    // only if the colour is resolved after the switch.
    const QImage oscura(capturarPng(&muestra, QStringLiteral("formato_rico_oscuro")));
    int pixelesAcentoOscuro = 0;
    for (int y = 0; y < oscura.height(); ++y)
        for (int x = 0; x < oscura.width(); ++x) {
            const QColor c = oscura.pixelColor(x, y);
            // Dark red is 78 and passes from 55 to 101, which doesn't overlap the light range of 8
            // to 54: a pixel left in the light accent can't be counted here.
            pixelesAcentoOscuro += qAbs(c.red() - 0x4E) < 24 && qAbs(c.green() - 0x9B) < 24 && qAbs(c.blue() - 0xF0) < 24;
        }
    EXPECT_GT(pixelesAcentoOscuro, 50);
    // The appearance is shared by the whole process, so the mode is handed back to the system for
    // whatever test runs next.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

// A text label's shared sizes: each is the size a QLabel set up the same way works out, whatever
// label measured it first, and a second label of the same text and settings measures nothing.
#include "theme/texto/TaEtiquetaTexto.h"

#include "theme/texto/TaEstilo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>

#include <functional>

namespace {

struct Caso {
    const char *caso;
    const char *texto;
    std::function<void(QLabel &)> ajustar;
};

const QList<Caso> &casos()
{
    static const QList<Caso> c = {
        {"corta", "Estado", {}},
        {"envuelta", "Cada subtarea puede tener su propio responsable y su propia fecha, o ascender a tarea.",
         [](QLabel &l) { l.setWordWrap(true); }},
        {"envuelta con márgenes y sangría", "Cada subtarea puede tener su propio responsable y su propia fecha.",
         [](QLabel &l) {
             l.setWordWrap(true);
             l.setContentsMargins(3, 4, 5, 6);
             l.setIndent(7);
             l.setMargin(2);
         }},
        {"otra fuente", "Estado",
         [](QLabel &l) {
             QFont f = l.font();
             f.setPointSizeF(f.pointSizeF() * 1.7);
             f.setWeight(QFont::DemiBold);
             l.setFont(f);
         }},
        {"ancho mínimo", "Prioridad", [](QLabel &l) { l.setMinimumWidth(96); }},
        {"ancho máximo y envuelta", "Momento del día en que vence la tarea y se avisa",
         [](QLabel &l) {
             l.setWordWrap(true);
             l.setMaximumWidth(120);
         }},
        {"con marco", "Responsables", [](QLabel &l) { l.setFrameShape(QFrame::Box); }},
        {"derecha a izquierda", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", [](QLabel &l) { l.setWordWrap(true); }},
        {"varias líneas", "Uno\nDos, tres\ncuatro", {}},
        {"alineada abajo a la derecha", "Vence", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"seleccionable (no se comparte)", "Revisar el presupuesto del trimestre",
         [](QLabel &l) {
             l.setWordWrap(true);
             l.setTextInteractionFlags(Qt::TextSelectableByMouse);
         }},
        {"texto enriquecido (no se comparte)", "<b>Hola</b> mundo", [](QLabel &l) { l.setTextFormat(Qt::AutoText); }},
    };
    return c;
}

template <typename Etiqueta>
std::unique_ptr<Etiqueta> hacer(const Caso &c)
{
    auto l = std::make_unique<Etiqueta>();
    l->setTextFormat(Qt::PlainText);
    taEstilo(l.get(), TaEstilo::cuerpo);
    l->setText(QString::fromUtf8(c.texto));
    if (c.ajustar)
        c.ajustar(*l);
    return l;
}

void esperarIgual(const QLabel &a, const QLabel &b, const char *caso)
{
    EXPECT_EQ(a.sizeHint(), b.sizeHint()) << caso;
    EXPECT_EQ(a.minimumSizeHint(), b.minimumSizeHint()) << caso;
    for (int ancho : {0, 40, 97, 180, 400, 2000})
        EXPECT_EQ(a.heightForWidth(ancho), b.heightForWidth(ancho)) << caso << " a " << ancho;
}

} // namespace

TEST(TaEtiquetaTexto, MideComoQLabelYUnaSegundaNoMideNada)
{
    TaEtiquetaTexto::olvidarMedidas();
    for (const Caso &c : casos()) {
        const bool compartida = !QByteArray(c.caso).contains("no se comparte");
        const auto qt = hacer<QLabel>(c);
        const qint64 alEmpezar = TaEtiquetaTexto::medidasHechas();
        const auto primera = hacer<TaEtiquetaTexto>(c);
        esperarIgual(*primera, *qt, c.caso);
        // The first label of a text is measured by QLabel (and kept only when it may be shared).
        EXPECT_EQ(TaEtiquetaTexto::medidasHechas() > alEmpezar, compartida) << c.caso;
        // Asked again in another order, by a second label of the same settings: nothing measured.
        const auto segunda = hacer<TaEtiquetaTexto>(c);
        const qint64 antes = TaEtiquetaTexto::medidasHechas();
        EXPECT_EQ(segunda->heightForWidth(97), qt->heightForWidth(97)) << c.caso;
        EXPECT_EQ(segunda->minimumSizeHint(), qt->minimumSizeHint()) << c.caso;
        EXPECT_EQ(segunda->sizeHint(), qt->sizeHint()) << c.caso;
        EXPECT_EQ(TaEtiquetaTexto::medidasHechas(), antes) << c.caso;
    }
}

// What a label is changed to after it was measured is measured anew, as QLabel measures it.
TEST(TaEtiquetaTexto, UnCambioDespuesDeMedirMideLoNuevo)
{
    TaEtiquetaTexto::olvidarMedidas();
    const struct {
        const char *caso;
        std::function<void(QLabel &)> cambiar;
    } cambios[] = {
        {"texto", [](QLabel &l) { l.setText(QStringLiteral("Un texto bastante más largo que el primero")); }},
        {"envolver", [](QLabel &l) { l.setWordWrap(true); }},
        {"fuente", [](QLabel &l) { l.setFont(taFuente(TaEstilo::titulo2)); }},
        {"márgenes", [](QLabel &l) { l.setContentsMargins(10, 0, 10, 0); }},
        {"sangría", [](QLabel &l) { l.setIndent(12); }},
        {"alineación", [](QLabel &l) { l.setAlignment(Qt::AlignCenter); }},
    };
    const Caso base{"base", "Cada subtarea puede tener su propio responsable", {}};
    for (const auto &c : cambios) {
        const auto qt = hacer<QLabel>(base);
        const auto nuestra = hacer<TaEtiquetaTexto>(base);
        esperarIgual(*nuestra, *qt, c.caso);
        c.cambiar(*qt);
        c.cambiar(*nuestra);
        esperarIgual(*nuestra, *qt, c.caso);
    }
}

// In a layout, the shared sizes place a row's labels where QLabels are placed.
TEST(TaEtiquetaTexto, UnaFilaSeDisponeComoConQLabel)
{
    const auto fila = [](bool nuestras) {
        auto w = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(w.get());
        for (const Caso &c : casos()) {
            QLabel *l = nuestras ? static_cast<QLabel *>(hacer<TaEtiquetaTexto>(c).release()) : hacer<QLabel>(c).release();
            h->addWidget(l);
        }
        w->resize(900, 300);
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
        QList<QRect> r;
        for (QLabel *l : w->findChildren<QLabel *>())
            r << l->geometry();
        return r;
    };
    EXPECT_EQ(fila(true), fila(false));
}

namespace {
// A label that lays its selectable text out itself when resized may share a selectable one's sizes.
struct Dispuesta : TaEtiquetaTexto {
    bool disponeAlRedimensionar() const override { return true; }
};
} // namespace

TEST(TaEtiquetaTexto, SeleccionableQueSeDisponeSolaSeComparte)
{
    TaEtiquetaTexto::olvidarMedidas();
    const Caso casosSeleccionables[] = {
        {"corta", "Yo", {}},
        {"envuelta", "Revisar el presupuesto del trimestre con finanzas y ventas", [](QLabel &l) { l.setWordWrap(true); }},
        {"a la derecha", "20 dic 2026", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
    };
    for (const Caso &c : casosSeleccionables) {
        const auto seleccionable = [&](QLabel &l) {
            if (c.ajustar)
                c.ajustar(l);
            l.setTextInteractionFlags(Qt::TextSelectableByMouse);
        };
        const Caso s{c.caso, c.texto, seleccionable};
        const auto qt = hacer<QLabel>(s);
        const auto plana = hacer<QLabel>(c);
        const auto primera = hacer<Dispuesta>(s);
        esperarIgual(*primera, *qt, c.caso);
        const auto segunda = hacer<Dispuesta>(s);
        const qint64 antes = TaEtiquetaTexto::medidasHechas();
        esperarIgual(*segunda, *qt, c.caso);
        EXPECT_EQ(TaEtiquetaTexto::medidasHechas(), antes) << c.caso;
        // The same text, not selectable, is measured as QLabel measures that one.
        const auto noSeleccionable = hacer<Dispuesta>(c);
        esperarIgual(*noSeleccionable, *plana, c.caso);
    }
}

// Members write some of these texts: what the kept sizes hold is bounded by its characters too, so
// a few long texts start the table again rather than stay held (each measured right all the same).
TEST(TaEtiquetaTexto, LoGuardadoTieneTopeDeCaracteres)
{
    TaEtiquetaTexto::olvidarMedidas();
    const Caso corta{"corta", "Estado", {}};
    const auto primera = hacer<TaEtiquetaTexto>(corta);
    (void)primera->sizeHint();
    const qint64 antes = TaEtiquetaTexto::medidasHechas();
    (void)hacer<TaEtiquetaTexto>(corta)->sizeHint();
    ASSERT_EQ(TaEtiquetaTexto::medidasHechas(), antes) << "kept";

    // Far fewer texts than the table's entries, but 600,000 characters between them.
    for (int i = 0; i < 6; ++i) {
        const QByteArray largo = QByteArray(100000, 'a' + char(i));
        const auto l = hacer<TaEtiquetaTexto>(Caso{"larga", largo.constData(), {}});
        const auto qt = hacer<QLabel>(Caso{"larga", largo.constData(), {}});
        EXPECT_EQ(l->sizeHint(), qt->sizeHint()) << i;
    }
    const qint64 tras = TaEtiquetaTexto::medidasHechas();
    const auto otra = hacer<TaEtiquetaTexto>(corta);
    const auto qt = hacer<QLabel>(corta);
    EXPECT_EQ(otra->sizeHint(), qt->sizeHint());
    EXPECT_GT(TaEtiquetaTexto::medidasHechas(), tras) << "the table started again and measures it anew";
}

// The stories viewer: its pure pieces (the segments' fills, the story shown for a stored index),
// and two members on a real embedded service: the header (segments, counter, name, the live age),
// paging within one author's group and never past its ends, the text card's colour, another
// author opening on his oldest story, a group that shrinks under the stored index, and how long a
// page change takes.
#include "feed/muro/historias/VisorHistorias.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include "theme/color/TaMemoriaColor.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *etiqueta(QWidget *w, const char *nombre)
{
    return w->findChild<QLabel *>(QString::fromLatin1(nombre));
}

} // namespace

TEST(VisorHistorias, SegmentosEIndiceVisible)
{
    struct Tramo {
        int i, idx, tramo;
    } tramos[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 2}, {0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {3, 2, 2}};
    for (const Tramo &t : tramos)
        EXPECT_EQ(feedTramoSegmento(t.i, t.idx), t.tramo) << t.i << " " << t.idx;
    struct Indice {
        int idx, cuantas, visible;
    } indices[] = {{0, 3, 0}, {2, 3, 2}, {5, 3, 2}, {-1, 3, 0}, {0, 0, 0}, {4, 1, 0}};
    for (const Indice &c : indices)
        EXPECT_EQ(feedIndiceVisible(c.idx, c.cuantas), c.visible) << c.idx << " of " << c.cuantas;
}

// Ana's three stories seen by Beto: the oldest first with "1 / 3", the first segment current;
// the arrows page to the third and stop there ("Siguiente" off, → does nothing) and back to the
// first ("Anterior" off); the age of a story written seconds ago reads "ahora"; each card takes its background deepened for white
// text. His own group then opens on its first story as "Tu historia". Ana deleting the third while
// Beto is on it shows the second, the stored index kept until "Anterior" lowers it.
TEST_F(PantallaMuro, ElVisorPasaLasHistoriasDeUnAutor)
{
    const qint64 fondos[] = {0xFF2BAE66, 0, 0xFF8E44AD};
    const char *textos[] = {"Primera", "Segunda", "Tercera"};
    const auto cuantas = [&](const QString &autor) {
        for (const FeedGrupoHistorias &g : b.modelo->historias().grupos())
            if (g.id == autor)
                return int(g.historias.size());
        return 0;
    };
    for (int i = 0; i < 3; ++i) {
        a.modelo->historias().crearTexto(QString::fromLatin1(textos[i]), fondos[i], ana, QStringLiteral("Ana Ruiz"));
        ASSERT_TRUE(esperarQue([&] { return cuantas(ana) == i + 1; }));
        girar(20);   // oldest first: each a little later
    }
    b.modelo->historias().crearTexto(QStringLiteral("Mía"), 0xFFE0533D, beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return cuantas(beto) == 1; }));

    b.modelo->ponerSelHistoria(ana);
    auto *visor = hoja<FeedHistoriasVisor>(b);
    ASSERT_TRUE(visor);
    auto *texto = etiqueta(visor, "textoHistoria");
    auto *contador = etiqueta(visor, "posicionHistoria");
    auto *anterior = visor->findChild<QPushButton *>(QStringLiteral("anterior"));
    auto *siguiente = visor->findChild<QPushButton *>(QStringLiteral("siguiente"));
    ASSERT_TRUE(texto && contador && anterior && siguiente);
    EXPECT_EQ(texto->text(), QStringLiteral("Primera"));
    EXPECT_EQ(contador->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(etiqueta(visor, "autorHistoria")->text(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(visor->edad(), QStringLiteral("ahora")) << "written seconds ago: no count of seconds";
    EXPECT_FALSE(anterior->isEnabled());
    EXPECT_TRUE(siguiente->isEnabled());
    const QColor verde = taProfundizaParaBlanco(TaColor::deArgb(0xFF2BAE66), 3).actual();
    const QImage antes = visor->grab().toImage();
    const QPoint centro = texto->parentWidget()->mapTo(visor, QPoint(12, 12));
    EXPECT_LT(std::abs(antes.pixelColor(centro).green() - verde.lighter(118).green()), 40) << "the card is the story's green";

    QTest::keyClick(visor, Qt::Key_Right);
    EXPECT_EQ(texto->text(), QStringLiteral("Segunda"));
    QTest::mouseClick(siguiente, Qt::LeftButton);
    EXPECT_EQ(texto->text(), QStringLiteral("Tercera"));
    EXPECT_EQ(contador->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(siguiente->isEnabled());
    QTest::keyClick(visor, Qt::Key_Right);
    EXPECT_EQ(visor->indice(), 2) << "never past the group's end";
    EXPECT_EQ(b.modelo->selHistoria(), ana) << "nor into another author's stories";
    capturarPng(visor, "feed_visor_historias_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(visor, "feed_visor_historias_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // A page change, back and forth.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i) {
        visor->mover(-1);
        visor->mover(1);
    }
    const double msPorPaso = t.nsecsElapsed() / 1e6 / 100;
    RecordProperty("ms_por_cambio_de_pagina", QString::number(msPorPaso, 'f', 3).toStdString());
    std::cout << "[ figura ] cambio de página del visor: " << msPorPaso << " ms" << std::endl;

    // Ana deletes the third while Beto is on it: the second shows, the stored index stays.
    const QString tercera = b.modelo->historias().grupos().at(1).historias.at(2).id;
    a.modelo->historias().eliminar(tercera);
    ASSERT_TRUE(esperarQue([&] { return cuantas(ana) == 2; }));
    EXPECT_EQ(texto->text(), QStringLiteral("Segunda"));
    EXPECT_FALSE(siguiente->isEnabled());
    QTest::mouseClick(anterior, Qt::LeftButton);
    EXPECT_EQ(visor->indice(), 1);
    EXPECT_EQ(texto->text(), QStringLiteral("Segunda"));
    QTest::mouseClick(anterior, Qt::LeftButton);
    EXPECT_EQ(texto->text(), QStringLiteral("Primera"));
    EXPECT_FALSE(anterior->isEnabled());
    QTest::keyClick(visor, Qt::Key_Left);
    EXPECT_EQ(visor->indice(), 0);

    // Another author: his own group opens on its first story, as "Tu historia".
    QTest::mouseClick(siguiente, Qt::LeftButton);
    ASSERT_EQ(visor->indice(), 1);
    b.modelo->ponerSelHistoria(beto);
    girar(20);
    EXPECT_EQ(visor->indice(), 0);
    EXPECT_EQ(texto->text(), QStringLiteral("Mía"));
    EXPECT_EQ(etiqueta(visor, "autorHistoria")->text(), QStringLiteral("Tu historia"));
    EXPECT_EQ(contador->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(anterior->isEnabled());
    EXPECT_FALSE(siguiente->isEnabled());
}

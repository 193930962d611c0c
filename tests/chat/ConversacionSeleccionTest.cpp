// Selection mode through the real message list with the full bubbles: a ticked message's bubble
// gets its 2-point accent border on screen, an unticked one none; leaving the mode takes it away.
#include "ConversacionPrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "support/CapturaPng.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SeleccionBurbujas : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }

    // Where message `id`'s bubble is painted in the list's viewport, as the delegate places it.
    QRectF burbujaEnLista(const QString &id)
    {
        ChatDetailView &v = *sa.vista;
        const int i = v.modelo()->filaDe(id);
        if (i < 0)
            return {};
        QRect r = v.lista()->visualRect(v.modelo()->index(i));
        if (v.delegado()->enSeleccion())
            r.translate(DelegadoMensajes::kMargenSeleccion, 0);
        r.setWidth(v.delegado()->ancho());
        return burbuja->burbuja(v.modelo()->fila(i), r);
    }
    QColor acentoDe(const QString &id)
    {
        ChatDetailView &v = *sa.vista;
        const int i = v.modelo()->filaDe(id);
        return burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho())->seleccion;
    }
    // The pixels on the middle of the bubble's left and right edges, where its border runs
    // (`afuera` 0), or half a point outside them, on the border's outer half alone (`afuera` 0.5):
    // an own bubble's fill may be the accent itself.
    static QList<QColor> bordes(const QImage &img, const QRectF &b, double afuera = 0)
    {
        const int cy = int(b.center().y());
        return {img.pixelColor(int(std::floor(b.left() - afuera)), cy), img.pixelColor(int(std::floor(b.right() + afuera)), cy)};
    }
    static int distancia(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    static bool parecido(const QColor &a, const QColor &b) { return distancia(a, b) <= 24; }
    void clic(const QString &id)
    {
        ChatDetailView &v = *sa.vista;
        const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(id)));
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

QString texto(const QList<QColor> &cs)
{
    QStringList t;
    for (const QColor &c : cs)
        t << c.name();
    return t.join(' ');
}

} // namespace

TEST_F(SeleccionBurbujas, LaBurbujaMarcadaLlevaSuBordeYLasDemasNo)
{
    sembrar(6);   // m000..m002 by Bea, m003..m005 by Ana
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 6; }));
    v.ponerSeleccion(true);
    // Ticked by a click on its row, as the user does: one of Bea's and one of Ana's own.
    clic("m001");
    clic("m004");
    ASSERT_EQ(v.seleccionados(), QSet<QString>({"m001", "m004"}));
    QTest::qWait(30);
    const QImage marcadas = v.lista()->viewport()->grab().toImage();
    capturarPng(&v, "seleccion_bordes");
    // Unticked again: the same rows at the same places, without borders.
    clic("m001");
    clic("m004");
    ASSERT_TRUE(v.seleccionados().isEmpty());
    QTest::qWait(30);
    const QImage sin = v.lista()->viewport()->grab().toImage();
    const QStringList ids{"m000", "m001", "m002", "m003", "m004", "m005"};
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        const QRectF b = burbujaEnLista(id);
        ASSERT_FALSE(b.isEmpty());
        ASSERT_TRUE(QRectF(marcadas.rect()).contains(b)) << "the bubble is on screen";
        const bool marcado = id == u"m001" || id == u"m004";
        const QColor acento = acentoDe(id);
        // Outside its edge the border shows where it was ticked, nothing changed elsewhere.
        const QList<QColor> fuera = bordes(marcadas, b, 0.5), fueraSin = bordes(sin, b, 0.5);
        for (int k = 0; k < fuera.size(); ++k)
            EXPECT_EQ(distancia(fuera.at(k), fueraSin.at(k)) > 40, marcado)
                << texto(fuera).toStdString() << " / " << texto(fueraSin).toStdString();
        // On the edge of Bea's bubbles (a light fill): the accent exactly, where ticked.
        if (id > u"m002")
            continue;
        for (const QColor &c : bordes(marcadas, b))
            EXPECT_EQ(parecido(c, acento), marcado) << texto(bordes(marcadas, b)).toStdString() << " acento "
                                                    << acento.name().toStdString();
    }
}

// A chat row's "Borrador:" is followed by the draft itself: never by the last message sent, which
// read as if it were still unsent. The row is painted onto a device that keeps the texts drawn.
#include "chat/BorradoresStore.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTextItem>

namespace {

// A paint engine that keeps the text of every text item drawn, and draws nothing.
class MotorDeTextos final : public QPaintEngine {
public:
    MotorDeTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { textos << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList textos;
};

class HojaDeTextos final : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &m_motor; }
    QStringList textos() const { return m_motor.textos; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 360;
        case PdmHeight: return ListaChatsDelegado::kAltoFila;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable MotorDeTextos m_motor;
};

// The texts row 0 of `m` paints, joined by " | ".
QString pintado(ListaChatsModelo &m)
{
    ListaChatsDelegado delegado;
    QStyleOptionViewItem opcion;
    opcion.rect = QRect(0, 0, 360, ListaChatsDelegado::kAltoFila);
    opcion.state = QStyle::State_Enabled;
    HojaDeTextos hoja;
    {
        QPainter p(&hoja);
        delegado.paint(&p, opcion, m.index(0));
    }
    return hoja.textos().join(QStringLiteral(" | "));
}

Chat equipo()
{
    Chat c;
    c.id = QStringLiteral("c1");
    c.titulo = QStringLiteral("Obra Centro");
    c.esGrupoFlag = true;
    c.miUid = QStringLiteral("u1");
    c.ultimoAutorUid = QStringLiteral("u1");
    c.ultimoMensaje = QStringLiteral("trae la escalera.");
    c.ultimoTs = QDateTime::currentDateTime();
    return c;
}

} // namespace

TEST(BorradorFilaChat, TrasBorradorVaElBorradorNoElUltimoMensaje)
{
    BorradoresStore borradores;
    ListaChatsModelo m;
    m.fijarBorradores(&borradores);
    m.aplicar({equipo()});
    const struct {
        const char *caso;
        QString borrador;   // saved before painting
        bool marca;         // "Borrador:" shown
        QString muestra;    // the text after it (or the preview)
    } casos[] = {
        {"sin borrador: el último mensaje", QString(), false, QStringLiteral("trae la escalera.")},
        {"un borrador a medias", QStringLiteral("@Car"), true, QStringLiteral("@Car")},
        {"sigue escribiendo", QStringLiteral("@Carla ¿Quién cierra hoy?"), true, QStringLiteral("@Carla ¿Quién cierra hoy?")},
        {"en varias líneas", QStringLiteral("uno\ndos"), true, QStringLiteral("uno dos")},
        {"enviado o vaciado", QString(), false, QStringLiteral("trae la escalera.")},
    };
    for (const auto &c : casos) {
        borradores.guardar(QStringLiteral("c1"), c.borrador);
        const QString texto = pintado(m);
        EXPECT_EQ(texto.contains(QStringLiteral("Borrador:")), c.marca) << c.caso << ": " << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.muestra)) << c.caso << ": " << texto.toStdString();
        if (c.marca) {
            EXPECT_FALSE(texto.contains(QStringLiteral("trae la escalera."))) << c.caso << ": " << texto.toStdString();
        }
    }

    // As the list shows it.
    QListView vista;
    vista.setModel(&m);
    vista.setItemDelegate(new ListaChatsDelegado(&vista));
    vista.resize(360, ListaChatsDelegado::kAltoFila + 4);
    borradores.guardar(QStringLiteral("c1"), QStringLiteral("@Car"));
    vista.show();
    EXPECT_FALSE(capturarPng(&vista, "chat_fila_borrador").isEmpty());
}

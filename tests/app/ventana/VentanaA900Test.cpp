// The window at its narrowest, 900 points (the sidebar 216, the list 320, the detail the rest):
// the open conversation's title, subtitle and composer read whole, or a chat's name, which may be
// any length, ends in "…" with the whole name as its tooltip.
#include "app/ventana/MainSplit.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/conversacion/ChatDetailView.h"
#include "model/sesion/AuthModel.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"
#include "VentanaPrueba.h"
#include "support/VentanaDePrueba.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using db::Value;

namespace {

Value ts(qint64 segundos) { return Value(db::Timestamp{segundos, 0}); }

// The label shows its whole text in the room it has.
bool entero(const QLabel *l)
{
    // contentsRect leaves out the label's margins, so this compares the text on one line with the
    // room really left to paint it. text() keeps the full string even when less is painted, so a
    // label squeezed by its layout gives false.
    return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
}

// Order matters in SetUp: sign in, write the records, start the models, then show the window over
// them. Each test begins with both chats already listed.
struct VentanaA900 : VentanaSobreServicio {
    NumerosDePrueba numeros;
    void SetUp() override
    {
        entrarAna();
        // A fatal assertion inside a helper returns only from that helper, so SetUp has to look
        // for the failure itself and stop before using what was not prepared.
        ASSERT_FALSE(HasFatalFailure());
        const std::string u = ana.toStdString();
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa Diseño"}}));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto Ruiz"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u3", Value::map({{"nombre", "Cris Gil"}})));
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        // Returns the result of the write so the caller can assert on it. The three members
        // written here are the "3 integrantes" that the tooltip check expects later.
        const auto chat = [&](const char *id, const char *titulo, qint64 cuando) {
            return e.escribir(std::string("empresas/A/chats/") + id,
                              Value::map({{"titulo", titulo},
                                          {"miembros", Value(db::Array{Value(u), Value("u2"), Value("u3")})},
                                          {"esGrupo", true},
                                          {"ultimoMensaje", "¿Vemos la maqueta a las cinco?"},
                                          {"ultimoAutorUid", "u2"},
                                          {"ultimoTs", ts(cuando)}}));
        };
        // One short title that must fit whole and one too long for the column, so the same window
        // shows both outcomes.
        ASSERT_TRUE(chat("c1", "Diseño", ahora - 60));
        ASSERT_TRUE(chat("c2", "Campaña de primavera del catálogo 2027 para tiendas", ahora - 120));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarVentana(std::make_unique<MainSplit>(*e.db, *auth, *ws, &numeros, MainSplit::Fabricas{}, [] {}), {900, 600});
        ASSERT_FALSE(HasFatalFailure());
        // The list fills asynchronously; without this wait a test could look for a row that has
        // not arrived.
        ASSERT_TRUE(esperarQue([&] { return v->chats()->modelo()->rowCount() == 2; }));
    }
    void elegir(const QString &titulo)
    {
        const ListaChatsModelo *m = v->chats()->modelo();
        QModelIndex fila;
        // The rows are searched again on each try, by title and not by position, so neither a late
        // row nor the list's order matters.
        ASSERT_TRUE(esperarQue([&] {
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i).data(ListaChatsModelo::TituloRol).toString() == titulo)
                    fila = m->index(i);
            return fila.isValid();
        }));
        QListView *lista = v->chats()->lista();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(fila).center());
        // Checked with no wait: the click itself must leave a conversation in place. Its texts may
        // come later, which is why the tests wait for the title.
        ASSERT_NE(v->conversacion(), nullptr);
    }
};

} // namespace

TEST_F(VentanaA900, LaConversacionSeLeeEntera)
{
    elegir(QStringLiteral("Diseño"));
    ChatDetailView &c = *v->conversacion();
    ASSERT_TRUE(esperarQue([&] { return c.titulo()->text() == QStringLiteral("Diseño"); }));
    QTest::qWait(50);
    // The window keeps its 900 points, the conversation the detail column's 362.
    EXPECT_EQ(v->width(), 900);
    EXPECT_EQ(c.width(), 900 - 216 - 320 - 2);
    EXPECT_TRUE(entero(c.titulo())) << c.titulo()->width();
    EXPECT_TRUE(entero(c.etiquetaSubtitulo())) << c.etiquetaSubtitulo()->text().toStdString() << " " << c.etiquetaSubtitulo()->width();
    // The composer shows its whole placeholder.
    const QPlainTextEdit *campo = c.campo();
    EXPECT_EQ(campo->placeholderText(), QStringLiteral("Mensaje"));
    // Measured against the viewport, the area where the text is painted, and not the field's outer
    // width, which also counts its frame.
    EXPECT_LE(campo->fontMetrics().horizontalAdvance(campo->placeholderText()), campo->viewport()->width());
    // The toolbar's items by their names, each with its tooltip.
    for (const char *id : {"chats.det.buscar", "chats.det.hilos", "chats.det.opciones", "chats.det.info"}) {
        auto *b = c.findChild<QToolButton *>(QString::fromLatin1(id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->toolTip().isEmpty()) << id;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << id;
        // A toolbar short of room could shrink a button below its size hint and cut its content
        // while it still exists and has its name.
        EXPECT_GE(b->width(), b->sizeHint().width()) << id;
    }
    capturarPng(v.get(), QStringLiteral("ventana-900-conversacion"));

    // A long name: cut with an ellipsis, whole in the band's tooltip; the subtitle still whole.
    const QString largo = QStringLiteral("Campaña de primavera del catálogo 2027 para tiendas");
    elegir(largo);
    // Asked for again after the second click instead of reusing c, so the checks do not depend on
    // the window keeping the same view for another chat.
    ChatDetailView &d = *v->conversacion();
    ASSERT_TRUE(esperarQue([&] { return d.titulo()->text() == largo; }));
    QTest::qWait(50);
    EXPECT_EQ(v->width(), 900);
    // The label still holds the whole name, so the cut is worked out with its own font and width.
    // elidedText returns a text that fits unchanged, so the final "…" proves that this name does
    // not fit.
    const QString pintado = d.titulo()->fontMetrics().elidedText(largo, Qt::ElideRight, d.titulo()->contentsRect().width());
    EXPECT_TRUE(pintado.endsWith(QChar(0x2026))) << pintado.toStdString();
    EXPECT_TRUE(entero(d.etiquetaSubtitulo()));
    QAbstractButton *banda = d.botonIdentidad();
    // Sent straight to the band, so the tooltip needs neither a real pointer nor the hover delay.
    // The event carries the same point twice, in the band's coordinates and in the screen's.
    QHelpEvent ayuda(QEvent::ToolTip, QPoint(20, 10), banda->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(banda, &ayuda);
    // Only the beginning is compared: the whole name, then the kind of chat and its member count.
    // What follows the second line break is left open.
    EXPECT_TRUE(QToolTip::text().startsWith(largo + QStringLiteral("\nGrupo · 3 integrantes\n"))) << QToolTip::text().toStdString();
    capturarPng(v.get(), QStringLiteral("ventana-900-conversacion-larga"));
    // The tooltip is shared by the whole application, so it is hidden here to keep it from
    // outliving this test.
    QToolTip::hideText();
}

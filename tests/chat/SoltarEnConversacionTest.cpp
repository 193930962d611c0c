// Files dragged over a conversation: the message list with its wallpaper and the composer's
// capsule are each a drop target of their own, showing their outline and label while files hover
// and queueing what is dropped for the open chat; neither takes anything where she may not write.
#include "ConColaPrueba.h"

#include "chat/conversacion/Compositor.h"
#include "model/mensajes/ChatDocStore.h"
#include "support/CapturaPng.h"
#include "support/TextosPintados.h"
#include "theme/EntornoTema.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

struct SoltarEnConversacion : EntornoConCola {
    QTemporaryDir carpeta;

    QString archivo(const QString &nombre)
    {
        QFile f(carpeta.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
        return f.fileName();
    }

    // The widget a drag at `punto` of the view reaches, as Qt finds it: the one under the
    // pointer, else its nearest parent that takes drops.
    QWidget *destino(QPoint punto) const
    {
        QWidget *w = sa.vista->childAt(punto);
        while (w && !w->acceptDrops() && w != sa.vista.get())
            w = w->parentWidget();
        return w && w->acceptDrops() ? w : nullptr;
    }
    static QPoint centroDe(const QWidget *w, const QWidget *en) { return w->mapTo(en, w->rect().center()); }

    // A drag entering and moving over `w` at `punto` (its own coordinates): accepted or not.
    static bool arrastrar(QWidget *w, QPoint punto, QMimeData *datos)
    {
        QDragEnterEvent entra(punto, Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &entra);
        QDragMoveEvent mueve(punto + QPoint(2, 1), Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &mueve);
        return entra.isAccepted() && mueve.isAccepted();
    }
    static bool soltar(QWidget *w, QPoint punto, QMimeData *datos)
    {
        QDropEvent suelta(QPointF(punto), Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &suelta);
        return suelta.isAccepted();
    }
    // Ends a drag without a drop, as the desktop does when the pointer leaves (Qt keeps the widget
    // that took the last entry until then).
    static void salir(QWidget *w)
    {
        QDragLeaveEvent e;
        QApplication::sendEvent(w, &e);
    }
    static QWidget *widgetDe(const TaSoltarArchivos *s) { return qobject_cast<QWidget *>(s->parent()); }
};

std::unique_ptr<QMimeData> conArchivos(const QStringList &rutas)
{
    auto m = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &r : rutas)
        urls << QUrl::fromLocalFile(r);
    m->setUrls(urls);
    // File managers give the paths as text too, which a text field would take.
    m->setText(rutas.join(u'\n'));
    return m;
}

// The colour painted at `p` of a grab is (nearly) `c`.
bool cerca(const QImage &img, QPoint p, const QColor &c)
{
    const QColor x = img.pixelColor(p);
    return std::abs(x.red() - c.red()) <= 24 && std::abs(x.green() - c.green()) <= 24 && std::abs(x.blue() - c.blue()) <= 24;
}

} // namespace

// Over the list: the list's overlay, a plain rectangle along the list's edges, "Suelta para enviar
// a General"; over the composer (its field too, where the paths would go in as text): the capsule's,
// "Suelta para enviar", round at its ends. Each shows alone; a drop on either queues the files for
// the chat, as a drop did before; a drag of plain text over the field is the field's.
TEST_F(SoltarEnConversacion, LaListaYLaCapsulaMuestranCadaUnaLaSuyaYAdjuntan)
{
    ConMovimiento reducido(true);
    ConApariencia claro(false);
    ASSERT_TRUE(sa.abrir("c1"));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.doc()->chat().has_value(); }));
    TaSoltarArchivos *lista = v.soltarLista();
    TaSoltarArchivos *capsula = v.soltarComposer();
    ASSERT_TRUE(lista && capsula);
    EXPECT_TRUE(lista->activo());
    EXPECT_TRUE(capsula->activo());
    EXPECT_EQ(lista->rotulo(), QStringLiteral("Suelta para enviar a General"));
    EXPECT_EQ(capsula->rotulo(), QStringLiteral("Suelta para enviar"));
    const std::unique_ptr<QMimeData> informe = conArchivos({archivo("informe.pdf")});

    // The list.
    QWidget *sobreLista = destino(centroDe(v.lista()->viewport(), &v));
    ASSERT_EQ(sobreLista, widgetDe(lista));
    ASSERT_TRUE(arrastrar(sobreLista, sobreLista->rect().center(), informe.get()));
    EXPECT_TRUE(lista->encima());
    EXPECT_FALSE(capsula->encima());
    EXPECT_EQ(lista->rotuloVisible(), QStringLiteral("Suelta para enviar a General"));
    EXPECT_TRUE(textosPintados(*sobreLista).contains(QStringLiteral("Suelta para enviar a General")));
    EXPECT_FALSE(textosPintados(*v.compositor()).contains(QStringLiteral("Suelta para enviar")));
    capturarPng(&v, QStringLiteral("conversacion_soltar_en_la_lista"));
    {
        const QImage img = sobreLista->grab().toImage();
        const QColor borde = TaSoltarArchivos::colorBorde();
        // The dashed outline runs along the edges into the very corners (radius 0).
        int enBorde = 0;
        for (int y = 0; y < img.height(); ++y)
            enBorde += cerca(img, QPoint(1, y), borde) ? 1 : 0;
        EXPECT_GT(enBorde, img.height() / 3) << enBorde;
        EXPECT_TRUE(cerca(img, QPoint(1, 1), borde) || cerca(img, QPoint(1, 2), borde) || cerca(img, QPoint(2, 1), borde));
        // The badge's solid brand colour in the middle.
        EXPECT_TRUE(cerca(img, img.rect().center() + QPoint(0, 8), TaSoltarArchivos::colorInsignia()) ||
                    cerca(img, img.rect().center() - QPoint(0, 8), TaSoltarArchivos::colorInsignia()));
    }
    EXPECT_TRUE(soltar(sobreLista, sobreLista->rect().center(), informe.get()));
    EXPECT_FALSE(lista->encima());
    ASSERT_EQ(int(cola.envios(QStringLiteral("c1"), QString()).size()), 1);

    // The composer: over its text field, and over its attach button.
    for (QWidget *sobre : {static_cast<QWidget *>(v.campo()->viewport()), static_cast<QWidget *>(v.compositor()->botonAdjuntar())}) {
        SCOPED_TRACE(sobre->objectName().toStdString());
        QWidget *w = destino(centroDe(sobre, &v));
        ASSERT_TRUE(w);
        EXPECT_TRUE(w == widgetDe(capsula) || w == v.campo()->viewport()) << w->metaObject()->className();
        ASSERT_TRUE(arrastrar(w, w->rect().center(), informe.get()));
        EXPECT_TRUE(capsula->encima());
        EXPECT_FALSE(lista->encima());
        EXPECT_TRUE(textosPintados(*widgetDe(capsula)).contains(QStringLiteral("Suelta para enviar")));
        salir(w);
        EXPECT_FALSE(capsula->encima());
    }
    QWidget *campo = v.campo()->viewport();
    ASSERT_TRUE(arrastrar(campo, campo->rect().center(), informe.get()));
    capturarPng(&v, QStringLiteral("conversacion_soltar_en_el_composer"));
    {
        QWidget *c = widgetDe(capsula);
        const QImage img = c->grab().toImage();
        const QColor borde = TaSoltarArchivos::colorBorde();
        // A capsule: its dashed outline runs round the middle of its left end, not its corner.
        bool enMedio = false;
        for (int y = img.height() / 2 - 6; y <= img.height() / 2 + 6; ++y)
            for (int x = 0; x < 4; ++x)
                enMedio = enMedio || cerca(img, QPoint(x, y), borde);
        EXPECT_TRUE(enMedio);
        EXPECT_FALSE(cerca(img, QPoint(1, 1), borde));
    }
    EXPECT_TRUE(soltar(campo, campo->rect().center(), informe.get()));
    EXPECT_FALSE(capsula->encima());
    EXPECT_EQ(int(cola.envios(QStringLiteral("c1"), QString()).size()), 2);
    EXPECT_TRUE(v.campo()->toPlainText().isEmpty()) << "the path went in as text";

    // Plain text dragged over the field is the field's: no outline, nothing queued.
    QMimeData texto;
    texto.setText(QStringLiteral("hola"));
    EXPECT_TRUE(arrastrar(campo, campo->rect().center(), &texto));
    EXPECT_FALSE(capsula->encima());
    salir(campo);
    EXPECT_EQ(int(cola.envios(QStringLiteral("c1"), QString()).size()), 2);
}

// The list's label follows the chat: another chat opened, the chat renamed; a title longer than
// the list is wide ends in "…" within it.
TEST_F(SoltarEnConversacion, ElRotuloDeLaListaNombraElChatAbierto)
{
    ConMovimiento reducido(true);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c2"));
    ASSERT_TRUE(esperarQue([&] { return v.soltarLista()->rotulo() == u"Suelta para enviar a Ventas"; }))
        << v.soltarLista()->rotulo().toStdString();
    const QString largo = QStringLiteral("Ventas ") + QStringLiteral("muy ").repeated(60) + QStringLiteral("largas");
    ASSERT_TRUE(chat("c2", largo.toUtf8().constData()));
    ASSERT_TRUE(esperarQue([&] { return v.soltarLista()->rotulo() == QStringLiteral("Suelta para enviar a ") + largo; }));
    const QString visto = v.soltarLista()->rotuloVisible();
    EXPECT_TRUE(visto.startsWith(u"Suelta para enviar a Ventas muy")) << visto.toStdString();
    EXPECT_TRUE(visto.endsWith(u"…")) << visto.toStdString();
    QWidget *sobreLista = widgetDe(v.soltarLista());
    const std::unique_ptr<QMimeData> informe = conArchivos({archivo("informe.pdf")});
    ASSERT_TRUE(arrastrar(sobreLista, sobreLista->rect().center(), informe.get()));
    EXPECT_TRUE(textosPintados(*sobreLista).contains(visto));
    capturarPng(&v, QStringLiteral("conversacion_soltar_titulo_largo"));
    salir(sobreLista);
}

// Where she may not write nothing shows and nothing is taken: a channel where only its
// administrators post shows no outline and refuses the drop on its list, and has no composer. Its
// administrator, its creator and a group take files on both, as before.
TEST_F(SoltarEnConversacion, DondeNoPuedeEscribirNadaSeMuestraNiSeToma)
{
    ConMovimiento reducido(true);
    const struct {
        const char *caso;
        std::vector<std::pair<std::string, db::Value>> campos;
        bool escribe;
    } casos[] = {
        {"un canal de sus administradores", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({db::Value("jefa")})}}, false},
        {"un canal sin administradores", {{"esCanal", db::Value(true)}}, false},
        {"un canal que administra", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({db::Value(s(ana))})}}, true},
        {"un canal que creó", {{"esCanal", db::Value(true)}, {"creadorUid", db::Value(s(ana))}}, true},
        {"un grupo", {}, true},
    };
    ChatDetailView &v = *sa.vista;
    v.show();
    const std::unique_ptr<QMimeData> informe = conArchivos({archivo("informe.pdf")});
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string id = "s" + std::to_string(n++);
        ASSERT_TRUE(chat(id.c_str(), "Avisos", c.campos));
        ASSERT_TRUE(sa.abrir(QString::fromStdString(id)));
        ASSERT_TRUE(esperarQue([&] { return v.listo() && v.doc()->chat().has_value(); }));
        EXPECT_EQ(v.soltarLista()->activo(), c.escribe);
        EXPECT_EQ(v.soltarComposer()->activo(), c.escribe);
        QWidget *sobreLista = destino(centroDe(v.lista()->viewport(), &v));
        ASSERT_EQ(sobreLista, widgetDe(v.soltarLista()));
        EXPECT_EQ(arrastrar(sobreLista, sobreLista->rect().center(), informe.get()), c.escribe);
        EXPECT_EQ(v.soltarLista()->encima(), c.escribe);
        EXPECT_EQ(textosPintados(*sobreLista).contains(QStringLiteral("Suelta para enviar a Avisos")), c.escribe);
        if (!c.escribe)
            capturarPng(&v, QStringLiteral("conversacion_soltar_sin_escribir"));
        EXPECT_EQ(soltar(sobreLista, sobreLista->rect().center(), informe.get()), c.escribe);
        EXPECT_EQ(int(cola.envios(QString::fromStdString(id), QString()).size()), c.escribe ? 1 : 0);
        // The composer goes with its capsule where she may not write; where she may, it takes
        // files too.
        EXPECT_EQ(v.pieComposer()->isVisible(), c.escribe);
        if (c.escribe) {
            QWidget *campo = v.campo()->viewport();
            EXPECT_TRUE(arrastrar(campo, campo->rect().center(), informe.get()));
            EXPECT_TRUE(v.soltarComposer()->encima());
            EXPECT_TRUE(soltar(campo, campo->rect().center(), informe.get()));
            EXPECT_EQ(int(cola.envios(QString::fromStdString(id), QString()).size()), 2);
        }
    }
}

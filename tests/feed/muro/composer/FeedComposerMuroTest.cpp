// The new-post composer on a real embedded service, driven on the painted sheet: its tabs, the
// footer's hint and "Publicar" as the draft changes, closing a draft with something in it, and a
// post the service refuses coming back to the composer as it was written.
#include "feed/FeedStore.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/composer/FormEstiloComposer.h"
#include "feed/muro/composer/HojasMuro.h"
#include "kit/SelectorGente.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

using db::Value;

namespace {

// Opens the composer through the model, as the screen does, and finds its widgets by object name.
// The helpers that touch the audience leave the sheet on that tab.
struct ComposerMuro : PantallaMuro {
    // The sheet opens in answer to the model's flag, so it is looked for afterwards and callers
    // check the pointer before using it.
    QDialog *abrirComposer(Lado &l)
    {
        l.modelo->ponerCreando(true);
        return hoja<QDialog>(l);
    }
    static QPushButton *publicar(QDialog *h) { return h->findChild<QPushButton *>(QStringLiteral("principal")); }
    static QString pista(QDialog *h) { return h->findChild<QLabel *>(QStringLiteral("pistaComposer"))->text(); }
    // Ticks the member's row on the painted "Audiencia" tab, as a click does.
    static void marcar(QDialog *h, const QString &uid)
    {
        // The tab has to be the current one for its rows to have a place on screen to click.
        h->findChild<QTabWidget *>(QStringLiteral("pestanasComposer"))->setCurrentIndex(2);
        QListView *gente = h->findChild<QListView *>(QStringLiteral("gente"));
        // Finds the row by uid, not by position. The click toggles, so a second call for the same
        // person unticks them, and it ticks nobody while the post is for everybody. An unknown uid
        // clicks nothing, which shows only in the later checks.
        for (int i = 0; i < gente->model()->rowCount(); ++i) {
            const QModelIndex x = gente->model()->index(i, 0);
            if (x.data(ModeloGente::rolUid).toString() == uid)
                QTest::mouseClick(gente->viewport(), Qt::LeftButton, {}, gente->visualRect(x).center());
        }
    }
    static QAbstractButton *paraPersonas(QDialog *h)
    {
        // Brings the tab forward first so the caller can click the button returned. It does not
        // press it.
        h->findChild<QTabWidget *>(QStringLiteral("pestanasComposer"))->setCurrentIndex(2);
        return h->findChild<QAbstractButton *>(QStringLiteral("paraPersonas"));
    }
    // The confirmation the sheet opened, once it shows.
    static QMessageBox *confirmacion(QDialog *h)
    {
        QMessageBox *c = nullptr;
        // The pointer is assigned inside the condition, so the wait covers both the box being
        // created and its being shown. Null means none was found in time.
        esperarQue([&] { return (c = h->findChild<QMessageBox *>(QStringLiteral("confirmarDescartar"))) && c->isVisible(); });
        return c;
    }
    static QAbstractButton *boton(QMessageBox *c, const QString &texto)
    {
        // Picks the button by the words the user reads, not by its role or place.
        for (QAbstractButton *b : c->buttons())
            if (b->text() == texto)
                return b;
        return nullptr;
    }
};

} // namespace

// Steps through one draft that grows from empty to a text for one person, then publishes it and
// reads the stored audience.
TEST_F(ComposerMuro, PestanasPistaYPublicarSegunElBorrador)
{
    QDialog *h = abrirComposer(a);
    ASSERT_TRUE(h);
    auto *pestanas = h->findChild<QTabWidget *>(QStringLiteral("pestanasComposer"));
    ASSERT_TRUE(pestanas);
    // The helpers go to the audience tab by its index, 2, so this order of tabs matters to them
    // too.
    ASSERT_EQ(pestanas->count(), 3);
    EXPECT_EQ(pestanas->tabText(0), QStringLiteral("Contenido"));
    EXPECT_EQ(pestanas->tabText(1), QStringLiteral("Estilo"));
    EXPECT_EQ(pestanas->tabText(2), QStringLiteral("Audiencia"));
    EXPECT_EQ(pestanas->currentIndex(), 0);
    EXPECT_EQ(h->findChild<QLabel *>(QStringLiteral("subtituloHoja"))->text(), QStringLiteral("Se publicará en el muro de Norte."));

    auto *texto = h->findChild<QPlainTextEdit *>(QStringLiteral("texto"));
    // Each step acts on the draft the one before left, so the order matters. White space alone,
    // line breaks included, does not enable "Publicar". Choosing "Personas específicas" with
    // nobody ticked keeps the hint for the whole company, and the post can still be published; the
    // hint changes only when Beto is ticked.
    const struct {
        const char *paso;
        std::function<void()> hacer;
        bool publicar;
        QString pista;
    } pasos[] = {
        {"vacío", [] {}, false, "La verá toda la empresa."},
        {"espacios y un tabulador", [&] { QTest::keyClicks(texto, QStringLiteral("  \t")); }, false, "La verá toda la empresa."},
        {"y dos saltos de línea", [&] {
             QTest::keyClick(texto, Qt::Key_Return);
             QTest::keyClick(texto, Qt::Key_Return);
         }, false, "La verá toda la empresa."},
        {"borrado", [&] { texto->clear(); }, false, "La verá toda la empresa."},
        {"un texto", [&] { QTest::keyClicks(texto, QStringLiteral("Cena el viernes")); }, true, "La verá toda la empresa."},
        {"personas sin nadie", [&] { QTest::mouseClick(paraPersonas(h), Qt::LeftButton); },
         true, "La verá toda la empresa."},
        {"una persona", [&] { marcar(h, beto); }, true, "Solo la verán 1 persona."},
    };
    for (const auto &p : pasos) {
        p.hacer();
        // Read right after the step with no wait: the button and the hint follow the draft at
        // once.
        EXPECT_EQ(publicar(h)->isEnabled(), p.publicar) << p.paso;
        EXPECT_EQ(pista(h), p.pista) << p.paso;
    }
    pestanas->setCurrentIndex(2);
    capturarPng(h, "feed_composer_audiencia");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(h, "feed_composer_audiencia_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Published to Beto alone.
    QTest::mouseClick(publicar(h), Qt::LeftButton);
    // Looked for on Beto's side, which also shows that the post reaches the person chosen.
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Cena el viernes")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Cena el viernes"));
    // Only the ticked person is stored; Ana, who wrote it, is not added to the uids.
    EXPECT_EQ(campo(post(id.toStdString()), "audiencia"),
              Value::map({{"tipo", Value("personas")}, {"uids", Value::array({Value(beto.toStdString())})}}));
}

// Closes a composer three times: empty, then with a text and the question answered each way.
TEST_F(ComposerMuro, CerrarUnBorradorConAlgoPreguntaAntes)
{
    // Nothing written: closing asks nothing.
    QDialog *vacio = abrirComposer(a);
    ASSERT_TRUE(vacio);
    // The sheet may be destroyed once closed. The QPointer turns null then, so the wait accepts
    // either a hidden sheet or a deleted one.
    QPointer<QDialog> v(vacio);
    vacio->reject();
    ASSERT_TRUE(esperarQue([&] { return !v || !v->isVisible(); }));
    EXPECT_FALSE(v && v->findChild<QMessageBox *>(QStringLiteral("confirmarDescartar")));
    // Both the model's flag and the screen must have let go of the first sheet before another is
    // opened.
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->creando() && !a.pantalla->hojaAbierta(); }));

    // A text typed: Escape asks; "Seguir editando" keeps it, "Descartar" closes and writes nothing.
    QDialog *h = abrirComposer(a);
    ASSERT_TRUE(h);
    QPointer<QDialog> vivo(h);
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("Borrador"));
    // Escape here and `reject` further down: both ways of closing must ask.
    QTest::keyClick(h, Qt::Key_Escape);
    QMessageBox *c = confirmacion(h);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(), QStringLiteral("¿Descartar la publicación?"));
    capturarPng(h, "feed_composer_descartar");
    QTest::mouseClick(boton(c, QStringLiteral("Seguir editando")), Qt::LeftButton);
    // Time for a sheet that wrongly closes to do so; without it the checks below could pass too
    // early.
    girar(50);
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->findChild<QPlainTextEdit *>(QStringLiteral("texto"))->toPlainText(), QStringLiteral("Borrador"));
    h->reject();
    // The box is looked up again, since the first one was answered.
    c = confirmacion(h);
    ASSERT_TRUE(c);
    QTest::mouseClick(boton(c, QStringLiteral("Descartar")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !vivo || !vivo->isVisible(); }));
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->creando(); }));
    // The discarded text must not have become a post, not even a local one.
    EXPECT_TRUE(a.modelo->store().posts().isEmpty());
}

// Beto writes a post with a photo, a title and one chosen person, loses the right to publish
// before sending it, and gets a second composer holding the same draft.
TEST_F(ComposerMuro, UnaPublicacionRechazadaVuelveAlBorradorConElMotivo)
{
    QDialog *h = abrirComposer(b);
    ASSERT_TRUE(h);
    // A pasted photo, whose title then takes text.
    QImage roja(48, 36, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    roja.fill(Qt::red);
    QApplication::clipboard()->setImage(roja);
    QTest::mouseClick(h->findChild<QPushButton *>(QStringLiteral("pegarFoto")), Qt::LeftButton);
    // The photo is attached some time after the click, and the title row shows only then; typing
    // earlier would lose the text.
    ASSERT_TRUE(esperarQue([&] { return h->findChild<QLineEdit *>(QStringLiteral("titulo"))->isVisible(); }));
    QTest::keyClicks(h->findChild<QLineEdit *>(QStringLiteral("titulo")), QStringLiteral("Para Ana"));
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("Te dejo el informe"));
    // The audience must be switched before ticking, because the list is disabled while the post is
    // for everybody.
    QTest::mouseClick(paraPersonas(h), Qt::LeftButton);
    marcar(h, ana);
    // His right to post is taken away while he writes: the service refuses the post.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{beto.toStdString(), Value::map({{"publicarMuro", Value(false)}})}})}})));
    girar(200);
    // Needed to tell the reopened sheet from this one. If the first is destroyed the QPointer
    // becomes null, so a new sheet created at the same address is not taken for the old one.
    QPointer<QDialog> primera(h);
    QTest::mouseClick(publicar(h), Qt::LeftButton);
    // The composer opens again with everything as it was, and says why.
    QDialog *otra = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        // Asked again on each turn: the screen may have the first sheet, none, or the new one
        // while it waits.
        otra = qobject_cast<QDialog *>(b.pantalla->hojaAbierta());
        return otra && otra != primera.data() && otra->isVisible();
    }));
    EXPECT_EQ(otra->findChild<QLineEdit *>(QStringLiteral("titulo"))->text(), QStringLiteral("Para Ana"));
    EXPECT_EQ(otra->findChild<QLabel *>(QStringLiteral("nombreFoto"))->text(), QStringLiteral("Imagen pegada"));
    EXPECT_EQ(otra->findChild<QPlainTextEdit *>(QStringLiteral("texto"))->toPlainText(), QStringLiteral("Te dejo el informe"));
    EXPECT_TRUE(otra->findChild<QAbstractButton *>(QStringLiteral("paraPersonas"))->isChecked());
    QListView *gente = otra->findChild<QListView *>(QStringLiteral("gente"));
    // Beto's list holds only Ana, as the author is not offered to himself; row 0 is therefore the
    // person he ticked.
    ASSERT_EQ(gente->model()->rowCount(), 1);
    EXPECT_TRUE(gente->model()->index(0, 0).data(ModeloGente::rolElegido).toBool());
    EXPECT_EQ(pista(otra), QStringLiteral("Solo la verán 1 persona."));
    // The sheet's notice and the store's error must be the same text, so both are compared with
    // the one constant.
    EXPECT_EQ(otra->findChild<QLabel *>(QStringLiteral("avisoPublicar"))->text(), FeedStore::kFalloPublicar);
    EXPECT_EQ(b.modelo->store().errorAccion(), FeedStore::kFalloPublicar);
    capturarPng(otra, "feed_composer_rechazada");
    // Nothing is left on either wall, pending or not.
    girar(200);
    EXPECT_TRUE(idDe(b, QStringLiteral("Te dejo el informe")).isEmpty());
    EXPECT_TRUE(idDe(a, QStringLiteral("Te dejo el informe")).isEmpty());
    // The failed draft has been handed to the reopened composer and must not stay in the store to
    // be given back again.
    EXPECT_FALSE(b.modelo->store().borradorFallido());
}

// Follows a draft from its default style through clicks on each kind of choice, checking the
// preview after each one, and ends by reading the same values from the published post.
TEST_F(ComposerMuro, LaVistaPreviaSigueAlEstilo)
{
    QDialog *h = abrirComposer(a);
    ASSERT_TRUE(h);
    auto *previa = h->findChild<PreviaFondoComposer *>(QStringLiteral("vistaPreviaEstilo"));
    ASSERT_TRUE(previa);
    // Looks at what the preview would draw, not at the post's fields: true when its layout has a
    // stroke of the block type.
    const auto conBloque = [&] {
        const auto &t = previa->diseno().trazos;
        return std::any_of(t.begin(), t.end(), [](const TrazoTarjeta &x) { return x.tipo == TrazoTarjeta::Tipo::bloque; });
    };
    // A new draft is on the first backdrop, in "Titular", white and centred; an empty text shows
    // what the block will look like.
    ASSERT_TRUE(previa->post());
    // Sample text of the preview only; the first typed character replaces it, as the check after
    // the typing shows.
    EXPECT_EQ(previa->post()->contenido, QStringLiteral("Así se verá tu publicación"));
    EXPECT_EQ(previa->post()->fondo, 1);
    EXPECT_EQ(previa->post()->textoFuente, 0);
    EXPECT_EQ(previa->post()->textoColor, 0xFFFFFFFF);
    EXPECT_EQ(previa->post()->textoAlign, 2);
    EXPECT_TRUE(conBloque());
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("¡Abrimos el lunes!"));
    EXPECT_EQ(previa->post()->contenido, QStringLiteral("¡Abrimos el lunes!"));
    auto *pestanas = h->findChild<QTabWidget *>(QStringLiteral("pestanasComposer"));
    // The style buttons are visible only with this tab open, and `clic` insists on that.
    pestanas->setCurrentIndex(1);
    const auto clic = [&](const char *id, QPoint en = {-1, -1}) {
        // Inside this lambda `b` is the button and hides the fixture's side of that name. A
        // missing button is reported and skipped, so the table goes on to its next step.
        auto *b = h->findChild<QAbstractButton *>(QString::fromLatin1(id));
        EXPECT_TRUE(b && b->isVisible()) << id;
        if (b)
            QTest::mouseClick(b, Qt::LeftButton, {}, en.x() < 0 ? b->rect().center() : en);
    };
    // Each painted choice writes its value; the chosen one clicked again stays chosen; a click on
    // a round swatch's corner, outside its circle, chooses nothing.
    const struct {
        const char *paso;
        const char *id;
        // Point inside the button to click; a negative x means its centre. {1, 1} is the corner of
        // the square around a round swatch.
        QPoint en;
        // The whole style expected after the step, not just what it changes, so a choice that
        // disturbs another is caught: "Georgia" moves the font from 0 to 2 and must leave the
        // backdrop at 3. 64 bits, because an opaque colour such as 0xFFFFFFFF does not fit a
        // signed 32-bit integer.
        qint64 fondo, fuente, color, alineacion;
    } pasos[] = {
        {"Atardecer", "fondo3", {-1, -1}, 3, 0, 0xFFFFFFFF, 2},
        {"Atardecer otra vez", "fondo3", {-1, -1}, 3, 0, 0xFFFFFFFF, 2},
        {"la esquina de Cian", "fondo6", {1, 1}, 3, 0, 0xFFFFFFFF, 2},
        {"Georgia", "fuente2", {-1, -1}, 3, 2, 0xFFFFFFFF, 2},
        {"Amarillo", "color2", {-1, -1}, 3, 2, 0xFFFFCC00, 2},
        {"Amarillo otra vez", "color2", {-1, -1}, 3, 2, 0xFFFFCC00, 2},
        {"a la izquierda", "alineacion0", {-1, -1}, 3, 2, 0xFFFFCC00, 0},
        {"a la derecha", "alineacion1", {-1, -1}, 3, 2, 0xFFFFCC00, 1},
    };
    for (const auto &p : pasos) {
        clic(p.id, p.en);
        EXPECT_EQ(previa->post()->fondo, p.fondo) << p.paso;
        EXPECT_EQ(previa->post()->textoFuente, p.fuente) << p.paso;
        EXPECT_EQ(previa->post()->textoColor, p.color) << p.paso;
        // The stored numbers do not run from left to right: 0 is left, 1 is right and 2 is
        // centred.
        EXPECT_EQ(previa->post()->textoAlign, p.alineacion) << p.paso;
    }
    // The colours exclude one another: choosing one leaves the others unchecked.
    EXPECT_TRUE(h->findChild<QAbstractButton *>(QStringLiteral("color2"))->isChecked());
    EXPECT_FALSE(h->findChild<QAbstractButton *>(QStringLiteral("color0"))->isChecked());
    EXPECT_TRUE(conBloque());
    EXPECT_TRUE(previa->testAttribute(Qt::WA_TransparentForMouseEvents));   // a picture, not a card to click
    capturarPng(h, "feed_composer_estilo_previa");
    {
        QWidget *segmentos = h->findChild<QWidget *>(QStringLiteral("alineacion"));
        // Climbs to the nearest scroll area around the alignment buttons and scrolls them into
        // view, so the capture shows them.
        for (QWidget *w = segmentos; w; w = w->parentWidget())
            if (auto *sa = qobject_cast<QScrollArea *>(w)) {
                sa->ensureWidgetVisible(segmentos);
                break;
            }
        girar(30);
        capturarPng(h, "feed_composer_estilo_alineacion");
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(h, "feed_composer_estilo_previa_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Published as chosen.
    QTest::mouseClick(publicar(h), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("¡Abrimos el lunes!")).isEmpty(); }));
    const std::string id = idDe(b, QStringLiteral("¡Abrimos el lunes!")).toStdString();
    // The values of the table's last step: what the preview showed is what gets stored.
    EXPECT_EQ(campo(post(id), "fondo"), Value(std::int64_t(3)));
    EXPECT_EQ(campo(post(id), "textoFuente"), Value(std::int64_t(2)));
    // Stored as the positive number 4294953984, with the alpha byte included, not as a negative
    // 32-bit one.
    EXPECT_EQ(campo(post(id), "textoColor"), Value(std::int64_t(0xFFFFCC00)));
    EXPECT_EQ(campo(post(id), "textoAlign"), Value(std::int64_t(1)));
}

TEST(FormEstiloComposer, LosNombresDeLosColores)
{
    // The last pair is a colour outside the palette: it gets the name "Rosa" too, so the function
    // always has a name to give here and never an empty one.
    const std::pair<qint64, const char *> casos[] = {{0xFFFFFFFF, "Blanco"}, {0xFF000000, "Negro"}, {0xFFFFCC00, "Amarillo"},
                                                     {0xFF34C759, "Verde"},  {0xFF32ADE6, "Azul"},  {0xFFAF52DE, "Morado"},
                                                     {0xFFFF2D55, "Rosa"},   {0xFF123456, "Rosa"}};
    for (const auto &[argb, nombre] : casos)
        EXPECT_EQ(FormEstiloComposer::nombreColor(argb), QString::fromUtf8(nombre)) << std::hex << argb;
}

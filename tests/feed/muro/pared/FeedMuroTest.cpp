// The wall screen and its post cards: the card's layout rules (subtitle, "Ver más", backdrop
// sizes, bounds on what other members write), the card menu under the rights, the reaction
// choice, the list's change sets, and two members on one real embedded service driving the
// painted cards (publish, react, save, confirm, congratulate, pin, edit, delete, block, stories).
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "feed/muro/pared/PiezasListaMuro.h"

#include "EntornoMuro.h"
#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"

#include "kit/TaNoDisponible.h"
#include "kit/HojaReportar.h"
#include "kit/TaAvisoBreve.h"
#include "feed/muro/composer/HojasMuro.h"
#include "kit/TaSeparador.h"
#include "model/chats/FechasChat.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/EntornoTema.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QPointer>
#include <QUuid>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using db::Value;

namespace {

FeedPost unPost(const QString &id, std::function<void(FeedPost &)> f = {})
{
    FeedPost p;
    p.id = id;
    p.autorUid = QStringLiteral("otro");
    p.autor = p.autorReal = QStringLiteral("Olga Paz");
    p.contenido = QStringLiteral("Hola equipo");
    p.ts = QDateTime::currentDateTime();
    if (f)
        f(p);
    return p;
}

ContextoTarjeta contexto(const QString &miUid = QStringLiteral("yo"))
{
    ContextoTarjeta c;
    c.miUid = miUid;
    c.permisos.miUid = miUid;
    c.marca = QColor(0x1F7AE0);
    c.marcaSolida = QColor(0x1F7AE0);
    return c;
}

QStringList etiquetas(const QList<EntradaMenuPost> &l)
{
    QStringList r;
    for (const EntradaMenuPost &e : l)
        r << (e.tipo == EntradaMenuPost::Tipo::separador ? QStringLiteral("—") : e.texto);
    return r;
}

} // namespace

TEST(TarjetaPost, ReglasDelTextoYDelFondo)
{
    // "Ver más": more than 720 characters or more than 7 line breaks, counted on the stored text.
    struct Caso {
        QString texto;
        bool largo;
    };
    const QList<Caso> casos = {
        {QString(720, QLatin1Char('a')), false},
        {QString(721, QLatin1Char('a')), true},
        {QString(7, QLatin1Char('\n')) + QStringLiteral("x"), false},
        {QString(8, QLatin1Char('\n')), true},
        // 720 family emojis are 720 characters, not 7,920 units.
        {QString::fromUtf8("👨‍👩‍👧").repeated(720), false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DisenoPost::textoLargo(c.texto), c.largo) << c.texto.size();

    for (auto [n, puntos] : {std::pair{49, 30.0}, {50, 23.0}, {139, 23.0}, {140, 18.0}})
        EXPECT_EQ(DisenoPost::puntosFondo(QString(n, QLatin1Char('x'))), puntos) << n;
    for (auto [codigo, al] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 0}, {5, 1}, {7, 2}, {-1, 2}})
        EXPECT_EQ(DisenoPost::alineacionFondo(codigo), al) << codigo;

    // The author line: job title or recognition, the time or "ahora", "editado".
    FeedPost p = unPost(QStringLiteral("p"), [](FeedPost &x) {
        x.ts.reset();
        x.puesto = QStringLiteral("Cocina");
        x.editada = true;
    });
    EXPECT_EQ(DisenoPost::subtituloAutor(p, QDateTime::currentDateTime()), QStringLiteral("Cocina · ahora · editado"));
    p.esReconocimiento = true;
    p.tipoReconocimiento = QStringLiteral("Innovación");
    p.editada = false;
    EXPECT_EQ(DisenoPost::subtituloAutor(p, QDateTime::currentDateTime()), QString::fromUtf8("💡 Innovación · ahora"));

    // In a narrow card the job title gives way and the time after it stays whole; with no room
    // for a few letters of the title, the time alone.
    {
        FeedPost q = unPost(QStringLiteral("q"), [](FeedPost &x) {
            x.puesto = QStringLiteral("Equipo Panadería Sol");
            x.ts = QDateTime::currentDateTime();
        });
        const QFont f = taFuente(TaEstilo::nota);
        const QFontMetricsF fm(f);
        const QString entero = DisenoPost::subtituloAutor(q, {});
        const QString hora = entero.section(QStringLiteral(" · "), 1);
        ASSERT_FALSE(hora.isEmpty());
        const double todo = fm.horizontalAdvance(entero), soloHora = fm.horizontalAdvance(hora);
        const struct {
            const char *caso;
            double ancho;
            bool titulo;    // something of the title is left
            bool cortado;   // ...and cut
        } casos[] = {
            {"sobra sitio", todo + 10, true, false},
            {"justo", todo, true, false},
            {"algo menos", todo - 30, true, true},
            {"solo la hora y poco más", soloHora + 12, false, false},
            {"menos que la hora", soloHora - 20, false, false},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.caso);
            const QString t = DisenoPost::subtituloAutor(q, {}, f, c.ancho);
            EXPECT_TRUE(t.endsWith(hora)) << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral(" · ")), c.titulo) << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("…")), c.cortado) << t.toStdString();
            if (c.titulo) {
                EXPECT_LE(fm.horizontalAdvance(t), c.ancho + 0.5) << t.toStdString();
            }
        }
        // Nothing before the time: the line as it is, laid out (and cut) by the card.
        q.puesto.clear();
        EXPECT_EQ(DisenoPost::subtituloAutor(q, {}, f, 10), hora);
    }
    EXPECT_EQ(DisenoPost::soloLaVen(1), QStringLiteral("Solo la ve 1 persona"));
    EXPECT_EQ(DisenoPost::soloLaVen(3), QStringLiteral("Solo la ven 3 personas"));

    // A preview that is no picture, or is far too long to be one, is no preview.
    EXPECT_TRUE(DisenoPost::previa(QStringLiteral("no-es-base64!")).isNull());
    EXPECT_TRUE(DisenoPost::previa(QString(20000, QLatin1Char('A'))).isNull());
    // A real thumbnail comes out blurred at 128 points; a short file holding a picture far
    // larger than a thumbnail is none (its header says so), asked once or again.
    const auto png = [](QSize tam) { return QString::fromLatin1(pngDeColor(tam, QColor(0x30, 0x80, 0xC0)).toBase64()); };
    const QImage chica = DisenoPost::previa(png(QSize(32, 24)));
    EXPECT_EQ(chica.width(), 128);
    const QString enorme = png(QSize(1500, 1500));
    ASSERT_LT(enorme.size(), 16384);
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(DisenoPost::previa(enorme).isNull()) << vez;
    EXPECT_EQ(DisenoPost::previa(png(QSize(32, 24))).width(), 128);
}

// The author line is whole exactly when it fits whole, as QFontMetrics measures it, at every width
// around its own (each quarter point), for a job title and for a recognition with its colour emoji;
// when it does not, the time after the head stays whole.
TEST(TarjetaPost, LaLineaDelAutorEnteraSoloSiCabeEntera)
{
    const QFont f = taFuente(TaEstilo::nota);
    const QFontMetricsF fm(f);
    const FeedPost puesto = unPost(QStringLiteral("a"), [](FeedPost &x) {
        x.puesto = QStringLiteral("Equipo Panadería Sol");
        x.ts = QDateTime::currentDateTime().addSecs(-3 * 3600);
    });
    const FeedPost recon = unPost(QStringLiteral("b"), [](FeedPost &x) {
        x.esReconocimiento = true;
        x.tipoReconocimiento = QStringLiteral("Innovación");
        x.ts = QDateTime::currentDateTime().addSecs(-3 * 3600);
    });
    for (const FeedPost *p : {&puesto, &recon}) {
        const QString entero = DisenoPost::subtituloAutor(*p, {});
        const QString hora = entero.section(QStringLiteral(" · "), -1);
        const double todo = fm.horizontalAdvance(entero);
        for (double ancho = todo - 12; ancho <= todo + 12; ancho += 0.25) {
            SCOPED_TRACE(entero.toStdString() + " at " + std::to_string(ancho));
            const QString t = DisenoPost::subtituloAutor(*p, {}, f, ancho);
            EXPECT_EQ(t == entero, todo <= ancho) << t.toStdString();
            EXPECT_TRUE(t.endsWith(hora)) << t.toStdString();
        }
    }
}

TEST(TarjetaPost, PiezasYZonasSegunElPost)
{
    const ContextoTarjeta c = contexto();
    // A text post: header, action bar, caption, comments line; the heart is enabled.
    const DisenoTarjetaPost texto = DisenoPost::disenar(unPost(QStringLiteral("t")), c, 700);
    EXPECT_TRUE(texto.zona(ZonaPost::menu));
    ASSERT_TRUE(texto.zona(ZonaPost::reaccionar));
    EXPECT_TRUE(texto.zona(ZonaPost::reaccionar)->activa);
    EXPECT_EQ(texto.zona(ZonaPost::reaccionar)->ayuda, QStringLiteral("Me gusta"));
    EXPECT_TRUE(texto.textos.contains(QStringLiteral("Sé el primero en comentar")));
    EXPECT_FALSE(texto.zona(ZonaPost::verMas));
    EXPECT_FALSE(texto.zona(ZonaPost::confirmar));
    EXPECT_EQ(texto.accesible, QStringLiteral("Publicación de Olga Paz"));

    // Without the comment right the heart and the emoji menu say why and take no click.
    ContextoTarjeta sin = c;
    const Value sinComentar = Value::map({{"base", Value::map({{"comentarMuro", Value(false)}})}});
    sin.permisos.config = TaConfigPermisos::desde(&sinComentar);
    const DisenoTarjetaPost bloqueada = DisenoPost::disenar(unPost(QStringLiteral("t")), sin, 700);
    EXPECT_FALSE(bloqueada.zona(ZonaPost::reaccionar)->activa);
    EXPECT_EQ(bloqueada.zona(ZonaPost::emojis)->ayuda,
              QStringLiteral("Tu puesto no puede comentar ni reaccionar. Pídeselo a un administrador."));

    // An announcement: the confirm button until I confirmed; the count only for its author.
    FeedPost com = unPost(QStringLiteral("c"), [](FeedPost &x) { x.esComunicado = true; x.tipo = QStringLiteral("comunicado"); });
    DisenoTarjetaPost d = DisenoPost::disenar(com, c, 700);
    EXPECT_TRUE(d.zona(ZonaPost::confirmar));
    EXPECT_FALSE(d.zona(ZonaPost::verConfirmaciones));
    EXPECT_TRUE(d.textos.contains(QString::fromUtf8("📣  COMUNICADO")));
    // Its author, before anyone confirmed: no button to confirm her own announcement, the count at 0.
    com.autorUid = QStringLiteral("yo");
    d = DisenoPost::disenar(com, c, 700);
    EXPECT_FALSE(d.zona(ZonaPost::confirmar));
    EXPECT_FALSE(d.textos.contains(QStringLiteral("Confirmar lectura")));
    EXPECT_TRUE(d.textos.contains(QStringLiteral("Ver confirmaciones (0)")));
    com.lecturas = {QStringLiteral("yo")};
    d = DisenoPost::disenar(com, c, 700);
    EXPECT_FALSE(d.zona(ZonaPost::confirmar));
    EXPECT_TRUE(d.textos.contains(QStringLiteral("Lectura confirmada")));
    EXPECT_TRUE(d.textos.contains(QStringLiteral("Ver confirmaciones (1)")));

    // A long text in the list: "Ver más"; a photo: the viewer zone; files: one zone each.
    FeedPost largo = unPost(QStringLiteral("l"), [](FeedPost &x) {
        x.contenido = QString(800, QLatin1Char('a'));
        x.imagenUrl = QStringLiteral("http://127.0.0.1/foto.jpg");
        x.ar = 2;
        x.adjuntos = {FeedAdjunto{QStringLiteral("0"), QStringLiteral("http://x/a.pdf"), QStringLiteral("a.pdf"), 2048,
                                  QStringLiteral("application/pdf"), FeedFamiliaArchivo::pdf, QStringLiteral("PDF · 2 KB")}};
    });
    d = DisenoPost::disenar(largo, c, 700);
    EXPECT_TRUE(d.zona(ZonaPost::verMas));
    ASSERT_TRUE(d.zona(ZonaPost::foto));
    EXPECT_NEAR(d.zona(ZonaPost::foto)->rect.width() / d.zona(ZonaPost::foto)->rect.height(), 2.0, 0.01);
    EXPECT_EQ(d.zona(ZonaPost::foto)->ayuda, QStringLiteral("Ver la foto a pantalla completa · doble clic para reaccionar"));
    EXPECT_TRUE(d.zona(ZonaPost::adjunto, 0));
    EXPECT_TRUE(d.textos.contains(QStringLiteral("PDF · 2 KB")));
    // A tall photo is capped at 300 in the list.
    largo.ar = 0.2;
    d = DisenoPost::disenar(largo, c, 700);
    EXPECT_LE(d.zona(ZonaPost::foto)->rect.height(), 300.0);

    // A photo still uploading without a store: the progress caption and its cancel.
    FeedPost subiendo = unPost(QStringLiteral("s"), [](FeedPost &x) { x.subiendo = true; });
    d = DisenoPost::disenar(subiendo, c, 700);
    EXPECT_TRUE(d.textos.contains(QStringLiteral("Subiendo foto…")));
    EXPECT_TRUE(d.zona(ZonaPost::cancelarFoto));
    subiendo.falloSubida = true;
    d = DisenoPost::disenar(subiendo, c, 700);
    EXPECT_TRUE(d.textos.contains(QStringLiteral("La foto no se pudo subir")));
    EXPECT_FALSE(d.zona(ZonaPost::reintentarFoto));   // nothing kept to retry with
}

TEST(TarjetaPost, LoQueOtrosEscribenQuedaAcotado)
{
    // 65,536 characters with no break, a name of 80 and a flood of line breaks: the card keeps
    // its 8 lines in the list, and the layout never grows with the text.
    const ContextoTarjeta c = contexto();
    FeedPost p = unPost(QStringLiteral("h"), [](FeedPost &x) {
        x.contenido = QString(65536, QChar(0x0645));   // Arabic letters: laid out by Qt, no fast path
        x.autor = x.autorReal = QString(80, QLatin1Char('W'));
        x.titulo = QString(65536, QLatin1Char('T'));
    });
    const DisenoTarjetaPost a = DisenoPost::disenar(p, c, 700);
    p.contenido = QString(65536, QLatin1Char('\n'));
    const DisenoTarjetaPost b = DisenoPost::disenar(p, c, 700);
    for (const DisenoTarjetaPost *d : {&a, &b}) {
        EXPECT_LT(d->alto, 700.0);
        for (const TrazoTarjeta &t : d->trazos)
            if (t.texto.layout) {
                EXPECT_LE(t.texto.layout->lineas().size(), 8);
                EXPECT_LE(t.texto.layout->texto().size(), DisenoPost::kTopeTexto + 200);
            }
    }
    EXPECT_TRUE(a.zona(ZonaPost::verMas));
}

TEST(MenuPost, EntradasSegunLosPermisos)
{
    ContextoMenuPost c;
    c.miUid = QStringLiteral("yo");
    c.permisos.miUid = QStringLiteral("yo");
    c.autorNombreReal = QStringLiteral("Olga Paz");
    // Someone else's post, a member without moderation.
    QStringList l = etiquetas(MenuPost::entradas(unPost(QStringLiteral("p")), c));
    EXPECT_EQ(l.first(), QStringLiteral("Reaccionar"));
    EXPECT_FALSE(l.contains(QStringLiteral("Fijar en el muro")));
    EXPECT_FALSE(l.contains(QStringLiteral("Editar")));
    EXPECT_FALSE(l.contains(QStringLiteral("Eliminar (moderación)")));
    EXPECT_EQ(l.mid(l.size() - 3), (QStringList{QStringLiteral("—"), QStringLiteral("Reportar"), QStringLiteral("Bloquear a Olga Paz")}));
    // A moderator: pin, and delete after a divider.
    c.permisos.esAdmin = true;
    l = etiquetas(MenuPost::entradas(unPost(QStringLiteral("p")), c));
    EXPECT_TRUE(l.contains(QStringLiteral("Fijar en el muro")));
    const qsizetype i = l.indexOf(QStringLiteral("Eliminar (moderación)"));
    ASSERT_GT(i, 0);
    EXPECT_EQ(l.at(i - 1), QStringLiteral("—"));
    // My own post: edit then delete with no divider between, no report nor block.
    c.permisos.esAdmin = false;
    FeedPost mio = unPost(QStringLiteral("m"), [](FeedPost &x) {
        x.autorUid = QStringLiteral("yo");
        x.likes = {{QStringLiteral("yo"), QString::fromUtf8("🎉")}};
        x.esComunicado = true;
    });
    l = etiquetas(MenuPost::entradas(mio, c));
    EXPECT_EQ(l.first(), QStringLiteral("Quitar reacción"));
    EXPECT_EQ(l.indexOf(QStringLiteral("Eliminar")), l.indexOf(QStringLiteral("Editar")) + 1);
    EXPECT_FALSE(l.contains(QStringLiteral("Reportar")));
    EXPECT_FALSE(l.contains(QStringLiteral("Confirmar lectura"))) << "its author has nothing to confirm";
    // A blocked author with no usable name; a post with no author: no report, no block.
    c.autorBloqueado = true;
    c.autorNombreReal.clear();
    l = etiquetas(MenuPost::entradas(unPost(QStringLiteral("p")), c));
    EXPECT_EQ(l.last(), QStringLiteral("Desbloquear a esta persona"));
    l = etiquetas(MenuPost::entradas(unPost(QStringLiteral("p"), [](FeedPost &x) { x.autorUid.clear(); }), c));
    EXPECT_FALSE(l.contains(QStringLiteral("Reportar")));
    // The reaction entries are disabled without the comment right; the rest are not.
    const Value sinComentar = Value::map({{"base", Value::map({{"comentarMuro", Value(false)}})}});
    c.permisos.config = TaConfigPermisos::desde(&sinComentar);
    const QList<EntradaMenuPost> e = MenuPost::entradas(unPost(QStringLiteral("p")), c);
    EXPECT_FALSE(e.at(0).habilitada);
    EXPECT_FALSE(e.at(1).habilitada);
    EXPECT_TRUE(e.at(2).habilitada);

    // The reaction choice: the same emoji or "Sin reacción" without one changes nothing.
    const QString fiesta = QString::fromUtf8("🎉"), pulgar = QString::fromUtf8("👍");
    EXPECT_EQ(MenuPost::emojiParaElegir(fiesta, fiesta), std::nullopt);
    EXPECT_EQ(MenuPost::emojiParaElegir(fiesta, pulgar), pulgar);
    EXPECT_EQ(MenuPost::emojiParaElegir(fiesta, std::nullopt), fiesta);   // written again: removed
    EXPECT_EQ(MenuPost::emojiParaElegir(std::nullopt, std::nullopt), std::nullopt);
    // Copy: the text as stored, else the title.
    EXPECT_EQ(MenuPost::textoParaCopiar(unPost(QStringLiteral("p"), [](FeedPost &x) {
                  x.contenido.clear();
                  x.titulo = QStringLiteral("Solo título");
              })),
              QStringLiteral("Solo título"));
}


// The composer's look of a text post: the backdrops and text colours say their names, and the
// note says that a photo wins over the backdrop; with a photo the choices stay on, and the wall
// stores no backdrop for it.
TEST_F(PantallaMuro, ElEstiloDelComposerDiceSusNombresYQueLaFotoManda)
{
    a.modelo->ponerCreando(true);
    QDialog *composer = hoja<QDialog>(a);
    ASSERT_TRUE(composer);
    QStringList nombres;
    for (int i = 0; i < 7; ++i)
        nombres << composer->findChild<QAbstractButton *>(QStringLiteral("color%1").arg(i))->toolTip();
    EXPECT_EQ(nombres, (QStringList{"Blanco", "Negro", "Amarillo", "Verde", "Azul", "Morado", "Rosa"}));
    EXPECT_EQ(composer->findChild<QAbstractButton *>(QStringLiteral("fondo3"))->toolTip(), QString::fromUtf8(kFeedNombresFondo[2]));
    EXPECT_EQ(composer->findChild<QAbstractButton *>(QStringLiteral("fuente5"))->toolTip(), QStringLiteral("Marcador"));
    const QString nota = QStringLiteral("El fondo solo se aplica a publicaciones de SOLO TEXTO: si adjuntas una foto, "
                                        "manda la foto (igual que en el móvil).");
    auto *notaFondo = composer->findChild<QLabel *>(QStringLiteral("notaFondo"));
    ASSERT_TRUE(notaFondo);
    EXPECT_EQ(notaFondo->text(), nota);
    composer->findChild<QTabWidget *>(QStringLiteral("pestanasComposer"))->setCurrentIndex(1);
    capturarPng(composer, "feed_composer_estilo");
    const QPointer<QDialog> primero(composer);
    composer->reject();
    ASSERT_TRUE(esperarQue([&] { return !primero && !a.pantalla->hojaAbierta(); }));

    // With a photo: the choices stay on; the post is stored without a backdrop.
    FeedImagenElegida foto;
    foto.id = QUuid::createUuid();
    foto.ancho = foto.alto = 40;
    foto.vista = QImage(40, 40, QImage::Format_RGB32);
    foto.vista.fill(Qt::darkCyan);
    foto.nombre = QStringLiteral("obra.png");
    a.modelo->ponerFotoNueva(foto);
    a.modelo->ponerCreando(true);
    QDialog *conFoto = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (conFoto = hoja<QDialog>(a)) != nullptr; }));
    auto *fondo3 = conFoto->findChild<QAbstractButton *>(QStringLiteral("fondo3"));
    EXPECT_TRUE(fondo3->isEnabled());
    QTest::keyClicks(conFoto->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("La obra hoy"));
    QTest::mouseClick(fondo3, Qt::LeftButton, {}, fondo3->rect().center());
    EXPECT_TRUE(fondo3->isChecked());
    QTest::mouseClick(conFoto->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("La obra hoy")).isEmpty(); }));
    EXPECT_EQ(campo(post(idDe(b, QStringLiteral("La obra hoy")).toStdString()), "fondo"), Value(std::int64_t(0)));
}

TEST_F(PantallaMuro, DosMiembrosSeVenYActuanDesdeLasTarjetas)
{
    // The screen: title, search prompt, the trigger and the stories bar on top, no posts yet.
    EXPECT_EQ(a.pantalla->findChild<QLabel *>(QStringLiteral("tituloFeed"))->text(), QStringLiteral("Feed"));
    EXPECT_EQ(a.pantalla->busqueda()->placeholderText(), QStringLiteral("Buscar en el feed"));
    EXPECT_EQ(a.pantalla->subtitulo()->text(), QStringLiteral("0 publicaciones"));
    EXPECT_EQ(a.pantalla->filas()->filas().size(), 4);   // trigger, stories, mood card, the empty wall
    EXPECT_EQ(a.pantalla->filas()->filaDe(QStringLiteral("#vacio")), 3);
    EXPECT_EQ(a.pantalla->comandos()->tituloNuevo, QStringLiteral("Nueva publicación"));
    EXPECT_FALSE(a.pantalla->comandos()->eliminar);

    // Ana writes a text on a backdrop from the composer: Beto's wall shows it live.
    a.modelo->ponerCreando(true);
    QDialog *composer = hoja<QDialog>(a);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->objectName(), QStringLiteral("hojaNuevaPublicacion"));
    QTest::keyClicks(composer->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("¡Abrimos el lunes!"));
    QTest::mouseClick(composer->findChild<QAbstractButton *>(QStringLiteral("fondo3")), Qt::LeftButton);
    QTest::mouseClick(composer->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->creando() && !idDe(b, QStringLiteral("¡Abrimos el lunes!")).isEmpty(); }));
    const QString fondo = idDe(b, QStringLiteral("¡Abrimos el lunes!"));
    EXPECT_EQ(campo(post(fondo.toStdString()), "fondo"), Value(std::int64_t(3)));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(fondo) >= 0; }));
    EXPECT_EQ(b.pantalla->subtitulo()->text(), QStringLiteral("1 publicación"));

    // Beto reacts with the heart and saves it from the card; Ana's card shows who reacted.
    ASSERT_TRUE(clic(b, fondo, ZonaPost::reaccionar));
    ASSERT_TRUE(esperarQue([&] { return campo(post(fondo.toStdString()), "likes").isMap()
                                        && campo(post(fondo.toStdString()), "likes").get(beto.toStdString()); }));
    ASSERT_TRUE(clic(b, fondo, ZonaPost::guardar));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = b.modelo->store().porId(fondo);
        return p && p->guardados.contains(beto);
    }));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = a.modelo->store().porId(fondo);
        return p && p->likes.contains(beto);
    }));
    {
        const int fila = a.pantalla->filas()->filaDe(fondo);
        const DisenoTarjetaPost &d = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(fila),
                                                                    a.pantalla->lista()->viewport()->width(), false);
        EXPECT_TRUE(d.textos.contains(QStringLiteral("Le gusta a Beto Gil")));
    }

    // The comment button opens the post: the selection reaches the detail column.
    ASSERT_TRUE(clic(b, fondo, ZonaPost::comentar));
    EXPECT_EQ(b.modelo->selId(), fondo);
    EXPECT_EQ(b.detalle->titulo()->text(), QStringLiteral("Publicación de Ana Ruiz"));
    EXPECT_FALSE(b.pantalla->comandos()->eliminar);   // not his, and no moderation
    // The detail column shows it as a free card whose parts act: saving it again takes it back.
    ASSERT_TRUE(b.detalle->tarjeta()->post());
    EXPECT_EQ(b.detalle->tarjeta()->post()->id, fondo);
    EXPECT_TRUE(b.detalle->tarjeta()->isVisible());
    const ZonaTarjeta *guardar = b.detalle->tarjeta()->diseno().zona(ZonaPost::guardar);
    ASSERT_TRUE(guardar);
    EXPECT_EQ(guardar->ayuda, QStringLiteral("Quitar de guardados"));
    QTest::mouseClick(b.detalle->tarjeta(), Qt::LeftButton, {}, guardar->rect.center().toPoint());
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = b.modelo->store().porId(fondo);
        return p && !p->guardados.contains(beto);
    }));
    ASSERT_TRUE(esperarQue([&] { return b.detalle->tarjeta()->diseno().zona(ZonaPost::guardar)->ayuda == QStringLiteral("Guardar"); }));
    // Beto comments under it: the post counts it, and Ana's card shows it as its last comment.
    EXPECT_FALSE(b.detalle->botonEnviar()->isEnabled());
    QTest::keyClicks(b.detalle->campoComentario(), QStringLiteral("Ahi estaremos"));
    QTest::mouseClick(b.detalle->botonEnviar(), Qt::LeftButton);
    EXPECT_TRUE(b.detalle->campoComentario()->text().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return campo(post(fondo.toStdString()), "comentarios") == Value(std::int64_t(1)); }));
    // The detail's card counts it on its comment button (its comments are listed under it).
    ASSERT_TRUE(esperarQue([&] {
        const DisenoTarjetaPost &d = b.detalle->tarjeta()->diseno();
        const ZonaTarjeta *z = d.zona(ZonaPost::comentar);
        for (const TrazoTarjeta &t : d.trazos)
            if (z && t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && z->rect.contains(t.rect.center()))
                return t.texto.layout->texto() == QStringLiteral("1");
        return false;
    }));
    ASSERT_TRUE(esperarQue([&] {
        const int fila = a.pantalla->filas()->filaDe(fondo);
        if (fila < 0)
            return false;
        const DisenoTarjetaPost &d = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(fila),
                                                                    a.pantalla->lista()->viewport()->width(), false);
        for (const QString &t : d.textos)
            if (t.contains(QStringLiteral("Ahi estaremos")))
                return true;
        return false;
    }));

    // Ana publishes an announcement; Beto confirms it from the card.
    FeedNuevaPublicacionDatos com;
    com.tipo = QStringLiteral("comunicado");
    com.texto = QStringLiteral("Inventario el viernes");
    a.modelo->store().crearPublicacion(com, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Inventario el viernes")).isEmpty(); }));
    const QString comunicado = idDe(b, QStringLiteral("Inventario el viernes"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(comunicado) >= 0; }));
    EXPECT_TRUE(b.pantalla->subtitulo()->text().endsWith(QStringLiteral(" · 1 sin confirmar")));
    ASSERT_TRUE(clic(b, comunicado, ZonaPost::confirmar));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = a.modelo->store().porId(comunicado);
        return p && p->lecturas.contains(beto);
    }));

    // Ana recognises Beto from the sheet; Beto may not congratulate himself, Ana does.
    a.modelo->ponerReconociendo(true);
    QDialog *recon = hoja<QDialog>(a);
    ASSERT_TRUE(recon);
    // She may name the employee of the month: the crown is offered, and clicked it names Beto too.
    auto *personas = recon->findChild<QListWidget *>(QStringLiteral("personas"));
    ASSERT_TRUE(personas);
    ASSERT_EQ(personas->count(), 1);   // everybody but her
    ASSERT_EQ(personas->item(0)->data(Qt::UserRole).toString(), beto);
    QTest::mouseClick(personas->viewport(), Qt::LeftButton, {}, personas->visualItemRect(personas->item(0)).center());
    auto *corona = recon->findChild<QAbstractButton *>(QStringLiteral("tipoEmpleadoMes"));
    ASSERT_TRUE(corona);
    QTest::mouseClick(corona, Qt::LeftButton);
    QTest::keyClicks(recon->findChild<QPlainTextEdit *>(QStringLiteral("mensaje")), QStringLiteral("Gracias por cubrirme"));
    QTest::mouseClick(recon->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().empleadoDelMes() && b.modelo->directorio().empleadoDelMes()->id == beto; }));
    EXPECT_EQ(b.modelo->directorio().empleadoDelMes()->razonEmpleado, QStringLiteral("Gracias por cubrirme"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Gracias por cubrirme")).isEmpty(); }));
    const QString recId = idDe(b, QStringLiteral("Gracias por cubrirme"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(recId) >= 0 && a.pantalla->filas()->filaDe(recId) >= 0; }));
    {
        const int fila = b.pantalla->filas()->filaDe(recId);
        const DisenoTarjetaPost &d = b.pantalla->delegado()->diseno(b.pantalla->filas()->filas().at(fila),
                                                                    b.pantalla->lista()->viewport()->width(), false);
        ASSERT_TRUE(d.zona(ZonaPost::felicitar));
        EXPECT_FALSE(d.zona(ZonaPost::felicitar)->activa);
        EXPECT_EQ(d.zona(ZonaPost::felicitar)->ayuda, QStringLiteral("No puedes felicitarte a ti mismo"));
    }
    ASSERT_TRUE(clic(a, recId, ZonaPost::felicitar));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->felicitaciones().quienes(QStringLiteral("recon-") + recId).contains(ana); }));
    ASSERT_TRUE(esperarQue([&] {
        const int fila = b.pantalla->filas()->filaDe(recId);
        const DisenoTarjetaPost &d = b.pantalla->delegado()->diseno(b.pantalla->filas()->filas().at(fila),
                                                                    b.pantalla->lista()->viewport()->width(), false);
        return d.textos.contains(QStringLiteral("1 felicitación"));
    }));

    // Ana (an administrator) pins her post from its menu; then edits it.
    QMenu *menu = a.pantalla->menuDe(fondo, a.pantalla);
    ASSERT_TRUE(menu);
    QAction *fijar = menu->findChild<QAction *>(QStringLiteral("fijar"));
    ASSERT_TRUE(fijar);
    fijar->trigger();
    delete menu;
    ASSERT_TRUE(esperarQue([&] { return campo(post(fondo.toStdString()), "fijada") == Value(true); }));
    ASSERT_TRUE(esperarQue([&] {
        const int fila = b.pantalla->filas()->filaDe(fondo);
        return fila >= 0 && b.pantalla->filas()->filas().value(3).id == fondo;   // pinned first, after the three top rows
    }));
    a.pantalla->elegirDelMenu(fondo, QStringLiteral("editar"));
    QDialog *editar = hoja<QDialog>(a);
    ASSERT_TRUE(editar);
    auto *campoEdit = editar->findChild<QPlainTextEdit *>(QStringLiteral("texto"));
    EXPECT_EQ(campoEdit->toPlainText(), QStringLiteral("¡Abrimos el lunes!"));
    campoEdit->selectAll();
    QTest::keyClicks(campoEdit, QStringLiteral("¡Abrimos el martes!"));
    QTest::mouseClick(editar->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("¡Abrimos el martes!")).isEmpty(); }));
    EXPECT_FALSE(a.modelo->editandoFeed());

    capturarPng(a.ventana.get(), "feed_muro_ana_claro");
    capturarPng(b.ventana.get(), "feed_muro_beto_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(a.ventana.get(), "feed_muro_ana_oscuro");
    capturarPng(b.ventana.get(), "feed_muro_beto_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Ana deletes the announcement from its menu: a confirmation first, then it goes.
    a.pantalla->elegirDelMenu(comunicado, QStringLiteral("eliminar"));
    auto *confirmar = qobject_cast<QMessageBox *>(hoja<QDialog>(a));
    ASSERT_TRUE(confirmar);
    EXPECT_EQ(confirmar->text(), QStringLiteral("¿Eliminar publicación?"));
    EXPECT_EQ(confirmar->informativeText(), QStringLiteral("Esta acción no se puede deshacer. También se borran sus comentarios."));
    for (QAbstractButton *boton : confirmar->buttons())
        if (boton->text() == QStringLiteral("Eliminar"))
            boton->click();
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->borrando() && !e.leer(post(comunicado.toStdString())); }));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(comunicado) < 0; }));

    // Beto blocks Ana from her post's menu: confirmed, her posts leave his wall, the notice says so.
    b.pantalla->elegirDelMenu(fondo, QStringLiteral("bloquear"));
    auto *bloquear = qobject_cast<QMessageBox *>(hoja<QDialog>(b));
    ASSERT_TRUE(bloquear);
    EXPECT_EQ(bloquear->text(), QStringLiteral("¿Bloquear a Ana Ruiz?"));
    for (QAbstractButton *boton : bloquear->buttons())
        if (boton->text() == QStringLiteral("Bloquear"))
            boton->click();
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(fondo) < 0; }));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->aviso()->isVisible(); }));
    EXPECT_EQ(b.pantalla->findChild<QLabel *>(QStringLiteral("textoAviso"))->text(), QStringLiteral("Bloqueaste a Ana Ruiz"));
}

TEST_F(PantallaMuro, UnaHistoriaSePublicaYSeVe)
{
    // Ana writes a text story from the sheet; Beto's bar shows her ring and opens it.
    a.modelo->ponerNuevaHistoria(true);
    QDialog *nueva = hoja<QDialog>(a);
    ASSERT_TRUE(nueva);
    nueva->findChild<QPlainTextEdit *>(QStringLiteral("texto"))->insertPlainText(QStringLiteral("Café gratis hoy"));
    QTest::mouseClick(nueva->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    FeedHistoriasBarra *barra = b.pantalla->findChild<FeedHistoriasBarra *>();
    ASSERT_TRUE(barra);
    ASSERT_TRUE(esperarQue([&] { return barra->historias()->grupos().size() == 1; }));
    EXPECT_EQ(barra->historias()->leyenda(barra->historias()->grupos().first()), QStringLiteral("Ana"));
    barra->elegir(1);
    EXPECT_EQ(b.modelo->selHistoria(), ana);
    QDialog *visor = hoja<QDialog>(b);
    ASSERT_TRUE(visor);
    EXPECT_EQ(visor->objectName(), QStringLiteral("hojaHistorias"));
    EXPECT_EQ(visor->findChild<QLabel *>(QStringLiteral("textoHistoria"))->text(), QStringLiteral("Café gratis hoy"));
    ASSERT_TRUE(esperarQue([&] {
        const QList<FeedGrupoHistorias> &g = b.modelo->historias().grupos();
        return !g.isEmpty() && g.first().todasVistas;
    }));
    capturarPng(visor, "feed_historia_visor");
    QTest::keyClick(visor, Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->selHistoria(); }));
}

// The story viewer's footer: somebody else's story shows how many saw it and "Más" (report the
// story, block its author); the author's own shows "n vistas" with who saw it and "Eliminar",
// which after "¿Eliminar esta historia?" takes it away for everybody. Before, the viewer only paged.
TEST_F(PantallaMuro, LaHistoriaSeReportaSeBloqueaYSuAutoraLaBorra)
{
    a.modelo->historias().crearTexto(QStringLiteral("Reunión a las 9"), 0xFF2BAE66, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->historias().grupos().size() == 1; }));
    b.modelo->ponerSelHistoria(ana);
    QDialog *visor = hoja<QDialog>(b);
    ASSERT_TRUE(visor);
    ASSERT_TRUE(esperarQue([&] {
        const QList<FeedGrupoHistorias> &g = a.modelo->historias().grupos();
        return !g.isEmpty() && g.first().historias.value(0).vistas.contains(beto);
    }));
    auto *mas = visor->findChild<QToolButton *>(QStringLiteral("masHistoria"));
    auto *cuenta = visor->findChild<QLabel *>(QStringLiteral("cuentaVistas"));
    ASSERT_TRUE(mas && cuenta);
    ASSERT_TRUE(esperarQue([&] { return cuenta->text() == QStringLiteral("1"); }));
    EXPECT_EQ(cuenta->toolTip(), QStringLiteral("1 personas la vieron"));
    auto *ojo = visor->findChild<QLabel *>(QStringLiteral("ojoVistas"));   // the count beside the eye
    ASSERT_TRUE(ojo);
    EXPECT_FALSE(ojo->isHidden());
    EXPECT_FALSE(ojo->pixmap().isNull());
    EXPECT_FALSE(mas->isHidden());
    EXPECT_EQ(visor->findChild<QLabel *>(QStringLiteral("autorHistoria"))->text(), QStringLiteral("Ana Ruiz"));
    EXPECT_TRUE(visor->findChild<QPushButton *>(QStringLiteral("eliminarHistoria"))->isHidden());
    EXPECT_TRUE(visor->findChild<QToolButton *>(QStringLiteral("vistasHistoria"))->isHidden());
    EXPECT_TRUE(visor->findChild<QLabel *>(QStringLiteral("expiraHistoria"))->text().startsWith(QStringLiteral("Expira ")));
    emit mas->menu()->aboutToShow();
    QStringList entradas;
    for (QAction *x : mas->menu()->actions())
        entradas << x->text();
    EXPECT_EQ(entradas, (QStringList{"Reportar historia", "Bloquear a Ana Ruiz"}));
    // Reporting: the sheet, a reason, "Enviar": the company's reports get one for the story.
    mas->menu()->findChild<QAction *>(QStringLiteral("reportarHistoria"))->trigger();
    QDialog *reporte = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (reporte = visor->findChild<QDialog *>(QStringLiteral("hojaReportarHistoria"))) != nullptr; }));
    QRadioButton *spam = reporte->findChild<QRadioButton *>(QStringLiteral("motivo.spam"));
    ASSERT_TRUE(spam);
    ASSERT_TRUE(esperarQue([&] { return spam->isVisible() && spam->width() > 0; }));
    // On its indicator (a radio button takes clicks on its circle and text only).
    QTest::mouseClick(spam, Qt::LeftButton, {}, QPoint(8, spam->height() / 2));
    ASSERT_TRUE(spam->isChecked());
    ASSERT_TRUE(reporte->findChild<QPushButton *>(QStringLiteral("principal"))->isEnabled());
    QTest::mouseClick(reporte->findChild<QPushButton *>(QStringLiteral("principal")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
        return r.ok() && r->size() == 1 && *r->documents().front().data().get("tipo") == db::Value("historia");
    }));
    // Blocking asks first.
    emit mas->menu()->aboutToShow();
    mas->menu()->findChild<QAction *>(QStringLiteral("bloquearAutor"))->trigger();
    auto *bloqueo = visor->findChild<QMessageBox *>(QStringLiteral("confirmarBloqueo"));
    ASSERT_TRUE(bloqueo);
    EXPECT_EQ(bloqueo->text(), QStringLiteral("¿Bloquear a Ana Ruiz?"));
    bloqueo->reject();
    visor->reject();
    girar(30);

    // The author: who saw it, and "Eliminar" after the question.
    a.modelo->ponerSelHistoria(ana);
    QDialog *suyo = hoja<QDialog>(a);
    ASSERT_TRUE(suyo);
    auto *vistas = suyo->findChild<QToolButton *>(QStringLiteral("vistasHistoria"));
    ASSERT_TRUE(vistas);
    EXPECT_EQ(vistas->text(), QStringLiteral("1 vista"));
    EXPECT_EQ(suyo->findChild<QLabel *>(QStringLiteral("autorHistoria"))->text(), QStringLiteral("Tu historia"));
    EXPECT_TRUE(suyo->findChild<QToolButton *>(QStringLiteral("masHistoria"))->isHidden());
    EXPECT_TRUE(suyo->findChild<QLabel *>(QStringLiteral("ojoVistas"))->isHidden());
    emit vistas->menu()->aboutToShow();
    QStringList quienes;
    for (QAction *x : vistas->menu()->actions())
        if (!x->isSeparator())
            quienes << x->text();
    EXPECT_EQ(quienes, QStringList{"Beto Gil"});
    // Each viewer with his avatar, drawn in colour though the entry does nothing.
    for (QAction *x : vistas->menu()->actions())
        if (!x->isSeparator() && x->text() == "Beto Gil") {
            EXPECT_FALSE(x->icon().pixmap(24, 24, QIcon::Disabled).isNull());
        }
    vistas->menu()->adjustSize();
    capturarPng(vistas->menu(), "feed_historia_la_vieron");
    capturarPng(suyo, "feed_historia_propia");
    QTest::mouseClick(suyo->findChild<QPushButton *>(QStringLiteral("eliminarHistoria")), Qt::LeftButton);
    auto *borrar = suyo->findChild<QMessageBox *>(QStringLiteral("confirmarBorradoHistoria"));
    ASSERT_TRUE(borrar);
    EXPECT_EQ(borrar->informativeText(), QStringLiteral("Desaparecerá para todos de inmediato."));
    for (QAbstractButton *boton : borrar->buttons())
        if (boton->text() == QStringLiteral("Eliminar"))
            boton->click();
    ASSERT_TRUE(esperarQue([&] { return a.modelo->historias().grupos().isEmpty() && b.modelo->historias().grupos().isEmpty(); }));
    EXPECT_EQ(suyo->findChild<QLabel *>(QStringLiteral("autorHistoria"))->text(), QStringLiteral("Selecciona una historia"));
}

TEST(ListaMuro, CambiosSinReiniciar)
{
    // A new post on top is one inserted row; a changed post one changed row; never a reset.
    db::Database *nadie = nullptr;
    Q_UNUSED(nadie);
    auto p = [](const char *id) { return std::make_shared<const FeedPost>(unPost(QString::fromLatin1(id))); };
    QList<FilaMuro> filas;
    for (const char *id : {"c", "b", "a"})
        filas.append({FilaMuro::Tipo::post, QString::fromLatin1(id), p(id)});
    EntornoServicio e;
    FeedModelo modelo(*e.db);
    ListaMuroModelo lista(modelo);
    lista.aplicar(filas);
    EXPECT_EQ(lista.reinicios(), 1);
    QSignalSpy insertadas(&lista, &QAbstractItemModel::rowsInserted);
    QSignalSpy quitadas(&lista, &QAbstractItemModel::rowsRemoved);
    QSignalSpy cambiadas(&lista, &QAbstractItemModel::dataChanged);
    filas.prepend({FilaMuro::Tipo::post, QStringLiteral("d"), p("d")});
    filas[2].post = p("b");   // b delivered again
    lista.aplicar(filas);
    EXPECT_EQ(insertadas.size(), 1);
    EXPECT_EQ(insertadas.first().at(1).toInt(), 0);
    EXPECT_EQ(quitadas.size(), 0);
    EXPECT_EQ(cambiadas.size(), 1);
    filas.removeAt(1);
    lista.aplicar(filas);
    EXPECT_EQ(quitadas.size(), 1);
    EXPECT_EQ(lista.reinicios(), 1);
    EXPECT_EQ(lista.filaDe(QStringLiteral("b")), 1);
}

TEST_F(PantallaMuro, UnaPulsacionLargaHundeLaTarjetaYAbreSuMenu)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Hoy hay churros");
    a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Hoy hay churros")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Hoy hay churros"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(id) >= 0; }));
    const QModelIndex i = b.pantalla->filas()->index(b.pantalla->filas()->filaDe(id));
    QListView *lista = b.pantalla->lista();
    lista->scrollTo(i);
    const QRect r = lista->visualRect(i);
    const DisenoTarjetaPost &dis = b.pantalla->delegado()->diseno(b.pantalla->filas()->filas().at(i.row()), r.width(), false);
    // A point of the card that is no button: the caption's left edge.
    const QPoint punto = r.topLeft() + QPoint(int(dis.tarjeta.left()) + 4, int(dis.tarjeta.center().y()));
    ASSERT_TRUE(dis.zonaEn(punto - r.topLeft()));
    EXPECT_EQ(dis.zonaEn(punto - r.topLeft())->tipo, ZonaPost::abrir);
    QTest::mousePress(lista->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(b.pantalla->delegado()->hundido(), id);
    TaMenuPopover *pop = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TaMenuPopover *>(w); p && p->objectName() == QStringLiteral("popoverPublicacion") && p->isVisible())
                pop = p;
        return pop != nullptr;
    }));
    EXPECT_TRUE(b.pantalla->delegado()->hundido().isEmpty());
    EXPECT_GE(pop->filas().size(), 10);
    pop->close();
    QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, punto);
    // A short click on the same place selects the post instead.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(b.modelo->selId(), id);
}

TEST_F(PantallaMuro, UnaTarjetaCortadaSeAbreSinQueElMuroSeMueva)
{
    for (int i = 0; i < 6; ++i) {
        FeedNuevaPublicacionDatos d;
        d.texto = QStringLiteral("Aviso número %1").arg(i);
        a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    }
    // All six on the wall, in their places, before any row is measured.
    ASSERT_TRUE(esperarQue([&] {
        for (int i = 0; i < 6; ++i)
            if (a.pantalla->filas()->filaDe(idDe(a, QStringLiteral("Aviso número %1").arg(i))) < 0)
                return false;
        return true;
    }));
    girar(100);
    QListView *lista = a.pantalla->lista();
    const QString id = idDe(a, QStringLiteral("Aviso número 2"));
    const QModelIndex i = a.pantalla->filas()->index(a.pantalla->filas()->filaDe(id));
    // The card cut by the wall's lower edge, 40 points of it out of view.
    lista->scrollTo(i, QAbstractItemView::PositionAtBottom);
    girar(50);
    lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->value() - 40);
    girar(50);
    const QRect r = lista->visualRect(i);
    ASSERT_GT(r.bottom(), lista->viewport()->height());
    ASSERT_LT(r.top(), lista->viewport()->height() - 40);
    const DisenoTarjetaPost &dis = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(i.row()), r.width(), false);
    QPoint punto;
    for (int y = 0; r.top() + y < lista->viewport()->height() && punto.isNull(); ++y)
        if (const ZonaTarjeta *z = dis.zonaEn(QPointF(dis.tarjeta.left() + 4, y)); z && z->tipo == ZonaPost::abrir)
            punto = r.topLeft() + QPoint(int(dis.tarjeta.left()) + 4, y);
    ASSERT_FALSE(punto.isNull());
    const int antes = lista->verticalScrollBar()->value();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(a.modelo->selId(), id);
    girar(QApplication::doubleClickInterval() + 300);
    EXPECT_EQ(lista->verticalScrollBar()->value(), antes) << "the wall moved under the pointer";
    EXPECT_EQ(lista->visualRect(i), r);

    // The keyboard's current card comes into view.
    lista->setFocus();
    const QModelIndex abajo = a.pantalla->filas()->index(i.row() + 1);
    ASSERT_TRUE(abajo.isValid());
    QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_EQ(lista->currentIndex(), abajo);
    EXPECT_GT(lista->verticalScrollBar()->value(), antes);
    EXPECT_LE(lista->visualRect(abajo).bottom(), lista->viewport()->height());
}

TEST_F(PantallaMuro, VacioChipDeFiltrosYPaginasDelMuro)
{
    // No posts: the empty wall invites to publish; no chip row.
    VacioMuro *vacio = b.pantalla->findChild<VacioMuro *>();
    ChipFiltroMuro *chip = b.pantalla->findChild<ChipFiltroMuro *>();
    ASSERT_TRUE(vacio && chip);
    EXPECT_EQ(vacio->vista()->titulo(), QStringLiteral("Aún no hay publicaciones"));
    EXPECT_TRUE(vacio->boton()->isEnabled());
    EXPECT_LT(b.pantalla->filas()->filaDe(QStringLiteral("#chip")), 0);
    QTest::mouseClick(vacio->boton(), Qt::LeftButton);
    EXPECT_TRUE(b.modelo->creando());
    b.modelo->ponerCreando(false);
    QTimer::singleShot(0, [&] {
        if (b.pantalla->hojaAbierta())
            b.pantalla->hojaAbierta()->reject();
    });
    girar(50);

    // The saved filter: its own empty state and one pill; "Ver todo el feed" goes back.
    b.modelo->ponerFiltro(FeedFiltro::guardados);
    EXPECT_EQ(vacio->vista()->titulo(), QStringLiteral("No tienes publicaciones guardadas"));
    EXPECT_EQ(chip->pastillas(), QStringList{QStringLiteral("Guardados")});
    EXPECT_GE(b.pantalla->filas()->filaDe(QStringLiteral("#chip")), 0);
    QTest::mouseClick(vacio->boton(), Qt::LeftButton);
    EXPECT_EQ(b.modelo->filtro(), FeedFiltro::todo);
    EXPECT_LT(b.pantalla->filas()->filaDe(QStringLiteral("#chip")), 0);
    // Order and search: two pills, the search's spaces kept; the search decides the empty state.
    b.modelo->ponerOrden(FeedOrden::comentadas);
    b.modelo->ponerBusqueda(QStringLiteral("  pan "));
    EXPECT_EQ(chip->pastillas(), (QStringList{QStringLiteral("Más comentadas"), QStringLiteral("“  pan ”")}));
    EXPECT_EQ(chip->cuenta()->text(), QStringLiteral("0 publicaciones"));
    EXPECT_EQ(vacio->vista()->titulo(), QStringLiteral("Sin resultados para “  pan ”"));
    // Spaces only are no search: no chip, but the empty state still names them.
    b.modelo->ponerOrden(FeedOrden::recientes);
    b.modelo->ponerBusqueda(QStringLiteral("   "));
    EXPECT_LT(b.pantalla->filas()->filaDe(QStringLiteral("#chip")), 0);
    b.modelo->ponerBusqueda(QString());
    girar(30);
    EXPECT_TRUE(vacio->isVisible());
    EXPECT_TRUE(b.pantalla->findChild<FeedComposerTrigger *>()->isVisible());   // back after the search
    capturarPng(b.ventana.get(), "feed_muro_vacio");

    // 110 posts: the wall shows 25, and scrolling to its end pages back through all of them.
    for (int i = 0; i < 110; ++i)
        ASSERT_TRUE(e.escribir(post("m" + std::to_string(100 + i)),
                               Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                           {"contenido", Value("Pan número " + std::to_string(i))},
                                           {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(QStringLiteral("#mas")) >= 0; }));
    EXPECT_EQ(b.modelo->filtrados().size(), 25);
    EXPECT_LT(b.pantalla->filas()->filaDe(QStringLiteral("#vacio")), 0);
    for (int vuelta = 0; vuelta < 8 && b.modelo->filtrados().size() < 110; ++vuelta) {
        b.pantalla->lista()->scrollToBottom();
        esperarQue([&] { return !b.modelo->store().cargandoMas() && b.modelo->filtrados().size() >= 25 * (vuelta + 2); });
    }
    EXPECT_EQ(b.modelo->filtrados().size(), 110);
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(QStringLiteral("#mas")) < 0; }));
    // Asked to show a post: the list scrolls it to the top and forgets the request.
    b.modelo->ponerIrA(QStringLiteral("m209"));
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->irA(); }));
    const QRect r = b.pantalla->lista()->visualRect(b.pantalla->filas()->index(b.pantalla->filas()->filaDe(QStringLiteral("m209"))));
    EXPECT_LE(std::abs(r.top()), 2);
}

TEST(FeedCampoBusqueda, TomaElFocoUnaVezAlAparecerSiSeLePide)
{
    QWidget ventana;
    auto *v = new QVBoxLayout(&ventana);
    auto *otro = new QLineEdit(&ventana);
    auto *con = new FeedCampoBusqueda(QStringLiteral("Buscar chats"), true, &ventana);
    auto *sin = new FeedCampoBusqueda(QStringLiteral("Buscar"), false, &ventana);
    v->addWidget(otro);
    v->addWidget(con);
    v->addWidget(sin);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    otro->setFocus();
    ASSERT_TRUE(esperarQue([&] { return con->hasFocus(); }));
    EXPECT_EQ(con->placeholderText(), QStringLiteral("Buscar chats"));
    EXPECT_TRUE(con->isClearButtonEnabled());
    // Every keystroke is reported, not only Return; shown again, it leaves the focus alone.
    QSignalSpy editado(con, &QLineEdit::textEdited);
    QTest::keyClicks(con, QStringLiteral("ana"));
    EXPECT_EQ(editado.size(), 3);
    otro->setFocus();
    con->hide();
    con->show();
    girar(20);
    EXPECT_TRUE(otro->hasFocus());
    EXPECT_FALSE(sin->hasFocus());
}

// The create menu's keys answer from the wall's first showing, before any create menu was
// opened, from wherever the focus is in the window; an entry the member's position may not use
// takes no key. Before, Ctrl+Mayús+R and Ctrl+Mayús+H did nothing until the menu had been built.
TEST_F(PantallaMuro, LasTeclasDeCrearValenDesdeElPrincipio)
{
    // Beto's position may not recognise colleagues; stories stay allowed.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"base", Value::map({{"reconocer", Value(false)}})}})));
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->permisos().puedo(FeedPermiso::reconocer); }));
    struct Caso {
        const char *nombre;
        PantallaMuro::Lado *lado;
        Qt::Key tecla;
        bool reconoce, historia;
    };
    const Caso casos[] = {
        {"Ana reconoce", &a, Qt::Key_R, true, false},
        {"Ana, nueva historia", &a, Qt::Key_H, false, true},
        {"Beto no puede reconocer", &b, Qt::Key_R, false, false},
        {"Beto, nueva historia", &b, Qt::Key_H, false, true},
    };
    for (const Caso &c : casos) {
        Lado &l = *c.lado;
        l.ventana->activateWindow();
        QApplication::setActiveWindow(l.ventana.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(l.ventana.get())) << c.nombre;
        l.pantalla->lista()->setFocus();
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : l.ventana.get();
        QTest::keyClick(foco, c.tecla, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(l.modelo->reconociendo(), c.reconoce) << c.nombre;
        EXPECT_EQ(l.modelo->nuevaHistoria(), c.historia) << c.nombre;
        if (c.reconoce || c.historia) {
            QDialog *h = hoja<QDialog>(l);
            ASSERT_TRUE(h) << c.nombre;
            if (c.historia && c.lado == &b)
                capturarPng(h, "feed_crear_historia_por_teclas");
            h->reject();
            ASSERT_TRUE(esperarQue([&] {
                return !l.modelo->reconociendo() && !l.modelo->nuevaHistoria() && !l.pantalla->hojaAbierta();
            })) << c.nombre;
        }
    }
    // The menu shows the same entries with their keys, greyed out where the position says no.
    QMenu *menu = b.pantalla->menuCrear(b.pantalla);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    EXPECT_FALSE(menu->actions().at(1)->isEnabled());
    EXPECT_EQ(menu->actions().at(1)->toolTip(), QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador."));
    EXPECT_EQ(menu->actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    EXPECT_TRUE(menu->actions().at(2)->isEnabled());
    delete menu;
}

// "Tu historia" names one bubble of the stories bar: once the member has a story, her own ring
// carries it and the new-story bubble reads "Añadir"; a colleague still sees "Tu historia" on
// his new-story bubble and her first name on her ring. Both bubbles answer a click as painted.
// Before, the author saw "Tu historia" twice (the new-story bubble and her ring).
TEST_F(PantallaMuro, TuHistoriaSeLeeUnaVezEnLaBarra)
{
    FeedHistoriasBarra *barraAna = a.pantalla->findChild<FeedHistoriasBarra *>();
    FeedHistoriasBarra *barraBeto = b.pantalla->findChild<FeedHistoriasBarra *>();
    ASSERT_TRUE(barraAna && barraBeto);
    EXPECT_EQ(barraAna->historias()->leyendaFila(0), QStringLiteral("Tu historia"));   // no story of hers yet
    a.modelo->historias().crearTexto(QStringLiteral("Reunión a las 9"), 0xFF2BAE66, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] {
        return barraAna->historias()->grupos().size() == 1 && barraBeto->historias()->grupos().size() == 1;
    }));
    const auto leyendas = [](FeedHistoriasBarra *barra) {
        QStringList r;
        for (int fila = 0; fila < barra->historias()->rowCount(); ++fila)
            r << barra->historias()->leyendaFila(fila);
        return r;
    };
    EXPECT_EQ(leyendas(barraAna), (QStringList{QStringLiteral("Añadir"), QStringLiteral("Tu historia")}));
    EXPECT_EQ(leyendas(barraBeto), (QStringList{QStringLiteral("Tu historia"), QStringLiteral("Ana")}));
    barraAna->update();
    girar(30);
    capturarPng(barraAna, "feed_barra_historias_autora");
    capturarOscuro(barraAna, QStringLiteral("feed_barra_historias_autora"));

    // A click on the painted "Añadir" starts a new story; one on her ring opens hers.
    QTest::mouseClick(barraAna->viewport(), Qt::LeftButton, {}, barraAna->visualRect(barraAna->model()->index(0, 0)).center());
    EXPECT_TRUE(a.modelo->nuevaHistoria());
    QDialog *nueva = hoja<QDialog>(a);
    ASSERT_TRUE(nueva);
    nueva->reject();
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->nuevaHistoria() && !a.pantalla->hojaAbierta(); }));
    QTest::mouseClick(barraAna->viewport(), Qt::LeftButton, {}, barraAna->visualRect(barraAna->model()->index(1, 0)).center());
    EXPECT_EQ(a.modelo->selHistoria(), ana);
}

// The floating "+" stands in a strip of its own under the wall list: at the top, in the middle
// and at the end of a long wall no card's painted rectangle reaches it, and at the end the last
// card shows whole above it. A click on it opens the create menu. Before, the button sat over
// the bottom right corner of whatever card was behind it.
TEST_F(PantallaMuro, ElMasFlotanteNoTapaNingunaTarjeta)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(e.escribir(post("f" + std::to_string(100 + i)),
                               Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                           {"contenido", Value("Aviso número " + std::to_string(i) + " con texto de sobra para ocupar el ancho de la tarjeta entera")},
                                           {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->filtrados().size() == 12; }));
    QListView *lista = b.pantalla->lista();
    TaBotonGlass *mas = b.pantalla->botonFlotante();
    ASSERT_TRUE(mas->isVisible());
    // The strip is the wall list's own: the stories bar inside its rows shows its bubbles whole.
    girar(30);
    auto *barra = b.pantalla->findChild<QListView *>(QStringLiteral("barraHistorias"));
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->viewport()->rect().contains(barra->visualRect(barra->model()->index(0, 0))))
        << "the stories bar's first bubble is cut";
    const auto tapadas = [&] {
        girar(30);
        const QRect boton(lista->viewport()->mapFrom(b.pantalla, mas->geometry().topLeft()), mas->size());
        QStringList r;
        for (int fila = 0; fila < b.pantalla->filas()->rowCount(); ++fila) {
            const QRect tarjeta = lista->visualRect(b.pantalla->filas()->index(fila)) & lista->viewport()->rect();
            if (tarjeta.intersects(boton))
                r << b.pantalla->filas()->filas().at(fila).id;
        }
        return r;
    };
    EXPECT_EQ(tapadas(), QStringList()) << "arriba";
    lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(tapadas(), QStringList()) << "en medio";
    lista->scrollToBottom();
    EXPECT_EQ(tapadas(), QStringList()) << "al final";
    const int ultima = b.pantalla->filas()->rowCount() - 1;
    const QRect r = lista->visualRect(b.pantalla->filas()->index(ultima));
    EXPECT_LE(lista->viewport()->mapTo(b.pantalla, r.bottomLeft()).y(), mas->geometry().top());
    capturarPng(b.ventana.get(), "feed_mas_flotante_al_final");
    capturarOscuro(b.ventana.get(), QStringLiteral("feed_mas_flotante_al_final"));

    // The button still opens the create menu.
    QTest::mouseClick(mas, Qt::LeftButton);
    girar(30);
    QPointer<QMenu> menu;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Nueva publicación"));
    menu->close();
}

// A card's time is written as a chat writes a message's time, in the locale's short form: a
// post of 5:37 today reads "Hoy a las 5:37", one of 17:04 yesterday "Ayer a las 17:04", never
// "a.m." or "p.m.". Before, the card read "Hoy a las 5:37 a.m." beside chats reading "5:04".
TEST(TarjetaPost, LaHoraComoEnLosChats)
{
    const QDate hoy = QDate::currentDate();
    const struct { QDateTime ts; const char *dia; } casos[] = {
        {QDateTime(hoy, QTime(5, 37)), "Hoy a las "},
        {QDateTime(hoy.addDays(-1), QTime(17, 4)), "Ayer a las "},
    };
    for (const auto &c : casos) {
        const DisenoTarjetaPost d = DisenoPost::disenar(unPost(QStringLiteral("t"), [&](FeedPost &x) { x.ts = c.ts; }), contexto(), 700);
        const QString esperado = QString::fromUtf8(c.dia) + fmtHoraMensaje(c.ts);
        EXPECT_TRUE(std::any_of(d.textos.begin(), d.textos.end(), [&](const QString &t) { return t.contains(esperado); }))
            << esperado.toStdString() << " en " << d.textos.join(QStringLiteral(" | ")).toStdString();
        for (const QString &t : d.textos)
            EXPECT_FALSE(t.contains(QStringLiteral("a.m.")) || t.contains(QStringLiteral("p.m."))) << t.toStdString();
    }
}

// The stories sheet is headed "Historias" with how to use it, a divider above and below the
// viewer and "Cerrar" alone in the footer; the arrows page as the header says, and "Cerrar"
// and Esc close it alike. Before, the sheet began with the author's name and had no header.
TEST_F(PantallaMuro, LaHojaDeHistoriasTieneSuCabecera)
{
    const auto cuantas = [&] {
        const QList<FeedGrupoHistorias> &g = b.modelo->historias().grupos();
        return g.size() == 1 ? int(g.first().historias.size()) : 0;
    };
    a.modelo->historias().crearTexto(QStringLiteral("Primera"), 0xFF2BAE66, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return cuantas() == 1; }));
    girar(20);   // the second a little later: the viewer shows them oldest first
    a.modelo->historias().crearTexto(QStringLiteral("Segunda"), 0xFF7A3FE0, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return cuantas() == 2; }));
    for (const bool conEsc : {false, true}) {
        b.modelo->ponerSelHistoria(ana);
        QDialog *visor = hoja<QDialog>(b);
        ASSERT_TRUE(visor);
        ASSERT_EQ(visor->objectName(), QStringLiteral("hojaHistorias"));
        const auto *titulo = visor->findChild<QLabel *>(QStringLiteral("tituloHoja"));
        const auto *subtitulo = visor->findChild<QLabel *>(QStringLiteral("subtituloHoja"));
        ASSERT_TRUE(titulo && subtitulo);
        EXPECT_EQ(titulo->text(), QStringLiteral("Historias"));
        EXPECT_EQ(subtitulo->text(), QStringLiteral("Duran 24 horas. Usa ← y → para pasar."));
        const QList<TaSeparador *> divisores = visor->findChildren<TaSeparador *>();
        ASSERT_EQ(divisores.size(), 2);
        auto *texto = visor->findChild<QLabel *>(QStringLiteral("textoHistoria"));
        auto *cerrar = visor->findChild<QPushButton *>(QStringLiteral("cerrar"));
        ASSERT_TRUE(texto && cerrar);
        girar(30);
        // Top to bottom: header, divider, the story, divider, "Cerrar".
        const auto y = [&](QWidget *w) { return w->mapTo(visor, QPoint(0, 0)).y(); };
        EXPECT_LT(y(const_cast<QLabel *>(subtitulo)), y(divisores.at(0)));
        EXPECT_LT(y(divisores.at(0)), y(texto));
        EXPECT_LT(y(texto), y(divisores.at(1)));
        EXPECT_LT(y(divisores.at(1)), y(cerrar));
        EXPECT_EQ(texto->text(), QStringLiteral("Primera"));
        QTest::keyClick(visor, Qt::Key_Right);
        EXPECT_EQ(texto->text(), QStringLiteral("Segunda"));
        if (!conEsc) {
            capturarPng(visor, "feed_hoja_historias");
            capturarOscuro(visor, QStringLiteral("feed_hoja_historias"));
        }
        QTest::keyClick(visor, Qt::Key_Left);
        EXPECT_EQ(texto->text(), QStringLiteral("Primera"));
        if (conEsc)
            QTest::keyClick(visor, Qt::Key_Escape);
        else
            QTest::mouseClick(cerrar, Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return !b.modelo->selHistoria() && !b.pantalla->hojaAbierta(); })) << conEsc;
    }
}

// One report sheet for a chat message, a post and a story: each opens with "Spam o engaño"
// chosen, every reason with its symbol, what is reported shown when it has words and no empty
// line when it has none (a photo), the same footer naming where to block. "Enviar" untouched
// reports the post as spam. Before, the post's sheet chose nothing, showed no symbols and kept
// an empty line where a photo's text would be.
TEST_F(PantallaMuro, UnaSolaHojaDeReporte)
{
    ASSERT_TRUE(e.escribir(post("r1"), Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                                   {"contenido", Value("Oferta: gana dinero rápido")},
                                                   {"ts", Value(db::Timestamp{1700000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Oferta: gana dinero rápido")).isEmpty(); }));
    const FeedPostPtr conTexto = b.modelo->store().posts().first();
    FeedPost soloFoto = *conTexto;
    soloFoto.contenido.clear();
    Mensaje m;
    m.id = QStringLiteral("m1");
    m.texto = QStringLiteral("Compra aquí");
    m.autorUid = ana;
    m.autorNombre = QStringLiteral("Ana Ruiz");
    FeedHistoria historia;
    historia.id = QStringLiteral("h1");
    historia.autorUid = ana;
    historia.autorReal = QStringLiteral("Ana Ruiz");
    historia.texto = QStringLiteral("Sorteo falso");
    const QString pieMensaje = QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el menú del mensaje.");
    const QString piePost = QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el menú de la publicación.");
    const QString pieHistoria = QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el menú de la historia.");
    struct Caso {
        const char *nombre;
        std::function<QDialog *()> abrir;
        QString cabecera, contenido, pie;
        bool enviar;   // else "Cancelar"
    };
    const Caso casos[] = {
        {"mensaje", [&] { return new HojaReportar(m, DatosReporte{}, nullptr, nullptr, {}, b.ventana.get()); },
         QStringLiteral("Mensaje de Ana Ruiz"), QStringLiteral("Compra aquí"), pieMensaje, true},
        {"publicación", [&] { return HojasMuro::reportar(*b.modelo, *conTexto, b.ventana.get()); },
         QStringLiteral("Publicación de Ana Ruiz"), QStringLiteral("Oferta: gana dinero rápido"), piePost, true},
        {"foto sin texto", [&] { return HojasMuro::reportar(*b.modelo, soloFoto, b.ventana.get()); },
         QStringLiteral("Publicación de Ana Ruiz"), QString(), piePost, false},
        {"historia", [&] { return HojasMuro::reportarHistoria(*b.modelo, historia, b.ventana.get()); },
         QStringLiteral("Historia de Ana Ruiz"), QStringLiteral("Sorteo falso"), pieHistoria, true},
    };
    for (const Caso &c : casos) {
        qDeleteAll(b.ventana->findChildren<TaAvisoBreve *>());
        QPointer<QDialog> h = c.abrir();
        h->show();
        girar(20);
        auto *hoja = qobject_cast<HojaReportar *>(h);
        ASSERT_TRUE(hoja) << c.nombre;
        EXPECT_EQ(hoja->motivo(), QStringLiteral("spam")) << c.nombre;
        EXPECT_TRUE(hoja->findChild<QRadioButton *>(QStringLiteral("motivo.spam"))->isChecked()) << c.nombre;
        for (QAbstractButton *r : hoja->motivos()->buttons())
            EXPECT_FALSE(r->icon().isNull()) << c.nombre << " " << r->text().toStdString();
        EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("autor"))->text(), c.cabecera) << c.nombre;
        const QLabel *contenido = hoja->findChild<QLabel *>(QStringLiteral("contenido"));
        EXPECT_EQ(contenido ? contenido->text() : QString(), c.contenido) << c.nombre;
        EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("pieReporte"))->text(), c.pie) << c.nombre;
        if (QString::fromUtf8(c.nombre) == QStringLiteral("foto sin texto"))
            capturarPng(hoja, "feed_reportar_foto");
        if (QString::fromUtf8(c.nombre) == QStringLiteral("publicación")) {
            capturarPng(hoja, "feed_reportar_publicacion");
            QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
            ASSERT_TRUE(esperarQue([&] {
                auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
                return r.ok() && r->size() == 1;
            }));
            auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
            EXPECT_EQ(*r->documents().front().data().get("motivo"), db::Value("spam"));
            EXPECT_EQ(*r->documents().front().data().get("tipo"), db::Value("publicacion"));
        }
        // Sending says so over the window for a few seconds; cancelling says nothing.
        if (h && QString::fromUtf8(c.nombre) != QStringLiteral("publicación"))
            QTest::mouseClick(c.enviar ? hoja->botonPrincipal() : hoja->botonCancelar(), Qt::LeftButton);
        girar(20);
        EXPECT_FALSE(h && h->isVisible()) << c.nombre;
        const QList<TaAvisoBreve *> avisos = b.ventana->findChildren<TaAvisoBreve *>();
        ASSERT_EQ(avisos.size(), c.enviar ? 1 : 0) << c.nombre;
        if (c.enviar) {
            EXPECT_EQ(avisos[0]->titulo(), QStringLiteral("Reporte enviado")) << c.nombre;
            EXPECT_EQ(avisos[0]->detalle(), QStringLiteral("Lo revisaremos en menos de 24 horas. Gracias por avisar.")) << c.nombre;
            EXPECT_TRUE(avisos[0]->isVisible()) << c.nombre;
            EXPECT_LE(std::abs(avisos[0]->geometry().center().x() - b.ventana->width() / 2), 1) << c.nombre;
            if (QString::fromUtf8(c.nombre) == QStringLiteral("historia"))
                for (bool oscuro : {false, true}) {
                    TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
                    girar(20);
                    capturarPng(b.ventana.get(), oscuro ? "reporte_enviado_oscuro" : "reporte_enviado_claro");
                }
            TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        }
        if (h)
            delete h.data();
    }
}

// A member who reports without end is refused past the burst: the sheet has closed, so the
// service's sentence replaces "Reporte enviado" over the window, and nothing is stored.
TEST_F(PantallaMuro, UnReporteDeMasLoDiceSobreLaVentana)
{
    ASSERT_TRUE(e.escribir(post("r1"), Value::map({{"autorUid", Value(ana.toStdString())}, {"contenido", Value("Oferta")},
                                                   {"ts", Value(db::Timestamp{1700000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Oferta")).isEmpty(); }));
    const service::Identidad deBeto = service::Identidad::usuario(beto.toStdString());
    for (int i = 0;; ++i) {
        db::Batch lote;
        lote.mutations.push_back(db::Mutation::set(
            db::Path::parse("empresas/e1/reportes/rafaga" + std::to_string(i)).value(),
            Value::map({{"contenidoPath", Value(post("r1"))}, {"reportanteUid", Value(beto.toStdString())}, {"estado", Value("nuevo")}})));
        auto r = e.servicio().confirmarAhora(deBeto, std::move(lote));
        if (!r.ok()) {
            ASSERT_EQ(r.error().code(), db::Code::ResourceExhausted) << r.error().message();
            break;
        }
        ASSERT_LT(i, 1000);
    }
    const std::size_t antes = resultado(dbAna->collection("empresas/e1/reportes").get())->size();
    QPointer<QDialog> h = HojasMuro::reportar(*b.modelo, *b.modelo->store().posts().first(), b.ventana.get());
    h->show();
    girar(20);
    auto *hoja = qobject_cast<HojaReportar *>(h);
    ASSERT_TRUE(hoja);
    QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        const QList<TaAvisoBreve *> l = b.ventana->findChildren<TaAvisoBreve *>();
        return l.size() == 1 && l.front()->titulo() == QStringLiteral("Reporte no enviado");
    }));
    EXPECT_EQ(b.ventana->findChildren<TaAvisoBreve *>().front()->detalle(),
              QStringLiteral("Has enviado demasiados reportes seguidos. Espera un minuto y vuelve a intentarlo."));
    EXPECT_EQ(resultado(dbAna->collection("empresas/e1/reportes").get())->size(), antes);
    if (h)
        delete h.data();
}

// The feed's report sheets say what and whose in their header ("Reportar publicación de Ana
// Ruiz", "Reportar historia de Ana Ruiz"), under it when reports are looked at, and each chosen
// reason's explanation under the reasons; "Enviar reporte" files the reason's id as it stands
// ("contenido sexual", with its blank), and the administrator reads it.
TEST_F(PantallaMuro, ElReporteDelFeedDiceQueDeQuienYPorQue)
{
    ASSERT_TRUE(e.escribir(post("r1"), Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                                   {"contenido", Value("Fotos de la fiesta")},
                                                   {"ts", Value(db::Timestamp{1700000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Fotos de la fiesta")).isEmpty(); }));
    const FeedPostPtr p = b.modelo->store().posts().first();
    FeedHistoria historia;
    historia.id = QStringLiteral("h1");
    historia.autorUid = ana;
    historia.autorReal = QStringLiteral("Ana Ruiz");
    {
        QPointer<QDialog> h = HojasMuro::reportarHistoria(*b.modelo, historia, b.ventana.get());
        auto *cab = h->findChild<FeedCabeceraHoja *>();
        ASSERT_TRUE(cab);
        EXPECT_EQ(cab->titulo()->text(), QStringLiteral("Reportar historia de Ana Ruiz"));
        EXPECT_EQ(cab->icono(), QStringLiteral("flag.fill"));
        delete h.data();
    }
    QPointer<QDialog> h = HojasMuro::reportar(*b.modelo, *p, b.ventana.get());
    h->show();
    girar(20);
    auto *hoja = qobject_cast<HojaReportar *>(h);
    ASSERT_TRUE(hoja);
    auto *cab = hoja->findChild<FeedCabeceraHoja *>();
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->titulo()->text(), QStringLiteral("Reportar publicación de Ana Ruiz"));
    EXPECT_EQ(cab->icono(), QStringLiteral("flag.fill"));
    EXPECT_EQ(cab->subtitulo()->text(), QStringLiteral("Revisamos los reportes en menos de 24 horas."));
    EXPECT_TRUE(cab->subtitulo()->isVisible());
    EXPECT_FALSE(hoja->findChild<QLabel *>(QStringLiteral("titulo"))->isVisible());
    EXPECT_EQ(hoja->botonPrincipal()->text(), QStringLiteral("Enviar reporte"));
    EXPECT_TRUE(hoja->botonPrincipal()->isEnabled());
    // Each reason explains itself under the list as it is clicked.
    const struct {
        const char *id, *detalle;
    } motivos[] = {
        {"otro", "Cuéntanos qué pasa en las notas."},
        {"odio", "Discriminación por raza, género, religión u orientación."},
        {"contenido sexual", "Desnudez o material sexual explícito."},
    };
    EXPECT_EQ(hoja->detalleMotivo()->text(), QStringLiteral("Publicidad, estafas o mensajes repetidos."));
    for (const auto &m : motivos) {
        auto *r = hoja->findChild<QRadioButton *>(QStringLiteral("motivo.") + QString::fromUtf8(m.id));
        ASSERT_TRUE(r) << m.id;
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
        EXPECT_EQ(hoja->motivo(), QString::fromUtf8(m.id));
        EXPECT_EQ(hoja->detalleMotivo()->text(), QString::fromUtf8(m.detalle)) << m.id;
        EXPECT_TRUE(hoja->detalleMotivo()->isVisible()) << m.id;
    }
    capturarPng(hoja, "feed_reportar_motivo_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(hoja, "feed_reportar_motivo_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QTest::keyClick(hoja, Qt::Key_Return);
    EXPECT_TRUE(esperarQue([&] { return !h || !h->isVisible(); }));
    ASSERT_TRUE(esperarQue([&] {
        auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
        return r.ok() && r->size() == 1;
    }));
    auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
    EXPECT_EQ(*r->documents().front().data().get("motivo"), db::Value("contenido sexual"));
    EXPECT_EQ(*r->documents().front().data().get("tipo"), db::Value("publicacion"));
    if (h)
        delete h.data();
}

// The wall's side rail in the detail column and the feed's one name order: the order as a table;
// the header's count; and, on a real embedded service, the rail with nobody celebrating, then a
// birthday and two work anniversaries of the day, Beto congratulating Ana from his rail (his own
// cards locked), the name copied from a card's menu, and "Guardados (N)" switching the wall.
#include "feed/FechasFeed.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/IdiomaDePrueba.h"

#include "platform/db/Timestamp.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct Entrada {
    QString uid, emoji, nombre;
    friend bool operator==(const Entrada &, const Entrada &) = default;
};

QStringList uidsDe(const QList<Entrada> &l)
{
    QStringList s;
    for (const Entrada &e : l)
        s << e.uid;
    return s;
}

Value ingresoHace(int anios)
{
    return Value(db::Timestamp{QDateTime::currentDateTime().addYears(-anios).toSecsSinceEpoch(), 0});
}

} // namespace

// The rail's shortcut row and a section header paint their symbols at every paint (the pointer
// over the row, a count changing): each holds the icons it paints, so the shared icons' memo let
// go (another area letting go of its columns while the feed is hidden) makes none of them again,
// and they paint the same pixels; in the other appearance they paint what a new one paints.
TEST(IconosRetenidos, LasFilasNoHacenSusIconosOtraVezTrasSoltarLosMemos)
{
    const struct {
        const char *caso;
        std::function<QWidget *()> hacer;
    } casos[] = {
        {"la fila de Guardados", [] {
             return static_cast<QWidget *>(new FeedFilaAcceso(QStringLiteral("Guardados (3)"), QStringLiteral("bookmark"),
                                                              TaColor::naranja(), QString(), {}));
         }},
        {"la cabecera de una sección", [] {
             return static_cast<QWidget *>(new FeedCabeceraSeccion(QStringLiteral("Hoy celebramos"), QStringLiteral("gift.fill"),
                                                                   {0xFFFF9500u, 0xFFFF9F0Au}));
         }},
    };
    const auto captura = [](QWidget &w) {
        w.resize(QSize(260, w.sizeHint().height()));
        return w.grab().toImage();
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        std::unique_ptr<QWidget> w(c.hacer());
        const QImage antes = captura(*w);
        TaPintura::olvidarMemos();
        TaPinturaCopiada::olvidar();   // painted anew, not copied from its kept paint
        ASSERT_EQ(TaIconos::iconosGuardados(), 0);
        EXPECT_EQ(captura(*w), antes);
        EXPECT_EQ(TaIconos::iconosGuardados(), 0) << "an icon was made again";

        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        QApplication::processEvents();
        const QImage oscura = captura(*w);
        std::unique_ptr<QWidget> nueva(c.hacer());
        EXPECT_EQ(oscura, captura(*nueva));
        EXPECT_NE(oscura, antes);
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

// The rail's shortcut row keeps what it painted and copies it when painted again in the same state
// over the same pixels: what changes after a kept paint (its width, its count, the other appearance)
// paints what a new row in that state paints.
TEST(CarrilMuro, LaFilaGuardadaPintaLoQueCambiaComoUnaNueva)
{
    const auto hacer = [](const QString &titulo) {
        return std::make_unique<FeedFilaAcceso>(titulo, QStringLiteral("bookmark"), TaColor::naranja(), QString(),
                                                std::function<void()>{});
    };
    const struct {
        const char *caso;
        std::function<void(FeedFilaAcceso &)> cambiar;
    } casos[] = {
        {"más ancha", [](FeedFilaAcceso &f) { f.resize(f.width() + 40, f.height()); }},
        {"con otra cuenta", [](FeedFilaAcceso &f) { f.fijarTitulo(QStringLiteral("Guardados (4)")); }},
        {"en oscuro", [](FeedFilaAcceso &) {
             TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
             QApplication::processEvents();
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        auto fila = hacer(QStringLiteral("Guardados (3)"));
        fila->resize(260, fila->sizeHint().height());
        fila->show();
        QApplication::processEvents();
        const QImage antes = fila->grab().toImage();
        const qint64 copiadas = TaPinturaCopiada::copiadas();
        ASSERT_EQ(fila->grab().toImage(), antes);
        EXPECT_EQ(TaPinturaCopiada::copiadas() - copiadas, 1);   // painted again as it was: the kept picture
        c.cambiar(*fila);
        QApplication::processEvents();
        const QImage despues = fila->grab().toImage();
        EXPECT_NE(despues, antes);

        auto nueva = hacer(fila->titulo());
        nueva->resize(fila->size());
        nueva->show();
        QApplication::processEvents();
        TaPinturaCopiada::olvidar();   // the new row paints, it copies nothing
        EXPECT_EQ(despues, nueva->grab().toImage());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

// The detail column's hint, painted again over the same pixels (the feed shown again), copies what
// its labels drew instead of shaping their texts again, and shows what they drew anew.
TEST_F(PantallaMuro, LaPistaDelCarrilCopiaSusEtiquetas)
{
    girar(30);
    QList<QLabel *> pista;
    for (QLabel *l : a.detalle->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Elige una publicación")
            || l->text() == QStringLiteral("Aquí verás su audiencia, confirmaciones y comentarios."))
            pista << l;
    ASSERT_EQ(pista.size(), 2);
    for (QLabel *l : std::as_const(pista)) {
        SCOPED_TRACE(l->text().toStdString());
        const QImage antes = l->grab().toImage();
        const qint64 copiadas = TaEtiquetaTexto::pinturasCopiadas();
        EXPECT_EQ(l->grab().toImage(), antes);
        EXPECT_EQ(TaEtiquetaTexto::pinturasCopiadas() - copiadas, 1);
    }
}

TEST(OrdenNombresFeed, UnaSolaOrdenEstableSinSegundaClave)
{
    ConIdioma es(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        const char *nombre;
        QList<Entrada> entrada;
        QStringList uids;   // the order expected, by uid
    };
    const std::vector<Caso> casos = {
        {"vacía", {}, {}},
        {"una", {{"u1", "", "Zoe"}}, {"u1"}},
        {"solo cambia la caja: el orden de llegada",
         {{"u1", "", "ana ruiz"}, {"u2", "", "Ana Ruiz"}, {"u3", "", "ANA RUIZ"}}, {"u1", "u2", "u3"}},
        {"la caja no ordena", {{"u1", "", "beto"}, {"u2", "", "Ana"}, {"u3", "", "carla"}}, {"u2", "u1", "u3"}},
        {"acentos por el idioma, no por código", {{"u1", "", "Beto"}, {"u2", "", "Ángela"}, {"u3", "", "Zoe"}, {"u4", "", "Óscar"}},
         {"u2", "u1", "u4", "u3"}},
        {"las cifras son caracteres", {{"u1", "", "Equipo 2"}, {"u2", "", "Equipo 10"}}, {"u2", "u1"}},
        {"el emoji no desempata", {{"u1", "🎉", "Beto"}, {"u2", "👍", "Beto"}, {"u3", "❤️", "Ana"}}, {"u3", "u1", "u2"}},
        {"el uid no desempata", {{"z9", "", "Carla"}, {"a1", "", "Carla"}}, {"z9", "a1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QList<Entrada> l = c.entrada;
        feedOrdenarPorNombre(l, [](const Entrada &e) -> const QString & { return e.nombre; });
        EXPECT_EQ(uidsDe(l), c.uids);
    }
}

TEST(CarrilMuro, DetalleDeLaCabecera)
{
    EXPECT_EQ(feedDetalleCelebraciones(0), QString());
    EXPECT_EQ(feedDetalleCelebraciones(1), "1 persona");
    EXPECT_EQ(feedDetalleCelebraciones(2), "2 personas");
}

TEST_F(PantallaMuro, ElCarrilCelebraFelicitaYLlevaAGuardados)
{
    FeedCarrilLateral *rail = b.detalle->vista();
    ASSERT_TRUE(rail);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->directorio().cargando(); }));
    girar(30);
    // Nobody celebrates: the hint and the shortcuts, no "Hoy celebramos".
    EXPECT_TRUE(rail->isVisible());
    EXPECT_TRUE(rail->pista()->isVisible());
    EXPECT_FALSE(rail->seccionCelebraciones()->isVisible());
    EXPECT_EQ(rail->guardados()->titulo(), "Guardados (0)");
    EXPECT_EQ(rail->guardados()->toolTip(), "Ver solo las publicaciones que guardaste");

    // Beto's birthday and his third year, Ana's first: three cards, Beto counted twice.
    const std::string hoy = feedMMDD(QDateTime::currentDateTime()).toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"cumple", Value(hoy)},
                                       {"ingreso", ingresoHace(3)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("admin")}, {"ingreso", ingresoHace(1)}})));
    ASSERT_TRUE(esperarQue([&] { return rail->tarjetas().size() == 3 && a.detalle->vista()->tarjetas().size() == 3; }));
    EXPECT_TRUE(rail->seccionCelebraciones()->isVisible());
    EXPECT_FALSE(rail->cargando()->isVisible());
    EXPECT_EQ(rail->cabeceraCelebraciones()->detalle(), "3 personas");
    QStringList ids;
    for (FeedTarjetaCelebracion *t : rail->tarjetas())
        ids << t->id();
    const QString dia = feedClaveDia(QDateTime::currentDateTime());
    const QString anio = QString::number(QDate::currentDate().year());
    // The directory's order (Ana before Beto), a birthday before an anniversary.
    EXPECT_EQ(ids, QStringList({"aniv-" + ana + "-" + anio, "cumple-" + beto + "-" + dia, "aniv-" + beto + "-" + anio}));
    FeedTarjetaCelebracion *deAna = rail->tarjetas().at(0);
    EXPECT_EQ(deAna->accessibleName(), "Ana Ruiz, 1 año en la empresa 🏆");
    EXPECT_EQ(rail->tarjetas().at(2)->accessibleName(), "Beto Gil, 3 años en la empresa 🏆");
    // His own celebrations are locked for him, and say why.
    for (int i : {1, 2}) {
        EXPECT_FALSE(rail->tarjetas().at(i)->felicitar()->boton()->isEnabled());
        EXPECT_TRUE(rail->tarjetas().at(i)->felicitar()->boton()->toolTip().startsWith("No puedes felicitarte a ti mismo"));
    }
    capturarPng(b.ventana.get(), "feed_carril_claro");

    // Beto congratulates Ana: the service keeps it under the celebration's key, both rails follow.
    QPushButton *felicitar = deAna->felicitar()->boton();
    ASSERT_TRUE(felicitar->isEnabled());
    EXPECT_EQ(felicitar->text(), "🎉 Felicitar");
    QTest::mouseClick(felicitar, Qt::LeftButton);
    const std::string ruta = "empresas/e1/felicitaciones/" + deAna->id().toStdString();
    ASSERT_TRUE(esperarQue([&] { return felicitar->text() == "✓ Felicitado"; }));
    EXPECT_EQ(campo(ruta, "targetUid"), Value(ana.toStdString()));
    FeedTarjetaCelebracion *suya = a.detalle->vista()->tarjetas().at(0);
    ASSERT_TRUE(esperarQue([&] { return suya->felicitar()->quienes()->uids() == QStringList{beto}; }));
    EXPECT_TRUE(suya->felicitar()->boton()->toolTip().endsWith("Felicitaron: Beto Gil"));
    EXPECT_FALSE(suya->felicitar()->boton()->isEnabled());   // her own
    EXPECT_TRUE(felicitar->toolTip().startsWith("Quitar tu felicitación"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(30);
    capturarPng(b.ventana.get(), "feed_carril_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // A second press withdraws it.
    QTest::mouseClick(felicitar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return felicitar->text() == "🎉 Felicitar" && suya->felicitar()->quienes()->uids().isEmpty(); }));

    // The card's menu: its reason, then "Copiar nombre", which leaves the name alone as plain text.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>antes</b>"));
    QApplication::clipboard()->setMimeData(mime);
    QMenu *menu = deAna->menu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), "1 año en la empresa 🏆");
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(menu->actions().at(2)->text(), "Copiar nombre");
    EXPECT_EQ(menu->accessibleName(), "Opciones de Ana Ruiz");
    menu->actions().at(2)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Ana Ruiz");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());

    // "Guardados (0)" switches the wall to the saved posts and back; the count follows the store.
    QTest::mouseClick(rail->guardados(), Qt::LeftButton);
    EXPECT_EQ(b.modelo->filtro(), FeedFiltro::guardados);
    QTest::mouseClick(rail->guardados(), Qt::LeftButton);
    EXPECT_EQ(b.modelo->filtro(), FeedFiltro::todo);
    FeedNuevaPublicacionDatos nueva;
    nueva.texto = QStringLiteral("Para guardar");
    a.modelo->store().crearPublicacion(nueva, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Para guardar")).isEmpty(); }));
    ASSERT_TRUE(clic(b, idDe(b, QStringLiteral("Para guardar")), ZonaPost::guardar));
    ASSERT_TRUE(esperarQue([&] { return rail->guardados()->titulo() == "Guardados (1)"; }));

    // A chosen post takes the rail's place.
    b.modelo->ponerSelId(idDe(b, QStringLiteral("Para guardar")));
    girar(30);
    EXPECT_FALSE(rail->isVisible());
    b.modelo->ponerSelId(QString());
    girar(30);
    EXPECT_TRUE(rail->isVisible());
}

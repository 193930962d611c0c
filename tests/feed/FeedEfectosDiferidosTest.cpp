// A picture pasted on the wall opens the composer with it. Delayed effects do nothing once their card is gone: the photo's viewer (opened after the
// double-click interval), the long press's menu and the flying heart of a double click, each
// with its post removed meanwhile, beside a card that stays and gets its effect.
#include "feed/FeedImagenes.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/controles/TaMovimiento.h"

#include "support/EsperaEventos.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

FeedPostPtr foto(const QString &id)
{
    auto p = std::make_shared<FeedPost>();
    p->id = id;
    p->autorUid = QStringLiteral("otro");
    p->autorReal = QStringLiteral("Olga Paz");
    p->contenido = QStringLiteral("Mirad");
    p->imagenUrl = QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(id);
    p->ar = 2;
    return p;
}

struct Muro {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo modelo{base};

    Muro() { modelo.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Yo")); }
    // The wall as the store delivers it: these posts, in order.
    void entregar(const QList<FeedPostPtr> &posts, bool primera)
    {
        FeedStore::Entrega e;
        e.conDatos = true;
        e.lista.primera = true;
        Q_UNUSED(primera);
        for (int i = 0; i < posts.size(); ++i)
            e.lista.cambios.push_back({posts[i]->id, posts[i], -1, i});
        modelo.store().aplicarMuro(std::move(e), 25);
    }
};

struct Lista {
    QListView vista;
    ListaMuroModelo filas;
    DelegadoMuro *delegado;
    explicit Lista(FeedModelo &m) : filas(m, &vista)
    {
        filas.refrescar();
        vista.setModel(&filas);
        delegado = new DelegadoMuro(filas, &vista, nullptr);
        vista.setItemDelegate(delegado);
        vista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista.resize(720, 1600);
        vista.show();
    }
    QPoint centro(const QString &id, ZonaPost zona)
    {
        const int fila = filas.filaDe(id);
        const QRect r = vista.visualRect(filas.index(fila));
        return delegado->diseno(filas.filas().at(fila), r.width(), false).zona(zona)->rect.translated(r.topLeft()).center().toPoint();
    }
};

} // namespace

TEST(EfectosDiferidos, ElVisorDeLaFotoNoSeAbreSiLaTarjetaSeFue)
{
    Muro m;
    const FeedPostPtr a = foto(QStringLiteral("a")), b = foto(QStringLiteral("b"));
    m.entregar({a, b}, true);
    Lista l(m.modelo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.vista));
    QSignalSpy acciones(l.delegado, &DelegadoMuro::accion);
    // A click on each photo; a's post goes before the double-click interval ends.
    QTest::mouseClick(l.vista.viewport(), Qt::LeftButton, {}, l.centro(QStringLiteral("a"), ZonaPost::foto));
    QTest::mouseClick(l.vista.viewport(), Qt::LeftButton, {}, l.centro(QStringLiteral("b"), ZonaPost::foto));
    EXPECT_EQ(acciones.size(), 0);
    m.entregar({b}, false);
    l.filas.refrescar();
    ASSERT_LT(l.filas.filaDe(QStringLiteral("a")), 0);
    // b's viewer opens (its wait ends after a's), a's never does.
    auto de = [&](const char *id) {
        return std::count_if(acciones.begin(), acciones.end(),
                             [id](const QList<QVariant> &x) { return x.at(0).toString() == QLatin1String(id); });
    };
    ASSERT_TRUE(esperarQue([&] { return de("b") > 0; }));
    EXPECT_EQ(de("a"), 0);
    EXPECT_EQ(acciones.size(), 1);
    EXPECT_EQ(acciones.first().at(1).value<ZonaPost>(), ZonaPost::foto);
}

TEST(EfectosDiferidos, LaPulsacionLargaNoAbreMenuSiLaTarjetaSeFue)
{
    Muro m;
    const FeedPostPtr a = foto(QStringLiteral("a")), b = foto(QStringLiteral("b"));
    m.entregar({a, b}, true);
    Lista l(m.modelo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.vista));
    QSignalSpy menus(l.delegado, &DelegadoMuro::pulsacionLarga);
    // Held on a: it sinks; a's post goes while the button is still down.
    const QPoint en = l.centro(QStringLiteral("a"), ZonaPost::abrir) + QPoint(0, 60);
    QTest::mousePress(l.vista.viewport(), Qt::LeftButton, {}, en);
    EXPECT_EQ(l.delegado->hundido(), QStringLiteral("a"));
    m.entregar({b}, false);
    l.filas.refrescar();
    // The hold's time ends (the card rises) without a menu.
    ASSERT_TRUE(esperarQue([&] { return l.delegado->hundido().isEmpty(); }));
    EXPECT_EQ(menus.size(), 0);
    QTest::mouseRelease(l.vista.viewport(), Qt::LeftButton, {}, en);
    // The same hold on b, which stays, opens b's menu.
    QTest::mousePress(l.vista.viewport(), Qt::LeftButton, {}, l.centro(QStringLiteral("b"), ZonaPost::abrir) + QPoint(0, 60));
    ASSERT_TRUE(esperarQue([&] { return menus.size() == 1; }));
    EXPECT_EQ(menus.first().at(0).toString(), QStringLiteral("b"));
    QTest::mouseRelease(l.vista.viewport(), Qt::LeftButton, {}, l.centro(QStringLiteral("b"), ZonaPost::abrir) + QPoint(0, 60));
}

TEST(EfectosDiferidos, ElCorazonVoladorSeVaConSuTarjeta)
{
    // Under reduced motion the heart only shows, for 0.7 s: long enough to see which one goes.
    const std::optional<bool> antes = TaMovimiento::compartido().eleccion();
    TaMovimiento::compartido().setEleccion(true);
    Muro m;
    const FeedPostPtr a = foto(QStringLiteral("a")), b = foto(QStringLiteral("b"));
    m.entregar({a, b}, true);
    QWidget ventana;
    ventana.resize(900, 1400);
    auto *pantalla = new FeedContenido(m.modelo, PiezasMuro{}, &ventana);
    pantalla->resize(900, 1400);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto *delegado = qobject_cast<DelegadoMuro *>(pantalla->lista()->itemDelegate());
    ASSERT_TRUE(delegado);
    QWidget *viewport = pantalla->lista()->viewport();
    const QString nombreA = FeedContenido::kCorazonVolador + QStringLiteral(".a");
    const QString nombreB = FeedContenido::kCorazonVolador + QStringLiteral(".b");
    ASSERT_TRUE(delegado->diseno({FilaMuro::Tipo::post, QStringLiteral("a"), a}, 700, false).zona(ZonaPost::foto));
    emit delegado->dobleClicFoto(QStringLiteral("a"));
    emit delegado->dobleClicFoto(QStringLiteral("b"));
    ASSERT_TRUE(viewport->findChild<QLabel *>(nombreA));
    ASSERT_TRUE(viewport->findChild<QLabel *>(nombreB));
    // a's post goes: its heart with it; b's stays until its time is up.
    m.entregar({b}, false);
    ASSERT_TRUE(esperarQue([&] { return !viewport->findChild<QLabel *>(nombreA); }));
    EXPECT_TRUE(viewport->findChild<QLabel *>(nombreB));
    EXPECT_TRUE(esperarQue([&] { return !viewport->findChild<QLabel *>(nombreB); }));
    TaMovimiento::compartido().setEleccion(antes);
}

TEST(PegarFoto, UnaFotoPegadaEnElMuroAbreElComposerConElla)
{
    const QString carpeta = QDir::tempPath() + QStringLiteral("/pf-pegar-") + QString::number(QCoreApplication::applicationPid());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    feedFijarCarpetaTemporal(carpeta);
    Muro m;
    m.entregar({foto(QStringLiteral("a"))}, true);
    QWidget ventana;
    ventana.resize(900, 1000);
    auto *pantalla = new FeedContenido(m.modelo, PiezasMuro{}, &ventana);
    pantalla->resize(900, 1000);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    // Text alone is no picture: nothing opens.
    QMimeData texto;
    texto.setText(QStringLiteral("hola"));
    pantalla->pegarFoto(&texto);
    girar(100);
    EXPECT_FALSE(m.modelo.creando());
    // Ctrl+V on the wall with a picture on the clipboard: the composer opens with it.
    QImage pixeles(40, 30, QImage::Format_RGB32);
    pixeles.fill(Qt::red);
    QApplication::clipboard()->setImage(pixeles);
    pantalla->lista()->setFocus();
    QTest::keyClick(pantalla->lista(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(esperarQue([&] { return m.modelo.creando(); }));
    ASSERT_TRUE(m.modelo.fotoNueva());
    EXPECT_EQ(m.modelo.fotoNueva()->ancho, 40);
    EXPECT_EQ(m.modelo.fotoNueva()->nombre, QStringLiteral("Imagen pegada"));
    feedFijarCarpetaTemporal({});
    QDir(carpeta).removeRecursively();
}

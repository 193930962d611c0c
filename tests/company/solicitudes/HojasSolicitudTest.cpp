// The requests' new and resolve sheets offscreen: files dragged over them light the drop area up
// with its hint and put it out when they leave, a drop attaches (every file, in order, to a new
// request; the first one as a resolve's evidence) through a real embedded service; the attach
// buttons' wording; and "Marcar realizada" laid out at its narrowest and widest frames: a comment
// of several lines, the evidence field under it and the footnote wrapped whole.
#include "EntornoEmpresa.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/solicitudes/vistas/HojasSolicitud.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "support/EsperaEventos.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kPieResolver =
    QStringLiteral("Puedes pegar un enlace o subir el archivo: en los dos casos queda registrado en el seguimiento.");

struct HojasSolicitud : EntornoEmpresa {
    QTemporaryDir dir;
    ConMovimiento reducido{true};   // the highlight shows at once
    QUrl archivo(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return QUrl::fromLocalFile(f.fileName());
    }
    std::shared_ptr<TaSubidaMedios> subida() { return std::make_shared<TaSubidaMedios>(e.plataforma->storage(), e.auth); }
};

// The sheet's drop target and the widget it covers; both null when it has none.
std::pair<TaSoltarArchivos *, QWidget *> destino(QWidget *hoja)
{
    auto *s = hoja->findChild<TaSoltarArchivos *>();
    return {s, s ? qobject_cast<QWidget *>(s->parent()) : nullptr};
}

bool entrar(QWidget *w, QMimeData *m)
{
    QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

void salir(QWidget *w)
{
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
}

bool soltar(QWidget *w, QMimeData *m)
{
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

QRect enHoja(QWidget *w, QWidget *hoja)
{
    return QRect(w->mapTo(hoja, QPoint(0, 0)), w->size());
}

} // namespace

TEST_F(HojasSolicitud, LaNuevaResaltaAlArrastrarYAdjuntaLoSoltadoEnOrden)
{
    NuevaSolicitudSheet hoja("e1", {}, subida(), {}, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));

    auto *boton = hoja.findChild<BotonAdjuntarEmp *>();
    ASSERT_TRUE(boton);
    EXPECT_EQ(boton->text(), "Adjuntar archivo…");
    EXPECT_EQ(boton->toolTip(), "Sube una foto o un documento (o arrástralo a esta ventana)");

    auto [s, zona] = destino(&hoja);
    ASSERT_TRUE(s && zona) << "the form is a drop target";
    EXPECT_TRUE(zona->isAncestorOf(boton)) << "over the whole form, attachments included";
    EXPECT_TRUE(zona->isAncestorOf(hoja.titulo()));
    EXPECT_EQ(s->rotulo(), "Suelta para adjuntarlo a la solicitud");

    const QUrl a = archivo("recibo.pdf", QByteArray("%PDF-1.4\n") + QByteArray(800, 'x'));
    const QUrl b = archivo("nota.txt", "hola");
    QMimeData datos;
    datos.setUrls({a, QUrl("https://norte.mx/no-local"), b});
    EXPECT_TRUE(entrar(zona, &datos));
    EXPECT_TRUE(s->encima());
    EXPECT_DOUBLE_EQ(s->opacidad(), 1);
    capturarClaroYOscuro(&hoja, "solicitud_nueva_soltar");
    salir(zona);
    EXPECT_FALSE(s->encima()) << "the hint goes with the files";

    EXPECT_TRUE(entrar(zona, &datos));
    EXPECT_TRUE(soltar(zona, &datos));
    EXPECT_FALSE(s->encima());
    // The first upload has begun: no more drops until it ends, and the footer says why not to send.
    EXPECT_FALSE(s->activo());
    EXPECT_FALSE(entrar(zona, &datos));
    EXPECT_FALSE(s->encima());
    EXPECT_EQ(hoja.aviso()->text(), "Espera a que termine la subida para enviar.");
    ASSERT_TRUE(esperarQue([&] { return hoja.cola()->adjuntos().size() == 2 && !hoja.cola()->trabajando(); }));
    EXPECT_TRUE(s->activo());
    EXPECT_TRUE(hoja.aviso()->text().isEmpty());
    EXPECT_EQ(hoja.cola()->adjuntos()[0].nombre, "recibo.pdf");
    EXPECT_EQ(hoja.cola()->adjuntos()[1].nombre, "nota.txt");
    EXPECT_TRUE(hoja.cola()->rechazados().isEmpty());
    EXPECT_EQ(hoja.construida().adjuntos.size(), 2);
}

TEST_F(HojasSolicitud, ResolverResaltaYSoloElPrimeroEsLaEvidencia)
{
    SolicitudEmpresa sol;
    sol.titulo = QStringLiteral("Monitor extra");
    QString nota, evidencia;
    ResolverSolicitudSheet hoja(sol, "e1", subida(), [&](const QString &n, const QString &ev) { nota = n, evidencia = ev; }, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));

    auto *boton = hoja.findChild<BotonAdjuntarEmp *>();
    ASSERT_TRUE(boton);
    EXPECT_EQ(boton->text(), "Subir archivo como evidencia…");
    EXPECT_EQ(boton->toolTip(), "Sube el comprobante y su enlace queda como evidencia");

    auto [s, zona] = destino(&hoja);
    ASSERT_TRUE(s && zona) << "the form is a drop target";
    EXPECT_TRUE(zona->isAncestorOf(hoja.nota()));
    EXPECT_TRUE(zona->isAncestorOf(hoja.evidencia()));
    EXPECT_EQ(s->rotulo(), "Suelta el comprobante");

    hoja.evidencia()->setText("https://escrito.mx/a-mano");
    const QUrl a = archivo("comprobante.pdf", QByteArray("%PDF-1.4\n") + QByteArray(600, 'y'));
    const QUrl b = archivo("otro.txt", "no va");
    QMimeData datos;
    datos.setUrls({a, b});
    EXPECT_TRUE(entrar(zona, &datos));
    EXPECT_TRUE(s->encima());
    capturarClaroYOscuro(&hoja, "solicitud_resolver_soltar");
    salir(zona);
    EXPECT_FALSE(s->encima());

    EXPECT_TRUE(entrar(zona, &datos));
    EXPECT_TRUE(soltar(zona, &datos));
    EXPECT_FALSE(s->encima());
    EXPECT_FALSE(s->activo()) << "off while the evidence uploads";
    EXPECT_FALSE(entrar(zona, &datos));
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return hoja.evidencia()->text().contains("comprobante.pdf"); }))
        << hoja.evidencia()->text().toStdString();
    EXPECT_FALSE(hoja.evidencia()->text().contains("otro.txt"));
    ASSERT_TRUE(esperarQue([&] { return hoja.botonGuardar()->isEnabled(); }));
    EXPECT_TRUE(s->activo()) << "on again once the upload is over";
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    EXPECT_EQ(evidencia, hoja.evidencia()->text()) << "the upload's link replaced what was typed";
    EXPECT_TRUE(nota.isEmpty());
}

// A second file handed to "Marcar realizada" while the first goes up is not taken (the button and
// the drop target are off meanwhile): the first file's link is the evidence, and the sheet saves
// once it is in.
TEST_F(HojasSolicitud, ResolverNoTomaOtroArchivoMientrasSubeElPrimero)
{
    SolicitudEmpresa sol;
    sol.titulo = QStringLiteral("Monitor extra");
    QString evidencia;
    ResolverSolicitudSheet hoja(sol, "e1", subida(), [&](const QString &, const QString &ev) { evidencia = ev; }, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    const QUrl primero = archivo("primero.pdf", QByteArray("%PDF-1.4\n") + QByteArray(600, 'a'));
    const QUrl segundo = archivo("segundo.pdf", QByteArray("%PDF-1.4\n") + QByteArray(600, 'b'));
    hoja.subirEvidencia(primero);
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled()) << "off as soon as the file is handed over";
    hoja.subirEvidencia(segundo);
    ASSERT_TRUE(esperarQue([&] { return hoja.botonGuardar()->isEnabled(); }));
    girar(200);
    EXPECT_TRUE(hoja.evidencia()->text().contains("primero.pdf")) << hoja.evidencia()->text().toStdString();
    EXPECT_FALSE(hoja.evidencia()->text().contains("segundo.pdf"));
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    EXPECT_EQ(evidencia, hoja.evidencia()->text());
}

// At the frame's narrowest and widest, shortest and tallest: the comment keeps several lines, the
// evidence field sits below it and the footnote gets the height its wrapped text needs.
TEST_F(HojasSolicitud, MarcarRealizadaCabeEnCadaMarco)
{
    SolicitudEmpresa sol;
    sol.titulo = QStringLiteral("Cambio de turno del sábado por la tarde, con cobertura de la caja dos");
    ResolverSolicitudSheet hoja(sol, "e1", subida(), {}, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    QLabel *pie = nullptr;
    for (QLabel *l : hoja.findChildren<QLabel *>())
        if (l->text() == kPieResolver)
            pie = l;
    ASSERT_TRUE(pie);

    const TaMarcoHoja m = taMarcoHoja(TaHoja::compacta);
    const struct {
        const char *nombre;
        QSize tam;
    } marcos[] = {
        {"min", m.minimo},
        {"max", m.maximo},
        {"angosta_alta", QSize(m.minimo.width(), m.maximo.height())},
        {"ancha_baja", QSize(m.maximo.width(), m.minimo.height())},
    };
    for (const auto &c : marcos) {
        SCOPED_TRACE(c.nombre);
        hoja.resize(c.tam);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(hoja.size(), c.tam);
        const int linea = QFontMetrics(hoja.nota()->font()).lineSpacing();
        EXPECT_GE(hoja.nota()->viewport()->height(), 3 * linea) << "a comment of several lines";
        const QRect nota = enHoja(hoja.nota(), &hoja), evidencia = enHoja(hoja.evidencia(), &hoja);
        EXPECT_FALSE(nota.intersects(evidencia));
        EXPECT_GT(evidencia.top(), nota.bottom()) << "the evidence below the comment";
        EXPECT_GE(evidencia.height(), hoja.evidencia()->minimumSizeHint().height());
        EXPECT_GT(pie->width(), 0);
        EXPECT_GE(pie->height(), pie->heightForWidth(pie->width())) << "the footnote wrapped whole";
        EXPECT_LE(enHoja(pie, &hoja).right(), hoja.width()) << "not cut at the side";
        EXPECT_GT(enHoja(pie, &hoja).top(), evidencia.bottom());
        capturarClaroYOscuro(&hoja, QStringLiteral("solicitud_resolver_%1").arg(c.nombre));
    }
}

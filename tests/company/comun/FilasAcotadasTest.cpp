// The wiki's and the commitments register's rows over records at the service's bounds, as a
// hostile member fills them (200-character titles of emoji, a 60,000-character body, 8,000-character
// texts, 100 responsible people): what a row hands its layout is a bounded excerpt of the record,
// never the whole of it, and a row laid out once is not laid out again by the next paint; the
// reader shows an article's first screen at once and lays the rest of its body out in pieces.
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/wiki/TextosWiki.h"
#include "company/wiki/WikiStore.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/comun/vistas/EtiquetaDispuestaEmp.h"
#include "company/comun/vistas/TextoFilaEmp.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "company/wiki/vistas/ListaWiki.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

QString emoji(int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += i % 2 ? QStringLiteral("🚀") : QStringLiteral("👍🏽");
    return t;
}

// `n` characters of numbers, one paragraph, starting with `inicio`.
QString numeros(int n, const QString &inicio = {})
{
    QString t = inicio;
    for (int k = 0; t.size() < n; ++k)
        t += QString::number(k * 7919 % 100'000) + QLatin1Char(' ');
    t.truncate(n);
    return t;
}

} // namespace

TEST(FilasAcotadas, LaFilaDelArticuloSoloVeUnExtractoAcotado)
{
    EntornoServicio e;
    WikiStore wiki(*e.db);
    DirectorioEmpresaStore dir(*e.db);
    CatalogoEmpresaStore cat(*e.db);
    const struct {
        const char *caso;
        QString titulo;
        QString contenido;
        QString previaEmpieza;   // what the preview starts with
    } casos[] = {
        {"a 60,000-character body of numbers", emoji(200), numeros(60'000, QStringLiteral("# Cifras\n")), QStringLiteral("Cifras 0 7919")},
        {"a body past a long run of blank lines", QStringLiteral("Corto"),
         QString(20'000, QLatin1Char('\n')) + numeros(60'000 - 20'000), QStringLiteral("0 7919")},
        {"a short body", QStringLiteral("Horario"), QStringLiteral("- Lunes *8:00*"), QStringLiteral("Lunes 8:00")},
    };
    QList<ArticuloWiki> arts;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        ArticuloWiki a;
        a.id = QStringLiteral("w%1").arg(i);
        a.titulo = casos[i].titulo;
        a.contenido = casos[i].contenido;
        a.actualizado = QDateTime::currentDateTimeUtc().addDays(-3 - i);
        arts << a;
    }
    wiki.aplicar(arts, {});
    WikiVistaEmp vista(new WikiModuloEmp("e1", "yo", "Yo", true, wiki, dir, cat), nullptr);
    vista.resize(1000, 640);
    vista.show();
    QApplication::processEvents();
    QListView *lista = vista.columna()->lista();
    auto *delegado = static_cast<FilaArticuloDelegado *>(lista->itemDelegate());
    ModeloArticulosWiki *modelo = vista.columna()->modelo();
    ASSERT_EQ(modelo->rowCount(), int(std::size(casos)));
    for (int f = 0; f < modelo->rowCount(); ++f) {
        const QModelIndex i = modelo->index(f);
        const ArticuloWiki &a = *modelo->fila(f);
        const auto &c = casos[a.id.mid(1).toInt()];
        SCOPED_TRACE(c.caso);
        const DisenoFilaArticulo d = delegado->diseno(i, lista->visualRect(i));
        EXPECT_LE(d.previaTexto.size(), TextosWiki::kLargoPrevia) << "the preview handed to the layout";
        EXPECT_TRUE(d.previaTexto.startsWith(c.previaEmpieza)) << d.previaTexto.left(40).toStdString();
        ASSERT_TRUE(d.tituloDispuesto);
        EXPECT_LE(d.tituloDispuesto->texto().size(), kTopeTextoFilaEmp + 1) << "the title handed to the layout";
        EXPECT_LE(d.titulo.width(), lista->viewport()->width());
        if (a.titulo.size() > 100)
            EXPECT_TRUE(d.tituloMostrado.endsWith(QChar(0x2026))) << "a title that does not fit is cut";
        else
            EXPECT_EQ(d.tituloMostrado, a.titulo);
    }
    // Painted again (a hover, a scroll back): the rows' designs are kept, nothing laid out anew.
    (void)lista->viewport()->grab();
    const int hechos = delegado->disenosHechos();
    (void)lista->viewport()->grab();
    (void)lista->viewport()->grab();
    EXPECT_EQ(delegado->disenosHechos(), hechos);
}

TEST(FilasAcotadas, LaFilaDelCompromisoSoloVeUnExtractoAcotado)
{
    EntornoServicio e;
    MemoriaStore mem(*e.db);
    DirectorioEmpresaStore dir(*e.db);
    QStringList cien;
    QList<MiembroDirectorioEmp> gente;
    for (int k = 0; k < 100; ++k) {
        MiembroDirectorioEmp m;
        m.id = QStringLiteral("u%1").arg(k);
        m.nombre = (QStringLiteral("Persona %1 ").arg(k) + emoji(100)).left(200);
        gente << m;
        cien << m.id;
    }
    dir.aplicar(gente, {});
    const QString titulos[] = {emoji(100), QString(20'000, QLatin1Char('T')), QStringLiteral("Llamar al cliente")};
    QList<RegistroMemoria> regs;
    for (int i = 0; i < int(std::size(titulos)); ++i) {
        RegistroMemoria r;
        r.docId = QStringLiteral("c%1").arg(i);
        r.titulo = titulos[i];
        r.justificacion = numeros(8'000);
        r.evidencia = numeros(8'000);
        r.responsables = cien;
        r.observadores = cien;
        r.creadorUid = QStringLiteral("u0");
        regs << r;
    }
    mem.aplicar(RegistroMemoria::Tipo::compromiso, regs);
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    MemoriaVistaEmp vista(new MemoriaModuloEmp(RegistroMemoria::Tipo::compromiso, "e1", "yo", "Yo", false, mem, dir), *e.db,
                          nullptr);
    vista.resize(1000, 640);
    vista.show();
    QApplication::processEvents();
    QListView *lista = vista.columna()->lista();
    auto *delegado = static_cast<FilaRegistroDelegado *>(lista->itemDelegate());
    ModeloRegistros *modelo = vista.columna()->modelo();
    ASSERT_EQ(modelo->rowCount(), int(std::size(titulos)));
    for (int f = 0; f < modelo->rowCount(); ++f) {
        const QModelIndex i = modelo->index(f);
        const QString &titulo = modelo->fila(f)->titulo;
        SCOPED_TRACE(titulo.left(20).toStdString());
        const QString t = delegado->tituloDispuesto(i, lista->visualRect(i));
        EXPECT_LE(t.size(), kTopeTextoFilaEmp + 1);
        if (titulo.size() > 100)
            EXPECT_TRUE(t.endsWith(QChar(0x2026)));
        else
            EXPECT_EQ(t, titulo);
        EXPECT_TRUE(titulo.startsWith(t.chopped(t.endsWith(QChar(0x2026)) ? 1 : 0)));
    }
}

// An article at the bounds opened in the reader: its first frame shows the title whole and the
// body's first screen, the body laid out in pieces of at most kTrozo units that together hold the
// whole of it; the rest follows in the event loop's slices, and then the height is the exact one.
TEST(FilasAcotadas, ElLectorMuestraLaPrimeraPantallaYSigueEnTrozos)
{
    EntornoServicio e;
    DirectorioEmpresaStore dir(*e.db);
    ArticuloWiki a;
    a.id = QStringLiteral("w1");
    a.titulo = emoji(200);
    a.contenido = numeros(60'000, QStringLiteral("# Cifras\n"));
    DetalleArticuloView d(a, &dir);
    d.resize(760, 640);
    const QImage primera = d.grab().toImage();
    TextoFormateadoVistaEmp *cuerpo = d.contenido();
    ASSERT_TRUE(cuerpo);
    EXPECT_FALSE(cuerpo->dispuestoEntero()) << "the first frame lays out the first screen only";
    const QList<LineaFormateada> &piezas = cuerpo->lineas();
    ASSERT_GT(piezas.size(), 2);
    QString juntas;
    for (qsizetype i = 1; i < piezas.size(); ++i) {
        EXPECT_LE(piezas.at(i).texto.texto.size(), TextoFormateadoVistaEmp::kTrozo);
        juntas += piezas.at(i).texto.texto;
    }
    EXPECT_EQ(juntas, a.contenido.mid(9)) << "the pieces hold the whole body";
    // Something of the body is painted in the first frame, below the header.
    auto *area = d.findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    const QPoint arriba = area->viewport()->mapTo(&d, QPoint(0, 0));
    int tinta = 0;
    for (int y = arriba.y(); y < primera.height(); ++y)
        for (int x = arriba.x(); x < primera.width(); x += 2)
            tinta += qGray(primera.pixel(x, y)) < 100;
    EXPECT_GT(tinta, 500) << "the body's first screen is drawn";
    auto *titulo = dynamic_cast<EtiquetaDispuestaEmp *>(d.titulo());
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->dispuesto(titulo->contentsRect().width())->texto(), a.titulo) << "the title whole";
    d.show();
    EXPECT_TRUE(esperarQue([&] { return cuerpo->dispuestoEntero(); }, 5000));
    const int alto = cuerpo->heightForWidth(cuerpo->width());
    EXPECT_GT(alto, 3000);
    // The last slice asks the layouts again (a posted request): then the view takes that height.
    EXPECT_TRUE(esperarQue([&] { return cuerpo->height() == alto; }, 5000)) << cuerpo->height() << " for " << alto;
    capturarPng(&d, "wiki_lector_en_los_topes");
}

// A hostile member against a colleague's wall, on one real embedded service: Beto writes, through
// his own client, the worst posts the service lets through (the longest captions, names, titles
// and files, markup, a photo at another address, a preview that is a large picture, fields of the
// wrong type); Ana's wall loads them, scrolls through them and stays alive, keeps every card
// bounded, shows the markup as text and never asks the other address for the photo. The longest
// turn of Ana's GUI thread while they load and scroll is printed as a figure (a bound in the
// benchmark bench/feed/MuroHostilBench, never a timed assertion here).
#include "PantallaMuro.h"

#include "support/CapturaPng.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

using db::Value;

namespace {

// The longest the GUI thread went without turning its event loop since it started.
struct Latido {
    QElapsedTimer entreVueltas;
    qint64 peor = 0;
    QTimer t;
    Latido()
    {
        t.setInterval(1);
        QObject::connect(&t, &QTimer::timeout, [this] { peor = std::max(peor, entreVueltas.restart()); });
        entreVueltas.start();
        t.start();
    }
};

std::string repetir(const std::string &pieza, std::size_t n)
{
    std::string r;
    while (r.size() < n)
        r += pieza;
    r.resize(n);
    return r;
}

std::string pngBase64(int lado)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG", 9);
    return datos.toBase64().toStdString();
}

using MuroHostilPantalla = PantallaMuro;

} // namespace

TEST_F(MuroHostilPantalla, ElMuroDeOtraSigueVivoYAcotado)
{
    const std::string b = beto.toStdString();
    const std::string marcas = "<b>negrita</b><script>alert(1)</script><img src=x onerror=y>";
    db::Array adjuntos;
    for (int i = 0; i < 50; ++i)
        adjuntos.push_back(Value::map({{"url", Value("https://fuera.ejemplo/a" + std::to_string(i))},
                                       {"nombre", Value(repetir("informe", 2000) + ".pdf")},
                                       {"tamano", Value(2048)}}));
    const std::vector<std::pair<std::string, db::MapEntries>> hostiles = {
        {"leyenda", {{"contenido", Value(repetir("palabra larga otra más ", 65'000))}}},
        {"palabra", {{"contenido", Value(repetir("W", 65'000))}}},
        {"saltos", {{"contenido", Value(repetir("a\n", 60'000))}}},
        {"nombres", {{"autor", Value(repetir("Nombre ", 1'000))}, {"puesto", Value(repetir("Puesto", 1'000))}}},
        {"titulo", {{"titulo", Value(repetir("Título ", 1'000))}, {"tipo", Value("noticia")}}},
        {"adjuntos", {{"adjuntos", Value(adjuntos)}}},
        {"reconocimiento", {{"esReconocimiento", Value(true)}, {"paraUid", Value(ana.toStdString())},
                            {"paraNombre", Value(repetir("Persona ", 1'000))}, {"tipoReconocimiento", Value(repetir("T", 1'000))}}},
        {"marcas", {{"contenido", Value(marcas)}}},
        {"foto ajena", {{"contenido", Value("Mirad")}, {"imagenUrl", Value("http://127.0.0.1:9/rastreo.png?quien=ana")}, {"ar", Value(1.5)}}},
        {"previa enorme", {{"contenido", Value("Previa")}, {"imagenUrl", Value("http://127.0.0.1:9/x.jpg")}, {"preview", Value(pngBase64(1500))}}},
        {"tipos", {{"contenido", Value::map({{"x", Value(1)}})}, {"likes", Value::array({Value("a")})}, {"ts", Value("ayer")},
                   {"ar", Value(-1.0)}, {"fondo", Value(1e300)}, {"textoAlign", Value(99)}, {"autor", Value(std::int64_t(7))}}},
    };
    Latido latido;
    int n = 0;
    for (const auto &[nombre, campos] : hostiles) {
        db::MapEntries m{{"autorUid", Value(b)}, {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000 + 1000 * n++))}};
        for (const auto &c : campos)
            m.push_back(c);
        if (nombre == "tipos") {
            // The service refuses per-person maps of another type now: as an older document.
            ASSERT_TRUE(e.escribir(post("h-" + nombre), Value(std::move(m))));
            continue;
        }
        const auto r = resultado(dbBeto->document(post("h-" + nombre)).set(Value(std::move(m))));
        ASSERT_TRUE(r.ok()) << nombre << ": " << r.error().message();
    }
    // Everyone reaches Ana's wall.
    const auto enMuro = [&](const std::string &id) { return a.pantalla->filas()->filaDe(QString::fromStdString("h-" + id)) >= 0; };
    ASSERT_TRUE(esperarQue([&] {
        return std::all_of(hostiles.begin(), hostiles.end(), [&](const auto &h) { return enMuro(h.first); });
    }, 10000));
    // Scrolled from top to bottom and back, every card laid out and painted.
    QListView *lista = a.pantalla->lista();
    QScrollBar *barra = lista->verticalScrollBar();
    for (int v = 0; v <= barra->maximum(); v += 300) {
        barra->setValue(v);
        lista->viewport()->repaint();
        girar(5);
    }
    barra->setValue(0);
    girar(20);
    std::printf("[ figura ] muro con %zu publicaciones hostiles: vuelta más larga del hilo de la interfaz %lld ms\n",
                hostiles.size(), static_cast<long long>(latido.peor));

    const int ancho = lista->viewport()->width();
    for (const auto &[nombre, campos] : hostiles) {
        const int fila = a.pantalla->filas()->filaDe(QString::fromStdString("h-" + nombre));
        const DisenoTarjetaPost &d = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(fila), ancho, false);
        EXPECT_LT(d.alto, 1200.0) << nombre;
    }
    const auto postDe = [&](const char *id) {
        const int fila = a.pantalla->filas()->filaDe(QString::fromLatin1(id));
        return fila < 0 ? FeedPostPtr() : a.pantalla->filas()->filas().at(fila).post;
    };
    // Markup is text.
    {
        const FilaMuro &f = a.pantalla->filas()->filas().at(a.pantalla->filas()->filaDe(QStringLiteral("h-marcas")));
        const DisenoTarjetaPost &d = a.pantalla->delegado()->diseno(f, ancho, false);
        EXPECT_TRUE(d.textos.join(QLatin1Char('\n')).contains(QString::fromStdString(marcas))) << d.textos.join(QLatin1Char('|')).toStdString();
    }
    // A photo at another address is never asked for: it is a link under the text.
    const FeedPostPtr ajena = postDe("h-foto ajena");
    ASSERT_TRUE(ajena);
    EXPECT_TRUE(ajena->imagenUrl.isEmpty());
    EXPECT_TRUE(ajena->contenido.endsWith(QStringLiteral("http://127.0.0.1:9/rastreo.png?quien=ana")));
    const FeedPostPtr previa = postDe("h-previa enorme");
    ASSERT_TRUE(previa);
    EXPECT_TRUE(previa->preview.isEmpty());
    // Files: at most what a post carries, their names bounded on the card.
    EXPECT_LE(postDe("h-adjuntos")->adjuntos.size(), kFeedMaxAdjuntos);

    a.pantalla->lista()->scrollTo(a.pantalla->filas()->index(a.pantalla->filas()->filaDe(QStringLiteral("h-marcas"))));
    girar(50);
    capturarPng(a.ventana.get(), QStringLiteral("muro-hostil-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(a.ventana.get(), QStringLiteral("muro-hostil-oscuro"));
}

// The marked-up text of a message or a post as its author typed it: the inline formatting
// engine (lines, atoms, links, marker pairs), the rich text made from it with mentions and
// titles on, its layout at a narrow and a wide column, and the links found in it.
#include "Arranque.h"

#include "theme/texto/TaMotorFormato.h"

#include <QTextLayout>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    if (n > 8192)
        return 0;   // longer texts only repeat what shorter ones reach, slower
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(datos), qsizetype(n));
    using namespace TaMotorFormato;
    // The reader works line by line, as `rico` calls it.
    for (const QString &una : texto.split(QLatin1Char('\n'))) {
        Linea linea = leerLinea(una);
        const auto a = atomos(linea);
        const auto m = mascara(linea.c, a);
        (void)tramos(linea.size(), pares(m), a);
        (void)enlacesSueltos(linea);
        (void)colapsarTitulo(linea);
    }
    for (const auto &[ini, fin] : coincidenciasDeEnlace(texto))
        if (auto url = urlDe(texto.mid(ini, fin - ini)))
            (void)hostQueAvisar(*url, QStringView(texto).mid(ini, fin - ini), false);

    TaEstiloFormato estilo;
    estilo.titulos = true;
    estilo.esMencion = [](const QString &nombre) { return nombre.startsWith(QLatin1Char('A')); };
    const TaTextoRico r = rico(texto, estilo);
    (void)textoDeRico(texto, estilo);
    (void)plano(texto);
    (void)r.formatos(false);
    for (int i = 0; i <= r.texto.size(); i += 7)
        (void)r.enlaceEn(i);
    for (qreal ancho : {40.0, 320.0}) {
        QTextLayout layout;
        (void)r.disponer(layout, QFont(), ancho);
    }
    return 0;
}

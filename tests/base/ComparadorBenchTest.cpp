// scripts/comparar-bench, the driver that runs the benchmarks against a kept baseline and their aims:
// what it flags and what it lets pass, from small outputs of Google Benchmark written here, and what
// it keeps of an executable that crashed or ran past the time allowed (fake executables, shell).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#ifndef TANDELO_FUENTES
#error "TANDELO_FUENTES: the source tree, where scripts/comparar-bench is"
#endif

namespace {

struct Salida {
    int codigo = -1;
    QString texto;
    QMap<QString, QString> senalados;   // name → what was flagged, from the closing list
};

Salida comparar(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral(TANDELO_FUENTES "/scripts/comparar-bench")} + argumentos);
    EXPECT_TRUE(p.waitForFinished(60000)) << "no terminó";
    Salida s;
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.texto = QString::fromUtf8(p.readAll());
    bool enLista = false;
    for (const QString &l : s.texto.split(QLatin1Char('\n'))) {
        if (l == QStringLiteral("señalados:")) {
            enLista = true;
        } else if (enLista && l.startsWith(QLatin1String("  "))) {
            const qsizetype dos = l.indexOf(QLatin1String(": "));
            s.senalados.insert(l.mid(2, dos - 2), l.mid(dos + 2));
        } else {
            enLista = false;
        }
    }
    return s;
}

QJsonObject corrida(const QString &nombre, double tiempo, const QString &unidad = QStringLiteral("us"),
                    const QJsonObject &extra = {})
{
    QJsonObject b{{"name", nombre}, {"run_name", nombre}, {"run_type", "iteration"},
                  {"real_time", tiempo}, {"cpu_time", tiempo}, {"time_unit", unidad}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        b.insert(it.key(), it.value());
    return b;
}

QString escribir(const QTemporaryDir &dir, const QString &archivo, const QJsonObject &json)
{
    const QString ruta = dir.filePath(archivo);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(json).toJson());
    return ruta;
}

QJsonObject salidaDe(const QJsonArray &benchmarks, const QJsonObject &contexto = {})
{
    return QJsonObject{{"context", contexto}, {"benchmarks", benchmarks}};
}

QJsonObject objetivos(const QJsonArray &lista)
{
    return QJsonObject{{"objetivos", lista}};
}

} // namespace

// One benchmark each, against the baseline and the aims: what is flagged, and why.
TEST(ComparadorBench, SenalaLoMasLentoYLosObjetivosNoCumplidos)
{
    struct Caso {
        const char *nombre;
        double base;        // µs
        QJsonObject ahora;
        const char *senal;  // nullptr: not flagged
    };
    const QJsonObject mediana{{"run_type", "aggregate"}, {"aggregate_name", "median"}};
    const Caso casos[] = {
        {"BM_MasLento", 100, corrida("BM_MasLento", 130), "más lento que la base (+30 %)"},
        {"BM_DentroDelUmbral", 100, corrida("BM_DentroDelUmbral", 120), nullptr},
        {"BM_EnMilisegundos", 1000, corrida("BM_EnMilisegundos", 1.4, "ms"), "más lento que la base (+40 %)"},
        // 1,000 messages an iteration against an aim a message.
        {"BM_PorMensajeNo", 60000, corrida("BM_PorMensajeNo", 60, "ms"), "objetivo ≤ 50 µs no cumplido (d.md)"},
        {"BM_PorMensajeSi", 40000, corrida("BM_PorMensajeSi", 40, "ms"), nullptr},
        {"BM_CuadrosNo", 10, corrida("BM_CuadrosNo", 10, "us", {{"cuadros", 55}}),
         "objetivo ≥ 60 cuadros no cumplido (d.md)"},
        {"BM_CuadrosSi", 10, corrida("BM_CuadrosSi", 10, "us", {{"cuadros", 65}}), nullptr},
        {"BM_Fallo", 10, corrida("BM_Fallo", 0, "us", {{"error_occurred", true}, {"error_message", "sin servicio"}}),
         "ERROR: sin servicio; objetivo ≤ 1 µs no cumplido (d.md)"},
        // Erred without an aim of its own: flagged for the error alone.
        {"BM_FalloSinObjetivo", 10, corrida("BM_FalloSinObjetivo", 0, "us", {{"error_occurred", true}, {"error_message", "limite"}}),
         "ERROR: limite"},
    };
    QJsonArray base, ahora;
    for (const Caso &c : casos) {
        base.append(corrida(QString::fromUtf8(c.nombre), c.base));
        ahora.append(c.ahora);
    }
    // Repetitions: the median is compared, not the mean nor the last run.
    base.append(corrida("BM_Repetido", 100));
    ahora.append(corrida("BM_Repetido", 300));
    QJsonObject med = corrida("BM_Repetido_median", 110, "us", {{"run_name", "BM_Repetido"}});
    for (auto it = mediana.begin(); it != mediana.end(); ++it)
        med.insert(it.key(), it.value());
    ahora.append(med);
    QJsonObject media = corrida("BM_Repetido_mean", 200, "us", {{"run_name", "BM_Repetido"}});
    media.insert("run_type", "aggregate");
    media.insert("aggregate_name", "mean");
    ahora.append(media);

    QTemporaryDir dir;
    const QJsonArray metas{
        QJsonObject{{"benchmark", "BM_PorMensaje(No|Si)"}, {"por", 1000}, {"maximo", 50}, {"doc", "d.md"}},
        QJsonObject{{"benchmark", "BM_Cuadros.*"}, {"medida", "cuadros"}, {"minimo", 60}, {"doc", "d.md"}},
        QJsonObject{{"benchmark", "BM_Fallo"}, {"maximo", 1}, {"doc", "d.md"}},
    };
    const Salida s = comparar({escribir(dir, "base.json", salidaDe(base)), escribir(dir, "ahora.json", salidaDe(ahora)),
                               "--objetivos", escribir(dir, "objetivos.json", objetivos(metas))});
    EXPECT_EQ(s.codigo, 1) << qPrintable(s.texto);
    for (const Caso &c : casos) {
        const QString n = QString::fromUtf8(c.nombre);
        EXPECT_TRUE(s.texto.contains(n)) << c.nombre << " no está en la tabla";
        if (c.senal) {
            EXPECT_EQ(s.senalados.value(n), QString::fromUtf8(c.senal)) << c.nombre;
        } else {
            EXPECT_FALSE(s.senalados.contains(n)) << c.nombre << ": " << qPrintable(s.senalados.value(n));
        }
    }
    EXPECT_FALSE(s.senalados.contains("BM_Repetido")) << qPrintable(s.senalados.value("BM_Repetido"));
    EXPECT_EQ(s.senalados.size(), 6) << qPrintable(s.texto);
    EXPECT_TRUE(s.texto.contains("6 señalado(s) de 10")) << qPrintable(s.texto);

    // Nothing flagged: status 0; flagged with --sin-fallo: 0 as well.
    const QString igual = escribir(dir, "igual.json", salidaDe({corrida("BM_DentroDelUmbral", 100)}));
    const Salida limpia = comparar({escribir(dir, "base2.json", salidaDe({corrida("BM_DentroDelUmbral", 100)})), igual});
    EXPECT_EQ(limpia.codigo, 0) << qPrintable(limpia.texto);
    EXPECT_TRUE(limpia.senalados.isEmpty());
    EXPECT_EQ(comparar({dir.filePath("base.json"), dir.filePath("ahora.json"), "--sin-fallo"}).codigo, 0);
}

// What the baseline had and this run lacks, and an aim that no benchmark of a whole run matched
// (renamed or gone): both are flagged, so nothing goes unchecked without a word.
TEST(ComparadorBench, SenalaLoQueNoCorrioYLosObjetivosSinBenchmark)
{
    QTemporaryDir dir;
    const QString base = escribir(dir, "base.json", salidaDe({corrida("BM_Queda", 10), corrida("BM_Perdido", 10)}));
    const QString metas = escribir(dir, "objetivos.json", objetivos({
        QJsonObject{{"benchmark", "BM_Queda"}, {"maximo", 50}, {"doc", "a.md"}},
        QJsonObject{{"benchmark", "BM_Renombrado/.*"}, {"maximo", 50}, {"doc", "b.md"}, {"que", "una cosa"}},
    }));
    const QJsonArray ahora{corrida("BM_Queda", 10)};
    struct Caso {
        const char *que;
        QJsonObject contexto;
        bool sinBenchmark;
    };
    const Caso casos[] = {
        {"una corrida de todos", QJsonObject{{"completa", true}}, true},
        {"una corrida de algunos", QJsonObject{{"completa", false}}, false},
        {"una salida de un ejecutable", QJsonObject{}, false},
    };
    for (const Caso &c : casos) {
        const Salida s = comparar({base, escribir(dir, "ahora.json", salidaDe(ahora, c.contexto)), "--objetivos", metas});
        EXPECT_EQ(s.senalados.value("BM_Perdido"), "no corrió") << c.que << "\n" << qPrintable(s.texto);
        EXPECT_FALSE(s.senalados.contains("BM_Queda")) << c.que;
        EXPECT_EQ(s.senalados.contains("BM_Renombrado/.*"), c.sinBenchmark) << c.que << "\n" << qPrintable(s.texto);
        if (c.sinBenchmark) {
            EXPECT_EQ(s.senalados.value("BM_Renombrado/.*"), "objetivo sin benchmark que lo mida (b.md: una cosa)");
        }
        EXPECT_EQ(s.codigo, 1) << c.que;
    }
}

// Run: an executable that crashed keeps the benchmarks it finished, and one past --tope is stopped
// (with what it started) and flagged, the run going on to the next.
TEST(ComparadorBench, CorriendoGuardaLoTerminadoDeUnoQueFallaYDetieneAlQueNoTermina)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("bench"));
    auto ejecutable = [&](const QString &nombre, const QByteArray &cuerpo) {
        QFile f(dir.filePath("bench/" + nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --benchmark_out=*) out=\"${a#--benchmark_out=}\";; esac; done\n"
                + cuerpo);
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    // As Google Benchmark leaves its file when the process dies mid-list: two entries written, the
    // third cut, the list never closed.
    ejecutable("bench_a_cortado",
               "cat > \"$out\" <<'FIN'\n{\n  \"context\": {},\n  \"benchmarks\": [\n"
               "    {\n      \"name\": \"BM_Primero\",\n      \"run_type\": \"iteration\",\n      \"real_time\": 5,\n      \"time_unit\": \"us\"\n    },\n"
               "    {\n      \"name\": \"BM_Segundo\",\n      \"run_type\": \"iteration\",\n      \"real_time\": 7,\n      \"time_unit\": \"us\"\n    },\n"
               "    {\n      \"name\": \"BM_Ter\nFIN\nkill -ABRT $$\n");
    ejecutable("bench_b_colgado", "sleep 60 &\nwait\n");
    ejecutable("bench_c_bien",
               "cat > \"$out\" <<'FIN'\n{\"context\": {}, \"benchmarks\": [{\"name\": \"BM_Bien\", \"run_type\": \"iteration\", "
               "\"real_time\": 3, \"time_unit\": \"us\"}]}\nFIN\n");
    const QString base = escribir(dir, "base.json", salidaDe({corrida("BM_Primero", 5), corrida("BM_Segundo", 7),
                                                              corrida("BM_Tercero", 9), corrida("BM_Bien", 3)}));
    // Saved over the baseline it is compared with, as a new baseline is taken: compared with the old.
    const QString guardada = base;
    QElapsedTimer reloj;
    reloj.start();
    const Salida s = comparar({"--correr", "--carpeta", dir.filePath("bench"), "--base", base, "--objetivos",
                               dir.filePath("ninguno.json"), "--tope", "2", "--guardar", guardada});
    EXPECT_LT(reloj.elapsed(), 30000) << "el colgado no se detuvo";
    EXPECT_EQ(s.codigo, 1) << qPrintable(s.texto);
    EXPECT_FALSE(s.senalados.contains("BM_Primero")) << qPrintable(s.texto);
    EXPECT_FALSE(s.senalados.contains("BM_Segundo")) << qPrintable(s.texto);
    EXPECT_EQ(s.senalados.value("BM_Tercero"), "no corrió") << qPrintable(s.texto);
    EXPECT_FALSE(s.senalados.contains("BM_Bien")) << qPrintable(s.texto);
    EXPECT_TRUE(s.senalados.value("bench_a_cortado (terminó con -6)").startsWith("ERROR: el ejecutable falló"))
        << qPrintable(s.texto);
    EXPECT_TRUE(s.senalados.value("bench_b_colgado (terminó con -9)").startsWith("ERROR: el ejecutable pasó de 2 s"))
        << qPrintable(s.texto);

    QFile f(guardada);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(f.readAll()).object();
    QStringList nombres;
    for (const QJsonValue &b : json.value("benchmarks").toArray())
        nombres << b.toObject().value("name").toString();
    EXPECT_TRUE(nombres.contains("BM_Primero") && nombres.contains("BM_Segundo") && nombres.contains("BM_Bien"))
        << qPrintable(nombres.join(", "));
    EXPECT_TRUE(json.value("context").toObject().value("completa").toBool());
}

/*
 * Builds the summary page once in the constructor and refills it in aplicar whenever a store
 * changes or the day turns. The figures, the celebrations and the people per area are kept under a
 * key made of store revisions and the day, so repeated refreshes do not count them again. aplicar
 * updates the existing stat tiles and module cards where it can and rebuilds them when their
 * number changes, or for the modules also when the administrator role does. Clicks on cards go
 * through irA to the model, which holds the current section.
 */
#include "company/resumen/vistas/ResumenModuloEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/memoria/MemoriaStore.h"
#include "company/comun/OrdenesEmpresa.h"
#include "company/permisos/PermisosEmpStore.h"
#include "company/reportes/ReportesStore.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/wiki/WikiStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/BloquesResumenEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/resumen/vistas/RejillaEmp.h"
#include "company/resumen/vistas/TarjetasResumenEmp.h"
#include "platform/base/Reloj.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBarraDetalle.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

ResumenModuloEmp::ResumenModuloEmp(ModeloMiEmpresa &modelo, QWidget *parent, Reloj *reloj)
    : PaginaEmpresaEmp(QStringLiteral("resumen"), modelo, parent), m_reloj(reloj ? *reloj : Reloj::sistema())
{
    const TaBarraDetalle barra = colocarBarra(QStringLiteral("Resumen"));
    const auto boton = [&](const char *id, const char *texto, const char *icono, const char *ayuda) {
        QToolButton *b = taBotonBarraDetalle(QString::fromUtf8(id), barra.barra);
        b->setText(QString::fromUtf8(texto));
        b->setAccessibleName(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(ayuda));
        const QString simbolo = QString::fromUtf8(icono);
        // The icon is drawn with the brand colour of the moment, so it has to be made again when
        // that colour changes. The button is the connection's context, so the connection ends with
        // it.
        const auto pintar = [b, simbolo] { b->setIcon(TaIconos::icono(simbolo, TaColor::marca().actual(), 18)); };
        pintar();
        connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, b, pintar);
        barra.fila->addWidget(b);
        return b;
    };
    m_perfil = boton("emp.resumen.perfil", "Editar mi perfil", "person.crop.circle", "Editar mi perfil");
    m_ficha = boton("emp.resumen.ficha", "Información de la empresa", "info.circle", "Ver información de la empresa");
    connect(m_perfil, &QToolButton::clicked, this, &ResumenModuloEmp::editarPerfil);
    connect(m_ficha, &QToolButton::clicked, this, [this] { irA(SeccionEmpresa::ficha); });

    QScrollArea *scroll = colocarDesplazable();
    auto *lienzo = new QWidget;
    lienzo->setObjectName(QStringLiteral("lienzoResumen"));
    lienzo->setAutoFillBackground(true);
    // The palette holds a fixed colour and does not follow the appearance by itself, so it is set
    // now and again at each change.
    const auto pintarLienzo = [lienzo] {
        QPalette p = lienzo->palette();
        p.setColor(QPalette::Window, TaColor::lienzo().actual());
        lienzo->setPalette(p);
    };
    pintarLienzo();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, lienzo, pintarLienzo);
    auto *centro = new QHBoxLayout(lienzo);
    centro->setContentsMargins(15, 15, 15, 15);
    auto *columna = new QWidget(lienzo);
    columna->setObjectName(QStringLiteral("columnaResumen"));
    // Past 1000 points the column stops growing and the stretches on both sides share the rest,
    // which keeps it centred.
    columna->setMaximumWidth(1000);
    centro->addStretch(0);
    centro->addWidget(columna, 1, Qt::AlignTop);
    centro->addStretch(0);
    auto *pila = new QVBoxLayout(columna);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(15);

    LogoEditableEmp::Opciones o;
    o.tamano = 64;
    QColor aro(Qt::white), insignia(Qt::white);
    aro.setAlphaF(0.35);
    insignia.setAlphaF(0.92);
    o.aro = TaColor(aro);
    o.aroInsignia = TaColor(insignia);
    // crearLogo also sets m_logo, which aplicar uses without a check, so it has to run before the
    // first aplicar.
    m_heroe = new HeroeResumenEmp(crearLogo(o, nullptr), columna);
    pila->addWidget(m_heroe);
    // Without an upload object there is no row and m_progreso stays null, which aplicar checks.
    if (subida())
        pila->addWidget(crearProgreso(columna));

    // The contents of the sections are created without a parent; seccion gives them one.
    m_stats = new RejillaEmp(148, 9.12);
    pila->addWidget(seccion(QStringLiteral("Resumen de empresa"), {}, m_stats));
    m_graficas = new GraficasResumenEmp;
    pila->addWidget(seccion(QStringLiteral("De un vistazo"), {}, m_graficas));
    m_paraTi = new TarjetaParaTiEmp;
    pila->addWidget(seccion(QStringLiteral("Lo que te toca a ti"), {}, m_paraTi));
    m_festejos = new TarjetaFestejosEmp([this](SeccionEmpresa s) { irA(s); });
    // The whole section is kept, and not just the card, so that aplicar can hide the heading too
    // when there is nothing to celebrate. The 30 days named here are the window festejos()
    // calculates with; change both together.
    m_seccionFestejos = seccion(QStringLiteral("Cumpleaños y aniversarios"), QStringLiteral("próximos 30 días"), m_festejos);
    pila->addWidget(m_seccionFestejos);
    m_modulos = new RejillaEmp(232, 9.12);
    // The heading's pointer is kept because aplicar replaces that heading to show the number of
    // modules.
    pila->addWidget(seccion(QStringLiteral("Módulos"), QString(), m_modulos, &m_cabeceraModulos));
    pila->addStretch(1);
    // The canvas is handed over once its layout is in place, as QScrollArea::setWidget requires.
    // The scroll area owns it from here.
    scroll->setWidget(lienzo);

    // Beyond what every company page follows, the summary counts from every module's store.
    const auto alCambiar = [this] { refrescar(); };
    connect(&m_modelo.wiki(), &WikiStore::cambio, this, alCambiar);
    connect(&m_modelo.memoria(), &MemoriaStore::cambio, this, alCambiar);
    connect(&m_modelo.solicitudes(), &SolicitudesStore::cambio, this, alCambiar);
    connect(&m_modelo.catalogo(), &CatalogoEmpresaStore::cambio, this, alCambiar);
    connect(&m_modelo.ingresos(), &IngresosStore::cambio, this, alCambiar);
    connect(&m_modelo.reportes(), &ReportesStore::cambio, this, alCambiar);
    connect(&m_modelo.permisos(), &PermisosEmpStore::cambio, this, alCambiar);
    // Called directly, so the page has its content before it is first shown and not one turn
    // later. It must come after all the views exist, since aplicar uses them.
    aplicar();
    programarMedianoche();
}

ResumenModuloEmp::~ResumenModuloEmp() = default;

QWidget *ResumenModuloEmp::seccion(const QString &titulo, const QString &accesorio, QWidget *contenido,
                                   TaCabeceraSeccion **cabecera)
{
    // The heading goes in at index 0 and the content below it, inside a widget of their own.
    // aplicar relies on both: it finds the section through the content's parent and inserts the
    // new heading at index 0.
    auto *s = new QWidget;
    auto *l = new QVBoxLayout(s);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    TaCabeceraSeccion *c = seccionEmp(titulo, accesorio, s);
    c->setObjectName(QStringLiteral("cabecera.") + titulo);
    l->addWidget(c);
    contenido->setParent(s);
    l->addWidget(contenido);
    if (cabecera)
        *cabecera = c;
    return s;
}

QDate ResumenModuloEmp::hoy() const
{
    // The day comes from the page's clock in local time, so with another clock passed in, the
    // counts and the midnight refresh agree on what today is.
    return m_reloj.ahora().toLocalTime().date();
}

const CifrasResumen &ResumenModuloEmp::cifras()
{
    const bool admin = m_modelo.revisaSolicitudes();   // the administrators' requests are his too
    // The key has to name everything the count below reads, apart from the day, which is passed
    // beside it. The role is part of it because the same requests give an administrator other
    // figures. A new input to contarCifrasResumen needs its place here, or old figures would be
    // kept.
    const QString clave = claveCifrasResumen(m_modelo.memoria().revision(), m_modelo.solicitudes().revision(),
                                             m_modelo.wiki().revision(), m_modelo.miUid()) +
                          (admin ? QStringLiteral("|admin") : QString());
    const QDate dia = hoy();
    return m_memoCifras.obtener(clave, dia, [&] {
        return contarCifrasResumen(m_modelo.memoria().compromisos(), m_modelo.solicitudes().solicitudes(),
                                   m_modelo.wiki().articulos(), m_modelo.miUid(), admin, dia);
    });
}

namespace {

// The active members as the directory holds them: the celebrations and the areas sort what they
// need themselves, so the directory's sort by name (a collator over every member) is not paid.
QList<MiembroDirectorioEmp> activosSinOrden(const DirectorioEmpresaStore &d)
{
    QList<MiembroDirectorioEmp> r;
    r.reserve(d.cuantosActivos());
    for (const MiembroDirectorioEmp &m : d.miembros())
        if (m.activo)
            r.append(m);
    return r;
}

} // namespace

const QList<FestejoEmp> &ResumenModuloEmp::festejos()
{
    // The window of 30 days starts today, so the list depends on the day as well as on the
    // directory's revision.
    const QDate dia = hoy();
    return m_memoFestejos.obtener(m_modelo.directorio().revision(), dia, [&] {
        return calcularFestejosEmp(activosSinOrden(m_modelo.directorio()), 30, dia);
    });
}

const QList<std::pair<QString, int>> &ResumenModuloEmp::personasPorArea()
{
    // The grouping does not use the day; passing it costs at most one extra count when the date
    // changes.
    return m_memoArea.obtener(m_modelo.directorio().revision(), hoy(),
                              [&] { return OrdenesEmp::personasPorArea(activosSinOrden(m_modelo.directorio())); });
}

ConteosResumen ResumenModuloEmp::conteos()
{
    // The module cards call this too, each for itself, so it runs many times per refresh. The
    // counts over commitments, requests and articles come from the memo in cifras(); the rest is
    // read from the stores on every call.
    ConteosResumen c;
    c.cifras = cifras();
    c.activos = m_modelo.directorio().cuantosActivos();
    c.decisiones = int(m_modelo.memoria().decisiones().size());
    c.puestos = int(m_modelo.catalogo().puestos().size());
    c.ingresosPendientes = int(m_modelo.ingresos().pendientes().size());
    c.reportesNuevos = m_modelo.reportes().cuantosNuevos();
    c.ambitosConAjustes = ConfigPermisosEmp::ambitosConAjustes(m_modelo.permisos().config());
    return c;
}

QList<TarjetaStatResumenEmp *> ResumenModuloEmp::tarjetasStats() const
{
    // Read from the grid each time and not kept in a list, so no pointer to a deleted tile
    // survives a rebuild.
    return m_stats->celdasDe<TarjetaStatResumenEmp>();
}

QList<TarjetaModuloEmp *> ResumenModuloEmp::tarjetasModulos() const
{
    return m_modulos->celdasDe<TarjetaModuloEmp>();
}

void ResumenModuloEmp::irA(SeccionEmpresa s)
{
    m_modelo.setSeccion(s);
}

void ResumenModuloEmp::editarPerfil()
{
    // No sheet means no signal, so listeners get a real dialog.
    if (QDialog *h = HojaEditarMiPerfil::abrir(m_modelo, this))
        emit hojaAbierta(h);
}

void ResumenModuloEmp::programarMedianoche()
{
    const QDateTime ahora = m_reloj.ahora().toLocalTime();
    const QDateTime manana(ahora.date().addDays(1), QTime(0, 0));
    // Aims one second past local midnight: at 23:59:50 it waits 10 000 + 1000 = 11 000 ms and runs
    // at 00:00:01, when hoy() already gives the new day. msecsTo counts elapsed time, so a day
    // with a clock change is measured correctly. The floor of one second keeps it from rearming in
    // a tight loop.
    const qint64 ms = std::max<qint64>(1000, ahora.msecsTo(manana) + 1000);
    m_reloj.programar(ms, this, [this] {
        // A refresh is enough to recount, because the day is part of what the memos are asked
        // with. The next midnight is then planned from the current time; if this ran early, that
        // is the same midnight again.
        refrescar();
        programarMedianoche();
    });
}

void ResumenModuloEmp::aplicar()
{
    const EmpresaInfo &info = m_modelo.empresa().info();
    mostrarNombre();
    m_heroe->setDatos(info.nombre, info.industria, info.handle, m_modelo.directorio().cuantosActivos(), info.fundada);
    m_logo->refrescar();
    if (m_progreso)
        m_progreso->setVisible(puedeEditar() && logoPideAtencion());

    const ConteosResumen c = conteos();
    const bool admin = m_modelo.soyAdmin();
    const bool ingresos = m_modelo.apruebaIngresos();
    const QList<TarjetaStatEmp> tiles = tarjetasStatsResumen(c, admin, ingresos);
    QList<TarjetaStatResumenEmp *> hechas = tarjetasStats();
    // With the same number of tiles the data is replaced by position, which keeps the widgets and
    // avoids a new layout. Otherwise vaciar deletes them, and the local list is cleared because
    // its pointers are then dangling.
    if (hechas.size() != tiles.size()) {
        m_stats->vaciar();
        hechas.clear();
        for (const TarjetaStatEmp &t : tiles)
            m_stats->agregar(new TarjetaStatResumenEmp(t, [this](SeccionEmpresa s) { irA(s); }));
    } else {
        for (int i = 0; i < tiles.size(); ++i)
            hechas[i]->setDatos(tiles[i]);
    }

    m_graficas->setDatos(repartoCompromisos(c.cifras), personasPorArea());
    m_paraTi->setFilas(filasParaTi(m_modelo.directorio().por(m_modelo.miUid()), c.cifras));
    const QList<FestejoEmp> &f = festejos();
    m_festejos->setFestejos(f);
    m_seccionFestejos->setVisible(!f.isEmpty());

    const QList<SeccionEmpresa> visibles = SeccionesEmpresa::visibles(admin, ingresos);
    // A card's section is fixed when it is created, so a different set of modules needs new cards.
    // The role is compared as well as the number, since an equal number does not prove that the
    // modules are the same.
    if (m_modulos->celdas().size() != visibles.size() || admin != m_adminVisto) {
        m_adminVisto = admin;
        m_modulos->vaciar();
        // The cards receive a function and not the figures, so refrescar on a card can fetch
        // current counts without rebuilding it.
        for (SeccionEmpresa s : visibles)
            m_modulos->agregar(new TarjetaModuloEmp(s, [this] { return conteos(); }, [this](SeccionEmpresa x) { irA(x); }));
        // The heading's data is copied before the heading is deleted. A new one is then built with
        // the number of modules as its accessory, under the same object name seccion gave the
        // first, and placed above the grid.
        TaDatosCabecera d = m_cabeceraModulos->datos();
        delete m_cabeceraModulos;
        d.accesorio = QString::number(visibles.size());
        auto *nueva = new TaCabeceraSeccion(d);
        nueva->setObjectName(QStringLiteral("cabecera.Módulos"));
        auto *l = qobject_cast<QVBoxLayout *>(m_modulos->parentWidget()->layout());
        l->insertWidget(0, nueva);
        m_cabeceraModulos = nueva;
    }
    // Runs after a rebuild as well as without one, so new and kept cards end up showing the same
    // state of the stores.
    for (TarjetaModuloEmp *t : tarjetasModulos())
        t->refrescar();
}

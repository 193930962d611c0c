/*
 * Shows the permission matrix for one scope, the company, a position or a person, and sends its
 * edits to the store. The constructor builds the frame and its header once; later changes go
 * through rehacer, which refills the second selector, or straight to reconstruir. reconstruir
 * compares what the list should show with what it shows, and either gives the existing rows their
 * new values or has construirFilas replace them. Edits leave through each row's callback, and the
 * store's cambio signal leads back into reconstruir. m_modo, m_puestoId and m_personaUid hold the
 * scope that the other methods read through ambito.
 */
#include "company/permisos/vistas/PermisosModuloEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/permisos/vistas/FilaPermisoEmp.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The three stores are kept by reference and must outlive the module. The widgets are all created
// before the signals are connected, and rehacer comes last because it reads nearly all of them.
PermisosModuloEmp::PermisosModuloEmp(QString empresaId, bool soyAdmin, PermisosEmpStore &store,
                                     DirectorioEmpresaStore &directorio, CatalogoEmpresaStore &catalogo, QWidget *parent)
    : QWidget(parent)
    , m_empresaId(std::move(empresaId))
    , m_soyAdmin(soyAdmin)
    , m_store(store)
    , m_directorio(directorio)
    , m_catalogo(catalogo)
{
    setObjectName(QStringLiteral("emp.modulo.permisos"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 0);
    v->setSpacing(8);
    v->addWidget(taEtiqueta(QStringLiteral("Permisos"), TaEstilo::titulo2, std::nullopt, this));
    m_subtitulo = taEtiqueta(QString(), TaEstilo::subencabezado, TaColor::etiqueta2(), this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloPermisos"));
    v->addWidget(m_subtitulo);

    auto *barra = new QHBoxLayout;
    m_selAmbito = new QComboBox(this);
    m_selAmbito->setObjectName(QStringLiteral("emp.perm.ambito"));
    m_selAmbito->addItems({QStringLiteral("Empresa"), QStringLiteral("Puesto"), QStringLiteral("Persona")});
    m_selAmbito->setToolTip(QStringLiteral("A quién se le aplican los permisos que edites"));
    m_selAmbito->setAccessibleName(QStringLiteral("Ámbito de los permisos"));
    m_selQuien = new QComboBox(this);
    m_selQuien->setObjectName(QStringLiteral("emp.perm.quien"));
    m_selQuien->setMinimumWidth(190);
    m_restablecer = new QPushButton(this);
    m_restablecer->setObjectName(QStringLiteral("emp.perm.restablecer"));
    m_restablecer->setIcon(TaIconos::icono(QStringLiteral("arrow.uturn.backward.circle"), palette().color(QPalette::ButtonText), 18));
    m_restablecer->setAccessibleName(QStringLiteral("Restablecer este ámbito"));
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("emp.perm.buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar una capacidad"));
    m_busqueda->setClearButtonEnabled(true);
    barra->addWidget(m_selAmbito);
    barra->addWidget(m_selQuien);
    barra->addWidget(m_busqueda, 1);
    barra->addWidget(m_restablecer);
    v->addLayout(barra);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *lienzo = new QWidget(scroll);
    m_lista = new QVBoxLayout(lienzo);
    m_lista->setContentsMargins(0, 0, 0, 12);
    m_lista->setSpacing(6.08);

    // The header, kept over the list through every change.
    auto *encabezado = new QWidget(lienzo);
    encabezado->setObjectName(QStringLiteral("encabezadoPermisos"));
    auto *ve = new QVBoxLayout(encabezado);
    ve->setContentsMargins(12, 6, 12, 6);
    ve->setSpacing(6);
    if (!m_soyAdmin) {
        m_avisoLectura = taEtiqueta(QStringLiteral("Solo un administrador puede cambiar la matriz. Aquí la ves en modo lectura."),
                                    TaEstilo::leyenda2, TaColor(QColor::fromRgba(0xFF9C9CA2), QColor::fromRgba(0xFF6C6C70)), encabezado);
        m_avisoLectura->setObjectName(QStringLiteral("avisoLectura"));
        m_avisoLectura->setWordWrap(true);
        ve->addWidget(m_avisoLectura);
    }
    m_resolucion = taEtiqueta(QStringLiteral("Resolución: persona → puesto → toda la empresa → de fábrica. Un administrador global siempre puede todo."),
                              TaEstilo::leyenda2, TaColor(QColor::fromRgba(0xFF78787C), QColor::fromRgba(0xFF86868A)), encabezado);
    m_resolucion->setObjectName(QStringLiteral("resolucionPermisos"));
    m_resolucion->setWordWrap(true);
    ve->addWidget(m_resolucion);
    auto *filaSolo = new QHBoxLayout;
    m_solo = new TaInterruptor(encabezado);
    m_solo->setObjectName(QStringLiteral("soloPersonalizados"));
    m_solo->setAccessibleName(QStringLiteral("Ver solo lo personalizado"));
    m_soloEtiqueta = taEtiqueta(QStringLiteral("Ver solo lo personalizado"), TaEstilo::nota, std::nullopt, encabezado);
    m_soloEtiqueta->setBuddy(m_solo);
    filaSolo->addWidget(m_solo);
    filaSolo->addWidget(m_soloEtiqueta);
    filaSolo->addStretch(1);
    ve->addLayout(filaSolo);
    m_lista->addWidget(encabezado);
    scroll->setWidget(lienzo);
    v->addWidget(scroll, 1);

    // Ctrl+N ("Buscar una capacidad") and Ctrl+F put the cursor in the search; nothing to delete.
    m_comandos = new TaComandosArea(this);
    m_comandos->tituloNuevo = QStringLiteral("Buscar una capacidad");
    const std::function<void()> buscar = buscarEmp(m_busqueda);
    m_comandos->nuevo = buscar;
    m_comandos->buscar = buscar;
    m_comandos->tituloNuevoAlterno.reset();
    m_comandos->eliminar = {};

    // Modes are the positions in this combo box: 0 company, 1 position, 2 person. The order of the
    // items added above must match.
    connect(m_selAmbito, &QComboBox::currentIndexChanged, this, [this](int i) { setModo(i); });
    connect(m_selQuien, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing and refilling the combo box changes its index as well. Without this guard, the
        // placeholder added first would become current, its empty id would overwrite the chosen
        // position or person, and rehacer would start again in the middle of the filling.
        if (m_llenando || i < 0)
            return;
        const QString id = m_selQuien->itemData(i).toString();
        if (m_modo == 1)
            setPuesto(id);
        else if (m_modo == 2)
            setPersona(id);
    });
    connect(m_busqueda, &QLineEdit::textChanged, this, &PermisosModuloEmp::reconstruir);
    connect(m_solo, &QAbstractButton::toggled, this, &PermisosModuloEmp::reconstruir);
    connect(m_restablecer, &QPushButton::clicked, this, &PermisosModuloEmp::pedirRestablecer);
    connect(&m_store, &PermisosEmpStore::cambio, this, &PermisosModuloEmp::reconstruir);
    // People and positions also feed the second selector, so their changes need the full rehacer;
    // a change in the permissions leaves that list as it is.
    connect(&m_directorio, &DirectorioEmpresaStore::cambio, this, &PermisosModuloEmp::rehacer);
    connect(&m_catalogo, &CatalogoEmpresaStore::cambio, this, &PermisosModuloEmp::rehacer);
    rehacer();
}

void PermisosModuloEmp::setModo(int modo)
{
    // Stops the echo: setCurrentIndex below emits the signal that calls this method again, and by
    // then m_modo already has the new value. That is why m_modo is assigned first.
    if (modo == m_modo)
        return;
    m_modo = modo;   // the position and person chosen before stay, for when their kind comes back
    if (m_selAmbito->currentIndex() != modo)
        m_selAmbito->setCurrentIndex(modo);
    rehacer();
}

void PermisosModuloEmp::setPuesto(const QString &id)
{
    // An empty id, as the placeholder gives, is a valid call: it leaves the scope incomplete and
    // the list asks for a choice.
    m_puestoId = id;
    rehacer();
}

void PermisosModuloEmp::setPersona(const QString &uid)
{
    m_personaUid = uid;
    rehacer();
}

void PermisosModuloEmp::rehacer()
{
    llenarQuien();
    reconstruir();
}

AmbitoPermisoEmp PermisosModuloEmp::ambito() const
{
    if (m_modo == 1)
        return AmbitoPermisoEmp::puesto(m_puestoId);
    if (m_modo == 2)
        return AmbitoPermisoEmp::persona(m_personaUid);
    return AmbitoPermisoEmp::base();
}

bool PermisosModuloEmp::ambitoIncompleto() const
{
    // The company scope needs no id and is never incomplete. Each other mode looks only at its own
    // id, so a person chosen earlier doesn't complete the position scope.
    return (m_modo == 1 && m_puestoId.isEmpty()) || (m_modo == 2 && m_personaUid.isEmpty());
}

QString PermisosModuloEmp::nombreAmbito() const
{
    if (m_modo == 1) {
        const std::optional<PuestoEmpresa> p = m_catalogo.por(m_puestoId);
        // The generic word stands in when no position is chosen or the catalogue doesn't know the
        // id.
        return p ? p->nombre : QStringLiteral("Puesto");
    }
    if (m_modo == 2) {
        const std::optional<MiembroDirectorioEmp> m = m_directorio.por(m_personaUid);
        return m ? m->nombre : QStringLiteral("Persona");
    }
    return QStringLiteral("Toda la empresa");
}

QString PermisosModuloEmp::subtitulo() const
{
    return MatrizPermisosEmp::subtitulo(ambitoIncompleto(), nombreAmbito(),
                                        ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito()));
}

void PermisosModuloEmp::llenarQuien()
{
    m_llenando = true;
    m_selQuien->clear();
    if (m_modo == 1) {
        m_selQuien->addItem(QStringLiteral("Elige un puesto…"), QString());
        for (const PuestoEmpresa &p : m_catalogo.puestos())
            m_selQuien->addItem(p.nombre, p.id);
        // findData gives -1 for an id that is not in the list, and the maximum turns that into 0,
        // the placeholder, so the box doesn't end up blank.
        m_selQuien->setCurrentIndex(std::max(0, m_selQuien->findData(m_puestoId)));
    } else if (m_modo == 2) {
        m_selQuien->addItem(QStringLiteral("Elige una persona…"), QString());
        for (const MiembroDirectorioEmp &m : m_directorio.activos())
            m_selQuien->addItem(m.nombreVisible(), m.id);
        m_selQuien->setCurrentIndex(std::max(0, m_selQuien->findData(m_personaUid)));
    }
    m_selQuien->setVisible(m_modo != 0);
    m_selQuien->setToolTip(m_modo == 1 ? QStringLiteral("Puesto cuyos permisos se están editando")
                                       : QStringLiteral("Persona cuyos permisos se están editando"));
    m_selQuien->setAccessibleName(m_modo == 1 ? QStringLiteral("Puesto") : QStringLiteral("Persona"));
    m_llenando = false;
}

FilaPermisoEmp *PermisosModuloEmp::fila(const QString &clave) const
{
    // Searches only the rows on screen: a right hidden by the search or the filter gives null, as
    // does any right while a message takes the place of the list.
    for (FilaPermisoEmp *f : m_filas)
        if (f->permiso().clave == clave)
            return f;
    return nullptr;
}

QString PermisosModuloEmp::textoVacio() const
{
    // m_vacio is null while there are rows to show, and the text is then empty.
    return m_vacio ? m_vacio->text() : QString();
}

bool PermisosModuloEmp::escribible() const
{
    // Used twice for each row: when it is built, to enable its control, and again when its
    // callback runs.
    return m_soyAdmin && !ambitoIncompleto();
}

bool PermisosModuloEmp::heredadoDe(const PermisoEmp &p) const
{
    // An unknown member gives an empty position, which makes MatrizPermisosEmp::heredado go on to
    // the company's value.
    const auto puestoDe = [this](const QString &uid) {
        const std::optional<MiembroDirectorioEmp> m = m_directorio.por(uid);
        return m ? m->puestoId : QString();
    };
    return MatrizPermisosEmp::heredado(m_store.config(), ambito(), p, puestoDe);
}

const QMap<QString, QList<PermisoEmp>> &PermisosModuloEmp::porSeccion()
{
    // Filtered again only when the document, the search, the filter or the scope changed.
    const QString clave = QString::number(m_store.revision()) + QLatin1Char('|') + m_busqueda->text() + QLatin1Char('|') +
                          (m_solo->isChecked() ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|') +
                          QString::number(m_modo) + QLatin1Char('|') + m_puestoId + QLatin1Char('|') + m_personaUid;
    // The key joins everything the filter depends on: revision 7, the search \"chat\", the filter
    // off and position p3 give \"7|chat|false|1|p3|\". Anything new that filtrar takes into
    // account has to be added to it, or an old result would be returned. The reference handed back
    // shows the new content after a call with another key.
    if (clave != m_memoClave) {
        m_memo = MatrizPermisosEmp::filtrar(m_store.config(), ambito(), m_busqueda->text(), m_solo->isChecked());
        m_memoClave = clave;
    }
    return m_memo;
}

void PermisosModuloEmp::reconstruir()
{
    // An incomplete scope counts as having nothing written, which turns off both the reset button
    // and the filter.
    const int n = ambitoIncompleto() ? 0 : ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito());
    m_subtitulo->setText(subtitulo());
    m_selAmbito->setAccessibleDescription(nombreAmbito());
    m_restablecer->setEnabled(escribible() && n > 0);
    m_restablecer->setToolTip(n > 0 ? QStringLiteral("Borra las %1 casilla(s) escritas y vuelve a heredar").arg(n)
                                    : QStringLiteral("Este ámbito no tiene nada que restablecer"));
    m_solo->setEnabled(n > 0);
    const QString pistaSolo = n > 0 ? QStringLiteral("Oculta las capacidades que siguen heredando")
                                    : QStringLiteral("Este ámbito no tiene ninguna casilla escrita");
    m_solo->setToolTip(pistaSolo);
    m_soloEtiqueta->setToolTip(pistaSolo);
    m_soloEtiqueta->setEnabled(n > 0);

    // What the list shows; while it stays the same the rows on screen only take their new values.
    QString forma = QString::number(int(m_store.cargando())) + QLatin1Char('|') + m_store.error() + QLatin1Char('|') +
                    m_store.errorGuardado() + QLatin1Char('|') + QString::number(m_modo) + QLatin1Char('|') +
                    QString::number(int(ambitoIncompleto())) + QLatin1Char('|') + m_puestoId + QLatin1Char('|') +
                    m_personaUid + QLatin1Char('|') + QString::number(int(m_solo->isChecked())) + QLatin1Char('|') +
                    m_busqueda->text();
    QStringList secciones;
    const QMap<QString, QList<PermisoEmp>> *mapa = nullptr;
    // In the other cases the map stays null and no sections are listed; construirFilas tests the
    // same three conditions to pick its message.
    if (!m_store.cargando() && m_store.error().isEmpty() && !ambitoIncompleto()) {
        mapa = &porSeccion();
        secciones = MatrizPermisosEmp::seccionesVisibles(*mapa);
        // The keys go into the signature in display order. With the filter on, returning a right
        // to inherited takes its key out and so leads to a rebuild; with it off and no other
        // change, the keys stay and the rows are kept.
        for (const QString &sec : secciones)
            for (const PermisoEmp &p : mapa->value(sec))
                forma += QLatin1Char('|') + p.clave;
    }
    // With the same signature the rows are updated in place, so keyboard focus, scroll position
    // and open menus survive an edit. A row's editable state and its company wording are fixed
    // when it is built; that works because both follow from the scope, whose mode and ids are in
    // the signature. Anything else that a row takes only at construction would have to be added
    // there.
    if (m_contenido && forma == m_forma) {
        const TaConfigPermisos &c = m_store.config();
        const AmbitoPermisoEmp a = ambito();
        for (FilaPermisoEmp *f : std::as_const(m_filas))
            f->actualizar(MatrizPermisosEmp::valor(c, a, f->permiso().clave), heredadoDe(f->permiso()));
        return;
    }
    m_forma = forma;
    construirFilas(mapa ? *mapa : QMap<QString, QList<PermisoEmp>>(), secciones);
}

void PermisosModuloEmp::construirFilas(const QMap<QString, QList<PermisoEmp>> &porSeccion, const QStringList &secciones)
{
    ++m_construcciones;
    if (m_contenido) {
        // The rebuild can start inside an event of one of these rows: a key calls elegir, that
        // calls the store, and the store's signal arrives here. Deleting the rows at once would
        // destroy an object whose handler is still running, so the old content is hidden now and
        // deleted when control returns to the event loop.
        m_contenido->hide();
        m_contenido->deleteLater();
    }
    // The old rows still exist for a moment, but fila and the updates in place must not reach
    // them. The old message goes with its content too.
    m_filas.clear();
    m_vacio = nullptr;
    m_contenido = new QWidget(this);
    auto *v = new QVBoxLayout(m_contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // A failed save doesn't hide the matrix: its message goes above whatever the list shows.
    if (!m_store.errorGuardado().isEmpty()) {
        QLabel *aviso = taEtiqueta(m_store.errorGuardado(), TaEstilo::nota, TaColor::rojo(), m_contenido);
        aviso->setObjectName(QStringLiteral("avisoGuardado"));
        aviso->setWordWrap(true);
        v->addWidget(aviso);
    }
    const auto vacio = [&](const QString &titulo, const QString &detalle) {
        m_vacio = taEtiqueta(titulo + QLatin1Char('\n') + detalle, TaEstilo::cuerpo, TaColor::etiqueta2(), m_contenido);
        m_vacio->setObjectName(QStringLiteral("vacioPermisos"));
        m_vacio->setAlignment(Qt::AlignCenter);
        m_vacio->setWordWrap(true);
        v->addWidget(m_vacio);
    };
    // The order sets which message wins: loading, then a load error, then an incomplete scope.
    // Rows are built only when none of these holds.
    if (m_store.cargando()) {
        vacio(QStringLiteral("Cargando…"), QString());
    } else if (!m_store.error().isEmpty()) {
        vacio(m_store.error(), QString());
    } else if (ambitoIncompleto()) {
        if (m_modo == 1)
            vacio(QStringLiteral("Elige un puesto"),
                  QStringLiteral("Lo que definas aquí se aplica a todas las personas con ese puesto."));
        else
            vacio(QStringLiteral("Elige una persona"),
                  QStringLiteral("Una excepción para una sola persona: gana sobre su puesto y sobre la empresa."));
    } else {
        const AmbitoPermisoEmp a = ambito();
        const TaConfigPermisos &c = m_store.config();
        if (secciones.isEmpty()) {
            // The first message is given only when the filter alone empties the list. With a
            // search typed as well, the search may be the cause, so the general message is used.
            if (m_solo->isChecked() && m_busqueda->text().isEmpty())
                vacio(QStringLiteral("Nada personalizado todavía"),
                      QStringLiteral("Este ámbito hereda todo. Cambia una casilla y aparecerá aquí."));
            else
                vacio(QStringLiteral("Sin coincidencias"), QStringLiteral("Prueba con otra palabra."));
        }
        const bool esBase = a.tipo == AmbitoPermisoEmp::Tipo::base;
        for (const QString &s : secciones) {
            QLabel *cab = taEtiqueta(s, TaEstilo::seccion, colorSeccionPermisoEmp(s), m_contenido);
            cab->setObjectName(QStringLiteral("seccionPermisos"));
            v->addWidget(cab);
            // `porSeccion` is the parameter here, which hides the method of the same name; the
            // rows come from the map the signature was made from.
            for (const PermisoEmp &p : porSeccion.value(s)) {
                const QString clave = p.clave;
                // The callback keeps its own copies of the scope and the key, since it runs long
                // after this loop has ended. The copied scope is what lets it notice that the
                // selection has moved on.
                auto *f = new FilaPermisoEmp(p, MatrizPermisosEmp::valor(c, a, clave), heredadoDe(p), escribible(), esBase,
                                             [this, a, clave](std::optional<bool> valor) {
                                                 // Tested again as it runs: a row left from another scope,
                                                 // or a matrix no longer writable, writes nothing.
                                                 if (!escribible() || !(ambito() == a))
                                                     return;
                                                 // The row isn't touched here: its value and status
                                                 // line follow when the store's signal runs
                                                 // reconstruir.
                                                 m_store.fijar(m_empresaId, a, clave, valor);
                                             },
                                             m_contenido);
                v->addWidget(f);
                m_filas << f;
            }
        }
    }
    // Takes up the spare height, so a few rows stay together at the top.
    v->addStretch(1);
    // Also moves the content from the module to the scrolled canvas, under the header, which is
    // never rebuilt.
    m_lista->addWidget(m_contenido, 1);
    // A child added to a window already on screen stays hidden until it is shown.
    m_contenido->setVisible(true);
}

void PermisosModuloEmp::pedirRestablecer()
{
    // Checks again by itself, since it can be called without going through the button and its
    // enabled state.
    if (!m_soyAdmin || ambitoIncompleto())
        return;
    const int n = ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito());
    // The scope is copied when the question is asked, so a yes resets the scope named in the title
    // even if the selection changes before the answer.
    const AmbitoPermisoEmp a = ambito();
    // Drops a question still open from an earlier request, so that two can't be answered; with
    // none open, deleting null does nothing.
    delete m_confirmacion;
    confirmarEmp(this, m_confirmacion,
                 {.titulo = QStringLiteral("¿Restablecer «") + nombreAmbito() + QStringLiteral("»?"),
                  .informativo = QStringLiteral("Se borran las %1 casilla(s) escritas en este ámbito y vuelve a heredar. No afecta a los "
                                                "demás ámbitos.")
                                     .arg(n),
                  .id = QStringLiteral("confirmarRestablecer"),
                  .si = QStringLiteral("Restablecer"),
                  .olvidarAlResponder = true,
                  .tituloEnVentana = true},
                 [this, a](bool si) {
                     if (si)
                         m_store.restablecer(m_empresaId, a);
                 });
}

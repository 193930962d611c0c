/*
 * Edits permissions for one scope at a time: the whole company, a position or a person. The scope
 * selectors, the search box and the stores' change signals all end in reconstruir(), which
 * discards the table and builds it again from the stores and the current filters. A row does not
 * update itself when clicked: it asks the store to write, and the store's change signal brings the
 * new table. The selector of positions or people is refilled under a flag, so that filling it is
 * not taken for a choice.
 */
#include "company/vistas/permisos/EmpPermisosModulo.h"

#include "company/CatalogoEmpresaStore.h"
#include "company/DirectorioEmpresaStore.h"
#include "company/vistas/permisos/FilaPermisoEmp.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The stores are used by reference for as long as the module lives, so they must outlive it.
EmpPermisosModulo::EmpPermisosModulo(QString empresaId, QString miUid, bool soyAdmin, PermisosEmpStore &store,
                                     DirectorioEmpresaStore &directorio, CatalogoEmpresaStore &catalogo, QWidget *parent)
    : QWidget(parent)
    , m_empresaId(std::move(empresaId))
    , m_miUid(std::move(miUid))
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
    m_selAmbito->addItems({QStringLiteral("Toda la empresa"), QStringLiteral("Un puesto"), QStringLiteral("Una persona")});
    m_selQuien = new QComboBox(this);
    m_selQuien->setObjectName(QStringLiteral("emp.perm.quien"));
    m_restablecer = new QPushButton(QStringLiteral("Restablecer"), this);
    m_restablecer->setObjectName(QStringLiteral("emp.perm.restablecer"));
    m_busqueda = new QLineEdit(this);
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar una capacidad"));
    m_busqueda->setClearButtonEnabled(true);
    m_solo = new QCheckBox(QStringLiteral("Solo personalizados"), this);
    barra->addWidget(m_selAmbito);
    barra->addWidget(m_selQuien);
    barra->addWidget(m_busqueda, 1);
    barra->addWidget(m_solo);
    barra->addWidget(m_restablecer);
    v->addLayout(barra);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *lienzo = new QWidget(scroll);
    m_lista = new QVBoxLayout(lienzo);
    m_lista->setContentsMargins(0, 0, 0, 12);
    scroll->setWidget(lienzo);
    v->addWidget(scroll, 1);

    connect(m_selAmbito, &QComboBox::currentIndexChanged, this, [this](int i) { setModo(i); });
    connect(m_selQuien, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing and filling the selector changes its index too. Without the flag, the
        // placeholder would count as a choice and erase the stored id; a negative index means the
        // selector is empty.
        if (m_llenando || i < 0)
            return;
        const QString id = m_selQuien->itemData(i).toString();
        if (m_modo == 1)
            setPuesto(id);
        else if (m_modo == 2)
            setPersona(id);
    });
    connect(m_busqueda, &QLineEdit::textChanged, this, &EmpPermisosModulo::reconstruir);
    connect(m_solo, &QCheckBox::toggled, this, &EmpPermisosModulo::reconstruir);
    connect(m_restablecer, &QPushButton::clicked, this, &EmpPermisosModulo::pedirRestablecer);
    connect(&m_store, &PermisosEmpStore::cambio, this, &EmpPermisosModulo::reconstruir);
    // Names and entries of the selector come from the directory and the catalogue, so it is
    // refilled before the table that depends on the scope.
    connect(&m_directorio, &DirectorioEmpresaStore::cambio, this, [this] {
        llenarQuien();
        reconstruir();
    });
    connect(&m_catalogo, &CatalogoEmpresaStore::cambio, this, [this] {
        llenarQuien();
        reconstruir();
    });
    llenarQuien();
    reconstruir();
}

void EmpPermisosModulo::setModo(int modo)
{
    if (modo == m_modo)
        return;
    m_modo = modo;   // the position and person chosen before stay, for when their kind comes back
    // Moves the selector when the mode was set from code. That fires its signal and calls
    // setModo() again, which returns at once because m_modo already holds the new value; assigning
    // it later would make the inner call do the work as well.
    if (m_selAmbito->currentIndex() != modo)
        m_selAmbito->setCurrentIndex(modo);
    llenarQuien();
    reconstruir();
}

// Stores the id without switching the mode, so it takes effect in the table while the position
// mode is active. An empty id, which is what the placeholder carries, brings back the prompt to
// choose.
void EmpPermisosModulo::setPuesto(const QString &id)
{
    m_puestoId = id;
    llenarQuien();
    reconstruir();
}

void EmpPermisosModulo::setPersona(const QString &uid)
{
    m_personaUid = uid;
    llenarQuien();
    reconstruir();
}

// Builds the scope from the mode without checking the id: in mode 1 with nothing chosen it is a
// position scope with an empty id. Code that writes has to ask ambitoIncompleto() first.
AmbitoPermisoEmp EmpPermisosModulo::ambito() const
{
    if (m_modo == 1)
        return AmbitoPermisoEmp::puesto(m_puestoId);
    if (m_modo == 2)
        return AmbitoPermisoEmp::persona(m_personaUid);
    return AmbitoPermisoEmp::base();
}

bool EmpPermisosModulo::ambitoIncompleto() const
{
    return (m_modo == 1 && m_puestoId.isEmpty()) || (m_modo == 2 && m_personaUid.isEmpty());
}

// An id that the catalogue or directory does not know, for instance before they have loaded, falls
// back to a generic name.
QString EmpPermisosModulo::nombreAmbito() const
{
    if (m_modo == 1) {
        const std::optional<PuestoEmpresa> p = m_catalogo.por(m_puestoId);
        return p ? p->nombre : QStringLiteral("Puesto");
    }
    if (m_modo == 2) {
        const std::optional<MiembroDirectorioEmp> m = m_directorio.por(m_personaUid);
        return m ? m->nombre : QStringLiteral("Persona");
    }
    return QStringLiteral("Toda la empresa");
}

QString EmpPermisosModulo::subtitulo() const
{
    return MatrizPermisosEmp::subtitulo(ambitoIncompleto(), nombreAmbito(),
                                        ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito()));
}

void EmpPermisosModulo::llenarQuien()
{
    m_llenando = true;
    m_selQuien->clear();
    if (m_modo == 1) {
        m_selQuien->addItem(QStringLiteral("Elige un puesto"), QString());
        for (const PuestoEmpresa &p : m_catalogo.puestos())
            m_selQuien->addItem(p.nombre, p.id);
        // Entry 0 is the placeholder, so the second position sits at index 2. findData() gives -1
        // for an id not in the list, which max() turns into the placeholder; the stored id is
        // kept, and a later refill selects it if it has appeared.
        m_selQuien->setCurrentIndex(std::max(0, m_selQuien->findData(m_puestoId)));
    } else if (m_modo == 2) {
        m_selQuien->addItem(QStringLiteral("Elige una persona"), QString());
        for (const MiembroDirectorioEmp &m : m_directorio.activos())
            m_selQuien->addItem(m.nombreVisible(), m.id);
        m_selQuien->setCurrentIndex(std::max(0, m_selQuien->findData(m_personaUid)));
    }
    m_selQuien->setVisible(m_modo != 0);
    m_llenando = false;
}

// Searches the rows now in the table, so a permission hidden by the search or the filter gives
// null. The pointer lasts until the next rebuild.
FilaPermisoEmp *EmpPermisosModulo::fila(const QString &clave) const
{
    for (FilaPermisoEmp *f : m_filas)
        if (f->permiso().clave == clave)
            return f;
    return nullptr;
}

QString EmpPermisosModulo::textoVacio() const
{
    return m_vacio ? m_vacio->text() : QString();
}

// Replaces the whole content instead of patching rows. The store's error after a failed save goes
// above the table and does not hide it, while loading, a load error and an unfinished scope each
// take the table's place, tested in that order.
void EmpPermisosModulo::reconstruir()
{
    m_subtitulo->setText(subtitulo());
    // Enabled for an administrator, with a complete scope that has something written in it;
    // otherwise there would be nothing to reset.
    m_restablecer->setEnabled(m_soyAdmin && !ambitoIncompleto() &&
                              ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito()) > 0);
    if (m_contenido) {
        // Deletion waits for the event loop because this may run inside a signal from one of the
        // old rows. Hiding comes first so that the old table does not show beside the new one in
        // the meantime.
        m_contenido->hide();
        m_contenido->deleteLater();
    }
    // The old rows are still alive at this point but on their way out, so the pointers to them are
    // dropped now.
    m_filas.clear();
    m_vacio = nullptr;
    m_contenido = new QWidget(this);
    auto *v = new QVBoxLayout(m_contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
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
        const auto porSeccion = MatrizPermisosEmp::filtrar(c, a, m_busqueda->text(), m_solo->isChecked());
        const QStringList secciones = MatrizPermisosEmp::seccionesVisibles(porSeccion);
        if (secciones.isEmpty()) {
            // Tells an untouched scope from a search without results: with the checkbox on and no
            // search text nothing is customised, while any search text makes it a matter of no
            // matches. The loop below then has no sections to go through.
            if (m_solo->isChecked() && m_busqueda->text().isEmpty())
                vacio(QStringLiteral("Nada personalizado todavía"),
                      QStringLiteral("Este ámbito hereda todo. Cambia una casilla y aparecerá aquí."));
            else
                vacio(QStringLiteral("Sin coincidencias"), QStringLiteral("Prueba con otra palabra."));
        }
        // Lets the inheritance lookup go from a person to their position; someone not in the
        // directory yields an empty position id.
        const auto puestoDe = [this](const QString &uid) {
            const std::optional<MiembroDirectorioEmp> m = m_directorio.por(uid);
            return m ? m->puestoId : QString();
        };
        const bool esBase = a.tipo == AmbitoPermisoEmp::Tipo::base;
        for (const QString &s : secciones) {
            QLabel *cab = taEtiqueta(s, TaEstilo::seccion, colorSeccionPermisoEmp(s), m_contenido);
            cab->setObjectName(QStringLiteral("seccionPermisos"));
            v->addWidget(cab);
            for (const PermisoEmp &p : porSeccion.value(s)) {
                const QString clave = p.clave;
                // The callback copies the scope and the key, so a click writes to the scope the
                // row was built for. Only the local copies are captured, since `p` ends with the
                // loop.
                auto *f = new FilaPermisoEmp(p, MatrizPermisosEmp::valor(c, a, clave),
                                             MatrizPermisosEmp::heredado(c, a, p, puestoDe), m_soyAdmin, esBase,
                                             [this, a, clave](std::optional<bool> valor) {
                                                 // Rebuilt once the store has applied it (after this click returns).
                                                 m_store.fijar(m_empresaId, a, clave, valor);
                                             },
                                             m_contenido);
                v->addWidget(f);
                m_filas << f;
            }
        }
    }
    // Takes up the spare height, so a short table stays at the top.
    v->addStretch(1);
    m_lista->addWidget(m_contenido);
    // A child created after its parent is on screen starts hidden, so it is shown explicitly.
    m_contenido->setVisible(true);
}

void EmpPermisosModulo::pedirRestablecer()
{
    // Repeats the button's conditions, so a direct call cannot open the question without
    // permission or a complete scope.
    if (!m_soyAdmin || ambitoIncompleto())
        return;
    const int n = ConfigPermisosEmp::cuantasEscritas(m_store.config(), ambito());
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Restablecer «") + nombreAmbito() + QStringLiteral("»?"),
                                 QStringLiteral("Se borran las %1 casilla(s) escritas en este ámbito y vuelve a heredar. No afecta a los demás ámbitos.").arg(n),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarRestablecer"));
    QPushButton *si = caja->addButton(QStringLiteral("Restablecer"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    // The scope is fixed when the question is asked, so the reset applies to the one named in the
    // dialog even if the selection changes before the answer.
    const AmbitoPermisoEmp a = ambito();
    connect(caja, &QMessageBox::finished, this, [this, caja, si, a] {
        // Compares the clicked button itself, so cancelling or closing the box resets nothing.
        if (caja->clickedButton() == si)
            m_store.restablecer(m_empresaId, a);
    });
    m_confirmacion = caja;
    // Returns at once without blocking; the answer arrives through the finished signal above, and
    // the box deletes itself on closing.
    caja->open();
}

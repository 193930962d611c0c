/*
 * Builds the company card page and rebuilds it whole when something it shows has changed. Data
 * flows one way: aplicar() reads the company store, the directory count and the edit right, folds
 * them into a text signature, and swaps a freshly built canvas into the scroll area when that
 * signature differs. Edits leave through a sheet opened by abrirHoja(), whose callback hands the
 * result to the store and then closes the sheet. The widget pointers kept as members refer to the
 * current canvas, so a rebuild must reset them. The bar's buttons and the menu live outside the
 * canvas and survive rebuilds.
 */
#include "company/resumen/vistas/FichaModuloEmp.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/resumen/FichaEmp.h"
#include "company/resumen/ResumenEmp.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/resumen/vistas/HojaColorEmpresa.h"
#include "company/resumen/vistas/HojaEditarInfoEmpresa.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/resumen/vistas/MuestrasColorEmp.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBarraDetalle.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaPastilla.h"
#include "theme/controles/TaTarjeta.h"
#include "work/kit/FlujoTrabajo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What members write never widens the page: a word longer than the card is cut, not obeyed.
QLabel *sinEnsanchar(QLabel *l)
{
    // Ignored makes the layout disregard the text's own width. A new policy starts without
    // height-for-width, so it is copied from the word wrap: set the wrap before calling this, or a
    // wrapped text gets the height of a single line.
    QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
    p.setHeightForWidth(l->wordWrap());
    l->setSizePolicy(p);
    return l;
}

QLabel *textoSeleccionable(const QString &texto, QWidget *padre)
{
    // padre may be null: the section builder in aplicar() gives the label its parent when it
    // places it in a card.
    QLabel *l = taEtiqueta(texto, TaEstilo::cuerpo, std::nullopt, padre);
    l->setWordWrap(true);
    sinEnsanchar(l);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

void copiar(const QString &texto)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(texto);
}

} // namespace

std::function<void(const QUrl &)> &FichaModuloEmp::abridor()
{
    // One function shared by all the pages, returned by reference so that assigning to it replaces
    // it everywhere. It can be assigned empty, and calling an empty std::function throws, hence
    // the test before each call.
    static std::function<void(const QUrl &)> f = [](const QUrl &u) { TaAvisoAperturaBloqueada::abrirEnlace(u); };
    return f;
}

FichaModuloEmp::FichaModuloEmp(ModeloMiEmpresa &modelo, QWidget *parent)
    : PaginaEmpresaEmp(QStringLiteral("ficha"), modelo, parent)
{
    const TaBarraDetalle barra = colocarBarra(QStringLiteral("Información"));
    m_mas = taBotonBarraDetalle(QStringLiteral("emp.ficha.copiar"), barra.barra);
    m_mas->setToolTip(QStringLiteral("Más acciones"));
    m_mas->setAccessibleName(QStringLiteral("Más acciones"));
    m_mas->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_mas);
    // The items are made again each time the menu opens, so the edit right, the upload state and
    // the optional entries are those of that moment. accionesMas() returns actions without a
    // parent; the menu adopts them here, and the previous batch is disposed of first.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : m_menu->actions())
            a->deleteLater();
        m_menu->clear();
        for (QAction *a : accionesMas()) {
            a->setParent(m_menu);
            m_menu->addAction(a);
        }
    });
    m_mas->setMenu(m_menu);
    m_editar = taBotonBarraDetalle(QStringLiteral("emp.ficha.editar"), barra.barra);
    m_editar->setText(QStringLiteral("Editar información"));
    m_editar->setAccessibleName(QStringLiteral("Editar información"));
    connect(m_editar, &QToolButton::clicked, this, [this] { abrirHoja(Hoja::editar); });
    // An icon is drawn with the colour in force at that moment and does not follow later changes,
    // so both are drawn again when the brand colour or the appearance changes.
    const auto pintar = [this] {
        m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::marca().actual(), 18));
        m_editar->setIcon(TaIconos::icono(QStringLiteral("pencil"), TaColor::marca().actual(), 18));
    };
    pintar();
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, pintar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, pintar);
    barra.fila->addWidget(m_mas);
    barra.fila->addWidget(m_editar);
    colocarDesplazable();
    // Last on purpose: aplicar() uses m_editar and the scroll area, so both must exist by now.
    aplicar();
}

FichaModuloEmp::~FichaModuloEmp()
{
    // The sheet's callbacks capture this page. As a child it would be deleted by the QObject base,
    // after this class's members are gone; deleting it here ends it while they still exist. With
    // no sheet the pointer is null and nothing happens.
    delete m_hojaAbierta.data();
}

HojaEditarInfoEmpresa *FichaModuloEmp::hojaEditar() const
{
    // Null when no sheet is there or when it is the colour sheet. A closed sheet is destroyed
    // later by the event loop, so for a moment this can still return it while hoja() already says
    // ninguna.
    return qobject_cast<HojaEditarInfoEmpresa *>(m_hojaAbierta.data());
}

HojaColorEmpresa *FichaModuloEmp::hojaColor() const
{
    return qobject_cast<HojaColorEmpresa *>(m_hojaAbierta.data());
}

QString FichaModuloEmp::fichaTexto() const
{
    return fichaTextoEmp(m_modelo.empresa().info());
}

QWidget *FichaModuloEmp::seccion(const QString &cabecera) const
{
    // The header block is filed under an empty title and the colour card under "#color"; the
    // others go by their visible header.
    for (const auto &[t, w] : m_secciones)
        if (t == cabecera)
            return w;
    return nullptr;
}

QList<QAction *> FichaModuloEmp::accionesMas()
{
    // The caller owns the returned actions. This reference serves to choose the items; the
    // handlers read the store again when triggered, so they act on the data of that moment and not
    // on what was there when the menu was built.
    const EmpresaInfo &info = m_modelo.empresa().info();
    QList<QAction *> r;
    auto *ficha = new QAction(QStringLiteral("Copiar ficha completa"));
    connect(ficha, &QAction::triggered, this, [this] { copiar(fichaTexto()); });
    r << ficha;
    if (!info.handle.isEmpty()) {
        auto *arroba = new QAction(QStringLiteral("Copiar @ de la empresa"));
        connect(arroba, &QAction::triggered, this, [this] { copiar(m_modelo.empresa().info().handle); });
        r << arroba;
    }
    if (!info.sitio.isEmpty()) {
        auto *sitio = new QAction(QStringLiteral("Abrir sitio web"));
        connect(sitio, &QAction::triggered, this, [this] {
            // The stored text itself (no scheme added): what is no web link is refused by the filter.
            const QUrl u(m_modelo.empresa().info().sitio.trimmed(), QUrl::StrictMode);
            if (u.isValid() && !u.isEmpty() && abridor())
                abridor()(u);
        });
        r << sitio;
    }
    if (puedeEditar()) {
        auto *sep = new QAction();
        sep->setSeparator(true);
        auto *logo = new QAction(QStringLiteral("Cambiar logo…"));
        // No second logo can be chosen from here while one is still uploading.
        logo->setEnabled(!(subida() && subida()->estado() == TaSubidaMedios::Estado::subiendo));
        connect(logo, &QAction::triggered, this, [this] {
            if (m_logo)
                m_logo->elegir();
        });
        auto *color = new QAction(QStringLiteral("Cambiar color…"));
        // Matches the check in abrirHoja(), which refuses the colour sheet while the company is
        // loading.
        color->setEnabled(!m_modelo.empresa().cargando());
        connect(color, &QAction::triggered, this, [this] { abrirHoja(Hoja::color); });
        r << sep << logo << color;
    }
    return r;
}

void FichaModuloEmp::abrirHoja(Hoja h)
{
    // The single gate for opening a sheet, whichever button or menu item asked. With the editor
    // open, a request for the colour sheet is dropped, not queued. The edit right is checked again
    // because it may have gone since the button was drawn.
    if (h == Hoja::ninguna || m_hoja != Hoja::ninguna || !puedeEditar())
        return;
    // The colour sheet starts from the stored colour and is not refreshed afterwards, so it waits
    // for the load. The editor need not wait: aplicar() passes it newer data through
    // setOriginal().
    if (h == Hoja::color && m_modelo.empresa().cargando())
        return;
    m_hoja = h;
    // Taken when the sheet opens and captured by value, so a save goes to the company the sheet
    // was opened for even if the model has moved to another one meanwhile.
    const QString empresaId = m_modelo.empresaId();
    // Runs from inside the sheet's own callbacks, so the sheet is deleted later: deleting it at
    // once would destroy the function still running. m_hoja is reset first, which lets another
    // sheet open straight away.
    const auto cerrar = [this] {
        m_hoja = Hoja::ninguna;
        if (m_hojaAbierta)
            m_hojaAbierta->deleteLater();
    };
    HojaFormularioEmp *hoja = nullptr;
    if (h == Hoja::editar) {
        auto *e = new HojaEditarInfoEmpresa(m_modelo.empresa().info(), this);
        e->alGuardar = [this, empresaId, cerrar](const EmpresaInfo &info) {
            m_modelo.empresa().guardar(empresaId, info);
            cerrar();
        };
        hoja = e;
    } else {
        const EmpresaInfo &info = m_modelo.empresa().info();
        auto *c = new HojaColorEmpresa(info.colorArgb, info.fotoUrl, this);
        c->alGuardar = [this, empresaId, cerrar](std::optional<quint32> argb) {
            m_modelo.empresa().guardarColor(empresaId, argb);
            cerrar();
        };
        hoja = c;
    }
    // The callbacks and m_hojaAbierta are set before the sheet is shown and announced, so whoever
    // receives hojaAbierta finds hojaEditar() or hojaColor() already answering.
    hoja->alCancelar = cerrar;
    m_hojaAbierta = hoja;
    hoja->open();
    emit hojaAbierta(hoja);
}

QWidget *FichaModuloEmp::cabecera(QWidget *padre)
{
    // Called on each rebuild; everything made here hangs from caja and goes away with the canvas.
    const EmpresaInfo &info = m_modelo.empresa().info();
    auto *caja = new QWidget(padre);
    auto *col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(8);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    LogoEditableEmp::Opciones o;
    o.tamano = 60;
    o.aroInsignia = TaColor::superficie();
    fila->addWidget(crearLogo(o, caja), 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(5);
    QLabel *nombre = taEtiqueta(info.nombre.isEmpty() ? QStringLiteral("Mi Empresa") : info.nombre, TaEstilo::titulo1,
                                std::nullopt, caja);
    nombre->setObjectName(QStringLiteral("fichaNombre"));
    nombre->setWordWrap(true);
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sinEnsanchar(nombre);
    textos->addWidget(nombre);
    if (!info.industria.isEmpty()) {
        QLabel *industria = taEtiqueta(info.industria, TaEstilo::titulo3, TaColor::etiqueta2(), caja);
        industria->setObjectName(QStringLiteral("fichaIndustria"));
        industria->setWordWrap(true);
        sinEnsanchar(industria);
        textos->addWidget(industria);
    }
    // Wrapping like words: at the detail column's narrowest the @ takes a line of its own.
    auto *chips = new FlujoTrabajo(6, 6);
    chips->setContentsMargins(0, 2, 0, 0);
    if (!info.handle.isEmpty()) {
        TaPastilla *chip = chipEmpresa(empConArroba(info.handle), TaColor::marca(), std::nullopt, caja);
        chip->setEncogible(true);
        chips->addWidget(chip);
    }
    // The members chip is there even with a count of zero; the @ and founding chips need their
    // data.
    chips->addWidget(chipEmpresa(textoMiembrosEmp(m_modelo.directorio().cuantosActivos()), TaColor::verde(),
                                 QStringLiteral("person.2.fill"), caja));
    if (info.fundada)
        chips->addWidget(chipEmpresa(textoFundadaEmp(*info.fundada), TaColor::cian(), QStringLiteral("calendar"), caja));
    textos->addLayout(chips);
    fila->addLayout(textos, 1);
    col->addLayout(fila);
    // The earlier upload row belongs to the canvas being replaced. Clearing the pointer first
    // leaves it null when no row is needed this time.
    m_progreso = nullptr;
    if (puedeEditar() && logoPideAtencion())
        col->addWidget(crearProgreso(caja));
    return caja;
}

QWidget *FichaModuloEmp::contacto(QWidget *padre)
{
    const EmpresaInfo &info = m_modelo.empresa().info();
    auto *caja = new QWidget(padre);
    auto *col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // The section itself stays when all three fields are empty, with this sentence in place of the
    // rows.
    if (info.sitio.isEmpty() && info.telefono.isEmpty() && info.direccion.isEmpty()) {
        col->addWidget(taEtiqueta(QStringLiteral("Sin datos de contacto todavía."), TaEstilo::cuerpo, TaColor::etiqueta2(), caja));
        return caja;
    }
    // One row in either of two forms: with an address to open, a flat button; without one, a
    // wrapped label on the right. A website or phone that yields no URL therefore still shows its
    // text, as something to select and copy.
    const auto fila = [&](const QString &rotulo, const QString &valor, std::optional<QUrl> enlace, bool seleccionable) {
        auto *f = new QWidget(caja);
        f->setObjectName(QStringLiteral("contacto.") + rotulo);
        auto *h = new QHBoxLayout(f);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(taEtiqueta(rotulo, TaEstilo::cuerpo, std::nullopt, f), 0, Qt::AlignTop);
        if (enlace) {
            h->addStretch(1);
            // A long text is cut on the button (whole in its tooltip): it never widens the page.
            const QString corto = valor.size() > 48 ? valor.left(47) + QChar(0x2026) : valor;
            // A value of 48 characters is shown whole; one of 49 becomes its first 47 plus the
            // ellipsis, so the button never carries more than 48.
            auto *b = new QPushButton(corto, f);
            b->setObjectName(QStringLiteral("enlace"));
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(valor);
            taEstilo(b, TaEstilo::cuerpo, TaColor::marca());
            // Copied because the click comes long after this lambda's parameter is gone.
            const QUrl u = *enlace;
            connect(b, &QPushButton::clicked, this, [u] {
                if (abridor())
                    abridor()(u);
            });
            h->addWidget(b);
        } else {
            QLabel *l = taEtiqueta(valor, TaEstilo::cuerpo, TaColor::etiqueta2(), f);
            l->setObjectName(QStringLiteral("valor"));
            l->setWordWrap(true);
            sinEnsanchar(l);
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
            // Matters for the label form alone: a link button is not selectable whatever the
            // caller passed.
            if (seleccionable)
                l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            h->addWidget(l, 1);
        }
        col->addWidget(f);
    };
    if (!info.sitio.isEmpty())
        fila(QStringLiteral("Sitio web"), info.sitio, urlSitioEmp(info.sitio), true);
    if (!info.telefono.isEmpty())
        fila(QStringLiteral("Teléfono"), info.telefono, urlTelefonoEmp(info.telefono), true);
    if (!info.direccion.isEmpty())
        fila(QStringLiteral("Dirección"), info.direccion, std::nullopt, false);
    return caja;
}

void FichaModuloEmp::aplicar()
{
    // Safe to call as often as the data changes: the cheap updates come first and run every time,
    // the rebuild follows only if the signature differs.
    const InfoEmpresaStore &store = m_modelo.empresa();
    const EmpresaInfo &info = store.info();
    const bool puede = puedeEditar();
    mostrarNombre();
    m_editar->setEnabled(puede);
    m_editar->setToolTip(puede ? QStringLiteral("Editar información") : QStringLiteral("Solo un administrador puede editar"));
    // Before the early return below, so an open editor gets the store's current data even when the
    // page itself needs no rebuild.
    if (HojaEditarInfoEmpresa *e = hojaEditar())
        e->setOriginal(info);

    // What the page shows; the same again rebuilds nothing (an upload's progress only moves its row).
    const bool atencion = logoPideAtencion();
    // Whatever the page draws must be represented here, or a change in it will not appear until
    // something else changes. Zero characters keep neighbouring texts from running together. The
    // colour carries a flag because its number alone is ambiguous: no colour gives "00", while a
    // stored value of 0 gives "01".
    const QString firma = fichaTexto() + QChar(0) + info.fotoUrl + QChar(0) + QString::number(info.colorArgb.value_or(0)) +
                          QChar(info.colorArgb ? '1' : '0') + QChar(0) + store.errorColor() + QChar(store.cargando() ? '1' : '0') +
                          QChar(puede ? '1' : '0') + QChar(atencion ? '1' : '0') +
                          QString::number(m_modelo.directorio().cuantosActivos()) +
                          (info.fundada ? info.fundada->toString(Qt::ISODate) : QString()) + QChar(0) + info.actividades.join(QChar(1));
    // The signature alone is not enough: with no canvas in the scroll area the page is built
    // regardless.
    if (firma == m_firma && desplazable()->widget())
        return;
    m_firma = firma;

    // The new canvas is assembled apart, with the old one still in place, and swapped in at the
    // end.
    auto *lienzo = new QWidget;
    lienzo->setObjectName(QStringLiteral("lienzoFicha"));
    auto *centro = new QHBoxLayout(lienzo);
    centro->setContentsMargins(15, 15, 15, 15);
    auto *columna = new QWidget(lienzo);
    // The column grows up to this width and the side stretches take the rest: in a canvas 1000
    // wide the margins leave 970, the column takes 760 and the stretches 210.
    columna->setMaximumWidth(760);
    centro->addStretch(0);
    centro->addWidget(columna, 1, Qt::AlignTop);
    centro->addStretch(0);
    m_pila = new QVBoxLayout(columna);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(15);
    // These pointers lead into the old canvas, which is deleted further down.
    m_secciones.clear();
    TaOpcionesTarjeta tarjeta;
    tarjeta.radio = 12;
    tarjeta.relleno = 12;
    tarjeta.borde = true;
    // Wraps the content in a card, under a header when there is a title, and takes ownership by
    // reparenting it. That is why the contents below can be created without a parent.
    const auto agregar = [&](const QString &titulo, QWidget *contenido) {
        auto *s = new QWidget(columna);
        auto *l = new QVBoxLayout(s);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        if (!titulo.isEmpty())
            l->addWidget(seccionEmp(titulo, {}, s));
        auto *t = new TaTarjeta(tarjeta, s);
        auto *lt = new QVBoxLayout(t);
        lt->setContentsMargins(0, 0, 0, 0);
        contenido->setParent(t);
        lt->addWidget(contenido);
        l->addWidget(t);
        m_pila->addWidget(s);
        m_secciones.append({titulo, contenido});
    };

    agregar({}, cabecera(columna));

    // Not every rebuild creates these, so they are cleared first: the accessors then return null
    // for what is not shown, never a widget of the old canvas.
    m_filaColor = nullptr;
    m_cambiarColor = nullptr;
    m_pieColor = nullptr;
    // While the company loads the card is left out, so an absent colour is not presented as the
    // company's choice.
    if (!store.cargando()) {
        auto *caja = new QWidget;
        auto *v = new QVBoxLayout(caja);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        m_filaColor = new QWidget(caja);
        m_filaColor->setObjectName(QStringLiteral("filaColor"));
        auto *h = new QHBoxLayout(m_filaColor);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        // The title and the colour's name wrap at words where the card is narrow (a window at its
        // least width); on one line where they fit.
        QLabel *t = taEtiqueta(QStringLiteral("Color de la empresa"), TaEstilo::cuerpo, std::nullopt, m_filaColor);
        t->setWordWrap(true);
        h->addWidget(t);
        h->addStretch(1);
        const QString nombre = taNombreColorEmpresa(info.colorArgb);
        QLabel *n = taEtiqueta(nombre, TaEstilo::cuerpo, TaColor::etiqueta2(), m_filaColor);
        n->setObjectName(QStringLiteral("nombreColor"));
        n->setWordWrap(true);
        h->addWidget(n);
        h->addWidget(new MuestraColorEmp(info.colorArgb, 16, m_filaColor));
        if (puede) {
            m_cambiarColor = new QPushButton(QStringLiteral("Cambiar…"), m_filaColor);
            m_cambiarColor->setObjectName(QStringLiteral("cambiarColor"));
            m_cambiarColor->setToolTip(QStringLiteral("Elegir el color de la empresa"));
            m_cambiarColor->setAccessibleName(QStringLiteral("Cambiar el color de la empresa"));
            connect(m_cambiarColor, &QPushButton::clicked, this, [this] { abrirHoja(Hoja::color); });
            h->addWidget(m_cambiarColor);
        } else {
            // Without the button the row has no control to speak for it, so the row itself carries
            // the title and the colour's name for screen readers.
            m_filaColor->setAccessibleName(QStringLiteral("Color de la empresa"));
            m_filaColor->setAccessibleDescription(nombre);
        }
        v->addWidget(m_filaColor);
        // An error takes the place of the explanation and is shown to anybody; the explanation
        // needs the edit right. A reader without that right and with no error gets no footer, and
        // pieColor() is null.
        if (!store.errorColor().isEmpty()) {
            m_pieColor = taEtiqueta(store.errorColor(), TaEstilo::nota, TaColor::textoBadge(TaColor::rojo()), caja);
            m_pieColor->setObjectName(QStringLiteral("errorColor"));
            auto *fila = new QHBoxLayout;
            fila->setSpacing(4);
            auto *icono = new QLabel(caja);
            icono->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"),
                                             TaColor::textoBadge(TaColor::rojo()).actual(), 12)
                                 .pixmap(12, 12));
            fila->addWidget(icono);
            fila->addWidget(m_pieColor, 1);
            v->addLayout(fila);
        } else if (puede) {
            m_pieColor = taEtiqueta(
                QStringLiteral("Se usa en los botones, en los mensajes y en lo que está seleccionado, para todo el equipo."),
                TaEstilo::nota, std::nullopt, caja);
            m_pieColor->setObjectName(QStringLiteral("explicaColor"));
            m_pieColor->setWordWrap(true);
            v->addWidget(m_pieColor);
        }
        agregar({}, caja);
        // Passing the name to agregar() would draw it as a header, so the entry is renamed
        // afterwards. This also leaves the empty title to the header block alone.
        m_secciones.last().first = QStringLiteral("#color");
    }
    if (!info.descripcion.isEmpty())
        agregar(QStringLiteral("Descripción"), textoSeleccionable(info.descripcion, nullptr));
    if (!info.mision.isEmpty())
        agregar(QStringLiteral("Misión"), textoSeleccionable(info.mision, nullptr));
    if (!info.vision.isEmpty())
        agregar(QStringLiteral("Visión"), textoSeleccionable(info.vision, nullptr));
    if (!info.actividades.isEmpty())
        agregar(QStringLiteral("Actividades principales"), new ListaVinetas(info.actividades, QStringLiteral("checkmark.circle.fill")));
    agregar(QStringLiteral("Contacto"), contacto(nullptr));
    if (!info.direccion.isEmpty())
        agregar(QStringLiteral("Dónde estamos"), new MapaDireccionEmp(info.direccion, info.nombre));
    m_nota = nullptr;
    if (!puede) {
        m_nota = taEtiqueta(QStringLiteral("Solo un administrador puede editar la información de la empresa."), TaEstilo::llamada,
                            TaColor::etiqueta2(), columna);
        m_nota->setObjectName(QStringLiteral("notaSoloAdmin"));
        m_nota->setWordWrap(true);
        m_pila->addWidget(m_nota);
    }
    m_pila->addStretch(1);
    QScrollArea *scroll = desplazable();
    // Read before the swap, because the scroll position does not outlive the old canvas.
    const int y = scroll->verticalScrollBar() ? scroll->verticalScrollBar()->value() : 0;
    // takeWidget() gives the old canvas back to us, so it must be deleted here. On the first build
    // it returns null, which delete accepts.
    delete scroll->takeWidget();
    scroll->setWidget(lienzo);
    // The new canvas has no final height yet, and a scroll bar clamps values to its current range,
    // so the position is restored once the event loop has run. If the page is now shorter, it ends
    // at the bottom. Having this page as context cancels the call if the page is destroyed first.
    QTimer::singleShot(0, this, [scroll, y] { scroll->verticalScrollBar()->setValue(y); });
}

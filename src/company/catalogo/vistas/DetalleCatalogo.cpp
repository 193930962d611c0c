/*
 * Lays out the detail of one catalogue value, together with the helpers that build its cards, rows
 * and buttons. The constructor reads the module once and builds the sections from top to bottom,
 * noting each title in m_secciones as it goes; turnos adds the hours of a branch. The page never
 * updates itself: a change needs a new object, and conservarDesplazamiento then carries the scroll
 * position over. Clicks leave through the module, either by setting one of its fields and calling
 * avisar or by calling one of its methods.
 */
#include "company/catalogo/vistas/DetalleCatalogo.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/PaginaDesplazableEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"
#include "theme/controles/TaTarjeta.h"
#include "work/kit/FlujoTrabajo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace FormularioCatalogo {

TaColor grisSecundario() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

// The automatic colour is itself a key worked out from the name, so both cases end in the same
// lookup. An item with an empty key gets its name's colour, and one with a key ignores the name.
TaColor colorDe(const QString &clave, const QString &nombre)
{
    return colorCatalogoDeClave(clave.isEmpty() ? colorFallbackPorNombreEmp(nombre) : clave);
}

QLabel *texto(const QString &t, TaEstilo estilo, std::optional<TaColor> color, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    // Names are typed by people. As plain text, a value called "<b>Norte</b>" shows exactly those
    // characters, where QLabel's automatic mode could take it for markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    taEstilo(l, estilo, color);
    return l;
}

// A grouped section: its header, then a rounded card for its rows (returned).
QVBoxLayout *grupo(QVBoxLayout *v, const QString &titulo, QWidget *padre)
{
    // With an empty title only the card is added, as for the warning about a value that is missing
    // from the catalogue.
    if (!titulo.isEmpty())
        v->addWidget(seccionEmp(titulo, {}, padre));
    TaOpcionesTarjeta opciones;
    opciones.radio = 10;
    auto *tarjeta = new TaTarjeta(opciones, padre);
    tarjeta->setObjectName(QStringLiteral("emp.cat.grupo"));
    // This layout is installed on the card, so widgets added to it become the card's children,
    // whatever parent they were created with.
    auto *filas = new QVBoxLayout(tarjeta);
    filas->setContentsMargins(12, 9, 12, 9);
    filas->setSpacing(7);
    v->addWidget(tarjeta);
    return filas;
}

void filaEtiquetada(QVBoxLayout *v, const QString &etiqueta, const QString &valor, QWidget *padre)
{
    auto *fila = new QHBoxLayout;
    fila->addWidget(texto(etiqueta, TaEstilo::cuerpo, std::nullopt, padre), 1);
    QLabel *derecha = texto(valor, TaEstilo::cuerpo, grisSecundario(), padre);
    derecha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // texto turns wrapping on. The value turns it off again and takes no stretch, so it stays on
    // one line while the label beside it takes the remaining width and wraps.
    derecha->setWordWrap(false);
    fila->addWidget(derecha, 0);
    v->addLayout(fila);
}

QPushButton *boton(const QString &t, const QString &simbolo, bool destructivo, QWidget *padre)
{
    auto *b = new QPushButton(TaIconos::icono(simbolo, (destructivo ? TaColor::rojo() : TaColor::etiqueta()).actual()), t, padre);
    // The visible text is part of the object name, and DetalleValorCatalogo::boton searches by
    // that name. Rewording a label therefore also changes the key under which its button is found.
    b->setObjectName(QStringLiteral("emp.cat.detalle.") + t);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The old positions are read during the call and copied, so `vieja` may be destroyed afterwards.
// Each bar is handled on its own.
void conservarDesplazamiento(const QScrollArea &vieja, QScrollArea &nueva)
{
    const auto llevar = [](const QScrollBar *de, QScrollBar *a) {
        const int valor = de->value();
        // A bar at 0 owes nothing, since the new page starts there.
        if (valor <= 0)
            return;
        // Lives while the position is still owed; the new content is laid out after it is shown.
        auto *pendiente = new QObject(a);
        // setValue clamps to the current range, so the result is compared with the target. With
        // 400 owed and a maximum of 0 the bar stays at 0 and the wait goes on; at a maximum of 300
        // it reaches 300 and still waits; at 900 it lands on 400 and the wait ends.
        const auto intentar = [a, valor, pendiente] {
            a->setValue(valor);
            if (a->value() == valor)
                pendiente->deleteLater();
        };
        // `pendiente` is the context of the three connections, so deleting it cuts them all at
        // once. As a child of the new bar it also goes away with it if the position is never
        // reached.
        QObject::connect(a, &QAbstractSlider::rangeChanged, pendiente, intentar);
        // actionTriggered and sliderPressed come from the user's scrolling and not from setValue,
        // so the attempts above do not cancel themselves.
        QObject::connect(a, &QAbstractSlider::actionTriggered, pendiente, [pendiente] { pendiente->deleteLater(); });
        QObject::connect(a, &QAbstractSlider::sliderPressed, pendiente, [pendiente] { pendiente->deleteLater(); });
        // Tried once straight away, in case the range is already large enough and no rangeChanged
        // follows.
        intentar();
    };
    llevar(vieja.horizontalScrollBar(), nueva.horizontalScrollBar());
    llevar(vieja.verticalScrollBar(), nueva.verticalScrollBar());
}

} // namespace FormularioCatalogo

using namespace FormularioCatalogo;


// ---- DetalleValorCatalogo ---------------------------------------------------------------------

DetalleValorCatalogo::DetalleValorCatalogo(CatalogosModuloEmp &modulo, const QString &valor, QWidget *parent)
    : QScrollArea(parent), m_modulo(modulo), m_valor(valor)
{
    setObjectName(QStringLiteral("emp.cat.detalleValor"));
    QVBoxLayout *v = paginaDesplazableEmp(this, {16, 16, 16, 16}, 12);
    QWidget *w = v->parentWidget();
    // Set before any section is built, because turnos gets the page through widget() and would
    // find null there.
    setWidget(w);
    // The value is just a name, so the page takes its kind from the tab open at this moment. The
    // module must already be on the value's tab when the page is created, and a later tab change
    // does not alter it.
    const PestanaCatalogo tab = modulo.pestana();
    const QString campo = PestanasCatalogo::campo(tab);
    const ItemCatalogoEmp item = modulo.itemDe(valor);
    const bool enCatalogo = modulo.enCatalogo(valor);
    const bool admin = modulo.soyAdmin();
    CatalogosModuloEmp *m = &modulo;

    // Header: the tile and the names; the administrator's buttons under them, wrapping onto a
    // second line when the column is narrow (the window's default size leaves it about 360 px).
    auto *cabecera = new QVBoxLayout;
    cabecera->setSpacing(8);
    cabecera->setContentsMargins(0, 6, 0, 6);
    auto *cab = new QHBoxLayout;
    cab->setSpacing(12.16);
    cab->addWidget(empIconoCuadro(item.icono(campo), colorDe(item.colorClave, item.nombre), 56, w));
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(3);
    QLabel *nombre = texto(valor, TaEstilo::titulo2, std::nullopt, w);
    QFont negrita = nombre->font();
    negrita.setBold(true);
    nombre->setFont(negrita);
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titulos->addWidget(nombre);
    titulos->addWidget(texto(PestanasCatalogo::titulo(tab), TaEstilo::encabezado, grisSecundario(), w));
    cab->addLayout(titulos, 1);
    cabecera->addLayout(cab);
    if (admin) {
        const bool sucursal = tab == PestanaCatalogo::sucursales;
        auto *botones = new QWidget(w);
        botones->setObjectName(QStringLiteral("emp.cat.detalle.botones"));
        auto *flujo = new FlujoTrabajo(8, 6, botones);
        // The namespace is spelled out because inside this class the bare name boton finds the
        // member that searches for a button, which hides the function that creates one.
        QPushButton *editar = FormularioCatalogo::boton(sucursal ? QStringLiteral("Turnos, color e icono") : QStringLiteral("Color e icono"),
                                    sucursal ? QStringLiteral("clock") : QStringLiteral("paintpalette"), false, botones);
        QPushButton *renombrar = FormularioCatalogo::boton(QStringLiteral("Renombrar"), QStringLiteral("pencil"), false, botones);
        QPushButton *quitar = FormularioCatalogo::boton(QStringLiteral("Quitar"), QStringLiteral("trash"), true, botones);
        quitar->setEnabled(enCatalogo);
        if (!enCatalogo)
            quitar->setToolTip(QStringLiteral("No está en el catálogo: solo existe en los perfiles."));
        // The item is captured by copy, as the constructor's local is gone by the time of a click.
        // The editor therefore starts from the values this page was built with.
        connect(editar, &QPushButton::clicked, this, [m, item] {
            m->editandoValor = item;
            m->avisar();
        });
        connect(renombrar, &QPushButton::clicked, this, [m, valor] { m->armarRenombre(valor); });
        // Only marks the value as waiting for confirmation; nothing is removed here.
        connect(quitar, &QPushButton::clicked, this, [m, valor] {
            m->confirmarBorrarValor = valor;
            m->avisar();
        });
        for (QPushButton *b : {editar, renombrar, quitar})
            flujo->addWidget(b);
        cabecera->addWidget(botones);
    }
    v->addLayout(cabecera);

    // Only in profiles.
    if (!enCatalogo) {
        QVBoxLayout *g = grupo(v, QString(), w);
        g->addWidget(texto(TaIconos::glifo(QStringLiteral("exclamationmark.triangle.fill")) + QStringLiteral(" ")
                               + QStringLiteral("Este valor solo existe en los perfiles: no está en el catálogo, así que no se ofrece "
                                                "al crear un puesto."),
                           TaEstilo::leyenda1, TaColor::textoBadge(naranja()), w));
        QPushButton *anadir = FormularioCatalogo::boton(QStringLiteral("Añadirlo al catálogo"), QStringLiteral("plus.circle"), false, w);
        // Unlike the header's buttons, this one is shown to everybody and is merely disabled for a
        // member, with the reason in its tooltip.
        anadir->setEnabled(admin);
        if (!admin)
            anadir->setToolTip(QStringLiteral("Solo un administrador puede editar el catálogo"));
        connect(anadir, &QPushButton::clicked, this, [m, valor] { m->agregarAlCatalogo(valor); });
        g->addWidget(anadir, 0, Qt::AlignLeft);
    }

    // A branch's hours and where it is.
    if (tab == PestanaCatalogo::sucursales) {
        // turnos appends its own title, so calling it first keeps m_secciones in the order seen on
        // screen: hours, place, people, positions.
        turnos(v);
        m_secciones.append(QStringLiteral("Dónde está"));
        QVBoxLayout *g = grupo(v, QStringLiteral("Dónde está"), w);
        g->addWidget(new MapaDireccionEmp(valor, valor, w));
    }

    // People and positions.
    const QList<MiembroDirectorioEmp> gente = modulo.genteCon(valor);
    const QString tituloPersonas = QStringLiteral("Personas (") + QString::number(gente.size()) + u')';
    m_secciones.append(tituloPersonas);
    QVBoxLayout *personas = grupo(v, tituloPersonas, w);
    if (gente.isEmpty())
        personas->addWidget(texto(QStringLiteral("Nadie tiene este valor asignado todavía."), TaEstilo::cuerpo, grisSecundario(), w));
    for (const MiembroDirectorioEmp &p : gente)
        personas->addWidget(new FilaPersonaMini(p, QString(), w));
    m_secciones.append(QStringLiteral("Puestos que lo usan"));
    QVBoxLayout *puestos = grupo(v, QStringLiteral("Puestos que lo usan"), w);
    const QList<PuestoEmpresa> usan = modulo.puestosCon(valor);
    if (usan.isEmpty())
        puestos->addWidget(texto(QStringLiteral("Ningún puesto del catálogo lo usa."), TaEstilo::cuerpo, grisSecundario(), w));
    for (const PuestoEmpresa &p : usan)
        filaEtiquetada(puestos, p.nombre, QStringLiteral("N") + QString::number(p.nivel), w);
    // Takes up the spare height, so a short page keeps its sections at the top.
    v->addStretch(1);
}

// None or one shift is shown as a single timetable, two or more as a list with a row for each. A
// lone shift without an end time counts as having no hours of its own, and the text then says that
// the branch follows the company's.
void DetalleValorCatalogo::turnos(QVBoxLayout *v)
{
    QWidget *w = widget();
    const QList<TurnoEmp> lista = m_modulo.catalogo().catalogos().turnos(m_valor);
    const bool varios = lista.size() >= 2;
    const QString titulo = varios ? QStringLiteral("Turnos") : QStringLiteral("Horario");
    m_secciones.append(titulo);
    QVBoxLayout *g = grupo(v, titulo, w);
    // An empty end time means no hours, passed on as nullopt. In a list of several, such a shift
    // still gets its row.
    const auto horarioDe = [](const TurnoEmp &t) -> std::optional<TaJornadaEmpresa> {
        if (t.fin.isEmpty())
            return std::nullopt;
        return TaJornadaEmpresa{t.inicio, t.fin, t.dias};
    };
    if (!varios) {
        if (!lista.isEmpty() && !lista.front().fin.isEmpty())
            filaEtiquetada(g, QStringLiteral("Horario propio"), HorariosCatalogo::texto(horarioDe(lista.front())), w);
        else
            g->addWidget(texto(QStringLiteral("Sin horario propio: sigue el de la empresa."), TaEstilo::cuerpo, grisSecundario(), w));
    } else {
        for (const TurnoEmp &t : lista)
            filaEtiquetada(g, t.nombre.isEmpty() ? QStringLiteral("Turno 1") : t.nombre, HorariosCatalogo::texto(horarioDe(t)), w);
    }
    // The button is the last thing in the card, so a member's page is already complete here.
    if (!m_modulo.soyAdmin())
        return;
    QPushButton *b = FormularioCatalogo::boton(varios ? QStringLiteral("Editar turnos…") : QStringLiteral("Poner horario o turnos…"), QStringLiteral("clock"),
                           false, w);
    CatalogosModuloEmp *m = &m_modulo;
    const ItemCatalogoEmp item = m_modulo.itemDe(m_valor);
    // Sets the same field as the header's edit button, so both lead to the same editor.
    connect(b, &QPushButton::clicked, this, [m, item] {
        m->editandoValor = item;
        m->avisar();
    });
    g->addWidget(b, 0, Qt::AlignLeft);
}

// Searches the page's whole widget tree for the name the free function boton gives, and returns
// null when that button was not built, as with "Renombrar" for a member.
QPushButton *DetalleValorCatalogo::boton(const QString &t) const
{
    return widget()->findChild<QPushButton *>(QStringLiteral("emp.cat.detalle.") + t);
}

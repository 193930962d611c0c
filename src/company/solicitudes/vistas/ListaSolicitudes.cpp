/*
 * Shows the requests as a column of hand-painted rows, with status tabs, a chip for the current
 * view, a retry banner and an empty state. One function computes a row's rectangles and texts, the
 * delegate paints from that result, and the height hint repeats the same sums, so a change of
 * spacing has to be made in both. The column holds no filter of its own: tabs and chip write to
 * the shared state object, and refrescar() reads the state back into the widgets. Context menu and
 * swipe actions end in the same ejecutar().
 */
#include "company/solicitudes/vistas/ListaSolicitudes.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/MenuAccionesEmp.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Sizes in logical pixels shared by the row layout and the height hint: icon side, gap between
// icon and text, and side margin.
constexpr qreal kIcono = 30;
constexpr qreal kHueco = 9;
constexpr qreal kMargen = 10;

TaColor rojo() { return taDinamico(0xFFFF4245, 0xFFFF383C); }
TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor azul() { return taDinamico(0xFF0091FF, 0xFF0088FF); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

// The number is the tab's: 0 pending, 1 in process, and any other value gets the text for
// completed requests.
QString tituloVacio(int cubeta)
{
    return cubeta == 0 ? QStringLiteral("Nada pendiente") : cubeta == 1 ? QStringLiteral("Nada en proceso")
                                                                        : QStringLiteral("Nada realizado aún");
}

QString descripcionVacio(AlcanceSolicitud a)
{
    switch (a) {
    case AlcanceSolicitud::solicitadas: return QStringLiteral("Aquí van las que pides tú: vacaciones, un permiso, un anticipo…");
    case AlcanceSolicitud::recibidas: return QStringLiteral("Aquí verás las solicitudes que alguien te pidió resolver.");
    case AlcanceSolicitud::observadas: return QStringLiteral("Aquí verás las solicitudes que sigues como observador.");
    case AlcanceSolicitud::delegadas: return QStringLiteral("Aquí verás las solicitudes que pasaste a otra persona.");
    case AlcanceSolicitud::delEquipo: return QStringLiteral("Aquí verás las solicitudes de todo el equipo.");
    }
    // Reached only by a value outside the cases above; the empty state then has no description.
    return {};
}
} // namespace

// ---- row layout ----------------------------------------------------------------------------

DisenoFilaSolicitud DisenoFilaSolicitud::de(const SolicitudEmpresa &s, const QString &nombreSolicitante, const QRectF &r,
                                            const QDateTime &ahora)
{
    DisenoFilaSolicitud d;
    // The 6 pixels above and below are the 12 that sizeHint() adds to the content.
    const QRectF dentro = r.adjusted(kMargen, 6, -kMargen, -6);
    d.icono = QRectF(dentro.left(), dentro.top(), kIcono, kIcono);
    d.pastillaTexto = EstadoSolicitud::bonito(s.estado);
    const QSizeF pill = TaPastilla::medir(d.pastillaTexto, std::nullopt);
    d.pastilla = QRectF(dentro.right() - pill.width(), dentro.top(), pill.width(), pill.height());
    const qreal x = d.icono.right() + kHueco;
    // With a row 300 wide starting at 0 and a pill 70 wide: the icon ends at 40, the text starts
    // at 49, the pill at 220, and 220 - 6 - 49 leaves 165. The floor at zero keeps a very narrow
    // column from giving a negative width.
    const qreal ancho = std::max<qreal>(0, d.pastilla.left() - 6 - x);
    const QFontMetricsF mt(taFuente(TaEstilo::cuerpo));
    const QFontMetricsF ml(taFuente(TaEstilo::leyenda2));
    qreal y = dentro.top();

    // The marks and the chip keep their size; the title takes what is left, cut at its end.
    if (s.prioridad == QLatin1String("Alta"))
        d.marcas.append({QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("Prioridad alta"), {}});
    // The marks go in with empty rectangles and get their place after the title. They must be
    // added before the title is measured, because the room it leaves for them depends on them.
    if (!s.adjuntos.isEmpty())
        d.marcas.append({QStringLiteral("paperclip"), FilaSolicitudEmp::ayudaAdjuntos(s.adjuntos.size()), {}});
    // An empty size stands for "no chip"; the painter checks the resulting rectangle before
    // drawing it.
    const QSizeF chip = s.fueActualizada() ? TaPastilla::medir(QStringLiteral("Actualizada"), std::nullopt) : QSizeF();
    // A short title takes just its own width, so marks and chip follow right behind it; a long one
    // stops where they still fit. With 165 available and 40 needed after it, a title of 200 is cut
    // to 125.
    const qreal anchoTitulo = std::min(mt.horizontalAdvance(s.titulo), std::max<qreal>(0, ancho - d.anchoTrasTitulo(chip)));
    // The extra half pixel absorbs rounding: without it a title that fits exactly could come out
    // with an ellipsis.
    d.tituloMostrado = mt.elidedText(s.titulo, Qt::ElideRight, anchoTitulo + 0.5);
    d.titulo = QRectF(x, y, anchoTitulo, mt.height());
    // Needs d.titulo already set, since marks and chip are placed from its edge.
    d.colocarTrasTitulo(chip);
    y += mt.height() + 3;
    d.subtituloTexto = FilaSolicitudEmp::subtitulo(s, nombreSolicitante);
    d.subtitulo = QRectF(x, y, ancho, ml.height());
    y += ml.height() + 3;
    d.lineaTexto = FilaSolicitudEmp::lineaTiempo(s, ahora);
    d.sinAtender = FilaSolicitudEmp::sinAtender(s, ahora);
    d.linea = QRectF(x, y, ancho, ml.height());
    return d;
}

// ---- delegate -------------------------------------------------------------------------------

DisenoFilaSolicitud FilaSolicitudDelegado::diseno(const QModelIndex &i, const QRect &r) const
{
    // An index without a request gives an empty layout, so callers can use the result without
    // checking first.
    const SolicitudEmpresa *s = ModeloSolicitudesEmp::de(i);
    if (!s)
        return {};
    return DisenoFilaSolicitud::de(*s, m_modulo.directorio().nombreDe(s->solicitanteUid), r, QDateTime::currentDateTimeUtc());
}

// The index is ignored: rows share one height, whatever their data. It adds up title, subtitle and
// timeline with the two gaps of 3 used by the layout. With a body font 16 high and a caption of 13
// the text takes 48, more than the icon's 30, and the row is 60.
QSize FilaSolicitudDelegado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &) const
{
    const qreal leyenda = QFontMetricsF(taFuente(TaEstilo::leyenda2)).height();
    const qreal texto = QFontMetricsF(taFuente(TaEstilo::cuerpo)).height() + 3 + leyenda + 3 + leyenda;
    // Rounded up, so a fractional font height does not cut off the last line.
    return QSize(o.rect.width(), int(std::ceil(std::max(kIcono, texto) + 12)));
}

// Draws strictly from diseno(), so what is painted matches the computed rectangles. A selected row
// paints its texts and symbols in white, because their usual colours are meant for the plain
// background.
void FilaSolicitudDelegado::pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i,
                                           const SolicitudEmpresa &s, bool sel) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    const DisenoFilaSolicitud d = diseno(i, o.rect);
    const TipoSolicitud tipo = tipoSolicitudInfo(s.tipo);
    TaIconoCuadro::pintar(p, d.icono, tipo.icono, colorTonoSolicitud(tipo.tono), TaIconoCuadroTono::tinte);
    const QColor blanco(Qt::white);
    p.setFont(taFuente(TaEstilo::cuerpo));
    p.setPen(sel ? blanco : TaColor::etiqueta().resolver(oscuro));
    p.drawText(d.titulo, Qt::AlignLeft | Qt::AlignVCenter, d.tituloMostrado);
    p.setFont(TaIconos::fuente(10));
    for (const DisenoFilaSolicitud::Marca &m : d.marcas) {
        // The mark is recognised by its symbol name, which has to stay the same string that the
        // layout adds for high priority; otherwise it would be painted grey like the paperclip.
        const bool prioridad = m.simbolo == QLatin1String("exclamationmark.circle.fill");
        p.setPen(sel ? blanco : (prioridad ? rojo() : gris()).resolver(oscuro));
        p.drawText(m.rect, Qt::AlignCenter, TaIconos::glifo(m.simbolo));
    }
    const TaPastillaTono tono = sel ? TaPastillaTono::seleccion : TaPastillaTono::tinte;
    if (!d.chip.isEmpty())
        TaPastilla::pintar(p, d.chip, QStringLiteral("Actualizada"), std::nullopt, azul(), tono);
    TaPastilla::pintar(p, d.pastilla, d.pastillaTexto, std::nullopt, EstadoSolicitud::color(s.estado), tono);
    const QFont leyenda = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF ml(leyenda);
    p.setFont(leyenda);
    p.setPen(sel ? blanco : gris().resolver(oscuro));
    // Cut here rather than in the layout, which stores the full text; the title is the one that
    // arrives already shortened.
    p.drawText(d.subtitulo, Qt::AlignLeft | Qt::AlignVCenter, ml.elidedText(d.subtituloTexto, Qt::ElideRight, d.subtitulo.width()));
    // The timeline: its symbol, then the text; red with the warning while unattended.
    const QColor colorLinea = sel ? blanco : (d.sinAtender ? rojo() : gris()).resolver(oscuro);
    const QRectF simbolo(d.linea.left(), d.linea.top(), d.linea.height(), d.linea.height());
    p.setPen(colorLinea);
    p.setFont(TaIconos::fuente(9));
    p.drawText(simbolo, Qt::AlignCenter,
                TaIconos::glifo(d.sinAtender ? QStringLiteral("exclamationmark.circle") : QStringLiteral("clock")));
    p.setFont(leyenda);
    const QRectF texto = d.linea.adjusted(d.linea.height() + 3, 0, 0, 0);
    p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, ml.elidedText(d.lineaTexto, Qt::ElideRight, texto.width()));
}

// ---- column --------------------------------------------------------------------------------

ColumnaSolicitudes::ColumnaSolicitudes(SolicitudesEstadoEmp &estado, QWidget *parent)
    : ColumnaFilasDeEmp(QStringLiteral("emp.sol.lista"), estado, parent)
{
    // Has to come first: the pages below are created as children of m_pila.
    crearPila();

    // Bar, banner, and the empty state or the list.
    auto *cuerpo = new QWidget(m_pila);
    auto *c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    auto *barra = new BarraModuloEmp(cuerpo);
    QHBoxLayout *filaBarra = filaEnBarra(barra);
    // The tabs' identifiers are the status numbers written as text. The state's number is turned
    // into text to select a tab, and the chosen tab is turned back with toInt().
    m_pestanas = new PestanasEmp(QStringLiteral("Estado"),
                                 {{QStringLiteral("0"), QStringLiteral("Pendientes")},
                                  {QStringLiteral("1"), QStringLiteral("En proceso")},
                                  {QStringLiteral("2"), QStringLiteral("Realizadas")}},
                                 QString::number(m_modulo.cubeta()), QStringLiteral("Pendientes · En proceso · Realizadas"), 320,
                                 filaBarra->parentWidget());
    filaBarra->addWidget(m_pestanas, 1);
    // The view's chip on a line of its own: the tabs keep the column's width.
    m_filaChip = filaEnBarra(barra, -1);
    // The stretch keeps the chip at the left at its natural width, since refrescar() inserts it
    // before the stretch at position 0.
    m_filaChip->addStretch(1);
    c->addWidget(barra);
    m_banner = new QPushButton(TaIconos::glifo(QStringLiteral("exclamationmark.triangle.fill")) + QStringLiteral("  ") +
                                   QStringLiteral("No se pudo cargar todo. Toca para reintentar."),
                               cuerpo);
    m_banner->setObjectName(QStringLiteral("emp.sol.incompleta"));
    m_banner->setFlat(true);
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 12px;"));
    taEstilo(m_banner, TaEstilo::leyenda2, naranja());
    c->addWidget(m_banner);
    auto *contenido = new QStackedWidget(cuerpo);
    c->addWidget(contenido, 1);
    // Created without title or description; refrescar() supplies them, as they depend on the tab
    // and the view.
    m_vacio = new TaNoDisponible(QString(), QStringLiteral("tray"), QString(), contenido);
    // The model gets the list to read, the id that identifies a row and the text that names it.
    crearModelo(
        &SolicitudesEstadoEmp::solicitudes, [](const SolicitudEmpresa &s) { return s.id; },
        [](const SolicitudEmpresa &s) { return s.titulo; });
    // The callbacks keep this pointer to the state, so the state object must outlive the column.
    SolicitudesEstadoEmp *e = &m_modulo;
    Enganches en = enganchesDe(m_modulo);
    en.menuFuera = [e](QMenu &menu) {
        entradaNueva(menu, TaIconos::icono(QStringLiteral("plus"), TaColor::etiqueta().actual()), QStringLiteral("Nueva solicitud…"),
                     [e] { e->setCreando(true); }, e->bloqueoNueva());
    };
    // Looks the request up by id when the menu opens, so a row that has gone in the meantime adds
    // no entries.
    en.menuFila = [this](QMenu &menu, const QString &id) {
        if (const SolicitudEmpresa *s = filaDeId(id))
            menuSolicitud(menu, m_modulo, *s);
    };
    en.deslizar = [this](const QString &id, bool inicio) { return deslizar(id, inicio); };
    // A request the list does not show (opened from the activity feed) stays selected until a row is.
    en.ocultasSoloSinFilas = true;
    // The hooks are moved into the list here, so they have to be complete before this call.
    crearLista(contenido, QStringLiteral("emp.sol.solicitudes"), QStringLiteral("Solicitudes"), m_modelo,
               new FilaSolicitudDelegado(m_modulo), QStringLiteral("emp.sol.accionesFinales"), std::move(en));
    colocarPaginas(m_vacio, contenido, cuerpo);

    // The tab only writes the status to the state; the column redraws when it follows the state's
    // changes, not from here.
    connect(m_pestanas, &PestanasEmp::seleccionCambio, this, [e](const QString &v) { e->setCubeta(v.toInt()); });
    connect(m_banner, &QPushButton::clicked, this, [e] { e->store().reintentar(); });
    seguir(m_modulo);
    // Rows pick their colours while painting, so a change of appearance needs a repaint and no new
    // layout. The viewport is the receiver, which ends the connection when it is destroyed.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_lista->viewport(), qOverload<>(&QWidget::update));
    refrescar();
}

// The entries depend on the request, on who is looking and on whether that person may approve. The
// request is copied into the callback, so a reload of the list while the menu is open does not
// leave it with a dangling reference.
void ColumnaSolicitudes::menuSolicitud(QMenu &menu, SolicitudesEstadoEmp &estado, const SolicitudEmpresa &s)
{
    SolicitudesEstadoEmp *e = &estado;
    llenarMenuEmp(menu, AccionesSolicitudEmp::menu(s, estado.entradas().miUid, estado.puedeAprobar()), QStringLiteral("emp.sol.menu."),
                  [e, s](AccionSolicitud a) { ejecutar(*e, s, a); });
}

void ColumnaSolicitudes::ejecutar(SolicitudesEstadoEmp &estado, const SolicitudEmpresa &s, AccionSolicitud a)
{
    SolicitudesEstadoEmp *e = &estado;
    // Starting work and confirming the closure act at once. Completing, rejecting, adding
    // observers and cancelling open a sheet first, so nothing is carried out here for them.
    switch (a) {
    case AccionSolicitud::enProceso: e->ponerEnProceso(s); break;
    case AccionSolicitud::realizada:
    case AccionSolicitud::rechazar:
    case AccionSolicitud::observadores:
    case AccionSolicitud::cancelar: e->abrirHoja(a, s); break;
    case AccionSolicitud::confirmarCierre: e->confirmarCierre(s); break;
    case AccionSolicitud::copiarTitulo:
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(s.titulo);
        break;
    // Listed so that the switch covers the value; a separator carries no action.
    case AccionSolicitud::separador: break;
    }
}

// `inicio` chooses the side: true gives the left-hand actions, false the right-hand ones. An id no
// longer in the list gives no actions, so the row does not offer a swipe.
QList<TaAccionDeslizar> ColumnaSolicitudes::deslizar(const QString &id, bool inicio)
{
    QList<TaAccionDeslizar> l;
    const SolicitudEmpresa *s = filaDeId(id);
    if (!s)
        return l;
    const QString &yo = m_modulo.entradas().miUid;
    const bool decide = m_modulo.puedeAprobar();
    SolicitudesEstadoEmp *e = &m_modulo;
    // Each action keeps its own copy of the request. `s` points into the current rows, which may
    // have been replaced by the time the button is pressed.
    for (const EntradaAccionSolicitud &a : inicio ? AccionesSolicitudEmp::izquierda(*s, yo, decide)
                                                  : AccionesSolicitudEmp::derecha(*s, yo, decide))
        l.append({a.titulo, a.icono, a.color, a.destructiva, [e, s = *s, a = a.accion] { ejecutar(*e, s, a); }});
    return l;
}

// Null while the list has no swipe helper, so callers have to check it.
QMenu *ColumnaSolicitudes::menuDeslizar() const { return m_deslizar ? m_deslizar->menu() : nullptr; }

// Brings the widgets in line with the state and can be repeated at will, because it reads the
// state afresh on each call.
void ColumnaSolicitudes::refrescar()
{
    // The bar and the banner are drawn as the state stands; they show once the store has loaded.
    m_pestanas->setSeleccion(QString::number(m_modulo.cubeta()));
    const int alcance = int(m_modulo.alcance());
    // The chip is rebuilt only when the view has changed; other refreshes leave the widget in
    // place instead of deleting and creating it each time.
    if (alcance != m_chipVisto) {
        m_chipVisto = alcance;
        delete m_chip;
        m_chip = nullptr;
        // "solicitadas" is the view without a chip, and pressing the chip returns to it. From
        // "recibidas", a press sets the view back and the next refresh removes the chip.
        if (m_modulo.alcance() != AlcanceSolicitud::solicitadas) {
            SolicitudesEstadoEmp *e = &m_modulo;
            m_chip = new ChipFiltroEmp(AlcancesSolicitud::texto(m_modulo.alcance()), rojo(),
                                       [e] { e->setAlcance(AlcanceSolicitud::solicitadas); });
            m_chip->setObjectName(QStringLiteral("emp.sol.chipVista"));
            m_filaChip->insertWidget(0, m_chip);
        }
    }
    m_banner->setVisible(m_modulo.store().incompleta());
    // The texts of the empty state are set through a callback, which reads tab and view when it is
    // called, so they match the filter in force.
    mostrarFilas(m_modulo.store(), [this] { m_vacio->fijar(tituloVacio(m_modulo.cubeta()), descripcionVacio(m_modulo.alcance())); });
}

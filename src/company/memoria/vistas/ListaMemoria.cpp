/*
 * Measures, paints and drives the list of commitments or decisions. The delegate works out each
 * row's geometry in disponerTitulo, which the size hint, the painting and the marks' help share,
 * so they agree as long as they get the same rectangle and day. The column joins chips, list and
 * empty state, and turns clicks, menu entries and swipes into calls on the module. refrescar reads
 * the module's state back: it rebuilds the chips when role or filter changed and shows the rows or
 * the reason there are none.
 */
#include "company/memoria/vistas/ListaMemoria.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/TextoFilaEmp.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using Rol = MemoriaModuloEmp::Rol;

namespace {
// Side of the square tile at the row's left. It also sets where the text column begins and the
// least content height in sizeHint.
constexpr qreal kIcono = 30;
TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }
TaColor grisVence() { return TaColor(QColor(0x98, 0x98, 0x9D), QColor(0x8E, 0x8E, 0x93)); }
TaColor rojoVence() { return TaColor(QColor(0xFF, 0x42, 0x45), QColor(0xFF, 0x38, 0x3C)); }
TaColor teal() { return TaColor(QColor(0x2D, 0xD4, 0xBF), QColor(0x14, 0xB8, 0xA6)); }
} // namespace

// ---- delegate -----------------------------------------------------------------------------

namespace {
// Where a row's state pill, title and marks go in its rectangle: painting and the marks' help
// read the same.
struct DisposicionTituloRegistro {
    QRectF estado;   // a commitment's state pill (empty for a decision)
    qreal x = 0, ancho = 0;   // the text column
    QRectF titulo;
    QString textoTitulo;
    // May be null, and then lineasTitulo is 0.
    std::shared_ptr<const TaTextoDispuesto> tituloDispuesto;   // from a bounded excerpt (TextoFilaEmp.h)
    int lineasTitulo = 0;
    QList<FilaRegistroDelegado::Marca> marcas;
};

// Lays the row out from both ends: the state pill takes its width from the right, the tile from
// the left, and the title gets what is between. For a decision in a row 400 wide at x 0, the
// inside runs from 10 to 390, the text starts at 10 + 30 + 9.12 = 49.12 and has 340.88 of width.
DisposicionTituloRegistro disponerTitulo(const RegistroMemoria &r, const QRect &rect, const QDate &hoy)
{
    DisposicionTituloRegistro d;
    const QRectF dentro = QRectF(rect).adjusted(10, 6, -10, -6);
    qreal derecha = dentro.right();
    if (r.tipo == RegistroMemoria::Tipo::compromiso) {
        // Measured without an icon because it is painted without one; the two have to match or the
        // text would not fit its pill.
        const QSizeF t = TaPastilla::medir(TextosMemoria::estadoMostrado(r, hoy), std::nullopt);
        d.estado = QRectF(derecha - t.width(), dentro.top() + 2, t.width(), t.height());
        derecha = d.estado.left() - 6;
    }
    d.x = dentro.left() + kIcono + 9.12;
    // In a row narrower than tile and pill together the difference is negative; the width then
    // stays at 0.
    d.ancho = std::max<qreal>(0, derecha - d.x);
    const QFontMetricsF mt(taFuente(TaEstilo::cuerpo));
    // The marks are gathered before the title is laid out because they take room from it: 12 wide
    // plus 3 of gap, 15 each. With both, a column of 340.88 leaves the title 310.88.
    QList<std::pair<QString, QString>> marcas;
    if (!r.evidencia.isEmpty())
        marcas.append({QStringLiteral("paperclip"), QStringLiteral("Tiene evidencia adjunta")});
    if (!r.chatId.isEmpty())
        marcas.append({QStringLiteral("bubble.left"), QStringLiteral("Nació en un chat")});
    // The title wraps to a second line before it is cut; the marks stand after it, centred on it.
    d.tituloDispuesto = textoFilaEmp(r.titulo, taFuente(TaEstilo::cuerpo), std::max<qreal>(0, d.ancho - marcas.size() * 15), 2);
    d.textoTitulo = mostradoFilaEmp(d.tituloDispuesto);
    d.lineasTitulo = d.tituloDispuesto ? int(d.tituloDispuesto->lineas().size()) : 0;
    d.titulo = QRectF(d.x, dentro.top(), anchoTextoFilaEmp(d.tituloDispuesto) + 1, mt.height() + bajadaTextoFilaEmp(d.tituloDispuesto));
    // The first mark starts 5 after the title's own right edge, not at the column's end, so the
    // marks follow a short title closely.
    qreal xm = d.titulo.right() + 5;
    const qreal ym = d.titulo.center().y() - mt.height() / 2;
    for (const auto &[simbolo, ayuda] : marcas) {
        d.marcas.append({simbolo, ayuda, QRectF(xm, ym, 12, mt.height())});
        xm += 15;
    }
    return d;
}
} // namespace

// The height 100 given to disponerTitulo is arbitrary: the title's height depends on the width
// alone. An index without a record is measured as one line of title.
QSize FilaRegistroDelegado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const RegistroMemoria *r = ModeloRegistros::de(i);
    // The row is as wide as the list: a title that wraps there makes it taller.
    const auto *vista = qobject_cast<const QAbstractItemView *>(o.widget);
    const int ancho = vista ? vista->viewport()->width() : o.rect.width();
    const qreal t = r ? disponerTitulo(*r, QRect(0, 0, ancho, 100), m_modulo.hoy()).titulo.height()
                      : QFontMetricsF(taFuente(TaEstilo::cuerpo)).height();
    const qreal l = QFontMetricsF(taFuente(TaEstilo::leyenda2)).height();
    // Title, gap and subtitle, plus the due chip's share when there is a date. With a title of 20
    // and a small line of 14 that is 37, or 60 with a date. The subtitle is counted even if
    // pintarRegistro finds it empty.
    const qreal alto = t + 3 + l + (r && r->venceTs ? 3 + l + 6 : 0);
    // 12 is the top and bottom margin of 6 that disponerTitulo takes off, and 6 is further room.
    // The examples above give 55 and 78; the tile keeps any row at 48 or more.
    return QSize(o.rect.width(), int(std::ceil(std::max(kIcono, alto) + 6 + 12)));
}

// Worked out again on each call, so `r` has to be the rectangle the row is painted in; with
// another one the help would answer away from the marks. An index without a record has none.
QList<MarcaFilaEmp> FilaRegistroDelegado::marcasEn(const QModelIndex &i, const QRect &r) const
{
    const RegistroMemoria *reg = ModeloRegistros::de(i);
    return reg ? disponerTitulo(*reg, r, m_modulo.hoy()).marcas : QList<Marca>();
}

QString FilaRegistroDelegado::tituloDispuesto(const QModelIndex &i, const QRect &r) const
{
    const RegistroMemoria *reg = ModeloRegistros::de(i);
    return reg ? disponerTitulo(*reg, r, m_modulo.hoy()).textoTitulo : QString();
}

int FilaRegistroDelegado::lineasTitulo(const QModelIndex &i, const QRect &r) const
{
    const RegistroMemoria *reg = ModeloRegistros::de(i);
    return reg ? disponerTitulo(*reg, r, m_modulo.hoy()).lineasTitulo : 0;
}

// Paints from top to bottom, with `y` as the top of the next line: title and marks, subtitle, due
// chip. A change to the gaps or lines here needs the same change in sizeHint, which adds them up
// separately.
void FilaRegistroDelegado::pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &, const RegistroMemoria &r,
                                          bool sel) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    const QDate hoy = m_modulo.hoy();
    const QColor blanco(Qt::white);
    const QColor secundario = sel ? blanco : grisSecundario().resolver(oscuro);
    const QRectF dentro = QRectF(o.rect).adjusted(10, 6, -10, -6);
    TaIconoCuadro::pintar(p, QRectF(dentro.left(), dentro.top(), kIcono, kIcono), TextosMemoria::iconoFila(r),
                          TextosMemoria::colorFila(r, hoy), TaIconoCuadroTono::tinte);
    const bool compromiso = r.tipo == RegistroMemoria::Tipo::compromiso;
    const DisposicionTituloRegistro d = disponerTitulo(r, o.rect, hoy);
    if (compromiso) {
        // The same text and day as in disponerTitulo, which measured d.estado for it.
        const QString estado = TextosMemoria::estadoMostrado(r, hoy);
        if (sel)
            pintarCapsula(p, d.estado, estado);
        else
            TaPastilla::pintar(p, d.estado, estado, std::nullopt, TextosMemoria::colorEstadoCompromiso(estado), TaPastillaTono::tinte);
    }
    const qreal x = d.x;
    const qreal ancho = d.ancho;
    const QFont ft = taFuente(TaEstilo::cuerpo);
    const QFontMetricsF mt(ft);
    // Closed records get a grey title, unless the row is selected, where white comes first.
    const bool cerrado = r.estado == QLatin1String("Cumplido") || r.estado == QLatin1String("Cancelado");
    p.setFont(ft);
    p.setPen(sel ? blanco : cerrado ? grisSecundario().resolver(oscuro) : TaColor::etiqueta().resolver(oscuro));
    qreal y = d.titulo.top();
    pintarTextoFilaEmp(p, d.tituloDispuesto, d.titulo);
    pintarMarcas(p, d.marcas, secundario);
    y += d.titulo.height() + 3;
    const QFont fl = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF ml(fl);
    const QString sub = TextosMemoria::subtituloFila(r, m_modulo.nombreResponsable(r), r.rolTexto(m_modulo.miUid()),
                                                     QDateTime::currentDateTime());
    // An empty subtitle takes no space and the due chip moves up into its place.
    if (!sub.isEmpty()) {
        p.setPen(secundario);
        pintarTextoFilaEmp(p, textoFilaEmp(sub, fl, ancho), QRectF(x, y, ancho, ml.height()));
        y += ml.height() + 3;
    }
    if (r.venceTs) {
        const QString vence = TextosMemoria::textoVence(*r.venceTs, QDateTime::currentDateTime());
        // On the selection the capsule is given the text alone, so it is measured without the
        // clock; otherwise the clock's width counts.
        const QSizeF t = TaPastilla::medir(vence, sel ? std::nullopt : std::optional<QString>(QStringLiteral("clock")));
        // Never wider than the text column: a chip measuring 90 in a column of 60 is cut to 60.
        const QRectF chip(x, y, std::min<qreal>(t.width(), ancho), t.height());
        if (sel)
            pintarCapsula(p, chip, vence);
        else
            TaPastilla::pintar(p, chip, vence, QStringLiteral("clock"), r.vencido(hoy) ? rojoVence() : grisVence(),
                               TaPastillaTono::tinte);
    }
}

// ---- column -------------------------------------------------------------------------------

ColumnaMemoria::ColumnaMemoria(MemoriaModuloEmp &modulo, QWidget *parent)
    : ColumnaFilasDeEmp(QStringLiteral("emp.mem.lista"), modulo, parent)
{
    // Building order matters: the chip row and the stack exist before anything is put in them, the
    // model before the list that shows it, and the final refrescar comes when all the widgets it
    // writes to are there.
    crearBarraChips(m_filaChips);
    m_filaChips->parentWidget()->setAccessibleName(modulo.compromisos() ? QStringLiteral("Qué compromisos ver")
                                                                        : QStringLiteral("Qué decisiones ver"));
    crearPila();
    auto *cajaVacio = new QWidget(m_pila);
    auto *cv = new QVBoxLayout(cajaVacio);
    // Created without text; refrescar fills it in, as the words depend on the kind, the role and
    // the filter.
    m_vacio = new TaNoDisponible(QString(), QString(), QString(), cajaVacio);
    cv->addWidget(m_vacio, 1);
    m_verTodos = new QPushButton(cajaVacio);
    m_verTodos->setObjectName(QStringLiteral("emp.mem.verTodos"));
    cv->addWidget(m_verTodos, 0, Qt::AlignHCenter);
    cv->addStretch(1);
    connect(m_verTodos, &QPushButton::clicked, this, [this] { m_modulo.setRol(Rol::todos); });
    MemoriaModuloEmp *m = &m_modulo;
    crearModelo(
        &MemoriaModuloEmp::registros, [](const RegistroMemoria &r) { return r.id(); },
        [](const RegistroMemoria &r) { return r.titulo; });
    Enganches e = enganchesDe(m_modulo);
    e.menuFuera = [m](QMenu &menu) {
        entradaNueva(
            menu, QIcon(), m->compromisos() ? QStringLiteral("Nuevo compromiso") : QStringLiteral("Nueva decisión"),
            [m] { m->nuevo(); }, m->bloqueoNuevo());
    };
    // The menu and the swipe get an id and look the record up when they are needed. If it is no
    // longer listed, the menu is left as it came and the swipe offers nothing.
    e.menuFila = [this](QMenu &menu, const QString &id) {
        if (const RegistroMemoria *r = filaDeId(id))
            menuRegistro(menu, *r);
    };
    e.deslizar = [this](const QString &id, bool inicio) {
        const RegistroMemoria *r = filaDeId(id);
        return r ? deslizar(*r, inicio) : QList<TaAccionDeslizar>();
    };
    crearLista(m_pila, QStringLiteral("emp.mem.registros"), QString(), m_modelo, new FilaRegistroDelegado(m_modulo),
               QStringLiteral("emp.mem.accionesFinales"), std::move(e));
    // A narrower list wraps more titles: the rows are laid out again for the new width.
    m_lista->setResizeMode(QListView::Adjust);
    colocarPaginas(cajaVacio);
    seguir(m_modulo);
    // First fill. Being called from the constructor, it runs this class's own refrescar.
    refrescar();
}

// Clears the menu first, so the same one can be filled again for another record. The actions hold
// copies of the record and not the reference, which may be gone when one is chosen.
void ColumnaMemoria::menuRegistro(QMenu &menu, const RegistroMemoria &r)
{
    menu.clear();
    MemoriaModuloEmp *m = &m_modulo;
    const auto icono = [](const char *s) { return TaIconos::icono(QString::fromLatin1(s), TaColor::etiqueta2().actual(), 16); };
    connect(menu.addAction(icono("pencil"), QStringLiteral("Editar")), &QAction::triggered, this, [m, r] { m->editar(r); });
    if (r.tipo == RegistroMemoria::Tipo::compromiso && MemoriaModuloEmp::responde(r, m->miUid())) {
        // Only "Cumplido" can be reopened; in any other state, "Cancelado" included, the entry
        // offered is the one that fulfils it.
        if (r.estado != QLatin1String("Cumplido"))
            connect(menu.addAction(icono("checkmark.seal.fill"), QStringLiteral("Marcar como cumplido")), &QAction::triggered, this,
                    [m, r] { m->cumplir(r); });
        else
            connect(menu.addAction(icono("arrow.uturn.backward"), QStringLiteral("Reabrir")), &QAction::triggered, this,
                    [m, r] { m->reabrir(r); });
    }
    connect(menu.addAction(icono("doc.on.doc"), QStringLiteral("Copiar título")), &QAction::triggered, this, [t = r.titulo] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(t);
    });
    // The entry is left out, not greyed, for those who may not delete. pedirBorrar only asks: the
    // deletion follows from the confirmation in MemoriaVistaEmp::refrescarHojas.
    if (r.puedoBorrar(m->miUid(), m->soyAdmin())) {
        menu.addSeparator();
        connect(menu.addAction(TaIconos::icono("trash", TaColor::rojo().actual(), 16), QStringLiteral("Eliminar")),
                &QAction::triggered, this, [m, r] { m->pedirBorrar(r); });
    }
}

// The order of the list matters, since the first leading action is the one a swipe runs. For a
// pending commitment one answers for, the leading side is "Cumplido", "Editar"; for a decision, or
// for someone who does not answer for it, "Editar" comes first and is the one run.
QList<TaAccionDeslizar> ColumnaMemoria::deslizar(const RegistroMemoria &r, bool inicio)
{
    MemoriaModuloEmp *m = &m_modulo;
    QList<TaAccionDeslizar> l;
    if (inicio) {
        if (r.tipo == RegistroMemoria::Tipo::compromiso && MemoriaModuloEmp::responde(r, m->miUid())) {
            if (r.estado != QLatin1String("Cumplido"))
                l.append({QStringLiteral("Cumplido"), QStringLiteral("checkmark.seal.fill"),
                          TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), false, [m, r] { m->cumplir(r); }});
            else
                l.append({QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"),
                          TextosMemoria::colorEstadoCompromiso(QStringLiteral("Pendiente")), false, [m, r] { m->reabrir(r); }});
        }
        l.append({QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::marca(), false, [m, r] { m->editar(r); }});
        return l;
    }
    if (r.puedoBorrar(m->miUid(), m->soyAdmin()))
        l.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TextosMemoria::colorEstadoCompromiso(QStringLiteral("Vencido")),
                  true, [m, r] { m->pedirBorrar(r); }});
    // The state colours serve here as a palette: "Cancelado" for copying and "Vencido" for
    // deleting say nothing about the record's own state.
    l.append({QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cancelado")),
              false, [t = r.titulo] {
                  QApplication::clipboard()->clear();
                  QApplication::clipboard()->setText(t);
              }});
    return l;
}

void ColumnaMemoria::refrescarChips()
{
    // Role and state filter joined, as the chips depend on nothing else that changes. If the key
    // is the same, the chips are kept and not rebuilt under the pointer at each change of the
    // module. The key always has the bar in it, so it differs from the initial empty string and
    // the first call builds them.
    const QString visto = OrdenesEmp::texto(m_modulo.rol()) + QLatin1Char('|') + m_modulo.filtroEstado();
    if (visto == m_chipsVistos)
        return;
    m_chipsVistos = visto;
    vaciarFila(m_filaChips);
    // The row has just been emptied, so the pointers to its chips are dropped before new ones are
    // stored; m_chipEstado stays null when there is no filter.
    m_chipsRol.clear();
    m_chipEstado = nullptr;
    MemoriaModuloEmp *m = &m_modulo;
    for (Rol r : {Rol::todos, Rol::mios, Rol::observando}) {
        const bool sel = m->rol() == r;
        auto *chip = new TaPastilla(MemoriaModuloEmp::etiqueta(r, m->tipo()), std::nullopt, TaColor::marca(),
                                    sel ? TaPastillaTono::solida : TaPastillaTono::tinte, [m, r] { m->setRol(r); },
                                    MemoriaModuloEmp::ayuda(r, m->tipo()));
        chip->setObjectName(QStringLiteral("emp.mem.rol.") + OrdenesEmp::texto(r));
        chip->setCursor(Qt::PointingHandCursor);
        m_chipsRol.append(chip);
        m_filaChips->addWidget(chip);
    }
    if (m->hayFiltroMem()) {
        auto *chip = new ChipFiltroEmp(m->filtroEstado(), teal(), [m] { m->setFiltroEstado(QStringLiteral("Todos")); });
        m_chipEstado = chip->pastilla();
        m_filaChips->addWidget(chip);
    }
    // Emptying the row took the stretch too; without it the chips would spread over the width.
    m_filaChips->addStretch(1);
}

// The chips come first and do not depend on the store, so they can be changed even while there are
// no rows. The function given to mostrarFilas writes the empty state's words.
void ColumnaMemoria::refrescar()
{
    refrescarChips();
    mostrarFilas(m_modulo.memoria(), [this] {
        const TextosMemoria::Vacio v = TextosMemoria::vacio(m_modulo.tipo(), m_modulo.rol(), m_modulo.filtrado());
        m_vacio->fijar(v.titulo, v.descripcion, v.simbolo);
        m_verTodos->setText(v.boton);
        // No label means there is nothing wider to go to, so the button is hidden instead of shown
        // blank.
        m_verTodos->setVisible(!v.boton.isEmpty());
    });
}

/*
 * Builds one person's profile page: a header card, quick contact actions, and a column of sections
 * whose presence depends on the data, on whether the viewer is that person and on whether the
 * viewer is an administrator. The constructor does all the work in one pass, appending to a single
 * vertical layout, so the order of its blocks is the order on screen. Small static helpers turn a
 * member into labels, reasons for a disabled button, plain text and links. The page changes
 * nothing itself: clicks run the callbacks kept in m_acciones, open a link or copy text. Buttons
 * carry object names, and boton() finds them by those.
 */
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/comun/ExportarEmpresa.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/PaginaDesplazableEmp.h"
#include "kit/TaMenuCompartir.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The object name `id` is the key boton() later searches by, so it has to be unique on the page.
// The accessible name takes the raw text, since the text on the button has been prepared for
// drawing. An empty `simbolo` leaves the button without an icon.
QPushButton *botonFicha(const QString &id, const QString &texto, const QString &simbolo, QWidget *padre)
{
    auto *b = new QPushButton(TextosDirectorio::textoDeBoton(texto), padre);   // a name's "&" drawn
    b->setObjectName(id);
    b->setAccessibleName(texto);
    if (!simbolo.isEmpty())
        b->setIcon(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 14));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A button dressed as a right-aligned text link, so that it lines up with the values that valor()
// puts in the same form column. Being a real button it is reachable through boton() like the
// others.
QPushButton *enlace(const QString &id, const QString &texto, QWidget *padre)
{
    auto *b = new QPushButton(TextosDirectorio::textoDeBoton(texto), padre);   // drawn, no shortcut
    b->setAccessibleName(texto);
    b->setObjectName(id);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: right; border: none; padding: 0; }")
                         .arg(TaColor::marca().actual().name()));
    return b;
}

// The header's card on the company's tinted gradient, repainted when the company colour or the
// appearance changes.
class CabeceraFicha : public QWidget {
public:
    explicit CabeceraFicha(QWidget *padre) : QWidget(padre) { taSeguirTema(this); }

protected:
    // The gradient is asked for at each paint, not stored, so a repaint is enough to pick up new
    // colours. 16 is passed as the corner radius of the card.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TaGradiente::rellenar(p, rect(), 16, TaGradiente::paradasCard());
    }
};

// The quick contact actions: mail, call, share and copy in one row when it fits; otherwise mail,
// call and "Más acciones de contacto", a menu with the other two. Laid out by hand so that the
// wide row never widens the card: its minimum is the narrow row.
class FilaAccionesRapidas : public QWidget {
public:
    // Keeps plain pointers to buttons made elsewhere. colocar() places them in this widget's
    // coordinates, so the caller must make them children of this row before it is shown.
    FilaAccionesRapidas(QList<QAbstractButton *> fijos, QList<QAbstractButton *> plegables, QToolButton *mas, QWidget *padre)
        : QWidget(padre), m_fijos(std::move(fijos)), m_plegables(std::move(plegables)), m_mas(mas)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The preferred width is that of the wide row and the minimum that of the narrow one; a layout
    // may therefore squeeze the row down to the menu version. The height is the same in both.
    QSize sizeHint() const override { return {ancho(true), alto()}; }
    QSize minimumSizeHint() const override { return {ancho(false), alto()}; }

protected:
    void resizeEvent(QResizeEvent *) override { colocar(); }
    void showEvent(QShowEvent *) override { colocar(); }

private:
    static constexpr int kHueco = 6;
    // The buttons of one arrangement from left to right: the fixed ones first, then either the
    // foldable ones or the menu button that stands for them. Measuring and placing both go through
    // here, so they cannot disagree on the order.
    QList<QAbstractButton *> fila(bool ancha) const
    {
        QList<QAbstractButton *> r = m_fijos;
        if (ancha)
            r += m_plegables;
        else
            r << m_mas;
        return r;
    }
    // Sum of the preferred widths with a gap before every button but the first (`w` is still 0
    // there). With buttons of 100, 80, 90 and 60 the wide row is 100 + 86 + 96 + 66 = 348; with a
    // menu button of 30 the narrow one is 100 + 86 + 36 = 222.
    int ancho(bool ancha) const
    {
        int w = 0;
        for (QAbstractButton *b : fila(ancha))
            w += b->sizeHint().width() + (w ? kHueco : 0);
        return w;
    }
    // The tallest of all the buttons, shown or not, so the row keeps its height when it switches
    // between wide and narrow and what lies below does not jump.
    int alto() const
    {
        int h = 0;
        for (QAbstractButton *b : fila(true) + QList<QAbstractButton *>{m_mas})
            h = std::max(h, b->sizeHint().height());
        return h;
    }
    // Chooses the arrangement for the current width and places the buttons by hand. It runs on
    // each resize and again on show.
    void colocar()
    {
        // Size hints of hidden buttons count too, so the choice depends on the width alone and not
        // on which arrangement is showing. With a wide row of 348, a width of 348 shows the four
        // buttons and 347 folds two of them into the menu.
        const bool ancha = width() >= ancho(true);
        for (QAbstractButton *b : m_plegables)
            b->setVisible(ancha);
        m_mas->setVisible(!ancha);
        int x = 0;
        const int h = alto();
        for (QAbstractButton *b : fila(ancha)) {
            const QSize s = b->sizeHint();
            // Each button keeps its preferred size and is centred in the row's height: one 24 tall
            // in a row of 28 starts at y = 2.
            b->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
            x += s.width() + kHueco;
        }
    }

    QList<QAbstractButton *> m_fijos, m_plegables;
    QToolButton *m_mas;
};

// What others wrote is drawn as written, never read as markup.
QLabel *textoLlano(const QString &texto, QWidget *padre)
{
    auto *l = new QLabel(texto, padre);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The right-hand side of a form row. It wraps, so a long value grows downwards instead of widening
// a page that has no horizontal scroll bar, and it can be selected with the mouse for copying.
QLabel *valor(const QString &texto, QWidget *padre)
{
    QLabel *l = textoLlano(texto, padre);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

QString DetalleMiembroView::etiquetaPuesto(const MiembroDirectorioEmp &m)
{
    return m.puesto.isEmpty() ? QStringLiteral("Asignar puesto") : QStringLiteral("Cambiar puesto");
}

// Text and icon name of the role button. Both name the action a click asks for, the opposite of
// the present state: an administrator gets "Quitar administrador".
std::pair<QString, QString> DetalleMiembroView::etiquetaAdmin(const MiembroDirectorioEmp &m)
{
    if (m.rol == QLatin1String("admin"))
        return {QStringLiteral("Quitar administrador"), QStringLiteral("shield.slash.fill")};
    return {QStringLiteral("Hacer administrador"), QStringLiteral("shield.lefthalf.filled")};
}

// Same pattern as etiquetaAdmin(), for leaving and coming back: the pair describes what the click
// would do to the person's present state.
std::pair<QString, QString> DetalleMiembroView::etiquetaBaja(const MiembroDirectorioEmp &m)
{
    if (m.activo)
        return {QStringLiteral("Dar de baja"), QStringLiteral("person.crop.circle.badge.minus")};
    return {QStringLiteral("Reactivar persona"), QStringLiteral("person.crop.circle.badge.checkmark")};
}

// An empty result means the action is allowed. Otherwise it is the reason, which the page uses
// both to disable the button and as its tooltip.
QString DetalleMiembroView::motivoSinPuesto(const MiembroDirectorioEmp &m)
{
    return m.activo ? QString() : QStringLiteral("Está dada de baja: reactívala para poder asignarle un puesto");
}

// Only promotion is refused for an inactive person. An inactive administrator gets an empty
// reason, so the role can still be taken away; an inactive ordinary member gets the text.
QString DetalleMiembroView::motivoSinRol(const MiembroDirectorioEmp &m)
{
    return m.activo || m.rol == QLatin1String("admin")
               ? QString()
               : QStringLiteral("Está dada de baja: reactívala para poder hacerla administradora");
}

// Name, position, mail and phone, one per line, with the empty ones skipped so no blank lines
// appear. A person with just a name and a phone gives two lines; one with none of the four gives
// an empty string. The copy button and the shared card both use it, so a change here reaches both.
QString DetalleMiembroView::textoFicha(const MiembroDirectorioEmp &m)
{
    QStringList l;
    for (const QString *v : {&m.nombre, &m.puesto, &m.email, &m.telefono})
        if (!v->isEmpty())
            l << *v;
    return l.join(QLatin1Char('\n'));
}

// First word of the name: "Ana María Ruiz" gives "Ana". Leading and doubled spaces are skipped; a
// name that is empty or made of spaces has no pieces and comes back unchanged.
QString DetalleMiembroView::nombreCorto(const QString &nombre)
{
    const QStringList piezas = nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? nombre : piezas.first();
}

// Does nothing for text that is blank or does not parse as a URL, so callers may hand over a link
// that came out empty. The rest goes on to TaAvisoAperturaBloqueada, with `padre` as the widget it
// belongs to.
void DetalleMiembroView::abrirURLExterna(const QString &texto, QWidget *padre)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    const QUrl url(t);
    if (!url.isValid())
        return;
    TaAvisoAperturaBloqueada::abrirEnlace(url, padre);
}

// `jefe` without a value means the person is at the root of the chart, and an empty `reportes`
// drops the team section. `esYo` and `soyAdmin` are independent: an administrator looking at his
// own page gets both the edit button and the management section.
DetalleMiembroView::DetalleMiembroView(const MiembroDirectorioEmp &miembro, bool esYo, bool soyAdmin,
                                       const QString &nombreEmpresa, const std::optional<MiembroDirectorioEmp> &jefe,
                                       const QList<MiembroDirectorioEmp> &reportes, const std::optional<PuestoEmpresa> &puesto,
                                       AccionesMiembro acciones, QWidget *parent)
    : QScrollArea(parent), m_miembro(miembro), m_acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("emp.ficha"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QVBoxLayout *v = paginaDesplazableEmp(this, {12, 12, 12, 12}, 6);
    QWidget *cuerpo = v->parentWidget();
    cuerpo->setObjectName(QStringLiteral("emp.ficha.cuerpo"));
    // Refers to the member kept by the view, not to the parameter. Lambdas that capture `m` by
    // value copy the whole member, so they do not rely on this local reference.
    const MiembroDirectorioEmp &m = m_miembro;

    // Header.
    auto *cab = new CabeceraFicha(cuerpo);
    cab->setObjectName(QStringLiteral("emp.ficha.cabecera"));
    auto *h = new QHBoxLayout(cab);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(12);
    TaAvatarCirculo *avatar = avatarMiembro(m.fotoUrl, m.nombre, 60, cab);
    if (!m.activo) {
        // An inactive person's photo is faded to 55 %, a cue that goes with the "Dado de baja"
        // chip below. The avatar takes ownership of the effect.
        auto *efecto = new QGraphicsOpacityEffect(avatar);
        efecto->setOpacity(0.55);
        avatar->setGraphicsEffect(efecto);
    }
    h->addWidget(avatar, 0, Qt::AlignVCenter);
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    QLabel *nombre = textoLlano(m.nombreVisible(), cab);
    nombre->setObjectName(QStringLiteral("emp.ficha.nombre"));
    nombre->setWordWrap(true);
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(nombre, TaEstilo::titulo3, TaColor(QColor(Qt::white)));
    col->addWidget(nombre);
    if (!m.cargo().isEmpty()) {
        QLabel *cargo = textoLlano(m.cargo(), cab);
        cargo->setObjectName(QStringLiteral("emp.ficha.cargo"));
        cargo->setWordWrap(true);
        taEstilo(cargo, TaEstilo::leyenda1, TaColor(QColor(255, 255, 255, 235)));
        col->addWidget(cargo);
    }
    // Each row of chips goes one under another when it does not fit: beside the org chart the
    // panel is 380 wide, less its scroll bar, and a card that asked for more ran under the bar,
    // its right edge cut.
    const auto filaChips = [&](const QList<TaPastilla *> &chips) {
        auto *fila = new QHBoxLayout;   // kept when empty: its room in the column stays as it was
        if (!chips.isEmpty())
            fila->addWidget(new ChipsLista(chips, 5, cab));
        fila->addStretch(1);
        col->addLayout(fila);
    };
    // The level is tested for being present, not for its value, so a level 0 would still show as
    // "N0". The handle goes first when there is one.
    QList<TaPastilla *> chips1;
    if (!m.handle.isEmpty())
        chips1 << chipSobreMarca(empConArroba(m.handle), std::nullopt, cab);
    if (m.nivel)
        chips1 << chipSobreMarca(QStringLiteral("N%1").arg(*m.nivel), QStringLiteral("chevron.up.chevron.down"), cab);
    filaChips(chips1);
    // Unlike the first row, this one is never empty: the person is either inactive or gets an
    // active chip. `online` is looked at only for an active person, so an inactive one is never
    // shown as "En línea".
    QList<TaPastilla *> chips2;
    if (m.rol == QLatin1String("admin"))
        chips2 << chipSobreMarca(QStringLiteral("Administrador"), QStringLiteral("shield.fill"), cab);
    if (!m.activo)
        chips2 << chipSobreMarca(QStringLiteral("Dado de baja"), QStringLiteral("person.crop.circle.badge.minus"), cab);
    else
        chips2 << chipSobreMarca(m.online ? QStringLiteral("En línea") : QStringLiteral("Activo"), QStringLiteral("circle.fill"), cab);
    // The availability status he set, with its end: "📅 En reunión · hasta 11:00".
    if (const QString estado = m.textoEstadoEnCurso(QDateTime::currentDateTime()); !estado.isEmpty()) {
        TaPastilla *chip = chipSobreMarca(estado, std::nullopt, cab);
        chip->setObjectName(QStringLiteral("emp.ficha.estado"));
        chips2 << chip;
        // It leaves at its end, though nothing else about him changes.
        if (m.estadoHasta) {
            const qint64 ms = QDateTime::currentDateTime().msecsTo(*m.estadoHasta);
            // One millisecond past the end, so the status is over when the chip hides: with 30000
            // ms left it fires after 30001. The clamp turns an end already past into 0 and keeps
            // the delay within an int. The chip is the timer's context, so if the page is
            // destroyed first the lambda does not run.
            QTimer::singleShot(std::clamp<qint64>(ms + 1, 0, std::numeric_limits<int>::max()), chip, [chip] { chip->hide(); });
        }
    }
    filaChips(chips2);
    h->addLayout(col, 1);
    if (esYo) {
        QPushButton *editar = botonFicha(QStringLiteral("emp.ficha.editar"), QStringLiteral("Editar"), QStringLiteral("pencil"), cab);
        editar->setToolTip(QStringLiteral("Editar mi perfil"));
        // The callback is tested at the click because calling an empty std::function throws;
        // without one the button does nothing.
        connect(editar, &QPushButton::clicked, this, [this] {
            if (m_acciones.onEditarMio)
                m_acciones.onEditarMio();
        });
        h->addWidget(editar, 0, Qt::AlignTop);
    }
    v->addWidget(cab);

    // Starts a section and records its title in m_secciones, which therefore lists the sections in
    // screen order. Call it before adding the section's widgets, as everything is appended to the
    // same column.
    const auto seccion = [&](const QString &titulo) {
        m_secciones << titulo;
        v->addSpacing(6);
        v->addWidget(seccionEmp(titulo, {}, cuerpo));
    };
    // The form joins the page at once and its rows are added afterwards. Anything put directly
    // into `v` after this call lands below the whole form, even if more rows are added later.
    const auto formulario = [&] {
        auto *f = new QFormLayout;
        f->setLabelAlignment(Qt::AlignLeft);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        f->setHorizontalSpacing(12);
        f->setVerticalSpacing(6);
        v->addLayout(f);
        return f;
    };
    const auto etiqueta = [&](const QString &t) {
        auto *l = new QLabel(t, cuerpo);
        taEstilo(l, TaEstilo::cuerpo, TaColor::etiqueta2());
        return l;
    };

    // Quick actions.
    seccion(QStringLiteral("Acciones rápidas"));
    QPushButton *correo = botonFicha(QStringLiteral("emp.ficha.correo"), QStringLiteral("Enviar correo"), QStringLiteral("envelope.fill"), cuerpo);
    // Mail and call stay in the row when there is nothing to contact, disabled and with the reason
    // as tooltip, so the row looks the same for everyone.
    correo->setEnabled(!m.email.isEmpty());
    correo->setToolTip(m.email.isEmpty() ? QStringLiteral("No tiene correo registrado") : QStringLiteral("Escribirle a ") + m.nombre);
    QPushButton *llamar = botonFicha(QStringLiteral("emp.ficha.llamar"), QStringLiteral("Llamar"), QStringLiteral("phone.fill"), cuerpo);
    llamar->setEnabled(!m.telefono.isEmpty());
    llamar->setToolTip(m.telefono.isEmpty() ? QStringLiteral("No tiene teléfono registrado") : QStringLiteral("Llamar a ") + m.nombre);
    QPushButton *compartir = botonFicha(QStringLiteral("emp.ficha.compartir"), QStringLiteral("Compartir ficha"),
                                   QStringLiteral("square.and.arrow.up"), cuerpo);
    compartir->setToolTip(QStringLiteral("Compartir la ficha de ") + m.nombre + QStringLiteral(" como contacto"));
    const QString empresa = nombreEmpresa;
    // Builds the shareable card from its own copies of the member and the company name, so it can
    // be called after the constructor has returned. Both share menus take it and so offer the same
    // content. The subject falls back to "Contacto" when the name is empty.
    const auto ficha = [m, empresa] {
        TaCompartible c;
        c.asunto = m.nombre.isEmpty() ? QStringLiteral("Contacto") : m.nombre;
        c.texto = textoFicha(m);
        c.extension = QStringLiteral("vcf");
        c.bytes = ExportarEmpresa::vCard(m.nombre, m.puesto, empresa, m.email, m.telefono);
        return c;
    };
    compartir->setMenu(new TaMenuCompartir(ficha, this));
    QPushButton *copiar = botonFicha(QStringLiteral("emp.ficha.copiar"), QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), cuerpo);
    copiar->setToolTip(QStringLiteral("Copiar nombre, puesto, correo y teléfono como texto"));
    // The narrow row's menu holds the same two, in the same order.
    auto *mas = new QToolButton(cuerpo);
    mas->setObjectName(QStringLiteral("emp.ficha.mas"));
    mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis"), TaColor::etiqueta().actual(), 14));
    mas->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mas->setAccessibleName(QStringLiteral("Más acciones de contacto"));
    mas->setToolTip(QStringLiteral("Compartir la ficha o copiar los datos"));
    mas->setPopupMode(QToolButton::InstantPopup);
    mas->setCursor(Qt::PointingHandCursor);
    mas->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));   // icon only
    auto *menuMas = new QMenu(mas);
    menuMas->setObjectName(QStringLiteral("emp.ficha.mas.menu"));
    menuMas->setToolTipsVisible(true);
    // A second share menu for the narrow row, taking title, icon and tooltip from the wide row's
    // button so the two cannot drift apart.
    auto *compartirMas = new TaMenuCompartir(ficha, this, menuMas);
    compartirMas->setTitle(compartir->text());
    compartirMas->setIcon(compartir->icon());
    compartirMas->menuAction()->setToolTip(compartir->toolTip());
    menuMas->addMenu(compartirMas);
    QAction *copiarMas = menuMas->addAction(copiar->icon(), copiar->text());
    copiarMas->setToolTip(copiar->toolTip());
    // Goes through the button so that copying is written once. click() also works while the button
    // is hidden, as it is in the narrow row; it would be ignored only if the button were disabled.
    connect(copiarMas, &QAction::triggered, copiar, &QPushButton::click);
    mas->setMenu(menuMas);
    auto *filaRapidas = new FilaAccionesRapidas({correo, llamar}, {compartir, copiar}, mas, cuerpo);
    filaRapidas->setObjectName(QStringLiteral("emp.ficha.rapidas"));
    // The buttons were made on the page body, and the row sets their geometry in its own
    // coordinates, so they have to become its children.
    for (QWidget *b : std::initializer_list<QWidget *>{correo, llamar, compartir, copiar, mas})
        b->setParent(filaRapidas);
    v->addWidget(filaRapidas);
    // This link and the phone one below are worked out once and used twice, by the quick action
    // and by the row under "Contacto".
    const QString mail = TextosDirectorio::enlaceCorreo(m.email);
    connect(correo, &QPushButton::clicked, this, [this, mail] { abrirURLExterna(mail, this); });
    const QString tel = TextosDirectorio::enlaceTelefono(m.telefono);
    connect(llamar, &QPushButton::clicked, this, [this, tel] { abrirURLExterna(tel, this); });
    connect(copiar, &QPushButton::clicked, this, [m] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(textoFicha(m));
    });
    // Without this callback the button is not made at all, so its click handler can call it
    // untested.
    if (m_acciones.onAsignarTarea) {
        // A value here is a permission block, and it wins over the inactive state in the tooltip:
        // a blocked viewer reads the block's message even when the person is also inactive. Either
        // one disables the button, but only the block changes the icon to a lock.
        const std::optional<TaBloqueo> b = TaAutorizacion::compartida().bloqueoDeEncargar(m.id);
        QPushButton *tarea = botonFicha(QStringLiteral("emp.ficha.tarea"),
                                   esYo ? QStringLiteral("Crear una tarea para mí")
                                        : QStringLiteral("Asignar una tarea a ") + nombreCorto(m.nombre),
                                   b ? QStringLiteral("lock.fill") : QStringLiteral("checkmark.circle.fill"), cuerpo);
        tarea->setMinimumWidth(120);
        tarea->setEnabled(!b && m.activo);
        tarea->setToolTip(b ? b->mensaje()
                            : !m.activo ? QStringLiteral("Está dada de baja: reactívala para poder asignarle trabajo")
                                        : QStringLiteral("Abre el editor de tareas con ") + m.nombre
                                              + QStringLiteral(" ya puesto como responsable"));
        connect(tarea, &QPushButton::clicked, this, [this] { m_acciones.onAsignarTarea(); });
        auto *fila = new QHBoxLayout;
        fila->addWidget(tarea);
        fila->addStretch(1);
        v->addLayout(fila);
    }

    if (!m.bio.isEmpty()) {
        seccion(QStringLiteral("Acerca de"));
        QLabel *bio = textoLlano(m.bio, cuerpo);
        bio->setWordWrap(true);
        bio->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(bio);
    }

    seccion(QStringLiteral("Contacto"));
    // With no mail, phone or birthday a single line replaces the form, so the section is never
    // left with just its title.
    if (m.email.isEmpty() && m.telefono.isEmpty() && m.cumpleTexto().isEmpty()) {
        v->addWidget(etiqueta(QStringLiteral("Sin datos de contacto")));
    } else {
        QFormLayout *f = formulario();
        if (!m.email.isEmpty()) {
            // The row's name differs from that of the quick action "emp.ficha.correo", so each of
            // the two can be found on its own.
            QPushButton *e = enlace(QStringLiteral("emp.ficha.correoFila"), m.email, cuerpo);
            connect(e, &QPushButton::clicked, this, [this, mail] { abrirURLExterna(mail, this); });
            f->addRow(etiqueta(QStringLiteral("Correo")), e);
        }
        if (!m.telefono.isEmpty()) {
            QPushButton *t = enlace(QStringLiteral("emp.ficha.telefonoFila"), m.telefono, cuerpo);
            connect(t, &QPushButton::clicked, this, [this, tel] { abrirURLExterna(tel, this); });
            f->addRow(etiqueta(QStringLiteral("Teléfono")), t);
        }
        if (!m.cumpleTexto().isEmpty())
            f->addRow(etiqueta(QStringLiteral("Cumpleaños")), valor(m.cumpleTexto(), cuerpo));
    }

    seccion(QStringLiteral("Puesto y organigrama"));
    {
        QFormLayout *f = formulario();
        // The position row is shown even when empty, as "Sin asignar"; area, department and branch
        // are left out instead.
        f->addRow(etiqueta(QStringLiteral("Puesto")), valor(m.puesto.isEmpty() ? QStringLiteral("Sin asignar") : m.puesto, cuerpo));
        if (!m.area.isEmpty())
            f->addRow(etiqueta(QStringLiteral("Área")), valor(m.area, cuerpo));
        if (!m.departamento.isEmpty())
            f->addRow(etiqueta(QStringLiteral("Departamento")), valor(m.departamento, cuerpo));
        if (!m.sucursal.isEmpty())
            f->addRow(etiqueta(QStringLiteral("Sucursal")), valor(m.sucursal, cuerpo));
        // Two things may be missing: the schedule itself, or a summary of it. The row needs both.
        // Its label depends on whether the shift has a name: "Turno" with one, "Horario" without.
        if (m.jornada)
            if (const std::optional<QString> r = m.jornada->resumen())
                f->addRow(etiqueta(m.jornada->turnoNombre.isEmpty() ? QStringLiteral("Horario") : QStringLiteral("Turno")),
                          valor(*r, cuerpo));
        if (m.nivel)
            f->addRow(etiqueta(QStringLiteral("Nivel")), valor(QStringLiteral("N%1").arg(*m.nivel), cuerpo));
        if (jefe) {
            QPushButton *j = enlace(QStringLiteral("emp.ficha.jefe"), jefe->nombre, cuerpo);
            // The id is copied because `jefe` is a reference to the caller's object, which may be
            // gone by the time of the click.
            const QString id = jefe->id;
            connect(j, &QPushButton::clicked, this, [this, id] {
                if (m_acciones.onIr)
                    m_acciones.onIr(id);
            });
            f->addRow(etiqueta(QStringLiteral("Reporta a")), j);
        } else {
            f->addRow(etiqueta(QStringLiteral("Reporta a")), valor(QStringLiteral("Nadie (raíz del organigrama)"), cuerpo));
        }
        if (puesto && !puesto->responsabilidades.isEmpty()) {
            // Goes into the page column, not the form, so the list takes the full width below the
            // rows. The number in the title is the count of items.
            v->addWidget(etiqueta(QStringLiteral("Responsabilidades del puesto (%1)").arg(puesto->responsabilidades.size())));
            v->addWidget(new ListaVinetas(puesto->responsabilidades, QStringLiteral("checkmark.circle"), cuerpo));
        }
        if (puesto && !puesto->actividades.isEmpty()) {
            v->addWidget(etiqueta(QStringLiteral("Actividades del puesto (%1)").arg(puesto->actividades.size())));
            v->addWidget(new ListaVinetas(puesto->actividades, QStringLiteral("circle.fill"), cuerpo));
        }
    }

    if (!reportes.isEmpty()) {
        seccion(QStringLiteral("Equipo a cargo (%1)").arg(reportes.size()));
        for (const MiembroDirectorioEmp &r : reportes) {
            // A whole row that acts as one button: the person's row is laid out on top of a tool
            // button that has no text or icon of its own.
            auto *b = new QToolButton(cuerpo);
            b->setObjectName(QStringLiteral("emp.ficha.reporte.") + r.id);
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(QStringLiteral("Ver el perfil de ") + r.nombre);
            b->setAccessibleName(r.nombreVisible());
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto *fila = new FilaPersonaMini(r, QString(), b);
            // Lets mouse events through to the button underneath; otherwise the row would cover it
            // and clicks would not arrive.
            fila->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *l = new QHBoxLayout(b);
            l->setContentsMargins(4, 2, 4, 2);
            l->addWidget(fila);
            // A tool button sizes itself by its own text and icon, not by a layout placed on it,
            // so the height must be given: the row plus the margins of 2 above and 2 below. A row
            // 40 tall gives 44.
            b->setMinimumHeight(fila->sizeHint().height() + 4);
            const QString id = r.id;
            connect(b, &QToolButton::clicked, this, [this, id] {
                if (m_acciones.onIr)
                    m_acciones.onIr(id);
            });
            v->addWidget(b);
        }
    }
    if (!m.habilidades.isEmpty()) {
        seccion(QStringLiteral("Habilidades"));
        v->addWidget(new ChipsLista(m.habilidades, TaColor::marca(), cuerpo));
    }
    if (!m.certificaciones.isEmpty()) {
        seccion(QStringLiteral("Certificaciones"));
        v->addWidget(new ChipsLista(m.certificaciones, TaColor::verde(), cuerpo));
    }
    if (!m.logros.isEmpty()) {
        seccion(QStringLiteral("Logros"));
        v->addWidget(new ChipsLista(m.logros, TaColor::naranja(), cuerpo));
    }

    seccion(QStringLiteral("Datos"));
    {
        QFormLayout *f = formulario();
        // Converted to local time before taking the day, since the two can differ: 01:00 UTC is
        // still the previous day at UTC-6. In the format "de" is quoted so that its "d" is not
        // read as the day number.
        if (m.ingreso)
            f->addRow(etiqueta(QStringLiteral("En la empresa desde")),
                      valor(QLocale().toString(m.ingreso->toLocalTime().date(), QStringLiteral("d 'de' MMMM 'de' yyyy")), cuerpo));
        f->addRow(etiqueta(QStringLiteral("Empresa")), valor(nombreEmpresa.isEmpty() ? QStringLiteral("—") : nombreEmpresa, cuerpo));
        // Any role other than "admin" reads as "Miembro".
        f->addRow(etiqueta(QStringLiteral("Rol")),
                  valor(m.rol == QLatin1String("admin") ? QStringLiteral("Administrador") : QStringLiteral("Miembro"), cuerpo));
        f->addRow(etiqueta(QStringLiteral("Estado")), valor(m.activo ? QStringLiteral("Activo") : QStringLiteral("Dado de baja"), cuerpo));
    }

    if (soyAdmin) {
        seccion(QStringLiteral("Gestión"));
        // `f` points at a callback inside m_acciones, not at a copy, so it is looked up at the
        // click. That holds because m_acciones lives as long as the view, and the view is the
        // connection's context. Pass only addresses of members here, never of a local.
        const auto accion = [&](const QString &id, const QString &texto, const QString &simbolo, std::function<void()> *f) {
            QPushButton *b = botonFicha(id, texto, simbolo, cuerpo);
            connect(b, &QPushButton::clicked, this, [f] {
                if (*f)
                    (*f)();
            });
            auto *fila = new QHBoxLayout;
            fila->addWidget(b);
            fila->addStretch(1);
            v->addLayout(fila);
            return b;
        };
        // Joins the two halves of the rule used by motivoSinPuesto() and motivoSinRol(): an empty
        // reason enables the button and clears the tooltip, any other text disables it and
        // explains why.
        const auto conMotivo = [](QPushButton *b, const QString &motivo) {
            b->setEnabled(motivo.isEmpty());
            b->setToolTip(motivo);
        };
        conMotivo(accion(QStringLiteral("emp.ficha.puesto"), etiquetaPuesto(m), QStringLiteral("briefcase.fill"),
                         &m_acciones.onAsignarPuesto),
                  motivoSinPuesto(m));
        // This button exists only when its callback was given, while the position button above is
        // made regardless and does nothing without one.
        if (m_acciones.onEditarAjeno)
            accion(QStringLiteral("emp.ficha.perfil"), QStringLiteral("Editar perfil"), QStringLiteral("pencil"), &m_acciones.onEditarAjeno);
        // Administrators get no role or leaving button on their own page, so they cannot demote or
        // remove themselves from here.
        if (!esYo) {
            const auto [tRol, sRol] = etiquetaAdmin(m);
            conMotivo(accion(QStringLiteral("emp.ficha.rol"), tRol, sRol, &m_acciones.onCambiarRol), motivoSinRol(m));
            const auto [tBaja, sBaja] = etiquetaBaja(m);
            QPushButton *baja = accion(QStringLiteral("emp.ficha.baja"), tBaja, sBaja, &m_acciones.onBaja);
            // Red marks the step that takes someone out; with an inactive person the same button
            // reactivates and keeps its normal colour.
            if (m.activo)
                baja->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(TaColor::rojo().actual().name()));
        }
        // Nobody changes another's photo: each person does it in his own settings.
        auto *nota = new QLabel(esYo ? QStringLiteral("Tu foto de perfil se cambia en Ajustes › Cuenta › Foto de perfil.")
                                     : QStringLiteral("La foto de perfil la cambia cada persona en Ajustes › Cuenta."),
                                cuerpo);
        nota->setObjectName(QStringLiteral("emp.ficha.notaFoto"));
        nota->setWordWrap(true);
        taEstilo(nota, TaEstilo::leyenda2, TaColor::etiqueta2());
        v->addWidget(nota);
    }
    // Takes up the spare height, so a short page stays packed at the top.
    v->addStretch(1);
    setWidget(cuerpo);
}

// Finds a button by object name at any depth of the page, including those inside the quick-action
// row. Gives null when there is no page or no such button, which is normal for conditional ones
// such as "emp.ficha.editar" on someone else's page. Names of labels also give null, as only
// buttons match.
QAbstractButton *DetalleMiembroView::boton(const QString &id) const
{
    return widget() ? widget()->findChild<QAbstractButton *>(id) : nullptr;
}

/*
 * Lays out the profile card and refills it from the store, at construction and on each `cambio`,
 * through `refrescar`. The picture is a button that also takes drops; a click or a dropped image
 * goes out through `abrirFoto`, while removing the photo goes straight to the store. The chips
 * move between two layouts, and the item count of `m_lineaChips` is the only record of where they
 * are. `colocarChips` runs within each refill and after each resize, and `minimumSizeHint` has to
 * agree with its arithmetic, or the card could get narrower than its stacked chips.
 */
#include "settings/perfil/AjustesCabeceraPerfil.h"

#include "settings/piezas/AjustesAvatar.h"
#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesPanel.h"
#include "settings/tiendas/AjustesStore.h"

#include "kit/TaPastillaEstado.h"
#include "media/subidas/TaAlmacenamiento.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The dashed ring shown while a drag is over the avatar, drawn above the picture.
class AnilloSoltar : public QWidget {
public:
    // The ring lies over the button, so mouse events have to pass through it.
    explicit AnilloSoltar(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pluma(AjustesTono::onMarca().actual(), 2);
        pluma.setDashPattern({2.0, 1.5});   // 4 on, 3 off at a width of 2
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width of 2, so the stroke isn't clipped at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};
} // namespace

AjustesAvatarSoltable::AjustesAvatarSoltable(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("avatarPerfil"));
    setFixedSize(kLado, kLado);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Cambiar la foto de perfil"));
    setToolTip(QStringLiteral("Cambiar tu foto: haz clic o arrastra una imagen aquí"));
    m_anillo = new AnilloSoltar(this);
    m_anillo->setGeometry(0, 0, kLado, kLado);
    m_anillo->hide();
}

void AjustesAvatarSoltable::fijar(const QString &fotoUrl, const QString &nombre)
{
    // `m_hecho` lets the first call through even with an empty photo and name, which could
    // otherwise match the members' starting values and leave the button without a picture.
    if (m_hecho && fotoUrl == m_fotoUrl && nombre == m_nombre)
        return;
    m_hecho = true;
    m_fotoUrl = fotoUrl;
    m_nombre = nombre;
    // The picture is replaced, not updated. A child made after its parent is on screen stays
    // hidden until `show()`, and it's stacked on top, so the ring has to be raised above it again.
    delete m_avatar;
    m_avatar = new AjustesAvatar({fotoUrl, nombre, double(kLado), std::nullopt, true, std::nullopt}, this);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar->move(0, 0);
    m_avatar->show();
    m_anillo->raise();
}

std::optional<QString> AjustesAvatarSoltable::archivoDeImagen(const QList<QUrl> &urls)
{
    // Web addresses are passed over: one followed by foto.png gives foto.png, while nota.pdf
    // followed by foto.png gives nothing, and so does an empty list.
    for (const QUrl &u : urls) {
        if (!u.isLocalFile())
            continue;
        // Only the first file decides: a document first refuses the drop, whatever follows.
        const QString archivo = u.toLocalFile();
        if (TipoMedios::detectar(archivo) != TipoMedio::imagen)
            return std::nullopt;
        return archivo;
    }
    return std::nullopt;
}

void AjustesAvatarSoltable::ponerSoltando(bool si)
{
    if (m_soltando == si)
        return;
    m_soltando = si;
    m_anillo->setVisible(si);
}

void AjustesAvatarSoltable::paintEvent(QPaintEvent *)
{
    // The picture and the ring are children; the button itself draws nothing.
}

void AjustesAvatarSoltable::dragEnterEvent(QDragEnterEvent *evento)
{
    // Anything with URLs is accepted at this point; the kind of file is looked at on the drop.
    if (!evento->mimeData()->hasUrls())
        return;
    ponerSoltando(true);
    evento->acceptProposedAction();
}

void AjustesAvatarSoltable::dragLeaveEvent(QDragLeaveEvent *)
{
    ponerSoltando(false);
}

void AjustesAvatarSoltable::dropEvent(QDropEvent *evento)
{
    // Qt sends no leave event after a drop, so the ring has to be taken off here, before a refusal
    // returns.
    ponerSoltando(false);
    const std::optional<QString> archivo = archivoDeImagen(evento->mimeData()->urls());
    if (!archivo) {
        evento->ignore();
        return;
    }
    evento->acceptProposedAction();
    if (alSoltar)
        alSoltar(*archivo);
}

AjustesCabeceraPerfil::AjustesCabeceraPerfil(AjustesStore &store, Acciones acciones, QWidget *parent)
    : AjustesFondoMarca(16, parent)
    , m_store(store)
    , m_acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("cabeceraPerfil"));
    auto *v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetNoConstraint);   // the least is minimumSizeHint's, not the chips' line's
    // These setters take whole pixels: 15.2 becomes 15 and, below, 9.12 becomes 9.
    v->setContentsMargins(15.2, 15.2, 15.2, 15.2);
    v->setSpacing(9.12);
    auto *fila = m_fila = new QHBoxLayout;
    fila->setSpacing(12.16);
    m_avatar = new AjustesAvatarSoltable(this);
    connect(m_avatar, &QAbstractButton::clicked, this, [this] {
        if (m_acciones.abrirFoto)
            m_acciones.abrirFoto(std::nullopt);   // a click never hands on an earlier drop
    });
    m_avatar->alSoltar = [this](const QString &archivo) {
        if (m_acciones.abrirFoto)
            m_acciones.abrirFoto(archivo);
    };
    fila->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    m_lineaNombre = new QHBoxLayout;
    m_lineaNombre->setSpacing(6.08);
    m_nombre = taEtiqueta(QString(), TaEstilo::titulo3, AjustesTono::onMarca(), this);
    m_nombre->setObjectName(QStringLiteral("nombrePerfil"));
    QFont fuente = m_nombre->font();
    fuente.setPointSizeF(17);
    fuente.setWeight(QFont::Bold);
    fuente.setLetterSpacing(QFont::AbsoluteSpacing, -0.43);
    m_nombre->setFont(fuente);
    m_nombre->setWordWrap(true);
    m_lineaNombre->addWidget(m_nombre);
    // The order matters: `refrescar` shows and hides the chips by index, 0 for the administrator
    // and 1 for the personal space. They start beside the name.
    for (const QString &t : {QStringLiteral("Administrador"), QStringLiteral("Espacio personal")}) {
        QLabel *chip = taEtiqueta(t, TaEstilo::leyenda2, AjustesTono::marcaSolida(), this);
        chip->setObjectName(QStringLiteral("chipPerfil"));
        QFont f = chip->font();
        f.setWeight(QFont::DemiBold);
        chip->setFont(f);
        chip->setContentsMargins(9, 3, 9, 3);
        // A radius over half the chip's 19 points would be drawn square.
        chip->setStyleSheet(QStringLiteral("QLabel#chipPerfil { background: white; border-radius: 9px; }"));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_lineaNombre->addWidget(chip);
        m_chips << chip;
    }
    m_lineaNombre->addStretch(1);
    textos->addLayout(m_lineaNombre);
    // This line starts with only its stretch, and `chipsDebajo` relies on that: a count of 1 means
    // no chip is here.
    m_lineaChips = new QHBoxLayout;
    m_lineaChips->setSpacing(6.08);
    m_lineaChips->addStretch(1);
    textos->addLayout(m_lineaChips);
    m_subtitulo = taEtiqueta(QString(), TaEstilo::leyenda1, AjustesTono::onMarca(), this);
    m_subtitulo->setObjectName(QStringLiteral("puestoPerfil"));
    QFont fs = m_subtitulo->font();
    fs.setWeight(QFont::Medium);
    m_subtitulo->setFont(fs);
    m_subtitulo->setWordWrap(true);
    textos->addWidget(m_subtitulo);
    m_identidad = taEtiqueta(QString(), TaEstilo::leyenda1, AjustesTono::onMarca(), this);
    m_identidad->setObjectName(QStringLiteral("cuentaPerfil"));
    taSeleccionableAlAsomar(m_identidad, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_identidad->setWordWrap(true);   // the e-mail under the @ where the two don't fit on a line
    textos->addWidget(m_identidad);
    fila->addLayout(textos, 1);

    m_botonMenu = new QToolButton(this);
    m_botonMenu->setObjectName(QStringLiteral("menuPerfil"));
    m_botonMenu->setAutoRaise(true);
    m_botonMenu->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle.fill"), AjustesTono::onMarca().actual(), 22));
    m_botonMenu->setIconSize(QSize(22, 22));
    m_botonMenu->setToolTip(QStringLiteral("Foto y @usuario"));
    m_botonMenu->setAccessibleName(QStringLiteral("Más opciones de perfil"));
    m_botonMenu->setCursor(Qt::PointingHandCursor);
    m_botonMenu->setPopupMode(QToolButton::InstantPopup);
    m_botonMenu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto *menu = new QMenu(m_botonMenu);
    // Filled at each opening, so that the enabled entries match the store at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { llenarMenu(menu); });
    m_botonMenu->setMenu(menu);
    fila->addWidget(m_botonMenu, 0, Qt::AlignTop);
    v->addLayout(fila);

    // Starts with no status; the `refrescar()` below gives it the current one.
    m_pastilla = new TaPastillaEstado(std::nullopt, std::nullopt, [this] {
        if (m_acciones.abrirEstado)
            m_acciones.abrirEstado();
    }, this);
    m_pastilla->setObjectName(QStringLiteral("pastillaEstado"));
    v->addWidget(m_pastilla, 0, Qt::AlignLeft);

    connect(&m_store, &AjustesStore::cambio, this, &AjustesCabeceraPerfil::refrescar);
    refrescar();
}

QString AjustesCabeceraPerfil::textoSubtitulo(const QString &puesto, const QString &area)
{
    // Only spaces and tabs count as blank, so a line break is kept as text. "Ventas" with a blank
    // area gives "Ventas", and two blanks give an empty string, on which `refrescar` hides the
    // label.
    const auto enBlanco = [](const QString &t) {
        for (const QChar c : t)
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
                return false;
        return true;
    };
    QStringList partes;
    for (const QString &t : {puesto, area})
        if (!enBlanco(t))
            partes << t;   // shown as stored
    return partes.join(QStringLiteral(" · "));
}

QStringList AjustesCabeceraPerfil::chips() const
{
    QStringList r;
    // Asks `isHidden()`, so the answer holds even before the card is on screen.
    for (QLabel *c : m_chips)
        if (!c->isHidden())
            r << c->text();
    return r;
}

QMenu *AjustesCabeceraPerfil::construirMenu(QWidget *padre)
{
    // Filled once, unlike the button's own menu: its enabled entries reflect the store at the time
    // of this call.
    auto *menu = new QMenu(padre);
    llenarMenu(menu);
    return menu;
}

void AjustesCabeceraPerfil::llenarMenu(QMenu *menu)
{
    // `clear()` deletes the entries of the last opening, which belong to the menu; without it they
    // would pile up.
    menu->clear();
    const QColor tinta = palette().color(QPalette::WindowText);
    // The menu may hang from another parent and outlive the card, so the handlers hold a guarded
    // pointer and test it before use.
    QPointer<AjustesCabeceraPerfil> yo(this);
    menu->addAction(QStringLiteral("Cambiar foto…"), menu, [yo] {
        if (yo && yo->m_acciones.abrirFoto)
            yo->m_acciones.abrirFoto(std::nullopt);
    });
    QAction *quitar = menu->addAction(TaIconos::icono(QStringLiteral("trash"), AjustesTono::rojo().actual()), QStringLiteral("Quitar foto"));
    quitar->setEnabled(!m_store.perfil().fotoUrl.isEmpty());
    // The photo is tested again here, as the store can change while the menu is open.
    connect(quitar, &QAction::triggered, menu, [yo] {
        if (yo && !yo->m_store.perfil().fotoUrl.isEmpty())
            yo->m_store.setFotoUrl(QString());
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cambiar @usuario…"), menu, [yo] {
        if (yo && yo->m_acciones.abrirHandle)
            yo->m_acciones.abrirHandle();
    });
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar @usuario"));
    copiar->setEnabled(!m_store.miHandle().isEmpty());
    connect(copiar, &QAction::triggered, menu, [yo] {
        if (yo && !yo->m_store.miHandle().isEmpty())
            ajustesCopiar(QLatin1Char('@') + yo->m_store.miHandle());
    });
}

bool AjustesCabeceraPerfil::chipsDebajo() const { return m_lineaChips->count() > 1; }

bool AjustesCabeceraPerfil::chipsApilados() const
{
    return chipsDebajo() && m_lineaChips->direction() == QBoxLayout::TopToBottom;
}

QSize AjustesCabeceraPerfil::minimumSizeHint() const
{
    // Chips are measured one by one, since they can be stacked: the widest counts, not their sum.
    // With texts of 120, a picture of 72, a button of 30 and two gaps of 12 the row needs 246, and
    // margins of 15 a side make it 276, unless the pill is wider than 246.
    int textos = m_nombre->minimumSizeHint().width();
    for (QLabel *c : m_chips)
        if (!c->isHidden())
            textos = std::max(textos, c->sizeHint().width());
    for (QLabel *l : {m_subtitulo, m_identidad})
        if (!l->isHidden())
            textos = std::max(textos, l->minimumSizeHint().width());
    const QMargins m = layout()->contentsMargins();
    const int fila = m_avatar->sizeHint().width() + textos + m_botonMenu->sizeHint().width() + 2 * m_fila->spacing();
    return {m.left() + std::max(fila, m_pastilla->minimumSizeHint().width()) + m.right(), AjustesFondoMarca::minimumSizeHint().height()};
}

void AjustesCabeceraPerfil::resizeEvent(QResizeEvent *evento)
{
    AjustesFondoMarca::resizeEvent(evento);
    colocarChips();
}

// The chips go beside the name while the name on one line and they fit in the texts' column; under
// it, side by side, while the two fit there; one to a line otherwise, rather than cut at their ends.
// What decides is the card's width, which their place never widens (minimumSizeHint).
void AjustesCabeceraPerfil::colocarChips()
{
    const int espacio = m_lineaNombre->spacing();
    // Adds up the visible chips and the gaps between them: 90 and 110 with a gap of 6 make 206.
    int juntos = 0;
    for (QLabel *c : m_chips)
        if (!c->isHidden())
            juntos += (juntos ? espacio : 0) + c->sizeHint().width();
    // The name is measured as if on one line, though its label can wrap: 150 of name makes 150 + 6
    // + 206 = 362. With 300 available the chips go under it side by side, as 206 fits; with 200
    // they are stacked too.
    const int hacen = m_nombre->fontMetrics().horizontalAdvance(m_nombre->text()) + (juntos ? espacio + juntos : 0);
    const QMargins m = layout()->contentsMargins();
    // Worked out from the card's width, not the name label's, which depends on where the chips
    // are; using that one could make them jump back and forth.
    const int hay = width() - m.left() - m.right() - m_avatar->sizeHint().width() - m_botonMenu->sizeHint().width() -
                    2 * m_fila->spacing();
    const bool debajo = hacen > hay;
    const auto direccion = juntos > hay ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Stacked chips are also below the name: if they alone exceed `hay`, they do so with the name
    // added.
    if (m_lineaChips->direction() != direccion) {
        m_lineaChips->setDirection(direccion);
        updateGeometry();
    }
    // The chips are already in the right line, so nothing has to move.
    if (debajo == chipsDebajo())
        return;
    QBoxLayout *de = debajo ? m_lineaNombre : m_lineaChips;
    QBoxLayout *a = debajo ? m_lineaChips : m_lineaNombre;
    // Hidden chips move too, so both stay in the same line and the count that `chipsDebajo` reads
    // keeps its meaning.
    for (QLabel *c : m_chips) {
        de->removeWidget(c);
        a->insertWidget(a->count() - 1, c);   // in order, before the line's stretch
    }
}

void AjustesCabeceraPerfil::refrescar()
{
    const AjustesStore &s = m_store;
    const AjustesPerfil &p = s.perfil();
    const QString nombre = s.perfilBase().nombre;   // as saved, not as the form is typing it
    m_avatar->fijar(p.fotoUrl, nombre);
    m_nombre->setText(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    m_chips[0]->setVisible(p.rol == QStringLiteral("admin"));   // exactly
    m_chips[1]->setVisible(s.empresaId().startsWith(QStringLiteral("personal_")));
    // Comes after the name and the chips' visibility are set, since it measures both.
    colocarChips();
    const QString sub = textoSubtitulo(p.puesto, p.area);
    m_subtitulo->setText(sub);
    m_subtitulo->setVisible(!sub.isEmpty());
    QStringList cuenta;
    if (!s.miHandle().isEmpty())
        cuenta << QLatin1Char('@') + s.miHandle();
    if (!s.correoSesion().isEmpty())
        cuenta << s.correoSesion();
    m_identidad->setText(cuenta.join(QStringLiteral("   ")));
    m_identidad->setVisible(!cuenta.isEmpty());
    const std::optional<QString> vigente = s.estadoVigente();
    // With no status in force the pill gets no value to show; `estadoHasta` is passed on either
    // way.
    m_pastilla->fijar(vigente ? std::optional(ajustesEstadoInfo(vigente)) : std::nullopt, p.estadoHasta);
}

/*
 * Builds the wall's side rail as one scrolling column and keeps it in step with the feed model.
 * The rail's constructor lays out the hint, the celebrations section and the shortcuts once; from
 * then on each FeedModelo::cambio runs the rail's refrescar, which shows or hides the section,
 * rebuilds the cards if their data changed, and otherwise has the existing cards' buttons read the
 * congratulations again. Presses travel the other way: the congratulate button toggles an entry in
 * the congratulations store and the shortcut row calls the action it was given. Neither changes
 * its own look on a press; that follows at the next refrescar.
 */
#include "feed/muro/pared/CarrilMuro.h"

#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/cultura/CulturaMuro.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/controles/TaTarjeta.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The small grey texts (hint line, loading line, a celebration's reason).
TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
constexpr std::array<quint32, 2> kMorado = {0xFFDB34F2, 0xFFCB30E0};
// ARGB pairs in the argument order of taDinamico. This one is used both ways: whole for the
// section header, and unpacked for the tile of the saved posts' row.
constexpr std::array<quint32, 2> kTurquesa = {0xFF2DD4BF, 0xFF14B8A6};
constexpr double kRelleno = 12.16;

// Callers give the layout inside the card zero margins, so the inset comes from relleno alone. The
// shortcuts card passes 0 because FeedFilaAcceso already insets its own content.
TaTarjeta *tarjeta(QWidget *padre, double relleno = kRelleno)
{
    TaOpcionesTarjeta o;
    o.radio = 16;
    o.relleno = relleno;
    o.borde = true;
    return new TaTarjeta(o, padre);
}

// The app's labels (TaEtiquetaTexto): painted again over the same pixels, the feed shown again, they
// copy what they drew instead of shaping their text again.
QLabel *etiquetaGris(const QString &texto, QWidget *padre) { return taEtiqueta(texto, TaEstilo::nota, gris(), padre); }

} // namespace

QString feedDetalleCelebraciones(qsizetype n)
{
    // While the directory loads with nobody to celebrate yet, the header is visible with a count
    // of 0; the empty text keeps it from reading as a count of nobody.
    return n <= 0 ? QString() : taConteo(n, QStringLiteral("persona"), QStringLiteral("personas"));
}

// --- the congratulate button ------------------------------------------------------------------

FeedBotonFelicitar::FeedBotonFelicitar(FeedModelo &m, const QString &clave, const QString &tipo, const QString &uid,
                                       QWidget *parent)
    : QWidget(parent), m_modelo(m), m_clave(clave), m_tipo(tipo), m_uid(uid)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_boton = new QPushButton(this);
    m_boton->setObjectName(QStringLiteral("felicitar"));
    m_boton->setCursor(Qt::PointingHandCursor);
    h->addWidget(m_boton);
    m_quienes = new FeedAvataresApilados(m.directorio(), this);
    h->addWidget(m_quienes);
    h->addStretch(1);
    connect(m_boton, &QPushButton::clicked, this, [this] {
        // The user is read at the click and not captured, so a card built before signing in acts
        // for whoever is signed in now. The test repeats the condition under which refrescar
        // disables the button, because the button's state dates from the last refresh and may lag
        // behind the model.
        const QString &yo = m_modelo.miUid();
        if (yo.isEmpty() || yo == m_uid)
            return;
        m_modelo.felicitaciones().alternarFelicitacion(m_clave, m_tipo, m_uid, yo, m_modelo.miNombre());
    });
    // Has to come after both children exist: refrescar writes to the button and to the avatars
    // without checking them.
    refrescar();
}

// Derives everything shown from the model and keeps no state of its own, so it can be called at
// any time and any number of times.
void FeedBotonFelicitar::refrescar()
{
    const QString &yo = m_modelo.miUid();
    const FeedFelicitacionesStore::Nombres q = m_modelo.felicitaciones().quienes(m_clave);
    // Both tests demand a user first. Without that, an empty miUid would equal an empty m_uid, and
    // the signed-out case would be explained as congratulating oneself.
    const bool ya = !yo.isEmpty() && q.contains(yo);
    const bool propio = !yo.isEmpty() && yo == m_uid;
    const QString texto = ya ? QStringLiteral("✓ Felicitado") : QStringLiteral("🎉 Felicitar");
    if (m_boton->text() != texto)
        m_boton->setText(texto);
    m_boton->setEnabled(!yo.isEmpty() && !propio);
    // Who congratulated, by name in the feed's one order (the directory's name where it knows them).
    QList<std::pair<QString, QString>> gente;
    for (auto it = q.cbegin(); it != q.cend(); ++it) {
        const FeedMiembro *x = m_modelo.directorio().miembro(it.key());
        gente.append({it.key(), x ? x->nombre : it.value()});
    }
    // Sorted as pairs and only then split, so uids and nombres keep the same order and the avatars
    // follow the order of the names in the tooltip.
    feedOrdenarPorNombre(gente, [](const std::pair<QString, QString> &p) -> const QString & { return p.second; });
    QStringList uids, nombres;
    for (const auto &[uid, nombre] : gente) {
        uids << uid;
        nombres << nombre;
    }
    m_quienes->fijar(uids, 3, 18, TaColor::superficie());
    m_quienes->setVisible(!uids.isEmpty());
    QString ayuda;
    // propio implies a user, so the first two branches cannot both hold; ya matters only once the
    // button is enabled.
    if (propio)
        ayuda = QStringLiteral("No puedes felicitarte a ti mismo");
    else if (yo.isEmpty())
        ayuda = QStringLiteral("Inicia sesión para felicitar");
    else
        ayuda = ya ? QStringLiteral("Quitar tu felicitación") : QStringLiteral("Felicitar a esta persona");
    // The names are added to whichever hint was chosen, also on a disabled button. Once somebody
    // has congratulated, the button's tooltip has two lines, the hint and the names, while the
    // avatars' tooltip has the names alone.
    if (!nombres.isEmpty())
        ayuda += QStringLiteral("\nFelicitaron: ") + nombres.join(QStringLiteral(", "));
    m_boton->setToolTip(ayuda);
    m_quienes->setToolTip(nombres.isEmpty() ? QString() : QStringLiteral("Felicitaron: ") + nombres.join(QStringLiteral(", ")));
}

// --- the shortcut row --------------------------------------------------------------------------

FeedFilaAcceso::FeedFilaAcceso(const QString &titulo, const QString &icono, TaColor color, const QString &ayuda,
                               std::function<void()> accion, QWidget *parent)
    : QPushButton(parent), m_titulo(titulo), m_icono(icono), m_color(std::move(color))
{
    setObjectName(QStringLiteral("filaAcceso"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(ayuda);
    // The title is painted by pintarFila and never handed to QPushButton as its text, so assistive
    // tools would find no name unless it is set here and again in fijarTitulo.
    setAccessibleName(titulo);
    // Fixed vertically: the row is exactly as tall as sizeHint says, and takes whatever width the
    // card gives it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is moved into the connection and lives as long as the row. An empty function is
    // accepted, and the click then does nothing.
    connect(this, &QPushButton::clicked, this, [accion = std::move(accion)] {
        if (accion)
            accion();
    });
}

// The rail calls this at each model change, so an equal title returns before any repaint. No new
// layout is requested either: the height does not depend on the title, and pintarFila elides one
// that is too wide.
void FeedFilaAcceso::fijarTitulo(const QString &titulo)
{
    if (titulo == m_titulo)
        return;
    m_titulo = titulo;
    setAccessibleName(titulo);
    update();
}

QSize FeedFilaAcceso::sizeHint() const
{
    const QFontMetrics fm(taFuente(TaEstilo::subencabezado));
    // The widths are, from the left: margin, tile, gap, title, gap, chevron, margin. A title 100
    // wide gives 182, and pintarFila then leaves exactly 100 for the text. The height is the
    // taller of tile and text plus 9 above and below, so a text 16 high gives 42. These numbers
    // and those in pintarFila have to change together.
    return {12 + 24 + 12 + fm.horizontalAdvance(m_titulo) + 12 + 10 + 12, std::max(24, fm.height()) + 18};
}

void FeedFilaAcceso::enterEvent(QEnterEvent *evento)
{
    QPushButton::enterEvent(evento);
    // The flag is part of the paint key in paintEvent, so the washed and the plain row are kept as
    // different pictures.
    m_dentro = true;
    update();
}

void FeedFilaAcceso::leaveEvent(QEvent *evento)
{
    QPushButton::leaveEvent(evento);
    m_dentro = false;
    update();
}

void FeedFilaAcceso::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept row is copied: its tile,
    // icons and title drawn anew were most of the detail column's paint after its cards.
    TaFormaGuardada::Clave clave;
    // The key has to hold everything pintarFila draws from: a value drawn but absent here could
    // change while the old pixels are still copied. Colours go in as their current actual()
    // values, so a change of appearance gives another key even though the TaColor objects stay the
    // same.
    clave << m_dentro << size() << m_titulo << m_icono << taDinamico(0xFF333335, 0xFFF2F2F7).actual()
          << TaColor::tinte(m_color).actual() << TaColor::textoBadge(m_color).actual() << gris().actual()
          << TaColor::etiqueta().actual() << logicalDpiY();
    const QFont f = taFuente(TaEstilo::subencabezado);
    // Spacing and capitalisation are added beside the font's hash, so that the key changes with
    // them whatever the hash itself covers.
    clave << qHash(f) << f.letterSpacing() << int(f.letterSpacingType()) << f.wordSpacing() << int(f.capitalization());
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarFila(); }, TaPinturaCopiada::Sitio::mismo);
}

// Opens its own painter on the row, so it may run only during a paint event and with no other
// painter active on the row. QPushButton's painting is not called: what shows is what is drawn
// here.
void FeedFilaAcceso::pintarFila()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dentro)
        p.fillRect(rect(), taDinamico(0xFF333335, 0xFFF2F2F7).actual());
    // In a row of 300 × 42 this is x 12 to 288 and y 9 to 33. The tile then takes x 12 to 36, the
    // chevron x 278 to 288, and the title starts at 48 with a width of 218.
    const QRectF r = QRectF(rect()).adjusted(12, 9, -12, -9);
    const QRectF baldosa(r.left(), r.center().y() - 12, 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(m_color).actual());
    p.drawPath(TaPintura::redondeado(baldosa, 8));
    // The tile less 5 on each side leaves a 14 × 14 box for a symbol requested at 13.
    m_simbolo.de(m_icono, TaColor::textoBadge(m_color).actual(), 13).paint(&p, baldosa.toAlignedRect().adjusted(5, 5, -5, -5));
    const QRectF chevron(r.right() - 10, r.center().y() - 5, 10, 10);
    m_chevron.de(QStringLiteral("chevron.right"), gris().actual(), 10).paint(&p, chevron.toAlignedRect());
    p.setFont(taFuente(TaEstilo::subencabezado));
    p.setPen(TaColor::etiqueta().actual());
    // The 24 taken off the width is the two gaps of 12, one after the tile and one before the
    // chevron.
    const QRectF texto(baldosa.right() + 12, r.top(), chevron.left() - baldosa.right() - 24, r.height());
    p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_titulo, Qt::ElideRight, int(texto.width())));
}

// --- a celebration's card ----------------------------------------------------------------------

FeedTarjetaCelebracion::FeedTarjetaCelebracion(FeedModelo &m, const FeedCelebracion &c, QWidget *parent)
    : QWidget(parent), m_id(c.id), m_nombre(c.nombre), m_motivo(c.motivo)
{
    // The card holds copies of the id, name and reason and no reference to c, so it does not
    // depend on the directory's list staying as it was. Changed data reaches the screen as a new
    // card, made by the rail's refrescar.
    setObjectName(QStringLiteral("tarjetaCelebracion"));
    setAccessibleName(c.nombre + QStringLiteral(", ") + c.motivo);
    auto *fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(0, 0, 0, 0);
    TaTarjeta *t = tarjeta(this);
    fuera->addWidget(t);
    auto *v = new QVBoxLayout(t);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    auto *avatar = new FeedAvataresApilados(m.directorio(), t);
    avatar->fijar({c.uid}, 1, 34, TaColor::superficie());
    fila->addWidget(avatar);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    QLabel *nombre = taEtiqueta(c.nombre, TaEstilo::subencabezado, std::nullopt, t);
    // Starts from the same style the label was made with, so the weight is the one thing that
    // differs.
    QFont f = taFuente(TaEstilo::subencabezado);
    f.setWeight(QFont::DemiBold);
    nombre->setFont(f);
    nombre->setObjectName(QStringLiteral("nombreCelebracion"));
    textos->addWidget(nombre);
    textos->addWidget(etiquetaGris(c.motivo, t));
    fila->addLayout(textos, 1);
    v->addLayout(fila);
    // The celebration's id is the key its congratulations are stored under, so a new id starts
    // with a list of its own.
    m_felicitar = new FeedBotonFelicitar(m, c.id, c.tipo, c.uid, t);
    v->addWidget(m_felicitar);
}

// Built the first time it is asked for and then reused. Its texts need no update, since the name
// and reason never change during the card's life.
QMenu *FeedTarjetaCelebracion::menu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("menuCelebracion"));
        m_menu->setAccessibleName(QStringLiteral("Opciones de ") + m_nombre);
        // A disabled action serves as a caption: it shows the reason and cannot be triggered.
        QAction *motivo = m_menu->addAction(m_motivo);
        motivo->setEnabled(false);
        m_menu->addSeparator();
        QAction *copiar = m_menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()),
                                            QStringLiteral("Copiar nombre"));
        connect(copiar, &QAction::triggered, this, [this] {
            // The name alone, as plain text, in place of whatever the clipboard held.
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(m_nombre);
        });
    }
    return m_menu;
}

void FeedTarjetaCelebracion::contextMenuEvent(QContextMenuEvent *evento)
{
    // popup returns at once, unlike exec, so the menu has to outlive this call; that is why it is
    // kept in m_menu and not made on the stack.
    menu()->popup(evento->globalPos());
    evento->accept();
}

// --- the rail ------------------------------------------------------------------------------------

FeedCarrilLateral::FeedCarrilLateral(FeedModelo &m, QWidget *parent) : QScrollArea(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("carrilMuro"));
    // The content takes the viewport's width. With the horizontal bar off, anything wider would be
    // cut with no way to reach it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget(this);
    // Painted once when the feed is shown again, with the columns (TaLienzoFondo::pintado).
    taLienzo(viewport(), TaLienzoFondo::pintado);
    auto *v = new QVBoxLayout(contenido);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(16);

    // The hint.
    TaTarjeta *pista = tarjeta(contenido);
    m_pista = pista;
    pista->setObjectName(QStringLiteral("pistaCarril"));
    auto *hp = new QHBoxLayout(pista);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(12);
    auto *icono = new QLabel(pista);
    icono->setPixmap(TaIconos::icono(QStringLiteral("newspaper"), TaColor::marca().actual(), 18).pixmap(18, 18));
    hp->addWidget(icono, 0, Qt::AlignVCenter);
    auto *tp = new QVBoxLayout;
    tp->setSpacing(2);
    tp->addWidget(taEtiqueta(QStringLiteral("Elige una publicación"), TaEstilo::encabezado, std::nullopt, pista));
    QLabel *linea = etiquetaGris(QStringLiteral("Aquí verás su audiencia, confirmaciones y comentarios."), pista);
    // Without wrapping, this sentence's full width would become the minimum width of the whole
    // content.
    linea->setWordWrap(true);
    tp->addWidget(linea);
    hp->addLayout(tp, 1);
    v->addWidget(pista);

    // Today's celebrations.
    m_celebraciones = new QWidget(contenido);
    m_celebraciones->setObjectName(QStringLiteral("celebracionesCarril"));
    auto *vc = new QVBoxLayout(m_celebraciones);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(12);
    m_cabCelebraciones = new FeedCabeceraSeccion(QStringLiteral("Hoy celebramos"), QStringLiteral("gift.fill"), kMorado,
                                                 m_celebraciones);
    vc->addWidget(m_cabCelebraciones);
    TaTarjeta *cargando = tarjeta(m_celebraciones);
    m_cargando = cargando;
    auto *hc = new QHBoxLayout(cargando);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(8);
    hc->addWidget(new TaIndicadorCarga(cargando));
    hc->addWidget(etiquetaGris(QStringLiteral("Buscando cumpleaños y aniversarios…"), cargando), 1);
    vc->addWidget(cargando);
    // The cards have a layout of their own so that addWidget can simply append them: they stay
    // below the loading card and above the shortcuts however often they are rebuilt.
    m_listaCelebraciones = new QVBoxLayout;
    m_listaCelebraciones->setSpacing(12);
    vc->addLayout(m_listaCelebraciones);
    v->addWidget(m_celebraciones);

    // The shortcuts.
    auto *accesos = new QWidget(contenido);
    auto *va = new QVBoxLayout(accesos);
    va->setContentsMargins(0, 0, 0, 0);
    va->setSpacing(12);
    va->addWidget(new FeedCabeceraSeccion(QStringLiteral("Accesos"), QStringLiteral("bookmark"), kTurquesa, accesos));
    TaTarjeta *ta = tarjeta(accesos, 0);
    auto *vt = new QVBoxLayout(ta);
    vt->setContentsMargins(0, 0, 0, 0);
    vt->setSpacing(0);
    // The zero is a starting title; refrescar puts the real count in before the constructor ends.
    // The action captures this, which holds because the row is a descendant of the rail and is
    // destroyed with it.
    m_guardados = new FeedFilaAcceso(QStringLiteral("Guardados (0)"), QStringLiteral("bookmark"),
                                     taDinamico(kTurquesa[0], kTurquesa[1]),
                                     QStringLiteral("Ver solo las publicaciones que guardaste"),
                                     [this] { m_modelo.alternarGuardados(); }, ta);
    vt->addWidget(m_guardados);
    va->addWidget(ta);
    v->addWidget(accesos);
    // Takes up the spare height when the rail is taller than its content, keeping the sections
    // together at the top.
    v->addStretch(1);
    setWidget(contenido);
    // After setWidget, which turns the automatic fill on.
    taLienzo(contenido, TaLienzoFondo::pintado);

    // The model's signal is the only one followed, although refrescar also reads the directory,
    // the saved posts and, through the buttons, the congratulations. A change in those shows here
    // when the model emits cambio.
    connect(&m, &FeedModelo::cambio, this, &FeedCarrilLateral::refrescar);
    refrescar();
}

void FeedCarrilLateral::refrescar()
{
    const FeedMiembrosStore &dir = m_modelo.directorio();
    const QList<FeedCelebracion> &hoy = dir.celebracionesHoy();
    // Loading with nobody yet shows the header and the loading card; a reload with two people
    // shows the loading card above their cards; loaded with nobody hides the section.
    m_celebraciones->setVisible(dir.cargando() || !hoy.isEmpty());
    m_cabCelebraciones->fijarDetalle(feedDetalleCelebraciones(hoy.size()));
    m_cargando->setVisible(dir.cargando());
    QStringList ids;
    // One string per celebration, holding what its card shows or passes on. The control character
    // between fields keeps different splits apart: "ab" with "c" and "a" with "bc" would otherwise
    // give equal strings. The comparison is of ordered lists, so a mere change of order also
    // rebuilds.
    for (const FeedCelebracion &c : hoy)
        ids << c.id + QChar(0x1F) + c.uid + QChar(0x1F) + c.nombre + QChar(0x1F) + c.motivo + QChar(0x1F) + c.tipo;
    if (ids != m_ids) {
        m_ids = ids;
        // Deleting a card also takes it out of the layout. The list must be cleared straight
        // after, as its pointers are then dangling.
        qDeleteAll(m_tarjetas);
        m_tarjetas.clear();
        for (const FeedCelebracion &c : hoy) {
            auto *t = new FeedTarjetaCelebracion(m_modelo, c, m_celebraciones);
            m_listaCelebraciones->addWidget(t);
            m_tarjetas.append(t);
        }
    } else {
        // Congratulations are not part of the strings compared, so a press of the button alone
        // leads here and the button being pressed is not deleted. New cards need no such call,
        // since their constructor already refreshes.
        for (FeedTarjetaCelebracion *t : std::as_const(m_tarjetas))
            t->felicitar()->refrescar();
    }
    m_guardados->fijarTitulo(QStringLiteral("Guardados (%1)").arg(m_modelo.store().guardados().size()));
}

/*
 * Draws the top of the wall: a compose card with a prompt and quick actions, and under its own
 * view a horizontal strip of story rings. Neither part acts by itself; clicks, drops and menu
 * choices end in callbacks that the owner sets, and an unset callback is skipped. State comes from
 * the feed model, and refrescar() on each part pulls permissions, names and stories into the
 * widgets, so it has to run again after those change. Painting goes through keyed picture copies,
 * which makes each key part of the drawing code: whatever a painter reads has to be in its key.
 */
#include "feed/muro/pared/CabeceraMuro.h"

#include "feed/muro/FeedAccionIcono.h"
#include "feed/muro/pared/ListaMuro.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"

#include "model/chats/FuncionesComunes.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "theme/texto/TaAnchoTexto.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaBotonRelleno.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QContextMenuEvent>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown as tooltips in place of the normal help when the member's post lacks the permission, so a
// disabled control still explains itself.
const QString kNoPublica = QStringLiteral("Tu puesto no puede publicar en el feed. Pídeselo a un administrador.");
const QString kNoHistorias = QStringLiteral("Tu puesto no puede publicar historias. Pídeselo a un administrador.");
const QString kNoReconoce = QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador.");

// The button starts with an empty action; its symbol, tint and help arrive through fijar() in
// FeedComposerTrigger::refrescar(), which runs again when permissions change.
FeedBotonAccionIcono *icono(const QString &nombre, QWidget *padre)
{
    auto *b = new FeedBotonAccionIcono({}, padre);
    b->setObjectName(nombre);
    return b;
}

// A quick icon of the trigger: never active, no count.
FeedAccionIcono rapido(const QString &simbolo, const QColor &tinta, const QString &ayuda, const QString &voz)
{
    // The help text may turn into the refusal message while the spoken label stays the action's
    // own name, hence two separate strings.
    FeedAccionIcono a;
    a.sistema = simbolo;
    a.tinta = tinta;
    a.tintaActiva = TaColor::rojo().actual();
    a.tintaConteo = TaColor::etiqueta2().actual();
    a.tam = 18;
    a.ayuda = ayuda;
    a.etiquetaVoz = voz;
    return a;
}

// The prompt capsule: its text in the secondary grey on a faint wash.
class PromptComposer : public QAbstractButton {
public:
    // The height of 34 equals the avatar's side, so the two line up in the row.
    explicit PromptComposer(QWidget *padre) : QAbstractButton(padre)
    {
        setObjectName(QStringLiteral("promptComposer"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // Painted again over the same pixels (the feed shown again), the kept picture is copied
        // instead of filling the capsule and shaping the prompt again (about 1 M instructions).
        TaFormaGuardada::Clave clave;
        // The key holds what pintarEntero() reads: size, text, both colours, font and resolution.
        // Something new drawn there without being added here would leave an old picture on screen.
        clave << size() << text() << TaColor::relleno().actual() << TaColor::etiqueta2().actual()
              << taFuente(TaEstilo::cuerpo).key() << logicalDpiY();
        TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarEntero(); }, TaPinturaCopiada::Sitio::mismo);
    }

private:
    void pintarEntero()
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawPath(TaPintura::capsula(rect()));
        taEstilo(p, TaEstilo::cuerpo, TaColor::etiqueta2());
        // The 12 points of padding on each side are the 24 taken from the elision width, and the
        // same 24 that enDosLineas() adds to the prompt's text.
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24));
    }
};

// Gives the first word, skipping leading blanks: " Ana López" gives "Ana". A name that is empty or
// all blanks has no pieces and comes back unchanged.
QString primerNombre(const QString &nombre)
{
    const QStringList piezas = nombre.split(QRegularExpression(QStringLiteral("[ \\t\\n\\r]+")), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? nombre : piezas.first();
}

// The cell's height of 88 is built from these: 3 of margin, 2 above the ring, 58 of ring, 5 of gap
// and 16 of caption reach 84, which leaves 1 point before the lower margin of 3.
constexpr int kLadoAnillo = 58;
constexpr int kEntreLineas = 8;   // the prompt's line and the quick actions', when apart
constexpr int kAnchoCelda = 66;

// Paints one cell of the strip. Row 0 is the publish bubble and row n is group n - 1 of the model,
// an offset repeated wherever a row meets the group list.
class DelegadoHistorias : public QStyledItemDelegate {
public:
    DelegadoHistorias(HistoriasModelo &m, QObject *padre) : QStyledItemDelegate(padre), m_m(m) {}
    // The extra 12 are the 6 points that pintarCelda() trims from each side, leaving 66 for the
    // highlight and the caption.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(kAnchoCelda + 12, 88); }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // Painted again over the same pixels (the feed shown again), the kept cell is copied: its
        // gradient disc or ring, symbol and caption drawn anew were the bar's whole paint. A cell
        // with a photo paints as it comes (the photo may arrive between two paints).
        const int fila = i.row();
        // False for row 0 and also for a row past the end of the list, so at() below is reached
        // with a valid index only.
        const bool grupo = fila >= 1 && fila - 1 < m_m.grupos().size();
        if (grupo && !m_m.modelo().directorio().foto(m_m.grupos().at(fila - 1).id).isEmpty()) {
            pintarCelda(p, o, i);
            return;
        }
        TaFormaGuardada::Clave clave;
        // Each input of pintarCelda() belongs in this key, the theme's colours and the hover state
        // included, or a change of it would keep showing the former picture.
        clave << o.rect.size() << bool(o.state & QStyle::State_MouseOver) << (fila == 0) << grupo << m_m.leyendaFila(fila)
              << TaColor::superficie2().actual() << TaColor::etiqueta().actual() << TaColor::etiqueta2().actual()
              << TaColor::separador().actual() << p->device()->logicalDpiY();
        // The brand stops colour both the publish disc and the unseen ring, so a theme change has
        // to alter the key through them too.
        for (const TaParada &s : TaGradiente::paradasMarca())
            clave << s.posicion << s.color.actual();
        // Spacing and capitalisation change how the caption looks, so they are entered next to the
        // font's hash.
        const QFont f = taFuente(TaEstilo::nota);
        clave << qHash(f) << f.letterSpacing() << int(f.letterSpacingType()) << f.wordSpacing() << int(f.capitalization());
        // The bubble's symbol reads the store's flag directly, while its caption follows the copy
        // taken by the last refrescar(); the two can change at different moments, so both are in
        // the key.
        if (fila == 0)
            clave << m_m.modelo().historias().subiendoFoto();
        if (grupo) {
            // The name counts even though the caption may be shorter, because it is the avatar's
            // seed.
            const FeedGrupoHistorias &g = m_m.grupos().at(fila - 1);
            clave << g.color << m_m.nombre(g) << g.iniciales << g.todasVistas;
        }
        TaPinturaCopiada::pintar(*p, o.rect, "celdaHistoria", clave.bytes(), [&] { pintarCelda(p, o, i); },
                                 TaPinturaCopiada::Sitio::mismo);
    }

private:
    void pintarCelda(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
    {
        // The view hands the same painter to cell after cell, so pen, brush and hints are restored
        // at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF celda = QRectF(o.rect).adjusted(6, 3, -6, -3);
        if (o.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(TaColor::superficie2().actual());
            p->drawRoundedRect(celda, 10, 10);
        }
        // The ring is 58 wide and centred; the disc is inset by 3 on each side, which gives 52 and
        // leaves room for the ring's 2.5 stroke.
        const QRectF anillo(celda.center().x() - kLadoAnillo / 2.0, celda.top() + 2, kLadoAnillo, kLadoAnillo);
        const QRectF disco = anillo.adjusted(3, 3, -3, -3);
        QString leyenda;
        QColor colorLeyenda = TaColor::etiqueta2().actual();
        const int fila = i.row();
        if (fila == 0) {
            // The centre sits right of and above the middle of the disc, and the radius of 1.4
            // times its width (72.8 for 52) carries the blend past the far edge.
            QRadialGradient g(disco.left() + disco.width() * 0.65, disco.top() + disco.height() * 0.35, disco.width() * 1.4);
            for (const TaParada &s : TaGradiente::paradasMarca())
                g.setColorAt(s.posicion, s.color.actual());
            p->setPen(Qt::NoPen);
            p->setBrush(g);
            p->drawEllipse(disco);
            const bool subiendo = m_m.modelo().historias().subiendoFoto();
            TaPintura::simbolo(*p, disco, subiendo ? QStringLiteral("arrow.up.circle") : QStringLiteral("plus"), 20, Qt::white);
            leyenda = m_m.leyendaFila(0);
        } else if (fila - 1 < m_m.grupos().size()) {
            const FeedGrupoHistorias &g = m_m.grupos().at(fila - 1);
            TaDatosAvatar a;
            // A group colour of 0 counts as not set and takes the fixed blue.
            a.color = TaColor::deArgb(g.color ? g.color : 0xFF1F7AE0);
            a.semilla = m_m.nombre(g);
            a.iniciales = g.iniciales;
            const QString foto = m_m.modelo().directorio().foto(g.id);
            if (!foto.isEmpty())
                a.fotoUrl = foto;
            a.lado = disco.width();
            TaAvatarCirculo::pintar(*p, disco, a, TaCacheImagenes::compartida());
            // Seen groups get a plain grey ring and keep the secondary caption colour; unseen ones
            // get the brand gradient and the primary label colour.
            if (g.todasVistas)
                p->setPen(QPen(TaColor::separador().actual(), 2.5));
            else {
                QConicalGradient cg(anillo.center(), 0);
                for (const TaParada &s : TaGradiente::paradasMarca())
                    cg.setColorAt(s.posicion, s.color.actual());
                p->setPen(QPen(QBrush(cg), 2.5));
                colorLeyenda = TaColor::etiqueta().actual();
            }
            p->setBrush(Qt::NoBrush);
            // The inset of 1.25 is half the pen's width, so the whole stroke falls within the 58
            // points.
            p->drawEllipse(anillo.adjusted(1.25, 1.25, -1.25, -1.25));
            leyenda = m_m.leyendaFila(fila);
        }
        taEstilo(*p, TaEstilo::nota, TaColor(colorLeyenda));
        const QRectF rl(celda.center().x() - kAnchoCelda / 2.0, anillo.bottom() + 5, kAnchoCelda, 16);
        p->drawText(rl, Qt::AlignHCenter | Qt::AlignTop, p->fontMetrics().elidedText(leyenda, Qt::ElideRight, kAnchoCelda));
        p->restore();
    }

    HistoriasModelo &m_m;
};

} // namespace

// Builds the children once and leaves their texts, permissions and avatar to refrescar(), which
// has to come last because it uses the buttons, both layouts and the drop handler.
FeedComposerTrigger::FeedComposerTrigger(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("composerTrigger"));
    setAttribute(Qt::WA_Hover);
    auto *v = new QVBoxLayout(this);
    // The second number of each sum is the card's inset in pintarTarjeta() (12 at the sides, 2
    // above, 4 below); the first is the padding inside the card.
    v->setContentsMargins(12 + 12, 10 + 2, 12 + 12, 10 + 4);
    v->setSpacing(kEntreLineas);
    auto *h = new QHBoxLayout;
    h->setSpacing(12);
    v->addLayout(h);
    m_linea = h;
    // The second line exists from the start but holds only a stretch, which pushes the icons to
    // the right when disponer() moves them here.
    m_segunda = new QHBoxLayout;
    m_segunda->setSpacing(0);
    m_segunda->addStretch(1);
    v->addLayout(m_segunda);
    m_prompt = new PromptComposer(this);
    h->addSpacing(34);   // the avatar's place; the avatar is remade when the member's face changes
    h->addWidget(m_prompt, 1);
    auto *iconos = new QHBoxLayout;
    m_iconos = iconos;
    iconos->setSpacing(2);
    m_foto = icono(QStringLiteral("composerFoto"), this);
    m_historia = icono(QStringLiteral("composerHistoria"), this);
    m_reconocer = icono(QStringLiteral("composerReconocer"), this);
    iconos->addWidget(m_foto);
    iconos->addWidget(m_historia);
    iconos->addWidget(m_reconocer);
    h->addLayout(iconos);
    // The callback is tested at click time, so the owner may set or replace it after construction.
    connect(m_prompt, &QAbstractButton::clicked, this, [this] {
        if (onPublicar)
            onPublicar();
    });
    // The photo icon opens the same composer call as the prompt; only a dropped image goes through
    // onPublicarConFoto.
    connect(m_foto, &QAbstractButton::clicked, this, [this] {
        if (onPublicar)
            onPublicar();
    });
    connect(m_historia, &QAbstractButton::clicked, this, [this] {
        if (onHistoria)
            onHistoria();
    });
    connect(m_reconocer, &QAbstractButton::clicked, this, [this] {
        if (onReconocer)
            onReconocer();
    });
    m_realce = FeedRealceHover::aplicar(this);
    m_soltar = TaSoltarArchivos::aplicar(this, false, QStringLiteral("Suelta la foto para publicarla"), 16, false,
                                         [this](const QList<QUrl> &urls) { soltarArchivos(urls); });
    refrescar();
}

// Tells whether the icons no longer fit beside the whole prompt. With a text 200 wide and icons
// 100 wide the sum is 48 + 34 + 12 + 224 + 12 + 100 = 430, so 430 keeps one line and 429 needs
// two.
bool FeedComposerTrigger::enDosLineas(int ancho) const
{
    // The margins, the avatar and the gaps, the prompt's words in their capsule, the actions.
    // Asked by every layout of the wall's rows (the trigger's row height): the width kept for the
    // process, rounded as QFontMetrics rounds it.
    const int prompt = qRound(taAnchoTexto(taFuente(TaEstilo::cuerpo), m_prompt->text())) + 24;
    return ancho < 48 + 34 + 12 + prompt + 12 + m_iconos->sizeHint().width();
}

// Works from the width given, not from the current arrangement, so a row's height can be asked for
// before the widget is resized. It shares enDosLineas() with disponer(), which keeps height and
// arrangement in agreement for the same width.
int FeedComposerTrigger::altoPara(int ancho) const
{
    return DelegadoMuro::kAltoComposer + (enDosLineas(ancho) ? kEntreLineas + m_iconos->sizeHint().height() : 0);
}

// Moves the icons' layout between the first line and the second.
void FeedComposerTrigger::disponer(bool dosLineas)
{
    // m_dosLineas records which layout holds the icons; the return avoids removing them from one
    // that does not and adding them twice.
    if (dosLineas == m_dosLineas)
        return;
    // The icons leave the old line before joining the new one, since a layout that still has a
    // parent cannot be added to another. Removing detaches the layout without deleting it or its
    // buttons.
    m_dosLineas = dosLineas;
    (dosLineas ? m_linea : m_segunda)->removeItem(m_iconos);
    (dosLineas ? m_segunda : m_linea)->addLayout(m_iconos);
}

void FeedComposerTrigger::resizeEvent(QResizeEvent *evento)
{
    // The icons are placed for the new width first.
    disponer(enDosLineas(width()));
    QWidget::resizeEvent(evento);
}

// Takes the first local image among the dropped files and ignores the rest; a drop with no such
// image does nothing.
void FeedComposerTrigger::soltarArchivos(const QList<QUrl> &urls)
{
    QString archivo;
    for (const QUrl &u : urls)
        if (u.isLocalFile() && feedEsImagen(u.toLocalFile())) {
            archivo = u.toLocalFile();
            break;
        }
    if (archivo.isEmpty())
        return;
    // Reading the image suspends, and the widget may be destroyed meanwhile, so the coroutine
    // holds a guarded pointer and tests it on resuming.
    QPointer<FeedComposerTrigger> yo(this);
    // Both values are passed as parameters rather than captured: parameters are kept in the
    // coroutine's frame, while captures would vanish with this temporary lambda at the first
    // suspension.
    [](QPointer<FeedComposerTrigger> yo, QString archivo) -> QCoro::Task<void> {
        const std::optional<FeedImagenElegida> img = co_await feedImagenDeArchivo(archivo);
        if (!yo)
            co_return;
        // An image that could not be read falls back to the plain composer instead of losing the
        // member's gesture.
        if (img && yo->onPublicarConFoto)
            yo->onPublicarConFoto(*img);
        else if (!img && yo->onPublicar)
            yo->onPublicar();
    }(yo, archivo);
}

// Pulls permissions and the member's face from the model into the widgets. Repeated calls are
// cheap for the avatar, which is rebuilt only on a change.
void FeedComposerTrigger::refrescar()
{
    const FeedPermisos &per = m_modelo.permisos();
    const bool publica = per.puedo(FeedPermiso::publicarMuro);
    const bool historias = per.puedo(FeedPermiso::publicarHistorias);
    const bool reconoce = per.puedo(FeedPermiso::reconocer);
    m_prompt->setText(publica ? QStringLiteral("Comparte algo con tu equipo…") : QStringLiteral("Tu puesto no puede publicar aquí"));
    m_prompt->setEnabled(publica);
    m_prompt->setToolTip(publica ? QStringLiteral("Nueva publicación") : kNoPublica);
    m_prompt->setAccessibleName(m_prompt->text());
    // Has to follow setText(): the prompt's length decides whether one line is enough, and the
    // text differs with the permission.
    disponer(enDosLineas(width()));
    m_foto->fijar(rapido(QStringLiteral("photo"), TaColor::marca().actual(),
                         publica ? QStringLiteral("Publicar con foto o fondo") : kNoPublica,
                         QStringLiteral("Publicar con foto o fondo")));
    m_foto->setEnabled(publica);
    m_historia->fijar(rapido(QStringLiteral("circle.dashed"), TaColor::morado().actual(),
                             historias ? QStringLiteral("Nueva historia (24 h)") : kNoHistorias,
                             QStringLiteral("Nueva historia")));
    m_historia->setEnabled(historias);
    m_reconocer->fijar(rapido(QStringLiteral("rosette"), TaColor::naranja().actual(),
                              reconoce ? QStringLiteral("Reconocer a un compañero") : kNoReconoce,
                              QStringLiteral("Reconocer a un compañero")));
    m_reconocer->setEnabled(reconoce);
    // Dropping follows the same permission as the prompt, so a member who cannot publish is not
    // offered the drop.
    m_soltar->setActivo(publica);
    // The member's avatar, remade only when what it shows changed.
    const QString nombre = m_modelo.miNombre();
    const QString foto = m_modelo.directorio().foto(m_modelo.miUid());
    // The separator character keeps the two parts apart; without it "ab" with "c" and "a" with
    // "bc" would give the same key.
    const QString clave = nombre + QChar(0x1F) + foto;
    if (clave != m_claveAvatar || !m_avatar) {
        m_claveAvatar = clave;
        delete m_avatar;
        TaDatosAvatar a;
        a.color = TaColor::deArgb(feedColorInt(nombre));
        a.semilla = nombre;
        a.iniciales = feedIniciales(nombre);
        if (!foto.isEmpty())
            a.fotoUrl = foto;
        a.lado = 34;
        a.decorativo = true;
        m_avatar = new TaAvatarCirculo(a, this);
        // The avatar is in no layout, so it is put by hand at the left margin of 24, over the 34
        // points reserved in the first line.
        m_avatar->setGeometry(24, 16, 34, 34);
        // A child created after its parent became visible stays hidden until shown.
        m_avatar->show();
    }
}

void FeedComposerTrigger::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept picture is copied: its
    // card's rounded hairline stroked again was about 1 M instructions.
    TaFormaGuardada::Clave clave;
    // The hover's eased value is in the key, so each step of the animation gets its own picture;
    // the rest are the size and the card's colours.
    clave << size() << (m_realce ? m_realce->valor() : 0.0) << TaColor::sombra().actual() << TaColor::separador().actual()
          << TaColor::superficie().actual();
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarTarjeta(); }, TaPinturaCopiada::Sitio::mismo);
}

void FeedComposerTrigger::pintarTarjeta()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card's 60 points with room under it for the shadow.
    const QRectF r = QRectF(rect()).adjusted(12, 2, -12, -4);
    // Lifted under the pointer, eased in and out.
    FeedRealceHover::pintarSombra(p, r, 16, m_realce ? m_realce->valor() : 0);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficie().actual());
    // The inset is half the 0.5 hairline, keeping the stroke within the card's rectangle.
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
}

// ---------------------------------------------------------------------------------------------

HistoriasModelo::HistoriasModelo(FeedModelo &modelo, QObject *parent) : QAbstractListModel(parent), m_modelo(modelo) {}

// Takes a copy of the store's groups without the blocked authors and tells the view as little as
// it can: nothing if all is equal, changed rows if the count is the same, a reset otherwise.
void HistoriasModelo::refrescar()
{
    QList<FeedGrupoHistorias> grupos;
    const QSet<QString> &bloqueados = m_modelo.bloqueos().bloqueados();
    // A group with no id cannot be matched to a blocked author and is kept.
    for (const FeedGrupoHistorias &g : m_modelo.historias().grupos())
        if (g.id.isEmpty() || !bloqueados.contains(g.id))
            grupos.append(g);
    const bool subiendo = m_modelo.historias().subiendoFoto();
    const bool puede = m_modelo.permisos().puedo(FeedPermiso::publicarHistorias);
    // The upload flag and the permission are compared too, because row 0's caption and tooltip
    // depend on them even when no group changed.
    if (grupos == m_grupos && subiendo == m_subiendo && puede == m_puede)
        return;
    // With an equal count the rows stay and only their contents are announced, which avoids a
    // reset of the view. A reordering also comes this way, as rows are read by position.
    if (grupos.size() == m_grupos.size()) {
        m_grupos = std::move(grupos);
        m_subiendo = subiendo;
        m_puede = puede;
        // Row 0 exists even with no groups, so the range is valid: 0 to 0 for none, 0 to 3 for
        // three groups.
        emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();   // a short list (one ring per author of the day)
    m_grupos = std::move(grupos);
    m_subiendo = subiendo;
    m_puede = puede;
    endResetModel();
}

// One more than the groups, for the publish bubble; a valid parent has no children because the
// list is flat.
int HistoriasModelo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_grupos.size()) + 1; }

QString HistoriasModelo::nombre(const FeedGrupoHistorias &g) const
{
    return m_modelo.directorio().nombreVisible(g.id, g.autorReal);
}

// The short caption under a ring: "Tu historia" for the member's own, otherwise the first word of
// the real name, or the directory's visible name when there is no real one.
QString HistoriasModelo::leyenda(const FeedGrupoHistorias &g) const
{
    if (g.id == m_modelo.miUid())
        return QStringLiteral("Tu historia");
    const QString real = m_modelo.directorio().nombreReal(g.id, g.autorReal);
    if (real.isEmpty())
        return m_modelo.directorio().nombreVisible(g.id, QString());
    return primerNombre(real);
}

// A row past the last group gives an empty text. On row 0 an upload in progress wins over the
// other two captions.
QString HistoriasModelo::leyendaFila(int fila) const
{
    if (fila > 0)
        return fila - 1 < m_grupos.size() ? leyenda(m_grupos.at(fila - 1)) : QString();
    if (m_subiendo)
        return QStringLiteral("Subiendo…");
    // "Tu historia" names one bubble only: the member's own ring when she has one.
    const QString yo = m_modelo.miUid();
    const bool tengoRing = std::any_of(m_grupos.begin(), m_grupos.end(), [&](const FeedGrupoHistorias &g) { return g.id == yo; });
    return tengoRing ? QStringLiteral("Añadir") : QStringLiteral("Tu historia");
}

QString HistoriasModelo::textoCuenta(int n)
{
    return taConteo(n, QStringLiteral("historia"), QStringLiteral("historias"));
}

// The last valid row equals the number of groups: with three, row 3 reads group 2 and row 4
// returns nothing.
QVariant HistoriasModelo::data(const QModelIndex &indice, int rol) const
{
    const int fila = indice.row();
    if (!indice.isValid() || fila > m_grupos.size())
        return {};
    if (fila == 0) {
        // The upload is told first, then the permission, so a refusal does not show while a story
        // is on its way.
        if (rol == Qt::ToolTipRole)
            return m_subiendo ? QStringLiteral("Subiendo tu historia…")
                              : m_puede ? QStringLiteral("Publicar una historia (dura 24 h)") : kNoHistorias;
        if (rol == Qt::AccessibleTextRole || rol == Qt::DisplayRole)
            return m_subiendo ? QStringLiteral("Subiendo tu historia") : QStringLiteral("Publicar una historia");
        return {};
    }
    const FeedGrupoHistorias &g = m_grupos.at(fila - 1);
    if (rol == Qt::ToolTipRole)
        return nombre(g) + QStringLiteral(" · ") + textoCuenta(int(g.historias.size()));
    if (rol == Qt::AccessibleTextRole || rol == Qt::DisplayRole)
        return QStringLiteral("Historias de ") + nombre(g);
    // The group's id, which row 0 does not have.
    if (rol == Qt::UserRole)
        return g.id;
    return {};
}

// The model is created before the body because the delegate keeps a reference to it; both are
// children of the view.
FeedHistoriasBarra::FeedHistoriasBarra(FeedModelo &modelo, QWidget *parent)
    : QListView(parent), m_historias(new HistoriasModelo(modelo, this))
{
    setObjectName(QStringLiteral("barraHistorias"));
    setModel(m_historias);
    setItemDelegate(new DelegadoHistorias(*m_historias, this));
    taNoRepintarAlEnfocar(this);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    // Scrolling by item would jump a whole 78-point cell at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setViewportMargins(12, 6, 12, 6);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &i) { elegir(i.row()); });
}

void FeedHistoriasBarra::refrescar() { m_historias->refrescar(); }

// Row 0 asks for a new story and the others open their group by id.
void FeedHistoriasBarra::elegir(int fila)
{
    FeedModelo &m = m_historias->modelo();
    if (fila == 0) {
        // The bubble stays clickable in the view, so the upload and the permission are checked
        // here at the moment of the click; a second story cannot start while a photo is uploading.
        if (!m.historias().subiendoFoto() && m.permisos().puedo(FeedPermiso::publicarHistorias) && onNueva)
            onNueva();
        return;
    }
    if (fila - 1 < m_historias->grupos().size() && onAbrir)
        onAbrir(m_historias->grupos().at(fila - 1).id);
}

// Offers a menu on a group's ring; empty space and the publish bubble have none.
void FeedHistoriasBarra::contextMenuEvent(QContextMenuEvent *evento)
{
    const QModelIndex i = indexAt(evento->pos());
    if (!i.isValid() || i.row() == 0)
        return;
    // Copied, not referenced: exec() below runs its own event loop, during which refrescar() may
    // replace the model's list.
    const FeedGrupoHistorias g = m_historias->grupos().value(i.row() - 1);
    FeedModelo &m = m_historias->modelo();
    const bool mio = g.id == m.miUid();
    QMenu menu(this);
    QAction *ver = menu.addAction(TaIconos::icono(QStringLiteral("play.circle"), TaColor::etiqueta().actual(), 16),
                                  mio ? QStringLiteral("Ver mi historia") : QStringLiteral("Ver las historias de ") + m_historias->nombre(g));
    connect(ver, &QAction::triggered, this, [this, g] {
        if (onAbrir)
            onAbrir(g.id);
    });
    // An information line, disabled so that it cannot be chosen.
    menu.addAction(HistoriasModelo::textoCuenta(int(g.historias.size()))
                   + (g.todasVistas ? QStringLiteral(" · ya las viste") : QStringLiteral(" · sin ver")))
        ->setEnabled(false);
    // Adding another story is offered on the member's own ring only, and greyed out without the
    // permission.
    if (mio) {
        menu.addSeparator();
        QAction *otra = menu.addAction(TaIconos::icono(QStringLiteral("plus.circle"), TaColor::etiqueta().actual(), 16),
                                       QStringLiteral("Añadir otra historia"));
        otra->setEnabled(m.permisos().puedo(FeedPermiso::publicarHistorias));
        connect(otra, &QAction::triggered, this, [this] {
            if (onNueva)
                onNueva();
        });
    }
    // Blocks until the menu closes, so the menu can live on the stack and the callbacks run while
    // it still exists.
    menu.exec(evento->globalPos());
}

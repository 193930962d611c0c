/*
 * Everything the sheet shows about chats passes through refrescar(), which filters the store's
 * chats, picks one page of the stack and refills the list. Changes in the store, the directory,
 * the search text and the appearance all lead there. Filtering, sorting and grouping are free
 * functions that touch no widget. The chosen chat is kept as an id in m_sel, apart from the list's
 * selection, and so survives each refill. Showing the sheet starts the store; hiding, closing or
 * destroying it stops the store.
 */
#include "feed/muro/pared/HojaCompartirMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"

#include "kit/SelectorGente.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Only chat rows carry an id under this role. Section rows leave it unset, and filas() tells the
// two apart by that.
constexpr int kRolId = Qt::UserRole;

// Used here only for comparison: a name equal to this text is drawn in grey, so it has to match
// the wording the name lookups return.
const QString kSinNombre = QStringLiteral("Sin nombre");

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

QFont fuente(int puntos, QFont::Weight peso, double espaciado)
{
    QFont f = taFuente(TaEstilo::cuerpo);
    // The size is scaled by 0.75: 12 gives a 9 pt font and 11 gives 8.25, a fraction that
    // setPointSizeF keeps.
    f.setPointSizeF(puntos * 0.75);
    f.setWeight(peso);
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

// A centred column filling the state area, at least `alto` high.
QWidget *estadoCentrado(QWidget *contenido, int alto, QWidget *padre)
{
    auto *caja = new QWidget(padre);
    caja->setMinimumHeight(alto);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below keep the content in the middle when the page is taller than
    // `alto`.
    v->addStretch(1);
    v->addWidget(contenido, 0, Qt::AlignHCenter);
    v->addStretch(1);
    return caja;
}

} // namespace

const QStringList &feedSeccionesCompartir()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The texts are also compared with each chat's `seccion`, so rewording one here alone
    // would empty its section.
    static const QStringList secciones = {QStringLiteral("Directos"), QStringLiteral("Grupos"),
                                          QStringLiteral("Grupos de espacio"), QStringLiteral("Canales")};
    return secciones;
}

QList<FeedChatDestino> feedFiltrarDestinos(const QList<FeedChatDestino> &chats, const FeedMiembrosStore &dir,
                                           const QString &busca)
{
    const QString q = taSinBlancosNiTabs(busca);
    // Each title is worked out once and serves both the filter and the sort. The pointers refer to
    // elements of `chats`, which must not change until the results are copied out below.
    QList<std::pair<QString, const FeedChatDestino *>> conTitulo;
    conTitulo.reserve(chats.size());
    for (const FeedChatDestino &c : chats) {
        QString t = c.tituloVisible(dir);
        // An empty search keeps every chat. Typing " VEN " leaves "VEN", which finds "Ventas".
        if (q.isEmpty() || t.contains(q, Qt::CaseInsensitive))
            conTitulo.append({std::move(t), &c});
    }
    feedOrdenarPorNombre(conTitulo, [](const auto &x) -> const QString & { return x.first; });
    QList<FeedChatDestino> r;
    r.reserve(conTitulo.size());
    for (const auto &x : std::as_const(conTitulo))
        r.append(*x.second);
    return r;
}

QStringList feedSeccionesCon(const QList<FeedChatDestino> &filtrados)
{
    QStringList r;
    // Walking the fixed list, not the chats, sets the order: chats of "Canales" and "Directos",
    // met in that order, still give "Directos", "Canales".
    for (const QString &s : feedSeccionesCompartir())
        if (std::any_of(filtrados.cbegin(), filtrados.cend(), [&](const FeedChatDestino &c) { return c.seccion == s; }))
            r << s;
    return r;
}

// --- the post's card -----------------------------------------------------------------------------

FeedTarjetaCompartir::FeedTarjetaCompartir(const QString &autor, const QString &resumen, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tarjetaPost"));
    auto *h = new QHBoxLayout(this);
    // Layout margins are whole pixels, so 9.12 becomes 9. The text column starts at 9 + 36 = 45,
    // while paintEvent() draws the tile from 9.12 to 35.12; a change to either needs the other.
    const int relleno = qRound(9.12);
    h->setContentsMargins(relleno, relleno, relleno, relleno);
    h->setSpacing(10);
    h->addSpacing(26 + 10);   // the tile, painted, and its gap (a layout puts no spacing beside a spacer)
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    m_autor = new QLabel(autor, this);
    m_autor->setObjectName(QStringLiteral("autorPost"));
    // Without this QLabel would guess the format, and a name that looks like markup would be
    // rendered as such. The same holds for the summary below.
    m_autor->setTextFormat(Qt::PlainText);
    taEstilo(m_autor, TaEstilo::cuerpo, autor == kSinNombre ? gris() : TaColor::etiqueta());
    m_autor->setFont(fuente(11, QFont::Bold, 0.06));
    v->addWidget(m_autor);
    m_resumen = new QLabel(this);
    m_resumen->setObjectName(QStringLiteral("resumenPost"));
    m_resumen->setTextFormat(Qt::PlainText);
    m_resumen->setWordWrap(true);
    taEstilo(m_resumen, TaEstilo::nota, gris());
    const QFontMetrics fm(m_resumen->font());
    // Two lines at most, the second cut at its end (what members write is bounded here).
    const QString corto = resumen.left(600);
    m_resumen->setText(corto);
    // With a line spacing of 15 the label can be 31 high at most, so a third wrapped line is
    // clipped. The metrics come from the font in force after taEstilo().
    m_resumen->setMaximumHeight(fm.lineSpacing() * 2 + 1);
    m_resumen->setToolTip(corto);
    v->addWidget(m_resumen);
    h->addLayout(v, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Paints back to front: card, tile, icon. The colours are resolved on each paint, so none is kept
// from an earlier appearance.
void FeedTarjetaCompartir::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0.5 wide border is centred on its path; moving the path in by 0.25 keeps the whole
    // stroke inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(taDinamico(0xFF2C2C2E, 0xFFFFFFFF).actual());
    p.drawPath(TaPintura::redondeado(r, 12));
    const TaColor marca = TaColor::marca();
    // Centred vertically at whatever height the layout gives: in a card 60 high the tile starts at
    // 17.
    const QRectF tile(9.12, (height() - 26) / 2.0, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(marca).actual());
    p.drawPath(TaPintura::redondeado(tile, 8));
    TaIconos::icono(QStringLiteral("megaphone.fill"), TaColor::textoBadge(marca).actual(), 13)
        .paint(&p, QRectF(tile.center() - QPointF(7, 7), QSizeF(14, 14)).toRect());
}

// --- the sheet -----------------------------------------------------------------------------------

FeedCompartirSheet::FeedCompartirSheet(db::Database &db, QString empresaId, QString miUid, bool soyAdmin,
                                       const FeedPost &post, const FeedMiembrosStore &directorio,
                                       std::function<void(const QString &)> onEnviar, QWidget *parent)
    : HojaMuro(QStringLiteral("hojaCompartirPublicacion"), QStringLiteral("Compartir publicación"),
               QStringLiteral("Compartir"), parent),
      m_chats(db), m_empresaId(std::move(empresaId)), m_miUid(std::move(miUid)), m_soyAdmin(soyAdmin), m_dir(directorio),
      m_onEnviar(std::move(onEnviar))
{
    layout()->setContentsMargins(20, 20, 20, 20);
    layout()->setSpacing(12);
    caja()->setSpacing(12);
    // The header belongs to the base sheet and is found as a child; if there is none, the sheet
    // goes without a subtitle.
    if (auto *cab = findChild<FeedCabeceraHoja *>()) {
        cab->subtitulo()->setText(QStringLiteral("Se envía como tarjeta al chat que elijas."));
        cab->subtitulo()->show();
    }

    // The card's texts are taken once, here. refrescar() renews the titles in the list but not the
    // author's name in this card.
    m_tarjeta = new FeedTarjetaCompartir(directorio.nombreVisible(post.autorUid, post.autorReal), post.resumen(), this);
    caja()->addWidget(m_tarjeta);

    m_busqueda = new FeedCampoBusqueda(QStringLiteral("Buscar chat…"), true, this);
    m_busqueda->setObjectName(QStringLiteral("buscarChat"));
    m_busqueda->setFixedHeight(24);
    caja()->addWidget(m_busqueda);

    m_pila = new QStackedWidget(this);
    // Loading.
    auto *cargando = new QWidget(m_pila);
    auto *vc = new QVBoxLayout(cargando);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(8);
    vc->addWidget(new TaIndicadorCarga(cargando), 0, Qt::AlignHCenter);
    auto *textoCarga = new QLabel(QStringLiteral("Cargando tus chats…"), cargando);
    textoCarga->setObjectName(QStringLiteral("textoCargando"));
    taEstilo(textoCarga, TaEstilo::cuerpo, gris());
    textoCarga->setFont(fuente(12, QFont::Normal, 0));
    vc->addWidget(textoCarga, 0, Qt::AlignHCenter);
    m_cargando = estadoCentrado(cargando, 240, m_pila);
    m_cargando->setObjectName(QStringLiteral("cargandoChats"));
    m_pila->addWidget(m_cargando);
    // Error: fixed texts, never the listener's own.
    m_error = new TaErrorPanel(QStringLiteral("Revisa tu conexión y vuelve a intentarlo."), QStringLiteral("No se pudo cargar"),
                               [this] { iniciar(); }, m_pila);
    m_error->setObjectName(QStringLiteral("errorChats"));
    m_error->setMinimumHeight(220);
    m_pila->addWidget(m_error);
    // Nobody to share with.
    VacioLista v = vacioLista(QStringLiteral("bubble.left.and.bubble.right"), m_pila);
    m_sinChats = v.caja;
    m_sinChats->setObjectName(QStringLiteral("sinChats"));
    v.titulo->setText(QStringLiteral("Sin chats"));
    v.detalle->setText(QStringLiteral("No perteneces a ningún chat donde puedas publicar en esta empresa."));
    m_sinChats->setMinimumHeight(220);
    m_pila->addWidget(m_sinChats);
    // Nothing found.
    VacioLista sr = vacioLista(QStringLiteral("magnifyingglass"), m_pila);
    m_sinResultados = sr.caja;
    m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
    // Kept because refrescar() writes the search into this title; the detail text is fixed.
    m_tituloSinResultados = sr.titulo;
    sr.detalle->setText(QStringLiteral("Revisa la ortografía o prueba con otra búsqueda."));
    m_sinResultados->setMinimumHeight(220);
    m_pila->addWidget(m_sinResultados);
    // The chats by section.
    m_lista = new QListWidget(m_pila);
    m_lista->setObjectName(QStringLiteral("chats"));
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setMinimumHeight(240);
    m_lista->setIconSize(QSize(16, 16));
    m_lista->setMouseTracking(true);
    m_pila->addWidget(m_lista);
    caja()->addWidget(m_pila, 1);

    connect(&m_chats, &FeedChatsStore::cambio, this, &FeedCompartirSheet::refrescar);
    connect(&directorio, &FeedMiembrosStore::cambio, this, &FeedCompartirSheet::refrescar);
    connect(m_busqueda, &QLineEdit::textChanged, this, &FeedCompartirSheet::refrescar);
    // The rows' icons and colours are made with the colours of the moment, so a change of
    // appearance needs the list rebuilt.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FeedCompartirSheet::refrescar);
    // Refilling the list can raise this signal as well, and m_llenando keeps those rounds out. An
    // emptied selection leaves m_sel as it was: a choice can be replaced, not dropped.
    connect(m_lista, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_llenando)
            return;
        const QList<QListWidgetItem *> elegidos = m_lista->selectedItems();
        if (!elegidos.isEmpty())
            m_sel = elegidos.first()->data(kRolId).toString();
        botonPrincipal()->setEnabled(!m_sel.isEmpty());
    });
    connect(botonPrincipal(), &QPushButton::clicked, this, [this] {
        if (m_sel.isEmpty())
            return;
        // Whatever id is chosen goes, shown now or hidden by the search.
        if (m_onEnviar)
            m_onEnviar(m_sel);
        accept();
    });
    botonPrincipal()->setEnabled(false);
    // Runs before the store is started, so the page and the button already agree with the state
    // when the sheet first appears.
    refrescar();
    taHoja(this, TaHoja::chica);
    // Tall enough for the state area's least height under the card and the search, within the
    // class's bounds.
    const TaMarcoHoja marco = taMarcoHoja(TaHoja::chica);
    // With bounds of 400 and 600, a least height of 350 gives 400, 500 stays 500 and 700 gives
    // 600. std::clamp requires that the ideal height not exceed the maximum.
    resize(width(), std::clamp(layout()->minimumSize().height(), marco.ideal.height(), marco.maximo.height()));
}

// Covers a sheet destroyed without being closed first. One sheet may call stop() several times,
// from done(), hideEvent() and here, so stop() has to bear repetition.
FeedCompartirSheet::~FeedCompartirSheet() { m_chats.stop(); }

// Shared by the first showing and the error panel's retry button, which therefore listen with the
// same company, member and role.
void FeedCompartirSheet::iniciar() { m_chats.start(m_empresaId, m_miUid, m_soyAdmin); }

void FeedCompartirSheet::showEvent(QShowEvent *evento)
{
    HojaMuro::showEvent(evento);
    // A show event can come more than once, for example when a minimised window is restored; a
    // store already listening is left alone.
    if (!m_chats.escuchando())
        iniciar();
}

void FeedCompartirSheet::hideEvent(QHideEvent *evento)
{
    // m_sel and the search text are untouched, so a sheet shown again restarts the store and keeps
    // the member's choice.
    m_chats.stop();
    HojaMuro::hideEvent(evento);
}

void FeedCompartirSheet::done(int r)
{
    m_chats.stop();
    HojaMuro::done(r);
}

QStringList FeedCompartirSheet::filas() const
{
    QStringList r;
    for (int i = 0; i < m_lista->count(); ++i) {
        const QListWidgetItem *it = m_lista->item(i);
        r << (it->data(kRolId).toString().isEmpty() ? QStringLiteral("# ") + it->text() : it->text());
    }
    return r;
}

void FeedCompartirSheet::refrescar()
{
    const QList<FeedChatDestino> filtrados = feedFiltrarDestinos(m_chats.chats(), m_dir, m_busqueda->text());
    // The order of the tests matters. An empty list means "Sin chats" only once loading and error
    // are ruled out, and a search with no chats at all still gives `sinChats`, not
    // `sinResultados`.
    if (m_chats.cargando())
        m_estado = Estado::cargando;
    else if (m_chats.error())
        m_estado = Estado::error;
    else if (m_chats.chats().isEmpty())
        m_estado = Estado::sinChats;
    else if (filtrados.isEmpty())
        m_estado = Estado::sinResultados;
    else
        m_estado = Estado::lista;

    switch (m_estado) {
    case Estado::cargando: m_pila->setCurrentWidget(m_cargando); break;
    case Estado::error: m_pila->setCurrentWidget(m_error); break;
    case Estado::sinChats: m_pila->setCurrentWidget(m_sinChats); break;
    case Estado::sinResultados:
        // Shows the search as typed, although the filter ignores the blanks around it.
        m_tituloSinResultados->setText(QStringLiteral("Sin resultados para «%1»").arg(m_busqueda->text()));
        m_pila->setCurrentWidget(m_sinResultados);
        break;
    case Estado::lista: m_pila->setCurrentWidget(m_lista); break;
    }

    // The list is refilled in every state, even behind another page. clear() deletes the items, so
    // no item pointer may be kept across a refresh.
    m_llenando = true;
    m_lista->clear();
    const QColor tinta = TaColor::textoBadge(TaColor::marca()).actual();
    const QColor secundaria = TaColor::etiqueta2().actual();
    for (const QString &seccion : feedSeccionesCon(filtrados)) {
        auto *cab = new QListWidgetItem(seccion, m_lista);
        // A section row without flags cannot be selected, so it can never put its empty id into
        // m_sel.
        cab->setFlags(Qt::NoItemFlags);
        cab->setFont(taFuente(TaEstilo::seccion));
        cab->setForeground(TaColor::etiqueta2().actual());
        for (const FeedChatDestino &c : filtrados) {
            if (c.seccion != seccion)
                continue;
            const QString titulo = c.tituloVisible(m_dir);
            auto *it = new QListWidgetItem(TaIconos::icono(c.simbolo, tinta, 16), titulo, m_lista);
            it->setData(kRolId, c.id);
            it->setToolTip(titulo);
            if (titulo == kSinNombre)
                it->setForeground(secundaria);
            // Restores the selection lost in clear(). The item already belongs to the list, which
            // setSelected() needs to have an effect.
            if (c.id == m_sel)
                it->setSelected(true);
        }
    }
    m_llenando = false;
    // Set here because the selection handler was held off during the refill. If "Ventas" was
    // chosen and the search now shows only "Ana", no row is selected but the button stays enabled.
    botonPrincipal()->setEnabled(!m_sel.isEmpty());
}

/*
 * Shows the recognitions of the culture page: a header with the total and the "Reconocer" button,
 * then either an empty card or the first rows of the model's list, with a note when there are
 * more. refrescar does the filling; it runs on construction and on a change of appearance, and
 * compares a text key with the last one to decide whether the rows must be made again. Each row
 * wraps a card with swipe actions and a menu, both drawn from the same rights. Nothing is deleted
 * or reported here: the actions hand a copy of the post to the model.
 */
#include "feed/muro/cultura/ReconocimientosCultura.h"

#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/SeccionesCultura.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "theme/color/TaSimbolo.h"
#include "theme/controles/TaTarjeta.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TaColor magenta() { return taDinamico(0xFFDB34F2, 0xFFCB30E0); }

// A row's card: the recognition's card inside the culture card, pressable: its menu opens with
// a hold, a secondary click or the accessibility action "Opciones del reconocimiento".
TaTarjeta *tarjetaFila(std::function<QList<QAction *>()> acciones, QWidget *parent)
{
    TaOpcionesTarjeta op;
    op.radio = 16;
    op.relleno = 12.16;
    op.borde = true;
    auto *t = new TaTarjeta(op, parent);
    // Takes a function that makes the actions, not a finished list, so they can be built with the
    // rights in force when it is called.
    TaPulsacionLarga::aplicar(t, 0.35, 16, QStringLiteral("Opciones del reconocimiento"), std::move(acciones));
    return t;
}

} // namespace

FeedDerechosReconocimiento feedDerechosReconocimiento(const FeedPost &p, const QString &miUid, bool moderar)
{
    FeedDerechosReconocimiento d;
    // For somebody else's post a plain member may only report, while a moderator may both delete
    // and report. One's own post can be deleted but not reported. A post with no author id cannot
    // be reported, as there is nobody to report.
    d.propia = p.autorUid == miUid;
    d.eliminar = d.propia || moderar;
    d.reportar = !d.propia && !p.autorUid.isEmpty();
    return d;
}

QString feedNotaReconocimientos(qsizetype total)
{
    // The 12 is written into the text, apart from kFeedReconocimientosVisibles, which refrescar
    // cuts the list with: change both together. A total of 40 reads "Se muestran los 12 más
    // recientes de 40."
    return QStringLiteral("Se muestran los 12 más recientes de ") + QString::number(total)
         + QStringLiteral(". Usa el filtro «Reconocimientos» del Muro para verlos todos.");
}

// ---------------------------------------------------------------------------------------------

FeedTarjetaReconocimiento::FeedTarjetaReconocimiento(FeedModelo &m, const FeedPost &p, QWidget *parent)
    : QWidget(parent), m_id(p.id)
{
    setObjectName(QStringLiteral("tarjetaReconocimiento"));
    const FeedTipoRecon &tipo = feedReconInfo(p.tipoReconocimiento);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *cara = new QLabel(QString::fromUtf8(tipo.emoji), this);
    cara->setFont(TaPintura::fuente(22));
    cara->setFixedSize(40, 40);
    cara->setAlignment(Qt::AlignCenter);
    const TaColor color = TaColor::deArgb(tipo.argb);
    // HexArgb keeps the tint's alpha in the style sheet. The colour is fixed as text here and does
    // not follow a later change of appearance, which is why the section rebuilds its rows then.
    cara->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; }").arg(TaColor::tinte(color).actual().name(QColor::HexArgb)));
    h->addWidget(cara, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    // What others wrote stays bounded.
    const QString para = (p.paraNombre.isEmpty() ? m.directorio().nombreVisible(p.paraUid, QString()) : p.paraNombre).left(120);
    // The name stored in the post goes first; the directory is asked only when that is empty.
    m_para = taEtiqueta(QStringLiteral("Para ") + para, TaEstilo::encabezado, std::nullopt, this);
    m_para->setObjectName(QStringLiteral("paraReconocimiento"));
    m_tipo = taEtiqueta(QString::fromUtf8(tipo.label), TaEstilo::nota, TaColor::tintaSobreSuperficie(color, 4.5), this);
    m_tipo->setObjectName(QStringLiteral("tipoReconocimiento"));
    v->addWidget(m_para);
    v->addWidget(m_tipo);
    // Only the display is cut to 600 UTF-16 units; "Copiar mensaje" in the menu takes the whole
    // text.
    m_mensaje = taEtiqueta(p.contenido.left(600), TaEstilo::cuerpo, std::nullopt, this);
    m_mensaje->setObjectName(QStringLiteral("mensajeReconocimiento"));
    m_mensaje->setWordWrap(true);
    // A message of blanks alone hides the label, so it leaves no empty line between the type and
    // the author.
    m_mensaje->setVisible(!p.contenido.trimmed().isEmpty());
    v->addWidget(m_mensaje);
    m_autor = taEtiqueta(QStringLiteral("de ") + m.directorio().nombreVisible(p.autorUid, p.autorReal).left(120), TaEstilo::nota,
                         TaColor::etiqueta2(), this);
    m_autor->setObjectName(QStringLiteral("autorReconocimiento"));
    v->addWidget(m_autor);
    // Keyed by this post's id and given the id of the person recognised, not the author's.
    m_felicitar = feedBotonFelicitar(m, FeedFelicitacionesStore::claveReconocimiento(p.id), QStringLiteral("reconocimiento"), p.paraUid,
                                     std::nullopt, this);
    m_felicitar->setContentsMargins(0, 4, 0, 0);
    v->addWidget(m_felicitar);
    h->addLayout(v, 1);
    setAccessibleName(QStringLiteral("Reconocimiento para ") + para);
}

// ---------------------------------------------------------------------------------------------

FeedSeccionReconocimientos::FeedSeccionReconocimientos(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("seccionReconocimientos"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Reconocimientos"), QStringLiteral("rosette"),
                                         feedColorCultura(FeedCulturaSeccion::reconocimientos), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    m_reconocer = new QPushButton(QStringLiteral("Reconocer"));
    m_reconocer->setObjectName(QStringLiteral("reconocerCultura"));
    // Inside a dialog an auto-default button can be pressed by Enter from another field; this
    // turns that off.
    m_reconocer->setAutoDefault(false);
    // The model is captured by reference here and in the row actions, so it has to outlive this
    // section.
    connect(m_reconocer, &QPushButton::clicked, this, [&m] { m.ponerReconociendo(true); });
    m_cabecera->fijarAccesorio(m_reconocer);
    v->addWidget(m_cabecera);

    m_vacio = feedTarjetaCultura(this);
    m_vacio->setObjectName(QStringLiteral("vacioReconocimientos"));
    m_vacio->setMinimumHeight(160);
    auto *vv = new QVBoxLayout(m_vacio);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->setSpacing(6);
    // This stretch and the one at the end keep the contents centred in a card that is at least 160
    // high.
    vv->addStretch(1);
    vv->addWidget(new TaSimbolo(QStringLiteral("rosette"), 28, TaColor::etiqueta2(), m_vacio), 0, Qt::AlignHCenter);
    vv->addWidget(taEtiqueta(QStringLiteral("Aún no hay reconocimientos"), TaEstilo::titulo3, std::nullopt, m_vacio), 0, Qt::AlignHCenter);
    QLabel *d = taEtiqueta(QStringLiteral("Reconoce el buen trabajo de alguien: se publica en el feed."), TaEstilo::nota,
                           TaColor::etiqueta2(), m_vacio);
    d->setWordWrap(true);
    d->setAlignment(Qt::AlignHCenter);
    vv->addWidget(d);
    vv->addStretch(1);
    v->addWidget(m_vacio);

    m_lista = new QWidget(this);
    m_filas = new QVBoxLayout(m_lista);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(12);
    v->addWidget(m_lista);
    m_nota = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), this);
    m_nota->setObjectName(QStringLiteral("notaReconocimientos"));
    m_nota->setWordWrap(true);
    v->addWidget(m_nota);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        // The key holds no colours, so without clearing it refrescar would find nothing changed
        // and keep rows painted for the previous appearance.
        m_clave.clear();
        refrescar();
    });
    // m_clave is still empty, while a computed key has at least its '0' or '1', so this first call
    // gets past the comparison.
    refrescar();
}

// isVisibleTo looks at the card relative to this section, so the answer is right even while the
// section itself is not on screen.
bool FeedSeccionReconocimientos::vacia() const { return m_vacio->isVisibleTo(this); }

QList<TaDeslizarAcciones *> FeedSeccionReconocimientos::filas() const
{
    QList<TaDeslizarAcciones *> l;
    for (int i = 0; i < m_filas->count(); ++i)
        if (auto *f = qobject_cast<TaDeslizarAcciones *>(m_filas->itemAt(i)->widget()))
            l << f;
    return l;
}

// An index outside the rows gives null. The card sits deeper than the row's direct children, and
// findChild searches all levels.
FeedTarjetaReconocimiento *FeedSeccionReconocimientos::tarjeta(int i) const
{
    const QList<TaDeslizarAcciones *> l = filas();
    return i >= 0 && i < l.size() ? l.at(i)->findChild<FeedTarjetaReconocimiento *>() : nullptr;
}

QList<TaAccionDeslizar> FeedSeccionReconocimientos::accionesReconocimiento(const FeedPost &p)
{
    // The lambdas capture through this reference, which means the model itself and not a local
    // variable, so they remain valid after the method returns. The post is captured by value
    // because m_posts is replaced at each rebuild.
    FeedModelo &m = m_modelo;
    const FeedDerechosReconocimiento d = feedDerechosReconocimiento(p, m.miUid(), m.permisos().puedo(FeedPermiso::moderarMuro));
    QList<TaAccionDeslizar> l;
    // Deleting goes before reporting: a moderator gets both on another member's post, and the
    // author gets just the first.
    if (d.eliminar)
        l.append({QStringLiteral("Eliminar"), QStringLiteral("trash.fill"), TaColor::marca(), true, [&m, p] { m.ponerBorrando(p); }});
    if (d.reportar)
        l.append({QStringLiteral("Reportar"), QStringLiteral("flag.fill"), magenta(), false, [&m, p] { m.ponerReportandoLista(p); }});
    return l;
}

// The actions come back without a parent, so whoever receives them has to take ownership. A
// moderator on another member's post gets six entries: view, copy, separator, "Eliminar (admin)",
// separator, report.
QList<QAction *> FeedSeccionReconocimientos::accionesMenu(const FeedPost &p)
{
    FeedModelo &m = m_modelo;
    const QColor tinta = TaColor::etiqueta().actual();
    const QColor rojo = TaColor::rojo().actual();
    const FeedDerechosReconocimiento d = feedDerechosReconocimiento(p, m.miUid(), m.permisos().puedo(FeedPermiso::moderarMuro));
    QList<QAction *> l;
    const auto accion = [&l](const QIcon &icono, const QString &texto, std::function<void()> f) {
        auto *a = new QAction(icono, texto);
        // The action is its own context object, so the connection and whatever the function
        // captured go away with it.
        QObject::connect(a, &QAction::triggered, a, std::move(f));
        l.append(a);
    };
    const auto separador = [&l] {
        auto *a = new QAction;
        a->setSeparator(true);
        l.append(a);
    };
    accion(TaIconos::icono(QStringLiteral("newspaper"), tinta), QStringLiteral("Ver en el Muro"), [&m, p] { m.verEnMuro(p); });
    accion(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar mensaje"), [texto = p.contenido] {
        // The text as stored, marks included; whatever the clipboard held goes.
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(texto);
    });
    if (d.eliminar) {
        separador();
        accion(TaIconos::icono(QStringLiteral("trash"), rojo), d.propia ? QStringLiteral("Eliminar") : QStringLiteral("Eliminar (admin)"),
               [&m, p] { m.ponerBorrando(p); });
        // Marks the action just appended, so it must directly follow its accion call; a separator
        // added in between would be marked instead.
        TaMenuFila::marcarDestructiva(l.last());
    }
    if (d.reportar) {
        separador();
        accion(TaIconos::icono(QStringLiteral("flag"), rojo), QStringLiteral("Reportar"), [&m, p] { m.ponerReportandoLista(p); });
        TaMenuFila::marcarDestructiva(l.last());
    }
    return l;
}

void FeedSeccionReconocimientos::menuReconocimiento(QMenu *menu, const FeedPost &p)
{
    for (QAction *a : accionesMenu(p)) {
        // QMenu::addAction does not take ownership of an existing action; with the menu as parent,
        // the actions are deleted along with it.
        a->setParent(menu);
        menu->addAction(a);
    }
}

// The header, the button, the empty card and the note are updated on every call, before the key is
// compared, so a change in permission or total shows even when the rows stay.
void FeedSeccionReconocimientos::refrescar()
{
    FeedModelo &m = m_modelo;
    const QList<FeedPostPtr> &todos = m.reconocimientosVisibles();
    // The total counts all the visible recognitions, not just the rows shown; with none the detail
    // is blank instead of "0".
    m_cabecera->fijarDetalle(todos.isEmpty() ? QString() : QString::number(todos.size()));
    const bool puede = m.permisos().puedo(FeedPermiso::reconocer);
    m_reconocer->setEnabled(puede);
    // The tooltip gives the reason for the disabled button and is emptied again once the
    // permission is there.
    m_reconocer->setToolTip(puede ? QString() : QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador."));
    m_reconocer->setIcon(TaIconos::icono(QStringLiteral("plus"), (puede ? TaColor::etiqueta() : TaColor::etiqueta3()).actual(), 12));
    m_reconocer->setCursor(puede ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_vacio->setVisible(todos.isEmpty());
    m_lista->setVisible(!todos.isEmpty());
    // A total equal to the limit leaves the note hidden; one more shows it.
    m_nota->setVisible(todos.size() > kFeedReconocimientosVisibles);
    if (todos.size() > kFeedReconocimientosVisibles)
        m_nota->setText(feedNotaReconocimientos(todos.size()));
    // The rows are made again only when what they show or allow changed.
    const bool moderar = m.permisos().puedo(FeedPermiso::moderarMuro);
    // Begins with the user and the moderation right because they decide the actions of the rows.
    // For user "u1" as moderator and one post it reads "u11", then on a new line
    // "p7|Gracias|Ana|Ayuda|Luis". A post field newly shown in the card has to join the key, or a
    // change in it would leave the old rows standing.
    QString clave = m.miUid() + QLatin1Char(moderar ? '1' : '0');
    QList<FeedPost> posts;
    // mid returns what there is when the list is shorter than the limit, and the model's order is
    // kept.
    for (const FeedPostPtr &p : todos.mid(0, kFeedReconocimientosVisibles)) {
        posts.append(*p);
        clave += QLatin1Char('\n') + p->id + QLatin1Char('|') + p->contenido + QLatin1Char('|') + p->paraNombre + QLatin1Char('|')
               + p->tipoReconocimiento + QLatin1Char('|') + p->autorReal;
    }
    if (clave == m_clave)
        return;
    m_clave = clave;
    m_posts = posts;
    // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
    // deleted. The loop ends when takeAt returns null on an empty layout.
    while (QLayoutItem *it = m_filas->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const FeedPost &p : m_posts) {
        // The function given to the card may be called when the section no longer exists; the
        // QPointer is then null and the menu gets an empty list.
        QPointer<FeedSeccionReconocimientos> yo(this);
        // Created without a parent, then handed to the TaDeslizarAcciones that wraps it below.
        TaTarjeta *tarjeta = tarjetaFila([yo, p] { return yo ? yo->accionesMenu(p) : QList<QAction *>(); }, nullptr);
        auto *tv = new QVBoxLayout(tarjeta);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->addWidget(new FeedTarjetaReconocimiento(m, p, tarjeta));
        const QList<TaAccionDeslizar> izquierda{
            {QStringLiteral("Ver en el Muro"), QStringLiteral("newspaper.fill"), TaColor::marca(), false, [&m, p] { m.verEnMuro(p); }}};
        auto *fila = new TaDeslizarAcciones(tarjeta, izquierda, accionesReconocimiento(p), 16, m_lista);
        fila->setObjectName(QStringLiteral("filaReconocimiento"));
        m_filas->addWidget(fila);
    }
}

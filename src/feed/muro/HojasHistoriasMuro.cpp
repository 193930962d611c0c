// The new-story sheet and the stories viewer.
#include "feed/muro/HojasMuro.h"
#include "feed/muro/HojaNuevaHistoria.h"
#include "feed/muro/MarcoHojasMuro.h"
#include <QVBoxLayout>
#include <QHash>
#include "media/TaCarpetaDialogo.h"
#include "theme/TaGradiente.h"

#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedCompartir.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/FeedContenido.h"

#include "kit/HojaReportar.h"
#include "model/FechasChat.h"
#include "model/FuncionesComunes.h"
#include "kit/HojaMensajeBase.h"
#include "kit/TaSeparador.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"
#include "theme/TaIconos.h"

#include <QButtonGroup>
#include <QMessageBox>
#include <QMenu>
#include <QCollator>
#include <QComboBox>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace HojasMuro {

// Both callbacks keep the model's address, so the model has to outlive the returned sheet. The
// user's id and name are read when the sheet calls back, not when it is built, and the store's
// return value is handed straight to the sheet.
QDialog *nuevaHistoria(FeedModelo &m, QWidget *padre)
{
    FeedModelo *mp = &m;
    return new FeedNuevaHistoriaHoja(
        m.historias(),
        [mp](const QString &texto, qint64 bg) { return mp->historias().crearTexto(texto, bg, mp->miUid(), mp->miNombre()); },
        [mp](const FeedImagenElegida &foto, const QString &texto) {
            return mp->historias().crearImagen(foto, texto, mp->miUid(), mp->miNombre());
        },
        padre);
}

namespace {

// One story at a time: its colour with its text, or its photo with the caption.
class VisorHistorias : public QDialog {
public:
    // Builds the window's widgets once and then leaves them to mostrar(), which decides what they
    // say and which footer items are visible. The story to show comes from the model's selection
    // and m_indice, which is why no story is passed in.
    VisorHistorias(FeedModelo &m, QWidget *padre) : QDialog(padre), m_m(m)
    {
        setObjectName(QStringLiteral("hojaHistorias"));
        setWindowTitle(QStringLiteral("Historias"));
        taHojaDeVentana(this);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // The sheet's header, a divider, the viewer, a divider and the footer with "Cerrar".
        auto *cabecera = new FeedCabeceraHoja(QStringLiteral("Historias"), QStringLiteral("Duran 24 horas. Usa ← y → para pasar."),
                                              QStringLiteral("circle.dashed.inset.filled"), this);
        auto *margenCabecera = new QVBoxLayout;
        margenCabecera->setContentsMargins(20, 20, 20, 12);
        margenCabecera->addWidget(cabecera);
        v->addLayout(margenCabecera);
        v->addWidget(new TaSeparador(Qt::Horizontal, this));
        m_autor = new QLabel(this);
        m_autor->setObjectName(QStringLiteral("autorHistoria"));
        m_autor->setContentsMargins(16, 12, 16, 4);
        taEstilo(m_autor, TaEstilo::titulo3);
        v->addWidget(m_autor);
        m_pila = new QStackedWidget(this);
        m_texto = new QLabel(this);
        m_texto->setObjectName(QStringLiteral("textoHistoria"));
        m_texto->setWordWrap(true);
        m_texto->setAlignment(Qt::AlignCenter);
        // The words are typed by people: as plain text, "<b>hola</b>" shows literally instead of
        // turning into bold.
        m_texto->setTextFormat(Qt::PlainText);
        m_texto->setMargin(28);
        QFont f = taFuente(TaEstilo::titulo1);
        m_texto->setFont(f);
        m_pila->addWidget(m_texto);
        // This page starts with an empty layout; mostrar() fills it for a photo and empties it
        // again for the next one.
        m_foto = new QWidget(this);
        new QVBoxLayout(m_foto);
        m_pila->addWidget(m_foto);
        m_pila->setContentsMargins(16, 0, 16, 0);
        v->addWidget(m_pila, 1);
        v->addSpacing(8);
        auto *fila = new QHBoxLayout;
        m_anterior = new QPushButton(QStringLiteral("Anterior"), this);
        m_anterior->setObjectName(QStringLiteral("anterior"));
        m_siguiente = new QPushButton(QStringLiteral("Siguiente"), this);
        m_siguiente->setObjectName(QStringLiteral("siguiente"));
        m_posicion = new QLabel(this);
        taEstilo(m_posicion, TaEstilo::nota, TaColor::etiqueta2());
        auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
        cerrar->setObjectName(QStringLiteral("cerrar"));
        // Who saw it (the author opens the list; everybody sees the count), the author's "Eliminar",
        // everybody else's "Más" (report, block), and when it expires.
        m_vistas = new QToolButton(this);
        m_vistas->setObjectName(QStringLiteral("vistasHistoria"));
        m_vistas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_vistas->setIcon(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 16));
        m_vistas->setAutoRaise(true);
        m_vistas->setPopupMode(QToolButton::InstantPopup);
        m_vistas->setCursor(Qt::PointingHandCursor);
        m_vistas->setMenu(new QMenu(m_vistas));
        // Filled as the menu opens, so the names belong to the story on screen at that moment.
        connect(m_vistas->menu(), &QMenu::aboutToShow, this, [this] { llenarVistas(m_vistas->menu()); });
        m_ojo = new QLabel(this);
        m_ojo->setObjectName(QStringLiteral("ojoVistas"));
        m_ojo->setPixmap(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 14).pixmap(14, 14));
        m_cuentaVistas = new QLabel(this);
        m_cuentaVistas->setObjectName(QStringLiteral("cuentaVistas"));
        taEstilo(m_cuentaVistas, TaEstilo::nota, TaColor::etiqueta2());
        m_eliminar = new QPushButton(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16),
                                     QStringLiteral("Eliminar"), this);
        m_eliminar->setObjectName(QStringLiteral("eliminarHistoria"));
        // A push button in a QDialog becomes an automatic default for Enter unless told otherwise;
        // deleting is kept out of that.
        m_eliminar->setAutoDefault(false);
        m_mas = new QToolButton(this);
        m_mas->setObjectName(QStringLiteral("masHistoria"));
        m_mas->setText(QStringLiteral("Más"));
        m_mas->setToolTip(QStringLiteral("Reportar la historia o bloquear a quien la publicó"));
        m_mas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta2().actual(), 16));
        m_mas->setPopupMode(QToolButton::InstantPopup);
        m_mas->setCursor(Qt::PointingHandCursor);
        m_mas->setMenu(new QMenu(m_mas));
        connect(m_mas->menu(), &QMenu::aboutToShow, this, [this] { llenarMas(m_mas->menu()); });
        m_expira = new QLabel(this);
        m_expira->setObjectName(QStringLiteral("expiraHistoria"));
        taEstilo(m_expira, TaEstilo::nota, TaColor::etiqueta2());
        fila->addWidget(m_anterior);
        fila->addWidget(m_siguiente);
        fila->addWidget(m_posicion);
        fila->addStretch(1);
        fila->addWidget(m_vistas);
        fila->addWidget(m_ojo);
        fila->addWidget(m_cuentaVistas);
        fila->addWidget(m_eliminar);
        fila->addWidget(m_mas);
        fila->addWidget(m_expira);
        connect(m_eliminar, &QPushButton::clicked, this, [this] { preguntarBorrado(); });
        fila->setContentsMargins(16, 0, 16, 12);
        v->addLayout(fila);
        v->addWidget(new TaSeparador(Qt::Horizontal, this));
        auto *pie = new QHBoxLayout;
        pie->setContentsMargins(20, 20, 20, 20);
        pie->addStretch(1);
        pie->addWidget(cerrar);
        v->addLayout(pie);
        connect(m_anterior, &QPushButton::clicked, this, [this] { mover(-1); });
        connect(m_siguiente, &QPushButton::clicked, this, [this] { mover(1); });
        connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
        // Redraws on any change of the stories: a new view, a deleted story or a group that is
        // gone. With the viewer as context, the connection ends when it is destroyed.
        connect(&m.historias(), &FeedHistoriasStore::cambio, this, [this] { mostrar(); });
        taHoja(this, TaHoja::grande);
        // Has to come last: mostrar() uses the labels, buttons and stack without null checks, and
        // these pointers have no initial value.
        mostrar();
    }

protected:
    // Only the two arrows are taken; the rest goes to QDialog, so Escape still closes the window.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Left)
            mover(-1);
        else if (e->key() == Qt::Key_Right)
            mover(1);
        else
            QDialog::keyPressEvent(e);
    }

private:
    // Looks the selected group up afresh and returns a copy, so a caller can hold references into
    // it while the store changes. Empty when nothing is selected, or when the selected id is no
    // longer among the groups.
    std::optional<FeedGrupoHistorias> grupo() const
    {
        if (!m_m.selHistoria())
            return std::nullopt;
        for (const FeedGrupoHistorias &g : m_m.historias().grupos())
            if (g.id == *m_m.selHistoria())
                return g;
        return std::nullopt;
    }
    void mover(int paso)
    {
        const std::optional<FeedGrupoHistorias> g = grupo();
        if (!g)
            return;
        // Paging stops at the ends and does not wrap: with three stories, index 2 plus 1 gives 3
        // and is clamped back to 2.
        m_indice = std::clamp(m_indice + paso, 0, int(g->historias.size()) - 1);
        mostrar();
    }
    // Runs after paging, after a deletion and on store changes, so it has to work from whatever
    // was shown before: both outcomes set the texts, the visible page and the footer's visibility.
    void mostrar()
    {
        const std::optional<FeedGrupoHistorias> g = grupo();
        if (!g || g->historias.isEmpty()) {
            m_autor->setText(QStringLiteral("Selecciona una historia"));
            m_texto->setText(QStringLiteral("Elige a alguien de la lista para ver sus historias de las últimas 24 horas."));
            // Drops the coloured background that a text story may have left on this same label.
            m_texto->setStyleSheet(QString());
            m_pila->setCurrentWidget(m_texto);
            m_anterior->setEnabled(false);
            m_siguiente->setEnabled(false);
            m_posicion->clear();
            // With no story held, the two menus and the delete question stop early.
            m_actual.reset();
            for (QWidget *w : std::initializer_list<QWidget *>{m_vistas, m_ojo, m_cuentaVistas, m_eliminar, m_mas, m_expira})
                w->hide();
            return;
        }
        // The group may have shrunk since the last drawing: index 4 in a group that now has three
        // stories becomes 2.
        m_indice = std::clamp(m_indice, 0, int(g->historias.size()) - 1);
        // Refers into the local copy of the group, so it stays valid even if marking the view at
        // the end changes the store.
        const FeedHistoria &h = g->historias.at(m_indice);
        // The menus and the delete question run later and work from this copy.
        m_actual = h;
        // One's own group reads "Tu historia", as its ring in the bar.
        m_autor->setText(g->id == m_m.miUid() ? QStringLiteral("Tu historia") : m_m.directorio().nombreVisible(g->id, g->autorReal));
        const bool mia = h.autorUid == m_m.miUid();
        const qsizetype n = h.vistas.size();
        m_vistas->setText(taConteo(n, QStringLiteral("vista"), QStringLiteral("vistas")));
        m_vistas->setToolTip(QStringLiteral("Quién la vio"));
        m_cuentaVistas->setText(QString::number(n));
        m_cuentaVistas->setToolTip(QStringLiteral("%1 personas la vieron").arg(n));
        m_vistas->setVisible(mia);
        m_eliminar->setVisible(mia);
        m_cuentaVistas->setVisible(!mia);
        m_ojo->setVisible(!mia);
        m_ojo->setToolTip(m_cuentaVistas->toolTip());
        m_mas->setVisible(!mia);
        m_expira->setVisible(h.expira.has_value());
        if (h.expira)
            m_expira->setText(QStringLiteral("Expira ") + fmtHoraMensaje(*h.expira));
        m_posicion->setText(QStringLiteral("%1 de %2").arg(m_indice + 1).arg(g->historias.size()));
        m_anterior->setEnabled(m_indice > 0);
        m_siguiente->setEnabled(m_indice + 1 < g->historias.size());
        if (h.url.isEmpty()) {
            // A bg of 0 takes the blue fallback. Any other value is made opaque: 0x00FF5F6D
            // becomes 0xFFFF5F6D, and name() writes it as "#ff5f6d", the form without alpha that
            // the style sheet uses.
            const QColor c = taQColor(quint32(h.bg ? (0xFF000000u | quint32(h.bg)) : 0xFF1F7AE0u));
            m_texto->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 12px; }").arg(c.name()));
            m_texto->setText(h.texto.left(kTopeHistoria));
            m_pila->setCurrentWidget(m_texto);
        } else if (m_urlMostrada != h.url) {
            // The photo page is rebuilt only for a different address. A store change on the same
            // photo, or a text story in between, reuses the widgets already there instead of
            // loading the photo again.
            m_urlMostrada = h.url;
            QLayout *l = m_foto->layout();
            // takeAt() hands over only the layout item; its widget is still a child of the page,
            // and without its own delete the previous photo would stay there.
            while (QLayoutItem *it = l->takeAt(0)) {
                delete it->widget();
                delete it;
            }
            auto *respaldo = new QLabel(QStringLiteral("Cargando…"));
            respaldo->setAlignment(Qt::AlignCenter);
            l->addWidget(feedFotoHistoria(h.url, respaldo, m_foto));
            if (!h.texto.isEmpty()) {
                auto *pie = new QLabel(h.texto.left(kTopeHistoria), m_foto);
                pie->setWordWrap(true);
                pie->setTextFormat(Qt::PlainText);
                l->addWidget(pie);
            }
            m_pila->setCurrentWidget(m_foto);
        } else
            m_pila->setCurrentWidget(m_foto);
        // One's own story is not marked as seen, and neither is one that already lists my uid.
        // Since this runs on store changes too, the second test keeps the same view from being
        // marked over and over.
        if (!h.vistas.contains(m_m.miUid()) && h.autorUid != m_m.miUid())
            m_m.historias().marcarVista(h);
    }

    // "La vieron": the names sorted without regard to case, or that nobody did yet.
    void llenarVistas(QMenu *menu)
    {
        // clear() also deletes the actions of the previous opening, which the menu owns.
        menu->clear();
        menu->addSection(QStringLiteral("La vieron"));
        if (!m_actual)
            return;
        QList<std::pair<QString, QString>> filas;
        for (const QString &uid : m_actual->vistas)
            filas.append({uid, m_m.directorio().nombre(uid)});
        feedOrdenarPorNombre(filas, [](const auto &x) -> const QString & { return x.second; });
        if (filas.isEmpty())
            menu->addAction(QStringLiteral("Nadie la ha visto todavía."))->setEnabled(false);
        for (const auto &[uid, nombre] : filas) {
            QAction *a = menu->addAction(nombre);
            // Two people can have the same name; the uid tells their rows apart.
            a->setData(uid);
            a->setEnabled(false);   // a name, nothing to do
        }
    }
    void llenarMas(QMenu *menu)
    {
        menu->clear();
        if (!m_actual)
            return;
        // Copied because the actions may act when m_actual already holds another story or none.
        const FeedHistoria h = *m_actual;
        QAction *reportar = menu->addAction(TaIconos::icono(QStringLiteral("flag"), TaColor::rojo().actual(), 16),
                                            QStringLiteral("Reportar historia"));
        reportar->setObjectName(QStringLiteral("reportarHistoria"));
        connect(reportar, &QAction::triggered, this, [this, h] { reportarHistoria(m_m, h, this)->open(); });
        // Read as the menu opens, and used for both the label and the request: an author already
        // blocked gets "Desbloquear a" and a request to unblock.
        const bool bloqueado = !h.autorUid.isEmpty() && m_m.bloqueos().bloqueados().contains(h.autorUid);
        const QString nombre = m_m.directorio().nombreReal(h.autorUid, h.autorReal);
        QAction *bloquear = menu->addAction(TaIconos::icono(QStringLiteral("hand.raised"), TaColor::rojo().actual(), 16),
                                            (bloqueado ? QStringLiteral("Desbloquear a ") : QStringLiteral("Bloquear a "))
                                                + feedRotuloPersona(nombre));
        bloquear->setObjectName(QStringLiteral("bloquearAutor"));
        connect(bloquear, &QAction::triggered, this, [this, h, nombre, bloqueado] {
            confirmarBloqueo(m_m, FeedBloqueoPendiente{h.autorUid, nombre, !bloqueado}, this);
        });
    }
    void preguntarBorrado()
    {
        if (!m_actual)
            return;
        // The id is fixed before asking, because a store change can move m_actual to another story
        // while the question is open.
        const QString id = m_actual->id;
        auto *caja = new QMessageBox(QMessageBox::Question, QStringLiteral("¿Eliminar esta historia?"),
                                     QStringLiteral("¿Eliminar esta historia?"), QMessageBox::NoButton, this);
        caja->setObjectName(QStringLiteral("confirmarBorradoHistoria"));
        caja->setInformativeText(QStringLiteral("Desaparecerá para todos de inmediato."));
        QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
        caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        // Going on needs a click on "Eliminar" itself. Escape counts as "Cancelar", the box's
        // reject button, and ends here too.
        connect(caja, &QMessageBox::finished, this, [this, caja, si, id] {
            if (caja->clickedButton() != static_cast<QAbstractButton *>(si))
                return;
            m_m.historias().eliminar(id);
            // The old position may not exist any more, so the viewer starts again at the group's
            // first story.
            m_indice = 0;
            mostrar();
        });
        // open() returns at once; the answer arrives through finished, and the box deletes itself
        // when it closes.
        caja->open();
    }

    // Held by reference: the model must outlive the viewer.
    FeedModelo &m_m;
    QLabel *m_autor;
    QStackedWidget *m_pila;
    QLabel *m_texto;
    QWidget *m_foto;
    QPushButton *m_anterior;
    QPushButton *m_siguiente;
    QLabel *m_posicion;
    QToolButton *m_vistas;
    QLabel *m_ojo;
    QLabel *m_cuentaVistas;
    QPushButton *m_eliminar;
    QToolButton *m_mas;
    QLabel *m_expira;
    // Copy of the story on screen, empty in the "Selecciona una historia" state; written only by
    // mostrar().
    std::optional<FeedHistoria> m_actual;
    int m_indice = 0;
    // Address whose widgets fill the photo page now. It is kept while a text story shows, so going
    // back to that photo finds the page ready.
    QString m_urlMostrada;
};

} // namespace

// Returned without being opened here; padre, if given, owns it.
QDialog *verHistorias(FeedModelo &m, QWidget *padre) { return new VisorHistorias(m, padre); }

} // namespace HojasMuro

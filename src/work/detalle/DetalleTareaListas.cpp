// The task detail's lists that members add to besides the subtasks (DetalleTareaSubtareas.cpp):
// reminders, attachments (the upload queue's rows) and comments. Each list is bounded before it
// is laid out: other members write them.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetalleTareaPiezas.h"
#include "work/detalle/TextoDetalle.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

using detalleTarea::margen;

namespace {

// Builds the reminders, attachments and comments groups from m_tarea, each as a new widget whose
// rows end in a line for adding more: a menu, a file picker or a text field. A click does not edit
// the rows. Its handler passes m_tarea, as it stands at that moment, and a copied item to
// m_e.store, or hands files to the view's upload methods, so a change shows once the group is
// built again. The reminders section can also be kept for another task, through the "forma" mark
// that grupoRecordatorios leaves and ponerRecordatorios checks. The comment field is a member and
// is moved into each new group.
constexpr int kMaxComentarios = 200;   // the newest
// Attachments and reminders are cut from the front of their lists, so with 130 attachments the
// first 100 get rows while the heading still counts 130.
constexpr int kMaxAdjuntos = 100;
constexpr int kMaxRecordatorios = 50;

} // namespace

// Reminders ------------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoRecordatorios()
{
    const Tarea &t = m_tarea;
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("RECORDATORIOS"),
                                 .icono = QStringLiteral("bell.fill"),
                                 .color = TaColor::naranja(),
                                 .conteo = int(t.recordatorios.size()),
                                 .pie = QStringLiteral("El aviso te llega en el teléfono."),
                                 .insetSeparador = 42.24},
                                this);
    if (t.recordatorios.isEmpty()) {
        g->agregar(margen(taEtiqueta(QStringLiteral("Sin recordatorios"), TaEstilo::subencabezado, TaColor::etiqueta3())));
    }
    // mid() returns a temporary list that is gone once the loop ends, so the click handler below
    // captures r by value and not by reference.
    for (const RecordatorioTarea &r : t.recordatorios.mid(0, kMaxRecordatorios)) {
        // Only these three types count as repeating and get the repeat icon; another type, or an
        // empty one, gets the plain bell.
        const bool repite = r.tipo == QLatin1String("diario") || r.tipo == QLatin1String("semanal") || r.tipo == QLatin1String("mensual");
        auto *quitar = new QToolButton;
        quitar->setObjectName(QStringLiteral("quitarRecordatorio"));
        quitar->setAutoRaise(true);
        quitar->setCursor(Qt::PointingHandCursor);
        quitar->setIcon(TaIconos::icono(QStringLiteral("minus.circle"), TaColor::etiqueta2().actual(), 12));
        quitar->setToolTip(QStringLiteral("Quitar recordatorio"));
        const QString desc = acotado(r.descripcion(), 80);
        quitar->setAccessibleName(QStringLiteral("Quitar el recordatorio ") + desc);
        // The store is tested at the click and not when the row is built, because the row can stay
        // on screen while m_e changes. m_tarea is read then too.
        connect(quitar, &QToolButton::clicked, this, [this, r] {
            if (m_e.store)
                m_e.store->quitarRecordatorio(m_tarea, r);
        });
        g->agregar(new FilaTrabajo(repite ? QStringLiteral("repeat") : QStringLiteral("bell"), TaColor::naranja(), desc, std::nullopt, 0, quitar));
    }
    auto *anadir = new QToolButton;
    anadir->setObjectName(QStringLiteral("anadirRecordatorio"));
    anadir->setText(QStringLiteral("Añadir recordatorio"));
    anadir->setAutoRaise(true);
    anadir->setCursor(Qt::PointingHandCursor);
    anadir->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(anadir);
    // The presets are computed here once and not as the menu opens, so a section kept for another
    // task needs ponerRecordatorios to fill the menu again.
    llenarMenuRecordatorios(menu);
    anadir->setMenu(menu);
    auto *linea = new QWidget;
    auto *h = new QHBoxLayout(linea);
    h->setContentsMargins(9, 6, 9, 6);
    h->addWidget(anadir);
    h->addStretch(1);
    g->agregar(linea);
    // Without reminders the section differs from task to task only in the presets, which follow
    // the due date: another task without any takes them in this one (ponerRecordatorios).
    g->setProperty("forma", t.recordatorios.isEmpty() ? QStringLiteral("sin") : QString());
    return g;
}

void DetalleTareaView::llenarMenuRecordatorios(QMenu *menu)
{
    // clear() deletes the actions the menu owns, and their connections go with them. Without it, a
    // second fill would list the presets of both tasks.
    menu->clear();
    for (const PresetRecordatorio &p : presetsRecordatorio(m_tarea)) {
        // A copy for the handler: p refers into the list that presetsRecordatorio returned, which
        // is gone by the time an action is chosen.
        const RecordatorioTarea r = p.recordatorio;
        connect(menu->addAction(p.etiqueta), &QAction::triggered, this, [this, r] {
            if (m_e.store)
                m_e.store->agregarRecordatorio(m_tarea, r);
        });
    }
}

// Reuses a reminders section for the task now in m_tarea by refilling its menu. False means that
// nothing was touched and the section does not fit, so the caller has to build a new one.
bool DetalleTareaView::ponerRecordatorios(QWidget *seccion)
{
    // Both sides must be without reminders: the task now shown and the one the section was built
    // for. A section with two reminder rows has an empty "forma", so it is refused even when the
    // new task has none.
    if (!seccion || !m_tarea.recordatorios.isEmpty() || seccion->property("forma").toString() != QLatin1String("sin"))
        return false;
    auto *anadir = seccion->findChild<QToolButton *>(QStringLiteral("anadirRecordatorio"));
    if (!anadir || !anadir->menu())
        return false;
    llenarMenuRecordatorios(anadir->menu());
    return true;
}

// Attachments ----------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoAdjuntos()
{
    const Tarea &t = m_tarea;
    // Read once, so that the empty line, the progress row and the footer agree on whether an
    // upload is running.
    const bool subiendo = m_subida && m_subida->subiendo();
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("ADJUNTOS"),
                                 .icono = QStringLiteral("paperclip"),
                                 .color = TaColor::cian(),
                                 .conteo = int(t.adjuntos.size()),
                                 .insetSeparador = 42.24},
                                this);
    // While the first file uploads, the progress row stands in for the empty line; a task with no
    // attachments does not show both.
    if (t.adjuntos.isEmpty() && !subiendo)
        g->agregar(margen(taEtiqueta(QStringLiteral("Sin adjuntos"), TaEstilo::subencabezado, TaColor::etiqueta3())));
    for (const AdjuntoTarea &a : t.adjuntos.mid(0, kMaxAdjuntos))
        g->agregar(new AdjuntoTrabajo(a, [this, a] {
            // The confirmation is answered later, so a is copied again into the inner handler, and
            // the store is tested only when the removal runs.
            confirmar(QStringLiteral("¿Quitar este adjunto?"),
                      QStringLiteral("«") + acotado(a.nombre, 200) +
                          QStringLiteral("» dejará de estar en la tarea para todo el equipo. El archivo queda en el almacenamiento de la empresa."),
                      QStringLiteral("Quitar"), true, [this, a] {
                          if (m_e.store)
                              m_e.store->quitarAdjunto(m_tarea, a);
                      });
        }));
    if (subiendo) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("filaSubiendo"));
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(9, 6, 9, 6);
        h->addWidget(new AnilloTrabajo(m_subida->fraccion(), TaColor::cian(), 22, 3, std::nullopt, std::nullopt, std::nullopt, fila));
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        // nombreEnCurso() may hold no name yet while an upload runs; the generic text then takes
        // its place.
        col->addWidget(taEtiqueta(acotado(m_subida->nombreEnCurso().value_or(QStringLiteral("Subiendo…")), 120), TaEstilo::subencabezado,
                                TaColor::etiqueta(), fila));
        // m_enCola has to include the file being sent for this to count from one. With 5 files in
        // the batch and 5 in the queue it reads 1 de 5; with 3 in the queue, 5 - 3 + 1 gives 3 de
        // 5. A batch of one file gets no numbers.
        auto *cuenta = taEtiqueta(m_totalCola >= 2 ? QStringLiteral("Subiendo %1 de %2…").arg(m_totalCola - m_enCola + 1).arg(m_totalCola)
                                                 : QStringLiteral("Subiendo…"),
                                TaEstilo::nota, TaColor::etiqueta2(), fila);
        cuenta->setObjectName(QStringLiteral("cuentaSubida"));
        col->addWidget(cuenta);
        h->addLayout(col, 1);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), fila);
        cancelar->setObjectName(QStringLiteral("cancelarSubida"));
        cancelar->setCursor(Qt::PointingHandCursor);
        // m_subida can be gone by the time of the click, so it is tested again although the row
        // was built with it present.
        connect(cancelar, &QPushButton::clicked, this, [this] {
            if (m_subida)
                m_subida->cancelar();
        });
        h->addWidget(cancelar);
        g->agregar(fila);
    }
    // Every file of a batch that was not attached: its name, the reason and its own retry.
    for (const AdjuntoFallido &f : m_fallidos) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("filaFalloAdjunto"));
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(9, 6, 9, 6);
        auto *icono = new QLabel(fila);
        icono->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), TaColor::naranja().actual(), 14).pixmap(14, 14));
        h->addWidget(icono, 0, Qt::AlignTop);
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        // Only the last part of the path is shown: /a/b/foto.jpg gives foto.jpg. QFileInfo takes
        // it from the string, so the file need not exist any more.
        auto *nombre = taEtiqueta(acotado(QFileInfo(f.archivo).fileName(), 120), TaEstilo::subencabezado, TaColor::etiqueta(), fila);
        nombre->setObjectName(QStringLiteral("nombreFalloAdjunto"));
        col->addWidget(nombre);
        auto *texto = taEtiqueta(f.mensaje, TaEstilo::nota, TaColor::etiqueta2(), fila);
        texto->setObjectName(QStringLiteral("motivoFalloAdjunto"));
        texto->setWordWrap(true);
        col->addWidget(texto);
        h->addLayout(col, 1);
        // f refers into m_fallidos, which may have changed before a button is pressed. The
        // handlers keep the path instead, and it is what tells reintentarAdjunto and
        // descartarFallo which failure is meant.
        const QString archivo = f.archivo;
        // A failure that cannot be retried still gets its row and "Descartar", so it can be read
        // and dismissed.
        if (f.reintentable) {
            auto *reintentar = new QPushButton(QStringLiteral("Reintentar"), fila);
            reintentar->setObjectName(QStringLiteral("reintentarAdjunto"));
            reintentar->setCursor(Qt::PointingHandCursor);
            // Decided when the row is built; a change in what puedeAdjuntar() answers needs a new
            // build to show here.
            reintentar->setEnabled(puedeAdjuntar());
            connect(reintentar, &QPushButton::clicked, this, [this, archivo] { reintentarAdjunto(archivo); });
            h->addWidget(reintentar, 0, Qt::AlignTop);
        }
        auto *descartar = new QPushButton(QStringLiteral("Descartar"), fila);
        descartar->setObjectName(QStringLiteral("descartarAdjunto"));
        descartar->setCursor(Qt::PointingHandCursor);
        connect(descartar, &QPushButton::clicked, this, [this, archivo] { descartarFallo(archivo); });
        h->addWidget(descartar, 0, Qt::AlignTop);
        g->agregar(fila);
    }
    // The footer: the picker and the hint.
    auto *pie = new QWidget;
    auto *h = new QHBoxLayout(pie);
    h->setContentsMargins(9, 6, 9, 6);
    // Holds the reason why nothing can be attached, or nothing when it can. A null m_subida is
    // answered first with its own text; otherwise motivoSinAdjuntar decides, and it is told of a
    // running upload or of m_enMarcha. The button's state, its tooltip, the hint and the hint's
    // colour all follow from this one value.
    const std::optional<QString> motivo =
        !m_subida ? std::optional<QString>(QStringLiteral("Sin espacio de trabajo activo")) : motivoSinAdjuntar(m_e.empresaId, subiendo || m_enMarcha);
    auto *anadir = new QPushButton(TaIconos::icono(QStringLiteral("paperclip"), TaColor::marca().actual(), 14), QStringLiteral("Añadir adjunto…"), pie);
    anadir->setObjectName(QStringLiteral("anadirAdjunto"));
    anadir->setCursor(Qt::PointingHandCursor);
    anadir->setEnabled(!motivo);
    anadir->setToolTip(motivo.value_or(QStringLiteral("Foto, video, audio o documento")));
    // The chosen files arrive through the callback and go to encolarAdjuntos, so this handler adds
    // no row itself.
    connect(anadir, &QPushButton::clicked, this, [this] {
        elegirAdjuntosTrabajo(this, QStringLiteral("Añadir adjunto"), [this](const QList<QUrl> &urls) { encolarAdjuntos(urls); });
    });
    h->addWidget(anadir);
    h->addWidget(taEtiqueta(motivo.value_or(QStringLiteral("o arrastra un archivo aquí")), TaEstilo::nota,
                          motivo ? TaColor::etiqueta2() : TaColor::etiqueta3(), pie));
    h->addStretch(1);
    g->agregar(pie);
    return g;
}

// Comments -------------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoComentarios()
{
    const Tarea &t = m_tarea;
    auto *g = nuevoGrupoTrabajo(
        {.titulo = QStringLiteral("COMENTARIOS"),
         .icono = QStringLiteral("bubble.left.and.text.bubble.right.fill"),
         .color = TaColor::marca(),
         .conteo = int(t.comentarios.size()),
         .pie = pieDeTope(t.comentarios.size(), kMaxComentarios, QStringLiteral("Se muestran los %1 más recientes.")),
         .insetSeparador = 9.12},
        this);
    if (t.comentarios.isEmpty())
        g->agregar(margen(taEtiqueta(QStringLiteral("Sin comentarios todavía"), TaEstilo::subencabezado, TaColor::etiqueta3())));
    // Takes the tail of the list, so the newest comments have to be stored last. With 230 comments
    // it starts at index 30 and shows 200; with 12, 12 - 200 is negative and max() brings it to 0.
    // The template argument is needed because the literal 0 and the size differ in type.
    for (const ComentarioTarea &c : t.comentarios.mid(std::max<qsizetype>(0, t.comentarios.size() - kMaxComentarios)))
        g->agregar(comentario(c));
    auto *composer = new QWidget;
    composer->setObjectName(QStringLiteral("composerComentario"));
    auto *h = new QHBoxLayout(composer);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(8);
    if (!m_e.miUid.isEmpty())
        h->addWidget(new AvataresTrabajo({m_e.miUid}, m_e.dir, 24, 1, TaColor::superficie(), QString(), composer), 0, Qt::AlignTop);
    // The field is a member and not made here, so a draft is not lost by building the group. The
    // layout makes it a child of this composer, and Qt deletes children with their parent: it has
    // to be moved out before an old group is destroyed. The show() after it undoes an earlier
    // hiding.
    h->addWidget(m_campoComentario, 1);
    m_campoComentario->show();
    auto *enviar = new QToolButton(composer);
    enviar->setObjectName(QStringLiteral("enviarComentario"));
    enviar->setAutoRaise(true);
    enviar->setCursor(Qt::PointingHandCursor);
    enviar->setIcon(TaIconos::icono(QStringLiteral("arrow.up.circle.fill"), TaColor::marca().actual(), 22));
    enviar->setIconSize(QSize(22, 22));
    enviar->setAccessibleName(QStringLiteral("Enviar el comentario"));
    // Uses the same trimmed() test as enviarComentario, so the button is on exactly when a click
    // would send something. Three line breaks alone leave it off.
    const auto habilitar = [this, enviar] {
        const bool hay = !m_campoComentario->toPlainText().trimmed().isEmpty();
        enviar->setEnabled(hay);
        // Off, it says why.
        enviar->setToolTip(hay ? QStringLiteral("Comentar (Intro)") : QStringLiteral("Escribe un comentario para enviarlo"));
    };
    // The button is the context object because the field outlives it. When a rebuild deletes the
    // button, Qt drops this connection; with the view as context, the handler would go on using a
    // deleted button.
    connect(m_campoComentario, &QPlainTextEdit::textChanged, enviar, habilitar);
    // Run once by hand: the field may already hold a draft, and no textChanged comes for it.
    habilitar();
    connect(enviar, &QToolButton::clicked, this, &DetalleTareaView::enviarComentario);
    h->addWidget(enviar, 0, Qt::AlignTop);
    g->agregar(composer);
    return g;
}

QWidget *DetalleTareaView::comentario(const ComentarioTarea &c)
{
    // The name stored with the comment wins over the directory, so it still reads well when its
    // author is no longer listed there.
    const QString autor = !c.nombre.isEmpty() ? acotado(c.nombre, 80)
                                              : acotado(nombreDeUid(c.uid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 80);
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("comentario"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(8);
    // AvataresTrabajo looks people up in a map, so it gets one with just this author, in which the
    // comment's own name and photo are laid over the directory's entry.
    QHash<QString, Persona> uno;
    // value() gives a default Persona for an unknown uid, which is why the id and name are filled
    // in afterwards.
    Persona p = m_e.dir.value(c.uid);
    p.id = c.uid;
    p.nombre = autor;
    // An empty photo in the comment leaves the directory's photo in place.
    if (!c.foto.isEmpty())
        p.fotoUrl = c.foto;
    uno.insert(c.uid, p);
    h->addWidget(new AvataresTrabajo({c.uid}, uno, 26, 1, TaColor::superficie(), QString(), fila), 0, Qt::AlignTop);
    auto *burbuja = new QWidget(fila);
    burbuja->setObjectName(QStringLiteral("burbujaComentario"));
    // A plain QWidget does not fill its background by default; with this on, it paints the
    // palette's Window colour set below.
    burbuja->setAutoFillBackground(true);
    QPalette pal = burbuja->palette();
    pal.setColor(QPalette::Window, TaColor::superficie2().actual());
    burbuja->setPalette(pal);
    auto *v = new QVBoxLayout(burbuja);
    v->setContentsMargins(10, 6, 10, 8);
    v->setSpacing(2);
    auto *cab = new QHBoxLayout;
    auto *nombre = taEtiqueta(autor, TaEstilo::nota, TaColor::textoBadge(colorPersonaTrabajo(c.uid)), burbuja);
    QFont f = nombre->font();
    f.setWeight(QFont::DemiBold);
    nombre->setFont(f);
    cab->addWidget(nombre);
    if (c.ts)
        cab->addWidget(taEtiqueta(fechaUI(*c.ts, true), TaEstilo::nota, TaColor::etiqueta3(), burbuja));
    cab->addStretch(1);
    v->addLayout(cab);
    auto *texto = new TextoDetalle(acotado(c.texto, 4000), taFuente(TaEstilo::cuerpo), TaColor::etiqueta(), false, burbuja);
    texto->setObjectName(QStringLiteral("textoComentario"));
    v->addWidget(texto);
    h->addWidget(burbuja, 1);
    fila->setContextMenuPolicy(Qt::CustomContextMenu);
    // With NoContextMenu, Qt passes the request on to the parent, so a right click on the bubble
    // or its text reaches the row's menu, with a position in the row's coordinates.
    burbuja->setContextMenuPolicy(Qt::NoContextMenu);
    texto->setContextMenuPolicy(Qt::NoContextMenu);
    // c is captured by value: the parameter refers to an item of grupoComentarios' temporary list.
    connect(fila, &QWidget::customContextMenuRequested, this, [this, fila, c](const QPoint &pos) {
        QMenu m;
        const QColor tinta = palette().color(QPalette::WindowText);
        connect(m.addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar")), &QAction::triggered, this, [c] {
            QClipboard *cb = QApplication::clipboard();
            cb->clear();
            // The whole text is copied, even where the bubble was given the shortened one.
            cb->setText(c.texto);
        });
        // Only the author gets "Eliminar". The first test keeps an unknown user, whose uid is
        // empty, from matching a comment that has an empty uid as well.
        if (!m_e.miUid.isEmpty() && c.uid == m_e.miUid)
            connect(m.addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Eliminar")),
                    &QAction::triggered, this, [this, c] {
                        confirmar(QStringLiteral("¿Eliminar este comentario?"), QString(), QStringLiteral("Eliminar"), true, [this, c] {
                            if (m_e.store)
                                m_e.store->borrarComentario(m_tarea, c);
                        });
                    });
        m.exec(fila->mapToGlobal(pos));
    });
    return fila;
}

void DetalleTareaView::enviarComentario()
{
    const QString texto = m_campoComentario->toPlainText().trimmed();
    if (texto.isEmpty())
        return;
    const auto it = m_e.dir.constFind(m_e.miUid);
    // The photo goes along with the comment; with no directory entry or no photo in it, an empty
    // string is sent, and comentario() then falls back to the directory.
    const QString foto = it != m_e.dir.cend() && it->fotoUrl ? *it->fotoUrl : QString();
    if (m_e.store)
        m_e.store->comentar(m_tarea, texto.left(8000), {}, m_e.miUid, m_e.miNombre, foto);
    // Emptying the field fires textChanged, which also turns the send button off.
    m_campoComentario->clear();
}

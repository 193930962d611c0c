/*
 * Builds the whole page for one record inside the constructor, from the top section down, and
 * keeps its own copy of the inputs. Two helpers do the repeated work: seccion() opens a block and
 * points the caller's layout pointer at it, and fila() adds a label and value there. Both also
 * append to m_textos, so that list follows the order of the calls. User actions leave through the
 * stored callbacks, and the page shows the state it was built with until the caller builds
 * another. The one later change is the name of the source chat, read asynchronously and remembered
 * in a cache shared by all views.
 */
#include "company/memoria/vistas/DetalleRegistroView.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/AdjuntoEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/comun/vistas/PaginaDesplazableEmp.h"
#include "company/comun/vistas/PartesDetalleEmp.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/memoria/vistas/ActividadRegistro.h"
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "model/chats/Chat.h"
#include "model/mensajes/MessageStore.h"
#include "platform/cliente/References.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaEtiqueta.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"
#include "work/TareasStore.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The chats' names as their readers last read them, by "company/chat/reader": a record shown
// again names its chat at once, then as read anew.
QHash<QString, QString> &nombresDeChatLeidos()
{
    // Created on the first call and shared by every view until the process ends. It has no lock,
    // which holds only while callers stay on the GUI thread.
    static QHash<QString, QString> leidos;
    return leidos;
}

// A titled group of rows, collapsed at first.
QWidget *plegable(const QString &titulo, const QList<QWidget *> &filas, QWidget *padre)
{
    auto *grupo = new PlegableEmp(titulo, 18, padre);
    for (QWidget *f : filas)
        grupo->agregar(f);
    return grupo;
}

// A link as a borderless button that takes the width it is given and no more: its address cut in
// the middle to fit (the whole of it in its tooltip), so a long one never widens the column.
class BotonEnlaceRecortado : public QPushButton {
public:
    // With the Ignored policy the layout disregards the hinted width and hands out whatever room
    // there is. The text is cut once here and again on each resize, when the real width is known.
    BotonEnlaceRecortado(const QString &enlace, QWidget *parent) : QPushButton(parent), m_enlace(enlace)
    {
        setToolTip(enlace);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        recortar();
    }
    QString enlace() const { return m_enlace; }
    QSize sizeHint() const override
    {
        // The base hint is measured on the text as currently cut, so its width varies with the
        // last resize; the full address plus 24 pixels is its upper bound.
        const QSize h = QPushButton::sizeHint();
        return {std::min(h.width(), fontMetrics().horizontalAdvance(m_enlace) + 24), h.height()};
    }
    // QPushButton's own minimum follows its text, which would keep the column from shrinking below
    // the current cut. A fixed 48 pixels breaks that link.
    QSize minimumSizeHint() const override { return {48, QPushButton::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QPushButton::resizeEvent(e);
        // Runs after the base handler, when width() already holds the new size.
        recortar();
    }

private:
    // Cuts from m_enlace, never from the text on show, so widening the button brings characters
    // back. At a width of 216 the text gets 200 pixels; at 10 the subtraction gives -6 and is
    // raised to 0.
    void recortar() { setText(fontMetrics().elidedText(m_enlace, Qt::ElideMiddle, std::max(0, width() - 16))); }
    QString m_enlace;
};
} // namespace

// The queue, the database, the activity store and the directory belong to the caller: the view
// deletes none of them. A null queue is allowed and changes which sections appear. Either callback
// may be empty as far as this class's own calls go, since m_onEstado is tested before each use.
DetalleRegistroView::DetalleRegistroView(Entradas e, db::Database &db, ActividadEmpStore &actividad, ColaAdjuntosEmp *cola,
                                         std::function<void(const QString &)> onEstado,
                                         std::function<void(const AdjuntoTarea &)> onQuitarAdjunto, QWidget *parent)
    : QWidget(parent), m_e(std::move(e)), m_cola(cola), m_onEstado(std::move(onEstado)),
      m_onQuitar(std::move(onQuitarAdjunto))
{
    // Refers to the member, not to the parameter e, whose contents were moved away in the
    // initializer list.
    const RegistroMemoria &r = m_e.registro;
    const bool compromiso = r.tipo == RegistroMemoria::Tipo::compromiso;
    // A caller can pin the day through Entradas::hoy; an unset QDate is invalid and falls back to
    // the system date. The same day serves the state chip and the overdue test, so the two can't
    // disagree around midnight.
    const QDate hoy = m_e.hoy.isValid() ? m_e.hoy : QDate::currentDate();
    setObjectName(QStringLiteral("emp.mem.detalle"));
    auto *fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = scrollDetalleEmp(this);
    QVBoxLayout *v = paginaDesplazableEmp(scroll, {20, 16, 20, 20}, 16);
    QWidget *lienzo = v->parentWidget();

    // Header.
    m_cabecera = new CabeceraDetalleEmp(v->spacing(), lienzo);
    const QString tipo = compromiso ? QStringLiteral("Compromiso") : QStringLiteral("Decisión");
    m_cabecera->agregarChip(tipo, TextosMemoria::colorTipo(r.tipo), compromiso ? QStringLiteral("hand.raised.fill") : QStringLiteral("flag.fill"));
    // The state to show is worked out from the record and the day, while the picker and the button
    // below work with the stored r.estado.
    const QString estado = TextosMemoria::estadoMostrado(r, hoy);
    if (compromiso)
        m_cabecera->agregarChip(estado, TextosMemoria::colorEstadoCompromiso(estado), std::nullopt);
    m_cabecera->colocarTitulo(r.titulo, TaEstilo::titulo2);
    v->addWidget(m_cabecera);

    // Points at the body of the section opened last. Each seccion() call redirects it, so a row
    // lands in whichever section was opened before it; it must not be used before the first such
    // call.
    QVBoxLayout *c = nullptr;
    if (compromiso) {
        v->addWidget(seccion(QStringLiteral("Seguimiento"), c));
        if (m_e.puedoCompletar) {
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(QStringLiteral("Estado"), lienzo));
            m_estado = new QComboBox(lienzo);
            m_estado->setObjectName(QStringLiteral("emp.mem.detalle.estado"));
            m_estado->setAccessibleName(QStringLiteral("Estado"));
            m_estado->addItems({QStringLiteral("Pendiente"), QStringLiteral("Cumplido"), QStringLiteral("Cancelado")});
            m_estado->setCurrentIndex(m_estado->findText(r.estado));
            h->addWidget(m_estado);
            h->addStretch(1);
            c->addLayout(h);
            // activated fires only when the user picks an item, not on setCurrentIndex, so putting
            // the stored state back inside the handler doesn't call it again. The choice is read
            // by its index i first, because the current item is about to change.
            connect(m_estado, &QComboBox::activated, this, [this](int i) {
                const QString s = m_estado->itemText(i);
                // The picker keeps showing the stored state until the store says otherwise.
                m_estado->setCurrentIndex(m_estado->findText(m_e.registro.estado));
                if (m_onEstado && s != m_e.registro.estado)
                    m_onEstado(s);
            });
            // Tested on the stored state, so a cancelled commitment still gets the button. Because
            // the button exists only in this case, its handler needs no comparison with the
            // current state.
            if (r.estado != QLatin1String("Cumplido")) {
                m_cumplido = new QPushButton(TaIconos::icono(QStringLiteral("checkmark.seal.fill"), Qt::white, 16),
                                             QStringLiteral("Marcar como cumplido"), lienzo);
                m_cumplido->setObjectName(QStringLiteral("emp.mem.detalle.cumplido"));
                m_cumplido->setMinimumWidth(120);
                const QColor verde = taProfundizaParaBlanco(TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), 4.5).actual();
                m_cumplido->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 12px; }")
                                              .arg(verde.name()));
                auto *hb = new QHBoxLayout;
                hb->addWidget(m_cumplido);
                hb->addStretch(1);
                c->addLayout(hb);
                connect(m_cumplido, &QPushButton::clicked, this, [this] {
                    if (m_onEstado)
                        m_onEstado(QStringLiteral("Cumplido"));
                });
            }
        } else {
            fila(c, QStringLiteral("Estado"), estado);
            m_avisoSolo = textoDetalleEmp(TextosMemoria::soloResponsable(m_e.nombreResponsable), TaEstilo::leyenda1, lienzo, TaColor::etiqueta2());
            c->addWidget(m_avisoSolo);
        }
        // Kept so that the color can be changed below. For a decision this block is skipped and
        // fechaLimite() returns null.
        m_vence = fila(c, QStringLiteral("Fecha límite"), r.venceTs ? TextosMemoria::fechaDia(*r.venceTs) : QStringLiteral("Sin fecha"));
        if (r.vencido(hoy))
            taEstilo(m_vence, TaEstilo::cuerpo, TaColor::rojo());
        if (r.completadoTs)
            fila(c, QStringLiteral("Cumplido el"), TextosMemoria::fechaHora(*r.completadoTs));
        if (r.recordatorios.isEmpty()) {
            fila(c, QStringLiteral("Recordatorios"), QStringLiteral("Ninguno"));
        } else {
            QList<QWidget *> filas;
            // Each with the symbol of its kind before its text.
            for (const RecordatorioEmp &rec : r.recordatorios) {
                auto *fila = new TaEtiqueta(rec.icono(), rec.texto());
                fila->setFont(taFuente(TaEstilo::cuerpo));
                filas.append(fila);
            }
            const QString t = QStringLiteral("Recordatorios (") + QString::number(r.recordatorios.size()) + QLatin1Char(')');
            c->addWidget(plegable(t, filas, lienzo));
            // Has to come after plegable(): the rows are created without a parent, and only once
            // the group has taken them in do parentWidget() and its layout exist.
            for (QWidget *f : filas)   // at the group's leading edge, as wide as they are
                f->parentWidget()->layout()->setAlignment(f, Qt::AlignLeft);
            // Only the heading is recorded, such as "Recordatorios (2)", not the text of the rows
            // inside.
            m_textos.append(t);
        }
    }

    v->addWidget(seccion(QStringLiteral("Personas"), c));
    const QString etResp = compromiso ? QStringLiteral("Responsables") : QStringLiteral("Quién decidió");
    // Lays out one role. With people it makes a collapsed group headed by the count, as in
    // "Observadores (3)"; with none it makes a plain row with siNadie. A null siNadie, as opposed
    // to an empty string, drops the role altogether, which is how the participants vanish when
    // there are none.
    const auto grupo = [&](const QString &et, const QList<MiembroDirectorioEmp> &gente, const QString &siNadie) {
        if (gente.isEmpty()) {
            if (!siNadie.isNull())
                fila(c, et, siNadie);
            return;
        }
        QList<QWidget *> filas;
        for (const MiembroDirectorioEmp &m : gente)
            filas.append(new FilaPersonaMini(m, QString()));
        const QString t = et + QStringLiteral(" (") + QString::number(gente.size()) + QLatin1Char(')');
        c->addWidget(plegable(t, filas, lienzo));
        m_textos.append(t);
    };
    // If the list is empty but a responsible person's name was supplied, that name becomes the
    // plain row; "Sin asignar" needs both to be missing.
    grupo(etResp, m_e.responsables, m_e.nombreResponsable.isEmpty() ? QStringLiteral("Sin asignar") : m_e.nombreResponsable);
    grupo(QStringLiteral("Observadores"), m_e.observadores, QStringLiteral("Ninguno"));
    grupo(QStringLiteral("Participantes"), m_e.participantes, QString());
    fila(c, QStringLiteral("Creado por"), m_e.nombreCreador.isEmpty() ? QStringLiteral("—") : m_e.nombreCreador);

    if (!compromiso && !r.justificacion.isEmpty()) {
        v->addWidget(seccion(QStringLiteral("Justificación"), c));
        auto *j = textoDetalleEmp(r.justificacion, TaEstilo::cuerpo, lienzo);
        j->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->addWidget(j);
    }
    if (!r.evidencia.isEmpty()) {
        v->addWidget(seccion(QStringLiteral("Evidencia"), c));
        // Only the prefix is compared, in lower case: a value starting with "HTTPS" becomes a
        // button, while one starting with "www" is shown as selectable text.
        if (r.evidencia.toLower().startsWith(QLatin1String("http"))) {
            auto *b = new BotonEnlaceRecortado(r.evidencia, lienzo);
            b->setObjectName(QStringLiteral("emp.mem.detalle.evidencia"));
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; }").arg(TaColor::marca().actual().name()));
            // The address is copied from the record because the button's text may be cut in the
            // middle and could not be opened.
            connect(b, &QPushButton::clicked, this, [url = r.evidencia] { FilaAdjuntoEmp::abrirEvidencia(url); });
            c->addWidget(b);
        } else {
            auto *t = textoDetalleEmp(r.evidencia, TaEstilo::cuerpo, lienzo);
            t->setTextInteractionFlags(Qt::TextSelectableByMouse);
            c->addWidget(t);
        }
        m_textos.append(QStringLiteral("Evidencia: ") + r.evidencia);
    }

    // With a queue the section appears even for a record without attachments, so that one can be
    // added. Without a queue it appears only if there is something to list; otherwise adjuntos()
    // stays null.
    if (m_cola || !r.adjuntos.isEmpty()) {
        v->addWidget(seccion(QStringLiteral("Adjuntos"), c));
        m_seccionAdjuntos = new AdjuntosRegistroEmp(r.adjuntos, m_e.empresaId, m_cola, m_onQuitar, lienzo);
        c->addWidget(m_seccionAdjuntos);
        for (const AdjuntoTarea &a : r.adjuntos)
            m_textos.append(QStringLiteral("Adjunto: ") + AdjuntosRegistroEmp::rotulo(a));
    }

    v->addWidget(seccion(QStringLiteral("Origen"), c));
    // A record made in a chat stores the chat's name as its author read it (a direct chat is the
    // other one's name): it shows as the reader's chat list names it, once read.
    const QString clave = m_e.empresaId + QLatin1Char('/') + r.chatId + QLatin1Char('/') + m_e.miUid;
    const QString guardado = r.origen.isEmpty() ? QStringLiteral("App") : r.origen;
    // Taken just before fila() appends, so it is the index of the row about to be added: with 12
    // entries present, the row becomes entry 12. Later code only appends or overwrites in place,
    // so the index stays valid.
    m_indiceOrigen = m_textos.size();
    m_origen = fila(c, QStringLiteral("Registrado desde"),
                    r.chatId.isEmpty() ? guardado : nombresDeChatLeidos().value(clave, guardado));
    // Called even when the cache had a name, so a renamed chat is picked up. It must follow the
    // creation of m_origen and the index, both of which the answer writes through.
    if (!r.chatId.isEmpty())
        nombrarOrigen(db, clave);
    if (r.ts)
        fila(c, QStringLiteral("Fecha"), TextosMemoria::fechaHora(*r.ts));
    if (!r.chatId.isEmpty()) {
        fila(c, QStringLiteral("Origen"), QStringLiteral("Nació en una conversación"));
        c->addWidget(textoDetalleEmp(QStringLiteral("Ábrela desde Chats para ver el contexto completo."), TaEstilo::leyenda2,
                           lienzo, TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70))));
    }

    v->addWidget(seccion(QStringLiteral("Actividad"), c));
    const QString ruta = QStringLiteral("empresas/") + m_e.empresaId + QLatin1Char('/') + r.coleccion() + QLatin1Char('/') + r.docId;
    m_comentar = new ComentarActividadEmp(db, ruta, m_e.miUid, m_e.miNombre, r.entidad(), r.titulo,
                                          r.participantesDeRegistro({m_e.miUid}), lienzo);
    c->addWidget(m_comentar);
    actividad.start(ruta);
    // Copied to a local so that the row factory captures the pointer itself and not the view. The
    // directory may be null and must outlive the list, which can call the factory later.
    const DirectorioEmpresaStore *directorio = m_e.directorio;
    m_filasActividad = new FilasActividadEmp(actividad, [directorio](const ActividadEmp &a, QWidget *padre) {
        auto *fila = new FilaActividadEmp(a, directorio, padre);
        return std::pair<QWidget *, QString>(fila, fila->texto());
    }, lienzo);
    c->addWidget(m_filasActividad);
    // Takes up the spare height, so the sections of a short record stay together at the top.
    v->addStretch(1);
    // Done once the page has its layout and contents; the scroll area takes ownership of the page.
    scroll->setWidget(lienzo);
    fuera->addWidget(scroll);
}

DetalleRegistroView::~DetalleRegistroView() = default;

// Returns a block that is not yet on the page: the caller adds it to the column, which also gives
// it its new parent. The title is shown in capitals but recorded as written, after "# ", so in
// m_textos a heading can be told from a row.
QWidget *DetalleRegistroView::seccion(const QString &titulo, QVBoxLayout *&cuerpo)
{
    auto *s = new QWidget(this);
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *t = new QLabel(titulo.toUpper(), s);
    taEstilo(t, TaEstilo::seccion, TaColor::etiqueta2());
    v->addWidget(t);
    cuerpo = v;
    m_textos.append(QStringLiteral("# ") + titulo);
    return s;
}

// Starts one read of the chat and returns at once. Whenever it gives up, whether on an invalid
// reference, a failed read, a missing chat or a direct chat without this reader, the label keeps
// what the constructor put there: the cached name if there was one, else the stored one.
void DetalleRegistroView::nombrarOrigen(db::Database &db, const QString &clave)
{
    const db::DocumentReference chat = MessageStore::refChat(db, m_e.empresaId, m_e.registro.chatId);
    if (!chat.valid())
        return;
    // Raised before the read starts, so that an answer arriving at once still leaves it lowered.
    m_origenPendiente = true;
    // The view may be closed while the read is under way. QPointer turns null when the widget is
    // destroyed, and the answer is then dropped.
    QPointer<DetalleRegistroView> yo(this);
    chat.get().then([yo, clave](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo)
            return;
        yo->m_origenPendiente = false;
        // Not readable, or gone: the stored name stays.
        if (!r.ok() || !r->exists())
            return;
        const Chat c = Chat::mapear(yo->m_e.registro.chatId, r->data(), yo->m_e.miUid);
        // A direct chat the reader is not in has no side of his: its stored name stays.
        if (c.esDirecto && !c.miembros.contains(yo->m_e.miUid))
            return;
        const QString nombre = c.tituloVisible(yo->m_e.directorio ? yo->m_e.directorio->directorioChats() : nullptr);
        QHash<QString, QString> &leidos = nombresDeChatLeidos();
        // Bounds the cache at 500 names. QHash keeps no order of age, so the whole of it is
        // emptied; the cost is that chats show their stored name until they are read again.
        if (leidos.size() >= 500)
            leidos.clear();
        leidos.insert(clave, nombre);
        yo->m_origen->setText(nombre);
        // Replaces the recorded row along with the label, so textos() keeps matching the screen.
        yo->m_textos[yo->m_indiceOrigen] = QStringLiteral("Registrado desde: ") + nombre;
    });
}

// Returns the value's label so that the caller can restyle it, as with an overdue date, or rewrite
// it, as with the chat's name. A later change to the label does not reach m_textos by itself.
QLabel *DetalleRegistroView::fila(QVBoxLayout *cuerpo, const QString &etiqueta, const QString &valor)
{
    auto *h = new QHBoxLayout;
    auto *et = new QLabel(etiqueta, this);
    taEstilo(et, TaEstilo::cuerpo, TaColor::etiqueta2());
    h->addWidget(et);
    auto *va = textoDetalleEmp(valor, TaEstilo::cuerpo, this);
    va->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives the value all the width the label leaves, which places its
    // right-aligned text at the edge of the column.
    h->addWidget(va, 1);
    cuerpo->addLayout(h);
    m_textos.append(etiqueta + QStringLiteral(": ") + valor);
    return va;
}

QStringList DetalleRegistroView::chips() const { return m_cabecera->chips(); }

QLabel *DetalleRegistroView::titulo() const { return m_cabecera->titulo(); }

QStringList DetalleRegistroView::textos() const { return m_textos; }

// Activity rows are not part of m_textos: they are asked of the list on each call.
QStringList DetalleRegistroView::textosActividad() const { return m_filasActividad->textos(); }

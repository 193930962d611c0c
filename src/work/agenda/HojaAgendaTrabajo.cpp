/*
 * Builds the agenda sheet: a dialog that turns a snapshot of events into flat list rows, paints
 * them through a delegate and reports clicks through callbacks. Data enters through fijar(), which
 * stores the snapshot and calls refrescar(); that picks the page to show (loading, error, empty or
 * list) and, for the list, rebuilds the rows from the memoised split. The delegate caches card
 * layouts and heights by row number, so its caches are dropped whenever the rows or the width
 * change. The viewport's mouse events come through eventFilter(), which uses the same layouts as
 * painting. The factory at the end ties a sheet to the model, refilling it on each change and
 * sending answers to the store.
 */
#include "work/agenda/HojaAgendaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/controles/TaValorAnimado.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Taken from both sides of the list's width to get the card's width, and the left offset of each
// card inside its row.
constexpr double kMargen = 16;          // the body's margin
constexpr double kEntreFilas = 6.08;    // between a section's items
constexpr double kEntreSecciones = 12.16;
constexpr int kAltoEncabezado = 24;
constexpr int kAltoVerMas = 26;

} // namespace

// The list's rows: the notice, a section header, an event card or the show-more link.
struct FilaAgenda {
    // The kind decides which of the other fields are read: `datos` only for an event; `icono`,
    // `color` and `conteo` only for a section header.
    enum Tipo { aviso, seccion, evento, verMas } tipo = evento;
    QString texto;   // aviso: the notice; seccion: the title; verMas: the label
    QString icono;
    TaColor color = TaColor::marca();
    // How many events the section shows, not how many it has: a folded section of 20 with 5 on
    // view carries 5.
    int conteo = 0;
    DatosFilaEvento datos;
    // Set on an event that closes its section, so that its row ends in the wide gap. When a
    // show-more link follows, the link's row carries that gap instead.
    bool ultimaDeSeccion = false;
};

class ModeloFilasAgenda : public ModeloFilasHoja<FilaAgenda> {
public:
    using ModeloFilasHoja::ModeloFilasHoja;

protected:
    QVariant dato(const Fila &f, int rol) const override
    {
        // The cards are drawn by hand, so this text is what the model offers for a row to
        // accessibility and to anything else that asks for its text.
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return f.tipo == Fila::evento ? f.datos.evento.titulo : f.texto;
        return {};
    }
};

// Paints the rows and lays the cards out at the list's width (one layout per row and width).
class DelegadoAgenda : public QStyledItemDelegate {
public:
    // Keeps a reference to the model, not a copy, so the model must outlive every call to the
    // delegate.
    DelegadoAgenda(const ModeloFilasAgenda &m, QObject *parent) : QStyledItemDelegate(parent), m_modelo(m) {}

    void setAncho(int ancho)
    {
        // The caches hold results for one width only and are not keyed by it, so a new width drops
        // them all; the same width keeps them.
        if (ancho != m_ancho) {
            m_ancho = ancho;
            olvidar();
        }
    }
    // Must also run when the rows are replaced: the keys are row numbers, and row 3 of the new
    // list would otherwise get the layout of the old row 3.
    void olvidar()
    {
        m_disposiciones.clear();
        m_altos.clear();
    }
    // The event cards laid out now (those painted, pointed at or asked for).
    int dispuestas() const { return int(m_disposiciones.size()); }
    // Rows fading in (and sliding down into place) at `avance` (0 to 1).
    void setApareciendo(QSet<int> filas, double avance)
    {
        m_apareciendo = std::move(filas);
        m_avance = avance;
    }
    void setAvance(double avance)
    {
        // The rows are forgotten once the fade ends, so later paints take the plain path.
        m_avance = avance;
        if (avance >= 1)
            m_apareciendo.clear();
    }
    void setResaltado(const QString &eventoId) { m_resaltado = eventoId; }
    void setEncima(int fila, const QString &valor)
    {
        m_filaEncima = fila;
        m_valorEncima = valor;
    }
    // The floor of 200 wins on a narrow list: 600 gives 568, while 220 gives 200 rather than 188.
    double anchoTarjeta() const { return std::max(200.0, m_ancho - 2 * kMargen); }
    // A card is laid out when it is painted, pointed at or asked for; until then its row answers
    // the card's height alone (altoFilaEvento), so a list of hundreds lays out what shows. Should
    // the layout find another height, the row is measured again.
    const DisposicionFilaEvento &disposicion(int fila) const
    {
        // The reference returned points into the cache. Laying out another row or calling
        // olvidar() can invalidate it, so it is for immediate use.
        auto it = m_disposiciones.find(fila);
        if (it == m_disposiciones.end()) {
            it = m_disposiciones.insert(fila, disponerFilaEvento(m_modelo.fila(fila).datos, anchoTarjeta()));
            // The layout is already stored at this point, so whoever measures the row again after
            // the signal gets the new height from alto(). The const_cast is there because painting
            // is const and the signal is not.
            if (const auto a = m_altos.constFind(fila); a != m_altos.constEnd() && *a != it->alto) {
                m_altos.remove(fila);
                emit const_cast<DelegadoAgenda *>(this)->sizeHintChanged(m_modelo.index(fila));
            }
        }
        return *it;
    }
    double alto(int fila) const
    {
        // A real layout wins over the measured height; the height alone is worked out, and kept,
        // only for a row that has no layout yet.
        if (const auto it = m_disposiciones.constFind(fila); it != m_disposiciones.constEnd())
            return it->alto;
        auto a = m_altos.find(fila);
        if (a == m_altos.end())
            a = m_altos.insert(fila, altoFilaEvento(m_modelo.fila(fila).datos, anchoTarjeta()));
        return *a;
    }
    // The gap belongs to the row and lies below the card, which starts at the row's top. That is
    // why the row's height is the card's plus this.
    static double hueco(const ModeloFilasAgenda::Fila &f) { return f.ultimaDeSeccion ? kEntreSecciones : kEntreFilas; }
    // The card's top-left corner inside its row.
    static QPointF origenTarjeta(const QRect &fila) { return QPointF(fila.left() + kMargen, fila.top()); }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const ModeloFilasAgenda::Fila &f = m_modelo.fila(i.row());
        switch (f.tipo) {
        case ModeloFilasAgenda::Fila::seccion:
            // The gap is cut to whole points: 24 + 6 = 30.
            return {m_ancho, kAltoEncabezado + int(kEntreFilas)};
        case ModeloFilasAgenda::Fila::verMas:
            return {m_ancho, kAltoVerMas + int(kEntreSecciones)};
        case ModeloFilasAgenda::Fila::aviso: {
            // The text is measured in a narrower column than the one paint() wraps it in. At 600
            // the card is 568, measured at 453 and painted at about 521, so the height found
            // leaves room for the painted lines. Changing one of the two widths means checking the
            // other.
            const QFontMetrics fm(taFuente(TaEstilo::cuerpo));
            const int h = fm.boundingRect(QRect(0, 0, int(anchoTarjeta() - 2 * 9.12 - 96), 10000), Qt::TextWordWrap, f.texto).height();
            // At least 28 for the text, which covers the 20-point icon beside a single line. With
            // padding and gap, the shortest notice row is 28 + 30 = 58.
            return {m_ancho, std::max(28, h) + int(2 * 9.12 + kEntreSecciones)};
        }
        case ModeloFilasAgenda::Fila::evento:
            // Rounded up so that the next row does not cut into the card or its gap: a card of 80
            // takes 87 (86.08), or 93 (92.16) at the end of its section.
            return {m_ancho, int(std::ceil(alto(i.row()) + hueco(f)))};
        }
        return {m_ancho, 20};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const ModeloFilasAgenda::Fila &f = m_modelo.fila(i.row());
        const QRect r = o.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Halfway through, a row is painted at half opacity and 3 points above its place; at 1 it
        // sits where it belongs. Only the painting moves: the row's rectangle, and so the clicks,
        // stay put.
        if (m_avance < 1 && m_apareciendo.contains(i.row())) {
            p->setOpacity(m_avance);
            p->translate(0, -6 * (1 - m_avance));
        }
        switch (f.tipo) {
        case ModeloFilasAgenda::Fila::seccion: {
            // The header's text starts 22 points in, after the 16-point box of the icon.
            const QRectF cab(r.left() + kMargen + 2, r.top(), r.width() - 2 * kMargen - 4, kAltoEncabezado);
            p->setFont(TaIconos::fuente(12, true));
            p->setPen(f.color.actual());
            p->drawText(QRectF(cab.left(), cab.top(), 16, cab.height()), Qt::AlignCenter, TaIconos::glifo(f.icono));
            taEstilo(*p, TaEstilo::seccion, f.color);
            const QString t = f.texto + QStringLiteral("  ") + QString::number(f.conteo);
            p->drawText(cab.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, t);
            break;
        }
        case ModeloFilasAgenda::Fila::verMas: {
            taEstilo(*p, TaEstilo::subencabezado, TaColor::marca());
            p->drawText(rectVerMas(r), Qt::AlignLeft | Qt::AlignVCenter, f.texto);
            break;
        }
        case ModeloFilasAgenda::Fila::aviso: {
            // The row's height includes the gap to the next section, so it is taken off here to
            // get the notice's card.
            const QRectF t(r.left() + kMargen, r.top(), anchoTarjeta(), r.height() - kEntreSecciones);
            p->setPen(QPen(TaColor::separador().actual(), 0.5));
            p->setBrush(TaColor::superficie().actual());
            // Inset by half the pen's width, so the 0.5 outline falls inside the card's rectangle.
            p->drawRoundedRect(t.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
            p->setFont(TaIconos::fuente(14, true));
            p->setPen(TaColor::rojo().actual());
            p->drawText(QRectF(t.left() + 9.12, t.top() + 9.12, 20, 20), Qt::AlignCenter,
                        TaIconos::glifo(QStringLiteral("exclamationmark.triangle.fill")));
            taEstilo(*p, TaEstilo::cuerpo, TaColor::etiqueta());
            p->drawText(t.adjusted(9.12 + 28, 9.12, -9.12, -9.12), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, f.texto);
            break;
        }
        case ModeloFilasAgenda::Fila::evento:
            // The hovered answer goes only to the row under the pointer; the other cards get an
            // empty one.
            pintarFilaEvento(*p, origenTarjeta(r), disposicion(i.row()), f.datos,
                             m_filaEncima == i.row() ? m_valorEncima : QString());
            // Painted after the card so that the outline lies on top of it. The match is by event
            // id, so it follows the event when a rebuild moves it to another row.
            if (!m_resaltado.isEmpty() && f.datos.evento.id == m_resaltado)
                pintarResalteFilaEvento(*p, origenTarjeta(r), disposicion(i.row()));
            break;
        }
        p->restore();
    }

    // Shared by painting and by the pointer test, so the link is pressed where it is drawn. The
    // width comes from a fixed label, not from the row's text, and so does not change as the list
    // folds and unfolds; it is never under 80.
    QRect rectVerMas(const QRect &fila) const
    {
        const QFontMetrics fm(taFuente(TaEstilo::subencabezado));
        return QRect(int(fila.left() + kMargen + 2), fila.top(), std::max(80, fm.horizontalAdvance(QStringLiteral("Ver menos")) + 60),
                     kAltoVerMas);
    }

private:
    const ModeloFilasAgenda &m_modelo;
    // A starting width, used until the first setAncho().
    int m_ancho = 600;
    // Mutable because sizeHint() and paint() are const and fill the caches as rows are asked for.
    mutable QHash<int, DisposicionFilaEvento> m_disposiciones;
    mutable QHash<int, double> m_altos;   // the heights of cards not laid out
    // -1 while the pointer is on no button or link.
    int m_filaEncima = -1;
    QString m_valorEncima;
    QString m_resaltado;   // the event a notice opened
    QSet<int> m_apareciendo;
    double m_avance = 1;
};

HojaAgendaTrabajo::HojaAgendaTrabajo(QWidget *parent) : QDialog(parent), m_ahora(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("hojaAgenda"));
    setWindowTitle(QStringLiteral("Agenda"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_subtitulo = QStringLiteral("0 eventos");
    m_cabecera = new CabeceraHojaTrabajo(QStringLiteral("Agenda"), m_subtitulo, QStringLiteral("calendar.badge.clock"),
                                         TaColor::marca(), this);
    v->addWidget(m_cabecera);

    m_contenido = new QStackedWidget(this);
    m_cargando = new QWidget(m_contenido);
    auto *vc = new QVBoxLayout(m_cargando);
    vc->addStretch(1);
    vc->addWidget(new TaIndicadorCarga(m_cargando), 0, Qt::AlignCenter);
    vc->addStretch(1);
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudo cargar la agenda"), {}, m_contenido);
    m_vacio = new NoDisponibleTrabajo(QStringLiteral("Sin eventos"), QStringLiteral("calendar"),
                                      QStringLiteral("Los eventos de los espacios aparecerán aquí."), m_contenido);
    // The list sits 12 points under the header, as the body's first item does.
    m_paginaLista = new QWidget(m_contenido);
    auto *vl = new QVBoxLayout(m_paginaLista);
    vl->setContentsMargins(0, 12, 0, 0);
    // Nothing else in the constructor sets m_modelo and m_delegado, and the code below uses both,
    // so this has to come before refrescar().
    m_lista = listaFilasHoja(m_paginaLista, QStringLiteral("agenda.lista"), this, m_modelo, m_delegado);
    vl->addWidget(m_lista);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {m_cargando, static_cast<QWidget *>(m_error), static_cast<QWidget *>(m_vacio), m_paginaLista})
        m_contenido->addWidget(w);
    v->addWidget(m_contenido, 1);

    // The footer: "Actividad" at the leading edge, "Cerrar" (Return) at the trailing one.
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [this] { cerrar(); }, [this] { cerrar(); }, this);
    pie->cancelar()->hide();
    auto *actividad = new QPushButton(TaIconos::icono(QStringLiteral("clock.arrow.circlepath"), TaColor::etiqueta().actual()),
                                      QStringLiteral("Actividad"), pie);
    actividad->setObjectName(QStringLiteral("agenda.actividad"));
    actividad->setToolTip(QStringLiteral("Lo que ha pasado en tus eventos"));
    // In a QDialog a focused auto-default button takes the Return key; switching that off leaves
    // Return to "Cerrar".
    actividad->setAutoDefault(false);
    connect(actividad, &QPushButton::clicked, this, [this] {
        if (onActividad)
            onActividad();
    });
    // Index 0 puts the button ahead of what the footer already holds. The cast relies on the
    // footer's layout being a QHBoxLayout.
    static_cast<QHBoxLayout *>(pie->layout())->insertWidget(0, actividad);
    v->addWidget(pie);
    taHoja(this, TaHoja::grande);
    // Starts at 1, meaning nothing is fading. Each step passes the progress to the delegate and
    // repaints the viewport, since the delegate does not repaint by itself.
    m_aparicion = new TaValorAnimado(1, this);
    connect(m_aparicion, &TaValorAnimado::cambio, this, [this](double v) {
        m_delegado->setAvance(v);
        m_lista->viewport()->update();
    });
    // Last in the constructor, because it uses the header, the pages, the delegate and the
    // animation created above.
    refrescar();
}

bool HojaAgendaTrabajo::animando() const
{
    return m_aparicion->animando();
}

HojaAgendaTrabajo::~HojaAgendaTrabajo() = default;

void HojaAgendaTrabajo::fijar(DatosAgenda datos)
{
    // The model notifies for any of its stores: the list is rebuilt (and its scroll kept) only
    // when something it shows changed.
    if (datos == m_datos)
        return;
    m_datos = std::move(datos);
    refrescar();
}

void HojaAgendaTrabajo::setAhora(const QDateTime &ahora)
{
    // The memoised split is not redone for a new time, so an event whose time has passed gets the
    // past flag but stays in its section until the revision or the user changes.
    m_ahora = ahora;
    refrescar();
}

// The result is a reference to the memo, and the next recalculation overwrites it.
const RepartoAgenda &HojaAgendaTrabajo::reparto()
{
    // The split follows the store's revision and the user; the reference time alone does not
    // move it (it is set when the sheet is shown).
    const std::pair<qint64, QString> clave{m_datos.rev, m_datos.miUid};
    if (!m_claveMemo || *m_claveMemo != clave) {
        m_memo = repartirAgenda(m_datos.eventos, m_datos.espacios, m_datos.miUid, m_ahora);
        m_claveMemo = clave;
        // Counts real recalculations, not calls.
        ++m_calculos;
    }
    return m_memo;
}

void HojaAgendaTrabajo::setVerTodosPasados(bool todos)
{
    if (todos == m_verTodos)
        return;
    // Remembers ids rather than row numbers, because the rebuild below renumbers the rows.
    QSet<QString> antes;
    for (const ModeloFilasAgenda::Fila &f : m_modelo->filas())
        if (f.tipo == ModeloFilasAgenda::Fila::evento)
            antes.insert(f.datos.evento.id);
    m_verTodos = todos;
    refrescar();
    // What the toggle brought in fades in: the past events now shown and the link's new label.
    QSet<int> nuevas;
    for (int i = 0; i < m_modelo->rowCount(); ++i) {
        const ModeloFilasAgenda::Fila &f = m_modelo->fila(i);
        if (f.tipo == ModeloFilasAgenda::Fila::verMas
            || (f.tipo == ModeloFilasAgenda::Fila::evento && !antes.contains(f.datos.evento.id)))
            nuevas.insert(i);
    }
    // This has to follow refrescar(), which clears the fading rows and sets the progress to 1.
    // Starting from 0 before the run keeps the new rows from flashing at full opacity. On folding,
    // no event is new and only the link fades in.
    m_aparicion->fijar(0);
    m_delegado->setApareciendo(std::move(nuevas), 0);
    m_aparicion->ir(1, TaMovimiento::kResaltadoMs);
}

QString HojaAgendaTrabajo::estado() const
{
    const QWidget *w = m_contenido->currentWidget();
    return w == m_cargando ? QStringLiteral("cargando")
        : w == m_error     ? QStringLiteral("error")
        : w == m_vacio     ? QStringLiteral("vacio")
                           : QStringLiteral("lista");
}

QString HojaAgendaTrabajo::subtitulo() const
{
    return m_subtitulo;
}

void HojaAgendaTrabajo::refrescar()
{
    // Taken before the page is chosen, so the subtitle is updated on every page, not just on the
    // list.
    const RepartoAgenda &r = reparto();
    m_subtitulo = subtituloAgenda(r, m_datos.eventos.size());
    m_cabecera->setSubtitulo(m_subtitulo);
    // Loading wins over everything else, even events already held. This and the next two early
    // returns leave the model with its previous rows, since only the list page rebuilds them.
    if (m_datos.cargando) {
        m_contenido->setCurrentWidget(m_cargando);
        return;
    }
    // An error takes the page only when there is nothing to show; with events in hand the list
    // stays up.
    if (m_datos.errorMsg && m_datos.eventos.isEmpty()) {
        m_error->etiquetaMensaje()->setText(*m_datos.errorMsg);
        m_contenido->setCurrentWidget(m_error);
        return;
    }
    if (m_datos.eventos.isEmpty()) {
        m_contenido->setCurrentWidget(m_vacio);
        return;
    }
    using F = ModeloFilasAgenda::Fila;
    QList<F> filas;
    if (m_datos.avisoEscritura) {
        F f;
        f.tipo = F::aviso;
        f.texto = *m_datos.avisoEscritura;
        filas.append(f);
    }
    // Adds a header, the first `mostrados` events and, if asked, the link; an empty list adds
    // nothing, not even the header. `mostrados` must not exceed the list's size, since the loop
    // indexes up to it.
    const auto seccion = [&](const QString &titulo, const QString &icono, const TaColor &color, const QList<EventoAgenda> &lista,
                             qsizetype mostrados, bool conVerMas) {
        if (lista.isEmpty())
            return;
        F cab;
        cab.tipo = F::seccion;
        cab.texto = titulo;
        cab.icono = icono;
        cab.color = color;
        cab.conteo = int(mostrados);
        filas.append(cab);
        for (qsizetype i = 0; i < mostrados; ++i) {
            const EventoAgenda &e = lista[i];
            F f;
            f.tipo = F::evento;
            f.datos.evento = e;
            // An unknown space gives an empty name, and the card then has no space chip.
            f.datos.nombreEspacio = r.nombreEspacio.value(e.espacioId);
            f.datos.creador = nombreDeUid(e.creadorUid, m_datos.dir, std::nullopt, QStringLiteral("Sin nombre"));
            f.datos.miUid = m_datos.miUid;
            f.datos.pasado = esPasadoAgenda(e, m_ahora);
            // With 3 events shown and no link, only i = 2 is marked; with a link, none is.
            f.ultimaDeSeccion = i + 1 == mostrados && !conVerMas;
            filas.append(f);
        }
        if (conVerMas) {
            F mas;
            mas.tipo = F::verMas;
            // The optional is read unchecked: `conVerMas` may be true only when this same call has
            // a value, which is how the past section works out its argument.
            mas.texto = *textoVerMasAgenda(lista.size(), m_verTodos);
            filas.append(mas);
        }
    };
    seccion(QStringLiteral("POR RESPONDER"), QStringLiteral("tray.and.arrow.down"), TaColor::marca(), r.porResponder,
            r.porResponder.size(), false);
    seccion(QStringLiteral("PRÓXIMOS"), QStringLiteral("calendar"), TaColor::verde(), r.proximos, r.proximos.size(), false);
    seccion(QStringLiteral("ANTERIORES"), QStringLiteral("clock.arrow.circlepath"), TaColor::gris(), r.pasados,
            pasadosMostradosAgenda(r.pasados.size(), m_verTodos), textoVerMasAgenda(r.pasados.size(), m_verTodos).has_value());
    // The delegate is made ready before the model gets its rows, so that sizes asked for during
    // the swap use the right width and no old entry. olvidar() is still needed, as setAncho()
    // keeps the caches when the width is unchanged.
    m_delegado->setAncho(m_lista->viewport()->width());
    m_delegado->olvidar();
    m_delegado->setEncima(-1, QString());
    m_delegado->setApareciendo({}, 1);   // new rows, new indices: nothing left fading
    m_aparicion->fijar(1);
    m_modelo->fijar(std::move(filas));
    // The page is switched first because irAlEventoPedido() does nothing unless the list is the
    // current page.
    m_contenido->setCurrentWidget(m_paginaLista);
    irAlEventoPedido();
}

void HojaAgendaTrabajo::mostrarEvento(const QString &id)
{
    // The factory repeats the same id on every model change. Without this test each change would
    // scroll the list back to the event after the user had moved away.
    if (id.isEmpty() || id == m_resaltado || id == m_pedido)
        return;
    m_pedido = id;
    irAlEventoPedido();
}

void HojaAgendaTrabajo::irAlEventoPedido()
{
    // The request stays pending while another page shows; the refrescar() that brings the list
    // back tries again.
    if (m_pedido.isEmpty() || m_contenido->currentWidget() != m_paginaLista)
        return;
    const int fila = filaDeEvento(m_pedido);
    if (fila < 0) {
        // Among the past ones the list folds: all of them shown, which comes back here. Else not
        // known yet (the store's first answer, a change on its way) or gone: the next list tries.
        const QList<EventoAgenda> &pasados = reparto().pasados;
        // Testing m_verTodos also ends the recursion: unfolding calls refrescar(), which returns
        // to this method with the flag already true.
        if (!m_verTodos && std::any_of(pasados.begin(), pasados.end(), [&](const EventoAgenda &e) { return e.id == m_pedido; }))
            setVerTodosPasados(true);
        return;
    }
    // Emptying the request as it is met means later rebuilds keep the highlight but do not scroll
    // again.
    m_resaltado = std::exchange(m_pedido, QString());
    m_delegado->setResaltado(m_resaltado);
    m_lista->scrollTo(m_modelo->index(fila), QAbstractItemView::PositionAtCenter);
    m_lista->viewport()->update();
}

// Looks only at the rows present, so a past event that is folded away gives -1 just like an
// unknown one.
int HojaAgendaTrabajo::filaDeEvento(const QString &id) const
{
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->fila(i).tipo == ModeloFilasAgenda::Fila::evento && m_modelo->fila(i).datos.evento.id == id)
            return i;
    return -1;
}

// In viewport coordinates, and empty for a row that is no event or has no buttons. Any value other
// than "si" gives the second button, and a disabled button still has its rectangle.
QRect HojaAgendaTrabajo::rectRespuesta(int fila, const QString &valor) const
{
    if (fila < 0 || fila >= m_modelo->rowCount() || m_modelo->fila(fila).tipo != ModeloFilasAgenda::Fila::evento)
        return {};
    const DisposicionFilaEvento &l = m_delegado->disposicion(fila);
    if (!l.conBotones)
        return {};
    const QPointF o = DelegadoAgenda::origenTarjeta(m_lista->visualRect(m_modelo->index(fila)));
    return (valor == QLatin1String("si") ? l.botonSi : l.botonNo).translated(o).toAlignedRect();
}

int HojaAgendaTrabajo::tarjetasDispuestas() const
{
    return m_delegado->dispuestas();
}

// Lays the card out if it was not yet. The pointer goes into the delegate's cache, so it must not
// be kept across a rebuild, a resize or another row's layout.
const DisposicionFilaEvento *HojaAgendaTrabajo::disposicionFila(int fila) const
{
    if (fila < 0 || fila >= m_modelo->rowCount() || m_modelo->fila(fila).tipo != ModeloFilasAgenda::Fila::evento)
        return nullptr;
    return &m_delegado->disposicion(fila);
}

QRect HojaAgendaTrabajo::rectVerMas() const
{
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->fila(i).tipo == ModeloFilasAgenda::Fila::verMas)
            return m_delegado->rectVerMas(m_lista->visualRect(m_modelo->index(i)));
    return {};
}

QStringList HojaAgendaTrabajo::textosFilas() const
{
    QStringList l;
    for (const ModeloFilasAgenda::Fila &f : m_modelo->filas())
        l.append(f.tipo == ModeloFilasAgenda::Fila::seccion ? f.texto + QLatin1Char(' ') + QString::number(f.conteo)
                 : f.tipo == ModeloFilasAgenda::Fila::evento ? f.datos.evento.titulo
                                                             : f.texto);
    return l;
}

bool HojaAgendaTrabajo::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_lista->viewport())
        return QDialog::eventFilter(o, e);
    // What the pointer is on: an enabled answer button, the show-more link, or nothing.
    const auto bajo = [this](const QPoint &pos) -> std::pair<int, QString> {
        // A row of -1 means nothing can be pressed there. The text may still be "mas" in that
        // case, beside the link on its row, so callers look at the row first.
        const QModelIndex i = m_lista->indexAt(pos);
        if (!i.isValid())
            return {-1, {}};
        const ModeloFilasAgenda::Fila &f = m_modelo->fila(i.row());
        if (f.tipo == ModeloFilasAgenda::Fila::verMas)
            return {m_delegado->rectVerMas(m_lista->visualRect(i)).contains(pos) ? i.row() : -1, QStringLiteral("mas")};
        if (f.tipo != ModeloFilasAgenda::Fila::evento)
            return {-1, {}};
        const QPointF origen = DelegadoAgenda::origenTarjeta(m_lista->visualRect(i));
        // The layout's areas start at the card's corner, so the row's origin is subtracted from
        // the pointer's position.
        const QString v = respuestaEnFilaEvento(m_delegado->disposicion(i.row()), QPointF(pos) - origen);
        return {v.isEmpty() ? -1 : i.row(), v};
    };
    switch (e->type()) {
    // The new width drops the cached heights, and the layout pass then asks for every size again;
    // without it the rows would keep heights measured for the old width.
    case QEvent::Resize: {
        const int ancho = m_lista->viewport()->width();
        m_delegado->setAncho(ancho);
        m_lista->doItemsLayout();
        break;
    }
    case QEvent::MouseMove: {
        const auto [fila, valor] = bajo(static_cast<QMouseEvent *>(e)->position().toPoint());
        m_lista->viewport()->setCursor(fila >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_delegado->setEncima(fila, valor);
        m_lista->viewport()->update();
        break;
    }
    case QEvent::Leave:
        // No mouse move arrives once the pointer has left, so the hover is cleared here.
        m_delegado->setEncima(-1, QString());
        m_lista->viewport()->unsetCursor();
        m_lista->viewport()->update();
        break;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::LeftButton)
            break;
        // The target is worked out again on release rather than taken from the last hover, whose
        // row a rebuild resets.
        const auto [fila, valor] = bajo(me->position().toPoint());
        if (fila < 0)
            break;
        if (valor == QLatin1String("mas")) {
            setVerTodosPasados(!m_verTodos);
            return true;
        }
        // The sheet changes nothing on the card itself: it hands over the event and "si" or "no",
        // and the new state comes back through fijar(). The release is consumed even with no
        // handler set.
        if (onResponder)
            onResponder(m_modelo->fila(fila).datos.evento, valor);
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

void HojaAgendaTrabajo::showEvent(QShowEvent *e)
{
    // Each showing takes the current time as the reference of the rows' past flag (the split
    // itself follows the store's revision).
    m_ahora = QDateTime::currentDateTime();
    QDialog::showEvent(e);
    // refrescar() returns before setting the width on the loading, error and empty pages, so it is
    // set here for all of them.
    m_delegado->setAncho(m_lista->viewport()->width());
    refrescar();
}

// QDialog calls this for Escape and when its window is closed, so those ways out also reach
// onCerrar.
void HojaAgendaTrabajo::reject()
{
    cerrar();
}

void HojaAgendaTrabajo::cerrar()
{
    // With a handler set, closing is left to it. Otherwise the base class's reject() is named
    // outright, since the override would call back here without end.
    if (onCerrar)
        onCerrar();
    else
        QDialog::reject();
}

HojaAgendaTrabajo *hojaAgendaTrabajo(TrabajoModelo &m, QWidget *padre)
{
    auto *h = new HojaAgendaTrabajo(padre);
    taHojaDeVentana(h);
    // The callbacks live as long as the sheet, which may outlast the model; each one tests this
    // pointer before using it.
    QPointer<TrabajoModelo> modelo(&m);
    const auto llenar = [h, modelo] {
        if (!modelo)
            return;
        AgendaEventosStore &a = modelo->agenda();
        DatosAgenda d;
        d.eventos = a.eventos();
        d.rev = a.revision();
        d.cargando = a.cargando();
        d.errorMsg = a.errorMsg();
        d.avisoEscritura = a.avisoEscritura();
        d.espacios = modelo->espacios().espacios();
        d.dir = modelo->dir().personas();
        d.miUid = modelo->miUid();
        d.empresaId = modelo->empresaId();
        // The data goes in before the event is asked for, so the search runs on the current list.
        h->fijar(std::move(d));
        // The event a notice opened the agenda at (the sheet may be open already).
        if (const std::optional<HojaTrabajo> &hoja = modelo->hoja(); hoja && hoja->tipo == HojaTrabajo::Tipo::agenda)
            h->mostrarEvento(hoja->ref);
    };
    // Fills the sheet at once rather than at the next change. The connection below has the sheet
    // as its context, so it ends when the sheet is destroyed.
    llenar();
    QObject::connect(&m, &TrabajoModelo::cambio, h, llenar);
    h->onResponder = [modelo](const EventoAgenda &e, const QString &valor) {
        if (modelo)
            modelo->agenda().responder(e, valor, modelo->miUid(), modelo->nombreParaGuardar());
    };
    h->onActividad = [h, modelo] {
        if (!modelo)
            return;
        HojaRegistroTrabajo::Entradas in;
        in.modo = ModoActividad::eventos;
        in.miUid = modelo->miUid();
        in.empresaId = modelo->empresaId();
        // Called later, while the activity sheet is up, so the model is tested again rather than
        // relying on the test above.
        in.nombreDe = [modelo](const QString &uid) {
            return modelo ? nombreDeUid(uid, modelo->dir().personas(), std::nullopt, QString()) : QString();
        };
        auto *r = new HojaRegistroTrabajo(modelo->db(), std::move(in), h);
        // The activity sheet is a child of this one and is deleted as it closes, so each press
        // opens a new one and none pile up.
        r->setAttribute(Qt::WA_DeleteOnClose);
        r->open();
    };
    return h;
}

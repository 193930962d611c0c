/*
 * Feeds, draws and filters a list of people whose rows can be switched in and out. The widget
 * hands the directory or a fixed candidate list to the model, which keeps the eligible people with
 * lower-cased copies of their texts, and a list of row indices that the search recomputes on its
 * own. Clicks and Return reach the model as row numbers, are turned into uids there, and come back
 * as a selection signal. The painter reads nothing but model roles, so it can serve other models
 * too. After a reload, a search or a change of placeholder texts, the widget decides again between
 * list and placeholder.
 */
#include "kit/SelectorGente.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaBusquedaLista.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives the first character in upper case, "ñandú" giving "Ñ", and an empty string for an empty
// name.
QString primeraMayuscula(const QString &nombre)
{
    if (nombre.isEmpty())
        return {};
    // A character outside the 16-bit range takes two QChars; taking one would leave half a
    // surrogate pair, which cannot be drawn.
    const qsizetype n = nombre.at(0).isHighSurrogate() && nombre.size() > 1 ? 2 : 1;
    return nombre.left(n).toUpper();
}

} // namespace

// --- Model ---

ModeloGente::ModeloGente(ReglasGente reglas, QObject *parent) : QAbstractListModel(parent), m_reglas(reglas) {}

// Rebuilds the people and applies the stored search again, so a directory update does not undo the
// filter. The selection is left alone: a chosen uid that is no longer listed stays in
// `m_seleccion`.
void ModeloGente::fijarPersonas(const QHash<QString, Persona> &directorio,
                                const std::optional<QList<Persona>> &candidatos, const QSet<QString> &excluir)
{
    QList<Persona> gente;
    if (candidatos) {
        gente = *candidatos;
    } else {
        gente.reserve(directorio.size());
        for (auto it = directorio.cbegin(); it != directorio.cend(); ++it) {
            Persona p = it.value();
            // The hash key is the uid, so it fills in for a person stored without one; the sort by
            // id, the exclusion and the selection all depend on it. Candidates get no such
            // completion.
            if (p.id.isEmpty())
                p.id = it.key();
            gente << p;
        }
        // Sort keys made once: thousands of people sort in a few milliseconds. Equal names keep
        // the uid order, so the list does not shuffle between snapshots.
        std::sort(gente.begin(), gente.end(), [](const Persona &a, const Persona &b) { return a.id < b.id; });
        QCollator orden;
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        // Each key travels with its person's position, so the sort moves small pairs and the
        // Persona objects are copied just once, into `ordenada`.
        QList<std::pair<QCollatorSortKey, qsizetype>> claves;
        claves.reserve(gente.size());
        for (qsizetype i = 0; i < gente.size(); ++i)
            claves.append({orden.sortKey(gente[i].nombre), i});
        // Stability is what carries the id order through: "Ana" with id u2 and "ana" with id u1
        // compare equal here, and come out as u1, u2.
        std::stable_sort(claves.begin(), claves.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        QList<Persona> ordenada;
        ordenada.reserve(gente.size());
        for (const auto &[clave, i] : claves)
            ordenada << gente[i];
        gente = std::move(ordenada);
    }
    // Names, job titles, people and row indices are inconsistent with each other until all are
    // refilled, so the whole change sits inside one reset. A reset also makes the view forget its
    // current row.
    beginResetModel();
    m_personas.clear();
    m_nombres.clear();
    m_puestos.clear();
    for (Persona &p : gente) {
        // A skipped person is added to none of the three lists, which keeps position i meaning the
        // same person in all of them.
        if (excluir.contains(p.id) || !p.elegible())
            continue;
        // Both texts are read before `p` is moved into `m_personas`; after the move its strings
        // can no longer be relied on.
        m_nombres << p.nombre.toLower();
        m_puestos << p.puesto.value_or(QString()).toLower();
        m_personas << std::move(p);
    }
    m_filas.clear();
    // The same query preparation and match test as in `buscar`; a change to one has to be made in
    // the other, or rows would shift on the next directory update.
    const QString q = m_reglas.recortarBusqueda ? TaIdentidad::sinBlancosDeBorde(m_busqueda).toLower() : m_busqueda.toLower();
    for (qsizetype i = 0; i < m_personas.size(); ++i)
        if (q.isEmpty() || m_nombres[i].contains(q) || (m_reglas.buscarPuesto && m_puestos[i].contains(q)))
            m_filas << int(i);
    endResetModel();
}

void ModeloGente::buscar(const QString &busqueda)
{
    // Matching is a plain substring test on lower-cased text, with accents counting: "JOS" finds
    // "José", "jose" does not. An empty query keeps everyone.
    const QString q = m_reglas.recortarBusqueda ? TaIdentidad::sinBlancosDeBorde(busqueda).toLower() : busqueda.toLower();
    QList<int> filas;
    filas.reserve(m_personas.size());
    for (qsizetype i = 0; i < m_personas.size(); ++i)
        if (q.isEmpty() || m_nombres[i].contains(q) || (m_reglas.buscarPuesto && m_puestos[i].contains(q)))
            filas << int(i);
    // Stored as typed, and before the early return: `fijarPersonas` filters with it later and the
    // placeholder quotes it, even when the rows did not change.
    m_busqueda = busqueda;
    // When a further letter leaves the same rows, there is no reset, so the view keeps its current
    // row and scroll position.
    if (filas == m_filas)
        return;
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

QList<Persona> ModeloGente::filas() const
{
    QList<Persona> r;
    r.reserve(m_filas.size());
    for (int i : m_filas)
        r << m_personas[i];
    return r;
}

// The one place where `m_seleccion` is assigned, so toggles, `setData` and outside callers all
// produce the same signals. The comparison minds order: the same uids in another order count as a
// change. Duplicates are kept as given.
void ModeloGente::fijarSeleccion(const QStringList &uids)
{
    if (uids == m_seleccion)
        return;
    m_seleccion = uids;
    // The whole range is announced instead of working out which rows changed. With no rows, the
    // last index would be row -1, hence the test.
    if (!m_filas.isEmpty())
        emit dataChanged(index(0), index(int(m_filas.size()) - 1), {Qt::CheckStateRole, rolElegido});
    emit seleccionCambio();
}

void ModeloGente::alternar(const QString &uid)
{
    // Edits a copy, because `fijarSeleccion` compares with the current list; changing
    // `m_seleccion` in place would look like no change and emit nothing.
    QStringList s = m_seleccion;
    const qsizetype i = s.indexOf(uid);
    if (i >= 0)
        s.removeAt(i);
    else
        s.append(uid);
    fijarSeleccion(s);
}

// `fila` counts the filtered rows: with `m_filas` {0, 4, 7}, row 1 switches the person at position
// 4. Rows out of range, such as the -1 of an invalid index, are ignored.
void ModeloGente::alternarFila(int fila)
{
    if (fila >= 0 && fila < m_filas.size())
        alternar(m_personas[m_filas[fila]].id);
}

int ModeloGente::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

QVariant ModeloGente::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const Persona &p = m_personas[m_filas[indice.row()]];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // An empty `comoYo` means that nobody reads "Yo"; without the first test it would match a
        // person whose id is empty.
        return !m_reglas.comoYo.isEmpty() && p.id == m_reglas.comoYo ? QStringLiteral("Yo") : p.nombreVisible();
    case rolUid: return p.id;
    case rolPuesto: return p.puesto ? QVariant(*p.puesto) : QVariant();
    case rolElegido: return m_seleccion.contains(p.id);
    case Qt::CheckStateRole: return m_seleccion.contains(p.id) ? Qt::Checked : Qt::Unchecked;
    case rolFoto: return p.fotoUrl ? QVariant(*p.fotoUrl) : QVariant();
    // `colorDelNombre` wins over `semillaUid`; with both off, the stored name is the seed.
    case rolSemilla: return m_reglas.colorDelNombre ? p.nombreVisible() : m_reglas.semillaUid ? p.id : p.nombre;
    case rolIniciales: return m_reglas.semillaUid ? inicialesDeNombre(p.nombre) : primeraMayuscula(p.nombre);
    case rolCandado: return m_candados.contains(p.id);
    // `rolEtiqueta` and `rolEtiquetaMarca` end here as well; the painter reads the invalid value
    // as an empty tag and as false.
    default: return {};
    }
}

// Changes just the lock role of the rows; a person already chosen stays chosen.
void ModeloGente::fijarCandados(const QSet<QString> &uids)
{
    if (uids == m_candados)
        return;
    m_candados = uids;
    if (!m_filas.isEmpty())
        emit dataChanged(index(0), index(int(m_filas.size()) - 1), {rolCandado});
}

Qt::ItemFlags ModeloGente::flags(const QModelIndex &indice) const
{
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

bool ModeloGente::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    if (rol != Qt::CheckStateRole || !indice.isValid())
        return false;
    const QString uid = indice.data(rolUid).toString();
    // Toggles only if the requested state differs from the present one, so checking a chosen
    // person again changes nothing and still returns true. A partial check counts as unchecked.
    if ((valor.toInt() == Qt::Checked) != m_seleccion.contains(uid))
        alternar(uid);
    return true;
}

// --- Row painter ---

DelegadoGente::DelegadoGente(ReglasGente reglas, QObject *parent) : QStyledItemDelegate(parent), m_reglas(reglas) {}

bool DelegadoGente::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    return false;
}

// The height follows from the rules and fonts, not from the person, so a row without a job title
// is as tall as the rest; the list's uniform item sizes depend on that. With `lado` 24 and line
// heights of 16 and 13, it is max(24, 16 + 13 + 1) + 12 = 42.
QSize DelegadoGente::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Two lines of text or the avatar, with room around.
    const QFontMetrics cuerpo(taFuente(TaEstilo::cuerpo));
    const QFontMetrics chica(taFuente(TaEstilo::leyenda2));
    const int texto = cuerpo.height() + (m_reglas.mostrarPuesto ? chica.height() + 1 : 0);
    return {200, std::max(m_reglas.lado, texto) + 12};
}

// The box belongs to `padre` and the labels to the box; the returned struct merely points at them.
// The stretches at both ends keep the group centred vertically.
VacioLista vacioLista(const QString &icono, QWidget *padre)
{
    VacioLista v;
    v.caja = new QWidget(padre);
    v.caja->setObjectName(QStringLiteral("vacio"));
    auto *cv = new QVBoxLayout(v.caja);
    auto *simbolo = new QLabel(TaIconos::glifo(icono), v.caja);
    simbolo->setAlignment(Qt::AlignCenter);
    taEstilo(simbolo, TaEstilo::cuerpo, TaColor::etiqueta3());
    simbolo->setFont(TaIconos::fuente(36, true));
    v.titulo = new QLabel(v.caja);
    v.titulo->setObjectName(QStringLiteral("vacioTitulo"));
    v.titulo->setAlignment(Qt::AlignCenter);
    // The title can quote what the user typed, so markup in it must show as literal text.
    v.titulo->setTextFormat(Qt::PlainText);
    v.titulo->setWordWrap(true);
    taEstilo(v.titulo, TaEstilo::encabezado);
    v.detalle = new QLabel(v.caja);
    v.detalle->setObjectName(QStringLiteral("vacioDetalle"));
    v.detalle->setAlignment(Qt::AlignCenter);
    v.detalle->setTextFormat(Qt::PlainText);
    v.detalle->setWordWrap(true);
    taEstilo(v.detalle, TaEstilo::leyenda2, TaColor::etiqueta2());
    cv->addStretch(1);
    cv->addWidget(simbolo);
    cv->addWidget(v.titulo);
    cv->addWidget(v.detalle);
    cv->addStretch(1);
    return v;
}

// Leaves its pen and brush set on the painter, so callers save and restore around it or set their
// own afterwards.
void DelegadoGente::pintarFondo(QPainter *p, const QStyleOptionViewItem &opcion)
{
    if (!(opcion.state & (QStyle::State_Selected | QStyle::State_MouseOver)))
        return;
    QColor fondo = TaColor::relleno().actual();
    // Selection takes precedence over hover: a selected row under the pointer keeps the full
    // colour, while hover alone takes an alpha of 0.5 down to 0.3.
    if (!(opcion.state & QStyle::State_Selected))
        fondo.setAlphaF(fondo.alphaF() * 0.6);
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawRoundedRect(QRectF(opcion.rect).adjusted(2, 1, -2, -1), 6, 6);
}

void DelegadoGente::seguirFotos(QAbstractItemView *lista)
{
    // The viewport is the connection's context, so the connection ends with it and the captured
    // `lista` is not used after the view is gone.
    QObject::connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, lista->viewport(), [lista](const QUrl &url) {
        const QAbstractItemModel *m = lista->model();
        if (!m)
            return;
        // Only the rows on screen (a directory may list thousands).
        const QRect vista = lista->viewport()->rect();
        const QModelIndex primera = lista->indexAt(QPoint(vista.center().x(), vista.top()));
        // Starts at the row under the top edge, or at 0 when none is found there, and stops at the
        // first row below the bottom edge. It goes on after a match, since several rows may share
        // one photo.
        for (int i = primera.isValid() ? primera.row() : 0; i < m->rowCount(); ++i) {
            const QModelIndex ix = m->index(i, 0);
            const QRect r = lista->visualRect(ix);
            if (r.top() > vista.bottom())
                return;
            const QVariant foto = ix.data(ModeloGente::rolFoto);
            if (foto.isValid() && QUrl(foto.toString()) == url)
                lista->viewport()->update(r);
        }
    });
}

QRectF DelegadoGente::pintarAvatar(QPainter *p, const QRect &fila, int lado, TaDatosAvatar datos, const QVariant &foto)
{
    // `center()` gives a whole pixel index, and the 0.5 moves to that pixel's middle. In a row 43
    // tall starting at 0 the centre is 21, so a disc of 24 runs from 9.5 to 33.5, with 9.5 free on
    // both sides.
    const QRectF disco(fila.left() + 10, fila.center().y() - lado / 2.0 + 0.5, lado, lado);
    if (foto.isValid())
        datos.fotoUrl = foto.toString();
    datos.lado = lado;
    datos.decorativo = true;
    TaAvatarCirculo::pintar(*p, disco, datos, TaCacheImagenes::compartida());
    return disco;
}

// Each of the three ways out restores the painter saved at the start; a new early return has to do
// so too, or its settings leak into the next row.
void DelegadoGente::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = opcion.rect;
    pintarFondo(p, opcion);
    const int x0 = r.left() + 10;
    const int lado = m_reglas.lado;
    TaDatosAvatar datos;
    datos.semilla = indice.data(ModeloGente::rolSemilla).toString();
    datos.iniciales = indice.data(ModeloGente::rolIniciales).toString();
    pintarAvatar(p, r, lado, std::move(datos), indice.data(ModeloGente::rolFoto));

    const int marca = 20;
    const int xTexto = x0 + lado + 12;
    // What remains between the avatar and the trailing column, which is 20 wide for the mark or 80
    // for a tag. For a row from 0 to 199 with `lado` 24, `xTexto` is 46 and the width 199 - 10 -
    // 20 - 8 - 46 = 115, or 55 with a tag. Very narrow rows give 0, not a negative width.
    const int ancho = std::max(0, r.right() - 10 - (m_reglas.conMarca ? marca : 80) - 8 - xTexto);
    const QString nombre = indice.data(Qt::DisplayRole).toString();
    const QVariant puesto = indice.data(ModeloGente::rolPuesto);
    const bool conPuesto = m_reglas.mostrarPuesto && puesto.isValid() && !puesto.toString().isEmpty();
    const QFont fCuerpo = taFuente(TaEstilo::cuerpo);
    const QFont fChica = taFuente(TaEstilo::leyenda2);
    const QFontMetrics mCuerpo(fCuerpo), mChica(fChica);
    // Uses this person's own lines, so a name without a job title sits in the middle of the row.
    const int alto = mCuerpo.height() + (conPuesto ? mChica.height() + 1 : 0);
    int y = r.center().y() - alto / 2 + 1;
    p->setFont(fCuerpo);
    p->setPen(TaColor::etiqueta().actual());
    p->drawText(QRect(xTexto, y, ancho, mCuerpo.height()), Qt::AlignLeft | Qt::AlignVCenter,
                mCuerpo.elidedText(nombre, Qt::ElideRight, ancho));
    if (conPuesto) {
        y += mCuerpo.height() + 1;
        p->setFont(fChica);
        p->setPen(TaColor::etiqueta2().actual());
        p->drawText(QRect(xTexto, y, ancho, mChica.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mChica.elidedText(puesto.toString(), Qt::ElideRight, ancho));
    }
    // The lock comes first and replaces both the tag and the check mark, even for a chosen person.
    if (indice.data(ModeloGente::rolCandado).toBool()) {
        p->setFont(TaIconos::fuente(16, true));
        p->setPen(TaColor::etiqueta2().actual());
        p->drawText(QRect(r.right() - 10 - marca, r.center().y() - marca / 2, marca, marca), Qt::AlignCenter,
                    TaIconos::glifo(QStringLiteral("lock.fill")));
        p->restore();
        return;
    }
    if (!m_reglas.conMarca) {
        const QString etiqueta = indice.data(ModeloGente::rolEtiqueta).toString();
        p->setFont(fChica);
        p->setPen((indice.data(ModeloGente::rolEtiquetaMarca).toBool() ? TaColor::marca() : TaColor::etiqueta2()).actual());
        p->drawText(QRect(r.right() - 10 - 80, r.top(), 80, r.height()), Qt::AlignRight | Qt::AlignVCenter, etiqueta);
        p->restore();
        return;
    }
    const bool elegido = indice.data(ModeloGente::rolElegido).toBool();
    const QString simbolo = elegido ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    p->setFont(TaIconos::fuente(marca, true));
    p->setPen(elegido ? TaColor::marca().actual() : TaColor::etiqueta3().actual());
    p->drawText(QRect(r.right() - 10 - marca, r.center().y() - marca / 2, marca, marca), Qt::AlignCenter,
                TaIconos::glifo(simbolo));
    p->restore();
}

// --- The picker ---

SelectorGente::SelectorGente(const DirectorioStore *dir, QSet<QString> excluir, std::optional<QList<Persona>> candidatos,
                             ReglasGente reglas, QWidget *parent)
    : QWidget(parent), m_dir(dir), m_excluir(std::move(excluir)), m_candidatos(std::move(candidatos))
{
    setObjectName(QStringLiteral("selectorGente"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar persona"));
    m_busqueda->setClearButtonEnabled(true);
    c->addWidget(m_busqueda);
    m_modelo = new ModeloGente(reglas, this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("personas"));
    m_lista->setModel(m_modelo);
    // A view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted.
    m_lista->setItemDelegate(new DelegadoGente(reglas, m_lista));
    DelegadoGente::seguirFotos(m_lista);
    m_lista->setUniformItemSizes(true);
    m_lista->setMouseTracking(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setFrameShape(QFrame::NoFrame);
    c->addWidget(m_lista, 1);
    const VacioLista vacio = vacioLista(QStringLiteral("person.2"), this);
    m_vacio = vacio.caja;
    m_vacioTitulo = vacio.titulo;
    m_vacioDetalle = vacio.detalle;
    m_vacio->hide();
    c->addWidget(m_vacio, 1);

    // The filter runs first because `revisarVacio` reads the resulting row count and the stored
    // query.
    connect(m_busqueda, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_modelo->buscar(t);
        revisarVacio();
    });
    // Copied out of `reglas`, a constructor parameter that no longer exists when a click arrives.
    const bool alterna = reglas.alternaAlPulsar;
    // The switch comes before `pulsada`, so whoever handles that signal already sees the new
    // selection.
    const auto pulsar = [this, alterna](const QModelIndex &i) {
        if (alterna)
            m_modelo->alternarFila(i.row());
        emit pulsada(i.row());
    };
    connect(m_lista, &QListView::clicked, this, pulsar);
    connect(m_modelo, &ModeloGente::seleccionCambio, this, &SelectorGente::seleccionCambio);
    // Up and Down in the field move through the list; Return switches the current row.
    taEnlazarBusqueda(m_busqueda, m_lista, pulsar);
    if (m_dir)
        connect(m_dir, &DirectorioStore::personasCambio, this, &SelectorGente::releer);
    // The first load; the signal above reports later changes only.
    releer();
}

void SelectorGente::releer()
{
    static const QHash<QString, Persona> kNadie;
    // Without a directory an empty hash takes its place, leaving the list empty unless there are
    // candidates. With candidates the directory's content is not used, so its changes rebuild the
    // list from the same stored people.
    m_modelo->fijarPersonas(m_dir ? m_dir->personas() : kNadie, m_candidatos, m_excluir);
    revisarVacio();
}

void SelectorGente::fijarExcluir(const QSet<QString> &excluir)
{
    // An unchanged set skips the reload, whose model reset would lose the view's current row.
    if (excluir == m_excluir)
        return;
    m_excluir = excluir;
    releer();
}

void SelectorGente::fijarTextosVacio(const QString &titulo, const QString &detalle, bool porBusqueda)
{
    m_tituloVacio = titulo;
    m_detalleVacio = detalle;
    m_vacioPorBusqueda = porBusqueda;
    revisarVacio();
}

// The title alone decides what is visible: empty shows the list, anything else the placeholder.
// With no rows and no query, the texts set by the sheet are used. With no rows, a query and
// `m_vacioPorBusqueda` off, both texts stay empty and the list is shown blank.
void SelectorGente::revisarVacio()
{
    QString titulo, detalle;
    if (m_modelo->rowCount() == 0) {
        if (m_modelo->busqueda().isEmpty()) {
            titulo = m_tituloVacio;
            detalle = m_detalleVacio;
        } else if (m_vacioPorBusqueda) {
            titulo = QStringLiteral("Sin resultados para «%1»").arg(m_modelo->busqueda());
            detalle = QStringLiteral("Revisa la ortografía o prueba otra búsqueda.");
        }
    }
    m_vacioTitulo->setText(titulo);
    m_vacioDetalle->setText(detalle);
    m_vacio->setVisible(!titulo.isEmpty());
    m_lista->setVisible(titulo.isEmpty());
}

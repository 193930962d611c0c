/*
 * Lets the user tick entries in a searchable list and reports the chosen keys. filtrar turns the
 * entries that match the search into model rows, refrescar puts the ticks on them from
 * m_seleccion, and DelegadoSelector draws a row from the model's roles. A click goes through
 * alternar to fijar, which stores the new set, redraws and emits seleccionCambio; the closing
 * callbacks carry no arguments, so the set travels by that signal. The three subclasses just
 * prepare the settings and entries.
 */
#include "company/comun/vistas/SelectoresEmp.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// These roles take Qt::UserRole + 1 to + 4. The first searchable text is stored apart at + 10, so
// roles added here must stay below that.
enum Rol { RolDetalle = Qt::UserRole + 1, RolFoto, RolIcono, RolClave };

// One row: the tick, then the member's avatar, name and position, a group's symbol and name, or
// the value.
class DelegadoSelector : public QStyledItemDelegate {
public:
    DelegadoSelector(SelectorEmp::Tipo tipo, QObject *padre) : QStyledItemDelegate(padre), m_tipo(tipo) {}

    // The height depends on the kind alone, which setUniformItemSizes relies on: the view may
    // measure one row and use that for the rest.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {200, m_tipo == SelectorEmp::Tipo::personas ? 34 : 28};
    }

    // The tick box stands 8 from the row's left edge and the content 32. In a 360 wide row
    // starting at 0, a person's avatar fills 32 to 56 and the name starts at 64. A detail text 150
    // wide asks for 152 and is cut to a third, 120, so it starts at 359 - 8 - 120 = 231; the name
    // gets 359 - 64 - 120 - 16 = 159 and ends at 223, leaving a gap of 8.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        if (opcion.state & QStyle::State_MouseOver)
            p->fillRect(r, TaColor::relleno().actual());
        // The tick box.
        QStyleOptionButton caja;
        caja.rect = QRect(r.left() + 8, r.center().y() - 8, 16, 16);
        // The tick is drawn from the role that refrescar sets; the items are not user-checkable,
        // so a click changes it by way of alternar.
        caja.state = QStyle::State_Enabled
                     | (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caja, p, opcion.widget);
        int x = r.left() + 32;
        const QColor texto = TaColor::etiqueta().actual();
        QFont f = taFuente(TaEstilo::cuerpo);
        if (m_tipo == SelectorEmp::Tipo::personas) {
            TaDatosAvatar d;
            const QString nombre = i.data(Qt::DisplayRole).toString();
            d.semilla = i.data(Qt::UserRole + 10).toString().isEmpty() ? QStringLiteral("?") : i.data(Qt::UserRole + 10).toString();
            d.iniciales = inicialesDe(i.data(Qt::UserRole + 10).toString());
            const QString foto = i.data(RolFoto).toString();
            if (!foto.isEmpty())
                d.fotoUrl = foto;
            d.lado = 24;
            TaAvatarCirculo::pintar(*p, QRectF(x, r.center().y() - 12, 24, 24), d, TaCacheImagenes::compartida());
            x += 24 + 8;
            const QString detalle = i.data(RolDetalle).toString();
            const QFont fd = taFuente(TaEstilo::nota);
            const int anchoDetalle = detalle.isEmpty() ? 0 : std::min(QFontMetrics(fd).horizontalAdvance(detalle) + 2, r.width() / 3);
            p->setFont(f);
            p->setPen(texto);
            const QRect rn(x, r.top(), r.right() - x - anchoDetalle - 16, r.height());
            p->drawText(rn, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(nombre, Qt::ElideRight, rn.width()));
            if (!detalle.isEmpty()) {
                p->setFont(fd);
                p->setPen(TaColor::etiqueta2().actual());
                const QRect rd(r.right() - 8 - anchoDetalle, r.top(), anchoDetalle, r.height());
                p->drawText(rd, Qt::AlignVCenter | Qt::AlignRight, QFontMetrics(fd).elidedText(detalle, Qt::ElideRight, anchoDetalle));
            }
        } else {
            const QString icono = i.data(RolIcono).toString();
            if (!icono.isEmpty()) {
                p->setFont(TaIconos::fuente(14, true));
                p->setPen(TaColor::marca().actual());
                p->drawText(QRect(x, r.top(), 18, r.height()), Qt::AlignCenter, TaIconos::glifo(icono));
                x += 24;
            }
            p->setFont(f);
            p->setPen(texto);
            const QRect rn(x, r.top(), r.right() - x - 8, r.height());
            p->drawText(rn, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(f).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, rn.width()));
        }
        p->restore();
    }

private:
    SelectorEmp::Tipo m_tipo;
};

} // namespace

// Both sides are brought to composed form, so an é typed as one character finds one stored as e
// plus an accent. Case is ignored but accents count: "area" does not find "área". A match has to
// lie inside a single field, so words from two fields do not combine.
bool SelectorEmp::pasa(const QStringList &campos, const QString &busqueda)
{
    if (busqueda.isEmpty())
        return true;
    const QString b = busqueda.normalized(QString::NormalizationForm_C);
    for (const QString &c : campos)
        if (c.normalized(QString::NormalizationForm_C).contains(b, Qt::CaseInsensitive))
            return true;
    return false;
}

// filtrar comes last because it fills the model, switches the stack and calls refrescar, which
// uses m_limpiar directly; those have to exist by then. The search field, the count and Cancel are
// optional, made when their setting or callback is given.
SelectorEmp::SelectorEmp(Config config, QList<Entrada> entradas, const QSet<QString> &seleccion, std::function<void()> onCerrar,
                         std::function<void()> onCancelar, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_entradas(std::move(entradas)), m_seleccion(seleccion),
      m_original(seleccion), m_onCerrar(std::move(onCerrar)), m_onCancelar(std::move(onCancelar))
{
    setObjectName(QStringLiteral("selectorEmp"));
    setFixedWidth(m_config.ancho);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    auto *titulo = new QLabel(m_config.titulo, this);
    titulo->setTextFormat(Qt::PlainText);
    taEstilo(titulo, TaEstilo::titulo3);
    v->addWidget(titulo);
    if (m_config.conBusqueda) {
        m_busqueda = new QLineEdit(this);
        m_busqueda->setPlaceholderText(m_config.placeholder);
        m_busqueda->setClearButtonEnabled(true);
        m_busqueda->addAction(TaIconos::icono(QStringLiteral("magnifyingglass"), TaColor::etiqueta2().actual()),
                              QLineEdit::LeadingPosition);
        connect(m_busqueda, &QLineEdit::textChanged, this, &SelectorEmp::filtrar);
        v->addWidget(m_busqueda);
    }
    m_cuerpo = new QStackedWidget(this);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(m_cuerpo);
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoSelector(m_config.tipo, m_lista));
    m_lista->setMouseTracking(true);
    m_lista->setUniformItemSizes(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setCursor(Qt::PointingHandCursor);
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { alternar(i.row()); });
    // Avatars can arrive after their row was painted, so a loaded image repaints the list. The
    // image cache is shared, and the viewport as context ends the connection with the list.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, m_lista->viewport(), [this] { m_lista->viewport()->update(); });
    m_vacio = new QWidget(m_cuerpo);
    {
        auto *c = new QVBoxLayout(m_vacio);
        c->addStretch();
        auto *icono = new QLabel(TaIconos::glifo(m_config.vacioIcono), m_vacio);
        icono->setFont(TaIconos::fuente(28, true));
        icono->setAlignment(Qt::AlignCenter);
        auto *t = new QLabel(m_config.vacioTitulo, m_vacio);
        t->setObjectName(QStringLiteral("vacioTitulo"));
        taEstilo(t, TaEstilo::titulo3);
        t->setAlignment(Qt::AlignCenter);
        c->addWidget(icono);
        c->addWidget(t);
        if (!m_config.vacioDescripcion.isEmpty()) {
            auto *d = new QLabel(m_config.vacioDescripcion, m_vacio);
            d->setWordWrap(true);
            d->setAlignment(Qt::AlignCenter);
            taEstilo(d, TaEstilo::nota);
            c->addWidget(d);
        }
        c->addStretch();
    }
    m_cuerpo->addWidget(m_lista);
    m_cuerpo->addWidget(m_vacio);
    v->addWidget(m_cuerpo);

    auto *pie = new QHBoxLayout;
    if (!m_config.singular.isEmpty()) {
        m_conteo = new QLabel(this);
        taEstilo(m_conteo, TaEstilo::nota);
        pie->addWidget(m_conteo);
    }
    pie->addStretch(1);
    m_limpiar = new QPushButton(QStringLiteral("Limpiar"), this);
    // Clears the whole selection, including keys the current search hides.
    connect(m_limpiar, &QPushButton::clicked, this, [this] { fijar({}); });
    pie->addWidget(m_limpiar);
    if (m_onCancelar) {
        m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        m_cancelar->setAutoDefault(false);
        connect(m_cancelar, &QPushButton::clicked, this, [this] {
            // The old set goes back first, with its signal, so listeners are undone before the
            // callback runs. The callback is copied because it may destroy the selector and the
            // member that holds it.
            fijar(m_original);
            const auto c = m_onCancelar;
            c();
        });
        pie->addWidget(m_cancelar);
    }
    m_listo = new QPushButton(QStringLiteral("Listo"), this);
    m_listo->setDefault(true);
    m_listo->setAutoDefault(true);
    connect(m_listo, &QPushButton::clicked, this, [this] {
        if (m_onCerrar) {
            const auto c = m_onCerrar;
            c();
        }
    });
    pie->addWidget(m_listo);
    v->addLayout(pie);
    if (m_busqueda)   // Return in the search is the default action too
        connect(m_busqueda, &QLineEdit::returnPressed, m_listo, &QPushButton::click);
    filtrar();
}

// Cancel goes back to the set in place when the selector was last shown, not the one it was built
// with: keys accepted in one showing are kept if the next one is cancelled.
void SelectorEmp::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_original = m_seleccion;
}

// Emits nothing, so a listener of seleccionCambio can call it without starting a loop.
void SelectorEmp::setSeleccion(const QSet<QString> &s)
{
    m_seleccion = s;
    refrescar();
}

// Ticking, clearing and cancelling come through here. An equal set stops at once without a signal,
// and the ticks are redrawn before the signal so that a listener finds the selector up to date.
void SelectorEmp::fijar(QSet<QString> s)
{
    if (s == m_seleccion)
        return;
    m_seleccion = std::move(s);
    refrescar();
    emit seleccionCambio(m_seleccion);
}

// m_visibles holds, for row n of the model, the index of its entry; both are rebuilt together and
// alternar depends on that. With four entries of which 1 and 3 match, it is {1, 3} and a click on
// row 1 means entry 3. A search does not change the selection.
void SelectorEmp::filtrar()
{
    const QString b = m_busqueda ? m_busqueda->text() : QString();
    m_visibles.clear();
    for (qsizetype i = 0; i < m_entradas.size(); ++i)
        if (pasa(m_entradas.at(i).buscables, b))
            m_visibles.append(int(i));
    m_modelo->clear();
    for (int i : std::as_const(m_visibles)) {
        const Entrada &e = m_entradas.at(i);
        auto *item = new QStandardItem(e.texto);
        item->setData(e.detalle, RolDetalle);
        item->setData(e.fotoUrl, RolFoto);
        item->setData(e.icono, RolIcono);
        item->setData(e.clave, RolClave);
        // The delegate makes the avatar's seed and initials from this text; value(0) gives an
        // empty string when an entry has no searchable texts.
        item->setData(e.buscables.value(0), Qt::UserRole + 10);
        item->setFlags(Qt::ItemIsEnabled);
        m_modelo->appendRow(item);
    }
    // With vacioAlBuscar a search without matches shows the empty notice; without it the notice
    // needs an empty entry list, and such a search leaves a blank list.
    const bool vacio = m_config.vacioAlBuscar ? m_visibles.isEmpty() : m_entradas.isEmpty();
    m_cuerpo->setCurrentWidget(vacio ? m_vacio : static_cast<QWidget *>(m_lista));
    m_cuerpo->setFixedHeight(vacio ? m_config.altoVacio : m_config.altoLista);
    // New items carry no check state, so the ticks are put on again after a rebuild.
    refrescar();
}

void SelectorEmp::refrescar()
{
    for (int f = 0; f < m_modelo->rowCount(); ++f) {
        QStandardItem *it = m_modelo->item(f);
        it->setData(m_seleccion.contains(it->data(RolClave).toString()) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    if (m_conteo)
        m_conteo->setText(textoConteo());
    m_limpiar->setEnabled(!m_seleccion.isEmpty());
}

// The plural is the singular plus an s, and the word brings its own leading space: 1 gives "1
// seleccionada", 3 gives "3 seleccionadas". Keys hidden by the search are counted too.
QString SelectorEmp::textoConteo() const
{
    if (m_config.singular.isEmpty())
        return {};
    const qsizetype n = m_seleccion.size();
    return QString::number(n) + m_config.singular + (n == 1 ? QString() : QStringLiteral("s"));
}

QStringList SelectorEmp::mostrados() const
{
    QStringList r;
    for (int i : m_visibles)
        r.append(m_entradas.at(i).clave);
    return r;
}

bool SelectorEmp::vacioVisible() const
{
    return m_cuerpo->currentWidget() == m_vacio;
}

void SelectorEmp::alternar(int fila)
{
    // Row -1, which an invalid index gives, and rows past the end are ignored.
    if (fila < 0 || fila >= m_visibles.size())
        return;
    const QString clave = m_entradas.at(m_visibles.at(fila)).clave;
    // Works on a copy: changing m_seleccion itself would make fijar see an equal set and skip the
    // signal. remove returns false when the key was absent, and then it is added.
    QSet<QString> s = m_seleccion;
    if (!s.remove(clave))
        s.insert(clave);
    fijar(std::move(s));
}

// The settings and entries come from lambdas called while the base is being constructed, so they
// may use the parameters but not members of the selector.
SelectorPersonasEmpresa::SelectorPersonasEmpresa(const QString &titulo, const QList<MiembroDirectorioEmp> &equipo,
                                                 const QSet<QString> &seleccion, std::function<void()> onCerrar,
                                                 std::function<void()> onCancelar, QWidget *parent)
    : SelectorEmp(
          [&] {
              Config c;
              c.tipo = Tipo::personas;
              c.titulo = titulo;
              c.placeholder = QStringLiteral("Buscar por nombre, puesto, área…");
              c.vacioTitulo = QStringLiteral("Nadie coincide");
              c.vacioIcono = QStringLiteral("person.slash");
              c.singular = QStringLiteral(" seleccionada");
              return c;
          }(),
          [&] {
              QList<Entrada> r;
              // The values go in as key, shown text, searchable texts, detail, photo and symbol.
              // nombre stands first among the searchable ones because the avatar is made from it.
              for (const MiembroDirectorioEmp &m : equipo)
                  r.append({m.id, m.nombreVisible(), {m.nombre, m.puesto, m.area}, m.puesto, m.fotoUrl, {}});
              return r;
          }(),
          seleccion, std::move(onCerrar), std::move(onCancelar), parent)
{
}

// Keeps the first of each value in the order given and drops empty ones: "Ventas", "", "Caja",
// "Ventas" gives "Ventas", "Caja". Since a value is its own key, repeats would be rows ticked
// together. The comparison is exact, so "ventas" would stay as another value.
QStringList SelectorValoresEmpresa::unicos(const QStringList &valores)
{
    QStringList r;
    QSet<QString> vistos;
    for (const QString &v : valores)
        if (!v.isEmpty() && !vistos.contains(v)) {
            vistos.insert(v);
            r.append(v);
        }
    return r;
}

SelectorValoresEmpresa::SelectorValoresEmpresa(const QString &titulo, const QStringList &valores, const QSet<QString> &seleccion,
                                               std::function<void()> onCerrar, std::function<void()> onCancelar, QWidget *parent)
    : SelectorEmp(
          [&] {
              Config c;
              c.tipo = Tipo::valores;
              c.titulo = titulo;
              // The search field comes with the ninth value; without it filtrar works with an
              // empty search and lets all entries through.
              c.conBusqueda = valores.size() > 8;
              c.placeholder = QStringLiteral("Buscar…");
              c.vacioTitulo = QStringLiteral("Sin valores todavía");
              c.vacioIcono = QStringLiteral("square.grid.2x2");
              c.vacioDescripcion = QStringLiteral("Se derivan de los perfiles del equipo y del catálogo.");
              c.altoVacio = 180;
              c.altoLista = 260;
              c.ancho = 380;
              return c;
          }(),
          [&] {
              QList<Entrada> r;
              for (const QString &v : unicos(valores))
                  r.append({v, v, {v}, {}, {}, {}});
              return r;
          }(),
          seleccion, std::move(onCerrar), std::move(onCancelar), parent)
{
}

SelectorGruposWiki::SelectorGruposWiki(const QList<GrupoWikiEmp> &grupos, const QSet<QString> &seleccion,
                                       std::function<void()> onCerrar, std::function<void()> onCancelar, QWidget *parent)
    : SelectorEmp(
          [&] {
              Config c;
              c.tipo = Tipo::grupos;
              c.titulo = QStringLiteral("¿Qué grupos y espacios pueden verlo?");
              c.conBusqueda = grupos.size() > 8;
              c.placeholder = QStringLiteral("Buscar grupo o espacio…");
              c.vacioTitulo = QStringLiteral("No perteneces a ningún grupo");
              c.vacioIcono = QStringLiteral("rectangle.stack.person.crop");
              c.vacioDescripcion =
                  QStringLiteral("Solo puedes restringir un artículo a grupos, canales o espacios de los que eres miembro.");
              c.altoLista = 300;
              c.ancho = 420;
              c.singular = QStringLiteral(" seleccionado");
              // The notice says the user belongs to no group, which a search without matches does
              // not mean.
              c.vacioAlBuscar = false;
              return c;
          }(),
          [&] {
              QList<Entrada> r;
              for (const GrupoWikiEmp &g : grupos)
                  r.append({g.id, g.nombre, {g.nombre}, {}, {},
                            g.esEspacio ? QStringLiteral("square.grid.2x2.fill")
                                        : QStringLiteral("bubble.left.and.bubble.right.fill")});
              return r;
          }(),
          seleccion, std::move(onCerrar), std::move(onCancelar), parent)
{
}

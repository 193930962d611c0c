/*
 * Lets the member pick a status and how long it lasts, and hands the choice to the settings store.
 * A click on a cell only moves the selection; the write comes either from the cell's own apply
 * callback, which brings its end with it, or from the button, which works the end out from the
 * remembered duration index. Both then run the callback given at construction, which in the dialog
 * closes it. Changes come back through the store's cambio signal and move the selection only when
 * the stored status differs from the one last followed. The clock is kept by reference, so it must
 * outlive the editor.
 */
#include "settings/perfil/AjustesEditorEstado.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/tiendas/AjustesStore.h"

#include "gate/PuertaHoja.h"
#include "kit/TaPastillaEstado.h"
#include "kit/TaSeparador.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/controles/TaRuedaConFoco.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr double kPaso1 = 3.04;
constexpr double kPaso2 = 6.08;
constexpr double kPaso3 = 9.12;
constexpr int kColumnas = 4;

// Rounds to the nearest whole pixel: 3.04 gives 3, 6.08 gives 6 and 9.12 gives 9.
int px(double puntos)
{
    return qRound(puntos);
}

// The status cells in four columns, or in two where four do not fit (a narrow window's pane):
// four held the whole profile pane wider than its column.
class RejillaEstados : public QWidget {
public:
    RejillaEstados()
    {
        m_rejilla = new QGridLayout(this);
        m_rejilla->setContentsMargins(0, 0, 0, 0);
        m_rejilla->setHorizontalSpacing(px(kPaso2));
        m_rejilla->setVerticalSpacing(px(kPaso3));
        // The layout sets no size limits on the widget; minimumSizeHint() states the floor
        // instead.
        m_rejilla->setSizeConstraint(QLayout::SetNoConstraint);
    }
    // Cells go in four across for now; resizeEvent() settles the real number of columns once the
    // width is known.
    void agregar(QWidget *celda)
    {
        celda->setParent(this);
        m_celdas << celda;
        colocar(kColumnas);
    }
    // The width is that of two columns even while four are showing, so the grid can be narrowed
    // again. The height is that of the current arrangement.
    QSize minimumSizeHint() const override { return {anchoPara(2), m_rejilla->minimumSize().height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        colocar(e->size().width() >= anchoPara(kColumnas) ? kColumnas : 2);
    }

private:
    // Width needed for equal columns as wide as the widest cell's minimum, plus the gaps between
    // them. With a widest cell of 100 and gaps of 6, two columns need 206 and four need 418.
    int anchoPara(int columnas) const
    {
        int celda = 0;
        for (const QWidget *c : m_celdas)
            celda = std::max(celda, c->minimumSizeHint().width());
        return columnas * celda + (columnas - 1) * px(kPaso2);
    }
    // Lays the cells out row by row: the cell at index 5 lands in row 1, column 1 with four
    // columns, and in row 2, column 1 with two.
    void colocar(int columnas)
    {
        // Nothing to do when the column count is the same and every cell is already placed. The
        // second test lets agregar() through, as its new cell is not in the layout yet; the first
        // keeps ordinary resizes from laying everything out again.
        if (columnas == m_columnas && m_rejilla->count() == m_celdas.size())
            return;
        m_columnas = columnas;
        for (QWidget *c : m_celdas)
            m_rejilla->removeWidget(c);
        for (int i = 0; i < m_celdas.size(); ++i)
            m_rejilla->addWidget(m_celdas[i], i / columnas, i % columnas, Qt::AlignTop);
        // Runs over all four columns, not just those in use: a grid layout keeps the stretch of
        // emptied columns, and columns 2 and 3 would go on taking space after a change to two.
        for (int c = 0; c < kColumnas; ++c)
            m_rejilla->setColumnStretch(c, c < columnas ? 1 : 0);
        // Going from four columns to two doubles the rows, so the parent layout has to ask for the
        // height again.
        updateGeometry();
    }
    QGridLayout *m_rejilla;
    QList<QWidget *> m_celdas;
    int m_columnas = 0;
};

} // namespace

int ajustesIndiceDuracion(int indice, qsizetype tamano)
{
    // An empty list would make the upper bound -1, below the lower one, which std::clamp does not
    // allow. Otherwise, with three entries, 5 becomes 2 and -1 becomes 0.
    if (tamano <= 0)
        return 0;
    return std::clamp(indice, 0, int(tamano) - 1);
}

QString ajustesHoraFin(const QTime &hora)
{
    // The form follows the default QLocale, so the menu and the note change together with it.
    return QLocale().toString(hora, QLocale::ShortFormat);
}

QString ajustesNotaFinEstado()
{
    return QStringLiteral("Se quita solo al terminar (máximo hoy a las %1).").arg(ajustesHoraFin(QTime(23, 59)));
}

QDateTime ajustesFinElegido(const QList<TaDuracion> &lista, int indice, const Reloj &reloj)
{
    if (lista.isEmpty())
        return ajustesFinDelDia(reloj);
    if (lista.size() < 2)
        return lista.first().hasta;
    return lista[ajustesIndiceDuracion(indice, lista.size())].hasta;
}

// --- the sheets' header ----------------------------------------------------------------------

AjustesCabeceraHoja::AjustesCabeceraHoja(const QString &icono, const TaColor &color, const QString &titulo,
                                         const std::optional<QString> &detalle, QWidget *parent)
    : QWidget(parent)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(px(kPaso3));
    // Aligned to the top so that the icon stays level with the title when the detail wraps to
    // several lines.
    fila->addWidget(new AjustesIconoCuadro(icono, color, 26, this), 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *t = taEtiqueta(titulo, TaEstilo::titulo3, TaColor::etiqueta(), this);
    t->setObjectName(QStringLiteral("tituloHoja"));
    textos->addWidget(t);
    if (detalle) {
        QLabel *d = taEtiqueta(*detalle, TaEstilo::nota, AjustesTono::etiqueta2(), this);
        d->setObjectName(QStringLiteral("detalleHoja"));
        d->setWordWrap(true);
        textos->addWidget(d);
    }
    fila->addLayout(textos, 1);
}

// --- the editor ------------------------------------------------------------------------------

AjustesEditorEstado::AjustesEditorEstado(AjustesStore &store, bool esHoja, std::function<void()> alAplicar,
                                         QWidget *parent, const Reloj &reloj)
    : QWidget(parent)
    , m_store(&store)
    , m_esHoja(esHoja)
    , m_alAplicar(std::move(alAplicar))
    , m_reloj(reloj)
{
    setObjectName(QStringLiteral("AjustesEditorEstado"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, px(kPaso1), 0, px(kPaso1));
    columna->setSpacing(px(kPaso3));

    auto *rejilla = new RejillaEstados;
    for (const TaEstado &e : kAjustesEstados()) {
        // The callbacks below outlive the loop, so they capture their own copy of the id and not
        // the loop's reference.
        const QString id = e.id;
        std::function<void(std::optional<QDateTime>)> onAplicar;
        // "disponible" gets an empty apply callback, in step with aplicarAhora(), which refuses it
        // too; a status is cleared through quitarAhora().
        if (id != QLatin1String("disponible"))
            onAplicar = [this, id](std::optional<QDateTime> hasta) { aplicarCon(id, hasta); };
        auto *celda = new TaCeldaEstado(e, false, [this, id] { setEstadoSel(id); }, std::move(onAplicar), this,
                                             m_reloj);
        celda->setObjectName(QStringLiteral("celda-") + id);
        rejilla->agregar(celda);
        m_celdas << celda;
    }
    columna->addWidget(rejilla);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(px(kPaso3));
    fila->addWidget(new AjustesEtiqueta(QStringLiteral("timer"), AjustesTono::naranja(), QStringLiteral("Durante")));
    fila->addStretch(1);
    m_duracion = new QComboBox(this);
    m_duracion->setObjectName(QStringLiteral("duracionEstado"));
    taRuedaSoloConFoco(m_duracion);   // inline, the profile pane scrolls over it
    // Its longest choice is no minimum: in a narrow pane it is cut with "…" inside the box.
    m_duracion->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_duracion->setMinimumContentsLength(16);
    m_duracion->setAccessibleName(QStringLiteral("Durante"));
    m_duracion->setToolTip(QStringLiteral("Cuánto dura el estado (máximo hasta el final del día)"));
    fila->addWidget(m_duracion);
    columna->addLayout(fila);

    auto *botones = new QHBoxLayout;
    m_quitar = new PuertaBotonBarra(QStringLiteral("Quitar estado"), this);
    m_quitar->setObjectName(QStringLiteral("quitarEstado"));
    m_quitar->setColor(AjustesTono::rojo());
    botones->addWidget(m_quitar);
    botones->addStretch(1);
    m_aplicar = new TaBotonProminente(QStringLiteral("Aplicar estado"), this);
    m_aplicar->setObjectName(QStringLiteral("aplicarEstado"));
    botones->addWidget(m_aplicar);
    columna->addLayout(botones);

    // Only a choice made outside a refill is remembered. Clearing and filling the box also emit
    // this signal, with -1 and then 0.
    connect(m_duracion, &QComboBox::currentIndexChanged, this, [this](int idx) {
        if (!m_llenando && idx >= 0)
            m_duracionIdx = idx;
    });
    connect(m_quitar, &QAbstractButton::clicked, this, &AjustesEditorEstado::quitarAhora);
    connect(m_aplicar, &QAbstractButton::clicked, this, &AjustesEditorEstado::aplicarAhora);
    // refrescar() is called on its own because sincronizarSeleccion() returns early when the
    // stored status is the same, and "Quitar estado" still has to follow the status in force.
    connect(&store, &AjustesStore::cambio, this, [this] {
        sincronizarSeleccion();
        refrescar();
    });
    // The list's ends move with the clock: taken again once a minute (the list itself is memoised
    // per minute, so this costs one computation a minute whatever repaints).
    m_minuto.setInterval(60'000);
    connect(&m_minuto, &QTimer::timeout, this, &AjustesEditorEstado::refrescarDuraciones);
    // Must come after the combo box and both buttons exist, since it ends in refrescar(), which
    // touches them all. The timer is not started here but in showEvent().
    sincronizarSeleccion();
    refrescarDuraciones();
}

void AjustesEditorEstado::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    sincronizarSeleccion();
    // Here the clamped index is stored, while refrescarDuraciones() clamps only what the box
    // shows. An index of 3 with two entries left shows entry 1 and stays 3 until the next show
    // makes it 1.
    m_duracionIdx = ajustesIndiceDuracion(m_duracionIdx, ajustesDuraciones(m_reloj).size());
    refrescarDuraciones();
    m_minuto.start();
}

// Follows the stored status only when it has changed since last seen, so a cell clicked but not
// yet applied survives store changes about other things. m_estadoVisto starts empty, so the first
// call goes through whatever is stored. With no status in force the selection falls to
// "disponible".
void AjustesEditorEstado::sincronizarSeleccion()
{
    if (!m_store)
        return;
    const QString guardado = m_store->perfil().estado;
    if (m_estadoVisto && *m_estadoVisto == guardado)
        return;
    m_estadoVisto = guardado;
    setEstadoSel(m_store->estadoVigente().value_or(QStringLiteral("disponible")));
}

void AjustesEditorEstado::setEstadoSel(const QString &id)
{
    if (m_estadoSel != id)
        m_estadoSel = id;
    // Every cell is told even when the id is unchanged: m_estadoSel already starts as
    // "disponible", and that cell would otherwise not be marked on the first call.
    for (TaCeldaEstado *c : m_celdas)
        c->setSeleccionado(c->estado().id == m_estadoSel);
    refrescar();
}

void AjustesEditorEstado::setDuracionIdx(int i)
{
    m_duracionIdx = i;
    refrescarDuraciones();
}

// Rebuilds the box from the current list and puts the remembered choice back. m_llenando covers
// the whole rebuild; without it, adding the first item would select index 0 and overwrite
// m_duracionIdx.
void AjustesEditorEstado::refrescarDuraciones()
{
    const QList<TaDuracion> lista = ajustesDuraciones(m_reloj);
    m_llenando = true;
    m_duracion->clear();
    for (const TaDuracion &d : lista)
        m_duracion->addItem(d.label + QStringLiteral(" — hasta ") +
                            ajustesHoraFin(d.hasta.toLocalTime().time()));
    m_duracion->setCurrentIndex(ajustesIndiceDuracion(m_duracionIdx, lista.size()));
    m_llenando = false;
    refrescar();
}

// "Aplicar estado" and the duration depend on the selected cell, while "Quitar estado" depends on
// the status in force in the store, so it can be enabled while another cell is selected.
void AjustesEditorEstado::refrescar()
{
    const bool disponible = m_estadoSel == QLatin1String("disponible");
    m_duracion->setEnabled(!disponible);
    m_aplicar->setEnabled(!disponible);
    m_quitar->setEnabled(m_store && m_store->estadoVigente().has_value());
}

// Applies straight from a cell with the end it supplies, leaving the duration box out of it. The
// callback runs last because in the dialog it closes the sheet.
void AjustesEditorEstado::aplicarCon(const QString &id, const std::optional<QDateTime> &hasta)
{
    setEstadoSel(id);
    if (m_store)
        m_store->aplicarEstado(id, hasta);
    if (m_alAplicar)
        m_alAplicar();
}

void AjustesEditorEstado::aplicarAhora()
{
    if (m_estadoSel == QLatin1String("disponible") || !m_store)
        return;
    // The end comes from a list taken at this moment, not from the text in the box, which may date
    // from the last refill. An index past the end of the list uses its last entry.
    const QDateTime hasta = ajustesFinElegido(ajustesDuraciones(m_reloj), m_duracionIdx, m_reloj);
    m_store->aplicarEstado(m_estadoSel, hasta);
    if (m_alAplicar)
        m_alAplicar();
}

void AjustesEditorEstado::quitarAhora()
{
    // With no status in force the callback is not run either, so the sheet stays open.
    if (!m_store || !m_store->estadoVigente())
        return;
    m_store->quitarEstado();
    if (m_alAplicar)
        m_alAplicar();
}

// --- the sheet -------------------------------------------------------------------------------

AjustesHojaEstado::AjustesHojaEstado(AjustesStore &store, QWidget *parent, const Reloj &reloj)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AjustesHojaEstado"));
    setWindowTitle(QStringLiteral("Mi estado"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(px(kPaso3));
    columna->addWidget(new AjustesCabeceraHoja(QStringLiteral("face.smiling.inverse"), AjustesTono::verde(),
                                               QStringLiteral("Mi estado"),
                                               ajustesNotaFinEstado(),
                                               this));
    columna->addWidget(new TaSeparador(Qt::Horizontal, this));
    // Applying or removing a status ends the dialog as accepted; "Cerrar" and Escape end it as
    // rejected.
    m_editor = new AjustesEditorEstado(store, true, [this] { accept(); }, this, reloj);
    columna->addWidget(m_editor);
    columna->addStretch(1);
    auto *pie = new QHBoxLayout;
    pie->addStretch(1);
    m_cerrar = new PuertaBotonBarra(QStringLiteral("Cerrar"), this);
    m_cerrar->setObjectName(QStringLiteral("cerrarEstado"));
    pie->addWidget(m_cerrar);
    columna->addLayout(pie);
    connect(m_cerrar, &QAbstractButton::clicked, this, &QDialog::reject);
    taHoja(this, TaHoja::chica);
    // The sixteen cells with their two-line labels need more than the ideal height: open tall
    // enough to show them whole, within the sheet's bounds.
    const TaMarcoHoja marco = taMarcoHoja(TaHoja::chica);
    resize(width(), std::clamp(sizeHint().height(), marco.minimo.height(), marco.maximo.height()));
}

void AjustesHojaEstado::keyPressEvent(QKeyEvent *evento)
{
    // Return applies the chosen status when that is allowed; Escape is the dialog's own reject.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && evento->modifiers() == Qt::NoModifier) {
        if (m_editor->aplicar()->isEnabled())
            m_editor->aplicarAhora();
        // The key is consumed even while "Aplicar estado" is disabled; passed on, QDialog would
        // click its default button.
        return;
    }
    QDialog::keyPressEvent(evento);
}

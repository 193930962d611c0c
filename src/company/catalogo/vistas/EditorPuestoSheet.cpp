/*
 * Builds the form for one position and turns its widgets back into a DatosPuesto on demand. The
 * widgets hold the working values, except the colour and icon keys, kept by the base sheet, and
 * the shift picked by hand, kept in m_turnoTocado. The shift list depends on the branch: changing
 * the branch drops the pick and refills the list, with m_llenando telling the refill from a user's
 * choice. Typing the name decides whether saving is allowed and feeds the fallback colour of the
 * picker and the sample.
 */
#include "company/catalogo/vistas/EditorPuestoSheet.h"

#include "model/chats/FuncionesComunes.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/SelectorTurnoPuesto.h"
#include "company/catalogo/TurnosBorradorEmp.h"
#include "company/catalogo/vistas/SelectoresColorIcono.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/controles/TaRuedaConFoco.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel *cabecera(const QString &t, QWidget *padre)
{
    return taEtiqueta(t, TaEstilo::seccion, TaColor::etiqueta2(), padre);
}

// Entry 0 is the "none" choice and carries an empty string, so reading the current data gives a
// blank value for it without a special case.
QComboBox *selector(const QString &nombre, const QString &ninguno, const QStringList &valores, const QString &actual,
                    QWidget *padre)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->addItem(ninguno, QString());
    for (const QString &v : valores)
        c->addItem(v, v);
    // findData gives -1 for a value not in the list; max turns that into 0, the "none" entry,
    // instead of leaving the selector without a selection.
    c->setCurrentIndex(std::max(0, c->findData(actual)));
    taRuedaSoloConFoco(c);   // the sheet scrolls over it
    return c;
}

QPlainTextEdit *lista(const QStringList &entradas, const QString &nombre, QWidget *padre)
{
    auto *e = new QPlainTextEdit(entradas.join(QLatin1Char('\n')), padre);
    e->setObjectName(nombre);
    // Tab moves on to the next field instead of being typed into an entry. Return stays with the
    // text field and starts a new line, so it does not reach the sheet's save key.
    e->setTabChangesFocus(true);
    e->setFixedHeight(80);
    return e;
}

} // namespace

EditorPuestoSheet::EditorPuestoSheet(std::optional<PuestoEmpresa> original, const QStringList &areas,
                                     const QStringList &departamentos, const QStringList &sucursales,
                                     CatalogosEmpresa catalogos, QString turnoActual,
                                     std::function<void(const DatosPuesto &)> onGuardar, std::function<void()> onCancelar,
                                     QWidget *parent)
    : HojaAparienciaCatalogo(QStringLiteral("emp.cat.editorPuesto"),
                             original ? QStringLiteral("Editar puesto") : QStringLiteral("Nuevo puesto"),
                             original ? original->colorClave : QString(), original ? original->iconoClave : QString(),
                             std::move(onCancelar), parent)
    , m_original(std::move(original))
    , m_catalogos(std::move(catalogos))
    , m_turnoActual(std::move(turnoActual))
    , m_onGuardar(std::move(onGuardar))
{
    // A new position starts from a default PuestoEmpresa, so the code below fills the fields the
    // same way in both cases.
    const PuestoEmpresa p = m_original.value_or(PuestoEmpresa{});
    // The stored value goes along to EditorPuesto::opciones only when editing; for a new position
    // it is nullopt, which differs from a stored blank.
    const auto propio = [this](const QString &v) { return m_original ? std::optional<QString>(v) : std::nullopt; };

    const TaFormularioHoja formulario = taFormularioHoja(this, 10);
    QScrollArea *scroll = formulario.area;
    QWidget *form = formulario.form;
    QVBoxLayout *f = formulario.campos;

    f->addWidget(cabecera(QStringLiteral("Identidad"), form));
    m_filaNombre = new QHBoxLayout;
    m_filaNombre->setSpacing(12);
    m_nombre = new QLineEdit(p.nombre, form);
    m_nombre->setObjectName(QStringLiteral("nombrePuesto"));
    m_nombre->setPlaceholderText(QStringLiteral("Nombre del puesto"));
    m_nombre->setAccessibleName(QStringLiteral("Nombre del puesto"));
    m_filaNombre->addWidget(m_nombre, 1);
    f->addLayout(m_filaNombre);
    m_nivel = new QSpinBox(form);
    m_nivel->setObjectName(QStringLiteral("nivelPuesto"));
    // The range must be set before the value, because QSpinBox clamps to it. With a stored 12 the
    // range is 1 to 12 and 12 is shown; 11 keeps that range, and reaching 10 narrows it to 1 to
    // 10, after which 11 cannot be chosen again. A stored 5 gives 1 to 10 at once.
    taRuedaSoloConFoco(m_nivel);
    // A stored level outside 1 to 10 shows as it is until the first step brings it inside.
    m_nivel->setRange(std::min(1, p.nivel), std::max(10, p.nivel));
    m_nivel->setValue(p.nivel);
    m_nivel->setPrefix(QStringLiteral("Nivel: "));
    auto nivelTexto = [this] {
        const QString t = EditorPuesto::etiquetaNivel(m_nivel->value());
        // "Nivel: " has 7 characters, so the search starts at the number and stops at the first
        // blank after it: a label "Nivel: 3 abc" would give the suffix " abc". This relies on the
        // label beginning with the same text as the prefix; change both together.
        m_nivel->setSuffix(t.mid(t.indexOf(QLatin1Char(' '), 7)));
        m_nivel->setAccessibleName(t);
    };
    // The value was set before the connection below exists, so the first suffix and accessible
    // name are put in by hand.
    nivelTexto();
    connect(m_nivel, &QSpinBox::valueChanged, this, [this, nivelTexto] {
        if (m_nivel->value() >= 1 && m_nivel->value() <= 10)
            m_nivel->setRange(1, 10);
        nivelTexto();
    });
    f->addWidget(m_nivel, 0, Qt::AlignLeft);

    f->addWidget(cabecera(QStringLiteral("Apariencia"), form));
    crearSelectores(form, f, p.nombre, QStringLiteral("puestos"));

    f->addWidget(cabecera(QStringLiteral("Estructura"), form));
    auto *estructura = new QFormLayout;
    m_area = selector(QStringLiteral("areaPuesto"), QStringLiteral("Sin área"), EditorPuesto::opciones(areas, propio(p.area)),
                      p.area, form);
    m_departamento = selector(QStringLiteral("departamentoPuesto"), QStringLiteral("Sin departamento"),
                              EditorPuesto::opciones(departamentos, propio(p.departamento)), p.departamento, form);
    m_sucursal = selector(QStringLiteral("sucursalPuesto"), QStringLiteral("Sin sucursal"),
                          EditorPuesto::opciones(sucursales, propio(p.sucursal)), p.sucursal, form);
    m_turno = new QComboBox(form);
    m_turno->setObjectName(QStringLiteral("turnoPuesto"));
    taRuedaSoloConFoco(m_turno);
    m_etiquetaTurno = new QLabel(QStringLiteral("Turno"), form);
    estructura->addRow(QStringLiteral("Área"), m_area);
    estructura->addRow(QStringLiteral("Departamento"), m_departamento);
    estructura->addRow(QStringLiteral("Sucursal"), m_sucursal);
    estructura->addRow(m_etiquetaTurno, m_turno);
    f->addLayout(estructura);

    f->addWidget(cabecera(QStringLiteral("Responsabilidades (una por línea)"), form));
    m_responsabilidades = lista(p.responsabilidades, QStringLiteral("responsabilidadesPuesto"), form);
    f->addWidget(m_responsabilidades);
    f->addWidget(cabecera(QStringLiteral("Actividades (una por línea)"), form));
    m_actividades = lista(p.actividades, QStringLiteral("actividadesPuesto"), form);
    f->addWidget(m_actividades);
    f->addStretch(1);
    m_v->addWidget(scroll, 1);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    colocarPie(botones, QStringLiteral("Puesto"));

    // Connected only after crearSelectores and colocarPie, since the handler uses m_color and
    // m_guardar, which are null until then.
    connect(m_nombre, &QLineEdit::textChanged, this, [this](const QString &n) {
        m_guardar->setEnabled(!taSinBlancosNiTabs(n).isEmpty());
        m_color->setFallbackNombre(n);
        refrescarMuestra();
    });
    connect(m_sucursal, &QComboBox::currentIndexChanged, this, [this] {
        m_turnoTocado.reset();   // a pick belongs to the branch it was made for
        refrescarTurnos();
    });
    // An index of -1 (an emptied list) and changes made during a refill are not picks. Choosing
    // the entry already marked emits no change, so it does not count as a pick either.
    connect(m_turno, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_llenando && i >= 0)
            m_turnoTocado = m_turno->itemData(i).toString();
    });
    m_guardar->setEnabled(!taSinBlancosNiTabs(p.nombre).isEmpty());
    refrescarTurnos();
    refrescarMuestra();
    taHoja(this, TaHoja::mediana);
}

QString EditorPuestoSheet::valorDe(const QComboBox *c) const
{
    return c->currentData().toString();
}

// Worked out from the pick, the original, the branch now selected and the current shift, not read
// from the selector; that lets refrescarTurnos use it while the list is being refilled.
QString EditorPuestoSheet::turnoMarcado() const
{
    return EditorPuesto::turnoMarcado(m_turnoTocado, m_original, valorDe(m_sucursal), m_turnoActual,
                                      SelectorTurnoPuesto::opciones(m_catalogos, valorDe(m_sucursal)));
}

void EditorPuestoSheet::refrescarTurnos()
{
    const QList<TurnoEmp> opciones = SelectorTurnoPuesto::opciones(m_catalogos, valorDe(m_sucursal));
    // clear(), the first addItem and setCurrentIndex each can emit currentIndexChanged; without
    // the flag the handler would record the automatic selection in m_turnoTocado as if the user
    // had made it.
    m_llenando = true;
    m_turno->clear();
    for (const TurnoEmp &t : opciones)
        m_turno->addItem(SelectorTurnoPuesto::texto(t), t.id);
    // A marked shift that is not among the options falls back to the first one. With no options
    // the index stays at -1 and the row is hidden below, label included.
    m_turno->setCurrentIndex(std::max(0, m_turno->findData(turnoMarcado())));
    m_llenando = false;
    m_turno->setVisible(!opciones.isEmpty());
    m_etiquetaTurno->setVisible(!opciones.isEmpty());
}

void EditorPuestoSheet::refrescarMuestra()
{
    // Uses the text being typed, not the stored name, so the automatic colour follows each edit
    // until a key is chosen.
    const QString color = m_colorClave.isEmpty() ? colorFallbackPorNombreEmp(m_nombre->text()) : m_colorClave;
    const QString icono = iconoCatalogoDeClave(m_iconoClave.isEmpty() ? QStringLiteral("maletin") : m_iconoClave);
    auto *nueva = new TaIconoCuadro(icono, colorCatalogoDeClave(color), 34, TaIconoCuadroTono::solido, this);
    nueva->setObjectName(QStringLiteral("muestraPuesto"));
    ponerMuestra(m_filaNombre, nueva);
}

DatosPuesto EditorPuestoSheet::datos() const
{
    DatosPuesto d;
    d.nombre = m_nombre->text();
    d.area = valorDe(m_area);
    d.departamento = valorDe(m_departamento);
    d.sucursal = valorDe(m_sucursal);
    d.nivel = m_nivel->value();
    d.responsabilidades = EditorPuesto::lineas(m_responsabilidades->toPlainText());
    d.actividades = EditorPuesto::lineas(m_actividades->toPlainText());
    d.colorClave = m_colorClave;
    d.iconoClave = m_iconoClave;
    // Only a shift picked by hand goes out, not the one merely marked: m_turnoTocado is unset
    // while the user has not changed it. For a branch without options turnoId keeps its default.
    if (!SelectorTurnoPuesto::opciones(m_catalogos, d.sucursal).isEmpty())
        d.turnoId = m_turnoTocado;
    return d;
}

void EditorPuestoSheet::guardar()
{
    // The button's state doubles as the check on the name, which keeps a blank one out even when
    // guardar() is called directly.
    if (!m_guardar->isEnabled() || !m_onGuardar)
        return;
    m_onGuardar(datos());
}

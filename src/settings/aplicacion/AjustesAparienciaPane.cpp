/*
 * Turns the stored window appearance into a mode for the app's theme and builds the settings pane
 * where it is chosen, along with the chat background. The free functions translate between the
 * stored text, the enum and the theme's mode; the pane reads through them and keeps no copy of the
 * choice. Background choices take another road: the cells and rows call the store, whose change
 * signal brings the pane back to refrescar. Two local widgets let the sections fold in a narrow
 * window, one by recounting grid columns, the other by turning a row into a stack.
 */
#include "settings/aplicacion/AjustesAparienciaPane.h"

#include "settings/aplicacion/AjustesCeldasFondo.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaSegmentos.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>

namespace {

// The cells in as many columns of at least 124 as the width allows, 9 apart.
class RejillaFondos : public QWidget {
public:
    // Takes the cells over as children, then places them in four columns until the first resize
    // gives a real width.
    explicit RejillaFondos(QList<QWidget *> celdas) : m_celdas(std::move(celdas))
    {
        m_rejilla = new QGridLayout(this);
        m_rejilla->setContentsMargins(12, 6, 12, 6);
        m_rejilla->setHorizontalSpacing(9);
        m_rejilla->setVerticalSpacing(9);
        for (QWidget *c : m_celdas)
            c->setParent(this);
        // The grid's own minimum is that of the columns it has now: four of them held the pane at
        // 550 points, past a narrow window's column, and it never got the width to fold into fewer.
        m_rejilla->setSizeConstraint(QLayout::SetNoConstraint);
        colocar(4);
    }
    // One column's width plus the two side margins of 12. With this as the minimum the widget can
    // shrink until its cells stand in a single column.
    QSize minimumSizeHint() const override
    {
        const int alto = m_celdas.isEmpty() ? 0 : m_celdas[0]->sizeHint().height();
        return {24 + 124, 12 + alto};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        const int columnas = columnasPara(ancho);
        // Rounds up, so a part-filled last row counts: 10 cells in 4 columns give (10 + 3) / 4 = 3
        // rows, with two gaps of 9 between them. With no cells both the rows and the gaps come to
        // zero and the two vertical margins of 6 remain.
        const int filas = (int(m_celdas.size()) + columnas - 1) / columnas;
        const int alto = m_celdas.isEmpty() ? 0 : m_celdas[0]->sizeHint().height();
        return 12 + filas * alto + std::max(0, filas - 1) * 9;
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        colocar(columnasPara(e->size().width()));
    }

private:
    // The added 9 stands for the gap that the last column does not have. Four columns need 24 + 4
    // * 124 + 3 * 9 = 547: at 547 the sum is 532 / 133 = 4, at 546 it drops to 3. The floor of 1
    // keeps a tiny or zero width from giving a divisor of zero in heightForWidth and colocar.
    static int columnasPara(int ancho) { return std::max(1, (ancho - 24 + 9) / (124 + 9)); }
    void colocar(int columnas)
    {
        // Most resizes leave the count as it was, and then the grid is not touched. m_columnas
        // starts at 0, so the constructor's call gets past this test.
        if (columnas == m_columnas)
            return;
        m_columnas = columnas;
        // removeWidget takes a cell out of the layout without deleting it; it stays a child of
        // this widget and goes back in at its new row and column.
        for (QWidget *c : m_celdas)
            m_rejilla->removeWidget(c);
        for (int i = 0; i < m_celdas.size(); ++i)
            m_rejilla->addWidget(m_celdas[i], i / columnas, i % columnas);
        // A QGridLayout keeps columns it has once had, so those no longer used must lose their
        // stretch. Going from 4 columns to 2, columns 2 and 3 return to 0 and the first two share
        // the width.
        for (int c = 0; c < 8; ++c)
            m_rejilla->setColumnStretch(c, c < columnas ? 1 : 0);
    }
    QList<QWidget *> m_celdas;
    QGridLayout *m_rejilla;
    int m_columnas = 0;
};

// A label and its control side by side, or the control under the label where the row is too
// narrow for both (the appearance's three segments beside their label need 400 points).
class FilaQueSeParte : public QWidget {
public:
    FilaQueSeParte(AjustesEtiqueta *etiqueta, QWidget *control) : m_etiqueta(etiqueta), m_control(control)
    {
        m_caja = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_caja->setContentsMargins(12, 5, 12, 5);
        m_caja->setSpacing(9);
        m_caja->setSizeConstraint(QLayout::SetNoConstraint);
        etiqueta->setParent(this);
        control->setParent(this);
        m_caja->addWidget(etiqueta, 1);
        m_caja->addWidget(control, 0, Qt::AlignVCenter);
    }
    QSize minimumSizeHint() const override
    {
        // The wider of the two and not their sum, so that the row may become narrow enough to
        // stack. The height comes from the box in its present direction.
        const int ancho = std::max(m_etiqueta->minimumSizeHint().width(), m_control->minimumSizeHint().width()) + 24;
        return {ancho, m_caja->minimumSize().height()};
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // Margins, gap and both minimum widths. With a label of 180 and a control of 210 this is
        // 423, so a row of 422 stacks and one of 423 stays side by side.
        const int juntos = 24 + 9 + m_etiqueta->minimumSizeHint().width() + m_control->minimumSizeHint().width();
        const bool apilar = e->size().width() < juntos;
        // Already in the wanted direction: leaving here avoids a new layout pass on each resize.
        if (apilar == (m_caja->direction() == QBoxLayout::TopToBottom))
            return;
        m_caja->setDirection(apilar ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // The alignment changes with the direction: stacked, the control keeps its own width at
        // the left instead of stretching across; side by side, it is centred in the height.
        m_caja->setAlignment(m_control, apilar ? Qt::AlignLeft : Qt::AlignVCenter);
        // minimumSizeHint gives another height after the turn, so the parent layout has to ask
        // again.
        updateGeometry();
    }

private:
    AjustesEtiqueta *m_etiqueta;
    QWidget *m_control;
    QBoxLayout *m_caja;
};

} // namespace

// The comparison is exact and minds case. An empty text, which is what a missing setting reads as,
// falls through to sistema.
AjustesApariencia ajustesAparienciaDe(const QString &crudo)
{
    if (crudo == QLatin1String("claro") || crudo == QLatin1String("light"))
        return AjustesApariencia::claro;
    if (crudo == QLatin1String("oscuro") || crudo == QLatin1String("dark"))
        return AjustesApariencia::oscuro;
    return AjustesApariencia::sistema;
}

// The text that elegir stores and ajustesAparienciaDe reads back, so both must change together. It
// also ends the segments' object names and is part of firma.
QString ajustesIdApariencia(AjustesApariencia a)
{
    // There is no default label, which lets a compiler warn when an enumerator is added and not
    // handled here. sistema leaves the switch and shares the final return.
    switch (a) {
    case AjustesApariencia::claro: return QStringLiteral("claro");
    case AjustesApariencia::oscuro: return QStringLiteral("oscuro");
    case AjustesApariencia::sistema: break;
    }
    return QStringLiteral("sistema");
}

QString ajustesTituloApariencia(AjustesApariencia a)
{
    switch (a) {
    case AjustesApariencia::claro: return QStringLiteral("Claro");
    case AjustesApariencia::oscuro: return QStringLiteral("Oscuro");
    case AjustesApariencia::sistema: break;
    }
    return QStringLiteral("Sistema");
}

QString ajustesSimboloApariencia(AjustesApariencia a)
{
    switch (a) {
    case AjustesApariencia::claro: return QStringLiteral("sun.max.fill");
    case AjustesApariencia::oscuro: return QStringLiteral("moon.fill");
    case AjustesApariencia::sistema: break;
    }
    return QStringLiteral("circle.lefthalf.filled");
}

void ajustesAplicarApariencia(AjustesApariencia a)
{
    // Starting from Sistema means that a value matching neither test below follows the desktop.
    TaApariencia::Modo modo = TaApariencia::Modo::Sistema;
    if (a == AjustesApariencia::claro)
        modo = TaApariencia::Modo::Claro;
    else if (a == AjustesApariencia::oscuro)
        modo = TaApariencia::Modo::Oscuro;
    TaApariencia::compartida().setModo(modo);   // nothing when already in force
}

void ajustesAplicarAparienciaGuardada()
{
    // A QSettings made without arguments finds its place from the application's organization and
    // name, so those must be set before this call.
    ajustesAplicarApariencia(ajustesAparienciaDe(QSettings().value(QLatin1String(kAjustesClaveApariencia)).toString()));
}

QString ajustesNombreFondo(const QString &fondoChat)
{
    return fondoChat == QLatin1String("foto") ? QStringLiteral("Tu foto") : ajustesFondoPor(fondoChat).nombre;
}

std::optional<QString> ajustesFondoMarcado(const QString &fondoChat)
{
    // "foto" is a key of its own and not a preset, so it is told apart before the lookup. An empty
    // optional equals no preset id, which leaves the preset cells unmarked.
    if (fondoChat == QLatin1String("foto"))
        return std::nullopt;
    // Returns the id of the resolved preset, not the key passed in, so the mark matches the ids
    // that construir compares.
    return ajustesFondoPor(fondoChat).id;
}

AjustesAparienciaPane::AjustesAparienciaPane(AjustesModelo &modelo, QWidget *parent) : AjustesPanel(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelApariencia"));
    connect(&m_modelo.store(), &AjustesStore::cambio, this, &AjustesAparienciaPane::refrescar);
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, &AjustesAparienciaPane::refrescar);
    // Comes last and from this body: m_modelo is bound by now, and virtual calls reach this
    // class's firma and construir, which they would not do while the base constructor runs.
    refrescar();
}

AjustesApariencia AjustesAparienciaPane::apariencia() const
{
    // Read from the settings each time, so firma, construir and showEvent work from what is
    // stored.
    return ajustesAparienciaDe(QSettings().value(QLatin1String(kAjustesClaveApariencia)).toString());
}

void AjustesAparienciaPane::elegir(AjustesApariencia a)
{
    // Written before refrescar, because apariencia() reads the setting back: in the other order
    // the new choice would not be seen.
    QSettings().setValue(QLatin1String(kAjustesClaveApariencia), ajustesIdApariencia(a));
    ajustesAplicarApariencia(a);
    refrescar();
}

void AjustesAparienciaPane::showEvent(QShowEvent *evento)
{
    AjustesPanel::showEvent(evento);
    // Showing the pane applies the stored choice again, except while the store is loading.
    if (!m_modelo.store().cargando())
        ajustesAplicarApariencia(apariencia());
}

QString AjustesAparienciaPane::firma() const
{
    const AjustesStore &s = m_modelo.store();
    // Joins the values that construir draws from. A loaded profile with key "foto", no photo
    // address, no brand colour and a dark window gives "0|foto||0|oscuro". For the brand colour
    // its mere presence counts, as that is what construir passes on.
    return QString::number(int(s.cargando())) + QLatin1Char('|') + s.perfil().fondoChat + QLatin1Char('|') + s.perfil().fondoChatFoto +
           QLatin1Char('|') + QString::number(int(TaMarcaEmpresa::compartida().colorMarca().has_value())) + QLatin1Char('|') +
           ajustesIdApariencia(apariencia());
}

QWidget *AjustesAparienciaPane::construir()
{
    // The group is a child of the picker it was made with, so the old pointer must not outlive
    // that picker. While loading it stays null, and segmentos() returns null.
    m_segmentos = nullptr;
    AjustesStore &s = m_modelo.store();
    if (s.cargando())
        return new AjustesEsqueleto(4);
    const AjustesPerfil &perfil = s.perfil();
    auto *form = new AjustesFormulario;
    const TaColor pie = AjustesTono::etiqueta2();

    PuertaSeccion *fondo = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Fondo de chat"), ajustesNombreFondo(perfil.fondoChat)));
    fondo->setObjectName(QStringLiteral("seccionFondo"));
    QList<QWidget *> celdas;
    // The callbacks run long after construir has returned. They hold the store, which belongs to
    // the model, and not the local profile reference.
    celdas << new AjustesCeldaFondoFoto(perfil.fondoChatFoto, perfil.fondoChat == QLatin1String("foto"),
                                        [&s] { s.setFondo(QStringLiteral("foto")); });
    const std::optional<QString> marcado = ajustesFondoMarcado(perfil.fondoChat);
    // The id is copied into the callback because the loop variable f is gone by the time of a
    // click.
    for (const AjustesFondo &f : ajustesFondos(TaMarcaEmpresa::compartida().colorMarca().has_value()))
        celdas << new AjustesCeldaFondo(f, marcado == f.id, [&s, id = f.id] { s.setFondo(id); });
    fondo->agregarFila(new RejillaFondos(celdas));
    fondo->pie()->addWidget(new AjustesPie(QStringLiteral("El fondo se guarda en tu perfil y se aplica en todos tus dispositivos."), std::nullopt, pie));

    PuertaSeccion *propia = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Tu propia foto")));
    propia->setObjectName(QStringLiteral("seccionFotoPropia"));
    const bool sinFoto = perfil.fondoChatFoto.isEmpty();
    auto *valor = new AjustesFilaValor(QStringLiteral("photo.fill"), AjustesTono::cian(), QStringLiteral("Fondo propio (foto)"), std::nullopt,
                                       sinFoto ? QStringLiteral("Sin foto") : QStringLiteral("Foto personalizada"), 1);
    valor->setObjectName(QStringLiteral("filaFotoPropia"));
    propia->agregarFila(valor);
    auto *usar = new AjustesFilaAccion(QStringLiteral("checkmark.circle.fill"), AjustesTono::verde(), QStringLiteral("Usar mi foto como fondo"),
                                       std::nullopt, std::nullopt, false, false, [&s] { s.setFondo(QStringLiteral("foto")); });
    usar->setObjectName(QStringLiteral("usarFoto"));
    // Needs a photo that is not already the background. With a photo and a preset in force both
    // actions are enabled; with the photo in force just the removal is; with no photo neither is.
    usar->setEnabled(!sinFoto && perfil.fondoChat != QLatin1String("foto"));
    propia->agregarFila(usar);
    auto *quitar = new AjustesFilaAccion(QStringLiteral("trash.fill"), AjustesTono::marca(), QStringLiteral("Quitar mi foto de fondo"), std::nullopt,
                                         std::nullopt, true, false, [&s] { s.quitarFondoFoto(); });
    quitar->setObjectName(QStringLiteral("quitarFoto"));
    quitar->setEnabled(!sinFoto);
    propia->agregarFila(quitar);
    propia->pie()->addWidget(new AjustesPie(
        QStringLiteral("Tu foto de fondo todavía no se puede subir desde este equipo: súbela desde el teléfono o la web y aquí la activas, "
                       "la cambias por un preset o la quitas. Tu foto de perfil sí se cambia desde aquí, en Ajustes › Cuenta."),
        std::nullopt, pie));

    PuertaSeccion *aspecto = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Apariencia")));
    aspecto->setObjectName(QStringLiteral("seccionAspecto"));
    // Read once, so the checked segment and the row's symbol come from the same value.
    const AjustesApariencia actual = apariencia();
    auto *picker = new QWidget;
    auto *h = new QHBoxLayout(picker);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    picker->setMaximumWidth(280);
    m_segmentos = new QButtonGroup(picker);
    // One segment is checked at a time, and clicking the checked one does not clear it.
    m_segmentos->setExclusive(true);
    for (AjustesApariencia a : {AjustesApariencia::sistema, AjustesApariencia::claro, AjustesApariencia::oscuro}) {
        auto *b = new QPushButton(ajustesTituloApariencia(a), picker);
        b->setObjectName(QStringLiteral("apariencia.") + ajustesIdApariencia(a));
        b->setCheckable(true);
        b->setChecked(a == actual);
        b->setCursor(Qt::PointingHandCursor);
        // As wide as its own text drawn bold (the chosen one is), so choosing moves nothing.
        QFont negrita = b->font();
        negrita.setBold(true);
        // The extra 20 is room around the text: a bold title 45 wide gives a button of at least
        // 65.
        b->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(b->text()) + 20);
        // The group id is the enum's value, so sistema is 0, claro 1 and oscuro 2, and checkedId()
        // can be cast back to the enum. Reordering the enumerators changes these ids.
        m_segmentos->addButton(b, int(a));
        h->addWidget(b);
        // clicked comes from the user and not from setChecked, so building the pane stores
        // nothing. toggled would fire twice per choice, for the segment let go and for the one
        // taken.
        connect(b, &QPushButton::clicked, this, [this, a] { elegir(a); });
    }
    taSegmentosDeMarca(m_segmentos);
    aspecto->agregarFila(new FilaQueSeParte(new AjustesEtiqueta(ajustesSimboloApariencia(actual), AjustesTono::morado(), QStringLiteral("Aspecto de la ventana"),
                                                                QStringLiteral("Claro, oscuro o el del sistema")),
                                            picker));
    aspecto->agregarFila(new AjustesFilaValor(QStringLiteral("paintpalette.fill"), AjustesTono::marca(), QStringLiteral("Color de acento"),
                                              QStringLiteral("Lo pone el escritorio"), QStringLiteral("Sigue el del escritorio"), 1));
    aspecto->pie()->addWidget(new AjustesPie(QStringLiteral("El aspecto es de ESTE equipo (no viaja a tus otros dispositivos). El color de acento sale de "
                                                            "los ajustes del escritorio."),
                                             std::nullopt, pie));
    return form;
}

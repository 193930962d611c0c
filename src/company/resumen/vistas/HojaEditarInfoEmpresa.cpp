/*
 * Fills a form with the editable texts of a company card and turns the fields back into a card on
 * saving. The constructor gets the texts from TextosFichaEmp::de and lays them out in titled
 * groups through small local helpers. On saving, textos gathers the fields and construida joins
 * them with m_original as it is at that moment. A card given through setOriginal while the sheet
 * is open therefore counts, though the fields keep showing what they had.
 */
#include "company/resumen/vistas/HojaEditarInfoEmpresa.h"

#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A text that grows with its lines, from `minimo` to `maximo` of them.
QPlainTextEdit *texto(const QString &valor, int minimo, int maximo, QWidget *parent)
{
    auto *t = new QPlainTextEdit(valor, parent);
    // Tab moves on to the next field, as it does in the one-line fields, instead of writing a tab
    // character.
    t->setTabChangesFocus(true);
    const int linea = t->fontMetrics().lineSpacing();
    // Height taken by the document margin and the frame, above and below. With a margin of 4, a
    // frame of 1 and lines of 16 pixels it is 10, so a field of 2 to 5 lines may be 42 to 90
    // pixels high.
    const int marco = 2 * int(t->document()->documentMargin()) + 2 * t->frameWidth();
    t->setMinimumHeight(minimo * linea + marco);
    t->setMaximumHeight(maximo * linea + marco);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return t;
}

} // namespace

HojaEditarInfoEmpresa::HojaEditarInfoEmpresa(const EmpresaInfo &original, QWidget *parent)
    : HojaFormularioEmp(QStringLiteral("hojaEditarInfoEmpresa"), QStringLiteral("Editar información"), 12, parent),
      m_original(original)
{
    const TextosFichaEmp t = TextosFichaEmp::de(original);
    QWidget *forma = this->forma();
    QVBoxLayout *pila = this->pila();
    // The helpers capture by reference, which holds because they run just inside this constructor.
    // This one returns the group's layout, owned by `pila` after addLayout, for the other two to
    // add their rows to.
    const auto seccion = [&](const QString &titulo) {
        TaDatosCabecera d;
        d.titulo = titulo;
        pila->addWidget(new TaCabeceraSeccion(d, forma));
        // One column, each label on top of its field: the long "Actividades (separadas por coma)"
        // beside the fields pushed them all into a narrow second column.
        auto *f = new QFormLayout;
        f->setRowWrapPolicy(QFormLayout::WrapAllRows);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        f->setLabelAlignment(Qt::AlignLeft);
        f->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
        f->setVerticalSpacing(6);
        pila->addLayout(f);
        return f;
    };
    const auto linea = [&](QFormLayout *f, const QString &rotulo, const QString &valor, const char *nombre) {
        auto *e = new QLineEdit(valor, forma);
        e->setObjectName(QString::fromUtf8(nombre));
        e->setAccessibleName(rotulo);
        f->addRow(rotulo, e);
        return e;
    };
    const auto varias = [&](QFormLayout *f, const QString &rotulo, const QString &valor, int minimo, int maximo,
                            const char *nombre) {
        // `minimo` and `maximo` count lines, not pixels; texto converts them with the field's own
        // font.
        QPlainTextEdit *e = texto(valor, minimo, maximo, forma);
        e->setObjectName(QString::fromUtf8(nombre));
        e->setAccessibleName(rotulo);
        f->addRow(rotulo, e);
        return e;
    };
    QFormLayout *identidad = seccion(QStringLiteral("Identidad"));
    m_nombre = linea(identidad, QStringLiteral("Nombre"), t.nombre, "infoNombre");
    m_industria = linea(identidad, QStringLiteral("Industria"), t.industria, "infoIndustria");
    QFormLayout *proposito = seccion(QStringLiteral("Propósito"));
    m_mision = varias(proposito, QStringLiteral("Misión"), t.mision, 2, 5, "infoMision");
    m_vision = varias(proposito, QStringLiteral("Visión"), t.vision, 2, 5, "infoVision");
    QFormLayout *empresa = seccion(QStringLiteral("La empresa"));
    m_descripcion = varias(empresa, QStringLiteral("Descripción"), t.descripcion, 2, 6, "infoDescripcion");
    m_actividades = varias(empresa, QStringLiteral("Actividades (separadas por coma)"), t.actividades, 2, 4, "infoActividades");
    QFormLayout *contacto = seccion(QStringLiteral("Contacto"));
    m_sitio = linea(contacto, QStringLiteral("Sitio web"), t.sitio, "infoSitio");
    m_telefono = linea(contacto, QStringLiteral("Teléfono"), t.telefono, "infoTelefono");
    m_direccion = varias(contacto, QStringLiteral("Dirección"), t.direccion, 1, 3, "infoDireccion");
    QLabel *pie = taEtiqueta(QStringLiteral("El logo se cambia desde la ficha: haz clic en él o arrastra una imagen encima. "
                                            "El color, en «Color de la empresa», en la misma ficha. El @ de la empresa se "
                                            "cambia por ahora desde la app del teléfono."),
                             TaEstilo::nota, std::nullopt, forma);
    pie->setObjectName(QStringLiteral("infoPie"));
    pie->setWordWrap(true);
    pila->addWidget(pie);
    // Has to follow the last row, since colocarPie ends the form and hands it to the scroll area.
    // The card is built when the action runs, so it carries the latest edits.
    colocarPie(QStringLiteral("info"), [this] {
        if (alGuardar)
            alGuardar(construida());
    });
    taHoja(this, TaHoja::mediana);
}

// The values go by position and are all strings, so their order must match the fields of
// TextosFichaEmp: swapping two lines would still compile and would save, say, the mission as the
// vision. Texts are returned as typed, with the activities still in one string.
TextosFichaEmp HojaEditarInfoEmpresa::textos() const
{
    return {m_nombre->text(),
            m_industria->text(),
            m_mision->toPlainText(),
            m_vision->toPlainText(),
            m_descripcion->toPlainText(),
            m_actividades->toPlainText(),
            m_sitio->text(),
            m_telefono->text(),
            m_direccion->toPlainText()};
}

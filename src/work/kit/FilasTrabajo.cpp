#include "work/kit/FilasTrabajo.h"

#include "theme/TaLienzo.h"

#include "work/kit/DisposicionKit.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/TaCabeceraSeccion.h"
#include "theme/TaEstilo.h"
#include "theme/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A card: the surface in a rounded rectangle of 16 with a hairline border.
class TarjetaTrabajo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        const QPainterPath forma = TaPintura::redondeado(r, 16);
        p.fillPath(forma, TaColor::superficie().actual());
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawPath(forma);
    }
};

class SeparadorTrabajo : public QWidget {
public:
    SeparadorTrabajo(double inset, QWidget *parent) : QWidget(parent), m_inset(inset)
    {
        setFixedHeight(1);
        setObjectName(QStringLiteral("separadorTrabajo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRectF(m_inset, 0, width() - m_inset, 0.5), TaColor::separador().actual());
    }

private:
    double m_inset;
};

} // namespace

FilaTrabajo::FilaTrabajo(const QString &icono, const TaColor &color, const QString &titulo, std::optional<QString> valor,
                         double guiaEtiqueta, QWidget *contenido, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(titulo);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(9);
    h->addWidget(new IconoTrabajo(icono, color, 24, this));
    m_etiqueta = new QLabel(titulo, this);
    m_etiqueta->setObjectName(QStringLiteral("etiquetaFila"));
    taEstilo(m_etiqueta, TaEstilo::cuerpo);
    m_etiqueta->setWordWrap(true);
    m_etiqueta->setMinimumWidth(int(guiaEtiqueta));
    // At most two lines.
    m_etiqueta->setMaximumHeight(m_etiqueta->fontMetrics().lineSpacing() * 2);
    h->addWidget(m_etiqueta);
    h->addStretch(1);
    if (valor) {
        m_valor = new QLabel(*valor, this);
        m_valor->setObjectName(QStringLiteral("valorFila"));
        taEstilo(m_valor, TaEstilo::subencabezado, TaColor(QColor(0xFF9C9CA2), QColor(0xFF6C6C70)));
        m_valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(m_valor);
    }
    if (contenido)
        h->addWidget(contenido);
}

GrupoTrabajo::GrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent) : QWidget(parent), m_datos(datos)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (datos.titulo) {
        TaDatosCabecera c;
        c.titulo = *datos.titulo;
        c.icono = datos.icono;
        c.color = datos.color;
        c.conteo = datos.conteo;
        if (datos.accionTexto && datos.accion) {
            c.accionTexto = datos.accionTexto;
            c.accion = datos.accion;
        }
        auto *cab = new TaCabeceraSeccion(c, this);
        cab->setContentsMargins(2, 0, 2, 0);
        v->addWidget(cab);
    }
    m_tarjeta = new TarjetaTrabajo(this);
    m_tarjeta->setObjectName(QStringLiteral("tarjetaGrupo"));
    m_filasLayout = new QVBoxLayout(m_tarjeta);
    const int r = int(datos.relleno.value_or(0));
    m_filasLayout->setContentsMargins(r, r, r, r);
    m_filasLayout->setSpacing(0);
    v->addWidget(m_tarjeta);
    if (datos.pie) {
        auto *pie = new QLabel(*datos.pie, this);
        pie->setObjectName(QStringLiteral("pieGrupo"));
        pie->setWordWrap(true);
        pie->setContentsMargins(2, 0, 2, 0);
        taEstilo(pie, TaEstilo::nota, TaColor(QColor(0xFF78787C), QColor(0xFF86868A)));
        v->addWidget(pie);
    }
}

void GrupoTrabajo::agregar(QWidget *fila)
{
    if (m_filas > 0 && m_datos.separadores) {
        m_filasLayout->addWidget(new SeparadorTrabajo(m_datos.insetSeparador, m_tarjeta));
        ++m_separadores;
    }
    fila->setParent(m_tarjeta);
    m_filasLayout->addWidget(fila);
    ++m_filas;
}

PanelTrabajo::PanelTrabajo(double ancho, QWidget *parent) : QScrollArea(parent), m_ancho(ancho)
{
    setObjectName(QStringLiteral("panelTrabajo"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fondo = new QWidget(this);
    fondo->setObjectName(QStringLiteral("fondoPanel"));
    auto *h = new QHBoxLayout(fondo);
    h->setContentsMargins(0, 0, 0, 0);
    m_columna = new QWidget(fondo);
    m_secciones = new QVBoxLayout(m_columna);
    m_secciones->setContentsMargins(16, 15, 16, 15);
    m_secciones->setSpacing(15);
    m_secciones->addStretch(1);
    h->addStretch(1);
    h->addWidget(m_columna, 100);
    h->addStretch(1);
    setWidget(fondo);
    // The canvas follows the appearance (a colour resolved once would stay light in dark).
    taLienzo(viewport());
    fondo->setAutoFillBackground(false);
    ajustar();
}

void PanelTrabajo::agregar(QWidget *seccion)
{
    m_secciones->insertWidget(m_secciones->count() - 1, seccion);
}

void PanelTrabajo::vaciar()
{
    while (m_secciones->count() > 1) {
        QLayoutItem *i = m_secciones->takeAt(0);
        delete i->widget();
        delete i;
    }
}

void PanelTrabajo::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    ajustar();
}

void PanelTrabajo::ajustar()
{
    m_columna->setMaximumWidth(int(m_ancho));
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, TaColor::lienzo().actual());
    viewport()->setPalette(p);
}

EsqueletoListaTrabajo::EsqueletoListaTrabajo(int filas, QWidget *parent) : QWidget(parent), m_filas(std::max(filas, 0))
{
    setEnabled(false);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(int(6.08 + m_filas * (52 + 6.08)));
}

void EsqueletoListaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor marca = TaColor::marca().actual();
    const QColor bloque = TaColor(QColor(255, 255, 255, 0x30), QColor(0, 0, 0, 0x1c)).actual();
    double y = 6.08;
    for (int i = 0; i < m_filas; ++i) {
        const QRectF r(8, y, width() - 16, 52);
        const QPainterPath forma = TaPintura::redondeado(r, 16);
        p.save();
        p.setClipPath(forma);
        p.fillPath(forma, TaColor::superficie().actual());
        p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), marca);
        p.restore();
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawPath(forma);
        // The texts as placeholder blocks: the title, then "Alta", "Hoy" and "2/4".
        const QFontMetricsF fm(taFuente(TaEstilo::encabezado));
        const double ancho = fm.horizontalAdvance(tituloEsqueleto(i));
        p.fillPath(TaPintura::redondeado(QRectF(r.left() + 4 + 9.12, r.top() + 8.08, ancho, 15), 3), bloque);
        double x = r.left() + 4 + 9.12;
        const QFontMetricsF fn(taFuente(TaEstilo::nota));
        for (const char *t : {"Alta", "Hoy", "2/4"}) {
            const double w = fn.horizontalAdvance(QString::fromLatin1(t));
            p.fillPath(TaPintura::redondeado(QRectF(x, r.top() + 8.08 + 15 + 5, w, 11), 3), bloque);
            x += w + 6;
        }
        y += 52 + 6.08;
    }
}

/*
 * Shows an article's saved versions as a list on the left and a scrolled preview on the right,
 * above a footer whose main button hands one version to the caller's callback. The constructor
 * builds the widgets once and keeps its own copy of the article. The preview and the button both
 * ask version() which version applies, so what is shown and what is handed back follow the same
 * rule. Choosing a row stores its id in m_seleccion and runs mostrar(), which rewrites the
 * preview, the footer note and the button's state.
 */
#include "company/wiki/vistas/HistorialWikiSheet.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/TextosWiki.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaEtiqueta.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaHoja.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// mostrar() puts this note in the footer when there is no version to show, and the next one when
// there is.
const QString kNotaSin = QStringLiteral("Las versiones se guardan solas al editar (últimas 20).");
const QString kNotaCon = QStringLiteral("Se cargará en el editor para que la revises y guardes.");
TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }

// A version's row: its title on one line, and under it, smaller and grey, who saved it and when
// (white on the selection, a rounded fill of the company colour).
class FilaVersionDelegado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Qt::UserRole itself carries the version's id, so the two painted texts start one above it.
    static constexpr int kRolSegunda = Qt::UserRole + 1;
    static constexpr int kRolTitulo = Qt::UserRole + 2;

    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &) const override
    {
        // Must match paint(): 2 is the gap between the two lines, and 12 is the 6 of padding taken
        // at the top and again at the bottom. With line heights of 16 and 13 the row is 16 + 2 +
        // 13 + 12 = 43 high.
        const int alto = QFontMetrics(taFuente(TaEstilo::cuerpo)).height() + 2 + QFontMetrics(taFuente(TaEstilo::leyenda1)).height();
        return {o.rect.width(), alto + 12};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const bool oscuro = TaApariencia::compartida().oscuro();
        const bool sel = o.state & QStyle::State_Selected;
        // The view paints its rows with a shared painter, so the pen, brush, font and antialiasing
        // changed here are put back by restore() at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The fill stops 1 short of the row's top and bottom, which leaves a gap of 2 between two
        // filled neighbours.
        const QRectF fondo = QRectF(o.rect).adjusted(4, 1, -4, -1);
        if (sel || (o.state & QStyle::State_MouseOver)) {
            p->setPen(Qt::NoPen);
            // Selection wins over hover. The hover fill is a faint veil, alpha 20 out of 255,
            // white on the dark appearance and black on the light one.
            p->setBrush(sel ? TaColor::marca().resolver(oscuro) : (oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20)));
            p->drawRoundedRect(fondo, 8, 8);
        }
        const QRect dentro = o.rect.adjusted(12, 6, -12, -6);
        const QFont f1 = taFuente(TaEstilo::cuerpo), f2 = taFuente(TaEstilo::leyenda1);
        const QFontMetrics m1(f1), m2(f2);
        p->setFont(f1);
        p->setPen(sel ? QColor(Qt::white) : TaColor::etiqueta().resolver(oscuro));
        // The title is cut by its measured width, not by a number of characters: a row 200 wide
        // leaves 200 - 24 = 176 for the text.
        p->drawText(QRect(dentro.left(), dentro.top(), dentro.width(), m1.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    m1.elidedText(i.data(kRolTitulo).toString(), Qt::ElideRight, dentro.width()));
        p->setFont(f2);
        p->setPen(sel ? QColor(Qt::white) : grisSecundario().resolver(oscuro));
        p->drawText(QRect(dentro.left(), dentro.top() + m1.height() + 2, dentro.width(), m2.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, m2.elidedText(i.data(kRolSegunda).toString(), Qt::ElideRight, dentro.width()));
        p->restore();
    }
};
} // namespace

// The directory may be null and is read only while the rows are built here. The article is copied
// into m_articulo because version() goes on reading it after the constructor returns.
HistorialWikiSheet::HistorialWikiSheet(const ArticuloWiki &articulo, const DirectorioEmpresaStore *directorio,
                                       std::function<void(const VersionWiki &)> onRestaurar, std::function<void()> onCerrar,
                                       QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.wiki.historial"), QStringLiteral("Historial de versiones"), 12, parent),
      m_articulo(articulo)
{
    QVBoxLayout *v = columna();

    auto *fila = new QHBoxLayout;
    fila->setSpacing(0);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("emp.wiki.historial.lista"));
    m_lista->setFixedWidth(240);
    m_lista->setTextElideMode(Qt::ElideRight);
    m_lista->setWordWrap(false);
    m_lista->setItemDelegate(new FilaVersionDelegado(m_lista));
    m_lista->setMouseTracking(true);
    // Rows keep the order of articulo.versiones; nothing is sorted here.
    for (const VersionWiki &ver : articulo.versiones) {
        const std::optional<MiembroDirectorioEmp> ficha = directorio ? directorio->por(ver.porUid) : std::nullopt;
        QString segunda = TextosWiki::nombrePersona(ver.porNombre, ficha, QStringLiteral("Sin nombre"));
        // A version without a time shows the name alone, with no separator left hanging.
        if (ver.ts)
            segunda += QStringLiteral(" · ") + TextosWiki::fechaDia(*ver.ts);
        // The delegate paints from the two roles set below, not from this text, which Qt still
        // uses for keyboard search and accessibility. A change to what a row says has to be made
        // in both.
        auto *item = new QListWidgetItem(ver.titulo + QLatin1Char('\n') + segunda, m_lista);
        // The selection is remembered by this id, not by row number.
        item->setData(Qt::UserRole, ver.id);
        item->setData(FilaVersionDelegado::kRolTitulo, ver.titulo);
        item->setData(FilaVersionDelegado::kRolSegunda, segunda);
        // The painted title may be cut, so the whole of it is available here.
        item->setToolTip(ver.titulo);
    }
    fila->addWidget(m_lista);
    auto *div = new QFrame(this);
    div->setFrameShape(QFrame::VLine);
    fila->addWidget(div);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_previa = new QWidget(scroll);
    auto *pv = new QVBoxLayout(m_previa);
    pv->setContentsMargins(14, 14, 14, 14);
    pv->setSpacing(10);
    // The version's type as the article's row shows it: its symbol beside its name.
    m_tipoPrevia = new TaEtiqueta(QString(), QString(), m_previa);
    m_tipoPrevia->setFont(taFuente(TaEstilo::leyenda1));
    pv->addWidget(m_tipoPrevia, 0, Qt::AlignLeft);
    m_tituloPrevia = new QLabel(m_previa);
    // QLabel guesses the format by default, and a title containing tags would be rendered as rich
    // text.
    m_tituloPrevia->setTextFormat(Qt::PlainText);
    m_tituloPrevia->setWordWrap(true);
    taEstilo(m_tituloPrevia, TaEstilo::titulo3);
    pv->addWidget(m_tituloPrevia);
    m_vacio = new QLabel(m_previa);
    taEstilo(m_vacio, TaEstilo::cuerpo, TaColor::etiqueta2());
    pv->addWidget(m_vacio);
    m_contenido = new TextoFormateadoVistaEmp(QString(), m_previa);
    pv->addWidget(m_contenido);
    // Takes up the spare height, so a short version stays at the top of the preview.
    pv->addStretch(1);
    scroll->setWidget(m_previa);
    fila->addWidget(scroll, 1);
    v->addLayout(fila, 1);

    FormaPieEmp pie;
    pie.cancelar = QStringLiteral("Cerrar");
    pie.guardar = QStringLiteral("Restaurar esta versión");
    pie.idGuardar = QStringLiteral("emp.wiki.historial.restaurar");
    pie.idAviso = QStringLiteral("emp.wiki.historial.nota");
    // version() is asked at the moment of the click, so the row current then is what counts.
    // Nothing is called when there is no version or when the caller gave no callback.
    colocarPie(pie, std::move(onCerrar), [this, onRestaurar = std::move(onRestaurar)] {
        if (const std::optional<VersionWiki> ver = version(); ver && onRestaurar)
            onRestaurar(*ver);
    });
    taEstilo(aviso(), TaEstilo::leyenda1, grisSecundario());
    botonGuardar()->setToolTip(QStringLiteral("Abre el editor con el título, el contenido y el tipo de esta versión"));

    // Connected once the rows are in, so filling the list does not run it. A null item means that
    // no row is current and clears the stored choice.
    connect(m_lista, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        m_seleccion = item ? std::optional<QString>(item->data(Qt::UserRole).toString()) : std::nullopt;
        mostrar();
    });
    // No row is highlighted at first: the newest shows.
    m_lista->setCurrentItem(nullptr);
    m_lista->clearSelection();
    // Called by hand because clearing a current item that was already null emits no signal, and
    // the preview would stay unfilled.
    mostrar();
    taHoja(this, TaHoja::amplia);
}

std::optional<VersionWiki> HistorialWikiSheet::version() const { return TextosWiki::versionMostrada(m_articulo, m_seleccion); }

// The same widgets serve every version, so each visibility is set in both directions on each call;
// one that is only hidden would stay hidden for the next version.
void HistorialWikiSheet::mostrar()
{
    const std::optional<VersionWiki> ver = version();
    botonGuardar()->setEnabled(ver.has_value());
    aviso()->setText(ver ? kNotaCon : kNotaSin);
    m_tipoPrevia->setVisible(ver.has_value());
    m_tituloPrevia->setVisible(ver.has_value());
    // m_vacio serves two cases: no version at all, here, and a version whose content is empty,
    // below.
    if (!ver) {
        m_vacio->setText(QStringLiteral("Sin versiones guardadas"));
        m_vacio->setVisible(true);
        m_contenido->setVisible(false);
        return;
    }
    m_tipoPrevia->setSimbolo(WikiTipo::icono(ver->tipo));
    m_tipoPrevia->setTitulo(WikiTipo::nombre(ver->tipo));
    m_tipoPrevia->setColor(WikiTipo::color(ver->tipo));
    m_tituloPrevia->setText(ver->titulo);
    const bool vacio = ver->contenido.isEmpty();
    m_vacio->setText(QStringLiteral("Sin contenido"));
    m_vacio->setVisible(vacio);
    m_contenido->setVisible(!vacio);
    // Set even when the content is empty, so the hidden view does not keep the text of the version
    // shown before.
    m_contenido->setTexto(ver->contenido);
}

#include "settings/AjustesContenido.h"

#include "settings/piezas/AjustesBuscador.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/AjustesModelo.h"

#include "gate/TaEnlaces.h"
#include "gate/TaEspaciosStore.h"
#include "gate/TaHojaUnirse.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kAltoFila = 32;

void copiar(const QString &texto)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(texto);
}

} // namespace

QString ajustesEnlacePerfil(const QString &handle)
{
    QString h = handle.trimmed();
    h.remove(QLatin1Char('@'));
    if (h.isEmpty())
        return {};
    const QUrl u(QStringLiteral("https://") + kAjustesDominioWeb + QStringLiteral("/u/") + h, QUrl::StrictMode);
    return u.isValid() ? u.toString() : QString();
}

// ---- list model ------------------------------------------------------------------------------

AjustesListaPaneles::AjustesListaPaneles(AjustesModelo &modelo, QObject *parent) : QAbstractListModel(parent), m_modelo(modelo)
{
    m_visibles = m_modelo.paneles();
}

int AjustesListaPaneles::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_visibles.size()); }

QVariant AjustesListaPaneles::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= m_visibles.size())
        return {};
    const PanelAjustes p = m_visibles[i.row()];
    // The Espacios counter is read as "3 invitaciones pendientes".
    const auto pendientes = [](int n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" invitación pendiente") : QStringLiteral(" invitaciones pendientes"));
    };
    switch (rol) {
    case Qt::DisplayRole: return tituloPanel(p);
    case Qt::AccessibleTextRole: {
        const int n = p == PanelAjustes::espacios ? m_modelo.insignia(p) : 0;
        return n > 0 ? tituloPanel(p) + QStringLiteral(", ") + pendientes(n) : tituloPanel(p);
    }
    case rolPanel: return int(p);
    // The Espacios row counts its invitations in the row; Privacidad carries the list badge.
    case rolInsignia: return p == PanelAjustes::espacios ? 0 : m_modelo.insignia(p);
    case rolContador: return p == PanelAjustes::espacios ? m_modelo.insignia(p) : 0;
    case Qt::ToolTipRole: {
        const int n = p == PanelAjustes::espacios ? m_modelo.insignia(p) : 0;
        if (n <= 0)
            return {};
        return pendientes(n);
    }
    default: return {};
    }
}

void AjustesListaPaneles::fijarBusqueda(const QString &texto)
{
    m_busqueda = texto;
    refrescar();
}

void AjustesListaPaneles::refrescar()
{
    QList<PanelAjustes> v;
    const QString plegado = ajustesPlegar(m_busqueda);
    for (PanelAjustes p : m_modelo.paneles())
        if (coincidePanel(p, plegado))
            v.append(p);
    if (v != m_visibles) {
        beginResetModel();
        m_visibles = v;
        endResetModel();
    } else if (!m_visibles.isEmpty()) {
        emit dataChanged(index(0), index(int(m_visibles.size()) - 1));
    }
}

// ---- row -------------------------------------------------------------------------------------

QSize AjustesFilaPanel::sizeHint(const QStyleOptionViewItem &op, const QModelIndex &) const
{
    return {op.rect.width(), kAltoFila};
}

void AjustesFilaPanel::paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const
{
    const PanelAjustes panel = PanelAjustes(i.data(AjustesListaPaneles::rolPanel).toInt());
    const bool sel = op.state & QStyle::State_Selected;
    const bool encima = op.state & QStyle::State_MouseOver;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(op.rect).adjusted(6, 1, -6, -1);
    if (sel || encima) {
        QPainterPath fondo = TaPintura::redondeado(r, 6);
        p->fillPath(fondo, sel ? TaColor::tinte(TaColor::marca()).actual() : TaColor::relleno().actual());
    }
    const double lado = 20;
    TaIconoCuadro::pintar(*p, QRectF(r.left() + 6, r.center().y() - lado / 2, lado, lado), simboloPanel(panel),
                          colorPanel(panel), TaIconoCuadroTono::solido);
    QFont f = op.font;
    f.setPixelSize(13);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.08);
    p->setFont(f);
    p->setPen(TaColor::etiqueta().actual());
    double derecha = r.right() - 8;
    // Espacios counts its invitations in the row (the selection's tone while it is selected);
    // Privacidad carries the neutral list badge of its blocked people.
    auto contador = [&](int n, TaContadorTono tono, bool seleccionado) {
        const QSizeF t = AjustesContador::medir(n);
        const QRectF b(derecha - t.width(), r.center().y() - t.height() / 2, t.width(), t.height());
        AjustesContador::pintar(*p, b, n, tono, seleccionado);
        derecha = b.left() - 6;
    };
    if (const int c = i.data(AjustesListaPaneles::rolContador).toInt(); c > 0)
        contador(c, TaContadorTono::alerta, sel);
    if (const int n = i.data(AjustesListaPaneles::rolInsignia).toInt(); n > 0)
        contador(n, TaContadorTono::neutro, false);
    p->setPen(TaColor::etiqueta().actual());
    const QRectF texto(r.left() + 6 + lado + 6.08, r.top(), derecha - (r.left() + 6 + lado + 6.08), r.height());
    p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetricsF(f).elidedText(tituloPanel(panel), Qt::ElideRight, texto.width()));
    p->restore();
}

// ---- column ----------------------------------------------------------------------------------

AjustesContenido::AjustesContenido(AjustesModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("ajustesContenido"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(10, 12, 10, 8);
    c->setSpacing(6);

    auto *cabecera = new QHBoxLayout;
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto *titulo = new QLabel(QStringLiteral("Ajustes"), this);
    titulo->setObjectName(QStringLiteral("tituloAjustes"));
    QFont ft = titulo->font();
    ft.setPixelSize(17);
    ft.setBold(true);
    titulo->setFont(ft);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloAjustes"));
    m_subtitulo->setTextFormat(Qt::PlainText);
    titulos->addWidget(titulo);
    titulos->addWidget(m_subtitulo);
    cabecera->addLayout(titulos, 1);

    m_unirse = new QToolButton(this);
    m_unirse->setObjectName(QStringLiteral("ajustes.lista.unirse"));
    m_unirse->setIcon(TaIconos::icono(QStringLiteral("person.badge.plus"), TaColor::etiqueta2().actual(), 16));
    m_unirse->setToolTip(QStringLiteral("Unirte con el @ de una empresa, un código o un enlace"));
    m_unirse->setAccessibleName(QStringLiteral("Unirse a una empresa"));
    m_unirse->setAutoRaise(true);
    m_unirse->setCursor(Qt::PointingHandCursor);
    connect(m_unirse, &QToolButton::clicked, this, &AjustesContenido::abrirUnirse);
    cabecera->addWidget(m_unirse);

    m_copiar = new QToolButton(this);
    m_copiar->setObjectName(QStringLiteral("ajustes.lista.copiar"));
    m_copiar->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta2().actual(), 16));
    m_copiar->setToolTip(QStringLiteral("Copiar o compartir tu @, tu ID o el de la empresa"));
    m_copiar->setAccessibleName(QStringLiteral("Copiar o compartir identificadores"));
    m_copiar->setAutoRaise(true);
    m_copiar->setCursor(Qt::PointingHandCursor);
    m_copiar->setPopupMode(QToolButton::InstantPopup);
    m_menuCopiar = new QMenu(m_copiar);
    m_menuCopiar->setObjectName(QStringLiteral("menuCopiar"));
    connect(m_menuCopiar, &QMenu::aboutToShow, this, &AjustesContenido::prepararMenuCopiar);
    m_copiar->setMenu(m_menuCopiar);
    cabecera->addWidget(m_copiar);
    c->addLayout(cabecera);

    m_buscador = new AjustesBuscador(QStringLiteral("Buscar en Ajustes"), false, this);
    m_busqueda = m_buscador->campo();
    m_busqueda->setObjectName(QStringLiteral("buscarAjustes"));
    c->addWidget(m_buscador);

    m_paneles = new AjustesListaPaneles(m_modelo, this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("listaAjustes"));
    m_lista->setModel(m_paneles);
    m_lista->setItemDelegate(new AjustesFilaPanel(m_lista));
    taNoRepintarAlEnfocar(m_lista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    m_lista->setUniformItemSizes(true);
    // The panes all show: no scroll to the row clicked half a second after the click, which
    // repainted the list with the same pixels.
    m_lista->setAutoScroll(false);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    m_lista->setCursor(Qt::PointingHandCursor);
    c->addWidget(m_lista, 1);

    m_sinResultados = new QLabel(this);
    m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
    m_sinResultados->setAlignment(Qt::AlignCenter);
    m_sinResultados->setWordWrap(true);
    m_sinResultados->setTextFormat(Qt::PlainText);
    m_sinResultados->hide();
    c->addWidget(m_sinResultados, 1);

    connect(m_busqueda, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_paneles->fijarBusqueda(t);
        refrescar();
    });
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (m_poniendo || !i.isValid())
            return;
        m_modelo.setPanel(PanelAjustes(i.data(AjustesListaPaneles::rolPanel).toInt()));
    });
    connect(&m_modelo, &AjustesModelo::cambio, this, [this] {
        m_paneles->refrescar();
        refrescar();
    });
    // A company entered from the join sheet becomes the window's (the sheet closes at once; the
    // join ends later, when the store stops working).
    connect(&m_modelo.espacios(), &TaEspaciosStore::cambio, this, [this] {
        TaEspaciosStore &espacios = m_modelo.espacios();
        if (!m_esperaIngreso || espacios.trabajando())
            return;
        m_esperaIngreso = false;
        if (const std::optional<QString> id = espacios.ultimoIngresoId(); id && m_modelo.onCambiarEspacio)
            m_modelo.onCambiarEspacio(*id);
    });
    // The menus' New and Find while this column is in front.
    m_comandos = new TaComandosArea(this);
    m_comandos->tituloNuevo = QStringLiteral("Unirse a un espacio…");
    m_comandos->nuevo = [this] { abrirUnirse(); };
    m_modelo.abrirUnirse = [yo = QPointer<AjustesContenido>(this)] {
        if (yo)
            yo->abrirUnirse();
    };
    m_comandos->buscar = [this] { m_busqueda->setFocus(Qt::ShortcutFocusReason); };
    taSeguirTema(this);
    refrescar();
}

void AjustesContenido::refrescar()
{
    m_subtitulo->setText(m_modelo.nombreEmpresa());
    const bool vacio = m_paneles->visibles().isEmpty();
    m_lista->setVisible(!vacio);
    m_sinResultados->setVisible(vacio);
    if (vacio)
        m_sinResultados->setText(QStringLiteral("Sin resultados para “%1”").arg(m_busqueda->text()));
    // The model's pane is the list's selection; a pane the search hides highlights nothing.
    m_poniendo = true;
    const int fila = m_paneles->filaDe(m_modelo.panel());
    if (fila >= 0)
        m_lista->selectionModel()->setCurrentIndex(m_paneles->index(fila), QItemSelectionModel::ClearAndSelect);
    else
        m_lista->selectionModel()->clearSelection();
    m_poniendo = false;
}

void AjustesContenido::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_modelo.reanudar();
}

void AjustesContenido::abrirUnirse()
{
    // "Entrar" on a company already joined switches to it as the workspaces pane does.
    TaHojaUnirse::AlEntrar alEntrar;
    if (m_modelo.onCambiarEspacio)
        alEntrar = [m = QPointer<AjustesModelo>(&m_modelo)](const QString &id) {
            if (m && m->onCambiarEspacio)
                m->onCambiarEspacio(id);
        };
    auto *hoja = new TaHojaUnirse(m_modelo.espacios(), m_modelo.empresaId(), std::move(alEntrar), this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    connect(hoja, &QDialog::accepted, this, [this] { m_esperaIngreso = true; });
    hoja->open();
}

void AjustesContenido::prepararMenuCopiar()
{
    m_menuCopiar->clear();
    AjustesModelo &m = m_modelo;
    QAction *mio = m_menuCopiar->addAction(QStringLiteral("Copiar mi @usuario"), this,
                                           [&m] { copiar(QStringLiteral("@") + m.store().miHandle()); });
    mio->setEnabled(!m.store().miHandle().isEmpty());
    m_menuCopiar->addAction(QStringLiteral("Copiar ID de usuario"), this, [&m] { copiar(m.miUid()); });
    m_menuCopiar->addAction(QStringLiteral("Copiar ID de empresa"), this, [&m] { copiar(m.empresaId()); });
    if (!m.store().empresa().handle.isEmpty())
        m_menuCopiar->addAction(QStringLiteral("Copiar @ de la empresa"), this,
                                [&m] { copiar(QStringLiteral("@") + m.store().empresa().handle); });
    // The share entry: Linux has no system share menu, so it copies the profile link.
    if (const QString enlace = ajustesEnlacePerfil(m.store().miHandle()); !enlace.isEmpty()) {
        m_menuCopiar->addSeparator();
        QAction *compartir = m_menuCopiar->addAction(TaIconos::icono(QStringLiteral("square.and.arrow.up"), TaColor::etiqueta2().actual(), 14),
                                                     QStringLiteral("Compartir mi @usuario…"), this, [enlace] { copiar(enlace); });
        compartir->setToolTip(QStringLiteral("Copia el enlace de tu perfil: ") + enlace);
    }
}

#include "chat/hojas/HojasMensaje.h"

#include "media/TaCacheImagenes.h"

#include "theme/TaAvatarCirculo.h"

#include "theme/TaApariencia.h"

#include "chat/TagTipoChat.h"

#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/EncuestaModelo.h"
#include "kit/SelectorGente.h"
#include "model/DirectorioStore.h"
#include "model/CarpetasStore.h"
#include "model/ProgramadosStore.h"
#include "model/TaIdentidad.h"
#include "theme/TaBusquedaLista.h"
#include "theme/TaEstilo.h"
#include "theme/TaColor.h"
#include "theme/TaHoja.h"
#include "theme/TaIconos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kRolId = Qt::UserRole;

QListView *listaDe(QWidget *padre, QStandardItemModel *modelo, const QString &objeto)
{
    auto *l = new QListView(padre);
    l->setObjectName(objeto);
    l->setModel(modelo);
    l->setUniformItemSizes(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

QStandardItem *fila(const QString &texto, const QVariant &id = {})
{
    auto *i = new QStandardItem(texto);
    i->setData(id, kRolId);
    i->setEditable(false);
    return i;
}

QString fechaCorta(const QDateTime &d)
{
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(d.toLocalTime(), QStringLiteral("d MMM, HH:mm"));
}

} // namespace

// --- Edit ---

HojaEditarMensaje::HojaEditarMensaje(const Mensaje &m, std::function<void(QString)> onGuardar, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEditar"), QStringLiteral("Editar mensaje"), QStringLiteral("Guardar"), parent)
{
    m_texto = new QPlainTextEdit(m.texto, this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setAccessibleName(QStringLiteral("Texto del mensaje"));
    m_texto->moveCursor(QTextCursor::End);
    cuerpo()->addWidget(m_texto, 1);
    const auto revisar = [this, original = m.texto] {
        const QString t = m_texto->toPlainText();
        botonPrincipal()->setEnabled(!t.trimmed().isEmpty() && t != original);
    };
    connect(m_texto, &QPlainTextEdit::textChanged, this, revisar);
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onGuardar = std::move(onGuardar)] {
        onGuardar(m_texto->toPlainText());
        accept();
    });
    taHoja(this, TaHoja::chica);
}

// --- Forward ---

namespace {

enum RolDestino { rolPos = Qt::UserRole, rolFoto, rolIniciales, rolTipo, rolEtiqueta, rolSimbolo };

// A destination row: the avatar (28), the title, and the kind's tag at the trailing end.
class DelegadoDestino : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 40}; }
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        DelegadoGente::pintarFondo(p, opcion);
        TaDatosAvatar datos;
        datos.semilla = i.data(Qt::DisplayRole).toString();
        datos.iniciales = i.data(rolIniciales).toString();
        const QRectF disco = DelegadoGente::pintarAvatar(p, r, 28, std::move(datos), i.data(rolFoto));
        const QString etiqueta = i.data(rolEtiqueta).toString();
        const QSize tag = TagTipoChat::medida(etiqueta);
        const QRectF zonaTag(r.right() - 10 - tag.width(), r.center().y() - tag.height() / 2.0, tag.width(), tag.height());
        TagTipoChat::pintar(*p, zonaTag, TipoChat(i.data(rolTipo).toInt()), etiqueta, i.data(rolSimbolo).toString());
        const int x = int(disco.right()) + 8;
        const int ancho = std::max(0, int(zonaTag.left()) - 6 - x);
        const QFont f = taFuente(TaEstilo::cuerpo);
        p->setFont(f);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(QRect(x, r.top(), ancho, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
        p->restore();
    }
};

} // namespace

HojaReenviar::HojaReenviar(const QList<Chat> &chats, int cuantos, const std::optional<Mensaje> &mensaje,
                           const DirectorioStore *dir, std::function<void(Chat)> onElegir, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaReenviar"),
                      cuantos >= 2 ? QStringLiteral("Reenviar %1 mensajes").arg(cuantos) : QStringLiteral("Reenviar"),
                      QString(), parent),
      m_chats(chats), m_dir(dir), m_onElegir(std::move(onElegir))
{
    botonPrincipal()->hide();
    botonPrincipal()->setDefault(false);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar chat"));
    m_busqueda->setClearButtonEnabled(true);
    cuerpo()->addWidget(m_busqueda);

    // What goes: the symbol in the accent and the header text, on a bar.
    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("barraReenviar"));
    barra->setAutoFillBackground(true);
    auto *hb = new QHBoxLayout(barra);
    hb->setContentsMargins(9, 6, 9, 6);
    hb->setSpacing(8);
    auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("arrowshape.turn.up.right")), barra);
    taEstilo(icono, TaEstilo::cuerpo, TaColor::marca());
    icono->setFont(TaIconos::fuente(14, true));
    hb->addWidget(icono, 0, Qt::AlignTop);
    const QString texto = encabezado(cuantos, mensaje);
    m_encabezado = new QLabel(barra);
    m_encabezado->setObjectName(QStringLiteral("encabezado"));
    m_encabezado->setTextFormat(Qt::PlainText);
    m_encabezado->setWordWrap(true);
    taEstilo(m_encabezado, TaEstilo::leyenda2, TaColor::etiqueta2());
    // At most two lines: the text is cut to what two lines of the bar's width can hold.
    const QFontMetrics fm(m_encabezado->font());
    m_encabezado->setMaximumHeight(2 * fm.lineSpacing() + 2);
    m_encabezado->setText(texto.left(400));
    m_encabezado->setToolTip(texto.left(1000));
    hb->addWidget(m_encabezado, 1);
    const auto pintarBarra = [barra] {
        QPalette pal = barra->palette();
        pal.setColor(QPalette::Window, TaColor::superficie2().actual());
        barra->setPalette(pal);
    };
    pintarBarra();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, barra, pintarBarra);
    cuerpo()->addWidget(barra);

    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("chats"));
    m_lista->setItemDelegate(new DelegadoDestino(m_lista));
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cuerpo()->addWidget(m_lista, 1);

    const VacioLista vacio = vacioLista(QStringLiteral("bubble.left.and.bubble.right"), this);
    m_vacio = vacio.caja;
    m_vacioTitulo = vacio.titulo;
    m_vacioDetalle = vacio.detalle;
    cuerpo()->addWidget(m_vacio, 1);

    connect(m_busqueda, &QLineEdit::textChanged, this, &HojaReenviar::filtrar);
    // A click on a chat chooses it, as Return on the current row does.
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    taEnlazarBusqueda(m_busqueda, m_lista, [this](const QModelIndex &i) { elegirFila(i.row()); });
    filtrar();
    taHoja(this, TaHoja::mediana);
}

QString HojaReenviar::encabezado(int cuantos, const std::optional<Mensaje> &mensaje)
{
    if (cuantos >= 2)
        return QString::number(cuantos) + QStringLiteral(" mensajes seleccionados");
    if (!mensaje)
        return QStringLiteral("Sin mensajes");
    return mensaje->texto.isEmpty() ? mensaje->resumen() : mensaje->texto;
}

QList<Chat> HojaReenviar::visibles(const QList<Chat> &chats, const QString &busqueda)
{
    const QString q = busqueda.toLower();
    QList<Chat> r;
    for (const Chat &c : chats)
        if (!c.archivado && !c.id.isEmpty() && (q.isEmpty() || c.titulo.toLower().contains(q)))
            r << c;
    return r;
}

void HojaReenviar::filtrar()
{
    m_visibles = visibles(m_chats, m_busqueda->text());
    m_modelo->clear();
    for (int k = 0; k < m_visibles.size(); ++k) {
        const Chat &c = m_visibles[k];
        auto *it = new QStandardItem(c.titulo);
        it->setEditable(false);
        it->setData(k, rolPos);
        std::optional<QString> foto = c.fotoUrl;
        if (!foto && c.otroUid && m_dir)
            foto = m_dir->foto(*c.otroUid);
        if (foto)
            it->setData(*foto, rolFoto);
        it->setData(c.iniciales, rolIniciales);
        const auto [etiqueta, simbolo] = TagTipoChat::etiquetaYSimbolo(c);
        it->setData(int(c.tipo()), rolTipo);
        it->setData(etiqueta, rolEtiqueta);
        it->setData(simbolo, rolSimbolo);
        it->setToolTip(c.titulo);
        m_modelo->appendRow(it);
    }
    const bool vacio = m_visibles.isEmpty();
    if (vacio && m_busqueda->text().isEmpty()) {
        m_vacioTitulo->setText(QStringLiteral("Sin conversaciones"));
        m_vacioDetalle->setText(QStringLiteral("Crea un chat para poder reenviar aquí."));
    } else if (vacio) {
        m_vacioTitulo->setText(QStringLiteral("Sin resultados para «%1»").arg(m_busqueda->text()));
        m_vacioDetalle->setText(QStringLiteral("Revisa la ortografía o prueba otra búsqueda."));
    }
    m_vacio->setVisible(vacio);
    m_lista->setVisible(!vacio);
}

void HojaReenviar::elegirFila(int f)
{
    if (f < 0 || f >= m_visibles.size())
        return;
    const Chat c = m_visibles[f];
    if (m_onElegir)
        m_onElegir(c);
    accept();
}

// --- Reactions ---

namespace {

enum RolReaccion { rolReacUid = Qt::UserRole, rolReacFoto, rolReacEmojis };

// A person's row: the avatar (28; initial and colour from the name), the name (13 points, cut at
// the tail) and the emojis at their natural width at the trailing end.
class DelegadoReaccion : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 40}; }
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = opcion.rect;
        const QString nombre = i.data(Qt::DisplayRole).toString();
        TaDatosAvatar datos;
        datos.semilla = nombre;
        datos.iniciales = nombre.isEmpty() ? QString() : nombre.left(1).toUpper();
        if (datos.iniciales.isEmpty())
            datos.iniciales = QStringLiteral(" ");   // no initials for somebody the directory does not know
        const QRectF disco = DelegadoGente::pintarAvatar(p, r, 28, std::move(datos), i.data(rolReacFoto));
        QFont fe = taFuente(TaEstilo::cuerpo);
        fe.setPixelSize(16);
        const QString emojis = i.data(rolReacEmojis).toString();
        const int anchoEmojis = QFontMetrics(fe).horizontalAdvance(emojis);
        const QRect zonaEmojis(r.right() - 10 - anchoEmojis, r.top(), anchoEmojis, r.height());
        p->setFont(fe);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(zonaEmojis, Qt::AlignRight | Qt::AlignVCenter, emojis);
        const int x = int(disco.right()) + 8;
        const int ancho = std::max(0, zonaEmojis.left() - 6 - x);
        const QFont fn = taFuente(TaEstilo::encabezado);
        QFont f = fn;
        f.setWeight(QFont::Normal);
        p->setFont(f);
        p->drawText(QRect(x, r.top(), ancho, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(nombre, Qt::ElideRight, ancho));
        p->restore();
    }
};

} // namespace

HojaReacciones::HojaReacciones(const Mensaje &m, const DirectorioStore *dir, std::function<void(QString)> onReaccionar,
                               QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaReacciones"), QStringLiteral("¿Quién reaccionó?"), QString(), parent),
      m_dir(dir)
{
    auto *rapidas = new QHBoxLayout;
    rapidas->setSpacing(2);
    for (const QString &e : taReaccionesRapidas()) {
        auto *b = new QPushButton(e, this);
        b->setObjectName(QStringLiteral("reaccion:") + e);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setToolTip(QStringLiteral("Reaccionar con ") + e + QStringLiteral(" (otra vez la quita)"));
        b->setFixedSize(30, 30);
        QFont fe = b->font();
        fe.setFamilies({QStringLiteral("Noto Color Emoji"), taFamiliaInterfaz()});   // colour emoji first
        b->setFont(fe);
        rapidas->addWidget(b);
        connect(b, &QPushButton::clicked, this, [onReaccionar, e] {
            if (onReaccionar)
                onReaccionar(e);
        });
    }
    rapidas->addStretch(1);
    cuerpo()->addLayout(rapidas);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("reacciones"));
    m_lista->setItemDelegate(new DelegadoReaccion(m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFocusPolicy(Qt::NoFocus);
    cuerpo()->addWidget(m_lista, 1);
    m_vacio = new QWidget(this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    auto *cv = new QVBoxLayout(m_vacio);
    auto *iv = new QLabel(TaIconos::glifo(QStringLiteral("face.smiling")), m_vacio);
    iv->setAlignment(Qt::AlignCenter);
    taEstilo(iv, TaEstilo::cuerpo, TaColor::etiqueta3());
    iv->setFont(TaIconos::fuente(36, true));
    auto *tv = new QLabel(QStringLiteral("Sin reacciones"), m_vacio);
    tv->setAlignment(Qt::AlignCenter);
    taEstilo(tv, TaEstilo::encabezado);
    cv->addStretch(1);
    cv->addWidget(iv);
    cv->addWidget(tv);
    cv->addStretch(1);
    cuerpo()->addWidget(m_vacio, 1);
    // Nothing to cancel here: reacting takes effect at once. "Cerrar" (or Escape) closes.
    soloCerrar();
    botonCancelar()->setObjectName(QStringLiteral("reacciones.cerrar"));
    mostrar(m);
    taHoja(this, TaHoja::chica);
}

QStringList HojaReacciones::filas(const Mensaje &m, const std::function<QString(QString)> &nombre)
{
    QStringList uids = m.reacciones.keys();
    std::sort(uids.begin(), uids.end());   // by uid, as plain text: stable for a set of people
    QStringList r;
    for (const QString &u : uids)
        r << (nombre ? nombre(u) : QString()) + QLatin1Char('\t') + m.reacciones.value(u).join(QLatin1Char(' '));
    return r;
}

void HojaReacciones::mostrar(const Mensaje &m)
{
    m_modelo->clear();
    QStringList uids = m.reacciones.keys();
    std::sort(uids.begin(), uids.end());
    for (const QString &u : uids) {
        auto *it = new QStandardItem(m_dir ? m_dir->nombre(u, QString()) : QString());
        it->setEditable(false);
        it->setData(u, rolReacUid);
        if (m_dir)
            if (const std::optional<QString> f = m_dir->foto(u))
                it->setData(*f, rolReacFoto);
        it->setData(m.reacciones.value(u).join(QLatin1Char(' ')), rolReacEmojis);
        m_modelo->appendRow(it);
    }
    const bool vacio = uids.isEmpty();
    m_vacio->setVisible(vacio);
    m_lista->setVisible(!vacio);
}

// --- Folder ---

namespace {

constexpr int kRolActual = Qt::UserRole + 7;

// A folder row: the item's icon and text, and "checkmark" in the company accent at the trailing
// end of the current one.
class DelegadoCarpeta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, opcion, i);
        if (!i.data(kRolActual).toBool())
            return;
        p->save();
        p->setFont(TaIconos::fuente(16, true));
        p->setPen(TaColor::marca().actual());
        const QRect r = opcion.rect;
        p->drawText(QRect(r.right() - 26, r.top(), 20, r.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
        p->restore();
    }
};

} // namespace

HojaCarpeta::HojaCarpeta(const Mensaje &m, CarpetasStore &carpetas, const QString &miUid,
                         std::function<void(std::optional<QString>)> onElegir, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaCarpeta"), QStringLiteral("Enviar a carpeta"), QString(), parent),
      m_carpetas(carpetas), m_actual(m.carpetaId), m_onElegir(std::move(onElegir))
{
    soloCerrar();
    auto *cab = new QLabel(QStringLiteral("Carpetas del chat"), this);
    taEstilo(cab, TaEstilo::seccion);
    cuerpo()->addWidget(cab);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("carpetas"));
    m_lista->setItemDelegate(new DelegadoCarpeta(m_lista));
    cuerpo()->addWidget(m_lista, 1);
    auto *nuevaCab = new QLabel(QStringLiteral("Nueva carpeta"), this);
    taEstilo(nuevaCab, TaEstilo::seccion);
    cuerpo()->addWidget(nuevaCab);
    auto *filaNueva = new QHBoxLayout;
    m_nueva = new QLineEdit(this);
    m_nueva->setObjectName(QStringLiteral("nueva"));
    m_nueva->setPlaceholderText(QStringLiteral("Nombre de la carpeta"));
    m_nueva->setAccessibleName(QStringLiteral("Nombre de la carpeta"));
    m_crear = new QPushButton(QStringLiteral("Crear"), this);
    m_crear->setObjectName(QStringLiteral("crear"));
    m_crear->setAutoDefault(false);
    m_crear->setEnabled(false);
    filaNueva->addWidget(m_nueva, 1);
    filaNueva->addWidget(m_crear);
    cuerpo()->addLayout(filaNueva);
    m_aviso = taNotaRoja(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    cuerpo()->addWidget(m_aviso);
    connect(m_nueva, &QLineEdit::textChanged, this, [this](const QString &t) { m_crear->setEnabled(TaIdentidad::conTexto(t)); });
    connect(m_crear, &QPushButton::clicked, this, [this, miUid] {
        if (m_carpetas.crear(m_nueva->text(), miUid) || m_nueva->text().trimmed().isEmpty())
            m_nueva->clear();
    });
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &i) { elegirFila(i.row()); });
    connect(&m_carpetas, &CarpetasStore::cambio, this, &HojaCarpeta::releer);
    releer();
    taHoja(this, TaHoja::mediana);
}

void HojaCarpeta::releer()
{
    taPonerNota(m_aviso, m_carpetas.aviso());
    m_modelo->clear();
    auto *ninguna = fila(QStringLiteral("Sin carpeta (raíz)"));
    ninguna->setIcon(TaIconos::icono(QStringLiteral("tray"), TaColor::etiqueta2().actual()));
    ninguna->setData(!m_actual.has_value(), kRolActual);
    m_modelo->appendRow(ninguna);
    const QIcon carpeta = TaIconos::icono(QStringLiteral("folder.fill"), TaColor::marca().actual());
    for (const CarpetaChat &c : m_carpetas.carpetas()) {
        auto *i = fila(c.nombre, c.id);
        i->setIcon(carpeta);
        i->setData(m_actual == c.id, kRolActual);
        m_modelo->appendRow(i);
    }
}

int HojaCarpeta::filaActual() const
{
    for (int f = 0; f < m_modelo->rowCount(); ++f)
        if (m_modelo->item(f)->data(kRolActual).toBool())
            return f;
    return -1;
}

void HojaCarpeta::elegirFila(int f)
{
    const QModelIndex i = m_modelo->index(f, 0);
    if (!i.isValid())
        return;
    const QString id = i.data(kRolId).toString();
    if (m_onElegir)
        m_onElegir(f == 0 ? std::nullopt : std::optional<QString>(id));
    accept();
}

// --- New poll ---

HojaNuevaEncuesta::HojaNuevaEncuesta(std::function<void(QString, QStringList)> onPublicar, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEncuesta"), QStringLiteral("Nueva encuesta"), QStringLiteral("Publicar"), parent)
{
    // A grouped form: "Pregunta" over the question, "Opciones" over the options and "Añadir
    // opción", the options' footer under them.
    auto *cabPregunta = taEtiqueta(QStringLiteral("Pregunta"), TaEstilo::seccion, std::nullopt, this);
    cabPregunta->setObjectName(QStringLiteral("cabeceraPregunta"));
    cuerpo()->addWidget(cabPregunta);
    m_pregunta = new QLineEdit(this);
    m_pregunta->setObjectName(QStringLiteral("pregunta"));
    m_pregunta->setPlaceholderText(QStringLiteral("¿Qué quieres preguntar?"));
    cuerpo()->addWidget(m_pregunta);
    cuerpo()->addSpacing(10);
    auto *cabOpciones = taEtiqueta(QStringLiteral("Opciones"), TaEstilo::seccion, std::nullopt, this);
    cabOpciones->setObjectName(QStringLiteral("cabeceraOpciones"));
    cuerpo()->addWidget(cabOpciones);
    m_caja = new QVBoxLayout;
    m_caja->setSpacing(6);
    cuerpo()->addLayout(m_caja);
    m_anadir = new QPushButton(TaIconos::icono(QStringLiteral("plus.circle"), TaColor::marca().actual(), 16),
                               QStringLiteral("Añadir opción"), this);
    m_anadir->setObjectName(QStringLiteral("anadirOpcion"));
    m_anadir->setAutoDefault(false);
    cuerpo()->addWidget(m_anadir, 0, Qt::AlignLeft);
    auto *pie = taEtiqueta(QStringLiteral("Una respuesta por persona; se puede cambiar el voto."), TaEstilo::leyenda2,
                           std::nullopt, this);
    pie->setObjectName(QStringLiteral("pieOpciones"));
    pie->setWordWrap(true);
    cuerpo()->addWidget(pie);
    cuerpo()->addStretch(1);
    anadirOpcion();
    anadirOpcion();
    connect(m_pregunta, &QLineEdit::textChanged, this, &HojaNuevaEncuesta::revisar);
    // An added option is where one writes next.
    connect(m_anadir, &QPushButton::clicked, this, [this] {
        const qsizetype antes = m_opciones.size();
        anadirOpcion();
        if (m_opciones.size() > antes)
            m_opciones.last()->setFocus(Qt::OtherFocusReason);
    });
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onPublicar = std::move(onPublicar)] {
        QStringList ops;
        for (QLineEdit *o : m_opciones)
            ops << o->text();
        onPublicar(m_pregunta->text(), ops);
        accept();
    });
    taHoja(this, TaHoja::mediana);
}

void HojaNuevaEncuesta::anadirOpcion()
{
    if (m_opciones.size() >= kMaxOpciones)
        return;
    auto *fila = new QWidget(this);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *o = new QLineEdit(fila);
    h->addWidget(o, 1);
    // Removing: the red minus at the row's end (mouse only; Tab walks the texts).
    auto *q = new QToolButton(fila);
    q->setIcon(TaIconos::icono(QStringLiteral("minus.circle.fill"), taDinamico(0xFFFF4245, 0xFFFF383C).actual(), 16));
    q->setAutoRaise(true);
    q->setCursor(Qt::PointingHandCursor);
    q->setFocusPolicy(Qt::NoFocus);
    h->addWidget(q);
    connect(q, &QToolButton::clicked, this, [this, q] { quitarOpcion(int(m_quitar.indexOf(q))); });
    m_caja->addWidget(fila);
    m_opciones << o;
    m_quitar << q;
    connect(o, &QLineEdit::textChanged, this, &HojaNuevaEncuesta::revisar);
    numerar();
    revisar();
}

void HojaNuevaEncuesta::quitarOpcion(int i)
{
    if (i < 0 || i >= m_opciones.size() || m_opciones.size() <= 2)
        return;
    QWidget *fila = m_opciones[i]->parentWidget();
    m_opciones.removeAt(i);
    m_quitar.removeAt(i);
    fila->hide();
    fila->deleteLater();
    numerar();
    revisar();
}

void HojaNuevaEncuesta::numerar()
{
    QWidget *antes = m_pregunta;
    for (qsizetype i = 0; i < m_opciones.size(); ++i) {
        QLineEdit *o = m_opciones[i];
        o->setObjectName(QStringLiteral("opcion%1").arg(i));
        o->setPlaceholderText(QStringLiteral("Opción %1").arg(i + 1));
        m_quitar[i]->setObjectName(QStringLiteral("quitarOpcion%1").arg(i));
        m_quitar[i]->setToolTip(QStringLiteral("Quitar la opción %1").arg(i + 1));
        m_quitar[i]->setVisible(m_opciones.size() >= 3);
        // Tab goes question, the options in order, then "Añadir opción" (made before the options).
        QWidget::setTabOrder(antes, o);
        antes = o;
    }
    QWidget::setTabOrder(antes, m_anadir);
    const bool cabe = m_opciones.size() < kMaxOpciones;
    m_anadir->setEnabled(cabe);
    m_anadir->setToolTip(cabe ? QString() : QStringLiteral("Una encuesta lleva como mucho %1 opciones").arg(kMaxOpciones));
}

void HojaNuevaEncuesta::revisar()
{
    int llenas = 0;
    for (QLineEdit *o : m_opciones)
        llenas += o->text().trimmed().isEmpty() ? 0 : 1;
    botonPrincipal()->setEnabled(!m_pregunta->text().trimmed().isEmpty() && llenas >= 2);
}

// --- Polls ---

HojaEncuestas::HojaEncuestas(std::function<void(Mensaje)> onIr, std::function<void(Mensaje, int)> onVotar,
                             std::function<void()> onNueva, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEncuestas"), QStringLiteral("Encuestas"), QStringLiteral("Ir al mensaje"), parent),
      m_onIr(std::move(onIr)), m_onVotar(std::move(onVotar))
{
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("encuestas"));
    cuerpo()->addWidget(m_lista, 1);
    m_modeloOpciones = new QStandardItemModel(this);
    m_opciones = listaDe(this, m_modeloOpciones, QStringLiteral("opciones"));
    m_opciones->setUniformItemSizes(false);
    m_opciones->setWordWrap(true);
    cuerpo()->addWidget(m_opciones, 1);
    auto *fila = new QHBoxLayout;
    m_votar = new QPushButton(QStringLiteral("Votar"), this);
    m_votar->setObjectName(QStringLiteral("votar"));
    m_votar->setAutoDefault(false);
    m_votar->setEnabled(false);
    fila->addWidget(m_votar);
    fila->addStretch(1);
    m_nueva = new QPushButton(QStringLiteral("Nueva encuesta"), this);
    m_nueva->setObjectName(QStringLiteral("nuevaEncuesta"));
    m_nueva->setAutoDefault(false);
    fila->addWidget(m_nueva);
    cuerpo()->addLayout(fila);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        m_elegida = i.isValid() ? m_encuestas.value(i.row()).id : QString();
        botonPrincipal()->setEnabled(i.isValid());
        mostrarOpciones();
    });
    connect(m_opciones->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        m_votar->setEnabled(i.isValid());
        m_votar->setText(i.isValid() && i.data(kRolId + 1).toBool() ? QStringLiteral("Quitar mi voto") : QStringLiteral("Votar"));
        m_votar->setToolTip(i.isValid() ? i.data(Qt::ToolTipRole).toString() : QString());
    });
    connect(m_votar, &QPushButton::clicked, this, [this] {
        const QModelIndex i = m_opciones->currentIndex();
        for (const Mensaje &m : std::as_const(m_encuestas))
            if (m.id == m_elegida && i.isValid() && m_onVotar)
                m_onVotar(m, i.row());
    });
    connect(m_nueva, &QPushButton::clicked, this, [onNueva = std::move(onNueva)] {
        if (onNueva)
            onNueva();
    });
    connect(botonPrincipal(), &QPushButton::clicked, this, [this] {
        for (const Mensaje &m : std::as_const(m_encuestas))
            if (m.id == m_elegida) {
                if (m_onIr)
                    m_onIr(m);
                accept();
                return;
            }
    });
    taHoja(this, TaHoja::chica);
}

void HojaEncuestas::mostrar(const QList<Mensaje> &mensajes)
{
    m_encuestas.clear();
    for (auto it = mensajes.crbegin(); it != mensajes.crend(); ++it)
        if (it->tipo == QLatin1String("encuesta") && !it->eliminado)
            m_encuestas << *it;
    const QString elegida = m_elegida;
    m_modelo->clear();
    int fila = -1;
    for (int k = 0; k < m_encuestas.size(); ++k) {
        const EncuestaModelo e = EncuestaModelo::de(m_encuestas[k]);
        m_modelo->appendRow(new QStandardItem(e.pregunta + QStringLiteral(" · ") + e.totalTexto));
        if (m_encuestas[k].id == elegida)
            fila = k;
    }
    if (fila >= 0)
        m_lista->setCurrentIndex(m_modelo->index(fila, 0));
    m_elegida = fila >= 0 ? elegida : QString();
    mostrarOpciones();
}

void HojaEncuestas::elegir(int fila) { m_lista->setCurrentIndex(m_modelo->index(fila, 0)); }

void HojaEncuestas::mostrarOpciones()
{
    const int actual = m_opciones->currentIndex().row();
    m_modeloOpciones->clear();
    for (const Mensaje &m : std::as_const(m_encuestas)) {
        if (m.id != m_elegida)
            continue;
        for (const EncuestaModelo::Opcion &o : EncuestaModelo::de(m).opciones) {
            auto *i = new QStandardItem(o.texto + QStringLiteral(" — ") +
                                        (o.votos == 1 ? QStringLiteral("1 voto") : QString::number(o.votos) + QStringLiteral(" votos")) +
                                        QStringLiteral(" · ") + o.porcentaje);
            i->setEditable(false);
            i->setCheckable(false);
            i->setData(o.mia ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            i->setData(o.mia, kRolId + 1);
            i->setData(o.ayuda, Qt::ToolTipRole);
            m_modeloOpciones->appendRow(i);
        }
    }
    if (actual >= 0 && actual < m_modeloOpciones->rowCount())
        m_opciones->setCurrentIndex(m_modeloOpciones->index(actual, 0));
    else
        m_votar->setEnabled(false);
}

// --- Schedule ---

const QList<std::pair<QString, QString>> &frecuenciasProgramado()
{
    static const QList<std::pair<QString, QString>> l = {
        {QStringLiteral("unica"), QStringLiteral("Una vez")},
        {QStringLiteral("diaria"), QStringLiteral("Cada día")},
        {QStringLiteral("semanal"), QStringLiteral("Cada semana")},
        {QStringLiteral("mensual"), QStringLiteral("Cada mes")},
    };
    return l;
}

QString HojaProgramar::motivo(const QString &texto, const QDateTime &cuando, const QDateTime &ahora)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Escribe el mensaje que quieres enviar.");
    if (!cuando.isValid() || cuando <= ahora)
        return QStringLiteral("La hora de envío ya pasó. Elige una hora futura.");
    return {};
}

HojaProgramar::HojaProgramar(const QString &texto, const QDateTime &propuesta, const ProgramadosStore *programados,
                             std::function<void(QString, QDateTime, QString)> onProgramar,
                             std::function<void(QString)> onCancelarProgramado, Reloj &reloj, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaProgramar"), QStringLiteral("Programar mensaje"), QStringLiteral("Programar"),
                      parent),
      m_programados(programados), m_reloj(reloj)
{
    // A grouped form: "Mensaje" over the text, "Cuándo" over the time and the repetition, each
    // of those two titled at its row's start.
    auto *cabMensaje = taEtiqueta(QStringLiteral("Mensaje"), TaEstilo::seccion, std::nullopt, this);
    cabMensaje->setObjectName(QStringLiteral("cabeceraMensaje"));
    cuerpo()->addWidget(cabMensaje);
    m_texto = new QPlainTextEdit(texto, this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setPlaceholderText(QStringLiteral("¿Qué quieres enviar?"));
    m_texto->setFixedHeight(72);
    cuerpo()->addWidget(m_texto);
    cuerpo()->addSpacing(10);
    auto *cabCuando = taEtiqueta(QStringLiteral("Cuándo"), TaEstilo::seccion, std::nullopt, this);
    cabCuando->setObjectName(QStringLiteral("cabeceraCuando"));
    cuerpo()->addWidget(cabCuando);
    const auto fila = [this](const QString &titulo, QWidget *control) {
        auto *h = new QHBoxLayout;
        auto *l = taEtiqueta(titulo, TaEstilo::cuerpo, std::nullopt, this);
        l->setBuddy(control);
        h->addWidget(l);
        h->addStretch(1);
        h->addWidget(control);
        control->setAccessibleName(titulo);
        cuerpo()->addLayout(h);
    };
    m_fecha = new QDateTimeEdit(propuesta, this);
    m_fecha->setObjectName(QStringLiteral("enviarEn"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
    fila(QStringLiteral("Enviar el"), m_fecha);
    m_frecuencia = new QComboBox(this);
    m_frecuencia->setObjectName(QStringLiteral("frecuencia"));
    for (const auto &[id, nombre] : frecuenciasProgramado())
        m_frecuencia->addItem(nombre, id);
    fila(QStringLiteral("Repetir"), m_frecuencia);
    m_nota = taNotaRoja(this);
    m_nota->setObjectName(QStringLiteral("notaProgramar"));
    cuerpo()->addWidget(m_nota);
    auto *cabecera = new QLabel(QStringLiteral("Programados en este chat"), this);
    taEstilo(cabecera, TaEstilo::nota);
    cuerpo()->addWidget(cabecera);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(this, m_modelo, QStringLiteral("programados"));
    cuerpo()->addWidget(m_lista, 1);
    m_quitar = new QPushButton(QStringLiteral("Cancelar programado"), this);
    m_quitar->setObjectName(QStringLiteral("cancelarProgramado"));
    m_quitar->setToolTip(QStringLiteral("No se enviará el mensaje programado elegido"));
    m_quitar->setAutoDefault(false);
    m_quitar->setEnabled(false);
    cuerpo()->addWidget(m_quitar, 0, Qt::AlignLeft);
    connect(m_texto, &QPlainTextEdit::textChanged, this, &HojaProgramar::revisar);
    connect(m_fecha, &QDateTimeEdit::dateTimeChanged, this, &HojaProgramar::revisar);
    revisar();
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { m_quitar->setEnabled(i.isValid()); });
    connect(m_quitar, &QPushButton::clicked, this, [this, cancelar = std::move(onCancelarProgramado)] {
        const QModelIndex i = m_lista->currentIndex();
        if (i.isValid() && cancelar)
            cancelar(i.data(kRolId).toString());
    });
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onProgramar = std::move(onProgramar)] {
        // Looked at again: the time may have passed since the button was last updated.
        revisar();
        if (!botonPrincipal()->isEnabled())
            return;
        onProgramar(m_texto->toPlainText(), m_fecha->dateTime(), m_frecuencia->currentData().toString());
        accept();
    });
    if (m_programados)
        connect(m_programados, &ProgramadosStore::cambio, this, &HojaProgramar::mostrar);
    mostrar();
    taHoja(this, TaHoja::mediana);
}

void HojaProgramar::revisar()
{
    const QDateTime cuando = m_fecha->dateTime();
    const QDateTime ahora = m_reloj.ahora();
    const QString por = motivo(m_texto->toPlainText(), cuando, ahora);
    botonPrincipal()->setEnabled(por.isEmpty());
    botonPrincipal()->setToolTip(por);
    // The red note says what the user must change about the time; an empty text speaks for itself.
    const bool pasada = !m_texto->toPlainText().trimmed().isEmpty() && !por.isEmpty();
    taPonerNota(m_nota, pasada ? std::optional<QString>(por) : std::nullopt);
    // Looked at again when the chosen time comes (only the latest wake-up counts; a far time in
    // steps of an hour at most).
    const quint64 turno = ++m_turno;
    if (cuando.isValid() && cuando > ahora)
        m_reloj.programar(std::min<qint64>(ahora.msecsTo(cuando) + 1, 3'600'000), this, [this, turno] {
            if (turno == m_turno)
                revisar();
        });
}

void HojaProgramar::mostrar()
{
    m_modelo->clear();
    m_quitar->setEnabled(false);
    if (!m_programados)
        return;
    for (const Programado &p : m_programados->items()) {
        const QString cuando = p.enviarEn ? fechaCorta(*p.enviarEn) : QStringLiteral("Sin fecha");
        m_modelo->appendRow(fila(cuando + QStringLiteral(" · ") + p.etiquetaFrecuencia() + QStringLiteral(" · ") +
                                     p.texto.simplified(),
                                 p.id));
    }
}

// --- Convert into a record ---

void HojaConvertir::ponerPieResponsable(const QString &texto)
{
    if (!m_pieResponsable)
        return;
    m_pieResponsable->setText(texto);
    m_pieResponsable->setVisible(!texto.isEmpty());
}

void HojaConvertir::ofrecerObservadores(const DirectorioStore *dir, std::function<void(QStringList)> onObservadores)
{
    if (m_tipo != RegistroDeChat::tarea || !dir || m_filaObservadores)
        return;
    m_dir = dir;
    m_onObservadores = std::move(onObservadores);
    const int donde = cuerpo()->indexOf(m_pieResponsable) + 1;
    m_filaObservadores = new QPushButton(this);
    m_filaObservadores->setObjectName(QStringLiteral("observadores"));
    m_filaObservadores->setAutoDefault(false);
    m_filaObservadores->setStyleSheet(QStringLiteral("text-align:left;padding:6px 10px;"));
    m_pieObservadores = new QLabel(QStringLiteral("Siguen la tarea sin ser responsables y reciben sus avisos."), this);
    m_pieObservadores->setWordWrap(true);
    taEstilo(m_pieObservadores, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->insertWidget(donde, m_filaObservadores);
    cuerpo()->insertWidget(donde + 1, m_pieObservadores);
    m_paginaObservadores = new QWidget(this);
    auto *c = new QVBoxLayout(m_paginaObservadores);
    c->setContentsMargins(0, 0, 0, 0);
    m_atras = new QPushButton(QStringLiteral("‹ Atrás"), m_paginaObservadores);
    m_atras->setObjectName(QStringLiteral("atras"));
    m_atras->setFlat(true);
    m_atras->setAutoDefault(false);
    c->addWidget(m_atras, 0, Qt::AlignLeft);
    ReglasGente reglas;
    reglas.lado = 28;
    m_selectorObservadores = new SelectorGente(dir, {}, std::nullopt, reglas, m_paginaObservadores);
    c->addWidget(m_selectorObservadores, 1);
    m_paginaObservadores->hide();
    cuerpo()->insertWidget(donde + 2, m_paginaObservadores, 1);
    connect(m_filaObservadores, &QPushButton::clicked, this, [this] { mostrarObservadores(true); });
    connect(m_atras, &QPushButton::clicked, this, [this] { mostrarObservadores(false); });
    connect(m_selectorObservadores, &SelectorGente::seleccionCambio, this, &HojaConvertir::revisarObservadores);
    if (m_responsable)
        connect(m_responsable, &QComboBox::currentIndexChanged, this, &HojaConvertir::revisarObservadores);
    revisarObservadores();
}

void HojaConvertir::mostrarObservadores(bool ver)
{
    if (!m_paginaObservadores)
        return;
    // The picker in the form's place: every field of the form hides while it shows.
    for (QWidget *w : {static_cast<QWidget *>(m_titulo), static_cast<QWidget *>(m_conFecha),
                       static_cast<QWidget *>(m_fecha), static_cast<QWidget *>(m_responsable),
                       static_cast<QWidget *>(m_filaObservadores), static_cast<QWidget *>(m_pieObservadores)})
        if (w)
            w->setVisible(!ver);
    if (m_pieResponsable)
        m_pieResponsable->setVisible(!ver && !m_pieResponsable->text().isEmpty());
    if (ver) {
        // The responsible is not offered as an observer.
        const QString resp = m_responsable ? m_responsable->currentData().toString() : QString();
        m_selectorObservadores->fijarExcluir(resp.isEmpty() ? QSet<QString>() : QSet<QString>{resp});
    }
    m_paginaObservadores->setVisible(ver);
    if (auto *t = findChild<QLabel *>(QStringLiteral("titulo")))
        t->setText(ver ? QStringLiteral("Observadores") : tituloHoja(m_tipo));
    if (ver)
        m_selectorObservadores->campoBusqueda()->setFocus();
}

void HojaConvertir::revisarObservadores()
{
    if (!m_filaObservadores || !m_dir)
        return;
    const QString resp = m_responsable ? m_responsable->currentData().toString() : QString();
    const QString resumen = resumenObservadores(m_selectorObservadores->modelo()->seleccion(), resp, *m_dir);
    m_filaObservadores->setText(QStringLiteral("Observadores: %1  ›").arg(resumen));
}

QString HojaConvertir::resumenObservadores(const QStringList &uids, const QString &responsable, const DirectorioStore &dir)
{
    QStringList nombres;
    for (const QString &u : uids)
        if (u != responsable)
            nombres << dir.nombre(u, QString());
    if (nombres.isEmpty())
        return QStringLiteral("Nadie");
    if (nombres.size() <= 2)
        return nombres.join(QStringLiteral(", "));
    return QStringLiteral("%1 y %2 más").arg(nombres.first()).arg(nombres.size() - 1);
}

QString HojaConvertir::tituloHoja(RegistroDeChat tipo)
{
    switch (tipo) {
    case RegistroDeChat::tarea: return QStringLiteral("Convertir en tarea");
    case RegistroDeChat::compromiso: return QStringLiteral("Convertir en compromiso");
    case RegistroDeChat::decision: return QStringLiteral("Convertir en decisión");
    case RegistroDeChat::recordatorio: return QStringLiteral("Crear recordatorio");
    }
    return {};
}

HojaConvertir::HojaConvertir(RegistroDeChat tipo, const QString &titulo, const QDateTime &propuesta,
                             const QList<Persona> &personas,
                             std::function<void(QString, std::optional<QDateTime>, std::optional<QString>)> onCrear,
                             QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaConvertir"), tituloHoja(tipo), QStringLiteral("Crear"), parent), m_tipo(tipo)
{
    const bool recordatorio = tipo == RegistroDeChat::recordatorio;
    m_titulo = new QLineEdit(titulo, this);
    m_titulo->setObjectName(QStringLiteral("tituloRegistro"));
    m_titulo->setPlaceholderText(QStringLiteral("Título"));
    cuerpo()->addWidget(m_titulo);
    m_conFecha = new QCheckBox(recordatorio ? QStringLiteral("Recordármelo el") : QStringLiteral("Con fecha límite"), this);
    m_conFecha->setObjectName(QStringLiteral("conFecha"));
    m_conFecha->setChecked(recordatorio);
    cuerpo()->addWidget(m_conFecha);
    m_fecha = new QDateTimeEdit(propuesta, this);
    m_fecha->setObjectName(QStringLiteral("fecha"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
    m_fecha->setEnabled(m_conFecha->isChecked());
    cuerpo()->addWidget(m_fecha);
    connect(m_conFecha, &QCheckBox::toggled, m_fecha, &QWidget::setEnabled);
    if (!recordatorio) {
        m_responsable = new QComboBox(this);
        m_responsable->setObjectName(QStringLiteral("responsable"));
        m_responsable->setAccessibleName(QStringLiteral("Responsable"));
        m_responsable->addItem(QStringLiteral("Sin responsable"), QString());
        for (const Persona &p : personas)
            m_responsable->addItem(p.nombre.isEmpty() ? p.id : p.nombre, p.id);
        cuerpo()->addWidget(m_responsable);
        m_pieResponsable = new QLabel(this);
        m_pieResponsable->setObjectName(QStringLiteral("pieResponsable"));
        m_pieResponsable->setWordWrap(true);
        taEstilo(m_pieResponsable, TaEstilo::leyenda2, TaColor::etiqueta2());
        m_pieResponsable->hide();
        cuerpo()->addWidget(m_pieResponsable);
    }
    cuerpo()->addStretch(1);
    const auto revisar = [this] { botonPrincipal()->setEnabled(!m_titulo->text().trimmed().isEmpty()); };
    connect(m_titulo, &QLineEdit::textChanged, this, revisar);
    revisar();
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onCrear = std::move(onCrear)] {
        std::optional<QDateTime> cuando;
        if (m_conFecha->isChecked())
            cuando = m_fecha->dateTime();
        std::optional<QString> responsable;
        if (m_responsable && !m_responsable->currentData().toString().isEmpty())
            responsable = m_responsable->currentData().toString();
        if (m_onObservadores) {
            QStringList obs = m_selectorObservadores->modelo()->seleccion();
            if (responsable)
                obs.removeAll(*responsable);
            m_onObservadores(obs);
        }
        onCrear(m_titulo->text(), cuando, responsable);
        accept();
    });
    taHoja(this, TaHoja::mediana);
}

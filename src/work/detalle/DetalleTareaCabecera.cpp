// The task detail's header band: the type symbol, the title (edited in place on a double
// click), the chips, the responsibles' faces and the star; under it the progress line and the
// description, folded to three lines.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/PiezasDetalle.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/TextoSeleccionable.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

// The formatted description, at most three lines while folded (an ellipsis marks the cut), or, for
// a task without one, the flat button that opens the editor to write it. One widget either way: a
// task after a task gives it the new one's text in place, as a widget shown under the shown window
// makes Qt ask the display server where the pointer is (a round trip at every such switch).
class DescripcionDetalle : public QPushButton {
public:
    DescripcionDetalle(const QString &texto, bool plegada, std::function<void()> alEscribir, QWidget *parent = nullptr)
        : QPushButton(parent)
    {
        setFlat(true);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        TaAccesible::fijarRol(this, QAccessible::Button);   // before any tool asks; `poner` sets the kind's
        connect(this, &QPushButton::clicked, this, [this, alEscribir = std::move(alEscribir)] {
            if (m_vacia && alEscribir)
                alEscribir();
        });
        poner(texto, plegada);
    }
    // The task's text (empty: the button), folded or whole.
    void poner(const QString &texto, bool plegada)
    {
        const bool vacia = texto.trimmed().isEmpty();
        if (vacia != m_vacia || m_capa == nullptr) {
            m_vacia = vacia;
            setObjectName(vacia ? QStringLiteral("anadirDescripcion") : QStringLiteral("descripcionTarea"));
            setText(vacia ? QStringLiteral("Añadir descripción…") : QString());
            setIcon(vacia ? TaIconos::icono(QStringLiteral("text.alignleft"), TaColor::marca().actual(), 14) : QIcon());
            setToolTip(vacia ? QStringLiteral("Editar la tarea para escribir de qué va, con formato") : QString());
            setAccessibleName(vacia ? QString() : QStringLiteral("Descripción"));
            // Assistive tools read a text, not a button that does nothing, with the text itself.
            TaAccesible::fijarRol(this, vacia ? QAccessible::Button : QAccessible::StaticText);
            setFocusPolicy(vacia ? Qt::StrongFocus : Qt::NoFocus);
            if (vacia)
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
            setSizePolicy(vacia ? QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::PushButton)
                                : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
        }
        m_plegada = plegada;
        TaMotorFormato::TaEstiloFormato estilo;
        estilo.base = taFuente(TaEstilo::cuerpo);
        estilo.color = TaColor::etiqueta();
        estilo.acento = TaColor::marca();
        estilo.titulos = true;
        m_rico = vacia ? TaMotorFormato::TaTextoRico{} : TaMotorFormato::rico(texto, estilo);
        m_textoEntero = m_rico.texto;
        setAccessibleDescription(m_textoEntero);
        m_cortada = plegada && cortarATresLineas(m_rico);
        setProperty("caracteresDispuestos", int(m_rico.texto.size()));
        m_capa.reset();
        m_ancho = -1;
        m_altos.clear();
        updateGeometry();
        update();
    }
    bool vacia() const { return m_vacia; }
    QString textoMostrado() const { return m_rico.texto; }
    int lineas() const { return m_capa ? m_capa->lineCount() : 0; }
    bool hasHeightForWidth() const override { return !m_vacia; }
    int heightForWidth(int ancho) const override
    {
        if (m_vacia)
            return QPushButton::heightForWidth(ancho);
        if (const auto it = m_altos.constFind(ancho); it != m_altos.constEnd())
            return *it;
        disponer(ancho);
        return int(std::ceil(m_alto));
    }
    QSize sizeHint() const override
    {
        return m_vacia ? QPushButton::sizeHint() : QSize(400, heightForWidth(width() > 0 ? width() : 400));
    }
    QSize minimumSizeHint() const override { return m_vacia ? QPushButton::minimumSizeHint() : QSize(80, 0); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (m_vacia) {
            QPushButton::paintEvent(e);
            return;
        }
        // Painted again over the same pixels at the same place (the task shown again), the kept
        // picture is copied: its lines drawn were some 0.3 M instructions.
        TaFormaGuardada::Clave clave;
        clave << m_textoEntero << m_rico.texto << m_plegada << m_cortada << size() << TaColor::etiqueta().actual()
              << TaColor::marca().actual() << taFuente(TaEstilo::cuerpo).key() << logicalDpiY();
        TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarLineas(); }, TaPinturaCopiada::Sitio::mismo);
    }
    // The text is no button: a press or a key on it does nothing.
    void mousePressEvent(QMouseEvent *e) override { m_vacia ? QPushButton::mousePressEvent(e) : QWidget::mousePressEvent(e); }
    void mouseReleaseEvent(QMouseEvent *e) override { m_vacia ? QPushButton::mouseReleaseEvent(e) : QWidget::mouseReleaseEvent(e); }
    void mouseMoveEvent(QMouseEvent *e) override { m_vacia ? QPushButton::mouseMoveEvent(e) : QWidget::mouseMoveEvent(e); }
    void pintarLineas()
    {
        disponer(width());
        QPainter p(this);
        const int n = visibles();
        for (int i = 0; i < n; ++i)
            m_capa->lineAt(i).draw(&p, QPointF(0, 0));
        if (n > 0 && (n < m_capa->lineCount() || m_cortada)) {
            const QTextLine ultima = m_capa->lineAt(n - 1);
            p.setPen(TaColor::etiqueta().actual());
            p.setFont(taFuente(TaEstilo::cuerpo));
            p.drawText(QPointF(std::min(ultima.naturalTextWidth() + 2, double(width()) - 12), ultima.y() + ultima.ascent()),
                       QStringLiteral("…"));
        }
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        if (m_vacia) {
            e->ignore();
            return;
        }
        QMenu m;
        QAction *copiar = m.addAction(QStringLiteral("Copiar texto"));
        if (m.exec(e->globalPos()) == copiar)
            QGuiApplication::clipboard()->setText(m_textoEntero);
    }

private:
    // Folded, three lines show at most the text up to its third line feed, and each line what one
    // line holds (kTopeTextoLinea): what is past that is not laid out (another member's 20,000
    // characters were laid out whole at every rebuild of the task). True when it cut.
    static bool cortarATresLineas(TaMotorFormato::TaTextoRico &rico)
    {
        qsizetype corte = std::min<qsizetype>(rico.texto.size(), 3 * kTopeTextoLinea);
        qsizetype saltos = 0;
        for (qsizetype i = 0; i < corte; ++i)
            if (rico.texto.at(i) == QLatin1Char('\n') && ++saltos == 3) {
                corte = i;
                break;
            }
        if (corte >= rico.texto.size())
            return false;
        if (corte > 0 && rico.texto.at(corte - 1).isHighSurrogate())
            --corte;
        rico.texto.truncate(corte);
        while (!rico.runs.isEmpty() && rico.runs.back().inicio >= corte)
            rico.runs.removeLast();
        if (!rico.runs.isEmpty())
            rico.runs.back().largo = int(std::min<qsizetype>(rico.runs.back().largo, corte - rico.runs.back().inicio));
        return true;
    }
    int visibles() const { return m_plegada ? std::min(3, m_capa->lineCount()) : m_capa->lineCount(); }
    // Laid out at one width at a time; the text is shaped once (a new width only breaks its lines
    // again) and the heights of the widths asked are kept: the column's layouts ask the height at
    // a few widths over and over while the detail settles, and each answer laid the text out anew.
    void disponer(int ancho) const
    {
        if (m_capa && ancho == m_ancho)
            return;
        if (!m_capa) {
            m_capa = std::make_unique<QTextLayout>();
            m_capa->setCacheEnabled(true);
            m_rico.disponer(*m_capa, taFuente(TaEstilo::cuerpo), std::max(40, ancho));
        } else {
            TaMotorFormato::envolver(*m_capa, std::max(40, ancho));
        }
        m_ancho = ancho;
        const int n = visibles();
        m_alto = n > 0 ? m_capa->lineAt(n - 1).y() + m_capa->lineAt(n - 1).height() : 0;
        m_altos.insert(ancho, int(std::ceil(m_alto)));
    }
    TaMotorFormato::TaTextoRico m_rico;
    bool m_vacia = false;
    bool m_plegada = true;
    bool m_cortada = false;
    QString m_textoEntero;   // the text shown unfolded (what "Copiar texto" copies)
    mutable std::unique_ptr<QTextLayout> m_capa;
    mutable int m_ancho = -1;
    mutable double m_alto = 0;
    mutable QHash<int, int> m_altos;
};

QWidget *DetalleTareaView::construirCabecera()
{
    const Tarea &t = m_tarea;
    const bool hecha = hechaDetalle(t);
    const TaColor tinte = acentoTareaDetalle(t, m_e.tiposPropios);
    auto *contenido = new QWidget;
    auto *v = new QVBoxLayout(contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto *filaTitulo = new QHBoxLayout;
    filaTitulo->setSpacing(8);
    auto *simbolo = new IconoTrabajo(iconoTipoTarea(t.tipoTarea, m_e.tiposPropios), tinte, 36, contenido);
    simbolo->setObjectName(QStringLiteral("simboloTipo"));
    if (hecha) {
        auto *op = new QGraphicsOpacityEffect(simbolo);
        op->setOpacity(0.55);
        simbolo->setGraphicsEffect(op);
    }
    filaTitulo->addWidget(simbolo, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(7);
    if (m_editandoTitulo) {
        auto *editor = new QHBoxLayout;
        editor->addWidget(m_campoTitulo, 1);
        m_campoTitulo->show();
        auto *guardar = new QPushButton(QStringLiteral("Guardar"), contenido);
        guardar->setObjectName(QStringLiteral("guardarTitulo"));
        guardar->setDefault(true);
        guardar->setEnabled(!m_campoTitulo->text().trimmed().isEmpty());
        connect(m_campoTitulo, &QLineEdit::textChanged, guardar, [guardar](const QString &s) { guardar->setEnabled(!s.trimmed().isEmpty()); });
        connect(guardar, &QPushButton::clicked, this, &DetalleTareaView::guardarTitulo);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), contenido);
        cancelar->setObjectName(QStringLiteral("cancelarTitulo"));
        connect(cancelar, &QPushButton::clicked, this, [this] {
            m_campoTitulo->setText(m_tarea.titulo);
            m_editandoTitulo = false;
            reconstruir();
        });
        editor->addWidget(guardar);
        editor->addWidget(cancelar);
        col->addLayout(editor);
    } else {
        // Selectable, its text laid out by itself (another task's title is shaped once).
        auto *titulo = new TextoSeleccionable(acotado(t.titulo, 500), contenido);
        taEstilo(titulo, TaEstilo::titulo2);
        titulo->setObjectName(QStringLiteral("tituloTarea"));
        cederAnchoDesbordado(titulo, true);
        titulo->setToolTip(QStringLiteral("Doble clic para editar el título"));
        if (hecha) {
            QFont f = titulo->font();
            f.setStrikeOut(true);
            titulo->setFont(f);
            QPalette p = titulo->palette();
            p.setColor(QPalette::WindowText, TaColor::etiqueta3().actual());
            titulo->setPalette(p);
        }
        titulo->installEventFilter(this);
        col->addWidget(titulo);
    }
    QWidget *chips = chipsCabecera();
    col->addWidget(chips);
    filaTitulo->addLayout(col, 1);
    if (!t.responsables.isEmpty())
        filaTitulo->addWidget(avataresCabecera(), 0, Qt::AlignTop);
    auto *estrella = new QToolButton(contenido);
    estrella->setObjectName(QStringLiteral("estrellaTarea"));
    estrella->setAutoRaise(true);
    estrella->setCursor(Qt::PointingHandCursor);
    estrella->setAccessibleName(QStringLiteral("Favorita"));
    ponerEstrella(estrella);
    connect(estrella, &QToolButton::clicked, this, [this] {
        if (m_e.store)
            m_e.store->alternarFavorito(m_tarea);
    });
    filaTitulo->addWidget(estrella, 0, Qt::AlignTop);
    v->addLayout(filaTitulo);

    if (QWidget *avance = bloqueAvance())
        v->addWidget(avance);

    // The description: formatted, folded to three lines, or the way to write one. Other members
    // write it: what is laid out is bounded.
    auto *desc = new DescripcionDetalle(acotado(t.descripcion, 20000), !m_descExpandida, [this] {
        if (m_e.onEditar)
            m_e.onEditar();
    });
    desc->setProperty("clave", claveDescripcion());
    v->addWidget(desc, 0, desc->vacia() ? Qt::AlignLeft : Qt::Alignment());
    if (!desc->vacia() && descripcionPlegable(t.descripcion))
        v->addWidget(botonVerMas(contenido), 0, Qt::AlignLeft);
    auto *banda = new CabeceraBandaTrabajo(contenido, tinte, this);
    banda->layout()->setAlignment(contenido, Qt::Alignment());
    banda->setProperty("forma", formaCabecera());
    return banda;
}

QString DetalleTareaView::formaCabecera() const
{
    // What the band's frame holds besides the texts, the tint and the description (or the button
    // to write one, or its "Ver más"): the done look of the symbol and the title, the progress
    // line's kind, whether there are faces, the description unfolded, the title in edition.
    const Tarea &t = m_tarea;
    return QString::number(hechaDetalle(t)) + QString::number(int(avanceDetalle(t, m_e.miUid).forma)) +
           QString::number(t.responsables.isEmpty()) + QString::number(m_descExpandida) + QString::number(m_editandoTitulo);
}

// "Ver más" under a description that folds: made when a task's first needs it, and then hidden
// rather than let go for a task whose description does not fold (shown again, it is one widget
// shown under the window instead of the whole header made again).
QPushButton *DetalleTareaView::botonVerMas(QWidget *padre)
{
    auto *ver = new QPushButton(padre);
    ver->setObjectName(QStringLiteral("verMasDescripcion"));
    ver->setFlat(true);
    ver->setCursor(Qt::PointingHandCursor);
    QPalette p = ver->palette();
    p.setColor(QPalette::ButtonText, TaColor::marca().actual());
    ver->setPalette(p);
    ver->setText(m_descExpandida ? QStringLiteral("Ver menos") : QStringLiteral("Ver más"));
    connect(ver, &QPushButton::clicked, this, [this] {
        m_descExpandida = !m_descExpandida;
        reconstruir();
    });
    return ver;
}

QString DetalleTareaView::claveDescripcion() const
{
    return acotado(m_tarea.descripcion, 20000) + QLatin1Char('\t') + QString::number(m_descExpandida);
}

QWidget *DetalleTareaView::chipsCabecera(QWidget *enSitio)
{
    const Tarea &t = m_tarea;
    struct Chip {
        QString texto;
        TaColor color;
        std::optional<QString> icono;
    };
    QList<Chip> lista;
    const ColorTrabajo ce = colorEstadoTarea(t.estado);
    lista.append({acotado(t.estado, 40), TaColor(taQColor(ce.oscuro), taQColor(ce.claro)), std::nullopt});
    lista.append({acotado(t.prioridad, 40), colorPrioridadDetalle(t.prioridad), std::nullopt});
    if (t.tipoTarea != QLatin1String("general"))
        lista.append({acotado(nombreTipoTarea(t.tipoTarea, m_e.tiposPropios), 60), colorTipoDetalle(t, m_e.tiposPropios),
                      iconoTipoTarea(t.tipoTarea, m_e.tiposPropios)});
    if (t.vencida(m_reloj.ahora()))
        lista.append({QStringLiteral("Vencida"), TaColor::rojo(), QStringLiteral("exclamationmark.triangle.fill")});
    // The hand-over chip, by the rule of the rows.
    if (const auto chip = chipAsignacionTrabajo(t))
        lista.append({chip->first, chip->second, std::nullopt});
    // Another member's origin: a chip's worth of it (60 characters were wider than the column).
    if (!t.origen.isEmpty())
        lista.append({acotado(t.origen, piezas::kTopeChip), colorDeOrigen(t.origen), std::nullopt});
    QStringList partes;
    for (const Chip &c : lista)
        partes << c.texto + QLatin1Char('\t') + c.color.resolver(false).name(QColor::HexArgb) + c.color.resolver(true).name(QColor::HexArgb) +
                      QLatin1Char('\t') + c.icono.value_or(QString());
    // What they show: the same chips for another task are kept.
    const QString clave = partes.join(QLatin1Char('\n'));
    if (enSitio && enSitio->property("clave").toString() == clave)
        return enSitio;
    // As many chips as the last task's take the new texts and colours in place: a new row of them
    // shown in the laid-out window lays out every layout from it up to the window, there and then.
    if (QLayout *flujo = enSitio ? enSitio->layout() : nullptr; flujo && flujo->count() == lista.size()) {
        QList<TaPastilla *> pastillas;
        for (int i = 0; i < flujo->count(); ++i)
            if (auto *p = qobject_cast<TaPastilla *>(flujo->itemAt(i)->widget()))
                pastillas.append(p);
        if (pastillas.size() == lista.size()) {
            for (qsizetype i = 0; i < lista.size(); ++i)
                pastillas[i]->ponerContenido(lista[i].texto, lista[i].icono, lista[i].color);
            enSitio->setProperty("clave", clave);
            return enSitio;
        }
    }
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("chipsTarea"));
    auto *flujo = new FlujoTrabajo(6, 5, chips);
    for (const Chip &c : lista)
        flujo->addWidget(chipTrabajo(c.texto, c.color, c.icono));
    chips->setProperty("clave", clave);
    return chips;
}

QWidget *DetalleTareaView::avataresCabecera()
{
    auto *caras = new AvataresTrabajo(m_tarea.responsables.mid(0, 50), m_e.dir, 26, 4, TaColor::superficie(), m_e.miUid);
    caras->setObjectName(QStringLiteral("avataresTarea"));
    caras->setProperty("clave", m_tarea.responsables.mid(0, 50).join(QLatin1Char('\n')));
    return caras;
}

void DetalleTareaView::ponerEstrella(QToolButton *estrella)
{
    const bool fav = m_tarea.favorito;
    TaIconos::poner(estrella, TaIconos::icono(fav ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                              (fav ? TaColor::amarillo() : TaColor::etiqueta2()).actual(), 18));
    estrella->setToolTip(fav ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita"));
    estrella->setAccessibleDescription(fav ? QStringLiteral("Sí") : QStringLiteral("No"));
}

bool DetalleTareaView::ponerCabecera(QWidget *banda)
{
    // The band, the title's label, the symbol and the star stay and take the task's values; the
    // chips, the faces, the progress line and the description are made for it in their places.
    if (!banda || banda->property("forma").toString() != formaCabecera())
        return false;
    const Tarea &t = m_tarea;
    auto *titulo = banda->findChild<TextoSeleccionable *>(QStringLiteral("tituloTarea"));
    auto *simbolo = banda->findChild<IconoTrabajo *>(QStringLiteral("simboloTipo"));
    auto *estrella = banda->findChild<QToolButton *>(QStringLiteral("estrellaTarea"));
    QWidget *chips = banda->findChild<QWidget *>(QStringLiteral("chipsTarea"));
    QLayout *raiz = chips ? chips->parentWidget()->layout() : nullptr;
    if (!titulo || !simbolo || !estrella || !raiz)
        return false;
    const QString texto = acotado(t.titulo, 500);
    if (titulo->text() != texto) {
        titulo->ponerTexto(texto);
        titulo->setMinimumWidth(0);
        cederAnchoDesbordado(titulo, true);
    }
    simbolo->setSimbolo(iconoTipoTarea(t.tipoTarea, m_e.tiposPropios), acentoTareaDetalle(t, m_e.tiposPropios));
    if (auto *tinta = qobject_cast<CabeceraBandaTrabajo *>(banda))
        tinta->ponerColor(acentoTareaDetalle(t, m_e.tiposPropios));
    ponerEstrella(estrella);
    // Each part made for the task takes the place of the last one's unless it shows the same.
    const auto poner = [raiz](QWidget *viejo, QWidget *nuevo) {
        if (!viejo)
            return;
        const QVariant clave = nuevo->property("clave");
        if (clave.isValid() && clave == viejo->property("clave"))
            delete nuevo;
        else
            reemplazarWidget(raiz, viejo, nuevo);
    };
    if (QWidget *otros = chipsCabecera(chips); otros != chips)
        reemplazarWidget(raiz, chips, otros);
    // The faces take the task's people in place.
    if (auto *caras = banda->findChild<AvataresTrabajo *>(QStringLiteral("avataresTarea"))) {
        const QStringList uids = m_tarea.responsables.mid(0, 50);
        if (caras->property("clave").toString() != uids.join(QLatin1Char('\n'))) {
            caras->fijar(uids, m_e.dir, m_e.miUid);
            caras->setProperty("clave", uids.join(QLatin1Char('\n')));
        }
    }
    if (QWidget *avance = banda->findChild<QWidget *>(QStringLiteral("avanceTarea")); avance && avance->property("clave") != claveAvance())
        poner(avance, bloqueAvance());
    // The description, or the button to write one, takes the task's text in place.
    QPushButton *boton = banda->findChild<QPushButton *>(QStringLiteral("descripcionTarea"));
    if (!boton)
        boton = banda->findChild<QPushButton *>(QStringLiteral("anadirDescripcion"));
    if (auto *desc = dynamic_cast<DescripcionDetalle *>(boton); desc && desc->property("clave").toString() != claveDescripcion()) {
        desc->poner(acotado(t.descripcion, 20000), !m_descExpandida);
        desc->setProperty("clave", claveDescripcion());
        raiz->setAlignment(desc, desc->vacia() ? Qt::AlignLeft : Qt::Alignment());
    }
    if (auto *desc = dynamic_cast<DescripcionDetalle *>(boton)) {
        const bool pliega = !desc->vacia() && descripcionPlegable(t.descripcion);
        auto *ver = banda->findChild<QPushButton *>(QStringLiteral("verMasDescripcion"));
        if (pliega && !ver) {
            ver = botonVerMas(desc->parentWidget());
            static_cast<QBoxLayout *>(raiz)->insertWidget(raiz->indexOf(desc) + 1, ver, 0, Qt::AlignLeft);
        }
        if (ver)
            ver->setVisible(pliega);
    }
    return true;
}

void DetalleTareaView::empezarEdicionTitulo()
{
    m_campoTitulo->setText(m_tarea.titulo);
    m_editandoTitulo = true;
    reconstruir();
    m_campoTitulo->setFocus(Qt::OtherFocusReason);
}

void DetalleTareaView::guardarTitulo()
{
    if (m_campoTitulo->text().trimmed().isEmpty()) {
        // Only blanks: editing ends and nothing is written.
        m_editandoTitulo = false;
        m_campoTitulo->setText(m_tarea.titulo);
        reconstruir();
        return;
    }
    if (m_e.store)
        m_e.store->cambiarTitulo(m_tarea, m_campoTitulo->text(), m_e.miUid, m_e.miNombre);
    m_editandoTitulo = false;
    reconstruir();
}

QString DetalleTareaView::claveAvance() const
{
    // What the progress line shows and offers.
    const Tarea &t = m_tarea;
    const AvanceDetalle a = avanceDetalle(t, m_e.miUid);
    const auto hechas = std::count_if(t.subtareas.begin(), t.subtareas.end(), [](const Subtarea &s) { return s.hecha; });
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 ")
               .arg(int(a.forma))
               .arg(a.fraccion, 0, 'g', 17)
               .arg(a.manual)
               .arg(a.puedeReportar)
               .arg(t.avance ? QString::number(*t.avance) : QStringLiteral("-"))
               .arg(hechas)
               .arg(t.subtareas.size()) +
           acentoTareaDetalle(t, m_e.tiposPropios).actual().name(QColor::HexArgb);
}

QWidget *DetalleTareaView::bloqueAvance()
{
    const AvanceDetalle a = avanceDetalle(m_tarea, m_e.miUid);
    if (a.forma == AvanceDetalle::Forma::ninguna)
        return nullptr;
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("avanceTarea"));
    fila->setProperty("clave", claveAvance());
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *menu = new QToolButton(fila);
    menu->setObjectName(QStringLiteral("menuAvance"));
    menu->setAutoRaise(true);
    menu->setIcon(TaIconos::icono(QStringLiteral("percent"), TaColor::marca().actual(), 14));
    menu->setToolTip(QStringLiteral("Reportar el avance de esta tarea"));
    menu->setAccessibleName(QStringLiteral("Reportar avance"));
    menu->setAccessibleDescription(m_tarea.avance ? QString::number(*m_tarea.avance) + QStringLiteral(" por ciento")
                                                   : QStringLiteral("Sin reportar"));
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
    auto *m = new QMenu(menu);
    for (int n = 0; n <= 100; n += 10)
        connect(m->addAction(QString::number(n) + QStringLiteral(" %")), &QAction::triggered, this, [this, n] {
            if (m_e.store)
                m_e.store->fijarAvance(m_tarea, n, m_e.miUid, m_e.miNombre);
        });
    if (m_tarea.avance) {
        m->addSeparator();
        connect(m->addAction(TaIconos::icono(QStringLiteral("arrow.uturn.backward"), palette().color(QPalette::WindowText)),
                             QStringLiteral("Quitar el avance manual")),
                &QAction::triggered, this, [this] {
                    if (m_e.store)
                        m_e.store->quitarAvance(m_tarea, m_e.miUid, m_e.miNombre);
                });
    }
    menu->setMenu(m);
    if (a.forma == AvanceDetalle::Forma::vacia) {
        h->addWidget(taEtiqueta(QStringLiteral("Sin avance reportado"), TaEstilo::nota, TaColor::etiqueta3(), fila));
        h->addWidget(menu);
        h->addStretch(1);
        return fila;
    }
    fila->setToolTip(a.manual ? QStringLiteral("Avance reportado por quien tiene la tarea") : QStringLiteral("Avance calculado con las subtareas"));
    h->addWidget(new BarraTrabajo(a.fraccion, acentoTareaDetalle(m_tarea, m_e.tiposPropios), 5, fila), 1);
    auto *pct = taEtiqueta(localeTrabajo().toString(int(std::lround(a.fraccion * 100))) + QStringLiteral(" %"), TaEstilo::nota,
                      TaColor::etiqueta2(), fila);
    pct->setObjectName(QStringLiteral("porcentajeAvance"));
    h->addWidget(pct);
    if (!m_tarea.subtareas.isEmpty()) {
        const auto hechas = std::count_if(m_tarea.subtareas.begin(), m_tarea.subtareas.end(), [](const Subtarea &s) { return s.hecha; });
        auto *cuenta = taEtiqueta(QString::number(hechas) + QLatin1Char('/') + QString::number(m_tarea.subtareas.size()), TaEstilo::nota,
                             TaColor::etiqueta3(), fila);
        cuenta->setToolTip(QStringLiteral("Subtareas hechas"));
        h->addWidget(cuenta);
    }
    if (a.puedeReportar)
        h->addWidget(menu);
    else
        menu->deleteLater();
    return fila;
}

/*
 * Builds two poll sheets on HojaMensajeBase: one writes a new poll, the other lists the polls
 * found in the messages it is given, with their options and votes. The first keeps its text fields
 * and their remove buttons in two parallel lists, and adding or removing a row runs numerar and
 * then revisar so that names, limits and the main button follow the rows. The second is fed
 * through mostrar, which rebuilds its models and keeps the chosen poll by id; picking a poll flows
 * through currentChanged to mostrarOpciones. Results leave both sheets through the callbacks given
 * to their constructors.
 */
#include "chat/hojas/HojasMensaje.h"
#include "chat/hojas/PiezasHojas.h"

#include "media/imagenes/TaCacheImagenes.h"

#include "theme/controles/TaAvatarCirculo.h"

#include "theme/color/TaApariencia.h"

#include "chat/TagTipoChat.h"

#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/EncuestaModelo.h"
#include "kit/SelectorGente.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/listas/TaBusquedaLista.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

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

using namespace PiezasHojas;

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
    // Push buttons in a dialog are autoDefault unless told otherwise, and Enter in a text field
    // could then press this one.
    m_anadir->setAutoDefault(false);
    cuerpo()->addWidget(m_anadir, 0, Qt::AlignLeft);
    auto *pie = taEtiqueta(QStringLiteral("Una respuesta por persona; se puede cambiar el voto."), TaEstilo::leyenda2,
                           std::nullopt, this);
    pie->setObjectName(QStringLiteral("pieOpciones"));
    pie->setWordWrap(true);
    cuerpo()->addWidget(pie);
    cuerpo()->addStretch(1);
    // The sheet opens with two empty options, the fewest a poll can be published with. These calls
    // must come after the question field and "Añadir opción" exist, because numerar and revisar
    // use both.
    anadirOpcion();
    anadirOpcion();
    connect(m_pregunta, &QLineEdit::textChanged, this, &HojaNuevaEncuesta::revisar);
    // An added option is where one writes next.
    connect(m_anadir, &QPushButton::clicked, this, [this] {
        // anadirOpcion returns silently at the limit, so the size is compared before moving the
        // focus; otherwise it would jump to an option that was already there.
        const qsizetype antes = m_opciones.size();
        anadirOpcion();
        if (m_opciones.size() > antes)
            m_opciones.last()->setFocus(Qt::OtherFocusReason);
    });
    // The callback gets the texts as typed, with outer spaces and blank options included. What
    // revisar guarantees through the button's enabled state is a question with text and at least
    // two options with text.
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onPublicar = std::move(onPublicar)] {
        QStringList ops;
        for (QLineEdit *o : m_opciones)
            ops << o->text();
        onPublicar(m_pregunta->text(), ops);
        accept();
    });
    taHoja(this, TaHoja::mediana);
}

// Adds one empty row, or nothing at the limit. The field and its button are appended together, so
// one index names both in m_opciones and m_quitar; numerar and quitarOpcion rely on that.
void HojaNuevaEncuesta::anadirOpcion()
{
    if (m_opciones.size() >= kMaxOpciones)
        return;
    auto *fila = new QWidget(this);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The field is a child of the row widget, which is how quitarOpcion gets from a field back to
    // the row it has to delete.
    auto *o = new QLineEdit(fila);
    h->addWidget(o, 1);
    // Removing: the red minus at the row's end (mouse only; Tab walks the texts).
    auto *q = new QToolButton(fila);
    q->setIcon(TaIconos::icono(QStringLiteral("minus.circle.fill"), taDinamico(0xFFFF4245, 0xFFFF383C).actual(), 16));
    q->setAutoRaise(true);
    q->setCursor(Qt::PointingHandCursor);
    q->setFocusPolicy(Qt::NoFocus);
    h->addWidget(q);
    // The position is looked up at the click, not captured, because removals shift the rows: with
    // four options, taking out index 1 moves the button of index 2 to index 1.
    connect(q, &QToolButton::clicked, this, [this, q] { quitarOpcion(int(m_quitar.indexOf(q))); });
    m_caja->addWidget(fila);
    m_opciones << o;
    m_quitar << q;
    connect(o, &QLineEdit::textChanged, this, &HojaNuevaEncuesta::revisar);
    numerar();
    revisar();
}

// Ignores an index outside the list, including the -1 that indexOf gives for a button no longer
// listed, and keeps at least two options.
void HojaNuevaEncuesta::quitarOpcion(int i)
{
    if (i < 0 || i >= m_opciones.size() || m_opciones.size() <= 2)
        return;
    QWidget *fila = m_opciones[i]->parentWidget();
    // Both lists drop the row before numerar and revisar run, so neither touches a row that is on
    // its way out.
    m_opciones.removeAt(i);
    m_quitar.removeAt(i);
    // The call comes from the click of a button inside this row, so deleting the row at once would
    // destroy the sender during its own signal. deleteLater waits for the event loop, and hiding
    // takes the row off the screen meanwhile.
    fila->hide();
    fila->deleteLater();
    numerar();
    revisar();
}

// Brings everything that depends on position or count up to date after a row is added or removed.
// Object names count from 0 and visible texts from 1, so the first field is "opcion0" and reads
// "Opción 1".
void HojaNuevaEncuesta::numerar()
{
    QWidget *antes = m_pregunta;
    for (qsizetype i = 0; i < m_opciones.size(); ++i) {
        QLineEdit *o = m_opciones[i];
        o->setObjectName(QStringLiteral("opcion%1").arg(i));
        o->setPlaceholderText(QStringLiteral("Opción %1").arg(i + 1));
        m_quitar[i]->setObjectName(QStringLiteral("quitarOpcion%1").arg(i));
        m_quitar[i]->setToolTip(QStringLiteral("Quitar la opción %1").arg(i + 1));
        // With two options left the remove buttons disappear, in step with the minimum that
        // quitarOpcion enforces.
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

// Decides whether the poll can be published, counting options that still have text once trimmed.
// "Sí", " " and "No" give llenas = 2, which is enough when the question has text too; "Sí" and " "
// give 1, which is not.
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
    // Option texts may wrap over several lines, so each row needs its own height.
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
    // The choice is kept as a message id, not a row, so it survives mostrar rebuilding the list in
    // another order. The row indexes m_encuestas directly, which therefore has to match the model
    // row for row.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        m_elegida = i.isValid() ? m_encuestas.value(i.row()).id : QString();
        botonPrincipal()->setEnabled(i.isValid());
        mostrarOpciones();
    });
    // The role kRolId + 1 says whether the option is the user's own vote, as set by
    // mostrarOpciones; on such an option the same button withdraws the vote.
    connect(m_opciones->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        m_votar->setEnabled(i.isValid());
        m_votar->setText(i.isValid() && i.data(kRolId + 1).toBool() ? QStringLiteral("Quitar mi voto") : QStringLiteral("Votar"));
        m_votar->setToolTip(i.isValid() ? i.data(Qt::ToolTipRole).toString() : QString());
    });
    // The option is passed as its row, counted from 0, which is its place in EncuestaModelo's
    // options. The sheet stays open and changes no count itself; new numbers show with the next
    // mostrar.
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

// Replaces the polls shown, leaving out deleted ones. The messages are walked from the back, so
// the last poll in the list comes first. m_encuestas is filled before any row is selected because
// the selection handler reads from it.
void HojaEncuestas::mostrar(const QList<Mensaje> &mensajes)
{
    m_encuestas.clear();
    for (auto it = mensajes.crbegin(); it != mensajes.crend(); ++it)
        if (it->tipo == QLatin1String("encuesta") && !it->eliminado)
            m_encuestas << *it;
    const QString elegida = m_elegida;
    // Clearing the model resets the view's selection without a currentChanged signal, so m_elegida
    // still holds the old id until it is settled further down.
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
    // When the chosen poll is gone the id is emptied, and mostrarOpciones then leaves the options
    // list empty.
    m_elegida = fila >= 0 ? elegida : QString();
    mostrarOpciones();
}

// Goes through the same currentChanged handler as a click. A row out of range gives an invalid
// index, which clears the choice.
void HojaEncuestas::elegir(int fila) { m_lista->setCurrentIndex(m_modelo->index(fila, 0)); }

void HojaEncuestas::mostrarOpciones()
{
    // Read before the clear, which drops the current row. The place is remembered by number, so a
    // refresh after a vote leaves the same row current.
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
            // The mark shows the user's vote, but the item is not checkable, so a click on it
            // selects the row without toggling anything.
            i->setData(o.mia ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            i->setData(o.mia, kRolId + 1);
            i->setData(o.ayuda, Qt::ToolTipRole);
            m_modeloOpciones->appendRow(i);
        }
    }
    // After the reset no row is current, so setting one fires currentChanged again and refreshes
    // the vote button's text and tooltip from the new data. With no row to restore no signal
    // comes, and the button is disabled by hand.
    if (actual >= 0 && actual < m_modeloOpciones->rowCount())
        m_opciones->setCurrentIndex(m_modeloOpciones->index(actual, 0));
    else
        m_votar->setEnabled(false);
}

/*
 * Typing goes to the search object, whose change signal leads to refrescar; that method condenses
 * the field's text and the search's answer into one Estado, lets queMostrar pick a single result
 * state, and derives almost every widget's visibility from it. Row actions come back as an action
 * name and an id, and invitar and reactivar look the person up again by that id before acting.
 * Addresses leave through aCorreo. A second loop starts at the directory: when its data changes,
 * seguirDirectorio compares it with the rows on screen and repeats the search if they disagree.
 */
#include "company/directorio/vistas/BusquedaInvitarEmp.h"

#include "company/ModeloMiEmpresa.h"
#include "company/directorio/TroceoCorreos.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/directorio/vistas/HojasMiembroEmp.h"
#include "gate/TaCallable.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Upper limit for the list's height, not for its contents: with five results the list is three
// rows tall and still holds five.
constexpr int kFilasVisibles = 3;
constexpr int kEsqueletos = 3;

QLabel *nota(QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::nota, TaColor::etiqueta2());
    return l;
}

// The typed text when it reads as one e-mail address (lower case), else empty.
QString correoTecleado(const QString &texto)
{
    const QStringList t = TroceoCorreos::correos(texto);
    return t.size() == 1 && !TroceoCorreos::adelantaRojo(t.front()) ? t.front() : QString();
}

} // namespace

// Kept free of widgets: the result depends on `e` alone. The order of the tests is the priority,
// so moving one changes what wins when several hold; a failure with four earlier rows still held
// shows the failure.
BusquedaInvitarEmp::Resultados BusquedaInvitarEmp::queMostrar(const Estado &e)
{
    // A suggested address speaks alone, even beside results; results stay while a newer search
    // loads; the skeleton only stands in for a list not there yet.
    if (e.textoVacio)
        return Resultados::nada;
    if (e.fallo)
        return Resultados::fallo;
    if (e.limite)
        return Resultados::limite;
    if (e.sugerenciaCorreo)
        return Resultados::sugerencia;
    if (e.filas > 0)
        return Resultados::filas;
    // Reached with zero rows, so a reload that follows an empty answer shows the skeleton again
    // instead of the "Sin resultados" sentence.
    if (e.cargando)
        return Resultados::esqueleto;
    if (e.hayRespuesta)
        return Resultados::sinResultados;
    // Text is there, but no search is loading and no answer has come: the area stays empty rather
    // than claiming there are no results.
    return Resultados::nada;
}

// Everything that depends on the state starts hidden; the connections come last, once the widgets
// they use exist, and the closing refrescar puts the blank-field hint in the footer.
BusquedaInvitarEmp::BusquedaInvitarEmp(ModeloMiEmpresa &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("invitarBusqueda"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    // The query row: the symbol, the field and, while a search runs, the indicator.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(6);
    fila->addWidget(new TaSimbolo(QStringLiteral("magnifyingglass"), 13, TaColor::etiqueta2(), this), 0, Qt::AlignVCenter);
    m_campo = new QLineEdit(this);
    m_campo->setObjectName(QStringLiteral("invitarBuscar"));
    m_campo->setPlaceholderText(QStringLiteral("Nombre o @ de la persona"));
    m_campo->setAccessibleName(QStringLiteral("Buscar a quién invitar"));
    m_campo->setClearButtonEnabled(true);
    m_campo->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    fila->addWidget(m_campo, 1);
    m_buscando = new TaIndicadorCarga(this);
    m_buscando->setObjectName(QStringLiteral("invitarBuscando"));
    m_buscando->setAccessibleName(QStringLiteral("Buscando"));
    m_buscando->hide();
    fila->addWidget(m_buscando, 0, Qt::AlignVCenter);
    col->addLayout(fila);

    // The failure, the rate limit and the empty answer share one row: the sentence, then its button.
    m_filaEstado = new QWidget(this);
    m_filaEstado->setObjectName(QStringLiteral("invitarFilaEstado"));
    auto *he = new QHBoxLayout(m_filaEstado);
    he->setContentsMargins(0, 0, 0, 0);
    he->setSpacing(6);
    m_estado = nota(m_filaEstado);
    m_estado->setObjectName(QStringLiteral("invitarEstadoBusqueda"));
    he->addWidget(m_estado, 1);
    m_reintentar = new QPushButton(QStringLiteral("Reintentar"), m_filaEstado);
    m_reintentar->setObjectName(QStringLiteral("invitarReintentar"));
    m_reintentar->setCursor(Qt::PointingHandCursor);
    he->addWidget(m_reintentar, 0, Qt::AlignVCenter);
    m_porCorreo = new QPushButton(QStringLiteral("Invitar por correo"), m_filaEstado);
    m_porCorreo->setObjectName(QStringLiteral("invitarPorCorreo"));
    m_porCorreo->setCursor(Qt::PointingHandCursor);
    he->addWidget(m_porCorreo, 0, Qt::AlignVCenter);
    m_filaEstado->hide();
    col->addWidget(m_filaEstado);

    m_sugerencia = new QPushButton(this);
    m_sugerencia->setObjectName(QStringLiteral("invitarSugerencia"));
    m_sugerencia->setCursor(Qt::PointingHandCursor);
    m_sugerencia->hide();
    col->addWidget(m_sugerencia, 0, Qt::AlignLeft);

    m_soloAdmin = nota(this);
    m_soloAdmin->setObjectName(QStringLiteral("invitarSoloAdmin"));
    m_soloAdmin->setText(kSoloAdmin);
    m_soloAdmin->hide();
    col->addWidget(m_soloAdmin);

    // Created before the list, which takes it by reference.
    m_buscador = new TaBuscadorGente(TaGenteContexto::invitarEquipo, std::nullopt, m_modelo.canal(), this);
    m_lista = new TaListaGente(*m_buscador, this);
    m_lista->setObjectName(QStringLiteral("invitarGente"));
    // The sheet invites, and brings back one given "Dar de baja"; profiles are elsewhere.
    m_lista->modelo().fijarOfrecidas(QStringList{QStringLiteral("invitar"), QStringLiteral("reactivar")});
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);   // rows elide to the width
    m_lista->hide();
    col->addWidget(m_lista);

    m_esqueleto = new EsqueletoListaEmp(kEsqueletos, true, this);
    m_esqueleto->setObjectName(QStringLiteral("invitarEsqueleto"));
    // Fixed at its own hint so the column cannot stretch or squeeze the placeholder rows.
    m_esqueleto->setFixedHeight(m_esqueleto->sizeHint().height());
    m_esqueleto->hide();
    col->addWidget(m_esqueleto);

    m_pie = nota(this);
    m_pie->setObjectName(QStringLiteral("invitarPieBusqueda"));
    col->addWidget(m_pie);

    // textChanged, unlike textEdited, also fires for clear() called from code, so the buttons
    // below that empty the field reset the search by this same path. refrescar is called directly
    // because the blank test reads the field itself, and the footer must follow it at once.
    connect(m_campo, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_buscador->buscar(t, m_modelo.empresaId(), std::nullopt, true);
        refrescar();
    });
    // Return searches again at once, without the typing pause, even when the text did not change.
    connect(m_campo, &QLineEdit::returnPressed, this, [this] {
        m_buscador->buscar(m_campo->text(), m_modelo.empresaId(), std::nullopt, false);
    });
    connect(m_reintentar, &QPushButton::clicked, m_buscador, &TaBuscadorGente::reintentar);
    connect(m_sugerencia, &QPushButton::clicked, this, [this] {
        // The answer is read at the moment of the click and may no longer hold a suggestion, hence
        // the test.
        const auto &r = m_buscador->respuesta();
        if (!r || !r->sugerencia)
            return;
        // Copied before the field is cleared: `r` is bound to the search's answer, and clearing
        // drops that answer.
        const QString correo = r->sugerencia->valor;
        m_campo->clear();   // clears the answer too
        emit aCorreo(correo);
    });
    // Nobody by that name: the e-mail section. What was typed goes with it when it is an address.
    connect(m_porCorreo, &QPushButton::clicked, this, [this] {
        // Taken from the text the answer belongs to, the same one the sentence beside the button
        // quotes, not from the field, which may already hold newer typing.
        const QString correo = correoTecleado(m_buscador->textoRespuesta());
        if (!correo.isEmpty())
            m_campo->clear();
        // Sent with an empty string too: a plain name such as "Ana" stays in the field, and the
        // e-mail section is opened without a chip.
        emit aCorreo(correo);
    });
    // The names match the two actions offered on the list's model above; any other name is
    // ignored. A new action needs both places changed.
    connect(m_lista, &TaListaGente::accion, this, [this](const TaGenteEncontrada &f, const QString &accion) {
        if (accion == QLatin1String("invitar"))
            invitar(f.refId);
        else if (accion == QLatin1String("reactivar"))
            reactivar(f.refId);
    });
    connect(m_buscador, &TaBuscadorGente::cambio, this, &BusquedaInvitarEmp::refrescar);
    connect(&m_modelo.directorio(), &DirectorioEmpresaStore::cambio, this, &BusquedaInvitarEmp::seguirDirectorio);
    refrescar();
}

// Can be called at any time and repeated freely: it reads the field and the search anew and sets
// each widget again, keeping nothing from the previous call but what the widgets hold.
void BusquedaInvitarEmp::refrescar()
{
    const auto &r = m_buscador->respuesta();
    Estado e;
    e.textoVacio = TaBuscadorGente::estaVacio(m_campo->text());
    e.fallo = m_buscador->fallo();
    e.limite = r && r->limite;
    // A suggestion of another type does not count here, so the rows remain eligible to show.
    e.sugerenciaCorreo = r && r->sugerencia && r->sugerencia->tipo == QLatin1String("correo");
    e.filas = r ? int(r->resultados.size()) : 0;
    e.cargando = m_buscador->cargando();
    e.hayRespuesta = r.has_value();
    m_mostrado = queMostrar(e);

    // Follows the loading alone, not the chosen state, so it also runs beside rows that stay up
    // while a newer search loads.
    m_buscando->setVisible(m_buscador->cargando());
    QString estado;
    if (m_mostrado == Resultados::fallo)
        estado = kFallo;
    else if (m_mostrado == Resultados::limite)
        estado = kLimite;
    else if (m_mostrado == Resultados::sinResultados)
        estado = QStringLiteral("Sin resultados para \"") + m_buscador->textoRespuesta()
                 + QStringLiteral("\". Si aún no usa Tandelo, invítala por correo.");
    m_estado->setText(estado);
    m_reintentar->setVisible(m_mostrado == Resultados::fallo);
    m_porCorreo->setVisible(m_mostrado == Resultados::sinResultados);
    // The sentence is filled in just the three states that use this row, so an empty one hides the
    // row together with its buttons.
    m_filaEstado->setVisible(!estado.isEmpty());

    const bool sugerencia = m_mostrado == Resultados::sugerencia;
    // `r` and its suggestion are dereferenced without a test because this state requires
    // sugerenciaCorreo, which already checked both.
    if (sugerencia) {
        m_sugerencia->setText(QStringLiteral("Invitar por correo a ") + r->sugerencia->valor);
        m_sugerencia->setIcon(TaIconos::icono(QStringLiteral("envelope"), TaColor::etiqueta().actual(), 16));
    }
    m_sugerencia->setVisible(sugerencia);

    const bool filas = m_mostrado == Resultados::filas;
    // The rows state needs at least one result, which implies an answer; the && keeps `r` from
    // being read in the other states.
    m_soloAdmin->setVisible(filas && !r->puedoInvitar);
    if (filas) {
        // Four pixels of slack plus the heights of the first rows. With five results of 50 pixels
        // each, three are counted: 4 + 3 * 50 = 154. A row whose size hint is zero or negative
        // counts with the delegate's standard height, so the list does not collapse.
        int alto = 4;
        for (int i = 0; i < std::min(e.filas, kFilasVisibles); ++i)
            alto += m_lista->sizeHintForRow(i) > 0 ? m_lista->sizeHintForRow(i) : TaGenteDelegado::kAlto;
        m_lista->setFixedHeight(alto);
    }
    m_lista->setVisible(filas);
    m_esqueleto->setVisible(m_mostrado == Resultados::esqueleto);

    // The footer: type more when the service found more than it sent; what to type while blank.
    const QString pie = !e.textoVacio && r && r->hayMas ? kHayMas : e.textoVacio ? kPista : QString();
    m_pie->setText(pie);
    m_pie->setVisible(!pie.isEmpty());
}

// The id comes from the row's signal; if the answer is gone or no longer contains it, nothing is
// sent.
void BusquedaInvitarEmp::invitar(const QString &refId)
{
    const std::optional<TaGenteRespuesta> &resp = m_buscador->respuesta();
    if (!resp)
        return;
    for (const TaGenteEncontrada &f : resp->resultados) {
        if (f.refId != refId)
            continue;
        // Taken by value so that the task's lambda captures neither `f`, which lives inside the
        // answer, nor this widget.
        const TaCanal canal = m_modelo.canal();
        const QString empresa = m_modelo.empresaId();
        const QString handle = f.handle;
        m_buscador->ejecutar(f, QStringLiteral("invitar"), QStringLiteral("Invitación enviada"), true,
                             [canal, empresa, handle]() -> QCoro::Task<std::optional<TaFallo>> {
                                 QJsonObject datos{{QStringLiteral("empresaId"), empresa}, {QStringLiteral("handle"), handle}};
                                 TaResultado<QJsonObject> r =
                                     co_await ajustesCallable(canal, QStringLiteral("invitarUsuario"), std::move(datos));
                                 // The task reports failure by returning it; an empty optional
                                 // means the invitation went through.
                                 if (TaFallo *f = std::get_if<TaFallo>(&r))
                                     co_return *f;
                                 co_return std::nullopt;
                             });
        // The first match ends the walk, so a repeated id would not send a second invitation.
        return;
    }
}

void BusquedaInvitarEmp::reactivar(const QString &uid)
{
    // As the directory's own "Reactivar persona": an administrator, on someone else given "Dar de baja".
    const std::optional<MiembroDirectorioEmp> m = m_modelo.directorio().por(uid);
    // The service offered the action, but the directory's current data decides: a person it does
    // not hold, one already active, or oneself gets no question.
    if (!m_modelo.soyAdmin() || !m || m->activo || uid == m_modelo.miUid())
        return;
    // The lambda holds the model and a copy of the member, not this widget or a reference to the
    // local `m`. Company and administrator status are read when it runs, not when the question
    // opens.
    ModeloMiEmpresa *modelo = &m_modelo;
    HojasMiembroEmp::confirmarBaja(
        m_confirmacion, *m, QStringLiteral("emp.invitar.confirmarReactivar"), QString(), HojasMiembroEmp::kVuelveSinPuesto,
        [modelo, m = *m] { modelo->directorio().establecerActivo(modelo->empresaId(), m, true, modelo->soyAdmin()); }, this);
}

// Runs on directory changes, not on new answers, so a repeated search does not trigger itself
// through here.
void BusquedaInvitarEmp::seguirDirectorio()
{
    // A found member the directory now shows come back (or given "Dar de baja") is in another state:
    // the search runs again, so the row reads what the service says of him now.
    const auto &r = m_buscador->respuesta();
    // With a search under way the rows are about to be replaced, and a repeat now would be
    // redundant.
    if (!r || m_buscador->cargando())
        return;
    for (const TaGenteEncontrada &f : r->resultados) {
        if (f.tipo != QLatin1String("usuario"))
            continue;
        const std::optional<MiembroDirectorioEmp> m = m_modelo.directorio().por(f.refId);
        const bool deBaja = f.estado == QLatin1String("baja");
        // Two mismatches count: the row says "baja" and the directory has the person active, or
        // the row says "miembro" and the directory has them inactive. Other row states, and people
        // the directory does not hold, are left alone.
        if (m && (deBaja ? m->activo : f.estado == QLatin1String("miembro") && !m->activo)) {
            // One repeat refreshes all the rows, and leaving at once avoids walking on through an
            // answer that the new search may replace.
            m_buscador->reintentar();
            return;
        }
    }
}

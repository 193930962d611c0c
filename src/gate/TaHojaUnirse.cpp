/*
 * Shows the sheet for joining a company, either by searching for it and asking to enter or by
 * submitting a code or an invitation link. Each edit of the field goes to the searcher, whose
 * change signal redraws the results area; the button's state is refreshed apart from that, on
 * edits and on changes of the store. Submitting closes the sheet and leaves the work to the store,
 * while a join request made from a result row keeps the sheet open and reports on that row. The
 * store may disappear before the sheet or during a request, so it is tested before use.
 */
#include "gate/TaHojaUnirse.h"

#include "gate/TaEnlaces.h"
#include "gate/TaEspaciosStore.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaSimbolo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The literals hold accents and «» in UTF-8, which a Latin-1 conversion would garble.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The most rows the list's height makes room for; it does not limit how many results the list
// holds.
constexpr int kFilasVisibles = 4;

} // namespace

// A link counts anywhere in the text and in any letter case, so a whole copied message that
// contains one is accepted too.
bool TaHojaUnirse::esEnlaceUnirse(const QString &texto)
{
    return texto.contains(kAjustesDominioWeb + QStringLiteral("/unirse"), Qt::CaseInsensitive)
           || texto.contains(QStringLiteral("tandelo://unirse"), Qt::CaseInsensitive);
}

// Without a company id or an entry callback, the sheet offers only the request to join, not
// entering a company.
TaHojaUnirse::TaHojaUnirse(TaEspaciosStore &espacios, QWidget *parent)
    : TaHojaUnirse(espacios, QString(), AlEntrar(), parent)
{
}

TaHojaUnirse::TaHojaUnirse(TaEspaciosStore &espacios, const QString &empresaId, AlEntrar alEntrar,
                                     QWidget *parent)
    : PuertaHoja(u("Unirse a una empresa"), u("Cancelar"), TaHoja::mediana, QSize(460, 380), parent),
      m_espacios(&espacios), m_empresaId(empresaId), m_alEntrar(std::move(alEntrar))
{
    setObjectName(QStringLiteral("AjustesHojaUnirse"));
    // Must exist before construir(), which hands it to the result list. The connections come after
    // construir() because they need the widgets it creates.
    m_buscador = new TaBuscadorGente(TaGenteContexto::unirseEmpresa, std::nullopt, espacios.canal(), this);
    construir();
    // The new text reaches the searcher first. Only the button is refreshed here; the results
    // follow from the searcher's own signal.
    connect(m_campo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        m_buscador->buscar(texto, m_empresaId, std::nullopt, true);
        refrescar();
    });
    // Return and the button share one path, so enviar() has to repeat the button's conditions
    // itself.
    connect(m_campo, &QLineEdit::returnPressed, this, &TaHojaUnirse::enviar);
    connect(m_unirme, &QAbstractButton::clicked, this, &TaHojaUnirse::enviar);
    connect(m_reintentar, &QAbstractButton::clicked, m_buscador, &TaBuscadorGente::reintentar);
    connect(m_lista, &TaListaGente::accion, this,
            [this](const TaGenteEncontrada &fila, const QString &accion) { hacer(accion, fila); });
    connect(m_buscador, &TaBuscadorGente::cambio, this, &TaHojaUnirse::refrescarResultados);
    connect(&espacios, &TaEspaciosStore::cambio, this, &TaHojaUnirse::refrescar);
    terminar();
    // No signal has fired yet, so both refreshes run once by hand to give the button and the
    // results area their first state.
    refrescar();
    refrescarResultados();
    m_campo->setFocus();
}

// Builds the widgets once, top to bottom. The hint, the list, the loading row and the status row
// all share the field's section and start hidden; refrescarResultados() then decides which of them
// show.
void TaHojaUnirse::construir()
{
    // The header: the two roads.
    auto *cabecera = new PuertaSeccion({}, false);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(6);
    col->addWidget(new TaSimbolo(QStringLiteral("person.badge.plus.fill"), 28, TaColor::marca(), cuerpo), 0,
                   Qt::AlignHCenter);
    QLabel *detalle = puertaTexto(u("Busca la empresa por su nombre o su @ y pide unirte: un administrador aprueba tu "
                                    "entrada. Con el enlace de tu correo de invitación entras al momento; pégalo, o tu "
                                    "código, y pulsa «Unirme»."),
                                  TaEstilo::llamada, TaColor::etiqueta2(), cuerpo);
    detalle->setObjectName(QStringLiteral("detalle"));
    detalle->setAlignment(Qt::AlignHCenter);
    col->addWidget(detalle);
    cabecera->agregarFila(cuerpo);
    formulario()->addWidget(cabecera);

    // The field, then what the search found.
    auto *seccion = new PuertaSeccion;
    seccion->setObjectName(QStringLiteral("seccionCampo"));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(6);
    h->addWidget(new TaSimbolo(QStringLiteral("magnifyingglass"), 13, TaColor::etiqueta2(), fila), 0, Qt::AlignVCenter);
    m_campo = new QLineEdit(fila);
    m_campo->setObjectName(QStringLiteral("campo"));
    m_campo->setAccessibleName(u("Buscar la empresa"));
    m_campo->setPlaceholderText(u("Nombre o @ de la empresa, o tu código"));
    m_campo->setFrame(false);
    m_campo->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // With a transparent base and no frame, the field shows the section's background instead of a
    // box of its own.
    QPalette p = m_campo->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    m_campo->setPalette(p);
    taEstilo(m_campo, TaEstilo::cuerpo);
    h->addWidget(m_campo, 1);
    m_buscando = new TaIndicadorCarga(fila);
    m_buscando->setAccessibleName(u("Buscando"));
    m_buscando->hide();
    h->addWidget(m_buscando, 0, Qt::AlignVCenter);
    seccion->agregarFila(fila);

    m_pista = puertaTexto(u("¿Es un código de invitación? Toca Unirme."), TaEstilo::nota, TaColor::etiqueta2());
    m_pista->setObjectName(QStringLiteral("pista"));
    m_pista->setContentsMargins(14, 4, 14, 4);
    m_pista->hide();
    seccion->agregarFila(m_pista);

    m_lista = new TaListaGente(*m_buscador);
    m_lista->setObjectName(QStringLiteral("resultados"));
    m_lista->hide();
    seccion->agregarFila(m_lista);

    m_cargandoLista = new TaCargandoFila(u("Buscando empresas…"));
    m_cargandoLista->setObjectName(QStringLiteral("cargandoResultados"));
    m_cargandoLista->hide();
    seccion->agregarFila(m_cargandoLista);

    // The message and the retry button share this row, but the button shows only for a failed
    // search; the rate limit and the empty result use the text alone.
    m_filaEstado = new QWidget;
    m_filaEstado->setObjectName(QStringLiteral("filaEstado"));
    auto *he = new QHBoxLayout(m_filaEstado);
    he->setContentsMargins(14, 6, 14, 6);
    he->setSpacing(6);
    m_estado = puertaTexto({}, TaEstilo::nota, TaColor::etiqueta2(), m_filaEstado);
    m_estado->setObjectName(QStringLiteral("estadoBusqueda"));
    m_estado->setWordWrap(true);
    he->addWidget(m_estado, 1);
    m_reintentar = new QPushButton(u("Reintentar"), m_filaEstado);
    m_reintentar->setObjectName(QStringLiteral("reintentarBusqueda"));
    m_reintentar->setCursor(Qt::PointingHandCursor);
    he->addWidget(m_reintentar, 0, Qt::AlignVCenter);
    m_filaEstado->hide();
    seccion->agregarFila(m_filaEstado);

    m_pieMas = puertaTexto(u("Hay más resultados. Escribe un poco más para afinar."), TaEstilo::nota,
                           TaColor::etiqueta2());
    m_pieMas->setObjectName(QStringLiteral("pieMas"));
    m_pieMas->hide();
    seccion->pie()->addWidget(m_pieMas);
    formulario()->addWidget(seccion);

    // The button.
    auto *boton = new PuertaSeccion({}, false);
    boton->setObjectName(QStringLiteral("seccionUnirme"));
    m_unirme = new TaBotonProminente(u("Unirme"));
    m_unirme->setObjectName(QStringLiteral("unirme"));
    m_unirme->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    boton->agregarFila(m_unirme);
    formulario()->addWidget(boton);
    setPrincipal(m_unirme);

    // Only the actions this sheet carries out get a button.
    QStringList ofrecidas{QStringLiteral("pedirEntrar")};
    // Entering a company needs the callback. Without it hacer() would ignore the action, so the
    // button is not offered.
    if (m_alEntrar)
        ofrecidas << QStringLiteral("cambiarAEmpresa");
    m_lista->modelo().fijarOfrecidas(ofrecidas);
}

void TaHojaUnirse::showEvent(QShowEvent *evento)
{
    PuertaHoja::showEvent(evento);
    // A widget gets a show event each time it is shown again, so this keeps the focus and the
    // clipboard from being handled more than once.
    if (m_mostrada)
        return;
    m_mostrada = true;
    m_campo->setFocus();
    // A join link copied from the invitation e-mail (or the operator's message) fills the field.
    if (m_campo->text().isEmpty()) {
        // The clipboard is read only when the field is empty, so text already there is never
        // replaced, and content without a join link is left alone.
        const QString copiado = QGuiApplication::clipboard()->text();
        if (esEnlaceUnirse(copiado))
            m_campo->setText(copiado.trimmed());
    }
}

// Tells whether the last reply took the text for a code or a link. It drives the hint under the
// field and also silences the "no results" message, since a valid code finds no company by name.
bool TaHojaUnirse::pareceCodigoOEnlace() const
{
    // A blank field is ruled out first, because a reply to earlier text may still be held.
    if (TaBuscadorGente::estaVacio(m_campo->text()) || !m_buscador->respuesta())
        return false;
    const auto &s = m_buscador->respuesta()->sugerencia;
    return s && (s->tipo == QLatin1String("codigo") || s->tipo == QLatin1String("enlace"));
}

// Picks exactly one state for the results area; the order of the tests is the priority. With 3
// rows and a newer search loading the answer is filas, so the list does not flicker; with 0 rows
// it is cargando.
TaHojaUnirse::Resultados TaHojaUnirse::queMostrar(const EstadoBusqueda &e)
{
    // Blank, failure, rate limit, rows (kept while a newer search loads), loading, no reply yet,
    // a code (the hint speaks instead), nothing found.
    if (e.textoVacio)
        return Resultados::nada;
    if (e.fallo)
        return Resultados::fallo;
    if (e.limite)
        return Resultados::limite;
    if (e.filas > 0)
        return Resultados::filas;
    if (e.cargando)
        return Resultados::cargando;
    // Before the first reply nothing has been looked up yet, so saying "no results" would be
    // false.
    if (!e.hayRespuesta || e.pareceCodigo)
        return Resultados::nada;
    return Resultados::sinResultados;
}

// The button needs text in the field and a store that is not busy, so a second join cannot start
// while one runs. With the store gone it counts as not busy, and enviar() stops on its own check.
void TaHojaUnirse::refrescar()
{
    const bool trabajando = m_espacios && m_espacios->trabajando();
    m_unirme->setEnabled(TaIdentidad::conTexto(m_campo->text()) && !trabajando);
    m_unirme->setTrabajando(trabajando);
}

// Reads the searcher's state afresh on every call and sets every widget of the area, so nothing
// from an earlier state stays visible.
void TaHojaUnirse::refrescarResultados()
{
    const bool vacio = TaBuscadorGente::estaVacio(m_campo->text());
    const auto &r = m_buscador->respuesta();
    // A rate-limited reply counts as having no rows, even if it carries some.
    const int filas = r && !r->limite ? int(r->resultados.size()) : 0;
    m_buscando->setVisible(m_buscador->cargando());
    m_pista->setVisible(pareceCodigoOEnlace());
    m_pieMas->setVisible(!vacio && r && r->hayMas);

    // queMostrar() sees only these plain values, so the choice depends on nothing else in the
    // sheet.
    EstadoBusqueda e;
    e.textoVacio = vacio;
    e.fallo = m_buscador->fallo();
    e.hayRespuesta = r.has_value();
    e.limite = r && r->limite;
    e.filas = filas;
    e.cargando = m_buscador->cargando();
    e.pareceCodigo = pareceCodigoOEnlace();
    const Resultados que = queMostrar(e);
    QString estado;
    if (que == Resultados::fallo)
        estado = u("No se pudo buscar. Revisa tu conexión e inténtalo otra vez.");
    else if (que == Resultados::limite)
        estado = u("Vas muy rápido. Espera unos segundos y vuelve a intentarlo.");
    else if (que == Resultados::sinResultados)
        estado = u("Sin resultados para \"") + m_buscador->textoRespuesta() + u("\"");
    const bool reintentar = que == Resultados::fallo, lista = que == Resultados::filas,
               cargando = que == Resultados::cargando;
    m_estado->setText(estado);
    m_reintentar->setVisible(reintentar);
    // States without a sentence of their own leave this row hidden, including its retry button.
    m_filaEstado->setVisible(!estado.isEmpty());
    m_cargandoLista->setVisible(cargando);
    if (lista) {
        // Starts with 4 extra pixels and adds up to four rows. Six rows with a hint of 50 give 4 +
        // 4 × 50 = 204, and the rest is left to scrolling. A row without a usable hint counts as
        // the delegate's standard height.
        int alto = 4;
        for (int i = 0; i < std::min(filas, kFilasVisibles); ++i)
            alto += m_lista->sizeHintForRow(i) > 0 ? m_lista->sizeHintForRow(i) : TaGenteDelegado::kAlto;
        m_lista->setFixedHeight(alto);
    }
    m_lista->setVisible(lista);
}

// Submits the raw text, whether it is a name, a code or a link; telling them apart is left to the
// store.
void TaHojaUnirse::enviar()
{
    // Return gets here even while the button is disabled, so this check is what stops an empty or
    // repeated submission.
    if (!TaIdentidad::conTexto(m_campo->text()) || !m_unirme->isEnabled() || !m_espacios)
        return;
    // Text and store pointer are copied before accept(), so nothing after the close reads the
    // sheet's members.
    const QString texto = m_campo->text();
    QPointer<TaEspaciosStore> espacios = m_espacios;
    accept();   // closes at once; the outcome shows on the screen that opened the sheet
    if (espacios)
        espacios->unirse(texto);
}

// Carries out the two actions offered in construir(); any other key does nothing.
void TaHojaUnirse::hacer(const QString &accion, const TaGenteEncontrada &fila)
{
    if (accion == QLatin1String("pedirEntrar")) {
        // The task may outlive this call and the row reference, so it gets its own handle and a
        // pointer that turns null with the store. These captures live in the closure, which must
        // exist until the task ends.
        QPointer<TaEspaciosStore> espacios = m_espacios;
        const QString handle = fila.handle;
        // The store's failure moves to the row; its success notice stays in the store.
        m_buscador->ejecutar(fila, accion, u("Solicitud enviada"), true,
                             [espacios, handle]() -> QCoro::Task<std::optional<TaFallo>> {
                                 // Without a store the request cannot be sent, so the row gets a
                                 // general failure at once.
                                 if (!espacios)
                                     co_return TaFallo::de(TaCallableError::servidor(
                                         u("No se pudo entrar. Inténtalo de nuevo.")));
                                 co_await espacios->unirse(QStringLiteral("@") + handle);
                                 // The store reports failure through its error message; none means
                                 // success, returned as no failure.
                                 if (!espacios || !espacios->errorMsg())
                                     co_return std::nullopt;
                                 // Copied before the store's message is cleared. Clearing it keeps
                                 // the same error from also showing where the store's messages
                                 // appear.
                                 const QString texto = *espacios->errorMsg();
                                 espacios->limpiarErrorMsg();
                                 co_return TaFallo::de(TaCallableError::servidor(texto));
                             });
    } else if (accion == QLatin1String("cambiarAEmpresa") && m_alEntrar) {
        // Callback and id are copied first because accept() may lead to the sheet's end, and the
        // row reference with it. The sheet closes before the company is entered.
        const AlEntrar alEntrar = m_alEntrar;
        const QString id = fila.refId;
        accept();
        alEntrar(id);
    }
}

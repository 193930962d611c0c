/*
 * Lets the user type a new @, has it checked while typing, and claims it through the service. Each
 * edit is put into its shown form and handed to the checker; both the edit and the checker's later
 * answer end in refrescar, which derives the line under the field and the button from the current
 * state. guardarAhora tests that state again, then runs a coroutine that may finish after the
 * sheet is gone, so it reaches the sheet and the store through QPointer. m_guardando bars a second
 * save while one is under way.
 */
#include "settings/perfil/AjustesHojaHandle.h"

#include "settings/tiendas/AjustesStore.h"

#include "gate/TaCallable.h"
#include "gate/TaPieHandle.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaSimbolo.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

AjustesHojaHandle::AjustesHojaHandle(AjustesStore &store, TaCanal canal, QWidget *parent, TaConsultaHandle consulta, Reloj &reloj)
    : PuertaHoja(QStringLiteral("Cambiar @usuario"), QStringLiteral("Cancelar"), TaHoja::chica, QSize(420, 240), parent), m_store(&store),
      m_canal(canal)
{
    setObjectName(QStringLiteral("AjustesHojaHandle"));
    // The checker keeps this function and calls it after the constructor has returned, so the
    // default captures its own copy of the canal.
    if (!consulta)
        consulta = [canal](QString h, QString n) { return TaHandleAPI::disponible(canal, std::move(h), std::move(n)); };
    m_comprobador = new TaComprobadorHandle(std::move(consulta), reloj, this);

    formulario()->addWidget(puertaTexto(
        QStringLiteral("Es tu identificador público, único en Tandelo. Solo puedes cambiarlo cada 30 días."),
        TaEstilo::nota, TaColor::etiqueta2()));
    auto *seccion = new PuertaSeccion(QStringLiteral("Tu nuevo @"));
    m_campo = seccion->agregarCampo(QStringLiteral("campoHandle"), QStringLiteral("Tu nuevo @"), QStringLiteral("@usuario"));
    m_campo->setText(formaMostrada(store.miHandle()));
    m_pie = new TaPieHandle;
    m_pie->setRedaccion(&AjustesHojaHandle::textoPie);
    seccion->pie()->addWidget(m_pie);
    formulario()->addWidget(seccion);
    m_seccionError = puertaSeccionError(TaEstilo::nota, m_textoError);
    m_textoError->setObjectName(QStringLiteral("errorHandle"));
    formulario()->addWidget(m_seccionError);

    auto *boton = new PuertaSeccion({}, false);
    m_guardar = new TaBotonProminente(QStringLiteral("Guardar"));
    m_guardar->setObjectName(QStringLiteral("guardarHandle"));
    boton->agregarFila(m_guardar);
    formulario()->addWidget(boton);
    setPrincipal(m_guardar);

    // textEdited fires for the user's typing and not for setText, so the correction written back
    // below does not enter this handler again.
    connect(m_campo, &QLineEdit::textEdited, this, [this](const QString &escrito) {
        const QString t = formaMostrada(escrito);
        if (t != escrito) {
            // Keeps the cursor beside the same character when the length changes: "@an@a" with the
            // cursor at 4 becomes "@ana" with it at 3. The lower bound of 1 keeps it behind the
            // leading "@", which is always there, so the upper bound is never below 1.
            const int cursor = m_campo->cursorPosition() + int(t.size() - escrito.size());
            m_campo->setText(t);
            m_campo->setCursorPosition(std::clamp(cursor, 1, int(t.size())));
        }
        errorAlGuardar(QString());
        m_comprobador->setTexto(t);
        m_comprobador->comprobar(QString());   // one look-up after the pause
        refrescar();
    });
    connect(m_comprobador, &TaComprobadorHandle::cambio, this, &AjustesHojaHandle::refrescar);
    connect(m_guardar, &QAbstractButton::clicked, this, &AjustesHojaHandle::guardarAhora);
    // The setText above did not emit textEdited, so the checker has to be given the starting text
    // here.
    m_comprobador->setTexto(m_campo->text());
    refrescar();
    terminar();
}

// Each "@" is removed before one is put in front, so applying it twice changes nothing: "An@A" and
// "@ana" both give "@ana", and an empty text gives "@" alone.
QString AjustesHojaHandle::formaMostrada(const QString &texto)
{
    QString resto = texto;
    resto.remove(QLatin1Char('@'));
    return QLatin1Char('@') + resto.toLower();
}

TaPieHandleTexto AjustesHojaHandle::textoPie(const TaEstadoHandle &estado)
{
    using Caso = TaEstadoHandle::Caso;
    using Tono = TaPieHandleTexto::Tono;
    switch (estado.caso) {
    case Caso::vacio: return {};
    case Caso::malFormato:
        return {QStringLiteral("El @ debe tener 3-30 caracteres: letras, números, punto o guion bajo."), Tono::rojo, false};
    case Caso::verificando: return {QStringLiteral("Verificando…"), Tono::propio, true};
    case Caso::libre:
    case Caso::desconocido: return {QStringLiteral("✓ disponible"), Tono::verde, false};
    case Caso::noDisponible: break;
    }
    // Only noDisponible gets here; the service's own reason is preferred, and the stock sentence
    // covers an empty one.
    return {estado.mensaje.isEmpty() ? QStringLiteral("Ese @ ya está en uso.") : estado.mensaje, Tono::rojo, false};
}

QString AjustesHojaHandle::errorGuardar() const
{
    // isHidden reads the section's own flag, so a refusal is reported even while the sheet itself
    // is not on screen; isVisible would say false then.
    return m_seccionError->isHidden() ? QString() : m_textoError->text();
}

void AjustesHojaHandle::errorAlGuardar(const QString &texto)
{
    m_textoError->setText(texto);
    m_seccionError->setVisible(!texto.isEmpty());
}

bool AjustesHojaHandle::sePuedeGuardar() const
{
    // Compares the normalized form with the store's @, so retyping the current one with other
    // capitals does not count as a change if normalizing evens them out. The test of h comes first
    // because the comparison reads its value.
    const std::optional<QString> h = ajustesNormalizarHandle(m_campo->text());
    if (!h || (m_store && *h == m_store->miHandle()) || m_guardando)
        return false;
    const TaEstadoHandle::Caso c = m_comprobador->estado().caso;
    return c == TaEstadoHandle::Caso::libre || c == TaEstadoHandle::Caso::desconocido;
}

void AjustesHojaHandle::refrescar()
{
    // The @ she already has says nothing: there is nothing to check or to save.
    const std::optional<QString> h = ajustesNormalizarHandle(m_campo->text());
    const bool propio = h && m_store && *h == m_store->miHandle();
    m_pie->setEstado(propio ? TaEstadoHandle::de(TaEstadoHandle::Caso::vacio) : m_comprobador->estado());
    m_guardar->setEnabled(sePuedeGuardar());
    m_guardar->setTrabajando(m_guardando);
}

void AjustesHojaHandle::guardarAhora()
{
    if (!sePuedeGuardar())
        return;
    const QString handle = *ajustesNormalizarHandle(m_campo->text());
    // Set before refrescar, which reads it to disable the button and show it working; a repeated
    // click then stops at sePuedeGuardar.
    m_guardando = true;
    setOcupada(true);
    refrescar();
    errorAlGuardar(QString());
    // The store outlives the sheet: a save that ends after the sheet closed still reloads it.
    [](QPointer<AjustesHojaHandle> yo, QPointer<AjustesStore> store, TaCanal canal, QString handle) -> QCoro::Task<> {
        // The lambda captures nothing and takes its state as parameters, because a coroutine's
        // frame keeps its parameters while captures would go with the temporary lambda at the end
        // of the statement.
        QJsonObject datos;
        datos.insert(QLatin1String("handle"), QLatin1Char('@') + handle);
        datos.insert(QLatin1String("tipo"), QLatin1String("usuario"));
        const TaResultado<QJsonObject> r = co_await ajustesCallable(canal, QLatin1String("reclamarHandle"), datos);
        if (const auto *fallo = std::get_if<TaFallo>(&r)) {
            if (!yo)
                co_return;
            // The flag is cleared before refrescar so that the button can be enabled again with
            // the typed text still in place.
            yo->m_guardando = false;
            yo->setOcupada(false);
            yo->errorAlGuardar(fallo->descripcion());
            yo->refrescar();
            co_return;
        }
        if (store) {
            store->recargarHandle();
            store->setAviso(QString::fromUtf8("Tu @usuario quedó actualizado"));
        }
        if (yo)
            yo->accept();
    }(QPointer<AjustesHojaHandle>(this), m_store, m_canal, handle);
}

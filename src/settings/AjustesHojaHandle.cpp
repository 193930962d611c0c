/*
 * Keeps the field, the checker and the save button in step: an edit feeds the checker, its change
 * signal runs refrescar, and refrescar sets the line under the field and the button. guardarAhora
 * saves in a coroutine, then closes the sheet or hands the refusal to the checker. m_guardando
 * bars a second save meanwhile.
 */
#include "settings/AjustesHojaHandle.h"

#include "settings/AjustesStore.h"

#include "gate/TaIdentidadNube.h"
#include "gate/TaPieHandle.h"
#include "theme/TaBotonProminente.h"
#include "theme/TaEstilo.h"
#include "theme/TaSimbolo.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

AjustesHojaHandle::AjustesHojaHandle(AjustesStore &store, AjustesCanal canal, QWidget *parent, TaConsultaHandle consulta, Reloj &reloj)
    : PuertaHoja(QStringLiteral("Cambiar tu @"), QStringLiteral("Cancelar"), TaHoja::chica, QSize(420, 240), parent), m_store(&store),
      m_canal(canal)
{
    setObjectName(QStringLiteral("AjustesHojaHandle"));
    // The canal is captured by value, since the checker calls this long after the constructor has
    // returned.
    if (!consulta)
        consulta = [canal](QString h, QString n) { return TaHandleAPI::disponible(canal, std::move(h), std::move(n)); };
    m_comprobador = new TaComprobadorHandle(std::move(consulta), reloj, this);

    auto *seccion = new PuertaSeccion(QStringLiteral("Tu nuevo @"));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(6);
    h->addWidget(new TaSimbolo(QStringLiteral("at"), 13, TaColor::etiqueta2(), fila), 0, Qt::AlignVCenter);
    m_campo = new QLineEdit(store.miHandle(), fila);
    m_campo->setObjectName(QStringLiteral("campoHandle"));
    m_campo->setAccessibleName(QStringLiteral("Tu nuevo @"));
    m_campo->setPlaceholderText(QStringLiteral("tu.usuario"));
    m_campo->setFrame(false);
    m_campo->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    taEstilo(m_campo, TaEstilo::cuerpo);
    h->addWidget(m_campo, 1);
    seccion->agregarFila(fila);
    m_pie = new TaPieHandle;
    seccion->pie()->addWidget(m_pie);
    formulario()->addWidget(seccion);

    auto *boton = new PuertaSeccion({}, false);
    m_guardar = new TaBotonProminente(QStringLiteral("Guardar"));
    m_guardar->setObjectName(QStringLiteral("guardarHandle"));
    boton->agregarFila(m_guardar);
    formulario()->addWidget(boton);
    setPrincipal(m_guardar);

    connect(m_campo, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_comprobador->setTexto(t);
        m_comprobador->comprobar(QString());   // one look-up after the pause
        // The button follows the new text at once, without waiting for the look-up.
        refrescar();
    });
    connect(m_comprobador, &TaComprobadorHandle::cambio, this, &AjustesHojaHandle::refrescar);
    connect(m_guardar, &QAbstractButton::clicked, this, &AjustesHojaHandle::guardarAhora);
    // textEdited fires for the user's typing only, so the starting text is handed over here. No
    // look-up is asked for: it is the current @, which sePuedeGuardar turns down anyway.
    m_comprobador->setTexto(m_campo->text());
    refrescar();
    terminar();
}

bool AjustesHojaHandle::sePuedeGuardar() const
{
    // The normalised form is compared, so another spelling of the current @ does not count as a
    // change. No value means the text is not well formed.
    const std::optional<QString> h = ajustesNormalizarHandle(m_campo->text());
    if (!h || (m_store && *h == m_store->miHandle()) || m_guardando)
        return false;
    const TaEstadoHandle::Caso c = m_comprobador->estado().caso;
    // An unknown state does not bar saving: the service decides, and its refusal comes back in
    // guardarAhora.
    return c == TaEstadoHandle::Caso::libre || c == TaEstadoHandle::Caso::desconocido;
}

void AjustesHojaHandle::refrescar()
{
    m_pie->setEstado(m_comprobador->estado());
    m_guardar->setEnabled(sePuedeGuardar());
    m_guardar->setTrabajando(m_guardando);
}

void AjustesHojaHandle::guardarAhora()
{
    // Tested again because the method is public and can be called without the button. It also
    // guarantees that the normalised value read next exists.
    if (!sePuedeGuardar())
        return;
    const QString handle = *ajustesNormalizarHandle(m_campo->text());
    m_guardando = true;
    setOcupada(true);
    refrescar();
    // All that the coroutine needs comes in as parameters, which live in its frame; captures would
    // die with this temporary lambda at the first suspension. The sheet may be destroyed during
    // the wait, hence the QPointer tested after it.
    [](QPointer<AjustesHojaHandle> yo, AjustesCanal canal, QString handle) -> QCoro::Task<> {
        TaIdentidadNube nube(canal);
        const TaIdentidadResultado<TaIdentidad::Guardado> r = co_await nube.guardarIdentidad(std::nullopt, handle);
        if (!yo)
            co_return;
        yo->m_guardando = false;
        yo->setOcupada(false);
        if (const auto *error = std::get_if<TaIdentidadError>(&r)) {
            yo->m_comprobador->marcarNoDisponible(error->mensaje);
            yo->refrescar();
            co_return;
        }
        if (yo->m_store)
            yo->m_store->recargarHandle();
        yo->accept();
    }(QPointer<AjustesHojaHandle>(this), m_canal, handle);
}

/*
 * Shows the form for the mailed code and the new password, and hands them to the store once
 * `sePuedeGuardar` agrees. Each edit runs `refrescar`, which works out the mismatch note and the
 * button's state from the fields and `m_guardando`. `guardarAhora` raises that flag and starts a
 * coroutine; when the store answers, the coroutine lowers the flag, then closes the sheet on
 * success or shows the refusal. Sheet and store are held by weak pointers across the wait, since
 * either may go first.
 */
#include "settings/cuenta/AjustesHojaContrasena.h"

#include "settings/tiendas/AjustesStore.h"

#include "gate/TaContrasenaNueva.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaEstilo.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AjustesHojaContrasena::AjustesHojaContrasena(AjustesStore &store, const QString &correo, const QString &codigo,
                                             AjustesCuentasPuerto::Pase pase, QWidget *parent)
    : PuertaHoja(QStringLiteral("Cambiar contraseña"), QStringLiteral("Cancelar"), TaHoja::chica, QSize(420, 440), parent),
      m_store(&store), m_pase(std::move(pase))
{
    setObjectName(QStringLiteral("AjustesHojaContrasena"));
    auto *nota = puertaTexto(correo.isEmpty()
                                 ? QStringLiteral("Escribe el código del correo y tu contraseña nueva.")
                                 : QStringLiteral("Escribe el código que te enviamos a %1 y tu contraseña nueva.").arg(correo),
                             TaEstilo::nota, TaColor::etiqueta2());
    nota->setObjectName(QStringLiteral("notaContrasena"));
    formulario()->addWidget(nota);

    auto *seccionCodigo = new PuertaSeccion(QStringLiteral("Código del correo"));
    m_codigo = seccionCodigo->agregarCampo(QStringLiteral("codigoRestablecer"), QStringLiteral("Código del correo"),
                                           QStringLiteral("XXXX-XXXX"));
    // A code longer than 64 characters is cut to its first 64, also when it arrives ready filled.
    m_codigo->setMaxLength(64);
    m_codigo->setText(codigo);
    seccionCodigo->pie()->addWidget(puertaTexto(QStringLiteral("Caduca una hora después de enviarlo."), TaEstilo::nota,
                                                TaColor::etiqueta2()));
    formulario()->addWidget(seccionCodigo);

    auto *seccionClave = new PuertaSeccion(QStringLiteral("Contraseña nueva"));
    m_nueva = seccionClave->agregarCampo(QStringLiteral("nueva"), QStringLiteral("Contraseña nueva"),
                                         QStringLiteral("Contraseña nueva"), true);
    m_repite = seccionClave->agregarCampo(QStringLiteral("repite"), QStringLiteral("Repítela"), QStringLiteral("Repítela"), true);
    m_distintas = taNotaRoja(nullptr);
    m_distintas->setObjectName(QStringLiteral("distintas"));
    seccionClave->pie()->addWidget(m_distintas);
    seccionClave->pie()->addWidget(puertaTexto(
        QStringLiteral("Mínimo 6 caracteres. Se cerrará la sesión de tu cuenta en los otros aparatos; en este sigues dentro."),
        TaEstilo::nota, TaColor::etiqueta2()));
    formulario()->addWidget(seccionClave);

    // `m_textoError` is an output here: it's null until this call sets it, so it can't be used any
    // earlier.
    m_seccionError = puertaSeccionError(TaEstilo::nota, m_textoError);
    m_textoError->setObjectName(QStringLiteral("errorContrasena"));
    formulario()->addWidget(m_seccionError);

    auto *boton = new PuertaSeccion({}, false);
    m_guardar = new TaBotonProminente(QStringLiteral("Guardar contraseña"));
    m_guardar->setObjectName(QStringLiteral("guardarContrasena"));
    boton->agregarFila(m_guardar);
    formulario()->addWidget(boton);
    setPrincipal(m_guardar);

    for (QLineEdit *campo : {m_codigo, m_nueva, m_repite})
        connect(campo, &QLineEdit::textChanged, this, &AjustesHojaContrasena::refrescar);
    connect(m_guardar, &QAbstractButton::clicked, this, &AjustesHojaContrasena::guardarAhora);
    // Return goes on to the next field, and from the last one saves (guardarAhora checks the form).
    connect(m_codigo, &QLineEdit::returnPressed, m_nueva, [this] { m_nueva->setFocus(); });
    connect(m_nueva, &QLineEdit::returnPressed, m_repite, [this] { m_repite->setFocus(); });
    connect(m_repite, &QLineEdit::returnPressed, this, &AjustesHojaContrasena::guardarAhora);
    // The code was filled in before `textChanged` was connected, so the button's first state has
    // to be set by hand.
    refrescar();
    terminar();
    (codigo.isEmpty() ? m_codigo : m_nueva)->setFocus();
}

QString AjustesHojaContrasena::textoDistintas() const
{
    // `isHidden()` rather than `isVisible()`: the latter is false for any child while the sheet
    // itself isn't on screen.
    return m_distintas->isHidden() ? QString() : m_distintas->text();
}

QString AjustesHojaContrasena::textoError() const
{
    return m_seccionError->isHidden() ? QString() : m_textoError->text();
}

bool AjustesHojaContrasena::sePuedeGuardar() const
{
    return !m_codigo->text().trimmed().isEmpty() && taContrasenaLista(m_nueva->text(), m_repite->text(), m_guardando);
}

void AjustesHojaContrasena::refrescar()
{
    // An empty repetition is no mismatch, so the note waits for its first character: "abc123"
    // against nothing shows no note, against "abc" shows it, and against "abc123" clears it.
    const bool difieren = !m_repite->text().isEmpty() && m_repite->text() != m_nueva->text();
    taPonerNota(m_distintas, difieren ? std::optional<QString>(taTextoContrasenasDistintas()) : std::nullopt);
    m_guardar->setEnabled(sePuedeGuardar());
    m_guardar->setTrabajando(m_guardando);
}

void AjustesHojaContrasena::guardarAhora()
{
    if (!sePuedeGuardar() || !m_store)
        return;
    // Raised before `refrescar()`, which passes it on to the button.
    m_guardando = true;
    setOcupada(true);
    m_seccionError->hide();
    refrescar();
    // The store outlives the sheet: a reset that ends after the sheet closed still says so.
    [](QPointer<AjustesHojaContrasena> yo, QPointer<AjustesStore> store, QString codigo, QString nueva,
       AjustesCuentasPuerto::Pase pase) -> QCoro::Task<> {
        // The lambda captures nothing and takes what it needs as parameters: those are copied into
        // the coroutine's frame, while captures would live in the lambda object, which is gone by
        // the time the wait ends.
        if (!store)
            co_return;
        const std::optional<QString> error =
            co_await store->restablecerContrasena(std::move(codigo), std::move(nueva), pase.deviceId, pase.secreto);
        // The sheet may have been destroyed during the wait; its members can't be touched before
        // this test.
        if (!yo)
            co_return;
        yo->m_guardando = false;
        yo->setOcupada(false);
        // No value means success. A refusal leaves the fields alone, and the `refrescar()` at the
        // end updates the button for another try.
        if (!error) {
            yo->accept();
            co_return;
        }
        yo->m_textoError->setText(*error);
        yo->m_seccionError->show();
        yo->refrescar();
    }(this, m_store, m_codigo->text(), m_nueva->text(), m_pase);
}

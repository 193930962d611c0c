/*
 * Puts the join model's state on screen as a question box, an invitation sheet and an alert, and
 * feeds the user's answers back to the model. Changes in the gate, the companies or the identity
 * lead to intentar, which lets the model try; changes in the model lead to mostrar, which compares
 * its state with the dialogs already open. Since mostrar runs on every model change, each step
 * must do nothing when its dialog is already right.
 */
#include "gate/TaInvitacionPorEnlace.h"

#include "gate/HojaInvitacionCorreo.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

TaInvitacionPorEnlace::TaInvitacionPorEnlace(QWidget &ventana, WorkspaceModel &ws, PuertaModel &puerta,
                                                   TaIdentidadModelo &identidad, db::Database &db, TaCanal canal)
    : QObject(&ventana), m_ventana(ventana), m_modelo(ws, puerta, identidad, db, canal),
      m_aviso(ventana, {QStringLiteral("avisoUnion"), QStringLiteral("Entendido"), QMessageBox::AcceptRole, true},
              [this] { m_modelo.cerrarAviso(); })
{
    // The model returns at once when nothing is due, so every change may try.
    connect(&puerta, &PuertaModel::cambio, this, &TaInvitacionPorEnlace::intentar);
    connect(&ws, &WorkspaceModel::cambio, this, &TaInvitacionPorEnlace::intentar);
    connect(&identidad, &TaIdentidadModelo::cambio, this, &TaInvitacionPorEnlace::intentar);
    connect(&m_modelo, &TaInvitacionPorEnlaceModelo::cambio, this, &TaInvitacionPorEnlace::mostrar);
    // The window comes into view: once the event loop runs again.
    QTimer::singleShot(0, this, &TaInvitacionPorEnlace::intentar);
}

TaInvitacionPorEnlace::~TaInvitacionPorEnlace()
{
    // Handing the link back changes the model, which emits cambio; without this disconnect,
    // mostrar would run and could open dialogs in the middle of destruction.
    disconnect(&m_modelo, nullptr, this, nullptr);
    m_modelo.devolverEnlaceSiToca();
}

QString TaInvitacionPorEnlace::tituloPregunta()
{
    return QStringLiteral("¿Unirte a la empresa?");
}

QString TaInvitacionPorEnlace::textoPregunta(const TaConfirmacionUnion &c)
{
    // The handle wins when both are set: handle "acme" asks about @acme, and the code is shown
    // only when there is no handle.
    if (!c.handle.isEmpty())
        return QStringLiteral("Este enlace te invita a unirte a @%1. Únete solo si confías en quien te lo envió.")
            .arg(c.handle);
    return QStringLiteral("Este enlace te invita a unirte a una empresa con el código %1. Únete solo si confías en "
                          "quien te lo envió.")
        .arg(c.codigo);
}

void TaInvitacionPorEnlace::intentar()
{
    m_modelo.canjearSiToca();   // the task runs on; nothing waits for it here
}

void TaInvitacionPorEnlace::mostrar()
{
    mostrarPregunta();
    mostrarHoja();
    m_aviso.mostrar(m_modelo.aviso());
}

void TaInvitacionPorEnlace::mostrarPregunta()
{
    const std::optional<TaConfirmacionUnion> &c = m_modelo.confirmacion();
    if (!c) {
        if (m_pregunta) {
            // Answered or dropped elsewhere: the box goes without answering again.
            QMessageBox *p = m_pregunta;
            // The order matters: close() emits finished, so the handler is disconnected first, or
            // it would report a "no" that the user never gave.
            m_pregunta = nullptr;
            p->disconnect(this);
            p->close();
            p->deleteLater();
        }
        return;
    }
    if (m_pregunta)
        return;
    auto *p = new QMessageBox(&m_ventana);
    p->setObjectName(QStringLiteral("preguntaUnion"));
    p->setWindowModality(Qt::WindowModal);
    p->setIcon(QMessageBox::NoIcon);
    p->setWindowTitle(tituloPregunta());
    p->setText(tituloPregunta());
    p->setInformativeText(textoPregunta(*c));
    QPushButton *si = p->addButton(QStringLiteral("Unirme"), QMessageBox::AcceptRole);
    p->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    p->setDefaultButton(si);
    m_pregunta = p;
    connect(p, &QMessageBox::finished, this, [this, p, si] {
        // Only the "Unirme" button counts as a yes; Escape or closing the box ends in
        // descartarUnion.
        const bool unirme = p->clickedButton() == si;
        // Cleared before the model is told, because both answers reset the confirmation at once
        // and that change re-enters mostrarPregunta, which would otherwise close this box a second
        // time.
        m_pregunta = nullptr;
        p->deleteLater();
        if (unirme)
            m_modelo.confirmarUnion();
        else
            m_modelo.descartarUnion();
        // A link that came while the question was open waited in the gate.
        QTimer::singleShot(0, this, &TaInvitacionPorEnlace::intentar);
    });
    p->open();
}

void TaInvitacionPorEnlace::mostrarHoja()
{
    const std::optional<TaTarjetaInvitacion> &t = m_modelo.tarjeta();
    if (!t || m_hoja)
        return;
    // The sheet may call back after the model is gone, so it holds a guarded pointer and answers
    // with a sentence in that case.
    QPointer<TaInvitacionPorEnlaceModelo> modelo(&m_modelo);
    auto *h = new HojaInvitacionCorreo(*t, [modelo]() -> QCoro::Task<std::optional<QString>> {
        if (!modelo)
            co_return std::optional<QString>(QStringLiteral("Inicia sesión otra vez."));
        co_return co_await modelo->unirmeDesdeTarjeta();
    }, &m_ventana);
    h->setAttribute(Qt::WA_DeleteOnClose);
    m_hoja = h;
    // Closed by any means: the outcome (or the link's return) follows.
    connect(h, &QDialog::finished, this, [this] {
        // The closed sheet is deleted later, so the pointer is cleared by hand; while it was set,
        // mostrarHoja would refuse to open a sheet for a new card.
        m_hoja = nullptr;
        m_modelo.alCerrarTarjeta();
        QTimer::singleShot(0, this, &TaInvitacionPorEnlace::intentar);
    });
    h->open();
}


#include "gate/AjustesHojaUnirse.h"

#include "gate/AjustesEnlaces.h"
#include "gate/AjustesEspaciosStore.h"
#include "model/TaIdentidad.h"
#include "theme/TaBotonProminente.h"
#include "theme/TaSimbolo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

bool AjustesHojaUnirse::esEnlaceUnirse(const QString &texto)
{
    return texto.contains(kAjustesDominioWeb + QStringLiteral("/unirse"), Qt::CaseInsensitive)
           || texto.contains(QStringLiteral("tandelo://unirse"), Qt::CaseInsensitive);
}

AjustesHojaUnirse::AjustesHojaUnirse(AjustesEspaciosStore &espacios, QWidget *parent)
    : PuertaHoja(u("Unirse a una empresa"), u("Cancelar"), TaHoja::mediana, QSize(460, 300), parent),
      m_espacios(&espacios)
{
    setObjectName(QStringLiteral("AjustesHojaUnirse"));

    // The header: what to paste or type.
    auto *cabecera = new PuertaSeccion({}, false);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(6);
    col->addWidget(new TaSimbolo(QStringLiteral("person.badge.plus.fill"), 28, TaColor::marca(), cuerpo), 0,
                   Qt::AlignHCenter);
    QLabel *detalle = puertaTexto(u("Con el enlace de tu correo de invitación entras al momento; pégalo, o tu "
                                    "código, o el @ de la empresa, y pulsa «Unirme»."),
                                  TaEstilo::llamada, TaColor::etiqueta2(), cuerpo);
    detalle->setObjectName(QStringLiteral("detalle"));
    detalle->setAlignment(Qt::AlignHCenter);
    col->addWidget(detalle);
    cabecera->agregarFila(cuerpo);
    formulario()->addWidget(cabecera);

    // The field.
    auto *seccion = new PuertaSeccion;
    seccion->setObjectName(QStringLiteral("seccionCampo"));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(6);
    h->addWidget(new TaSimbolo(QStringLiteral("link"), 13, TaColor::etiqueta2(), fila), 0, Qt::AlignVCenter);
    m_campo = new QLineEdit(fila);
    m_campo->setObjectName(QStringLiteral("campo"));
    m_campo->setAccessibleName(u("Enlace, código o @ de la empresa"));
    m_campo->setPlaceholderText(u("Enlace, código o @ de la empresa"));
    m_campo->setFrame(false);
    m_campo->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    QPalette p = m_campo->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    m_campo->setPalette(p);
    taEstilo(m_campo, TaEstilo::cuerpo);
    h->addWidget(m_campo, 1);
    seccion->agregarFila(fila);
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

    connect(m_campo, &QLineEdit::textChanged, this, &AjustesHojaUnirse::refrescar);
    connect(m_campo, &QLineEdit::returnPressed, this, &AjustesHojaUnirse::enviar);
    connect(m_unirme, &QAbstractButton::clicked, this, &AjustesHojaUnirse::enviar);
    connect(&espacios, &AjustesEspaciosStore::cambio, this, &AjustesHojaUnirse::refrescar);
    terminar();
    refrescar();
    m_campo->setFocus();
}

void AjustesHojaUnirse::showEvent(QShowEvent *evento)
{
    PuertaHoja::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    m_campo->setFocus();
    // A join link copied from the invitation e-mail (or the operator's message) fills the field.
    if (m_campo->text().isEmpty()) {
        const QString copiado = QGuiApplication::clipboard()->text();
        if (esEnlaceUnirse(copiado))
            m_campo->setText(copiado.trimmed());
    }
}

void AjustesHojaUnirse::refrescar()
{
    const bool trabajando = m_espacios && m_espacios->trabajando();
    m_unirme->setEnabled(TaIdentidad::conTexto(m_campo->text()) && !trabajando);
    m_unirme->setTrabajando(trabajando);
}

void AjustesHojaUnirse::enviar()
{
    if (!TaIdentidad::conTexto(m_campo->text()) || !m_unirme->isEnabled() || !m_espacios)
        return;
    const QString texto = m_campo->text();
    QPointer<AjustesEspaciosStore> espacios = m_espacios;
    accept();   // closes at once; the outcome shows on the screen that opened the sheet
    if (espacios)
        espacios->unirse(texto);
}

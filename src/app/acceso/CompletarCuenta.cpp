/*
 * Shows the screen that asks a signed-in user for whatever the account still lacks: name, handle
 * or e-mail address. m_pendientes decides which groups are seen, while the texts, notices and
 * saving state live in m_form. Edits go from the fields into the model, its change signals lead to
 * refrescar(), and that redraws the whole screen from the model. Name and handle are saved
 * together by continuar(); the address is linked in a separate sheet, opened after that save or
 * directly when nothing else is pending.
 */
#include "app/acceso/CompletarCuenta.h"

#include "app/acceso/HojaCodigoCorreo.h"
#include "app/acceso/PiezasPantalla.h"
#include "gate/TaCompletarCuentaModelo.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaLogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared width of the groups, the general error and the main button, so that their edges line up.
constexpr int kColumna = 280;

QLabel *etiqueta(const QString &texto, QWidget *padre)
{
    auto *l = new QLabel(texto, padre);
    taEstilo(l, TaEstilo::encabezado);
    return l;
}
} // namespace

// The identity model comes by reference and is used again when the screen is first shown and when
// the address sheet closes, so it must outlive this widget. The callbacks may be empty: they are
// tested before being called.
CompletarCuenta::CompletarCuenta(QStringList pendientes, TaIdentidadModelo &identidad, TaConsultaHandle consulta,
                                       CodigoCorreoServicios servicios, std::function<void()> alLigarCorreo,
                                       std::function<void()> cerrarSesion, QWidget *parent)
    : QWidget(parent), m_pendientes(std::move(pendientes)), m_identidad(identidad), m_servicios(std::move(servicios)),
      m_alLigarCorreo(std::move(alLigarCorreo)), m_cerrarSesion(std::move(cerrarSesion)),
      m_form(std::make_unique<TaCompletarCuentaModelo>(identidad, std::move(consulta)))
{
    setObjectName(QStringLiteral("CompletarCuenta"));
    taLienzo(this);
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(40, 40, 40, 40);
    exterior->addStretch(1);
    auto *c = new QVBoxLayout;
    c->setSpacing(12);
    exterior->addLayout(c);
    exterior->addStretch(1);

    auto *cabecera = new QWidget(this);
    // Gives screen readers the title and subtitle as one phrase.
    cabecera->setAccessibleName(QStringLiteral("Completa tu cuenta. Así te verá tu equipo."));
    auto *cab = new QVBoxLayout(cabecera);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->setSpacing(6);
    cab->addWidget(new TaLogo(64, cabecera), 0, Qt::AlignHCenter);
    cab->addSpacing(3);
    auto *titulo = new QLabel(QStringLiteral("Completa tu cuenta"), cabecera);
    taEstilo(titulo, TaEstilo::titulo2);
    cab->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *sub = new QLabel(QStringLiteral("Así te verá tu equipo."), cabecera);
    taEstilo(sub, TaEstilo::leyenda1, TaColor::etiqueta2());
    cab->addWidget(sub, 0, Qt::AlignHCenter);
    c->addWidget(cabecera, 0, Qt::AlignHCenter);

    // Adds a titled, fixed-width group to the column and returns both the container, which
    // refrescar() shows or hides as a whole, and its layout, to which the caller adds the fields.
    const auto grupo = [&](const QString &texto) {
        auto *g = new QWidget(this);
        g->setFixedWidth(kColumna);
        auto *l = new QVBoxLayout(g);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(3);
        l->addWidget(etiqueta(texto, g));
        c->addWidget(g, 0, Qt::AlignHCenter);
        return std::pair{g, l};
    };

    auto [gn, ln] = grupo(QStringLiteral("Tu nombre"));
    m_grupoNombre = gn;
    m_nombre = taCampoTexto(QStringLiteral("Nombre y apellido"), gn);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    ln->addWidget(m_nombre);
    m_avisoNombre = taNotaRoja(gn);
    m_avisoNombre->setObjectName(QStringLiteral("avisoNombre"));
    ln->addWidget(m_avisoNombre);

    auto [gh, lh] = grupo(QStringLiteral("Tu @"));
    m_grupoHandle = gh;
    m_handle = taCampoTexto(QStringLiteral("@usuario"), gh);
    m_handle->setObjectName(QStringLiteral("handle"));
    lh->addWidget(m_handle);
    m_pieHandle = new QLabel(gh);
    m_pieHandle->setObjectName(QStringLiteral("pieHandle"));
    m_pieHandle->setWordWrap(true);
    lh->addWidget(m_pieHandle);
    // Starts empty; refrescar() fills it with one button for each suggestion.
    m_sugerencias = new QVBoxLayout;
    m_sugerencias->setSpacing(0);
    lh->addLayout(m_sugerencias);

    auto [gc, lc] = grupo(QStringLiteral("Tu correo"));
    m_grupoCorreo = gc;
    m_correo = new QPushButton(QStringLiteral("Agrega tu correo"), gc);
    m_correo->setObjectName(QStringLiteral("agregarCorreo"));
    m_correo->setAutoDefault(false);
    m_correo->setMinimumHeight(32);
    lc->addWidget(m_correo);

    m_errorGeneral = taNotaRoja(this);
    m_errorGeneral->setObjectName(QStringLiteral("errorGeneral"));
    m_errorGeneral->setAlignment(Qt::AlignCenter);
    m_errorGeneral->setFixedWidth(kColumna);
    c->addWidget(m_errorGeneral, 0, Qt::AlignHCenter);

    m_continuar = new TaBotonPrincipal(QStringLiteral("Continuar"), this);
    m_continuar->setObjectName(QStringLiteral("continuar"));
    m_continuar->setFixedWidth(kColumna);
    m_continuar->setDefault(true);
    c->addWidget(m_continuar, 0, Qt::AlignHCenter);
    m_salir = taBotonEnlace(QStringLiteral("Cerrar sesión"), this);
    m_salir->setObjectName(QStringLiteral("cerrarSesion"));
    c->addWidget(m_salir, 0, Qt::AlignHCenter);

    // textEdited fires for the user's typing only, not for setText(), so refrescar() can write
    // into the field without coming back here.
    connect(m_nombre, &QLineEdit::textEdited, this, [this](const QString &t) { m_form->setNombre(t); });
    connect(m_handle, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString r = reglaHandle(t);
        // Written back only when the rule changed something, because setText() moves the cursor to
        // the end and would disturb ordinary typing in the middle.
        if (r != t)
            m_handle->setText(r);
        m_form->handle().setTexto(r);
        comprobarHandle();
    });
    // Enter goes on to the handle when that is asked for too; otherwise the name was the last
    // field and Enter submits.
    connect(m_nombre, &QLineEdit::returnPressed, this, [this] {
        if (m_pendientes.contains(QStringLiteral("handle")))
            m_handle->setFocus();
        else
            continuar();
    });
    connect(m_handle, &QLineEdit::returnPressed, this, &CompletarCuenta::continuar);
    connect(m_continuar, &QPushButton::clicked, this, &CompletarCuenta::continuar);
    connect(m_correo, &QPushButton::clicked, this, &CompletarCuenta::abrirCorreo);
    connect(m_salir, &QPushButton::clicked, this, [this] {
        if (m_cerrarSesion)
            m_cerrarSesion();
    });
    // The form and its handle checker signal their changes separately, and both are needed: the
    // footer and the suggestions come from the checker.
    connect(m_form.get(), &TaCompletarCuentaModelo::cambio, this, &CompletarCuenta::refrescar);
    connect(&m_form->handle(), &TaComprobadorHandle::cambio, this, &CompletarCuenta::refrescar);
    refrescar();
}

// Runs before the members are destroyed, so m_form is still alive to have its handle check
// cancelled.
CompletarCuenta::~CompletarCuenta() { m_form->handle().cancelar(); }

// Lower-cases the text, drops each @ and puts a single one in front: "Ana@Lopez" becomes
// "@analopez". A lone "@" becomes empty, so the field can be cleared.
QString CompletarCuenta::reglaHandle(const QString &texto)
{
    QString resto = texto.toLower();
    resto.remove(u'@');
    return resto.isEmpty() ? QString() : QStringLiteral("@") + resto;
}

void CompletarCuenta::setPendientes(QStringList pendientes)
{
    // The comparison includes the order; the same items in another order just cause one more
    // redraw.
    if (pendientes == m_pendientes)
        return;
    m_pendientes = std::move(pendientes);
    refrescar();
}

// isVisibleTo() asks whether the notice would show if this screen did, so the answer is right even
// before the screen is shown. A notice inside a hidden group reads as empty.
QString CompletarCuenta::avisoNombre() const { return m_avisoNombre->isVisibleTo(this) ? m_avisoNombre->text() : QString(); }
HojaCodigoCorreo *CompletarCuenta::hojaCorreo() const { return m_hoja; }
QString CompletarCuenta::pieHandle() const { return m_pieHandle->text(); }
QString CompletarCuenta::errorGeneral() const
{
    return m_errorGeneral->isVisibleTo(this) ? m_errorGeneral->text() : QString();
}

void CompletarCuenta::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A widget gets this event each time it is shown again. Filling in the name a second time
    // could replace what the user has typed since.
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (m_pendientes.contains(QStringLiteral("nombre"))) {
        m_form->rellenar(m_identidad.nombre());
        // The text is read back from the form, so that field and model start out equal.
        m_nombre->setText(m_form->nombre());
        m_nombre->setFocus();
    } else if (m_pendientes.contains(QStringLiteral("handle"))) {
        m_handle->setFocus();
    }
    comprobarHandle();
}

void CompletarCuenta::comprobarHandle()
{
    // Nothing is checked while the handle is not being asked for, so callers need not test that
    // themselves.
    if (m_pendientes.contains(QStringLiteral("handle")))
        m_form->handle().comprobar(m_form->nombre());
}

// Can be called at any time and as often as needed: it derives everything from m_pendientes and
// m_form and keeps no state of its own.
void CompletarCuenta::refrescar()
{
    const bool pideNombre = m_pendientes.contains(QStringLiteral("nombre"));
    const bool pideHandle = m_pendientes.contains(QStringLiteral("handle"));
    m_grupoNombre->setVisible(pideNombre);
    m_grupoHandle->setVisible(pideHandle);
    m_grupoCorreo->setVisible(m_pendientes.contains(QStringLiteral("correo")));

    // Leaves an equal text alone, so that a redraw while typing does not move the cursor.
    if (m_nombre->text() != m_form->nombre())
        m_nombre->setText(m_form->nombre());
    taPonerNota(m_avisoNombre, m_form->avisoNombre());

    const TaPieHandleTexto pie = taPieHandle(m_form->handle().estado());
    m_pieHandle->setText(pie.progreso ? pie.texto : pie.texto);
    // Red and green follow the tone of the footer; any other tone gets the secondary label colour.
    const TaColor color = pie.tono == TaPieHandleTexto::Tono::rojo    ? TaColor::rojo()
                          : pie.tono == TaPieHandleTexto::Tono::verde ? TaColor::verde()
                                                                      : TaColor::etiqueta2();
    taEstilo(m_pieHandle, TaEstilo::leyenda2, color);
    m_pieHandle->setVisible(!pie.texto.isEmpty());

    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise the
    // old buttons would stay on screen under the new ones.
    while (QLayoutItem *item = m_sugerencias->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &s : m_form->handle().sugerencias()) {
        QPushButton *b = taBotonEnlace(QStringLiteral("Usar @") + s, m_grupoHandle);
        connect(b, &QPushButton::clicked, this, [this, s] {
            // The suggestion comes without the @, as the button's label shows, so the rule adds
            // it: "ana" fills the field with "@ana", while elegirSugerencia() gets the bare "ana".
            const QString t = reglaHandle(s);
            m_handle->setText(t);
            m_form->handle().setTexto(t);
            m_form->handle().elegirSugerencia(s);
            // Queued, so the check starts only after this click has been handled, and not at all
            // if the screen is destroyed first.
            QMetaObject::invokeMethod(this, &CompletarCuenta::comprobarHandle, Qt::QueuedConnection);
        });
        m_sugerencias->addWidget(b, 0, Qt::AlignLeft);
    }

    taPonerNota(m_errorGeneral, m_form->errorGeneral());
    const bool guardando = m_form->guardando();
    m_continuar->setTrabajando(guardando);
    m_continuar->setEnabled(m_form->puedeContinuar(pideNombre, pideHandle));
    // While a save is running, neither the address sheet nor signing out can be started from here.
    m_correo->setEnabled(!guardando);
    m_salir->setEnabled(!guardando);
}

void CompletarCuenta::continuar()
{
    const bool pideNombre = m_pendientes.contains(QStringLiteral("nombre"));
    const bool pideHandle = m_pendientes.contains(QStringLiteral("handle"));
    const bool pideCorreo = m_pendientes.contains(QStringLiteral("correo"));
    // Enter in a field arrives here without passing through the button, so its disabled state does
    // not protect this path.
    if (!m_form->puedeContinuar(pideNombre, pideHandle))
        return;
    // With only the address pending there is nothing to save, so the sheet opens at once.
    if (!pideNombre && !pideHandle) {
        if (pideCorreo)
            abrirCorreo();
        return;
    }
    // The lambda captures nothing and takes its values as parameters, because captures would die
    // with the temporary lambda at the first suspension, while parameters live in the coroutine's
    // frame. The QPointer tells afterwards whether the screen still exists.
    [](QPointer<CompletarCuenta> yo, TaCompletarCuentaModelo *form, bool n, bool h, bool correo) -> QCoro::Task<> {
        const bool ok = co_await form->guardar(n, h);
        // A failed save leaves the user on this screen and does not open the sheet.
        if (yo && ok && correo)
            yo->abrirCorreo();
    }(this, m_form.get(), pideNombre, pideHandle, pideCorreo);
}

void CompletarCuenta::abrirCorreo()
{
    // One sheet at a time: a second request while it is open does nothing.
    if (m_hoja)
        return;
    auto *hoja = new HojaCodigoCorreo(m_servicios, QString(), HojaCodigoCorreo::Modo::vincular, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by the two handlers below: confirmado stores the linked address, and finished, which
    // also comes when the user cancels, reads it. An empty text there means that nothing was
    // linked.
    auto ligado = std::make_shared<QString>();
    connect(hoja, &HojaCodigoCorreo::confirmado, this, [ligado](const QString &c) { *ligado = c; });
    connect(hoja, &QDialog::finished, this, [this, ligado] {
        if (ligado->isEmpty())
            return;
        // The identity is asked to load again before the callback runs, and both wait until the
        // sheet has finished.
        m_identidad.cargar();
        if (m_alLigarCorreo)
            m_alLigarCorreo();
    });
    m_hoja = hoja;
    // open() shows the sheet modal to this window and returns at once, so the result arrives
    // through the signals connected above.
    hoja->open();
}

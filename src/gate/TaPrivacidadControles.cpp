/*
 * Keeps a switch and a choice box in step with two privacy settings stored per user. Showing a
 * control, or changing the user while it is visible, starts a load: the value remembered for that
 * user appears first, then a coroutine reads the stored one and reports back if the control still
 * exists. A counter raised by each load and each user choice marks older reads as outdated. The
 * remembered values live in process-wide hashes filled by reads, choices and taRecordarPrivacidad,
 * so a control created later can show one at once.
 */
#include "gate/TaPrivacidadControles.h"

#include "model/sesion/AuthModel.h"
#include "model/personas/TaPrivacidad.h"
#include "theme/controles/TaInterruptor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QShowEvent>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A free coroutine holding its arguments by value, so they outlast the call that started it. The
// control may be destroyed during the wait. The pointer is therefore tested before aplicar runs,
// since that callback uses the control.
QCoro::Task<> leerAcepta(QPointer<TaTogglePrivacidadDesconocidos> control, db::Database *db, QString uid,
                         std::function<void(bool)> aplicar)
{
    const bool acepta = co_await TaPrivacidad::aceptaDesconocidos(*db, uid);
    if (control)
        aplicar(acepta);
}

QCoro::Task<> leerNivel(QPointer<TaPickerNivelMenor> control, db::Database *db, QString uid,
                        std::function<void(QString)> aplicar)
{
    const QString nivel = co_await TaPrivacidad::nivelMenor(*db, uid);
    if (control)
        aplicar(nivel);
}

// The last value read or written per user, process-wide.
QHash<QString, bool> &aceptaRecordada()
{
    static QHash<QString, bool> h;
    return h;
}
QHash<QString, QString> &nivelRecordado()
{
    static QHash<QString, QString> h;
    return h;
}

// The two reads run one after the other, and each value is stored as soon as it arrives, so the
// first is available while the second is still pending.
QCoro::Task<> recordar(db::Database *db, QString uid)
{
    const bool acepta = co_await TaPrivacidad::aceptaDesconocidos(*db, uid);
    aceptaRecordada().insert(uid, acepta);
    const QString nivel = co_await TaPrivacidad::nivelMenor(*db, uid);
    nivelRecordado().insert(uid, nivel);
}

} // namespace

void taRecordarPrivacidad(db::Database &db, const QString &uid)
{
    // The task is not awaited and the caller continues at once. The coroutine holds db as a plain
    // pointer, so the database must outlive both reads.
    if (!uid.isEmpty())
        recordar(&db, uid);
}

// --- shared ------------------------------------------------------------------

TaControlPrivacidad::TaControlPrivacidad(AuthModel &auth, db::Database &db, QWidget *etiqueta, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_db(db)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(12);
    if (etiqueta) {
        // The control takes over the label as its child, so the label is destroyed with it.
        etiqueta->setParent(this);
        fila->addWidget(etiqueta, 1);
    } else {
        fila->addStretch(1);
    }
    // It starts disabled; a remembered value, a finished read or a choice by the user enables it.
    setEnabled(false);
    connect(&m_auth, &AuthModel::userCambio, this, [this] {
        // A hidden control skips the change of user, because its next showing loads for whoever is
        // signed in then.
        if (isVisible())
            cargar();
    });
}

QString TaControlPrivacidad::uid() const
{
    return m_auth.user() ? QString::fromStdString(m_auth.user()->uid) : QString();
}

void TaControlPrivacidad::colocar(QWidget *control)
{
    static_cast<QHBoxLayout *>(layout())->addWidget(control, 0, Qt::AlignVCenter);
}

void TaControlPrivacidad::marcarCargado()
{
    // This is cleared even when the control was loaded before, or cargar would take the read as
    // still running and not start another. The signal below, by contrast, goes out once in the
    // control's life.
    m_leyendo = false;
    setEnabled(true);
    if (m_cargado)
        return;
    m_cargado = true;
    emit cargadoCambio();
}

void TaControlPrivacidad::cambioDelUsuario()
{
    // Raising the counter outdates a read still under way. If that read began under 4, the choice
    // makes it 5, and the older result cannot replace what the user just picked.
    ++m_generacion;
    marcarCargado();
}

void TaControlPrivacidad::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not cause another read.
    if (!evento->spontaneous())
        cargar();
}

void TaControlPrivacidad::cargar()
{
    const QString u = uid();
    // Shown again for the same user while its read runs: that read decides.
    if (m_leyendo && u == m_uidLeido)
        return;
    ++m_generacion; // a read for another user is dropped
    m_uidLeido = u;
    m_leyendo = false;
    if (u.isEmpty())
        return;
    // Set before leer, since a read that finishes without suspending clears it through
    // marcarCargado; setting it afterwards would leave it true with no read running.
    m_leyendo = true;
    if (mostrarRecordado(u))
        setEnabled(true);   // cargado() still waits for the read
    leer(u, m_generacion);
}

// --- the switch --------------------------------------------------------------

TaTogglePrivacidadDesconocidos::TaTogglePrivacidadDesconocidos(AuthModel &auth, db::Database &db, QWidget *etiqueta,
                                                               QWidget *parent)
    : TaControlPrivacidad(auth, db, etiqueta, parent), m_interruptor(new TaInterruptor(this))
{
    setObjectName(QStringLiteral("aceptaDesconocidos"));
    m_interruptor->setObjectName(QStringLiteral("interruptor"));
    m_interruptor->setAccessibleName(etiqueta && !etiqueta->accessibleName().isEmpty()
                                         ? etiqueta->accessibleName()
                                         : u("Aceptar mensajes de desconocidos"));
    m_interruptor->setChecked(true);
    colocar(m_interruptor);
    // `clicked` comes from the user only; a value set from a read is not written back.
    connect(m_interruptor, &QAbstractButton::clicked, this,
            [this](bool acepta) {
                // The choice outdates pending reads first, then updates the remembered value, and
                // only then goes to the database. Without a user nothing is remembered.
                cambioDelUsuario();
                if (const QString u = uid(); !u.isEmpty())
                    aceptaRecordada().insert(u, acepta);
                TaPrivacidad::poner(m_db, acepta, uid());
            });
}

bool TaTogglePrivacidadDesconocidos::acepta() const
{
    return m_interruptor->isChecked();
}

void TaTogglePrivacidadDesconocidos::leer(const QString &uid, quint64 generacion)
{
    leerAcepta(this, &m_db, uid, [this, uid, generacion](bool acepta) {
        // The check comes before the hash is touched, so an outdated read alters neither the
        // remembered value nor the switch.
        if (!vigente(generacion))
            return;
        aceptaRecordada().insert(uid, acepta);
        m_interruptor->setChecked(acepta);
        marcarCargado();
    });
}

// The result tells cargar whether a value was shown, and with it whether the control can be
// enabled before the read ends.
bool TaTogglePrivacidadDesconocidos::mostrarRecordado(const QString &uid)
{
    const auto it = aceptaRecordada().constFind(uid);
    if (it == aceptaRecordada().constEnd())
        return false;
    m_interruptor->setChecked(*it);
    return true;
}

// --- the choice --------------------------------------------------------------

const QStringList &TaPickerNivelMenor::opciones()
{
    // The order matters: the position in this list is also the index in the combo box.
    static const QStringList o{QStringLiteral("permitir"), QStringLiteral("solicitud"), QStringLiteral("bloquear")};
    return o;
}

QString TaPickerNivelMenor::textoDe(const QString &valor)
{
    if (valor == QStringLiteral("solicitud"))
        return u("Por solicitud");
    if (valor == QStringLiteral("bloquear"))
        return u("No recibir");
    // Any other text gets the words of "permitir", matching ponerNivel, which selects index 0 for
    // a value it does not know.
    return u("Permitir siempre");
}

TaPickerNivelMenor::TaPickerNivelMenor(AuthModel &auth, db::Database &db, QWidget *etiqueta, QWidget *parent)
    : TaControlPrivacidad(auth, db, etiqueta, parent), m_selector(new QComboBox(this))
{
    setObjectName(QStringLiteral("nivelMenor"));
    m_selector->setObjectName(QStringLiteral("selector"));
    m_selector->setAccessibleName(etiqueta && !etiqueta->accessibleName().isEmpty()
                                      ? etiqueta->accessibleName()
                                      : u("Mensajes de personas de nivel menor"));
    // The stored value travels as item data beside the visible words, so valor() and the write
    // return the stored form.
    for (const QString &v : opciones())
        m_selector->addItem(textoDe(v), v);
    m_selector->setCurrentIndex(0);
    colocar(m_selector);
    // `activated` comes from the user only.
    connect(m_selector, &QComboBox::activated, this,
            [this](int i) {
                const QString valor = m_selector->itemData(i).toString();
                cambioDelUsuario();
                // Only a value that passes the policy check is remembered, so a later control does
                // not start from an invalid one.
                if (const QString u = uid(); !u.isEmpty() && TaPrivacidad::esPoliticaValida(valor))
                    nivelRecordado().insert(u, valor);
                TaPrivacidad::ponerNivelMenor(m_db, valor, uid());
            });
}

QString TaPickerNivelMenor::valor() const
{
    return m_selector->currentData().toString();
}

void TaPickerNivelMenor::leer(const QString &uid, quint64 generacion)
{
    leerNivel(this, &m_db, uid, [this, uid, generacion](QString nivel) {
        if (!vigente(generacion))
            return;
        nivelRecordado().insert(uid, nivel);
        ponerNivel(nivel);
        marcarCargado();
    });
}

bool TaPickerNivelMenor::mostrarRecordado(const QString &uid)
{
    const auto it = nivelRecordado().constFind(uid);
    if (it == nivelRecordado().constEnd())
        return false;
    ponerNivel(*it);
    return true;
}

void TaPickerNivelMenor::ponerNivel(const QString &nivel)
{
    const int i = opciones().indexOf(nivel);
    // indexOf gives -1 for an unknown value, which falls back to index 0, "permitir"; "bloquear"
    // gives 2. Setting the index from code does not emit activated, so showing a value does not
    // write it back.
    m_selector->setCurrentIndex(i < 0 ? 0 : i);
}

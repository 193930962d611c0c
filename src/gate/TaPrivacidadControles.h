#pragma once
// The two privacy controls of the signed-in user's privacidad/{uid}: the
// switch `aceptaDesconocidos` and the choice `nivelMenor` ("Permitir
// siempre", "Por solicitud", "No recibir"). The caller gives the label (a
// widget placed before the control). Each control reads its value when shown
// and again when the signed-in user changes, stays disabled until its first
// read comes back, and writes every change at once without waiting (a
// failed write is neither reported nor undone). The last value read or
// written for a user in this process is shown at once, enabled, while the
// read runs (which corrects it if another device changed it): a pane shown
// again no longer greys its controls for the read's round trip. With nobody
// signed in nothing is read and a change writes nothing. GUI thread only.
#include <QWidget>

class AuthModel;
class QComboBox;
class TaInterruptor;
namespace db {
class Database;
}

// What the two controls share: the account, the database, the label, and
// the load keyed on the uid.
class TaControlPrivacidad : public QWidget {
    Q_OBJECT
public:
    bool cargado() const { return m_cargado; }

signals:
    // The control shows the stored value now.
    void cargadoCambio();

protected:
    // The database and the account must outlive the control.
    TaControlPrivacidad(AuthModel &auth, db::Database &db, QWidget *etiqueta, QWidget *parent);
    QString uid() const;
    // Place the control after the label.
    void colocar(QWidget *control);
    // One read of the stored value for `uid`; applies it only when the uid
    // is still the one read for.
    virtual void leer(const QString &uid, quint64 generacion) = 0;
    // Shows the value last read or written for `uid` in this process, if any;
    // whether there was one.
    virtual bool mostrarRecordado(const QString &uid) = 0;
    bool vigente(quint64 generacion) const { return generacion == m_generacion; }
    // The read came back and was applied.
    void marcarCargado();
    // The user changed the value (from a remembered one, the read still out): that read would
    // show what was stored before the change, so it is dropped.
    void cambioDelUsuario();

    void showEvent(QShowEvent *evento) override;

    AuthModel &m_auth;
    db::Database &m_db;

private:
    void cargar();

    bool m_cargado = false;
    quint64 m_generacion = 0;
    QString m_uidLeido;
    bool m_leyendo = false;
};

class TaTogglePrivacidadDesconocidos : public TaControlPrivacidad {
    Q_OBJECT
public:
    TaTogglePrivacidadDesconocidos(AuthModel &auth, db::Database &db, QWidget *etiqueta = nullptr,
                                   QWidget *parent = nullptr);
    bool acepta() const;
    TaInterruptor *interruptor() const { return m_interruptor; }

protected:
    void leer(const QString &uid, quint64 generacion) override;
    bool mostrarRecordado(const QString &uid) override;

private:
    TaInterruptor *m_interruptor;
};

// Reads `uid`'s two values into what the controls remember, so their first show in the session
// needs no wait either (Ajustes prepares it with its stores). Empty uid: nothing.
void taRecordarPrivacidad(db::Database &db, const QString &uid);

class TaPickerNivelMenor : public TaControlPrivacidad {
    Q_OBJECT
public:
    TaPickerNivelMenor(AuthModel &auth, db::Database &db, QWidget *etiqueta = nullptr, QWidget *parent = nullptr);
    // The chosen value ("permitir", "solicitud", "bloquear").
    QString valor() const;
    QComboBox *selector() const { return m_selector; }

    // The values offered, in order, and how each shows.
    static const QStringList &opciones();
    static QString textoDe(const QString &valor);

protected:
    void leer(const QString &uid, quint64 generacion) override;
    bool mostrarRecordado(const QString &uid) override;

private:
    // Shows `nivel` (the first choice for an unknown one).
    void ponerNivel(const QString &nivel);

    QComboBox *m_selector;
};

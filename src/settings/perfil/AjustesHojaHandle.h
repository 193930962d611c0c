#pragma once
// The sheet that changes the signed-in user's @: the field, kept in its shown form ("@" and the
// rest in lower case, no other "@"), its live check (one look-up after the pause,
// TaComprobadorHandle), and "Guardar", which claims it through the service ("reclamarHandle":
// at most one change every 30 days); a refusal stays in the sheet under the field with "Guardar"
// still enabled, a success reloads the settings store's @, says "Tu @usuario quedó actualizado"
// and closes the sheet. GUI thread only.
#include "gate/PuertaHoja.h"
#include "gate/TaHandle.h"

class AjustesStore;
class QLabel;
class QLineEdit;
class TaBotonProminente;
class TaPieHandle;

class AjustesHojaHandle : public PuertaHoja {
    Q_OBJECT
public:
    // `consulta`: the availability look-up (TaHandleAPI::disponible on the canal by default).
    AjustesHojaHandle(AjustesStore &store, TaCanal canal, QWidget *parent = nullptr, TaConsultaHandle consulta = {},
                      Reloj &reloj = Reloj::sistema());

    QLineEdit *campo() const { return m_campo; }
    TaBotonProminente *guardar() const { return m_guardar; }
    TaPieHandle *pie() const { return m_pie; }
    TaComprobadorHandle &comprobador() { return *m_comprobador; }
    // The @ can be saved: well formed, free or not yet known, and not the current one.
    bool sePuedeGuardar() const;
    void guardarAhora();
    // The last refused save's text; empty when none.
    QString errorGuardar() const;
    // The field's shown form of a typed text: "@" and the rest lower-cased without any "@".
    static QString formaMostrada(const QString &texto);
    // What the line under the field says in this sheet (its own words, not the sign-up's): an
    // availability that could not be read counts as free, the service decides on "Guardar".
    static TaPieHandleTexto textoPie(const TaEstadoHandle &estado);

private:
    void refrescar();
    void errorAlGuardar(const QString &texto);
    QPointer<AjustesStore> m_store;
    TaCanal m_canal;
    QLineEdit *m_campo;
    TaPieHandle *m_pie;
    TaBotonProminente *m_guardar;
    TaComprobadorHandle *m_comprobador;
    QWidget *m_seccionError = nullptr;
    QLabel *m_textoError = nullptr;
    bool m_guardando = false;
};

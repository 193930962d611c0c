#pragma once
// The sheet in which a signed-in user joins a company with what an administrator sent: the join
// link of the invitation e-mail (or the one `tandelo-servicio --crear-empresa` prints), the code,
// or the company's @. "Unirme" (and Return in the field) closes the sheet at once and hands the
// text, as typed, to the membership store (`AjustesEspaciosStore::unirse`), which tells links,
// handles and codes apart and reports the outcome in its `aviso` / `errorMsg` for the screen that
// presented the sheet. When the sheet opens with an empty field and the clipboard holds a join
// link, the field takes it. Searching companies by name comes with the people search of the
// settings. GUI thread only.
#include "gate/PuertaHoja.h"

#include <QPointer>

class AjustesEspaciosStore;
class QLineEdit;
class TaBotonProminente;

class AjustesHojaUnirse : public PuertaHoja {
    Q_OBJECT
public:
    // `espacios`: the store that joins and keeps the outcome (a join started after it is gone
    // does nothing).
    explicit AjustesHojaUnirse(AjustesEspaciosStore &espacios, QWidget *parent = nullptr);

    // Whether a clipboard text is a join link (the service's web host or the app's own scheme,
    // followed by "/unirse" or "unirse", in any letter case).
    static bool esEnlaceUnirse(const QString &texto);

    QLineEdit *campo() const { return m_campo; }
    TaBotonProminente *botonUnirme() const { return m_unirme; }

    // What "Unirme" does: nothing for a blank text; otherwise closes and starts the join.
    void enviar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void refrescar();

    QPointer<AjustesEspaciosStore> m_espacios;
    QLineEdit *m_campo;
    TaBotonProminente *m_unirme;
    bool m_mostrada = false;
};

#pragma once
// The phone-number entry: a country button (flag, dial code, chevron) and a
// one-line field. The parent owns the number in E.164 form and the region;
// the control keeps them in step with what the user types, pastes or picks:
// typed digits are formatted as typed and reported as an E.164 value (empty
// while they make no number); a whole international number pasted with "+"
// switches the region to the number's. Values the parent sets are shown, not
// reported back. GUI thread only.
//
// Signals report the control's own changes only, never the parent's setters.
#include "theme/color/TaPintura.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class TaSelectorPais;

// The country button of the phone field.
class TaBotonPais : public QAbstractButton {
    Q_OBJECT
public:
    explicit TaBotonPais(QWidget *parent = nullptr);
    void setRegion(const QString &region);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The flag's picture, made when it is first measured: measuring or drawing a colour emoji has
    // the font engine decode its PNG each time, and a pane laid out ahead of its first show
    // measures it then, so that show only draws a picture.
    const TaPintura::TextoCortoGuardado &bandera() const;
    QString m_region;
    mutable TaPintura::TextoCortoGuardado m_bandera;
};

class TaCampoTelefono : public QWidget {
    Q_OBJECT
public:
    explicit TaCampoTelefono(QWidget *parent = nullptr);

    QString e164() const { return m_e164; }
    // A value set by the parent (a stored number, a reset): shown, selecting
    // its region when it is international; never reported back.
    void setE164(const QString &valor);

    QString region() const { return m_region; }
    // A region set by the parent: the digits typed so far are reformatted
    // and reported again for it.
    void setRegion(const QString &region);

    // True while the field holds digits that do not make a number in the region.
    bool incompleto() const { return m_incompleto; }

    // Handed to the country picker: regions without SMS codes are marked.
    bool exigeSms() const { return m_exigeSms; }
    void setExigeSms(bool exige) { m_exigeSms = exige; }

    // The field takes the keyboard focus when the control is first shown.
    bool autofoco() const { return m_autofoco; }
    void setAutofoco(bool autofoco) { m_autofoco = autofoco; }

    QString texto() const;
    QLineEdit *campo() const { return m_campo; }
    TaBotonPais *botonPais() const { return m_boton; }
    // The open country picker, if any.
    TaSelectorPais *selector() const { return m_selector; }
    // Opens the country picker (what the country button does).
    void elegirPais();

signals:
    void e164Cambiado(const QString &e164);
    void regionCambiada(const QString &region);
    void incompletoCambiado(bool incompleto);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void editado(const QString &nuevo);
    void aplicar(const QString &nuevo, int cursor);
    void emitir(const QString &digitos);
    void sincronizar(const QString &valor);
    void cambiarRegion(const QString &region, bool propia);
    void ponerRegion(const QString &region);
    void ponerTexto(const QString &texto, int cursor = -1);
    void ponerIncompleto(bool incompleto);

    QString m_e164;
    QString m_region;
    bool m_incompleto = false;
    bool m_exigeSms = false;
    bool m_autofoco = false;
    bool m_mostrado = false;
    TaBotonPais *m_boton = nullptr;
    QLineEdit *m_campo = nullptr;
    QPointer<TaSelectorPais> m_selector;
};

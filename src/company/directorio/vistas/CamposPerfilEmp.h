#pragma once
// What the two profile sheets of the company share ("Editar mi perfil" and an administrator's
// "Editar perfil de …"):
//  - listaPerfilEmp: a comma-separated text as the list it stores;
//  - NombrePerfilEmp: the name field's rule: whether the name was touched, whether it holds the
//    save back, and the message under the field;
//  - CampoLineasEmp: a plain text field as tall as its text, between two numbers of lines;
//  - campoConMensajeEmp: a field with its message under it, taking no room while hidden;
//  - CamposPerfilEmp: the fields both sheets show, on the sheet's scrolling body, with the name's
//    check that holds "Guardar" back; botonesGuardarPerfilEmp: their "Cancelar" and "Guardar";
//  - nombrePorIdentidadEmp: a changed own name through the identity service.
// GUI thread only (the first two are pure).
#include "company/comun/DirectorioEmpresaStore.h"

#include <QCoroTask>
#include <QDate>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QDateEdit;
class QDialog;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Split at every ",", each piece trimmed of spaces (of any width) and tabs at both ends, the empty
// ones dropped. Line breaks stay: an item typed over two lines keeps its break. Order and
// repeated items stay as typed.
QStringList listaPerfilEmp(const QString &texto);

struct NombrePerfilEmp {
    // The name as filled in when the sheet was made.
    QString original;

    // Every white-space run one space, the ends trimmed, in composed form (a name typed with a
    // combining accent is the same name).
    static QString limpio(const QString &nombre);
    // The cleaned name differs from the cleaned original: letter case counts, spaces do not.
    bool tocado(const QString &nombre) const;
    // A touched name the name rule refuses: the save waits for a good one.
    bool bloquea(const QString &nombre) const;
    // Under the field: the rule's refusal of `nombre` (shown even for an untouched stored name),
    // else the message the last save returned, else nothing.
    static QString mensaje(const QString &nombre, const std::optional<QString> &errorGuardado);
};

class QLabel;

QWidget *campoConMensajeEmp(QWidget *campo, QLabel *mensaje, QWidget *parent);

class CampoLineasEmp : public QPlainTextEdit {
    Q_OBJECT
public:
    CampoLineasEmp(const QString &texto, const QString &marcador, int minLineas, int maxLineas, QWidget *parent = nullptr);
    // The lines the field is tall now (wrapped lines count), within its range.
    int lineasVisibles() const { return m_visibles; }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustarAlto();
    int m_min;
    int m_max;
    int m_visibles = 0;
};

// "Datos" (the name with its message under it, the phone, the bio, the birthday) and "Profesional"
// (skills, certifications, achievements, comma-separated), on a body the sheet's scroll area holds;
// a sheet adds its own sections to columna(). They open with `inicial` (its `cumpleConAnio` read
// only with a `cumple`); `propio` is the member's own sheet: name and phone bounded, the bio's
// invitation. The birthday is written out with or without its year, as it is stored.
class CamposPerfilEmp : public QWidget {
    Q_OBJECT
public:
    // A scroll area on `hoja` with the fields on it.
    static CamposPerfilEmp *enScroll(const DatosMiPerfil &inicial, bool propio, QWidget *hoja, QScrollArea *&scroll);
    CamposPerfilEmp(const DatosMiPerfil &inicial, bool propio, QWidget *parent);
    QVBoxLayout *columna() const { return m_columna; }
    QLineEdit *nombre() const { return m_nombre; }
    QLineEdit *telefono() const { return m_telefono; }
    CampoLineasEmp *bio() const { return m_bio; }
    CampoLineasEmp *habilidades() const { return m_habilidades; }
    CampoLineasEmp *certificaciones() const { return m_certificaciones; }
    CampoLineasEmp *logros() const { return m_logros; }
    QCheckBox *conCumple() const { return m_conCumple; }
    QDateEdit *cumple() const { return m_cumple; }
    QLabel *error() const { return m_error; }
    // The data's and the professional forms' labels in one column, with those of `otra` (the
    // sheet's own form under them) when given.
    void igualarEtiquetas(QFormLayout *otra = nullptr);
    // The name under `regla`: its refusal (or the last save's message) under the field, and
    // `guardar` held back for a touched name the rule refuses or while a save runs.
    void revisarNombre(const NombrePerfilEmp &regla, const std::optional<QString> &errorGuardado, QPushButton *guardar,
                       bool guardando);
    // The phone, the bio, the three lists and the birthday as the save takes them: the birthday
    // with its year only when the one it opened with had one (or there was none: the picker
    // gives it), and deleted only when one it opened with was switched off.
    template <class Datos> void volcar(Datos &d) const
    {
        d.telefono = telefonoTexto();
        d.bio = m_bio->toPlainText();
        d.habilidades = listaPerfilEmp(m_habilidades->toPlainText());
        d.certificaciones = listaPerfilEmp(m_certificaciones->toPlainText());
        d.logros = listaPerfilEmp(m_logros->toPlainText());
        if (cumpleMarcado()) {
            d.cumple = cumpleElegido();
            d.cumpleConAnio = m_cumpleConAnio;
        } else {
            d.quitarCumple = m_teniaCumple;
        }
    }

private:
    QString telefonoTexto() const;
    bool cumpleMarcado() const;
    QDate cumpleElegido() const;
    bool m_teniaCumple = false;     // a birthday was stored when the fields opened
    bool m_cumpleConAnio = true;    // its year is known (or there was none: the picker gives one)
    QVBoxLayout *m_columna = nullptr;
    QFormLayout *m_datos = nullptr;
    QFormLayout *m_profesional = nullptr;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_telefono = nullptr;
    CampoLineasEmp *m_bio = nullptr;
    CampoLineasEmp *m_habilidades = nullptr;
    CampoLineasEmp *m_certificaciones = nullptr;
    CampoLineasEmp *m_logros = nullptr;
    QCheckBox *m_conCumple = nullptr;
    QDateEdit *m_cumple = nullptr;
    QLabel *m_error = nullptr;
};

// "Cancelar" and "Guardar" at the foot of `col`: Return is the save's alone (while the save waits
// for a good name it does nothing, where it would otherwise fall to "Cancelar" and close the sheet
// with what was typed). Gives "Guardar"; "Cancelar" rejects the sheet.
QPushButton *botonesGuardarPerfilEmp(QDialog *hoja, QVBoxLayout *col);

// The own name saved through the identity service: none when it went through, else the text to show.
QCoro::Task<std::optional<QString>> nombrePorIdentidadEmp(QString nombre);

#pragma once
// What the two profile sheets of the company share ("Editar mi perfil" and an administrator's
// "Editar perfil de …"):
//  - listaPerfilEmp: a comma-separated text as the list it stores;
//  - NombrePerfilEmp: the name field's rule: whether the name was touched, whether it holds the
//    save back, and the message under the field;
//  - CampoLineasEmp: a plain text field as tall as its text, between two numbers of lines;
//  - campoConMensajeEmp: a field with its message under it, taking no room while hidden.
// GUI thread only (the first two are pure).
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <optional>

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

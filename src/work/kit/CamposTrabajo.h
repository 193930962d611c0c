#pragma once
// The form pieces of the work area's sheets: the labelled field (icon tile and title over the
// caller's control, an optional footnote that wraps) and the text field (one line, or growing
// over a range of lines and scrolling beyond it, on a rounded grey box with a hairline border)
// that can take the keyboard focus by itself the first time it is shown. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CampoTrabajo : public QWidget {
    Q_OBJECT
public:
    // Takes `contenido` as its child.
    CampoTrabajo(const QString &icono, const TaColor &color, const QString &titulo, std::optional<QString> pie,
                 QWidget *contenido, QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    QLabel *pie() const { return m_pie; }   // null without a footnote
    QWidget *contenido() const { return m_contenido; }

private:
    QLabel *m_titulo = nullptr;
    QLabel *m_pie = nullptr;
    QWidget *m_contenido = nullptr;
};

class TextoTrabajo : public QWidget {
    Q_OBJECT
public:
    // `lineas`: none, a single-line field; (min, max), a field from min to max lines high.
    TextoTrabajo(const QString &marcador, const QString &texto, std::optional<std::pair<int, int>> lineas,
                 bool autofoco, QWidget *parent = nullptr);
    QString texto() const;
    void setTexto(const QString &texto);
    // The editing control: the line edit, or the plain text edit of a multi-line field.
    QLineEdit *linea() const { return m_linea; }
    QPlainTextEdit *area() const { return m_area; }
    QWidget *editor() const;
    // The height the field asks for now, in lines of text (multi-line fields).
    int lineasVisibles() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void textoCambio(const QString &texto);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void ajustarAlto();
    QLineEdit *m_linea = nullptr;
    QPlainTextEdit *m_area = nullptr;
    std::optional<std::pair<int, int>> m_lineas;
    bool m_autofoco;
    bool m_enfocado = false;   // the first focus was asked for
    int m_lineasVisibles = 1;
};

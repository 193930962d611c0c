#pragma once
// The sheet that sends a colleague a word of encouragement after seeing his mood of the day: five
// quick gestures, each sent with one click, or a short message. It only collects the text and
// closes; what reaches the colleague is the caller's (`onEnviar`). GUI thread only.
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The quick gestures, in their order (the heart with its variation selector, sent together).
extern const std::array<const char *, 5> kFeedEmojisAnimo;

// "Hoy se siente bajón · un gesto rápido o un mensaje": the label lower-cased.
QString feedLineaHojaAnimar(const QString &etiqueta);
// What "Enviar" may send: white space (not line breaks) trimmed off both ends decides whether
// the button is on; the text sent is trimmed of white space and line breaks (empty sends nothing).
bool feedAnimarHabilitado(const QString &texto);
QString feedAnimarTexto(const QString &texto);

class FeedAnimarSheet : public QDialog {
    Q_OBJECT
public:
    FeedAnimarSheet(const QString &nombre, const QString &emoji, const QString &etiqueta,
                    std::function<void(const QString &)> onEnviar, QWidget *parent = nullptr);
    QPushButton *gesto(int i) const { return m_gestos.at(size_t(i)); }
    QPlainTextEdit *campo() const { return m_campo; }
    QPushButton *enviar() const { return m_enviar; }
    QPushButton *cancelar() const { return m_cancelar; }
    QLabel *linea() const { return m_linea; }
    QLabel *nombre() const { return m_nombre; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mandar();
    void ajustarAlto();
    std::function<void(const QString &)> m_onEnviar;
    std::array<QPushButton *, 5> m_gestos{};
    QPlainTextEdit *m_campo;
    QPushButton *m_enviar, *m_cancelar;
    QLabel *m_linea, *m_nombre;
};

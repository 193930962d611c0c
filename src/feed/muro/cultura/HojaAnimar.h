#pragma once
// The sheet that sends a colleague a word of encouragement after seeing his mood of the day: five
// quick gestures, each sent with one click, or a short message. It hands the text to the caller
// (`onEnviar`) and closes once the caller says it was sent; refused (the colleague's privacy, the
// service, a failed write) it stays open, with the text as typed, and says why. GUI thread only.
#include "feed/FeedCompartir.h"

#include <QCoroTask>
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
// What "Enviar" sends: the message trimmed of white space and line breaks; the button is on
// exactly when that leaves something, so it never offers a send that sends nothing.
bool feedAnimarHabilitado(const QString &texto);
QString feedAnimarTexto(const QString &texto);
// "No se envió. " and the reason.
QString feedAvisoAnimoNoEnviado(const QString &motivo);

class FeedAnimarSheet : public QDialog {
    Q_OBJECT
public:
    using Envio = std::function<QCoro::Task<FeedEnvioDm>(const QString &)>;
    FeedAnimarSheet(const QString &nombre, const QString &emoji, const QString &etiqueta, Envio onEnviar,
                    QWidget *parent = nullptr);
    QPushButton *gesto(int i) const { return m_gestos.at(size_t(i)); }
    QPlainTextEdit *campo() const { return m_campo; }
    QPushButton *enviar() const { return m_enviar; }
    QPushButton *cancelar() const { return m_cancelar; }
    QLabel *linea() const { return m_linea; }
    QLabel *nombre() const { return m_nombre; }
    // Why the last send did not go; hidden until one fails.
    QLabel *aviso() const { return m_aviso; }
    bool enviando() const { return m_enviando; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mandar();
    void enviarTexto(const QString &texto);
    void ponerEnviando(bool si);
    void ajustarAlto();
    Envio m_onEnviar;
    bool m_enviando = false;
    std::array<QPushButton *, 5> m_gestos{};
    QPlainTextEdit *m_campo;
    QPushButton *m_enviar, *m_cancelar;
    QLabel *m_linea, *m_nombre, *m_aviso;
};

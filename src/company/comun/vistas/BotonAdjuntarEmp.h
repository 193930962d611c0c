#pragma once
// The company modules' attach button: its title with a symbol, the help text (the title when none
// is given), disabled while it may not be used. A click opens the file chooser (any file: the
// upload judges sizes, folders and unreadable files, and the refusals are listed by
// AvisoRechazadosEmp), window-modal and never blocking; its choice, when it holds at least one
// file, goes to `onElegir` once, in the chooser's order. Cancelling or choosing nothing calls
// nothing. The button uploads nothing itself. GUI thread only.
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <functional>

class BotonAdjuntarEmp : public QPushButton {
    Q_OBJECT
public:
    BotonAdjuntarEmp(const QString &titulo, const QString &icono, bool multiple, bool activo, const QString &ayuda,
                     std::function<void(const QList<QUrl> &)> onElegir, QWidget *parent = nullptr);
    // Whether the chooser is on screen.
    bool abriendo() const { return !m_dialogo.isNull(); }
    // The chooser while it is open (tests choose through it).
    QFileDialog *dialogo() const { return m_dialogo; }

private:
    void abrir();
    QString m_icono;
    bool m_multiple;
    std::function<void(const QList<QUrl> &)> m_onElegir;
    QPointer<QFileDialog> m_dialogo;
};

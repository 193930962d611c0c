#pragma once
// The feed's search field: a line edit with the magnifier and the clear button, its prompt, every
// keystroke reported at once (textEdited), and the keyboard focus taken once, right after it is
// first shown, when asked. The wall's toolbar and the feed's people pickers use it. GUI thread only.
#include <QLineEdit>

class FeedCampoBusqueda : public QLineEdit {
    Q_OBJECT
public:
    FeedCampoBusqueda(const QString &placeholder, bool enfocarAlAparecer, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    bool m_enfocar;
};

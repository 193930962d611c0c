#pragma once
// The window's root content. Until the start-up routing lands it shows the
// product mark and a short waiting line.
#include <QWidget>

class QLabel;

class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(QWidget *parent = nullptr);

    QString titulo() const;
    QString estado() const;

private:
    QLabel *m_marca = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_estado = nullptr;
};

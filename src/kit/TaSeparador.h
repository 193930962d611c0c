#pragma once
// The hairline between the main window's columns and above the sidebar's bottom bar, in the
// theme's separator colour (followed when the appearance changes); and the splitter whose handles
// draw it.
#include <QSplitter>
#include <QWidget>

class TaSeparador : public QWidget {
    Q_OBJECT
public:
    explicit TaSeparador(Qt::Orientation orientacion, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

class TaSplitterColumnas : public QSplitter {
    Q_OBJECT
public:
    explicit TaSplitterColumnas(QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;
};

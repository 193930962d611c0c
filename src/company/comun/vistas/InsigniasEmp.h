#pragma once
// The company kit's badges, chips and icons:
//  - badgeEstatus: nothing for an active member who is offline; inside a selected row a white
//    capsule in the company's solid colour ("En línea" with its dot, or "Baja"); else "Baja" in
//    grey with the minus-person symbol, or "En línea" in green with the dot;
//  - nivelPill: "N" and the org chart level, green only for level 1, its help "Nivel 2 del
//    organigrama";
//  - empIconoCuadro / empIconoSolido: a symbol in a rounded square, tinted or solid;
//  - ChipFiltroEmp: an active filter; clicking it removes the filter;
//  - ChipsLista: one tinted chip per value (or the chips given), in a row when they fit the width,
//    else in a column;
//  - ListaVinetas: one symbol-and-text line per value.
// GUI thread only.
#include "theme/color/TaColor.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class TaIconoCuadro;
class TaPastilla;

// Null when nothing is to be shown.
QWidget *badgeEstatus(bool activo, bool online, bool seleccionado, QWidget *parent = nullptr);

// The selected row's capsule.
class CapsulaEstatusEmp : public QWidget {
    Q_OBJECT
public:
    CapsulaEstatusEmp(bool activo, bool online, QWidget *parent = nullptr);
    QString texto() const { return m_texto; }
    bool conPunto() const { return m_punto; }
    QColor tinta() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QFont fuente() const;
    QString m_texto;
    bool m_punto;
};

TaPastilla *nivelPill(int nivel, QWidget *parent = nullptr);
TaIconoCuadro *empIconoCuadro(const QString &icono, const TaColor &color, double lado, QWidget *parent = nullptr);
TaIconoCuadro *empIconoSolido(const QString &icono, const TaColor &color, double lado, QWidget *parent = nullptr);

class ChipFiltroEmp : public QWidget {
    Q_OBJECT
public:
    ChipFiltroEmp(const QString &texto, const TaColor &color, std::function<void()> onQuitar, QWidget *parent = nullptr);
    TaPastilla *pastilla() const { return m_pastilla; }

private:
    TaPastilla *m_pastilla = nullptr;
};

class ChipsLista : public QWidget {
    Q_OBJECT
public:
    ChipsLista(const QStringList &valores, const TaColor &color, QWidget *parent = nullptr);
    // The chips given (made its children), `hueco` apart; one hidden leaves no gap. It stands in a
    // row of a layout as one chip did: as tall as it is at its width, and no taller.
    ChipsLista(const QList<TaPastilla *> &chips, int hueco, QWidget *parent = nullptr);
    // Whether the chips stand in one row at a width.
    bool enFilaA(int ancho) const;
    QList<TaPastilla *> chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return !m_alturaFija; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QList<TaPastilla *> visibles() const;
    void colocar();
    QList<TaPastilla *> m_chips;
    int m_hueco;
    bool m_alturaFija = false;
    bool m_enFila = true;
};

class ListaVinetas : public QWidget {
    Q_OBJECT
public:
    ListaVinetas(const QStringList &valores, const QString &icono, QWidget *parent = nullptr);
    QStringList textos() const { return m_textos; }

private:
    QStringList m_textos;
};

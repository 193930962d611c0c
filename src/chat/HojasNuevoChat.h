#pragma once
// The sheets the chat list opens to start a chat: a direct chat with a person of the directory,
// a group or a channel by name, a personal note by title and kind. Each calls its callback once
// with what the user chose and closes itself; "Cancelar" or Escape close it without calling.
// GUI thread only.
#include "model/personas/Persona.h"

#include <QDialog>

#include <functional>

class DirectorioStore;
class QLineEdit;
class QListView;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QSortFilterProxyModel;

// A group or a channel by name. A group given a directory and `onCrearConGente` also gathers its
// first members: the "Integrantes" row shows the people picker (the user's own uid left out) in the
// sheet's place, and "‹ Atrás" goes back with the choice kept.
class HojaNuevoEspacio : public QDialog {
    Q_OBJECT
public:
    HojaNuevoEspacio(bool canal, std::function<void(QString)> onCrear, QWidget *parent = nullptr,
                     const DirectorioStore *dir = nullptr, const QString &miUid = {},
                     std::function<void(QString, QStringList)> onCrearConGente = {});
    QLineEdit *campoNombre() const { return m_nombre; }
    QPushButton *botonCrear() const { return m_crear; }
    // The members row ("Integrantes" and its value) and its footer; null for a channel or without a directory.
    QPushButton *filaIntegrantes() const { return m_fila; }
    QLabel *valorIntegrantes() const { return m_valorGente; }
    QLabel *pieIntegrantes() const { return m_pieGente; }
    class SelectorGente *selector() const { return m_selector; }
    QPushButton *botonAtras() const { return m_atras; }
    QStringList integrantes() const;
    // The footer naming the chosen: the first four, ", " between them, then " y N más".
    static QString resumenIntegrantes(const QStringList &uids, const DirectorioStore &dir);
    void mostrarSelector(bool ver);

private:
    void revisar();
    bool m_canal;
    const DirectorioStore *m_dir;
    QLineEdit *m_nombre;
    QPushButton *m_crear;
    QPushButton *m_fila = nullptr;
    QLabel *m_pieGente = nullptr;
    QLabel *m_valorGente = nullptr;
    QLabel *m_titulo = nullptr;
    class QStackedWidget *m_paginas = nullptr;
    class SelectorGente *m_selector = nullptr;
    QPushButton *m_atras = nullptr;
};

class HojaNuevaNota : public QDialog {
    Q_OBJECT
public:
    explicit HojaNuevaNota(std::function<void(QString, QString)> onCrear, QWidget *parent = nullptr);
    QLineEdit *campoTitulo() const { return m_titulo; }
    QComboBox *selectorTipo() const { return m_tipo; }
    QPushButton *botonCrear() const { return m_crear; }

private:
    QLineEdit *m_titulo;
    QComboBox *m_tipo;
    QPushButton *m_crear;
};

// The directory's people but the user, by stored name, each row with avatar and job title; the
// search filters by stored name only. A click (or Return on the current row) chooses and closes.
class HojaNuevoDirecto : public QDialog {
    Q_OBJECT
public:
    HojaNuevoDirecto(const DirectorioStore &dir, const QString &miUid, std::function<void(Persona)> onElegir,
                     QWidget *parent = nullptr);
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    QListView *lista() const { return m_lista; }
    class SelectorGente *selector() const { return m_selector; }
    // Chooses the person of that row of the (filtered) list.
    void elegirFila(int fila);

private:
    const DirectorioStore &m_dir;
    std::function<void(Persona)> m_onElegir;
    class SelectorGente *m_selector;
    QLineEdit *m_busqueda;
    QListView *m_lista;
};

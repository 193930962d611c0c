#pragma once
// The main window's areas, the sidebar's destination and the action objects the window and the
// open conversation publish to the menus (TaComandosApp reads them). GUI thread only.
#include "chat/ModosChats.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The five areas of the window, in sidebar order.
enum class Seccion { chats, feed, trabajo, empresa, ajustes };
const QList<Seccion> &todasSecciones();
// The area's title: "Chats", "Feed", "Trabajo", "Mi Empresa", "Ajustes".
QString textoSeccion(Seccion s);
// Exactly a title; none for any other text.
std::optional<Seccion> seccionDeTexto(const QString &texto);

// The sidebar's selection; its identity is the section's title.
struct DestinoBarra {
    Seccion seccion = Seccion::chats;
    static DestinoBarra area(Seccion s) { return {s}; }
    QString id() const { return textoSeccion(seccion); }
    friend bool operator==(const DestinoBarra &, const DestinoBarra &) = default;
};

// Published by the main window for its whole window (a child QObject of it). Every action does
// nothing until the window wires it.
class TaComandos : public QObject {
    Q_OBJECT
public:
    explicit TaComandos(QWidget *ventana);
    std::function<void(Seccion)> irA = [](Seccion) {};
    std::function<void(HojaLista)> nuevo = [](HojaLista) {};
    std::function<void()> hilosGlobales = [] {};
    std::function<void()> volverAChats = [] {};
    // The object published in `ventana`, or null.
    static TaComandos *de(QWidget *ventana);
};

// Published by the open conversation while it is on screen (a child QObject of its screen).
class TaComandosChat : public QObject {
    Q_OBJECT
public:
    explicit TaComandosChat(QWidget *pantalla);
    std::function<void()> buscar = [] {};
    std::function<void()> alternarInfo = [] {};
    std::function<void()> hilos = [] {};
    // The object of a visible conversation in `ventana`, or null.
    static TaComandosChat *de(QWidget *ventana);
};

#pragma once
// Grabs a widget to build/<preset>/capturas/<nombre>.png so a person can look
// at what a view draws. Returns the file's path, empty when it could not be written.
#include <QString>

class QWidget;

QString capturarPng(QWidget *widget, const QString &nombre);

// The folder the captures go to.
QString carpetaCapturas();

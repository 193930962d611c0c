#pragma once
// The words after an at-sign in a text ("@ana", "@todos"), as the app's send path and the
// service's mention rule both read them: by code points, letters, digits, marks and "_" (and, with
// `puntos`, dots inside the word, for an @handle like "@ana.lopez"); an at-sign inside an address
// ("ana@empresa.com") starts nothing. The words as written, not folded.
#include <QString>
#include <QStringList>

QStringList taPalabrasArroba(const QString &texto, bool puntos = false);

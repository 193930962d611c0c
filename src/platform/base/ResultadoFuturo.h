#pragma once
// The result of a finished future read on the GUI thread. QFuture::result() rethrows what the
// work threw on its worker (an allocation that failed comes back as QUnhandledException) and,
// uncaught on the GUI thread, ends the app: a picture that could not be had is its placeholder,
// never that. Header only, any thread.
#include <QFuture>

template <class T>
T resultadoOVacio(const QFuture<T> &futuro, T vacio = T())
{
    try {
        if (futuro.isCanceled() || futuro.resultCount() == 0)
            return vacio;
        return futuro.result();
    } catch (...) {
        return vacio;
    }
}

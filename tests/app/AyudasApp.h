#pragma once
// Small checks the app's tests share: what was logged, and whether a secret reached a file.
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

// Everything logged while it lives (then passed on to the previous handler).
class RegistroDePrueba {
public:
    RegistroDePrueba() { s_anterior = qInstallMessageHandler(&RegistroDePrueba::anotar); lineas().clear(); }
    ~RegistroDePrueba() { qInstallMessageHandler(s_anterior); }
    bool contiene(const QString &texto) const
    {
        QMutexLocker l(&mutex());
        for (const QString &linea : lineas())
            if (linea.contains(texto))
                return true;
        return false;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &lineas()
    {
        static QStringList l;
        return l;
    }
    static void anotar(QtMsgType tipo, const QMessageLogContext &ctx, const QString &texto)
    {
        {
            QMutexLocker l(&mutex());
            lineas().append(texto);
        }
        if (s_anterior)
            s_anterior(tipo, ctx, texto);
    }
    static inline QtMessageHandler s_anterior = nullptr;
};

// Whether any file under `carpeta` holds `secreto`.
inline bool algunArchivoContiene(const QString &carpeta, const QByteArray &secreto)
{
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secreto))
            return true;
    }
    return false;
}

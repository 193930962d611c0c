#pragma once
// Keeps the lines a test logs (qDebug … qCritical, from any thread) while it lives, to check
// what was said or never said; every line still reaches the handler it replaced. One at a
// time. Qt Core only; header-only.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class CapturaRegistro {
public:
    CapturaRegistro()
    {
        {
            QMutexLocker l(&s_mutex);
            s_lineas.clear();
        }
        s_anterior = qInstallMessageHandler(&guardar);
    }
    ~CapturaRegistro() { soltar(); }
    CapturaRegistro(const CapturaRegistro &) = delete;
    CapturaRegistro &operator=(const CapturaRegistro &) = delete;

    // Puts the previous handler back; later lines are not kept.
    void soltar()
    {
        if (!m_activa)
            return;
        m_activa = false;
        qInstallMessageHandler(s_anterior);
    }
    QStringList lineas() const
    {
        QMutexLocker l(&s_mutex);
        return s_lineas;
    }

private:
    static void guardar(QtMsgType tipo, const QMessageLogContext &ctx, const QString &texto)
    {
        {
            QMutexLocker l(&s_mutex);
            s_lineas.append(texto);
        }
        if (s_anterior)
            s_anterior(tipo, ctx, texto);
    }

    // Static: a service thread may still be logging while the capture ends.
    inline static QMutex s_mutex;
    inline static QStringList s_lineas;
    inline static QtMessageHandler s_anterior = nullptr;
    bool m_activa = true;
};

#pragma once
// A page's refresh, coalesced: every ask within one turn of the GUI thread's event loop gives one
// call on the next turn (a page over several stores rebuilds once for a burst of their changes).
// Nothing is called once the page is gone. GUI thread only.
#include <QObject>
#include <QTimer>

#include <functional>

class RefrescoEmp {
public:
    RefrescoEmp(QObject *pagina, std::function<void()> hacer) : m_pagina(pagina), m_hacer(std::move(hacer)) {}

    void pedir()
    {
        if (m_pendiente)
            return;
        m_pendiente = true;
        QTimer::singleShot(0, m_pagina, [this] {
            m_pendiente = false;
            m_hacer();
        });
    }

private:
    QObject *m_pagina;
    std::function<void()> m_hacer;
    bool m_pendiente = false;
};

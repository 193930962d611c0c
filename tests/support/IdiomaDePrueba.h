#pragma once
// The program's default locale changed for a scope and the one before it given back when the
// scope ends, however the test leaves it (a failed ASSERT too). The tests' main sets Spanish
// (Spain), as the app does; one test that left another behind changed how every later test in
// the same run sorted names and wrote dates. Header-only.
#include <QLocale>

class ConIdioma {
public:
    explicit ConIdioma(const QLocale &idioma) { QLocale::setDefault(idioma); }
    ~ConIdioma() { QLocale::setDefault(m_antes); }
    ConIdioma(const ConIdioma &) = delete;
    ConIdioma &operator=(const ConIdioma &) = delete;

    // Another one for the rest of the scope (a table of cases in several locales).
    void fijar(const QLocale &idioma) { QLocale::setDefault(idioma); }

private:
    const QLocale m_antes;
};

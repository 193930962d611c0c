#pragma once
// The "Acerca de" pane: who the app is (icon, name, the version and build the build wrote in), how
// to reach support (a mail already naming the company and user, the address to copy), the legal
// pages in the browser, the technical facts a support request needs (version, client, service,
// signed-in e-mail) and the closing line. It changes no data. GUI thread only.
#include "settings/piezas/AjustesPanel.h"

#include <QUrl>

#include <functional>

class AjustesModelo;

// "0.4.0 (1234)": the short version and the build, from the generated header; "0" for a part the
// build left empty. Built once.
QString ajustesVersionApp();
// The build's short version alone ("0" when it has none).
QString ajustesVersionCorta();
// The same for any two parts.
QString ajustesVersionDe(const QString &corta, const QString &build);
// "Hecho en …" with the maker's town and flag (a setting).
QString ajustesHechoEn();

class AjustesAcercaPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesAcercaPane(AjustesModelo &modelo, QWidget *parent = nullptr);
    // Opens links (the support mail, the legal pages); the system's by default.
    std::function<void(const QUrl &)> abrirUrl;

protected:
    QString firma() const override;
    QWidget *construir() override;

private:
    AjustesModelo &m_modelo;
};

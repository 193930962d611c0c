#pragma once
// The release notes of the settings area and the message chip of its outcomes.
//  - The release-notes values: a version (its text, release day, headline, changes) and its typed
//    changes (new, improvement, fix, security), each kind with its symbol, label and colour.
//  - AjustesNovedadesPane: one section per version in the list's order (the newest first): "Versión"
//    and the version text, the "Actual" chip on the first, the date (relative for the first, day,
//    short month and year for the others; the long date as tooltip), the headline, and one row per
//    change (the kind's icon square with its label as tooltip, the text). A closing note says the
//    whole history lives in the phone app.
//  - AjustesMensaje: the outcome chip: an error (red, warning symbol, up to 3 lines) wins over a
//    notice (green, check symbol, up to 2 lines); neither shows nothing and takes no room. Lines
//    break only at the text's line breaks; what passes the limit is cut with "…".
// GUI thread only.
#include "platform/base/Reloj.h"
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class AjustesFormulario;

enum class AjustesTipoCambio { nuevo, mejora, fix, seguridad };

struct AjustesCambio {
    QString id;
    AjustesTipoCambio tipo = AjustesTipoCambio::nuevo;
    QString texto;
    friend bool operator==(const AjustesCambio &, const AjustesCambio &) = default;
};

struct AjustesVersion {
    QString id;          // "1.5.10 (285)": the version text, also its identity
    QDateTime fecha;     // the release day, at noon
    QString titulo;
    QList<AjustesCambio> cambios;
    friend bool operator==(const AjustesVersion &, const AjustesVersion &) = default;
};

// The kind's colour (green, blue, orange, purple as light/dark pairs), symbol and label.
TaColor ajustesColorCambio(AjustesTipoCambio t);
QString ajustesSimboloCambio(AjustesTipoCambio t);
QString ajustesEtiquetaCambio(AjustesTipoCambio t);

// A version from its text, release day, headline and typed changes, in order; each change's id is
// the version text, "#" and its position from 0.
AjustesVersion ajustesVersion(const QString &id, const QDateTime &fecha, const QString &titulo,
                              const QList<std::pair<AjustesTipoCambio, QString>> &cambios);
// The build number of a version text: inside its first parentheses, the last run of digits that
// reads as a number ("1.1 (232-233)" gives 233); none without parentheses or digits ("Mac 1.2").
std::optional<qint64> ajustesBuildDeVersion(const QString &id);
// The versions in display order: the later day first; on one day the larger build first when both
// texts carry one and they differ; otherwise in the order given.
QList<AjustesVersion> ajustesOrdenarNovedades(const QList<AjustesVersion> &versiones);

// The app's built-in release notes as written (AjustesCatalogoNovedades.cpp), built on first use.
const QList<AjustesVersion> &ajustesNovedadesEscritas();
// The same in display order, newest first: what the pane shows.
const QList<AjustesVersion> &ajustesNovedades();

// The date label of a version's header at `posicion` (0 is the newest) and its tooltip.
QString ajustesFechaNovedad(const QDateTime &fecha, int posicion, const Reloj &reloj = Reloj::sistema());
QString ajustesFechaLargaNovedad(const QDateTime &fecha);

class AjustesNovedadesPane : public QWidget {
    Q_OBJECT
public:
    explicit AjustesNovedadesPane(QWidget *parent = nullptr);
    // The same with a list of its own (tests) and a clock for the relative date.
    AjustesNovedadesPane(const QList<AjustesVersion> &versiones, Reloj &reloj, QWidget *parent = nullptr);
    AjustesFormulario *formulario() const { return m_formulario; }

private:
    void construir(const QList<AjustesVersion> &versiones, const Reloj &reloj);
    AjustesFormulario *m_formulario = nullptr;
};

class AjustesMensaje : public QWidget {
    Q_OBJECT
public:
    explicit AjustesMensaje(QWidget *parent = nullptr);
    AjustesMensaje(const std::optional<QString> &error, const std::optional<QString> &aviso, QWidget *parent = nullptr);

    // `negativo`: the notice tells of a "no" (a join request refused), in red with a cross, not
    // as a success.
    void setTextos(const std::optional<QString> &error, const std::optional<QString> &aviso, bool negativo = false);
    bool esError() const { return m_error.has_value(); }
    bool vacio() const { return !m_error && !m_aviso; }
    // The lines shown (after the limit), the symbol and the colour.
    QStringList lineas() const;
    QString simbolo() const;
    TaColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QStringList lineasPara(double ancho) const;
    std::optional<QString> m_error;
    std::optional<QString> m_aviso;
    bool m_negativo = false;
};

#pragma once
// One wiki article read-only in the detail column: a fixed header (the type chip, the grey lock
// chip of a restricted article, the title, "Por …" and "· actualizado …"), then a scrolling
// column at most 720 wide of the formatted body ("Este artículo no tiene contenido todavía."
// when it is empty), its attachments (files open in the app's viewer, links through the link
// filter) and its saved versions, collapsed at first. Writes nothing. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"

#include <QWidget>

class CabeceraDetalleEmp;
class DirectorioEmpresaStore;
class FilaAdjuntoEmp;
class TextoFormateadoVistaEmp;
class QLabel;
class QToolButton;

class DetalleArticuloView : public QWidget {
    Q_OBJECT
public:
    DetalleArticuloView(const ArticuloWiki &articulo, const DirectorioEmpresaStore *directorio, QWidget *parent = nullptr);
    const ArticuloWiki &articulo() const { return m_articulo; }
    QLabel *titulo() const;
    // "Por Ana · actualizado 29 de diciembre de 2026, 12:00" ("" with neither).
    QString lineaAutor() const;
    QStringList chips() const;
    QLabel *sinContenido() const { return m_sinContenido; }   // null with a body
    TextoFormateadoVistaEmp *contenido() const { return m_contenido; }   // null without a body
    QList<FilaAdjuntoEmp *> adjuntos() const { return m_adjuntos; }
    QToolButton *botonVersiones() const { return m_botonVersiones; }   // null without versions
    QWidget *filasVersiones() const { return m_filasVersiones; }
    QStringList textosVersiones() const;

private:
    ArticuloWiki m_articulo;
    CabeceraDetalleEmp *m_cabecera = nullptr;
    QLabel *m_autor = nullptr;
    QLabel *m_sinContenido = nullptr;
    TextoFormateadoVistaEmp *m_contenido = nullptr;
    QList<FilaAdjuntoEmp *> m_adjuntos;
    QToolButton *m_botonVersiones = nullptr;
    QWidget *m_filasVersiones = nullptr;
    QStringList m_textosVersiones;
};

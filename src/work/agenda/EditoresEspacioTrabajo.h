#pragma once
// The small editors of a space, in the work editors' frame (MarcoEditorTrabajo): a new event
// (title, when, one of five types; from 10:00 of the day it is opened for), a milestone (title,
// with or without a day), a risk (description and level, the sheet in the level's colour) and a
// group chat of the space (its name; the sheet in the colour the new chat will store). Each only
// collects its values and hands them to `onGuardar` untrimmed, its action enabled once the text
// holds more than white space; the frame's `setCancelar` on "Cancelar" and Escape. GUI thread only.
#include "work/editores/MarcoEditorTrabajo.h"

#include <QDateTime>

#include <functional>
#include <optional>

class EditorEventoSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    explicit EditorEventoSheet(const QDateTime &diaInicial, QWidget *parent = nullptr);
    std::function<void(const QString &titulo, const QDateTime &fecha, const QString &tipo)> onGuardar;
    const QString &titulo() const { return m_titulo; }
    const QDateTime &fecha() const { return m_fecha; }
    const QString &tipo() const { return m_tipo; }
    void setTitulo(const QString &t);
    // 10:00 of `dia`'s day in the work calendar (the next existing time when a clock change skips
    // it); `dia` itself when none is found.
    static QDateTime alasDiez(const QDateTime &dia);

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    QString m_titulo;
    QDateTime m_fecha;
    QString m_tipo = QStringLiteral("Reunión");
};

class EditorHitoSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    explicit EditorHitoSheet(QWidget *parent = nullptr);
    std::function<void(const QString &titulo, const std::optional<QDateTime> &fecha)> onGuardar;
    void setTitulo(const QString &t);
    void setConFecha(bool con);
    bool conFecha() const { return m_conFecha; }
    const QDateTime &fecha() const { return m_fecha; }

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    QString m_titulo;
    bool m_conFecha = false;
    QDateTime m_fecha;   // the moment the sheet opened; the picker changes only its day
};

class EditorRiesgoSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    explicit EditorRiesgoSheet(QWidget *parent = nullptr);
    std::function<void(const QString &titulo, const QString &nivel)> onGuardar;
    void setTitulo(const QString &t);
    void setNivel(const QString &nivel);
    const QString &nivel() const { return m_nivel; }
    static const QStringList &niveles();

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    QString m_titulo;
    QString m_nivel = QStringLiteral("Medio");
};

class EditorGrupoSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    explicit EditorGrupoSheet(const QString &nombreEspacio, QWidget *parent = nullptr);
    std::function<void(const QString &nombre)> onGuardar;
    void setNombre(const QString &n);
    TaColor acento() const;

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    QString m_nombreEspacio;
    QString m_nombre;
};

#pragma once
// The speech models the device has, and which one serves the user's language. A model is a
// folder `<modelos>/<idioma>` (the app's data folder, TaModeloVoz::carpetaModelos()) holding
// what PocketSphinx reads: an acoustic model (a folder with its `mdef` file), a pronunciation
// dictionary (`.dict` or `.dic`) and a language model (`.lm.bin`, `.lm` or `.dmp`, not the phone
// model). They may sit in sub-folders, up to three levels down. `<idioma>` is the language with
// its region in lower case ("en-us", "es-mx") or the language alone ("es"). For English the
// model that Debian's pocketsphinx-en-us installs (/usr/share/pocketsphinx/model/en-us) serves
// when the data folder has none. Nothing is ever downloaded: a language is supported only when
// its model is on disk. Plain functions; they touch the disk, any thread.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

struct TaModeloVoz {
    QString idioma;      // the folder's name ("en-us")
    QString acustico;    // the acoustic model's folder
    QString diccionario; // the pronunciation dictionary
    QString lenguaje;    // the language model
    friend bool operator==(const TaModeloVoz &, const TaModeloVoz &) = default;

    // `<app data>/Tandelo/modelos`.
    static QString carpetaModelos();
    // Where Debian puts its US English model.
    static QString carpetaSistemaIngles();
    // The folder names a locale tries, most precise first: "en-us", "en".
    static QStringList nombres(const QLocale &l);
    // The model in `carpeta` (its three parts found), none when one is missing.
    static std::optional<TaModeloVoz> leer(const QString &carpeta, const QString &idioma);
    // The model for the first candidate locale that has one (each locale tried once): under
    // `modelos`, and for English in `sistemaIngles` (empty: not looked at). None: this device
    // cannot transcribe in the user's languages.
    static std::optional<TaModeloVoz> elegir(const QList<QLocale> &candidatos, const QString &modelos,
                                             const QString &sistemaIngles);
    // The user's locales in order: the system's, then each of its interface languages.
    static QList<QLocale> candidatosDelSistema();
};

#pragma once
// The speech models the device has, and which one serves the user's language. A model is a
// folder `<modelos>/<idioma>` (the app's data folder, TaModeloVoz::carpetaModelos()) holding
// what PocketSphinx reads: an acoustic model (a folder with its `mdef` file), a pronunciation
// dictionary (`.dict` or `.dic`) and a language model (`.lm.bin`, `.lm` or `.dmp`, not the phone
// model). They may sit in sub-folders, up to three levels down. `<idioma>` is the language with
// its region in lower case ("en-us", "es-mx") or the language alone ("es"). Only the user's first
// preferred language is transcribed, never a later fallback (see elegir). For English the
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
    // The model for `idioma`, the language the user speaks (his first preferred one): under
    // `modelos`, its folder with the region, else the region-less one; for English also
    // `sistemaIngles` (empty: not looked at). Another language never stands in for it: a
    // Spanish note read by the English model is nonsense. None: this device cannot transcribe
    // in the user's language.
    static std::optional<TaModeloVoz> elegir(const QLocale &idioma, const QString &modelos, const QString &sistemaIngles);
    // The language the user speaks: the first of the system's interface languages (LANGUAGE,
    // then LC_ALL, LC_MESSAGES, LANG), the system's locale when it lists none. The later ones
    // are fallbacks for reading, not the language of his notes.
    static QLocale preferidoDelSistema();
};

#pragma once
// Local time for what the app shows, through one time zone kept by the process. Converting with
// Qt::LocalTime goes through the C library, which (with TZ unset, Debian's default) looks at
// /etc/localtime again on every conversion; lists that write hundreds of dates per change pay
// for it each time. The kept zone is read once and again when the system's zone changes (the
// watcher on /etc/localtime, or `refrescar()`). Thread-safe.
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace ZonaLocal {

// The kept zone (the system's at the last reading; invalid when Qt could not read it).
QTimeZone zona();
// Reads the system's zone again (after TZ or /etc/localtime changed).
void refrescar();
// How many times the zone was read (tests).
int lecturas();
// The kept zone's offset from UTC, in seconds, at `ms` milliseconds since the epoch (none without
// a zone Qt can read). The stretches between the zone's transitions last looked up are kept, so
// the dates of a list are converted without asking the zone each time; a zone without changes
// (UTC, a fixed offset) is one stretch over all of time.
std::optional<int> desfaseEn(qint64 ms);
// How many times desfaseEn had to ask the zone (what the kept stretches did not hold; tests).
int busquedas();

} // namespace ZonaLocal

// `t` in the local zone: its date() and time() are the wall clock's (a local time is returned
// as it is).
QDateTime taLocal(const QDateTime &t);
// The local calendar day of `t` (invalid for an invalid time), through the kept offsets; a local
// time gives its own date, without a trip through the C library.
QDate taDiaLocal(const QDateTime &t);

#pragma once
// PostgreSQL's client (libpq: the shared store, `--almacen postgresql://…`) and libcurl (SMTP
// mail, the outside sign-ins' keys) are opened at their first call, not linked: most runs of the
// app use neither, and they brought 19 libraries (Kerberos, LDAP, SASL, HTTP/2…), 10 ms and
// 3.7 MiB to every start. SQLite (the service's files), libsodium (passwords, keys, tokens) and
// OpenSSL's libcrypto (outside sign-ins' RSA keys) are opened the same way: every run of the
// embedded service uses them, but on its worker thread, behind the window's first frame, and a
// run on another computer's service never does; linked, they were mapped and relocated before
// main at every start. BibliotecasServicio.cpp defines each of their functions the tree calls
// (platform/base/BibliotecaBajoDemanda.h); one newly called needs its line there.
namespace service {

enum class BibliotecaServicio { pq, curl, sqlite, sodium, crypto };

// The file name each is opened by: Debian's sonames (libpq.so.5, libcurl.so.4, libsqlite3.so.0,
// libsodium.so.23, libcrypto.so.3).
const char *nombreBiblioteca(BibliotecaServicio b);
bool bibliotecaCargada(BibliotecaServicio b);

} // namespace service

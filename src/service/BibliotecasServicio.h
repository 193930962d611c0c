#pragma once
// PostgreSQL's client (libpq: the shared store, `--almacen postgresql://…`) and libcurl (SMTP
// mail, the outside sign-ins' keys) are opened at their first call, not linked: most runs of the
// app use neither, and they brought 19 libraries (Kerberos, LDAP, SASL, HTTP/2…), 10 ms and
// 3.7 MiB to every start. BibliotecasServicio.cpp defines each of their functions the tree calls
// (platform/base/BibliotecaBajoDemanda.h); one newly called needs its line there.
namespace service {

enum class BibliotecaServicio { pq, curl };

// The file name each is opened by: Debian's sonames, libpq.so.5 and libcurl.so.4.
const char *nombreBiblioteca(BibliotecaServicio b);
bool bibliotecaCargada(BibliotecaServicio b);

} // namespace service

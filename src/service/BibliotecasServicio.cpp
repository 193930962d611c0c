// The libpq and libcurl functions the tree calls, each opening its library on first use
// (BibliotecasServicio.h). Every definition must match the header's declaration.
#include "service/BibliotecasServicio.h"

#include "platform/base/BibliotecaBajoDemanda.h"

// The definitions below replace libcurl's own, whose type-checking macros would take them for calls.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <libpq-fe.h>

#include <cstdarg>
#include <cstdlib>

namespace service {

const char *nombreBiblioteca(BibliotecaServicio b)
{
    switch (b) {
    case BibliotecaServicio::pq: return "libpq.so.5";
    case BibliotecaServicio::curl: return "libcurl.so.4";
    }
    return "";
}

bool bibliotecaCargada(BibliotecaServicio b) { return taBibliotecaCargada(nombreBiblioteca(b)); }

namespace {

void *manejadorDe(BibliotecaServicio b)
{
    switch (b) {
    case BibliotecaServicio::pq: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaServicio::curl: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    }
    std::abort();
}

template <class Funcion>
Funcion funcionDeCurl(const char *nombre)
{
    return reinterpret_cast<Funcion>(
        taSimboloDe(manejadorDe(BibliotecaServicio::curl), nombreBiblioteca(BibliotecaServicio::curl), nombre));
}

} // namespace

} // namespace service

#define TA_BAJO_DEMANDA(biblioteca, tipo, nombre, parametros, argumentos)                                   \
    TA_FUNCION_BAJO_DEMANDA(service::manejadorDe(service::BibliotecaServicio::biblioteca),                   \
                            service::nombreBiblioteca(service::BibliotecaServicio::biblioteca), tipo, nombre, \
                            parametros, argumentos)

TA_BAJO_DEMANDA(pq, int, PQbackendPID, (const PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, void, PQclear, (PGresult *res), (res))
TA_BAJO_DEMANDA(pq, char *, PQcmdStatus, (PGresult *res), (res))
TA_BAJO_DEMANDA(pq, char *, PQcmdTuples, (PGresult *res), (res))
TA_BAJO_DEMANDA(pq, PGconn *, PQconnectdb, (const char *conninfo), (conninfo))
TA_BAJO_DEMANDA(pq, PGconn *, PQconnectdbParams, (const char *const *keywords, const char *const *values, int expand_dbname), (keywords, values, expand_dbname))
TA_BAJO_DEMANDA(pq, void, PQconninfoFree, (PQconninfoOption *connOptions), (connOptions))
TA_BAJO_DEMANDA(pq, PQconninfoOption *, PQconninfoParse, (const char *conninfo, char **errmsg), (conninfo, errmsg))
TA_BAJO_DEMANDA(pq, int, PQconsumeInput, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, int, PQenterPipelineMode, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, char *, PQerrorMessage, (const PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, PGresult *, PQexec, (PGconn *conn, const char *query), (conn, query))
TA_BAJO_DEMANDA(pq, PGresult *, PQexecParams, (PGconn *conn, const char *command, int nParams, const Oid *paramTypes, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat), (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
TA_BAJO_DEMANDA(pq, PGresult *, PQexecPrepared, (PGconn *conn, const char *stmtName, int nParams, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat), (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
TA_BAJO_DEMANDA(pq, int, PQexitPipelineMode, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, void, PQfinish, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, void, PQfreemem, (void *ptr), (ptr))
TA_BAJO_DEMANDA(pq, PGresult *, PQgetResult, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, int, PQgetisnull, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
TA_BAJO_DEMANDA(pq, int, PQgetlength, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
TA_BAJO_DEMANDA(pq, char *, PQgetvalue, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
TA_BAJO_DEMANDA(pq, PGnotify *, PQnotifies, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, int, PQntuples, (const PGresult *res), (res))
TA_BAJO_DEMANDA(pq, int, PQpipelineSync, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, PGresult *, PQprepare, (PGconn *conn, const char *stmtName, const char *query, int nParams, const Oid *paramTypes), (conn, stmtName, query, nParams, paramTypes))
TA_BAJO_DEMANDA(pq, void, PQreset, (PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, char *, PQresultErrorField, (const PGresult *res, int fieldcode), (res, fieldcode))
TA_BAJO_DEMANDA(pq, char *, PQresultErrorMessage, (const PGresult *res), (res))
TA_BAJO_DEMANDA(pq, ExecStatusType, PQresultStatus, (const PGresult *res), (res))
TA_BAJO_DEMANDA(pq, int, PQsendQueryPrepared, (PGconn *conn, const char *stmtName, int nParams, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat), (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
TA_BAJO_DEMANDA(pq, PQnoticeProcessor, PQsetNoticeProcessor, (PGconn *conn, PQnoticeProcessor proc, void *arg), (conn, proc, arg))
TA_BAJO_DEMANDA(pq, int, PQsocket, (const PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, ConnStatusType, PQstatus, (const PGconn *conn), (conn))
TA_BAJO_DEMANDA(pq, PGTransactionStatusType, PQtransactionStatus, (const PGconn *conn), (conn))
TA_BAJO_DEMANDA(curl, void, curl_easy_cleanup, (CURL *curl), (curl))
TA_BAJO_DEMANDA(curl, CURL *, curl_easy_init, (void), ())
TA_BAJO_DEMANDA(curl, CURLcode, curl_easy_perform, (CURL *curl), (curl))
TA_BAJO_DEMANDA(curl, const char *, curl_easy_strerror, (CURLcode a0), (a0))
TA_BAJO_DEMANDA(curl, struct curl_slist *, curl_slist_append, (struct curl_slist *list, const char *data), (list, data))
TA_BAJO_DEMANDA(curl, void, curl_slist_free_all, (struct curl_slist *list), (list))

// va_start after an enum parameter, as libcurl's own definitions do: the enum is passed as an int.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// libcurl's two variadic functions take one value after the option: its type follows from the
// option's number, as libcurl itself reads it (a long below CURLOPTTYPE_OBJECTPOINT, a curl_off_t
// from CURLOPTTYPE_OFF_T to CURLOPTTYPE_BLOB, a pointer otherwise; a pointer for every info).
extern "C" CURLcode(curl_easy_setopt)(CURL *curl, CURLoption option, ...)
{
    using Funcion = CURLcode (*)(CURL *, CURLoption, ...);
    static const Funcion f = service::funcionDeCurl<Funcion>("curl_easy_setopt");
    va_list valor;
    va_start(valor, option);
    CURLcode r;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        r = f(curl, option, va_arg(valor, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        r = f(curl, option, va_arg(valor, curl_off_t));
    else
        r = f(curl, option, va_arg(valor, void *));
    va_end(valor);
    return r;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL *curl, CURLINFO info, ...)
{
    using Funcion = CURLcode (*)(CURL *, CURLINFO, ...);
    static const Funcion f = service::funcionDeCurl<Funcion>("curl_easy_getinfo");
    va_list valor;
    va_start(valor, info);
    const CURLcode r = f(curl, info, va_arg(valor, void *));
    va_end(valor);
    return r;
}

// The libpq, libcurl, SQLite, libsodium and libcrypto functions the tree calls, each opening its
// library on first use (BibliotecasServicio.h). Every definition must match the header's
// declaration.
#include "service/BibliotecasServicio.h"

#include "platform/base/BibliotecaBajoDemanda.h"

// The definitions below replace libcurl's own, whose type-checking macros would take them for calls.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <libpq-fe.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <sodium.h>
#include <sqlite3.h>

#include <cstdarg>
#include <cstdlib>

namespace service {

// These names include the major version of the library's binary interface, which has to agree with
// the headers this code is compiled against: a different major version could change a signature or
// a structure and the calls would still compile. The strings are literals, so the returned pointer
// stays valid for the whole run and nobody frees it. The same name serves for opening a library,
// looking up its symbols and asking whether it is loaded.
const char *nombreBiblioteca(BibliotecaServicio b)
{
    switch (b) {
    case BibliotecaServicio::pq: return "libpq.so.5";
    case BibliotecaServicio::curl: return "libcurl.so.4";
    case BibliotecaServicio::sqlite: return "libsqlite3.so.0";
    case BibliotecaServicio::sodium: return "libsodium.so.23";
    case BibliotecaServicio::crypto: return "libcrypto.so.3";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, which
    // lets the compiler warn when an enumerator is added without its name here.
    return "";
}

// Asks by name and does not pass through manejadorDe, whose first call for a library opens it; the
// question would otherwise change its own answer.
bool bibliotecaCargada(BibliotecaServicio b) { return taBibliotecaCargada(nombreBiblioteca(b)); }

namespace {

// Before its first connection: SQLite's page cache takes no block of 20 pages up front for every
// connection (87 KB each, four at every start: the service's two files, the log's own connection,
// the accounts'), it takes each page as it reads it. The stores at rest read a few pages each;
// a busy one grows its cache to the same bound (cache_size) as before.
void *abrirSqlite()
{
    // Opens by name instead of calling manejadorDe: this function runs while the static handle for
    // SQLite is being initialised there, and entering that initialisation again from the same
    // thread is undefined behaviour. The handle goes back only after the configuration call, so
    // the wrappers that obtain it through manejadorDe come after the setting.
    void *h = taAbrirBiblioteca(nombreBiblioteca(BibliotecaServicio::sqlite));
    using Configurar = int (*)(int, ...);
    // sqlite3_config is looked up by hand because it is variadic, and the wrappers of the table
    // below forward a fixed list of parameters. The cast is unchecked, so the pointer type has to
    // repeat SQLite's real signature, an int followed by variable arguments.
    const auto configurar =
        reinterpret_cast<Configurar>(taSimboloDe(h, nombreBiblioteca(BibliotecaServicio::sqlite), "sqlite3_config"));
    // The three values after the option are the buffer, the size of each slot and the number of
    // slots, and their types matter because nothing converts them in a variadic call: the first
    // has to arrive as a pointer, the others as int. No buffer and zero slots turn off the block
    // reserved per connection. SQLite accepts this option only before it is initialised, which
    // opening a connection does. The result is not looked at: if SQLite refused, it would keep its
    // default cache allocation and still work.
    configurar(SQLITE_CONFIG_PAGECACHE, static_cast<void *>(nullptr), 0, 0);
    return h;
}

// Returns the handle of a library, opening it the first time it is asked for. Each case has its
// own static, initialised once even when several threads arrive together: the first opens the
// library and the others wait for its handle. A single static shared by the cases would keep
// whichever library came first and give its handle for the other four. No handle is closed here,
// so function pointers already looked up stay usable until the process ends.
void *manejadorDe(BibliotecaServicio b)
{
    switch (b) {
    case BibliotecaServicio::pq: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaServicio::curl: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    // The one library that needs work between opening and first use, hence its own opener.
    // Replacing it with the plain call of the other cases would still run, but with SQLite's
    // default cache allocation.
    case BibliotecaServicio::sqlite: { static void *h = abrirSqlite(); return h; }
    case BibliotecaServicio::sodium: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaServicio::crypto: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    }
    // A value outside the enumeration has no library to answer for it. Aborting stops at the
    // mistake instead of handing on a handle that belongs to nothing; as abort does not return,
    // the function needs no return after it.
    std::abort();
}

// For the two variadic libcurl functions at the end, which cannot go through the table. `Funcion`
// is the full pointer type and must match libcurl's declaration, since reinterpret_cast checks
// nothing. Each call repeats the symbol lookup, so callers keep the result in a static.
template <class Funcion>
Funcion funcionDeCurl(const char *nombre)
{
    return reinterpret_cast<Funcion>(
        taSimboloDe(manejadorDe(BibliotecaServicio::curl), nombreBiblioteca(BibliotecaServicio::curl), nombre));
}

} // namespace

} // namespace service

// Ties a table line to its library: `biblioteca` is the bare enumerator name, so `pq` becomes
// service::BibliotecaServicio::pq both for the handle and for the file name. The names are fully
// qualified because the lines expand outside the namespace, where they must define the libraries'
// own global functions. `parametros` and `argumentos` come wrapped in parentheses, so the
// preprocessor takes each as one argument in spite of its commas.
#define TA_BAJO_DEMANDA(biblioteca, tipo, nombre, parametros, argumentos)                                   \
    TA_FUNCION_BAJO_DEMANDA(service::manejadorDe(service::BibliotecaServicio::biblioteca),                   \
                            service::nombreBiblioteca(service::BibliotecaServicio::biblioteca), tipo, nombre, \
                            parametros, argumentos)

// One line per function: library, return type, name, parameters, and the same parameter names
// again as the arguments to pass on. The two lists must keep the same order; with PQgetisnull,
// swapping tup_num and field_num in the second would still compile, both being int, and would read
// another cell. A function without parameters is written `(void), ()`. Ownership stays as each
// library defines it: a result from PQexec is still released with PQclear, and a string from
// sqlite3_exec's error argument with sqlite3_free.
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

TA_BAJO_DEMANDA(sqlite, int, sqlite3_bind_blob, (sqlite3_stmt *st, int i, const void *v, int n, void (*liberar)(void *)), (st, i, v, n, liberar))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_bind_int, (sqlite3_stmt *st, int i, int v), (st, i, v))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_bind_int64, (sqlite3_stmt *st, int i, sqlite3_int64 v), (st, i, v))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_bind_null, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_bind_text, (sqlite3_stmt *st, int i, const char *v, int n, void (*liberar)(void *)), (st, i, v, n, liberar))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_busy_timeout, (sqlite3 *db, int ms), (db, ms))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_changes, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_clear_bindings, (sqlite3_stmt *st), (st))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_close_v2, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, const void *, sqlite3_column_blob, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_column_bytes, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_column_int, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, const unsigned char *, sqlite3_column_text, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_column_type, (sqlite3_stmt *st, int i), (st, i))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_db_readonly, (sqlite3 *db, const char *nombre), (db, nombre))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_errcode, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, const char *, sqlite3_errmsg, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, const char *, sqlite3_errstr, (int codigo), (codigo))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_exec, (sqlite3 *db, const char *sql, int (*fila)(void *, int, char **, char **), void *dato, char **error), (db, sql, fila, dato, error))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_extended_errcode, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_extended_result_codes, (sqlite3 *db, int si), (db, si))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_finalize, (sqlite3_stmt *st), (st))
TA_BAJO_DEMANDA(sqlite, void, sqlite3_free, (void *p), (p))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_get_autocommit, (sqlite3 *db), (db))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_open_v2, (const char *archivo, sqlite3 **db, int banderas, const char *vfs), (archivo, db, banderas, vfs))
TA_BAJO_DEMANDA(sqlite, sqlite3_int64, sqlite3_memory_used, (void), ())
TA_BAJO_DEMANDA(sqlite, int, sqlite3_prepare_v2, (sqlite3 *db, const char *sql, int n, sqlite3_stmt **st, const char **resto), (db, sql, n, st, resto))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_prepare_v3, (sqlite3 *db, const char *sql, int n, unsigned int banderas, sqlite3_stmt **st, const char **resto), (db, sql, n, banderas, st, resto))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_reset, (sqlite3_stmt *st), (st))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_step, (sqlite3_stmt *st), (st))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_wal_autocheckpoint, (sqlite3 *db, int paginas), (db, paginas))
TA_BAJO_DEMANDA(sqlite, int, sqlite3_wal_checkpoint_v2, (sqlite3 *db, const char *esquema, int modo, int *log, int *copiadas), (db, esquema, modo, log, copiadas))
TA_BAJO_DEMANDA(sqlite, void *, sqlite3_wal_hook, (sqlite3 *db, int (*gancho)(void *, sqlite3 *, const char *, int), void *dato), (db, gancho, dato))

TA_BAJO_DEMANDA(sodium, int, crypto_generichash, (unsigned char *out, size_t outlen, const unsigned char *in, unsigned long long inlen, const unsigned char *key, size_t keylen), (out, outlen, in, inlen, key, keylen))
TA_BAJO_DEMANDA(sodium, int, crypto_hash_sha256, (unsigned char *out, const unsigned char *in, unsigned long long inlen), (out, in, inlen))
TA_BAJO_DEMANDA(sodium, int, crypto_pwhash_str_alg, (char out[crypto_pwhash_STRBYTES], const char *const passwd, unsigned long long passwdlen, unsigned long long opslimit, size_t memlimit, int alg), (out, passwd, passwdlen, opslimit, memlimit, alg))
TA_BAJO_DEMANDA(sodium, int, crypto_pwhash_str_verify, (const char *str, const char *const passwd, unsigned long long passwdlen), (str, passwd, passwdlen))
TA_BAJO_DEMANDA(sodium, int, crypto_sign_detached, (unsigned char *sig, unsigned long long *siglen_p, const unsigned char *m, unsigned long long mlen, const unsigned char *sk), (sig, siglen_p, m, mlen, sk))
TA_BAJO_DEMANDA(sodium, int, crypto_sign_ed25519_sk_to_pk, (unsigned char *pk, const unsigned char *sk), (pk, sk))
TA_BAJO_DEMANDA(sodium, int, crypto_sign_keypair, (unsigned char *pk, unsigned char *sk), (pk, sk))
TA_BAJO_DEMANDA(sodium, int, crypto_sign_verify_detached, (const unsigned char *sig, const unsigned char *m, unsigned long long mlen, const unsigned char *pk), (sig, m, mlen, pk))
TA_BAJO_DEMANDA(sodium, void, randombytes_buf, (void *const buf, const size_t size), (buf, size))
TA_BAJO_DEMANDA(sodium, uint32_t, randombytes_uniform, (const uint32_t upper_bound), (upper_bound))
TA_BAJO_DEMANDA(sodium, int, sodium_base642bin, (unsigned char *const bin, const size_t bin_maxlen, const char *const b64, const size_t b64_len, const char *const ignore, size_t *const bin_len, const char **const b64_end, const int variant), (bin, bin_maxlen, b64, b64_len, ignore, bin_len, b64_end, variant))
TA_BAJO_DEMANDA(sodium, size_t, sodium_base64_encoded_len, (const size_t bin_len, const int variant), (bin_len, variant))
TA_BAJO_DEMANDA(sodium, char *, sodium_bin2base64, (char *const b64, const size_t b64_maxlen, const unsigned char *const bin, const size_t bin_len, const int variant), (b64, b64_maxlen, bin, bin_len, variant))
TA_BAJO_DEMANDA(sodium, char *, sodium_bin2hex, (char *const hex, const size_t hex_maxlen, const unsigned char *const bin, const size_t bin_len), (hex, hex_maxlen, bin, bin_len))
TA_BAJO_DEMANDA(sodium, int, sodium_hex2bin, (unsigned char *const bin, const size_t bin_maxlen, const char *const hex, const size_t hex_len, const char *const ignore, size_t *const bin_len, const char **const hex_end), (bin, bin_maxlen, hex, hex_len, ignore, bin_len, hex_end))
TA_BAJO_DEMANDA(sodium, int, sodium_init, (void), ())
TA_BAJO_DEMANDA(sodium, int, sodium_memcmp, (const void *const b1_, const void *const b2_, size_t len), (b1_, b2_, len))
TA_BAJO_DEMANDA(sodium, void, sodium_memzero, (void *const pnt, const size_t len), (pnt, len))

TA_BAJO_DEMANDA(crypto, BIGNUM *, BN_bin2bn, (const unsigned char *s, int len, BIGNUM *ret), (s, len, ret))
TA_BAJO_DEMANDA(crypto, void, BN_free, (BIGNUM *a), (a))
TA_BAJO_DEMANDA(crypto, int, EVP_DigestVerify, (EVP_MD_CTX *ctx, const unsigned char *sigret, size_t siglen, const unsigned char *tbs, size_t tbslen), (ctx, sigret, siglen, tbs, tbslen))
TA_BAJO_DEMANDA(crypto, int, EVP_DigestVerifyInit, (EVP_MD_CTX *ctx, EVP_PKEY_CTX **pctx, const EVP_MD *type, ENGINE *e, EVP_PKEY *pkey), (ctx, pctx, type, e, pkey))
TA_BAJO_DEMANDA(crypto, void, EVP_MD_CTX_free, (EVP_MD_CTX *ctx), (ctx))
TA_BAJO_DEMANDA(crypto, EVP_MD_CTX *, EVP_MD_CTX_new, (void), ())
TA_BAJO_DEMANDA(crypto, void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX *ctx), (ctx))
TA_BAJO_DEMANDA(crypto, EVP_PKEY_CTX *, EVP_PKEY_CTX_new_from_name, (OSSL_LIB_CTX *libctx, const char *name, const char *propquery), (libctx, name, propquery))
TA_BAJO_DEMANDA(crypto, void, EVP_PKEY_free, (EVP_PKEY *pkey), (pkey))
TA_BAJO_DEMANDA(crypto, int, EVP_PKEY_fromdata, (EVP_PKEY_CTX *ctx, EVP_PKEY **ppkey, int selection, OSSL_PARAM params[]), (ctx, ppkey, selection, params))
TA_BAJO_DEMANDA(crypto, int, EVP_PKEY_fromdata_init, (EVP_PKEY_CTX *ctx), (ctx))
TA_BAJO_DEMANDA(crypto, const EVP_MD *, EVP_sha256, (void), ())
TA_BAJO_DEMANDA(crypto, void, OSSL_PARAM_BLD_free, (OSSL_PARAM_BLD *bld), (bld))
TA_BAJO_DEMANDA(crypto, OSSL_PARAM_BLD *, OSSL_PARAM_BLD_new, (void), ())
TA_BAJO_DEMANDA(crypto, int, OSSL_PARAM_BLD_push_BN, (OSSL_PARAM_BLD *bld, const char *key, const BIGNUM *bn), (bld, key, bn))
TA_BAJO_DEMANDA(crypto, OSSL_PARAM *, OSSL_PARAM_BLD_to_param, (OSSL_PARAM_BLD *bld), (bld))
TA_BAJO_DEMANDA(crypto, void, OSSL_PARAM_free, (OSSL_PARAM *p), (p))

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
    // Looked up on the first call and kept; later calls go straight through the pointer. The
    // initialisation is thread-safe, so two threads setting options for the first time share one
    // lookup.
    static const Funcion f = service::funcionDeCurl<Funcion>("curl_easy_setopt");
    // The value has to be taken out and passed again as an ordinary argument, because libcurl
    // offers no form of this function that accepts a va_list.
    va_list valor;
    va_start(valor, option);
    CURLcode r;
    // CURLOPT_TIMEOUT is 13, so its value is read as a long; CURLOPT_URL, 10002, and
    // CURLOPT_WRITEFUNCTION, 20011, as pointers; CURLOPT_INFILESIZE_LARGE, 30115, as a curl_off_t;
    // CURLOPT_SSLCERT_BLOB, 40291, as a pointer again. Callbacks travel as void *, which holds a
    // function pointer on POSIX systems. Callers must pass exactly the type read here: 1L rather
    // than 1 for a long option, since variable arguments are not converted. Only one branch runs,
    // so the value is taken once.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        r = f(curl, option, va_arg(valor, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        r = f(curl, option, va_arg(valor, curl_off_t));
    else
        r = f(curl, option, va_arg(valor, void *));
    // Every va_start needs its va_end in the same function, which is why the branches store the
    // result instead of returning it.
    va_end(valor);
    return r;
}

// The parentheses around the name keep a function-like macro of the same name in curl.h from
// expanding here. CURL_DISABLE_TYPECHECK removes the checking macros, but the header can still
// define a plain three-argument one.
extern "C" CURLcode(curl_easy_getinfo)(CURL *curl, CURLINFO info, ...)
{
    using Funcion = CURLcode (*)(CURL *, CURLINFO, ...);
    static const Funcion f = service::funcionDeCurl<Funcion>("curl_easy_getinfo");
    va_list valor;
    va_start(valor, info);
    // No choice by number is needed, as the argument is the address where libcurl writes its
    // answer. The caller's variable must have the type that the info calls for:
    // CURLINFO_RESPONSE_CODE writes a long, so the address of an int would have eight bytes
    // written over four on 64-bit Linux. The wrapper sees only a void * and cannot notice the
    // difference.
    const CURLcode r = f(curl, info, va_arg(valor, void *));
    va_end(valor);
    return r;
}

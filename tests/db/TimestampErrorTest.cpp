/*
 * Checks two small value types, Timestamp and Error, with no database behind them. Timestamps go
 * out to text and milliseconds from a table, and separate lines bring milliseconds and
 * microseconds back in; error codes go to a number and a name and return from both. After each
 * table comes input outside the range, which must give a clamped or default answer and not a
 * failure.
 */
#include "platform/db/Error.h"
#include "platform/db/Timestamp.h"

#include <gtest/gtest.h>

#include <limits>

using namespace db;

TEST(MarcaDeTiempo, TextoYMilisegundos)
{
    // Nanoseconds count forward from the second even before 1970, so one millisecond before the
    // epoch is second -1 plus 999000000, and -1 * 1000 + 999 gives -1. Anything finer than a
    // millisecond is dropped: the 1 ns of the 2000 row adds nothing.
    const struct {
        Timestamp t;
        const char *texto;
        std::int64_t ms;
    } casos[] = {
        {{0, 0}, "1970-01-01T00:00:00Z", 0},
        {{1718000000, 500000000}, "2024-06-10T06:13:20.5Z", 1718000000500},
        {{-1, 999000000}, "1969-12-31T23:59:59.999Z", -1},
        {{951782400, 1}, "2000-02-29T00:00:00.000000001Z", 951782400000},
        {{Timestamp::kMinSeconds, 0}, "0001-01-01T00:00:00Z", Timestamp::kMinSeconds * 1000},
        {{Timestamp::kMaxSeconds, 999999999}, "9999-12-31T23:59:59.999999999Z", Timestamp::kMaxSeconds * 1000 + 999},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.t.toString(), c.texto);
        EXPECT_EQ(c.t.toMillis(), c.ms) << c.texto;
        EXPECT_TRUE(c.t.valid()) << c.texto;
    }
    EXPECT_EQ(Timestamp::fromMillis(-1), (Timestamp{-1, 999000000}));
    EXPECT_EQ(Timestamp::fromMillis(1718000000500), (Timestamp{1718000000, 500000000}));
    EXPECT_EQ(Timestamp::fromMicros(-1), (Timestamp{-1, 999999000}));
    // Out of range input is clamped, never overflows.
    EXPECT_EQ(Timestamp::fromMillis(std::numeric_limits<std::int64_t>::max()), (Timestamp{Timestamp::kMaxSeconds, 999999999}));
    EXPECT_EQ(Timestamp::fromMillis(std::numeric_limits<std::int64_t>::min()), (Timestamp{Timestamp::kMinSeconds, 0}));
    // Both fields are out of range: the seconds clamp to kMaxSeconds and the negative nanoseconds
    // add nothing, so no 999 is expected at the end.
    const Timestamp roto{std::numeric_limits<std::int64_t>::max(), -5};
    EXPECT_FALSE(roto.valid());
    EXPECT_EQ(roto.toMillis(), Timestamp::kMaxSeconds * 1000);
    EXPECT_FALSE(roto.toString().empty());
    EXPECT_LT((Timestamp{1, 5}), (Timestamp{2, 0}));
}

TEST(ErrorDatos, CodigosNombresYMensajes)
{
    // The numbers and names are gRPC's status codes, so they can't be renumbered freely.
    const struct {
        Code code;
        int numero;
        const char *nombre;
    } casos[] = {
        {Code::InvalidArgument, 3, "INVALID_ARGUMENT"},  {Code::DeadlineExceeded, 4, "DEADLINE_EXCEEDED"},
        {Code::NotFound, 5, "NOT_FOUND"},                {Code::PermissionDenied, 7, "PERMISSION_DENIED"},
        {Code::FailedPrecondition, 9, "FAILED_PRECONDITION"}, {Code::Aborted, 10, "ABORTED"},
        {Code::Unavailable, 14, "UNAVAILABLE"},          {Code::Unauthenticated, 16, "UNAUTHENTICATED"},
    };
    for (const auto &c : casos) {
        const Error e(c.code);
        EXPECT_EQ(e.codeNumber(), c.numero) << c.nombre;
        EXPECT_EQ(Error::codeName(c.code), c.nombre);
        EXPECT_EQ(Error::codeFromName(c.nombre), c.code);
        EXPECT_EQ(Error::codeFromNumber(c.numero), c.code);
        EXPECT_FALSE(e.message().empty()) << c.nombre;
    }
    EXPECT_EQ(Error(Code::Unavailable).message(), "No hay conexión. Inténtalo de nuevo.");
    EXPECT_EQ(Error(Code::Unauthenticated).message(), "No hay sesión iniciada.");
    // An empty message counts as none and takes the code's default text.
    EXPECT_EQ(Error(Code::PermissionDenied, "").message(), Error::defaultMessage(Code::PermissionDenied));
    EXPECT_EQ(Error(Code::PermissionDenied, "Solo administradores.").message(), "Solo administradores.");
    EXPECT_EQ(Error::codeFromNumber(-1), Code::Unknown);
    EXPECT_EQ(Error::codeFromNumber(17), Code::Unknown);
    EXPECT_EQ(Error::codeFromName("NADA"), Code::Unknown);
    EXPECT_EQ(Error::codeName(static_cast<Code>(99)), "UNKNOWN");
}

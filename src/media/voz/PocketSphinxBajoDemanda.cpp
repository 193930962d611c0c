// PocketSphinx (the transcriber's engine, TaMotorVoz) is opened at its first call instead of being
// linked: LAPACK, BLAS and gfortran come with it, 8 libraries and about 10 ms before main at
// every start, for a feature used now and then (platform/base/BibliotecaBajoDemanda.h). Each
// function TaMotorVoz calls is defined here, its parameters as the headers declare them.
#include "platform/base/BibliotecaBajoDemanda.h"

extern "C" {
#include <pocketsphinx.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// sphinxbase comes in with it: its functions are looked up through the same handle.
constexpr const char *kPocketSphinx = "libpocketsphinx.so.3";

// The wrappers below and cmd_ln_init all take their handle from here. It is a function and not a
// namespace variable so that nothing is opened while the program starts: the first call that needs
// a symbol opens the library.
void *pocketSphinx()
{
    // A static local is initialised once, the first time control gets here, even when several
    // threads arrive together; later calls only read the pointer. Whatever the opening returned is
    // kept for the rest of the process, with no second attempt.
    static void *h = taAbrirBiblioteca(kPocketSphinx);
    return h;
}

} // namespace

// `parametros` and `argumentos` come in parentheses of their own, so the commas inside them do not
// split the macro's arguments: for ps_get_hyp, (ps, out_best_score) is one argument. Both lists
// must name the parameters alike and in the same order, as one declares them and the other passes
// them on.
#define TA_POCKETSPHINX(tipo, nombre, parametros, argumentos)                                             \
    TA_FUNCION_BAJO_DEMANDA(pocketSphinx(), kPocketSphinx, tipo, nombre, parametros, argumentos)

// A function without parameters needs both forms: (void) is for the declaration, () for the call.
// A further PocketSphinx function used by the transcriber needs a line of its own here, because
// without the library on the link line its name would stay undefined.
TA_POCKETSPHINX(arg_t const *, ps_args, (void), ())
TA_POCKETSPHINX(ps_decoder_t *, ps_init, (cmd_ln_t *config), (config))
TA_POCKETSPHINX(int, ps_free, (ps_decoder_t *ps), (ps))
TA_POCKETSPHINX(logmath_t *, ps_get_logmath, (ps_decoder_t *ps), (ps))
TA_POCKETSPHINX(int, ps_start_utt, (ps_decoder_t *ps), (ps))
TA_POCKETSPHINX(int, ps_process_raw, (ps_decoder_t *ps, int16 const *data, size_t n_samples, int no_search, int full_utt),
                (ps, data, n_samples, no_search, full_utt))
TA_POCKETSPHINX(int, ps_end_utt, (ps_decoder_t *ps), (ps))
TA_POCKETSPHINX(char const *, ps_get_hyp, (ps_decoder_t *ps, int32 *out_best_score), (ps, out_best_score))
TA_POCKETSPHINX(ps_seg_t *, ps_seg_iter, (ps_decoder_t *ps), (ps))
TA_POCKETSPHINX(ps_seg_t *, ps_seg_next, (ps_seg_t *seg), (seg))
TA_POCKETSPHINX(char const *, ps_seg_word, (ps_seg_t *seg), (seg))
TA_POCKETSPHINX(int32, ps_seg_prob, (ps_seg_t *seg, int32 *out_ascr, int32 *out_lscr, int32 *out_lback),
                (seg, out_ascr, out_lscr, out_lback))
TA_POCKETSPHINX(int, cmd_ln_free_r, (cmd_ln_t *cmdln), (cmdln))
TA_POCKETSPHINX(void, err_set_logfp, (FILE *stream), (stream))
TA_POCKETSPHINX(float64, logmath_exp, (logmath_t *lmath, int logb_p), (lmath, logb_p))

// The options come as strings ending with a null one; the real function is called with the same
// strings, in the same order, so it parses them itself. At most 32 (16 options with their
// values): more ends the process, as no caller passes that many.
extern "C" cmd_ln_t *cmd_ln_init(cmd_ln_t *inout_cmdln, arg_t const *defn, int32 strict, ...)
{
    using Funcion = cmd_ln_t *(*)(cmd_ln_t *, arg_t const *, int32, ...);
    // Written by hand because what comes behind an ellipsis has no names the macro could pass on.
    // The pointer type must be variadic too: calling a variadic function through a type with fixed
    // parameters is undefined behaviour. The lookup goes by the name as text, so the compiler
    // cannot check it against the signature in `Funcion`.
    static const Funcion f = reinterpret_cast<Funcion>(taSimboloDe(pocketSphinx(), kPocketSphinx, "cmd_ln_init"));
    // Bounds the array and the switch alike, so a larger value also needs more cases below. It
    // counts strings, not pairs, and leaves out the closing null.
    constexpr int kMaximo = 32;
    const char *a[kMaximo];
    // Both the next free slot and the number of strings collected; after the loop it chooses the
    // case.
    int k = 0;
    va_list lista;
    // va_start has to name the last parameter before the ellipsis; a parameter added after
    // `strict` would have to take its place here.
    va_start(lista, strict);
    // The first string is read before the test, so a call with nothing but the null leaves k at 0.
    // The null must be a pointer and must be there: without it the loop would read past the
    // arguments. Every value has to come as a string, numbers included, because va_arg reads each
    // one as const char *.
    for (const char *s = va_arg(lista, const char *); s; s = va_arg(lista, const char *)) {
        // Tested before the write: strings 1 to 32 fill a[0] to a[31], and a 33rd finds k at 32
        // and ends the process. A null in that 33rd place ends the loop normally.
        if (k == kMaximo) {
            std::fprintf(stderr, "tandelo: cmd_ln_init con más de %d argumentos\n", kMaximo);
            // Stopping here, rather than dropping the surplus, keeps the decoder from running with
            // other options than the caller wrote.
            std::abort();
        }
        // Only the pointer is kept; the text stays the caller's and must live at least until the
        // real call returns.
        a[k++] = s;
    }
    // Has to come before the switch, since the cases return. The collected pointers do not depend
    // on the list and stay valid.
    va_end(lista);
    // C++ cannot build a variadic call whose number of arguments is known only at run time, so
    // each count has its call written out. For ("-hmm", x, "-lm", y, nullptr) k is 4, and case 4
    // passes a[0] to a[3] and a new closing null.
    switch (k) {
    case 0: return f(inout_cmdln, defn, strict, nullptr);
    // Odd counts have their case too: whether options and values pair up is left to the real
    // function.
    case 1: return f(inout_cmdln, defn, strict, a[0], nullptr);
    case 2: return f(inout_cmdln, defn, strict, a[0], a[1], nullptr);
    case 3: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], nullptr);
    case 4: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], nullptr);
    case 5: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], nullptr);
    case 6: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], nullptr);
    case 7: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], nullptr);
    // Case n passes a[0] to a[n-1] and no further, as the slots from a[k] on were never written.
    case 8: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], nullptr);
    case 9: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], nullptr);
    case 10: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], nullptr);
    case 11: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], nullptr);
    case 12: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], nullptr);
    case 13: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], nullptr);
    case 14: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], nullptr);
    case 15: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], nullptr);
    case 16: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], nullptr);
    case 17: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], nullptr);
    case 18: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], nullptr);
    case 19: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], nullptr);
    case 20: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], nullptr);
    case 21: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], nullptr);
    case 22: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], nullptr);
    case 23: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], nullptr);
    case 24: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], nullptr);
    case 25: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], nullptr);
    case 26: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], nullptr);
    case 27: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], nullptr);
    case 28: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], nullptr);
    case 29: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], nullptr);
    case 30: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], nullptr);
    case 31: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], nullptr);
    // The full array, a[0] to a[31]; the closing null is an argument of the call and takes no
    // slot.
    case 32: return f(inout_cmdln, defn, strict, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31], nullptr);
    }
    // The loop keeps k within 0 to 32, so this is reached only if kMaximo grows without new cases.
    std::abort();
}

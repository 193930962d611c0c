#pragma once
// A SQLite VFS over the default one whose writes fail on demand, as a full disk, a file
// turned read-only or a failing disk make them fail; and that can report the files it opens
// as read-only. Open a database with the VFS named `DiscoQueFalla::kNombre`.
#include <sqlite3.h>

#include <atomic>

class DiscoQueFalla {
public:
    static constexpr const char *kNombre = "disco-que-falla";

    // Registers the VFS (once) and leaves writes working.
    DiscoQueFalla()
    {
        static bool registrado = [] {
            real() = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs = *real();
            vfs.zName = kNombre;
            vfs.szOsFile = int(sizeof(Archivo)) + real()->szOsFile;
            vfs.xOpen = &abrir;
            vfs.pNext = nullptr;
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        }();
        (void)registrado;
        falla(SQLITE_OK);
        soloLectura(false);
    }
    ~DiscoQueFalla()
    {
        falla(SQLITE_OK);
        soloLectura(false);
    }

    // What every write, truncation and sync answers from now on (SQLITE_OK: they work).
    static void falla(int codigo) { error() = codigo; }
    // Files opened from now on report that they could only be opened for reading.
    static void soloLectura(bool si) { lectura() = si; }

private:
    struct Archivo {
        sqlite3_file base;
        sqlite3_file *real;
    };
    static sqlite3_vfs *&real()
    {
        static sqlite3_vfs *v = nullptr;
        return v;
    }
    static std::atomic<int> &error()
    {
        static std::atomic<int> e{SQLITE_OK};
        return e;
    }
    static std::atomic<bool> &lectura()
    {
        static std::atomic<bool> l{false};
        return l;
    }
    static sqlite3_file *de(sqlite3_file *f) { return reinterpret_cast<Archivo *>(f)->real; }

    static int abrir(sqlite3_vfs *, const char *nombre, sqlite3_file *f, int flags, int *salida)
    {
        auto *a = reinterpret_cast<Archivo *>(f);
        a->real = reinterpret_cast<sqlite3_file *>(a + 1);
        int fuera = 0;
        const int r = real()->xOpen(real(), nombre, a->real, flags, &fuera);
        if (r != SQLITE_OK) {
            a->base.pMethods = nullptr;
            return r;
        }
        a->base.pMethods = &metodos();
        if (lectura() && (flags & SQLITE_OPEN_MAIN_DB))
            fuera = (fuera & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        if (salida)
            *salida = fuera;
        return r;
    }

    static const sqlite3_io_methods &metodos()
    {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file *f) { return de(f)->pMethods->xClose(de(f)); },
            [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return de(f)->pMethods->xRead(de(f), b, n, o); },
            [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
                const int e = error();
                return e != SQLITE_OK ? e : de(f)->pMethods->xWrite(de(f), b, n, o);
            },
            [](sqlite3_file *f, sqlite3_int64 t) {
                const int e = error();
                return e != SQLITE_OK ? e : de(f)->pMethods->xTruncate(de(f), t);
            },
            [](sqlite3_file *f, int flags) {
                const int e = error();
                return e != SQLITE_OK ? e : de(f)->pMethods->xSync(de(f), flags);
            },
            [](sqlite3_file *f, sqlite3_int64 *t) { return de(f)->pMethods->xFileSize(de(f), t); },
            [](sqlite3_file *f, int l) { return de(f)->pMethods->xLock(de(f), l); },
            [](sqlite3_file *f, int l) { return de(f)->pMethods->xUnlock(de(f), l); },
            [](sqlite3_file *f, int *r) { return de(f)->pMethods->xCheckReservedLock(de(f), r); },
            [](sqlite3_file *f, int op, void *a) { return de(f)->pMethods->xFileControl(de(f), op, a); },
            [](sqlite3_file *f) { return de(f)->pMethods->xSectorSize(de(f)); },
            [](sqlite3_file *f) { return de(f)->pMethods->xDeviceCharacteristics(de(f)); },
            [](sqlite3_file *f, int p, int t, int e, void volatile **m) {
                return de(f)->pMethods->xShmMap(de(f), p, t, e, m);
            },
            [](sqlite3_file *f, int o, int n, int fl) { return de(f)->pMethods->xShmLock(de(f), o, n, fl); },
            [](sqlite3_file *f) { de(f)->pMethods->xShmBarrier(de(f)); },
            [](sqlite3_file *f, int b) { return de(f)->pMethods->xShmUnmap(de(f), b); },
            [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) {
                // No memory-mapped reads: every page goes through xRead and xWrite.
                (void)f; (void)o; (void)n;
                *p = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file *f, sqlite3_int64 o, void *p) { (void)f; (void)o; (void)p; return SQLITE_OK; },
        };
        return m;
    }
};

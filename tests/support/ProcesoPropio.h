#pragma once
// A test that reads what only a fresh process shows (the libraries mapped in, the threads Qt's
// pools started, the memory's peak, the session bus asked for once) runs its body in a process
// of its own. First in its process (as ctest runs every test) it runs there; after other tests
// in the same run (the whole program, a shuffle, a repeat) it runs again alone in a child of this
// program, whose failures and skip are this test's.
//
//     TEST(Suite, Nombre)
//     {
//         if (corridaEnOtroProceso())
//             return;
//         ...what the process's start shows...
//     }

// True when the test was run in a child process (its result already given to this test);
// false when the test runs here, the first one of this process.
bool corridaEnOtroProceso();

// For the program's main: counts the tests started in this process.
void contarPruebaEmpezada();

// What the machine's sources take from glibc and the page's C library
// (emscripten's musl) lacks or has otherwise; included before every source
// of the page's build.
//
// stdout and stdin: the machine hands them to its console by pointing them
// at streams of its own (pc98/stdio_hooks.h). Here the library's are
// constants, so the names stand for variables that start as the library's
// streams, and the calls that write or read them without naming them are
// their named forms.
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif
extern FILE* zuteku_stdout;
extern FILE* zuteku_stdin;
// renameat2 with RENAME_NOREPLACE: a rename that fails with EEXIST when the
// new name is taken. The page is one process: nothing comes between the
// look and the rename.
#define RENAME_NOREPLACE 1
int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
#ifdef __cplusplus
}
inline FILE* zuteku_libc_stdout() { return stdout; }
inline FILE* zuteku_libc_stdin() { return stdin; }
inline int zuteku_puts(const char* s) { return fputs(s, zuteku_stdout) < 0 ? EOF : fputc('\n', zuteku_stdout); }
namespace std {
using ::zuteku_puts;
}
#endif

#undef stdout
#undef stdin
#define stdout zuteku_stdout
#define stdin zuteku_stdin
#define printf(...) fprintf(zuteku_stdout, __VA_ARGS__)
#define vprintf(format, args) vfprintf(zuteku_stdout, format, args)
#define puts zuteku_puts
#define putchar(c) fputc(c, zuteku_stdout)
#define scanf(...) fscanf(zuteku_stdin, __VA_ARGS__)
#define getchar() fgetc(zuteku_stdin)

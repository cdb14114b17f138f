/* Preloaded into desksnap-view by the command-line tests: fclose of the file that
   DESKSNAP_FAIL_CLOSE names closes it, then fails with EIO, as a network disk that tells a
   failed write only when the file is closed. Every other stream closes as it would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

int fclose(FILE* file) {
    static int (*real)(FILE*);
    if (real == NULL)
        real = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
    const char* path = getenv("DESKSNAP_FAIL_CLOSE");
    struct stat named, open;
    int chosen = path != NULL && stat(path, &named) == 0 && fstat(fileno(file), &open) == 0 &&
                 named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    int result = real(file);
    if (!chosen)
        return result;
    errno = EIO;
    return EOF;
}

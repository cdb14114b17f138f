/* Preloaded into desksnap-view by the command-line tests: fclose of the file that
   DESKSNAP_FAIL_CLOSE names, or of one whose name begins with it (the output written under a
   name of its own beside the file it replaces), closes it, then fails with EIO, as a network
   disk that tells a failed write only when the file is closed. Every other stream closes as
   it would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Whether `file` is the one chosen: the same file as `path`, or a name that begins with it. */
static int chosen(FILE* file, const char* path) {
    struct stat named, open;
    if (stat(path, &named) == 0 && fstat(fileno(file), &open) == 0 &&
        named.st_dev == open.st_dev && named.st_ino == open.st_ino)
        return 1;
    char link[64], name[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
    ssize_t size = readlink(link, name, sizeof name - 1);
    if (size <= 0)
        return 0;
    name[size] = '\0';
    return strncmp(name, path, strlen(path)) == 0;
}

int fclose(FILE* file) {
    static int (*real)(FILE*);
    if (real == NULL)
        real = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
    const char* path = getenv("DESKSNAP_FAIL_CLOSE");
    int failing = path != NULL && chosen(file, path);
    int result = real(file);
    if (!failing)
        return result;
    errno = EIO;
    return EOF;
}

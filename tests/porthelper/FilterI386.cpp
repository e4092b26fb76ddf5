// The system-call filter as the i386 helper installs it, run as an i386 program: status 42
// when what the helper needs still works and opening a file, starting a program or making a
// process fails.
#include <sys/wait.h>

#include <cstdio>

#include "FilteredChild.h"

int main() {
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) _exit(FilteredChild());
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
  std::printf("filtered i386 child: %d (42: every expectation held)\n", WEXITSTATUS(status));
  return WEXITSTATUS(status);
}

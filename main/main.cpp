#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  const char* cookie = std::getenv("TF_PLUGIN_MAGIC_COOKIE");
  if (cookie == nullptr ||
      std::strcmp(cookie, "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2") != 0) {
    std::fputs(
        "This binary is a plugin. These are not meant to be executed directly.\n"
        "Please execute the program that consumes these plugins, which will\n"
        "load any plugins automatically\n",
        stderr);
    return 1;
  }
  return 0;
}

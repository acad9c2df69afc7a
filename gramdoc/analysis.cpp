#include "gramdoc/analysis.h"

#include <sys/stat.h>

#include "gramdoc/output.h"

namespace gramdoc {

analysis analyse(const files& f, syntax& text) {
  analysis a;
  a.file = f.ll1;
  struct stat st;
  if (::stat(f.ll1.c_str(), &st) != 0) return a;
  (void)text;
  return a;
}

}  // namespace gramdoc

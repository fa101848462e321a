#include "base/state.h"

#include <cstdlib>
#include <new>

namespace vq {

void StateDeleter::operator()(State* s) const {
  s->~State();
  std::free(s);
}

StatePtr make_state() {
  void* mem = std::calloc(1, sizeof(State));
  if (mem == nullptr) throw std::bad_alloc();
  // Default-initialisation keeps the zeroed memory of every plain member.
  return StatePtr(new (mem) State);
}

}  // namespace vq

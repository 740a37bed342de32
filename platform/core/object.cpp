/*
 * Gives each object a rising id and a life block, whose pointer is cleared on destruction.
 */
#include "platform/core/object.h"

namespace platform {

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : id_(g_nextInstanceId++), life_(new detail::LifeBlock{this, 0}) {}

Object::~Object() {
  KillHandles();
}

void Object::KillHandles() {
  if (auto* b = life_.Block()) b->object = nullptr;
}

}  // namespace platform

/*
 * Collects the errors of one content read, and records the place of each deferred reference as
 * text, because file, objectPath and field may name another object by the time the reference is
 * applied.
 */
#include "platform/core/read_context.h"

namespace platform {

std::string ReadContext::Where() const {
  std::string w = file.empty() ? std::string("<content>") : file;
  if (!objectPath.empty()) w += ": object '" + objectPath + "'";
  if (!field.empty()) w += ", field '" + field + "'";
  return w;
}

void ReadContext::Error(std::string_view message) {
  errors_.push_back(Where() + ": " + std::string(message));
}

void ReadContext::ErrorAt(const std::string& where, std::string_view message) {
  errors_.push_back(where + ": " + std::string(message));
}

void ReadContext::DeferReference(std::string reference, RefApply apply) {
  deferred_.push_back({std::move(reference), Where(), std::move(apply)});
}

}  // namespace platform
